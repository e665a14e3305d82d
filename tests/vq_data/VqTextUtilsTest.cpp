// Comma lists, the case-blind replace, database error wording, the input
// codes over "Ime.DCT" and single INI values.
#include "vq/data/VqTextUtils.h"

#include "Gbk.h"
#include "SysUtils.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

namespace {

// One case of IsInCommaList: the list, the value looked up and whether it must be found; name
// labels the case.
struct CommaRow {
    const char* name;
    const char* list;
    const char* value;
    bool expected;
};

class CommaList : public ::testing::TestWithParam<CommaRow> {};

// The rows pin what an item is. Items end at a comma or a line break, and they are compared
// case-blind and whole, with no trimming. So "BMaterial, BStock" holds " BStock" and not "BStock".
// "a,,b" has an empty item between its commas, while "a," ends with no item, so an empty value
// matches only the former.
TEST_P(CommaList, findsItemsIgnoringCaseWithoutTrimming) {
    const CommaRow& r = GetParam();
    EXPECT_EQ(IsInCommaList(r.list, r.value), r.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, CommaList,
                         ::testing::Values(CommaRow{"caseIgnored", "BMaterial,BStock", "bstock", true},
                                           CommaRow{"blankAfterCommaIsPartOfItem", "BMaterial, BStock", "BStock",
                                                    false},
                                           CommaRow{"emptyListHasNoItems", "", "", false},
                                           CommaRow{"twoCommasMakeAnEmptyItem", "a,,b", "", true},
                                           CommaRow{"trailingCommaMakesNoItem", "a,", "", false},
                                           CommaRow{"lineBreakSeparates", "ICName\r\nISName", "isname", true},
                                           CommaRow{"chineseItem", "书名,作者", "作者", true},
                                           CommaRow{"partialIsNoMatch", "BStock", "BSto", false}),
                         RowName());

// Both "Field" and "FIELD" match "field", and the text around each match keeps its own case and
// spacing.
TEST(ReplaceTextNoCase, replacesEveryCaseOfTheWord) {
    EXPECT_EQ(ReplaceTextNoCase("Field a, FIELD b", "field", "字段"), "字段 a, 字段 b");
}

// The search used to restart at the beginning after each replacement, so a
// replacement holding the search text never finished.
TEST(ReplaceTextNoCase, replacementContainingSearchEndsAfterOnePass) {
    // The replacement "xaby" holds the search text "ab" again. Each of the two "ab" must become
    // "xaby" exactly once, which shows the scan resumes after the inserted text.
    EXPECT_EQ(ReplaceTextNoCase("ab ab", "AB", "xaby"), "xaby xaby");
}

// One message and the wording TranslateDBError must give for it.
struct ErrorRow {
    const char* name;
    const char* message;
    const char* expected;
};

class DBError : public ::testing::TestWithParam<ErrorRow> {};

// A known phrase is rewritten in place and the rest of the message is kept, as with "'x' is"
// before the float wording. The duplicate-key row shows its wording replacing the whole message.
// In the mixed row only "must have a value" is rewritten and "Key violation; " is kept as it was.
// An unknown message comes back unchanged.
TEST_P(DBError, isWordedForTheOperator) { EXPECT_EQ(TranslateDBError(GetParam().message), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Rows, DBError,
    ::testing::Values(ErrorRow{"mustHaveValue", "Field 'Code' must have a value", "字段 'Code' 值不能为空"},
                      ErrorRow{"duplicateKeyReplacesAll", "duplicate key in Field x", "主键字段不得重复!"},
                      ErrorRow{"notValidFloat", "'x' is not a valid float", "'x' is 您输入的数字不合法"},
                      ErrorRow{"firstMatchDecides", "Key violation; must have a value", "Key violation; 值不能为空"},
                      ErrorRow{"unknownUnchanged", "disk full", "disk full"}),
    RowName());

// Each test gets a fresh temporary folder, and the executable folder is pointed at it, so the
// tests' own Ime.DCT is the dictionary BuildInputCodes reads. TearDown resets the executable
// folder to "" so later tests do not see this folder.
class InputCodes : public ::testing::Test {
protected:
    void SetUp() override {
        // The trailing delimiter lets dir_ + "Ime.DCT" form a path inside the folder.
        dir_ = IncludeTrailingPathDelimiter(GetTempFileName() + "_ime");
        ForceDirectories(dir_);
        SetExeDirForTesting(dir_);
    }
    void TearDown() override { SetExeDirForTesting(""); }
    // A dictionary line: the GBK character, then the codes in columns 7, 13
    // and 37.
    static std::string line(const std::string& ch, char wb, char wbh, char py) {
        // Example: line("图", 'l', 'z', 't') gives the two GBK bytes of 图 padded with blanks to 40
        // bytes, then 'l' at index 6, 'z' at 12 and 't' at 36.
        std::string l = Utf8ToGbk(ch);
        l.resize(40, ' ');
        l[6] = wb;
        l[12] = wbh;
        l[36] = py;
        return l;
    }
    std::string dir_;
};

// Trace for 图书: 图 gives py 't', wbh 'z' and wb 'l'; 书 takes its codes from its first line, 's',
// 'h' and 'n'. The later 书 line of 'x' is never used. The "old" values are replaced, not appended
// to, giving "ts", "zh" and "ln".
TEST_F(InputCodes, takesColumnsOfFirstMatchingLine) {
    AtomicWriteFile(dir_ + "Ime.DCT", line("图", 'l', 'z', 't') + "\r\n" + line("书", 'n', 'h', 's') + "\r\n" +
                                          line("书", 'x', 'x', 'x') + "\r\n");
    std::string py = "old", wbh = "old", wb = "old";
    BuildInputCodes("图书", py, wbh, wb);
    EXPECT_EQ(py, "ts");
    EXPECT_EQ(wbh, "zh");
    EXPECT_EQ(wb, "ln");
}

// With no Ime.DCT in the fresh folder, and again with empty text, all three outputs are cleared
// rather than left at their earlier values.
TEST_F(InputCodes, missingDictionaryGivesThreeEmptyCodes) {
    std::string py = "x", wbh = "y", wb = "z";
    BuildInputCodes("图书", py, wbh, wb);
    EXPECT_EQ(py + wbh + wb, "");
    BuildInputCodes("", py, wbh, wb);
    EXPECT_EQ(py + wbh + wb, "");
}

// Names that mix Chinese with letters, digits and signs: each single-byte
// character adds nothing and the Chinese characters after it keep their
// own codes (pinyin/strokes/wubi of a small dictionary).
struct MixedNameRow {
    // codes holds the expected py, wbh and wb joined by "/".
    const char* name;
    const char* text;
    const char* codes;
};

class MixedNameCodes : public InputCodes, public ::testing::WithParamInterface<MixedNameRow> {};

// Trace for "C++程序设计": the single bytes C, + and + add nothing. 程序设计 then gives py "cxsj", wbh
// "pddd" and wb "tyyy". In "程序ABC设计" the three letters are an odd number of bytes, so stepping in
// byte pairs would split 设. "SQL" has no Chinese, so all three codes are empty ("//").
TEST_P(MixedNameCodes, stepByCharacterNotByBytePair) {
    AtomicWriteFile(dir_ + "Ime.DCT", line("程", 't', 'p', 'c') + "\r\n" + line("序", 'y', 'd', 'x') + "\r\n" +
                                          line("设", 'y', 'd', 's') + "\r\n" + line("计", 'y', 'd', 'j') + "\r\n" +
                                          line("欧", 'a', 'h', 'o') + "\r\n" + line("阳", 'b', 's', 'y') + "\r\n" +
                                          line("娜", 'v', 'h', 'n') + "\r\n");
    std::string py, wbh, wb;
    BuildInputCodes(GetParam().text, py, wbh, wb);
    EXPECT_EQ(py + "/" + wbh + "/" + wb, GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(Rows, MixedNameCodes,
                         ::testing::Values(MixedNameRow{"latinPrefix", "C++程序设计", "cxsj/pddd/tyyy"},
                                           MixedNameRow{"quoteInside", "欧阳'娜娜", "oynn/hshh/abvv"},
                                           MixedNameRow{"oddLatinRunInside", "程序ABC设计", "cxsj/pddd/tyyy"},
                                           MixedNameRow{"digitsAndBlankAround", "1 程序 2", "cx/pd/ty"},
                                           MixedNameRow{"latinOnly", "SQL", "//"}),
                         RowName());

// Writes one GBK INI section holding an integer with a "#" note, two flags, a text with a "*" note
// and a non-number. TearDown removes the file.
class IniValue : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = GetTempFileName() + ".ini";
        // INI files are GBK on disk.
        AtomicWriteFile(file_,
                        Utf8ToGbk("[导入参数]\r\nRows=12 # rows\r\nOn=1\r\nOff=2\r\nName=abc * note\r\nBad=x1\r\n"));
    }
    void TearDown() override { DeleteFile(file_); }
    std::string file_;
};

// The default's type decides the conversion. "12 # rows" becomes the integer 12, and the key
// "rows" finds "Rows", so lookup ignores case. With a Boolean default "1" reads true and "2"
// false. "abc * note" reads "abc". A missing key gives the default itself.
TEST_F(IniValue, convertsByTheTypeOfTheDefault) {
    Variant v;
    ReadIniValue(file_, "导入参数", "rows", v, Variant(0));
    EXPECT_EQ(VarType(v), varInteger);
    EXPECT_EQ(v.AsInteger(), 12);
    ReadIniValue(file_, "导入参数", "On", v, Variant(false));
    EXPECT_TRUE(v.AsBoolean());
    ReadIniValue(file_, "导入参数", "Off", v, Variant(false));
    EXPECT_FALSE(v.AsBoolean());
    ReadIniValue(file_, "导入参数", "Name", v, Variant("d"));
    EXPECT_EQ(v.AsString(), "abc");
    ReadIniValue(file_, "导入参数", "Missing", v, Variant("dflt"));
    EXPECT_EQ(v.AsString(), "dflt");
}

// "x1" under an integer default raises Exception instead of falling back to the default.
TEST_F(IniValue, conversionErrorReachesTheCaller) {
    Variant v;
    EXPECT_THROW(ReadIniValue(file_, "导入参数", "Bad", v, Variant(0)), Exception);
}

// A key added by WriteIniString is found by ReadIniValue in the same section, converted by the
// integer default.
TEST_F(IniValue, writtenValueReadsBack) {
    WriteIniString(file_, "导入参数", "FirstRow", "3");
    Variant v;
    ReadIniValue(file_, "导入参数", "FirstRow", v, Variant(1));
    EXPECT_EQ(v.AsInteger(), 3);
}

// The result is the folder given to SetExeDirForTesting followed by the name. The folder is reset
// to "" afterwards for the tests that follow.
TEST(ExeRelativePath, isTheExecutablesFolderAndTheName) {
    SetExeDirForTesting("/opt/q/");
    EXPECT_EQ(GetExeRelativePath("ConnectSQL.ini"), "/opt/q/ConnectSQL.ini");
    SetExeDirForTesting("");
}

} // namespace
