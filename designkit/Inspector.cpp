/*
 * Runs a property inspector: a combo box of the page's objects on top, and a scroll box whose
 * paint box draws one name/value row per TInspRow. A single edit, an editor button, a drop button
 * and a drop list are moved onto the current row. The designer fills the rows with ClearRows and
 * AddRow, then calls UpdateRows, which sizes the name column and selects again the row of the same
 * name. Edits go through commitText, which stores the text and calls OnModify; GetRowValue turns a
 * row's text back into a typed Variant. updating_ stops SelectRow while OnModify runs.
 */
#include "designkit/Inspector.h"

#include <algorithm>
#include <cstdlib>

#include "Dialogs.h"
#include "SysUtils.h"
#include "designkit/DesignKit.h"

namespace designkit {

namespace {

constexpr int kButtonSize = 14;

bool isDate(uint16_t t) { return t & inspDate; }

// The row holds a date as a day number, shown as yyyy/mm/dd with slashes whatever the locale; text
// that is not a number comes back unchanged.
std::string dateFormatted(const std::string& text) {
    double day = 0;
    if (!TryStrToFloat(text, day)) return text;
    TFormatSettings fs = FormatSettings;
    fs.DateSeparator = '/';
    return FormatDateTime("yyyy/mm/dd", TDateTime(day), fs);
}

// A decimal point, whatever the locale (PlainNumber has refused a comma);
// an empty text is 0.
double readFloat(const std::string& s) {
    const std::string t = Trim(s);
    if (t.empty()) return 0;
    return std::strtod(t.c_str(), nullptr);
}

} // namespace

// The colour names in the order the drop list offers them, each with its value; InspectorColorText
// and GetRowValue look names up here in both directions.
const std::vector<std::pair<std::string, TColor>>& InspectorColorNames() {
    static const std::vector<std::pair<std::string, TColor>> names = {
        {"clWhite", TColor(0xFFFFFF)},
        {"clBlack", TColor(0x0)},
        {"clMaroon", TColor(0x80)},
        {"clGreen", TColor(0x8000)},
        {"clOlive", TColor(0x8080)},
        {"clNavy", TColor(0x800000)},
        {"clPurple", TColor(0x800080)},
        {"clTeal", TColor(0x808000)},
        {"clGray", TColor(0x808080)},
        {"clSilver", TColor(0xC0C0C0)},
        {"clRed", TColor(0xFF)},
        {"clLime", TColor(0xFF00)},
        {"clYellow", TColor(0xFFFF)},
        {"clBlue", TColor(0xFF0000)},
        {"clFuchsia", TColor(0xFF00FF)},
        {"clAqua", TColor(0xFFFF00)},
        {"clTransparent", TColor(0x1FFFFFFF)},
        {"clScrollBar", TColor(0x80000000)},
        {"clBackground", TColor(0x80000001)},
        {"clActiveCaption", TColor(0x80000002)},
        {"clInactiveCaption", TColor(0x80000003)},
        {"clMenu", TColor(0x80000004)},
        {"clWindow", TColor(0x80000005)},
        {"clWindowFrame", TColor(0x80000006)},
        {"clMenuText", TColor(0x80000007)},
        {"clWindowText", TColor(0x80000008)},
        {"clCaptionText", TColor(0x80000009)},
        {"clActiveBorder", TColor(0x8000000A)},
        {"clInactiveBorder", TColor(0x8000000B)},
        {"clAppWorkSpace", TColor(0x8000000C)},
        {"clHighlight", TColor(0x8000000D)},
        {"clHighlightText", TColor(0x8000000E)},
        {"clBtnFace", TColor(0x8000000F)},
        {"clBtnShadow", TColor(0x80000010)},
        {"clGrayText", TColor(0x80000011)},
        {"clBtnText", TColor(0x80000012)},
        {"clInactiveCaptionText", TColor(0x80000013)},
        {"clBtnHighlight", TColor(0x80000014)},
        {"cl3DDkShadow", TColor(0x80000015)},
        {"cl3DLight", TColor(0x80000016)},
        {"clInfoText", TColor(0x80000017)},
        {"clInfoBk", TColor(0x80000018)},
    };
    return names;
}

std::string InspectorColorText(TColor c) {
    for (const auto& [name, value] : InspectorColorNames())
        if (value == c) return name;
    // A colour with no name becomes "$" followed by at least six hex digits of its 32-bit value,
    // which GetRowValue reads back through StrToInt64.
    return "$" + IntToHex(int64_t(uint32_t(c)), 6);
}

// The controls are owned by owner but placed inside host; host_ also gives the font for the row
// height and the painting.
TInspector::TInspector(TWinControl* host, TComponent* owner) : host_(host) {
    TopPanel = new TPanel(owner);
    TopPanel->SetName("TopPanel");
    TopPanel->SetParent(host);
    TopPanel->SetAlign(alTop);
    TopPanel->SetHeight(26);
    TopPanel->SetBevelOuter(bvNone);
    TopPanel->SetCaption("");
    ObjectCombo = new TComboBox(owner);
    ObjectCombo->SetName("ObjectCombo");
    ObjectCombo->SetParent(TopPanel);
    ObjectCombo->SetBounds(0, 2, 169, 21);
    ObjectCombo->SetStyle(csDropDownList);
    ObjectCombo->SetDropDownCount(12);
    ObjectCombo->SetSorted(true);
    // The object names are asked for again each time the box opens, and the inspected object's
    // name is chosen again (-1 when it is not listed).
    ObjectCombo->OnDropDown = [this](TObject*) {
        std::vector<std::string> names;
        if (OnGetObjects) OnGetObjects(names);
        ObjectCombo->Items()->Clear();
        for (const std::string& n : names) ObjectCombo->Items()->Add(n);
        ObjectCombo->SetItemIndex(ObjectCombo->Items()->IndexOf(InspectedName));
    };
    ObjectCombo->OnSelect = [this](TObject*) {
        const int i = ObjectCombo->ItemIndex();
        if (i < 0) return;
        const std::string name = ObjectCombo->Items()->Strings(i);
        DropList->SetVisible(false);
        if (OnObjectChosen) OnObjectChosen(name);
        if (Edit->Visible() && Edit->CanFocus()) Edit->SetFocus();
    };

    RowBox = new TScrollBox(owner);
    RowBox->SetName("RowBox");
    RowBox->SetParent(host);
    RowBox->SetAlign(alClient);
    RowBox->SetBorderStyle(bsNone);
    RowBox->SetColor(clBtnFace);
    RowBox->OnResize = [this](TObject*) {
        fitNames();
        layout();
    };

    RowPaint = new TPaintBox(owner);
    RowPaint->SetName("RowPaint");
    RowPaint->SetParent(RowBox);
    RowPaint->OnPaint = [this](TObject*) { paintRows(); };
    RowPaint->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
        if (Disabled || b != mbLeft) return;
        // A press within 2 pixels of the divider starts dragging it instead of selecting a row.
        if (x > ShownSplitPos() - 2 && x < ShownSplitPos() + 2) {
            draggingSplit_ = true;
            return;
        }
        DropList->SetVisible(false);
        // The row comes from y divided by the row height; SelectRow clamps a press below the last
        // row to the last row.
        SelectRow(y / RowHeight());
        if (Edit->Visible() && Edit->CanFocus()) Edit->SetFocus();
    };
    RowPaint->OnMouseMove = [this](TObject*, TShiftState, int x, int) {
        if (draggingSplit_) {
            // splitChosen_ makes the dragged width stay: fitNames stops fitting the name column
            // from then on.
            if (x > 5) {
                splitChosen_ = true;
                SetSplitPos(x);
                layout();
            }
            return;
        }
        RowPaint->SetCursor(x > ShownSplitPos() - 2 && x < ShownSplitPos() + 2 ? crHSplit : crDefault);
    };
    RowPaint->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { draggingSplit_ = false; };
    RowPaint->OnDblClick = [this](TObject*) {
        if (!Disabled && current_ >= 0) valueDoubleClick();
    };

