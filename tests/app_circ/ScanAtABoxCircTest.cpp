// A code scanned while one of the desk's boxes shows, nobody having looked
// at the screen: the real box, keys through the window system. The scan
// (and a mode key before it) went into the box and its Enter closed the
// box, so the code vanished without a word; here it goes on to the desk.
// The boxes' clock stands still, so the keys of the scan come as fast as
// a scanner types however slow the machine.
#include <gtest/gtest.h>

#include "ADODB.h"
#include "CircFixture.h"
#include "StdCtrls.h"
#include "app/circulation/uBorrowBill.h"
#include "app/circulation/uBorrowBill1.h"
#include "app/core/uGlobal.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "support/TestNames.h"
#include "TestKit.h"

#include <memory>

namespace {

struct ScanRow {
    const char* name;
    bool periodical;
    Word modeKey;        // the mode the desk is in when F2 is pressed
    const char* reader;  // "": the desk is clear
    const char* marked;  // a code scanned and marked before F2, or ""
    const char* box;     // what F2's box says
    const char* scanned; // typed at that box after F10, with its Enter
    const char* state;   // the scanned code's line afterwards
    const char* saved;   // the next F2's box
    const char* stored;  // select ... of the scanned code after that save
    const char* query;
};

class ScanAtABox : public CircFixture, public ::testing::WithParamInterface<ScanRow> {
protected:
    void SetUp() override {
        CircFixture::SetUp();
        const ScanRow& r = GetParam();
        const char* table = r.periodical ? "Borrowinfo1" : "Borrowinfo";
        for (const char* code :
             r.periodical ? std::vector<const char*>{"M1", "M2"} : std::vector<const char*>{"B1", "B2"})
            Lend(table, code, "R1", 5);
        desk = ShowLendingDesk(r.periodical);
    }
    void TearDown() override {
        desk.reset();
        CircFixture::TearDown();
    }
    // A code and Enter, wherever the keyboard is.
    void Type(const std::string& code) {
        SendTextToFocus(desk.get(), code);
        SendKeyToFocus(desk.get(), VK_RETURN);
    }
    std::string State(const std::string& code) { return BillLineState(desk.get(), code); }
    std::unique_ptr<TLendingDesk> desk;
};

TEST_P(ScanAtABox, codeScannedAfterF10IsActedOnOnceTheBoxCloses) {
    const ScanRow& r = GetParam();
    SendKeyToFocus(desk.get(), r.modeKey);
    if (*r.reader) {
        SendKeyToFocus(desk.get(), VK_UP);
        Type(r.reader);
    }
    if (*r.marked) Type(r.marked);
    script_.reset();
    TBoxClock clock;
    {
        std::vector<std::pair<Word, TShiftState>> keys{{VK_F10, {}}};
        for (const auto& k : ScannedKeys(r.scanned)) keys.push_back(k);
        TScannedBoxAnswer typed(keys);
        SendKeyToFocus(desk.get(), VK_F2);
        EXPECT_EQ(typed.Text(), r.box);
    }
    ProcessEvents();
    EXPECT_EQ(desk->EditRCode->Text(), "R1");
    EXPECT_EQ(State(r.scanned), r.state);
    EXPECT_EQ(desk->EditQty->Text(), "1");
    EXPECT_EQ(desk->EditBCode->Text(), "");
    {
        TMessageBoxAnswer enter(VK_RETURN);
        SendKeyToFocus(desk.get(), VK_F2);
        EXPECT_EQ(enter.Text(), r.saved);
    }
    EXPECT_EQ(Scalar(r.query), r.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ScanAtABox,
    ::testing::Values(
        ScanRow{"renewalBillWithNothingNew", false, VK_F10, "R1", "", "请输入借书明细资料,否则不能存盘!", "B2", "续借",
                "张三续借成功,本次续借1本！", "1", "select RenewTimes from Borrowinfo where Code='B2'"},
        // F10 must reach the desk too, or the code would be lent again.
        ScanRow{"borrowBillWithNothingNew", false, VK_F9, "R1", "", "请输入借书明细资料,否则不能存盘!", "B2", "续借",
                "张三续借成功,本次续借1本！", "1", "select RenewTimes from Borrowinfo where Code='B2'"},
        ScanRow{"renewalModeWithTheDeskClear", false, VK_F10, "", "", "请输入读者编号,否则不能存盘!", "B2", "续借",
                "张三续借成功,本次续借1本！", "1", "select RenewTimes from Borrowinfo where Code='B2'"},
        ScanRow{"renewalJustSaved", false, VK_F10, "R1", "B1", "张三续借成功,本次续借1本！", "B2", "续借",
                "张三续借成功,本次续借1本！", "1/1", "select group_concat(RenewTimes, '/') from Borrowinfo"},
        // F10 does nothing at the periodical desk: the code is returned.
        ScanRow{"periodicalReturnBillWithNothingNew", true, VK_F11, "R1", "", "请输入借书明细资料,否则不能存盘!", "M2",
                "新还", "张三还书成功,本次还书1本！", "已还/未还",
                "select group_concat(State, '/') from (select State from Borrowinfo1 order by Code desc)"}),
    RowName());

} // namespace
