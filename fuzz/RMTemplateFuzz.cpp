// Fuzz target: a report template (.rmt) on arbitrary bytes, read for its
// description and picture and then for its report.
#include "FuzzSupport.h"
#include "report/barcode/RM_BarCodeView.h"
#include "report/model/RM_Report.h"

#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStart();
    FuzzQuietDialogs();
    RMRegisterBuiltInAddIns();
    const std::string f = FuzzScratchFile(data, size, ".rmt");
    TRMReport r;
    TRMLines description;
    std::string picture;
    r.LoadTemplate(f, &description, &picture, false);
    r.LoadTemplate(f, nullptr, nullptr, true);
    return 0;
}
