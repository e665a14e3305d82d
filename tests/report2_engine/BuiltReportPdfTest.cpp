// Reports of the second engine built over a table of an SQLite database
// holding Chinese data and printed on the PDF printer: the files stay in
// build/test-output/reports2/ with an index, and pdfinfo and pdftotext say
// what a reader of them would see.
#include "EngineFixture.h"

#include <algorithm>
#include <sstream>
#include <unistd.h>

#include "ADODB.h"
#include "Printers.h"
#include "SysUtils.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"
#include "support/ReportOutput.h"

namespace {

std::string folder() { return OutputFolder("reports2"); }

int pdfPages(const std::string& file) {
    std::istringstream in(CommandOutput("pdfinfo '" + file + "'"));
    for (std::string l; std::getline(in, l);)
        if (l.rfind("Pages:", 0) == 0) return std::stoi(l.substr(6));
    return -1;
}

std::string pageText(const std::string& file, int page) {
    const std::string p = std::to_string(page);
    return CommandOutput("pdftotext -layout -f " + p + " -l " + p + " '" + file + "' -");
}

// The numbers that begin a line followed by a reader's name, page after
// page: the rows a list printed, in the order a reader sees them.
std::vector<int> rowNumbers(const std::string& file, int pages) {
    std::vector<int> rows;
    for (int p = 1; p <= pages; ++p) {
        std::istringstream in(pageText(file, p));
        for (std::string l; std::getline(in, l);) {
            std::istringstream words(l);
            std::string number, reader;
            if (words >> number >> reader && std::all_of(number.begin(), number.end(), ::isdigit) &&
                (reader == "张伟" || reader == "王芳" || reader == "李娜" || reader == "刘洋"))
                rows.push_back(std::stoi(number));
        }
    }
    return rows;
}

std::vector<int> oneTo(int n) {
    std::vector<int> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
}

class BuiltReportPdf : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        dbFile = folder() + "lending-" + std::to_string(getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        DeleteFile(dbFile);
        CreateDatabaseFile(dbFile, "create table Lending (Reader text, Title text, Category text, Price real, Due text);");
        connection = new TADOConnection(&owner);
        connection->SetConnectionString("Data Source=" + dbFile);
        connection->Open();
        const char* readers[] = {"张伟", "王芳", "李娜", "刘洋"};
        const char* titles[] = {"三国演义", "红楼梦", "水浒传", "西游记", "史记", "资治通鉴", "数据库原理",
                                "C++程序设计"};
        const char* categories[] = {"文学", "文学", "文学", "文学", "历史", "历史", "计算机", "计算机"};
        for (int i = 0; i < 120; ++i)
            connection->Execute("insert into Lending values (?, ?, ?, ?, ?)",
                                {readers[i / 30], titles[i % 8], categories[i % 8], 20.0 + i % 8 * 5.5,
                                 "2027-0" + std::to_string(1 + i % 9) + "-15"});
        query = new TADOQuery(&owner);
        query->SetConnection(connection);
        query->SQL()->SetText("select * from Lending order by Reader, Title");
        source = new TfrDBDataSet(&owner);
        source->SetName("LendingDS");
        source->SetDataSet(query);
        query->SetName("Lending");

        report = new TfrReport(&owner);
        report->SetName("借阅报表");
        report->ShowProgress = false;
        report->Title = "借阅清单";
        page = report->Pages[report->Pages.Add()];
        page->MarginsOn = true;
        page->Margins.Left = page->Margins.Top = page->Margins.Right = page->Margins.Bottom = 40;
        printer = Printer();
        printer->SetPrinterIndex(printer->PdfPrinterIndex());
    }
    void TearDown() override {
        delete report;
        delete source;
        delete query;
        delete connection;
        DeleteFile(dbFile);
        Report2Test::TearDown();
    }
    TfrBandView* band(int type, int top, int height, const std::string& source = "") {
        return AddBand(page, type, top, height, source);
    }
    TfrMemoView* text(int left, int top, int width, const std::string& line, int frame = 0) {
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(page->Count());
        m->SetBounds(left, top, width, 20);
        m->Memo = {line};
        m->FrameTyp = uint16_t(frame);
        m->Font.SetName("宋体");
        m->Font.SetSize(10);
        return m;
    }
    // The design page as the report holds it now: a build reads the design
    // back when it ends, so the page SetUp made is gone after one.
    TfrPage* designPage() const { return report->Pages[0]; }
    std::string print(const std::string& name) {
        const std::string file = folder() + name + ".pdf";
        DeleteFile(file);
        printer->SetFileName(file);
        report->PrintPrepared("", 1, true, 0);
        return file;
    }

