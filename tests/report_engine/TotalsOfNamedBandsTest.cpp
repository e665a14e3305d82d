// A total counts the rows of its band, named in its text or the one its
// footer stands under; where it has none the build names the fault and
// stops under its "错误" box rather than printing as if nothing had been
// counted. The rows are the second engine's too (support/NamedTotals.h).
#include <gtest/gtest.h>

#include <string>

#include "DialogSeam.h"
#include "DesignPage.h"
#include "report/model/RM_Report.h"
#include "support/BadExpressions.h"
#include "support/NamedTotals.h"
#include "support/TestNames.h"

namespace {

class NamedBandTotals : public ::testing::TestWithParam<NamedTotal> {};

TEST_P(NamedBandTotals, countTheirBandOrNameTheFault) {
    const NamedTotal& row = GetParam();
    TComponent owner{nullptr};
    TRMReport report{&owner};
    report.ShowProgress = false;
    TRMPage* page = report.Pages[0];
    if (row.rows) AddBand(report, page, bkMasterData, 40, 20, "3")->Name = "Rows";
    AddBand(report, page, bkMasterFooter, 80, 20)->Name = "Foot";
    AddBand(report, page, bkSummary, 140, 20)->Name = "Summary";
    AddMemo(report, page, 0, TotalTop(row.at), row.text, 300)->Name = "Total";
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

INSTANTIATE_TEST_SUITE_P(Rows, NamedBandTotals, ::testing::ValuesIn(NamedTotals()), RowName());

} // namespace
