// The second engine's preview window driven by keys and clicks: pages laid
// out in rows at a zoom, paging from the keyboard, the zoom menu, finding a
// text and printing through the print dialog on the PDF printer.
#include "PreparedPages.h"

#include "DialogSeam.h"
#include "Printers.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "report2/preview/FR_Preview.h"
#include "support/ReportOutput.h"

namespace {

class PreviewWindow : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = std::make_unique<TfrReport>(nullptr);
        report->Pages.Add();
        report->ModalPreview = false;
        TfrPreviewForm::LastZoom = 1;
        TfrPreviewForm::LastZoomMode = pzDefault;
    }
    // Pages of 595 x 842 pixels, each saying which it is.
    void addPages(int n) {
        for (int i = 1; i <= n; ++i) {
            const int k = AddPreparedPage(*report, report->Pages[0], [&](TfrPage& p) {
                AddText(p, 100, 100, 300, 40, {"借阅清单 第" + std::to_string(i) + "页\x01"});
                if (i == 7) AddText(p, 100, 300, 300, 40, {"读者 李娜\x01"});
            });
            report->EMFPages[k].PrinterMetrics[pmPageW] = 595;
            report->EMFPages[k].PrinterMetrics[pmPageH] = 842;
        }
    }
    // The window with a page surface w by h pixels.
    TfrPreviewForm* open(int w, int h) {
        form = std::make_unique<TfrPreviewForm>(nullptr);
        form->SetClientWidth(w + form->VScrollBar->Width());
        form->SetClientHeight(h + form->Panel1->Height() + form->BPanel->Height());
        form->ShowReport(report.get());
        ProcessEvents();
        return form.get();
    }
    std::unique_ptr<TfrReport> report;
    std::unique_ptr<TfrPreviewForm> form;
};

// Twelve pages at 100 % on a surface 1300 wide: two to a row at x 10 and
// 615, rows 852 apart.
TEST_F(PreviewWindow, pagesFillRowsAtTheZoom) {
    addPages(12);
    TfrPreviewForm* f = open(1300, 700);
    ASSERT_EQ(f->PBox->Width(), 1300);
    const auto& r = f->PageRects();
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[0].Left, 10);
    EXPECT_EQ(r[1].Left, 615);
    EXPECT_EQ(r[2].Left, 10);
    EXPECT_EQ(r[2].Top - r[0].Top, 852);
    EXPECT_EQ(f->Label1->Caption(), "页 1/12");
}

// Page width on a surface 1000 wide: one column, each page centred.
TEST_F(PreviewWindow, pageWidthFromTheZoomMenu) {
    addPages(3);
    TfrPreviewForm* f = open(1000, 700);
    SendKey(f, VK_SPACE);
    ASSERT_TRUE(MenuOpen());
    ClickMenuItem("页宽(&P)");
    EXPECT_DOUBLE_EQ(f->Scale, 980.0 / 595);
    EXPECT_EQ(f->PageRects()[0].Left, 10);
    EXPECT_EQ(f->PageRects()[1].Left, 10);
    EXPECT_EQ(f->ZoomBtn->Caption(), "165%");
    EXPECT_EQ(TfrPreviewForm::LastZoomMode, pzPageWidth);
}

// Ctrl+End to the last page, Ctrl+Page Up back one, Ctrl+Home to the
// first; the label follows.
TEST_F(PreviewWindow, pagingFromTheKeyboard) {
    addPages(5);
    TfrPreviewForm* f = open(700, 600);
    SendKey(f, VK_END, TShiftState{} << ssCtrl);
    EXPECT_EQ(f->Label1->Caption(), "页 5/5");
    EXPECT_EQ(f->VScrollBar->Position(), std::min(f->PageRects()[4].Top - 10, f->VScrollBar->Max()));
    SendKey(f, VK_PRIOR, TShiftState{} << ssCtrl);
    EXPECT_EQ(f->Label1->Caption(), "页 4/5");
    SendKey(f, VK_HOME, TShiftState{} << ssCtrl);
    EXPECT_EQ(f->Label1->Caption(), "页 1/5");
    EXPECT_EQ(f->VScrollBar->Position(), 0);
}

// A search that ignores case finds the name on page 7; F3 finds nothing
// further and leaves the view.
TEST_F(PreviewWindow, findGoesToThePageThatHoldsTheText) {
    addPages(9);
    TfrPreviewForm* f = open(700, 600);
    TSeamScript seam;
    seam.ExpectForm("TfrPreviewSearchForm", mrOk, {{"Edit1", "李娜"}, {"RB1", "True"}},
                    [](TCustomForm* d) { SendClickTo(d, "Button1"); });
    SendKey(f, 'F', TShiftState{} << ssCtrl);
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(f->Label1->Caption(), "页 7/9");
    SendKey(f, VK_F3);
    EXPECT_EQ(f->Label1->Caption(), "页 7/9");
    EXPECT_EQ(f->SearchPage, 9);
}

// Ctrl+P: the print dialog on the PDF printer, pages 2 to 3, and the
// report gets its pages back for the job and the window again after it.
TEST_F(PreviewWindow, printFromThePrintDialog) {
    addPages(4);
    const std::string pdf = OutputFolder("reports2") + "preview-print.pdf";
    DeleteFile(pdf);
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    TfrPreviewForm* f = open(700, 600);
    TSeamScript seam;
    seam.ExpectForm("TfrPrintForm", mrOk, {{"RB3", "True"}, {"E2", "2-3"}},
                    [](TCustomForm* d) { SendClickTo(d, "Button1"); });
    SendKey(f, 'P', TShiftState{} << ssCtrl);
    EXPECT_TRUE(seam.Unused().empty());
    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_EQ(text.find("第1页"), std::string::npos);
    EXPECT_NE(text.find("第2页"), std::string::npos);
    EXPECT_NE(text.find("第3页"), std::string::npos);
    EXPECT_EQ(f->PageCount(), 4);
    EXPECT_EQ(report->EMFPages.Count(), 0);
    IndexOutput(OutputFolder("reports2"), "shows", "preview-print.pdf", "预览窗口打印第2-3页", 2, "借阅清单 第2页");
}

// Closing hands the pages back to the report.
TEST_F(PreviewWindow, escClosesAndGivesThePagesBack) {
    addPages(2);
    TfrPreviewForm* f = open(700, 600);
    SaveFormPng(f, OutputFolder("screens") + "report2-preview-window.png");
    SendKey(f, VK_ESCAPE);
    ProcessEvents();
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(report->EMFPages.Count(), 2);
}

} // namespace
