/*
 * Defines the report's placeable objects (memo, band, subreport, picture, line and form controls),
 * their property lists, the property and method access scripts use, their stream format, and a
 * factory that creates and clones them. CreateReportObject builds an object by type number, or by
 * registered class name for add-ins, and gives it the next ID. The property list is built only
 * when first needed, through EnsurePropList. SetProperty and GetProperty upper-case the name, and
 * each subclass lets the base class answer first. ReadFromStream and WriteToStream must take
 * fields in the same order, and Assign copies one object into another by writing it out and
 * reading it back. The globals CurrentReport, CurrentView and PrintingMode decide where names are
 * looked up and whether band views reach the band that is printing.
 */
#include "report2/model/FR_Class.h"
#include "report2/model/FR_Designer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "BuildCeilings.h"
#include "Controls.h"
#include "SysUtils.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Page.h"
#include "report2/model/FR_Report.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Parser.h"

// Counter from which CreateReportObject takes each new object's ID; CloneReportObject restores it
// afterwards so that a clone uses up no ID.
uint32_t NextObjectID = 0;
// Set by CreateReportObject when an add-in class is not registered; the text gathers each missing
// class name followed by "\r", and is never cleared here.
bool EngineErrorFlag = false;
std::string EngineErrorText;
TfrReport* CurrentReport = nullptr;
TfrReport* OutputReport = nullptr;
TfrPage* CurrentPage = nullptr;
TfrView* CurrentView = nullptr;
// While true, band views pass geometry and visibility through to their run-time band, and the
// Next, Prior, First and EOF calls act on its dataset.
bool PrintingMode = false;
int TotalPages = 0;
bool QuietNames = false;
Variant CurrentValue;
uint8_t EngineCharset = 1; // the default character set of the engine's texts
// When set, the arguments of list Add, Delete and IndexOf calls are evaluated through it; when
// unset, they are used as given.
std::function<Variant(const std::string&)> EngineEvaluate;

namespace {

// Null and Empty both read as an empty string, so neither reaches AsString.
std::string varText(const Variant& v) { return v.IsNull() || v.IsEmpty() ? std::string() : v.AsString(); }

Variant evaluate(const Variant& text) {
    if (EngineEvaluate) return EngineEvaluate(varText(text));
    return text;
}

// Halves to even, as every rounding of stored geometry.
// Halves to even, as every rounding of stored geometry; past what an int
// holds it stops at the limit.
int32_t roundEven(double v) {
    // Only NaN compares unequal to itself; it maps to 0 rather than reaching the integer
    // conversion.
    if (!(v == v)) return 0;
    // Under the default rounding mode, nearbyint sends 2.5 to 2 and 3.5 to 4. Clamping first
    // keeps, for example, 1e12 at INT32_MAX instead of an out-of-range conversion.
    return int32_t(std::clamp(std::nearbyint(v), double(INT32_MIN), double(INT32_MAX)));
}

// A whole width up to 10 is stored as itself, any other as thousandths;
// the reader takes 10 or less as whole, so a thousandths value is at least
// 11 (an old writer stored whole widths above 10 as themselves, which read
// back a thousand times thinner).
int32_t encodeFrameWidth(float w) {
    // Worked values: 2 is stored as 2, 0.5 becomes roundEven(500) = 500, and 12 becomes 12000. A
    // width of 0.001 gives 1, which is raised to 11, and -1 gives -1000, which is also raised to
    // 11.
    if (w == std::floor(w) && w >= 0 && w <= 10) return int32_t(w);
    return std::max<int32_t>(11, roundEven(double(w) * 1000));
}

// Reads back 500 as 0.5, 10 as 10 and 11 as 0.011.
float decodeFrameWidth(int32_t v) { return v <= 10 ? float(v) : float(v / 1000.0); }

// The text a list of lines comes to (each line and its line break), kept
// for the list a script wrote last, so that a script adding a million
// short lines does not count the whole list again at every line.
struct CountedList {
    // The cache key: the list's address, its line count and the length of its last line. Bytes
    // holds the total those three were counted with.
    const TfrLines* List = nullptr;
    size_t Lines = 0, LastLine = 0;
    double Bytes = 0;
} counted;

// Counts again only when the key differs from the cached one. For example, the lines "ab" and "c"
// come to (2+1)+(1+1) = 5.
double listBytes(const TfrLines& list) {
    const size_t last = list.empty() ? 0 : list.back().size();
    if (counted.List != &list || counted.Lines != list.size() || counted.LastLine != last) {
        double bytes = 0;
        for (const std::string& l : list) bytes += double(l.size()) + 1;
        counted = {&list, list.size(), last, bytes};
    }
    return counted.Bytes;
}

// Stores a total the caller has already worked out after changing the list, so the next listBytes
// call matches the key and needs no recount.
void keepCount(const TfrLines& list, double bytes) {
    counted = {&list, list.size(), list.empty() ? 0 : list.back().size(), bytes};
}

// A property's editor: the designer's hook for it, on the object.
std::function<void()> hook(TfrEditorHook TfrEditorHooks::*slot, TfrView* view) {
    // Captures the hook slot, not its value, so EditorHooks is read at call time: a hook installed
    // after the property list was built is still used, and an empty slot does nothing.
    return [slot, view] {
        if (EditorHooks.*slot) (EditorHooks.*slot)(view);
    };
}

} // namespace

// The width that a write and read back will yield. For example, 0.0004 encodes as 11 and reads
// back as 0.011, while 3 stays 3.
float frStoredFrameWidth(double width) { return decodeFrameWidth(encodeFrameWidth(float(width))); }

// NaN gives 0; any other value is held within plus or minus BuildCeilings::FarthestPixels and then
// rounded.
int frHeldPixels(const Variant& value) {
    const double v = value.AsDouble();
    if (!(v == v)) return 0;
    constexpr double far = BuildCeilings::FarthestPixels;
    return int(Round(std::clamp(v, -far, far)));
}

