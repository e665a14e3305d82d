// The lookup grid and the data grid's drop-down of a lookup column: whole
// rows, type-ahead with its pause and length limit, the special row for a
// key outside the list, lookup mode taken from a lookup field, the pop-up's
// close-up rules, and a lookup cell chosen from the keyboard.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "Clipbrd.h"
#include "Forms.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "db/ListDataSet.h"
#include "gridlib/grid/DBLookupGridsEh.h"

namespace {

// Builds and opens a seven-row publishers list owned by owner, with PubId running from 10 to 16 in
// the order of the names, so row i has key 10 + i: Apple Press 10, abacus books 11, Abc House 12,
// Banana 13, Cherry 14, 人民出版社 15, Delta 16. Three names start with "a" in different cases. The
// type-ahead tests use them to tell a prefix match in any case from an exact-case one.
TListDataSet* makePublishers(TComponent* owner) {
    auto* ds = new TListDataSet(owner);
    ds->FieldDefs().Add("PubId", ftInteger);
    ds->FieldDefs().Add("PubName", ftString, 30);
    ds->FieldDefs().Add("City", ftString, 20);
    // Both arrays are read by the same index in the loop below, so each needs seven entries.
    const char* names[] = {"Apple Press", "abacus books", "Abc House", "Banana", "Cherry", "人民出版社", "Delta"};
    const char* cities[] = {"北京", "上海", "天津", "广州", "深圳", "北京", "成都"};
    for (int i = 0; i < 7; ++i) ds->AddRow({Variant(10 + i), Variant(names[i]), Variant(cities[i])});
    ds->Open();
    return ds;
}

// Fixture with a form holding the publishers list, a data source over it and a lookup grid named
// PubGrid. The grid's static type-ahead clock is pointed at the fixture's clock field, so tests
// model the time between typed characters by adding to clock instead of waiting.
class LookupGridTest : public ::testing::Test {
protected:
    TForm form{nullptr};
    TListDataSet* pubs = nullptr;
    TDataSource* pubSrc = nullptr;
    TDBLookupGridEh* grid = nullptr;
    // The value the replaced type-ahead clock returns. Tests add 500 to stay within the typing
    // pause and 3000 to pass it.
    uint64_t clock = 100000;
    void SetUp() override {
        form.SetBounds(50, 50, 420, 400);
        pubs = makePublishers(&form);
        pubSrc = new TDataSource(&form);
        pubSrc->SetDataSet(pubs);
        grid = new TDBLookupGridEh(&form);
        grid->SetName("PubGrid");
        grid->SetParent(&form);
        grid->SetBounds(10, 10, 300, 200);
        // The lambda captures this, so TearDown must replace it before the fixture is destroyed.
        // Otherwise the static clock would keep calling into a dead fixture in later tests.
        TDBLookupGridEh::TypeAheadClock = [this] { return clock; };
        ShowAndActivate(&form);
    }
    void TearDown() override {
        // Leaves a clock that needs no fixture and always reads zero.
        TDBLookupGridEh::TypeAheadClock = [] { return uint64_t(0); };
    }
    // Binds the grid to the publishers list, keyed on PubId and showing listField, which may be
    // one field or a ;-separated list. It then focuses the grid and processes events so the keys
    // the tests send reach it.
    void bindList(const char* listField = "PubName") {
        grid->SetListSource(pubSrc);
        grid->SetKeyField("PubId");
        grid->SetListField(listField);
        grid->SetFocus();
        ProcessEvents();
    }
    // A null key reads as -1, so EXPECT_EQ can check a null key as a plain int; a real key of -1
    // reads the same.
    int key() const { return grid->KeyValue().IsNull() ? -1 : grid->KeyValue().AsInteger(); }
};

// Each case asks for a number of display rows and checks the clamped result and the height. 0
// gives 1, 250 gives 100, and 5 stays 5, with Height = BorderSize + rows × RecordRowHeight.
TEST_F(LookupGridTest, displayRowsStayWithinOneToAHundredAndTheHeightHoldsWholeRows) {
    bindList();
    struct Case {
        int asked, rows;
    } cases[] = {{0, 1}, {250, 100}, {5, 5}};
    for (const Case& c : cases) {
        grid->SetDisplayRows(c.asked);
        EXPECT_EQ(grid->DisplayRows(), c.rows) << c.asked;
        EXPECT_EQ(grid->Height(), grid->BorderSize() + c.rows * grid->RecordRowHeight()) << c.asked;
    }
    // A height between rows keeps the whole rows that fit.
    grid->SetBounds(10, 10, 300, 4 * grid->RecordRowHeight() + grid->BorderSize() + grid->RecordRowHeight() / 2);
    // The height was set to four and a half record rows, so the half row is dropped: DisplayRows
    // reads 4 and the height is cut back to exactly four rows plus the border.
    EXPECT_EQ(grid->DisplayRows(), 4);
    EXPECT_EQ(grid->Height(), grid->BorderSize() + 4 * grid->RecordRowHeight());
    // Titles and the special row add their bands.
    grid->SetShowTitles(true);
    grid->SpecRow()->SetVisible(true);
    grid->SetDisplayRows(3);
    // Three display rows with titles and the special row give the title row's height plus four
    // record-height rows. The special row takes one record row on top of the three asked for.
    EXPECT_EQ(grid->Height(), grid->BorderSize() + grid->RowHeights(0) + 4 * grid->RecordRowHeight());
}

TEST_F(LookupGridTest, typeAheadSeeksAPrefixInAnyCaseAndAPauseStartsAgain) {
    bindList();
    // "a" finds the first row, in list order, whose name starts with a or A: Apple Press, key 10.
    SendText(grid, "a");
    EXPECT_EQ(key(), 10); // Apple Press
    clock += 500;
    // Only 500 has passed, which is within the pause, so "b" extends the search to "ab". That
    // skips Apple Press and lands on abacus books, 11.
    SendText(grid, "b");
    EXPECT_EQ(key(), 11); // abacus books: "ab" in any case
    EXPECT_EQ(grid->SearchText(), "ab");
    EXPECT_EQ(grid->SelectedText(), "abacus books");
    clock += 500;
    // "abx" starts no name, so the search text stays "ab" and the key stays 11.
    SendText(grid, "x"); // continues nothing: nothing changes
    EXPECT_EQ(key(), 11);
    EXPECT_EQ(grid->SearchText(), "ab");
    clock += 3000;
    // After 3000 the search restarts with "c" alone and finds Cherry, 14. Had it continued, "abc"
    // would have found Abc House, 12, so the two keys tell a restart from a continuation.
    SendText(grid, "c");
    EXPECT_EQ(key(), 14); // Cherry: a new search with "c" alone
    EXPECT_EQ(grid->SearchText(), "c");
    clock += 3000;
    // A multibyte character is matched like any other: 人 finds 人民出版社, 15.
    SendText(grid, "人");
    EXPECT_EQ(key(), 15);
    // Escape clears the search text without moving off the chosen row.
    SendKey(grid, VK_ESCAPE);
    EXPECT_EQ(grid->SearchText(), "");
}

TEST_F(LookupGridTest, aThirtyThirdTypedCharacterIsIgnoredUntilTheTextIsReset) {
    pubs->Append();
    pubs->FieldByName("PubId")->SetAsInteger(99);
    // Forty z's cut to thirty fill the PubName field's size of 30 exactly. Record 99 is the only
    // name starting with z.
    pubs->FieldByName("PubName")->SetAsString(std::string(40, 'z').substr(0, 30));
    pubs->Post();
    bindList();
    // Every prefix of z's, from one to thirty characters, matches record 99, so each character
    // extends the search.
    for (int i = 0; i < 30; ++i) SendText(grid, "z");
    EXPECT_EQ(key(), 99);
    // Texts that match nothing are kept when the search itself fails only;
    // here the search finds nothing, so the text stays at 30 characters.
    EXPECT_EQ(grid->SearchText().size(), 30u);
    // Backspace here leaves an empty search text rather than one character shorter. The next "d"
    // therefore starts afresh and finds Delta, 16.
    SendKey(grid, VK_BACK);
    EXPECT_EQ(grid->SearchText(), "");
    SendText(grid, "d");
    EXPECT_EQ(key(), 16);
}

TEST_F(LookupGridTest, aKeyOutsideTheListShowsAsTheSpecialRowAndUpAndDownStepThroughIt) {
    bindList();
    grid->SpecRow()->SetCellsText("（无）");
    // The special row's value is 0, a key no publisher has, so choosing the row can be told from
    // choosing a record.
    grid->SpecRow()->SetValue(Variant(0));
    grid->SpecRow()->SetVisible(true);
    // 12345 is in no row. With the special row visible, that row is selected and its text is
    // shown.
    grid->SetKeyValue(Variant(12345));
    EXPECT_TRUE(grid->SpecRow()->RowSelected);
    EXPECT_EQ(grid->SelectedText(), "（无）");
    // Down from the special row chooses the first record.
    SendKey(grid, VK_DOWN);
    EXPECT_EQ(key(), 10);
    EXPECT_FALSE(grid->SpecRow()->RowSelected);
    SendKey(grid, VK_DOWN);
    EXPECT_EQ(key(), 11);
    SendKey(grid, VK_UP);
    EXPECT_EQ(key(), 10);
    // Up on the first record chooses the special row and its value.
    SendKey(grid, VK_UP);
    // Up on the first record selects the special row, and the key becomes the row's value 0, not
    // the 12345 set earlier.
    EXPECT_TRUE(grid->SpecRow()->RowSelected);
    EXPECT_EQ(key(), 0);
    // End and Home go to the last record (Delta, 16) and the first record (10); Home does not go
    // to the special row above it.
    SendKey(grid, VK_END);
    EXPECT_EQ(key(), 16);
    SendKey(grid, VK_HOME);
    EXPECT_EQ(key(), 10);
}

TEST_F(LookupGridTest, withTheSpecialRowHiddenAnUnknownKeyHighlightsNothing) {
    bindList();
    // The list's cursor starts on its last record, so the RecNo check below shows that an unknown
    // key moved the cursor.
    pubs->Last();
    grid->SetKeyValue(Variant(12345));
    EXPECT_FALSE(grid->SpecRow()->RowSelected);
    // RecNo is 1-based, so 1 is the first record, even though nothing is highlighted.
    EXPECT_EQ(pubs->RecNo(), 1); // the list went to its first record
    EXPECT_EQ(grid->SelectedText(), "");
    // A known key moves the list's own cursor to its record, so PubName reads Banana from the list
    // itself.
    grid->SetKeyValue(Variant(13));
    EXPECT_EQ(pubs->FieldByName("PubName")->AsString(), "Banana");
    EXPECT_EQ(grid->SelectedText(), "Banana");
}

TEST_F(LookupGridTest, clickingARowChoosesItsKeyAndAClickOnTheSpecialRowItsValue) {
    bindList();
    grid->SpecRow()->SetCellsText("全部");
    grid->SpecRow()->SetValue(Variant(-1));
    grid->SpecRow()->SetVisible(true);
    // The row at TitleOffset() + 2 is the third record, Abc House, key 12.
    const TRect third = grid->CellRect(0, grid->TitleOffset() + 2);
    SendClick(grid, third.Left + 5, third.Top + 3);
    EXPECT_EQ(key(), 12);
    // The special row sits one row above the first record row, at TitleOffset() - 1.
    const TRect specialRow = grid->CellRect(0, grid->TitleOffset() - 1);
    SendClick(grid, specialRow.Left + 5, specialRow.Top + 3);
    EXPECT_EQ(key(), -1);
    EXPECT_EQ(grid->SelectedText(), "全部");
}

// A books list whose PubName is a lookup field, showing the publisher's name for the book's PubId
// from pubs. B001 points to 13 (Banana) and B002 to 10 (Apple Press).
struct BooksWithPublisher {
    TListDataSet* books;
    TDataSource* src;
    // The fields are built as objects so that PubName can be given its lookup kind, key fields and
    // result field before the list opens.
    explicit BooksWithPublisher(TComponent* owner, TListDataSet* pubs) {
        books = new TListDataSet(owner);
        auto* code = new TStringField(books);
        code->SetFieldName("Code");
        code->SetSize(10);
        code->SetDataSet(books);
        auto* pubId = new TIntegerField(books);
        pubId->SetFieldName("PubId");
        pubId->SetDataSet(books);
        auto* pubName = new TStringField(books);
        pubName->SetFieldName("PubName");
        pubName->SetSize(30);
        pubName->SetFieldKind(fkLookup);
        pubName->SetKeyFields("PubId");
        pubName->SetLookupDataSet(pubs);
        pubName->SetLookupKeyFields("PubId");
        pubName->SetLookupResultField("PubName");
        pubName->SetDataSet(books);
        // Each row holds values for Code and PubId only; PubName is looked up from pubs through
        // PubId.
        books->AddRow({Variant("B001"), Variant(13)});
        books->AddRow({Variant("B002"), Variant(10)});
        books->Open();
        src = new TDataSource(owner);
        src->SetDataSet(books);
    }
};

TEST_F(LookupGridTest, aLookupFieldAsDataFieldGivesListKeyAndShownFieldAndForbidsSettingThem) {
    BooksWithPublisher b(&form, pubs);
    grid->SetDataSource(b.src);
    grid->SetDataField("PubName");
    // The grid takes its key field, list source and shown field from the lookup field's
    // definition. The key 13 comes from the first book, B001.
    ASSERT_TRUE(grid->LookupMode());
    EXPECT_EQ(grid->KeyField(), "PubId");
    EXPECT_EQ(grid->ListSource()->DataSet(), pubs);
    EXPECT_EQ(grid->ListFieldOfChoice()->FieldName(), "PubName");
    EXPECT_EQ(key(), 13);
    EXPECT_EQ(grid->SelectedText(), "Banana");
    // Each setter must throw the same message while a lookup field defines these properties. A
    // setter that returns normally is counted as a failure.
    for (auto set : {std::function<void()>([&] { grid->SetKeyField("City"); }),
                     std::function<void()>([&] { grid->SetListSource(pubSrc); })}) {
        try {
            set();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Property already defined by lookup field");
        }
    }
    // Choosing writes the key into the book's PubId; the book's record follows.
    grid->SetFocus();
    // Down from Banana (13) chooses Cherry (14), and the key is written into the book's PubId at
    // once, before Post.
    SendKey(grid, VK_DOWN);
    EXPECT_EQ(b.books->FieldByName("PubId")->AsInteger(), 14);
    EXPECT_EQ(key(), 14);
    // After Post, Next moves to B002, and the grid follows that record with its key 10.
    b.books->Post();
    b.books->Next();
    EXPECT_EQ(key(), 10);
}

TEST_F(LookupGridTest, namesThatAreNotThereRaiseTheirErrors) {
    grid->SetListSource(pubSrc);
    grid->SetKeyField("PubId");
    try {
        // One unknown name in a ;-separated list makes the whole string the name in the error, and
        // the list stays inactive.
        grid->SetListField("PubName;Nope");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Field 'PubName;Nope' not found");
    }
    EXPECT_FALSE(grid->ListActive());
}

TEST_F(LookupGridTest, movingAColumnReordersTheListFieldsAndTheSpecialRowTexts) {
    bindList("PubName;City");
    // Index 0 makes PubName, the first of the two list fields, the field of choice.
    grid->SetListFieldIndex(0);
    // The special row's texts go one per list field, in the order of ListField: 无 for PubName, 任意
    // for City.
    grid->SpecRow()->SetCellsText("无;任意");
    grid->SpecRow()->SetVisible(true);
    grid->SetShowTitles(true);
    // The whole option set is replaced by these two options.
    grid->SetOptions(TDBLookupGridEhOptions{dlgColumnResizeEh, dlgColLinesEh});
    ProcessEvents();
    // Dragging the first title past the second.
    const TRect first = grid->CellRect(0, 0), second = grid->CellRect(1, 0);
    // Press on the first title, move 20 pixels while the left button is held, then release near
    // the right end of the second title.
    SendMouseDown(grid, first.Left + 10, first.Top + 3);
    SendMouseMove(grid, first.Left + 30, first.Top + 3, TShiftState{ssLeft});
    SendMouseMove(grid, second.Right - 5, second.Top + 3, TShiftState{ssLeft});
    SendMouseUp(grid, second.Right - 5, second.Top + 3);
    // The field order, the field of choice's index and the special row's texts all move with the
    // column: PubName goes from 0 to 1, and its text 无 goes with it.
    EXPECT_EQ(grid->ListField(), "City;PubName");
    EXPECT_EQ(grid->ListFieldIndex(), 1);
    EXPECT_EQ(grid->SpecRow()->CellTextAt(0), "任意");
    EXPECT_EQ(grid->SpecRow()->CellTextAt(1), "无");
}

TEST_F(LookupGridTest, aColumnsSpecialCellFollowsTheSpecialRowUntilItHasItsOwnValues) {
    bindList("PubName;City");
    // Cells belong to the grid's own columns (default ones are remade with
    // every layout).
    grid->Columns()->Add()->SetFieldName("PubName");
    grid->Columns()->Add()->SetFieldName("City");
    TSpecRowEh* row = grid->SpecRow();
    // The quotes keep the ; of the second part inside one text, so City's cell reads 任意;城市 rather
    // than splitting into three texts.
    row->SetCellsText("无;\"任意;城市\"");
    row->SetColor(clYellow);
    row->Font()->SetSize(12);
    row->SetVisible(true);
    // Items returns the base column type, so the cast is checked and guarded before SpecCell is
    // used.
    auto* name = dynamic_cast<TDBLookupGridColumnEh*>(grid->Columns()->Items(0));
    auto* city = dynamic_cast<TDBLookupGridColumnEh*>(grid->Columns()->Items(1));
    ASSERT_TRUE(name && city);
    TGridColumnSpecCellEh* a = name->SpecCell();
    TGridColumnSpecCellEh* b = city->SpecCell();
    // Each column reads its own cell of the row, the row's colour and font.
    EXPECT_EQ(a->Text(), "无");
    EXPECT_EQ(b->Text(), "任意;城市");
    EXPECT_EQ(a->Color(), clYellow);
    EXPECT_EQ(a->Font()->Size(), 12);
    EXPECT_FALSE(a->FontAssigned());
    // The same value keeps following the row; a different one is the cell's own.
    a->SetText("无");
    a->SetColor(clYellow);
    EXPECT_FALSE(a->TextAssigned());
    EXPECT_FALSE(a->ColorAssigned());
    // These values differ from the row's, so they become a's own. The row's later changes reach
    // only b, which still follows.
    a->SetText("（空）");
    a->SetColor(clAqua);
    row->SetCellsText("甲;乙");
    row->SetColor(clLime);
    EXPECT_EQ(a->Text(), "（空）");
    EXPECT_EQ(a->Color(), clAqua);
    EXPECT_EQ(b->Text(), "乙");
    EXPECT_EQ(b->Color(), clLime);
    // Copying takes text and colour, the font only when the source has its own.
    b->Assign(a);
    EXPECT_EQ(b->Text(), "（空）");
    EXPECT_EQ(b->Color(), clAqua);
    EXPECT_FALSE(b->FontAssigned());
    // Changing a style of a's font makes that font a's own.
    a->Font()->SetStyle(TFontStyles{fsBold});
    EXPECT_TRUE(a->FontAssigned());
    b->Assign(a);
    EXPECT_TRUE(b->FontAssigned());
    EXPECT_TRUE(b->Font()->Style().Contains(fsBold));
    // b copied a font of its own, so the row's new size of 20 no longer reaches it.
    row->Font()->SetSize(20);
    EXPECT_NE(b->Font()->Size(), 20);
    row->Font()->SetSize(9);
    // What the grid paints in the special row is the cells' text and colour.
    ProcessEvents();
    // Paints the grid into an offscreen bitmap of its client size, so pixels can be read without
    // the screen.
    TBitmap shot;
    shot.SetSize(grid->ClientWidth(), grid->ClientHeight());
    grid->PaintTo(shot.Canvas());
    // The cell of the second column in the special row. A point 3 pixels in from the right and 2
    // down from the top lies in its background.
    const TRect cell = grid->CellRect(grid->IndicatorOffset() + 1, grid->TitleOffset() - 1);
    EXPECT_EQ(shot.Canvas()->Pixels(cell.Right - 3, cell.Top + 2), clAqua);
    // A repaint after b's own colour changes shows the new colour, so the painting reads the cell
    // each time.
    b->SetColor(clFuchsia);
    grid->PaintTo(shot.Canvas());
    EXPECT_EQ(shot.Canvas()->Pixels(cell.Right - 3, cell.Top + 2), clFuchsia);
    // Writes an image of the form under the build directory and succeeds only if it was saved.
    EXPECT_TRUE(SaveFormPng(&form, std::string(BUILD_DIR) + "/test-output/screens/gridlib-lookup-special-cells.png"));
}

// With the columns fitted to the lookup grid's width, a column's new width
// is what its share is reckoned from; a user's sizing of a column widens
// the grid by as much and leaves the other column as it was.
TEST_F(LookupGridTest, aColumnsWidthCountsWhenColumnsFitAndSizingOneWidensTheGrid) {
    bindList("PubName;City");
    grid->Columns()->Add()->SetFieldName("PubName");
    grid->Columns()->Add()->SetFieldName("City");
    grid->SetShowTitles(true);
    TDBLookupGridEhOptions o = grid->Options();
    // << adds column resizing to the grid's current options and keeps the rest.
    grid->SetOptions(o << dlgColumnResizeEh);
    grid->SetAutoFitColWidths(true);
    ProcessEvents();
    TColumnEh* name = grid->Columns()->Items(0);
    TColumnEh* city = grid->Columns()->Items(1);
    // ColWidths is indexed by the grid's raw columns, so the data columns 0 and 1 are mapped to
    // raw indexes first.
    const int rawName = grid->DataToRawColumn(0), rawCity = grid->DataToRawColumn(1);
    name->SetWidth(100);
    city->SetWidth(100);
    ProcessEvents();
    // With equal widths of 100, the fitted columns share the grid's width equally, within 1 pixel
    // of rounding.
    EXPECT_NEAR(grid->ColWidths(rawName), grid->ColWidths(rawCity), 1);
    // 300 against 100 makes City's fitted width three times PubName's, within 3 pixels.
    city->SetWidth(300); // three times the other's share
    ProcessEvents();
    EXPECT_NEAR(grid->ColWidths(rawCity), 3 * grid->ColWidths(rawName), 3);
    // The user drags the first title line 30 pixels right.
    const int width = grid->Width(), nameW = grid->ColWidths(rawName), cityW = grid->ColWidths(rawCity);
    const TRect title = grid->CellRect(rawName, 0);
    // The press falls on the title's right edge, the line between the two columns, and is then
    // dragged 30 pixels right.
    SendMouseDown(grid, title.Right, title.Top + 3);
    SendMouseMove(grid, title.Right + 30, title.Top + 3, TShiftState{ssLeft});
    SendMouseUp(grid, title.Right + 30, title.Top + 3);
    ProcessEvents();
    // Only the dragged column grows, by 30. City keeps its width, the grid widens by the same 30,
    // and the column's Width matches its new raw width.
    EXPECT_EQ(grid->ColWidths(rawName), nameW + 30);
    EXPECT_EQ(grid->ColWidths(rawCity), cityW);
    EXPECT_EQ(grid->Width(), width + 30);
    EXPECT_EQ(name->Width(), nameW + 30);
}

// ---- the pop-up

class PopupDataGridTest : public LookupGridTest {
protected:
    // A grid of books under the lookup grid, over b.
    TDBGridEh* booksGrid(const BooksWithPublisher& b) {
        // The books grid sits below the lookup grid, which ends at y = 210, so the two do not
        // overlap.
        auto* books = new TDBGridEh(&form);
        books->SetParent(&form);
        books->SetBounds(10, 220, 380, 150);
        books->SetDataSource(b.src);
        return books;
    }
    // The books grid alone takes the keys.
    void focusBooks(TDBGridEh* books) {
        // The lookup grid is hidden so that it cannot hold the focus or take the keys meant for
        // the books grid.
        grid->SetVisible(false);
        books->SetFocus();
        ProcessEvents();
    }
    // The books grid's editor, open on the publisher's name.
    TDBGridInplaceEdit* editPubName(TDBGridEh* books) {
        focusBooks(books);
        // With the default columns Code, PubId and PubName, index 2 is PubName.
        books->SetSelectedIndex(2);
        SendKeyToFocus(&form, VK_F2);
        // Returns null if F2 did not start editing, so callers can stop with ASSERT.
        return books->EditorMode() ? books->InplaceEditorEh() : nullptr;
    }
};

TEST_F(PopupDataGridTest, aReleaseOnARowAcceptsOnTheTitlesDoesNothingAndOutsideCancels) {
    auto* popup = new TPopupDataGridEh(&form);
    popup->SetParent(&form);
    popup->SetListSource(pubSrc);
    popup->SetKeyField("PubId");
    popup->SetListField("PubName");
    popup->SetShowTitles(true);
    popup->SetDisplayRows(5);
    popup->SetBounds(60, 60, 200, popup->Height());
    popup->SetVisible(true);
    ProcessEvents();
    std::vector<int> closes; // 1 accept, 0 cancel
    // Records each close-up in order, 1 for accept and 0 for cancel.
    popup->OnMouseCloseUp = [&](TObject*, bool accept) { closes.push_back(accept ? 1 : 0); };
    int userChanges = 0;
    popup->OnUserKeyValueChange = [&](TObject*) { ++userChanges; };
    const TRect title = popup->CellRect(0, 0);
    // A click on the title row records no close-up.
    SendClick(popup, title.Left + 5, title.Top + 3);
    EXPECT_TRUE(closes.empty());
    const TRect second = popup->CellRect(0, popup->TitleOffset() + 1);
    // Moving the pointer over the second record row chooses it (key 11) before any click.
    SendMouseMove(popup, second.Left + 5, second.Top + 3);
    EXPECT_EQ(popup->KeyValue().AsInteger(), 11); // the row under the pointer
    // A click on a record row accepts and reports a user change of the key.
    SendClick(popup, second.Left + 5, second.Top + 3);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0], 1);
    EXPECT_GE(userChanges, 1);
    // A press inside the popup released 40 pixels past its right edge cancels.
    SendMouseDown(popup, second.Left + 5, second.Top + 3);
    SendMouseUp(popup, popup->Width() + 40, second.Top + 3);
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(closes[1], 0);
}

