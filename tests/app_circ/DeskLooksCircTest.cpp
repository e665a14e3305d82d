// What the desks show a person: prices as money, the periodical desk's
// mode buttons without a hole, the focus colour on the box that has the
// focus. Keys through the window system.
#include <gtest/gtest.h>

#include "ADODB.h"
#include "CircFixture.h"
#include "DBGrids.h"
#include "StdCtrls.h"
#include "app/circulation/uBorrowBill.h"
#include "app/circulation/uBorrowBill1.h"
#include "app/core/uGlobal.h"
#include "app/core/uSetInterface.h"
#include "gridlib/grid/DBGridEh.h"
#include "support/TestNames.h"
#include "TestKit.h"

namespace {

constexpr TColor FocusColour = RGB(255, 227, 170);

// The codes typed wherever the keyboard is rather than into the named boxes:
// where the focus goes is what these tests judge.
template <class TDesk>
class DeskLooks : public DeskFixture<TDesk> {
protected:
    void Reader(const std::string& code) {
        SendTextToFocus(this->desk, code);
        SendKeyToFocus(this->desk, VK_RETURN);
    }
    void Scan(const std::string& code) {
        SendTextToFocus(this->desk, code);
        SendKeyToFocus(this->desk, VK_RETURN);
    }
};

using BookDeskLooks = DeskLooks<TFrmBorrowBill>;
using PeriodicalDeskLooks = DeskLooks<TFrmBorrowBill1>;

// The price column showed 28 and 35.5 beside fines shown as ¥2.00.
TEST_F(BookDeskLooks, pricesShowTwoDecimals) {
    Reader("R1");
    Scan("B2");
    Scan("B1");
    ASSERT_TRUE(desk->AdoqData->Locate("code", Variant("B2"), {}));
    EXPECT_EQ(desk->AdoqData->FieldByName("Bookprice")->DisplayText(), "28.00");
    ASSERT_TRUE(desk->AdoqData->Locate("code", Variant("B1"), {}));
    EXPECT_EQ(desk->AdoqData->FieldByName("Bookprice")->DisplayText(), "35.50");
}

// The code boxes wear the focus colour while they have the focus, and only
// then.
TEST_F(BookDeskLooks, focusColourFollowsTheFocusBetweenTheCodeBoxes) {
    EXPECT_EQ(desk->ActiveControl(), desk->EditRCode);
    EXPECT_EQ(desk->EditRCode->Color(), FocusColour);
    Reader("R1");
    EXPECT_EQ(desk->ActiveControl(), desk->EditBCode);
    EXPECT_EQ(desk->EditBCode->Color(), FocusColour);
    EXPECT_EQ(desk->EditRCode->Color(), clWhite);
    SendKeyToFocus(desk, VK_UP);
    EXPECT_EQ(desk->EditRCode->Color(), FocusColour);
    EXPECT_EQ(desk->EditBCode->Color(), clWhite);
}

// An Enter after a scan was once not acted on until the next key, which
// then marked the line and saved the bill in one go. Each key press is one
// action: the scan's Enter marks the line, the next Enter saves.
TEST_F(BookDeskLooks, eachEnterIsOneActionTheScanThenTheSave) {
    Lend("Borrowinfo", "B1", "R1", 10);
    SendKeyToFocus(desk, VK_F10);
    ASSERT_TRUE(desk->Rb2->Checked());
    SendTextToFocus(desk, "B1");
    SendKeyToFocus(desk, VK_RETURN);
    EXPECT_EQ(desk->EditBCode->Text(), "");
    EXPECT_EQ(desk->EditRCode->Text(), "R1");
    ASSERT_TRUE(desk->AdoqData->Locate("code", Variant("B1"), {}));
    EXPECT_EQ(desk->AdoqData->FieldByName("State")->AsString(), "续借");
    EXPECT_EQ(Scalar("select RenewTimes from Borrowinfo where Code='B1'"), "0") << "saved by the scan's Enter";
    EXPECT_TRUE(script_->Texts().empty());
    script_->ExpectMessage("张三续借成功,本次续借1本！", IDOK, "信息");
    SendKeyToFocus(desk, VK_RETURN);
    EXPECT_EQ(Scalar("select RenewTimes from Borrowinfo where Code='B1'"), "1");
    EXPECT_TRUE(script_->Unused().empty());
}

// With no window manager nothing gave the desk the keyboard back after a
// save message: typing went nowhere and the reader was not loaded. Here
// the save message is the real message box, answered with Enter through
// its own window; the box keeps a scanner's keys, and its clock stands
// still.
TEST_F(BookDeskLooks, afterTheRealSaveMessageTypingGoesIntoTheDeskAndLoadsTheReader) {
    Reader("R1");
    Scan("B1");
    script_.reset();
    TBoxClock clock;
    {
        TMessageBoxAnswer enter(VK_RETURN);
        SendKeyToFocus(desk, VK_F2);
        EXPECT_EQ(enter.Text(), "张三借书成功,本次借出1本！");
    }
    EXPECT_EQ(Count("select count(*) from Borrowinfo where Rcode='R1'"), 1);
    ASSERT_TRUE(TakesKeys(desk)) << "the desk did not get the keyboard back";
    EXPECT_EQ(desk->ActiveControl(), desk->EditRCode);
    Reader("R2");
    EXPECT_EQ(desk->EditRName->Text(), "李四");
    EXPECT_EQ(desk->ActiveControl(), desk->EditBCode);
    EXPECT_EQ(desk->EditBCode->Color(), FocusColour);
    EXPECT_EQ(desk->EditRCode->Color(), clWhite);
}

// Hiding the renewal button left a gap between 借书(F9) and 还书(F11).
TEST_F(PeriodicalDeskLooks, modeButtonsLeaveNoGapForTheMissingRenewal) {
    EXPECT_FALSE(desk->Rb2->Visible());
    EXPECT_EQ(desk->Rb3->Left(), desk->Rb2->Left());
    EXPECT_LT(desk->Rb1->Left() + desk->Rb1->Width(), desk->Rb3->Left());
}

// 界面设置's 列宽 cell (F8 on the desk) holds a small whole number: what
// it cannot hold is refused in the words a box uses, the letter as it is
// typed, the number when Enter posts the cell, and the width stays as it
// was. The letter was dropped without a word; the number brought the
// engine's English.
struct WidthCellRow {
    const char* name;
    const char* typed;
    const char* message;
};

class LayoutWidthCell : public DeskFixture<TFrmBorrowBill>, public ::testing::WithParamInterface<WidthCellRow> {};

TEST_P(LayoutWidthCell, numberCellRefusesWhatItsFieldCannotHold) {
    const WidthCellRow& row = GetParam();
    std::string id, before, after;
    script_->ExpectForm("TFrmSetInterface", mrCancel, {}, [&](TCustomForm* f) {
        TDBGridEh* g = static_cast<TFrmSetInterface*>(f)->DBGridEh1;
        // 列名, 显示否, then 列宽.
        SendKeyToFocus(f, VK_RIGHT);
        SendKeyToFocus(f, VK_RIGHT);
        ASSERT_EQ(g->SelectedField()->FieldName(), "ColumnsLength");
        id = g->SelectedField()->DataSet()->FieldByName("Id")->AsString();
        before = g->SelectedField()->AsString();
        SendTextToFocus(f, row.typed);
        SendKeyToFocus(f, VK_RETURN);
        after = g->SelectedField()->AsString();
        // Out as a person leaves: Esc ends the cell, the next closes.
        SendKeyToFocus(f, VK_ESCAPE);
        SendKeyToFocus(f, VK_ESCAPE);
    });
    script_->ExpectMessage(row.message, IDOK);
    SendKeyToFocus(desk, VK_F8);
    EXPECT_TRUE(script_->Unused().empty());
    ASSERT_FALSE(id.empty());
    std::vector<std::string> messages;
    for (const TSeamRecord& r : script_->Shown())
        if (r.Kind == TSeamKind::MessageBox) messages.push_back(r.Text);
    EXPECT_EQ(messages, (std::vector<std::string>{row.message}));
    EXPECT_EQ(after, before);
    EXPECT_EQ(Scalar("select ColumnsLength from TableStructure where Id=" + id), before);
}

const WidthCellRow kWidthCells[] = {
    {"letter", "a", "此处只能输入数字!"},
    {"pastSmallint", "99999", "输入的数值超出范围,只能在-32768到32767之间!"},
};
INSTANTIATE_TEST_SUITE_P(Rows, LayoutWidthCell, ::testing::ValuesIn(kWidthCells), RowName());

} // namespace
