// Objects aligned in their band on an A4 page of the virtual printer: the
// page is 758 pixels wide and its print limits stand 18 pixels in from each
// side (L = 18, R = 740). Where each alignment puts an object in the built
// pages, in the printed PDF (pdftotext and pdftoppm read it) and on the
// designer's page.
#include "PreparedPages.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "Graphics.h"
#include "Printers.h"
#include "SysUtils.h"
#include "support/ReportOutput.h"

namespace {

constexpr int kL = 18, kR = 740;
// Engine pixels to PDF points: 91.6256157635468 pixels an inch.
constexpr double kPt = 72 / 91.6256157635468;

class BandAlign : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = new TfrReport(&owner);
        report->SetName("对齐");
        report->ShowProgress = false;
        page = report->Pages[report->Pages.Add()];
    }
    TfrMemoView* text(int left, int top, int width, const std::string& line, uint8_t align) {
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(page->Count());
        m->SetBounds(left, top, width, 20);
        m->Memo = {line};
        m->BandAlign = align;
        m->Font.SetName("宋体");
        return m;
    }
    // The prepared objects of page 1 as (Left, Width), in the order written.
    std::vector<std::pair<int, int>> placesOnPage1() {
        report->EMFPages.ReadPageObjects(0);
        std::vector<std::pair<int, int>> out;
        for (auto& v : report->EMFPages[0].Page->Views) out.emplace_back(v->Left, v->Width);
        return out;
    }
    std::string print(const std::string& name) {
        const std::string file = OutputFolder("reports2") + name + ".pdf";
        DeleteFile(file);
        TPrinter* printer = Printer();
        printer->SetPrinterIndex(printer->PdfPrinterIndex());
        printer->SetFileName(file);
        report->PrintPrepared("", 1, true, 0);
        return file;
    }

    TComponent owner{nullptr};
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
};

struct Obj {
    uint8_t align;
    int left, width;
};
struct AlignRow {
    const char* name;
    std::vector<Obj> row;
    std::vector<std::pair<int, int>> expected;
};

class EachAlignment : public BandAlign, public testing::WithParamInterface<AlignRow> {};

