// Canvas primitives drawn on a bitmap and checked at key pixels; CopyRect's
// raster operations; pen modes; clipping save and restore.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "Graphics.h"

namespace {

// Sizes the bitmap and paints all of it white, so any pixel a test did not draw reads back as
// clWhite. FillRect leaves out the right column and bottom row of its rectangle, so Rect(0, 0, w,
// h) covers exactly columns 0 to w-1 and rows 0 to h-1. Callers use the bitmap itself and ignore
// the returned pointer.
TBitmap* WhiteBitmap(TBitmap& b, int w = 40, int h = 40) {
    b.SetSize(w, h);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(Rect(0, 0, w, h));
    return &b;
}

// One row of the table: name labels the generated test and each failure message, draw paints on
// the white 40 by 40 canvas, and expect lists the points to read back with the colour each must
// have.
struct PixelRow {
    const char* name;
    std::function<void(TCanvas*)> draw;
    std::vector<std::pair<TPoint, TColor>> expect;
};

class CanvasPixels : public testing::TestWithParam<PixelRow> {};

TEST_P(CanvasPixels, keyPixelsHaveTheExpectedColour) {
    TBitmap b;
    WhiteBitmap(b);
    GetParam().draw(b.Canvas());
    // Each expected pixel is checked on its own, so one row can report several wrong pixels in a
    // single run.
    for (auto& [p, c] : GetParam().expect)
        EXPECT_EQ(b.Canvas()->Pixels(p.X, p.Y), c) << GetParam().name << " at " << p.X << "," << p.Y;
}

// The last two rows draw nothing. SetPixels writes a single pixel. Reading at (40, 0), one past
// the last column, or at (-1, 3) gives clNone rather than a colour or a failure. RowName() names
// each generated test after its row's name.
INSTANTIATE_TEST_SUITE_P(
    Primitives, CanvasPixels,
    testing::Values(
        PixelRow{"FillRectExcludesRightAndBottom",
                 [](TCanvas* c) {
                     // Rect(2, 2, 10, 10) fills columns and rows 2 to 9: (9, 9) is the last pixel
                     // painted, and (10, 9) and (9, 10) are the first ones left white.
                     c->Brush()->SetColor(clRed);
                     c->FillRect(Rect(2, 2, 10, 10));
                 },
                 {{{2, 2}, clRed}, {{9, 9}, clRed}, {{10, 9}, clWhite}, {{9, 10}, clWhite}, {{1, 2}, clWhite}}},
        PixelRow{"RectangleOutlineWithPenFillWithBrush",
                 [](TCanvas* c) {
                     // The pen draws the outline on columns and rows 5 and 14, the last ones
                     // inside Rectangle(5, 5, 15, 15). The brush fills what lies between, and
                     // column and row 15 stay white.
                     c->Pen()->SetColor(clBlue);
                     c->Brush()->SetColor(clYellow);
                     c->Rectangle(5, 5, 15, 15);
                 },
                 {{{5, 5}, clBlue},
                  {{14, 14}, clBlue},
                  {{14, 5}, clBlue},
                  {{10, 10}, clYellow},
                  {{15, 15}, clWhite},
                  {{15, 10}, clWhite}}},
        PixelRow{"ClearBrushRectangleLeavesInside",
                 [](TCanvas* c) {
                     // With a clear brush only the outline is drawn, in the pen's black because no
                     // pen colour is set here.
                     c->Brush()->SetStyle(bsClear);
                     c->Rectangle(5, 5, 15, 15);
                 },
                 {{{5, 5}, clBlack}, {{10, 10}, clWhite}}},
        PixelRow{"FrameRectUsesBrushColour",
                 [](TCanvas* c) {
                     // FrameRect paints a one-pixel border in the brush colour on 3 and 12 and
                     // leaves the inside and column and row 13 alone.
                     c->Brush()->SetColor(clGreen);
                     c->FrameRect(Rect(3, 3, 13, 13));
                 },
                 {{{3, 3}, clGreen}, {{12, 12}, clGreen}, {{8, 8}, clWhite}, {{13, 13}, clWhite}}},
        PixelRow{"LineToLeavesEndPoint",
                 [](TCanvas* c) {
                     // The line covers x 0 to 9 on row 20 only. The end point (10, 20) is not
                     // drawn, and the pen is one pixel thick, so (5, 21) stays white.
                     c->Pen()->SetColor(clRed);
                     c->MoveTo(0, 20);
                     c->LineTo(10, 20);
                 },
                 {{{0, 20}, clRed}, {{9, 20}, clRed}, {{10, 20}, clWhite}, {{5, 21}, clWhite}}},
        PixelRow{"TriangleFilled",
                 [](TCanvas* c) {
                     // Inside the triangle x + y is at most 30: (5, 5) gives 10 and is filled,
                     // while (25, 25) gives 50 and is not.
                     c->Brush()->SetColor(clNavy);
                     c->Pen()->SetColor(clNavy);
                     c->Polygon({{0, 0}, {30, 0}, {0, 30}});
                 },
                 {{{5, 5}, clNavy}, {{25, 25}, clWhite}}},
        PixelRow{"EllipseCentreFilledCornerNot",
                 [](TCanvas* c) {
                     // The centre (10, 10) takes the brush. (1, 1) lies in the corner of the
                     // bounding box, outside the curve. (10, 0), the top of the curve, takes the
                     // default black pen.
                     c->Brush()->SetColor(clLime);
                     c->Ellipse(0, 0, 20, 20);
                 },
                 {{{10, 10}, clLime}, {{1, 1}, clWhite}, {{10, 0}, clBlack}}},
        PixelRow{"SystemColourResolvesToClassicScheme",
                 [](TCanvas* c) {
                     // The brush holds a system colour, and painting with it must give the fixed
                     // RGB value the row expects, not the system colour's own TColor value.
                     c->Brush()->SetColor(clBtnFace);
                     c->FillRect(Rect(0, 0, 4, 4));
                 },
                 {{{1, 1}, RGB(212, 208, 200)}}},
        PixelRow{"SetPixelsThenRead",
                 [](TCanvas* c) { c->SetPixels(7, 8, RGB(1, 2, 3)); },
                 {{{7, 8}, RGB(1, 2, 3)}, {{8, 8}, clWhite}}},
        PixelRow{"PixelsOutsideReadAsNone", [](TCanvas*) {}, {{{40, 0}, clNone}, {{-1, 3}, clNone}}}),
    RowName());

// XOR with white flips every bit of the pixel. White 0xFFFFFF XOR 0xFFFFFF is 0, which is black,
// and black XOR white is white again, so drawing the same line twice restores what was there.
TEST(Canvas, xorPenTwiceRestoresWhatWasThere) {
    TBitmap b;
    WhiteBitmap(b);
    TCanvas* c = b.Canvas();
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetColor(clWhite);
    c->MoveTo(0, 5);
    c->LineTo(20, 5);
    EXPECT_EQ(c->Pixels(3, 5), clBlack);
    c->MoveTo(0, 5);
    c->LineTo(20, 5);
    EXPECT_EQ(c->Pixels(3, 5), clWhite);
}

// The focus rectangle's border is dotted: (2, 2) turns black while its neighbour (3, 2) stays
// white. The rectangle is drawn by inverting, so a second call on the same rectangle puts the
// white back.
TEST(Canvas, focusRectDrawnTwiceErasesItself) {
    TBitmap b;
    WhiteBitmap(b);
    b.Canvas()->DrawFocusRect(Rect(2, 2, 12, 12));
    EXPECT_EQ(b.Canvas()->Pixels(2, 2), clBlack);
    EXPECT_EQ(b.Canvas()->Pixels(3, 2), clWhite);
    b.Canvas()->DrawFocusRect(Rect(2, 2, 12, 12));
    EXPECT_EQ(b.Canvas()->Pixels(2, 2), clWhite);
}

// A page file may hold a focus rectangle of any size: only what the bitmap
// shows is walked (a walk over the whole border took minutes), and the
// dotted pattern still counts from the rectangle's own corner.
TEST(Canvas, focusRectFarWiderThanTheBitmapDrawsWhatShowsAtOnce) {
    TBitmap b;
    WhiteBitmap(b);
    // Right minus Left is 4000000001, more than an int holds. The left edge is far off the bitmap,
    // so only the top row 2 and the bottom row 11 show. The dots count from Left: column 0 is
    // 2000000001 pixels from it, an odd offset, and stays white, while column 1 is at an even
    // offset and turns black. Row 6 is inside the rectangle and untouched.
    const TRect huge = Rect(-2000000001, 2, 2000000000, 12);
    b.Canvas()->DrawFocusRect(huge);
    EXPECT_EQ(b.Canvas()->Pixels(0, 2), clWhite);
    EXPECT_EQ(b.Canvas()->Pixels(1, 2), clBlack);
    EXPECT_EQ(b.Canvas()->Pixels(1, 11), clBlack);
    EXPECT_EQ(b.Canvas()->Pixels(1, 6), clWhite);
    b.Canvas()->DrawFocusRect(huge);
    // The second call inverts the same dots back to white.
    EXPECT_EQ(b.Canvas()->Pixels(1, 2), clWhite);
}

TEST(Canvas, clipLimitsDrawingAndRestoreDCLiftsIt) {
    TBitmap b;
    WhiteBitmap(b);
    TCanvas* c = b.Canvas();
    // SaveDC returns a value that RestoreDC later takes to bring back the clip as it was before
    // IntersectClipRect.
    int saved = c->SaveDC();
    c->IntersectClipRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(c->ClipRect(), Rect(0, 0, 10, 10));
    c->Brush()->SetColor(clRed);
    // The fill asks for the whole bitmap, but only the clip's columns and rows 0 to 9 change.
    c->FillRect(Rect(0, 0, 40, 40));
    EXPECT_EQ(c->Pixels(9, 9), clRed);
    EXPECT_EQ(c->Pixels(10, 10), clWhite);
    // After RestoreDC the clip is the whole 40 by 40 bitmap again. The brush keeps the red set
    // after SaveDC, so the second fill turns (20, 20) red.
    c->RestoreDC(saved);
    EXPECT_EQ(c->ClipRect(), Rect(0, 0, 40, 40));
    c->FillRect(Rect(0, 0, 40, 40));
    EXPECT_EQ(c->Pixels(20, 20), clRed);
}

// A canvas with no bitmap or device behind it throws EInvalidOperation when asked to draw. FAIL is
// reached only if FillRect returns, and an exception of any other type leaves the test uncaught.
TEST(Canvas, unboundCanvasRefusesToDraw) {
    TCanvas c;
    try {
        c.FillRect(Rect(0, 0, 1, 1));
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message, "Canvas does not allow drawing");
    }
}

