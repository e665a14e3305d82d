// Grid printing to the built-in PDF printer and into the preview: pages,
// header macros, titles repeated on every page, footer sums over the
// printed rows, a name wider than its column broken inside its cell, and
// the preview window's pages and status. PDFs go to
// build/test-output/gridprint/ (listed in index.tsv) and are read back with
// pdftotext, page by page.
#include <gtest/gtest.h>

#include "support/PrintIndex.h"
#include "support/TestNames.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "ComCtrls.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "gridlib/GridFixture.h"
#include "gridlib/print/PrViewEh.h"
#include "gridlib/print/PrnDbgeh.h"

namespace {

// ctest runs the window tests in two lanes at once (offscreen and a real X
// server): each lane writes its own files, so neither reads a PDF the other
// is rewriting.
std::string outDir() {
    // The lane comes from QT_QPA_PLATFORM; when it is unset or "offscreen" the files go straight
    // into gridprint/, and any other lane gets a subfolder of its own name.
    const char* lane = getenv("QT_QPA_PLATFORM");
    std::string dir = std::string(BUILD_DIR) + "/test-output/gridprint/";
    if (lane && std::string(lane) != "offscreen") dir += std::string(lane) + "/";
    return dir;
}
// Computed once, at static initialisation, so every test in a process writes into the same folder.
const std::string kOut = outDir();

std::vector<std::string> pdfPages(const std::string& pdf) { return PdfPageTexts(pdf); }

// Records each written PDF in index.tsv with a description, the expected page count and a text
// expected on every page, so the files can be checked by eye later.
void listInIndex(const std::string& file, const std::string& what, int pages, const std::string& everyPage) {
    ForceDirectories(kOut);
    ListInPrintIndex(kOut, file, what, pages, everyPage);
}

// Prints the grid straight to a file in kOut through the system printer set to its PDF device, and
// returns the file's path for reading back.
std::string printToPdf(TPrintDBGridEh& print, const std::string& name) {
    ForceDirectories(kOut);
    const std::string pdf = kOut + name;
    // Removes the previous run's file first, so a print that writes nothing leaves no stale PDF
    // that could still pass the checks.
    remove(pdf.c_str());
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    print.PrintDirect();
    return pdf;
}

// Each test calls make before it uses f or print. print is created with the form as its owner and
// is not deleted by the fixture.
struct PrintFixture : ::testing::Test {
    std::unique_ptr<GridForm> f;
    TPrintDBGridEh* print = nullptr;
    // Builds a form whose data set has `rows` records, creates the grid's columns, and binds a new
    // print component to that grid.
    void make(int rows) {
        f = std::make_unique<GridForm>(rows);
        f->queryColumns();
        print = new TPrintDBGridEh(&f->form);
        print->SetDBGridEh(f->grid);
    }
};

TEST_F(PrintFixture, chineseGridOverThreePagesWithPageCountAndFooterSum) {
    make(150);
    // The header has two centred lines: a fixed title and a page-of-pages macro that is expanded
    // per page.
    print->PageHeader()->CenterText()->Add("图书馆借阅统计");
    print->PageHeader()->CenterText()->Add("&[Page]/&[Pages]");
    print->PageHeader()->LineType = pcltSingleLine;
    const std::string pdf = printToPdf(*print, "three-pages.pdf");
    const auto pages = pdfPages(pdf);
    listInIndex("three-pages.pdf", "150 books, header page of pages, footer sum", 3, "图书编号");
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_NE(pages[i].find("图书馆借阅统计"), std::string::npos) << i;
        // Page i carries its own number against the total, for example "2/3" on the second page.
        EXPECT_NE(pages[i].find(Format("%d/3", int(i) + 1)), std::string::npos) << i;
        EXPECT_NE(pages[i].find("图书编号"), std::string::npos) << "titles repeat on page " << i;
    }
    EXPECT_NE(pages[0].find("图书1 "), std::string::npos);
    EXPECT_NE(pages[2].find("图书150"), std::string::npos);
    // 1 + 2 + ... + 150 on the last page only.
    EXPECT_NE(pages[2].find("11325"), std::string::npos);
    // The footer row with its total label is printed only after the last row, so the first page
    // has none.
    EXPECT_EQ(pages[0].find("合计"), std::string::npos);
    // Printing walks the data set, but the cursor is back on the first record afterwards.
    EXPECT_EQ(f->ds->RecNo(), 1) << "the cursor goes back where it was";
}

