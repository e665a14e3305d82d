// Number formatting of SysUtils.h: FloatToStr/FloatToStrF, FormatFloat,
// the currency variants, Format, and text to float/currency.
//
// Every formatter first turns the value into decimal digits (Dec) and then
// rounds those digits half away from zero, as the class library does: a
// double contributes its digits rounded to the precision asked for (15 for
// FormatFloat), a Currency its exact digits. So FormatFloat("0.00", 1.005)
// is "1.01", and money never passes through binary fractions.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Gbk.h"
#include "SysConst.h"
#include "SysUtils.h"

namespace {

// value = 0.<digits> x 10^exp; digits has neither leading nor trailing
// zeros; empty digits is zero.
struct Dec {
    bool neg = false;
    std::string digits;
    int exp = 0;
    bool special = false; // NAN / INF, text in `digits`
    // A special value is never zero, even though its digits hold text.
    bool zero() const { return !special && digits.empty(); }
};

// Strips leading zeros and lowers exp by one for each, since they shift the point: "00123" with
// exp 5 becomes "123" with exp 3. Trailing zeros go without changing exp. All zeros become empty
// digits with exp 0, the one form zero takes.
void normalize(Dec& d) {
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.exp = 0;
        return;
    }
    if (lead) {
        d.digits.erase(0, lead);
        d.exp -= int(lead);
    }
    size_t last = d.digits.find_last_not_of('0');
    d.digits.resize(last + 1);
}

// Precision is clamped to 1..18 significant digits. NaN and the infinities come back as special
// with their text, so formatters print them as they are.
Dec fromDouble(double v, int precision) {
    Dec d;
    if (std::isnan(v)) {
        d.special = true;
        d.digits = "NAN";
        return d;
    }
    if (std::isinf(v)) {
        d.special = true;
        d.digits = v < 0 ? "-INF" : "INF";
        return d;
    }
    if (precision < 1) precision = 1;
    if (precision > 18) precision = 18;
    d.neg = std::signbit(v);
    // A value with few decimals (a price, a count) is a whole number of
    // at most 15 digits times a power of ten: those digits are its
    // rounding to 15 places, as the decimal steps there are far wider than
    // the binary ones. Taken as an integer, which costs a fraction of the
    // general conversion below.
    const double a = std::fabs(v);
    if (precision <= 15 && a >= 1e-300) {
        static constexpr double kTens[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
        for (int k = 0; k < int(std::size(kTens)); ++k) {
            const double t = a * kTens[k];
            // Example: 1.25 is tried as 1.25 and 12.5, then 125 is whole, giving digits "125" and
            // exp 3 - 2 = 1. Zero and values below 1e-300 skip this loop.
            if (t >= 1e15) break;
            if (t == std::floor(t)) {
                char b[24];
                const auto r = std::to_chars(b, b + sizeof b, uint64_t(t));
                const int len = int(r.ptr - b);
                // A whole number with more digits than the precision asked for needs rounding,
                // which the general path below does.
                if (len > precision) break;
                d.digits.assign(b, size_t(len));
                d.exp = len - k;
                normalize(d);
                return d;
            }
        }
    }
    // The text printf's "%.*e" gives, without printf's cost: a built
    // report formats a number in every cell.
    char buf[64];
    // Asking for precision - 1 digits after the point gives precision significant digits, rounded
    // by to_chars; one byte is kept for the NUL. Example: 1.5e-7 at precision 15 gives
    // "1.50000000000000e-07", so the digits are gathered, exp becomes -7 + 1 = -6, and normalize
    // leaves "15".
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, precision - 1);
    *r.ptr = '\0';
    char* e = std::strchr(buf, 'e');
    int exp10 = std::atoi(e + 1);
    char digits[sizeof buf];
    size_t n = 0;
    for (char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9') digits[n++] = *p;
    d.digits.assign(digits, n);
    d.exp = exp10 + 1;
    normalize(d);
    // Zero, including -0.0, loses its sign so it never prints as "-0".
    if (d.zero()) d.neg = false;
    return d;
}

// The raw integer carries four decimals, so the point sits four digits from the right. Raw 12345,
// which is 1.2345, gives digits "12345" and exp 1.
Dec fromCurrency(Currency c) {
    Dec d;
    int64_t raw = c.Raw();
    d.neg = raw < 0;
    // Negating in unsigned arithmetic also handles the smallest int64 value, whose negation does
    // not fit in int64.
    uint64_t u = d.neg ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    d.digits = std::to_string(u);
    d.exp = int(d.digits.size()) - 4;
    normalize(d);
    if (d.zero()) d.neg = false;
    return d;
}

// Keeps `keep` leading digits, rounding half away from zero.
void roundKeep(Dec& d, int keep) {
    // A value with keep digits or fewer is left unchanged. keep < 0 means the first digit lies
    // past the cut, so the value becomes zero. With keep 0 the first digit alone decides: 0.6
    // ("6", exp 0) becomes 1.
    if (d.special || int(d.digits.size()) <= keep) return;
    if (keep < 0) {
        d.digits.clear();
        d.exp = 0;
        d.neg = false;
        return;
    }
    bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') d.digits[size_t(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.exp++;
        } else {
            d.digits[size_t(i)]++;
        }
    }
    normalize(d);
    if (d.zero()) d.neg = false;
}

