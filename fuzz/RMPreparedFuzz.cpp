// Fuzz target: a prepared report (.rmp) on arbitrary bytes: the file, then
// every page it holds unpacked, as the preview does to show it.
#include "FuzzSupport.h"
#include "report/barcode/RM_BarCodeView.h"
#include "report/model/RM_Report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietDialogs();
    RMRegisterBuiltInAddIns();
    TMemoryStream m;
    m.WriteBuffer(std::string(reinterpret_cast<const char*>(data), size));
    m.SetPosition(0);
    TRMReport r;
    if (!r.EMFPages.LoadFromStream(m)) return 0;
    for (int i = 0; i < r.EMFPages.Count(); ++i) {
        try {
            r.EMFPages.UnpackPage(i);
        } catch (const Exception&) {
            // A damaged page refuses to unpack; the others still show.
        }
    }
    return 0;
}
