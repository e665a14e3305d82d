// The grid print component laid out on recorded pages: span pages with the
// fixed column repeated, title groups, fixed rows per page with empty rows
// and page sums, groups with their sums, page numbers within span pages
// over a counting pass, and the entry that prints a grid.
#include "vq/gridprint/VQPrintGrid.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "DB.h"
#include "DialogSeam.h"
#include "SysUtils.h"
#include "Forms.h"
#include "support/TestNames.h"
#include "vq/VqMemTable.h"
#include "vq/export/VQTranOut.h"
#include "vq/grid/VQDBGrid.h"
#include "vq/gridprint/QrFunctions.h"
#include "vq_gridprint/GridPrintFixture.h"

using namespace vq::gridprint;

namespace {

// A printed text with the clip rectangle it was drawn into, so a test can check both the cell's
// place and its size.
struct Cell {
    std::string Text;
    int Left, Width, Top, Height;
};
using PageCells = std::vector<Cell>;

// The non-blank texts of every page with the cell each was printed in.
std::vector<PageCells> Cells(const TQRPrinter& printer) {
    // One entry per printer page, even a page with no visible text, so an index here is the
    // printer's page index; texts that trim to nothing are left out and are counted by
    // CountBlankCells instead.
    std::vector<PageCells> pages;
    for (int i = 0; i < printer.PageCount(); ++i) {
        pages.emplace_back();
        for (const TMetafileRecord* r : printer.Page(i)->TextRecords())
            if (!Trim(r->Text).empty())
                pages.back().push_back({r->Text, r->Clip.Left, r->Clip.Width(), r->Clip.Top, r->Clip.Height()});
    }
    return pages;
}

// Keeps the record order of the page, which the expected vectors below rely on: titles first, then
// the rows, then the sums and the foot.
std::vector<std::string> Texts(const PageCells& page) {
    std::vector<std::string> out;
    for (const Cell& c : page) out.push_back(c.Text);
    return out;
}

// Returns the first match only, so with repeated texts such as the "A" of each grouped row it
// finds the earliest; returns nullptr when the text is absent.
const Cell* Find(const PageCells& page, const std::string& text) {
    for (const Cell& c : page)
        if (c.Text == text) return &c;
    return nullptr;
}

// Counts records whose text is exactly one blank, the form in which the tests below find empty
// filler rows and sum cells that have no sum; each comparison adds 1 or 0.
int CountBlankCells(const TQRPrinter& printer, int page) {
    int n = 0;
    for (const TMetafileRecord* r : printer.Page(page)->TextRecords()) n += r->Text == " ";
    return n;
}

// The default foot prints the page number and, through IF, " (续页)" on a second or later span page
// or a single blank otherwise; that blank is why the master tests expect "第 1 页 " with a trailing
// space.
TEST(PrintGridComponent, newComponentCarriesTheDefaultsOfItsProperties) {
    TVQPrintGrid pg(nullptr);
    ASSERT_EQ(pg.GridFootExpr.Count(), 1);
    EXPECT_EQ(pg.GridFootExpr.Strings(0), "'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')");
    EXPECT_EQ(pg.DataFont.Name(), "宋体");
    EXPECT_EQ(pg.DataFont.Size(), 9);
    EXPECT_EQ(pg.PageTitle1Font.Size(), 12);
    EXPECT_FLOAT_EQ(pg.RowSpace, 0.5f);
    EXPECT_TRUE(pg.MasterForceNewPage);
    EXPECT_EQ(pg.RowsPerPage, 0);
    EXPECT_EQ(TVQPrintGrid::ColumnsLayoutHint().substr(0, 13), "ColumnsLayout");
}

// The grid is owned by the form, which deletes it. Setting either source clears the other, but
// clearing the grid with nullptr leaves the data set in place.
TEST(PrintGridComponent, aGridAndADataSetExcludeEachOther) {
    TForm form(nullptr);
    auto data = GridTable(1, 1);
    auto* grid = new TVQDBGrid(&form);
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    pg.SetDBGrid(grid);
    EXPECT_EQ(pg.DataSet(), nullptr);
    pg.SetDataSet(data.get());
    EXPECT_EQ(pg.DBGrid(), nullptr);
    pg.SetDBGrid(nullptr);
    EXPECT_EQ(pg.DataSet(), data.get()) << "clearing one leaves the other";
}

// One head or foot line and the left, centre and right expressions it should split into.
struct SplitRow {
    const char* name;
    std::string line;
    THeadFootParts expected;
};

class HeadFootLine : public ::testing::TestWithParam<SplitRow> {};

TEST_P(HeadFootLine, givesLeftCentreAndRight) {
    const THeadFootParts got = SplitHeadFootLine(GetParam().line);
    EXPECT_EQ(got.Left, GetParam().expected.Left);
    EXPECT_EQ(got.Centre, GetParam().expected.Centre);
    EXPECT_EQ(got.Right, GetParam().expected.Right);
}

// "<<" marks the left part, "||" the centre and ">>" the right. Text before the first mark is
// replaced by what follows the mark. A later mark of the same kind wins. A blank line becomes "'
// '". Unmarked text, once trimmed, goes to the left.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeadFootLine,
    ::testing::Values(SplitRow{"markReplacesTextBeforeIt", "'a' << 'b'", {"'b'", "", ""}},
                      SplitRow{"threeParts", "<<'左'||'中'>>'右'", {"'左'", "'中'", "'右'"}},
                      SplitRow{"emptyLineIsOneBlank", "   ", {"' '", "", ""}},
                      SplitRow{"laterMarkOfAKindWins", ">>'x'>>'y'", {"", "", "'y'"}},
                      SplitRow{"plainTextIsLeft", " '第 '+PAGENUM ", {"'第 '+PAGENUM", "", ""}}),
    RowName());

