// Designs as they were saved, whose builds once ran for hours or filled
// the memory without a word: each builds what it prints, or stops under
// the 错误 box with the message of the bound it meets and keeps no page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "DialogSeam.h"
#include "report/barcode/RM_BarCodeView.h"
#include "report/model/RM_Report.h"

namespace {

struct DesignFile {
    const char* name;
    const char* file;    // under the source folder
    const char* said;    // how the box's words end; nullptr when it builds
    const char* printed; // what the object Memo1 prints on the first page when it builds
};
void PrintTo(const DesignFile& d, std::ostream* os) { *os << d.name; }
class ReportDesignFile : public ::testing::TestWithParam<DesignFile> {};

TEST_P(ReportDesignFile, buildsOrStopsWithTheMessageOfItsBound) {
    const DesignFile& d = GetParam();
    RMRegisterBuiltInAddIns();
    TRMReport report;
    report.ShowProgress = false;
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    ASSERT_TRUE(report.LoadFromFile(std::string(SOURCE_DIR "/") + d.file));
    if (d.said) seam.ExpectMessage(d.said, IDOK, "错误");
    const bool built = report.PrepareReport();
    EXPECT_TRUE(seam.Unused().empty());
    if (d.said) {
        EXPECT_FALSE(built);
        ASSERT_EQ(seam.Shown().size(), 1u);
        const std::string& box = seam.Shown()[0].Text;
        EXPECT_EQ(box.substr(box.size() - std::min(box.size(), std::strlen(d.said))), d.said);
        EXPECT_EQ(report.EMFPages.Count(), 0);
        return;
    }
    ASSERT_TRUE(built);
    EXPECT_TRUE(seam.Shown().empty());
    ASSERT_GT(report.EMFPages.Count(), 0);
    std::string printed = "(no Memo1)";
    for (auto& o : report.EMFPages.UnpackPage(0)->Objects)
        if (o->Name == "Memo1") printed = o->Memo.empty() ? std::string() : o->Memo[0];
    report.EMFPages.FreeUnpacked(0);
    EXPECT_EQ(printed, d.printed);
}

INSTANTIATE_TEST_SUITE_P(ReportFile, ReportDesignFile,
                         ::testing::Values(
                             // Forty dictionary variables, each naming the one before twice (24
                             // links took 57 s, and 40 were not stopped even by a ceiling of
                             // 5 s): their nesting, two levels a link, is past the 64 levels an
                             // expression may nest, and the build says so at once.
                             DesignFile{"aChainOfFortyDictionaryVariables",
                                        "fuzz/corpus/RMBuildFuzz/template-dictionary-chain-40-links.rmf",
                                        "表达式嵌套过深", nullptr},
                             // A hundred hidden memos, each given fifteen lines of a million
                             // letters by its script: each within the text ceiling, together
                             // past what a build's texts may hold (they held 1.46 GB).
                             DesignFile{"aHundredHiddenMemosOfFifteenMegabytes",
                                        "tests/report_engine/fixtures/template-hidden-memos-15mb-each.rmf",
                                        "报表的文本和变量超过 256 MB, 已停止生成.", nullptr}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
