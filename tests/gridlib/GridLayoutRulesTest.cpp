// Rules of the grid's layout that a person meets: a width dragged on a grid
// of default columns stays when the grid lays out again; a hidden column
// inside the frozen part does not take a frozen place; menus and image lists
// freed before the grid are forgotten; titles and footers follow the form's
// font until the program gives them one of their own.
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "ImgList.h"
#include "Menus.h"
#include "TestKit.h"

namespace {

// The person drags the title line right of a data column by `by` pixels.
void SizeColumn(TDBGridEh* grid, int dataCol, int by) {
    const TRect t = grid->CellRect(grid->IndicatorOffset() + dataCol, 0);
    SendMouseMove(grid, t.Right, t.Top + 4);
    SendMouseDown(grid, t.Right, t.Top + 4);
    SendMouseMove(grid, t.Right + by, t.Top + 4, TShiftState{ssLeft});
    SendMouseUp(grid, t.Right + by, t.Top + 4);
    ProcessEvents();
}

TEST(GridLayoutRules, defaultColumnsKeepAWidthDraggedByTheMouse) {
    GridForm f(5);
    ShowAndActivate(&f.form);
    ASSERT_FALSE(f.grid->Columns()->HasStoredColumns());
    const int before = f.grid->Columns()->Items(1)->Width();
    SizeColumn(f.grid, 1, 40);
    ASSERT_EQ(f.grid->Columns()->Items(1)->Width(), before + 40);
    const int layouts = f.grid->LayoutCount();
    f.grid->SetFrozenCols(1);
    ProcessEvents();
    ASSERT_GT(f.grid->LayoutCount(), layouts);
    EXPECT_EQ(f.grid->Columns()->Items(1)->Width(), before + 40);
    EXPECT_EQ(f.grid->CellRect(f.grid->IndicatorOffset() + 1, 0).Width(), before + 40);
}

// With the code column hidden and one frozen column, the name is the
// frozen one: it stays in place while the other columns scroll under it.
TEST(GridLayoutRules, aHiddenColumnInsideTheFrozenPartCostsNoFrozenColumn) {
    GridForm f(5, 260, 200);
    const char* fields[] = {"Code", "BookName", "BookQty", "BookSum"};
    for (int i = 0; i < 4; ++i) {
        TColumnEh* c = f.grid->Columns()->Add();
        c->SetFieldName(fields[i]);
        c->SetWidth(i == 1 ? 120 : 90);
    }
    f.grid->Columns()->Items(0)->SetVisible(false);
    f.grid->SetFrozenCols(1);
    ShowAndActivate(&f.form);
    f.grid->SetFocus();
    const int name = f.grid->IndicatorOffset() + 1;
    const TRect at = f.grid->CellRect(name, f.grid->TitleOffset());
    for (int i = 0; i < 3; ++i) SendKey(f.grid, VK_RIGHT);
    EXPECT_EQ(f.grid->SelectedField()->FieldName(), "BookSum");
    EXPECT_GT(f.grid->LeftCol(), name) << "the grid scrolled";
    EXPECT_EQ(f.grid->CellRect(name, f.grid->TitleOffset()), at) << "the name column stays frozen";
}

TEST(GridLayoutRules, freedMenusAndImageListsAreForgotten) {
    GridForm f(5);
    f.queryColumns();
    auto* images = new TImageList(&f.form);
    auto* menu = new TPopupMenu(&f.form);
    TColumnEh* c = f.grid->Columns()->Items(1);
    f.grid->SetTitleImages(images);
    c->SetImageList(images);
    c->SetPopupMenu(menu);
    delete images;
    delete menu;
    EXPECT_EQ(f.grid->TitleImages(), nullptr);
    EXPECT_EQ(c->ImageList(), nullptr);
    EXPECT_EQ(c->PopupMenu(), nullptr);
    ShowAndActivate(&f.form);
    f.grid->Repaint();
}

TEST(GridLayoutRules, titlesAndFootersFollowTheFormsFontUntilGivenTheirOwn) {
    GridForm f(5);
    f.queryColumns();
    f.grid->SetFooterRowCount(1);
    ASSERT_TRUE(f.grid->ParentFont());
    f.form.Font()->SetName("黑体");
    f.form.Font()->SetSize(12);
    EXPECT_EQ(f.grid->TitleFont()->Name(), "黑体");
    EXPECT_EQ(f.grid->TitleFont()->Size(), 12);
    EXPECT_EQ(f.grid->FooterFont()->Size(), 12);
    EXPECT_TRUE(f.grid->ParentFont()) << "copying the parent's font is no font of its own";
    f.grid->TitleFont()->SetStyle({fsBold});
    EXPECT_FALSE(f.grid->ParentFont());
    f.form.Font()->SetSize(9);
    EXPECT_EQ(f.grid->TitleFont()->Size(), 12);
    EXPECT_TRUE(f.grid->TitleFont()->Style().Contains(fsBold));
}

} // namespace
