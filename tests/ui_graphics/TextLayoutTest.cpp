// Spaced and justified text output, turned text, and fitting whole
// characters to a width, checked on the recording canvas; widths come from
// the same canvas, so the tests hold for any installed font.
#include <gtest/gtest.h>

#include "Gbk.h"
#include "Graphics.h"
#include "Metafile.h"
#include "TextLayout.h"

namespace {

std::vector<std::pair<std::string, TPoint>> runs(const TMetafileCanvas& c) {
    std::vector<std::pair<std::string, TPoint>> r;
    for (auto* t : c.TextRecords()) r.push_back({t->Text, t->Points[0]});
    return r;
}

TEST(TextLayout, characterSpacingFollowsEveryCharacter) {
    TMetafileCanvas c(nullptr);
    const int a = c.TextWidth("借"), b = c.TextWidth("阅");
    EXPECT_EQ(TextWidthSpaced(&c, "借阅", 3), a + b + 6);
    EXPECT_EQ(TextOutSpaced(&c, 10, 5, "借阅", 3), a + b + 6);
    auto r = runs(c);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].first, "借");
    EXPECT_EQ(r[0].second, (TPoint{10, 5}));
    EXPECT_EQ(r[1].second, (TPoint{10 + a + 3, 5}));
}

TEST(TextLayout, withoutExtrasTheTextGoesOutAsOneRun) {
    TMetafileCanvas c(nullptr);
    TextOutSpaced(&c, 0, 0, "a b", 0, 0);
    ASSERT_EQ(runs(c).size(), 1u);
    EXPECT_EQ(runs(c)[0].first, "a b");
}

TEST(TextLayout, justificationSpreadsTheSparePixelsOverTheBlanksFirstOnesFirst) {
    TMetafileCanvas c(nullptr);
    // 5 spare pixels over 2 blanks: 3 after the first, 2 after the second.
    const int w = TextOutSpaced(&c, 0, 0, "a b c", 0, 5);
    auto r = runs(c);
    ASSERT_EQ(r.size(), 5u);
    const int a = c.TextWidth("a"), sp = c.TextWidth(" "), b = c.TextWidth("b");
    EXPECT_EQ(r[2].second.X, a + sp + 3);
    EXPECT_EQ(r[4].second.X, a + sp + 3 + b + sp + 2);
    EXPECT_EQ(w, c.TextWidth("a b c") + 5);
}

TEST(TextLayout, turnedTextAdvancesUpwards) {
    TMetafileCanvas c(nullptr);
    c.Font()->SetOrientation(900);
    const int a = c.TextWidth("甲");
    TextOutSpaced(&c, 40, 100, "甲乙", 2);
    auto r = runs(c);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].second, (TPoint{40, 100 - a - 2}));
}

TEST(TextLayout, fittingTakesWholeCharactersOnly) {
    TMetafileCanvas c(nullptr);
    const std::string text = "图书馆";
    const int two = c.TextWidth("图书");
    EXPECT_EQ(FitCharacters(&c, text, two), std::string("图书").size());
    EXPECT_EQ(FitCharacters(&c, text, two - 1), std::string("图").size());
    EXPECT_EQ(FitCharacters(&c, text, 0), 0u);
    EXPECT_EQ(FitCharacters(&c, text, two + 2, 1), std::string("图书").size());
    EXPECT_EQ(FitCharacters(&c, text, two + 1, 1), std::string("图").size());
    // Whatever the cut, the piece is whole GBK.
    for (int w = 0; w < c.TextWidth(text) + 2; ++w)
        EXPECT_EQ(GbkToUtf8(Utf8ToGbk(text.substr(0, FitCharacters(&c, text, w)))), text.substr(0, FitCharacters(&c, text, w)));
}

} // namespace
