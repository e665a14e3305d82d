// The designer's preview and print commands: the report being designed is
// built and shown or printed while the window waits, and then the window
// comes back on the same page with the same history.
#include <algorithm>

#include "ScopeExit.h"
#include "SysUtils.h"
#include "designkit/KeptIds.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Designer.h"
#include "report/print/RM_Printer.h"

namespace {

auto objectsOf(TRMReport* r) {
    return [r](int p) -> auto& { return r->Pages[p]->Objects; };
}

} // namespace

void TRMDesignerForm::runBuilt(const std::function<void()>& run) {
    Surface.CancelGesture();
    ObjectButtons.front()->SetDown(true);
    Surface.Tool = dtSelect;
    Surface.UnselectAll();
    const bool modalPreview = report_->ModalPreview;
    const bool inspector = Inspector->Visible();
    const bool modified = report_->Modified;
    const designkit::TPageIds ids = designkit::TakeObjectIds(report_->Pages.Count(), objectsOf(report_));
    const int page = curPage_;
    report_->ModalPreview = true;
    Inspector->SetVisible(false);
    // The build works on the design's own objects (scripts set their
    // properties, regions are taken out) until it reads the design back
    // into them: the surface shows none of that meanwhile.
    Surface.SetPage(nullptr);
    Page = nullptr;
    ScopeExit back([&] {
        report_->ModalPreview = modalPreview;
        report_->PreviewOpened = false;
        designkit::GiveObjectIdsBack(report_->Pages.Count(), objectsOf(report_), ids);
        report_->Modified = modified;
        Inspector->SetVisible(inspector);
        curPage_ = -1;
        SetCurPage(std::min(page, report_->Pages.Count() - 1));
        SetReportModified(modified);
        // The preview may have put another designer's editors in place.
        installEditorHooks();
        if (TRMDesigner* comp = RMDesignerComp(); comp && comp->OnShow) comp->OnShow(this);
        if (Visible()) SetFocus();
    });
    run();
}

void TRMDesignerForm::DesignerPreview() {
    if (!report_ || !FullDesigner || dynamic_cast<TRMCompositeReport*>(report_) ||
        (RMDesignerRestrictions & RMdrDontPreviewReport))
        return;
    // Opened from the preview: the preview builds and shows the report
    // again once the designer has gone.
    if (FromPreview) {
        Close();
        return;
    }
    runBuilt([this] { report_->ShowReport(); });
}

void TRMDesignerForm::PrintNow() {
    if (!report_ || !FullDesigner || dynamic_cast<TRMCompositeReport*>(report_) || RMPrinters()->Count() < 2 ||
        (RMDesignerRestrictions & RMdrDontPreviewReport))
        return;
    runBuilt([this] { report_->PrintReport(); });
}