    Edit = new TEdit(owner);
    Edit->SetName("Edit");
    Edit->SetParent(RowBox);
    Edit->SetBorderStyle(bsNone);
    Edit->SetVisible(false);
    Edit->SetAutoSelect(false);
    Edit->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { editKeyDown(key, shift); };
    Edit->OnDblClick = [this](TObject*) {
        if (!Disabled && current_ >= 0) valueDoubleClick();
    };

    EditorButton = new TSpeedButton(owner);
    EditorButton->SetName("EditorButton");
    EditorButton->SetParent(RowBox);
    EditorButton->SetCaption("…");
    EditorButton->SetVisible(false);
    EditorButton->OnClick = [this](TObject*) {
        if (Disabled) return;
        openEditor();
        Edit->SelectAll();
    };
    DropButton = new TSpeedButton(owner);
    DropButton->SetName("DropButton");
    DropButton->SetParent(RowBox);
    DropButton->SetCaption("▾");
    DropButton->SetVisible(false);
    DropButton->OnClick = [this](TObject*) { toggleDropList(); };

    DropList = new TListBox(owner);
    DropList->SetName("DropList");
    DropList->SetParent(RowBox);
    DropList->SetVisible(false);
    DropList->OnClick = [this](TObject*) { dropListChosen(); };
    DropList->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_RETURN) {
            dropListChosen();
            key = 0;
        } else if (key == VK_ESCAPE) {
            DropList->SetVisible(false);
            if (Edit->CanFocus()) Edit->SetFocus();
            key = 0;
        }
    };
}

