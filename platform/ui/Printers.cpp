// TPrinter: the "PDF" printer through QPdfWriter, the print queues through
// the printing module (PrintBackend.h), which is opened when the printer is
// first made, so a run that never prints never loads Qt's print support or
// CUPS. Without the module the PDF printer still prints. The canvas is
// bound to a painter on the device between BeginDoc and EndDoc; outside a
// document it still measures text at the printer's resolution.
#include "Printers.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <cstring>

#include "Dialogs.h"
#include "SysUtils.h"
#include "Canvas_p.h"
#include "PlatformModule.h"
#include "PrintBackend.h"

namespace {

constexpr int kPdfDpi = 600;
const char* const kPdfName = "PDF";

std::vector<TPaperSize> StandardPapers() {
    return {{"A4", 210, 297}, {"A5", 148, 210}, {"B5", 182, 257}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};
}

} // namespace

// Opens the printing module at most once per platform-module generation and caches the pointer, a
// null one included, so a missing module is reported once per generation rather than on every
// call. When the generation changes, the module is opened again.
TPrintBackend* PrintBackend() {
    static TPrintBackend* backend = nullptr;
    static int openedIn = -1;
    if (openedIn != PlatformModuleGeneration()) {
        openedIn = PlatformModuleGeneration();
        std::string why;
        backend = static_cast<TPrintBackend*>(OpenPlatformModule(kPrintModuleFile, why));
        if (!backend)
            ShowMessage(std::string("无法载入打印组件 ") + kPrintModuleFile + "，只能打印到 PDF 文件。\n" + why);
    }
    return backend;
}

// During a document at most one of pdf and printer is set: BeginDoc fills one, and EndDoc and
// Abort reset both. The painter is bound to whichever device is live.
struct TPrinter::Impl {
    std::vector<std::string> names;
    std::vector<TPaperSize> papers = StandardPapers();
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<TPrintJob> printer; // a document on a queue
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TCanvas> canvas;
    std::unique_ptr<TStringList> fonts;
    std::string writing; // the PDF file of the document in progress
    // Set by SetNextPageLayout and consumed by the next NewPage, so a layout change never touches
    // the page already being drawn.
    bool layoutPending = false;
};

// Refresh must fill the list before SetPrinterIndex(-1) can pick the default queue or fall back to
// the PDF entry.
TPrinter::TPrinter() : impl_(std::make_unique<Impl>()) {
    EnsureGuiApplication();
    Refresh();
    SetPrinterIndex(-1);
}

// An unfinished document is aborted, which also deletes a partly written PDF file.
TPrinter::~TPrinter() {
    if (printing_) Abort();
}

const std::vector<std::string>& TPrinter::Printers() const { return impl_->names; }

// Keeps the selection by name across a rebuild. For example, if "Office" was at index 2 and is now
// at 0, index_ becomes 0; if it is gone, the PDF entry is chosen. The bounds check covers any
// index_ value.
void TPrinter::Refresh() {
    std::string current = index_ >= 0 && index_ < int(impl_->names.size()) ? impl_->names[size_t(index_)] : "";
    impl_->names.clear();
    if (TPrintBackend* queues = PrintBackend()) impl_->names = queues->QueueNames();
    // The PDF entry is appended even when the module failed to load, so the list is never empty
    // and the PDF entry is always last.
    impl_->names.push_back(kPdfName);
    index_ = -1;
    for (size_t i = 0; i < impl_->names.size(); ++i)
        if (impl_->names[i] == current) index_ = int(i);
    if (index_ < 0) index_ = PdfPrinterIndex();
}

int TPrinter::PdfPrinterIndex() const { return int(impl_->names.size()) - 1; }
bool TPrinter::IsPdfPrinter() const { return index_ == PdfPrinterIndex(); }

// -1 selects the backend's default queue if it appears in the list, otherwise the PDF entry. The
// loop stops before the last entry, so the PDF entry is never matched by name.
void TPrinter::SetPrinterIndex(int i) {
    if (printing_) throw EPrinter("Printing in progress");
    if (i == -1) {
        index_ = PdfPrinterIndex();
        // With only the PDF entry in the list, the module is not consulted at all.
        TPrintBackend* queues = impl_->names.size() > 1 ? PrintBackend() : nullptr;
        const std::string def = queues ? queues->DefaultQueue() : "";
        for (size_t k = 0; k + 1 < impl_->names.size(); ++k)
            if (!def.empty() && impl_->names[k] == def) index_ = int(k);
        return;
    }
    if (i < 0 || i >= int(impl_->names.size())) throw EPrinter("Printer selected is not valid");
    index_ = i;
}