// Decimals are counted from the point. 12.345 (exp 2) with 2 decimals keeps 4 digits; the fifth
// digit, 5, rounds "1234" up to 12.35.
void roundDecimals(Dec& d, int decimals) { roundKeep(d, d.exp + decimals); }

// Positions outside the stored digits read as '0'. This supplies the zeros before a small fraction
// and after the last stored digit.
char digitAt(const Dec& d, int i) { // i-th digit of 0.<digits>
    return (i >= 0 && i < int(d.digits.size())) ? d.digits[size_t(i)] : '0';
}

// Returns empty text when exp <= 0, that is, when the value is below 1.
std::string intDigits(const Dec& d) {
    std::string r;
    for (int i = 0; i < d.exp; ++i) r += digitAt(d, i);
    return r;
}

std::string fracDigits(const Dec& d, int count) {
    std::string r;
    for (int i = 0; i < count; ++i) r += digitAt(d, d.exp + i);
    return r;
}

// Inserts sep before every third digit from the right, so "1234567" becomes "1,234,567". A NUL
// separator means no grouping.
std::string group(const std::string& digits, char sep) {
    if (!sep) return digits;
    std::string r;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) r += sep;
        r += digits[size_t(i)];
    }
    return r;
}

// Expects d already rounded to decimals; digits past the stored ones come out as '0'. The sign is
// not included.
std::string fixedText(const Dec& d, int decimals, bool thousands, const TFormatSettings& fs) {
    std::string ip = intDigits(d);
    if (ip.empty()) ip = "0";
    std::string r = thousands ? group(ip, fs.ThousandSeparator) : ip;
    if (decimals > 0) {
        r += fs.DecimalSeparator;
        r += fracDigits(d, decimals);
    }
    return r;
}

// Pads to minDigits with leading zeros, so e = -5 with 2 gives "-05". With plus, "+" is added for
// e >= 0.
std::string exponentText(int e, int minDigits, bool plus) {
    std::string r = e < 0 ? "-" : (plus ? "+" : "");
    std::string n = std::to_string(std::abs(e));
    while (int(n.size()) < minDigits) n.insert(n.begin(), '0');
    return r + n;
}

// Prints the stored digits in their shortest form. Scientific form is used when the integer part
// has more than precision digits or the value is below 0.0001 (exp < -3); fixed form otherwise.
// For example, 0.00001 ("1", exp -4) gives "1E-5", while 0.0001 (exp -3) gives "0.0001".
std::string generalText(const Dec& d, int precision, int expDigits, const TFormatSettings& fs) {
    if (d.zero()) return "0";
    std::string r = d.neg ? "-" : "";
    if (d.exp > precision || d.exp < -3) {
        r += d.digits[0];
        if (d.digits.size() > 1) {
            r += fs.DecimalSeparator;
            r += d.digits.substr(1);
        }
        r += 'E';
        r += exponentText(d.exp - 1, expDigits, false);
        return r;
    }
    // Shows exactly as many decimals as there are stored digits past the point, so nothing is
    // padded.
    int fracCount = std::max(0, int(d.digits.size()) - d.exp);
    r += fixedText(d, fracCount, false, fs);
    return r;
}

// Shows precision significant digits, padded with zeros, and an exponent that is always signed and
// has 0 to 4 digits; zero gets exponent 0. No rounding happens here, so digits past precision are
// dropped.
std::string exponentFormat(const Dec& d, int precision, int expDigits, const TFormatSettings& fs) {
    std::string r = d.neg ? "-" : "";
    r += digitAt(d, 0);
    if (precision > 1) {
        r += fs.DecimalSeparator;
        for (int i = 1; i < precision; ++i) r += digitAt(d, i);
    }
    r += 'E';
    r += exponentText(d.zero() ? 0 : d.exp - 1, std::min(std::max(expDigits, 0), 4), true);
    return r;
}

