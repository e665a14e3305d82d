// What TPrinter asks of the print queues: the boundary of the printing
// module (PlatformModule.h). Behind it, Qt's print support and CUPS; in
// front of it, the printer layer (Printers.cpp), which draws the PDF
// printer's pages itself and reaches a queue only through these calls.
// Only standard and Qt Gui types cross, so the program links neither
// library.
#pragma once

#include <QPageLayout>
#include <QPaintDevice>
#include <QRect>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a queue says of itself, as CUPS words it.
struct TQueueFacts {
    bool Known = false; // false: no such queue, or it does not answer
    std::string MakeAndModel, DeviceUri, Location, Info;
    std::string State;   // "3" idle, "4" printing, "5" stopped
    std::string Reasons; // comma-separated state reasons
    int ActiveJobs = 0;
};

// One document on a queue, open from OpenJob until it is destroyed: pages
// are drawn on Device() with a painter the caller begins and ends.
class TPrintJob {
public:
    virtual ~TPrintJob() = default;
    virtual QPaintDevice* Device() = 0;
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    // The sheet and the part of it the device prints on, in device pixels.
    virtual QRect PaperRect() const = 0;
    virtual QRect PageRect() const = 0;
    // The layout of the pages after the next NewPage.
    virtual void SetPageLayout(const QPageLayout& layout) = 0;
    virtual void NewPage() = 0;
    // Nothing of the document is printed; call before the painter ends.
    virtual void Abort() = 0;
};

class TPrintBackend {
public:
    virtual ~TPrintBackend() = default;
    virtual std::vector<std::string> QueueNames() = 0;
    // Empty when there is no default queue.
    virtual std::string DefaultQueue() = 0;
    virtual TQueueFacts Facts(const std::string& queue) = 0;
    // The queue's input trays: keyword and readable name.
    virtual std::vector<std::pair<std::string, std::string>> MediaSources(const std::string& queue) = 0;
    // Whether the queue itself prints several copies, and collates them.
    virtual bool PrintsCopies(const std::string& queue) = 0;
    virtual bool Collates(const std::string& queue) = 0;
    // By the colour modes its driver offers (grey only: false), else by
    // the queue's type bits; a queue that tells neither counts as colour.
    virtual bool IsColor(const std::string& queue) = 0;
    // A document for the queue at its high resolution; `source` (a tray
    // keyword) may be empty. nullptr when the queue cannot be opened.
    virtual std::unique_ptr<TPrintJob> OpenJob(const std::string& queue, const std::string& title, int copies,
                                               const QPageLayout& layout, const std::string& source) = 0;
};

// The printing module's backend, opened on the first call; nullptr when
// the module cannot be opened (the person has then been told once).
TPrintBackend* PrintBackend();
