// Pattern tables and encoders of the 23 symbologies. The tables are the
// published ones; every encoder returns a bar string and never guesses: a
// character a symbology has no pattern for raises an error that names it,
// because a label that scans as a different code is worse than no label.
#include "report/barcode/BarcodeSymbols.h"

#include "System.h"

#include <array>
#include <vector>

// Indexed by TRMBarcodeType, so its order must match the enum's. Num marks the types whose text
// Encode rejects unless every character is a digit. Name is the text that error messages use.
const TRMBarcodeTypeInfo BarcodeTypeTable[BarcodeTypeCount] = {
    {"2_5_interleaved", true},
    {"2_5_industrial", true},
    {"2_5_matrix", true},
    {"Code39", false},
    {"Code39 Extended", false},
    {"Code128A", false},
    {"Code128B", false},
    {"Code128C", true},
    {"Code93", false},
    {"Code93 Extended", false},
    {"MSI", true},
    {"PostNet", true},
    {"Codebar", false},
    {"EAN8", true},
    {"EAN13", true},
    {"UPC_A", true},
    {"UPC_E0", true},
    {"UPC_E1", true},
    {"UPC Supp2", true},
    {"UPC Supp5", true},
    {"EAN128A", false},
    {"EAN128B", false},
    {"EAN128C", true},
};

