// The generated input-code dictionary beside the executable: byte layout of
// known characters' lines, coverage of the common character set, and the
// pinyin initials of the 3,755 commonest characters against an independent
// pinyin library.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::string> loadDictionary() {
    std::ifstream in(std::string(BUILD_DIR) + "/program/Ime.DCT", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string all = s.str();
    std::map<std::string, std::string> lines;
    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = all.find("\r\n", at);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(at, end - at);
        if (line.size() >= 2) lines.emplace(line.substr(0, 2), line);
        at = end + 2;
    }
    return lines;
}

struct Known {
    const char* name;
    const char* gbk; // the character's two GBK bytes
    char wb, wbh, py;
};


class ImeDct : public ::testing::TestWithParam<Known> {};

TEST_P(ImeDct, lineHoldsCodesAtTheirColumns) {
    static const auto lines = loadDictionary();
    ASSERT_FALSE(lines.empty()) << "Ime.DCT missing from the program folder";
    const Known& k = GetParam();
    const auto it = lines.find(k.gbk);
    ASSERT_NE(it, lines.end());
    std::string expected(37, ' ');
    expected[0] = k.gbk[0];
    expected[1] = k.gbk[1];
    expected[6] = k.wb;
    expected[12] = k.wbh;
    expected[36] = k.py;
    EXPECT_EQ(it->second, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, ImeDct,
    ::testing::Values(Known{"Zhong", "\xD6\xD0", 'k', 's', 'z'}, Known{"Hao", "\xBA\xC3", 'v', 'z', 'h'},
                      Known{"Yi", "\xD2\xBB", 'g', 'h', 'y'}, Known{"XingMostlyX", "\xD0\xD0", 't', 'p', 'x'},
                      Known{"A", "\xB0\xA1", 'k', 's', 'a'}, Known{"Shu", "\xCA\xE9", 'n', 'z', 's'},
                      // Read ye and guang in simplified text (xie and an only
                      // as old variants of other characters).
                      Known{"YeNotXie", "\xD2\xB6", 'k', 's', 'y'},
                      Known{"GuangNotAn", "\xB9\xE3", 'y', 'n', 'g'},
                      // Wubi's one-key codes are not the first root: 不 gii,
                      // 我 trnt, 有 def.
                      Known{"BuFullCode", "\xB2\xBB", 'g', 'h', 'b'},
                      Known{"WoFullCode", "\xCE\xD2", 't', 'p', 'w'},
                      Known{"YouFullCode", "\xD3\xD0", 'd', 'h', 'y'}),
    RowName());

TEST(ImeDctCoverage, everyCommonCharacterHasAllThreeCodes) {
    const auto lines = loadDictionary();
    int missing = 0;
    for (unsigned hi = 0xB0; hi <= 0xF7; ++hi)
        for (unsigned lo = 0xA1; lo <= 0xFE; ++lo) {
            if (hi == 0xD7 && lo > 0xF9) continue;
            const auto it = lines.find(std::string{char(hi), char(lo)});
            if (it == lines.end() || it->second[6] == ' ' || it->second[12] == ' ' || it->second[36] == ' ') ++missing;
        }
    EXPECT_EQ(missing, 0);
}

std::string commandOutput(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The first level of GB2312, its 3,755 commonest characters, as GBK bytes.
std::vector<std::string> commonCharacters() {
    std::vector<std::string> out;
    for (unsigned hi = 0xB0; hi <= 0xD7; ++hi)
        for (unsigned lo = 0xA1; lo <= 0xFE; ++lo)
            if (hi != 0xD7 || lo <= 0xF9) out.push_back(std::string{char(hi), char(lo)});
    return out;
}

// The characters in UTF-8 by iconv, one entry each (all three bytes long).
std::vector<std::string> inUtf8(const std::vector<std::string>& gbk) {
    const std::string file = testing::TempDir() + "gb2312-level1.txt";
    {
        std::ofstream f(file, std::ios::binary);
        for (const std::string& c : gbk) f << c;
    }
    const std::string text = commandOutput("iconv -f GB2312 -t UTF-8 '" + file + "'");
    std::remove(file.c_str());
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 3 <= text.size(); at += 3) out.push_back(text.substr(at, 3));
    return out;
}

// The first letter of each character's pinyin by the pinyin library's own
// command: its most common reading, or with heteronyms every reading
// ("k,h"); one entry per character.
std::vector<std::string> libraryInitials(const std::vector<std::string>& utf8, bool heteronyms) {
    const std::string file = testing::TempDir() + "gb2312-level1-utf8.txt";
    {
        std::ofstream f(file, std::ios::binary);
        for (const std::string& c : utf8) f << c;
    }
    const std::string out = commandOutput(std::string("pinyin ") + (heteronyms ? "-e " : "") + "-s z <'" + file + "' 2>&1");
    std::remove(file.c_str());
    return words(out);
}

TEST(ImeDctPinyin, commonCharactersTakeTheInitialOfTheirCommonReading) {
    const auto lines = loadDictionary();
    ASSERT_FALSE(lines.empty()) << "Ime.DCT missing from the program folder";
    const std::vector<std::string> chars = commonCharacters();
    ASSERT_EQ(chars.size(), 3755u);
    const std::vector<std::string> utf8 = inUtf8(chars);
    ASSERT_EQ(utf8.size(), chars.size());
    const std::vector<std::string> common = libraryInitials(utf8, false);
    const std::vector<std::string> every = libraryInitials(utf8, true);
    ASSERT_EQ(common.size(), chars.size())
        << "the pinyin command (scripts/install-deps.sh installs it) gave: " << commandOutput("pinyin -s z 2>&1 </dev/null");
    ASSERT_EQ(every.size(), chars.size());
    // Two characters whose two readings are both in everyday use, where the
    // pinyin library and the Unicode readings name different ones first:
    // 咳 ke (咳嗽) and hai, 埔 pu (黄埔) and bu (大埔).
    const std::set<std::string> eitherReading = {"咳", "埔"};
    std::string wrong;
    int mismatches = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const auto it = lines.find(chars[i]);
        const char py = it == lines.end() || it->second.size() < 37 ? ' ' : it->second[36];
        const bool agrees = common[i] == std::string(1, py) ||
                            (eitherReading.count(utf8[i]) && every[i].find(py) != std::string::npos);
        if (agrees) continue;
        ++mismatches;
        wrong += utf8[i] + std::string(1, py) + "/" + common[i] + " ";
    }
    EXPECT_EQ(mismatches, 0) << "dictionary/library: " << wrong;
}

} // namespace
