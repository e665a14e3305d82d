// The catalogue's key rules; see Catalogue.h.
#include "app/catalogue/Catalogue.h"

#include "Gbk.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// The value of a text made of 1 to 9 decimal digits only; nullopt else.
std::optional<long> digitsValue(const std::string& s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    long v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    return v;
}

std::string fourDigits(long n) {
    // Room for any long, though a key's part is four digits.
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04ld", n);
    return buf;
}

} // namespace

std::optional<std::string> NextClassKey(const std::string& parentKey, const std::vector<std::string>& siblingKeys) {
    long highest = -1;
    for (const std::string& key : siblingKeys) {
        if (key.size() < 4) continue;
        if (auto n = digitsValue(key.substr(key.size() - 4)); n && *n > highest) highest = *n;
    }
    if (highest >= 9999) return std::nullopt;
    return parentKey + fourDigits(highest + 1);
}

std::optional<std::string> NextClassKey(TADOConnection* c, const std::string& parentKey) {
    TADOQuery q;
    q.SetConnection(c);
    q.SetStatement({"select sKey from Type where ParentKey=?", {parentKey}});
    q.Open();
    std::vector<std::string> keys;
    for (q.First(); !q.Eof(); q.Next()) keys.push_back(q.FieldByName("sKey")->AsString());
    return NextClassKey(parentKey, keys);
}

namespace {

// Blanks a spine shows as a gap and nothing more: White_Space of Unicode.
bool unseenBlank(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// Characters nothing shows at all, which pasted text carries (the
// Default_Ignorable marks of Unicode that occur in it): the soft hyphen,
// zero-width spaces and joiners, direction marks, the word joiner and its
// kin, the byte-order mark.
bool unseenMark(char32_t cp) {
    return cp == 0xAD || cp == 0x34F || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF;
}

// A character as the catalogue compares it: 0 for a mark nothing shows, a
// space for any blank, the ASCII twin of a full-width form (what a Chinese
// input method types), else itself.
char32_t compared(char32_t cp) {
    if (unseenMark(cp)) return 0;
    if (unseenBlank(cp)) return ' ';
    if (cp >= 0xFF01 && cp <= 0xFF5E) return cp - 0xFEE0;
    return cp;
}

} // namespace

std::string SpineText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) {
        const size_t at = pos;
        const char32_t cp = Utf8Next(s, pos);
        const char32_t c = compared(cp);
        if (c == 0 || c == ' ') continue;
        if (c != cp)
            out += char(c);
        else
            out.append(s, at, pos - at); // a malformed byte stays as it was
    }
    return out;
}

