// The preview desk: pages in rows with gaps, the zoom that fits a view,
// which pages a paint draws, which page a point or a scrolled line is on,
// and the desk painted around the pages but never over them.
#include <gtest/gtest.h>

#include <limits>

#include "PageDesk.h"

namespace {

std::vector<TSize> pages(std::initializer_list<int> widths, int height) {
    std::vector<TSize> v;
    for (int w : widths) v.push_back({w, height});
    return v;
}

TEST(PageDesk, FitScaleLeavesTheGapsAroundThePage) {
    const TSize a4{758, 1073};
    EXPECT_DOUBLE_EQ(TPageDesk::FitScale(pfPageWidth, a4, 778, 500), 1.0);
    EXPECT_DOUBLE_EQ(TPageDesk::FitScale(pfWholePage, a4, 300, 1093), 1.0);
    EXPECT_DOUBLE_EQ(TPageDesk::FitScale(pfTwoPages, a4, 2 * 758 + 30, 500), 1.0);
}

TEST(PageDesk, RowsHoldAsManyPagesAsFit) {
    struct Case {
        const char* what;
        std::vector<TSize> sizes;
        int view, columns;
    } cases[] = {
        // 10 + 100 + 10 + 100 + 10 = 230: two fit exactly, one more does not.
        {"two exactly", pages({100, 100, 100, 100}, 50), 230, 2},
        {"one short of two", pages({100, 100, 100}, 50), 229, 1},
        {"too wide still one", pages({400, 400}, 50), 100, 1},
        // The page that overflows the first row begins the second, where
        // the next one fits beside it.
        {"overflow starts a row", pages({500, 300, 150}, 50), 700, 2},
    };
    for (const Case& c : cases) {
        TPageDesk d;
        d.LayOut(c.sizes, c.view, 400);
        EXPECT_EQ(d.Columns(), c.columns) << c.what;
    }
}

TEST(PageDesk, LayoutPlacesRowsWithGapsAndCentresOneColumn) {
    TPageDesk d;
    d.LayOut(pages({100, 100, 100}, 50), 230, 100);
    EXPECT_EQ(d.Rect(0), TRect(10, 10, 110, 60));
    EXPECT_EQ(d.Rect(1), TRect(120, 10, 220, 60));
    // The second row's height starts one gap below the tallest of the first.
    EXPECT_EQ(d.Rect(2), TRect(10, 70, 110, 120));
    EXPECT_EQ(d.ScrollMaxX(), 0);
    // Bottom 120 in a view of 100: 20 past, plus the gap.
    EXPECT_EQ(d.ScrollMaxY(), 30);

    TPageDesk one;
    one.LayOut(pages({100, 100}, 50), 300, 400, 1);
    EXPECT_EQ(one.Rect(0), TRect(100, 10, 200, 60));
    EXPECT_EQ(one.Rect(1), TRect(100, 70, 200, 120));
    EXPECT_EQ(one.ScrollTopOf(1), 60);

    // Forced two columns on a narrow view: no centring, the width scrolls.
    TPageDesk two;
    two.LayOut(pages({100, 100}, 50), 150, 400, 2);
    EXPECT_EQ(two.Rect(1), TRect(120, 10, 220, 60));
    EXPECT_EQ(two.ScrollMaxX(), 220 - 150 + 10);
}

TEST(PageDesk, PointsAndLinesFindTheirPage) {
    TPageDesk d;
    d.LayOut(pages({100, 100, 100}, 50), 230, 100);
    struct Case {
        TPoint p;
        int page;
    } cases[] = {{{10, 10}, 0},  {{109, 59}, 0}, {{110, 30}, -1}, {{119, 30}, -1},
                 {{120, 30}, 1}, {{50, 60}, -1}, {{50, 70}, 2},   {{5, 5}, -1}};
    for (const Case& c : cases) EXPECT_EQ(d.PageAt(c.p), c.page) << c.p.X << "," << c.p.Y;
    // A line on a page's edge belongs to none: the top line must be inside.
    EXPECT_EQ(d.PageAtLine(10), -1);
    EXPECT_EQ(d.PageAtLine(11), 0);
    EXPECT_EQ(d.PageAtLine(65), -1);
    EXPECT_EQ(d.PageAtLine(71), 2);
}

TEST(PageDesk, OnlyPagesOnTheSurfaceAndInTheClipAreShown) {
    TPageDesk d;
    // Five pages, one to a row, each 100 high: rows at 10, 120, 230, 340, 450.
    d.LayOut(pages({100, 100, 100, 100, 100}, 100), 120, 200, 1);
    const TRect all(0, 0, 120, 200);
    // Scrolled down 115: the first page ends at -5, the second and third
    // are on the surface, the fourth starts at 225.
    const TPoint off{0, -115};
    EXPECT_EQ(d.ShownPages(off, 200, all), (std::vector<char>{0, 1, 1, 0, 0}));
    // A paint of the strip 150..199 draws only the page there.
    EXPECT_EQ(d.ShownPages(off, 200, TRect(0, 150, 120, 200)), (std::vector<char>{0, 0, 1, 0, 0}));
    // A tall surface shows the pages further down.
    EXPECT_EQ(d.ShownPages(TPoint{0, 0}, 3000, TRect(0, 0, 120, 3000)), (std::vector<char>{1, 1, 1, 1, 1}));
    EXPECT_EQ(d.OnSurface(1, off), TRect(10, 5, 110, 105));
}

TEST(PageDesk, TheDeskIsPaintedAroundShownPagesOnly) {
    TPageDesk d;
    d.LayOut(pages({40, 40}, 30), 110, 50);
    TBitmap b;
    b.SetSize(110, 50);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect(0, 0, 110, 50));
    const TRect surface(0, 0, 110, 50);
    // The first page is shown, the second is not.
    d.PaintDesk(b.Canvas(), surface, TPoint{}, {1, 0}, clGray);
    EXPECT_EQ(b.Canvas()->Pixels(5, 5), clGray);    // the gap
    EXPECT_EQ(b.Canvas()->Pixels(10, 10), clGray);  // the first page's edge
    EXPECT_EQ(b.Canvas()->Pixels(30, 25), clWhite); // inside it: untouched
    EXPECT_EQ(b.Canvas()->Pixels(70, 25), clGray);  // the page not shown
    // The clip is whole again afterwards.
    b.Canvas()->Brush()->SetColor(clBlack);
    b.Canvas()->FillRect(TRect(29, 24, 31, 26));
    EXPECT_EQ(b.Canvas()->Pixels(30, 25), clBlack);
}

