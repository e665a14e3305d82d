// What bounds a build whatever its design: a split memo never placed in
// less room than one of its lines, a size a script sets held as a file's
// is, a script's texts and the bytes its pages keep held to their
// ceilings, memory that runs out turned into the build's message, and the
// pages kept packed read back alike by every reader.
#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "BuildCeilings.h"
#include "DesignPage.h"
#include "DialogSeam.h"
#include "report/io/RM_Stream.h"
#include "report/model/RM_Report.h"

namespace {

struct Placed {
    std::string text;
    int lines, top, height;
};

std::vector<Placed> placed(TRMReport& r, int i) {
    std::vector<Placed> out;
    TRMPage* p = r.EMFPages.UnpackPage(i);
    for (auto& o : p->Objects) {
        std::string t;
        for (auto& l : o->Memo) t += l;
        out.push_back({t, int(o->Memo.size()), o->Top, o->Height});
    }
    r.EMFPages.FreeUnpacked(i);
    return out;
}

// A build that would not end is stopped here so that an old fault fails
// rather than hangs.
void giveUpAt(TRMReport& r, int& pages, int most = 500) {
    r.ShowProgress = false;
    r.OnEndPage = [&r, &pages, most](int) {
        if (++pages == most) r.Terminated = true;
    };
}

// ---------------------------------------------------------------- a split in less than a line

struct LineRoom {
    const char* name;
    int room;          // pixels under the page header
    bool aboveTheLine; // room counts from the room of one line of the memo
    bool fits;         // one line or more of the memo fits that room
};
void PrintTo(const LineRoom& c, std::ostream* os) { *os << c.name; }
class ReportSplitMemoRoom : public ::testing::TestWithParam<LineRoom> {};

constexpr int kLines = 40;

// A memo of forty lines in a band that may split, below a page header
// that leaves `room` on every page. In room for one line or more each
// page shows what fits, every line once, in a box as tall as its lines;
// in less room than a line nothing of the memo could be seen: the build
// stops with the message of a page with no room, and keeps no page.
TEST_P(ReportSplitMemoRoom, placesWholeLinesOrStopsWithItsMessage) {
    TRMReport report;
    TRMPage* page = report.Pages[0];
    const int top = page->PrintableHeight() + 100;
    auto* d = AddBand(report, page, bkMasterData, top, 24, "1");
    d->Flags |= bfBreaked | bfStretched;
    auto* m = AddMemo(report, page, 20, top, "", 300);
    m->Flags |= flStretched;
    m->Memo.clear();
    for (int i = 1; i <= kLines; ++i) m->Memo.push_back("第" + std::to_string(i) + "行");
    const int room = GetParam().room + (GetParam().aboveTheLine ? m->RowsHeight(1) : 0);
    AddBand(report, page, bkPageHeader, 0, page->PrintableHeight() - room)->Flags |= bfOnFirstPage;
    int pages = 0;
    giveUpAt(report, pages);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& msg) { ADD_FAILURE() << msg; };
    if (!GetParam().fits) {
        seam.ExpectMessage("页面没有可打印的高度: " + d->Name, IDOK, "错误");
        EXPECT_FALSE(report.PrepareReport());
        EXPECT_EQ(report.EMFPages.Count(), 0);
        EXPECT_LT(pages, 500);
        EXPECT_TRUE(seam.Unused().empty());
        return;
    }
    ASSERT_TRUE(report.PrepareReport());
    std::string all;
    int shown = 0;
    for (int i = 0; i < report.EMFPages.Count(); ++i)
        for (const Placed& p : placed(report, i)) {
            if (p.text.rfind("第", 0) != 0) continue;
            EXPECT_GE(p.height, m->RowsHeight(size_t(p.lines))) << "page " << i << " " << p.text;
            EXPECT_LE(p.top + p.height, report.EMFPages[i].PageHeight) << "page " << i;
            all += p.text;
            shown += p.lines;
        }
    std::string want;
    for (int i = 1; i <= kLines; ++i) want += "第" + std::to_string(i) + "行";
    EXPECT_EQ(all, want);
    EXPECT_EQ(shown, kLines);
}