// ------------------------------------------------------------------ TfrObject

void TfrObject::AddProperty(const std::string& name, uint16_t propType, std::function<void()> editor) {
    // Appends without checking for duplicates; PropRecByName finds the first record with a name.
    TfrPropRec r;
    r.Name = name;
    r.PropType = propType;
    r.Editor = std::move(editor);
    PropList.push_back(std::move(r));
}

void TfrObject::AddEnumProperty(const std::string& name, const std::string& namesText,
                                const std::vector<Variant>& values) {
    TfrPropRec r;
    r.Name = name;
    r.PropType = propEnum;
    // Names are split on semicolons. EnumValues stays Null when no values are given or the first
    // one is Null, which is how band views declare enumerations filled in later.
    r.Enum = SplitBySemicolon(namesText);
    if (values.empty() || values[0].IsNull())
        r.EnumValues = Null();
    else
        r.EnumValues = VarArrayOf(values);
    PropList.push_back(std::move(r));
}

// Case-insensitive linear search; returns the first match, or nullptr when there is none.
TfrPropRec* TfrObject::PropRecByName(const std::string& name) {
    for (TfrPropRec& r : PropList)
        if (SameText(r.Name, name)) return &r;
    return nullptr;
}

// Builds the list only while it is empty, so repeated calls cost nothing; a null object is
// ignored.
void EnsurePropList(TfrObject* object) {
    if (object && object->PropList.empty()) object->BuildPropList();
}

// Expects n already upper-cased. Other names leave the font unchanged, so callers can pass every
// property name through here.
void TfrObject::SetFontProperty(TFont& font, const std::string& n, const Variant& v) {
    if (n == "FONT.NAME")
        font.SetName(varText(v));
    else if (n == "FONT.SIZE")
        font.SetSize(v.AsInteger());
    else if (n == "FONT.STYLE")
        font.SetStyle(CodeToFontStyle(v.AsInteger()));
    else if (n == "FONT.COLOR")
        font.SetColor(TColor(v.AsInteger()));
}

// Null means "not a font property", and callers test for it before trying their own names.
Variant TfrObject::GetFontProperty(const TFont& font, const std::string& n) {
    if (n == "FONT.NAME") return font.Name();
    if (n == "FONT.SIZE") return font.Size();
    if (n == "FONT.STYLE") return FontStyleToCode(font.Style());
    if (n == "FONT.COLOR") return int(font.Color());
    return Null();
}

// SETINDEXPROPERTY and GETINDEXPROPERTY take p1 as the list's name (compared with prefix), p2 as
// the index and p3 as the new line. The prefix.ADD, CLEAR, DELETE and INDEXOF forms take an
// evaluated p1. Only the get and IndexOf forms return a value; every other path returns Null.
Variant TfrObject::CallListMethod(TfrLines& list, const std::string& method, const std::string& prefix,
                                  const Variant& p1, const Variant& p2, const Variant& p3) {
    // Lines a script puts into a list count against the text ceiling with
    // the lines already there: the list is one text.
    if (method == "SETINDEXPROPERTY") {
        int i = p2.AsInteger();
        if (varText(p1) == prefix && i >= 0 && i < int(list.size())) {
            std::string line = varText(p3);
            // The line break count does not change, so only the text differs. For example, lines
            // "ab" and "cde" total 7; replacing "ab" with "wxyz" gives 7 - 2 + 4 = 9.
            const double bytes = listBytes(list) - double(list[size_t(i)].size()) + double(line.size());
            // The size is checked before the assignment, so the list is changed only once the
            // check has returned.
            CheckTextSize(bytes);
            CountKeptText(double(line.size()));
            list[size_t(i)] = std::move(line);
            keepCount(list, bytes);
        }
    } else if (method == "GETINDEXPROPERTY") {
        int i = p2.AsInteger();
        // A wrong prefix or an index out of range falls through to the final Null.
        if (varText(p1) == prefix && i >= 0 && i < int(list.size())) return list[size_t(i)];
    } else if (method == prefix + ".ADD") {
        std::string line = varText(evaluate(p1));
        // The new line adds its length plus 1 for its line break: adding "xy" to a 5-byte list
        // gives 8.
        const double bytes = listBytes(list) + double(line.size()) + 1;
        CheckTextSize(bytes);
        CountKeptText(double(line.size()));
        list.push_back(std::move(line));
        keepCount(list, bytes);
    } else if (method == prefix + ".CLEAR") {
        // The cache is left as it was; the next listBytes call sees a different line count and
        // counts again.
        list.clear();
    } else if (method == prefix + ".DELETE") {
        // An evaluated index outside the list is ignored rather than treated as an error.
        int i = evaluate(p1).AsInteger();
        if (i >= 0 && i < int(list.size())) list.erase(list.begin() + i);
    } else if (method == prefix + ".INDEXOF") {
        // Exact, case-sensitive match; returns the first matching index, or -1 when there is none.
        std::string t = varText(evaluate(p1));
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == t) return int(i);
        return -1;
    }
    return Null();
}

// -------------------------------------------------------------------- TfrView

TfrView::TfrView() {
    // Two decimals with the point as separator: kind 0 (text).
    Format = (2 << 8) + '.';
}

TfrView::~TfrView() {
    // Clears the global CurrentView so it does not point at a destroyed view.
    if (CurrentView == this) CurrentView = nullptr;
}

void TfrView::SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

