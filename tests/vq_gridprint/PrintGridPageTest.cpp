// The page settings and the rules the grid layout starts from.
#include "vq/gridprint/PrintGridPage.h"

#include <gtest/gtest.h>

#include <tuple>

#include "support/TestNames.h"

using namespace vq::gridprint;

namespace {

// A fresh page is A4 at 210 x 297 mm, portrait, with 20 mm top and bottom margins and 15 mm left
// and right margins.
TEST(PrintGridPage, startsAsPortraitA4WithItsMargins) {
    TPGPage p;
    EXPECT_EQ(p.PaperSize, qrpA4);
    EXPECT_DOUBLE_EQ(p.Width, 210);
    EXPECT_DOUBLE_EQ(p.Length, 297);
    EXPECT_DOUBLE_EQ(p.TopMargin, 20);
    EXPECT_DOUBLE_EQ(p.BottomMargin, 20);
    EXPECT_DOUBLE_EQ(p.LeftMargin, 15);
    EXPECT_DOUBLE_EQ(p.RightMargin, 15);
    EXPECT_EQ(p.Orientation, poPortrait);
}

// SetPaperSize overwrites Width and Length in mm from the chosen paper, whatever they held before.
// For Ledger only the width is checked.
TEST(PrintGridPage, paperSizeSetsWidthAndLength) {
    TPGPage p;
    p.SetPaperSize(qrpQuarto);
    EXPECT_DOUBLE_EQ(p.Width, 215);
    EXPECT_DOUBLE_EQ(p.Length, 275);
    p.SetPaperSize(qrpEnv9);
    EXPECT_DOUBLE_EQ(p.Width, 98.43);
    EXPECT_DOUBLE_EQ(p.Length, 225.4);
    p.SetPaperSize(qrpLedger);
    EXPECT_DOUBLE_EQ(p.Width, 431.8);
}

// Custom paper leaves Width and Length as the caller set them. In portrait the sheet sizes report
// them unchanged.
TEST(PrintGridPage, customPaperKeepsThePagesOwnSize) {
    TPGPage p;
    p.Width = 241;
    p.Length = 140;
    p.SetPaperSize(qrpCustom);
    EXPECT_DOUBLE_EQ(p.SheetWidthMm(), 241);
    EXPECT_DOUBLE_EQ(p.SheetLengthMm(), 140);
}

// Landscape swaps the reported sheet sizes, so A4 reads 297 mm across and 210 mm down.
TEST(PrintGridPage, landscapeLaysTheLengthAcross) {
    TPGPage p;
    p.Orientation = poLandscape;
    EXPECT_DOUBLE_EQ(p.SheetWidthMm(), 297);
    EXPECT_DOUBLE_EQ(p.SheetLengthMm(), 210);
}

// texts are header or footer expression lines; expected tells whether NeedsPageCount must call for
// the page count pass.
struct CountRow {
    const char* name;
    std::vector<std::string> texts;
    bool expected;
};

class PageCountPass : public ::testing::TestWithParam<CountRow> {};

// PAGECOUNT counts in any case and in any line, but only as a name of its own. SPANPAGECOUNT ends
// in the same letters, so a plain substring search would wrongly pass the spanPageCountAlone row.
TEST_P(PageCountPass, isNeededOnlyForPageCountItself) { EXPECT_EQ(NeedsPageCount(GetParam().texts), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Rows, PageCountPass,
    ::testing::Values(CountRow{"defaultFooterNeedsNone", {"'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')"}, false},
                      CountRow{"pageCount", {"'共 '+PAGECOUNT+' 页'"}, true},
                      CountRow{"lowerCase", {"'共 '+pagecount+' 页'"}, true},
                      CountRow{"spanPageCountAlone", {"SPANPAGECOUNT"}, false},
                      CountRow{"pageCountAfterSpanPageCount", {"SPANPAGECOUNT+'/'+PAGECOUNT"}, true},
                      CountRow{"inAnyOfTheLines", {"'x'", "", "PageCount"}, true},
                      CountRow{"noLines", {}, false}),
    RowName());

// line is a ColumnsLayout entry of the form "field,width", checked against the fields 书名, Code and
// Price.
struct LayoutRow {
    const char* name;
    const char* line;
    const char* field;  // empty: the line is skipped
    int width;
};

class LayoutLine : public ::testing::TestWithParam<LayoutRow> {};

// A column comes back only when the trimmed name before the first comma matches a field exactly,
// case included, and the rest reads as a positive width. In "Price,1,2" the width text is "1,2",
// which does not read, so the line is dropped.
TEST_P(LayoutLine, namesAColumnAndItsWidth) {
    const LayoutRow& r = GetParam();
    const auto c = ResolveLayoutLine(r.line, {"书名", "Code", "Price"});
    // An empty expected field marks a row whose line must yield no column.
    if (!*r.field) {
        EXPECT_FALSE(c.has_value());
        return;
    }
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->FieldName, r.field);
    EXPECT_EQ(c->Width, r.width);
}

INSTANTIATE_TEST_SUITE_P(Rows, LayoutLine,
                         ::testing::Values(LayoutRow{"plain", "书名,120", "书名", 120},
                                           LayoutRow{"blanksTrimmed", "  Code , 60 ", "Code", 60},
                                           LayoutRow{"caseMatters", "code,60", "", 0},
                                           LayoutRow{"unknownName", "Author,60", "", 0},
                                           LayoutRow{"noComma", "Price", "", 0},
                                           LayoutRow{"unreadableWidthIsZero", "Price,wide", "", 0},
                                           LayoutRow{"zeroWidth", "Price,0", "", 0},
                                           LayoutRow{"onlyFirstCommaSplits", "Price,1,2", "", 0}),
                         RowName());

}  // namespace

