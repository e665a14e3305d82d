// The pinyin initials the editors store, from the dictionary the build puts
// beside the program: every character with a public Mandarin reading gets
// its initial, whether GBK holds it or only GB18030 does (four bytes, or the
// two of GB18030's own for 䶮), in the basic plane or beyond it; a character
// without a reading adds no letter. Expected letters are the first letters
// of the Unicode character database's readings (𠮷: the reading of 吉).
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "SysUtils.h"
#include "vq/data/VqTextUtils.h"

#include <string>

namespace {

struct InitialRow {
    const char* name;
    const char* text;
    const char* py;
};

class ShippedDictionary : public ::testing::Test {
protected:
    void SetUp() override {
        std::string program = BUILD_DIR;
        program += "/program/";
        ASSERT_TRUE(FileExists(program + "Ime.DCT")) << "the build made no Ime.DCT in " << program;
        SetExeDirForTesting(program);
    }
    void TearDown() override { SetExeDirForTesting(""); }
};

class ShippedInitial : public ShippedDictionary, public ::testing::WithParamInterface<InitialRow> {};

TEST_P(ShippedInitial, pinyinInitialOfEveryCharacterWithAReading) {
    std::string py = "old", wbh, wb;
    BuildInputCodes(GetParam().text, py, wbh, wb);
    EXPECT_EQ(py, GetParam().py);
}

const InitialRow initialRows[] = {
    {"commonBasicPlane", "王", "w"},                  // U+738B wáng
    {"rareInGbk", "龘", "d"},                         // U+9F98 dá
    {"basicPlaneBeyondGbk", "鿍", "g"},               // U+9FCD gàng, four bytes
    {"extensionA", "㐀", "q"},                        // U+3400 qiū, four bytes
    {"extensionAWithTwoBytes", "䶮", "y"},            // U+4DAE yǎn, GB18030's FE9F
    {"extensionB", "𠮷", "j"},                        // U+20BB7, read as 吉 jí
    {"noReading", "龦", ""},                          // U+9FA6: strokes only
    {"nameBeyondGbk", "王𠮷", "wj"},
    {"beyondGbkAmongLettersAndGbk", "A𠮷B㐀王", "jqw"},
};
INSTANTIATE_TEST_SUITE_P(Rows, ShippedInitial, ::testing::ValuesIn(initialRows), RowName());

// A four-byte character's line carries its other two codes as well: 𠮷 is
// fkf in wubi and hshszh in strokes.
TEST_F(ShippedDictionary, characterBeyondGbkHasItsStrokeAndWubiLetters) {
    std::string py, wbh, wb;
    BuildInputCodes("王𠮷", py, wbh, wb);
    EXPECT_EQ(py + "/" + wbh + "/" + wb, "wj/hh/gf");
}

} // namespace