void TPrinter::SetCopies(int v) {
    if (printing_) throw EPrinter("Printing in progress");
    // Counts below one are raised to one; for example, 0 or -3 become 1.
    copies_ = std::max(1, v);
}

void TPrinter::SetOrientation(TPrinterOrientation v) {
    if (printing_) throw EPrinter("Printing in progress");
    orientation_ = v;
}

const std::vector<TPaperSize>& TPrinter::PaperSizes() const { return impl_->papers; }

void TPrinter::SetPaperIndex(int i) {
    if (printing_) throw EPrinter("Printing in progress");
    // An out-of-range index is ignored silently and the current paper stays selected.
    if (i >= 0 && i < int(impl_->papers.size())) paperIndex_ = i;
}

// Matching uses SameText and the first hit wins. Without a match the paper is left unchanged and
// false is returned. During a document SetPaperIndex throws.
bool TPrinter::SetPaperByName(const std::string& name) {
    for (size_t i = 0; i < impl_->papers.size(); ++i)
        if (SameText(impl_->papers[i].Name, name)) {
            SetPaperIndex(int(i));
            return true;
        }
    return false;
}

namespace {
// One "Custom" entry at the end of the paper list serves every size the
// program asks for: it is added once, then overwritten. Returns its index.
template <class Papers>
int UseCustomPaper(Papers& papers, double widthMM, double heightMM) {
    // The list always starts with the standard papers, so back() is valid. Repeated calls
    // therefore keep exactly one trailing "Custom" entry.
    if (papers.back().Name != "Custom")
        papers.push_back({"Custom", widthMM, heightMM});
    else
        papers.back() = {"Custom", widthMM, heightMM};
    return int(papers.size()) - 1;
}
} // namespace

void TPrinter::SetCustomPaper(double widthMM, double heightMM) {
    if (printing_) throw EPrinter("Printing in progress");
    paperIndex_ = UseCustomPaper(impl_->papers, widthMM, heightMM);
}

// The PDF printer always reports 600. A queue reports its job's resolution only while a document
// is open; before that, measuring uses 600.
int TPrinter::XDpi() const {
    if (IsPdfPrinter()) return kPdfDpi;
    if (impl_->printer) return impl_->printer->DpiX();
    return kPdfDpi;
}

int TPrinter::YDpi() const {
    if (IsPdfPrinter()) return kPdfDpi;
    if (impl_->printer) return impl_->printer->DpiY();
    return kPdfDpi;
}

namespace {
// 25.4 mm per inch, rounded to the nearest pixel: an A4 width of 210 mm at 600 dpi gives
// 210*600/25.4 = 4960.6, which rounds to 4961.
int MmToPixels(double mm, int dpi) { return int(std::lround(mm * dpi / 25.4)); }
} // namespace

// Landscape swaps the sheet's width and height. For the PDF printer the printable area is the
// whole sheet: A4 portrait gives HORZRES 4961 and VERTRES 7016. With a queue job open, the area
// and offsets come from the page rectangle relative to the paper rectangle. Unknown indexes return
// 0.
int TPrinter::GetDeviceCaps(int index) const {
    const TPaperSize& p = impl_->papers[size_t(paperIndex_)];
    bool land = orientation_ == poLandscape;
    double wmm = land ? p.HeightMM : p.WidthMM, hmm = land ? p.WidthMM : p.HeightMM;
    // The PDF page has no unprintable margin; a real printer reports its own.
    int offX = 0, offY = 0, resX = MmToPixels(wmm, XDpi()), resY = MmToPixels(hmm, YDpi());
    if (!IsPdfPrinter() && impl_->printer) {
        QRect paper = impl_->printer->PaperRect();
        QRect page = impl_->printer->PageRect();
        offX = page.left() - paper.left();
        offY = page.top() - paper.top();
        resX = page.width();
        resY = page.height();
    }
    switch (index) {
    // Converts printable pixels back to millimetres, so a queue with margins reports less than the
    // sheet size.
    case HORZSIZE: return int(std::lround(resX * 25.4 / XDpi()));
    case VERTSIZE: return int(std::lround(resY * 25.4 / YDpi()));
    case HORZRES: return resX;
    case VERTRES: return resY;
    case LOGPIXELSX: return XDpi();
    case LOGPIXELSY: return YDpi();
    case PHYSICALWIDTH: return MmToPixels(wmm, XDpi());
    case PHYSICALHEIGHT: return MmToPixels(hmm, YDpi());
    case PHYSICALOFFSETX: return offX;
    case PHYSICALOFFSETY: return offY;
    default: return 0;
    }
}

