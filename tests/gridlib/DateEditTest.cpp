// The date edit: the mask and order from the locale's short date format,
// two-digit years, stepping the part under the caret, completing a partly
// typed date on leaving, writes that keep the field's time of day, and the
// calendar dropped down from the keyboard and the button.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "gridlib/edits/DBCtrlsEh.h"
#include "ExtCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "db/ListDataSet.h"

#include <cmath>

namespace {

using TEdit_ = TCustomDBDateTimeEditEh;

// Builds a TDateTime from year, month and day through EncodeDate, narrowing each part to Word, so
// the expected values below can be compared as doubles.
TDateTime D(int y, int m, int d) { return EncodeDate(Word(y), Word(m), Word(d)); }

// --------------------------------------------------------------- rules --

TEST(DateEditRules, twoDigitYearsFallIntoTheWindowAroundThisYear) {
    // Each row gives a typed year, the current year and the year it should expand to. For 2026, 66
    // becomes 1966 and 65 becomes 2065, so the window runs from 60 years back to 39 years ahead.
    // For 2000 that window gives 39 as 2039 and 40 as 1940. Years that are not two-digit, such as
    // 1999 or 100, pass through unchanged.
    struct Row {
        int typed, current, expected;
    } rows[] = {{66, 2026, 1966}, {65, 2026, 2065}, {0, 2026, 2000}, {99, 2026, 1999},
                {39, 2000, 2039}, {40, 2000, 1940}, {1999, 2026, 1999}, {100, 2026, 100}};
    for (const Row& r : rows)
        EXPECT_EQ(TEdit_::ExpandTwoDigitYear(r.typed, r.current), r.expected) << r.typed << " in " << r.current;
}

TEST(DateEditRules, orderFormatAndMaskFollowTheLocaleFormat) {
    // Rows of locale short date format, the order and year width read from it, and the display
    // format and mask built from those. The built format uses uppercase letters and the separator
    // passed in, not the locale's own, so "dd/MM/yyyy" with '-' gives "DD-MM-YYYY". A single M or
    // d still takes two positions, as "M/d/yy" shows. A format with no date letters ("hh:nn")
    // falls back to day-month-year with two-digit years.
    struct Row {
        const char* locale;
        TDateOrderEh order;
        bool four;
        const char* format;
        const char* mask;
    } rows[] = {
        {"yyyy-MM-dd", doYMD, true, "YYYY-MM-DD", "!9999-99-99;1; "},
        {"yy-MM-dd", doYMD, false, "YY-MM-DD", "!99-99-99;1; "},
        {"dd/MM/yyyy", doDMY, true, "DD-MM-YYYY", "!99-99-9999;1; "},
        {"M/d/yy", doMDY, false, "MM-DD-YY", "!99-99-99;1; "},
        {"hh:nn", doDMY, false, "DD-MM-YY", "!99-99-99;1; "},
    };
    for (const Row& r : rows) {
        // The order comes from the locale string alone. The year width is given separately, taken
        // from the row.
        TDateOrderEh o = TEdit_::DateOrderOf(r.locale);
        EXPECT_EQ(o, r.order) << r.locale;
        EXPECT_EQ(TEdit_::DateFormatFor(o, r.four, '-'), r.format) << r.locale;
        EXPECT_EQ(TEdit_::DateMaskFor(o, r.four, '-'), r.mask) << r.locale;
    }
}

TEST(DateEditRules, steppingWrapsThePartUnderTheCaret) {
    // Each row gives the text, its format, the caret and the direction. It also gives the expected
    // text and the selected part's 1-based start and length. Day 31 up wraps to 1 and back, and
    // month 12 wraps to 1. A caret on a separator acts on the following part. Year 0001 down wraps
    // to 9999. A two-digit year wraps between 99 and 00.
    struct Row {
        const char* text;
        const char* format;
        int start; // 1-based caret position
        bool up;
        const char* stepped;
        int partStart, partLen;
    } rows[] = {
        {"2026-12-31", "YYYY-MM-DD", 9, true, "2026-12-01", 9, 2},   // day 31 wraps to 1
        {"2026-12-01", "YYYY-MM-DD", 10, false, "2026-12-31", 9, 2}, // and back to 31
        {"2026-12-05", "YYYY-MM-DD", 6, true, "2026-01-05", 6, 2},   // month 12 wraps to 1
        {"2026-01-05", "YYYY-MM-DD", 5, false, "2026-12-05", 6, 2},  // on the separator: the next part
        {"2026-01-05", "YYYY-MM-DD", 1, true, "2027-01-05", 1, 4},
        {"2026-  -05", "YYYY-MM-DD", 6, true, "2026-01-05", 6, 2},   // a blank part counts as 0
        {"23:59:00", "HH:NN:SS", 1, true, "00:59:00", 1, 2},
        {"23:00:00", "HH:NN:SS", 4, false, "23:59:00", 4, 2},
        {"05-03-26", "DD-MM-YY", 7, true, "05-03-27", 7, 2},
        {"23:  :00", "HH:NN:SS", 4, false, "23:59:00", 4, 2},    // a blank minute down is 59
        {"0001-01-05", "YYYY-MM-DD", 1, false, "9999-01-05", 1, 4},
        // A two-digit year turns within its two digits.
        {"05-03-99", "DD-MM-YY", 7, true, "05-03-00", 7, 2},
        {"05-03-00", "DD-MM-YY", 8, false, "05-03-99", 7, 2},
        {"05-03-01", "DD-MM-YY", 7, false, "05-03-00", 7, 2},
    };
    for (const Row& r : rows) {
        std::string out;
        // start is in and out: it carries the caret in and the stepped part's start out, while len
        // receives the part's length.
        int start = r.start, len = 0;
        ASSERT_TRUE(TEdit_::StepDatePart(r.text, r.format, r.up, out, len, start, '-', ':')) << r.text;
        EXPECT_EQ(out, r.stepped) << r.text << " at " << r.start;
        EXPECT_EQ(start, r.partStart) << r.text;
        EXPECT_EQ(len, r.partLen) << r.text;
    }
}

TEST(DateEditRules, textToValueWithAndWithoutCompletion) {
    // Today is fixed here so the completion of blank parts is predictable; the window tests below
    // use the real date instead.
    TDateTime today = D(2026, 12, 10);
    // The flag says whether the text should be completed. The third argument to TextToDateValue,
    // false here, is the one that makes an impossible date raise, as the call after the loop
    // shows.
    struct Row {
        const char* text;
        bool fix;
        double expected; // 0: Null
        const char* textAfter;
    } rows[] = {
        {"2026-02-14", false, double(D(2026, 2, 14)), "2026-02-14"},
        {"2026-02-  ", false, 0, "2026-02-  "},           // incomplete: Null while typing
        {"2026-02-  ", true, double(D(2026, 2, 10)), "2026-02-10"}, // blank day from today
        {"    -  -  ", true, 0, "    -  -  "},           // all blank stays Null
        {"2026-02-30", false, 0, "2026-02-30"},           // impossible: Null until fixed
        {"2026-02-30", true, double(D(2026, 2, 28)), "2026-02-28"},
        {"2024-02-30", true, double(D(2024, 2, 29)), "2024-02-29"},
        {"2026-13-05", true, double(D(2026, 12, 5)), "2026-12-05"},
        {"",           true, 0, ""},
    };
    for (const Row& r : rows) {
        std::string t = r.text;
        Variant v = TEdit_::TextToDateValue("YYYY-MM-DD", t, false, r.fix, today);
        if (r.expected == 0)
            EXPECT_TRUE(v.IsNull()) << r.text;
        else
            EXPECT_EQ(double(v.AsDateTime()), r.expected) << r.text;
        EXPECT_EQ(t, r.textAfter) << r.text;
    }
    // With the raise flag set and completion off, an impossible date throws EConvertError instead
    // of giving Null.
    std::string bad = "2026-02-30";
    try {
        TEdit_::TextToDateValue("YYYY-MM-DD", bad, true, false, today);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Invalid argument to date encode");
    }
}

TEST(DateEditRules, datesBefore1900SplitAsTheClassLibraryDoes) {
    // 29 December 1899 06:00 is -1.25: the days toward zero, the time unsigned.
    struct Row {
        // D(1850, 6, 1) is a negative whole number, so subtracting 0.5 keeps its day and reads as
        // noon. The last row's fraction is 14.5 / 24, which shows as 14:30.
        double value;
        const char* format;
        const char* text;
    } rows[] = {
        {-1.25, "YYYY-MM-DD", "1899-12-29"},
        {-1.25, "HH:NN:SS", "06:00:00"},
        {double(D(1850, 6, 1)) - 0.5, "YYYY-MM-DD", "1850-06-01"},
        {double(D(2026, 12, 8)) + 0.6041666666666666, "YY-MM-DD HH:NN", "26-12-08 14:30"},
    };
    for (const Row& r : rows) EXPECT_EQ(TEdit_::FormatDateValue(r.format, TDateTime(r.value)), r.text) << r.value;
}

// ---------------------------------------------------------- the window --

class DateEditTest : public ::testing::Test {
protected:
    // Routes script failures into the running test through ADD_FAILURE.
    TSeamScript script;
    TForm form{nullptr};
    TDBDateTimeEditEh* edit = nullptr;
    // A second focusable control, so that leave() can take focus away from the edit and run its
    // completion on exit.
    TEdit* other = nullptr;
    void SetUp() override {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        form.SetBounds(100, 100, 420, 300);
        edit = new TDBDateTimeEditEh(&form);
        edit->SetName("EditDate");
        edit->SetParent(&form);
        edit->SetBounds(10, 10, 140, 21);
        other = new TEdit(&form);
        other->SetName("Other");
        other->SetParent(&form);
        other->SetBounds(200, 10, 120, 21);
        // The form must be shown and active before SetFocus and the sent keys reach the controls.
        ShowAndActivate(&form);
    }
    void leave() {
        // ProcessEvents runs the queued focus change, so the edit's exit handling has finished
        // before the test checks the value.
        other->SetFocus();
        ProcessEvents();
    }
    // Binds the edit to the one field of a new one-record data set.
    TListDataSet* bindTo(const char* name, TFieldType type, const Variant& value) {
        auto* ds = new TListDataSet(&form);
        // The same name is used for the field definition and the edit's DataField. A single row
        // means the edit shows that record.
        ds->FieldDefs().Add(name, type);
        ds->AddRow({value});
        ds->Open();
        auto* src = new TDataSource(&form);
        src->SetDataSet(ds);
        edit->SetDataSource(src);
        edit->SetDataField(name);
        return ds;
    }
};

TEST_F(DateEditTest, typedDigitsGiveTheDateAndIncompleteTextIsNull) {
    edit->SetFocus();
    // Six digits fill the year and the month under the mask. The day stays blank, so the value is
    // Null while typing.
    SendText(edit, "202612");
    EXPECT_TRUE(edit->GetValue().IsNull());
    SendText(edit, "10");
    ASSERT_FALSE(edit->GetValue().IsNull());
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2026, 12, 10)));
    EXPECT_EQ(edit->EditText(), "2026-12-10");
}