// CurrencyFormat places the symbol for positive amounts. NegCurrFormat places the symbol and the
// minus for negative ones, and any value without an arm, 2 among them, takes the default. Example:
// "$" with "1.50" and NegCurrFormat 0 gives "($1.50)".
std::string currencyText(const std::string& amount, bool neg, const TFormatSettings& fs) {
    const std::string& c = fs.CurrencyString;
    if (!neg) {
        switch (fs.CurrencyFormat) {
        case 1: return amount + c;
        case 2: return c + " " + amount;
        case 3: return amount + " " + c;
        default: return c + amount;
        }
    }
    switch (fs.NegCurrFormat) {
    case 0: return "(" + c + amount + ")";
    case 1: return "-" + c + amount;
    case 3: return c + amount + "-";
    case 4: return "(" + amount + c + ")";
    case 5: return "-" + amount + c;
    case 6: return amount + "-" + c;
    case 7: return amount + c + "-";
    case 8: return "-" + amount + " " + c;
    case 9: return "-" + c + " " + amount;
    case 10: return amount + " " + c + "-";
    case 11: return c + " " + amount + "-";
    case 12: return c + " -" + amount;
    case 13: return amount + "- " + c;
    case 14: return "(" + c + " " + amount + ")";
    case 15: return "(" + amount + " " + c + ")";
    default: return c + "-" + amount;
    }
}

// The four styles of FloatToStrF on a value already in digits.
std::string formatDec(Dec d, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
    if (d.special) return d.digits;
    switch (format) {
    case ffExponent: return exponentFormat(d, precision, digits, fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        // The fixed styles fall back to general text when the integer part has more digits than
        // precision, so 1e20 at precision 15 (exp 21) prints "1E20". ffCurrency never falls back.
        if (d.exp > precision && format != ffCurrency) return generalText(d, precision, 0, fs);
        // Decimals are clamped to 0..18 before rounding.
        if (digits < 0) digits = 0;
        if (digits > 18) digits = 18;
        roundDecimals(d, digits);
        if (format == ffFixed) return (d.neg ? "-" : "") + fixedText(d, digits, false, fs);
        std::string amount = fixedText(d, digits, true, fs);
        if (format == ffNumber) return (d.neg ? "-" : "") + amount;
        return currencyText(amount, d.neg, fs);
    }
    default: return generalText(d, precision, digits, fs);
    }
}

// ------------------------------------------------------------- FormatFloat

std::vector<std::string> splitSections(const std::string& f) {
    // Splits at each ';' outside quotes, keeping the quotes in the text for applyMask to handle.
    // The vector starts with one section, so an empty format still yields one.
    std::vector<std::string> out(1);
    char quote = 0;
    for (char c : f) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

struct Mask {
    int intCount = 0; // placeholders before the point
    int intMin = 0;   // digits always shown before the point
    int fracMax = 0;  // placeholders after the point
    int fracMin = 0;  // digits always shown after the point
    bool thousands = false;
    bool scientific = false;
    int expMin = 0; // zeros after E+
};

// Reads the placeholders of one section. "#,##0.00" gives intCount 4, intMin 1, fracMax 2, fracMin
// 2 and thousands, while "0.0#" gives fracMax 2 and fracMin 1. After E+ or E- only the zeros are
// counted and everything else is ignored; an E without a sign is a literal.
Mask scanMask(const std::string& f) {
    Mask m;
    bool afterPoint = false;
    int firstZero = -1;
    char quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (m.scientific) continue;
        switch (c) {
        case '"':
        case '\'': quote = c; break;
        case '.': afterPoint = true; break;
        case ',': m.thousands = true; break;
        case '0':
        case '#':
            if (afterPoint) {
                ++m.fracMax;
                // A '#' before a later '0' is forced as well, so ".#0" always shows two decimals.
                if (c == '0') m.fracMin = m.fracMax;
            } else {
                // Every integer placeholder from the first '0' on is forced, so "#0#" shows at
                // least two digits.
                if (c == '0' && firstZero < 0) firstZero = m.intCount;
                ++m.intCount;
            }
            break;
        case 'E':
        case 'e':
            if (i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
                m.scientific = true;
                size_t j = i + 2;
                while (j < f.size() && f[j] == '0') ++j, ++m.expMin;
            }
            break;
        default: break;
        }
    }
    if (firstZero >= 0) m.intMin = m.intCount - firstZero;
    return m;
}

