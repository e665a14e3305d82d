/*
 * Gathers the report engine's shared helpers: looking up localized strings, converting font sizes,
 * parsing numbers and dotted or semicolon-separated names, finding components and data fields by
 * name, saving form positions, drawing built-in toolbar pictures and preparing graphics for
 * printing. Localized text comes from the locale's replacements, then the sorted compiled string
 * table, then a few hard-coded defaults in RMLoadStr. The format lists, default charset and the
 * Chinese-size switch read those strings once and keep them. Name lookups search the owner first,
 * then the open forms, then the application's other components, and data-field parsing builds on
 * that search.
 */
#include "report/model/RM_Utils.h"

#include "Mask.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "DB.h"
#include "Forms.h"
#include "Gbk.h"
#include "Graphics.h"
#include "Metafile.h"
#include "Menus.h"
#include "Registry.h"
#include "Screen.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "report/model/RM_Class.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Report.h"
#include "report/toolkit/RM_Common.h"

// ---------------------------------------------------------------- texts

namespace {
struct TRMText {
    int id;
    const char* text;
};
// Sorted by number.
constexpr TRMText kTexts[] = {
#include "report/model/RM_StringTable.inc"
};
} // namespace

// Replacements set on the locale win over the compiled table. An id found in neither gives an
// empty string, which RMLoadStr treats as missing.
std::string TRMLocale::LoadStr(int id) const {
    if (auto it = replaced_.find(id); it != replaced_.end()) return it->second;
    const TRMText* end = std::end(kTexts);
    // Binary search works only because kTexts is sorted by id. lower_bound stops at the first
    // entry whose id is not less than the one asked for, so the id must still be compared.
    const TRMText* t = std::lower_bound(std::begin(kTexts), end, id, [](const TRMText& e, int n) { return e.id < n; });
    return t != end && t->id == id ? t->text : "";
}

TRMLocale* RMGetLocale() {
    // One locale for the whole process, built on first use, so callers that start up early still
    // get a constructed object.
    static TRMLocale locale;
    return &locale;
}

std::string RMLoadStr(int id) {
    std::string s = RMGetLocale()->LoadStr(id);
    // The switch below supplies fixed defaults for a few ids only when the locale gives an empty
    // string. Any other missing id stays empty.
    if (!s.empty()) return s;
    switch (id) {
    case 47337: return "1";
    case 47444: return "MS Sans Serif";
    case 47445: return "8";
    case 47483: return "0";
    default: return s;
    }
}

namespace {
std::vector<std::string> loadStrs(int first, int last) {
    std::vector<std::string> out;
    // Both bounds are included, so (47169, 47172) yields four strings in id order.
    for (int id = first; id <= last; ++id) out.push_back(RMLoadStr(id));
    return out;
}
} // namespace

const std::vector<std::string>& RMBoolFormats() {
    // Built on the first call and kept after that, so replacements added to the locale later do
    // not change this list.
    static const std::vector<std::string> formats = loadStrs(47169, 47172);
    return formats;
}

const std::vector<std::string>& RMDateFormats() {
    static const std::vector<std::string> formats = loadStrs(47174, 47180);
    return formats;
}

const std::vector<std::string>& RMTimeFormats() {
    static const std::vector<std::string> formats = loadStrs(47181, 47184);
    return formats;
}

int RMDefaultCharset() {
    // Falls back to 1 when the string is missing or not a whole number, and is read only once.
    static const int charset = StrToIntDef(RMLoadStr(47337), 1);
    return charset;
}

void RMSetStrProp(TObject* object, const std::string& property, int id) {
    std::string text = RMLoadStr(id);
    // An empty string leaves the existing caption in place rather than blanking it.
    if (text.empty() || !object) return;
    // The published text properties the engine's dialogs localize.
    if (auto* m = dynamic_cast<TMenuItem*>(object)) {
        // Menu items take only Caption and Hint. Controls also take Text, and any other property
        // name is ignored.
        if (SameText(property, "Caption")) m->SetCaption(text);
        if (SameText(property, "Hint")) m->SetHint(text);
    } else if (auto* c = dynamic_cast<TControl*>(object)) {
        if (SameText(property, "Caption") || SameText(property, "Text")) c->SetText(text);
        if (SameText(property, "Hint")) c->SetHint(text);
    }
}

