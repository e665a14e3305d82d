// The library's edit as typed into: the character filter, focus walking,
// focus colour and the number pad behind its button.
#include "vq/controls/VqEdits.h"

#include "Forms.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "support/TestNames.h"
#include "vq/controls/VqCalendar.h"
#include "vq/controls/VqPads.h"

#include <gtest/gtest.h>

namespace {

// Tests the library's edit by typing into and clicking on a form holding two of them, first above
// second, then reading back text, colour, focus and pixels. Data types edtNumber, edtDate and
// edtFind give the edit a button. The number and date pads are shared, reached through
// SharedNumPad and SharedDatePad. They write into the edit live, restore the earlier text on a
// second click or Escape, and commit on Enter. The input-method tests drive the shared candidate
// list through the edit's two events. Parameterised suites extend the fixture for frame lines and
// find lookups.
class VqEditForm : public ::testing::Test {
protected:
    TForm form{nullptr};
    // The form owns both edits and frees them.
    TVQEdit* first = new TVQEdit(&form);
    TVQEdit* second = new TVQEdit(&form);
    void SetUp() override {
        form.SetBounds(100, 100, 300, 240);
        first->SetName("EdtFirstRow");
        first->SetParent(&form);
        first->SetBounds(10, 10, 120, 21);
        second->SetName("EdtRows");
        second->SetParent(&form);
        second->SetBounds(10, 40, 120, 21);
    }
};

TEST_F(VqEditForm, validCharsDropLettersAndEnterMovesOnWithoutBecomingText) {
    first->SetValidChars("1234567890");
    ShowAndActivate(&form);
    SendText(first, "1a-2b3");
    // Letters and the minus sign are dropped as they are typed: 1a-2b3 leaves 123.
    EXPECT_EQ(first->Text(), "123");
    // Enter is not inserted; it moves the focus to the next edit, and Up moves it back.
    SendKey(first, VK_RETURN);
    EXPECT_EQ(first->Text(), "123");
    EXPECT_TRUE(second->Focused());
    SendKey(second, VK_UP);
    EXPECT_TRUE(first->Focused());
}

TEST_F(VqEditForm, focusedEditIsInfoColouredAndAColourSetMeanwhileStays) {
    ShowAndActivate(&form);
    first->SetFocus();
    ProcessEvents();
    EXPECT_EQ(first->Color(), clInfoBk);
    // A colour set while the edit has focus replaces the focus colour and is kept after the focus
    // leaves.
    first->SetColor(clYellow);
    EXPECT_EQ(first->Color(), clYellow);
    SendKey(first, VK_DOWN);
    EXPECT_EQ(first->Color(), clYellow);
    EXPECT_EQ(second->Color(), clInfoBk);
}

TEST_F(VqEditForm, numberButtonTwiceOpensThenClosesRestoringTheText) {
    first->SetDataType(edtNumber);
    first->SetText("12");
    ShowAndActivate(&form);
    ASSERT_FALSE(IsRectEmpty(first->Button()->ButtonRect()));
    // The number button opens the shared pad.
    SendClick(first->Button());
    ProcessEvents();
    ASSERT_NE(SharedNumPad(), nullptr);
    EXPECT_TRUE(SharedNumPad()->Visible());
    SendText(SharedNumPad(), "7");
    EXPECT_EQ(first->Text(), "7") << "the display follows into the edit";
    // A second click closes the pad and puts back 12, the text from before the pad opened.
    SendClick(first->Button());
    ProcessEvents();
    EXPECT_FALSE(SharedNumPad()->Visible()) << "the second click closes the pad";
    EXPECT_EQ(first->Text(), "12");
    EXPECT_TRUE(first->Focused());
    SendClick(first->Button());
    ProcessEvents();
    EXPECT_TRUE(SharedNumPad()->Visible()) << "and a third opens it again";
}

TEST_F(VqEditForm, dateButtonTwiceOpensThenClosesRestoringTheText) {
    first->SetDataType(edtDate);
    first->SetText("2001-01-01");
    ShowAndActivate(&form);
    SendClick(first->Button());
    ProcessEvents();
    ASSERT_TRUE(SharedDatePad() && SharedDatePad()->Visible());
    // Right changes the pad's day, and with it the edit's text, before the closing click restores
    // the earlier text.
    SendKey(SharedDatePad(), VK_RIGHT);
    SendClick(first->Button());
    ProcessEvents();
    EXPECT_FALSE(SharedDatePad()->Visible());
    EXPECT_EQ(first->Text(), "2001-01-01");
}

TEST_F(VqEditForm, keypadPlusOpensThePadAndEnterAcceptsItsResult) {
    first->SetDataType(edtNumber);
    first->SetText("12");
    ShowAndActivate(&form);
    SendKey(first, VK_ADD);
    ProcessEvents();
    ASSERT_TRUE(SharedNumPad() && SharedNumPad()->Visible());
    // The pad starts from 12, so +3 and Enter give 15.
    SendText(SharedNumPad(), "+3");
    SendKey(SharedNumPad(), VK_RETURN);
    ProcessEvents();
    EXPECT_EQ(first->Text(), "15");
    EXPECT_FALSE(SharedNumPad()->Visible());
}

TEST_F(VqEditForm, readOnlyNumberEditIgnoresClickPlusAndDoubleClick) {
    first->SetDataType(edtNumber);
    first->SetReadOnly(true);
    first->SetText("5");
    ShowAndActivate(&form);
    SendClick(first->Button());
    SendKey(first, VK_ADD);
    SendDoubleClick(first);
    ProcessEvents();
    // The pad may never have been made, so either null or hidden passes.
    EXPECT_TRUE(!SharedNumPad() || !SharedNumPad()->Visible());
    EXPECT_EQ(first->Text(), "5");
}

TEST_F(VqEditForm, textEditWithoutGlyphHasNoButtonAreaEvenWhenEnabled) {
    // Toggling Enabled does not give a plain text edit a button area.
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_TRUE(IsRectEmpty(first->Button()->ButtonRect()));
}

TEST_F(VqEditForm, sharedPadGoesWithItsOwnerAndANewOneIsMade) {
    {
        auto* owner = new TVQEdit(&form);
        owner->SetParent(&form);
        owner->SetDataType(edtNumber);
        // Opens the shared pad directly, without showing the form.
        owner->ButtonClick();
        EXPECT_NE(SharedNumPad(), nullptr);
        // Deleting the edit that opened the pad takes the pad with it, so SharedNumPad returns
        // null until another edit makes a new one.
        delete owner;
    }
    EXPECT_EQ(SharedNumPad(), nullptr);
}

} // namespace

