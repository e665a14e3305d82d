// The grid's selection as text, CSV, RTF and the "VCLDBIF" block, byte by
// byte; the clipboard holding all four; pasting text with any line end and
// "VCLDBIF" blocks, damaged ones refused with the format error; cutting
// records after the question.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "Clipbrd.h"
#include "TestKit.h"
#include "gridlib/GridFixture.h"
#include "gridlib/data/DBGridEhImpExp.h"

namespace {

// Builds a byte string from small ints; each value is truncated to char, so values above 127 are
// stored as their low byte.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += char(c);
    return s;
}

// Selects the rectangle of data columns c0..c1 over records r0..r1 (1-based).
void selectRectangle(GridForm& f, int c0, int r0, int c1, int r1) {
    // Bookmarks fix both corner records; the first Select call, with false, anchors the top-left,
    // and the second, with true, reaches to the bottom-right.
    f.ds->SetRecNo(r0);
    TBookmark top = f.ds->GetBookmark();
    f.ds->SetRecNo(r1);
    TBookmark bottom = f.ds->GetBookmark();
    f.grid->Selection()->Rect()->Select(c0, top, false);
    f.grid->Selection()->Rect()->Select(c1, bottom, true);
    ASSERT_EQ(f.grid->Selection()->Kind(), gstRectangle);
}

// Six records, data columns from queryColumns, and multi-select switched on so rectangles and
// record sets can be selected; any unexpected dialog the script meets is reported as a test
// failure.
struct ClipboardGrid : public ::testing::Test {
    GridForm f{6};
    TSeamScript script;
    void SetUp() override {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        f.queryColumns();
        TDBGridOptions o = f.grid->Options();
        o << dgMultiSelect;
        f.grid->SetOptions(o);
    }
};

TEST_F(ClipboardGrid, rectangleAsTextAndCsvWithTitlesAndTheFooterRow) {
    // Columns 0..1 over records 2..4. Text keeps the caption's quotes as they are; CSV wraps each
    // cell in quotes, doubles the embedded ones and separates cells with semicolons. Both end with
    // the footer row and no final line end.
    selectRectangle(f, 0, 2, 1, 4);
    f.grid->Columns()->Items(1)->Title()->SetCaption("名\"称\"");
    EXPECT_EQ(ExportGridToString<TDBGridEhExportAsText>(f.grid, false),
              "图书编号\t名\"称\"\r\nB002\t图书2\r\nB003\t图书3\r\nB004\t图书4\r\n合计\t");
    EXPECT_EQ(ExportGridToString<TDBGridEhExportAsCSV>(f.grid, false),
              "\"图书编号\";\"名\"\"称\"\"\"\r\n\"B002\";\"图书2\"\r\n\"B003\";\"图书3\"\r\n\"B004\";\"图书4\"\r\n"
              "\"合计\";\"\"");
}

TEST_F(ClipboardGrid, sumsOverSelectedRecordsTotalOnlyThoseRecords) {
    ShowAndActivate(&f.form);
    // Ctrl-clicking the indicator column adds records 2 and 4 to a bookmark selection.
    for (int rec : {2, 4}) {
        TRect r = f.grid->CellRect(0, rec); // the indicator selects records
        SendMouseDown(f.grid, r.Left + 5, r.Top + 5, mbLeft, TShiftState{ssCtrl});
        SendMouseUp(f.grid, r.Left + 5, r.Top + 5, mbLeft, TShiftState{ssCtrl});
    }
    ASSERT_EQ(f.grid->Selection()->Kind(), gstRecordBookmarks);
    ASSERT_EQ(f.grid->SelectedRows()->Count(), 2);
    std::string text = ExportGridToString<TDBGridEhExportAsText>(f.grid, false);
    // The footer sums only the selected records: quantities 2+4=6 and amounts 2.50+5.00=7.50.
    EXPECT_EQ(text, "图书编号\t名称\t数量\t金额\r\nB002\t图书2\t2\t￥2.50\r\nB004\t图书4\t4\t￥5.00\r\n合计\t\t6\t￥7.50");
}

