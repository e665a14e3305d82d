// Rankings, daily lists and overdue queries through the real windows: the
// thresholds with empty boxes as 0, the rank fixed when fetched (a title
// click does not renumber), a daily list on the business date and on a
// picked day (an empty day counts 0), and the overdue query's buttons and
// department; each query window also prints with its condition line.
#include "QueryFixture.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "DB.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/queries/uBorrowOrderCond.h"
#include "app/queries/uBorrowOrderCond1.h"
#include "app/core/uGlobal.h"
#include "app/queries/uQryBorrowList.h"
#include "app/queries/uQryBorrowList1.h"
#include "app/queries/uQryBorrowOrder.h"
#include "app/queries/uQryBorrowOrder1.h"
#include "app/queries/uQryBorrowOrderq.h"
#include "app/queries/uQryDayBorrow.h"
#include "app/queries/uQryDayIn.h"
#include "app/queries/uQryDayLent1.h"
#include "app/queries/uQryDayReject.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "gridlib/grid/DBGridEh.h"

#include <memory>

namespace {

// Every ranking test starts from QueryFixture's setup and then LoanFixture, so the loan rows exist
// before any dialog or window opens.
class RankingTest : public QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        LoanFixture();
    }
    // Confirms the reader ranking dialog after typing into its boxes ("" empties one).
    void expectReaderDialog(const std::string& loans, const std::string& overdue) {
        // The dialog result is mrOk, and the handler runs later, when TFrmBorrowOrderCond shows.
        // That is why loans and overdue are captured by value: references to the parameters would
        // dangle once this helper returns.
        script.ExpectForm("TFrmBorrowOrderCond", mrOk, {}, [loans, overdue](TCustomForm* f) {
            auto* d = static_cast<TFrmBorrowOrderCond*>(f);
            // Each box is cleared, typed into only when its text is non-empty, then sent Enter. So
            // "" leaves a box empty, and the first test shows an empty box is read as 0.
            for (auto [box, text] : {std::pair{d->EditQty1, loans}, std::pair{d->EditQty2, overdue}}) {
                box->SetText("");
                if (!text.empty()) SendText(box, text);
                SendKey(box, VK_RETURN);
            }
            // Confirm is pressed only after both boxes have taken their text and Enter.
            SendClick(d->BtConfirm);
        });
    }
};

