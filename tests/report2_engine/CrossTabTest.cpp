// Cross-tabs of the second engine built and read back: the vertical cross
// bands print beside each horizontal band that holds their objects, one
// column per record of the cross source, with row totals in the cross
// footer, column totals in the master footer, and columns that pass the
// right limit going on at the same height on the next page.
#include "PreparedPages.h"

#include <algorithm>

#include "Printers.h"
#include "SysUtils.h"
#include "db/ListDataSet.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"
#include "support/ReportOutput.h"

namespace {

class CrossTab : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        readers = list("Readers", {"张伟", "王芳", "李娜"}, {2, 3, 5});
        months = list("Months", {"一月", "二月", "三月"}, {1, 2, 3});
        report = new TfrReport(&owner);
        report->SetName("借阅统计");
        report->ShowProgress = false;
        page = report->Pages[report->Pages.Add()];
        page->MarginsOn = true;
        page->Margins.Left = page->Margins.Top = page->Margins.Right = page->Margins.Bottom = 40;
    }
    // The design page as the report holds it now: a build reads the design
    // back when it ends, so the page SetUp made is gone after one.
    TfrPage* designPage() const { return report->Pages[0]; }
    // A list of names with a number each, and the engine's source over it.
    TListDataSet* list(const std::string& name, std::vector<std::string> names, std::vector<int> numbers) {
        auto* d = new TListDataSet(&owner);
        d->SetName(name);
        d->FieldDefs().Add("Name", ftString, 20);
        d->FieldDefs().Add("Number", ftInteger);
        for (size_t i = 0; i < names.size(); ++i) d->AddRow({names[i], numbers[i]});
        d->Open();
        auto* s = new TfrDBDataSet(&owner);
        s->SetName(name + "DS");
        s->SetDataSet(d);
        return d;
    }
    TfrBandView* band(int type, int top, int height, const std::string& source = "") {
        return AddBand(page, type, top, height, source);
    }
    // A vertical cross band from left, width wide.
    TfrBandView* strip(int type, int left, int width, const std::string& source = "") {
        TfrBandView* b = AddBand(page, type, 0, 20, source);
        b->SetBounds(left, 0, width, 400);
        return b;
    }
    void text(int left, int top, const std::string& line) {
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(page->Count());
        m->SetBounds(left, top, 70, 18);
        m->Memo = {line};
    }
    std::vector<std::vector<Placed>> pages() { return PlacedObjects(*report); }

    TComponent owner{nullptr};
    TListDataSet *readers, *months;
    TfrReport* report;
    TfrPage* page;
};

