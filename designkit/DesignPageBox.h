// The surface control both report designers put their page on: the ground
// with its dot grid under the objects and the overlay of the surface
// (marks, outlines, rubber band or insert preview, line preview, split
// line) over them. Each designer's page derives from it, draws its own
// objects and hands the mouse to its own surface model.
#pragma once

#include <functional>
#include <memory>

#include "Graphics.h"
#include "LayeredBox.h"
#include "designkit/DesignKit.h"

namespace designkit {

class TDesignPageBox : public TLayeredBox {
public:
    explicit TDesignPageBox(TComponent* owner);
    ~TDesignPageBox() override;

protected:
    // Fills area with ground and, when show is on, the grid's dots: the 4
    // and 8 grids as an 8 x 8 tile the brush repeats from the surface's
    // corner (kept until the step or ground changes), others dot by dot
    // where the area shows.
    void PaintGround(TCanvas* c, const TRegion& area, int grid, bool show, TColor ground);
    // The overlay in grey (outlines in outlineColor), the line preview in
    // black at its width, the marks as dark dots with a white centre so
    // that they stand out on paper and on bands.
    static void PaintOverlay(TCanvas* c, const TOverlay& o, TColor outlineColor);

private:
    std::unique_ptr<TBitmap> gridPattern_;
    int gridPatternStep_ = 0;
    TColor gridPatternGround_ = TColor(0xFFFFFF);
};

// The page control over a surface model of type Surface (MouseDown,
// MouseMove, MouseUp, DblClick, MouseLeave and its Cursor): a press takes
// the keyboard, the pointer's cursor follows the model after every event,
// and the window's status box after a move and a release.
template <class Surface> class TDesignPage : public TDesignPageBox {
public:
    TDesignPage(TComponent* owner, Surface* surface) : TDesignPageBox(owner), surface_(surface) {}
    // Where the pointer last was, in the surface's pixels (a paste goes
    // there).
    TPoint LastPointer{0, 0};
    std::function<void()> OnStatusChanged;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        TLayeredBox::MouseDown(Button, Shift, X, Y);
        if (CanFocus()) SetFocus();
        LastPointer = {X, Y};
        // The second press of a double click reaches the surface after the
        // double click itself, which may ask for that press to be passed
        // over; otherwise the next press of the person's would be.
        if (Button == mbLeft && Shift.Contains(ssDouble)) {
            doublePress_ = {true, Shift, X, Y};
            return;
        }
        surface_->MouseDown(Button, Shift, X, Y);
        SetCursor(surface_->Cursor);
    }
    void MouseMove(TShiftState Shift, int X, int Y) override {
        TLayeredBox::MouseMove(Shift, X, Y);
        LastPointer = {X, Y};
        surface_->MouseMove(Shift, X, Y);
        afterGesture();
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        TLayeredBox::MouseUp(Button, Shift, X, Y);
        surface_->MouseUp(Button, Shift, X, Y);
        afterGesture();
    }
    void DblClick() override {
        TLayeredBox::DblClick();
        surface_->DblClick();
        if (doublePress_.pending) {
            doublePress_.pending = false;
            surface_->MouseDown(mbLeft, doublePress_.shift, doublePress_.x, doublePress_.y);
            SetCursor(surface_->Cursor);
        }
    }
    void MouseLeave() override {
        TLayeredBox::MouseLeave();
        surface_->MouseLeave();
    }

private:
    struct {
        bool pending = false;
        TShiftState shift;
        int x = 0, y = 0;
    } doublePress_;
    void afterGesture() {
        SetCursor(surface_->Cursor);
        if (OnStatusChanged) OnStatusChanged();
    }
    Surface* surface_;
};

} // namespace designkit
