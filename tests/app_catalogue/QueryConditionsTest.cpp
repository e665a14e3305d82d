// The query windows' conditions run on a database: typed text matched as
// typed, exact departments, thresholds with empty boxes, the ranking
// counts, daily and overdue lists, and a cancelled dialog that keeps the
// condition.
#include "CatalogueFixture.h"

#include "ADODB.h"
#include "SysUtils.h"
#include "app/queries/QueryConditions.h"
#include "app/core/uDMData.h"

#include <algorithm>

namespace {

// Seeds four readers, three books and six loans around May 2011; each test runs the SQL a query
// function builds against that data and compares the returned codes or a named column.
class QueryConditionsTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        // 'Q''1' is stored as Q'1, so a typed quote has a code to match as itself; R12 and R123
        // both contain "12"; R12's Overdue of 1 and R123's Overdue1 of 2 feed the ranking tests.
        Exec("insert into Readerinfo (Code, Name, Department, BookQty, Overdue, Overdue1) values "
             "('R12', '甲', '中文系', 2, 1, 0), ('R123', '乙', '中文系', 1, 0, 2), ('R9', '丙', '历史系', 0, 0, 0), "
             "('Q''1', '丁', '历史系', 0, 0, 0)");
        Exec("insert into Bookinfo (Code, Name) values ('B1', '书一'), ('B2', '书二'), ('B3', '书三')");
        // Q'1's loan dated 04-20 falls outside May 1–15, while R9's loan dated 05-15 lies on the
        // range's end; R12's reserved row has no return date.
        Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate) values "
             "('B1', 'R12', '已还', '2011-05-02', '2011-05-10'), ('B2', 'R12', '未还', '2011-05-03', '2011-05-14'), "
             "('B3', 'R12', '预约', '2011-05-04', null), ('B1', 'R123', '未还', '2011-05-05', '2011-05-15'), "
             "('B1', 'Q''1', '已还', '2011-04-20', '2011-05-01'), ('B3', 'R9', '未还', '2011-05-15', '2011-06-14')");
    }
    // The first column of every row.
    std::vector<std::string> codes(const TBoundSql& s) {
        // Runs on the shared connection and keeps the rows in the order the statement returns
        // them.
        TADOQuery q;
        q.SetConnection(DMData->ADOConnection1);
        q.SetStatement(s);
        q.Open();
        std::vector<std::string> out;
        for (q.First(); !q.Eof(); q.Next()) out.push_back(q.Fields().Fields(0)->AsString());
        return out;
    }
    // Reads a column by name, for statements whose first column is not the one checked.
    std::vector<std::string> field(const TBoundSql& s, const std::string& name) {
        TADOQuery q;
        q.SetConnection(DMData->ADOConnection1);
        q.SetStatement(s);
        q.Open();
        std::vector<std::string> out;
        for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName(name)->AsString());
        return out;
    }
    // Only the date range is set; every other box keeps its default, which the tests treat as
    // empty.
    TLoanCondition may() const {
        TLoanCondition c;
        c.From = EncodeDate(2011, 5, 1);
        c.To = EncodeDate(2011, 5, 15);
        return c;
    }
    // The prefix ends in "where ", so BorrowWhere must always yield a whole condition, even with
    // every box empty.
    TBoundSql loans(const TLoanCondition& c) {
        return WithCondition("select Rcode from QryBorrow where ", BorrowWhere(c));
    }
};

TEST_F(QueryConditionsTest, emptyBoxesGiveEveryLoanOfTheDates) {
    // With every box empty only two values are bound, as many as the two dates of the range.
    EXPECT_EQ(loans(may()).Values.size(), 2u);
    // Appending the order clause adds no placeholder, so the same values still fit; the five rows
    // show that the end date 05-15 is included and the April loan is not.
    EXPECT_EQ(codes({loans(may()).Text + " order by Id", loans(may()).Values}),
              (std::vector<std::string>{"R12", "R12", "R12", "R123", "R9"}));
}