namespace {

TEST_F(VqEditForm, dateButtonOpensThePadWhoseDayFollowsAndEnterWritesTheShortDate) {
    first->SetDataType(edtDate);
    first->SetText("");
    ShowAndActivate(&form);
    SendClick(first->Button());
    ProcessEvents();
    ASSERT_NE(SharedDatePad(), nullptr);
    ASSERT_TRUE(SharedDatePad()->Visible());
    // The pad is set to 4 March 2006; Right moves it to the 5th.
    SharedDatePad()->CalDate()->SetDateTime(EncodeDate(2006, 3, 4));
    SendKey(SharedDatePad(), VK_RIGHT);
    EXPECT_EQ(first->Text(), "2006-3-5") << "the live text while the pad is open";
    SendKey(SharedDatePad(), VK_RETURN);
    ProcessEvents();
    // Enter writes the short date with a padded month and day, unlike the live text.
    EXPECT_EQ(first->Text(), "2006-03-05");
    EXPECT_FALSE(SharedDatePad()->Visible());
    EXPECT_TRUE(first->Focused());
}

TEST_F(VqEditForm, escapeInTheDatePadRestoresTheEarlierText) {
    first->SetDataType(edtDate);
    first->SetText("2001-01-01");
    ShowAndActivate(&form);
    SendKey(first, VK_ADD);
    ProcessEvents();
    ASSERT_TRUE(SharedDatePad() && SharedDatePad()->Visible());
    // Down changes the pad's day, and Escape then undoes that change in the edit.
    SendKey(SharedDatePad(), VK_DOWN);
    SendKey(SharedDatePad(), VK_ESCAPE);
    ProcessEvents();
    EXPECT_EQ(first->Text(), "2001-01-01");
}

} // namespace

