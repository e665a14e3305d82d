// Report files of the second engine (.frf and the template stream inside
// them), template files (.frt) and the form property: hand-made byte
// fixtures read and written back, the older versions, and what a file that
// cannot be read does to the design that was open.
#include "EngineFixture.h"

#include "Application.h"
#include "DialogSeam.h"
#include "Gbk.h"
#include "SysUtils.h"

namespace {

// A version-24 page record of A4 portrait named name.
Bytes& pageRecord(Bytes& b, const std::string& name, int border = 3, int position = 4,
                  const std::vector<std::string>& script = {}) {
    // The i32(-1) right after the 255 is the marker that tells the reader a script list closes the
    // record. Without it, as in the no-marker test below, the first int is read as the paper size
    // instead. Here 9 and 2100 by 2970 are read back as the paper, and the four 36s as margins
    // (Margins.Left is checked as 36).
    b.u8(255).i32(-1).i32(9).i32(2100).i32(2970).i32(36).i32(36).i32(36).i32(36).u8(0).i32(0xFFFF);
    b.i16(0).i16(0xFFFF).i32(1).i32(0).u8(0).str(name).u8(border).str("Form").i32(0x8000000F);
    b.i32(220).i32(120).i32(380).i32(300).u8(position).list(script);
    return b;
}

// A design-mode text object record body.
std::string memoBody(const std::string& name, const std::string& line, int left = 10) {
    Bytes b;
    b.str(name).u8(2).u8(0).i32(left).i32(20).i32(100).i32(18);
    b.i16(3).i16(0).i32(1).i32(0).i16(0).i32(0x1FFFFFFF);
    b.i32(0x22E).str("").list({line}).list({}).i16(0xFFFF);
    b.i16(0).str("").i32(2).i32(1).u8(0);
    b.str("Arial").i32(10).i16(0).i32(0).i32(0).i16(1);
    b.i16(2).i32(0).i32(0xFFFFFF).str("").i32(2).i32(0);
    return b.b;
}

// An object record with its end position worked out from where it starts.
Bytes& object(Bytes& b, int typ, int page, const std::string& body, const std::string& className = "") {
    b.u8(typ);
    if (typ == 10) b.str(className);
    b.u8(page);
    // The end position is absolute: bytes already written, plus the 4 of this int, plus the body.
    // With 100 bytes before it and a 50-byte body it is 154, where the next record starts. Version
    // 24 uses it to skip a record it cannot read.
    b.i32(int(b.b.size() + 4 + body.size()));
    return b.raw(body);
}

Bytes& dictionary(Bytes& b) {
    // Strings are stored in GBK and read back as UTF-8; the tests compare with UTF-8 literals. The
    // category's leading blank does not come back from ListCategories.
    const std::string category = " " + Utf8ToGbk("图书");
    const std::string title = Utf8ToGbk("书名");
    // The 254 byte opens the dictionary. The i32(2) counts the category and its variable
    // (Variables.Count() is 2), each stored as a name and a value. The i32(1) that follows opens
    // one dataset alias, Books.
    b.u8(254).i16(-2).i32(2).str(category).str("").str(title).str("[Books.\"Title\"]");
    b.i32(1).str("Books").str(Utf8ToGbk("图书表")).i32(0);
    return b;
}

// version 24, the virtual printer, one page, two text objects, a dictionary.
Bytes sampleFrf() {
    Bytes b;
    b.u8(24).i16(0).i16(0xFFFF).str("\x01");
    pageRecord(b, "Page1", 3, 4, {"begin", "end"});
    object(b, 0, 0, memoBody("Memo1", "[Books.\"Title\"]"));
    object(b, 0, 0, memoBody("Memo2", Utf8ToGbk("合计"), 200));
    dictionary(b);
    return b;
}

// BUILD_DIR is a string-literal macro, so it joins with the literal before std::string takes over.
std::string tempFile(const std::string& name) { return BUILD_DIR "/test-output/report2-" + name; }

class TemplateFile : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        ForceDirectories(BUILD_DIR "/test-output");
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test name and process id keep the files of tests run at once in separate processes
        // apart.
        base = tempFile(test + "-" + IntToStr(int(getpid())));
    }
    std::string base;
};

