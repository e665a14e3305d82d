// The printer object and its page file.
//
// Page file layout, all integers little-endian 32-bit:
//   0   "QRPAGES" and a NUL     8 bytes
//   8   format version (1)
//   12  page count
//   16  page width, height in pixels
//   24  paper width, length in 0.1 mm
//   32  zeros up to byte 128
//   then per page: its byte length, then the metafile's own stream.
#include "QrPrinter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Classes.h"
#include "Printers.h"

namespace vq::gridprint {

namespace {

constexpr char kMagic[8] = {'Q', 'R', 'P', 'A', 'G', 'E', 'S', '\0'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 128;

void Put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

std::uint32_t Get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

}  // namespace

TQRPrinter::TQRPrinter() = default;
TQRPrinter::~TQRPrinter() = default;

void TQRPrinter::SetPageSize(int pixelWidth, int pixelHeight, int paperWidth, int paperLength) {
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    paperWidth_ = paperWidth;
    paperLength_ = paperLength;
}

void TQRPrinter::BeginDoc() {
    canvas_.reset();
    pages_.clear();
    status_ = qpsGenerating;
    progress_ = 0;
}

void TQRPrinter::ClosePage() {
    // The metafile receives the records when its canvas goes.
    canvas_.reset();
}

void TQRPrinter::NewPage() {
    // A page of a list holds about what the page before it held.
    const std::size_t last = canvas_ ? canvas_->RecordCount() : 0;
    ClosePage();
    auto page = std::make_unique<TMetafile>();
    page->SetWidth(pixelWidth_);
    page->SetHeight(pixelHeight_);
    canvas_ = std::make_unique<TMetafileCanvas>(page.get());
    canvas_->Reserve(last + last / 8);
    pages_.push_back(std::move(page));
}

void TQRPrinter::EndDoc() {
    ClosePage();
    status_ = qpsFinished;
    progress_ = 100;
}

void TQRPrinter::DropLastPage() {
    ClosePage();
    if (!pages_.empty()) pages_.pop_back();
}

void TQRPrinter::SetProgress(int percent) { progress_ = std::clamp(percent, 0, 100); }

void TQRPrinter::SavePages(const std::string& fileName) const {
    const std::size_t complete = canvas_ ? pages_.size() - 1 : pages_.size();
    std::string out(kHeaderSize, '\0');
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    Put32(out, 8, kVersion);
    Put32(out, 12, std::uint32_t(complete));
    Put32(out, 16, std::uint32_t(pixelWidth_));
    Put32(out, 20, std::uint32_t(pixelHeight_));
    Put32(out, 24, std::uint32_t(paperWidth_));
    Put32(out, 28, std::uint32_t(paperLength_));
    for (std::size_t i = 0; i < complete; ++i) {
        TMemoryStream ms;
        pages_[i]->SaveToStream(ms);
        std::string bytes(std::size_t(ms.Size()), '\0');
        ms.SetPosition(0);
        if (!bytes.empty()) ms.ReadBuffer(bytes.data(), int64_t(bytes.size()));
        std::string len(4, '\0');
        Put32(len, 0, std::uint32_t(bytes.size()));
        out += len;
        out += bytes;
    }
    try {
        TFileStream f(fileName, fmCreate);
        f.WriteBuffer(out);
    } catch (const Exception& e) {
        throw EQRPageFileError("不能写入报表页文件: " + fileName);
    }
}

void TQRPrinter::LoadPages(const std::string& fileName) {
    std::string in;
    try {
        TFileStream f(fileName, fmOpenRead);
        in.resize(std::size_t(f.Size()));
        if (!in.empty()) f.ReadBuffer(in.data(), int64_t(in.size()));
    } catch (const Exception&) {
        throw EQRPageFileError("不能读取报表页文件: " + fileName);
    }
    const EQRPageFileError bad("不是有效的报表页文件: " + fileName);
    if (in.size() < kHeaderSize || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0 || Get32(in, 8) != kVersion)
        throw bad;
    const std::uint32_t count = Get32(in, 12);
    // Every page needs at least its length word: a count beyond that is a lie.
    if (count > (in.size() - kHeaderSize) / 4) throw bad;
    std::vector<std::unique_ptr<TMetafile>> pages;
    std::size_t at = kHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (in.size() - at < 4) throw bad;
        const std::uint32_t len = Get32(in, at);
        at += 4;
        if (len > in.size() - at) throw bad;
        TMemoryStream ms;
        ms.WriteBuffer(std::string_view(in).substr(at, len));
        ms.SetPosition(0);
        auto page = std::make_unique<TMetafile>();
        try {
            page->LoadFromStream(ms);
        } catch (const Exception&) {
            throw bad;
        }
        pages.push_back(std::move(page));
        at += len;
    }
    if (at != in.size()) throw bad;
    canvas_.reset();
    pages_ = std::move(pages);
    pixelWidth_ = int(Get32(in, 16));
    pixelHeight_ = int(Get32(in, 20));
    paperWidth_ = int(Get32(in, 24));
    paperLength_ = int(Get32(in, 28));
    status_ = qpsFinished;
    progress_ = 100;
}

void TQRPrinter::ExportToFilter(TQRExportFilter& filter) const {
    const std::size_t complete = canvas_ ? pages_.size() - 1 : pages_.size();
    filter.Start(pixelWidth_, pixelHeight_);
    for (std::size_t i = 0; i < complete; ++i) {
        filter.NewPage();
        for (const TMetafileRecord* r : pages_[i]->TextRecords()) filter.TextOut(r->Bounds.Left, r->Bounds.Top, *r);
        filter.EndPage();
    }
    filter.Finish();
}

}  // namespace vq::gridprint