TEST_F(DateEditTest, leavingCompletesABlankDayFromToday) {
    edit->SetFocus();
    SendText(edit, "202602");
    leave();
    Word y, m, d;
    DecodeDate(Date(), y, m, d);
    // The blank day is taken from today but capped at 28, February 2026's length. For example,
    // today being the 31st gives 2026-02-28.
    int day = std::min<int>(d, 28);
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2026, 2, day)));
    EXPECT_EQ(edit->EditText(), Format("2026-02-%.2d", day));
}

TEST_F(DateEditTest, upAndDownStepThePartUnderTheCaret) {
    edit->SetValue(Variant(D(2026, 12, 31)));
    edit->SetFocus();
    // SetSelStart is 0-based: 9 is the day's second digit in "2026-12-31".
    edit->SetSelStart(9); // in the day
    SendKey(edit, VK_UP);
    EXPECT_EQ(edit->EditText(), "2026-12-01");
    // The stepped day is selected from 0-based position 8, the same part that StepDatePart reports
    // as 1-based 9.
    EXPECT_EQ(edit->SelStart(), 8);
    EXPECT_EQ(edit->SelLength(), 2);
    // Two steps down from 01 go 01 to 31 to 30, and the value follows the text.
    SendKey(edit, VK_DOWN);
    SendKey(edit, VK_DOWN);
    EXPECT_EQ(edit->EditText(), "2026-12-30");
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2026, 12, 30)));
    // Position 6 is the month's second digit: 12 steps up to 01 and the day 30 stays.
    edit->SetSelStart(6); // the month
    SendKey(edit, VK_UP);
    EXPECT_EQ(edit->EditText(), "2026-01-30");
}

