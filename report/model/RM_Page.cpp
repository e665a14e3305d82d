/*
 * Models one design page of a report and the report's list of pages. Sizes and margins are stored
 * as portrait thousandths of a millimetre and turned into screen pixels on each query, with
 * Orientation swapping width and height only at that point. Setters, the script property interface
 * and the stream reader all convert back into those stored units. The page owns its objects
 * through unique pointers, and TRMPages owns the pages, so the removal calls hand ownership out
 * instead of freeing. LoadFromStream reads fields gated by the global stream version and the
 * report revision, then clamps paper and margins before any later step derives pixels from them.
 */
#include "report/model/RM_Page.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "SysUtils.h"
#include "report/model/RM_Report.h"
#include "report/print/RM_Printer.h"
#include "report/script/RM_Parser.h"

namespace {
// A process-wide counter: the first page made gets 1, and the atomic increment keeps values
// distinct even when pages are made on several threads.
uint64_t nextPageSerial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}
} // namespace

TRMPage::TRMPage(TRMReport* report) : Report(report), Serial(nextPageSerial()) {}
TRMPage::~TRMPage() = default;

// Fields hold thousandths of a millimetre, so 210000 becomes 210.0 before conversion; a nonzero
// Orientation reads the stored portrait height as the width.
int TRMPage::PaperWidthPx() const { return RMToPixels((Orientation ? PaperHeight : PaperWidth) / 1000.0); }
int TRMPage::PaperHeightPx() const { return RMToPixels((Orientation ? PaperWidth : PaperHeight) / 1000.0); }
// The rectangle's four fields carry the four margin widths, not corners: Right and Bottom are
// distances in from the paper's right and bottom edges.
TRect TRMPage::MarginRectPx() const {
    return TRect(RMToPixels(MarginLeft / 1000.0), RMToPixels(MarginTop / 1000.0), RMToPixels(MarginRight / 1000.0),
                 RMToPixels(MarginBottom / 1000.0));
}
int TRMPage::PrintableLeft() const { return MarginRectPx().Left; }
int TRMPage::PrintableTop() const { return MarginRectPx().Top; }
// Recomputed on every call from the current fields, so nothing cached goes stale after a margin or
// paper change.
int TRMPage::PrintableWidth() const {
    TRect m = MarginRectPx();
    return PaperWidthPx() - m.Left - m.Right;
}
int TRMPage::PrintableHeight() const {
    TRect m = MarginRectPx();
    return PaperHeightPx() - m.Top - m.Bottom;
}

void TRMPage::ChangePaper(int size, int width, int height, int bin, uint8_t orientation) {
    PaperSize = size;
    bool known = false;
    if (size != RMCustomPaper)
        for (const auto& p : RMPaperTable())
            if (p.Code == size) {
                // The table's sizes are scaled by 100 into the stored thousandths, so a table
                // width of 2100 is stored as 210000.
                PaperWidth = p.Width * 100;
                PaperHeight = p.Height * 100;
                known = true;
                break;
            }
    // Reached for the custom code and for any code missing from the table; a width or height of 0
    // or less keeps the size already held.
    if (!known) {
        PaperSize = RMCustomPaper;
        if (width > 0) PaperWidth = width;
        if (height > 0) PaperHeight = height;
    }
    Bin = bin == -1 ? RMDefaultBin : bin;
    Orientation = orientation;
}

int TRMPage::GetPrintableRight() const { return PaperWidthPx() - MarginRectPx().Right; }

int TRMPage::GetPrintableBottom() const {
    int b = PaperHeightPx() - MarginRectPx().Bottom;
    // Only in prepared mode: the first page footer band among the objects shortens the area by its
    // height, and any later footer is not counted.
    if (RMPreparedMode)
        for (auto& o : Objects)
            if (o->ObjectType == rmgtBand && static_cast<TRMBandView*>(o.get())->BandType() == bkPageFooter) {
                b -= o->Height;
                break;
            }
    return b;
}

