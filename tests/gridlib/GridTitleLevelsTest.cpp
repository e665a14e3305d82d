// Multi-level titles laid out by the heights of their wrapped captions, and
// the cell text routines that place wrapped text down a rectangle, turn
// text upwards and cut images at a cell's edges. Drawing is recorded on a
// metafile canvas and read back by position.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "ImgList.h"
#include "Metafile.h"
#include "TestKit.h"
#include "gridlib/GridFixture.h"

namespace {

struct LevelsForm {
    GridForm f{4, 560, 260};
    // Captions and widths of Code, BookName, BookQty (and BookSum when a
    // fourth caption is given).
    LevelsForm(std::vector<const char*> captions, std::vector<int> widths) {
        const char* fields[] = {"Code", "BookName", "BookQty", "BookSum"};
        f.grid->SetEnabled(false);
        f.grid->SetUseMultiTitle(true);
        for (size_t i = 0; i < captions.size(); ++i) {
            TColumnEh* c = f.grid->Columns()->Add();
            c->SetFieldName(fields[i]);
            c->Title()->SetCaption(captions[i]);
            c->SetWidth(widths[i]);
        }
        f.grid->SetEnabled(true);
    }
    THeadTreeNode* leaf(int i) const { return f.grid->LeafFieldArr(i); }
};

std::vector<const TMetafileRecord*> textsOf(const TMetafileCanvas& mc, const std::string& text) {
    std::vector<const TMetafileRecord*> v;
    for (const TMetafileRecord* r : mc.TextRecords())
        if (text.find(r->Text) != std::string::npos && !r->Text.empty()) v.push_back(r);
    return v;
}

// An upper cell whose caption wraps in its narrow column makes its whole
// level taller; every subtree under the root ends on the title's bottom
// line, and the title row is as high as the tallest.
TEST(GridTitleLevels, levelsTakeTheHeightsOfTheirWrappedCaptions) {
    LevelsForm g({"图书|编号", "上层标题文字较长需要换行|名称", "数量"}, {100, 40, 90});
    THeadTreeNode* a = g.leaf(0)->ParentNode;
    THeadTreeNode* b = g.leaf(1)->ParentNode;
    ASSERT_NE(a, b);
    const int line = g.leaf(0)->BandHeight - g.f.grid->VTitleMargin(); // one line of the title font
    ASSERT_GT(line, 0);
    EXPECT_EQ(g.leaf(1)->BandHeight, g.leaf(0)->BandHeight);
    EXPECT_GE(b->BandHeight, 3 * line + g.f.grid->VTitleMargin()) << "the narrow upper caption wraps";
    EXPECT_EQ(a->BandHeight, b->BandHeight) << "one level, one height";
    EXPECT_EQ(g.leaf(2)->BandHeight, a->BandHeight + g.leaf(0)->BandHeight) << "a plain caption fills the title";
    // The leaf's text starts 3 pixels into its band (1 inside a raised frame).
    const int inset = g.f.grid->OptionsEh().Contains(dghFixed3D) ? 1 : 3;
    EXPECT_EQ(g.f.grid->RowHeights(0), g.leaf(2)->BandHeight - inset);

    // Room enough: the caption takes one line and the title shrinks.
    const int tall = g.f.grid->RowHeights(0);
    g.f.grid->Columns()->Items(1)->SetWidth(400);
    // The layout builds the title tree afresh: the old nodes are gone.
    b = g.leaf(1)->ParentNode;
    EXPECT_EQ(b->BandHeight, line + g.f.grid->VTitleMargin());
    EXPECT_LT(g.f.grid->RowHeights(0), tall);
}

TEST(GridTitleLevels, aHiddenColumnAddsNothingToItsUpperCellsSpan) {
    LevelsForm g({"库存|编号", "库存|名称", "库存|数量"}, {100, 60, 90});
    g.f.grid->Columns()->Items(1)->SetVisible(false);
    THeadTreeNode* up = g.leaf(0)->ParentNode;
    ASSERT_EQ(up, g.leaf(2)->ParentNode);
    const int lines = g.f.grid->Options().Contains(dgColLines) ? g.f.grid->GridLineWidth() : 0;
    EXPECT_EQ(up->SpanWidth, 100 + lines + 90);
}

// Painted: the upper caption stands in its own band, centred over both of
// its columns; the leaves' captions sit centred down the band below it;
// a wrapped caption's lines stay inside its band.
TEST(GridTitleLevels, eachLevelIsPaintedInItsBand) {
    LevelsForm g({"图书|编号", "图书|名称", "上层标题文字较长需要换行|数量"}, {100, 160, 40});
    ShowAndActivate(&g.f.form);
    TMetafile mf;
    TMetafileCanvas mc(&mf);
    g.f.grid->PaintTo(&mc);
    THeadTreeNode* up = g.leaf(0)->ParentNode;
    const TRect first = g.f.grid->CellRect(1, 0);
    const TRect second = g.f.grid->CellRect(2, 0);
    const int levelBottom = first.Top + up->BandHeight;

    // Each column's cell paints the part of "图书" over it; the text is
    // placed over the whole span.
    auto ups = textsOf(mc, "图书");
    ASSERT_FALSE(ups.empty());
    for (const TMetafileRecord* r : ups) {
        EXPECT_GE(r->Bounds.Top, first.Top);
        EXPECT_LE(r->Bounds.Bottom, levelBottom);
        EXPECT_NEAR((r->Bounds.Left + r->Bounds.Right) / 2.0, (first.Left + second.Right) / 2.0, 2.0);
        EXPECT_NEAR((r->Bounds.Top + r->Bounds.Bottom) / 2.0, (first.Top + levelBottom) / 2.0, 2.0);
    }
    auto leafText = textsOf(mc, "编号");
    ASSERT_EQ(leafText.size(), 1u);
    EXPECT_GE(leafText[0]->Bounds.Top, levelBottom);
    EXPECT_NEAR((leafText[0]->Bounds.Top + leafText[0]->Bounds.Bottom) / 2.0, (levelBottom + first.Bottom) / 2.0,
                2.0);

    THeadTreeNode* narrow = g.leaf(2)->ParentNode;
    auto wrapped = textsOf(mc, "上层标题文字较长需要换行");
    ASSERT_GE(wrapped.size(), 3u) << "one run per line";
    const TRect third = g.f.grid->CellRect(3, 0);
    for (const TMetafileRecord* r : wrapped) {
        EXPECT_GE(r->Bounds.Top, third.Top);
        EXPECT_LE(r->Bounds.Bottom, third.Top + narrow->BandHeight);
    }
}

// ------------------------------------------------------------ text routines

struct Recorder {
    TMetafile mf;
    TMetafileCanvas mc{&mf};
    Recorder() {
        mc.Font()->SetName("Noto Sans CJK SC");
        mc.Font()->SetHeight(-12);
        mc.Brush()->SetColor(clYellow);
    }
};

struct LayoutRow {
    const char* name;
    TTextLayout layout;
};

class WrappedTextLayout : public ::testing::TestWithParam<LayoutRow> {};

// Two lines in a 100 x 100 rectangle with 4-pixel insets: at the top
// inset, centred down the rectangle less the insets, or ending at the
// bottom inset.
TEST_P(WrappedTextLayout, placesTheLinesByTheirMeasuredHeight) {
    Recorder rec;
    const TRect rect{0, 0, 100, 100};
    WriteTextInRect(&rec.mc, rect, true, 4, 4, "第一行文字\n第二行文字", taLeftJustify, GetParam().layout, true, false);
    auto texts = rec.mc.TextRecords();
    ASSERT_EQ(texts.size(), 2u);
    const int top = texts.front()->Bounds.Top, bottom = texts.back()->Bounds.Bottom;
    switch (GetParam().layout) {
    case tlTop: EXPECT_EQ(top, 4); break;
    case tlCenter: EXPECT_NEAR((top + bottom) / 2.0, 50.0, 1.0); break;
    case tlBottom: EXPECT_NEAR(bottom, 96, 1); break;
    }
    EXPECT_EQ(texts.front()->Bounds.Left, 4);
}

INSTANTIATE_TEST_SUITE_P(Rows, WrappedTextLayout,
                         ::testing::Values(LayoutRow{"top", tlTop}, LayoutRow{"centre", tlCenter},
                                           LayoutRow{"bottom", tlBottom}),
                         RowName());

TEST(CellTextRoutines, oneLineIgnoresTheLayoutAndEndsRightAlignedTextThreePixelsIn) {
    for (int dx : {0, 2, 7}) {
        Recorder rec;
        WriteTextInRect(&rec.mc, {10, 0, 110, 40}, true, dx, 2, "12345", taRightJustify, tlBottom, false, false);
        auto texts = rec.mc.TextRecords();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->Bounds.Right, 107) << dx;
        EXPECT_EQ(texts[0]->Bounds.Top, 2) << "the layout plays no part in one line";
    }
}

