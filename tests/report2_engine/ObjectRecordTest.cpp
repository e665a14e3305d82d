// Report objects of the second engine: the factory and its IDs, the
// property records, and each object record read from and written to bytes
// laid out field by field, in design and prepared mode and at older
// stream versions.
#include "EngineFixture.h"

#include "support/TestNames.h"

namespace {

// The common block of a design-mode text object "Memo1" at (10, 20),
// 100 x 18 with the defaults of a new text object and one memo line.
Bytes memoCommon(int frameWidthStored = 1) {
    // The frame width's stored integer is the third field of the second line, so each frame-width
    // row changes only that field and compares everything else with a default text object.
    Bytes b;
    b.str("Memo1").u8(2).u8(0).i32(10).i32(20).i32(100).i32(18);
    b.i16(3).i16(0).i32(frameWidthStored).i32(0).i16(0).i32(0x1FFFFFFF);
    b.i32(0x22E).str("").list({"[a]"}).list({}).i16(0xFFFF);
    b.i16(0).str("").i32(2).i32(1).u8(0);
    return b;
}

// The text-object fields, starting with font name and size, are appended to the common block
// passed in by value, so memoBody(memoCommon()) is one whole design record.
Bytes memoBody(Bytes b) {
    b.str("Arial").i32(10).i16(0).i32(0).i32(0).i16(1);
    b.i16(2).i32(0).i32(0xFFFFFF).str("");
    b.i32(2).i32(0);
    return b;
}

// The object is made through the factory, so every field memoCommon does not set has to match the
// defaults of a new text object for the byte comparison to pass.
TfrMemoView* newMemo(TfrPage* page) {
    auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
    m->Name = "Memo1";
    m->SetBounds(10, 20, 100, 18);
    m->Memo = {"[a]"};
    return m;
}

using ObjectRecord = Report2Test;

TEST_F(ObjectRecord, aNewTextObjectWritesTheDesignRecordFieldByField) {
    TfrReport report(nullptr);
    report.Pages.Add();
    TfrMemoView* m = newMemo(report.Pages[0]);
    // Comparing hex dumps rather than raw strings makes a failure show which bytes differ.
    EXPECT_EQ(hex(bytesOf([&](TStream& s) { m->WriteToStream(s); })), hex(memoBody(memoCommon()).b));
}

TEST_F(ObjectRecord, aDesignRecordReadsBackAndWritesTheSameBytes) {
    TfrMemoView m;
    Bytes b = memoBody(memoCommon());
    auto s = streamOf(b.b);
    m.ReadFromStream(*s);
    // Position equal to Size proves the reader consumed exactly the record, no more and no less.
    EXPECT_EQ(s->Position(), s->Size());
    EXPECT_EQ(m.Name, "Memo1");
    EXPECT_EQ(m.Left, 10);
    EXPECT_EQ(m.Height, 18);
    EXPECT_EQ(m.Memo, TfrLines{"[a]"});
    EXPECT_EQ(m.Font.Name(), "Arial");
    EXPECT_EQ(m.Font.Size(), 10);
    EXPECT_EQ(hex(bytesOf([&](TStream& out) { m.WriteToStream(out); })), hex(b.b));
}

TEST_F(ObjectRecord, preparedModeWritesTheEvaluatedLinesWithoutDesignFields) {
    TfrMemoView m;
    m.Name = "Memo1";
    m.Memo = {"[a]"};
    m.Memo1 = {"5\x01"};
    m.Script = {"x := 1"};
    m.StreamMode = 1;
    Bytes b;
    // In prepared mode the bounds here are zero and the evaluated Memo1 lines follow the
    // 0x1FFFFFFF field directly: the fields from 0x22E through 0xFFFF are not written, and neither
    // is the script.
    b.str("Memo1").u8(2).u8(0).i32(0).i32(0).i32(0).i32(0);
    b.i16(3).i16(0).i32(1).i32(0).i16(0).i32(0x1FFFFFFF);
    b.list({"5\x01"});
    b.i16(0).str("").i32(2).i32(1).u8(0);
    // The body also drops the i16(2), i32(0), i32(0xFFFFFF) and empty string that memoBody writes
    // between the two parts kept here.
    b.str("Arial").i32(10).i16(0).i32(0).i32(0).i16(1).i32(2).i32(0);
    EXPECT_EQ(hex(bytesOf([&](TStream& s) { m.WriteToStream(s); })), hex(b.b));
    // Read back in prepared mode, the lines land in Memo.
    TfrMemoView r;
    // The reader has to be put in the same mode before reading, because the layout it expects
    // depends on StreamMode.
    r.StreamMode = 1;
    auto s = streamOf(b.b);
    r.ReadFromStream(*s);
    EXPECT_EQ(r.Memo, TfrLines{"5\x01"});
    EXPECT_EQ(s->Position(), s->Size());
}

// width is assigned to the object, stored is the integer expected in the record, and readBack is
// the width read from a record holding stored.
struct FrameRow {
    const char* name;
    float width;
    int stored;
    float readBack;
};

class ObjectFrameWidth : public Report2Test, public testing::WithParamInterface<FrameRow> {};

// Whole widths up to 10 are stored as they are, any other as thousandths;
// a whole width above 10 stays whole through a save and a load.
TEST_P(ObjectFrameWidth, storedAndReadBack) {
    const FrameRow& r = GetParam();
    TfrMemoView m;
    m.Name = "Memo1";
    m.SetBounds(10, 20, 100, 18);
    m.Memo = {"[a]"};
    m.FrameWidth = r.width;
    // The same expected bytes are then read by a fresh object, so the write and the read are each
    // checked against the table and not only against each other.
    EXPECT_EQ(hex(bytesOf([&](TStream& s) { m.WriteToStream(s); })), hex(memoBody(memoCommon(r.stored)).b));
    TfrMemoView back;
    auto s = streamOf(memoBody(memoCommon(r.stored)).b);
    back.ReadFromStream(*s);
    EXPECT_FLOAT_EQ(back.FrameWidth, r.readBack);
}

// Traced rows: 0.5 is stored as 500 thousandths, and 10 is stored whole as 10. A whole 11 is above
// 10, so it is stored as 11000 and read back as 11. A width of 0.004 is stored as 11, not as a
// value of 10 or less that would read as a whole width, so it reads back as 0.011.
INSTANTIATE_TEST_SUITE_P(Rows, ObjectFrameWidth,
                         testing::Values(FrameRow{"half", 0.5f, 500, 0.5f}, FrameRow{"whole", 2, 2, 2},
                                         FrameRow{"ten", 10, 10, 10}, FrameRow{"elevenStaysEleven", 11, 11000, 11},
                                         FrameRow{"tinyIsAtLeastEleven", 0.004f, 11, 0.011f},
                                         FrameRow{"oneAndAHalf", 1.5f, 1500, 1.5f}),
                         RowName());

// A stored value above 10 is always taken as thousandths on reading, so a bare 11 reads as 0.011.
TEST_F(ObjectRecord, aStoredElevenFromAnOldWriterReadsAsThousandths) {
    TfrMemoView m;
    auto s = streamOf(memoBody(memoCommon(11)).b);
    m.ReadFromStream(*s);
    EXPECT_FLOAT_EQ(m.FrameWidth, 0.011f);
}

TEST_F(ObjectRecord, versionTwentyTwoRecordsGetGeneratedNamesAndDefaults) {
    TfrReport report(nullptr);
    // The report is made current for the reads and the pointer is cleared at the end of the test.
    CurrentReport = &report;
    report.Pages.Add();
    TfrPage* page = report.Pages[0];
    StreamVersion = 22;
    // Old strings end in 0; no name, record version, script, restrictions,
    // tag or gaps.
    Bytes b;
    // These fields follow the bounds directly: 15 lands in FrameTyp and the i32(2) lands in GapX.
    b.i32(1).i32(2).i32(30).i32(40).i16(3).i16(15).i32(2).i32(255).i16(1).i32(0xFFFFFF);
    // Strings at this version are zero-terminated, and the memo text "abc\r" reads as the single
    // line "abc".
    b.i32(0x22E).raw(std::string("", 1)).raw(std::string("abc\r\0", 5));
    b.raw(std::string("Arial\0", 6)).i32(9).i16(2).i32(0).i32(1).i16(0);
    b.i16(2).i32(0).i32(0xFFFFFF).raw(std::string("", 1));
    // Each object is added to the page before it reads its own copy of the bytes, and the second
    // one comes out as Memo2.
    for (int i = 0; i < 2; ++i) {
        auto* v = page->Add(CreateReportObject(gtMemo, ""));
        auto s = streamOf(b.b);
        v->ReadFromStream(*s);
        EXPECT_EQ(s->Position(), s->Size());
    }
    auto* first = static_cast<TfrMemoView*>(page->View(0));
    EXPECT_EQ(first->Name, "Memo1");
    EXPECT_EQ(page->View(1)->Name, "Memo2");
    EXPECT_EQ(first->Memo, TfrLines{"abc"});
    EXPECT_EQ(first->FrameTyp, 15);
    EXPECT_EQ(first->GapX, 2);
    EXPECT_EQ(first->Visible, 0xFFFF);
    EXPECT_EQ(first->Tag, "");
    EXPECT_EQ(first->Font.Size(), 9);
    // Below version 23 the stored character set gives way to the engine's.
    EXPECT_EQ(first->Font.Charset(), EngineCharset);
    CurrentReport = nullptr;
}

TEST_F(ObjectRecord, aBandIsWrittenAsRecordTwoMinorOneSoItsMasterComesBack) {
    TfrBandView b;
    b.Name = "Band1";
    b.SetBandType(btGroupHeader);
    b.FormatStr = "[Books.\"Class\"]";
    b.Master = "MasterData1";
    b.ChildBand = "Child1";
    const std::string bytes = bytesOf([&](TStream& s) { b.WriteToStream(s); });
    // The two bytes checked are the record version pair, 2 and then 1; the read below shows that
    // Master and ChildBand come back with it.
    EXPECT_EQ(uint8_t(bytes[8]), 2);
    EXPECT_EQ(uint8_t(bytes[9]), 1);
    TfrBandView r;
    auto s = streamOf(bytes);
    r.ReadFromStream(*s);
    EXPECT_EQ(r.Master, "MasterData1");
    EXPECT_EQ(r.ChildBand, "Child1");
    EXPECT_EQ(r.GetBandType(), btGroupHeader);
    EXPECT_EQ(r.Flags, 0x30);
    EXPECT_EQ(s->Position(), s->Size());
}

TEST_F(ObjectRecord, aVersionTwentyThreeBandKeepsDefaultColumns) {
    StreamVersion = 23;
    Bytes b;
    // A version-23 band record ends after the format string and the lists. The reader consumes all
    // of it and leaves columns, width, gap, NewColumnAfter and child band at their defaults.
    b.str("Band1").i32(0).i32(100).i32(700).i32(20).i16(0x30).i16(5).i32(1).i32(0).i16(0).i32(0x1FFFFFFF);
    b.i32(0).str("12").list({}).list({}).i16(0xFFFF);
    TfrBandView band;
    auto s = streamOf(b.b);
    band.ReadFromStream(*s);
    EXPECT_EQ(s->Position(), s->Size());
    EXPECT_EQ(band.FormatStr, "12");
    EXPECT_EQ(band.Columns, 1);
    EXPECT_EQ(band.ColumnWidth, 200);
    EXPECT_EQ(band.ColumnGap, 20);
    EXPECT_EQ(band.NewColumnAfter, 1);
    EXPECT_EQ(band.ChildBand, "");
}

TEST_F(ObjectRecord, pictureBytesTheProgramCannotDrawAreKeptForTheNextSave) {
    // A placeable Windows metafile header and some records.
    const std::string wmf("\xD7\xCD\xC6\x9A\0\0\x01\x02\x03\x04", 10);
    TfrPictureView p;
    p.Name = "Picture1";
    p.PictureKind = frpkMetafile;
    p.PictureBytes = wmf;
    const std::string bytes = bytesOf([&](TStream& s) { p.WriteToStream(s); });
    TfrPictureView r;
    // The appended "tail" checks that the reader stops at the picture's own end and does not read
    // to the end of the stream.
    auto s = streamOf(bytes + "tail");
    r.ReadFromStream(*s);
    EXPECT_EQ(s->Position(), int64_t(bytes.size()));
    EXPECT_EQ(r.PictureKind, frpkMetafile);
    EXPECT_EQ(r.PictureBytes, wmf);
    EXPECT_EQ(bytesOf([&](TStream& out) { r.WriteToStream(out); }), bytes);
}

TEST_F(ObjectRecord, aPictureOfAnotherKindIsStoredAsNoneAndReadsBackEmpty) {
    TfrPictureView p;
    p.Name = "Picture1";
    p.PictureKind = frpkNone;
    // Bytes of a picture whose kind is none are not written, so the copy read back has none.
    p.PictureBytes = "\xFF\xD8 jpeg bytes";
    TfrPictureView r;
    auto s = streamOf(bytesOf([&](TStream& out) { p.WriteToStream(out); }));
    r.ReadFromStream(*s);
    EXPECT_EQ(r.PictureKind, frpkNone);
    EXPECT_TRUE(r.PictureBytes.empty());
}

TEST_F(ObjectRecord, aPictureWhoseEndLiesPastTheStreamIsAReadError) {
    TfrPictureView p;
    p.Name = "Picture1";
    std::string bytes = bytesOf([&](TStream& out) { p.WriteToStream(out); });
    // The end position follows the kind and blob-type bytes at the end.
    bytes[bytes.size() - 4] = char(0x7F);
    TfrPictureView r;
    auto s = streamOf(bytes);
    EXPECT_THROW(r.ReadFromStream(*s), EReadError);
}

TEST_F(ObjectRecord, assignCopiesThroughAStreamAndLeavesVersionTwentyFour) {
    TfrMemoView a, b;
    a.Name = "Memo7";
    a.Memo = {"x", "y"};
    a.Font.SetSize(14);
    a.Alignment = frtaCenter;
    // Assign goes through a stream and leaves StreamVersion at 24, whatever it held before the
    // call.
    StreamVersion = 22;
    b.Assign(&a);
    EXPECT_EQ(StreamVersion, 24);
    EXPECT_EQ(b.Name, "Memo7");
    EXPECT_EQ(b.Memo, (TfrLines{"x", "y"}));
    EXPECT_EQ(b.Font.Size(), 14);
    EXPECT_EQ(b.Alignment, frtaCenter);
}

TEST_F(ObjectRecord, theFactoryMakesNothingForUnknownCodesAndCountsIdsOnlyForWhatItMakes) {
    const uint32_t before = NextObjectID;
    // An unknown type code gives null and takes no ID; the two objects made next get consecutive
    // IDs starting from the old NextObjectID.
    EXPECT_EQ(CreateReportObject(7, ""), nullptr);
    EXPECT_EQ(NextObjectID, before);
    auto a = CreateReportObject(gtLine, "");
    auto b = CreateReportObject(gtSubReport, "");
    EXPECT_EQ(a->ID, before);
    EXPECT_EQ(b->ID, before + 1);
    EXPECT_EQ(a->Typ, gtLine);
    EXPECT_EQ(a->FrameTyp, 4);
}

TEST_F(ObjectRecord, addInsAreFoundByTheirExactClassNameAndMissingOnesAreCollected) {
    AddInObjects().push_back({"TfrCheckBoxView", [] { return std::make_unique<TfrControl>(); }});
    auto v = CreateReportObject(gtAddIn, "TfrCheckBoxView");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Typ, gtAddIn);
    EngineErrorFlag = false;
    EngineErrorText.clear();
    // Add-in lookup is case-sensitive, so the upper-case name is not found and throws.
    EXPECT_THROW(CreateReportObject(gtAddIn, "TFRCHECKBOXVIEW"), EClassNotFound);
    try {
        CreateReportObject(gtAddIn, "TfrChartView");
    } catch (const EClassNotFound& e) {
        // Missing class names pile up in the message, each followed by \r, across calls until
        // EngineErrorText is cleared.
        EXPECT_EQ(e.Message, "TFRCHECKBOXVIEW\rTfrChartView\r");
    }
    EXPECT_TRUE(EngineErrorFlag);
    // The registration and the error globals are undone so later tests do not see them.
    AddInObjects().pop_back();
    EngineErrorFlag = false;
    EngineErrorText.clear();
}