TEST_F(PrintFixture, selectedRecordsPrintAloneWithTheirSums) {
    make(10);
    TDBGridOptions o = f->grid->Options();
    // Rows can only be marked as selected once multi-select is on; without it the print would not
    // be limited to the selected rows.
    o << dgMultiSelect;
    f->grid->SetOptions(o);
    for (int rec : {2, 5, 7}) {
        // Each record is marked by moving the cursor onto it and then flagging the current row.
        f->ds->SetRecNo(rec);
        f->grid->SelectedRows()->SetCurrentSelected(true);
    }
    const auto pages = pdfPages(printToPdf(*print, "selected-rows.pdf"));
    listInIndex("selected-rows.pdf", "three selected records and their sum", 1, "B005");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("B005"), std::string::npos);
    // Record 3 was not selected, so it must not be printed.
    EXPECT_EQ(pages[0].find("B003"), std::string::npos);
    // With the same values that give 11325 for 150 records, the footer sums records 2, 5 and 7 to
    // 14. The spaces around it keep it from matching a longer number such as 140.
    EXPECT_NE(pages[0].find(" 14 "), std::string::npos) << pages[0];
}

TEST_F(PrintFixture, emptyDataSetPrintsTitlesAndFooters) {
    // Zero records: the print still produces a page with the titles and the footer row.
    make(0);
    const auto pages = pdfPages(printToPdf(*print, "empty.pdf"));
    listInIndex("empty.pdf", "no records: titles and the footer row", 1, "合计");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("图书编号"), std::string::npos);
    EXPECT_NE(pages[0].find("合计"), std::string::npos);
}

// A row taller than the page once made the printout start page after page
// with the same row, for ever.
TEST_F(PrintFixture, rowTallerThanThePagePrintsAloneAndGoesOn) {
    make(3);
    f->ds->SetRecNo(2);
    f->ds->Edit();
    // Thirteen characters, one per line in a narrow column.
    f->ds->FieldByName("BookName")->SetAsString("很长的书名很长的书名很长的");
    f->ds->Post();
    // At 20 pixels wide the column fits about one character per line, which makes the stretched
    // row taller than a page.
    f->grid->Columns()->Items(1)->SetWidth(20);
    // pghRowAutoStretch lets a row grow to the height of its wrapped text. Without it the row
    // would stay one line high.
    print->SetOptions({pghRowAutoStretch});
    print->Page()->TopMargin = Currency(24);
    const auto pages = pdfPages(printToPdf(*print, "tall-row.pdf"));
    listInIndex("tall-row.pdf", "a row taller than the page, cut, then the rest", 3, "图书编号");
    // The exact page count depends on fonts and page size, so only a range is checked. Finding
    // B003 on the last page proves the print got past the tall row.
    EXPECT_GE(pages.size(), 2u);
    EXPECT_LE(pages.size(), 4u);
    EXPECT_NE(pages.back().find("B003"), std::string::npos);
}

TEST_F(PrintFixture, wideGridSplitsIntoBandsOrFitsThePage) {
    make(5);
    // Four columns of 400 pixels each are wider than the page, so the default print splits them
    // into bands across pages.
    for (int i = 0; i < 4; ++i) f->grid->Columns()->Items(i)->SetWidth(400);
    auto pages = pdfPages(printToPdf(*print, "bands.pdf"));
    listInIndex("bands.pdf", "four wide columns in bands, titles repeated", 4, "");
    EXPECT_GE(pages.size(), 2u);
    // The options now hold only fit-to-width, so the same grid is scaled onto a single page.
    print->SetOptions({pghFitGridToPageWidth});
    pages = pdfPages(printToPdf(*print, "fit-to-width.pdf"));
    listInIndex("fit-to-width.pdf", "the same grid shrunk to one page", 1, "图书编号");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("金额"), std::string::npos);
}