void RMSetDialogFont(TFont* font) {
    font->SetName(RMLoadStr(47444));
    int v;
    // Size and charset change only when their strings parse as integers. The name is always set,
    // even to an empty string.
    if (TryStrToInt(RMLoadStr(47445), v)) font->SetSize(v);
    if (TryStrToInt(RMLoadStr(47337), v)) font->SetCharset(TFontCharset(v));
}

// ---------------------------------------------------------------- font sizes

const int RMStandardFontSizes[13] = {42, 36, 26, 24, 22, 18, 16, 15, 14, 12, 11, 9, 8};
// Matched index by index with RMStandardFontSizes: 42 shows as the first name and 8 as the last.
const char* const RMChineseFontSizeNames[13] = {"初号", "小初", "一号", "小一", "二号", "小二", "三号",
                                                "小三", "四号", "小四", "五号", "小五", "六号"};
// Fixed during static initialization, so it reflects only the compiled table and the RMLoadStr
// defaults, not replacements made later.
const bool RMChineseFontSizes = RMLoadStr(47483) == "1";

void RMSetFontSize(TComboBox* box, int size) {
    const int* end = std::end(RMStandardFontSizes);
    const int* at = std::find(std::begin(RMStandardFontSizes), end, size);
    // Example: size 12 sits at index 9, so with Chinese names on the box looks for the tenth name.
    // A size of 13, or any size with the names off, looks for "13".
    std::string text =
        at != end && RMChineseFontSizes ? RMChineseFontSizeNames[at - RMStandardFontSizes] : std::to_string(size);
    int i = box->Items()->IndexOf(text);
    // A size the list lacks is typed into the edit part, so the box still shows it.
    if (i >= 0)
        box->SetItemIndex(i);
    else
        box->SetText(text);
}

int RMGetFontSize(TComboBox* box) {
    int i = box->ItemIndex();
    if (i < 0) {
        int v;
        // Typed text that is not a whole number reads as 0.
        return TryStrToInt(Trim(box->GetText()), v) ? v : 0;
    }
    // Without the Chinese names the first items show their own numbers.
    if (i < 13 && RMChineseFontSizes) return RMStandardFontSizes[i];
    return StrToInt(Trim(box->Items()->Strings(i)));
}