// Clears first, so building again does not duplicate records. Frame, fill, tag and band alignment
// entries appear only when HasFrameProperties holds.
void TfrView::BuildPropList() {
    ClearPropList();
    AddProperty("Name", propString | propSingle);
    for (const char* n : {"Left", "Top", "Width", "Height"}) AddProperty(n, propUnits);
    AddProperty("Flags", 0);
    if (HasFrameProperties()) {
        AddProperty("FrameTyp", propInteger);
        AddProperty("FrameWidth", propFloat | propUnits);
        AddProperty("FrameColor", propColor);
        AddEnumProperty("FrameStyle", "psSolid;psDash;psDot;psDashDot;psDashDotDot;psDouble", {0, 1, 2, 3, 4, 5});
        AddProperty("FillColor", propColor);
        AddProperty("Tag", propEditor | propSingle, hook(&TfrEditorHooks::Tag, this));
        AddEnumProperty("BandAlign", "baNone;baLeft;baRight;baCenter;baWidth;baBottom;baTop;baRest",
                        {0, 1, 2, 3, 4, 5, 6, 7});
    }
    AddProperty("Visible", propBoolean);
    AddProperty("Memo", propEditor | propSingle, hook(&TfrEditorHooks::Memo, this));
    AddProperty("Memo.Count", 0);
    AddProperty("Restrictions", propEditor, hook(&TfrEditorHooks::Restrictions, this));
}

// Unknown names are ignored, which lets subclasses call this first and then handle their own
// names. Visible is stored as 0xFFFF or 0, and MEMO and DATAFIELD both replace the whole Memo with
// the value split into lines.
void TfrView::SetProperty(const std::string& name, const Variant& v) {
    const std::string n = UpperCase(name);
    if (n == "NAME")
        Name = varText(v);
    else if (n == "LEFT")
        Left = v.AsInteger();
    else if (n == "TOP")
        Top = v.AsInteger();
    else if (n == "WIDTH")
        Width = v.AsInteger();
    else if (n == "HEIGHT")
        Height = v.AsInteger();
    else if (n == "FLAGS")
        Flags = uint16_t(v.AsInteger());
    else if (n == "FRAMETYP")
        FrameTyp = uint16_t(v.AsInteger());
    else if (n == "FRAMESTYLE")
        FrameStyle = uint16_t(v.AsInteger());
    else if (n == "FRAMEWIDTH")
        FrameWidth = float(v.AsDouble());
    else if (n == "FRAMECOLOR")
        FrameColor = TColor(v.AsInteger());
    else if (n == "FILLCOLOR")
        FillColor = TColor(v.AsInteger());
    else if (n == "VISIBLE")
        Visible = v.AsBoolean() ? 0xFFFF : 0;
    else if (n == "MEMO" || n == "DATAFIELD")
        Memo = SplitLines(varText(v));
    else if (n == "GAPX")
        GapX = v.AsInteger();
    else if (n == "GAPY")
        GapY = v.AsInteger();
    else if (n == "STRETCHED")
        SetStretched(v.AsBoolean());
    else if (n == "BANDALIGN")
        BandAlign = uint8_t(v.AsInteger());
    else if (n == "TAG")
        Tag = varText(v);
}

// Returns Null for unknown names, and subclasses use that as the signal to try their own.
// DATAFIELD gives the first Memo line, or an empty string when Memo has no lines.
Variant TfrView::GetProperty(const std::string& name) {
    const std::string n = UpperCase(name);
    if (n == "NAME") return Name;
    if (n == "LEFT") return Left;
    if (n == "TOP") return Top;
    if (n == "WIDTH") return Width;
    if (n == "HEIGHT") return Height;
    if (n == "FLAGS") return int(Flags);
    if (n == "FRAMETYP") return int(FrameTyp);
    if (n == "FRAMESTYLE") return int(FrameStyle);
    if (n == "FRAMEWIDTH") return double(FrameWidth);
    if (n == "FRAMECOLOR") return int(FrameColor);
    if (n == "FILLCOLOR") return int(FillColor);
    if (n == "VISIBLE") return Visible != 0;
    if (n == "MEMO") return JoinLines(Memo);
    if (n == "DATAFIELD") return Memo.empty() ? std::string() : Memo[0];
    if (n == "GAPX") return GapX;
    if (n == "GAPY") return GapY;
    if (n == "STRETCHED") return Stretched();
    if (n == "BANDALIGN") return int(BandAlign);
    if (n == "MEMO.COUNT") return int(Memo.size());
    if (n == "TAG") return Tag;
    return Null();
}

namespace {
// True for the four list method names under the given prefix, such as "MEMO.ADD".
bool listMethod(const std::string& n, const std::string& prefix) {
    return n == prefix + ".ADD" || n == prefix + ".CLEAR" || n == prefix + ".DELETE" || n == prefix + ".INDEXOF";
}
} // namespace

// Names scripts may call on any view: HIDE, SHOW, the two index forms, and the MEMO list methods.
bool TfrView::KnowsMethod(const std::string& n) const {
    return n == "HIDE" || n == "SHOW" || n == "SETINDEXPROPERTY" || n == "GETINDEXPROPERTY" || listMethod(n, "MEMO");
}

// Every name first goes to the Memo list. HIDE and SHOW are not list methods, so r stays Null for
// them, and they then set Visible through SetProperty.
Variant TfrView::CallMethod(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3) {
    Variant r = CallListMethod(Memo, name, "MEMO", p1, p2, p3);
    if (name == "HIDE") SetProperty("Visible", false);
    if (name == "SHOW") SetProperty("Visible", true);
    return r;
}

