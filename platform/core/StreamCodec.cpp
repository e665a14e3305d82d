/*
 * Reads and writes the fixed-width little-endian numbers and the GBK counted text that the report
 * files are made of. Each multi-byte value is built a byte at a time, so the layout in the stream
 * does not depend on the host's byte order. Text writers first turn UTF-8 into GBK bytes through
 * fitted, which cuts or refuses at StreamMaxCount, and only then write the count. A refused value
 * therefore leaves nothing of itself in the stream. Readers take the raw bytes first and convert
 * them back to UTF-8. StreamReserveEnd and StreamPatchEnd are used as a pair around a record's
 * body on a seekable stream.
 */
#include "StreamCodec.h"

#include <cstring>

#include "Gbk.h"

uint8_t StreamReadByte(TStream& s) {
    uint8_t v;
    s.ReadBuffer(&v, 1);
    return v;
}

uint16_t StreamReadWord(TStream& s) {
    uint8_t b[2];
    s.ReadBuffer(b, 2);
    // Byte 0 is the low byte, so the bytes 34 12 read as 0x1234.
    return uint16_t(b[0] | (b[1] << 8));
}

int16_t StreamReadSmallInt(TStream& s) { return int16_t(StreamReadWord(s)); }

int32_t StreamReadInt(TStream& s) {
    uint8_t b[4];
    s.ReadBuffer(b, 4);
    return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
}

double StreamReadDouble(TStream& s) {
    uint8_t b[8];
    s.ReadBuffer(b, 8);
    uint64_t u = 0;
    // Walks from the last byte down, so b[7] ends in the top byte and b[0] in the bottom. memcpy
    // then takes the 64 bits as a double without aliasing the integer.
    for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
    double d;
    memcpy(&d, &u, 8);
    return d;
}

void StreamWriteByte(TStream& s, uint8_t v) { s.WriteBuffer(&v, 1); }

void StreamWriteWord(TStream& s, uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    s.WriteBuffer(b, 2);
}

void StreamWriteSmallInt(TStream& s, int16_t v) { StreamWriteWord(s, uint16_t(v)); }

void StreamWriteInt(TStream& s, int32_t v) {
    uint32_t u = uint32_t(v);
    uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    s.WriteBuffer(b, 4);
}

void StreamWriteDouble(TStream& s, double d) {
    uint64_t u;
    memcpy(&u, &d, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(u >> (8 * i));
    s.WriteBuffer(b, 8);
}

namespace {
std::string readCounted(TStream& s) {
    uint16_t n = StreamReadWord(s);
    std::string raw(n, '\0');
    // Skipped when n is 0, so an empty string reads no bytes. A short stream throws from
    // ReadBuffer.
    if (n) s.ReadBuffer(raw.data(), n);
    return raw;
}

// GBK bytes of one value, cut or refused at the 16-bit limit. A cut never
// leaves the first byte of a character pair at the end.
std::string fitted(const std::string& utf8, TStreamOverflow overflow) {
    std::string raw = Utf8ToGbk(utf8);
    if (raw.size() <= StreamMaxCount) return raw;
    if (overflow == TStreamOverflow::Refuse)
        throw EStreamLimit("Text of " + std::to_string(raw.size()) + " bytes is longer than a stream can hold");
    // Reached only when the GBK form is over 65535 bytes. GbkLeftBytes picks a UTF-8 prefix that
    // fits, and that prefix is converted again to get the bytes to write.
    return Utf8ToGbk(GbkLeftBytes(utf8, int(StreamMaxCount)));
}
} // namespace

std::string StreamReadCountedString(TStream& s) {
    std::string raw = readCounted(s);
    // The closing byte is read and dropped, whatever its value.
    StreamReadByte(s);
    return GbkToUtf8(raw);
}

void StreamWriteCountedString(TStream& s, const std::string& utf8, TStreamOverflow overflow) {
    std::string raw = fitted(utf8, overflow);
    StreamWriteWord(s, uint16_t(raw.size()));
    if (!raw.empty()) s.WriteBuffer(raw);
    StreamWriteByte(s, 0);
}

std::vector<std::string> StreamReadLines(TStream& s) {
    std::vector<std::string> lines;
    // An empty list is a zero count and one more byte. Any other count is not trusted beyond
    // telling the list is not empty.
    if (StreamReadWord(s) == 0) {
        StreamReadByte(s);
        return lines;
    }
    for (;;) {
        lines.push_back(GbkToUtf8(readCounted(s)));
        // Any nonzero byte after a line counts as a separator; only 0 ends the list.
        if (StreamReadByte(s) == 0) break;
    }
    return lines;
}

void StreamWriteLines(TStream& s, const std::vector<std::string>& lines, TStreamOverflow overflow) {
    size_t count = lines.size();
    if (count > StreamMaxCount) {
        if (overflow == TStreamOverflow::Refuse)
            throw EStreamLimit("A list of " + std::to_string(count) + " lines is longer than a stream can hold");
        count = StreamMaxCount;
    }
    std::vector<std::string> raw;
    raw.reserve(count);
    // Every line is fitted before the count is written, so a Refuse on any line throws with
    // nothing of the list in the stream.
    for (size_t i = 0; i < count; ++i) raw.push_back(fitted(lines[i], overflow));
    StreamWriteWord(s, uint16_t(count));
    for (size_t i = 0; i < count; ++i) {
        StreamWriteWord(s, uint16_t(raw[i].size()));
        if (!raw[i].empty()) s.WriteBuffer(raw[i]);
        // The last line gets no 13, and the 0 after the loop ends the list: three lines end 13,
        // 13, 0.
        if (i + 1 < count) StreamWriteByte(s, 13);
    }
    StreamWriteByte(s, 0);
}

std::string StreamReadZeroEnded(TStream& s) {
    std::string raw;
    for (uint8_t c; (c = StreamReadByte(s)) != 0;) raw += char(c);
    return GbkToUtf8(raw);
}

std::vector<std::string> StreamReadOldLines(TStream& s, bool keepLineFeeds) {
    std::vector<std::string> lines;
    std::string cur;
    for (uint8_t c; (c = StreamReadByte(s)) != 0;) {
        if (c == 13) {
            lines.push_back(GbkToUtf8(cur));
            cur.clear();
        } else if (c != 10 || keepLineFeeds) {
            cur += char(c);
        }
    }
    if (!cur.empty()) lines.push_back(GbkToUtf8(cur));
    return lines;
}

int64_t StreamReserveEnd(TStream& s) {
    int64_t at = s.Position();
    StreamWriteInt(s, 0);
    return at;
}

void StreamPatchEnd(TStream& s, int64_t at) {
    int64_t end = s.Position();
    s.SetPosition(at);
    // The end is written as a 32-bit offset from the stream's start. The position then returns to
    // the end, so writing goes on after the body.
    StreamWriteInt(s, int32_t(end));
    s.SetPosition(end);
}

std::string StreamReadBytes(TStream& s, int64_t n) {
    // A declared size larger than what is left is refused before any
    // memory is taken for it.
    if (n > s.Size() - s.Position()) throw EReadError("读取数据出错");
    // Clamping to 0 makes a negative n an empty string.
    std::string b(size_t(std::max<int64_t>(0, n)), '\0');
    if (n > 0) s.ReadBuffer(b.data(), n);
    return b;
}
