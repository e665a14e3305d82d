// How the grid report's cells lay their text out: lines broken at blanks,
// hyphens, line breaks and between Chinese characters but never before
// closing punctuation, a word wider than its cell broken inside it with
// every character kept, the row grown to hold a wrapped cell,
// the text kept off the rules by the frame's insets, on recorded pages, in
// a PDF read back by pdftotext and in the boxed text export; page sums
// when the header leaves no room for rows, and money totals in the
// column's own format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Gbk.h"
#include "Printers.h"
#include "SysUtils.h"
#include "support/PrintIndex.h"
#include "support/TestNames.h"
#include "vq/gridprint/QrBands.h"
#include "vq/gridprint/QrPrinter.h"
#include "vq_gridprint/GridPrintFixture.h"

using namespace vq::gridprint;

namespace {

namespace fs = std::filesystem;

const char* const kLongChineseTitle = "中文图书馆管理系统借阅清单打印测试文本需要折行显示在单元格内";

struct LinesRow {
    const char* name;
    std::string text;
    int width;  // in characters of the test's measure, ten units each
    bool autoSize, wordWrap;
    std::vector<std::string> expected;
};

class FormatLines : public ::testing::TestWithParam<LinesRow> {};

TEST_P(FormatLines, cutsTheTextAsACellPrintsIt) {
    const LinesRow& r = GetParam();
    // Every character ten units wide, whatever its bytes: a Chinese one is
    // one character, as on paper.
    auto measure = [](const std::string& s) { return Utf8Length(s) * 10; };
    EXPECT_EQ(QrFormatLines(r.text, r.width * 10, r.autoSize, r.wordWrap, measure), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FormatLines,
    ::testing::Values(
        LinesRow{"fitsOnOneLine", "alpha beta", 10, false, true, {"alpha beta"}},
        LinesRow{"wrapsAtTheBlanks", "alpha beta gamma", 10, false, true, {"alpha beta", "gamma"}},
        LinesRow{"wrapsAfterAHyphen", "self-taught reader", 6, false, true, {"self-", "taught", "reader"}},
        LinesRow{"breaksAtCarriageReturnsAndDropsLineFeeds", "上册\r\n下册", 10, false, true, {"上册", "下册"}},
        LinesRow{"breaksAWordWiderThanTheRoomInsideItKeepingEveryCharacter", "abcdefghijklmnopqrstuvwxyz", 9, false,
                 true, {"abcdefghi", "jklmnopqr", "stuvwxyz"}},
        LinesRow{"breaksAnIsbnWithoutBlanksInsideIt", "9787111213826", 5, false, true, {"97871", "11213", "826"}},
        LinesRow{"keepsClosingPunctuationWithTheCharacterBeforeIt", "图书馆（管理）系统", 3, false, true,
                 {"图书馆", "（管", "理）系", "统"}},
        LinesRow{"keepsCommasAndFullStopsWithTheCharacterBeforeThem", "借书，还书。续借", 2, false, true,
                 {"借", "书，", "还", "书。", "续借"}},
        LinesRow{"wrapsChineseBetweenAnyTwoCharacters", "图书馆管理信息系统", 4, false, true,
                 {"图书馆管", "理信息系", "统"}},
        LinesRow{"keepsALatinWordWholeBesideChinese", "馆藏 abcdef 图书", 8, false, true,
                 {"馆藏", "abcdef 图", "书"}},
        LinesRow{"breaksBeforeChineseAfterALatinWord", "ISBN号码", 5, false, true, {"ISBN号", "码"}},
        LinesRow{"withoutWordWrapKeepsTheChineseThatFits", "图书馆管理信息系统", 4, false, false, {"图书馆管"}},
        LinesRow{"aLongWordAfterTextStartsALineOfItsOwn", "ab abcdefghijkl", 5, false, true,
                 {"ab", "abcde", "fghij", "kl"}},
        LinesRow{"withoutWordWrapKeepsWhatFitsOfTheFirstLine", "alpha beta gamma", 10, false, false, {"alpha beta"}},
        LinesRow{"autoSizedGivesAParagraphALine", "alpha beta gamma\rxy", 3, true, true, {"alpha beta gamma", "xy"}},
        LinesRow{"anEmptyTextIsOneEmptyLine", "", 5, false, true, {""}}),
    RowName());

std::string OutDir() {
    const char* lane = getenv("QT_QPA_PLATFORM");
    std::string dir = std::string(BUILD_DIR) + "/test-output/gridprint/";
    if (lane && std::string(lane) != "offscreen") dir += std::string(lane) + "/";
    ForceDirectories(dir);
    return dir;
}

// Prints what the component lays out on the PDF printer, into file (a file
// left by an earlier run would hide a print that wrote nothing).
void PrintedOnPdf(TVQPrintGrid& pg, const std::string& file) {
    fs::remove(file);
    Prepared(pg);
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(file);
    PrintQrPages(pg.Report()->Printer(), Printer(), pg.Report()->Title, 0, 0, 1, true);
    pg.SetActive(false);
}

// A title column 60 pixels wide, a note column 120 wide and a right-aligned
// count, on the plain 500-pixel page.
std::unique_ptr<TVqMemTable> Notes() {
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->FieldDefs().Add("Title", ftString, 40);
    t->FieldDefs().Add("Note", ftString, 40);
    t->FieldDefs().Add("Qty", ftInteger);
    t->Open();
    const struct {
        const char *title, *note;
        int qty;
    } rows[] = {{"alpha beta gamma", "short", 7},
                {"abcdefghijklmnopqrstuvwxyz", "long word", 1234},
                {"next", "after", 5}};
    for (const auto& r : rows) {
        t->Append();
        t->FieldByName("Title")->SetAsString(r.title);
        t->FieldByName("Note")->SetAsString(r.note);
        t->FieldByName("Qty")->SetAsInteger(r.qty);
        t->Post();
    }
    t->First();
    return t;
}

void NarrowColumns(TVQPrintGrid& pg) {
    PlainPage(pg);
    for (const char* line : {"Title,60", "Note,120", "Qty,80"}) pg.ColumnsLayout.Add(line);
}

struct Text {
    std::string Text;
    int Left, Top;
};

std::vector<Text> PageTexts(const TQRPrinter& printer, int page) {
    std::vector<Text> out;
    for (const TMetafileRecord* r : printer.Page(page)->TextRecords())
        if (!Trim(r->Text).empty() && !r->Points.empty()) out.push_back({r->Text, r->Points[0].X, r->Points[0].Y});
    return out;
}

const Text* Find(const std::vector<Text>& texts, const std::string& text) {
    for (const Text& t : texts)
        if (t.Text == text) return &t;
    return nullptr;
}

TEST(GridCellText, aTextWiderThanItsColumnWrapsAndItsRowGrows) {
    auto data = Notes();
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    NarrowColumns(pg);
    Prepared(pg);
    const auto texts = PageTexts(pg.Report()->Printer(), 0);
    const Text* shortNote = Find(texts, "short");
    const Text* longNote = Find(texts, "long word");
    ASSERT_TRUE(shortNote && longNote);
    // The title column of the first row: its words on lines one under the
    // other, the first level with the row's other cells.
    std::vector<const Text*> title;
    for (const Text& t : texts)
        if (t.Left < 60 && t.Top >= shortNote->Top && t.Top < longNote->Top) title.push_back(&t);
    ASSERT_GE(title.size(), 2u) << "the title wraps";
    std::string joined;
    for (const Text* t : title) joined += (joined.empty() ? "" : " ") + t->Text;
    EXPECT_EQ(joined, "alpha beta gamma") << "at its blanks, every word kept";
    const int lineHeight = QrTextHeight("宋体", 9, "W");
    EXPECT_EQ(title.front()->Top, shortNote->Top) << "the row's cells start at its top";
    for (std::size_t i = 1; i < title.size(); ++i)
        EXPECT_EQ(title[i]->Top, title[i - 1]->Top + lineHeight) << "each line one line below the last";
    EXPECT_GE(longNote->Top, title.back()->Top + lineHeight) << "the next row starts below the grown row";
    // The long word breaks inside itself: every character on a line of
    // its own cell, the lines one under the other from the row's top.
    const Text* next = Find(texts, "next");
    ASSERT_TRUE(next);
    std::vector<const Text*> pieces;
    for (const Text& t : texts)
        if (t.Left < 60 && t.Top >= longNote->Top && t.Top < next->Top) pieces.push_back(&t);
    ASSERT_GE(pieces.size(), 2u) << "the long word wraps";
    std::string word;
    for (const Text* t : pieces) {
        word += t->Text;
        EXPECT_LE(QrTextWidth("宋体", 9, t->Text), 61 - kQrFrameInsetLeft - 1) << t->Text;
    }
    EXPECT_EQ(word, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(pieces.front()->Top, longNote->Top);
    for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_EQ(pieces[i]->Top, pieces[i - 1]->Top + lineHeight);
    pg.SetActive(false);
}

TEST(GridCellText, everyWordOfAPrintedListLiesInsideItsCellClearOfTheRules) {
    auto data = Notes();
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    NarrowColumns(pg);
    const std::string file = OutDir() + "qr-wrapped-cells.pdf";
    PrintedOnPdf(pg, file);

    // Columns at 0, 60 and 180 pixels of the page, each a pixel wider for
    // the shared rule; a pixel is 0.75 point. The insets: 0.7 mm (1.98
    // points) after a left rule, 1.1 mm (3.1 points) before a right one.
    const double pt = 0.75;
    struct Column {
        double left, right;
    } columns[] = {{0, 61 * pt}, {60 * pt, 181 * pt}, {180 * pt, 261 * pt}};
    const auto words = FirstPageWords(file);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    std::string longWord;  // its pieces, in the order of the page
    auto column = [&](const std::string& w) -> int {
        if (w == "alpha" || w == "beta" || w == "gamma" || w == "next") return 0;
        if (alphabet.find(w) != std::string::npos) return longWord += w, 0;
        if (w == "short" || w == "long" || w == "word" || w == "after") return 1;
        if (w == "7" || w == "1234" || w == "5") return 2;
        return -1;
    };
    int checked = 0;
    double alphaY = -1, gammaY = -1;
    for (const PdfWord& w : words) {
        const int c = column(w.Text);
        if (c < 0) continue;
        ++checked;
        // Texts stand against the left inset, numbers against the right
        // one; neither reaches the rule on its other side (the rule's own
        // pixel ends the cell).
        if (c < 2) {
            EXPECT_GE(w.XMin, columns[c].left + 1.9) << w.Text << " clear of its left rule";
            EXPECT_LE(w.XMax, columns[c].right - pt + 0.05) << w.Text << " inside its right rule";
        } else {
            EXPECT_LE(w.XMax, columns[c].right - 3.0 + 0.25) << w.Text << " clear of its right rule";
            EXPECT_GE(w.XMin, columns[c].left + pt) << w.Text << " inside its left rule";
        }
        if (w.Text == "alpha") alphaY = w.YMin;
        if (w.Text == "gamma") gammaY = w.YMin;
    }
    EXPECT_EQ(longWord, alphabet) << "the long word broken inside itself, every character kept";
    EXPECT_GE(checked, 13) << "every word of the three rows is on the page";
    EXPECT_GT(gammaY, alphaY + 5) << "gamma is on the title's second line";
    ListInPrintIndex(OutDir(), fs::path(file).filename().string(),
                     "grid report: a narrow column with wrapped texts, a long word broken, numbers inset", 1, "short");
}

// The export's lines, read back from code page 936.
std::vector<std::string> ExportLines(TVQPrintGrid& pg, const std::string& file) {
    pg.ExportText(file);
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> lines;
    std::string text = GbkToUtf8(ss.str());
    for (std::size_t from = 0, p; (p = text.find("\r\n", from)) != std::string::npos; from = p + 2)
        lines.push_back(text.substr(from, p - from));
    return lines;
}

TEST(GridCellText, aWrappedCellExportsAsSeveralTextLinesInOneBox) {
    RegisterGridReportFunctions();
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->FieldDefs().Add("A", ftString, 20);
    t->FieldDefs().Add("B", ftString, 20);
    t->Open();
    t->Append();
    t->FieldByName("A")->SetAsString("aa bb cc");
    t->FieldByName("B")->SetAsString("x");
    t->Post();
    t->First();
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(t.get());
    PlainPage(pg);
    pg.GridFootExpr.Clear();
    // Columns 6 characters of "X" across, so 4 inside the rules: "aa bb cc"
    // takes three lines. The second cell's left rule falls one column after
    // the first one's right rule, and a pair of rules reads as a blank and
    // one rule.
    const int xw = QrTextWidth("宋体", 9, "X");
    const int w = 6 * xw - 1;
    pg.ColumnsLayout.Add("A," + std::to_string(w));
    pg.ColumnsLayout.Add("B," + std::to_string(w));
    const std::string file = OutDir() + "qr-wrapped-cells.txt";
    const auto lines = ExportLines(pg, file);
    std::vector<std::string> body;
    for (const std::string& l : lines)
        if (l.find("aa") != std::string::npos || l.find("bb") != std::string::npos ||
            l.find("cc") != std::string::npos)
            body.push_back(Trim(l));
    ASSERT_EQ(body.size(), 3u) << "one text line for each wrapped line";
    EXPECT_EQ(body[0], "│aa   │x   │");
    EXPECT_EQ(body[1], "│bb   │    │");
    EXPECT_EQ(body[2], "│cc   │    │");
    fs::remove(file);
}

// A long Chinese title in a column 120 pixels wide, and a row after it.
std::unique_ptr<TVqMemTable> LongChineseTitle() {
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->FieldDefs().Add("Title", ftString, 100);
    t->FieldDefs().Add("Qty", ftInteger);
    t->Open();
    for (auto [title, qty] : {std::pair{kLongChineseTitle, 3}, std::pair{"下一行", 4}}) {
        t->Append();
        t->FieldByName("Title")->SetAsString(title);
        t->FieldByName("Qty")->SetAsInteger(qty);
        t->Post();
    }
    t->First();
    return t;
}

TEST(GridCellText, aChineseTextWiderThanItsCellWrapsWithEveryCharacterInsideTheCell) {
    auto data = LongChineseTitle();
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    PlainPage(pg);
    pg.ColumnsLayout.Add("Title,120");
    pg.ColumnsLayout.Add("Qty,80");
    const std::string file = OutDir() + "qr-wrapped-chinese.pdf";
    PrintedOnPdf(pg, file);

    // The title column spans 0 to 121 pixels (0.75 point each); its text
    // is read back word by word, in the order pdftotext finds it.
    const double pt = 0.75, right = 121 * pt;
    const auto words = FirstPageWords(file);
    double footY = 1e9;  // the grid's foot, "第 1 页", under the rows
    for (const PdfWord& w : words)
        if (w.Text == "第") footY = w.YMin;
    std::string title;
    double lastTitleY = -1, nextRowY = -1, firstTitleY = -1;
    for (const PdfWord& w : words) {
        if (w.Text == "下一行") nextRowY = w.YMin;
        if (w.XMin >= right || w.YMin >= footY || w.Text == "下一行" || w.Text == "Title") continue;
        EXPECT_GE(w.XMin, 1.9) << w.Text << " clear of its left rule";
        EXPECT_LE(w.XMax, right - pt + 0.05) << w.Text << " inside its right rule";
        title += w.Text;
        if (firstTitleY < 0) firstTitleY = w.YMin;
        lastTitleY = w.YMin;
    }
    EXPECT_EQ(title, kLongChineseTitle) << "every character, in order";
    EXPECT_GT(lastTitleY, firstTitleY + 5) << "on several lines";
    EXPECT_GT(nextRowY, lastTitleY) << "the next row starts below the grown row";
    ListInPrintIndex(OutDir(), fs::path(file).filename().string(),
                     "grid report: a long Chinese title wrapped inside its cell", 1, "中文图书馆");

    // The boxed text keeps every character too, inside the title's box.
    TVQPrintGrid text(nullptr);
    text.SetDataSet(data.get());
    PlainPage(text);
    text.GridFootExpr.Clear();
    text.ColumnsLayout.Add("Title,120");
    text.ColumnsLayout.Add("Qty,80");
    const std::string txt = OutDir() + "qr-wrapped-chinese.txt";
    std::string boxed;
    for (const std::string& l : ExportLines(text, txt)) {
        const std::size_t open = l.find("│");
        if (open == std::string::npos) continue;
        const std::size_t close = l.find("│", open + 1);
        ASSERT_NE(close, std::string::npos) << l;
        const std::string inside = Trim(l.substr(open + 3, close - open - 3));
        if (inside != "Title" && inside != "下一行") boxed += inside;
    }
    EXPECT_EQ(boxed, kLongChineseTitle);
    fs::remove(txt);
}

// Texts wider than their cell, printed to PDF and read back word by word:
// a word without blanks breaks inside itself, so every character is on the
// page inside the cell, and no line of the cell starts with closing
// punctuation.
struct WideTextRow {
    const char* name;
    std::string text;
    int pixels;          // the cell's width
    int roomInChinese;   // or, when above 0, its room in Chinese characters
};

class WideCellText : public ::testing::TestWithParam<WideTextRow> {};

TEST_P(WideCellText, breaksInsideTheCellWithEveryCharacterAndNoLineStartingWithClosingPunctuation) {
    const WideTextRow& row = GetParam();
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->FieldDefs().Add("Text", ftString, 200);
    t->FieldDefs().Add("Qty", ftInteger);
    t->Open();
    for (auto [text, qty] : {std::pair{row.text, 3}, std::pair{std::string("下一行"), 4}}) {
        t->Append();
        t->FieldByName("Text")->SetAsString(text);
        t->FieldByName("Qty")->SetAsInteger(qty);
        t->Post();
    }
    t->First();
    const int chinese = QrTextWidth("宋体", 9, "中");
    // The room is the cell less the left inset and the right rule's pixel;
    // half a character more leaves no room for another.
    const int width = row.roomInChinese ? row.roomInChinese * chinese + kQrFrameInsetLeft + 1 + chinese / 2 : row.pixels;
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(t.get());
    PlainPage(pg);
    pg.ColumnsLayout.Add("Text," + std::to_string(width));
    pg.ColumnsLayout.Add("Qty,80");
    const std::string file = OutDir() + "qr-wide-" + row.name + ".pdf";
    PrintedOnPdf(pg, file);
    ListInPrintIndex(OutDir(), fs::path(file).filename().string(),
                     "grid report: a text wider than its cell broken inside it, every character kept", 1, "Qty");

    const double pt = 0.75, right = (width + 1) * pt;
    const auto words = FirstPageWords(file);
    double nextRowY = -1;
    for (const PdfWord& w : words)
        if (w.Text == "4" && w.XMin >= right) nextRowY = w.YMin;
    ASSERT_GT(nextRowY, 0) << "the next row's count is on the page";
    // The cell's words by line, top to bottom; pdftotext gives a line's
    // words left to right.
    std::map<long, std::string> lines;
    for (const PdfWord& w : words) {
        if (w.XMin >= right || w.YMin >= nextRowY - 1 || w.Text == "Text") continue;
        EXPECT_GE(w.XMin, 1.9) << w.Text << " clear of its left rule";
        EXPECT_LE(w.XMax, right - pt + 0.05) << w.Text << " inside its right rule";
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

INSTANTIATE_TEST_SUITE_P(
    Rows, WideCellText,
    ::testing::Values(WideTextRow{"aWordOf45Letters", "Pneumonoultramicroscopicsilicovolcanoconiosis", 120, 0},
                      WideTextRow{"anIsbnWithoutBlanks", "9787111213826", 60, 0},
                      WideTextRow{"aWebAddress", "https://www.example.com/library/catalogue?isbn=9787111213826", 120, 0},
                      WideTextRow{"chineseInACellOfTwo", "图书馆（管理）系统，借书。还书", 0, 2},
                      WideTextRow{"chineseInACellOfThree", "图书馆（管理）系统，借书。还书", 0, 3},
                      WideTextRow{"chineseInACellOfFour", "图书馆（管理）系统，借书。还书", 0, 4}),
    RowName());

TEST(GridPaging, aHeaderLeavingNoRoomForRowsStillPrintsARowAndItsPageSumOnEachPage) {
    auto data = GridTable(1, 3);
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    PlainPage(pg);
    pg.ColumnsLayout.Add("C0,100");
    pg.ColumnsLayout.Add("Qty,100");
    pg.SumOnEachPage = true;
    pg.SumPageColumn.Add("Qty,'页计'+SUM(Qty)");
    // A page so short that its titles, foot and page sums leave room for
    // less than two rows.
    pg.Page.Length = 150 * 25.4 / 96;
    Prepared(pg);
    EXPECT_EQ(pg.RowsPerPage, 1);
    const TQRPrinter& printer = pg.Report()->Printer();
    ASSERT_EQ(printer.PageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const auto texts = PageTexts(printer, p);
        EXPECT_TRUE(Find(texts, "r" + std::to_string(p + 1) + "c0")) << "page " << p + 1 << " has its row";
        EXPECT_TRUE(Find(texts, "页计" + std::to_string(p + 1))) << "page " << p + 1 << " has its page sum";
    }
    pg.SetActive(false);
}

TEST(GridMoney, aMoneyColumnAndItsTotalPrintInTheFieldsFormat) {
    RegisterGridReportFunctions();
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->FieldDefs().Add("Title", ftString, 20);
    t->FieldDefs().Add("Price", ftCurrency);
    t->Open();
    for (auto [title, raw] : {std::pair{"活着", 105000}, std::pair{"围城", 395000}}) {
        t->Append();
        t->FieldByName("Title")->SetAsString(title);
        t->FieldByName("Price")->SetAsCurrency(Currency::FromRaw(raw));
        t->Post();
    }
    t->FieldByName("Price")->SetDisplayFormat("0.00");
    t->First();
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(t.get());
    PlainPage(pg);
    pg.ColumnsLayout.Add("Title,100");
    pg.ColumnsLayout.Add("Price,100");
    pg.SumTotalColumn.Add("Price,SUM(Price)");
    Prepared(pg);
    const auto texts = PageTexts(pg.Report()->Printer(), 0);
    EXPECT_TRUE(Find(texts, "10.50"));
    EXPECT_TRUE(Find(texts, "39.50"));
    EXPECT_TRUE(Find(texts, "50.00")) << "the total as the column shows its figures";
    pg.SetActive(false);
}

TEST(GridPaging, aListOfOneSpanPageNeverCallsAPageAContinuation) {
    // However many rows, the grid's foot on the last page is numbered on
    // as the list's page, not as a continuation.
    for (int rows = 20; rows <= 80; ++rows) {
        auto data = GridTable(1, rows);
        TVQPrintGrid pg(nullptr);
        pg.SetDataSet(data.get());
        PlainPage(pg);
        pg.ColumnsLayout.Add("C0,100");
        pg.ColumnsLayout.Add("Qty,100");
        pg.SumTotalColumn.Add("Qty,SUM(Qty)");
        Prepared(pg);
        const TQRPrinter& printer = pg.Report()->Printer();
        // The grid's foot, with the page number, ends the list's last page.
        const int last = printer.PageCount() - 1;
        for (int p = 0; p <= last; ++p)
            for (const Text& t : PageTexts(printer, p))
                EXPECT_EQ(t.Text.find("续页"), std::string::npos) << rows << " rows, page " << p + 1;
        const auto texts = PageTexts(printer, last);
        const std::string number = "第 " + std::to_string(last + 1) + " 页";
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const Text& t) { return t.Text.find(number) != std::string::npos; }))
            << rows << " rows: the foot on page " << last + 1 << " is numbered so";
        pg.SetActive(false);
    }
}

// The rows one page of the plain page holds in a list of this layout,
// counted on a list much longer than a page.
int RowsOnAFullPage(bool fixedRows) {
    auto data = GridTable(1, 200);
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    PlainPage(pg);
    pg.ColumnsLayout.Add("C0,100");
    pg.ColumnsLayout.Add("Qty,100");
    if (fixedRows) pg.RowsPerPage = 10;
    int rows = 0;
    for (const Text& t : PageTexts(Prepared(pg), 0)) rows += t.Text.rfind("r", 0) == 0 ? 1 : 0;
    pg.SetActive(false);
    return rows;
}

struct LastPageRow {
    const char* name;
    bool fixedRows;
    int pastAFullPage;  // rows beyond those one page holds
};

class LastPage : public ::testing::TestWithParam<LastPageRow> {};

// However the rows fall, no page holds only the column titles and the
// grid's foot: each printed page has a row, and the last one ends with the
// foot numbered as that page. The fixed-rows layout numbers every page.
TEST_P(LastPage, everyPageHoldsARowAndTheFootEndsTheLastPage) {
    const LastPageRow& r = GetParam();
    const int records = RowsOnAFullPage(r.fixedRows) + r.pastAFullPage;
    auto data = GridTable(1, records);
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    PlainPage(pg);
    pg.ColumnsLayout.Add("C0,100");
    pg.ColumnsLayout.Add("Qty,100");
    if (r.fixedRows) pg.RowsPerPage = 10;
    const std::string file = OutDir() + "qr-last-page-" + r.name + ".pdf";
    PrintedOnPdf(pg, file);
    const auto pages = PdfPageTexts(file);
    ASSERT_FALSE(pages.empty());
    EXPECT_LE(pages.size(), 2u) << records << " rows";
    int printed = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        int rows = 0;
        for (int i = 1; i <= records; ++i)
            rows += pages[p].find("r" + std::to_string(i) + "c0") != std::string::npos ? 1 : 0;
        EXPECT_GT(rows, 0) << "page " << p + 1 << " of " << records << " rows:\n" << pages[p];
        printed += rows;
        const bool numbered = pages[p].find("第 " + std::to_string(p + 1) + " 页") != std::string::npos;
        if (r.fixedRows || p + 1 == pages.size()) {
            EXPECT_TRUE(numbered) << "page " << p + 1 << ":\n" << pages[p];
        }
    }
    EXPECT_EQ(printed, records) << "every row is printed once";

    // The boxed text alike: each page's column titles stand over rows.
    TVQPrintGrid text(nullptr);
    text.SetDataSet(data.get());
    PlainPage(text);
    text.ColumnsLayout.Add("C0,100");
    text.ColumnsLayout.Add("Qty,100");
    if (r.fixedRows) text.RowsPerPage = 10;
    const std::string txt = OutDir() + "qr-last-page-" + r.name + ".txt";
    bool rowSinceTitles = true;
    int titles = 0;
    for (const std::string& l : ExportLines(text, txt)) {
        if (l.find("C0") != std::string::npos) {
            EXPECT_TRUE(rowSinceTitles) << "column titles " << titles << " stand over no row";
            rowSinceTitles = false;
            ++titles;
        }
        if (l.find("c0") != std::string::npos) rowSinceTitles = true;
    }
    EXPECT_TRUE(rowSinceTitles) << "the last column titles stand over no row";
    EXPECT_EQ(titles, int(pages.size())) << "the export's pages are the printout's";
    fs::remove(txt);
}

INSTANTIATE_TEST_SUITE_P(Rows, LastPage,
                         ::testing::Values(LastPageRow{"rowsFillingAPage", false, 0},
                                           LastPageRow{"oneRowPastAPage", false, 1},
                                           LastPageRow{"fixedRowsFillingAPage", true, 0},
                                           LastPageRow{"fixedRowsOnePastAPage", true, 1}),
                         RowName());

struct TotalRow {
    const char* name;
    int records;
    int pages;
};

class GrandTotal : public ::testing::TestWithParam<TotalRow> {};

TEST_P(GrandTotal, standsUnderTheLastRowsNeverAloneOnAPage) {
    const TotalRow& r = GetParam();
    auto data = GridTable(1, r.records);
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    PlainPage(pg);
    pg.ColumnsLayout.Add("C0,100");
    pg.ColumnsLayout.Add("Qty,100");
    pg.RowsPerPage = 10;
    pg.SumOnEachPage = true;
    pg.SumPageColumn.Add("Qty,'页计 '+SUM(Qty)");
    pg.SumTotalColumn.Add("Qty,'合计 '+SUM(Qty)");
    Prepared(pg);
    const TQRPrinter& printer = pg.Report()->Printer();
    ASSERT_EQ(printer.PageCount(), r.pages);
    const auto last = PageTexts(printer, r.pages - 1);
    const int sum = r.records * (r.records + 1) / 2;
    EXPECT_TRUE(Find(last, "合计 " + std::to_string(sum))) << "the total on the last page";
    EXPECT_TRUE(Find(last, "r" + std::to_string(r.records) + "c0")) << "with the last row";
    pg.SetActive(false);
}

INSTANTIATE_TEST_SUITE_P(Rows, GrandTotal,
                         ::testing::Values(TotalRow{"aFullSinglePage", 10, 1}, TotalRow{"twoFullPages", 20, 2},
                                           TotalRow{"aPartLastPage", 25, 3}),
                         RowName());

}  // namespace