// Lays digits into the section: integer digits right-aligned on the
// placeholders before the point (extra digits at the first one), fraction
// digits left-aligned after it, literals where they stand.
std::string applyMask(const std::string& f, const Mask& m, const std::string& intPart, const std::string& fracPart,
                      const std::string& expPart, const TFormatSettings& fs) {
    std::string out;
    int intLen = int(intPart.size());
    int placeholder = 0; // integer placeholders seen so far
    int fracIndex = 0;
    bool afterPoint = false;
    bool pointDone = false;
    char quote = 0;
    auto emitInt = [&](int digitIndex) {
        out += intPart[size_t(digitIndex)];
        int fromRight = intLen - 1 - digitIndex;
        // The separator follows each digit that has a multiple of three digits to its right,
        // however many placeholders there are.
        if (m.thousands && fromRight > 0 && fromRight % 3 == 0) out += fs.ThousandSeparator;
    };
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                out += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        if (!afterPoint && (c == '0' || c == '#')) {
            // Example: intPart "12345" on "#0" gives offset 3, so the first placeholder writes 1,
            // 2 and 3 and then 4, and the second writes 5. For "7" on "##0" the offset is -2, so
            // the first two placeholders write nothing.
            int offset = intLen - m.intCount; // digits beyond the placeholders
            if (placeholder == 0)
                for (int k = 0; k < offset; ++k) emitInt(k);
            int di = placeholder + offset;
            if (di >= 0 && di < intLen) emitInt(di);
            ++placeholder;
            continue;
        }
        if (c == ',') continue;
        if (c == '.') {
            if (!afterPoint) {
                afterPoint = true;
                // The point appears only if a fraction digit survives, so "0.##" on 3 gives "3".
                if (!pointDone && !fracPart.empty()) out += fs.DecimalSeparator;
                pointDone = true;
            }
            continue;
        }
        if (afterPoint && (c == '0' || c == '#')) {
            if (fracIndex < int(fracPart.size())) out += fracPart[size_t(fracIndex)];
            ++fracIndex;
            continue;
        }
        if ((c == 'E' || c == 'e') && m.scientific && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
            out += c;
            out += expPart;
            // Skips the sign and zeros of the mask's exponent, which expPart replaces; the --i
            // offsets the loop's ++i.
            i += 2;
            while (i < f.size() && f[i] == '0') ++i;
            --i;
            continue;
        }
        out += c;
    }
    return out;
}

