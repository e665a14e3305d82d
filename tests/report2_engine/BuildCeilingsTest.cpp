// What bounds a build of this engine beside the bounds both engines share
// (BuildBoundsTableTest.cpp): the pages kept packed and read back alike by
// every reader, built texts no taller than a page reaches and drawn at any
// scale, the clock a build looks at inside scripts and wrapped texts, the
// error box quoting a few hundred characters of a text, and the repro
// designs built or refused.
#include "PreparedPages.h"

#include <climits>
#include <utility>

#include "BuildCeilings.h"
#include "DialogSeam.h"
#include "DictionaryChain.h"
#include "report2/build/FR_Band.h"
#include "Metafile.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "report2/model/FR_ExportFilter.h"
#include "report2/model/FR_TextLayout.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "support/BadExpressions.h"
#include "support/ReportOutput.h"

namespace {

class BuildCeilings2 : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = new TfrReport(&owner);
        report->SetName("边界报表");
        report->ShowProgress = false;
        page = report->Pages[report->Pages.Add()];
        page->Margins = TRect(40, 40, 40, 40);
    }
    TfrMemoView* text(int left, int top, int width, const TfrLines& lines) {
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(page->Count());
        m->SetBounds(left, top, width, 18);
        m->Memo = lines;
        return m;
    }
    // A list of rows, each a text of `letters` letters and its number.
    void listOf(int rows, int letters) {
        AddBand(page, btMasterData, 100, 20, std::to_string(rows));
        text(0, 100, 600, {std::string(size_t(letters), 'x') + "[LINE#]"});
    }
    // The one box a build that stops shows; its text.
    std::string stoppedBuildSays(const std::string& part) {
        TSeamScript seam;
        seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        seam.ExpectMessage(part, IDOK, "错误");
        EXPECT_FALSE(report->BuildReport());
        EXPECT_TRUE(seam.Unused().empty());
        EXPECT_EQ(report->EMFPages.Count(), 0);
        return seam.Shown().size() == 1u ? seam.Shown()[0].Text : std::string();
    }

    TComponent owner{nullptr};
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
};

// The texts a page draws, in the order it draws them.
std::vector<std::string> drawnTexts(TfrEMFPages& pages, int i) {
    TMetafileCanvas c(nullptr);
    pages[i].Visible = true;
    const TfrPrinterMetrics& m = pages[i].PrinterMetrics;
    pages.DrawPage(i, &c, TRect(0, 0, m[pmPageW], m[pmPageH]));
    pages[i].Visible = false;
    pages.DrawPage(i, &c, TRect(0, 0, m[pmPageW], m[pmPageH]));
    std::vector<std::string> out;
    for (auto* r : c.TextRecords()) out.push_back(r->Text);
    return out;
}

// What an export hands its filter, text by text, one line each.
class TextsFilter : public TfrExportFilter {
public:
    std::vector<std::string> Texts;
    void OnText(const TRect&, int, int, TfrView*, int, const std::string& text) override {
        Texts.push_back(text);
        Stream->WriteBuffer(text + "\n");
    }
};

