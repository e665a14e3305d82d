// The flat menu painter: which items it takes over, how it measures them,
// its colour arithmetic, and a painted menu looked at as a picture.
#include "vq/controls/VqXPMenu.h"

#include "ComCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <map>

#include <cmath>
#include <cstdlib>

namespace {

// One colour function under test, the colour it gets and its amount, and the colour it must
// return.
struct ColourRow {
    const char* name;
    TColor (*fn)(TColor, int);
    TColor in;
    int amount;
    TColor expected;
};

class XPColour : public ::testing::TestWithParam<ColourRow> {};

TEST_P(XPColour, followsTheChannelRule) {
    const ColourRow& r = GetParam();
    EXPECT_EQ(r.fn(r.in, r.amount), r.expected);
}

// Worked rows: darken 30 takes 100 to 70, but green to 72; lighten 50 moves each channel halfway
// to 255, so 0 gives 128 and 100 gives 178; grey is the mean (30 + 60 + 90) / 3 = 60 plus 10. An
// amount of 150 acts as 100 and gives white.
INSTANTIATE_TEST_SUITE_P(
    Rows, XPColour,
    ::testing::Values(ColourRow{"darkenKeepsGreenTwoLighter", XPDarken, RGB(100, 100, 100), 30, RGB(70, 72, 70)},
                      ColourRow{"darkenClamps", XPDarken, RGB(10, 10, 10), 50, RGB(0, 0, 0)},
                      ColourRow{"negativeDarkenLightens", XPDarken, RGB(100, 100, 100), -40, RGB(140, 142, 140)},
                      ColourRow{"lightenHalfWay", XPLighten, RGB(0, 100, 255), 50, RGB(128, 178, 255)},
                      ColourRow{"lightenCappedAtHundred", XPLighten, RGB(0, 0, 0), 150, RGB(255, 255, 255)},
                      ColourRow{"greyMeanPlusLevel", XPGrey, RGB(30, 60, 90), 10, RGB(70, 70, 70)},
                      ColourRow{"greyCappedAt240", XPGrey, RGB(250, 250, 250), 10, RGB(240, 240, 240)}),
    RowName());

// Every item the tests add hangs under the single top item "系统" of a main menu owned by the form.
// Each test adds its items before it creates the painter.
class XPMenu : public ::testing::Test {
protected:
    TForm form{nullptr};
    TMainMenu* menu = new TMainMenu(&form);
    TMenuItem* top = new TMenuItem(&form);
    // The shortcut is set only when a key text is given, and TextToShortCut parses it.
    TMenuItem* add(const std::string& caption, const std::string& key = "") {
        auto* item = new TMenuItem(&form);
        item->SetCaption(caption);
        if (!key.empty()) item->SetShortCut(TextToShortCut(key));
        top->Add(item);
        return item;
    }
    void SetUp() override {
        top->SetCaption("系统");
        menu->Items()->Add(top);
    }
    // MeasureItem writes the width and height through references that start at 0. The 10 x 10
    // bitmap only supplies a canvas.
    static std::pair<int, int> measure(TVQXPMenu& xp, TMenuItem* item) {
        TBitmap b;
        b.SetSize(10, 10);
        int w = 0, h = 0;
        xp.MeasureItem(item, b.Canvas(), w, h);
        return {w, h};
    }
};

// Activation turns on OwnerDraw for the menu and installs both handlers on its items. Deactivation
// removes them again.
TEST_F(XPMenu, activeHooksEveryItemAndTheMenuDrawsItself) {
    TMenuItem* open = add("打开");
    TVQXPMenu xp(&form);
    xp.SetActive(true);
    EXPECT_TRUE(menu->OwnerDraw());
    EXPECT_TRUE(bool(open->OnDrawItem));
    EXPECT_TRUE(bool(open->OnMeasureItem));
    xp.SetActive(false);
    EXPECT_FALSE(bool(open->OnDrawItem));
    EXPECT_FALSE(menu->OwnerDraw());
}

// Tag 999 on one item leaves only that item alone. The same tag on a main menu leaves the menu and
// all its items alone, so a second form with its own painter is used for that case.
TEST_F(XPMenu, tag999KeepsAnItemOrAWholeMainMenuOutOfTheHooks) {
    TMenuItem* own = add("自绘");
    own->SetTag(999);
    TMenuItem* other = add("其他");
    TVQXPMenu xp(&form);
    xp.SetActive(true);
    EXPECT_FALSE(bool(own->OnDrawItem));
    EXPECT_TRUE(bool(other->OnDrawItem));

    TForm second(nullptr);
    auto* kept = new TMainMenu(&second);
    kept->SetTag(999);
    auto* item = new TMenuItem(&second);
    item->SetCaption("x");
    kept->Items()->Add(item);
    TVQXPMenu xp2(&second);
    xp2.SetActive(true);
    EXPECT_FALSE(kept->OwnerDraw());
    EXPECT_FALSE(bool(item->OnDrawItem));
}

// The application's own OnDrawItem survives activation. After SetOverrideOwnerDraw(true), calling
// the item's handler no longer reaches the counter, without a second activation.
TEST_F(XPMenu, applicationDrawingStaysUnlessOverrideOwnerDraw) {
    TMenuItem* own = add("自绘");
    int ownDraws = 0;
    own->OnDrawItem = [&](TObject*, TCanvas*, TRect, bool) { ++ownDraws; };
    TVQXPMenu xp(&form);
    xp.SetActive(true);
    TBitmap b;
    b.SetSize(100, 20);
    own->OnDrawItem(own, b.Canvas(), Rect(0, 0, 100, 20), false);
    EXPECT_EQ(ownDraws, 1);
    xp.SetOverrideOwnerDraw(true);
    own->OnDrawItem(own, b.Canvas(), Rect(0, 0, 100, 20), false);
    EXPECT_EQ(ownDraws, 1) << "the painter took the item over at once";
}

// The font is enlarged so that a height taken from the text would not come out as 4.
TEST_F(XPMenu, separatorMeasuresFourPixelsHigh) {
    TMenuItem* line = add("-");
    TVQXPMenu xp(&form);
    xp.SetActive(true);
    xp.Font()->SetSize(20);
    EXPECT_EQ(measure(xp, line).second, 4);
}

TEST_F(XPMenu, ampersandMeasuresOneNarrowerAndShortcutAddsItsTextAndWWW) {
    TMenuItem* plain = add("Exit");
    TMenuItem* amp = add("E&xit");
    TMenuItem* keyed = add("Exit", "Ctrl+F2");
    TVQXPMenu xp(&form);
    xp.SetActive(true);
    TBitmap b;
    b.SetSize(10, 10);
    b.Canvas()->SetFont(xp.Font());
    const int plainW = measure(xp, plain).first;
    // The width is the caption's text width plus 5 plus the icon column. The next two checks write
    // the icon column as 24.
    EXPECT_EQ(plainW, b.Canvas()->TextWidth("Exit") + 5 + xp.IconWidth());
    // The ampersand is not drawn, so its own width comes off.
    EXPECT_EQ(measure(xp, amp).first, b.Canvas()->TextWidth("E&xit") - b.Canvas()->TextWidth("&") + 5 + 24);
    // The shortcut is measured as one string with the caption and "WWW", which stands as the gap
    // between them.
    EXPECT_EQ(measure(xp, keyed).first, b.Canvas()->TextWidth("ExitCtrl+F2WWW") + 5 + 24);
    const int th = b.Canvas()->TextHeight("W");
    // The height is the text height plus three quarters of it, rounded. For example, th = 16 gives
    // 16 + 12 = 28.
    EXPECT_EQ(measure(xp, plain).second, th + int(std::lround(0.75 * th)));
}

// The palette is computed by DerivePalette, so it is called again after each property change.
// While system colours are used, the red colour is ignored and face is clBtnFace lightened by 86.
TEST_F(XPMenu, systemColoursIgnoreTheColourProperties) {
    TVQXPMenu xp(&form);
    xp.SetColor(clRed);
    xp.DerivePalette();
    EXPECT_EQ(xp.CurrentPalette().face, XPLighten(clBtnFace, 86));
    xp.SetUseSystemColors(false);
    xp.DerivePalette();
    EXPECT_EQ(xp.CurrentPalette().face, clRed);
}

TEST_F(XPMenu, paintedItemsShowFaceIconColumnSelectionAndShortcut) {
    add("借书登记", "F2");
    TMenuItem* selected = add("还书登记", "F3");
    add("-");
    TMenuItem* checked = add("显示状态栏");
    checked->SetChecked(true);
    TMenuItem* disabled = add("权限设置");
    disabled->SetEnabled(false);
    TVQXPMenu xp(&form);
    xp.SetActive(true);
    TBitmap b;
    // The bitmap is resized once the summed row height y is known.
    b.SetSize(220, 1);
    int y = 0;
    std::vector<std::pair<TMenuItem*, TRect>> rows;
    for (int i = 0; i < top->Count(); ++i) {
        auto [w, h] = measure(xp, top->Items(i));
        rows.push_back({top->Items(i), Rect(0, y, 220, y + h)});
        y += h;
    }
    b.SetSize(220, y);
    for (auto& [item, r] : rows)
        xp.DrawItem(item, b.Canvas(), Rect(r.Left, r.Top, r.Right, r.Bottom - 1), item == selected);
    const TVQXPMenu::Palette& p = xp.CurrentPalette();
    const TRect sel = rows[1].second;
    // x = 5 lies in the icon column and x = 200 on the plain face. In the selected row, x = 100 is
    // the fill and x = 0 is the frame.
    EXPECT_EQ(b.Canvas()->Pixels(5, rows[0].second.Top + 3), p.iconColumn);
    EXPECT_EQ(b.Canvas()->Pixels(200, rows[0].second.Top + 3), p.face);
    EXPECT_EQ(b.Canvas()->Pixels(100, sel.Top + 3), p.selectFill);
    EXPECT_EQ(b.Canvas()->Pixels(0, sel.Top + 1), ColorToRGB(p.selectFrame));

    const std::string dir = BUILD_DIR "/test-output/screens/";
    ForceDirectories(dir);
    b.SaveToFile(dir + "vq-xp-menu.bmp");
    // Scaling calls the external convert program; a nonzero exit status fails the test.
    const std::string cmd = "convert " + dir + "vq-xp-menu.bmp -scale 200% " + dir + "vq-xp-menu.png";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    DeleteFile(dir + "vq-xp-menu.bmp");
}

TEST_F(XPMenu, aDefaultItemStandsEmbossedInShadesDarkenedFromTheFace) {
    TMenuItem* plain = add("借书登记");
    TMenuItem* chosen = add("还书登记");
    chosen->SetDefault(true);
    TMenuItem* greyed = add("权限设置");
    greyed->SetDefault(true);
    greyed->SetEnabled(false);
    TVQXPMenu xp(&form);
    xp.SetActive(true);
    // Draws one item alone, unselected, and counts the pixels equal to the face darkened by 30, 40
    // or 60. A shade never seen has no key at all, so an item with none of them gives an empty
    // map.
    auto shades = [&](TMenuItem* item) {
        auto [w, h] = measure(xp, item);
        TBitmap b;
        b.SetSize(220, h);
        xp.DrawItem(item, b.Canvas(), Rect(0, 0, 220, h - 1), false);
        const TColor face = ColorToRGB(xp.CurrentPalette().face);
        std::map<int, int> count; // darkening -> pixels of that shade
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 220; ++x)
                for (int d : {30, 40, 60})
                    if (ColorToRGB(b.Canvas()->Pixels(x, y)) == XPDarken(face, d)) ++count[d];
        return count;
    };
    const std::map<int, int> embossed = shades(chosen);
    // count() is checked first because at() throws for a missing key.
    EXPECT_GT(embossed.count(60) ? embossed.at(60) : 0, 5);
    EXPECT_GT(embossed.count(30) ? embossed.at(30) : 0, 5);
    EXPECT_TRUE(shades(plain).empty());
    EXPECT_TRUE(shades(greyed).empty()) << "only an enabled default item is embossed";
}

} // namespace

