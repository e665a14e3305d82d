// The second engine's control kit: how many images a glyph strip holds,
// radio groups of flat buttons pressed with the mouse, the gray look of a
// flat button the mouse is not over and its frames, and the edit with a
// button whose Enter reaches the dialog's default button.
#include <gtest/gtest.h>

#include "Forms.h"
#include "TestKit.h"
#include "report2/toolkit/FR_Ctrls.h"

namespace {

// A strip w x h of red with an olive bottom-left pixel (its transparent
// colour).
void fillStrip(TBitmap& b, int w, int h) {
    b.SetSize(w, h);
    b.Canvas()->Brush()->SetColor(clRed);
    b.Canvas()->FillRect(TRect(0, 0, w, h));
    for (int x = 0; x < w; ++x) b.Canvas()->SetPixels(x, h - 1, clOlive);
}

struct StripCase {
    const char* name;
    int width, height;
    int before; // the count set before the strip
    int expected;
};
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class GlyphStrip : public testing::TestWithParam<StripCase> {};

TEST_P(GlyphStrip, holdsAsManyImagesAsSquaresUpToFour) {
    const StripCase& c = GetParam();
    TForm form(nullptr);
    auto* b = new TfrSpeedButton(&form);
    b->SetNumGlyphs(c.before);
    TBitmap strip;
    fillStrip(strip, c.width, c.height);
    b->SetGlyph(&strip);
    EXPECT_EQ(b->NumGlyphs(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Strips, GlyphStrip,
                         testing::Values(StripCase{"fourSquares", 64, 16, 1, 4},
                                         StripCase{"fiveSquaresAreOneImage", 80, 16, 3, 1},
                                         StripCase{"notWholeSquaresKeepTheCount", 40, 16, 2, 2},
                                         StripCase{"twoSquares", 32, 16, 1, 2}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(FrSpeedButton, aCountAboveFourIsFour) {
    TForm form(nullptr);
    TfrSpeedButton b(&form);
    b.SetNumGlyphs(7);
    EXPECT_EQ(b.NumGlyphs(), 4);
    b.SetMargin(-2);
    EXPECT_EQ(b.Margin(), -1);
}

// Three flat buttons of group 1: a click latches the second and lets the
// first up; clicking it again keeps it down, and so does Down := False.
TEST(FrSpeedButton, aRadioGroupKeepsOneButtonDown) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 80);
    TfrSpeedButton* b[3];
    int clicks = 0;
    for (int i = 0; i < 3; ++i) {
        b[i] = new TfrSpeedButton(&form);
        b[i]->SetParent(&form);
        b[i]->SetBounds(10 + 30 * i, 10, 22, 22);
        b[i]->SetFlat(true);
        b[i]->SetGroupIndex(1);
        b[i]->OnClick = [&](TObject*) { ++clicks; };
    }
    b[0]->SetDown(true);
    ShowAndActivate(&form);
    SendClick(b[1]);
    EXPECT_TRUE(b[1]->Down());
    EXPECT_FALSE(b[0]->Down());
    EXPECT_EQ(b[1]->State(), fbsExclusive);
    SendClick(b[1]);
    EXPECT_TRUE(b[1]->Down());
    b[1]->SetDown(false);
    EXPECT_TRUE(b[1]->Down());
    EXPECT_EQ(clicks, 2);
    // With AllowAllUp the group may stand with none down.
    b[2]->SetAllowAllUp(true);
    SendClick(b[1]);
    EXPECT_FALSE(b[1]->Down());
}

// A release outside the button is no click, and a plain button comes up.
TEST(FrSpeedButton, aPressDraggedOffIsNoClick) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 80);
    auto* b = new TfrSpeedButton(&form);
    b->SetParent(&form);
    b->SetBounds(10, 10, 22, 22);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    ShowAndActivate(&form);
    SendMouseDown(b, 5, 5);
    EXPECT_EQ(b->State(), fbsDown);
    SendMouseMove(b, 60, 5);
    EXPECT_EQ(b->State(), fbsUp);
    SendMouseUp(b, 60, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->State(), fbsUp);
}

// A flat button shows its red glyph gray, (77 R + 150 G + 29 B) >> 8 in
// every channel, until the mouse comes over it; then red with a raised
// frame, and a sunken one while pressed.
TEST(FrSpeedButton, aFlatButtonIsGrayUntilTheMouseComes) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 80);
    auto* b = new TfrSpeedButton(&form);
    b->SetParent(&form);
    b->SetBounds(10, 10, 22, 22);
    b->SetFlat(true);
    TBitmap strip;
    fillStrip(strip, 16, 16);
    b->SetGlyph(&strip);
    ParkPointer();
    ShowAndActivate(&form);
    auto shown = [&](int x, int y) {
        ProcessEvents();
        TBitmap g;
        EXPECT_TRUE(GrabShown(b, &g));
        return ColorToRGB(g.Canvas()->Pixels(x, y));
    };
    const int gray = (77 * 255) >> 8;
    EXPECT_EQ(shown(11, 11), TColor(gray | gray << 8 | gray << 16));
    EXPECT_EQ(shown(0, 0), ColorToRGB(clBtnFace));
    SendMouseMove(&form, 150, 60);
    SendMouseMove(b, 5, 5);
    EXPECT_TRUE(b->MouseInControl());
    EXPECT_EQ(shown(11, 11), ColorToRGB(clRed));
    EXPECT_EQ(shown(0, 0), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(shown(21, 21), ColorToRGB(clBtnShadow));
    SendMouseDown(b, 5, 5);
    EXPECT_EQ(shown(0, 0), ColorToRGB(clBtnShadow));
    SendMouseUp(b, 5, 5);
    SendMouseMove(&form, 150, 60);
    EXPECT_FALSE(b->MouseInControl());
}