// Built pages are kept packed: a list of like rows keeps a small part of
// the bytes it is written as, and every reader (drawing, export, the
// prepared-report file written and read back) sees the same objects.
TEST_F(BuildCeilings2, builtPagesAreKeptPackedAndEveryReaderReadsThemWhole) {
    listOf(400, 200);
    ASSERT_TRUE(report->BuildReport());
    const int n = report->EMFPages.Count();
    ASSERT_GE(n, 5);
    TMemoryStream file;
    report->EMFPages.WriteToFile(file);
    EXPECT_LT(report->EMFPages.HeldBytes() * 5, file.Size());

    file.SetPosition(0);
    TfrReport again(&owner);
    again.EMFPages.ReadFromFile(file);
    ASSERT_EQ(again.EMFPages.Count(), n);
    EXPECT_LT(again.EMFPages.HeldBytes() * 5, file.Size());
    const auto built = PlacedObjects(*report), read = PlacedObjects(again);
    EXPECT_EQ(built, read);
    int rows = 0;
    for (const auto& p : built) rows += int(p.size());
    EXPECT_EQ(rows, 400);
    ASSERT_FALSE(built[0].empty());
    EXPECT_EQ(built[0][0].Text, std::string(200, 'x') + "1");

    // The file written again from the pages read back is the same file.
    TMemoryStream twice;
    again.EMFPages.WriteToFile(twice);
    EXPECT_EQ(twice.Bytes(), file.Bytes());

    // Drawn, each row's text is wrapped into the lines its width holds.
    std::vector<std::string> drawn;
    std::string drawnWhole, builtWhole;
    for (int i = 0; i < n; ++i) {
        const std::vector<std::string> t = drawnTexts(report->EMFPages, i);
        EXPECT_EQ(t, drawnTexts(again.EMFPages, i)) << "page " << i + 1;
        drawn.insert(drawn.end(), t.begin(), t.end());
        for (const std::string& line : t) drawnWhole += line;
        for (const Placed& o : built[size_t(i)]) builtWhole += o.Text;
    }
    EXPECT_EQ(drawnWhole, builtWhole);
    EXPECT_EQ(builtWhole.substr(builtWhole.size() - 203), std::string(200, 'x') + "400");

    TextsFilter filter;
    const std::string exported = OutputFolder("reports2") + "packed-pages-export.txt";
    DeleteFile(exported);
    ASSERT_TRUE(report->ExportPrepared(&filter, exported));
    EXPECT_EQ(filter.Texts, drawn);
    EXPECT_EQ(CommandOutput("wc -l < '" + exported + "'"), std::to_string(drawn.size()) + "\n");
    IndexOutput(OutputFolder("reports2"), "shows", "packed-pages-export.txt", "打包保存的页导出的文本", n,
                std::string(200, 'x') + "1");
}

// A page edited in the preview is written back packed, and reads back as
// edited.
TEST_F(BuildCeilings2, anEditedPageIsKeptPackedAsEdited) {
    listOf(200, 100);
    ASSERT_TRUE(report->BuildReport());
    const int64_t held = report->EMFPages.HeldBytes();
    report->EMFPages.ReadPageObjects(1);
    report->EMFPages[1].Page->Views[0]->Memo = {"改过的行"};
    report->EMFPages.WritePageObjects(1);
    report->EMFPages[1].Page.reset();
    EXPECT_LT(report->EMFPages.HeldBytes(), held + 1000);
    const auto placed = PlacedObjects(*report);
    EXPECT_EQ(placed[1][0].Text, "改过的行");
    EXPECT_EQ(placed[1][1].Text, placed[0][1].Text.substr(0, 100) + std::to_string(placed[0].size() + 2));
}

// Built texts reach no farther than a page does: a text of 60,000 lines
// stretched in a band that may not split prints cut at the page's end, in
// a box of at most ten metres (it was 900,000 pixels tall), and drawn on
// a page of one pixel at a sheet's size it scales without wrapping.
TEST_F(BuildCeilings2, aTextOfSixtyThousandLinesIsBuiltNoTallerThanAPageReaches) {
    AddBand(page, btMasterData, 100, 20, "1")->Flags |= bfStretched;
    TfrLines lines;
    for (int i = 1; i <= 60000; ++i) lines.push_back("第" + std::to_string(i) + "行");
    text(0, 100, 300, lines);
    ASSERT_TRUE(report->BuildReport());
    ASSERT_EQ(report->EMFPages.Count(), 1);
    report->EMFPages.ReadPageObjects(0);
    ASSERT_EQ(report->EMFPages[0].Page->Views.size(), 1u);
    EXPECT_EQ(report->EMFPages[0].Page->Views[0]->Height, BuildCeilings::FarthestPixels);
    report->EMFPages[0].Page.reset();
    report->EMFPages[0].PrinterMetrics[pmPageH] = 1;
    TMetafileCanvas c(nullptr);
    report->EMFPages[0].Visible = true;
    report->EMFPages.DrawPage(0, &c, TRect(0, 0, 200, 2800));
    ASSERT_FALSE(c.TextRecords().empty());
    EXPECT_EQ(c.TextRecords()[0]->Text, "第1行");
}

