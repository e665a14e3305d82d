// The second report engine's readers over hostile files: every input is
// read as a report (.frf), as a prepared-report file (.frp) whose pages are
// then turned into objects, and as a dictionary (.frd). The messages a
// refused file shows are answered by the dialog seam.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_Startup.h"

namespace {

struct Engine {
    Engine() {
        FuzzStart();
        frStartup();
        EnginePrinter->SetPrinterIndex(EnginePrinter->VirtualPrinterIndex);
    }
};

std::unique_ptr<TMemoryStream> streamOf(const uint8_t* data, size_t size) {
    auto m = std::make_unique<TMemoryStream>();
    m->WriteBuffer(data, int64_t(size));
    m->SetPosition(0);
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Engine engine;
    TfrReport report(nullptr);
    report.ReadReport(*streamOf(data, size));
    try {
        report.EMFPages.ReadFromFile(*streamOf(data, size));
        for (int i = 0; i < report.EMFPages.Count(); ++i) report.EMFPages.ReadPageObjects(i);
    } catch (const Exception&) {
        // A refusal is the reader doing its work.
    }
    try {
        TfrDataDictionary d;
        auto s = streamOf(data, size);
        if (size > 0) StreamReadByte(*s);
        d.ReadFromStream(*s);
    } catch (const Exception&) {
    }
    return 0;
}