// With both thresholds at 0, all three readers pass and get ranks 1 to 3 in the order fetched.
TEST_F(RankingTest, emptyBoxesCountAsZeroAndEveryReaderIsRanked) {
    std::vector<std::string> codes, ranks;
    std::string line;
    expectReaderDialog("", "");
    script.ExpectForm("TFrmQryBorrowOrder", mrCancel, {}, [&](TCustomForm* f) {
        auto* w = static_cast<TFrmQryBorrowOrder*>(f);
        codes = Column(w->ADOQueryBill, "code");
        ranks = Column(w->ADOQueryBill, "OrderId");
        line = w->LbCaption1->Caption();
    });
    // Both forms' handlers are queued before RunReportCommand shows the condition dialog and then
    // the query window. The locals filled inside the handlers are checked after it returns.
    RunReportCommand<TFrmBorrowOrderCond, TFrmQryBorrowOrder>(Application);
    EXPECT_EQ(codes, (std::vector<std::string>{"R12", "R120", "R3"}));
    EXPECT_EQ(ranks, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(line, "借阅本数>=0 逾期本数>=0");
}

TEST_F(RankingTest, thresholdsOfLoansInTheRangeAndOverdues) {
    std::vector<std::string> codes;
    // R12: two loan rows in May (one a reservation), one overdue return.
    expectReaderDialog("2", "1");
    script.ExpectForm("TFrmQryBorrowOrder", mrCancel, {},
                      [&](TCustomForm* f) { codes = Column(static_cast<TFrmQryBorrowOrder*>(f)->ADOQueryBill, "code"); });
    RunReportCommand<TFrmBorrowOrderCond, TFrmQryBorrowOrder>(Application);
    EXPECT_EQ(codes, (std::vector<std::string>{"R12"}));
}

TEST_F(RankingTest, periodicalReaderRankingCountsPeriodicalOverdues) {
    std::vector<std::string> codes;
    // Loans >= 0 but periodical overdues >= 2 keep only R120.
    expectReaderDialog("0", "2");
    script.ExpectForm("TFrmQryBorrowOrderq", mrCancel, {}, [&](TCustomForm* f) {
        codes = Column(static_cast<TFrmQryBorrowOrderq*>(f)->ADOQueryBill, "code");
    });
    RunReportCommand<TFrmBorrowOrderCond, TFrmQryBorrowOrderq>(Application);
    EXPECT_EQ(codes, (std::vector<std::string>{"R120"}));
}

TEST_F(RankingTest, titleClickSortKeepsEachRowsRank) {
    // The condition dialog is confirmed with its defaults once BtFind opens it.
    script.ExpectForm("TFrmBorrowOrderCond1", mrOk, {},
                      [](TCustomForm* f) { SendClick(static_cast<TFrmBorrowOrderCond1*>(f)->BtConfirm); });
    std::unique_ptr<TFrmQryBorrowOrder1> w(new TFrmQryBorrowOrder1(Application));
    ShowAndActivate(w.get());
    SendClick(w->BtFind);
    // B2 was lent twice in May (a loan and a reservation), B1 once.
    EXPECT_EQ(Column(w->ADOQueryBill, "code"), (std::vector<std::string>{"B2", "B1", "B3"}));
    EXPECT_EQ(w->LbCaption1->Caption(), "借阅次数>=0");
    TDBGridEh* g = w->DBGridEh1;
    // The index of the grid column bound to Name is found case-insensitively; it stays -1 if no
    // column has it, which the assert then stops.
    int col = -1;
    for (int i = 0; i < g->Columns()->Count(); ++i)
        if (SameText(g->Columns()->Items(i)->FieldName(), "Name")) col = i;
    ASSERT_GE(col, 0);
    // CellRect counts the indicator column, hence the offset. Row 0 is the title row, clicked at
    // its centre.
    const TRect r = g->CellRect(col + g->IndicatorOffset(), 0);
    SendClick(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // Names sort as the reader says them: er, san, yi.
    EXPECT_EQ(Column(w->ADOQueryBill, "Name"), (std::vector<std::string>{"书二", "书三", "书一"}));
    // After sorting by name, B2 keeps rank 1, B3 rank 3 and B1 rank 2: ranks travel with their
    // rows.
    EXPECT_EQ(Column(w->ADOQueryBill, "OrderId"), (std::vector<std::string>{"1", "3", "2"}));
    // PdfTarget gives the file that the print started by N1Click writes, and PdfPages reads it
    // back.
    const std::string pdf = PdfTarget("item-ranking.pdf");
    w->N1Click(nullptr);
    const auto pages = PdfPages(pdf);
    ListInIndex("item-ranking.pdf", "book ranking of May sorted by title, ranks kept", int(pages.size()),
                "借书日期: 从2011-05-01 到 2011-05-15");
    ASSERT_GE(pages.size(), 1u);
    // Each page, not just the first, must carry the library name and the condition line.
    for (const std::string& page : pages) {
        EXPECT_NE(page.find("测试图书馆"), std::string::npos);
        EXPECT_NE(page.find("借书日期: 从2011-05-01 到 2011-05-15"), std::string::npos);
    }
}

TEST_F(RankingTest, dailyLoansOpenOnTheBusinessDateAndAnEmptyDayCountsZero) {
    // The business date is set before the window is built, because the window lists that day as
    // soon as it opens.
    BusinessDate = EncodeDate(2011, 5, 2);
    std::unique_ptr<TFrmQryDayBorrow> w(new TFrmQryDayBorrow(Application));
    ShowAndActivate(w.get());
    EXPECT_EQ(Column(w->ADOQueryBill, "Code"), (std::vector<std::string>{"B1"}));
    EXPECT_EQ(w->ConditionCaption, "日期: 2011-05-02");
    // 2011-05-01 has no loans, so the count reads "0" and the condition line follows the picked
    // day.
    w->DTPDate->SetDate(EncodeDate(2011, 5, 1));
    SendClick(w->BtFind);
    EXPECT_EQ(w->LbQty->Caption(), "0");
    EXPECT_EQ(w->ConditionCaption, "日期: 2011-05-01");
    const std::string pdf = PdfTarget("daily-loans.pdf");
    w->N1Click(nullptr);
    const auto pages = PdfPages(pdf);
    ListInIndex("daily-loans.pdf", "daily loans of an empty day", int(pages.size()), "日期: 2011-05-01");
    ASSERT_GE(pages.size(), 1u);
    for (const std::string& page : pages) EXPECT_NE(page.find("日期: 2011-05-01"), std::string::npos);
}

// One daily-list case: the name labels the test through PrintTo, make builds the window, y/m/d is
// the business date, and codes are the rows expected.
struct DailyRow {
    const char* name;
    std::function<TMDIBaseQuery*(TComponent*)> make;
    int y, m, d;
    std::vector<std::string> codes;
};
void PrintTo(const DailyRow& r, std::ostream* os) { *os << r.name; }

class DailyCases : public QueryFixture, public ::testing::WithParamInterface<DailyRow> {};

TEST_P(DailyCases, listTheDay) {
    LoanFixture();
    // B1 and B3 are registered on 05-03 for the intake case; B3 is then written off on 05-04.
    Exec("update Bookinfo set RegDate='2011-05-03' where Code in ('B1', 'B3')");
    Exec("insert into BookReject (Code, RejectDate) values ('B3', '2011-05-04')");
    BusinessDate = EncodeDate(GetParam().y, GetParam().m, GetParam().d);
    std::unique_ptr<TMDIBaseQuery> w(GetParam().make(Application));
    ShowAndActivate(w.get());
    EXPECT_EQ(Column(w->ADOQueryBill, "Code"), GetParam().codes);
    // The count label must equal the number of rows, so an empty day shows "0".
    EXPECT_EQ(w->LbQty->Caption(), IntToStr(int(GetParam().codes.size())));
}

// 05-09 has no periodical returns; it checks that an empty day lists nothing.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyCases,
    ::testing::Values(
        DailyRow{"intake", [](TComponent* o) -> TMDIBaseQuery* { return new TFrmQryDayIn(o); }, 2011, 5, 3, {"B1", "B3"}},
        DailyRow{"writeOffs", [](TComponent* o) -> TMDIBaseQuery* { return new TFrmQryDayReject(o); }, 2011, 5, 4,
                 {"B3"}},
        DailyRow{"magzReturns", [](TComponent* o) -> TMDIBaseQuery* { return new TFrmQryDayLent1(o); }, 2011, 5, 8,
                 {"M1"}},
        DailyRow{"returnsOfNoDay", [](TComponent* o) -> TMDIBaseQuery* { return new TFrmQryDayLent1(o); }, 2011, 5,
                 9, {}}),
    RowName());

// B3 was due 05-01 (past due) and B2 is due 05-15, the day the printed condition shows.
TEST_F(RankingTest, overdueQueryPastDueThenDueTodayAndTheDepartmentAtTheNextRun) {
    Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate) values "
         "('B3', 'R120', '未还', '2011-04-01', '2011-05-01'), ('B2', 'R3', '未还', '2011-04-15', '2011-05-15')");
    std::unique_ptr<TFrmQryBorrowList> w(new TFrmQryBorrowList(Application));
    ShowAndActivate(w.get());
    // The find button is hidden; the radio buttons run the query.
    EXPECT_FALSE(w->BtFind->Visible());
    EXPECT_EQ(Column(w->ADOQueryBill, "Code"), (std::vector<std::string>{"B3"}));
    SendClick(w->Rbt2);
    EXPECT_EQ(Column(w->ADOQueryBill, "Code"), (std::vector<std::string>{"B2"}));
    // Typing a department does not rerun; B2 stays until a button is clicked.
    w->CmbDepartment->SetText("二班");
    EXPECT_EQ(Column(w->ADOQueryBill, "Code"), (std::vector<std::string>{"B2"})) << "not before the next run";
    // Rbt1 reruns with 二班 and still finds B3, whose reader is of 二班.
    SendClick(w->Rbt1);
    EXPECT_EQ(Column(w->ADOQueryBill, "Code"), (std::vector<std::string>{"B3"}));
    // Due today is B2, of a reader of 一班.
    SendClick(w->Rbt2);
    EXPECT_EQ(w->LbQty->Caption(), "0");
    const std::string pdf = PdfTarget("overdue-query.pdf");
    w->N1Click(nullptr);
    const auto pages = PdfPages(pdf);
    ListInIndex("overdue-query.pdf", "overdue query of a department without overdues", int(pages.size()),
                "日期: 2011-05-15");
    ASSERT_GE(pages.size(), 1u);
    for (const std::string& page : pages) EXPECT_NE(page.find("日期: 2011-05-15"), std::string::npos);
}

