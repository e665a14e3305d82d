// The prepared pages of a built report: per page its paper, margins and
// metrics and a stream of the objects the bands wrote into it (a version
// byte, then object records in prepared mode), turned back into objects
// only while the page is drawn, edited or searched. A page the build has
// moved on from, and a page read from a file, keeps its stream packed: a
// long list kept as written held gigabytes. Every reader goes through this
// class, which unpacks. Also the prepared-report file (.frp), whose pages
// stand unpacked in it:
//
//   u8 24, u8 compressed (0), counted printer name, i32 page count,
//   per page: i32 end, i16 size, i32 width, i32 height, u8 orientation,
//             i32 bin, u8 margins on, 4 x i32 margins, page stream
//
// Files of versions 24 to 31 are read, and files without a version byte as
// version 0 (no bin, no margins).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report2/model/FR_Page.h"

// A prepared-report file this program cannot read: compressed pages, or the
// old form that holds each page as a Windows metafile.
class EUnsupportedPrepared : public EReadError {
public:
    using EReadError::EReadError;
};

struct TfrPageInfo {
    TRect PreviewRect;
    int16_t PaperSize = 0;
    int PaperWidth = 0, PaperHeight = 0;
    uint8_t Orientation = 0;
    int Bin = frDefaultBin;
    uint8_t MarginsOn = 0;
    TRect Margins;
    TfrPrinterMetrics PrinterMetrics{};
    bool Visible = false;
    // The page's bytes as written while the page is open (being built, or
    // made by hand); nullptr while they are packed.
    std::unique_ptr<TMemoryStream> Stream;
    // The bytes packed, and how many they unpack to, while Stream is
    // nullptr.
    std::string Packed;
    int64_t WrittenSize = 0;
    std::unique_ptr<TfrPage> Page;
};

class TfrEMFPages {
public:
    explicit TfrEMFPages(TfrReport* report) : report_(report) {}
    int Count() const { return int(pages_.size()); }
    TfrPageInfo& operator[](int i) { return *pages_[size_t(i)]; }
    // The pages' streams are kept for the next pages: a rebuild then
    // writes into memory it already has instead of asking the system
    // for it again page by page.
    void Clear();
    // Clear, and the kept streams let go too: what a build that ran out of
    // memory does before it says so.
    void ClearAll();
    // Exchanges the pages (not the report) with another list.
    void Swap(TfrEMFPages& other);
    void Delete(int index);
    // A new page at index (appended past the end) with the design page's
    // paper, margins and metrics and an empty stream, open.
    void Insert(int index, TfrPage* page);
    // The build's next page: every open page is packed first (a page the
    // build writes again opens again), then Insert at the end, then the
    // report's OnBeginPage.
    void Add(TfrPage* page);

    // The stream of page index to append to, unpacked first when packed.
    TMemoryStream& OpenPage(int index);
    // Packs page index; nothing when it is packed already.
    void PackPage(int index);
    void PackOpenPages();
    // The bytes of page index as written, whichever way it keeps them.
    std::string PageBytes(int index);
    // The bytes the pages keep now: packed pages as packed, open ones as
    // written (what BuildCeilings::MostHeldBytes bounds).
    int64_t HeldBytes() const;
    // The bytes written into the pages by records since they were cleared
    // (what BuildCeilings::MostWrittenBytes bounds).
    int64_t WrittenBytes() const { return written_; }
    void CountWritten(int64_t bytes) { written_ += bytes; }

    // Turns the page's stream into objects (replacing any loaded before).
    void ReadPageObjects(int index);
    // Writes the loaded objects back into the page's stream.
    void WritePageObjects(int index);
    // Reads the page's objects one at a time and hands each to the export
    // filter of the report (`TfrView::ExportObject`).
    void ExportPage(int index);

    // Draws page index scaled into rect. A page the preview no longer shows
    // (Visible clear) has its objects released instead, unless printing;
    // objects outside the canvas's clip are skipped except when printing
    // or recording.
    void DrawPage(int index, TCanvas* canvas, const TRect& rect, bool printing = false);

    // The object of page index under point (page pixels; without MarginsOn
    // mapped into the printable area less the margins), the topmost where
    // objects overlap. With click the report's OnObjectClick hears of it,
    // else OnMouseOverObject, which may change cursor; true when an event
    // was called.
    bool ObjectAtPoint(int index, TPoint point, int& cursor, bool click);

    // Reading clears the pages first; a file it cannot read raises, and
    // the caller keeps what it showed (see TfrReport::LoadPrepared).
    void ReadFromFile(TStream& s);
    void WriteToFile(TStream& s);

private:
    // An empty page of the page's paper, current while its objects are
    // read from s (the page's bytes), which stands after its version byte.
    std::unique_ptr<TfrPage> openPageStream(TfrPageInfo& info, TMemoryStream& s);
    // The page's bytes to read from: its own stream when open, else held
    // unpacked in `unpacked`.
    TMemoryStream& readable(TfrPageInfo& info, TMemoryStream& unpacked);
    std::unique_ptr<TMemoryStream> takeStream();
    void pack(TfrPageInfo& info);
    TfrReport* report_;
    std::vector<std::unique_ptr<TfrPageInfo>> pages_;
    std::vector<std::unique_ptr<TMemoryStream>> spare_;
    // The open pages (few: those a build is writing), and the bytes the
    // packed ones keep.
    std::vector<TfrPageInfo*> open_;
    int64_t packed_ = 0;
    int64_t written_ = 0;
};
