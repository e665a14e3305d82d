// What the condition dialogs refuse before a query runs: a date range that
// runs backwards (the query showed nothing, as if nothing had happened) and
// a count too large for a number (it counted as 0 and listed every reader).
// The dialog says why and stays open with the keyboard in the box to mend.
#include "QueryFixture.h"

#include "ComCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uBaseQuery.h"
#include "app/queries/uBorrowCond.h"
#include "app/queries/uBorrowOrderCond.h"
#include "app/queries/uBorrowOrderCond1.h"
#include "app/queries/uLentCond.h"
#include "app/queries/uOperCond.h"
#include "app/queries/uQryBorrow.h"
#include "app/queries/uQryBorrowOrder.h"
#include "app/queries/uQryBorrowOrder1.h"
#include "app/queries/uQryLent.h"
#include "app/queries/uQryOperator.h"
#include "gridlib/edits/DBCtrlsEh.h"

#include <functional>

namespace {

struct RefusalRow {
    const char* name;
    const char* dialog;
    std::function<void()> run;
    // Sets the dialog's boxes to what must be refused.
    std::function<void(TCustomForm*)> fill;
    const char* message;
    // The control the keyboard is given back to.
    const char* focus;
};

void reversedDates(TCustomForm* f) {
    static_cast<TDateTimePicker*>(FindControl(f, "DateFrom"))->SetDate(EncodeDate(2011, 5, 20));
    static_cast<TDateTimePicker*>(FindControl(f, "DateTo"))->SetDate(EncodeDate(2011, 5, 1));
}

std::function<void(TCustomForm*)> typeCount(const char* box, const char* text) {
    return [box, text](TCustomForm* f) {
        TControl* edit = FindControl(f, box);
        SendClick(edit);
        static_cast<TCustomEdit*>(edit)->SetText("");
        SendText(static_cast<TWinControl*>(edit), text);
    };
}

const RefusalRow kRows[] = {
    {"loanQueryReversedDates", "TFrmBorrowCond",
     [] { RunReportCommand<TFrmBorrowCond, TFrmQryBorrow>(Application); }, reversedDates, "起始日期不能大于终止日期",
     "DateFrom"},
    {"returnQueryReversedDates", "TFrmLentCond", [] { RunReportCommand<TFrmLentCond, TFrmQryLent>(Application); },
     reversedDates, "起始日期不能大于终止日期", "DateFrom"},
    {"operatorQueryReversedDates", "TFrmOperCond",
     [] { RunReportCommand<TFrmOperCond, TFrmQryOperator>(Application); }, reversedDates, "起始日期不能大于终止日期",
     "DateFrom"},
    {"readerRankingReversedDates", "TFrmBorrowOrderCond",
     [] { RunReportCommand<TFrmBorrowOrderCond, TFrmQryBorrowOrder>(Application); }, reversedDates,
     "起始日期不能大于终止日期", "DateFrom"},
    {"itemRankingReversedDates", "TFrmBorrowOrderCond1",
     [] { RunReportCommand<TFrmBorrowOrderCond1, TFrmQryBorrowOrder1>(Application); }, reversedDates,
     "起始日期不能大于终止日期", "DateFrom"},
    {"readerRankingLoansTooLarge", "TFrmBorrowOrderCond",
     [] { RunReportCommand<TFrmBorrowOrderCond, TFrmQryBorrowOrder>(Application); },
     typeCount("EditQty1", "99999999999"), "数值太大，请重新输入!", "EditQty1"},
    {"readerRankingOverduesTooLarge", "TFrmBorrowOrderCond",
     [] { RunReportCommand<TFrmBorrowOrderCond, TFrmQryBorrowOrder>(Application); },
     typeCount("EditQty2", "99999999999"), "数值太大，请重新输入!", "EditQty2"},
    {"itemRankingLoansTooLarge", "TFrmBorrowOrderCond1",
     [] { RunReportCommand<TFrmBorrowOrderCond1, TFrmQryBorrowOrder1>(Application); },
     typeCount("EditQty", "99999999999"), "数值太大，请重新输入!", "EditQty"},
};

class ConditionRefusal : public QueryFixture, public ::testing::WithParamInterface<RefusalRow> {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        LoanFixture();
    }
};

TEST_P(ConditionRefusal, okSaysWhyAndTheDialogStaysWithTheKeyboardInTheBox) {
    const RefusalRow& row = GetParam();
    bool stayed = false, focused = false;
    script.ExpectForm(row.dialog, mrCancel, {}, [&](TCustomForm* f) {
        row.fill(f);
        SendClick(FindControl(f, "BtConfirm"));
        stayed = f->ModalResult() == mrNone;
        focused = f->ActiveControl() == FindControl(f, row.focus);
    });
    script.ExpectMessage(row.message, IDOK, "信息");
    row.run();
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(script.Unused().empty());
    // No query window opened on what was refused.
    EXPECT_EQ(script.Shown().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Rows, ConditionRefusal, ::testing::ValuesIn(kRows), RowName());

// The range of one day, and counts that fit, still go through.
TEST_F(QueryFixture, aOneDayRangeAndAFittingCountAreTaken) {
    LoanFixture();
    script.ExpectForm("TFrmBorrowOrderCond", mrOk, {}, [](TCustomForm* f) {
        static_cast<TDateTimePicker*>(FindControl(f, "DateFrom"))->SetDate(EncodeDate(2011, 5, 2));
        static_cast<TDateTimePicker*>(FindControl(f, "DateTo"))->SetDate(EncodeDate(2011, 5, 2));
        typeCount("EditQty1", "2147483647")(f);
        SendClick(FindControl(f, "BtConfirm"));
    });
    script.ExpectForm("TFrmQryBorrowOrder", mrCancel);
    RunReportCommand<TFrmBorrowOrderCond, TFrmQryBorrowOrder>(Application);
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