int TInspector::RowHeight() const {
    // The font's height is negative: a 12-pixel font gives 17.
    return 5 - host_->Font()->Height();
}

void TInspector::ClearRows() {
    DropList->SetVisible(false);
    rows_.clear();
    current_ = -1;
}

void TInspector::setRowFromValue(TInspRow& row, const Variant& v) {
    // Rows keep their values as display text; this normalises the text for each type so that the
    // edit, the drop list and GetRowValue all see the same forms.
    row.Text = v.IsNull() || v.IsEmpty() ? std::string() : v.AsString();
    if (row.Type & inspFloat) {
        double d = 0;
        // e.g. "3.14159" shows as "3.14"; text that is not a float stays as it was.
        if (TryStrToFloat(row.Text, d)) row.Text = FloatToStrF(d, ffFixed, 4, 2);
    } else if (row.Type & inspBoolean) {
        int n = 0;
        // "true" in any case or any nonzero integer reads as True; "false" or 0 reads as False;
        // other text is left alone.
        if (SameText(row.Text, "True") || (TryStrToInt(row.Text, n) && n != 0))
            row.Text = "True";
        else if (SameText(row.Text, "False") || (TryStrToInt(row.Text, n) && n == 0))
            row.Text = "False";
    } else if (row.Type & inspColor) {
        int64_t n = 0;
        // A colour stored as a number shows by its name when the table has one, else as $ hex;
        // e.g. 255 becomes clRed.
        if (TryStrToInt64(row.Text, n)) row.Text = InspectorColorText(TColor(uint32_t(n)));
    } else if ((row.Type & inspEnum) && !row.EnumValues.empty()) {
        int n = 0;
        // An integer is replaced by the name at the same index as the matching value; with no
        // match the number stays.
        if (TryStrToInt(row.Text, n))
            for (size_t i = 0; i < row.EnumValues.size() && i < row.Enums.size(); ++i)
                if (row.EnumValues[i].AsInteger() == n) {
                    row.Text = row.Enums[i];
                    break;
                }
    }
}

void TInspector::AddRow(const std::string& name, const Variant& value, std::function<void()> editor,
                         std::vector<Variant> enumValues, std::vector<std::string> enums, uint16_t type) {
    TInspRow row;
    row.Name = name;
    row.Type = type;
    row.Editor = editor;
    row.Enums = std::move(enums);
    row.EnumValues = std::move(enumValues);
    setRowFromValue(row, value);
    rows_.push_back(std::move(row));
}

int TInspector::IndexOfRow(const std::string& name) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (SameText(rows_[i].Name, name)) return int(i);
    return -1;
}

std::string TInspector::DisplayText(int i) const {
    const TInspRow& r = Row(i);
    return isDate(r.Type) ? dateFormatted(r.Text) : r.Text;
}

