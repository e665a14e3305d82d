// The periodical editor, the write-off editor and the subscription editor
// through their windows: an earlier issue copied by ISSN only in add mode,
// call numbers from the class's call numbers, the received count of the
// subscriptions, a rename carrying loans and write-offs, write-offs that
// set, keep and give back the copy's state and amount, and the order
// amount.
#include "CatalogueFixture.h"
#include "CopiedClassRows.h"

#include "ADODB.h"
#include "Clipbrd.h"
#include "DBCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/PeriodicalRules.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uMagzDataEdit.h"
#include "app/catalogue/uMagzOrderDataEdit.h"
#include "app/catalogue/uMagzRejectDataEdit.h"
#include "gridlib/edits/DBCtrlsEh.h"

#include <memory>

namespace {

// Classes D6 and D61 replace the shipped ones. M001 and M002 share ISSN 1000-0001, with M001 being
// the 2023 issue and IsNew 0. D6 already holds numbers 1, 2 and 7, so its next is 8; D61 holds 3,
// so its next is 4.
class PeriodicalEditorTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        BusinessDate = EncodeDate(2024, 5, 6);
        // Classes of the tests' own, under keys the classes the database
        // comes with would already hold.
        Exec("delete from Type");
        Exec("insert into Type (sKey, SortCode, SortName, ParentKey) values ('000000', 'D6', '政治', '00'), "
             "('000001', 'D61', '政治理论', '00')");
        Exec("insert into Magzinfo (Code, BookIsbn, Name, SortCode, SortNum, Scode, Writer, Orderyear, PeriodNo, "
             "BookPrice, RegDate, IsNew) values "
             "('M001', '1000-0001', '求是', 'D6', '1', 'D6/1', '求是杂志社', '2023', '12', 12.5, '2023-12-01', 0), "
             "('M002', '1000-0001', '求是', 'D6', '2', 'D6/2', '求是杂志社', '2024', '1', 13, '2024-01-02', 1), "
             "('M007', '1000-0009', '半月谈', 'D6', '7', 'D6/7', '新华社', '2024', '2', 8, '2024-01-20', 1), "
             "('M100', '1000-0100', '理论', 'D61', '3', 'D61/3', '', '2024', '1', 5, '2024-01-20', 1)");
    }
    // Builds the editor with no owner and only sets EditMode (1 to add, 2 to edit, as these tests
    // use it). It is not shown, so EditId, RejectRowId or Rbx can be set before ShowAndActivate
    // loads the row.
    template <class T>
    std::unique_ptr<T> open(int mode) {
        std::unique_ptr<T> e(new T(nullptr));
        e->EditMode = uint8_t(mode);
        return e;
    }
    void typeInto(TWinControl* box, const std::string& text) {
        SendKey(box, 'A', TShiftState() << ssCtrl);
        SendText(box, text);
    }
    int64_t idOf(const std::string& code) { return std::stoll(Scalar("select Id from Magzinfo where Code='" + code + "'")); }
};

// The values copied by ISSN are M001's: call number D6/1, year 2023, issue 12 and IsNew 0. The
// registration date is not copied; it is the business date. Retyping D6 gives 7 + 1 = 8 as the
// number and D6/8 as the call number.
TEST_F(PeriodicalEditorTest, newIssueTakesAnEarlierIssueByIssnAndTheNextCallNumber) {
    auto e = open<TFrmMagzDataEdit>(1);
    ShowAndActivate(e.get());
    typeInto(e->EditCode, "M010");
    SendKey(e->EditCode, VK_TAB);
    typeInto(e->EditISBN, "1000-0001");
    SendKey(e->EditISBN, VK_TAB);
    EXPECT_EQ(e->EditName->Text(), "求是");
    EXPECT_EQ(e->AdoqEdit->FieldByName("Writer")->AsString(), "求是杂志社");
    // Copied data keeps today's registration: the daily lists find it.
    EXPECT_EQ(e->AdoqEdit->FieldByName("RegDate")->AsDateTime().Val, BusinessDate.Val);
    EXPECT_EQ(e->AdoqEdit->FieldByName("Scode")->AsString(), "D6/1");
    // The class typed again numbers the issue afresh.
    typeInto(e->EditSort, "D6");
    SendKey(e->EditSort, VK_TAB);
    EXPECT_EQ(e->AdoqEdit->FieldByName("Scode")->AsString(), "D6/8");
    EXPECT_EQ(e->AdoqEdit->FieldByName("SortNum")->AsString(), "8");
    SendClick(e->BtSaveAdd);
    // The issue data came with the copy, for the operator to correct.
    EXPECT_EQ(Rows("select Code, Name, Scode, Orderyear, PeriodNo, iif(IsNew,1,0) from Magzinfo where Code='M010'"),
              (std::vector<std::string>{"M010|求是|D6/8|2023|12|0"}));
}