// A tab or line end inside a cell would split the table in other programs.
TEST_F(ClipboardGrid, tabsAndLineEndsInsideCellsBecomeSpacesInText) {
    f.ds->SetRecNo(1);
    f.ds->Edit();
    f.ds->FieldByName("BookName")->SetAsString("上\t下\r\n册");
    f.ds->Post();
    selectRectangle(f, 1, 1, 1, 2);
    std::string t = ExportGridToString<TDBGridEhExportAsText>(f.grid, false);
    // The tab becomes one space and the CR and the LF one space each, giving two spaces before 册;
    // cutting at the next record's line leaves only the title and this cell.
    EXPECT_EQ(t.substr(0, t.find("\r\n图书2")), "名称\r\n上 下  册");
}

TEST(GridVcldbif, headerValuesAndEndTagByteForByte) {
    // The grid starts with no records, so the first export holds the header alone; columns are
    // added with the grid disabled.
    GridForm f(0);
    f.grid->SetEnabled(false);
    for (const char* n : {"Code", "BookQty"}) f.grid->Columns()->Add()->SetFieldName(n);
    f.grid->SetEnabled(true);
    EXPECT_EQ(ExportGridToString<TDBGridEhExportAsVCLDBIF>(f.grid, true),
              std::string("VCLDBIF") + bytes({1, 2, 0, 0, 0, 1, 0, 1, 0, 0}));
    // The second record never sets BookQty, so that value goes into the block as a null.
    f.ds->Append();
    f.ds->FieldByName("Code")->SetAsString("ab");
    f.ds->FieldByName("BookQty")->SetAsInteger(7);
    f.ds->Post();
    f.ds->Append();
    f.ds->FieldByName("Code")->SetAsString("书");
    f.ds->Post();
    EXPECT_EQ(ExportGridToString<TDBGridEhExportAsVCLDBIF>(f.grid, true),
              std::string("VCLDBIF") + bytes({1, 2, 0, 0, 0, 1, 0, 1, 0,        // header
                                              5, 2, 0, 0, 0, 'a', 'b', 3, 7, 0, 0, 0, // record 1
                                              5, 2, 0, 0, 0, 0xCA, 0xE9, 2,            // "书" in GBK, null
                                              0}));
}

TEST(GridVcldbif, damagedBlocksAreRefusedWithTheFormatError) {
    const std::string head = "VCLDBIF\x01";
    struct Row {
        const char* name;
        std::string block;
    } rows[] = {
        {"too short for the header", "VCLDBIF\x01\x01"},
        {"wrong signature", std::string("VCLDBIX\x01") + bytes({1, 0, 0, 0, 1, 0, 0})},
        {"no columns", head + bytes({0, 0, 0, 0, 0})},
        {"negative column count", head + bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0})},
        {"more columns than bytes", head + bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0})},
        {"unended column name", head + bytes({1, 0, 0, 0, 1, 'a', 'b'})},
        {"negative string length", head + bytes({1, 0, 0, 0, 1, 0, 5, 0xFE, 0xFF, 0xFF, 0xFF, 'x', 0})},
        {"string past the end", head + bytes({1, 0, 0, 0, 1, 0, 5, 9, 0, 0, 0, 'x', 0})},
        {"cut integer", head + bytes({1, 0, 0, 0, 1, 0, 3, 7, 0})},
        {"no end tag", head + bytes({1, 0, 0, 0, 1, 0, 2})},
    };
    // Each case gets a fresh three-record grid with a pending append, so the block's records would
    // be inserted as new ones.
    for (const Row& r : rows) {
        GridForm f(3);
        f.grid->SetEnabled(false);
        f.grid->Columns()->Add()->SetFieldName("Code");
        f.grid->SetEnabled(true);
        f.grid->SetAllowedOperations({alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh});
        f.ds->Last();
        f.ds->Append(); // inserting: every record of the block becomes a new one
        try {
            ImportIntoGrid<TDBGridEhImportAsVCLDBIF>(f.grid, r.block, false);
            ADD_FAILURE() << r.name << ": no error";
        } catch (const Exception& e) {
            // The whole message, method name included, must match for every damaged block.
            EXPECT_EQ(e.Message, "TDBGridEhImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format") << r.name;
        }
        // Cancelling drops the pending append; the limit of four allows the three starting records
        // plus one, so the refused block inserted no run of its records.
        f.ds->Cancel();
        EXPECT_LE(f.ds->RecordCount(), 4) << r.name;
    }
}

