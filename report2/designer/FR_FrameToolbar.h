// The designer's frame toolbar ("矩形"): the four frame lines one by one,
// all on and all off, the fill and frame colours from the colour palette
// that drops 26 pixels below their buttons, and the frame width box. It
// changes objects only through what OnClick reports (the surface's
// property click); Sync shows the selection's frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "designkit/ColorSelector.h"
#include "report2/toolkit/FR_Dock.h"
#include "report2/designer/FR_DesignSurface.h"

// A dockable row of the designer's property buttons and boxes, laid out
// from its grip; what they change goes out through OnClick. Its boxes keep
// it to the top and bottom docks.
class TfrPropertyToolbar : public TfrToolBar {
public:
    std::function<void(const TfrDesignSurface::TfrPropertyClick&)> OnClick;

protected:
    TfrPropertyToolbar(TComponent* owner, const char* name);
    // The next button, showing the picture of its name; its group (0
    // none).
    TSpeedButton* AddButton(const char* name, const std::string& hint, int tag, int group = 0);
    // The next box with its items: a choice or Enter reports its text
    // under its tag.
    TComboBox* AddBox(const char* name, const std::string& hint, int tag, int width,
                      const std::vector<std::string>& items);
    // The next control of the row, width wide.
    void Place(TControl* control, int width);
    // An etched gap.
    void Gap();

private:
    int x_ = 11;
};

class TfrFrameToolbar : public TfrPropertyToolbar {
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
    // The line style: StB1 drops LinePanel, whose six buttons (tags 25 to
    // 30) are the frame styles solid, dash, dot, dash-dot, dash-dot-dot
    // and double; a choice takes the panel away.
    TSpeedButton* StB1;
    TPanel* LinePanel;
    TColor FillColor() const { return fill_; }
    TColor FrameColor() const { return frame_; }

    // One object other than a band: its frame lines, width and colours;
    // several: lines up, black fill, width 1. Enabled when anything but a
    // band alone is selected on a report page.
    void Sync(const TfrDesignSurface& surface);

    // Drops the palette 26 pixels under button, showing shown; a second
    // press on the same button takes it away. A choice goes to chosen.
    void DropPalette(TSpeedButton* button, TColor shown, std::function<void(TColor)> chosen);
    // Takes the palette and the line-style panel away.
    void HideDrops();
    // The colour as a bar across the foot of a colour button's picture.
    static void ShowColor(TSpeedButton* button, TColor color);

private:
    void showColor(TSpeedButton* button, TColor color);
    designkit::TColorSelector* palette_;
    TSpeedButton* dropped_ = nullptr;
    std::function<void(TColor)> chosen_;
    TColor fill_ = frClNone, frame_ = TColor(0);
};
