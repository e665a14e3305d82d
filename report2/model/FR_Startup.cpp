#include "report2/model/FR_Startup.h"

#include "Printers.h"
#include "report2/print/FR_Printer.h"

namespace {
int starts = 0;
} // namespace

void frStartup() {
    if (starts++ > 0) return;
    EnginePrinter = new TfrPrinter;
    try {
        EnginePrinter->SetPrinter(Printer());
    } catch (const Exception&) {
        // No usable printer: the engine works on the virtual one.
    }
}

void frShutdown() {
    if (starts == 0 || --starts > 0) return;
    delete EnginePrinter;
    EnginePrinter = nullptr;
}
