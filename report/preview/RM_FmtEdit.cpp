/*
 * Lets the user choose how a value prints and packs the choice into FormatCode: bits 24-27 hold
 * the category (text, number, date, time, boolean), bits 16-23 the form within it, bits 8-15 the
 * decimals and the low byte the decimal separator. DoShow reads FormatCode, so it is set before
 * showing; it selects the matching list items. chooseCategory refills the form list, and
 * updateFields enables the decimal fields only for numbers and the custom edit only for a
 * category's last form. okClick packs the controls back into FormatCode and FormatText and closes
 * with mrOk.
 */
#include "report/preview/RM_FmtEdit.h"

#include <algorithm>

#include "Application.h"
#include "Build.h"
#include "SysUtils.h"
#include "designkit/DesignKit.h"
#include "report/model/RM_Utils.h"

namespace {
// The categories' texts, and for each category the first and last text of
// its forms; the last form of every category but text is the custom one.
constexpr int kCategoryText = 47130;
constexpr std::pair<int, int> kFormTexts[] = {{47150, 47150}, {47151, 47155}, {47156, 47163}, {47164, 47168},
                                              {47169, 47173}};

} // namespace

TRMFmtForm::TRMFmtForm(TComponent* owner) : TForm(owner) {
    SetName("RMFmtForm");
    SetCaption("变量格式");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(317);
    SetClientHeight(223);
    RMSetDialogFont(Font());
    TBuild b(this);
    GroupBox1 = b.Add<TGroupBox>("GroupBox1").At(4, 2, 309, 186);
    lstCat = b.In(GroupBox1).Add<TListBox>("lstCat").At(8, 16, 121, 97);
    lstType = b.In(GroupBox1).Add<TListBox>("lstType").At(136, 16, 167, 97);
    lblDec = b.In(GroupBox1).Add<TLabel>("lblDec").At(8, 123, 68, 16);
    lblDec->SetCaption("小数位(&D)");
    edtDec = b.In(GroupBox1).Add<TEdit>("edtDec").At(77, 120, 25, 21);
    edtDec->SetText("0");
    lblSpl = b.In(GroupBox1).Add<TLabel>("lblSpl").At(150, 123, 126, 16);
    lblSpl->SetCaption("小数位分隔符(&s)");
    edtSpl = b.In(GroupBox1).Add<TEdit>("edtSpl").At(277, 120, 25, 21);
    edtSpl->SetMaxLength(1);
    lblFormat = b.In(GroupBox1).Add<TLabel>("lblFormat").At(8, 151, 170, 16);
    lblFormat->SetCaption("自定义格式(&f)");
    edtForamt = b.In(GroupBox1).Add<TEdit>("edtForamt").At(181, 148, 121, 21);
    btnOK = b.Add<TButton>("btnOK").At(156, 194, 75, 25);
    btnOK->SetCaption("确认");
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject*) { okClick(); };
    btnCancel = b.Add<TButton>("btnCancel").At(237, 194, 75, 25);
    btnCancel->SetCaption("取消");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    // The category names come from texts 47130-47134, in the same order as kFormTexts and the
    // category bits.
    for (int i = 0; i < 5; ++i) lstCat->Items()->Add(RMLoadStr(kCategoryText + i));
    RMSetStrProp(this, "Caption", 45420);
    RMSetStrProp(lblDec, "Caption", 45422);
    RMSetStrProp(lblSpl, "Caption", 45423);
    RMSetStrProp(lblFormat, "Caption", 45424);
    RMSetStrProp(btnOK, "Caption", 47000);
    RMSetStrProp(btnCancel, "Caption", 47001);
    lstCat->OnClick = [this](TObject*) { chooseCategory(lstCat->ItemIndex()); };
    lstType->OnClick = [this](TObject*) { updateFields(); };
    // Moving through the lists with the arrow keys chooses as a click does.
    lstCat->OnKeyUp = [this](TObject*, Word&, TShiftState) {
        // Re-choosing only when the category really moved keeps other keys from refilling the form
        // list and resetting it to item 0.
        if (lstCat->ItemIndex() != shownCat_) chooseCategory(lstCat->ItemIndex());
    };
    lstType->OnKeyUp = [this](TObject*, Word&, TShiftState) { updateFields(); };
    lstType->OnDblClick = [this](TObject*) {
        if (lstType->ItemIndex() >= 0) btnOK->Click();
    };
    // With a limit of one character, selecting it lets a typed character replace the old one.
    edtSpl->OnEnter = [this](TObject*) { edtSpl->SelectAll(); };
}

