// What bounds a build in time where it writes nothing: a script that loops
// and a long word wrapped letter by letter stop under the build's time
// ceiling and let the progress window's Cancel through, and a word of tens
// of thousands of letters wraps into the lines a person would cut it into.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BuildCeilings.h"
#include "DesignPage.h"
#include "DialogSeam.h"
#include "Forms.h"
#include "Metafile.h"
#include "QueueCall.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "report/model/RM_Report.h"
#include "report/preview/RM_Preview.h"

namespace {

// The ceiling as a test lowers it, put back however the test ends.
struct LoweredTime {
    double was = BuildCeilings::MostBuildSeconds;
    ~LoweredTime() { BuildCeilings::MostBuildSeconds = was; }
};

// ---------------------------------------------------------------- the time ceiling

struct LongWork {
    const char* name;
    // Lays the work out on the page; the band's or memo's script calls
    // Late(0) just before the work starts, which lowers the ceiling to
    // nothing: only a look at the clock inside the work can stop it.
    std::function<void(TRMReport&, TRMPage*)> design;
};
void PrintTo(const LongWork& c, std::ostream* os) { *os << c.name; }
class ReportBuildTime : public ::testing::TestWithParam<LongWork> {};

// A build that runs past its time stops under 错误 with the time message
// and keeps no page, though nothing it does ends a page.
TEST_P(ReportBuildTime, stopsWithItsMessageWhereItWritesNothing) {
    LoweredTime restore;
    TRMReport report;
    report.ShowProgress = false;
    GetParam().design(report, report.Pages[0]);
    report.OnUserFunction = [](const std::string& name, const std::vector<std::string>&, Variant&) {
        if (SameText(name, "LATE")) BuildCeilings::MostBuildSeconds = 0;
    };
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage("报表生成超过 0 秒, 已停止生成.", IDOK, "错误");
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_EQ(report.EMFPages.Count(), 0);
    EXPECT_TRUE(seam.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ReportBuild, ReportBuildTime,
    ::testing::Values(
        LongWork{"aScriptThatLoopsForEver",
                 [](TRMReport& r, TRMPage* p) {
                     AddBand(r, p, bkMasterData, 100, 30, "1")->OnBeforePrint = {
                         "begin Late(0); i := 0; while 1 = 1 do i := i + 1 end"};
                     AddMemo(r, p, 0, 100, "行", 200);
                 }},
        LongWork{"aLongWordWrappedNarrow",
                 [](TRMReport& r, TRMPage* p) {
                     auto* b = AddBand(r, p, bkMasterData, 100, 30, "1");
                     b->Flags |= bfStretched | bfBreaked;
                     auto* m = AddMemo(r, p, 0, 100, std::string(8000, 'x'), 60);
                     m->Flags |= flStretched | flWordWrap;
                     m->OnBeforePrint = {"Late(0)"};
                 }},
        // Forty dictionary variables, each naming the one before twice:
        // the text's one expression would work the first out two to the
        // 39th times, and no ceiling stopped it.
        LongWork{"aDictionaryChainOfFortyLinks",
                 [](TRMReport& r, TRMPage* p) {
                     AddBand(r, p, bkMasterData, 100, 30, "1");
                     AddMemo(r, p, 0, 100, "[Length(V40)]", 200)->OnBeforePrint = {"Late(0)"};
                     r.Dictionary.Variables.push_back({"V1", "'x'"});
                     for (int k = 2; k <= 40; ++k) {
                         const std::string before = "[V" + std::to_string(k - 1) + "]";
                         r.Dictionary.Variables.push_back(
                             {"V" + std::to_string(k), "Copy(" + before + " + " + before + ", 1, 1)"});
                     }
                 }}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- Cancel

// Cancel pressed in the progress window while a band's script loops stops
// the build quietly: the window takes its input while the script runs, not
// only between pages, which this script never reaches.
TEST(ReportBuildCancel, stopsAScriptThatLoops) {
    TRMReport report;
    TRMPage* page = report.Pages[0];
    AddBand(report, page, bkMasterData, 100, 30, "1")->OnBeforePrint = {
        "begin Ready(0); i := 0; while 1 = 1 do i := i + 1 end"};
    AddMemo(report, page, 0, 100, "行", 200);
    report.ShowProgress = true;
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ShowForReal("TRMProgressForm");
    bool pressed = false;
    // Looks each time the window handles its events, and presses Cancel
    // once the window takes input; a look still queued when the window has
    // gone does nothing.
    auto watch = std::make_shared<std::function<void()>>();
    report.OnUserFunction = [&](const std::string& name, const std::vector<std::string>&, Variant&) {
        if (!SameText(name, "READY")) return;
        TRMProgressForm* window = nullptr;
        for (int i = 0; i < Screen->FormCount() && !window; ++i) window = dynamic_cast<TRMProgressForm*>(Screen->Forms(i));
        ASSERT_NE(window, nullptr);
        *watch = [&pressed, window, alive = std::weak_ptr(watch)] {
            const auto self = alive.lock();
            if (!self || pressed) return;
            if (TakesKeys(window)) {
                pressed = true;
                SendClick(window->btnCancel);
                return;
            }
            QueueCall(window, *self);
        };
        QueueCall(window, *watch);
    };
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(report.Terminated);
    for (const TSeamRecord& r : seam.Shown()) EXPECT_NE(r.Kind, TSeamKind::MessageBox) << r.Text;
}

// ---------------------------------------------------------------- a long word's lines

struct LongWord {
    const char* name;
    std::string before; // text before the word on its line
    std::string letter; // the word is this letter many times
    int letters;
    int width; // of the line, pixels
};
void PrintTo(const LongWord& c, std::ostream* os) { *os << c.name; }
class MemoLongWord : public ::testing::TestWithParam<LongWord> {};

// A word wider than a line is cut between its letters, each line holding
// as many as fit (at least one), the last piece left for what follows; the
// text before it keeps its own line. The lines are found here the way a
// person cuts them, letter by letter against the measured width.
TEST_P(MemoLongWord, isCutIntoTheLinesThatHoldMostLetters) {
    const LongWord& c = GetParam();
    TRMMemoView m;
    m.Font.Name = "宋体";
    TMetafile mf;
    TMetafileCanvas canvas(&mf);
    m.Font.ApplyTo(canvas.Font(), 1.0);
    std::string word;
    for (int i = 0; i < c.letters; ++i) word += c.letter;
    TRMLines want;
    if (!c.before.empty()) want.push_back(c.before);
    std::string line;
    for (int i = 0; i < c.letters; ++i) {
        if (!line.empty() && canvas.TextWidth(line + c.letter) > c.width) {
            want.push_back(line);
            line.clear();
        }
        line += c.letter;
    }
    want.push_back(line);
    const std::string text = c.before.empty() ? word : c.before + " " + word;
    EXPECT_EQ(m.WrapLines({text}, c.width), want);
}

INSTANTIATE_TEST_SUITE_P(MemoDraw, MemoLongWord,
                         ::testing::Values(LongWord{"fortyThousandLettersSixtyPixelsWide", "", "x", 40000, 60},
                                           LongWord{"sixtyFiveThousandLetters", "", "m", 65535, 60},
                                           LongWord{"twentyThousandChineseCharacters", "", "书", 20000, 60},
                                           LongWord{"aWordAfterTextOnItsLine", "书名", "W", 5000, 100},
                                           LongWord{"aLineNarrowerThanALetter", "", "W", 300, 3},
                                           LongWord{"aWordThatFitsWhole", "", "x", 5, 600}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
