// The catalogue's key rules; see Catalogue.h.
#include "app/catalogue/Catalogue.h"

#include "Gbk.h"
#include "SysUtils.h"

#include <cstdio>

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
    char buf[8];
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

// Blanks a spine does not show: White_Space of Unicode, and the zero-width
// space and byte-order mark that pasted text carries.
bool unseenBlank(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200B) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000 || cp == 0xFEFF;
}

} // namespace

std::string SpineText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) {
        const size_t at = pos;
        const char32_t cp = Utf8Next(s, pos);
        if (unseenBlank(cp)) continue;
        if (cp >= 0xFF01 && cp <= 0xFF5E)
            out += char(cp - 0xFEE0);
        else
            out.append(s, at, pos - at); // a malformed byte stays as it was
    }
    return out;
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

std::string IsbnKey(const std::string& typed) {
    const std::string isbn = SpineText(typed);
    std::string key;
    for (char ch : isbn)
        if (ch >= '0' && ch <= '9') key += ch;
    if (key.empty()) return key;
    // An X counts only as the check character, after every digit.
    const size_t lastDigit = isbn.find_last_of("0123456789");
    const size_t x = isbn.find_first_of("xX", lastDigit);
    if (x != std::string::npos) key += 'X';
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
    std::string number = SpineText(isbn);
    if (number.size() >= 4 && SameText(number.substr(0, 4), "ISBN")) {
        number.erase(0, 4);
        if (!number.empty() && number[0] == ':') number.erase(0, 1);
    }
    if (fits(number)) return number;
    // Its digits and the X that checks them, as IsbnKey reads them.
    std::string digits;
    for (char ch : number)
        if (ch >= '0' && ch <= '9') digits += ch;
    const size_t lastDigit = number.find_last_of("0123456789");
    if (lastDigit != std::string::npos && number.find_first_of("xX", lastDigit) != std::string::npos) digits += 'X';
    if (!digits.empty() && fits(digits)) return digits;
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
