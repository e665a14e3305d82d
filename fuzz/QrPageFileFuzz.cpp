// The grid report's page file over hostile input: every input is a page
// file opened as the preview opens one, then each page's text is read and
// the first pages are drawn as the preview draws them: every number a
// record holds reaches the canvas.
#include "FuzzSupport.h"
#include "Graphics.h"
#include "vq/gridprint/QrPrinter.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// A scratch file of this process, removed when it ends.
struct Scratch {
    std::string name = "/tmp/quillory-fuzz-" + std::to_string(getpid()) + ".qrp";
    ~Scratch() { std::remove(name.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Scratch scratch;
    FuzzStart();
    FILE* f = std::fopen(scratch.name.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    vq::gridprint::TQRPrinter printer;
    try {
        printer.LoadPages(scratch.name);
        for (int i = 0; i < printer.PageCount(); ++i)
            for (const TMetafileRecord* r : printer.Page(i)->TextRecords()) (void)r->Text.size();
        TBitmap sheet;
        sheet.SetSize(200, 280);
        // Placed as in a preview scrolled past the page's corner.
        for (int i = 0; i < printer.PageCount() && i < 3; ++i)
            const_cast<TMetafile*>(printer.Page(i))->Draw(sheet.Canvas(), TRect(-40, -30, 160, 250));
    } catch (const Exception&) {
        // A refusal is the reader doing its work.
    }
    return 0;
}