// src fills the 4 by 4 source and dst fills the 8 by 8 target before the copy. brush is the target
// canvas's brush colour, which the pattern modes combine. expected is the colour of a pixel inside
// the copied area.
struct RopRow {
    const char* name;
    TCopyMode mode;
    TColor src, dst, brush, expected;
};

class CopyRectRop : public testing::TestWithParam<RopRow> {};

TEST_P(CopyRectRop, combinesSourceDestinationAndBrush) {
    const RopRow& r = GetParam();
    TBitmap src, dst;
    src.SetSize(4, 4);
    src.Canvas()->Brush()->SetColor(r.src);
    src.Canvas()->FillRect(Rect(0, 0, 4, 4));
    dst.SetSize(8, 8);
    dst.Canvas()->Brush()->SetColor(r.dst);
    dst.Canvas()->FillRect(Rect(0, 0, 8, 8));
    dst.Canvas()->Brush()->SetColor(r.brush);
    dst.Canvas()->SetCopyMode(r.mode);
    // The 4 by 4 source lands on target columns and rows 2 to 5 at the same scale. (3, 3) lies
    // inside that area, and (0, 0) lies outside it, where the dst colour must survive.
    dst.Canvas()->CopyRect(Rect(2, 2, 6, 6), src.Canvas(), Rect(0, 0, 4, 4));
    EXPECT_EQ(dst.Canvas()->Pixels(3, 3), r.expected);
    EXPECT_EQ(dst.Canvas()->Pixels(0, 0), r.dst) << "outside the target";
}

