// GBK conversion and UTF-8 walking. Every code point maps to exactly one
// character of the GB18030 form (GBK's own bytes where GBK has it), which
// is what lets the byte counting below map byte positions back onto UTF-8;
// only a malformed UTF-8 byte becomes '?'.
//
// Both directions go through constant tables the build makes from the
// system's iconv (tools/MakeGbkTable.cpp): nothing is built at run time,
// and lengths, slices and locale comparisons walk the UTF-8 text without
// converting it (sorting a catalogue compares names millions of times).
#include "Gbk.h"

#include <algorithm>
#include <cstring>

// The generated tables (GbkTables.cpp in the build folder).
extern const uint16_t kGbkOfCodePoint[0x10000];
extern const uint16_t kFourByteOfCodePoint[0x10000];
extern const uint32_t kCodePointOfGbk[126 * 191];
extern const uint16_t kCodePointOfGbkByte[0x80];
extern const uint16_t kCodePointOfFourByte[39420];
extern const uint32_t kPairOfSupplementary[];
extern const unsigned kPairOfSupplementaryCount;

namespace {

// The four-byte codes beyond the basic plane follow the code point from
// U+10000 at 90 30 81 30.
constexpr uint32_t kFourByteBasicEnd = 39420;
constexpr uint32_t kFourByteOfU10000 = ((0x90 - 0x81) * 10) * 1260;

// The two-byte code of a character beyond the basic plane, 0 for the
// four-byte form (all but a handful).
uint16_t supplementaryPair(char32_t cp) {
    for (unsigned i = 0; i < kPairOfSupplementaryCount; ++i)
        if (kPairOfSupplementary[2 * i] == cp) return uint16_t(kPairOfSupplementary[2 * i + 1]);
    return 0;
}

// What a malformed UTF-8 byte reads as: no code point.
constexpr char32_t kMalformed = 0xFFFFFFFF;

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

bool isTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool isDigit(uint8_t b) { return b >= 0x30 && b <= 0x39; }

// The well-formed three-byte character at pos (every Chinese one of the
// basic plane is), as Utf8Next reads it; 0 for anything else, which
// Utf8Next then reads.
char32_t threeByteChar(std::string_view s, size_t pos) {
    if (pos + 3 > s.size()) return 0;
    const auto a = uint8_t(s[pos]), b = uint8_t(s[pos + 1]), c = uint8_t(s[pos + 2]);
    if ((a & 0xF0) != 0xE0 || (b & 0xC0) != 0x80 || (c & 0xC0) != 0x80) return 0;
    const char32_t cp = char32_t(a & 0x0F) << 12 | char32_t(b & 0x3F) << 6 | char32_t(c & 0x3F);
    return cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : cp;
}

// The code point at pos, advancing past it; kMalformed for a byte that
// starts no well-formed character (a real U+FFFD takes three bytes).
char32_t nextChar(std::string_view s, size_t& pos) {
    const auto c = uint8_t(s[pos]);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    if (const char32_t cp = threeByteChar(s, pos)) {
        pos += 3;
        return cp;
    }
    const size_t at = pos;
    const char32_t cp = Utf8Next(s, pos);
    return cp == 0xFFFD && pos - at != 3 ? kMalformed : cp;
}

// The bytes of one code point's form, written at out; returns how many
// (1, 2 or 4; '?' for kMalformed).
int encode(char32_t cp, char* out) {
    uint32_t index;
    if (cp < 0x10000) {
        const uint16_t code = kGbkOfCodePoint[cp];
        if (code > 0xFF) {
            out[0] = char(code >> 8);
            out[1] = char(code & 0xFF);
            return 2;
        }
        if (code != 0 || cp == 0) {
            out[0] = char(code);
            return 1;
        }
        if (kFourByteOfCodePoint[cp] == 0) {
            out[0] = '?';
            return 1;
        }
        index = kFourByteOfCodePoint[cp] - 1u;
    } else if (cp <= 0x10FFFF) {
        if (const uint16_t code = supplementaryPair(cp)) {
            out[0] = char(code >> 8);
            out[1] = char(code & 0xFF);
            return 2;
        }
        index = kFourByteOfU10000 + (cp - 0x10000);
    } else {
        out[0] = '?';
        return 1;
    }
    out[3] = char(0x30 + index % 10);
    index /= 10;
    out[2] = char(0x81 + index % 126);
    index /= 126;
    out[1] = char(0x30 + index % 10);
    out[0] = char(0x81 + index / 10);
    return 4;
}

// The bytes one code point takes, as encode writes them.
int width(char32_t cp) {
    if (cp < 0x10000) {
        const uint16_t code = kGbkOfCodePoint[cp];
        if (code > 0xFF) return 2;
        if (code != 0 || cp == 0) return 1;
        return kFourByteOfCodePoint[cp] != 0 ? 4 : 1;
    }
    return cp > 0x10FFFF ? 1 : supplementaryPair(cp) ? 2 : 4;
}

} // namespace