// Each span page's column titles: caption, left and width of its cell.
struct PrintedSpanRow {
    // The layout of one case: column widths in pixels, how many leading columns repeat, whether to
    // zoom to the page width and whether extra span pages are allowed. titles holds, for each
    // expected page, a (caption, left, width) triple for each column.
    const char* name;
    std::vector<int> widths;
    int fixedCols;
    bool zoom, allowSpan;
    std::vector<std::vector<std::tuple<std::string, int, int>>> titles;
};

class PrintedSpanPages : public ::testing::TestWithParam<PrintedSpanRow> {};

// Each data column's title is matched with the cell of row 1 under it ("C2" gives "r1c2"). A page
// holds a title and three rows for each column, so 4 texts per column. With the foot cleared, any
// other text means a column went to the wrong page.
TEST_P(PrintedSpanPages, continueTheColumnsOnNewPages) {
    const PrintedSpanRow& row = GetParam();
    auto data = GridTable(int(row.widths.size()), 3);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    for (std::size_t c = 0; c < row.widths.size(); ++c)
        pg.ColumnsLayout.Add("C" + std::to_string(c) + ", " + std::to_string(row.widths[c]));
    pg.FixedCols = row.fixedCols;
    pg.ZoomToPageWidth = row.zoom;
    pg.AllowSpanPage = row.allowSpan;
    pg.GridFootExpr.Clear();
    const auto pages = Cells(Prepared(pg));
    ASSERT_EQ(pages.size(), row.titles.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        int expectedTexts = 0;
        for (const auto& [caption, left, width] : row.titles[p]) {
            const Cell* c = Find(pages[p], caption);
            ASSERT_TRUE(c) << caption << " on page " << p + 1;
            EXPECT_EQ(c->Left, left) << caption << " on page " << p + 1;
            EXPECT_EQ(c->Width, width) << caption << " on page " << p + 1;
            // Each row's cell of the column sits under its title, as wide.
            const std::string first = "r1c" + caption.substr(1);
            const Cell* d = Find(pages[p], first);
            ASSERT_TRUE(d) << first << " on page " << p + 1;
            EXPECT_EQ(d->Left, left);
            EXPECT_EQ(d->Width, width);
            expectedTexts += 4;
        }
        EXPECT_EQ(int(pages[p].size()), expectedTexts) << "page " << p + 1 << " holds other columns";
    }
}

