// GBK conversion and UTF-8 walking. Every code point maps to exactly one
// GBK character ('?' when GBK has none), which is what lets the byte
// counting below map GBK byte positions back onto UTF-8.
//
// Both directions go through constant tables the build makes from the
// system's iconv (tools/MakeGbkTable.cpp): nothing is built at run time,
// and lengths, slices and locale comparisons walk the UTF-8 text without
// converting it (sorting a catalogue compares names millions of times).
#include "Gbk.h"

#include <cstring>

// The generated tables (GbkTables.cpp in the build folder).
extern const uint16_t kGbkOfCodePoint[0x10000];
extern const uint16_t kCodePointOfGbk[126 * 191];
extern const uint16_t kCodePointOfGbkByte[0x80];

namespace {

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// gbkOf[cp]: the GBK code of a basic-plane code point: below 0x100 a single
// byte, else lead byte * 256 + trail byte; 0 when GBK has no such character.
const uint16_t* gbkTable() { return kGbkOfCodePoint; }

bool isTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// The GBK code of one code point, 0 when unmappable.
uint16_t gbkCode(const uint16_t* table, char32_t cp) { return cp < 0x10000 ? table[cp] : 0; }

// The well-formed three-byte character at pos (every Chinese one is), as
// Utf8Next reads it; 0 for anything else, which Utf8Next then reads.
char32_t threeByteChar(std::string_view s, size_t pos) {
    if (pos + 3 > s.size()) return 0;
    const auto a = uint8_t(s[pos]), b = uint8_t(s[pos + 1]), c = uint8_t(s[pos + 2]);
    if ((a & 0xF0) != 0xE0 || (b & 0xC0) != 0x80 || (c & 0xC0) != 0x80) return 0;
    const char32_t cp = char32_t(a & 0x0F) << 12 | char32_t(b & 0x3F) << 6 | char32_t(c & 0x3F);
    return cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : cp;
}

int gbkWidth(uint16_t code) { return code > 0xFF ? 2 : 1; }

} // namespace

size_t Utf8ToGbkInto(std::string_view utf8, char* out) {
    if (isAscii(utf8)) {
        if (!utf8.empty()) std::memcpy(out, utf8.data(), utf8.size());
        return utf8.size();
    }
    const uint16_t* table = gbkTable();
    char* o = out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const auto c = uint8_t(utf8[pos]);
        char32_t cp;
        if (c < 0x80) {
            cp = c;
            ++pos;
        } else if ((cp = threeByteChar(utf8, pos)) != 0) {
            pos += 3;
        } else {
            cp = Utf8Next(utf8, pos);
        }
        uint16_t code = gbkCode(table, cp);
        if (code == 0)
            *o++ = '?';
        else if (code > 0xFF) {
            *o++ = char(code >> 8);
            *o++ = char(code & 0xFF);
        } else {
            *o++ = char(code);
        }
    }
    return size_t(o - out);
}

std::string Utf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    // A character never takes more bytes in GBK than in UTF-8, so the
    // bytes go straight into a buffer of the UTF-8 length, cut to size.
    std::string out(utf8.size(), '\0');
    out.resize(Utf8ToGbkInto(utf8, out.data()));
    return out;
}

int CompareGbk(std::string_view a, std::string_view b, bool ignoreCase) {
    const uint16_t* table = gbkTable();
    size_t i = 0, j = 0;
    // Byte order of the GBK forms: compare codes as byte pairs.
    auto key = [&](std::string_view s, size_t& pos, uint8_t* bytes) -> int {
        char32_t cp = Utf8Next(s, pos);
        uint16_t code = gbkCode(table, cp);
        if (code == 0) code = '?';
        if (code > 0xFF) {
            bytes[0] = uint8_t(code >> 8);
            bytes[1] = uint8_t(code & 0xFF);
            return 2;
        }
        uint8_t c = uint8_t(code);
        if (ignoreCase && c >= 'a' && c <= 'z') c = uint8_t(c - 32);
        bytes[0] = c;
        return 1;
    };
    uint8_t ka[2], kb[2];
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
        if (ka[ia] != kb[ib]) return ka[ia] < kb[ib] ? -1 : 1;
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
        // A well-formed pair GBK does not map is one '?'; a stray lead byte
        // alone is one, and the byte after it is read again on its own.
        if (b >= 0x81 && b <= 0xFE) {
            if (i + 1 < n && isTrailByte(in[i + 1])) {
                cp = kCodePointOfGbk[(b - 0x81) * 191 + (in[i + 1] - 0x40)];
                ++i;
            }
        } else {
            cp = kCodePointOfGbkByte[b - 0x80];
        }
        ++i;
        // Every code point of the tables is in the basic plane.
        if (cp == 0) {
            *o++ = '?';
        } else if (cp < 0x80) {
            *o++ = char(cp);
        } else if (cp < 0x800) {
            *o++ = char(0xC0 | (cp >> 6));
            *o++ = char(0x80 | (cp & 0x3F));
        } else {
            *o++ = char(0xE0 | (cp >> 12));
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

int GbkByteLength(std::string_view utf8) {
    if (isAscii(utf8)) return int(utf8.size());
    const uint16_t* table = gbkTable();
    int n = 0;
    size_t pos = 0;
    while (pos < utf8.size()) n += gbkWidth(gbkCode(table, Utf8Next(utf8, pos)));
    return n;
}

namespace {

// Walks the GBK form of utf8 character by character; calls f(byteStart,
// byteWidth, utf8Start, utf8Len) and stops when it returns false.
template <class F>
void walkGbk(std::string_view utf8, F f) {
    const uint16_t* table = gbkTable();
    size_t gi = 0, ui = 0;
    while (ui < utf8.size()) {
        size_t u0 = ui;
        size_t w = size_t(gbkWidth(gbkCode(table, Utf8Next(utf8, ui))));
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