// A clear brush leaves the background of one line alone; wrapped text
// always stands on its brush colour.
TEST(CellTextRoutines, aClearBrushFillsOnlyWrappedText) {
    for (bool wrap : {false, true}) {
        Recorder rec;
        rec.mc.Brush()->SetStyle(bsClear);
        WriteTextInRect(&rec.mc, {0, 0, 80, 40}, true, 2, 2, "图书", taLeftJustify, tlTop, wrap, false);
        bool filled = false;
        for (const TMetafileRecord& r : rec.mc.Records())
            if (r.Kind == mrFillRect && r.BrushStyle != bsClear) filled = true;
        EXPECT_EQ(filled, wrap) << wrap;
        EXPECT_EQ(rec.mc.Brush()->Style(), bsClear) << "the caller's brush comes back";
    }
}

TEST(CellTextRoutines, verticalTextMeasuresItsLengthAndLeavesTheFontAlone) {
    Recorder rec;
    const int w = rec.mc.TextWidth("竖排标题");
    EXPECT_EQ(WriteVerticalText(&rec.mc, {0, 0, 30, 100}, false, 2, 2, "竖排标题", taCenter, tlBottom, false, true),
              w);
    EXPECT_TRUE(rec.mc.Records().empty()) << "measuring draws nothing";
    EXPECT_EQ(rec.mc.Font()->Orientation(), 0);

    // Drawn bottom-up from the bottom inset, turned by 90 degrees.
    WriteVerticalText(&rec.mc, {0, 0, 30, 100}, false, 2, 4, "竖排标题", taCenter, tlBottom, false, false);
    auto texts = rec.mc.TextRecords();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->FontOrientation, 900);
    EXPECT_EQ(texts[0]->Points.at(0).Y, 96);
    EXPECT_EQ(rec.mc.Font()->Orientation(), 0);
}

