// A design of the second engine: the list of pages (`TfrPages`), each page
// (`TfrPage`) with its paper, margins, columns, dialog-form settings,
// script and ordered objects, and the template stream that stores them:
//
//   int16 UseDefaultPrinter, int16 TwoPass, counted printer name
//   { 255, page record }                     every page first
//   { type, [class name], page index, end, body }   then every object
//   254, dictionary   [253, extension]
//
// The version byte in front of it belongs to the report; readers follow
// `StreamVersion` (21 to 24), the writer writes 24.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "report2/model/FR_Class.h"
#include "report2/print/FR_Printer.h"

enum TfrPageType : uint8_t { ptReport = 0, ptDialog = 1 };

// The longest paper side a template keeps (frLongestPaper tenths of a
// millimetre) in the pixels of a report page's Width and Height.
constexpr int frLongestPaperPixels = frLongestPaper * 18 / 50;

class TfrBand;
class TfrDataset;

class TfrPage : public TfrObject {
public:
    // Applies the paper through the engine printer, then takes the defaults.
    TfrPage(int paperSize, int width, int height, int bin, int orientation);
    ~TfrPage() override;
    std::string ClassName() const override { return "TfrPage"; }

    // Which page this is, for as long as the process runs: never given to
    // another page, so that the designer knows a page it copied again.
    const uint64_t Serial;
    int PaperSize = 9;
    int PaperWidth = 0, PaperHeight = 0;
    TRect Margins;
    int Orientation = 0;
    int Bin = frDefaultBin;
    bool PrintToPrevPage = false;
    bool MarginsOn = true;
    int Columns = 1;
    int ColumnGap = 0;
    uint8_t Type = ptReport;
    std::string Name;
    uint8_t BorderStyle = 3;
    std::string Caption = "Form";
    TColor Color = frClBtnFace;
    int Left = 220, Top = 120, Width = 380, Height = 300;
    uint8_t Position = 4;
    TfrLines Script;
    bool Visible = true;
    TfrPrinterMetrics PrinterMetrics{};
    std::vector<std::unique_ptr<TfrView>> Views;

    int Count() const { return int(Views.size()); }
    TfrView* View(int i) const { return Views[size_t(i)].get(); }
    TfrView* Add(std::unique_ptr<TfrView> v);
    void ClearObjects() { Views.clear(); }
    void DeleteObject(int index);
    int IndexOfObjectID(uint32_t id) const;
    // First object of that name, whatever its letter case.
    TfrView* ObjectByName(const std::string& name) const;

    void ReadFromStream(TStream& s);
    void WriteToStream(TStream& s);
    // Asks the engine printer for the paper (falling back to the custom size
    // and the default tray when it refuses) and takes what it set.
    void ApplyPaper(int paperSize, int width, int height, int bin, int orientation);
    // "Page" followed by the first free number of `CurrentReport`.
    void MakeUniqueName();

    void BuildPropList() override;
    void SetProperty(const std::string& name, const Variant& value) override;
    Variant GetProperty(const std::string& name) override;

    // ---- while a report is built (report2/build)
    // The head band of every band type; each starts its type's chain.
    TfrBand* Bands[23] = {};
    bool Prepared = false;
    bool IsSubReportPage = false;
    bool Recording = false;
    struct ReplayEntry {
        TfrBand* Band;
        int Operation; // 0 show, 1 first record, 2 next record
    };
    std::vector<ReplayEntry> ReplayList;
    int ReplayIndex = 0;
    int CurY = 0, BottomY = 0, ColumnX = 0, ColumnIndex = 0, PageColumnWidth = 0, ColumnTopY = 0;
    TfrBand* PreviousBand = nullptr;
    TfrBand* SuspendedBand = nullptr;
    bool SuppressRepeats = false;
    int CurrentNumber = 1, CrossColumnNumber = 1;
    // The height down to which the page (or page column) being filled
    // holds only what starts it: overlay, page and column headers and the
    // headers repeated there. A band standing there has an empty page
    // before it, so breaking could only make another like it.
    int FreshY = INT_MIN;
    bool AtFreshStart() const { return CurY <= FreshY; }
    // Set while a break fills the end of one page and the start of the
    // next: a band shown then that asks for a page or column of its own
    // would start breaking again from inside the break, so it is not given
    // one.
    bool Breaking = false;
    // Bands shown while this page started whose sub-reports ran out of
    // room: the page they start cannot be broken from inside its start, so
    // their rows go on once the start is complete.
    std::vector<TfrBand*> DeferredBands;

