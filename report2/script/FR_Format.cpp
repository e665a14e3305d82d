// The display text of one bracketed expression of a text object: its inline
// format after " #", its value through the report's name resolution, the
// hide-zeros flag, and the packed format code (kind, sub-format, decimals,
// decimal separator) turned into text.
#include <algorithm>
#include <cmath>
#include <optional>

#include "ExpressionFaults.h"
#include "SysUtils.h"
#include "report2/model/FR_Report.h"
#include "report2/script/FR_Parser.h"

namespace {

// Kinds live in bits 24 and up. FormatValue reads them back with mask 0x0F, and any kind not
// listed here, fkText included, shows the value's plain text.
enum FormatKind { fkText = 0, fkNumber = 1, fkDate = 2, fkTime = 3, fkBoolean = 4 };

// pack(fkNumber, 1, 2, ',') gives 0x0101022C: kind 1, sub 1, 2 decimals (masked to a byte) and the
// separator's byte at the bottom.
int32_t pack(int kind, int sub, int decimals, char separator) {
    return (kind << 24) | (sub << 16) | ((decimals & 0xFF) << 8) | uint8_t(separator);
}

const char* const kDatePictures[] = {"yy.mm.dd", "yyyy.mm.dd", "yyyy''年''mm''月''dd''日''"};
const char* const kTimePictures[] = {"hh:nn:ss", "h:nn:ss", "hh:nn", "h:nn"};
// Each entry is the false text, ';', then the true text, for boolean sub-formats 0 to 3.
const char* const kBooleanTexts[] = {"0;1", "否;是", "_;x", "假;真"};

} // namespace

std::string LongDateText(TDateTime date) { return FormatDateTime(FormatSettings.LongDateFormat, date); }

std::string TfrReport::FormatValue(const Variant& value, int32_t format, const std::string& formatText) {
    if (value.IsEmpty() || value.IsNull()) return {};
    const int kind = (format >> 24) & 0x0F, sub = (format >> 16) & 0xFF, decimals = (format >> 8) & 0xFF;
    if (VarIsStr(value)) {
        // A text is read out once: blank, it shows nothing; shown as text,
        // it is its own display.
        std::string text = value.AsString();
        if (std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) <= ' '; })) return {};
        // A text asked for as number, date, time or boolean goes on to conversion. If that throws,
        // the catch below shows it as plain text.
        if (kind < fkNumber || kind > fkBoolean) return text;
    }
    try {
        switch (kind) {
        case fkNumber: {
            // The locale's settings are copied only for another separator:
            // a copy cost more than the number it formats.
            const char separator = char(format & 0xFF);
            std::optional<TFormatSettings> other;
            if (separator != FormatSettings.DecimalSeparator) {
                other = FormatSettings;
                other->DecimalSeparator = separator;
            }
            const TFormatSettings& fs = other ? *other : FormatSettings;
            const double v = value.AsDouble();
            switch (sub) {
            // With 2 decimals the picture is "##0.##", so 1.5 shows "1.5" and 2 shows "2". Sub 1
            // keeps every decimal, 2 adds thousands groups, 3 does both, and 4 and up use the
            // format text.
            case 0: return FormatFloat("##0." + std::string(size_t(decimals), '#'), v, fs);
            case 1: return FloatToStrF(v, ffFixed, 15, decimals, fs);
            case 2: return FormatFloat("#,##0." + std::string(size_t(decimals), '#'), v, fs);
            case 3: return FloatToStrF(v, ffNumber, 15, decimals, fs);
            default: return FormatFloat(formatText, v, fs);
            }
        }
        case fkDate: {
            const TDateTime d = VarToDateTime(value);
            if (sub <= 2) return FormatDateTime(kDatePictures[sub], d);
            if (sub == 3) return LongDateText(d);
            return FormatDateTime(formatText, d);
        }
        case fkTime: {
            const TDateTime d = VarToDateTime(value);
            return FormatDateTime(sub <= 3 ? kTimePictures[sub] : formatText, d);
        }
        case fkBoolean: {
            const std::string texts = sub <= 3 ? kBooleanTexts[sub] : formatText;
            const size_t semi = texts.find(';');
            const bool truth = value.AsInteger() != 0;
            // Any nonzero integer is true. Without ';' the whole text is the false text and true
            // shows nothing.
            if (semi == std::string::npos) return truth ? std::string() : texts;
            return truth ? texts.substr(semi + 1) : texts.substr(0, semi);
        }
        default: return VarToStr(value);
        }
    } catch (const Exception&) {
        return VarToStr(value);
    }
}

void TfrReport::SubstituteValue(const std::string& source, std::string& text) {
    std::string expression = source;
    int32_t format = CurrentView ? CurrentView->Format : pack(fkText, 0, 2, '.');
    std::string formatText = CurrentView ? CurrentView->FormatStr : std::string();
    const size_t at = source.find(" #");
    if (at != std::string::npos) {
        std::string inline_ = source.substr(at + 2);
        expression = source.substr(0, at);
        // A format starting with a digit is a number format: " #0,2" reads as "N0,2".
        if (!inline_.empty() && isdigit(uint8_t(inline_[0]))) inline_ = "N" + inline_;
        const char c = inline_.empty() ? '\0' : char(toupper(uint8_t(inline_[0])));
        std::string rest = inline_.empty() ? std::string() : inline_.substr(1);
        if (c == 'N') {
            const int sub = !rest.empty() && isdigit(uint8_t(rest[0])) ? 1 : 4;
            char separator = '.';
            int decimals = 0;
            const size_t last = rest.find_last_of(",-.");
            // For "N0,2", rest "0,2" gives sub 1. The last ',' becomes the separator and turns
            // into '.', and the digits after it give 2 decimals. A rest starting with '#' gets sub
            // 4 and is used as a picture.
            if (last != std::string::npos) {
                separator = rest[last];
                rest[last] = '.';
                for (size_t i = last + 1; i < rest.size() && isdigit(uint8_t(rest[i])); ++i)
                    decimals = decimals * 10 + (rest[i] - '0');
            }
            format = pack(fkNumber, sub, sub == 1 ? decimals : 0, separator);
            formatText = rest;
        } else if (c == 'B') {
            format = pack(fkBoolean, 4, 0, '.');
            formatText = rest;
        } else if (c == 'D' || c == 'T') {
            // Dates and times both take date kind, sub 4: the text after the letter is the whole
            // picture.
            format = pack(fkDate, 4, 0, '.');
            formatText = rest;
        } else {
            // Another letter keeps the view's kind, and the whole inline text, letter included,
            // becomes the format text.
            formatText = inline_;
        }
    }
    // "[ ]" computes nothing: printed as 0 it looked like a value.
    if (!QuietNames && Trim(expression).empty()) throw EParserError(ExpressionFaults::EmptyBrackets());
    CurrentValue = 0;
    GetVariableValue(expression, CurrentValue);
    // With view flag 0x40, a non-text zero becomes an empty string, which FormatValue shows as
    // nothing. A value that fails to convert is kept.
    if (CurrentView && (CurrentView->Flags & 0x40) && !VarIsStr(CurrentValue)) {
        try {
            if (!CurrentValue.IsNull() && !CurrentValue.IsEmpty() && CurrentValue.AsDouble() == 0)
                CurrentValue = std::string();
        } catch (const Exception&) {
        }
    }
    // Under QuietNames the value is still looked up, but text is left as it was.
    if (!QuietNames) text = FormatValue(CurrentValue, format, formatText);
}
