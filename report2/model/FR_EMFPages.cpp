/*
 * Keeps the prepared pages of a built report as byte streams, each page either open in a
 * TMemoryStream or deflated into a string, and moves pages between those two states. Insert and
 * Add open a page that starts with a version byte. pack deflates an open page, returns its stream
 * to the spare pool and drops it from open_, and OpenPage inflates it back. packed_ counts the
 * deflated bytes and open_ lists the open pages, so HeldBytes can total them without walking every
 * page. ReadPageObjects, ExportPage and DrawPage rebuild TfrView objects from a page's bytes,
 * WritePageObjects writes edited objects back, and WriteToFile and ReadFromFile carry the pages to
 * and from the prepared-report file.
 */
#include "report2/model/FR_EMFPages.h"

#include <algorithm>

#include "Deflate.h"
#include "Metafile.h"
#include "report2/model/FR_Report.h"

// The page number that Add hands to OnBeginPage; nothing in this file changes it.
int PageIndex = 0;

namespace {
// A page's stream that can take its room before it is written.
struct PageStream : TMemoryStream {
    // Grows the buffer's capacity without changing the stream's size, so writes of up to n bytes
    // need no reallocation.
    void Reserve(size_t n) { data_.reserve(n); }
};

// One object record of a page stream.
std::unique_ptr<TfrView> readPreparedObject(TStream& s) {
    // The record is a type byte, then a class name for add-ins only, then the object's own fields.
    const uint8_t typ = StreamReadByte(s);
    const std::string className = typ == gtAddIn ? ReadStringByVersion(s) : std::string();
    std::unique_ptr<TfrView> v = CreateReportObject(typ, className);
    // Records carry no end position: past an unknown one nothing more can
    // be found.
    if (!v) throw EReadError("Object of unknown type in a prepared page");
    // Mode 1 makes the object read its prepared form; it is set back to 0 once the record has been
    // read.
    v->StreamMode = 1;
    v->ReadFromStream(s);
    v->StreamMode = 0;
    return v;
}

// A packed page's bytes as written. They were packed in memory by this
// list, so they unpack; the check keeps a fault from reading as a page.
std::string unpackedBytes(const TfrPageInfo& info) {
    std::string bytes;
    // WrittenSize is the length the bytes must inflate to; a failed or short inflate raises
    // instead of returning a truncated page.
    if (!InflateBytes(info.Packed, size_t(info.WrittenSize), bytes)) throw EReadError("读取数据出错");
    return bytes;
}
} // namespace

// An index out of range is ignored. The page leaves open_ while its pointer is still valid. Its
// Packed size comes off packed_, and for an open page that size is zero because its Packed is
// empty.
void TfrEMFPages::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    TfrPageInfo* p = pages_[size_t(index)].get();
    open_.erase(std::remove(open_.begin(), open_.end(), p), open_.end());
    packed_ -= int64_t(p->Packed.size());
    pages_.erase(pages_.begin() + index);
}

void TfrEMFPages::Clear() {
    // The streams of open pages are emptied and kept in spare_ so the next build's takeStream
    // reuses them. Packed pages have no stream to keep.
    for (auto& p : pages_)
        if (p->Stream) {
            p->Stream->Clear();
            spare_.push_back(std::move(p->Stream));
        }
    pages_.clear();
    open_.clear();
    packed_ = written_ = 0;
}

void TfrEMFPages::ClearAll() {
    Clear();
    // shrink_to_fit also lets the vector release its own buffer, not only the streams it held.
    spare_.clear();
    spare_.shrink_to_fit();
}

// report_ stays with each list. Loaded Page objects and open streams travel with their pages.
void TfrEMFPages::Swap(TfrEMFPages& other) {
    pages_.swap(other.pages_);
    spare_.swap(other.spare_);
    open_.swap(other.open_);
    std::swap(packed_, other.packed_);
    std::swap(written_, other.written_);
}