TEST_F(DateEditTest, twoDigitYearLocaleExpandsOnTheWindow) {
    // The edit is created after the locale is changed so that it reads "dd/MM/yy". The settings
    // are restored at the end.
    TFormatSettings saved = FormatSettings;
    FormatSettings.ShortDateFormat = "dd/MM/yy";
    FormatSettings.DateSeparator = '/';
    auto* e = new TDBDateTimeEditEh(&form);
    e->SetParent(&form);
    e->SetBounds(10, 60, 140, 21);
    ProcessEvents();
    e->SetFocus();
    SendText(e, "010566");
    Word y, m, d;
    DecodeDate(Date(), y, m, d);
    // The expected century comes from the same window rule, so in 2026 "66" means 1966.
    int expectedYear = TEdit_::ExpandTwoDigitYear(66, y);
    EXPECT_EQ(e->EditText(), "01/05/66");
    ASSERT_FALSE(e->GetValue().IsNull());
    EXPECT_EQ(double(e->GetValue().AsDateTime()), double(D(expectedYear, 5, 1)));
    // Focus moves to the other edit before this edit is deleted.
    other->SetFocus();
    delete e;
    FormatSettings = saved;
}

TEST_F(DateEditTest, aBoundDateKeepsTheFieldsTimeOfDay) {
    auto* ds = new TListDataSet(&form);
    ds->FieldDefs().Add("LoanTime", ftDateTime);
    // The field holds a date with a time of day, while the edit shows only the date part.
    ds->AddRow({Variant(TDateTime(double(D(2026, 3, 1)) + 0.4375))}); // 10:30
    ds->Open();
    auto* src = new TDataSource(&form);
    src->SetDataSet(ds);
    edit->SetDataSource(src);
    edit->SetDataField("LoanTime");
    EXPECT_EQ(edit->EditText(), "2026-03-01");
    edit->SetFocus();
    edit->SetSelStart(9);
    SendKey(edit, VK_UP);
    leave();
    // Stepping the day up and leaving writes 2 March and keeps the 10:30 of the stored value.
    EXPECT_DOUBLE_EQ(double(ds->FieldByName("LoanTime")->AsDateTime()), double(D(2026, 3, 2)) + 0.4375);
}