TEST_F(ObjectRecord, propertiesAreFoundWhateverTheirCase) {
    TfrMemoView m;
    // The property list has to be built before PropRecByName can find anything.
    EnsurePropList(&m);
    ASSERT_NE(m.PropRecByName("memo"), nullptr);
    EXPECT_EQ(m.PropRecByName("memo")->Name, "Memo");
    EXPECT_EQ(m.PropRecByName("FrameWidth")->PropType, propFloat | propUnits);
    EXPECT_EQ(m.PropRecByName("Name")->PropType, propString | propSingle);
    m.AddEnumProperty("Kind", "a", {Null()});
    // An enum property given only Null values keeps a null EnumValues.
    EXPECT_TRUE(m.PropRecByName("kind")->EnumValues.IsNull());
    m.SetProperty("font.size", 12);
    m.SetProperty("WordWrap", false);
    EXPECT_EQ(m.GetProperty("FONT.SIZE").AsInteger(), 12);
    EXPECT_FALSE(m.GetProperty("wordwrap").AsBoolean());
    // An unknown property name gives Null instead of throwing.
    EXPECT_TRUE(m.GetProperty("NoSuchThing").IsNull());
    // Bands and sub-reports have no frame group.
    TfrBandView band;
    EnsurePropList(&band);
    EXPECT_EQ(band.PropRecByName("FrameWidth"), nullptr);
    EXPECT_NE(band.PropRecByName("OnBeforePrint"), nullptr);
}