// Each channel follows the mode's bit operation. SrcAnd: 0xF0 & 0x3C = 0x30, 0x0F & 0x3C = 0x0C,
// 0xFF & 0x3C = 0x3C. SrcInvert: 0xFF ^ 0x0F = 0xF0. SrcPaint: 0xF0 | 0x0F = 0xFF. NotSrcCopy:
// ~0x80 = 0x7F. DstInvert: ~0x10 = 0xEF. MergeCopy ANDs source with brush: 0xFF & 0x0F = 0x0F.
// PatCopy takes the brush, and Whiteness and Blackness ignore all three inputs.
INSTANTIATE_TEST_SUITE_P(
    RasterOps, CopyRectRop,
    testing::Values(
        RopRow{"SrcCopy", cmSrcCopy, RGB(0x12, 0x34, 0x56), clWhite, clRed, RGB(0x12, 0x34, 0x56)},
        RopRow{"SrcAnd", cmSrcAnd, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x3C), clRed, RGB(0x30, 0x0C, 0x3C)},
        RopRow{"SrcInvert", cmSrcInvert, RGB(0xFF, 0x00, 0x0F), RGB(0x0F, 0x0F, 0x0F), clRed, RGB(0xF0, 0x0F, 0x00)},
        RopRow{"SrcPaint", cmSrcPaint, RGB(0xF0, 0x00, 0x01), RGB(0x0F, 0x10, 0x02), clRed, RGB(0xFF, 0x10, 0x03)},
        RopRow{"NotSrcCopy", cmNotSrcCopy, RGB(0xFF, 0x00, 0x80), clWhite, clRed, RGB(0x00, 0xFF, 0x7F)},
        RopRow{"DstInvert", cmDstInvert, clBlack, RGB(0x10, 0x20, 0x30), clRed, RGB(0xEF, 0xDF, 0xCF)},
        RopRow{"MergeCopy", cmMergeCopy, RGB(0xFF, 0xFF, 0x0F), clWhite, RGB(0x0F, 0xF0, 0xFF), RGB(0x0F, 0xF0, 0x0F)},
        RopRow{"PatCopy", cmPatCopy, clBlack, clWhite, clMaroon, clMaroon},
        RopRow{"Whiteness", cmWhiteness, clBlack, clBlack, clRed, clWhite},
        RopRow{"Blackness", cmBlackness, clWhite, clWhite, clRed, clBlack}),
    RowName());

