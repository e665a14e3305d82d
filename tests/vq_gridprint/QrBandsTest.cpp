// The banded report laid out into recorded pages: rows flow down pages
// between header and footer, groups break with their footers and subtotals,
// handlers veto bands, ask for pages and feed bands without a data set.
#include "vq/gridprint/QrBands.h"

#include <gtest/gtest.h>

#include "vq/VqMemTable.h"

using namespace vq::gridprint;

namespace {

// Classes A A A B B C C with copies 1..7.
std::unique_ptr<TVqMemTable> Loans(int rows = 7) {
    // Row i gets Qty i + 1; rows past the seventh all fall in class Z.
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->FieldDefs().Add("Class", ftString, 4);
    t->FieldDefs().Add("Qty", ftInteger);
    t->Open();
    const char* classes = "AAABBCC";
    for (int i = 0; i < rows; ++i) {
        t->Append();
        t->FieldByName("Class")->SetAsString(std::string(1, i < 7 ? classes[i] : 'Z'));
        t->FieldByName("Qty")->SetAsInteger(i + 1);
        t->Post();
    }
    return t;
}

// A one-column report whose detail band prints Qty. The 20 px header and footer leave room for
// nine 20 px rows per 300 px page.
struct Report {
    TQuickRep rep;
    TQRSubDetail* rows;
    explicit Report(TDataSet* data) {
        // 300 px high: header 20 at 40, footer 20 at 240, so nine 20 px rows fit.
        rep.Printer().SetPageSize(400, 300, 1058, 794);
        rep.DataSets = {data};
        auto* head = rep.CreateBand(rbPageHeader);
        head->Add<TQRLabel>(0, 0, 200, 20)->Caption = "借阅清单";
        auto* foot = rep.CreateBand(rbPageFooter);
        foot->Add<TQRLabel>(0, 0, 200, 20)->Caption = "页脚";
        // The band walks its own DataSet record by record, and the text inside it needs DataSet
        // and FieldName as well.
        rows = rep.CreateBand<TQRSubDetail>(rbSubDetail);
        rows->DataSet = data;
        auto* qty = rows->Add<TQRDBText>(0, 0, 80, 20);
        qty->DataSet = data;
        qty->FieldName = "Qty";
    }
};

// Each page's texts top to bottom, with the y of each.
std::vector<std::vector<std::pair<int, std::string>>> Pages(TQuickRep& rep) {
    // Texts come in recorded order with each one's top. The tests index into them as header first,
    // rows in order, then footer last.
    std::vector<std::vector<std::pair<int, std::string>>> out;
    for (int i = 0; i < rep.Printer().PageCount(); ++i) {
        out.emplace_back();
        for (const TMetafileRecord* r : rep.Printer().Page(i)->TextRecords()) out.back().push_back({r->Bounds.Top, r->Text});
    }
    return out;
}

std::vector<std::string> AllTexts(TQuickRep& rep) {
    std::vector<std::string> out;
    for (auto& page : Pages(rep))
        for (auto& t : page) out.push_back(t.second);
    return out;
}

// 25 rows at nine per page make 9, 9 and 7. Page one holds header + 9 + footer = 11 texts, and
// page three 1 + 7 + 1 = 9. Row 10 opens page two, and row 25 sits at index 7 of page three.
TEST(QrBands, rowsFlowDownPagesBetweenHeaderAndFooter) {
    auto data = Loans(25);
    Report r(data.get());
    ASSERT_TRUE(r.rep.Prepare());
    const auto pages = Pages(r.rep);
    ASSERT_EQ(pages.size(), 3u);  // 9 + 9 + 7 rows
    for (const auto& page : pages) {
        EXPECT_EQ(page.front().second, "借阅清单");
        EXPECT_EQ(page.back().second, "页脚");
        EXPECT_GE(page.back().first, 240) << "the footer sits at the foot of the page";
    }
    EXPECT_EQ(pages[0].size(), 11u);
    EXPECT_EQ(pages[2].size(), 9u);
    EXPECT_EQ(pages[1][1].second, "10");
    EXPECT_EQ(pages[2][7].second, "25");
    EXPECT_EQ(r.rep.PageNumber(), 3);
}

// The subtotal takes the detail band as Master and resets after each footer prints: A 1+2+3 = 6, B
// 4+5 = 9, C 6+7 = 13. The summary total never resets, giving 28 over 7 rows.
TEST(QrBands, groupsBreakWithFootersAndSubtotalsThatStartAgain) {
    auto data = Loans();
    Report r(data.get());
    auto* group = r.rep.CreateBand<TQRGroup>(rbGroupHeader);
    group->Expression = "Class";
    auto* title = group->Add<TQRExpr>(0, 0, 100, 20);
    title->Expression = "'类 '+Class";
    group->FooterBand = r.rep.CreateBand(rbGroupFooter);
    auto* subtotal = group->FooterBand->Add<TQRExpr>(0, 0, 100, 20);
    subtotal->Expression = "'小计 '+SUM(Qty)";
    subtotal->Master = r.rows;
    subtotal->ResetAfterPrint = true;
    r.rows->Groups = {group};
    auto* total = r.rep.CreateBand(rbSummary)->Add<TQRExpr>(0, 0, 100, 20);
    total->Expression = "'合计 '+SUM(Qty)+' 共 '+COUNT()+' 行'";
    total->Master = r.rows;
    // The page grows after construction so every band lands on one page and AllTexts reads in
    // print order.
    r.rep.Printer().SetPageSize(400, 1000, 1058, 2646);
    ASSERT_TRUE(r.rep.Prepare());
    EXPECT_EQ(AllTexts(r.rep),
              (std::vector<std::string>{"借阅清单", "类 A", "1", "2", "3", "小计 6", "类 B", "4", "5", "小计 9", "类 C",
                                        "6", "7", "小计 13", "合计 28 共 7 行", "页脚"}));
}

// Even Qty rows are vetoed before layout, so rows 1 and 3 stand 20 px apart. AfterPrint still runs
// for all seven rows, with printed false for each vetoed one.
TEST(QrBands, vetoedBandTakesNoRoomAndItsAfterPrintIsTold) {
    auto data = Loans();
    Report r(data.get());
    std::vector<bool> told;
    r.rows->BeforePrint = [&](TQRBand&, bool& print) { print = data->FieldByName("Qty")->AsInteger() % 2 == 1; };
    r.rows->AfterPrint = [&](TQRBand&, bool printed) { told.push_back(printed); };
    ASSERT_TRUE(r.rep.Prepare());
    const auto pages = Pages(r.rep);
    ASSERT_EQ(pages.size(), 1u);
    // Texts sit in 20 px cells: a vetoed row leaves no gap.
    EXPECT_EQ(pages[0][1].second, "1");
    EXPECT_EQ(pages[0][2].second, "3");
    EXPECT_EQ(pages[0][1].first - pages[0][0].first, 20);
    EXPECT_EQ(pages[0][2].first - pages[0][1].first, 20);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false, true, false, true}));
}