TEST_F(ObjectRecord, memoListMethodsOfScripts) {
    TfrMemoView m;
    m.Memo = {"a", "b"};
    // The arguments are expression texts.
    m.CallMethod("MEMO.ADD", "'c'", Null(), Null());
    EXPECT_EQ(m.Memo, (TfrLines{"a", "b", "c"}));
    EXPECT_EQ(m.CallMethod("LINES.INDEXOF", "'b'", Null(), Null()).AsInteger(), 1);
    EXPECT_EQ(m.CallMethod("MEMO.INDEXOF", "'z'", Null(), Null()).AsInteger(), -1);
    m.CallMethod("MEMO.DELETE", "0", Null(), Null());
    EXPECT_EQ(m.GetProperty("Memo.Count").AsInteger(), 2);
    // HIDE sets Visible to 0.
    m.CallMethod("HIDE", Null(), Null(), Null());
    EXPECT_EQ(m.Visible, 0);
}

TEST_F(ObjectRecord, uniqueNamesSkipEveryNameTheReportHas) {
    TfrReport report(nullptr);
    CurrentReport = &report;
    report.Pages.Add();
    for (const char* n : {"Band1", "band2"}) {
        auto* b = report.Pages[0]->Add(CreateReportObject(gtBand, ""));
        b->Name = n;
    }
    auto* b = report.Pages[0]->Add(CreateReportObject(gtBand, ""));
    b->MakeUniqueName();
    // Band1 and band2 are already in the report, and the new band is named Band3, not Band2.
    EXPECT_EQ(b->Name, "Band3");
    CurrentReport = nullptr;
}

} // namespace