std::string formatSection(const std::string& f, const Mask& m, Dec d, const TFormatSettings& fs) {
    std::string intPart, fracPart, expPart;
    if (m.scientific) {
        // A scientific mask rounds to the total placeholder count and sets the exponent so the
        // integer placeholders are filled. "0.00E+00" on 12345 keeps "123" and e = 5 - 1 = 4,
        // giving "1.23E+04".
        int intCount = std::max(m.intCount, 1);
        roundKeep(d, intCount + m.fracMax);
        int e = d.zero() ? 0 : d.exp - intCount;
        for (int i = 0; i < intCount; ++i) intPart += digitAt(d, i);
        if (m.intCount == 0) intPart.clear();
        // Leading zeros of the integer part are dropped down to intMin, and at least one digit is
        // kept.
        size_t lead = intPart.find_first_not_of('0');
        int keepLead = std::max(m.intMin, 1);
        if (lead == std::string::npos) lead = intPart.size();
        if (int(intPart.size()) - int(lead) < keepLead)
            lead = intPart.size() - std::min<size_t>(intPart.size(), size_t(keepLead));
        intPart = intPart.substr(lead);
        for (int i = 0; i < m.fracMax; ++i) fracPart += digitAt(d, intCount + i);
        std::string sign = e < 0 ? "-" : "";
        size_t eat = f.find_first_of("Ee");
        while (eat != std::string::npos && !(eat + 1 < f.size() && (f[eat + 1] == '+' || f[eat + 1] == '-')))
            eat = f.find_first_of("Ee", eat + 1);
        // The sign is "-" for a negative exponent. For other exponents it is "+" only when the
        // first E followed by a sign uses '+'.
        if (eat != std::string::npos && f[eat + 1] == '+' && e >= 0) sign = "+";
        expPart = sign;
        std::string n = std::to_string(std::abs(e));
        while (int(n.size()) < m.expMin) n.insert(n.begin(), '0');
        expPart += n;
    } else {
        roundDecimals(d, m.fracMax);
        intPart = intDigits(d);
        while (int(intPart.size()) < m.intMin) intPart.insert(intPart.begin(), '0');
        fracPart = fracDigits(d, m.fracMax);
    }
    while (int(fracPart.size()) > m.fracMin && !fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
    return applyMask(f, m, intPart, fracPart, expPart, fs);
}

// Rounds as the section chosen for the sign would, to learn whether the
// value shows as zero (then the third section applies).
bool roundsToZero(const Mask& m, Dec d) {
    // A scientific mask keeps at least one significant digit, so only a zero value shows as zero.
    if (m.scientific) return d.zero();
    roundDecimals(d, m.fracMax);
    return d.zero();
}

// A format's sections and their masks, kept for the few formats used
// last: a built report formats a number in every cell with one format.
struct TParsedFormat {
    std::string format;
    std::vector<std::string> sections;
    std::vector<Mask> masks;
    bool plain = false; // one section of placeholders, commas and a point
};

// A section of digit placeholders (one at least before the point), commas
// and a point only, as "0.00" or "#,##0.##": the digits and separators
// with nothing between them to place.
bool isPlainSection(const std::string& f, const Mask& m) {
    return m.intCount > 0 && !m.scientific && f.find_first_not_of("#0,.") == std::string::npos;
}

// formatSection and applyMask on a plain section, sign included: what they
// give there, without walking the mask.
std::string plainSectionText(const Mask& m, Dec d, const TFormatSettings& fs) {
    // Follows the same rounding, padding and trailing-zero rules as formatSection. "#,##0.00" on
    // -1234.5 gives "-1,234.50", and on 0.5 the '0' placeholder pads it to "0.50". A value that
    // rounds to zero gets no minus sign.
    roundDecimals(d, m.fracMax);
    const int intLen = std::max(d.exp, 0), pad = std::max(m.intMin - intLen, 0);
    int fracLen = m.fracMax;
    while (fracLen > m.fracMin && digitAt(d, d.exp + fracLen - 1) == '0') --fracLen;
    std::string out;
    // The 2 covers a minus sign and the decimal separator; intLen / 3 covers the thousand
    // separators.
    out.reserve(size_t(2 + pad + intLen + intLen / 3 + fracLen));
    if (d.neg && !d.zero()) out += '-';
    const int all = pad + intLen;
    for (int i = 0; i < all; ++i) {
        out += i < pad ? '0' : digitAt(d, i - pad);
        const int fromRight = all - 1 - i;
        if (m.thousands && fromRight > 0 && fromRight % 3 == 0) out += fs.ThousandSeparator;
    }
    if (fracLen > 0) {
        out += fs.DecimalSeparator;
        for (int i = 0; i < fracLen; ++i) out += digitAt(d, d.exp + i);
    }
    return out;
}

const TParsedFormat& parsedFormat(const std::string& format) {
    // Keeps four slots per thread, refilled round robin, so no locking is needed. A returned
    // reference stays valid until four other formats are parsed on the same thread. Masks depend
    // only on the format text, so the settings are not part of the key. A slot with no sections is
    // unused, since splitSections always gives at least one.
    thread_local TParsedFormat kept[4];
    thread_local size_t next = 0;
    for (const TParsedFormat& k : kept)
        if (!k.sections.empty() && k.format == format) return k;
    TParsedFormat& k = kept[next];
    next = (next + 1) % std::size(kept);
    k.format = format;
    k.sections = splitSections(format);
    k.masks.clear();
    for (const std::string& sec : k.sections) k.masks.push_back(scanMask(sec));
    k.plain = k.sections.size() == 1 && isPlainSection(k.sections[0], k.masks[0]);
    return k;
}

std::string formatWithSections(const std::string& format, Dec d, const TFormatSettings& fs, double generalValue,
                               bool isCurrency) {
    // generalValue is used only for an empty format, which prints 15 significant digits in general
    // style, or 19 for a Currency.
    if (d.special) return d.digits;
    if (format.empty()) {
        if (isCurrency) return generalText(d, 19, 0, fs);
        return generalText(fromDouble(generalValue, 15), 15, 0, fs);
    }
    const TParsedFormat& parsed = parsedFormat(format);
    if (parsed.plain) return plainSectionText(parsed.masks[0], std::move(d), fs);
    const std::vector<std::string>& sec = parsed.sections;
    bool neg = d.neg;
    // A negative value takes the second section, which carries its own sign text, or else takes
    // the first with "-" put in front.
    const std::string* chosen = &sec[0];
    bool prefixMinus = false;
    if (neg) {
        if (sec.size() > 1 && !sec[1].empty())
            chosen = &sec[1];
        else
            prefixMinus = true;
    }
    // Zero is judged after rounding with the mask of the section picked for the sign, so -0.004
    // with "0.00;(0.00);zero" takes the third section. Without a third section the first is used,
    // and no minus is shown.
    bool zero = d.zero() || roundsToZero(parsed.masks[size_t(chosen - &sec[0])], d);
    if (zero) {
        if (sec.size() > 2 && !sec[2].empty()) {
            chosen = &sec[2];
        } else {
            chosen = &sec[0];
        }
        prefixMinus = false;
    }
    // Sections receive only the magnitude, since the sign was handled above.
    Dec abs = d;
    abs.neg = false;
    std::string body = formatSection(*chosen, parsed.masks[size_t(chosen - &sec[0])], abs, fs);
    return prefixMinus ? "-" + body : body;
}

// The text is trimmed, then accepts an optional sign, digits with at most one decimalSep and, if
// allowed, an exponent; anything left over fails. Thousand separators are refused. "-12.5e3" with
// '.' gives digits "125" and exp 2 + 3 = 5, that is -12500. "1." and ".5" parse, while "." and
// "e5" do not.
bool parseDecimal(const std::string& text, char decimalSep, Dec& d, bool allowExponent) {
    std::string s = Trim(text);
    if (s.empty()) return false;
    size_t i = 0;
    d = Dec();
    if (s[i] == '+' || s[i] == '-') d.neg = s[i++] == '-';
    bool anyDigit = false, point = false;
    int intCount = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            d.digits += c;
            anyDigit = true;
            if (!point) ++intCount;
        } else if (c == decimalSep && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return false;
    int e = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        if (!allowExponent) return false;
        ++i;
        bool eneg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        if (i >= s.size()) return false;
        long long ev = 0;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            ev = ev * 10 + (s[i] - '0');
            // Capping at 100000 stops ev from overflowing on long exponents. The callers treat a
            // cap that large as out of range anyway.
            if (ev > 100000) ev = 100000;
        }
        e = int(eneg ? -ev : ev);
    }
    if (i != s.size()) return false;
    d.exp = intCount + e;
    normalize(d);
    return true;
}

} // namespace