// A text "行" a script gives a million empty lines more, in a band that
// may break: each page takes out only its own lines, and the build ends
// under the build's own ceiling (300,000 lines took 20 s, a million more
// than two minutes, each page copying all the lines left; the time is
// BM_SplitTextOfManyLines's to measure).
TEST_F(BuildCeilings2, aTextOfAMillionLinesSplitsOverPagesWithinTheCeiling) {
    AddBand(page, btMasterData, 100, 20, "1")->Flags |= bfBreaked | bfStretched;
    TfrMemoView* m = text(0, 100, 300, {"行"});
    m->Name = "T1";
    m->Flags |= flStretched;
    m->Script = {"begin i := 0; while i < 1000000 do begin T1.Memo.Add(''); i := i + 1 end end"};
    TSeamScript seam;
    seam.OnFailure = [](const std::string& said) { ADD_FAILURE() << said; };
    ASSERT_TRUE(report->BuildReport());
    EXPECT_TRUE(seam.Shown().empty());
    EXPECT_GT(report->EMFPages.Count(), 1000);
    const std::vector<std::string> first = drawnTexts(report->EMFPages, 0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], "行");
}

// Drawn at a scale that takes it past any canvas, an object's edges stop
// short of the integer limit, and its inner rectangle keeps its bottom
// below its top (the pixel past the bottom wrapped to the smallest int).
TEST_F(BuildCeilings2, anObjectScaledPastAnyCanvasKeepsItsInnerRectangle) {
    TfrMemoView* m = text(0, 0, 300, {"行"});
    m->Height = 8538125;
    const bool printing = std::exchange(PrintingMode, true);
    m->ScaleX = 1;
    m->ScaleY = 280;
    m->OffsX = m->OffsY = 0;
    m->ScaleBounds();
    const TRect r = m->DRect;
    m->RestoreBounds();
    PrintingMode = printing;
    EXPECT_GT(r.Bottom, r.Top);
    EXPECT_LT(r.Bottom, INT_MAX / 2);
}

// The clock a build looks at inside a long script and a long wrap: past
// its seconds the build stops with its message there, before any page is
// kept. (A script of a few thousand lines, a word wrapped into a few
// thousand lines; the ceiling lowered to nothing.)
struct Slow {
    const char* name;
    const char* bandScript;
    int wordLetters;
};

class BuildClock : public BuildCeilings2, public testing::WithParamInterface<Slow> {};

TEST_P(BuildClock, stopsALongScriptOrWrapWithItsMessage) {
    TfrBandView* band = AddBand(page, btMasterData, 100, 20, "1");
    band->Script = {GetParam().bandScript};
    // The band stretches with its text, so the build wraps the text to
    // know the band's height.
    band->Flags |= bfStretched;
    TfrMemoView* m = text(0, 100, 60, {std::string(size_t(GetParam().wordLetters), 'w')});
    m->Flags |= flWordWrap;
    const double most = std::exchange(BuildCeilings::MostBuildSeconds, 0.0);
    const std::string box = stoppedBuildSays("报表生成超过 0 秒, 已停止生成.");
    BuildCeilings::MostBuildSeconds = most;
    EXPECT_EQ(box, "报表生成超过 0 秒, 已停止生成.");
}

INSTANTIATE_TEST_SUITE_P(
    Report2, BuildClock,
    testing::Values(Slow{"aScriptLoop", "begin i := 0; while i < 10000 do i := i + 1 end", 1},
                    Slow{"aLongWordWrapped", "begin i := 0 end", 20000}),
    RowName());

