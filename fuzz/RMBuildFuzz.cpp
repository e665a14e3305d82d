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

// The build runs to the engine's own limits (its page ceiling, its
// messages), bounded only by the fuzzer's time for one input: a design
// that builds without end, or far longer than its pages call for, shows
// as a timeout or an out-of-memory instead of being cut off here.
//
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