namespace barcode {
namespace {

// 2 of 5 family: which of the five elements are wide, digits 0-9.
constexpr std::array<const char*, 10> kTwoOfFive = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                                    "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

// Code 39: nine elements, bar first; order of kCode39Chars gives the value.
constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// Index 43 lies past the end of kCode39Chars, so no text character can select the start/stop
// pattern. Indexes 0-42 also serve as Code 39's mod-43 check values.
constexpr std::array<const char*, 44> kCode39 =
    {"nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw",
     "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", "nnwnwwnnn",
     "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww",
     "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw",
     "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn",
     "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn", "nwnnwnwnn"}; // the asterisk, start and stop
constexpr int kCode39Asterisk = 43;

// Code 93: six element widths; the four shifts ($) (%) (/) (+) are written
// '[' ']' '{' '}' in the text.
constexpr std::string_view kCode93Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
// Indexed by position in kCode93Chars, where positions 43-46 are the four shift characters. The
// same indexes serve as the mod-47 check values C and K.
constexpr std::array<const char*, 47> kCode93 = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};

// Code 128 values 0-105 as six element widths.
constexpr std::array<const char*, 106> kCode128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
// The stop pattern has seven elements instead of six, so it ends on a bar.
constexpr std::string_view kCode128Stop = "2331112";
// FNC1 is placed right after the start character to mark an EAN-128 symbol.
constexpr int kFnc1 = 102;

// Codabar: seven elements, bar first.
constexpr std::string_view kCodabarChars = "0123456789-$:/.+ABCD";
constexpr std::array<const char*, 20> kCodabar = {
    "nnnnnww", "nnnnwwn", "nnnwnnw", "wwnnnnn", "nnwnnwn", "wnnnnwn", "nwnnnnw", "nwnnwnn", "nwwnnnn", "wnnwnnn",
    "nnnwwnn", "nnwwnnn", "wnnnwnw", "wnwnnnw", "wnwnwnn", "nnwnwnw", "nnwwnwn", "nwnwnnw", "nnnwnww", "nnnwwwn"};

// PostNet: five bars, '1' tall.
constexpr std::array<const char*, 10> kPostNet = {"11000", "00011", "00101", "00110", "01001",
                                                  "01010", "01100", "10001", "10010", "10100"};

// EAN/UPC set A (odd parity) as module widths space, bar, space, bar.
constexpr std::array<const char*, 10> kEanA = {"3211", "2221", "2122", "1411", "1132",
                                               "1231", "1114", "1312", "1213", "3112"};
// Parity of digits 2-7 of EAN-13 by the first digit ('L' set A, 'G' set B).
constexpr std::array<const char*, 10> kEan13Parity = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                      "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
// UPC-E number system 0 by check digit: 'E' even (set B), 'o' odd (set A).
constexpr std::array<const char*, 10> kUpcEParity = {"EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo",
                                                     "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE"};
// Five-digit add-on parity by its check value.
constexpr std::array<const char*, 10> kSupp5Parity = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                                      "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};

// Substitutes a, b and c for successive '%s' in format. A fourth or later '%s' gets c again, and
// any other '%' is copied literally. For example, Fmt("%s: wrong %s", "X", "Y") gives "X: wrong
// Y".
std::string Fmt(const char* format, std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    std::string out;
    int arg = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += arg == 0 ? a : arg == 1 ? b : c;
            ++arg;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// The whole UTF-8 character at byte i, or "#n" for a control character, so
// that the message shows what the user typed.
std::string CharacterAt(std::string_view text, size_t i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // Control bytes print as their decimal value, so a tab shows as "#9" and the message stays
    // readable.
    if (b < 0x20 || b == 0x7F) return "#" + std::to_string(b);
    size_t n = 1;
    // A lead byte from 0xC0 up takes the continuation bytes (10xxxxxx) that follow it, stopping at
    // the end of the string. A stray continuation byte shows alone.
    if (b >= 0xC0) {
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    }
    return std::string(text.substr(i, n));
}

// Never returns. The message holds the class name, the offending character and the symbology's
// table name, and callers rely on the throw to abandon the rest of the encoding.
[[noreturn]] void RaiseUnencodable(std::string_view className, std::string_view text, size_t i, TRMBarcodeType typ) {
    throw Exception(
        Fmt("%s: character <%s> cannot be encoded in %s", className, CharacterAt(text, i), BarcodeTypeTable[typ].Name));
}

int DigitValue(char ch) {
    // A non-digit raises EConvertError. This is how a mod-10 check over a non-digit text fails.
    if (ch < '0' || ch > '9') throw EConvertError(Fmt("'%s' is not a valid integer value", std::string(1, ch)));
    return ch - '0';
}

// Bars become '5' (narrow) or '6' (wide), and spaces become '0' or '1', which are width indexes 0
// and 1.
char NarrowWide(char nw, bool bar) { return bar ? (nw == 'w' ? '6' : '5') : (nw == 'w' ? '1' : '0'); }

// n/w elements alternating bar, space, ... to bar string.
std::string NarrowWideToBars(std::string_view pattern) {
    std::string out;
    // Even positions are bars, so a pattern of odd length starts and ends with a bar. Callers
    // append "0" for the gap between characters.
    for (size_t i = 0; i < pattern.size(); ++i) out += NarrowWide(pattern[i], i % 2 == 0);
    return out;
}

// EAN/UPC digit in set 'L' (A), 'G' (B) or 'R' (C).
std::string EanDigit(char digit, char set) {
    // Precondition: digit is '0'-'9', because anything else indexes outside kEanA. Each set yields
    // four elements, and a width w becomes index w-1.
    std::string widths = kEanA[digit - '0'];
    std::string out;
    // Set L keeps the table order space, bar, space, bar. R swaps the colours so a bar comes
    // first, and G reverses the widths but keeps L's colours. With widths 1,2,3,4, L gives "0628",
    // R gives "5173" and G gives "3715".
    if (set == 'L') {
        for (size_t i = 0; i < 4; ++i) out += char((i % 2 ? '5' : '0') + widths[i] - '1');
    } else if (set == 'R') {
        for (size_t i = 0; i < 4; ++i) out += char((i % 2 ? '0' : '5') + widths[i] - '1');
    } else {
        for (size_t i = 0; i < 4; ++i) out += char((i % 2 ? '5' : '0') + widths[3 - i] - '1');
    }
    return out;
}

// Only csmModulo10 appends a digit. With csmNone the text comes back unchanged, and the length
// tests in Ean8 and Ean13 then reject it.
std::string ApplyCheckSum(std::string_view s, TRMCheckSumMethod method) {
    return method == csmModulo10 ? AppendMod10CheckDigit(s) : std::string(s);
}

Encoded Interleaved25(std::string_view text) {
    // An odd count gets a leading zero: the symbol carries pairs only, and a
    // dropped last digit would scan as a different number.
    std::string digits(text);
    if (digits.size() % 2) digits.insert(digits.begin(), '0');
    // Start is narrow bar, narrow space twice. The stop "605" is wide bar, narrow space, narrow
    // bar.
    std::string bars = "5050";
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const char* a = kTwoOfFive[digits[i] - '0'];
        const char* b = kTwoOfFive[digits[i + 1] - '0'];
        // Each pair is interleaved element by element: the first digit's five widths become bars,
        // and the second digit's become the spaces between them.
        for (int e = 0; e < 5; ++e) {
            bars += NarrowWide(a[e], true);
            bars += NarrowWide(b[e], false);
        }
    }
    bars += "605";
    return {bars, digits};
}

Encoded Industrial25(std::string_view text) {
    // Industrial 2 of 5 carries data in bars only. Every element is a bar followed by a narrow
    // space: "60" when wide, "50" when narrow.
    std::string bars = "606050";
    for (char d : text)
        for (const char* e = kTwoOfFive[d - '0']; *e; ++e) bars += *e == 'w' ? "60" : "50";
    bars += "605060";
    return {bars, std::string(text)};
}

Encoded Matrix25(std::string_view text) {
    std::string bars = "705050";
    // The five elements alternate bar and space, so each digit ends on a bar. The appended "0" is
    // the space that closes its six elements.
    for (char d : text) bars += NarrowWideToBars(kTwoOfFive[d - '0']) + "0";
    bars += "70505";
    return {bars, std::string(text)};
}

std::string Code39Bars(std::string_view data, bool checksum, std::string_view className, TRMBarcodeType typ) {
    // Every character, including the asterisk start, is followed by a narrow gap "0". The closing
    // asterisk is the exception, so the string ends on a bar.
    std::string bars = NarrowWideToBars(kCode39[kCode39Asterisk]) + "0";
    int sum = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        size_t v = kCode39Chars.find(data[i]);
        if (v == std::string_view::npos) RaiseUnencodable(className, data, i, typ);
        // The check value is the sum of character values modulo 43. For "AB", the values 10 and 11
        // give 21, so the check character drawn is kCode39Chars[21], which is 'L'.
        sum = (sum + static_cast<int>(v)) % 43;
        bars += NarrowWideToBars(kCode39[v]) + "0";
    }
    // The check character is only drawn. Encode keeps the text without it.
    if (checksum) bars += NarrowWideToBars(kCode39[sum]) + "0";
    bars += NarrowWideToBars(kCode39[kCode39Asterisk]);
    return bars;
}