namespace {
// Pixels back to thousandths of a millimetre, rounded to the nearest whole thousandth.
int32_t thousandths(int px) { return int32_t(std::lround(RMFromPixels(px) * 1000)); }
// Marked, or named by a sub-report object of the report.
bool subReportTarget(const TRMPage* page) {
    if (page->SubReportTarget) return true;
    if (!page->Report) return false;
    int index = -1;
    // The index is the page's position in its report; it stays -1 when the page is not in the
    // list, and then even a matching sub-report answers false.
    for (int i = 0; i < page->Report->Pages.Count(); ++i)
        if (page->Report->Pages[i] == page) index = i;
    // Any sub-report object on any page, this one included, whose SubPage equals that index makes
    // the page a target.
    for (int i = 0; i < page->Report->Pages.Count(); ++i)
        for (auto& o : page->Report->Pages[i]->Objects)
            if (o->ObjectType == rmgtSubReport && static_cast<TRMSubReportView*>(o.get())->SubPage == index)
                return index >= 0;
    return false;
}
} // namespace

void TRMPage::SetMarginRect(const TRect& px) {
    // The old pixel margins are read before the fields are overwritten, because the objects shift
    // by the difference: moving the left margin from 57 to 60 pixels moves every object 3 pixels
    // right.
    TRect old = MarginRectPx();
    // On a sub-report target page dx is 0, so its objects keep their horizontal position; dy is
    // always applied.
    int dx = subReportTarget(this) ? 0 : px.Left - old.Left, dy = px.Top - old.Top;
    MarginLeft = thousandths(px.Left);
    MarginTop = thousandths(px.Top);
    MarginRight = thousandths(px.Right);
    MarginBottom = thousandths(px.Bottom);
    // Only the left and top changes move objects; right and bottom margins move none.
    for (auto& o : Objects) {
        o->Left += dx;
        o->Top += dy;
    }
}

void TRMPage::SetLeftMargin(int px) {
    // A sub-report target page ignores a left margin change here entirely, while SetMarginRect
    // would still store one.
    if (subReportTarget(this)) return;
    TRect m = MarginRectPx();
    m.Left = px;
    SetMarginRect(m);
}

void TRMPage::SetTopMargin(int px) {
    TRect m = MarginRectPx();
    m.Top = px;
    SetMarginRect(m);
}

void TRMPage::SetBackPicture(const TRMPictureData& picture) {
    BackPicture = picture;
    // Zeroed first, so an empty picture or one that fails to decode leaves a zero size instead of
    // the previous picture's.
    BackGroundWidth = BackGroundHeight = 0;
    if (auto g = BackPicture.Decode()) {
        BackGroundWidth = g->Width();
        BackGroundHeight = g->Height();
    }
}

TRMView* TRMPage::Add(std::unique_ptr<TRMView> v) {
    // The page takes ownership and becomes the view's Parent; the returned pointer stays valid
    // until the view is removed or the page cleared.
    v->Parent = this;
    Objects.push_back(std::move(v));
    return Objects.back().get();
}

// Ownership goes back to the caller; a view not on this page yields null and leaves the list
// unchanged.
std::unique_ptr<TRMView> TRMPage::Remove(TRMView* v) {
    for (auto it = Objects.begin(); it != Objects.end(); ++it)
        if (it->get() == v) {
            auto p = std::move(*it);
            Objects.erase(it);
            return p;
        }
    return nullptr;
}

// The returned owner is dropped at once, so the view is freed; a view not on the page is ignored.
void TRMPage::Delete(TRMView* v) { Remove(v); }

// Compares with SameText and returns the first match in list order.
TRMView* TRMPage::FindObject(const std::string& name) const {
    for (auto& o : Objects)
        if (SameText(o->Name, name)) return o.get();
    return nullptr;
}
TRMView* TRMPage::FindObjectByID(uint32_t id) const {
    for (auto& o : Objects)
        if (o->ID == id) return o.get();
    return nullptr;
}
// The view's position in drawing order, or -1 when it is not on this page.
int TRMPage::IndexOf(const TRMView* v) const {
    for (size_t i = 0; i < Objects.size(); ++i)
        if (Objects[i].get() == v) return int(i);
    return -1;
}

