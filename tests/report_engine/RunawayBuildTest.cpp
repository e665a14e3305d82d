// Designs that once built without end or past what an int holds: a page
// with a pixel of room under its header, blank rows asked for past the
// page's end, a build past the most pages a report may have, a bar code
// longer than any page, and the design and built-page files the faults
// came with. Each builds in a bounded number of pages, or stops with its
// message and keeps no page.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BuildCeilings.h"
#include "DesignPage.h"
#include "DialogSeam.h"
#include "Graphics.h"
#include "Metafile.h"
#include "report/barcode/RM_BarCodeView.h"
#include "report/io/RM_Stream.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Report.h"

namespace {

struct Placed {
    std::string text;
    int top, height;
};

// What built page i holds, object by object.
std::vector<Placed> placed(TRMReport& r, int i) {
    std::vector<Placed> out;
    TRMPage* p = r.EMFPages.UnpackPage(i);
    for (auto& o : p->Objects) {
        std::string t;
        for (auto& l : o->Memo) t += l;
        out.push_back({t, o->Top, o->Height});
    }
    r.EMFPages.FreeUnpacked(i);
    return out;
}

// A build that would not end is stopped here so that the old fault fails
// rather than hangs.
constexpr int kGiveUp = 500;
void giveUpAt(TRMReport& r, int& pages) {
    r.ShowProgress = false;
    r.OnEndPage = [&r, &pages](int) {
        if (++pages == kGiveUp) r.Terminated = true;
    };
}

// ---------------------------------------------------------------- a split with little room

struct LittleRoom {
    const char* name;
    int room;   // pixels left under the page header
    int offset; // the memo's place below its band's top
    bool fits;  // the memo's line fits the room
};
void PrintTo(const LittleRoom& c, std::ostream* os) { *os << c.name; }
class ReportSplitWithLittleRoom : public ::testing::TestWithParam<LittleRoom> {};

// A band that may split, far taller than the room its page leaves, with
// its one memo far below its top. Each page placed nothing but the blank
// room above the memo and moved it up by that room: a pixel a page, a
// million pages. Now no page of the split holds only blank room: the
// memo prints once, on the page after the one the band starts on; in
// less room than its line it could not be seen there, and the build
// stops with the message of a page with no room.
TEST_P(ReportSplitWithLittleRoom, placesTheMemoOnceWithoutPagesOfBlankRoom) {
    const LittleRoom& c = GetParam();
    TRMReport report;
    TRMPage* page = report.Pages[0];
    AddBand(report, page, bkPageHeader, 0, page->PrintableHeight() - c.room)->Flags |= bfOnFirstPage;
    const int top = page->PrintableHeight() + 100;
    auto* d = AddBand(report, page, bkMasterData, top, c.offset + 40, "1");
    d->Flags |= bfBreaked;
    AddMemo(report, page, 20, top + c.offset, "书名", 200);
    int pages = 0;
    giveUpAt(report, pages);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    if (!c.fits) seam.ExpectMessage("页面没有可打印的高度: " + d->Name, IDOK, "错误");
    EXPECT_EQ(report.PrepareReport(), c.fits);
    EXPECT_LE(pages, 2);
    EXPECT_TRUE(seam.Unused().empty());
    if (!c.fits) {
        EXPECT_EQ(report.EMFPages.Count(), 0);
        return;
    }
    ASSERT_LE(report.EMFPages.Count(), 2);
    int memos = 0;
    for (int i = 0; i < report.EMFPages.Count(); ++i)
        for (const Placed& p : placed(report, i))
            if (p.text == "书名") {
                ++memos;
                EXPECT_EQ(i, report.EMFPages.Count() - 1);
            }
    EXPECT_EQ(memos, 1);
}

INSTANTIATE_TEST_SUITE_P(ReportSplitBand, ReportSplitWithLittleRoom,
                         ::testing::Values(LittleRoom{"onePixelTenThousandBelow", 1, 10000, false},
                                           LittleRoom{"onePixelAtTenMetres", 1, RMFarthest, false},
                                           LittleRoom{"twoPixelsAThousandBelow", 2, 1000, false},
                                           LittleRoom{"sevenPixelsFiveHundredBelow", 7, 500, false},
                                           LittleRoom{"aLineTenThousandBelow", 20, 10000, true},
                                           LittleRoom{"aLineAtTenMetres", 20, RMFarthest, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- blank rows

struct BlankRows {
    const char* name;
    int linesPerPage;
    int height; // of the data band
};
void PrintTo(const BlankRows& c, std::ostream* os) { *os << c.name; }
class ReportBlankRows : public ::testing::TestWithParam<BlankRows> {};

// Blank rows fill the data band up to its lines a page, but never past
// the page's end: each row stands inside the page, above the footer.
TEST_P(ReportBlankRows, stopAtThePagesEnd) {
    const BlankRows& c = GetParam();
    TRMReport report;
    TRMPage* page = report.Pages[0];
    auto* d = AddBand(report, page, bkMasterData, 100, c.height, "2");
    d->Flags |= bfAutoAppendBlank;
    d->LinesPerPage = c.linesPerPage;
    auto* rule = AddMemo(report, page, 0, 100, "·", 200);
    rule->Flags2 |= 0x10; // printed on blank rows too
    rule->Height = std::min(rule->Height, c.height);
    AddBand(report, page, bkMasterFooter, 100 + c.height + 50, 30);
    AddMemo(report, page, 0, 100 + c.height + 50, "完", 200);
    // The build reads the design back: the page is measured before it.
    const int start = page->PrintableTop(), end = start + page->PrintableHeight();
    int pages = 0;
    giveUpAt(report, pages);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.EMFPages.Count(), 1);
    int rows = 0;
    for (const Placed& p : placed(report, 0)) {
        EXPECT_GE(p.top, start) << p.text;
        EXPECT_LE(p.top + p.height, end) << p.text;
        rows += p.text == "·";
    }
    EXPECT_GE(rows, 2);
    EXPECT_LE(rows, std::min(c.linesPerPage, (end - start) / c.height));
}

INSTANTIATE_TEST_SUITE_P(ReportBuild, ReportBlankRows,
                         ::testing::Values(BlankRows{"moreLinesThanThePageHolds", 100, 200},
                                           BlankRows{"aLinePastThePage", 6, 200},
                                           BlankRows{"thousandsOfThinLines", 5000, 3}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- the page ceiling

// A build past the most pages a report may have stops with its message in
// Chinese and keeps no page.
TEST(ReportPageCeiling, aBuildPastTheMostPagesStopsWithItsMessage) {
    const int most = std::exchange(BuildCeilings::MostPages, 20);
    TRMReport report;
    TRMPage* page = report.Pages[0];
    auto* d = AddBand(report, page, bkMasterData, 100, 30, "1000");
    d->Flags |= bfFormNewPage;
    AddMemo(report, page, 0, 100, "行", 200);
    int pages = 0;
    giveUpAt(report, pages);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage("报表超过 20 页, 已停止生成.", IDOK, "错误");
    const bool built = report.PrepareReport();
    BuildCeilings::MostPages = most;
    EXPECT_FALSE(built);
    EXPECT_EQ(report.EMFPages.Count(), 0);
    EXPECT_LE(pages, 21);
    EXPECT_TRUE(seam.Unused().empty());
}

// The ceiling is the second engine's.
TEST(ReportPageCeiling, isAHundredThousandPages) { EXPECT_EQ(BuildCeilings::MostPages, 100000); }

// ---------------------------------------------------------------- a long Code 93

struct LongCode {
    const char* name;
    std::string code;
    int zoom;
    double ratio;
    int length; // of the object: its bars and two gaps of 3, held to ten metres
};
void PrintTo(const LongCode& c, std::ostream* os) { *os << c.name; }
class Code93Length : public ::testing::TestWithParam<LongCode> {};

// A Code 93 is nine modules a character with its start, two check
// characters and its stop (ten modules); the object is as long as its
// bars plus its gaps. A text of some hundred thousand characters with the
// widest bars sums past an int: the object is held to ten metres and
// draws the bars that lie there.
TEST_P(Code93Length, isAsLongAsItsBarsUpToTenMetres) {
    const LongCode& c = GetParam();
    TRMBarCodeView v;
    v.SetBounds(40, 20, 100, 70);
    v.GapX = 3;
    v.GapY = 2;
    v.Memo = {c.code};
    v.Settings.BarType = bcCode93;
    v.Settings.CheckSum = 0;
    v.Settings.HumanReadable = false;
    v.Settings.Zoom = c.zoom;
    v.Settings.Ratio = c.ratio;
    TMetafile mf;
    TMetafileCanvas canvas(&mf);
    const bool was = std::exchange(RMPreparedMode, true);
    v.Draw(&canvas);
    RMPreparedMode = was;
    EXPECT_EQ(v.LastError, "");
    EXPECT_EQ(v.Width, c.length);
    int bars = 0, right = INT_MIN;
    for (const TMetafileRecord& r : canvas.Records())
        if (r.Kind == mrPolygon && r.BrushColor == clBlack) {
            ++bars;
            for (const TPoint& p : r.Points) {
                EXPECT_GE(p.X, v.Left) << "bar " << bars;
                right = std::max(right, p.X);
            }
        }
    EXPECT_GT(bars, 0);
    EXPECT_LE(right, v.Left + v.Width);
}

INSTANTIATE_TEST_SUITE_P(
    BarcodeObject, Code93Length,
    ::testing::Values(LongCode{"oneCharacter", "A", 1, 2.0, 9 * 1 + 37 + 6},
                      LongCode{"tenCharacters", "LIB0012345", 1, 2.0, 9 * 10 + 37 + 6},
                      LongCode{"eightHundredThousandPastTenMetres", std::string(800000, 'A'), 1, 2.0, RMFarthest},
                      LongCode{"eightHundredThousandOfTheWidestBarsPastAnInt", std::string(800000, 'A'), 49, 1000.0,
                               RMFarthest},
                      LongCode{"aMillionOfTheWidestBarsPastAnInt", std::string(1000000, 'Z'), 49, 1000.0,
                               RMFarthest}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- the files the faults came with

void answerEveryMessage(TSeamScript& seam) {
    TSeamAnswer any;
    any.Result = IDOK;
    any.Repeat = true;
    seam.Expect(any);
}

// A file kept among the fuzz targets' seeds, by its path under the corpus.
TMemoryStream seedFile(const std::string& path) {
    TFileStream f(std::string(SOURCE_DIR "/fuzz/corpus/") + path, fmOpenRead);
    TMemoryStream m;
    m.WriteBuffer(f.ReadRest());
    m.SetPosition(0);
    return m;
}

// Every design the faults came with (kept among the fuzz targets' seeds)
// is read and built as the program builds it, every message answered: the
// build ends within the page ceiling, on its pages or with its message,
// and each built object stands on its page, not at a place that wrapped
// round.
class RunawayDesignFile : public ::testing::TestWithParam<std::string> {};

TEST_P(RunawayDesignFile, buildsWithinTheCeilingWithObjectsOnTheirPages) {
    RMRegisterBuiltInAddIns();
    TSeamScript seam;
    answerEveryMessage(seam);
    TMemoryStream m = seedFile(GetParam());
    TRMReport report;
    report.LoadFromStream(m);
    int pages = 0;
    giveUpAt(report, pages);
    const bool built = report.PrepareReport();
    EXPECT_LT(pages, kGiveUp);
    EXPECT_TRUE(built || !seam.Texts().empty()) << "a stopped build says why";
    ASSERT_LE(report.EMFPages.Count(), BuildCeilings::MostPages);
    TBitmap sheet;
    sheet.SetSize(200, 280);
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        const int height = report.EMFPages[i].PageHeight;
        for (const Placed& p : placed(report, i)) {
            EXPECT_GE(p.top, -RMFarthest) << "page " << i << " " << p.text;
            EXPECT_LE(p.top, height) << "page " << i << " " << p.text;
        }
        DrawShown(report.EMFPages, i, sheet.Canvas(), TRect(-40, -30, 160, 250));
    }
}

INSTANTIATE_TEST_SUITE_P(ReportFile, RunawayDesignFile,
                         ::testing::Values("RMBuildFuzz/template-1px-printable-height.rmf",
                                           "RMBuildFuzz/template-blank-rows-past-the-page.rmf",
                                           "RMBuildFuzz/template-memo-million-px.rmf",
                                           "RMBuildFuzz/template-split-memo-room-10px.rmf",
                                           "RMBuildFuzz/template-script-band-height-intmax.rmf",
                                           "RMBuildFuzz/template-dense-rows-memory.rmf",
                                           "RMReportFuzz/template-no-printable-height.rmf",
                                           "RMReportFuzz/template-old-page-negative-paper.rmf"),
                         [](const auto& i) {
                             std::string n = std::filesystem::path(i.param).stem().string();
                             n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                             return n;
                         });

// The designs whose texts were placed where no one could see them: a memo
// split into a page's 10 pixels of room, lines of a band a script made
// as high as an int thrown above the page. Each builds, or stops with its
// message, with every text it places on its page in a box at least a
// line of its font tall.
class RunawayDesignFileText : public ::testing::TestWithParam<std::string> {};

TEST_P(RunawayDesignFileText, placesEveryTextWhereItShows) {
    RMRegisterBuiltInAddIns();
    TSeamScript seam;
    answerEveryMessage(seam);
    TMemoryStream m = seedFile(GetParam());
    TRMReport report;
    report.LoadFromStream(m);
    int pages = 0;
    giveUpAt(report, pages);
    const bool built = report.PrepareReport();
    EXPECT_LT(pages, kGiveUp);
    EXPECT_TRUE(built || !seam.Texts().empty()) << "a stopped build says why";
    int texts = 0;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        const int height = report.EMFPages[i].PageHeight;
        for (auto& o : report.EMFPages.UnpackPage(i)->Objects) {
            auto* memo = dynamic_cast<TRMMemoView*>(o.get());
            if (!memo || memo->Memo.empty()) continue;
            ++texts;
            EXPECT_GE(memo->Top, 0) << "page " << i << " " << memo->Memo[0];
            EXPECT_LE(memo->Top + memo->Height, height) << "page " << i << " " << memo->Memo[0];
            EXPECT_GE(memo->LinesFitting(memo->Height), 1) << "page " << i << " " << memo->Memo[0];
        }
        report.EMFPages.FreeUnpacked(i);
    }
    EXPECT_TRUE(texts > 0 || !seam.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(ReportFile, RunawayDesignFileText,
                         ::testing::Values("RMBuildFuzz/template-split-memo-room-10px.rmf",
                                           "RMBuildFuzz/template-script-band-height-intmax.rmf"),
                         [](const auto& i) {
                             std::string n = std::filesystem::path(i.param).stem().string();
                             n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                             return n;
                         });

// Every built-page file the faults came with is read and each of its
// pages drawn as the preview draws it, every message answered; a page
// whose objects are damaged refuses to unpack, and the others still draw.
class RunawayPreparedFile : public ::testing::TestWithParam<std::string> {};

TEST_P(RunawayPreparedFile, isReadAndEveryPageDraws) {
    RMRegisterBuiltInAddIns();
    TSeamScript seam;
    answerEveryMessage(seam);
    TMemoryStream m = seedFile("RMPreparedFuzz/" + GetParam());
    TRMReport report;
    ASSERT_TRUE(report.EMFPages.LoadFromStream(m));
    ASSERT_GE(report.EMFPages.Count(), 1);
    ASSERT_LE(report.EMFPages.Count(), BuildCeilings::MostPages);
    TBitmap sheet;
    sheet.SetSize(200, 280);
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        try {
            DrawShown(report.EMFPages, i, sheet.Canvas(), TRect(-40, -30, 160, 250));
        } catch (const EReadError&) {
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReportFile, RunawayPreparedFile,
                         ::testing::Values("damaged-prepared-barcode-angle.rmp", "memo-height-past-int.rmp",
                                           "prepared-code128-long-text.rmp", "prepared-shrink-to-fit-2000pt.rmp",
                                           "prepared-tall-pages.rmp"),
                         [](const auto& i) {
                             std::string n = std::filesystem::path(i.param).stem().string();
                             n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                             return n;
                         });

} // namespace