TEST(Canvas, copyRectStretchesSource) {
    TBitmap src, dst;
    src.SetSize(2, 1);
    src.Canvas()->SetPixels(0, 0, clRed);
    src.Canvas()->SetPixels(1, 0, clBlue);
    dst.SetSize(10, 10);
    // Two source pixels across become ten target columns, five each: x 0 to 4 red and x 5 to 9
    // blue. The single source row fills every target row. The target is not filled first, so every
    // checked pixel comes from the copy.
    dst.Canvas()->CopyRect(Rect(0, 0, 10, 10), src.Canvas(), Rect(0, 0, 2, 1));
    EXPECT_EQ(dst.Canvas()->Pixels(2, 7), clRed);
    EXPECT_EQ(dst.Canvas()->Pixels(7, 2), clBlue);
}

TEST(Canvas, stretchDrawWithSrcAndShowsBackgroundThroughWhite) {
    TBitmap picture;
    picture.SetSize(2, 2);
    picture.Canvas()->SetPixels(0, 0, clBlack);
    TBitmap b;
    // WhiteBitmap only sizes the canvas here; the next fill turns all of it yellow.
    WhiteBitmap(b, 10, 10);
    b.Canvas()->Brush()->SetColor(clYellow);
    b.Canvas()->FillRect(Rect(0, 0, 10, 10));
    b.Canvas()->SetCopyMode(cmSrcAnd);
    // The 2 by 2 picture is stretched to 10 by 10, each of its pixels covering 5 by 5. ANDed onto
    // yellow, the black pixel (0, 0) gives black at (2, 2). (7, 7) lies under picture pixel (1, 1)
    // and stays yellow only where the picture is white.
    b.Canvas()->StretchDraw(Rect(0, 0, 10, 10), &picture);
    EXPECT_EQ(b.Canvas()->Pixels(2, 2), clBlack);
    EXPECT_EQ(b.Canvas()->Pixels(7, 7), clYellow);
}

