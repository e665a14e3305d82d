// The data grid's geometry and mouse plumbing: a rectangle selection dragged
// past the data cells goes on by itself, faster the further out the pointer
// is; the data area holds the frozen columns; rows are sized only over the
// indicator.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "GridFixture.h"
#include "StdCtrls.h"
#include "TestKit.h"

namespace {

struct DragForm : GridForm {
    DragForm() : GridForm(200, 400, 240) {
        // Room below and right of the grid for the pointer to go.
        form.SetBounds(0, 0, 600, 420);
        queryColumns();
        TDBGridOptions o = grid->Options();
        o << dgMultiSelect;
        grid->SetOptions(o);
        ShowAndActivate(&form);
    }
    TRect cell(int dataCol, int dataRow) {
        return grid->CellRect(grid->IndicatorOffset() + dataCol, grid->TitleOffset() + dataRow);
    }
    // The user drags the title line right of a column by that many pixels.
    void sizeColumn(int dataCol, int by) {
        const TRect t = grid->CellRect(grid->IndicatorOffset() + dataCol, 0);
        SendMouseMove(grid, t.Right, t.Top + 4);
        SendMouseDown(grid, t.Right, t.Top + 4);
        SendMouseMove(grid, t.Right + by, t.Top + 4, TShiftState{ssLeft});
        SendMouseUp(grid, t.Right + by, t.Top + 4);
        ProcessEvents();
    }
};

TEST(GridAutoScroll, aRectangleDraggedBelowTheCellsStepsBySixthsOfTheDistanceUpToEight) {
    // Only the step the pointer takes, whatever the machine's speed: the
    // timer's next is 10 ms off at the farthest.
    THeldTimers held;
    struct Case {
        int below, records, interval;
    } cases[] = {
        {3, 0, 155},  // within the first six pixels: no record yet, the timer waits
        {6, 1, 110},  // 200 - 15 x 6
        {30, 5, 10},  // 200 - 450 would be no pause at all: the floor
        {90, 8, 10},  // the step's cap
    };
    for (const Case& c : cases) {
        DragForm f;
        const TRect start = f.cell(1, 1);
        SendMouseDown(f.grid, start.Left + 5, start.Top + 3);
        ASSERT_EQ(f.ds->RecNo(), 2);
        const TRect area = f.grid->DataAreaRect();
        SendMouseMove(f.grid, start.Left + 5, area.Bottom - 1 + c.below, TShiftState{ssLeft});
        EXPECT_EQ(f.ds->RecNo(), 2 + c.records) << c.below;
        EXPECT_TRUE(f.grid->AutoScrollTimerOn()) << c.below;
        EXPECT_EQ(f.grid->AutoScrollInterval(), c.interval) << c.below;
        EXPECT_EQ(f.grid->Selection()->Kind(), c.records ? gstRectangle : gstNon) << c.below;
        if (c.records) {
            TBookmark top, bottom;
            int left, right;
            ASSERT_TRUE(f.grid->Selection()->Rect()->BoxRect(left, top, right, bottom));
            EXPECT_EQ(bottom, f.ds->GetBookmark()) << c.below;
            EXPECT_EQ(left, 1);
            EXPECT_EQ(right, 1);
        }
        // Back over the cells the scrolling stops; so does the release.
        SendMouseMove(f.grid, start.Left + 5, start.Top + 3, TShiftState{ssLeft});
        EXPECT_FALSE(f.grid->AutoScrollTimerOn()) << c.below;
        EXPECT_EQ(f.grid->AutoScrollInterval(), -1);
        SendMouseMove(f.grid, start.Left + 5, area.Bottom + 40, TShiftState{ssLeft});
        EXPECT_TRUE(f.grid->AutoScrollTimerOn());
        SendMouseUp(f.grid, start.Left + 5, area.Bottom + 40);
        EXPECT_FALSE(f.grid->AutoScrollTimerOn());
    }
}

TEST(GridAutoScroll, aRectangleDraggedPastTheRightEdgeTakesTheNextColumnAndKeepsGoing) {
    DragForm f;
    THeldTimers held;
    const TRect start = f.cell(0, 2);
    SendMouseDown(f.grid, start.Left + 5, start.Top + 3);
    const TRect area = f.grid->DataAreaRect();
    SendMouseMove(f.grid, area.Right + 5, start.Top + 3, TShiftState{ssLeft});
    EXPECT_EQ(f.grid->SelectedIndex(), 1); // one column on at once
    EXPECT_EQ(f.grid->AutoScrollInterval(), 200 - 15 * 5);
    // Each step of the timer, while the pointer stays out there, takes the
    // next column.
    EXPECT_EQ(StepTimers(f.grid), 1);
    EXPECT_EQ(f.grid->SelectedIndex(), 2);
    EXPECT_EQ(StepTimers(f.grid), 1);
    EXPECT_EQ(f.grid->SelectedIndex(), 3);
    SendMouseUp(f.grid, area.Right + 5, start.Top + 3);
    TBookmark top, bottom;
    int left, right;
    ASSERT_TRUE(f.grid->Selection()->Rect()->BoxRect(left, top, right, bottom));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 3);
}

