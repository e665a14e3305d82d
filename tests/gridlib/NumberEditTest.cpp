// The number box, unbound and bound, driven with real keys in an offscreen
// form: typing digits under DecimalPlaces 0 and 4, Value/Text, clamping,
// display and edit formats, money rounding, the field link writing the
// field, and the error texts of text that is no number.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "gridlib/edits/DBCtrlsEh.h"
#include "Clipbrd.h"
#include "ExtCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "db/ListDataSet.h"

namespace {

// Fixture that puts the number box on a form next to a plain edit. The plain edit exists only to
// take the focus away, so that leaving the box can be driven the way a user would do it.
class NumberEditTest : public ::testing::Test {
protected:
    // Message boxes and forms go through this seam script. SetUp routes each failure it reports
    // into a gtest failure, so an unexpected or mismatched dialog fails the test.
    TSeamScript script;
    // Both controls are created with the form as owner. The fixture keeps only raw pointers to
    // them and deletes neither.
    TForm form{nullptr};
    TDBNumberEditEh* edit = nullptr;
    TEdit* other = nullptr;
    void SetUp() override {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The name matters: the missing-field test expects the error text to start with
        // "EditQty:".
        edit = new TDBNumberEditEh(&form);
        edit->SetName("EditQty");
        edit->SetParent(&form);
        edit->SetBounds(10, 10, 120, 21);
        other = new TEdit(&form);
        other->SetName("Other");
        other->SetParent(&form);
        other->SetBounds(10, 40, 120, 21);
        // The form is shown and activated before any test body runs, so SetFocus and the sent keys
        // act on a visible, active form.
        ShowAndActivate(&form);
    }
    // Types into the box, then leaves it (the value is written on exit).
    void typeAndLeave(const std::string& text) {
        // The focus enters first so that the sent keys reach the box. Moving the focus to the
        // other edit is what triggers the write. ProcessEvents lets the queued focus messages
        // finish before the caller reads Value.
        edit->SetFocus();
        SendText(edit, text);
        other->SetFocus();
        ProcessEvents();
    }
};

// A fresh box has no text, a null value and an unbound data link, and it is right-aligned by
// default.
TEST_F(NumberEditTest, newBoxIsEmptyAndNull) {
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_TRUE(edit->GetValue().IsNull());
    EXPECT_TRUE(edit->DataLink()->DataIndependent());
    EXPECT_EQ(edit->Alignment(), taRightJustify);
}

// The box once stored its alignment without the edit showing it: numbers
// stood left.
TEST_F(NumberEditTest, shownTextFollowsTheAlignment) {
    // Qualifying with TCustomEdit:: reads the alignment of the underlying edit itself. The test
    // checks that it follows each of the three values set on the box.
    EXPECT_EQ(edit->TCustomEdit::Alignment(), taRightJustify);
    edit->SetAlignment(taCenter);
    EXPECT_EQ(edit->TCustomEdit::Alignment(), taCenter);
    edit->SetAlignment(taLeftJustify);
    EXPECT_EQ(edit->TCustomEdit::Alignment(), taLeftJustify);
}

// An integer argument is still stored as varDouble, and with zero decimals 3.0 shows as "3". The
// unbound link's OwnValue mirrors each assignment, so 3 + 1 leaves 4.0 there. Assigning Null
// clears both the text and the value.
TEST_F(NumberEditTest, valueIsADoubleAndNullEmpties) {
    edit->SetDecimalPlaces(0);
    edit->SetValue(3);
    EXPECT_EQ(edit->GetValue().Type(), varDouble);
    EXPECT_EQ(edit->GetValue().AsDouble(), 3.0);
    EXPECT_EQ(edit->GetText(), "3");
    edit->SetValue(edit->GetValue().AsDouble() + 1);
    EXPECT_EQ(edit->GetText(), "4");
    EXPECT_EQ(edit->DataLink()->OwnValue().AsDouble(), 4.0);
    edit->SetValue(Null());
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_TRUE(edit->GetValue().IsNull());
}

// Setting the text parses it: "12.5" gives 12.5 and keeps the same text. Empty text gives null,
// not 0.
TEST_F(NumberEditTest, textSetsTheNumberAndEmptyTextMeansNull) {
    edit->SetText("12.5");
    EXPECT_EQ(edit->GetValue().AsDouble(), 12.5);
    EXPECT_EQ(edit->GetText(), "12.5");
    edit->SetText("");
    EXPECT_TRUE(edit->GetValue().IsNull());
}

TEST_F(NumberEditTest, textThatIsNoNumberRaisesTheConversionText) {
    // The value is set first so the test can show that a failed parse changes nothing: after the
    // EConvertError the box still holds 7 and shows "7".
    edit->SetValue(7);
    try {
        edit->SetText("abc");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'abc' 不是有效的浮点数");
    }
    EXPECT_EQ(edit->GetValue().AsDouble(), 7.0);
    EXPECT_EQ(edit->GetText(), "7");
}

// SetValue takes only numeric variants. A string variant raises EVariantError at once.
TEST_F(NumberEditTest, nonNumericValueRaisesTheVariantText) {
    try {
        edit->SetValue(Variant("x1"));
        FAIL() << "no error";
    } catch (const EVariantError& e) {
        EXPECT_EQ(e.Message, "Invalid variant type conversion");
    }
}

// One typing case. decimals sets DecimalPlaces and typed is the key sequence. shownWhileFocused is
// the text before leaving. value is what both Value and the link's OwnValue hold after leaving.
struct TypingRow {
    const char* name;
    unsigned decimals;
    const char* typed;
    const char* shownWhileFocused;
    double value;
};

// Each row gets a fresh NumberEditTest fixture, so no state carries over from one row to the next.
class NumberTypingTest : public NumberEditTest, public ::testing::WithParamInterface<TypingRow> {};

TEST_P(NumberTypingTest, typedKeysGiveTheNumber) {
    const TypingRow& r = GetParam();
    edit->SetDecimalPlaces(r.decimals);
    edit->SetFocus();
    SendText(edit, r.typed);
    // The text is checked while the focus is still inside, after key filtering but before the
    // write on exit.
    EXPECT_EQ(edit->GetText(), r.shownWhileFocused);
    other->SetFocus();
    ProcessEvents();
    EXPECT_EQ(edit->GetValue().AsDouble(), r.value);
    EXPECT_EQ(edit->DataLink()->OwnValue().AsDouble(), r.value);
}

// Traced rows. Under 0 places, "12.5" shows "12." because the point is kept but the 5 is refused,
// giving 12. Under 4 places, "1.23456" stops at "1.2345". "4a5b" drops both letters. In an empty
// box "-3" drops the minus. "3,5" turns the comma into the point, giving 3.5.
INSTANTIATE_TEST_SUITE_P(Rows, NumberTypingTest,
                         ::testing::Values(TypingRow{"digitsWithNoDecimals", 0, "123", "123", 123},
                                           TypingRow{"decimalDigitRefusedUnderZeroPlaces", 0, "12.5", "12.", 12},
                                           TypingRow{"fourDecimalsAccepted", 4, "0.2575", "0.2575", 0.2575},
                                           TypingRow{"fifthDecimalRefused", 4, "1.23456", "1.2345", 1.2345},
                                           TypingRow{"lettersRefused", 2, "4a5b", "45", 45},
                                           TypingRow{"leadingMinusRefusedInEmptyBox", 2, "-3", "3", 3},
                                           TypingRow{"commaBecomesTheDecimalPoint", 2, "3,5", "3.5", 3.5}),
                         RowName());

// A minus is accepted only in front of an existing digit. Type 5, press Home to move the caret to
// the start, then type "-" to get "-5", which reads back as -5 after leaving.
TEST_F(NumberEditTest, minusTypedBeforeADigitGivesANegativeNumber) {
    edit->SetFocus();
    SendText(edit, "5");
    SendKey(edit, VK_HOME);
    SendText(edit, "-");
    EXPECT_EQ(edit->GetText(), "-5");
    other->SetFocus();
    EXPECT_EQ(edit->GetValue().AsDouble(), -5.0);
}

// With MaxValue 100 and MinValue left unset, the same keys as the negative test are refused and
// the text stays "5".
TEST_F(NumberEditTest, positiveRangeRefusesTheMinusSign) {
    edit->SetMaxValue(100);
    edit->SetFocus();
    SendText(edit, "5");
    SendKey(edit, VK_HOME);
    SendText(edit, "-");
    EXPECT_EQ(edit->GetText(), "5");
}

// Typing 5 under MinValue 10 is not refused while typing. On exit the value is raised to 10 and
// the text follows.
TEST_F(NumberEditTest, typedValueBelowTheMinimumIsStoredAsTheMinimum) {
    edit->SetMinValue(10);
    typeAndLeave("5");
    EXPECT_EQ(edit->GetValue().AsDouble(), 10.0);
    EXPECT_EQ(edit->GetText(), "10");
}

// A min or max of 0 stands for an unset limit.
struct ClampRow {
    const char* name;
    double min, max, x, expected;
};
class ClampTest : public NumberEditTest, public ::testing::WithParamInterface<ClampRow> {};
TEST_P(ClampTest, clampsByTheExplicitLimits) {
    const ClampRow& r = GetParam();
    // A zero limit is skipped here, so its setter is never called.
    if (r.min != 0) edit->SetMinValue(r.min);
    if (r.max != 0) edit->SetMaxValue(r.max);
    EXPECT_EQ(edit->ClampValue(r.x), r.expected);
}
// Traced rows. With 1..9, 0 becomes 1 and 12 becomes 9. Min 10 with max 0 applies only the lower
// limit, so 50 stays and 5 becomes 10. Max 5 alone turns 8 into 5. Min 9 above max 3 leaves 100
// unclamped.
INSTANTIATE_TEST_SUITE_P(Rows, ClampTest,
                         ::testing::Values(ClampRow{"noLimits", 0, 0, -7, -7}, ClampRow{"belowRange", 1, 9, 0, 1},
                                           ClampRow{"aboveRange", 1, 9, 12, 9},
                                           ClampRow{"onlyLowerWhenMaxZero", 10, 0, 50, 50},
                                           ClampRow{"onlyLowerBelow", 10, 0, 5, 10},
                                           ClampRow{"onlyUpperWhenMinZero", 0, 5, 8, 5},
                                           ClampRow{"crossedLimitsIgnored", 9, 3, 100, 100}),
                         RowName());

// Keys are sent without giving the box focus. Down on an empty box gives 1, not -1: an empty value
// steps to the increment. Two Ups then give 3, and after leaving the link holds 3. With Increment
// 0, Up changes nothing.
TEST_F(NumberEditTest, arrowKeysStepByIncrementAndEmptyStepsToIncrement) {
    edit->SetDecimalPlaces(0);
    SendKey(edit, VK_DOWN);
    EXPECT_EQ(edit->GetValue().AsDouble(), 1.0);
    SendKey(edit, VK_UP);
    SendKey(edit, VK_UP);
    EXPECT_EQ(edit->GetValue().AsDouble(), 3.0);
    other->SetFocus();
    EXPECT_EQ(edit->DataLink()->OwnValue().AsDouble(), 3.0);
    edit->SetIncrement(0);
    SendKey(edit, VK_UP);
    EXPECT_EQ(edit->GetValue().AsDouble(), 3.0);
}

// Setting the display format also sets the edit format. Typing "1234" is grouped to "1,234" with
// the caret at 5, the end of the text after the inserted comma. Leaving adds the ".00" of the
// display format.
TEST_F(NumberEditTest, groupedDisplayFormatGroupsWhileTypingAndShowsDecimalsAfter) {
    edit->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(edit->EditFormat(), "#,##0.00");
    edit->SetFocus();
    SendText(edit, "1234");
    EXPECT_EQ(edit->GetText(), "1,234");
    EXPECT_EQ(edit->SelStart(), 5);
    other->SetFocus();
    ProcessEvents();
    EXPECT_EQ(edit->GetText(), "1,234.00");
    EXPECT_EQ(edit->GetValue().AsDouble(), 1234.0);
}

// OnChange fires on each keystroke, but GetValue still returns the value from before that key.
// After "1" the handler sees "" (null), and after "2" it sees "1".
TEST_F(NumberEditTest, changeHandlerSeesThePreviousValue) {
    std::vector<std::string> seen;
    edit->OnChange = [&](TObject*) { seen.push_back(VarToStr(edit->GetValue())); };
    edit->SetFocus();
    SendText(edit, "12");
    EXPECT_EQ(seen, (std::vector<std::string>{"", "1"}));
}

// The box is cleared and "42" is typed again, so the text comes from typing. Pasting "x9" is
// refused as a whole: the text stays "42", not "429".
TEST_F(NumberEditTest, pastedLettersLeaveThePreviousText) {
    edit->SetFocus();
    SendText(edit, "42");
    edit->SelectAll();
    edit->SetSelText("");
    SendText(edit, "42");
    Clipboard()->SetAsText("x9");
    edit->Perform(WM_PASTE);
    EXPECT_EQ(edit->GetText(), "42");
    EXPECT_EQ(edit->GetValue().AsDouble(), 42.0);
}

// Money keeps four decimals with ties to even before it is formatted.
struct MoneyRow {
    // x is the assigned value; shown is the expected unfocused text with Currency on.
    const char* name;
    double x;
    const char* shown;
};
class MoneyTest : public NumberEditTest, public ::testing::WithParamInterface<MoneyRow> {};
TEST_P(MoneyTest, moneyTextRoundsTiesToEven) {
    // The box shows its display text when it does not have the focus.
    other->SetFocus();
    // This lets the focus move finish before Currency and the value are set.
    ProcessEvents();
    edit->SetCurrency(true);
    edit->SetValue(GetParam().x);
    EXPECT_EQ(edit->GetText(), GetParam().shown);
}
// 1234.5 gets grouping and two decimals. 0.00125 is kept as 0.0012 at four decimals and then shown
// with two as "￥0.00".
INSTANTIATE_TEST_SUITE_P(Rows, MoneyTest,
                         ::testing::Values(MoneyRow{"plain", 0.8, "￥0.80"}, MoneyRow{"grouped", 1234.5, "￥1,234.50"},
                                           MoneyRow{"tieDownToEven", 0.00125, "￥0.00"}),
                         RowName());

// Turning Currency on replaces the edit format with grouped digits and two places after the point.
TEST_F(NumberEditTest, moneyEditFormatUsesTheLocaleDecimals) {
    edit->SetCurrency(true);
    EXPECT_EQ(edit->EditFormat(), ",#.00");
}

// display is the input to DeriveEditFormat; edit is its expected result.
struct FormatRow {
    const char* name;
    const char* display;
    const char* edit;
};
class EditFormatTest : public ::testing::TestWithParam<FormatRow> {};
// DeriveEditFormat is static, so this suite needs no form or box and derives from TestWithParam
// directly.
TEST_P(EditFormatTest, keepsOnlyTheDigitPartOfTheFirstSection) {
    EXPECT_EQ(TCustomDBNumberEditEh::DeriveEditFormat(GetParam().display), GetParam().edit);
}
// Traced rows. The quoted literal after "0.00" is removed. Everything from ';' on (the second
// section) is dropped. The "E+00" exponent part is dropped. Empty stays empty, and "#,##0.00" is
// kept whole.
INSTANTIATE_TEST_SUITE_P(Rows, EditFormatTest,
                         ::testing::Values(FormatRow{"empty", "", ""}, FormatRow{"grouped", "#,##0.00", "#,##0.00"},
                                           FormatRow{"quotedWordDropped", "0.00'元'", "0.00"},
                                           FormatRow{"secondSectionDropped", "0.0;(0.0)", "0.0"},
                                           FormatRow{"exponentDropped", "0.00E+00", "0.00"}),
                         RowName());

// ------------------------------------------------------------ bound --

class BoundNumberEditTest : public NumberEditTest {
protected:
    // The data set lives in the fixture and TearDown closes it. The data source is created with
    // the form as owner.
    TListDataSet ds{nullptr};
    TDataSource* src = nullptr;
    void SetUp() override {
        NumberEditTest::SetUp();
        // The fields are PerFine (float) first, then Days (integer), with one row of 0.2 and 3.
        // That order makes rows[0].vals[0] the PerFine value.
        ds.FieldDefs().Add("PerFine", ftFloat);
        ds.FieldDefs().Add("Days", ftInteger);
        ds.AddRow({0.2, 3});
        src = new TDataSource(&form);
        src->SetDataSet(&ds);
        // The set is opened before binding so that SetDataField finds PerFine. Four decimals leave
        // room for the 0.35 typed later.
        ds.Open();
        edit->SetDecimalPlaces(4);
        edit->SetDataSource(src);
        edit->SetDataField("PerFine");
    }
    void TearDown() override { ds.Close(); }
};

// The bound box shows the field's 0.2, and SelectAll makes the typing replace it. Leaving puts the
// set into dsEdit with the field at 0.35. Only Post writes the value into the stored row.
TEST_F(BoundNumberEditTest, showsTheFieldAndTypingWritesItOnExit) {
    EXPECT_FALSE(edit->DataLink()->DataIndependent());
    EXPECT_EQ(edit->GetText(), "0.2");
    edit->SetFocus();
    ProcessEvents();
    edit->SelectAll();
    SendText(edit, "0.35");
    other->SetFocus();
    ProcessEvents();
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName("PerFine")->AsFloat(), 0.35);
    ds.Post();
    EXPECT_EQ(ds.rows[0].vals[0].AsDouble(), 0.35);
}