int RMLargestFittingSize(int size, int smallest, const std::function<bool(int)>& fits) {
    // Sizes at or below the floor are returned as they are, without calling fits.
    if (size <= smallest || fits(size)) return size;
    // `low` fits (or is the floor), everything above `high` does not.
    int low = smallest, high = size - 1;
    while (low < high) {
        // Rounding mid up keeps the loop moving when high is low + 1. Example: size 20, smallest
        // 8, fits up to 14: mid 14 fits, 17 and 15 fail, and the result is 14.
        const int mid = low + (high - low + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

double RMStrToFloat(const std::string& s) {
    std::string t = Trim(s);
    // Commas become points, so "1,5" and "1.5" both parse as 1.5.
    for (char& c : t)
        if (c == ',') c = '.';
    // Blank input gives 0. Text strtod cannot read also gives 0.
    if (t.empty()) return 0;
    char* end = nullptr;
    double d = strtod(t.c_str(), &end);
    return d;
}

size_t RMLastDotOutsideQuotes(const std::string& name) {
    size_t dot = std::string::npos;
    bool quoted = false;
    for (size_t i = 0; i < name.size(); ++i) {
        // A quote toggles the quoted state, so in "a.b".c only the point before c counts, at index
        // 5.
        if (name[i] == '"')
            quoted = !quoted;
        else if (name[i] == '.' && !quoted)
            dot = i;
    }
    return dot;
}

std::string RMRemoveQuotes(const std::string& s) {
    // Needs more than two characters, so "" is returned unchanged rather than emptied.
    if (s.size() > 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

std::string RMGetNextItem(const std::string& s, size_t& pos) {
    size_t end = s.find(';', pos);
    if (end == std::string::npos) end = s.size();
    // Clamping keeps substr in range when pos is already past the end.
    std::string item = s.substr(std::min(pos, s.size()), end - std::min(pos, s.size()));
    // Moves pos just past the semicolon. For "a;;b" the calls return "a", "" and then "b".
    pos = end + 1;
    return item;
}

std::vector<std::string> RMSplitSemicolonList(const std::string& s) {
    std::vector<std::string> items;
    // Stops once pos reaches the end, so "a;" gives only "a", while ";a" gives "" then "a".
    for (size_t pos = 0; pos < s.size();) items.push_back(RMGetNextItem(s, pos));
    return items;
}

std::string RMReverseString(const std::string& s) { return std::string(s.rbegin(), s.rend()); }

int RMGetTextHeight(const std::string& text, const TFont* font) {
    TBitmap b;
    // A 1x1 bitmap only supplies a canvas to measure with the given font.
    b.SetSize(1, 1);
    b.Canvas()->Font()->Assign(const_cast<TFont*>(font));
    return b.Canvas()->TextHeight(text);
}

std::string RMGetWindowsVersion() { return {}; }

double RMRound(int decimals, double x) {
    // Rounds half away from zero. Example: 2.675 at two decimals becomes 267.49999999999997, which
    // the small bias lifts to 268, giving 2.68.
    double p = std::pow(10.0, decimals);
    double v = std::fabs(x) * p;
    double r = std::floor(v + 0.5 + 1e-9);
    // copysign restores the sign, and adding 0.0 turns a negative zero into plain zero.
    return std::copysign(r / p, x) + 0.0;
}

// Maps a lead byte to its sequence length: below 0x80 is 1, below 0xE0 is 2, below 0xF0 is 3,
// otherwise 4.
size_t RMUtf8CharLen(uint8_t c) { return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

size_t RMGbkFind(const std::string& text, const std::string& sub) {
    if (sub.empty() || sub.size() > text.size()) return std::string::npos;
    for (size_t i = 0; i + sub.size() <= text.size();) {
        if (text.compare(i, sub.size(), sub) == 0) return i;
        // Steps whole characters as GbkCharBytes reports them, so a match that starts in the
        // middle of a double-byte character is not reported.
        i += size_t(GbkCharBytes(text, i));
    }
    return std::string::npos;
}


std::string RMFormatMaskText(const std::string& editMask, const std::string& value) {
    return FormatMaskText(editMask, value);
}

std::string RMParamStr(int n) {
    if (n < 0) return {};
    if (n == 0) {
        char buf[4096];
        // Index 0 is the running executable's path, read from /proc. One byte is held back from
        // the buffer, and the length readlink returns bounds the string.
        ssize_t len = readlink("/proc/self/exe", buf, sizeof buf - 1);
        return len > 0 ? std::string(buf, size_t(len)) : std::string();
    }
    std::ifstream f("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    int i = 0;
    // /proc/self/cmdline holds the arguments separated by NUL bytes. Index 0 is the program as
    // invoked, so n = 1 is the first argument.
    for (size_t p = 0; p < all.size(); ++i) {
        size_t e = all.find('\0', p);
        if (e == std::string::npos) e = all.size();
        if (i == n) return all.substr(p, e - p);
        p = e + 1;
    }
    return {};
}

std::string RMExtractFilePath(const std::string& fileName) {
    size_t p = fileName.find_last_of("\\/:");
    // The separator is kept: "C:\dir\a.txt" gives "C:\dir\". A bare name gives an empty string.
    return p == std::string::npos ? std::string() : fileName.substr(0, p + 1);
}

TComponent* RMFindComponentIn(TComponent* owner, const std::string& name) {
    try {
        size_t dot = name.find('.');
        // An undotted name is looked up among the owner's components. Without an owner, it is
        // matched against form and application component names below.
        if (owner && dot == std::string::npos) return owner->FindComponent(name);
        std::string first = name.substr(0, dot);
        TComponent* form = nullptr;
        for (int i = 0; i < Screen->FormCount() && !form; ++i)
            if (SameText(Screen->Forms(i)->Name(), first)) form = Screen->Forms(i);
        if (!form && Application)
            for (int i = 0; i < Application->ComponentCount() && !form; ++i)
                if (SameText(Application->Components(i)->Name(), first)) form = Application->Components(i);
        if (!form || dot == std::string::npos) return form;
        std::string rest = name.substr(dot + 1);
        size_t dot2 = rest.find('.');
        if (dot2 == std::string::npos) return form->FindComponent(rest);
        TComponent* c = form->FindComponent(rest.substr(0, dot2));
        // With three or more segments, only the second segment and the last one are used: the
        // component after the form, then a child of it.
        std::string last = rest.substr(rest.rfind('.') + 1);
        return c ? c->FindComponent(last) : nullptr;
    } catch (const Exception&) {
        // Any library exception during the search is reported as a missing class naming the full
        // path.
        throw EClassNotFound("Missing " + name);
    }
}

TComponent* RMFindComponent(const std::string& name) {
    // Lookups are made relative to the owner of the report currently running, if there is one.
    return RMFindComponentIn(CurReport ? CurReport->Owner() : nullptr, name);
}

namespace {
// The open forms and the data modules, in that order.
std::vector<TComponent*> globalComponents() {
    std::vector<TComponent*> out;
    for (int i = 0; i < Screen->FormCount(); ++i) out.push_back(Screen->Forms(i));
    if (Application)
        for (int i = 0; i < Application->ComponentCount(); ++i) {
            TComponent* c = Application->Components(i);
            // Forms are skipped here because the Screen loop already added them.
            if (!dynamic_cast<TCustomForm*>(c)) out.push_back(c);
        }
    return out;
}
} // namespace

void RMGetComponents(TComponent* owner, const std::function<bool(const TComponent*)>& isOfClass, TStrings* list,
                     TComponent* skip) {
    list->Clear();
    auto listOf = [&](TComponent* holder) {
        for (int i = 0; i < holder->ComponentCount(); ++i) {
            TComponent* c = holder->Components(i);
            // Unnamed components cannot be looked up by name later, so they are left out, as are
            // the skipped component and those the filter rejects.
            if (c == skip || !isOfClass(c) || c->Name().empty()) continue;
            // Components of the owner appear by bare name, others as "Form.Component", which
            // RMFindComponentIn can resolve.
            list->Add(holder == owner ? c->Name() : holder->Name() + "." + c->Name());
        }
    };
    if (owner) listOf(owner);
    for (TComponent* g : globalComponents())
        if (g != owner) listOf(g);
}

void RMParseDataField(TComponent* owner, const std::string& text, TDataSet*& dataSet, std::string& field) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        size_t dot = text.find('.', from);
        size_t quote = text.find('"', from);
        // Splitting stops at a quote that comes before the next point, so `T1."Cust.Name"` gives
        // the parts T1 and "Cust.Name".
        if (dot == std::string::npos || (quote != std::string::npos && quote < dot)) break;
        parts.push_back(text.substr(from, dot - from));
        from = dot + 1;
    }
    parts.push_back(text.substr(from));
    if (parts.size() > 1) {
        std::string path = parts[0];
        // The path is built from everything before the field name, but from at most the first
        // three parts.
        for (size_t i = 1; i + 1 < parts.size() && i < 3; ++i) path += "." + parts[i];
        TComponent* c = RMFindComponentIn(owner, path);
        // A report dataset wrapper is unwrapped to its underlying dataset. A component that is
        // neither leaves dataSet null.
        if (auto* source = dynamic_cast<TRMDBDataSet*>(c))
            dataSet = source->DataSet();
        else
            dataSet = dynamic_cast<TDataSet*>(c);
    }
    // With no dotted prefix, dataSet is kept as the caller passed it. The field comes back empty
    // unless that dataset has it.
    field = RMCheckFieldName(dataSet, RMRemoveQuotes(parts.back()));
}

std::string RMCheckFieldName(TDataSet* dataSet, const std::string& name) {
    if (!dataSet) return {};
    TStringList names;
    RMGetFieldNames(dataSet, &names);
    for (int i = 0; i < names.Count(); ++i)
        if (SameText(names.Strings(i), name)) return name;
    return {};
}

void RMGetFieldNames(TDataSet* dataSet, TStrings* list) {
    try {
        // A dataset that cannot list its fields leaves the list as far as it got, with no error.
        dataSet->GetFieldNames(list);
    } catch (const Exception&) {
    }
}

bool RMIsBlob(TField* field) { return field && IsBlobType(field->DataType()); }

void RMAssignBlob(TField* field, TStrings* target) { target->SetText(field->AsString()); }

void RMAssignBlob(TField* field, TStream& target) {
    target.WriteBuffer(field->AsString());
    // Rewinds so the caller can read the blob from the start.
    target.SetPosition(0);
}

bool RMIsSameRecord(TDataSet* dataSet, const std::string& bookmark1, const std::string& bookmark2) {
    return dataSet->CompareBookmarks(bookmark1, bookmark2) == 0;
}

Variant RMGetFieldValue(TField* field) {
    // Fields with a text handler, and large integers, are returned as their display text rather
    // than their raw value.
    if (field->OnGetText || field->DataType() == ftLargeint) return field->DisplayText();
    if (!field->IsNull()) return field->Value();
    // A null field yields an empty value of its kind: "" for strings, false for booleans and 0 for
    // anything else.
    switch (field->DataType()) {
    case ftString:
    case ftWideString: return std::string();
    case ftBoolean: return false;
    default: return 0;
    }
}

Variant RMGetPropValue(TComponent* owner, const std::string& componentPath, const std::string& prop) {
    TComponent* c = RMFindComponentIn(owner, componentPath);
    if (!c) return 0;
    // Property names are matched case-insensitively after trimming. An unknown component or
    // property gives 0.
    std::string p = UpperCase(Trim(prop));
    // The published properties a report reads from a form, by name.
    if (p == "NAME") return c->Name();
    if (p == "TAG") return int(c->Tag());
    // Type-specific properties are tested before the generic control ones. Booleans come back as 0
    // or 1.
    if (auto* k = dynamic_cast<TCheckBox*>(c); k && p == "CHECKED") return int(k->Checked());
    if (auto* k = dynamic_cast<TRadioButton*>(c); k && p == "CHECKED") return int(k->Checked());
    if (auto* k = dynamic_cast<TComboBox*>(c); k && p == "ITEMINDEX") return k->ItemIndex();
    if (auto* k = dynamic_cast<TListBox*>(c); k && p == "ITEMINDEX") return k->ItemIndex();
    if (auto* k = dynamic_cast<TControl*>(c)) {
        if (p == "CAPTION" || p == "TEXT") return k->GetText();
        if (p == "HINT") return k->Hint();
        if (p == "LEFT") return k->Left();
        if (p == "TOP") return k->Top();
        if (p == "WIDTH") return k->Width();
        if (p == "HEIGHT") return k->Height();
        if (p == "VISIBLE") return int(k->Visible());
        if (p == "ENABLED") return int(k->Enabled());
    }
    return 0;
}

// ---------------------------------------------------------------- windows

void RMEnableControls(const std::vector<TControl*>& controls, bool enabled) {
    for (TControl* c : controls) {
        c->SetEnabled(enabled);
        // Labels show their state through a grey font. Windowed controls show it through the
        // window or button-face background.
        if (auto* l = dynamic_cast<TLabel*>(c))
            l->Font()->SetColor(enabled ? clWindowText : clGrayText);
        else if (dynamic_cast<TWinControl*>(c))
            c->SetColor(enabled ? clWindow : clBtnFace);
    }
}

void RMEnableChildControls(TWinControl* parent, bool enabled) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        auto* w = dynamic_cast<TWinControl*>(c);
        // Containers with children are not disabled themselves: only their innermost controls are.
        // Each nested level is handled by recursion.
        if (w && w->ControlCount() > 0) {
            RMEnableChildControls(w, enabled);
            continue;
        }
        c->SetEnabled(enabled);
        // Only edits and combo boxes get the inactive background.
        if (dynamic_cast<TCustomEdit*>(c) || dynamic_cast<TComboBox*>(c))
            c->SetColor(enabled ? clWindow : clInactiveBorder);
    }
}

namespace {
// Keyed by class name, so every instance of the same form class shares one saved position.
std::string formKey(TCustomForm* form) { return "Form\\" + form->ClassName(); }
} // namespace

void RMSaveFormPosition(TCustomForm* form) {
    TRegIniFile ini(RMRegRootKey);
    const std::string key = formKey(form);
    ini.WriteInteger(key, "XPosition", form->Left());
    ini.WriteInteger(key, "YPosition", form->Top());
    ini.WriteInteger(key, "Width", form->Width());
    ini.WriteInteger(key, "Height", form->Height());
    ini.WriteBool(key, "Maximized", form->WindowState() == wsMaximized);
}

void RMRestoreFormPosition(TCustomForm* form) {
    TRegIniFile ini(RMRegRootKey);
    const std::string key = formKey(form);
    // A missing entry reads as maximized, which leaves the current window state unchanged.
    if (!ini.ReadBool(key, "Maximized", true)) form->SetWindowState(wsNormal);
    // Each missing value falls back to the form's current bounds, so a form with no saved position
    // stays where it is.
    form->SetBounds(ini.ReadInteger(key, "XPosition", form->Left()), ini.ReadInteger(key, "YPosition", form->Top()),
                    ini.ReadInteger(key, "Width", form->Width()), ini.ReadInteger(key, "Height", form->Height()));
}

// ---------------------------------------------------------------- pictures

namespace {
using TRMDrawPicture = void (*)(TCanvas*);

// Draws a black-outlined rectangle filled with the given colour.
void frame(TCanvas* c, TColor fill, TRect r) {
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(fill);
    c->Rectangle(r);
}
// Draws each pair as a separate segment in the given pen colour.
void lines(TCanvas* c, TColor color, std::initializer_list<std::pair<TPoint, TPoint>> ls) {
    c->Pen()->SetColor(color);
    for (auto& [a, b] : ls) {
        c->MoveTo(a.X, a.Y);
        c->LineTo(b.X, b.Y);
    }
}
// A colour button's face: a letter or mark above a bar that shows the
// chosen colour, which the button paints over rows 12-15.
void colourFace(TCanvas* c, const char* mark) {
    c->Font()->SetSize(8);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(4, 0, mark);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBlack);
    // The bar is drawn black here and recoloured at run time.
    c->FillRect(TRect(0, 12, 16, 16));
}

struct TRMNamedPicture {
    const char* name;
    int width, height;
    TRMDrawPicture draw;
};

// Pictures are drawn in code and looked up by case-insensitive name. The first entry with a name
// is the one RMLoadBitmap uses.
const TRMNamedPicture kPictures[] = {
    {"RM_SCRIPT", 16, 16,
     [](TCanvas* c) {
         frame(c, clWhite, TRect(2, 1, 14, 15));
         lines(c, clNavy, {{{4, 4}, {12, 4}}, {{6, 7}, {12, 7}}, {{6, 10}, {11, 10}}, {{4, 13}, {9, 13}}});
     }},
    {"RM_HIGHLIGHT", 16, 16,
     [](TCanvas* c) {
         c->Brush()->SetColor(clYellow);
         c->FillRect(TRect(1, 9, 15, 14));
         lines(c, clBlack, {{{3, 12}, {7, 2}}, {{7, 2}, {11, 12}}, {{5, 8}, {9, 8}}});
     }},
    {"RM_PENCIL", 16, 16,
     [](TCanvas* c) {
         c->Pen()->SetColor(clBlack);
         c->Brush()->SetColor(clYellow);
         c->Polygon({TPoint(2, 14), TPoint(3, 10), TPoint(12, 1), TPoint(15, 4), TPoint(6, 13)});
     }},
    {"RM_INSPPANEL1", 16, 16, [](TCanvas* c) { lines(c, clBlack, {{{5, 4}, {10, 8}}, {{10, 8}, {5, 12}}}); }},
    {"RM_INSPPANEL2", 16, 16, [](TCanvas* c) { lines(c, clBlack, {{{4, 6}, {8, 10}}, {{8, 10}, {12, 6}}}); }},
    {"RM_FLD1", 16, 16,
     [](TCanvas* c) {
         frame(c, clWhite, TRect(1, 3, 15, 13));
         lines(c, clBlack, {{{1, 7}, {15, 7}}, {{6, 3}, {6, 13}}});
     }},
    {"RM_FLD2", 16, 16,
     [](TCanvas* c) {
         frame(c, clYellow, TRect(1, 3, 15, 13));
         lines(c, clBlack, {{{1, 7}, {15, 7}}});
     }},
    {"RM_TOOLSINSFIELDS", 16, 16,
     [](TCanvas* c) {
         frame(c, clWhite, TRect(1, 1, 11, 15));
         lines(c, clBlack, {{{1, 5}, {11, 5}}, {{1, 10}, {11, 10}}, {{11, 8}, {15, 8}}, {{13, 6}, {15, 8}}, {{13, 10}, {15, 8}}});
     }},
    {"RM_BARCODEOBJECT", 16, 16,
     [](TCanvas* c) {
         for (int x : {2, 3, 5, 8, 9, 11, 13}) lines(c, clBlack, {{{x, 2}, {x, 14}}});
     }},
    {"RM_TRUETYPE_FNT", 16, 16,
     [](TCanvas* c) {
         lines(c, clGray, {{{2, 3}, {10, 3}}, {{6, 3}, {6, 12}}});
         lines(c, clBlack, {{{7, 6}, {14, 6}}, {{10, 6}, {10, 15}}});
     }},
    {"RM_DEVICE_FNT", 16, 16,
     [](TCanvas* c) {
         frame(c, clWhite, TRect(2, 6, 14, 13));
         lines(c, clBlack, {{{5, 2}, {11, 2}}, {{5, 2}, {5, 6}}, {{11, 2}, {11, 6}}});
     }},
    {"RM_FONTCOLOR", 16, 16, [](TCanvas* c) { colourFace(c, "A"); }},
    {"RM_FILLCOLOR", 16, 16, [](TCanvas* c) { colourFace(c, "\u25A0"); }},
    {"RM_LINECOLOR", 16, 16, [](TCanvas* c) { colourFace(c, "\u2571"); }},
    {"RM_HIGHLIGHTCOLOR", 16, 16, [](TCanvas* c) { colourFace(c, "\u270E"); }},
    {"RM_DROPDOWN", 8, 16,
     [](TCanvas* c) {
         c->Pen()->SetColor(clBlack);
         c->Brush()->SetColor(clBlack);
         c->Polygon({TPoint(1, 6), TPoint(6, 6), TPoint(3, 9)});
     }},
    {"RM_EMPTY", 16, 16,
     [](TCanvas* c) {
         frame(c, clWhite, TRect(0, 0, 16, 16));
         lines(c, clRed, {{{3, 3}, {13, 13}}, {{13, 3}, {3, 13}}});
     }},
    {"RM_BARCODEOBJECT", 16, 16,
     [](TCanvas* c) {
         for (int x : {1, 2, 4, 7, 8, 10, 12, 13}) lines(c, clBlack, {{{x, 2}, {x, 14}}});
         lines(c, clBlack, {{{14, 2}, {14, 14}}});
     }},
    {"RM_TOOLSINSFIELDS", 16, 16,
     [](TCanvas* c) {
         frame(c, clWhite, TRect(1, 1, 12, 13));
         lines(c, clNavy, {{{1, 4}, {12, 4}}, {{1, 7}, {12, 7}}, {{1, 10}, {12, 10}}, {{5, 1}, {5, 13}}});
         lines(c, clGreen, {{{10, 14}, {15, 14}}, {{13, 12}, {15, 14}}, {{13, 16}, {15, 14}}});
     }},
    {"RM_TRUETYPE_FNT", 15, 12,
     [](TCanvas* c) {
         lines(c, clGray, {{{5, 4}, {14, 4}}, {{9, 4}, {9, 12}}, {{5, 5}, {14, 5}}});
         lines(c, clBlack, {{{0, 1}, {9, 1}}, {{4, 1}, {4, 10}}, {{0, 2}, {9, 2}}, {{5, 1}, {5, 10}}});
     }},
    {"RM_DEVICE_FNT", 15, 12,
     [](TCanvas* c) {
         frame(c, clSilver, TRect(1, 4, 14, 10));
         frame(c, clWhite, TRect(4, 1, 11, 5));
         lines(c, clBlack, {{{4, 7}, {11, 7}}});
     }},
    {"RM_FONTCOLOR", 16, 16,
     [](TCanvas* c) {
         lines(c, clBlack, {{{3, 15}, {8, 1}}, {{8, 1}, {13, 15}}, {{4, 14}, {8, 2}}, {{8, 2}, {12, 14}},
                            {{5, 10}, {12, 10}}});
     }},
    {"RM_LINECOLOR", 16, 16,
     [](TCanvas* c) {
         lines(c, clBlack, {{{3, 15}, {14, 2}}, {{4, 15}, {15, 2}}, {{2, 12}, {5, 15}}});
     }},
    {"RM_FILLCOLOR", 16, 16,
     [](TCanvas* c) {
         lines(c, clBlack, {{{7, 1}, {14, 8}}, {{14, 8}, {8, 14}}, {{8, 14}, {1, 7}}, {{1, 7}, {7, 1}},
                            {{14, 8}, {15, 13}}});
     }},
    {"RM_HIGHLIGHTCOLOR", 16, 16,
     [](TCanvas* c) {
         frame(c, clWhite, TRect(5, 1, 11, 10));
         lines(c, clBlack, {{{6, 10}, {8, 15}}, {{10, 10}, {8, 15}}});
     }},
    {"RM_DROPDOWN", 7, 4,
     [](TCanvas* c) { lines(c, clBlack, {{{0, 0}, {7, 0}}, {{1, 1}, {6, 1}}, {{2, 2}, {5, 2}}, {{3, 3}, {4, 3}}}); }},
    {"RM_BAND", 16, 16,
     [](TCanvas* c) {
         frame(c, clSilver, TRect(1, 2, 15, 14));
         lines(c, clBlack, {{{1, 6}, {15, 6}}, {{1, 10}, {15, 10}}});
     }},
};
} // namespace

std::unique_ptr<TBitmap> RMLoadBitmap(const std::string& name) {
    auto b = std::make_unique<TBitmap>();
    // An unknown name returns the bitmap as it was made, with nothing drawn on it.
    for (const TRMNamedPicture& p : kPictures)
        if (SameText(name, p.name)) {
            b->SetSize(p.width, p.height);
            // Olive is the see-through colour of the engine's pictures.
            b->Canvas()->Brush()->SetColor(clOlive);
            b->Canvas()->FillRect(TRect(0, 0, p.width, p.height));
            p.draw(b->Canvas());
            // The olive fill is declared transparent after drawing, so only the drawn strokes
            // show.
            b->SetTransparentColor(clOlive);
            break;
        }
    return b;
}

void RMGetBitmapPixelsPerInch(TGraphic* graphic, int& x, int& y) {
    // 96 is returned whenever the graphic is missing, cannot be saved, is not a BMP or stores no
    // resolution.
    x = y = 96;
    if (!graphic) return;
    TMemoryStream m;
    try {
        graphic->SaveToStream(m);
    } catch (const Exception&) {
        return;
    }
    const std::string bytes(static_cast<const char*>(m.Memory()), size_t(m.Size()));
    // A BMP starts with a 14-byte file header followed by a 40-byte info header. The resolution
    // fields sit 24 and 28 bytes into the info header, stored little-endian.
    if (bytes.size() < 14 + 40 || bytes.compare(0, 2, "BM") != 0) return;
    auto i32 = [&](size_t at) {
        return int32_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at + 2]) << 16 |
                       uint32_t(uint8_t(bytes[at + 3])) << 24);
    };
    // Pixels per metre; 39.37 inches make a metre (dividing by 39 read 96
    // dpi as 97).
    x = int(std::lround(i32(14 + 24) / 39.37));
    // Example: 3780 pixels per metre divided by 39.37 rounds to 96.
    y = int(std::lround(i32(14 + 28) / 39.37));
    if (x <= 0) x = 96;
    if (y <= 0) y = 96;
}

