// The second report engine building hostile templates: every input that
// reads as a report (.frf or .frt) is built on the virtual printer, its
// pages read back and drawn onto a small bitmap. A template may hold any
// number in any field; the build must end, on a sensible number of pages
// or with its message, without a fault. Messages are answered by the
// dialog seam, installed before the engine starts.
#include <cstdint>
#include <string>

#include "BuildCeilings.h"
#include "FuzzSupport.h"
#include "Graphics.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_Startup.h"
#include "report2/print/FR_Printer.h"

namespace {

struct Engine {
    Engine() {
        FuzzStart();
        frStartup();
        EnginePrinter->SetPrinterIndex(EnginePrinter->VirtualPrinterIndex);
        // A template that runs away stops at this many pages: enough for
        // every break the engine makes, few enough for a quick run.
        BuildCeilings::MostPages = 200;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Engine engine;
    TMemoryStream input;
    input.WriteBuffer(data, int64_t(size));
    input.SetPosition(0);
    TfrReport report(nullptr);
    report.ShowProgress = false;
    if (!report.ReadReport(input)) return 0;
    try {
        if (!report.BuildReport()) return 0;
        TBitmap sheet;
        sheet.SetSize(200, 280);
        for (int i = 0; i < report.EMFPages.Count() && i < 3; ++i) {
            report.EMFPages[i].Visible = true;
            report.EMFPages.DrawPage(i, sheet.Canvas(), TRect(0, 0, 200, 280));
        }
    } catch (const Exception&) {
        // A refusal is the engine doing its work.
    }
    return 0;
}