// NewPage inside BeforePrint for row 4 closes page one after row 3 with its footer. Row 4 then
// prints first on the new page.
TEST(QrBands, handlerStartsANewPageBeforeItsBand) {
    auto data = Loans();
    Report r(data.get());
    r.rows->BeforePrint = [&](TQRBand&, bool&) {
        if (data->FieldByName("Class")->AsString() == "B" && data->FieldByName("Qty")->AsInteger() == 4) r.rep.NewPage();
    };
    ASSERT_TRUE(r.rep.Prepare());
    const auto pages = Pages(r.rep);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0][pages[0].size() - 2].second, "3");
    EXPECT_EQ(pages[1][1].second, "4");
    EXPECT_EQ(pages[1][1].first - pages[1][0].first, 20) << "row 4 right below the new page's header";
    EXPECT_EQ(pages[0].back().second, "页脚");
}

// The filler band has no data set and prints once for each NeedData call that sets more. left goes
// 3, 2, 1 (true) and then 0 (false), so it prints three times. Its last row comes just before the
// footer.
TEST(QrBands, bandWithoutDataSetPrintsWhileNeedDataSaysMore) {
    auto data = Loans();
    Report r(data.get());
    auto* filler = r.rep.CreateBand<TQRSubDetail>(rbSubDetail);
    filler->Add<TQRLabel>(0, 0, 80, 20)->Caption = "空行";
    int left = 3;
    filler->NeedData = [&](bool& more) { more = left-- > 0; };
    ASSERT_TRUE(r.rep.Prepare());
    const auto texts = AllTexts(r.rep);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "空行"), 3);
    EXPECT_EQ(texts[texts.size() - 2], "空行");
}

// Twelve rows split 9 and 3. With PrintLastPageFooter false, page two ends on row 12 while page
// one still gets its footer.
TEST(QrBands, lastPageFooterOnlyWhenAsked) {
    auto data = Loans(12);
    Report r(data.get());
    r.rep.PrintLastPageFooter = false;
    ASSERT_TRUE(r.rep.Prepare());
    const auto pages = Pages(r.rep);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].back().second, "页脚");
    EXPECT_EQ(pages[1].back().second, "12");
}

// A report BeforePrint that sets go false makes Prepare return false before any page is recorded.
TEST(QrBands, reportBeforePrintCanDecline) {
    auto data = Loans();
    Report r(data.get());
    r.rep.BeforePrint = [](TQuickRep&, bool& go) { go = false; };
    EXPECT_FALSE(r.rep.Prepare());
    EXPECT_EQ(r.rep.Printer().PageCount(), 0);
}

}  // namespace
