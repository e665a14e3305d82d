// The library's check list, flat glyph button and picture panel as a
// person meets them: what toggles an item (and what does not), the rows'
// height, the button's arrow part and menu, the disabled glyph, the
// panel's tiles across nested panels and its sizing edge.
#include "vq/controls/VqStdCtrls.h"

#include "Forms.h"
#include "Graphics.h"
#include "Menus.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TColor shown(TControl* c, int x, int y) {
    TBitmap b;
    EXPECT_TRUE(GrabShown(c, &b));
    return ColorToRGB(b.Canvas()->Pixels(x, y));
}

// ------------------------------------------------------------- the list

class CheckList : public ::testing::Test {
public:
    TForm form{nullptr};
    TVQListBox* list = new TVQListBox(&form);
    int checks = 0;
    void SetUp() override {
        form.SetBounds(100, 100, 300, 240);
        list->SetName("LstFields");
        list->SetParent(&form);
        list->SetBounds(10, 10, 200, 160);
        for (const char* s : {"图书编号", "书名", "作者"}) list->Items()->Add(s);
        list->OnClickCheck = [this](TObject*) { ++checks; };
        ShowAndActivate(&form);
        list->SetFocus();
        ProcessEvents();
    }
    int rowMiddle(int i) const {
        const TRect r = list->ItemRect(i);
        return (r.Top + r.Bottom) / 2;
    }
    // A click on the row's text, past the check strip: selects, no toggle.
    void select(int i) { SendClick(list, 60, rowMiddle(i)); }
};

struct ToggleRow {
    const char* name;
    std::function<void(CheckList&)> act;
};

class CheckListToggles : public CheckList, public ::testing::WithParamInterface<ToggleRow> {};