void TfrView::ReadFromStream(TStream& s) {
    // The name is stored from stream version 24 on, and at version 23 only in mode 0; otherwise a
    // fresh name is generated.
    if (StreamVersion > 23 || (StreamVersion == 23 && StreamMode == 0))
        Name = ReadStringByVersion(s);
    else
        MakeUniqueName();
    // The two record version bytes exist only from stream version 24 on; otherwise they keep their
    // earlier values, which the BandAlign test below and the subclasses' readers depend on.
    if (StreamVersion >= 24) {
        RecordVersion = ReadByteFromStream(s);
        RecordMinor = ReadByteFromStream(s);
    }
    Left = ReadExtentFromStream(s);
    Top = ReadExtentFromStream(s);
    Width = ReadExtentFromStream(s);
    Height = ReadExtentFromStream(s);
    Flags = ReadWordFromStream(s);
    FrameTyp = ReadWordFromStream(s);
    // The stored frame width is limited to the range 0 to frFarthest, then decoded as thousandths
    // when above 10.
    FrameWidth = decodeFrameWidth(ReadIntInFromStream(s, 0, frFarthest));
    FrameColor = TColor(ReadIntFromStream(s));
    FrameStyle = ReadWordFromStream(s);
    FillColor = TColor(ReadIntFromStream(s));
    // Only mode 0 carries the format; WriteToStream makes the same test, so both sides stay in
    // step.
    if (StreamMode == 0) {
        Format = ReadIntFromStream(s);
        FormatStr = ReadStringByVersion(s);
    }
    Memo = ReadLinesByVersion(s);
    // Script and Visible are stored only from version 23 on, and only in mode 0.
    if (StreamVersion >= 23 && StreamMode == 0) {
        Script = ReadLinesByVersion(s);
        Visible = ReadWordFromStream(s);
    }
    if (StreamVersion >= 24) {
        Restrictions = ReadWordFromStream(s);
        Tag = ReadStringByVersion(s);
        GapX = ReadExtentFromStream(s);
        GapY = ReadExtentFromStream(s);
    }
    // BandAlign follows only when the record version is above 1. WriteToStream always writes
    // record version 2, so its own output includes it.
    if (RecordVersion > 1) BandAlign = ReadByteFromStream(s);
}

// Always writes the newest layout in the order ReadFromStream takes it at version 24 and above;
// subclasses append their own fields after these.
void TfrView::WriteToStream(TStream& s) {
    WriteTextToStream(s, Name);
    WriteByteToStream(s, 2);
    // The minor record byte is 1 for bands and 0 otherwise. Readers combine the two bytes as
    // RecordVersion*10 + RecordMinor, giving 21 for bands and 20 for other objects.
    WriteByteToStream(s, Typ == gtBand ? 1 : 0);
    WriteIntToStream(s, Left);
    WriteIntToStream(s, Top);
    WriteIntToStream(s, Width);
    WriteIntToStream(s, Height);
    WriteWordToStream(s, Flags);
    WriteWordToStream(s, FrameTyp);
    WriteIntToStream(s, encodeFrameWidth(FrameWidth));
    WriteIntToStream(s, int32_t(FrameColor));
    WriteWordToStream(s, FrameStyle);
    WriteIntToStream(s, int32_t(FillColor));
    if (StreamMode == 0) {
        WriteIntToStream(s, Format);
        WriteTextToStream(s, FormatStr);
    }
    // Modes other than 0 write Memo1 in place of Memo.
    WriteLinesToStream(s, StreamMode == 0 ? Memo : Memo1);
    if (StreamMode == 0) {
        WriteLinesToStream(s, Script);
        WriteWordToStream(s, Visible);
    }
    WriteWordToStream(s, Restrictions);
    WriteTextToStream(s, Tag);
    WriteIntToStream(s, GapX);
    WriteIntToStream(s, GapY);
    WriteByteToStream(s, BandAlign);
}

// Copies through a stream, so every field the two stream methods carry is copied by the object's
// own overrides. Setting the current version makes every versioned field be read. Forcing both
// StreamMode values to 0 includes the format, script and highlight, and the source's StreamMode
// stays changed afterwards.
void TfrView::Assign(TfrView* source) {
    Name = source->Name;
    Typ = source->Typ;
    Selected = source->Selected;
    StreamVersion = frCurrentVersion;
    StreamMode = 0;
    source->StreamMode = 0;
    TMemoryStream m;
    source->WriteToStream(m);
    m.SetPosition(0);
    ReadFromStream(m);
}

// Tries BaseName1 up to BaseName10000 and takes the first name CurrentReport does not already use.
// With no current report, the number 1 is always taken; if all 10000 names are in use, it throws
// EComponentError.
void TfrView::MakeUniqueName() {
    Name.clear();
    for (int n = 1; n <= 10000; ++n) {
        std::string candidate = BaseName + IntToStr(n);
        if (CurrentReport && CurrentReport->ObjectByName(candidate)) continue;
        SetProperty("Name", candidate);
        return;
    }
    throw EComponentError("No free name for an object named " + BaseName);
}

// --------------------------------------------------------------- TfrMemoView

TfrMemoView::TfrMemoView() {
    Typ = gtMemo;
    BaseName = "Memo";
    Flags = 3;
    Font.SetName("Arial");
    Font.SetSize(10);
    Font.SetColor(TColor(0));
    // New memos take the engine's default character set.
    Font.SetCharset(EngineCharset);
}

// Adds the font, alignment, highlight, spacing and flag entries after the common view entries.
void TfrMemoView::BuildPropList() {
    TfrView::BuildPropList();
    for (const char* n : {"Font.Name", "Font.Size", "Font.Style", "Font.Color"}) AddProperty(n, 0);
    AddProperty("Font", propEditor, hook(&TfrEditorHooks::Font, this));
    AddProperty("Alignment", 0);
    AddProperty("DisplayFormat", propEditor);
    AddProperty("Highlight", propEditor, hook(&TfrEditorHooks::Highlight, this));
    for (const char* n : {"LineSpacing", "CharSpacing", "GapX", "GapY"}) AddProperty(n, propInteger);
    for (const char* n : {"Stretched", "WordWrap", "WordBreak", "AutoWidth", "TextOnly", "Suppress", "HideZeros"})
        AddProperty(n, propBoolean);
    AddProperty("Lines.Count", 0);
    AddProperty("Underlines", propBoolean);
    AddProperty("RTLReading", propBoolean);
}

namespace {
struct FlagName {
    const char* Name;
    uint16_t Bit;
};
// Shared by SetProperty and GetProperty, so each flag's script name maps to the same bit in both
// directions.
constexpr FlagName kMemoFlags[] = {
    {"WORDWRAP", flWordWrap},   {"WORDBREAK", flWordBreak},       {"AUTOWIDTH", flAutoSize},
    {"TEXTONLY", flTextOnly},   {"SUPPRESS", flSuppressRepeated}, {"HIDEZEROS", flHideZeros},
    {"UNDERLINES", flUnderlines}, {"RTLREADING", flRTLReading},
};
} // namespace

