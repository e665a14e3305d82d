// The first report engine where a build writes nothing for a long time: a
// long word wrapped into a narrow memo, a script adding a letter at a time
// to a text, and a band's script growing a text to megabytes over its rows.
// Each once took minutes; the build's time ceiling stops what still would.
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
    TRMPage* page = report.Pages[0];
    auto* d = static_cast<TRMBandView*>(page->Add(std::make_unique<TRMBandView>()));
    d->SetBandType(bkMasterData);
    d->CreateUniqueName(&report);
    d->SetBounds(0, 100, 700, 20);
    d->SetDataSet(std::to_string(state.range(0)));
    d->OnBeforePrint = {"begin S := S + StringOfChar('x', 8192); Visible := 0 end"};
    auto* f = static_cast<TRMBandView*>(page->Add(std::make_unique<TRMBandView>()));
    f->SetBandType(bkMasterFooter);
    f->CreateUniqueName(&report);
    f->SetBounds(0, 200, 700, 20);
    auto* m = static_cast<TRMMemoView*>(page->Add(std::make_unique<TRMMemoView>()));
    m->CreateUniqueName(&report);
    m->SetBounds(0, 200, 300, 20);
    m->Memo = {"[Length(S)]"};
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

} // namespace

BENCHMARK_MAIN();
