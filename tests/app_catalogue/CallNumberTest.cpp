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
#include "app/admin/SchemaUpgrade.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uBookPreData.h"
#include "app/core/uMain.h"
#include "support/MainWindowStart.h"

#include <functional>
#include <map>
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
             "('000001','00','I24','小说'), ('000004','00','O4','物理学')");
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
    // The box's text replaced by text, as a person selects it all and types.
    static void retype(TFrmBookDataEdit* e, TWinControl* box, const std::string& text) {
        SendClick(box);
        SendKeyToFocus(e, 'A', TShiftState{} << ssCtrl);
        SendTextToFocus(e, text);
        ASSERT_EQ(static_cast<TDBEdit*>(box)->Text(), text);
    }
    // A copy E1 of 新书丙, filed K2/7, opened with 修改 from the list; its
    // editor goes to edit.
    void editCopyE1(const std::function<void(TFrmBookDataEdit*)>& edit) {
        Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
             "('E1','新书丙','978-7-5000-0003-5','K2','7','K2/7')");
        auto* list = openList<TFrmBookData>("NBookSet");
        ASSERT_NE(list, nullptr);
        SendClick(list->Editcode);
        SendTextToFocus(list, "E1");
        SendKeyToFocus(list, VK_RETURN);
        ASSERT_EQ(list->ADOqData->RecordCount(), 1);
        script.ExpectForm("TFrmBookDataEdit", mrNone, {},
                          [&](TCustomForm* f) { edit(static_cast<TFrmBookDataEdit*>(f)); });
        SendClick(list->BtEdit);
        EXPECT_TRUE(script.Unused().empty());
    }
    // ISBN typed into the editor's box and Enter, which looks it up.
    static void enterIsbn(TFrmBookDataEdit* e, const std::string& isbn) {
        SendClick(e->EditISBN);
        SendTextToFocus(e, isbn);
        SendKeyToFocus(e, VK_RETURN);
    }
    // A new copy S1 of 新书丁 (K2/7 in the catalogue) typed by hand, its
    // ISBN typed and entered: the box shows what the save keeps, and the
    // copy takes the book's number.
    void copyOfTheBookTypedByHand(const std::string& typed, const std::string& kept) {
        auto* list = openList<TFrmBookData>("NBookSet");
        ASSERT_NE(list, nullptr);
        script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
            auto* e = static_cast<TFrmBookDataEdit*>(f);
            SendClick(e->ChkSet);
            SendText(e->EditCode, "S1");
            SendClick(e->EditSort);
            SendTextToFocus(e, "K2");
            SendClick(e->EditName);
            SendTextToFocus(e, "新书丁");
            enterIsbn(e, typed);
            EXPECT_EQ(e->EditISBN->Text(), kept);
            EXPECT_EQ(shown(e), "K2|7|K2/7");
            SendClick(e->BtSaveExit);
        });
        SendClick(list->BtAdd);
        EXPECT_TRUE(script.Unused().empty());
        EXPECT_EQ(Rows("select BookIsbn, SortNum, Scode from Bookinfo where Code='S1'"),
                  (std::vector<std::string>{kept + "|7|K2/7"}));
    }
    // The same, the catalogue's copy of 新书丁 spelt 978-7-5000-2222-0.
    void typedIsbnKeepsItsBook(const std::string& typed, const std::string& kept) {
        Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
             "('K007','新书丁','978-7-5000-2222-0','K2','7','K2/7')");
        copyOfTheBookTypedByHand(typed, kept);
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
    // The title the person is told holds the record's number; nullptr:
    // nothing said.
    const char* heldBy = nullptr;
};

