// The reader, reader-type, publisher, periodical, subscription and
// periodical write-off lists through their windows: searches typed in the
// boxes, delete guards that look at both loan tables, the delete clean-up,
// counters of the rows listed, the editors opened from the tool bar, and
// the state a write-off's delete gives back.
#include "CatalogueFixture.h"

#include "ADODB.h"
#include "Buttons.h"
#include "DBCtrls.h"
#include "ComCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/uBookPubData.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uMagzDataEdit.h"
#include "app/catalogue/uMagzOrderData.h"
#include "app/catalogue/uMagzRejectData.h"
#include "app/catalogue/uReaderData.h"
#include "app/catalogue/uReaderDataEdit.h"
#include "app/catalogue/uReaderTypeData.h"
#include "app/catalogue/uReaderTypeDataEdit.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "vq/grid/VQDBGrid.h"

#include <memory>

namespace {

// Every test here starts from two reader types and three readers, all of type 学生, with the
// business date fixed to one day. The helpers open a window, list a column of its query, and move
// its cursor.
class ListWindowsTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        BusinessDate = EncodeDate(2024, 5, 6);
        // 学生 is limited (IsLimit 1) and 职工 is not. Only 学生 has readers, so the type tests can
        // delete 职工 but are refused on 学生.
        Exec("insert into ReaderType (Code, IsLimit, IsLimit1) values ('学生', 1, 0), ('职工', 0, 0)");
        // Reader 003's name holds a quote, doubled inside the SQL literal, and an empty Py. The
        // search test uses it to show that a typed quote is searched as itself.
        Exec("insert into Readerinfo (Code, Name, Py, SortCode) values ('001', '张三', 'zs', '学生'), "
             "('002', '李四', 'ls', '学生'), ('003', 'O''Neil', '', '学生')");
    }
    // The window is built with no owner, and the returned pointer owns it. Events are processed
    // before returning so the list query has loaded when the test asserts.
    template <class T>
    std::unique_ptr<T> open() {
        std::unique_ptr<T> f(new T(nullptr));
        ShowAndActivate(f.get());
        ProcessEvents();
        return f;
    }
    // Walks the dataset from First to Eof, which leaves the cursor past the last row. A test that
    // needs a current row must call at() again afterwards.
    std::vector<std::string> listed(TDataSet* q, const char* field = "Code") {
        std::vector<std::string> codes;
        for (q->First(); !q->Eof(); q->Next()) codes.push_back(q->FieldByName(field)->AsString());
        return codes;
    }
    // The result of Locate is ignored. A code that is not in the list leaves the cursor on
    // whatever row it was on.
    void at(TDataSet* q, const std::string& code) { q->Locate("Code", Variant(code), {}); }
};

// The counter starts at 3 readers. Typing O'N and pressing Enter narrows the list to 003 alone,
// and the counter follows it down to 1.
TEST_F(ListWindowsTest, readerListSearchesAsTypedAndCounts) {
    auto f = open<TFrmReaderData>();
    EXPECT_EQ(f->EditQty->Value().AsInteger(), 3);
    SendText(f->Editcode, "O'N");
    SendKey(f->Editcode, VK_RETURN);
    EXPECT_EQ(listed(f->ADOqData), (std::vector<std::string>{"003"}));
    EXPECT_EQ(f->EditQty->Value().AsInteger(), 1);
}

// A single unreturned row in the periodical loan table Borrowinfo1 is enough to block the delete.
// The reader count stays 3.
TEST_F(ListWindowsTest, readerWithAnOpenPeriodicalLoanIsNotDeleted) {
    Exec("insert into Borrowinfo1 (Code, Rcode, State) values ('M1', '001', '未还')");
    auto f = open<TFrmReaderData>();
    at(f->ADOqData, "001");
    script.ExpectMessage("该读者还有未还图书,不能删除!", IDOK);
    SendClick(f->BtDelete);
    EXPECT_EQ(Scalar("select count(*) from Readerinfo"), "3");
}