// Records dragged over on the indicator are selected from the pressed one;
// below the cells the grid goes on by itself, as a dragged rectangle does.
TEST(GridAutoScroll, recordsDraggedOverTheIndicatorAreSelectedAndBelowTheCellsTheGridGoesOn) {
    DragForm f;
    THeldTimers held;
    const TRect first = f.grid->CellRect(0, f.grid->TitleOffset() + 1);
    SendMouseDown(f.grid, first.Left + 4, first.Top + 3);
    EXPECT_EQ(f.ds->RecNo(), 2);
    EXPECT_EQ(f.grid->SelectedRows()->Count(), 1);
    const TRect fourth = f.grid->CellRect(0, f.grid->TitleOffset() + 4);
    SendMouseMove(f.grid, fourth.Left + 4, fourth.Top + 3, TShiftState{ssLeft});
    EXPECT_EQ(f.ds->RecNo(), 5);
    EXPECT_EQ(f.grid->SelectedRows()->Count(), 4);
    EXPECT_FALSE(f.grid->AutoScrollTimerOn());
    const TRect area = f.grid->DataAreaRect();
    SendMouseMove(f.grid, fourth.Left + 4, area.Bottom - 1 + 30, TShiftState{ssLeft});
    EXPECT_EQ(f.ds->RecNo(), 10); // 30 px: five records a step
    EXPECT_EQ(f.grid->SelectedRows()->Count(), 9);
    EXPECT_TRUE(f.grid->AutoScrollTimerOn());
    EXPECT_EQ(f.grid->AutoScrollInterval(), 10);
    // Each step of the timer goes on five records more.
    EXPECT_EQ(StepTimers(f.grid), 1);
    EXPECT_EQ(f.ds->RecNo(), 15);
    EXPECT_EQ(StepTimers(f.grid), 1);
    EXPECT_EQ(f.ds->RecNo(), 20);
    SendMouseMove(f.grid, fourth.Left + 4, fourth.Top + 3, TShiftState{ssLeft});
    EXPECT_FALSE(f.grid->AutoScrollTimerOn());
    SendMouseUp(f.grid, fourth.Left + 4, fourth.Top + 3);
    const int selected = f.grid->SelectedRows()->Count();
    EXPECT_EQ(selected, f.ds->RecNo() - 1);
    // After the release moving the pointer selects nothing more.
    SendMouseMove(f.grid, first.Left + 4, first.Top + 3);
    EXPECT_EQ(f.grid->SelectedRows()->Count(), selected);
}

TEST(GridGeometry, theDataAreaStartsAfterTheIndicatorAndHoldsTheFrozenColumns) {
    DragForm f;
    f.grid->SetFrozenCols(1);
    const TRect area = f.grid->DataAreaRect();
    const TRect frozen = f.cell(0, 0);
    EXPECT_EQ(area.Left, frozen.Left);
    EXPECT_EQ(area.Top, frozen.Top);
    // Ends above the footers.
    EXPECT_LE(area.Bottom, f.grid->CellRect(1, f.grid->FirstFooterRow()).Top);
    EXPECT_GE(area.Bottom, f.cell(0, f.grid->VisibleDataRowCount() - 1).Bottom);
}

