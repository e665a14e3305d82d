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
#include "report/model/RM_Page.h"
#include "report/model/RM_Utils.h"
#include "Dialogs.h"
#include "designkit/PictureEditor.h"

// Each lambda captures this window, so these process-wide hooks lead into it until the record is
// replaced; the window's destructor resets the whole record. The highlight, page-picture and font
// hooks ignore the view they are handed and work from the selection.
void TRMDesignerForm::installObjectEditorHooks() {
    RMEditorHooks.FrameEditor = [this](TRMView* v) { EditFrame(v); };
    RMEditorHooks.RestrictionsEditor = [this](TRMView* v) { EditRestrictions(v); };
    RMEditorHooks.HighlightEditor = [this](TRMView*) { EditHighlight(); };
    RMEditorHooks.CalcMemoEditor = [this](TRMView* v) { EditCalcMemo(v); };
    RMEditorHooks.PictureEditor = [this](TRMView* v) { EditPicture(v); };
    RMEditorHooks.PagePictureEditor = [this](TRMView*) { EditPagePicture(); };
    RMEditorHooks.FontEditor = [this](TRMView*) { EditFont(); };
}

// A view handed in by the caller wins. Otherwise the result is the top selected object, or null
// when nothing is selected.
TRMView* TRMDesignerForm::Hooked(TRMView* handed) const {
    if (handed) return handed;
    // With nothing selected the top object would be the page's last one,
    // which nobody chose.
    return Surface.SelectionCount() > 0 ? Surface.TopSelected() : nullptr;
}

// The dialog opens on the top selected text object's font. After OK, only the attributes that
// differ from that object's old values are written, and they go to every selected text object
// without rsDontModify. Example: the top object is at 10 pt and another at 12 pt. Choosing only a
// new colour leaves 10 and 12 as they are, while choosing 14 pt sets both to 14. ChangeDone runs
// after Cancel as well.
void TRMDesignerForm::EditFont() {
    auto* top = dynamic_cast<TRMMemoView*>(Hooked(nullptr));
    if (!top || !CanEditSelected()) return;
    TFontDialog dlg(this);
    TFont was;
    // The dialog's font is built from the model font at scale 1.0, and its size is then set from
    // the model's own Size, so both share one base for the comparisons below.
    top->Font.ApplyTo(&was, 1.0);
    was.SetSize(top->Font.Size);
    dlg.SetFont(&was);
    if (dlg.Execute()) {
        const TFont* chosen = dlg.Font();
        RecordChangeForUndo();
        // The dialog's style is turned into the model's integer form once, so the comparison and
        // the stores use the same encoding.
        const uint16_t style = RMFontStyleToInt(chosen->Style());
        // Each object keeps whatever part of its own font the person left
        // alone in the dialog.
        for (TRMView* v : Surface.Selection()) {
            auto* m = dynamic_cast<TRMMemoView*>(v);
            if (!m || (m->Restrictions & rsDontModify)) continue;
            if (chosen->Name() != top->Font.Name) m->Font.Name = chosen->Name();
            if (chosen->Size() != top->Font.Size) m->Font.Size = chosen->Size();
            if (chosen->Color() != top->Font.Color) m->Font.Color = chosen->Color();
            if (style != top->Font.Style) m->Font.Style = style;
            // A changed charset also becomes the charset that new objects get.
            if (chosen->Charset() != top->Font.Charset) {
                m->Font.Charset = chosen->Charset();
                Surface.DefaultFontCharset = chosen->Charset();
            }
        }
        SetReportModified(true);
    }
    ChangeDone();
}

namespace {

// Captions, file filter and fit mode for the picture dialog, shared by the object picture editor
// and the page background editor.
designkit::TPictureEditorTexts pictureTexts() {
    designkit::TPictureEditorTexts t;
    t.Caption = RMLoadStr(45460);
    t.Load = RMLoadStr(45462);
    t.Clear = RMLoadStr(45463);
    t.None = RMLoadStr(47076);
    t.Filter = RMLoadStr(47216) + " (*.bmp *.ico *.wmf *.emf *.jpg)|*.bmp;*.ico;*.wmf;*.emf;*.jpg|" +
               RMLoadStr(47221) + "|*.*";
    t.Ok = RMLoadStr(47000);
    t.Cancel = RMLoadStr(47001);
    t.Fit = designkit::TPictureFit::KeepProportions;
    return t;
}

// The dialog's bytes as the report keeps them: bytes left as they were
// keep their kind (a metafile this program cannot draw survives).
TRMPictureData pictureFrom(const TRMPictureData& before, const std::string& bytes) {
    // Unchanged bytes return the old value whole, Kind included. New bytes get their kind from
    // KindOf, and empty bytes mean pkNone.
    if (bytes == before.Bytes) return before;
    TRMPictureData p;
    p.Bytes = bytes;
    p.Kind = bytes.empty() ? uint8_t(pkNone) : TRMPictureData::KindOf(bytes);
    return p;
}

} // namespace

void TRMDesignerForm::EditPicture(TRMView* handed) {
    auto* v = dynamic_cast<TRMPictureView*>(Hooked(handed));
    if (!v || !CanEditSelected()) return;
    designkit::TPictureEditor dlg(pictureTexts());
    // The undo step is recorded only after OK, and before the picture is replaced. The object's
    // area is repainted and the selection refreshed whether or not OK was pressed.
    if (dlg.Edit(v->Picture.Bytes) == mrOk) {
        RecordChangeForUndo();
        v->Picture = pictureFrom(v->Picture, dlg.Bytes);
        SetReportModified(true);
    }
    Page1->InvalidateContent(TRegion(v->GetClipRgn(true)));
    SelectionChanged();
}