size_t Utf8ToGbkInto(std::string_view utf8, char* out) {
    if (isAscii(utf8)) {
        if (!utf8.empty()) std::memcpy(out, utf8.data(), utf8.size());
        return utf8.size();
    }
    char* o = out;
    size_t pos = 0;
    while (pos < utf8.size()) o += encode(nextChar(utf8, pos), o);
    return size_t(o - out);
}

std::string Utf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    std::string out(GbkRoomFor(utf8.size()), '\0');
    out.resize(Utf8ToGbkInto(utf8, out.data()));
    return out;
}

int CompareGbk(std::string_view a, std::string_view b, bool ignoreCase) {
    size_t i = 0, j = 0;
    // Byte order of the converted forms, one character's bytes at a time.
    auto key = [&](std::string_view s, size_t& pos, char* bytes) -> int {
        const int n = encode(nextChar(s, pos), bytes);
        if (n == 1 && ignoreCase && bytes[0] >= 'a' && bytes[0] <= 'z') bytes[0] = char(bytes[0] - 32);
        return n;
    };
    char ka[4], kb[4];
    int na = 0, nb = 0, ia = 0, ib = 0;
    while (true) {
        if (ia == na) {
            if (i >= a.size()) break;
            na = key(a, i, ka);
            ia = 0;
        }
        if (ib == nb) {
            if (j >= b.size()) {
                return 1;
            }
            nb = key(b, j, kb);
            ib = 0;
        }
        if (ka[ia] != kb[ib]) return uint8_t(ka[ia]) < uint8_t(kb[ib]) ? -1 : 1;
        ++ia;
        ++ib;
    }
    // a is used up: equal when b is too.
    return (ib == nb && j >= b.size()) ? 0 : -1;
}

size_t GbkToUtf8Into(std::string_view gbk, char* out) {
    char* o = out;
    const size_t n = gbk.size();
    const auto* in = reinterpret_cast<const uint8_t*>(gbk.data());
    for (size_t i = 0; i < n;) {
        const uint8_t b = in[i];
        if (b < 0x80) {
            *o++ = char(b);
            ++i;
            continue;
        }
        char32_t cp = 0;
        // A well-formed pair or four-byte form nothing maps is one '?'; a
        // stray lead byte alone is one, and the byte after it is read again
        // on its own.
        if (b >= 0x81 && b <= 0xFE) {
            if (i + 1 < n && isTrailByte(in[i + 1])) {
                cp = kCodePointOfGbk[(b - 0x81) * 191 + (in[i + 1] - 0x40)];
                ++i;
            } else if (i + 3 < n && isDigit(in[i + 1]) && IsDBCSLeadByte(in[i + 2]) && isDigit(in[i + 3])) {
                const uint32_t index =
                    ((b - 0x81u) * 10 + (in[i + 1] - 0x30u)) * 1260 + (in[i + 2] - 0x81u) * 10 + (in[i + 3] - 0x30u);
                if (index < kFourByteBasicEnd)
                    cp = kCodePointOfFourByte[index];
                else if (index >= kFourByteOfU10000 && index - kFourByteOfU10000 <= 0x10FFFF - 0x10000)
                    cp = 0x10000 + (index - kFourByteOfU10000);
                i += 3;
            }
        } else {
            cp = kCodePointOfGbkByte[b - 0x80];
        }
        ++i;
        if (cp == 0) {
            *o++ = '?';
        } else if (cp < 0x80) {
            *o++ = char(cp);
        } else if (cp < 0x800) {
            *o++ = char(0xC0 | (cp >> 6));
            *o++ = char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *o++ = char(0xE0 | (cp >> 12));
            *o++ = char(0x80 | ((cp >> 6) & 0x3F));
            *o++ = char(0x80 | (cp & 0x3F));
        } else {
            *o++ = char(0xF0 | (cp >> 18));
            *o++ = char(0x80 | ((cp >> 12) & 0x3F));
            *o++ = char(0x80 | ((cp >> 6) & 0x3F));
            *o++ = char(0x80 | (cp & 0x3F));
        }
    }
    return size_t(o - out);
}

std::string GbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) return std::string(gbk);
    std::string out(gbk.size() * 3, '\0');
    out.resize(GbkToUtf8Into(gbk, out.data()));
    // Chinese text grows by half, so a long text would keep twice its room.
    if (out.capacity() > 4096 && out.capacity() > out.size() * 3 / 2) out.shrink_to_fit();
    return out;
}

