// The bands of a list as templates often lay them, one right under the
// other: the designer names every band on its tab, and no tab hides the
// band above it; nor does a text at the page's margin hide a band's name,
// which a press then takes for its band.
#include "DesignerWindowFixture.h"

#include <tuple>

namespace {

TEST_F(DesignerWindow, bandsSittingTightShowEveryTabAndCoverNoBandAbove) {
    TfrPage* page = report->Pages[0];
    for (int i = 0; i < page->Count(); ++i)
        if (page->View(i)->Name == "MasterData1") page->DeleteObject(i);
    struct Strip {
        int Type, Top, Height;
        const char* Text;
    };
    // The lending list: title, column titles, the loans, their count and
    // the page number, each band starting on the row after the one above.
    const Strip strips[] = {{btReportTitle, 20, 40, "借阅清单"},
                            {btMasterHeader, 61, 24, "书名"},
                            {btMasterData, 86, 24, "[书名]"},
                            {btMasterFooter, 111, 24, "合计 [COUNT()]"},
                            {btPageFooter, 150, 30, "第 [PAGE#] 页"}};
    int n = 0;
    for (const Strip& s : strips) {
        auto* b = static_cast<TfrBandView*>(page->Add(CreateReportObject(gtBand, "")));
        b->SetBandType(s.Type);
        b->Name = "Band" + std::to_string(++n);
        b->SetBounds(0, s.Top, 700, s.Height);
        TfrView* m = page->Add(CreateReportObject(gtMemo, ""));
        m->Name = "Text" + std::to_string(n);
        m->SetBounds(300, s.Top + 2, 200, 20);
        m->Memo = {s.Text};
    }
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        ASSERT_TRUE(d);
        ProcessEvents();
        TBitmap shown;
        ASSERT_TRUE(GrabShown(d->PageBox, &shown));
        auto px = [&](int x, int y) { return unsigned(ColorToRGB(shown.Canvas()->Pixels(x, y))) & 0xFFFFFF; };
        const unsigned face = unsigned(ColorToRGB(clBtnFace)) & 0xFFFFFF;
        for (size_t i = 0; i < std::size(strips); ++i) {
            const Strip& s = strips[i];
            SCOPED_TRACE(s.Text);
            // The tab's face above the band where 18 rows are free, else
            // from the row after the band above.
            const int tabTop = i == 0 ? s.Top - 18 : std::max(s.Top - 18, strips[i - 1].Top + strips[i - 1].Height + 1);
            EXPECT_EQ(px(60, tabTop + 1), face);
            EXPECT_EQ(px(61, tabTop + 12), face);
            // The last inner row of the band above still shows its checks
            // under where the tab would stand.
            if (i > 0) {
                const int y = strips[i - 1].Top + strips[i - 1].Height - 1;
                EXPECT_NE(px(60, y), px(61, y)) << y;
            }
        }
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report2-designer-bands.png");
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, textsAtTheMarginLeaveEveryBandsNameReadableAndAPressOnItTakesItsBand) {
    TfrPage* page = report->Pages[0];
    for (int i = 0; i < page->Count(); ++i)
        if (page->View(i)->Name == "MasterData1") page->DeleteObject(i);
    // Bands one right under the other from the page's top: each tab lies
    // in its band's top 18 rows. In each band an empty text starts at the
    // margin (37 pixels), on the band's second row, under the end of the
    // band's four-character name.
    struct Strip {
        int Type, Top;
    };
    const Strip strips[] = {{btReportTitle, 0}, {btMasterData, 41}, {btDetailData, 82}, {btReportSummary, 123}};
    std::vector<TfrView*> bands, texts;
    for (const Strip& s : strips) {
        auto* b = static_cast<TfrBandView*>(page->Add(CreateReportObject(gtBand, "")));
        b->SetBandType(s.Type);
        b->Name = "Band" + std::to_string(bands.size() + 1);
        b->SetBounds(0, s.Top, 700, 40);
        bands.push_back(b);
        TfrView* m = page->Add(CreateReportObject(gtMemo, ""));
        m->Name = "Text" + std::to_string(texts.size() + 1);
        m->SetBounds(37, s.Top + 1, 300, 30);
        texts.push_back(m);
    }
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        ASSERT_TRUE(d);
        ProcessEvents();
        TBitmap shown;
        ASSERT_TRUE(GrabShown(d->PageBox, &shown));
        auto px = [&](int x, int y) { return unsigned(ColorToRGB(shown.Canvas()->Pixels(x, y))) & 0xFFFFFF; };
        const unsigned face = unsigned(ColorToRGB(clBtnFace)) & 0xFFFFFF, white = 0xFFFFFF;
        for (size_t i = 0; i < std::size(strips); ++i) {
            SCOPED_TRACE(i);
            const int tabTop = strips[i].Top;
            // The name's last character (from x 4, 11 pixels or so each)
            // shows on the tab's face over the text's white: strokes on
            // the face above, nothing but the face below the letters.
            int strokes = 0;
            for (int x = 40; x < 46; ++x)
                for (int y = tabTop + 2; y < tabTop + 12; ++y) strokes += px(x, y) != face && px(x, y) != white;
            EXPECT_GT(strokes, 8);
            for (int x = 38; x < 46; ++x) EXPECT_EQ(px(x, tabTop + 16), face) << x;
            // Past the name the text shows: the tab takes no more of it.
            EXPECT_EQ(px(80, tabTop + 12), white);
        }
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report2-designer-tabs-over-texts.png");
        // A press on the name over the text takes the band; one on the
        // text beside the name or below it takes the text.
        const int top = strips[2].Top;
        for (const auto& [x, y, band] : {std::tuple{40, top + 4, true}, std::tuple{80, top + 4, false},
                                         std::tuple{40, top + 20, false}}) {
            SendClick(d->PageBox, x, y);
            EXPECT_EQ(bands[2]->Selected, band) << x << "," << y;
            EXPECT_EQ(texts[2]->Selected, !band) << x << "," << y;
        }
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