// On the 500-pixel plain page, 200+200 fits but a third 200 does not. The two columns that fit are
// stretched by 500/400 to 250 each. Each printed width is one pixel wider than its step, for the
// shared rule. Without zoom the last span page keeps the width it was given; with zoom it fills
// the page. A repeated fixed column keeps its 200, and the other column stretches to 300.
INSTANTIATE_TEST_SUITE_P(
    Rows, PrintedSpanPages,
    ::testing::Values(
        PrintedSpanRow{"twoOfThreeFitAndStretch", {200, 200, 200}, 0, false, true,
                {{{"C0", 0, 251}, {"C1", 250, 251}}, {{"C2", 0, 201}}}},
        PrintedSpanRow{"zoomStretchesTheLastSpanPage", {200, 200, 200}, 0, true, true,
                {{{"C0", 0, 251}, {"C1", 250, 251}}, {{"C2", 0, 501}}}},
        PrintedSpanRow{"fixedColumnRepeatsOnEverySpanPage", {200, 200, 200, 200, 200}, 1, false, true,
                {{{"C0", 0, 201}, {"C1", 200, 301}},
                 {{"C0", 0, 201}, {"C2", 200, 301}},
                 {{"C0", 0, 201}, {"C3", 200, 301}},
                 {{"C0", 0, 201}, {"C4", 200, 201}}}},
        PrintedSpanRow{"withoutSpanPagesTheRestIsLeftOut", {200, 200, 200}, 0, false, false,
                {{{"C0", 0, 251}, {"C1", 250, 251}}}},
        PrintedSpanRow{"zoomFillsThePageWhenAllFit", {100, 150}, 0, true, true, {{{"C0", 0, 201}, {"C1", 200, 301}}}},
        PrintedSpanRow{"aColumnWiderThanThePageShrinks", {800}, 0, false, true, {{{"C0", 0, 501}}}}),
    RowName());

// Only "C2, 80" and "C0,120" are used. "c1" does not match a field name because of its case. ",
// 80" names no field, "C0 80" has no comma and "C1, 0" has no width. C0 therefore starts at 80,
// after C2.
TEST(PrintGridLayout, layoutLinesNameFieldsExactlyAndNeedAWidth) {
    auto data = GridTable(3, 2);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    pg.GridFootExpr.Clear();
    for (const char* line : {"C2, 80", "c1, 80", ", 80", "C0 80", "C1, 0", "C0,120"}) pg.ColumnsLayout.Add(line);
    const auto pages = Cells(Prepared(pg));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Texts(pages[0]), (std::vector<std::string>{"C2", "C0", "r1c2", "r1c0", "r2c2", "r2c0"}));
    EXPECT_EQ(Find(pages[0], "C2")->Width, 81);
    EXPECT_EQ(Find(pages[0], "C0")->Left, 80);
    EXPECT_EQ(Find(pages[0], "C0")->Width, 121);
}

// The group lines "c0" and "C3 " still reach C0 and C3, while a layout line with "c1" names no
// field. C0 and C1 share one caption 201 wide. C3 gets its own caption at 300 because C2 stands
// between it and C1.
TEST(PrintGridLayout, titleGroupSpansAdjacentColumnsWithTheSameCaption) {
    auto data = GridTable(4, 1);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    pg.GridFootExpr.Clear();
    for (int c = 0; c < 4; ++c) pg.ColumnsLayout.Add("C" + std::to_string(c) + ",100");
    for (const char* line : {"c0, 借阅", "C1,借阅", "C3 ,借阅"}) pg.TitleGroup.Add(line);
    const auto pages = Cells(Prepared(pg));
    ASSERT_EQ(pages.size(), 1u);
    std::vector<const Cell*> groups;
    for (const Cell& c : pages[0])
        if (c.Text == "借阅") groups.push_back(&c);
    ASSERT_EQ(groups.size(), 2u) << "C3 is not next to C1, so it starts a label of its own";
    EXPECT_EQ(groups[0]->Left, 0);
    EXPECT_EQ(groups[0]->Width, 201);
    EXPECT_EQ(groups[1]->Left, 300);
    EXPECT_EQ(groups[1]->Width, 101);
    const Cell* c0 = Find(pages[0], "C0");
    const Cell* c2 = Find(pages[0], "C2");
    EXPECT_EQ(c0->Top, groups[0]->Top + groups[0]->Height) << "a grouped title sits under its group's caption";
    EXPECT_EQ(c2->Top, groups[0]->Top) << "an ungrouped title spans both rows";
    EXPECT_EQ(c2->Height, 2 * c0->Height);
}

