// The second engine's view of the printer: the installed printers plus a
// virtual printer that needs no device, the papers and trays of the one
// selected, the paper in use and the page metrics in the engine's pixel
// unit (91.6256... to the inch on both axes), which pages, prepared pages
// and the preview copy. One instance, `EnginePrinter`, lives from start-up
// to shutdown.
#pragma once

#include <array>
#include <string>
#include <vector>

class TPrinter;

constexpr double frPixelsPerInch = 91.6256157635468;
constexpr int frDefaultBin = -1;
constexpr int frCustomPaper = 256;

// Device page width and height, page width and height in pixels, device
// left and top offsets, left and top offsets in pixels, device printable
// width and height, printable width and height in pixels.
using TfrPrinterMetrics = std::array<int, 12>;
enum { pmDevW, pmDevH, pmPageW, pmPageH, pmDevOffX, pmDevOffY, pmOffX, pmOffY, pmDevPrnW, pmDevPrnH, pmPrnW, pmPrnH };

class TfrPrinter {
public:
    TfrPrinter();

    std::vector<std::string> PrinterNames;
    int PrinterIndex = 0;
    int VirtualPrinterIndex = 0;
    std::vector<std::string> PaperNames;
    std::vector<int> PaperCodes;
    std::vector<std::string> BinNames;
    std::vector<int> BinCodes;
    int PaperSize = 9;
    int PaperWidth = 0, PaperHeight = 0;
    int Orientation = 0;
    int Bin = frDefaultBin;

    int PaperCount() const { return int(PaperCodes.size()); }
    bool IsVirtual() const { return PrinterIndex == VirtualPrinterIndex; }

    // Binds to the platform printer: its printers, then the virtual one
    // last; the platform's current printer is selected.
    void SetPrinter(TPrinter* systemPrinter);
    void SetPrinterIndex(int index);
    // Stores and applies a paper unless it is already set (force applies
    // it anyway): a custom size counts as set within 1 tenth of a
    // millimetre, another size when code and orientation match and the
    // tray matches or is the default.
    void SetPrinterInfo(int paperSize, int width, int height, int orientation, int bin, bool force);
    TfrPrinterMetrics GetPrinterInfo() const;
    // The index of a code; the last entry (the custom size) when absent.
    int IndexOfPaperSize(int code) const;
    // The index of a tray; 0 (the default tray) when absent.
    int IndexOfBin(int code) const;

private:
    TPrinter* system_ = nullptr;
    void applyDeviceMode();
    void readDevice();
};

extern TfrPrinter* EnginePrinter;
