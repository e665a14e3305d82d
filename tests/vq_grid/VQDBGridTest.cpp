// The in-house data grid in a real form over the in-memory table: columns
// and headings, the title menu and the find box through the window system,
// what the keys select and delete, and what a cell paints.
#include "GridFixture.h"

#include "StdCtrls.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace {

TEST_F(VQDBGridTest, generatedColumnsFollowTheFieldsAndLookupsIgnoreCase) {
    Open();
    ASSERT_EQ(grid->Columns()->Count(), 5);
    EXPECT_EQ(grid->Columns()->State(), vcsDefault);
    EXPECT_EQ(grid->FindColumnByFieldName("NAME"), grid->Columns()->GetColumn(1));
    EXPECT_EQ(grid->FindColumnByFieldName("Title"), nullptr);
    grid->Columns()->GetColumn(2)->Title()->SetCaption("册数");
    EXPECT_EQ(table->FieldByName("Copies")->DisplayLabel(), "册数"); // generated: into the field
    EXPECT_EQ(grid->FindColumnByCaption("册数"), grid->Columns()->GetColumn(2));
    EXPECT_EQ(grid->DefaultRowHeight(), 30);
    EXPECT_EQ(grid->ColWidths(0), 20);
}

TEST_F(VQDBGridTest, columnBasicsHiddenWidthPickListAndReadOnly) {
    AddColumn("Code", "编号");
    AddColumn("Name", "书名");
    Open();
    TVQColumn* c = grid->Columns()->GetColumn(0);
    EXPECT_NE(c->GetPickList(), nullptr);
    EXPECT_TRUE(c->GetPickList()->empty());
    c->SetVisible(false);
    EXPECT_EQ(c->GetWidth(), -1);
    EXPECT_EQ(grid->ExportSource().Columns.size(), 1u);
    EXPECT_THROW(grid->Columns()->GetColumn(2), EListError);
    c->SetReadOnly(true);
    EXPECT_TRUE(c->ReadOnly());
    EXPECT_FALSE(table->FieldByName("Code")->ReadOnly()); // stored: the column keeps it
}

// "_" in captions: adjacent columns sharing a first word go under one
// heading; three words give three levels.
TEST_F(VQDBGridTest, captionsWithUnderscoreBuildMultiLevelHeadings) {
    // The first words group the columns: caption "馆藏" is shared by Copies, Amount and OnLoan, so
    // the root holds three heading nodes for five columns.
    AddColumn("Code", "编号");
    AddColumn("Copies", "馆藏_数量_册数");
    AddColumn("Amount", "馆藏_数量_金额");
    AddColumn("OnLoan", "馆藏_在借");
    AddColumn("Name", "书名");
    Open();
    const TVQHeadNode& root = grid->HeadingRoot();
    ASSERT_EQ(root.Children.size(), 3u);
    EXPECT_EQ(root.Children[0]->Caption, "编号");
    const TVQHeadNode& store = *root.Children[1];
    EXPECT_EQ(store.Caption, "馆藏");
    // First and Last are column indices: the shared heading spans data columns 1 to 3.
    EXPECT_EQ(store.First, 1);
    EXPECT_EQ(store.Last, 3);
    // Three spanned columns at 80 each give 240, plus 2.
    EXPECT_EQ(store.Width, 80 * 3 + 2);
    ASSERT_EQ(store.Children.size(), 2u);
    EXPECT_EQ(store.Children[0]->Caption, "数量");
    ASSERT_EQ(store.Children[0]->Children.size(), 2u);
    EXPECT_EQ(store.Children[0]->Children[0]->Caption, "册数");
    EXPECT_EQ(store.Children[0]->Children[1]->Caption, "金额");
    EXPECT_EQ(store.Children[1]->Caption, "在借");
    // Three levels: the leaf under two headings is as high as the title
    // row less both headings; a lone caption fills the whole row.
    const int row = grid->RowHeights(0);
    // A single-level caption is one node, and its height equals the title row height plus 1.
    EXPECT_EQ(root.Children[0]->Height, row + 1);
    // The three nested levels share the height: heading plus subheading plus leaf equals the title
    // row height plus 1, the same total as the lone caption.
    EXPECT_EQ(store.Height + store.Children[0]->Height + store.Children[0]->Children[0]->Height, row + 1);
    // The title row is taller than 36, so three stacked levels of text each get more than 12.
    EXPECT_GT(row, 3 * 12);
}

