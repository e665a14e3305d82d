// Printing built pages of more than one paper: a change of paper (size or
// orientation) between two printed pages stays in the one job, each sheet
// of its own size, so the PDF printer writes one file. Jobs the print
// handler ends are files of their own, the later ones numbered after the
// first.
#include <gtest/gtest.h>

#include <cstdio>

#include "Printers.h"
#include "SysUtils.h"
#include "report/model/RM_Report.h"
#include "report/print/RM_PrintDialog.h"
#include "support/ReportOutput.h"

namespace {

TEST(ReportPaperChange, laterJobsOfThePdfPrinterAreNumberedFiles) {
    EXPECT_EQ(RMNumberedJobFile("/tmp/out/清单.pdf", "", 2), "/tmp/out/清单-2.pdf");
    EXPECT_EQ(RMNumberedJobFile("", "图书清单", 3), "图书清单-3.pdf");
    EXPECT_EQ(RMNumberedJobFile("", "", 2), "未命名-2.pdf");
}

// Design pages on A4 (two built pages), A5 across and A4 again print as
// one job: one file whose sheets have their pages' sizes, no page lost or
// repeated, and no numbered file beside it.
TEST(ReportPaperChange, aChangeOfPaperStaysInTheOneJob) {
    TComponent owner(nullptr);
    TRMReport report(&owner);
    auto addPage = [&](int i, const std::string& title, const std::string& rows) {
        while (report.Pages.Count() <= i) report.Pages.Add();
        TRMPage* p = report.Pages[i];
        auto* b = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
        b->SetBandType(rows.empty() ? bkTitle : bkMasterData);
        b->CreateUniqueName(&report);
        b->SetBounds(0, 60, 500, 30);
        b->SetDataSet(rows);
        auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
        m->CreateUniqueName(&report);
        m->SetBounds(40, 62, 400, 24);
        m->Memo = {title};
        m->Font.Name = "宋体";
        return p;
    };
    addPage(0, "竖排A4第[Page#]页", "60");
    addPage(1, "横排A5第[Page#]页", "")->ChangePaper(11, 148000, 210000, 0xFFFF, 1);
    addPage(2, "再回A4第[Page#]页", "");
    ASSERT_TRUE(report.PrepareReport());
    const int n = report.EMFPages.Count();
    ASSERT_GE(n, 4);
    const int a4Pages = n - 2;

    const std::string file = ReportsFolder() + "paper-change.pdf";
    const std::string numbered = ReportsFolder() + "paper-change-2.pdf";
    remove(file.c_str());
    remove(numbered.c_str());
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(file);
    report.ShowPrintDialog = false;
    ASSERT_TRUE(report.PrintPreparedReport());
    EXPECT_EQ(Printer()->FileName(), file);
    EXPECT_FALSE(FileExists(numbered));

    const std::string info = CommandOutput("pdfinfo -f 1 -l " + std::to_string(n) + " '" + file + "'");
    EXPECT_NE(info.find("Pages:           " + std::to_string(n)), std::string::npos) << info;
    for (int pg = 1; pg <= n; ++pg) {
        // As pdfinfo names the sizes.
        const char* size = pg == a4Pages + 1 ? "595 x 420 pts (A5)" : "595 x 842 pts (A4)";
        char key[32];
        snprintf(key, sizeof key, "Page %4d size:  ", pg);
        EXPECT_NE(info.find(std::string(key) + size), std::string::npos) << info;
    }
    const std::string text = CommandOutput("pdftotext -layout '" + file + "' -");
    for (const std::string& t : {std::string("竖排A4第1页"), "竖排A4第" + std::to_string(a4Pages) + "页"})
        EXPECT_NE(text.find(t), std::string::npos) << t;
    // The pages after the change of paper, each once.
    for (const std::string& t : {"横排A5第" + std::to_string(n - 1) + "页", "再回A4第" + std::to_string(n) + "页"}) {
        ASSERT_NE(text.find(t), std::string::npos) << t;
        EXPECT_EQ(text.find(t, text.find(t) + 1), std::string::npos) << t;
    }
    IndexReport("paper-change.pdf", "(A4, A5 across and A4 pages in one job)", n, "竖排A4第1页");
}

} // namespace
