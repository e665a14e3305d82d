/*
 * Shows one page at a time from the callbacks given to SetPages. Zoom sets the page's size and
 * PageRect places it, with the scroll offsets held in scrollX_ and scrollY_. A change of pages,
 * page number, zoom mode or offsets goes through updateScroll, which clamps the offsets to the
 * current ranges and sends range and position to the scroll bars; Invalidate then leads to Paint.
 * Zoom, PageRect and the ranges are worked out again from the current page and client size on
 * every call, so nothing stored goes stale when the page list grows.
 */
#include "PageListView.h"

#include <algorithm>

namespace {

// The desk shows this much grey around the sheet.
constexpr int kMargin = 10;
// A sheet whose page gives no size is shown as A4 at 96 dpi.
constexpr int kA4Width = 794, kA4Height = 1123;

}  // namespace

TPageListView::TPageListView(TComponent* AOwner) : TCustomControl(AOwner) {
    SetScrollBars(ssBoth);
    SetColor(clAppWorkSpace);
    SetTabStop(true);
}

void TPageListView::SetPages(std::function<int()> count, std::function<TMetafile*(int)> page) {
    count_ = std::move(count);
    page_ = std::move(page);
    // Replacing the pages returns to the first page; PagesChanged then clamps it and repaints.
    pageNumber_ = 1;
    PagesChanged();
}

// A negative count from the callback reads as 0.
int TPageListView::PageCount() const { return count_ ? std::max(0, count_()) : 0; }

TMetafile* TPageListView::current() const {
    if (!page_ || PageCount() < 1) return nullptr;
    // The page number is clamped again here in case the count dropped after the last PagesChanged.
    return page_(std::min(pageNumber_, PageCount()) - 1);
}

void TPageListView::PagesChanged() {
    // With no pages the allowed range is 1..1, so the page number becomes 1.
    pageNumber_ = std::clamp(pageNumber_, 1, std::max(1, PageCount()));
    updateScroll();
    Invalidate();
}

void TPageListView::SetPageNumber(int v) {
    // A request out of range is clamped, so stepping past the last page changes nothing.
    // OnPageChanged fires only on a real change, and the new page starts at its top.
    v = std::clamp(v, 1, std::max(1, PageCount()));
    if (v == pageNumber_) return;
    pageNumber_ = v;
    scrollY_ = 0;
    updateScroll();
    Invalidate();
    if (OnPageChanged) OnPageChanged(this);
}

void TPageListView::SetZoomMode(TPageZoomMode v) {
    zoomMode_ = v;
    // Each mode change, even to the same mode, sets both offsets to 0, so the sheet is shown from
    // its top-left corner.
    scrollX_ = scrollY_ = 0;
    updateScroll();
    Invalidate();
}

void TPageListView::SetZoom(int percent) {
    // Setting a percent always switches to pzPercent.
    zoom_ = std::clamp(percent, 10, 500);
    SetZoomMode(pzPercent);
}

int TPageListView::Zoom() const {
    if (zoomMode_ == pzPercent) return zoom_;
    const TMetafile* m = current();
    const int w = m && m->Width() > 0 ? m->Width() : kA4Width;
    const int h = m && m->Height() > 0 ? m->Height() : kA4Height;
    const TRect c = ClientRect();
    // The fitted modes take the percent from the client size less both margins. Example: a
    // 794-wide sheet in a 1024-wide client gives (1024 - 20) * 100 / 794 ≈ 126.4. pzWholePage uses
    // the smaller of the width fit and the height fit.
    const double zw = (c.Width() - 2 * kMargin) * 100.0 / w;
    const double zh = (c.Height() - 2 * kMargin) * 100.0 / h;
    // The result is truncated and kept at 1 or more, so a tiny client still gives a positive sheet
    // size.
    return std::max(1, int(zoomMode_ == pzPageWidth ? zw : std::min(zw, zh)));
}

