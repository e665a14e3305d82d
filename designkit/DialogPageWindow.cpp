/*
 * Sets up a parentless form owned by the designer form. It refuses to close, calls OnBoundsChanged
 * on each resize, and with followsMoves also on watched moves of this same form. It hands every
 * key to OnDesignerKey after rewriting the clipboard letters.
 */
#include "designkit/DialogPageWindow.h"

#include "WindowWatch.h"

namespace designkit {

TDialogPageWindow::TDialogPageWindow(TCustomForm* designer, const std::string& name, bool followsMoves)
    : TForm(nullptr), followsMoves_(followsMoves) {
    SetName(name);
    SetOwnerForm(designer);
    SetKeyPreview(true);
    // Every close request is refused, so the window lasts until it is destroyed.
    OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
    if (followsMoves_)
        AddWindowWatch(this, [this](TWindowWatchKind kind, TCustomForm* form) {
            if (kind == wwFormMoved && form == this && OnBoundsChanged) OnBoundsChanged();
        });
    OnResize = [this](TObject*) {
        if (OnBoundsChanged) OnBoundsChanged();
    };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        // The clipboard's letters as the designer's older keys.
        if (shift == TShiftState{ssCtrl}) {
            // key is passed by reference, so the rewritten key also goes back to the form, while
            // shift is a copy that only OnDesignerKey sees changed.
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

TDialogPageWindow::~TDialogPageWindow() {
    // Only a window that added the watch removes it.
    if (followsMoves_) RemoveWindowWatch(this);
}

} // namespace designkit