// Names are trimmed and compared in upper case, and an unknown name changes nothing. SIZE stores
// the code alone without touching the paper dimensions; the CHANGEPAPER method then applies it.
void TRMPage::SetPropValue(const std::string& name, const Variant& v) {
    std::string n = UpperCase(Trim(name));
    const bool dialog = PageType == 1;
    // Pixels held as the reader holds them, so that the thousandths they
    // make stay an int.
    auto px = [&] { return int(std::lround(RMHeld(RMToNumber(v), -RMFarthest, RMFarthest, 0))); };
    if (n == "NAME")
        Name = VarToStr(v);
    else if (n == "CAPTION")
        Caption = VarToStr(v);
    else if (n == "TYPE") {
        // Any value other than 1 makes a report page; becoming a dialog page also clears the
        // background picture through SetBackPicture.
        PageType = uint8_t(v.AsInteger() == 1 ? 1 : 0);
        if (PageType == 1) SetBackPicture({});
    } else if (n == "LEFT")
        DlgLeft = px();
    else if (n == "TOP")
        DlgTop = px();
    else if (n == "WIDTH" || n == "HEIGHT") {
        // A dialog page stores its form size in pixels. A report page stores paper in thousandths
        // clamped to RMShortestPaper .. RMLongestPaper, and with Orientation 1 a WIDTH sets
        // PaperHeight, because the stored paper stays portrait.
        if (dialog) {
            (n == "WIDTH" ? DlgWidth : DlgHeight) = px();
        } else {
            // The paper as it lies: across, its width is the long side.
            bool across = (n == "WIDTH") != (Orientation != 0);
            (across ? PaperWidth : PaperHeight) = std::clamp(thousandths(px()), RMShortestPaper, RMLongestPaper);
        }
    } else if (n == "BORDERSTYLE")
        BorderStyle = uint8_t(v.AsInteger());
    else if (n == "COLOR")
        Color = TColor(v.AsInteger());
    else if (n == "POSITION")
        Position = uint8_t(v.AsInteger());
    else if (n == "SIZE")
        PaperSize = v.AsInteger();
    else if (n == "LEFTMARGIN")
        MarginLeft = thousandths(px());
    else if (n == "TOPMARGIN")
        MarginTop = thousandths(px());
    else if (n == "RIGHTMARGIN")
        MarginRight = thousandths(px());
    else if (n == "BOTTOMMARGIN")
        MarginBottom = thousandths(px());
    else if (n == "ORIENTATION")
        Orientation = uint8_t(v.AsInteger() ? 1 : 0);
    else if (n == "PRINTTOPREVPAGE")
        PrintToPrevPage = v.AsBoolean();
    else if (n == "COLUMNS")
        Columns = RMHeldInt(v, 1, RMMostColumns);
    else if (n == "COLUMNGAP")
        ColumnGap = thousandths(px());
    else if (n == "VISIBLE")
        Visible = v.AsBoolean();
    else if (n == "BACKGROUNDLEFT")
        BackGroundLeft = px();
    else if (n == "BACKGROUNDTOP")
        BackGroundTop = px();
    else if (n == "AUTOHCENTER")
        AutoHCenter = v.AsBoolean();
    else if (n == "PRINTPAGEPERPAGE") {
        // Stored on the report and shared by all its pages; without a report the value is dropped.
        if (Report) Report->PrintPagePerPage = v.AsBoolean();
    } else if (n == "SHOWBACKPICTURE")
        ShowBackPicture = v.AsBoolean();
}

