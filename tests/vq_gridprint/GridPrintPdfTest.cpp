// Grid reports printed to PDF files and read back with pdftotext: a list of
// Chinese data three span pages wide, and a grouped list with its group
// sums and total in money. Both are listed in the output folder's index.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

#include "Printers.h"
#include "SysUtils.h"
#include "support/PrintIndex.h"
#include "support/TestNames.h"
#include "vq/gridprint/QrPrinter.h"
#include "vq_gridprint/GridPrintFixture.h"

using namespace vq::gridprint;

namespace {

namespace fs = std::filesystem;

std::string OutDir() {
    const char* lane = getenv("QT_QPA_PLATFORM");
    std::string dir = std::string(BUILD_DIR) + "/test-output/gridprint/";
    if (lane && std::string(lane) != "offscreen") dir += std::string(lane) + "/";
    ForceDirectories(dir);
    return dir;
}

// Prints what the component lays out, on the PDF printer, into file.
std::vector<std::string> PrintToPdf(TVQPrintGrid& pg, const std::string& file) {
    fs::remove(file);
    pg.SetActive(true);
    EXPECT_TRUE(pg.Active());
    pg.Report()->Prepare();
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(file);
    PrintQrPages(pg.Report()->Printer(), Printer(), pg.Report()->Title, 0, 0, 1, true);
    pg.SetActive(false);
    return PdfPageTexts(file);
}

double MmToPoints(double mm) { return mm / 25.4 * 72; }

// The first page's width and height in points, as pdfinfo reads them.
std::pair<double, double> PdfPageSize(const std::string& pdf) {
    std::string info;
    FILE* p = popen(("pdfinfo '" + pdf + "'").c_str(), "r");
    char buf[4096];
    for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) info.append(buf, n);
    if (p) pclose(p);
    std::smatch m;
    if (!std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) return {0, 0};
    return {std::stod(m[1]), std::stod(m[2])};
}

std::unique_ptr<TVqMemTable> Holdings() {
    auto t = std::make_unique<TVqMemTable>(nullptr);
    for (const char* f : {"索书号", "书名", "作者", "出版社", "出版日期", "馆藏地点"}) t->FieldDefs().Add(f, ftString, 30);
    t->FieldDefs().Add("类别", ftString, 10);
    t->FieldDefs().Add("价格", ftCurrency);
    t->Open();
    struct Row {
        const char *code, *title, *author, *press, *date, *place, *kind;
        Currency price;
    };
    const Row rows[] = {
        {"I247.5/12", "平凡的世界", "路遥", "人民文学出版社", "2017-06", "一楼文学书库", "文学", Currency::FromRaw(798000)},
        {"I247.5/31", "活着", "余华", "作家出版社", "2012-08", "一楼文学书库", "文学", Currency::FromRaw(200000)},
        {"K207/8", "万历十五年", "黄仁宇", "中华书局", "2014-03", "二楼历史书库", "历史", Currency::FromRaw(360000)},
        {"K825/15", "苏东坡传", "林语堂", "湖南文艺出版社", "2018-01", "二楼历史书库", "历史", Currency::FromRaw(395550)},
        {"TP312/66", "C++程序设计", "谭浩强", "清华大学出版社", "2015-05", "三楼科技书库", "科技", Currency::FromRaw(495000)},
    };
    for (const Row& r : rows) {
        t->Append();
        const char* values[] = {r.code, r.title, r.author, r.press, r.date, r.place};
        const char* names[] = {"索书号", "书名", "作者", "出版社", "出版日期", "馆藏地点"};
        for (int i = 0; i < 6; ++i) t->FieldByName(names[i])->SetAsString(values[i]);
        t->FieldByName("类别")->SetAsString(r.kind);
        t->FieldByName("价格")->SetAsCurrency(r.price);
        t->Post();
    }
    t->First();
    return t;
}

