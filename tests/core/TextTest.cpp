// GBK conversion and byte measures, and the string helpers (trim, case,
// compare, quoting, search and replace).
#include <gtest/gtest.h>
#include <iconv.h>

#include "support/TestNames.h"

#include "Gbk.h"
#include "SysUtils.h"

namespace {

TEST(Gbk, roundTripsChineseText) {
    std::string text = "图书馆管理系统 Library 123";
    std::string gbk = Utf8ToGbk(text);
    // 图 is B9 CD... in GBK; every Chinese character is two bytes.
    EXPECT_EQ(gbk.size(), 7u * 2 + 12);
    EXPECT_EQ(uint8_t(gbk[0]), 0xCDu);
    EXPECT_EQ(uint8_t(gbk[1]), 0xBCu);
    EXPECT_EQ(GbkToUtf8(gbk), text);
}

TEST(Gbk, charactersBeyondGbkKeepTheirGb18030Form) {
    // The GB18030 forms of name characters GBK lacks, and of an emoji: the
    // rare ones of the basic plane and those beyond it take four bytes.
    const struct {
        std::string utf8, bytes;
    } rows[] = {
        {"𠮷", "\x95\x34\xB2\x35"},
        {"䶮", "\xFE\x9F"},
        {"𬱖", "\x99\x33\xC3\x36"},
        {"😀", "\x94\x39\xFC\x36"},
        {"\xC2\x80", "\x81\x30\x81\x30"},      // U+0080, the first four-byte code
        {"\xEF\xBF\xBD", "\x84\x31\xA4\x37"},  // a real replacement character
        {"\xF4\x8F\xBF\xBF", "\xE3\x32\x9A\x35"}, // U+10FFFF, the last
    };
    for (const auto& r : rows) {
        const std::string text = "张" + r.utf8 + "a";
        const std::string bytes = "\xD5\xC5" + r.bytes + "a";
        EXPECT_EQ(Utf8ToGbk(text), bytes) << r.utf8;
        EXPECT_EQ(GbkToUtf8(bytes), text) << r.utf8;
        EXPECT_EQ(GbkByteLength(text), int(bytes.size())) << r.utf8;
        // Measured as written: a cut never halves the character.
        EXPECT_EQ(GbkLeftBytes(text, int(bytes.size()) - 2), "张") << r.utf8;
        EXPECT_EQ(GbkCopyBytes(text, 3, int(r.bytes.size())), r.utf8) << r.utf8;
        std::string into(GbkRoomFor(text.size()), '\0');
        into.resize(Utf8ToGbkInto(text, into.data()));
        EXPECT_EQ(into, bytes) << r.utf8;
    }
    // A stray lead byte at the end, and one before a digit that starts no
    // four-byte form, stay one question mark each.
    EXPECT_EQ(GbkToUtf8(std::string("ab\xB0", 3)), "ab?");
    EXPECT_EQ(GbkToUtf8(std::string("\x95\x34\xB2", 3)), "?4?");
    EXPECT_EQ(GbkCharBytes(std::string("\x95\x34\xB2\x35", 4), 0), 4);
    EXPECT_EQ(GbkCharBytes(std::string("\xD5\xC5", 2), 0), 2);
}

// Every character GBK holds is written with the bytes iconv's GBK gives it,
// as the program wrote it before, and every GBK code reads as iconv reads
// it; every other code point round-trips through iconv's GB18030 form.
TEST(Gbk, gbkTextKeepsItsBytesAndEveryCharacterRoundTrips) {
    iconv_t toGbk = iconv_open("GBK", "UTF-8"), toGb = iconv_open("GB18030", "UTF-8");
    iconv_t fromGbk = iconv_open("UTF-8", "GBK");
    ASSERT_NE(toGbk, iconv_t(-1));
    ASSERT_NE(toGb, iconv_t(-1));
    ASSERT_NE(fromGbk, iconv_t(-1));
    auto convert = [](iconv_t cd, std::string in, std::string& out) {
        char buf[16];
        char* src = in.data();
        char* dst = buf;
        size_t srcLeft = in.size(), dstLeft = sizeof buf;
        const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        out.assign(buf, size_t(dst - buf));
        return ok;
    };
    int gbkChecked = 0, otherChecked = 0, wrong = 0;
    std::string utf8, want;
    for (char32_t cp = 1; cp <= 0x10FFFF && wrong < 10; cp += cp < 0x10000 ? 1 : 7) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        utf8.clear();
        Utf8Append(utf8, cp);
        const bool inGbk = convert(toGbk, utf8, want) && !want.empty() && want.size() <= 2;
        // (iconv drops the tag characters without a word.)
        if (!inGbk && (!convert(toGb, utf8, want) || want.empty())) continue;
        const std::string got = Utf8ToGbk(utf8);
        if (got != want) {
            ++wrong;
            ADD_FAILURE() << std::hex << "U+" << uint32_t(cp) << " written wrong";
        } else if (!inGbk && GbkToUtf8(got) != utf8) {
            ++wrong;
            ADD_FAILURE() << std::hex << "U+" << uint32_t(cp) << " reads back wrong";
        }
        ++(inGbk ? gbkChecked : otherChecked);
    }
    EXPECT_GT(gbkChecked, 21000);
    EXPECT_GT(otherChecked, 100000);
    std::string gbk;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            gbk.assign({char(lead), char(trail)});
            if (trail == 0x7F || !convert(fromGbk, gbk, want)) continue;
            EXPECT_EQ(GbkToUtf8(gbk), want) << std::hex << lead << trail;
        }
    // The one single byte above ASCII old files hold: the euro sign, which
    // is still written so.
    EXPECT_EQ(GbkToUtf8("\x80"), "€");
    EXPECT_EQ(Utf8ToGbk("€"), "\x80");
    iconv_close(toGbk);
    iconv_close(toGb);
    iconv_close(fromGbk);
}