// The base handles names such as GAPX and MEMO, and unrecognised names pass through every step
// unchanged. For example, setting "WordWrap" to true ORs flWordWrap into Flags, and setting it to
// false clears that bit.
void TfrMemoView::SetProperty(const std::string& name, const Variant& v) {
    TfrView::SetProperty(name, v);
    const std::string n = UpperCase(name);
    SetFontProperty(Font, n, v);
    if (n == "ALIGNMENT") Alignment = v.AsInteger();
    if (n == "LINESPACING") LineSpacing = v.AsInteger();
    if (n == "CHARSPACING") CharSpacing = v.AsInteger();
    for (const FlagName& f : kMemoFlags)
        if (n == f.Name) Flags = v.AsBoolean() ? Flags | f.Bit : Flags & ~f.Bit;
}

// Any non-Null answer from the base wins; only then are font, alignment, spacing, line count and
// flag names tried.
Variant TfrMemoView::GetProperty(const std::string& name) {
    Variant r = TfrView::GetProperty(name);
    if (!r.IsNull()) return r;
    const std::string n = UpperCase(name);
    r = GetFontProperty(Font, n);
    if (!r.IsNull()) return r;
    if (n == "ALIGNMENT") return Alignment;
    if (n == "LINESPACING") return LineSpacing;
    if (n == "CHARSPACING") return CharSpacing;
    if (n == "LINES.COUNT") return int(Memo.size());
    for (const FlagName& f : kMemoFlags)
        if (n == f.Name) return (Flags & f.Bit) != 0;
    return Null();
}

// Adds the LINES list methods to those every view knows.
bool TfrMemoView::KnowsMethod(const std::string& n) const { return listMethod(n, "LINES") || TfrView::KnowsMethod(n); }

// Both calls run on the same Memo list: "MEMO.ADD" is handled by the base and "LINES.ADD" by the
// second call. The index forms run twice, but only the call whose prefix equals p1 acts. A
// non-Null list result is preferred.
Variant TfrMemoView::CallMethod(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3) {
    Variant r = TfrView::CallMethod(name, p1, p2, p3);
    Variant l = CallListMethod(Memo, name, "LINES", p1, p2, p3);
    return l.IsNull() ? r : l;
}

// Memo fields follow the common view fields, in the same order WriteToStream writes them.
void TfrMemoView::ReadFromStream(TStream& s) {
    TfrView::ReadFromStream(s);
    Font.SetName(ReadStringByVersion(s));
    // Font size is held within plus or minus frLargestFont.
    Font.SetSize(ReadIntInFromStream(s, -frLargestFont, frLargestFont));
    Font.SetStyle(CodeToFontStyle(ReadWordFromStream(s)));
    Font.SetColor(TColor(ReadIntFromStream(s)));
    Alignment = ReadIntFromStream(s);
    uint8_t charset = uint8_t(ReadWordFromStream(s));
    // The charset word is always read to keep the stream position, but before version 23 the
    // engine default is used instead of the stored value.
    Font.SetCharset(StreamVersion < 23 ? EngineCharset : charset);
    if (StreamMode == 0) {
        Highlight.FontStyle = ReadWordFromStream(s);
        Highlight.FontColor = TColor(ReadIntFromStream(s));
        Highlight.FillColor = TColor(ReadIntFromStream(s));
        HighlightStr = ReadStringByVersion(s);
    }
    if (StreamVersion >= 24) {
        LineSpacing = ReadIntInFromStream(s, -frWidestSpacing, frWidestSpacing);
        CharSpacing = ReadIntInFromStream(s, -frWidestSpacing, frWidestSpacing);
    }
    // Version 21 streams always get word wrap turned on.
    if (StreamVersion == 21) Flags |= flWordWrap;
}

void TfrMemoView::WriteToStream(TStream& s) {
    TfrView::WriteToStream(s);
    WriteTextToStream(s, Font.Name());
    WriteIntToStream(s, Font.Size());
    WriteWordToStream(s, uint16_t(FontStyleToCode(Font.Style())));
    WriteIntToStream(s, int32_t(Font.Color()));
    WriteIntToStream(s, Alignment);
    WriteWordToStream(s, Font.Charset());
    if (StreamMode == 0) {
        WriteWordToStream(s, Highlight.FontStyle);
        WriteIntToStream(s, int32_t(Highlight.FontColor));
        WriteIntToStream(s, int32_t(Highlight.FillColor));
        WriteTextToStream(s, HighlightStr);
    }
    // Spacing is always written, but ReadFromStream takes it only from version 24 on.
    WriteIntToStream(s, LineSpacing);
    WriteIntToStream(s, CharSpacing);
}

// --------------------------------------------------------------- TfrBandView

TfrBandView::TfrBandView() {
    Typ = gtBand;
    BaseName = "Band";
    // 0x30 combines the ONFIRSTPAGE (0x10) and ONLASTPAGE (0x20) bits from kBandFlags.
    Flags = 0x30;
    Format = 0;
}

namespace {
constexpr FlagName kBandFlags[] = {
    {"FORMNEWPAGE", 0x02}, {"PRINTIFSUBSETEMPTY", 0x04}, {"BREAKED", 0x08},  {"ONFIRSTPAGE", 0x10},
    {"ONLASTPAGE", 0x20},  {"REPEATHEADER", 0x40},       {"PRINTCHILDIFINVISIBLE", 0x80},
};

// Linear membership test over a small literal set of band type numbers.
bool bandTypeIn(int t, std::initializer_list<int> set) {
    for (int x : set)
        if (x == t) return true;
    return false;
}
} // namespace