const BroughtRow broughtRows[] = {
    {"titleHeldTakesItsNumber", "新书甲", "978-7-5000-0005-9", "K2|7|K2/7", "K2|5|K2/5"},
    {"titleHeldInAnotherClassTakesItsNumberThere", "新书甲", "978-7-5000-0005-9", "I24|3|I24/3", "K2|5|K2/5"},
    {"numberAnotherTitleHoldsIsNumberedAfresh", "新书丙", "978-7-5000-0003-5", "K2|2|K2/2", "K2|6|K2/6", "新书乙"},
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
        if (r.heldBy) script.ExpectMessage(std::string("已是《") + r.heldBy + "》的索书号", IDOK);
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
    if (r.heldBy) script.ExpectMessage(std::string("已是《") + r.heldBy + "》的索书号", IDOK);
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
    // The person is told of each number that gave way to another title's.
    const std::map<std::string, const char*> told = {
        {"T1", "索书号 K2/1 已是《目录测试书》的索书号,本书的索书号为 K2/6"},
        {"T3", "索书号 K2/6 已是《新书丙》的索书号,本书的索书号为 K2/7"},
        {"T5", "索书号 K2/9 已是《新书己》的索书号,本书的索书号为 K2/10"}};
    for (const char* code : {"T1", "T2", "T3", "T4", "T5"}) {
        script.ExpectInput(AskBarcode, code);
        if (told.count(code)) script.ExpectMessage(told.at(code), IDOK);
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
            // Each time 套录 brings the record's K2/1, which another title holds.
            script.ExpectMessage("索书号 K2/1 已是《目录测试书》的索书号,本书的索书号为 K2/6", IDOK);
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
        script.ExpectMessage("索书号 K2/2 已是《新书乙》的索书号,本书的索书号为 K2/6", IDOK);
        enterIsbn(e, "978-7-5000-0003-5");
        EXPECT_EQ(shown(e), "K2|6|K2/6");
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtEdit);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Name, SortCode, SortNum, Scode from Bookinfo where Code='E1'"),
              (std::vector<std::string>{"新书丙|K2|6|K2/6"}));
}

// ------------------------------------------------ numbers typed or brought

// A call number that comes typed or brought, and what the copy of 新书丙 it
// is given to (a new title in K2, where 1, 2 and 5 are held and 6 is next)
// stores. A blank before or after a number made it nobody's, and a typed
// number another title holds was replaced without a word, or kept by 修改.
struct TypedRow {
    const char* name;
    const char* typed;
    const char* given;
    const char* heldBy; // the title the person is told holds it; nullptr: nothing said
};

const TypedRow typedRows[] = {
    {"heldNumber", "K2/2", "K2/6", "新书乙"},
    {"blankAfter", "K2/1 ", "K2/6", "目录测试书"},
    {"blankBefore", " K2/2", "K2/6", "新书乙"},
    {"blanksBoth", "  K2/5 ", "K2/6", "新书甲"},
    {"fullWidthBlankAfter", "K2/1\xE3\x80\x80", "K2/6", "目录测试书"},
    {"fullWidthBlankBefore", "\xE3\x80\x80K2/5", "K2/6", "新书甲"},
    {"freeNumberStoredWithoutItsBlanks", " K2/9\xE3\x80\x80", "K2/9", nullptr},
    // Spellings that read K2/1 on the spine kept it beside 目录测试书, and
    // a free number kept its zeros and a 书次号 of another number.
    {"blanksAroundTheSlash", "K2 / 1", "K2/6", "目录测试书"},
    {"blankAfterTheSlash", "K2/ 1", "K2/6", "目录测试书"},
    {"leadingZero", "K2/01", "K2/6", "目录测试书"},
    {"leadingZeros", "K2/002", "K2/6", "新书乙"},
    {"noBreakSpaceBefore", "\xC2\xA0K2/1", "K2/6", "目录测试书"},
    {"noBreakSpaceAfter", "K2/5\xC2\xA0", "K2/6", "新书甲"},
    {"fullWidthSlash",
     "K2\xEF\xBC\x8F"
     "1",
     "K2/6", "目录测试书"},
    {"fullWidthClassAndNumber", "\xEF\xBC\xAB\xEF\xBC\x92/\xEF\xBC\x95", "K2/6", "新书甲"},
    // Marks that show nothing were no blanks: the number was refused as none.
    {"zeroWidthJoiner",
     "K2/\xE2\x80\x8D"
     "1",
     "K2/6", "目录测试书"},
    {"wordJoiner", "K2\xE2\x81\xA0/2", "K2/6", "新书乙"},
    {"softHyphen",
     "K2/\xC2\xAD"
     "5",
     "K2/6", "新书甲"},
    {"freeNumberWithoutItsZeros", "K2/009", "K2/9", nullptr},
    {"zeroIsANumberToo", "K2/0", "K2/0", nullptr},
    {"largestTheColumnHolds", "K2/99999999999999999", "K2/99999999999999999", nullptr},
};

// The 书次号 a stored call number carries: its running number.
std::string runningNumberOf(const std::string& scode) { return scode.substr(scode.find('/') + 1); }

// "Name|SortNum|Scode" of a copy of 新书丙 given scode.
std::string filedAs(const std::string& scode) { return "新书丙|" + runningNumberOf(scode) + "|" + scode; }

