#include "report/designer/RM_InsertFieldsForm.h"

#include "Build.h"
#include "DB.h"
#include "designkit/IconRows.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"

TRMInsertFieldsForm::TRMInsertFieldsForm(TRMReport* report) : TForm(nullptr), report_(report) {
    SetName("RMInsertFieldsForm");
    SetCaption("插入字段");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(330);
    SetClientHeight(300);
    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(this);
    Label1->SetCaption("可用表(&A)");
    Label1->SetBounds(8, 10, 180, 16);
    DatasetCB = new TComboBox(this);
    DatasetCB->SetName("DatasetCB");
    DatasetCB->SetParent(this);
    DatasetCB->SetStyle(csDropDownList);
    DatasetCB->SetBounds(8, 28, 180, 21);
    Label1->SetFocusControl(DatasetCB);
    FieldsL = new TListBox(this);
    FieldsL->SetName("FieldsL");
    FieldsL->SetParent(this);
    FieldsL->SetMultiSelect(true);
    FieldsL->SetBounds(8, 56, 180, 236);
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetCaption("放置");
    GroupBox1->SetBounds(200, 22, 122, 84);
    auto radio = [this](const char* name, const char* caption, int top) {
        auto* r = new TRadioButton(this);
        r->SetName(name);
        r->SetParent(GroupBox1);
        r->SetCaption(caption);
        r->SetBounds(10, top, 100, 20);
        return r;
    };
    HorzRB = radio("HorzRB", "水平(&H)", 22);
    VertRB = radio("VertRB", "垂向(&V)", 52);
    HorzRB->SetChecked(true);
    auto check = [this](const char* name, const char* caption, int top) {
        auto* c = new TCheckBox(this);
        c->SetName(name);
        c->SetParent(this);
        c->SetCaption(caption);
        c->SetBounds(206, top, 116, 20);
        c->SetChecked(true);
        return c;
    };
    HeaderCB = check("HeaderCB", "包含头(&I)", 116);
    BandCB = check("BandCB", "包含(&bands)", 140);
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 247, mrOk},
                                                              {"BtnCancel", "取消", 247, mrCancel}, 232, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnCancel->SetTop(264);
    BtnOk->SetDefault(true);
    DatasetCB->OnChange = [this](TObject*) { datasetChanged(); };
    dataSetIcon_ = RMLoadBitmap("RM_FLD1");
    fieldIcon_ = RMLoadBitmap("RM_FLD2");
    designkit::ShowIconRows(DatasetCB, dataSetIcon_.get());
    designkit::ShowIconRows(FieldsL, fieldIcon_.get());
}

void TRMInsertFieldsForm::DoShow() {
    TForm::DoShow();
    dataSet_ = nullptr;
    TStringList names;
    if (report_) report_->Dictionary.GetDataSetList(&names);
    DatasetCB->Items()->Clear();
    for (int i = 0; i < names.Count(); ++i) DatasetCB->Items()->Add(names.Strings(i));
    DatasetCB->SetItemIndex(DatasetCB->Items()->Count() > 0 ? 0 : -1);
    datasetChanged();
    if (FieldsL->CanFocus()) FieldsL->SetFocus();
}

void TRMInsertFieldsForm::datasetChanged() {
    FieldsL->Items()->Clear();
    dataSet_ = nullptr;
    const std::string entry = DatasetCB->GetText();
    if (entry.empty() || !report_) return;
    // The dictionary's own name for the entry first, then the component
    // of that name wherever it lives.
    const std::string real = report_->Dictionary.GetRealDataSetName(entry);
    dataSet_ = dynamic_cast<TDataSet*>(RMFindComponentIn(report_->Owner(), real));
    if (!dataSet_) dataSet_ = dynamic_cast<TDataSet*>(RMFindComponent(real));
    TStringList fields;
    report_->Dictionary.GetFieldList(entry, &fields);
    for (int i = 0; i < fields.Count(); ++i) FieldsL->Items()->Add(fields.Strings(i));
}
