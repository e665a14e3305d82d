/*
 * Paints a control in two layers. Content is drawn by OnPaintContent into a cached bitmap, and
 * only for the dirty region. The overlay is drawn by OnPaintOverlay straight onto the control's
 * canvas on every paint, on top of the copied cache. InvalidateContent marks cache areas for
 * redrawing, while InvalidateOverlay only requests a repaint that reuses the cache.
 */
#include "LayeredBox.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>

#include "Canvas_p.h"
#include "Controls_p.h"
#include "Forms.h"

void WatchScrolling(TScrollBox* box, std::function<void()> fn) {
    auto* area = qobject_cast<QAbstractScrollArea*>(WidgetOf(box));
    if (!area || !fn) return;
    // Both scroll-bar connections share one copy of fn, and the area is the connection context; a
    // box without a scroll area, or an empty fn, is ignored.
    auto shared = std::make_shared<std::function<void()>>(std::move(fn));
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, area, [shared](int) { (*shared)(); });
}

TLayeredBox::TLayeredBox(TComponent* AOwner) : TCustomControl(AOwner), cache_(std::make_unique<TBitmap>()) {}
TLayeredBox::~TLayeredBox() = default;

void TLayeredBox::InvalidateContent() {
    // Replaces any partial dirty region with the whole client.
    dirty_ = TRegion(ClientRect());
    Invalidate();
}

void TLayeredBox::InvalidateContent(const TRegion& area) {
    dirty_ += area;
    InvalidateOverlay(area);
}

void TLayeredBox::InvalidateOverlay(const TRegion& area) {
    for (const TRect& r : area.Rects()) InvalidateRect(r);
}

void TLayeredBox::Paint() {
    const TRect client = ClientRect();
    // The old cache pixels do not fit a new size, so all content is redrawn.
    if (cache_->Width() != client.Width() || cache_->Height() != client.Height()) {
        cache_->SetSize(client.Width(), client.Height());
        dirty_ = TRegion(client);
    }
    const TRect shown = PaintRect(this);
    lastPaint_ = shown;
    lastContent_ = TRegion();
    if (!dirty_.IsEmpty()) {
        TRegion todo = dirty_.Intersected(client);
        // Cleared before the callback runs, so content invalidated during OnPaintContent waits for
        // the next paint.
        dirty_ = TRegion();
        TCanvas* c = cache_->Canvas();
        SetClipRegion(c, todo);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        FillRegion(c, todo);
        if (OnPaintContent) OnPaintContent(this, c, todo);
        c->ResetClip();
        CanvasFlush(c);
        // Records only what this paint redrew; it stays empty when the cache was reused.
        lastContent_ = todo;
        ++contentPaints_;
    }
    TCanvas* out = Canvas();
    if (QPainter* p = out->d()->painter()) {
        const QRect r(shown.Left, shown.Top, shown.Width(), shown.Height());
        // Copies only the part being painted.
        p->drawImage(r, BitmapImage(cache_.get()), r);
    }
    if (OnPaintOverlay) {
        out->SetClipRect(shown);
        OnPaintOverlay(this, out, shown);
        out->ResetClip();
    }
    if (OnPaint) OnPaint(this);
}