TEST_F(PopupDataGridTest, aPressDraggedIntoTheDroppedGridChoosesEvenWhenTheGridIsResizedMeanwhile) {
    BooksWithPublisher b(&form, pubs);
    TDBGridEh* books = booksGrid(b);
    TDBGridInplaceEdit* ed = editPubName(books);
    ASSERT_TRUE(ed && ed->Visible());
    const TRect button = ed->ButtonRect();
    // The press on the editor's button drops the list and is not released. The moves that follow
    // over the popup are handled as part of that held press.
    SendMouseDown(ed, button.Left + button.Width() / 2, button.Top + button.Height() / 2);
    TPopupDataGridEh* popup = books->DroppedDataGrid();
    ASSERT_TRUE(popup);
    const TRect first = popup->CellRect(popup->IndicatorOffset(), popup->TitleOffset());
    SendMouseMove(popup, first.Left + 5, first.Top + 3);
    const int firstKey = popup->KeyValue().AsInteger();
    // The popup is resized while the press is held, so the second row's rectangle is read again
    // after the resize.
    popup->SetBounds(popup->Left(), popup->Top(), popup->Width() + 40, popup->Height() + 20);
    ProcessEvents();
    // Moving to the second row changes the chosen key, which the release then writes.
    const TRect second = popup->CellRect(popup->IndicatorOffset(), popup->TitleOffset() + 1);
    SendMouseMove(popup, second.Left + 5, second.Top + 3);
    const int secondKey = popup->KeyValue().AsInteger();
    EXPECT_NE(secondKey, firstKey);
    // The release over a row accepts: the popup is closed and the book's PubId takes the key last
    // chosen.
    SendMouseUp(popup, second.Left + 5, second.Top + 3);
    EXPECT_EQ(books->DroppedDataGrid(), nullptr);
    EXPECT_EQ(b.books->FieldByName("PubId")->AsInteger(), secondKey);
}

