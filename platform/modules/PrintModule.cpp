// The printing module: print queues through Qt's print support and CUPS,
// behind TPrintBackend. Built as a shared module beside the program and
// opened the first time a printer is asked for (PlatformModule.h), so that
// neither library, nor what CUPS pulls in, is loaded at start-up.
#include "PlatformModule.h"
#include "PrintBackend.h"

#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>
#include <cups/cups.h>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A queue by name; freed with the holder.
struct Dest {
    // Null when CUPS knows no queue of that name; option and every caller check it before use.
    cups_dest_t* d = nullptr;
    explicit Dest(const std::string& name) { d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr); }
    ~Dest() {
        if (d) cupsFreeDests(1, d);
    }
    // Copying is deleted because the destructor frees d, so a copy would free the same destination
    // twice.
    Dest(const Dest&) = delete;
    Dest& operator=(const Dest&) = delete;
    // Returns an empty string both when the queue is unknown and when it lacks the option, so
    // callers cannot tell those two cases apart.
    std::string option(const char* n) const {
        const char* v = d ? cupsGetOption(n, d->num_options, d->options) : nullptr;
        return v ? v : "";
    }
};

// What CUPS says a queue supports; freed with the holder.
struct DestInfo {
    // Declared before info, so it is built first and destroyed only after info is freed;
    // cupsCopyDestInfo needs dest.d to exist.
    Dest dest;
    cups_dinfo_t* info = nullptr;
    explicit DestInfo(const std::string& name) : dest(name) {
        if (dest.d) info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.d);
    }
    ~DestInfo() {
        if (info) cupsFreeDestInfo(info);
    }
    // False whenever no info could be had (an unknown queue), so every question about such a queue
    // answers no.
    bool supports(const char* option, const char* value) const {
        return info && cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest.d, info, option, value);
    }
};

class QueueJob : public TPrintJob {
public:
    QueueJob(const std::string& queue, const std::string& title, int copies, const QPageLayout& layout,
             const std::string& source)
        : printer_(QPrinterInfo::printerInfo(Q(queue)), QPrinter::HighResolution) {
        printer_.setDocName(Q(title));
        printer_.setCopyCount(copies);
        printer_.setPageSize(layout.pageSize());
        printer_.setPageOrientation(layout.orientation());
        if (!source.empty()) {
            // Qt's CUPS engine hands these options to the job as they are.
            const auto cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
            // Appends to whatever options the engine already holds rather than replacing them;
            // source is a CUPS keyword like the first of each pair MediaSources returns.
            QStringList opts = printer_.printEngine()->property(cupsOptions).toStringList();
            opts << "media-source" << Q(source);
            printer_.printEngine()->setProperty(cupsOptions, opts);
        }
    }
    QPaintDevice* Device() override { return &printer_; }
    int DpiX() const override { return printer_.logicalDpiX(); }
    int DpiY() const override { return printer_.logicalDpiY(); }
    // Both rectangles are in device pixels at the printer's high resolution, the same scale DpiX
    // and DpiY report.
    QRect PaperRect() const override { return printer_.paperRect(QPrinter::DevicePixel).toRect(); }
    QRect PageRect() const override { return printer_.pageRect(QPrinter::DevicePixel).toRect(); }
    void SetPageLayout(const QPageLayout& layout) override { printer_.setPageLayout(layout); }
    void NewPage() override { printer_.newPage(); }
    void Abort() override { printer_.abort(); }

private:
    QPrinter printer_;
};

class CupsBackend : public TPrintBackend {
public:
    std::vector<std::string> QueueNames() override {
        std::vector<std::string> names;
        for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
        return names;
    }

    std::string DefaultQueue() override { return QPrinterInfo::defaultPrinterName().toStdString(); }

    TQueueFacts Facts(const std::string& queue) override {
        TQueueFacts f;
        Dest dest(queue);
        // An unknown queue yields facts with Known left false and every other field at its
        // default.
        if (!dest.d) return f;
        f.Known = true;
        f.MakeAndModel = dest.option("printer-make-and-model");
        f.DeviceUri = dest.option("device-uri");
        f.Location = dest.option("printer-location");
        f.Info = dest.option("printer-info");
        f.State = dest.option("printer-state");
        f.Reasons = dest.option("printer-state-reasons");
        cups_job_t* jobs = nullptr;
        // cupsGetJobs returns a negative count on failure and zero when the queue is idle; only a
        // positive count is stored, so ActiveJobs otherwise keeps its default.
        int n = cupsGetJobs(&jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
        if (n > 0) f.ActiveJobs = n;
        if (jobs) cupsFreeJobs(n, jobs);
        return f;
    }

    std::vector<std::pair<std::string, std::string>> MediaSources(const std::string& queue) override {
        std::vector<std::pair<std::string, std::string>> out;
        DestInfo q(queue);
        if (!q.info) return out;
        if (ipp_attribute_t* a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, q.dest.d, q.info, CUPS_MEDIA_SOURCE))
            for (int i = 0; i < ippGetCount(a); ++i) {
                const char* kw = ippGetString(a, i, nullptr);
                if (!kw) continue;
                const char* nm = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, q.dest.d, q.info, CUPS_MEDIA_SOURCE, kw);
                // The first of each pair is the keyword OpenJob takes as source, the second the
                // label to show; with no localized text the keyword serves as both, e.g.
                // ("tray-2", "tray-2").
                out.emplace_back(kw, nm && *nm ? nm : kw);
            }
        return out;
    }

    // A null value asks only whether the copies option is supported at all; an unknown queue
    // answers false.
    bool PrintsCopies(const std::string& queue) override { return DestInfo(queue).supports(CUPS_COPIES, nullptr); }

    bool Collates(const std::string& queue) override {
        return DestInfo(queue).supports("multiple-document-handling", "separate-documents-collated-copies");
    }

    bool IsColor(const std::string& queue) override {
        const auto modes = QPrinterInfo::printerInfo(Q(queue)).supportedColorModes();
        // Qt's list wins whenever it is non-empty; only an empty list falls back to the CUPS
        // printer-type bits.
        if (!modes.isEmpty()) return modes.contains(QPrinter::Color);
        const std::string type = Dest(queue).option("printer-type");
        // A queue with no printer-type option counts as colour; a type of 0 counts as not.
        return type.empty() || (std::strtoul(type.c_str(), nullptr, 10) & CUPS_PRINTER_COLOR);
    }

    std::unique_ptr<TPrintJob> OpenJob(const std::string& queue, const std::string& title, int copies,
                                       const QPageLayout& layout, const std::string& source) override {
        // The caller owns the returned job and, through it, its QPrinter.
        return std::make_unique<QueueJob>(queue, title, copies, layout, source);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void* QuilloryModuleBackend() {
    // One backend for the life of the process, built on the first call; the pointer is cast to
    // TPrintBackend* before becoming void*, so a caller that casts it back to TPrintBackend* gets
    // the right address.
    static CupsBackend backend;
    return static_cast<TPrintBackend*>(&backend);
}