Encoded Code128(TRMBarcodeType typ, std::string_view text, bool checksum, TRMCheckSumMethod method,
                std::string_view className) {
    // A and EAN128A start with value 103, C and EAN128C start with 105, and the remaining Code 128
    // types start with 104.
    bool setA = typ == bcCode128A || typ == bcCodeEAN128A;
    bool setC = typ == bcCode128C || typ == bcCodeEAN128C;
    bool ean = typ == bcCodeEAN128A || typ == bcCodeEAN128B || typ == bcCodeEAN128C;
    int start = setA ? 103 : setC ? 105 : 104;
    std::string widths = kCode128[start];
    // The check value is the weighted sum modulo 103, kept reduced as it
    // grows: a text of some ten thousand characters would carry the plain
    // sum past an int, and a wrapped sum names no symbol.
    int sum = start;
    int weight = 1;
    auto add = [&](int value) {
        sum = (sum + value * weight) % 103;
        // Weights run 1, 2, 3, ... and wrap from 103 back to 1. Since weights only matter modulo
        // 103, value * weight stays small. For Code128B "A": sum = (104 + 33·1) % 103 = 34, so
        // value 34 is drawn as the check.
        weight = weight % 103 + 1;
        widths += kCode128[value];
    };
    // FNC1 takes weight 1, so the first text character of an EAN-128 gets weight 2.
    if (ean) add(kFnc1);
    std::string stored(text);
    // The EAN-128 mod-10 digit becomes part of the stored text. It is encoded like any other
    // character, and the returned Text carries it.
    if (ean && checksum) stored = ApplyCheckSum(stored, method);
    if (setC) {
        // Set C carries digit pairs, so an odd count gets a leading zero. Encode has already
        // refused non-digits for the C types, and the appended check digit is itself a digit.
        if (stored.size() % 2) stored.insert(stored.begin(), '0');
        for (size_t i = 0; i + 1 < stored.size(); i += 2) {
            char a = stored[i], b = stored[i + 1];
            bool pair = a >= '0' && a <= '9' && b >= '0' && b <= '9';
            add(pair ? (a - '0') * 10 + (b - '0') : 0);
        }
    } else {
        // Set A ends at '_' and set B at '~'. A character's value is its distance from the space,
        // so set A takes values 0-63 and set B takes 0-94. Anything outside those ranges raises
        // with the character named.
        unsigned char last = setA ? '_' : '~';
        for (size_t i = 0; i < stored.size(); ++i) {
            unsigned char ch = static_cast<unsigned char>(stored[i]);
            if (ch < ' ' || ch > last) RaiseUnencodable(className, stored, i, typ);
            add(ch - ' ');
        }
    }
    // sum is already reduced, so this % 103 only restates the range of the check value.
    widths += kCode128[sum % 103];
    widths += kCode128Stop;
    return {WidthsToBars(widths), stored};
}

