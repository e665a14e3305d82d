// Exporting a built report through an export filter of the program's own:
// every page replayed into the filter, each printed line of a text object
// with the frame sides that belong to it, and the file written whole, or
// not at all when the filter's options or its before-export handler refuse
// or the export is cancelled. The filters' table refuses what it cannot
// hold.
#include "PreparedPages.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SysUtils.h"
#include "report2/model/FR_ExportFilter.h"
#include "support/ReportOutput.h"

namespace {

// Writes a line per page start, per text line ("text sides") and at the
// end; counts the objects it is handed.
class LinesFilter : public TfrExportFilter {
public:
    int Answer = mrOk;
    int Objects = 0;
    std::function<void()> OnPage;
    int ShowModal() override { return Answer; }
    void OnBeginDoc() override { put("begin"); }
    void OnEndDoc() override { put("end"); }
    void OnBeginPage() override {
        put("page");
        if (OnPage) OnPage();
    }
    void OnData(int, int, TfrView*) override { ++Objects; }
    void OnText(const TRect&, int, int, TfrView*, int sides, const std::string& text) override {
        put(text + " " + std::to_string(sides));
    }

private:
    void put(const std::string& line) { Stream->WriteBuffer(line + "\n"); }
};

std::string fileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExportFilterTest : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = std::make_unique<TfrReport>(nullptr);
        report->ShowProgress = false;
        TfrPage* page = report->Pages[report->Pages.Add()];
        page->MarginsOn = true;
        AddBand(page, btReportTitle, 0, 60);
        // A framed title of two lines: the frame's top belongs to the first
        // line, its bottom to the last.
        auto* title = AddText(*page, 40, 0, 300, 50, {"借阅清单", "二〇二六年"});
        title->FrameTyp = 15;
        AddBand(page, btMasterData, 70, 20, "3");
        AddText(*page, 40, 70, 300, 20, {"第[LINE#]行"});
        AddBand(page, btPageFooter, 1000, 20);
        AddText(*page, 40, 1000, 300, 20, {"第[PAGE#]页"});
        ASSERT_TRUE(report->BuildReport());
        ASSERT_EQ(report->EMFPages.Count(), 1);
        file = OutputFolder("reports2") + "export-lines-" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        DeleteFile(file);
    }
    std::unique_ptr<TfrReport> report;
    LinesFilter filter;
    std::string file;
};

TEST_F(ExportFilterTest, everyPrintedLineReachesTheFileWithItsFrameSides) {
    std::string after;
    filter.OnAfterExport = [&](const std::string& name) { after = name; };
    ASSERT_TRUE(report->ExportPrepared(&filter, file));
    EXPECT_EQ(fileText(file), "begin\npage\n借阅清单 13\n二〇二六年 7\n第1行 0\n第2行 0\n第3行 0\n第1页 0\nend\n");
    EXPECT_EQ(filter.Objects, 5);
    EXPECT_EQ(after, file);
    EXPECT_EQ(report->ExportFilter, nullptr);
    IndexOutput(OutputFolder("reports2"), "shows", ExtractFileName(file), "导出的文本行", 1, "借阅清单");
}

// The before-export handler may rename the file or refuse; options not
// confirmed write nothing either, and an old file of that name stays.
TEST_F(ExportFilterTest, aRefusedExportWritesNoFile) {
    const std::string other = file + ".renamed.txt";
    DeleteFile(other);
    filter.OnBeforeExport = [&](std::string& name, bool&) { name = other; };
    ASSERT_TRUE(report->ExportPrepared(&filter, file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_NE(fileText(other).find("第3行"), std::string::npos);
    DeleteFile(other);

    filter.OnBeforeExport = [](std::string&, bool& accept) { accept = false; };
    EXPECT_FALSE(report->ExportPrepared(&filter, file));
    EXPECT_FALSE(FileExists(file));

    filter.OnBeforeExport = nullptr;
    filter.Answer = mrCancel;
    filter.Objects = 0;
    {
        std::ofstream old(file);
        old << "旧文件";
    }
    EXPECT_FALSE(report->ExportPrepared(&filter, file));
    EXPECT_EQ(fileText(file), "旧文件");
    EXPECT_EQ(filter.Objects, 0);
    DeleteFile(file);
}

// Cancelling while the pages go out (as the progress window's Cancel does)
// leaves no file behind.
TEST_F(ExportFilterTest, aCancelledExportLeavesNoFile) {
    filter.OnPage = [&] { report->Terminated = true; };
    EXPECT_FALSE(report->ExportPrepared(&filter, file));
    EXPECT_FALSE(FileExists(file));
}

TEST(ExportFilters, theTableHoldsThirtyTwoFiltersWithMasksOfTheirOwn) {
    std::vector<std::unique_ptr<LinesFilter>> filters;
    for (int i = 0; i < 33; ++i) filters.push_back(std::make_unique<LinesFilter>());
    EXPECT_FALSE(RegisterExportFilter(filters[0].get(), "文本文件 (*.txt)", "txt"));
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(RegisterExportFilter(filters[size_t(i)].get(), "文本文件", "*.txt"));
    EXPECT_FALSE(RegisterExportFilter(filters[0].get(), "again", "*.txt"));
    EXPECT_FALSE(RegisterExportFilter(filters[32].get(), "one too many", "*.txt"));
    EXPECT_EQ(ExportFilters().size(), 32u);
    for (auto& f : filters) UnregisterExportFilter(f.get());
    EXPECT_TRUE(ExportFilters().empty());
}

} // namespace
