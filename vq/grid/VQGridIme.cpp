// The grids' candidate list; see VQGridIme.h.
#include "vq/grid/VQGridIme.h"

#include "Forms.h"
#include "vq/controls/VqPads.h"

bool TVQGridIme::TypingKey(Word Key) {
    return Key == VK_INSERT || Key == VK_DELETE || (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z') ||
           (Key >= 96 && Key <= 122);
}

void TVQGridIme::TextChanged(TObject* Sender, TInplaceEdit* editor, const TCellTextChangeEvent& ask,
                             const std::function<void()>& pressed) {
    if (!editor) return;
    // The list stands in the form, not in the grid: a press on it must not
    // go on to the grid as a press on a cell under it.
    TWinControl* host = ::GetParentForm(grid_);
    if (!host) host = grid_;
    if (!pad_) {
        pad_ = new TVqIMEPad(grid_);
        pad_->SetName("ImePad");
    }
    if (pad_->Parent() != host) pad_->SetParent(host);
    pad_->OnMouseDown = [pressed](TObject*, TMouseButton, TShiftState, int, int) { pressed(); };
    pad_->Items()->Clear();
    TVqIMEPad* pad = pad_;
    if (ask) ask(Sender, editor->GetText(), pad);
    pad_->SetEditControl(editor);
    const TPoint under = host->ScreenToClient(editor->ClientToScreen(Point(0, editor->Height())));
    pad_->Popup(under.X, under.Y);
}

bool TVQGridIme::ChosenCode(TObject* Sender, const TCellImeCodeEvent& ask, std::string& code) const {
    if (!pad_ || pad_->ItemIndex() <= 0) return false;
    code.clear();
    if (ask) ask(Sender, pad_->ItemIndex(), code);
    return true;
}

void TVQGridIme::Clear() {
    if (!pad_) return;
    pad_->Items()->Clear();
    pad_->SetItemIndex(0);
}

void TVQGridIme::Hide() {
    if (pad_) pad_->Hide();
}
