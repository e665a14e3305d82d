// A total whose text names its band (COUNT(Rows), SUM(x, Rows)) counts
// that band's rows; a band the page lacks is named by the build, which
// stops under its "错误" box rather than printing as if nothing had been
// counted.
#include <gtest/gtest.h>

#include <string>

#include "DialogSeam.h"
#include "DesignPage.h"
#include "report/model/RM_Report.h"
#include "support/BadExpressions.h"
#include "support/TestNames.h"

namespace {

struct NamedTotal {
    const char* name;
    const char* text; // in the footer under Rows, three records
    const char* said; // the box's last line, or null: it prints printed
    const char* printed = nullptr;
};

class NamedBandTotals : public ::testing::TestWithParam<NamedTotal> {};

TEST_P(NamedBandTotals, countTheNamedBandOrNameItAsMissing) {
    const NamedTotal& row = GetParam();
    TComponent owner{nullptr};
    TRMReport report{&owner};
    report.ShowProgress = false;
    TRMPage* page = report.Pages[0];
    AddBand(report, page, bkMasterData, 40, 20, "3")->Name = "Rows";
    AddBand(report, page, bkMasterFooter, 80, 20);
    AddMemo(report, page, 0, 80, row.text, 300)->Name = "Total";
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    if (!row.said) {
        ASSERT_TRUE(report.PrepareReport());
        EXPECT_EQ(PageTexts(report, 0), (std::vector<std::string>{row.printed}));
        EXPECT_TRUE(seam.Shown().empty());
        return;
    }
    seam.ExpectMessage("计算时发生错误", IDOK, "错误");
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(seam.Shown().size(), 1u);
    EXPECT_EQ(LastParagraph(seam.Shown()[0].Text), row.said) << seam.Shown()[0].Text;
    EXPECT_NE(seam.Shown()[0].Text.find("Total"), std::string::npos) << seam.Shown()[0].Text;
}

INSTANTIATE_TEST_SUITE_P(Rows, NamedBandTotals,
                         ::testing::Values(NamedTotal{"countOfItsBand", "[COUNT(Rows)]", nullptr, "3"},
                                           NamedTotal{"sumOverItsBand", "[SUM([LINE#], Rows)]", nullptr, "6"},
                                           NamedTotal{"countOfABandNotThere", "[COUNT(Gone)]",
                                                      "表达式错误: 没有名为“Gone”的数据带区"},
                                           NamedTotal{"sumOverABandNotThere", "[SUM([LINE#], Gone)]",
                                                      "表达式错误: 没有名为“Gone”的数据带区"}),
                         RowName());

} // namespace