// Twenty dictionary variables, each naming the one before four times
// (DictionaryChain.h), in a text of a list of one record: each variable is
// worked out once in each use, the search for totals that comes before any
// record included, so the build ends at once with the chain's value; with
// the clock lowered to nothing it stops with the ceiling's message. (The
// first engine built it in a tenth of a second; this one searched it for
// totals for hours, past its ceiling and 取消.)
class DictionaryChainOfTwenty : public BuildCeilings2 {
protected:
    void SetUp() override {
        BuildCeilings2::SetUp();
        AddBand(page, btMasterData, 100, 30, "1");
        text(40, 100, 200, {"[Length(V20)]"});
        AddDictionaryChain(report->Dictionary.Variables, 20, 4);
    }
};

TEST_F(DictionaryChainOfTwenty, buildsWithTheChainsValue) {
    TSeamScript seam;
    seam.OnFailure = [](const std::string& said) { ADD_FAILURE() << said; };
    ASSERT_TRUE(report->BuildReport());
    EXPECT_TRUE(seam.Shown().empty());
    const auto placed = PlacedObjects(*report);
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0].size(), 1u);
    EXPECT_EQ(placed[0][0].Text, "1");
}

TEST_F(DictionaryChainOfTwenty, stopsAtTheTimeCeiling) {
    const double most = std::exchange(BuildCeilings::MostBuildSeconds, 0.0);
    ScopeExit putBack([most] { BuildCeilings::MostBuildSeconds = most; });
    EXPECT_EQ(stoppedBuildSays("报表生成超过 0 秒, 已停止生成."), "报表生成超过 0 秒, 已停止生成.");
}

// A wrap asks whether to go on every thousand lines or so, and ends there
// when told, saying it was cut; the same word wrapped whole gives each
// line once, one character a line at the narrowest.
TEST(LongWordWrap, asksToGoOnAndEndsWhenTold) {
    TCanvas* c = frMeasureCanvas();
    c->Font()->SetName("Arial");
    c->Font()->SetHeight(-13);
    const std::string word(40000, 'w');
    int asked = 0;
    frWrapBreak = [&asked] { return ++asked == 3; };
    bool cut = false;
    const std::vector<std::string> part = WrapLine(c, word, 1, false, 0, &cut);
    frWrapBreak = nullptr;
    EXPECT_TRUE(cut);
    EXPECT_EQ(asked, 3);
    EXPECT_GE(part.size(), 2048u);
    EXPECT_LT(part.size(), 4096u);
    const std::vector<std::string> whole = WrapLine(c, word, 1, false, 0, &cut);
    EXPECT_FALSE(cut);
    ASSERT_EQ(whole.size(), 40000u);
    EXPECT_EQ(whole.front(), "w");
    EXPECT_EQ(whole.back(), std::string("w") + frParagraphMark);
}

// A build that stops on an object's text quotes a few hundred characters
// of it, not the whole text (a text of megabytes made a box of minutes):
// here 8 MB a script gave the text before it printed.
TEST_F(BuildCeilings2, theErrorBoxQuotesAFewHundredCharactersOfTheText) {
    AddBand(page, btMasterData, 100, 20, "1")->Script = {
        "begin S := 'x'; i := 0; while i < 23 do begin S := S + S; i := i + 1 end; "
        "BadMemo.Memo := '[foo(1)]' + S end"};
    text(0, 100, 300, {"短"})->Name = "BadMemo";
    const std::string box = stoppedBuildSays("未知函数");
    EXPECT_LT(box.size(), 1000u);
    EXPECT_EQ(box.rfind("计算时发生错误\r[foo(1)]xxx", 0), 0u) << box.substr(0, 100);
    EXPECT_NE(box.find("…\r\r报表: 边界报表\r对象: BadMemo\r"), std::string::npos) << box;
    EXPECT_EQ(LastParagraph(box), "表达式错误: 未知函数“foo”");
}

// A text's gaps and spacings are lengths like its places: what a script
// sets is held to the same bound, so that a line's height and a text's
// inner room stay within a page's reach.
struct ScriptLength {
    const char* name;
    const char* value;
    int held;
};
void PrintTo(const ScriptLength& c, std::ostream* os) { *os << c.name; }
class ScriptLengths : public BuildCeilings2, public testing::WithParamInterface<ScriptLength> {};