TEST_F(DateEditTest, leavingWithOnlyTheYearTypedTakesTodaysMonthAndDay) {
    edit->SetFocus();
    SendText(edit, "2024");
    EXPECT_TRUE(edit->GetValue().IsNull());
    leave();
    Word y, m, d;
    DecodeDate(Date(), y, m, d);
    // Month and day come from today, with the day capped to that month's length in 2024. A 31st in
    // a 30-day month gives the 30th, and today in February gives at most the 29th, as 2024 is a
    // leap year.
    const int day = std::min<int>(d, DaysInAMonth(2024, m));
    ASSERT_FALSE(edit->GetValue().IsNull());
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2024, m, day)));
}

// A record on loan since 8 December 2026 14:30, edited by a date or a time
// edit: either keeps the other half of the stored value.
TEST_F(DateEditTest, aBoundEditWritesItsHalfAndKeepsTheOther) {
    // Each row gives the edit kind, the text shown for 8 December 14:30, the digits typed over it
    // and the value expected in the field. 14.5 / 24 is 14:30 and 10.0 / 24 is 10:00.
    struct Row {
        TDateTimeKindEh kind;
        const char* shown;
        const char* typed;
        double stored;
    } rows[] = {
        {dtkDateEh, "2026-12-08", "20261209", double(D(2026, 12, 9)) + 14.5 / 24},
        {dtkTimeEh, "14:30:00", "100000", double(D(2026, 12, 8)) + 10.0 / 24},
    };
    for (const Row& r : rows) {
        // The kind is set before binding, so the bound value is shown as a date or as a time.
        edit->SetKind(r.kind);
        TListDataSet* ds = bindTo("LoanTime", ftDateTime, Variant(TDateTime(double(D(2026, 12, 8)) + 14.5 / 24)));
        EXPECT_EQ(edit->EditText(), r.shown);
        edit->SetFocus();
        // Ctrl+A selects the whole text, so the typed digits replace every part.
        SendKey(edit, 'A', TShiftState{ssCtrl});
        SendText(edit, r.typed);
        leave();
        EXPECT_NEAR(double(ds->FieldByName("LoanTime")->AsDateTime()), r.stored, 1e-8) << r.typed;
        // Unbinding lets the next row bind the edit to a fresh data set.
        edit->SetDataSource(nullptr);
    }
}

