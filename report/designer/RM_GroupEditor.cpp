#include "report/designer/RM_GroupEditor.h"

#include "Build.h"
#include "report/designer/RM_ReportExprSource.h"
#include "report/model/RM_Report.h"

TRMGroupEditorForm::TRMGroupEditorForm(bool tagMode, const TRMExprSource& source, bool& useTableName)
    : TForm(nullptr), source_(source), useTableName_(useTableName) {
    SetName("RMGroupEditorForm");
    SetCaption(tagMode ? "Object Tag" : "分组");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(340);
    SetClientHeight(104);
    Group = new TGroupBox(this);
    Group->SetName("Group");
    Group->SetParent(this);
    Group->SetCaption("条件(&C)");
    Group->SetBounds(8, 4, 324, 56);
    Edit = new TEdit(this);
    Edit->SetName("Edit");
    Edit->SetParent(Group);
    Edit->SetBounds(10, 22, 278, 21);
    BtnBuilder = new TSpeedButton(this);
    BtnBuilder->SetName("BtnBuilder");
    BtnBuilder->SetParent(Group);
    BtnBuilder->SetCaption("...");
    BtnBuilder->SetHint("插入数据字段");
    BtnBuilder->SetShowHint(true);
    BtnBuilder->SetBounds(292, 22, 22, 21);
    BtnBuilder->OnClick = [this](TObject*) {
        // The builder starts empty; what it gives replaces the text.
        std::string e;
        if (RMEditExpression("", e, source_, useTableName_) && !e.empty()) Edit->SetText(e);
        if (Edit->CanFocus()) Edit->SetFocus();
    };
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 176, mrOk},
                                                              {"BtnCancel", "取消", 257, mrCancel}, 70, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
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
    f.Edit->SetText(text);
    const int r = f.ShowModal();
    if (r == mrOk) {
        if (CurDesigner) CurDesigner->RecordChangeForUndo();
        text = f.Edit->Text();
        if (CurDesigner) CurDesigner->SetReportModified(true);
    }
    return r;
}

} // namespace

int RMEditGroupCondition(TRMBandView* band, TRMReport* report, bool& useTableName) {
    if (!band) return mrCancel;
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