// Names are matched as in SetPropValue, and unknown names answer Null. WIDTH and HEIGHT of a
// report page are pixels with orientation applied.
Variant TRMPage::GetPropValue(const std::string& name) {
    std::string n = UpperCase(Trim(name));
    const bool dialog = PageType == 1;
    if (n == "NAME") return Name;
    if (n == "CAPTION") return Caption;
    if (n == "TYPE") return int(PageType);
    if (n == "LEFT") return DlgLeft;
    if (n == "TOP") return DlgTop;
    if (n == "WIDTH") return dialog ? DlgWidth : PaperWidthPx();
    if (n == "HEIGHT") return dialog ? DlgHeight : PaperHeightPx();
    if (n == "BORDERSTYLE") return int(BorderStyle);
    if (n == "COLOR") return int(Color);
    if (n == "POSITION") return int(Position);
    if (n == "SIZE") return PaperSize;
    // In prepared mode the margin names answer printable-area sides: RIGHTMARGIN and BOTTOMMARGIN
    // become positions from the paper's left and top, and BOTTOMMARGIN also excludes the page
    // footer. Otherwise they answer margin widths.
    if (n == "LEFTMARGIN") return RMPreparedMode ? PrintableLeft() : MarginRectPx().Left;
    if (n == "TOPMARGIN") return RMPreparedMode ? PrintableTop() : MarginRectPx().Top;
    if (n == "RIGHTMARGIN") return RMPreparedMode ? GetPrintableRight() : MarginRectPx().Right;
    if (n == "BOTTOMMARGIN") return RMPreparedMode ? GetPrintableBottom() : MarginRectPx().Bottom;
    if (n == "ORIENTATION") return int(Orientation);
    if (n == "PRINTTOPREVPAGE") return PrintToPrevPage;
    if (n == "COLUMNS") return Columns;
    if (n == "COLUMNGAP") return RMToPixels(ColumnGap / 1000.0);
    if (n == "VISIBLE") return Visible;
    if (n == "BACKGROUNDLEFT") return BackGroundLeft;
    if (n == "BACKGROUNDTOP") return BackGroundTop;
    if (n == "AUTOHCENTER") return AutoHCenter;
    if (n == "PRINTPAGEPERPAGE") return Report ? Report->PrintPagePerPage : false;
    if (n == "SHOWBACKPICTURE") return ShowBackPicture;
    // OBJECTS.COUNT, PAGEWIDTH and PAGEHEIGHT can only be read: SetPropValue has no branch for
    // them.
    if (n == "OBJECTS.COUNT") return int(Objects.size());
    if (n == "PAGEWIDTH") return PaperWidthPx();
    if (n == "PAGEHEIGHT") return PaperHeightPx();
    return Null();
}

// The list is rebuilt on each call, so it follows PageType: a dialog page lists its form
// properties and returns early, and a report page lists paper and layout.
void TRMPage::DefineProperties() {
    ClearProperties();
    AddEnumProperty("Type", "ptReport;ptDialog", {0, 1});
    AddProperty("Visible", rmdtBoolean);
    if (PageType == 1) {
        // Display names map in order to stored values, bsDialog to 3 and bsSizeable to 2, the same
        // values the loader converts old codes into.
        AddEnumProperty("BorderStyle", "bsDialog;bsSizeable", {3, 2});
        AddProperty("Caption", rmdtString);
        AddProperty("Color", rmdtColor);
        for (const char* p : {"Left", "Top", "Width", "Height"}) AddProperty(p, rmdtInteger | rmdtPixels);
        AddEnumProperty("Position", "poDesigned;poScreenCenter", {0, 4});
        AddProperty("OnActivate", rmdtHasEditor);
        return;
    }
    // The size choices are the paper table's names joined by semicolons, with codes pushed in the
    // same order so each name pairs with its code.
    std::string sizes;
    std::vector<Variant> codes;
    for (const auto& p : RMPaperTable()) {
        sizes += (sizes.empty() ? "" : ";") + p.Name;
        codes.push_back(p.Code);
    }
    AddEnumProperty("Size", sizes, codes);
    for (const char* p : {"Width", "Height", "LeftMargin", "TopMargin", "RightMargin", "BottomMargin"})
        AddProperty(p, rmdtInteger | rmdtPixels);
    AddEnumProperty("Orientation", "poPortrait;poLandscape", {0, 1});
    AddProperty("PrintToPrevPage", rmdtBoolean);
    AddProperty("Columns", rmdtInteger);
    AddProperty("ColumnGap", rmdtInteger | rmdtPixels);
    AddProperty("OnBeforePrint", rmdtHasEditor);
    AddProperty("BackGround", rmdtHasEditor, &RMEditorHooks.PagePictureEditor);
    AddProperty("BackGroundLeft", rmdtInteger | rmdtPixels);
    AddProperty("BackGroundTop", rmdtInteger | rmdtPixels);
    AddProperty("AutoHCenter", rmdtBoolean);
    AddProperty("PrintPagePerPage", rmdtBoolean);
    AddProperty("Objects.Count", 0);
    AddProperty("ShowBackPicture", 0);
}

