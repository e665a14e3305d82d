// A total counts the rows of its band, named in its text or the one its
// footer stands under; where it has none the build names the fault and
// stops under its "错误" box rather than printing 0 as if nothing had been
// counted. The rows are the first engine's too (support/NamedTotals.h).
#include "PreparedPages.h"

#include "DialogSeam.h"
#include "support/BadExpressions.h"
#include "support/NamedTotals.h"
#include "support/TestNames.h"

namespace {

class NamedBandTotals : public Report2Test, public testing::WithParamInterface<NamedTotal> {};

TEST_P(NamedBandTotals, countTheirBandOrNameTheFault) {
    const NamedTotal& row = GetParam();
    TComponent owner{nullptr};
    auto* report = new TfrReport(&owner);
    report->ShowProgress = false;
    TfrPage* page = report->Pages[report->Pages.Add()];
    if (row.rows) AddBand(page, btMasterData, 40, 20, "3")->Name = "Rows";
    AddBand(page, btMasterFooter, 80, 20)->Name = "Foot";
    AddBand(page, btReportSummary, 140, 20)->Name = "Summary";
    auto* total = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
    total->Name = "Total";
    total->SetBounds(40, TotalTop(row.at), 300, 18);
    total->Memo = {row.text};
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    if (!row.said) {
        ASSERT_TRUE(report->BuildReport());
        std::vector<std::string> texts;
        for (const auto& p : PlacedObjects(*report))
            for (const Placed& o : p) texts.push_back(o.Text);
        EXPECT_EQ(texts, (std::vector<std::string>{row.printed}));
        EXPECT_TRUE(seam.Shown().empty());
        return;
    }
    seam.ExpectMessage("计算时发生错误", IDOK, "错误");
    EXPECT_FALSE(report->BuildReport());
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(seam.Shown().size(), 1u);
    EXPECT_EQ(LastParagraph(seam.Shown()[0].Text), row.said) << seam.Shown()[0].Text;
}

INSTANTIATE_TEST_SUITE_P(Rows, NamedBandTotals, testing::ValuesIn(NamedTotalsOfBothEngines()), RowName());

} // namespace
