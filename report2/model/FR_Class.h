// The second engine's report objects: the named-property mechanism every
// object shares, the common object (`TfrView`) with its stream block, and
// the text, band, sub-report, picture and line objects and the bases of
// dialog controls. Drawing and building live in their own units; this one
// holds what an object is and how it is stored.
//
// An object record has two layouts chosen by StreamMode: 0 is the design
// (template) layout, 1 the prepared-page layout, where the evaluated text
// Memo1 stands in the place of the memo and design-only fields are left
// out. Readers follow the global `StreamVersion` (21 to 24).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"
#include "Variants.h"
#include "report2/io/FR_Stream.h"

class TDataSet;
class TField;
class TfrBand;
class TfrPage;
class TfrReport;

class EClassNotFound : public Exception {
public:
    using Exception::Exception;
};

// Property type flags; 0 marks a property scripts reach but the inspector
// does not list.
enum : uint16_t {
    propString = 1,
    propInteger = 2,
    propFloat = 4,
    propBoolean = 8,
    propColor = 16,
    propEnum = 32,
    propEditor = 64,
    propUnits = 128,
    propSingle = 256,
};

struct TfrPropRec {
    std::string Name;
    uint16_t PropType = 0;
    // Names of an enumeration; empty for other properties.
    std::vector<std::string> Enum;
    // Null (the names are the values) or an array, element i the value of
    // name i.
    Variant EnumValues;
    std::function<void()> Editor;
};

// Designer restrictions of an object.
enum : uint16_t {
    restrictNoMemo = 1,
    restrictNoScript = 2,
    restrictNoContents = 4,
    restrictNoModify = 8,
    restrictNoResize = 16,
    restrictNoMove = 32,
    restrictNoDelete = 64,
};

// Type codes before every object record.
enum : uint8_t { gtMemo = 0, gtPicture = 1, gtBand = 2, gtSubReport = 3, gtLine = 4, gtAddIn = 10 };

// How an object sits in its band (BandAlign).
enum : uint8_t { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baTop, baRest };

constexpr TColor frClNone = TColor(0x1FFFFFFF);
constexpr TColor frClBtnFace = TColor(0x8000000F);

class TfrObject : public TObject {
public:
    std::string ClassName() const override { return "TfrObject"; }
    std::vector<TfrPropRec> PropList;

    void ClearPropList() { PropList.clear(); }
    void AddProperty(const std::string& name, uint16_t propType, std::function<void()> editor = nullptr);
    // values: one per name, or a single Null to make the names their own
    // values.
    void AddEnumProperty(const std::string& name, const std::string& namesText, const std::vector<Variant>& values);
    // Case-blind; the first match in list order.
    TfrPropRec* PropRecByName(const std::string& name);

    virtual void SetProperty(const std::string& name, const Variant& value) {}
    virtual Variant GetProperty(const std::string& name) { return Variant(Null()); }
    virtual Variant CallMethod(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3) {
        return Variant(Null());
    }
    // Whether CallMethod serves the (upper-cased) method: a call of any
    // other did nothing and printed "0", which hid a misspelt name.
    virtual bool KnowsMethod(const std::string& upperName) const { return false; }
    virtual void BuildPropList() { ClearPropList(); }

    // FONT.NAME, FONT.SIZE (points), FONT.STYLE (the stored code),
    // FONT.COLOR; other names leave the font alone / answer Null.
    static void SetFontProperty(TFont& font, const std::string& upperName, const Variant& value);
    static Variant GetFontProperty(const TFont& font, const std::string& upperName);
    // The list methods of scripts on a memo, with the prefix "MEMO" or
    // "LINES": .ADD, .CLEAR, .DELETE, .INDEXOF and the index properties.
    // Method names compare exactly; any other name answers Null.
    static Variant CallListMethod(TfrLines& list, const std::string& method, const std::string& prefix,
                                  const Variant& p1, const Variant& p2, const Variant& p3);
};

// Builds the property list when it is empty; nothing for nullptr.
void EnsurePropList(TfrObject* object);

// A frame width (0 to frWidestFrame pixels) as a template gives it back:
// a whole width up to 10 as itself, any other in thousandths of a pixel
// and never thinner than 0.011.
constexpr double frWidestFrame = frFarthest / 1000.0;
float frStoredFrameWidth(double width);

// A place or size a script sets, in pixels, held to
// ±BuildCeilings::FarthestPixels: a script that asks for the largest int
// gets the farthest a page reaches, and every sum a build forms of it
// stays an int.
int frHeldPixels(const Variant& value);

