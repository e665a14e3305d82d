/*
 * Holds the report object model and its file form. TRMObject keeps a per-object property table,
 * and TRMView adds geometry, four frame sides, script-visible properties, the shared stream record
 * and the drawing steps. Subclasses add memo text (wrapping, font fitting, turned and marked
 * drawing, export), bands, sub-reports, pictures, lines, totals, money boxes and regions. Global
 * state steers them: RMPreparedMode picks design or built-page behaviour, RMStreamVersion picks
 * record layouts, and CurDesigner receives undo steps. Drawing needs BeginDraw first, because
 * ShowBackground, ShowFrame and the text code read the FrameBounds and DrawRect it sets.
 * RMCreateObject builds objects by type byte or add-in class name.
 */
#include "report/model/RM_Class.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "Gbk.h"
#include "Menus.h"
#include "Metafile.h"
#include "StdCtrls.h"
#include "StreamCodec.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "report/model/RM_Control.h"
#include "report/model/RM_Page.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"
#include "report/preview/RM_FmtEdit.h"

// Each TRMView constructor pre-increments this counter, so the first ID is 1.
uint32_t RMObjectIDCounter = 0;
// True while built pages are built or drawn; views then use the caller's scale and offset, skip
// design marks and drop design-only fields from records.
bool RMPreparedMode = false;
// When set, ShowFrame draws only the frames of objects that have flPrintFrame.
bool RMPrintVisibleJob = false;

// Built once, on the first call: one name per band kind from bkTitle to bkNone, taken from
// consecutive string ids so that a kind number indexes it directly, as Caption does.
const std::vector<std::string>& RMBandKindNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int kind = bkTitle; kind <= bkNone; ++kind) n.push_back(RMLoadStr(47077 + kind));
        return n;
    }();
    return names;
}

// Millimetres at 96 pixels an inch: 25.4 mm is 96 px, and 10 mm is lround(37.795) = 38 px.
int RMToPixels(double mm) { return int(std::lround(mm * 96.0 / 25.4)); }
double RMFromPixels(int px) { return px * 25.4 / 96.0; }

namespace {
// Millimetres go through the float 0.03937, about 3.7795 px a millimetre; inches are 96 px, and
// any other unit is taken as pixels already.
double pixelsPerUnit(int units) {
    static const float perMillimetre = 0.03937f;
    return units == rmutMillimeters ? 96.0 * double(perMillimetre) : units == rmutInches ? 96.0 : 1.0;
}
} // namespace

double RMToPixels(int units, double value) { return value * pixelsPerUnit(units); }
double RMFromPixels(int units, double value) { return value / pixelsPerUnit(units); }

// ---------------------------------------------------------------- TRMObject

TRMObject::~TRMObject() = default;

// The global table of editor callbacks; editorOf hands out pointers into it, so a hook assigned
// later is still seen by properties added earlier.
TRMEditorHooksRec RMEditorHooks;

namespace {
// Property names match case-insensitively, and several names share one hook (Tag and
// NewPageCondition, DataSet and DataSource); an unknown name has no editor.
const TRMEditorHook* editorOf(const std::string& name) {
    static const std::pair<const char*, TRMEditorHook TRMEditorHooksRec::*> table[] = {
        {"Memo", &TRMEditorHooksRec::MemoEditor},
        {"Tag", &TRMEditorHooksRec::TagEditor},
        {"NewPageCondition", &TRMEditorHooksRec::TagEditor},
        {"Restrictions", &TRMEditorHooksRec::RestrictionsEditor},
        {"Font", &TRMEditorHooksRec::FontEditor},
        {"Highlight", &TRMEditorHooksRec::HighlightEditor},
        {"DataSet", &TRMEditorHooksRec::BandDataSourceEditor},
        {"DataSource", &TRMEditorHooksRec::BandDataSourceEditor},
        {"DataField", &TRMEditorHooksRec::DataFieldEditor},
        {"Picture", &TRMEditorHooksRec::PictureEditor},
        {"BackGround", &TRMEditorHooksRec::PagePictureEditor},
        {"CalcType", &TRMEditorHooksRec::CalcMemoEditor},
        {"OnBeforePrint", &TRMEditorHooksRec::BeforePrintScriptEditor},
        {"OnAfterPrint", &TRMEditorHooksRec::AfterPrintScriptEditor},
        {"FrameTyp", &TRMEditorHooksRec::FrameEditor},
        {"Condition", &TRMEditorHooksRec::GroupEditor},
    };
    for (auto& [n, m] : table)
        if (SameText(n, name)) return &(RMEditorHooks.*m);
    return nullptr;
}
} // namespace

void TRMObject::AddProperty(const std::string& name, uint16_t type) {
    // The editor is looked up by name only when the type carries rmdtHasEditor; otherwise the
    // record has none.
    props_.push_back({name, type, {}, {}, (type & rmdtHasEditor) ? editorOf(name) : nullptr});
}

void TRMObject::AddProperty(const std::string& name, uint16_t type, const TRMEditorHook* editor) {
    // Passing an editor sets rmdtHasEditor, whatever the type said.
    props_.push_back({name, uint16_t(type | rmdtHasEditor), {}, {}, editor});
}

// Splits the names at every ';' and keeps empty parts, so "a;;b" gives three names. The values are
// kept only when the first is not Null; otherwise EnumValues stays empty.
void TRMObject::AddEnumProperty(const std::string& name, const std::string& namesText, std::vector<Variant> values) {
    TRMPropRec r{name, rmdtEnum, {}, {}};
    size_t start = 0;
    for (;;) {
        size_t p = namesText.find(';', start);
        r.Enums.push_back(namesText.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    if (!values.empty() && !VarIsNull(values[0])) r.EnumValues = std::move(values);
    props_.push_back(std::move(r));
}

void TRMObject::DelProperty(const std::string& name) {
    // Removes only the first case-insensitive match; a name added twice keeps its second record.
    auto it = std::find_if(props_.begin(), props_.end(), [&](auto& p) { return SameText(p.Name, name); });
    if (it != props_.end()) props_.erase(it);
}

// The returned pointer refers into props_ and is invalidated by any later add or delete.
const TRMPropRec* TRMObject::FindProperty(const std::string& name) const {
    for (auto& p : props_)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

// Ensures the table is built first, then also answers true for a name the object reports a
// non-Null value for without listing it.
bool TRMObject::HasProperty(const std::string& name) {
    EnsureProperties();
    return FindProperty(name) || !VarIsNull(GetPropValue(name));
}

// ---------------------------------------------------------------- fonts

uint16_t RMFontStyleToInt(TFontStyles s) {
    // Style bits: italic 1, bold 2, underline 4, strike-out 8; RMIntToFontStyle reads the same
    // bits back.
    return uint16_t((s.Contains(fsItalic) ? 1 : 0) | (s.Contains(fsBold) ? 2 : 0) | (s.Contains(fsUnderline) ? 4 : 0) |
                    (s.Contains(fsStrikeOut) ? 8 : 0));
}
TFontStyles RMIntToFontStyle(uint16_t v) {
    TFontStyles s;
    if (v & 1) s << fsItalic;
    if (v & 2) s << fsBold;
    if (v & 4) s << fsUnderline;
    if (v & 8) s << fsStrikeOut;
    return s;
}

void TRMFont::ApplyTo(TFont* f, double scale) const {
    f->SetName(Name);
    // Points become a negative pixel height, which sets the character height, at least 1: 9 pt at
    // scale 1 gives 9 × 96 / 72 = 12, so -12.
    f->SetHeight(-std::max(1, int(std::lround(Size * 96.0 / 72.0 * scale))));
    f->SetStyle(RMIntToFontStyle(Style));
    f->SetColor(Color);
    f->SetCharset(TFontCharset(Charset));
}

// ---------------------------------------------------------------- formats

namespace {
std::string numberText(const Variant& v, int sub, int dec, const std::string& ftext, const TFormatSettings& fs) {
    // A text value is parsed as a number first. Sub-formats 0 to 3 build their pattern with dec
    // optional digits (sub 0 with 2 gives "##0.##"); any other sub uses ftext.
    double d = VarIsStr(v) ? StrToFloat(VarToStr(v)) : v.AsDouble();
    switch (sub) {
    case 0: return FormatFloat("##0." + std::string(size_t(dec), '#'), d, fs);
    case 1: return FloatToStrF(d, ffFixed, 15, dec, fs);
    case 2: return FormatFloat("#,##0." + std::string(size_t(dec), '#'), d, fs);
    case 3: return FloatToStrF(d, ffNumber, 15, dec, fs);
    default: return FormatFloat(ftext, d, fs);
    }
}

std::string plainText(const Variant& v) {
    // Doubles show up to eight decimals with no trailing zeros; every other value goes through
    // VarToStr.
    if (VarType(v) == varDouble || VarType(v) == varSingle) return FormatFloat("0.########", v.AsDouble());
    return VarToStr(v);
}
} // namespace

std::string RMFormatValue(const Variant& v, int code, const std::string& ftext) {
    if (VarIsClear(v)) return {};
    // The code packs the kind in bits 24–27, the sub-format in 16–23, the decimals in 8–15 and the
    // separator in the low byte: 0x0104002E gives kind 1, sub 4, 0 decimals and separator 0x2E.
    int kind = (code >> 24) & 0x0F, sub = (code >> 16) & 0xFF, dec = (code >> 8) & 0xFF;
    if (VarIsStr(v)) {
        // Text shows as it is unless formatted: taken once, not copied to
        // be trimmed (a built list does this in most of its cells).
        std::string text = VarToStr(v);
        // Text made only of blanks or control characters shows as nothing.
        if (std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) <= ' '; })) return {};
        // Text passes through unchanged unless a number, date, time or boolean format asks for
        // conversion.
        if (kind != fkNumber && kind != fkDate && kind != fkTime && kind != fkBoolean) return text;
    }
    // A separator byte of 0 means the current settings' own separator.
    char sep = char(code & 0xFF);
    try {
        switch (kind) {
        case fkNumber: {
            // A copy of the settings only for another separator: a built
            // list formats a number in every cell.
            if (sep && sep != FormatSettings.DecimalSeparator) {
                TFormatSettings own = FormatSettings;
                own.DecimalSeparator = sep;
                return numberText(v, sub, dec, ftext, own);
            }
            return numberText(v, sub, dec, ftext, FormatSettings);
        }
        case fkDate: {
            const auto& fmts = RMDateFormats();
            // The sub-format indexes the built-in date formats; a sub past the list uses the
            // format text.
            std::string f = sub < int(fmts.size()) ? fmts[size_t(sub)] : ftext;
            TFormatSettings fs = FormatSettings;
            // A format written with '/' prints '/' whatever the locale's date separator is.
            if (f.find('/') != std::string::npos) fs.DateSeparator = '/';
            return FormatDateTime(f, VarToDateTime(v), fs);
        }
        case fkTime: {
            const auto& fmts = RMTimeFormats();
            std::string f = sub < int(fmts.size()) ? fmts[size_t(sub)] : ftext;
            return FormatDateTime(f, VarToDateTime(v));
        }
        case fkBoolean: {
            const auto& pairs = RMBoolFormats();
            std::string f = sub < int(pairs.size()) ? pairs[size_t(sub)] : ftext;
            size_t p = f.find(';');
            // A text value is true unless it is "0" or "false" in any case.
            bool b = VarIsStr(v) ? (VarToStr(v) != "0" && !SameText(VarToStr(v), "false")) : v.AsBoolean();
            // The pair is "false text;true text"; without a ';' the whole format text shows for
            // either value.
            if (p == std::string::npos) return f;
            return b ? f.substr(p + 1) : f.substr(0, p);
        }
        default: return plainText(v);
        }
    } catch (const Exception&) {
        // Any conversion that throws falls back to the value's plain text.
        return VarToStr(v);
    }
}

bool RMSplitFormatSuffix(std::string& expr, int& code, std::string& text) {
    // Splits at the first " #": "[Total] #N0.00" leaves expr "[Total]", sets the number code and
    // leaves text "0.00". It returns false, changing nothing, when there is no suffix.
    size_t p = expr.find(" #");
    if (p == std::string::npos) return false;
    text = expr.substr(p + 2);
    expr = expr.substr(0, p);
    if (text.empty()) return true;
    char c = text[0];
    // A letter or digit chooses the code and is removed from the text; any other first character
    // keeps the code and the whole text.
    if (isdigit(uint8_t(c)) || c == 'N' || c == 'n')
        code = 0x0104002E;
    else if (c == 'D' || c == 'd')
        code = 0x02070000;
    else if (c == 'T' || c == 't')
        code = 0x03040000;
    else if (c == 'B' || c == 'b')
        code = 0x04040000;
    else
        return true;
    text.erase(0, 1);
    return true;
}

// ---------------------------------------------------------------- TRMView

TRMView::TRMView() : ID(++RMObjectIDCounter) { FormatCode = uint8_t(FormatSettings.DecimalSeparator) + 0x200; }
TRMView::~TRMView() = default;

// Drops what a build left behind: the built lines in Memo1, the parent band, the canvas, and the
// scale and offset.
void TRMView::ForgetBuild() {
    Memo1.clear();
    PreparedForm = false;
    ParentBand = nullptr;
    Canvas = nullptr;
    IsPrinting = false;
    ScaleX = ScaleY = 1.0;
    OffsetX = OffsetY = 0;
}

void TRMView::SetFrameAll(bool visible, double width, TColor color) {
    for (TRMFrameLine* f : {&LeftFrame, &TopFrame, &RightFrame, &BottomFrame}) {
        f->Visible = visible;
        f->Width = width;
        f->Color = color;
    }
}