TEST_F(QueryConditionsTest, readerBoxMatchesAnyPartOfTheCodeAndAQuoteAsItself) {
    TLoanCondition c = may();
    c.Reader = "12";
    // Open keeps only unreturned rows: R12's B2 loan and R123's B1 loan; "12" is matched anywhere
    // in the code.
    c.State = TLoanCondition::Open;
    EXPECT_EQ(codes(loans(c)), (std::vector<std::string>{"R12", "R123"}));
    c = may();
    // Moving From to April brings Q'1's 04-20 loan into range; "%" then finds nothing, so it is
    // not a wildcard.
    c.From = EncodeDate(2011, 4, 1);
    c.Reader = "Q'";
    EXPECT_EQ(codes(loans(c)), (std::vector<std::string>{"Q'1"}));
    c.Reader = "%";
    EXPECT_EQ(codes(loans(c)), (std::vector<std::string>{}));
}

TEST_F(QueryConditionsTest, departmentIsExact) {
    TLoanCondition c = may();
    // "中文" is part of "中文系" yet finds nothing; both 历史系 readers match, but only R9 has a loan in
    // May.
    c.Department = "中文";
    EXPECT_EQ(codes(loans(c)), (std::vector<std::string>{}));
    c.Department = "历史系";
    EXPECT_EQ(codes(loans(c)), (std::vector<std::string>{"R9"}));
}

TEST_F(QueryConditionsTest, returnConditionReadsTheReturnDates) {
    TLoanCondition c = may();
    // Returned rows are B1 by R12, returned 05-10, and B1 by Q'1, returned 05-01; only the first
    // falls in 05-10..05-15.
    c.From = EncodeDate(2011, 5, 10);
    EXPECT_EQ(codes(WithCondition("select Code from QryBorrow where State='已还' and ", LentWhere(c))),
              (std::vector<std::string>{"B1"}));
}

TEST_F(QueryConditionsTest, cancelledDialogKeepsThePreviousCondition) {
    const TQueryCondition before{BorrowWhere(may()), DateRangeCaption("借书日期", may().From, may().To)};
    EXPECT_EQ(before.Caption, "借书日期: 从2011-05-01 到 2011-05-15");
    // false stands for a dialog that was not accepted, and the empty condition passed with it must
    // be ignored.
    const TQueryCondition after = NextCondition(before, false, TQueryCondition{});
    EXPECT_EQ(after.Where.Text, before.Where.Text);
    // The reserved book is B3, lent in May to R12 and to R9, so the kept condition yields two
    // rows.
    EXPECT_EQ(after.Caption, before.Caption);
    // The check box's statement still has a whole condition to run with.
    EXPECT_EQ(codes(WithCondition("select Rcode from QryBorrow where Code in (select code from Borrowinfo where "
                                  "State='预约')  and ",
                                  after.Where))
                  .size(),
              2u);
}

TEST_F(QueryConditionsTest, emptyThresholdCountsAsZero) {
    // Surrounding blanks are ignored; text that is not a number and negative numbers both become
    // 0.
    EXPECT_EQ(ThresholdValue(""), 0);
    EXPECT_EQ(ThresholdValue(" 3 "), 3);
    EXPECT_EQ(ThresholdValue("x"), 0);
    EXPECT_EQ(ThresholdValue("-2"), 0);
    // With both thresholds 0 every reader is listed, also those who never borrowed.
    EXPECT_EQ(codes(ReaderRankingSql(false, may().From, may().To, ThresholdValue(""), ThresholdValue(""))).size(), 4u);
}

TEST_F(QueryConditionsTest, readerRankingCountsEveryLoanOfTheRangeAndItsOverdues) {
    // R12: three rows dated in May (returned, open, reserved), one overdue return.
    EXPECT_EQ(codes(ReaderRankingSql(false, may().From, may().To, 3, 1)), (std::vector<std::string>{"R12"}));
    // A threshold of 4 drops R12, so its three loans pass only because the test is ">=".
    EXPECT_EQ(codes(ReaderRankingSql(false, may().From, may().To, 4, 1)), (std::vector<std::string>{}));
    // The periodical ranking tests the periodical overdues.
    EXPECT_EQ(codes(ReaderRankingSql(true, may().From, may().To, 0, 2)), (std::vector<std::string>{"R123"}));
    EXPECT_EQ(ReaderThresholdLine(3, 1), "借阅本数>=3 逾期本数>=1");
}

