// The date and time edit: a fixed mask from the locale's short date format,
// the value parsed after every change, blank parts completed from today on
// leaving, two-digit years in a window around the current year, the part
// under the caret stepped by keys, wheel and up-down button, and the
// drop-down month calendar.
#include "DBCtrlsEh.h"

#include "ScopeExit.h"
#include "SysUtils.h"

#include <cctype>
#include <cmath>

namespace {

// Goes through unsigned char so that bytes of 0x80 and above reach toupper as non-negative values.
char upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// The part of text under the run of letter in format: Default when the
// letter is absent or the text is longer than the format, Empty when only
// blanks stand there, -1 when it is no number.
int extractDatePart(const std::string& format, const std::string& text, char letter, int def, int empty) {
    // Reads the text at the character positions of the format. For example, format "DD.MM.YYYY"
    // with text "05.03.2024" and letter 'M' finds the run at 3–4 and returns 3.
    size_t len = format.size();
    // Text longer than the format cannot be lined up with it, so the default is returned.
    if (text.size() > len) return def;
    if (text.size() < len) len = text.size();
    size_t pos = std::string::npos;
    for (size_t i = 0; i < format.size(); ++i)
        if (upper(format[i]) == letter) {
            pos = i;
            break;
        }
    if (pos == std::string::npos) return def;
    std::string taken;
    // Takes only the first run of the letter, stops where a shorter text ends, and keeps at most
    // 20 characters; blanks inside the run are dropped, so " 5" reads as 5.
    for (size_t i = pos; i < len && upper(format[i]) == letter && taken.size() < 20; ++i)
        if (text[i] != ' ') taken += text[i];
    // A run of blanks only returns the caller's Empty value; every caller in this file passes -1
    // for it, the same value a non-number gives.
    if (taken.empty()) return empty;
    int v = 0;
    for (char c : taken) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

int yearOf(TDateTime d) {
    Word y, m, dd;
    DecodeDate(d, y, m, dd);
    return y;
}

// Checks each part's range before calling EncodeDate, so an impossible day such as 29 February
// 2023 (DaysInAMonth gives 28) returns false.
bool tryEncodeDateParts(int y, int m, int d, TDateTime& out) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInAMonth(Word(y), Word(m))) return false;
    out = EncodeDate(Word(y), Word(m), Word(d));
    return true;
}

// A date-time split as the class library splits it: whole days toward
// zero and the time of day unsigned, so 29 December 1899 06:00 is -1.25.
double wholeDays(double v) { return std::trunc(v); }
// Unsigned fraction: -1.25 gives 0.25, and 3.75 gives 0.75.
double timeOfDay(double v) { return std::fabs(v - std::trunc(v)); }
// Undoes the split. Days -1 with time 0.25 gives -1.25; days 3 with time 0.75 gives 3.75.
double joinDateTime(double days, double time) { return days < 0 ? days - time : days + time; }

std::string timeFormat() {
    char t = FormatSettings.TimeSeparator;
    return std::string("HH") + t + "NN" + t + "SS";
}

} // namespace

// ---------------------------------------------------------- the rules --

TDateOrderEh TCustomDBDateTimeEditEh::DateOrderOf(const std::string& f) {
    // The first of the letters D, M or Y decides the order, so "yyyy-MM-dd" is doYMD and
    // "M/d/yyyy" is doMDY. A format with none of them falls back to doDMY.
    for (char c : f) {
        switch (upper(c)) {
        case 'D': return doDMY;
        case 'M': return doMDY;
        case 'Y': return doYMD;
        default: break;
        }
    }
    return doDMY;
}

std::string TCustomDBDateTimeEditEh::DateFormatFor(TDateOrderEh order, bool four, char sep) {
    std::string y = four ? "YYYY" : "YY";
    switch (order) {
    case doMDY: return std::string("MM") + sep + "DD" + sep + y;
    case doDMY: return std::string("DD") + sep + "MM" + sep + y;
    case doYMD: return y + sep + "MM" + sep + "DD";
    }
    return {};
}

// Each digit place in the mask sits at the same index as a letter in DateFormatFor's string for
// the same order and year length. This is what lets extractDatePart index the edit text by format
// positions.
std::string TCustomDBDateTimeEditEh::DateMaskFor(TDateOrderEh order, bool four, char sep) {
    std::string body;
    if (!four)
        body = std::string("99") + sep + "99" + sep + "99";
    else if (order == doYMD)
        body = std::string("9999") + sep + "99" + sep + "99";
    else
        body = std::string("99") + sep + "99" + sep + "9999";
    // The ';1; ' tail keeps the separators in the text and shows empty places as spaces, the
    // character extractDatePart skips.
    return "!" + body + ";1; ";
}

