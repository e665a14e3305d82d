/*
 * Holds the engine's process-wide state: current-object pointers and error flags as plain globals,
 * plus a tool registry, compressor, watcher list, scratch lines, bitmaps and a hidden dialog form
 * made on first call. Function-local statics give the lazy creation; the bitmaps and the form are
 * allocated with new and never freed.
 */
#include "report/model/RM_Register.h"

#include "report/model/RM_Utils.h"

TRMReport* CurReport = nullptr;
TRMReport* MasterReport = nullptr;
TRMPage* CurPage = nullptr;
TRMBandView* CurBand = nullptr;
TRMView* CurView = nullptr;

namespace {
std::unique_ptr<std::vector<TRMToolInfo>> tools;
}

void RMRegisterTool(const std::string& caption, const std::string& bitmapName, std::function<void()> onClick) {
    if (!tools) tools = std::make_unique<std::vector<TRMToolInfo>>();
    tools->push_back({caption, bitmapName, std::move(onClick)});
}

// Answers -1 before any registration, which tells an absent registry from an empty one.
int RMGetToolCount() { return tools ? int(tools->size()) : -1; }

const TRMToolInfo* RMGetTool(int index) {
    return tools && index >= 0 && index < int(tools->size()) ? &(*tools)[size_t(index)] : nullptr;
}

TRMCompressor* RMGetCompressor() {
    static TRMCompressor compressor;
    return &compressor;
}

std::vector<TRMView*>& RMWatchers() {
    static std::vector<TRMView*> watchers;
    return watchers;
}

bool RMErrorFlag = false;
std::string RMErrorText;
bool RMFirstPass = false;
bool RMNoDataMode = false;

TRMLines& RMScratchLines() {
    static TRMLines lines;
    return lines;
}

namespace {
// Kept for the process: a bitmap may not outlive the application object.
TBitmap* newSquare8() {
    // Each call allocates a fresh bitmap, and none is ever deleted.
    auto* b = new TBitmap;
    b->SetWidth(8);
    b->SetHeight(8);
    return b;
}
} // namespace

TBitmap* RMScratchBitmap() {
    static TBitmap* bitmap = newSquare8();
    return bitmap;
}

TForm* RMDialogForm() {
    // Never freed: it may outlive the application object at exit.
    static TForm* form = [] {
        auto* f = new TForm(nullptr);
        f->SetName("RMDialogForm");
        f->SetBounds(-100, -100, 10, 10);
        return f;
    }();
    return form;
}

TBitmap* RMGetRegionHatch() {
    static TBitmap* hatch = [] {
        TBitmap* b = newSquare8();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) b->Canvas()->SetPixels(x, y, (x + y) % 2 ? TColor(0xC0C0C0) : clWhite);
        return b;
    }();
    return hatch;
}

TBitmap* RMGetBandBitmap() {
    // release takes the loaded bitmap out of its owner, so it lives for the process like the
    // others.
    static TBitmap* band = RMLoadBitmap("RM_BAND").release();
    return band;
}
