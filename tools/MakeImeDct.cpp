// Build-time generator of "Ime.DCT", the input-code dictionary the program
// reads to fill the PY, WB and WBH columns: one line per Chinese character,
// its bytes in the program's own GBK-or-GB18030 form (two bytes, or four for
// a character GBK lacks: 𠮷, 㐀, 鿃), its wubi letter at byte column 7, its
// five-stroke letter (h s p n z) at column 13 and its pinyin initial at
// column 37. The bytes come from the program's conversion itself, so a name
// it stores finds the line of each of its characters.
// It reads the packaged input-method tables, the Unicode character
// database's readings and the few readings that database lacks
// (MissingReadings.txt); it is not part of the program.
//
// Usage: MakeImeDct <rime-data folder> <Unihan_Readings.txt[.bz2]> <missing readings> <output file>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Gbk.h"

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
// MissingReadings.txt has the same lines.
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

char letterOf(const Table& t, const std::string& ch) {
    const auto it = t.find(ch);
    return it == t.end() ? ' ' : it->second.letter;
}

// The first table that knows the character.
char letterOf(std::initializer_list<const Table*> tables, const std::string& ch) {
    for (const Table* t : tables)
        if (const char c = letterOf(*t, ch); c != ' ') return c;
    return ' ';
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: MakeImeDct <rime-data folder> <Unihan_Readings.txt[.bz2]> <missing readings> "
                     "<output file>\n";
        return 2;
    }
    const std::string dir = argv[1];
    const std::string target = argv[4];
    const Table wubi = readTable(dir + "/wubi86.dict.yaml", false, true);
    const Table stroke = readTable(dir + "/stroke.dict.yaml", false);
    const Table mandarin = readMandarin(argv[2]);
    const Table missing = readMandarin(argv[3]);
    // For the few compatibility ideographs the database gives no reading.
    const Table pinyin = readTable(dir + "/luna_pinyin.dict.yaml", true);

    // Every character some table knows, beyond the basic plane and beyond
    // GBK as well: names are stored in GB18030, and a character left out
    // here gives its name no letter at all. Two characters can share the
    // program's bytes (a private-use code GBK gave a character GB18030
    // later named); the line goes to the one those bytes read back as.
    std::set<std::string> characters;
    for (const Table* t : {&wubi, &stroke, &mandarin, &missing, &pinyin})
        for (const auto& entry : *t) characters.insert(entry.first);
    struct Line {
        std::string text;
        bool readsBack;
    };
    std::map<std::string, Line> lines;
    for (const std::string& ch : characters) {
        const std::string bytes = Utf8ToGbk(ch);
        if (bytes.size() != 2 && bytes.size() != 4) continue;
        const bool readsBack = GbkToUtf8(bytes) == ch;
        const auto known = lines.find(bytes);
        if (known != lines.end() && (known->second.readsBack || !readsBack)) continue;
        const char wb = letterOf({&wubi}, ch);
        const char wbh = letterOf({&stroke}, ch);
        const char py = letterOf({&mandarin, &missing, &pinyin}, ch);
        if (wb == ' ' && wbh == ' ' && py == ' ') continue;
        // Columns 1-2 (or 1-4) the character, 7 wubi, 13 strokes, 37 pinyin.
        std::string line(37, ' ');
        line.replace(0, bytes.size(), bytes);
        line[6] = wb;
        line[12] = wbh;
        line[36] = py;
        lines[bytes] = Line{line, readsBack};
    }
    std::string out;
    for (const auto& entry : lines) out += entry.second.text + "\r\n";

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
    std::cout << "MakeImeDct: " << lines.size() << " characters\n";
    return 0;
}
