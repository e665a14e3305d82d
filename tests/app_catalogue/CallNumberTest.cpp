// Call numbers of copies that come with one: copied into the book editor
// from a record by its ISBN, typed by hand for a title the catalogue holds,
// transferred from the pre-catalogue by 转库. A title's copies share one
// number, two titles never share one, and the number a form or a list shows
// is the number stored. The lists open from the main window's menu, as a
// librarian opens them, and are driven with clicks and keys.
#include "CatalogueFixture.h"

#include "ADODB.h"
#include "Buttons.h"
#include "DBCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uBookPreData.h"
#include "app/core/uMain.h"
#include "support/MainWindowStart.h"

#include <string>
#include <vector>

namespace {

const char* const AskBarcode = "请输入图书编号(条码号)";

class CallNumberTest : public CatalogueFixture {
protected:
    TFrmMain* main = nullptr;

    void SetUp() override {
        CatalogueFixture::SetUp();
        Exec("delete from AcctInfo");
        Exec("insert into AcctInfo (CorpName, IfExcced) values ('城东图书馆', 0)");
        // A tree of the tests' own, whose keys the classes the database
        // comes with would already hold.
        Exec("delete from Type");
        Exec("insert into Type (sKey, ParentKey, SortCode, SortName) values ('000003','00','K2','中国史'), "
             "('000001','00','I24','小说')");
        // K2 runs to 5 in the catalogue: the next number there is K2/6.
        Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
             "('K001','目录测试书','978-7-5000-0001-1','K2','1','K2/1'), "
             "('K002','新书乙','978-7-5000-0002-8','K2','2','K2/2'), "
             "('K005','新书甲','978-7-5000-0005-9','K2','5','K2/5')");
        ASSERT_TRUE(StartMainWindow(script, main, "Admin", EncodeDate(2025, 3, 10)));
    }
    void TearDown() override {
        delete main;
        ProcessEvents();
        CatalogueFixture::TearDown();
    }
    // The list the main menu's item opens, in front.
    template <class T>
    T* openList(const char* item) {
        ChooseMenuItem(main, main->Item(item));
        return dynamic_cast<T*>(main->ActiveMDIChild());
    }
    // A pre-catalogue record; filed is its "SortCode|SortNum|Scode".
    void addPreRecord(const std::string& name, const std::string& isbn, const std::string& filed) {
        const size_t first = filed.find('|'), second = filed.find('|', first + 1);
        Exec("insert into BookinfoPre (Name, BookIsbn, SortCode, SortNum, Scode) values ('" + name + "','" + isbn +
             "','" + filed.substr(0, first) + "','" + filed.substr(first + 1, second - first - 1) + "','" +
             filed.substr(second + 1) + "')");
    }
    // "SortCode|SortNum|Scode" of the copy code.
    std::string filed(const std::string& code) {
        const std::vector<std::string> rows =
            Rows("select SortCode, SortNum, Scode from Bookinfo where Code='" + code + "'");
        return rows.empty() ? "(no copy " + code + ")" : rows.front();
    }
    // The same, of the current row of a list.
    static std::string listed(TDataSet* list) {
        return list->FieldByName("SortCode")->AsString() + "|" + list->FieldByName("SortNum")->AsString() + "|" +
               list->FieldByName("Scode")->AsString();
    }
    // The same, as the book editor's boxes show it.
    static std::string shown(TFrmBookDataEdit* e) {
        return e->EditSort->Text() + "|" + e->DBEdit8->Text() + "|" + e->EditSCode->Text();
    }
    // ISBN typed into the editor's box and Enter, which looks it up.
    static void enterIsbn(TFrmBookDataEdit* e, const std::string& isbn) {
        SendClick(e->EditISBN);
        SendTextToFocus(e, isbn);
        SendKeyToFocus(e, VK_RETURN);
    }
};

