#include "report/designer/RM_PageOptions.h"

#include <cmath>

#include "report/model/RM_Page.h"
#include "report/model/RM_Report.h"
#include "report/print/RM_PrintDialog.h"
#include "report/print/RM_Printer.h"

namespace {

int pageIndex(TRMReport* report, const TRMPage* page) {
    for (int i = 0; i < report->Pages.Count(); ++i)
        if (report->Pages[i] == page) return i;
    return -1;
}

bool shownBySubReport(TRMReport* report, const TRMPage* page) {
    if (page->SubReportTarget) return true;
    const int index = pageIndex(report, page);
    for (int i = 0; i < report->Pages.Count(); ++i)
        for (auto& o : report->Pages[i]->Objects)
            if (o->ObjectType == rmgtSubReport && static_cast<TRMSubReportView*>(o.get())->SubPage == index) return true;
    return false;
}

// Paper and margins (thousandths of a millimetre kept exact); the objects
// move as far as the left and top margins moved on the screen.
void setPaper(TRMPage* p, const TRMPageSetting& s) {
    const int w = (s.Orientation ? s.PaperHeight : s.PaperWidth) * 100;
    const int h = (s.Orientation ? s.PaperWidth : s.PaperHeight) * 100;
    p->ChangePaper(s.PaperSize, w, h, s.Bin, uint8_t(s.Orientation));
}

void setMargins(TRMPage* p, int32_t l, int32_t t, int32_t r, int32_t b) {
    p->SetMarginRect(TRect(RMToPixels(l / 1000.0), RMToPixels(t / 1000.0), RMToPixels(r / 1000.0),
                           RMToPixels(b / 1000.0)));
    p->MarginLeft = l;
    p->MarginTop = t;
    p->MarginRight = r;
    p->MarginBottom = b;
}

} // namespace

bool RMEditPageOptions(TRMReport* report, TRMPage* page, bool& unlimitedHeight) {
    if (!report || !page || page->PageType != 0 || shownBySubReport(report, page)) return false;
    TRMPageSetupForm f(nullptr);
    TRMPageSetting& s = f.Setting;
    f.ReadPage(report, page);
    f.edtTitle->SetText(s.Title);
    s.UnlimitedHeight = unlimitedHeight;
    f.PrinterChanged();
    if (f.ShowModal() != mrOk) return false;
    // The dialog numbers its entries as the printer list does, but opens on
    // the platform's printer in use, which the report may name otherwise
    // (its "default printer" entry): only another choice changes it.
    if (f.ChosenPrinter() != f.ShownPrinter()) report->ChangePrinter(RMPrinter()->PrinterIndex(), f.ChosenPrinter());
    auto mm = [](double v) { return int32_t(std::lround(v * 1000)); };
    setPaper(page, s);
    setMargins(page, mm(s.MarginLeft), mm(s.MarginTop), mm(s.MarginRight), mm(s.MarginBottom));
    page->Columns = s.ColCount;
    page->ColumnGap = mm(s.ColGap);
    page->PrintToPrevPage = s.PrintToPrevPage;
    unlimitedHeight = s.UnlimitedHeight;
    report->ReportInfo.Title = s.Title;
    report->DoublePass = s.DoublePass;
    report->PrintVisibleDefault = s.PrintVisible;
    report->PrintBackColor = s.PrintBackColor;
    // The pages the page's sub-reports show print on its paper, within its
    // margins.
    for (auto& o : page->Objects)
        if (o->ObjectType == rmgtSubReport) {
            const int i = static_cast<TRMSubReportView*>(o.get())->SubPage;
            if (i < 0 || i >= report->Pages.Count()) continue;
            TRMPage* sub = report->Pages[i];
            setPaper(sub, s);
            setMargins(sub, page->MarginLeft, page->MarginTop, page->MarginRight, page->MarginBottom);
        }
    return true;
}
