// The design surface as a model: what presses, moves and releases of the
// mouse and the arrow keys do to the page's objects and the selection,
// with the grid, the handles, group and single resizing, split edges,
// insertion and dropped fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "report/designer/RM_DesignSurface.h"
#include "report/model/RM_Report.h"

namespace {

// Fixture for every test below: a report, its first page and a design surface over that page. Each
// undo kind the surface records goes into undo in order, and each error goes into heard as
// "caption: text". The tests compare whole vectors, so the counts matter as well as the kinds.
struct Surface {
    TRMReport report;
    TRMPage* page;
    TRMDesignSurface s;
    std::vector<TRMUndoKind> undo;
    std::vector<std::string> heard;
    // page must be set before s is built from it, and members initialise in declaration order, so
    // report, page and s must keep this order.
    Surface() : page(report.Pages[0]), s(page) {
        // With this off, the insertion tests below see only the new object, its selection and one
        // ukInserted record.
        s.EditAfterInsert = false;
        s.OnRecordUndo = [this](TRMUndoKind k) { undo.push_back(k); };
        s.OnError = [this](const std::string& text, const std::string& caption) {
            heard.push_back(caption + ": " + text);
        };
    }
    // Adds a memo, gives it a unique name (the first one inserted is named Memo1) and sets its
    // left, top, width and height.
    TRMMemoView* memo(int l, int t, int w, int h) {
        auto* m = static_cast<TRMMemoView*>(page->Add(std::make_unique<TRMMemoView>()));
        m->CreateUniqueName(&report);
        m->SetBounds(l, t, w, h);
        return m;
    }
    // A band of the given kind, always at x 0 and 700 wide; callers that want another shape call
    // SetBounds again.
    TRMBandView* band(TRMBandKind kind, int top, int height) {
        auto* b = static_cast<TRMBandView*>(page->Add(std::make_unique<TRMBandView>()));
        b->SetBandType(kind);
        b->CreateUniqueName(&report);
        b->SetBounds(0, top, 700, height);
        return b;
    }
    // A line made through RMCreateObject with rmgtLine and an empty name, since no line helper
    // type is used here.
    TRMView* line(int l, int t, int w, int h) {
        TRMView* v = page->Add(RMCreateObject(rmgtLine, ""));
        v->CreateUniqueName(&report);
        v->SetBounds(l, t, w, h);
        return v;
    }
    // The pointer arrives, presses, moves through the points and releases
    // at the last one, holding shift all along.
    void drag(TPoint from, std::vector<TPoint> through, TShiftState shift = {}) {
        // The move before the press lets the surface see where the pointer is, so it can pick the
        // handle or edge under it before the button goes down.
        s.MouseMove(shift, from.X, from.Y);
        s.MouseDown(mbLeft, shift, from.X, from.Y);
        TShiftState held = shift;
        // While the button is held, each move carries ssLeft on top of whatever modifiers the
        // caller passed.
        held << ssLeft;
        for (TPoint p : through) s.MouseMove(held, p.X, p.Y);
        // With no points to move through, the release happens where the press did, which makes a
        // click.
        TPoint end = through.empty() ? from : through.back();
        s.MouseUp(mbLeft, shift, end.X, end.Y);
    }
    void click(int x, int y, TShiftState shift = {}) { drag({x, y}, {}, shift); }
};

// ---- moving on the grid

struct GridStep {
    // Gives the instantiated test its name.
    const char* name;
    // Horizontal pointer travel in pixels.
    int dx;
    bool alt;
    // The memo's expected Left after the drag, starting from 40.
    int left;
};
class SurfaceGridStep : public ::testing::TestWithParam<GridStep> {};

// The memo starts at (40, 40). A 3-pixel drag leaves it at 40, 9 pixels moves it 8 to 48, -9 moves
// it to 32, and with Alt held it follows the pointer exactly to 49. Top stays at 40 because the
// pointer never moves vertically.
TEST_P(SurfaceGridStep, aDragMovesByWholeGridStepsUnlessAltTurnsTheGridOff) {
    const GridStep& c = GetParam();
    Surface f;
    TRMMemoView* m = f.memo(40, 40, 96, 20);
    f.drag({50, 50}, {{50 + c.dx, 50}}, c.alt ? TShiftState{ssAlt} : TShiftState{});
    EXPECT_EQ(m->Left, c.left);
    EXPECT_EQ(m->Top, 40);
}

// The prefix is empty, and each case is named from its name field.
INSTANTIATE_TEST_SUITE_P(, SurfaceGridStep,
                         ::testing::Values(GridStep{"threePixelsMoveNothing", 3, false, 40},
                                           GridStep{"ninePixelsMoveEight", 9, false, 48},
                                           GridStep{"ninePixelsLeftMoveEight", -9, false, 32},
                                           GridStep{"altNinePixelsMoveNine", 9, true, 49}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pointer moves 9 and then 3 more, 12 in all, and the memo ends 12 right of 40. The whole drag
// records a single ukChanged, however many moves it takes.
TEST(Surface, whatAStepLeavesOverWaitsForTheNextMoveAndOnlyARealStepRecordsUndo) {
    Surface f;
    TRMMemoView* m = f.memo(40, 40, 96, 20);
    f.click(50, 50);
    EXPECT_TRUE(m->Selected);
    EXPECT_TRUE(f.undo.empty()); // a click changes nothing
    f.drag({50, 50}, {{59, 50}, {62, 50}});
    EXPECT_EQ(m->Left, 52); // 8, then the pending 1 and 3 more make a step
    EXPECT_EQ(f.undo, std::vector<TRMUndoKind>{ukChanged});
}

// ---- selecting

TEST(Surface, shiftClickTogglesAndAClickOnTheGroupKeepsIt) {
    // a is chosen alone first and b is added with Shift, so a stays the anchor.
    Surface f;
    TRMMemoView* a = f.memo(40, 40, 40, 20);
    TRMMemoView* b = f.memo(100, 40, 40, 20);
    f.click(50, 50);
    f.click(110, 50, TShiftState{ssShift});
    EXPECT_EQ(f.s.SelectionCount(), 2);
    EXPECT_EQ(f.s.SelectionAnchor, a); // the one chosen alone before Shift added
    f.drag({50, 50}, {{50, 58}}); // pressing a member drags the group
    // 8 pixels is a whole step, so both tops go from 40 to 48 together.
    EXPECT_EQ(a->Top, 48);
    EXPECT_EQ(b->Top, 48);
    // Shift-clicking b again takes it out of the group, and the anchor stays on a.
    f.click(110, 50, TShiftState{ssShift});
    EXPECT_FALSE(b->Selected);
    EXPECT_EQ(f.s.SelectionAnchor, a);
    f.click(400, 400); // nothing there
    EXPECT_EQ(f.s.SelectionCount(), 0);
}

// The first rectangle runs from (300, 300) to (60, 105). It reaches into the memo (x 40..136)
// without enclosing it, and that touch alone selects it. Because the memo was touched, the band is
// left out.
TEST(Surface, aRubberBandTakesBandsOnlyWhenItTouchesNothingElse) {
    Surface f;
    TRMBandView* band = f.band(bkMasterData, 90, 40);
    TRMMemoView* m = f.memo(40, 100, 96, 18);
    f.drag({300, 300}, {{200, 250}, {60, 105}});
    EXPECT_TRUE(m->Selected);
    EXPECT_FALSE(band->Selected);
    EXPECT_EQ(f.s.CurrentView, m);
    // This rectangle covers x 620..650 and y 120..200. It meets the band (y 90..130) and replaces
    // the previous selection, so the memo is dropped.
    f.drag({650, 200}, {{620, 120}}, TShiftState{ssCtrl}); // Ctrl: a band even over objects
    EXPECT_TRUE(band->Selected);
    EXPECT_FALSE(m->Selected);
}

// Left and top come from the least values, 40 and 40, and the right from b at 150. The bottom is
// 110, b's bottom, not a's lower 120, because the rectangle ends at the corner object, b, at index
// 1.
TEST(Surface, theGroupRectangleEndsAtTheCornerObject) {
    Surface f;
    TRMMemoView* a = f.memo(40, 40, 100, 80); // lowest bottom: 120
    TRMMemoView* b = f.memo(60, 90, 90, 20);  // right-most: 150, bottom 110
    a->Selected = b->Selected = true;
    f.s.CalcSelectionBounds();
    EXPECT_TRUE(f.s.GroupBoundsValid);
    EXPECT_EQ(f.s.TrackRect, Rect(40, 40, 150, 110));
    EXPECT_EQ(f.s.CornerIndex, 1);
}

// ---- bands carry what lies on them

TEST(Surface, aBandDraggedAloneTakesTheObjectsLyingWhollyInsideIt) {
    // The band spans y 90..130. inside (100..118) lies wholly within it, while across (120..138)
    // reaches below it. Pressing at x 400 hits only the band, and 8 pixels down moves the band
    // from 90 to 98 and inside from 100 to 108. The carried memo also joins the selection, making
    // 2. With Alt, only the band moves, from 98 to 106.
    Surface f;
    TRMBandView* band = f.band(bkMasterData, 90, 40);
    TRMMemoView* inside = f.memo(40, 100, 96, 18);
    TRMMemoView* across = f.memo(200, 120, 96, 18); // reaches below the band
    f.drag({400, 110}, {{400, 118}});
    EXPECT_EQ(band->Top, 98);
    EXPECT_EQ(inside->Top, 108);
    EXPECT_EQ(across->Top, 120);
    EXPECT_EQ(f.s.SelectionCount(), 2);
    f.s.UnselectAll();
    f.drag({400, 110}, {{400, 118}}, TShiftState{ssAlt}); // Alt at the first step: the band alone
    EXPECT_EQ(band->Top, 106);
    EXPECT_EQ(inside->Top, 108);
}

// The pointer moves 16 right and 16 down. The memo and the ordinary band take only the vertical
// part: the memo goes 300 to 316 and the band 90 to 106 with Left staying 0. The cross band moves
// sideways from 300 to 316.
TEST(Surface, withABandAmongTheSelectedOnlyVerticalMovesApplyButCrossBandsMoveSideways) {
    Surface f;
    TRMBandView* band = f.band(bkMasterData, 90, 40);
    TRMBandView* cross = f.band(bkCrossData, 200, 40);
    // Reshapes the cross band into a tall column 60 wide at x 300, away from the memo.
    cross->SetBounds(300, 20, 60, 400);
    TRMMemoView* m = f.memo(40, 300, 96, 18);
    band->Selected = cross->Selected = m->Selected = true;
    f.drag({50, 305}, {{66, 321}});
    EXPECT_EQ(m->Left, 40);
    EXPECT_EQ(m->Top, 316);
    EXPECT_EQ(band->Left, 0);
    EXPECT_EQ(band->Top, 106);
    EXPECT_EQ(cross->Left, 316);
}

// rsDontMove holds for both a mouse drag and Ctrl+arrow. Meanwhile free moves 8 with the drag and
// then 1 with the key.
TEST(Surface, objectsThatMayNotMoveStayWhereTheyAre) {
    Surface f;
    TRMMemoView* fixed = f.memo(40, 40, 40, 20);
    TRMMemoView* free = f.memo(100, 40, 40, 20);
    fixed->Restrictions = rsDontMove;
    fixed->Selected = free->Selected = true;
    f.drag({110, 50}, {{118, 50}});
    EXPECT_EQ(fixed->Left, 40);
    EXPECT_EQ(free->Left, 108);
    f.s.ArrowKey(1, 0, TShiftState{ssCtrl});
    EXPECT_EQ(fixed->Left, 40);
    EXPECT_EQ(free->Left, 109);
}

// ---- handles and resizing

TEST(Surface, handlesAreEightForOneObjectFourForEachOfAGroupAndTwoForALine) {
    // The group of a and b gives 4 handles each, 8 in all. Exactly one is teal, and it sits at b's
    // bottom-right (140, 100), because b is the corner object.
    Surface f;
    TRMMemoView* a = f.memo(40, 40, 40, 20);
    f.click(50, 50);
    EXPECT_EQ(f.s.Handles().size(), 8u);
    TRMMemoView* b = f.memo(100, 80, 40, 20);
    f.click(110, 90, TShiftState{ssShift});
    auto h = f.s.Handles();
    ASSERT_EQ(h.size(), 8u);
    int teal = 0;
    for (auto& d : h)
        if (d.Teal) {
            ++teal;
            EXPECT_EQ(d.At, (TPoint{140, 100})); // the corner object's bottom-right
        }
    EXPECT_EQ(teal, 1);
    // Clearing the flags directly means the line ends up as the only selected object.
    a->Selected = b->Selected = false;
    TRMView* l = f.line(200, 40, 0, 60);
    f.s.SelectOnly(l);
    EXPECT_EQ(f.s.Handles().size(), 2u);
    // None while a button is held.
    f.s.MouseMove({}, 300, 300);
    f.s.MouseDown(mbLeft, {}, 300, 300);
    EXPECT_TRUE(f.s.Handles().empty());
}

TEST(Surface, theCursorFollowsTheHandleUnderThePointer) {
    Surface f;
    f.memo(40, 40, 40, 20);
    f.click(50, 50);
    // The memo covers 40..80 by 40..60. The corners give diagonal cursors and the edge middles
    // give NS or WE. (82, 62) still counts as the bottom-right handle, while (84, 64) and the
    // centre get the default cursor.
    struct {
        TPoint at;
        TCursor cursor;
    } cases[] = {{{40, 40}, crSizeNWSE}, {{82, 62}, crSizeNWSE}, {{80, 40}, crSizeNESW}, {{40, 60}, crSizeNESW},
                 {{60, 40}, crSizeNS},   {{60, 60}, crSizeNS},   {{40, 50}, crSizeWE},   {{80, 50}, crSizeWE},
                 {{60, 50}, crDefault},  {{84, 64}, crDefault}};
    for (auto& c : cases) {
        f.s.MouseMove({}, c.at.X, c.at.Y);
        EXPECT_EQ(f.s.Cursor, c.cursor) << c.at.X << "," << c.at.Y;
    }
}

// The bottom-right handle starts at (136, 60). Dragged up to y 12, it passes the top edge at 40,
// so the memo now spans 12..40: Top 12, Height 28. Left and width are untouched.
TEST(Surface, theBottomRightHandleDraggedAboveTheTopTurnsTheObjectOver) {
    Surface f;
    TRMMemoView* m = f.memo(40, 40, 96, 20);
    f.click(50, 50);
    f.drag({136, 60}, {{136, 20}, {136, 12}});
    EXPECT_EQ(m->Top, 12); // the top follows the pointer once turned over
    EXPECT_EQ(m->Height, 28);
    EXPECT_EQ(m->Left, 40);
    EXPECT_EQ(m->Width, 96);
}

// The group spans 40,40..140,100, which is 100 by 60. Dragging its corner 100 right and 60 down
// doubles both. a stays at 40,40 with its size doubled to 80x40. b's offset of 60,40 from the
// group's corner becomes 120,80, which puts it at 160,120.
TEST(Surface, aGroupResizesInProportionFromTheCornerObjectsHandle) {
    Surface f;
    TRMMemoView* a = f.memo(40, 40, 40, 20);
    TRMMemoView* b = f.memo(100, 80, 40, 20);
    f.click(50, 50);
    f.click(110, 90, TShiftState{ssShift});
    f.drag({140, 100}, {{240, 160}});
    EXPECT_EQ(a->Rect(), Bounds(40, 40, 80, 40));
    EXPECT_EQ(b->Rect(), Bounds(160, 120, 80, 40));
}

// The group is 0 wide and 100 tall (y 40..140). Dragging down 20 scales the height by 1.2, while
// the sideways move can't scale a zero width, so x stays 50. l1 becomes 48 tall. l2's offset of 60
// becomes 72, giving Top 112, with height 48.
TEST(Surface, aGroupWithNoWidthKeepsItsScaleAcross) {
    Surface f;
    TRMView* l1 = f.line(50, 40, 0, 40);
    TRMView* l2 = f.line(50, 100, 0, 40);
    l1->Selected = l2->Selected = true;
    f.s.CalcSelectionBounds();
    f.drag({50, 140}, {{70, 160}});
    EXPECT_EQ(l1->Rect(), Bounds(50, 40, 0, 48));
    EXPECT_EQ(l2->Rect(), Bounds(50, 112, 0, 48));
}

// a spans 40..100 and b spans 100..160, so they share x 100. The pointer at 101 finds that edge
// and shows crHSplit. Dragging 12 moves the edge to 112: a grows to 72 and b shrinks to 48. A
// further 68 would push the edge to 180, past b's right side at 160, so the drag is refused.
TEST(Surface, theSharedEdgeOfTwoSelectedObjectsMovesBetweenThem) {
    Surface f;
    TRMMemoView* a = f.memo(40, 40, 60, 20);
    TRMMemoView* b = f.memo(100, 40, 60, 20);
    a->Selected = b->Selected = true;
    f.s.CalcSelectionBounds();
    f.s.MouseMove({}, 101, 50);
    EXPECT_EQ(f.s.Cursor, crHSplit);
    f.drag({101, 50}, {{113, 50}});
    EXPECT_EQ(a->Width, 72);
    EXPECT_EQ(b->Left, 112);
    EXPECT_EQ(b->Width, 48);
    f.drag({113, 50}, {{181, 50}}); // b would vanish: nothing changes
    EXPECT_EQ(a->Width, 72);
    EXPECT_EQ(b->Rect(), Bounds(112, 40, 48, 20));
}

// ---- arrow keys

TEST(Surface, ctrlArrowsMoveShiftArrowsSizeByOnePixel) {
    Surface f;
    TRMMemoView* m = f.memo(40, 40, 96, 20);
    f.click(50, 50);
    f.s.ArrowKey(1, 0, TShiftState{ssCtrl});
    f.s.ArrowKey(0, 1, TShiftState{ssCtrl});
    EXPECT_EQ(m->Rect(), Bounds(41, 41, 96, 20));
    f.s.ArrowKey(-1, 0, TShiftState{ssShift});
    f.s.ArrowKey(0, 1, TShiftState{ssShift});
    EXPECT_EQ(m->Rect(), Bounds(41, 41, 95, 21));
    EXPECT_EQ(f.undo, (std::vector<TRMUndoKind>{ukChanged, ukChanged, ukChanged, ukChanged}));
}

// With only left (x 20) present, a right arrow from s finds nothing and keeps s. Once far (x 400)
// and nearer (x 200, 30 lower) exist, nearer is taken even though it is not on the same row. The
// left arrow then returns to s, not to left.
TEST(Surface, anArrowAloneSelectsTheNearestObjectThatWayAndNeverOneBehind) {
    Surface f;
    TRMMemoView* s = f.memo(100, 100, 40, 20);
    TRMMemoView* left = f.memo(20, 100, 40, 20);
    f.s.SelectOnly(s);
    f.s.ArrowKey(1, 0, {}); // only an object on the left: it is not to the right
    EXPECT_TRUE(s->Selected);
    EXPECT_FALSE(left->Selected);
    TRMMemoView* far = f.memo(400, 100, 40, 20);
    TRMMemoView* nearer = f.memo(200, 130, 40, 20);
    f.s.ArrowKey(1, 0, {});
    EXPECT_TRUE(nearer->Selected);
    EXPECT_FALSE(far->Selected);
    EXPECT_EQ(f.s.SelectionCount(), 1);
    f.s.ArrowKey(-1, 0, {});
    EXPECT_TRUE(s->Selected);
}

// s (100..140) slides right until its right edge meets r's left edge at 200, giving Left 160, and
// the selection stays on s. Next, r is placed at 160,120, directly under s's bottom at 120, so a
// down Alt-arrow leaves Top at 100.
TEST(Surface, altArrowPutsTheObjectAgainstItsNeighbourButNotWhenItTouchesAlready) {
    Surface f;
    TRMMemoView* s = f.memo(100, 100, 40, 20);
    TRMMemoView* r = f.memo(200, 100, 40, 20);
    f.s.SelectOnly(s);
    f.s.ArrowKey(1, 0, TShiftState{ssAlt});
    EXPECT_EQ(s->Left, 160);
    EXPECT_TRUE(s->Selected);
    EXPECT_FALSE(r->Selected);
    r->SetBounds(160, 120, 40, 20); // exactly below
    f.s.ArrowKey(0, 1, TShiftState{ssAlt});
    EXPECT_EQ(s->Top, 100);
}

// ---- inserting

TEST(Surface, aClickWithTheMemoToolInsertsTheDefaultSizeOnTheGrid) {
    // The click at (41, 43) snaps to (40, 40) with the default 96x18 memo. After the insertion,
    // the tool returns to dtSelect and OnToolReset fires. With KeepInsertTool set, a drag from
    // (103, 201) to (203, 262) inserts with its corners at 100,200 and 200,260. That check uses
    // Rect, which takes right and bottom rather than width and height, and the tool stays
    // dtInsert.
    Surface f;
    f.s.Tool = dtInsert;
    f.s.InsertTag = rmgtMemo;
    bool reset = false;
    f.s.OnToolReset = [&] { reset = true; };
    f.click(41, 43);
    ASSERT_EQ(f.page->Objects.size(), 1u);
    TRMView* m = f.page->Objects[0].get();
    EXPECT_EQ(m->Rect(), Bounds(40, 40, 96, 18));
    EXPECT_EQ(m->Name, "Memo1");
    EXPECT_TRUE(m->Selected);
    EXPECT_EQ(f.s.CurrentView, m);
    EXPECT_EQ(f.undo, std::vector<TRMUndoKind>{ukInserted});
    EXPECT_TRUE(reset);
    EXPECT_EQ(f.s.Tool, dtSelect);
    f.s.Tool = dtInsert;
    f.s.KeepInsertTool = true;
    f.drag({103, 201}, {{150, 240}, {203, 262}});
    ASSERT_EQ(f.page->Objects.size(), 2u);
    EXPECT_EQ(f.page->Objects[1]->Rect(), Rect(100, 200, 200, 260));
    EXPECT_EQ(f.s.Tool, dtInsert);
}

// The callback picks bkPageHeader and returns true. The new band is named PageHeader1 and placed
// before the existing memo. When the callback returns false, the second click inserts nothing.
TEST(Surface, aBandIsInsertedOfTheChosenKindUnderItsNameAndSortedFirst) {
    Surface f;
    TRMMemoView* m = f.memo(40, 300, 96, 18);
    f.s.Tool = dtInsert;
    f.s.InsertTag = rmgtBand;
    f.s.OnChooseBandType = [](bool, TRMBandKind& k) {
        k = bkPageHeader;
        return true;
    };
    f.click(10, 20);
    ASSERT_EQ(f.page->Objects.size(), 2u);
    EXPECT_EQ(f.page->Objects[0]->Name, "PageHeader1");
    EXPECT_EQ(f.page->Objects[1].get(), m);
    f.s.Tool = dtInsert;
    f.s.OnChooseBandType = [](bool, TRMBandKind&) { return false; };
    f.click(10, 120);
    EXPECT_EQ(f.page->Objects.size(), 2u);
}

// A minimal view registered as an add-in below. Its constructor sets BaseName and a bit of Flags2,
// and the test expects a second one on the same page to be refused.
class TOncePerPageView : public TRMView {
public:
    TOncePerPageView() {
        BaseName = "Once";
        Flags2 |= 2;
    }
    std::string ClassName() const override { return "TOncePerPageView"; }
};

// The add-in's index is looked up by class name after registering. Insertion then uses InsertTag
// 10 plus that index. Only one object remains, and exactly one error is heard.
TEST(Surface, aSecondOncePerPageAddInIsRefusedWithTheMessage) {
    RMRegisterObjectByRes(
        "TOncePerPageView", [] { return std::make_unique<TOncePerPageView>(); }, "", "once");
    int index = -1;
    for (int i = 0; i < RMGetAddInCount(); ++i)
        if (RMGetAddIn(i)->ClassName == "TOncePerPageView") index = i;
    ASSERT_GE(index, 0);
    Surface f;
    // The tool is set again on each pass because an insertion puts it back to dtSelect.
    for (int i = 0; i < 2; ++i) {
        f.s.Tool = dtInsert;
        f.s.InsertTag = 10 + index;
        f.click(40, 40 + 100 * i);
    }
    EXPECT_EQ(f.page->Objects.size(), 1u);
    EXPECT_EQ(f.heard, std::vector<std::string>{
                           "错误: 一页上只能放一个 TOncePerPageView 对象。"});
}

// The end point (120, 110) is 80 across and 10 down from the start, so the line keeps only the
// horizontal part: Left 120, Width 80.
TEST(Surface, aLineKeepsOnlyItsLongerDirection) {
    Surface f;
    f.s.Tool = dtLine;
    f.drag({201, 98}, {{150, 110}, {120, 110}});
    ASSERT_EQ(f.page->Objects.size(), 1u);
    TRMView* l = f.page->Objects[0].get();
    EXPECT_EQ(l->ObjectType, rmgtLine);
    // From the rounded start (200, 100) left to 120: x is the right end.
    EXPECT_EQ(l->Left, 120);
    EXPECT_EQ(l->Width, 80);
}

// The group spans x 40..296, so (296, 60) is its corner handle, and there the cursor is crSizeNWSE
// instead of the pencil. Dragging 256 right doubles the width from 256 to 512. b's offset of 160
// becomes 320, putting it at 360.
TEST(Surface, withTheLineToolAGroupStillOffersItsCornerToResize) {
    Surface f;
    TRMMemoView* a = f.memo(40, 40, 96, 20);
    TRMMemoView* b = f.memo(200, 40, 96, 20);
    f.click(50, 50);
    f.click(210, 50, TShiftState{ssShift});
    ASSERT_EQ(f.s.SelectionCount(), 2);
    f.s.Tool = dtLine;
    f.s.MouseMove({}, 150, 100);
    EXPECT_EQ(f.s.Cursor, f.s.PencilCursor);
    f.s.MouseMove({}, 296, 60);
    EXPECT_EQ(f.s.Cursor, crSizeNWSE);
    // Twice as wide: each memo twice as wide and twice as far from the
    // group's left; no line is drawn.
    f.drag({296, 60}, {{552, 60}});
    ASSERT_EQ(f.page->Objects.size(), 2u);
    EXPECT_EQ(a->Left, 40);
    EXPECT_EQ(a->Width, 192);
    EXPECT_EQ(b->Left, 360);
    EXPECT_EQ(b->Width, 192);
}

// The drop lands at the last position dragged over, (125, 85), which snaps to (120, 80), and the
// memo gets the default 96x18. Its text is the field name in square brackets. A drag that does not
// come from the field list is refused, and so is any drag once PageType is 1.
TEST(Surface, aFieldDroppedOnAReportPageBecomesAMemoAndADialogPageRefusesIt) {
    Surface f;
    ASSERT_TRUE(f.s.DragOver(true, 121, 83));
    ASSERT_TRUE(f.s.DragOver(true, 125, 85));
    TRMView* m = f.s.DropField("Books.\"Name\"");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Memo, TRMLines{"[Books.\"Name\"]"});
    EXPECT_EQ(m->Rect(), Bounds(120, 80, 96, 18));
    EXPECT_FALSE(f.s.DragOver(false, 125, 85)); // not from the field list
    f.page->PageType = 1;
    EXPECT_FALSE(f.s.DragOver(true, 125, 85));
}

// ---- order and deletion

TEST(Surface, bandsGoFirstTheOverlayBandFirstOfAllAndCrossBandsLastAmongThem) {
    // Overlay comes first, then the other bands, with cross bands last among them; non-band
    // objects come after all bands. In the second page the three cross bands keep their relative
    // order and all move behind the data band.
    Surface f;
    TRMMemoView* m = f.memo(0, 0, 10, 10);
    TRMBandView* header = f.band(bkPageHeader, 0, 20);
    TRMBandView* crossData = f.band(bkCrossData, 40, 20);
    TRMBandView* overlay = f.band(bkOverlay, 80, 20);
    f.s.ArrangeBands();
    std::vector<TRMView*> order;
    for (auto& o : f.page->Objects) order.push_back(o.get());
    EXPECT_EQ(order, (std::vector<TRMView*>{overlay, header, crossData, m}));
    // Three cross bands in a row all end up after the other bands.
    Surface g;
    TRMBandView* ch = g.band(bkCrossHeader, 0, 20);
    TRMBandView* cd = g.band(bkCrossData, 0, 20);
    TRMBandView* cf = g.band(bkCrossFooter, 0, 20);
    TRMBandView* data = g.band(bkMasterData, 0, 20);
    g.s.ArrangeBands();
    order.clear();
    for (auto& o : g.page->Objects) order.push_back(o.get());
    EXPECT_EQ(order, (std::vector<TRMView*>{data, ch, cd, cf}));
}

// The child band is deleted, but kept survives because of rsDontDelete. data's ChildBand link is
// cleared, and the whole deletion records one ukDeleted.
TEST(Surface, deletingAChildBandClearsTheLinksToIt) {
    Surface f;
    TRMBandView* data = f.band(bkMasterData, 0, 20);
    TRMBandView* child = f.band(bkChild, 40, 20);
    data->ChildBand = child->Name;
    TRMMemoView* kept = f.memo(10, 100, 40, 20);
    kept->Restrictions = rsDontDelete;
    child->Selected = kept->Selected = true;
    f.s.DeleteSelection(true);
    ASSERT_EQ(f.page->Objects.size(), 2u);
    EXPECT_EQ(data->ChildBand, "");
    EXPECT_EQ(f.page->Objects[1].get(), kept);
    EXPECT_EQ(f.undo, std::vector<TRMUndoKind>{ukDeleted});
}

} // namespace
