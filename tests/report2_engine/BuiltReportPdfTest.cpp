// Reports of the second engine built over a table of an SQLite database
// holding Chinese data and printed on the PDF printer: the files stay in
// build/test-output/reports2/ with an index, and pdfinfo and pdftotext say
// what a reader of them would see.
#include "EngineFixture.h"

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

} // namespace
