// The designer's frame toolbar ("矩形"): the four frame lines one by one,
// all on and all off, the fill and frame colours from the colour palette
// that drops 26 pixels below their buttons, and the frame width box. It
// changes objects only through what OnClick reports (the surface's
// property click); Sync shows the selection's frame.
#pragma once

#include <functional>

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "designkit/ColorSelector.h"
#include "report2/designer/FR_DesignSurface.h"

class TfrFrameToolbar : public TPanel {
public:
    // palette: the colour selector to drop, whose parent is the window
    // (so it stands over the page).
    TfrFrameToolbar(TComponent* owner, designkit::TColorSelector* palette);
    std::string ClassName() const override { return "TfrFrameToolbar"; }

    // FrB1..FrB4 top, left, bottom, right; FrB5 all on, FrB6 all off.
    TSpeedButton *FrB1, *FrB2, *FrB3, *FrB4, *FrB5, *FrB6;
    // Fill and frame colour.
    TSpeedButton *ClB1, *ClB3;
    // Frame width: "0,1", "0,5", "1", "1,5", "2", "3" .. "10"; a choice or
    // Enter applies the text.
    TComboBox* C4;
    TColor FillColor() const { return fill_; }
    TColor FrameColor() const { return frame_; }

    std::function<void(const TfrDesignSurface::TfrPropertyClick&)> OnClick;

    // One object other than a band: its frame lines, width and colours;
    // several: lines up, black fill, width 1. Enabled when anything but a
    // band alone is selected on a report page.
    void Sync(const TfrDesignSurface& surface);

private:
    void colorPressed(TSpeedButton* button);
    void showColor(TSpeedButton* button, TColor color);
    designkit::TColorSelector* palette_;
    TSpeedButton* dropped_ = nullptr;
    TColor fill_ = frClNone, frame_ = TColor(0);
};