// A year or an issue number with letters in it matched no search and
// counted as nothing.
TEST_F(PeriodicalEditorTest, yearAndIssueNumberTakeDigitsOnly) {
    // Only digits survive typing: "2O25年" loses the letter O and 年 and becomes "225", and "第3期"
    // becomes "3". DBEdit10 is the issue number box.
    auto e = open<TFrmMagzDataEdit>(2);
    e->EditId = int(idOf("M007"));
    ShowAndActivate(e.get());
    typeInto(e->Edityear, "2O25年");
    typeInto(e->DBEdit10, "第3期");
    EXPECT_EQ(e->Edityear->Text(), "225");
    EXPECT_EQ(e->DBEdit10->Text(), "3");
    e->AdoqEdit->Cancel();
}

// A paste obeys the digits-only rule as typing does: "NA" pasted into the
// year was stored.
TEST_F(PeriodicalEditorTest, yearAndIssueNumberRefusePastedLetters) {
    // A paste of "NA" holds no digits and leaves M007's 2024 in place rather than emptying the
    // year. "3期" keeps its digit, and the save stores 2024|3.
    auto e = open<TFrmMagzDataEdit>(2);
    e->EditId = int(idOf("M007"));
    ShowAndActivate(e.get());
    Clipboard()->SetAsText("NA");
    SendKey(e->Edityear, 'A', TShiftState() << ssCtrl);
    SendKey(e->Edityear, 'V', TShiftState() << ssCtrl);
    EXPECT_EQ(e->Edityear->Text(), "2024");
    Clipboard()->SetAsText("3期");
    SendKey(e->DBEdit10, 'A', TShiftState() << ssCtrl);
    SendKey(e->DBEdit10, 'V', TShiftState() << ssCtrl);
    EXPECT_EQ(e->DBEdit10->Text(), "3");
    SendClick(e->BtSaveAdd);
    EXPECT_EQ(Rows("select Orderyear, PeriodNo from Magzinfo where Code='M007'"), (std::vector<std::string>{"2024|3"}));
}

// With Rbx checked, DBEdit9 is hidden and DBEdit11 shown. Leaving the ISSN and class boxes of an
// issue in edit mode neither copies another issue over it nor renumbers it; every stored value
// stays M002's own.
TEST_F(PeriodicalEditorTest, editedIssueIsNeverOverwrittenByLeavingTheIssnBox) {
    auto e = open<TFrmMagzDataEdit>(2);
    e->EditId = idOf("M002");
    e->Rbx->SetChecked(true);
    ShowAndActivate(e.get());
    EXPECT_FALSE(e->DBEdit9->Visible());
    EXPECT_TRUE(e->DBEdit11->Visible());
    e->SetActiveControl(e->EditISBN);
    SendKey(e->EditISBN, VK_TAB);
    e->SetActiveControl(e->EditSort);
    SendKey(e->EditSort, VK_TAB);
    SendClick(e->BtSaveAdd);
    EXPECT_EQ(Rows("select Orderyear, PeriodNo, Scode, BookPrice, iif(IsNew,1,0) from Magzinfo where Code='M002'"),
              (std::vector<std::string>{"2024|1|D6/2|13|1"}));
}

// The new copy takes the name 求是 from ISSN 1000-0001. S1 is counted by name although its ISSN is
// empty, and S4 by ISSN although its name differs, going from 3 to 4. S2 (other ISSN and name) and
// S3 (neither) stay at 0.
TEST_F(PeriodicalEditorTest, newCopyCountsOnTheSubscriptionsOfItsTitleOrIssn) {
    Exec("insert into MagzOrder (Code, Name, BookIsbn, RegQty, BeBuy) values ('S1', '求是', '', 12, 0), "
         "('S2', '别的', '2000-0002', 12, 0), ('S3', '无号', '', 12, 0), ('S4', '另名', '1000-0001', 12, 3)");
    auto e = open<TFrmMagzDataEdit>(1);
    ShowAndActivate(e.get());
    typeInto(e->EditCode, "M011");
    typeInto(e->EditISBN, "1000-0001");
    SendKey(e->EditISBN, VK_TAB);
    SendClick(e->BtSaveAdd);
    EXPECT_EQ(Rows("select Code, BeBuy from MagzOrder order by Code"),
              (std::vector<std::string>{"S1|1", "S2|0", "S3|0", "S4|4"}));
}

