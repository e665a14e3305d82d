// The report designer: a full repaint of a page of 500 objects, one drag
// step over it (only the outlines' rectangles are shown again), undo and
// redo of 100 steps, and loading and saving a 500-object template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"

namespace {

// 20 bands of 25 memos each: 500 objects on one A4 page.
void Fill(TRMReport& report) {
    TRMPage* p = report.Pages[0];
    for (int b = 0; b < 20; ++b) {
        auto* band = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
        band->SetBandType(bkMasterData);
        band->CreateUniqueName(&report);
        band->SetBounds(0, 40 + b * 50, 760, 48);
        for (int m = 0; m < 24; ++m) {
            auto* memo = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
            memo->CreateUniqueName(&report);
            memo->SetBounds(10 + (m % 8) * 92, 42 + b * 50 + (m / 8) * 15, 90, 14);
            memo->Memo = {"[Books.\"Name\"] " + std::to_string(m)};
            memo->Font.Name = "宋体";
            memo->SetFrameAll(true);
        }
    }
}

struct Open {
    TRMReport report;
    TRMDesignerForm form{true};
    Open() {
        Fill(report);
        form.Attach(&report);
        form.Show();
        ProcessEvents();
    }
    ~Open() { form.Hide(); }
};

void BM_DesignerFullRepaint(benchmark::State& state) {
    Open o;
    for (auto _ : state) {
        // Invalidating first makes each Repaint redraw every object rather than finding nothing
        // changed.
        o.form.Page1->InvalidateContent();
        o.form.Page1->Repaint();
    }
    // The page's own object count is reported, so the counter follows whatever Fill actually adds.
    state.counters["objects"] = double(o.report.Pages[0]->Objects.size());
}
BENCHMARK(BM_DesignerFullRepaint)->Unit(benchmark::kMillisecond);

void BM_DesignerDragStep(benchmark::State& state) {
    Open o;
    TRMView* m = o.report.Pages[0]->Objects[30].get();
    // Five pixels in from the corner, so the press lands inside the object rather than on its
    // edge.
    const int x = m->Left + 5, y = m->Top + 5;
    o.form.Surface.MouseMove({}, x, y);
    o.form.Surface.MouseDown(mbLeft, {}, x, y);
    int step = 0;
    for (auto _ : state) {
        // The offset alternates 8, 0, 8, 0, so each step moves the object and the next one brings
        // it back, and it never drifts off the page.
        const int dx = (++step % 2) ? 8 : 0;
        o.form.Surface.MouseMove(TShiftState{ssLeft}, x + dx, y);
        o.form.Page1->Repaint();
    }
    // Releasing at the starting point ends the drag where it began.
    o.form.Surface.MouseUp(mbLeft, {}, x, y);
}
BENCHMARK(BM_DesignerDragStep)->Unit(benchmark::kMillisecond);

void BM_DesignerUndoRedo100(benchmark::State& state) {
    TRMReport report;
    Fill(report);
    TRMDesignSurface s(report.Pages[0]);
    TRMDesignHistory h;
    // Each undoable step the surface takes is recorded into h against the surface's page.
    s.OnRecordUndo = [&](TRMUndoKind k) { h.RecordUndo(k, s.Page(), 0); };
    for (auto _ : state) {
        // Reselecting each iteration makes the arrow keys move the same object every time.
        s.SelectOnly(report.Pages[0]->Objects[30].get());
        for (int i = 0; i < 100; ++i) s.ArrowKey(1, 0, TShiftState{ssCtrl});
        // Undo and Redo return false once nothing is left, so these loops walk the whole history.
        while (h.Undo(s.Page(), 0)) {
        }
        while (h.Redo(s.Page(), 0)) {
        }
        // Clearing leaves the next iteration with an empty history.
        h.Clear();
    }
}
BENCHMARK(BM_DesignerUndoRedo100)->Unit(benchmark::kMillisecond);

void BM_DesignerLoadSave500(benchmark::State& state) {
    // The process id keeps benchmark runs going at the same time from sharing one file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("bench-designer-" + std::to_string(::getpid()) + ".rmf")).string();
    {
        TRMReport r;
        Fill(r);
        // Saved before timing, so the first load has a template to read.
        r.SaveToFile(file);
    }
    for (auto _ : state) {
        TRMReport r;
        r.LoadFromFile(file);
        r.SaveToFile(file);
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_DesignerLoadSave500)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