TEST_F(PrintFixture, optimalWidthsFitTheTexts) {
    make(5);
    // Eight pixels is too narrow for any text; pghOptimalColWidths widens the column on paper to
    // fit its texts.
    f->grid->Columns()->Items(1)->SetWidth(8);
    print->SetOptions({pghOptimalColWidths});
    const auto pages = pdfPages(printToPdf(*print, "optimal-widths.pdf"));
    listInIndex("optimal-widths.pdf", "a column too narrow for its texts printed at their width", 1, "图书5");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("图书5"), std::string::npos);
}

// Two title levels, one upper caption too long for its two narrow
// columns: on paper it wraps inside its cell, its level grows to hold it,
// and the leaves' captions stand below it.
TEST_F(PrintFixture, multiLevelTitlesWrapInsideTheirCells) {
    // Built without make, because the columns and their two-level captions are added by hand here.
    f = std::make_unique<GridForm>(5);
    // The grid is disabled while the four columns are added and enabled again once all of them are
    // set up.
    f->grid->SetEnabled(false);
    f->grid->SetUseMultiTitle(true);
    const char* fields[] = {"Code", "BookName", "BookQty", "BookSum"};
    // The "|" splits a caption into levels: an upper caption and a leaf caption. Adjacent columns
    // with the same upper text share one parent node.
    const char* captions[] = {"图书|编号", "图书|名称", "馆藏库存情况统计|数量", "馆藏库存情况统计|金额"};
    // The long upper caption spans only 40 + 40 = 80 pixels, so on paper it has to wrap.
    const int widths[] = {90, 160, 40, 40};
    for (int i = 0; i < 4; ++i) {
        TColumnEh* c = f->grid->Columns()->Add();
        c->SetFieldName(fields[i]);
        c->Title()->SetCaption(captions[i]);
        c->SetWidth(widths[i]);
    }
    f->grid->SetEnabled(true);
    print = new TPrintDBGridEh(&f->form);
    print->SetDBGridEh(f->grid);
    const auto pages = pdfPages(printToPdf(*print, "multi-level-titles.pdf"));
    listInIndex("multi-level-titles.pdf", "two title levels, an upper caption wrapped over two narrow columns", 1,
                "编号");
    ASSERT_EQ(pages.size(), 1u);
    // Each parent node is reached from the first leaf under it: leaf 0 for the book pair, leaf 2
    // for the stock pair.
    THeadTreeNode* books = f->grid->LeafFieldArr(0)->ParentNode;
    THeadTreeNode* stock = f->grid->LeafFieldArr(2)->ParentNode;
    // A parent's printed span is the sum of its two leaves' spans.
    EXPECT_EQ(stock->PrintSpanWidth, f->grid->LeafFieldArr(2)->PrintSpanWidth + f->grid->LeafFieldArr(3)->PrintSpanWidth);
    EXPECT_EQ(books->PrintBandHeight, stock->PrintBandHeight) << "one level, one height";
    EXPECT_GT(stock->PrintBandHeight, f->grid->LeafFieldArr(2)->PrintBandHeight) << "two lines against one";
    EXPECT_EQ(f->grid->LeafFieldArr(0)->PrintBandHeight, f->grid->LeafFieldArr(2)->PrintBandHeight);

    // Read back: the wrapped caption's first and last characters on
    // different lines, both above the leaves' captions.
    std::vector<std::string> lines;
    // Splits page one's text into lines. A last line with no newline is closed at the end of the
    // text.
    for (size_t from = 0, nl; from < pages[0].size(); from = nl + 1) {
        nl = pages[0].find('\n', from);
        if (nl == std::string::npos) nl = pages[0].size();
        lines.push_back(pages[0].substr(from, nl - from));
    }
    // Returns the index of the first line containing t, or -1 if no line does.
    auto lineOf = [&](const std::string& t) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(t) != std::string::npos) return int(i);
        return -1;
    };
    // The first and last characters of the wrapped upper caption, and a leaf caption under it.
    const int first = lineOf("馆"), last = lineOf("计"), leaves = lineOf("数量");
    ASSERT_GE(first, 0);
    ASSERT_GE(last, 0);
    EXPECT_LT(first, last) << pages[0];
    EXPECT_LT(last, leaves) << pages[0];
    EXPECT_EQ(lineOf("编号"), leaves) << "the leaves stand on one line";
    EXPECT_NE(pages[0].find("图书5"), std::string::npos);
}