TEST(Canvas, brushBitmapTilesItsPattern) {
    TBitmap pattern;
    pattern.SetSize(8, 8);
    pattern.Canvas()->Brush()->SetColor(clBlack);
    pattern.Canvas()->FillRect(Rect(0, 0, 4, 8));
    TBitmap b;
    WhiteBitmap(b, 16, 16);
    b.Canvas()->Brush()->SetBitmap(&pattern);
    // Tiled from the canvas origin, canvas x maps to pattern column x mod 8. So 1 and 9 both give
    // column 1, in the black half, and 5 and 13 both give column 5, outside it.
    b.Canvas()->FillRect(Rect(0, 0, 16, 16));
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), clBlack);
    EXPECT_EQ(b.Canvas()->Pixels(5, 1), clWhite);
    EXPECT_EQ(b.Canvas()->Pixels(9, 9), clBlack);
    EXPECT_EQ(b.Canvas()->Pixels(13, 9), clWhite);
}

TEST(Canvas, frame3DDrawsBothSidesAndShrinksTheRect) {
    TBitmap b;
    WhiteBitmap(b, 20, 20);
    TRect r = Rect(2, 2, 12, 12);
    // Frame3D draws the top and left sides in the first colour and the bottom and right sides in
    // the second, then shrinks r by the width on every side, from 2..12 to 3..11. The shadow shows
    // as clGray on column and row 11, the last ones inside the rectangle.
    Frame3D(b.Canvas(), r, clBtnHighlight, clBtnShadow, 1);
    EXPECT_EQ(r, Rect(3, 3, 11, 11));
    EXPECT_EQ(b.Canvas()->Pixels(2, 5), clWhite);
    EXPECT_EQ(b.Canvas()->Pixels(5, 2), clWhite);
    EXPECT_EQ(b.Canvas()->Pixels(11, 5), clGray);
    EXPECT_EQ(b.Canvas()->Pixels(5, 11), clGray);
    EXPECT_EQ(b.Canvas()->Pixels(12, 5), clWhite) << "outside";
}

TEST(Canvas, sunkenEdgeIsDarkAtTopLeft) {
    TBitmap b;
    WhiteBitmap(b, 20, 20);
    TRect r = Rect(0, 0, 20, 20);
    // The sunken edge is two pixels deep. On the left, column 0 is clGray and column 1 is RGB(64,
    // 64, 64). On the right, column 19 is white and column 18 is RGB(212, 208, 200). BF_ADJUST
    // shrinks r by those two pixels on each side, giving 2..18.
    b.Canvas()->DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(r, Rect(2, 2, 18, 18));
    EXPECT_EQ(b.Canvas()->Pixels(0, 5), clGray);
    EXPECT_EQ(b.Canvas()->Pixels(1, 5), RGB(64, 64, 64));
    EXPECT_EQ(b.Canvas()->Pixels(19, 5), clWhite);
    EXPECT_EQ(b.Canvas()->Pixels(18, 5), RGB(212, 208, 200));
}

TEST(Bitmap, twentyFourBitScanLineIsBlueGreenRed) {
    TBitmap b;
    // The pixel format is set before the size. Each 24-bit pixel takes three bytes stored blue,
    // green, red, so pixel 1 of a row is bytes 3 to 5.
    b.SetPixelFormat(pf24bit);
    b.SetSize(3, 2);
    b.Canvas()->SetPixels(1, 1, RGB(10, 20, 30));
    uint8_t* line = b.ScanLine(1);
    EXPECT_EQ(line[3], 30);
    EXPECT_EQ(line[4], 20);
    EXPECT_EQ(line[5], 10);
    // Writing bytes straight into the scan line changes what Pixels reads: blue 200, green 100 and
    // red 50 at bytes 0 to 2 read back as RGB(50, 100, 200).
    line[0] = 200;
    line[1] = 100;
    line[2] = 50;
    EXPECT_EQ(b.Canvas()->Pixels(0, 1), RGB(50, 100, 200));
}