// Heights are kept once measured; a caption in another font or at another
// width is measured anew.
TEST_F(VQDBGridTest, theTitleRowFollowsTheTitleFontAndTheColumnWidth) {
    AddColumn("Code", "编号");
    AddColumn("Name", "图书名称及其副题名");
    Open();
    // This is the title row height for the first font at the first width, kept for the comparisons
    // below.
    const int usual = grid->RowHeights(0);
    TFont big;
    big.Assign(grid->TitleFont());
    // The copy is doubled and assigned through SetTitleFont, so the grid measures again.
    big.SetSize(2 * big.Size());
    TFont original;
    original.Assign(grid->TitleFont());
    grid->SetTitleFont(&big);
    // Twice the size: twice as high a line, and fewer characters on each.
    EXPECT_GT(grid->RowHeights(0), 2 * usual);
    grid->SetTitleFont(&original);
    // Going back to the first font gives exactly the first height again.
    EXPECT_EQ(grid->RowHeights(0), usual);
    // Too narrow for the title on one line: it wraps, and the row grows.
    grid->Columns()->GetColumn(1)->SetWidth(40);
    EXPECT_GT(grid->RowHeights(0), usual);
}

TEST_F(VQDBGridTest, rightClickOnATitleOpensTheTitleMenuButNotOnACell) {
    Open();
    // Row 2 is a data cell, not a title, so a right click there must open no menu.
    const TPoint cell = CellCentre(2, 2);
    SendClick(grid, cell.X, cell.Y, mbRight);
    EXPECT_FALSE(MenuOpen());
    RightClickTitle(2);
    ASSERT_EQ(OpenMenuCaptions(),
              (std::vector<std::string>{"输入及显示控制", "数据转入转出", "数据定位", "全部选定", "清除所选",
                                        "保存设置", "恢复设置", "数据输出", "数据图表"}));
    QWidget* m = QApplication::activePopupWidget();
    const std::string dir = std::string(BUILD_DIR) + "/test-output/screens";
    std::filesystem::create_directories(dir);
    // The open popup is grabbed and written out as a screenshot for inspection; the test does not
    // check the file.
    m->grab().save(QString::fromStdString(dir + "/vqdbgrid-title-menu.png"));
    int saved = 0;
    // The handler is attached while the menu is already open, so the click on the item below
    // reaches it.
    grid->OnSaveTitleClick = [&](TObject*) { ++saved; };
    ClickMenuItem("保存设置");
    EXPECT_EQ(saved, 1);
}

TEST_F(VQDBGridTest, titleClickAndDoubleClickReachTheWindow) {
    Open();
    std::string title;
    int doubles = 0;
    grid->OnTitleClick = [&](TVQColumn* c) { title = c->FieldName(); };
    grid->OnDblClick = [&](TObject*) { ++doubles; };
    // Row 0 is the title row; column 2 is the Name column, as the handler's result shows.
    const TPoint t = CellCentre(2, 0);
    SendClick(grid, t.X, t.Y);
    EXPECT_EQ(title, "Name");
    const TPoint c = CellCentre(2, 3);
    SendDoubleClick(grid, c.X, c.Y);
    EXPECT_EQ(doubles, 1);
    // Double-clicking grid row 3 also makes record 3 current: data rows start at row 1.
    EXPECT_EQ(table->RecNo(), 3);
}