// ---- tool-bar buttons and control-bar bands

namespace {

// Paints single buttons of a default TVQXPToolBar onto an 80 x 40 white bitmap. Paint requires the
// painter to clear defaultDraw, meaning it drew the button itself.
class XPToolbarPaint : public ::testing::Test {
protected:
    TForm form{nullptr};
    TVQXPMenu* menu = new TVQXPMenu(&form);
    TBitmap bmp;
    TVQXPToolBar bar;
    void SetUp() override {
        bmp.SetSize(80, 40);
        bmp.Canvas()->Brush()->SetColor(clWhite);
        bmp.Canvas()->FillRect(TRect{0, 0, 80, 40});
    }
    TColor At(int x, int y) { return ColorToRGB(bmp.Canvas()->Pixels(x, y)); }
    TVQXPMenu::Palette Paint(const TVQXPToolButton& b) {
        bool defaultDraw = true;
        menu->ToolbarDrawButton(bmp.Canvas(), bar, b, defaultDraw);
        EXPECT_FALSE(defaultDraw);
        return menu->CurrentPalette();
    }
};

// Each case pairs the hot flag with the palette member its fill must come from. The frame is
// checked at column 0, row 1 and column 39 of the 40-wide button.
TEST_F(XPToolbarPaint, hotCheckedTakesTheCheckedHotFillAndCheckedTheCheckedFillBothFramed) {
    struct Case {
        bool hot;
        TColor TVQXPMenu::Palette::*fill;
    };
    for (const Case& k : {Case{true, &TVQXPMenu::Palette::checkedHotFill}, Case{false, &TVQXPMenu::Palette::checkedFill}}) {
        TVQXPToolButton b;
        b.Rect = {0, 0, 40, 24};
        b.Hot = k.hot;
        b.Checked = true;
        const TVQXPMenu::Palette p = Paint(b);
        EXPECT_EQ(At(20, 12), ColorToRGB(p.*k.fill));
        EXPECT_EQ(At(0, 12), ColorToRGB(p.selectFrame));  // the outline's left
        EXPECT_EQ(At(20, 1), ColorToRGB(p.selectFrame));  // its top, one pixel down
        EXPECT_EQ(At(39, 12), ColorToRGB(p.selectFrame)); // its right
    }
}

// In a 60-wide button, columns 45 and 46 (right - 15 and right - 14) are both frame. Column 44 is
// still fill, and black at (50, 11) is the arrow.
TEST_F(XPToolbarPaint, aDropDownButtonHasTwoOutlinesSplitFourteenPixelsInside) {
    TVQXPToolButton b;
    b.Rect = {0, 0, 60, 24};
    b.Hot = true;
    b.DropDown = true;
    const TVQXPMenu::Palette p = Paint(b);
    EXPECT_EQ(At(60 - 15, 12), ColorToRGB(p.selectFrame));
    EXPECT_EQ(At(60 - 14, 12), ColorToRGB(p.selectFrame));
    EXPECT_EQ(At(60 - 16, 5), ColorToRGB(p.selectFill));
    EXPECT_EQ(At(60 - 10, 11), ColorToRGB(clBlack)); // the arrow's widest line
}

// The separator occupies columns 0 to 9 left of the button. Its middle column 5 shows the line,
// darkened by 30, only for tag 1; column 3 is the bar colour either way. The tag 0 pass paints
// over the tag 1 picture.
TEST_F(XPToolbarPaint, aSeparatorWithAPositiveTagShowsALineAndWithTagZeroOnlyTheBar) {
    for (int tag : {1, 0}) {
        TVQXPToolButton b;
        b.Rect = {10, 0, 40, 24};
        b.AfterSeparator = true;
        b.SeparatorRect = {0, 0, 10, 24};
        b.SeparatorTag = tag;
        Paint(b);
        const TColor bar = ColorToRGB(XPLighten(clBtnFace, 16));
        EXPECT_EQ(At(5, 10), tag > 0 ? ColorToRGB(XPDarken(clBtnFace, 30)) : bar) << tag;
        EXPECT_EQ(At(3, 10), bar);
    }
}

// BandPaint clears the options it is handed. Column 4 differs from the band fill only on rows 6 to
// 14 of even number, alternating darken 30 and 37, while column 7 is plain fill.
TEST_F(XPToolbarPaint, aBandTwentyHighHasGripLinesOnTheEvenRowsFromFiveToFifteen) {
    int options = 7;
    menu->BandPaint(bmp.Canvas(), clBtnFace, TRect{0, 0, 60, 20}, options);
    EXPECT_EQ(options, 0);
    const TColor fill = ColorToRGB(XPLighten(clBtnFace, 6));
    std::vector<int> rows;
    for (int y = 0; y < 20; ++y)
        if (At(4, y) != fill) rows.push_back(y);
    EXPECT_EQ(rows, (std::vector<int>{6, 8, 10, 12, 14}));
    EXPECT_EQ(At(4, 6), ColorToRGB(XPDarken(clBtnFace, 30)));
    EXPECT_EQ(At(4, 8), ColorToRGB(XPDarken(clBtnFace, 37)));
    EXPECT_EQ(At(7, 6), fill);
}

} // namespace

