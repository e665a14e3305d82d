/*
 * Sets up the window a dialog page is designed in: it refuses every close request, passes each
 * resize to OnBoundsChanged and hands every key to OnDesignerKey.
 */
#include "report2/designer/FR_PageForm.h"

TfrPageForm::TfrPageForm(TCustomForm* designer) : TForm(nullptr) {
    SetName("frPageForm");
    SetOwnerForm(designer);
    SetKeyPreview(true);
    OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
    OnResize = [this](TObject*) {
        if (OnBoundsChanged) OnBoundsChanged();
    };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        // Only a bare Ctrl is remapped: Ctrl+C becomes Insert, Ctrl+X Shift+Delete and Ctrl+V
        // Shift+Insert.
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
