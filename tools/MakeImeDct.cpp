// Build-time generator of "Ime.DCT", the input-code dictionary the program
// reads to fill the PY, WB and WBH columns: one GBK line per Chinese
// character with its wubi letter at byte column 7, its five-stroke letter
// (h s p n z) at column 13 and its pinyin initial at column 37.
// It reads the packaged input-method tables and the Unicode character
// database's readings; it is not part of the program.
//
// Usage: MakeImeDct <rime-data folder> <Unihan_Readings.txt[.bz2]> <output file>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One letter per character: the first code the table gives, or with weights
// ("行\txing\t91.78%") the code of the most frequent reading, or with
// `longest` the first letter of the longest code. The stroke
// table lists codes after Taiwan's glyphs first and then, below a comment
// naming Mainland China, the mainland stroke orders: those win, as this
// system's names are in simplified characters ("书": zzsn, not hszsn).
struct Letter {
    char letter = 0;
    double weight = -1;
    std::size_t length = 0;
};

using Table = std::map<std::string, Letter>;

// Reads a dictionary table: the lines after "..." are "text<TAB>code[<TAB>weight]".
// Only single characters count; a phrase teaches nothing about one character.
// Wubi's one-key codes put the commonest characters on a key that is not
// their first root ("不" alone is i, its full code gii begins with g); a
// name is spelled with the first key of each full code, so `longest` keeps
// the full code's letter. A code on z, wubi's wildcard key (under which
// the table lists the bare radicals and the symbols), counts only where the
// character has no other.
Table readTable(const std::string& path, bool byPercent, bool longest = false) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "MakeImeDct: cannot read " << path << "\n";
        std::exit(1);
    }
    Table t;
    std::string line;
    bool body = false;
    double section = 0;
    while (std::getline(in, line)) {
        if (!body) {
            body = line == "...";
            continue;
        }
        if (!line.empty() && line[0] == '#' && line.find("Mainland") != std::string::npos) section = 1;
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab + 1 >= line.size()) continue;
        const std::string text = line.substr(0, tab);
        const unsigned char lead = static_cast<unsigned char>(text[0]);
        const std::size_t charLen = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (text.size() != charLen || charLen < 3) continue;
        const char c = line[tab + 1];
        if (c < 'a' || c > 'z') continue;
        double w = section;
        const auto tab2 = line.find('\t', tab + 1);
        if (byPercent && tab2 != std::string::npos) w = std::atof(line.c_str() + tab2 + 1);
        std::size_t length = (tab2 == std::string::npos ? line.size() : tab2) - tab - 1;
        if (c == 'z') length = 0;
        auto [it, fresh] = t.try_emplace(text, Letter{c, w, length});
        if (fresh) continue;
        if (w > it->second.weight || (longest && w == it->second.weight && length > it->second.length))
            it->second = Letter{c, w, length};
    }
    return t;
}

// The letter a pinyin reading begins with: its first letter, a tone mark
// taken off ("ā" a, "ń" n).
char pinyinInitial(const std::string& reading) {
    if (reading.empty()) return 0;
    const char first = reading[0];
    if (first >= 'a' && first <= 'z') return first;
    static const std::pair<const char*, char> marked[] = {
        {"ā", 'a'}, {"á", 'a'}, {"ǎ", 'a'}, {"à", 'a'}, {"ē", 'e'}, {"é", 'e'}, {"ě", 'e'}, {"è", 'e'},
        {"ê", 'e'}, {"ō", 'o'}, {"ó", 'o'}, {"ǒ", 'o'}, {"ò", 'o'}, {"ń", 'n'}, {"ň", 'n'}, {"ǹ", 'n'},
        {"ḿ", 'm'}};
    for (const auto& [text, letter] : marked)
        if (reading.compare(0, std::strlen(text), text) == 0) return letter;
    return 0;
}

// The UTF-8 text of a code point.
std::string utf8(unsigned long cp) {
    std::string s;
    if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
    }
    s += char(0x80 | (cp & 0x3F));
    return s;
}