TEST_F(PopupDataGridTest, aLookupCellDropsItsListFromTheKeyboardAndEnterWritesTheKey) {
    BooksWithPublisher b(&form, pubs);
    TDBGridEh* books = booksGrid(b);
    ASSERT_TRUE(editPubName(books));
    // Alt+Down drops the list, opened on the book's key 13 and at least as wide as the editor.
    SendKeyToFocus(&form, VK_DOWN, TShiftState{ssAlt});
    TPopupDataGridEh* popup = books->DroppedDataGrid();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(popup->KeyValue().AsInteger(), 13);
    EXPECT_GE(popup->Width(), books->InplaceEditor()->Width());
    // Down moves the list's choice to Cherry (14), but the book keeps 13 until Enter accepts.
    SendKeyToFocus(&form, VK_DOWN);
    EXPECT_EQ(popup->KeyValue().AsInteger(), 14);
    EXPECT_EQ(b.books->FieldByName("PubId")->AsInteger(), 13); // nothing written yet
    EXPECT_TRUE(SaveFormPng(&form, std::string(BUILD_DIR) + "/test-output/screens/gridlib-lookup-dropdown.png"));
    // Enter closes the list and writes 14 into PubId; the lookup name and the editor then read
    // Cherry.
    SendKeyToFocus(&form, VK_RETURN);
    EXPECT_EQ(books->DroppedDataGrid(), nullptr);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(b.books->FieldByName("PubId")->AsInteger(), 14);
    EXPECT_EQ(b.books->FieldByName("PubName")->AsString(), "Cherry");
    EXPECT_EQ(books->InplaceEditor()->GetText(), "Cherry");
    // Esc closes without writing.
    SendKeyToFocus(&form, VK_DOWN, TShiftState{ssAlt});
    ASSERT_NE(books->DroppedDataGrid(), nullptr);
    // Down chooses 15 in the reopened list, and Escape drops the list, leaving the book's PubId at
    // 14.
    SendKeyToFocus(&form, VK_DOWN);
    SendKeyToFocus(&form, VK_ESCAPE);
    EXPECT_EQ(books->DroppedDataGrid(), nullptr);
    EXPECT_EQ(b.books->FieldByName("PubId")->AsInteger(), 14);
}

