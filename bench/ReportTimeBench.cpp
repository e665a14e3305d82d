// The first report engine where a build writes nothing for a long time: a
// long word wrapped into a narrow memo, a script adding a letter at a time
// to a text, a band's script growing a text to megabytes over its rows, a
// script adding lines to a memo, a chain of dictionary variables each
// naming the one before twice, and FormatText over a mask of 16 MB. Each
// once took minutes; the build's time ceiling stops what still would.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "DialogSeam.h"
#include "Metafile.h"
#include "report/model/RM_Report.h"

namespace {

// The process's peak resident size in MB since the last reset.
double peakMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A band across the page of the report's first page; a data band's source
// is its count of records.
TRMBandView* addBand(TRMReport& report, TRMBandKind kind, int top, const std::string& source = "") {
    auto* b = static_cast<TRMBandView*>(report.Pages[0]->Add(std::make_unique<TRMBandView>()));
    b->SetBandType(kind);
    b->CreateUniqueName(&report);
    b->SetBounds(0, top, 700, 20);
    if (!source.empty()) b->SetDataSet(source);
    return b;
}

TRMMemoView* addMemo(TRMReport& report, int top, const std::string& text) {
    auto* m = static_cast<TRMMemoView*>(report.Pages[0]->Add(std::make_unique<TRMMemoView>()));
    m->CreateUniqueName(&report);
    m->SetBounds(0, top, 300, 20);
    m->Memo = {text};
    return m;
}

// One word of state.range(0) letters wrapped 60 pixels wide: the lines a
// memo of it prints.
void BM_WrapLongWord(benchmark::State& state) {
    TRMMemoView m;
    m.Font.Name = "宋体";
    const std::string word(size_t(state.range(0)), 'x');
    size_t lines = 0;
    for (auto _ : state) lines = m.WrapLines({word}, 60).size();
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_WrapLongWord)->Arg(40000)->Arg(65535)->Unit(benchmark::kMillisecond);

// S := S + 'x', state.range(0) times in one script.
void BM_ScriptAddsALetterAtATime(benchmark::State& state) {
    TRMReport report;
    const std::string script = "begin S := ''; i := 0; while i < " + std::to_string(state.range(0)) +
                               " do begin S := S + 'x'; i := i + 1 end end";
    for (auto _ : state) {
        report.RunScript({script});
        if (!report.ScriptError.empty()) state.SkipWithError(report.ScriptError.c_str());
    }
    if (VarToStr(report.Calc("Length(S)")) != std::to_string(state.range(0)))
        state.SkipWithError("the text is not as long as the letters added");
}
BENCHMARK(BM_ScriptAddsALetterAtATime)->Arg(80000)->Iterations(1)->Unit(benchmark::kSecond);

// A band of state.range(0) rows whose script adds 8 KB to a text each row:
// 16 MB made over 2,000 rows, and the build's peak memory.
void BM_BandScriptGrowsATextOverItsRows(benchmark::State& state) {
    TSeamScript seam;
    TRMReport report;
    report.ShowProgress = false;
    addBand(report, bkMasterData, 100, std::to_string(state.range(0)))->OnBeforePrint = {
        "begin S := S + StringOfChar('x', 8192); Visible := 0 end"};
    addBand(report, bkMasterFooter, 200);
    addMemo(report, 200, "[Length(S)]");
    double peak = 0;
    for (auto _ : state) {
        report.Variables.SetVariable("S", std::string());
        resetPeak();
        if (!report.PrepareReport()) {
            const std::string why = seam.Texts().empty() ? "the report did not build" : seam.Texts().back();
            state.SkipWithError(why.c_str());
        }
        peak = peakMB();
    }
    state.counters["peakMB"] = peak;
}
BENCHMARK(BM_BandScriptGrowsATextOverItsRows)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

// A memo's script adds state.range(0) empty lines to it with Memo.Add:
// each add costs a line, not the whole text counted again.
void BM_MemoAddLines(benchmark::State& state) {
    TRMReport report;
    TRMMemoView* m = addMemo(report, 100, "");
    const std::string script = "begin i := 0; while i < " + std::to_string(state.range(0)) + " do begin " + m->Name +
                               ".Memo.Add(''); i := i + 1 end end";
    for (auto _ : state) {
        m->Memo.clear();
        report.RunScript({script});
        if (!report.ScriptError.empty()) state.SkipWithError(report.ScriptError.c_str());
    }
    if (m->Memo.size() != size_t(state.range(0))) state.SkipWithError("the memo has not every line added");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemoAddLines)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A memo printing the last of state.range(0) dictionary variables, each
// naming the one before twice: each is worked out once in the memo's use.
void BM_DictionaryChain(benchmark::State& state) {
    // A box the build shows is answered, and said.
    TSeamScript seam;
    std::string said;
    seam.OnFailure = [&said](const std::string& m) { said = m; };
    TRMReport report;
    report.ShowProgress = false;
    addBand(report, bkMasterData, 100, "1");
    const int links = int(state.range(0));
    addMemo(report, 100, "[Length(V" + std::to_string(links) + ")]");
    // Under a category, as the designer keeps variables: a list whose
    // first name is a variable is read back as categories.
    report.Dictionary.Variables.push_back({" Chain", ""});
    report.Dictionary.Variables.push_back({"V1", "'x'"});
    for (int k = 2; k <= links; ++k) {
        const std::string before = "[V" + std::to_string(k - 1) + "]";
        report.Dictionary.Variables.push_back({"V" + std::to_string(k), "Copy(" + before + " + " + before + ", 1, 1)"});
    }
    for (auto _ : state)
        if (!report.PrepareReport()) state.SkipWithError(("the report did not build: " + said).c_str());
}
BENCHMARK(BM_DictionaryChain)->Arg(24)->Arg(30)->Iterations(3)->Unit(benchmark::kMillisecond);

// FormatText over a mask of 2 to the state.range(0) letters, each a place
// for a character of the text: the mask is walked once (copied a character
// at a time, one of 16 MB held 1.7 GB and took two minutes).
void BM_FormatTextLongMask(benchmark::State& state) {
    TRMReport report;
    report.RunScript({"begin M := 'a'; i := 0; while i < " + std::to_string(state.range(0)) +
                      " do begin M := M + M; i := i + 1 end end"});
    if (!report.ScriptError.empty()) state.SkipWithError(report.ScriptError.c_str());
    std::string length;
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        length = VarToStr(report.Calc("Length(FormatText(M, 'x'))"));
        peak = peakMB();
    }
    if (length != std::to_string(int64_t(1) << state.range(0))) state.SkipWithError("the text is not as long as the mask");
    state.counters["peakMB"] = peak;
}
BENCHMARK(BM_FormatTextLongMask)->Arg(24)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
