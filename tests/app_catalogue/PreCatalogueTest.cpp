// The pre-catalogue through its real windows on a scratch database: a
// record added with its call number (counted among the pre-catalogue's own
// records), input codes and the publisher of its ISBN, copied to the next
// one, edited and deleted; the searches and the condition dialog without
// the criteria of a copy; the bulk delete of what is listed; the transfer
// into the catalogue; a MARC file imported from the list; the list's
// report printed.
#include "CatalogueFixture.h"
#include "CopiedClassRows.h"

#include "ADODB.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DBCtrls.h"
#include "Gbk.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/uBookCond.h"
#include "app/catalogue/uBookDataPreEdit.h"
#include "app/catalogue/uBookPreData.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uMarcIn.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "support/ListReport.h"
#include "support/MarcRecords.h"

#include <memory>

namespace {

// Builds one line of the input-method dictionary: the character in GBK, then its three one-letter
// codes at fixed columns, ended by CRLF. For example, dictLine("红", 'x', 'n', 'h') gives 红 the Wb
// code x, the Wbh code n and the Py code h, which become the first letters of 红楼梦's codes.
std::string dictLine(const std::string& ch, char wb, char wbh, char py) {
    return Utf8ToGbk(ch) + std::string(4, ' ') + wb + std::string(5, ' ') + wbh + std::string(23, ' ') + py + "\r\n";
}

class PreCatalogueTest : public CatalogueFixture {
protected:
    // Sets up every pre-catalogue test on a fixed business date, a three-character dictionary and
    // one ISBN-prefix publisher, and starts with no classes.
    void SetUp() override {
        CatalogueFixture::SetUp();
        // Fixed so that RegDate is predictable: a record saved here is expected to carry
        // 2024-05-20.
        BusinessDate = EncodeDate(2024, 5, 20);
        // With these three entries, 红楼梦 gets Py hlm, Wb xss and Wbh nhh, one letter from each
        // character in order. Titles made of other characters are expected to get empty codes.
        AtomicWriteFile(dir_ + "Ime.DCT", dictLine("红", 'x', 'n', 'h') + dictLine("楼", 's', 'h', 'l') +
                                              dictLine("梦", 's', 'h', 'm'));
        // Maps the ISBN prefix 7-9053 to a publisher, so that leaving the ISBN box with
        // 7-9053-1234-5 fills in 测试电子出版社.
        Exec("insert into Bookpub (Code, Isbn) values ('测试电子出版社', '7-9053')");
        // The tests add classes of their own, under keys the classes the
        // database comes with would already hold.
        Exec("delete from Type");
    }
    // Releases the list window before the fixture's own teardown runs.
    void TearDown() override {
        list.reset();
        CatalogueFixture::TearDown();
    }
    void openList() {
        // Each call replaces any earlier list window with a fresh one, which opens with its
        // default query.
        list.reset(new TFrmBookPreData(nullptr));
        ShowAndActivate(list.get());
        // Lets pending window messages run, so that the list's dataset and counters are filled
        // before the test reads them.
        ProcessEvents();
    }
    // The Ids' titles as listed.
    std::vector<std::string> listed() {
        // Walks the list's dataset from First to Eof. This moves its cursor, so a test must read
        // the current record before calling this.
        std::vector<std::string> names;
        for (list->ADOqData->First(); !list->ADOqData->Eof(); list->ADOqData->Next())
            names.push_back(list->ADOqData->FieldByName("Name")->AsString());
        return names;
    }
    void search(const std::string& text) {
        // Types into the list's code box and presses Enter, which runs the quick search. Clearing
        // the box first keeps text from an earlier search from joining the new text, and an empty
        // text lists every record again.
        SendClick(list->Editcode);
        list->Editcode->SetText("");
        SendText(list->Editcode, text);
        SendKey(list->Editcode, VK_RETURN);
    }
    // Owned by the fixture, created by openList and released in TearDown.
    std::unique_ptr<TFrmBookPreData> list;
};

TEST_F(PreCatalogueTest, addedRecordIsNumberedAmongPreCatalogueRecordsWithoutAClassCheck) {
    // The catalogue's own copies of the class do not count, and the class
    // need not be in the tree.
    Exec("insert into Bookinfo (Code, Name, SortCode, SortNum) values ('A1','甲','ZZ9','40')");
    // Pre-catalogue numbers 1, 2 and the non-numeric x in ZZ9. The saved record is expected to get
    // 3, one more than the highest numeric one.
    Exec("insert into BookinfoPre (Name, SortCode, SortNum, Scode) values ('乙','ZZ9','1','ZZ9/1'), "
         "('丙','ZZ9','2','ZZ9/2'), ('丁','ZZ9','x','ZZ9/x')");
    openList();
    // Queues a handler that runs when the editor window opens modally from BtAdd. Expectations
    // must be queued before the click that shows the window.
    script.ExpectForm("TFrmBookPreDataEdit", mrNone, {}, [](TCustomForm* f) {
        auto* e = static_cast<TFrmBookPreDataEdit*>(f);
        EXPECT_EQ(f->ActiveControl(), e->EditISBN);
        EXPECT_EQ(f->Caption(), "图书预编");
        // Leaving the ISBN box names the publisher of its prefix.
        SendText(e->EditISBN, "7-9053-1234-5");
        // Clicking the class box takes the focus off the ISBN box, and that is what triggers the
        // publisher lookup checked on the next line.
        SendClick(e->EditSort);
        EXPECT_EQ(e->AdoqEdit->FieldByName("Publisher")->AsString(), "测试电子出版社");
        // ZZ9 is not in the Type table, which SetUp emptied, yet the save goes through.
        SendText(e->EditSort, "ZZ9");
        SendClick(e->EditName);
        SendText(e->EditName, "红楼梦");
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    EXPECT_EQ(Rows("select Name, BookIsbn, Publisher, SortCode, SortNum, Scode, Py, Wbh, Wb, RegDate from BookinfoPre "
                   "where Name='红楼梦'"),
              (std::vector<std::string>{"红楼梦|7-9053-1234-5|测试电子出版社|ZZ9|3|ZZ9/3|hlm|nhh|xss|2024-05-20"}));
    EXPECT_EQ(list->ADOqData->FieldByName("Name")->AsString(), "红楼梦");
    // Three seeded records plus the new one.
    EXPECT_EQ(list->EditQty->Value().AsInteger(), 4);
}

// The ISBN box stopped at the column's 20 characters: the line a CIP block
// gives was kept as "ISBN 978-7-5000-2222", without its check digit, and
// 套录 by the book's ISBN missed the record. Once the box took it whole, a
// year before the number was kept in its place: 2013.
struct PreIsbnRow {
    // Names the generated test case through RowName.
    const char* name;
    // Text typed into the ISBN box.
    const char* typed;
    // The BookIsbn value expected in the saved row.
    const char* kept;
};

class PreCatalogueIsbn : public PreCatalogueTest, public ::testing::WithParamInterface<PreIsbnRow> {};

TEST_P(PreCatalogueIsbn, typedPastItsColumnIsKeptAsItsNumber) {
    openList();
    script.ExpectForm("TFrmBookPreDataEdit", mrNone, {}, [](TCustomForm* f) {
        auto* e = static_cast<TFrmBookPreDataEdit*>(f);
        SendText(e->EditISBN, GetParam().typed);
        SendClick(e->EditSort);
        SendText(e->EditSort, "K2");
        SendClick(e->EditName);
        SendText(e->EditName, "新书丁");
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    EXPECT_EQ(Rows("select Name, BookIsbn from BookinfoPre"),
              (std::vector<std::string>{std::string("新书丁|") + GetParam().kept}));
}

INSTANTIATE_TEST_SUITE_P(Rows, PreCatalogueIsbn,
                         ::testing::Values(PreIsbnRow{"cipLine", "ISBN 978-7-5000-2222-0/K\xC2\xB7" "12",
                                                      "9787500022220"},
                                           PreIsbnRow{"yearBefore", "2013年 978-7-5099-0044-4",
                                                      "978-7-5099-0044-4"}),
                         RowName());

TEST_F(PreCatalogueTest, titleAndClassAreRequiredAndTheNextRecordCarriesTheSavedOne) {
    openList();
    script.ExpectForm("TFrmBookPreDataEdit", mrNone, {}, [this](TCustomForm* f) {
        auto* e = static_cast<TFrmBookPreDataEdit*>(f);
        SendClick(e->EditName);
        SendText(e->EditName, "围城");
        // Queued before the click, since the message box appears modally during it. The title
        // alone is not enough to save.
        script.ExpectMessage("图书编号、中文名称和类别必须填写！", IDOK);
        SendClick(e->BtSaveAdd);
        // The refused save wrote nothing.
        EXPECT_EQ(Scalar("select count(*) from BookinfoPre"), "0");
        // Ticking this makes the next record start as a copy of the one just saved.
        SendClick(e->ChkCopy);
        SendClick(e->EditSort);
        SendText(e->EditSort, "I24");
        SendClick(e->DBEdit1);
        SendText(e->DBEdit1, "钱钟书");
        SendClick(e->BtSaveAdd);
        // The next record starts as the saved one, on the business date.
        EXPECT_EQ(e->AdoqEdit->FieldByName("Name")->AsString(), "围城");
        EXPECT_EQ(f->ActiveControl(), e->EditISBN);
        SendClick(e->EditName);
        e->EditName->SetText("");
        SendText(e->EditName, "围城(第二版)");
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    EXPECT_EQ(Rows("select Name, Writer, SortCode, Scode from BookinfoPre order by Id"),
              (std::vector<std::string>{"围城|钱钟书|I24|I24/1", "围城(第二版)|钱钟书|I24|I24/1"}));
    EXPECT_EQ(list->ADOqData->FieldByName("Name")->AsString(), "围城(第二版)");
}

class PreviousRecordClass : public PreCatalogueTest, public ::testing::WithParamInterface<CopyClassRow> {};

// The record started from the one saved last (新增时是否复制上一本书信息)
// keeps its call number, whether the save is clicked or pressed: a click
// left the class box and its exit rule numbered the record afresh (O4/44),
// while Alt+S kept O4/43. A class typed or picked again is numbered afresh,
// by either way of saving.
TEST_P(PreviousRecordClass, keepsTheCopiedCallNumberUnlessTheClassIsTypedAgain) {
    // Each row gives a case name, the class typed again ("" for none), whether the save is clicked
    // rather than pressed with Alt+S, and the expected class, number and call number. The last row
    // also asks for the class to be picked.
    const CopyClassRow& r = GetParam();
    // Puts O4 in the class tree under key 000002, so that it can be picked as well as typed.
    Exec("insert into Type (sKey, ParentKey, SortCode, SortName) values ('000002','00','O4','物理学')");
    // With O4/42 already taken, the first save is numbered 43. Numbering afresh after that must
    // give 44, since 43 is then in use.
    Exec("insert into BookinfoPre (Name, SortCode, SortNum, Scode) values ('光学','O4','42','O4/42')");
    openList();
    script.ExpectForm("TFrmBookPreDataEdit", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmBookPreDataEdit*>(f);
        SendClick(e->ChkCopy);
        SendClick(e->EditSort);
        SendText(e->EditSort, "O4");
        SendClick(e->EditName);
        SendText(e->EditName, "力学");
        SendClick(e->BtSaveAdd);
        // After save-and-add, the focus returns to the ISBN box of the copied record.
        ASSERT_TRUE(e->EditISBN->Focused());
        SendTextToFocus(e, "978-7-04-000002-8");
        // Enter moves the focus on to the class box, whose exit rule is the one under test.
        SendKeyToFocus(e, VK_RETURN);
        ASSERT_TRUE(e->EditSort->Focused());
        EXPECT_EQ(e->EditSort->Text(), "O4");
        EXPECT_EQ(e->DBEdit8->Text(), "43");
        EXPECT_EQ(e->EditSCode->Text(), "O4/43");
        retypeOrPickThenSave(e, r, script, "000002");
    });
    SendClick(list->BtAdd);
    // Every expected form and message was consumed, so no extra prompt appeared and none was
    // missing.
    EXPECT_TRUE(script.Unused().empty());
    // Excludes the seeded 光学 row. The first row is the record saved first, the second is the one
    // that depends on the row's way of saving.
    EXPECT_EQ(Rows("select Name, SortCode, SortNum, Scode from BookinfoPre where Name<>'光学' order by Id"),
              (std::vector<std::string>{"力学|O4|43|O4/43", std::string("力学|") + r.stored}));
}

INSTANTIATE_TEST_SUITE_P(Rows, PreviousRecordClass,
                         ::testing::Values(CopyClassRow{"saveClicked", "", true, "O4|43|O4/43"},
                                           CopyClassRow{"saveByAltS", "", false, "O4|43|O4/43"},
                                           CopyClassRow{"classTypedThenSaveClicked", "O4", true, "O4|44|O4/44"},
                                           CopyClassRow{"classTypedThenSaveByAltS", "O4", false, "O4|44|O4/44"},
                                           CopyClassRow{"otherClassTypedThenSaveByAltS", "TP31", false,
                                                        "TP31|1|TP31/1"},
                                           CopyClassRow{"classPickedThenSaveClicked", "", true, "O4|44|O4/44", true}),
                         RowName());

TEST_F(PreCatalogueTest, editKeepsTheCallNumberAndDeleteMovesToTheNextRecord) {
    Exec("insert into BookinfoPre (Name, SortCode, SortNum, Scode, BookPrice) values ('甲','I24','5','I24/5',10), "
         "('乙','I24','6','I24/6',20.5), ('丙','K20','1','K20/1',1.25)");
    openList();
    // 10 + 20.5 + 1.25 = 31.75, the sum of the listed prices.
    EXPECT_EQ(list->EditPrice->Value().AsCurrency(), StrToCurr("31.75"));
    // Positions the list on 乙, so that BtEdit opens that record.
    list->ADOqData->Locate("Name", Variant(std::string("乙")), 0);
    script.ExpectForm("TFrmBookPreDataEdit", mrNone, {}, [](TCustomForm* f) {
        auto* e = static_cast<TFrmBookPreDataEdit*>(f);
        SendClick(e->EditSort);
        e->EditSort->SetText("");
        SendText(e->EditSort, "K20");
        SendClick(e->EditName);
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtEdit);
    // The class changed to K20 but the call number stayed I24/6. Editing does not renumber.
    EXPECT_EQ(Rows("select SortCode, Scode from BookinfoPre where Name='乙'"), (std::vector<std::string>{"K20|I24/6"}));
    // After the edit the list stays on the edited record.
    EXPECT_EQ(list->ADOqData->FieldByName("Name")->AsString(), "乙");
    script.ExpectMessage("是否删除此记录？", IDOK, "询问");
    SendClick(list->BtDelete);
    EXPECT_EQ(listed(), (std::vector<std::string>{"甲", "丙"}));
    EXPECT_EQ(list->EditQty->Value().AsInteger(), 2);
    // With 乙 gone, the sum is 10 + 1.25 = 11.25.
    EXPECT_EQ(list->EditPrice->Value().AsCurrency(), StrToCurr("11.25"));
}

TEST_F(PreCatalogueTest, quickSearchMatchesTypedTextLiterallyAndKnowsNoBarcode) {
    // The titles contain a quote and a percent sign, so the searches below show that the text is
    // matched as typed, not as SQL quoting or a LIKE wildcard.
    Exec("insert into BookinfoPre (Name, SortCode, Scode, Py) values ('O''Brien 选集','I24','I24/1','obxj'), "
         "('程序','TP31','TP31/1','cx'), ('100%纯','TP3','TP3/1','bfc'), ('其他','I24','I24/2','qt')");
    openList();
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{"O'Brien", {"O'Brien 选集"}}, Case{"%", {"100%纯"}}, Case{"cx", {"程序"}},
                          Case{"I24/2", {"其他"}}, Case{"", {"O'Brien 选集", "程序", "100%纯", "其他"}}}) {
        search(c.text);
        EXPECT_EQ(listed(), c.expected) << c.text;
        EXPECT_EQ(list->EditQty->Value().AsInteger(), int(c.expected.size())) << c.text;
    }
    SendClick(list->EditSort);
    // A class search matches by prefix: TP3 lists both the TP31 and the TP3 record.
    SendText(list->EditSort, "TP3");
    SendKey(list->EditSort, VK_RETURN);
    EXPECT_EQ(listed(), (std::vector<std::string>{"程序", "100%纯"}));
}

TEST_F(PreCatalogueTest, conditionDialogOffersNoCriteriaOfACopyAndCancelKeepsTheList) {
    Exec("insert into BookinfoPre (Name, Writer, Py, RegDate) values ('红楼梦','曹雪芹','hlm','2024-05-10'), "
         "('红楼梦','脂砚斋','hlm','2023-01-01'), ('围城','钱钟书','wc','2024-05-10')");
    // With the business date 2024-05-20, "new" covers the last 30 days. That takes in 2024-05-10
    // but not 2023-01-01.
    InDay = 30;
    openList();
    script.ExpectForm("TFrmBookCond", mrNone, {}, [](TCustomForm* f) {
        auto* d = static_cast<TFrmBookCond*>(f);
        // The criteria that belong to a copy (code, code range and state) are disabled for
        // pre-catalogue records.
        for (TControl* c : std::initializer_list<TControl*>{d->ChkCode, d->EditFrom, d->EditTo, d->EditCode,
                                                             d->CmbState})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        EXPECT_EQ(f->ActiveControl(), d->EditName);
        // hl matches both 红楼梦 rows through their Py code. The new-records box then leaves only the
        // one registered in 2024 by 曹雪芹.
        SendText(d->EditName, "hl");
        SendClick(d->ChkNew);
        SendClick(d->BtConfirm);
    });
    SendClick(list->BtFind);
    EXPECT_EQ(Rows("select Writer from BookinfoPre where Id=" + list->ADOqData->FieldByName("Id")->AsString()),
              (std::vector<std::string>{"曹雪芹"}));
    EXPECT_EQ(list->EditQty->Value().AsInteger(), 1);
    // A cancelled dialog leaves the list's current condition and contents unchanged.
    script.ExpectForm("TFrmBookCond", mrCancel);
    SendClick(list->BtFind);
    EXPECT_EQ(list->ADOqData->RecordCount(), 1);
    // The bulk delete follows the list's condition, not the cancelled one.
    script.ExpectMessage("是否删除显示的全部记录？", IDOK, "询问");
    SendClick(list->BtDelAll);
    // Only the one listed record was deleted.
    EXPECT_EQ(Rows("select Writer from BookinfoPre order by Id"), (std::vector<std::string>{"脂砚斋", "钱钟书"}));
    EXPECT_EQ(list->EditQty->Value().AsInteger(), 0);
}

TEST_F(PreCatalogueTest, bulkDeleteRemovesOnlyTheRecordsListed) {
    // 1,005 records: the list opens on the first 1,000 by Id.
    Exec("with recursive n(i) as (select 1 union all select i+1 from n where i<1005) "
         "insert into BookinfoPre (Name, SortCode) select '书' || i, case when i%2 then 'I24' else 'K20' end from n");
    openList();
    ASSERT_EQ(list->EditQty->Value().AsInteger(), 1000);
    // Declining the confirmation deletes nothing.
    script.ExpectMessage("是否删除显示的全部记录？", IDCANCEL, "询问");
    SendClick(list->BtDelAll);
    EXPECT_EQ(Scalar("select count(*) from BookinfoPre"), "1005");
    script.ExpectMessage("是否删除显示的全部记录？", IDOK, "询问");
    SendClick(list->BtDelAll);
    // Only the 1,000 listed records went, and the five beyond the first page remain and are now
    // listed.
    EXPECT_EQ(Rows("select Name from BookinfoPre order by Id"),
              (std::vector<std::string>{"书1001", "书1002", "书1003", "书1004", "书1005"}));
    EXPECT_EQ(listed(), (std::vector<std::string>{"书1001", "书1002", "书1003", "书1004", "书1005"}));
    // After a search, what the search found.
    SendClick(list->EditSort);
    SendText(list->EditSort, "K20");
    SendKey(list->EditSort, VK_RETURN);
    script.ExpectMessage("是否删除显示的全部记录？", IDOK, "询问");
    SendClick(list->BtDelAll);
    // The K20 search listed 书1002 and 书1004, and only those two were deleted.
    EXPECT_EQ(Rows("select Name from BookinfoPre order by Id"),
              (std::vector<std::string>{"书1001", "书1003", "书1005"}));
}

TEST_F(PreCatalogueTest, transferMakesACopyWithItsAbstractAndInputCodes) {
    Exec("insert into Bookinfo (Code, Name) values ('B001','旧书')");
    Exec("insert into BookinfoPre (Name, YName, Writer, BookIsbn, SortCode, SortNum, Scode, BookPrice, RegDate, "
         "Remarks, Remarks1, IsLimit) values ('红楼梦','The Story of the Stone','曹雪芹','7-02','I24','3','I24/3', "
         "59.7,'2024-05-01','简介','摘要','限制'), ('围城','','钱钟书','','I24','4','I24/4',19.8,'2024-05-02','','','')");
    openList();
    struct Step {
        const char* answer;
        const char* message; // "" : none
    };
    // An empty code, a blank one, and b001 are each refused. b001 counts as a duplicate of the
    // existing B001 despite the case.
    for (const Step& s : {Step{"", "图书编号(条码号)不能为空!"}, Step{" ", "图书编号(条码号)不能为空!"},
                          Step{"b001", "图书编号有重复,请重新录入!"}}) {
        // Answers the code prompt that Btzk shows, then expects the refusal message for that
        // answer.
        script.ExpectInput("请输入图书编号(条码号)", s.answer);
        script.ExpectMessage(s.message, IDOK);
        SendClick(list->Btzk);
    }
    // None of the refused attempts added a catalogue row.
    EXPECT_EQ(Scalar("select count(*) from Bookinfo"), "1");
    // Kept as a copy ("保留副本" ticked at start): the record stays.
    script.ExpectInput("请输入图书编号(条码号)", "B002");
    SendClick(list->Btzk);
    // The copy carries every field of the pre-catalogue record, plus Py, Wbh and Wb worked out
    // from the dictionary. It also gets an empty IsOut and Borrowman and Times 0.
    EXPECT_EQ(Rows("select Code, Name, YName, Writer, BookIsbn, SortCode, SortNum, Scode, BookPrice, RegDate, Remarks, "
                   "Remarks1, IsLimit, Py, Wbh, Wb, IsOut, Borrowman, Times from Bookinfo where Code='B002'"),
              (std::vector<std::string>{"B002|红楼梦|The Story of the Stone|曹雪芹|7-02|I24|3|I24/3|59.7|2024-05-01|简介|"
                                        "摘要|限制|hlm|nhh|xss|||0"}));
    EXPECT_EQ(listed(), (std::vector<std::string>{"红楼梦", "围城"}));
    // Not kept: the record leaves the pre-catalogue and the list.
    SendClick(list->ChkZk);
    // Returns to 红楼梦, which the earlier listed() call moved away from.
    list->ADOqData->First();
    script.ExpectInput("请输入图书编号(条码号)", "B003");
    SendClick(list->Btzk);
    // The same pre-catalogue record now has two catalogue copies.
    EXPECT_EQ(Rows("select Code from Bookinfo where Name='红楼梦' order by Code"),
              (std::vector<std::string>{"B002", "B003"}));
    EXPECT_EQ(Rows("select Name from BookinfoPre"), (std::vector<std::string>{"围城"}));
    EXPECT_EQ(listed(), (std::vector<std::string>{"围城"}));
    EXPECT_EQ(list->EditQty->Value().AsInteger(), 1);
}

TEST_F(PreCatalogueTest, marcFileImportedFromTheListIsListedAndItsDamagedRecordCounted) {
    Exec("insert into BookinfoPre (Name) values ('已有')");
    openList();
    const std::string file = dir_ + "books.iso";
    // Three records separated by CRLF. The first has an ISBN, a CNY price, a title, an author and
    // a class, and the third has the unparsable price abc.
    AtomicWriteFile(file, MarcRecord({{"010", {{'a', "7-5053-1234-5"}, {'d', "CNY25.50"}}},
                                      {"200", {{'a', "数据结构"}, {'f', "严蔚敏"}}},
                                      {"690", {{'a', "TP311.12"}}}}) +
                              "\r\n" +
                              MarcWithFieldStart(MarcRecord({{"200", {{'a', "坏记录"}}}}), "200", "00900") +
                              "\r\n" + MarcRecord({{"010", {{'d', "abc"}}}, {"200", {{'a', "红楼梦"}}}}) + "\r\n");
    script.ExpectForm("TFrmMarcIn", mrNone, {}, [this, file](TCustomForm* f) {
        auto* marc = static_cast<TFrmMarcIn*>(f);
        SendText(marc->EditFile, file);
        // Two records imported and one skipped, with its line named in the message.
        script.ExpectMessage("共导入 2 条记录。\n跳过 1 条损坏的记录(第 2 行)。", IDOK);
        SendClick(marc->BtConfirm);
    });
    SendClick(list->BtMarc);
    EXPECT_EQ(Rows("select Name, Writer, BookIsbn, SortCode, BookPrice from BookinfoPre order by Id"),
              (std::vector<std::string>{"已有||||", "数据结构|严蔚敏|7-5053-1234-5|TP311.12|25.5", "红楼梦||||"}));
    // Imported titles carry their input codes, as typed ones do.
    EXPECT_EQ(Rows("select Name, Py, Wbh, Wb from BookinfoPre where Name in ('已有', '红楼梦') order by Id"),
              (std::vector<std::string>{"已有|||", "红楼梦|hlm|nhh|xss"}));
    EXPECT_EQ(listed(), (std::vector<std::string>{"已有", "数据结构", "红楼梦"}));
    EXPECT_EQ(list->EditQty->Value().AsInteger(), 3);
    // Only the first record has a price, so the sum is 25.5.
    EXPECT_EQ(list->EditPrice->Value().AsCurrency(), StrToCurr("25.5"));
}

} // namespace

namespace {

// The list's report prints the listed records through the PDF printer
// into the report engine's folder and its index; pictures of the list and
// its editor for a person to look at.
class PreCatalogueOutputTest : public CatalogueFixture {};

TEST_F(PreCatalogueOutputTest, listPrintsTheListedRecords) {
    Exec("insert into BookinfoPre (Name, Writer, Publisher, BookIsbn, SortCode, BookPrice) values "
         "('红楼梦','曹雪芹','人民文学出版社','7-02-000220-X','I24',59.7), "
         "('围城','钱钟书','人民文学出版社','7-02-002473-4','I24',19.8), ('史记','司马迁','中华书局','7-101','K20',88)");
    // A window of the test's own, on the stack, since this fixture has no list member.
    TFrmBookPreData list(nullptr);
    ShowAndActivate(&list);
    SendClick(list.EditSort);
    SendText(list.EditSort, "I24");
    SendKey(list.EditSort, VK_RETURN);
    // The class search leaves the two I24 records listed out of three.
    ASSERT_EQ(list.ADOqData->RecordCount(), 2);
    // Returns the printed report's text, which the checks below search.
    const std::string text = PrintListReport(&list, script, dir_, "preCatalogueListWindow", "预编目清单");
    EXPECT_NE(text.find("预编目清单"), std::string::npos) << text;
    EXPECT_NE(text.find("红楼梦"), std::string::npos) << text;
    EXPECT_NE(text.find("7-02-002473-4"), std::string::npos) << text;
    // 59.7 + 19.8 = 79.5, the total of the two listed prices.
    EXPECT_NE(text.find("79.5"), std::string::npos) << text;
    // The K20 record, not listed, is not printed.
    EXPECT_EQ(text.find("史记"), std::string::npos) << text;
}

} // namespace