std::string Code93Bars(std::string_view data, std::string_view className, std::string_view textForMessage) {
    std::vector<int> values;
    for (char ch : data) {
        size_t v = kCode93Chars.find(ch);
        // This message shows the whole textForMessage, so Code 93 Extended reports what the user
        // typed rather than its expansion.
        if (v == std::string_view::npos) throw Exception(Fmt("%s:Code93 bad Data <%s>", className, textForMessage));
        values.push_back(static_cast<int>(v));
    }
    int c = 0, k = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        size_t fromRight = values.size() - 1 - i;
        // C weights count 1 to 20 from the rightmost character and then repeat. K weights start at
        // 2 there and cycle through 1-15, because C becomes K's rightmost character and is added
        // with weight 1 below.
        c = (c + values[i] * static_cast<int>(fromRight % 20 + 1)) % 47;
        k = (k + values[i] * static_cast<int>((fromRight + 1) % 15 + 1)) % 47;
    }
    k = (k + c) % 47;
    // Start and stop are both the asterisk pattern; the stop has a seventh element, a final bar.
    std::string widths = "111141";
    for (int v : values) widths += kCode93[v];
    widths += kCode93[c];
    widths += kCode93[k];
    widths += "1111411";
    return WidthsToBars(widths);
}

Encoded Msi(std::string_view text) {
    // Each digit is drawn as four bits, most significant first. A 1 is a wide bar and narrow space
    // ("60"), and a 0 is a narrow bar and wide space ("51"). So 5 (0101) gives "51605160".
    std::string bars = "60";
    auto digit = [&](char d) {
        int v = d - '0';
        for (int bit = 3; bit >= 0; --bit) bars += (v >> bit) & 1 ? "60" : "51";
    };
    for (char d : text) digit(d);
    // The check digit is drawn after the data but is not kept in the returned Text.
    digit(MsiCheckDigit(text));
    bars += "515";
    return {bars, std::string(text)};
}