// Three readers by three months: the header row names the months, each
// reader's row has a cell per month and the sum of the months' numbers,
// the footer row sums each month's column over the readers.
TEST_F(CrossTab, columnsPerRecordWithRowAndColumnTotals) {
    strip(btCrossHeader, 40, 100);
    strip(btCrossData, 140, 80, "MonthsDS");
    strip(btCrossFooter, 220, 80);
    band(btMasterHeader, 0, 20);
    text(42, 0, "读者");
    text(142, 0, "[Months.Name]");
    band(btMasterData, 30, 20, "ReadersDS");
    text(42, 30, "[Readers.Name]");
    text(142, 30, "[Readers.Name][Months.Name]");
    text(222, 30, "[SUM([Months.Number])]");
    band(btMasterFooter, 60, 20);
    text(42, 60, "合计");
    text(142, 60, "[SUM([Readers.Number] * [Months.Number])]");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    // Rows from the top limit, 20 apart; the header strip at its own
    // place, the columns 80 apart after it, the footer after the last.
    const std::vector<Placed> expected = {
        {"读者", 42, 40},     {"一月", 142, 40},     {"二月", 222, 40},     {"三月", 302, 40},
        {"张伟", 42, 60},     {"张伟一月", 142, 60}, {"张伟二月", 222, 60}, {"张伟三月", 302, 60}, {"6", 382, 60},
        {"王芳", 42, 80},     {"王芳一月", 142, 80}, {"王芳二月", 222, 80}, {"王芳三月", 302, 80}, {"6", 382, 80},
        {"李娜", 42, 100},    {"李娜一月", 142, 100}, {"李娜二月", 222, 100}, {"李娜三月", 302, 100}, {"6", 382, 100},
        {"合计", 42, 120},    {"10", 142, 120},      {"20", 222, 120},      {"30", 302, 120}};
    EXPECT_EQ(p[0], expected);

    // On paper: the rows read across as laid out.
    TPrinter* printer = Printer();
    const int before = printer->PrinterIndex();
    printer->SetPrinterIndex(printer->PdfPrinterIndex());
    const std::string folder = OutputFolder("reports2"), file = folder + "cross-tab-loans.pdf";
    DeleteFile(file);
    printer->SetFileName(file);
    report->PrintPrepared("", 1, true, 0);
    printer->SetFileName("");
    printer->SetPrinterIndex(before);
    const std::string text = CommandOutput("pdftotext -layout '" + file + "' -");
    auto line = [&](const std::string& start) {
        const size_t at = text.find(start);
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    EXPECT_NE(line("读者").find("一月"), std::string::npos) << text;
    EXPECT_NE(line("王芳").find("王芳三月"), std::string::npos) << text;
    const std::string totals = line("合计");
    EXPECT_LT(totals.find("10"), totals.find("20")) << text;
    EXPECT_LT(totals.find("20"), totals.find("30")) << text;
    EXPECT_NE(totals.find("30"), std::string::npos) << text;
    IndexOutput(folder, "shows", "cross-tab-loans.pdf", "交叉表: 读者按月, 行合计与列合计", 1, "读者");
}

// Twelve columns do not fit across: those past the right limit go on at
// the same height on a second page, which gets the page header once and,
// with RepeatHeader, the cross header again in front of the columns.
TEST_F(CrossTab, columnsPastTheRightLimitGoOnTheNextPage) {
    band(btPageHeader, 0, 20);
    text(300, 0, "借阅统计");
    strip(btCrossHeader, 40, 100)->Flags |= bfRepeatHeader;
    strip(btCrossData, 140, 80, "12");
    band(btMasterData, 30, 20, "ReadersDS");
    text(42, 30, "[Readers.Name]");
    text(142, 30, "[COLUMN#]");
    ASSERT_TRUE(report->BuildReport());
    const int right = designPage()->PrinterMetrics[pmPageW] - 40;
    int fit = 0;
    while (140 + (fit + 1) * 80 <= right) ++fit;
    ASSERT_LT(fit, 12);
    const auto p = pages();
    ASSERT_EQ(p.size(), 2u);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const int y = 60 + row * 20;
        const std::string name = row == 0 ? "张伟" : row == 1 ? "王芳" : "李娜";
        auto has = [&](int pg, const Placed& want) {
            return std::find(p[size_t(pg)].begin(), p[size_t(pg)].end(), want) != p[size_t(pg)].end();
        };
        EXPECT_TRUE(has(0, {name, 42, y}));
        for (int c = 1; c <= fit; ++c) EXPECT_TRUE(has(0, {std::to_string(c), 142 + (c - 1) * 80, y})) << c;
        EXPECT_TRUE(has(1, {name, 42, y}));
        for (int c = fit + 1; c <= 12; ++c)
            EXPECT_TRUE(has(1, {std::to_string(c), 142 + (c - fit - 1) * 80, y})) << c;
    }
    EXPECT_EQ(std::count(p[1].begin(), p[1].end(), Placed{"借阅统计", 300, 40}), 1);
    EXPECT_EQ(p[1].size(), 1u + 3u * (1u + size_t(12 - fit)));
}