// 25 rows at 10 a page give pages of 10, 10 and 5 rows. Their page sums are 1..10 = 55, 11..20 =
// 155 and 21..25 = 115. The short last page is padded with empty rows, so its sums stand as low as
// those of a full page.
TEST(PrintGridLayout, fixedRowsPerPageEndEachPageWithItsSumsAndFillTheLast) {
    auto data = GridTable(1, 25);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    pg.GridFootExpr.Clear();
    pg.ColumnsLayout.Add("C0,100");
    pg.ColumnsLayout.Add("Qty,100");
    pg.RowsPerPage = 10;
    pg.SumOnEachPage = true;
    pg.SumPageColumn.Add("Qty, '本页 '+SUM(Qty)");
    const TQRPrinter& printer = Prepared(pg);
    const auto pages = Cells(printer);
    ASSERT_EQ(pages.size(), 3u);
    const int firstRow[] = {1, 11, 21}, rows[] = {10, 10, 5};
    const char* sums[] = {"本页 55", "本页 155", "本页 115"};
    for (int p = 0; p < 3; ++p) {
        std::vector<std::string> expected = {"C0", "Qty"};
        for (int r = firstRow[p]; r < firstRow[p] + rows[p]; ++r) {
            expected.push_back("r" + std::to_string(r) + "c0");
            expected.push_back(std::to_string(r));
        }
        expected.push_back(sums[p]);
        EXPECT_EQ(Texts(pages[p]), expected) << "page " << p + 1;
    }
    // A full page's only blank is the sum cell of C0, which has no sum.
    EXPECT_EQ(CountBlankCells(printer, 0), 1);
    EXPECT_EQ(CountBlankCells(printer, 2), 1 + 2 * 5) << "five empty ruled rows of two cells";
    // The sums of the last page stand where those of a full page stand.
    EXPECT_EQ(Find(pages[2], "本页 115")->Top, Find(pages[0], "本页 55")->Top);
}

// Four rows fit on one page, so no filler rows are drawn. With no page-sum column given, no blank
// sum cell appears either.
TEST(PrintGridLayout, fewerRowsThanAPageLearnNoFillerHeight) {
    auto data = GridTable(1, 4);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    pg.GridFootExpr.Clear();
    pg.RowsPerPage = 10;
    pg.SumOnEachPage = true;
    const TQRPrinter& printer = Prepared(pg);
    ASSERT_EQ(printer.PageCount(), 1);
    EXPECT_EQ(CountBlankCells(printer, 0), 0);
}

// Qty runs 1 to 7 over classes A, A, A, B, B, C, C. So the sums are 6, 9 and 13, and the total is
// 28. Each group repeats its title and the column titles, and the page-sum column gives the group
// subtotal.
TEST(PrintGridLayout, groupsPrintTheirTitleColumnTitlesAndSums) {
    auto data = GridTable(0, 7);
    // Wide enough for its title.
    data->FieldByName("Class")->SetDisplayWidth(8);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    pg.GridFootExpr.Clear();
    pg.GroupExpr = "Class";
    pg.GroupTitleExpr = "'类别：'+Class";
    pg.SumPageColumn.Add("Qty,'小计 '+SUM(Qty)");
    pg.SumTotalColumn.Add("Qty,'合计 '+SUM(Qty)");
    const auto pages = Cells(Prepared(pg));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Texts(pages[0]),
              (std::vector<std::string>{"类别：A", "Class", "Qty", "A", "1", "A", "2", "A", "3", "小计 6",
                                        "类别：B", "Class", "Qty", "B", "4", "B", "5", "小计 9",
                                        "类别：C", "Class", "Qty", "C", "6", "C", "7", "小计 13", "合计 28"}));
}

