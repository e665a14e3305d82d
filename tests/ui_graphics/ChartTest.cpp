// The statistics chart bound to a small data set: points and marks from the
// label and value fields, series removed and recreated, and the chart
// rendered into a bitmap.
#include <filesystem>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "ADODB.h"
#include "Chart.h"
#include "Printers.h"
#include "SysUtils.h"
#include "Canvas_p.h"

namespace {

// Each test gets its own SQLite file holding a three-row Stat table, a query over it sorted by
// Cnt, and a titled 400 by 300 chart. The tests make the series; TearDown deletes only the query.
class ChartOverDataSet : public testing::Test {
protected:
    void SetUp() override {
        // One file per test: ctest runs the tests of this fixture in
        // parallel processes.
        std::string db = std::string(BUILD_DIR) + "/ui_graphics_chart_" +
                         testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        // Removes the file left by an earlier run. Otherwise the create table statement fails on
        // the existing table, the command returns nonzero, and the assertion stops SetUp.
        DeleteFile(db);
        // Builds the table with the sqlite3 command-line tool, which must be on the PATH. The
        // counts 30, 10 and 60 add up to 100, so each point's share equals its count.
        std::string cmd = "sqlite3 '" + db +
                          "' \"create table Stat(Kind text, Cnt integer);"
                          " insert into Stat values('文学', 30), ('历史', 10), ('科技', 60);\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        // The connection reaches the file through the Data Source entry of the connection string.
        // Login prompting is turned off before opening.
        conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db);
        conn.SetLoginPrompt(false);
        conn.Open();
        // The query has no owner and is deleted in TearDown. Ordering by Cnt fixes the points as
        // 历史 10, 文学 30, 科技 60.
        query = new TADOQuery(nullptr);
        query->SetConnection(&conn);
        query->SQL()->Add("select Kind, Cnt from Stat order by Cnt");
        query->Open();
        // The bounds match the 400 by 300 bitmaps that the rendering tests ask CreateBitmap for.
        chart.SetBounds(0, 0, 400, 300);
        chart.Title()->Text()->Add("分类借阅统计");
    }
    void TearDown() override { delete query; }

    // Makes a pie over the query, with Kind as labels, Cnt as values, and marks showing label and
    // percentage. The data source is set last, and callers read Count right after this returns
    // with no further call.
    TPieSeries* BindPie() {
        auto* pie = new TPieSeries(&chart);
        pie->SetParentChart(&chart);
        pie->SetXLabelsSource("Kind");
        pie->SetYValuesSource("Cnt");
        pie->Marks().Style = smsLabelPercent;
        pie->SetDataSource(query);
        return pie;
    }

    TADOConnection conn;
    TADOQuery* query = nullptr;
    // Constructed with a null owner and destroyed along with the fixture.
    TDBChart chart{nullptr};
};

TEST_F(ChartOverDataSet, pointsAndMarksComeFromTheFields) {
    // Moves the query to its last record before binding. This checks that filling the series puts
    // the position back: RecNo is still 3 afterwards.
    query->Last();
    TPieSeries* pie = BindPie();
    ASSERT_EQ(pie->Count(), 3);
    EXPECT_EQ(pie->XLabel(0), "历史");
    EXPECT_EQ(pie->YValue(2), 60.0);
    // A mark reads the label, the count as a percentage of the total, and a percent sign: 10 of
    // 100 gives "历史 10 %", and 60 of 100 gives "科技 60 %".
    EXPECT_EQ(pie->MarkText(0), "历史 10 %");
    EXPECT_EQ(pie->MarkText(2), "科技 60 %");
    EXPECT_EQ(query->RecNo(), 3) << "the data set keeps its position";
}

TEST_F(ChartOverDataSet, removedSeriesCanBeRecreated) {
    BindPie();
    // After FreeAllSeries the chart holds no series. A new series made over the same query fills
    // again with all three points.
    chart.FreeAllSeries();
    EXPECT_EQ(chart.SeriesCount(), 0);
    auto* bars = new TBarSeries(&chart);
    bars->SetParentChart(&chart);
    bars->SetXLabelsSource("Kind");
    bars->SetYValuesSource("Cnt");
    bars->SetDataSource(query);
    EXPECT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(bars->Count(), 3);
    // Deleting a series takes it off its chart's list.
    delete bars;
    EXPECT_EQ(chart.SeriesCount(), 0) << "a freed series leaves its chart";
}