// What the person is told when row's number gives way.
std::string toldOf(const TypedRow& r) {
    return std::string("已是《") + r.heldBy + "》的索书号,本书的索书号为 " + r.given;
}

class TypedNumber : public CallNumberTest, public ::testing::WithParamInterface<TypedRow> {};

TEST_P(TypedNumber, inANewCopyGivesWayToTheTitleHoldingIt) {
    const TypedRow& r = GetParam();
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        SendClick(e->ChkSet);
        ASSERT_FALSE(e->ChkSet->Checked());
        SendText(e->EditCode, "N1");
        SendClick(e->EditSort);
        SendTextToFocus(e, "K2");
        SendClick(e->EditName);
        SendTextToFocus(e, "新书丙");
        retype(e, e->EditSCode, r.typed);
        if (r.heldBy) script.ExpectMessage(toldOf(r), IDOK);
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Name, SortNum, Scode from Bookinfo where Code='N1'"),
              (std::vector<std::string>{filedAs(r.given)}));
}

TEST_P(TypedNumber, inASavedCopyGivesWayToTheTitleHoldingIt) {
    const TypedRow& r = GetParam();
    editCopyE1([&](TFrmBookDataEdit* e) {
        retype(e, e->EditSCode, r.typed);
        if (r.heldBy) script.ExpectMessage(toldOf(r), IDOK);
        SendClick(e->BtSaveExit);
    });
    EXPECT_EQ(Rows("select Name, SortNum, Scode from Bookinfo where Code='E1'"),
              (std::vector<std::string>{filedAs(r.given)}));
}

TEST_P(TypedNumber, broughtByATransferGivesWayToTheTitleHoldingIt) {
    const TypedRow& r = GetParam();
    addPreRecord("新书丙", "978-7-5000-0003-5", std::string("K2|3|") + r.typed);
    auto* list = openList<TFrmBookPreData>("NBookPreSet");
    ASSERT_NE(list, nullptr);
    script.ExpectInput(AskBarcode, "K100");
    if (r.heldBy) script.ExpectMessage(toldOf(r), IDOK);
    SendClick(list->Btzk);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Name, SortNum, Scode from Bookinfo where Code='K100'"),
              (std::vector<std::string>{filedAs(r.given)}));
}

// 套录 from a pre-catalogue record that brings the number: the form shows
// and the save stores the number as the spine reads it.
TEST_P(TypedNumber, copiedByCopyCataloguingGivesWayToTheTitleHoldingIt) {
    const TypedRow& r = GetParam();
    addPreRecord("新书丙", "978-7-5000-0003-5", std::string("K2|3|") + r.typed);
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        SendText(e->EditCode, "K100");
        if (r.heldBy) script.ExpectMessage(toldOf(r), IDOK);
        enterIsbn(e, "978-7-5000-0003-5");
        EXPECT_EQ(shown(e), std::string("K2|") + runningNumberOf(r.given) + "|" + r.given);
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Name, SortNum, Scode from Bookinfo where Code='K100'"),
              (std::vector<std::string>{filedAs(r.given)}));
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedNumber, ::testing::ValuesIn(typedRows), RowName());

// Line breaks no box takes, in a record's number: a record filled from a
// spreadsheet cell holds them, and they made K2/1 another number.
const TypedRow brokenRows[] = {
    {"lineFeedAfterTheSlash", "K2/\n1", "K2/6", "目录测试书"},
    {"carriageReturnAfter", "K2/1\r", "K2/6", "目录测试书"},
    {"crLfBefore", "\r\nK2/5", "K2/6", "新书甲"},
    {"freeNumberStoredInOneLine", "K2/\r\n9", "K2/9", nullptr},
};

class BrokenNumber : public CallNumberTest, public ::testing::WithParamInterface<TypedRow> {};

TEST_P(BrokenNumber, broughtByATransferReadsAsTheSpineDoes) {
    const TypedRow& r = GetParam();
    addPreRecord("新书丙", "978-7-5000-0003-5", std::string("K2|3|") + r.typed);
    auto* list = openList<TFrmBookPreData>("NBookPreSet");
    ASSERT_NE(list, nullptr);
    script.ExpectInput(AskBarcode, "K100");
    if (r.heldBy) script.ExpectMessage(toldOf(r), IDOK);
    SendClick(list->Btzk);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Name, SortNum, Scode from Bookinfo where Code='K100'"),
              (std::vector<std::string>{filedAs(r.given)}));
}