Encoded PostNet(std::string_view text) {
    // Each digit becomes five bars: full height '5' for a 1 and short 'A' for a 0, each followed
    // by a narrow space. The leading "51" and closing "5" are full-height frame bars. No check
    // digit is added.
    std::string bars = "51";
    for (char d : text)
        for (const char* b = kPostNet[d - '0']; *b; ++b) bars += *b == '1' ? "51" : "A1";
    bars += "5";
    return {bars, std::string(text)};
}

Encoded Codabar(std::string_view text, std::string_view className) {
    // Start A and stop B are fixed. Any A-D typed in the text is encoded as a data character
    // between them.
    std::string bars = NarrowWideToBars(kCodabar[kCodabarChars.find('A')]) + "0";
    for (size_t i = 0; i < text.size(); ++i) {
        size_t v = kCodabarChars.find(text[i]);
        if (v == std::string_view::npos) RaiseUnencodable(className, text, i, bcCodeCodabar);
        bars += NarrowWideToBars(kCodabar[v]) + "0";
    }
    bars += NarrowWideToBars(kCodabar[kCodabarChars.find('B')]);
    return {bars, std::string(text)};
}

Encoded Ean8(std::string_view text, bool checksum, TRMCheckSumMethod method) {
    // With checksum, the text is fitted to 7 digits and a check digit is appended. If the method
    // is csmNone, the length stays 7 and the test below raises. The returned Text is the input as
    // typed, not the drawn digits.
    std::string digits = checksum ? ApplyCheckSum(FitText(text, 7), method) : FitText(text, 8);
    if (digits.size() != 8) throw Exception("Invalid Text len (EAN8)");
    std::string bars = "505";
    for (int i = 0; i < 4; ++i) bars += EanDigit(digits[i], 'L');
    // The centre guard separates the halves: the left half uses set L only, the right half set R.
    bars += "05050";
    for (int i = 4; i < 8; ++i) bars += EanDigit(digits[i], 'R');
    bars += "505";
    return {bars, std::string(text)};
}

std::string Ean13Bars(const std::string& digits) {
    // The first digit is never drawn. It selects the L/G parity of digits 2-7, which is where a
    // scanner recovers it.
    const char* parity = kEan13Parity[digits[0] - '0'];
    std::string bars = "505";
    for (int i = 1; i < 7; ++i) bars += EanDigit(digits[i], parity[i - 1]);
    bars += "05050";
    for (int i = 7; i < 13; ++i) bars += EanDigit(digits[i], 'R');
    bars += "505";
    return bars;
}

Encoded Ean13(std::string_view text, bool checksum, TRMCheckSumMethod method) {
    std::string digits = checksum ? ApplyCheckSum(FitText(text, 12), method) : FitText(text, 13);
    if (digits.size() != 13) throw Exception("Invalid Text len (EAN13)");
    return {Ean13Bars(digits), digits};
}

Encoded UpcA(std::string_view text, bool checksum, TRMCheckSumMethod method) {
    // UPC-A never raises on length. When the method appends nothing, the fitted twelfth digit is
    // drawn as typed.
    std::string digits = FitText(text, 12);
    if (checksum) {
        std::string withCheck = ApplyCheckSum(digits.substr(0, 11), method);
        if (withCheck.size() == 12) digits = withCheck;
    }
    std::string bars = "505";
    for (int i = 0; i < 6; ++i) bars += EanDigit(digits[i], 'L');
    bars += "05050";
    for (int i = 6; i < 12; ++i) bars += EanDigit(digits[i], 'R');
    bars += "505";
    return {bars, digits};
}

Encoded UpcE(std::string_view text, bool checksum, int numberSystem) {
    // The check digit is that of the UPC-A number the six digits stand for;
    // it is carried only by the parity pattern, and it is needed even when
    // the caller asked for no check digit in the text.
    std::string digits = FitText(text, 7);
    // The check digit picks the parity pattern of the six drawn digits, and number system 1
    // inverts every parity. The seventh digit stays in Text but is never drawn.
    char c = UpcECheckDigit(std::string_view(digits).substr(0, 6), numberSystem);
    if (checksum) digits[6] = c;
    const char* parity = kUpcEParity[c - '0'];
    std::string bars = "505";
    for (int i = 0; i < 6; ++i) {
        bool even = parity[i] == 'E';
        if (numberSystem == 1) even = !even;
        bars += EanDigit(digits[i], even ? 'G' : 'L');
    }
    // UPC-E has no centre guard, and its end guard has six elements.
    bars += "050505";
    return {bars, digits};
}