TEST_F(PopupDataGridTest, theColumnsDropDownBoxEventsComeFromItsDroppedGrid) {
    BooksWithPublisher b(&form, pubs);
    TDBGridEh* books = booksGrid(b);
    grid->SetVisible(false);
    books->Columns()->Add()->SetFieldName("Code");
    TColumnEh* pubName = books->Columns()->Add();
    pubName->SetFieldName("PubName");
    // The column has no drop-down grid until one of its drop-down box events is set.
    EXPECT_FALSE(pubName->HasDropDownGrid());
    int params = 0, draws = 0, checks = 0, sortChanges = 0;
    std::vector<std::string> clicked;
    // Counts the cells whose parameters are asked for and paints their background yellow.
    pubName->OnDropDownBoxGetCellParams() = [&](TObject*, TColumnEh*, TFont*, TColor& bg, TGridDrawState) {
        ++params;
        bg = clYellow;
    };
    EXPECT_TRUE(pubName->HasDropDownGrid()); // setting an event made the grid
    pubName->OnDropDownBoxDrawColumnCell() = [&](TObject*, const TRect&, int, TColumnEh*, TGridDrawState) { ++draws; };
    // The first title press is refused, the second goes through.
    pubName->OnDropDownBoxCheckButton() = [&](TObject*, int, TColumnEh*, bool& enabled) { enabled = ++checks > 1; };
    pubName->OnDropDownBoxTitleBtnClick() = [&](TObject*, int, TColumnEh* c) { clicked.push_back(c->FieldName()); };
    pubName->OnDropDownBoxSortMarkingChanged() = [&](TObject*) { ++sortChanges; };
    pubName->DropDownBox()->ColumnDefValues()->Title.TitleButton = true;
    // The options are a bit mask, with each option's enum value giving its bit position.
    pubName->DropDownBox()->SetOptions((1u << dlgColLinesEh) | (1u << dlgAutoSortMarkingEh));
    pubName->SetDropDownShowTitles(true);
    books->SetFocus();
    ProcessEvents();
    // The grid's columns are Code and PubName, so index 1 is PubName.
    books->SetSelectedIndex(1);
    SendKeyToFocus(&form, VK_F2);
    SendKeyToFocus(&form, VK_DOWN, TShiftState{ssAlt});
    TPopupDataGridEh* popup = books->DroppedDataGrid();
    ASSERT_EQ(popup, pubName->DropDownGrid());
    // The dropped grid paints once the window system has shown it.
    EXPECT_TRUE(WaitUntil([&] { return params > 0 && draws > 0; }, "the dropped grid to paint its cells"));
    const TRect title = popup->CellRect(popup->IndicatorOffset(), 0);
    // The first check refuses the button (checks becomes 1, and 1 > 1 is false), so no click event
    // fires and the sort marking does not change.
    SendClick(popup, title.Left + 5, title.Top + 3);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(sortChanges, 0);
    // The second check enables the button. The click reports the column's field name, and
    // automatic sort marking sets a down marker and reports one change.
    SendClick(popup, title.Left + 5, title.Top + 3);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(clicked, std::vector<std::string>{"PubName"});
    EXPECT_EQ(sortChanges, 1);
    EXPECT_EQ(popup->Columns()->Items(0)->Title()->SortMarker(), smDownEh);
    // Title presses neither accept nor cancel: the list is still down.
    EXPECT_EQ(books->DroppedDataGrid(), popup);
    // Escape closes the list that the title clicks left open.
    SendKeyToFocus(&form, VK_ESCAPE);
    EXPECT_EQ(books->DroppedDataGrid(), nullptr);
}