// A spare stream is reused first, taken from the back. A new stream reserves the last page's size
// plus an eighth: for a last page that was packed with WrittenSize 8000, that is 8000 + 1000 =
// 9000 bytes. With no pages yet, nothing is reserved.
std::unique_ptr<TMemoryStream> TfrEMFPages::takeStream() {
    if (spare_.empty()) {
        // A page holds about what the page before it held: its stream takes
        // that room at once instead of being copied each time it outgrows
        // its memory.
        auto stream = std::make_unique<PageStream>();
        if (!pages_.empty()) {
            const TfrPageInfo& last = *pages_.back();
            // An open last page still has its stream; a packed one has only the size recorded when
            // it was packed.
            const int64_t size = last.Stream ? last.Stream->Size() : last.WrittenSize;
            stream->Reserve(size_t(size + size / 8));
        }
        return stream;
    }
    std::unique_ptr<TMemoryStream> stream = std::move(spare_.back());
    spare_.pop_back();
    return stream;
}

// The paper fields are copied from the design page. The new page is open at once and listed in
// open_.
void TfrEMFPages::Insert(int index, TfrPage* page) {
    auto p = std::make_unique<TfrPageInfo>();
    p->PaperSize = int16_t(page->PaperSize);
    p->PaperWidth = page->PaperWidth;
    p->PaperHeight = page->PaperHeight;
    p->Orientation = uint8_t(page->Orientation);
    p->Bin = page->Bin;
    p->MarginsOn = page->MarginsOn ? 1 : 0;
    p->Margins = page->Margins;
    p->PrinterMetrics = page->PrinterMetrics;
    p->Stream = takeStream();
    // openPageStream later reads this first byte into StreamVersion before any record is read.
    StreamWriteByte(*p->Stream, frCurrentVersion);
    open_.push_back(p.get());
    // An index at or past the end appends, and a negative index inserts at the front.
    if (index >= Count())
        pages_.push_back(std::move(p));
    else
        pages_.insert(pages_.begin() + std::max(0, index), std::move(p));
}

// Right after PackOpenPages the new page is the only open one, so HeldBytes counts a single
// unpacked stream at that moment.
void TfrEMFPages::Add(TfrPage* page) {
    PackOpenPages();
    Insert(Count(), page);
    // OutputReport is told only when it is a different report, so no handler runs twice for one
    // page.
    if (CurrentReport && CurrentReport->OnBeginPage) CurrentReport->OnBeginPage(PageIndex);
    if (OutputReport && OutputReport != CurrentReport && OutputReport->OnBeginPage)
        OutputReport->OnBeginPage(PageIndex);
}

// A page without a Stream is already packed and is left as it is.
void TfrEMFPages::pack(TfrPageInfo& info) {
    if (!info.Stream) return;
    info.Packed = DeflateBytes(info.Stream->Bytes());
    // The size is taken before Clear empties the stream; OpenPage and unpackedBytes need it to
    // check the inflate.
    info.WrittenSize = info.Stream->Size();
    packed_ += int64_t(info.Packed.size());
    info.Stream->Clear();
    spare_.push_back(std::move(info.Stream));
    open_.erase(std::remove(open_.begin(), open_.end(), &info), open_.end());
}

// The index is used unchecked and must be in range.
void TfrEMFPages::PackPage(int index) { pack(*pages_[size_t(index)]); }

// Each pack removes its page from open_, so the loop ends once every open page is packed.
void TfrEMFPages::PackOpenPages() {
    while (!open_.empty()) pack(*open_.back());
}

// An open page returns its own stream. A packed page is inflated into a spare or new stream and
// becomes open, and its deflated bytes leave packed_.
TMemoryStream& TfrEMFPages::OpenPage(int index) {
    TfrPageInfo& info = *pages_[size_t(index)];
    if (info.Stream) return *info.Stream;
    const std::string bytes = unpackedBytes(info);
    std::unique_ptr<TMemoryStream> stream = takeStream();
    stream->WriteBuffer(bytes);
    packed_ -= int64_t(info.Packed.size());
    // Swapping with an empty string releases Packed's memory, which clear() need not do.
    std::string().swap(info.Packed);
    info.Stream = std::move(stream);
    open_.push_back(&info);
    return *info.Stream;
}

