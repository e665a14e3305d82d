// Report streams byte by byte: primitives, the header, object records of
// every built-in class and the barcode, round trips and older versions.
#include <gtest/gtest.h>

#include <set>

#include "TestKit.h"

#include "report/barcode/RM_BarCodeView.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Report.h"

namespace {

// Each byte becomes two upper-case hex digits followed by a space, and the final space is dropped.
// Empty input gives "".
std::string hex(const std::string& b) {
    std::string o;
    char buf[4];
    for (unsigned char c : b) {
        snprintf(buf, sizeof buf, "%02X ", c);
        o += buf;
    }
    if (!o.empty()) o.pop_back();
    return o;
}

// Runs a writer on a fresh memory stream, rewinds it, and returns every byte written, so tests
// compare exact on-disk bytes.
template <class F>
std::string bytesOf(F f) {
    TMemoryStream m;
    f(m);
    m.SetPosition(0);
    return m.ReadRest();
}

// The stream is rewound after filling, so a reader starts at byte 0.
TMemoryStream streamOf(const std::string& bytes) {
    TMemoryStream m;
    m.WriteBuffer(bytes);
    m.SetPosition(0);
    return m;
}

// An empty string is a 16-bit zero length plus its closing zero, and an empty memo has the same
// three bytes.
TEST(ReportStream, emptyStringAndListAreThreeZeroBytes) {
    EXPECT_EQ(hex(bytesOf([](TStream& s) { RMWriteString(s, ""); })), "00 00 00");
    EXPECT_EQ(hex(bytesOf([](TStream& s) { RMWriteMemo(s, {}); })), "00 00 00");
}

TEST(ReportStream, twoLinesAreSeparatedByCarriageReturnAndClosedByZero) {
    // The lines are a 16-bit count of 2, then each line with its own 16-bit length: 0D between
    // lines and 00 after the last.
    EXPECT_EQ(hex(bytesOf([](TStream& s) { RMWriteMemo(s, {"a", "b"}); })), "02 00 01 00 61 0D 01 00 62 00");
}

// The trailing 07 shows that reading an empty memo consumes exactly its three bytes, closing zero
// included.
TEST(ReportStream, emptyListReadConsumesItsClosingZero) {
    TMemoryStream m;
    m.WriteBuffer(std::string("\x00\x00\x00\x07", 4));
    m.SetPosition(0);
    EXPECT_TRUE(RMReadMemo(m).empty());
    EXPECT_EQ(RMReadByte(m), 7);
}

// In memory 书 is UTF-8; on disk it is the two GBK bytes CA E9 with length 2. Reading converts it
// back.
TEST(ReportStream, chineseTextIsGbkOnDisk) {
    std::string b = bytesOf([](TStream& s) { RMWriteString(s, "书"); });
    EXPECT_EQ(hex(b), "02 00 CA E9 00");
    auto m = streamOf(b);
    EXPECT_EQ(RMReadString(m), "书");
}

TEST(ReportStream, pictureWithoutGraphicPointsJustBehindItsEndField) {
    // Bytes 2 to 5 hold 6, the offset just past those four bytes, so a reader can jump over a
    // picture it does not decode.
    std::string b = bytesOf([](TStream& s) { RMWritePicture(s, {}, true); });
    EXPECT_EQ(hex(b), "00 00 06 00 00 00");
}

// A metafile whose bytes the code does not interpret must still be written back byte for byte.
TEST(ReportStream, unknownPictureBytesSurviveLoadAndSave) {
    TRMPictureView v;
    v.Picture.Kind = pkMetafile;
    v.Picture.Bytes = std::string("\xD7\xCD\xC6\x9A\x01\x02\x03", 7);
    TMemoryStream m;
    v.SaveToStream(m);
    m.SetPosition(0);
    TRMPictureView w;
    w.LoadFromStream(m);
    EXPECT_EQ(w.Picture.Kind, pkMetafile);
    EXPECT_EQ(w.Picture.Bytes, v.Picture.Bytes);
}

// The signature text starts at offset 5 and runs 25 bytes; bytes 30 and 31 follow it as 1A 00.
TEST(ReportFile, newFileStartsWithVersionSubVersionsAndSignature) {
    TRMReport r;
    std::string b = bytesOf([&](TStream& s) { r.SaveToStream(s); });
    EXPECT_EQ(hex(b.substr(0, 6)), "2B 00 0B 1A 00 56");
    EXPECT_EQ(b.substr(5, 25), "VodidiVerovev Report File");
    EXPECT_EQ(hex(b.substr(30, 2)), "1A 00");
}

// Per the test's name, 1.5 is stored in thousandths (1500) and must read back as exactly 1.5.
TEST(ReportFile, frameWidthIsStoredInThousandths) {
    TRMMemoView v;
    v.LeftFrame.Width = 1.5;
    TMemoryStream m;
    v.SaveToStream(m);
    m.SetPosition(0);
    TRMMemoView w;
    w.LoadFromStream(m);
    EXPECT_DOUBLE_EQ(w.LeftFrame.Width, 1.5);
}

// The barcode writes object version 0; a Flags2 written anyway would shift
// every later field by four bytes.
TEST(ReportFile, barcodeRecordWithObjectVersionZeroReadsBack) {
    TRMBarCodeView b;
    b.Name = "Bar1";
    b.SetBounds(10, 20, 200, 60);
    b.Memo = {"[Books.\"Barcode\"]"};
    b.Settings.BarType = 3;
    b.Settings.Zoom = 2;
    b.Settings.Angle = 90;
    TMemoryStream m;
    b.SaveToStream(m);
    m.SetPosition(0);
    TRMBarCodeView c;
    c.LoadFromStream(m);
    // Reaching the end of the stream exactly shows that no Flags2 was read for object version 0.
    EXPECT_EQ(m.Position(), m.Size());
    EXPECT_EQ(c.ObjectVersion, 0);
    EXPECT_EQ(c.Name, "Bar1");
    EXPECT_EQ(c.Memo, b.Memo);
    // The settings are packed as the file lays them out: compared by value,
    // since a reference to a misaligned member is undefined.
    EXPECT_EQ(int32_t(c.Settings.Zoom), 2);
    EXPECT_DOUBLE_EQ(double(c.Settings.Angle), 90);
    EXPECT_EQ(c.Width, 200);
}

// Builds one object of each kind: a master-data band on Books, a two-line memo with font and
// frames, a barcode and a line. It also adds two dictionary variables, one whose name begins with
// a blank, a title and DoublePass. It returns the same report so callers can chain.
TRMReport* sampleReport(TRMReport& r) {
    TRMPage* p = r.Pages[0];
    auto* band = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
    band->Name = "MasterData1";
    band->SetBandType(bkMasterData);
    band->SetDataSet("Books");
    band->SetBounds(0, 100, 700, 24);
    auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
    m->Name = "Memo1";
    m->SetBounds(20, 102, 200, 20);
    m->Memo = {"书名：[Books.\"Title\"]", "第二行"};
    m->Font.Name = "宋体";
    m->Font.Size = 12;
    m->Font.Style = 2;
    m->SetFrameAll(true, 1.5);
    auto* bc = static_cast<TRMBarCodeView*>(p->Add(std::make_unique<TRMBarCodeView>()));
    bc->Name = "Bar1";
    bc->SetBounds(300, 102, 150, 40);
    auto* l = p->Add(std::make_unique<TRMLineView>());
    l->Name = "Line1";
    l->SetBounds(0, 130, 700, 0);
    r.Dictionary.Variables.push_back({" 分类", ""});
    r.Dictionary.Variables.push_back({"馆名", "'图书馆'"});
    r.ReportInfo.Title = "图书清单";
    r.DoublePass = true;
    return &r;
}

// Save, load, save must match byte for byte, so every field that is read must be written back
// unchanged.
TEST(ReportFile, saveLoadSaveIsByteIdentical) {
    TRMReport r;
    sampleReport(r);
    std::string a = bytesOf([&](TStream& s) { r.SaveToStream(s); });
    TRMReport r2;
    auto m = streamOf(a);
    ASSERT_TRUE(r2.LoadFromStream(m));
    std::string b = bytesOf([&](TStream& s) { r2.SaveToStream(s); });
    EXPECT_EQ(hex(a), hex(b));
    EXPECT_EQ(r2.ReportInfo.Title, "图书清单");
    EXPECT_TRUE(r2.DoublePass);
    ASSERT_EQ(r2.Pages[0]->Objects.size(), 4u);
    auto* memo = dynamic_cast<TRMMemoView*>(r2.FindObject("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Memo[0], "书名：[Books.\"Title\"]");
    EXPECT_EQ(memo->Font.Name, "宋体");
    EXPECT_NE(dynamic_cast<TRMBarCodeView*>(r2.FindObject("Bar1")), nullptr);
}

// A memo line past the 65,535 bytes a count holds is cut on a whole
// character, and everything written after it reads back in its place.
TEST(ReportFile, aMemoLinePastTheCountLimitIsCutOnACharacterAndTheRestReadsBack) {
    // n copies of 书: 3n bytes in UTF-8 and 2n in GBK on disk. 40000 copies come to 80000 bytes,
    // past the 65535 a 16-bit count holds.
    auto chars = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "书";
        return s;
    };
    TRMMemoView m;
    m.Name = "Memo1";
    m.SetBounds(10, 20, 300, 40);
    m.Memo = {"图书", chars(40000), "末行"};
    m.Font.Name = "宋体";
    m.Tag = "标签";
    const std::string bytes = bytesOf([&](TStream& s) { m.SaveToStream(s); });
    TRMMemoView back;
    auto s = streamOf(bytes);
    back.LoadFromStream(s);
    // The whole record is consumed, and the fields after the cut line still hold their values.
    EXPECT_EQ(s.Position(), s.Size());
    ASSERT_EQ(back.Memo.size(), 3u);
    EXPECT_EQ(back.Memo[0], "图书");
    EXPECT_EQ(back.Memo[1], chars(32767)); // 65,534 bytes: the next character would be split
    EXPECT_EQ(back.Memo[2], "末行");
    EXPECT_EQ(back.Font.Name, "宋体");
    EXPECT_EQ(back.Tag, "标签");
    EXPECT_EQ(back.Width, 300);
}

// IDs are distinct within the page, and a clone gets an ID none of them has.
TEST(ReportFile, everyObjectGetsItsOwnId) {
    TRMReport r;
    sampleReport(r);
    std::set<uint32_t> ids;
    for (auto& o : r.Pages[0]->Objects) ids.insert(o->ID);
    EXPECT_EQ(ids.size(), r.Pages[0]->Objects.size());
    auto c = r.FindObject("Memo1")->Clone();
    EXPECT_FALSE(ids.count(c->ID));
}

TEST(ReportFile, unknownAddInIsSkippedNamedInAMessageAndTheRestLoads) {
    TRMReport r;
    sampleReport(r);
    // A second barcode, created through the add-in registry, so the file holds two records of that
    // class to rename.
    auto second = RMCreateObject(rmgtAddIn, "TRMBarCodeView");
    second->Name = "Bar2";
    r.Pages[0]->Add(std::move(second));
    std::string a = bytesOf([&](TStream& s) { r.SaveToStream(s); });
    // Rename the barcodes' class to ones nobody registered (same length).
    size_t p = a.find("TRMBarCodeView");
    ASSERT_NE(p, std::string::npos);
    // Both replacements are 14 bytes like the original, so every length count and offset in the
    // file stays valid.
    a.replace(p, 14, "TRMFooBarzView");
    p = a.find("TRMBarCodeView");
    ASSERT_NE(p, std::string::npos);
    a.replace(p, 14, "TRMQuuxBazView");
    // The load is expected to show this message with this caption, answered IDOK. An empty
    // Unused() afterwards confirms it was shown.
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage("打开的报表包含以下本程序没有的组件:\rTRMFooBarzView\rTRMQuuxBazView\r这些组件已略去。", IDOK,
                       "错误");
    TRMReport r2;
    auto m = streamOf(a);
    EXPECT_TRUE(r2.LoadFromStream(m));
    EXPECT_TRUE(seam.Unused().empty());
    // Both missing classes are named, each on a line of its own.
    EXPECT_TRUE(RMErrorFlag);
    EXPECT_EQ(RMErrorText, "TRMFooBarzView\rTRMQuuxBazView\r");
    EXPECT_NE(r2.LastError.find("TRMFooBarzView\rTRMQuuxBazView\r"), std::string::npos);
    // Both renamed barcodes are dropped, while the memo and line around them still load.
    EXPECT_EQ(r2.FindObject("Bar2"), nullptr);
    EXPECT_NE(r2.FindObject("Memo1"), nullptr);
    EXPECT_NE(r2.FindObject("Line1"), nullptr);
    EXPECT_EQ(r2.FindObject("Bar1"), nullptr);
}

// 2C is one above the 2B a new file starts with, so the version is refused before anything else is
// read.
TEST(ReportFile, newerVersionIsRefused) {
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage("不支持的rmf格式", IDOK);
    TRMReport r;
    auto m = streamOf(std::string("\x2C\x00\x0B", 3));
    EXPECT_FALSE(r.LoadFromStream(m));
    EXPECT_EQ(r.LastError, "不支持的rmf格式");
}

TEST(ReportFile, wrongSignatureLeavesOneEmptyPage) {
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage("不是VodidiVerovev报表文件", IDOK);
    TRMReport r;
    sampleReport(r);
    std::string a = bytesOf([&](TStream& s) { r.SaveToStream(s); });
    // Offset 6 lies inside the signature, which starts at offset 5.
    a[6] = 'X';
    auto m = streamOf(a);
    EXPECT_FALSE(r.LoadFromStream(m));
    EXPECT_TRUE(RMErrorFlag);
    EXPECT_EQ(RMErrorText, "Not VodidiVerovev Report File!");
    // The failed load replaces the sample's page with a single empty page.
    EXPECT_EQ(r.Pages.Count(), 1);
    EXPECT_TRUE(r.Pages[0]->Objects.empty());
}

// A name with no extension gets ".rmf" added, and FileName keeps the completed name even though
// the load fails.
TEST(ReportFile, missingFileSaysSoAndKeepsTheName) {
    TRMReport r;
    EXPECT_FALSE(r.LoadFromFile("/nonexistent/BookData"));
    EXPECT_EQ(r.FileName, "/nonexistent/BookData.rmf");
    EXPECT_EQ(r.LastError, "报表文件不存在：/nonexistent/BookData.rmf");
}

// Version 38, object version 2: the old view form (W = 3820) with its frame
// word, string frame width and 16-bit GapY.
TEST(ReportFile, version38ObjectVersion2ReadsTheOldViewForm) {
    std::string b;
    auto put = [&](const std::string& x) { b += x; };
    auto i32 = [&](int v) { put(std::string(reinterpret_cast<char*>(&v), 4)); };
    auto u16 = [&](int v) {
        uint16_t w = uint16_t(v);
        put(std::string(reinterpret_cast<char*>(&w), 2));
    };
    auto str = [&](const std::string& s) {
        u16(int(s.size()));
        put(s);
        put(std::string(1, '\0'));
    };
    str("Line9");
    put(std::string("\x02\x00", 2)); // ObjectVersion 2, ClassVersion 0
    i32(1);
    i32(2);
    i32(30);
    i32(0);
    u16(0x0C00);
    u16(8 | 4); // frame: top + left
    str("2.5"); // frame width
    i32(0xFF);  // frame colour
    u16(0);     // skipped
    u16(0);     // frame style
    i32(3);     // GapX
    u16(4);     // GapY
    i32(0x1FFFFFFF);
    put(std::string(1, '\0')); // BandAlign
    i32(0x22E);
    str("");
    u16(0);
    put(std::string(1, '\0')); // Memo
    u16(0);
    put(std::string(1, '\0')); // OnBeforePrint
    u16(0);
    put(std::string(1, '\0')); // OnAfterPrint
    u16(0xFFFF);
    u16(0);
    str("");
    auto m = streamOf(b);
    // RMStreamVersion is global; it selects the old layout for this read and is set back to
    // RMCurrentVersion so later tests read current records.
    RMStreamVersion = 38;
    TRMLineView v;
    v.LoadFromStream(m);
    RMStreamVersion = RMCurrentVersion;
    // Reaching the end exactly shows the old form's sizes were all honoured: 16-bit words, width
    // as text, 16-bit GapY.
    EXPECT_EQ(m.Position(), m.Size());
    EXPECT_EQ(v.Name, "Line9");
    EXPECT_TRUE(v.TopFrame.Visible);
    EXPECT_TRUE(v.LeftFrame.Visible);
    EXPECT_FALSE(v.RightFrame.Visible);
    EXPECT_DOUBLE_EQ(v.TopFrame.Width, 2.5);
    EXPECT_EQ(v.GapY, 4);
}

// A band record of version 36: its options word still has the old places
// of AutoAppendBlank, AdjustColumns and PrintColFirst (0x1000, 0x2000,
// 0x4000), and before 37 every band printed across first. Each old bit
// moves to its new place; a new bit whose old one is clear keeps what it
// has, so PrintColFirst stays on.
TEST(ReportFile, version36BandKeepsItsThreeFlagBits) {
    std::string b;
    auto put = [&](const std::string& x) { b += x; };
    auto i32 = [&](int v) { put(std::string(reinterpret_cast<char*>(&v), 4)); };
    auto u16 = [&](int v) {
        uint16_t w = uint16_t(v);
        put(std::string(reinterpret_cast<char*>(&w), 2));
    };
    auto str = [&](const std::string& s) {
        u16(int(s.size()));
        put(s);
        put(std::string(1, '\0'));
    };
    auto emptyList = [&] {
        u16(0);
        put(std::string(1, '\0'));
    };
    str("MasterData1");
    put(std::string("\x00\x00", 2)); // ObjectVersion 0, ClassVersion 0
    i32(0);
    i32(100);
    i32(700);
    i32(24);
    u16(0x1000 | 0x0002); // old AutoAppendBlank, FormNewPage
    u16(bkMasterData);    // a band's frame word is its kind
    str("1");             // frame width
    i32(0);               // frame colour
    u16(0);               // skipped
    u16(0);               // frame style
    i32(2);               // GapX
    u16(2);               // GapY
    i32(0x1FFFFFFF);
    put(std::string(1, '\0')); // BandAlign
    i32(0);
    str("RMBooks"); // the data source
    emptyList();    // Memo
    emptyList();    // OnBeforePrint
    emptyList();    // OnAfterPrint
    u16(0xFFFF);    // Visible
    u16(0);         // Restrictions
    str("");        // Tag
    str("");        // ChildBand
    i32(20);        // ColumnGap
    i32(1);         // Columns
    i32(200);       // ColumnWidth
    str("");        // Master
    auto m = streamOf(b);
    RMStreamVersion = 36;
    TRMBandView v;
    v.LoadFromStream(m);
    RMStreamVersion = RMCurrentVersion;
    EXPECT_EQ(m.Position(), m.Size());
    EXPECT_EQ(v.BandType(), bkMasterData);
    EXPECT_EQ(v.DataSet(), "RMBooks");
    const uint16_t moved = 0x1000 | 0x2000 | 0x4000 | bfAutoAppendBlank | bfAdjustColumns | bfPrintColFirst;
    // 0x1000 is set, so AutoAppendBlank moves to its new bit. 0x2000 is clear, so AdjustColumns
    // stays off. 0x4000 is clear, so PrintColFirst keeps the on it gets for records before 37.
    // FormNewPage is untouched.
    EXPECT_EQ(v.Flags & (moved | bfFormNewPage), bfAutoAppendBlank | bfPrintColFirst | bfFormNewPage);
}

// Description lines and report body go into one file under BUILD_DIR. LoadTemplate hands the
// description back through d, and the file is removed afterwards.
TEST(ReportFile, templateKeepsDescriptionAndBody) {
    TRMReport r;
    sampleReport(r);
    std::string f = std::string(BUILD_DIR) + "/test-tmp-template.rmt";
    r.SaveTemplate(f, {"图书清单模板"});
    TRMReport t;
    TRMLines d;
    ASSERT_TRUE(t.LoadTemplate(f, &d, nullptr, true));
    EXPECT_EQ(d, TRMLines{"图书清单模板"});
    EXPECT_NE(t.FindObject("Memo1"), nullptr);
    remove(f.c_str());
}

// A variable with an empty value and one whose value is an expression must both survive the file,
// and the expression text must come back unchanged.
TEST(ReportFile, dictionaryFileRoundTrips) {
    TRMDataDictionary d;
    d.Variables = {{" 馆藏", ""}, {"书价合计", "SUM([Price])"}};
    std::string f = std::string(BUILD_DIR) + "/test-tmp-dict.rmd";
    d.SaveToFile(f);
    TRMDataDictionary e;
    ASSERT_TRUE(e.LoadFromFile(f));
    ASSERT_EQ(e.Variables.size(), 2u);
    EXPECT_EQ(e.Variables[1].Value, "SUM([Price])");
    remove(f.c_str());
}

} // namespace
