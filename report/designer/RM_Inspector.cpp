#include "report/designer/RM_Inspector.h"

#include <algorithm>
#include <map>

#include "Dialogs.h"
#include "SysUtils.h"
#include "report/model/RM_Utils.h"

namespace {

constexpr int kButtonSize = 14;
constexpr int kDropRows = 12;

bool isDate(uint16_t t) { return t & 0x200; }

// The localized captions "Name=caption;description", read once.
const std::map<std::string, std::string>& propertyCaptions() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> m;
        // The ids run to 50147; one without a text leaves its property
        // under its own name.
        for (int id = 50001; id <= 50147; ++id) {
            const std::string s = RMLoadStr(id);
            if (s.empty()) continue;
            const size_t eq = s.find('=');
            if (eq == std::string::npos || eq + 1 >= s.size()) continue;
            m.emplace(UpperCase(s.substr(0, eq)), s.substr(eq + 1));
        }
        return m;
    }();
    return table;
}

std::string dateFormatted(const std::string& text) {
    double day = 0;
    if (!TryStrToFloat(text, day)) return text;
    TFormatSettings fs = FormatSettings;
    fs.DateSeparator = '/';
    return FormatDateTime("yyyy/mm/dd", TDateTime(day), fs);
}

} // namespace

const std::vector<std::pair<std::string, TColor>>& TRMInspForm::ColorNames() {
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
        {"clTransparent", clTransparentRM},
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

std::string TRMInspForm::ColorText(TColor c) {
    for (const auto& [name, value] : ColorNames())
        if (value == c) return name;
    return "$" + IntToHex(int64_t(uint32_t(c)), 6);
}

std::pair<std::string, std::string> TRMInspForm::CaptionOf(const std::string& name) {
    const auto& table = propertyCaptions();
    auto it = table.find(UpperCase(name));
    if (it == table.end()) return {name, name};
    const size_t semi = it->second.find(';');
    if (semi == std::string::npos) return {it->second, it->second};
    return {it->second.substr(0, semi), it->second.substr(semi + 1)};
}

TRMInspForm::TRMInspForm(TComponent* owner) : TRMResizeableToolWindow(owner) {
    SetName("RMInspForm");
    SetCaption(RMLoadStr(45059).empty() ? std::string("对象查看器") : RMLoadStr(45059));
    ClientAreaWidth = 220;
    ClientAreaHeight = 420;
    Font()->SetName(RMLoadStr(47444));
    Font()->SetSize(StrToIntDef(RMLoadStr(47445), 9));

    TopPanel = new TPanel(this);
    TopPanel->SetName("TopPanel");
    TopPanel->SetParent(this);
    TopPanel->SetAlign(alTop);
    TopPanel->SetHeight(26);
    TopPanel->SetBevelOuter(bvNone);
    TopPanel->SetCaption("");
    ObjectCombo = new TComboBox(this);
    ObjectCombo->SetName("ObjectCombo");
    ObjectCombo->SetParent(TopPanel);
    ObjectCombo->SetBounds(0, 2, 169, 21);
    ObjectCombo->SetStyle(csDropDownList);
    ObjectCombo->SetDropDownCount(12);
    ObjectCombo->SetSorted(true);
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

    DescPanel = new TPanel(this);
    DescPanel->SetName("DescPanel");
    DescPanel->SetParent(this);
    DescPanel->SetAlign(alBottom);
    DescPanel->SetHeight(54);
    DescPanel->SetBevelOuter(bvLowered);
    DescPanel->SetCaption("");
    CaptionLabel = new TLabel(this);
    CaptionLabel->SetName("CaptionLabel");
    CaptionLabel->SetParent(DescPanel);
    CaptionLabel->SetBounds(6, 1, 155, 13);
    CaptionLabel->Font()->SetStyle(TFontStyles{fsBold});
    DescLabel = new TLabel(this);
    DescLabel->SetName("DescLabel");
    DescLabel->SetParent(DescPanel);
    DescLabel->SetBounds(12, 17, 154, 28);
    DescLabel->SetWordWrap(true);
    DescLabel->Font()->SetColor(clBlue);
    DescPanel->OnResize = [this](TObject*) {
        const int w = DescPanel->ClientWidth();
        CaptionLabel->SetWidth(std::max(10, w - CaptionLabel->Left() - 2));
        DescLabel->SetBounds(DescLabel->Left(), DescLabel->Top(), std::max(10, w - DescLabel->Left() - 2),
                             std::max(10, DescPanel->ClientHeight() - DescLabel->Top() - 2));
    };

    RowBox = new TScrollBox(this);
    RowBox->SetName("RowBox");
    RowBox->SetParent(this);
    RowBox->SetAlign(alClient);
    RowBox->SetBorderStyle(bsNone);
    RowBox->SetColor(clBtnFace);
    RowBox->OnResize = [this](TObject*) {
        fitNames();
        layout();
    };

    RowPaint = new TPaintBox(this);
    RowPaint->SetName("RowPaint");
    RowPaint->SetParent(RowBox);
    RowPaint->OnPaint = [this](TObject*) { paintRows(); };
    RowPaint->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
        if (HideProperties || b != mbLeft) return;
        if (x > ShownSplitPos() - 2 && x < ShownSplitPos() + 2) {
            draggingSplit_ = true;
            return;
        }
        DropList->SetVisible(false);
        SelectRow(y / RowHeight());
        if (Edit->Visible() && Edit->CanFocus()) Edit->SetFocus();
    };
    RowPaint->OnMouseMove = [this](TObject*, TShiftState, int x, int) {
        if (draggingSplit_) {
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
        if (!HideProperties && current_ >= 0) valueDoubleClick();
    };

    Edit = new TEdit(this);
    Edit->SetName("Edit");
    Edit->SetParent(RowBox);
    Edit->SetBorderStyle(bsNone);
    Edit->SetVisible(false);
    Edit->SetAutoSelect(false);
    Edit->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { editKeyDown(key, shift); };
    Edit->OnDblClick = [this](TObject*) {
        if (!HideProperties && current_ >= 0) valueDoubleClick();
    };

    EditorButton = new TSpeedButton(this);
    EditorButton->SetName("EditorButton");
    EditorButton->SetParent(RowBox);
    EditorButton->SetCaption("…");
    EditorButton->SetVisible(false);
    EditorButton->OnClick = [this](TObject*) {
        if (HideProperties) return;
        openEditor();
        Edit->SelectAll();
    };
    DropButton = new TSpeedButton(this);
    DropButton->SetName("DropButton");
    DropButton->SetParent(RowBox);
    DropButton->SetCaption("▾");
    DropButton->SetVisible(false);
    DropButton->OnClick = [this](TObject*) { toggleDropList(); };

    DropList = new TListBox(this);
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

int TRMInspForm::RowHeight() const {
    // The font's height is negative: a 12-pixel font gives 17.
    return 5 - Font()->Height();
}

void TRMInspForm::ClearRows() {
    DropList->SetVisible(false);
    rows_.clear();
    current_ = -1;
}

void TRMInspForm::setRowFromValue(TRMInspRow& row, const Variant& v) {
    row.Text = v.IsNull() || v.IsEmpty() ? std::string() : v.AsString();
    if (row.Type & rmdtFloat) {
        double d = 0;
        if (TryStrToFloat(row.Text, d)) row.Text = FloatToStrF(d, ffFixed, 4, 2);
    } else if (row.Type & rmdtBoolean) {
        int n = 0;
        if (SameText(row.Text, "True") || (TryStrToInt(row.Text, n) && n != 0))
            row.Text = "True";
        else if (SameText(row.Text, "False") || (TryStrToInt(row.Text, n) && n == 0))
            row.Text = "False";
    } else if (row.Type & rmdtColor) {
        int64_t n = 0;
        if (TryStrToInt64(row.Text, n)) row.Text = ColorText(TColor(uint32_t(n)));
    } else if ((row.Type & rmdtEnum) && !row.EnumValues.empty()) {
        int n = 0;
        if (TryStrToInt(row.Text, n))
            for (size_t i = 0; i < row.EnumValues.size() && i < row.Enums.size(); ++i)
                if (row.EnumValues[i].AsInteger() == n) {
                    row.Text = row.Enums[i];
                    break;
                }
    }
}

void TRMInspForm::AddRow(const std::string& name, const Variant& value, const TRMEditorHook* editor,
                         std::vector<Variant> enumValues, std::vector<std::string> enums, uint16_t type) {
    TRMInspRow row;
    row.Name = name;
    row.Type = type;
    row.Editor = editor;
    row.Enums = std::move(enums);
    row.EnumValues = std::move(enumValues);
    setRowFromValue(row, value);
    rows_.push_back(std::move(row));
}

int TRMInspForm::IndexOfRow(const std::string& name) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (SameText(rows_[i].Name, name)) return int(i);
    return -1;
}

std::string TRMInspForm::DisplayText(int i) const {
    const TRMInspRow& r = Row(i);
    return isDate(r.Type) ? dateFormatted(r.Text) : r.Text;
}

Variant TRMInspForm::GetRowValue(int i) const {
    const TRMInspRow& r = Row(i);
    const uint16_t t = r.Type;
    if ((t & rmdtString) || ((t & rmdtEnum) && r.EnumValues.empty())) return r.Text;
    if (t & rmdtInteger) return StrToInt(r.Text);
    if (t & rmdtFloat) return RMStrToFloat(r.Text);
    if (t & rmdtBoolean) {
        const std::string u = UpperCase(r.Text);
        return !(u == "FALSE" || u == "0" || u.empty());
    }
    if (t & rmdtColor) {
        if (r.Text.empty()) return 16;
        for (const auto& [name, value] : ColorNames())
            if (SameText(name, r.Text)) return int(value);
        return int(uint32_t(StrToInt64(r.Text)));
    }
    if (isDate(t)) {
        TFormatSettings fs = FormatSettings;
        fs.DateSeparator = '/';
        fs.ShortDateFormat = "yyyy/mm/dd";
        return Variant(StrToDate(dateFormatted(r.Text), fs));
    }
    if (t & rmdtEnum) {
        for (size_t k = 0; k < r.Enums.size() && k < r.EnumValues.size(); ++k)
            if (r.Enums[k] == r.Text) return r.EnumValues[k];
        return StrToInt(r.Text);
    }
    return r.Text;
}

void TRMInspForm::SetSplitPos(int x) {
    if (x > 10 && x < RowBox->ClientWidth() - 10) splitPos_ = x;
}

void TRMInspForm::layout() {
    const int h = RowHeight();
    RowPaint->SetBounds(0, 0, RowBox->ClientWidth(), std::max(1, int(rows_.size()) * h));
    ObjectCombo->SetWidth(TopPanel->ClientWidth());
    const bool show = current_ >= 0 && !HideProperties;
    Edit->SetVisible(show);
    if (!show) {
        EditorButton->SetVisible(false);
        DropButton->SetVisible(false);
        RowPaint->Invalidate();
        return;
    }
    const TRMInspRow& r = rows_[size_t(current_)];
    const bool editor = r.HasEditor() && !(r.Type & rmdtEnum);
    const bool drop = (r.Type & (rmdtBoolean | rmdtColor | rmdtEnum)) != 0;
    const int top = current_ * h;
    const int right = RowPaint->Width();
    EditorButton->SetVisible(editor);
    DropButton->SetVisible(drop);
    EditorButton->SetBounds(right - kButtonSize, top + 1, kButtonSize, h - 2);
    DropButton->SetBounds(right - kButtonSize, top + 1, kButtonSize, h - 2);
    const int buttons = (editor ? 15 : 0) + (drop ? 15 : 0);
    Edit->SetBounds(ShownSplitPos() + 2, top + 1, std::max(10, right - 2 - ShownSplitPos() - 2 - buttons), h - 2);
    RowPaint->Invalidate();
}

void TRMInspForm::fitNames() {
    fit_ = 0;
    if (splitChosen_ || HideProperties || rows_.empty()) return;
    TCanvas* c = RowPaint->Canvas();
    c->Font()->Assign(Font());
    const bool local = RMGetLocale()->LocalPropNames;
    int widest = 0;
    for (const TRMInspRow& r : rows_) widest = std::max(widest, c->TextWidth(local ? CaptionOf(r.Name).first : r.Name));
    // Names are drawn from x 5 and clipped 4 short of the divider; a third
    // of the width (60 pixels at least) stays for the values.
    const int width = RowBox->ClientWidth();
    fit_ = std::min(widest + 9, width - std::max(60, width / 3));
}

void TRMInspForm::UpdateRows() {
    current_ = -1;
    int i = IndexOfRow(currentName_);
    if (i < 0) i = 0;
    fitNames();
    layout();
    if (!rows_.empty())
        SelectRow(i);
    else {
        CaptionLabel->SetCaption("");
        DescLabel->SetCaption("");
    }
    if (HideProperties) {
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
    ObjectCombo->SetHint(InspectedClass.empty() ? InspectedName : InspectedName + ": " + InspectedClass);
}

void TRMInspForm::SelectRow(int i) {
    DropList->SetVisible(false);
    if (updating_ || rows_.empty()) return;
    i = std::clamp(i, 0, int(rows_.size()) - 1);
    if (current_ >= 0 && current_ != i && Edit->Modified()) {
        commitText();
        if (rows_.empty()) return;
        i = std::min(i, int(rows_.size()) - 1);
    }
    current_ = i;
    const TRMInspRow& r = rows_[size_t(i)];
    currentName_ = r.Name;
    Edit->SetReadOnly(r.HasEditor() && !(r.Type & rmdtString));
    Edit->SetText(DisplayText(i));
    Edit->SetModified(false);
    Edit->SelectAll();
    layout();
    const int h = RowHeight();
    {
        const int pos = RowBox->VertPosition();
        const int view = RowBox->ClientHeight();
        if ((i + 1) * h > pos + view)
            RowBox->SetVertPosition((i + 1) * h - view);
        else if (i * h < pos)
            RowBox->SetVertPosition(i * h);
    }
    const auto [caption, description] = CaptionOf(r.Name);
    CaptionLabel->SetCaption(RMGetLocale()->LocalPropNames ? caption : r.Name);
    DescLabel->SetCaption(description);
}

void TRMInspForm::commitText() {
    if (HideProperties || current_ < 0) return;
    const int index = current_;
    rows_[size_t(index)].Text = Edit->Text();
    Edit->SetModified(false);
    updating_ = true;
    // The designer usually rebuilds the rows; the row at the same place is
    // current again whatever it did.
    struct Reselect {
        TRMInspForm* f;
        int index;
        ~Reselect() {
            f->updating_ = false;
            if (!f->rows_.empty()) {
                f->current_ = -1;
                f->SelectRow(index < int(f->rows_.size()) ? index : 0);
            }
        }
    } reselect{this, index};
    if (OnModify) OnModify(index);
}

void TRMInspForm::openEditor() {
    if (current_ < 0) return;
    const TRMInspRow& r = rows_[size_t(current_)];
    if (r.Editor) TRMEditorHooksRec::Call(r.Editor, dynamic_cast<TRMView*>(InspectedObject));
}

void TRMInspForm::valueDoubleClick() {
    TRMInspRow& r = rows_[size_t(current_)];
    if (r.HasEditor() && !(r.Type & rmdtEnum)) {
        openEditor();
        return;
    }
    if (r.Type & rmdtColor) {
        TColorDialog dlg(this);
        int64_t c = 0;
        for (const auto& [name, value] : ColorNames())
            if (name == r.Text) c = uint32_t(value);
        if (!c && !r.Text.empty() && r.Text[0] == '$') TryStrToInt64(r.Text, c);
        dlg.SetColor(TColor(uint32_t(c)));
        if (!dlg.Execute()) return;
        Edit->SetText(ColorText(dlg.Color()));
    } else if (r.Type & rmdtBoolean) {
        Edit->SetText(SameText(r.Text, "True") ? "False" : "True");
    } else if (r.Type & rmdtEnum) {
        if (r.Enums.empty()) return;
        size_t at = r.Enums.size();
        for (size_t k = 0; k < r.Enums.size(); ++k)
            if (r.Enums[k] == r.Text) at = k;
        Edit->SetText(r.Enums[at + 1 >= r.Enums.size() ? 0 : at + 1]);
    } else {
        return;
    }
    commitText();
    Edit->SelectAll();
}

void TRMInspForm::editKeyDown(Word& key, TShiftState shift) {
    if (HideProperties || current_ < 0) return;
    switch (key) {
    case VK_ESCAPE:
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
    case VK_F11:
        SetVisible(!Visible());
        key = 0;
        break;
    case VK_RETURN: {
        const TRMInspRow& r = rows_[size_t(current_)];
        if (r.HasEditor() && !(r.Type & rmdtEnum) && !(r.Type & rmdtString))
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

void TRMInspForm::toggleDropList() {
    if (DropList->Visible()) {
        DropList->SetVisible(false);
        if (Edit->CanFocus()) Edit->SetFocus();
        return;
    }
    if (current_ < 0) return;
    const TRMInspRow& r = rows_[size_t(current_)];
    std::vector<std::string> items;
    if (r.Type & rmdtBoolean)
        items = {"False", "True"};
    else if (r.Type & rmdtColor)
        for (const auto& c : ColorNames()) items.push_back(c.first);
    else if (r.Type & rmdtEnum)
        items = r.Enums;
    if (items.empty()) return;
    DropList->Items()->Clear();
    int widest = 0;
    for (const std::string& s : items) {
        DropList->Items()->Add(s);
        widest = std::max(widest, RowPaint->Canvas()->TextWidth(s));
    }
    DropList->SetItemIndex(DropList->Items()->IndexOf(Edit->Text()));
    const int itemHeight = 16;
    const int shown = std::min(int(items.size()), kDropRows);
    int width = widest + 12 + (int(items.size()) > kDropRows ? 16 : 0);
    const int column = RowPaint->Width() - ShownSplitPos();
    int left = ShownSplitPos() + 1;
    if (width < column)
        width = column + 1;
    else
        left = RowPaint->Width() + 2 - width;
    DropList->SetBounds(std::max(0, left), Edit->Top() + Edit->Height(), width, shown * (itemHeight + 1) + 2);
    DropList->SetVisible(true);
    DropList->BringToFront();
    if (DropList->CanFocus()) DropList->SetFocus();
}

void TRMInspForm::dropListChosen() {
    const int i = DropList->ItemIndex();
    if (i < 0) return;
    Edit->SetText(DropList->Items()->Strings(i));
    DropList->SetVisible(false);
    if (Edit->CanFocus()) Edit->SetFocus();
    commitText();
}

void TRMInspForm::paintRows() {
    TCanvas* c = RowPaint->Canvas();
    const int w = RowPaint->Width(), h = RowHeight();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(0, 0, w, RowPaint->Height()));
    if (HideProperties) return;
    c->Font()->Assign(Font());
    const bool local = RMGetLocale()->LocalPropNames;
    for (int i = 0; i < RowCount(); ++i) {
        const TRMInspRow& r = rows_[size_t(i)];
        const int t = i * h;
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(clBlack);
        const std::string name = local ? CaptionOf(r.Name).first : r.Name;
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
        if (r.Type & rmdtColor) {
            TColor colour = clBtnFace;
            for (const auto& [cn, value] : ColorNames())
                if (cn == r.Text) colour = value;
            if (!r.Text.empty() && r.Text[0] == '$') {
                int64_t v = 0;
                if (TryStrToInt64(r.Text, v)) colour = TColor(uint32_t(v));
            }
            if (colour == clTransparentRM) colour = clBtnFace;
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
