// A surface painted in two layers. The content (a page and its objects,
// say) is drawn into a picture the control keeps, and only where it was
// marked changed; the overlay (selection marks, a rubber band, outlines of
// what is being dragged, guide lines) is drawn over that picture on every
// paint. A drag step then marks only the rectangles its overlay left and
// entered, and the window shows them again from the picture without the
// content being drawn at all. Nothing is drawn outside a paint.
#pragma once

#include <functional>
#include <memory>

#include "Controls.h"
#include "Region.h"

class TBitmap;
class TScrollBox;

// Calls fn whenever box scrolls, by its bars, the wheel or the code
// (rulers standing beside the box follow what it shows).
void WatchScrolling(TScrollBox* box, std::function<void()> fn);

class TLayeredBox : public TCustomControl {
public:
    explicit TLayeredBox(TComponent* AOwner);
    ~TLayeredBox() override;
    std::string ClassName() const override { return "TLayeredBox"; }

    // Draws the content of area on canvas (the kept picture's, clipped to
    // area and filled with the control's colour there first).
    std::function<void(TObject* Sender, TCanvas* canvas, const TRegion& area)> OnPaintContent;
    // Draws the overlay of rect on canvas (the control's own, where the
    // picture was just shown).
    std::function<void(TObject* Sender, TCanvas* canvas, const TRect& rect)> OnPaintOverlay;

    // The content changed (everywhere / in area): drawn again at the next
    // paint, which the window system is asked for.
    void InvalidateContent();
    void InvalidateContent(const TRegion& area);
    // Only the overlay changed in area: the next paint shows the picture
    // there again and the overlay over it.
    void InvalidateOverlay(const TRegion& area);

    // The picture of the content as last drawn.
    TBitmap* ContentPicture() const { return cache_.get(); }
    // What the last paint did: the rectangle it showed, and the content it
    // drew again (empty when the picture served).
    TRect LastPaintRect() const { return lastPaint_; }
    TRegion LastContentArea() const { return lastContent_; }
    // How many paints drew content.
    int ContentPaints() const { return contentPaints_; }

protected:
    void Paint() override;

private:
    std::unique_ptr<TBitmap> cache_;
    TRegion dirty_;
    TRect lastPaint_;
    TRegion lastContent_;
    int contentPaints_ = 0;
};
