// The help tool of the engine's windows: while its button is down, the next
// press on a control of the window picks that control, and the release asks
// for the control's topic instead of clicking it.
#pragma once

#include <functional>

#include "Controls.h"

class TfrHelpPick {
public:
    // raiseButton lets the window's help button up again.
    explicit TfrHelpPick(std::function<void()> raiseButton) : raiseButton_(std::move(raiseButton)) {}

    bool Active() const { return active_; }
    void Enter(TWinControl* window);
    void Leave(TWinControl* window);
    // The press picks the control; the window keeps the mouse until the
    // release, which would otherwise click the control pressed.
    void Press(TWinControl* window, TPoint screen);
    // The control the press picked, once its release ends the tool; null
    // when no press was waiting or nothing was under it.
    TControl* Release(TWinControl* window);

private:
    std::function<void()> raiseButton_;
    bool active_ = false;
    bool pressed_ = false;
    TControl* target_ = nullptr;
};
