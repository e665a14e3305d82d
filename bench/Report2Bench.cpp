// The second report engine's hot paths: a list of 1,000 and 10,000 rows
// built into pages (pages and rows per second) beside the same list built
// by the first engine, both engines' list of 50,000 pages under the
// build's bounds (time a page, peak memory, the bytes the pages keep),
// the list printed to PDF (time and memory) beside
// the same pages drawn on a bare PDF writer, one expression evaluated
// 1,000,000 times from its compiled form against the same arithmetic in
// C++, a script loop that runs 1,000,000 coded lines through the report's
// name resolution, a template of 200 text objects saved and loaded, a text
// of a million lines split over pages, and a chain of dictionary variables
// each naming the one before twice.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "DialogSeam.h"
#include "Printers.h"
#include "SysUtils.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_Startup.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "report2/script/FR_Parser.h"

// The same list built by the first engine (bench/side/FirstEngineList.cpp):
// the pages it made.
int FirstEngineBuildList(int rows, bool prepareOnly);
// The same list of as many pages built once by the first engine, and the
// bytes its pages kept.
int FirstEngineBuildListOnce(int pages, double& heldMB);
// The list's pages drawn straight onto a QPdfWriter (bench/side/BarePdf.cpp).
int BarePdfList(const std::string& file, int rows, int rowsPerPage);