Variant TRMPage::DoMethod(const std::string& name, const std::vector<Variant>& params) {
    std::string n = UpperCase(Trim(name));
    // A missing or blank argument gives Null; any other is evaluated by the report's Calc, or
    // returned as its text when there is no report.
    auto calc = [&](size_t i) -> Variant {
        std::string t = i < params.size() ? VarToStr(params[i]) : std::string();
        if (Trim(t).empty()) return Null();
        return Report ? Report->Calc(t) : Variant(t);
    };
    // A file that is absent, or whose bytes are of no known picture kind, yields an empty picture,
    // which clears the background.
    if (n == "LOADFROMFILE") {
        std::string file = Trim(VarToStr(calc(0)));
        TRMPictureData pic;
        if (!file.empty() && FileExists(file)) {
            pic.Bytes = ReadFileBytes(file);
            pic.Kind = TRMPictureData::KindOf(pic.Bytes);
            if (pic.Kind == pkNone) pic.Bytes.clear();
        }
        SetBackPicture(pic);
        return Null();
    }
    if (n == "CHANGEPAPER") {
        // Reapplies the page's current fields, so after a script sets SIZE, a known code replaces
        // width and height with the table's; Bin passes through ChangePaper's -1 mapping.
        ChangePaper(PaperSize, PaperWidth, PaperHeight, Bin, Orientation);
        return Null();
    }
    if (n == "SETVIEWPROP") {
        // An index outside the object list is ignored.
        int index = int(RMToNumber(calc(0)));
        if (index >= 0 && index < int(Objects.size()))
            Objects[size_t(index)]->SetPropValue(VarToStr(calc(1)), calc(2));
        return Null();
    }
    // Names not handled here go to the base class with their original spelling.
    return TRMObject::DoMethod(name, params);
}

// Expects the name already in upper case; DoMethod upper-cases its own name before comparing.
bool TRMPage::KnowsMethod(const std::string& n) const {
    return n == "LOADFROMFILE" || n == "CHANGEPAPER" || n == "SETVIEWPROP";
}

// Older files keep the paper in tenths of a millimetre; a size no paper
// has (beyond the 32 bits in thousandths) is a damaged file.
static int32_t tenthsToThousandths(int32_t tenths) {
    // INT32_MAX / 100 is 21474836, so any tenths value within these bounds multiplies by 100
    // without overflowing 32 bits.
    if (tenths > INT32_MAX / 100 || tenths < INT32_MIN / 100) throw EReadError("读取数据出错");
    return tenths * 100;
}

// The pixel checks use orientation-applied paper less margins, so negative margins enlarge the
// area.
bool TRMPage::HoldsPrintableArea() const {
    const auto paper = [](int32_t side) { return side >= RMShortestPaper && side <= RMLongestPaper; };
    return paper(PaperWidth) && paper(PaperHeight) && PrintableWidth() >= 1 && PrintableHeight() >= 1;
}

void TRMPage::holdToPrintableArea() {
    // Paper is clamped first because the printable checks below are computed from it.
    PaperWidth = std::clamp(PaperWidth, RMShortestPaper, RMLongestPaper);
    PaperHeight = std::clamp(PaperHeight, RMShortestPaper, RMLongestPaper);
    // Margins are zeroed per axis, only where they leave less than one pixel; the other axis keeps
    // its margins.
    if (PrintableWidth() < 1) MarginLeft = MarginRight = 0;
    if (PrintableHeight() < 1) MarginTop = MarginBottom = 0;
}