int TPrinter::PageWidth() const { return GetDeviceCaps(HORZRES); }
int TPrinter::PageHeight() const { return GetDeviceCaps(VERTRES); }

// The canvas is created on first use at the resolution of that moment. BeginDoc and NewPage pass
// the current YDpi to CanvasBindPainter again.
TCanvas* TPrinter::Canvas() {
    if (!impl_->canvas) {
        impl_->canvas = std::make_unique<TCanvas>();
        impl_->canvas->d()->dpi = YDpi();
        impl_->canvas->Font()->SetPixelsPerInch(YDpi());
    }
    return impl_->canvas.get();
}

namespace {
// The state reasons a queue gives, as status bits.
unsigned StatusBits(const std::string& state, const std::string& reasons) {
    // Maps each reason keyword to a status bit; several keywords share the same bit.
    static const std::pair<const char*, unsigned> kReasons[] = {
        {"paused", 1},           {"media-jam", 8},        {"media-empty", 16},       {"media-needed", 16},
        {"media-low", 64},       {"offline", 128},        {"output-area-full", 2048}, {"shutdown", 4096},
        {"connecting-to-device", 32768}, {"toner-low", 131072}, {"marker-supply-low", 131072},
        {"toner-empty", 262144}, {"marker-supply-empty", 262144}, {"moving-to-paused", 1},
        {"cover-open", 4194304}, {"door-open", 4194304}, {"interlock-open", 4194304},
    };
    // State "5" starts with bit 1 and "4" with bit 1024; any other state starts empty.
    unsigned bits = state == "5" ? 1u : state == "4" ? 1024u : 0u;
    size_t i = 0;
    // Walks the comma-separated reasons. For example, "media-jam-error,foo-error" sets 8 for
    // "media-jam" and 2 for the unknown "foo".
    while (i < reasons.size()) {
        size_t j = reasons.find(',', i);
        std::string r = reasons.substr(i, j == std::string::npos ? std::string::npos : j - i);
        i = j == std::string::npos ? reasons.size() : j + 1;
        bool error = false;
        // A suffix is stripped only when text remains before it, and only "-error" marks the
        // reason as an error.
        for (const char* suffix : {"-error", "-warning", "-report"})
            if (r.size() > strlen(suffix) && r.compare(r.size() - strlen(suffix), std::string::npos, suffix) == 0) {
                error = std::string(suffix) == "-error";
                r.resize(r.size() - strlen(suffix));
            }
        bool known = false;
        for (auto& [name, bit] : kReasons)
            if (r == name) {
                bits |= bit;
                known = true;
            }
        // Unknown reasons that carry "-error" set bit 2; unknown warnings and reports are dropped.
        if (!known && error) bits |= 2;
    }
    return bits;
}

// The backend when index is one of printer's queues (not the PDF printer).
TPrintBackend* QueueBackend(const TPrinter& printer, int index) {
    // Only indexes below the PDF entry are queues. The PDF entry and any out-of-range index get
    // null, and callers then fall back to their defaults.
    if (index < 0 || index >= printer.PdfPrinterIndex()) return nullptr;
    return PrintBackend();
}
} // namespace

// Leaves Known false for the PDF entry, an invalid index, a missing module or a queue the backend
// does not know.
TPrinterQueueInfo TPrinter::QueueInfo(int index) const {
    TPrinterQueueInfo info;
    TPrintBackend* queues = QueueBackend(*this, index);
    if (!queues) return info;
    const TQueueFacts f = queues->Facts(impl_->names[size_t(index)]);
    if (!f.Known) return info;
    info.Known = true;
    info.Driver = f.MakeAndModel;
    // The device URI is preferred; the location is used only when the URI is empty.
    info.Port = f.DeviceUri.empty() ? f.Location : f.DeviceUri;
    info.Comment = f.Info;
    info.Status = StatusBits(f.State, f.Reasons);
    info.Jobs = f.ActiveJobs;
    return info;
}

