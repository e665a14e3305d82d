// Building a report: the design kept aside while scripts change it, one or
// two passes (the first counts the pages for TOTALPAGES), dialog pages,
// then every report page once per master record, and the progress the
// build reports.
#include <chrono>
#include <new>
#include <optional>
#include <stdexcept>

#include "Application.h"
#include "BuildCeilings.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_TextLayout.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Parser.h"

TfrOutputHooks& OutputHooks() {
    static TfrOutputHooks hooks;
    return hooks;
}

void TfrReport::FireBeforePrint(TfrView* view) {
    if (!view->BlobDataSet || view->BlobFieldName.empty()) return;
    TField* field = view->BlobDataSet->FindField(view->BlobFieldName);
    if (field && IsBlobType(field->DataType())) view->LoadFromBlob(field);
}

void TfrReport::DoProgress(int n) {
    if (OnProgress) {
        OnProgress(n);
        return;
    }
    if (!ShowProgress || !OutputHooks().ProgressLine) return;
    std::string line = ProgressPrefix + "  " + IntToStr(n);
    if (((TwoPass && FinalPass && !CountingPass) || ExportFilter) && TotalPages > 0)
        line += " 从 " + IntToStr(TotalPages);
    OutputHooks().ProgressLine(line);
    // The window is painted and Cancel heard some fifty times a second: a
    // list of fifty thousand pages spent most of its time painting a line
    // no one could read at every page.
    static std::chrono::steady_clock::time_point heard;
    const auto now = std::chrono::steady_clock::now();
    if (now - heard < std::chrono::milliseconds(20)) return;
    heard = now;
    Application->ProcessMessages();
}

namespace {
// A report's design as a build found it.
struct KeptDesign {
    explicit KeptDesign(TfrReport* report)
        : Variables(report->Dictionary.Variables), FieldAliases(report->Dictionary.FieldAliases),
          BandDatasources(report->Dictionary.BandDatasources) {
        report->WriteReport(Stream);
    }
    TMemoryStream Stream;
    TfrVariables Variables, FieldAliases, BandDatasources;
};

// The dictionary's lists as they were, not as read again: reading takes a
// list that starts with a variable for an old one and turns its names
// around, so the build would find those variables made categories.
void giveListsBack(TfrReport* report, const KeptDesign& design) {
    report->Dictionary.Variables.Assign(design.Variables);
    report->Dictionary.FieldAliases.Assign(design.FieldAliases);
    report->Dictionary.BandDatasources.Assign(design.BandDatasources);
}

// Scripts may have changed objects while building: the design goes back to
// what was kept before, under its own file name.
void restoreDesign(TfrReport* report, KeptDesign& design) {
    design.Stream.SetPosition(0);
    const std::string fileName = report->FileName;
    report->ReadReport(design.Stream);
    report->FileName = fileName;
    giveListsBack(report, design);
}

// The design's own pages go aside (into own, in the order the reports are
// given) and a copy read from its stream takes their place for the build.
// What the copy cannot make was said when the design was loaded, and is
// said again when it is read back.
void buildOnCopy(TfrReport* report, KeptDesign& design, std::vector<std::unique_ptr<TfrPages>>& own) {
    own.push_back(std::make_unique<TfrPages>(report));
    report->Pages.Swap(*own.back());
    design.Stream.SetPosition(1);
    StreamVersion = frCurrentVersion;
    EngineErrorFlag = false;
    try {
        report->Pages.ReadFromStream(design.Stream);
    } catch (const EClassNotFound&) {
    }
    // The pages' stream holds the dictionary too, read as an old file's.
    giveListsBack(report, design);
    EngineErrorFlag = false;
    EngineErrorText.clear();
}

// The design as it was kept (its dictionary and printer from the stream),
// with its own pages back in place of the copy the build ran over.
void giveDesignBack(TfrReport* report, KeptDesign& design, std::vector<std::unique_ptr<TfrPages>>& own,
                    size_t k) {
    restoreDesign(report, design);
    if (k < own.size() && own[k]) {
        report->Pages.Swap(*own[k]);
        own[k].reset();
    }
}

// Whether the next report of a composite goes on on the sheet the last
// report ended on: its first report page prints on the previous page, and
// that sheet (the last prepared page, else the last report's last page)
// has the same paper and orientation.
bool continuesOnSheet(TfrReport* last, TfrReport* next) {
    TfrPage* first = nullptr;
    for (int i = 0; i < next->Pages.Count() && !first; ++i)
        if (next->Pages[i]->Type == ptReport) first = next->Pages[i];
    if (!first || !first->PrintToPrevPage) return false;
    int size, width, height, orientation;
    if (OutputReport && OutputReport->EMFPages.Count() > 0) {
        const TfrPageInfo& sheet = OutputReport->EMFPages[OutputReport->EMFPages.Count() - 1];
        size = sheet.PaperSize, width = sheet.PaperWidth, height = sheet.PaperHeight, orientation = sheet.Orientation;
    } else if (last->Pages.Count() > 0) {
        const TfrPage* p = last->Pages[last->Pages.Count() - 1];
        size = p->PaperSize, width = p->PaperWidth, height = p->PaperHeight, orientation = p->Orientation;
    } else {
        return false;
    }
    return first->PaperSize == size && first->Orientation == orientation &&
           (first->PaperSize != frCustomPaper || (first->PaperWidth == width && first->PaperHeight == height));
}

// One pass over the pages. Memory that runs out stops the build with its
// message, as every ceiling does, instead of ending the program: the
// pages go first, since the message needs memory too. An error no band
// caught stops it under the same box as one a band caught.
void buildPass(TfrReport* report) {
    try {
        report->BuildPages();
    } catch (const Exception& e) {
        RecordBuildError(e.Message);
    } catch (const std::bad_alloc&) {
        report->EMFPages.ClearAll();
        EngineErrorFlag = false;
        StopBuild(BuildCeilings::OutOfMemoryMessage());
    } catch (const std::length_error&) {
        report->EMFPages.ClearAll();
        EngineErrorFlag = false;
        StopBuild(BuildCeilings::OutOfMemoryMessage());
    }
}
} // namespace