// The data area as cells: from the first data column and row to the last
// column and the last data row above the footers. A frozen column becomes
// current without scrolling the view.
TEST(GridGeometry, theDataAreaCellsEndAboveTheFootersAndAFrozenColumnBecomesCurrentInPlace) {
    DragForm f;
    int left, top, right, bottom;
    f.grid->DataAreaCells(left, top, right, bottom);
    EXPECT_EQ(left, f.grid->IndicatorOffset());
    EXPECT_EQ(top, f.grid->TitleOffset());
    EXPECT_EQ(right, f.grid->ColCount() - 1);
    EXPECT_EQ(bottom, f.grid->FirstFooterRow() - 2);
    f.grid->SetFrozenCols(1);
    SendKey(f.grid, VK_END);
    const int leftCol = f.grid->LeftCol();
    EXPECT_FALSE(f.grid->LeftAtFrozenEdge());
    f.grid->SetCurrentColumn(f.grid->IndicatorOffset());
    EXPECT_EQ(f.grid->CurrentColumn(), f.grid->IndicatorOffset());
    EXPECT_EQ(f.grid->LeftCol(), leftCol);
    f.grid->SetCurrentColumn(f.grid->IndicatorOffset() + 1);
    EXPECT_EQ(f.grid->CurrentColumn(), f.grid->IndicatorOffset() + 1);
    EXPECT_TRUE(f.grid->LeftAtFrozenEdge());
}

TEST(GridGeometry, copyingAScrollBarObjectHidesTheBarAndTurnsTrackingOn) {
    DragForm f;
    EXPECT_TRUE(f.grid->VertScrollBar()->IsShowing());
    EXPECT_TRUE(f.grid->HorzScrollBar()->IsShowing());
    TDBGridEhScrollBar model(f.grid, sbVertical);
    model.SetVisible(false);
    model.SetTracking(true);
    f.grid->SetVertScrollBar(&model);
    EXPECT_FALSE(f.grid->VertScrollBar()->Visible());
    EXPECT_TRUE(f.grid->VertScrollBar()->Tracking());
    EXPECT_FALSE(f.grid->VertScrollBar()->IsShowing());
    EXPECT_EQ(f.grid->ScrollBars(), ssHorizontal);
    // Auto-fitted columns take the horizontal bar away too.
    f.grid->SetAutoFitColWidths(true);
    EXPECT_EQ(f.grid->ScrollBars(), ssNone);
    f.grid->VertScrollBar()->SetVisible(true);
    EXPECT_EQ(f.grid->ScrollBars(), ssVertical);
}

TEST(GridGeometry, fittingRowsToTextRoundsHalfALineDownAndMoreUp) {
    GridForm f(5);
    ShowAndActivate(&f.form);
    TBitmap b;
    b.Canvas()->Font()->Assign(f.grid->Font());
    const int t = b.Canvas()->TextHeight("Wg");
    struct Case {
        int rowHeight, lines;
    } cases[] = {
        {3 + 2 * t + t / 2, 2},     // two and a half lines: two
        {3 + 2 * t + t / 2 + 1, 3}, // a little more: three
        {3 + t / 2, 1},             // under one line: one
        {3 + t, 1},
    };
    for (const Case& c : cases) {
        f.grid->SetOptionsEh(TDBGridEhOptions{});
        f.grid->SetRowLines(0);
        f.grid->SetRowHeight(c.rowHeight);
        TDBGridEhOptions eh = f.grid->OptionsEh();
        f.grid->SetOptionsEh(eh << dghFitRowHeightToText);
        EXPECT_EQ(f.grid->RowLines(), c.lines) << c.rowHeight;
        EXPECT_EQ(f.grid->RowHeights(f.grid->TitleOffset()), c.lines * t + 3) << c.rowHeight;
    }
}


