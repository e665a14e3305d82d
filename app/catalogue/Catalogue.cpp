// The catalogue's key rules; see Catalogue.h.
#include "app/catalogue/Catalogue.h"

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

std::string TrimCallNumber(const std::string& s) {
    static const std::string fullWidthBlank = "\xE3\x80\x80";
    size_t begin = 0, end = s.size();
    for (;;) {
        if (begin < end && (s[begin] == ' ' || s[begin] == '\t'))
            ++begin;
        else if (end - begin >= 3 && s.compare(begin, 3, fullWidthBlank) == 0)
            begin += 3;
        else
            break;
    }
    for (;;) {
        if (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t'))
            --end;
        else if (end - begin >= 3 && s.compare(end - 3, 3, fullWidthBlank) == 0)
            end -= 3;
        else
            break;
    }
    return s.substr(begin, end - begin);
}

std::string IsbnKey(const std::string& isbn) {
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

ECallNumberExhausted::ECallNumberExhausted(const std::string& sortCode)
    : Exception("分类号 " + sortCode + " 的书次号已无法续编(索书号超过 " + std::to_string(CallNumberWidth) +
                " 个字符),未保存。") {}

namespace {

// The running number of a SortNum without its leading zeros; nullopt when
// it is not all decimal digits.
std::optional<std::string> runningNumber(const std::string& sortNum) {
    const std::string s = TrimCallNumber(sortNum);
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const size_t first = s.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : s.substr(first);
}

// Whether the digit string a (no leading zeros) is below b.
bool lessNumber(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::string plusOne(std::string n) {
    size_t i = n.size();
    while (i > 0 && n[i - 1] == '9') n[--i] = '0';
    if (i == 0) return "1" + n;
    ++n[i - 1];
    return n;
}

size_t characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
}

} // namespace

TCallNumber NextBookCallNumber(const std::string& sortCode, const std::vector<std::string>& usedSortNums) {
    std::string highest = "0";
    for (const std::string& s : usedSortNums)
        if (auto n = runningNumber(s); n && lessNumber(highest, *n)) highest = *n;
    const std::string next = plusOne(highest);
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