TRect TPageListView::PageRect() const {
    const TMetafile* m = current();
    const int z = Zoom();
    // Integer arithmetic truncates. Example: a 794-pixel sheet at 126 percent is 794 * 126 / 100 =
    // 1000 pixels.
    const int w = (m && m->Width() > 0 ? m->Width() : kA4Width) * z / 100;
    const int h = (m && m->Height() > 0 ? m->Height() : kA4Height) * z / 100;
    const TRect c = ClientRect();
    // A sheet that fits is centred; a larger one starts at the margin and
    // moves with the scroll bars.
    const int left = w + 2 * kMargin <= c.Width() ? (c.Width() - w) / 2 : kMargin - scrollX_;
    const int top = h + 2 * kMargin <= c.Height() ? (c.Height() - h) / 2 : kMargin - scrollY_;
    return Bounds(left, top, w, h);
}

int TPageListView::ScrollRangeX() const {
    const int z = Zoom();
    const TMetafile* m = current();
    const int w = (m && m->Width() > 0 ? m->Width() : kA4Width) * z / 100;
    // The range is how far the sheet plus both margins is larger than the client, or 0 when it
    // fits. Example: a 1000-wide sheet in a 900-wide client gives 1000 + 20 - 900 = 120.
    return std::max(0, w + 2 * kMargin - ClientRect().Width());
}

int TPageListView::ScrollRangeY() const {
    const int z = Zoom();
    const TMetafile* m = current();
    const int h = (m && m->Height() > 0 ? m->Height() : kA4Height) * z / 100;
    return std::max(0, h + 2 * kMargin - ClientRect().Height());
}

void TPageListView::updateScroll() {
    // The offsets are clamped before the bars are set, so a zoom-out or a resize that shrinks the
    // range cannot leave the view scrolled past the sheet.
    scrollX_ = std::clamp(scrollX_, 0, ScrollRangeX());
    scrollY_ = std::clamp(scrollY_, 0, ScrollRangeY());
    const TRect c = ClientRect();
    SetScrollRange(sbHorizontal, 0, ScrollRangeX(), c.Width());
    SetScrollRange(sbVertical, 0, ScrollRangeY(), c.Height());
    SetScrollPos(sbHorizontal, scrollX_);
    SetScrollPos(sbVertical, scrollY_);
}

// dx and dy may overshoot the range; updateScroll pulls the result back inside it.
void TPageListView::ScrollBy(int dx, int dy) {
    scrollX_ += dx;
    scrollY_ += dy;
    updateScroll();
    Invalidate();
}

void TPageListView::Resize() {
    TCustomControl::Resize();
    // A resize changes the fitted zooms and the ranges, so the offsets are clamped again against
    // the new client size.
    updateScroll();
}

void TPageListView::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clAppWorkSpace);
    // The whole client is filled first, so nothing of an earlier page or zoom is left. With no
    // page, only the desk is drawn.
    c->FillRect(ClientRect());
    TMetafile* m = current();
    if (!m) return;
    const TRect p = PageRect();
    c->Brush()->SetColor(clGray);
    // A shadow set 4 pixels right and down is drawn before the sheet, so only its lower-right
    // edges show past the white sheet.
    c->FillRect(Bounds(p.Left + 4, p.Top + 4, p.Width(), p.Height()));
    c->Brush()->SetColor(clWhite);
    c->FillRect(p);
    c->Pen()->SetColor(clBlack);
    c->FrameRect(p);
    // The metafile is stretched to the sheet's rectangle, so its content follows the zoom.
    m->Draw(c, p);
}

// A negative delta goes to the next page or 40 pixels down, and a positive one goes back. The
// wheel is always reported as handled.
bool TPageListView::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
    // The wheel turns pages when the sheet fits, else it scrolls it.
    if (ScrollRangeY() == 0)
        SetPageNumber(pageNumber_ + (WheelDelta < 0 ? 1 : -1));
    else
        ScrollBy(0, WheelDelta < 0 ? 40 : -40);
    return true;
}

void TPageListView::ScrollBarChanged(TScrollBarKind Kind, TScrollCode, int Pos) {
    (Kind == sbHorizontal ? scrollX_ : scrollY_) = Pos;
    Invalidate();
}