// Reads the fields in write order, each gated by RMStreamVersion or the report revision. A sub2
// above 9 means paper and margins are already thousandths; otherwise paper is in tenths and
// margins are pixel extents, converted as thousandths() does.
void TRMPage::LoadFromStream(TStream& s, int sub2) {
    const int V = RMStreamVersion;
    // A page read without a report (the designer's clipboard) is in the
    // form this version writes.
    const int revision = Report ? Report->ReportRevision() : TRMReport::kWrittenRevision;
    if (V > 23) {
        PageType = RMReadByte(s);
        Caption = RMReadString(s);
        Name = RMReadString(s);
    }
    if (V > 24) {
        DlgLeft = RMReadExtent(s);
        DlgTop = RMReadExtent(s);
        DlgWidth = RMReadExtent(s);
        DlgHeight = RMReadExtent(s);
        Color = TColor(RMReadInteger(s));
        BorderStyle = RMReadByte(s);
        // Old border codes 0 and 1 become the 3 and 2 the enum uses; other values are kept.
        if (BorderStyle == 0)
            BorderStyle = 3;
        else if (BorderStyle == 1)
            BorderStyle = 2;
        // Any nonzero byte means screen centre (4); zero means as designed.
        Position = RMReadByte(s) ? 4 : 0;
    }
    PaperSize = RMReadInteger(s);
    auto oldPx = [](int px) { return int(std::lround(RMFromPixels(px) * 1000)); };
    if (sub2 > 9) {
        // Each value is read within a range: paper from 0 to RMLongestPaper, margins from
        // -RMLongestPaper to RMLongestPaper.
        PaperWidth = RMReadIntIn(s, 0, RMLongestPaper);
        PaperHeight = RMReadIntIn(s, 0, RMLongestPaper);
        MarginLeft = RMReadIntIn(s, -RMLongestPaper, RMLongestPaper);
        MarginTop = RMReadIntIn(s, -RMLongestPaper, RMLongestPaper);
        MarginRight = RMReadIntIn(s, -RMLongestPaper, RMLongestPaper);
        MarginBottom = RMReadIntIn(s, -RMLongestPaper, RMLongestPaper);
    } else {
        PaperWidth = tenthsToThousandths(RMReadInteger(s));
        PaperHeight = tenthsToThousandths(RMReadInteger(s));
        MarginLeft = oldPx(RMReadExtent(s));
        MarginTop = oldPx(RMReadExtent(s));
        MarginRight = oldPx(RMReadExtent(s));
        MarginBottom = oldPx(RMReadExtent(s));
    }
    Orientation = RMReadByte(s);
    // Called once Orientation is known and before the V == 33 branch, which derives the background
    // origin from the printable area.
    holdToPrintableArea();
    // Older streams carry six more bytes here; they are read and discarded so later fields line
    // up.
    if (V < 23) {
        char skip[6];
        s.ReadBuffer(skip, 6);
    }
    PrintToPrevPage = RMReadWordBool(s);
    // Revisions before 4003 hold an extra word here, which is skipped.
    if (revision < 4003) RMReadWord(s);
    Columns = RMReadIntIn(s, 0, RMMostColumns);
    ColumnGap = sub2 > 9 ? RMReadIntIn(s, -RMLongestPaper, RMLongestPaper) : oldPx(RMReadExtent(s));
    // Streams before version 24 have no bin and get 0.
    Bin = V >= 24 ? RMReadInteger(s) : 0;
    if (V > 26) Script = RMReadMemo(s);
    if (V > 32) BackPicture = RMReadPicture(s, false);
    if (V > 33) {
        BackGroundLeft = RMReadExtent(s);
        BackGroundTop = RMReadExtent(s);
    }
    if (V > 39) {
        BackGroundWidth = RMReadExtent(s);
        BackGroundHeight = RMReadExtent(s);
    }
    if (revision > 4000) AutoHCenter = RMReadBoolean(s);
    // For version 33 streams the background origin just read is replaced by the printable area's
    // top-left corner.
    if (V == 33) {
        BackGroundLeft = PrintableLeft();
        BackGroundTop = PrintableTop();
    }
    // Streams before version 40 store no picture size, so it is measured by decoding; a picture
    // that fails to decode keeps whatever size was held.
    if (V < 40 && !BackPicture.Empty()) {
        if (auto g = BackPicture.Decode()) {
            BackGroundWidth = g->Width();
            BackGroundHeight = g->Height();
        }
    }
}

