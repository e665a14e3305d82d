// The second report engine's hot paths: one expression evaluated 1,000,000
// times from its compiled form against the same arithmetic in C++, a
// script loop that runs 1,000,000 coded lines through the report's name
// resolution, and a template of 200 text objects saved and loaded.
#include <benchmark/benchmark.h>

#include <memory>

#include "report2/model/FR_Report.h"
#include "report2/model/FR_Startup.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "report2/script/FR_Parser.h"

namespace {

struct Engine {
    Engine() {
        frStartup();
        EnginePrinter->SetPrinterIndex(EnginePrinter->VirtualPrinterIndex);
    }
};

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