std::string FloatToStr(double v) { return FloatToStr(v, FormatSettings); }
std::string FloatToStr(double v, const TFormatSettings& fs) { return FloatToStrF(v, ffGeneral, 15, 0, fs); }

std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits) {
    return FloatToStrF(v, format, precision, digits, FormatSettings);
}

std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
    if (precision < 1) precision = 1;
    if (precision > 18) precision = 18;
    return formatDec(fromDouble(v, precision), format, precision, digits, fs);
}

std::string FormatFloat(const std::string& format, double v) { return FormatFloat(format, v, FormatSettings); }

std::string FormatFloat(const std::string& format, double v, const TFormatSettings& fs) {
    return formatWithSections(format, fromDouble(v, 15), fs, v, false);
}

std::string FormatCurr(const std::string& format, Currency v) {
    return formatWithSections(format, fromCurrency(v), FormatSettings, 0, true);
}

// Prints only decimals that are not zero. Raw 15000 (1.5) gives "1.5", and a whole amount has no
// point.
std::string CurrToStr(Currency v) {
    Dec d = fromCurrency(v);
    if (d.zero()) return "0";
    int fracCount = std::max(0, int(d.digits.size()) - d.exp);
    return (d.neg ? "-" : "") + fixedText(d, fracCount, false, FormatSettings);
}

std::string CurrToStrF(Currency v, TFloatFormat format, int digits) {
    return CurrToStrF(v, format, digits, FormatSettings);
}

std::string CurrToStrF(Currency v, TFloatFormat format, int digits, const TFormatSettings& fs) {
    if (format == ffGeneral) return CurrToStr(v);
    // Precision 19 holds every digit of a raw Currency, so nothing is lost before rounding to
    // digits decimals.
    return formatDec(fromCurrency(v), format, 19, digits, fs);
}

bool TryStrToFloat(const std::string& s, double& value) { return TryStrToFloat(s, value, FormatSettings); }

bool TryStrToFloat(const std::string& s, double& value, const TFormatSettings& fs) {
    Dec d;
    if (!parseDecimal(s, fs.DecimalSeparator, d, true)) return false;
    if (d.zero()) {
        value = d.neg ? -0.0 : 0.0;
        return true;
    }
    // Decimal exponents beyond these bounds are decided without strtod: too large fails and too
    // small becomes 0. Within them strtod decides, and an infinite result fails.
    if (d.exp > 4933 || d.exp < -4950) {
        if (d.exp > 0) return false;
        value = 0;
        return true;
    }
    // Rebuild in the C locale's form; strtod rounds correctly.
    std::string t = (d.neg ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exp);
    char* end = nullptr;
    double r = std::strtod(t.c_str(), &end);
    if (std::isinf(r)) return false;
    value = r;
    return true;
}

double StrToFloat(const std::string& s) { return StrToFloat(s, FormatSettings); }