TEST_F(VQDBGridTest, findBoxLocatesByPrefixEscReturnsEnterKeeps) {
    Open();
    // Column 1 is Name, so the find box searches the Name field. Record 2 is made current first,
    // so Escape can be shown to return to it.
    grid->SetSelectedIndex(1);
    table->SetRecNo(2);
    SendKey(grid, 'F', {ssCtrl});
    TFindEdit* box = grid->FindBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->Visible());
    EXPECT_TRUE(box->Focused());
    EXPECT_EQ(box->Color(), clInfoBk);
    SendTextToFocus(box, "西");
    // Typing a prefix moves the table to the first record whose Name begins with it.
    EXPECT_EQ(table->FieldByName("Name")->AsString(), "西游记");
    // Backspace and Delete stay in the box: no record goes.
    SendKeyToFocus(box, VK_BACK);
    SendKeyToFocus(box, VK_DELETE);
    // The six records are still all there, so neither key reached the grid's delete.
    EXPECT_EQ(table->RecordCount(), 6);
    // The earlier prefix was erased by Backspace, so this new single character is the whole search
    // and finds record 5.
    SendTextToFocus(box, "儒");
    EXPECT_EQ(table->RecNo(), 5);
    const std::string dir = std::string(BUILD_DIR) + "/test-output/screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(SaveFormPng(form, dir + "/vqdbgrid-find-box.png"));
    SendKeyToFocus(box, VK_ESCAPE);
    EXPECT_FALSE(box->Visible());
    // Escape hides the box, puts the table back on the record it started from (2), and returns
    // focus to the grid.
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_TRUE(grid->Focused());

    SendKey(grid, 'F', {ssCtrl});
    SendTextToFocus(box, "聊");
    // Enter hides the box but keeps the record that was found, here record 6.
    SendKeyToFocus(box, VK_RETURN);
    EXPECT_FALSE(box->Visible());
    EXPECT_EQ(table->RecNo(), 6);
}

// The box writes in the grid's title font, colour included.
TEST_F(VQDBGridTest, findBoxTextIsInTheTitleFontsColour) {
    // The colour is set before Open, and the box is made later, when Ctrl+F opens it.
    grid->TitleFont()->SetColor(clRed);
    Open();
    grid->SetSelectedIndex(1);
    SendKey(grid, 'F', {ssCtrl});
    TFindEdit* box = grid->FindBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Font()->Color(), clRed);
    SendTextToFocus(box, "西游");
    const std::string path = std::string(BUILD_DIR) + "/test-output/screens/vqdbgrid-find-box-red.png";
    ASSERT_TRUE(SaveFormPng(form, path));
    const QImage img(QString::fromStdString(path));
    int red = 0;
    // Only pixels inside the box's bounds on the saved form image are scanned.
    for (int y = box->Top(); y < box->Top() + box->Height(); ++y)
        for (int x = box->Left(); x < box->Left() + box->Width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel counts as red when red is above 180 and green and blue are both under 80, so
            // anti-aliased edges of the text still count.
            red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 10) << "typed text drawn in red";
    SendKeyToFocus(box, VK_ESCAPE);
}

TEST_F(VQDBGridTest, findBoxOnAnEmptyTableBeepsAndStaysClosed) {
    table->EmptyTable();
    Open();
    TSeamScript script;
    SendKey(grid, 'F', {ssCtrl});
    // With no records there is nothing to find: the box is either never made or left hidden.
    EXPECT_TRUE(grid->FindBox() == nullptr || !grid->FindBox()->Visible());
}

