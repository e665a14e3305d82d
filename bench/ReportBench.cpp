// The report engine: building list reports (pages per second, and the cost
// per row at 1,000 against 10,000 rows), the same rows in the six-column
// layout the book list prints, loading and saving a report file, a built
// page of texts shrunk to fit drawn again, and one expression evaluated
// against the same arithmetic in C++; and what bounds a build: the memory
// a long list's pages hold and the time a page takes (50,000 pages), a
// design of dense rows of long texts stopped at its ceiling, and a memo
// of thousands of lines split one line a page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "DialogSeam.h"
#include "Graphics.h"
#include "Metafile.h"
#include "SysUtils.h"
#include "report/barcode/RM_BarCodeView.h"
#include "side/ListReport.h"

namespace {

// The text of the first built cell whose text starts with `prefix`, "" when
// none: a benchmark that built empty cells would time the wrong work.
std::string firstCell(TRMReport& report, const std::string& prefix) {
    if (report.EMFPages.Count() == 0) return {};
    TRMPage* p = report.EMFPages.UnpackPage(0);
    std::string found;
    for (auto& o : p->Objects) {
        std::string t;
        for (auto& l : o->Memo) t += l;
        if (found.empty() && t.rfind(prefix, 0) == 0) found = t;
    }
    report.EMFPages.FreeUnpacked(0);
    return found;
}

// Times the builds of a report of state.range(0) rows whose first cell
// starting with `prefix` must read `first`. The first build also fills the
// platform's font and text caches; the timed ones are the builds a user
// waits for afterwards.
void timeBuilds(benchmark::State& state, TRMReport& report, const std::string& prefix, const std::string& first) {
    report.PrepareReport();
    if (firstCell(report, prefix) != first) {
        state.SkipWithError("the report's cells are not filled");
        return;
    }
    int pages = 0;
    for (auto _ : state) {
        report.PrepareReport();
        pages += report.EMFPages.Count();
    }
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * state.range(0), benchmark::Counter::kIsRate);
}

