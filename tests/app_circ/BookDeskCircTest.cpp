// The book desk end to end: real window, real keys, real database, the
// message boxes answered through the seam, the database read after each
// save.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "ADODB.h"
#include "DBGrids.h"
#include "StdCtrls.h"
#include "CircFixture.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/circulation/Circulation.h"
#include "app/circulation/uBookDest.h"
#include "app/lookup/uFindCode.h"
#include "app/circulation/uFindHuanDate.h"
#include "app/circulation/uBorrowBill.h"
#include "app/core/uGlobal.h"

namespace {

// Drives a TFrmBorrowBill through DeskFixture. Reader loads a reader, Scan adds an item code, and
// Lend and Reserve seed Borrowinfo. Their number is in days from the business date: for Lend it is
// the due date, so -4 is four days overdue and 5 is due in five days; for Reserve it is the day
// the reservation was made. A fifth Lend argument of 1 gives a loan that has already been renewed
// once.
class BookDesk : public DeskFixture<TFrmBorrowBill> {
protected:
    // Sends the key to whichever control has the focus, as a keyboard user would. F9, F10 and F11
    // switch to borrow, renew and return, and F2 saves.
    void Key(Word key) { SendKeyToFocus(desk, key); }
    std::string Line(const std::string& code, const char* field) {
        // Locates the code in any letter case. If the code is missing the test fails, but the
        // field is still read from whatever row is current.
        EXPECT_TRUE(desk->AdoqData->Locate("code", Variant(code), loCaseInsensitive)) << code;
        return desk->AdoqData->FieldByName(field)->AsString();
    }
    // Registered before the step that shows the box. Each test then checks that script_->Unused()
    // is empty, so every expected box did appear.
    void Info(const std::string& text) { script_->ExpectMessage(text, IDOK, "信息"); }
};

// R1 may hold three books, as EditCeQty shows, and codes are accepted in any case (b2). F2 writes
// three open loans due thirty days after the business date and raises the reader's count to 3 and
// Times to 1. It also marks each copy as out to the reader, then closes the grid and clears the
// reader box for the next reader.
TEST_F(BookDesk, keyboardOnlyLendingOfThreeBooks) {
    Info("张三借书成功,本次借出3本！");
    Reader("R1");
    EXPECT_EQ(desk->ActiveControl(), desk->EditBCode);
    EXPECT_EQ(desk->EditRName->Text(), "张三");
    EXPECT_EQ(desk->EditCeQty->Text(), "3");
    Scan("B1");
    Scan("b2");
    Scan("B3");
    EXPECT_EQ(desk->EditQty->Text(), "3");
    EXPECT_EQ(desk->LoanCount, 3);
    Key(VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(Count("select count(*) from Borrowinfo where Rcode='R1' and State='未还' and BorrowDate='2025-03-10' "
                    "and ReturnDate='2025-04-09' and Operator='管理员'"),
              3);
    EXPECT_EQ(Scalar("select BookQty||'/'||Times||'/'||BorrowDate from Readerinfo where Code='R1'"), "3/1/2025-03-10");
    EXPECT_EQ(Scalar("select IsOut||'/'||Times||'/'||Borrowman||'/'||BorrowDate from Bookinfo where Code='B2'"),
              "外借/1/张三/2025-03-10");
    EXPECT_FALSE(desk->AdoqData->Active());
    EXPECT_EQ(desk->EditRCode->Text(), "");
}

// R1 already holds three books, its limit, so the first new code is refused and the box is
// cleared. The grid still lists the three loaded loans.
TEST_F(BookDesk, loanLimitRefusesTheFirstCode) {
    for (const char* b : {"B1", "B2", "B3"}) Lend("Borrowinfo", b, "R1", 10);
    Info("借书数量超出3本,不能再借!");
    Reader("R1");
    Scan("B4");
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(desk->EditBCode->Text(), "");
    EXPECT_EQ(desk->AdoqData->RecordCount(), 3);
}

// R2 reserved three days back, earlier than R1's reservation one day back, so R1's own reservation
// does not let it borrow.
TEST_F(BookDesk, bookReservedByAnotherReaderCannotBeLentEvenToAnotherReserver) {
    Reserve("Borrowinfo", "B1", "R2", -3);
    Reserve("Borrowinfo", "B1", "R1", -1);
    Info("此书已经被他人预约,不能借出!");
    Reader("R1");
    Scan("B1");
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_TRUE(desk->AdoqData->IsEmpty());
}

// R1 has the only reservation. Scanning asks whether to borrow again, and OK adds a new-loan line.
// The save replaces the reservation row with an open loan rather than keeping both.
TEST_F(BookDesk, ownReservationAsksAgainAndTheSaveReplacesItByTheLoan) {
    Reserve("Borrowinfo", "B1", "R1", -2);
    script_->ExpectMessage("这本书已经借过了,是否再借一次？", IDOK, "提示！");
    Info("张三借书成功,本次借出1本！");
    Reader("R1");
    Scan("B1");
    EXPECT_EQ(Line("B1", "State"), "新借");
    Key(VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(Count("select count(*) from Borrowinfo where Code='B1' and State='预约'"), 0);
    EXPECT_EQ(Count("select count(*) from Borrowinfo where Code='B1' and State='未还' and Rcode='R1'"), 1);
}

// B3 is out to R2 and due in ten days. Scanning it offers a reservation, and Yes adds a 预约 line,
// so there are three lines but two loans. The loan count and the message leave the reservation
// out. The reservation is saved with the borrow date and no due date, and the reader's count
// becomes 2.
TEST_F(BookDesk, successMessageCountsNewLoansOnly) {
    Lend("Borrowinfo", "B3", "R2", 10);
    script_->ExpectMessage("这本书被借出了,应还日为2025-03-20,是否预约？", IDYES, "提示！");
    Info("张三借书成功,本次借出2本！");
    Reader("R1");
    Scan("B1");
    Scan("B3");
    Scan("B2");
    EXPECT_EQ(Line("B3", "State"), "预约");
    EXPECT_EQ(desk->LoanCount, 2);
    Key(VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(Count("select count(*) from Borrowinfo where Rcode='R1' and State='未还'"), 2);
    EXPECT_EQ(Count("select count(*) from Borrowinfo where Rcode='R1' and State='预约' and Code='B3' and "
                    "BorrowDate='2025-03-10' and ReturnDate is null"),
              1);
    EXPECT_EQ(Scalar("select BookQty||'/'||Times from Readerinfo where Code='R1'"), "2/1");
}

// B3 is already out to R1, so after two scans LoanCount is 3 and EditQty is 2. Delete on the new
// B1 line lowers both by one. Delete on the loaded B3 line removes it from the grid but leaves
// both counts alone.
TEST_F(BookDesk, deleteKeyOnANewLoanLineLowersTheCountAndTheLoanCount) {
    Lend("Borrowinfo", "B3", "R1", 10);
    Reader("R1");
    Scan("B1");
    Scan("B2");
    EXPECT_EQ(desk->LoanCount, 3);
    desk->AdoqData->Locate("code", Variant("B1"), 0);
    SendKey(desk->DBGrid1, VK_DELETE);
    EXPECT_EQ(desk->EditQty->Text(), "1");
    EXPECT_EQ(desk->LoanCount, 2);
    desk->AdoqData->Locate("code", Variant("B3"), 0);
    SendKey(desk->DBGrid1, VK_DELETE);
    EXPECT_EQ(desk->EditQty->Text(), "1");
    EXPECT_EQ(desk->LoanCount, 2);
    EXPECT_EQ(desk->AdoqData->RecordCount(), 1);
}

// Quotes go through lending and return like any other character; only the test's own SQL doubles
// them. F11 keeps the loaded reader, so the copy is scanned for return straight away.
TEST_F(BookDesk, quotesInReaderAndItemCodesLendAndReturnLikeAnyOther) {
    Info("奥'康纳借书成功,本次借出1本！");
    Reader("R'Q");
    EXPECT_EQ(desk->EditRName->Text(), "奥'康纳");
    Scan("B'7");
    Key(VK_F2);
    EXPECT_EQ(Count("select count(*) from Borrowinfo where Code='B''7' and Rcode='R''Q' and State='未还'"), 1);
    EXPECT_EQ(Scalar("select Borrowman from Bookinfo where Code='B''7'"), "奥'康纳");

    Info("奥'康纳还书成功,本次还书1本！");
    Key(VK_F11);
    Scan("B'7");
    Key(VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(Count("select count(*) from Borrowinfo where Code='B''7' and State='已还'"), 1);
}

struct RenewRow {
    const char* name;
    // Each of the two offsets is the day, counted from the business date, on which that
    // reservation was made; the smaller one is the earlier reservation.
    int otherReservedOn; // day offset of the other reader's reservation
    int ownReservedOn;
    bool passes;
};

class BookDeskRenewal : public BookDesk, public ::testing::WithParamInterface<RenewRow> {};

// B1 is out to R1 and due in five days. Renewal passes only when R1's reservation is the earliest.
// Then RenewTimes becomes 1, the due date moves to thirty days after the business date, and
// RenewDate is the business date. When refused, the loan is untouched and nothing is saved.
TEST_P(BookDeskRenewal, needsTheEarliestReservationToBeTheBorrowers) {
    const RenewRow& r = GetParam();
    Lend("Borrowinfo", "B1", "R1", 5);
    Reserve("Borrowinfo", "B1", "R2", r.otherReservedOn);
    Reserve("Borrowinfo", "B1", "R1", r.ownReservedOn);
    Key(VK_F10);
    EXPECT_EQ(desk->BillTableCode, "Renewinfo");
    if (r.passes)
        Info("张三续借成功,本次续借1本！");
    else
        Info("此书已经被他人预约,不能续借!");
    Reader("R1");
    Scan("B1");
    if (r.passes) Key(VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(Scalar("select RenewTimes||'/'||ReturnDate||'/'||ifnull(RenewDate,'') from Borrowinfo where Code='B1' "
                     "and State='未还'"),
              r.passes ? "1/2025-04-09/2025-03-10" : "0/2025-03-15/");
}

INSTANTIATE_TEST_SUITE_P(Rows, BookDeskRenewal,
                         ::testing::Values(RenewRow{"otherReaderEarliest", -5, -2, false},
                                           RenewRow{"borrowerEarliest", -2, -5, true}),
                         RowName());

// B1 was due yesterday and B2 has been renewed once already. Each scan is refused with its own
// message, in scan order, and no line is counted.
TEST_F(BookDesk, renewalRefusedWhenOverdueOrAtTheLimit) {
    Lend("Borrowinfo", "B1", "R1", -1);
    Lend("Borrowinfo", "B2", "R1", 4, 1);
    Key(VK_F10);
    Info("此书已经超期,不能续借!");
    Info("此书已经续借1次,不能续借了!");
    Reader("R1");
    Scan("B1");
    Scan("B2");
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(desk->EditQty->Text(), "0");
}

// Four days late at 0.2 a day gives 0.8. The save clears the copy's state and borrower, lowers
// R1's count from 2 to 1 and counts one overdue return; B2 stays out.
TEST_F(BookDesk, returnFourDaysLateStoresDaysAndFineAndCountsTheOverdue) {
    Lend("Borrowinfo", "B1", "R1", -4);
    Lend("Borrowinfo", "B2", "R1", 3);
    Key(VK_F11);
    Info("张三还书成功,本次还书1本！");
    Reader("R1");
    Scan("B1");
    EXPECT_EQ(Line("B1", "State"), "新还");
    EXPECT_EQ(Line("B1", "ExceedDay"), "4");
    Key(VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(
        Scalar("select State||'/'||ReturnDate||'/'||cast(ExceedDay as integer)||'/'||ExceedFund from Borrowinfo where "
               "Code='B1'"),
        "已还/2025-03-10/4/0.8");
    EXPECT_EQ(Scalar("select BookQty||'/'||Overdue from Readerinfo where Code='R1'"), "1/1");
    EXPECT_EQ(Scalar("select ifnull(IsOut,'')||'/'||ifnull(Borrowman,'') from Bookinfo where Code='B1'"), "/");
    EXPECT_EQ(Scalar("select State from Borrowinfo where Code='B2'"), "未还");
}

// With no reader typed, scanning a borrowed copy loads its borrower and all of that reader's open
// loans, two here. Only the scanned loan is marked as returned.
TEST_F(BookDesk, returnWithAnEmptyReaderBoxLoadsTheBorrowerAndMarksTheLine) {
    Lend("Borrowinfo", "B1", "R1", 2);
    Lend("Borrowinfo", "B2", "R1", 2);
    Key(VK_F11);
    EXPECT_EQ(desk->ActiveControl(), desk->EditBCode);
    Scan("B2");
    EXPECT_EQ(desk->EditRCode->Text(), "R1");
    EXPECT_EQ(desk->EditRName->Text(), "张三");
    EXPECT_EQ(desk->AdoqData->RecordCount(), 2);
    EXPECT_EQ(Line("B2", "State"), "新还");
    EXPECT_EQ(Line("B1", "State"), "未还");
    EXPECT_EQ(desk->EditQty->Text(), "1");
}

// B2 is reserved by R'Q one day back and by R2 four days back. B3's reservation is left out
// because B3 is not being returned. The reservation list holds only B2's reservations, with R2
// first because it is earlier.
TEST_F(BookDesk, returningAReservedBookListsJustItsReservationsEarliestFirst) {
    Lend("Borrowinfo", "B1", "R1", 2);
    Lend("Borrowinfo", "B2", "R1", 2);
    Reserve("Borrowinfo", "B2", "R'Q", -1);
    Reserve("Borrowinfo", "B2", "R2", -4);
    Reserve("Borrowinfo", "B3", "R2", -6);
    Key(VK_F11);
    Info("张三还书成功,本次还书2本！");
    std::vector<std::string> rows;
    script_->ExpectForm("FrmBookDest", mrOk, {}, [&](TCustomForm* f) {
        auto* list = dynamic_cast<TFrmBookDest*>(f);
        ASSERT_NE(list, nullptr);
        for (list->AdoqDest->First(); !list->AdoqDest->Eof(); list->AdoqDest->Next())
            rows.push_back(list->AdoqDest->FieldByName("Code")->AsString() + "/" +
                           list->AdoqDest->FieldByName("Rcode")->AsString() + "/" +
                           list->AdoqDest->FieldByName("ReaderName")->AsString());
    });
    Reader("R1");
    Scan("B1");
    Scan("B2");
    Key(VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(rows, (std::vector<std::string>{"B2/R2/李四", "B2/R'Q/奥'康纳"}));
}

struct SuspendedRow {
    const char* name;
    Word modeKey;
    bool loads;
};

class BookDeskSuspended : public BookDesk, public ::testing::WithParamInterface<SuspendedRow> {};

// R3's open loan can still be returned. In borrow and renew modes loading R3 is refused and
// nothing loads; in return mode its loan appears.
TEST_P(BookDeskSuspended, readerLoadsOnlyInReturnMode) {
    Lend("Borrowinfo", "B1", "R3", 2);
    Key(GetParam().modeKey);
    if (!GetParam().loads) Info("此读者已经被停用!");
    Reader("R3");
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(desk->EditRName->Text(), GetParam().loads ? "王五" : "");
    EXPECT_EQ(desk->EditRCode->Text(), GetParam().loads ? "R3" : "");
    EXPECT_EQ(desk->AdoqData->RecordCount(), GetParam().loads ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, BookDeskSuspended,
                         ::testing::Values(SuspendedRow{"borrow", VK_F9, false}, SuspendedRow{"renew", VK_F10, false},
                                           SuspendedRow{"returnMode", VK_F11, true}),
                         RowName());

// Global fine settings applied before the return. With IfFine on, three days late give 0.6; with
// IfFine off the fine is 0 even though IfExcced is on.
struct DblClickRow {
    const char* name;
    bool ifFine;
    bool ifExcced;
    const char* fund;
};

class BookDeskDoubleClick : public BookDesk, public ::testing::WithParamInterface<DblClickRow> {};

TEST_P(BookDeskDoubleClick, returnByDoubleClickUsesFineSetting) {
    IfFine = GetParam().ifFine;
    IfExcced = GetParam().ifExcced;
    Lend("Borrowinfo", "B1", "R1", -3);
    Key(VK_F11);
    Reader("R1");
    // Calls the grid's handler directly on the current line, which is the loaded B1 loan.
    desk->DBGrid1DblClick(desk->DBGrid1);
    EXPECT_EQ(Line("B1", "State"), "新还");
    EXPECT_EQ(Line("B1", "ExceedDay"), "3");
    EXPECT_EQ(CurrToStr(desk->AdoqData->FieldByName("ExceedFund")->AsCurrency()), GetParam().fund);
    EXPECT_EQ(desk->EditQty->Text(), "1");
}

INSTANTIATE_TEST_SUITE_P(Rows, BookDeskDoubleClick,
                         ::testing::Values(DblClickRow{"finesOnWarningsOff", true, false, "0.6"},
                                           DblClickRow{"finesOffWarningsOn", false, true, "0"}),
                         RowName());

// With no reader loaded, the code is refused and the box is cleared.
TEST_F(BookDesk, itemCodeBeforeAnyReaderAsksForTheReader) {
    Info("请先输入读者编号!");
    Scan("B1");
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(desk->EditBCode->Text(), "");
}

// Enter in the empty item box acts as a save, which is refused while no reader is loaded.
TEST_F(BookDesk, enterInAnEmptyItemBoxSavesAndRefusesWithoutReader) {
    Info("请输入读者编号,否则不能存盘!");
    SendKey(desk->EditBCode, VK_RETURN);
    EXPECT_TRUE(script_->Unused().empty());
}

} // namespace

namespace {

struct WrittenOffRow {
    const char* name;
    bool byDoubleClick; // else scanned
};

class BookDeskWrittenOff : public BookDesk, public ::testing::WithParamInterface<WrittenOffRow> {};

// A copy written off as lost against its reader and then brought back:
// the desk refused it, so the loan stayed open and overdue for ever.
TEST_P(BookDeskWrittenOff, returnClosesTheLoanWithItsFineAndTheCopyStaysWrittenOff) {
    // B1 is two days overdue and is then written off with its borrower still set, as a lost copy
    // would be. The overdue list counts it once.
    Lend("Borrowinfo", "B1", "R1", -2);
    Exec("update Bookinfo set IsOut='报废', Borrowman='张三' where Code='B1'");
    // What the overdue list runs.
    auto overdueCount = [this] {
        TADOQuery q;
        q.SetConnection(Conn());
        q.SetStatement(OverdueListSql(TItemKind::Book, BusinessDate));
        q.Open();
        return q.RecordCount();
    };
    ASSERT_EQ(overdueCount(), 1);
    Key(VK_F11);
    if (GetParam().byDoubleClick) {
        Reader("R1");
        const TRect line = desk->DBGrid1->CellRect(1, 1);
        // Double-clicks the middle of cell (1,1) through the mouse, instead of calling the handler
        // the way other tests do.
        SendDoubleClick(desk->DBGrid1, (line.Left + line.Right) / 2, (line.Top + line.Bottom) / 2);
    } else {
        Scan("B1");
    }
    EXPECT_EQ(Line("B1", "State"), "新还");
    EXPECT_EQ(desk->EditQty->Text(), "1");
    Info("张三还书成功,本次还书1本！");
    Key(VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    // Two days over at 0.2 a day.
    EXPECT_EQ(Scalar("select State||'/'||ReturnDate||'/'||cast(ExceedDay as integer)||'/'||ExceedFund from Borrowinfo "
                     "where Code='B1'"),
              "已还/2025-03-10/2/0.4");
    // The copy stays 报废 while its borrower is cleared. R1 now holds no book and has one overdue
    // return, and the loan is no longer on the overdue list.
    EXPECT_EQ(Scalar("select IsOut||'/'||ifnull(Borrowman,'') from Bookinfo where Code='B1'"), "报废/");
    EXPECT_EQ(Scalar("select BookQty||'/'||Overdue from Readerinfo where Code='R1'"), "0/1");
    EXPECT_EQ(overdueCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, BookDeskWrittenOff,
                         ::testing::Values(WrittenOffRow{"scanned", false}, WrittenOffRow{"doubleClicked", true}),
                         RowName());

TEST_F(BookDesk, closingWithALoadedReaderAsksAndNoKeepsTheWindow) {
    Lend("Borrowinfo", "B1", "R1", 2);
    Reader("R1");
    // Esc with a reader loaded asks whether to leave unsaved data, and No keeps the desk open.
    script_->ExpectMessage("数据未存盘，是否退出？", IDNO, "提示！");
    Key(VK_ESCAPE);
    ProcessEvents();
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_TRUE(desk->Visible());
}

} // namespace

namespace {

TEST_F(BookDesk, rendersWithAReaderAndThreeLines) {
    Lend("Borrowinfo", "B4", "R1", 5);
    Reader("R1");
    Scan("B1");
    Scan("B2");
    // One loaded loan and two scans give three lines. Fixed bounds keep the saved image the same
    // size on every run.
    desk->SetBounds(0, 0, 900, 560);
    ProcessEvents();
    EXPECT_EQ(desk->AdoqData->RecordCount(), 3);
    EXPECT_TRUE(SaveFormPng(desk, BUILD_DIR "/test-output/screens/circ-book-desk.png"));
}

} // namespace

namespace {

TEST_F(BookDesk, f5LooksUpTheReaderAndTheBookByKeyboard) {
    script_->ExpectForm("FrmFindReader", mrOk, {},
                        [](TCustomForm* f) { dynamic_cast<TFrmFindCode*>(f)->ChosenCode = "R2"; });
    script_->ExpectForm("FrmFindBook", mrOk, {},
                        [](TCustomForm* f) { dynamic_cast<TFrmFindCode*>(f)->ChosenCode = "B4"; });
    // F5 in the reader box opens the reader finder, and its chosen R2 loads. F5 in the item box
    // opens the book finder, and B4 goes straight onto the bill as a new loan.
    SendKey(desk->EditRCode, VK_F5);
    EXPECT_EQ(desk->EditRName->Text(), "李四");
    SendKey(desk->EditBCode, VK_F5);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(Line("B4", "State"), "新借");
    EXPECT_EQ(desk->EditQty->Text(), "1");
}

} // namespace

namespace {

struct DueDateRow {
    const char* name;
    const char* picked; // nullptr: the picker is closed with Esc
    const char* stored;
};

class BookDeskDueDate : public BookDesk, public ::testing::WithParamInterface<DueDateRow> {};

// Double-clicking the new loan opens the date picker preset to the default due date, thirty days
// after the business date. A picked date is stored by the save, and Esc keeps the default.
TEST_P(BookDeskDueDate, doubleClickChangesTheDueDateOfANewLoan) {
    const DueDateRow& r = GetParam();
    std::string preset;
    script_->ExpectForm("FrmFindHuanDate", r.picked ? mrOk : mrCancel, {}, [&](TCustomForm* f) {
        auto* picker = dynamic_cast<TFrmFindHuanDate*>(f);
        preset = picker->ChosenDate;
        if (r.picked)
            picker->ChosenDate = r.picked;
        else
            SendKeyToFocus(picker, VK_ESCAPE);
    });
    Info("张三借书成功,本次借出1本！");
    Reader("R1");
    Scan("B1");
    desk->DBGrid1DblClick(desk->DBGrid1);
    EXPECT_EQ(preset, "2025-04-09");
    SendKeyToFocus(desk, VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(Scalar("select ReturnDate from Borrowinfo where Code='B1'"), r.stored);
}

INSTANTIATE_TEST_SUITE_P(Rows, BookDeskDueDate,
                         ::testing::Values(DueDateRow{"picked", "2025-04-01", "2025-04-01"},
                                           DueDateRow{"escape", nullptr, "2025-04-09"}),
                         RowName());

struct EmptySaveRow {
    const char* name;
    Word modeKey;
    const char* message;
    const char* readerAfter; // BookQty/Times
};

class BookDeskNothingToSave : public BookDesk, public ::testing::WithParamInterface<EmptySaveRow> {};

// R1 has one loaded loan and nothing new. In all three modes F2 refuses with the same message and
// the bill stays loaded. Neither Borrowinfo nor the reader's 1/0 count changes.
TEST_P(BookDeskNothingToSave, billOfLoadedLoansOnlyWritesNothing) {
    Lend("Borrowinfo", "B1", "R1", 5);
    Key(GetParam().modeKey);
    Info(GetParam().message);
    Reader("R1");
    Key(VK_F2);
    EXPECT_TRUE(script_->Unused().empty());
    // Refused, so the bill stays on the desk as after any refusal.
    EXPECT_EQ(desk->EditRCode->Text(), "R1");
    ASSERT_TRUE(desk->AdoqData->Active());
    EXPECT_EQ(desk->AdoqData->RecordCount(), 1);
    EXPECT_EQ(Scalar("select State||'/'||RenewTimes||'/'||ReturnDate from Borrowinfo"), "未还/0/2025-03-15");
    EXPECT_EQ(Count("select count(*) from Borrowinfo"), 1);
    EXPECT_EQ(Scalar("select BookQty||'/'||Times from Readerinfo where Code='R1'"), GetParam().readerAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, BookDeskNothingToSave,
                         ::testing::Values(EmptySaveRow{"borrow", VK_F9, "请输入借书明细资料,否则不能存盘!", "1/0"},
                                           EmptySaveRow{"renew", VK_F10, "请输入借书明细资料,否则不能存盘!", "1/0"},
                                           EmptySaveRow{"returnMode", VK_F11, "请输入借书明细资料,否则不能存盘!",
                                                        "1/0"}),
                         RowName());

TEST_F(BookDesk, scanningTheSameCodeTwiceAddsOneLine) {
    Reader("R1");
    Scan("B1");
    // A second scan of the same code in another case adds no line and still clears the box.
    Scan("b1");
    EXPECT_EQ(desk->AdoqData->RecordCount(), 1);
    EXPECT_EQ(desk->EditQty->Text(), "1");
    EXPECT_EQ(desk->EditBCode->Text(), "");
}

struct RefusalRow {
    const char* name;
    const char* code;
    const char* message;
};

class BookDeskRefusal : public BookDesk, public ::testing::WithParamInterface<RefusalRow> {};

// Each refused code leaves the grid empty and clears the box. X9 is unknown, B5 is restricted for
// R1's reader type, and B6 is written off.
TEST_P(BookDeskRefusal, refusesTheCodeWithItsMessage) {
    Info(GetParam().message);
    Reader("R1");
    Scan(GetParam().code);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_TRUE(desk->AdoqData->IsEmpty());
    EXPECT_EQ(desk->EditBCode->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, BookDeskRefusal,
                         ::testing::Values(RefusalRow{"unknownCode", "X9", "无此编号图书,请重新输入!"},
                                           RefusalRow{"restrictedForTheReadersType", "B5", "此读者被限制借出此书!"},
                                           RefusalRow{"writtenOff", "B6", "此书已经报废,不能借出!"}),
                         RowName());

} // namespace

namespace {

// R1's reservation of B1 is listed, but R2's reservation of B2 is not. F7's card is read from its
// Memo1; if the memo is not found the text stays empty and the find checks fail.
TEST_F(BookDesk, f6ListsTheReadersReservationsAndF7ShowsTheContactCard) {
    Reserve("Borrowinfo", "B1", "R1", -1);
    Reserve("Borrowinfo", "B2", "R2", -2);
    std::vector<std::string> codes;
    script_->ExpectForm("FrmBookDest", mrOk, {}, [&](TCustomForm* f) {
        auto* list = dynamic_cast<TFrmBookDest*>(f);
        for (list->AdoqDest->First(); !list->AdoqDest->Eof(); list->AdoqDest->Next())
            codes.push_back(list->AdoqDest->FieldByName("Code")->AsString());
    });
    std::string phones;
    script_->ExpectForm("FrmReaderDetail", mrOk, {}, [&](TCustomForm* f) {
        phones = f->FindComponent("Memo1") ? dynamic_cast<TMemo*>(f->FindComponent("Memo1"))->Text() : "";
    });
    Reader("R1");
    Key(VK_F6);
    Key(VK_F7);
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(codes, (std::vector<std::string>{"B1"}));
    EXPECT_NE(phones.find("电话(日):010-1"), std::string::npos);
    EXPECT_NE(phones.find("手机:139"), std::string::npos);
}

} // namespace

namespace {

struct RenewClickRow {
    const char* name;
    bool reservedByOther;
    const char* message; // nullptr: the line is renewed
};

class BookDeskRenewClick : public BookDesk, public ::testing::WithParamInterface<RenewClickRow> {};

// In renew mode a double-click renews the line: its state becomes 续借, its due date moves from five
// to thirty days after the business date, and the count becomes 1. If another reader has reserved
// the book, the message comes instead and the line is unchanged. Any EAbort is caught so the
// checks still run.
TEST_P(BookDeskRenewClick, doubleClickRenewsUnlessAnotherReaderWaits) {
    Lend("Borrowinfo", "B1", "R1", 5);
    if (GetParam().reservedByOther) Reserve("Borrowinfo", "B1", "R2", -1);
    Key(VK_F10);
    Reader("R1");
    if (GetParam().message) Info(GetParam().message);
    try {
        desk->DBGrid1DblClick(desk->DBGrid1);
    } catch (const EAbort&) {}
    EXPECT_TRUE(script_->Unused().empty());
    EXPECT_EQ(Line("B1", "State"), GetParam().message ? "未还" : "续借");
    EXPECT_EQ(Line("B1", "ReturnDate"), GetParam().message ? "2025-03-15" : "2025-04-09");
    EXPECT_EQ(desk->EditQty->Text(), GetParam().message ? "0" : "1");
}

INSTANTIATE_TEST_SUITE_P(Rows, BookDeskRenewClick,
                         ::testing::Values(RenewClickRow{"free", false, nullptr},
                                           RenewClickRow{"reservedByOther", true, "此书已经被预约,不能续借!"}),
                         RowName());

} // namespace