// How ".ADD" and the other list methods evaluate their argument: the
// parser installs itself here; without it the text is its own value.
extern std::function<Variant(const std::string&)> EngineEvaluate;

class TfrView : public TfrObject {
public:
    TfrView();
    ~TfrView() override;
    std::string ClassName() const override { return "TfrView"; }

    TObject* Parent = nullptr;
    TfrPage* OwnerPage = nullptr;
    std::string BaseName = "View";
    TCanvas* Canvas = nullptr;
    TRect DRect;
    TfrLines Memo1;
    int DesignHeight = 0;
    uint8_t StreamMode = 0;
    std::string Name;
    uint8_t Typ = gtAddIn;
    uint8_t RecordVersion = 0, RecordMinor = 0;
    uint32_t ID = 0;
    bool Selected = false;
    TRect SavedRect;
    double ScaleX = 1, ScaleY = 1;
    int OffsX = 0, OffsY = 0;
    bool PrintDevice = false;
    // While a report is built: the band that writes the object, and
    // whether no band has taken it yet.
    TfrBand* ParentBand = nullptr;
    bool IsFree = false;
    // The field a build loads the object's content from before each
    // record is written (LoadFromBlob), when its text names a data field
    // that holds blobs; bound as the page is prepared.
    TDataSet* BlobDataSet = nullptr;
    std::string BlobFieldName;
    // Takes the content of a blob field; nothing for most objects.
    virtual void LoadFromBlob(TField* field) { (void)field; }

    int Left = 0, Top = 0, Width = 0, Height = 0;
    uint16_t Flags = 1;
    uint16_t FrameTyp = 0;
    float FrameWidth = 1;
    TColor FrameColor = TColor(0);
    uint16_t FrameStyle = 0;
    TColor FillColor = frClNone;
    int32_t Format = 0;
    std::string FormatStr;
    uint16_t Visible = 0xFFFF;
    int GapX = 2, GapY = 1;
    uint16_t Restrictions = 0;
    std::string Tag;
    TfrLines Memo;
    TfrLines Script;
    uint8_t BandAlign = 0;

    // Flags bits any class may carry for the designer: flOnePerPage (at
    // most one object of the class on a page) and flNoUndo (the undo steps
    // leave the object out). Both are stored with the object.
    static constexpr uint16_t flOnePerPage = 0x2000;
    static constexpr uint16_t flNoUndo = 0x4000;

    bool Stretched() const { return Flags & 1; }
    void SetStretched(bool v) { Flags = v ? Flags | 1 : Flags & ~1; }

    void SetProperty(const std::string& name, const Variant& value) override;
    Variant GetProperty(const std::string& name) override;
    Variant CallMethod(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3) override;
    bool KnowsMethod(const std::string& upperName) const override;
    void BuildPropList() override;

    // The record body after the type byte (and class name and end
    // position, which the page list writes). A read past the end raises
    // EReadError with the object as far as it was read.
    virtual void ReadFromStream(TStream& s);
    virtual void WriteToStream(TStream& s);
    virtual void AfterLoad() {}

    // Drawing is always bracketed by ScaleBounds and RestoreBounds: the
    // template geometry is scaled by ScaleX/ScaleY and moved by OffsX/OffsY
    // (while designing: scale 1, no offset), DRect is the inner rectangle
    // inside the frame, and the template values come back afterwards.
    virtual void Draw(TCanvas* canvas);
    // Hands the object with its place to the export filter of
    // `CurrentReport`; a text object then hands it each line it prints.
    virtual void ExportObject();
    // Sets the canvas and `CurrentView`, then moves or sizes the object
    // by its band alignment inside the print limits of its page (the
    // designer's page while designing, `CurrentPage` while printing).
    void BeginDraw(TCanvas* canvas);
    // The band of the designer's page whose rectangle, edges included,
    // holds the object's top-left corner; the last such band, nullptr
    // when none.
    class TfrBandView* FindOwningBand() const;
    void ScaleBounds();
    void RestoreBounds();
    // Designing paints an unfilled object white; printing leaves it.
    void DrawBackground();
    // The frame sides in the order right, left, bottom, top; while
    // designing, corner marks too.
    void DrawFrame();

    // Replaces each [expression] of text by its display text (the report's
    // substitution, with this object's format); a value is never expanded
    // again.
    void ExpandVariables(std::string& text);
    // The object's record for a prepared page: its script (compiled when
    // the page was prepared) runs, an invisible object writes nothing, the
    // tag's expressions are expanded for the record only.
    virtual void WritePrepared(TStream& s);