Variant TInspector::GetRowValue(int i) const {
    const TInspRow& r = Row(i);
    const uint16_t t = r.Type;
    // A string, or an enum with no values to map to, comes back as its text unchanged.
    if ((t & inspString) || ((t & inspEnum) && r.EnumValues.empty())) return r.Text;
    // A number is read as typed: hex, "$", "+", an exponent or letters
    // read as 0 are none a person means.
    if ((t & (inspInteger | inspFloat)) && !PlainNumber(r.Text, (t & inspFloat) != 0))
        throw EConvertError(RefusedValueText(r.Text));
    if (t & inspInteger) return StrToInt(r.Text);
    if (t & inspFloat) return readFloat(r.Text);
    if (t & inspBoolean) {
        const std::string u = UpperCase(r.Text);
        // Anything other than FALSE, 0 or empty, in any case, is true.
        return !(u == "FALSE" || u == "0" || u.empty());
    }
    if (t & inspColor) {
        // An empty colour gives EmptyColour when the designer has set one.
        if (r.Text.empty() && EmptyColour) return *EmptyColour;
        for (const auto& [name, value] : InspectorColorNames())
            if (SameText(name, r.Text)) return int(value);
        // A name is tried first; any other text is read as a number, e.g. "$0000FF" as hex.
        return int(uint32_t(StrToInt64(r.Text)));
    }
    if (isDate(t)) {
        TFormatSettings fs = FormatSettings;
        fs.DateSeparator = '/';
        fs.ShortDateFormat = "yyyy/mm/dd";
        // The text is first normalised to yyyy/mm/dd with slashes, so the parse does not depend on
        // the locale's date format.
        return Variant(StrToDate(dateFormatted(r.Text), fs));
    }
    if (t & inspEnum) {
        for (size_t k = 0; k < r.Enums.size() && k < r.EnumValues.size(); ++k)
            if (r.Enums[k] == r.Text) return r.EnumValues[k];
        // Text that names no enum is read as its number.
        return StrToInt(r.Text);
    }
    return r.Text;
}

void TInspector::SetSplitPos(int x) {
    // A position within 10 pixels of either side is ignored and the divider stays where it was.
    if (x > 10 && x < RowBox->ClientWidth() - 10) splitPos_ = x;
}

void TInspector::layout() {
    const int h = RowHeight();
    // The paint box is as tall as all the rows together, at least 1, so the scroll box scrolls
    // over them.
    RowPaint->SetBounds(0, 0, RowBox->ClientWidth(), std::max(1, int(rows_.size()) * h));
    ObjectCombo->SetWidth(TopPanel->ClientWidth());
    const bool show = current_ >= 0 && !Disabled;
    Edit->SetVisible(show);
    if (!show) {
        EditorButton->SetVisible(false);
        DropButton->SetVisible(false);
        RowPaint->Invalidate();
        return;
    }
    const TInspRow& r = rows_[size_t(current_)];
    // An enum row gets the drop button and never the editor button, even when it has an editor.
    const bool editor = r.HasEditor() && !(r.Type & inspEnum);
    const bool drop = (r.Type & (inspBoolean | inspColor | inspEnum)) != 0;
    const int top = current_ * h;
    const int right = RowPaint->Width();
    EditorButton->SetVisible(editor);
    DropButton->SetVisible(drop);
    EditorButton->SetBounds(right - kButtonSize, top + 1, kButtonSize, h - 2);
    DropButton->SetBounds(right - kButtonSize, top + 1, kButtonSize, h - 2);
    // Each visible button takes 15 pixels from the edit, which is never narrower than 10.
    const int buttons = (editor ? 15 : 0) + (drop ? 15 : 0);
    Edit->SetBounds(ShownSplitPos() + 2, top + 1, std::max(10, right - 2 - ShownSplitPos() - 2 - buttons), h - 2);
    RowPaint->Invalidate();
}

void TInspector::fitNames() {
    fit_ = 0;
    // fit_ is reset to 0 first, so a dragged divider, a disabled inspector or no rows leave no
    // fitted width.
    if (splitChosen_ || Disabled || rows_.empty()) return;
    TCanvas* c = RowPaint->Canvas();
    c->Font()->Assign(host_->Font());
    int widest = 0;
    for (const TInspRow& r : rows_) widest = std::max(widest, c->TextWidth(ShownName(r.Name)));
    // Names are drawn from x 5 and clipped 4 short of the divider; a third
    // of the width (60 pixels at least) stays for the values.
    const int width = RowBox->ClientWidth();
    // e.g. a widest name of 80 in a 300-pixel box gives min(89, 300 - 100) = 89; in a 120-pixel
    // box it gives min(89, 120 - 60) = 60.
    fit_ = std::min(widest + 9, width - std::max(60, width / 3));
}

