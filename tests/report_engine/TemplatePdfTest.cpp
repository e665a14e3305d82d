// The system's fourteen report templates, made by the build's generator,
// built over Chinese fixture rows and printed through the PDF printer into
// build/test-output/reports/. pdftotext checks pages and texts; the label
// pages go through pdftoppm and zbarimg, as a scanner would read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "db/ListDataSet.h"
#include "Printers.h"
#include "SysUtils.h"
#include "Metafile.h"
#include "TestKit.h"
#include "report/model/RM_Report.h"
#include "report/preview/RM_Preview.h"

#include "support/ReportOutput.h"

namespace {

// Runs the template generator once per process, on the offscreen Qt platform, into a directory
// named with the process id, so parallel test processes never share output. The static lambda
// caches the path, and its trailing slash lets callers append a template file name directly.
std::string templatesDir() {
    static std::string dir = [] {
        std::string d = std::string(BUILD_DIR) + "/test-tmp-templates-" + std::to_string(getpid()) + "/";
        CommandOutput("QT_QPA_PLATFORM=offscreen " BUILD_DIR "/tools/MakeReportTemplates " + d + " --force");
        return d;
    }();
    return dir;
}

// One row of the template table. name names the test and its PDF; fields are the data set's
// columns in order; rows is how many fixture rows to build; firstPageText must appear on page 1
// and lastPageText on the last page; barcodes turns on scanning page 1.
struct TemplateCase {
    const char* name;
    const char* file;
    std::vector<const char*> fields;
    int rows;
    const char* firstPageText;
    const char* lastPageText; // "" for none
    bool barcodes;
};
// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

// A value for a field of row i that reads like the real thing.
Variant valueFor(const std::string& field, int i) {
    // Fields are matched on their upper-cased name, so "Code" and "CODE" get the same value. A
    // field matching no rule gets its own name plus the row index, e.g. "BookPosi3" for row 3.
    static const char* titles[] = {"红楼梦", "三国演义", "水浒传", "西游记", "围城", "边城", "呐喊", "家"};
    static const char* names[] = {"张三", "李四", "王五", "赵六", "钱七"};
    std::string f = UpperCase(field);
    char code[16];
    // Eight digits from 10000000 + i, so row 0 is "10000000" and row 1 is "10000001", the two
    // codes the barcode scan below looks for.
    snprintf(code, sizeof code, "%08d", 10000000 + i);
    if (f == "CODE" || f == "BARCODE") return std::string(code);
    if (f == "NAME" || f == "BNAME") return std::string(titles[i % 8]) + std::to_string(i);
    if (f == "WRITER" || f == "RNAME") return std::string(names[i % 5]);
    if (f == "PUBLISHER" || f == "DEPARTMENT") return std::string("人民文学出版社");
    // Prices cycle over seven values: row 9 gives 10 + 2 + 0.5 = 12.5, and BOOKSUM for the same
    // row gives 2 * 12 + 1 = 25.
    if (f == "BOOKPRICE" || f == "FINESUM" || f == "DEPOSUM") return double(10 + i % 7) + 0.5;
    if (f == "BOOKSUM") return double(2 * (10 + i % 7) + 1);
    if (f == "REGQTY" || f == "CEQTY" || f == "CEQTY1") return 2;
    if (f == "LIMITDAY" || f == "LIMITDAY1") return 30;
    if (f == "RENEWTIME") return 1;
    // The day cycles 1 to 28, so every row's date exists in March.
    if (f == "REGDATE" || f == "REJECTDATE") return TDateTime(EncodeDate(2024, 3, 1 + i % 28));
    if (f == "SCODE1") return std::string("I247.5");
    if (f == "SCODE2") return std::string("C" + std::to_string(100 + i));
    if (f == "SCODE3") return std::string("2024");
    if (f == "SORTCODE") return std::string(i % 2 ? "学生" : "教师");
    if (f == "SAX") return std::string(i % 2 ? "男" : "女");
    return std::string(field) + std::to_string(i);
}

class Templates : public ::testing::TestWithParam<TemplateCase> {};

// Builds a data set from the case, loads and prepares its template, prints it to PDF, then checks
// the page count and texts with pdftotext and, for label templates, reads the barcodes off a 300
// dpi render of page 1.
TEST_P(Templates, printToPdfWithTheirTextsAndPages) {
    const TemplateCase& c = GetParam();
    // Every component hangs off one named owner, and the data sets get fixed names, because the
    // templates refer to them by name.
    TComponent owner(nullptr);
    owner.SetName("FrmTest");
    TListDataSet data(&owner);
    for (auto* f : c.fields) {
        std::string u = UpperCase(f);
        // Column types are chosen from the same name lists valueFor uses, so each column's type
        // matches the values put in it; strings are 60 wide, other types take size 0.
        TFieldType t = ftString;
        if (u == "BOOKPRICE" || u == "FINESUM" || u == "DEPOSUM" || u == "BOOKSUM")
            t = ftFloat;
        else if (u == "REGQTY" || u == "CEQTY" || u == "CEQTY1" || u == "LIMITDAY" || u == "LIMITDAY1" ||
                 u == "RENEWTIME")
            t = ftInteger;
        else if (u == "REGDATE" || u == "REJECTDATE")
            t = ftDate;
        data.FieldDefs().Add(f, t, t == ftString ? 60 : 0);
    }
    // Each row's values follow c.fields in order, so they line up with the field definitions added
    // above.
    for (int i = 0; i < c.rows; ++i) {
        std::vector<Variant> row;
        for (auto* f : c.fields) row.push_back(valueFor(f, i));
        data.AddRow(row);
    }
    data.Open();
    // The reader card back reads the library's rules from the window's
    // settings query.
    TListDataSet settings(&owner);
    settings.SetName("ADOQuery1");
    settings.FieldDefs().Add("Rcardmemo", ftString, 200);
    settings.AddRow({std::string("一、本证只限本人使用。二、借书期限为三十天，逾期按规定交纳滞纳金。")});
    settings.Open();
    // The report reads the fixture rows through this wrapper, under the name the templates use.
    TRMDBDataSet rm(&owner);
    rm.SetName("RMDBDataSet1");
    rm.SetDataSet(&data);

    TRMReport r(&owner);
    ASSERT_TRUE(r.LoadFromFile(templatesDir() + c.file)) << r.LastError;
    // Templates print this variable; for the barcode labels it is also the text expected on page
    // 1.
    r.Variables["馆名"] = std::string("实验中学图书馆");
    ASSERT_TRUE(r.PrepareReport());
    EXPECT_TRUE(r.BuildErrors.empty()) << r.BuildErrors[0];
    // The number of prepared pages is the page count the PDF must match.
    int pages = r.EMFPages.Count();
    ASSERT_GT(pages, 0);

    std::string pdf = ReportsFolder() + c.name + ".pdf";
    // The old file is removed so that FileExists below proves this run wrote it.
    remove(pdf.c_str());
    // Selects the PDF printer and its target file; with the dialog off, printing runs without
    // asking.
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    r.ShowPrintDialog = false;
    ASSERT_TRUE(r.PrintPreparedReport());
    ASSERT_TRUE(FileExists(pdf));

    IndexReport(std::string(c.name) + ".pdf", c.file, pages, c.firstPageText);

    // With -layout, pdftotext separates pages with form feeds, which the loop below splits on.
    std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    std::vector<std::string> pageTexts;
    std::stringstream ss(text);
    std::string pg;
    while (std::getline(ss, pg, '\f')) pageTexts.push_back(pg);
    // The text after the last form feed is empty and is dropped, so the piece count equals the
    // page count.
    if (!pageTexts.empty() && Trim(pageTexts.back()).empty()) pageTexts.pop_back();
    ASSERT_EQ(int(pageTexts.size()), pages);
    EXPECT_NE(pageTexts[0].find(c.firstPageText), std::string::npos) << pageTexts[0];
    // Page 1's footer must name the total, e.g. "第 1 页 共 3 页" for a three-page report.
    EXPECT_NE(pageTexts[0].find("第 1 页 共 " + std::to_string(pages) + " 页"), std::string::npos) << pageTexts[0];
    // An empty lastPageText means there is no last-page check.
    if (*c.lastPageText) {
        EXPECT_NE(pageTexts.back().find(c.lastPageText), std::string::npos) << pageTexts.back();
    }

    if (c.barcodes) {
        // pdftoppm appends a page number to this prefix, padded differently depending on the
        // document, so both the "-1" and "-01" names are tried and the missing one fails silently.
        std::string png = ReportsFolder() + c.name + "-p1";
        CommandOutput("pdftoppm -r 300 -f 1 -l 1 -png '" + pdf + "' '" + png + "'");
        std::string scan =
            CommandOutput("zbarimg -q '" + png + "-1.png' 2>/dev/null; zbarimg -q '" + png + "-01.png' 2>/dev/null");
        EXPECT_NE(scan.find("CODE-39:10000000"), std::string::npos) << scan;
        EXPECT_NE(scan.find("CODE-39:10000001"), std::string::npos) << scan;
    }
}

// Fourteen cases. Each field list names the columns its template binds; where the last-page text
// is a count, it equals the rows, as in "共 20 条" for 20 publishers.
const std::vector<TemplateCase> kTemplates = {
    {"bookList",
     "BookData.rmf",
     {"Code", "Name", "Writer", "Publisher", "SortCode", "BookPosi", "BookPrice"},
     80,
     "图书清单",
     "合计金额：",
     false},
    {"preCatalogueList",
     "BookDataPre.rmf",
     {"Name", "Writer", "Publisher", "BookIsbn", "SortCode", "BookPrice"},
     30,
     "预编目清单",
     "合计金额：",
     false},
    {"publishers", "BookPubData.rmf", {"Code", "Isbn", "PY"}, 20, "出版社清单", "共 20 条", false},
    {"ordering",
     "BookShortData.rmf",
     {"Code", "Name", "Publisher", "BookPrice", "RegQty", "BookSum"},
     25,
     "图书订购清单",
     "合计金额：",
     false},
    {"writeOffs",
     "BookRejectData.rmf",
     {"Code", "BName", "Writer", "RejectDate", "RName", "Remarks", "Finesum"},
     12,
     "图书注销清单",
     "合计金额：",
     false},
    {"periodicals",
     "MagzData.rmf",
     {"Code", "Name", "Orderyear", "PeriodNo", "Publisher", "BookPrice"},
     40,
     "期刊清单",
     "合计金额：",
     false},
    {"subscriptions",
     "MagzOrderData.rmf",
     {"Code", "Name", "PostNo", "Pubfreq", "BookPrice", "RegQty", "BookSum"},
     15,
     "期刊订阅清单",
     "合计金额：",
     false},
    {"periodicalWriteOffs",
     "MagzRejectData.rmf",
     {"Code", "BName", "Orderyear", "PeriodNo", "RejectDate", "RName", "Finesum"},
     8,
     "期刊注销清单",
     "合计金额：",
     false},
    {"readers",
     "ReaderData.rmf",
     {"Code", "Name", "Sax", "SortCode", "Department", "RegDate", "DepoSum"},
     50,
     "读者清单",
     "合计金额：",
     false},
    {"readerTypes",
     "ReadertypeData.rmf",
     {"Code", "CeQty", "LimitDay", "RenewTime", "CeQty1", "LimitDay1"},
     4,
     "读者类型",
     "共 4 条",
     false},
    {"barcodeLabels", "PrintBar.rmf", {"Barcode"}, 24, "实验中学图书馆", "", true},
    {"spineLabels", "PrintLab.rmf", {"Scode1", "Scode2", "Scode3", "BarCode"}, 30, "I247.5", "", false},
    {"readerCards", "ReaderCard.rmf", {"Code", "Name", "SortCode", "Department"}, 6, "实验中学图书馆借书证", "", true},
    {"readerCardBacks", "ReaderCardB.rmf", {"Code", "Name"}, 4, "借书须知", "", false},
};
// What the designer's check says of a template is what its build does:
// every text and script of every shipped template passes, as each builds.
TEST_P(Templates, passTheDesignersCheck) {
    // Loads the template only; no data set or build is needed for the designer's check.
    TComponent owner(nullptr);
    TRMReport r(&owner);
    ASSERT_TRUE(r.LoadFromFile(templatesDir() + GetParam().file)) << r.LastError;
    std::vector<std::string> faults;
    for (int i = 0; i < r.Pages.Count(); ++i) {
        // A check returns an empty string when it finds nothing, so empty results are dropped
        // below.
        faults.push_back(RMCheckScript(&r, r.Pages[i]->Script));
        for (auto& o : r.Pages[i]->Objects) {
            faults.push_back(RMCheckScript(&r, o->OnBeforePrint));
            // Only memos whose text is not flagged flTextOnly have their text checked.
            if (auto* m = dynamic_cast<TRMMemoView*>(o.get()); m && !(m->Flags & flTextOnly))
                faults.push_back(RMCheckText(&r, m->Memo));
        }
    }
    faults.erase(std::remove(faults.begin(), faults.end(), std::string()), faults.end());
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// Each instance is named after its case, e.g.
// Report/Templates.printToPdfWithTheirTextsAndPages/bookList.
INSTANTIATE_TEST_SUITE_P(Report, Templates, ::testing::ValuesIn(kTemplates),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- placement on paper

// One word pdftotext found, in PDF points.
struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// Reads page 1 as XHTML word boxes from pdftotext -bbox. The regex expects the attributes in the
// order xMin, yMin, xMax, yMax with unsigned decimal values; a word whose element does not match
// is skipped.
std::vector<Word> wordsOf(const std::string& pdf) {
    std::vector<Word> out;
    const std::string html = CommandOutput("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -");
    std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        out.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return out;
}

// Page 1 rendered at 300 dpi in grey, one byte a pixel.
struct Raster {
    int width = 0, height = 0;
    std::vector<uint8_t> gray;
    // A pixel counts as dark below half of the 0–255 grey range.
    bool dark(int x, int y) const { return gray[size_t(y) * size_t(width) + size_t(x)] < 128; }
};

// Strips ".pdf" (four characters) and renders page 1 as a grey PGM. Because of -singlefile the
// output has no page suffix. The header is read as magic, width, height and maxval; f.get() skips
// the single whitespace byte before the pixel data. The data is read as one byte a pixel.
Raster rasterOf(const std::string& pdf) {
    const std::string base = pdf.substr(0, pdf.size() - 4) + "-gray";
    CommandOutput("pdftoppm -r 300 -gray -f 1 -l 1 -singlefile '" + pdf + "' '" + base + "'");
    std::ifstream f(base + ".pgm", std::ios::binary);
    std::string magic;
    Raster r;
    int maxval = 0;
    f >> magic >> r.width >> r.height >> maxval;
    f.get();
    r.gray.resize(size_t(r.width) * size_t(r.height));
    f.read(reinterpret_cast<char*>(r.gray.data()), std::streamsize(r.gray.size()));
    return r;
}

// What a scanner reads in a box of page 1 (points), one code a line.
std::string scanBox(const std::string& pdf, double x, double y, double w, double h) {
    // Points to 300 dpi pixels: 72 pt become 300 px, so 36 pt become 150.
    auto px = [](double pt) { return std::to_string(int(pt * 300 / 72)); };
    const std::string base = pdf.substr(0, pdf.size() - 4) + "-box";
    CommandOutput("pdftoppm -r 300 -f 1 -l 1 -singlefile -png -x " + px(x) + " -y " + px(y) + " -W " + px(w) +
                  " -H " + px(h) + " '" + pdf + "' '" + base + "'");
    // --raw prints only each code's data and a newline, with no symbology prefix, so one code
    // reads exactly as the code plus "\n".
    return CommandOutput("zbarimg -q --raw '" + base + ".png' 2>/dev/null");
}

// Barcode labels of codes long and short, printed to PDF: a scanner reads
// every code, and every code's line of text lies under its own bars,
// centred on them, and inside its own label of the four across.
TEST(BarcodeLabels, everyCodeLiesUnderItsOwnBarsInsideItsOwnLabel) {
    // Codes of four to eight characters. Six codes over four columns put the fifth and sixth into
    // the first two columns of the second row.
    const std::vector<std::string> codes = {"0001", "A0098", "B00021", "10000000", "LIB00123", "C2024001"};
    TComponent owner(nullptr);
    owner.SetName("FrmTest");
    TListDataSet data(&owner);
    data.FieldDefs().Add("Barcode", ftString, 30);
    for (auto& c : codes) data.AddRow({c});
    data.Open();
    TRMDBDataSet rm(&owner);
    rm.SetName("RMDBDataSet1");
    rm.SetDataSet(&data);
    TRMReport r(&owner);
    ASSERT_TRUE(r.LoadFromFile(templatesDir() + "PrintBar.rmf")) << r.LastError;
    r.Variables["馆名"] = std::string("实验中学图书馆");
    ASSERT_TRUE(r.PrepareReport());
    const std::string pdf = ReportsFolder() + "barcodeLabelsPlacement.pdf";
    remove(pdf.c_str());
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    r.ShowPrintDialog = false;
    ASSERT_TRUE(r.PrintPreparedReport());
    IndexReport("barcodeLabelsPlacement.pdf", "PrintBar.rmf", r.EMFPages.Count(), "实验中学图书馆");

    // The label columns: a quarter of the printable width each, from the
    // left margin (15 mm), in points.
    TRMPage* design = r.Pages[0];
    // Converts design units to points at 72/96, e.g. 96 units become 72 pt.
    const double px = 72.0 / 96.0, left = design->PrintableLeft() * px;
    const double label = (design->PrintableWidth() / 4) * px;
    const std::vector<Word> words = wordsOf(pdf);
    const Raster page = rasterOf(pdf);
    const double toPx = 300.0 / 72.0;
    for (size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        auto word = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == codes[i]; });
        ASSERT_NE(word, words.end()) << "no line of text";
        // The label's column comes from i % 4, matching four labels across.
        const double labelLeft = left + double(i % 4) * label, labelRight = labelLeft + label;
        EXPECT_GE(word->xMin, labelLeft);
        EXPECT_LE(word->xMax, labelRight);
        // The bars: every dark pixel of the label's column in the rows
        // just above the text.
        int barsLeft = 1 << 30, barsRight = -1, barsTop = 1 << 30;
        // Searches the band from 30 pt down to 2 pt above the top of the text, converted to pixel
        // rows, across the label's column only.
        for (int y = int((word->yMin - 30) * toPx); y < int((word->yMin - 2) * toPx); ++y)
            for (int x = int(labelLeft * toPx); x < int(labelRight * toPx); ++x)
                if (page.dark(x, y)) {
                    barsLeft = std::min(barsLeft, x);
                    barsRight = std::max(barsRight, x);
                    barsTop = std::min(barsTop, y);
                }
        ASSERT_GE(barsRight, 0) << "no bars above the text";
        // Inside the label, not touching its edges (a code running into
        // the next label would).
        EXPECT_GT(barsLeft, int(labelLeft * toPx) + 2);
        EXPECT_LT(barsRight, int(labelRight * toPx) - 2);
        // Both middles are in points; the text may sit up to 2 pt off the centre of its bars.
        const double barsMiddle = (barsLeft + barsRight) / 2.0 / toPx, textMiddle = (word->xMin + word->xMax) / 2;
        EXPECT_NEAR(textMiddle, barsMiddle, 2.0) << "the text is centred under its bars";
        // A scanner reads the code from the label alone.
        const double top = barsTop / toPx - 4;
        EXPECT_EQ(scanBox(pdf, labelLeft, top, label, word->yMax + 4 - top), codes[i] + "\n");
    }
}

// A long ISBN in the pre-catalogue list wraps inside its column: all of it
// prints, on two lines, and the row grows to hold it.
TEST(ListTemplates, longIsbnWrapsInsideItsColumn) {
    TComponent owner(nullptr);
    owner.SetName("FrmTest");
    TListDataSet data(&owner);
    // The same columns as the pre-catalogue case, with BookPrice as the only float.
    for (const char* f : {"Name", "Writer", "Publisher", "BookIsbn", "SortCode"}) data.FieldDefs().Add(f, ftString, 60);
    data.FieldDefs().Add("BookPrice", ftFloat);
    data.AddRow({std::string("红楼梦"), std::string("曹雪芹"), std::string("人民文学出版社"),
                 std::string("ISBN 978-7-02-000220-1"), std::string("I242.47"), 59.7});
    data.AddRow({std::string("围城"), std::string("钱锺书"), std::string("人民文学出版社"),
                 std::string("9787020090553"), std::string("I246.57"), 39.0});
    data.Open();
    TRMDBDataSet rm(&owner);
    rm.SetName("RMDBDataSet1");
    rm.SetDataSet(&data);
    TRMReport r(&owner);
    ASSERT_TRUE(r.LoadFromFile(templatesDir() + "BookDataPre.rmf")) << r.LastError;
    r.Variables["馆名"] = std::string("实验中学图书馆");
    // The ISBN column a little narrower than the long ISBN, as a library
    // that widened the title column would have it.
    auto* isbn = dynamic_cast<TRMMemoView*>([&]() -> TRMView* {
        for (auto& o : r.Pages[0]->Objects)
            if (!o->Memo.empty() && o->Memo[0] == "[BookIsbn]") return o.get();
        return nullptr;
    }());
    ASSERT_NE(isbn, nullptr);
    // At 110 design units the column is narrower than the 22-character ISBN, which forces a wrap.
    isbn->Width = 110;
    // The report is prepared after the width change, so the built page uses it.
    ASSERT_TRUE(r.PrepareReport());
    std::vector<std::string> texts;
    {
        // Draws the built page 0 onto a metafile canvas to collect its text records in drawing
        // order. The page is visible only for the draw, then its flag is put back and its unpacked
        // copy freed.
        TMetafile mf;
        TMetafileCanvas c(&mf);
        auto& pg = r.EMFPages[0];
        pg.Visible = true;
        r.EMFPages.Draw(0, &c, TRect(0, 0, pg.PageWidth, pg.PageHeight));
        pg.Visible = false;
        r.EMFPages.FreeUnpacked(0);
        for (auto* t : c.TextRecords()) texts.push_back(t->Text);
    }
    // The lines of the cell, one after the other, give the whole ISBN.
    // (The first "ISBN" is the column's caption.)
    auto at = std::find_if(texts.rbegin(), texts.rend(), [](const std::string& t) { return t.rfind("ISBN", 0) == 0; })
                  .base();
    ASSERT_NE(at, texts.begin());
    --at;
    std::string joined;
    int lines = 0;
    // Joins up to four lines until 22 bytes, the length of "ISBN 978-7-02-000220-1"; at least two
    // lines means the text wrapped.
    for (auto it = at; it != texts.end() && joined.size() < 22 && lines < 4; ++it, ++lines) joined += *it + " ";
    EXPECT_GE(lines, 2);
    // Spaces are removed so that where the wrap broke does not matter.
    std::erase(joined, ' ');
    EXPECT_EQ(joined, "ISBN978-7-02-000220-1");
    // The short ISBN fits its column and prints as one piece.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "9787020090553"), texts.end());

    // Saves a screenshot of the preview of the built report to the screens folder.
    TRMPreviewForm w(nullptr, &r);
    ShowAndActivate(&w);
    ProcessEvents();
    const std::string screens = std::string(BUILD_DIR) + "/test-output/screens/";
    ForceDirectories(screens);
    EXPECT_TRUE(SaveFormPng(&w, screens + "report-list-long-isbn-wrapped.png"));
}

} // namespace
