// The record grid in a real form over six books: rows from the fields,
// the record-move gates of DBGridMode, row stepping, deleting, the exit
// check, the button rows and Boolean rows, all through the window system.
#include "GridFixture.h"

#include "vq/controls/VqPads.h"
#include "vq/grid/VQDBVGrid.h"

#include <QWidget>

namespace {

class VQDBVGridTest : public VQDBGridTest {
protected:
    void SetUp() override {
        VQDBGridTest::SetUp();
        // The data grid of the fixture stays out of the way.
        grid->SetVisible(false);
        vgrid = new TVQDBVGrid(form);
        vgrid->SetName("DBVGrid1");
        vgrid->SetParent(form);
        vgrid->SetBounds(10, 10, 300, 200);
        // The labels are set before any OpenV, so generated rows and caption fallbacks take them.
        table->FieldByName("Code")->SetDisplayLabel("编号");
        table->FieldByName("Name")->SetDisplayLabel("书名");
        table->FieldByName("Copies")->SetDisplayLabel("册数");
        table->FieldByName("Amount")->SetDisplayLabel("金额");
        table->FieldByName("OnLoan")->SetDisplayLabel("在借");
    }
    // The order matters: bind the data, show the form, then focus the grid and let pending events
    // run, so keys go to the grid.
    void OpenV() {
        vgrid->SetDataSource(src);
        ShowAndActivate(form);
        vgrid->SetFocus();
        ProcessEvents();
    }
    // Returns the pixel centre of a cell, for clicks.
    TPoint VCentre(int col, int row) {
        const TRect r = vgrid->CellRect(col, row);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    std::string Name() { return table->FieldByName("Name")->AsString(); }

    TVQDBVGrid* vgrid = nullptr;
};

TEST_F(VQDBVGridTest, fiveFieldsGiveFiveRowsUnderTheirLabelsAndAHiddenIndicatorRow) {
    OpenV();
    ASSERT_EQ(vgrid->Columns()->Count(), 5);
    EXPECT_EQ(vgrid->Columns()->State(), vcsDefault);
    // Five field rows plus row 0, which has zero height, make six rows. The two columns are the
    // titles and the values.
    EXPECT_EQ(vgrid->RowCount(), 6);
    EXPECT_EQ(vgrid->RowHeights(0), 0);
    EXPECT_EQ(vgrid->ColCount(), 2);
    EXPECT_EQ(vgrid->ColWidths(1), 120);
    std::vector<std::string> titles;
    for (int i = 0; i < 5; ++i) titles.push_back(vgrid->Columns()->GetColumn(i)->Title()->GetCaption());
    EXPECT_EQ(titles, (std::vector<std::string>{"编号", "书名", "册数", "金额", "在借"}));
    // The first row, Code, is selected on opening.
    EXPECT_EQ(vgrid->GetSelectedIndex(), 0);
    EXPECT_EQ(vgrid->GetSelectedField(), table->FieldByName("Code"));
    EXPECT_GE(vgrid->DefaultRowHeight(), 20);
    EXPECT_THROW(vgrid->Columns()->GetColumn(5), EListError);
}

// The title column keeps the width the form gave it, also after a layout
// (a rebuild used to put it back to 100).
TEST_F(VQDBVGridTest, titleColumnKeepsTitlesWidthAcrossLayouts) {
    vgrid->SetTitlesWidth(60);
    OpenV();
    // TitlesWidth set before opening becomes the width of column 0.
    EXPECT_EQ(vgrid->ColWidths(0), 60);
    // Changing an option lays the grid out again; the title width must survive that.
    vgrid->SetOptions(vgrid->Options() + TDBVGridOptions{TDBVGridOption::dgAlwaysShowSelection});
    EXPECT_EQ(vgrid->ColWidths(0), 60);
    vgrid->SetTitlesWidth(90);
    EXPECT_EQ(vgrid->ColWidths(0), 90);
}

TEST_F(VQDBVGridTest, rowsAddedInCodeReplaceTheGeneratedOnesAndWidthsAreNeverMinusOne) {
    // Rows added before opening switch off generation: two rows plus the hidden row 0 give a
    // RowCount of 3.
    TVColumn* c = vgrid->Columns()->Add();
    c->SetFieldName("Name");
    c->Title()->SetCaption("题名");
    TVColumn* d = vgrid->Columns()->Add();
    d->SetFieldName("Copies");
    OpenV();
    EXPECT_EQ(vgrid->Columns()->State(), vcsCustomized);
    EXPECT_EQ(vgrid->RowCount(), 3);
    EXPECT_EQ(c->Title()->GetCaption(), "题名");
    // A customized row's caption stays in the row and does not change the field's label.
    EXPECT_EQ(table->FieldByName("Name")->DisplayLabel(), "书名"); // the title keeps it
    // A row with no caption of its own shows the field's display label.
    EXPECT_EQ(d->Title()->GetCaption(), "册数");
    EXPECT_GT(c->GetWidth(), 0);
    c->SetWidth(77);
    EXPECT_EQ(c->GetWidth(), 77);
}

TEST_F(VQDBVGridTest, generatedRowReadOnlyGoesIntoTheFieldAndTheRowKeepsNothing) {
    OpenV();
    TVColumn* c = vgrid->Columns()->GetColumn(1);
    // On a generated row, ReadOnly is written to the field and is not marked as assigned on the
    // row.
    c->SetReadOnly(true);
    EXPECT_TRUE(table->FieldByName("Name")->ReadOnly());
    EXPECT_FALSE(c->AssignedValues().Contains(cvReadOnly));
    c->Title()->SetCaption("正题名");
    EXPECT_EQ(table->FieldByName("Name")->DisplayLabel(), "正题名");
}

// Row keys: Up/Down walk the rows; Left/Right, Enter and Tab past the ends
// change the record only as DBGridMode allows; PgDn always does.
TEST_F(VQDBVGridTest, emptyModeKeepsTheRecordButPageDownMoves) {
    // The empty mode lets no gated key change the record.
    vgrid->SetDBGridMode({});
    OpenV();
    SendKey(vgrid, VK_RIGHT);
    EXPECT_EQ(table->RecNo(), 1);
    SendKey(vgrid, VK_DOWN);
    EXPECT_EQ(vgrid->GetSelectedIndex(), 1);
    SendKey(vgrid, VK_LEFT);
    EXPECT_EQ(table->RecNo(), 1);
    // Six Downs from row 1 stop at row 4, the last of the five rows, still on record 1.
    for (int i = 0; i < 6; ++i) SendKey(vgrid, VK_DOWN);
    EXPECT_EQ(vgrid->GetSelectedIndex(), 4);
    EXPECT_EQ(table->RecNo(), 1);
    // Page Down and Page Up move one record each, even in the empty mode.
    SendKey(vgrid, VK_NEXT);
    EXPECT_EQ(table->RecNo(), 2);
    SendKey(vgrid, VK_PRIOR);
    EXPECT_EQ(table->RecNo(), 1);
    // Ctrl keys move without the gates: Home and End to the ends of the
    // data; Right stays, the buffer holding the current record alone.
    SendKey(vgrid, VK_END, {ssCtrl});
    EXPECT_EQ(table->RecNo(), 6);
    SendKey(vgrid, VK_RIGHT, {ssCtrl});
    EXPECT_EQ(table->RecNo(), 6);
    SendKey(vgrid, VK_HOME, {ssCtrl});
    EXPECT_EQ(table->RecNo(), 1);
    // Ctrl+Down and Ctrl+Up jump to the last and first rows.
    SendKey(vgrid, VK_DOWN, {ssCtrl});
    EXPECT_EQ(vgrid->GetSelectedIndex(), 4);
    SendKey(vgrid, VK_UP, {ssCtrl});
    EXPECT_EQ(vgrid->GetSelectedIndex(), 0);
}

TEST_F(VQDBVGridTest, enterInTheLastRowWrapsOnTheSameRecordOrGoesOnWithAppend) {
    struct Case {
        TDBGridMode mode;
        int recNo;
    };
    // Empty mode: Enter on the last row wraps to row 0 on record 1. With dmAppend it goes on to
    // record 2.
    for (const Case& k : {Case{{}, 1}, Case{{dmAppend}, 2}}) {
        // Each case starts from record 1; Escape ends the case before the next.
        table->First();
        vgrid->SetDBGridMode(k.mode);
        OpenV();
        vgrid->SetSelectedIndex(4);
        ASSERT_EQ(vgrid->GetSelectedIndex(), 4);
        SendKey(vgrid, VK_RETURN);
        EXPECT_EQ(vgrid->GetSelectedIndex(), 0);
        EXPECT_EQ(table->RecNo(), k.recNo);
        SendKey(vgrid, VK_ESCAPE);
    }
}

TEST_F(VQDBVGridTest, rightOnTheLastRecordAppendsWithAppend) {
    OpenV();
    table->Last();
    // The table is on record 6, the last, so Right under the grid's starting mode opens a new
    // record.
    SendKey(vgrid, VK_RIGHT);
    EXPECT_EQ(table->State(), dsInsert);
    // Left leaves the untouched new record and it goes.
    SendKey(vgrid, VK_LEFT);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->RecordCount(), 6);
}

// Enter in the open editor of the last row: the record moves on only with
// dmNext; without it the stepping wraps on the same record.
TEST_F(VQDBVGridTest, withTheEditorOpenTheRecordMovesOnlyWithNext) {
    // Two rows only, so row 1 (Name) is the last row.
    vgrid->Columns()->Add()->SetFieldName("Code");
    vgrid->Columns()->Add()->SetFieldName("Name");
    struct Case {
        TDBGridMode mode;
        int recNo;
    };
    // With dmAppend the record stays 1; with dmNext it becomes 2. In both cases the row wraps to
    // 0.
    for (const Case& k : {Case{{dmAppend}, 1}, Case{{dmNext}, 2}}) {
        table->First();
        vgrid->SetDBGridMode(k.mode);
        OpenV();
        vgrid->SetSelectedIndex(1);
        SendKey(vgrid, VK_F2);
        ASSERT_TRUE(vgrid->EditorMode());
        SendKeyToFocus(vgrid, VK_RETURN);
        EXPECT_EQ(table->RecNo(), k.recNo);
        EXPECT_EQ(vgrid->GetSelectedIndex(), 0);
    }
}

TEST_F(VQDBVGridTest, typedTextReachesTheFieldOnEnter) {
    OpenV();
    vgrid->SetSelectedIndex(1);
    SendKey(vgrid, VK_F2);
    ASSERT_TRUE(vgrid->EditorMode());
    // Ctrl+A selects the editor's text, so the typed text replaces it.
    SendKeyToFocus(vgrid, 'A', {ssCtrl});
    SendTextToFocus(vgrid, "金瓶梅");
    SendKeyToFocus(vgrid, VK_RETURN);
    EXPECT_EQ(Name(), "金瓶梅");
    // Enter writes the text to the field and steps from row 1 to row 2.
    EXPECT_EQ(vgrid->GetSelectedIndex(), 2);
    // The post and the trip back to the first record show that the value was stored, not only
    // shown.
    table->Post();
    table->First();
    EXPECT_EQ(Name(), "金瓶梅");
}

// The record grid's input method: the candidates of the typed code show
// under the cell editor; Enter takes the highlighted candidate's code into
// the field and steps on, a click takes the clicked one's.
class VQDBVGridImeTest : public VQDBVGridTest {
protected:
    // Collects each index the grid passes to OnCellImeCode, in order.
    std::vector<int> asked;
    void OpenWithIme() {
        vgrid->SetDataSource(src);
        // Only row 1 (Name) uses the input pad.
        vgrid->Columns()->GetColumn(1)->IMEControl = true;
        // Candidates are offered for the code "hl" only, two of them.
        vgrid->OnCellTextChange = [](TObject*, const std::string& text, TVqIMEPad*& pad) {
            if (text == "hl") {
                pad->Items()->Add("红楼梦");
                pad->Items()->Add("红岩");
            }
        };
        vgrid->OnCellImeCode = [this](TObject*, int index, std::string& code) {
            asked.push_back(index);
            // Index 2 maps to the second candidate and any other index to the first; the asserts
            // below show the indices start at 1.
            code = index == 2 ? "红岩" : "红楼梦";
        };
        OpenV();
        vgrid->SetSelectedIndex(1);
        SendKey(vgrid, VK_F2);
        SendKeyToFocus(vgrid, 'A', {ssCtrl});
        SendTextToFocus(vgrid, "hl");
    }
};

TEST_F(VQDBVGridImeTest, enterTakesTheHighlightedCandidateAndStepsOn) {
    OpenWithIme();
    ASSERT_NE(vgrid->ImePad(), nullptr);
    ASSERT_TRUE(vgrid->ImePad()->Visible());
    TInplaceEdit* e = vgrid->InplaceEditor();
    // The pad's top-left corner sits on screen at the editor's bottom-left.
    EXPECT_EQ(vgrid->ImePad()->ClientToScreen(Point(0, 0)), e->ClientToScreen(Point(0, e->Height())));
    // Moving the mouse to y 50 over the pad highlights the candidate that is reported as index 2.
    SendMouseMove(vgrid->ImePad(), 30, 50);
    SendKeyToFocus(vgrid, VK_RETURN);
    EXPECT_EQ(asked, (std::vector<int>{2}));
    EXPECT_EQ(Name(), "红岩");
    EXPECT_EQ(vgrid->GetSelectedIndex(), 2);
}

TEST_F(VQDBVGridImeTest, aClickedCandidateIsWrittenAndTheEditorKeepsTheKeyboard) {
    OpenWithIme();
    ASSERT_TRUE(vgrid->ImePad()->Visible());
    // A click at y 30 picks the candidate reported as index 1 and hides the pad.
    SendClick(vgrid->ImePad(), 30, 30);
    EXPECT_FALSE(vgrid->ImePad()->Visible());
    EXPECT_EQ(asked, (std::vector<int>{1}));
    EXPECT_EQ(Name(), "红楼梦");
    EXPECT_EQ(vgrid->InplaceEditor()->GetText(), "红楼梦");
    EXPECT_TRUE(vgrid->InplaceEditor()->Focused());
    // Picked: Enter now writes nothing more of the list.
    SendKeyToFocus(vgrid, VK_RETURN);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Name(), "红楼梦");
}

