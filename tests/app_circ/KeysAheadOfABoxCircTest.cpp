// Codes a scanner types at the desks' and the fine window's real boxes,
// keys through the window system as fast as a scanner types: at the box
// once it is up, typed ahead while the program was opening it, or typed
// while a save waited for another desk's write lock. No box takes the
// scanner's keys as the person's answer; the code reaches the window once
// the box has closed; the person's own key, pressed once the box takes
// answers, still answers it. Judged by what the next save writes. The
// boxes' clock stands still unless the test moves it, so a machine that
// stalls between two keys of a scan does not end the code.
#include <gtest/gtest.h>

#include "ADODB.h"
#include "CircFixture.h"
#include "StdCtrls.h"
#include "app/circulation/uBookDest.h"
#include "app/circulation/uLendingDesk.h"
#include "app/circulation/uReaderfine.h"
#include "support/OtherProgram.h"
#include "support/TestNames.h"
#include "TestKit.h"

#include <memory>

namespace {

using Keys = std::vector<std::pair<Word, TShiftState>>;

enum class WayIn { AtTheBox, TypedAhead, WhileASaveWaits };

struct Loan {
    const char* table;
    const char* code;
    const char* reader;
};

struct AheadRow {
    const char* name;
    bool periodical;
    std::vector<Loan> lent; // open loans, due in five days
    const char* sql;        // more of the library, or ""
    Word modeKey;
    const char* reader;  // loaded before, or ""
    const char* marked;  // scanned before, or ""
    const char* opens;   // the code whose Enter opens the box; "": F2
    WayIn way;           // how the scan comes
    Word keyBeforeScan;  // pressed just before the scan, or 0
    const char* scanned; // the code the scanner types, with its Enter
    Word answer;         // the person's key once the box takes answers; 0: none
    const char* box;     // what the box says
    const char* state;   // the scanned code's bill line once the box has closed
    const char* saved;   // what the next F2's box says
    const char* query;
    const char* stored;
};

class KeysAheadOfABox : public CircFixture, public ::testing::WithParamInterface<AheadRow> {
protected:
    void SetUp() override {
        CircFixture::SetUp();
        const AheadRow& r = GetParam();
        for (const Loan& l : r.lent) Lend(l.table, l.code, l.reader, 5);
        if (*r.sql) Exec(r.sql);
        desk = ShowLendingDesk(r.periodical);
    }
    void TearDown() override {
        desk.reset();
        CircFixture::TearDown();
    }
    void Type(TEdit* box, const std::string& code) {
        SendText(box, code);
        SendKey(box, VK_RETURN);
    }
    std::string State(const std::string& code) { return BillLineState(desk.get(), code); }
    std::unique_ptr<TLendingDesk> desk;
};

TEST_P(KeysAheadOfABox, scannedCodeReachesTheDeskOnceTheBoxHasClosed) {
    const AheadRow& r = GetParam();
    SendKeyToFocus(desk.get(), r.modeKey);
    if (*r.reader) Type(desk->EditRCode, r.reader);
    if (*r.marked) Type(desk->EditBCode, r.marked);
    script_.reset();
    TBoxClock clock;
    std::unique_ptr<TOtherProgram> other;
    if (r.way == WayIn::WhileASaveWaits) {
        other = std::make_unique<TOtherProgram>(ConnectionStringFor(dbFile_));
        ASSERT_EQ(other->Run("BEGIN IMMEDIATE"), "ok");
    }
    Keys scan;
    if (r.keyBeforeScan) scan.push_back({r.keyBeforeScan, {}});
    for (const auto& k : ScannedKeys(r.scanned)) scan.push_back(k);
    std::string box;
    if (r.way == WayIn::AtTheBox) {
        TScannedBoxAnswer person(scan, r.answer);
        if (*r.opens)
            Type(desk->EditBCode, r.opens);
        else
            SendKeyToFocus(desk.get(), VK_F2);
        WaitUntil([&] { return State(r.scanned) == r.state; });
        box = person.Text();
    } else {
        Keys typed = *r.opens ? ScannedKeys(r.opens) : Keys{{VK_F2, {}}};
        typed.insert(typed.end(), scan.begin(), scan.end());
        TypeAhead(desk.get(), typed);
        TScannedBoxAnswer person({}, r.answer);
        WaitUntil([&] { return State(r.scanned) == r.state; });
        box = person.Text();
    }
    EXPECT_EQ(box, r.box);
    EXPECT_EQ(State(r.scanned), r.state);
    if (other) {
        EXPECT_EQ(other->Run("COMMIT"), "ok");
    }
    {
        TMessageBoxAnswer enter(VK_RETURN);
        SendKeyToFocus(desk.get(), VK_F2);
        EXPECT_EQ(enter.Text(), r.saved);
    }
    EXPECT_EQ(Scalar(r.query), r.stored);
}

const char* const kLoans = "select group_concat(Code||':'||Rcode||':'||State, ',') from "
                           "(select * from Borrowinfo order by Code, Rcode, State)";
const char* const kReaderLoans = "select group_concat(Code||':'||State, ',') from "
                                 "(select * from Borrowinfo where Rcode='R1' order by Code, State)";
const char* const kB3ReturnedByR1 = "insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,RenewTimes,Operator)"
                                    " values('B3','R1','已还','2025-01-01','2025-01-31',0,'x')";
const char* const kReserve = "这本书被借出了,应还日为2025-03-15,是否预约？";
const char* const kLendAgain = "这本书已经借过了,是否再借一次？";
const char* const kLentOne = "张三借书成功,本次借出1本！";

INSTANTIATE_TEST_SUITE_P(
    Rows, KeysAheadOfABox,
    ::testing::Values(
        // The scanner's Enter answered 是: B2 was reserved and B1 lost.
        AheadRow{"reserveQuestionAnsweredNoAfterACodeScannedAtIt", false, {{"Borrowinfo", "B2", "R2"}}, "", VK_F9,
                 "R1", "", "B2", WayIn::AtTheBox, 0, "B1", 'N', kReserve, "新借", kLentOne, kLoans,
                 "B1:R1:未还,B2:R2:未还"},
        AheadRow{"reserveQuestionAnsweredYesAfterACodeScannedAtIt", false, {{"Borrowinfo", "B2", "R2"}}, "", VK_F9,
                 "R1", "", "B2", WayIn::AtTheBox, 0, "B1", 'Y', kReserve, "新借", kLentOne, kLoans,
                 "B1:R1:未还,B2:R1:预约,B2:R2:未还"},
        // The code's first keys went to the desk the box blocks, and the
        // rest into the box.
        AheadRow{"reserveQuestionAnsweredNoAfterACodeTypedAheadOfIt", false, {{"Borrowinfo", "B2", "R2"}}, "", VK_F9,
                 "R1", "", "B2", WayIn::TypedAhead, 0, "B1", VK_ESCAPE, kReserve, "新借", kLentOne, kLoans,
                 "B1:R1:未还,B2:R2:未还"},
        // The scanner's Enter answered 确定: B3 was lent again and B1 lost.
        AheadRow{"lendAgainQuestionCancelledAfterACodeScannedAtIt", false, {}, kB3ReturnedByR1, VK_F9, "R1", "", "B3",
                 WayIn::AtTheBox, 0, "B1", VK_ESCAPE, kLendAgain, "新借", kLentOne, kReaderLoans, "B1:未还,B3:已还"},
        AheadRow{"lendAgainQuestionAnsweredOkAfterACodeTypedAheadOfIt", false, {}, kB3ReturnedByR1, VK_F9, "R1", "",
                 "B3", WayIn::TypedAhead, 0, "B1", VK_RETURN, kLendAgain, "新借", "张三借书成功,本次借出2本！",
                 kReaderLoans, "B1:未还,B3:已还,B3:未还"},
        AheadRow{"periodicalReserveQuestionAnsweredNoAfterACodeScannedAtIt", true, {{"Borrowinfo1", "M2", "R2"}}, "",
                 VK_F9, "R1", "", "M2", WayIn::AtTheBox, 0, "M1", 'N', kReserve, "新借", kLentOne,
                 "select group_concat(Code||':'||Rcode||':'||State, ',') from "
                 "(select * from Borrowinfo1 order by Code, Rcode)",
                 "M1:R1:未还,M2:R2:未还"},
        // F2, F10 and a scan typed in one go: the keys after F2 reached the
        // desk behind its box and were dropped.
        AheadRow{"saveBoxWithF10AndACodeTypedAheadOfIt", false, {{"Borrowinfo", "B1", "R1"}, {"Borrowinfo", "B2", "R1"}},
                 "", VK_F9, "R1", "", "", WayIn::TypedAhead, VK_F10, "B2", 0, "请输入借书明细资料,否则不能存盘!", "续借",
                 "张三续借成功,本次续借1本！",
                 "select group_concat(Code||':'||RenewTimes, ',') from (select * from Borrowinfo order by Code)",
                 "B1:0,B2:1"},
        AheadRow{"codeTypedRightBehindARefusedCode", false, {{"Borrowinfo", "B1", "R1"}, {"Borrowinfo", "B2", "R1"}},
                 "", VK_F11, "", "", "B3", WayIn::TypedAhead, 0, "B2", 0, "此书还未借出,请重新输入!", "新还",
                 "张三还书成功,本次还书1本！", kReaderLoans, "B1:未还,B2:已还"},
        // Another desk holds the write lock until the save gives up; the
        // code typed meanwhile reached the desk behind the box that
        // followed, which stayed up.
        AheadRow{"codeTypedWhileTheSaveWaitsForAnotherDesksLock", false,
                 {{"Borrowinfo", "B1", "R1"}, {"Borrowinfo", "B2", "R1"}}, "", VK_F11, "R1", "B1", "",
                 WayIn::WhileASaveWaits, 0, "B2", 0, "存盘失败！", "新还", "张三还书成功,本次还书2本！", kReaderLoans,
                 "B1:已还,B2:已还"}),
    RowName());

// The fine window: a reader's card scanned at its box, or typed behind the
// unknown code that opened it, loads that reader.
struct FineRow {
    const char* name;
    WayIn way;
};

class ReaderCardAheadOfAFineBox : public CircFixture, public ::testing::WithParamInterface<FineRow> {
protected:
    void SetUp() override {
        CircFixture::SetUp();
        Exec("insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,ExceedDay,ExceedFund,IsPay,Operator) "
             "values('B1','R1','已还','2025-01-01','2025-01-31',6,1.2,0,'x')");
        form.reset(new TFrmReaderFine(Application));
        ShowAndActivate(form.get());
        form->EditCode->SetFocus();
    }
    void TearDown() override {
        form.reset();
        CircFixture::TearDown();
    }
    std::unique_ptr<TFrmReaderFine> form;
};

TEST_P(ReaderCardAheadOfAFineBox, cardLoadsItsReaderOnceTheBoxHasClosed) {
    script_.reset();
    TBoxClock clock;
    std::string box;
    if (GetParam().way == WayIn::AtTheBox) {
        TScannedBoxAnswer person(ScannedKeys("R1"));
        SendText(form->EditCode, "R9");
        SendKey(form->EditCode, VK_RETURN);
        WaitUntil([&] { return form->EditName->Text() == "张三"; });
        box = person.Text();
    } else {
        Keys typed = ScannedKeys("R9");
        for (const auto& k : ScannedKeys("R1")) typed.push_back(k);
        TypeAhead(form.get(), typed);
        TScannedBoxAnswer person({});
        WaitUntil([&] { return form->EditName->Text() == "张三"; });
        box = person.Text();
    }
    EXPECT_EQ(box, "没有此读者,请重新输入!");
    EXPECT_EQ(form->EditCode->Text(), "R1");
    EXPECT_EQ(form->EditName->Text(), "张三");
    EXPECT_EQ(form->AdoqFine->RecordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReaderCardAheadOfAFineBox,
                         ::testing::Values(FineRow{"scannedAtTheBox", WayIn::AtTheBox},
                                           FineRow{"typedBehindTheUnknownCode", WayIn::TypedAhead}),
                         RowName());

// The person's key a moment after a code scanned at 是否预约？ answers it:
// held as a code, an n reached the desk as 无此编号图书, and a Return saved
// the bill once the box was answered. Nothing is saved before F2.
struct MomentRow {
    const char* name;
    Word key;           // pressed 20 ms after the scan's Enter
    const char* state;  // B2's bill line once the box has closed
    const char* stored; // kLoans after the F2 that follows
};

class PersonAfterAScan : public CircFixture, public ::testing::WithParamInterface<MomentRow> {
protected:
    void SetUp() override {
        CircFixture::SetUp();
        Lend("Borrowinfo", "B2", "R2", 5);
        desk = ShowLendingDesk(false);
    }
    void TearDown() override {
        desk.reset();
        CircFixture::TearDown();
    }
    std::unique_ptr<TLendingDesk> desk;
};

TEST_P(PersonAfterAScan, answersTheQuestionAndTheDeskTakesTheCodeAlone) {
    const MomentRow& r = GetParam();
    SendKeyToFocus(desk.get(), VK_F9);
    SendText(desk->EditRCode, "R1");
    SendKey(desk->EditRCode, VK_RETURN);
    script_.reset();
    TBoxClock clock;
    std::vector<TTimedKey> keys;
    for (const auto& [vk, shift] : ScannedKeys("B1")) keys.push_back({0, vk, shift});
    keys.push_back({20, r.key, {}});
    {
        TTimedBoxKeys typed(clock, keys);
        SendText(desk->EditBCode, "B2");
        SendKey(desk->EditBCode, VK_RETURN);
        EXPECT_EQ(typed.Text(), kReserve);
    }
    ProcessEvents();
    EXPECT_EQ(BillLineState(desk.get(), "B1"), "新借");
    EXPECT_EQ(BillLineState(desk.get(), "B2"), r.state);
    EXPECT_EQ(Scalar(kLoans), "B2:R2:未还");
    {
        TMessageBoxAnswer enter(VK_RETURN);
        SendKeyToFocus(desk.get(), VK_F2);
        EXPECT_EQ(enter.Text(), kLentOne);
    }
    EXPECT_EQ(Scalar(kLoans), r.stored);
}

INSTANTIATE_TEST_SUITE_P(Rows, PersonAfterAScan,
                         ::testing::Values(MomentRow{"noAnswersNo", 'N', "(no line)", "B1:R1:未还,B2:R2:未还"},
                                           MomentRow{"returnAnswersYesAndSavesNothing", VK_RETURN, "预约",
                                                     "B1:R1:未还,B2:R1:预约,B2:R2:未还"}),
                         RowName());

// A code scanned at the box that says a reserved book is back goes to the
// desk: it went into the list of the book's reservations, which opened
// behind the box, searched it and emptied it, and the copy stayed on loan.
// The list opens once the desk has taken the code, as it was.
class ScanAtAReservedReturn : public CircFixture {
protected:
    void SetUp() override {
        CircFixture::SetUp();
        Lend("Borrowinfo", "B1", "R1", 5);
        Lend("Borrowinfo", "B2", "R2", 5);
        Reserve("Borrowinfo", "B2", "R1", -1);
        desk = ShowLendingDesk(false);
    }
    void TearDown() override {
        desk.reset();
        CircFixture::TearDown();
    }
    std::unique_ptr<TLendingDesk> desk;
};

TEST_F(ScanAtAReservedReturn, codeReachesTheDeskAndTheListOpensAfterUntouched) {
    SendKeyToFocus(desk.get(), VK_F11);
    SendText(desk->EditBCode, "B2");
    SendKey(desk->EditBCode, VK_RETURN);
    script_.reset();
    TBoxClock clock;
    std::string search, scanned;
    std::vector<std::string> rows;
    TModalFormAnswer list("FrmBookDest", [&](TCustomForm* f) {
        auto* shown = dynamic_cast<TFrmBookDest*>(f);
        ASSERT_NE(shown, nullptr);
        search = shown->EditCode->Text();
        for (shown->AdoqDest->First(); !shown->AdoqDest->Eof(); shown->AdoqDest->Next())
            rows.push_back(shown->AdoqDest->FieldByName("Code")->AsString() + "/" +
                           shown->AdoqDest->FieldByName("Rcode")->AsString());
        scanned = BillLineState(desk.get(), "B1");
    });
    {
        TScannedBoxAnswer scanner(ScannedKeys("B1"));
        SendKeyToFocus(desk.get(), VK_F2);
        EXPECT_EQ(scanner.Text(), "李四还书成功,本次还书1本！");
    }
    ASSERT_TRUE(WaitUntil([&] { return list.Answered(); }, "the reservation list"));
    EXPECT_EQ(scanned, "新还");
    EXPECT_EQ(search, "");
    EXPECT_EQ(rows, (std::vector<std::string>{"B2/R1"}));
    {
        TMessageBoxAnswer enter(VK_RETURN);
        SendKeyToFocus(desk.get(), VK_F2);
        EXPECT_EQ(enter.Text(), "张三还书成功,本次还书1本！");
    }
    EXPECT_EQ(Scalar(kLoans), "B1:R1:已还,B2:R1:预约,B2:R2:已还");
}

} // namespace
