// Exporting prepared pages through an export filter: each page replayed
// object by object into the filter, inside the progress window, and what
// the filter wrote put into the file at the end, whole, so that a refused,
// cancelled or failed export leaves no file and never half of one.
#include "Application.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "report2/model/FR_ExportFilter.h"
#include "report2/model/FR_Report.h"

bool TfrReport::ExportPrepared(TfrExportFilter* filter, const std::string& fileName) {
    if (!filter) return false;
    bool written = false;
    withOwnPages([&] {
        const bool printingMode = PrintingMode;
        PrintingMode = true;
        ExportFilter = filter;
        filter->FileName = fileName;
        TMemoryStream out;
        ScopeExit end([&] {
            ExportFilter = nullptr;
            filter->Stream = nullptr;
            PrintingMode = printingMode;
        });
        std::string name = fileName;
        if (filter->OnBeforeExport) {
            bool accept = true;
            filter->OnBeforeExport(name, accept);
            if (!accept) return;
            filter->FileName = name;
        }
        if (filter->ShowModal() != mrOk) return;
        filter->Stream = &out;
        CurrentReport = OutputReport = this;
        TotalPages = EMFPages.Count();
        Terminated = false;
        filter->OnBeginDoc();
        auto job = [&] {
            for (int i = 0; i < EMFPages.Count() && !Terminated; ++i) {
                filter->OnBeginPage();
                EMFPages.ExportPage(i);
                DoProgress(i + 1);
                filter->OnEndPage();
            }
            if (!Terminated) filter->OnEndDoc();
        };
        ProgressPrefix = "正在处理页:";
        if (!OnProgress && ShowProgress && OutputHooks().RunWithProgress) {
            const std::string caption = "正在准备报表" + (Title.empty() ? std::string() : " - " + Title);
            OutputHooks().RunWithProgress(this, caption, ProgressPrefix, [&] {
                job();
                if (OutputHooks().CloseProgress) OutputHooks().CloseProgress(Terminated);
            });
        } else {
            job();
        }
        if (Terminated) return;
        filter->Stream = nullptr;
        AtomicWriteFile(filter->FileName, out.Bytes());
        written = true;
        if (filter->OnAfterExport) filter->OnAfterExport(filter->FileName);
    });
    return written;
}

void TfrReport::ExportData(TfrView* view) {
    if (ExportFilter) ExportFilter->OnData(view->Left, view->Top, view);
}

void TfrReport::ExportText(const TRect& rect, int x, int y, TfrView* view, int frameTyp, const std::string& text) {
    if (ExportFilter) ExportFilter->OnText(rect, x, y, view, frameTyp, text);
}
