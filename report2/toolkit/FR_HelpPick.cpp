#include "report2/toolkit/FR_HelpPick.h"

#include "Forms.h"

namespace {

// The topmost visible control of parent under the point. A container
// holding controls is looked into; when none of its own is hit there the
// search goes on with the controls beneath it, so the bare toolbar or
// strip counts as no control.
TControl* controlAt(TWinControl* parent, TPoint screen) {
    const TPoint p = parent->ScreenToClient(screen);
    for (int i = parent->ControlCount() - 1; i >= 0; --i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible() || p.X < c->Left() || p.Y < c->Top() || p.X >= c->Left() + c->Width() ||
            p.Y >= c->Top() + c->Height())
            continue;
        auto* w = dynamic_cast<TWinControl*>(c);
        if (!w || w->ControlCount() == 0) return c;
        if (TControl* inner = controlAt(w, screen)) return inner;
    }
    return nullptr;
}

} // namespace

void TfrHelpPick::Enter(TWinControl* window) {
    active_ = true;
    pressed_ = false;
    Screen->SetCursor(crHelp);
    window->SetMouseCapture(true);
}

void TfrHelpPick::Leave(TWinControl* window) {
    if (!active_) return;
    active_ = false;
    pressed_ = false;
    if (window->MouseCapture()) window->SetMouseCapture(false);
    Screen->SetCursor(crDefault);
    raiseButton_();
}

void TfrHelpPick::Press(TWinControl* window, TPoint screen) {
    if (!active_ || pressed_) return;
    pressed_ = true;
    target_ = controlAt(window, screen);
    raiseButton_();
    Screen->SetCursor(crDefault);
}

TControl* TfrHelpPick::Release(TWinControl* window) {
    if (!active_ || !pressed_) return nullptr;
    TControl* hit = target_;
    Leave(window);
    return hit;
}
