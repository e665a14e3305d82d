// How bands and sub-reports look on the designer's page, read from the
// pixels they leave: a band is a checkered strip across the page with a tab
// naming its type and its columns dotted; a sub-report is a white box with
// its name.
#include "EngineFixture.h"

#include "Graphics.h"
#include "report2/script/FR_Globals.h"

namespace {

class DesignDrawing : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = new TfrReport(&owner);
        page = report->Pages[report->Pages.Add()];
        // Drawn as the designer draws: designing, not printing.
        PrintingMode = false;
        bitmap.SetSize(800, 1100);
        bitmap.Canvas()->Brush()->SetColor(TColor(0xFFFFFF));
        bitmap.Canvas()->FillRect(TRect{0, 0, 800, 1100});
    }
    unsigned px(int x, int y) { return unsigned(ColorToRGB(bitmap.Canvas()->Pixels(x, y))) & 0xFFFFFF; }
    bool dark(int x, int y) {
        const unsigned c = px(x, y);
        return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 100;
    }
    int darkIn(int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += dark(x, y);
        return n;
    }

    TComponent owner{nullptr};
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
    TBitmap bitmap;
};

TEST_F(DesignDrawing, aBandIsACheckeredStripAcrossThePageWithATabNamingItsType) {
    PageDesigner designer(page);
    auto* band = AddBand(page, btGroupHeader, 200, 40);
    band->SetBounds(50, 200, 300, 40);
    band->Draw(bitmap.Canvas());
    // Drawn across the page, left of 50 and right of 350 too; its stored
    // place stays.
    EXPECT_EQ(std::make_pair(band->Left, band->Width), std::make_pair(50, 300));
    for (int x : {20, 740}) EXPECT_EQ(px(x, 220) & px(x + 1, 220), 0xC0C0C0u) << x;
    // White and silver alternate pixel by pixel inside the strip.
    const unsigned a = px(400, 220), b = px(401, 220);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == 0xFFFFFF && b == 0xC0C0C0) || (a == 0xC0C0C0 && b == 0xFFFFFF)) << std::hex << a << " " << b;
    // The tab above the band: button face up to its black edge, the name
    // written in it, the page's white beyond it.
    const int w = band->TitleWidth();
    const unsigned face = unsigned(ColorToRGB(clBtnFace)) & 0xFFFFFF;
    EXPECT_EQ(px(w - 4, 184), face);
    EXPECT_TRUE(dark(w - 1, 190));
    EXPECT_EQ(px(w + 3, 190), 0xFFFFFFu);
    EXPECT_GT(darkIn(4, 183, w - 4, 199), 20);
}

// Bands that sit tight, as a template's often do: the tab of a band with
// no room above it moves down into the band, just clear of the band above
// (or of the page's top), so that every band's strip stays whole and every
// tab is readable. Where there is room the tab stands above its band.
TEST_F(DesignDrawing, aTabWithoutRoomAboveItsBandCoversNoOtherBand) {
    PageDesigner designer(page);
    const unsigned face = unsigned(ColorToRGB(clBtnFace)) & 0xFFFFFF;
    auto checkered = [&](int y) {
        for (int x = 10; x < 90; ++x)
            if (px(x, y) == px(x + 1, y) || (px(x, y) != 0xFFFFFF && px(x, y) != 0xC0C0C0)) return false;
        return true;
    };
    // A page header at the page's top, a data band right under it (its
    // strip ends on row 24, the data band starts on row 25), a footer with
    // 10 free rows above it and a summary with room to spare.
    struct Case {
        int Top, Height, TabTop;
    };
    const Case cases[] = {{0, 24, 0}, {25, 20, 25}, {56, 20, 46}, {120, 20, 102}};
    const int types[] = {btPageHeader, btMasterData, btMasterFooter, btReportSummary};
    std::vector<TfrBandView*> bands;
    for (size_t i = 0; i < 4; ++i) bands.push_back(AddBand(page, types[i], cases[i].Top, cases[i].Height));
    for (TfrBandView* b : bands) b->Draw(bitmap.Canvas());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Case c = cases[i];
        const int w = bands[i]->TitleWidth();
        // The tab: button face from its top row for its 18 rows, the type's
        // name written in it, its black edge on the right.
        EXPECT_EQ(px(w - 4, c.TabTop), face);
        EXPECT_EQ(px(w - 4, c.TabTop + 17), face);
        EXPECT_TRUE(dark(w - 1, c.TabTop + 9));
        EXPECT_GT(darkIn(4, c.TabTop + 1, w - 4, c.TabTop + 17), 20);
        // Every row of the strip beside the tab, and every row of the strip
        // above the tab, still shows its band's pattern.
        for (int y = c.Top + 1; y < c.Top + c.Height; ++y) EXPECT_EQ(px(w + 20, y) == px(w + 21, y), false) << y;
        if (i > 0)
            for (int y = cases[i - 1].Top + 1; y < cases[i - 1].Top + cases[i - 1].Height; ++y)
                if (y < cases[i - 1].TabTop || y > cases[i - 1].TabTop + 17) {
                    EXPECT_TRUE(checkered(y)) << y;
                }
    }
}

