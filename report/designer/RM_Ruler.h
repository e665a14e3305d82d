// The rulers beside the design surface: ticks and labels in pixels,
// millimetres or inches from the page's left or top edge, following the
// surface's scrolling, with a guide mark where the pointer or the selection
// stands.
#pragma once

#include <string>
#include <vector>

#include "Controls.h"

class TRMDesignerRuler : public TGraphicControl {
public:
    explicit TRMDesignerRuler(TComponent* owner);
    std::string ClassName() const override { return "TRMDesignerRuler"; }

    // 0 horizontal, 1 vertical.
    int Orientation() const { return orientation_; }
    void SetOrientation(int v);
    // 0 pixels, 1 millimetres, 2 inches.
    int Units() const { return units_; }
    void SetUnits(int v);
    // Pixels of the page scrolled out of view (never below 0).
    int ScrollOffset() const { return offset_; }
    void Scroll(int delta);
    void SetScrollOffset(int v) { Scroll(v - offset_); }
    // The guide at a page position (-1: none); positions before the band
    // are drawn at its start.
    int Guide() const { return guide_; }
    void ShowGuide(int pos);

    struct Tick {
        int At = 0;     // along the ruler, in the control's pixels
        int Length = 0; // across the band
        std::string Label;
    };
    // The ticks that show, in order.
    std::vector<Tick> Ticks() const;
    // Where the white band lies across the ruler, and how thick it is.
    int BandOffset() const;
    int BandThickness() const;

protected:
    void Paint() override;
    void MouseMove(TShiftState shift, int x, int y) override;

private:
    int length() const { return orientation_ == 0 ? Width() : Height(); }
    int thickness() const { return orientation_ == 0 ? Height() : Width(); }
    int orientation_ = 0;
    int units_ = 0;
    int offset_ = 0;
    int guide_ = -1;
};