// Frozen columns are sized by their title lines: the zone round a frozen
// column's right edge, and, when the frozen columns reach past the window,
// the window's right edge for the column it cuts.
TEST(GridFrozenSizing, aFrozenColumnsTitleLineAndTheWindowEdgeSizeIt) {
    struct Case {
        const char* name;
        int column;      // the frozen column sized
        int widen;       // its width first, to overflow the window (0: as is)
        int fromRight;   // the press: this many pixels left of the zone's edge
        int drag;        // pixels the pointer moves
        bool atWindowEdge;
    } cases[] = {
        {"titleLine", 0, 0, 1, 30, false},
        {"zoneStartsThreePixelsBefore", 1, 0, 3, -40, false},
        {"windowEdgeSizesTheCutColumn", 1, 600, 2, -100, true},
    };
    for (const Case& c : cases) {
        DragForm f;
        f.grid->SetFrozenCols(2);
        if (c.widen) f.grid->Columns()->Items(c.column)->SetWidth(c.widen);
        ProcessEvents();
        const int raw = f.grid->IndicatorOffset() + c.column;
        const TRect title = f.grid->CellRect(raw, 0);
        const int edge = c.atWindowEdge ? f.grid->ClientWidth() : title.Right;
        const int x = edge - c.fromRight, y = title.Top + 4;
        int ofs = 0, pos = 0, idx = -1, st = 0;
        f.grid->FrozenSizingHitTest(x, y, ofs, pos, idx, st);
        EXPECT_EQ(st, 6) << c.name;
        EXPECT_EQ(idx, raw) << c.name;
        EXPECT_EQ(pos, edge) << c.name;
        EXPECT_EQ(ofs, c.fromRight) << c.name;
        // Not in the data rows, nor just outside the zone.
        f.grid->FrozenSizingHitTest(x, f.cell(c.column, 1).Top + 4, ofs, pos, idx, st);
        EXPECT_EQ(st, 0) << c.name;
        f.grid->FrozenSizingHitTest(edge - 4, y, ofs, pos, idx, st);
        EXPECT_EQ(st, 0) << c.name;
        // The drag sets the width.
        const int before = f.grid->Columns()->Items(c.column)->Width();
        const int left = title.Left;
        SendMouseMove(f.grid, x, y);
        EXPECT_TRUE(f.grid->OverFrozenSizingLine(x, y)) << c.name;
        SendMouseDown(f.grid, x, y);
        SendMouseMove(f.grid, x + c.drag, y, TShiftState{ssLeft});
        SendMouseUp(f.grid, x + c.drag, y);
        EXPECT_EQ(f.grid->Columns()->Items(c.column)->Width(), edge + c.drag - left) << c.name << " was " << before;
        EXPECT_FALSE(f.grid->Columns()->Items(c.column)->Title()->SortMarker() != smNoneEh) << c.name;
    }
}

// A press that loses the focus while the button is down ends without
// acting on it, and lets go of the mouse.
TEST(GridCancelMode, losingTheFocusEndsATitlePressASizingAndAnAutoScroll) {
    DragForm f;
    auto* other = new TEdit(&f.form);
    other->SetParent(&f.form);
    other->SetBounds(420, 10, 100, 22);
    TColumnEh* c = f.grid->Columns()->Items(1);
    c->Title()->SetTitleButton(true);
    int clicks = 0;
    f.grid->OnTitleBtnClick = [&](TObject*, int, TColumnEh*) { ++clicks; };
    f.grid->SetFrozenCols(1);
    const TRect title = f.grid->CellRect(f.grid->IndicatorOffset() + 1, 0);
    auto refocus = [&] {
        other->SetFocus();
        ProcessEvents();
        EXPECT_FALSE(f.grid->MouseCapture());
        f.grid->SetFocus();
        ProcessEvents();
    };
    // A title press.
    SendMouseDown(f.grid, title.Left + 10, title.Top + 4);
    EXPECT_TRUE(f.grid->MouseCapture());
    refocus();
    SendMouseUp(f.grid, title.Left + 10, title.Top + 4);
    EXPECT_EQ(clicks, 0);
    SendClick(f.grid, title.Left + 10, title.Top + 4); // a whole click still counts
    EXPECT_EQ(clicks, 1);
    // A frozen column's sizing.
    const TRect frozen = f.grid->CellRect(f.grid->IndicatorOffset(), 0);
    const int width = f.grid->Columns()->Items(0)->Width();
    SendMouseDown(f.grid, frozen.Right - 1, frozen.Top + 4);
    SendMouseMove(f.grid, frozen.Right + 40, frozen.Top + 4, TShiftState{ssLeft});
    refocus();
    SendMouseUp(f.grid, frozen.Right + 40, frozen.Top + 4);
    EXPECT_EQ(f.grid->Columns()->Items(0)->Width(), width);
    // A rectangle dragged below the cells.
    const TRect start = f.cell(1, 1);
    SendMouseDown(f.grid, start.Left + 5, start.Top + 3);
    SendMouseMove(f.grid, start.Left + 5, f.grid->DataAreaRect().Bottom + 30, TShiftState{ssLeft});
    EXPECT_TRUE(f.grid->AutoScrollTimerOn());
    refocus();
    EXPECT_FALSE(f.grid->AutoScrollTimerOn());
    const int recNo = f.ds->RecNo();
    SendMouseMove(f.grid, start.Left + 5, f.grid->DataAreaRect().Bottom + 30, TShiftState{ssLeft});
    EXPECT_EQ(f.ds->RecNo(), recNo);
    SendMouseUp(f.grid, start.Left + 5, f.grid->DataAreaRect().Bottom + 30);
}

