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

// Builds the report, whose total is the object Total: it prints printed
// alone, or the build stops under the one box, naming the object, whose
// last line is said.
void buildsOrNamesTheFault(TRMReport& report, const char* said, const char* printed) {
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    if (!said) {
        ASSERT_TRUE(report.PrepareReport());
        EXPECT_EQ(PageTexts(report, 0), (std::vector<std::string>{printed}));
        EXPECT_TRUE(seam.Shown().empty());
        return;
    }
    seam.ExpectMessage("计算时发生错误", IDOK, "错误");
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(seam.Shown().size(), 1u);
    EXPECT_EQ(LastParagraph(seam.Shown()[0].Text), said) << seam.Shown()[0].Text;
    EXPECT_NE(seam.Shown()[0].Text.find("对象: Total"), std::string::npos) << seam.Shown()[0].Text;
    EXPECT_EQ(report.EMFPages.Count(), 0);
}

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
    buildsOrNamesTheFault(report, row.said, row.printed);
}

INSTANTIATE_TEST_SUITE_P(Rows, NamedBandTotals, ::testing::ValuesIn(NamedTotals()), RowName());

// A total object counts the rows of the band it names, as a text's total
// does; where that band is gone, is a footer or was never chosen, the
// build stops naming the fault (it printed empty without a word). On the
// page of the rows above, the object Total in the footer, its text
// "[LINE#]".
struct CalcMemoTotal {
    const char* name;
    const char* dataBand;
    uint8_t type;
    const char* said; // the box's last line, or null: it prints printed
    const char* printed = nullptr;
};
void PrintTo(const CalcMemoTotal& t, std::ostream* os) { *os << t.name; }

class CalcMemoTotals : public ::testing::TestWithParam<CalcMemoTotal> {};

TEST_P(CalcMemoTotals, countTheirBandOrNameTheFault) {
    const CalcMemoTotal& row = GetParam();
    TComponent owner{nullptr};
    TRMReport report{&owner};
    report.ShowProgress = false;
    TRMPage* page = report.Pages[0];
    AddBand(report, page, bkMasterData, 40, 20, "3")->Name = "Rows";
    AddBand(report, page, bkMasterFooter, 80, 20)->Name = "Foot";
    auto* total = static_cast<TRMCalcMemoView*>(page->Add(std::make_unique<TRMCalcMemoView>()));
    total->Name = "Total";
    total->SetBounds(0, 80, 300, 20);
    total->Memo = {"[LINE#]"};
    total->Font.Name = "宋体";
    total->DBCalcType = row.type;
    total->DataBand = row.dataBand;
    buildsOrNamesTheFault(report, row.said, row.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CalcMemoTotals,
    ::testing::Values(CalcMemoTotal{"sumOfItsBand", "Rows", rmdcSum, nullptr, "6"},
                      CalcMemoTotal{"countOfItsBand", "Rows", rmdcCount, nullptr, "3"},
                      CalcMemoTotal{"sumOfABandNotThere", "Gone", rmdcSum, "表达式错误: 没有名为“Gone”的数据带区"},
                      CalcMemoTotal{"countOfItsFooter", "Foot", rmdcCount, "表达式错误: 没有名为“Foot”的数据带区"},
                      CalcMemoTotal{"sumOfNoBand", "", rmdcSum, "表达式错误: 没有可供 SUM 统计的数据带区"},
                      CalcMemoTotal{"maxOfNoBand", "", rmdcMax, "表达式错误: 没有可供 MAX 统计的数据带区"},
                      CalcMemoTotal{"userTotalOfNoBand", "", rmdcUser, "表达式错误: 没有可供自定义统计的数据带区"}),
    RowName());

} // namespace