// Books of three classes under a table of the classes: the books follow
// the class the master table stands on.
struct ClassesAndBooks {
    // Classes A, B and C, each with a name, act as the master table. The books are indexed by
    // class so the master fields can limit them to the current class. "AAABBCC" gives each book's
    // class in turn.
    TVqMemTable classes{nullptr};
    TVqMemTable books{nullptr};
    TDataSource link{nullptr};
    ClassesAndBooks() {
        classes.FieldDefs().Add("Class", ftString, 4);
        classes.FieldDefs().Add("Name", ftString, 10);
        classes.Open();
        for (const auto& [code, name] : {std::pair{"A", "文学"}, {"B", "历史"}, {"C", "科技"}}) {
            classes.Append();
            classes.FieldByName("Class")->SetAsString(code);
            classes.FieldByName("Name")->SetAsString(name);
            classes.Post();
        }
        books.FieldDefs().Add("Class", ftString, 4);
        books.FieldDefs().Add("C0", ftString, 20);
        books.FieldDefs().Add("Qty", ftInteger);
        books.IndexDefs().Add("ByClass", "Class", 0);
        books.SetIndexName("ByClass");
        books.Open();
        const char* of = "AAABBCC";
        for (int r = 0; r < 7; ++r) {
            books.Append();
            books.FieldByName("Class")->SetAsString(std::string(1, of[r]));
            books.FieldByName("C0")->SetAsString("r" + std::to_string(r + 1) + "c0");
            books.FieldByName("Qty")->SetAsInteger(r + 1);
            books.Post();
        }
        link.SetDataSet(&classes);
        books.SetMasterFields("Class");
        books.SetMasterSource(&link);
        classes.First();
    }
    // Members are destroyed in reverse order, so link goes before books. Detaching the master
    // source first keeps books from pointing at a destroyed link.
    ~ClassesAndBooks() { books.SetMasterSource(nullptr); }
    // Prints the books under their classes in the columns of layout.
    void Print(TVQPrintGrid& pg, std::vector<std::string> layout) {
        PlainPage(pg);
        pg.SetDataSet(&books);
        pg.MasterDataSet = &classes;
        pg.PageTitle1 = "分类书目";
        pg.GridHeadExpr.Add("'类别：'+Name");
        for (const std::string& line : layout) pg.ColumnsLayout.Add(line);
    }
};