TEST_F(TemplateFile, aReportStreamReadsIntoPagesObjectsAndDictionaryAndWritesTheSameBytes) {
    TfrReport report(nullptr);
    const Bytes b = sampleFrf();
    auto s = streamOf(b.b);
    ASSERT_TRUE(report.ReadReport(*s));
    EXPECT_TRUE(report.TwoPass);
    ASSERT_EQ(report.Pages.Count(), 1);
    TfrPage* page = report.Pages[0];
    EXPECT_EQ(page->Name, "Page1");
    EXPECT_EQ(page->Script, (TfrLines{"begin", "end"}));
    EXPECT_EQ(page->Margins.Left, 36);
    EXPECT_EQ(page->Bin, 0xFFFF);
    ASSERT_EQ(page->Count(), 2);
    EXPECT_EQ(page->View(1)->Memo, TfrLines{"合计"});
    EXPECT_EQ(report.ObjectByName("memo2"), page->View(1));
    EXPECT_EQ(report.Dictionary.ListCategories(), std::vector<std::string>{"图书"});
    EXPECT_EQ(report.Dictionary.ListVariables("图书"), std::vector<std::string>{"书名"});
    EXPECT_EQ(report.Dictionary.RealNameToAlias("Books"), "图书表");
    // Writing back must give the very bytes read, so every field here round-trips.
    EXPECT_EQ(hex(bytesOf([&](TStream& out) { report.WriteReport(out); })), hex(b.b));
}

TEST_F(TemplateFile, theVirtualPrinterIsStoredAsCodeOneAndSelectedAgainOnLoad) {
    // Printer 0 is chosen first so that IsVirtual afterwards reflects what loading the stream
    // selected; this needs a second printer.
    ASSERT_GT(EnginePrinter->PrinterNames.size(), 1u);
    EnginePrinter->SetPrinterIndex(0);
    TfrReport report(nullptr);
    auto s = streamOf(sampleFrf().b);
    ASSERT_TRUE(report.ReadReport(*s));
    EXPECT_TRUE(EnginePrinter->IsVirtual());
    EXPECT_EQ(report.PrinterName, "虚拟打印机");
}

TEST_F(TemplateFile, pageSettingsAreNormalisedOnReadingAndKeptThroughASave) {
    Bytes b;
    b.u8(24).i16(0).i16(0).str("\x01");
    // Border 0 with position 2, and border 1 with position 0, are stored. On reading they become
    // 3/4 and 2/0.
    pageRecord(b, "Dialog", 0, 2);
    pageRecord(b, "Sizeable", 1, 0);
    TfrReport report(nullptr);
    auto s = streamOf(b.b);
    ASSERT_TRUE(report.ReadReport(*s));
    ASSERT_EQ(report.Pages.Count(), 2);
    EXPECT_EQ(report.Pages[0]->BorderStyle, 3);
    EXPECT_EQ(report.Pages[0]->Position, 4);
    EXPECT_EQ(report.Pages[1]->BorderStyle, 2);
    EXPECT_EQ(report.Pages[1]->Position, 0);
    Bytes expected;
    expected.u8(24).i16(0).i16(0).str("\x01");
    pageRecord(expected, "Dialog", 3, 4);
    pageRecord(expected, "Sizeable", 2, 0);
    // An empty dictionary is still written: marker, -2, and three zero counts.
    expected.u8(254).i16(-2).i32(0).i32(0).i32(0);
    EXPECT_EQ(hex(bytesOf([&](TStream& out) { report.WriteReport(out); })), hex(expected.b));
}

TEST_F(TemplateFile, aPageRecordWithoutTheMarkerCarriesNoScript) {
    Bytes b;
    b.u8(24).i16(0).i16(0).str("\x01");
    // Without the -1 marker, 11 is the paper size and 1480 by 2100 the stored size. The u8(1)
    // after the margins is the orientation.
    b.u8(255).i32(11).i32(1480).i32(2100).i32(0).i32(0).i32(0).i32(0).u8(1).i32(-1);
    b.i16(0).i16(0xFFFF).i32(1).i32(0).u8(0).str("P").u8(3).str("Form").i32(0).i32(0).i32(0).i32(0).i32(0).u8(4);
    object(b, 0, 0, memoBody("Memo1", "x"));
    TfrReport report(nullptr);
    auto s = streamOf(b.b);
    ASSERT_TRUE(report.ReadReport(*s));
    EXPECT_EQ(report.Pages[0]->PaperSize, 11);
    EXPECT_EQ(report.Pages[0]->Orientation, 1);
    // A5 across on the virtual printer.
    EXPECT_EQ(report.Pages[0]->PaperWidth, 2100);
    EXPECT_EQ(report.Pages[0]->PaperHeight, 1480);
    EXPECT_TRUE(report.Pages[0]->Script.empty());
    EXPECT_EQ(report.Pages[0]->Count(), 1);
}