// Every type's tab is long enough for its name, and at least 100 pixels.
TEST_F(DesignDrawing, theTabIsAtLeastAHundredPixelsLong) {
    auto* band = AddBand(page, btMasterData, 200, 40);
    for (int t = 0; t < btNone; ++t) {
        band->SetBandType(t);
        bitmap.Canvas()->Font()->SetName("Arial");
        bitmap.Canvas()->Font()->SetSize(8);
        const int name = bitmap.Canvas()->TextWidth(BandTypeNames()[size_t(t)]);
        EXPECT_GE(band->TitleWidth(), std::max(100, name + 8)) << t;
    }
}

// A data band in three columns 200 wide and 20 apart shows each column's
// edges dotted, from the page's left limit (18) on.
TEST_F(DesignDrawing, aBandsColumnsAreDotted) {
    PageDesigner designer(page);
    auto* band = AddBand(page, btMasterData, 300, 60);
    band->Columns = 3;
    band->ColumnWidth = 200;
    band->ColumnGap = 20;
    band->Draw(bitmap.Canvas());
    // A rectangle's right side is the pixel before its right edge.
    for (int x : {18, 217, 238, 437, 458, 657}) EXPECT_GT(darkIn(x, 305, x + 1, 355), 10) << x;
    EXPECT_EQ(darkIn(100, 305, 101, 355), 0);
}

// A cross band stands down the page with its tab on its left.
TEST_F(DesignDrawing, aCrossBandStandsDownThePageWithItsTabOnTheLeft) {
    PageDesigner designer(page);
    auto* band = AddBand(page, btCrossData, 0, 100);
    band->SetBounds(300, 50, 80, 100);
    band->Draw(bitmap.Canvas());
    for (int y : {20, 1000}) EXPECT_EQ(px(340, y) & px(341, y), 0xC0C0C0u) << y;
    const int w = band->TitleWidth();
    EXPECT_EQ(px(290, w - 5), unsigned(ColorToRGB(clBtnFace)) & 0xFFFFFF);
    EXPECT_GT(darkIn(283, 4, 299, w - 4), 20);
}

TEST_F(DesignDrawing, aSubReportIsAWhiteBoxWithItsName) {
    PageDesigner designer(page);
    auto* sub = static_cast<TfrSubReportView*>(page->Add(CreateReportObject(gtSubReport, "")));
    sub->Name = "SubReport1";
    sub->SetBounds(100, 400, 200, 60);
    bitmap.Canvas()->Brush()->SetColor(TColor(0x808080));
    bitmap.Canvas()->FillRect(TRect{0, 0, 800, 1100});
    sub->Draw(bitmap.Canvas());
    EXPECT_EQ(px(250, 450), 0xFFFFFFu);
    EXPECT_TRUE(dark(100, 430));
    EXPECT_GT(darkIn(102, 402, 180, 416), 20);
    EXPECT_EQ(darkIn(200, 420, 290, 455), 0);
}

} // namespace