void TInspector::UpdateRows() {
    // current_ is reset so that SelectRow treats the selection as new and commits no leftover edit
    // into rows the designer has replaced.
    current_ = -1;
    int i = IndexOfRow(currentName_);
    // The row of the name selected last is found again by name, else the first row is taken.
    if (i < 0) i = 0;
    fitNames();
    // With rows the edit stays where it is until the row is selected:
    // hidden meanwhile, it would send the keyboard on to the next box.
    if (rows_.empty()) layout();
    if (!rows_.empty())
        SelectRow(i);
    else
        RowSelected(-1);
    if (Disabled) {
        ObjectCombo->SetItemIndex(-1);
        return;
    }
    // The box holds the page's names, so that the keys step through them
    // as the list would; the hint tells the class.
    std::vector<std::string> names;
    if (OnGetObjects) OnGetObjects(names);
    ObjectCombo->Items()->BeginUpdate();
    ObjectCombo->Items()->Clear();
    for (const std::string& n : names) ObjectCombo->Items()->Add(n);
    ObjectCombo->Items()->EndUpdate();
    ObjectCombo->SetItemIndex(ObjectCombo->Items()->IndexOf(InspectedName));
    // The hint adds the class after the name when one is known.
    ObjectCombo->SetHint(InspectedClass.empty() ? InspectedName : InspectedName + ": " + InspectedClass);
}

void TInspector::SelectRow(int i) {
    DropList->SetVisible(false);
    // While OnModify runs, updating_ blocks this; the Reselect in commitText selects a row once
    // the callback is done.
    if (updating_ || rows_.empty()) return;
    i = std::clamp(i, 0, int(rows_.size()) - 1);
    // Moving to another row first commits an edited value; that commit may rebuild the rows, so
    // the index is clamped again.
    if (current_ >= 0 && current_ != i && Edit->Modified()) {
        commitText();
        if (rows_.empty()) return;
        i = std::min(i, int(rows_.size()) - 1);
    }
    current_ = i;
    const TInspRow& r = rows_[size_t(i)];
    currentName_ = r.Name;
    // A row with an editor is read-only unless it is a string, so its text changes only through
    // the editor.
    Edit->SetReadOnly(r.HasEditor() && !(r.Type & inspString));
    Edit->SetText(DisplayText(i));
    Edit->SetModified(false);
    Edit->SelectAll();
    layout();
    const int h = RowHeight();
    {
        const int pos = RowBox->VertPosition();
        const int view = RowBox->ClientHeight();
        // Scrolls just enough to bring the row into view: a row below the view ends at the view's
        // bottom edge, a row above it at the top.
        if ((i + 1) * h > pos + view)
            RowBox->SetVertPosition((i + 1) * h - view);
        else if (i * h < pos)
            RowBox->SetVertPosition(i * h);
    }
    RowSelected(i);
}

void TInspector::commitText() {
    if (Disabled || current_ < 0) return;
    const int index = current_;
    const std::string name = rows_[size_t(index)].Name;
    const std::string before = rows_[size_t(index)].Text;
    // The row holds the typed text while OnModify runs; before is kept to put back if the call
    // throws.
    rows_[size_t(index)].Text = Edit->Text();
    Edit->SetModified(false);
    updating_ = true;
    // The designer usually rebuilds the rows; the row at the same place is
    // current again whatever it did.
    struct Reselect {
        TInspector* f;
        int index;
        // The destructor runs on a normal return and on a throw alike, so updating_ is cleared and
        // a row is selected in both cases.
        ~Reselect() {
            f->updating_ = false;
            if (!f->rows_.empty()) {
                f->current_ = -1;
                // e.g. after editing row 7, a rebuild that leaves 5 rows selects row 0.
                f->SelectRow(index < int(f->rows_.size()) ? index : 0);
            }
        }
    } reselect{this, index};
    try {
        if (OnModify) OnModify(index);
    } catch (...) {
        // The message is the caller's to show; the row shows what the
        // objects still hold, not the text that could not be read.
        if (index < RowCount() && rows_[size_t(index)].Name == name) rows_[size_t(index)].Text = before;
        throw;
    }
}

