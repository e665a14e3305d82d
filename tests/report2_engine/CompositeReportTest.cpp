// Several reports built into one set of prepared pages: where each report
// starts (a new sheet, or on the sheet the one before ended on), the page
// numbers counted over all of them, a build per master record, and the
// designs each report has again afterwards.
#include "PreparedPages.h"

#include <sstream>

#include "Printers.h"
#include "SysUtils.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"
#include "support/ReportOutput.h"

namespace {

class CompositeReport : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        composite = new TfrCompositeReport(&owner);
        composite->SetName("合订报表");
        composite->ShowProgress = false;
    }
    void TearDown() override {
        delete composite;
        for (TfrReport* r : parts) delete r;
        Report2Test::TearDown();
    }
    // A report of one page whose master band, `height` high, prints
    // `records` records of the virtual source, each "<name> 第 n 条"; a page
    // footer numbers the pages.
    TfrReport* addReport(const std::string& name, int records, int height) {
        auto* r = new TfrReport(&owner);
        r->SetName(name);
        r->ShowProgress = false;
        TfrPage* p = r->Pages[r->Pages.Add()];
        p->MarginsOn = true;
        p->Margins.Left = p->Margins.Top = p->Margins.Right = p->Margins.Bottom = 40;
        AddBand(p, btMasterData, 100, height, std::to_string(records));
        text(p, 40, 100, name + " 第 [LINE#] 条");
        AddBand(p, btPageFooter, 900, 20);
        text(p, 40, 900, "第 [PAGE#] 页 共 [TOTALPAGES] 页");
        parts.push_back(r);
        composite->Reports.push_back(r);
        return r;
    }
    static TfrMemoView* text(TfrPage* p, int left, int top, const std::string& line) {
        auto* m = static_cast<TfrMemoView*>(p->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(p->Count());
        m->SetBounds(left, top, 400, 18);
        m->Memo = {line};
        return m;
    }
    // Where the first text of report `name` was written: page and top.
    std::pair<int, int> firstOf(const std::string& name) {
        const auto all = PlacedObjects(*composite);
        for (size_t i = 0; i < all.size(); ++i)
            for (const Placed& p : all[i])
                if (p.Text.rfind(name + " ", 0) == 0) return {int(i), p.Top};
        return {-1, -1};
    }

    TComponent owner{nullptr};
    TfrCompositeReport* composite = nullptr;
    std::vector<TfrReport*> parts;
};

// A report's first page that prints on the previous page goes on on the
// sheet the report before ended on, unless that sheet's paper or
// orientation differs; otherwise the report starts a sheet of its own.
struct SheetCase {
    const char* name;
    bool printToPrevPage;
    int paperSize, orientation;
    bool sameSheet;
};
class CompositeSheets : public CompositeReport, public testing::WithParamInterface<SheetCase> {};

TEST_P(CompositeSheets, theNextReportStartsWhereThePartSays) {
    const SheetCase c = GetParam();
    // Two bands of 400 fill a page: three records make two pages, the
    // second ending 400 below its top.
    addReport("借阅", 3, 400);
    TfrReport* second = addReport("归还", 1, 100);
    TfrPage* p = second->Pages[0];
    p->PrintToPrevPage = c.printToPrevPage;
    p->ApplyPaper(c.paperSize, 0, 0, -1, c.orientation);
    ASSERT_TRUE(composite->BuildReport());
    const auto first = firstOf("借阅");
    const auto next = firstOf("归还");
    EXPECT_EQ(first.first, 0);
    if (c.sameSheet) {
        EXPECT_EQ(composite->EMFPages.Count(), 2);
        EXPECT_EQ(next.first, 1);
        EXPECT_EQ(next.second, first.second + 400);
    } else {
        EXPECT_EQ(composite->EMFPages.Count(), 3);
        EXPECT_EQ(next.first, 2);
        EXPECT_EQ(next.second, first.second);
        EXPECT_EQ(composite->EMFPages[2].Orientation, c.orientation);
    }
}

