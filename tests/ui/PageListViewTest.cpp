// The page-list view: a recorded page fitted to the view or zoomed, the
// wheel turning pages while the sheet fits and scrolling it once it does
// not, and a list that grows while it is shown.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "Controls_p.h"
#include "Forms.h"
#include "PageListView.h"
#include "TestKit.h"

namespace {

// Sheets of 400 by 600 pixels, each with a black bar across its top.
struct Pages {
    // The list owns each sheet through a unique_ptr, so the pointer handed to the view stays put
    // when the vector grows.
    std::vector<std::unique_ptr<TMetafile>> list;
    void Add() {
        auto m = std::make_unique<TMetafile>();
        m->SetWidth(400);
        m->SetHeight(600);
        {
            TMetafileCanvas c(m.get());
            c.Brush()->SetColor(clBlack);
            c.FillRect(TRect(0, 0, 400, 60));
        }
        m->SetWidth(400);
        m->SetHeight(600);
        list.push_back(std::move(m));
    }
};

struct ViewFixture {
    TForm form{nullptr};
    TPageListView* view;
    Pages pages;
    // The view fills a 320 by 320 client area; ShowAndActivate comes last, once pages and size are
    // set.
    explicit ViewFixture(int count) {
        for (int i = 0; i < count; ++i) pages.Add();
        form.SetClientWidth(320);
        form.SetClientHeight(320);
        view = new TPageListView(&form);
        view->SetParent(&form);
        view->SetAlign(alClient);
        // Both lambdas capture this and read the list on each call, so pages added later are seen;
        // the fixture must stay where it was built.
        view->SetPages([this] { return int(pages.list.size()); }, [this](int i) { return pages.list[i].get(); });
        ShowAndActivate(&form);
    }
};

TEST(PageListView, wholePageFitsTheSheetCentredOnTheDesk) {
    ViewFixture f(2);
    f.view->SetZoomMode(pzWholePage);
    const TRect c = f.view->ClientRect();
    const TRect p = f.view->PageRect();
    // The zoom leaves 20 pixels, 10 above and 10 below, around the sheet: a client 320 high gives
    // 300 * 100 / 600 = 50 %.
    EXPECT_EQ(f.view->Zoom(), (c.Height() - 20) * 100 / 600);
    EXPECT_LE(p.Height(), c.Height() - 20);
    // Centred within a pixel, to allow for integer halving.
    EXPECT_NEAR(p.Left + p.Width() / 2, c.Width() / 2, 1);
    EXPECT_EQ(f.view->ScrollRangeY(), 0);
    ProcessEvents();
    const QImage shot = WidgetOf(f.view)->grab().toImage();
    // (2, 2) lies outside the centred sheet; p.Top + 3 falls inside the bar, which is a tenth of
    // the sheet's height.
    const QRgb desk = shot.pixel(2, 2), paper = shot.pixel(p.Left + p.Width() / 2, p.Top + p.Height() / 2),
               bar = shot.pixel(p.Left + p.Width() / 2, p.Top + 3);
    EXPECT_EQ(qRed(paper), 255) << "the sheet is white";
    EXPECT_NE(desk, paper) << "the desk around it is not";
    EXPECT_LT(qRed(bar), 64) << "the page's drawing is on the sheet";
}

TEST(PageListView, wheelTurnsPagesWhileTheSheetFitsAndScrollsItOtherwise) {
    ViewFixture f(3);
    int told = 0;
    f.view->OnPageChanged = [&](TObject*) { ++told; };
    f.view->SetZoomMode(pzWholePage);
    // -120 is one wheel step down: page 1 turns to page 2, and the handler is told once.
    SendWheel(f.view, 50, 50, -120);
    EXPECT_EQ(f.view->PageNumber(), 2);
    EXPECT_EQ(told, 1);
    f.view->SetZoom(100);
    EXPECT_EQ(f.view->ScrollRangeY(), 600 + 20 - f.view->ClientRect().Height());
    SendWheel(f.view, 50, 50, -120);
    EXPECT_EQ(f.view->PageNumber(), 2) << "at 100 % the wheel scrolls";
    // One step scrolls 40 pixels, so the sheet's top moves from 10 to -30.
    EXPECT_EQ(f.view->ScrollY(), 40);
    EXPECT_EQ(f.view->PageRect().Top, 10 - 40);
    f.view->ScrollBy(0, 100000);
    EXPECT_EQ(f.view->ScrollY(), f.view->ScrollRangeY()) << "scrolling stops at the sheet's end";
}

TEST(PageListView, aGrowingListShowsItsNewPagesAndKeepsThePageInRange) {
    ViewFixture f(1);
    // Pages count from 1, and a number past the end is held to the last page.
    f.view->SetPageNumber(5);
    EXPECT_EQ(f.view->PageNumber(), 1);
    f.pages.Add();
    f.view->PagesChanged();
    f.view->SetPageNumber(5);
    EXPECT_EQ(f.view->PageNumber(), 2);
    f.pages.list.pop_back();
    f.view->PagesChanged();
    EXPECT_EQ(f.view->PageNumber(), 1) << "a replaced shorter list brings the page back within it";
}

}  // namespace