// The set of properties depends on the band type number. The base's Memo entry is renamed
// OnBeforePrint, so the band's text appears under that name.
void TfrBandView::BuildPropList() {
    TfrView::BuildPropList();
    if (TfrPropRec* memo = PropRecByName("Memo")) memo->Name = "OnBeforePrint";
    const int t = GetBandType();
    // The enumerations name the page's other bands; they are filled where
    // the designer offers them and stay empty while printing.
    if (t != btPageFooter) {
        AddEnumProperty("ChildBand", "", {Null()});
        AddProperty("PrintChildIfInvisible", propBoolean);
    }
    if (bandTypeIn(t, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 21})) AddProperty("Stretched", propBoolean);
    if (bandTypeIn(t, {0, 1, 5, 6, 8, 9, 11, 12, 16})) AddProperty("FormNewPage", propBoolean);
    if (bandTypeIn(t, {5, 8})) AddProperty("PrintIfSubsetEmpty", propBoolean);
    if (bandTypeIn(t, {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 21})) AddProperty("Breaked", propBoolean);
    if (bandTypeIn(t, {2, 3})) AddProperty("OnFirstPage", propBoolean);
    if (t == 3) AddProperty("OnLastPage", propBoolean);
    if (bandTypeIn(t, {4, 7, 10, 16, 18})) AddProperty("RepeatHeader", propBoolean);
    if (t == btCrossData) AddProperty("DataSource", propEditor, hook(&TfrEditorHooks::CrossDataSource, this));
    if (bandTypeIn(t, {5, 8, 11})) {
        AddProperty("Columns", propInteger);
        AddProperty("ColumnWidth", propUnits);
        AddProperty("ColumnGap", propUnits);
        AddProperty("DataSource", propEditor, hook(&TfrEditorHooks::BandDataSource, this));
    }
    if (t == btGroupHeader) {
        AddProperty("Condition", propString);
        AddEnumProperty("Master", "", {Null()});
    }
    // Every band type lists EOF.
    AddProperty("EOF", 0);
}

// The base stores geometry and visibility in the view first, which is why the run band's values
// are copied from the view's fields below. ChildBand is looked up on the run band's page; a
// missing name or an object that is not a band leaves the run band with no child.
void TfrBandView::SetProperty(const std::string& name, const Variant& v) {
    TfrView::SetProperty(name, v);
    const std::string n = UpperCase(name);
    // While a report is built the band that prints is the run-time one:
    // what a script sets reaches it, from any object's script.
    TfrBand* run = PrintingMode ? Band : nullptr;
    if (n == "CHILDBAND") {
        ChildBand = varText(v);
        if (run) {
            TfrView* child = run->Page ? run->Page->ObjectByName(ChildBand) : nullptr;
            run->ChildBand = child && child->Typ == gtBand ? static_cast<TfrBandView*>(child)->Band : nullptr;
        }
    }
    if (n == "MASTER") Master = varText(v);
    // Condition and DataSource share FormatStr, so one band holds only one of the two.
    if (n == "CONDITION" || n == "DATASOURCE") FormatStr = varText(v);
    if (run) {
        // A group header takes the condition as its data source; any other band type has its data
        // source changed.
        if (n == "CONDITION" && run->BandType == btGroupHeader) run->SetDataSource(FormatStr);
        if (n == "DATASOURCE" && run->BandType != btGroupHeader) run->ChangeDataSource(FormatStr);
        if (n == "LEFT") run->Left = Left;
        if (n == "TOP") run->Top = Top;
        if (n == "WIDTH") run->Width = Width;
        if (n == "HEIGHT") run->Height = Height;
        if (n == "VISIBLE") run->Visible = Visible != 0;
    }
    if (n == "COLUMNS") Columns = v.AsInteger();
    if (n == "COLUMNGAP") ColumnGap = v.AsInteger();
    if (n == "COLUMNWIDTH") ColumnWidth = v.AsInteger();
    if (n == "NEWCOLUMNAFTER") NewColumnAfter = v.AsInteger();
    for (const FlagName& f : kBandFlags)
        if (n == f.Name) Flags = v.AsBoolean() ? Flags | f.Bit : Flags & ~f.Bit;
}

Variant TfrBandView::GetProperty(const std::string& name) {
    const std::string n = UpperCase(name);
    // While printing, geometry and visibility come from the run band, so a script sees the changes
    // made at run time.
    if (TfrBand* run = PrintingMode ? Band : nullptr) {
        if (n == "LEFT") return run->Left;
        if (n == "TOP") return run->Top;
        if (n == "WIDTH") return run->Width;
        if (n == "HEIGHT") return run->Height;
        if (n == "VISIBLE") return run->Visible;
    }
    // A band with nothing to read is at its end.
    if (n == "EOF") return !(PrintingMode && Band && Band->DataSet) || Band->DataSet->AtEnd();
    if (n == "CHILDBAND") return ChildBand;
    if (n == "MASTER") return Master;
    if (n == "CONDITION" || n == "DATASOURCE") return FormatStr;
    if (n == "COLUMNS") return Columns;
    if (n == "COLUMNGAP") return ColumnGap;
    if (n == "COLUMNWIDTH") return ColumnWidth;
    if (n == "NEWCOLUMNAFTER") return NewColumnAfter;
    for (const FlagName& f : kBandFlags)
        if (n == f.Name) return (Flags & f.Bit) != 0;
    // Names not handled here fall back to the base view, including NAME and MEMO.
    return TfrView::GetProperty(name);
}

// Adds the three dataset navigation names to those every view knows.
bool TfrBandView::KnowsMethod(const std::string& n) const {
    return n == "NEXT" || n == "PRIOR" || n == "FIRST" || TfrView::KnowsMethod(n);
}

// The base call runs first, so list methods and HIDE/SHOW still work. Navigation acts only while
// printing with a band that has a dataset; otherwise the call does nothing.
Variant TfrBandView::CallMethod(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3) {
    Variant r = TfrView::CallMethod(name, p1, p2, p3);
    TfrDataset* data = PrintingMode && Band ? Band->DataSet : nullptr;
    if (!data) return r;
    if (name == "NEXT") data->MoveNext();
    else if (name == "PRIOR") data->MovePrior();
    else if (name == "FIRST") data->MoveFirst();
    return r;
}

