// How a text object lays its text out beyond wrapping: a frame that follows
// the text (AutoWidth), a rule under every line (Underlines), right-to-left
// reading, and the width CALCWIDTH gives a script. Built pages are drawn at
// scale 1 on a bitmap and read back pixel by pixel, or printed and read by
// pdftotext.
#include "PreparedPages.h"

#include <unistd.h>

#include "Graphics.h"
#include "Printers.h"
#include "SysUtils.h"
#include "db/ListDataSet.h"
#include "report2/model/FR_DataSet.h"
#include "support/ReportOutput.h"

namespace {

class TextLayout : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        books = new TListDataSet(&owner);
        books->SetName("Books");
        books->FieldDefs().Add("Title", ftString, 40);
        ds = new TfrDBDataSet(&owner);
        ds->SetName("BooksDS");
        ds->SetDataSet(books);
        report = new TfrReport(&owner);
        report->SetName("排版");
        report->ShowProgress = false;
        page = report->Pages[report->Pages.Add()];
    }
    TfrMemoView* text(int left, int top, int width, int height, const std::string& line) {
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(page->Count());
        m->SetBounds(left, top, width, height);
        m->Memo = {line};
        m->Font.SetName("Arial");
        return m;
    }
    // Page 1 drawn at scale 1: a bitmap pixel is an engine pixel.
    void drawPage1() {
        // A build reads the design back afterwards: its page is a new one.
        page = report->Pages[0];
        const int w = page->PrinterMetrics[pmPageW], h = page->PrinterMetrics[pmPageH];
        bitmap.SetSize(w, h);
        bitmap.Canvas()->Brush()->SetColor(TColor(0xFFFFFF));
        bitmap.Canvas()->FillRect(TRect{0, 0, w, h});
        report->EMFPages[0].Visible = true;
        report->EMFPages.DrawPage(0, bitmap.Canvas(), TRect{0, 0, w, h});
    }
    bool dark(int x, int y) {
        const unsigned c = unsigned(ColorToRGB(bitmap.Canvas()->Pixels(x, y)));
        return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 100;
    }
    // The width of text in Arial 10 at 96 pixels an inch.
    int textWidth(const std::string& s) {
        TBitmap m;
        m.SetSize(8, 8);
        m.Canvas()->Font()->SetName("Arial");
        m.Canvas()->Font()->SetHeight(-13);
        return m.Canvas()->TextWidth(s);
    }

    TComponent owner{nullptr};
    TListDataSet* books = nullptr;
    TfrDBDataSet* ds = nullptr;
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
    TBitmap bitmap;
};

// Each record's framed text is as wide as its text needs (text, frame, both
// gaps and 1): left-aligned it keeps its left edge, right-aligned its right.
TEST_F(TextLayout, anAutoWidthFrameFollowsItsText) {
    const char* titles[] = {"Shiji", "Romance of the Three Kingdoms", "Dream"};
    for (const char* t : titles) books->AddRow({t});
    books->Open();
    AddBand(page, btMasterData, 100, 30, "BooksDS");
    for (int right = 0; right < 2; ++right) {
        auto* m = text(100 + right * 300, 100, 280, 20, "[Books.Title]");
        m->FrameTyp = 15;
        m->Flags = (m->Flags & ~flWordWrap) | flAutoSize;
        m->Alignment = right ? frtaRight : frtaLeft;
    }
    ASSERT_TRUE(report->BuildReport());
    drawPage1();
    const int top = page->TopLimit();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(titles[row]);
        const int y = top + row * 30 + 10;
        const int w = textWidth(titles[row]) + 1 + 2 * 2 + 1;
        auto edges = [&](int from, int to) {
            int first = -1, last = -1;
            for (int x = from; x <= to; ++x)
                if (dark(x, y)) {
                    if (first < 0) first = x;
                    last = x;
                }
            return std::make_pair(first, last);
        };
        const auto left = edges(95, 390);
        EXPECT_EQ(left.first, 100);
        EXPECT_NEAR(left.second, 100 + w, 1);
        const auto right = edges(395, 690);
        EXPECT_NEAR(right.first, 680 - w, 1);
        EXPECT_EQ(right.second, 680);
    }
}

// A rule runs under every line the object's height holds: Arial 10 is 13
// pixels high, so with the line spacing of 2 the rules stand 15 apart, the
// first 1 + 2 + 13 below the top.
TEST_F(TextLayout, underlinesRuleEveryLineOfTheObject) {
    for (bool underlines : {true, false}) {
        SCOPED_TRACE(underlines ? "Underlines" : "none");
        auto* m = text(100, 200, 200, 50, "");
        m->Memo.clear();
        if (underlines) m->Flags |= flUnderlines;
        bitmap.SetSize(400, 400);
        bitmap.Canvas()->Brush()->SetColor(TColor(0xFFFFFF));
        bitmap.Canvas()->FillRect(TRect{0, 0, 400, 400});
        m->Draw(bitmap.Canvas());
        for (int y : {216, 231, 246}) EXPECT_EQ(dark(200, y), underlines) << y;
        for (int y : {210, 225, 240}) EXPECT_FALSE(dark(200, y)) << y;
        page->DeleteObject(page->Count() - 1);
    }
}

// Read right to left, a line's closing stop stands at its left.
TEST_F(TextLayout, rightToLeftReadingPutsTheStopFirst) {
    AddBand(page, btReportTitle, 40, 80);
    text(100, 40, 300, 20, "abc!");
    text(100, 70, 300, 20, "xyz!")->Flags |= flRTLReading;
    ASSERT_TRUE(report->BuildReport());
    const std::string file = OutputFolder("reports2") + "rtl-reading-" + std::to_string(getpid()) + ".pdf";
    TPrinter* printer = Printer();
    printer->SetPrinterIndex(printer->PdfPrinterIndex());
    printer->SetFileName(file);
    report->PrintPrepared("", 1, true, 0);
    const std::string out = CommandOutput("pdftotext -layout '" + file + "' -");
    DeleteFile(file);
    EXPECT_NE(out.find("abc!"), std::string::npos) << out;
    EXPECT_NE(out.find("!xyz"), std::string::npos) << out;
    EXPECT_EQ(out.find("xyz!"), std::string::npos) << out;
}

// CALCWIDTH in a text object is the width its text needs, not its own.
TEST_F(TextLayout, calcWidthIsTheTextsWidth) {
    AddBand(page, btReportTitle, 40, 30);
    text(100, 40, 300, 20, "[CALCWIDTH]");
    ASSERT_TRUE(report->BuildReport());
    const auto p = PlacedObjects(*report);
    ASSERT_EQ(p.at(0).size(), 1u);
    EXPECT_EQ(p[0][0].Text, std::to_string(textWidth("[CALCWIDTH]") + 1 + 2 * 2 + 1));
}

} // namespace
