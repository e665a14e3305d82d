// A coloured object on paper: the report's "print background colour" switch
// decides whether its fill reaches the printer, while the screen always
// shows it. The printed PDF is rasterised and its red pixels counted.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "Printers.h"
#include "report/model/RM_Report.h"
#include "support/ReportOutput.h"

namespace {

// The pixels of a binary PPM that are plainly red.
int redPixels(const std::string& ppmFile) {
    std::ifstream in(ppmFile, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (magic != "P6" || w <= 0 || h <= 0) return -1;
    std::string px((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int n = 0;
    for (size_t i = 0; i + 2 < px.size(); i += 3) {
        auto r = uint8_t(px[i]), g = uint8_t(px[i + 1]), b = uint8_t(px[i + 2]);
        if (r > 200 && g < 60 && b < 60) ++n;
    }
    return n;
}

void buildRedTitle(TRMReport& report) {
    TRMPage* p = report.Pages.Count() ? report.Pages[0] : report.Pages.Add();
    auto* b = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
    b->SetBandType(bkTitle);
    b->CreateUniqueName(&report);
    b->SetBounds(0, 60, 500, 60);
    auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
    m->CreateUniqueName(&report);
    m->SetBounds(40, 62, 400, 50);
    m->Memo = {"逾期未还"};
    m->Font.Name = "宋体";
    m->FillColor = clRed;
}

TEST(ReportPrintBackground, printedFillFollowsTheReportsSwitchAndTheScreenAlwaysShowsIt) {
    TComponent owner(nullptr);
    TRMReport report(&owner);
    buildRedTitle(report);
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.EMFPages.Count(), 1);
    report.ShowPrintDialog = false;
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());

    // 400 x 50 screen pixels at 48 dpi are 200 x 25 = 5 000 pixels of fill,
    // less the text.
    const struct {
        bool printBackColor;
        bool filled;
    } cases[] = {{false, false}, {true, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.printBackColor);
        report.PrintBackColor = c.printBackColor;
        const std::string name = c.printBackColor ? "print-backcolor-on" : "print-backcolor-off";
        const std::string pdf = ReportsFolder() + name + ".pdf", ppm = ReportsFolder() + name;
        remove(pdf.c_str());
        remove((ppm + ".ppm").c_str());
        Printer()->SetFileName(pdf);
        ASSERT_TRUE(report.PrintPreparedReport());
        EXPECT_NE(CommandOutput("pdftotext '" + pdf + "' -").find("逾期未还"), std::string::npos);
        CommandOutput("pdftoppm -r 48 -singlefile '" + pdf + "' '" + ppm + "'");
        int red = redPixels(ppm + ".ppm");
        if (c.filled)
            EXPECT_GT(red, 4000);
        else
            EXPECT_EQ(red, 0);
        IndexReport(name + ".pdf", "(a red title memo built in the test)", 1, "逾期未还");
    }

    // The same page on the screen after printing: the switch is for paper
    // only, and printing left no object marked as printing.
    report.PrintBackColor = false;
    TRMEMFPageRec& r = report.EMFPages[0];
    TBitmap screen;
    screen.SetWidth(r.PageWidth);
    screen.SetHeight(r.PageHeight);
    r.Visible = true;
    report.EMFPages.Draw(0, screen.Canvas(), TRect(0, 0, r.PageWidth, r.PageHeight));
    ASSERT_TRUE(r.Page);
    int memos = 0;
    for (auto& o : r.Page->Objects) {
        EXPECT_FALSE(o->IsPrinting) << o->Name;
        if (o->FillColor != clRed) continue;
        ++memos;
        EXPECT_EQ(screen.Canvas()->Pixels(o->Left + o->Width - 5, o->Top + o->Height / 2), clRed);
    }
    EXPECT_EQ(memos, 1);
}

} // namespace