// A disabled one-image glyph is embossed: highlight one pixel down and to
// the right of the shadow-coloured ink.
TEST(FrSpeedButton, aDisabledGlyphIsEmbossed) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 80);
    auto* b = new TfrSpeedButton(&form);
    b->SetParent(&form);
    b->SetBounds(10, 10, 22, 22);
    TBitmap strip;
    strip.SetSize(16, 16);
    strip.Canvas()->Brush()->SetColor(clOlive);
    strip.Canvas()->FillRect(TRect(0, 0, 16, 16));
    strip.Canvas()->Brush()->SetColor(clBlack);
    strip.Canvas()->FillRect(TRect(4, 4, 8, 8));
    b->SetGlyph(&strip);
    b->SetEnabled(false);
    ShowAndActivate(&form);
    ProcessEvents();
    TBitmap g;
    ASSERT_TRUE(GrabShown(b, &g));
    // The glyph stands at (3, 3) in the 22 x 22 button, its pressed look
    // not applying.
    const int x0 = 3 + 4, y0 = 3 + 4;
    EXPECT_EQ(ColorToRGB(g.Canvas()->Pixels(x0, y0)), ColorToRGB(clBtnShadow));
    EXPECT_EQ(ColorToRGB(g.Canvas()->Pixels(x0 + 4, y0 + 4)), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(ColorToRGB(g.Canvas()->Pixels(x0 - 1, y0 - 1)), ColorToRGB(clBtnFace));
}

TEST(FrButtonLayout, marginAndSpacingSpreadOrCentre) {
    // Both -1: three equal gaps along a 60-pixel button.
    auto l = FrButtonLayout(TSize(60, 22), TSize(16, 16), TSize(20, 12), blGlyphLeft, -1, -1);
    EXPECT_EQ(l.glyph.X, 8);
    EXPECT_EQ(l.caption.Left, 8 + 16 + 8);
    // Margin -1 with spacing 4 centres the pair.
    l = FrButtonLayout(TSize(60, 22), TSize(16, 16), TSize(20, 12), blGlyphLeft, -1, 4);
    EXPECT_EQ(l.glyph.X, (60 - 40 + 1) / 2);
    EXPECT_EQ(l.glyph.Y, 3);
    // Glyph right with margin 2: glyph at the far end, caption before it.
    l = FrButtonLayout(TSize(60, 22), TSize(16, 16), TSize(20, 12), blGlyphRight, 2, 4);
    EXPECT_EQ(l.glyph.X, 60 - 2 - 16);
    EXPECT_EQ(l.caption.Left, 60 - 2 - 16 - 4 - 20);
}

// Enter in the edit closes the dialog through its default button; the
// small button focuses the edit and says so.
TEST(FrComboEdit, enterReachesTheDefaultButton) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 120);
    auto* e = new TfrComboEdit(&form);
    e->SetName("E1");
    e->SetParent(&form);
    e->SetBounds(10, 10, 200, 21);
    auto* other = new TButton(&form);
    other->SetParent(&form);
    other->SetBounds(10, 60, 75, 25);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetBounds(100, 60, 75, 25);
    ok->SetDefault(true);
    int defaults = 0, buttons = 0;
    ok->OnClick = [&](TObject*) { ++defaults; };
    e->OnButtonClick = [&](TObject* s) {
        EXPECT_EQ(s, e);
        ++buttons;
    };
    ShowAndActivate(&form);
    other->SetFocus();
    SendClick(e->Button());
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(form.ActiveControl(), e);
    SendText(e, "[日期]");
    SendKey(e, VK_RETURN);
    EXPECT_EQ(defaults, 1);
    e->SetEnabled(false);
    EXPECT_FALSE(e->ButtonEnabled());
}

} // namespace