bool TfrReport::BuildReport() {
    SelectPrinterByName(PrinterName);
    const bool printingMode = PrintingMode;
    PrintingMode = true;
    // However the build ends, an error thrown from an expression included,
    // nothing is left pointing into the pages it ran over: the next build
    // (or drawing) would take a band of this one as its own.
    StartBuildClock();
    frWrapBreak = [] { return BuildInterrupted(); };
    ScopeExit clean([printingMode] {
        StopBuildClock();
        frWrapBreak = nullptr;
        CountingPass = false;
        CurrentBand = nullptr;
        CurrentPage = nullptr;
        CurrentView = nullptr;
        PageIndex = 0;
        PrintingMode = printingMode;
    });
    // Memory may run out anywhere a build allocates, its own events and the
    // copies of the design included, not only while it fills pages.
    auto build = [&]() -> bool {
        BuildDate = Date();
        BuildTime = Time();
        CurrentPage = nullptr;
        CurrentBand = nullptr;
        OutputReport = CurrentReport = this;
        TwoPassRequested = TwoPass;
        EngineParser->OnGetValue = [this](const std::string& n, Variant& v) { GetVariableValue(n, v); };
        EngineParser->OnFunction = [this](const std::string& n, const Variant& p1, const Variant& p2, const Variant& p3,
                                          Variant& v) { DoFunction(n, p1, p2, p3, v); };

        KeptDesign design(this);
        auto* composite = dynamic_cast<TfrCompositeReport*>(this);
        std::vector<std::unique_ptr<KeptDesign>> parts;
        if (composite)
            for (TfrReport* r : composite->Reports) {
                parts.push_back(std::make_unique<KeptDesign>(r));
                if (r->OnBeginDoc) r->OnBeginDoc();
            }
        if (OnBeginDoc) OnBeginDoc();
        // The build runs over a copy of each design read from its stream,
        // while the design's own pages and objects stand aside untouched:
        // whoever holds one across a build (the designer and its undo
        // history, a window, a test) still holds the design, whatever the
        // scripts changed. A build that throws still gives them back.
        std::vector<std::unique_ptr<TfrPages>> own;
        ScopeExit giveBack([&] {
            if (composite)
                for (size_t i = 0; i < parts.size(); ++i) giveDesignBack(composite->Reports[i], *parts[i], own, i + 1);
            giveDesignBack(this, design, own, 0);
            CurrentReport = OutputReport = this;
        });
        buildOnCopy(this, design, own);
        if (composite)
            for (size_t i = 0; i < parts.size(); ++i) buildOnCopy(composite->Reports[i], *parts[i], own);
        CurrentPage = nullptr;
        Pages.PrepareAlignedObjects();
        PrintingMode = true;
        CurrentReport = OutputReport = this;
        bool ok = prepare();
        if (OnEndDoc) OnEndDoc();
        const bool failed = EngineErrorFlag;
        const std::string errorText = EngineErrorText;

        if (composite)
            for (size_t i = 0; i < parts.size(); ++i) {
                TfrReport* r = composite->Reports[i];
                if (r->OnEndDoc) r->OnEndDoc();
            }
        giveBack.Dismiss();
        if (composite)
            for (size_t i = 0; i < parts.size(); ++i) giveDesignBack(composite->Reports[i], *parts[i], own, i + 1);
        giveDesignBack(this, design, own, 0);
        CurrentReport = OutputReport = this;

        FinalPass = false;
        if (DialogCancelled) {
            ok = false;
            EMFPages.Clear();
        }
        if (failed) {
            EMFPages.Clear();
            Application->MessageBox(errorText, "错误", MB_OK | MB_ICONERROR);
            ok = false;
        }
        // The last pages are finished too: the report keeps every page packed.
        EMFPages.PackOpenPages();
        return ok && EMFPages.Count() > 0;
    };
    try {
        return build();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {}
    EMFPages.ClearAll();
    EngineErrorFlag = false;
    try {
        Application->MessageBox(BuildCeilings::OutOfMemoryMessage(), "错误", MB_OK | MB_ICONERROR);
    } catch (const std::bad_alloc&) {
        // Not even the box could be shown; the build still says it failed.
    }
    return false;
}

bool TfrReport::prepare() {
    auto reset = [this] {
        Terminated = false;
        CountingPass = false;
        FinalPass = true;
        PageIndex = 0;
        EMFPages.Clear();
    };
    reset();
    TotalPages = 0;
    const bool window = !OnProgress && ShowProgress && OutputHooks().RunWithProgress;
    const std::string caption = "正在准备报表" + (Title.empty() ? std::string() : " - " + Title);
    auto close = [this, window] {
        if (window && OutputHooks().CloseProgress) OutputHooks().CloseProgress(Terminated);
    };
    if (TwoPass) {
        auto passes = [this, reset, close] {
            CountingPass = true;
            FinalPass = false;
            buildPass(this);
            TotalPages = EMFPages.Count();
            TwoPass = false;
            if (Terminated) {
                EMFPages.Clear();
            } else {
                reset();
                ProgressPrefix = "正在处理页:";
                TwoPass = true;
                buildPass(this);
            }
            TwoPass = true;
            close();
        };
        ProgressPrefix = "进行第一次处理:";
        if (!window) {
            passes();
            return !Terminated;
        }
        return OutputHooks().RunWithProgress(this, caption, ProgressPrefix, passes) && !Terminated;
    }
    ProgressPrefix = "正在处理页:";
    auto pass = [this, close] {
        buildPass(this);
        close();
    };
    if (!window) {
        pass();
        return !Terminated;
    }
    return OutputHooks().RunWithProgress(this, caption, ProgressPrefix, pass) && !Terminated;
}

void TfrReport::BuildPages() {
    CanRebuild = true;
    PrintingMode = true;
    CurrentReport = this;
    Dictionary.ClearCache();
    EngineErrorFlag = false;
    const bool multiple = ReportType == rtMultiple && Dataset;
    if (multiple) {
        Dataset->BeginRun();
        Dataset->MoveFirst();
    }
    if (!(TwoPass && FinalPass)) {
        ViewNotifyList.clear();
        DialogCancelled = false;
    }
    // Inside a composite the report before may have left a sheet to go on.
    if (OutputReport == this) AppendToPrevious = AppendFooterDone = false;
    int lastBuilt = -1;
    for (int i = 0; i < Pages.Count(); ++i)
        if (Pages[i]->Visible && Pages[i]->Type == ptReport && !Pages[i]->IsSubReportPage) lastBuilt = i;
    auto terminated = [this] { return Terminated || (OutputReport && OutputReport->Terminated); };
    for (int i = 0; i < Pages.Count() && !DialogCancelled; ++i)
        if (Pages[i]->Type == ptDialog) Pages[i]->StartBuild();
    if (!DialogCancelled) {
        for (int i = 0; i < Pages.Count(); ++i)
            if (Pages[i]->Type == ptReport) Pages[i]->StartBuild();
        for (int i = 0; i < Pages.Count(); ++i)
            if (Pages[i]->Type == ptReport) Pages[i]->PrepareBindings();
        do {
            DoProgress(PageIndex + 1);
            for (int i = 0; i < Pages.Count(); ++i) {
                TfrPage* page = Pages[i];
                CurrentPage = page;
                if (!page->Visible) {
                    page->RunScript(page->Script);
                    continue;
                }
                if (page->Type != ptReport || page->IsSubReportPage) continue;
                page->RunPage();
                const bool onSameSheet = i >= lastBuilt ? NextInComposite && (!multiple || Dataset->AtEnd()) &&
                                                              continuesOnSheet(this, NextInComposite)
                                                        : i + 1 < Pages.Count() && Pages[i + 1]->PrintToPrevPage;
                if (onSameSheet) {
                    --PageIndex;
                    AppendToPrevious = true;
                } else {
                    AppendToPrevious = false;
                    PageIndex = OutputReport->EMFPages.Count();
                    DoProgress(PageIndex);
                }
                if (terminated()) break;
            }
            DoProgress(PageIndex);
            if (multiple) Dataset->MoveNext();
        } while (!terminated() && multiple && !Dataset->AtEnd());
    }
    for (int i = 0; i < Pages.Count(); ++i)
        if (Pages[i]->Type == ptReport) Pages[i]->EndBuild();
    for (int i = 0; i < Pages.Count(); ++i)
        if (Pages[i]->Type == ptDialog) Pages[i]->EndBuild();
    if (multiple) Dataset->EndRun();
}

void TfrCompositeReport::BuildPages() {
    CanRebuild = true;
    PageIndex = 0;
    AppendToPrevious = AppendFooterDone = false;
    if (Dataset) {
        Dataset->BeginRun();
        Dataset->MoveFirst();
    }
    do {
        for (size_t i = 0; i < Reports.size() && !Terminated; ++i) {
            TfrReport* r = Reports[i];
            // Each record builds every report from its design as it was;
            // the report's pages are then new ones, prepared again.
            std::optional<KeptDesign> design;
            if (Dataset) design.emplace(r);
            const bool twoPass = r->TwoPass, finalPass = r->FinalPass;
            r->TwoPass = TwoPass && !Dataset;
            r->FinalPass = FinalPass;
            r->Terminated = false;
            r->NextInComposite = i + 1 < Reports.size() ? Reports[i + 1] : nullptr;
            OutputReport = this;
            r->BuildPages();
            r->NextInComposite = nullptr;
            r->TwoPass = twoPass;
            r->FinalPass = finalPass;
            if (r->Terminated) Terminated = true;
            if (design) restoreDesign(r, *design);
            CurrentReport = OutputReport = this;
        }
        if (Dataset) Dataset->MoveNext();
    } while (!Terminated && Dataset && !Dataset->AtEnd());
    if (Dataset) Dataset->EndRun();
}
