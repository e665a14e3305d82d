// The word-list windows through the real window: the first list on
// opening, words typed with Enter alone, empty rows never posted, a pending
// word kept when the list changes, and which deletes ask.
#include "CatalogueFixture.h"

#include "ADODB.h"
#include "Buttons.h"
#include "DBGrids.h"
#include "ExtCtrls.h"
#include "app/catalogue/uFirstData.h"
#include "app/catalogue/uReaderFirstData.h"

#include <memory>

namespace {

// Holds each window through the TFrmWordList type both share, so one fixture drives both word-list
// windows; open<T>() chooses the concrete window and shows it activated before any key is sent.
class WordListCatalogueTest : public CatalogueFixture {
protected:
    void TearDown() override {
        form.reset();
        CatalogueFixture::TearDown();
    }
    template <class T>
    void open() {
        form.reset(new T(nullptr));
        ShowAndActivate(form.get());
        ProcessEvents();
    }
    // Types into the grid's current cell and then presses only Enter, with no Tab, arrow or
    // button. The tests rely on Enter alone posting the word.
    void typeWord(const std::string& word) {
        SendText(form->DBGrid1, word);
        SendKey(form->DBGrid1, VK_RETURN);
        ProcessEvents();
    }
    std::unique_ptr<TFrmWordList> form;
};

TEST_F(WordListCatalogueTest, bookListsOpenOnTheSuppliers) {
    open<TFrmFirstData>();
    EXPECT_EQ(form->CurrentTable, "Booksupplier");
    EXPECT_EQ(form->Panel3->Caption(), "代理商");
    ASSERT_EQ(form->DBGrid1->Columns()->Count(), 1);
    EXPECT_EQ(form->ListButtons.size(), 7u);
}

TEST_F(WordListCatalogueTest, readerRemarksAreTheBookRemarkTable) {
    open<TFrmReaderFirstData>();
    EXPECT_EQ(form->CurrentTable, "Readerdept");
    SendClick(form->ListButtons[2]);
    EXPECT_EQ(form->CurrentTable, "BookRemark");
    EXPECT_EQ(form->Panel3->Caption(), "备注");
}

// F2 starts entry in the grid. Two words are posted by Enter alone, and Enter on the blank row
// after them must add no third row. So exactly two codes come back, in the query's Code order
// rather than the order they were typed.
TEST_F(WordListCatalogueTest, wordsTypedWithEnterAloneArePostedOneAfterAnother) {
    open<TFrmReaderFirstData>();
    SendKey(form->DBGrid1, VK_F2);
    typeWord("计算机系");
    typeWord("中文系");
    // Enter on the empty row that follows posts nothing.
    SendKey(form->DBGrid1, VK_RETURN);
    SendKey(form->DBGrid1, VK_F3);
    EXPECT_EQ(Rows("select Code from Readerdept order by Code"), (std::vector<std::string>{"中文系", "计算机系"}));
}

// The word is typed but never posted with Enter. Clicking another list button still stores it in
// Readerdept before the grid moves on to ReaderAddr.
TEST_F(WordListCatalogueTest, switchingListsKeepsAnUnpostedWord) {
    open<TFrmReaderFirstData>();
    SendKey(form->DBGrid1, VK_F2);
    SendText(form->DBGrid1, "外语系");
    SendClick(form->ListButtons[1]);
    EXPECT_EQ(Rows("select Code from Readerdept"), (std::vector<std::string>{"外语系"}));
    EXPECT_EQ(form->CurrentTable, "ReaderAddr");
}

// ExpectMessage is given only the start of the text, while Texts holds the whole message shown.
// After the refusal the grid row stays in insert with the typed word, and the table keeps its
// single row.
TEST_F(WordListCatalogueTest, duplicateWordSaysTheRecordExistsAndKeepsTheRowInEdit) {
    Exec("insert into Booksupplier (Code) values ('新华书店')");
    open<TFrmFirstData>();
    SendKey(form->DBGrid1, VK_F2);
    script.ExpectMessage("此记录已经存在", IDOK);
    typeWord("新华书店");
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"此记录已经存在,不能重复!"}));
    EXPECT_EQ(form->AdoqData->State(), dsInsert);
    EXPECT_EQ(form->AdoqData->FieldByName("Code")->AsString(), "新华书店");
    EXPECT_EQ(Rows("select Code from Booksupplier"), (std::vector<std::string>{"新华书店"}));
}

// ListButtons[1] selects Bookattch here. F4 removes the current row without a box. Delete asks
// first: Cancel leaves the count at 1, and OK brings it to 0.
TEST_F(WordListCatalogueTest, functionKeyDeletesAtOnceDeleteKeyAsks) {
    Exec("insert into Bookattch (Code) values ('光盘'), ('磁带')");
    open<TFrmFirstData>();
    SendClick(form->ListButtons[1]);
    SendKey(form->DBGrid1, VK_F4);
    EXPECT_EQ(Scalar("select count(*) from Bookattch"), "1");
    script.ExpectMessage("是否删除此记录？", IDCANCEL, "询问");
    SendKey(form->DBGrid1, VK_DELETE);
    EXPECT_EQ(Scalar("select count(*) from Bookattch"), "1");
    script.ExpectMessage("是否删除此记录？", IDOK, "询问");
    SendKey(form->DBGrid1, VK_DELETE);
    EXPECT_EQ(Scalar("select count(*) from Bookattch"), "0");
}

} // namespace
