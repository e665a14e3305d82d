// The designer window's object dialogs behind the editor hooks: frame,
// restrictions, highlight and the calculating text's settings; and the
// commands that add a page.
#include "report/designer/RM_CalcEditor.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_FrameProp.h"
#include "report/designer/RM_PageOptions.h"
#include "report/designer/RM_Hilit.h"
#include "report/designer/RM_ReportExprSource.h"
#include "report/designer/RM_Restrictions.h"
#include "report/model/RM_Designer.h"

void TRMDesignerForm::installObjectEditorHooks() {
    RMEditorHooks.FrameEditor = [this](TRMView* v) { EditFrame(v); };
    RMEditorHooks.RestrictionsEditor = [this](TRMView* v) { EditRestrictions(v); };
    RMEditorHooks.HighlightEditor = [this](TRMView*) { EditHighlight(); };
    RMEditorHooks.CalcMemoEditor = [this](TRMView* v) { EditCalcMemo(v); };
}

bool TRMDesignerForm::CanEditSelected() {
    TRMView* top = Surface.TopSelected();
    if ((RMDesignerRestrictions & RMdrDontEditObj) || (top && (top->Restrictions & rsDontEditContents))) return false;
    return true;
}

std::string TRMDesignerForm::buildExpression() {
    std::string e;
    RMEditExpression("", e, TRMReportExprSource(report_), UseTableName);
    return e;
}

void TRMDesignerForm::EditFrame(TRMView* handed) {
    TRMView* from = handed ? handed : Surface.TopSelected();
    if (!from) return;
    TRMFormFrameProp dlg;
    dlg.ShowFrame(from);
    if (dlg.ShowModal() != mrOk || !CanEditSelected()) return;
    // Recorded and marked like any other change, so that it can be taken
    // back and is not lost at the close.
    RecordChangeForUndo();
    if (handed)
        dlg.StoreFrame(handed);
    else
        for (TRMView* v : Surface.Selection()) dlg.StoreFrame(v);
    SetReportModified(true);
    ChangeDone();
}

void TRMDesignerForm::EditRestrictions(TRMView* handed) {
    TRMView* from = handed ? handed : Surface.TopSelected();
    if (!from) return;
    if (TRMDesigner* comp = RMDesignerComp(); comp && !comp->CanEditRestrictions) return;
    if (from->HasLinkedObject()) return;
    TRMRestrictionsForm dlg;
    dlg.SetRestrictions(from->Restrictions);
    if (dlg.ShowModal() != mrOk) return;
    RecordChangeForUndo();
    std::vector<TRMView*> targets = Surface.Selection();
    if (targets.empty()) targets.push_back(from);
    for (TRMView* v : targets) v->Restrictions = dlg.Restrictions();
    SetReportModified(true);
    ChangeDone();
}

void TRMDesignerForm::EditHighlight() {
    auto* from = dynamic_cast<TRMMemoView*>(Surface.TopSelected());
    if (from) {
        TRMHilightForm dlg;
        dlg.OnPickExpression = [this] { return buildExpression(); };
        dlg.ShowHighlight(from);
        if (dlg.ShowModal() == mrOk) {
            History.RecordUndo(ukChanged, Surface.Page(), curPage_);
            for (TRMView* v : Surface.Selection())
                if (auto* m = dynamic_cast<TRMMemoView*>(v)) dlg.StoreHighlight(m);
            SetReportModified(true);
            SelectionChanged();
        }
    }
    RepaintPage();
}

void TRMDesignerForm::EditCalcMemo(TRMView* handed) {
    TRMView* v = handed ? handed : Surface.TopSelected();
    if (!v || !CanEditSelected()) return;
    TRMCalcMemoEditorForm dlg(report_, this);
    dlg.OnPickExpression = [this] { return buildExpression(); };
    dlg.ShowEditor(v);
    RepaintPage();
    FillInspector();
}

void TRMDesignerForm::AddReportPage() {
    if (!report_ || (RMDesignerRestrictions & RMdrDontCreatePage)) return;
    Surface.UnselectAll();
    const int before = curPage_;
    TRMPage* page = report_->Pages.Add();
    // A new page is only what its options make it: Cancel takes it away.
    if (!(RMDesignerRestrictions & (RMdrDontEditPage | RMdrDontChangeReportOptions)) &&
        RMEditPageOptions(report_, page)) {
        SetReportModified(true);
        SetCurPage(report_->Pages.Count() - 1);
        return;
    }
    report_->Pages.Delete(report_->Pages.Count() - 1);
    curPage_ = -1;
    SetCurPage(before);
}

void TRMDesignerForm::AddDialogPage() {
    if (!report_ || (RMDesignerRestrictions & RMdrDontCreatePage)) return;
    TRMPage* page = report_->Pages.Add();
    page->PageType = 1;
    SetReportModified(true);
    SetCurPage(report_->Pages.Count() - 1);
}