    TComponent owner{nullptr};
    std::string dbFile;
    TADOConnection* connection = nullptr;
    TADOQuery* query = nullptr;
    TfrDBDataSet* source = nullptr;
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
    TPrinter* printer = nullptr;
};

// A lending list grouped by reader: a title, a page header on every page,
// each reader's loans with their own count and total, the grand total and
// the page number with the page total at every page's foot.
TEST_F(BuiltReportPdf, lendingListGroupedByReader) {
    report->TwoPass = true;
    band(btReportTitle, 0, 40);
    text(250, 5, 300, "借阅清单")->Font.SetSize(16);
    band(btPageHeader, 50, 24);
    text(40, 52, 120, "读者", 15);
    text(160, 52, 260, "书名", 15);
    text(420, 52, 100, "类别", 15);
    text(520, 52, 100, "定价", 15);
    band(btGroupHeader, 80, 24, "[Lending.Reader]");
    text(40, 82, 300, "读者: [Lending.Reader]");
    auto* data = band(btMasterData, 110, 22, "LendingDS");
    data->Name = "借阅数据";
    text(40, 110, 120, "[LINE#]", 15);
    text(160, 110, 260, "[Lending.Title]", 15);
    text(420, 110, 100, "[Lending.Category]", 15);
    text(520, 110, 100, "[Lending.Price]", 15);
    band(btGroupFooter, 140, 24);
    text(40, 142, 580, "[Lending.Reader] 共借 [COUNT(借阅数据)] 本, 定价合计 [SUM([Lending.Price])] 元");
    band(btReportSummary, 170, 24);
    text(40, 172, 580, "总计 [COUNT(借阅数据)] 本, 定价合计 [SUM([Lending.Price])] 元");
    band(btPageFooter, 1000, 24);
    text(250, 1000, 300, "第 [PAGE#] 页 共 [TOTALPAGES] 页");
    ASSERT_TRUE(report->BuildReport());
    const int pages = report->EMFPages.Count();
    ASSERT_GE(pages, 4);
    const std::string file = print("lending-by-reader");
    EXPECT_EQ(pdfPages(file), pages);
    const std::string first = pageText(file, 1);
    EXPECT_NE(first.find("借阅清单"), std::string::npos) << first;
    EXPECT_NE(first.find("读者: 刘洋"), std::string::npos) << first;
    EXPECT_NE(first.find("第 1 页 共 " + std::to_string(pages) + " 页"), std::string::npos) << first;
    const std::string last = pageText(file, pages);
    // 30 loans each, 15 of each of the 8 books over the 4 readers.
    EXPECT_NE(last.find("总计 120 本, 定价合计 4710 元"), std::string::npos) << last;
    const std::string all = CommandOutput("pdftotext -layout '" + file + "' -");
    for (const char* reader : {"张伟", "王芳", "李娜", "刘洋"})
        EXPECT_NE(all.find(std::string(reader) + " 共借 30 本"), std::string::npos) << reader;
    IndexOutput(folder(), "shows", "lending-by-reader.pdf", "借阅清单: 按读者分组, 小计与总计, 第N页共M页", pages,
                "借阅清单");
}

// Books by category in three band columns of cards, each card framed.
TEST_F(BuiltReportPdf, bookCardsInBandColumns) {
    query->SQL()->SetText("select distinct Title, Category from Lending order by Category, Title");
    band(btReportTitle, 0, 40);
    text(250, 5, 300, "馆藏图书卡片")->Font.SetSize(16);
    auto* data = band(btMasterData, 50, 60, "LendingDS");
    data->Columns = 3;
    data->ColumnWidth = 220;
    data->ColumnGap = 10;
    text(40, 52, 210, "[Lending.Title]", 15);
    text(40, 80, 210, "类别: [Lending.Category]", 15);
    ASSERT_TRUE(report->BuildReport());
    const std::string file = print("book-cards");
    EXPECT_EQ(pdfPages(file), 1);
    const std::string first = pageText(file, 1);
    EXPECT_NE(first.find("馆藏图书卡片"), std::string::npos) << first;
    for (const char* title : {"三国演义", "资治通鉴", "C++程序设计"})
        EXPECT_NE(first.find(title), std::string::npos) << title;
    IndexOutput(folder(), "shows", "book-cards.pdf", "图书卡片: 三栏, 带边框", 1, "馆藏图书卡片");
}

