// A view of recorded pages: one page at a time, white on a grey desk, at a
// zoom in percent or fitted to the page's width or to the whole page, with
// scroll bars when the page is larger than the view. It owns no pages: the
// program tells it how many there are and hands each out, so a list that
// grows while a job runs shows its pages as they are made. Pages are
// metafiles drawn at 96 dpi (their Width and Height are the sheet's).
// Not here: tool bars, page keys and printing, which belong to the window
// around it.
#pragma once

#include <functional>

#include "Controls.h"
#include "Metafile.h"

enum TPageZoomMode { pzPercent, pzPageWidth, pzWholePage };

class TPageListView : public TCustomControl {
public:
    explicit TPageListView(TComponent* AOwner);
    std::string ClassName() const override { return "TPageListView"; }

    // count() pages, page(i) the i-th (0-based); either may be unset (no
    // pages). Call PagesChanged when the list grew or was replaced.
    void SetPages(std::function<int()> count, std::function<TMetafile*(int)> page);
    void PagesChanged();
    int PageCount() const;

    // 1-based, kept within 1..PageCount (1 without pages).
    int PageNumber() const { return pageNumber_; }
    void SetPageNumber(int v);

    TPageZoomMode ZoomMode() const { return zoomMode_; }
    void SetZoomMode(TPageZoomMode v);
    // Percent shown; the fitted modes give the percent they compute.
    int Zoom() const;
    // A zoom in percent (10..500).
    void SetZoom(int percent);

    // Scrolls by pixels, kept within the range; the range is 0 in a
    // direction in which the page fits.
    void ScrollBy(int dx, int dy);
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    int ScrollRangeX() const;
    int ScrollRangeY() const;

    // The sheet in client coordinates as it is drawn now.
    TRect PageRect() const;

    TNotifyEvent OnPageChanged;

protected:
    void Paint() override;
    void Resize() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void ScrollBarChanged(TScrollBarKind Kind, TScrollCode Code, int Pos) override;

private:
    TMetafile* current() const;
    void updateScroll();
    std::function<int()> count_;
    std::function<TMetafile*(int)> page_;
    int pageNumber_ = 1;
    TPageZoomMode zoomMode_ = pzPercent;
    int zoom_ = 100;
    int scrollX_ = 0;
    int scrollY_ = 0;
};