std::string TitleKey(const std::string& name) {
    std::string key;
    key.reserve(name.size());
    for (size_t pos = 0; pos < name.size();) {
        const size_t at = pos;
        const char32_t cp = Utf8Next(name, pos);
        char32_t c = compared(cp);
        if (c == 0) continue;
        // A control character in a title is a blank that came with a cell.
        if (c < 0x20 || c == 0x7F) c = ' ';
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (c == ' ' && key.empty()) continue; // blanks before the title
        if (c != cp || c < 0x80)
            Utf8Append(key, c);
        else
            key.append(name, at, pos - at);
    }
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

std::optional<TSpineNumber> SpineNumber(const std::string& scode) {
    const std::string s = SpineText(scode);
    const size_t slash = s.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == s.size()) return std::nullopt;
    std::string number = s.substr(slash + 1);
    if (number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const size_t first = number.find_first_not_of('0');
    number = first == std::string::npos ? std::string("0") : number.substr(first);
    return TSpineNumber{s.substr(0, slash), number};
}

namespace {

// What joins the groups of an ISBN's digits as people write them.
bool isbnSeparator(char32_t c) {
    return c == ' ' || c == '-' || c == '.' || (c >= 0x2010 && c <= 0x2015) || c == 0x2212 || c == 0xFE58 ||
           c == 0xFE63;
}

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool isLetter(char32_t c) { return c >= 'A' && c <= 'Z'; }

// One number of an ISBN's shape in a text: where it begins (a byte offset
// of the text) and its digits with the X that checks an ISBN-10.
struct TIsbnNumber {
    size_t Begin = 0;
    std::string Digits;
};

// Whether digits (with an X) have an ISBN's shape.
bool isbnShape(const std::string& d) {
    const size_t x = d.find('X');
    if (d.size() == 13)
        return x == std::string::npos && (d.compare(0, 3, "978") == 0 || d.compare(0, 3, "979") == 0);
    return d.size() == 10 && (x == std::string::npos || x == 9);
}

// The numbers of an ISBN's shape in text, as IsbnNumbersIn (Catalogue.h)
// reads them, in the order they stand.
std::vector<TIsbnNumber> isbnNumbers(const std::string& text) {
    struct TChar {
        char32_t C;
        size_t Begin; // in the text's bytes
    };
    std::vector<TChar> chars;
    chars.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t at = pos;
        char32_t c = compared(Utf8Next(text, pos));
        if (c == 0) continue;
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        chars.push_back({c, at});
    }
    const size_t n = chars.size();
    auto at = [&](size_t i) { return i < n ? chars[i].C : char32_t(0); };
    // The 13 or 10 that follows an ISBN label, past its dash, colon or
    // parenthesis, is the label's.
    std::vector<bool> label(n, false);
    for (size_t i = 0; i + 3 < n; ++i) {
        if (at(i) != 'I' || at(i + 1) != 'S' || at(i + 2) != 'B' || at(i + 3) != 'N') continue;
        size_t j = i + 4;
        while (j < n && (isbnSeparator(at(j)) || at(j) == ':' || at(j) == '(')) ++j;
        if (at(j) == '1' && (at(j + 1) == '3' || at(j + 1) == '0') && !isDigit(at(j + 2)))
            label[j] = label[j + 1] = true;
    }
    auto numberDigit = [&](size_t i) { return i < n && isDigit(at(i)) && !label[i]; };

    // A run of groups joined by separators, each group marked when a blank
    // stands in what joins it to the one before.
    struct TGroup {
        std::string Digits;
        size_t First; // a character
        bool AfterBlank;
    };
    std::vector<TIsbnNumber> numbers;
    auto number = [&](const std::vector<TGroup>& run, size_t from, size_t to) {
        TIsbnNumber found{chars[run[from].First].Begin, {}};
        for (size_t g = from; g < to; ++g) found.Digits += run[g].Digits;
        if (isbnShape(found.Digits)) numbers.push_back(std::move(found));
    };
    for (size_t i = 0; i < n;) {
        if (!numberDigit(i)) {
            ++i;
            continue;
        }
        std::vector<TGroup> run;
        bool blank = false;
        for (;;) {
            TGroup group{"", i, blank};
            while (numberDigit(i)) group.Digits += char(at(i++));
            run.push_back(std::move(group));
            size_t next = i;
            blank = false;
            for (; next < n && isbnSeparator(at(next)); ++next)
                if (at(next) == ' ') blank = true;
            // The X that checks an ISBN-10 ends the run; a word beginning
            // with X is no check digit.
            if (at(next) == 'X' && !isLetter(at(next + 1))) {
                run.push_back({"X", next, blank});
                i = next + 1;
                break;
            }
            if (next == i || !numberDigit(next)) break;
            i = next;
        }
        std::string all;
        for (const TGroup& g : run) all += g.Digits;
        if (isbnShape(all)) {
            number(run, 0, run.size());
            continue;
        }
        for (size_t from = 0; from < run.size();) {
            size_t to = from + 1;
            while (to < run.size() && !run[to].AfterBlank) ++to;
            if (to - from < run.size()) number(run, from, to);
            from = to;
        }
    }
    return numbers;
}

} // namespace

TIsbnNumbers IsbnNumbersIn(const std::string& text) {
    const size_t found = isbnNumbers(text).size();
    return found == 0 ? TIsbnNumbers::None : found == 1 ? TIsbnNumbers::One : TIsbnNumbers::Several;
}

std::string IsbnKey(const std::string& typed) {
    const std::vector<TIsbnNumber> numbers = isbnNumbers(typed);
    if (numbers.size() != 1) return "";
    const std::string& key = numbers.front().Digits;
    if (key.size() != 10) return key;
    std::string thirteen = "978" + key.substr(0, 9);
    int sum = 0;
    for (size_t i = 0; i < 12; ++i) sum += (thirteen[i] - '0') * (i % 2 ? 3 : 1);
    thirteen += char('0' + (10 - sum % 10) % 10);
    return thirteen;
}