TEST_F(ChartOverDataSet, freedDataSetIsForgotten) {
    TPieSeries* pie = BindPie();
    // Deleting the data set clears the series' DataSource and drops its points. Setting query to
    // null makes the delete in TearDown do nothing.
    delete query;
    query = nullptr;
    EXPECT_EQ(pie->DataSource(), nullptr);
    EXPECT_EQ(pie->Count(), 0);
}

TEST_F(ChartOverDataSet, rendersIntoBitmap) {
    BindPie();
    // CreateBitmap returns an owning pointer, and get() lends the bitmap to BitmapImage, whose
    // save writes the PNG for viewing. Nothing is asserted on the file.
    auto bmp = chart.CreateBitmap(400, 300);
    ASSERT_EQ(bmp->Width(), 400);
    std::filesystem::create_directories(std::string(BUILD_DIR) + "/test-output/screens");
    std::string path = std::string(BUILD_DIR) + "/test-output/screens/chart-pie.png";
    BitmapImage(bmp.get()).save(QString::fromStdString(path), "PNG");
    // Every slice shows in its palette colour (red, green, yellow).
    int red = 0, green = 0, yellow = 0;
    // Samples every second pixel in each direction, 200 × 150 = 30000 samples in all. More than
    // 100 of each slice colour must be found.
    for (int y = 0; y < 300; y += 2)
        for (int x = 0; x < 400; x += 2) {
            TColor c = bmp->Canvas()->Pixels(x, y);
            red += c == clRed;
            green += c == clGreen;
            yellow += c == clYellow;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
    EXPECT_GT(yellow, 100);
    // With the query sorted by Cnt, 历史 (10) takes red and 科技 (60) takes yellow, so the larger
    // slice must give more yellow samples.
    EXPECT_GT(yellow, red) << "科技 (60) outweighs 历史 (10)";
}

TEST_F(ChartOverDataSet, barAndLineSeriesShareTheCategories) {
    auto* bars = new TBarSeries(&chart);
    bars->SetTitle("借出");
    // The bar series is bound to the query, while the line gets its three points by Add. The line
    // uses the same labels in the query's order, so both series fall on the same categories.
    bars->SetParentChart(&chart);
    bars->SetXLabelsSource("Kind");
    bars->SetYValuesSource("Cnt");
    bars->SetDataSource(query);
    auto* line = new TLineSeries(&chart);
    line->SetTitle("归还");
    // Blue is set on the line so its pixels can be told apart from the bars', which take the first
    // palette colour, red.
    line->SetSeriesColor(clBlue);
    line->SetParentChart(&chart);
    line->Add(5, "历史");
    line->Add(20, "文学");
    line->Add(40, "科技");
    auto bmp = chart.CreateBitmap(400, 300);
    std::filesystem::create_directories(std::string(BUILD_DIR) + "/test-output/screens");
    BitmapImage(bmp.get()).save(QString::fromStdString(std::string(BUILD_DIR) + "/test-output/screens/chart-bars.png"), "PNG");
    int bar = 0, blue = 0;
    // Here every pixel of the 400 by 300 bitmap is counted, 120000 in all.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            TColor c = bmp->Canvas()->Pixels(x, y);
            bar += c == clRed;
            blue += c == clBlue;
        }
    EXPECT_GT(bar, 500) << "the first series takes the first palette colour";
    EXPECT_GT(blue, 50);
}