TEST_F(VQDBVGridTest, ctrlDeleteNeedsDeleteModeAndAsksInEnglish) {
    vgrid->SetDBGridMode({});
    OpenV();
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    // In the empty mode, Ctrl+Delete neither asks nor deletes.
    SendKey(vgrid, VK_DELETE, {ssCtrl});
    EXPECT_EQ(table->RecordCount(), 6);
    EXPECT_TRUE(script.Shown().empty());
    // The plain Delete key removes nothing.
    SendKey(vgrid, VK_DELETE); // no plain Delete key
    EXPECT_EQ(table->RecordCount(), 6);

    vgrid->SetDBGridMode({dmDelete});
    // With dmDelete a question comes first; Cancel keeps the record.
    script.ExpectMessage("删除记录吗？", IDCANCEL);
    SendKey(vgrid, VK_DELETE, {ssCtrl});
    EXPECT_EQ(table->RecordCount(), 6);
    script.ExpectMessage("删除记录吗？", IDOK);
    SendKey(vgrid, VK_DELETE, {ssCtrl});
    EXPECT_EQ(table->RecordCount(), 5);
    // Record 1 is gone, and the old record 2 is now current.
    EXPECT_EQ(Name(), "水浒传");
}

TEST_F(VQDBVGridTest, selectedRecordsGoTogetherAfterThePluralQuestion) {
    vgrid->SetOptions(vgrid->Options() + TDBVGridOptions{TDBVGridOption::dgMultiSelect});
    OpenV();
    // Each Shift+Right moves one record on and extends the selection, so records 1 to 3 are
    // selected.
    SendKey(vgrid, VK_RIGHT, {ssShift});
    SendKey(vgrid, VK_RIGHT, {ssShift});
    EXPECT_EQ(vgrid->SelectedRows()->Count(), 3);
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    // With several records selected, the question is the one for all selected records.
    script.ExpectMessage("删除所有选中的记录吗？", IDOK);
    SendKey(vgrid, VK_DELETE, {ssCtrl});
    EXPECT_EQ(table->RecordCount(), 3);
    table->First();
    // The first record left is the old record 4.
    EXPECT_EQ(Name(), "西游记");
}

