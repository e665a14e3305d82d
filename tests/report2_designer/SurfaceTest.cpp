// The design surface as a person works it with the mouse and the keys:
// selecting (click, Shift+click, rubber band), moving on the grid,
// dragging a band with what lies in it, inserting with a tool after the
// pointer hovered, drawing lines, resizing one object or a group, the
// arrow keys, the order of bands, and the alignment tools.
#include "DesignFixture.h"

#include "support/TestNames.h"

namespace {

using Surface = DesignTest;

// One row of the rubber-band table: the corner where the drag starts, the corner where it ends,
// and the names expected in the selection, in order.
struct BandCase {
    std::string name;
    TPoint from, to;
    std::vector<std::string> selected;
};

class RubberBand : public DesignTest, public testing::WithParamInterface<BandCase> {};

// The band covers 100..160 vertically and the memo covers 50..146 by 110..128. The 'bandOnly'
// rectangle (650..690, 90..105) touches only the band, so the band is selected. The 'bandAndText'
// rectangle (20..60, 90..115) touches both, and only the memo is selected. 'touchingCounts' starts
// exactly on the memo's corner 146,128, so a rectangle that merely touches an object still selects
// it.
TEST_P(RubberBand, selectsWhatItTouchesAndBandsOnlyWhenNothingElse) {
    addBand(btMasterData, 100, 60, "MasterData1");
    add(gtMemo, 50, 110, 96, 18, "Memo1");
    surface.GridAlign = false;
    drag(GetParam().from.X, GetParam().from.Y, GetParam().to.X, GetParam().to.Y);
    EXPECT_EQ(selectedNames(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Rows, RubberBand,
                         testing::Values(BandCase{"bandOnly", {650, 90}, {690, 105}, {"MasterData1"}},
                                         BandCase{"bandAndText", {20, 90}, {60, 115}, {"Memo1"}},
                                         BandCase{"touchingCounts", {146, 128}, {200, 190}, {"Memo1"}}),
                         RowName());

// A spans 50..68 and B spans 150..168 vertically. A plain click on an already selected object
// keeps the whole group selected. Shift+click toggles only the clicked object, and removing A
// leaves B, the second object added, as the anchor.
TEST_F(Surface, aClickOnASelectedObjectKeepsTheGroupAndShiftTogglesOne) {
    add(gtMemo, 50, 50, 96, 18, "A");
    add(gtMemo, 50, 150, 96, 18, "B");
    click(60, 55);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A"}));
    click(60, 155, TShiftState{ssShift});
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A", "B"}));
    click(60, 55);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A", "B"}));
    click(60, 55, TShiftState{ssShift});
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(surface.SelectionAnchor, page->View(1));
}

// 'grid' is the grid step, 'by' is the drag distance on both axes, and 'moved' is the expected
// shift on both axes.
struct StepCase {
    std::string name;
    int grid;
    int by;
    bool alt;
    int moved;
};

class GridStep : public DesignTest, public testing::WithParamInterface<StepCase> {};

// The rows expect the drag to be cut down to whole grid steps. With step 8, a drag of 5 moves
// nothing and a drag of 13 moves 8. With step 18, a drag of 40 moves 36. Alt turns grid alignment
// off, so a drag of 5 moves 5. An undo entry is expected only when something moved.
TEST_P(GridStep, aDragMovesByWholeGridStepsUnlessAltInvertsTheAlignment) {
    TfrView* m = add(gtMemo, 40, 40, 96, 18, "Memo1");
    surface.GridSize = GetParam().grid;
    TShiftState shift;
    if (GetParam().alt) shift << ssAlt;
    drag(50, 45, 50 + GetParam().by, 45 + GetParam().by, shift);
    EXPECT_EQ(m->Left, 40 + GetParam().moved);
    EXPECT_EQ(m->Top, 40 + GetParam().moved);
    EXPECT_EQ(history.UndoCount(), GetParam().moved ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, GridStep,
                         testing::Values(StepCase{"lessThanAStep", 8, 5, false, 0},
                                         StepCase{"cutToWholeSteps", 8, 13, false, 8},
                                         StepCase{"altMovesFreely", 8, 5, true, 5},
                                         StepCase{"grid18", 18, 40, false, 36}),
                         RowName());

// The band spans 100..160. 'Inside' (110..128) lies wholly within it, while 'Across' (150..168)
// crosses its lower edge. Dragging the band down 40 takes 'Inside' from 110 to 150 and leaves
// 'Across' at 150. After that, 'Inside' lies at 150..168 within the band's new 140..200. With Alt,
// the band moves another 40 to 180 and 'Inside' stays where it is.
TEST_F(Surface, draggingABandCarriesWhatLiesWhollyInsideItAndAltLeavesItBehind) {
    TfrBandView* band = addBand(btMasterData, 100, 60, "MasterData1");
    TfrView* inside = add(gtMemo, 50, 110, 96, 18, "Inside");
    TfrView* across = add(gtMemo, 50, 150, 96, 18, "Across");
    drag(600, 130, 600, 170);
    EXPECT_EQ(band->Top, 140);
    EXPECT_EQ(inside->Top, 150);
    EXPECT_EQ(across->Top, 150);

    surface.UnselectAll();
    drag(600, 150, 600, 190, TShiftState{ssAlt});
    EXPECT_EQ(band->Top, 180);
    EXPECT_EQ(inside->Top, 150);
}

// 'tag' is the object type the tool inserts, and 'fontSize' seeds LastFontSize. 'expected' holds
// the left, top, right and bottom of the inserted object.
struct InsertCase {
    std::string name;
    int tag;
    int grid;
    int fontSize;
    TRect expected;
};

class InsertTool : public DesignTest, public testing::WithParamInterface<InsertCase> {};

// The click point 101,53 lands at the grid point below and to the left of it: 100,52 with step 4,
// 90,36 with step 18 and 96,48 with step 8. Text is 96 wide, growing to 108 on the 18 grid. Its
// height follows the font size: 18 at 10 points, 20 at 12 and 24 at 16. A picture is 36 square.
// After the insert, the new object is selected, the tool is back to select and there is one undo
// entry.
TEST_P(InsertTool, aClickAfterTheHoverPlacesTheDefaultSizeOnTheGrid) {
    surface.GridSize = GetParam().grid;
    surface.LastFontSize = GetParam().fontSize;
    surface.Tool = dtInsert;
    surface.InsertTag = GetParam().tag;
    click(101, 53);
    ASSERT_EQ(page->Count(), 1);
    TfrView* v = page->View(0);
    EXPECT_EQ(TRect(v->Left, v->Top, v->Left + v->Width, v->Top + v->Height), GetParam().expected);
    EXPECT_TRUE(v->Selected);
    EXPECT_EQ(surface.Tool, dtSelect);
    EXPECT_EQ(history.UndoCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, InsertTool,
                         testing::Values(InsertCase{"text", gtMemo, 4, 10, {100, 52, 196, 70}},
                                         InsertCase{"textOnGrid18", gtMemo, 18, 10, {90, 36, 198, 54}},
                                         InsertCase{"textOf12Points", gtMemo, 4, 12, {100, 52, 196, 72}},
                                         InsertCase{"textOf16Points", gtMemo, 4, 16, {100, 52, 196, 76}},
                                         InsertCase{"picture", gtPicture, 8, 10, {96, 48, 132, 84}}),
                         RowName());

// A press with no move before it inserts nothing. The later drag from 100,100 to 300,140 sets the
// size directly, giving 200 by 40, and the new text takes the first free name and a 10-point font.
TEST_F(Surface, aPressStraightAfterChoosingAToolInsertsNothingAndADragSizesTheObject) {
    surface.Tool = dtInsert;
    surface.InsertTag = gtMemo;
    surface.MouseDown(mbLeft, {}, 100, 100);
    surface.MouseUp(mbLeft, {}, 100, 100);
    EXPECT_EQ(page->Count(), 0);

    surface.GridAlign = false;
    surface.Tool = dtInsert;
    drag(100, 100, 300, 140);
    ASSERT_EQ(page->Count(), 1);
    EXPECT_EQ(page->View(0)->Width, 200);
    EXPECT_EQ(page->View(0)->Height, 40);
    EXPECT_EQ(page->View(0)->Name, "Memo1");
    EXPECT_EQ(static_cast<TfrMemoView*>(page->View(0))->Font.Size(), 10);
}

// No InsertTag is set here, and the inserts come out as text objects named in sequence. With
// KeepInsertTool the tool stays on insert after each click, and with EditAfterInsert OnEditObject
// runs once per new object.
TEST_F(Surface, aStickyToolStaysAndAnInsertOpensTheEditorWhenAsked) {
    std::vector<TfrView*> edited;
    surface.EditAfterInsert = true;
    surface.OnEditObject = [&](TfrView* v) { edited.push_back(v); };
    surface.Tool = dtInsert;
    surface.KeepInsertTool = true;
    click(100, 100);
    click(100, 200);
    EXPECT_EQ(names(), (std::vector<std::string>{"Memo1", "Memo2"}));
    EXPECT_EQ(surface.Tool, dtInsert);
    EXPECT_EQ(edited.size(), 2u);
}

// The drag runs upward from y 300 to y 100, yet the line starts at its upper end (top 100) with
// height 200. The one-point sideways drift still leaves width 0. The frame width comes from
// LastLineWidth.
TEST_F(Surface, aLineDrawnUpwardStartsAtItsUpperEndWithAPositiveHeight) {
    surface.Tool = dtLine;
    surface.LastLineWidth = 3;
    drag(200, 300, 201, 100);
    ASSERT_EQ(page->Count(), 1);
    TfrView* line = page->View(0);
    EXPECT_EQ(line->Typ, gtLine);
    EXPECT_EQ(line->Left, 200);
    EXPECT_EQ(line->Top, 100);
    EXPECT_EQ(line->Width, 0);
    EXPECT_EQ(line->Height, 200);
    EXPECT_FLOAT_EQ(line->FrameWidth, 3);
}

// The memo's lower-right corner is 146,68. The press at 148,70 is 2 points away, less than the
// grid step of 8, so the line starts on that corner rather than on a grid point.
TEST_F(Surface, theLineToolSnapsToACornerNearerThanAGridStep) {
    add(gtMemo, 50, 50, 96, 18, "Memo1");
    surface.GridSize = 8;
    surface.Tool = dtLine;
    drag(148, 70, 300, 70);
    ASSERT_EQ(page->Count(), 2);
    EXPECT_EQ(page->View(1)->Left, 146);
    EXPECT_EQ(page->View(1)->Top, 68);
}

// Hovering the right edge at 196 gives the west-east cursor. Dragging that edge to 50 passes the
// left edge at 100, so the object becomes 50..100. The old left edge is now the fixed edge, so
// moving on to 40 gives left 40 and width 60. The whole gesture records one undo entry.
TEST_F(Surface, resizingPastTheOppositeEdgeFlipsAndGoesOnWithTheOtherEdge) {
    TfrView* m = add(gtMemo, 100, 100, 96, 18, "Memo1");
    surface.GridAlign = false;
    click(120, 105);
    surface.MouseMove({}, 196, 109);
    EXPECT_EQ(surface.Cursor, crSizeWE);
    surface.MouseDown(mbLeft, {}, 196, 109);
    surface.MouseMove({}, 50, 109);
    EXPECT_EQ(m->Left, 50);
    EXPECT_EQ(m->Width, 50);
    surface.MouseMove({}, 40, 109);
    surface.MouseUp(mbLeft, {}, 40, 109);
    EXPECT_EQ(m->Left, 40);
    EXPECT_EQ(m->Width, 60);
    EXPECT_EQ(history.UndoCount(), 1);
}

// The group bounds are 100..250 by 100..120, and the pointer at 250,120 is their lower-right
// corner. Dragging it to 400 makes the group 300 wide, twice its width. Each width doubles from 50
// to 100, and B's offset doubles from 100 to 200, putting it at 300. The y of the pointer is
// unchanged, so heights stay at 20.
TEST_F(Surface, aGroupResizedToTwiceItsWidthDoublesEachWidthAndOffset) {
    TfrView* a = add(gtMemo, 100, 100, 50, 20, "A");
    TfrView* b = add(gtMemo, 200, 100, 50, 20, "B");
    surface.GridAlign = false;
    click(110, 110);
    click(210, 110, TShiftState{ssShift});
    EXPECT_EQ(surface.CornerIndex, 1);
    surface.MouseMove({}, 250, 120);
    EXPECT_EQ(surface.Cursor, crSizeNWSE);
    surface.MouseDown(mbLeft, {}, 250, 120);
    surface.MouseMove({}, 400, 120);
    surface.MouseUp(mbLeft, {}, 400, 120);
    EXPECT_EQ(TRect(a->Left, a->Top, a->Width, a->Height), TRect(100, 100, 100, 20));
    EXPECT_EQ(TRect(b->Left, b->Top, b->Width, b->Height), TRect(300, 100, 100, 20));
}

// The two lines give group bounds 100..100 by 100..250, with width 0. Dragging the corner to
// 120,400 doubles the height from 150 to 300, so each line becomes 100 tall and Line2's offset of
// 100 becomes 200, putting its top at 300. With no width, the sideways move of 20 scales nothing,
// so lefts and widths stay as they were.
TEST_F(Surface, aGroupWithoutWidthKeepsItsScaleOnThatAxis) {
    TfrView* a = add(gtLine, 100, 100, 0, 50, "Line1");
    TfrView* b = add(gtLine, 100, 200, 0, 50, "Line2");
    surface.GridAlign = false;
    click(100, 120);
    click(100, 220, TShiftState{ssShift});
    surface.MouseMove({}, 100, 250);
    ASSERT_EQ(surface.Cursor, crSizeNWSE);
    surface.MouseDown(mbLeft, {}, 100, 250);
    surface.MouseMove({}, 120, 400);
    surface.MouseUp(mbLeft, {}, 120, 400);
    EXPECT_EQ(a->Left, 100);
    EXPECT_EQ(a->Width, 0);
    EXPECT_EQ(b->Width, 0);
    EXPECT_EQ(a->Height, 100);
    EXPECT_EQ(b->Top, 300);
    EXPECT_EQ(b->Height, 100);
}

// A ends at 150, exactly where B begins, and the pointer at 151 on that edge shows the split
// cursor. A 10-point drag moves only the shared edge: A grows to 60 and B starts at 160 with width
// 40, so both outer edges stay fixed.
TEST_F(Surface, theSplitterMovesTheSharedEdgeOfTwoTouchingObjects) {
    TfrView* a = add(gtMemo, 100, 100, 50, 20, "A");
    TfrView* b = add(gtMemo, 150, 100, 50, 20, "B");
    surface.GridAlign = false;
    click(110, 110);
    click(180, 110, TShiftState{ssShift});
    surface.MouseMove({}, 151, 110);
    ASSERT_EQ(surface.Cursor, crHSplit);
    surface.MouseDown(mbLeft, {}, 151, 110);
    surface.MouseMove({}, 161, 110);
    surface.MouseUp(mbLeft, {}, 161, 110);
    EXPECT_EQ(a->Width, 60);
    EXPECT_EQ(b->Left, 160);
    EXPECT_EQ(b->Width, 40);
}

// A control class whose flOnePerPage flag limits it to a single instance on a page.
class StampView : public TfrControl {
public:
    StampView() { Flags |= flOnePerPage; }
    std::string ClassName() const override { return "TfrStampView"; }
};

TEST_F(Surface, aSecondObjectOfAOnePerPageClassIsRefusedWithTheMessage) {
    RegisterAddInObject({"TfrStampView", [] { return std::make_unique<StampView>(); }});
    // Insert tags for add-in classes are 10 plus the class's index in AddInObjects. The loop below
    // finds that index by class name.
    int index = 0;
    while (AddInObjects()[size_t(index)].ClassName != "TfrStampView") ++index;
    for (int y : {100, 200}) {
        surface.Tool = dtInsert;
        surface.InsertTag = 10 + index;
        click(100, y);
    }
    // The class is unregistered before the checks, so tests that run later do not see it.
    UnregisterAddInObject("TfrStampView");
    // The second insert is refused, and the exact message text naming the class is reported once
    // through 'errors'.
    EXPECT_EQ(page->Count(), 1);
    EXPECT_EQ(errors, (std::vector<std::string>{"一页上只能放一个 TfrStampView 对象。"}));
}

// The callback picks the page-header type. The new band is named PageHeader1, spans SurfaceWidth,
// and goes at index 0, ahead of Memo1 even though Memo1 was added earlier. When the callback
// returns false, nothing is inserted.
TEST_F(Surface, aNewBandTakesTheChosenTypeItsNameAndItsPlaceAmongTheBands) {
    add(gtMemo, 50, 50, 96, 18, "Memo1");
    surface.OnChooseBandType = [](bool, int& type) {
        type = btPageHeader;
        return true;
    };
    surface.Tool = dtInsert;
    surface.InsertTag = gtBand;
    click(0, 300);
    ASSERT_EQ(page->Count(), 2);
    EXPECT_EQ(page->View(0)->Name, "PageHeader1");
    EXPECT_EQ(page->View(0)->Width, surface.SurfaceWidth());
    EXPECT_TRUE(surface.BandTypeExists(btPageHeader));

    surface.OnChooseBandType = [](bool, int&) { return false; };
    surface.Tool = dtInsert;
    click(0, 400);
    EXPECT_EQ(page->Count(), 2);
}

// The overlay comes first. MasterData1 and PageHeader1 keep the order in which they were added,
// the cross band follows them, and plain objects come after all bands.
TEST_F(Surface, sortBandsPutsBandsFirstTheOverlayAtTheTopAndCrossBandsLast) {
    add(gtMemo, 0, 0, 10, 10, "Memo1");
    addBand(btMasterData, 0, 10, "MasterData1");
    addBand(btCrossData, 0, 10, "CrossData1");
    addBand(btOverlay, 0, 10, "Overlay1");
    addBand(btPageHeader, 0, 10, "PageHeader1");
    surface.SortBands();
    EXPECT_EQ(names(), (std::vector<std::string>{"Overlay1", "MasterData1", "PageHeader1", "CrossData1", "Memo1"}));
}

// Ctrl+arrow moves by 1 and Shift+arrow widens by 1. With restrictNoResize set, Shift+arrow moves
// instead, to 102. That is three undo entries, one per key. Alt+arrow moves S until its right edge
// (149+51=200) meets Right's left edge. A plain arrow selects Right, which is level with S, rather
// than FarDown.
TEST_F(Surface, arrowKeysMoveWithCtrlSizeWithShiftAndElseSelectTheNearestObject) {
    TfrView* s = add(gtMemo, 100, 100, 50, 20, "S");
    TfrView* right = add(gtMemo, 200, 100, 50, 20, "Right");
    add(gtMemo, 160, 300, 50, 20, "FarDown");
    surface.SelectOnly(s);
    surface.ArrowKey(1, 0, TShiftState{ssCtrl});
    EXPECT_EQ(s->Left, 101);
    surface.ArrowKey(1, 0, TShiftState{ssShift});
    EXPECT_EQ(s->Width, 51);
    s->Restrictions = restrictNoResize;
    surface.ArrowKey(1, 0, TShiftState{ssShift});
    EXPECT_EQ(s->Left, 102);
    EXPECT_EQ(s->Width, 51);
    EXPECT_EQ(history.UndoCount(), 3);

    surface.ArrowKey(1, 0, TShiftState{ssAlt});
    EXPECT_EQ(s->Left, 149);
    surface.ArrowKey(1, 0, {});
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Right"}));
    (void)right;
}

// An object behind the selection, level with it, is no answer to an
// arrow pointing away from it, however near it stands.
TEST_F(Surface, anArrowNeverSelectsAnObjectOnTheOtherSide) {
    // With nothing to the right, a plain right arrow keeps S selected, and Alt+right has nothing
    // to butt against, so S stays at 100.
    TfrView* s = add(gtMemo, 100, 100, 50, 20, "S");
    add(gtMemo, 40, 100, 50, 20, "Behind");
    surface.SelectOnly(s);
    surface.ArrowKey(1, 0, {});
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"S"}));
    surface.ArrowKey(1, 0, TShiftState{ssAlt});
    EXPECT_EQ(s->Left, 100);
    surface.ArrowKey(-1, 0, {});
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Behind"}));
}

// A double click with objects selected leaves SkipNextPress false. With nothing selected, a double
// click calls OnPageOptions and sets SkipNextPress.
TEST_F(Surface, theSelectionOnlyCountsObjectsThatAreThere) {
    add(gtMemo, 0, 0, 10, 10, "A");
    add(gtMemo, 20, 0, 10, 10, "B");
    surface.SelectAll();
    EXPECT_EQ(surface.SelectedCount(), 2);
    EXPECT_TRUE(surface.GroupBoundsValid);
    surface.DblClick();
    EXPECT_FALSE(surface.SkipNextPress);
    surface.UnselectAll();
    bool pageOptions = false;
    surface.OnPageOptions = [&] { pageOptions = true; };
    surface.DblClick();
    EXPECT_TRUE(pageOptions);
    EXPECT_TRUE(surface.SkipNextPress);
}

// ---------------------------------------------------------------- alignment

TEST_F(Surface, distributingSpreadsTheLeftEdgesAndAnObjectThatMayNotMoveAnchorsTheNext) {
    // Align(4) keeps the leftmost and rightmost objects in place. C, between A at 10 and B at 200,
    // goes to the midpoint 105. In the second round the lefts are A 0, D 10, C 20 and B 90, giving
    // a step of 90/3=30. D may not move, so it stays at 10, and C is placed one step after it, at
    // 40.
    TfrView* a = add(gtMemo, 10, 0, 20, 10, "A");
    TfrView* b = add(gtMemo, 200, 20, 20, 10, "B");
    TfrView* c = add(gtMemo, 50, 40, 20, 10, "C");
    surface.SelectAll();
    surface.Align(4);
    EXPECT_EQ(c->Left, 105);
    EXPECT_EQ(a->Left, 10);
    EXPECT_EQ(b->Left, 200);

    TfrView* d = add(gtMemo, 20, 60, 20, 10, "D");
    c->Left = 90;
    a->Left = 0;
    d->Left = 10;
    d->Restrictions = restrictNoMove;
    c->Left = 20;
    b->Left = 90;
    surface.SelectAll();
    surface.Align(4);
    EXPECT_EQ(d->Left, 10);
    EXPECT_EQ(c->Left, 40);
}

// Align(3) centres in the window: on a 600-wide dialog, a 100-wide memo gets left (600-100)/2=250.
TEST_F(Surface, centringInTheWindowUsesTheSurfaceWidth) {
    page->Type = ptDialog;
    page->Width = 600;
    TfrView* m = add(gtMemo, 40, 0, 100, 20, "Memo1");
    surface.SelectOnly(m);
    surface.Align(3);
    EXPECT_EQ(m->Left, 250);
}

// Align(5) lines up right edges with the anchor A, whose right edge is 30. That puts B (30 wide)
// at 0 and C (40 wide) at -10. With no anchor, Align(6) puts A and B at top 80, level with C, the
// last object clicked. Each Align call records one undo entry.
TEST_F(Surface, alignmentFollowsTheReferenceObject) {
    TfrView* a = add(gtMemo, 10, 0, 20, 10, "A");
    TfrView* b = add(gtMemo, 50, 40, 30, 10, "B");
    TfrView* c = add(gtMemo, 90, 80, 40, 10, "C");
    click(12, 2);
    click(52, 42, TShiftState{ssShift});
    click(92, 82, TShiftState{ssShift});
    surface.SelectionAnchor = a;
    surface.Align(5);
    EXPECT_EQ(b->Left, 0);
    EXPECT_EQ(c->Left, -10);
    surface.SelectionAnchor = nullptr;
    surface.Align(6);
    EXPECT_EQ(a->Top, 80);
    EXPECT_EQ(b->Top, 80);
    EXPECT_EQ(history.UndoCount(), 2);
}

// The band spans 100..160. Objects inside it are packed in order of their left edge: First goes to
// the left margin 36 at the band's top 100, and Second follows First's 60 width at 96. Outside
// lies below the band and does not move. A single undo restores Second to 300,120.
TEST_F(Surface, packingABandLinesItsObjectsUpFromTheLeftMargin) {
    page->Margins.Left = 36;
    TfrBandView* band = addBand(btMasterData, 100, 60, "MasterData1");
    TfrView* second = add(gtMemo, 300, 120, 50, 18, "Second");
    TfrView* first = add(gtMemo, 100, 110, 60, 18, "First");
    TfrView* outside = add(gtMemo, 10, 200, 60, 18, "Outside");
    surface.SelectOnly(band);
    surface.Align(1);
    EXPECT_EQ(TPoint(first->Left, first->Top), TPoint(36, 100));
    EXPECT_EQ(TPoint(second->Left, second->Top), TPoint(96, 100));
    EXPECT_EQ(outside->Left, 10);
    ASSERT_TRUE(history.Undo(page, 0));
    EXPECT_EQ(TPoint(second->Left, second->Top), TPoint(300, 120));
}

// On the 8 grid, the line's left 10 becomes 8, its top 13 becomes 16 and its width 100 becomes 96.
// Its height of 3 becomes one full step, 8, rather than nothing. The object restricted from moving
// and resizing keeps 13,13,13,13.
TEST_F(Surface, fitToGridRoundsToTheGridKeepsOneStepAndHonoursRestrictions) {
    surface.GridSize = 8;
    TfrView* line = add(gtLine, 10, 13, 100, 3, "Line1");
    TfrView* fixed = add(gtMemo, 13, 13, 13, 13, "Fixed");
    fixed->Restrictions = restrictNoMove | restrictNoResize;
    surface.SelectAll();
    surface.FitToGrid();
    EXPECT_EQ(TRect(line->Left, line->Top, line->Width, line->Height), TRect(8, 16, 96, 8));
    EXPECT_EQ(TRect(fixed->Left, fixed->Top, fixed->Width, fixed->Height), TRect(13, 13, 13, 13));
}

} // namespace

namespace {

using PropertyButtons = DesignTest;

// Button 8 with the text "12" changes the size only on the text object and sets LastFontSize.
// Button 20 gives both the text and the picture frame type 15, leaves the band's type unchanged
// and sets LastFrameTyp. A single undo returns the text's frame type to 0.
TEST_F(PropertyButtons, aFontSizeChangesOnlyTheTextObjectsOfTheSelection) {
    auto* text = static_cast<TfrMemoView*>(add(gtMemo, 0, 0, 96, 18, "Memo1"));
    TfrView* picture = add(gtPicture, 100, 0, 36, 36, "Picture1");
    TfrView* band = addBand(btMasterData, 200, 40, "MasterData1");
    surface.SelectAll();
    ASSERT_TRUE(surface.DoClick({8, false, "12"}));
    EXPECT_EQ(text->Font.Size(), 12);
    EXPECT_EQ(surface.LastFontSize, 12);
    ASSERT_TRUE(surface.DoClick({20}));
    EXPECT_EQ(text->FrameTyp, 15);
    EXPECT_EQ(picture->FrameTyp, 15);
    EXPECT_EQ(static_cast<TfrBandView*>(band)->GetBandType(), btMasterData);
    EXPECT_EQ(surface.LastFrameTyp, 15);
    ASSERT_TRUE(history.Undo(page, 0));
    EXPECT_EQ(text->FrameTyp, 0);
}

// 'applied' is what DoClick should return, and 'width' is the frame width expected afterwards.
struct WidthCase {
    std::string name;
    std::string text;
    bool applied;
    float width;
};

class FrameWidthBox : public DesignTest, public testing::WithParamInterface<WidthCase> {};

// Only "1.5" is taken. The comma form, letters and empty text leave the width at 1 and add no undo
// entry.
TEST_P(FrameWidthBox, takesADecimalPointAndABadEntryChangesNothing) {
    TfrView* m = add(gtMemo, 0, 0, 96, 18, "Memo1");
    surface.SelectOnly(m);
    EXPECT_EQ(surface.DoClick({6, false, GetParam().text}), GetParam().applied);
    EXPECT_FLOAT_EQ(m->FrameWidth, GetParam().width);
    EXPECT_EQ(history.UndoCount(), GetParam().applied ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameWidthBox,
                         testing::Values(WidthCase{"comma", "0,5", false, 1.0f}, WidthCase{"point", "1.5", true, 1.5f},
                                         WidthCase{"letters", "abc", false, 1.0f}, WidthCase{"empty", "", false, 1.0f}),
                         RowName());

// A width applied to a selection that holds a line sets LastLineWidth to 5 and leaves
// LastFrameWidth at 1. The object with restrictNoModify keeps its width of 1.
TEST_F(PropertyButtons, aLinesWidthBecomesTheLineDefaultAndObjectsThatMayNotChangeKeepTheirs) {
    TfrView* line = add(gtLine, 0, 0, 100, 0, "Line1");
    TfrView* fixed = add(gtMemo, 0, 50, 96, 18, "Fixed");
    fixed->Restrictions = restrictNoModify;
    surface.SelectAll();
    ASSERT_TRUE(surface.DoClick({6, false, "5"}));
    EXPECT_FLOAT_EQ(line->FrameWidth, 5);
    EXPECT_FLOAT_EQ(fixed->FrameWidth, 1);
    EXPECT_FLOAT_EQ(surface.LastLineWidth, 5);
    EXPECT_FLOAT_EQ(surface.LastFrameWidth, 1);
}

// The assertions tie button 9 to bold and button 18 to underline: releasing 9 clears bold but
// keeps underline. Buttons 13, 14 and 15, the last carrying the value 2, together give Alignment
// 2|4|16. Button 22 then sets both low bits.
TEST_F(PropertyButtons, styleAndAlignmentButtonsSetTheirBits) {
    auto* m = static_cast<TfrMemoView*>(add(gtMemo, 0, 0, 96, 18, "Memo1"));
    surface.SelectOnly(m);
    surface.DoClick({9, true});
    surface.DoClick({18, true});
    EXPECT_EQ(surface.LastFontStyle, 2 | 4);
    EXPECT_TRUE(m->Font.Style().Contains(fsBold));
    surface.DoClick({9, false});
    EXPECT_FALSE(m->Font.Style().Contains(fsBold));
    EXPECT_TRUE(m->Font.Style().Contains(fsUnderline));
    surface.DoClick({13});
    surface.DoClick({14, true});
    surface.DoClick({15, false, "", TColor(0), 2});
    EXPECT_EQ(m->Alignment, 2 | 4 | 16);
    surface.DoClick({22});
    EXPECT_EQ(m->Alignment & 3, 3);
}

} // namespace