// A book name (at most 40 characters, the field's size) wider than its
// column in a list whose rows stretch to their text: on paper it breaks
// inside its cell, every character kept, and no line of the cell starts
// with closing punctuation.
struct WideNameRow {
    const char* name;
    const char* text;
    int width; // of the name's column, in pixels
};

// Combines the printing fixture with a parameter, so each WideNameRow runs as its own test.
class WideNameOnPaper : public PrintFixture, public ::testing::WithParamInterface<WideNameRow> {};

TEST_P(WideNameOnPaper, breaksInsideItsCellWithEveryCharacterAndNoLineStartingWithClosingPunctuation) {
    const WideNameRow& row = GetParam();
    make(3);
    f->ds->SetRecNo(2);
    f->ds->Edit();
    f->ds->FieldByName("BookName")->SetAsString(row.text);
    f->ds->Post();
    // Only the name column gets the row's width; the other columns keep the 90 pixels noted below.
    f->grid->Columns()->Items(1)->SetWidth(row.width);
    print->SetOptions({pghRowAutoStretch});
    // One file per row, named after the row, so the parameterised runs do not overwrite each
    // other.
    const std::string file = std::string("wide-name-") + row.name + ".pdf";
    const std::string pdf = printToPdf(*print, file);
    listInIndex(file, "a book name wider than its column, broken inside its cell", 1, "图书编号");

    // The titles are centred over their columns, 90 pixels wide but the
    // name's: the scale of the page and the name column's edges follow.
    double nameTitle = -1, qtyTitle = -1, nextRow = -1, rowTop = -1;
    const auto words = FirstPageWords(pdf);
    for (const PdfWord& w : words) {
        if (w.Text == "名称") nameTitle = (w.XMin + w.XMax) / 2;
        if (w.Text == "数量") qtyTitle = (w.XMin + w.XMax) / 2;
        // The tops of record 2 and record 3 bound the band in which record 2's name is printed.
        if (w.Text == "B002") rowTop = w.YMin;
        if (w.Text == "B003") nextRow = w.YMin;
    }
    ASSERT_TRUE(nameTitle > 0 && qtyTitle > 0 && rowTop > 0 && nextRow > 0);
    // The quantity title's centre lies half the name column plus half a 90-pixel column (45) to
    // the right of the name title's centre. For width 120 that is 105 pixels, so the distance
    // between the two centres divided by 105 gives PDF units per pixel.
    const double perPixel = (qtyTitle - nameTitle) / (row.width / 2.0 + 45);
    const double left = nameTitle - row.width / 2.0 * perPixel, right = nameTitle + row.width / 2.0 * perPixel;
    std::map<long, std::string> lines;
    for (const PdfWord& w : words) {
        // Keeps only the words that overlap both record 2's band and the name column's horizontal
        // span.
        if (w.YMin < rowTop - 1 || w.YMin >= nextRow - 1 || w.XMax <= left || w.XMin >= right) continue;
        EXPECT_LE(w.XMax, right + 0.1) << w.Text << " inside its cell";
        EXPECT_GE(w.XMin, left - 0.1) << w.Text << " inside its cell";
        // Words are grouped into lines by their rounded top, and the map's order puts the lines
        // top to bottom.
        lines[std::lround(w.YMin)] += w.Text;
    }
    std::string printed;
    for (const auto& [y, line] : lines) {
        printed += line;
        for (const char* closing : {"）", "，", "。"})
            EXPECT_NE(line.rfind(closing, 0), 0u) << "a line starts with " << closing << ": " << line;
    }
    EXPECT_EQ(printed, row.text) << "every character, in order";
    EXPECT_GE(lines.size(), 2u) << "on several lines";
}