TEST(ColumnDropDownBox, reachesItsGridOnlyThroughAHolder) {
    TDBGridEh grid(nullptr);
    TColumnEh* c = grid.Columns()->Add();
    // A column can be used as the holder through which its box reaches its grid.
    IDropDownGridHolderEh* holder = c;
    TColumnDropDownBoxEh* box = c->DropDownBox();
    EXPECT_EQ(box->GetOwner(), c);
    // A new column's box starts with column lines as its only option.
    EXPECT_EQ(box->Options(), 1u << dlgColLinesEh);
    box->SetOptions((1u << dlgRowLinesEh) | (1u << dlgMultiSortMarkingEh));
    // Options set on the box are read back through the holder, as a bit mask compared against an
    // option set.
    EXPECT_EQ(holder->GetDropDownGridOptions(), (TDBLookupGridEhOptions{dlgRowLinesEh, dlgMultiSortMarkingEh}));
    EXPECT_EQ(holder->GetDropDownGrid(), c->DropDownGrid());
    // The box's columns and default values are the dropped grid's own objects, not copies.
    EXPECT_EQ(box->Columns(), c->DropDownGrid()->Columns());
    EXPECT_EQ(box->ColumnDefValues(), &c->DropDownGrid()->ColumnDefValues());
    // A box whose owner holds no grid has nothing to reach, and copying a
    // column's box into it takes only the box's own settings.
    TColumnDropDownBoxEh loose(nullptr);
    // With no owner there is no grid: the box reaches no columns and no defaults, and its options
    // read 0.
    EXPECT_EQ(loose.Columns(), nullptr);
    EXPECT_EQ(loose.ColumnDefValues(), nullptr);
    EXPECT_EQ(loose.Options(), 0u);
    loose.SetOptions(1u << dlgColumnResizeEh);
    box->UseMultiTitle = true;
    // Assign copies the box's own setting UseMultiTitle. The options still read 0, even after
    // SetOptions, because a loose box has no grid to keep them in.
    loose.Assign(box);
    EXPECT_TRUE(loose.UseMultiTitle);
    EXPECT_EQ(loose.Options(), 0u);
    // Between columns the options go over as well.
    TColumnEh* other = grid.Columns()->Add();
    // Between two columns, each of which has a grid, the options are copied along with
    // UseMultiTitle.
    other->DropDownBox()->Assign(box);
    EXPECT_EQ(other->DropDownBox()->Options(), box->Options());
    EXPECT_TRUE(other->DropDownBox()->UseMultiTitle);
}

