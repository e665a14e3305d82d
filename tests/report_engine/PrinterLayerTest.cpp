// The printer layer: the printers the engine offers, their papers and
// sources in the engine's order, switching printers and the page geometry.
#include <gtest/gtest.h>

#include "Printers.h"
#include "report/model/RM_Class.h"
#include "report/print/RM_Printer.h"

TEST(ReportPrinterLayer, listHasDefaultVirtualAndThePlatformPrintersWithPdf) {
    TRMPrinterList* l = RMPrinters();
    ASSERT_GE(l->Count(), 3);
    EXPECT_EQ(l->Name(0), "默认打印机");
    EXPECT_EQ(l->Name(1), "虚拟打印机");
    EXPECT_GE(l->IndexOfName("PDF"), 2);
    EXPECT_EQ(l->PlatformIndex(1), -1);
    EXPECT_EQ(l->PlatformIndex(l->IndexOfName("PDF")), Printer()->PdfPrinterIndex());
}

// The engine asks the print service whether the chosen printer prints
// colour: the PDF printer does, and every other entry says what its queue
// says; the virtual printer, printing nothing, counts as colour.
TEST(ReportPrinterLayer, colourComesFromThePrintService) {
    TRMPrinterList* l = RMPrinters();
    TRMPrinter* p = RMPrinter();
    // The engine printer is shared by every test in the program, so its index is kept here and put
    // back once the loop has tried each entry.
    const int saved = p->PrinterIndex();
    EXPECT_TRUE(Printer()->IsColor(Printer()->PdfPrinterIndex()));
    for (int i = 0; i < l->Count(); ++i) {
        SCOPED_TRACE(l->Name(i));
        p->SetPrinterIndex(i);
        int platform = l->PlatformIndex(i);
        // An entry with no platform printer (PlatformIndex below zero, as for the virtual printer)
        // is expected to read as colour; any other entry takes the print service's answer for its
        // platform number.
        EXPECT_EQ(p->IsColor(), platform < 0 || Printer()->IsColor(platform));
    }
    p->SetPrinterIndex(l->IndexOfName("PDF"));
    EXPECT_TRUE(p->IsColor());
    p->SetPrinterIndex(saved);
}

TEST(ReportPrinterLayer, virtualPrinterOffersTablePapersExtrasAndCustomLast) {
    const TRMPrinterInfo& v = RMPrinters()->GetPrinterInfo(1);
    // The shared table holds 67 papers, while the virtual printer lists 72: its table papers fill
    // indices 0 to 65, and six entries follow from FirstExtraPaper 66, the first with code 800 and
    // the last the custom size with code 256.
    EXPECT_EQ(RMPaperTable().size(), 67u);
    ASSERT_EQ(v.GetPaperCount(), 72);
    EXPECT_EQ(v.FirstExtraPaper, 66);
    EXPECT_EQ(v.Papers[0].Code, 1);
    EXPECT_EQ(v.Papers[66].Code, 800);
    EXPECT_EQ(v.Papers[66].Name, "16开(18.4 x 26 厘米)");
    EXPECT_EQ(v.Papers[71].Code, 256);
    EXPECT_EQ(v.Papers[71].Name, "自定义大小");
    // Paper sizes are in tenths of a millimetre, so code 9 here is 210 x 297 mm.
    const TRMPaperInfo& a4 = v.Papers[size_t(v.GetPaperIndex(9))];
    EXPECT_EQ(a4.Width, 2100);
    EXPECT_EQ(a4.Height, 2970);
    // A code the printer does not list (49) falls back to the custom entry's index, 71, not to -1.
    EXPECT_EQ(v.GetPaperIndex(49), 71); // absent: the custom entry
    ASSERT_EQ(v.Bins.size(), 1u);
    EXPECT_EQ(v.Bins[0].Name, "缺省");
    // The one bin is the default, numbered 65535; GetBin past the end of the list gives 0, and
    // GetBinIndex of an unknown number gives 0, the default's index.
    EXPECT_EQ(v.GetBin(0), 65535);
    EXPECT_EQ(v.GetBin(5), 0);
    EXPECT_EQ(v.GetBinIndex(7), 0);
}