// Years of 100 and over pass through unchanged. Smaller ones land in the hundred years starting at
// currentYear - TwoDigitYearWindow. With a window of 50 in 2024 the base is 1974, so 80 becomes
// 1980 and 30 becomes 2030 (1930 is below the base).
int TCustomDBDateTimeEditEh::ExpandTwoDigitYear(int year, int currentYear) {
    if (year >= 100) return year;
    int base = currentYear - TwoDigitYearWindow;
    year += (base / 100) * 100;
    if (year < base) year += 100;
    return year;
}

void TCustomDBDateTimeEditEh::FixDateParts(int& year, int& month, int& day, TDateTime today) {
    Word ty, tm, td;
    DecodeDate(today, ty, tm, td);
    // Any part below 1 (absent, blank or non-numeric, all -1 from extractDatePart, or a typed 0)
    // is taken from today.
    if (year < 1) year = ty;
    if (month < 1) month = tm;
    if (day < 1) day = td;
    // Month and year are clamped before DaysInAMonth so that it gets a valid month. For example,
    // 31.02 in 2024 ends as 29.02.2024.
    if (month > 12) month = 12;
    if (year > 9999) year = 9999;
    int last = DaysInAMonth(Word(year), Word(month));
    if (day > last) day = last;
}

// Walks the format in runs of one letter, replacing Y, M, D, H, N and S runs by zero-padded
// numbers and copying every other run literally. For 5 March 2024, "DD.MM.YY" gives "05.03.24". A
// value longer than its run is not cut: a single M prints 12 as "12".
std::string TCustomDBDateTimeEditEh::FormatDateValue(const std::string& format, TDateTime dt) {
    Word y = 0, m = 0, d = 0, hh = 0, nn = 0, ss = 0, ms = 0;
    DecodeDate(dt, y, m, d);
    DecodeTime(dt, hh, nn, ss, ms);
    std::string out;
    for (size_t i = 0; i < format.size();) {
        char L = upper(format[i]);
        size_t run = 1;
        while (i + run < format.size() && upper(format[i + run]) == L) ++run;
        int value = -1;
        switch (L) {
        // A Y run of one or two letters prints the year modulo 100.
        case 'Y': value = run <= 2 ? y % 100 : y; break;
        case 'M': value = m; break;
        case 'D': value = d; break;
        case 'H': value = hh; break;
        case 'N': value = nn; break;
        case 'S': value = ss; break;
        default: break;
        }
        if (value < 0) {
            out.append(format, i, run);
        } else {
            std::string n = std::to_string(value);
            if (n.size() < run) n.insert(0, run - n.size(), '0');
            out += n;
        }
        i += run;
    }
    return out;
}

// Text is in-out: it is rewritten only when fix is set. An absent D in the format means day 1, an
// absent M means month 0 (invalid unless fix completes it), and an absent Y means the current
// year.
Variant TCustomDBDateTimeEditEh::TextToDateValue(const std::string& format, std::string& text, bool raiseOnError,
                                                 bool fix, TDateTime today) {
    if (text.empty()) return Null();
    int month = extractDatePart(format, text, 'M', 0, -1);
    int day = extractDatePart(format, text, 'D', 1, -1);
    int year = extractDatePart(format, text, 'Y', yearOf(today), -1);
    if (year >= 0) year = ExpandTwoDigitYear(year, yearOf(today));
    // A mask with every place blank ("  .  .    ") is not an empty string, so it is caught here
    // and gives Null.
    if (month == -1 && day == -1 && year == -1) return Null();
    if (fix) {
        FixDateParts(year, month, day, today);
        TDateTime fixed;
        // The text is rewritten with the completed date only when that date differs from today.
        if (tryEncodeDateParts(year, month, day, fixed) && double(fixed) != wholeDays(double(today)))
            text = FormatDateValue(format, fixed);
    }
    TDateTime out;
    if (tryEncodeDateParts(year, month, day, out)) return Variant(out);
    // Without raiseOnError an invalid date gives Null; InternalSetText is the caller in this file
    // that passes true.
    if (raiseOnError) throw EConvertError("Invalid argument to date encode");
    return Null();
}