TEST_F(TemplateFile, aStreamWithoutVersionByteIsReadAsVersionTwentyOne) {
    Bytes b;
    // With no version byte the stream opens straight on the two i16s. The printer field is an old
    // zero-terminated string, not a length-prefixed one.
    b.i16(0).i16(0).raw(std::string("\x01\0", 2));
    // Page record: PaperSize for a marker, six unknown bytes after the
    // orientation, and nothing after the column gap.
    b.u8(255).i32(9).i32(2100).i32(2970).i32(10).i32(10).i32(10).i32(10).u8(0).raw("......");
    b.i16(0).i16(0xFFFF).i32(2).i32(5);
    // An object without end position, name or record version, in old strings.
    b.u8(0).u8(0).i32(5).i32(6).i32(70).i32(18).i16(1).i16(0).i32(1).i32(0).i16(0).i32(0x1FFFFFFF);
    // Old strings end in a zero byte, and memo lines end in CR, so "old\r\0" is one line.
    b.i32(0x22E).raw(std::string("\0", 1)).raw(std::string("old\r\0", 5));
    b.raw(std::string("Arial\0", 6)).i32(10).i16(0).i32(0).i32(0).i16(0);
    b.i16(2).i32(0).i32(0xFFFFFF).raw(std::string("\0", 1));
    TfrReport report(nullptr);
    auto s = streamOf(b.b);
    ASSERT_TRUE(report.ReadReport(*s));
    // StreamVersion is global state that ReadReport sets from what it found.
    EXPECT_EQ(StreamVersion, 21);
    ASSERT_EQ(report.Pages.Count(), 1);
    EXPECT_EQ(report.Pages[0]->Name, "Page1");
    EXPECT_EQ(report.Pages[0]->Columns, 2);
    EXPECT_EQ(report.Pages[0]->Bin, 0xFFFF);
    ASSERT_EQ(report.Pages[0]->Count(), 1);
    TfrView* v = report.Pages[0]->View(0);
    EXPECT_EQ(v->Name, "Memo1");
    EXPECT_EQ(v->Memo, TfrLines{"old"});
    // Version-21 text objects wrap.
    EXPECT_TRUE(v->Flags & flWordWrap);
}

TEST_F(TemplateFile, aNewerVersionIsRefusedAndLeavesTheDesignAndDictionaryAsTheyWere) {
    TfrReport report(nullptr);
    auto s = streamOf(sampleFrf().b);
    ASSERT_TRUE(report.ReadReport(*s));
    TSeamScript seam;
    // The refusal shows one message box ("unsupported FRF format"), answered with OK. Unused()
    // being empty afterwards proves it was shown.
    seam.ExpectMessage("不支持的FRF格式", IDOK, "错误");
    Bytes newer;
    newer.u8(25).i16(0).i16(0).str("\x01");
    auto n = streamOf(newer.b);
    // Version 25 is newer than the reader knows. It fails before touching the pages loaded above.
    EXPECT_FALSE(report.ReadReport(*n));
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(report.Pages.Count(), 1);
    EXPECT_EQ(report.Pages[0]->Count(), 2);
    EXPECT_EQ(report.Dictionary.Variables.Count(), 2);
}

TEST_F(TemplateFile, aDamagedObjectIsSkippedByItsEndPositionInVersionTwentyFour) {
    // A picture whose own end position points past the stream.
    Bytes pic;
    pic.str("Picture1").u8(2).u8(0).i32(0).i32(0).i32(10).i32(10).i16(5).i16(0).i32(1).i32(0).i16(0).i32(0);
    pic.i32(0x22E).str("").list({}).list({}).i16(0xFFFF).i16(0).str("").i32(2).i32(1).u8(0);
    // The huge int is a length the three bytes after it cannot satisfy. Version 24 recovers by
    // seeking to the end position object() wrote, so the picture is kept and the next memo still
    // reads.
    pic.u8(1).u8(0).i32(0x7FFFFFF0).raw(std::string("\xC8\xC8\xC8", 3));
    Bytes b;
    b.u8(24).i16(0).i16(0).str("\x01");
    pageRecord(b, "Page1");
    object(b, 1, 0, pic.b);
    object(b, 0, 0, memoBody("Memo1", "after"));
    TfrReport report(nullptr);
    auto s = streamOf(b.b);
    ASSERT_TRUE(report.ReadReport(*s));
    ASSERT_EQ(report.Pages[0]->Count(), 2);
    EXPECT_EQ(report.Pages[0]->View(0)->Name, "Picture1");
    EXPECT_EQ(report.Pages[0]->View(1)->Memo, TfrLines{"after"});
}