// Reader 001 has a returned book in Borrowinfo and a reservation, not an open loan, in
// Borrowinfo1, so the guard lets the delete through. Afterwards only 002's loan row is left across
// both tables, and the counter drops from 3 to 2.
TEST_F(ListWindowsTest, readerDeleteTakesTheLoanRowsOfBothTables) {
    Exec("insert into Borrowinfo (Code, Rcode, State) values ('B1', '001', '已还'), ('B2', '002', '已还')");
    Exec("insert into Borrowinfo1 (Code, Rcode, State) values ('M1', '001', '预约')");
    auto f = open<TFrmReaderData>();
    at(f->ADOqData, "001");
    script.ExpectMessage("是否删除此记录,连同读者借书数据一起删除？", IDOK, "询问");
    SendClick(f->BtDelete);
    EXPECT_EQ(Rows("select Code from Readerinfo order by Code"), (std::vector<std::string>{"002", "003"}));
    EXPECT_EQ(Rows("select Rcode from Borrowinfo union all select Rcode from Borrowinfo1"),
              (std::vector<std::string>{"002"}));
    EXPECT_EQ(f->EditQty->Value().AsInteger(), 2);
}

// The scripted editor fills code, name and type, then saves and exits. The list then sits on the
// new row 010, and the counter rises from 3 to 4.
TEST_F(ListWindowsTest, readerAddedThroughTheListIsShownAndCounted) {
    auto f = open<TFrmReaderData>();
    script.ExpectForm("TFrmReaderDataEdit", mrNone, {}, [](TCustomForm* form) {
        auto* e = static_cast<TFrmReaderDataEdit*>(form);
        SendText(e->EditCode, "010");
        SendText(e->EditName, "王五");
        SendText(e->EditSort, "学生");
        SendClick(e->BtSaveExit);
    });
    SendClick(f->BtAdd);
    EXPECT_EQ(f->ADOqData->FieldByName("Code")->AsString(), "010");
    EXPECT_EQ(f->EditQty->Value().AsInteger(), 4);
    // ForceDirectories creates the screens folder under the build directory before the PNG of the
    // list is written into it.
    const std::string screens = std::string(BUILD_DIR) + "/test-output/screens/";
    ForceDirectories(screens);
    EXPECT_TRUE(SaveFormPng(f.get(), screens + "reader-list.png"));
}

// The flags display as words: 学生 has IsLimit 1, shown as 限制, and IsLimit1 0, shown as 不限制. Its
// delete is refused because readers use it, while 职工 is deleted after confirmation, leaving only
// 学生.
TEST_F(ListWindowsTest, readerTypeInUseIsNotDeletedAndFlagsReadAsWords) {
    auto f = open<TFrmReaderTypeData>();
    at(f->ADOqData, "学生");
    EXPECT_EQ(f->ADOqData->FieldByName("IsLimit")->DisplayText(), "限制");
    EXPECT_EQ(f->ADOqData->FieldByName("IsLimit1")->DisplayText(), "不限制");
    script.ExpectMessage("该类型还有读者数据,不能删除!", IDOK);
    SendClick(f->BtDelete);
    at(f->ADOqData, "职工");
    script.ExpectMessage("是否删除此记录？", IDOK);
    SendClick(f->BtDelete);
    EXPECT_EQ(Rows("select Code from ReaderType"), (std::vector<std::string>{"学生"}));
}

