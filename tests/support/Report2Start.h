// The second engine as its tests stand on it: started, the virtual printer
// selected with an A4 sheet upright (so stored printer names and page metrics
// do not depend on the machine's print queues), writing the stream version
// the stored files have.
#pragma once

#include "report2/io/FR_Stream.h"
#include "report2/model/FR_Startup.h"
#include "report2/print/FR_Printer.h"

inline void StartReport2OnTheVirtualPrinter() {
    frStartup();
    EnginePrinter->SetPrinterIndex(EnginePrinter->VirtualPrinterIndex);
    EnginePrinter->SetPrinterInfo(9, 0, 0, 0, -1, true);
    StreamVersion = 24;
}