void TInspector::CommitOnLeave() {
    if (updating_) return;
    DropList->SetVisible(false);
    if (Disabled || current_ < 0 || !Edit->Modified()) return;
    // Leaving the edit commits only free-typed values; rows filled from a list, a dialog or an
    // editor commit when the value is chosen.
    if (rows_[size_t(current_)].Type & (inspBoolean | inspColor | inspEnum | inspHasEditor)) return;
    commitText();
}

void TInspector::openEditor() {
    if (current_ < 0) return;
    const TInspRow& r = rows_[size_t(current_)];
    if (r.Editor) r.Editor();
}

void TInspector::valueDoubleClick() {
    TInspRow& r = rows_[size_t(current_)];
    // A double click opens the editor where there is one (not for enums); otherwise colours open
    // the colour dialog, booleans flip and enums step to the next name.
    if (r.HasEditor() && !(r.Type & inspEnum)) {
        openEditor();
        return;
    }
    if (r.Type & inspColor) {
        TColorDialog dlg(host_);
        int64_t c = 0;
        for (const auto& [name, value] : InspectorColorNames())
            if (name == r.Text) c = uint32_t(value);
        // Text starting with $ is read as hex only when no name has given a nonzero value.
        if (!c && !r.Text.empty() && r.Text[0] == '$') TryStrToInt64(r.Text, c);
        dlg.SetColor(TColor(uint32_t(c)));
        if (!dlg.Execute()) return;
        Edit->SetText(InspectorColorText(dlg.Color()));
    } else if (r.Type & inspBoolean) {
        Edit->SetText(SameText(r.Text, "True") ? "False" : "True");
    } else if (r.Type & inspEnum) {
        if (r.Enums.empty()) return;
        size_t at = r.Enums.size();
        for (size_t k = 0; k < r.Enums.size(); ++k)
            if (r.Enums[k] == r.Text) at = k;
        // e.g. with names A, B, C: A gives B and C wraps to A; text naming none gives A, because
        // at then starts past the end.
        Edit->SetText(r.Enums[at + 1 >= r.Enums.size() ? 0 : at + 1]);
    } else {
        return;
    }
    commitText();
    Edit->SelectAll();
}

void TInspector::editKeyDown(Word& key, TShiftState shift) {
    // Keys for which EditKey returns true are left to it.
    if (Disabled || current_ < 0 || EditKey(key, shift)) return;
    switch (key) {
    case VK_ESCAPE:
        // Escape drops the typed text and shows the row's stored value again.
        Edit->SetText(DisplayText(current_));
        Edit->SetModified(false);
        Edit->SelectAll();
        key = 0;
        break;
    case VK_UP:
        if (current_ > 0) SelectRow(current_ - 1);
        key = 0;
        break;
    case VK_DOWN:
        // Alt+Down opens the list, as a drop-down box does.
        if (shift.Contains(ssAlt))
            toggleDropList();
        else if (current_ + 1 < RowCount())
            SelectRow(current_ + 1);
        key = 0;
        break;
    case VK_RETURN: {
        const TInspRow& r = rows_[size_t(current_)];
        // Enter opens the editor for an editor row that is neither an enum nor a string; otherwise
        // it commits what was typed.
        if (r.HasEditor() && !(r.Type & inspEnum) && !(r.Type & inspString))
            openEditor();
        else if (Edit->Modified())
            commitText();
        Edit->SetModified(false);
        Edit->SelectAll();
        key = 0;
        break;
    }
    default: break;
    }
}

