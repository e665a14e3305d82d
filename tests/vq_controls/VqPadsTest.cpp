// The number pad's arithmetic and keys, and the candidate list's lines.
#include "vq/controls/VqPads.h"

#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

namespace {

// One keystroke script per row. As the rows show, '_' changes the sign and '=' finishes a
// calculation without accepting.
struct PadRow {
    const char* name;
    const char* start; // the edit's number when the pad opens ("" none)
    const char* keys;  // '\b' backspace, '\r' Enter
    const char* display;
    bool accepted;
};

class NumPadKeys : public ::testing::TestWithParam<PadRow> {};

TEST_P(NumPadKeys, showsTheResult) {
    const PadRow& r = GetParam();
    TVQNumPad pad(nullptr);
    bool accepted = false;
    pad.OnAccept = [&](TObject*) { accepted = true; };
    // With no start value the pad is never opened, so keys reach a fresh pad. With one, the pad
    // opens holding that value.
    if (*r.start) {
        pad.SetValue(StrToFloat(r.start));
        pad.Popup(100, 0);
    }
    // Each byte is widened through uint8_t, so a byte above 127 becomes a positive code point
    // rather than a sign-extended negative one.
    for (const char* k = r.keys; *k; ++k) pad.ProcessKey(char32_t(uint8_t(*k)));
    EXPECT_EQ(pad.DisplayText(), r.display);
    EXPECT_EQ(accepted, r.accepted);
    pad.Hide();
}

// Traces: "12+3\r" shows 15 and Enter accepts. After a division by zero only C is heeded, so
// "1/0=5+" stays 错误 and "1/0=C7" shows 7. "2..5" ignores the second point. Backspace on -7 gives
// 0, not "-", and backspace right after opening replaces 12 with 0 instead of trimming it to 1.
INSTANTIATE_TEST_SUITE_P(Rows, NumPadKeys,
                         ::testing::Values(PadRow{"addAndAccept", "", "12+3\r", "15", true},
                                           PadRow{"divideByZeroIsAnError", "", "1/0=", "错误", false},
                                           PadRow{"errorIgnoresAllButC", "", "1/0=5+", "错误", false},
                                           PadRow{"clearLeavesTheError", "", "1/0=C7", "7", false},
                                           PadRow{"percentOfTheOperand", "", "50+10%", "55", false},
                                           PadRow{"backspaceOnMinusSevenGivesZero", "", "7_\b", "0", false},
                                           PadRow{"backspaceRemovesLastDigit", "", "12\b", "1", false},
                                           PadRow{"backspaceAfterOpeningStartsFromZero", "12", "\b", "0", false},
                                           PadRow{"secondSeparatorIgnored", "", "2..5+0=", "2.5", false},
                                           PadRow{"signChange", "", "3_", "-3", false},
                                           PadRow{"multiplyThenPercent", "", "200*5%", "10", false}),
                         RowName());

// Whole numbers show no separator and fractions show no trailing zeros.
TEST(NumPad, valueFormatDropsTrailingZerosAndSeparator) {
    TVQNumPad pad(nullptr);
    pad.SetValue(15);
    EXPECT_EQ(pad.DisplayText(), "15");
    pad.SetValue(0.125);
    EXPECT_EQ(pad.DisplayText(), "0.125");
    pad.SetValue(-2.5);
    EXPECT_EQ(pad.DisplayText(), "-2.5");
}

TEST(NumPad, keysUnderThePointer) {
    // KeyAt maps a pointer position to a key index: (3,3) is the top-left key, 0, while (83,3)
    // falls outside every key and gives NoKey.
    EXPECT_EQ(TVQNumPad::KeyAt(3, 3), 0);
    EXPECT_EQ(TVQNumPad::KeyAt(75, 90), 18) << "the cell right of = counts as =";
    EXPECT_EQ(TVQNumPad::KeyAt(83, 3), TVQNumPad::NoKey);
    EXPECT_EQ(TVQNumPad::KeyChar(17), U'\b');
}

class PadForm : public ::testing::Test {
protected:
    TForm form{nullptr};
    TEdit* edit = new TEdit(&form);
    void SetUp() override {
        form.SetBounds(100, 100, 320, 260);
        edit->SetName("EditPrice");
        edit->SetParent(&form);
        edit->SetBounds(20, 20, 120, 21);
    }
    static void save(TCustomForm* f, const std::string& name) {
        const std::string dir = BUILD_DIR "/test-output/screens/";
        ForceDirectories(dir);
        EXPECT_TRUE(SaveFormPng(f, dir + name));
    }
};

TEST_F(PadForm, typedKeysReachThePadAndEnterWritesTheEdit) {
    // The pad is owned by the edit but parented to the form, so it is freed with the edit yet
    // drawn on the form.
    auto* pad = new TVQNumPad(edit);
    pad->SetName("NumPad");
    pad->SetParent(&form);
    pad->OnValueChange = [&](TObject*) { edit->SetText(pad->DisplayText()); };
    ShowAndActivate(&form);
    // Popup is given the edit's right-most pixel, and the pad aligns its own right edge with that
    // point, as the next check asserts.
    pad->Popup(edit->Left() + edit->Width() - 1, edit->Top() + edit->Height());
    ProcessEvents();
    EXPECT_EQ(pad->Left() + pad->Width() - 1, edit->Left() + edit->Width() - 1);
    SendText(pad, "12+3");
    save(&form, "vq-number-pad.png");
    SendKey(pad, VK_RETURN);
    ProcessEvents();
    // The edit only changes through OnValueChange, so the text 15 shows that Enter reported the
    // result before the pad hid.
    EXPECT_EQ(edit->Text(), "15");
    EXPECT_FALSE(pad->Visible());
}

TEST_F(PadForm, candidateListShowsAtMostEightLinesAndHidesWhenEmpty) {
    auto* ime = new TVqIMEPad(&form);
    ime->SetName("ImePad");
    ime->SetParent(&form);
    ime->SetCaption("拼音");
    ShowAndActivate(&form);
    ime->Popup(20, 42);
    // With no items, Popup leaves the candidate list hidden.
    EXPECT_FALSE(ime->Visible());
    for (int i = 0; i < 12; ++i) ime->Items()->Add("图书馆" + std::to_string(i));
    ime->SetItemIndex(2);
    ime->Popup(20, 42);
    ProcessEvents();
    EXPECT_TRUE(ime->Visible());
    // Twelve items are added, but at most eight lines are shown.
    EXPECT_EQ(ime->LineCount(), 8);
    save(&form, "vq-ime-pad.png");
    // Rows are 20 pixels tall here, so y = 3 × 20 + 5 = 65 lies in the fourth row, index 3. Merely
    // hovering moves the selection there.
    SendMouseMove(ime, 20, 3 * 20 + 5);
    EXPECT_EQ(ime->ItemIndex(), 3);
    SendClick(ime, 20, 3 * 20 + 5);
    ProcessEvents();
    EXPECT_FALSE(ime->Visible());
}

} // namespace