TEST_F(TemplateFile, aVersionTwentyThreeStreamThatLosesItsPlaceLeavesTheOpenDesign) {
    TfrReport report(nullptr);
    auto good = streamOf(sampleFrf().b);
    ASSERT_TRUE(report.ReadReport(*good));
    Bytes pic;
    pic.str("Picture1").i32(0).i32(0).i32(10).i32(10).i16(5).i16(0).i32(1).i32(0).i16(0).i32(0);
    pic.i32(0x22E).str("").list({}).list({}).i16(0xFFFF);
    // Version-23 objects carry no end position. After this overrun the reader has no way to find
    // the next record.
    pic.u8(1).i32(0x7FFFFFF0).raw(std::string("\xC8\xC8\xC8", 3));
    Bytes b;
    b.u8(23).i16(0).i16(0).str("\x01");
    b.u8(255).i32(9).i32(2100).i32(2970).i32(0).i32(0).i32(0).i32(0).u8(0).i16(0).i16(0xFFFF).i32(1).i32(0);
    // The failed read must leave the pages, dictionary and TwoPass of the earlier good read
    // untouched.
    b.u8(1).u8(0).raw(pic.b);
    TSeamScript seam;
    seam.ExpectMessage("不支持的FRF格式", IDOK, "错误");
    auto bad = streamOf(b.b);
    EXPECT_FALSE(report.ReadReport(*bad));
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(report.Pages.Count(), 1);
    EXPECT_EQ(report.Pages[0]->Name, "Page1");
    EXPECT_EQ(report.Pages[0]->Count(), 2);
    EXPECT_EQ(report.Dictionary.Variables.Count(), 2);
    EXPECT_TRUE(report.TwoPass);
}

TEST_F(TemplateFile, missingAddInsAreNamedAfterTheWholeStreamIsRead) {
    Bytes b;
    b.u8(24).i16(0).i16(0).str("\x01");
    pageRecord(b, "Page1");
    // Type 10 records name their class before the page byte. An unknown class is skipped by its
    // end position, and its body is never parsed.
    object(b, 10, 0, "opaque add-in body", "TfrChartView");
    object(b, 0, 0, memoBody("Memo1", "kept"));
    dictionary(b);
    TSeamScript seam;
    // One message lists every missing class, CR-separated, after the dictionary has also been
    // read. ReadReport still returns true.
    seam.ExpectMessage("报表包含以下本程序没有的组件:\rTfrChartView\r这些组件已略去。", IDOK, "错误");
    TfrReport report(nullptr);
    auto s = streamOf(b.b);
    EXPECT_TRUE(report.ReadReport(*s));
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(report.Pages[0]->Count(), 1);
    EXPECT_EQ(report.Pages[0]->View(0)->Memo, TfrLines{"kept"});
    EXPECT_EQ(report.Dictionary.Variables.Count(), 2);
}

TEST_F(TemplateFile, readingStopsAtTheExtensionBlock) {
    Bytes b = sampleFrf();
    // A 253 byte starts an extension block. Nothing after it is parsed, so arbitrary bytes there
    // do no harm.
    b.u8(253).u8(255).raw("whatever an extension wrote");
    TfrReport report(nullptr);
    auto s = streamOf(b.b);
    ASSERT_TRUE(report.ReadReport(*s));
    EXPECT_EQ(report.Pages.Count(), 1);
}

TEST_F(TemplateFile, anUnreadableFileKeepsTheOpenDesignAndItsFileName) {
    const std::string good = base + ".frf", bad = base + "-bad.frf";
    AtomicWriteFile(good, sampleFrf().b);
    Bytes junk;
    // 0x30 is not a record byte the reader accepts, so this file is refused after a valid header.
    junk.u8(24).i16(0).i16(0).str("\x01").u8(0x30).raw("not a record");
    AtomicWriteFile(bad, junk.b);
    TfrReport report(nullptr);
    ASSERT_TRUE(report.ReadReportFile(good));
    EXPECT_EQ(report.FileName, good);
    TSeamScript seam;
    seam.ExpectMessage("不支持的FRF格式", IDOK, "错误");
    EXPECT_FALSE(report.ReadReportFile(bad));
    EXPECT_EQ(report.FileName, good);
    EXPECT_EQ(report.Pages[0]->Count(), 2);
    // A missing file also fails and leaves FileName pointing at the last good file.
    EXPECT_FALSE(report.ReadReportFile(base + "-missing.frf"));
    EXPECT_EQ(report.FileName, good);
    DeleteFile(good);
    DeleteFile(bad);
}