TEST_F(DateEditTest, aDateBefore1900KeepsItsDayAndTime) {
    // A negative value whose fraction is 0.5: noon on 1 June 1850.
    TListDataSet* ds = bindTo("Printed", ftDateTime, Variant(TDateTime(double(D(1850, 6, 1)) - 0.5))); // noon
    EXPECT_EQ(edit->EditText(), "1850-06-01");
    edit->SetFocus();
    edit->SetSelStart(9);
    SendKey(edit, VK_UP);
    leave();
    // The day moves to 2 June while the time stays at noon. The formatted check confirms the time
    // half rather than the raw double alone.
    EXPECT_DOUBLE_EQ(double(ds->FieldByName("Printed")->AsDateTime()), double(D(1850, 6, 2)) - 0.5);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", ds->FieldByName("Printed")->AsDateTime()), "1850-06-02 12:00");
}

TEST_F(DateEditTest, leavingWithEveryPartBlankClearsTheField) {
    TListDataSet* ds = bindTo("DueDate", ftDate, Variant(D(2026, 12, 20)));
    edit->SetFocus();
    SendKey(edit, 'A', TShiftState{ssCtrl});
    // Delete over the whole selection blanks every digit and leaves only the mask's separators, as
    // the next check shows.
    SendKey(edit, VK_DELETE);
    EXPECT_EQ(edit->EditText(), "    -  -  ");
    leave();
    // With every part blank, leaving writes Null to the field rather than completing from today.
    EXPECT_TRUE(ds->FieldByName("DueDate")->IsNull());
    EXPECT_TRUE(edit->GetValue().IsNull());
}

TEST_F(DateEditTest, leftAndRightOverASteppedPartLeaveItAtItsEdges) {
    edit->SetValue(Variant(D(2026, 12, 10)));
    edit->SetFocus();
    edit->SetSelStart(6);
    SendKey(edit, VK_UP); // the month is selected
    // The month is 0-based positions 5 and 6, selected after the step.
    ASSERT_EQ(edit->SelStart(), 5);
    ASSERT_EQ(edit->SelLength(), 2);
    // From the part's last character the mask's arrow goes on, over the
    // separator, into the day.
    SendKey(edit, VK_RIGHT);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 8);
    SendKey(edit, VK_UP);
    // The month is still 01 from the first step, and the day steps from 10 to 11.
    EXPECT_EQ(edit->EditText(), "2026-01-11");
    ASSERT_EQ(edit->SelLength(), 2);
    // From the day's first character back over the separator.
    SendKey(edit, VK_LEFT);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 6);
}

TEST_F(DateEditTest, upAndDownReachOnKeyDownTwiceAndAClearedKeyStepsNothing) {
    edit->SetValue(Variant(D(2026, 12, 10)));
    int seen = 0;
    bool clear = false;
    // Counts the VK_UP calls the handler sees. When clear is set, zeroing Key should stop the
    // step.
    edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
        if (Key != VK_UP) return;
        ++seen;
        if (clear) Key = 0;
    };
    edit->SetFocus();
    edit->SetSelStart(9);
    SendKey(edit, VK_UP);
    // One press reaches the handler twice and steps the day once.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(edit->EditText(), "2026-12-11");
    clear = true;
    SendKey(edit, VK_UP);
    // The first call zeroes Key, so the second call never comes: seen goes from 2 to 3 rather than
    // 4, and the text stays.
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(edit->EditText(), "2026-12-11");
}

TEST_F(DateEditTest, aReadOnlyEditStepsNothing) {
    edit->SetValue(Variant(D(2026, 12, 10)));
    edit->SetReadOnly(true);
    edit->SetFocus();
    edit->SetSelStart(9);
    SendKey(edit, VK_UP);
    // A wheel delta of 120 would step the day up if the edit were writable, as the wheel test
    // below shows.
    SendWheel(edit, 10, 10, 120);
    EXPECT_EQ(edit->EditText(), "2026-12-10");
}