TEST_F(ChartOverDataSet, printsOnePageToThePdfPrinter) {
    BindPie();
    std::string path = std::string(BUILD_DIR) + "/ui_graphics_chart.pdf";
    DeleteFile(path);
    auto pdf = std::make_unique<TPrinter>();
    // PdfPrinterIndex picks the printer that writes a PDF to the file named next.
    pdf->SetPrinterIndex(pdf->PdfPrinterIndex());
    pdf->SetFileName(path);
    // SetPrinter installs the PDF printer and returns the one it replaces. That printer is put
    // back after Print, so later code prints as before.
    auto old = SetPrinter(std::move(pdf));
    chart.Print();
    SetPrinter(std::move(old));
    // The pdftotext tool must be installed. If it cannot run, the text stays empty and both checks
    // fail, showing the empty text.
    std::string cmd = "pdftotext -enc UTF-8 '" + path + "' - 2>/dev/null";
    std::string text;
    // Reads the whole output of the command in 4096-byte pieces until fread returns 0.
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        pclose(p);
    }
    EXPECT_NE(text.find("分类借阅统计"), std::string::npos) << text;
    EXPECT_NE(text.find("科技 60 %"), std::string::npos) << text;
}

// The words of a PDF page as a separate reader places them (pdftotext's
// boxes, in points).
struct PdfWord {
    // The word's text and its box, as the lower and upper x and y bounds pdftotext reports.
    std::string text;
    double x0, y0, x1, y1;
};