// A type's name is fixed once saved, so an edit starts at the loan days and
// walks the rules in the editor's order: days, then copies.
TEST_F(ListWindowsTest, readerTypeEditStartsAtItsLoanDaysAndWalksTheRulesInOrder) {
    // The editor has the code box read-only and the focus on the loan days. Each Enter moves on
    // through CeQty and then DBNumberEditEh1, Eh4 and Eh2. Alt+S saves, and Rows joins the columns
    // with '|', giving 职工|30|8.
    auto f = open<TFrmReaderTypeData>();
    at(f->ADOqData, "职工");
    script.ExpectForm("TFrmReaderTypeDataEdit", mrNone, {}, [](TCustomForm* form) {
        auto* e = static_cast<TFrmReaderTypeDataEdit*>(form);
        EXPECT_TRUE(e->EditCode->ReadOnly());
        EXPECT_EQ(e->ActiveControl(), e->EditLimitDay);
        SendTextToFocus(e, "30");
        SendKeyToFocus(e, VK_RETURN);
        EXPECT_EQ(e->ActiveControl(), e->EditCeQty);
        SendTextToFocus(e, "8");
        SendKeyToFocus(e, VK_RETURN);
        EXPECT_EQ(e->ActiveControl(), e->DBNumberEditEh1);
        SendKeyToFocus(e, VK_RETURN);
        EXPECT_EQ(e->ActiveControl(), e->DBNumberEditEh4);
        SendKeyToFocus(e, VK_RETURN);
        EXPECT_EQ(e->ActiveControl(), e->DBNumberEditEh2);
        SendKeyToFocus(e, 'S', TShiftState() << ssAlt);
    });
    SendClick(f->BtEdit);
    EXPECT_EQ(Rows("select Code, LimitDay, CeQty from ReaderType where Code='职工'"),
              (std::vector<std::string>{"职工|30|8"}));
}

// 续借次数 is a small integer: the digit that would pass 32767 is refused
// as it is typed, in words, and what was typed before it is saved.
TEST_F(ListWindowsTest, renewalCountBeyondWhatTheFieldHoldsIsRefusedAsTyped) {
    // Two Enters from the loan-days box reach DBNumberEditEh1. The message is expected before the
    // typing starts, and its full text is checked afterwards through Texts().
    auto f = open<TFrmReaderTypeData>();
    at(f->ADOqData, "职工");
    script.ExpectForm("TFrmReaderTypeDataEdit", mrNone, {}, [this](TCustomForm* form) {
        auto* e = static_cast<TFrmReaderTypeDataEdit*>(form);
        SendKeyToFocus(e, VK_RETURN);
        SendKeyToFocus(e, VK_RETURN);
        ASSERT_EQ(e->ActiveControl(), e->DBNumberEditEh1);
        script.ExpectMessage("输入的数值超出范围", IDOK, "提示");
        // The digits 4, 0, 0 and 0 give 4000. The final 0 would make 40000, which is above 32767,
        // so that keystroke alone is refused and 4000 is what gets saved.
        SendTextToFocus(e, "40000");
        EXPECT_EQ(script.Texts().back(), "输入的数值超出范围,只能在-32768到32767之间!");
        EXPECT_EQ(e->DBNumberEditEh1->Text(), "4000");
        SendKeyToFocus(e, 'S', TShiftState() << ssAlt);
    });
    SendClick(f->BtEdit);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select RenewTime from ReaderType where Code='职工'"), (std::vector<std::string>{"4000"}));
}

// Two publishers, with one book pointing at 清华大学出版社. Searching by the ISBN prefix 7-302 narrows
// the list to that publisher, and its delete is refused, so the table still holds 2 rows.
TEST_F(ListWindowsTest, publisherSearchAndDeleteGuard) {
    Exec("insert into Bookpub (Code, Isbn, Py) values ('电子工业出版社', '7-5053', 'dzgy'), ('清华大学出版社', '7-302', "
         "'qhdx')");
    Exec("insert into Bookinfo (Code, Name, Publisher) values ('B1', '书', '清华大学出版社')");
    auto f = open<TFrmBookPubData>();
    EXPECT_EQ(listed(f->ADOqData), (std::vector<std::string>{"清华大学出版社", "电子工业出版社"}));
    SendText(f->Editcode, "7-302");
    SendKey(f->Editcode, VK_RETURN);
    EXPECT_EQ(listed(f->ADOqData), (std::vector<std::string>{"清华大学出版社"}));
    script.ExpectMessage("该出版社还有图书数据,不能删除!", IDOK);
    SendClick(f->BtDelete);
    EXPECT_EQ(Scalar("select count(*) from Bookpub"), "2");
}

