// The library's month calendar, clicked and typed at, and its date pad.
#include "vq/controls/VqCalendar.h"

#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"

#include <gtest/gtest.h>

namespace {

// Drives the month calendar and its pop-up date pad on a real form with synthetic clicks, mouse
// moves and keys. Each test then checks the date in CalDate, the OnAccept and OnCancel counts, and
// where the focus went. The fixture sets the calendar to 10 May 2005 before every test, and each
// test shows and activates the form before sending input. Cell numbers index the day grid. The
// title's month part opens a month menu, and its year part opens a year spin that applies only on
// Enter or on a press on the days. Two tests save screenshots under the build's test-output
// folder.
class Calendar : public ::testing::Test {
protected:
    TForm form{nullptr};
    // The form owns the calendar and frees it.
    TVQCalendar* cal = new TVQCalendar(&form);
    // Counts OnAccept calls.
    int accepted = 0;
    void SetUp() override {
        form.SetBounds(100, 100, 420, 220);
        cal->SetName("Calendar1");
        cal->SetParent(&form);
        // defaultSizeGivesCellHeight16AndUnit7 expects this 155 by 141 size.
        cal->SetBounds(10, 10, 155, 141);
        cal->OnAccept = [this](TObject*) { ++accepted; };
        cal->CalDate()->SetDateTime(EncodeDate(2005, 5, 10)); // May 2005 ends on cell 37
    }
    // Clicks the middle of a day cell, then drains the event queue so the click's effects are in
    // place before the checks.
    void clickCell(int cell) {
        const TRect r = cal->CellRect(cell);
        SendClick(cal, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        ProcessEvents();
    }
};

TEST_F(Calendar, defaultSizeGivesCellHeight16AndUnit7) {
    EXPECT_EQ(cal->CellHeight(), 16);
    EXPECT_EQ(cal->UnitWidth(), 7);
    // A point one pixel inside cell 9 maps back to 9, so CellRect and CellAt agree.
    EXPECT_EQ(cal->CellAt(cal->CellRect(9).Left + 1, cal->CellRect(9).Top + 1), 9);
}

TEST_F(Calendar, greyedNextMonthCellDoesNothingWithoutOptions) {
    ShowAndActivate(&form);
    // May ends on cell 37, so cell 40 is 3 June. Without options, a click on this greyed cell
    // leaves both the date and accepted unchanged.
    clickCell(40);
    EXPECT_EQ(cal->CalDate()->AsDateTime(), EncodeDate(2005, 5, 10));
    EXPECT_EQ(accepted, 0);
}

TEST_F(Calendar, monthSwitchShowsTheNextMonth) {
    // coMonthSwitch turns the same click into a switch to June, still without accepting.
    cal->SetOptions({coMonthSwitch});
    ShowAndActivate(&form);
    clickCell(40);
    EXPECT_EQ(cal->CalDate()->Month(), 6);
    EXPECT_EQ(accepted, 0);
}

TEST_F(Calendar, fullDisplaySelectsTheDayAndAccepts) {
    // coFullDisplay makes the greyed day selectable: the date moves to it and OnAccept fires once.
    cal->SetOptions({coFullDisplay});
    ShowAndActivate(&form);
    clickCell(40); // 3 June
    EXPECT_EQ(cal->CalDate()->AsDateTime(), EncodeDate(2005, 6, 3));
    EXPECT_EQ(accepted, 1);
}

TEST_F(Calendar, ctrlPageDownIsAYearLater) {
    // 29 February 2004 plus one year has no 29th, so Ctrl+PageDown gives 28 February 2005. Right
    // then steps one day into March.
    cal->CalDate()->SetDateTime(EncodeDate(2004, 2, 29));
    ShowAndActivate(&form);
    SendKey(cal, VK_NEXT, {ssCtrl});
    EXPECT_EQ(cal->CalDate()->AsDateTime(), EncodeDate(2005, 2, 28));
    SendKey(cal, VK_RIGHT);
    EXPECT_EQ(cal->CalDate()->AsDateTime(), EncodeDate(2005, 3, 1));
}

TEST_F(Calendar, hoverFrameOnlyWithTheFrameStyle) {
    ShowAndActivate(&form);
    const TRect r = cal->CellRect(12);
    SendMouseMove(cal, r.Left + 3, r.Top + 3);
    EXPECT_EQ(cal->HoverCell(), 12);
    // Under hsColor no cell is tracked for a frame, so HoverCell reads 0.
    cal->SetHilightStyle(hsColor);
    const TRect q = cal->CellRect(13);
    SendMouseMove(cal, q.Left + 3, q.Top + 3);
    EXPECT_EQ(cal->HoverCell(), 0);
}

TEST_F(Calendar, datePadAcceptsWithEnterAndGivesTheFocusBack) {
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 160, 100, 21);
    auto* pad = new TVQDatePad(&form);
    pad->SetName("DatePad");
    pad->SetParent(&form);
    pad->SetCaller(edit);
    pad->CalDate()->SetDateTime(EncodeDate(2005, 5, 10));
    pad->SetOptions({coShowToday, coShowWeeks});
    std::string picked;
    pad->OnAccept = [&](TObject*) { picked = pad->CalDate()->AsText(); };
    ShowAndActivate(&form);
    // The calendar is hidden while the pad pops up and shown again only for the screenshot.
    cal->Hide();
    pad->Popup(170, -160);
    ProcessEvents();
    ASSERT_TRUE(pad->Visible());
    // Down moves one week: 10 May becomes 17 May.
    SendKey(pad, VK_DOWN);
    const std::string dir = BUILD_DIR "/test-output/screens/";
    ForceDirectories(dir);
    cal->Show();
    EXPECT_TRUE(SaveFormPng(&form, dir + "vq-calendar-and-date-pad.png"));
    SendKey(pad, VK_RETURN);
    ProcessEvents();
    // AsText writes the month and day without leading zeros.
    EXPECT_EQ(picked, "2005-5-17");
    EXPECT_FALSE(pad->Visible());
    // Accepting hides the pad and hands the focus to its caller.
    EXPECT_TRUE(edit->Focused());
}

} // namespace

