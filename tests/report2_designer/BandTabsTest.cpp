// The bands of a list as templates often lay them, one right under the
// other: the designer names every band on its tab, and no tab hides the
// band above it.
#include "DesignerWindowFixture.h"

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

} // namespace
