// The report component of the second engine: it owns a design (pages and
// data dictionary) and the prepared pages, and loads and saves them: report
// files (.frf: the version byte 24, then the template stream), template
// files (.frt: description lines, the design's offset, an optional
// picture, the template stream), the form property "ReportForm" and
// prepared-report files (.frp).
//
// Loading never loses what was there: a file that cannot be read leaves
// the design, the dictionary and the file name as they were and says so.
// Saving goes to memory first and then to a file renamed over the old one,
// so a design the format cannot hold leaves the old file untouched.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes.h"
#include "report2/model/FR_Dictionary.h"
#include "report2/model/FR_EMFPages.h"
#include "report2/model/FR_Page.h"

enum TfrReportType { rtSimple, rtMultiple };
// How the preview sizes the pages (report2/preview/FR_Preview.h names the
// modes; the first engine's names are the same words, so they stay out of
// this header).
enum TfrPreviewZoom : int;

class TfrBand;
class TfrDataset;
class TfrExportFilter;
class TfrPreview;

class TfrReport : public TComponent {
public:
    explicit TfrReport(TComponent* owner);
    ~TfrReport() override;
    std::string ClassName() const override { return "TfrReport"; }

    TfrPages Pages;
    TfrEMFPages EMFPages;
    TfrDataDictionary Dictionary;
    std::string FileName = "Untitled";
    bool TwoPass = false;
    bool UseDefaultPrinter = false;
    std::string PrinterName;
    bool CanRebuild = true;
    // The field pickers list the dictionary's categories after the data
    // sets; nothing in the program sets it.
    bool CategoriesAsDataSets = false;

    int DefaultCopies = 1;
    bool DefaultCollate = true;
    bool GrayedButtons = false;
    // A zoom mode the preview opens in; pzDefault keeps the last zoom used.
    TfrPreviewZoom InitialZoom = TfrPreviewZoom(0);
    bool MDIPreview = false;
    bool ModalPreview = true;
    bool ModifyPrepared = true;
    int PreviewButtons = 127;
    // A panel of a form that shows the prepared pages in place of the
    // preview window; the panel clears it when it goes.
    TfrPreview* Preview = nullptr;
    bool PrintIfEmpty = true;
    TfrReportType ReportType = rtSimple;
    bool ShowPrintDialog = true;
    bool ShowProgress = true;
    bool StoreInDFM = false;
    std::string Title;

    // Master data source; with rtMultiple the report is built once per
    // record.
    TfrDataset* Dataset = nullptr;

    std::function<void()> OnBeginDoc, OnEndDoc;
    std::function<void(int)> OnBeginPage, OnEndPage;
    std::function<void(TfrBand*)> OnBeginBand, OnEndBand;
    // Before a band's cross columns, and before each column with its
    // number and the cross data band's width, which the handler may change.
    std::function<void(TfrBand*)> OnBeginColumn;
    std::function<void(int column, int& width)> OnPrintColumn;
    // Replaces the progress window while building and printing.
    std::function<void(int)> OnProgress;
    // Replaces a page's data loop: the handler shows the bands itself.
    std::function<void(TfrPage*)> OnManualBuild;
    std::function<void()> OnPrintReport;
    std::function<void(TfrView* view)> OnObjectClick;
    std::function<void(TfrView* view, int& cursor)> OnMouseOverObject;
    // A value for a name before the engine looks; leaving it Empty lets
    // the engine resolve the name.
    std::function<void(const std::string& name, Variant& value)> OnGetValue;
    std::function<void(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                       Variant& value)>
        OnUserFunction;

    // Set by STOPREPORT, a build error or cancelling; stops a build.
    bool Terminated = false;
    bool FinalPass = true;
    TDateTime BuildDate, BuildTime;

    // The value of a name while the report is built: the OnGetValue event,
    // the dictionary, the system variables, script variables, page values,
    // Object.Property, the named constants, and last the name taken as an
    // expression. A name that leads back to itself, directly or through
    // other names, raises EParserError "符号没定义 \"name\""; a chain of
    // more than 32 names, EParserError "表达式嵌套过深".
    void GetVariableValue(const std::string& name, Variant& value);
    // A call: the function libraries, then the report's procedures and the
    // OnUserFunction event. The value starts as the text "0". Without the
    // event, a call that neither a library nor a procedure serves raises
    // EUnknownFunction.
    void DoFunction(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3, Variant& value);
    // The display text of one bracketed expression of `CurrentView`, with
    // an inline format after " #" (N0.2, N#,##0.00, B否;是, Ddd.mm.yyyy, a
    // leading digit meaning N) or the object's own; the value is left in
    // `CurrentValue`.
    void SubstituteValue(const std::string& expression, std::string& text);
    // A value as the packed format code says: Empty, Null and blank text
    // give ""; a value the format cannot take gives its plain text.
    static std::string FormatValue(const Variant& value, int32_t format, const std::string& formatText);
    // True when the name is one of the report's procedures or an object's
    // method (Object.Method).
    bool DoInternalFunction(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                            Variant& value);

    // Builds the prepared pages: dialog pages first, then every visible
    // report page (once per record of Dataset with rtMultiple), in two
    // passes with TwoPass so that TOTALPAGES is known. Scripts that change
    // objects leave the design as it was. False, with the pages cleared,
    // after a build error (shown in one message), a cancelled dialog page
    // or a cancelled progress window.
    bool BuildReport();
    // Before an object's record is written: an object bound to a field
    // that holds blobs takes the field's content first.
    void FireBeforePrint(TfrView* view);
    // The prepared pages in the preview; nothing without pages.
    void ShowPrepared();
    // n is the page being made (or printed); OnProgress hears it, else the
    // progress window shows it.
    void DoProgress(int n);
    // What the progress line puts before the page number for the work
    // under way (preparing, the first of two passes, printing).
    std::string ProgressPrefix;
    virtual void BuildPages();
    // Whether this is the second pass of a two-pass build.
    bool TwoPassRequested = false;
    // While a composite report builds this one into its pages: the report
    // it builds next, which may go on where this one's last page ends.
    TfrReport* NextInComposite = nullptr;

