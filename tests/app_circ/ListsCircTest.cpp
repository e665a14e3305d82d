// The overdue and reservation lists and the contact card.
#include <gtest/gtest.h>

#include "ADODB.h"
#include "DBGrids.h"
#include "StdCtrls.h"
#include "CircFixture.h"
#include "app/circulation/uBookDest.h"
#include "app/circulation/uBookExccedlist.h"
#include "app/circulation/uMagzExccedlist.h"
#include "app/circulation/uReaderDetail.h"

#include <memory>

namespace {

using Lists = CircFixture;

// Walks the query from First to Eof and collects each row's Code in the query's current order, so
// callers compare ordering as well as membership. It leaves the cursor at Eof, and an empty query
// gives an empty vector.
std::vector<std::string> Codes(TADOQuery* q) {
    std::vector<std::string> out;
    for (q->First(); !q->Eof(); q->Next()) out.push_back(q->FieldByName("Code")->AsString());
    return out;
}

// Lend's last argument sets the due date in days from the business date, as these expectations
// show. B1 (-1) and B3 (-20) are listed, while B2 (0, due that very day) is not. M1, in
// Borrowinfo1, appears only in the periodical list.
TEST_F(Lists, overdueListShowsLoansDueBeforeTheBusinessDate) {
    Lend("Borrowinfo", "B1", "R1", -1);
    Lend("Borrowinfo", "B2", "R1", 0);
    Lend("Borrowinfo", "B3", "R2", -20);
    Lend("Borrowinfo1", "M1", "R2", -1);
    std::unique_ptr<TFrmBookExceedList> books(new TFrmBookExceedList(Application));
    books->Show();
    // Sorting by Code fixes the order, so B1 comes before B3 whatever order the list's own query
    // returns.
    books->AdoqDest->SetSort("Code");
    EXPECT_EQ(Codes(books->AdoqDest), (std::vector<std::string>{"B1", "B3"}));
    EXPECT_EQ(books->Caption(), "图书逾期未还");
    std::unique_ptr<TFrmMagzExceedList> magz(new TFrmMagzExceedList(Application));
    magz->Show();
    EXPECT_EQ(Codes(magz->AdoqDest), (std::vector<std::string>{"M1"}));
    EXPECT_EQ(magz->Caption(), "期刊逾期未还");
}

// The unfiltered list puts the lowest Reserve offset first: B4 (-3), then B2 (-2), then B1 (-1).
TEST_F(Lists, searchFindsNamesContainingTheTextAndExactCodesOnly) {
    Reserve("Borrowinfo", "B1", "R1", -1);
    Reserve("Borrowinfo", "B2", "R2", -2);
    Reserve("Borrowinfo", "B4", "R2", -3);
    std::unique_ptr<TFrmBookDest> list(new TFrmBookDest(Application));
    list->OpenList(ReservationListSql(TItemKind::Book, ""));
    ShowAndActivate(list.get());
    EXPECT_EQ(Codes(list->AdoqDest), (std::vector<std::string>{"B4", "B2", "B1"}));
    list->EditCode->SetText("演义");
    SendKey(list->EditCode, VK_RETURN);
    EXPECT_EQ(Codes(list->AdoqDest), (std::vector<std::string>{"B2"}));
    // Lower-case "b1" still finds B1, so the code match here ignores case.
    list->EditCode->SetText("b1");
    SendKey(list->EditCode, VK_RETURN);
    EXPECT_EQ(Codes(list->AdoqDest), (std::vector<std::string>{"B1"}));
    // "B" begins every code yet finds nothing, so codes match only whole, never by prefix.
    list->EditCode->SetText("B");
    SendKey(list->EditCode, VK_RETURN);
    EXPECT_TRUE(list->AdoqDest->IsEmpty());
}

TEST_F(Lists, deletingAReservationRemovesItAtOnce) {
    Reserve("Borrowinfo", "B1", "R1", -1);
    Reserve("Borrowinfo", "B2", "R2", -2);
    std::unique_ptr<TFrmBookDest> list(new TFrmBookDest(Application));
    list->OpenList(ReservationListSql(TItemKind::Book, ""));
    // Locate puts the cursor on B1, so the delete handler, called directly with no sender, removes
    // that row.
    list->AdoqDest->Locate("Code", Variant("B1"), 0);
    list->BtDeleteClick(nullptr);
    EXPECT_EQ(Codes(list->AdoqDest), (std::vector<std::string>{"B2"}));
    // One '预约' row is left in Borrowinfo, so the delete reached the table and did not only change
    // the grid.
    EXPECT_EQ(Count("select count(*) from Borrowinfo where State='预约'"), 1);
}

// The delete asks nothing: a click on 删除记录 and then Enter, as at the
// counter, must take one reservation and leave the keyboard on the list.
TEST_F(Lists, oneClickOnDeleteThenEnterDeletesOneReservation) {
    Reserve("Borrowinfo", "B1", "R1", -3);
    Reserve("Borrowinfo", "B2", "R2", -2);
    Reserve("Borrowinfo", "B4", "R2", -1);
    std::unique_ptr<TFrmBookDest> list(new TFrmBookDest(Application));
    list->OpenList(ReservationListSql(TItemKind::Book, ""));
    ShowAndActivate(list.get());
    // Nothing moves the cursor first, so the click removes the first row, B1, which has the lowest
    // offset (-3).
    SendClick(list->BtDelete);
    EXPECT_EQ(Codes(list->AdoqDest), (std::vector<std::string>{"B2", "B4"}));
    EXPECT_EQ(list->ActiveControl(), list->DBGrid1);
    // Enter on the grid must not delete a second row: the count stays at 2 and the list stays
    // shown.
    SendKeyToFocus(list.get(), VK_RETURN);
    EXPECT_EQ(Count("select count(*) from Borrowinfo where State='预约'"), 2);
    EXPECT_TRUE(list->Visible());
}

TEST_F(Lists, contactCardListsThePhoneLinesEvenWhenEmpty) {
    std::vector<std::string> lines;
    std::string name;
    // The callback reads the card while it is up as a modal form, then the script closes it with
    // mrOk.
    script_->ExpectForm("FrmReaderDetail", mrOk, {}, [&](TCustomForm* f) {
        auto* card = dynamic_cast<TFrmReaderDetail*>(f);
        for (int i = 0; i < card->Memo1->Lines()->Count(); ++i) lines.push_back(card->Memo1->Lines()->Strings(i));
        name = card->EditName->Text();
    });
    ShowReaderDetail("R2");
    EXPECT_EQ(name, "李四");
    EXPECT_EQ(lines, (std::vector<std::string>{"电话(日):", "电话(夜):", "手机:"}));
}

} // namespace