TEST_F(DateEditTest, theWheelStepsThePartAndTheOpenCalendarTakesItFirst) {
    edit->SetValue(Variant(D(2026, 12, 10)));
    edit->SetFocus();
    edit->SetSelStart(9);
    // A delta of +120 steps the part under the caret up by one, and -120 steps it down.
    SendWheel(edit, 10, 10, 120);
    EXPECT_EQ(edit->EditText(), "2026-12-11");
    SendWheel(edit, 10, 10, -120);
    SendWheel(edit, 10, 10, -120);
    EXPECT_EQ(edit->EditText(), "2026-12-09");
    SendKey(edit, VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(edit->CalendarVisible());
    // With the calendar open it takes the wheel first. The calendar opened at the 9th, and -120
    // moves it to the 10th, while the edit keeps the 9th until a choice is accepted.
    SendWheel(edit, 10, 10, -120); // a day on in the calendar
    EXPECT_EQ(double(edit->Calendar()->Date()), double(D(2026, 12, 10)));
    EXPECT_EQ(edit->EditText(), "2026-12-09");
    // Escape closes the calendar without accepting the date it moved to.
    SendKey(edit, VK_ESCAPE);
}

TEST_F(DateEditTest, anUpDownButtonStepsThePartAndRepeatsWhileHeld) {
    // The repeats are the test's to take: on a busy machine the button's
    // own timer took one between the press and the look after it.
    THeldTimers held;
    // In up-down style the button steps the part under the caret instead of dropping the calendar.
    edit->EditButton()->SetStyle(ebsUpDownEh);
    edit->SetValue(Variant(D(2026, 12, 30)));
    edit->SetFocus();
    edit->SetSelStart(9);
    TEditButtonControlEh* b = edit->ButtonControl(0);
    ASSERT_EQ(b->ButtonStyle(), ebsUpDownEh);
    // A press in the upper half steps up once, from 30 to 31, and starts the repeat timer.
    SendMouseDown(b, b->Width() / 2, 2); // the upper half
    EXPECT_EQ(edit->EditText(), "2026-12-31");
    ASSERT_TRUE(b->RepeatTimer() && b->RepeatTimer()->Enabled());
    // Each tick stands for the timer firing while the button is held: 31 wraps to 01.
    b->RepeatTimerTick(); // held: the day wraps on
    EXPECT_EQ(edit->EditText(), "2026-12-01");
    SendMouseUp(b, b->Width() / 2, 2);
    // Releasing stops the repeats, and no calendar was opened.
    EXPECT_FALSE(b->RepeatTimer()->Enabled());
    EXPECT_FALSE(edit->CalendarVisible());
    // A click near the bottom edge steps down, from 01 back to 31.
    SendClick(b, b->Width() / 2, b->Height() - 2);
    EXPECT_EQ(edit->EditText(), "2026-12-31");
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2026, 12, 31)));
}

TEST_F(DateEditTest, aTextThatIsNoDateRaisesAndTheValueStays) {
    edit->SetValue(Variant(D(2026, 12, 10)));
    try {
        // An impossible date raises EConvertError, and the current value and text stay as they
        // were.
        edit->SetText("2026-02-30");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Invalid argument to date encode");
    }
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2026, 12, 10)));
    EXPECT_EQ(edit->EditText(), "2026-12-10");
    edit->SetText("2026-02-14");
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2026, 2, 14)));
}

TEST_F(DateEditTest, theLocaleFormatIsReadAgainWhenTheEditIsEntered) {
    TFormatSettings saved = FormatSettings;
    FormatSettings.ShortDateFormat = "yyy/M/d"; // three Y: four digits
    FormatSettings.DateSeparator = '/';
    auto* e = new TDBDateTimeEditEh(&form);
    e->SetParent(&form);
    e->SetBounds(10, 60, 140, 21);
    // Three y's count as a four-digit year, and the mask takes the locale's '/' separator.
    EXPECT_TRUE(e->FourDigitYear());
    EXPECT_EQ(e->EditMask(), "!9999/99/99;1; ");
    e->SetValue(Variant(D(2026, 12, 10)));
    EXPECT_EQ(e->EditText(), "2026/12/10");
    FormatSettings.ShortDateFormat = "d/M/yy";
    // Before the edit is entered, the mask does not follow the new format.
    EXPECT_EQ(e->EditMask(), "!9999/99/99;1; "); // not before it is entered
    e->SetFocus();
    ProcessEvents();
    EXPECT_FALSE(e->FourDigitYear());
    EXPECT_EQ(e->EditMask(), "!99/99/99;1; ");
    // On entry the mask and order are rebuilt for "d/M/yy", the text is shown again in day-month
    // order with a two-digit year, and the value is unchanged.
    EXPECT_EQ(e->EditText(), "10/12/26");
    EXPECT_EQ(double(e->GetValue().AsDateTime()), double(D(2026, 12, 10)));
    other->SetFocus();
    delete e;
    FormatSettings = saved;
}

