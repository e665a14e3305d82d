// What a column of the in-house grids brings besides its field: the glyph
// on its cell button, its own popup menu under a right click, and the
// cell drawing handler of grids whose columns come from the data set.
#include "GridFixture.h"

#include "Menus.h"
#include "vq/controls/VqStdUtils.h"
#include "vq/grid/VQDBVGrid.h"

#include <set>

namespace {

// A grid over a table with a memo, a date and a text field.
class ColumnGlyphTest : public VQDBGridTest {
protected:
    // Switches the fixture's data source to a table with one field of each kind the glyph depends
    // on: memo, date-time and text. The one record fills Note and Title and leaves Due empty.
    void SetUp() override {
        VQDBGridTest::SetUp();
        kinds = new TVqMemTable(form);
        kinds->FieldDefs().Add("Note", ftMemo);
        kinds->FieldDefs().Add("Due", ftDateTime);
        kinds->FieldDefs().Add("Title", ftString, 20);
        kinds->Open();
        kinds->Append();
        kinds->FieldByName("Note")->SetAsString("第一版");
        kinds->FieldByName("Title")->SetAsString("红楼梦");
        kinds->Post();
        src->SetDataSet(kinds);
    }
    TVqMemTable* kinds = nullptr;
};

struct GlyphRow {
    const char* name;
    const char* field; // "" for a column bound to nothing
    const char* resource; // "" for no glyph
};
// Lets gtest print a row by its name when it reports a failing parameter.
void PrintTo(const GlyphRow& r, std::ostream* os) { *os << r.name; }

class EllipsisGlyph : public ColumnGlyphTest, public ::testing::WithParamInterface<GlyphRow> {};

// The glyph that choosing the ellipsis gives must match, pixel for pixel, what LoadButtonGlyph
// gives for the field kind's resource. "Missing" is no field of the table, so that column is bound
// to nothing.
TEST_P(EllipsisGlyph, comesFromTheFieldKind) {
    const GlyphRow& row = GetParam();
    AddColumn(row.field, "列");
    Open();
    TVQColumn* c = grid->Columns()->GetColumn(0);
    c->SetButtonStyle(TVQColumnButtonStyle::cbsEllipsis);
    TBitmap expected;
    LoadButtonGlyph(row.resource, &expected);
    // Emptiness is compared first, so an empty expectation ends the test before the size and pixel
    // checks.
    ASSERT_EQ(c->Glyph()->Empty(), expected.Empty());
    if (expected.Empty()) return;
    ASSERT_EQ(c->Glyph()->Width(), expected.Width());
    ASSERT_EQ(c->Glyph()->Height(), expected.Height());
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            ASSERT_EQ(c->Glyph()->Canvas()->Pixels(x, y), expected.Canvas()->Pixels(x, y)) << x << "," << y;
}

// Names each instance after its row, such as EllipsisGlyph/memo.
INSTANTIATE_TEST_SUITE_P(Kinds, EllipsisGlyph,
                         ::testing::Values(GlyphRow{"memo", "Note", "VQMEMOBMP"}, GlyphRow{"dateTime", "Due", "VQDATEBMP"},
                                           GlyphRow{"text", "Title", "VQBUTTONBMP"},
                                           GlyphRow{"unbound", "Missing", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A glyph chosen by the program stays: the field's picture is only for a
// column that has none.
TEST_F(ColumnGlyphTest, anOwnGlyphIsKeptWhenTheEllipsisIsChosen) {
    // SetGlyph comes before SetButtonStyle, so the ellipsis must not overwrite the program's
    // VQFINDBMP with the memo picture the Note field would give.
    AddColumn("Note", "附注");
    Open();
    TVQColumn* c = grid->Columns()->GetColumn(0);
    TBitmap own;
    LoadButtonGlyph("VQFINDBMP", &own);
    c->SetGlyph(&own);
    c->SetButtonStyle(TVQColumnButtonStyle::cbsEllipsis);
    for (int y = 0; y < own.Height(); ++y)
        for (int x = 0; x < own.Width(); ++x)
            ASSERT_EQ(c->Glyph()->Canvas()->Pixels(x, y), own.Canvas()->Pixels(x, y)) << x << "," << y;
}

// The button of the cell editor shows the column's glyph centred on a
// button face, as it stands on the screen: its ink where the glyph has ink,
// the face where the glyph is transparent.
TEST_F(ColumnGlyphTest, theCellButtonShowsTheColumnGlyphCentredOnItsFace) {
    AddColumn("Note", "附注", 160);
    AddColumn("Title", "书名");
    Open();
    TVQColumn* c = grid->Columns()->GetColumn(0);
    c->SetButtonStyle(TVQColumnButtonStyle::cbsEllipsis);
    grid->SetSelectedIndex(0);
    // F2 opens the in-place editor on the selected first column, the one with the ellipsis button.
    SendKey(grid, VK_F2);
    TInplaceEdit* editor = grid->InplaceEditor();
    ASSERT_TRUE(editor && editor->Visible());
    // Lets the editor paint before the screen is grabbed.
    ProcessEvents();
    TBitmap shown;
    ASSERT_TRUE(GrabShown(editor, &shown));
    const TRect button = editor->ButtonRect();
    TBitmap* glyph = c->Glyph();
    // Centring uses integer division: a 21-pixel button with a 16-pixel glyph gives an offset of
    // (21 - 16) / 2 = 2.
    const int left = button.Left + (button.Width() - glyph->Width()) / 2;
    const int top = button.Top + (button.Height() - glyph->Height()) / 2;
    int ink = 0, face = 0;
    for (int y = 0; y < glyph->Height(); ++y)
        for (int x = 0; x < glyph->Width(); ++x) {
            const TColor g = glyph->Canvas()->Pixels(x, y);
            const TColor s = shown.Canvas()->Pixels(left + x, top + y);
            // Fuchsia marks the glyph's transparent pixels, where the button face must show.
            // ColorToRGB turns a system colour such as clBtnFace into its actual RGB, so both
            // sides compare as plain colours.
            if (ColorToRGB(g) == ColorToRGB(clFuchsia)) {
                EXPECT_EQ(ColorToRGB(s), ColorToRGB(clBtnFace)) << "face at " << x << "," << y;
                ++face;
            } else {
                EXPECT_EQ(ColorToRGB(s), ColorToRGB(g)) << "ink at " << x << "," << y;
                ++ink;
            }
        }
    // Requiring more than ten pixels of each kind stops a glyph that is all ink, or all
    // transparent, from passing the loop.
    EXPECT_GT(ink, 10);
    EXPECT_GT(face, 10);
    EXPECT_TRUE(SaveFormPng(form, ScreensDir() + "/vqdbgrid-memo-button.png"));
}

// ---- a column's own menu

class ColumnMenuTest : public VQDBGridTest {
protected:
    // Both items of menu record their caption and the menu's PopupComponent when clicked. gridMenu
    // has a single item so the grid's own menu can be told apart from the column's.
    void SetUp() override {
        VQDBGridTest::SetUp();
        menu = new TPopupMenu(form);
        for (const char* caption : {"复制书名", "查看借阅"}) {
            auto* item = new TMenuItem(menu);
            item->SetCaption(caption);
            // caption is a pointer to a string literal, so capturing it by value stays valid after
            // the loop.
            item->OnClick = [this, caption](TObject*) {
                chosen = caption;
                component = menu->PopupComponent();
            };
            menu->Items()->Add(item);
        }
        gridMenu = new TPopupMenu(form);
        auto* own = new TMenuItem(gridMenu);
        own->SetCaption("表格菜单");
        gridMenu->Items()->Add(own);
    }
    TPopupMenu* menu = nullptr;
    TPopupMenu* gridMenu = nullptr;
    std::string chosen;
    TComponent* component = nullptr;
};

// The grid has its own menu and the second column has menu. A right click on one of that column's
// cells shows the column's two items. PopupComponent is the grid, not the column.
TEST_F(ColumnMenuTest, aRightClickOnACellOfTheColumnPopsItsMenuWithTheGridAsComponent) {
    AddColumn("Code", "编号");
    AddColumn("Name", "书名");
    grid->SetPopupMenu(gridMenu);
    Open();
    grid->Columns()->GetColumn(1)->SetPopupMenu(menu);
    const TPoint cell = CellCentre(2, 3);
    SendClick(grid, cell.X, cell.Y, mbRight);
    ASSERT_EQ(OpenMenuCaptions(), (std::vector<std::string>{"复制书名", "查看借阅"}));
    ClickMenuItem("查看借阅");
    EXPECT_EQ(chosen, "查看借阅");
    EXPECT_EQ(component, grid);
    // Another column keeps the grid's own menu.
    const TPoint other = CellCentre(1, 2);
    SendClick(grid, other.X, other.Y, mbRight);
    EXPECT_EQ(OpenMenuCaptions(), (std::vector<std::string>{"表格菜单"}));
    // Escape closes the open menu so it does not carry over into the next test.
    SendKeyToMenu(VK_ESCAPE);
}

// The title row keeps its title menu even over a column with a menu.
TEST_F(ColumnMenuTest, aRightClickOnTheTitleStillOpensTheTitleMenu) {
    AddColumn("Code", "编号");
    AddColumn("Name", "书名");
    Open();
    grid->Columns()->GetColumn(1)->SetPopupMenu(menu);
    RightClickTitle(2);
    const std::vector<std::string> captions = OpenMenuCaptions();
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), "输入及显示控制");
    SendKeyToMenu(VK_ESCAPE);
}

// Deleting a menu takes it off every column that held it. Here the grid has no menu of its own, so
// a right click afterwards opens none.
TEST_F(ColumnMenuTest, aMenuThatGoesIsTakenOffItsColumns) {
    AddColumn("Code", "编号");
    AddColumn("Name", "书名");
    Open();
    grid->Columns()->GetColumn(0)->SetPopupMenu(menu);
    grid->Columns()->GetColumn(1)->SetPopupMenu(menu);
    delete menu;
    // Clearing the pointer keeps the fixture and the item handlers from using the freed menu.
    menu = nullptr;
    EXPECT_EQ(grid->Columns()->GetColumn(0)->PopupMenu(), nullptr);
    EXPECT_EQ(grid->Columns()->GetColumn(1)->PopupMenu(), nullptr);
    const TPoint cell = CellCentre(2, 2);
    SendClick(grid, cell.X, cell.Y, mbRight);
    EXPECT_FALSE(MenuOpen());
}

// Hides the data grid and puts a record grid in its place on the same form, reusing the fixture's
// source and menus.
class RecordGridMenuTest : public ColumnMenuTest {
protected:
    void SetUp() override {
        ColumnMenuTest::SetUp();
        grid->SetVisible(false);
        vgrid = new TVQDBVGrid(form);
        vgrid->SetName("DBVGrid1");
        vgrid->SetParent(form);
        vgrid->SetBounds(10, 10, 300, 200);
    }
    TVQDBVGrid* vgrid = nullptr;
};

// In the record grid a field's row is its column: a right click on the
// row's title pops the row's menu.
TEST_F(RecordGridMenuTest, aRightClickOnARowTitlePopsTheRowMenu) {
    vgrid->SetDataSource(src);
    ShowAndActivate(form);
    vgrid->SetFocus();
    ProcessEvents();
    vgrid->Columns()->GetColumn(1)->SetPopupMenu(menu);
    // The click lands in the centre of the title cell that stands for column 1's row.
    const TRect title = vgrid->CellRect(0, 2);
    SendClick(vgrid, (title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2, mbRight);
    ASSERT_EQ(OpenMenuCaptions(), (std::vector<std::string>{"复制书名", "查看借阅"}));
    ClickMenuItem("复制书名");
    EXPECT_EQ(chosen, "复制书名");
    EXPECT_EQ(component, vgrid);
    // The record grid's column drops a deleted menu just as the data grid's columns do.
    delete menu;
    menu = nullptr;
    EXPECT_EQ(vgrid->Columns()->GetColumn(1)->PopupMenu(), nullptr);
}

// ---- OnDrawDataCell

struct DrawCall {
    // kind says which handler ran; rect and field are what that handler received.
    std::string kind; // "data" or "column"
    TRect rect;
    std::string field;
};

// customised adds one column before the data source is set, so the grid gets no generated columns;
// recordGrid uses a TVQDBVGrid instead of the data grid.
struct DrawRow {
    const char* name;
    bool customised;
    bool recordGrid;
};
void PrintTo(const DrawRow& r, std::ostream* os) { *os << r.name; }

class DrawDataCell : public VQDBGridTest, public ::testing::WithParamInterface<DrawRow> {};

// With columns generated from the data set each data cell first goes to
// OnDrawDataCell (its rect and field), then to OnDrawColumnCell; columns
// set up by the program draw through OnDrawColumnCell alone.
TEST_P(DrawDataCell, runsBeforeTheColumnCellOnlyForGeneratedColumns) {
    const DrawRow& row = GetParam();
    std::vector<DrawCall> calls;
    // One handler for both grids records each OnDrawDataCell call, with "" when no field is
    // passed.
    auto data = [&](TObject*, const TRect& r, TField* f, TGridDrawState) {
        calls.push_back({"data", r, f ? f->FieldName() : ""});
    };
    TVQCustomDataGrid* target = grid;
    if (row.recordGrid) {
        grid->SetVisible(false);
        auto* vgrid = new TVQDBVGrid(form);
        vgrid->SetParent(form);
        vgrid->SetBounds(10, 10, 300, 200);
        if (row.customised) vgrid->Columns()->Add()->SetFieldName("Name");
        vgrid->OnDrawDataCell = data;
        vgrid->OnDrawColumnCell = [&](TObject*, const TRect& r, int, TVColumn* c, TGridDrawState) {
            calls.push_back({"column", r, c->FieldName()});
        };
        vgrid->SetDataSource(src);
        target = vgrid;
    } else {
        if (row.customised) AddColumn("Name", "书名");
        grid->OnDrawDataCell = data;
        grid->OnDrawColumnCell = [&](TObject*, const TRect& r, int, TVQColumn* c, TGridDrawState) {
            calls.push_back({"column", r, c->FieldName()});
        };
        grid->SetDataSource(src);
    }
    ShowAndActivate(form);
    ProcessEvents();
    // Drops the calls made while the form was first shown, so only the calls of Repaint are
    // checked.
    calls.clear();
    target->Repaint();
    ASSERT_FALSE(calls.empty());
    std::set<std::string> fields;
    int columnCalls = 0;
    // Each "data" call must be followed at once by a "column" call with the same field and rect.
    // Column calls are counted as they come.
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].kind == "data") {
            // A grid with program-made columns must never call OnDrawDataCell.
            ASSERT_FALSE(row.customised) << "OnDrawDataCell ran for " << calls[i].field;
            ASSERT_LT(i + 1, calls.size());
            EXPECT_EQ(calls[i + 1].kind, "column");
            EXPECT_EQ(calls[i + 1].field, calls[i].field);
            EXPECT_EQ(calls[i + 1].rect, calls[i].rect);
            fields.insert(calls[i].field);
        } else {
            ++columnCalls;
        }
    }
    if (!row.customised) {
        // With generated columns every field of the fixture's table is drawn through
        // OnDrawDataCell. Since each data call is paired, the total equals twice the column calls,
        // so no column call comes without its data call.
        EXPECT_EQ(fields, (std::set<std::string>{"Code", "Name", "Copies", "Amount", "OnLoan"}));
        EXPECT_EQ(calls.size(), size_t(2 * columnCalls));
    }
}

// Covers both grids, each with generated and with program-made columns.
INSTANTIATE_TEST_SUITE_P(Grids, DrawDataCell,
                         ::testing::Values(DrawRow{"dataGridGenerated", false, false},
                                           DrawRow{"dataGridCustomised", true, false},
                                           DrawRow{"recordGridGenerated", false, true},
                                           DrawRow{"recordGridCustomised", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