// Returns a copy either way; a packed page stays packed.
std::string TfrEMFPages::PageBytes(int index) {
    TfrPageInfo& info = *pages_[size_t(index)];
    return info.Stream ? info.Stream->Bytes() : unpackedBytes(info);
}

// Example: two packed pages of 3000 and 5000 bytes and one open stream of 20000 bytes give 28000.
int64_t TfrEMFPages::HeldBytes() const {
    int64_t held = packed_;
    for (const TfrPageInfo* p : open_) held += p->Stream->Size();
    return held;
}

// The page stays packed. The result refers to the caller's unpacked stream and is valid only while
// that stream lives.
TMemoryStream& TfrEMFPages::readable(TfrPageInfo& info, TMemoryStream& unpacked) {
    if (info.Stream) return *info.Stream;
    unpacked.WriteBuffer(unpackedBytes(info));
    return unpacked;
}

// An empty page of the built page's paper and margins, current while its
// objects are read; the stream stands after its version byte.
std::unique_ptr<TfrPage> TfrEMFPages::openPageStream(TfrPageInfo& info, TMemoryStream& s) {
    // Building the TfrPage runs ApplyPaper, which sets EnginePrinter to this paper. CurrentPage
    // points at the new page while records are read into it.
    auto page =
        std::make_unique<TfrPage>(info.PaperSize, info.PaperWidth, info.PaperHeight, info.Bin, info.Orientation);
    page->Margins = info.Margins;
    page->MarginsOn = info.MarginsOn != 0;
    CurrentPage = page.get();
    // An open stream may stand at its end after being written, so reading starts from 0.
    s.SetPosition(0);
    StreamVersion = StreamReadByte(s);
    return page;
}

// Objects go into a local page, and info.Page is set only after the whole stream has been read, so
// a read that raises leaves info.Page empty.
void TfrEMFPages::ReadPageObjects(int index) {
    TfrPageInfo& info = *pages_[size_t(index)];
    info.Page.reset();
    TMemoryStream unpacked;
    TMemoryStream& s = readable(info, unpacked);
    std::unique_ptr<TfrPage> page = openPageStream(info, s);
    while (s.Position() < s.Size()) page->Add(readPreparedObject(s));
    info.Page = std::move(page);
}

// Each object is destroyed right after it is exported, so only one record's object exists at a
// time. The page stays alive for CurrentPage until the end.
void TfrEMFPages::ExportPage(int index) {
    TfrPageInfo& info = *pages_[size_t(index)];
    TMemoryStream unpacked;
    TMemoryStream& s = readable(info, unpacked);
    std::unique_ptr<TfrPage> page = openPageStream(info, s);
    while (s.Position() < s.Size()) readPreparedObject(s)->ExportObject();
    CurrentPage = nullptr;
}

// A page with no loaded objects is left unchanged. The new bytes are built in full before the
// page's stream is touched.
void TfrEMFPages::WritePageObjects(int index) {
    TfrPageInfo& info = *pages_[size_t(index)];
    if (!info.Page) return;
    TMemoryStream fresh;
    StreamWriteByte(fresh, frCurrentVersion);
    for (auto& v : info.Page->Views) {
        v->StreamMode = 1;
        StreamWriteByte(fresh, v->Typ);
        if (v->Typ == gtAddIn) WriteTextToStream(fresh, v->ClassName());
        v->Memo1 = v->Memo;
        v->WriteToStream(fresh);
        v->StreamMode = 0;
    }
    // Captured before OpenPage, which opens the page. A page that was packed is packed again
    // afterwards, so open_ and packed_ are as they were.
    const bool packed = !info.Stream;
    TMemoryStream& s = OpenPage(index);
    s.Clear();
    s.WriteBuffer(fresh.Bytes());
    if (packed) pack(info);
}

