// The designer's pages: deleting one takes the sub-reports that point at
// it along and renumbers the others, moving one keeps every sub-report on
// the page it pointed at, and a page's tab shows the sub-report's name.
#include "DesignFixture.h"

#include "report2/designer/FR_DesignPages.h"

namespace {

class Pages : public DesignTest {
protected:
    // Four pages; page 1 holds sub-reports pointing at pages 2, 3 and 4.
    void SetUp() override {
        DesignTest::SetUp();
        for (int i = 0; i < 3; ++i) report->Pages.Add();
        for (int target : {1, 2, 3}) {
            auto* s = static_cast<TfrSubReportView*>(add(gtSubReport, 0, 40 * target, 100, 30, ""));
            s->Name = "SubReport" + std::to_string(target);
            s->SubPage = target;
        }
        report->Pages[2]->Name = "Third";
    }
    std::vector<int> targets() const {
        std::vector<int> out;
        for (auto& v : page->Views) out.push_back(static_cast<TfrSubReportView*>(v.get())->SubPage);
        return out;
    }
};

TEST_F(Pages, deletingAPageTakesItsSubReportsAlongAndRenumbersTheRest) {
    DeleteDesignPage(report.get(), 1);
    EXPECT_EQ(report->Pages.Count(), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"SubReport2", "SubReport3"}));
    EXPECT_EQ(targets(), (std::vector<int>{1, 2}));
    EXPECT_EQ(report->Pages[1]->Name, "Third");
}

TEST_F(Pages, theLastPageIsClearedInsteadOfDeleted) {
    TfrReport single(nullptr);
    single.Pages.Add();
    single.Pages[0]->Add(CreateReportObject(gtMemo, ""));
    DeleteDesignPage(&single, 0);
    EXPECT_EQ(single.Pages.Count(), 1);
    EXPECT_EQ(single.Pages[0]->Count(), 0);
}

TEST_F(Pages, aMovedPageKeepsEverySubReportOnThePageItPointedAt) {
    TfrPage* second = report->Pages[1];
    TfrPage* third = report->Pages[2];
    TfrPage* fourth = report->Pages[3];
    MoveDesignPage(report.get(), 1, 3);
    EXPECT_EQ(report->Pages[3], second);
    EXPECT_EQ(report->Pages[1], third);
    std::vector<TfrPage*> pointed;
    for (int t : targets()) pointed.push_back(report->Pages[t]);
    EXPECT_EQ(pointed, (std::vector<TfrPage*>{second, third, fourth}));

    MoveDesignPage(report.get(), 3, 0);
    EXPECT_EQ(report->Pages[0], second);
    EXPECT_EQ(report->Pages[1], page);
    pointed.clear();
    for (int t : targets()) pointed.push_back(report->Pages[t]);
    EXPECT_EQ(pointed, (std::vector<TfrPage*>{second, third, fourth}));
}

TEST_F(Pages, aTabShowsTheNameOfTheSubReportPointingAtItsPage) {
    EXPECT_EQ(PageTabCaption(report.get(), 0), "页1");
    EXPECT_EQ(PageTabCaption(report.get(), 2), "SubReport2");
}

} // namespace
