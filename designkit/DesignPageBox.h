// The surface control both report designers put their page on: the ground
// with its dot grid under the objects and the overlay of the surface
// (marks, outlines, rubber band or insert preview, line preview, split
// line) over them. Each designer's page derives from it, draws its own
// objects and hands the mouse to its own surface model.
#pragma once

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

} // namespace designkit