// A pre-catalogue record, and the call number its copy gets in the
// catalogue above (新书甲 holds K2/5, 新书乙 K2/2, 目录测试书 K2/1).
struct BroughtRow {
    const char* name;
    const char* title;
    const char* isbn;
    const char* brought; // the record's SortCode|SortNum|Scode
    const char* given;   // the copy's
};

const BroughtRow broughtRows[] = {
    {"titleHeldTakesItsNumber", "新书甲", "978-7-5000-0005-9", "K2|7|K2/7", "K2|5|K2/5"},
    {"titleHeldInAnotherClassTakesItsNumberThere", "新书甲", "978-7-5000-0005-9", "I24|3|I24/3", "K2|5|K2/5"},
    {"numberAnotherTitleHoldsIsNumberedAfresh", "新书丙", "978-7-5000-0003-5", "K2|2|K2/2", "K2|6|K2/6"},
    {"numberNobodyHoldsIsKept", "新书丁", "978-7-5000-0004-2", "K2|9|K2/9", "K2|9|K2/9"},
    {"recordWithoutANumberIsNumberedInItsClass", "新书戊", "978-7-5000-0006-6", "K2||", "K2|6|K2/6"},
};

class CopiedFromThePreCatalogue : public CallNumberTest, public ::testing::WithParamInterface<BroughtRow> {};

// 套录 with 预编库, as the editor opens: the form showed the record's own
// number while the save numbered every copy afresh, a free number and the
// title's own included.
TEST_P(CopiedFromThePreCatalogue, showsAndStoresTheNumberItsTitleIsDue) {
    const BroughtRow& r = GetParam();
    addPreRecord(r.title, r.isbn, r.brought);
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        ASSERT_TRUE(e->ChkSet->Checked());
        ASSERT_TRUE(e->Rb2->Checked());
        SendText(e->EditCode, "K100");
        enterIsbn(e, r.isbn);
        ASSERT_TRUE(e->EditSort->Focused());
        EXPECT_EQ(shown(e), r.given);
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(filed("K100"), r.given);
    EXPECT_EQ(listed(list->ADOqData), r.given);
}

INSTANTIATE_TEST_SUITE_P(Rows, CopiedFromThePreCatalogue, ::testing::ValuesIn(broughtRows), RowName());

class TransferredFromThePreCatalogue : public CallNumberTest, public ::testing::WithParamInterface<BroughtRow> {};

// 转库 carried the record's number into the catalogue as it stood, though
// pre-catalogue numbers count pre-catalogue records only. The record stays
// (保留副本 is ticked at start) and shows the number its copy was given.
TEST_P(TransferredFromThePreCatalogue, storesAndListsTheNumberItsTitleIsDue) {
    const BroughtRow& r = GetParam();
    addPreRecord(r.title, r.isbn, r.brought);
    auto* list = openList<TFrmBookPreData>("NBookPreSet");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->ChkZk->Checked());
    script.ExpectInput(AskBarcode, "K100");
    SendClick(list->Btzk);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(filed("K100"), r.given);
    EXPECT_EQ(list->ADOqData->FieldByName("Name")->AsString(), r.title);
    EXPECT_EQ(listed(list->ADOqData), r.given);
}

INSTANTIATE_TEST_SUITE_P(Rows, TransferredFromThePreCatalogue, ::testing::ValuesIn(broughtRows), RowName());