void BM_BuildList(benchmark::State& state) {
    ListReport r(int(state.range(0)));
    timeBuilds(state, r.report, "图书", "图书0");
}
BENCHMARK(BM_BuildList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The book list as the library prints it: landscape, the library's name
// and the title, a framed header row on every page, six framed columns a
// row (the price right-aligned with two decimals), the count and the total,
// and "page n of m", which takes a second pass.
struct BookListReport {
    TComponent owner{nullptr};
    TRMUserDataset rows{&owner};
    TRMReport report{&owner};
    int n, i = 0;
    explicit BookListReport(int count) : n(count) {
        rows.SetName("RMDBDataSet1");
        rows.OnFirst = [this] { i = 0; };
        rows.OnNext = [this] { ++i; };
        rows.OnPrior = [this] { --i; };
        rows.OnCheckEOF = [this](bool& eof) { eof = i >= n; };
        rows.OnGetField = [this](const std::string& f) -> Variant {
            if (SameText(f, "Code")) return Format("B%.7d", i);
            if (SameText(f, "Name")) return "图书名称" + std::to_string(i);
            if (SameText(f, "Writer")) return "作者" + std::to_string(i % 500);
            if (SameText(f, "Publisher")) return "出版社" + std::to_string(i % 300);
            if (SameText(f, "SortCode")) return "TP" + std::to_string(i % 90);
            if (SameText(f, "BookPrice")) return Currency::FromRaw(int64_t(10 + i % 90) * 10000 + 5000);
            return Variant();
        };
        report.Variables["馆名"] = std::string("市图书馆");
        report.DoublePass = true;
        TRMPage* p = report.Pages[0];
        p->Orientation = 1;
        p->MarginLeft = p->MarginRight = 15000;
        p->MarginTop = p->MarginBottom = 12000;
        auto band = [&](TRMBandKind k, int top, int h, const char* ds = "") {
            auto* b = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
            b->SetBandType(k);
            b->CreateUniqueName(&report);
            b->SetBounds(0, top, p->PaperWidthPx(), h);
            b->SetDataSet(ds);
            return b;
        };
        auto memo = [&](int l, int t, int w, int h, const std::string& text, int align, bool frame) {
            auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
            m->CreateUniqueName(&report);
            m->SetBounds(l, t, w, h);
            m->Memo = {text};
            m->Font.Name = "宋体";
            m->SetAlignment(align);
            m->SetLayout(1);
            if (frame) m->SetFrameAll(true);
            return m;
        };
        const int left = p->PrintableLeft(), width = p->PrintableWidth();
        band(bkTitle, 20, 62);
        memo(left, 22, width, 24, "[馆名]", 2, false);
        memo(left, 48, width, 30, "图书清单", 2, false);
        band(bkPageHeader, 100, 26)->Flags |= bfOnFirstPage;
        band(bkMasterData, 140, 22, "RMDBDataSet1")->Name = "MasterData1";
        struct Col {
            const char* field;
            const char* caption;
            int width;
            bool amount;
        };
        const Col cols[] = {{"Code", "条码号", 80, false},      {"Name", "书名", 210, false},
                            {"Writer", "作者", 90, false},      {"Publisher", "出版社", 140, false},
                            {"SortCode", "分类号", 80, false}, {"BookPrice", "定价", 60, true}};
        int total = 0;
        for (const Col& c : cols) total += c.width;
        int x = left;
        for (size_t k = 0; k < std::size(cols); ++k) {
            const int w = k + 1 == std::size(cols) ? left + width - x : cols[k].width * width / total;
            memo(x, 101, w, 24, cols[k].caption, 2, true)->FillColor = TColor(0xEEEEEE);
            memo(x, 140, w, 22, std::string("[") + cols[k].field + (cols[k].amount ? " #N0.00]" : "]"),
                 cols[k].amount ? 1 : 0, true);
            x += w;
        }
        band(bkSummary, 180, 28);
        memo(left, 184, width, 22, "共 [COUNT(MasterData1)] 条    合计金额：[SUM([BookPrice]) #N0.00] 元", 1, false);
        band(bkPageFooter, 220, 26);
        memo(left, 224, width, 18, "第 [Page#] 页 共 [TotalPages#] 页", 2, false);
    }
};

void BM_BuildBookList(benchmark::State& state) {
    BookListReport r(int(state.range(0)));
    timeBuilds(state, r.report, "B", "B0000000");
}
BENCHMARK(BM_BuildBookList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SaveReportFile(benchmark::State& state) {
    ListReport r(1);
    for (auto _ : state) {
        TMemoryStream m;
        r.report.SaveToStream(m);
        benchmark::DoNotOptimize(m.Size());
    }
}
BENCHMARK(BM_SaveReportFile);

void BM_LoadReportFile(benchmark::State& state) {
    ListReport r(1);
    TMemoryStream m;
    r.report.SaveToStream(m);
    TRMReport other;
    for (auto _ : state) {
        m.SetPosition(0);
        other.LoadFromStream(m);
    }
}
BENCHMARK(BM_LoadReportFile);

// A built page of memos that shrink their 2,000-point text to fit, drawn
// again as the preview draws it on every scroll and zoom: the fitted size
// is found in a few measurements, where stepping down a point at a time
// took some 20 seconds a redraw of this page.
void BM_RedrawShrinkToFitPage(benchmark::State& state) {
    TFileStream f(BENCH_SOURCE_DIR "/fuzz/corpus/RMPreparedFuzz/prepared-shrink-to-fit-2000pt.rmp", fmOpenRead);
    TMemoryStream m;
    m.WriteBuffer(f.ReadRest());
    m.SetPosition(0);
    TRMReport r;
    if (!r.EMFPages.LoadFromStream(m) || r.EMFPages.Count() == 0) {
        state.SkipWithError("the page does not load");
        return;
    }
    TRMEMFPageRec& page = r.EMFPages[0];
    page.Visible = true;
    // Each text drawn in a font that fits its 100-pixel object, not the
    // 2,000 points (2,667 pixels) it was designed in.
    {
        TMetafile mf;
        TMetafileCanvas c(&mf);
        r.EMFPages.Draw(0, &c, TRect(0, 0, page.PageWidth, page.PageHeight));
        const auto texts = c.TextRecords();
        if (texts.empty() || std::any_of(texts.begin(), texts.end(), [](auto* t) { return std::abs(t->FontHeight) > 100; })) {
            state.SkipWithError("the texts are not shrunk to fit");
            return;
        }
    }
    TBitmap sheet;
    sheet.SetSize(page.PageWidth, page.PageHeight);
    for (auto _ : state) r.EMFPages.Draw(0, sheet.Canvas(), TRect(0, 0, page.PageWidth, page.PageHeight));
}
BENCHMARK(BM_RedrawShrinkToFitPage)->Unit(benchmark::kMillisecond);

void BM_ExpressionEngine(benchmark::State& state) {
    TRMReport r;
    r.Variables["A"] = 3.5;
    r.Variables["B"] = 2;
    for (auto _ : state) benchmark::DoNotOptimize(r.Calc("(A + B) * 2 - A / B + 1"));
}
BENCHMARK(BM_ExpressionEngine)->Iterations(1000000);

void BM_ExpressionNative(benchmark::State& state) {
    volatile double a = 3.5, b = 2;
    for (auto _ : state) benchmark::DoNotOptimize((a + b) * 2 - a / b + 1);
}
BENCHMARK(BM_ExpressionNative)->Iterations(1000000);

// ---------------------------------------------------------------- what bounds a build

// The process's peak resident size in MB since the last reset.
double peakMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}
// Starts measuring the peak afresh, from what the process holds now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The bytes the built pages keep.
double heldMB(TRMReport& report) {
    double bytes = 0;
    for (int i = 0; i < report.EMFPages.Count(); ++i) bytes += double(report.EMFPages[i].Stream.size());
    return bytes / (1 << 20);
}

// The list of the first benchmarks over rows for state.range(0) pages (48
// rows a page): peak memory, the bytes its pages keep, time per page.
void BM_BuildListPagesMemory(benchmark::State& state) {
    ListReport r(int(state.range(0)) * 48);
    r.report.ShowProgress = false;
    TSeamScript seam;
    double peak = 0, held = 0;
    int pages = 0;
    for (auto _ : state) {
        r.report.EMFPages.Clear();
        resetPeak();
        if (!r.report.PrepareReport()) state.SkipWithError("the list did not build");
        peak = peakMB();
        held = heldMB(r.report);
        pages += r.report.EMFPages.Count();
    }
    state.counters["pages"] = r.report.EMFPages.Count();
    state.counters["peakMB"] = peak;
    state.counters["heldMB"] = held;
    state.counters["ms/page"] = benchmark::Counter(pages / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildListPagesMemory)->Arg(1000)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond);

// The design of one-pixel rows of 10 KB texts each (a fuzz seed): the
// build stops at the bytes its pages may hold, with its message.
void BM_BuildDenseRowsDesign(benchmark::State& state) {
    RMRegisterBuiltInAddIns();
    TSeamScript seam;
    TSeamAnswer any;
    any.Result = IDOK;
    any.Repeat = true;
    seam.Expect(any);
    double peak = 0;
    for (auto _ : state) {
        TFileStream f(BENCH_SOURCE_DIR "/fuzz/corpus/RMBuildFuzz/template-dense-rows-memory.rmf", fmOpenRead);
        TMemoryStream m;
        m.WriteBuffer(f.ReadRest());
        m.SetPosition(0);
        TRMReport report;
        report.LoadFromStream(m);
        report.ShowProgress = false;
        resetPeak();
        report.PrepareReport();
        peak = peakMB();
        if (seam.Texts().empty()) state.SkipWithError("the build did not stop at its ceiling");
    }
    state.counters["peakMB"] = peak;
}
BENCHMARK(BM_BuildDenseRowsDesign)->Iterations(1)->Unit(benchmark::kSecond);

// A memo of state.range(0) lines in a band that may split, under a page
// header that leaves room for one line: a page a line. The time a page
// stays the same however long the memo.
void BM_SplitMemoLineAPage(benchmark::State& state) {
    const int lines = int(state.range(0));
    TRMReport report;
    report.ShowProgress = false;
    TRMPage* p = report.Pages[0];
    auto* d = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
    d->SetBandType(bkMasterData);
    d->CreateUniqueName(&report);
    d->SetBounds(0, 2000, 700, 24);
    d->SetDataSet("1");
    d->Flags |= bfBreaked | bfStretched;
    auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
    m->CreateUniqueName(&report);
    m->SetBounds(20, 2000, 300, 20);
    m->Flags |= flStretched;
    for (int i = 1; i <= lines; ++i) m->Memo.push_back("第" + std::to_string(i) + "行");
    auto* h = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
    h->SetBandType(bkPageHeader);
    h->CreateUniqueName(&report);
    h->SetBounds(0, 0, 700, p->PrintableHeight() - m->RowsHeight(1));
    h->Flags |= bfOnFirstPage;
    int pages = 0;
    for (auto _ : state) {
        report.PrepareReport();
        pages += report.EMFPages.Count();
    }
    if (report.EMFPages.Count() < lines) state.SkipWithError("the memo did not split a line a page");
    state.counters["pages"] = report.EMFPages.Count();
    state.counters["ms/page"] = benchmark::Counter(pages / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SplitMemoLineAPage)->Arg(1000)->Arg(16384)->Arg(65535)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
