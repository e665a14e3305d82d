// The grid print component: a grid of 1,000 and 10,000 rows laid out into
// recorded pages (pages per second, and the time per row, which must not
// grow with the count), side by side in one run with the second grid
// library printing the same rows into its preview; and the boxed text
// export of 100,000 rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "DB.h"
#include "Forms.h"
#include "SysUtils.h"
#include "gridlib/grid/DBGridEh.h"
#include "gridlib/print/PrViewEh.h"
#include "gridlib/print/PrnDbgeh.h"
#include "vq/VqMemTable.h"
#include "vq/gridprint/QrFunctions.h"
#include "vq/gridprint/VQPrintGrid.h"

using namespace vq::gridprint;

namespace {

// A call number, a Chinese title, an author and a copy count per row.
std::unique_ptr<TVqMemTable> Books(int rows) {
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->FieldDefs().Add("Code", ftString, 12);
    t->FieldDefs().Add("Title", ftString, 30);
    t->FieldDefs().Add("Author", ftString, 12);
    t->FieldDefs().Add("Qty", ftInteger);
    t->Open();
    for (int i = 0; i < rows; ++i) {
        t->Append();
        t->FieldByName("Code")->SetAsString(Format("B%.7d", i));
        t->FieldByName("Title")->SetAsString(Format("图书名称%.7d", i));
        t->FieldByName("Author")->SetAsString("作者" + std::to_string(i % 97));
        t->FieldByName("Qty")->SetAsInteger(i % 13);
        t->Post();
    }
    t->First();
    return t;
}

void GridReportPages(benchmark::State& state) {
    RegisterGridReportFunctions();
    const int rows = int(state.range(0));
    auto data = Books(rows);
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    pg.PageTitle1 = "馆藏清单";
    pg.SumOnEachPage = true;
    pg.SumPageColumn.Add("Qty,SUM(Qty)");
    long pages = 0;
    for (auto _ : state) {
        pg.SetActive(true);
        pg.Report()->Prepare();
        pages += pg.Report()->Printer().PageCount();
        pg.SetActive(false);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(GridReportPages)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same rows through the second grid library's grid printing.
void GridLibPreviewPages(benchmark::State& state) {
    const int rows = int(state.range(0));
    auto data = Books(rows);
    TForm form(nullptr);
    TDataSource source(&form);
    source.SetDataSet(data.get());
    auto* grid = new TDBGridEh(&form);
    grid->SetParent(&form);
    grid->SetDataSource(&source);
    TPrintDBGridEh print(nullptr);
    print.SetDBGridEh(grid);
    print.PageHeader()->CenterText()->Add("馆藏清单");
    TPreviewBox box(nullptr);
    long pages = 0;
    for (auto _ : state) {
        print.RenderGridPages(box.Printer());
        pages += box.Printer()->PageCount();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(GridLibPreviewPages)->Arg(10000)->Unit(benchmark::kMillisecond);

void GridReportExportText(benchmark::State& state) {
    RegisterGridReportFunctions();
    const int rows = int(state.range(0));
    auto data = Books(rows);
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    const std::string file = "bench-grid-export-" + std::to_string(::getpid()) + ".txt";
    for (auto _ : state) pg.ExportText(file);
    state.SetItemsProcessed(state.iterations() * rows);
    std::filesystem::remove(file);
}
BENCHMARK(GridReportExportText)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