// S3's empty ISSN does not match the copy's empty ISSN, so only S5, by its name 新刊, is counted.
// D61's next number is 3 + 1 = 4.
TEST_F(PeriodicalEditorTest, copyWithoutIssnCountsOnlyByTitle) {
    Exec("insert into MagzOrder (Code, Name, BookIsbn, RegQty, BeBuy) values ('S3', '无号', '', 12, 0), "
         "('S5', '新刊', '', 12, 0)");
    auto e = open<TFrmMagzDataEdit>(1);
    ShowAndActivate(e.get());
    typeInto(e->EditCode, "M012");
    typeInto(e->EditName, "新刊");
    typeInto(e->EditSort, "D61");
    SendKey(e->EditSort, VK_TAB);
    EXPECT_EQ(e->AdoqEdit->FieldByName("Scode")->AsString(), "D61/4");
    SendClick(e->BtSaveAdd);
    EXPECT_EQ(Rows("select Code, BeBuy from MagzOrder order by Code"), (std::vector<std::string>{"S3|0", "S5|1"}));
}

// Only M007's loan and write-off take the new code; M001's loan keeps its own.
TEST_F(PeriodicalEditorTest, renameCarriesPeriodicalLoansAndWriteOffs) {
    Exec("insert into Borrowinfo1 (Code, Rcode, State) values ('M007', 'R1', '已还'), ('M001', 'R1', '未还')");
    Exec("insert into MagzReject (Code, Finesum) values ('M007', 8)");
    auto e = open<TFrmMagzDataEdit>(2);
    e->EditId = idOf("M007");
    ShowAndActivate(e.get());
    typeInto(e->EditCode, "M077");
    SendClick(e->BtSaveAdd);
    EXPECT_EQ(Rows("select Code from Borrowinfo1 order by Id"), (std::vector<std::string>{"M077", "M001"}));
    EXPECT_EQ(Rows("select Code from MagzReject"), (std::vector<std::string>{"M077"}));
}

// SaveRecord is called directly with a taken code: it shows the message and throws EAbort, and
// M001 is still stored only once.
TEST_F(PeriodicalEditorTest, takenCodeIsRefusedByTheSaveItself) {
    auto e = open<TFrmMagzDataEdit>(2);
    e->EditId = idOf("M007");
    ShowAndActivate(e.get());
    e->AdoqEdit->FieldByName("Code")->SetAsString("M001");
    script.ExpectMessage("该图书已有重码！请重新录入", IDOK);
    EXPECT_THROW(e->SaveRecord(), EAbort);
    EXPECT_EQ(Scalar("select count(*) from Magzinfo where Code='M001'"), "1");
}

// With ChkCopy checked, a save-and-add stays in insert with the code emptied. Name, issue number
// and call number (D6/8) are carried into the next issue.
TEST_F(PeriodicalEditorTest, saveAndAddWithCopyStartsTheNextIssueFromTheLastOne) {
    auto e = open<TFrmMagzDataEdit>(1);
    ShowAndActivate(e.get());
    SendClick(e->ChkCopy);
    typeInto(e->EditCode, "M020");
    typeInto(e->EditName, "读者");
    typeInto(e->EditSort, "D6");
    SendKey(e->EditSort, VK_TAB);
    typeInto(e->DBEdit10, "5");
    SendClick(e->BtSaveAdd);
    EXPECT_EQ(e->AdoqEdit->State(), dsInsert);
    EXPECT_EQ(e->AdoqEdit->FieldByName("Code")->AsString(), "");
    EXPECT_EQ(e->AdoqEdit->FieldByName("Name")->AsString(), "读者");
    EXPECT_EQ(e->AdoqEdit->FieldByName("PeriodNo")->AsString(), "5");
    EXPECT_EQ(e->AdoqEdit->FieldByName("Scode")->AsString(), "D6/8");
}

