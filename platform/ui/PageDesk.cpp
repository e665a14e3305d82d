/*
 * Computes fitted zoom scales, lays scaled pages out in rows of desk rectangles, and answers hit
 * tests, visibility and desk painting from those rectangles. LayOut must run first, because every
 * query reads rects_, and the same pass sets the scroll limits. Placement is worked in 64-bit
 * arithmetic and narrowed through held, so adding a scroll offset to any stored coordinate stays
 * inside int.
 */
#include "PageDesk.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// A page size below 1 counts as 1, so a zero-sized page cannot divide by zero. Example:
// pfPageWidth with a 794-pixel page in a 1024-wide view gives (1024 - 20) / 794 ≈ 1.264.
// pfTwoPages takes three gaps (left, middle, right) and splits what is left between two widths.
// The result can be zero or negative when the view is smaller than its gaps.
double TPageDesk::FitScale(TPageFit fit, TSize page, int viewWidth, int viewHeight) {
    const int w = std::max(1, page.cx), h = std::max(1, page.cy);
    switch (fit) {
    case pfPageWidth: return double(viewWidth - 2 * Gap) / w;
    case pfWholePage: return double(viewHeight - 2 * Gap) / h;
    case pfTwoPages: return double(viewWidth - 3 * Gap) / (2.0 * w);
    }
    // Reached only for a value outside the three enumerators.
    return 1;
}

namespace {
// Where desk coordinates stop: a page's place plus or minus any scroll
// offset (itself at most this far) is still an int. A desk whose pages
// reach further, thousands of pages each metres long at a large zoom,
// lays the rest at this edge instead of wrapping round.
constexpr int64_t kFarthest = std::numeric_limits<int>::max() / 4;
// Every placed coordinate passes through here: it is clamped into ±kFarthest and then narrowed to
// int.
int held(int64_t v) { return int(std::clamp<int64_t>(v, -kFarthest, kFarthest)); }
} // namespace

void TPageDesk::LayOut(const std::vector<TSize>& scaled, int viewWidth, int viewHeight, int columns) {
    const int n = int(scaled.size());
    // With no column count, this loop fills rows from left to right and keeps the longest row.
    // Example: a 500-wide view with 200-wide pages runs x from 10 to 220 and then to 430; the
    // third page would need 430 + 200 + 10 = 640 > 500, so it starts a new row and columns becomes
    // 2.
    if (columns <= 0) {
        int64_t x = Gap;
        int inRow = 0;
        columns = 0;
        for (const TSize& s : scaled) {
            if (viewWidth < x + s.cx + Gap) {
                columns = std::max(columns, inRow);
                // A page wider than the view still starts its own row, so every row holds at least
                // one page.
                x = int64_t(Gap) + s.cx + Gap;
                inRow = 1;
            } else {
                x += int64_t(s.cx) + Gap;
                ++inRow;
            }
        }
        // The last row, which the loop never closes, is counted here; an empty list still gets one
        // column.
        columns = std::max({columns, inRow, 1});
    }
    columns_ = columns;
    rects_.assign(size_t(n), TRect());
    int64_t y = Gap, right = 0, bottom = 0;
    // Rows take fixed index ranges of columns pages. A row is as high as its tallest page, and
    // right and bottom follow the far edges for the scroll limits.
    for (int first = 0; first < n; first += columns) {
        int64_t x = Gap, tallest = 0;
        for (int i = first; i < std::min(n, first + columns); ++i) {
            const int64_t w = scaled[size_t(i)].cx, h = scaled[size_t(i)].cy;
            // Only a single column centres its page, and only when the page is narrower than the
            // view. With several columns, pages sit at the running x.
            const int64_t left = columns == 1 && w < viewWidth ? (viewWidth - w) / 2 : x;
            rects_[size_t(i)] = TRect(held(left), held(y), held(left + w), held(y + h));
            x += w + Gap;
            tallest = std::max(tallest, h);
            right = std::max(right, left + w);
            bottom = std::max(bottom, y + h);
        }
        y += tallest + Gap;
    }
    // The limit goes one gap past the far page edge, so the last page ends a gap before the view's
    // edge. It is 0 when the pages fit. Example: bottom 2000 in a 600-high view gives 2000 - 600 +
    // 10 = 1410.
    scrollMaxX_ = right - viewWidth < 0 ? 0 : held(right - viewWidth + Gap);
    scrollMaxY_ = bottom - viewHeight < 0 ? 0 : held(bottom - viewHeight + Gap);
}

// The test is half-open, so a point in a gap belongs to no page. The scan runs in index order and
// returns the first match.
int TPageDesk::PageAt(TPoint p) const {
    for (int i = 0; i < Count(); ++i) {
        const TRect& r = rects_[size_t(i)];
        if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) return i;
    }
    return -1;
}

// Both comparisons are strict, so a line exactly on a page's top or bottom edge gives -1.
int TPageDesk::PageAtLine(int y) const {
    for (int i = 0; i < Count(); ++i)
        if (rects_[size_t(i)].Top < y && y < rects_[size_t(i)].Bottom) return i;
    return -1;
}

TRect TPageDesk::OnSurface(int page, TPoint offset) const {
    const TRect& r = Rect(page);
    return TRect(r.Left + offset.X, r.Top + offset.Y, r.Right + offset.X, r.Bottom + offset.Y);
}

bool TPageDesk::Shown(int page, TPoint offset, int surfaceHeight, const TRect& clip) const {
    const TRect r = OnSurface(page, offset);
    // The surface's own height is the limit, not a fixed size: a tall
    // surface shows pages further down.
    if (r.Top > surfaceHeight || r.Bottom < 0) return false;
    // The comparisons are strict, so a page that only touches the clip's edge still counts as
    // shown.
    return !(r.Right < clip.Left || r.Left > clip.Right || r.Bottom < clip.Top || r.Top > clip.Bottom);
}

std::vector<char> TPageDesk::ShownPages(TPoint offset, int surfaceHeight, const TRect& clip) const {
    std::vector<char> v(size_t(Count()), 0);
    for (int i = 0; i < Count(); ++i) v[size_t(i)] = Shown(i, offset, surfaceHeight, clip);
    return v;
}

void TPageDesk::PaintDesk(TCanvas* c, const TRect& surface, TPoint offset, const std::vector<char>& shown,
                          TColor desk) const {
    // The DC state is saved and restored so the excluded areas last only for this fill and do not
    // clip the pages' own painting afterwards.
    const int saved = c->SaveDC();
    // A page past the end of shown counts as not shown and gets no exclusion.
    for (int i = 0; i < Count() && i < int(shown.size()); ++i) {
        if (!shown[size_t(i)]) continue;
        const TRect r = OnSurface(i, offset);
        // Only the area one pixel inside each edge is excluded, so the desk colour also fills the
        // page's outermost pixel ring.
        c->ExcludeClipRect(TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
    }
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(desk);
    c->FillRect(surface);
    c->RestoreDC(saved);
}
