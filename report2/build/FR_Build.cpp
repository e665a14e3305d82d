// Building a report: the design kept aside while scripts change it, one or
// two passes (the first counts the pages for TOTALPAGES), dialog pages,
// then every report page once per master record, and the progress the
// build reports.
#include "Application.h"
#include "SysUtils.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Report.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Parser.h"

TfrOutputHooks& OutputHooks() {
    static TfrOutputHooks hooks;
    return hooks;
}

void TfrReport::DoProgress(int n) {
    if (OnProgress) {
        OnProgress(n);
        return;
    }
    if (!ShowProgress || !OutputHooks().ProgressLine) return;
    std::string line = ProgressPrefix + "  " + IntToStr(n);
    if ((TwoPass && FinalPass && !CountingPass) && TotalPages > 0) line += " 从 " + IntToStr(TotalPages);
    OutputHooks().ProgressLine(line);
    Application->ProcessMessages();
}

bool TfrReport::BuildReport() {
    SelectPrinterByName(PrinterName);
    const bool printingMode = PrintingMode;
    PrintingMode = true;
    BuildDate = Date();
    BuildTime = Time();
    CurrentPage = nullptr;
    CurrentBand = nullptr;
    OutputReport = CurrentReport = this;
    TwoPassRequested = TwoPass;
    EngineParser->OnGetValue = [this](const std::string& n, Variant& v) { GetVariableValue(n, v); };
    EngineParser->OnFunction = [this](const std::string& n, const Variant& p1, const Variant& p2, const Variant& p3,
                                      Variant& v) { DoFunction(n, p1, p2, p3, v); };

    TMemoryStream design;
    WriteReport(design);
    if (OnBeginDoc) OnBeginDoc();
    bool ok = prepare();
    if (OnEndDoc) OnEndDoc();
    const bool failed = EngineErrorFlag;
    const std::string errorText = EngineErrorText;

    design.SetPosition(0);
    const std::string fileName = FileName;
    ReadReport(design);
    FileName = fileName;
    CurrentReport = OutputReport = this;

    FinalPass = false;
    if (DialogCancelled) {
        ok = false;
        EMFPages.Clear();
    }
    if (failed) {
        Application->MessageBox(errorText, "错误", MB_OK | MB_ICONERROR);
        EMFPages.Clear();
        ok = false;
    }
    CountingPass = false;
    // The design was read back: nothing may point into the old one.
    CurrentBand = nullptr;
    CurrentPage = nullptr;
    CurrentView = nullptr;
    PageIndex = 0;
    PrintingMode = printingMode;
    return ok && EMFPages.Count() > 0;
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
            BuildPages();
            TotalPages = EMFPages.Count();
            TwoPass = false;
            if (Terminated) {
                EMFPages.Clear();
            } else {
                reset();
                ProgressPrefix = "正在处理页:";
                TwoPass = true;
                BuildPages();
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
        BuildPages();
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
    AppendToPrevious = AppendFooterDone = false;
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
                if (i + 1 < Pages.Count() && Pages[i + 1]->PrintToPrevPage) {
                    --PageIndex;
                    AppendToPrevious = true;
                } else {
                    AppendToPrevious = false;
                    PageIndex = EMFPages.Count();
                    DoProgress(PageIndex);
                }
                if (Terminated) break;
            }
            DoProgress(PageIndex);
            if (multiple) Dataset->MoveNext();
        } while (!Terminated && multiple && !Dataset->AtEnd());
    }
    for (int i = 0; i < Pages.Count(); ++i)
        if (Pages[i]->Type == ptReport) Pages[i]->EndBuild();
    for (int i = 0; i < Pages.Count(); ++i)
        if (Pages[i]->Type == ptDialog) Pages[i]->EndBuild();
    if (multiple) Dataset->EndRun();
}