// Each row gives the class to retype ("" for none), whether the save is clicked or pressed, and
// the stored "SortCode|SortNum|Scode"; the last row also picks the class.
class EarlierIssueClass : public PeriodicalEditorTest, public ::testing::WithParamInterface<CopyClassRow> {};

// A new issue taken from an earlier one by its ISSN keeps the periodical's
// call number, whether the save is clicked or pressed: a click left the
// class box and its exit rule numbered the issue afresh (D6/8), while Alt+S
// kept D6/1. A class typed or picked again is numbered afresh, by either
// way of saving.
TEST_P(EarlierIssueClass, keepsTheCopiedCallNumberUnlessTheClassIsTypedAgain) {
    // The editor is reached through the list's Add button and driven by typing to the focus.
    // Before the class step, it checks that D6, number 1 and D6/1 were copied. Unused being empty
    // afterwards shows that every scripted form and message was consumed.
    const CopyClassRow& r = GetParam();
    TFrmMagzData list(nullptr);
    ShowAndActivate(&list);
    ProcessEvents();
    script.ExpectForm("TFrmMagzDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmMagzDataEdit*>(f);
        ASSERT_TRUE(e->EditCode->Focused());
        SendTextToFocus(e, "M010");
        SendKeyToFocus(e, VK_TAB);
        SendTextToFocus(e, "1000-0001");
        SendKeyToFocus(e, VK_TAB);
        SendClick(e->EditSort);
        EXPECT_EQ(e->EditSort->Text(), "D6");
        EXPECT_EQ(e->DBEdit12->Text(), "1");
        EXPECT_EQ(e->EditSCode->Text(), "D6/1");
        retypeOrPickThenSave(e, r, script, "000000");
    });
    SendClick(list.BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Name, SortCode, SortNum, Scode from Magzinfo where Code='M010'"),
              (std::vector<std::string>{std::string("求是|") + r.stored}));
}

// Without a retyped class, both ways of saving keep D6|1|D6/1. Retyping D6 gives 8, retyping D61
// gives its next number 4, and a picked class gives 8.
INSTANTIATE_TEST_SUITE_P(Rows, EarlierIssueClass,
                         ::testing::Values(CopyClassRow{"saveClicked", "", true, "D6|1|D6/1"},
                                           CopyClassRow{"saveByAltS", "", false, "D6|1|D6/1"},
                                           CopyClassRow{"classTypedThenSaveClicked", "D6", true, "D6|8|D6/8"},
                                           CopyClassRow{"classTypedThenSaveByAltS", "D6", false, "D6|8|D6/8"},
                                           CopyClassRow{"otherClassTypedThenSaveByAltS", "D61", false, "D61|4|D61/4"},
                                           CopyClassRow{"classPickedThenSaveClicked", "", true, "D6|8|D6/8", true}),
                         RowName());

// A picture of the editor on a current issue, for a person to look at.
TEST_F(PeriodicalEditorTest, pictureOfTheEditorOnACurrentIssue) {
    // The editor is left through Cancel so the shown issue is not posted.
    auto e = open<TFrmMagzDataEdit>(2);
    e->EditId = idOf("M002");
    e->Rbx->SetChecked(true);
    ShowAndActivate(e.get());
    ProcessEvents();
    const std::string screens = std::string(BUILD_DIR) + "/test-output/screens/";
    ForceDirectories(screens);
    EXPECT_TRUE(SaveFormPng(e.get(), screens + "periodical-editor.png"));
    e->AdoqEdit->Cancel();
}

// Shares the periodical fixture, so its issues and prices back the write-offs.
class WriteOffEditorTest : public PeriodicalEditorTest {};