namespace vq::gridprint {

std::vector<int> PrintPageSequence(int pageCount, int from, int to, int copies, bool collate) {
    if (from <= 0 && to <= 0) from = 1, to = pageCount;
    from = std::max(from, 1);
    to = std::min(to, pageCount);
    copies = std::max(copies, 1);
    std::vector<int> out;
    if (from > to) return out;
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (int p = from; p <= to; ++p) out.push_back(p);
    } else {
        for (int p = from; p <= to; ++p)
            for (int c = 0; c < copies; ++c) out.push_back(p);
    }
    return out;
}

void PrintQrPages(const TQRPrinter& pages, TPrinter* printer, const std::string& title, int from, int to, int copies,
                  bool collate, const std::function<bool(int)>& progress) {
    const std::vector<int> sequence = PrintPageSequence(pages.PageCount(), from, to, copies, collate);
    if (sequence.empty()) return;
    const double w = pages.PaperWidth() / 10.0, l = pages.PaperLength() / 10.0;
    printer->SetOrientation(w > l ? poLandscape : poPortrait);
    printer->SetCustomPaper(std::min(w, l), std::max(w, l));
    printer->SetTitle(title);
    printer->BeginDoc();
    // A recorded page is the whole sheet, margins included; a real printer
    // draws from the corner of what it can print, so the sheet is laid that
    // far up and left at its own size rather than squeezed into the
    // printable part, which would shift and shrink every margin.
    const int offX = printer->GetDeviceCaps(PHYSICALOFFSETX), offY = printer->GetDeviceCaps(PHYSICALOFFSETY);
    const TRect sheet{-offX, -offY, printer->GetDeviceCaps(PHYSICALWIDTH) - offX,
                      printer->GetDeviceCaps(PHYSICALHEIGHT) - offY};
    for (std::size_t k = 0; k < sequence.size(); ++k) {
        if (k > 0) printer->NewPage();
        TMetafile* m = const_cast<TMetafile*>(pages.Page(sequence[k] - 1));
        m->Draw(printer->Canvas(), sheet);
        if (progress && !progress(int((k + 1) * 100 / sequence.size()))) {
            printer->Abort();
            return;
        }
    }
    printer->EndDoc();
}

}  // namespace vq::gridprint