// Splits at '\n' and drops one '\r' before it, so "a\r\nb\n" gives "a", "b" and "". An empty text
// gives one empty line.
void RMAddTextLines(TRMLines& list, const std::string& t) {
    size_t start = 0;
    for (;;) {
        size_t p = t.find('\n', start);
        std::string line = t.substr(start, p == std::string::npos ? std::string::npos : p - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        list.push_back(line);
        if (p == std::string::npos) break;
        start = p + 1;
    }
}

namespace {
std::string up(const std::string& s) { return UpperCase(s); }

// A whole text into a list: its lines, without their line breaks.
void setLines(TRMLines& list, const std::string& t) {
    list.clear();
    RMAddTextLines(list, t);
}

std::string joinLines(const TRMLines& list) {
    std::string t;
    // Joins with CRLF, the inverse of setLines for lines that hold no breaks.
    for (size_t i = 0; i < list.size(); ++i) t += (i ? "\r\n" : "") + list[i];
    return t;
}
} // namespace

// A size or place a script sets is held as the reader holds a file's
// (RMReadExtent and its kin): a band a script makes 2^31 pixels high
// would otherwise wrap every sum the builder forms with it.
int RMHeldInt(const Variant& v, int low, int high) { return std::clamp(v.AsInteger(), low, high); }
// A script's NaN becomes `otherwise`, and an infinity the nearer bound.
double RMHeldDouble(const Variant& v, double low, double high, double otherwise) {
    return RMHeld(v.AsDouble(), low, high, otherwise);
}

// "LEFTFRAME.xxx" ... "BOTTOMFRAME.xxx": the side; null for other names.
TRMFrameLine* TRMView::frameSide(const std::string& upperName) {
    // Expects an upper-cased name; whatever follows the first dot is the field, and it is checked
    // by the caller.
    size_t dot = upperName.find('.');
    if (dot == std::string::npos) return nullptr;
    std::string side = upperName.substr(0, dot);
    return side == "LEFTFRAME"     ? &LeftFrame
           : side == "TOPFRAME"    ? &TopFrame
           : side == "RIGHTFRAME"  ? &RightFrame
           : side == "BOTTOMFRAME" ? &BottomFrame
                                   : nullptr;
}

void TRMView::SetPropValue(const std::string& name, const Variant& v) {
    // Names are compared upper-cased, and an unknown name is ignored. Every coordinate and gap is
    // held to ±RMFarthest so that builder sums stay within an int.
    std::string n = up(name);
    if (n == "NAME")
        Name = VarToStr(v);
    else if (n == "LEFT")
        Left = RMHeldInt(v, -RMFarthest, RMFarthest);
    else if (n == "TOP")
        Top = RMHeldInt(v, -RMFarthest, RMFarthest);
    else if (n == "WIDTH")
        Width = RMHeldInt(v, -RMFarthest, RMFarthest);
    else if (n == "HEIGHT")
        Height = RMHeldInt(v, -RMFarthest, RMFarthest);
    else if (n == "VISIBLE")
        Visible = v.AsBoolean();
    else if (n == "FILLCOLOR")
        FillColor = TColor(v.AsInteger());
    else if (n == "GAPX")
        GapX = RMHeldInt(v, -RMFarthest, RMFarthest);
    else if (n == "GAPY")
        GapY = RMHeldInt(v, -RMFarthest, RMFarthest);
    else if (n == "TAG")
        Tag = VarToStr(v);
    else if (n == "RESTRICTIONS")
        Restrictions = uint16_t(v.AsInteger());
    else if (n == "BANDALIGN")
        BandAlign = uint8_t(v.AsInteger());
    else if (n == "DIAGONALKIND")
        DiagonalKind = uint16_t(v.AsInteger());
    else if (n == "PRINTFRAME")
        Flags = v.AsBoolean() ? (Flags | flPrintFrame) : (Flags & ~flPrintFrame);
    else if (n == "PRINTVISIBLE")
        Flags = v.AsBoolean() ? (Flags | flPrintVisible) : (Flags & ~flPrintVisible);
    else if (n == "STRETCHED")
        SetStretched(v.AsBoolean());
    else if (n == "FLAGS")
        Flags = uint16_t(v.AsInteger());
    else if (n == "MEMO" || n == "MEMO1" || n == "DATAFIELD")
        setLines(n == "MEMO1" ? Memo1 : Memo, VarToStr(v));
    else if (n == "FRAMETYP") {
        // Frame bits: top 8, left 4, bottom 2, right 1; 15 shows all sides, and 5 shows left and
        // right only.
        int t = v.AsInteger();
        TopFrame.Visible = t & 8;
        LeftFrame.Visible = t & 4;
        BottomFrame.Visible = t & 2;
        RightFrame.Visible = t & 1;
    } else if (n == "FRAMEWIDTH") {
        // One width held to [0, RMWidestFrame] goes to all four sides; a NaN becomes 1.
        const double w = RMHeldDouble(v, 0, RMWidestFrame, 1);
        for (auto* f : {&LeftFrame, &TopFrame, &RightFrame, &BottomFrame}) f->Width = w;
    } else if (n == "FRAMECOLOR") {
        for (auto* f : {&LeftFrame, &TopFrame, &RightFrame, &BottomFrame}) f->Color = TColor(v.AsInteger());
    } else if (n == "FRAMESTYLE") {
        for (auto* f : {&LeftFrame, &TopFrame, &RightFrame, &BottomFrame}) f->Style = uint8_t(v.AsInteger());
    } else if (TRMFrameLine* f = frameSide(n)) {
        // The side's field after the dot; an unknown field is ignored.
        std::string field = n.substr(n.find('.') + 1);
        if (field == "VISIBLE")
            f->Visible = v.AsBoolean();
        else if (field == "WIDTH")
            f->Width = RMHeldDouble(v, 0, RMWidestFrame, 1);
        else if (field == "COLOR")
            f->Color = TColor(v.AsInteger());
        else if (field == "STYLE")
            f->Style = uint8_t(v.AsInteger());
    } else if (n == "FORMATCODE")
        FormatCode = v.AsInteger();
    else if (n == "FORMATTEXT")
        FormatText = VarToStr(v);
}

Variant TRMView::GetPropValue(const std::string& name) {
    // An unknown name gives Null, which HasProperty takes as absent.
    std::string n = up(name);
    if (n == "NAME") return Name;
    if (n == "LEFT") return Left;
    if (n == "TOP") return Top;
    if (n == "WIDTH") return Width;
    if (n == "HEIGHT") return Height;
    if (n == "VISIBLE") return Visible;
    if (n == "FILLCOLOR") return int(FillColor);
    if (n == "GAPX") return GapX;
    if (n == "GAPY") return GapY;
    if (n == "TAG") return Tag;
    if (n == "RESTRICTIONS") return int(Restrictions);
    if (n == "BANDALIGN") return int(BandAlign);
    if (n == "DIAGONALKIND") return int(DiagonalKind);
    if (n == "PRINTFRAME") return bool(Flags & flPrintFrame);
    if (n == "PRINTVISIBLE") return bool(Flags & flPrintVisible);
    if (n == "FRAMETYP")
        return (TopFrame.Visible ? 8 : 0) | (LeftFrame.Visible ? 4 : 0) | (BottomFrame.Visible ? 2 : 0) |
               (RightFrame.Visible ? 1 : 0);
    // The whole frame reads as its top side.
    if (n == "FRAMEWIDTH") return TopFrame.Width;
    if (n == "FRAMECOLOR") return int(TopFrame.Color);
    if (n == "FRAMESTYLE") return int(TopFrame.Style);
    if (n == "FORMATCODE") return FormatCode;
    if (n == "FORMATTEXT") return FormatText;
    if (n == "STRETCHED") return GetStretched();
    if (n == "FLAGS") return int(Flags);
    if (n == "ISPRINTING") return IsPrinting;
    if (n == "MEMO") return joinLines(Memo);
    if (n == "MEMO1") return joinLines(Memo1);
    if (n == "MEMO.COUNT") return int(Memo.size());
    // A data field is the first memo line, or empty when there is none.
    if (n == "DATAFIELD") return Memo.empty() ? std::string() : Memo[0];
    if (TRMFrameLine* f = frameSide(n)) {
        std::string field = n.substr(n.find('.') + 1);
        if (field == "VISIBLE") return f->Visible;
        if (field == "WIDTH") return f->Width;
        if (field == "COLOR") return int(f->Color);
        if (field == "STYLE") return int(f->Style);
    }
    return Null();
}

void TRMView::DefineProperties() {
    // The table is rebuilt from scratch on every call, so what is offered follows the current
    // ObjectType.
    ClearProperties();
    AddProperty("Name", rmdtString | rmdtOneObject);
    for (const char* p : {"Left", "Top", "Height", "Width"}) AddProperty(p, rmdtPixels);
    AddProperty("Flags", 0);
    AddProperty("IsPrinting", 0);
    for (const char* field : {"Visible", "Width", "Color", "Style"})
        for (const char* side : {"LeftFrame.", "TopFrame.", "RightFrame.", "BottomFrame."})
            AddProperty(std::string(side) + field, 0);
    // Bands and sub-reports have no frame, fill or alignment of their own.
    if (ObjectType != rmgtBand && ObjectType != rmgtSubReport) {
        AddProperty("FrameTyp", rmdtInteger | rmdtHasEditor);
        AddProperty("FrameWidth", rmdtFloat | rmdtPixels);
        AddProperty("FrameColor", rmdtColor);
        // The enum values skip 5 and 6: psDouble is stored as 7.
        AddEnumProperty("FrameStyle", "psSolid;psDash;psDot;psDashDot;psDashDotDot;psDouble", {0, 1, 2, 3, 4, 7});
        AddProperty("FillColor", rmdtColor);
        AddProperty("Tag", rmdtOneObject | rmdtHasEditor);
        AddEnumProperty("BandAlign", "baNone;baLeft;baRight;baCenter;baWidth;baBottom;baClient;baHeight;baRest",
                        {0, 1, 2, 3, 4, 5, 7, 8, 9});
        AddProperty("PrintFrame", rmdtBoolean);
        AddProperty("PrintVisible", rmdtBoolean);
    }
    AddProperty("Visible", rmdtBoolean);
    AddProperty("Memo", rmdtOneObject | rmdtHasEditor);
    AddProperty("Memo.Count", 0);
    AddProperty("Restrictions", rmdtHasEditor);
    AddProperty("Memo1", 0);
}

TRect TRMView::GetClipRgn(bool extended) const {
    // Left, Top, Width and Height are those of the last BeginDraw while a
    // drawing runs, the design ones otherwise.
    auto half = [&](const TRMFrameLine& f, double scale) {
        // Each half frame is rounded after the scaling. Left 10, Width 100 and all sides 3 wide at
        // scale 1 give a left edge of 10 - lround(1.5) = 8 and a right edge of 10 + 100 + 1 +
        // lround(1) = 112.
        return f.Visible ? int(std::lround((scale * f.Width - 1) / 2)) : 0;
    };
    TRect r(Left - (LeftFrame.Visible ? int(std::lround(ScaleX * LeftFrame.Width / 2)) : 0),
            Top - (TopFrame.Visible ? int(std::lround(ScaleY * TopFrame.Width / 2)) : 0),
            Left + Width + 1 + half(RightFrame, ScaleX), Top + Height + 1 + half(BottomFrame, ScaleY));
    // The extended form adds a 10-pixel margin on every side.
    if (extended) r = TRect(r.Left - 10, r.Top - 10, r.Right + 10, r.Bottom + 10);
    return r;
}

namespace {
int frameExtra(const TRMFrameLine& a, const TRMFrameLine& b) {
    // Half of each visible side's width, plus twice the width for a double side (style bit 0x10):
    // sides 2 wide, one of them double, give 1 + 1 + 4 = 6.
    int e = 0;
    for (const TRMFrameLine* f : {&a, &b}) {
        if (!f->Visible) continue;
        e += int(std::lround(f->Width / 2));
        if (f->Style & 0x10) e += int(std::lround(f->Width * 2));
    }
    return e;
}
} // namespace

int TRMView::GetFrameExtraHeight() const { return frameExtra(BottomFrame, TopFrame); }
int TRMView::GetFrameExtraWidth() const { return frameExtra(RightFrame, LeftFrame); }

void TRMView::DefinePopupMenu(TPopupMenu* popup) {
    // The separator and the stretched item go below whatever the subclass added first; the menu
    // owns both items.
    auto* sep = new TMenuItem(popup);
    sep->SetCaption("-");
    popup->Items()->Add(sep);
    auto* item = new TMenuItem(popup);
    item->SetCaption(RMLoadStr(47190));
    item->SetChecked(GetStretched());
    // The click records undo before the toggle, then applies the new state to every selected
    // object of the design page, not only to this one.
    item->OnClick = [item](TObject*) {
        if (!CurDesigner) return;
        CurDesigner->RecordChangeForUndo();
        item->SetChecked(!item->Checked());
        if (TRMPage* page = CurDesigner->GetDesignPage())
            for (auto& o : page->Objects)
                if (o->Selected) o->SetStretched(item->Checked());
        CurDesigner->ChangeDone();
    };
    popup->Items()->Add(item);
}

bool TRMObject::SetFontProp(TRMFont& font, const std::string& n, const Variant& v) {
    // Expects the upper-cased name, and returns false for a non-font name so the caller can go on
    // matching.
    if (n == "FONT.NAME")
        font.Name = VarToStr(v);
    else if (n == "FONT.SIZE")
        font.Size = RMHeldInt(v, -RMLargestFont, RMLargestFont);
    else if (n == "FONT.STYLE")
        font.Style = uint16_t(v.AsInteger());
    else if (n == "FONT.COLOR")
        font.Color = TColor(v.AsInteger());
    else
        return false;
    return true;
}

Variant TRMObject::GetFontProp(const TRMFont& font, const std::string& n) {
    if (n == "FONT.NAME") return font.Name;
    if (n == "FONT.SIZE") return font.Size;
    if (n == "FONT.STYLE") return int(font.Style);
    if (n == "FONT.COLOR") return int(font.Color);
    return Null();
}

namespace {
// The canvas pixel of a place a file gave, scaled and moved as the caller
// asked. An object's place plus its size may pass an int; a pixel half a
// billion away is off any page and leaves every width a drawing takes from
// two of them inside an int.
int placedPixel(double at, double scale, int offset) {
    // 2^29 = 536870912. The product is clamped before llround sees it, and the sum with the offset
    // is clamped again, so 3e9 at scale 1 gives 536870912.
    constexpr long long kFar = 1 << 29;
    const double s = at * scale;
    const long long p = std::fabs(s) < double(kFar) ? std::llround(s) : s < 0 ? -kFar : kFar;
    return int(std::clamp(p + offset, -kFar, kFar));
}
} // namespace

void TRMView::BeginDraw(TCanvas* canvas) {
    // Must run before ShowBackground, ShowFrame or any text drawing, which read the canvas and
    // rectangles set here.
    Canvas = canvas;
    // The design surface draws at the object's own pixels; built pages are
    // drawn at the scale and offset their caller set.
    if (!RMPreparedMode) {
        ScaleX = ScaleY = 1.0;
        OffsetX = OffsetY = 0;
    }
    int l = placedPixel(Left, ScaleX, OffsetX), t = placedPixel(Top, ScaleY, OffsetY);
    // The right and bottom are summed in double, so Left + Width cannot overflow before the
    // clamping.
    int r = placedPixel(double(Left) + Width, ScaleX, OffsetX), b = placedPixel(double(Top) + Height, ScaleY, OffsetY);
    FrameBounds = TRect(l, t, r, b);
    // The text keeps clear of the inner line of a double side.
    auto inset = [](const TRMFrameLine& f, double scale) {
        // A double side insets the text by twice its scaled width: width 1 at scale 2 moves
        // DrawRect in 4 pixels on that side.
        return f.Visible && (f.Style & 0x10) ? int(std::lround(2 * f.Width * scale)) : 0;
    };
    DrawRect = TRect(l + inset(LeftFrame, ScaleX), t + inset(TopFrame, ScaleY), r - inset(RightFrame, ScaleX),
                     b - inset(BottomFrame, ScaleY));
}

void TRMView::ShowBackground() {
    // Nothing is drawn on the first pass of a two-pass build, nor when printing with the report's
    // background colour switched off.
    if (RMFirstPass) return;
    if (IsPrinting && CurReport && !CurReport->PrintBackColor) return;
    const bool none = FillColor == clTransparentRM || FillColor == clNone;
    Canvas->Brush()->SetStyle(bsSolid);
    if (!RMPreparedMode) {
        // On the design surface every object is white underneath, frame
        // halves included, so what lies below does not show through.
        auto half = [](const TRMFrameLine& f) { return f.Visible ? int(std::lround(f.Width / 2)) : 0; };
        const TRect& o = FrameBounds;
        Canvas->Brush()->SetColor(clWhite);
        // The white reaches the outer halves of the frame lines, which straddle FrameBounds.
        Canvas->FillRect(TRect(o.Left - half(LeftFrame), o.Top - half(TopFrame), o.Right + 1 + half(RightFrame),
                               o.Bottom + 1 + half(BottomFrame)));
        Canvas->Brush()->SetColor(none ? clWhite : FillColor);
        Canvas->FillRect(DrawRect);
        return;
    }
    // A built page draws nothing for a transparent fill.
    if (none) return;
    Canvas->Brush()->SetColor(FillColor);
    Canvas->FillRect(FrameBounds);
}

void TRMView::ShowFrame() {
    if (RMFirstPass) return;
    if (RMPrintVisibleJob && !(Flags & flPrintFrame)) return;
    const bool anySide = LeftFrame.Visible || TopFrame.Visible || RightFrame.Visible || BottomFrame.Visible;
    // Diagonals are kinds 1 to 6 and never apply to a band, whose DiagonalKind can hold an old
    // frame value.
    const bool diagonal = DiagonalKind >= 1 && DiagonalKind <= 6 && ObjectType != rmgtBand;
    // On a built page, an object with no side and no diagonal draws nothing; the design surface
    // always gets its corner marks.
    if (RMPreparedMode && !anySide && !diagonal) return;
    const TRect& r = FrameBounds;
    Canvas->Brush()->SetStyle(bsSolid);
    if (!RMPreparedMode && Width > 0 && Height > 0) {
        // The corner marks show where an object without a frame stands.
        Canvas->Pen()->SetStyle(psSolid);
        Canvas->Pen()->SetColor(clBlack);
        Canvas->Pen()->SetWidth(1);
        for (auto [x, y, dx, dy] : {std::tuple{r.Left, r.Top, 1, 1}, std::tuple{r.Right, r.Top, -1, 1},
                                    std::tuple{r.Left, r.Bottom, 1, -1}, std::tuple{r.Right, r.Bottom, -1, -1}}) {
            Canvas->MoveTo(x, y);
            Canvas->LineTo(x + 4 * dx, y);
            Canvas->MoveTo(x, y);
            Canvas->LineTo(x, y + 4 * dy);
        }
    }
    auto pen = [&](const TRMFrameLine& f) {
        static const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame};
        // Bits 0x10 (double) and 0x80 are masked off before the index: style 0x11 draws dashed and
        // doubled, and a remainder above 6 draws solid.
        int idx = f.Style & ~0x90;
        Canvas->Pen()->SetStyle(idx > 6 ? psSolid : styles[idx]);
        Canvas->Pen()->SetColor(f.Color);
        // Every side's pen width scales by ScaleX, even for top and bottom, and is at least 1.
        Canvas->Pen()->SetWidth(std::max(1, int(std::lround(f.Width * ScaleX))));
    };
    auto gap = [&](const TRMFrameLine& f) { return int(std::lround(2 * f.Width * ScaleX)); };
    // Four identical visible sides are drawn as one rectangle, so the corners join; any difference
    // between sides draws them one by one.
    if (anySide && LeftFrame == TopFrame && LeftFrame == RightFrame && LeftFrame == BottomFrame) {
        // Four equal sides are one outline (and a second one inside it for
        // a double line).
        pen(TopFrame);
        Canvas->Brush()->SetStyle(bsClear);
        Canvas->Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
        if (TopFrame.Style & 0x10) {
            int d = gap(TopFrame);
            Canvas->Rectangle(r.Left + d, r.Top + d, r.Right + 1 - d, r.Bottom + 1 - d);
        }
        Canvas->Brush()->SetStyle(bsSolid);
    } else {
        // (dx, dy) points inside the object: a double side repeats its line
        // twice its width further in.
        auto line = [&](const TRMFrameLine& f, int x1, int y1, int x2, int y2, int dx, int dy) {
            if (!f.Visible) return;
            pen(f);
            Canvas->MoveTo(x1, y1);
            Canvas->LineTo(x2, y2);
            if (!(f.Style & 0x10)) return;
            int d = gap(f);
            Canvas->MoveTo(x1 + dx * d, y1 + dy * d);
            Canvas->LineTo(x2 + dx * d, y2 + dy * d);
        };
        line(TopFrame, r.Left, r.Top, r.Right, r.Top, 0, 1);
        line(LeftFrame, r.Left, r.Top, r.Left, r.Bottom, 1, 0);
        // The bottom side runs to Right + 1, so its line reaches the right side's column.
        line(BottomFrame, r.Left, r.Bottom, r.Right + 1, r.Bottom, 0, -1);
        line(RightFrame, r.Right, r.Top, r.Right, r.Bottom, -1, 0);
    }
    if (diagonal) {
        Canvas->Pen()->SetStyle(psSolid);
        Canvas->Pen()->SetColor(clBlack);
        Canvas->Pen()->SetWidth(1);
        int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom, W = r.Width(), H = r.Height();
        auto seg = [&](int a, int b2, int c, int d) {
            Canvas->MoveTo(a, b2);
            Canvas->LineTo(c, d);
        };
        // Kind 1: top-left to bottom-right. Kind 2: two lines from top-left, to mid-bottom and to
        // mid-right. Kind 3: both. Kinds 4 to 6 mirror them from the bottom-left to the top-right.
        switch (DiagonalKind) {
        case 1: seg(L, T, R, B); break;
        case 3: seg(L, T, R, B); [[fallthrough]];
        case 2:
            seg(L, T, L + W / 2, B);
            seg(L, T, R, T + H / 2);
            break;
        case 4: seg(L, B, R, T); break;
        case 6: seg(L, B, R, T); [[fallthrough]];
        case 5:
            seg(L, T + H / 2, R, T);
            seg(L + W / 2, B, R, T);
            break;
        }
    }
}

// The filter gets the object's design position; subclasses add their content after this call.
void TRMView::ExportData(TRMExportFilter* filter) { filter->OnData(Left, Top, this); }

void TRMView::Draw(TCanvas* canvas) {
    // The base drawing order: rectangles, then fill, then frame on top.
    BeginDraw(canvas);
    ShowBackground();
    ShowFrame();
}

namespace {
// One object's record, gathered here and handed to the stream in a few
// writes: a built page holds tens of thousands of objects, and a stream
// write per field was most of the cost of building it. The bytes are those
// of RMWriteByte/Word/Integer/String/Memo field by field.
class TRMRecordBuffer {
public:
    // The buffer only collects; nothing is written until Flush, and nothing flushes on
    // destruction, so every writer ends with Flush.
    explicit TRMRecordBuffer(TStream& s) : s_(s) {}
    TRMRecordBuffer(const TRMRecordBuffer&) = delete;
    TRMRecordBuffer& operator=(const TRMRecordBuffer&) = delete;