Encoded Supp2(std::string_view text, bool checksum) {
    std::string digits = FitText(text, 2);
    // The two-digit add-on chooses its parity by value mod 4. For example, 34 gives 2, so the
    // parity is "GL".
    int value = (digits[0] - '0') * 10 + (digits[1] - '0');
    static constexpr std::array<const char*, 4> kParity = {"LL", "LG", "GL", "GG"};
    const char* parity = kParity[value % 4];
    std::string bars = "506" + EanDigit(digits[0], parity[0]) + "05" + EanDigit(digits[1], parity[1]);
    // The add-on check digit is stored but not drawn. The appended "0" is the placeholder that
    // AppendAddOnCheckDigit drops.
    std::string stored = checksum ? AppendAddOnCheckDigit(digits + "0") : digits;
    return {bars, stored};
}

Encoded Supp5(std::string_view text, bool checksum) {
    std::string digits = FitText(text, 5);
    // The check digit is computed even without checksum, because it selects the parity of the five
    // drawn digits. checksum only decides whether Text keeps it.
    std::string withCheck = AppendAddOnCheckDigit(digits + "0");
    const char* parity = kSupp5Parity[withCheck.back() - '0'];
    std::string bars = "506";
    for (int i = 0; i < 5; ++i) {
        // Add-on digits are separated by "05", a narrow space and a narrow bar. The "506" guard
        // precedes the first digit.
        if (i) bars += "05";
        bars += EanDigit(digits[i], parity[i]);
    }
    return {bars, checksum ? withCheck : digits};
}

} // namespace

std::string FitText(std::string_view text, size_t n) {
    // Longer text is cut to its first n characters, and shorter text is padded with leading zeros:
    // FitText("123", 5) is "00123".
    if (text.size() > n) return std::string(text.substr(0, n));
    return std::string(n - text.size(), '0') + std::string(text);
}

std::string AppendMod10CheckDigit(std::string_view s) {
    int sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Weights alternate 3 and 1, and the rightmost digit gets 3. For "123": 1·3 + 2·1 + 3·3 =
        // 14, and 10 - 4 = 6, giving "1236". A sum ending in 0 gives check digit 0.
        bool three = (s.size() - 1 - i) % 2 == 0;
        sum = (sum + DigitValue(s[i]) * (three ? 3 : 1)) % 10;
    }
    int t = sum;
    return std::string(s) + char('0' + (t == 0 ? 0 : 10 - t));
}

std::string AppendAddOnCheckDigit(std::string_view s) {
    // The last character of s is a placeholder, so it is dropped rather than weighted; an empty s
    // gives just "0". Weights alternate 3 and 9 from the right, and the appended digit is the sum
    // mod 10: "120" gives 1·9 + 2·3 = 15, so "125".
    std::string_view body = s.empty() ? s : s.substr(0, s.size() - 1);
    int sum = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        bool three = (body.size() - 1 - i) % 2 == 0;
        sum = (sum + DigitValue(body[i]) * (three ? 3 : 9)) % 10;
    }
    return std::string(body) + char('0' + sum);
}

std::string ExpandUpcE(std::string_view d, int numberSystem) {
    std::string ns(1, char('0' + numberSystem));
    std::string s(d);
    // The sixth digit decides where zeros are reinserted to form 11 digits, so d needs at least
    // six characters. With system 0, "123450" gives "01200000345" and "123455" gives
    // "01234500005".
    switch (d[5]) {
    case '0':
    case '1':
    case '2': return ns + s.substr(0, 2) + s[5] + "0000" + s.substr(2, 3);
    case '3': return ns + s.substr(0, 3) + "00000" + s.substr(3, 2);
    case '4': return ns + s.substr(0, 4) + "00000" + s[4];
    default: return ns + s.substr(0, 5) + "0000" + s[5];
    }
}

