// A region: any set of pixels made of rectangles, for painting only the
// parts of a surface that changed and for clipping a canvas to them.
// Rectangles exclude their right and bottom edge, as TRect does.
#pragma once

#include <memory>
#include <vector>

#include "Graphics.h"

struct TRegionPrivate;

class TRegion {
public:
    TRegion();
    explicit TRegion(const TRect& r);
    TRegion(const TRegion& other);
    TRegion(TRegion&& other) noexcept;
    TRegion& operator=(const TRegion& other);
    TRegion& operator=(TRegion&& other) noexcept;
    ~TRegion();

    bool IsEmpty() const;
    // The smallest rectangle holding the region; all zero when empty.
    TRect BoundsRect() const;
    bool Contains(const TPoint& p) const;
    bool Intersects(const TRect& r) const;
    bool Intersects(const TRegion& other) const;
    // The region as rectangles that do not overlap, top to bottom.
    std::vector<TRect> Rects() const;

    TRegion United(const TRegion& other) const;
    TRegion United(const TRect& r) const { return United(TRegion(r)); }
    TRegion Intersected(const TRegion& other) const;
    TRegion Intersected(const TRect& r) const { return Intersected(TRegion(r)); }
    TRegion Subtracted(const TRegion& other) const;
    TRegion Subtracted(const TRect& r) const { return Subtracted(TRegion(r)); }
    TRegion Translated(int dx, int dy) const;

    TRegion& operator+=(const TRect& r) { return *this = United(r); }
    TRegion& operator+=(const TRegion& o) { return *this = United(o); }
    TRegion& operator-=(const TRect& r) { return *this = Subtracted(r); }
    TRegion& operator-=(const TRegion& o) { return *this = Subtracted(o); }
    // Same pixels, however they were put together.
    friend bool operator==(const TRegion& a, const TRegion& b);

    TRegionPrivate* d() const { return d_.get(); }

private:
    std::unique_ptr<TRegionPrivate> d_;
};

class TCanvas;
class TCustomControl;

// Clipping a canvas to a region: an empty one lets nothing through. The
// canvas's ClipRect is the region's bounding box then; SaveDC and
// RestoreDC keep and restore it as any clip.
void SetClipRegion(TCanvas* canvas, const TRegion& r);
void IntersectClipRegion(TCanvas* canvas, const TRegion& r);
// The whole device when the canvas has no clip.
TRegion ClipRegion(const TCanvas* canvas);
// Fills the region with the canvas's brush.
void FillRegion(TCanvas* canvas, const TRegion& r);

// During a custom control's Paint, the part of its client area the window
// system asked to be drawn again; the whole client area at any other time.
TRect PaintRect(const TCustomControl* control);