// Runs pdftotext -bbox, whose output holds one <word xMin=".." yMin=".." xMax=".."
// yMax="..">text</word> element per word, and collects each word's text and four bounds. A run
// that gives no output gives an empty list.
std::vector<PdfWord> PdfWords(const std::string& path) {
    std::string html;
    if (FILE* p = popen(("pdftotext -bbox '" + path + "' - 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) html.append(buf, n);
        pclose(p);
    }
    std::vector<PdfWord> words;
    for (size_t at = 0; (at = html.find("<word ", at)) != std::string::npos;) {
        // close marks the end of the opening tag and end marks the start of the closing tag; the
        // text is what lies between them. A tag missing either one stops the scan.
        const size_t close = html.find('>', at), end = html.find("</word>", at);
        if (close == std::string::npos || end == std::string::npos) break;
        auto number = [&](const char* name) {
            // An attribute counts only if it starts before close, inside this word's tag;
            // otherwise the bound is 0.0.
            const size_t k = html.find(std::string(name) + "=\"", at);
            // The number begins after the name, the equals sign and the opening quote, hence
            // strlen(name) + 2. For xMin that is 6 characters past k, and atof stops at the
            // closing quote.
            return k < close ? std::atof(html.c_str() + k + std::strlen(name) + 2) : 0.0;
        };
        words.push_back({html.substr(close + 1, end - close - 1), number("xMin"), number("yMin"), number("xMax"),
                         number("yMax")});
        // The search goes on from this word's end, so the next find meets the following word.
        at = end;
    }
    return words;
}

// Prints the chart to the PDF file at path through a swapped-in PDF printer and returns the file's
// plain text. If words is given, it also fills words with the word boxes. The old printer is
// restored right after Print.
std::string PrintedText(TChart& chart, const std::string& path, std::vector<PdfWord>* words = nullptr) {
    DeleteFile(path);
    auto pdf = std::make_unique<TPrinter>();
    pdf->SetPrinterIndex(pdf->PdfPrinterIndex());
    pdf->SetFileName(path);
    auto old = SetPrinter(std::move(pdf));
    chart.Print();
    SetPrinter(std::move(old));
    if (words) *words = PdfWords(path);
    std::string text;
    if (FILE* p = popen(("pdftotext -enc UTF-8 '" + path + "' - 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        pclose(p);
    }
    return text;
}

// Bars and a line said each point's count where their marks are to say
// the label and the share, as the pie's do; a point of nothing had a mark
// lying on its neighbour's, and no text of the chart may lie on another.
struct MarksRow {
    // name labels the generated test and its output files; kind picks the series class.
    const char* name;
    TChartSeries::Kind kind;
};
// gtest calls this to show the parameter by its name in failure messages.
void PrintTo(const MarksRow& r, std::ostream* os) { *os << r.name; }

class ChartMarks : public testing::TestWithParam<MarksRow> {};

TEST_P(ChartMarks, sayTheLabelAndShareAndLieOnNoOtherText) {
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 480, 320);
    TChartSeries* s = nullptr;
    // Each of the three kinds makes its own series class. This chart has no data set, so the
    // points come from Add.
    switch (GetParam().kind) {
    case TChartSeries::skPie: s = new TPieSeries(&chart); break;
    case TChartSeries::skBar: s = new TBarSeries(&chart); break;
    case TChartSeries::skLine: s = new TLineSeries(&chart); break;
    }
    s->SetTitle("借书数");
    s->Marks().Style = smsLabelPercent;
    s->SetParentChart(&chart);
    // Three of the six points are zero, and the rest add up to 100. So the nonzero marks read 文学
    // 30 %, 科技 60 % and 未归类 10 %. 历史 and 哲学 are adjacent zeros, and 艺术 is last.
    for (auto [label, value] : std::initializer_list<std::pair<const char*, double>>{
             {"文学", 30}, {"历史", 0}, {"哲学", 0}, {"科技", 60}, {"未归类", 10}, {"艺术", 0}})
        s->Add(value, label);
    std::vector<PdfWord> words;
    const std::string text = PrintedText(
        chart, std::string(BUILD_DIR) + "/ui_graphics_chart_marks_" + GetParam().name + ".pdf", &words);
    std::filesystem::create_directories(std::string(BUILD_DIR) + "/test-output/screens");
    // The bitmap is kept for viewing; nothing is checked on it.
    BitmapImage(chart.CreateBitmap(480, 320).get())
        .save(QString::fromStdString(std::string(BUILD_DIR) + "/test-output/screens/chart-marks-" +
                                     GetParam().name + ".png"),
              "PNG");
    // Only the three nonzero marks are looked for in the printed text.
    for (const char* mark : {"文学 30 %", "科技 60 %", "未归类 10 %"}) EXPECT_NE(text.find(mark), std::string::npos) << mark << " in\n" << text;
    // Without words, the overlap loop below would pass with nothing to check, for example when
    // pdftotext cannot run.
    ASSERT_FALSE(words.empty());
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j) {
            const PdfWord &a = words[i], &b = words[j];
            // Two boxes overlap only if they share more than half a point both across and down, so
            // words that merely touch or share an edge pass. For x ranges 10 to 20 and 19.8 to 30,
            // across is 20 − 19.8 = 0.2, so the words count as apart.
            const double across = std::min(a.x1, b.x1) - std::max(a.x0, b.x0),
                         down = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            EXPECT_FALSE(across > 0.5 && down > 0.5) << "\"" << a.text << "\" lies on \"" << b.text << "\"";
        }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChartMarks,
                         testing::Values(MarksRow{"pie", TChartSeries::skPie}, MarksRow{"bar", TChartSeries::skBar},
                                         MarksRow{"line", TChartSeries::skLine}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace

namespace {

// The statistics chart over the shipped class tree's 22 top classes and
// 未归类, in the window's size and ground. The pie's legend stopped after
// T; its marks lay on each other; R's slice was white on white; the bars'
// axis cut 未归类 to "未...".
struct ShippedClassesRow {
    const char* name;
    TChartSeries::Kind kind;
};
void PrintTo(const ShippedClassesRow& r, std::ostream* os) { *os << r.name; }

class ChartOfTheShippedClasses : public testing::TestWithParam<ShippedClassesRow> {
protected:
    // The chart's size, which also bounds every legend entry, mark and label checked below.
    static constexpr int kWidth = 640, kHeight = 424;
    // Builds a white-ground chart with the same title as ChartOverDataSet and one series of the
    // chosen kind, then adds 23 points in order. The values add up to 481, so I's 180 is about 37
    // % and each 2 is about 0.4 %.
    void SetUp() override {
        chart.SetBounds(0, 0, kWidth, kHeight);
        chart.SetColor(clWhite);
        chart.Title()->Text()->Add("分类借阅统计");
        switch (GetParam().kind) {
        case TChartSeries::skPie: series = new TPieSeries(&chart); break;
        case TChartSeries::skBar: series = new TBarSeries(&chart); break;
        case TChartSeries::skLine: series = new TLineSeries(&chart); break;
        }
        series->SetTitle("借书数");
        series->Marks().Style = smsLabelPercent;
        series->SetParentChart(&chart);
        for (auto [label, value] : std::initializer_list<std::pair<const char*, double>>{
                 {"A", 5},  {"B", 12}, {"C", 3}, {"D", 40}, {"E", 2},  {"F", 30}, {"G", 8},  {"H", 25},
                 {"I", 180}, {"J", 15}, {"K", 9}, {"N", 6},  {"O", 4},  {"P", 3},  {"Q", 2},  {"R", 60},
                 {"S", 11}, {"T", 35}, {"U", 5}, {"V", 2},  {"X", 14}, {"Z", 7},  {"未归类", 3}})
            series->Add(value, label);
    }
    // The labels in point order, which the legend and axis tests compare against.
    std::vector<std::string> labels() const {
        std::vector<std::string> v;
        for (int i = 0; i < series->Count(); ++i) v.push_back(series->XLabel(i));
        return v;
    }
    // Euclidean distance between two colours in RGB space: 0 for equal colours and about 441.7
    // between black and white. White against RGB(240, 240, 240) is √(3 × 15²) ≈ 26.
    static double distance(TColor a, TColor b) {
        const double r = GetRValue(a) - GetRValue(b), g = GetGValue(a) - GetGValue(b), bl = GetBValue(a) - GetBValue(b);
        return std::sqrt(r * r + g * g + bl * bl);
    }
    // Joins the item texts with " | " for failure messages.
    static std::string texts(const std::vector<TChartLayout::Item>& items) {
        std::string s;
        for (const auto& i : items) s += i.Text + " | ";
        return s;
    }
    TChart chart{nullptr};
    TChartSeries* series = nullptr;
};

// Every slice has its entry, every series its one; no entry runs off the
// chart.
TEST_P(ChartOfTheShippedClasses, legendNamesEverySliceWithinTheChart) {
    // Layout works out where each legend entry, mark and axis label would go at the given size,
    // with its box, text and colour, so these checks need no pixels.
    const TChartLayout drawn = chart.Layout(kWidth, kHeight);
    std::vector<std::string> shown;
    for (const auto& e : drawn.Legend) {
        shown.push_back(e.Text);
        // Right and Bottom are compared with <= against the chart's width and height, so a box may
        // end exactly at the chart's edge.
        EXPECT_TRUE(e.Box.Left >= 0 && e.Box.Top >= 0 && e.Box.Right <= kWidth && e.Box.Bottom <= kHeight)
            << e.Text << " at " << e.Box.Left << "," << e.Box.Top << " - " << e.Box.Right << "," << e.Box.Bottom;
    }
    // A pie lists each point's label in point order; bar and line list only the series title.
    if (GetParam().kind == TChartSeries::skPie)
        EXPECT_EQ(shown, labels());
    else
        EXPECT_EQ(shown, std::vector<std::string>{"借书数"});
}

// No text of the chart (legend entry, mark, category label) lies on
// another, and each lies within the chart.
TEST_P(ChartOfTheShippedClasses, noTextLiesOnAnother) {
    const TChartLayout drawn = chart.Layout(kWidth, kHeight);
    std::vector<TChartLayout::Item> all = drawn.Legend;
    all.insert(all.end(), drawn.Marks.begin(), drawn.Marks.end());
    all.insert(all.end(), drawn.AxisLabels.begin(), drawn.AxisLabels.end());
    // Expects one mark per point, 23 in all, including those of the smallest values.
    EXPECT_EQ(drawn.Marks.size(), 23u) << texts(drawn.Marks);
    for (size_t i = 0; i < all.size(); ++i) {
        const TRect& a = all[i].Box;
        EXPECT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Right <= kWidth && a.Bottom <= kHeight) << all[i].Text;
        for (size_t j = i + 1; j < all.size(); ++j) {
            const TRect& b = all[j].Box;
            // The comparisons are strict, so boxes that share an edge, with one's Right equal to
            // the other's Left, do not count as overlapping.
            const bool overlap = a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
            EXPECT_FALSE(overlap) << "\"" << all[i].Text << "\" lies on \"" << all[j].Text << "\"";
        }
    }
}

// The subclasses share the fixture's SetUp and let separate instantiations run only the kinds each
// test suits: axis labels for bar and line, and slice colours for pie.
class ChartAxesOfTheShippedClasses : public ChartOfTheShippedClasses {};
class ChartPieOfTheShippedClasses : public ChartOfTheShippedClasses {};

// The category labels under the axes read whole: 未归类, not "未...".
TEST_P(ChartAxesOfTheShippedClasses, categoryLabelsShowWhole) {
    const TChartLayout drawn = chart.Layout(kWidth, kHeight);
    std::vector<std::string> shown;
    for (const auto& l : drawn.AxisLabels) shown.push_back(l.Text);
    // The axis labels must equal the labels in order and in full.
    EXPECT_EQ(shown, labels());
}

// Each slice's colour stands apart from the ground and from every other
// slice's: R's was the white of the ground.
TEST_P(ChartPieOfTheShippedClasses, everyPointHasAColourOfItsOwnApartFromTheGround) {
    for (int i = 0; i < series->Count(); ++i) {
        EXPECT_GE(distance(series->ValueColor(i), chart.Color()), 120) << series->XLabel(i);
        // Each colour must stand at least 120 from the chart's white and from a light grey
        // RGB(240, 240, 240), and at least 90 from every earlier point's colour. For 23 points
        // that is 253 pairs.
        EXPECT_GE(distance(series->ValueColor(i), RGB(240, 240, 240)), 120) << series->XLabel(i) << " on grey";
        for (int j = 0; j < i; ++j)
            EXPECT_GE(distance(series->ValueColor(i), series->ValueColor(j)), 90)
                << series->XLabel(i) << " and " << series->XLabel(j);
    }
    const TChartLayout drawn = chart.Layout(kWidth, kHeight);
    ASSERT_EQ(drawn.Legend.size(), 23u);
    // Each legend entry, by index, must carry the colour its slice is drawn in.
    for (int i = 0; i < 23; ++i) EXPECT_EQ(drawn.Legend[size_t(i)].Color, series->ValueColor(i));
}

// As a separate reader sees the printed chart: every class is named twice
// (its legend entry or its category label, and its mark), and no word
// lies on another. A screenshot of the window's size is kept to look at.
TEST_P(ChartOfTheShippedClasses, printedChartNamesEveryClassTwiceAndNoWordLiesOnAnother) {
    std::vector<PdfWord> words;
    // Only the word boxes are used here; the returned text is not checked.
    PrintedText(chart, std::string(BUILD_DIR) + "/ui_graphics_chart_classes_" + GetParam().name + ".pdf", &words);
    std::filesystem::create_directories(std::string(BUILD_DIR) + "/test-output/screens");
    BitmapImage(chart.CreateBitmap(kWidth, kHeight).get())
        .save(QString::fromStdString(std::string(BUILD_DIR) + "/test-output/screens/chart-classes-" +
                                     GetParam().name + ".png"),
              "PNG");
    for (const std::string& label : labels()) {
        // A label counts only as a whole word, so "未..." would not match 未归类. A mark that starts
        // with the label yields it as a word of its own. At least two are needed: the legend entry
        // or category label, and the mark.
        const auto n = std::count_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == label; });
        EXPECT_GE(n, 2) << label;
    }
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j) {
            const PdfWord &a = words[i], &b = words[j];
            const double across = std::min(a.x1, b.x1) - std::max(a.x0, b.x0),
                         down = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            // Uses the same half-point rule as ChartMarks.
            EXPECT_FALSE(across > 0.5 && down > 0.5) << "\"" << a.text << "\" lies on \"" << b.text << "\"";
        }
}

// The three instantiations share the prefix Kinds but name different fixtures, so their pie, bar
// and line rows stay distinct. The lambda names each test after its row.
INSTANTIATE_TEST_SUITE_P(Kinds, ChartOfTheShippedClasses,
                         testing::Values(ShippedClassesRow{"pie", TChartSeries::skPie},
                                         ShippedClassesRow{"bar", TChartSeries::skBar},
                                         ShippedClassesRow{"line", TChartSeries::skLine}),
                         [](const auto& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Kinds, ChartAxesOfTheShippedClasses,
                         testing::Values(ShippedClassesRow{"bar", TChartSeries::skBar},
                                         ShippedClassesRow{"line", TChartSeries::skLine}),
                         [](const auto& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Kinds, ChartPieOfTheShippedClasses,
                         testing::Values(ShippedClassesRow{"pie", TChartSeries::skPie}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
