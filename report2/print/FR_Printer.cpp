#include "report2/print/FR_Printer.h"

#include <cmath>
#include <cstdlib>

#include "PaperTable.h"
#include "Printers.h"

TfrPrinter* EnginePrinter = nullptr;

namespace {
const char* const kVirtualPrinter = "虚拟打印机";
const char* const kDefaultBin = "缺省";

int px(double tenthsMM) { return int(std::lround(tenthsMM * frPixelsPerInch / 254)); }
} // namespace

TfrPrinter::TfrPrinter() {
    PrinterNames.push_back(kVirtualPrinter);
    applyDeviceMode();
}

void TfrPrinter::SetPrinter(TPrinter* systemPrinter) {
    system_ = systemPrinter;
    PrinterNames = systemPrinter ? systemPrinter->Printers() : std::vector<std::string>{};
    PrinterIndex = systemPrinter && !PrinterNames.empty() ? std::max(0, systemPrinter->PrinterIndex()) : 0;
    PrinterNames.push_back(kVirtualPrinter);
    VirtualPrinterIndex = int(PrinterNames.size()) - 1;
    if (VirtualPrinterIndex == 0) PrinterIndex = 0;
    applyDeviceMode();
}

void TfrPrinter::SetPrinterIndex(int index) {
    if (index == PrinterIndex || index < 0 || index >= int(PrinterNames.size())) return;
    PrinterIndex = index;
    if (!IsVirtual() && system_) system_->SetPrinterIndex(index);
    applyDeviceMode();
}

void TfrPrinter::SetPrinterInfo(int paperSize, int width, int height, int orientation, int bin, bool force) {
    if (system_ && system_->Printing()) return;
    if (!force) {
        if (paperSize == frCustomPaper) {
            // A damaged file can give any int: differences are taken wide.
            if (PaperSize == frCustomPaper && std::llabs(int64_t(width) - PaperWidth) <= 1 &&
                std::llabs(int64_t(height) - PaperHeight) <= 1 &&
                orientation == Orientation)
                return;
        } else if (paperSize == PaperSize && orientation == Orientation && (bin == Bin || bin == frDefaultBin)) {
            return;
        }
    }
    PaperSize = paperSize;
    PaperWidth = width;
    PaperHeight = height;
    Orientation = orientation;
    Bin = bin;
    applyDeviceMode();
}

// Every printer offers the table's papers: a print queue takes any size,
// so the table is what a report can ask of it. Trays are the queue's own.
void TfrPrinter::applyDeviceMode() {
    PaperNames.clear();
    PaperCodes.clear();
    for (const TPaperRow& p : PaperTable()) {
        PaperNames.push_back(p.Name);
        PaperCodes.push_back(p.Code);
    }
    if (PaperSize != frCustomPaper) {
        if (const TPaperRow* p = FindPaperRow(PaperSize)) {
            PaperWidth = Orientation == 1 ? p->Height : p->Width;
            PaperHeight = Orientation == 1 ? p->Width : p->Height;
        }
    }
    BinNames = {kDefaultBin};
    BinCodes = {frDefaultBin};
    if (!IsVirtual() && system_) readDevice();
}

// The platform printer's own paper is left alone (other parts of the
// program print through it too); a print job sets it when it begins.
void TfrPrinter::readDevice() {
    try {
        int k = 0;
        for (const TPaperSource& src : system_->PaperSources(PrinterIndex)) {
            int n = PaperBinNumberOf(src.Keyword);
            BinNames.push_back(src.Name);
            BinCodes.push_back(n ? n : 256 + k);
            ++k;
        }
    } catch (const Exception&) {
        // A queue that cannot be asked falls back to the virtual printer.
        PrinterIndex = VirtualPrinterIndex;
        BinNames = {kDefaultBin};
        BinCodes = {frDefaultBin};
    }
}

TfrPrinterMetrics TfrPrinter::GetPrinterInfo() const {
    TfrPrinterMetrics m{};
    m[pmPageW] = px(PaperWidth);
    m[pmPageH] = px(PaperHeight);
    if (IsVirtual() || !system_) {
        m[pmOffX] = m[pmOffY] = px(50);
        m[pmPrnW] = m[pmPageW] - 2 * m[pmOffX];
        m[pmPrnH] = m[pmPageH] - 2 * m[pmOffY];
        return m;
    }
    // The device's unprintable margins; the page is the paper set here.
    const int dpiX = system_->GetDeviceCaps(LOGPIXELSX), dpiY = system_->GetDeviceCaps(LOGPIXELSY);
    const double kx = frPixelsPerInch / dpiX, ky = frPixelsPerInch / dpiY;
    m[pmDevW] = int(std::lround(PaperWidth / 254.0 * dpiX));
    m[pmDevH] = int(std::lround(PaperHeight / 254.0 * dpiY));
    m[pmDevOffX] = system_->GetDeviceCaps(PHYSICALOFFSETX);
    m[pmDevOffY] = system_->GetDeviceCaps(PHYSICALOFFSETY);
    m[pmDevPrnW] = m[pmDevW] - 2 * m[pmDevOffX];
    m[pmDevPrnH] = m[pmDevH] - 2 * m[pmDevOffY];
    m[pmOffX] = int(std::lround(m[pmDevOffX] * kx));
    m[pmOffY] = int(std::lround(m[pmDevOffY] * ky));
    m[pmPrnW] = int(std::lround(m[pmDevPrnW] * kx));
    m[pmPrnH] = int(std::lround(m[pmDevPrnH] * ky));
    return m;
}

int TfrPrinter::IndexOfPaperSize(int code) const {
    for (size_t i = 0; i < PaperCodes.size(); ++i)
        if (PaperCodes[i] == code) return int(i);
    return PaperCount() - 1;
}

int TfrPrinter::IndexOfBin(int code) const {
    for (size_t i = 0; i < BinCodes.size(); ++i)
        if (BinCodes[i] == code) return int(i);
    return 0;
}
