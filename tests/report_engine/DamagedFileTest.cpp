// Report, page and prepared-report files that are damaged, foreign or of
// an older program: each is refused with its message or read as its
// version says, and never read for ever.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Graphics.h"
#include "PageDesk.h"
#include "TestKit.h"

#include "report/barcode/RM_BarCodeView.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Report.h"

namespace {

std::string saved(TRMReport& r) {
    TMemoryStream m;
    r.SaveToStream(m);
    m.SetPosition(0);
    return m.ReadRest();
}

TMemoryStream streamOf(const std::string& bytes) {
    TMemoryStream m;
    m.WriteBuffer(bytes);
    m.SetPosition(0);
    return m;
}

void putI32(std::string& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }
int32_t getI32(const std::string& b, size_t at) {
    int32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// A one-memo report and the place of its object's end field: the type
// byte 0 and the page byte 0 stand just before it, and it holds the end of
// the file (the dictionary follows the object).
struct OneMemo {
    TRMReport report;
    std::string bytes;
    size_t endField = 0;
    OneMemo() {
        auto* m = static_cast<TRMMemoView*>(report.Pages[0]->Add(std::make_unique<TRMMemoView>()));
        m->Name = "Memo1";
        m->SetBounds(20, 20, 200, 20);
        m->Memo = {"书名"};
        bytes = saved(report);
        const size_t name = bytes.find("Memo1");
        // type, page, end, then the record, which starts with the name.
        endField = name - 2 - 4;
        EXPECT_EQ(bytes[endField - 2], '\0');
        EXPECT_EQ(bytes[endField - 1], '\0');
        EXPECT_GT(getI32(bytes, endField), int32_t(endField));
    }
};

struct EndCase {
    const char* name;
    // The end field's new value, from the field's own position and the
    // file's size.
    int32_t (*value)(int32_t field, int32_t size);
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class DamagedReportFile : public ::testing::TestWithParam<EndCase> {};

// An end that points back would make the reader take the same object
// again and again; one past the file or negative points nowhere. Each is
// a damaged file: the format message, one empty page.
TEST_P(DamagedReportFile, endFieldThatDoesNotMoveForwardIsRefused) {
    OneMemo f;
    std::string b = f.bytes;
    putI32(b, f.endField, GetParam().value(int32_t(f.endField), int32_t(b.size())));
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage("不支持的rmf格式", IDOK, "错误");
    TRMReport r;
    auto m = streamOf(b);
    EXPECT_FALSE(r.LoadFromStream(m));
    EXPECT_EQ(r.LastError, "不支持的rmf格式");
    ASSERT_EQ(r.Pages.Count(), 1);
    EXPECT_TRUE(r.Pages[0]->Objects.empty());
    EXPECT_TRUE(seam.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ReportFile, DamagedReportFile,
    ::testing::Values(EndCase{"backToTheFileStart", [](int32_t, int32_t) { return int32_t(1); }},
                      EndCase{"backToItsOwnTypeByte", [](int32_t field, int32_t) { return field - 2; }},
                      EndCase{"onItself", [](int32_t field, int32_t) { return field; }},
                      EndCase{"pastTheFile", [](int32_t, int32_t size) { return size + 1; }},
                      EndCase{"negative", [](int32_t, int32_t) { return int32_t(-7); }}),
    [](const auto& i) { return std::string(i.param.name); });

// A file the fuzz target found, kept among its seeds, loaded as the
// program loads a report; every message it gives is answered.
struct SeedReport {
    TSeamScript seam;
    TRMReport report;
    explicit SeedReport(const std::string& file) {
        TSeamAnswer any;
        any.Result = IDOK;
        any.Repeat = true;
        seam.Expect(any);
        TFileStream f(std::string(SOURCE_DIR "/fuzz/corpus/RMReportFuzz/") + file, fmOpenRead);
        auto m = streamOf(f.ReadRest());
        report.LoadFromStream(m);
    }
    std::vector<TRMView*> objects() {
        std::vector<TRMView*> out;
        for (int p = 0; p < report.Pages.Count(); ++p)
            for (auto& o : report.Pages[p]->Objects) out.push_back(o.get());
        return out;
    }
};

// An older file's coordinates are converted to pixels on reading; in a
// damaged one they may be any integers, and an object's right or bottom
// edge must still be a coordinate (an int), not a sum that wrapped round.
TEST(ReportFile, oldCoordinatesPastTheIntegerRangeStopAtItsEnds) {
    SeedReport f("old-coordinates-past-int.rmf");
    ASSERT_FALSE(f.objects().empty()) << "the file's objects are read";
    for (TRMView* o : f.objects()) {
        const int64_t right = int64_t(o->Left) + o->Width, bottom = int64_t(o->Top) + o->Height;
        EXPECT_GE(right, std::numeric_limits<int>::min()) << o->Name;
        EXPECT_LE(right, std::numeric_limits<int>::max()) << o->Name;
        EXPECT_GE(bottom, std::numeric_limits<int>::min()) << o->Name;
        EXPECT_LE(bottom, std::numeric_limits<int>::max()) << o->Name;
    }
}

// Older files keep the paper in tenths of a millimetre; a width that has
// no value in thousandths is a damaged page, not a paper.
TEST(ReportPage, oldPaperBeyondThirtyTwoBitsIsADamagedFile) {
    TRMReport report;
    TRMPage* p = report.Pages[0];
    TMemoryStream m;
    p->SaveToStream(m);
    std::string b = (m.SetPosition(0), m.ReadRest());
    const size_t width = b.find(std::string("\x09\x00\x00\x00", 4)) + 4; // after the paper size code 9
    putI32(b, width, 30000000);
    auto s = streamOf(b);
    TRMPage q(&report);
    EXPECT_THROW(q.LoadFromStream(s, 9), EReadError);
    // Within range, tenths become thousandths.
    putI32(b, width, 2100);
    auto t = streamOf(b);
    q.LoadFromStream(t, 9);
    EXPECT_EQ(q.PaperWidth, 210000);
}

// A page's paper and margins as a file gives them are held to a page that
// prints, as the page dialog would have them: each side of the paper from
// a centimetre to ten metres, and margins that leave no printable pixel
// across or down the paper taken away on that axis. A page with no
// printable height once built pages without end.
struct PaperRow {
    const char* name;
    int32_t width, height, left, top, right, bottom;      // as written
    int32_t heldWidth, heldHeight, heldLeft, heldTop, heldRight, heldBottom;
};
void PrintTo(const PaperRow& c, std::ostream* os) { *os << c.name; }
class PageRecordPaper : public ::testing::TestWithParam<PaperRow> {};

TEST_P(PageRecordPaper, isHeldToAPrintableArea) {
    const PaperRow& c = GetParam();
    std::string bytes;
    {
        TRMReport written;
        TRMPage* p = written.Pages[0];
        p->PaperSize = 256;
        p->PaperWidth = c.width;
        p->PaperHeight = c.height;
        p->MarginLeft = c.left;
        p->MarginTop = c.top;
        p->MarginRight = c.right;
        p->MarginBottom = c.bottom;
        bytes = saved(written);
    }
    TRMReport r;
    auto s = streamOf(bytes);
    ASSERT_TRUE(r.LoadFromStream(s));
    const TRMPage* p = r.Pages[0];
    EXPECT_EQ(p->PaperWidth, c.heldWidth);
    EXPECT_EQ(p->PaperHeight, c.heldHeight);
    EXPECT_EQ(p->MarginLeft, c.heldLeft);
    EXPECT_EQ(p->MarginTop, c.heldTop);
    EXPECT_EQ(p->MarginRight, c.heldRight);
    EXPECT_EQ(p->MarginBottom, c.heldBottom);
    EXPECT_GE(p->PrintableWidth(), 1);
    EXPECT_GE(p->PrintableHeight(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ReportPage, PageRecordPaper,
    ::testing::Values(
        PaperRow{"a4KeepsItsMargins", 210000, 297000, 15000, 20000, 15000, 20000, 210000, 297000, 15000, 20000, 15000,
                 20000},
        PaperRow{"paperOfNoHeightIsACentimetreWithoutTopAndBottomMargins", 210000, 0, 15000, 20000, 15000, 20000,
                 210000, 10000, 15000, 0, 15000, 0},
        PaperRow{"negativeWidthIsACentimetreWithoutSideMargins", -210000, 297000, 15000, 20000, 15000, 20000, 10000,
                 297000, 0, 20000, 0, 20000},
        PaperRow{"marginsPastThePaperAreTakenAway", 210000, 297000, 15000, 200000, 15000, 200000, 210000, 297000,
                 15000, 0, 15000, 0},
        PaperRow{"marginsThatMeetLeaveNoRoomAndAreTakenAway", 210000, 297000, 105000, 20000, 105000, 20000, 210000,
                 297000, 0, 20000, 0, 20000},
        PaperRow{"paperPastTenMetresIsTenMetres", 210000, 20000000, 15000, 20000, 15000, 20000, 210000, 10000000,
                 15000, 20000, 15000, 20000}),
    [](const auto& i) { return std::string(i.param.name); });

// Design files the reports came with, kept among the fuzz
// target's seeds: a page whose paper is 0 mm tall under a band that may
// split, and an older page record with a negative paper. Each is read to a
// page that prints, and the report builds in a few pages (the build is
// stopped here at 500, where the fault went on to 100,000 and more).
struct SeedFile {
    const char* name;
    const char* file;
};
void PrintTo(const SeedFile& c, std::ostream* os) { *os << c.name; }
class RunawayPageSeed : public ::testing::TestWithParam<SeedFile> {};

TEST_P(RunawayPageSeed, isReadToAPageThatPrintsAndBuildsInAFewPages) {
    SeedReport f(GetParam().file);
    ASSERT_GT(f.report.Pages.Count(), 0);
    for (int i = 0; i < f.report.Pages.Count(); ++i) {
        const TRMPage* p = f.report.Pages[i];
        for (int32_t side : {p->PaperWidth, p->PaperHeight}) {
            EXPECT_GE(side, 10000) << "page " << i;
            EXPECT_LE(side, 10000000) << "page " << i;
        }
        EXPECT_GE(p->PrintableWidth(), 1) << "page " << i;
        EXPECT_GE(p->PrintableHeight(), 1) << "page " << i;
    }
    f.report.ShowProgress = false;
    int pages = 0;
    f.report.OnEndPage = [&](int) {
        if (++pages == 500) f.report.Terminated = true;
    };
    f.report.PrepareReport();
    EXPECT_LT(pages, 500);
}

INSTANTIATE_TEST_SUITE_P(ReportFile, RunawayPageSeed,
                         ::testing::Values(SeedFile{"noPrintableHeight", "template-no-printable-height.rmf"},
                                           SeedFile{"oldPageNegativePaper", "template-old-page-negative-paper.rmf"}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- prepared reports

std::string preparedSig() { return std::string("VodidiVerovev Prepared Report File\x1A"); }

// A prepared-report file as the given version writes it, with one page of
// A4 whose page stream is just its version byte.
std::string preparedFile(int v, int sub) {
    std::string b;
    auto byte = [&](int x) { b += char(x); };
    auto i32 = [&](int32_t x) { b += std::string(reinterpret_cast<char*>(&x), 4); };
    auto u16 = [&](int x) {
        uint16_t w = uint16_t(x);
        b += std::string(reinterpret_cast<char*>(&w), 2);
    };
    auto str = [&](const std::string& s) {
        u16(int(s.size()));
        b += s;
        b += '\0';
    };
    byte(v);
    if (v > 38) byte(sub);
    if (v * 100 + sub * 10 > 4119) str(preparedSig());
    byte(0); // not compressed
    if (sub > 9) byte(1);
    if (v > 37) i32(0); // no background pictures
    str("Virtual Printer");
    i32(1);
    const size_t end = b.size();
    i32(0);
    u16(9);
    i32(2100);
    i32(2970);
    byte(0);
    if (v > 28) i32(7);
    if (v * 10 + sub < 401) byte(0);
    if (v > 23)
        for (int x : {38, 38, 38, 38}) i32(x);
    byte(43);
    putI32(b, end, int32_t(b.size()));
    return b;
}

struct VersionCase {
    const char* name;
    int version, sub;
    int32_t bin;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class PreparedVersions : public ::testing::TestWithParam<VersionCase> {};

// Each version's file has the fields its version had: no signature before
// 41.2, no sub-version before 39, no bin before 29, a spare byte before
// 40.1.
TEST_P(PreparedVersions, olderFilesAreRead) {
    const VersionCase& c = GetParam();
    TRMReport r;
    auto m = streamOf(preparedFile(c.version, c.sub));
    ASSERT_TRUE(r.EMFPages.LoadFromStream(m));
    ASSERT_EQ(r.EMFPages.Count(), 1);
    EXPECT_EQ(r.EMFPages[0].PaperSize, 9);
    EXPECT_EQ(r.EMFPages[0].PaperWidth, 2100);
    EXPECT_EQ(r.EMFPages[0].PaperHeight, 2970);
    EXPECT_EQ(r.EMFPages[0].Bin, c.bin);
    EXPECT_EQ(r.EMFPages[0].Margins, TRect(38, 38, 38, 38));
    EXPECT_EQ(r.EMFPages.PrinterName, "Virtual Printer");
    EXPECT_TRUE(r.EMFPages.UnpackPage(0)->Objects.empty());
}

INSTANTIATE_TEST_SUITE_P(ReportFile, PreparedVersions,
                         ::testing::Values(VersionCase{"current", 43, 10, 7}, VersionCase{"v41NoSignature", 41, 0, 7},
                                           VersionCase{"v40SpareByte", 40, 0, 7},
                                           VersionCase{"v38NoSubVersion", 38, 0, 7},
                                           VersionCase{"v28NoBin", 28, 0, -1}),
                         [](const auto& i) { return std::string(i.param.name); });

// A built page keeps its paper in tenths of a millimetre and gets it in
// thousandths when unpacked: a size with no value in thousandths is a
// damaged file, as in a page's own record.
TEST(ReportFile, preparedPaperBeyondThirtyTwoBitsInThousandthsIsADamagedFile) {
    std::string b = preparedFile(43, 10);
    putI32(b, b.find(std::string("\x34\x08\x00\x00", 4)), 30000000);  // the width, 2100
    TRMReport r;
    auto m = streamOf(b);
    EXPECT_FALSE(r.EMFPages.LoadFromStream(m));
    EXPECT_EQ(r.EMFPages.Count(), 0);
}

// A built page the fuzz target found, kept among its seeds: a text's size
// in the file lies near the end of the int range, its gaps at the far end
// of theirs. The size is held to the range the gaps have, so that the room
// the text's lines are fitted into (its size less its gaps) is an int, and
// the page draws as the preview draws it (a difference that wrapped round
// stops the sanitizer build).
TEST(ReportFile, aBuiltTextsSizePastAnyPageIsHeldToTheRangeOfTheGaps) {
    TSeamScript seam;
    TSeamAnswer any;
    any.Result = IDOK;
    any.Repeat = true;
    seam.Expect(any);
    TFileStream f(SOURCE_DIR "/fuzz/corpus/RMPreparedFuzz/memo-height-past-int.rmp", fmOpenRead);
    auto m = streamOf(f.ReadRest());
    TRMReport r;
    ASSERT_TRUE(r.EMFPages.LoadFromStream(m));
    ASSERT_GE(r.EMFPages.Count(), 1);
    TRMPage* page = r.EMFPages.UnpackPage(0);
    int texts = 0;
    for (auto& o : page->Objects) {
        auto* memo = dynamic_cast<TRMMemoView*>(o.get());
        if (!memo) continue;
        ++texts;
        EXPECT_LE(std::abs(memo->Height), 1000000) << memo->Name;
        EXPECT_LE(std::abs(memo->Width), 1000000) << memo->Name;
        for (int64_t room : {int64_t(memo->Width) - 2 * int64_t(memo->GapX),
                             int64_t(memo->Height) - 2 * int64_t(memo->GapY)}) {
            EXPECT_GE(room, std::numeric_limits<int>::min()) << memo->Name;
            EXPECT_LE(room, std::numeric_limits<int>::max()) << memo->Name;
        }
    }
    EXPECT_GT(texts, 0) << "the page's texts are read";
    TBitmap sheet;
    sheet.SetSize(200, 280);
    r.EMFPages[0].Visible = true;
    r.EMFPages.Draw(0, sheet.Canvas(), TRect(-40, -30, 160, 250));
}

// A built page the sanitizer build stopped on while the preview drew it,
// kept among the fuzz target's seeds: its bar code's angle is no number.
// The angle is read as a plain turn, and the page draws its bars.
TEST(ReportFile, aBuiltBarCodeWhoseAngleIsNoNumberDrawsAsAPlainOne) {
    RMRegisterBuiltInAddIns();
    TSeamScript seam;
    TSeamAnswer any;
    any.Result = IDOK;
    any.Repeat = true;
    seam.Expect(any);
    TFileStream f(SOURCE_DIR "/fuzz/corpus/RMPreparedFuzz/damaged-prepared-barcode-angle.rmp", fmOpenRead);
    auto m = streamOf(f.ReadRest());
    TRMReport r;
    ASSERT_TRUE(r.EMFPages.LoadFromStream(m));
    ASSERT_GE(r.EMFPages.Count(), 1);
    TRMBarCodeView* bar = nullptr;
    for (auto& o : r.EMFPages.UnpackPage(0)->Objects)
        if (auto* b = dynamic_cast<TRMBarCodeView*>(o.get())) bar = b;
    ASSERT_NE(bar, nullptr) << "the page's bar code is read";
    EXPECT_TRUE(std::isfinite(bar->Settings.Angle));
    EXPECT_LE(std::fabs(bar->Settings.Angle), 360.0);
    TBitmap sheet;
    sheet.SetSize(800, 1100);
    sheet.Canvas()->Brush()->SetColor(clWhite);
    sheet.Canvas()->FillRect(TRect(0, 0, 800, 1100));
    r.EMFPages[0].Visible = true;
    r.EMFPages.Draw(0, sheet.Canvas(), TRect(0, 0, 800, 1100));
    int black = 0;
    for (int y = 0; y < 1100; y += 2)
        for (int x = 0; x < 800; ++x) black += sheet.Canvas()->Pixels(x, y) == clBlack;
    EXPECT_GT(black, 0) << "the bars are drawn";
}

// Numbers a damaged file may hold in any field: each is read into the
// range the engine's arithmetic keeps (positions, sizes and gaps within a
// million pixels, margins within ten metres, angles within a turn, a
// zoom and ratio that are numbers), and the report builds and draws.
struct DamagedNumber {
    const char* name;
    int32_t whole;
    double real;
};
void PrintTo(const DamagedNumber& c, std::ostream* os) { *os << c.name; }

class DamagedNumbers : public ::testing::TestWithParam<DamagedNumber> {};

TEST_P(DamagedNumbers, areHeldWhereTheFileIsRead) {
    RMRegisterBuiltInAddIns();
    const DamagedNumber& c = GetParam();
    TSeamScript seam;
    TSeamAnswer any;
    any.Result = IDOK;
    any.Repeat = true;
    seam.Expect(any);
    std::string bytes;
    {
        TRMReport written;
        TRMPage* p = written.Pages[0];
        p->MarginLeft = p->MarginTop = p->MarginRight = p->MarginBottom = c.whole;
        auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
        m->Name = "Memo1";
        m->Memo = {"书名"};
        m->Left = m->Top = m->Width = m->Height = m->GapX = m->GapY = c.whole;
        m->CharSpacing = m->LineSpacing = m->Font.Size = c.whole;
        auto* b = static_cast<TRMBarCodeView*>(p->Add(std::make_unique<TRMBarCodeView>()));
        b->Name = "BarCode1";
        b->Memo = {"12345678"};
        b->SetBounds(20, 40, 200, 60);
        b->Settings.Zoom = c.whole;
        b->Settings.Ratio = b->Settings.Angle = c.real;
        bytes = saved(written);
    }
    TRMReport r;
    auto s = streamOf(bytes);
    ASSERT_TRUE(r.LoadFromStream(s));
    TRMPage* p = r.Pages[0];
    constexpr int kPixels = 1000000, kThousandths = 10000000;
    for (int margin : {p->MarginLeft, p->MarginTop, p->MarginRight, p->MarginBottom})
        EXPECT_LE(std::llabs(margin), kThousandths);
    auto* m = dynamic_cast<TRMMemoView*>(p->FindObject("Memo1"));
    auto* b = dynamic_cast<TRMBarCodeView*>(p->FindObject("BarCode1"));
    ASSERT_TRUE(m && b);
    for (int v : {m->Left, m->Top, m->Width, m->Height, m->GapX, m->GapY, m->CharSpacing, m->LineSpacing, m->Font.Size})
        EXPECT_LE(std::llabs(v), kPixels);
    EXPECT_GE(b->Settings.Zoom, 1);
    EXPECT_LE(b->Settings.Zoom, kPixels);
    EXPECT_TRUE(std::isfinite(b->Settings.Ratio));
    EXPECT_TRUE(std::isfinite(b->Settings.Angle));
    EXPECT_LE(std::fabs(b->Settings.Angle), 360.0);

    ASSERT_TRUE(r.PrepareReport()) << (r.BuildErrors.empty() ? "" : r.BuildErrors[0]);
    ASSERT_GE(r.EMFPages.Count(), 1);
    TBitmap sheet;
    sheet.SetSize(200, 280);
    for (int i = 0; i < r.EMFPages.Count() && i < 3; ++i) {
        r.EMFPages[i].Visible = true;
        r.EMFPages.Draw(i, sheet.Canvas(), TRect(-40, -30, 160, 250));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReportFile, DamagedNumbers,
    ::testing::Values(DamagedNumber{"noNumberAndTheLargestInt", std::numeric_limits<int32_t>::max(),
                                    std::numeric_limits<double>::quiet_NaN()},
                      DamagedNumber{"infinityAndTheLeastInt", std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<double>::infinity()},
                      DamagedNumber{"lessThanAnyNumberAndNearTheLargestInt", std::numeric_limits<int32_t>::max() - 7,
                                    -std::numeric_limits<double>::infinity()}),
    [](const auto& i) { return std::string(i.param.name); });

// A built page's paper is held where it is read to the ten metres a page's
// record keeps (the file the issue came with, kept among the fuzz target's
// seeds, has 300 pages some two kilometres tall): each page is then some
// 38,000 pixels tall at most, and the preview lays all of them out, at its
// largest zoom, one below the other within the int range.
TEST(ReportFile, preparedPagesTallerThanAnyPaperAreHeldToTenMetres) {
    TFileStream f(SOURCE_DIR "/fuzz/corpus/RMPreparedFuzz/prepared-tall-pages.rmp", fmOpenRead);
    auto m = streamOf(f.ReadRest());
    TRMReport r;
    ASSERT_TRUE(r.EMFPages.LoadFromStream(m));
    ASSERT_EQ(r.EMFPages.Count(), 300);
    const int tenMetres = RMToPixels(10000.0);
    std::vector<TSize> scaled;
    for (int i = 0; i < r.EMFPages.Count(); ++i) {
        const TRMEMFPageRec& p = r.EMFPages[i];
        EXPECT_EQ(p.PaperWidth, 2100) << "page " << i;
        EXPECT_EQ(p.PaperHeight, 100000) << "page " << i;
        EXPECT_EQ(p.PageHeight, tenMetres) << "page " << i;
        scaled.push_back({p.PageWidth * 20, p.PageHeight * 20});
    }
    TPageDesk desk;
    desk.LayOut(scaled, 800, 600, 1);
    for (int i = 1; i < desk.Count(); ++i)
        ASSERT_EQ(desk.Rect(i).Top, desk.Rect(i - 1).Bottom + TPageDesk::Gap) << "page " << i;
    EXPECT_EQ(desk.ScrollMaxY(), desk.Rect(299).Bottom - 600 + TPageDesk::Gap);
}

// A bar code of some ten thousand characters (a built page the issue came
// with, kept among the fuzz target's seeds) draws its bars: its check
// symbol once came from a sum past the int range, a negative index into
// the symbol table.
TEST(ReportFile, aBuiltCode128OfTenThousandCharactersDrawsItsBars) {
    RMRegisterBuiltInAddIns();
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    TFileStream f(SOURCE_DIR "/fuzz/corpus/RMPreparedFuzz/prepared-code128-long-text.rmp", fmOpenRead);
    auto m = streamOf(f.ReadRest());
    TRMReport r;
    ASSERT_TRUE(r.EMFPages.LoadFromStream(m));
    ASSERT_GE(r.EMFPages.Count(), 1);
    TRMBarCodeView* bar = nullptr;
    for (auto& o : r.EMFPages.UnpackPage(0)->Objects)
        if (auto* b = dynamic_cast<TRMBarCodeView*>(o.get())) bar = b;
    ASSERT_NE(bar, nullptr) << "the page's bar code is read";
    ASSERT_GT(bar->CodeText().size(), 9000u);
    // Every symbol of Code 128 is six elements eleven modules wide, the
    // stop seven elements thirteen modules wide: a check symbol taken from
    // outside the table is not.
    const std::string bars = barcode::Encode(TRMBarcodeType(bar->Settings.BarType), bar->CodeText(),
                                             bar->Settings.CheckSum, csmModulo10)
                                 .Bars;
    ASSERT_EQ(bars.size() % 6, 1u);
    auto modules = [&](size_t from, size_t count) {
        int n = 0;
        for (size_t i = from; i < from + count; ++i) n += (bars[i] >= '5' ? bars[i] - '5' : bars[i] - '0') + 1;
        return n;
    };
    for (size_t at = 0; at + 7 < bars.size(); at += 6) ASSERT_EQ(modules(at, 6), 11) << "symbol " << at / 6;
    EXPECT_EQ(modules(bars.size() - 7, 7), 13);
    TBitmap sheet;
    sheet.SetSize(800, 1100);
    sheet.Canvas()->Brush()->SetColor(clWhite);
    sheet.Canvas()->FillRect(TRect(0, 0, 800, 1100));
    r.EMFPages[0].Visible = true;
    r.EMFPages.Draw(0, sheet.Canvas(), TRect(0, 0, 800, 1100));
    EXPECT_EQ(bar->LastError, "");
    int black = 0, red = 0;
    for (int y = 0; y < 1100; y += 2)
        for (int x = 0; x < 800; ++x) {
            black += sheet.Canvas()->Pixels(x, y) == clBlack;
            red += sheet.Canvas()->Pixels(x, y) == clRed;
        }
    EXPECT_GT(black, 0) << "the bars are drawn";
    EXPECT_EQ(red, 0) << "no error frame";
}

// A file that is not a prepared report says so, through the report's own
// loader as through the preview's, and leaves no built page behind.
TEST(ReportFile, preparedFileWithAnotherSignatureSaysSo) {
    std::string b = preparedFile(43, 10);
    b.replace(b.find("Prepared"), 8, "Designed");
    const std::string f = std::string(BUILD_DIR) + "/test-tmp-not-prepared.rmp";
    {
        TMemoryStream m;
        m.WriteBuffer(b);
        m.SaveToFile(f);
    }
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage("不是VodidiVerovev报表文件!", IDOK, "错误");
    TRMReport r;
    r.EMFPages.AddPage(r.Pages[0], 1);
    EXPECT_FALSE(r.LoadPreparedReport(f));
    EXPECT_EQ(r.EMFPages.Count(), 0);
    EXPECT_EQ(r.LastError, "不是VodidiVerovev报表文件!");
    EXPECT_TRUE(seam.Unused().empty());
    remove(f.c_str());
}

} // namespace