void TRMDesignerForm::EditPagePicture() {
    TRMPage* page = Surface.Page();
    if (!page || (RMDesignerRestrictions & RMdrDontEditPage)) return;
    designkit::TPictureEditor dlg(pictureTexts());
    if (dlg.Edit(page->BackPicture.Bytes) != mrOk) return;
    // A page background has its own undo entry, holding the page and its index, and it is set
    // through SetBackPicture rather than a plain field store.
    History.RecordBackPicture(page, curPage_);
    page->SetBackPicture(pictureFrom(page->BackPicture, dlg.Bytes));
    SetReportModified(true);
    ChangeDone();
}

bool TRMDesignerForm::CanEditSelected() {
    TRMView* top = Surface.TopSelected();
    // With nothing selected, only the designer-wide flag decides.
    if ((RMDesignerRestrictions & RMdrDontEditObj) || (top && (top->Restrictions & rsDontEditContents))) return false;
    return true;
}

std::string TRMDesignerForm::buildExpression() {
    std::string e;
    // The expression builder starts from an empty text, and whatever it leaves in e is returned; e
    // stays empty when nothing was built.
    RMEditExpression("", e, TRMReportExprSource(report_), UseTableName);
    return e;
}

void TRMDesignerForm::EditFrame(TRMView* handed) {
    TRMView* from = Hooked(handed);
    if (!from) return;
    TRMFormFrameProp dlg;
    dlg.ShowFrame(from);
    // The restrictions are checked only after the dialog closes, so the frame can still be viewed
    // when it cannot be changed.
    if (dlg.ShowModal() != mrOk || !CanEditSelected()) return;
    // Recorded and marked like any other change, so that it can be taken
    // back and is not lost at the close.
    RecordChangeForUndo();
    // A handed view alone gets the frame. Without one, every selected object gets it.
    if (handed)
        dlg.StoreFrame(handed);
    else
        for (TRMView* v : Surface.Selection()) dlg.StoreFrame(v);
    SetReportModified(true);
    ChangeDone();
}

void TRMDesignerForm::EditRestrictions(TRMView* handed) {
    TRMView* from = Hooked(handed);
    if (!from) return;
    // With no designer component present, the dialog is allowed.
    if (TRMDesigner* comp = RMDesignerComp(); comp && !comp->CanEditRestrictions) return;
    // An object that has a linked object gets no restrictions dialog.
    if (from->HasLinkedObject()) return;
    TRMRestrictionsForm dlg;
    dlg.SetRestrictions(from->Restrictions);
    if (dlg.ShowModal() != mrOk) return;
    RecordChangeForUndo();
    // The chosen bits replace the restrictions of every selected object, or of the handed view
    // alone when nothing is selected.
    std::vector<TRMView*> targets = Surface.Selection();
    if (targets.empty()) targets.push_back(from);
    for (TRMView* v : targets) v->Restrictions = dlg.Restrictions();
    SetReportModified(true);
    ChangeDone();
}

void TRMDesignerForm::EditHighlight() {
    // Only a text object on top opens the dialog. After OK the highlight goes to every selected
    // text object, and any other selected objects are passed over. The page repaints in every
    // case.
    auto* from = dynamic_cast<TRMMemoView*>(Hooked(nullptr));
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
    TRMView* v = Hooked(handed);
    if (!v || !CanEditSelected()) return;
    TRMCalcMemoEditorForm dlg(report_, this);
    dlg.OnPickExpression = [this] { return buildExpression(); };
    // The dialog applies its own settings. Afterwards the page and the inspector are refreshed,
    // whatever the dialog returned.
    dlg.ShowEditor(v);
    RepaintPage();
    FillInspector();
}

void TRMDesignerForm::AddReportPage() {
    if (!report_ || !FullDesigner || (RMDesignerRestrictions & RMdrDontCreatePage)) return;
    Surface.UnselectAll();
    const int before = curPage_;
    // The page is appended first so that the options dialog has a page to edit.
    TRMPage* page = report_->Pages.Add();
    // A new page is only what its options make it: Cancel takes it away.
    if (!(RMDesignerRestrictions & (RMdrDontEditPage | RMdrDontChangeReportOptions)) &&
        RMEditPageOptions(report_, page, UnlimitedHeight)) {
        SetReportModified(true);
        SetCurPage(report_->Pages.Count() - 1);
        return;
    }
    // The page just appended is the last one, so that is the one removed. curPage_ is set to -1
    // first so that SetCurPage(before) does not return early as if it were already on that page.
    report_->Pages.Delete(report_->Pages.Count() - 1);
    curPage_ = -1;
    SetCurPage(before);
}

void TRMDesignerForm::AddDialogPage() {
    if (!report_ || !FullDesigner || (RMDesignerRestrictions & RMdrDontCreatePage)) return;
    TRMPage* page = report_->Pages.Add();
    // PageType 1 marks a dialog page. It is shown at once, without an options dialog.
    page->PageType = 1;
    SetReportModified(true);
    SetCurPage(report_->Pages.Count() - 1);
}