TEST_F(DateEditTest, altDownDropsTheCalendarArrowsMoveItEnterAccepts) {
    edit->SetValue(Variant(D(2026, 12, 10)));
    edit->SetFocus();
    // Alt+Down drops the calendar, which opens at the edit's date.
    SendKey(edit, VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(edit->CalendarVisible());
    EXPECT_TRUE(edit->DroppedDown());
    EXPECT_TRUE(edit->Calendar()->Visible());
    EXPECT_EQ(double(edit->Calendar()->Date()), double(D(2026, 12, 10)));
    // The calendar opens under the edit, in screen coordinates.
    TPoint below = edit->ClientToScreen(TPoint{0, edit->Height()});
    EXPECT_EQ(edit->Calendar()->Top(), below.Y);
    SendKey(edit, VK_DOWN); // a week later, in the calendar
    SendKey(edit, VK_RIGHT);
    // Down moves the calendar a week, from 10 to 17, and Right moves it a day, to 18.
    EXPECT_EQ(double(edit->Calendar()->Date()), double(D(2026, 12, 18)));
    EXPECT_EQ(edit->EditText(), "2026-12-10"); // the edit keeps its date meanwhile
    // Enter accepts the calendar's date into the edit, closes the calendar and leaves focus on the
    // edit.
    SendKey(edit, VK_RETURN);
    EXPECT_FALSE(edit->CalendarVisible());
    EXPECT_FALSE(edit->Calendar()->Visible());
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2026, 12, 18)));
    EXPECT_TRUE(edit->Focused());
}

TEST_F(DateEditTest, escapeAndLeavingCloseWithoutAccepting) {
    edit->SetValue(Variant(D(2026, 12, 10)));
    edit->SetFocus();
    SendKey(edit, VK_DOWN, TShiftState{ssAlt});
    SendKey(edit, VK_DOWN);
    // Escape discards the two calendar moves, and the value stays at the 10th.
    SendKey(edit, VK_ESCAPE);
    EXPECT_FALSE(edit->CalendarVisible());
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2026, 12, 10)));
    SendKey(edit, VK_DOWN, TShiftState{ssAlt});
    SendKey(edit, VK_DOWN);
    // A click on the other edit moves focus away, which also closes the calendar without
    // accepting.
    SendClick(other);
    EXPECT_FALSE(edit->CalendarVisible());
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2026, 12, 10)));
}

TEST_F(DateEditTest, theButtonOpensAndTheNextPressClosesWithoutReopening) {
    TEditButtonControlEh* button = edit->ButtonControl(0);
    ASSERT_TRUE(button->Visible());
    // The buttons sit at the right edge of the client area.
    EXPECT_EQ(edit->ButtonsRect().Left, edit->ClientWidth() - edit->ButtonsWidth());
    SendClick(button);
    EXPECT_TRUE(edit->CalendarVisible());
    EXPECT_TRUE(button->HeldDown());
    // The second press only closes the calendar. After the events are processed it is still
    // closed, so the same press did not open it again.
    SendClick(button);
    EXPECT_FALSE(edit->CalendarVisible());
    EXPECT_FALSE(button->HeldDown());
    ProcessEvents();
    EXPECT_FALSE(edit->CalendarVisible()); // the closing press left it closed
    SendClick(button);
    EXPECT_TRUE(edit->CalendarVisible());
    SendKey(edit, VK_ESCAPE);
}

TEST_F(DateEditTest, aPressOnTheButtonDraggedOntoADayTakesIt) {
    edit->SetValue(Variant(D(2026, 12, 10)));
    TEditButtonControlEh* button = edit->ButtonControl(0);
    // Only a mouse down, with no up: the calendar drops while the button is held.
    SendMouseDown(button, button->Width() / 2, button->Height() / 2);
    TPopupMonthCalendarEh* cal = edit->Calendar();
    ASSERT_TRUE(edit->CalendarVisible());
    // Through the calendar's top (its month bar) down into the days.
    SendMouseMove(cal, cal->Width() / 2, 4);
    SendMouseMove(cal, cal->Width() / 2, cal->Height() * 3 / 4);
    // Releasing over the day table after the drag accepts that day and releases the button.
    SendMouseUp(cal, cal->Width() / 2, cal->Height() * 3 / 4);
    EXPECT_FALSE(edit->CalendarVisible());
    EXPECT_FALSE(button->HeldDown());
    // The point at three quarters of the height lands on a day other than the 10th, and the edit
    // takes exactly that day.
    EXPECT_NE(double(cal->Date()), double(D(2026, 12, 10)));
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(cal->Date()));
}