// A cross source that holds as many columns as each reader's number: every
// row prints its own count of columns, and the master footer, whose source
// is at its end by then, still prints as many as the widest row, each with
// its column's total over the rows that reached it.
TEST_F(CrossTab, theFooterTakesTheWidestRowsColumns) {
    TfrUserDataset counts(&owner);
    counts.SetName("CountsDS");
    counts.RangeEnd = reCount;
    report->OnBeginBand = [&](TfrBand* b) {
        if (b->BandType == btMasterData) counts.RangeEndCount = readers->FieldByName("Number")->AsInteger();
        if (b->BandType == btMasterFooter) counts.RangeEndCount = 0;
    };
    strip(btCrossHeader, 40, 100);
    strip(btCrossData, 140, 80, "CountsDS");
    band(btMasterData, 30, 20, "ReadersDS");
    text(42, 30, "[Readers.Name]");
    text(142, 30, "[COLUMN#]");
    band(btMasterFooter, 60, 20);
    text(42, 60, "合计");
    text(142, 60, "[SUM([Readers.Number])]");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    const std::vector<Placed> expected = {
        {"张伟", 42, 40}, {"1", 142, 40},  {"2", 222, 40},
        {"王芳", 42, 60}, {"1", 142, 60},  {"2", 222, 60},  {"3", 302, 60},
        {"李娜", 42, 80}, {"1", 142, 80},  {"2", 222, 80},  {"3", 302, 80}, {"4", 382, 80}, {"5", 462, 80},
        {"合计", 42, 100}, {"10", 142, 100}, {"10", 222, 100}, {"8", 302, 100}, {"5", 382, 100}, {"5", 462, 100}};
    EXPECT_EQ(p[0], expected);
}

// An empty cross source: each row prints its own cells and no column, and
// the cross footer's cells follow the header at once.
TEST_F(CrossTab, anEmptyCrossSourcePrintsNoColumns) {
    list("Nobody", {}, {});
    strip(btCrossHeader, 40, 100);
    strip(btCrossData, 140, 80, "NobodyDS");
    strip(btCrossFooter, 220, 80);
    band(btMasterData, 30, 20, "ReadersDS");
    text(42, 30, "[Readers.Name]");
    text(142, 30, "[Nobody.Name]");
    text(222, 30, "本行合计");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    const std::vector<Placed> expected = {{"张伟", 42, 40}, {"本行合计", 142, 40}, {"王芳", 42, 60},
                                          {"本行合计", 142, 60}, {"李娜", 42, 80}, {"本行合计", 142, 80}};
    EXPECT_EQ(p[0], expected);
}

// Twenty-five columns over several pages: each page takes as many as fit,
// and the master footer's total of each column lands under its column on
// the page the column went to.
TEST_F(CrossTab, columnTotalsFollowTheirColumnsOverThePages) {
    strip(btCrossHeader, 40, 100)->Flags |= bfRepeatHeader;
    strip(btCrossData, 140, 80, "25");
    band(btMasterData, 30, 20, "ReadersDS");
    text(42, 30, "[Readers.Name]");
    text(142, 30, "[COLUMN#]");
    band(btMasterFooter, 60, 20);
    text(42, 60, "合计");
    text(142, 60, "[SUM([Readers.Number] * [COLUMN#])]");
    ASSERT_TRUE(report->BuildReport());
    const int right = designPage()->PrinterMetrics[pmPageW] - 40;
    int fit = 0;
    while (140 + (fit + 1) * 80 <= right) ++fit;
    const int sheets = (25 + fit - 1) / fit;
    ASSERT_GE(sheets, 3);
    const auto p = pages();
    ASSERT_EQ(int(p.size()), sheets);
    for (int c = 1; c <= 25; ++c) {
        SCOPED_TRACE(c);
        const size_t sheet = size_t((c - 1) / fit);
        const int x = 142 + (c - 1) % fit * 80;
        const auto& on = p[sheet];
        EXPECT_NE(std::find(on.begin(), on.end(), Placed{std::to_string(c), x, 80}), on.end());
        EXPECT_NE(std::find(on.begin(), on.end(), Placed{std::to_string(10 * c), x, 100}), on.end());
    }
    for (const auto& on : p) EXPECT_NE(std::find(on.begin(), on.end(), Placed{"合计", 42, 100}), on.end());
}

} // namespace