    // Copies Name, Typ and Selected, then everything else through a
    // design-mode stream of version 24 (which it leaves as the version).
    void Assign(TfrView* source);
    void SetBounds(int left, int top, int width, int height);
    // BaseName followed by the first number from 1 that no object of
    // `CurrentReport` has; raises when all 10000 are taken, rather than
    // leaving an object without a name.
    void MakeUniqueName();

protected:
    // Whether the frame group of properties belongs to this class.
    virtual bool HasFrameProperties() const { return true; }
    struct Saved {
        int Left = 0, Top = 0, Width = 0, Height = 0, GapX = 0, GapY = 0;
        float FrameWidth = 0;
    } saved_;
    int scaledRight() const;
    int scaledBottom() const;
    void runScript();
    void writeRecord(TStream& s);
    // writeRecord with the object placed in the band being printed.
    void writeAligned(TStream& s);
    // The record's place in the band being printed: a bottom or top
    // aligned object moves to the band's bottom or top, a width aligned
    // one in a cross band takes its width. Returns what to put back.
    struct Place {
        int Left, Top, Width, Height;
    };
    Place alignInBand();
    void restorePlace(const Place& p) {
        Left = p.Left;
        Top = p.Top;
        Width = p.Width;
        Height = p.Height;
    }
    void applyBandAlign();

private:
    void drawFrameLine(int x1, int y1, int x2, int y2);
};

// An object that grows with its content and splits over pages.
class TfrStretcheable : public TfrView {
public:
    std::string ClassName() const override { return "TfrStretcheable"; }
    int PrintedHeight = 0;
    uint8_t DrawMode = 0;
    // The height the object needs for its content this record.
    virtual int MeasureHeight() { return Height; }
    // The smallest part worth printing on a page.
    virtual int MinSplitHeight() { return 0; }
    // The height of what is still to print after the parts so far.
    virtual int RestHeight() { return 0; }
};

// Alignment bits of the text object.
enum : int32_t { frtaLeft = 0, frtaRight = 1, frtaCenter = 2, frtaJustify = 3, frtaRotated = 4,
                 frtaMiddle = 8, frtaDown = 16 };

// Flags bits of the text object.
enum : uint16_t {
    flStretched = 0x0001,
    flWordWrap = 0x0002,
    flWordBreak = 0x0004,
    flAutoSize = 0x0008,
    flTextOnly = 0x0010,
    flSuppressRepeated = 0x0020,
    flHideZeros = 0x0040,
    flUnderlines = 0x0080,
    flRTLReading = 0x0100,
};

struct TfrHighlightAttr {
    uint16_t FontStyle = 2;
    TColor FontColor = TColor(0);
    TColor FillColor = TColor(0xFFFFFF);
};

class TfrMemoView : public TfrStretcheable {
public:
    TfrMemoView();
    std::string ClassName() const override { return "TfrMemoView"; }
    TFont Font;
    std::string LastValue;
    bool HasLineMarks = false;
    bool ClipLines = false;
    int LineHeight = 0;
    int LinesDrawn = 0;
    bool Exporting = false;
    int32_t Alignment = 0;
    TfrHighlightAttr Highlight;
    std::string HighlightStr;
    int LineSpacing = 2;
    int CharSpacing = 0;
    // Height of the text block the last MeasureText found.
    int MeasuredTextHeight = 0;

    void Draw(TCanvas* canvas) override;
    void ExportObject() override;
    // The text of a field that holds text blobs (a memo), as lines, in
    // place of the object's expanded text; other blobs leave it alone.
    void LoadFromBlob(TField* field) override;
    // Memo1 wrapped as it prints, on the measuring canvas at 96 pixels per
    // inch and scale 1: lines that end a paragraph carry the mark 1.
    TfrLines MeasureText();
    // Memo1 := the memo with its expressions replaced; a value holding line
    // breaks becomes several lines.
    void ExpandMemo();
    // As the view's, with the text expanded (DrawMode 0), the highlight
    // applied for this record, and a value equal to the last printed one
    // left out when Suppress is set.
    void WritePrepared(TStream& s) override;
    int MeasureHeight() override;
    // The width the lines need on canvas at the object's scale, in design
    // pixels: the widest line, the frame, both gaps and 1.
    int CalcWidth(const TfrLines& lines, TCanvas* canvas);
    int MinSplitHeight() override { return LineHeight; }
    int RestHeight() override;
    // The whole lines of Memo1 a part of the object `height` tall shows,
    // as WritePrepared places them in a part; and the height a part needs
    // to show `lines` of them.
    size_t LinesFitting(int height);
    int PartHeight(size_t lines);
    // The lines of Memo1 still to print in a split: Memo1 keeps the parts
    // printed before them until the last part, so that a part takes only
    // its own lines out (a text of 300,000 lines was copied whole at every
    // page).
    size_t LinesLeft() const { return Memo1.size() - std::min(partFrom_, Memo1.size()); }