// ---- the title's month menu and year spin

namespace {

// Integer midpoint of a rectangle.
TPoint centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

TEST_F(Calendar, aPressOnTheMonthOpensTheTwelveMonthsAndAPickSetsIt) {
    ShowAndActivate(&form);
    const TPoint m = centre(cal->MonthPartRect());
    SendClick(cal, m.X, m.Y);
    std::vector<std::string> months;
    // The expected names are built with the same "mmmm" format, so the check follows whatever
    // language the month names come in.
    for (int i = 1; i <= 12; ++i) months.push_back(FormatDateTime("mmmm", EncodeDate(1900, Word(i), 1)));
    ASSERT_EQ(OpenMenuCaptions(), months);
    // months[2] is the third month, March.
    ClickMenuItem(months[2]);
    ProcessEvents();
    EXPECT_EQ(cal->CalDate()->Month(), 3);
    EXPECT_EQ(cal->CalDate()->Year(), 2005);
}

TEST_F(Calendar, aPressOnTheYearOpensTheSpinWhoseArrowsAndEnterSetTheYear) {
    ShowAndActivate(&form);
    const TPoint y = centre(cal->YearPartRect());
    SendClick(cal, y.X, y.Y);
    ASSERT_TRUE(cal->YearSpinVisible());
    EXPECT_TRUE(cal->YearEdit()->Focused());
    EXPECT_EQ(cal->YearEdit()->Text(), "2005");
    // The year edit takes only arrow keys; typed digits are dropped.
    SendText(cal->YearEdit(), "19");
    EXPECT_EQ(cal->YearEdit()->Text(), "2005") << "typing is ignored";
    // Up, Up, Down, Up is a net +2, from 2005 to 2007, held until Enter.
    SendKey(cal->YearEdit(), VK_UP);
    SendKey(cal->YearEdit(), VK_UP);
    SendKey(cal->YearEdit(), VK_DOWN);
    SendKey(cal->YearEdit(), VK_UP);
    EXPECT_EQ(cal->CalDate()->Year(), 2005) << "the year waits for Enter";
    const std::string dir = BUILD_DIR "/test-output/screens/";
    ForceDirectories(dir);
    EXPECT_TRUE(SaveFormPng(&form, dir + "vq-calendar-year-spin.png"));
    SendKey(cal->YearEdit(), VK_RETURN);
    EXPECT_FALSE(cal->YearSpinVisible());
    EXPECT_EQ(cal->CalDate()->AsDateTime(), EncodeDate(2007, 5, 10));
    // Enter closes the spin, keeps 10 May but in 2007, and returns the focus to the calendar.
    EXPECT_TRUE(cal->Focused());
}

TEST_F(Calendar, aPressOnTheDaysTakesTheSpinsYear) {
    ShowAndActivate(&form);
    const TPoint y = centre(cal->YearPartRect());
    SendClick(cal, y.X, y.Y);
    ASSERT_TRUE(cal->YearSpinVisible());
    // Down sets the spin to 2004. The mouse-down on a day applies that year without Enter and
    // closes the spin.
    SendKey(cal->YearEdit(), VK_DOWN);
    const TPoint day = centre(cal->CellRect(20));
    SendMouseDown(cal, day.X, day.Y);
    EXPECT_FALSE(cal->YearSpinVisible());
    EXPECT_EQ(cal->CalDate()->Year(), 2004);
    // Completes the press begun above.
    SendMouseUp(cal, day.X, day.Y);
}

// Escape in the spin of a date edit's pad closes the pad and the edit gets
// its earlier text back (the edit's cancel).
TEST_F(Calendar, escapeInTheDatePadsYearSpinClosesThePadAndCancels) {
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 160, 100, 21);
    auto* pad = new TVQDatePad(&form);
    pad->SetParent(&form);
    pad->SetCaller(edit);
    pad->CalDate()->SetDateTime(EncodeDate(2005, 5, 10));
    int cancelled = 0;
    pad->OnCancel = [&](TObject*) { ++cancelled; };
    ShowAndActivate(&form);
    cal->Hide();
    pad->Popup(170, -160);
    ProcessEvents();
    const TPoint y = centre(pad->YearPartRect());
    SendClick(pad, y.X, y.Y);
    ASSERT_TRUE(pad->YearSpinVisible());
    EXPECT_TRUE(pad->Visible()) << "the spin is part of the pad";
    // Escape in the pad's spin cancels the whole pad once, not just the spin, and the caller edit
    // gets the focus.
    SendKey(pad->YearEdit(), VK_ESCAPE);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(pad->Visible());
    EXPECT_TRUE(edit->Focused());
}

TEST_F(Calendar, theFocusLeavingTheYearSpinCancels) {
    auto* other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(200, 10, 100, 21);
    int cancelled = 0;
    cal->OnCancel = [&](TObject*) { ++cancelled; };
    ShowAndActivate(&form);
    const TPoint y = centre(cal->YearPartRect());
    SendClick(cal, y.X, y.Y);
    ASSERT_TRUE(cal->YearSpinVisible());
    // Unlike a press on the days, leaving the spin by focus drops the pending 2006, fires OnCancel
    // once and keeps 2005.
    SendKey(cal->YearEdit(), VK_UP);
    SendClick(other);
    EXPECT_FALSE(cal->YearSpinVisible());
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(cal->CalDate()->Year(), 2005);
}

} // namespace