TEST_F(VQDBVGridTest, aRefusingExitHandlerKeepsTheRow) {
    OpenV();
    int asked = 0;
    // The handler refuses every exit, so Down, Enter and the click all stay on row 0.
    vgrid->OnColExit = [&](TObject*, bool& can) {
        ++asked;
        can = false;
    };
    SendKey(vgrid, VK_DOWN);
    SendKey(vgrid, VK_RETURN);
    const TPoint p = VCentre(1, 3);
    SendClick(vgrid, p.X, p.Y);
    EXPECT_EQ(vgrid->GetSelectedIndex(), 0);
    // At least one refusal per attempt, so three or more calls.
    EXPECT_GE(asked, 3);
}

TEST_F(VQDBVGridTest, downInAnEllipsisRowOpensTheInputHelp) {
    TVColumn* c = vgrid->Columns()->Add();
    c->SetFieldName("Code");
    // Only the Code row, row 0, has the ellipsis button.
    c->SetButtonStyle(TVQColumnButtonStyle::cbsEllipsis);
    vgrid->Columns()->Add()->SetFieldName("Name");
    OpenV();
    int clicks = 0;
    vgrid->OnEditButtonClick = [&](TObject*) { ++clicks; };
    SendKey(vgrid, VK_F2);
    ASSERT_TRUE(vgrid->EditorMode());
    // In the editor of that row, Down presses the button instead of moving to the next row.
    SendKeyToFocus(vgrid, VK_DOWN);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(vgrid->GetSelectedIndex(), 0);
    // Keypad "+" presses the button too, and no "+" is added to the text.
    SendKeyToFocus(vgrid, VK_ADD);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(table->FieldByName("Code")->AsString(), "B001"); // no "+" typed
}