INSTANTIATE_TEST_SUITE_P(ReportSplitBand, ReportSplitMemoRoom,
                         ::testing::Values(LineRoom{"noRoom", 0, false, false}, LineRoom{"onePixel", 1, false, false},
                                           LineRoom{"aPixelLessThanALine", -1, true, false},
                                           LineRoom{"oneLine", 0, true, true},
                                           LineRoom{"aPixelMoreThanALine", 1, true, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- sizes a script sets

struct ScriptSize {
    const char* name;
    const char* value; // as the script writes it
    int held;
};
void PrintTo(const ScriptSize& c, std::ostream* os) { *os << c.name; }
class ReportScriptSize : public ::testing::TestWithParam<ScriptSize> {};

// Every size and place a script sets on a band or an object is held to
// ten metres either way, as the reader holds a file's; a size below 0 is
// refused, as no page has it.
TEST_P(ReportScriptSize, isHeldAsAFilesIs) {
    TRMReport report;
    TRMPage* page = report.Pages[0];
    auto* b = AddBand(report, page, bkMasterData, 100, 30);
    auto* m = AddMemo(report, page, 0, 100, "书", 200);
    for (const char* prop : {"Left", "Top", "Width", "Height"}) {
        for (TRMView* v : {static_cast<TRMView*>(b), static_cast<TRMView*>(m)}) {
            report.ScriptError.clear();
            report.RunScript({std::string(prop) + " := " + GetParam().value}, v);
            if (GetParam().held < 0 && (std::string(prop) == "Width" || std::string(prop) == "Height")) {
                EXPECT_EQ(report.ScriptError, "“" + std::string(prop) + "”不能是负数（" + GetParam().value + "）");
                continue;
            }
            EXPECT_EQ(report.ScriptError, "") << v->Name << "." << prop;
            EXPECT_EQ(v->GetPropValue(prop).AsInteger(), GetParam().held) << v->Name << "." << prop;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReportScript, ReportScriptSize,
                         ::testing::Values(ScriptSize{"zero", "0", 0}, ScriptSize{"one", "1", 1},
                                           ScriptSize{"tenMetres", "37795", RMFarthest},
                                           ScriptSize{"aPixelPastTenMetres", "37796", RMFarthest},
                                           ScriptSize{"theLargestInt", "2147483647", RMFarthest},
                                           ScriptSize{"theSmallestInt", "-2147483648", -RMFarthest}),
                         [](const auto& i) { return std::string(i.param.name); });

// A band's script that makes the band as high as an int holds: each row
// prints on a page of its own, cut at the page's end, and the rows after
// it and the footer stand on their pages, none above a page's top.
TEST(ReportScriptSize, aBandAsHighAsAnIntLeavesEveryObjectOnItsPage) {
    TRMReport report;
    TRMPage* page = report.Pages[0];
    auto* d = AddBand(report, page, bkMasterData, 100, 30, "2");
    d->OnBeforePrint = {"begin Height := 2147483647 end"};
    AddMemo(report, page, 0, 100, "行[Line#]", 200);
    AddBand(report, page, bkMasterFooter, 200, 30);
    AddMemo(report, page, 0, 200, "完", 200);
    int pages = 0;
    giveUpAt(report, pages);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& msg) { ADD_FAILURE() << msg; };
    ASSERT_TRUE(report.PrepareReport());
    std::vector<std::string> texts;
    for (int i = 0; i < report.EMFPages.Count(); ++i)
        for (const Placed& p : placed(report, i)) {
            EXPECT_GE(p.top, 0) << "page " << i << " " << p.text;
            EXPECT_LE(p.top, report.EMFPages[i].PageHeight) << "page " << i << " " << p.text;
            texts.push_back(p.text);
        }
    EXPECT_EQ(texts, (std::vector<std::string>{"行1", "行2", "完"}));
}

// ---------------------------------------------------------------- a script's texts

struct TextSize {
    const char* name;
    const char* script;
    bool over;
};
void PrintTo(const TextSize& c, std::ostream* os) { *os << c.name; }
class ReportScriptText : public ::testing::TestWithParam<TextSize> {};

// A text a script makes up to the ceiling is made; one byte past it
// stops the script with its message.
TEST_P(ReportScriptText, isMadeUpToTheCeiling) {
    const size_t most = std::exchange(BuildCeilings::MostText, size_t(1) << 20);
    TRMReport report;
    report.RunScript({GetParam().script});
    BuildCeilings::MostText = most;
    if (GetParam().over) {
        EXPECT_EQ(report.ScriptError, "文本超过 1 MB, 已停止生成.");
    } else {
        EXPECT_EQ(report.ScriptError, "");
        EXPECT_EQ(VarToStr(report.Calc("Length(S)")), std::to_string(1 << 20));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReportScript, ReportScriptText,
    ::testing::Values(TextSize{"repeatedToTheCeiling", "S := StringOfChar('a', 1048576)", false},
                      TextSize{"repeatedAByteOver", "S := StringOfChar('a', 1048577)", true},
                      TextSize{"repeatedPastAnInt", "S := StringOfChar('a', 4294967296 * 4294967296)", true},
                      TextSize{"joinedToTheCeiling", "S := StringOfChar('a', 1048575) + 'b'", false},
                      TextSize{"joinedAByteOver", "S := StringOfChar('a', 1048575) + 'bc'", true},
                      TextSize{"doubledInALoop",
                               "begin S := 'ab'; i := 0; while i < 30 do begin S := S + S; i := i + 1 end end",
                               true}),
    [](const auto& i) { return std::string(i.param.name); });

// In a build the text past the ceiling stops the build with its message
// and keeps no page.
TEST(ReportScriptText, aTextPastTheCeilingStopsTheBuild) {
    const size_t most = std::exchange(BuildCeilings::MostText, size_t(1) << 20);
    TRMReport report;
    TRMPage* page = report.Pages[0];
    auto* d = AddBand(report, page, bkMasterData, 100, 30, "3");
    d->OnBeforePrint = {"begin S := 'ab'; i := 0; while i < 30 do begin S := S + S; i := i + 1 end end"};
    AddMemo(report, page, 0, 100, "行", 200);
    report.ShowProgress = false;
    TSeamScript seam;
    seam.OnFailure = [](const std::string& msg) { ADD_FAILURE() << msg; };
    seam.ExpectMessage("文本超过 1 MB, 已停止生成.", IDOK, "错误");
    const bool built = report.PrepareReport();
    BuildCeilings::MostText = most;
    EXPECT_FALSE(built);
    EXPECT_EQ(report.EMFPages.Count(), 0);
    EXPECT_TRUE(seam.Unused().empty());
}

TEST(ReportScriptText, theCeilingIsSixteenMegabytes) { EXPECT_EQ(BuildCeilings::MostText, size_t(16) << 20); }

// ---------------------------------------------------------------- the bytes pages keep

// A list of many rows: each row a long text.
TRMReport& listOf(TRMReport& report, int rows, int textLength) {
    TRMPage* page = report.Pages[0];
    AddBand(report, page, bkMasterData, 100, 20, std::to_string(rows));
    AddMemo(report, page, 0, 100, std::string(size_t(textLength), 'x') + "[Line#]", 600);
    report.ShowProgress = false;
    return report;
}

// A build whose pages would hold more than the ceiling stops with its
// message and keeps no page; the page ceiling alone let one page hold any
// amount.
TEST(ReportByteCeiling, aBuildPastTheBytesStopsWithItsMessage) {
    const int64_t most = std::exchange(BuildCeilings::MostHeldBytes, int64_t(1) << 20);
    TRMReport report;
    listOf(report, 100000, 3000);
    int pages = 0;
    giveUpAt(report, pages, 2000);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& msg) { ADD_FAILURE() << msg; };
    seam.ExpectMessage("报表占用内存超过 1 MB, 已停止生成.", IDOK, "错误");
    const bool built = report.PrepareReport();
    BuildCeilings::MostHeldBytes = most;
    EXPECT_FALSE(built);
    EXPECT_EQ(report.EMFPages.Count(), 0);
    EXPECT_LT(pages, 2000);
    EXPECT_TRUE(seam.Unused().empty());
}

TEST(ReportByteCeiling, isHalfAGigabyte) { EXPECT_EQ(BuildCeilings::MostHeldBytes, int64_t(512) << 20); }

// One page whose objects come to more than a page may hold stops the
// build with its message: pages of like rows pack to almost nothing, and
// a thousand one-pixel rows of long texts a page built for hours.
TEST(ReportByteCeiling, aPagePastItsBytesStopsWithItsMessage) {
    TRMReport report;
    TRMPage* page = report.Pages[0];
    AddBand(report, page, bkMasterData, 100, 1, "100000");
    AddMemo(report, page, 0, 100, std::string(10000, 'x') + "[Line#]", 600);
    report.ShowProgress = false;
    int pages = 0;
    giveUpAt(report, pages);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& msg) { ADD_FAILURE() << msg; };
    seam.ExpectMessage("报表一页的内容超过 8 MB, 已停止生成.", IDOK, "错误");
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_EQ(report.EMFPages.Count(), 0);
    EXPECT_LE(pages, 1);
    EXPECT_TRUE(seam.Unused().empty());
}

// Memory that runs out in a build stops it with its message, in the box
// every other stop uses, and keeps no page.
TEST(ReportByteCeiling, memoryRunningOutStopsTheBuildWithItsMessage) {
    TRMReport report;
    listOf(report, 200, 10);
    report.OnEndPage = [](int) { throw std::bad_alloc(); };
    TSeamScript seam;
    seam.OnFailure = [](const std::string& msg) { ADD_FAILURE() << msg; };
    seam.ExpectMessage("内存不足, 已停止生成报表.", IDOK, "错误");
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_EQ(report.EMFPages.Count(), 0);
    EXPECT_TRUE(seam.Unused().empty());
}

// Built pages are kept packed: a list of like rows keeps a small part of
// the bytes its pages are written as, and every reader (drawing, the
// built-page file written and read back) sees the same objects.
TEST(ReportBuiltPages, areKeptPackedAndReadBackWhole) {
    TRMReport report;
    listOf(report, 400, 200);
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_GE(report.EMFPages.Count(), 5);
    size_t kept = 0;
    for (int i = 0; i < report.EMFPages.Count(); ++i) kept += report.EMFPages[i].Stream.size();
    TMemoryStream file;
    report.EMFPages.SaveToStream(file);
    EXPECT_LT(kept * 5, size_t(file.Size()));

    file.SetPosition(0);
    TRMReport again;
    ASSERT_TRUE(again.EMFPages.LoadFromStream(file));
    ASSERT_EQ(again.EMFPages.Count(), report.EMFPages.Count());
    int rows = 0;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        const std::vector<Placed> a = placed(report, i), b = placed(again, i);
        ASSERT_EQ(a.size(), b.size()) << "page " << i;
        for (size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].text, b[k].text);
            EXPECT_EQ(a[k].top, b[k].top);
        }
        EXPECT_EQ(PageTexts(report, i), PageTexts(again, i)) << "page " << i;
        rows += int(a.size());
    }
    EXPECT_EQ(rows, 400);
    EXPECT_EQ(placed(report, 0)[0].text, std::string(200, 'x') + "1");
}