namespace {

struct Engine {
    Engine() {
        frStartup();
        EnginePrinter->SetPrinterIndex(EnginePrinter->VirtualPrinterIndex);
    }
};

// Eight columns of name and price per row, a page header and footer and a
// summary with the price total: the same list in both engines.
struct List2 {
    TComponent owner{nullptr};
    TfrUserDataset* rows = new TfrUserDataset(&owner);
    TfrReport* report = new TfrReport(&owner);
    int n, i = 0;
    explicit List2(int count) : n(count) {
        rows->SetName("Rows");
        rows->OnFirst = [this](TObject*) { i = 0; };
        rows->OnNext = [this](TObject*) { ++i; };
        rows->OnPrior = [this](TObject*) { --i; };
        rows->OnCheckEOF = [this](TObject*, bool& eof) { eof = i >= n; };
        report->ShowProgress = false;
        report->OnGetValue = [this](const std::string& name, Variant& v) {
            if (SameText(name, "Name")) v = std::string("图书") + std::to_string(i);
            else if (SameText(name, "Price")) v = 10.5 + i % 7;
        };
        TfrPage* p = report->Pages[report->Pages.Add()];
        auto band = [&](int type, int top, int h, const char* ds = "") {
            auto* b = static_cast<TfrBandView*>(p->Add(CreateReportObject(gtBand, "")));
            b->SetBandType(type);
            b->Name = "Band" + std::to_string(p->Count());
            b->SetBounds(0, top, 700, h);
            b->FormatStr = ds;
        };
        auto memo = [&](int l, int t, int w, const std::string& text) {
            auto* m = static_cast<TfrMemoView*>(p->Add(CreateReportObject(gtMemo, "")));
            m->Name = "Memo" + std::to_string(p->Count());
            m->SetBounds(l, t, w, 20);
            m->Memo = {text};
            m->FrameTyp = 15;
        };
        band(btPageHeader, 40, 24);
        memo(0, 42, 300, "书名");
        band(btMasterData, 100, 20, "Rows");
        // "N0.2": two decimals, as "N0.00" is to the first engine (to this
        // one the digits after the point count the decimals).
        for (int c = 0; c < 8; ++c) memo(c * 85, 100, 85, c % 2 ? "[Price #N0.2]" : "[Name]");
        band(btReportSummary, 140, 24);
        memo(0, 141, 300, "合计 [SUM([Price])]");
        band(btPageFooter, 200, 24);
        memo(0, 201, 300, "第 [Page#] 页");
    }
};

void BM_BuildList(benchmark::State& state) {
    static Engine engine;
    List2 r(int(state.range(0)));
    // The first build also fills the font and text caches; the timed ones
    // are the builds a user waits for afterwards.
    r.report->BuildReport();
    // The same output as the first engine's: the first price as 10.50.
    r.report->EMFPages.ReadPageObjects(0);
    bool priced = false;
    for (auto& v : r.report->EMFPages[0].Page->Views)
        priced = priced || (!v->Memo.empty() && v->Memo[0].rfind("10.50", 0) == 0);
    r.report->EMFPages[0].Page.reset();
    CurrentPage = nullptr;
    if (!priced) state.SkipWithError("the price is not printed with two decimals");
    int pages = 0;
    for (auto _ : state) {
        r.report->BuildReport();
        pages += r.report->EMFPages.Count();
    }
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * state.range(0), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);


void BM_FirstEngineBuildList(benchmark::State& state) {
    FirstEngineBuildList(int(state.range(0)), true);
    int pages = 0;
    for (auto _ : state) pages += FirstEngineBuildList(int(state.range(0)), false);
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * state.range(0), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirstEngineBuildList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Resident memory now (VmRSS) and at its peak since the last reset (VmHWM),
// in kB; the reset lets each printing report its own peak.
long StatusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string PdfScratch() { return "/tmp/report2bench-" + std::to_string(getpid()) + ".pdf"; }

// The built list printed to a PDF file: the time, and how far the resident
// memory rises above what the built report already holds.
void BM_PrintListToPdf(benchmark::State& state) {
    static Engine engine;
    List2 r(int(state.range(0)));
    r.report->BuildReport();
    TPrinter* printer = Printer();
    printer->SetPrinterIndex(printer->PdfPrinterIndex());
    const std::string file = PdfScratch();
    long rise = 0;
    for (auto _ : state) {
        printer->SetFileName(file);
        const long before = StatusKb("VmRSS:");
        ResetPeak();
        r.report->PrintPrepared("", 1, true, 0);
        rise = std::max(rise, StatusKb("VmHWM:") - before);
    }
    std::remove(file.c_str());
    state.counters["pages"] = r.report->EMFPages.Count();
    state.counters["riseKB"] = double(rise);
    state.counters["peakKB"] = double(StatusKb("VmHWM:"));
}
BENCHMARK(BM_PrintListToPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same pages drawn straight onto a QPdfWriter: the floor of the two.
void BM_BarePdfWriterList(benchmark::State& state) {
    static Engine engine;
    List2 r(int(state.range(0)));
    r.report->BuildReport();
    const int perPage = (int(state.range(0)) + r.report->EMFPages.Count() - 1) / r.report->EMFPages.Count();
    const std::string file = PdfScratch();
    long rise = 0;
    int pages = 0;
    for (auto _ : state) {
        const long before = StatusKb("VmRSS:");
        ResetPeak();
        pages = BarePdfList(file, int(state.range(0)), perPage);
        rise = std::max(rise, StatusKb("VmHWM:") - before);
    }
    std::remove(file.c_str());
    state.counters["pages"] = pages;
    state.counters["riseKB"] = double(rise);
    state.counters["peakKB"] = double(StatusKb("VmHWM:"));
}
BENCHMARK(BM_BarePdfWriterList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- the long list under the build's bounds

// Both engines' list of state.range(0) pages, each built once in a run of
// its own: the time a page takes, the peak resident memory while it
// builds (and how far it rose above what the program held before), and
// the bytes its pages keep. Run them apart (--benchmark_filter), so that
// neither peak stands on what the other's build left to the allocator.
void BM_ListPagesMemory(benchmark::State& state) {
    static Engine engine;
    const int pages = int(state.range(0));
    // As many rows as fill that many pages.
    int perPage;
    {
        List2 probe(10000);
        probe.report->BuildReport();
        const int n = std::max(1, probe.report->EMFPages.Count());
        perPage = (10000 + n - 1) / n;
    }
    List2 r(pages * perPage);
    double peak = 0, rise = 0, held = 0;
    int built = 0;
    for (auto _ : state) {
        r.report->EMFPages.Clear();
        const long before = StatusKb("VmRSS:");
        ResetPeak();
        if (!r.report->BuildReport()) state.SkipWithError("the list did not build");
        peak = StatusKb("VmHWM:") / 1024.0;
        rise = peak - before / 1024.0;
        held = r.report->EMFPages.HeldBytes() / double(1 << 20);
        built += r.report->EMFPages.Count();
    }
    state.counters["pages"] = r.report->EMFPages.Count();
    state.counters["peakMB"] = peak;
    state.counters["riseMB"] = rise;
    state.counters["heldMB"] = held;
    state.counters["ms/page"] =
        benchmark::Counter(built / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListPagesMemory)->Arg(1000)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_FirstEngineListPagesMemory(benchmark::State& state) {
    double peak = 0, rise = 0, held = 0;
    int built = 0, pages = 0;
    for (auto _ : state) {
        const long before = StatusKb("VmRSS:");
        ResetPeak();
        pages = FirstEngineBuildListOnce(int(state.range(0)), held);
        peak = StatusKb("VmHWM:") / 1024.0;
        rise = peak - before / 1024.0;
        built += pages;
    }
    state.counters["pages"] = pages;
    state.counters["peakMB"] = peak;
    state.counters["riseMB"] = rise;
    state.counters["heldMB"] = held;
    state.counters["ms/page"] =
        benchmark::Counter(built / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FirstEngineListPagesMemory)->Arg(1000)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ExpressionEvaluate1M(benchmark::State& state) {
    static Engine engine;
    TfrParser parser;
    parser.OnGetValue = [](const std::string&, Variant& v) { v = 7; };
    const std::string postfix = parser.CompileToPostfix("[a]*2+1");
    for (auto _ : state)
        for (int i = 0; i < 1000000; ++i) benchmark::DoNotOptimize(parser.EvaluatePostfix(postfix));
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ExpressionEvaluate1M)->Unit(benchmark::kMillisecond);

void BM_CppArithmetic1M(benchmark::State& state) {
    volatile int a = 7;
    for (auto _ : state)
        for (int i = 0; i < 1000000; ++i) benchmark::DoNotOptimize(a * 2 + 1);
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_CppArithmetic1M)->Unit(benchmark::kMillisecond);

// Each pass of the loop runs three coded lines: the condition, the
// assignment and the jump back.
void BM_ScriptLoop1MLines(benchmark::State& state) {
    static Engine engine;
    TfrReport report(nullptr);
    CurrentReport = &report;
    EngineParser->OnGetValue = [&](const std::string& n, Variant& v) { report.GetVariableValue(n, v); };
    EngineParser->OnFunction = [&](const std::string& n, const Variant& a, const Variant& b, const Variant& c,
                                   Variant& v) { report.DoFunction(n, a, b, c, v); };
    TfrLines coded, errors;
    EngineInterpreter->CompileScript({"begin i := 0; while i < 333333 do i := i + 1 end"}, coded, errors);
    for (auto _ : state) {
        ScriptVariables->Clear();
        EngineInterpreter->RunScript(coded);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
    CurrentReport = nullptr;
}
BENCHMARK(BM_ScriptLoop1MLines)->Unit(benchmark::kMillisecond);

// A band of the page across it; a data band's source is its count of
// records.
TfrBandView* addBand(TfrPage* p, int type, int top, const std::string& source = "") {
    auto* b = static_cast<TfrBandView*>(p->Add(CreateReportObject(gtBand, "")));
    b->SetBandType(type);
    b->Name = "Band" + std::to_string(p->Count());
    b->SetBounds(0, top, 700, 20);
    b->FormatStr = source;
    return b;
}

TfrMemoView* addText(TfrPage* p, const std::string& name, int top, const std::string& text) {
    auto* m = static_cast<TfrMemoView*>(p->Add(CreateReportObject(gtMemo, "")));
    m->Name = name;
    m->SetBounds(20, top, 300, 18);
    m->Memo = {text};
    return m;
}

// A text of state.range(0) empty lines a script adds, split over the
// pages of a band that may break: each page takes out only its own lines.
void BM_SplitTextOfManyLines(benchmark::State& state) {
    static Engine engine;
    TfrReport report(nullptr);
    report.ShowProgress = false;
    TfrPage* p = report.Pages[report.Pages.Add()];
    addBand(p, btMasterData, 100, "1")->Flags |= bfBreaked | bfStretched;
    TfrMemoView* m = addText(p, "T1", 100, "");
    m->Flags |= flStretched;
    m->Script = {"begin i := 0; while i < " + std::to_string(state.range(0)) +
                 " do begin T1.Memo.Add(''); i := i + 1 end end"};
    int pages = 0;
    for (auto _ : state) {
        if (!report.BuildReport()) state.SkipWithError("the report did not build");
        pages = report.EMFPages.Count();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_SplitTextOfManyLines)->Arg(300000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A text printing the last of state.range(0) dictionary variables, each
// naming the one before twice: each is worked out once in the text's use.
void BM_DictionaryChain(benchmark::State& state) {
    static Engine engine;
    TfrReport report(nullptr);
    report.ShowProgress = false;
    TfrPage* p = report.Pages[report.Pages.Add()];
    addBand(p, btMasterData, 100, "1");
    const int links = int(state.range(0));
    addText(p, "Memo1", 100, "[LENGTH(V" + std::to_string(links) + ")]");
    // Under a category, as the designer keeps variables: a list whose
    // first name is a variable is read back as categories.
    report.Dictionary.Variables.SetVariable(" Chain", "");
    report.Dictionary.Variables.SetVariable("V1", "'x'");
    for (int k = 2; k <= links; ++k) {
        const std::string before = "[V" + std::to_string(k - 1) + "]";
        report.Dictionary.Variables.SetVariable("V" + std::to_string(k),
                                                "Copy(" + before + " + " + before + ", 1, 1)");
    }
    // A box the build shows is answered, and said, instead of waiting.
    TSeamScript seam;
    std::string said;
    seam.OnFailure = [&said](const std::string& m) { said = m; };
    for (auto _ : state)
        if (!report.BuildReport()) state.SkipWithError(("the report did not build: " + said).c_str());
}
BENCHMARK(BM_DictionaryChain)->Arg(24)->Arg(30)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TemplateSaveLoad200Objects(benchmark::State& state) {
    static Engine engine;
    TfrReport report(nullptr);
    report.Pages.Add();
    for (int i = 0; i < 200; ++i) {
        auto* m = static_cast<TfrMemoView*>(report.Pages[0]->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(i + 1);
        m->SetBounds(20, 20 + i * 5, 300, 18);
        m->Memo = {"[Books.\"Title\"] 第" + std::to_string(i) + "行"};
    }
    for (auto _ : state) {
        TMemoryStream m;
        report.WriteReport(m);
        m.SetPosition(0);
        TfrReport loaded(nullptr);
        benchmark::DoNotOptimize(loaded.ReadReport(m));
    }
}
BENCHMARK(BM_TemplateSaveLoad200Objects)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