std::optional<std::string> IsbnWithinColumn(const std::string& isbn, size_t width) {
    auto fits = [width](const std::string& s) { return size_t(Utf8Length(s)) <= width; };
    if (fits(isbn)) return isbn;
    const std::vector<TIsbnNumber> numbers = isbnNumbers(isbn);
    if (numbers.size() != 1) return std::nullopt;
    const TIsbnNumber& number = numbers.front();
    // From the number on, without its label and the blanks nobody sees,
    // while that is still read as the same book.
    const std::string rest = SpineText(isbn.substr(number.Begin));
    if (fits(rest) && IsbnKey(rest) == IsbnKey(isbn)) return rest;
    if (fits(number.Digits)) return number.Digits;
    return std::nullopt;
}

ECallNumberExhausted::ECallNumberExhausted(const std::string& sortCode)
    : ECallNumberRefused("分类号 " + sortCode + " 的书次号已无法续编(索书号超过 " + std::to_string(CallNumberWidth) +
                         " 个字符),未保存。") {}

namespace {

// Quoted in a message: at most a line's worth of what was given.
std::string quoted(const std::string& text) {
    constexpr int kShown = 30;
    return Utf8Length(text) <= kShown ? text : Utf8Copy(text, 1, kShown) + "…";
}

} // namespace

namespace {

std::string malformedText(const std::string& scode, const std::string& sortCode) {
    const std::string shown = "索书号 " + quoted(SpineText(scode));
    if (!SpineNumber(scode)) return shown + " 不是“分类号/书次号”的形式,未保存。";
    if (!sortCode.empty()) return shown + " 不是分类号 " + quoted(sortCode) + " 的索书号,未保存。";
    return shown + " 超过 " + std::to_string(CallNumberWidth) + " 个字符,未保存。";
}

} // namespace

ECallNumberMalformed::ECallNumberMalformed(const std::string& scode, const std::string& sortCode)
    : ECallNumberRefused(malformedText(scode, sortCode)) {}

namespace {

// The running number of a SortNum without its leading zeros; nullopt when
// it is not all decimal digits.
std::optional<std::string> runningNumber(const std::string& sortNum) {
    const std::string s = SpineText(sortNum);
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const size_t first = s.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : s.substr(first);
}

// Whether the digit string a (no leading zeros) is below b.
bool lessNumber(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

size_t characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
}

} // namespace

std::string NextRunningNumber(std::string n) {
    size_t i = n.size();
    while (i > 0 && n[i - 1] == '9') n[--i] = '0';
    if (i == 0) return "1" + n;
    ++n[i - 1];
    return n;
}

TCallNumber NextBookCallNumber(const std::string& sortCode, const std::vector<std::string>& usedSortNums) {
    std::string highest = "0";
    for (const std::string& s : usedSortNums)
        if (auto n = runningNumber(s); n && lessNumber(highest, *n)) highest = *n;
    const std::string next = NextRunningNumber(highest);
    const std::string scode = sortCode + "/" + next;
    if (characters(scode) > CallNumberWidth) throw ECallNumberExhausted(sortCode);
    return {next, scode};
}

TCallNumber NextPeriodicalCallNumber(const std::string& sortCode, const std::vector<std::string>& usedScodes) {
    const std::string prefix = sortCode + "/";
    long highest = 0;
    for (const std::string& s : usedScodes) {
        if (s.size() <= prefix.size() || CompareText(s.substr(0, prefix.size()), prefix) != 0) continue;
        if (auto n = digitsValue(s.substr(prefix.size())); n && *n > highest) highest = *n;
    }
    const std::string next = IntToStr(int(highest + 1));
    return {next, sortCode + "/" + next};
}

std::string PublisherFromIsbn(TADOConnection* c, const std::string& isbn) {
    return PublisherFromIsbn(isbn, [c](const std::string& prefix) {
        TADOQuery q;
        q.SetConnection(c);
        q.SetStatement({"select Code from Bookpub where Isbn=?", {prefix}});
        q.Open();
        std::vector<std::string> names;
        for (q.First(); !q.Eof(); q.Next()) names.push_back(q.FieldByName("Code")->AsString());
        return names;
    });
}