// The second byte is the compressed form, which ReadFromFile accepts only as 0. Each page's end
// position is reserved and then patched once its bytes are written, and a packed page is inflated
// into the file one page at a time.
void TfrEMFPages::WriteToFile(TStream& s) {
    StreamWriteByte(s, frCurrentVersion);
    StreamWriteByte(s, 0);
    RT_ASSERT(EnginePrinter != nullptr);
    WriteTextToStream(s, EnginePrinter->PrinterNames[size_t(EnginePrinter->PrinterIndex)]);
    StreamWriteInt(s, Count());
    for (auto& p : pages_) {
        int64_t at = StreamReserveEnd(s);
        StreamWriteSmallInt(s, p->PaperSize);
        StreamWriteInt(s, p->PaperWidth);
        StreamWriteInt(s, p->PaperHeight);
        StreamWriteByte(s, p->Orientation);
        StreamWriteInt(s, p->Bin);
        StreamWriteByte(s, p->MarginsOn);
        StreamWriteInt(s, p->Margins.Left);
        StreamWriteInt(s, p->Margins.Top);
        StreamWriteInt(s, p->Margins.Right);
        StreamWriteInt(s, p->Margins.Bottom);
        s.WriteBuffer(p->Stream ? p->Stream->Bytes() : unpackedBytes(*p));
        StreamPatchEnd(s, at);
    }
}

// A first byte from 24 to 31 is a version followed by a form byte; any other first byte is the
// form itself, with version 0. Examples: 24 then 0 reads as version 24; 0 reads as version 0; 5
// raises. Pages are read into a local vector and replace the list only at the end, so a throw
// leaves the shown pages in place.
void TfrEMFPages::ReadFromFile(TStream& s) {
    int version = StreamReadByte(s);
    uint8_t form;
    if (version >= 24 && version <= 31) {
        form = StreamReadByte(s);
    } else {
        form = uint8_t(version);
        version = 0;
    }
    // Compressed pages need a compressor this program does not have, and
    // the old form holds Windows metafiles: both would load as blank pages.
    if (form != 0) throw EUnsupportedPrepared("不支持的FRP格式");
    std::string printer = ReadTextFromStream(s);
    const int32_t n = StreamReadInt(s);
    // A negative page count raises the same unsupported-format error as a form other than 0.
    if (n < 0) throw EUnsupportedPrepared("不支持的FRP格式");
    std::vector<std::unique_ptr<TfrPageInfo>> read;
    for (int32_t i = 0; i < n; ++i) {
        // start is where the page's end field stands. The end must lie past it, past the header
        // just read, and inside the stream.
        const int64_t start = s.Position();
        const int64_t end = StreamReadInt(s);
        auto p = std::make_unique<TfrPageInfo>();
        p->PaperSize = StreamReadSmallInt(s);
        p->PaperWidth = ReadIntInFromStream(s, 0, frLongestPaper);
        p->PaperHeight = ReadIntInFromStream(s, 0, frLongestPaper);
        p->Orientation = StreamReadByte(s);
        if (version >= 24) p->Bin = StreamReadInt(s);
        p->MarginsOn = StreamReadByte(s);
        if (version >= 24) {
            p->Margins.Left = ReadExtentFromStream(s);
            p->Margins.Top = ReadExtentFromStream(s);
            p->Margins.Right = ReadExtentFromStream(s);
            p->Margins.Bottom = ReadExtentFromStream(s);
        }
        // Example: start 100 with the header read up to 142 and end 500 reads 358 bytes of page
        // stream.
        if (end <= start || end < s.Position() || end > s.Size())
            throw EReadError("A page of the prepared-report file ends outside the file");
        const std::string bytes = StreamReadBytes(s, end - s.Position());
        // A page read from a file is kept packed from the start, like a page the build has moved
        // on from.
        p->Packed = DeflateBytes(bytes);
        p->WrittenSize = int64_t(bytes.size());
        EnginePrinter->SetPrinterInfo(p->PaperSize, p->PaperWidth, p->PaperHeight, p->Orientation,
                                      p->Bin == 0xFFFF ? frDefaultBin : p->Bin, false);
        p->PrinterMetrics = EnginePrinter->GetPrinterInfo();
        read.push_back(std::move(p));
    }
    report_->SelectPrinterByName(printer);
    // Clear zeroes packed_, so the sizes of the new pages are added again below.
    Clear();
    pages_ = std::move(read);
    for (const auto& p : pages_) packed_ += int64_t(p->Packed.size());
}

