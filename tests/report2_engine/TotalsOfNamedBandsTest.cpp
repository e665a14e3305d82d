// A total whose text names its band (COUNT(Rows), SUM(x, Rows)) counts
// that band's rows; a band the page lacks is named by the build, which
// stops under its "错误" box rather than printing 0 as if nothing had been
// counted.
#include "PreparedPages.h"

#include "DialogSeam.h"
#include "support/BadExpressions.h"
#include "support/TestNames.h"

namespace {

struct NamedTotal {
    const char* name;
    const char* text; // in the footer under Rows, three records
    const char* said; // the box's last line, or null: it prints printed
    const char* printed = nullptr;
};

class NamedBandTotals : public Report2Test, public testing::WithParamInterface<NamedTotal> {};

TEST_P(NamedBandTotals, countTheNamedBandOrNameItAsMissing) {
    const NamedTotal& row = GetParam();
    TComponent owner{nullptr};
    auto* report = new TfrReport(&owner);
    report->ShowProgress = false;
    TfrPage* page = report->Pages[report->Pages.Add()];
    AddBand(page, btMasterData, 40, 20, "3")->Name = "Rows";
    AddBand(page, btMasterFooter, 80, 20);
    auto* total = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
    total->Name = "Total";
    total->SetBounds(40, 80, 300, 18);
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

INSTANTIATE_TEST_SUITE_P(
    Rows, NamedBandTotals,
    testing::Values(NamedTotal{"countOfItsBand", "[COUNT(Rows)]", nullptr, "3"},
                    NamedTotal{"sumOverItsBand", "[SUM([LINE#], Rows)]", nullptr, "6"},
                    NamedTotal{"countOfABandNotThere", "[COUNT(Gone)]", "表达式错误: 没有名为“Gone”的数据带区"},
                    NamedTotal{"sumOverABandNotThere", "[SUM([LINE#], Gone)]", "表达式错误: 没有名为“Gone”的数据带区"}),
    RowName());

} // namespace
