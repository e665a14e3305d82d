// The circulation rules without a window: overdue days, fines, due dates,
// and the statements built from codes holding a quote.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "CircFixture.h"
#include "app/circulation/Circulation.h"

namespace {

// One case of OverdueDays: the due date lies dueOffset days from Day(0), which plays today, and
// expected is the whole days past it, with a due date on or after today giving 0.
struct OverdueRow {
    const char* name;
    int dueOffset;
    int expected;
};

class OverdueDaysTest : public ::testing::TestWithParam<OverdueRow> {};

TEST_P(OverdueDaysTest, countsWholeDaysPastTheDueDate) {
    // The due date goes first and today second; for fourDaysLate the due date is Day(-4), so the
    // expected count is 4.
    EXPECT_EQ(OverdueDays(Day(GetParam().dueOffset), Day(0)), GetParam().expected);
}

// The rows cover zero, negative and positive offsets; dueLater (+3) checks that an early return
// never counts as negative days late.
INSTANTIATE_TEST_SUITE_P(Rows, OverdueDaysTest,
                         ::testing::Values(OverdueRow{"dueToday", 0, 0}, OverdueRow{"dueYesterday", -1, 1},
                                           OverdueRow{"fourDaysLate", -4, 4}, OverdueRow{"dueLater", 3, 0},
                                           OverdueRow{"aYearLate", -365, 365}),
                         RowName());

// Money goes in and out as Currency raw values, so the fine is compared exactly with no rounding
// slack.
struct FineRow {
    const char* name;
    int days;
    int64_t perDayRaw;
    bool charge;
    int64_t expectedRaw;
};

class OverdueFineTest : public ::testing::TestWithParam<FineRow> {};

TEST_P(OverdueFineTest, isExactMoney) {
    const FineRow& r = GetParam();
    // The fine must be days times the per-day rate exactly, e.g. 33 × 1000 raw = 33000 raw with
    // nothing lost.
    EXPECT_EQ(OverdueFine(r.days, Currency::FromRaw(r.perDayRaw), r.charge), Currency::FromRaw(r.expectedRaw));
}

// finesOff shows that a false charge flag zeroes the fine even with days owed, and notOverdue
// shows that zero days give zero with charging on.
INSTANTIATE_TEST_SUITE_P(Rows, OverdueFineTest,
                         ::testing::Values(FineRow{"halfTimesThree", 3, 5000, true, 15000},
                                           FineRow{"fifthTimesFour", 4, 2000, true, 8000},
                                           FineRow{"tenthTimesThirtyThree", 33, 1000, true, 33000},
                                           FineRow{"finesOff", 5, 2000, false, 0},
                                           FineRow{"notOverdue", 0, 2000, true, 0}),
                         RowName());

// A loan period of 30 gives the date thirty days after Day(0); a period of 0 gives back Day(0)'s
// own date.
TEST(DueDate, addsTheLoanPeriod) {
    EXPECT_EQ(SqlDate(DueDate(Day(0), 30)), "2025-04-09");
    EXPECT_EQ(SqlDate(DueDate(Day(0), 0)), "2025-03-10");
}

// Statement builders as (text, values): typed text and dates never enter
// the text.
TEST(CirculationSql, typedTextAndDatesAreValuesNotText) {
    // The shared head of both reservation queries: the borrow lines joined to the book's name and
    // the reader's name.
    const std::string select =
        "select a.Id, a.Code,b.name as BookName,a.Rcode,c.Name as ReaderName,a.BorrowDate from (Borrowinfo a "
        "left join Bookinfo b on a.Code=b.Code) left join Readerinfo c on a.RCode=c.Code ";
    // The search text holds a quote and both LIKE wildcards, to show that all of them travel as
    // values.
    const TBoundSql search = ReservationSearchSql(TItemKind::Book, "O'K 5%_");
    EXPECT_EQ(search.Text, select + "where a.State='预约' and (a.code=? or b.Name like ? escape '\\')  order by "
                                    "a.BorrowDate");
    // The first value is the code, matched exactly; the second is the name pattern, with % and _
    // escaped by a backslash to match the statement's escape clause and wrapped in % so the name
    // matches anywhere; the quote is left as typed.
    EXPECT_EQ(search.Values, (std::vector<Variant>{"O'K 5%_", "%O'K 5\\%\\_%"}));
    const TBoundSql codes = ReservationsOfCodesSql(TItemKind::Book, {"B1", "B'7"});
    // Each code adds one "a.Code=?" joined by or, and the values follow in the order the codes
    // were given.
    EXPECT_EQ(codes.Text, select + "where a.State='预约' and ( a.Code=? or a.Code=?) order by a.BorrowDate");
    EXPECT_EQ(codes.Values, (std::vector<Variant>{"B1", "B'7"}));
    const TBoundSql overdue = OverdueListSql(TItemKind::Periodical, Day(0));
    EXPECT_EQ(overdue.Text, "select * from QryBorrow1 where State='未还' and ReturnDate<?");
    ASSERT_EQ(overdue.Values.size(), 1u);
    // The date is bound as a date-typed value equal to Day(0), never formatted into the text.
    EXPECT_EQ(overdue.Values[0].Type(), varDate);
    EXPECT_EQ(overdue.Values[0].AsDateTime().Val, Day(0).Val);
}

} // namespace
