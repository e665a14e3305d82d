// How a text object's line is wrapped: at the last blank that fits, between
// characters when a word is wider than the line, never inside a Chinese
// character, with paragraph marks on the lines that end a paragraph, and
// hyphenated only in Cyrillic words. Widths come from the canvas the engine
// measures and wraps its text objects on, in a proportional face.
#include <gtest/gtest.h>

#include "Graphics.h"
#include "report2/model/FR_TextLayout.h"

namespace {

using Lines = std::vector<std::string>;
const std::string M(1, frParagraphMark);

// The engine's measuring canvas in a text object's usual face: 10-point
// Arial at 96 pixels per inch.
TCanvas* measuring() {
    TCanvas* c = frMeasureCanvas();
    c->Font()->SetName("Arial");
    c->Font()->SetStyle({});
    c->Font()->SetHeight(-13);
    c->Font()->SetOrientation(0);
    return c;
}

TEST(Wrap, aLineThatFitsIsOneParagraph) {
    TCanvas& c = *measuring();
    EXPECT_EQ(WrapLine(&c, "借阅清单", 1000, false), (Lines{"借阅清单" + M}));
}

TEST(Wrap, breaksAfterTheLastBlankThatFits) {
    TCanvas& c = *measuring();
    EXPECT_EQ(WrapLine(&c, "aaa bbb ccc", c.TextWidth("aaa bbb"), false), (Lines{"aaa bbb", "ccc" + M}));
}

TEST(Wrap, aWordWiderThanTheLineBreaksBetweenCharacters) {
    TCanvas& c = *measuring();
    const int w = c.TextWidth("abcd");
    // The face is proportional: each later line holds as many characters
    // as measure within the width, not four of them.
    Lines want;
    for (std::string rest = "abcdefghij"; !rest.empty();) {
        size_t k = 1;
        while (k < rest.size() && c.TextWidth(rest.substr(0, k + 1)) <= w) ++k;
        want.push_back(rest.substr(0, k));
        rest.erase(0, k);
    }
    want.back() += M;
    ASSERT_EQ(want.front(), "abcd");
    ASSERT_GE(want.size(), 2u);
    EXPECT_EQ(WrapLine(&c, "abcdefghij", w, false), want);
}

TEST(Wrap, chineseBreaksBetweenCharactersNeverInsideOne) {
    TCanvas& c = *measuring();
    EXPECT_EQ(WrapLine(&c, "图书馆管理系统", c.TextWidth("图书馆"), false), (Lines{"图书馆", "管理系", "统" + M}));
    // One pixel short of two characters leaves one on the line.
    EXPECT_EQ(WrapLine(&c, "图书馆", c.TextWidth("图书") - 1, false), (Lines{"图", "书", "馆" + M}));
}

TEST(Wrap, characterSpacingCountsInTheWidth) {
    TCanvas& c = *measuring();
    EXPECT_EQ(WrapLine(&c, "图书馆", c.TextWidth("图书") + 4, false, 2), (Lines{"图书", "馆" + M}));
    EXPECT_EQ(WrapLine(&c, "图书馆", c.TextWidth("图书") + 3, false, 2), (Lines{"图", "书", "馆" + M}));
}

TEST(Wrap, lineEndsMakeParagraphsAndATrailingOneAddsNoEmptyLine) {
    TCanvas& c = *measuring();
    EXPECT_EQ(WrapLine(&c, "a\r\nb", 1000, false), (Lines{"a" + M, "b" + M}));
    EXPECT_EQ(WrapLine(&c, "ab\r\n", 1000, false), (Lines{"ab" + M}));
}

TEST(Wrap, cyrillicWordsHyphenateAtTheLastPlaceThatFits) {
    EXPECT_EQ(HyphenPositions("молоко"), (std::vector<int>{2, 4}));
    EXPECT_TRUE(HyphenPositions("abcdef").empty());
    EXPECT_TRUE(HyphenPositions("图书馆管理").empty());
    EXPECT_TRUE(HyphenPositions("дом").empty());
    TCanvas& c = *measuring();
    EXPECT_EQ(WrapLine(&c, "молоко", c.TextWidth("моло-"), true), (Lines{"моло-", "ко" + M}));
    // A Latin word of the same kind is cut between characters instead.
    const Lines latin = WrapLine(&c, "abcdef", c.TextWidth("abcd-"), true);
    ASSERT_GE(latin.size(), 2u);
    EXPECT_EQ(latin[0].find('-'), std::string::npos);
}

// The Western faces stored reports name are measured with the free faces
// made to the same widths, not with whatever face the system would put in
// their place, so lines break where they broke when the report was made.
struct FaceCase {
    const char* name;
    const char* stored;
    const char* sameWidths;
};
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class WesternFace : public testing::TestWithParam<FaceCase> {};

TEST_P(WesternFace, measuresAsItsMetricTwin) {
    const FaceCase& f = GetParam();
    const std::string text = "Reader 0123456789 WMiil";
    auto width = [&](const char* face) {
        TCanvas* c = measuring();
        c->Font()->SetName(face);
        c->Font()->SetSize(20);
        return c->TextWidth(text);
    };
    EXPECT_EQ(width(f.stored), width(f.sameWidths));
    EXPECT_NE(width(f.stored), width("DejaVu Sans"));
}

INSTANTIATE_TEST_SUITE_P(Faces, WesternFace,
                         testing::Values(FaceCase{"arial", "Arial", "Liberation Sans"},
                                         FaceCase{"timesNewRoman", "Times New Roman", "Liberation Serif"},
                                         FaceCase{"courierNew", "Courier New", "Liberation Mono"}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