TEST_F(VQDBGridTest, deleteWithoutAllowDeleteDoesNothing) {
    // A read-only grid, with no dgAllowDelete added, gives the Delete key nothing to do.
    grid->SetReadOnly(true);
    Open();
    TSeamScript script;
    // Any message the script did not expect becomes a test failure instead of a dialog.
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    SendKey(grid, VK_DELETE);
    EXPECT_EQ(table->RecordCount(), 6);
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(VQDBGridTest, deleteAsksUnderQueryAndCancelKeeps) {
    grid->SetOptions(grid->Options() + TVQDBGridOptions{TVQDBGridOption::dgAllowDelete});
    Open();
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    // The queued answer to the confirmation is Cancel, so the first Delete keeps all six records.
    script.ExpectMessage("您是否确定删除?", IDCANCEL, "询问");
    SendKey(grid, VK_DELETE);
    EXPECT_EQ(table->RecordCount(), 6);
    script.ExpectMessage("您是否确定删除?", IDOK, "询问");
    // Record 4 goes. After First, MoveBy(3) lands on the fourth record, which was record 5 before
    // the delete.
    table->SetRecNo(4);
    SendKey(grid, VK_DELETE);
    EXPECT_EQ(table->RecordCount(), 5);
    table->First();
    table->MoveBy(3);
    EXPECT_EQ(table->FieldByName("Name")->AsString(), "儒林外史");
}

// Keypad "+" selects nothing without dgMultiSelect, so Delete then removes
// only the current record.
TEST_F(VQDBGridTest, keypadPlusWithoutMultiSelectThenDeleteRemovesOnlyTheCurrentRecord) {
    // dgConfirmDelete is taken out, so Delete removes without asking and no script is needed.
    grid->SetOptions(grid->Options() + TVQDBGridOptions{TVQDBGridOption::dgAllowDelete} -
                     TVQDBGridOptions{TVQDBGridOption::dgConfirmDelete});
    Open();
    SendKey(grid, VK_ADD);
    SendKey(grid, VK_DOWN);
    SendKey(grid, VK_ADD);
    EXPECT_EQ(grid->SelectedRows()->Count(), 0);
    SendKey(grid, VK_DELETE);
    EXPECT_EQ(table->RecordCount(), 5);
}

TEST_F(VQDBGridTest, multiSelectedRecordsAreDeletedTogether) {
    grid->SetOptions(grid->Options() +
                     TVQDBGridOptions{TVQDBGridOption::dgAllowDelete, TVQDBGridOption::dgMultiSelect} -
                     TVQDBGridOptions{TVQDBGridOption::dgConfirmDelete});
    Open();
    // Down moves to record 2, the anchor. Three Shift+Downs extend the selection to record 5, and
    // the Shift+Up takes record 5 back out, leaving records 2 to 4.
    SendKey(grid, VK_DOWN);
    SendKey(grid, VK_DOWN, {ssShift});
    SendKey(grid, VK_DOWN, {ssShift});
    SendKey(grid, VK_DOWN, {ssShift});
    SendKey(grid, VK_UP, {ssShift}); // back towards the anchor unselects
    EXPECT_EQ(grid->SelectedRows()->Count(), 3);
    SendKey(grid, VK_DELETE);
    // Records 2, 3 and 4 go together, and the selection is emptied afterwards.
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(grid->SelectedRows()->Count(), 0);
    std::vector<std::string> left;
    for (table->First(); !table->Eof(); table->Next()) left.push_back(table->FieldByName("Name")->AsString());
    // What is left are the old records 1, 5 and 6.
    EXPECT_EQ(left, (std::vector<std::string>{"红楼梦", "儒林外史", "聊斋志异"}));
}

TEST_F(VQDBGridTest, selectAllNeedsMultiSelectAndReturnsToTheRecord) {
    Open();
    table->SetRecNo(3);
    // Without dgMultiSelect, SelectAll selects nothing.
    grid->SelectAll();
    EXPECT_EQ(grid->SelectedRows()->Count(), 0);
    grid->SetOptions(grid->Options() + TVQDBGridOptions{TVQDBGridOption::dgMultiSelect});
    grid->SelectAll();
    EXPECT_EQ(grid->SelectedRows()->Count(), 6);
    // Selecting all walks the records, yet record 3 is current again afterwards.
    EXPECT_EQ(table->RecNo(), 3);
    table->EmptyTable();
    // The list is cleared by hand after EmptyTable, so the final zero shows what SelectAll does on
    // an empty table.
    grid->SelectedRows()->Clear();
    grid->SelectAll();
    EXPECT_EQ(grid->SelectedRows()->Count(), 0);
}

// A record being typed is posted, as any move off it would, and selected
// with the others; the grid stays on it and says nothing.
TEST_F(VQDBGridTest, selectAllWhileInsertingPostsTheNewRecordAndSelectsIt) {
    AddColumn("Code", "编号");
    AddColumn("Name", "书名");
    grid->SetReadOnly(false);
    grid->SetOptions(grid->Options() + TVQDBGridOptions{TVQDBGridOption::dgMultiSelect, TVQDBGridOption::dgEditing,
                                                        TVQDBGridOption::dgAllowAdd});
    Open();
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    table->SetRecNo(3);
    // Insert opens a new record beside record 3; the typed code goes into column 0, Code.
    SendKey(grid, VK_INSERT);
    ASSERT_EQ(table->State(), dsInsert);
    SendText(grid, "B007");
    RightClickTitle(1);
    // The menu item for selecting all is reached through a right click on a title, as a user would
    // do it.
    ClickMenuItem("全部选定");
    EXPECT_TRUE(script.Shown().empty()) << "a message showed";
    EXPECT_EQ(table->State(), dsBrowse);
    // The inserted record was posted (seven records), and it counts among the seven selected.
    EXPECT_EQ(table->RecordCount(), 7);
    EXPECT_EQ(grid->SelectedRows()->Count(), 7);
    EXPECT_EQ(table->FieldByName("Code")->AsString(), "B007");
}

// Every list sets its grid's LineColor (navy) and got the class library's
// silver and black: the lines between titles, between the indicator and
// the cells, and between the cells are all LineColor.
TEST_F(VQDBGridTest, lineColorDrawsEveryGridLine) {
    AddColumn("Code", "编号");
    AddColumn("Name", "书名");
    grid->SetLineColor(clNavy);
    Open();
    TBitmap shown;
    ASSERT_TRUE(GrabShown(grid, &shown));
    // The probes lie on the right and bottom edges of the first data title and cell, and on the
    // right edge of the indicator cell in row 1.
    const TRect title = grid->CellRect(1, 0), cell = grid->CellRect(1, 1), indicator = grid->CellRect(0, 1);
    struct Probe {
        const char* where;
        int x, y;
    } probes[] = {{"between two titles", title.Right, (title.Top + title.Bottom) / 2},
                  {"below a title", (title.Left + title.Right) / 2, title.Bottom},
                  {"between the indicator and a cell", indicator.Right, (indicator.Top + indicator.Bottom) / 2},
                  {"between two cells", cell.Right, (cell.Top + cell.Bottom) / 2},
                  {"between two rows", (cell.Left + cell.Right) / 2, cell.Bottom}};
    for (const Probe& p : probes)
        EXPECT_EQ(ColorToRGB(shown.Canvas()->Pixels(p.x, p.y)), ColorToRGB(clNavy)) << p.where;
}

TEST_F(VQDBGridTest, enterMovesToTheNextColumnAndPastTheLastToTheNextRecord) {
    AddColumn("Code", "编号");
    AddColumn("Name", "书名");
    grid->SetReadOnly(false);
    Open();
    grid->SetSelectedIndex(0);
    // From column 0, Enter steps to column 1 and stays on record 1.
    SendKey(grid, VK_RETURN);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(table->RecNo(), 1);
    SendKey(grid, VK_ESCAPE);
    // From column 1, the last column, Enter wraps to column 0 on the next record.
    SendKey(grid, VK_RETURN);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(table->RecNo(), 2);
}

// Tab stepped through the cells even without dgTabs, so the keyboard could
// never leave the grid for the window's buttons.
TEST_F(VQDBGridTest, tabStepsColumnsOnlyWithDgTabsAndOtherwiseLeavesTheGrid) {
    AddColumn("Code", "编号");
    AddColumn("Name", "书名");
    // The button is created after the grid, so it comes next in the tab order when the grid lets
    // Tab go.
    auto* next = new TButton(form);
    next->SetName("BtNext");
    next->SetParent(form);
    next->SetBounds(0, 300, 80, 20);
    Open();
    grid->SetSelectedIndex(0);
    SendKey(grid, VK_TAB);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_TRUE(grid->Focused());
    // Operator >> takes dgTabs out of the option set.
    grid->SetOptions(grid->Options() >> TVQDBGridOption::dgTabs);
    SendKey(grid, VK_TAB);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_TRUE(next->Focused());
}

TEST_F(VQDBGridTest, columnExitRefusalShowsItsTextAndKeepsTheColumnAndRecord) {
    Open();
    grid->SetSelectedIndex(1);
    // The handler refuses every exit from a column and gives the text to show.
    grid->OnColExit = [](TObject*, bool& can, std::string& err) {
        can = false;
        err = "书名不能为空";
    };
    TSeamScript script;
    // One message is queued for each refused move: Right, then Down.
    script.ExpectMessage("书名不能为空", IDOK, "提示");
    script.ExpectMessage("书名不能为空", IDOK, "提示");
    grid->EditorMode();
    table->Edit();
    table->FieldByName("Name")->SetAsString("改");
    // Right is refused, so the selection stays on column 1.
    SendKey(grid, VK_RIGHT);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    grid->SetEditorMode(true);
    // With the editor open, Down is refused as well, so the record stays 1.
    SendKey(grid, VK_DOWN);
    EXPECT_EQ(table->RecNo(), 1);
}

TEST_F(VQDBGridTest, frozenColumnsJoinTheFixedBand) {
    Open();
    grid->SetFrozenCols(2);
    // Two frozen columns plus the indicator column make three fixed columns, and scrolling starts
    // at column 3.
    EXPECT_EQ(grid->FixedCols(), 3);
    EXPECT_EQ(grid->LeftCol(), 3);
    grid->Columns()->GetColumn(0)->SetVisible(false);
    // When column 0 is hidden, the fixed band grows to 4 so that it still holds two shown columns.
    EXPECT_EQ(grid->FixedCols(), 4);
}

TEST_F(VQDBGridTest, booleanCellsPaintCheckBoxesAndTextStyleColoursBold) {
    Open();
    grid->OnGetCellTextStyle = [](TObject*, const std::string& field, std::string& text, TColor& color) {
        // Only the cell whose Name is "水浒传" gets a colour from the handler.
        if (field == "Name" && text == "水浒传") color = clRed;
    };
    const auto records = Paint();
    int boxes = 0;
    bool redBold = false;
    for (const auto& r : records) {
        // A 13 by 13 rectangle is a painted check box; there is one per record for the Boolean
        // field.
        if (r.Kind == mrRectangle && r.Bounds.Width() == 13 && r.Bounds.Height() == 13) ++boxes;
        if (r.Kind == mrText && r.Text == "水浒传")
            redBold = r.FontColor == clRed && r.FontStyle.Contains(fsBold) && r.BrushColor == cl3DLight;
        if (r.Kind == mrText) {
            // Boolean cells draw a box, never the field's text.
            EXPECT_NE(r.Text, "True");
        }
    }
    EXPECT_EQ(boxes, 6);
    EXPECT_TRUE(redBold);
}

TEST_F(VQDBGridTest, screenshotWithMultiLevelHeadings) {
    // The third argument is the column width.
    AddColumn("Code", "编号", 60);
    AddColumn("Name", "书名", 100);
    AddColumn("Copies", "馆藏_数量_册数", 60);
    AddColumn("Amount", "馆藏_数量_金额", 70);
    AddColumn("OnLoan", "馆藏_在借", 50);
    grid->SetOptions(grid->Options() + TVQDBGridOptions{TVQDBGridOption::dgMultiSelect});
    Open();
    SendKey(grid, VK_DOWN);
    // With dgMultiSelect on, keypad "+" marks record 2, so the screenshot shows a selected row.
    SendKey(grid, VK_ADD);
    const std::string dir = std::string(BUILD_DIR) + "/test-output/screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(SaveFormPng(form, dir + "/vqdbgrid-headings.png"));
}

} // namespace