namespace {

using Cols = std::vector<std::vector<std::tuple<int, int, int>>>;  // column, left, width

// Flattens each span page into (column, left, width) tuples so a whole result compares with ==
// against a row; there is one inner vector per span page.
Cols Split(const std::vector<int>& widths, int fixedCols, int pageWidth, bool allowSpan, bool zoom) {
    Cols out;
    for (const auto& page : SplitSpanPages(widths, fixedCols, pageWidth, allowSpan, zoom)) {
        out.emplace_back();
        for (const TSpanColumn& c : page) out.back().emplace_back(c.Column, c.Left, c.Width);
    }
    return out;
}

// widths are in px in column order; fixedCols columns repeat at the left of every span page;
// allowSpan lets columns that do not fit go on further span pages; zoom stretches a page's columns
// to the page width.
struct SpanRow {
    const char* name;
    std::vector<int> widths;
    int fixedCols;
    bool allowSpan, zoom;
    Cols expected;
};

class SpanPages : public ::testing::TestWithParam<SpanRow> {};

// Every row splits at a 500 px page width. In overflowSpansAndRepeatsFixed, the fixed 50 leaves
// 450. The first two 200 columns fit (400), but a third would make 600. So those two stretch by
// 450 / 400 and become 225 each, at 50 and 275. The last column starts a second span page behind
// the repeated fixed column. There it keeps 200 unless zoom stretches it to the 450 left.
TEST_P(SpanPages, placeColumnsAcrossPagesRepeatingFixedOnes) {
    const SpanRow& r = GetParam();
    EXPECT_EQ(Split(r.widths, r.fixedCols, 500, r.allowSpan, r.zoom), r.expected);
}

// Page width 500. Scaled widths are Round(width x scale - 0.49).
INSTANTIATE_TEST_SUITE_P(
    Rows, SpanPages,
    ::testing::Values(
        SpanRow{"allFitUnscaled", {100, 100}, 0, true, false, {{{0, 0, 100}, {1, 100, 100}}}},
        SpanRow{"zoomStretchesToPageWidth", {100, 100}, 0, true, true, {{{0, 0, 250}, {1, 250, 250}}}},
        // Fixed 50; 200 + 200 fit and stretch by 450 / 400; the last continues
        // on a second span page behind the fixed column.
        SpanRow{"overflowSpansAndRepeatsFixed",
                {50, 200, 200, 200},
                1,
                true,
                false,
                {{{0, 0, 50}, {1, 50, 225}, {2, 275, 225}}, {{0, 0, 50}, {3, 50, 200}}}},
        SpanRow{"zoomAlsoStretchesLaterSpanPages",
                {50, 200, 200, 200},
                1,
                true,
                true,
                {{{0, 0, 50}, {1, 50, 225}, {2, 275, 225}}, {{0, 0, 50}, {3, 50, 450}}}},
        SpanRow{"withoutSpanPagesTheRestIsCutOff",
                {50, 200, 200, 200},
                1,
                false,
                false,
                {{{0, 0, 50}, {1, 50, 225}, {2, 275, 225}}}},
        SpanRow{"loneWideColumnShrinksOntoThePage", {800}, 0, true, false, {{{0, 0, 500}}}},
        SpanRow{"lateWideColumnShrinksOntoItsOwnSpanPage",
                {100, 800},
                0,
                true,
                false,
                {{{0, 0, 500}}, {{1, 0, 500}}}},
        SpanRow{"overflowingFixedColumnsAreDropped",
                {300, 300},
                2,
                true,
                false,
                {{{0, 0, 500}}, {{1, 0, 300}}}},
        SpanRow{"moreFixedColumnsThanColumnsCountsNone", {100}, 3, true, false, {{{0, 0, 100}}}}),
    RowName());

}  // namespace