// One row of objects side by side in a data band: each lands where its
// alignment and its aligned neighbours (same top, at least as tall) put it.
TEST_P(EachAlignment, placesTheObjectWithinThePrintLimits) {
    const AlignRow& r = GetParam();
    AddBand(page, btMasterData, 100, 30, "1");
    for (const Obj& o : r.row) text(o.left, 100, o.width, "行", o.align);
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(placesOnPage1(), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EachAlignment,
    testing::Values(
        AlignRow{"right", {{baRight, 20, 100}}, {{kR - 100, 100}}},
        AlignRow{"center", {{baCenter, 20, 100}}, {{kL + (kR - kL - 100) / 2, 100}}},
        AlignRow{"left", {{baLeft, 300, 100}}, {{kL, 100}}},
        AlignRow{"width", {{baWidth, 300, 100}}, {{kL, kR - kL - 1}}},
        AlignRow{"none", {{baNone, 300, 100}}, {{300, 100}}},
        AlignRow{"leftAfterLeft", {{baLeft, 300, 50}, {baLeft, 400, 60}}, {{kL, 50}, {kL + 50, 60}}},
        AlignRow{"rightBeforeRight", {{baRight, 300, 60}, {baRight, 400, 100}}, {{kR - 100 - 60 - 1, 60}, {kR - 100, 100}}},
        AlignRow{"restBetween",
                 {{baLeft, 100, 50}, {baRest, 200, 100}, {baRight, 500, 100}},
                 {{kL, 50}, {kL + 50, kR - 100 - (kL + 50) - 1}, {kR - 100, 100}}},
        // Wider than the limits: it stands out on both sides alike.
        AlignRow{"centerWiderThanTheLimits", {{baCenter, 20, 800}}, {{kL + (kR - kL - 800) / 2, 800}}}),
    [](const testing::TestParamInfo<AlignRow>& i) { return std::string(i.param.name); });

// The page number right-aligned in the page footer prints with its left
// edge at R - Width on every page.
TEST_F(BandAlign, aRightAlignedPageNumberPrintsAtTheRightLimit) {
    AddBand(page, btPageHeader, 40, 30);
    AddBand(page, btMasterData, 100, 400, "3");
    AddBand(page, btPageFooter, 1000, 30);
    text(20, 1000, 100, "第 [PAGE#] 页", baRight);
    ASSERT_TRUE(report->BuildReport());
    ASSERT_EQ(report->EMFPages.Count(), 2);
    const std::string file = print("band-align-right-page-number");
    const std::string bbox = CommandOutput("pdftotext -bbox '" + file + "' -");
    // The text starts GapX (2 pixels) inside the object.
    const double expected = (kR - 100 + 2) * kPt;
    int found = 0;
    std::istringstream in(bbox);
    for (std::string l; std::getline(in, l);) {
        if (l.find(">第<") == std::string::npos) continue;
        const size_t at = l.find("xMin=\"");
        ASSERT_NE(at, std::string::npos) << l;
        EXPECT_NEAR(std::stod(l.substr(at + 6)), expected, 1.5) << l;
        ++found;
    }
    EXPECT_EQ(found, 2) << bbox;
    IndexOutput(OutputFolder("reports2"), "shows", "band-align-right-page-number.pdf",
                "页脚页码右对齐 (baRight): 左边在 R - 宽度", 2, "第 1 页");
}

// A line across the band (baWidth) spans the print limits, L to R - 1.
TEST_F(BandAlign, aWidthAlignedLineSpansTheBand) {
    AddBand(page, btPageHeader, 40, 30);
    text(200, 42, 200, "借阅清单", baNone);
    auto* line = static_cast<TfrLineView*>(page->Add(CreateReportObject(gtLine, "")));
    line->Name = "Line1";
    line->SetBounds(300, 66, 100, 1);
    line->FrameWidth = 2;
    line->BandAlign = baWidth;
    ASSERT_TRUE(report->BuildReport());
    const std::string file = print("band-align-width-line");
    const std::string png = OutputFolder("reports2") + "band-align-width-line-" + std::to_string(getpid());
    ASSERT_EQ(std::system(("pdftoppm -r 72 -gray -singlefile '" + file + "' '" + png + "'").c_str()), 0);
    // The longest dark run of any pixel row of the page (a PGM at 72 dpi:
    // one pixel a point).
    std::ifstream pgm(png + ".pgm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    pgm >> magic >> w >> h >> max;
    pgm.get();
    std::vector<unsigned char> px(size_t(w) * h);
    pgm.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
    int bestStart = 0, bestLength = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0, start = -1; x <= w; ++x) {
            const bool dark = x < w && px[size_t(y) * w + x] < 128;
            if (dark && start < 0) start = x;
            if (!dark && start >= 0) {
                if (x - start > bestLength) bestStart = start, bestLength = x - start;
                start = -1;
            }
        }
    DeleteFile(png + ".pgm");
    EXPECT_NEAR(bestStart, kL * kPt, 2);
    EXPECT_NEAR(bestStart + bestLength, (kR - 1) * kPt, 2);
    IndexOutput(OutputFolder("reports2"), "shows", "band-align-width-line.pdf", "页头横线 (baWidth): 从 L 到 R", 1,
                "借阅清单");
}

// While designing, drawing an object aligns it on the designer's page: a
// person sees it where it will print, and at a band's bottom or top.
TEST_F(BandAlign, theDesignerShowsAnObjectWhereItsAlignmentPutsIt) {
    PageDesigner designer(page);
    PrintingMode = false;
    AddBand(page, btMasterData, 100, 40);
    auto* cross = AddBand(page, btCrossData, 0, 1000);
    cross->SetBounds(300, 0, 80, 1000);
    auto* right = text(20, 110, 100, "右", baRight);
    auto* bottom = text(20, 105, 100, "底", baBottom);
    auto* top = text(150, 110, 100, "顶", baTop);
    auto* inCross = text(310, 200, 40, "列", baWidth);
    auto* across = text(20, 500, 40, "宽", baWidth);
    TBitmap bitmap;
    bitmap.SetSize(800, 1100);
    for (auto& v : page->Views) v->Draw(bitmap.Canvas());
    EXPECT_EQ(right->Left, kR - 100);
    EXPECT_EQ(bottom->Top, 100 + 40 - 20);
    EXPECT_EQ(top->Top, 100);
    EXPECT_EQ(std::make_pair(inCross->Left, inCross->Width), std::make_pair(300, 80));
    EXPECT_EQ(std::make_pair(across->Left, across->Width), std::make_pair(kL, kR - kL));
}

} // namespace