// ---- the raised menu-bar item, the gradient face and the glyph states

namespace {

// Gives a white 120 x 40 bitmap and a palette derived before any drawing.
class XPItemPaint : public ::testing::Test {
protected:
    TForm form{nullptr};
    TVQXPMenu* menu = new TVQXPMenu(&form);
    TBitmap bmp;
    void SetUp() override {
        bmp.SetSize(120, 40);
        bmp.Canvas()->Brush()->SetColor(clWhite);
        bmp.Canvas()->FillRect(TRect{0, 0, 120, 40});
        menu->DerivePalette();
    }
    TColor At(int x, int y) { return ColorToRGB(bmp.Canvas()->Pixels(x, y)); }
};

// The selected bar item is filled and framed on three sides (open at the
// bottom, onto its menu), its frame's right side 8 pixels in, and the last
// seven columns are its shadow, darkest towards the frame.
TEST_F(XPItemPaint, aMenuBarItemStandsRaisedWithAShadowDownItsRightSide) {
    const TRect r{0, 0, 60, 20};
    menu->DrawRaised(bmp.Canvas(), r, clBtnFace, true);
    const TVQXPMenu::Palette& p = menu->CurrentPalette();
    const TColor b = p.bar;
    EXPECT_EQ(At(10, 10), ColorToRGB(p.selectFill));
    EXPECT_EQ(At(0, 10), ColorToRGB(p.selectFrame)) << "left side";
    EXPECT_EQ(At(10, 0), ColorToRGB(p.selectFrame)) << "top";
    EXPECT_EQ(At(52, 10), ColorToRGB(p.selectFrame)) << "right side at right - 8";
    EXPECT_EQ(At(10, 19), ColorToRGB(p.selectFill)) << "no line along the bottom";
    // The shadow pales outwards from the frame: column 54 is darkened by 100, 56 by 60, 57 by 30
    // and 59 by 10.
    EXPECT_EQ(At(59, 12), XPDarken(b, 10));
    EXPECT_EQ(At(57, 12), XPDarken(b, 30));
    EXPECT_EQ(At(56, 12), XPDarken(b, 60));
    EXPECT_EQ(At(54, 12), XPDarken(b, 100));
    EXPECT_EQ(At(59, 3), ColorToRGB(b)) << "the corner is rounded off in the bar colour";
    // Higher up, at row 6, the same column is darkened by only 40.
    EXPECT_EQ(At(54, 6), XPDarken(b, 40));
}

// A tool button (not a menu item) gets the plain look: a darker edge two
// pixels wide and no stepped shadow.
TEST_F(XPItemPaint, aToolButtonStandsRaisedWithAPlainDarkEdge) {
    // Without the menu flag the frame's right side is at column 57, column 59 is the given colour
    // darkened by 70, and (59, 1) keeps the given colour.
    const TRect r{0, 0, 60, 20};
    menu->DrawRaised(bmp.Canvas(), r, clBtnFace, false);
    const TVQXPMenu::Palette& p = menu->CurrentPalette();
    EXPECT_EQ(At(57, 10), ColorToRGB(p.selectFrame)) << "right side at right - 3";
    EXPECT_EQ(At(59, 10), XPDarken(clBtnFace, 70));
    EXPECT_EQ(At(59, 1), ColorToRGB(clBtnFace));
}

// Columns lighten from the icon column's colour: by 3 a column beside
// the icon column, by 1 elsewhere, never past 96.
TEST_F(XPItemPaint, theGradientFaceLightensColumnByColumn) {
    // Worked numbers: column 1 is 4, so columns 1 to 28 add 3 each (4 + 27 × 3 = 85). From column
    // 29 on, each adds 1, which would take column 119 past 96, so it stops there.
    menu->DrawGradient(bmp.Canvas(), TRect{0, 0, 120, 20});
    const TColor icon = menu->CurrentPalette().iconColumn;
    EXPECT_EQ(At(0, 5), XPLighten(icon, 1));
    EXPECT_EQ(At(1, 5), XPLighten(icon, 4));
    EXPECT_EQ(At(28, 5), XPLighten(icon, 85));
    EXPECT_EQ(At(29, 5), XPLighten(icon, 86));
    EXPECT_EQ(At(119, 5), XPLighten(icon, 96));
}

// Expected colours are functions of the menu because DimLevel, GrayLevel and the palette belong to
// it.
struct GlyphRow {
    const char* name;
    bool enabled, selected;
    int x, y;            // where the red pixel shows
    TColor (*expected)(const TVQXPMenu&);
};

class XPGlyph : public XPItemPaint, public ::testing::WithParamInterface<GlyphRow> {};

// A 4 x 4 glyph on a white background with one red pixel at (1, 1), drawn
// at (20, 10).
TEST_P(XPGlyph, showsItsItemsState) {
    const GlyphRow& row = GetParam();
    TBitmap g;
    g.SetSize(4, 4);
    g.Canvas()->Brush()->SetColor(clWhite);
    g.Canvas()->FillRect(TRect{0, 0, 4, 4});
    g.Canvas()->SetPixels(1, 1, clRed);
    // Blue differs from the glyph's white, so any white that reaches the bitmap would show.
    bmp.Canvas()->Brush()->SetColor(clBlue);
    bmp.Canvas()->FillRect(TRect{0, 0, 120, 40});
    // Unselected, the red pixel lands at (21, 11); selected, it moves to (20, 10) and its shadow
    // falls at (22, 12).
    menu->DrawGlyph(bmp.Canvas(), 20, 10, &g, row.enabled, row.selected, false, false);
    EXPECT_EQ(At(row.x, row.y), row.expected(*menu));
    // For selected rows the pixel is compared with itself, since (22, 12) is where the shadow
    // lands.
    EXPECT_EQ(At(22, 12), row.selected ? At(22, 12) : ColorToRGB(clBlue)) << "the background stays transparent";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, XPGlyph,
    ::testing::Values(
        GlyphRow{"enabledIsDimmedByDimLevel", true, false, 21, 11,
                 [](const TVQXPMenu& m) { return XPLighten(clRed, m.DimLevel()); }},
        GlyphRow{"disabledIsGreyedThenDimmedByForty", false, false, 21, 11,
                 [](const TVQXPMenu& m) { return XPLighten(XPGrey(clRed, m.GrayLevel()), 40); }},
        GlyphRow{"selectedMovesUpLeftInFullColour", true, true, 20, 10,
                 [](const TVQXPMenu&) { return ColorToRGB(clRed); }},
        GlyphRow{"selectedCastsAShadowTwoPixelsDownRight", true, true, 22, 12,
                 [](const TVQXPMenu& m) { return XPDarken(m.CurrentPalette().selectFill, 50); }}),
    RowName());

// The menu bar of a real form with its first menu open, for the eye: the
// open item stands raised over the bar.
TEST(XPMenuBar, openMenuShowsItsBarItemRaised) {
    // Three top menus of three items each; the first is kept so its drawing can be watched.
    TForm form(nullptr);
    form.SetBounds(100, 100, 360, 200);
    auto* mainMenu = new TMainMenu(&form);
    const char* tops[] = {"系统(&S)", "流通(&L)", "查询(&Q)"};
    TMenuItem* first = nullptr;
    for (const char* caption : tops) {
        auto* top = new TMenuItem(&form);
        top->SetCaption(caption);
        for (const char* sub : {"借书登记", "还书登记", "续借"}) {
            auto* item = new TMenuItem(&form);
            item->SetCaption(sub);
            top->Add(item);
        }
        mainMenu->Items()->Add(top);
        if (!first) first = top;
    }
    form.SetMenu(mainMenu);
    TVQXPMenu xp(&form);
    xp.SetActive(true);
    bool drawnSelected = false;
    // The handler wrapped here is the one SetActive installed, so the wrapping must come after
    // activation. It records any selected draw and then forwards to that handler.
    auto drawn = first->OnDrawItem;
    first->OnDrawItem = [&](TObject* s, TCanvas* c, TRect r, bool sel) {
        drawnSelected |= sel;
        drawn(s, c, r, sel);
    };
    ShowAndActivate(&form);
    // Alt+S opens the first menu through the &S in its caption.
    SendKey(&form, 'S', {ssAlt});
    ASSERT_EQ(OpenMenuCaptions(), (std::vector<std::string>{"借书登记", "还书登记", "续借"}));
    const std::string dir = BUILD_DIR "/test-output/screens/";
    ForceDirectories(dir);
    EXPECT_TRUE(SaveFormPng(&form, dir + "vq-xp-menubar.png"));
    EXPECT_TRUE(drawnSelected) << "the open item was painted by the menu painter as selected";
    // Closes the open menu before the form goes out of scope.
    SendKeyToMenu(VK_ESCAPE);
}

// A real tool bar on a form: the painter takes over its buttons once the
// menu component is active, as the person sees them on the screen.
TEST(XPRealToolBar, buttonsShowCheckedHotAndSeparatorAsThePainterDrawsThem) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 120);
    auto* bar = new TToolBar(&form);
    bar->SetParent(&form);
    bar->SetBounds(0, 0, 300, 30);
    // The bar starts not flat so the check below shows that activation made it flat.
    bar->SetFlat(false);
    // The divider is given tag 1, the positive tag that makes a separator show its line.
    auto button = [&](TToolButtonStyle style, int tag) {
        auto* b = new TToolButton(&form);
        b->SetStyle(style);
        b->SetTag(tag);
        b->SetParent(bar);
        return b;
    };
    TToolButton* checked = button(tbsCheck, 0);
    checked->SetDown(true);
    TToolButton* divider = button(tbsDivider, 1);
    TToolButton* plain = button(tbsButton, 0);
    TVQXPMenu xp(&form);
    xp.SetActive(true);
    EXPECT_TRUE(bar->Flat());
    // Moves the pointer off the buttons so that none is hot when the form first paints; calling it
    // again later returns the plain button to its unhot colour.
    ParkPointer();
    ShowAndActivate(&form);
    ProcessEvents();
    const TVQXPMenu::Palette& p = xp.CurrentPalette();
    // Events are processed before each grab so pending repaints reach the screen first.
    auto shown = [](TControl* c, int x, int y) {
        ProcessEvents();
        TBitmap b;
        EXPECT_TRUE(GrabShown(c, &b));
        return ColorToRGB(b.Canvas()->Pixels(x, y));
    };
    const int midY = checked->Height() / 2;
    EXPECT_EQ(shown(checked, checked->Width() / 2, 3), ColorToRGB(p.checkedFill));
    EXPECT_EQ(shown(checked, 0, midY), ColorToRGB(p.selectFrame));
    // The divider's middle is the bar colour darkened by 30, and its left edge is the bar
    // lightened by 16.
    EXPECT_EQ(shown(divider, divider->Width() / 2, divider->Height() / 2), XPDarken(bar->Color(), 30));
    EXPECT_EQ(shown(divider, 0, divider->Height() / 2), XPLighten(bar->Color(), 16));
    EXPECT_EQ(shown(plain, plain->Width() / 2, 3), XPLighten(bar->Color(), 16));

    SendMouseMove(plain, plain->Width() / 2, midY);
    // The hot colour comes from the palette's select fill when system colours are on; otherwise it
    // is SelectColor lightened by 68.
    const TColor hot = xp.UseSystemColors() ? p.selectFill : XPLighten(xp.SelectColor(), 68);
    EXPECT_EQ(shown(plain, plain->Width() / 2, 3), ColorToRGB(hot))
        << "under the mouse the button takes the hot colour";
    EXPECT_EQ(shown(plain, 0, midY), ColorToRGB(p.selectFrame));
    ParkPointer();
    EXPECT_EQ(shown(plain, plain->Width() / 2, 3), XPLighten(bar->Color(), 16));

    const std::string dir = BUILD_DIR "/test-output/screens/";
    ForceDirectories(dir);
    EXPECT_TRUE(SaveFormPng(&form, dir + "vq-xp-toolbar.png"));
}

} // namespace