TEST_F(RankingTest, overdueQueryRunsAgainOnAClickOrSpaceOnTheChosenButton) {
    Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate) values "
         "('B3', 'R120', '未还', '2011-04-01', '2011-05-01')");
    std::unique_ptr<TFrmQryBorrowList> w(new TFrmQryBorrowList(Application));
    ShowAndActivate(w.get());
    // Rbt1 is checked at open, so the next click lands on the button already chosen.
    ASSERT_TRUE(w->Rbt1->Checked());
    EXPECT_EQ(Column(w->ADOQueryBill, "Code"), (std::vector<std::string>{"B3"}));
    // B3's reader is of 二班: the department chosen counts from the click.
    w->CmbDepartment->SetText("一班");
    // Clicking the checked button reruns anyway: with 一班, B3 drops out and the count is 0.
    SendClick(w->Rbt1);
    EXPECT_TRUE(w->Rbt1->Checked());
    EXPECT_EQ(w->LbQty->Caption(), "0");
    w->CmbDepartment->SetText("二班");
    // Space on the chosen button reruns as a click does, and 二班 brings B3 back.
    SendKey(w->Rbt1, VK_SPACE);
    EXPECT_EQ(Column(w->ADOQueryBill, "Code"), (std::vector<std::string>{"B3"}));
}

} // namespace