// Three hundred pages two kilometres tall, as a damaged prepared file once
// gave them, reach past the int range: the desk lays them one below the
// other as far as a quarter of that range and the rest at that edge, so
// that no place wraps round to a negative one and a place moved by the
// scroll offset is still an int.
TEST(PageDesk, aDeskPastTheIntRangeKeepsItsLastPagesAtItsEdge) {
    const int edge = std::numeric_limits<int>::max() / 4;
    TPageDesk d;
    d.LayOut(std::vector<TSize>(300, TSize{800, 8116000}), 1000, 600, 1);
    ASSERT_EQ(d.Count(), 300);
    EXPECT_EQ(d.Rect(1), TRect(100, 8116020, 900, 16232020));
    for (int i = 1; i < d.Count(); ++i) {
        EXPECT_GE(d.Rect(i).Top, d.Rect(i - 1).Top) << "page " << i;
        EXPECT_LE(d.Rect(i).Top, d.Rect(i).Bottom) << "page " << i;
        EXPECT_LE(d.Rect(i).Bottom, edge) << "page " << i;
    }
    EXPECT_EQ(d.Rect(299), TRect(100, edge, 900, edge));
    EXPECT_EQ(d.ScrollMaxY(), edge);
    EXPECT_EQ(d.OnSurface(299, TPoint{0, -d.ScrollMaxY()}).Top, 0);
}

} // namespace