TEST(GridVcldbif, aBlockPastedIntoFewerColumnsSkipsTheRestAndNullClears) {
    GridForm f(4);
    f.grid->SetEnabled(false);
    for (const char* n : {"Code", "BookName"}) f.grid->Columns()->Add()->SetFieldName(n);
    f.grid->SetEnabled(true);
    // Three columns per record: a string, a null, an integer; then version 2.
    std::string block = std::string("VCLDBIF") + bytes({2, 3, 0, 0, 0, 1, 0, 1, 0, 1, 0,
                                                        5, 2, 0, 0, 0, 'X', '1', 2, 3, 9, 0, 0, 0,
                                                        5, 2, 0, 0, 0, 'X', '2', 1, 3, 9, 0, 0, 0, 0});
    // Pasting starts at record 2 under column 0: the first value goes to Code, the second to
    // BookName, and the third finds no column and is dropped.
    f.ds->SetRecNo(2);
    f.grid->SetSelectedIndex(0);
    ImportIntoGrid<TDBGridEhImportAsVCLDBIF>(f.grid, block, false);
    f.ds->SetRecNo(2);
    EXPECT_EQ(f.ds->FieldByName("Code")->AsString(), "X1");
    // A null value clears the field rather than leaving it as it was.
    EXPECT_TRUE(f.ds->FieldByName("BookName")->IsNull());
    EXPECT_EQ(f.ds->FieldByName("BookQty")->AsInteger(), 2); // the third value had no column
    f.ds->SetRecNo(3);
    EXPECT_EQ(f.ds->FieldByName("Code")->AsString(), "X2");
    EXPECT_EQ(f.ds->FieldByName("BookName")->AsString(), "图书3"); // unassigned: left alone
}

struct LineEndRow {
    const char* name;
    const char* eol;
};

class GridTextPaste : public ::testing::TestWithParam<LineEndRow> {};