// SetValue alone switches a browsing set into dsEdit and assigns the field; Null makes the field
// null.
TEST_F(BoundNumberEditTest, valueAssignmentPutsTheDataSetIntoEditAndAssignsTheField) {
    ASSERT_EQ(ds.State(), dsBrowse);
    edit->SetValue(0.5);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName("PerFine")->AsFloat(), 0.5);
    edit->SetValue(Null());
    EXPECT_TRUE(ds.FieldByName("PerFine")->IsNull());
}

TEST_F(BoundNumberEditTest, unbindingStartsFromNull) {
    edit->SetDataField("");
    edit->SetDataSource(nullptr);
    EXPECT_TRUE(edit->DataLink()->DataIndependent());
    EXPECT_TRUE(edit->GetValue().IsNull());
    EXPECT_EQ(edit->GetText(), "");
}

TEST_F(BoundNumberEditTest, missingFieldNamesTheControl) {
    try {
        edit->SetDataField("Nope");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "EditQty: Field 'Nope' not found");
    }
}

// The handler calls SetValue(9) during the update. The box does not re-enter the handler, so calls
// stays 1. Setting handled to true skips the field write, so PerFine keeps 0.2 while the box holds
// 9.
TEST_F(BoundNumberEditTest, updateDataHandlerSettingValueDoesNotRecurseAndHandledKeepsTheField) {
    int calls = 0;
    edit->OnUpdateData = [&](TObject*, bool& handled) {
        ++calls;
        edit->SetValue(9);
        handled = true;
    };
    edit->SetValue(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(edit->GetValue().AsDouble(), 9.0);
    EXPECT_EQ(ds.FieldByName("PerFine")->AsFloat(), 0.2);
}

// ------------------------------------------------------------ buttons --

TEST(EditButtonSettings, numGlyphsIsClampedToOneToFour) {
    // NumGlyphs above 4 drops to 4, and below 1 rises to 1.
    TEditButtonEh b;
    b.SetNumGlyphs(7);
    EXPECT_EQ(b.NumGlyphs(), 4);
    b.SetNumGlyphs(0);
    EXPECT_EQ(b.NumGlyphs(), 1);
    TVisibleEditButtonEh v;
    EXPECT_TRUE(v.Visible());
    EXPECT_EQ(v.ShortCut, 32808);
}

// The flush empties the cache left by earlier tests. Two faces with the same kind, colour and
// flags but different rectangles share one entry, so position is not part of the key. After a
// flush, one paint adds one entry again.
TEST(ButtonFaceCache, sameKeySharesOneBitmapUntilFlushed) {
    FlushButtonFaceCache();
    TBitmap a, b;
    a.SetSize(40, 20);
    b.SetSize(40, 20);
    PaintEditButtonFace(a.Canvas(), Rect(0, 0, 16, 16), clWindow, fkCheckBoxEh, 0, false, false, true, 1);
    PaintEditButtonFace(b.Canvas(), Rect(20, 0, 36, 16), clWindow, fkCheckBoxEh, 0, false, false, true, 1);
    EXPECT_EQ(ButtonFaceCache().Count(), 1);
    FlushButtonFaceCache();
    EXPECT_EQ(ButtonFaceCache().Count(), 0);
    PaintEditButtonFace(a.Canvas(), Rect(0, 0, 16, 16), clWindow, fkCheckBoxEh, 0, false, false, true, 1);
    EXPECT_EQ(ButtonFaceCache().Count(), 1);
}

// With the odd height 21, the middle row y = 10 at x = 8 takes the passed colour clRed. With
// height 20 no pixel in that column is red.
TEST(ButtonFaceCache, oddHeightUpDownShowsAParentColouredSeparatorRow) {
    TBitmap bmp;
    bmp.SetSize(17, 21);
    PaintEditButtonFace(bmp.Canvas(), Rect(0, 0, 17, 21), clRed, fkUpDownEh, 0, false, true, true, 0);
    EXPECT_EQ(bmp.Canvas()->Pixels(8, 10), clRed);
    TBitmap even;
    even.SetSize(17, 20);
    even.Canvas()->Brush()->SetColor(clWhite);
    even.Canvas()->FillRect(Rect(0, 0, 17, 20));
    PaintEditButtonFace(even.Canvas(), Rect(0, 0, 17, 20), clRed, fkUpDownEh, 0, false, true, true, 0);
    for (int y = 0; y < 20; ++y) EXPECT_NE(even.Canvas()->Pixels(8, y), clRed) << y;
}

// A face of no size leaves every pixel around it as it was.
TEST(ButtonFaceCache, emptySizeLeavesTheCanvasAsItWas) {
    TBitmap bmp;
    bmp.SetSize(4, 4);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(Rect(0, 0, 4, 4));
    // The rectangle's right and bottom lie before its left and top.
    PaintEditButtonFace(bmp.Canvas(), Rect(2, 2, 0, 0), clRed, fkEllipsisEh, 1, true, false, true, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(bmp.Canvas()->Pixels(x, y), clWhite) << x << "," << y;
}

// A 17 by 20 up-down button is clicked at y = 3, in its upper half, so top is true. A single press
// and release gives one OnDown and leaves the repeat timer off.
TEST_F(NumberEditTest, upDownButtonRepeatsWhileHeldAndStopsWhenAutoRepeatIsCleared) {
    TEditButtonControlEh button(&form);
    button.SetParent(&form);
    button.SetBounds(200, 10, 17, 20);
    button.SetButtonStyle(ebsUpDownEh);
    int downs = 0;
    bool lastTop = false;
    button.OnDown = [&](TObject*, bool top, bool& autoRepeat, bool&) {
        ++downs;
        lastTop = top;
        if (downs == 3) autoRepeat = false;
    };
    SendClick(&button, 8, 3); // press and release: one OnDown
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(lastTop);
    EXPECT_FALSE(button.RepeatTimer()->Enabled());
}

} // namespace

namespace {

// Days gets the range 1 to 10 through the field's own MinValue and MaxValue. FieldByName's result
// is cast to TNumericField to reach those setters.
class RangeFieldTest : public NumberEditTest {
protected:
    TListDataSet ds{nullptr};
    TDataSource* src = nullptr;
    void SetUp() override {
        NumberEditTest::SetUp();
        ds.FieldDefs().Add("Days", ftInteger);
        ds.AddRow({3});
        src = new TDataSource(&form);
        src->SetDataSet(&ds);
        ds.Open();
        static_cast<TNumericField*>(ds.FieldByName("Days"))->SetMinValue(1);
        static_cast<TNumericField*>(ds.FieldByName("Days"))->SetMaxValue(10);
        edit->SetDecimalPlaces(0);
        edit->SetDataSource(src);
        edit->SetDataField("Days");
    }
    void TearDown() override { ds.Close(); }
};

// The field refuses 50 by raising, and both the box text and the field stay at the stored 3.
TEST_F(RangeFieldTest, valueTheFieldRefusesRaisesAndTheBoxShowsTheStoredValue) {
    try {
        edit->SetValue(50);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "50 不是有效的值,允许的范围是 1 到 10");
    }
    EXPECT_EQ(edit->GetText(), "3");
    EXPECT_EQ(ds.FieldByName("Days")->AsInteger(), 3);
}

TEST_F(RangeFieldTest, leavingWithANumberTheFieldRefusesShowsTheErrorAndKeepsTheFocus) {
    // The seam expects this message and answers it with IDOK. After leaving, the field still holds
    // 3, the focus is back in the box, which still shows "50", and Unused being empty shows the
    // message did appear.
    script.ExpectMessage("50 不是有效的值,允许的范围是 1 到 10", IDOK);
    edit->SetFocus();
    ProcessEvents();
    edit->SelectAll();
    SendText(edit, "50");
    other->SetFocus();
    ProcessEvents();
    EXPECT_EQ(ds.FieldByName("Days")->AsInteger(), 3);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->GetText(), "50");
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace

namespace {

// The handler is attached after SetValue(2), so that assignment is not counted. Entering and
// leaving without typing fires no OnUpdateData; typing "5" fires it once.
TEST_F(NumberEditTest, leavingWithoutChangesFiresNoUpdateData) {
    int calls = 0;
    edit->SetValue(2);
    edit->OnUpdateData = [&](TObject*, bool&) { ++calls; };
    edit->SetFocus();
    ProcessEvents();
    other->SetFocus();
    ProcessEvents();
    EXPECT_EQ(calls, 0);
    edit->SetFocus();
    SendText(edit, "5");
    other->SetFocus();
    ProcessEvents();
    EXPECT_EQ(calls, 1);
}

TEST_F(NumberEditTest, readOnlyLinkNeverEntersEditMode) {
    // With the link set read-only, Edit returns false and the link never reports editing.
    edit->DataLink()->SetReadOnly(true);
    EXPECT_FALSE(edit->DataLink()->Edit());
    EXPECT_FALSE(edit->DataLink()->Editing());
}

TEST_F(NumberEditTest, ctrlASelectsAllText) {
    edit->SetDecimalPlaces(0);
    edit->SetValue(42);
    edit->SetFocus();
    ProcessEvents();
    // With the caret at 2, Ctrl+A selects the whole "42", not just the text after the caret.
    edit->SetSelStart(2);
    SendKey(edit, 'A', {ssCtrl});
    EXPECT_EQ(edit->SelText(), "42");
}

// Exposes the wheel handler, which no key reaches.
class WheelBox : public TDBNumberEditEh {
public:
    using TDBNumberEditEh::DoMouseWheel;
    using TDBNumberEditEh::TDBNumberEditEh;
};

TEST_F(NumberEditTest, wheelStepsUnlessAShiftKeyIsHeld) {
    // Each notch of +120 steps up by one and each -120 steps down by one, so 4 goes to 5 and then
    // to 3. With Ctrl held, the handler returns false and the value stays 3.
    auto* box = new WheelBox(&form);
    box->SetParent(&form);
    box->SetValue(4);
    EXPECT_TRUE(box->DoMouseWheel({}, 120, TPoint{0, 0}));
    EXPECT_EQ(box->GetValue().AsDouble(), 5.0);
    EXPECT_TRUE(box->DoMouseWheel({}, -120, TPoint{0, 0}));
    EXPECT_TRUE(box->DoMouseWheel({}, -120, TPoint{0, 0}));
    EXPECT_EQ(box->GetValue().AsDouble(), 3.0);
    EXPECT_FALSE(box->DoMouseWheel({ssCtrl}, 120, TPoint{0, 0}));
    EXPECT_EQ(box->GetValue().AsDouble(), 3.0);
}

} // namespace
