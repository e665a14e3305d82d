/*
 * Builds a picker dialog for one data field over a TRMExprSource and turns the choice into a
 * reference. The constructor lays out the data-set list, the field list, the table-name box and
 * OK/Cancel, and ties the two lists together through the TFieldPicker base, seeded with
 * lastDataSet. TakeChoice builds DBField as the window closes. RMPickDbField shows the dialog
 * modally and wraps the result in brackets.
 */
#include "report/designer/RM_FieldsForm.h"

#include "Build.h"
#include "designkit/IconRows.h"
#include "report/model/RM_Utils.h"

namespace {

// Offered first at the next opening.
std::string lastDataSet;

} // namespace

TRMFieldsForm::TRMFieldsForm(const TRMExprSource& source, bool useTableName) : TFieldPicker(source, lastDataSet) {
    SetName("RMFieldsForm");
    SetCaption("插入数据字段");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(400);
    SetClientHeight(300);
    auto list = [this](const char* name, int left) {
        auto* l = new TListBox(this);
        l->SetName(name);
        l->SetParent(this);
        l->SetBounds(left, 8, 188, 230);
        return l;
    };
    DataSetList = list("DataSetList", 8);
    FieldList = list("FieldList", 204);
    UseTableBox = new TCheckBox(this);
    UseTableBox->SetName("UseTableBox");
    UseTableBox->SetParent(this);
    UseTableBox->SetCaption("使用表名");
    UseTableBox->SetBounds(8, 246, 150, 20);
    UseTableBox->SetChecked(useTableName);
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 236, mrOk},
                                                              {"BtnCancel", "取消", 317, mrCancel}, 268, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
    dataSetIcon_ = RMLoadBitmap("RM_FLD1");
    fieldIcon_ = RMLoadBitmap("RM_FLD2");
    designkit::ShowIconRows(DataSetList, dataSetIcon_.get());
    designkit::ShowIconRows(FieldList, fieldIcon_.get());
    tieLists(DataSetList, FieldList);
    fieldsAlwaysTakeFocus_ = true;
}

void TRMFieldsForm::DoClose(TCloseAction& action) {
    TakeChoice();
    TFieldPicker::DoClose(action);
}

void TRMFieldsForm::TakeChoice() {
    const std::string dataSet = takeDataSet();
    const std::string field = chosenField();
    DBField.clear();
    // With data set Books and field Name, a checked box gives Books."Name" and a cleared box gives
    // "Name". No chosen field leaves DBField empty.
    if (!field.empty()) DBField = (UseTableBox->Checked() ? dataSet + "." : std::string()) + "\"" + field + "\"";
}

std::string RMPickDbField(const TRMExprSource& source, bool& useTableName) {
    TRMFieldsForm f(source, useTableName);
    const bool ok = f.ShowModal() == mrOk;
    f.TakeChoice();
    // The box's state goes back to the designer whether the dialog ended with OK or Cancel.
    useTableName = f.UseTableBox->Checked();
    // A Cancel, or an OK with no field, returns "" even though DBField may already have been
    // built.
    return ok && !f.DBField.empty() ? "[" + f.DBField + "]" : std::string();
}