std::string FileTextToUtf8(std::string_view bytes) {
    if (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xEF && uint8_t(bytes[1]) == 0xBB && uint8_t(bytes[2]) == 0xBF)
        return std::string(bytes.substr(3));
    return GbkToUtf8(bytes);
}

bool IsDBCSLeadByte(uint8_t b) { return b >= 0x81 && b <= 0xFE; }

int GbkCharBytes(std::string_view gbk, size_t i) {
    if (i >= gbk.size() || !IsDBCSLeadByte(uint8_t(gbk[i])) || i + 1 >= gbk.size()) return 1;
    if (isTrailByte(uint8_t(gbk[i + 1]))) return 2;
    if (i + 3 < gbk.size() && isDigit(uint8_t(gbk[i + 1])) && IsDBCSLeadByte(uint8_t(gbk[i + 2])) &&
        isDigit(uint8_t(gbk[i + 3])))
        return 4;
    return 1;
}

int GbkByteLength(std::string_view utf8) {
    if (isAscii(utf8)) return int(utf8.size());
    int n = 0;
    size_t pos = 0;
    while (pos < utf8.size()) n += width(nextChar(utf8, pos));
    return n;
}

int DisplayColumns(std::string_view utf8) {
    if (isAscii(utf8)) return int(utf8.size());
    int n = 0;
    size_t pos = 0;
    while (pos < utf8.size()) n += std::min(2, width(nextChar(utf8, pos)));
    return n;
}

int GbkDisplayColumns(std::string_view gbk) {
    if (isAscii(gbk)) return int(gbk.size());
    int n = 0;
    for (size_t i = 0; i < gbk.size();) {
        const int bytes = GbkCharBytes(gbk, i);
        n += std::min(2, bytes);
        i += size_t(bytes);
    }
    return n;
}

namespace {

// Walks the converted form of utf8 character by character; calls f(byteStart,
// byteWidth, utf8Start, utf8Len) and stops when it returns false.
template <class F>
void walkGbk(std::string_view utf8, F f) {
    size_t gi = 0, ui = 0;
    while (ui < utf8.size()) {
        size_t u0 = ui;
        size_t w = size_t(width(nextChar(utf8, ui)));
        if (!f(gi, w, u0, ui - u0)) return;
        gi += w;
    }
}

} // namespace

std::string GbkLeftBytes(std::string_view utf8, int n) {
    if (n <= 0) return {};
    size_t end = 0;
    walkGbk(utf8, [&](size_t g, size_t w, size_t u, size_t ul) {
        if (g + w > size_t(n)) return false;
        end = u + ul;
        return true;
    });
    return std::string(utf8.substr(0, end));
}

std::string GbkCopyBytes(std::string_view utf8, int start1, int count) {
    if (count <= 0) return {};
    long long from = (long long)start1 - 1;
    long long to = from + count;
    if (from < 0) from = 0;
    std::string out;
    walkGbk(utf8, [&](size_t g, size_t w, size_t u, size_t ul) {
        if ((long long)(g + w) > to) return false;
        if ((long long)g >= from) out.append(utf8.substr(u, ul));
        return true;
    });
    return out;
}

char32_t Utf8Next(std::string_view s, size_t& pos) {
    if (pos >= s.size()) return 0;
    unsigned char c = uint8_t(s[pos]);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int len = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + len > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < len; ++i) {
        unsigned char cc = uint8_t(s[pos + i]);
        if ((cc & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    static const char32_t minCp[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minCp[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += len;
    return cp;
}

void Utf8Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

int Utf8Length(std::string_view s) {
    int n = 0;
    for (size_t pos = 0; pos < s.size(); ++n) Utf8Next(s, pos);
    return n;
}

std::string Utf8Copy(std::string_view s, int index, int count) {
    if (count <= 0) return {};
    if (index < 1) index = 1;
    size_t pos = 0;
    for (int i = 1; i < index && pos < s.size(); ++i) Utf8Next(s, pos);
    size_t start = pos;
    for (int i = 0; i < count && pos < s.size(); ++i) Utf8Next(s, pos);
    return std::string(s.substr(start, pos - start));
}

bool IsValidUtf8(std::string_view s) {
    size_t pos = 0;
    while (pos < s.size()) {
        size_t before = pos;
        char32_t cp = Utf8Next(s, pos);
        if (cp == 0xFFFD && !(pos - before == 3 && uint8_t(s[before]) == 0xEF)) return false;
    }
    return true;
}
