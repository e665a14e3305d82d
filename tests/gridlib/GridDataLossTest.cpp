// What the grid must never write: text typed into a cell after the record
// was cancelled from outside the grid, and a memo replaced by a line typed
// over it when the grid does not show memos as text. Keys and clicks go
// through the window system; the data set is read afterwards.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "db/ListDataSet.h"
#include "gridlib/grid/DBGridEh.h"

namespace {

// Books with a memo of notes, a grid over them and a 取消 button beside it
// that cancels the record, as the list windows' buttons do.
struct NotesGrid {
    TForm form{nullptr};
    TListDataSet* ds = nullptr;
    TDBGridEh* grid = nullptr;
    TButton* cancel = nullptr;
    NotesGrid() {
        form.SetBounds(40, 40, 540, 320);
        ds = new TListDataSet(&form);
        ds->FieldDefs().Add("Code", ftString, 10);
        ds->FieldDefs().Add("BookName", ftString, 40);
        ds->FieldDefs().Add("Notes", ftMemo);
        ds->AddRow({Variant("B001"), Variant("红楼梦"), Variant("第一行\r\n第二行")});
        ds->AddRow({Variant("B002"), Variant("西游记"), Variant("旧注")});
        ds->AddRow({Variant("B003"), Variant("水浒传"), Null()});
        ds->Open();
        auto* src = new TDataSource(&form);
        src->SetDataSet(ds);
        grid = new TDBGridEh(&form);
        grid->SetName("DBGridEh1");
        grid->SetParent(&form);
        grid->SetBounds(0, 0, 520, 220);
        grid->SetDataSource(src);
        cancel = new TButton(&form);
        cancel->SetName("BtnCancel");
        cancel->SetParent(&form);
        cancel->SetCaption("取消");
        cancel->SetTabStop(false);
        cancel->SetBounds(8, 230, 75, 25);
        cancel->OnClick = [this](TObject*) { ds->Cancel(); };
        ShowAndActivate(&form);
        grid->SetFocus();
        ProcessEvents();
    }
    std::string name(int rec) {
        ds->SetRecNo(rec);
        return ds->FieldByName("BookName")->AsString();
    }
};

// The typed name was kept in the cell after 取消 and saved on the next move.
TEST(GridDataLoss, typedTextIsDroppedByACancelMadeOutsideTheGrid) {
    NotesGrid g;
    g.grid->SetSelectedIndex(1);
    SendText(g.grid, "三国");
    ASSERT_EQ(g.ds->State(), dsEdit);
    SendClick(g.cancel);
    EXPECT_EQ(g.ds->State(), dsBrowse);
    g.grid->SetFocus();
    SendKey(g.grid, VK_DOWN);
    SendKey(g.grid, VK_UP);
    EXPECT_EQ(g.ds->State(), dsBrowse);
    EXPECT_EQ(g.name(1), "红楼梦");
    EXPECT_EQ(g.name(2), "西游记");
}

// The same text with no Cancel is the person's edit and is saved: the
// mend must not lose it.
TEST(GridDataLoss, typedTextWithoutACancelIsSavedOnTheMove) {
    NotesGrid g;
    g.grid->SetSelectedIndex(1);
    SendText(g.grid, "三国");
    SendKey(g.grid, VK_DOWN);
    EXPECT_EQ(g.ds->State(), dsBrowse);
    EXPECT_EQ(g.name(1), "三国");
}

struct MemoRow {
    const char* name;
    bool drawMemoText;
    std::string expected;
};

struct GridMemoTyping : ::testing::TestWithParam<MemoRow> {};

// Typing over a memo cell replaced the whole memo with the typed line in a
// grid that shows memos only as "(MEMO)".
TEST_P(GridMemoTyping, typingOverAMemoWritesItOnlyWhenTheGridShowsMemoText) {
    const MemoRow& row = GetParam();
    NotesGrid g;
    g.grid->SetDrawMemoText(row.drawMemoText);
    g.grid->SetSelectedIndex(2);
    SendText(g.grid, "新注");
    SendKey(g.grid, VK_DOWN);
    EXPECT_EQ(g.ds->State(), dsBrowse);
    g.ds->SetRecNo(1);
    EXPECT_EQ(g.ds->FieldByName("Notes")->AsString(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, GridMemoTyping,
                         ::testing::Values(MemoRow{"memoShownAsText", true, "新注"},
                                           MemoRow{"memoNotShown", false, "第一行\r\n第二行"}),
                         RowName());

} // namespace