double StrToFloat(const std::string& s, const TFormatSettings& fs) {
    double v;
    if (!TryStrToFloat(s, v, fs)) throw EConvertError(Format(SInvalidFloat, s));
    return v;
}

double StrToFloatDef(const std::string& s, double def) {
    double v;
    return TryStrToFloat(s, v) ? v : def;
}

// Uses the separator from the global FormatSettings. For "1.23456" exp is 1, so keep is 5. "12345"
// then rounds up on the next digit, 6, to raw 12346, which is 1.2346.
bool TryStrToCurr(const std::string& s, Currency& value) {
    Dec d;
    if (!parseDecimal(s, FormatSettings.DecimalSeparator, d, true)) return false;
    if (d.zero()) {
        value = Currency();
        return true;
    }
    // Half to even on the fifth decimal, as conversion to money rounds.
    int keep = d.exp + 4;
    // keep < 0 means the value is below 0.00001, which rounds to zero.
    if (keep < 0) {
        value = Currency();
        return true;
    }
    std::string kept;
    for (int i = 0; i < keep; ++i) kept += digitAt(d, i);
    // More than 19 kept digits cannot fit in int64. The 128-bit sum below also catches a 19-digit
    // value above INT64_MAX.
    if (kept.size() > 19) return false;
    unsigned __int128 raw = 0;
    for (char c : kept) raw = raw * 10 + unsigned(c - '0');
    // Ties go to even. "0.00005" keeps no digits, and its 5 on an even 0 stays 0. "0.00015" keeps
    // "1", which is odd, so it becomes 2, that is 0.0002.
    if (int(d.digits.size()) > keep) {
        char next = digitAt(d, keep);
        bool rest = false;
        for (size_t i = size_t(keep) + 1; i < d.digits.size(); ++i) rest |= d.digits[i] != '0';
        if (next > '5' || (next == '5' && (rest || (raw % 2) == 1))) ++raw;
    }
    if (raw > (unsigned __int128)INT64_MAX) return false;
    value = Currency::FromRaw(d.neg ? -int64_t(raw) : int64_t(raw));
    return true;
}

Currency StrToCurr(const std::string& s) {
    Currency c;
    if (!TryStrToCurr(s, c)) throw EConvertError(Format(SInvalidFloat, s));
    return c;
}

Currency StrToCurrDef(const std::string& s, Currency def) {
    Currency c;
    return TryStrToCurr(s, c) ? c : def;
}

// ------------------------------------------------------------------ Format

TVarRec::TVarRec(const Variant& v) {
    // Small integer types become vtInteger, LongWord and Int64 become vtInt64, and floating types
    // and dates become vtExtended. Any other type is turned to text with VarToStr.
    switch (VarType(v)) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
        kind = vtInteger;
        i = v.AsInt64();
        break;
    case varLongWord:
    case varInt64:
        kind = vtInt64;
        i = v.AsInt64();
        break;
    case varSingle:
    case varDouble:
    case varDate:
        kind = vtExtended;
        d = v.AsDouble();
        break;
    case varCurrency:
        kind = vtCurrency;
        c = v.AsCurrency();
        break;
    case varBoolean:
        kind = vtBoolean;
        i = v.AsBoolean();
        break;
    default:
        kind = vtString;
        s = VarToStr(v);
        break;
    }
}