    // Empties the design pages and the dictionary's lists.
    void ClearDesign();
    // The design from a stream (its version byte first). False, with the
    // message "不支持的FRF格式" shown, for a version above 24 or a stream
    // that cannot be read; the design is then as it was. Missing add-in
    // classes are named in a message and the rest of the design is kept.
    bool ReadReport(TStream& s);
    // Raises EStreamLimit for a design the format cannot hold.
    void WriteReport(TStream& s);
    // False for a missing or unreadable file; the file name changes only
    // when the design was read.
    bool ReadReportFile(const std::string& fileName);
    void WriteReportFile(const std::string& fileName);
    // With loadDesign the design is read and lines and picture are left
    // alone; without, only the description lines and the picture's bytes
    // (empty when it has none) are read.
    bool ReadTemplateFile(const std::string& fileName, TfrLines& description, std::string& picture, bool loadDesign);
    void WriteTemplateFile(const std::string& fileName, const TfrLines& description, const std::string& picture);
    // The form-file property "ReportForm": int32 24, then with StoreInDFM
    // the size and the design's stream. A read design is taken when the
    // component has been loaded (Loaded).
    void WriteReportForm(TStream& s);
    void ReadReportForm(TStream& s);
    void Loaded() override;
    // A prepared-report file; an unsupported or damaged one shows
    // "不支持的FRP格式" and keeps the current pages.
    bool LoadPrepared(const std::string& fileName);
    void SavePrepared(const std::string& fileName);

    // Prints the prepared pages on the system printer: the pages of the
    // page list (ParsePageList), all, odd or even ones (TfrPageChoice),
    // copies collated or not, under the job title Title or "Untitled". A
    // change of paper between pages stays inside the one document; a
    // printer that makes no copies of its own is sent the pages that many
    // times. Terminated aborts the job at the next page.
    void PrintPrepared(const std::string& pageList, int copies, bool collate, int pageChoice);
    virtual void SendToPrinter(const std::string& pageList, int copies, int pageChoice, bool collate);

    // Exports the prepared pages through a filter into fileName: nothing
    // is written when the filter's before-export handler refuses, its
    // options are not confirmed, or the export is cancelled or fails;
    // otherwise the file is replaced whole. True when it was written.
    bool ExportPrepared(TfrExportFilter* filter, const std::string& fileName);
    // The filter of the export under way (nullptr between exports), and
    // what objects hand it while their page is replayed.
    TfrExportFilter* ExportFilter = nullptr;
    void ExportData(TfrView* view);
    void ExportText(const TRect& rect, int x, int y, TfrView* view, int frameTyp, const std::string& text);
    // Edits prepared page index in a designer of DesignerClass, on a copy:
    // the design stays as it is, and a change is written back into the
    // page only after "保存变动?" is answered Yes. True when the page
    // changed.
    bool EditPreparedPage(int index);

    TfrView* ObjectByName(const std::string& name) const;
    // With UseDefaultPrinter off, a printer of that name becomes the engine
    // printer's; the name is kept in any case.
    void SelectPrinterByName(const std::string& name);
    // The engine printer's entry newIndex becomes the report's printer and
    // every design page takes its paper from it again. A printer that
    // cannot be used says "所选打印机错误", and entry oldIndex comes back;
    // false then.
    bool SelectPrinter(int oldIndex, int newIndex);

private:
    // Runs job with the prepared pages in the report's own list, taking
    // them back from an embedding panel that shows them for the time.
    void withOwnPages(const std::function<void()>& job);
    bool prepare();
    std::unique_ptr<TMemoryStream> storedForm_;
    bool readDesign(TStream& s);
};

// Several reports built one after the other into one set of prepared pages
// (this report's), their pages numbered on from each other, so PAGE# and
// TOTALPAGES count the whole. A report whose first page prints on the
// previous page goes on on the sheet the report before it ended on, when
// that sheet has its paper and orientation. With a Dataset the reports are
// built once per record, each from its design as it was. The reports stay
// their owners'.
class TfrCompositeReport : public TfrReport {
public:
    using TfrReport::TfrReport;
    std::string ClassName() const override { return "TfrCompositeReport"; }
    std::vector<TfrReport*> Reports;
    void BuildPages() override;
};

// Where the preview and the progress window plug in (they live above the
// report component). Without a progress runner a build runs at once; the
// runner shows the window with its caption and line prefix, runs the job
// inside it and answers false when it was cancelled.
struct TfrOutputHooks {
    std::function<void(TfrReport*)> ShowPrepared;
    std::function<bool(TfrReport*, const std::string& caption, const std::string& prefix,
                       const std::function<void()>& job)>
        RunWithProgress;
    // The progress window's line while it is up, and its second line (a
    // script's PROGRESS).
    std::function<void(const std::string&)> ProgressLine, ProgressNote;
    // Closes the progress window from inside its job (true: as cancelled).
    std::function<void(bool cancelled)> CloseProgress;
};
TfrOutputHooks& OutputHooks();

// A date in the long date format of the program's locale.
std::string LongDateText(TDateTime date);