// Writes every field unconditionally, in the order LoadFromStream reads them when all its version
// tests pass and no word is skipped. ShowBackPicture, SubReportTarget, Visible and the objects are
// not written here.
void TRMPage::SaveToStream(TStream& s) {
    RMWriteByte(s, PageType);
    RMWriteString(s, Caption);
    RMWriteString(s, Name);
    RMWriteInteger(s, DlgLeft);
    RMWriteInteger(s, DlgTop);
    RMWriteInteger(s, DlgWidth);
    RMWriteInteger(s, DlgHeight);
    RMWriteInteger(s, int32_t(Color));
    RMWriteByte(s, BorderStyle);
    RMWriteByte(s, Position);
    RMWriteInteger(s, PaperSize);
    RMWriteInteger(s, PaperWidth);
    RMWriteInteger(s, PaperHeight);
    RMWriteInteger(s, MarginLeft);
    RMWriteInteger(s, MarginTop);
    RMWriteInteger(s, MarginRight);
    RMWriteInteger(s, MarginBottom);
    RMWriteByte(s, Orientation);
    RMWriteWordBool(s, PrintToPrevPage);
    RMWriteInteger(s, Columns);
    RMWriteInteger(s, ColumnGap);
    RMWriteInteger(s, Bin);
    RMWriteMemo(s, Script);
    RMWritePicture(s, BackPicture, false);
    RMWriteInteger(s, BackGroundLeft);
    RMWriteInteger(s, BackGroundTop);
    RMWriteInteger(s, BackGroundWidth);
    RMWriteInteger(s, BackGroundHeight);
    RMWriteBoolean(s, AutoHCenter);
}

// The new page is bound to the list's report.
TRMPage* TRMPages::Add() {
    pages_.push_back(std::make_unique<TRMPage>(report_));
    return pages_.back().get();
}
void TRMPages::Delete(int i) {
    // An index out of range is ignored; the erased page is freed.
    if (i >= 0 && i < Count()) pages_.erase(pages_.begin() + i);
}
std::unique_ptr<TRMPage> TRMPages::Take(int i) {
    // Out of range yields null and leaves the list unchanged.
    if (i < 0 || i >= Count()) return nullptr;
    auto p = std::move(pages_[size_t(i)]);
    pages_.erase(pages_.begin() + i);
    return p;
}
void TRMPages::Insert(int i, std::unique_ptr<TRMPage> page) {
    // The index is clamped into 0 .. Count, so with 3 pages an index of 7 appends.
    pages_.insert(pages_.begin() + std::clamp(i, 0, Count()), std::move(page));
}
void TRMPages::Move(int from, int to) {
    // Both indices must name existing pages, otherwise nothing moves.
    if (from < 0 || from >= Count() || to < 0 || to >= Count()) return;
    auto p = std::move(pages_[size_t(from)]);
    // The target index applies to the shortened list, so moving 0 to 2 in A, B, C gives B, C, A.
    pages_.erase(pages_.begin() + from);
    pages_.insert(pages_.begin() + to, std::move(p));
}
std::vector<TRMPages::TTaken> TRMPages::TakeRegions() {
    std::vector<TTaken> taken;
    for (auto& p : pages_) {
        auto& o = p->Objects;
        // Every region is notified before any is moved, so each notification still sees the page's
        // full object list.
        for (auto& v : o)
            if (v->ObjectType == rmgtRegion) v->BeforeRegionRemoval();
        std::vector<std::unique_ptr<TRMView>> kept;
        // Index is the position in the original list, ascending within each page; the emptied
        // slots vanish when kept replaces the list.
        for (size_t i = 0; i < o.size(); ++i)
            if (o[i]->ObjectType == rmgtRegion)
                taken.push_back({p.get(), i, std::move(o[i])});
            else
                kept.push_back(std::move(o[i]));
        o = std::move(kept);
    }
    return taken;
}

void TRMPages::AlignAll() {
    // Pages are visited in list order, and only objects with BandAlign set are placed.
    for (auto& p : pages_)
        for (auto& o : p->Objects)
            if (o->BandAlign) o->ApplyBandAlign();
}
