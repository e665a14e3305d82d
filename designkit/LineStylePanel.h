// The frame bars' line-style drop, which both designers share: six flat
// buttons for the frame styles solid, dash, dot, dash-dot, dash-dot-dot and
// double (tags 25 to 30) on a panel that stands over the page 26 pixels
// under the button that drops it. Each designer gives its own measures and
// button names, and what a choice does.
#pragma once

#include <functional>

#include "Buttons.h"
#include "ExtCtrls.h"

namespace designkit {

struct TLineStyleLook {
    int Width, Height;             // the panel's
    int Top, Step;                 // the first button's top, and the next one's below it
    int ButtonWidth, ButtonHeight; // each 3 pixels in from the left
    const char* ButtonName;        // the buttons are named this and 1 to 6
};

// The panel, hidden, owned by owner, with its buttons (into buttons when
// given). A choice takes the panel away, then goes to chosen.
TPanel* MakeLineStylePanel(TComponent* owner, const TLineStyleLook& look, std::function<void(TSpeedButton*)> chosen,
                           TSpeedButton* (*buttons)[6] = nullptr);

// A press on the button that drops panel: takes it away when it shows
// (false), else drops it 26 pixels under button on host, over what host
// shows (true).
bool DropLineStylePanel(TPanel* panel, TControl* button, TWinControl* host);

} // namespace designkit