    void StartBuild();
    void EndBuild();
    void PrepareObjects();
    void PrepareBindings();
    void RunPage();
    void ShowBand(TfrBand* band);
    void ShowBandByName(const std::string& name);
    void NewPage();
    void NewColumn(TfrBand* band);
    void FinishPages();
    int TopLimit() const;
    int BottomLimit() const;
    int LeftLimit() const;
    int RightLimit() const;
    int XOffset() const { return 0; }
    void RunScript(const TfrLines& script);
    void AddReplayEntry(TfrBand* band, int operation) { ReplayList.push_back({band, operation}); }
    bool Replay();
    void ClearReplayList() { ReplayList.clear(); }
    // A band that exists and has a band object, or the none band holding
    // objects.
    static bool BandInUse(const TfrBand* band);
    // The data source names without a data set resolve against.
    TfrDataset* DefaultDataSet(const TfrBand* band) const;

private:
    TDataSet* defaultDataSet(const TfrBand* band) const;
    void bindBlobFields();
    std::vector<std::unique_ptr<TfrBand>> bandStore_;
    std::vector<TfrBand*> pending_;
    void runDataLevel(int level, int deepest);
    void runDialog();
    void showPending();
    void boundGeometry();
    // Shows a band that starts or ends a page or column (overlay, headers,
    // footers): it breaks nothing, whatever it asks for.
    void showWithoutBreaks(TfrBand* band);
    // Shows a band that starts the page or column: while nothing but such
    // bands stands on it, the page stays fresh below them.
    void showStarting(TfrBand* band);
    // The break itself, inside the guard of NewPage and NewColumn.
    void startNewPage();
    void startNewColumn(TfrBand* band);
    // Goes on with the sub-reports of DeferredBands, breaking pages as
    // they need; what stands on the page after them still counts as its
    // start.
    void runDeferred();
    TfrBand* newBand(int type);
};

// The most pages a design file holds: each object names its page in one
// byte.
constexpr int frSavedPages = 256;

class TfrPages {
public:
    explicit TfrPages(TfrReport* report) : report_(report) {}
    int Count() const { return int(pages_.size()); }
    TfrPage* operator[](int i) const { return pages_[size_t(i)].get(); }
    // A page on the printer's default paper; returns its index.
    int Add();
    void Delete(int index);
    void Move(int from, int to);
    void Clear() { pages_.clear(); }
    void Swap(TfrPages& other) { pages_.swap(other.pages_); }
    // Appends a page made elsewhere; returns its index.
    int Adopt(std::unique_ptr<TfrPage> page);
    // Puts a page made elsewhere at index (held to the list's ends).
    void Insert(int index, std::unique_ptr<TfrPage> page);
    // Takes page index out of the list without freeing it.
    std::unique_ptr<TfrPage> Release(int index);

    // The design from a stream whose version byte the report has read into
    // `StreamVersion`. Raises EClassNotFound after the whole stream when
    // add-in classes were missing, and any other error for a stream it
    // cannot read (the report then restores what it had).
    void ReadFromStream(TStream& s);
    // Raises EStreamLimit, before anything is lost, for a design the
    // format cannot hold.
    void WriteToStream(TStream& s);
    // Every object aligned in its band takes its place on its page before
    // a build, so that the design and the build start from where the
    // designer shows it.
    void PrepareAlignedObjects();

private:
    TfrReport* report_;
    std::vector<std::unique_ptr<TfrPage>> pages_;
};
