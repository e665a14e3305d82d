// The report engine building hostile designs: every input that reads as a
// design (.rmf) is built, its pages unpacked and the first ones drawn as
// the preview draws them. A design may hold any number in any field, any
// script and any data source; the build must end, on its pages or with its
// message, without a fault. Messages are answered by the dialog seam,
// installed before the engine starts.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Graphics.h"
#include "report/barcode/RM_BarCodeView.h"
#include "report/model/RM_Report.h"

namespace {

// A design may ask for more than a quick run can give (a million records
// of a counted source, a script that breaks pages in a loop): past these
// the build is stopped as the progress window's Cancel stops it. Enough
// for every break, column and group the engine makes on a few pages.
constexpr int kMaxPages = 60;
constexpr int kMaxBands = 3000;
// A script that loops for ever stops at the interpreter's step limit with
// its message; the engine's own limit is ten million lines, minutes of an
// instrumented run, so a quick run stops it sooner the same way.
constexpr long kMaxScriptSteps = 20000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStart();
    FuzzQuietDialogs();
    RMRegisterBuiltInAddIns();
    RMInterpreter().MaxSteps = kMaxScriptSteps;
    TMemoryStream input;
    input.WriteBuffer(data, int64_t(size));
    input.SetPosition(0);
    TRMReport report;
    if (!report.LoadFromStream(input)) return 0;
    report.ShowProgress = false;
    int bands = 0;
    report.OnBeginBand = [&](TRMBandView*) {
        if (++bands > kMaxBands) report.Terminated = true;
    };
    report.OnEndPage = [&](int pageNo) {
        if (pageNo + 1 >= kMaxPages) report.Terminated = true;
    };
    try {
        if (!report.PrepareReport()) return 0;
    } catch (const Exception&) {
        // A refusal is the engine doing its work.
        return 0;
    }
    TBitmap sheet;
    sheet.SetSize(200, 280);
    for (int i = 0; i < report.EMFPages.Count() && i < 3; ++i) {
        report.EMFPages[i].Visible = true;
        try {
            report.EMFPages.Draw(i, sheet.Canvas(), TRect(-40, -30, 160, 250));
        } catch (const Exception&) {
        }
    }
    return 0;
}