// Records transferred one after another, each leaving the list: two of one
// title end with one number, and a number a record brought that a title
// transferred before it took goes to neither of them twice.
TEST_F(CallNumberTest, recordsTransferredInTurnShareANumberOnlyWithinATitle) {
    addPreRecord("新书丙", "978-7-5000-0003-5", "K2|1|K2/1");
    addPreRecord("新书丙", "978-7-5000-0003-5", "K2|3|K2/3");
    addPreRecord("新书丁", "978-7-5000-0004-2", "K2|6|K2/6");
    addPreRecord("新书己", "978-7-5000-0007-3", "K2|9|K2/9");
    addPreRecord("新书庚", "978-7-5000-0008-0", "K2|9|K2/9");
    auto* list = openList<TFrmBookPreData>("NBookPreSet");
    ASSERT_NE(list, nullptr);
    SendClick(list->ChkZk);
    ASSERT_FALSE(list->ChkZk->Checked());
    for (const char* code : {"T1", "T2", "T3", "T4", "T5"}) {
        script.ExpectInput(AskBarcode, code);
        SendClick(list->Btzk);
    }
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Code, Name, SortCode, SortNum, Scode from Bookinfo where Code like 'T%' order by Code"),
              (std::vector<std::string>{"T1|新书丙|K2|6|K2/6", "T2|新书丙|K2|6|K2/6", "T3|新书丁|K2|7|K2/7",
                                        "T4|新书己|K2|9|K2/9", "T5|新书庚|K2|10|K2/10"}));
    EXPECT_EQ(Scalar("select count(*) from BookinfoPre"), "0");
}

// Two copies of a new title catalogued one after the other from its
// pre-catalogue record: the form showed the record's K2/1, which 目录测试书
// holds, while the saves stored K2/6 and then K2/7.
TEST_F(CallNumberTest, copiesOfANewTitleSavedInTurnShareTheNumberShown) {
    addPreRecord("新书丙", "978-7-5000-0003-5", "K2|1|K2/1");
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        for (const std::string code : {"C1", "C2"}) {
            ASSERT_TRUE(e->EditCode->Focused()) << code;
            SendTextToFocus(e, code);
            enterIsbn(e, "978-7-5000-0003-5");
            EXPECT_EQ(shown(e), "K2|6|K2/6") << code;
            SendClick(code == "C1" ? e->BtSaveAdd : e->BtSaveExit);
        }
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Code, Name, SortCode, SortNum, Scode from Bookinfo where Code in ('C1', 'C2') order by Code"),
              (std::vector<std::string>{"C1|新书丙|K2|6|K2/6", "C2|新书丙|K2|6|K2/6"}));
}

// A copy typed by hand (套录 off): the class typed first gave it the next
// number, and the ISBN of a title the catalogue holds, entered after, left
// it there: the title had two numbers.
TEST_F(CallNumberTest, copyTypedByHandTakesTheNumberOfTheTitleItsIsbnNames) {
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        SendClick(e->ChkSet);
        ASSERT_FALSE(e->ChkSet->Checked());
        SendText(e->EditCode, "H1");
        SendClick(e->EditSort);
        SendTextToFocus(e, "K2");
        SendClick(e->EditName);
        EXPECT_EQ(shown(e), "K2|6|K2/6");
        SendTextToFocus(e, "新书甲");
        enterIsbn(e, "978-7-5000-0005-9");
        EXPECT_EQ(shown(e), "K2|5|K2/5");
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Name, SortCode, SortNum, Scode from Bookinfo where Code='H1'"),
              (std::vector<std::string>{"新书甲|K2|5|K2/5"}));
}

// A copy opened with 修改 and filled by 套录 from a pre-catalogue record
// kept the record's K2/2, which 新书乙 holds.
TEST_F(CallNumberTest, editedCopyFilledFromARecordGetsANumberOfItsOwn) {
    Exec("insert into Bookinfo (Code, Name, SortCode) values ('E1','待编','K2')");
    addPreRecord("新书丙", "978-7-5000-0003-5", "K2|2|K2/2");
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    SendClick(list->Editcode);
    SendTextToFocus(list, "E1");
    SendKeyToFocus(list, VK_RETURN);
    ASSERT_EQ(list->ADOqData->RecordCount(), 1);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        enterIsbn(e, "978-7-5000-0003-5");
        EXPECT_EQ(shown(e), "K2|6|K2/6");
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtEdit);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Name, SortCode, SortNum, Scode from Bookinfo where Code='E1'"),
              (std::vector<std::string>{"新书丙|K2|6|K2/6"}));
}

} // namespace