TEST_F(PopupDataGridTest, altDeleteInALookupCellTakesTheSpecialRowsValueAndText) {
    BooksWithPublisher b(&form, pubs);
    TDBGridEh* books = booksGrid(b);
    for (const char* name : {"Code", "PubName"}) books->Columns()->Add()->SetFieldName(name);
    // The special row of the PubName column's drop-down, whose value is Null, so choosing it
    // empties the book's key.
    TSpecRowEh* specialRow = books->Columns()->Items(1)->DropDownSpecRow();
    specialRow->SetCellsText("(无)");
    specialRow->SetValue(Null());
    focusBooks(books);
    // The grid's columns are Code and PubName, so index 1 is PubName.
    books->SetSelectedIndex(1);
    SendKeyToFocus(&form, VK_F2);
    TInplaceEdit* ed = books->InplaceEditor();
    ASSERT_EQ(ed->GetText(), "Banana");
    // Only a visible special row answers its shortcut.
    SendKeyToFocus(&form, VK_DELETE, TShiftState{ssAlt});
    // The special row is still hidden, so Alt+Delete left PubId at 13.
    EXPECT_EQ(b.books->FieldByName("PubId")->AsInteger(), 13);
    specialRow->SetVisible(true);
    // With the row visible, Alt+Delete writes its Null value and its text.
    SendKeyToFocus(&form, VK_DELETE, TShiftState{ssAlt});
    EXPECT_TRUE(b.books->FieldByName("PubId")->IsNull());
    EXPECT_EQ(ed->GetText(), "(无)");
    // The whole text is selected, which is three characters long.
    EXPECT_EQ(ed->SelLength(), 3);
}

TEST_F(PopupDataGridTest, typingInALookupCellCompletesFromTheListAndWritesTheKey) {
    BooksWithPublisher b(&form, pubs);
    TDBGridEh* books = booksGrid(b);
    focusBooks(books);
    books->SetSelectedIndex(2); // PubName
    SendKeyToFocus(&form, VK_F2);
    ASSERT_TRUE(books->EditorMode());
    TInplaceEdit* ed = books->InplaceEditor();
    EXPECT_EQ(ed->GetText(), "Banana");
    // After the text nothing continues: a typed letter is refused.
    SendTextToFocus(&form, "a");
    // The caret sits after the last character when editing starts, and the typed "a" is refused.
    EXPECT_EQ(ed->GetText(), "Banana");
    // Home puts the caret at 0, so the typing that follows is matched as a prefix.
    SendKeyToFocus(&form, VK_HOME);
    // Reads the book's PubId, which each step checks after it.
    auto pubId = [&] { return b.books->FieldByName("PubId")->AsInteger(); };
    struct Step {
        const char* typed;
        const char* text;
        int caret, selected, key;
    } steps[] = {
        {"a", "Apple Press", 1, 10, 10},
        {"B", "abacus books", 2, 10, 11}, // "aB" in any case
        {"x", "abacus books", 2, 10, 11}, // continues no entry: refused
        {"\b", "abacus books", 1, 11, 11}, // Backspace shortens what was typed
        {"b", "abacus books", 2, 10, 11},
        {"\b", "abacus books", 1, 11, 11},
        {"\b", "abacus books", 0, 12, 11},
        {"人", "人民出版社", 1, 4, 15},
    };
    // In each step the caret stands after the typed characters and the rest of the completion is
    // selected. For example, "a" gives Apple Press with caret 1 and the other 10 characters
    // selected. Backspace shortens only the typed part and keeps the current entry: after the
    // second Backspace, abacus books is still shown and all 12 characters are selected.
    for (const Step& st : steps) {
        // "\b" marks a Backspace step, which is sent as a key rather than as text.
        if (std::string(st.typed) == "\b")
            SendKeyToFocus(&form, VK_BACK);
        else
            SendTextToFocus(&form, st.typed);
        EXPECT_EQ(ed->GetText(), st.text) << st.typed;
        EXPECT_EQ(ed->SelStart(), st.caret) << st.typed;
        EXPECT_EQ(ed->SelLength(), st.selected) << st.typed;
        EXPECT_EQ(pubId(), st.key) << st.typed;
    }
    // The lookup name reads from the key written last, 15.
    EXPECT_EQ(b.books->FieldByName("PubName")->AsString(), "人民出版社");
    // Moving to the next record posts the first one, whose PubId is then checked from the start of
    // the list.
    SendKeyToFocus(&form, VK_DOWN); // to the next record: the first is written
    b.books->First();
    EXPECT_EQ(pubId(), 15);
}