char UpcECheckDigit(std::string_view sixDigits, int numberSystem) {
    // The UPC-E check digit is the mod-10 digit of the UPC-A expansion.
    return AppendMod10CheckDigit(ExpandUpcE(sixDigits, numberSystem)).back();
}

char MsiCheckDigit(std::string_view digits) {
    // Doubling starts at the rightmost digit, as readers check it; counting
    // from the left would give a different digit for odd lengths.
    int total = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        int v = DigitValue(digits[i]);
        // Every other digit from the right is doubled, and the digits of the product are summed.
        // For "1234": 1 + 4 + 3 + 8 = 16, so the check digit is 10 - 6 = 4.
        if ((digits.size() - 1 - i) % 2 == 0) {
            v *= 2;
            total = (total + v / 10 + v % 10) % 10;
        } else {
            total = (total + v) % 10;
        }
    }
    int t = total;
    return char('0' + (t == 0 ? 0 : 10 - t));
}

std::string WidthsToBars(std::string_view widths) {
    std::string out;
    out.reserve(widths.size());
    // Even positions are bars ('5' + width - 1) and odd positions are spaces ('0' + width - 1).
    // For example, "2122" becomes "6061".
    for (size_t i = 0; i < widths.size(); ++i) out += char((i % 2 == 0 ? '5' : '0') + widths[i] - '1');
    return out;
}

std::string Code39FullAscii(std::string_view text, std::string_view className) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        // Only 7-bit characters have an expansion; the error for any other byte names Code 39
        // Extended.
        if (ch >= 128) RaiseUnencodable(className, text, i, bcCode39Extended);
        // Digits, capitals and the space pass through unchanged. Every other character becomes a
        // shift ($, %, / or +) followed by a letter, so byte 1 becomes "$A" and 'a' becomes "+A".
        if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || ch == ' ') {
            out += char(ch);
        } else if (ch == 0) {
            out += "%U";
        } else if (ch <= 26) {
            out += '$';
            out += char('A' + ch - 1);
        } else if (ch <= 31) {
            out += '%';
            out += char('A' + ch - 27);
        } else if (ch <= '/') {
            out += '/';
            out += char('A' + ch - '!');
        } else if (ch == ':') {
            out += "/Z";
        } else if (ch <= '?') {
            out += '%';
            out += char('F' + ch - ';');
        } else if (ch == '@') {
            out += "%V";
        } else if (ch <= '_') {
            out += '%';
            out += char('K' + ch - '[');
        } else if (ch == '`') {
            out += "%W";
        } else if (ch <= 'z') {
            out += '+';
            out += char('A' + ch - 'a');
        } else {
            out += '%';
            out += char('P' + ch - '{');
        }
    }
    return out;
}

std::string Code93FullAscii(std::string_view text, std::string_view className) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Checked here first so that the error names Code 93 Extended. Otherwise Code39FullAscii
        // would raise and name Code 39 Extended.
        if (static_cast<unsigned char>(text[i]) >= 128) RaiseUnencodable(className, text, i, bcCode93Extended);
    }
    // The same table as Code 39's: there '$' '%' '/' '+' appear only as
    // shifts (the characters themselves expand to pairs), so each one maps
    // to the Code 93 shift that takes its place.
    std::string out = Code39FullAscii(text, className);
    for (char& ch : out) {
        switch (ch) {
        case '$': ch = '['; break;
        case '%': ch = ']'; break;
        case '/': ch = '{'; break;
        case '+': ch = '}'; break;
        default: break;
        }
    }
    return out;
}

