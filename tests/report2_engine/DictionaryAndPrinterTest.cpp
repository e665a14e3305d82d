// The data dictionary's stored forms and alias lists, the engine printer's
// papers and metrics without a device, and the small text services of the
// engine's streams.
#include "EngineFixture.h"
#include "DialogSeam.h"

#include "Gbk.h"
#include "Printers.h"
#include "SysUtils.h"
#include "support/TestNames.h"

namespace {

using Dictionary = Report2Test;

// Every read also checks that the whole input was consumed, so a form test fails if bytes are left
// unread.
TfrDataDictionary read(const std::string& bytes) {
    TfrDataDictionary d;
    auto s = streamOf(bytes);
    d.ReadFromStream(*s);
    EXPECT_EQ(s->Position(), s->Size());
    return d;
}

TEST_F(Dictionary, allThreeListsKeepTheirOrderThroughASave) {
    TfrDataDictionary d;
    d.Variables.SetVariable(" 读者", "");
    d.Variables.SetVariable("姓名", "[Readers.\"Name\"]");
    d.Variables.SetVariable("Zeta", "1+1");
    d.Variables.SetVariable("Alpha", "");
    d.FieldAliases.SetVariable("Readers", "读者表");
    d.FieldAliases.SetVariable("Readers.Name", "");
    d.BandDatasources.SetVariable("frDBDataSet1", "读者");
    const std::string bytes = bytesOf([&](TStream& s) { d.WriteToStream(s); });
    Bytes expected;
    // The leading i16 tells the forms apart (-2 here, -1 in the older form below); each list is a
    // count followed by name and value strings, with Chinese text written as GBK.
    expected.i16(-2).i32(4).str(" " + Utf8ToGbk("读者")).str("").str(Utf8ToGbk("姓名")).str("[Readers.\"Name\"]");
    expected.str("Zeta").str("1+1").str("Alpha").str("");
    expected.i32(2).str("Readers").str(Utf8ToGbk("读者表")).str("Readers.Name").str("");
    expected.i32(1).str("frDBDataSet1").str(Utf8ToGbk("读者"));
    EXPECT_EQ(hex(bytes), hex(expected.b));
    TfrDataDictionary back = read(bytes);
    // Zeta stays before Alpha, so names keep insertion order and are not sorted.
    EXPECT_EQ(back.Variables.GetName(2), "Zeta");
    // The category is asked for without its leading blank and yields the three names stored after
    // " 读者".
    EXPECT_EQ(back.ListVariables("读者"), (std::vector<std::string>{"姓名", "Zeta", "Alpha"}));
    EXPECT_EQ(back.AliasToRealName("读者表"), "Readers");
    EXPECT_EQ(back.AliasToRealFieldName("读者表"), "Readers");
    EXPECT_EQ(back.AliasToRealDataSource("读者"), "frDBDataSet1");
    // An empty alias and an unknown name both come back as the real name unchanged.
    EXPECT_EQ(back.RealNameToAlias("Readers.Name"), "Readers.Name");
    EXPECT_EQ(back.RealNameToAlias("Nobody"), "Nobody");
}

TEST_F(Dictionary, anUnmarkedFirstVariableTogglesEveryNamesBlank) {
    Bytes b;
    // Only the first name lacks the leading blank, so the reader flips the blank on every name:
    // "Books" becomes the category " Books", and " Title" becomes "Title". The two trailing zeros
    // are the empty alias and data-source lists.
    b.i16(-2).i32(3).str("Books").str("").str(" Title").str("[T]").str(" Author").str("[A]").i32(0).i32(0);
    TfrDataDictionary d = read(b.b);
    EXPECT_EQ(d.Variables.GetName(0), " Books");
    EXPECT_EQ(d.Variables.GetName(1), "Title");
    EXPECT_EQ(d.Variables.GetName(2), "Author");
    EXPECT_EQ(d.ListCategories(), std::vector<std::string>{"Books"});
}

TEST_F(Dictionary, theFormBeforeDropsEmptyDataSetAliasesAndEmptyDataSources) {
    Bytes b;
    b.i16(-1).i32(0);
    // "Readers" with an empty alias is dropped, while "Readers.\"Name\"" with an empty alias is
    // kept as stored; frDB1 with an empty data source is dropped.
    b.i32(3).str("Readers").str("").str("Books").str("Books!").str("Readers.\"Name\"").str("");
    b.i32(2).str("frDB1").str("").str("frDB2").str("x");
    TfrDataDictionary d = read(b.b);
    ASSERT_EQ(d.FieldAliases.Count(), 2);
    EXPECT_EQ(d.FieldAliases.GetName(0), "Books");
    EXPECT_EQ(d.FieldAliases.GetName(1), "Readers.\"Name\"");
    ASSERT_EQ(d.BandDatasources.Count(), 1);
    EXPECT_EQ(d.BandDatasources.GetName(0), "frDB2");
}

TEST_F(Dictionary, theOldestFormReadsVariablesFromItsEntriesAndList) {
    Bytes b;
    // n entries: kind, number, three short strings.
    b.i32(3);
    // The first entry's value is built from its first two strings as Books."Title" and named by
    // its third.
    b.u8(1).i32(0).u8(5).raw("Books").u8(5).raw("Title").u8(5).raw("Title");
    // Kind 2 with number 1 takes its second string, "1+2", as the value of "Sum".
    b.u8(2).i32(1).u8(0).u8(3).raw("1+2").u8(3).raw("Sum");
    // Kind 2 with number 4 and empty strings reads as the expression "LINE#" named "Line".
    b.u8(2).i32(4).u8(0).u8(0).u8(4).raw("Line");
    // The category line has no blank and the variable lines have one, so the later toggle yields "
    // Catalogue" and "Title".
    b.list({"Catalogue", " Title", " Sum", " Line"});
    TfrDataDictionary d = read(b.b);
    // The category line has no blank: the names are toggled afterwards.
    ASSERT_EQ(d.Variables.Count(), 4);
    EXPECT_EQ(d.Variables.GetName(0), " Catalogue");
    EXPECT_EQ(d.Variables.GetName(1), "Title");
    EXPECT_EQ(d.Variables.GetVariable("Title").AsString(), "Books.\"Title\"");
    EXPECT_EQ(d.Variables.GetVariable("Sum").AsString(), "1+2");
    EXPECT_EQ(d.Variables.GetVariable("Line").AsString(), "LINE#");
}

TEST_F(Dictionary, disabledPrefixesCompareWithCaseAndFromTheStart) {
    TfrDataDictionary d;
    d.DisabledDatasets = {"abc*", "Secret"};
    // "abc*" matches only at the start and with case: "abcd" is blocked, while "xabc" and "ABCD"
    // are allowed. The entry "Secret" without a star still blocks "secret".
    EXPECT_FALSE(d.DataSetAllowed("abcd"));
    EXPECT_TRUE(d.DataSetAllowed("xabc"));
    EXPECT_TRUE(d.DataSetAllowed("ABCD"));
    EXPECT_FALSE(d.DataSetAllowed("secret"));
}

TEST_F(Dictionary, aDictionaryFileIsAVersionByteAndTheStream) {
    // The process id in the name keeps parallel test runs from sharing a file.
    const std::string file = BUILD_DIR "/test-output/report2-dict-" + IntToStr(int(getpid())) + ".frd";
    ForceDirectories(BUILD_DIR "/test-output");
    TfrDataDictionary d;
    d.Variables.SetVariable(" A", "");
    d.WriteToFile(file);
    EXPECT_EQ(hex(ReadFileBytes(file)), "18 FE FF 01 00 00 00 02 00 20 41 00 00 00 00 00 00 00 00 00 00 00 00");
    TfrDataDictionary back;
    // A pre-set alias that is gone after ReadFromFile shows reading replaces the lists rather than
    // merging into them.
    back.FieldAliases.SetVariable("old", "x");
    back.ReadFromFile(file);
    EXPECT_EQ(back.Variables.GetName(0), " A");
    EXPECT_EQ(back.FieldAliases.Count(), 0);
    DeleteFile(file);
}

TEST_F(Dictionary, fieldReferencesSplitAtTheLastDotOutsideQuotes) {
    std::string ds, field;
    // The split is at the last dot outside quotes, and the field loses its quotes; a string whose
    // only dot is quoted gives false.
    ASSERT_TRUE(TfrDataDictionary::SplitDataSetField("Form1.Books.\"Price.Net\"", ds, field));
    EXPECT_EQ(ds, "Form1.Books");
    EXPECT_EQ(field, "Price.Net");
    EXPECT_FALSE(TfrDataDictionary::SplitDataSetField("\"a.b\"", ds, field));
}

using EnginePrinterTest = Report2Test;

TEST_F(EnginePrinterTest, theVirtualPrinterIsLastAndOffersTheSixtySevenPapers) {
    EXPECT_EQ(EnginePrinter->PrinterNames.back(), "虚拟打印机");
    EXPECT_EQ(EnginePrinter->VirtualPrinterIndex, int(EnginePrinter->PrinterNames.size()) - 1);
    EXPECT_EQ(EnginePrinter->PaperCount(), 67);
    // An unknown size falls to index 66, the last of the 67 papers; an unknown bin falls to 0, the
    // only bin.
    EXPECT_EQ(EnginePrinter->IndexOfPaperSize(1234), 66);
    EXPECT_EQ(EnginePrinter->IndexOfBin(77), 0);
    EXPECT_EQ(EnginePrinter->BinNames, std::vector<std::string>{"缺省"});
    TfrPrinterMetrics m = EnginePrinter->GetPrinterInfo();
    EXPECT_EQ(m[pmPageW], 758);
    EXPECT_EQ(m[pmPageH], 1071);
    EXPECT_EQ(m[pmOffX], 18);
    EXPECT_EQ(m[pmOffY], 18);
    // A 758-pixel page with 18-pixel offsets leaves 758 - 36 = 722 printable pixels.
    EXPECT_EQ(m[pmPrnW], 758 - 36);
}

TEST_F(EnginePrinterTest, landscapeSwapsTheTableSizeAndACustomSizeKeepsItsOwn) {
    // Orientation 1 swaps paper 9's table size, giving 2970 wide by 2100 high.
    EnginePrinter->SetPrinterInfo(9, 0, 0, 1, -1, false);
    EXPECT_EQ(EnginePrinter->PaperWidth, 2970);
    EXPECT_EQ(EnginePrinter->PaperHeight, 2100);
    EnginePrinter->SetPrinterInfo(256, 1000, 1500, 0, -1, false);
    EXPECT_EQ(EnginePrinter->PaperSize, 256);
    EXPECT_EQ(EnginePrinter->PaperWidth, 1000);
    // Within a tenth of a millimetre the custom paper counts as set.
    EnginePrinter->SetPrinterInfo(256, 1001, 1499, 0, -1, false);
    // The request of 1001 by 1499 falls within tolerance of the set 1000 by 1500, so the width
    // stays 1000.
    EXPECT_EQ(EnginePrinter->PaperWidth, 1000);
}

// The platform printer serves the whole program: choosing papers for the
// engine must not change the paper the next print of another part uses.
TEST_F(EnginePrinterTest, choosingAPaperLeavesThePlatformPrintersPaperAlone) {
    TPrinter* platform = Printer();
    // The platform printer's paper index and paper count are taken before the engine chooses a
    // paper on real printer 0; both must be unchanged afterwards.
    const int paper = platform->PaperIndex();
    const size_t papers = platform->PaperSizes().size();
    EnginePrinter->SetPrinterIndex(0);
    ASSERT_FALSE(EnginePrinter->IsVirtual());
    EnginePrinter->SetPrinterInfo(11, 0, 0, 1, -1, true);
    EXPECT_EQ(EnginePrinter->PaperWidth, 2100);
    EXPECT_EQ(EnginePrinter->GetPrinterInfo()[pmPageW], 758);
    EXPECT_EQ(platform->PaperIndex(), paper);
    EXPECT_EQ(platform->PaperSizes().size(), papers);
}

TEST_F(EnginePrinterTest, aPageTakesThePaperThePrinterSetAndTheDefaultTrayAs65535) {
    // A bin of -1 is kept as 0xFFFF.
    TfrPage page(9, 0, 0, -1, 0);
    EXPECT_EQ(page.PaperWidth, 2100);
    EXPECT_EQ(page.Bin, 0xFFFF);
    EXPECT_EQ(page.PrinterMetrics[pmPageW], 758);
    // The page's Width property speaks pixels at 18 to 5 mm.
    EXPECT_EQ(page.GetProperty("Width").AsInteger(), 756);
    // The property name matches regardless of case. 720 px * 5 / 18 = 200 mm, stored as 2000;
    // likewise 2100 gives 756 px.
    page.SetProperty("width", 720);
    EXPECT_EQ(page.PaperWidth, 2000);
}

// Choosing the report's printer keeps its name and gives every design
// page its paper again from that printer: the PDF printer prints to the
// sheet's edge, the virtual printer keeps 5 mm off it. An entry that is no
// printer says "所选打印机错误" and the old printer comes back.
TEST_F(EnginePrinterTest, choosingTheReportsPrinterGivesThePagesItsPaper) {
    TfrReport report(nullptr);
    TfrPage* page = report.Pages[report.Pages.Add()];
    ASSERT_EQ(page->PrinterMetrics[pmOffX], 18);
    const int virtualIndex = EnginePrinter->VirtualPrinterIndex;
    const int pdf = Printer()->PdfPrinterIndex(), before = Printer()->PrinterIndex();
    ASSERT_GE(pdf, 0);
    EXPECT_TRUE(report.SelectPrinter(virtualIndex, pdf));
    EXPECT_EQ(report.PrinterName, EnginePrinter->PrinterNames[size_t(pdf)]);
    EXPECT_EQ(EnginePrinter->PrinterIndex, pdf);
    // The PDF printer's offset of 0 reaches the existing page; the failed selection below restores
    // 18.
    EXPECT_EQ(page->PrinterMetrics[pmOffX], 0);
    EXPECT_EQ(page->PaperWidth, 2100);

    TSeamScript seam;
    seam.ExpectMessage("所选打印机错误", IDOK, "错误");
    EXPECT_FALSE(report.SelectPrinter(virtualIndex, 99));
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(EnginePrinter->PrinterIndex, virtualIndex);
    EXPECT_EQ(report.PrinterName, "虚拟打印机");
    EXPECT_EQ(page->PrinterMetrics[pmOffX], 18);
    // Puts the platform printer's index back to the one taken at the start, since the selection
    // moves it.
    Printer()->SetPrinterIndex(before);
}

TEST(EngineText, oldListsAndTheSmallTextServices) {
    StreamVersion = 22;
    // At version 22, lines split on \r and end at \0: "a\r\rb" gives a, an empty line, and b;
    // "a\r" gives only a, with no trailing empty line.
    auto s = streamOf(std::string("a\r\rb\0a\r\0", 8));
    EXPECT_EQ(ReadLinesByVersion(*s), (TfrLines{"a", "", "b"}));
    EXPECT_EQ(ReadLinesByVersion(*s), TfrLines{"a"});
    StreamVersion = 24;
    TFontStyles bu;
    bu << fsBold << fsUnderline;
    EXPECT_EQ(FontStyleToCode(bu), 6);
    EXPECT_TRUE(CodeToFontStyle(9).Contains(fsItalic));
    EXPECT_TRUE(CodeToFontStyle(9).Contains(fsStrikeOut));
    // Either a comma or a point is the decimal separator, and surrounding blanks are ignored;
    // trailing text throws EConvertError.
    EXPECT_DOUBLE_EQ(StrToFloatAnySeparator("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatAnySeparator(" 1.5 "), 1.5);
    EXPECT_THROW(StrToFloatAnySeparator("1.5x"), EConvertError);
    EXPECT_EQ(SplitBySemicolon("ab;cd"), (std::vector<std::string>{"ab", "cd"}));
    // One trailing empty part is dropped, while an empty part between two semicolons is kept.
    EXPECT_EQ(SplitBySemicolon("ab;cd;"), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(SplitBySemicolon("ab;;cd"), (std::vector<std::string>{"ab", "", "cd"}));
    EXPECT_EQ(UnquoteText("\"Title\""), "Title");
}

} // namespace