TEST_P(BrokenNumber, copiedByCopyCataloguingReadsAsTheSpineDoes) {
    const TypedRow& r = GetParam();
    addPreRecord("新书丙", "978-7-5000-0003-5", std::string("K2|3|") + r.typed);
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        SendText(e->EditCode, "K100");
        if (r.heldBy) script.ExpectMessage(toldOf(r), IDOK);
        enterIsbn(e, "978-7-5000-0003-5");
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Name, SortNum, Scode from Bookinfo where Code='K100'"),
              (std::vector<std::string>{filedAs(r.given)}));
}

INSTANTIATE_TEST_SUITE_P(Rows, BrokenNumber, ::testing::ValuesIn(brokenRows), RowName());

// A number that is none, or another class's, was stored as it was typed:
// it is refused in words, by 新增 and by 转库, and nothing is written.
struct UnfiledRow {
    const char* name;
    const char* typed;
    const char* told;
};

const UnfiledRow unfiledRows[] = {
    {"dash", "K2-1", "索书号 K2-1 不是“分类号/书次号”的形式,未保存。"},
    {"noNumber", "K2/", "索书号 K2/ 不是“分类号/书次号”的形式,未保存。"},
    {"letterInTheNumber", "K2/1a", "索书号 K2/1a 不是“分类号/书次号”的形式,未保存。"},
    {"anotherClass", "I24/3", "索书号 I24/3 不是分类号 K2 的索书号,未保存。"},
};

class UnfiledNumber : public CallNumberTest, public ::testing::WithParamInterface<UnfiledRow> {};

TEST_P(UnfiledNumber, typedIntoANewCopyIsRefused) {
    const UnfiledRow& r = GetParam();
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        SendClick(e->ChkSet);
        SendText(e->EditCode, "N1");
        SendClick(e->EditSort);
        SendTextToFocus(e, "K2");
        SendClick(e->EditName);
        SendTextToFocus(e, "新书丙");
        retype(e, e->EditSCode, r.typed);
        script.ExpectMessage(r.told, IDOK);
        SendClick(e->BtSaveExit);
        EXPECT_TRUE(e->Visible());
        SendClick(e->BtCancelExit);
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Scalar("select count(*) from Bookinfo where Code='N1'"), "0");
}

TEST_P(UnfiledNumber, broughtByATransferIsRefused) {
    const UnfiledRow& r = GetParam();
    addPreRecord("新书丙", "978-7-5000-0003-5", std::string("K2|3|") + r.typed);
    auto* list = openList<TFrmBookPreData>("NBookPreSet");
    ASSERT_NE(list, nullptr);
    SendClick(list->ChkZk);
    script.ExpectInput(AskBarcode, "K100");
    script.ExpectMessage(r.told, IDOK);
    SendClick(list->Btzk);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Scalar("select count(*) from Bookinfo where Code='K100'"), "0");
    EXPECT_EQ(Scalar("select count(*) from BookinfoPre"), "1");
}

INSTANTIATE_TEST_SUITE_P(Rows, UnfiledNumber, ::testing::ValuesIn(unfiledRows), RowName());

// 修改 moved a copy to another class and left it the number of the old
// one: it is numbered in the class it moved to.
TEST_F(CallNumberTest, savedCopyMovedToAnotherClassIsNumberedThere) {
    editCopyE1([&](TFrmBookDataEdit* e) {
        retype(e, e->EditSort, "O4");
        SendClick(e->BtSaveExit);
    });
    EXPECT_EQ(filed("E1"), "O4|1|O4/1");
}

// One book's ISBN spelt three ways counted as three titles: 套录 copied
// nothing and the book got a number of each spelling. Full-width digits,
// as a Chinese input method types them, counted as no ISBN at all, typed
// or stored.
struct SpellingRow {
    const char* name;
    const char* isbn;                         // typed or transferred
    const char* stored = "978-7-5000-2222-0"; // the catalogue's copy's
    // What a copy made from the stored one keeps, within its column;
    // nullptr: the stored spelling.
    const char* kept = nullptr;
};