TEST_P(GridTextPaste, everyLineEndSeparatesRecords) {
    GridForm f(10);
    f.grid->SetEnabled(false);
    for (const char* n : {"Code", "BookName", "BookQty", "BookSum"}) f.grid->Columns()->Add()->SetFieldName(n);
    f.grid->SetEnabled(true);
    std::string eol = GetParam().eol;
    std::string text = "新1\t7\t1.5\tsurplus" + eol + "新2" + eol;
    // Pasting starts at record 5 under column 1, so Code is never touched; the first line fills
    // BookName, BookQty and BookSum, and "surplus" lies past the last column and is dropped.
    f.ds->SetRecNo(5);
    f.grid->SetSelectedIndex(1);
    ImportIntoGrid<TDBGridEhImportAsText>(f.grid, text, false);
    f.ds->SetRecNo(5);
    EXPECT_EQ(f.ds->FieldByName("Code")->AsString(), "B005");
    EXPECT_EQ(f.ds->FieldByName("BookName")->AsString(), "新1");
    EXPECT_EQ(f.ds->FieldByName("BookQty")->AsInteger(), 7);
    // Currency holds 1.5 scaled by 10000, hence the raw 15000.
    EXPECT_EQ(f.ds->FieldByName("BookSum")->AsCurrency(), Currency::FromRaw(15000));
    f.ds->SetRecNo(6);
    EXPECT_EQ(f.ds->FieldByName("BookName")->AsString(), "新2");
    EXPECT_EQ(f.ds->FieldByName("BookQty")->AsInteger(), 6); // a missing cell is left alone
    // The trailing line end does not start an empty extra record, so the count stays 10.
    EXPECT_EQ(f.ds->RecordCount(), 10);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, GridTextPaste,
                         ::testing::Values(LineEndRow{"CRLF", "\r\n"}, LineEndRow{"LF", "\n"},
                                           LineEndRow{"CR", "\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridTextPasteAppend, theLastRecordAppendsTheRestWhenAllowed) {
    GridForm f(3);
    f.grid->SetEnabled(false);
    f.grid->Columns()->Add()->SetFieldName("Code");
    f.grid->SetEnabled(true);
    // Append must be allowed for lines past the last record to become new records.
    f.grid->SetAllowedOperations({alopUpdateEh, alopAppendEh});
    f.ds->Last();
    ImportIntoGrid<TDBGridEhImportAsText>(f.grid, "L1\nL2\nL3", false);
    // L1 overwrites record 3, the last one; L2 and L3 are appended, giving 3+2=5.
    EXPECT_EQ(f.ds->RecordCount(), 5);
    f.ds->SetRecNo(3);
    EXPECT_EQ(f.ds->FieldByName("Code")->AsString(), "L1");
    f.ds->Last();
    EXPECT_EQ(f.ds->FieldByName("Code")->AsString(), "L3");
}

TEST_F(ClipboardGrid, copyPutsFourFormatsAndPastePrefersTheBlock) {
    selectRectangle(f, 0, 1, 1, 2);
    // With false only the selection goes out: records 1..2 in columns 0..1.
    CopyGridToClipboard(f.grid, false);
    TClipboard* cb = Clipboard();
    EXPECT_EQ(cb->AsText(), "图书编号\t名称\r\nB001\t图书1\r\nB002\t图书2\r\n合计\t");
    std::vector<unsigned char> csv = cb->GetBuffer("Csv");
    ASSERT_FALSE(csv.empty());
    // The Csv and RTF buffers each end with a zero byte.
    EXPECT_EQ(csv.back(), 0);
    std::vector<unsigned char> rtf = cb->GetBuffer("Rich Text Format");
    ASSERT_FALSE(rtf.empty());
    EXPECT_EQ(rtf.back(), 0);
    std::vector<unsigned char> block = cb->GetBuffer("VCLDBIF");
    ASSERT_GE(block.size(), 12u);
    EXPECT_EQ(block.back(), 0); // the end tag, with no extra zero
    EXPECT_EQ(std::string(block.begin(), block.begin() + 7), "VCLDBIF");
    // Paste onto records 5 and 6 from the block, not from the text.
    f.grid->Selection()->Clear();
    // Clearing the selection first makes the paste start at the current cell, record 5 under
    // column 0.
    f.ds->SetRecNo(5);
    f.grid->SetSelectedIndex(0);
    PasteGridFromClipboard(f.grid, false);
    f.ds->SetRecNo(5);
    EXPECT_EQ(f.ds->FieldByName("Code")->AsString(), "B001");
    EXPECT_EQ(f.ds->FieldByName("BookName")->AsString(), "图书1");
    f.ds->SetRecNo(6);
    EXPECT_EQ(f.ds->FieldByName("Code")->AsString(), "B002");
    f.ds->SetRecNo(7);
    // The block carries only data rows, so record 7 keeps its own Code.
    EXPECT_NE(f.ds->FieldByName("Code")->AsString(), "合计"); // the footer travels only as text
}

TEST_F(ClipboardGrid, cuttingSelectedRecordsAsksOnceAndCancelKeepsThem) {
    // Cut must be among the grid's edit actions for Ctrl+X to do anything.
    f.grid->SetEditActions({geaCutEh, geaCopyEh});
    ShowAndActivate(&f.form);
    for (int rec : {1, 2, 3}) {
        TRect r = f.grid->CellRect(0, rec); // the indicator selects records
        SendMouseDown(f.grid, r.Left + 5, r.Top + 5, mbLeft, TShiftState{ssCtrl});
        SendMouseUp(f.grid, r.Left + 5, r.Top + 5, mbLeft, TShiftState{ssCtrl});
    }
    ASSERT_EQ(f.grid->SelectedRows()->Count(), 3);
    // Answering Cancel keeps all six records, yet the text is already on the clipboard.
    script.ExpectMessage("删除所有选中的记录吗？", mrCancel);
    SendKey(f.grid, 'X', TShiftState{ssCtrl});
    EXPECT_EQ(f.ds->RecordCount(), 6);
    EXPECT_NE(Clipboard()->AsText().find("B003"), std::string::npos); // copied all the same
    // Answering OK deletes the three selected records, so B004 becomes the first.
    script.ExpectMessage("删除所有选中的记录吗？", mrOk);
    SendKey(f.grid, 'X', TShiftState{ssCtrl});
    EXPECT_EQ(f.ds->RecordCount(), 3);
    f.ds->First();
    EXPECT_EQ(f.ds->FieldByName("Code")->AsString(), "B004");
}

TEST(GridRtf, edgesWordsAndEscapedText) {
    GridForm f(2);
    f.grid->SetEnabled(false);
    for (const char* n : {"Code", "BookName"}) f.grid->Columns()->Add()->SetFieldName(n);
    // Widths 96 and 50 pixels become the cells' right edges in twips at 15 per pixel: 96*15=1440
    // and (96+50)*15=2190.
    f.grid->Columns()->Items(0)->SetWidth(96);
    f.grid->Columns()->Items(1)->SetWidth(50);
    TFont* font = f.grid->Columns()->Items(1)->Font();
    font->SetSize(9);
    font->SetStyle(TFontStyles{fsBold});
    font->SetColor(clRed);
    f.grid->Columns()->Items(1)->SetColor(clWhite);
    f.grid->SetEnabled(true);
    f.ds->First();
    f.ds->Edit();
    f.ds->FieldByName("BookName")->SetAsString("书{a}\\b");
    f.ds->Post();
    // With true the whole grid is exported though nothing is selected; with false only the
    // selection, here empty.
    std::string rtf = ExportGridToString<TDBGridEhExportAsRTF>(f.grid, true);
    EXPECT_EQ(rtf.rfind("{\\rtf0\\ansi", 0), 0u);
    EXPECT_NE(rtf.find("\\red0\\green0\\blue0;\\red255\\green255\\blue255;"), std::string::npos);
    EXPECT_NE(rtf.find("\\cellx1440\r\n"), std::string::npos);
    EXPECT_NE(rtf.find("\\cellx2190\r\n"), std::string::npos);
    // Braces and backslashes escaped, Chinese as a Unicode escape.
    EXPECT_NE(rtf.find("\\fs18\\b\\f0\\cf3\\cb1 \\u20070"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\{a\\}\\\\b\\cell}"), std::string::npos);
    EXPECT_EQ(rtf.back(), '}');
    // Nothing selected: still a whole document.
    std::string empty = ExportGridToString<TDBGridEhExportAsRTF>(f.grid, false);
    EXPECT_EQ(empty.rfind("{\\rtf0\\ansi", 0), 0u);
    EXPECT_EQ(empty.back(), '}');
    // No \trowd means the document holds no table row at all.
    EXPECT_EQ(empty.find("\\trowd"), std::string::npos);
}

// The borders each cell of the n-th table row declares ("ltbr" letters),
// and the texts of its cells.
struct RtfRow {
    std::vector<std::string> borders, texts;
};
// Finds the n-th \trowd by searching from one past the previous hit, so n=0 gives the first. Cell
// definitions run from there to the "{\trrh0" body, each ending at a \cellx; character 7 of each
// border word is its letter, added in l, t, b, r order. A cell's text is what follows the last
// space before its "\cell}", so only a caption's last word, or empty when no space lies inside the
// cell.
RtfRow rtfRow(const std::string& rtf, int n) {
    size_t at = 0;
    for (int i = 0; i <= n; ++i) at = rtf.find("\\trowd", at + 1);
    const size_t body = rtf.find("{\\trrh0", at), end = rtf.find("\\row}", body);
    RtfRow row;
    for (size_t p = at, q; (q = rtf.find("\\cellx", p)) < body; p = q + 1) {
        const std::string def = rtf.substr(p, q - p);
        std::string b;
        for (const char* w : {"\\clbrdrl", "\\clbrdrt", "\\clbrdrb", "\\clbrdrr"})
            if (def.find(w) != std::string::npos) b += w[7];
        row.borders.push_back(b);
    }
    for (size_t p = body, q; (q = rtf.find("\\cell}", p)) < end; p = q + 1) {
        const size_t space = rtf.rfind(' ', q);
        row.texts.push_back(space != std::string::npos && space > p ? rtf.substr(space + 1, q - space - 1) : "");
    }
    return row;
}

TEST(GridRtf, multiLevelTitlesMergeTheirGroupsAndTheirTallCells) {
    GridForm f(2);
    f.grid->SetEnabled(false);
    f.grid->SetUseMultiTitle(true);
    for (const char* n : {"Code", "BookName", "Code"}) f.grid->Columns()->Add()->SetFieldName(n);
    f.grid->Columns()->Items(0)->Title()->SetCaption("Book|Code");
    f.grid->Columns()->Items(1)->Title()->SetCaption("Book|Name");
    f.grid->Columns()->Items(2)->Title()->SetCaption("Shelf");
    f.grid->SetEnabled(true);
    const std::string rtf = ExportGridToString<TDBGridEhExportAsRTF>(f.grid, true);
    // Two title rows, then the two records.
    size_t rows = 0;
    // Each \trowd starts one table row.
    for (size_t p = rtf.find("\\trowd"); p != std::string::npos; p = rtf.find("\\trowd", p + 1)) ++rows;
    EXPECT_EQ(rows, 4u);
    const RtfRow top = rtfRow(rtf, 0), leaves = rtfRow(rtf, 1);
    // The group once, in its left cell, with no border inside it; the
    // single-level title fills both levels with no border between them.
    EXPECT_EQ(top.texts, (std::vector<std::string>{"Book", "", "Shelf"}));
    // The group spans two cells, the left lacking r and the right lacking l; Shelf spans both
    // levels, so its top cell lacks b and its lower one lacks t.
    EXPECT_EQ(top.borders, (std::vector<std::string>{"ltb", "tbr", "ltr"}));
    EXPECT_EQ(leaves.texts, (std::vector<std::string>{"Code", "Name", ""}));
    EXPECT_EQ(leaves.borders, (std::vector<std::string>{"ltbr", "ltbr", "lbr"}));
}

// The title rows follow the heights the grid measured: a middle caption
// wrapped in a narrow column makes its own level, so the other group's
// upper cell and the wrapped cell each span two rows instead of lining up.
TEST(GridRtf, multiLevelTitleRowsFollowTheMeasuredHeightsOfWrappedCaptions) {
    struct Case {
        int width;
        std::vector<std::vector<std::string>> texts, borders; // top row first
    } cases[] = {
        {200,
         {{"A", "B"}, {"x", "year"}, {"w", "z"}},
         {{"ltbr", "ltbr"}, {"ltbr", "ltbr"}, {"ltbr", "ltbr"}}},
        {40,
         {{"A", "B"}, {"", "year"}, {"x", ""}, {"w", "z"}},
         {{"ltr", "ltbr"}, {"lbr", "ltr"}, {"ltbr", "lbr"}, {"ltbr", "ltbr"}}},
    };
    // At 200 pixels the middle caption fits and the three levels line up as three rows; at 40 it
    // wraps into its own level, giving four rows where A's upper cell and the wrapped cell each
    // span two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        GridForm f(1);
        f.grid->SetEnabled(false);
        f.grid->SetUseMultiTitle(true);
        for (const char* n : {"Code", "BookName"}) f.grid->Columns()->Add()->SetFieldName(n);
        f.grid->Columns()->Items(0)->Title()->SetCaption("A|x|w");
        f.grid->Columns()->Items(1)->Title()->SetCaption("B|Holdings by year|z");
        f.grid->Columns()->Items(0)->SetWidth(200);
        f.grid->Columns()->Items(1)->SetWidth(c.width);
        f.grid->SetEnabled(true);
        const std::string rtf = ExportGridToString<TDBGridEhExportAsRTF>(f.grid, true);
        size_t rows = 0;
        for (size_t p = rtf.find("\\trowd"); p != std::string::npos; p = rtf.find("\\trowd", p + 1)) ++rows;
        // The title rows for this case plus the one record row.
        ASSERT_EQ(rows, c.texts.size() + 1) << rtf; // the title rows and the record
        for (size_t r = 0; r < c.texts.size(); ++r) {
            SCOPED_TRACE(r);
            const RtfRow row = rtfRow(rtf, int(r));
            EXPECT_EQ(row.texts, c.texts[r]); // a caption's last word
            EXPECT_EQ(row.borders, c.borders[r]);
        }
    }
}

} // namespace
