// The grid print component: a grid of 1,000, 10,000 and 20,000 rows laid out into
// recorded pages (pages per second, and the time per row, which must not
// grow with the count), side by side in one run with the second grid
// library printing the same rows into its preview; and the boxed text
// export of 100,000 rows beside its floor: the same bytes converted and
// written with no report behind them.
#include <benchmark/benchmark.h>

#include <iconv.h>  // the floor converts as a plain program would

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "DB.h"
#include "Forms.h"
#include "SysUtils.h"
#include "gridlib/grid/DBGridEh.h"
#include "gridlib/print/PrViewEh.h"
#include "gridlib/print/PrnDbgeh.h"
#include "Gbk.h"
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
BENCHMARK(GridReportPages)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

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
// Timed over as many runs as its floor, not one: a single run was as much
// the machine's moment as the export.
BENCHMARK(GridReportExportText)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor under the export: its very lines, already laid out, copied line
// by line into a buffer as a formatter would make them, converted to code
// page 936 with iconv and written. No report, no expressions, no boxes to
// join: what any export of the same bytes must at least cost. The file it
// writes is checked once against the export's, byte for byte.
void GridReportExportTextFloor(benchmark::State& state) {
    RegisterGridReportFunctions();
    const int rows = int(state.range(0));
    auto data = Books(rows);
    TVQPrintGrid pg(nullptr);
    pg.SetDataSet(data.get());
    const std::string reference = "bench-grid-export-ref-" + std::to_string(::getpid()) + ".txt";
    const std::string file = "bench-grid-export-floor-" + std::to_string(::getpid()) + ".txt";
    pg.ExportText(reference);
    auto read = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    const std::string bytes = read(reference);
    std::vector<std::string> lines;
    const std::string text = GbkToUtf8(bytes);
    for (std::size_t from = 0, p; (p = text.find("\r\n", from)) != std::string::npos; from = p + 2)
        lines.push_back(text.substr(from, p - from));
    iconv_t cd = iconv_open("CP936", "UTF-8");
    std::string line, out;
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        for (const std::string& l : lines) {
            line.assign(l);
            line += "\r\n";
            out.resize(line.size());
            char* in = line.data();
            char* o = out.data();
            std::size_t inLeft = line.size(), outLeft = out.size();
            iconv(cd, &in, &inLeft, &o, &outLeft);
            std::fwrite(out.data(), 1, out.size() - outLeft, f);
        }
        std::fclose(f);
    }
    iconv_close(cd);
    if (read(file) != bytes) state.SkipWithError("the floor did not write the export's bytes");
    state.SetItemsProcessed(state.iterations() * rows);
    std::filesystem::remove(file);
    std::filesystem::remove(reference);
}
BENCHMARK(GridReportExportTextFloor)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
