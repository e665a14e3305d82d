// The due date changed by a double-click on a new loan at both desks: the
// picker opens on the line's due date, a day is chosen in its calendar
// with the keys, and a day before the loan is refused so that no return
// is later fined for days the item was not out.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "ADODB.h"
#include "DBGrids.h"
#include "StdCtrls.h"
#include "CircFixture.h"
#include "app/circulation/uBorrowBill.h"
#include "app/circulation/uBorrowBill1.h"
#include "app/circulation/uFindHuanDate.h"

#include <vector>

namespace {

struct DueDateRow {
    const char* name;
    bool periodical;
    std::vector<Word> keys; // in the picker's calendar, before Enter
    const char* refusal;    // "" when the day is taken
    const char* due;        // the line's due date afterwards, and as saved
};

class DueDateChange : public CircFixture, public ::testing::WithParamInterface<DueDateRow> {
protected:
    void TearDown() override {
        delete desk;
        CircFixture::TearDown();
    }
    TLendingDesk* desk = nullptr;
};

// Lent on 2025-03-10: books for 30 days (due 2025-04-09), periodicals for
// 7 (due 2025-03-17). PageUp is a month back in the calendar, Up a week,
// Right a day on.
TEST_P(DueDateChange, dayBeforeTheLoanIsRefusedAndTheLineKeepsItsDate) {
    const DueDateRow& r = GetParam();
    if (r.periodical)
        desk = new TFrmBorrowBill1(Application);
    else
        desk = new TFrmBorrowBill(Application);
    ShowAndActivate(desk);
    SendText(desk->EditRCode, "R1");
    SendKey(desk->EditRCode, VK_RETURN);
    SendText(desk->EditBCode, r.periodical ? "M1" : "B1");
    SendKey(desk->EditBCode, VK_RETURN);
    const std::string lent = desk->AdoqData->FieldByName("ReturnDate")->AsString();

    std::string opened;
    script_->ExpectForm("FrmFindHuanDate", mrOk, {}, [&](TCustomForm* f) {
        opened = dynamic_cast<TFrmFindHuanDate*>(f)->ChosenDate;
        for (Word k : r.keys) SendKeyToFocus(f, k);
        SendKeyToFocus(f, VK_RETURN);
    });
    if (*r.refusal) script_->ExpectMessage(r.refusal, IDOK, "信息");
    const TRect line = desk->DBGrid1->CellRect(1, 1);
    SendDoubleClick(desk->DBGrid1, (line.Left + line.Right) / 2, (line.Top + line.Bottom) / 2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(opened, lent);
    EXPECT_EQ(desk->AdoqData->FieldByName("ReturnDate")->AsString(), r.due);

    script_->ExpectMessage("张三借书成功,本次借出1本！", IDOK, "信息");
    SendKeyToFocus(desk, VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(Scalar(std::string("select ReturnDate from ") + (r.periodical ? "Borrowinfo1" : "Borrowinfo") +
                     " where State='未还'"),
              r.due);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DueDateChange,
    ::testing::Values(
        DueDateRow{"bookDayBeforeTheLoan", false, {VK_PRIOR}, "应还日期不能早于借书日期(2025-03-10)!", "2025-04-09"},
        DueDateRow{"bookMonthsBeforeTheLoan",
                   false,
                   {VK_PRIOR, VK_PRIOR, VK_PRIOR},
                   "应还日期不能早于借书日期(2025-03-10)!",
                   "2025-04-09"},
        DueDateRow{"bookTheLoanDayItself", false, {VK_PRIOR, VK_RIGHT}, "", "2025-03-10"},
        DueDateRow{"periodicalDayBeforeTheLoan", true, {VK_UP, VK_LEFT}, "应还日期不能早于借书日期(2025-03-10)!",
                   "2025-03-17"},
        DueDateRow{"periodicalTheLoanDayItself", true, {VK_UP}, "", "2025-03-10"}),
    RowName());

} // namespace
