// The grid report's preview, print dialog and progress window, driven as a
// person drives them: page keys and buttons in the preview, the range,
// copies and collation chosen in the print dialog and read back from the
// PDF with pdftotext, the progress window ending at "100 %".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ComCtrls.h"
#include "DialogSeam.h"
#include "PageListView.h"
#include "QueueCall.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "support/PrintIndex.h"
#include "support/TestNames.h"
#include "vq/gridprint/QrPreview.h"
#include "vq_gridprint/GridPrintFixture.h"

using namespace vq::gridprint;

namespace {

namespace fs = std::filesystem;

std::string Lane() {
    const char* lane = getenv("QT_QPA_PLATFORM");
    return lane ? lane : "default";
}

std::string OutDir() {
    std::string dir = std::string(BUILD_DIR) + "/test-output/gridprint/";
    if (Lane() != "offscreen") dir += Lane() + "/";
    ForceDirectories(dir);
    return dir;
}

std::string ScreenFile(const std::string& what) {
    const std::string dir = std::string(BUILD_DIR) + "/test-output/screens/";
    ForceDirectories(dir);
    return dir + "gridprint-" + what + "-" + Lane() + ".png";
}

// Five rows, two a page: three pages whose rows show which page is which,
// on a sheet with margins all round, as the screenshots show it.
struct PrintRun {
    std::unique_ptr<TVqMemTable> data = GridTable(2, 5);
    TVQPrintGrid pg{nullptr};
    TSeamScript script;
    PrintRun() {
        PlainPage(pg);
        pg.Page.LeftMargin = pg.Page.RightMargin = 15;
        pg.SetDataSet(data.get());
        pg.RowsPerPage = 2;
        pg.ColumnsLayout.Add("C0,100");
        pg.ColumnsLayout.Add("C1,100");
        pg.PageTitle2 = "馆藏清单";
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void Preview(std::function<void(TfrmNetScapePreview*)> act) {
        script.ExpectForm("TfrmNetScapePreview", mrCancel, {}, [act](TCustomForm* f) {
            ProcessEvents();
            act(static_cast<TfrmNetScapePreview*>(f));
        });
        pg.PrintReport(true);
    }
};

// The report page each PDF page shows, by the first row on it.
std::vector<int> ReportPages(const std::string& pdf) {
    std::vector<int> out;
    for (const std::string& text : PdfPageTexts(pdf)) {
        const std::size_t at = text.find("r");
        const int row = at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 1);
        out.push_back((row + 1) / 2);
    }
    return out;
}

TEST(GridPreview, turnsPagesFromTheKeyboardAndItsButtons) {
    PrintRun run;
    std::vector<std::string> status;
    run.Preview([&](TfrmNetScapePreview* p) {
        EXPECT_EQ(p->Text(), "馆藏清单 - 共 3 页");
        EXPECT_TRUE(p->btnPageWidth->Down()) << "the pages open fitted to the width";
        EXPECT_TRUE(p->MenuWidth->Checked());
        status.push_back(p->StatusBar->Panels()->Items(1)->Text());
        EXPECT_FALSE(p->btnPrevPage->Enabled());
        EXPECT_FALSE(p->btnTop->Enabled());
        SendKey(p->QRPreview1, VK_NEXT);
        status.push_back(p->StatusBar->Panels()->Items(1)->Text());
        SendKey(p->QRPreview1, VK_END);
        status.push_back(p->StatusBar->Panels()->Items(1)->Text());
        EXPECT_FALSE(p->btnNextPage->Enabled());
        EXPECT_FALSE(p->btnLast->Enabled());
        SendClick(p->btnPrevPage);
        EXPECT_EQ(p->QRPreview1->PageNumber(), 2);
        SendKey(p->QRPreview1, VK_HOME);
        EXPECT_EQ(p->QRPreview1->PageNumber(), 1);
        SendClick(p->btnOnePage);
        EXPECT_EQ(p->QRPreview1->ZoomMode(), pzWholePage);
        EXPECT_TRUE(p->MenuPage->Checked());
        EXPECT_FALSE(p->btnPageWidth->Down());
        SendClick(p->btn100);
        EXPECT_EQ(p->QRPreview1->Zoom(), 100);
        EXPECT_TRUE(SaveFormPng(p, ScreenFile("preview")));
        SendKey(p->QRPreview1, VK_ESCAPE);
        EXPECT_NE(p->ModalResult(), mrNone) << "Esc closes the preview";
    });
    EXPECT_EQ(status, (std::vector<std::string>{"    第 1 页 / 共 3 页", "    第 2 页 / 共 3 页", "    第 3 页 / 共 3 页"}));
}

// The pages are made inside the preview: while they are, closing is
// refused and 退出 reads 停止; Esc stops the run after the page at hand,
// and the pages made so far stay to be seen.
TEST(GridPreview, stopsMakingPagesOnEscAndRefusesToCloseMeanwhile) {
    PrintRun run;
    run.script.ExpectForm("TfrmNetScapePreview", mrCancel, {}, [&](TCustomForm* f) {
        auto* p = static_cast<TfrmNetScapePreview*>(f);
        // Reaches the window once its first page is made, before the run
        // comes back: the run lets the window's events in after each page.
        QueueCall(p, [p] {
            EXPECT_TRUE(p->Generating());
            EXPECT_EQ(p->btnClose->Text(), "停止");
            EXPECT_EQ(p->StatusBar->Panels()->Items(0)->Text(), " 正在生成...");
            EXPECT_FALSE(p->btnPrint->Enabled());
            p->Close();
            SendKey(p->QRPreview1, VK_ESCAPE);
        });
        // The run, queued when the window showed, comes first.
        ProcessEvents();
        EXPECT_FALSE(p->Generating());
        EXPECT_EQ(p->ModalResult(), mrNone) << "the close asked for while pages were made was refused";
        EXPECT_EQ(p->StatusBar->Panels()->Items(0)->Text(), " 用户终止");
        EXPECT_EQ(p->QRPreview1->PageCount(), 1) << "the page made before the stop stays";
        EXPECT_EQ(p->Text(), "馆藏清单 - 共 1 页");
        EXPECT_TRUE(p->btnPrint->Enabled());
        SendKey(p->QRPreview1, VK_ESCAPE);
        EXPECT_NE(p->ModalResult(), mrNone) << "after the stop Esc closes";
    });
    run.pg.PrintReport(true);
}

struct CopiesRow {
    const char* name;
    bool collate;
    std::vector<int> pages;
};

class GridPreviewCopies : public ::testing::TestWithParam<CopiesRow> {};

// Pages 2 to 3, two copies: whole sets one after the other when collated,
// each page twice otherwise.
TEST_P(GridPreviewCopies, printTheChosenRangeInCopyOrder) {
    const CopiesRow& row = GetParam();
    const std::string pdf = OutDir() + "qr-copies-" + row.name + ".pdf";
    fs::remove(pdf);
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    PrintRun run;
    run.Preview([&](TfrmNetScapePreview* p) {
        TSeamAnswer a;
        a.Kind = TSeamKind::PrintDialog;
        a.Result = 1;
        a.Action = [&](TCustomForm* f) {
            auto* d = static_cast<TRptPrintForm*>(f);
            SendClick(d->ToEdt);
            EXPECT_TRUE(d->RB3->Checked()) << "a click in the range picks 指定范围";
            SendKey(d->FromEdt, 'A', {ssCtrl});
            SendText(d->FromEdt, "2");
            SendKey(d->E1, 'A', {ssCtrl});
            SendText(d->E1, "2");
            if (d->chkCollate->Checked() != row.collate) SendClick(d->chkCollate, 8, d->chkCollate->Height() / 2);
            if (row.collate) {
                EXPECT_TRUE(SaveFormPng(d, ScreenFile("print-dialog")));
            }
            SendClick(d->Button1);
        };
        run.script.Expect(a);
        SendClick(p->btnPrint);
        SendKey(p->QRPreview1, VK_ESCAPE);
    });
    EXPECT_EQ(ReportPages(pdf), row.pages);
    ListInPrintIndex(OutDir(), fs::path(pdf).filename().string(),
                     std::string("grid report pages 2-3, two copies, ") + (row.collate ? "collated" : "page by page"),
                     4, "馆藏清单");
}

INSTANTIATE_TEST_SUITE_P(Rows, GridPreviewCopies,
                         ::testing::Values(CopiesRow{"collated", true, {2, 3, 2, 3}},
                                           CopiesRow{"pageByPage", false, {2, 2, 3, 3}}),
                         RowName());

TEST(GridPrintDialog, aRangeBoxTakesDigitsOnlyAndTheCurrentPageIsThePreviewsPage) {
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    TRptPrintForm dialog(nullptr, 5, 4);
    TSeamAnswer a;
    a.Kind = TSeamKind::PrintDialog;
    a.Result = 1;
    a.Action = [](TCustomForm* f) {
        auto* d = static_cast<TRptPrintForm*>(f);
        EXPECT_TRUE(d->RB1->Checked());
        EXPECT_EQ(d->FromEdt->Text(), "1");
        EXPECT_EQ(d->ToEdt->Text(), "5");
        SendText(d->FromEdt, "x");
        EXPECT_EQ(d->FromEdt->Text(), "") << "a letter empties the box";
        SendClick(d->RB2, 8, d->RB2->Height() / 2);
        SendClick(d->Button1);
    };
    script.Expect(a);
    ASSERT_TRUE(TDialogSeam::Instance().PrintDialog("打印...", &dialog));
    EXPECT_EQ(dialog.FromPage, 4);
    EXPECT_EQ(dialog.ToPage, 4);
    EXPECT_EQ(dialog.Copies, 1);
}

TEST(GridPrintProgress, printsEveryPageAndEndsAtAHundredPercent) {
    const std::string pdf = OutDir() + "qr-progress.pdf";
    fs::remove(pdf);
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    PrintRun run;
    std::string shown;
    run.script.ExpectForm("TPrintProgressForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* p = static_cast<TPrintProgressForm*>(f);
        EXPECT_EQ(p->Text(), "正在打印...");
        EXPECT_TRUE(SaveFormPng(p, ScreenFile("progress")));
        // The window ends itself half a second after the job.
        while (p->ModalResult() == mrNone) ProcessEvents();
        shown = p->Info->Caption();
    });
    run.pg.PrintReport(false);
    EXPECT_EQ(shown, "100 %");
    EXPECT_EQ(ReportPages(pdf), (std::vector<int>{1, 2, 3}));
}

}  // namespace