    void Byte(uint8_t v) {
        room(1);
        buf_[n_++] = char(v);
    }
    void Word(uint16_t v) {
        room(2);
        buf_[n_++] = char(v);
        buf_[n_++] = char(v >> 8);
    }
    void Int(int32_t v) {
        room(4);
        const auto u = uint32_t(v);
        // Little-endian: 0x01020304 goes out as 04 03 02 01.
        for (int i = 0; i < 4; ++i) buf_[n_++] = char(u >> (8 * i));
    }
    // A counted GBK string, cut on a whole character at the 16-bit limit.
    void String(const std::string& utf8) {
        counted(utf8);
        Byte(0);
    }
    // Lines as counted strings joined by 13, ended by 0.
    void Memo(const TRMLines& lines) {
        // The count is capped at StreamMaxCount lines, and the lines are joined by byte 13 and
        // closed by 0; an empty list is 00 00 and then 00.
        const size_t count = std::min(lines.size(), StreamMaxCount);
        Word(uint16_t(count));
        for (size_t i = 0; i < count; ++i) {
            counted(lines[i]);
            if (i + 1 < count) Byte(13);
        }
        Byte(0);
    }
    void Flush() {
        if (n_) s_.WriteBuffer(buf_, int64_t(n_));
        n_ = 0;
    }

private:
    void room(size_t k) {
        // Makes room by flushing first; fixed-size calls never exceed the 256-byte buffer.
        if (n_ + k > sizeof buf_) Flush();
    }
    void bytes(const char* p, size_t k) {
        // A run larger than the whole buffer is written straight after a flush, so the byte order
        // is kept.
        if (k > sizeof buf_ - n_) {
            Flush();
            if (k > sizeof buf_) {
                s_.WriteBuffer(p, int64_t(k));
                return;
            }
        }
        std::memcpy(buf_ + n_, p, k);
        n_ += k;
    }
    void counted(const std::string& utf8) {
        // A short text is converted in place, after room for its count.
        if (GbkRoomFor(utf8.size()) <= sizeof buf_ - 2) {
            room(2 + GbkRoomFor(utf8.size()));
            const size_t k = Utf8ToGbkInto(utf8, buf_ + n_ + 2);
            buf_[n_] = char(k);
            buf_[n_ + 1] = char(k >> 8);
            n_ += 2 + k;
            return;
        }
        std::string raw = Utf8ToGbk(utf8);
        // A longer text over StreamMaxCount GBK bytes is cut on a whole character by GbkLeftBytes
        // and converted again.
        if (raw.size() > StreamMaxCount) raw = Utf8ToGbk(GbkLeftBytes(utf8, int(StreamMaxCount)));
        Word(uint16_t(raw.size()));
        bytes(raw.data(), raw.size());
    }

    TStream& s_;
    char buf_[256];
    size_t n_ = 0;
};

// std::lround(w * 1000) without the library call: a built page writes four
// frame widths for every object. Exact while the product has a whole part
// that a long long holds, which a frame width's always has.
long roundedThousandths(double w) {
    // Rounds halves away from zero, as lround does: 0.0625 gives 62.5 and then 63, and -0.0625
    // gives -63. Non-finite and huge products fall back to lround.
    const double x = w * 1000;
    if (!(std::fabs(x) < 1e15)) return std::lround(x);
    const auto t = static_cast<long long>(x); // towards zero
    const double rest = x - double(t);
    return long(rest >= 0.5 ? t + 1 : rest <= -0.5 ? t - 1 : t);
}
} // namespace

// The width a saved file gives back: 0.0625 is stored as 63 thousandths and reads back as 0.063.
double RMStoredFrameWidth(double width) { return double(roundedThousandths(width)) / 1000; }

void TRMView::StreamOut(TStream& s) {
    // A type byte, the class name for add-ins, then the record always in its built-page form;
    // PreparedForm is put back afterwards.
    RMWriteByte(s, ObjectType);
    if (ObjectType == rmgtAddIn) RMWriteString(s, ClassName());
    bool was = PreparedForm;
    PreparedForm = true;
    SaveToStream(s);
    PreparedForm = was;
}

void TRMView::ReadViewRecord(TStream& s) {
    // Streams before 25 use a fixed old layout and return early. Later ones read the name, the
    // object and class versions (after 28), and then choose the frame layout by W.
    const int V = RMStreamVersion;
    auto readFrameOld = [&](int frameTyp, double width, TColor color, int style) {
        // Goes through SetPropValue, so the width is held, the bits spread to the sides and the
        // style reaches all four. A band keeps the whole old frame value as its DiagonalKind.
        SetPropValue("FrameTyp", frameTyp);
        SetPropValue("FrameWidth", width);
        SetPropValue("FrameColor", int(color));
        SetPropValue("FrameStyle", style);
        if (ObjectType == rmgtBand)
            DiagonalKind = uint16_t(frameTyp);
        else
            DiagonalKind = (frameTyp & 0x20) ? 1 : (frameTyp & 0x40) ? 2 : 0;
    };
    if (V < 25) {
        // Only version 24, or 23 in its design form, stores a name here.
        if (V == 24 || (V == 23 && !PreparedForm)) Name = RMReadString(s);
        ObjectVersion = ClassVersion = 0;
        Left = RMReadExtent(s);
        Top = RMReadExtent(s);
        Width = RMReadExtent(s);
        Height = RMReadExtent(s);
        Flags = RMReadWord(s);
        int ft = RMReadWord(s);
        float fw;
        // A raw 4-byte float; RMHeld below turns a NaN into 1.
        s.ReadBuffer(&fw, 4);
        TColor fc = TColor(RMReadInteger(s));
        int fs = RMReadWord(s);
        FillColor = TColor(RMReadInteger(s));
        if (V > 23) {
            GapX = RMReadExtent(s);
            GapY = RMReadExtent(s);
        }
        if (!PreparedForm) {
            FormatCode = RMReadInteger(s);
            FormatText = RMReadVersionedString(s);
        }
        Memo = RMReadVersionedMemo(s);
        if (V > 22 && !PreparedForm) {
            OnBeforePrint = RMReadVersionedMemo(s);
            Visible = RMReadWordBool(s);
        }
        readFrameOld(ft, RMHeld(fw, 0, RMWidestFrame, 1), fc, fs);
        return;
    }
    Name = RMReadString(s);
    ObjectVersion = ClassVersion = 0;
    if (V > 28) {
        ObjectVersion = RMReadByte(s);
        ClassVersion = RMReadByte(s);
    }
    // W = 100 × V + 10 × object version: version 38 with object version 2 gives 3820, the single
    // old frame; object version 3 gives 3830, four sides; a current save gives 4400.
    const int W = V * 100 + ObjectVersion * 10;
    Left = RMReadExtent(s);
    Top = RMReadExtent(s);
    Width = RMReadExtent(s);
    Height = RMReadExtent(s);
    Flags = RMReadWord(s);
    if (ObjectVersion >= 10) Flags2 = RMReadInteger(s);
    bool old = W < 3830;
    int ft = 0, fs = 0;
    double fw = 1;
    TColor fc = clBlack;
    if (old) {
        ft = RMReadWord(s);
        if (V < 30) {
            float f;
            s.ReadBuffer(&f, 4);
            fw = f;
        } else {
            // From version 30 the old frame width is stored as text.
            fw = RMStrToFloat(RMReadString(s));
        }
        fc = TColor(RMReadInteger(s));
        // One old word is read and dropped, to keep the position.
        RMReadWord(s);
        fs = RMReadWord(s);
        GapX = RMReadExtent(s);
        GapY = RMReadWord(s);
    } else {
        for (TRMFrameLine* f : {&LeftFrame, &TopFrame, &RightFrame, &BottomFrame}) {
            f->Visible = RMReadByte(s) != 0;
            f->Style = RMReadByte(s);
            f->Color = TColor(RMReadInteger(s));
            // Thousandths held to [0, RMWidestFrame × 1000]: 1500 reads as 1.5.
            f->Width = RMReadIntIn(s, 0, RMWidestFrame * 1000) / 1000.0;
        }
        DiagonalKind = RMReadWord(s);
        GapX = RMReadExtent(s);
        GapY = RMReadExtent(s);
    }
    FillColor = TColor(RMReadInteger(s));
    if (V > 27) BandAlign = RMReadByte(s);
    // The format and the scripts exist only in the design form.
    if (!PreparedForm) {
        FormatCode = RMReadInteger(s);
        FormatText = RMReadString(s);
    }
    Memo = RMReadMemo(s);
    if (!PreparedForm) {
        OnBeforePrint = RMReadMemo(s);
        if (V > 25) OnAfterPrint = RMReadMemo(s);
        Visible = RMReadWordBool(s);
    }
    if (V > 28) {
        Restrictions = RMReadWord(s);
        Tag = RMReadString(s);
    }
    // The old frame is applied after every other field has been read.
    if (old) readFrameOld(ft, RMHeld(fw, 0, RMWidestFrame, 1), fc, fs);
}

void TRMView::WriteViewRecord(TStream& s) {
    // Always writes the newest layout, the one ReadViewRecord takes for versions after 28 with W
    // of 3830 or more; the built-page form writes Memo1 in place of Memo and leaves out the
    // design-only fields.
    TRMRecordBuffer r(s);
    r.String(Name);
    r.Byte(ObjectVersion);
    r.Byte(ClassVersion);
    r.Int(Left);
    r.Int(Top);
    r.Int(Width);
    r.Int(Height);
    r.Word(Flags);
    // The reader takes Flags2 only from records of object version 10 or
    // more; writing it under a lower version would shift every later field.
    if (ObjectVersion >= 10) r.Int(Flags2);
    for (const TRMFrameLine* f : {&LeftFrame, &TopFrame, &RightFrame, &BottomFrame}) {
        r.Byte(f->Visible ? 1 : 0);
        r.Byte(f->Style);
        r.Int(int32_t(f->Color));
        // Widths are written in rounded thousandths, matching the reader's division by 1000.
        r.Int(int32_t(roundedThousandths(f->Width)));
    }
    r.Word(DiagonalKind);
    r.Int(GapX);
    r.Int(GapY);
    r.Int(int32_t(FillColor));
    r.Byte(BandAlign);
    if (!PreparedForm) {
        r.Int(FormatCode);
        r.String(FormatText);
    }
    r.Memo(PreparedForm ? Memo1 : Memo);
    if (!PreparedForm) {
        r.Memo(OnBeforePrint);
        r.Memo(OnAfterPrint);
        r.Word(Visible ? 0xFFFF : 0);
    }
    r.Word(Restrictions);
    r.String(Tag);
    r.Flush();
}

void TRMView::LoadFromStream(TStream& s) { ReadViewRecord(s); }
void TRMView::SaveToStream(TStream& s) {
    // Object version 10 makes the record carry Flags2 and read back under the four-side layout.
    ObjectVersion = 10;
    WriteViewRecord(s);
}

void TRMView::Assign(TRMView* source) {
    // Copies through a save and a load in memory, so every field the record holds comes across;
    // Parent, ID and the built state are not copied.
    if (!source || source == this) return;
    Name = source->Name;
    ObjectType = source->ObjectType;
    Selected = source->Selected;
    // Always the design form, so that what only the design keeps (scripts,
    // formats, highlight) comes along from an object of a built page too.
    bool sourcePrepared = std::exchange(source->PreparedForm, false);
    PreparedForm = false;
    // The record is written in the current layout, so the load must read it as the current
    // version; the ScopeExit restores both the source's form and the version, even if the load
    // throws.
    uint8_t v = std::exchange(RMStreamVersion, RMCurrentVersion);
    ScopeExit restore([&] {
        source->PreparedForm = sourcePrepared;
        RMStreamVersion = v;
    });
    TMemoryStream m;
    source->SaveToStream(m);
    m.SetPosition(0);
    LoadFromStream(m);
}

std::unique_ptr<TRMView> TRMView::Clone() {
    // A new object of the same type, or of the same add-in class, through the factory; Parent is
    // set by hand because Assign leaves it out.
    auto c = RMCreateObject(ObjectType, ClassName());
    c->Assign(this);
    c->Parent = Parent;
    return c;
}

void TRMView::CreateUniqueName(TRMReport* report) {
    // The old name is cleared first, so the object's own name never blocks a candidate.
    Name.clear();
    std::vector<std::string> names;
    auto collect = [&](TRMPage* page) {
        for (auto& o : page->Objects) {
            if (o.get() != this) names.push_back(UpperCase(o->Name));
            o->CollectNames(names);
        }
    };
    // Collects across all report pages when given a report, else across the parent page only; the
    // sorted names allow binary_search.
    if (report)
        for (int p = 0; p < report->Pages.Count(); ++p) collect(report->Pages[p]);
    else if (Parent)
        collect(Parent);
    std::sort(names.begin(), names.end());
    // Tries BaseName1 up to BaseName10000, such as Memo1, then Memo2. The first unused one is set
    // through SetPropValue; if all are taken, the name stays empty.
    for (int i = 1; i <= 10000; ++i) {
        std::string n = BaseName + std::to_string(i);
        // A control's name is also its component's on the dialog form.
        if (dynamic_cast<TRMControl*>(this) && RMDialogForm()->FindComponent(n)) continue;
        if (!std::binary_search(names.begin(), names.end(), UpperCase(n))) {
            SetPropValue("Name", n);
            return;
        }
    }
}

TRMView* TRMView::FindBand() const {
    if (!Parent) return nullptr;
    TRMView* found = nullptr;
    // Returns the last band in page order whose rectangle holds the object's top-left corner,
    // edges included.
    for (auto& o : Parent->Objects)
        if (o->ObjectType == rmgtBand && o.get() != this && Left >= o->Left && Left <= o->Left + o->Width &&
            Top >= o->Top && Top <= o->Top + o->Height)
            found = o.get();
    return found;
}