const SpellingRow spellingRows[] = {
    {"scanned", "9787500022220"},
    {"isbn10", "7-5000-2222-0"},
    {"isbn10WithoutHyphens", "7500022220"},
    {"fullWidth13", "\xEF\xBC\x99\xEF\xBC\x97\xEF\xBC\x98\xEF\xBC\x97\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90"
                    "\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x90"},
    {"fullWidthHyphenated10", "\xEF\xBC\x97\xEF\xBC\x8D\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x8D\xEF"
                              "\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x8D\xEF\xBC\x90"},
    {"storedInFullWidth", "978-7-5000-2222-0",
     "\xEF\xBC\x99\xEF\xBC\x97\xEF\xBC\x98\xEF\xBC\x8D\xEF\xBC\x97\xEF\xBC\x8D\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90\xEF"
     "\xBC\x90\xEF\xBC\x8D\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x8D\xEF\xBC\x90"},
    {"storedAsIsbn10WithALabel", "9787500022220", "ISBN 7-5000-2222-0"},
    // Stored spellings the look-up by the ISBN's digits missed: a new copy
    // got a second number (K2/6 beside K2/7) and 套录 found nothing.
    {"storedWithDots", "9787500022220", "978.7.5000.2222.0"},
    {"storedWithANoBreakSpace", "9787500022220", "978-7-5000\xC2\xA0" "2222-0"},
    {"storedWithALineBreak", "9787500022220", "978-7-5000-\n2222-0"},
    {"storedWithTabs", "9787500022220", "978\t7\t5000\t2222\t0"},
    {"storedWithAFullWidthLabel", "9787500022220", "\xEF\xBC\xA9\xEF\xBC\xB3\xEF\xBC\xA2\xEF\xBC\xAE 7-5000-2222-0"},
    // Text around the number joined its digits: another title.
    {"storedWithTheIsbn13Label", "9787500022220", "ISBN-13: 978-7-5000-2222-0", "978-7-5000-2222-0"},
    {"storedWithTheIsbn10Label", "9787500022220", "ISBN-10: 7500022220"},
    {"storedWithACipClass", "9787500022220", "7-5000-2222-0/K\xC2\xB7" "12"},
    {"storedWithAPrice", "9787500022220", "7-5000-2222-0 25.00"},
};

class IsbnSpelling : public CallNumberTest, public ::testing::WithParamInterface<SpellingRow> {
protected:
    void SetUp() override {
        CallNumberTest::SetUp();
        Exec(std::string("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
                         "('K007','新书丁','") +
             GetParam().stored + "','K2','7','K2/7')");
        keyTheLibrary();
    }
    // The rows written here by another connection, as the program keys
    // them when it opens the file: the look-ups find them by their keys.
    void keyTheLibrary() { UpgradeSchema(DMData->ADOConnection1); }
    std::string kept() const { return GetParam().kept ? GetParam().kept : GetParam().stored; }
    // 套录 of the book, its ISBN typed as the row gives it, into a new copy
    // S1, from 图书库 or from 预编库: the form shows and the save stores the
    // book's number, and the copied columns include its ISBN as it was spelt.
    void copyCatalogue(bool fromTheCatalogue) {
        auto* list = openList<TFrmBookData>("NBookSet");
        ASSERT_NE(list, nullptr);
        script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
            auto* e = static_cast<TFrmBookDataEdit*>(f);
            TRadioButton* source = fromTheCatalogue ? e->Rb1 : e->Rb2;
            SendClick(source);
            ASSERT_TRUE(source->Checked());
            SendText(e->EditCode, "S1");
            enterIsbn(e, GetParam().isbn);
            EXPECT_EQ(shown(e), "K2|7|K2/7");
            SendClick(e->BtSaveExit);
        });
        SendClick(list->BtAdd);
        EXPECT_TRUE(script.Unused().empty());
        EXPECT_EQ(Rows("select Name, BookIsbn, Scode from Bookinfo where Code='S1'"),
                  (std::vector<std::string>{"新书丁|" + kept() + "|K2/7"}));
    }
};

TEST_P(IsbnSpelling, copyCataloguingFromTheCatalogueFindsTheBook) { copyCatalogue(true); }

// 套录 with 预编库: a record of the book, spelt as the copy is.
TEST_P(IsbnSpelling, copyCataloguingFromThePreCatalogueFindsTheRecord) {
    addPreRecord("新书丁", GetParam().stored, "K2|3|K2/3");
    keyTheLibrary();
    copyCatalogue(false);
}

TEST_P(IsbnSpelling, copyTypedByHandTakesTheBooksNumber) {
    copyOfTheBookTypedByHand(GetParam().isbn, GetParam().isbn);
}