TEST_F(TemplateFile, aDesignTheFormatCannotHoldIsRefusedAndTheOldFileStays) {
    const std::string file = base + ".frf";
    AtomicWriteFile(file, sampleFrf().b);
    TfrReport report(nullptr);
    ASSERT_TRUE(report.ReadReportFile(file));
    // A 70000-character line is beyond what the format can store. WriteReportFile throws
    // EStreamLimit and the file on disk keeps its old bytes.
    report.Pages[0]->View(0)->Memo = {std::string(70000, 'x')};
    EXPECT_THROW(report.WriteReportFile(file), EStreamLimit);
    EXPECT_EQ(ReadFileBytes(file), sampleFrf().b);
    report.Pages[0]->View(0)->Memo = {"x"};
    while (report.Pages.Count() <= 256) report.Pages.Add();
    // Page numbers are written as one byte in each object record, so a 257th page cannot be stored
    // and is refused the same way.
    EXPECT_THROW(report.WriteReportFile(file), EStreamLimit);
    EXPECT_EQ(ReadFileBytes(file), sampleFrf().b);
    DeleteFile(file);
}

TEST_F(TemplateFile, aTemplateWithoutPictureHasItsDesignRightAfterThePictureByte) {
    TfrReport report(nullptr);
    auto s = streamOf(sampleFrf().b);
    ASSERT_TRUE(report.ReadReport(*s));
    const std::string file = base + ".frt";
    report.WriteTemplateFile(file, {"借阅清单", "按日期"}, "");
    const std::string bytes = ReadFileBytes(file);
    Bytes head;
    head.list({Utf8ToGbk("借阅清单"), Utf8ToGbk("按日期")});
    // The design starts after the title list, the 4 bytes of this offset and the 1 picture byte; 0
    // means no picture.
    const int offset = int(head.b.size()) + 4 + 1;
    head.i32(offset).u8(0);
    EXPECT_EQ(hex(bytes.substr(0, head.b.size())), hex(head.b));
    // The design is the report stream without its version byte (its end
    // positions count from the start of this file).
    EXPECT_EQ(hex(bytes.substr(size_t(offset), 7)), "00 00 FF FF 01 00 01");

    TfrReport other(nullptr);
    TfrLines lines;
    std::string picture = "stale";
    // With false only the lines and picture are read. picture is cleared from "stale" to "" and no
    // pages are loaded.
    ASSERT_TRUE(other.ReadTemplateFile(file, lines, picture, false));
    EXPECT_EQ(lines, (TfrLines{"借阅清单", "按日期"}));
    EXPECT_EQ(picture, "");
    EXPECT_EQ(other.Pages.Count(), 0);
    // With true the design after the offset is loaded too, giving the two text objects.
    ASSERT_TRUE(other.ReadTemplateFile(file, lines, picture, true));
    EXPECT_EQ(other.Pages[0]->Count(), 2);
    DeleteFile(file);
}

TEST_F(TemplateFile, aTemplatePictureComesBackAsItsBytes) {
    TfrReport report(nullptr);
    report.Pages.Add();
    const std::string file = base + ".frt";
    const std::string bmp = "BM picture bytes";
    report.WriteTemplateFile(file, {"卡片"}, bmp);
    TfrLines lines;
    std::string picture;
    ASSERT_TRUE(report.ReadTemplateFile(file, lines, picture, false));
    EXPECT_EQ(picture, bmp);
    DeleteFile(file);
}

TEST_F(TemplateFile, theFormPropertyHoldsTheDesignOnlyWhenStoredInTheForm) {
    TfrReport report(nullptr);
    auto s = streamOf(sampleFrf().b);
    ASSERT_TRUE(report.ReadReport(*s));
    // Without StoreInDFM the form property holds only the version, 24 (0x18), as an int.
    EXPECT_EQ(hex(bytesOf([&](TStream& out) { report.WriteReportForm(out); })), "18 00 00 00");
    report.StoreInDFM = true;
    Bytes expected;
    // With StoreInDFM it holds the version, the stream length, then the whole report stream.
    expected.i32(24).i32(int(sampleFrf().b.size())).raw(sampleFrf().b);
    const std::string form = bytesOf([&](TStream& out) { report.WriteReportForm(out); });
    EXPECT_EQ(hex(form), hex(expected.b));
    TfrReport loaded(nullptr);
    loaded.StoreInDFM = true;
    auto f = streamOf(form);
    loaded.ReadReportForm(*f);
    // The pages are checked only after Loaded(), the call that follows reading the form property.
    loaded.Loaded();
    ASSERT_EQ(loaded.Pages.Count(), 1);
    EXPECT_EQ(loaded.Pages[0]->Count(), 2);
}

} // namespace