TEST_F(VQDBVGridTest, booleanRowTogglesWithSpaceAndTakesNoText) {
    OpenV();
    // Row 4 is OnLoan, the Boolean field, and record 1 has it true.
    vgrid->SetSelectedIndex(4);
    ASSERT_TRUE(table->FieldByName("OnLoan")->AsBoolean());
    SendKey(vgrid, VK_SPACE);
    EXPECT_FALSE(table->FieldByName("OnLoan")->AsBoolean());
    // Typed text neither changes the Boolean nor opens an editor.
    SendText(vgrid, "x1");
    EXPECT_FALSE(table->FieldByName("OnLoan")->AsBoolean());
    EXPECT_FALSE(vgrid->EditorMode());
    // Grid row 5 is field row 4: row 0 is the hidden indicator row. A click there toggles the
    // value back.
    const TPoint p = VCentre(1, 5);
    SendClick(vgrid, p.X, p.Y);
    EXPECT_TRUE(table->FieldByName("OnLoan")->AsBoolean());
}

TEST_F(VQDBVGridTest, clicksOnTitlesAndCellsReachTheWindow) {
    OpenV();
    std::string title, cell;
    vgrid->OnTitleClick = [&](TVColumn* c) { title = c->FieldName(); };
    vgrid->OnCellClick = [&](TVColumn* c) { cell = c->FieldName(); };
    // Column 0 holds the titles; grid row 2 is field row 1, Name.
    TPoint p = VCentre(0, 2);
    SendClick(vgrid, p.X, p.Y);
    EXPECT_EQ(title, "Name");
    p = VCentre(1, 3);
    SendClick(vgrid, p.X, p.Y);
    EXPECT_EQ(cell, "Copies");
    // Clicking a value cell also selects its row: grid row 3 is field row 2.
    EXPECT_EQ(vgrid->GetSelectedIndex(), 2);
}

TEST_F(VQDBVGridTest, screenshotOfTheRecordGrid) {
    OpenV();
    table->SetRecNo(3);
    vgrid->SetSelectedIndex(1);
    ProcessEvents();
    // Record 3 and row 1 are chosen only to give the screenshot a selected cell.
    const std::string path = ScreensDir() + "/vqdbvgrid-record.png";
    ASSERT_TRUE(SaveFormPng(form, path));
}

} // namespace