// Band fields are read only from version 24 on; Columns is held within 0 to frMostColumns. Master
// needs a combined record version above 20, such as 21 for record version 2, minor 1, as
// WriteToStream produces for bands.
void TfrBandView::ReadFromStream(TStream& s) {
    TfrView::ReadFromStream(s);
    if (StreamVersion > 23) {
        ChildBand = ReadStringByVersion(s);
        Columns = ReadIntInFromStream(s, 0, frMostColumns);
        ColumnWidth = ReadExtentFromStream(s);
        ColumnGap = ReadExtentFromStream(s);
        NewColumnAfter = ReadIntFromStream(s);
        if (RecordVersion * 10 + RecordMinor > 20) Master = ReadStringByVersion(s);
    }
}

// Always written after the view fields, matching the newest layout ReadFromStream expects.
void TfrBandView::WriteToStream(TStream& s) {
    TfrView::WriteToStream(s);
    WriteTextToStream(s, ChildBand);
    WriteIntToStream(s, Columns);
    WriteIntToStream(s, ColumnWidth);
    WriteIntToStream(s, ColumnGap);
    WriteIntToStream(s, NewColumnAfter);
    WriteTextToStream(s, Master);
}

// ---------------------------------------------------------- TfrSubReportView

TfrSubReportView::TfrSubReportView() {
    Typ = gtSubReport;
    BaseName = "SubReport";
}

// SubPage follows the view fields with no version condition.
void TfrSubReportView::ReadFromStream(TStream& s) {
    TfrView::ReadFromStream(s);
    SubPage = ReadIntFromStream(s);
}

void TfrSubReportView::WriteToStream(TStream& s) {
    TfrView::WriteToStream(s);
    WriteIntToStream(s, SubPage);
}

// ------------------------------------------------------------ TfrPictureView

TfrPictureView::TfrPictureView() {
    Typ = gtPicture;
    BaseName = "Picture";
    // Flags includes bit 4, which GetProperty reports as KeepAspect.
    Flags = 5;
    // Scripts name the blob kinds as the inspector lists them.
    if (EngineConstants) {
        const char* kinds[] = {"btBMP", "btJPG", "btICO", "btWMF"};
        for (int i = 0; i < 4; ++i) EngineConstants->SetVariable(kinds[i], i);
    }
}

void TfrPictureView::BuildPropList() {
    TfrView::BuildPropList();
    AddProperty("Picture", propEditor, hook(&TfrEditorHooks::Picture, this));
    for (const char* n : {"Stretched", "Center", "KeepAspect"}) AddProperty(n, propBoolean);
    AddProperty("DataField", propString | propEditor | propSingle, hook(&TfrEditorHooks::DataField, this));
    AddEnumProperty("BlobType", "btBMP;btJPG;btICO;btWMF", {0, 1, 2, 3});
}

void TfrPictureView::SetProperty(const std::string& name, const Variant& v) {
    TfrView::SetProperty(name, v);
    const std::string n = UpperCase(name);
    // Center is bit 2 and KeepAspect is bit 4 of Flags.
    if (n == "CENTER") Flags = v.AsBoolean() ? Flags | 2 : Flags & ~2;
    if (n == "KEEPASPECT") Flags = v.AsBoolean() ? Flags | 4 : Flags & ~4;
    if (n == "BLOBTYPE") BlobType = uint8_t(v.AsInteger());
}

Variant TfrPictureView::GetProperty(const std::string& name) {
    Variant r = TfrView::GetProperty(name);
    if (!r.IsNull()) return r;
    const std::string n = UpperCase(name);
    if (n == "CENTER") return (Flags & 2) != 0;
    if (n == "KEEPASPECT") return (Flags & 4) != 0;
    if (n == "BLOBTYPE") return int(BlobType);
    return Null();
}

// After the view fields come a kind byte, BlobType when the combined record version is above 10,
// and then the offset where the picture ends. An end before the current position or past the
// stream's size throws EReadError. A kind outside bitmap to icon, or an empty range, leaves no
// picture, and seeking to the end skips the bytes in every case.
void TfrPictureView::ReadFromStream(TStream& s) {
    TfrView::ReadFromStream(s);
    uint8_t kind = ReadByteFromStream(s);
    if (RecordVersion * 10 + RecordMinor > 10) BlobType = ReadByteFromStream(s);
    int64_t end = ReadIntFromStream(s);
    int64_t here = s.Position();
    if (end < here || end > s.Size()) throw EReadError("读取数据出错");
    PictureBytes.clear();
    PictureKind = frpkNone;
    if (kind >= frpkBitmap && kind <= frpkIcon && end > here) {
        PictureBytes = StreamReadBytes(s, end - here);
        PictureKind = kind;
    }
    s.SetPosition(end);
}

void TfrPictureView::WriteToStream(TStream& s) {
    TfrView::WriteToStream(s);
    // A picture is written only when it has both a kind and bytes; otherwise the kind is written
    // as none with an empty range.
    const bool has = PictureKind != frpkNone && !PictureBytes.empty();
    WriteByteToStream(s, has ? PictureKind : uint8_t(frpkNone));
    WriteByteToStream(s, BlobType);
    // The end offset is reserved before the bytes and patched afterwards, giving the reader the
    // end position it checks.
    int64_t at = StreamReserveEnd(s);
    if (has) s.WriteBuffer(PictureBytes);
    StreamPatchEnd(s, at);
}

// --------------------------------------------------------------- TfrLineView

TfrLineView::TfrLineView() {
    Typ = gtLine;
    BaseName = "Line";
    FrameTyp = 4;
    FillColor = TColor(0xFFFFFF);
}