void TRMView::ApplyBandAlign(TRMAlignFor mode) {
    TRMPage* page = Parent;
    // No parent page, or BandAlign 0, leaves the object as it is.
    if (!page || BandAlign == 0) return;
    const bool designing = mode == TRMAlignFor::Design;
    int L = page->PrintableLeft(), R = page->GetPrintableRight();
    // The neighbours on the row: the nearest baLeft object to the left and
    // the nearest baRight object to the right. A build compares the design
    // rows, which it has not moved yet.
    TRMView *leftOf = nullptr, *rightOf = nullptr;
    for (auto& o : page->Objects) {
        // Neighbours must share this exact Top; bands never count.
        if (o.get() == this || o->ObjectType == rmgtBand || o->Top != Top) continue;
        if (o->BandAlign == 1 && o->Left < Left && (!leftOf || o->Left > leftOf->Left)) leftOf = o.get();
        if (o->BandAlign == 2 && o->Left > Left && (!rightOf || o->Left < rightOf->Left)) rightOf = o.get();
    }
    // A build places the object in its band when it writes it (5, 6 and a
    // cross band's width): only the design surface looks for the band here.
    TRMView* band = designing ? FindBand() : nullptr;
    auto acrossWidth = [&] {
        auto* b = static_cast<TRMBandView*>(band);
        if (b && b->BandType() >= bkCrossHeader && b->BandType() <= bkCrossFooter) {
            Left = b->Left;
            Width = b->Width;
        } else {
            Left = L;
            // With no band, the width is the printable width; for NoBand it is one pixel narrower.
            Width = R - L - (mode == TRMAlignFor::NoBand ? 1 : 0);
        }
    };
    auto toBandTop = [&] {
        if (band) Top = band->Top;
    };
    auto acrossHeight = [&] {
        // Height alignment changes nothing outside the design surface.
        if (!designing) return;
        if (band) {
            Top = band->Top;
            Height = band->Height;
        } else {
            Top = page->PrintableTop();
            Height = page->GetPrintableBottom() - Top - 1;
        }
    };
    // 1 joins the left neighbour's right edge or the printable left; 2 ends one pixel before the
    // right neighbour; 3 centres (L 20, R 780, Width 100 give Left 350); 5 sits on the band's
    // bottom; 7 fills the band or page; 9 fills the gap between neighbours.
    switch (BandAlign) {
    case 1: Left = leftOf ? leftOf->Left + leftOf->Width : L; break; // the width stays what it was
    case 2: Left = rightOf ? rightOf->Left - Width - 1 : R - Width; break;
    case 3: Left = L + (R - L - Width) / 2; break;
    case 4: acrossWidth(); break;
    case 5:
        if (band) Top = band->Top + band->Height - Height;
        break;
    case 6: toBandTop(); break;
    case 7:
        toBandTop();
        acrossWidth();
        acrossHeight();
        break;
    case 8: acrossHeight(); break;
    case 9:
        Left = leftOf ? leftOf->Left + leftOf->Width : L;
        Width = rightOf ? rightOf->Left - Left - 1 : R - Left;
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- memo

TRMMemoView::TRMMemoView() {
    ObjectType = rmgtMemo;
    BaseName = "Memo";
    // Zeros are hidden by default on a new memo.
    Flags |= flHideZeros;
}

void TRMMemoView::SetPropValue(const std::string& name, const Variant& v) {
    std::string n = up(name);
    auto bit = [&](uint16_t b) { Flags = v.AsBoolean() ? (Flags | b) : (Flags & ~b); };
    auto bit2 = [&](int32_t b) { Flags2 = v.AsBoolean() ? (Flags2 | b) : (Flags2 & ~b); };
    // Font names are tried first and return at once when matched; unknown names fall through to
    // the view's properties.
    if (SetFontProp(Font, n, v))
        return;
    else if (n == "ALIGNMENT")
        Adjust = (Adjust & ~7) | (v.AsInteger() & 7);
    else if (n == "LAYOUT")
        SetLayout(v.AsInteger());
    else if (n == "LINESPACING")
        LineSpacing = RMHeldInt(v, -RMWidestSpacing, RMWidestSpacing);
    else if (n == "CHARSPACING")
        CharSpacing = RMHeldInt(v, -RMWidestSpacing, RMWidestSpacing);
    else if (n == "STRETCHED")
        bit(flStretched);
    else if (n == "WORDWRAP")
        bit(flWordWrap);
    else if (n == "WORDBREAK" || n == "AUTOWIDTH") {
        // A width that follows the text, or words kept whole, leave the
        // font its size.
        bit(n == "WORDBREAK" ? flWordBreak : flAutoWidth);
        // Turning either option on clears font scaling; turning it off leaves scaling as it was.
        if (v.AsBoolean()) Flags2 &= ~mfScaleFontSize;
    } else if (n == "MANGETAG")
        bit2(mfMangeTag);
    else if (n == "SCALEFONTSIZE")
        bit2(mfScaleFontSize);
    else if (n == "PRINTATAPPENDBLANK")
        bit2(mfPrintAtAppendBlank);
    else if (n == "DATAFIELDONLY")
        bit2(mfDataFieldOnly);
    else if (n == "FONTSCALEWIDTH")
        FontScaleWidth = uint16_t(v.AsInteger());
    else if (n == "TEXTONLY")
        bit(flTextOnly);
    else if (n == "SUPPRESS")
        bit(flSuppress);
    else if (n == "HIDEZEROS")
        bit(flHideZeros);
    else if (n == "UNDERLINES")
        bit(flUnderlines);
    else if (n == "RTLREADING")
        bit(flRTLReading);
    else if (n == "MERGEREPEATED")
        bit(flMergeRepeated);
    else if (n == "ROTATIONTYPE")
        RotationType = uint8_t(v.AsInteger());
    else if (n == "SCALEFONTTYPE")
        ScaleFontType = uint8_t(v.AsInteger());
    else if (n == "MASTERMEMOVIEW")
        MasterMemoView = VarToStr(v);
    else if (n == "LASTVALUE")
        LastValue = VarToStr(v);
    else
        TRMView::SetPropValue(name, v);
}

Variant TRMMemoView::GetPropValue(const std::string& name) {
    std::string n = up(name);
    // Any "FONT." name is answered by GetFontProp, which gives Null for an unknown font field
    // instead of asking the base class.
    if (n.rfind("FONT.", 0) == 0) return GetFontProp(Font, n);
    if (n == "ALIGNMENT") return int(Adjust & 7);
    if (n == "LAYOUT") return Layout();
    if (n == "LINESPACING") return LineSpacing;
    if (n == "CHARSPACING") return CharSpacing;
    if (n == "STRETCHED") return bool(Flags & flStretched);
    if (n == "WORDWRAP") return bool(Flags & flWordWrap);
    if (n == "WORDBREAK") return bool(Flags & flWordBreak);
    if (n == "AUTOWIDTH") return bool(Flags & flAutoWidth);
    if (n == "TEXTONLY") return bool(Flags & flTextOnly);
    if (n == "SUPPRESS") return bool(Flags & flSuppress);
    if (n == "HIDEZEROS") return bool(Flags & flHideZeros);
    if (n == "UNDERLINES") return bool(Flags & flUnderlines);
    if (n == "RTLREADING") return bool(Flags & flRTLReading);
    if (n == "MERGEREPEATED") return bool(Flags & flMergeRepeated);
    if (n == "MANGETAG") return bool(Flags2 & mfMangeTag);
    if (n == "SCALEFONTSIZE") return bool(Flags2 & mfScaleFontSize);
    if (n == "PRINTATAPPENDBLANK") return bool(Flags2 & mfPrintAtAppendBlank);
    if (n == "DATAFIELDONLY") return bool(Flags2 & mfDataFieldOnly);
    if (n == "FONTSCALEWIDTH") return int(FontScaleWidth);
    if (n == "ROTATIONTYPE") return int(RotationType);
    if (n == "SCALEFONTTYPE") return int(ScaleFontType);
    if (n == "MASTERMEMOVIEW") return MasterMemoView;
    if (n == "LINES.COUNT") return int(Memo.size());
    if (n == "LINES1.COUNT") return int(Memo1.size());
    // The value a build computed is the first built line.
    if (n == "CALCVALUE") return Memo1.empty() ? std::string() : Memo1[0];
    if (n == "LASTVALUE") return LastValue;
    if (n == "VALUECHANGED") return ValueChanged;
    return TRMView::GetPropValue(name);
}

void TRMMemoView::DefineProperties() {
    TRMView::DefineProperties();
    for (const char* p : {"Font.Name", "Font.Size", "Font.Style", "Font.Color"}) AddProperty(p, 0);
    AddProperty("Font", rmdtHasEditor);
    AddEnumProperty("Alignment", "taLeftJustify;taRightJustify;taCenter;taJustify", {0, 1, 2, 3});
    AddEnumProperty("Layout", "tlTop;tlCenter;tlBottom", {0, 1, 2});
    AddProperty("DisplayFormat", rmdtHasEditor);
    AddProperty("Highlight", rmdtHasEditor);
    for (const char* p : {"LineSpacing", "CharSpacing", "Gapx", "Gapy"}) AddProperty(p, rmdtInteger);
    for (const char* p :
         {"Stretched", "Wordwrap", "AutoWidth", "TextOnly", "Suppress", "HideZeros", "Underlines", "RTLReading",
          "WordBreak", "MangeTag", "MergeRepeated", "ScaleFontSize", "PrintAtAppendBlank", "DataFieldOnly"})
        AddProperty(p, rmdtBoolean);
    // No value list is given, so the values are the indexes of the names.
    AddEnumProperty("RotationType", "rtNone;rt90;rt180;rt270;rt360");
    AddEnumProperty("ScaleFontType", "ByWidth;ByHeight");
    AddProperty("FontScaleWidth", rmdtInteger);
    AddProperty("MasterMemoView", rmdtEnum);
}

void TRMMemoView::ReadMemoFields(TStream& s) {
    // Runs after ReadViewRecord, whose object and class versions gate the later fields.
    const int V = RMStreamVersion;
    Font.Name = RMReadVersionedString(s);
    Font.Size = RMReadIntIn(s, -RMLargestFont, RMLargestFont);
    Font.Style = RMReadWord(s);
    Font.Color = TColor(RMReadInteger(s));
    Adjust = RMReadInteger(s);
    Font.Charset = RMReadWord(s);
    // Streams before 23 store no usable charset, so the default one replaces what was read.
    if (V < 23) Font.Charset = uint16_t(RMDefaultCharset());
    if (!PreparedForm) {
        HighlightStyle = RMReadWord(s);
        HighlightColor = TColor(RMReadInteger(s));
        HighlightFill = TColor(RMReadInteger(s));
        HighlightStr = RMReadVersionedString(s);
    } else if (V < 29) {
        // Built-page records before 29 hold one byte here, which is read and dropped.
        RMReadByte(s);
    }
    if (V > 23) {
        CharSpacing = RMReadIntIn(s, -RMWidestSpacing, RMWidestSpacing);
        LineSpacing = RMReadIntIn(s, -RMWidestSpacing, RMWidestSpacing);
    }
    // Before object version 10, bit 4 of Adjust meant turned text: it becomes RotationType 1 and
    // is cleared from Adjust.
    if (ObjectVersion < 10) {
        if (Adjust & 4) RotationType = 1;
        Adjust &= ~4;
    } else {
        RotationType = RMReadByte(s);
    }
    // Each later class version appends one field: scale type, scale width, then the master memo's
    // name.
    if (ClassVersion > 9) ScaleFontType = RMReadByte(s);
    if (ClassVersion > 10) FontScaleWidth = RMReadWord(s);
    if (ClassVersion > 11) MasterMemoView = RMReadString(s);
    if (V == 21) Flags |= 0x0002;
    // Old codes move up by the kinds added since; a damaged code at the top
    // of the range wraps round as the old program's did, never overflows.
    if (!PreparedForm) {
        if (V < 32)
            FormatCode = int(uint32_t(FormatCode) + 3u);
        else if (V == 32)
            FormatCode = int(uint32_t(FormatCode) + 2u);
    }
}

void TRMMemoView::WriteMemoFields(TStream& s) {
    // The same order as ReadMemoFields for a current stream, with object version 10 and class
    // version 12.
    TRMRecordBuffer r(s);
    r.String(Font.Name);
    r.Int(Font.Size);
    r.Word(Font.Style);
    r.Int(int32_t(Font.Color));
    r.Int(Adjust);
    r.Word(Font.Charset);
    if (!PreparedForm) {
        r.Word(HighlightStyle);
        r.Int(int32_t(HighlightColor));
        r.Int(int32_t(HighlightFill));
        r.String(HighlightStr);
    }
    r.Int(CharSpacing);
    r.Int(LineSpacing);
    r.Byte(RotationType);
    r.Byte(ScaleFontType);
    r.Word(FontScaleWidth);
    r.String(MasterMemoView);
    r.Flush();
}

// ---- designing

TWinControl* TRMMemoView::CreateInplaceEditor(TWinControl* parent) {
    // A borderless memo over the object at its design pixels, one pixel larger each way, filled
    // with the object's colour or the window colour when transparent.
    auto* e = new TMemo(parent);
    e->SetParent(parent);
    e->SetName("InplaceMemo");
    e->SetWordWrap(false);
    e->SetBorderStyle(bsNone);
    e->SetTabStop(false);
    e->SetWantTabs(false);
    e->SetColor(FillColor == clTransparentRM || FillColor == clNone ? clWindow : FillColor);
    Font.ApplyTo(e->Font(), 1.0);
    // The text starts at the box's own edge, where the object draws it.
    e->SetTextMargins(0, 0);
    e->SetBounds(Left + OffsetX, Top + OffsetY, Width + 1, Height + 1);
    e->Lines()->Clear();
    for (const std::string& line : Memo) e->Lines()->Add(line);
    e->SetSelStart(0);
    e->SetVisible(true);
    e->SetFocus();
    return e;
}

void TRMMemoView::EndInplaceEdit(TWinControl* editor) {
    // Only a TMemo editor is read back; its lines replace Memo wholesale.
    auto* e = dynamic_cast<TMemo*>(editor);
    if (!e) return;
    Memo.clear();
    for (int i = 0; i < e->Lines()->Count(); ++i) Memo.push_back(e->Lines()->Strings(i));
}

int TRMMemoView::ShowEditor() {
    TRMEditorHooksRec::Call(&RMEditorHooks.MemoEditor, this);
    return 1;
}

void TRMMemoView::EditFormat() {
    // Undo is recorded before the dialog opens, so a cancelled dialog still leaves an undo step.
    if (CurDesigner) CurDesigner->RecordChangeForUndo();
    // The dialog starts from this object's format, and on OK writes the format into every selected
    // object not restricted from modification.
    TRMFmtForm f(nullptr);
    f.FormatCode = FormatCode;
    f.FormatText = FormatText;
    if (f.ShowModal() != mrOk) return;
    // Every selected object takes the format as a memo would.
    if (TRMPage* page = CurDesigner ? CurDesigner->GetDesignPage() : Parent)
        for (auto& o : page->Objects)
            if (o->Selected && !(o->Restrictions & 0x08)) { // "cannot modify"
                o->FormatCode = f.FormatCode;
                o->FormatText = f.FormatText;
            }
    if (CurDesigner) CurDesigner->ChangeDone();
}

void TRMMemoView::DefinePopupMenu(TPopupMenu* popup) {
    // Each item runs its action through a copied std::function, because the click handler outlives
    // this call.
    auto item = [&](int text, std::function<void()> run) {
        auto* i = new TMenuItem(popup);
        i->SetCaption(RMLoadStr(text));
        i->OnClick = [run](TObject*) { run(); };
        popup->Items()->Add(i);
        return i;
    };
    // Format, font and clear-contents come first; the clear writes into every selected object
    // without restriction bit 0x04.
    item(47191, [this] { EditFormat(); });
    item(47334, [] { TRMEditorHooksRec::Call(&RMEditorHooks.FontEditor); });
    item(47347, [] {
        if (!CurDesigner) return;
        CurDesigner->RecordChangeForUndo();
        if (TRMPage* page = CurDesigner->GetDesignPage())
            for (auto& o : page->Objects)
                if (o->Selected && !(o->Restrictions & 0x04)) { // "cannot edit contents"
                    o->Memo.clear();
                    o->OnBeforePrint.clear();
                    o->OnAfterPrint.clear();
                }
        CurDesigner->ChangeDone();
    });
    // The base separator and stretched item follow, then the flag checks.
    TRMView::DefinePopupMenu(popup);
    auto check = [&](int text, uint16_t bit) {
        auto* i = new TMenuItem(popup);
        i->SetCaption(RMLoadStr(text));
        i->SetChecked(Flags & bit);
        // The handler captures the item and the bit by value, and applies the new state to every
        // selected object of the page.
        i->OnClick = [i, bit](TObject*) {
            if (!CurDesigner) return;
            CurDesigner->RecordChangeForUndo();
            i->SetChecked(!i->Checked());
            if (TRMPage* page = CurDesigner->GetDesignPage())
                for (auto& o : page->Objects)
                    if (o->Selected) o->Flags = i->Checked() ? (o->Flags | bit) : (o->Flags & ~bit);
            CurDesigner->ChangeDone();
        };
        popup->Items()->Add(i);
    };
    check(47192, flWordWrap);
    check(47335, flAutoWidth);
    check(47433, flTextOnly);
    check(47434, flSuppress);
    check(47438, flHideZeros);
    check(47441, flUnderlines);
}

void TRMMemoView::ForgetBuild() {
    // Also forgets the last value and the changed flag a build kept.
    TRMView::ForgetBuild();
    LastValue.clear();
    ValueChanged = false;
}

void TRMMemoView::LoadFromStream(TStream& s) {
    ReadViewRecord(s);
    ReadMemoFields(s);
}

void TRMMemoView::SaveToStream(TStream& s) {
    ObjectVersion = 10;
    ClassVersion = 12;
    WriteViewRecord(s);
    WriteMemoFields(s);
}

namespace {
// Marks that may not begin a line.
const char* const kNoLineStart[] = {"。", "，", "、", "；", "：", "？", "！", "…",  "—",  "·",  "ˉ",  "‘",  "’",  "“",
                                    "”",  "～", "∶",  "＂", "＇", "｀", "｜", "〔", "〕", "〈", "〉", "《", "》", "「",
                                    "」", "『", "』", "．", "〖", "〗", "【", "】", "（", "）", "［", "］", "｛", "｝"};
// A match is one whole UTF-8 character compared exactly.
bool noLineStart(const std::string& ch) {
    for (const char* m : kNoLineStart)
        if (ch == m) return true;
    return false;
}
// Length by lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0 three, otherwise four.
size_t utf8Len(uint8_t c) { return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }
std::vector<std::string> utf8Chars(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // A sequence cut short at the end is clipped, so substr stays in range.
        size_t n = std::min(utf8Len(uint8_t(s[i])), s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// The shared measuring canvas: 96 dpi metrics.
TCanvas* scratchCanvas() {
    // One shared canvas for every measurement. Each caller applies its own font after getting it,
    // because any other call may have changed it.
    static TMetafile mf;
    static TMetafileCanvas c(&mf);
    c.Clear();
    return &c;
}
} // namespace

TRMLines TRMMemoView::WrapLines(const TRMLines& text, int widthPx, bool marked) {
    // Each paragraph that fits stays whole; the others are cut into units and filled greedily. In
    // marked mode, paragraph ends get RMLineEndMark and the wrap's own breaks get RMWrapMark, with
    // their blanks kept.
    TCanvas* c = scratchCanvas();
    Font.ApplyTo(c->Font(), 1.0);
    TRMLines out;
    // The text's own line ends.
    auto endPara = [&](const std::string& line) { out.push_back(marked ? line + RMLineEndMark : line); };
    for (const std::string& para : text) {
        // An empty paragraph, or a width of 0 or less, is kept as one line.
        if (para.empty() || widthPx <= 0 || c->TextWidth(para) + CharSpacing * int(para.size()) <= widthPx) {
            endPara(para);
            continue;
        }
        // Units: a CJK character alone, a run of Latin characters up to and
        // including a space or hyphen.
        std::vector<std::string> units;
        // "hello world-wide 中" gives "hello ", "world-", "wide " and "中".
        for (size_t i = 0; i < para.size();) {
            size_t n = utf8Len(uint8_t(para[i]));
            if (n > 1) {
                units.push_back(para.substr(i, n));
                i += n;
                continue;
            }
            size_t j = i;
            while (j < para.size() && uint8_t(para[j]) < 0x80) {
                char ch = para[j++];
                if (ch == ' ' || ch == '-') break;
            }
            units.push_back(para.substr(i, j - i));
            i = j;
        }
        std::string line;
        auto fits = [&](const std::string& t) { return c->TextWidth(t) <= widthPx; };
        // A break of the wrapping's own: the blanks before it do not print.
        // A build that is to stop (Cancel, or past its time) stops here too:
        // a word of many thousand letters makes thousands of lines.
        bool stop = false;
        auto endLine = [&] {
            // Without marks, the blanks before a wrap break are cut; with marks, they are kept so
            // the break can be undone.
            size_t printed = line.size();
            while (printed > 0 && line[printed - 1] == ' ') --printed;
            out.push_back(marked ? line + RMWrapMark : line.substr(0, printed));
            line.clear();
            const unsigned let = RMInputLetThrough;
            stop = RMBuildStopping();
            // When the input counter moved, other code ran during the stop check and may have used
            // the shared canvas, so it is fetched again and the font applied again.
            if (RMInputLetThrough != let) {
                c = scratchCanvas();
                Font.ApplyTo(c->Font(), 1.0);
            }
        };
        // How many of the characters starting at `from` (byte offsets in
        // `at`, one past the last too) a line of their own holds, at least
        // one: the widths of the starts of 2, 4, 8 ... characters are
        // measured until one does not fit, then the step is halved between
        // the last that fits and the first that does not. A start is never
        // narrower than a shorter one, so this finds what adding the
        // characters one by one finds, without measuring the whole rest of
        // the word for every line.
        auto fittingStart = [&](const std::string& u, const std::vector<size_t>& at, size_t from) {
            const size_t n = at.size() - 1 - from;
            auto startFits = [&](size_t k) { return fits(u.substr(at[from], at[from + k] - at[from])); };
            // good starts at 1, so every line takes at least one character and the cut always
            // advances. With 10 characters of which 5 fit: 2 and 4 fit, 8 does not, 6 fails and 5
            // fits, giving 5.
            size_t good = 1, bad = n + 1;
            for (size_t k = 2; k <= n; k *= 2) {
                if (!startFits(k)) {
                    bad = k;
                    break;
                }
                good = k;
            }
            // Every doubling fitted, but n is not a power of two, so n itself is tried once before
            // bisecting.
            if (bad == n + 1 && good < n) {
                if (startFits(n)) return n;
                bad = n;
            }
            while (bad - good > 1) {
                const size_t mid = good + (bad - good) / 2;
                (startFits(mid) ? good : bad) = mid;
            }
            return good;
        };
        // A word that does not fit after the text before it starts the next
        // line; only a word wider than a line of its own is cut, between
        // characters, and its rest goes on the lines below.
        auto addWord = [&](const std::string& u) {
            if (fits(line + u)) {
                line += u;
                return;
            }
            if (!line.empty()) {
                // A blank that fits nowhere ends the current line instead of starting the next.
                if (u == " ") {
                    // A blank that would start the next line stays at the
                    // end of this one.
                    line += u;
                    endLine();
                    return;
                }
                endLine();
                // After the break, a word that fits a line of its own starts it; only a wider one
                // falls through to be cut.
                if (fits(u)) {
                    line = u;
                    return;
                }
            }
            // The byte offsets of each character start, plus the end, so pieces are cut on whole
            // characters.
            std::vector<size_t> at;
            for (size_t i = 0; i < u.size(); i += std::min(utf8Len(uint8_t(u[i])), u.size() - i)) at.push_back(i);
            at.push_back(u.size());
            for (size_t from = 0; from + 1 < at.size() && !stop;) {
                const size_t k = fittingStart(u, at, from);
                line = u.substr(at[from], at[from + k] - at[from]);
                from += k;
                // The word's last piece stays open for what follows it.
                if (from + 1 < at.size()) endLine();
            }
        };
        for (size_t k = 0; k < units.size() && !stop; ++k) {
            const std::string& u = units[k];
            // With WordBreak a no-line-start mark that does not fit pulls
            // the character before it down to the next line.
            if (!line.empty() && !fits(line + u) && (Flags & flWordBreak) && noLineStart(u)) {
                size_t p = line.size();
                while (p > 0 && (uint8_t(line[p - 1]) & 0xC0) == 0x80) --p;
                if (p > 0) --p;
                std::string last = line.substr(p);
                // Only a multibyte character that is not the whole line moves down with the mark.
                if (p > 0 && utf8Len(uint8_t(last[0])) > 1) {
                    line.erase(p);
                    endLine();
                    line = last + u;
                    continue;
                }
            }
            addWord(u);
        }
        // A stopped build returns what is wrapped so far and drops the rest.
        if (stop) return out;
        endPara(line);
    }
    return out;
}

// The sample mixes a CJK character, a capital and a descender, so the height covers a full mixed
// line.
int TRMMemoView::FontPixelHeight() {
    TCanvas* c = scratchCanvas();
    Font.ApplyTo(c->Font(), 1.0);
    return c->TextHeight("字Wg");
}

namespace {
bool hasMark(const std::string& l) {
    return l.find(RMLineEndMark) != std::string::npos || l.find(RMWrapMark) != std::string::npos;
}
bool wrapped(const std::string& l) { return !l.empty() && l.back() == RMWrapMark; }
// The line without its marks; the blanks a wrap dropped with them when
// printed, else kept.
std::string unmarked(const std::string& l, bool printed) {
    std::string t = l;
    // Whether the line ended at a wrap break is taken before the marks are erased.
    const bool broken = wrapped(t);
    std::erase(t, RMLineEndMark);
    std::erase(t, RMWrapMark);
    if (broken && printed)
        while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}
// Whether the last line only flags the others as prewrapped.
bool flagOnly(const TRMLines& lines) {
    // True when only the last line is a lone end mark and no other line carries a mark.
    if (lines.empty() || lines.back() != std::string(1, RMLineEndMark)) return false;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (hasMark(lines[i])) return false;
    return true;
}
} // namespace

// Any mark in any line means the list is already wrapped.
bool RMHasLineEnds(const TRMLines& lines) { return std::any_of(lines.begin(), lines.end(), hasMark); }

TRMLines RMStripLineEnds(const TRMLines& lines) {
    TRMLines out;
    // Each line loses its marks, and wrapped lines also lose the blanks before their break; a lone
    // flag line is dropped.
    for (const std::string& l : lines) out.push_back(unmarked(l, true));
    if (flagOnly(lines)) out.pop_back();
    return out;
}

std::string RMStoredText(const TRMLines& lines) {
    // Lines after a wrap break join their predecessor directly, and others follow a '\n': "ab "
    // with a wrap mark, then "cd", gives "ab cd".
    const size_t n = lines.size() - (flagOnly(lines) ? 1 : 0);
    std::string t;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && !wrapped(lines[i - 1])) t += "\n";
        t += unmarked(lines[i], false);
    }
    return t;
}

TRMLines TRMMemoView::FittedLines(const TRMLines& text, bool along, bool marked) {
    // The room is the inner width, or the inner height for text turned along the object.
    const int room = along ? Height - GapY * 2 : Width - GapX * 2;
    const bool scale = RMPreparedMode && (Flags2 & mfScaleFontSize);
    const bool prewrapped = RMHasLineEnds(text);
    // Width scaling runs only on built pages, with room above 9 pixels and unmarked text. It
    // leaves Font.Size at the largest size at which every line fits; callers restore the size.
    if (scale && ScaleFontType == 0 && room > 9 && !prewrapped) {
        // The largest size at which every line fits the width.
        TCanvas* c = scratchCanvas();
        // The predicate sets Font.Size as it tests each size, so the measurement always uses the
        // size under test.
        Font.Size = RMLargestFittingSize(Font.Size, 1, [&](int size) {
            Font.Size = size;
            Font.ApplyTo(c->Font(), 1.0);
            for (const std::string& line : text)
                if (c->TextWidth(line) + CharSpacing * int(utf8Chars(line).size()) > room) return false;
            return true;
        });
    }
    TRMLines pieces;
    // With MangeTag, each '`' in unmarked text starts a new line.
    if ((Flags2 & mfMangeTag) && !prewrapped) {
        // A grave accent ends a line.
        for (const std::string& line : text)
            for (size_t from = 0;;) {
                size_t g = line.find('`', from);
                pieces.push_back(line.substr(from, g == std::string::npos ? std::string::npos : g - from));
                if (g == std::string::npos) break;
                from = g + 1;
            }
    }
    const TRMLines& source = (Flags2 & mfMangeTag) ? pieces : text;
    const bool wrap = (Flags & flWordWrap) && !prewrapped;
    // Prewrapped text is only stripped of its marks, never wrapped again.
    TRMLines lines = prewrapped ? RMStripLineEnds(text) : wrap ? WrapLines(source, room, marked) : source;
    if (scale && ScaleFontType == 1) {
        // The largest size at which the lines, wrapped at that size, fit
        // the height.
        const int tall = std::abs(Height - 2 * GapY);
        int wrappedAt = Font.Size;
        auto linesAt = [&](int size) {
            Font.Size = size;
            // The lines are wrapped again only when the size differs from the one they were
            // wrapped at.
            if (wrap && wrappedAt != size) {
                lines = WrapLines(source, room, marked);
                wrappedAt = size;
            }
        };
        const int size = RMLargestFittingSize(Font.Size, 5, [&](int s) {
            linesAt(s);
            // n lines take n × (height + spacing) - spacing: 3 lines of 16 px with spacing 2 need
            // 52.
            return int(lines.size()) * (FontPixelHeight() + LineSpacing) - LineSpacing <= tall;
        });
        // The search may have tested a failing size last, so the lines are rebuilt at the chosen
        // one.
        linesAt(size);
    }
    return lines;
}

TRMLines TRMMemoView::PrewrapLines(const TRMLines& text) {
    // Text that already carries marks is returned as it is.
    if (RMHasLineEnds(text)) return text;
    const bool along = RotationType >= 1 && RotationType <= 3;
    const int size = Font.Size;
    const uint16_t flags2 = Flags2;
    // The font is measured as designed: the page keeps its own size.
    Flags2 &= ~mfScaleFontSize;
    TRMLines lines = FittedLines(text, along, true);
    Flags2 = flags2;
    Font.Size = size;
    // Lines the wrapping did not see are the text's own.
    for (std::string& l : lines)
        if (!hasMark(l)) l += RMLineEndMark;
    return lines;
}

int TRMMemoView::CalcHeight() {
    const int size = Font.Size;
    // Measures the built text at the object's width; FittedLines may change the size, so it is
    // restored after.
    TRMLines lines = FittedLines(Memo1, false);
    const int h = RowsHeight(lines.size());
    Font.Size = size;
    return h;
}

int TRMMemoView::RowsHeight(size_t rows) {
    const int64_t lh = FontPixelHeight() + LineSpacing;
    // At least one row: 3 rows of 16 px with spacing 2 and GapY 1 give 3 × 18 - 2 + 2 + 2 = 56.
    const int64_t h = int64_t(std::max<size_t>(1, rows)) * lh - LineSpacing + GapY * 2 + 2;
    // Millions of lines of the tallest font and spacing pass an int; a
    // quarter of one leaves room for every sum the builder forms with it.
    return int(std::clamp<int64_t>(h, INT32_MIN / 4, INT32_MAX / 4));
}

int TRMMemoView::LinesFitting(int height) {
    TCanvas* c = scratchCanvas();
    Font.ApplyTo(c->Font(), 1.0);
    int lh = c->TextHeight("字Wg") + LineSpacing;
    // The inverse of RowsHeight: 56 pixels give (56 - 2 - 2 + 2) / 18 = 3 lines. A line height of
    // 0 or less gives 0.
    return lh > 0 ? std::max(0, (height - GapY * 2 - 2 + LineSpacing) / lh) : 0;
}

std::vector<TRMMemoView::MarkedChar> TRMMemoView::MarkedChars(const std::string& line) const {
    std::vector<MarkedChar> out;
    bool small = false, low = false;
    // Without MangeTag, '~', '_' and '|' are ordinary characters.
    const bool marks = Flags2 & mfMangeTag;
    for (auto& ch : utf8Chars(line)) {
        if (marks && (ch == "~" || ch == "_")) {
            small = true;
            low = ch == "_";
        } else if (marks && ch == "|") {
            small = low = false;
        } else {
            out.push_back({ch, small, low});
        }
    }
    return out;
}

int TRMMemoView::ApplyMarkedSize(TCanvas* c, const MarkedChar& ch, int orientation) const {
    TRMFont f = Font;
    // Small characters take half the size, at least 6 points.
    if (ch.Small) f.Size = std::max(6, Font.Size / 2);
    f.ApplyTo(c->Font(), ScaleY);
    c->Font()->SetOrientation(orientation);
    // Lowered characters drop by half the size plus 2: a 12 pt font at scale 1 drops 8 pixels.
    return ch.Low ? int(std::lround((Font.Size / 2.0 + 2) * ScaleY)) : 0;
}

void TRMMemoView::ShowMarkedLines(const TRMLines& lines, double y, double lineStep) {
    // "~" starts raised small characters, "_" lowered ones, "|" goes back
    // to the full size; the marks themselves take no room.
    TCanvas* c = Canvas;
    const int extra = int(std::lround(CharSpacing * ScaleX));
    const int smallSize = std::max(6, Font.Size / 2);
    const int drop = int(std::lround((Font.Size / 2.0 + 2) * ScaleY));
    auto setSize = [&](int size) {
        TRMFont f = Font;
        f.Size = size;
        f.ApplyTo(c->Font(), ScaleY);
    };
    auto walk = [&](const std::string& line, const std::function<void(const std::string&, bool, bool)>& each) {
        for (const MarkedChar& ch : MarkedChars(line)) each(ch.Ch, ch.Small, ch.Low);
    };
    for (const std::string& line : lines) {
        // A first pass measures the width the marked characters take at their own sizes.
        int w = 0, n = 0;
        walk(line, [&](const std::string& ch, bool small, bool) {
            setSize(small ? smallSize : Font.Size);
            w += c->TextWidth(ch) + extra;
            ++n;
        });
        // A justified line spreads its room between the characters the
        // marks leave.
        int spread = 0;
        if (Alignment() == 3 && n > 1)
            spread = std::max(0, (DrawRect.Width() - int(GapX * 2 * ScaleX) - w) / (n - 1));
        int x = DrawRect.Left + int(std::lround(GapX * ScaleX));
        // Right and centre alignment work from the object's own scaled Left and Width, not from
        // DrawRect.
        const int L = int(std::lround(Left * ScaleX)) + OffsetX, W = int(std::lround(Width * ScaleX));
        const int gx = int(std::lround(GapX * ScaleX));
        if (Alignment() == 1)
            x = L + W - gx - w - 1;
        else if (Alignment() == 2)
            x = L + gx + (W - 2 * gx - w) / 2;
        const int top = int(std::lround(y));
        // An export receives the line's place and index, and nothing is drawn.
        if (Exporting) {
            ExportLine(x, top, line, size_t(&line - lines.data()), lines.size());
            setSize(Font.Size);
            y += lineStep;
            continue;
        }
        walk(line, [&](const std::string& ch, bool small, bool low) {
            setSize(small ? smallSize : Font.Size);
            c->TextOut(x, top + (low ? drop : 0), ch);
            x += c->TextWidth(ch) + extra + spread;
        });
        setSize(Font.Size);
        y += lineStep;
    }
}

void TRMMemoView::ShowUnderlines() {
    // One rule per line height down DrawRect, in the top side's colour and width: 60 pixels with a
    // 16-pixel font and spacing 4 give 3 rules.
    if (!(Flags & flUnderlines)) return;
    const int fh = int(std::lround(FontPixelHeight() * ScaleY));
    const int h = int(std::lround(LineSpacing * ScaleY)) + fh;
    if (h <= 0) return;
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetColor(TopFrame.Color);
    Canvas->Pen()->SetWidth(std::max(1, int(std::lround(TopFrame.Width * ScaleX))));
    const TRect& r = DrawRect;
    for (int i = 0, n = r.Height() / h; i < n; ++i) {
        int y = r.Top + int(std::lround(GapY * ScaleY)) + h * i + int(std::lround(2 * ScaleY)) + fh;
        Canvas->MoveTo(r.Left, y);
        Canvas->LineTo(r.Right - 1, y);
    }
}

void TRMMemoView::Draw(TCanvas* canvas) {
    // On built pages the object takes its text's width; turned text (Adjust bit 4) takes it as its
    // height.
    if (RMPreparedMode && (Flags & flAutoWidth) && !Memo.empty()) {
        // The object takes the width of its text; a right-aligned one
        // keeps its right edge.
        int w = CalcTextWidth(Memo);
        if (Adjust & 4) {
            Height = w;
        } else {
            if (Adjust & 1) Left += Width - w;
            Width = w;
        }
    }
    const int fontSize = Font.Size;
    // Font fitting may change Font.Size while drawing; the ScopeExit puts it back on every path.
    ScopeExit restoreSize([&] { Font.Size = fontSize; });
    BeginDraw(canvas);
    // An export skips the fill, the rules and the frame and goes through the text layout only.
    if (!Exporting) {
        ShowBackground();
        ShowUnderlines();
    }
    const TRMLines& text = Memo;
    if (!text.empty()) {
        // Turned text runs along the height of the object.
        bool along = RotationType >= 1 && RotationType <= 3;
        TRMLines lines = FittedLines(text, along);
        Font.ApplyTo(canvas->Font(), ScaleY);
        TCanvas* m = scratchCanvas();
        Font.ApplyTo(m->Font(), 1.0);
        // The line height is measured at 96 dpi and then scaled, so every page scale places lines
        // alike.
        int lh96 = m->TextHeight("字Wg") + LineSpacing;
        double lh = lh96 * ScaleY;
        double total = lines.size() * lh - LineSpacing * ScaleY;
        int inner = DrawRect.Height() - int(GapY * 2 * ScaleY);
        double y = DrawRect.Top + GapY * ScaleY;
        // Layout 1 centres the block in the inner height; layout 2 puts it at the bottom.
        if (Layout() == 1)
            y += (inner - total) / 2;
        else if (Layout() == 2)
            y += inner - total;
        // The clip is added under a saved device context and dropped by RestoreDC.
        int saved = canvas->SaveDC();
        canvas->IntersectClipRect(TRect(DrawRect.Left, DrawRect.Top, DrawRect.Right + 1, DrawRect.Bottom + 1));
        canvas->Brush()->SetStyle(bsClear);
        int gx = int(GapX * ScaleX), gy = int(GapY * ScaleY);
        if (RotationType == 1 || RotationType == 3) {
            // Lines turned a quarter: rt90 reads upwards with lines from the
            // left, rt270 downwards with lines from the right; the layout
            // places the block across, the alignment along the height.
            bool up = RotationType == 1;
            canvas->Font()->SetOrientation(up ? 900 : 2700);
            double step = lh96 * ScaleX;
            int th = int(std::lround(lines.size() * step - LineSpacing * ScaleX));
            const TRect& R = DrawRect;
            double x;
            // The block's first line: near the left for upward text and near the right for
            // downward text, moved by the layout.
            if (up)
                x = Layout() == 0 ? R.Left + gx : Layout() == 1 ? R.Left + (R.Width() - th) / 2.0 : R.Right - th - gx;
            else
                x = Layout() == 0 ? R.Right - gx : Layout() == 1 ? R.Right - (R.Width() - th) / 2.0 : R.Left + gx + th;
            const int orientation = up ? 900 : 2700;
            for (const std::string& line : lines) {
                int a = Alignment();
                // A justified line goes character by character; with MangeTag
                // its size marks are read, not drawn, and take no room.
                auto chars = MarkedChars(a == 3 ? line : std::string());
                int n = int(chars.size());
                int w = 0;
                if (a == 3) {
                    for (auto& ch : chars) {
                        ApplyMarkedSize(canvas, ch, orientation);
                        w += canvas->TextWidth(ch.Ch);
                    }
                    ApplyMarkedSize(canvas, MarkedChar{}, orientation);
                } else {
                    w = canvas->TextWidth(line);
                }
                // The room left along the height, spread between characters for justified text.
                int room = R.Height() - w - 2 * gy;
                int start;
                if (up)
                    start = a == 1 ? R.Top + gy + w : a == 2 ? R.Bottom - room / 2 : R.Bottom - gy;
                else
                    start = a == 1 ? R.Bottom - w - gy : a == 2 ? R.Top + room / 2 : R.Top + gy;
                int xi = int(std::lround(x));
                if (Exporting) {
                    ExportLine(xi, start, line, size_t(&line - lines.data()), lines.size());
                } else if (a == 3 && n > 1) {
                    int sp = std::max(0, room / (n - 1));
                    int pos = start;
                    for (auto& ch : chars) {
                        // A lowered character moves towards the foot of the
                        // turned glyphs.
                        int drop = ApplyMarkedSize(canvas, ch, orientation);
                        canvas->TextOut(xi + (up ? drop : -drop), pos, ch.Ch);
                        // Upward text advances towards the top, downward text towards the bottom.
                        pos += (up ? -1 : 1) * (canvas->TextWidth(ch.Ch) + sp);
                    }
                    ApplyMarkedSize(canvas, MarkedChar{}, orientation);
                } else {
                    canvas->TextOut(xi, start, line);
                }
                x += up ? step : -step;
            }
            canvas->Font()->SetOrientation(0);
        } else if (RotationType == 4) {
            // Each character turned a quarter, set side by side along
            // lines that run down the object as unturned ones do.
            canvas->Font()->SetOrientation(900);
            int fh = canvas->TextHeight("字");
            // The first turned line starts one character height below the text's top.
            double yy = y + fh;
            for (const std::string& line : lines) {
                auto chars = MarkedChars(line);
                int n = int(chars.size());
                int w = 0;
                for (auto& ch : chars) {
                    ApplyMarkedSize(canvas, ch, 900);
                    w += canvas->TextHeight(ch.Ch);
                }
                int room = DrawRect.Width() - w - 2 * gy;
                int a = Alignment();
                int cx = a == 1 ? DrawRect.Right - w - gx
                                : a == 2 ? DrawRect.Left + (DrawRect.Width() - w) / 2 : DrawRect.Left + gx;
                int sp = a == 3 && n > 1 ? std::max(0, room / (n - 1)) : 0;
                if (Exporting) {
                    ExportLine(cx, int(std::lround(yy)), line, size_t(&line - lines.data()), lines.size());
                    // An export clears the characters, so the loop below draws nothing.
                    chars.clear();
                }
                for (auto& ch : chars) {
                    int drop = ApplyMarkedSize(canvas, ch, 900);
                    canvas->TextOut(cx, int(std::lround(yy)) + drop, ch.Ch);
                    cx += canvas->TextHeight(ch.Ch) + sp;
                }
                yy += lh;
            }
            // Restores the unmarked font, since the last character may have left a small size.
            Font.ApplyTo(canvas->Font(), ScaleY);
            canvas->Font()->SetOrientation(0);
        } else if (RotationType == 2) {
            // Vertical writing: upright characters down each column, the
            // columns from right to left.
            int colW = canvas->TextHeight("字");
            int x = DrawRect.Right - int(GapX * ScaleX) - colW;
            if (Layout() == 1) x = DrawRect.Left + (DrawRect.Width() + int(lines.size()) * colW) / 2 - colW;
            for (const std::string& line : lines) {
                auto chars = MarkedChars(line);
                int H = 0;
                for (auto& ch : chars) {
                    ApplyMarkedSize(canvas, ch, 0);
                    H += canvas->TextHeight(ch.Ch);
                }
                int yy = DrawRect.Top + int(GapY * ScaleY);
                int availH = DrawRect.Height() - int(GapY * 2 * ScaleY);
                if (Alignment() == 1)
                    yy += availH - H;
                else if (Alignment() == 2)
                    yy += (availH - H) / 2;
                if (Exporting) {
                    ExportLine(x, yy, line, size_t(&line - lines.data()), lines.size());
                    chars.clear();
                }
                for (auto& ch : chars) {
                    int drop = ApplyMarkedSize(canvas, ch, 0);
                    canvas->TextOut(x + (colW - canvas->TextWidth(ch.Ch)) / 2, yy + drop, ch.Ch);
                    yy += canvas->TextHeight(ch.Ch);
                }
                // Columns step left by the scaled line height.
                x -= int(std::lround(lh));
            }
            Font.ApplyTo(canvas->Font(), ScaleY);
        } else if (Flags2 & mfMangeTag) {
            ShowMarkedLines(lines, y, lh);
        } else {
            int extra = int(std::lround(CharSpacing * ScaleX));
            for (const std::string& line : lines) {
                auto chars = utf8Chars(line);
                int n = int(chars.size());
                // The width includes the spacing between characters, not after the last one.
                int w = canvas->TextWidth(line) + extra * std::max(0, n - 1);
                int x = DrawRect.Left + int(GapX * ScaleX);
                int avail = DrawRect.Width() - int(GapX * 2 * ScaleX);
                if (Alignment() == 1)
                    x += avail - w;
                else if (Alignment() == 2)
                    x += (avail - w) / 2;
                if (Exporting) {
                    ExportLine(x, int(std::lround(y)), line, size_t(&line - lines.data()), lines.size());
                } else if (Alignment() == 3 || extra) {
                    // Character by character: the character spacing, and for
                    // a justified line the room spread between characters.
                    int s = 0;
                    if (Alignment() == 3 && n > 1) s = std::max(0, (avail - w) / (n - 1));
                    int cx = x;
                    for (auto& ch : chars) {
                        canvas->TextOut(cx, int(std::lround(y)), ch);
                        cx += canvas->TextWidth(ch) + extra + s;
                    }
                } else {
                    canvas->TextOut(x, int(std::lround(y)), line);
                }
                y += lh;
            }
        }
        canvas->RestoreDC(saved);
        canvas->Brush()->SetStyle(bsSolid);
    }
    if (!Exporting) ShowFrame();
}

void TRMMemoView::ExportLine(int x, int y, const std::string& line, size_t index, size_t count) {
    const bool turned = RotationType >= 1 && RotationType <= 4;
    // Same bits as FrameTyp: right 1, bottom 2, left 4, top 8; turned text reports no sides.
    int mask = turned ? 0
                      : (RightFrame.Visible ? 1 : 0) | (BottomFrame.Visible ? 2 : 0) | (LeftFrame.Visible ? 4 : 0) |
                            (TopFrame.Visible ? 8 : 0);
    // The sides between two lines of one memo belong to neither line.
    if (count > 1) mask &= index == 0 ? ~2 : index + 1 == count ? ~8 : ~10;
    Exporting->OnText(TRect(Left, Top, Left + Width, Top + Height), x, y, line, mask);
}

void TRMMemoView::ExportData(TRMExportFilter* filter) {
    TRMView::ExportData(filter);
    if (Memo.empty()) return;
    // The lines are laid out by the drawing itself, at the object's own
    // pixels, so an export puts every line, turned or not, where the page
    // shows it.
    const double sx = ScaleX, sy = ScaleY;
    const int ox = OffsetX, oy = OffsetY;
    TCanvas* const was = Canvas;
    ScopeExit restore([&] {
        Exporting = nullptr;
        ScaleX = sx, ScaleY = sy, OffsetX = ox, OffsetY = oy;
        Canvas = was;
    });
    ScaleX = ScaleY = 1.0;
    OffsetX = OffsetY = 0;
    Exporting = filter;
    Draw(scratchCanvas());
}

// ---------------------------------------------------------------- band

TRMBandView::TRMBandView() {
    ObjectType = rmgtBand;
    BaseName = "Band";
    // A new band prints on the first and last page and fills columns first.
    Flags = bfOnFirstPage | bfOnLastPage | bfPrintColFirst;
}

void TRMBandView::SetPropValue(const std::string& name, const Variant& v) {
    std::string n = up(name);
    auto bit = [&](uint16_t b) { Flags = v.AsBoolean() ? (Flags | b) : (Flags & ~b); };
    if (n == "BANDTYPE")
        SetBandType(TRMBandKind(v.AsInteger()));
    else if (n == "DATASET" || n == "DATASOURCE" || n == "CONDITION")
        FormatText = VarToStr(v);
    else if (n == "NEWPAGECONDITION")
        Tag = VarToStr(v);
    else if (n == "CHILDBAND")
        ChildBand = VarToStr(v);
    else if (n == "MASTER")
        Master = VarToStr(v);
    else if (n == "COLUMNS")
        SetColumns(RMHeldInt(v, 0, RMMostColumns));
    else if (n == "COLUMNWIDTH")
        ColumnWidth = RMHeldInt(v, -RMFarthest, RMFarthest);
    else if (n == "COLUMNGAP")
        ColumnGap = RMHeldInt(v, -RMFarthest, RMFarthest);
    else if (n == "NEWCOLUMNAFTER")
        NewColumnAfter = v.AsInteger();
    else if (n == "LINESPERPAGE" || n == "GROUPSPERPAGE")
        LinesPerPage = uint16_t(v.AsInteger());
    else if (n == "RANGEBEGIN")
        RangeBegin = uint8_t(v.AsInteger());
    else if (n == "RANGEEND")
        RangeEnd = uint8_t(v.AsInteger());
    else if (n == "RANGEENDCOUNT")
        RangeEndCount = v.AsInteger();
    else if (n == "STRETCHED")
        bit(bfStretched);
    else if (n == "FORMNEWPAGE")
        bit(bfFormNewPage);
    else if (n == "PRINTIFSUBSETEMPTY")
        bit(bfPrintIfSubsetEmpty);
    else if (n == "BREAKED")
        bit(bfBreaked);
    else if (n == "ONFIRSTPAGE")
        bit(bfOnFirstPage);
    else if (n == "ONLASTPAGE")
        bit(bfOnLastPage);
    else if (n == "REPEATHEADER")
        bit(bfRepeatHeader);
    else if (n == "PRINTCHILDIFINVISIBLE")
        bit(bfPrintChildIfInvisible);
    else if (n == "AUTOAPPENDBLANK")
        bit(bfAutoAppendBlank);
    else if (n == "PRINTCOLFIRST")
        bit(bfPrintColFirst);
    else if (n == "PRINTIFEMPTY")
        bit(bfPrintIfEmpty);
    else if (n == "PRINTATDESIGNPOS")
        bit(bfPrintAtDesignPos);
    else if (n == "ADJUSTCOLUMNS")
        bit(bfAdjustColumns);
    else if (n == "REPEATHEADER1") {
        // The page and column headers have no other repeat: theirs is one.
        bit(bfRepeatHeader1);
        if (BandType() == bkPageHeader || BandType() == bkColumnHeader) bit(bfRepeatHeader);
    } else {
        // Names handled by the base class return before the report is told of a change.
        TRMView::SetPropValue(name, v);
        return;
    }
    // During a build, the report hears of every band property a script set.
    if (RMPreparedMode && Parent && Parent->Report) Parent->Report->BandRunChanged(this, n);
}

Variant TRMBandView::GetPropValue(const std::string& name) {
    std::string n = up(name);
    if (n == "ROWCOUNT" || n == "ROWNO" || n == "EOF") {
        // Only a build has rows; outside one a band is at its end.
        Variant v;
        // The report answers while it runs this band; otherwise EOF is true and the others are
        // Null.
        if (Parent && Parent->Report && Parent->Report->BandRunValue(this, n, v)) return v;
        return n == "EOF" ? Variant(true) : Null();
    }
    if (n == "BANDTYPE") return int(BandType());
    if (n == "DATASET" || n == "DATASOURCE" || n == "CONDITION") return FormatText;
    if (n == "NEWPAGECONDITION") return Tag;
    if (n == "CHILDBAND") return ChildBand;
    if (n == "MASTER") return Master;
    if (n == "COLUMNS") return Columns;
    if (n == "COLUMNWIDTH") return ColumnWidth;
    if (n == "COLUMNGAP") return ColumnGap;
    if (n == "LINESPERPAGE" || n == "GROUPSPERPAGE") return int(LinesPerPage);
    if (n == "STRETCHED") return bool(Flags & bfStretched);
    if (n == "FORMNEWPAGE") return bool(Flags & bfFormNewPage);
    if (n == "ONFIRSTPAGE") return bool(Flags & bfOnFirstPage);
    if (n == "ONLASTPAGE") return bool(Flags & bfOnLastPage);
    if (n == "REPEATHEADER") return bool(Flags & bfRepeatHeader);
    if (n == "REPEATHEADER1") return bool(Flags & bfRepeatHeader1);
    if (n == "PRINTCOLFIRST") return bool(Flags & bfPrintColFirst);
    if (n == "PRINTATDESIGNPOS") return bool(Flags & bfPrintAtDesignPos);
    if (n == "ADJUSTCOLUMNS") return bool(Flags & bfAdjustColumns);
    if (n == "PRINTIFEMPTY") return bool(Flags & bfPrintIfEmpty);
    if (n == "PRINTIFSUBSETEMPTY") return bool(Flags & bfPrintIfSubsetEmpty);
    if (n == "BREAKED") return bool(Flags & bfBreaked);
    if (n == "PRINTCHILDIFINVISIBLE") return bool(Flags & bfPrintChildIfInvisible);
    if (n == "AUTOAPPENDBLANK") return bool(Flags & bfAutoAppendBlank);
    if (n == "NEWCOLUMNAFTER") return NewColumnAfter;
    if (n == "RANGEBEGIN") return int(RangeBegin);
    if (n == "RANGEEND") return int(RangeEnd);
    if (n == "RANGEENDCOUNT") return RangeEndCount;
    return TRMView::GetPropValue(name);
}

Variant TRMBandView::DoMethod(const std::string& name, const std::vector<Variant>& params) {
    Variant r = TRMView::DoMethod(name, params);
    // Every method call is passed on to the report with its trimmed upper-case name, whatever the
    // base returned.
    if (Parent && Parent->Report) Parent->Report->BandRunMethod(this, up(Trim(name)), params);
    return r;
}

bool TRMBandView::KnowsMethod(const std::string& n) const {
    return n == "FIRST" || n == "NEXT" || n == "PRIOR" || n == "MOVEBY" || TRMView::KnowsMethod(n);
}

void TRMBandView::DefineProperties() {
    TRMView::DefineProperties();
    // Each kind offers what the page builder reads of it.
    const int k = BandType();
    auto in = [k](std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); };
    const bool data = in({bkMasterData, bkDetailData, bkSubDetailData});
    const bool header = in({bkMasterHeader, bkDetailHeader, bkSubDetailHeader, bkGroupHeader, bkCrossHeader});
    auto flag = [this](const char* name, bool offered) {
        if (offered) AddProperty(name, rmdtBoolean);
    };
    if (k != bkPageFooter) {
        AddProperty("ChildBand", rmdtEnum);
        AddProperty("PrintChildIfInvisible", rmdtBoolean);
    }
    flag("Stretched", in({0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 21}));
    flag("FormNewPage", in({0, 1, 5, 6, 8, 9, 11, 12, 16}));
    flag("PrintIfSubsetEmpty", in({bkMasterData, bkDetailData}));
    flag("Breaked", in({0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 21}));
    flag("OnFirstPage", in({bkPageHeader, bkPageFooter}));
    flag("OnLastPage", k == bkPageFooter);
    flag("RepeatHeader", header);
    flag("RepeatHeader1", header || in({bkPageHeader, bkColumnHeader}));
    // A cross data band's source uses the cross editor; data bands use the band editor below.
    if (k == bkCrossData) AddProperty("DataSource", rmdtHasEditor, &RMEditorHooks.CrossDataSourceEditor);
    if (data) {
        AddProperty("Columns", rmdtInteger);
        AddProperty("ColumnWidth", rmdtInteger | rmdtPixels);
        AddProperty("ColumnGap", rmdtInteger | rmdtPixels);
        AddProperty("DataSource", rmdtHasEditor, &RMEditorHooks.BandDataSourceEditor);
        AddProperty("LinesPerPage", rmdtInteger);
        AddProperty("PrintColFirst", rmdtBoolean);
        AddEnumProperty("RangeBegin", "rbFirst;rbCurrent;rbDefault", {0, 1, 2});
        AddEnumProperty("RangeEnd", "reLast;reCurrent;reCount;reDefault", {0, 1, 2, 3});
        AddProperty("RangeEndCount", rmdtInteger);
        AddProperty("PrintIfEmpty", rmdtBoolean);
        AddProperty("NewPageCondition", rmdtHasEditor);
        AddProperty("PrintAtDesignPos", rmdtBoolean);
        AddProperty("AdjustColumns", rmdtBoolean);
        AddProperty("RowNo", 0);
        AddProperty("RowCount", 0);
    }
    if (k == bkGroupHeader) {
        AddProperty("Condition", rmdtString);
        AddProperty("Master", rmdtEnum);
        AddProperty("GroupsPerPage", rmdtInteger);
    }
    AddProperty("EOF", 0);
    flag("AutoAppendBlank", data);
    AddProperty("OnBeforePrint", rmdtHasEditor | rmdtOneObject);
    AddProperty("OnAfterPrint", rmdtHasEditor | rmdtOneObject);
    // A band's own lines are not edited.
    DelProperty("Memo");
}

namespace {
// Cross bands run down the page, so they are drawn and titled vertically.
bool verticalBand(int k) { return k >= bkCrossHeader && k <= bkCrossFooter; }
bool dataBandKind(int k) { return k == bkMasterData || k == bkDetailData || k == bkSubDetailData; }
bool kindIn(int k, std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); }

// Band and sub-report captions on the design surface: the Chinese size
// where the texts name sizes in Chinese.
void captionFont(TFont* f, uint8_t charset = 1) {
    // A captionFont call always resets orientation, so earlier turned text never carries over.
    f->SetName(RMChineseFontSizes ? "宋体" : "Arial");
    f->SetSize(RMChineseFontSizes ? 9 : 8);
    f->SetStyle({});
    f->SetColor(clBlack);
    f->SetCharset(charset);
    f->SetOrientation(0);
}
} // namespace