// A flat grid's border is a 1-pixel edge outside the cells: the cells get
// the pixel the 3-D border gave up on every side.
TEST(GridGeometry, aFlatGridsBorderIsOnePixelOutsideTheCells) {
    DragForm f;
    const int w = f.grid->ClientWidth(), h = f.grid->ClientHeight();
    EXPECT_EQ(f.grid->FlatBorderWidth(), 0);
    f.grid->SetFlat(true);
    ProcessEvents();
    EXPECT_EQ(f.grid->FlatBorderWidth(), 1);
    EXPECT_EQ(f.grid->ClientWidth(), w + 2);
    EXPECT_EQ(f.grid->ClientHeight(), h + 2);
    EXPECT_TRUE(SaveFormPng(&f.form, std::string(BUILD_DIR) + "/test-output/screens/gridlib-flat-border.png"));
    f.grid->SetBorderStyle(bsNone);
    EXPECT_EQ(f.grid->FlatBorderWidth(), 0);
    f.grid->SetFlat(false);
    f.grid->SetBorderStyle(bsSingle);
    ProcessEvents();
    EXPECT_EQ(f.grid->ClientWidth(), w);
}

// Under fitted widths a column the user sizes keeps the width dragged and
// its right neighbour gives or takes the difference (or, with
// dghResizeWholeRightPart, every fitted column right of it, each by its
// share), so the columns still fill the grid; sizing stays within MinWidth
// and MaxWidth, and a column that is not fitted keeps what it was given.
TEST(GridAutoFit, aSizedColumnsNeighboursTakeTheDifferenceAndTheColumnsStillFillTheGrid) {
    struct Case {
        const char* name;
        int column, by;
        bool wholeRight;
        int maxWidth;   // of the sized column, over its width (0: none)
        bool notFitted; // the sized column is not fitted
        int gives[4];   // each column's change of width
    } cases[] = {
        {"wider", 1, 30, false, 0, false, {0, 30, -30, 0}},
        {"narrower", 1, -20, false, 0, false, {0, -20, 20, 0}},
        {"stops at MaxWidth", 1, 30, false, 10, false, {0, 10, -10, 0}},
        {"whole right part", 0, 40, true, 0, false, {40, -20, -10, -10}},
    };
    for (const Case& c : cases) {
        DragForm f;
        // Shares of 1:2:1:1 over the grid's width.
        TDBGridEhOptions eh = f.grid->OptionsEh();
        if (c.wholeRight) eh << dghResizeWholeRightPart;
        f.grid->SetOptionsEh(eh);
        f.grid->Columns()->Items(1)->SetWidth(180);
        f.grid->SetAutoFitColWidths(true);
        ProcessEvents();
        int before[4], total = 0;
        for (int i = 0; i < 4; ++i) {
            before[i] = f.grid->ColWidths(f.grid->IndicatorOffset() + i);
            total += before[i];
            EXPECT_EQ(f.grid->Columns()->Items(i)->Width(), before[i]) << c.name;
        }
        EXPECT_NEAR(before[1], 2 * before[0], 2) << c.name;
        TColumnEh* sized = f.grid->Columns()->Items(c.column);
        if (c.maxWidth) sized->SetMaxWidth(before[c.column] + c.maxWidth);
        f.sizeColumn(c.column, c.by);
        int after = 0;
        for (int i = 0; i < 4; ++i) {
            const int w = f.grid->ColWidths(f.grid->IndicatorOffset() + i);
            after += w;
            EXPECT_NEAR(w - before[i], c.gives[i], 1) << c.name << " column " << i;
            EXPECT_EQ(f.grid->Columns()->Items(i)->Width(), w) << c.name << " column " << i;
        }
        EXPECT_EQ(after, total) << c.name;
    }
}

// A column that is not fitted keeps the width the user gives it; the
// fitted ones share what is left. Turning the fitting off gives every
// column back the width its share came from.
TEST(GridAutoFit, anUnfittedColumnKeepsItsSizeAndTheOthersShareTheRest) {
    DragForm f;
    f.grid->SetAutoFitColWidths(true);
    TColumnEh* name = f.grid->Columns()->Items(1);
    name->SetAutoFitColWidth(false);
    ProcessEvents();
    int total = 0, others = 0;
    for (int i = 0; i < 4; ++i) total += f.grid->ColWidths(f.grid->IndicatorOffset() + i);
    const int was = name->Width();
    f.sizeColumn(1, 25);
    EXPECT_EQ(name->Width(), was + 25);
    EXPECT_EQ(f.grid->ColWidths(f.grid->IndicatorOffset() + 1), was + 25);
    for (int i : {0, 2, 3}) others += f.grid->ColWidths(f.grid->IndicatorOffset() + i);
    EXPECT_EQ(others + was + 25, total);
    // Equal shares of 90 pixels each stay equal.
    EXPECT_NEAR(f.grid->ColWidths(f.grid->IndicatorOffset() + 0), f.grid->ColWidths(f.grid->IndicatorOffset() + 2), 1);
    f.grid->SetAutoFitColWidths(false);
    EXPECT_EQ(f.grid->Columns()->Items(0)->Width(), 90);
    EXPECT_EQ(f.grid->Columns()->Items(3)->Width(), 90);
}