void TfrLineView::BuildPropList() {
    TfrView::BuildPropList();
    AddProperty("Stretched", propBoolean);
}

// ------------------------------------------------------------------ controls

TfrControl::TfrControl() { FillColor = frClBtnFace; }

// Controls replace the view's property list with only the name, geometry, visibility and
// restrictions.
void TfrControl::BuildPropList() {
    ClearPropList();
    AddProperty("Name", propString | propSingle);
    for (const char* n : {"Left", "Top", "Width", "Height"}) AddProperty(n, propUnits);
    AddProperty("Visible", propBoolean);
    AddProperty("Restrictions", propEditor, hook(&TfrEditorHooks::Restrictions, this));
}

void TfrControl::PlaceControl(TWinControl* form) {
    // Does nothing while no Control exists; otherwise it moves the view's stored geometry and
    // visibility onto the control.
    if (!Control) return;
    Control->SetParent(form);
    Control->SetBounds(Left, Top, Width, Height);
    Control->SetVisible(Visible != 0);
}

void TfrControl::SetProperty(const std::string& name, const Variant& value) {
    TfrView::SetProperty(name, value);
    // After the base stores Visible, the new value is passed on to the live control.
    if (Control && SameText(name, "Visible")) Control->SetVisible(Visible != 0);
}

TfrNonVisualControl::TfrNonVisualControl() {
    Width = 28;
    Height = 28;
}

// Non-visual controls list only their name and restrictions, with no geometry.
void TfrNonVisualControl::BuildPropList() {
    ClearPropList();
    AddProperty("Name", propString | propSingle);
    AddProperty("Restrictions", propEditor, hook(&TfrEditorHooks::Restrictions, this));
}

// ------------------------------------------------------------------- factory

std::vector<TfrAddInObjectInfo>& AddInObjects() {
    // A function-local static, built on first use and shared by registration and creation.
    static std::vector<TfrAddInObjectInfo> list;
    return list;
}

// An entry with the same class name is replaced and the call returns true. A new name is added
// only while fewer than 32 are registered; otherwise it returns false.
bool RegisterAddInObject(TfrAddInObjectInfo info) {
    for (TfrAddInObjectInfo& a : AddInObjects())
        if (a.ClassName == info.ClassName) {
            a = std::move(info);
            return true;
        }
    if (AddInObjects().size() >= 32) return false;
    AddInObjects().push_back(std::move(info));
    return true;
}

// Removes every entry with that class name; an unknown name changes nothing.
void UnregisterAddInObject(const std::string& className) {
    auto& list = AddInObjects();
    std::erase_if(list, [&](const TfrAddInObjectInfo& a) { return a.ClassName == className; });
}

// NextObjectID is saved and restored around creation, so the copy uses up no ID and takes the
// source's ID instead. An unknown type number gives nullptr.
std::unique_ptr<TfrView> CloneReportObject(TfrView* source) {
    const uint32_t next = NextObjectID;
    std::unique_ptr<TfrView> copy = CreateReportObject(source->Typ, source->ClassName());
    NextObjectID = next;
    if (!copy) return nullptr;
    copy->Assign(source);
    copy->ID = source->ID;
    return copy;
}

// Built-in type numbers map to fixed classes, and add-ins are found by the first entry with a
// matching class name. An unregistered add-in sets the error flag, appends its name and throws
// with all the names gathered so far. Any other type returns nullptr without using an ID.
std::unique_ptr<TfrView> CreateReportObject(int typ, const std::string& className) {
    std::unique_ptr<TfrView> v;
    switch (typ) {
    case gtMemo: v = std::make_unique<TfrMemoView>(); break;
    case gtPicture: v = std::make_unique<TfrPictureView>(); break;
    case gtBand: v = std::make_unique<TfrBandView>(); break;
    case gtSubReport: v = std::make_unique<TfrSubReportView>(); break;
    case gtLine: v = std::make_unique<TfrLineView>(); break;
    case gtAddIn:
        for (const TfrAddInObjectInfo& a : AddInObjects())
            if (a.ClassName == className) {
                v = a.Create();
                v->Typ = gtAddIn;
                break;
            }
        if (!v) {
            EngineErrorFlag = true;
            EngineErrorText += className + "\r";
            throw EClassNotFound(EngineErrorText);
        }
        break;
    default: return nullptr;
    }
    v->ID = NextObjectID++;
    return v;
}

// With no dot, the result is the current view and the whole name. Otherwise the part before the
// first dot names the object, and up to 255 characters after it name the property. For example,
// "Page2.Visible" resolves to Pages[1] with "Visible", while "Font.Size" on a memo matches the
// memo's own "Font" entry and keeps the full name.
TfrObjectProperty ResolveObjectProperty(const std::string& name) {
    TfrObjectProperty r{CurrentView, name};
    const size_t dot = name.find('.');
    if (dot != std::string::npos) {
        const std::string object = name.substr(0, dot);
        r.Property = name.substr(dot + 1, 255);
        const std::string upper = UpperCase(object);
        if (upper.size() > 4 && upper.compare(0, 4, "PAGE") == 0 && isdigit(uint8_t(upper[4]))) {
            // atoi reads only the leading digits, so "PAGE12X" gives 12. Numbers outside 1 to the
            // page count, or no current report, give no object.
            const int n = std::atoi(upper.c_str() + 4);
            r.Object = CurrentReport && n >= 1 && n <= CurrentReport->Pages.Count() ? CurrentReport->Pages[n - 1]
                                                                                     : nullptr;
        } else if (TfrView* v = CurrentReport ? CurrentReport->ObjectByName(object) : nullptr) {
            r.Object = v;
        } else {
            EnsurePropList(CurrentView);
            if (CurrentView && CurrentView->PropRecByName(object)) {
                r.Object = CurrentView;
                r.Property = name;
            } else {
                r.Object = nullptr;
            }
        }
    }
    // Builds the resolved object's property list, so callers can look up its records at once.
    EnsurePropList(r.Object);
    return r;
}
