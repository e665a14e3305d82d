// Numbers as a person types them into a box of either designer, and what
// a box that holds low to high makes of each: a plain decimal number
// (blanks around it aside, leading zeros allowed) within the range is
// taken as typed; anything else, a number in another spelling (hex, "$",
// "+", an exponent, full-width digits) or one outside the range however
// many digits it has, a comma in any place, is refused in Chinese and
// changes nothing. Nothing is completed from a list or held to the range
// without a word.
#pragma once

#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// The numbers a box holds, and one well inside them.
struct TypedRange {
    double low, high;
    bool fraction;
    double typical;
};

// A number as a person writes it: no exponent, no trailing zeros.
inline std::string Spelt(double v) {
    std::ostringstream o;
    o.precision(15);
    o << v;
    return o.str();
}

inline std::optional<double> TakenIfHeld(const TypedRange& r, double v) {
    if (v < r.low || v > r.high) return std::nullopt;
    return v;
}

struct TypedSpelling {
    const char* name;
    std::string (*typed)(const TypedRange&);
    // The number the box takes, or none for a refusal.
    std::optional<double> (*taken)(const TypedRange&);
};

inline void PrintTo(const TypedSpelling& s, std::ostream* os) { *os << s.name; }

inline std::optional<double> Refused(const TypedRange&) { return std::nullopt; }

inline const std::vector<TypedSpelling>& TypedSpellings() {
    static const std::vector<TypedSpelling> rows = {
        {"blank", [](const TypedRange&) { return std::string(); }, Refused},
        {"blanksAround", [](const TypedRange& r) { return " " + Spelt(r.typical) + " "; },
         [](const TypedRange& r) { return std::optional<double>(r.typical); }},
        {"fullWidthDigits", [](const TypedRange&) { return std::string("１２"); }, Refused},
        {"leadingZeros", [](const TypedRange& r) { return "00" + Spelt(r.typical); },
         [](const TypedRange& r) { return std::optional<double>(r.typical); }},
        {"zero", [](const TypedRange&) { return std::string("0"); },
         [](const TypedRange& r) { return TakenIfHeld(r, 0); }},
        {"one", [](const TypedRange&) { return std::string("1"); },
         [](const TypedRange& r) { return TakenIfHeld(r, 1); }},
        {"lowEnd", [](const TypedRange& r) { return Spelt(r.low); },
         [](const TypedRange& r) { return std::optional<double>(r.low); }},
        {"pastTheLowEnd", [](const TypedRange& r) { return Spelt(r.low - 1); }, Refused},
        {"negative", [](const TypedRange& r) { return "-" + Spelt(r.typical); },
         [](const TypedRange& r) { return TakenIfHeld(r, -r.typical); }},
        {"highEnd", [](const TypedRange& r) { return Spelt(r.high); },
         [](const TypedRange& r) { return std::optional<double>(r.high); }},
        {"pastTheHighEnd", [](const TypedRange& r) { return Spelt(r.high + 1); }, Refused},
        {"largestInteger", [](const TypedRange&) { return std::string("2147483647"); },
         [](const TypedRange& r) { return TakenIfHeld(r, 2147483647.0); }},
        {"pastTheIntegers", [](const TypedRange&) { return std::string("2147483648"); },
         [](const TypedRange& r) { return TakenIfHeld(r, 2147483648.0); }},
        {"hex", [](const TypedRange&) { return std::string("0x10"); }, Refused},
        {"dollarHex", [](const TypedRange&) { return std::string("$10"); }, Refused},
        {"plus", [](const TypedRange&) { return std::string("+10"); }, Refused},
        {"exponent", [](const TypedRange&) { return std::string("1e2"); }, Refused},
        {"letters", [](const TypedRange&) { return std::string("abc"); }, Refused},
        // Written in Chinese a comma separates thousands; elsewhere it is
        // a decimal point. Read either way it would be a thousand times
        // off for the other, so no box reads it at all.
        {"thousandsComma", [](const TypedRange&) { return std::string("1,000"); }, Refused},
        {"decimalComma", [](const TypedRange&) { return std::string("1,5"); }, Refused},
    };
    return rows;
}