namespace {

// 书名 100 at 0, 作者 100 at 100, 价格 50 at 200, 数量 50 at 250.
std::vector<TSpanColumn> FourColumns() { return {{0, 0, 100}, {1, 100, 100}, {2, 200, 50}, {3, 250, 50}}; }
// Field names by column index. The caption lines below match them ignoring case and blanks, so "
// author " finds Author, unlike layout lines.
const std::vector<std::string> kFields = {"书名", "Author", "价格", "数量"};

// Neighbours with one caption share a label whose width is their sum plus one: 100 + 100 + 1 = 201
// at 0, and 50 + 50 + 1 = 101 at 200. LabelOf gives each placed column's label index.
TEST(TitleGroups, neighboursWithOneCaptionShareALabel) {
    const auto g = BuildTitleGroups(FourColumns(), kFields, {"书名,图书信息", " author , 图书信息 ", "价格,数值", "数量,数值"});
    ASSERT_EQ(g.Labels.size(), 2u);
    EXPECT_EQ(g.Labels[0].Caption, "图书信息");
    EXPECT_EQ(g.Labels[0].Left, 0);
    EXPECT_EQ(g.Labels[0].Width, 201) << "titles are one wider than their columns and overlap by one";
    EXPECT_EQ(g.Labels[1].Caption, "数值");
    EXPECT_EQ(g.Labels[1].Left, 200);
    EXPECT_EQ(g.Labels[1].Width, 101);
    EXPECT_EQ(g.LabelOf, (std::vector<int>{0, 0, 1, 1}));
}

// 价格 has no caption line, so it gets -1 and splits the two 图书 columns into separate labels; the
// second label starts where 作者 sits, at 150.
TEST(TitleGroups, anUngroupedColumnSpansBothRowsAndBreaksTheGroup) {
    const auto g = BuildTitleGroups({{0, 0, 100}, {2, 100, 50}, {1, 150, 100}}, kFields, {"书名,图书", "Author,图书"});
    ASSERT_EQ(g.Labels.size(), 2u);
    EXPECT_EQ(g.LabelOf, (std::vector<int>{0, -1, 1}));
    EXPECT_EQ(g.Labels[1].Left, 150);
}

// "价格," yields an empty caption, and the two empty captions get labels 0 and 1 rather than one
// shared label; columns without a line get -1.
TEST(TitleGroups, emptyCaptionsAreNeverMerged) {
    const auto g = BuildTitleGroups(FourColumns(), kFields, {"价格,", "数量,"});
    EXPECT_EQ(g.LabelOf, (std::vector<int>{-1, -1, 0, 1}));
}

// expression is a sum line after its field part; expected is what remains once the alignment mark
// is removed.
struct SumRow {
    const char* name;
    const char* expression;
    const char* expected;
    TAlignment alignment;
};

class SumAlignment : public ::testing::TestWithParam<SumRow> {};

// a starts right-justified, so columnsOwn shows that an expression without a mark leaves the
// caller's alignment alone. An empty remainder becomes the blank literal ' ' but keeps the mark's
// alignment.
TEST_P(SumAlignment, markIsTakenOff) {
    TAlignment a = taRightJustify;
    EXPECT_EQ(SplitSumAlignment(GetParam().expression, a), GetParam().expected);
    EXPECT_EQ(a, GetParam().alignment);
}

INSTANTIATE_TEST_SUITE_P(Rows, SumAlignment,
                         ::testing::Values(SumRow{"left", "<<'合计'", "'合计'", taLeftJustify},
                                           SumRow{"centre", "||SUM(Qty)", "SUM(Qty)", taCenter},
                                           SumRow{"right", ">>SUM(Qty)", "SUM(Qty)", taRightJustify},
                                           SumRow{"columnsOwn", "SUM(Qty)", "SUM(Qty)", taRightJustify},
                                           SumRow{"emptyPrintsBlank", "", "' '", taRightJustify},
                                           SumRow{"markAlonePrintsBlank", "<<", "' '", taLeftJustify}),
                         RowName());

// The field name matches ignoring case, and the first matching line wins. A line without a comma
// never matches. Only the first comma splits, so "a,b" comes back whole.
TEST(ColumnLine, firstLineNamingTheFieldWins) {
    EXPECT_EQ(FindColumnLine({"Qty,SUM(Qty)", "qty,COUNT()"}, "QTY"), "SUM(Qty)");
    EXPECT_EQ(FindColumnLine({"Qty SUM(Qty)"}, "Qty"), std::nullopt);
    EXPECT_EQ(FindColumnLine({"Price,a,b"}, "Price"), "a,b");
}

}  // namespace