// A width the program gives a fitted column stays after the next layout:
// its share changes by the same ratio and its right neighbour gives or
// takes the difference, so the columns still fill the grid.
TEST(GridAutoFit, aWidthSetByTheProgramKeepsItsPlaceAndTheNeighbourTakesTheDifference) {
    struct Case {
        int by;
        int gives[4];
    } cases[] = {
        {30, {0, 30, -30, 0}},
        {-20, {0, -20, 20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by);
        DragForm f;
        f.grid->SetAutoFitColWidths(true);
        ProcessEvents();
        int before[4], total = 0;
        for (int i = 0; i < 4; ++i) total += before[i] = f.grid->ColWidths(f.grid->IndicatorOffset() + i);
        f.grid->Columns()->Items(1)->SetWidth(before[1] + c.by);
        ProcessEvents();
        int after = 0;
        for (int i = 0; i < 4; ++i) {
            const int w = f.grid->ColWidths(f.grid->IndicatorOffset() + i);
            after += w;
            EXPECT_NEAR(w - before[i], c.gives[i], 1) << "column " << i;
            EXPECT_EQ(f.grid->Columns()->Items(i)->Width(), w) << "column " << i;
        }
        EXPECT_EQ(after, total);
    }
}

// Scaling for another screen density: the widths by running totals, so
// rounding never adds up; fonts of the titles, footers and the columns'
// own fonts by the same factor; a column's font taken from the grid stays.
TEST(GridScaling, widthsScaleByRunningTotalsAndAssignedFontsScale) {
    struct Case {
        int width, m, d;
        int expected[3];
        int total;
    } cases[] = {
        {50, 3, 2, {75, 75, 75}, 225},
        {33, 1, 2, {17, 16, 17}, 50}, // one by one they would be 17 each, one pixel too many
    };
    for (const Case& c : cases) {
        GridForm f(3);
        f.grid->SetEnabled(false);
        for (const char* name : {"Code", "BookName", "BookQty"}) {
            TColumnEh* col = f.grid->Columns()->Add();
            col->SetFieldName(name);
            col->SetWidth(c.width);
        }
        f.grid->SetEnabled(true);
        f.grid->ChangeScale(c.m, c.d);
        int sum = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(f.grid->Columns()->Items(i)->Width(), c.expected[i]) << c.width << " column " << i;
            sum += f.grid->Columns()->Items(i)->Width();
        }
        EXPECT_EQ(sum, c.total);
    }
    GridForm f(3);
    f.grid->SetParentFont(false);
    f.grid->Font()->SetSize(10);
    f.grid->TitleFont()->SetSize(12);
    f.grid->FooterFont()->SetSize(8);
    f.grid->SetEnabled(false);
    for (const char* name : {"Code", "BookName"}) f.grid->Columns()->Add()->SetFieldName(name);
    TColumnEh* own = f.grid->Columns()->Items(0);
    own->Font()->SetSize(14);
    own->Title()->Font()->SetSize(16);
    own->Footer()->Font()->SetSize(6);
    f.grid->SetEnabled(true);
    f.grid->ChangeScale(3, 2);
    EXPECT_EQ(f.grid->TitleFont()->Size(), 15); // the grid's font, scaled
    EXPECT_EQ(f.grid->FooterFont()->Size(), 12);
    EXPECT_EQ(own->Font()->Size(), 21);
    EXPECT_EQ(own->Title()->Font()->Size(), 24);
    EXPECT_EQ(own->Footer()->Font()->Size(), 9);
    EXPECT_EQ(f.grid->Columns()->Items(1)->Font()->Size(), 10); // the grid's, as before
    f.grid->ChangeScale(5, 5);
    EXPECT_EQ(own->Font()->Size(), 21);
}

} // namespace