std::vector<TPaperSource> TPrinter::PaperSources(int index) const {
    std::vector<TPaperSource> out;
    if (TPrintBackend* queues = QueueBackend(*this, index))
        for (auto& [keyword, name] : queues->MediaSources(impl_->names[size_t(index)])) out.push_back({keyword, name});
    return out;
}

TPrinterCapabilities TPrinter::Capabilities() const {
    // Orientation is always offered because it travels in the page layout. Copies and collation
    // are offered only when the selected queue reports them, so the PDF printer gets orientation
    // alone.
    TPrinterCapabilities caps{pcOrientation};
    TPrintBackend* queues = QueueBackend(*this, index_);
    if (!queues) return caps;
    const std::string& name = impl_->names[size_t(index_)];
    if (queues->PrintsCopies(name)) caps << pcCopies;
    if (queues->Collates(name)) caps << pcCollation;
    return caps;
}

// Built once and cached for the printer's lifetime as a sorted list of scalable families only;
// Refresh does not rebuild it.
TStrings* TPrinter::Fonts() {
    if (!impl_->fonts) {
        impl_->fonts = std::make_unique<TStringList>();
        impl_->fonts->SetSorted(true);
        for (const QString& f : QFontDatabase::families())
            if (QFontDatabase::isScalable(f)) impl_->fonts->Add(f.toStdString());
    }
    return impl_->fonts.get();
}

bool TPrinter::IsColor(int index) const {
    TPrintBackend* queues = QueueBackend(*this, index);
    // The PDF entry, an invalid index or a missing module all count as colour.
    return !queues || queues->IsColor(impl_->names[size_t(index)]);
}

void TPrinter::SetPaperSource(const std::string& keyword) {
    if (printing_) throw EPrinter("Printing in progress");
    source_ = keyword;
}

void TPrinter::BeginDoc() {
    if (printing_) throw EPrinter("Printing in progress");
    const TPaperSize& paper = impl_->papers[size_t(paperIndex_)];
    // The size is given in portrait and the orientation is applied by the layout. FuzzyMatch lets
    // Qt use a standard size close to these dimensions.
    QPageSize size(QSizeF(paper.WidthMM, paper.HeightMM), QPageSize::Millimeter, QString::fromStdString(paper.Name),
                   QPageSize::FuzzyMatch);
    QPageLayout::Orientation orient = orientation_ == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPaintDevice* device = nullptr;
    if (IsPdfPrinter()) {
        // Asked before anything is opened, so Cancel leaves no document.
        if (fileName_.empty()) {
            // Calls the global Abort, not this member, when the dialog is declined. fileAsked_
            // marks the name as asked so that EndDoc and Abort clear it, while a name set by the
            // caller stays for later documents.
            if (!AskPdfFileName(this)) ::Abort();
            fileAsked_ = true;
        }
        const std::string file = fileName_;
        impl_->pdf = std::make_unique<QPdfWriter>(QString::fromStdString(file));
        impl_->pdf->setResolution(kPdfDpi);
        impl_->pdf->setTitle(QString::fromStdString(title_));
        impl_->pdf->setPageLayout(QPageLayout(size, orient, QMarginsF(0, 0, 0, 0)));
        // Recorded so Abort can delete the file it was writing.
        impl_->writing = file;
        device = impl_->pdf.get();
    } else {
        TPrintBackend* queues = QueueBackend(*this, index_);
        if (queues)
            impl_->printer = queues->OpenJob(impl_->names[size_t(index_)], title_, copies_,
                                             QPageLayout(size, orient, QMarginsF(0, 0, 0, 0)), source_);
        // Also thrown when the module is missing or OpenJob returns no job.
        if (!impl_->printer) throw EPrinter("Printer selected is not valid");
        device = impl_->printer->Device();
    }
    impl_->painter = std::make_unique<QPainter>();
    // On failure both devices are released and printing_ stays false, so another BeginDoc can
    // follow.
    if (!impl_->painter->begin(device)) {
        impl_->painter.reset();
        impl_->pdf.reset();
        impl_->printer.reset();
        throw EPrinter("Printer selected is not valid");
    }
    TCanvas* c = Canvas();
    // Binding happens after the job is open, so PageWidth and PageHeight use the queue's printable
    // rectangle. The canvas covers that area in device pixels.
    CanvasBindPainter(c, impl_->painter.get(), QRect(0, 0, PageWidth(), PageHeight()), YDpi());
    printing_ = true;
    aborted_ = false;
    // The page number starts at 1 and each NewPage increments it.
    pageNumber_ = 1;
}