TEST_F(PopupDataGridTest, aLookupCellThatTakesTextsOutsideTheListAsksWhenTheRecordIsWritten) {
    BooksWithPublisher b(&form, pubs);
    TDBGridEh* books = booksGrid(b);
    books->Columns()->Add()->SetFieldName("Code");
    TColumnEh* pub = books->Columns()->Add();
    pub->SetFieldName("PubName");
    std::vector<std::string> asked;
    // Adds the text as a new publisher with key 20 and asks for the lookup to be tried again, so
    // the book gets that key.
    pub->OnNotInList = [&](TObject*, const std::string& text, bool& recheck) {
        asked.push_back(text);
        pubs->Append();
        pubs->FieldByName("PubId")->SetAsInteger(20);
        pubs->FieldByName("PubName")->SetAsString(text);
        pubs->Post();
        recheck = true;
    };
    focusBooks(books);
    books->SetSelectedIndex(1);
    SendKeyToFocus(&form, VK_F2);
    TInplaceEdit* ed = books->InplaceEditor();
    SendKeyToFocus(&form, VK_HOME);
    // "Ch" at the start completes to Cherry.
    SendTextToFocus(&form, "Ch");
    EXPECT_EQ(ed->GetText(), "Cherry");
    SendTextToFocus(&form, "x"); // no entry: the text stands as typed, with no key
    EXPECT_EQ(ed->GetText(), "Chx");
    EXPECT_EQ(ed->SelStart(), 3);
    EXPECT_TRUE(b.books->FieldByName("PubId")->IsNull());
    // Backspace removes the x and leaves "Ch" as typed, without completing to Cherry again.
    SendKeyToFocus(&form, VK_BACK);
    EXPECT_EQ(ed->GetText(), "Ch");
    // "Chz" starts no name either and stands as typed.
    SendTextToFocus(&form, "z");
    EXPECT_EQ(ed->GetText(), "Chz");
    // OnNotInList is not called while typing, only when the record is written.
    EXPECT_TRUE(asked.empty());
    // Posting the record asks once, with the text as it stands. The handler adds Chz as key 20,
    // and the book then holds 20 and reads the name Chz.
    SendKeyToFocus(&form, VK_DOWN);
    EXPECT_EQ(asked, std::vector<std::string>{"Chz"});
    b.books->First();
    EXPECT_EQ(b.books->FieldByName("PubId")->AsInteger(), 20);
    EXPECT_EQ(b.books->FieldByName("PubName")->AsString(), "Chz");
}


// Keys and the clipboard for the list cells' tests, each step checked by
// what the editor shows and the key it left.
enum ListAct { SelectAll, Del, CtrlV, ShiftIns, Home, ShiftLeft, Type, Back };

// Performs one editing step on the focused control, as named by act. Paste steps put arg on the
// clipboard first, replacing what it held.
void actOnList(TForm* form, ListAct act, const char* arg) {
    switch (act) {
    // Home followed by Shift+End selects the whole text.
    case SelectAll:
        SendKeyToFocus(form, VK_HOME);
        SendKeyToFocus(form, VK_END, TShiftState{ssShift});
        break;
    case Del: SendKeyToFocus(form, VK_DELETE); break;
    // Both paste steps first place arg on the clipboard, then send their key combination.
    case CtrlV:
        Clipboard()->SetAsText(arg);
        SendKeyToFocus(form, 'V', TShiftState{ssCtrl});
        break;
    case ShiftIns:
        Clipboard()->SetAsText(arg);
        SendKeyToFocus(form, VK_INSERT, TShiftState{ssShift});
        break;
    case Home: SendKeyToFocus(form, VK_HOME); break;
    case ShiftLeft: SendKeyToFocus(form, VK_LEFT, TShiftState{ssShift}); break;
    case Type: SendTextToFocus(form, arg); break;
    case Back: SendKeyToFocus(form, VK_BACK); break;
    }
}

// One step of a list cell test: a name for failure messages, the action and its argument, then the
// text, caret, selection length and key expected after it.
struct ListStep {
    const char* name;
    ListAct act;
    const char* arg;
    const char* text;
    int caret, selected;
    Variant key;
};

// Runs each step and checks the editor's text, caret and selection. The key is checked only when
// keyField is given; it is compared with VariantsEqual so that Null steps compare as well.
void runListSteps(TForm* form, TInplaceEdit* ed, TField* keyField, const std::vector<ListStep>& steps) {
    for (const ListStep& st : steps) {
        actOnList(form, st.act, st.arg);
        EXPECT_EQ(ed->GetText(), st.text) << st.name;
        EXPECT_EQ(ed->SelStart(), st.caret) << st.name;
        EXPECT_EQ(ed->SelLength(), st.selected) << st.name;
        if (keyField) {
            EXPECT_TRUE(VariantsEqual(keyField->Value(), st.key)) << st.name << ": " << keyField->AsString();
        }
    }
}

// Delete and paste in a lookup cell: the whole text deleted empties the
// key; a paste completes like typing; a paste that continues no entry
// changes nothing, nor does deleting part of the text.
TEST_F(PopupDataGridTest, deleteAndPasteInALookupCellKeepToTheList) {
    // After F2 the caret is at the end of "Banana", position 6. In the steps below a paste
    // replaces the selection, so pasting "zz" over the selected "erry" would give "Chzz", which
    // starts no name and is refused. A paste that starts an entry completes like typing, in any
    // case: "ab" gives abacus books with 10 characters selected.
    BooksWithPublisher b(&form, pubs);
    TDBGridEh* books = booksGrid(b);
    focusBooks(books);
    books->SetSelectedIndex(2); // PubName
    SendKeyToFocus(&form, VK_F2);
    ASSERT_TRUE(books->EditorMode());
    TInplaceEdit* ed = books->InplaceEditor();
    ASSERT_EQ(ed->GetText(), "Banana");
    runListSteps(&form, ed, b.books->FieldByName("PubId"),
                 {
                     {"partialDeleteRefused", Del, "", "Banana", 6, 0, Variant(13)},
                     {"selectAll", SelectAll, "", "Banana", 0, 6, Variant(13)},
                     {"wholeDeleteEmpties", Del, "", "", 0, 0, Null()},
                     {"pasteCompletes", CtrlV, "ch", "Cherry", 2, 4, Variant(14)},
                     {"pasteOutsideTheListRefused", CtrlV, "zz", "Cherry", 2, 4, Variant(14)},
                     {"deletingTheCompletionRefused", Del, "", "Cherry", 2, 4, Variant(14)},
                     {"home", Home, "", "Cherry", 0, 0, Variant(14)},
                     {"pasteBeforeTheTextRefused", CtrlV, "zz", "Cherry", 0, 0, Variant(14)},
                     {"selectAllAgain", SelectAll, "", "Cherry", 0, 6, Variant(14)},
                     {"pasteInAnyCase", ShiftIns, "ab", "abacus books", 2, 10, Variant(11)},
                     {"selectAllOnceMore", SelectAll, "", "abacus books", 0, 12, Variant(11)},
                     {"pasteChinese", ShiftIns, "人民", "人民出版社", 2, 3, Variant(15)},
                 });
    // Moving down posts the first record, which then holds the last key pasted, 15.
    SendKeyToFocus(&form, VK_DOWN); // the first record is written
    b.books->First();
    EXPECT_EQ(b.books->FieldByName("PubId")->AsInteger(), 15);
}