    void SetProperty(const std::string& name, const Variant& value) override;
    Variant GetProperty(const std::string& name) override;
    Variant CallMethod(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3) override;
    bool KnowsMethod(const std::string& upperName) const override;
    void BuildPropList() override;
    void ReadFromStream(TStream& s) override;
    void WriteToStream(TStream& s) override;

private:
    // The first line of Memo1 the next part of a split prints.
    size_t partFrom_ = 0;
    // Memo1 for this record: a bound memo field's text as it stands, else
    // the memo with its expressions replaced.
    void fillLines();
    void applyHighlight();
    void setDrawFont(TCanvas* canvas);
    void drawText(const TfrLines& lines);
    // A rule under every line the object's height holds.
    void drawUnderlines();
};

// Band types, kept in the band object's FrameTyp.
enum TfrBandType : int {
    btReportTitle, btReportSummary, btPageHeader, btPageFooter, btMasterHeader, btMasterData, btMasterFooter,
    btDetailHeader, btDetailData, btDetailFooter, btSubDetailHeader, btSubDetailData, btSubDetailFooter,
    btOverlay, btColumnHeader, btColumnFooter, btGroupHeader, btGroupFooter, btCrossHeader, btCrossData,
    btCrossFooter, btChild, btNone
};

class TfrBandView : public TfrView {
public:
    TfrBandView();
    std::string ClassName() const override { return "TfrBandView"; }
    std::string ChildBand;
    std::string Master;
    int Columns = 1;
    int ColumnWidth = 200;
    int ColumnGap = 20;
    int NewColumnAfter = 1;
    // The run-time band made of this object while a report is built.
    TfrBand* Band = nullptr;

    int GetBandType() const { return FrameTyp & 0xFF; }
    void SetBandType(int t) { FrameTyp = uint16_t(t & 127); }

    // While printing, the place, size and visibility, the child band, the
    // group condition and the data source are the run-time band's; EOF
    // tells whether its data source is at its end (true without one).
    void SetProperty(const std::string& name, const Variant& value) override;
    Variant GetProperty(const std::string& name) override;
    // NEXT, PRIOR and FIRST move the run-time band's data source.
    Variant CallMethod(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3) override;
    bool KnowsMethod(const std::string& upperName) const override;
    void BuildPropList() override;
    void ReadFromStream(TStream& s) override;
    void WriteToStream(TStream& s) override;
    // Hatched across the page with a tab naming its type, its columns
    // dotted.
    void Draw(TCanvas* canvas) override;
    // The tab's length: the type's name in Arial 8 plus 8, at least 100.
    int TitleWidth() const;
    // Where the designer shows the tab on page, in its pixels: the 18 rows
    // above the band (the columns left of a cross band), or as far into
    // the band as the band before it needs.
    TRect TitleTab(TfrPage* page) const;
    // The tab's front, as long as the name with its margins: what the
    // designer shows over the objects.
    TRect TitleNameArea(TfrPage* page) const;

protected:
    bool HasFrameProperties() const override { return false; }
};

// The names on the page's bands' tabs drawn again, as the designer shows
// them over the objects: an object at a band's corner or the page's margin
// hides no band's name, and no more of the object is hidden than the name
// needs.
void DrawBandTabs(TfrPage* page, TCanvas* canvas);

class TfrSubReportView : public TfrView {
public:
    TfrSubReportView();
    std::string ClassName() const override { return "TfrSubReportView"; }
    int SubPage = 0;
    void ReadFromStream(TStream& s) override;
    void WriteToStream(TStream& s) override;
    // A white box with the object's name.
    void Draw(TCanvas* canvas) override;

protected:
    bool HasFrameProperties() const override { return false; }
};

// Picture kinds in the stream.
enum : uint8_t { frpkNone = 0, frpkBitmap = 1, frpkMetafile = 2, frpkIcon = 3 };

class TfrPictureView : public TfrView {
public:
    TfrPictureView();
    std::string ClassName() const override { return "TfrPictureView"; }
    // The graphic as stored: its kind and its own bytes. Bytes the program
    // cannot draw (a Windows metafile) are kept so a save loses nothing.
    uint8_t PictureKind = frpkNone;
    std::string PictureBytes;
    uint8_t BlobType = 0;