TEST_P(IsbnSpelling, transferredRecordTakesTheBooksNumber) {
    addPreRecord("新书丁", GetParam().isbn, "K2|1|K2/1");
    auto* list = openList<TFrmBookPreData>("NBookPreSet");
    ASSERT_NE(list, nullptr);
    script.ExpectInput(AskBarcode, "K100");
    script.ExpectMessage("已是《目录测试书》的索书号,本书的索书号为 K2/7", IDOK);
    SendClick(list->Btzk);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(filed("K100"), "K2|7|K2/7");
}

INSTANTIATE_TEST_SUITE_P(Rows, IsbnSpelling, ::testing::ValuesIn(spellingRows), RowName());

// An ISBN typed with its label ran past the box's 20 characters, which cut
// off its check digit without a word: the book became another title. The
// box takes it whole, and the ISBN is kept without what is no part of the
// number; one no column can hold is refused in words.
TEST_F(CallNumberTest, isbnPastItsColumnKeepsItsBook) {
    typedIsbnKeepsItsBook("ISBN 978-7-5000-2222-0", "978-7-5000-2222-0");
}

// Text around the number, typed whole: the line a CIP block gives (its
// class after the number joined the digits, 978750002222012), the label's
// 13, a price. The copy became another title.
struct TypedIsbnRow {
    const char* name;
    const char* typed;
    const char* kept;
};

class TypedIsbn : public CallNumberTest, public ::testing::WithParamInterface<TypedIsbnRow> {};

TEST_P(TypedIsbn, keepsItsBook) { typedIsbnKeepsItsBook(GetParam().typed, GetParam().kept); }

INSTANTIATE_TEST_SUITE_P(
    Rows, TypedIsbn,
    ::testing::Values(TypedIsbnRow{"cipLine", "ISBN 978-7-5000-2222-0/K\xC2\xB7" "12", "9787500022220"},
                      TypedIsbnRow{"labelledIsbn13", "ISBN-13: 978-7-5000-2222-0", "978-7-5000-2222-0"},
                      TypedIsbnRow{"priceAfterAnIsbn10", "ISBN 7-5000-2222-0 25.00", "7500022220"},
                      // The year before the number was kept as the ISBN: 2013.
                      TypedIsbnRow{"yearBeforeTheNumber", "2013年 978-7-5000-2222-0", "978-7-5000-2222-0"},
                      TypedIsbnRow{"priceBeforeTheNumber", "28.00元 978-7-5000-2222-0", "978-7-5000-2222-0"}),
    RowName());

// A text the column cannot hold, and that holds no ISBN or more than one,
// is refused at Enter and at the save, with the reason: it is neither cut
// nor kept as some number it holds.
struct RefusedIsbnRow {
    const char* name;
    const char* typed;
    const char* said;
};

class RefusedIsbn : public CallNumberTest, public ::testing::WithParamInterface<RefusedIsbnRow> {};

TEST_P(RefusedIsbn, isRefusedNotCut) {
    const std::string isbn = GetParam().typed;
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        SendClick(e->ChkSet);
        SendText(e->EditCode, "S1");
        SendClick(e->EditSort);
        SendTextToFocus(e, "K2");
        SendClick(e->EditName);
        SendTextToFocus(e, "新书丁");
        script.ExpectMessage(GetParam().said, IDOK);
        enterIsbn(e, isbn);
        EXPECT_EQ(e->EditISBN->Text(), isbn);
        script.ExpectMessage(GetParam().said, IDOK);
        SendClick(e->BtSaveExit);
        EXPECT_TRUE(e->Visible());
        SendClick(e->BtCancelExit);
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Scalar("select count(*) from Bookinfo where Code='S1'"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedIsbn,
    ::testing::Values(RefusedIsbnRow{"noIsbnTheColumnCanHold", "1234567890123456789012345",
                                     "ISBN号超过 20 个字符,其中没有 10 位或 13 位的 ISBN 号码,无法保存,请改正。"},
                      // The first of them was kept.
                      RefusedIsbnRow{"twoIsbns", "9787500022220 9787500033332",
                                     "ISBN号超过 20 个字符,其中有不止一个 ISBN 号码,不知该保存哪一个,请改正。"},
                      // The year was kept: 2013.
                      RefusedIsbnRow{"yearAndNoIsbn", "2013年 第2版 定价28.00元 平装本",
                                     "ISBN号超过 20 个字符,其中没有 10 位或 13 位的 ISBN 号码,无法保存,请改正。"}),
    RowName());

// ------------------------------------------ titles without an ISBN, by name

// Two copies of a title without an ISBN, typed through 新增 one after the
// other, got K2/6 and K2/7: the rule found a title's copies by its ISBN
// only, though it holds such copies to be one title by their name.
TEST_F(CallNumberTest, copiesOfATitleWithoutAnIsbnTypedInTurnShareANumber) {
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        SendClick(e->ChkSet);
        for (const std::string code : {"N1", "N2"}) {
            SendText(e->EditCode, code);
            SendClick(e->EditSort);
            SendTextToFocus(e, "K2");
            SendClick(e->EditName);
            SendTextToFocus(e, "无号书");
            SendClick(code == "N1" ? e->BtSaveAdd : e->BtSaveExit);
        }
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Code, SortCode, SortNum, Scode from Bookinfo where Name='无号书' order by Code"),
              (std::vector<std::string>{"N1|K2|6|K2/6", "N2|K2|6|K2/6"}));
}