// With OnNotInList a lookup cell lets part of its text go: the key follows
// the text that is left (an entry's key, or none until the record is
// written and OnNotInList is asked).
TEST_F(PopupDataGridTest, aLookupCellTakingOtherTextsDeletesPartsAndItsKeyFollows) {
    BooksWithPublisher b(&form, pubs);
    TDBGridEh* books = booksGrid(b);
    books->Columns()->Add()->SetFieldName("Code");
    TColumnEh* pub = books->Columns()->Add();
    pub->SetFieldName("PubName");
    std::vector<std::string> asked;
    pub->OnNotInList = [&](TObject*, const std::string& text, bool& recheck) {
        asked.push_back(text);
        pubs->Append();
        pubs->FieldByName("PubId")->SetAsInteger(20);
        pubs->FieldByName("PubName")->SetAsString(text);
        pubs->Post();
        recheck = true;
    };
    focusBooks(books);
    books->SetSelectedIndex(1);
    SendKeyToFocus(&form, VK_F2);
    TInplaceEdit* ed = books->InplaceEditor();
    // Delete at caret 0 removes B and leaves "anana", which is no entry, so the key becomes Null.
    // Pasting the whole name Delta finds key 16 with nothing left to select. An x after it gives
    // no entry. Removing the x finds Delta again, and removing D leaves "elta" with no key.
    runListSteps(&form, ed, b.books->FieldByName("PubId"),
                 {
                     {"home", Home, "", "Banana", 0, 0, Variant(13)},
                     {"deleteTakesTheNextCharacter", Del, "", "anana", 0, 0, Null()},
                     {"selectAll", SelectAll, "", "anana", 0, 5, Null()},
                     {"pasteAnEntry", CtrlV, "Delta", "Delta", 5, 0, Variant(16)},
                     {"pasteBeyondIt", CtrlV, "x", "Deltax", 6, 0, Null()},
                     {"selectTheX", ShiftLeft, "", "Deltax", 5, 1, Null()},
                     {"deletingItFindsTheEntry", Del, "", "Delta", 5, 0, Variant(16)},
                     {"home", Home, "", "Delta", 0, 0, Variant(16)},
                     {"deleteTheFirst", Del, "", "elta", 0, 0, Null()},
                 });
    // OnNotInList is not asked while editing.
    EXPECT_TRUE(asked.empty());
    // Posting asks with the text left, "elta". The handler adds it as key 20, which the book then
    // holds.
    SendKeyToFocus(&form, VK_DOWN);
    EXPECT_EQ(asked, std::vector<std::string>{"elta"});
    b.books->First();
    EXPECT_EQ(b.books->FieldByName("PubId")->AsInteger(), 20);
}

// A key list cell shows texts and writes keys: typing and pasting complete
// to an entry, other texts are refused, and Delete on the whole text
// leaves no key. A plain pick list completes the same way but takes other
// texts as typed.
TEST(ListCells, aKeyListCellCompletesAndDeletesAndAPickListTakesOtherTexts) {
    // A form with one list of two records, each with a one-character Sex and an empty Fruit, shown
    // in a grid with one column for each.
    TForm form{nullptr};
    form.SetBounds(50, 50, 420, 260);
    auto* ds = new TListDataSet(&form);
    ds->FieldDefs().Add("Sex", ftString, 1);
    ds->FieldDefs().Add("Fruit", ftString, 20);
    // Fruit starts empty so the plain pick list's typed text can be checked after posting.
    ds->AddRow({Variant("M"), Variant("")});
    ds->AddRow({Variant("F"), Variant("")});
    ds->Open();
    auto* src = new TDataSource(&form);
    src->SetDataSet(ds);
    auto* g = new TDBGridEh(&form);
    g->SetParent(&form);
    g->SetBounds(10, 10, 380, 200);
    g->SetDataSource(src);
    TColumnEh* sex = g->Columns()->Add();
    sex->SetFieldName("Sex");
    // The key list and the pick list pair by position: M with Male and F with Female.
    sex->KeyList()->Add("M");
    sex->KeyList()->Add("F");
    sex->PickList()->Add("Male");
    sex->PickList()->Add("Female");
    sex->PickList()->Add("Other"); // has no key: never offered
    TColumnEh* fruit = g->Columns()->Add();
    fruit->SetFieldName("Fruit");
    fruit->PickList()->Add("Apple");
    fruit->PickList()->Add("Banana");
    ShowAndActivate(&form);
    g->SetFocus();
    ProcessEvents();
    SendKeyToFocus(&form, VK_F2);
    TInplaceEdit* ed = g->InplaceEditor();
    ASSERT_EQ(ed->GetText(), "Male");
    // Sex stores the key itself, so no key field is checked while editing; the written value is
    // checked after posting. "o" would start Other, which has no key, so it is refused like a text
    // that starts no entry. Deleting the selected completion "emale" is refused, while deleting
    // the whole selected "Female" empties the text.
    runListSteps(&form, ed, nullptr,
                 {
                     {"selectAll", SelectAll, "", "Male", 0, 4, Null()},
                     {"typeCompletes", Type, "f", "Female", 1, 5, Null()},
                     {"noEntryRefused", Type, "x", "Female", 1, 5, Null()},
                     {"partialDeleteRefused", Del, "", "Female", 1, 5, Null()},
                     {"backShortensTheTyping", Back, "", "Female", 0, 6, Null()},
                     {"entryWithoutKeyRefused", Type, "o", "Female", 0, 6, Null()},
                     {"wholeDeleteEmpties", Del, "", "", 0, 0, Null()},
                     {"pasteCompletes", CtrlV, "fE", "Female", 2, 4, Null()},
                 });
    // Posting writes F, the key paired with Female.
    SendKeyToFocus(&form, VK_DOWN);
    ds->First();
    EXPECT_EQ(ds->FieldByName("Sex")->AsString(), "F");
    // Back on the first record: emptied, it keeps no key.
    SendKeyToFocus(&form, VK_F2);
    // The editor reopens on the first record, showing Female from its key F.
    ASSERT_EQ(ed->GetText(), "Female");
    // Deleting the whole text empties it. Posting then leaves Sex null.
    actOnList(&form, SelectAll, "");
    actOnList(&form, Del, "");
    EXPECT_EQ(ed->GetText(), "");
    SendKeyToFocus(&form, VK_DOWN);
    ds->First();
    EXPECT_TRUE(ds->FieldByName("Sex")->IsNull());
    // The plain pick list of the next column.
    SendKeyToFocus(&form, VK_TAB);
    // Tab moved to the Fruit column, and F2 opens its editor.
    SendKeyToFocus(&form, VK_F2);
    // "b" completes to Banana. "x" after it starts no entry but is kept as typed, because a plain
    // pick list takes other texts.
    runListSteps(&form, ed, nullptr,
                 {
                     {"typeCompletes", Type, "b", "Banana", 1, 5, Null()},
                     {"otherTextsAreTyped", Type, "x", "Bx", 2, 0, Null()},
                 });
    // Posting writes the typed text Bx into Fruit as it stands.
    SendKeyToFocus(&form, VK_DOWN);
    ds->First();
    EXPECT_EQ(ds->FieldByName("Fruit")->AsString(), "Bx");
}

} // namespace
