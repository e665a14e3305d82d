// A split memo meets a page whose header leaves less room than one of its
// lines: the split goes on on a later page with more room, and the build
// stops with the message of a page with no room only when no later page
// has more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesignPage.h"
#include "DialogSeam.h"
#include "report/barcode/RM_BarCodeView.h"
#include "report/model/RM_Report.h"

namespace {

struct ThinPages {
    const char* name;
    const char* thin; // the condition on [PAGE#] under which the header leaves 5 pixels
    bool fits;
};
void PrintTo(const ThinPages& c, std::ostream* os) { *os << c.name; }
class ReportThinPage : public ::testing::TestWithParam<ThinPages> {};

constexpr int kLines = 150;

// A memo of 150 lines, about three pages, in a band that may split. The
// page header's script makes it all but fill the pages the condition
// names. Each line prints once, in order, none on a thin page; or, when
// every page after the first is thin, the build stops with its message and
// keeps no page.
TEST_P(ReportThinPage, holdsTheSplitForALaterPageWithRoom) {
    const ThinPages& c = GetParam();
    TRMReport report;
    report.ShowProgress = false;
    TRMPage* page = report.Pages[0];
    auto* header = AddBand(report, page, bkPageHeader, 0, 20);
    header->Flags |= bfOnFirstPage;
    header->OnBeforePrint = {std::string("begin if ") + c.thin + " then Height := " +
                             std::to_string(page->PrintableHeight() - 5) + " else Height := 20 end"};
    auto* d = AddBand(report, page, bkMasterData, 100, 24, "1");
    d->Flags |= bfBreaked | bfStretched;
    auto* m = AddMemo(report, page, 20, 100, "", 300);
    m->Flags |= flStretched;
    m->Memo.clear();
    for (int i = 1; i <= kLines; ++i) m->Memo.push_back("第" + std::to_string(i) + "行");
    const std::string band = d->Name;
    int pages = 0;
    report.OnEndPage = [&](int) {
        if (++pages == 50) report.Terminated = true;
    };
    TSeamScript seam;
    seam.OnFailure = [](const std::string& msg) { ADD_FAILURE() << msg; };
    if (!c.fits) seam.ExpectMessage("页面没有可打印的高度: " + band, IDOK, "错误");
    EXPECT_EQ(report.PrepareReport(), c.fits);
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_LT(pages, 50);
    if (!c.fits) {
        EXPECT_EQ(report.EMFPages.Count(), 0);
        return;
    }
    std::vector<std::string> lines;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        TRMPage* built = report.EMFPages.UnpackPage(i);
        for (auto& o : built->Objects) {
            std::string first = o->Memo.empty() ? "" : o->Memo[0];
            if (first.rfind("第", 0) != 0) continue;
            EXPECT_NE(i, 1) << "a line on the thin page: " << first;
            for (const std::string& l : o->Memo)
                if (l.rfind("第", 0) == 0) lines.push_back(l);
            EXPECT_LE(o->Top + o->Height, report.EMFPages[i].PageHeight) << "page " << i;
        }
        report.EMFPages.FreeUnpacked(i);
    }
    std::vector<std::string> want;
    for (int i = 1; i <= kLines; ++i) want.push_back("第" + std::to_string(i) + "行");
    EXPECT_EQ(lines, want);
}

INSTANTIATE_TEST_SUITE_P(ReportSplitBand, ReportThinPage,
                         ::testing::Values(ThinPages{"theSecondPageThin", "[PAGE#] = 2", true},
                                           ThinPages{"everyPageAfterTheFirstThin", "[PAGE#] > 1", false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The design a split over a thin page came with (kept among the fuzz
// target's seeds): a memo of a hundred lines "行1" to "行100" in the
// report's title, under a page header whose script leaves page 2 less
// room than a line. The title starts page 1 before its headers; page 2
// passed for the roomiest page of the build, and the build was refused.
// Every line prints once, in order, none on page 2.
TEST(ReportThinPage, aTitleSplitOverAThinSecondPageGoesOnOnTheThird) {
    RMRegisterBuiltInAddIns();
    TRMReport report;
    report.ShowProgress = false;
    TSeamScript seam;
    seam.OnFailure = [](const std::string& msg) { ADD_FAILURE() << msg; };
    ASSERT_TRUE(report.LoadFromFile(SOURCE_DIR "/fuzz/corpus/RMBuildFuzz/template-thin-page-2-title-memo.rmf"));
    ASSERT_TRUE(report.PrepareReport());
    std::vector<std::string> lines;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        for (auto& o : report.EMFPages.UnpackPage(i)->Objects)
            for (const std::string& l : o->Memo) {
                if (l.rfind("行", 0) != 0) continue;
                EXPECT_NE(i, 1) << "a line on the thin page: " << l;
                lines.push_back(l);
            }
        report.EMFPages.FreeUnpacked(i);
    }
    std::vector<std::string> want;
    for (int i = 1; i <= 100; ++i) want.push_back("行" + std::to_string(i));
    EXPECT_EQ(lines, want);
}

} // namespace
