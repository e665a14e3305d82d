// Editing the built pages of a prepared report: the window shows one
// built page at a time, its own copy of it, and writes it back into the
// prepared report only when asked to (or at once with auto save down).
// The report's design pages are never touched, so that the report still
// builds from its design after the built pages were edited.
#include <algorithm>
#include <string>

#include "Forms.h"
#include "SysUtils.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Utils.h"

bool TRMDesignerForm::BuiltPageMode() const { return !FullDesigner && report_ && builtPage_; }

int TRMDesignerForm::DesignPageCount() const {
    if (!report_) return 0;
    return BuiltPageMode() ? 1 : report_->Pages.Count();
}

TRMPage* TRMDesignerForm::DesignPageAt(int index) const {
    if (!report_ || index < 0 || index >= DesignPageCount()) return nullptr;
    return BuiltPageMode() ? builtPage_.get() : report_->Pages[index];
}

void TRMDesignerForm::takeBuiltPage(int n) {
    TRMEMFPages& pages = report_->EMFPages;
    Surface.SetPage(nullptr);
    Page = nullptr;
    // The preview frees the pages it does not show whenever it paints, so
    // the window keeps a copy of its own.
    std::unique_ptr<TRMPage> shown = std::move(pages[n].Page);
    pages.UnpackPage(n);
    builtPage_ = std::move(pages[n].Page);
    pages[n].Page = std::move(shown);
    if (const TRMBkPicture* bk = pages.GetBkPicture(pages[n].BkPictureIndex)) {
        builtPage_->BackPicture = bk->Picture;
        builtPage_->BackGroundLeft = bk->Left;
        builtPage_->BackGroundTop = bk->Top;
        builtPage_->BackGroundWidth = bk->Width;
        builtPage_->BackGroundHeight = bk->Height;
    }
    PreparedPageNo = n;
    pageModified_ = false;
    // The history names objects of the page that went.
    History.Clear();
    curPage_ = -1;
    SetCurPage(0);
    if (edtPreparedPage) edtPreparedPage->SetText(std::to_string(n + 1));
    SetReportModified(false);
}

void TRMDesignerForm::StorePreparedPage() {
    if (!BuiltPageMode()) return;
    TRMEMFPages& pages = report_->EMFPages;
    const int n = PreparedPageNo;
    if (n < 0 || n >= pages.Count()) return;
    std::unique_ptr<TRMPage> shown = std::move(pages[n].Page);
    pages[n].Page = std::move(builtPage_);
    pages.PackPage(n);
    builtPage_ = std::move(pages[n].Page);
    // What the preview had unpacked shows the page as it was.
    pages[n].Page.reset();
    shown.reset();
    report_->PageEditing = false;
    SetReportModified(false);
    // The preview learns that the prepared report changed.
    report_->Modified = true;
    StoredPreparedPage = true;
}

void TRMDesignerForm::GoToPreparedPage(int n) {
    if (!BuiltPageMode() || n < 0 || n >= report_->EMFPages.Count()) return;
    if (IsReportModified()) {
        int answer = IDYES;
        if (!AutoSaveDown)
            answer = Application->MessageBox("保存变动?", RMLoadStr(47006), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        if (answer == IDYES) StorePreparedPage();
    }
    takeBuiltPage(n);
}

void TRMDesignerForm::preparedPageBoxEnter() {
    const int last = report_ ? report_->EMFPages.Count() - 1 : 0;
    // Read in 64 bits, and 1 taken only from a number above 1: a number at
    // either end of an int, or past it, is still a page number and goes to
    // the first or the last page.
    int64_t number = 0;
    if (!TryStrToInt64(Trim(edtPreparedPage->Text()), number)) {
        edtPreparedPage->SetText(std::to_string(PreparedPageNo + 1));
        return;
    }
    const int index = number <= 1 ? 0 : int(std::min<int64_t>(number - 1, std::max(last, 0)));
    if (index != PreparedPageNo) GoToPreparedPage(index);
    edtPreparedPage->SetText(std::to_string(PreparedPageNo + 1));
}