// A page the preview no longer shows, when not printing, has its objects released, and CurrentPage
// is cleared if it pointed at them.
void TfrEMFPages::DrawPage(int index, TCanvas* canvas, const TRect& rect, bool printing) {
    PrintingMode = true;
    TfrPageInfo& info = *pages_[size_t(index)];
    if (!info.Visible && !printing) {
        if (CurrentPage == info.Page.get()) CurrentPage = nullptr;
        info.Page.reset();
        return;
    }
    if (!info.Page) ReadPageObjects(index);
    CurrentPage = info.Page.get();
    // max(1, …) keeps a zero metric from dividing by zero. Example: a page 800 wide drawn into a
    // rect 400 wide gives kx 0.5.
    const int pw = std::max(1, info.PrinterMetrics[pmPageW]), ph = std::max(1, info.PrinterMetrics[pmPageH]);
    const double kx = double(rect.Width()) / pw, ky = double(rect.Height()) / ph;
    // Only screen canvases are culled; printing and metafile canvases receive every object.
    const bool cull = !printing && dynamic_cast<TMetafileCanvas*>(canvas) == nullptr;
    const TRect clip = canvas->ClipRect();
    for (auto& v : info.Page->Views) {
        if (cull) {
            // The object's scaled box is widened by 10 pixels on each side before it is compared
            // with the clip. Example: with kx 0.5 and rect.Left 20, Left 100 and Width 200 give l
            // = 60 and r = 180.
            const int l = int(v->Left * kx) + rect.Left - 10, t = int(v->Top * ky) + rect.Top - 10;
            const int r = int((v->Left + v->Width) * kx) + rect.Left + 10,
                      b = int((v->Top + v->Height) * ky) + rect.Top + 10;
            if (r < clip.Left || l > clip.Right || b < clip.Top || t > clip.Bottom) continue;
        }
        v->ScaleX = kx;
        v->ScaleY = ky;
        v->OffsX = rect.Left;
        v->OffsY = rect.Top;
        v->PrintDevice = printing;
        v->Draw(canvas);
    }
}

// Without MarginsOn, points are mapped into the printable width and height less the margins,
// shifted by the left and top margins and the printer offsets. Otherwise page pixels are used as
// they are.
bool TfrEMFPages::ObjectAtPoint(int index, TPoint point, int& cursor, bool click) {
    TfrPageInfo& info = *pages_[size_t(index)];
    if (!info.Page) ReadPageObjects(index);
    double kx = 1, ky = 1;
    int ox = 0, oy = 0;
    if (!info.MarginsOn) {
        const TfrPrinterMetrics& m = info.PrinterMetrics;
        const int pw = std::max(1, m[pmPageW]), ph = std::max(1, m[pmPageH]);
        kx = double(m[pmPrnW] - info.Margins.Left - info.Margins.Right) / pw;
        ky = double(m[pmPrnH] - info.Margins.Top - info.Margins.Bottom) / ph;
        ox = info.Margins.Left + m[pmOffX];
        oy = info.Margins.Top + m[pmOffY];
    }
    auto& views = info.Page->Views;
    // Walking backwards finds the last-added, topmost object first. The right and bottom edges are
    // excluded.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        TfrView* v = it->get();
        const int l = int(v->Left * kx) + ox, t = int(v->Top * ky) + oy;
        const int r = int((v->Left + v->Width) * kx) + ox, b = int((v->Top + v->Height) * ky) + oy;
        if (point.X < l || point.X >= r || point.Y < t || point.Y >= b) continue;
        if (click) {
            // A hit ends the search even when the event is unset, so objects beneath the hit one
            // are never tried.
            if (!report_->OnObjectClick) return false;
            report_->OnObjectClick(v);
            return true;
        }
        if (!report_->OnMouseOverObject) return false;
        report_->OnMouseOverObject(v, cursor);
        return true;
    }
    return false;
}
