// Prepared pages printed on the PDF printer, judged by pdfinfo and
// pdftotext: page lists, odd and even pages, copies with and without
// collation, a change of paper inside the one document, and the job title.
// The files stay in build/test-output/reports2/ with an index.
#include "PreparedPages.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Printers.h"
#include "SysUtils.h"
#include "report2/print/FR_Print.h"
#include "support/ReportOutput.h"
#include "support/TestNames.h"

namespace {

std::string outputFolder() { return OutputFolder("reports2"); }

std::string run(const std::string& cmd) { return CommandOutput(cmd); }

void indexFile(const std::string& file, const std::string& shows, int pages, const std::string& firstText) {
    IndexOutput(outputFolder(), "shows", file, shows, pages, firstText);
}

// Looks for the line of pdfinfo's output that starts with "Pages:" and reads the number after
// those six characters, since std::stoi skips the padding spaces; -1 means no such line, as when
// the file was never written.
int pdfPages(const std::string& file) {
    std::istringstream in(run("pdfinfo '" + file + "'"));
    for (std::string l; std::getline(in, l);)
        if (l.rfind("Pages:", 0) == 0) return std::stoi(l.substr(6));
    return -1;
}

// With a page number, pdfinfo is limited to that page with -f and -l so that its per-page size
// line appears; page 0 leaves the range off. The result is the trimmed text after the first colon
// of the first line that contains the field anywhere, or empty when no line does.
std::string pdfField(const std::string& file, const std::string& field, int page = 0) {
    const std::string range = page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    std::istringstream in(run("pdfinfo" + range + " '" + file + "'"));
    for (std::string l; std::getline(in, l);)
        if (l.find(field) != std::string::npos) return Trim(l.substr(l.find(':') + 1));
    return {};
}

// The "第N页" texts of the file in page order.
std::vector<int> printedPages(const std::string& file) {
    // The text comes out in page order, so the numbers found follow the order of the pages in the
    // file.
    const std::string text = run("pdftotext -layout '" + file + "' -");
    std::vector<int> pages;
    // Each "第" is skipped by its byte length, then std::atoi reads the digits that follow: "第3页"
    // gives 3, and a "第" with no digits after it gives 0.
    for (size_t at = 0; (at = text.find("第", at)) != std::string::npos;) {
        at += std::string("第").size();
        pages.push_back(std::atoi(text.c_str() + at));
    }
    return pages;
}

class PrintPdf : public Report2Test {
protected:
    // Every test starts from seven prepared pages on the report's one page, numbered 第1页 to 第7页,
    // with the PDF printer chosen.
    void SetUp() override {
        Report2Test::SetUp();
        report = std::make_unique<TfrReport>(nullptr);
        report->Pages.Add();
        for (int i = 1; i <= 7; ++i)
            AddPreparedPage(*report, report->Pages[0], [&](TfrPage& p) {
                AddText(p, 100, 100, 300, 40, {"借阅清单 第" + std::to_string(i) + "页\x01"});
            });
        printer = Printer();
        printer->SetPrinterIndex(printer->PdfPrinterIndex());
    }
    std::string print(const std::string& name, const std::string& list, int copies, bool collate, int choice) {
        const std::string file = outputFolder() + name + ".pdf";
        // The old file is removed first, so a file that is missing afterwards shows that this job
        // wrote nothing.
        std::remove(file.c_str());
        printer->SetFileName(file);
        report->PrintPrepared(list, copies, collate, choice);
        return file;
    }
    std::unique_ptr<TfrReport> report;
    TPrinter* printer = nullptr;
};

// One print job with what pdftotext should read back from it; list "" asks for all pages, and
// pages holds the expected page numbers in print order.
struct JobRow {
    const char* name;
    const char* list;
    int copies;
    bool collate;
    int choice;
    std::vector<int> pages;
};

class PrintPdfJobs : public PrintPdf, public testing::WithParamInterface<JobRow> {};

TEST_P(PrintPdfJobs, printTheRightPagesInOrder) {
    const JobRow& r = GetParam();
    const std::string file = print(std::string("report2-") + r.name, r.list, r.copies, r.collate, r.choice);
    EXPECT_EQ(pdfPages(file), int(r.pages.size()));
    EXPECT_EQ(printedPages(file), r.pages);
    // r.pages.front() requires every row to expect at least one page.
    indexFile(std::string("report2-") + r.name + ".pdf", std::string(r.name) + ": pages " + (*r.list ? r.list : "all"),
              int(r.pages.size()), "借阅清单 第" + std::to_string(r.pages.front()) + "页");
}

// With seven pages, "0,6,99,x,3" gives {6, 3}: 0 and 99 lie outside 1 to 7, x is no number, and
// the rest keep the order they were listed in.
INSTANTIATE_TEST_SUITE_P(
    Rows, PrintPdfJobs,
    testing::Values(JobRow{"allPages", "", 1, true, pcAllPages, {1, 2, 3, 4, 5, 6, 7}},
                    JobRow{"pageList", "1,3,5-7", 1, true, pcAllPages, {1, 3, 5, 6, 7}},
                    JobRow{"toTheLastPage", "5-", 1, true, pcAllPages, {5, 6, 7}},
                    JobRow{"oddPages", "", 1, true, pcOddPages, {1, 3, 5, 7}},
                    JobRow{"evenPages", "", 1, true, pcEvenPages, {2, 4, 6}},
                    JobRow{"twoCopiesCollated", "1-2", 2, true, pcAllPages, {1, 2, 1, 2}},
                    // The PDF printer makes no copies of its own: the
                    // sequence is sent twice.
                    JobRow{"twoCopiesUncollated", "1-2", 2, false, pcAllPages, {1, 2, 1, 2}},
                    JobRow{"pagesThatDoNotExist", "0,6,99,x,3", 1, true, pcAllPages, {6, 3}}),
    RowName());

TEST_F(PrintPdf, aChangeOfPaperStaysInsideTheOneDocument) {
    TfrReport mixed(nullptr);
    mixed.Pages.Add();
    mixed.Pages.Add();
    mixed.Pages[1]->ApplyPaper(11, 0, 0, -1, 1); // A5 across
    AddPreparedPage(mixed, mixed.Pages[0], [](TfrPage& p) { AddText(p, 100, 100, 300, 40, {"第1页 A4\x01"}); });
    AddPreparedPage(mixed, mixed.Pages[1], [](TfrPage& p) { AddText(p, 100, 100, 300, 40, {"第2页 A5\x01"}); });
    AddPreparedPage(mixed, mixed.Pages[0], [](TfrPage& p) { AddText(p, 100, 100, 300, 40, {"第3页 A4\x01"}); });
    const std::string file = outputFolder() + "report2-paperChange.pdf";
    std::remove(file.c_str());
    printer->SetFileName(file);
    // The title is set before printing so that it can be read back from the PDF's Title field.
    mixed.Title = "纸张变换";
    mixed.PrintPrepared("", 1, true, pcAllPages);
    EXPECT_EQ(pdfPages(file), 3);
    EXPECT_EQ(printedPages(file), (std::vector<int>{1, 2, 3}));
    // A4 is 595 x 842 points; A5 across 595 x 420.
    EXPECT_NE(pdfField(file, "Page    1 size", 1).find("595"), std::string::npos);
    EXPECT_NE(pdfField(file, "Page    2 size", 2).find("x 420"), std::string::npos);
    EXPECT_NE(pdfField(file, "Page    3 size", 3).find("x 842"), std::string::npos);
    EXPECT_EQ(pdfField(file, "Title"), "纸张变换");
    indexFile("report2-paperChange.pdf", "A4, A5 across, A4 in one document", 3, "第1页 A4");
}

TEST_F(PrintPdf, aReportWithoutTitlePrintsAsUntitled) {
    const std::string file = print("report2-untitled", "1", 1, true, pcAllPages);
    EXPECT_EQ(pdfField(file, "Title"), "未命名");
}

TEST_F(PrintPdf, aTerminatedReportAbortsTheJob) {
    // The report is marked terminated as the print starts, so the job must end before any file is
    // written.
    report->OnPrintReport = [this] { report->Terminated = true; };
    const std::string file = print("report2-aborted", "", 1, true, pcAllPages);
    EXPECT_FALSE(FileExists(file));
}

// Each page's objects are made for its drawing and let go after it, so a
// long report prints in the memory of one page; a page something already
// had (the preview's search) keeps its objects.
TEST_F(PrintPdf, printingLetsEachPagesObjectsGoOnceDrawn) {
    // Page 2's objects are loaded before the print, the way the preview's search would load them,
    // and kept is compared by pointer afterwards.
    report->EMFPages.ReadPageObjects(2);
    TfrPage* kept = report->EMFPages[2].Page.get();
    const std::string file = print("report2-pages-let-go", "", 1, true, pcAllPages);
    EXPECT_TRUE(FileExists(file));
    // Only page 2 may still hold its objects after printing; every other page must be back to
    // nullptr.
    for (int i = 0; i < report->EMFPages.Count(); ++i)
        EXPECT_EQ(report->EMFPages[i].Page.get(), i == 2 ? kept : nullptr) << i;
    std::remove(file.c_str());
}

TEST(PageList, itemsRangesAndTheOpenEnd) {
    // Spaces around items are ignored, an open end runs to the page count, an empty list means
    // every page, a reversed range gives nothing, and a number too large to read is dropped while
    // the rest of the list still counts.
    EXPECT_EQ(ParsePageList(" 1, 3 ,5-7", 9), (std::vector<int>{1, 3, 5, 6, 7}));
    EXPECT_EQ(ParsePageList("5-", 7), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(ParsePageList("", 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ParsePageList("4-2", 9), std::vector<int>{});
    EXPECT_EQ(ParsePageList("99999999999,2", 3), std::vector<int>{2});
}

} // namespace
