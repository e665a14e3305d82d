// The shared small routines: digit test, weekday numeral, the input-code
// look-up over a dictionary written for the test, and the two boxes.
#include "CoreFixture.h"

#include "Gbk.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uGlobal.h"

namespace {

struct DigitsRow {
    const char* name;
    const char* text;
    bool expected;
};
class IsDigitsOnlyCoreTest : public ::testing::TestWithParam<DigitsRow> {};
TEST_P(IsDigitsOnlyCoreTest, answers) { EXPECT_EQ(IsDigitsOnly(GetParam().text), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Rows, IsDigitsOnlyCoreTest,
                         ::testing::Values(DigitsRow{"empty", "", true}, DigitsRow{"digits", "0123456789", true},
                                           DigitsRow{"letterAfter", "12a", false}, DigitsRow{"sign", "-1", false},
                                           DigitsRow{"blank", "1 2", false}, DigitsRow{"point", "1.5", false},
                                           DigitsRow{"chinese", "一", false}),
                         RowName());

// Each day from 0 to 6 must replace the text, while -1 and 7 must leave it exactly as it was
// rather than emptying it.
TEST(WeekdayCharCoreTest, numeralsForZeroToSixAndNothingElse) {
    const char* expected[] = {"日", "一", "二", "三", "四", "五", "六"};
    for (int d = 0; d <= 6; ++d) {
        // Starting from "x" proves the numeral replaces the text instead of being added to it.
        std::string s = "x";
        WeekdayChar(d, s);
        EXPECT_EQ(s, expected[d]) << d;
    }
    for (int d : {-1, 7}) {
        std::string s = "unchanged";
        WeekdayChar(d, s);
        EXPECT_EQ(s, "unchanged") << d;
    }
}

class InputCodesCoreTest : public CoreFixture {
protected:
    // Lines in the dictionary's fixed columns: the character, wubi at 7,
    // strokes at 13, pinyin initial at 37.
    static std::string line(const std::string& ch, char wb, char wbh, char py) {
        // The character's GBK form takes two bytes, so the four blanks put the wubi letter at
        // 1-based column 7, five more blanks put strokes at 13, and twenty-three more put the
        // pinyin initial at 37.
        std::string l = Utf8ToGbk(ch);
        l += std::string(4, ' ') + wb + std::string(5, ' ') + wbh + std::string(23, ' ') + py;
        return l;
    }
};

TEST_F(InputCodesCoreTest, oneLetterPerCharacterFirstLineWins) {
    // The third line repeats 图 with x codes; expecting l, z and t shows that the first matching
    // line is the one used.
    AtomicWriteFile(dir_ + "Ime.DCT", line("图", 'l', 'z', 't') + "\r\n" + line("书", 'n', 'h', 's') + "\r\n" +
                                          line("图", 'x', 'x', 'x') + "\r\n");
    // Starting from "old" shows the three outputs are replaced, not appended to.
    std::string py = "old", wbh = "old", wb = "old";
    LookupInputCodes("图书", py, wbh, wb);
    EXPECT_EQ(py, "ts");
    EXPECT_EQ(wbh, "zh");
    EXPECT_EQ(wb, "ln");
}

// A letter is a character of its own: it adds nothing, and the Chinese
// character after it keeps its codes.
TEST_F(InputCodesCoreTest, letterAddsNothingAndTheCharacterAfterItKeepsItsCodes) {
    AtomicWriteFile(dir_ + "Ime.DCT", line("书", 'n', 'h', 's') + "\n");
    std::string py, wbh, wb;
    LookupInputCodes("A书", py, wbh, wb);
    EXPECT_EQ(py, "s");
    EXPECT_EQ(wbh, "h");
    EXPECT_EQ(wb, "n");
}

TEST_F(InputCodesCoreTest, shortLineGivesEmptyLetterThere) {
    // The line stops right after the strokes letter, before column 37, so pinyin comes back empty
    // while wubi and strokes are still read.
    std::string shortLine = Utf8ToGbk("书") + "    n     h";
    AtomicWriteFile(dir_ + "Ime.DCT", shortLine + "\n");
    std::string py, wbh, wb;
    LookupInputCodes("书", py, wbh, wb);
    EXPECT_EQ(py, "");
    EXPECT_EQ(wbh, "h");
    EXPECT_EQ(wb, "n");
}

// Nothing writes Ime.DCT in this test, so all three outputs must be emptied even though they start
// non-empty.
TEST_F(InputCodesCoreTest, missingDictionaryGivesEmptyCodes) {
    std::string py = "a", wbh = "b", wb = "c";
    LookupInputCodes("图书", py, wbh, wb);
    EXPECT_EQ(py + wbh + wb, "");
}

TEST(BoxesCoreTest, infoBoxShowsTextUnderInformationCaption) {
    TSeamScript script;
    // Any mismatch the script reports becomes a test failure instead of passing unseen.
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    // The script answers the box with IDOK and checks its text and caption; an empty Unused list
    // afterwards shows the box was really shown.
    script.ExpectMessage("备份成功！", IDOK, "信息");
    ShowInfoBox("备份成功！");
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].Caption, "信息");
    EXPECT_EQ(script.Shown()[0].Text, "备份成功！");
    EXPECT_TRUE(script.Unused().empty());
}

TEST(BoxesCoreTest, discardExitIsTrueOnlyForYes) {
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    // The expectations are used in order, so the first call gets IDYES and returns true, and the
    // second gets IDNO and returns false.
    script.ExpectMessage("数据未存盘，是否退出？", IDYES, "提示！");
    script.ExpectMessage("数据未存盘，是否退出？", IDNO, "提示！");
    EXPECT_TRUE(ConfirmDiscardExit());
    EXPECT_FALSE(ConfirmDiscardExit());
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
