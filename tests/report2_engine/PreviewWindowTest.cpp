// The second engine's preview window driven by keys and clicks: pages laid
// out in rows at a zoom, paging from the keyboard, the zoom menu, finding a
// text and printing through the print dialog on the PDF printer.
#include "PreparedPages.h"

#include <unistd.h>

#include "DialogSeam.h"
#include "Application.h"
#include "Printers.h"
#include "Registry.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "report2/model/FR_Designer.h"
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
        // On a busy X server the window comes later than the call returns.
        ShowAndActivate(form.get());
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

// On a surface taller than 2000 pixels the pages further down are painted
// too: the fourth page starts 2566 pixels down, the fifth below the
// surface.
TEST_F(PreviewWindow, aTallSurfacePaintsThePagesFurtherDown) {
    addPages(5);
    TfrPreviewForm* f = open(700, 2700);
    ASSERT_EQ(f->PBox->Height(), 2700);
    ASSERT_EQ(f->PageRects()[3].Top, 10 + 3 * 852);
    f->PBox->Repaint();
    ProcessEvents();
    EXPECT_TRUE((*f->Pages)[3].Visible);
    EXPECT_FALSE((*f->Pages)[4].Visible);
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

// The text found shows marked: inverted over the found object's bounds, so
// the white beside the words turns black, and the mark goes when the view
// scrolls on.
TEST_F(PreviewWindow, findMarksTheTextItFound) {
    addPages(9);
    TfrPreviewForm* f = open(700, 600);
    TSeamScript seam;
    seam.ExpectForm("TfrPreviewSearchForm", mrOk, {{"Edit1", "李娜"}, {"RB1", "True"}},
                    [](TCustomForm* d) { SendClickTo(d, "Button1"); });
    SendKey(f, 'F', TShiftState{} << ssCtrl);
    ASSERT_EQ(f->Label1->Caption(), "页 7/9");
    f->PBox->Repaint();
    ProcessEvents();
    // The object stands at (100, 300), 300 by 40, on page 7 at 100 %.
    const TRect page = f->PageRects()[6];
    const int x = page.Left + f->OffsetX + 380, y = page.Top + f->OffsetY + 320;
    const int above = page.Top + f->OffsetY + 290;
    TBitmap shown;
    ASSERT_TRUE(GrabShown(f->PBox, &shown));
    SaveFormPng(f, OutputFolder("screens") + "report2-preview-find.png");
    EXPECT_EQ(ColorToRGB(shown.Canvas()->Pixels(x, y)), ColorToRGB(clBlack));
    EXPECT_EQ(ColorToRGB(shown.Canvas()->Pixels(x, above)), ColorToRGB(clWhite));
    SendKey(f, VK_DOWN);
    f->PBox->Repaint();
    ProcessEvents();
    ASSERT_TRUE(GrabShown(f->PBox, &shown));
    const int after = page.Top + f->OffsetY + 320;
    EXPECT_EQ(ColorToRGB(shown.Canvas()->Pixels(x, after)), ColorToRGB(clWhite));
}

// A page whose objects cannot be read (its stream cut short) is named in
// Chinese once, shown blank, and the pages beside it still show.
TEST_F(PreviewWindow, aDamagedPageIsNamedOnceAndShownBlank) {
    addPages(3);
    TMemoryStream& damaged = *report->EMFPages[1].Stream;
    const std::string bytes = damaged.Bytes();
    damaged.Clear();
    damaged.WriteBuffer(bytes.substr(0, bytes.size() / 2));
    TSeamScript seam;
    seam.ExpectMessage("第 2 页已损坏, 无法读取.", IDOK);
    TfrPreviewForm* f = open(1300, 900);
    f->PBox->Repaint();
    ProcessEvents();
    f->PBox->Repaint();
    ProcessEvents();
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(seam.Texts().size(), 1u) << testing::PrintToString(seam.Texts());
    EXPECT_TRUE((*f->Pages)[0].Page != nullptr);
    EXPECT_TRUE((*f->Pages)[1].Page == nullptr);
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

// With a designer present the page's menu adds an empty page before the
// current one and removes the current page after asking; without one, or
// when the report keeps its pages as built, neither is offered.
class PreviewPageEditing : public PreviewWindow {
protected:
    void SetUp() override {
        PreviewWindow::SetUp();
        saved = DesignerClass;
        DesignerClass = [](bool) { return std::unique_ptr<TfrReportDesigner>(); };
    }
    void TearDown() override {
        form.reset();
        DesignerClass = saved;
        PreviewWindow::TearDown();
    }
    void rightClickOnPage(TfrPreviewForm* f) {
        const TRect r = f->PageRects()[size_t(f->CurrentPage - 1)];
        SendClick(f->PBox, r.Left + 50 + f->OffsetX, r.Top + 50 + f->OffsetY, mbRight);
        ASSERT_TRUE(MenuOpen());
    }
    // The texts of the i-th page (0-based).
    std::vector<std::string> texts(TfrPreviewForm* f, int i) {
        std::vector<std::string> out;
        f->Pages->ReadPageObjects(i);
        for (auto& v : (*f->Pages)[i].Page->Views)
            for (const std::string& line : v->Memo) out.push_back(line);
        return out;
    }
    TfrDesignerFactory saved;
};

TEST_F(PreviewPageEditing, addPutsAnEmptyPageBeforeTheCurrentOne) {
    addPages(5);
    TfrPreviewForm* f = open(700, 600);
    SendKey(f, VK_NEXT, TShiftState{} << ssCtrl);
    SendKey(f, VK_NEXT, TShiftState{} << ssCtrl);
    ASSERT_EQ(f->Label1->Caption(), "页 3/5");
    rightClickOnPage(f);
    ClickMenuItem("增加页");
    ASSERT_EQ(f->PageCount(), 6);
    EXPECT_TRUE(texts(f, 2).empty());
    const auto moved = texts(f, 3);
    ASSERT_FALSE(moved.empty());
    EXPECT_NE(moved[0].find("第3页"), std::string::npos);
}

TEST_F(PreviewPageEditing, removeAsksAndTakesTheCurrentPage) {
    addPages(3);
    TfrPreviewForm* f = open(700, 600);
    SendKey(f, VK_NEXT, TShiftState{} << ssCtrl);
    TSeamScript seam;
    seam.ExpectMessage("删除该页吗?", IDNO, "确认");
    rightClickOnPage(f);
    ClickMenuItem("删除页");
    EXPECT_EQ(f->PageCount(), 3);
    seam.ExpectMessage("删除该页吗?", IDYES, "确认");
    rightClickOnPage(f);
    ClickMenuItem("删除页");
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(f->PageCount(), 2);
    EXPECT_EQ(f->Label1->Caption(), "页 1/2");
    EXPECT_NE(texts(f, 1)[0].find("第3页"), std::string::npos);
}

TEST_F(PreviewPageEditing, theLastPageCannotBeRemoved) {
    addPages(1);
    TfrPreviewForm* f = open(700, 600);
    rightClickOnPage(f);
    EXPECT_FALSE(f->N7->Enabled());
    SendKeyToMenu(VK_ESCAPE);
}

struct OfferCase {
    const char* name;
    bool designer, modifyPrepared;
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }
class PreviewPageOffer : public PreviewPageEditing, public testing::WithParamInterface<OfferCase> {};

TEST_P(PreviewPageOffer, onlyWithADesignerAndChangeablePages) {
    if (!GetParam().designer) DesignerClass = nullptr;
    report->ModifyPrepared = GetParam().modifyPrepared;
    addPages(2);
    TfrPreviewForm* f = open(700, 600);
    rightClickOnPage(f);
    EXPECT_EQ(f->N6->Visible(), GetParam().designer && GetParam().modifyPrepared);
    EXPECT_EQ(f->N7->Visible(), GetParam().designer && GetParam().modifyPrepared);
    const auto captions = OpenMenuCaptions();
    EXPECT_NE(std::find(captions.begin(), captions.end(), "100%"), captions.end());
    SendKeyToMenu(VK_ESCAPE);
    // The zoom button's menu never offers them.
    SendKey(f, VK_SPACE);
    ASSERT_TRUE(MenuOpen());
    EXPECT_FALSE(f->N6->Visible());
    EXPECT_FALSE(f->N7->Visible());
    SendKeyToMenu(VK_ESCAPE);
}

INSTANTIATE_TEST_SUITE_P(Reports, PreviewPageOffer,
                         testing::Values(OfferCase{"withADesigner", true, true},
                                         OfferCase{"withoutADesigner", false, true},
                                         OfferCase{"pagesKeptAsBuilt", true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// A report's own zoom mode wins over the last one chosen; a report without
// one opens at the zoom last chosen in any preview.
TEST_F(PreviewWindow, theReportsInitialZoomWinsOverTheLastOne) {
    addPages(2);
    TfrPreviewForm::LastZoom = 0.75;
    report->InitialZoom = pzPageWidth;
    TfrPreviewForm* f = open(1000, 700);
    EXPECT_DOUBLE_EQ(f->Scale, 980.0 / 595);
    EXPECT_EQ(TfrPreviewForm::LastZoomMode, pzPageWidth);
    SendKey(f, VK_SPACE);
    ClickMenuItem("75%");
    form.reset();
    report->InitialZoom = pzDefault;
    f = open(1000, 700);
    EXPECT_DOUBLE_EQ(f->Scale, 0.75);
    EXPECT_EQ(f->ZoomBtn->Caption(), "75%");
}

// The toolbar's gray look comes from the report, or from the designer's
// own setting when a designer is present.
TEST_F(PreviewPageEditing, theDesignersSettingDecidesTheGrayLook) {
    const std::string settings = OutputFolder("reports2") + "gray-buttons-" + std::to_string(getpid()) + ".settings";
    SetRegistryFileForTesting(settings);
    addPages(1);
    report->GrayedButtons = true;
    TRegIniFile("Software\\Zelvora\\" + Application->Title()).WriteBool("Form\\TfrDesignerForm", "GrayButtons", false);
    TfrPreviewForm* f = open(700, 600);
    EXPECT_FALSE(f->LoadBtn->GrayedInactive());
    form.reset();
    DesignerClass = nullptr;
    f = open(700, 600);
    EXPECT_TRUE(f->LoadBtn->GrayedInactive());
    SetRegistryFileForTesting("");
    DeleteFile(settings);
}

} // namespace