void RMDrawGraphic(TCanvas* canvas, const TRect& r, TGraphic* graphic, bool forPrinter) {
    if (!graphic || graphic->Empty()) return;
    if (!forPrinter || dynamic_cast<TMetafile*>(graphic)) return canvas->StretchDraw(r, graphic);
    // Printer drivers take plain 24-bit pixels best; palettes, masks and
    // alpha are left behind here.
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
        // This converts the caller's bitmap itself, not a copy.
        bitmap->SetPixelFormat(pf24bit);
        return canvas->StretchDraw(r, bitmap);
    }
    TBitmap pixels;
    pixels.SetPixelFormat(pf24bit);
    pixels.SetWidth(graphic->Width());
    pixels.SetHeight(graphic->Height());
    // Other graphics are drawn into a 24-bit bitmap at their own size, then stretched onto the
    // target.
    pixels.Canvas()->Draw(0, 0, graphic);
    canvas->StretchDraw(r, &pixels);
}

std::unique_ptr<TFont> RMCreateRotatedFont(const TFont* font, int angle) {
    auto f = std::make_unique<TFont>();
    f->Assign(const_cast<TFont*>(font));
    // Orientation is in tenths of a degree, so 90 becomes 900. The caller owns the returned font.
    f->SetOrientation(angle * 10);
    return f;
}
