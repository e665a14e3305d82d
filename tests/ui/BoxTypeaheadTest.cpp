// A window a scanner types at and the real boxes it shows (MB_TYPEAHEAD),
// keys through the window system at a scanner's speed: at the box, or
// typed ahead of it while the program was busy opening it. No box takes a
// scanner's keys as the person's answer; every code reaches the window
// once, in the order typed, after the box has closed; the person's own
// key, pressed once the box takes answers or a moment after a scan, still
// answers it. The boxes' clock stands still unless the test moves it.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "Application.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TestKit.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::pair<Word, TShiftState>>;

// A counter: a code and Enter in its box is taken; "ASK" asks whether to
// reserve (是 the default), "WARN" refuses with a box that asks nothing,
// and the box is emptied only after the box has closed, as the desks do.
// Its log is what it took and what was answered, in order.
class CounterForm : public TForm {
public:
    explicit CounterForm(std::vector<std::string>& log) : TForm(nullptr) {
        SetName("FrmCounter");
        SetClientWidth(300);
        SetClientHeight(60);
        Code = new TEdit(this);
        Code->SetName("EditBCode");
        Code->SetParent(this);
        Code->SetBounds(10, 10, 160, 21);
        Code->OnKeyPress = [this, &log](TObject*, char32_t& key) {
            if (key != U'\r') return;
            key = 0;
            const std::string code = Code->Text();
            log.push_back(code);
            if (code == "ASK")
                log.push_back(Application->MessageBox("这本书被借出了,是否预约？", "提示！",
                                                      MB_YESNO | MB_ICONQUESTION | MB_TYPEAHEAD) == IDYES
                                  ? "是"
                                  : "否");
            else if (code == "WARN")
                Application->MessageBox("此书还未借出,请重新输入!", "信息", MB_OK | MB_TYPEAHEAD);
            Code->SetText("");
        };
    }
    TEdit* Code;
};

enum class WayIn { AtTheBox, TypedAhead };

struct BoxRow {
    const char* name;
    const char* opens; // the code whose Enter opens the box
    WayIn way;
    std::vector<std::string> scanned; // the codes a scanner types, each with its Enter
    Word answer;                      // the person's key once the box takes answers; 0: none
    std::vector<std::string> log;
};

class Counter : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<CounterForm>(log);
        ShowAndActivate(form.get());
        form->Code->SetFocus();
    }
    void TearDown() override {
        form.reset();
        ProcessEvents();
    }
    TBoxClock clock;
    std::vector<std::string> log;
    std::unique_ptr<CounterForm> form;
};

class TypeaheadBox : public Counter, public ::testing::WithParamInterface<BoxRow> {};