// The same Chinese name is tried at 40 and at 52 pixels, so the breaks land in different places.
INSTANTIATE_TEST_SUITE_P(
    Rows, WideNameOnPaper,
    ::testing::Values(WideNameRow{"aLongWord", "Supercalifragilisticexpialidocious", 120},
                      WideNameRow{"aWebAddress", "https://www.example.com/isbn/9787111213", 120},
                      WideNameRow{"chineseInANarrowColumn", "图书馆（管理）系统，借书。还书", 40},
                      WideNameRow{"chineseInAWiderColumn", "图书馆（管理）系统，借书。还书", 52}),
    RowName());

struct MacroRow {
    const char* name;
    const char* text;
    const char* expected;
};

class PrintMacros : public ::testing::TestWithParam<MacroRow> {};

// Every row is expanded as page 2 of 5.
TEST_P(PrintMacros, expand) { EXPECT_EQ(TPrintDBGridEh::ExpandMacros(GetParam().text, 2, 5), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Rows, PrintMacros,
                         ::testing::Values(MacroRow{"pageOfPages", "&[Page]/&[Pages]", "2/5"},
                                           MacroRow{"anyLetterCase", "第&[page]页共&[PAGES]页", "第2页共5页"},
                                           MacroRow{"escapedStaysAsWritten", "&&[Page]", "&&[Page]"},
                                           MacroRow{"plainText", "图书馆", "图书馆"}),
                         RowName());

// "&[pages]" was replaced but did not start the counting pass: every page
// said 1.
TEST(PrintMacroDetection, pagesMacroInAnyCaseStartsTheCount) {
    // No owner is given; the object lives on the stack and is freed at the end of the test.
    TPrintDBGridEh p(nullptr);
    EXPECT_FALSE(p.UsesPagesMacro());
    p.PageFooter()->RightText()->Add("共&[pages]页");
    // Adding a lower-case "&[pages]" to a footer is enough to make the component report that the
    // page total is needed.
    EXPECT_TRUE(p.UsesPagesMacro());
}

TEST(PrintUnits, switchingUnitsConvertsMargins) {
    TPrintDBGridEh p(nullptr);
    p.SetUnits(Inches);
    // Comparing raw Currency values checks the exact stored margin, with no rounding slack, after
    // each switch of units.
    EXPECT_EQ(p.Page()->LeftMargin, Currency::FromRaw(7874));
    p.SetUnits(MM);
    EXPECT_EQ(p.Page()->LeftMargin, Currency::FromRaw(20000));
}

TEST(PreviewPrinter, pageCountWhileDrawingAndAfter) {
    TPreviewBox box(nullptr);
    TPrinterPreview* pp = box.Printer();
    pp->BeginDoc();
    // After BeginDoc the box counts the page being drawn.
    EXPECT_EQ(box.PageCount(), 1);
    pp->NewPage();
    pp->NewPage();
    // While drawing, the box stays one page behind: three pages exist after two NewPage calls, but
    // it reports 2.
    EXPECT_EQ(box.PageCount(), 2);
    pp->Abort();
    pp->EndDoc();
    // After Abort and then EndDoc, all three pages are counted by both the box and the preview
    // printer.
    EXPECT_EQ(box.PageCount(), 3);
    EXPECT_EQ(pp->PageCount(), 3);
}

TEST(PreviewPrinter, devicesQuestionsGoToItsOwnPrinterTheSharedOnesToTheSystems) {
    TPreviewBox box(nullptr);
    TPrinterPreview* pp = box.Printer();
    // The preview has a printer of its own, distinct from the system printer.
    TPrinter* own = pp->OwnPrinter();
    ASSERT_NE(own, Printer());
    pp->BeginDoc();
    // The page is recorded on a metafile; the device is the printer's.
    EXPECT_EQ(pp->GetHandle(), own->Canvas());
    EXPECT_NE(pp->GetHandle(), pp->GetCanvas());
    EXPECT_EQ(pp->GetFonts(), own->Fonts());
    EXPECT_EQ(pp->GetCapabilities(), own->Capabilities());
    pp->EndDoc();
    TVirtualPrinter* shared = SharedVirtualPrinter();
    EXPECT_EQ(shared->GetHandle(), Printer()->Canvas());
    EXPECT_EQ(shared->GetFonts(), Printer()->Fonts());
    EXPECT_EQ(shared->GetCapabilities(), Printer()->Capabilities());
    // The full page width is the printable width plus the physical offset on both sides.
    EXPECT_EQ(shared->GetFullPageWidth(), Printer()->PageWidth() + 2 * Printer()->GetDeviceCaps(PHYSICALOFFSETX));
}

TEST_F(PrintFixture, previewShowsThePagesModally) {
    make(150);
    print->PageHeader()->CenterText()->Add("&[Page]/&[Pages]");
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    int seenPages = 0;
    std::string status;
    // The script catches the modal preview form, runs this callback while the form is shown, and
    // closes it with mrCancel.
    script.ExpectForm("TPreviewFormEh", mrCancel, {}, [&](TCustomForm* form) {
        auto* pf = static_cast<TPreviewFormEh*>(form);
        ProcessEvents();
        // Results are copied into outer variables because ShowPreview does not return until the
        // form is closed.
        seenPages = pf->PreviewEh1->PageCount();
        std::vector<std::string> texts;
        for (auto* r : pf->PreviewEh1->Printer()->Page(0)->TextRecords()) texts.push_back(r->Text);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "图书编号"), texts.end());
        // The failure message prints every recorded text of page one.
        EXPECT_NE(std::find(texts.begin(), texts.end(), "1/3"), texts.end()) << ::testing::PrintToString(texts);
        status = pf->StatusBar1->SimpleText();
        SaveFormPng(form, std::string(BUILD_DIR) + "/test-output/screens/gridlib-preview.png");
        // Clicking the next-page button moves the preview to page 2.
        SendClick(pf->tbtNextPage);
        EXPECT_EQ(pf->PreviewEh1->PageNumber(), 2);
    });
    print->ShowPreview();
    EXPECT_EQ(seenPages, 3);
    EXPECT_EQ(status, "第 1 页 / 共 3 页");
}