INSTANTIATE_TEST_SUITE_P(Report2, CompositeSheets,
                         testing::Values(SheetCase{"ownSheet", false, 9, 0, false},
                                         SheetCase{"samePaperGoesOn", true, 9, 0, true},
                                         SheetCase{"landscapeStartsASheet", true, 9, 1, false},
                                         SheetCase{"otherPaperStartsASheet", true, 11, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

int pdfPages(const std::string& file) {
    std::istringstream in(CommandOutput("pdfinfo '" + file + "'"));
    for (std::string l; std::getline(in, l);)
        if (l.rfind("Pages:", 0) == 0) return std::stoi(l.substr(6));
    return -1;
}

// Pages are numbered over the whole composite, and in two passes the total
// counts every report's pages; printed, each sheet says so.
TEST_F(CompositeReport, pageNumbersRunOverAllReports) {
    composite->TwoPass = true;
    composite->Title = "借阅与归还";
    addReport("借阅", 3, 400);
    addReport("归还", 5, 400);
    ASSERT_TRUE(composite->BuildReport());
    ASSERT_EQ(composite->EMFPages.Count(), 5);
    const std::string folder = OutputFolder("reports2");
    const std::string file = folder + "composite-" + std::to_string(getpid()) + ".pdf";
    DeleteFile(file);
    TPrinter* printer = Printer();
    printer->SetPrinterIndex(printer->PdfPrinterIndex());
    printer->SetFileName(file);
    composite->PrintPrepared("", 1, true, 0);
    ASSERT_EQ(pdfPages(file), 5);
    // The text is compared without blanks: how far apart the reader puts
    // the words is the reader's affair.
    const char* firstLines[] = {"借阅第1条", "借阅第3条", "归还第1条", "归还第3条", "归还第5条"};
    for (int i = 1; i <= 5; ++i) {
        std::string t = CommandOutput("pdftotext -layout -f " + std::to_string(i) + " -l " + std::to_string(i) + " '" +
                                      file + "' -");
        std::erase(t, ' ');
        EXPECT_NE(t.find(firstLines[i - 1]), std::string::npos) << i << ":\n" << t;
        EXPECT_NE(t.find("第" + std::to_string(i) + "页共5页"), std::string::npos) << i << ":\n" << t;
    }
    const std::string kept = folder + "composite.pdf";
    RenameFile(file, kept);
    IndexOutput(folder, "shows", "composite.pdf", "合订报表: 两份报表连续页码, 第N页共M页", 5, "借阅 第 1 条");
}

// With a master data source every report is built once per record, each
// time from its design as it was, and each report's OnBeginDoc and
// OnEndDoc come once around the whole build, with its design back after.
TEST_F(CompositeReport, aMasterSourceBuildsEveryReportPerRecord) {
    TfrUserDataset readers(&owner);
    readers.RangeEnd = reCount;
    readers.RangeEndCount = 2;
    composite->Dataset = &readers;
    TfrReport* lending = addReport("借阅", 1, 100);
    TfrReport* returns = addReport("归还", 1, 100);
    // The page footer's script hides the record's text: the next record
    // still starts from the design, where it shows.
    TfrView* footer = lending->Pages[0]->ObjectByName("Band3");
    ASSERT_NE(footer, nullptr);
    footer->Script = {"Memo2.Visible := False"};
    std::vector<std::string> events;
    for (TfrReport* r : {lending, returns}) {
        const std::string n = r->Name();
        r->OnBeginDoc = [&events, n] { events.push_back(n + " begin"); };
        r->OnEndDoc = [&events, n] { events.push_back(n + " end"); };
    }
    ASSERT_TRUE(composite->BuildReport());
    const auto all = PlacedObjects(*composite);
    ASSERT_EQ(all.size(), 4u);
    std::vector<std::string> firsts;
    for (const auto& page : all) firsts.push_back(page.at(0).Text);
    EXPECT_EQ(firsts, (std::vector<std::string>{"借阅 第 1 条", "归还 第 1 条", "借阅 第 1 条", "归还 第 1 条"}));
    EXPECT_EQ(events, (std::vector<std::string>{"借阅 begin", "归还 begin", "借阅 end", "归还 end"}));
    TfrView* memo = lending->Pages[0]->ObjectByName("Memo2");
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->Visible);
}

} // namespace