TEST(Bitmap, transparentDrawSkipsBottomLeftColour) {
    TBitmap glyph;
    glyph.SetSize(4, 4);
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->FillRect(Rect(0, 0, 4, 4));
    glyph.Canvas()->SetPixels(1, 1, clBlue);
    // With transparency on, the transparent colour is taken from the glyph itself. Here that is
    // fuchsia, since only (1, 1) differs.
    glyph.SetTransparent(true);
    EXPECT_EQ(glyph.TransparentColor(), clFuchsia);
    TBitmap b;
    WhiteBitmap(b, 10, 10);
    // Glyph pixel (1, 1) lands on (3, 3) and draws blue. Glyph pixel (0, 0) is fuchsia, so it is
    // skipped and (2, 2) stays white.
    b.Canvas()->Draw(2, 2, &glyph);
    EXPECT_EQ(b.Canvas()->Pixels(3, 3), clBlue);
    EXPECT_EQ(b.Canvas()->Pixels(2, 2), clWhite);
}

TEST(Bitmap, resizeKeepsDrawingAndWhitensNewArea) {
    TBitmap b;
    b.SetSize(4, 4);
    b.Canvas()->SetPixels(1, 1, clRed);
    // Growing the bitmap keeps pixels at the same coordinates and paints only the added area
    // white.
    b.SetSize(8, 8);
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(b.Canvas()->Pixels(6, 6), clWhite);
}

TEST(Bitmap, widthSetBeforeHeightIsKept) {
    TBitmap b;
    // Setting the width first and then the height must keep both values. (7, 3) is the last pixel
    // of the 8 by 4 bitmap.
    b.SetWidth(8);
    b.SetHeight(4);
    EXPECT_EQ(b.Width(), 8);
    EXPECT_EQ(b.Height(), 4);
    b.Canvas()->SetPixels(7, 3, clRed);
    EXPECT_EQ(b.Canvas()->Pixels(7, 3), clRed);
}

TEST(Colors, colorToRGBAndNames) {
    // ColorToRGB turns system colours into fixed RGB values, passes a plain RGB value through
    // unchanged, and gives black for clNone.
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clHighlight), RGB(10, 36, 106));
    EXPECT_EQ(ColorToRGB(RGB(255, 242, 222)), RGB(255, 242, 222));
    EXPECT_EQ(ColorToRGB(clNone), clBlack);
    EXPECT_EQ(clBtnFace, TColor(0x8000000F));
    // RGB builds the same value as the named constant, so the two forms can be mixed freely.
    EXPECT_EQ(RGB(255, 0, 0), clRed);
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    // StringToColor matches colour names without regard to case.
    EXPECT_EQ(StringToColor("clred"), clRed);
}

TEST(Font, ninePointSongIsHeightMinusTwelve) {
    TFont f;
    // The default font is 9 point. At 96 pixels per inch, 9 × 96 / 72 = 12, stored as a height of
    // -12. For 12 point, 12 × 96 / 72 = 16.
    EXPECT_EQ(f.Name(), "宋体");
    EXPECT_EQ(f.Height(), -12);
    EXPECT_EQ(f.Size(), 9);
    f.SetSize(12);
    EXPECT_EQ(f.Height(), -16);
    TFont printer;
    printer.SetPixelsPerInch(600);
    // Assign copies the point size, and the target's own 600 pixels per inch turns it into a
    // height: 12 × 600 / 72 = 100, stored as -100.
    printer.Assign(&f);
    EXPECT_EQ(printer.Size(), 12);
    EXPECT_EQ(printer.Height(), -100);
}

} // namespace