    void SetProperty(const std::string& name, const Variant& value) override;
    Variant GetProperty(const std::string& name) override;
    // LOADFROMFILE(expression): the picture of the file the expression
    // names; a name of no file, or of a file that holds no picture,
    // empties it.
    Variant CallMethod(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3) override;
    bool KnowsMethod(const std::string& upperName) const override;
    void BuildPropList() override;
    void ReadFromStream(TStream& s) override;
    void WriteToStream(TStream& s) override;
    void Draw(TCanvas* canvas) override;
    // The width and height of the picture it holds in pixels; 0 x 0 when
    // it holds none the program draws.
    TSize PictureSize() const;
    // The blob's picture, whatever BlobType says, as its bytes show it: a
    // bitmap, a JPEG or an icon. An empty field, a Windows metafile and
    // bytes that are no picture leave the picture empty, so nothing is
    // drawn and the build goes on.
    void LoadFromBlob(TField* field) override;

private:
    // The picture the bytes hold, or none when they hold no picture the
    // program draws.
    void takePictureBytes(std::string bytes);
};

class TfrLineView : public TfrStretcheable {
public:
    TfrLineView();
    std::string ClassName() const override { return "TfrLineView"; }
    int RestLength = 0;
    void BuildPropList() override;
    // Flatter than tall is horizontal, else vertical: drawn as its frame.
    void Draw(TCanvas* canvas) override;
};

class TControl;
class TWinControl;

// Bases of dialog-page controls; concrete controls are add-ins.
class TfrControl : public TfrView {
public:
    TfrControl();
    std::string ClassName() const override { return "TfrControl"; }
    void BuildPropList() override;
    // The wrapped control, made and owned by the concrete class.
    TControl* Control = nullptr;
    // Puts the control on the dialog form at the object's place, shown
    // or hidden as the object is.
    virtual void PlaceControl(TWinControl* form);
    // VISIBLE reaches the control as well.
    void SetProperty(const std::string& name, const Variant& value) override;
    // The control at the object's size, as it looks on a form.
    void Draw(TCanvas* canvas) override;

protected:
    virtual void PaintControl();
};

class TfrNonVisualControl : public TfrControl {
public:
    TfrNonVisualControl();
    std::string ClassName() const override { return "TfrNonVisualControl"; }
    void BuildPropList() override;
    // Always 28 x 28: a raised button face.
    void Draw(TCanvas* canvas) override;

protected:
    void PaintControl() override;
};

class TfrObjEditorForm;

// An add-in class: its exact class name, how to make one, and what the
// designer shows for it (its editor, tool button picture and hint). A
// hidden add-in gets no tool button; its objects are still made and read.
struct TfrAddInObjectInfo {
    std::string ClassName;
    std::function<std::unique_ptr<TfrView>()> Create;
    std::function<std::unique_ptr<TfrObjEditorForm>()> Editor;
    std::string ButtonPicture;
    std::string ButtonHint;
    bool Hidden = false;
};
std::vector<TfrAddInObjectInfo>& AddInObjects();
// A class registered again replaces its entry in place; at most 32
// classes (false for a 33rd).
bool RegisterAddInObject(TfrAddInObjectInfo info);
void UnregisterAddInObject(const std::string& className);

// The object and property a script name stands for. "Memo1.Left" is the
// property Left of the object Memo1; "Page2.Columns" the page 2 of
// `CurrentReport`; a name without a point, or whose first part names no
// object but a property of `CurrentView` ("Memo.Count"), is that
// property of `CurrentView`. Object nullptr when nothing fits.
struct TfrObjectProperty {
    TfrObject* Object = nullptr;
    std::string Property;
};
TfrObjectProperty ResolveObjectProperty(const std::string& name);

// A copy of source of its own type and class that keeps source's ID, as
// the designer's undo restores objects by ID. NextObjectID is not used.
std::unique_ptr<TfrView> CloneReportObject(TfrView* source);

// Codes 0..4 make the object of the code, 10 the add-in of that exact class
// name (EClassNotFound with every missing name so far when none), any other
// code nullptr. A made object takes `NextObjectID`, which then goes up.
std::unique_ptr<TfrView> CreateReportObject(int typ, const std::string& className);

extern uint32_t NextObjectID;
extern bool EngineErrorFlag;
extern std::string EngineErrorText;
extern TfrReport* CurrentReport;
// The report whose prepared pages a build fills (a composite report's).
extern TfrReport* OutputReport;
extern int PageIndex;
// Build state the names PAGE#, TOTALPAGES and VALUE read; with QuietNames
// a name that cannot be resolved is 0 instead of an error.
extern int TotalPages;
extern bool QuietNames;
extern Variant CurrentValue;
extern TfrPage* CurrentPage;
extern TfrView* CurrentView;
extern bool PrintingMode;
extern uint8_t EngineCharset;