TEST_F(QueryConditionsTest, itemRankingPutsTheMostLentFirst) {
    // B1 and B3 were lent twice in May, B2 once.
    const std::vector<std::string> all = field(ItemRankingSql(false, may().From, may().To, 1), "code");
    // B2 is lent once, so it sorts last; B1 and B3 tie at two, and their order is not fixed, hence
    // the sort below.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.back(), "B2");
    std::vector<std::string> twice = field(ItemRankingSql(false, may().From, may().To, 2), "code");
    std::sort(twice.begin(), twice.end());
    EXPECT_EQ(twice, (std::vector<std::string>{"B1", "B3"}));
    EXPECT_EQ(ItemThresholdLine(2), "借阅次数>=2");
}

TEST_F(QueryConditionsTest, dailyAndOverdueLists) {
    EXPECT_EQ(field(DailyListSql(TDailyList::Loans, false, EncodeDate(2011, 5, 3)), "Code"),
              (std::vector<std::string>{"B2"}));
    EXPECT_EQ(field(DailyListSql(TDailyList::Returns, false, EncodeDate(2011, 5, 3)), "Code"),
              (std::vector<std::string>{}));
    // Past due on 05-15: only B2, due 05-14; R123's B1 is due on that very day and R9's B3 is due
    // 06-14.
    EXPECT_EQ(field(OverdueQuerySql(false, true, EncodeDate(2011, 5, 15), "", Currency(), false), "Code"),
              (std::vector<std::string>{"B2"}));
    // false selects loans due on the day itself: R123's B1, due 05-15; R12's past-due B2 is left
    // out.
    EXPECT_EQ(field(OverdueQuerySql(false, false, EncodeDate(2011, 5, 15), "中文系", Currency(), false), "Rcode"),
              (std::vector<std::string>{"R123"}));
    EXPECT_EQ(field(OverdueQuerySql(false, false, EncodeDate(2011, 5, 15), "历史系", Currency(), false), "Rcode"),
              (std::vector<std::string>{}));
    EXPECT_EQ(DayCaption(EncodeDate(2011, 5, 15)), "日期: 2011-05-15");
}

// What the overdue window counts is the loans it lists, with a department
// or without, past due or due on the day; a loan whose reader is gone
// counts only without a department, as the list shows it.
TEST_F(QueryConditionsTest, overdueRowsAreTheListedLoans) {
    // An unreturned loan whose reader code has no Readerinfo row, due 05-01 and so past due on
    // 05-15.
    Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate) values "
         "('B2', 'GONE', '未还', '2011-04-01', '2011-05-01')");
    // "无此系" is a department no reader has, so both lists must be empty for it.
    for (const bool pastDue : {true, false})
        for (const std::string dept : {"", "中文系", "历史系", "无此系"}) {
            std::vector<std::string> listed =
                field(OverdueQuerySql(false, pastDue, EncodeDate(2011, 5, 15), dept, Currency(), false), "Id");
            // The row query's first column is compared with the list's Id; both are sorted because
            // their orders may differ.
            std::vector<std::string> counted = codes(OverdueRowsSql(false, pastDue, EncodeDate(2011, 5, 15), dept));
            std::sort(listed.begin(), listed.end());
            std::sort(counted.begin(), counted.end());
            EXPECT_EQ(counted, listed) << pastDue << " " << dept;
        }
    // With no department, two loans are past due: R12's B2 and the loan of the missing reader.
    EXPECT_EQ(codes(OverdueRowsSql(false, true, EncodeDate(2011, 5, 15), "")).size(), 2u);
}

} // namespace
