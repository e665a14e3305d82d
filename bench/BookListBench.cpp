// The book catalogue list over the 200,000 books of the generated library
// (tools/LargeLibrary.h): the window opening (its statement, columns and
// counters) against the same statement run raw, and a title click sorting
// the unfiltered list against the same in-memory sort of a raw query. Run
// with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <string>

#include "ADODB.h"
#include "Application.h"
#include "Forms.h"
#include "SysUtils.h"
#include "BenchDatabase.h"
#include "app/catalogue/uBookData.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "vq/grid/VQDBGrid.h"
#include "tools/LargeLibrary.h"

namespace {


// The program folder the data module reads, over the generated library.
struct Library {
    TDMData* dm = nullptr;
    Library() {
        const std::string dbPath = GeneratedLargeLibrary();
        Application->Title();
        UseLargeLibrary(dbPath, BenchProgramDir("booklist"));
        dm = DMData;
    }
};

Library& library() {
    static Library* l = new Library;
    return *l;
}

const char* const kOpening = "select top 1000 * from Bookinfo order by Id";
const char* const kAll = "select * from Bookinfo order by Id";

void BM_BookListOpenRaw(benchmark::State& state) {
    TADOConnection* c = library().dm->ADOConnection1;
    for (auto _ : state) {
        TADOQuery q;
        q.SetConnection(c);
        q.SQL()->SetText(kOpening);
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
    }
}
BENCHMARK(BM_BookListOpenRaw)->Unit(benchmark::kMillisecond);

void BM_BookListOpenWindow(benchmark::State& state) {
    library();
    for (auto _ : state) {
        TFrmBookData list(nullptr);
        list.InitForm();
        benchmark::DoNotOptimize(list.ADOqData->RecordCount());
    }
}
BENCHMARK(BM_BookListOpenWindow)->Unit(benchmark::kMillisecond);

// The window alone, built but not filled: what opening costs on top of the
// statement whatever the size of the catalogue.
void BM_BookListWindowUnfilled(benchmark::State& state) {
    library();
    for (auto _ : state) {
        TFrmBookData list(nullptr);
        benchmark::DoNotOptimize(list.DBGrid1);
    }
}
BENCHMARK(BM_BookListWindowUnfilled)->Unit(benchmark::kMillisecond);

// The same window shown (without its opening statement) until the events
// its showing raised are handled, then freed: building must not leave work
// to the first showing.
void BM_BookListWindowShown(benchmark::State& state) {
    library();
    for (auto _ : state) {
        TFrmBookData list(nullptr);
        list.OnShow = nullptr;
        list.Show();
        Application->ProcessMessages();
        benchmark::DoNotOptimize(list.DBGrid1);
    }
}
BENCHMARK(BM_BookListWindowShown)->Unit(benchmark::kMillisecond);

void BM_BookListSortRaw(benchmark::State& state) {
    TADOQuery q;
    q.SetConnection(library().dm->ADOConnection1);
    q.SQL()->SetText(kAll);
    q.Open();
    bool asc = true;
    for (auto _ : state) {
        q.SetSort(asc ? "Name ASC" : "Name DESC");
        asc = !asc;
        benchmark::DoNotOptimize(q.RecordCount());
    }
}
BENCHMARK(BM_BookListSortRaw)->Unit(benchmark::kMillisecond);

// 查询 with both boxes empty: the whole catalogue, to its first screen and
// its counters, against the bare statement's first rows.
void BM_BookListFindAllRaw(benchmark::State& state) {
    TADOConnection* c = library().dm->ADOConnection1;
    for (auto _ : state) {
        TADOQuery q;
        q.SetConnection(c);
        q.SQL()->SetText(kAll);
        q.Open();
        benchmark::DoNotOptimize(q.FieldByName("Name")->AsString());
    }
}
BENCHMARK(BM_BookListFindAllRaw)->Unit(benchmark::kMillisecond);

void BM_BookListFindAll(benchmark::State& state) {
    library();
    TFrmBookData list(nullptr);
    list.InitForm();
    for (auto _ : state) {
        list.SbtFindClick(nullptr);
        benchmark::DoNotOptimize(list.EditQty->Value());
        state.PauseTiming();
        list.ADOqData->Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BookListFindAll)->Unit(benchmark::kMillisecond);

// The unfiltered list (all 200,000 rows), sorted by a click on the title
// column, which alternates ascending and descending as the raw loop does.
void BM_BookListSortTitleClick(benchmark::State& state) {
    library();
    TFrmBookData list(nullptr);
    list.InitForm();
    list.SbtFindClick(nullptr);
    TVQColumn* title = list.DBGrid1->FindColumnByFieldName("Name");
    for (auto _ : state) {
        list.DBGrid1TitleClick(title);
        benchmark::DoNotOptimize(list.ADOqData->RecordCount());
    }
}
BENCHMARK(BM_BookListSortTitleClick)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
