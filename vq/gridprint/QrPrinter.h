// The grid report's printer object: the pages of one run, each recorded as
// a metafile, with the run's status and progress for the progress window;
// the page file that keeps them; and the base of the export filters that
// receive the text of every page. It prints nothing itself: preview and
// print play the recorded pages onto their own canvases.
//
//   (empty) --BeginDoc--> qpsGenerating --NewPage*--> ... --EndDoc--> qpsFinished
//
// Invariant: while generating, Canvas() draws on the last page and the
// pages before it are complete; after EndDoc every page is complete.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Metafile.h"

class TPrinter;

namespace vq::gridprint {

enum TQRPrinterStatus { qpsPreparing, qpsGenerating, qpsFinished };

// A page file that is not one of ours, or is cut short or damaged.
class EQRPageFileError : public Exception {
public:
    using Exception::Exception;
};

// Receives the pages' text in reading order. Coordinates are the page's
// pixels; Start tells the page size in pixels.
class TQRExportFilter {
public:
    virtual ~TQRExportFilter() = default;
    virtual void Start(int pageWidth, int pageHeight) {}
    virtual void NewPage() {}
    virtual void TextOut(int x, int y, const TMetafileRecord& text) {}
    // A printed line as a text cell (see QrTextCell) in code page 936: x, y
    // in pixels of the page, charWidth the pixels one character column takes.
    virtual void TextCell(int x, int y, int charWidth, const std::string& cell) {}
    // No cell of this page still to come lies above y: a filter may give
    // out what it holds above it.
    virtual void Settled(int y) {}
    virtual void EndPage() {}
    virtual void Finish() {}
};

class TQRPrinter {
public:
    TQRPrinter();
    ~TQRPrinter();
    TQRPrinter(const TQRPrinter&) = delete;
    TQRPrinter& operator=(const TQRPrinter&) = delete;

    // Page size in pixels of a 96 dpi page and in 0.1 mm of paper.
    void SetPageSize(int pixelWidth, int pixelHeight, int paperWidth, int paperLength);
    int PageWidth() const { return pixelWidth_; }
    int PageHeight() const { return pixelHeight_; }
    int PaperWidth() const { return paperWidth_; }
    int PaperLength() const { return paperLength_; }

    // Drops the pages of an earlier run.
    void BeginDoc();
    // Completes the current page and starts the next.
    void NewPage();
    // The canvas of the page being drawn; null outside BeginDoc..EndDoc or
    // before the first NewPage.
    TCanvas* Canvas() const { return canvas_.get(); }
    void EndDoc();
    // Forgets the page being drawn (a run stopped before it was complete).
    void DropLastPage();

    TQRPrinterStatus Status() const { return status_; }
    int Progress() const { return progress_; }
    // Clamped to 0..100.
    void SetProgress(int percent);

    int PageCount() const { return int(pages_.size()); }
    // A complete page; the page being drawn is complete only after the next
    // NewPage or EndDoc.
    const TMetafile* Page(int index) const { return pages_.at(std::size_t(index)).get(); }

    // Writes every complete page after a 128-byte header. Throws
    // EQRPageFileError when the file cannot be written.
    void SavePages(const std::string& fileName) const;
    // Replaces the pages with the file's; on any fault throws
    // EQRPageFileError and keeps the pages it had.
    void LoadPages(const std::string& fileName);

    void ExportToFilter(TQRExportFilter& filter) const;

private:
    void ClosePage();

    std::vector<std::unique_ptr<TMetafile>> pages_;
    std::unique_ptr<TMetafileCanvas> canvas_;
    TQRPrinterStatus status_ = qpsPreparing;
    int progress_ = 0;
    int pixelWidth_ = 794;   // A4 at 96 dpi
    int pixelHeight_ = 1123;
    int paperWidth_ = 2100;
    int paperLength_ = 2970;
};

// The pages a print job sends, 1-based, for a range (from 0: all pages)
// and copies: collated copies repeat the whole range, uncollated ones
// repeat each page. A range beyond the pages is cut to them.
std::vector<int> PrintPageSequence(int pageCount, int from, int to, int copies, bool collate);

// Prints the recorded pages on the printer, each page's 96 dpi drawing
// scaled onto the printer's page. progress, when given, hears the percent
// sent after each page; its false abandons the job (nothing is printed).
// Throws EPrinter as the printer does.
void PrintQrPages(const TQRPrinter& pages, TPrinter* printer, const std::string& title, int from, int to, int copies,
                  bool collate, const std::function<bool(int)>& progress = nullptr);

}  // namespace vq::gridprint
