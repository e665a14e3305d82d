// The geometry of a preview's desk: built pages laid out in rows on a grey
// desk with a gap around and between them, which pages a paint must draw,
// which page a point or a scrolled line falls on, and the desk painted
// around the pages. Both report engines' previews stand on it; each draws
// its own pages (the page kinds differ) and its own frame around them.
// It knows no page kind and no window: sizes come in already scaled to
// desk pixels, points in desk pixels (a surface point minus the scroll
// offset), so it is tested without a display.
#pragma once

#include <vector>

#include "Graphics.h"

// How a zoom that fits the view is taken: the page's width, the whole
// page's height, or two pages side by side.
enum TPageFit { pfPageWidth, pfWholePage, pfTwoPages };

class TPageDesk {
public:
    // Desk pixels around and between pages.
    static constexpr int Gap = 10;

    // The scale at which a page of the given size (page pixels) fits a view
    // of viewWidth × viewHeight with the desk's gaps.
    static double FitScale(TPageFit fit, TSize page, int viewWidth, int viewHeight);

    // Lays pages of the given scaled sizes out in rows, as many to a row as
    // fit the view's width (at least one) unless columns is given. A page
    // that no longer fits a row begins the next one. A single column is
    // centred when the page is narrower than the view. Places stop at a
    // quarter of the int range, so a desk too long for it keeps its last
    // pages at that edge and every place, moved by a scroll offset, is an int.
    void LayOut(const std::vector<TSize>& scaled, int viewWidth, int viewHeight, int columns = 0);

    int Count() const { return int(rects_.size()); }
    // The page's rectangle on the desk, before scrolling.
    const TRect& Rect(int page) const { return rects_[size_t(page)]; }
    const std::vector<TRect>& Rects() const { return rects_; }
    int Columns() const { return columns_; }
    // How far the desk scrolls: 0 when the pages fit, else past the last
    // page's edge by one gap.
    int ScrollMaxX() const { return scrollMaxX_; }
    int ScrollMaxY() const { return scrollMaxY_; }
    // The vertical scroll position that puts the page's top one gap below
    // the view's top (before clamping to the range).
    int ScrollTopOf(int page) const { return Rect(page).Top - Gap; }

    // The page (0-based) under a desk point, or -1 on the desk.
    int PageAt(TPoint desk) const;
    // The page whose height spans the desk line y (strictly inside), or -1.
    // A preview names the page at its top line this way while scrolling.
    int PageAtLine(int y) const;

    // The page's rectangle on a surface scrolled by offset (the surface's
    // origin is desk point -offset).
    TRect OnSurface(int page, TPoint offset) const;
    // Whether a page must be drawn by a paint of clip on a surface of the
    // given height: pages below or above the surface, or outside the clip,
    // are not (their drawn objects may be released).
    bool Shown(int page, TPoint offset, int surfaceHeight, const TRect& clip) const;
    // Shown for every page.
    std::vector<char> ShownPages(TPoint offset, int surfaceHeight, const TRect& clip) const;

    // Fills the surface's rectangle with the desk colour around the shown
    // pages' interiors (one pixel inside their edges), so that pages are
    // never painted over by the desk and do not flicker.
    void PaintDesk(TCanvas* c, const TRect& surface, TPoint offset, const std::vector<char>& shown, TColor desk) const;

private:
    std::vector<TRect> rects_;
    int columns_ = 1;
    int scrollMaxX_ = 0, scrollMaxY_ = 0;
};