// ---- the library's input method

namespace {

// Typing a code fills the shared candidate list under the edit through
// OnImeTextChange; Enter asks OnImeCode for the code's text, which
// replaces what was typed, and the focus moves on; the list goes with the
// focus.
TEST_F(VqEditForm, imeCandidatesShowUnderTheEditAndEnterTakesTheCode) {
    // Without this the edit's input-method events are not called, as the next test shows.
    first->SetImePadVisible(true);
    std::vector<std::string> texts;
    // Called with the whole typed text after each change; it refills the shared list, and only hl
    // yields candidates.
    first->OnImeTextChange = [&](TObject*, const std::string& text, TVqIMEPad*& pad) {
        texts.push_back(text);
        pad->Items()->Clear();
        if (text == "hl") {
            pad->Items()->Add("红楼梦");
            pad->Items()->Add("红岩");
        }
    };
    std::string asked;
    first->OnImeCode = [&](TObject*, const std::string& code, std::string& result) {
        asked = code;
        if (code == "hl") result = "红楼梦";
    };
    ShowAndActivate(&form);
    first->SetFocus();
    ProcessEvents();
    SendText(first, "h");
    ASSERT_NE(SharedImePad(), nullptr);
    // After h the list exists but is empty, so it stays hidden.
    EXPECT_FALSE(SharedImePad()->Visible()) << "no candidates, no list";
    SendText(first, "l");
    EXPECT_EQ(texts, (std::vector<std::string>{"h", "hl"}));
    ASSERT_TRUE(SharedImePad()->Visible());
    EXPECT_EQ(SharedImePad()->LineCount(), 2);
    // The list's top-left corner should sit at the edit's bottom-left corner, converted to form
    // coordinates.
    const TPoint under = form.ScreenToClient(first->ClientToScreen(Point(0, first->ClientHeight())));
    EXPECT_EQ(SharedImePad()->Left(), under.X);
    EXPECT_EQ(SharedImePad()->Top(), under.Y);
    // Enter passes hl to OnImeCode and replaces the typed text with the result.
    SendKey(first, VK_RETURN);
    EXPECT_EQ(asked, "hl");
    EXPECT_EQ(first->Text(), "红楼梦");
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(SharedImePad(), nullptr) << "the list went with the focus";
}

TEST_F(VqEditForm, withoutTheInputMethodNoListAndEnterKeepsTheText) {
    int asked = 0;
    first->OnImeTextChange = [&](TObject*, const std::string&, TVqIMEPad*&) { ++asked; };
    first->OnImeCode = [&](TObject*, const std::string&, std::string& r) {
        ++asked;
        r = "x";
    };
    ShowAndActivate(&form);
    first->SetFocus();
    ProcessEvents();
    SendText(first, "hl");
    SendKey(first, VK_RETURN);
    // With the list left off, neither event is called, and Enter leaves hl in place.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(first->Text(), "hl");
}

} // namespace

// ---- frame lines