// M1 is on loan (外借) at 12.5, M2 has no state at 6, and M3 is written off (报废) at 6.25. M2 and M3
// share the class I2.
class PeriodicalListsTest : public ListWindowsTest {
protected:
    void SetUp() override {
        ListWindowsTest::SetUp();
        Exec("insert into Magzinfo (Code, Name, SortCode, Scode, BookPrice, IsOut, IsNew) values "
             "('M1', '求是', 'D6', 'D6/1', 12.5, '外借', 1), ('M2', '读者', 'I2', 'I2/1', 6, null, 0), "
             "('M3', '读者', 'I2', 'I2/2', 6.25, '报废', 1)");
    }
};

// The price counter covers every listed copy, the written-off one included: 12.5 + 6 + 6.25 =
// 24.75. Filtering on I2 leaves M2 and M3, giving 6 + 6.25 = 12.25.
TEST_F(PeriodicalListsTest, countersCoverTheRowsListed) {
    auto f = open<TFrmMagzData>();
    EXPECT_EQ(f->EditQty->Value().AsInteger(), 3);
    EXPECT_EQ(f->EditPrice->Text(), "24.75");
    SendText(f->EditSort, "I2");
    SendKey(f->EditSort, VK_RETURN);
    EXPECT_EQ(listed(f->ADOqData), (std::vector<std::string>{"M2", "M3"}));
    EXPECT_EQ(f->EditQty->Value().AsInteger(), 2);
    EXPECT_EQ(f->EditPrice->Text(), "12.25");
}

// M1's delete is refused because the copy is on loan. The editor is then answered with mrCancel
// after recording Rbx, and the list cursor stays on M1.
TEST_F(PeriodicalListsTest, copyOnLoanIsNotDeletedAndEditOpensOnItsKindOfIssue) {
    auto f = open<TFrmMagzData>();
    at(f->ADOqData, "M1");
    script.ExpectMessage("该书籍正在外借,不能删除!", IDOK);
    SendClick(f->BtDelete);
    EXPECT_EQ(Scalar("select count(*) from Magzinfo"), "3");
    bool current = false;
    script.ExpectForm("TFrmMagzDataEdit", mrCancel, {}, [&current](TCustomForm* form) {
        current = static_cast<TFrmMagzDataEdit*>(form)->Rbx->Checked();
    });
    SendClick(f->BtEdit);
    EXPECT_TRUE(current);
    EXPECT_EQ(f->ADOqData->FieldByName("Code")->AsString(), "M1");
}

// M3 is written off but still has an unreturned loan. The list shows the name 读者 through BName,
// and deleting the write-off sets M3 back to 外借, leaving the list empty.
TEST_F(PeriodicalListsTest, deletingAWriteOffGivesTheCopyItsStateBack) {
    Exec("insert into MagzReject (Code, Finesum) values ('M3', 6.25)");
    Exec("insert into Borrowinfo1 (Code, Rcode, State) values ('M3', '001', '未还')");
    auto f = open<TFrmMagzRejectData>();
    EXPECT_EQ(listed(f->ADOqData, "BName"), (std::vector<std::string>{"读者"}));
    script.ExpectMessage("是否删除此记录？", IDOK);
    SendClick(f->BtDelete);
    EXPECT_EQ(Scalar("select IsOut from Magzinfo where Code='M3'"), "外借");
    EXPECT_TRUE(f->ADOqData->IsEmpty());
}

// S1 has received 12 of 12, S2 0 of 0 and S3 5 of 12. Cancel keeps all 3 rows, and OK removes only
// S1, so S2 with nothing ordered stays in the list.
TEST_F(PeriodicalListsTest, clearingFullyReceivedSubscriptionsAsksAndReadsTheListAgain) {
    Exec("insert into MagzOrder (Code, Name, RegQty, BeBuy) values ('S1', '求是', 12, 12), ('S2', '新', 0, 0), "
         "('S3', '读者', 12, 5)");
    auto f = open<TFrmMagzOrderData>();
    script.ExpectMessage("是否删除全部已购齐的征订记录？", IDCANCEL);
    SendClick(f->BtClear);
    EXPECT_EQ(Scalar("select count(*) from MagzOrder"), "3");
    script.ExpectMessage("是否删除全部已购齐的征订记录？", IDOK);
    SendClick(f->BtClear);
    EXPECT_EQ(listed(f->ADOqData), (std::vector<std::string>{"S2", "S3"}));
}

} // namespace
