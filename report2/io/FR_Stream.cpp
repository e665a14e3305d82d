/*
 * Reads pick the counted or zero-ended form by StreamVersion, and each writer goes straight into a
 * TfrRecordStream when the target is exactly that type, else through the shared codec.
 * TfrRecordStream keeps a growing buffer indexed by pos_ and size_, while Seek, Size and SetSize
 * add or take off base_ so that callers see positions in the page. Its counted texts are GBK
 * behind a little-endian 16-bit count, and a text that is too long rolls the buffer back and goes
 * to the codec's writer instead.
 */
#include "report2/io/FR_Stream.h"

#include <algorithm>
#include <cstring>

#include "Gbk.h"
#include "SysUtils.h"

// Starts at the current version, so reads take the counted forms until it is set lower.
int StreamVersion = frCurrentVersion;

std::string ReadTextFromStream(TStream& s) { return StreamReadCountedString(s); }
void WriteTextToStream(TStream& s, const std::string& text) {
    if (TfrRecordStream* r = asRecordStream(s)) r->PutText(text);
    else StreamWriteCountedString(s, text);
}
TfrLines ReadLinesFromStream(TStream& s) { return StreamReadLines(s); }
void WriteLinesToStream(TStream& s, const TfrLines& lines) {
    if (TfrRecordStream* r = asRecordStream(s)) r->PutLines(lines);
    else StreamWriteLines(s, lines);
}
std::string ReadTextOldFormat(TStream& s) { return StreamReadZeroEnded(s); }
// Line feeds inside old lists are text of the line, not line ends.
TfrLines ReadLinesOldFormat(TStream& s) { return StreamReadOldLines(s, true); }
std::string ReadStringByVersion(TStream& s) {
    return StreamVersion < 23 ? ReadTextOldFormat(s) : ReadTextFromStream(s);
}
TfrLines ReadLinesByVersion(TStream& s) { return StreamVersion < 23 ? ReadLinesOldFormat(s) : ReadLinesFromStream(s); }

// Code 6 gives bold and underline.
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
    // "1,2.3" becomes "1.2.3", of which stod takes only "1.2", so the length check below throws; "
    // 1,5 " gives 1.5.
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

// "a;;b;" gives "a", "" and "b": the last ";" moves pos to the end and ends the loop.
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
            // CR LF counts as one line end: "a", CR LF, LF, "b" gives "a", "" and "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// ------------------------------------------------------------ TfrRecordStream

int64_t TfrRecordStream::Read(void* buffer, int64_t count) {
    // Reads only what lies between pos_ and size_; a position sought past the end reads nothing.
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, int64_t(size_) - int64_t(pos_)));
    if (n > 0) std::memcpy(buffer, buf_.get() + pos_, size_t(n));
    pos_ += size_t(n);
    return n;
}

int64_t TfrRecordStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    std::memcpy(room(size_t(count)), buffer, size_t(count));
    return count;
}

int64_t TfrRecordStream::Seek(int64_t offset, int origin) {
    // From the beginning, the offset is a page position: with base_ 1000, Seek(1010) sets pos_ to
    // 10 and returns 1010; anything before the buffer is held at 0.
    int64_t at = origin == soFromCurrent ? int64_t(pos_) + offset
                 : origin == soFromEnd   ? int64_t(size_) + offset
                                         : offset - base_;
    pos_ = size_t(std::max<int64_t>(at, 0));
    return base_ + int64_t(pos_);
}

void TfrRecordStream::SetSize(int64_t size) {
    const size_t n = size_t(std::max<int64_t>(size - base_, 0));
    if (n > cap_) grow(n);
    // Bytes added by growing are zeroed, and pos_ is pulled back inside the new size.
    if (n > size_) std::memset(buf_.get() + size_, 0, n - size_);
    size_ = n;
    pos_ = std::min(pos_, size_);
}

void TfrRecordStream::grow(size_t need) {
    // Capacity at least doubles and is never under 256: from 256, a need of 300 gives 512.
    const size_t cap = std::max<size_t>({need, cap_ * 2, 256});
    std::unique_ptr<char[]> bigger(new char[cap]);
    if (size_) std::memcpy(bigger.get(), buf_.get(), size_);
    buf_ = std::move(bigger);
    cap_ = cap;
}

bool TfrRecordStream::putCounted(const std::string& utf8) {
    const size_t at = pos_, size = size_;
    // Room for the count and the longest form of the text, given back to
    // what the text took.
    char* p = room(GbkRoomFor(utf8.size()) + 2);
    const size_t n = Utf8ToGbkInto(utf8, p + 2);
    // When the text is too long, restoring pos_ and size_ drops the count and the bytes.
    if (n > StreamMaxCount) {
        pos_ = at;
        size_ = size;
        return false;
    }
    p[0] = char(n);
    p[1] = char(n >> 8);
    pos_ = size_ = at + 2 + n;
    return true;
}

void TfrRecordStream::PutText(const std::string& utf8) {
    // Only appended: the platform's writer says why a text is refused.
    if (pos_ != size_ || !putCounted(utf8)) return StreamWriteCountedString(*this, utf8);
    PutByte(0);
}

void TfrRecordStream::PutLines(const TfrLines& lines) {
    const size_t start = pos_, count = lines.size();
    // Appends only; a list with more items than a count holds goes to the codec whole.
    if (pos_ != size_ || count > StreamMaxCount) return StreamWriteLines(*this, lines);
    PutWord(uint16_t(count));
    for (size_t i = 0; i < count; ++i) {
        if (!putCounted(lines[i])) {
            // One item that is too long rolls back the whole list, count included, so the codec
            // writes it from the start.
            pos_ = size_ = start;
            return StreamWriteLines(*this, lines);
        }
        // A CR byte separates the items; none follows the last.
        if (i + 1 < count) PutByte(13);
    }
    PutByte(0);
}