// Without the check-box style the items toggle all the same: the first 15
// pixels of a row, Space, keypad plus and Ctrl.
TEST_P(CheckListToggles, toggleTheItemWithoutTheCheckBoxStyle) {
    ASSERT_FALSE(list->ListBoxStyle().Contains(lbsCheckBox));
    select(1);
    ASSERT_EQ(list->ItemIndex(), 1);
    ASSERT_FALSE(list->GetChecked(1)) << "a click on the text selects only";
    GetParam().act(*this);
    EXPECT_TRUE(list->GetChecked(1));
    EXPECT_FALSE(list->GetChecked(0));
    EXPECT_EQ(checks, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CheckListToggles,
    ::testing::Values(ToggleRow{"clickInTheFirst15Pixels", [](CheckList& t) { SendClick(t.list, 12, t.rowMiddle(1)); }},
                      ToggleRow{"space", [](CheckList& t) { SendKey(t.list, VK_SPACE); }},
                      ToggleRow{"keypadPlus", [](CheckList& t) { SendKey(t.list, VK_ADD); }},
                      ToggleRow{"ctrl", [](CheckList& t) { SendKey(t.list, VK_CONTROL); }}),
    RowName());

// Unchecked -> grayed -> checked -> unchecked when grayed is allowed.
TEST_F(CheckList, togglesRunThroughGrayedWhenAllowed) {
    list->SetAllowGrayed(true);
    const TCheckBoxState expected[] = {cbGrayed, cbChecked, cbUnchecked};
    for (TCheckBoxState s : expected) {
        SendClick(list, 5, rowMiddle(2));
        EXPECT_EQ(list->GetState(2), s);
    }
    EXPECT_EQ(checks, 3);
}

// A disabled item and a place below the last item toggle nothing and fire
// no event; nor does Space with no item chosen.
TEST_F(CheckList, disabledItemsAndEmptyRowsToggleNothing) {
    list->SetItemEnabled(0, false);
    SendClick(list, 5, rowMiddle(0));
    EXPECT_FALSE(list->GetChecked(0));
    SendClick(list, 5, list->ItemRect(2).Bottom + 20);
    list->SetItemIndex(-1);
    SendKey(list, VK_SPACE);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(list->GetChecked(i)) << i;
    EXPECT_EQ(checks, 0);
}

// The rows are as tall as "Wg" in the list's font, also after the font
// changes.
TEST_F(CheckList, rowsAreAsTallAsTheFontsLetters) {
    for (int height : {-12, -24}) {
        list->Font()->SetHeight(height);
        ProcessEvents();
        TBitmap probe;
        probe.SetSize(1, 1);
        probe.Canvas()->SetFont(list->Font());
        const int wg = probe.Canvas()->TextHeight("Wg");
        EXPECT_EQ(list->ItemRect(1).Top - list->ItemRect(0).Top, wg) << height;
        EXPECT_EQ(list->ItemRect(0).Height(), wg) << height;
    }
}

// Reading an image index past the list pads it with "0"s; a negative one is
// never written.
TEST_F(CheckList, imageIndexesPadAndIgnoreNegativeIndexes) {
    list->SetImageIndex(0, 4);
    list->SetImageIndex(1, 7);
    EXPECT_EQ(list->GetImageIndex(5), 0);
    EXPECT_EQ(list->ImageIndexCount(), 6);
    EXPECT_EQ(list->GetImageIndex(1), 7);
    list->SetImageIndex(-1, 3);
    EXPECT_EQ(list->ImageIndexCount(), 6);
    for (int i = 2; i < 6; ++i) EXPECT_EQ(list->GetImageIndex(i), 0) << i;
}

// ----------------------------------------------------------- the button

class GlyphButton : public ::testing::Test {
protected:
    TForm form{nullptr};
    TVqButton* button = new TVqButton(&form);
    TPopupMenu* menu = new TPopupMenu(&form);
    int clicks = 0;
    void SetUp() override {
        form.SetBounds(100, 100, 300, 200);
        button->SetName("BtnMode");
        button->SetParent(&form);
        button->SetBounds(20, 20, 90, 24);
        button->SetCaption("按编码");
        button->OnClick = [this](TObject*) { ++clicks; };
        auto* item = new TMenuItem(&form);
        item->SetCaption("按名称查找");
        menu->Items()->Add(item);
        button->SetPopupMenu(menu);
    }
};

struct ButtonRow {
    const char* name;
    TVQButtonStyle style;
    int fromRight; // where the press and release land, from the right edge
    bool clicks;
    bool showsMenu;
};

class GlyphButtonParts : public GlyphButton, public ::testing::WithParamInterface<ButtonRow> {};

TEST_P(GlyphButtonParts, theArrowPartShowsTheMenuAndTheMainPartClicks) {
    const ButtonRow& row = GetParam();
    button->SetButtonStyle(row.style);
    ShowAndActivate(&form);
    const int x = button->Width() - row.fromRight, y = button->Height() / 2;
    SendMouseMove(button, x, y);
    SendMouseDown(button, x, y);
    SendMouseUp(button, x, y);
    // The menu pops up as the button comes up, or not at all.
    ProcessEvents();
    const std::vector<std::string> captions = MenuOpen() ? OpenMenuCaptions() : std::vector<std::string>{};
    EXPECT_EQ(clicks, row.clicks ? 1 : 0);
    EXPECT_EQ(!captions.empty(), row.showsMenu);
    if (!captions.empty()) {
        EXPECT_EQ(captions.front(), "按名称查找");
        SendKeyToMenu(VK_ESCAPE);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, GlyphButtonParts,
                         ::testing::Values(ButtonRow{"rightButtonOnItsArrowPart", sbsRightButton, 4, false, true},
                                           ButtonRow{"rightButtonOnItsMainPart", sbsRightButton, 40, true, false},
                                           ButtonRow{"buttonMenuAnywhere", sbsButtonMenu, 40, false, true},
                                           ButtonRow{"normalButtonAtItsRightEdge", sbsNormal, 4, true, false}),
                         RowName());

// A disabled glyph shows only its outline: its ink as a shadow with a
// highlight copy one pixel right and down; its background and its white
// and silver pixels vanish into the face.
TEST_F(GlyphButton, aDisabledGlyphIsEmbossed) {
    button->SetCaption("");
    TBitmap glyph;
    glyph.SetSize(16, 16);
    TCanvas* g = glyph.Canvas();
    g->Brush()->SetColor(clTeal);
    g->FillRect(Rect(0, 0, 16, 16));
    g->Brush()->SetColor(clBlack);
    g->FillRect(Rect(4, 4, 8, 8)); // ink
    g->SetPixels(12, 3, clWhite);
    g->SetPixels(12, 12, clSilver);
    g->SetPixels(2, 12, clRed); // ink too
    button->SetGlyph(&glyph);
    ShowAndActivate(&form);
    // Centred in the main part (the client less the 9-pixel arrow part).
    const int gx = (button->Width() - 9 - 16) / 2, gy = (button->Height() - 16) / 2;
    ASSERT_EQ(shown(button, gx + 5, gy + 5), ColorToRGB(clBlack)) << "enabled, the glyph as it is";
    button->SetEnabled(false);
    const TColor face = ColorToRGB(button->Color());
    EXPECT_EQ(shown(button, gx + 4, gy + 4), ColorToRGB(clBtnShadow));
    EXPECT_EQ(shown(button, gx + 7, gy + 7), ColorToRGB(clBtnShadow)) << "the shadow lies over the highlight";
    EXPECT_EQ(shown(button, gx + 8, gy + 8), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(shown(button, gx + 8, gy + 5), ColorToRGB(clBtnHighlight)) << "a pixel right of the ink";
    EXPECT_EQ(shown(button, gx + 2, gy + 12), ColorToRGB(clBtnShadow));
    EXPECT_EQ(shown(button, gx + 3, gy + 13), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(shown(button, gx + 1, gy + 1), face) << "the background";
    EXPECT_EQ(shown(button, gx + 12, gy + 3), face) << "white";
    EXPECT_EQ(shown(button, gx + 12, gy + 12), face) << "silver";
}

// ------------------------------------------------------------ the panel

// The tiles of a parent panel's picture run on across a child panel that
// has none, inside the parent's bevel.
TEST(PicturePanel, aChildPanelContinuesItsParentsTiles) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 220);
    auto* outer = new TVQPanel(&form);
    outer->SetParent(&form);
    outer->SetBounds(10, 10, 240, 160);
    auto* inner = new TVQPanel(&form);
    inner->SetParent(outer);
    inner->SetBounds(23, 17, 120, 90);
    inner->SetBevelOuter(bvNone);
    // Every pixel of the tile a colour of its own.
    TBitmap tile;
    tile.SetSize(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) tile.Canvas()->SetPixels(x, y, RGB(30 * x, 40 * y, 100));
    TPicture picture;
    picture.Assign(&tile);
    outer->SetPicture(&picture);
    ShowAndActivate(&form);
    // The parent's tiling starts inside its one-pixel raised bevel.
    const int edge = outer->BevelWidth();
    for (TPoint p : {Point(0, 0), Point(1, 0), Point(6, 4), Point(50, 33), Point(119, 89)}) {
        const int ox = inner->Left() + p.X - edge, oy = inner->Top() + p.Y - edge;
        EXPECT_EQ(shown(inner, p.X, p.Y), ColorToRGB(tile.Canvas()->Pixels(ox % 7, oy % 5)))
            << "at " << p.X << "," << p.Y;
    }
}

struct SplitterRow {
    const char* name;
    TAlign align;
    TBevelCut outer, inner;
    int border;
    // The lines drawn for the absent edges, from the sizing edge inward.
    std::vector<TColor> lines;
};

class SplitterPanel : public ::testing::TestWithParam<SplitterRow> {};

// Along its sizing edge a splitter panel draws a line for each of outer
// bevel, border and inner bevel that it lacks, and its children give up
// that room.
TEST_P(SplitterPanel, drawsALineForEachAbsentEdgeAndItsChildrenMakeRoom) {
    const SplitterRow& row = GetParam();
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 240);
    auto* panel = new TVQPanel(&form);
    panel->SetParent(&form);
    panel->SetAlign(row.align);
    panel->SetBevelOuter(row.outer);
    panel->SetBevelInner(row.inner);
    panel->SetBorderWidth(row.border);
    panel->SetColor(clWhite);
    const bool horizontal = row.align == alTop || row.align == alBottom;
    if (horizontal)
        panel->SetHeight(60);
    else
        panel->SetWidth(60);
    auto* child = new TPanel(&form);
    child->SetParent(panel);
    child->SetBevelOuter(bvNone);
    child->SetAlign(alClient);
    panel->SetSplitter(true);
    ShowAndActivate(&form);
    const int w = panel->Width(), h = panel->Height();
    // Where the k-th line from the sizing edge lies, across the middle.
    const int present = row.outer != bvNone ? panel->BevelWidth() : 0;
    auto lineAt = [&](int k, int& x, int& y) {
        const int in = k; // absent elements stand outermost in this table
        switch (row.align) {
        case alTop: x = w / 2, y = h - 1 - in - present; break;
        case alBottom: x = w / 2, y = in + present; break;
        case alLeft: x = w - 1 - in - present, y = h / 2; break;
        default: x = in + present, y = h / 2; break;
        }
    };
    for (size_t k = 0; k < row.lines.size(); ++k) {
        int x = 0, y = 0;
        lineAt(int(k), x, y);
        EXPECT_EQ(shown(panel, x, y), ColorToRGB(row.lines[k])) << "line " << k;
    }
    // The child fills the client area less the edges, less a pixel per line
    // on the sizing edge.
    const int all = present + row.border + (row.inner != bvNone ? panel->BevelWidth() : 0);
    const int n = int(row.lines.size());
    const TRect want = row.align == alTop      ? Rect(all, all, w - all, h - all - n)
                       : row.align == alBottom ? Rect(all, all + n, w - all, h - all)
                       : row.align == alLeft   ? Rect(all, all, w - all - n, h - all)
                                               : Rect(all + n, all, w - all, h - all);
    EXPECT_EQ(child->BoundsRect(), want);
}

// Lines: a missing outer bevel is highlight when the inner bevel is raised
// and shadow otherwise, a missing border button face, a missing inner bevel
// shadow when the outer bevel is lowered and highlight otherwise; the two
// bevel colours exchanged on bottom and right panels.
INSTANTIATE_TEST_SUITE_P(
    Rows, SplitterPanel,
    ::testing::Values(SplitterRow{"topWithNoEdges", alTop, bvNone, bvNone, 0, {clBtnShadow, clBtnFace, clBtnHighlight}},
                      SplitterRow{"bottomWithNoEdges", alBottom, bvNone, bvNone, 0,
                                  {clBtnHighlight, clBtnFace, clBtnShadow}},
                      SplitterRow{"leftWithARaisedInnerBevel", alLeft, bvNone, bvRaised, 0,
                                  {clBtnHighlight, clBtnFace}},
                      SplitterRow{"rightWithALoweredOuterBevel", alRight, bvLowered, bvNone, 0,
                                  {clBtnFace, clBtnHighlight}}),
    RowName());

} // namespace