std::string TRMBandView::Caption() const {
    const auto& names = RMBandKindNames();
    const size_t k = BandType();
    // "kind name:Name"; a kind past the name list gives ":Name".
    return (k < names.size() ? names[k] : std::string()) + ":" + Name;
}

int TRMBandView::GetCaptionHeight() const {
    TCanvas* c = RMScratchBitmap()->Canvas();
    captionFont(c->Font());
    // The caption's width plus 8, at least 100; vertical tabs use it as their length.
    return std::max(c->TextWidth(Caption()) + 8, 100);
}

TRect TRMBandView::titleTab() const {
    // An 18-pixel tab left of a vertical band, or above any other band.
    if (verticalBand(BandType())) return TRect(DrawRect.Left - 18, DrawRect.Top, DrawRect.Left, DrawRect.Top + GetCaptionHeight());
    return TRect(DrawRect.Left, DrawRect.Top - 18, DrawRect.Right, DrawRect.Top);
}

void TRMBandView::Draw(TCanvas* canvas) {
    // Bands draw nothing of their own in built pages.
    if (RMPreparedMode) return;
    const int k = BandType();
    const bool vertical = verticalBand(k);
    // A band always spans the page across its length.
    if (Parent) {
        if (vertical) {
            Top = 0;
            Height = Parent->PaperHeightPx();
        } else {
            Left = 0;
            Width = Parent->PaperWidthPx();
        }
    }
    BeginDraw(canvas);
    const TRect r = DrawRect;
    // Over a background picture the hatch lets the picture show through.
    canvas->Pen()->SetMode(Parent && !Parent->BackPicture.Empty() ? pmMask : pmCopy);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetBitmap(RMGetRegionHatch());
    canvas->FillRect(r);
    canvas->Brush()->SetBitmap(nullptr);
    canvas->Pen()->SetMode(pmCopy);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(TColor(0xFF8080));
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(r);
    if (dataBandKind(k) && Columns > 1) {
        canvas->Pen()->SetStyle(psDot);
        canvas->Pen()->SetColor(clBlack);
        // Column frames start at the printable left, shifted as the band's DrawRect is from its
        // Left.
        const int left = r.Left - Left + (Parent ? Parent->PrintableLeft() : 0);
        for (int i = 0; i < Columns; ++i) {
            const int x = left + i * (ColumnWidth + ColumnGap);
            canvas->Rectangle(x, r.Top, x + ColumnWidth, r.Bottom);
        }
        canvas->Pen()->SetStyle(psSolid);
    }
    captionFont(canvas->Font());
    const std::string caption = Caption();
    const bool data = dataBandKind(k);
    const std::string source = DataSet();
    TBitmap* bmp = data ? RMGetBandBitmap() : nullptr;
    // The data source text at the right of a line whose top is y, the
    // band bitmap before it.
    auto sourceAt = [&](int y) {
        const int x = r.Right - 4 - canvas->TextWidth(source);
        canvas->TextOut(x, y, source);
        if (bmp) canvas->Draw(x - bmp->Width() - 2, y, bmp);
    };
    if (RMShowBandTitles) {
        const TRect tab = titleTab();
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(tab);
        canvas->Brush()->SetStyle(bsClear);
        if (vertical) {
            canvas->Font()->SetOrientation(900);
            canvas->TextOut(tab.Left + 2, tab.Bottom - 4, caption);
        } else {
            const int y = tab.Top + (18 - canvas->TextHeight(caption)) / 2;
            canvas->TextOut(tab.Left + 4, y, caption);
            if (data) sourceAt(y);
        }
    } else if (vertical) {
        canvas->Font()->SetOrientation(900);
        // Without title tabs, the vertical caption sits 94 pixels below the band's top.
        canvas->TextOut(r.Left + 2, r.Top + 94, caption);
    } else {
        canvas->TextOut(r.Left + 14, r.Top + 2, caption);
        if (data) sourceAt(r.Top + 2);
    }
    canvas->Font()->SetOrientation(0);
    canvas->Brush()->SetStyle(bsSolid);
}