namespace {

// Sides to draw, and which of the four sampled points should come out red.
struct FrameRow {
    const char* name;
    TVQFrameStyle sides;
    bool top, bottom, left, right;
};

class VqEditFrame : public VqEditForm, public ::testing::WithParamInterface<FrameRow> {};

// Without a single border the chosen sides carry a line in LineColor, the
// right and bottom ones on the last pixel column and row.
TEST_P(VqEditFrame, linesOnTheChosenSides) {
    const FrameRow& row = GetParam();
    first->SetBorderStyle(bsNone);
    first->SetFrameStyle(row.sides);
    first->SetLineColor(clRed);
    ShowAndActivate(&form);
    // Focus moves to second so that first is drawn unfocused.
    second->SetFocus();
    ProcessEvents();
    TBitmap shown;
    ASSERT_TRUE(GrabShown(first, &shown));
    const int w = first->Width(), h = first->Height();
    // Compares through ColorToRGB so named colours resolve to their RGB values.
    auto red = [&](int x, int y) { return ColorToRGB(shown.Canvas()->Pixels(x, y)) == ColorToRGB(clRed); };
    // Samples a third of the way along the top and bottom rows and halfway down the outer columns.
    EXPECT_EQ(red(w / 3, 0), row.top);
    EXPECT_EQ(red(w / 3, h - 1), row.bottom);
    EXPECT_EQ(red(0, h / 2), row.left);
    EXPECT_EQ(red(w - 1, h / 2), row.right);
}

INSTANTIATE_TEST_SUITE_P(Rows, VqEditFrame,
                         ::testing::Values(FrameRow{"allFourByDefault", {fsTop, fsBottom, fsLeft, fsRight}, true, true,
                                                    true, true},
                                           FrameRow{"bottomOnlyUnderlines", {fsBottom}, false, true, false, false},
                                           FrameRow{"noneDrawsNothing", {}, false, false, false, false}),
                         RowName());

TEST_F(VqEditForm, aSingleBorderDrawsNoFrameLines) {
    // The default border is kept, so no red line appears on the top row.
    first->SetLineColor(clRed);
    ShowAndActivate(&form);
    TBitmap shown;
    ASSERT_TRUE(GrabShown(first, &shown));
    EXPECT_NE(ColorToRGB(shown.Canvas()->Pixels(first->Width() / 3, 0)), ColorToRGB(clRed));
}

} // namespace

namespace {

// The find type's button looks the value up by InPutType: the pinyin/wubi
// name list for "BPYWB" (any case), the lookup dialog of the bill code
// otherwise; left without a pick, the text stays. Without InPutField the
// button opens nothing.
struct FindRow {
    const char* name;
    const char* inPutType;
    const char* inPutField;
    const char* form; // the window that opens, "" for none
    const char* caption;
};

// Adds a script of expected modal forms; each row registers at most one.
class VqEditFind : public VqEditForm, public ::testing::WithParamInterface<FindRow> {
protected:
    TSeamScript script;
};

TEST_P(VqEditFind, buttonOpensTheLookupOfItsInputTypeAndNoPickKeepsTheText) {
    const FindRow& r = GetParam();
    // Any script failure is reported as a test failure.
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    first->SetDataType(edtFind);
    first->SetInPutType(r.inPutType);
    first->SetInPutField(r.inPutField);
    first->SetText("螺栓");
    ShowAndActivate(&form);
    ASSERT_FALSE(IsRectEmpty(first->Button()->ButtonRect()));
    std::string shownCaption;
    // For a row naming a form, the script expects that window, records its caption and closes it
    // with Escape, answering mrCancel.
    if (*r.form)
        script.ExpectForm(r.form, mrCancel, {}, [&](TCustomForm* f) {
            shownCaption = f->Caption();
            SendKeyToFocus(f, VK_ESCAPE);
        });
    SendClick(first->Button());
    ProcessEvents();
    // Every form the script expected did appear.
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(shownCaption, r.caption);
    EXPECT_EQ(first->Text(), "螺栓");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VqEditFind,
    ::testing::Values(FindRow{"pinyinNameList", "bpywb", "ItemName", "FrmIME", "拼音五笔输入"},
                      FindRow{"lookupDialogOfTheBillCode", "BMaterial", "ItemCode", "TFrmSelect", "请选择资料"},
                      FindRow{"noInputFieldOpensNothing", "BPYWB", "", "", ""}),
    RowName());

} // namespace