Variant TCustomDBDateTimeEditEh::TextToTimeValue(const std::string& format, std::string& text, bool raiseOnError,
                                                 bool fix) {
    if (text.empty()) return Null();
    int h = extractDatePart(format, text, 'H', 0, -1);
    int n = extractDatePart(format, text, 'N', 0, -1);
    int s = extractDatePart(format, text, 'S', 0, -1);
    // Absent letters read as 0 here, so a format without S still parses. All three parts being
    // blank or non-numeric gives Null.
    if (h == -1 && n == -1 && s == -1) return Null();
    // Fix clamps each part into range: a blank part (-1) becomes 0 and 75 minutes becomes 59. The
    // text is rebuilt in timeFormat only if something moved.
    if (fix) {
        bool changed = false;
        auto clamp = [&](int& v, int hi) {
            int w = v < 0 ? 0 : v > hi ? hi : v;
            changed |= w != v;
            v = w;
        };
        clamp(h, 23);
        clamp(n, 59);
        clamp(s, 59);
        if (changed) text = FormatDateValue(timeFormat(), TDateTime((h * 3600000.0 + n * 60000.0 + s * 1000.0) / 86400000.0));
    }
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59) {
        if (raiseOnError) throw EConvertError("Invalid argument to time encode");
        return Null();
    }
    // The time is a fraction of a day. For 12:30:00 this is 45,000,000 / 86,400,000, about 0.5208.
    return Variant(TDateTime((h * 3600000.0 + n * 60000.0 + s * 1000.0) / 86400000.0));
}

// Start is a 1-based caret position; on success it and len are set to the stepped part so the
// caller can select it. For example, format "DD.MM.YYYY", text "31.12.2024", start 1, up gives
// "01.12.2024" with start 1 and len 2.
bool TCustomDBDateTimeEditEh::StepDatePart(const std::string& text, const std::string& format, bool up,
                                           std::string& newText, int& len, int& start, char dateSep, char timeSep) {
    newText = text;
    if (format.empty()) return false;
    // The caret is clamped into 1..format size, so a caret after the last character steps the last
    // part.
    if (start > int(format.size())) start = int(format.size());
    if (start < 1) start = 1;
    char ch = format[size_t(start - 1)];
    // A caret on a separator steps the part to its right. A 0-based caret of 2 in "DD.MM.YYYY"
    // gives start 3, which is '.', and moves to 'M'.
    if (ch == dateSep || ch == timeSep) {
        ++start;
        if (start > int(format.size())) return false;
        ch = format[size_t(start - 1)];
    }
    char U = upper(ch);
    if (std::string("DHMNSY").find(U) == std::string::npos) return false;
    // The run is found from the first occurrence of the exact character, with case counted, so the
    // stepped part is always the first run of that letter.
    size_t r = format.find(ch);
    size_t s = 1;
    while (r + s < format.size() && format[r + s] == ch) ++s;
    int n = 0;
    // Blanks and other non-digits in the run are skipped, so an empty part reads as 0 and steps up
    // to 1 (day, month), 1 (four-digit year) or 1 (time).
    for (size_t i = r; i < r + s && i < text.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i]))) n = n * 10 + (text[i] - '0');
    switch (U) {
    // Days wrap over 1..31 whatever the month; the date is checked only when it is parsed
    // afterwards.
    case 'D': n = up ? (n <= 30 ? n + 1 : 1) : (n > 1 ? n - 1 : 31); break;
    case 'M': n = up ? (n < 12 ? n + 1 : 1) : (n > 1 ? n - 1 : 12); break;
    case 'Y':
        if (s < 4) {
            // A two-digit year turns within its digits (99 up is 00, the
            // next century's): a third digit would not fit the mask.
            const int top = s == 1 ? 9 : s == 2 ? 99 : 999;
            n = up ? (n < top ? n + 1 : 0) : (n > 0 ? n - 1 : top);
        } else {
            n = up ? (n < 9999 ? n + 1 : 1) : (n > 1 ? n - 1 : 9999);
        }
        break;
    case 'H': n = up ? (n < 23 ? n + 1 : 0) : (n <= 0 ? 23 : n - 1); break;
    default: n = up ? (n < 59 ? n + 1 : 0) : (n <= 0 ? 59 : n - 1); break;
    }
    std::string num = std::to_string(n);
    if (num.size() < s) num.insert(0, s - num.size(), '0');
    // At most 255 characters after the part are kept.
    std::string after = r + s < text.size() ? text.substr(r + s, 255) : std::string();
    newText = text.substr(0, std::min(r, text.size())) + num + after;
    // Selects the whole part just written, as a 1-based start.
    start = int(r) + 1;
    len = int(s);
    return true;
}

