// The second engine's designer, measured as the first engine's is in
// ReportDesignerBench (run the two together to compare): a full repaint of
// a page of 500 objects, one drag step over it, undo and redo of 100
// steps, and loading and saving a 500-object report; and the dictionary
// editor opened over 10,000 variables (target: 200 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_Dict.h"
#include "report2/model/FR_Startup.h"

namespace {

// Builds the 500-object page that every benchmark here measures: 20 master-data bands, each
// holding 24 memos in three rows of eight. For example, memo m = 10 of band b = 1 sits at x = 10 +
// 2*92 = 194 and y = 42 + 50 + 15 = 107. The last column ends at 10 + 7*92 + 90 = 744, inside the
// band's 760.
void Fill2(TfrReport& report) {
    // The static initialiser starts the engine and picks the printer only on the first call,
    // however many reports are filled.
    static bool started = [] {
        frStartup();
        EnginePrinter->SetPrinterIndex(EnginePrinter->VirtualPrinterIndex);
        EnginePrinter->SetPrinterInfo(9, 0, 0, 0, -1, true);
        return true;
    }();
    (void)started;
    // Points the global at this report, so each caller must clear it before the report goes out of
    // scope.
    CurrentReport = &report;
    // Adds a page only to an empty report, so filling a report twice stacks the objects on the
    // same page.
    if (report.Pages.Count() == 0) report.Pages.Add();
    TfrPage* p = report.Pages[0];
    for (int b = 0; b < 20; ++b) {
        auto* band = static_cast<TfrBandView*>(p->Add(CreateReportObject(gtBand, "")));
        band->SetBandType(btMasterData);
        band->Name = "MasterData" + std::to_string(b + 1);
        band->SetBounds(0, 40 + b * 50, 760, 48);
        for (int m = 0; m < 24; ++m) {
            auto* memo = static_cast<TfrMemoView*>(p->Add(CreateReportObject(gtMemo, "")));
            memo->Name = "Memo" + std::to_string(b * 24 + m + 1);
            memo->SetBounds(10 + (m % 8) * 92, 42 + b * 50 + (m / 8) * 15, 90, 14);
            memo->Memo = {"[Books.\"Name\"] " + std::to_string(m)};
            memo->Font.SetName("宋体");
            memo->FrameTyp = 15;
        }
    }
}

struct Open2 {
    TfrReport report{nullptr};
    // Declared after the report, so the form is destroyed first and never outlives the report it
    // is attached to.
    TfrDesignerForm form{true};
    Open2() {
        Fill2(report);
        form.Attach(&report);
        form.Show();
        // Lets the first show and paint finish before timing starts.
        ProcessEvents();
    }
    ~Open2() {
        form.Hide();
        // The report dies with this struct, so the global must not keep pointing at it.
        CurrentReport = nullptr;
    }
};

void BM_Designer2FullRepaint(benchmark::State& state) {
    Open2 o;
    for (auto _ : state) {
        o.form.PageBox->InvalidateContent();
        o.form.PageBox->Repaint();
    }
    state.counters["objects"] = double(o.report.Pages[0]->Count());
}
BENCHMARK(BM_Designer2FullRepaint)->Unit(benchmark::kMillisecond);

void BM_Designer2DragStep(benchmark::State& state) {
    Open2 o;
    TfrView* m = o.report.Pages[0]->View(30);
    const int x = m->Left + 5, y = m->Top + 5;
    // Hovers before pressing, as a real pointer does, so the press lands on the object under it.
    o.form.Surface.MouseMove({}, x, y);
    o.form.Surface.MouseDown(mbLeft, {}, x, y);
    int step = 0;
    for (auto _ : state) {
        // Alternates between +8 and the start point, so the object moves back and forth instead of
        // drifting off the page over many iterations.
        const int dx = (++step % 2) ? 8 : 0;
        o.form.Surface.MouseMove(TShiftState{ssLeft}, x + dx, y);
        o.form.PageBox->Repaint();
    }
    o.form.Surface.MouseUp(mbLeft, {}, x, y);
}
BENCHMARK(BM_Designer2DragStep)->Unit(benchmark::kMillisecond);

void BM_Designer2UndoRedo100(benchmark::State& state) {
    TfrReport report(nullptr);
    Fill2(report);
    TfrDesignSurface s(report.Pages[0]);
    TfrDesignHistory h;
    // A bare surface with no form; its recorded steps are forwarded into the history that is
    // undone and redone.
    s.OnRecordStep = [&](TfrUndoKind k, const std::vector<TfrView*>& objects) {
        h.RecordStep(k, s.Page(), 0, objects);
    };
    for (auto _ : state) {
        s.SelectOnly(report.Pages[0]->View(30));
        for (int i = 0; i < 100; ++i) s.ArrowKey(1, 0, TShiftState{ssCtrl});
        // Undo and Redo return false when nothing is left, so these loops replay every recorded
        // step.
        while (h.Undo(s.Page(), 0)) {}
        while (h.Redo(s.Page(), 0)) {}
        // Empties the history so the next pass starts with none.
        h.Clear();
    }
    CurrentReport = nullptr;
}
BENCHMARK(BM_Designer2UndoRedo100)->Unit(benchmark::kMillisecond);

void BM_Designer2LoadSave500(benchmark::State& state) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("bench-designer2-" + std::to_string(::getpid()) + ".frf")).string();
    {
        TfrReport r(nullptr);
        Fill2(r);
        r.WriteReportFile(file);
    }
    for (auto _ : state) {
        TfrReport r(nullptr);
        CurrentReport = &r;
        r.ReadReportFile(file);
        r.WriteReportFile(file);
    }
    CurrentReport = nullptr;
    std::filesystem::remove(file);
}
BENCHMARK(BM_Designer2LoadSave500)->Unit(benchmark::kMillisecond);

// The editor made (its variable tree built, the value shown) and shown,
// over 100 categories of 100 variables each.
void BM_Designer2DictionaryOf10000(benchmark::State& state) {
    TfrReport report{nullptr};
    Fill2(report);
    for (int c = 0; c < 100; ++c) {
        // Names with a leading space open a category; the 100 variables set after each one follow
        // it.
        report.Dictionary.Variables.SetVariable(" 类别" + std::to_string(c), "");
        for (int v = 0; v < 100; ++v)
            report.Dictionary.Variables.SetVariable("变量" + std::to_string(c * 100 + v), "[Books.\"Name\"] + 1");
    }
    for (auto _ : state) {
        // A fresh editor each pass, so building its variable tree is part of the timed cost.
        TfrDictForm f(&report);
        f.Show();
        ProcessEvents();
        f.Hide();
    }
    CurrentReport = nullptr;
}
BENCHMARK(BM_Designer2DictionaryOf10000)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