// A built-page file whose page starts as a packed page does is damaged:
// the file is refused, nothing is unpacked from it.
TEST(ReportBuiltPages, aFilesPageMarkedPackedIsRefused) {
    TRMReport report;
    report.EMFPages.AddPage(report.Pages[0], 1);
    TMemoryStream file;
    report.EMFPages.SaveToStream(file);
    std::string bytes = file.Bytes();
    // An empty page is its version byte alone, the file's last.
    ASSERT_EQ(bytes.back(), char(RMCurrentVersion));
    TMemoryStream sound;
    sound.WriteBuffer(bytes);
    sound.SetPosition(0);
    TRMReport read;
    EXPECT_TRUE(read.EMFPages.LoadFromStream(sound));
    bytes.back() = char(0xFF);
    TMemoryStream damaged;
    damaged.WriteBuffer(bytes);
    damaged.SetPosition(0);
    TRMReport again;
    EXPECT_FALSE(again.EMFPages.LoadFromStream(damaged));
    EXPECT_EQ(again.EMFPages.Count(), 0);
}

// Packed bytes that are cut short or altered never unpack to a page.
TEST(ReportBuiltPages, damagedPackedBytesDoNotUnpack) {
    const std::string written = std::string(1, char(RMCurrentVersion)) + std::string(5000, 'a');
    const std::string kept = TRMEMFPages::PackBytes(written);
    ASSERT_LT(kept.size(), written.size());
    EXPECT_EQ(TRMEMFPages::PageBytes(kept), written);
    EXPECT_THROW(TRMEMFPages::PageBytes(kept.substr(0, kept.size() - 3)), EReadError);
    std::string longer = kept;
    longer[1] = char(uint8_t(longer[1]) + 1); // one byte more than it unpacks to
    EXPECT_THROW(TRMEMFPages::PageBytes(longer), EReadError);
    std::string shorter = kept;
    shorter[1] = char(uint8_t(shorter[1]) - 1);
    EXPECT_THROW(TRMEMFPages::PageBytes(shorter), EReadError);
}

} // namespace