TEST_P(TypeaheadBox, takesOnlyThePersonsAnswerAndHandsEveryCodeOnInOrder) {
    const BoxRow& r = GetParam();
    Keys scanned;
    for (const std::string& code : r.scanned)
        for (const auto& k : ScannedKeys(code)) scanned.push_back(k);
    if (r.way == WayIn::AtTheBox) {
        TScannedBoxAnswer person(scanned, r.answer);
        SendText(form->Code, r.opens);
        SendKey(form->Code, VK_RETURN);
        WaitUntil([&] { return log.size() >= r.log.size(); });
    } else {
        Keys typed = ScannedKeys(r.opens);
        typed.insert(typed.end(), scanned.begin(), scanned.end());
        TypeAhead(form->Code, typed);
        TScannedBoxAnswer person({}, r.answer);
        WaitUntil([&] { return log.size() >= r.log.size(); });
    }
    ProcessEvents();
    EXPECT_EQ(log, r.log);
    EXPECT_EQ(form->Code->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TypeaheadBox,
    ::testing::Values(
        // The scanner's Enter answered 是 and the code was lost.
        BoxRow{"questionAnsweredNoAfterACodeScannedAtIt", "ASK", WayIn::AtTheBox, {"B1"}, 'N', {"ASK", "否", "B1"}},
        BoxRow{"questionAnsweredYesByEnterAfterACodeScannedAtIt", "ASK", WayIn::AtTheBox, {"B1"}, VK_RETURN,
               {"ASK", "是", "B1"}},
        // Keys typed before the box had the keyboard went to the window it
        // blocks, and were dropped.
        BoxRow{"questionAnsweredNoAfterCodesTypedAheadOfIt", "ASK", WayIn::TypedAhead, {"B1", "B2"}, VK_ESCAPE,
               {"ASK", "否", "B1", "B2"}},
        // 否's letter begins the code: it is no answer.
        BoxRow{"codeBeginningWithTheLetterOfNoIsNoAnswer", "ASK", WayIn::AtTheBox, {"N7"}, 'Y', {"ASK", "是", "N7"}},
        BoxRow{"questionAnsweredAtOnceWhenNothingIsTyped", "ASK", WayIn::AtTheBox, {}, 'N', {"ASK", "否"}},
        BoxRow{"boxThatAsksNothingClosedByACodeScannedAtIt", "WARN", WayIn::AtTheBox, {"B1"}, 0, {"WARN", "B1"}},
        BoxRow{"boxThatAsksNothingClosedByCodesTypedAheadOfIt", "WARN", WayIn::TypedAhead, {"B1", "B2"}, 0,
               {"WARN", "B1", "B2"}},
        // The second refusal comes from a code handed on; the code typed
        // behind it closes its box too, and comes last.
        BoxRow{"codeTypedBehindTwoRefusedCodesComesLast", "WARN", WayIn::TypedAhead, {"WARN", "B1"}, 0,
               {"WARN", "WARN", "B1"}}),
    RowName());

// The person's key a moment after a code scanned at 是否预约？: the answer,
// unless more keys follow at a scanner's speed.
struct MomentRow {
    const char* name;
    std::vector<TTimedKey> after; // typed after the code B1 and its Enter
    std::vector<std::string> log;
    const char* left; // what the code box holds at the end
};

class PersonAfterAScan : public Counter, public ::testing::WithParamInterface<MomentRow> {};

TEST_P(PersonAfterAScan, answersTheBoxAndTheWindowTakesOnlyWhatWasNoAnswer) {
    const MomentRow& r = GetParam();
    std::vector<TTimedKey> keys;
    for (const auto& [vk, shift] : ScannedKeys("B1")) keys.push_back({0, vk, shift});
    keys.insert(keys.end(), r.after.begin(), r.after.end());
    {
        TTimedBoxKeys typed(clock, keys);
        SendText(form->Code, "ASK");
        SendKey(form->Code, VK_RETURN);
        EXPECT_EQ(typed.Text(), "这本书被借出了,是否预约？");
    }
    ProcessEvents();
    EXPECT_EQ(log, r.log);
    EXPECT_EQ(form->Code->Text(), r.left);
}

constexpr int kScannerMs = 5;

INSTANTIATE_TEST_SUITE_P(
    Rows, PersonAfterAScan,
    ::testing::Values(
        // The letter was held as the start of a code; the box then held
        // every later key while its buttons showed it took them.
        MomentRow{"noPressed20msAfterAScanAnswersNo", {{20, 'N', {}}}, {"ASK", "否", "B1"}, ""},
        MomentRow{"noPressed149msAfterAScanAnswersNo", {{149, 'N', {}}}, {"ASK", "否", "B1"}, ""},
        MomentRow{"noPressed200msAfterAScanAnswersNo", {{200, 'N', {}}}, {"ASK", "否", "B1"}, ""},
        MomentRow{"escPressed20msAfterAScanAnswersNo", {{20, VK_ESCAPE, {}}}, {"ASK", "否", "B1"}, ""},
        // The Return was held and handed on after the person's second one:
        // at a desk it saved the bill.
        MomentRow{"returnPressed20msAfterAScanAnswersTheBoxAndIsNotHandedOn", {{20, VK_RETURN, {}}},
                  {"ASK", "是", "B1"}, ""},
        MomentRow{"noAfterAStrayKeyHeldRightAfterAScanStillAnswers", {{20, '7', {}}, {300, 'N', {}}},
                  {"ASK", "否", "B1"}, "7"},
        MomentRow{"escAfterAStrayKeyHeldRightAfterAScanStillAnswers", {{20, '7', {}}, {300, VK_ESCAPE, {}}},
                  {"ASK", "否", "B1"}, "7"},
        MomentRow{"letterOfNoFollowedAtAScannersSpeedBeginsTheNextCode",
                  {{20, 'N', {ssShift}}, {kScannerMs, '7', {}}, {kScannerMs, VK_RETURN, {}}, {300, 'Y', {}}},
                  {"ASK", "是", "B1", "N7"}, ""},
        MomentRow{"twoCodesScannedBackToBackBothReachTheWindow",
                  {{0, 'N', {ssShift}}, {0, '7', {}}, {0, VK_RETURN, {}}, {300, 'N', {}}},
                  {"ASK", "否", "B1", "N7"}, ""}),
    RowName());

} // namespace