// The pinyin initials of the Unicode character database: "U+53F6<TAB>
// kMandarin<TAB>yè". Its first reading is the customary one of simplified
// Chinese, which is what this system's names are written in; the input-method
// tables are made for traditional text, where 叶 is read xié and 广 ān.
Table readMandarin(const std::string& path) {
    const bool packed = path.size() > 4 && path.compare(path.size() - 4, 4, ".bz2") == 0;
    FILE* in = packed ? popen(("bzip2 -dc '" + path + "'").c_str(), "r") : std::fopen(path.c_str(), "r");
    if (!in) {
        std::cerr << "MakeImeDct: cannot read " << path << "\n";
        std::exit(1);
    }
    Table t;
    char buf[512];
    while (std::fgets(buf, sizeof buf, in)) {
        const std::string line(buf);
        if (line.compare(0, 2, "U+") != 0) continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos || line.compare(tab + 1, 10, "kMandarin\t") != 0) continue;
        const char letter = pinyinInitial(line.substr(tab + 11));
        if (letter) t.try_emplace(utf8(std::strtoul(line.c_str() + 2, nullptr, 16)), Letter{letter, 0, 0});
    }
    const bool failed = packed ? pclose(in) != 0 : std::fclose(in) != 0;
    if (failed || t.empty()) {
        std::cerr << "MakeImeDct: no readings in " << path << "\n";
        std::exit(1);
    }
    return t;
}

// The UTF-8 text of one double-byte GBK code, or empty when it names nothing.
std::string gbkToUtf8(iconv_t cd, unsigned char hi, unsigned char lo) {
    char in[2] = {static_cast<char>(hi), static_cast<char>(lo)};
    char out[8];
    char* ip = in;
    char* op = out;
    std::size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) return {};
    return std::string(out, static_cast<std::size_t>(op - out));
}

char letterOf(const Table& t, const std::string& ch) {
    const auto it = t.find(ch);
    return it == t.end() ? ' ' : it->second.letter;
}

// The first table that knows the character.
char letterOf(const Table& first, const Table& then, const std::string& ch) {
    const char c = letterOf(first, ch);
    return c != ' ' ? c : letterOf(then, ch);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: MakeImeDct <rime-data folder> <Unihan_Readings.txt[.bz2]> <output file>\n";
        return 2;
    }
    const std::string dir = argv[1];
    const std::string target = argv[3];
    const Table wubi = readTable(dir + "/wubi86.dict.yaml", false, true);
    const Table stroke = readTable(dir + "/stroke.dict.yaml", false);
    const Table mandarin = readMandarin(argv[2]);
    // For the few compatibility ideographs the database gives no reading.
    const Table pinyin = readTable(dir + "/luna_pinyin.dict.yaml", true);

    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::cerr << "MakeImeDct: no GBK converter\n";
        return 1;
    }
    std::string out;
    int lines = 0;
    for (unsigned hi = 0x81; hi <= 0xFE; ++hi) {
        for (unsigned lo = 0x40; lo <= 0xFE; ++lo) {
            if (lo == 0x7F) continue;
            const std::string ch = gbkToUtf8(cd, static_cast<unsigned char>(hi), static_cast<unsigned char>(lo));
            if (ch.size() < 3) continue;
            const char wb = letterOf(wubi, ch);
            const char wbh = letterOf(stroke, ch);
            const char py = letterOf(mandarin, pinyin, ch);
            if (wb == ' ' && wbh == ' ' && py == ' ') continue;
            // Columns 1-2 the character, 7 wubi, 13 strokes, 37 pinyin.
            std::string line(37, ' ');
            line[0] = static_cast<char>(hi);
            line[1] = static_cast<char>(lo);
            line[6] = wb;
            line[12] = wbh;
            line[36] = py;
            out += line;
            out += "\r\n";
            ++lines;
        }
    }
    iconv_close(cd);

    const std::string tmp = target + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << out;
        if (!f) {
            std::cerr << "MakeImeDct: cannot write " << tmp << "\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        std::cerr << "MakeImeDct: cannot replace " << target << "\n";
        return 1;
    }
    std::cout << "MakeImeDct: " << lines << " characters\n";
    return 0;
}