// Three sub-reports nested one in another, the innermost listing all 120
// loans, more than a page holds: the host breaks its pages and every loan
// prints once, in order, each level's heading on the first page.
TEST_F(BuiltReportPdf, threeNestedSubReportsPrintEveryRowAcrossPages) {
    band(btPageHeader, 0, 24);
    text(40, 2, 580, "借阅清单 (嵌套子报表) 第 [PAGE#] 页");
    band(btMasterData, 40, 30, "1");
    text(40, 40, 150, "第一层");
    const auto nest = [&](TfrPage* host, int top, int sub) {
        auto* s = static_cast<TfrSubReportView*>(host->Add(CreateReportObject(gtSubReport, "")));
        s->Name = "SubReport" + std::to_string(sub);
        s->SetBounds(40, top, 500, 20);
        s->SubPage = sub;
    };
    nest(page, 62, 1);
    for (int level = 1; level <= 3; ++level) {
        page = report->Pages[report->Pages.Add()];
        page->MarginsOn = true;
        page->Margins = report->Pages[0]->Margins;
        if (level < 3) {
            band(btMasterData, 0, 30, "1");
            text(40 + 20 * level, 0, 150, level == 1 ? "第二层" : "第三层");
            nest(page, 22, level + 1);
        } else {
            band(btMasterData, 0, 20, "LendingDS");
            text(100, 0, 60, "[LINE#]");
            text(160, 0, 100, "[Lending.Reader]");
            text(260, 0, 200, "[Lending.Title]");
        }
    }
    ASSERT_TRUE(report->BuildReport());
    const int pages = report->EMFPages.Count();
    ASSERT_GE(pages, 3);
    const std::string file = print("nested-subreports");
    EXPECT_EQ(pdfPages(file), pages);
    const std::string first = pageText(file, 1);
    for (const char* heading : {"第一层", "第二层", "第三层", "第 1 页"})
        EXPECT_NE(first.find(heading), std::string::npos) << heading;
    EXPECT_EQ(rowNumbers(file, pages), oneTo(120));
    IndexOutput(folder(), "shows", "nested-subreports.pdf", "三层嵌套子报表, 跨页, 120 行全部打印", pages,
                "借阅清单 (嵌套子报表) 第 1 页");
}

// A page header marked "new page after" (a flag the file may carry) heads
// every page of the list and breaks none: the loans follow it on each page
// and all 120 print.
TEST_F(BuiltReportPdf, aPageHeaderMarkedNewPageAfterBuildsNormally) {
    band(btPageHeader, 0, 24)->Flags |= bfFormNewPage;
    text(40, 2, 580, "借阅清单 (页头换页标记) 第 [PAGE#] 页");
    band(btMasterData, 40, 20, "LendingDS");
    text(40, 40, 60, "[LINE#]");
    text(100, 40, 100, "[Lending.Reader]");
    text(200, 40, 200, "[Lending.Title]");
    ASSERT_TRUE(report->BuildReport());
    const int pages = report->EMFPages.Count();
    const int room = designPage()->PrinterMetrics[pmPageH] - 80 - 24;
    EXPECT_EQ(pages, (120 + room / 20 - 1) / (room / 20));
    const std::string file = print("page-header-new-page-after");
    EXPECT_EQ(pdfPages(file), pages);
    for (int p = 1; p <= pages; ++p) {
        const std::string text = pageText(file, p);
        EXPECT_NE(text.find("第 " + std::to_string(p) + " 页"), std::string::npos) << p;
    }
    EXPECT_EQ(rowNumbers(file, pages), oneTo(120));
    IndexOutput(folder(), "shows", "page-header-new-page-after.pdf", "页头带强迫换页标记, 正常生成, 120 行", pages,
                "借阅清单 (页头换页标记) 第 1 页");
}

} // namespace