namespace {

[[noreturn]] void badFormat(std::string_view format) {
    throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// Width in display columns as the class library counts bytes of GBK text.
int textWidth(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return GbkByteLength(s);
    return int(s.size());
}

std::string truncateText(const std::string& s, int maxBytes) { return GbkLeftBytes(s, maxBytes); }

} // namespace

std::string FormatArgs(std::string_view format, const std::vector<TVarRec>& args) {
    return FormatArgs(FormatSettings, format, args);
}

// Each spec has the form "%[index:][-][width][.precision]type", with the type letter in either
// case; "%%" gives "%". An index moves the argument position, and later specs continue from there.
// A '*' for width or precision takes the next argument, which must be an integer. Errors throw
// EConvertError.
std::string FormatArgs(const TFormatSettings& fs, std::string_view format, const std::vector<TVarRec>& args) {
    std::string out;
    size_t argIndex = 0;
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        ++i;
        auto readNumber = [&](int& value) -> bool {
            if (i < format.size() && format[i] == '*') {
                ++i;
                if (argIndex >= args.size())
                    throw EConvertError("No argument for format '" + std::string(format) + "'");
                const TVarRec& a = args[argIndex++];
                if (a.kind != TVarRec::vtInteger && a.kind != TVarRec::vtInt64) badFormat(format);
                value = int(a.i);
                return true;
            }
            bool any = false;
            value = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                value = value * 10 + (format[i++] - '0');
                any = true;
            }
            return any;
        };
        int n = 0;
        size_t save = i;
        bool haveN = false;
        // Digits followed by ':' are an index. Otherwise i goes back so that the digits are read
        // again as the width.
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            n = n * 10 + (format[i++] - '0');
            haveN = true;
        }
        if (haveN && i < format.size() && format[i] == ':') {
            argIndex = size_t(n);
            ++i;
        } else {
            i = save;
        }
        bool left = false;
        if (i < format.size() && format[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0, prec = -1;
        readNumber(width);
        if (i < format.size() && format[i] == '.') {
            ++i;
            // A point with no number after it means precision 0.
            if (!readNumber(prec)) prec = 0;
        }
        if (i >= format.size()) badFormat(format);
        char type = char(std::tolower(uint8_t(format[i++])));
        if (argIndex >= args.size()) throw EConvertError("No argument for format '" + std::string(format) + "'");
        const TVarRec& a = args[argIndex++];
        bool isInt = a.kind == TVarRec::vtInteger || a.kind == TVarRec::vtInt64;
        bool isFloat = a.kind == TVarRec::vtExtended || a.kind == TVarRec::vtCurrency;
        std::string text;
        auto floatDec = [&](int precision) {
            return a.kind == TVarRec::vtCurrency ? fromCurrency(a.c) : fromDouble(a.d, precision);
        };
        switch (type) {
        case 'd':
        case 'u': {
            if (!isInt) badFormat(format);
            int64_t v = a.i;
            // A negative vtInteger is read as unsigned 32-bit, so -1 prints as 4294967295.
            if (type == 'u' && v < 0 && a.kind == TVarRec::vtInteger) v = int64_t(uint32_t(int32_t(v)));
            bool neg = v < 0;
            // Precision pads with zeros after the sign, so "%.3d" on -7 gives "-007".
            std::string digits = neg ? std::to_string(v).substr(1) : std::to_string(v);
            while (prec > 0 && int(digits.size()) < prec) digits.insert(digits.begin(), '0');
            text = (neg ? "-" : "") + digits;
            break;
        }
        case 'x': {
            if (!isInt) badFormat(format);
            // Reads a vtInteger as unsigned 32-bit, as 'u' does, so -1 becomes 4294967295 before
            // IntToHex.
            int64_t v = a.kind == TVarRec::vtInteger ? int64_t(uint32_t(int32_t(a.i))) : a.i;
            text = IntToHex(v, std::max(prec, 0));
            break;
        }
        case 'e':
            if (!isFloat) badFormat(format);
            {
                // A precision that is missing or above 18 means 15, and 0 becomes 1.
                int p = (prec < 0 || prec > 18) ? 15 : std::max(prec, 1);
                text = formatDec(floatDec(p), ffExponent, p, 3, fs);
            }
            break;
        case 'f':
        case 'n':
        case 'm':
            if (!isFloat) badFormat(format);
            {
                // Without a precision, 'f' and 'n' give 2 decimals and 'm' gives CurrencyDecimals.
                // Passing precision 18, or 19 for a Currency, keeps values with up to 18 integer
                // digits in fixed form.
                int digits = prec < 0 ? (type == 'm' ? fs.CurrencyDecimals : 2) : prec;
                TFloatFormat ff = type == 'f' ? ffFixed : (type == 'n' ? ffNumber : ffCurrency);
                text = formatDec(floatDec(18), ff, a.kind == TVarRec::vtCurrency ? 19 : 18, digits, fs);
            }
            break;
        case 'g':
            if (!isFloat) badFormat(format);
            {
                int p = (prec < 0 || prec > 18) ? 15 : std::max(prec, 1);
                Dec d = floatDec(p);
                // A Currency arrives with all its digits, so it is rounded to p here, as
                // fromDouble already does for a double.
                roundKeep(d, p);
                text = formatDec(d, ffGeneral, p, 3, fs);
            }
            break;
        case 's':
            if (a.kind != TVarRec::vtString) badFormat(format);
            // A precision cuts the string to that many bytes through GbkLeftBytes.
            text = prec >= 0 ? truncateText(a.s, prec) : a.s;
            break;
        case 'p': {
            if (a.kind != TVarRec::vtPointer) badFormat(format);
            text = IntToHex(int64_t(reinterpret_cast<uintptr_t>(a.p)), 8);
            break;
        }
        default: badFormat(format);
        }
        // Width is compared with display width, not byte count, and text that is already wider is
        // never cut. "%-5d" on 42 gives "42   ".
        int w = textWidth(text);
        if (w < width) {
            std::string pad(size_t(width - w), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}