TRect TRMBandView::GetClipRgn(bool extended) const {
    // With tabs shown, the clip covers the band and its tab together.
    if (!RMShowBandTitles) return TRMView::GetClipRgn(extended);
    TRect r = DrawRect;
    if (extended) r = TRect(r.Left - 10, r.Top - 10, r.Right + 10, r.Bottom + 10);
    const TRect tab = titleTab();
    return TRect(std::min(r.Left, tab.Left), std::min(r.Top, tab.Top), std::max(r.Right, tab.Right),
                 std::max(r.Bottom, tab.Bottom));
}

void TRMBandView::DefinePopupMenu(TPopupMenu* popup) {
    const int k = BandType();
    // A page footer gets only a separator; overlay, column and cross bands get no stretched item.
    if (k == bkPageFooter) {
        auto* sep = new TMenuItem(popup);
        sep->SetCaption("-");
        popup->Items()->Add(sep);
    } else if (!kindIn(k, {bkOverlay, bkColumnHeader, bkColumnFooter, bkCrossData, bkCrossFooter})) {
        TRMView::DefinePopupMenu(popup);
    }
    // The first three write into every selected object of the page, the
    // others into this band alone.
    auto add = [&](int text, uint16_t bit, bool offered, bool toSelection) {
        if (!offered) return;
        auto* item = new TMenuItem(popup);
        item->SetCaption(RMLoadStr(text));
        item->SetChecked(Flags & bit);
        item->OnClick = [this, item, bit, toSelection](TObject*) {
            if (CurDesigner) CurDesigner->RecordChangeForUndo();
            item->SetChecked(!item->Checked());
            auto apply = [&](TRMView* v) { v->Flags = item->Checked() ? (v->Flags | bit) : (v->Flags & ~bit); };
            TRMPage* page = CurDesigner ? CurDesigner->GetDesignPage() : nullptr;
            if (toSelection && page) {
                for (auto& o : page->Objects)
                    if (o->Selected) apply(o.get());
            } else {
                apply(this);
            }
            if (CurDesigner) CurDesigner->ChangeDone();
        };
        popup->Items()->Add(item);
    };
    // Each flag is offered only for the kinds listed.
    add(47194, bfFormNewPage, kindIn(k, {0, 1, 5, 6, 8, 9, 11, 12, 16}), true);
    add(47195, bfPrintIfSubsetEmpty, kindIn(k, {5, 8}), true);
    add(47196, bfBreaked, kindIn(k, {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 21}), true);
    add(47231, bfOnFirstPage, kindIn(k, {2, 3}), false);
    add(47232, bfOnLastPage, k == 3, false);
    add(47233, bfRepeatHeader, kindIn(k, {4, 7, 10, 16, 18}), false);
    add(47440, bfPrintChildIfInvisible, k != 3, false);
    add(47443, bfAutoAppendBlank, kindIn(k, {5, 8, 11}), false);
}