// Enter on the reader and copy boxes fills their names and the copy's year. The save dates the
// write-off with the business date, charges M001's price 12.5 and marks the copy 报废. After the
// price is raised to 20 and the amount set to 9, editing only the remark keeps 9.
TEST_F(WriteOffEditorTest, writeOffSetsTheStateTakesThePriceAndKeepsAStoredAmount) {
    Exec("insert into Readerinfo (Code, Name) values ('R1', '张三')");
    {
        auto e = open<TFrmMagzRejectDataEdit>(1);
        ShowAndActivate(e.get());
        typeInto(e->EditRcode, "R1");
        SendKey(e->EditRcode, VK_RETURN);
        EXPECT_EQ(e->EditRName->Text(), "张三");
        SendText(e->EditBCode, "M001");
        SendKey(e->EditBCode, VK_RETURN);
        EXPECT_EQ(e->EditBName->Text(), "求是");
        EXPECT_EQ(e->EditYear->Text(), "2023");
        SendClick(e->BtSaveAdd);
    }
    EXPECT_EQ(Rows("select Code, RCode, RejectDate, Finesum from MagzReject"),
              (std::vector<std::string>{"M001|R1|2024-05-06|12.5"}));
    EXPECT_EQ(Scalar("select IsOut from Magzinfo where Code='M001'"), "报废");
    // The price changes later; the write-off keeps what was charged.
    Exec("update Magzinfo set BookPrice=20 where Code='M001'");
    Exec("update MagzReject set Finesum=9");
    {
        auto e = open<TFrmMagzRejectDataEdit>(2);
        e->RejectRowId = std::stoll(Scalar("select rowid from MagzReject"));
        ShowAndActivate(e.get());
        EXPECT_EQ(e->EditBName->Text(), "求是");
        typeInto(e->DBEdit1, "破损");
        SendClick(e->BtSaveAdd);
    }
    EXPECT_EQ(Rows("select Code, Finesum, Remarks from MagzReject"), (std::vector<std::string>{"M001|9|破损"}));
}

// The former copy M001 has an open loan (未还), so it gets 外借 back. The new copy M007 becomes 报废,
// and the amount becomes M007's price 8.
TEST_F(WriteOffEditorTest, changingTheCopyGivesTheFormerCopyItsStateBack) {
    Exec("update Magzinfo set IsOut='报废' where Code='M001'");
    Exec("insert into MagzReject (Code, Finesum) values ('M001', 12.5)");
    Exec("insert into Borrowinfo1 (Code, Rcode, State) values ('M001', 'R1', '未还')");
    auto e = open<TFrmMagzRejectDataEdit>(2);
    e->RejectRowId = std::stoll(Scalar("select rowid from MagzReject"));
    ShowAndActivate(e.get());
    typeInto(e->EditBCode, "M007");
    SendKey(e->EditBCode, VK_RETURN);
    SendClick(e->BtSaveAdd);
    EXPECT_EQ(Rows("select Code, IsOut from Magzinfo where Code in ('M001','M007') order by Code"),
              (std::vector<std::string>{"M001|外借", "M007|报废"}));
    EXPECT_EQ(Rows("select Code, Finesum from MagzReject"), (std::vector<std::string>{"M007|8"}));
}

// The message is scripted only before the save, so the refusal is expected from the save and not
// from Enter; no write-off row is written.
TEST_F(WriteOffEditorTest, unknownCopyIsRefusedAndNothingIsWritten) {
    auto e = open<TFrmMagzRejectDataEdit>(1);
    ShowAndActivate(e.get());
    SendText(e->EditBCode, "X999");
    SendKey(e->EditBCode, VK_RETURN);
    script.ExpectMessage("无此期刊编号!", IDOK);
    SendClick(e->BtSaveAdd);
    EXPECT_EQ(Scalar("select count(*) from MagzReject"), "0");
}

// M404 has no issue row, yet its write-off's remark is saved by Alt+A with code and amount
// unchanged.
TEST_F(WriteOffEditorTest, writeOffOfACopySinceDeletedCanStillBeCorrected) {
    Exec("insert into MagzReject (Code, Finesum) values ('M404', 6)");
    auto e = open<TFrmMagzRejectDataEdit>(2);
    e->RejectRowId = std::stoll(Scalar("select rowid from MagzReject"));
    ShowAndActivate(e.get());
    typeInto(e->DBEdit1, "已注销");
    SendKeyToFocus(e.get(), 'A', TShiftState() << ssAlt);
    EXPECT_EQ(Rows("select Code, Finesum, Remarks from MagzReject"), (std::vector<std::string>{"M404|6|已注销"}));
}