// ------------------------------------------------------------ the edit --

TCustomDBDateTimeEditEh::TCustomDBDateTimeEditEh(TComponent* AOwner) : TCustomDBEditEh(AOwner) {
    RecreateEditButton();
    // Four-digit years are used when the locale's short date format has three or more Y letters.
    fourDigitYear_ = AnsiUpperCase(FormatSettings.ShortDateFormat).find("YYY") != std::string::npos;
    UpdateMask();
}

TCustomDBDateTimeEditEh::~TCustomDBDateTimeEditEh() = default;

std::unique_ptr<TEditButtonEh> TCustomDBDateTimeEditEh::CreateEditButton() {
    return std::make_unique<TVisibleEditButtonEh>(this);
}

TDateOrderEh TCustomDBDateTimeEditEh::order() const { return DateOrderOf(FormatSettings.ShortDateFormat); }

std::string TCustomDBDateTimeEditEh::CurrentFormat() const {
    // The time kind ignores the locale date settings entirely.
    if (kind_ == dtkTimeEh) return timeFormat();
    return DateFormatFor(order(), fourDigitYear_, FormatSettings.DateSeparator);
}

void TCustomDBDateTimeEditEh::SetKind(TDateTimeKindEh v) {
    if (v == kind_) return;
    kind_ = v;
    UpdateMask();
    DataChange();
}

void TCustomDBDateTimeEditEh::UpdateFourDigitYear() {
    bool four = AnsiUpperCase(FormatSettings.ShortDateFormat).find("YYY") != std::string::npos;
    if (four != fourDigitYear_) fourDigitYear_ = four;
    // The order and the separator come from the same settings: a change of
    // any of them shows the next time the edit is entered.
    UpdateMask();
}

// The mask and the format are built from the same settings, so the text set below lines up with
// the new mask.
void TCustomDBDateTimeEditEh::UpdateMask() {
    std::string mask = kind_ == dtkTimeEh
                           ? std::string("!99") + FormatSettings.TimeSeparator + "99" + FormatSettings.TimeSeparator +
                                 "99;1; "
                           : DateMaskFor(order(), fourDigitYear_, FormatSettings.DateSeparator);
    // An unchanged mask leaves the text as it is, so a half-typed entry is not reset.
    if (mask == EditMask()) return;
    // With settingText_ up, Change skips parsing. The text set here is derived from dateValue_,
    // not the other way round. ScopeExit lowers the flag even if a call throws.
    settingText_ = true;
    ScopeExit done([this] { settingText_ = false; });
    SetEditMask(mask);
    // Re-renders the stored value in the new format, so a date survives a switch between two- and
    // four-digit years.
    SetEditTextRaw(dateValue_.IsNull() ? std::string() : FormatDateValue(CurrentFormat(), dateValue_.AsDateTime()));
}

// Callers that use this set dateValue_ themselves, because Change does not reparse text set here.
void TCustomDBDateTimeEditEh::setOwnText(const std::string& s) {
    settingText_ = true;
    ScopeExit done([this] { settingText_ = false; });
    SetEditTextRaw(s);
}

Variant TCustomDBDateTimeEditEh::GetVariantValue() const { return dateValue_; }

// A date edit keeps only the whole days of the value and a time edit only its time of day. For
// 45000.75, these are 45000 and 0.75 (18:00).
void TCustomDBDateTimeEditEh::InternalSetValue(const Variant& V) {
    if (V.IsNull() || V.IsEmpty()) {
        setOwnText("");
        dateValue_ = Null();
        return;
    }
    double d = double(VarToDateTime(V));
    if (kind_ == dtkTimeEh) {
        double t = timeOfDay(d);
        dateValue_ = Variant(TDateTime(t));
        setOwnText(FormatDateValue(timeFormat(), TDateTime(t)));
    } else {
        double whole = wholeDays(d);
        dateValue_ = Variant(TDateTime(whole));
        setOwnText(FormatDateValue(CurrentFormat(), TDateTime(whole)));
    }
}

// With raiseOnError, invalid text throws before either the value or the text is stored.
void TCustomDBDateTimeEditEh::InternalSetText(const std::string& S) {
    std::string t = S;
    Variant v = kind_ == dtkTimeEh ? TextToTimeValue(timeFormat(), t, true, false)
                                   : TextToDateValue(CurrentFormat(), t, true, false, Date());
    dateValue_ = v;
    setOwnText(S);
}