// An image larger than its cell is centred and cut at the cell's edges;
// the canvas's own clip comes back. One that fits is drawn unclipped.
TEST(CellTextRoutines, drawImageClippedCutsWhatDoesNotFit) {
    TImageList images(nullptr);
    images.SetWidth(16);
    images.SetHeight(16);
    TBitmap strip;
    strip.SetSize(32, 16);
    images.Add(&strip);
    struct Row {
        TRect cell;
        TAlignment alignment;
        int x, y;
        bool clipped;
    } rows[] = {
        {{0, 0, 40, 20}, taCenter, 12, 2, false},
        {{0, 0, 40, 20}, taRightJustify, 24, 2, false},
        {{10, 0, 20, 10}, taCenter, 7, -3, true},
    };
    for (const Row& row : rows) {
        Recorder rec;
        rec.mc.SetClipRect({0, 0, 200, 200});
        DrawImageClipped(&images, nullptr, &rec.mc, row.cell, 1, 0, row.alignment);
        const TMetafileRecord* img = nullptr;
        for (const TMetafileRecord& r : rec.mc.Records())
            if (r.Kind == mrImage) img = &r;
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->Bounds.Left, row.x);
        EXPECT_EQ(img->Bounds.Top, row.y);
        if (row.clipped) {
            EXPECT_EQ(img->Clip, row.cell);
        }
        EXPECT_EQ(rec.mc.ClipRect(), (TRect{0, 0, 200, 200}));
    }
}

} // namespace