// Saved by its key with the focus still in the class box: the save itself
// looks the class up.
TEST_F(PeriodicalEditorTest, unknownClassIsRefusedByASaveThatNeverLeftItsBox) {
    // Alt+A saves with the focus still in the class box. ZZ9 is not in Type, so the save shows the
    // message, writes nothing and empties the class box.
    auto e = open<TFrmMagzDataEdit>(1);
    ShowAndActivate(e.get());
    typeInto(e->EditCode, "M030");
    typeInto(e->EditName, "新刊");
    typeInto(e->EditSort, "ZZ9");
    script.ExpectMessage("无此类别!", IDOK);
    SendKeyToFocus(e.get(), 'A', TShiftState() << ssAlt);
    EXPECT_EQ(Scalar("select count(*) from Magzinfo where Code='M030'"), "0");
    EXPECT_EQ(e->EditSort->Text(), "");
    e->AdoqEdit->Cancel();
    e.reset();

    // A copy whose class has left the tree since is still corrected and saved.
    Exec("update Magzinfo set SortCode='X1' where Code='M007'");
    // M007's class X1 is absent from Type, yet changing its issue number saves and keeps X1.
    e = open<TFrmMagzDataEdit>(2);
    e->EditId = idOf("M007");
    ShowAndActivate(e.get());
    typeInto(e->DBEdit10, "3");
    SendKeyToFocus(e.get(), 'A', TShiftState() << ssAlt);
    EXPECT_EQ(Rows("select PeriodNo, SortCode from Magzinfo where Code='M007'"), (std::vector<std::string>{"3|X1"}));
}

// An empty loanState means no loan row is inserted, as tested by its first character.
struct RestoreCase {
    const char* name;
    const char* loanState; // "" for no loan row
    const char* expected;
};

class WriteOffDeleteTest : public PeriodicalEditorTest, public ::testing::WithParamInterface<RestoreCase> {};

// DeleteMagzWriteOffs removes both of M001's write-offs and keeps M007's. It sets M001's state
// from its loans: an open loan (未还) gives 外借, while a returned loan or none gives an empty state.
TEST_P(WriteOffDeleteTest, deletingGivesTheCopyBackWhatItsLoansSay) {
    const RestoreCase& c = GetParam();
    Exec("update Magzinfo set IsOut='报废' where Code='M001'");
    Exec("insert into MagzReject (Code) values ('M001'), ('M001'), ('M007')");
    if (*c.loanState)
        Exec(std::string("insert into Borrowinfo1 (Code, Rcode, State) values ('M001', 'R1', '") + c.loanState + "')");
    // The transaction is committed before the checks read the tables.
    TTransaction t(dm->ADOConnection1);
    DeleteMagzWriteOffs(dm->ADOConnection1, "M001");
    t.Commit();
    EXPECT_EQ(Scalar("select IsOut from Magzinfo where Code='M001'"), c.expected);
    EXPECT_EQ(Rows("select Code from MagzReject"), (std::vector<std::string>{"M007"}));
}

const RestoreCase restoreCases[] = {
    {"openLoan", "未还", "外借"}, {"returnedLoan", "已还", ""}, {"noLoan", "", ""}};
INSTANTIATE_TEST_SUITE_P(Loans, WriteOffDeleteTest, ::testing::ValuesIn(restoreCases), RowName());

// The amount is 12 × 3 = 36 and the row is dated with the business date. After the save-and-add,
// retyping S9 and leaving the box shows the duplicate message and empties Code.
TEST_F(PeriodicalEditorTest, subscriptionAmountFollowsPriceAndCopiesAndCanBeTypedOver) {
    auto e = open<TFrmMagzOrderDataEdit>(1);
    ShowAndActivate(e.get());
    typeInto(e->EditCode, "S9");
    typeInto(e->EditName, "求是");
    typeInto(e->EditPrice, "12");
    SendKey(e->EditPrice, VK_TAB);
    typeInto(e->EditRegQty, "3");
    SendKey(e->EditRegQty, VK_TAB);
    EXPECT_EQ(e->AdoqEdit->FieldByName("BookSum")->AsString(), "36");
    SendClick(e->BtSaveAdd);
    EXPECT_EQ(Rows("select Code, BookPrice, RegQty, BookSum, RegDate from MagzOrder"),
              (std::vector<std::string>{"S9|12|3|36|2024-05-06"}));
    typeInto(e->EditCode, "S9");
    script.ExpectMessage("该编号已有重码！请重新录入", IDOK);
    SendKey(e->EditCode, VK_TAB);
    EXPECT_EQ(e->AdoqEdit->FieldByName("Code")->AsString(), "");
}

} // namespace
