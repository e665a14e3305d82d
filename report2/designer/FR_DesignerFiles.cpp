// The designer's new-report, template, preview and about commands: a
// report replaced by a blank one or a template starts a fresh history; a
// preview builds the report as it stands and the window comes back on the
// same page with the same history.
#include <algorithm>

#include "Application.h"
#include "Dialogs.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "designkit/KeptIds.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_NewReport.h"

bool TfrDesignerForm::askToSave() {
    if (!modified_) return true;
    const std::string text = "保存变动 到 " + ExtractFileName(FileName) + "?";
    const int answer = Application->MessageBox(text, "确认", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    return answer != IDYES || SaveReport();
}

void TfrDesignerForm::startAfresh() {
    Surface.UnselectAll();
    Surface.SetPage(nullptr);
    Page = nullptr;
    History.Clear();
    FileName = UntitledName;
    updateCaption();
    CurrentPageIndex = -1;
    SetCurrentPage(0);
    MarkModified(false);
}

void TfrDesignerForm::NewReport() {
    if (!report_ || !WholeReport || (DesignerRestrictions & drDontCreateReport) || !askToSave()) return;
    Surface.SetPage(nullptr);
    report_->ClearDesign();
    report_->Pages.Add();
    report_->Pages[0]->MakeUniqueName();
    startAfresh();
}

void TfrDesignerForm::NewFromTemplate() {
    if (!report_ || !WholeReport || (DesignerRestrictions & drDontCreateReport)) return;
    TfrTemplForm dlg;
    if (dlg.Execute(TemplateDir) != mrOk || dlg.TemplateFile.empty()) return;
    // The template replaces the report as New does: what was changed is
    // offered for saving first.
    if (!askToSave()) return;
    Surface.SetPage(nullptr);
    TfrLines description;
    std::string picture;
    if (!report_->ReadTemplateFile(dlg.TemplateFile, description, picture, true)) {
        CurrentPageIndex = -1;
        SetCurrentPage(0);
        return;
    }
    if (report_->Pages.Count() == 0) report_->Pages.Add();
    startAfresh();
}

bool TfrDesignerForm::SaveAsTemplate(const std::string& chosen) {
    const std::string name = designkit::TemplateFileName(chosen, TemplateDir, ".frt");
    TfrTemplNewForm dlg;
    if (dlg.Execute() != mrOk) return false;
    return writeDesign(name, [&] { report_->WriteTemplateFile(name, dlg.Description(), dlg.PictureBytes); });
}

void TfrDesignerForm::PreviewReport() {
    if (!report_ || !WholeReport || (DesignerRestrictions & drDontPreviewReport)) return;
    Surface.UnselectAll();
    const bool modalPreview = report_->ModalPreview;
    TfrPreview* attached = report_->Preview;
    const int page = CurrentPageIndex;
    auto objectsOf = [this](int p) -> auto& { return report_->Pages[p]->Views; };
    const designkit::TPageIds ids = designkit::TakeObjectIds(report_->Pages.Count(), objectsOf);
    report_->ModalPreview = true;
    Surface.SetPage(nullptr);
    Page = nullptr;
    ScopeExit back([&] {
        report_->ModalPreview = modalPreview;
        report_->Preview = attached;
        designkit::GiveObjectIdsBack(report_->Pages.Count(), objectsOf, ids);
        CurrentPageIndex = -1;
        SetCurrentPage(std::clamp(page, 0, report_->Pages.Count() - 1));
        enableCommands();
        if (Visible()) SetFocus();
    });
    if (!report_->BuildReport()) return;
    // A preview panel of its own would show the pages inside another form:
    // the designer's preview is a window.
    report_->Preview = nullptr;
    report_->ShowPrepared();
}

void TfrDesignerForm::ShowAbout() {
    TfrAboutForm about;
    about.ShowModal();
}
