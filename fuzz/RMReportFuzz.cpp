// Fuzz target: a report design (.rmf) on arbitrary bytes. The load either
// succeeds or fails with its message; it never hangs, crashes or reads
// outside the bytes, and what it loaded saves again.
#include "FuzzSupport.h"
#include "report/barcode/RM_BarCodeView.h"
#include "report/model/RM_Report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStart();
    FuzzQuietDialogs();
    RMRegisterBuiltInAddIns();
    TMemoryStream m;
    m.WriteBuffer(std::string(reinterpret_cast<const char*>(data), size));
    m.SetPosition(0);
    TRMReport r;
    if (r.LoadFromStream(m)) {
        TMemoryStream out;
        r.SaveToStream(out);
    }
    return 0;
}
