/*
 * Builds the insert-fields dialog in code and fills it each time it shows: the source's data sets
 * go in the combo box, then the fields of the one chosen go in the multi-select list. Every change
 * of data set, including the first fill in DoShow, refills the field list and passes the entry to
 * the subclass's dataSetChosen. ChosenFields reads the selection back afterwards. The controls are
 * public, so the designer reads the placement and header options from them directly.
 */
#include "designkit/InsertFieldsDialog.h"

#include "Build.h"

namespace designkit {

TInsertFieldsDialog::TInsertFieldsDialog(const std::string& name, const TExprSource& source, const std::string& okName,
                                         const std::string& cancelName)
    : TForm(nullptr), source_(source) {
    SetName(name);
    SetCaption("插入字段");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(330);
    SetClientHeight(300);
    TBuild b(this);
    auto* label = b.Add<TLabel>("Label1").Caption("可用表(&A)").At(8, 10, 180, 16).Get();
    DatasetCB = b.Add<TComboBox>("DatasetCB").At(8, 28, 180, 21);
    DatasetCB->SetStyle(csDropDownList);
    label->SetFocusControl(DatasetCB);
    FieldsL = b.Add<TListBox>("FieldsL").At(8, 56, 180, 236);
    FieldsL->SetMultiSelect(true);
    auto* group = b.Add<TGroupBox>("GroupBox1").Caption("放置").At(200, 22, 122, 84).Get();
    HorzRB = b.In(group).Add<TRadioButton>("HorzRB").Caption("水平(&H)").At(10, 22, 100, 20);
    VertRB = b.In(group).Add<TRadioButton>("VertRB").Caption("垂向(&V)").At(10, 52, 100, 20);
    HorzRB->SetChecked(true);
    HeaderCB = b.In(this).Add<TCheckBox>("HeaderCB").Caption("包含头(&I)").At(206, 116, 116, 20);
    BandCB = b.In(this).Add<TCheckBox>("BandCB").Caption("包含(&bands)").At(206, 140, 116, 20);
    HeaderCB->SetChecked(true);
    BandCB->SetChecked(true);
    auto [ok, cancel] = b.In(this).OkCancel<TButton>({okName.c_str(), "确认", 247, mrOk},
                                                     {cancelName.c_str(), "取消", 247, mrCancel}, 232, 75, 25);
    OkB = ok;
    CancelB = cancel;
    CancelB->SetTop(264);
    OkB->SetDefault(true);
    DatasetCB->OnChange = [this](TObject*) { dataSetChanged(); };
}

void TInsertFieldsDialog::DoShow() {
    TForm::DoShow();
    DatasetCB->Items()->Clear();
    for (const std::string& ds : source_.DataSets()) DatasetCB->Items()->Add(ds);
    // An empty source leaves nothing chosen, so dataSetChanged then passes "" to dataSetChosen.
    DatasetCB->SetItemIndex(DatasetCB->Items()->Count() > 0 ? 0 : -1);
    dataSetChanged();
    if (FieldsL->CanFocus()) FieldsL->SetFocus();
}

void TInsertFieldsDialog::dataSetChanged() {
    const int i = DatasetCB->ItemIndex();
    const std::string entry = i >= 0 ? DatasetCB->Items()->Strings(i) : std::string();
    FieldsL->Items()->BeginUpdate();
    FieldsL->Items()->Clear();
    // With no entry, Fields is never asked and the list stays empty.
    if (!entry.empty())
        for (const std::string& f : source_.Fields(entry)) FieldsL->Items()->Add(f);
    FieldsL->Items()->EndUpdate();
    dataSetChosen(entry);
}

std::vector<std::string> TInsertFieldsDialog::ChosenFields() const {
    std::vector<std::string> out;
    for (int i = 0; i < FieldsL->Items()->Count(); ++i)
        if (FieldsL->Selected(i)) out.push_back(FieldsL->Items()->Strings(i));
    return out;
}

} // namespace designkit