TEST(ReportPrinterLayer, devicePapersAreNormalised) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<int> codes;
        std::vector<std::pair<int, int>> sizes;
        std::vector<std::string> expectNames; // before the extras
        int expectCustomCode;
    };
    const Case cases[] = {
        {"names rebuilt from codes when fewer",
         {"x"},
         {9, 999, 998},
         {{0, 0}, {1000, 2000}},
         {"A4 210 x 297 mm", "100 x 200 mm"}, // 998 has neither name nor size: dropped
         256},
        {"surplus names dropped; a user paper is the custom one",
         {"A4", "User defined", "Odd", "spare"},
         {9, 119, 11},
         {{2100, 2970}, {0, 0}, {1480, 2100}},
         {"A4", "Odd"},
         119},
        {"a zero-size paper without table size goes",
         {"A4", "Nothing"},
         {9, 500},
         {{2100, 2970}, {0, 0}},
         {"A4"},
         256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRMPrinterInfo info;
        // SetPapers takes names, codes and sizes as separate lists that may differ in length; in
        // the first case three codes have one name, so 9 takes its table name, 999 is named from
        // its size (1000 x 2000 tenths gives "100 x 200 mm"), and 998, with neither, is dropped.
        info.SetPapers(c.names, c.codes, c.sizes);
        ASSERT_EQ(info.FirstExtraPaper, int(c.expectNames.size()));
        for (size_t i = 0; i < c.expectNames.size(); ++i) EXPECT_EQ(info.Papers[i].Name, c.expectNames[i]);
        // Every case expects six entries after the device's papers, starting with code 800 and
        // ending with the custom size, whose code is 119 when the device named a user-defined
        // paper (that paper leaves the device list) and 256 otherwise.
        ASSERT_EQ(info.GetPaperCount(), int(c.expectNames.size()) + 6);
        EXPECT_EQ(info.Papers[size_t(info.FirstExtraPaper)].Code, 800);
        EXPECT_EQ(info.Papers.back().Name, "自定义大小");
        EXPECT_EQ(info.Papers.back().Code, c.expectCustomCode);
        EXPECT_EQ(info.CustomPaperCode, c.expectCustomCode);
    }
}

TEST(ReportPrinterLayer, binsAreCutToTheShorterListAndKeepTheDefault) {
    TRMPrinterInfo info;
    // Three names against two numbers keep two pairs, and a default bin numbered 65535 goes in
    // front, giving three bins; the second list, whose first name is the default's, gives two bins
    // and no further default.
    info.SetBins({"上层纸盒", "手动", "多余"}, {1, 4});
    ASSERT_EQ(info.Bins.size(), 3u);
    EXPECT_EQ(info.Bins[0].Number, 65535);
    EXPECT_EQ(info.Bins[2].Name, "手动");
    info.SetBins({"缺省", "手动"}, {7, 4});
    EXPECT_EQ(info.Bins.size(), 2u);
    EXPECT_EQ(info.GetBinIndex(4), 1);
}

TEST(ReportPrinterLayer, switchingPrinterKeepsAMatchingPaperElseCustom) {
    TRMPrinter p;
    int pdf = RMPrinters()->IndexOfName("PDF");
    ASSERT_GT(pdf, 1);
    p.SetPrinterIndex(1);
    // The arguments are paper code, width, height, orientation and bin, with sizes in tenths of a
    // millimetre.
    p.SetPrinterInfo(9, 2100, 2970, 0, 65535);
    p.SetPrinterIndex(pdf); // the platform's A4 matches
    EXPECT_EQ(p.PaperSize, 9);
    p.SetPrinterIndex(1);
    p.SetPrinterInfo(8, 2970, 4200, 0, 65535, true); // A3: the PDF printer has none
    p.SetPrinterIndex(pdf);
    // The PDF printer has no paper with code 8, so PaperSize becomes its custom code while the
    // 2970 x 4200 size is kept.
    EXPECT_EQ(p.PaperSize, RMPrinters()->GetPrinterInfo(pdf).CustomPaperCode);
    EXPECT_EQ(p.PaperWidth(), 2970);
    EXPECT_EQ(p.PaperHeight(), 4200);
}

TEST(ReportPrinterLayer, equalPaperIgnoresTheDefaultBinAndVirtualPageInfo) {
    TRMPrinter p;
    p.SetPrinterIndex(1);
    p.SetPrinterInfo(9, 2100, 2970, 0, 3, true);
    // A width one tenth of a millimetre off still matches, and a default bin 65535 matches bin 3;
    // a different bin (4) or orientation (1) does not.
    EXPECT_TRUE(p.IsEqualPaper(9, 2101, 2970, 0, 65535));
    EXPECT_FALSE(p.IsEqualPaper(9, 2100, 2970, 0, 4));
    EXPECT_FALSE(p.IsEqualPaper(9, 2100, 2970, 1, 3));
    p.SetPrinterInfo(256, 1000, 500, 1, 65535); // custom, landscape
    // A custom landscape paper keeps the width and height as given, with no swap.
    EXPECT_EQ(p.PaperWidth(), 1000);
    EXPECT_EQ(p.PaperHeight(), 500);
    p.SetPrinterInfo(9, 2100, 2970, 0, 65535);
    TRMPageInfo info;
    // FillPageInfo gives the A4 page in screen pixels with an 18-pixel offset on each side, so the
    // print area is the page less 36 each way.
    p.FillPageInfo(info);
    EXPECT_EQ(info.ScreenPageWidth, RMToPixels(210));
    EXPECT_EQ(info.ScreenPageHeight, RMToPixels(297));
    EXPECT_EQ(info.ScreenOffsetX, 18);
    EXPECT_EQ(info.ScreenOffsetY, 18);
    EXPECT_EQ(info.ScreenPrintWidth, info.ScreenPageWidth - 36);
    EXPECT_EQ(info.ScreenPrintHeight, info.ScreenPageHeight - 36);
}
