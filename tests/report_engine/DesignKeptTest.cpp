// A build puts the design back the way it was before, whatever its scripts
// changed, into the same pages and objects: whoever holds one across a
// build (the designer, the program's windows, a test) still holds the
// design, and not memory the build let go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DesignPage.h"
#include "DialogSeam.h"
#include "report/model/RM_Report.h"

namespace {

std::vector<TRMView*> objectsOf(TRMPage* page) {
    std::vector<TRMView*> out;
    for (auto& o : page->Objects) out.push_back(o.get());
    return out;
}

std::vector<std::vector<std::string>> builtTexts(TRMReport& report) {
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < report.EMFPages.Count(); ++i) out.push_back(PageTexts(report, i));
    return out;
}

TEST(ReportDesignKept, pagesAndObjectsOutlastABuildAsTheyWere) {
    TRMReport report;
    report.ShowProgress = false;
    TRMPage* page = report.Pages[0];
    auto* band = AddBand(report, page, bkMasterData, 100, 30, "3");
    // A region groups objects in the designer; a build takes it out.
    page->Add(std::make_unique<TRMRegionView>())->SetBounds(0, 90, 300, 60);
    auto* memo = AddMemo(report, page, 0, 100, "行[Line#]", 200);
    band->OnBeforePrint = {"begin Height := 60; " + memo->Name + ".Memo.Add('加'); " + memo->Name +
                           ".Left := 300 end"};
    // A second page whose own script hides it while it is built.
    TRMPage* hidden = report.Pages.Add();
    hidden->Name = "Page2";
    hidden->Script = {"Page2.Visible := 0"};
    AddBand(report, hidden, bkMasterData, 100, 30, "1");
    AddMemo(report, hidden, 0, 100, "不印", 200);

    const std::vector<TRMView*> objects = objectsOf(page), hiddenObjects = objectsOf(hidden);
    const uint64_t serial = page->Serial;
    const uint32_t id = memo->ID;
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    ASSERT_TRUE(report.PrepareReport());
    const auto first = builtTexts(report);

    ASSERT_EQ(report.Pages.Count(), 2);
    ASSERT_EQ(report.Pages[0], page);
    ASSERT_EQ(report.Pages[1], hidden);
    ASSERT_EQ(objectsOf(page), objects);
    ASSERT_EQ(objectsOf(hidden), hiddenObjects);
    EXPECT_EQ(page->Serial, serial);
    EXPECT_EQ(memo->ID, id);
    EXPECT_EQ(band->Height, 30);
    EXPECT_EQ(memo->Left, 0);
    EXPECT_EQ(memo->Memo, TRMLines{"行[Line#]"});
    EXPECT_TRUE(memo->Memo1.empty());
    EXPECT_TRUE(hidden->Visible);
    EXPECT_EQ(objects[1]->ObjectType, rmgtRegion);

    // The design put back builds the same pages again: a line the script
    // added in the first build is not there at the start of the second.
    ASSERT_EQ(first.size(), 1u);
    ASSERT_FALSE(first[0].empty());
    EXPECT_EQ(first[0][0], "行1");
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(builtTexts(report), first);
    EXPECT_EQ(report.Pages[0], page);
    EXPECT_EQ(objectsOf(page), objects);
}

} // namespace