// Called while typing: no raise and no completion, so an incomplete entry just leaves the value
// Null. Any Exception from the conversion does the same.
void TCustomDBDateTimeEditEh::parseEditText() {
    std::string t = EditText();
    try {
        dateValue_ = kind_ == dtkTimeEh ? TextToTimeValue(timeFormat(), t, false, false)
                                        : TextToDateValue(CurrentFormat(), t, false, false, Date());
    } catch (const Exception&) {
        dateValue_ = Null();
    }
}

// The base Change runs first. Only text the user typed is parsed; text this class sets carries its
// own value.
void TCustomDBDateTimeEditEh::Change() {
    TCustomDBEditEh::Change();
    if (!settingText_) parseEditText();
}

void TCustomDBDateTimeEditEh::ValidateEdit() {
    // Guards against a nested call while validation is running.
    if (validating_) return;
    validating_ = true;
    ScopeExit done([this] { validating_ = false; });
    TCustomDBEditEh::ValidateEdit();
    std::string t = EditText();
    // Validation completes blank parts from today. The text is then replaced by the formatted
    // value, or cleared when the value is Null.
    Variant v = kind_ == dtkTimeEh ? TextToTimeValue(timeFormat(), t, false, true)
                                   : TextToDateValue(CurrentFormat(), t, false, true, Date());
    setOwnText(v.IsNull() ? std::string() : FormatDateValue(CurrentFormat(), v.AsDateTime()));
    dateValue_ = v;
}

// The value comes from the field, otherwise from the link's own value when it is data-independent,
// otherwise it is Null.
void TCustomDBDateTimeEditEh::DataChanged() {
    if (TField* f = Field())
        InternalSetValue(f->Value());
    else if (link_->DataIndependent())
        InternalSetValue(link_->OwnValue());
    else
        InternalSetValue(Null());
    UpdateReadOnlyState();
    SetModified(false);
}

// With a field and a value, only this edit's part of the date-time is replaced. A Null value, or
// no field, goes to the link as it is.
void TCustomDBDateTimeEditEh::WriteTextToField() {
    Variant v = dateValue_;
    if (Field() && !v.IsNull()) {
        // A Null field counts as 0, so a date written into it gets time 00:00 and a time gets day
        // 0.
        double cur = Field()->IsNull() ? 0.0 : double(Field()->AsDateTime());
        double mine = double(v.AsDateTime());
        // A date keeps the field's time of day, a time the field's date.
        double out = kind_ == dtkDateEh ? joinDateTime(wholeDays(mine), timeOfDay(cur))
                                        : joinDateTime(wholeDays(cur), timeOfDay(mine));
        link_->SetValue(Variant(TDateTime(out)));
        return;
    }
    link_->SetValue(v);
}

// SelStart is 0-based while StepDatePart takes a 1-based start, hence the +1 here and the -1
// below.
void TCustomDBDateTimeEditEh::StepPart(bool Up) {
    int start = SelStart() + 1, len = SelLength();
    std::string newText;
    if (!StepDatePart(EditText(), CurrentFormat(), Up, newText, len, start, FormatSettings.DateSeparator,
                      FormatSettings.TimeSeparator))
        return;
    // Text set by setOwnText is not parsed in Change, so the value is refreshed explicitly.
    setOwnText(newText);
    parseEditText();
    SetSelStart(start - 1);
    SetSelLength(len);
}

void TCustomDBDateTimeEditEh::KeyDown(Word& Key, TShiftState Shift) {
    // While the calendar is open, its navigation keys go to the calendar. Home and End go to it
    // only with Ctrl. Key is zeroed so the edit does not act on them as well.
    if (calendarVisible_ && calendar_) {
        bool ctrl = Shift.Contains(ssCtrl);
        if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT ||
            Key == VK_RIGHT || ((Key == VK_HOME || Key == VK_END) && ctrl)) {
            // Packs each held modifier as one bit at the position of its TShiftState value.
            intptr_t bits = 0;
            for (auto i : {ssShift, ssAlt, ssCtrl})
                if (Shift.Contains(i)) bits |= intptr_t(1) << i;
            calendar_->Perform(WM_KEYDOWN, Key, bits);
            Key = 0;
            return;
        }
    }
    bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
    // A plain Up or Down steps the part under the caret. OnKeyDown sees the key first and can
    // cancel the step by zeroing Key.
    if ((Key == VK_UP || Key == VK_DOWN) && plain && !ReadOnly() && EditCanModify()) {
        if (OnKeyDown) {
            OnKeyDown(this, Key, Shift);
            if (Key == 0) return;
        }
        StepPart(Key == VK_UP);
        TCustomDBEditEh::KeyDown(Key, Shift);
        Key = 0;
        return;
    }
    // Left or Right with a selected part first collapses the selection: to its first character for
    // Left, or to its last for Right. The base handling then moves on from there.
    if ((Key == VK_LEFT || Key == VK_RIGHT) && plain && SelLength() > 1) {
        if (OnKeyDown) {
            OnKeyDown(this, Key, Shift);
            if (Key == 0) return;
        }
        int s = SelStart(), l = SelLength();
        SetSelLength(0);
        SetSelStart(Key == VK_LEFT ? s : s + l - 1);
    }
    TCustomDBEditEh::KeyDown(Key, Shift);
}

