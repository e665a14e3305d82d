/*
 * Turns a typed page list into page numbers and prints prepared pages. PrintPrepared calls
 * SendToPrinter directly or, with the progress window, from inside its modal loop. SendToPrinter
 * walks the copies and listed pages, sets each sheet's paper, draws the page into a rectangle,
 * lets go of page objects it loaded itself, and aborts once the report is terminated.
 */
#include "report2/print/FR_Print.h"

#include <cmath>

#include "Printers.h"
#include "SysUtils.h"
#include "report2/model/FR_Report.h"

// Spaces are dropped, and empty text means every page. Items are split at commas; single numbers
// outside 1..pageCount and bad items are skipped, ranges are clamped, and order and duplicates are
// kept. With 10 pages, "0-20" gives 1 to 10, "5-3" gives nothing and "2,2" gives 2 twice.
std::vector<int> ParsePageList(const std::string& source, int pageCount) {
    std::string list;
    for (char c : source)
        if (c != ' ') list += c;
    std::vector<int> pages;
    if (list.empty()) {
        for (int i = 1; i <= pageCount; ++i) pages.push_back(i);
        return pages;
    }
    // An open range runs to the last page: "3-" with 10 pages becomes "3-10".
    if (list.back() == '-') list += std::to_string(pageCount);
    auto number = [](const std::string& t, int& v) {
        // At most nine digits keeps stoi within int; signs and empty parts are refused.
        if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return false;
        v = std::stoi(t);
        return true;
    };
    size_t pos = 0;
    // Running up to size lets an empty last item after a final comma be read and skipped; pos then
    // passes the end.
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string::npos) comma = list.size();
        const std::string item = list.substr(pos, comma - pos);
        pos = comma + 1;
        const size_t dash = item.find('-');
        int a = 0, b = 0;
        if (dash == std::string::npos) {
            if (number(item, a) && a >= 1 && a <= pageCount) pages.push_back(a);
        } else if (number(item.substr(0, dash), a) && number(item.substr(dash + 1), b)) {
            for (int i = std::max(a, 1); i <= std::min(b, pageCount); ++i) pages.push_back(i);
        }
    }
    return pages;
}

namespace {
// Tenths of a millimetre to millimetres: 2100 gives 210.0.
double mm(int tenths) { return tenths / 10.0; }
} // namespace

void TfrReport::PrintPrepared(const std::string& pageList, int copies, bool collate, int pageChoice) {
    withOwnPages([&] {
        CurrentReport = OutputReport = this;
        Terminated = false;
        // Without the window (an OnProgress handler, progress off or no hook), the pages print at
        // once here.
        const bool window = !OnProgress && ShowProgress && OutputHooks().RunWithProgress;
        ProgressPrefix = "正在打印页:";
        if (!window) {
            SendToPrinter(pageList, copies, pageChoice, collate);
            return;
        }
        const std::string caption = "正在准备报表" + (Title.empty() ? std::string() : " - " + Title);
        OutputHooks().RunWithProgress(this, caption, ProgressPrefix, [&] {
            if (OutputHooks().ProgressLine) OutputHooks().ProgressLine(ProgressPrefix);
            SendToPrinter(pageList, copies, pageChoice, collate);
            if (OutputHooks().CloseProgress) OutputHooks().CloseProgress(Terminated);
        });
    });
}

void TfrReport::SendToPrinter(const std::string& pageList, int copies, int pageChoice, bool collate) {
    TPrinter* printer = Printer();
    // With no pages nothing starts: no title is set and OnPrintReport is not called.
    if (EMFPages.Count() == 0) return;
    const std::vector<int> pages = ParsePageList(pageList, EMFPages.Count());
    if (copies < 1) copies = 1;
    printer->SetTitle(Title.empty() ? "未命名" : Title);
    if (OnPrintReport) OnPrintReport();
    // A printer that cannot make copies itself (the PDF printer) gets the
    // sequence as often as copies were asked for.
    const bool deviceCopies = !collate && printer->Capabilities().Contains(pcCopies);
    printer->SetCopies(deviceCopies ? copies : 1);
    // Collated, 3 copies of pages 1-2 go out as 1,2,1,2,1,2; uncollated on a printer that makes
    // copies, there is one pass with copies set to 3.
    const int sends = deviceCopies ? 1 : copies;
    bool begun = false;
    int paperW = 0, paperH = 0, orientation = -1;
    for (int send = 0; send < sends; ++send)
        for (int number : pages) {
            // Odd and even go by page number, not by place in the list.
            if ((pageChoice == pcOddPages && number % 2 == 0) || (pageChoice == pcEvenPages && number % 2 == 1))
                continue;
            TfrPageInfo& info = EMFPages[number - 1];
            // Paper sizes are kept portrait; the orientation turns them.
            int w = info.PaperWidth, h = info.PaperHeight;
            // A4 kept as 2100 by 2970 and marked landscape is sent as 2970 by 2100.
            if (info.Orientation == 1) std::swap(w, h);
            const TPrinterOrientation o = info.Orientation == 1 ? poLandscape : poPortrait;
            // The first sheet sets the paper before BeginDoc; later sheets change layout only when
            // size or orientation differ from the sheet before.
            if (!begun) {
                printer->SetCustomPaper(mm(w), mm(h));
                printer->SetOrientation(o);
                printer->BeginDoc();
                begun = true;
            } else {
                if (w != paperW || h != paperH || info.Orientation != orientation)
                    printer->SetNextPageLayout(mm(w), mm(h), o);
                printer->NewPage();
            }
            paperW = w;
            paperH = h;
            orientation = info.Orientation;
            TCanvas* canvas = printer->Canvas();
            const int dpiX = printer->GetDeviceCaps(LOGPIXELSX), dpiY = printer->GetDeviceCaps(LOGPIXELSY);
            const int offX = printer->GetDeviceCaps(PHYSICALOFFSETX), offY = printer->GetDeviceCaps(PHYSICALOFFSETY);
            const int sheetW = printer->GetDeviceCaps(PHYSICALWIDTH), sheetH = printer->GetDeviceCaps(PHYSICALHEIGHT);
            TRect r;
            if (info.MarginsOn) {
                // The whole physical sheet, shifted by the printer's unprintable offset so the
                // sheet's corner is the origin.
                r = TRect{-offX, -offY, sheetW - offX, sheetH - offY};
            } else {
                // The printable area less the page's margins (engine pixels
                // turned into the printer's).
                const double kx = dpiX / frPixelsPerInch, ky = dpiY / frPixelsPerInch;
                r = TRect{int(std::lround(info.Margins.Left * kx)), int(std::lround(info.Margins.Top * ky)),
                          printer->PageWidth() - int(std::lround(info.Margins.Right * kx)),
                          printer->PageHeight() - int(std::lround(info.Margins.Bottom * ky))};
            }
            // A page's objects are made from its stream for the drawing and
            // let go after it, unless something had them before: a long
            // report prints in the memory of one page.
            const bool loaded = info.Page != nullptr;
            EMFPages.DrawPage(number - 1, canvas, r, true);
            if (!loaded) {
                // The current page is forgotten first if it is the one being freed, so it never
                // points at released objects.
                if (CurrentPage == info.Page.get()) CurrentPage = nullptr;
                info.Page.reset();
            }
            DoProgress(number);
            // Checked after each page: the job is aborted and EndDoc is skipped.
            if (Terminated) {
                printer->Abort();
                return;
            }
        }
    // Nothing was begun when the choice skipped every page, such as even pages of a one-page
    // report.
    if (begun) printer->EndDoc();
}
