/*
 * Wraps a QRegion behind TRegion so the rest of the toolkit handles only TRect and TPoint, with
 * RegionQt and RegionFromQt as the bridge for code that holds the Qt type. Set operations return
 * new regions and leave the operands alone. The clip functions store a region in the canvas's
 * private data, together with a flag saying a clip is set. Rectangles cross between the two types
 * through ToQRect and FromQRect, which keep TRect's excluded right and bottom edge.
 */
#include "Region.h"

#include <QRegion>

#include "Canvas_p.h"
#include "Controls_p.h"

struct TRegionPrivate {
    QRegion r;
};

// A rectangle whose right or bottom lies before its left or top becomes a zero-sized QRect rather
// than a negative one; e.g. Left 10, Right 4 gives width 0.
static QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())); }
static TRect FromQRect(const QRect& r) {
    // An empty QRect maps to the all-zero TRect, which is what BoundsRect reports for an empty
    // region.
    if (r.isEmpty()) return {};
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

const QRegion& RegionQt(const TRegion& r) { return r.d()->r; }
TRegion RegionFromQt(const QRegion& q) {
    TRegion r;
    r.d()->r = q;
    return r;
}

TRegion::TRegion() : d_(std::make_unique<TRegionPrivate>()) {}
TRegion::TRegion(const TRect& r) : d_(std::make_unique<TRegionPrivate>()) {
    if (!IsRectEmpty(r)) d_->r = QRegion(ToQRect(r));
}
TRegion::TRegion(const TRegion& o) : d_(std::make_unique<TRegionPrivate>(*o.d_)) {}
// The moved-from region keeps a live private part holding an empty region, so it can still be
// used; move assignment instead hands it this region's old contents.
TRegion::TRegion(TRegion&& o) noexcept : d_(std::make_unique<TRegionPrivate>()) { d_->r.swap(o.d_->r); }
TRegion& TRegion::operator=(const TRegion& o) {
    d_->r = o.d_->r;
    return *this;
}
TRegion& TRegion::operator=(TRegion&& o) noexcept {
    d_->r.swap(o.d_->r);
    return *this;
}
TRegion::~TRegion() = default;

bool TRegion::IsEmpty() const { return d_->r.isEmpty(); }
TRect TRegion::BoundsRect() const { return FromQRect(d_->r.boundingRect()); }
bool TRegion::Contains(const TPoint& p) const { return d_->r.contains(QPoint(p.X, p.Y)); }
bool TRegion::Intersects(const TRect& r) const { return !IsRectEmpty(r) && d_->r.intersects(ToQRect(r)); }
bool TRegion::Intersects(const TRegion& o) const { return d_->r.intersects(o.d_->r); }

std::vector<TRect> TRegion::Rects() const {
    std::vector<TRect> out;
    for (const QRect& q : d_->r) out.push_back(FromQRect(q));
    return out;
}

TRegion TRegion::United(const TRegion& o) const { return RegionFromQt(d_->r.united(o.d_->r)); }
TRegion TRegion::Intersected(const TRegion& o) const { return RegionFromQt(d_->r.intersected(o.d_->r)); }
TRegion TRegion::Subtracted(const TRegion& o) const { return RegionFromQt(d_->r.subtracted(o.d_->r)); }
TRegion TRegion::Translated(int dx, int dy) const { return RegionFromQt(d_->r.translated(dx, dy)); }

bool operator==(const TRegion& a, const TRegion& b) { return a.d_->r == b.d_->r; }

void SetClipRegion(TCanvas* canvas, const TRegion& r) {
    auto* d = canvas->d();
    d->clip = r.d()->r;
    d->hasClip = true;
}

void IntersectClipRegion(TCanvas* canvas, const TRegion& r) {
    auto* d = canvas->d();
    // With no clip set yet, the whole device rectangle is the starting point, so intersecting
    // narrows what is drawn rather than replacing it.
    d->clip = (d->hasClip ? d->clip : QRegion(d->deviceRect)).intersected(r.d()->r);
    d->hasClip = true;
}

TRegion ClipRegion(const TCanvas* canvas) {
    auto* d = canvas->d();
    return RegionFromQt(d->hasClip ? d->clip : QRegion(d->deviceRect));
}

void FillRegion(TCanvas* canvas, const TRegion& r) {
    for (const TRect& part : r.Rects()) canvas->FillRect(part);
}

TRect PaintRect(const TCustomControl* control) {
    auto* p = dynamic_cast<CustomControlPrivate*>(TControlPrivate::get(control));
    if (p && p->painting) {
        const QRect& r = p->paintRect;
        return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
    return control->ClientRect();
}