void TCustomDBDateTimeEditEh::KeyPress(char32_t& Key) {
    // Enter accepts and Escape discards the open calendar. Key is zeroed before the base KeyPress
    // sees it.
    if (calendarVisible_ && (Key == 13 || Key == 27)) {
        CloseUp(Key == 13);
        Key = 0;
    }
    TCustomDBEditEh::KeyPress(Key);
}

bool TCustomDBDateTimeEditEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    // The open calendar takes the wheel first, whatever the pointer is over.
    if (calendarVisible_ && calendar_ && calendar_->DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    if (TCustomDBEditEh::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // With a modifier held, or when the edit cannot change, the wheel is left unhandled (false).
    if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || ReadOnly() || !EditCanModify())
        return false;
    // A positive delta steps up.
    StepPart(WheelDelta > 0);
    return true;
}

// An up-down button steps the part (the top half steps up). Every other style goes to the base,
// which can open the drop-down.
void TCustomDBDateTimeEditEh::ButtonDown(bool IsDownButton) {
    if (EditButton()->Style() == ebsUpDownEh) {
        if (!ReadOnly() && EditCanModify()) StepPart(!IsDownButton);
        return;
    }
    TCustomDBEditEh::ButtonDown(IsDownButton);
}

void TCustomDBDateTimeEditEh::DoEnter() {
    // Re-reads the locale's year length on each entry.
    UpdateFourDigitYear();
    TCustomDBEditEh::DoEnter();
}

void TCustomDBDateTimeEditEh::DoExit() {
    // Leaving the edit closes an open calendar without taking its date.
    if (calendarVisible_) CloseUp(false);
    TCustomDBEditEh::DoExit();
}

TControl* TCustomDBDateTimeEditEh::OpenDropDown() const { return calendarVisible_ ? calendar_ : nullptr; }

// Only the days: a press passed on to the month bar on the way down from
// the button would work its buttons (or open its month menu) mid-drag.
TRect TCustomDBDateTimeEditEh::DropDownPressArea() const {
    return calendarVisible_ ? calendar_->DayTableRect() : TRect{};
}

void TCustomDBDateTimeEditEh::DropDown() {
    TCustomDBEditEh::DropDown();
    if (calendarVisible_) return;
    // The calendar is created once, on the first drop-down, and reused after that.
    if (!calendar_) {
        calendar_ = NewDropDownWindow<TPopupMonthCalendarEh>(this);
        calendar_->SetBounds(0, 0, 240, 180);
    }
    // The calendar starts at the current value, or at today when the value is Null.
    calendar_->SetDate(dateValue_.IsNull() ? Date() : dateValue_.AsDateTime());
    PlaceDropDown(this, calendar_, daLeft);
    calendar_->SetVisible(true);
    calendarVisible_ = true;
    droppedDown_ = true;
}

void TCustomDBDateTimeEditEh::CloseUp(bool Accept) {
    // Only an open calendar is closed, so a repeated CloseUp does nothing.
    if (!calendarVisible_) return;
    calendarVisible_ = false;
    calendar_->SetVisible(false);
    // Only a date edit takes the calendar's date; a time edit just closes. InternalSetValue keeps
    // the whole days of the chosen date.
    if (Accept && !ReadOnly() && EditCanModify() && kind_ == dtkDateEh) {
        InternalSetValue(Variant(calendar_->Date()));
        // The chosen date is a change of the edit: leaving it writes.
        link_->Modify();
        SetModified(true);
        if (Focused()) SelectAll();
    }
    droppedDown_ = false;
    TCustomDBEditEh::CloseUp(Accept);
    // The first button control is handed to PostReleaseButton after the close.
    if (ButtonControlCount() > 0) PostReleaseButton(ButtonControl(0));
}
