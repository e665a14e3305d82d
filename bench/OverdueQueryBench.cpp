// The overdue query (逾期查询) over the generated library of
// tools/LargeLibrary.h: 1,000,000 loans, some 50,000 of them open and past
// due on the business date. Measures the window from its creation to its
// first screen with the row count shown (the statement, the count, the
// grid's first paint), against the first rows of the bare statement and
// against reading the whole result. Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ADODB.h"
#include "Application.h"
#include "BenchDatabase.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/queries/QueryConditions.h"
#include "app/queries/uQryBorrowList.h"

namespace {

void useLibrary() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string dbPath = GeneratedLargeLibrary();
    Application->Title();
    UseLargeLibrary(dbPath, BenchProgramDir("overdue"));
    BusinessDate = EncodeDate(2025, 3, 10);
    PerFine = Currency::FromRaw(5000);
    IfFine = true;
}

TBoundSql pastDue() { return OverdueQuerySql(false, true, BusinessDate, "", PerFine, IfFine); }

// The bare statement's first rows, as a grid's first screen needs them.
void BM_OverdueFirstRowsRaw(benchmark::State& state) {
    useLibrary();
    for (auto _ : state) {
        TADOQuery q;
        q.SetConnection(DMData->ADOConnection1);
        q.SetStatement(pastDue());
        q.Open();
        benchmark::DoNotOptimize(q.FieldByName("ExceedFund")->AsFloat());
    }
}
BENCHMARK(BM_OverdueFirstRowsRaw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The bare statement read to its end: what the window would wait for if it
// counted the rows one by one.
void BM_OverdueReadAllRaw(benchmark::State& state) {
    useLibrary();
    int rows = 0;
    for (auto _ : state) {
        TADOQuery q;
        q.SetConnection(DMData->ADOConnection1);
        q.SetStatement(pastDue());
        q.Open();
        rows = q.RecordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OverdueReadAllRaw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The window made, shown (its list runs as it shows) and painted once:
// the moment a person sees the first screen and the count and can type.
void BM_OverdueWindowFirstScreen(benchmark::State& state) {
    useLibrary();
    TSeamScript seam;
    std::string count;
    for (auto _ : state) {
        std::unique_ptr<TFrmQryBorrowList> w(new TFrmQryBorrowList(Application));
        w->Show();
        w->Repaint();
        count = w->LbQty->Caption();
        state.PauseTiming();
        w.reset();
        ProcessEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = StrToIntDef(count, -1);
}
BENCHMARK(BM_OverdueWindowFirstScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
