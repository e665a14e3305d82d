// Fuzz target: a prepared report (.rmp) on arbitrary bytes: the file, then
// every page it holds unpacked, as the preview does to show it, and the
// first pages drawn as the preview draws them, placed as in a view scrolled
// past the page's corner: every number a page holds reaches the canvas.
#include "FuzzSupport.h"
#include "Graphics.h"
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
    if (!r.EMFPages.LoadFromStream(m)) return 0;
    for (int i = 0; i < r.EMFPages.Count(); ++i) {
        try {
            r.EMFPages.UnpackPage(i);
        } catch (const Exception&) {
            // A damaged page refuses to unpack; the others still show.
        }
    }
    TBitmap sheet;
    sheet.SetSize(200, 280);
    for (int i = 0; i < r.EMFPages.Count() && i < 3; ++i) {
        r.EMFPages[i].Visible = true;
        try {
            r.EMFPages.Draw(i, sheet.Canvas(), TRect(-40, -30, 160, 250));
        } catch (const Exception&) {
        }
    }
    return 0;
}
