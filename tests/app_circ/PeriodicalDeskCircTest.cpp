// The periodical desk end to end: its own tables and reader counters, and
// no renewal mode.
#include <gtest/gtest.h>

#include "ADODB.h"
#include "Buttons.h"
#include "StdCtrls.h"
#include "CircFixture.h"
#include "app/circulation/uBorrowBill1.h"
#include "app/circulation/uMagzDest.h"
#include "app/core/uGlobal.h"

namespace {

using MagzDesk = DeskFixture<TFrmBorrowBill1>;

// The loan lands in the periodical columns, BookQty1 and Times1, while BookQty and Times stay 0.
// BorrowDate becomes the business date. The due date 2025-03-17 is 2025-03-10 plus the seven
// periodical days.
TEST_F(MagzDesk, loanRaisesThePeriodicalCountersOnly) {
    script_->ExpectMessage("张三借书成功,本次借出1本！", IDOK, "信息");
    Reader("R1");
    EXPECT_EQ(desk->EditCeQty->Text(), "2");
    Scan("M1");
    SendKeyToFocus(desk, VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(Scalar("select BookQty||'/'||Times||'/'||BookQty1||'/'||Times1||'/'||BorrowDate from Readerinfo where "
                     "Code='R1'"),
              "0/0/1/1/2025-03-10");
    EXPECT_EQ(Count("select count(*) from Borrowinfo1 where Code='M1' and State='未还' and ReturnDate='2025-03-17'"),
              1);
    // Nothing at all is written to the book loan table.
    EXPECT_EQ(Count("select count(*) from Borrowinfo"), 0);
    EXPECT_EQ(Scalar("select IsOut||'/'||Times from Magzinfo where Code='M1'"), "外借/1");
}

// Due two days before 2025-03-10, so the return is two days late: 2 × 0.1 gives ExceedFund 0.2.
// Overdue1 rises while the book counter Overdue stays 0.
TEST_F(MagzDesk, returnTwoDaysLateChargesTheTenthPerDay) {
    Lend("Borrowinfo1", "M2", "R1", -2);
    SendKeyToFocus(desk, VK_F11);
    script_->ExpectMessage("张三还书成功,本次还书1本！", IDOK, "信息");
    Reader("R1");
    Scan("M2");
    SendKeyToFocus(desk, VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(Scalar("select ExceedFund from Borrowinfo1 where Code='M2'"), "0.2");
    EXPECT_EQ(Scalar("select BookQty1||'/'||Overdue1||'/'||Overdue from Readerinfo where Code='R1'"), "0/1/0");
}

// The twin of the book desk's: a return bill of loaded loans only is no
// bill, where the save said 还书成功,本次还书0本 and cleared the desk.
TEST_F(MagzDesk, returnBillOfLoadedLoansOnlyIsRefused) {
    // Due 2025-03-13. In return mode, loading R1 puts the open loan on the bill, but no code is
    // scanned, so the save has nothing new to return.
    Lend("Borrowinfo1", "M1", "R1", 3);
    SendKeyToFocus(desk, VK_F11);
    script_->ExpectMessage("请输入借书明细资料,否则不能存盘!", IDOK, "信息");
    Reader("R1");
    SendKeyToFocus(desk, VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    // After the refusal, the reader, the loaded line, the open loan with its date and the reader's
    // counters are all left as they were.
    EXPECT_EQ(desk->EditRCode->Text(), "R1");
    ASSERT_TRUE(desk->AdoqData->Active());
    EXPECT_EQ(desk->AdoqData->RecordCount(), 1);
    EXPECT_EQ(Scalar("select State||'/'||ReturnDate from Borrowinfo1"), "未还/2025-03-13");
    EXPECT_EQ(Scalar("select BookQty1||'/'||Overdue1 from Readerinfo where Code='R1'"), "1/0");
}

// F10 leaves the desk lending: the table stays Borrowinfo1 and Rb2 stays hidden. F11 afterwards
// still switches to Returninfo1.
TEST_F(MagzDesk, f10ChangesNothing) {
    SendKeyToFocus(desk, VK_F10);
    EXPECT_EQ(desk->BillTableCode, "Borrowinfo1");
    EXPECT_TRUE(desk->Rb1->Checked());
    EXPECT_EQ(desk->BtSave->Caption(), "确定借书(F2/Enter)");
    EXPECT_FALSE(desk->Rb2->Visible());
    EXPECT_EQ(desk->LbBCode->Caption(), "期刊编号 (条形码):");
    SendKeyToFocus(desk, VK_F11);
    EXPECT_EQ(desk->BillTableCode, "Returninfo1");
    EXPECT_EQ(desk->BtSave->Caption(), "确定还书(F2/ENTER)");
}

} // namespace

namespace {

TEST_F(MagzDesk, itemCodeBeforeAnyReaderAsksForTheReader) {
    script_->ExpectMessage("请先输入读者编号!", IDOK, "信息");
    // Unused() being empty afterwards shows that the prompt was actually raised.
    Scan("M1");
    EXPECT_TRUE(script_->Unused().empty());
}

} // namespace

namespace {

TEST_F(MagzDesk, returningAReservedIssueListsItsReservationsWithYearAndIssue) {
    Lend("Borrowinfo1", "M1", "R1", 3);
    Reserve("Borrowinfo1", "M1", "R2", -1);
    SendKeyToFocus(desk, VK_F11);
    script_->ExpectMessage("张三还书成功,本次还书1本！", IDOK, "信息");
    std::string row;
    // The reservation list opens on the save. The callback reads its current row and its row count
    // before the form is closed.
    script_->ExpectForm("FrmMagzDest", mrOk, {}, [&](TCustomForm* f) {
        auto* list = dynamic_cast<TFrmMagzDest*>(f);
        ASSERT_NE(list, nullptr);
        row = list->AdoqDest->FieldByName("Code")->AsString() + "/" + list->AdoqDest->FieldByName("Rcode")->AsString() +
              "/" + list->AdoqDest->FieldByName("Orderyear")->AsString() + "/" +
              list->AdoqDest->FieldByName("PeriodNo")->AsString() + "/" + IntToStr(list->AdoqDest->RecordCount());
    });
    Scan("M1");
    SendKeyToFocus(desk, VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(row, "M1/R2/2025/3/1");
    // Returned three days before the due date, so no overdue days and no fine are recorded. The
    // cast drops any fractional part of ExceedDay.
    EXPECT_EQ(Scalar("select State||'/'||cast(ExceedDay as integer)||'/'||ExceedFund from Borrowinfo1 where Code='M1'"),
              "已还/0/0");
}

} // namespace