// The texts of one class block in print order: the page title, the grid head "类别：" plus the name,
// the column titles, then the row texts.
std::vector<std::string> ClassBlock(const char* name, std::vector<std::string> columns,
                                    const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::string> out = {"分类书目", std::string("类别：") + name};
    out.insert(out.end(), columns.begin(), columns.end());
    for (const auto& r : rows) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Three master records give three pages. Each ends with the default foot, whose trailing blank
// comes from the IF branch for a first span page.
TEST(PrintGridMaster, eachMasterRecordStartsAPageWithItsTitlesAndOnlyItsRows) {
    ClassesAndBooks data;
    TVQPrintGrid pg(nullptr);
    data.Print(pg, {"C0,100", "Qty,100"});
    const auto pages = Cells(Prepared(pg));
    ASSERT_EQ(pages.size(), 3u);
    auto with = [](std::vector<std::string> v, const std::string& foot) {
        v.push_back(foot);
        return v;
    };
    EXPECT_EQ(Texts(pages[0]), with(ClassBlock("文学", {"C0", "Qty"}, {{"r1c0", "1"}, {"r2c0", "2"}, {"r3c0", "3"}}),
                                    "第 1 页 "));
    EXPECT_EQ(Texts(pages[1]), with(ClassBlock("历史", {"C0", "Qty"}, {{"r4c0", "4"}, {"r5c0", "5"}}), "第 2 页 "));
    EXPECT_EQ(Texts(pages[2]), with(ClassBlock("科技", {"C0", "Qty"}, {{"r6c0", "6"}, {"r7c0", "7"}}), "第 3 页 "));
    EXPECT_EQ(Find(pages[1], "C0")->Top, Find(pages[0], "C0")->Top) << "every block starts at the page's top";
}

// With MasterForceNewPage off and the foot cleared, all three blocks follow one another on one
// page. Each block still repeats its page title, grid head and column titles.
TEST(PrintGridMaster, notForcedApartTheMasterRecordsFollowOneAnother) {
    ClassesAndBooks data;
    TVQPrintGrid pg(nullptr);
    data.Print(pg, {"C0,100"});
    pg.MasterForceNewPage = false;
    pg.GridFootExpr.Clear();
    const auto pages = Cells(Prepared(pg));
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> expected = ClassBlock("文学", {"C0"}, {{"r1c0"}, {"r2c0"}, {"r3c0"}});
    for (const auto& more : {ClassBlock("历史", {"C0"}, {{"r4c0"}, {"r5c0"}}), ClassBlock("科技", {"C0"}, {{"r6c0"}, {"r7c0"}})})
        expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(Texts(pages[0]), expected);
}

// 300+300 exceeds the 500-pixel page, so each class prints C0 on one span page and Qty on a
// second. In the worked case p = 3, the index p / 2 gives class 2 ("历史"), and because p is odd the
// foot reads "第 2 页 (续页)".
TEST(PrintGridMaster, spanPagesOfOneMasterRecordShareItsPageNumber) {
    ClassesAndBooks data;
    TVQPrintGrid pg(nullptr);
    data.Print(pg, {"C0,300", "Qty,300"});
    const auto pages = Cells(Prepared(pg));
    ASSERT_EQ(pages.size(), 6u) << "two span pages for each of three classes";
    const char* names[] = {"文学", "历史", "科技"};
    for (int p = 0; p < 6; ++p) {
        const bool second = p % 2 == 1;
        const std::string number = "第 " + std::to_string(p / 2 + 1) + " 页" + (second ? " (续页)" : " ");
        ASSERT_FALSE(pages[p].empty());
        EXPECT_EQ(pages[p].back().Text, number) << "page " << p + 1;
        EXPECT_TRUE(Find(pages[p], std::string("类别：") + names[p / 2])) << "page " << p + 1;
        EXPECT_TRUE(Find(pages[p], second ? "Qty" : "C0")) << "page " << p + 1;
        EXPECT_FALSE(Find(pages[p], second ? "C0" : "Qty")) << "page " << p + 1;
    }
}

// Pages of a print run, caught where the preview would show them.
struct CaughtPreview {
    // Replaces the preview with a hook that records the run's cells, the blank-cell count of each
    // page, the title it was given and how often it was called.
    std::vector<PageCells> pages;
    std::vector<int> blanks;
    std::string title;
    int calls = 0;
    CaughtPreview() {
        GridPreviewHook() = [this](TQRPrinter& p, const std::string& t) {
            pages = Cells(p);
            for (int i = 0; i < p.PageCount(); ++i) blanks.push_back(CountBlankCells(p, i));
            title = t;
            ++calls;
        };
    }
    // Clears the hook, whose lambda captures this, so that no later print calls into a destroyed
    // object.
    ~CaughtPreview() { GridPreviewHook() = nullptr; }
};

// Five columns of 250 fit two to a span page, giving 3 span pages. Eight rows at 5 a page give 2
// pages in each. Pages come in span order, so p % 2 + 1 is the page number within its span and p /
// 2 + 1 is the span page. Page index 1 holds rows 6 to 8 plus two empty rows of two blank cells, 4
// blanks in all.
TEST(PrintGridPages, pageNumbersRestartInEachSpanPageAndCountOverACountingPass) {
    auto data = GridTable(5, 8);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    pg.GridFootExpr.Clear();
    for (int c = 0; c < 5; ++c) pg.ColumnsLayout.Add("C" + std::to_string(c) + ",250");
    pg.RowsPerPage = 5;
    pg.PageFootExpr.Add("'第 '+PAGENUM+' 页 共 '+PAGECOUNT+' 页'>>'拼页 '+SPANPAGENUM+'/'+SPANPAGECOUNT");
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    CaughtPreview caught;
    pg.PrintReport(true);
    ASSERT_EQ(caught.calls, 1);
    // Three span pages of two pages each: 8 rows, 5 a page.
    ASSERT_EQ(caught.pages.size(), 6u);
    for (int p = 0; p < 6; ++p) {
        const std::string number = "第 " + std::to_string(p % 2 + 1) + " 页 共 2 页";
        const std::string span = "拼页 " + std::to_string(p / 2 + 1) + "/3";
        EXPECT_TRUE(Find(caught.pages[p], number)) << "page " << p + 1 << " wants " << number;
        EXPECT_TRUE(Find(caught.pages[p], span)) << "page " << p + 1 << " wants " << span;
    }
    EXPECT_TRUE(Find(caught.pages[4], "C4"));
    EXPECT_EQ(caught.blanks[1], 2 * 2) << "the printed pass fills the last page as the counting pass did";
    EXPECT_FALSE(pg.Active()) << "the component holds no report between runs";
    EXPECT_EQ(pg.RowsPerPage, 5);
}

// The hook asks for a second print while the first is still showing its preview. Only one preview
// is counted, so a print requested during a run is ignored.
TEST(PrintGridPages, aPrintAskedForWhileOneRunsDoesNothing) {
    auto data = GridTable(1, 3);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    int shown = 0;
    GridPreviewHook() = [&](TQRPrinter&, const std::string&) {
        ++shown;
        pg.PrintReport(true);
    };
    pg.PrintReport(true);
    GridPreviewHook() = nullptr;
    EXPECT_EQ(shown, 1);
}

// A RowsPerPage worked out for page sums is reset to 0 after printing. After a text export it
// keeps the computed value. The process id in the file name keeps runs apart.
TEST(PrintGridPages, aComputedRowsPerPageIsForgottenAfterPrintingButKeptAfterATextExport) {
    auto data = GridTable(1, 3);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    pg.SumOnEachPage = true;
    CaughtPreview caught;
    pg.PrintReport(true);
    ASSERT_EQ(caught.calls, 1);
    EXPECT_EQ(pg.RowsPerPage, 0);
    const std::string dir = std::string(BUILD_DIR) + "/test-output/gridprint/";
    ForceDirectories(dir);
    pg.ExportText(dir + "qr-rows-kept-" + std::to_string(getpid()) + ".txt");
    EXPECT_GT(pg.RowsPerPage, 0);
}

// With no rows, no preview is shown and the dialog seam records no message.
TEST(PrintGridPages, anEmptyDataSetPrintsNothingAndSaysNothing) {
    auto data = GridTable(1, 0);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    CaughtPreview caught;
    pg.PrintReport(true);
    EXPECT_EQ(caught.calls, 0);
    EXPECT_TRUE(script.Texts().empty());
}

// The grid's column caption "题名" replaces the field name C0. Column 2, Class, is hidden, so it is
// left out. The foot text holds two expressions separated by "\n", and both print. The hook gets
// "馆藏" as its title, and "图书清单" prints above the column titles.
TEST(PrintGridPages, printGridReportPrintsTheGridsColumnsUnderBothTitles) {
    RegisterGridReportFunctions();
    TForm form(nullptr);
    auto data = GridTable(2, 3);
    TDataSource source(&form);
    source.SetDataSet(data.get());
    auto* grid = new TVQDBGrid(&form);
    grid->SetParent(&form);
    grid->SetDataSource(&source);
    grid->Columns()->RebuildColumns();
    grid->Columns()->Items(0)->Title()->SetCaption("题名");
    grid->Columns()->Items(2)->SetVisible(false);
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    CaughtPreview caught;
    PrintGridReport(grid, "图书清单", "馆藏", true, "'第 '+PAGENUM+' 页'\n'打印人 '+'管理员'");
    ASSERT_EQ(caught.calls, 1);
    ASSERT_EQ(caught.pages.size(), 1u);
    const PageCells& page = caught.pages[0];
    for (const char* text : {"图书清单", "馆藏", "题名", "C1", "r1c0", "r3c1", "第 1 页", "打印人 管理员"})
        EXPECT_TRUE(Find(page, text)) << text;
    EXPECT_FALSE(Find(page, "Class")) << "a hidden column does not print";
    EXPECT_EQ(caught.title, "馆藏");
    EXPECT_LT(Find(page, "图书清单")->Top, Find(page, "题名")->Top);
}

// The page count, the 1-based first and last page to print, the number of copies, the collate
// flag, and the page numbers expected in the order they are sent.
struct SequenceRow {
    const char* name;
    int count, from, to, copies;
    bool collate;
    std::vector<int> expected;
};

class CopyOrder : public ::testing::TestWithParam<SequenceRow> {};

TEST_P(CopyOrder, sendsThePagesInCopyOrder) {
    const SequenceRow& r = GetParam();
    EXPECT_EQ(PrintPageSequence(r.count, r.from, r.to, r.copies, r.collate), r.expected);
}

// A from and to of 0 selects every page. A to beyond the page count is cut to it, so 2..9 of 3
// pages sends 2 and 3. Without collation each page repeats copies times; with it the whole range
// repeats.
INSTANTIATE_TEST_SUITE_P(Rows, CopyOrder,
                         ::testing::Values(SequenceRow{"uncollatedRepeatsEachPage", 4, 2, 3, 2, false, {2, 2, 3, 3}},
                                           SequenceRow{"collatedRepeatsTheRange", 4, 2, 3, 2, true, {2, 3, 2, 3}},
                                           SequenceRow{"allPages", 3, 0, 0, 1, true, {1, 2, 3}},
                                           SequenceRow{"currentPageOnly", 3, 2, 2, 1, true, {2}},
                                           SequenceRow{"rangeCutToThePages", 3, 2, 9, 1, true, {2, 3}}),
                         RowName());

}  // namespace