TEST_F(DateEditTest, aPressElsewhereInTheFormOrAnotherProgramClosesWithoutAccepting) {
    // A panel takes no focus: only the press tells the edit.
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(200, 200, 120, 40);
    edit->SetValue(Variant(D(2026, 12, 10)));
    edit->SetFocus();
    // Clicks on the focusless panel and on the form itself each close the calendar. The button
    // comes up, focus stays in the edit and the value is not changed.
    for (TControl* elsewhere : std::initializer_list<TControl*>{panel, &form}) {
        SendKey(edit, VK_DOWN, TShiftState{ssAlt});
        ASSERT_TRUE(edit->CalendarVisible());
        SendKey(edit, VK_DOWN);
        SendClick(elsewhere, 5, 5);
        EXPECT_FALSE(edit->CalendarVisible()) << elsewhere->Name();
        EXPECT_FALSE(edit->ButtonControl(0)->HeldDown());
        EXPECT_TRUE(edit->Focused());
        EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2026, 12, 10)));
    }
    // Another program taking the activation closes it as well.
    SendKey(edit, VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(edit->CalendarVisible());
    SendApplicationDeactivate();
    EXPECT_FALSE(edit->CalendarVisible());
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(D(2026, 12, 10)));
    // The form is activated again so that the focus and key checks that follow reach the edit.
    ShowAndActivate(&form);
    edit->SetFocus();
    // A press on the edit's text leaves it open.
    SendKey(edit, VK_DOWN, TShiftState{ssAlt});
    // A click on the edit's own text is not treated as a press elsewhere.
    SendClick(edit, 5, 5);
    EXPECT_TRUE(edit->CalendarVisible());
    SendKey(edit, VK_ESCAPE);
}

TEST_F(DateEditTest, aClickOnADayAccepts) {
    edit->SetValue(Variant(D(2026, 12, 10)));
    edit->SetFocus();
    SendKey(edit, VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(edit->CalendarVisible());
    // The day table fills the lower part of the calendar; a click on it
    // picks some day of the shown weeks.
    TPopupMonthCalendarEh* cal = edit->Calendar();
    // The point at three quarters of the height falls in the day table, and the click closes the
    // calendar with that day.
    SendClick(cal, cal->Width() / 2, cal->Height() * 3 / 4);
    EXPECT_FALSE(edit->CalendarVisible());
    ASSERT_FALSE(edit->GetValue().IsNull());
    EXPECT_EQ(double(edit->GetValue().AsDateTime()), double(cal->Date()));
    // The clicked day differs from the starting 10th, so the check above shows a real change.
    EXPECT_NE(double(cal->Date()), double(D(2026, 12, 10)));
}

TEST_F(DateEditTest, aCalendarChoiceInATimeEditChangesNothing) {
    edit->SetKind(dtkTimeEh);
    // Half a day, shown as 12:00:00.
    edit->SetValue(Variant(TDateTime(0.5)));
    EXPECT_EQ(edit->EditText(), "12:00:00");
    edit->SetFocus();
    SendKey(edit, VK_DOWN, TShiftState{ssAlt});
    SendKey(edit, VK_DOWN);
    // Down and Enter accept a calendar date a week on, yet the time edit's value stays at 0.5.
    SendKey(edit, VK_RETURN);
    EXPECT_DOUBLE_EQ(double(edit->GetValue().AsDateTime()), 0.5);
}

TEST_F(DateEditTest, screenshotWithTheCalendarOpen) {
    edit->SetValue(Variant(D(2026, 12, 10)));
    edit->SetFocus();
    SendKey(edit, VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(edit->CalendarVisible());
    ProcessEvents();
    // The picture goes under the build directory. ForceDirectories creates the path before the PNG
    // is saved.
    std::string dir = std::string(BUILD_DIR) + "/test-output/screens/";
    ForceDirectories(dir);
    EXPECT_TRUE(SaveFormPng(&form, dir + "gridlib-date-edit-calendar.png"));
    // Escape closes the calendar so the test ends with it shut.
    SendKey(edit, VK_ESCAPE);
}

} // namespace