Encoded Encode(TRMBarcodeType typ, std::string_view text, bool checksum, TRMCheckSumMethod method,
               std::string_view className) {
    // Rejects values outside the enum before they can index BarcodeTypeTable.
    if (typ < 0 || typ >= BarcodeTypeCount) throw Exception(Fmt("%s: wrong BarcodeType", className));
    // The digit tables are indexed by digit: never index them with anything else.
    if (BarcodeTypeTable[typ].Num)
        for (char ch : text)
            if (ch < '0' || ch > '9') throw Exception("Barcode must be numeric");
    switch (typ) {
    case bcCode_2_5_interleaved: return Interleaved25(text);
    case bcCode_2_5_industrial: return Industrial25(text);
    case bcCode_2_5_matrix: return Matrix25(text);
    // Code 39 types keep the text as typed; the optional check character exists only in the bars.
    case bcCode39: return {Code39Bars(text, checksum, className, typ), std::string(text)};
    case bcCode39Extended:
        // The expansion is what gets encoded, but the stored Text stays as typed, and an unknown
        // character in the expansion is reported under Code 39 Extended.
        return {Code39Bars(Code39FullAscii(text, className), checksum, className, typ), std::string(text)};
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C: return Code128(typ, text, checksum, method, className);
    case bcCode93: return {Code93Bars(text, className, text), std::string(text)};
    case bcCode93Extended: return {Code93Bars(Code93FullAscii(text, className), className, text), std::string(text)};
    case bcCodeMSI: return Msi(text);
    case bcCodePostNet: return PostNet(text);
    case bcCodeCodabar: return Codabar(text, className);
    case bcCodeEAN8: return Ean8(text, checksum, method);
    case bcCodeEAN13: return Ean13(text, checksum, method);
    case bcCodeUPC_A: return UpcA(text, checksum, method);
    case bcCodeUPC_E0: return UpcE(text, checksum, 0);
    case bcCodeUPC_E1: return UpcE(text, checksum, 1);
    case bcCodeUPC_Supp2: return Supp2(text, checksum);
    case bcCodeUPC_Supp5: return Supp5(text, checksum);
    }
    throw Exception(Fmt("%s: wrong BarcodeType", className));
}

std::string ScannedText(TRMBarcodeType typ, std::string_view text, bool checksum, TRMCheckSumMethod method) {
    // Encode runs first, so ScannedText raises exactly what Encode raises, and Encode's Text
    // supplies the fitted digits.
    const Encoded drawn = Encode(typ, text, checksum, method);
    // The last digit is drawn as the check digit whether it is one or not.
    auto checked = [](const std::string& digits) {
        // Recomputes the mod-10 digit over all digits but the last. If it differs from the drawn
        // last digit, a scanner rejects the symbol and "" is returned.
        return AppendMod10CheckDigit(std::string_view(digits).substr(0, digits.size() - 1)) == digits ? digits
                                                                                                      : std::string();
    };
    switch (typ) {
    case bcCode_2_5_interleaved:
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    // For these types Text already holds what the bars carry: Interleaved 2 of 5's leading zero
    // and EAN-128's appended check digit.
    case bcCodeEAN128C: return drawn.Text;
    // Ean8 returns the raw input as Text, so the drawn digits are rebuilt here with the same steps
    // Ean8 uses.
    case bcCodeEAN8: return checked(checksum ? ApplyCheckSum(FitText(text, 7), method) : FitText(text, 8));
    case bcCodeEAN13:
    case bcCodeUPC_A: return checked(drawn.Text);
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: {
        // Only six digits are drawn; the parity carries the check digit.
        const int numberSystem = typ == bcCodeUPC_E1 ? 1 : 0;
        const std::string six = drawn.Text.substr(0, 6);
        return char('0' + numberSystem) + six + UpcECheckDigit(six, numberSystem);
    }
    // An add-on scans as its fitted digits; the stored add-on check digit is not drawn.
    case bcCodeUPC_Supp2: return FitText(text, 2);
    case bcCodeUPC_Supp5: return FitText(text, 5);
    default: return std::string(text);
    }
}

} // namespace barcode