void TRMBandView::LoadFromStream(TStream& s) {
    ReadViewRecord(s);
    const int V = RMStreamVersion;
    // Q = 100 × V + 10 × object version + class version: a current save gives 4400.
    const int Q = V * 100 + ObjectVersion * 10 + ClassVersion;
    if (V > 23) {
        ChildBand = RMReadString(s);
        ColumnGap = RMReadExtent(s);
        SetColumns(RMReadIntIn(s, 0, RMMostColumns));
        ColumnWidth = RMReadExtent(s);
    }
    if (V > 28) Master = RMReadString(s);
    if (Q > 3600) LinesPerPage = RMReadWord(s);
    if (Q < 3700) Flags |= 0x0400;
    if (Q < 3701) {
        // Each old bit moves; a new bit whose old one is clear keeps what
        // it had (PrintColFirst, just set above, above all).
        const uint16_t f = Flags;
        Flags &= ~(0x1000 | 0x2000 | 0x4000);
        if (f & 0x1000) Flags |= 0x0100;
        if (f & 0x2000) Flags |= 0x0200;
        if (f & 0x4000) Flags |= 0x0400;
    }
    // The range fields exist only after 3701.
    if (Q > 3701) {
        RangeBegin = RMReadByte(s);
        RangeEnd = RMReadByte(s);
        RangeEndCount = RMReadInteger(s);
    }
}

void TRMBandView::SaveToStream(TStream& s) {
    // Writes fields in the order LoadFromStream reads them for Q above 3701.
    ObjectVersion = 10;
    ClassVersion = 0;
    WriteViewRecord(s);
    RMWriteString(s, ChildBand);
    RMWriteInteger(s, ColumnGap);
    RMWriteInteger(s, Columns);
    RMWriteInteger(s, ColumnWidth);
    RMWriteString(s, Master);
    RMWriteWord(s, LinesPerPage);
    RMWriteByte(s, RangeBegin);
    RMWriteByte(s, RangeEnd);
    RMWriteInteger(s, RangeEndCount);
}

// ---------------------------------------------------------------- others

TRMSubReportView::TRMSubReportView() {
    ObjectType = rmgtSubReport;
    BaseName = "SubReport";
}
void TRMSubReportView::Draw(TCanvas* canvas) {
    BeginDraw(canvas);
    // A white box with the name clipped inside it.
    canvas->Pen()->SetMode(pmCopy);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clWhite);
    canvas->Rectangle(DrawRect);
    captionFont(canvas->Font(), RMDefaultCharset());
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextRect(DrawRect, DrawRect.Left + 2, DrawRect.Top + 2, Name);
    canvas->Brush()->SetStyle(bsSolid);
}

void TRMSubReportView::LoadFromStream(TStream& s) {
    ReadViewRecord(s);
    // SubPage is read as a raw integer, with no clamping.
    SubPage = RMReadInteger(s);
}
void TRMSubReportView::SaveToStream(TStream& s) {
    ObjectVersion = 10;
    ClassVersion = 0;
    WriteViewRecord(s);
    RMWriteInteger(s, SubPage);
}

TRMPictureView::TRMPictureView() {
    ObjectType = rmgtPicture;
    BaseName = "Picture";
    Flags |= uint16_t(flStretched | uint16_t(pfKeepAspect));
    // Scripts name the kinds of picture a blob field holds.
    static const char* const kinds[] = {"btBMP", "btJPG", "btICO", "btWMF", "btGIF"};
    // Each construction sets btBMP to btGIF as 0 to 4 in the shared constants.
    for (int i = 0; i < 5; ++i) RMGetConstants().SetVariable(kinds[i], i);
}

void TRMPictureView::SetPropValue(const std::string& name, const Variant& v) {
    std::string n = up(name);
    auto bit = [&](uint16_t b) { Flags = v.AsBoolean() ? (Flags | b) : (Flags & ~b); };
    if (n == "STRETCHED")
        bit(flStretched);
    else if (n == "CENTER")
        bit(pfCenter);
    else if (n == "KEEPASPECT")
        bit(pfKeepAspect);
    else if (n == "TRANSPARENT")
        bit(pfTransparent);
    else if (n == "BLOBTYPE")
        BlobType = uint8_t(v.AsInteger());
    else if (n == "DATAFIELD")
        Memo = {VarToStr(v)}; // the field the picture is read from, "[...]"
    else
        TRMView::SetPropValue(name, v);
}
Variant TRMPictureView::GetPropValue(const std::string& name) {
    std::string n = up(name);
    if (n == "STRETCHED") return Stretched();
    if (n == "CENTER") return Center();
    if (n == "KEEPASPECT") return KeepAspect();
    if (n == "TRANSPARENT") return Transparent();
    if (n == "BLOBTYPE") return int(BlobType);
    if (n == "DATAFIELD") return Memo.empty() ? std::string() : Memo[0];
    return TRMView::GetPropValue(name);
}

void TRMPictureView::DefineProperties() {
    TRMView::DefineProperties();
    AddProperty("Picture", rmdtHasEditor, &RMEditorHooks.PictureEditor);
    for (const char* p : {"Stretched", "Center", "KeepAspect"}) AddProperty(p, rmdtBoolean);
    AddProperty("DataField", rmdtString | rmdtHasEditor | rmdtOneObject, &RMEditorHooks.DataFieldEditor);
    AddEnumProperty("BlobType", "btBMP;btJPG;btICO;btWMF;btGIF");
    AddProperty("Transparent", rmdtBoolean);
    AddProperty("OnBeforePrint", rmdtHasEditor | rmdtOneObject, &RMEditorHooks.BeforePrintScriptEditor);
    AddProperty("OnAfterPrint", rmdtHasEditor | rmdtOneObject, &RMEditorHooks.AfterPrintScriptEditor);
}

int TRMPictureView::ShowEditor() {
    TRMEditorHooksRec::Call(&RMEditorHooks.PictureEditor, this);
    return 1;
}

bool TRMPictureView::KnowsMethod(const std::string& n) const { return n == "LOADFROMFILE" || TRMView::KnowsMethod(n); }

Variant TRMPictureView::DoMethod(const std::string& name, const std::vector<Variant>& params) {
    if (UpperCase(Trim(name)) != "LOADFROMFILE") return TRMView::DoMethod(name, params);
    // A name that is empty or names no file leaves the picture empty.
    std::string t = params.empty() ? std::string() : VarToStr(params[0]);
    // An empty parameter gives no file; otherwise it is evaluated by the report when there is one,
    // then trimmed.
    std::string file = Trim(t).empty() ? std::string()
                                       : Trim(VarToStr(Parent && Parent->Report ? Parent->Report->Calc(t) : Variant(t)));
    // The picture is emptied first, so a missing file or unknown bytes leave it empty.
    Picture = TRMPictureData();
    if (!file.empty() && FileExists(file)) {
        Picture.Bytes = ReadFileBytes(file);
        Picture.Kind = TRMPictureData::KindOf(Picture.Bytes);
        if (Picture.Kind == pkNone) Picture.Bytes.clear();
    }
    return Null();
}

