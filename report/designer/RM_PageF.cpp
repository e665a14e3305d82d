/*
 * The design window of a dialog page, owned by the designer form: it never closes on request,
 * reports each resize and each move of itself through OnBoundsChanged, and passes every key to
 * OnDesignerKey; the destructor drops the window watch that the constructor added.
 */
#include "report/designer/RM_PageF.h"

#include "WindowWatch.h"

TRMPageForm::TRMPageForm(TCustomForm* designer) : TForm(nullptr) {
    SetName("RMPageForm");
    SetOwnerForm(designer);
    SetKeyPreview(true);
    OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
    // A move alone counts as much as a resize: the page keeps both.
    AddWindowWatch(this, [this](TWindowWatchKind kind, TCustomForm* form) {
        if (kind == wwFormMoved && form == this && OnBoundsChanged) OnBoundsChanged();
    });
    OnResize = [this](TObject*) {
        if (OnBoundsChanged) OnBoundsChanged();
    };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        // Ctrl+C becomes Ctrl+Insert, Ctrl+X becomes Shift+Delete and Ctrl+V becomes Shift+Insert,
        // so the designer sees a single set of clipboard keys.
        if (shift == TShiftState{ssCtrl}) {
            if (key == 'C') {
                key = VK_INSERT;
            } else if (key == 'X') {
                key = VK_DELETE;
                shift = TShiftState{ssShift};
            } else if (key == 'V') {
                key = VK_INSERT;
                shift = TShiftState{ssShift};
            }
        }
        if (OnDesignerKey) OnDesignerKey(key, shift);
    };
}

TRMPageForm::~TRMPageForm() { RemoveWindowWatch(this); }