void TRMFmtForm::DoShow() {
    // A category of 5-15 in the code is shown as boolean.
    int cat = std::clamp((FormatCode >> 24) & 0x0F, 0, 4);
    lstCat->SetItemIndex(cat);
    chooseCategory(cat);
    int form = (FormatCode >> 16) & 0xFF;
    // A form past the list's end leaves item 0, which chooseCategory selected.
    if (form < lstType->Items()->Count()) lstType->SetItemIndex(form);
    // Needed again because the form index changed after chooseCategory's own call, and the custom
    // state depends on it.
    updateFields();
    TForm::DoShow();
}

void TRMFmtForm::chooseCategory(int cat) {
    shownCat_ = cat;
    lstType->Items()->Clear();
    // The list is emptied before the range check, so an invalid category shows no forms.
    if (cat < 0 || cat > 4) return;
    // A boolean's forms are the engine's boolean formats themselves, so the
    // list shows what a value will print as.
    if (cat == 4)
        for (auto& f : RMBoolFormats()) lstType->Items()->Add(f);
    // For booleans only the last text, the custom form, is loaded here.
    int id = cat == 4 ? kFormTexts[cat].second : kFormTexts[cat].first;
    for (; id <= kFormTexts[cat].second; ++id) lstType->Items()->Add(RMLoadStr(id));
    lstType->SetItemIndex(0);
    updateFields();
}

void TRMFmtForm::updateFields() {
    bool number = lstCat->ItemIndex() == 1;
    RMEnableControls({lblDec, edtDec, lblSpl, edtSpl}, number);
    if (number) {
        // Each call refills the decimals and separator from FormatCode, so values typed before
        // choosing another form are replaced.
        edtDec->SetText(std::to_string((FormatCode >> 8) & 0xFF));
        char sep = char(FormatCode & 0xFF);
        edtSpl->SetText(sep ? std::string(1, sep) : std::string(","));
    } else {
        edtDec->SetText("");
        edtSpl->SetText("");
    }
    // The custom form is the last item: for numbers, texts 47151-47155 give five items and item 4
    // is custom.
    bool custom = lstType->ItemIndex() >= 0 && lstType->ItemIndex() == lstType->Items()->Count() - 1;
    lblFormat->SetEnabled(custom);
    edtForamt->SetEnabled(custom);
    edtForamt->SetText(custom ? FormatText : std::string());
}

void TRMFmtForm::okClick() {
    int cat = std::max(0, lstCat->ItemIndex()), form = std::max(0, lstType->ItemIndex());
    // The decimals have one byte of the code: more would spill into the
    // form. A count that is none is refused rather than read as 0.
    double dec = 0;
    // Decimals are checked only for numbers; otherwise dec stays 0.
    if (edtDec->Enabled() && !designkit::TypedNumber(edtDec->Text(), false, 0, 255, dec)) {
        Application->MessageBox(designkit::WholeRangeText("小数位", 0, 255), "错误", MB_OK | MB_ICONERROR);
        if (edtDec->CanFocus()) edtDec->SetFocus();
        edtDec->SelectAll();
        return;
    }
    std::string sep = edtSpl->Text();
    unsigned char s = sep.empty() ? ',' : uint8_t(sep[0]);
    // For example number (1), form 2, 2 decimals and "." gives 0x01000000 | 0x20000 | 0x200 | 0x2E
    // = 0x0102022E.
    FormatCode = (cat << 24) | (form << 16) | (int(dec) << 8) | s;
    // Without the custom form, FormatText keeps its earlier value.
    if (edtForamt->Enabled()) FormatText = edtForamt->Text();
    SetModalResult(mrOk);
}
