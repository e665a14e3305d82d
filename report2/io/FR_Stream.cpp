#include "report2/io/FR_Stream.h"

#include "SysUtils.h"

int StreamVersion = frCurrentVersion;

std::string ReadTextFromStream(TStream& s) { return StreamReadCountedString(s); }
void WriteTextToStream(TStream& s, const std::string& text) { StreamWriteCountedString(s, text); }
TfrLines ReadLinesFromStream(TStream& s) { return StreamReadLines(s); }
void WriteLinesToStream(TStream& s, const TfrLines& lines) { StreamWriteLines(s, lines); }
std::string ReadTextOldFormat(TStream& s) { return StreamReadZeroEnded(s); }
// Line feeds inside old lists are text of the line, not line ends.
TfrLines ReadLinesOldFormat(TStream& s) { return StreamReadOldLines(s, true); }
std::string ReadStringByVersion(TStream& s) {
    return StreamVersion < 23 ? ReadTextOldFormat(s) : ReadTextFromStream(s);
}
TfrLines ReadLinesByVersion(TStream& s) { return StreamVersion < 23 ? ReadLinesOldFormat(s) : ReadLinesFromStream(s); }

TFontStyles CodeToFontStyle(int code) {
    TFontStyles st;
    if (code & 1) st << fsItalic;
    if (code & 2) st << fsBold;
    if (code & 4) st << fsUnderline;
    if (code & 8) st << fsStrikeOut;
    return st;
}

int FontStyleToCode(TFontStyles style) {
    return (style.Contains(fsItalic) ? 1 : 0) | (style.Contains(fsBold) ? 2 : 0) |
           (style.Contains(fsUnderline) ? 4 : 0) | (style.Contains(fsStrikeOut) ? 8 : 0);
}

double StrToFloatAnySeparator(const std::string& text) {
    std::string t = Trim(text);
    for (char& c : t)
        if (c == ',' || c == '.') c = '.';
    size_t used = 0;
    double v = 0;
    try {
        v = std::stod(t, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (t.empty() || used != t.size()) throw EConvertError("'" + text + "' is not a valid floating point value");
    return v;
}

std::string UnquoteText(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

std::string NextSemicolonItem(const std::string& text, size_t& pos) {
    size_t end = text.find(';', pos);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(pos, end - pos);
    pos = end < text.size() ? end + 1 : end;
    return item;
}

std::vector<std::string> SplitBySemicolon(const std::string& text) {
    std::vector<std::string> items;
    size_t pos = 0;
    while (pos < text.size()) items.push_back(NextSemicolonItem(text, pos));
    return items;
}

std::string JoinLines(const TfrLines& lines) {
    std::string t;
    for (const std::string& l : lines) t += l + "\r\n";
    return t;
}

TfrLines SplitLines(const std::string& text) {
    TfrLines lines;
    size_t i = 0, start = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}