TEST_P(ScriptLengths, areHeldLikeThePlacesAScriptSets) {
    TfrMemoView* m = text(0, 100, 200, {"书"});
    CurrentReport = report;
    for (const char* prop : {"GapX", "GapY", "LineSpacing", "CharSpacing"}) {
        TfrLines coded, errors;
        EngineInterpreter->CompileScript({std::string(prop) + " := " + GetParam().value}, coded, errors);
        EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
        CurrentView = m;
        EXPECT_NO_THROW(EngineInterpreter->RunScript(coded)) << prop;
        EXPECT_EQ(m->GetProperty(prop).AsInteger(), GetParam().held) << prop;
    }
    CurrentView = nullptr;
    CurrentReport = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Report2, ScriptLengths,
                         testing::Values(ScriptLength{"two", "2", 2}, ScriptLength{"minusOne", "-1", -1},
                                         ScriptLength{"tenMetres", "37795", 37795},
                                         ScriptLength{"aPixelPastTenMetres", "37796", 37795},
                                         ScriptLength{"theLargestInt", "2147483647", 37795},
                                         ScriptLength{"theSmallestInt", "-2147483648", -37795}),
                         RowName());

// Memory may run out wherever a build allocates, not only while it fills
// pages: a handler of the report's own events stands for any of those
// places. The build stops under the out-of-memory box with nothing kept,
// and gives the design back whole for the next build.
struct OutOfMemoryAt {
    const char* name;
    void (*arm)(TfrReport&);
};
void PrintTo(const OutOfMemoryAt& c, std::ostream* os) { *os << c.name; }
class MemoryRunningOut : public BuildCeilings2, public testing::WithParamInterface<OutOfMemoryAt> {};

TEST_P(MemoryRunningOut, stopsTheBuildWithItsMessageAndKeepsTheDesign) {
    AddBand(page, btMasterData, 100, 20, "3");
    text(0, 100, 300, {"行[LINE#]"});
    GetParam().arm(*report);
    bool built = true;
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage(BuildCeilings::OutOfMemoryMessage(), IDOK, "错误");
    EXPECT_NO_THROW(built = report->BuildReport());
    EXPECT_FALSE(built);
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(seam.Shown().size(), 1u);
    EXPECT_EQ(seam.Shown()[0].Text, BuildCeilings::OutOfMemoryMessage());
    EXPECT_EQ(report->EMFPages.Count(), 0);

    report->OnBeginDoc = report->OnEndDoc = nullptr;
    report->OnBeginPage = report->OnEndPage = nullptr;
    ASSERT_TRUE(report->BuildReport());
    const auto placed = PlacedObjects(*report);
    ASSERT_EQ(placed.size(), 1u);
    std::vector<std::string> texts;
    for (const Placed& p : placed[0]) texts.push_back(p.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"行1", "行2", "行3"}));
}

INSTANTIATE_TEST_SUITE_P(
    Report2, MemoryRunningOut,
    testing::Values(
        OutOfMemoryAt{"asTheBuildBegins", [](TfrReport& r) { r.OnBeginDoc = [] { throw std::bad_alloc(); }; }},
        OutOfMemoryAt{"atAPageBeginning", [](TfrReport& r) { r.OnBeginPage = [](int) { throw std::bad_alloc(); }; }},
        OutOfMemoryAt{"asTheBuildEnds", [](TfrReport& r) { r.OnEndDoc = [] { throw std::bad_alloc(); }; }}),
    RowName());

} // namespace

// The designs the faults came with (from the fuzz target's seeds, and
// from this folder's fixtures where a seed would run the fuzz target for
// minutes): each builds, on pages that hold what it prints, or is refused
// with its message. The list of 50,000 pages is built to a ceiling of 200
// pages here; BM_ListPagesMemory builds a list of that size.
struct ReproDesign {
    const char* name;
    const char* file; // under the source folder
    int mostPages; // the page ceiling lowered to it; 0 leaves it
    const char* said; // nullptr when it builds
    const char* firstText;
    double seconds = -1; // the time ceiling lowered to it; below 0 leaves it
};