void TInspector::toggleDropList() {
    if (DropList->Visible()) {
        DropList->SetVisible(false);
        if (Edit->CanFocus()) Edit->SetFocus();
        return;
    }
    if (current_ < 0) return;
    const TInspRow& r = rows_[size_t(current_)];
    std::vector<std::string> items;
    if (r.Type & inspBoolean)
        items = {"False", "True"};
    else if (r.Type & inspColor)
        for (const auto& c : InspectorColorNames()) items.push_back(c.first);
    else if (r.Type & inspEnum)
        items = r.Enums;
    if (items.empty()) return;
    DropList->Items()->Clear();
    int widest = 0;
    for (const std::string& s : items) {
        DropList->Items()->Add(s);
        widest = std::max(widest, RowPaint->Canvas()->TextWidth(s));
    }
    // The current text is highlighted in the list, or nothing when it is not among the items.
    DropList->SetItemIndex(DropList->Items()->IndexOf(Edit->Text()));
    const int itemHeight = 16;
    const int shown = std::min(int(items.size()), DropRows);
    // The list is 16 pixels wider when it has more items than the DropRows it shows.
    int width = widest + DropPad + (int(items.size()) > DropRows ? 16 : 0);
    const int column = RowPaint->Width() - ShownSplitPos();
    int left = ShownSplitPos() + 1;
    // A list narrower than the value column is widened to the column plus 1 and starts at the
    // divider; a wider one is aligned to the paint box's right side and held at 0 on the left.
    if (width < column)
        width = column + 1;
    else
        left = RowPaint->Width() + 2 - width;
    // The height is 17 pixels per shown item plus 2; e.g. 8 items shown give 138.
    DropList->SetBounds(std::max(0, left), Edit->Top() + Edit->Height(), width, shown * (itemHeight + 1) + 2);
    DropList->SetVisible(true);
    DropList->BringToFront();
    if (DropList->CanFocus()) DropList->SetFocus();
}

void TInspector::dropListChosen() {
    const int i = DropList->ItemIndex();
    if (i < 0) return;
    Edit->SetText(DropList->Items()->Strings(i));
    DropList->SetVisible(false);
    if (Edit->CanFocus()) Edit->SetFocus();
    // A choice from the list commits at once, without waiting for Enter.
    commitText();
}

void TInspector::paintRows() {
    TCanvas* c = RowPaint->Canvas();
    const int w = RowPaint->Width(), h = RowHeight();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    // The whole box is cleared first, so a disabled inspector shows an empty face.
    c->FillRect(TRect(0, 0, w, RowPaint->Height()));
    if (Disabled) return;
    c->Font()->Assign(host_->Font());
    for (int i = 0; i < RowCount(); ++i) {
        const TInspRow& r = rows_[size_t(i)];
        const int t = i * h;
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(clBlack);
        const std::string name = ShownName(r.Name);
        c->TextRect(TRect(5, t + 1, ShownSplitPos() - 4, t + h - 1), 5, t + 1, name);
        c->Pen()->SetColor(clBtnShadow);
        if (i == current_) {
            // Sunken: the edit shows the value.
            c->MoveTo(0, t - 2);
            c->LineTo(w, t - 2);
            c->Pen()->SetColor(clBlack);
            c->MoveTo(0, t - 1);
            c->LineTo(w, t - 1);
            c->Pen()->SetColor(clBtnHighlight);
            c->MoveTo(1, t + h - 1);
            c->LineTo(w, t + h - 1);
            continue;
        }
        c->MoveTo(0, t + h - 1);
        c->LineTo(w, t + h - 1);
        c->MoveTo(ShownSplitPos() - 1, t);
        c->LineTo(ShownSplitPos() - 1, t + h);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(ShownSplitPos(), t);
        c->LineTo(ShownSplitPos(), t + h);
        c->Font()->SetColor(clNavy);
        const std::string text = DisplayText(i);
        // A colour row draws a swatch square h - 3 wide just after the divider, with the text
        // beyond it.
        if (r.Type & inspColor) {
            TColor colour = clBtnFace;
            for (const auto& [cn, value] : InspectorColorNames())
                if (cn == r.Text) colour = value;
            if (!r.Text.empty() && r.Text[0] == '$') {
                int64_t v = 0;
                if (TryStrToInt64(r.Text, v)) colour = TColor(uint32_t(v));
            }
            // The value the table names clTransparent shows as the button face instead of a
            // colour.
            if (colour == TColor(0x1FFFFFFF)) colour = clBtnFace;
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(colour);
            c->Pen()->SetColor(clBlack);
            c->Rectangle(ShownSplitPos() + 2, t + 1, ShownSplitPos() + h - 1, t + h - 2);
            c->Brush()->SetStyle(bsClear);
            c->TextOut(ShownSplitPos() + h + 2, t + 1, text);
        } else {
            c->TextOut(ShownSplitPos() + 2, t + 1, text);
        }
    }
    c->Brush()->SetStyle(bsSolid);
}

} // namespace designkit