// A title without an ISBN stored with a no-break space after it, or with
// its letters full-width, was not found by the name typed plainly (nor the
// other way round): its new copy got a number of its own.
struct TitleSpellingRow {
    const char* name;
    const char* stored; // the catalogue's copy's title
    const char* typed;  // the new copy's
};

const TitleSpellingRow titleSpellingRows[] = {
    {"storedWithATrailingNoBreakSpace", "无号书\xC2\xA0", "无号书"},
    {"typedWithATrailingNoBreakSpace", "无号书", "无号书\xC2\xA0"},
    {"storedInFullWidthLetters", "\xEF\xBC\xB3\xEF\xBC\xB1\xEF\xBC\xAC入门", "SQL入门"},
    {"typedInFullWidthLetters", "SQL入门", "\xEF\xBC\xB3\xEF\xBC\xB1\xEF\xBC\xAC入门"},
};

class TitleSpelling : public CallNumberTest, public ::testing::WithParamInterface<TitleSpellingRow> {
protected:
    void SetUp() override {
        CallNumberTest::SetUp();
        Exec(std::string("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values ('W007','") +
             GetParam().stored + "','K2','7','K2/7')");
        // As the program keys the rows when it opens the file.
        UpgradeSchema(DMData->ADOConnection1);
    }
};

TEST_P(TitleSpelling, copyTypedByHandTakesTheTitlesNumber) {
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        SendClick(e->ChkSet);
        SendText(e->EditCode, "N1");
        SendClick(e->EditName);
        SendTextToFocus(e, GetParam().typed);
        SendClick(e->EditSort);
        SendTextToFocus(e, "K2");
        SendClick(e->EditYName);
        EXPECT_EQ(shown(e), "K2|7|K2/7");
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(filed("N1"), "K2|7|K2/7");
}

TEST_P(TitleSpelling, transferredRecordTakesTheTitlesNumber) {
    addPreRecord(GetParam().typed, "", "K2||");
    auto* list = openList<TFrmBookPreData>("NBookPreSet");
    ASSERT_NE(list, nullptr);
    script.ExpectInput(AskBarcode, "K100");
    SendClick(list->Btzk);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(filed("K100"), "K2|7|K2/7");
}

INSTANTIATE_TEST_SUITE_P(Rows, TitleSpelling, ::testing::ValuesIn(titleSpellingRows), RowName());

// Three records of one title without an ISBN, transferred in turn, gave it
// three numbers: the one another title's K2/1 made fresh, then each
// record's own.
TEST_F(CallNumberTest, recordsOfATitleWithoutAnIsbnTransferredInTurnShareANumber) {
    for (const char* filed : {"K2|1|K2/1", "K2|3|K2/3", "K2|9|K2/9"}) addPreRecord("无号书", "", filed);
    auto* list = openList<TFrmBookPreData>("NBookPreSet");
    ASSERT_NE(list, nullptr);
    SendClick(list->ChkZk);
    script.ExpectInput(AskBarcode, "T1");
    script.ExpectMessage("索书号 K2/1 已是《目录测试书》的索书号,本书的索书号为 K2/6", IDOK);
    SendClick(list->Btzk);
    for (const char* code : {"T2", "T3"}) {
        script.ExpectInput(AskBarcode, code);
        SendClick(list->Btzk);
    }
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Code, SortNum, Scode from Bookinfo where Name='无号书' order by Code"),
              (std::vector<std::string>{"T1|6|K2/6", "T2|6|K2/6", "T3|6|K2/6"}));
}