class ReproDesigns : public Report2Test, public testing::WithParamInterface<ReproDesign> {};

TEST_P(ReproDesigns, buildOrAreRefusedWithTheirMessage) {
    const ReproDesign& d = GetParam();
    TComponent owner(nullptr);
    TfrReport report(&owner);
    report.ShowProgress = false;
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    ASSERT_TRUE(report.ReadReportFile(std::string(SOURCE_DIR "/") + d.file));
    const int most = BuildCeilings::MostPages;
    if (d.mostPages) BuildCeilings::MostPages = d.mostPages;
    const double seconds = BuildCeilings::MostBuildSeconds;
    ScopeExit putBack([seconds] { BuildCeilings::MostBuildSeconds = seconds; });
    if (d.seconds >= 0) BuildCeilings::MostBuildSeconds = d.seconds;
    if (d.said) seam.ExpectMessage(d.said, IDOK, "错误");
    bool built = false;
    EXPECT_NO_THROW(built = report.BuildReport());
    BuildCeilings::MostPages = most;
    EXPECT_TRUE(seam.Unused().empty());
    if (d.said) {
        EXPECT_FALSE(built);
        ASSERT_EQ(seam.Shown().size(), 1u);
        EXPECT_EQ(seam.Shown()[0].Text, d.said);
        EXPECT_EQ(report.EMFPages.Count(), 0);
        return;
    }
    ASSERT_TRUE(built);
    EXPECT_TRUE(seam.Shown().empty());
    int shown = 0;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        report.EMFPages.ReadPageObjects(i);
        const int height = report.EMFPages[i].PrinterMetrics[pmPageH];
        for (auto& v : report.EMFPages[i].Page->Views) {
            EXPECT_GE(v->Top, 0) << "page " << i + 1 << " " << v->Name;
            EXPECT_LE(v->Top, height) << "page " << i + 1 << " " << v->Name;
            EXPECT_LE(v->Height, BuildCeilings::FarthestPixels) << "page " << i + 1 << " " << v->Name;
            if (shown++ == 0 && !v->Memo.empty()) {
                EXPECT_EQ(v->Memo[0].substr(0, v->Memo[0].find(frParagraphMark)), d.firstText);
            }
        }
        report.EMFPages[i].Page.reset();
    }
    CurrentPage = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Report2, ReproDesigns,
    testing::Values(
        ReproDesign{"aListOfFiftyThousandPages", "fuzz/corpus/Report2BuildFuzz/report2-list-50000-pages.frf", 200,
                    "报表超过 200 页, 已停止生成."},
        ReproDesign{"aBandScriptSettingTheLargestHeight",
                    "fuzz/corpus/Report2BuildFuzz/report2-script-band-height-intmax.frf", 0, nullptr, "行1"},
        ReproDesign{"aScriptDoublingATextThirtyTimes", "fuzz/corpus/Report2BuildFuzz/report2-script-doubles-text.frf",
                    0, "文本超过 16 MB, 已停止生成."},
        ReproDesign{"aSplitTextUnderAPixelOfRoom", "fuzz/corpus/Report2BuildFuzz/report2-split-memo-room-1px.frf", 0,
                    "页面没有可打印的高度: Band2"},
        // Two thousand million rows, each hidden by its band's script: no
        // page ends and no script runs long, yet the record loop reads the
        // clock (it ran on past 120 s with no word).
        ReproDesign{"twoThousandMillionHiddenRows", "tests/report2_engine/fixtures/report2-hidden-rows-2e9.frf", 0,
                    "报表生成超过 0 秒, 已停止生成.", nullptr, 0},
        // A text "行" a script gives 300,000 empty lines more, split over
        // thousands of pages (it took twenty seconds, and a million lines
        // more than two minutes: BM_SplitTextOfManyLines measures it).
        ReproDesign{"threeHundredThousandLinesSplitOverPages",
                    "tests/report2_engine/fixtures/report2-memo-add-300000-empty-lines.frf", 0, nullptr, "行"}),
    RowName());