void TPrinter::SetNextPageLayout(double widthMM, double heightMM, TPrinterOrientation orientation) {
    if (!printing_) throw EPrinter("Printer is not currently printing");
    // Reuses the single custom entry and points paperIndex_ at it; the size takes effect at the
    // next NewPage.
    paperIndex_ = UseCustomPaper(impl_->papers, widthMM, heightMM);
    orientation_ = orientation;
    impl_->layoutPending = true;
}

void TPrinter::NewPage() {
    if (!printing_) throw EPrinter("Printer is not currently printing");
    // The layout must be set before the page break so the new page gets it.
    if (impl_->layoutPending) {
        const TPaperSize& paper = impl_->papers[size_t(paperIndex_)];
        QPageSize size(QSizeF(paper.WidthMM, paper.HeightMM), QPageSize::Millimeter, QString::fromStdString(paper.Name),
                       QPageSize::FuzzyMatch);
        QPageLayout layout(size, orientation_ == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
        if (impl_->pdf) impl_->pdf->setPageLayout(layout);
        else if (impl_->printer) impl_->printer->SetPageLayout(layout);
    }
    if (impl_->pdf)
        impl_->pdf->newPage();
    else if (impl_->printer)
        impl_->printer->NewPage();
    // Rebinds after the break because PageWidth and PageHeight now reflect the new paper.
    if (impl_->layoutPending) {
        impl_->layoutPending = false;
        CanvasBindPainter(Canvas(), impl_->painter.get(), QRect(0, 0, PageWidth(), PageHeight()), YDpi());
    }
    Canvas()->ResetClip();
    ++pageNumber_;
}

void TPrinter::EndDoc() {
    if (!printing_) throw EPrinter("Printer is not currently printing");
    impl_->layoutPending = false;
    // The canvas is unbound before the painter ends, so it never holds an ended painter. Ending
    // the painter finishes the output before the devices are destroyed.
    CanvasUnbind(Canvas());
    impl_->painter->end();
    impl_->painter.reset();
    impl_->pdf.reset();
    impl_->printer.reset();
    impl_->writing.clear();
    printing_ = false;
    // Drops a file name obtained from the dialog, so the next PDF document asks again.
    forgetAskedFile();
}

void TPrinter::Abort() {
    if (!printing_) throw EPrinter("Printer is not currently printing");
    impl_->layoutPending = false;
    CanvasUnbind(Canvas());
    // The job is aborted before the painter ends so the queue discards it instead of printing it.
    if (impl_->printer) impl_->printer->Abort();
    impl_->painter->end();
    impl_->painter.reset();
    impl_->pdf.reset();
    impl_->printer.reset();
    // Nothing of an aborted document reaches the reader.
    if (!impl_->writing.empty()) QFile::remove(QString::fromStdString(impl_->writing));
    impl_->writing.clear();
    printing_ = false;
    aborted_ = true;
    forgetAskedFile();
}

void TPrinter::forgetAskedFile() {
    if (!fileAsked_) return;
    fileAsked_ = false;
    fileName_.clear();
}

namespace {
// Owns the shared printer; it stays empty until Printer() or SetPrinter fills it.
std::unique_ptr<TPrinter>& GlobalPrinter() {
    static std::unique_ptr<TPrinter> p;
    return p;
}
} // namespace

TPrinter* Printer() {
    auto& p = GlobalPrinter();
    if (!p) p = std::make_unique<TPrinter>();
    return p.get();
}

// Swaps in a new shared printer and returns the previous one, which may be null. Passing null
// makes the next Printer() call create a fresh printer.
std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> p) {
    auto old = std::move(GlobalPrinter());
    GlobalPrinter() = std::move(p);
    return old;
}