TEST_F(PrintFixture, thePreviewsPrintButtonAsksThenPrintsOnThePreviewsOwnPrinter) {
    make(150);
    ForceDirectories(kOut);
    const std::string own = kOut + "preview-print-own.pdf", system = kOut + "preview-print-system.pdf";
    remove(own.c_str());
    remove(system.c_str());
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    // The system printer writes to a separate file, so a print that went to it instead of the
    // preview's printer shows up in the last check.
    Printer()->SetFileName(system);
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TPreviewFormEh", mrCancel, {}, [&](TCustomForm* form) {
        auto* pf = static_cast<TPreviewFormEh*>(form);
        ProcessEvents();
        TPrinter* p = pf->PreviewEh1->Printer()->OwnPrinter();
        p->SetPrinterIndex(p->PdfPrinterIndex());
        p->SetFileName(own);
        // Each dialog answer is queued before the click: result 0 cancels the print dialog, result
        // 1 confirms it.
        script.Expect(TSeamAnswer{.Kind = TSeamKind::PrintDialog, .Result = 0});
        SendClick(pf->tbtPrint);
        EXPECT_FALSE(FileExists(own)) << "a cancelled dialog prints nothing";
        script.Expect(TSeamAnswer{.Kind = TSeamKind::PrintDialog, .Result = 1});
        SendClick(pf->tbtPrint);
    });
    print->ShowPreview();
    // The confirmed print put all three pages into the preview printer's own file.
    EXPECT_EQ(pdfPages(own).size(), 3u);
    EXPECT_FALSE(FileExists(system));
}

} // namespace