// Another desk saves a copy of the same title without an ISBN while this
// one types its own: before the form numbers the copy, or after. The copy
// joined the other only when both had been numbered before either saved;
// saved after the other, it got a number of its own.
struct OtherDeskRow {
    const char* name;
    bool beforeTheClass; // the other desk saves before the class is typed
};

class OtherDeskSameTitle : public CallNumberTest, public ::testing::WithParamInterface<OtherDeskRow> {};

TEST_P(OtherDeskSameTitle, bothCopiesShareOneNumberWhicheverSavesFirst) {
    auto otherDeskSaves = [&] {
        Exec("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values ('D1','无号书','K2','6','K2/6')");
    };
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        SendClick(e->ChkSet);
        SendText(e->EditCode, "N1");
        if (GetParam().beforeTheClass) otherDeskSaves();
        SendClick(e->EditSort);
        SendTextToFocus(e, "K2");
        SendClick(e->EditName);
        if (!GetParam().beforeTheClass) otherDeskSaves();
        SendTextToFocus(e, "无号书");
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Code, SortNum, Scode from Bookinfo where Name='无号书' order by Code"),
              (std::vector<std::string>{"D1|6|K2/6", "N1|6|K2/6"}));
}

INSTANTIATE_TEST_SUITE_P(Rows, OtherDeskSameTitle,
                         ::testing::Values(OtherDeskRow{"otherSavedFirst", true},
                                           OtherDeskRow{"otherSavedWhileThisOneWasOpen", false}),
                         RowName());

// One mistyped 书次号 of 999999999 in K2: the next title got 1000000000 and
// the one after it hung 转库 with the file locked.
TEST_F(CallNumberTest, numbersPastNineDigitsGoOn) {
    Exec("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values "
         "('K009','错号书','K2','999999999','K2/999999999')");
    addPreRecord("新书丙", "978-7-5000-0003-5", "K2||");
    addPreRecord("新书丁", "978-7-5000-0004-2", "K2||");
    auto* list = openList<TFrmBookPreData>("NBookPreSet");
    ASSERT_NE(list, nullptr);
    SendClick(list->ChkZk);
    for (const char* code : {"T1", "T2"}) {
        script.ExpectInput(AskBarcode, code);
        SendClick(list->Btzk);
    }
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Code, SortNum, Scode from Bookinfo where Code like 'T%' order by Code"),
              (std::vector<std::string>{"T1|1000000000|K2/1000000000", "T2|1000000001|K2/1000000001"}));
}

// A class whose next number no longer fits the call number is refused in
// words, and nothing is written: by 转库 and by 新增.
const char* const Exhausted = "分类号 K2 的书次号已无法续编";

class ExhaustedClass : public CallNumberTest {
protected:
    void SetUp() override {
        CallNumberTest::SetUp();
        Exec("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values "
             "('K009','错号书','K2','9223372036854775807','K2/92233720368547758')");
    }
};

TEST_F(ExhaustedClass, transferIsRefusedAndWritesNothing) {
    addPreRecord("新书丙", "978-7-5000-0003-5", "K2||");
    auto* list = openList<TFrmBookPreData>("NBookPreSet");
    ASSERT_NE(list, nullptr);
    SendClick(list->ChkZk);
    script.ExpectInput(AskBarcode, "T1");
    script.ExpectMessage(Exhausted, IDOK);
    SendClick(list->Btzk);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Scalar("select count(*) from Bookinfo where Code='T1'"), "0");
    EXPECT_EQ(Rows("select Name, Scode from BookinfoPre"), (std::vector<std::string>{"新书丙|"}));
}

TEST_F(ExhaustedClass, newCopyIsRefusedAndWritesNothing) {
    auto* list = openList<TFrmBookData>("NBookSet");
    ASSERT_NE(list, nullptr);
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        SendClick(e->ChkSet);
        SendText(e->EditCode, "N1");
        SendClick(e->EditSort);
        SendTextToFocus(e, "K2");
        script.ExpectMessage(Exhausted, IDOK);
        SendClick(e->EditName);
        SendTextToFocus(e, "新书丙");
        script.ExpectMessage(Exhausted, IDOK);
        SendClick(e->BtSaveExit);
        EXPECT_TRUE(e->Visible());
        SendClick(e->BtCancelExit);
    });
    SendClick(list->BtAdd);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Scalar("select count(*) from Bookinfo where Code='N1'"), "0");
}

} // namespace
