// Writes the GB18030 conversion tables as C++ constants, from the system's
// iconv at build time, so that no process of the program builds them at
// run time:
//
//   MakeGbkTable <output file>
//
// Every character GBK (code page 936) holds keeps its GBK bytes, so a file
// written before reads and writes as it did (the euro sign stays the single
// byte 0x80, which GB18030 leaves unused); every other character takes its
// GB18030 form.
//
// kGbkOfCodePoint[cp]: the one- or two-byte code of each basic-plane code
// point (below 0x100 a single byte, else lead * 256 + trail; 0 when it has
// none). kFourByteOfCodePoint[cp]: 1 + the four-byte index of each basic-
// plane code point that has no shorter code (0 for none).
// kCodePointOfGbk[(lead - 0x81) * 191 + (trail - 0x40)]: the code point of
// each two-byte code (0 when none); kCodePointOfGbkByte[b - 0x80] the same
// for the single bytes above ASCII; kCodePointOfFourByte[index] for the
// four-byte codes of the basic plane. kPairOfSupplementary holds, code
// point then code, the few characters beyond the basic plane that GB18030
// gives a two-byte code. The index of a four-byte code
// b1 b2 b3 b4 is ((b1 - 0x81) * 10 + b2 - 0x30) * 1260 + (b3 - 0x81) * 10 +
// b4 - 0x30; beyond the basic plane it follows the code point linearly and
// needs no table.
#include <iconv.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void append(std::string& out, char32_t cp) {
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

// One conversion of `in` alone; false when iconv refuses it.
bool convert(iconv_t cd, std::string in, std::string& out) {
    char buf[8];
    char* src = in.data();
    char* dst = buf;
    size_t srcLeft = in.size(), dstLeft = sizeof buf;
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.assign(buf, size_t(dst - buf));
    return ok;
}

char32_t decode(const std::string& s) {
    const auto b = [&](size_t i) { return char32_t(uint8_t(s[i])); };
    if (s.size() == 1) return b(0);
    if (s.size() == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    if (s.size() == 3) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    if (s.size() == 4) return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    return 0;
}

unsigned fourByteIndex(const std::string& s) {
    const auto b = [&](size_t i) { return unsigned(uint8_t(s[i])); };
    return ((b(0) - 0x81) * 10 + b(1) - 0x30) * 1260 + (b(2) - 0x81) * 10 + b(3) - 0x30;
}

// The four-byte codes of the basic plane end below this index.
constexpr unsigned kFourByteBasicEnd = 39420;

void writeTable(FILE* f, const char* type, const char* name, const std::vector<unsigned>& v) {
    std::fprintf(f, "extern const %s %s[%zu] = {\n", type, name, v.size());
    for (size_t i = 0; i < v.size(); ++i) std::fprintf(f, "%u,%s", v[i], i % 16 == 15 ? "\n" : "");
    std::fprintf(f, "};\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeGbkTable <output file>\n");
        return 2;
    }
    iconv_t toGbk = iconv_open("GBK", "UTF-8");
    iconv_t fromGbk = iconv_open("UTF-8", "GBK");
    iconv_t toGb = iconv_open("GB18030", "UTF-8");
    iconv_t fromGb = iconv_open("UTF-8", "GB18030");
    if (toGbk == iconv_t(-1) || fromGbk == iconv_t(-1) || toGb == iconv_t(-1) || fromGb == iconv_t(-1)) {
        std::fprintf(stderr, "MakeGbkTable: iconv cannot convert GBK and GB18030\n");
        return 1;
    }
    // GBK's own codes first, both ways; GB18030 fills only what GBK left.
    std::vector<unsigned> gbkOf(0x10000, 0), fourOf(0x10000, 0);
    std::vector<unsigned> cpOf(126 * 191, 0), byteOf(0x80, 0), cpOfFour(kFourByteBasicEnd, 0);
    std::string in, out;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            in.assign({char(lead), char(trail)});
            if ((convert(fromGbk, in, out) || convert(fromGb, in, out)) && !out.empty())
                cpOf[(lead - 0x81) * 191 + (trail - 0x40)] = unsigned(decode(out));
        }
    }
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        in.assign(1, char(b));
        if (convert(fromGbk, in, out) && !out.empty()) byteOf[b - 0x80] = unsigned(decode(out));
    }
    for (char32_t cp = 0; cp < 0x80; ++cp) gbkOf[cp] = unsigned(cp);
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        in.clear();
        append(in, cp);
        if (convert(toGbk, in, out) && !out.empty() && out.size() <= 2) {
            gbkOf[cp] = out.size() == 2 ? unsigned(uint8_t(out[0])) << 8 | uint8_t(out[1]) : uint8_t(out[0]);
            continue;
        }
        if (!convert(toGb, in, out)) continue;
        if (out.size() == 2) {
            // Only a code that reads back as this character is written.
            const unsigned code = unsigned(uint8_t(out[0])) << 8 | uint8_t(out[1]);
            if (cpOf[((code >> 8) - 0x81) * 191 + ((code & 0xFF) - 0x40)] == cp) gbkOf[cp] = code;
            continue;
        }
        if (out.size() != 4) continue;
        const unsigned index = fourByteIndex(out);
        if (index >= kFourByteBasicEnd || cpOfFour[index] != 0) continue;
        fourOf[cp] = index + 1;
        cpOfFour[index] = unsigned(cp);
    }
    std::vector<unsigned> pairs;
    for (unsigned i = 0; i < cpOf.size(); ++i) {
        if (cpOf[i] < 0x10000) continue;
        const unsigned code = (0x81 + i / 191) << 8 | (0x40 + i % 191);
        in.clear();
        append(in, cpOf[i]);
        if (convert(toGb, in, out) && out.size() == 2 && (unsigned(uint8_t(out[0])) << 8 | uint8_t(out[1])) == code) {
            pairs.push_back(cpOf[i]);
            pairs.push_back(code);
        }
    }
    iconv_close(toGbk);
    iconv_close(fromGbk);
    iconv_close(toGb);
    iconv_close(fromGb);
    const std::string tmp = std::string(argv[1]) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "// Generated by tools/MakeGbkTable.cpp; do not edit.\n#include <cstdint>\n");
    writeTable(f, "uint16_t", "kGbkOfCodePoint", gbkOf);
    writeTable(f, "uint16_t", "kFourByteOfCodePoint", fourOf);
    writeTable(f, "uint32_t", "kCodePointOfGbk", cpOf);
    writeTable(f, "uint16_t", "kCodePointOfGbkByte", byteOf);
    writeTable(f, "uint16_t", "kCodePointOfFourByte", cpOfFour);
    if (pairs.empty()) pairs = {0, 0};
    writeTable(f, "uint32_t", "kPairOfSupplementary", pairs);
    std::fprintf(f, "extern const unsigned kPairOfSupplementaryCount = %zu;\n", pairs.size() / 2);
    if (std::fclose(f) != 0 || std::rename(tmp.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