TEST(Gbk, readsEachKindOfGbkByteAsItsCharacter) {
    const struct {
        std::string gbk, utf8;
    } rows[] = {
        {"\xA1\xA4", "\xC2\xB7"},           // a middle dot: two bytes in UTF-8
        {"\xCD\xBC", "图"},                 // a Chinese character: three
        {"\x80", "\xE2\x82\xAC"},           // the one single byte above ASCII: the euro sign
        {"\xB0 A", "? A"},                  // a lead byte without its trail, then a blank read on its own
        {"a\x1F\xCD\xBC\x1F" "b", "a\x1F图\x1F" "b"}, // control bytes between values pass through
    };
    for (const auto& r : rows) {
        EXPECT_EQ(GbkToUtf8(r.gbk), r.utf8) << r.utf8;
        std::string into(r.gbk.size() * 3, '\0');
        into.resize(GbkToUtf8Into(r.gbk, into.data()));
        EXPECT_EQ(into, r.utf8) << r.utf8;
    }
}

TEST(Gbk, eachMalformedByteBecomesOneQuestionMark) {
    const struct {
        std::string utf8, gbk;
    } rows[] = {
        {"a\xE5\x9B", "a??"},                   // cut off at the end
        {"\xE5\x41\x42", "?AB"},               // not followed by continuation bytes
        {"\xED\xA0\x80", "???"},               // a surrogate half
        {"\xE0\x80\x80", "???"},               // an overlong form
        {"\xE5\x9B\xBE\xE5\x9B", "\xCD\xBC??"}, // a whole character, then a cut one
    };
    for (const auto& r : rows) EXPECT_EQ(Utf8ToGbk(r.utf8), r.gbk) << r.utf8;
}

struct SliceRow {
    const char* name;
    const char* text;
    int n;
    const char* expected;
};

class GbkLeftBytesTest : public testing::TestWithParam<SliceRow> {};

