#include "report/designer/RM_GroupEditor.h"

#include "Build.h"
#include "report/designer/RM_ReportExprSource.h"
#include "report/model/RM_Report.h"

// A dialog over one expression text, either a group's condition or an object's Tag, with a builder
// button beside the edit. editText runs the dialog and marks the open designer's report modified
// on OK, and each public function passes its object's text in and writes it back only on OK.
TRMGroupEditorForm::TRMGroupEditorForm(bool tagMode, const TRMExprSource& source, bool& useTableName)
    : designkit::TConditionDialog("RMGroupEditorForm", tagMode ? "Object Tag" : "分组"), source_(source),
      useTableName_(useTableName) {
    TBuild<TForm> b = TBuild<TForm>(this).In(Group);
    Edit = b.Add<TEdit>("Edit").At(10, 8, 278, 21);
    // TextEdit, the base dialog's field, names the same control as Edit.
    TextEdit = Edit;
    BtnBuilder = b.Add<TSpeedButton>("BtnBuilder").Caption("...").At(292, 8, 22, 21);
    BtnBuilder->SetHint("插入数据字段");
    BtnBuilder->SetShowHint(true);
    BtnBuilder->OnClick = [this](TObject*) {
        // The builder starts empty, not on the edit's text.
        std::string e;
        // A cancelled builder hands an empty text to TakeBuilt.
        TakeBuilt(RMEditExpression("", e, source_, useTableName_) ? e : std::string());
    };
}

void TRMGroupEditorForm::DoShow() {
    TForm::DoShow();
    if (Edit->CanFocus()) Edit->SetFocus();
    Edit->SelectAll();
}

namespace {

int editText(bool tagMode, std::string& text, TRMReport* report, bool& useTableName) {
    TRMReportExprSource source(report);
    TRMGroupEditorForm f(tagMode, source, useTableName);
    // The callback passed to EditText records an undo step in the open designer, when there is
    // one.
    const int r = f.EditText(text, [] {
        if (CurDesigner) CurDesigner->RecordChangeForUndo();
    });
    if (r == mrOk && CurDesigner) CurDesigner->SetReportModified(true);
    return r;
}

} // namespace

int RMEditGroupCondition(TRMBandView* band, TRMReport* report, bool& useTableName) {
    // A null band returns mrCancel without showing a dialog.
    if (!band) return mrCancel;
    // A group header's condition is kept in its DataSet text.
    std::string text = band->DataSet();
    const int r = editText(false, text, report, useTableName);
    if (r == mrOk) band->SetDataSet(text);
    return r;
}

int RMEditObjectTag(TRMView* view, TRMReport* report, bool& useTableName) {
    if (!view) return mrCancel;
    std::string text = view->Tag;
    const int r = editText(true, text, report, useTableName);
    if (r == mrOk) view->Tag = text;
    return r;
}
