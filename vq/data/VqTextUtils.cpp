// Text, INI and input-code routines; see VqTextUtils.h.
#include "vq/data/VqTextUtils.h"

#include "Gbk.h"
#include "IniFiles.h"
#include "SysUtils.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Byte-wise ASCII lowering keeps byte offsets equal between the text and
// its folded copy, so positions found in one are valid in the other.
std::string foldAscii(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

// The dictionary's bytes; "" when it is missing or unreadable.
std::string readDictionary() {
    const std::string path = ExeDir() + "Ime.DCT";
    if (!FileExists(path)) return {};
    try {
        return ReadFileBytes(path);
    } catch (const Exception&) {
        return {};
    }
}

// The one-byte column (1-based) of a line, trimmed: "" when the line is
// shorter or holds a blank there.
std::string column(std::string_view line, size_t col) {
    if (line.size() < col || uint8_t(line[col - 1]) <= ' ') return {};
    return std::string(1, line[col - 1]);
}

// Calls take(key, line) for each line of the dictionary, in file order,
// line ends removed, until take returns false. The key is the character the
// line begins with, whole: two bytes, or four for one GBK lacks (𠮷), whose
// second byte is a digit that no two-byte character has, so a key of its
// first two bytes would never be found. Lines are viewed in place, not
// copied: the dictionary holds every character with a reading, some 75,000.
template <class Take>
void forEachLine(std::string_view bytes, Take take) {
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        if (line.size() < 2) continue;
        const size_t charBytes = size_t(GbkCharBytes(line, 0));
        if (charBytes >= 2 && !take(line.substr(0, charBytes), line)) return;
    }
}

// The keys of a text's characters in GBK, in order: a byte below 0x80 is a
// character of its own (a letter, a digit, a quote), which the dictionary
// does not hold, and must not be paired with the next byte, or every
// Chinese character after it would be read out of step ("C++程序设计" gave
// nonsense).
std::vector<std::string> characterKeys(const std::string& text) {
    const std::string gbk = Utf8ToGbk(text);
    std::vector<std::string> keys;
    for (size_t at = 0; at < gbk.size();) {
        if (static_cast<unsigned char>(gbk[at]) < 0x80 || at + 1 == gbk.size()) {
            ++at;
            continue;
        }
        const size_t bytes = size_t(GbkCharBytes(gbk, at));
        keys.push_back(gbk.substr(at, bytes));
        at += bytes;
    }
    return keys;
}

} // namespace

bool IsInCommaList(const std::string& list, const std::string& value) {
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find_first_of(",\r\n", start);
        if (end == std::string::npos) end = list.size();
        if (AnsiSameText(list.substr(start, end - start), value)) return true;
        // CR LF is one break, not an empty item between two.
        if (end + 1 < list.size() && list[end] == '\r' && list[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return false;
}

std::string ReplaceTextNoCase(const std::string& text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return text;
    const std::string needle = foldAscii(search);
    const std::string folded = foldAscii(text);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (;;) {
        size_t at = folded.find(needle, from);
        if (at == std::string::npos) break;
        out.append(text, from, at - from);
        out += replacement;
        from = at + search.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string TranslateDBError(const std::string& message) {
    struct Rule {
        const char* phrase;
        const char* chinese;
        bool whole;
    };
    static const Rule rules[] = {
        {"must have a value", "值不能为空", false},
        {"duplicate key", "主键字段不得重复!", true},
        {"not a valid float", "您输入的数字不合法", false},
        {"Key violation", "主键字段不得重复", false},
        {"is not a valid date and time", "您输入的日期不合法", false},
        {"Dataset not in edit or insert mode", "非编辑状态不能编辑", false},
    };
    std::string result = message;
    for (const Rule& r : rules) {
        if (message.find(r.phrase) == std::string::npos) continue;
        result = r.whole ? std::string(r.chinese) : ReplaceTextNoCase(message, r.phrase, r.chinese);
        break;
    }
    return ReplaceTextNoCase(result, "Field", "字段");
}

TInputCodeDictionary::TInputCodeDictionary() {
    const std::string bytes = readDictionary();
    codes_.reserve(bytes.size() / 38);
    forEachLine(bytes, [this](std::string_view key, std::string_view line) {
        codes_.emplace(std::string(key), TCodes{column(line, 37), column(line, 13), column(line, 7)});
        return true;
    });
}

TInputCodeDictionary::TInputCodeDictionary(const std::vector<std::string>& onlyKeys) {
    if (onlyKeys.empty()) return;
    const std::unordered_set<std::string> wanted(onlyKeys.begin(), onlyKeys.end());
    const std::string bytes = readDictionary();
    forEachLine(bytes, [&](std::string_view key, std::string_view line) {
        const std::string k(key);
        if (wanted.count(k) && !codes_.count(k))
            codes_.emplace(k, TCodes{column(line, 37), column(line, 13), column(line, 7)});
        return codes_.size() < wanted.size();
    });
}

void TInputCodeDictionary::Build(const std::string& text, std::string& py, std::string& wbh, std::string& wb) const {
    std::string gbkPy, gbkWbh, gbkWb;
    for (const std::string& key : characterKeys(text)) {
        auto it = codes_.find(key);
        if (it == codes_.end()) continue;
        gbkPy += it->second.Py;
        gbkWbh += it->second.Wbh;
        gbkWb += it->second.Wb;
    }
    py = GbkToUtf8(gbkPy);
    wbh = GbkToUtf8(gbkWbh);
    wb = GbkToUtf8(gbkWb);
}

void BuildInputCodes(const std::string& text, std::string& py, std::string& wbh, std::string& wb) {
    TInputCodeDictionary(characterKeys(text)).Build(text, py, wbh, wb);
}

std::string StripIniComment(const std::string& text) {
    const size_t cut = text.find_first_of("#*");
    return Trim(cut == std::string::npos ? text : text.substr(0, cut));
}

void ReadIniValue(const std::string& fileName, const std::string& section, const std::string& key, Variant& result,
                  const Variant& def) {
    TIniFile ini(fileName);
    const std::string raw = ini.ReadString(section, key, "");
    if (raw.empty()) {
        result = def;
        return;
    }
    const std::string text = StripIniComment(raw);
    switch (VarType(def)) {
    case varSmallint:
    case varInteger:
    case varByte:
    case varShortInt:
    case varWord:
    case varLongWord:
    case varInt64: result = StrToInt(text); break;
    case varSingle:
    case varDouble:
    case varCurrency: result = StrToFloat(text); break;
    case varDate: result = StrToDateTime(text); break;
    case varBoolean: result = StrToInt(text) == 1; break;
    default: result = text; break;
    }
}

void WriteIniString(const std::string& fileName, const std::string& section, const std::string& key,
                    const std::string& value) {
    TIniFile ini(fileName);
    ini.WriteString(section, key, value);
}

std::string GetExeRelativePath(const std::string& fileName) {
    return IncludeTrailingPathDelimiter(ExeDir()) + fileName;
}