TEST_P(GbkLeftBytesTest, neverSplitsACharacter) {
    EXPECT_EQ(GbkLeftBytes(GetParam().text, GetParam().n), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, GbkLeftBytesTest,
                         testing::Values(SliceRow{"AsciiOnly", "abcdef", 4, "abcd"},
                                         SliceRow{"WholeChinese", "中文书名", 4, "中文"},
                                         SliceRow{"OddCutDropsHalf", "中文书名", 5, "中文"},
                                         SliceRow{"MixedOddCut", "a中b文", 2, "a"},
                                         SliceRow{"MixedExact", "a中b文", 4, "a中b"},
                                         SliceRow{"LongerThanText", "中a", 10, "中a"}, SliceRow{"Zero", "中a", 0, ""}),
                         RowName());

TEST(Gbk, byteLengthsAndCopies) {
    EXPECT_EQ(GbkByteLength("读者ABC"), 7);
    EXPECT_EQ(GbkByteLength(""), 0);
    EXPECT_EQ(GbkCopyBytes("中文书名", 3, 4), "文书");
    // Bytes 2..5 cut 中 and 名 in half: both stay out.
    EXPECT_EQ(GbkCopyBytes("中文书名", 2, 5), "文书");
    EXPECT_EQ(GbkCopyBytes("ab中", 2, 3), "b中");
    EXPECT_TRUE(IsDBCSLeadByte(0xB0));
    EXPECT_FALSE(IsDBCSLeadByte('A'));
    EXPECT_EQ(Utf8Length("中a文"), 3);
    EXPECT_EQ(Utf8Copy("中a文书", 2, 2), "a文");
    EXPECT_TRUE(IsValidUtf8("中文"));
    EXPECT_FALSE(IsValidUtf8(std::string("\xD6\xD0", 2)));
}

TEST(Gbk, compareByGbkBytesWithoutConverting) {
    EXPECT_EQ(CompareGbk("ab", "abc", false), -1);
    EXPECT_EQ(CompareGbk("abc", "ab", false), 1);
    EXPECT_EQ(CompareGbk("中文", "中文", false), 0);
    EXPECT_EQ(CompareGbk("abc", "ABC", true), 0);
    EXPECT_EQ(CompareGbk("abc", "ABC", false), 1);
    // 啊 (B0A1) is the first character of GBK level one; a letter sorts
    // before any Chinese character.
    EXPECT_EQ(CompareGbk("啊", "z", false), 1);
    EXPECT_EQ(CompareGbk("", "", false), 0);
    EXPECT_EQ(CompareGbk("", "a", false), -1);
}

TEST(Strings, trimAndCase) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(UpperCase("abc中x"), "ABC中X");
    EXPECT_EQ(LowerCase("ABC"), "abc");
    EXPECT_EQ(CompareText("abc", "ABD"), -1);
    EXPECT_TRUE(SameText("Admin", "ADMIN"));
    EXPECT_EQ(AnsiCompareText("admin", "ADMIN"), 0);
    EXPECT_LT(AnsiCompareStr("admin", "Admin"), 0);
    // GBK order is pinyin order: 安 (an) before 北 (bei) before 中 (zhong).
    EXPECT_LT(AnsiCompareText("安", "北"), 0);
    EXPECT_LT(AnsiCompareText("北", "中"), 0);
    EXPECT_LT(AnsiCompareText("Z", "安"), 0);
}

TEST(Strings, quotedStrDoublesInnerQuotes) {
    EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(QuotedStr("x' or '1'='1"), "'x'' or ''1''=''1'");
    EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(AnsiDequotedStr("'O''Brien'", '\''), "O'Brien");
}

TEST(Strings, searchReplaceAndSlices) {
    TReplaceFlags all{rfReplaceAll};
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", {}), "a+b-c");
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", all), "a+b+c");
    EXPECT_EQ(StringReplace("Top top TOP", "top", "x", TReplaceFlags{rfReplaceAll, rfIgnoreCase}), "x x x");
    EXPECT_EQ(Pos("b", "abc"), 2);
    EXPECT_EQ(Pos("z", "abc"), 0);
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Copy("abc", 3, 10), "c");
    EXPECT_EQ(Copy("abc", 5, 1), "");
    std::string s = "abcdef";
    Delete(s, 2, 2);
    EXPECT_EQ(s, "adef");
    Insert("XY", s, 2);
    EXPECT_EQ(s, "aXYdef");
    EXPECT_EQ(LastDelimiter("/.", "a/b.c"), 4);
    EXPECT_EQ(StringOfChar('-', 3), "---");
}

} // namespace