TEST(GridPrintPdf, aChineseListThreeSpanPagesWideRepeatsItsFixedColumn) {
    RegisterGridReportFunctions();
    auto data = Holdings();
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    pg.PageTitle1 = "馆藏图书清单";
    pg.AutoPageVertToHorz = false;
    pg.FixedCols = 1;
    for (const char* line : {"索书号,150", "书名,250", "作者,250", "出版社,250", "出版日期,250", "馆藏地点,250"})
        pg.ColumnsLayout.Add(line);
    const std::string file = OutDir() + "qr-spanned-chinese.pdf";
    const auto pages = PrintToPdf(pg, file);
    ASSERT_EQ(pages.size(), 3u);
    const char* own[] = {"平凡的世界", "人民文学出版社", "一楼文学书库"};
    for (int p = 0; p < 3; ++p) {
        EXPECT_NE(pages[p].find("索书号"), std::string::npos) << "page " << p + 1 << " repeats the fixed column";
        EXPECT_NE(pages[p].find("TP312/66"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(pages[p].find(own[p]), std::string::npos) << "page " << p + 1;
        EXPECT_EQ(pages[p].find("(续页)") != std::string::npos, p > 0) << "page " << p + 1;
        EXPECT_NE(pages[p].find("第 1 页"), std::string::npos) << "each span page of one page is its page 1";
    }
    ListInPrintIndex(OutDir(), fs::path(file).filename().string(),
                     "grid report: Chinese list in three span pages, call number repeated", 3, "索书号");
}

TEST(GridPrintPdf, aGroupedListShowsItsGroupSumsAndTotalInYuan) {
    RegisterGridReportFunctions();
    auto data = Holdings();
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    pg.PageTitle1 = "分类馆藏统计";
    pg.AutoPageVertToHorz = false;
    for (const char* line : {"类别,80", "书名,200", "作者,120", "价格,120"}) pg.ColumnsLayout.Add(line);
    pg.GroupExpr = "类别";
    pg.GroupTitleExpr = "'类别：'+类别";
    pg.SumPageColumn.Add("价格,'小计 '+RMB(SUM(价格))");
    pg.SumTotalColumn.Add("价格,'合计 '+RMB(SUM(价格))");
    const std::string file = OutDir() + "qr-grouped-sums.pdf";
    const auto pages = PrintToPdf(pg, file);
    ASSERT_EQ(pages.size(), 1u);
    // 79.80 + 20.00; 36.00 + 39.555 (to the cent, halves to even: 39.56).
    for (const char* want : {"类别：文学", "小计 ￥99.80", "类别：历史", "小计 ￥75.56", "类别：科技", "小计 ￥49.50",
                             "合计 ￥224.86"})
        EXPECT_NE(pages[0].find(want), std::string::npos) << want << " in\n" << pages[0];
    ListInPrintIndex(OutDir(), fs::path(file).filename().string(), "grid report: grouped list with group sums and a total",
                     1, "合计");
}

// Personal names holding characters GBK lacks are printed as the data holds
// them, drawn from a face that has their glyphs (of the Chinese faces only
// the CJK family holds 𬱖). pdftotext gives back what lies in the basic
// plane; the PDF writer maps no glyph beyond it to its character, so for
// 𠮷 and 𬱖 the text shows no question mark and the embedded faces show the
// family that holds them.
TEST(GridPrintPdf, namesBeyondGbkArePrintedWithTheirGlyphs) {
    RegisterGridReportFunctions();
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->FieldDefs().Add("读者", ftString, 20);
    t->FieldDefs().Add("证号", ftString, 10);
    t->Open();
    const char* names[][2] = {{"李𠮷", "R001"}, {"䶮王", "R002"}, {"张𬱖明", "R003"}};
    for (const auto& n : names) {
        t->Append();
        t->FieldByName("读者")->SetAsString(n[0]);
        t->FieldByName("证号")->SetAsString(n[1]);
        t->Post();
    }
    t->First();
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(t.get());
    pg.PageTitle1 = "读者名单";
    pg.AutoPageVertToHorz = false;
    for (const char* line : {"读者,200", "证号,150"}) pg.ColumnsLayout.Add(line);
    const std::string file = OutDir() + "qr-names-beyond-gbk.pdf";
    const auto pages = PrintToPdf(pg, file);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("䶮王"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("R003"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find('?'), std::string::npos) << pages[0];
    std::string fonts;
    FILE* p = popen(("pdffonts '" + file + "'").c_str(), "r");
    char buf[4096];
    for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) fonts.append(buf, n);
    if (p) pclose(p);
    EXPECT_NE(fonts.find("NotoS"), std::string::npos) << fonts;
    ListInPrintIndex(OutDir(), fs::path(file).filename().string(), "grid report: reader names beyond GBK (𠮷 䶮 𬱖)",
                     1, "读者名单");
}

// The page's margins are measured from the sheet's edges: the first
// column's cells start at the left margin on the recorded page and on the
// printed sheet, and the title sits below the top margin, on any paper and
// also after a wide list turned the page to landscape.
struct MarginRow {
    const char* name;
    TQRPaperSize paper;
    double width, length;  // Custom paper only
    double left, top;
    int columnWidth;       // four columns this wide
    double sheetWidth, sheetLength;  // the sheet as it lies, in mm
};

class GridPrintMargins : public ::testing::TestWithParam<MarginRow> {};

TEST_P(GridPrintMargins, placeTheTableInsideTheSheetsMargins) {
    const MarginRow& row = GetParam();
    RegisterGridReportFunctions();
    auto data = Holdings();
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    pg.PageTitle1 = "馆藏图书清单";
    pg.Page.SetPaperSize(row.paper);
    if (row.paper == qrpCustom) pg.Page.Width = row.width, pg.Page.Length = row.length;
    pg.Page.LeftMargin = row.left;
    pg.Page.TopMargin = row.top;
    for (const char* name : {"索书号", "书名", "作者", "出版社"})
        pg.ColumnsLayout.Add(std::string(name) + "," + std::to_string(row.columnWidth));
    pg.SetActive(true);
    ASSERT_TRUE(pg.Active());
    pg.Report()->Prepare();
    const int leftPixels = int(std::lround(row.left / 25.4 * 96));
    bool cellSeen = false;
    for (const TMetafileRecord* r : pg.Report()->Printer().Page(0)->TextRecords()) {
        if (r->Text == "索书号" || r->Text == "I247.5/12") {
            cellSeen = true;
            EXPECT_EQ(r->Clip.Left, leftPixels) << "the recorded page's cell of " << r->Text;
        }
    }
    EXPECT_TRUE(cellSeen);
    pg.SetActive(false);

    const std::string file = OutDir() + "qr-margins-" + row.name + ".pdf";
    PrintToPdf(pg, file);
    const auto [sheetWidth, sheetLength] = PdfPageSize(file);
    EXPECT_NEAR(sheetWidth, MmToPoints(row.sheetWidth), 1);
    EXPECT_NEAR(sheetLength, MmToPoints(row.sheetLength), 1);
    const auto words = FirstPageWords(file);
    auto find = [&](const std::string& text) {
        for (const PdfWord& w : words)
            if (w.Text == text) return w;
        ADD_FAILURE() << text << " is not on the sheet";
        return PdfWord{};
    };
    // A cell's text stands 0.7 mm inside its left rule; the margins and
    // the inset are laid in whole pixels (0.4 point off at most each).
    const double left = MmToPoints(row.left), top = MmToPoints(row.top), inset = MmToPoints(0.7);
    for (const char* text : {"I247.5/12", "TP312/66"}) {
        EXPECT_GE(find(text).XMin, left + inset - 0.4) << text;
        EXPECT_LE(find(text).XMin, left + inset + 0.8) << text;
    }
    EXPECT_GE(find("馆藏图书清单").YMin, top - 0.4) << "the title starts at the top margin";
    EXPECT_LE(find("馆藏图书清单").YMin, top + 1.2) << "the title starts at the top margin";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GridPrintMargins,
    ::testing::Values(MarginRow{"a4Portrait", qrpA4, 0, 0, 15, 20, 120, 210, 297},
                      MarginRow{"wideMargins", qrpA4, 0, 0, 40, 35, 120, 210, 297},
                      MarginRow{"turnedToLandscape", qrpA4, 0, 0, 25, 20, 200, 297, 210},
                      MarginRow{"customPaper", qrpCustom, 160, 120, 10, 12, 100, 160, 120}),
    RowName());

}  // namespace
