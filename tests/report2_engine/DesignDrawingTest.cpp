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