void TRMPictureView::GetBlob(const Variant& value, bool noData) {
    // The old picture is always dropped; a Null, clear or empty value leaves the picture empty.
    Picture = TRMPictureData();
    if (noData || VarIsNull(value) || VarIsClear(value)) return;
    std::string bytes = VarToStr(value);
    if (bytes.empty()) return;
    static const std::string jfif("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
    uint8_t kind = TRMPictureData::KindOf(bytes);
    // A JFIF header makes the picture a JPEG and sets BlobType 1.
    if (bytes.compare(0, jfif.size(), jfif) == 0) {
        kind = pkJpeg;
        BlobType = 1;
    } else if (kind == pkNone) {
        static const uint8_t byName[] = {pkBitmap, pkJpeg, pkIcon, pkMetafile};
        // Unsniffed bytes follow BlobType: 0 bitmap, 1 JPEG, 2 icon, 3 metafile; 4 or more gives
        // none.
        kind = BlobType < 4 ? byName[BlobType] : uint8_t(pkNone);
    }
    Picture.Kind = kind;
    Picture.Bytes = std::move(bytes);
}

void TRMPictureView::Draw(TCanvas* canvas) {
    BeginDraw(canvas);
    auto g = Picture.Decode();
    // No decodable picture draws the fill, a label and the frame instead.
    if (!g || g->Width() <= 0 || g->Height() <= 0) {
        ShowBackground();
        // Design shows where the picture goes; bytes we cannot show (a
        // Windows metafile) keep the mark in built pages too.
        if (!Picture.Empty() || !RMPreparedMode) {
            canvas->Font()->SetName("宋体");
            canvas->Font()->SetHeight(-12);
            canvas->Font()->SetColor(clBlack);
            canvas->Font()->SetStyle({});
            canvas->Brush()->SetStyle(bsClear);
            canvas->TextOut(DrawRect.Left + 20, DrawRect.Top + 3, GetDesignText());
            canvas->Brush()->SetStyle(bsSolid);
        }
        ShowFrame();
        return;
    }
    const TRect& d = DrawRect;
    TRect r = d;
    const int pw = g->Width(), ph = g->Height();
    if (Stretched()) {
        if (KeepAspect()) {
            // KeepAspect scales by the smaller factor: a 400×100 picture in 200×100 gives kx 0.5,
            // so the bottom becomes Top + 50.
            double kx = double(d.Width()) / pw, ky = double(d.Height()) / ph;
            if (kx >= ky)
                r.Right = r.Left + int(std::lround(pw * ky));
            else
                r.Bottom = r.Top + int(std::lround(ph * kx));
            if (Center()) OffsetRect(r, (d.Width() - r.Width()) / 2, (d.Height() - r.Height()) / 2);
        }
    } else {
        // The picture in its own size, scaled as the page is.
        int w = int(std::lround(pw * ScaleX)), h = int(std::lround(ph * ScaleY));
        r = TRect(d.Left, d.Top, d.Left + w, d.Top + h);
        if (Center()) OffsetRect(r, (d.Width() - w) / 2, (d.Height() - h) / 2);
    }
    ShowBackground();
    {
        const TCopyMode mode = canvas->CopyMode();
        int saved = canvas->SaveDC();
        // Copy mode and device context are restored even if drawing throws.
        ScopeExit restore([&] {
            canvas->RestoreDC(saved);
            canvas->SetCopyMode(mode);
        });
        // Transparent pictures are ANDed onto what lies below.
        canvas->SetCopyMode(Transparent() ? cmSrcAnd : cmSrcCopy);
        canvas->IntersectClipRect(d);
        RMDrawGraphic(canvas, r, g.get(), IsPrinting);
    }
    ShowFrame();
}

void TRMPictureView::LoadFromStream(TStream& s) {
    ReadViewRecord(s);
    Picture = RMReadPicture(s, true, &BlobType);
}
void TRMPictureView::SaveToStream(TStream& s) {
    ObjectVersion = 10;
    ClassVersion = 0;
    WriteViewRecord(s);
    RMWritePicture(s, Picture, true, BlobType);
}

TRMLineView::TRMLineView() {
    ObjectType = rmgtLine;
    BaseName = "Line";
    LeftFrame.Visible = true;
}
void TRMLineView::Draw(TCanvas* canvas) {
    // The line is the top side of a flat object or the left side of a
    // narrow one, and the object takes that shape.
    const bool horizontal = Height < Width;
    if (horizontal)
        Height = 0;
    else
        Width = 0;
    TopFrame.Visible = horizontal;
    LeftFrame.Visible = !horizontal;
    RightFrame.Visible = BottomFrame.Visible = false;
    BeginDraw(canvas);
    ShowFrame();
}
void TRMLineView::LoadFromStream(TStream& s) { ReadViewRecord(s); }
void TRMLineView::SaveToStream(TStream& s) {
    ObjectVersion = 10;
    WriteViewRecord(s);
}

TRMCalcMemoView::TRMCalcMemoView() {
    ObjectType = rmgtCalcMemo;
    BaseName = "CalcMemo";
    // Scripts name the kinds of total.
    static const char* const kinds[] = {"rmdcSum", "rmdcCount", "rmdcAvg", "rmdcMax", "rmdcMin", "rmdcUser"};
    // Each construction sets rmdcSum to rmdcUser as 0 to 5 in the shared constants.
    for (int i = 0; i < 6; ++i) RMGetConstants().SetVariable(kinds[i], i);
}
void TRMCalcMemoView::SetPropValue(const std::string& name, const Variant& v) {
    std::string n = up(name);
    auto bit = [&](uint16_t b, bool on) { Flags = on ? (Flags | b) : (Flags & ~b); };
    // Held to the six total kinds 0 to 5.
    if (n == "DBCALCTYPE")
        DBCalcType = uint8_t(std::clamp(v.AsInteger(), 0, 5));
    else if (n == "DATABAND")
        DataBand = VarToStr(v);
    else if (n == "RESETAFTERPRINT")
        ResetAfterPrint = !TotalCalc() && v.AsBoolean(); // a grand total never restarts
    else if (n == "FILTER")
        Filter = VarToStr(v);
    else if (n == "TOTALCALC") {
        // Bit 0x2000 is TotalCalc; setting it also clears ResetAfterPrint.
        bit(0x2000, v.AsBoolean());
        if (v.AsBoolean()) ResetAfterPrint = 0;
    } else if (n == "CALCNOVISIBLE")
        bit(0x4000, v.AsBoolean());
    else if (n == "INTALIZEVALUE")
        IntalizeValue = VarToStr(v);
    else if (n == "AGGREGATEVALUE")
        AggregateValue = VarToStr(v);
    else if (n == "OUTBIGNUM")
        Flags2 = v.AsBoolean() ? (Flags2 | 0x08) : (Flags2 & ~0x08);
    else if (n == "CALCVALUE") {
        // Only while the final (or only) pass builds.
        if (RMPreparedMode && (!Parent || !Parent->Report || Parent->Report->FinalPass)) CalcValue = RMToNumber(v);
    } else if (n == "COUNT" || n == "CALCTYPE" || n == "STRETCHED" || n == "WORDWRAP" || n == "AUTOWIDTH" ||
               n == "MASTERMEMOVIEW") {
        // Read-only, or not a property of a total.
    } else
        TRMMemoView::SetPropValue(name, v);
}

Variant TRMCalcMemoView::GetPropValue(const std::string& name) {
    std::string n = up(name);
    if (n == "DBCALCTYPE") return int(DBCalcType);
    if (n == "DATABAND") return DataBand;
    if (n == "RESETAFTERPRINT") return bool(ResetAfterPrint);
    if (n == "FILTER") return Filter;
    if (n == "TOTALCALC") return TotalCalc();
    if (n == "CALCNOVISIBLE") return CalcNoVisible();
    if (n == "COUNT") return AvgCount;
    if (n == "INTALIZEVALUE") return IntalizeValue;
    if (n == "AGGREGATEVALUE") return AggregateValue;
    if (n == "OUTBIGNUM") return OutBigNum();
    if (n == "CALCVALUE") return GetValue();
    if (n == "CALCTYPE") return std::string("(CalcType)");
    if (n == "STRETCHED" || n == "WORDWRAP" || n == "AUTOWIDTH" || n == "MASTERMEMOVIEW") return Null();
    return TRMMemoView::GetPropValue(name);
}

void TRMCalcMemoView::DefineProperties() {
    TRMMemoView::DefineProperties();
    for (const char* p : {"Stretched", "Wordwrap", "AutoWidth", "MasterMemoView"}) DelProperty(p);
    AddEnumProperty("DBCalcType", "rmdcSum;rmdcCount;rmdcAvg;rmdcMax;rmdcMin;rmdcUser", {0, 1, 2, 3, 4, 5});
    AddProperty("DataBand", rmdtEnum);
    AddProperty("CalcType", rmdtHasEditor, &RMEditorHooks.CalcMemoEditor);
    AddProperty("ResetAfterPrint", rmdtBoolean);
    AddProperty("Filter", rmdtString);
    AddProperty("TotalCalc", rmdtBoolean);
    AddProperty("CalcNoVisible", rmdtBoolean);
    AddProperty("Count", rmdtInteger);
    AddProperty("IntalizeValue", rmdtString);
    AddProperty("AggregateValue", rmdtString);
    AddProperty("OutBigNum", rmdtBoolean);
    AddProperty("CalcValue", rmdtFloat);
}

bool TRMCalcMemoView::KnowsMethod(const std::string& n) const { return n == "RESET" || TRMMemoView::KnowsMethod(n); }

Variant TRMCalcMemoView::DoMethod(const std::string& name, const std::vector<Variant>& params) {
    if (up(name) == "RESET") {
        Reset();
        return Null();
    }
    return TRMMemoView::DoMethod(name, params);
}

void TRMCalcMemoView::ForgetBuild() {
    TRMMemoView::ForgetBuild();
    CalcValue = 0;
    Started = false;
    AvgTotal = 0;
    AvgCount = 0;
    SavedValues.clear();
    SavedIndex = 0;
}

void TRMCalcMemoView::LoadFromStream(TStream& s) {
    TRMMemoView::LoadFromStream(s);
    const int Q = RMStreamVersion * 100 + ObjectVersion * 10 + ClassVersion;
    // Class versions above 10 carry one leading byte, which is read and dropped; SaveToStream
    // writes it as 1.
    if (ClassVersion > 10) RMReadByte(s);
    ResetAfterPrint = RMReadByte(s);
    DBCalcType = RMReadByte(s);
    DataBand = RMReadString(s);
    Filter = Q > 3420 ? RMReadString(s) : std::string();
    // Streams up to 3800 get bit 0x4000, which CalcNoVisible reads.
    if (Q <= 3800) Flags |= 0x4000;
    // The initial and aggregate expressions exist only after 4000.
    if (Q > 4000) {
        IntalizeValue = RMReadString(s);
        AggregateValue = RMReadString(s);
    }
}
void TRMCalcMemoView::SaveToStream(TStream& s) {
    TRMMemoView::SaveToStream(s);
    // The leading byte LoadFromStream skips for class version 12.
    RMWriteByte(s, 1);
    RMWriteByte(s, ResetAfterPrint);
    RMWriteByte(s, DBCalcType);
    RMWriteString(s, DataBand);
    RMWriteString(s, Trim(Filter));
    RMWriteString(s, IntalizeValue);
    RMWriteString(s, AggregateValue);
}

// ---------------------------------------------------------------- money view

TRMMoneyView::TRMMoneyView() {
    ObjectType = rmgtMoney;
    BaseName = "MoneyMemo";
}

void TRMMoneyView::LoadFromStream(TStream& s) {
    // Reads the money fields after the memo's, in the order SaveToStream writes them, holding
    // widths and digit counts.
    TRMMemoView::LoadFromStream(s);
    DecimalLineColor = TColor(RMReadInteger(s));
    ThousandsLineColor = TColor(RMReadInteger(s));
    LineColor = TColor(RMReadInteger(s));
    ShowTitle = RMReadBoolean(s);
    LineWidth = RMReadIntIn(s, 0, RMWidestFrame);
    Digits = RMReadIntIn(s, 0, RMMostDigits);
    Decimals = RMReadIntIn(s, 0, RMMostDigits);
    CurrencySymbol = RMReadString(s);
}

void TRMMoneyView::SaveToStream(TStream& s) {
    TRMMemoView::SaveToStream(s);
    RMWriteInteger(s, int32_t(DecimalLineColor));
    RMWriteInteger(s, int32_t(ThousandsLineColor));
    RMWriteInteger(s, int32_t(LineColor));
    RMWriteBoolean(s, ShowTitle);
    RMWriteInteger(s, LineWidth);
    RMWriteInteger(s, Digits);
    RMWriteInteger(s, Decimals);
    RMWriteString(s, CurrencySymbol);
}

void TRMMoneyView::DefineProperties() {
    TRMMemoView::DefineProperties();
    // The names begin with a space and are compared after UpperCase.
    AddProperty(" 标题", rmdtBoolean);
    AddProperty(" 货币符号", rmdtString);
    for (const char* p : {" 数字位数", " 小数点位数", " 分割线宽度"}) AddProperty(p, rmdtInteger);
    for (const char* p : {" 分割线颜色", " 千位分割线颜色", " 小数点分割线颜色"}) AddProperty(p, rmdtColor);
}

void TRMMoneyView::SetPropValue(const std::string& name, const Variant& v) {
    std::string n = up(name);
    if (n == " 标题")
        ShowTitle = v.AsBoolean();
    else if (n == " 货币符号")
        CurrencySymbol = v.AsString();
    else if (n == " 数字位数")
        Digits = RMHeldInt(v, 0, RMMostDigits);
    else if (n == " 小数点位数")
        Decimals = RMHeldInt(v, 0, RMMostDigits);
    else if (n == " 分割线宽度")
        LineWidth = RMHeldInt(v, 0, RMWidestFrame);
    else if (n == " 分割线颜色")
        LineColor = TColor(v.AsInteger());
    else if (n == " 千位分割线颜色")
        ThousandsLineColor = TColor(v.AsInteger());
    else if (n == " 小数点分割线颜色")
        DecimalLineColor = TColor(v.AsInteger());
    else
        TRMMemoView::SetPropValue(name, v);
}

Variant TRMMoneyView::GetPropValue(const std::string& name) {
    std::string n = up(name);
    if (n == " 标题") return ShowTitle;
    if (n == " 货币符号") return CurrencySymbol;
    if (n == " 数字位数") return Digits;
    if (n == " 小数点位数") return Decimals;
    if (n == " 分割线宽度") return LineWidth;
    if (n == " 分割线颜色") return int(LineColor);
    if (n == " 千位分割线颜色") return int(ThousandsLineColor);
    if (n == " 小数点分割线颜色") return int(DecimalLineColor);
    return TRMMemoView::GetPropValue(name);
}

TColor TRMMoneyView::SeparatorColor(int i) const {
    // Separator i stands before cell i. With 10 digits and 2 decimals, i 8 is the decimal point, i
    // 5 and 2 get the thousands colour, and the rest the plain one.
    if (i == Digits - Decimals) return DecimalLineColor;
    return (Digits - Decimals - i) % 3 != 0 ? LineColor : ThousandsLineColor;
}

std::vector<std::string> TRMMoneyView::AmountCells(const std::string& text0, int& firstCell) const {
    // "123.4" with 10 digits and 2 decimals gives "12340" in cells 5 to 9. A currency symbol takes
    // cell 4. With no decimals, "123.9" gives "123" in cells 7 to 9.
    const int D = std::max(1, Digits), P = std::clamp(Decimals, 0, D);
    std::string t = Trim(text0);
    if (P == 0) {
        // The whole-number part, cut towards zero.
        double d = RMStrToFloat(t);
        t = std::to_string(int64_t(std::trunc(d)));
    }
    t = Trim(t);
    size_t dot = t.find('.');
    if (dot != std::string::npos && t.size() > dot + 1 + size_t(P)) t.resize(dot + 1 + size_t(P));
    if (dot == std::string::npos && P > 0)
        t += "." + std::string(size_t(P), '0');
    else if (dot != std::string::npos)
        while (int(t.size() - dot - 1) < P) t += '0';
    int L = int(t.size());
    bool symbol = !CurrencySymbol.empty();
    // Too many digits for the cells become stars, with the dot at the same place.
    if ((symbol && L - 1 >= D) || (!symbol && L - 1 > D))
        t = std::string(size_t(std::max(0, D - P - (symbol ? 1 : 0))), '*') + "." + std::string(size_t(P), '*');
    L = int(t.size());
    if (P > 0 && L - P - 1 >= 0) t.erase(size_t(L - P - 1), 1);
    firstCell = P > 0 ? D - L : D - L - 1;
    std::vector<std::string> cells;
    if (symbol) cells.push_back(CurrencySymbol);
    for (char c : t) cells.push_back(std::string(1, c));
    if (!symbol) ++firstCell;
    return cells;
}

void TRMMoneyView::Draw(TCanvas* canvas) {
    BeginDraw(canvas);
    ShowBackground();
    // A money view with no cells would divide by zero: it shows as a frame.
    const int D = Digits, P = Decimals, LW = std::max(0, LineWidth);
    TRect r = DrawRect;
    if (D >= 1) {
        int W = r.Width();
        CellWidth = (W - (D - 1) * LW) / D;
        CellRest = W - (D - 1) * LW - CellWidth * D;
        auto x = [&](int i) { return r.Left + CellRest + i * (CellWidth + LW); };
        auto lines = [&] {
            for (int i = 1; i < D; ++i) {
                canvas->Pen()->SetColor(SeparatorColor(i));
                canvas->Pen()->SetWidth(std::max(1, LW));
                canvas->MoveTo(x(i) - LW, r.Top);
                canvas->LineTo(x(i) - LW, r.Bottom);
            }
            canvas->Pen()->SetWidth(1);
        };
        lines();
        Font.ApplyTo(canvas->Font(), ScaleY);
        canvas->Brush()->SetStyle(bsClear);
        auto cellText = [&](int cell, const std::string& t) {
            int dx = (CellWidth - canvas->TextWidth(t)) / 2, dy = (r.Height() - canvas->TextHeight(t)) / 2 + 1;
            canvas->TextOut(x(cell) + dx, r.Top + dy, t);
        };
        if (ShowTitle) {
            int N = D - P;
            // Unit captions run from the decimal point: integer units leftwards, decimal units
            // rightwards.
            if (D < 20 && P <= 5 && P >= 0)
                for (int g = 0; g < D; ++g) {
                    // Captions past the unit lists stay blank.
                    size_t k = g < N ? size_t(N - g - 1) : size_t(g - N);
                    const auto& list = g < N ? IntegerUnits : DecimalUnits;
                    if (k < list.size()) cellText(g, list[k]);
                }
        } else {
            std::string text;
            for (auto& l : Memo) text += l;
            if (!Trim(text).empty()) {
                int first = 0;
                auto cells = AmountCells(text, first);
                for (size_t i = 0; i < cells.size(); ++i) {
                    int cell = first + int(i);
                    if (cell >= 0 && cell < D) cellText(cell, cells[i]);
                }
            }
        }
        canvas->Brush()->SetStyle(bsSolid);
        // The separators are drawn again after the text, so no character covers them.
        lines();
    }
    ShowFrame();
}

TRMRegionView::TRMRegionView() {
    ObjectType = rmgtRegion;
    BaseName = "Region";
    // A region is hidden in built pages and is marked as a region.
    Visible = false;
    IsRegion = 1;
}

void TRMRegionView::DefineProperties() {
    TRMView::DefineProperties();
    for (const char* p : {"BandAlign", "FillColor", "FrameWidth", "FrameTyp", "FrameStyle", "FrameColor", "PrintVisible"})
        DelProperty(p);
}

std::vector<TRMView*> TRMRegionView::Contents(TRMPage* page) {
    // Only objects listed after the region and wholly inside it count; objects before it get their
    // InRegion cleared.
    std::vector<TRMView*> held;
    if (!page) return held;
    bool after = false;
    for (auto& o : page->Objects) {
        if (o.get() == this) {
            after = true;
            continue;
        }
        if (!after)
            o->InRegion = 0;
        else if (o->Left >= Left && o->Top >= Top && o->Left + o->Width <= Left + Width &&
                 o->Top + o->Height <= Top + Height)
            held.push_back(o.get());
    }
    return held;
}

void TRMRegionView::MoveContents(TRMPage* page, int dx, int dy) {
    for (TRMView* o : Contents(page)) {
        // Moved contents are marked InRegion.
        o->InRegion = 1;
        o->Left += dx;
        o->Top += dy;
    }
}

void TRMRegionView::Draw(TCanvas* canvas) {
    // A region is a design aid only: built pages never hold one.
    if (RMPreparedMode) return;
    LeftFrame.Visible = TopFrame.Visible = RightFrame.Visible = BottomFrame.Visible = false;
    // Aligns first, then draws the hatch and a double outline, then the contents on top, clearing
    // their InRegion after each.
    ApplyBandAlign();
    BeginDraw(canvas);
    ShowBackground();
    canvas->Brush()->SetBitmap(RMGetRegionHatch());
    canvas->FillRect(DrawRect);
    canvas->Brush()->SetBitmap(nullptr);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(TColor(0xFF8080));
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(DrawRect);
    canvas->Rectangle(DrawRect.Left + 1, DrawRect.Top + 1, DrawRect.Right - 1, DrawRect.Bottom - 1);
    canvas->Brush()->SetStyle(bsSolid);
    // What the region holds shows above its hatch.
    for (TRMView* o : Contents(Parent)) {
        o->Draw(canvas);
        o->InRegion = 0;
    }
}

void TRMRegionView::LoadFromStream(TStream& s) { ReadViewRecord(s); }
void TRMRegionView::SaveToStream(TStream& s) {
    ObjectVersion = 10;
    WriteViewRecord(s);
}

// ---------------------------------------------------------------- registry

namespace {
std::vector<TRMAddInObjectInfo>* addIns = nullptr;
}

void RMRegisterObjectByRes(const std::string& className, TRMViewFactory create, const std::string& bitmapName,
                           const std::string& hint, TRMObjEditorClass editorClass, bool isControl) {
    // Allocated on the first registration; RMGetAddInCount gives -1 before then.
    if (!addIns) addIns = new std::vector<TRMAddInObjectInfo>;
    // A class name registered again in any case is ignored; the first one stays.
    for (auto& a : *addIns)
        if (SameText(a.ClassName, className)) return;
    addIns->push_back({className, std::move(create), bitmapName, hint, isControl, std::move(editorClass)});
}

int RMGetAddInCount() { return addIns ? int(addIns->size()) : -1; }
const TRMAddInObjectInfo* RMGetAddIn(int i) {
    return addIns && i >= 0 && i < int(addIns->size()) ? &(*addIns)[size_t(i)] : nullptr;
}

void RMRegisterBuiltInAddIns(); // RM_BarCodeView.cpp

std::unique_ptr<TRMView> RMCreateObject(uint8_t type, const std::string& className) {
    std::unique_ptr<TRMView> v;
    switch (type) {
    case rmgtMemo: v = std::make_unique<TRMMemoView>(); break;
    case rmgtPicture: v = std::make_unique<TRMPictureView>(); break;
    case rmgtBand: v = std::make_unique<TRMBandView>(); break;
    case rmgtSubReport: v = std::make_unique<TRMSubReportView>(); break;
    case rmgtLine: v = std::make_unique<TRMLineView>(); break;
    case rmgtCalcMemo: v = std::make_unique<TRMCalcMemoView>(); break;
    case rmgtMoney: v = std::make_unique<TRMMoneyView>(); break;
    case rmgtRegion: v = std::make_unique<TRMRegionView>(); break;
    case rmgtAddIn: {
        // Built-in add-ins register on every add-in lookup, and repeats are ignored by name.
        RMRegisterBuiltInAddIns();
        if (addIns)
            for (auto& a : *addIns)
                if (SameText(a.ClassName, className)) {
                    v = a.Create();
                    break;
                }
        if (!v) {
            // The text grows with every class a load misses, so the load
            // can name them all at its end.
            RMErrorFlag = true;
            // Each missing class adds its name to the text, and every throw carries the names
            // gathered so far.
            RMErrorText += className + "\r";
            throw EClassNotFound(RMErrorText);
        }
        break;
    }
    default:
        // A type byte no class answers to: named like a missing class, so
        // the load that skips it says so.
        RMErrorFlag = true;
        RMErrorText += "Object type " + std::to_string(type) + "\r";
        throw EClassNotFound(RMErrorText);
    }
    return v;
}

// ---------------------------------------------------------------- script methods

namespace {
// The text a list of lines comes to, kept for the list a script wrote
// last: a script adding a hundred thousand lines counted the whole list
// again at each, and took minutes. The count is taken again whenever the
// list is not as the script left it (its lines or its last line differ).
struct TRMCountedLines {
    const TRMLines* List = nullptr;
    size_t Lines = 0, LastLine = 0;
    double Bytes = 0;
    // The cache key is the list's address, its size and its last line's length; a change in any of
    // them recounts every line at its size plus 2.
    double Of(const TRMLines& list) {
        const size_t last = list.empty() ? 0 : list.back().size();
        if (List != &list || Lines != list.size() || LastLine != last) {
            double bytes = 0;
            for (const std::string& l : list) bytes += double(l.size()) + 2;
            Keep(list, bytes);
        }
        return Bytes;
    }
    void Keep(const TRMLines& list, double bytes) {
        *this = {&list, list.size(), list.empty() ? 0 : list.back().size(), bytes};
    }
} countedLines;
} // namespace

bool RMDoStringsMethod(TRMLines& list, const std::string& method, Variant& result, const std::vector<Variant>& params,
                       const std::string& propName, const std::function<Variant(const std::string&)>& calc) {
    auto text = [&](size_t i) { return i < params.size() ? VarToStr(params[i]) : std::string(); };
    auto value = [&](size_t i) { return calc(text(i)); };
    // The list is one text, its lines joined: a line added or put in its
    // place counts against the text ceiling with every other line, or a
    // script adding a long line in a loop fills the memory.
    auto checkedInto = [&](size_t line, std::string t) {
        // Each line with its line break; the one replaced no longer counts.
        const double bytes = countedLines.Of(list) + double(t.size()) + 2 -
                             (line < list.size() ? double(list[line].size()) + 2 : 0);
        RMCheckTextSize(bytes - 2);
        RMBuildKeepsText(double(t.size()));
        if (line < list.size())
            list[line] = std::move(t);
        else
            list.push_back(std::move(t));
        countedLines.Keep(list, bytes);
    };
    std::string m = UpperCase(method);
    if ((m == "SETINDEXPROPERTY" || m == "GETINDEXPROPERTY") && SameText(Trim(text(0)), propName)) {
        int line = int(RMToNumber(value(1)));
        if (m == "SETINDEXPROPERTY") {
            // A line equal to the count appends; any other out-of-range line is ignored.
            if (line >= 0 && line <= int(list.size())) checkedInto(size_t(line), VarToStr(value(2)));
            result = Null();
        } else {
            // A line out of range reads as an empty string.
            result = line >= 0 && line < int(list.size()) ? Variant(list[size_t(line)]) : Variant(std::string());
        }
        return true;
    }
    if (m == propName + ".ADD") {
        checkedInto(list.size(), VarToStr(value(0)));
        result = Null();
        return true;
    }
    if (m == propName + ".CLEAR") {
        list.clear();
        result = Null();
        return true;
    }
    if (m == propName + ".DELETE") {
        int line = int(RMToNumber(value(0)));
        if (line >= 0 && line < int(list.size())) list.erase(list.begin() + line);
        result = Null();
        return true;
    }
    if (m == propName + ".INDEXOF") {
        std::string t = VarToStr(value(0));
        auto it = std::find(list.begin(), list.end(), t);
        // An exact, case-sensitive match; -1 when absent.
        result = it == list.end() ? -1 : int(it - list.begin());
        return true;
    }
    return false;
}

Variant TRMView::DoMethod(const std::string& name, const std::vector<Variant>& params) {
    // List methods run only when the base returned Null; HIDE and SHOW set Visible even after the
    // base answered.
    Variant r = TRMObject::DoMethod(name, params);
    auto calc = [this](const std::string& e) -> Variant {
        // With no report, an expression is kept as its own text.
        if (Parent && Parent->Report) return Parent->Report->Calc(e);
        return e;
    };
    if (VarIsNull(r) && RMDoStringsMethod(Memo, name, r, params, "MEMO", calc)) return r;
    std::string n = UpperCase(Trim(name));
    if (n == "HIDE") SetPropValue("Visible", false);
    if (n == "SHOW") SetPropValue("Visible", true);
    return r;
}

bool TRMView::KnowsMethod(const std::string& n) const {
    // Expects the upper-case name.
    static const char* const kMethods[] = {"HIDE",        "SHOW",         "MEMO.ADD",         "MEMO.CLEAR",
                                           "MEMO.DELETE", "MEMO.INDEXOF", "SETINDEXPROPERTY", "GETINDEXPROPERTY"};
    return std::any_of(std::begin(kMethods), std::end(kMethods), [&](const char* m) { return n == m; });
}

int TRMMemoView::CalcTextWidth(const TRMLines& lines) {
    TCanvas* c = scratchCanvas();
    Font.ApplyTo(c->Font(), 1.0);
    // One measure of the lines joined, as a single line would print (the
    // line ends take no room).
    std::string t;
    for (auto& l : RMStripLineEnds(lines)) t += l;
    int count = 0;
    for (size_t i = 0; i < t.size(); i += RMUtf8CharLen(uint8_t(t[i]))) ++count;
    int w = t.empty() ? 0 : c->TextWidth(t) + CharSpacing * count;
    // Text width 50 with 5 characters, spacing 2, GapX 2 and frames 1 wide gives 60 + 4 + 0.5 +
    // 0.5 + 1 - 2 = 64.
    return int(std::lround(w + 2 * GapX + LeftFrame.Width / 2 + RightFrame.Width / 2 + 1 - CharSpacing));
}
