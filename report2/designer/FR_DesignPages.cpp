/*
 * Keeps the report's page list and its sub-reports consistent. Each function walks every page's
 * views for sub-report objects and reads or rewrites their SubPage index, so a page that is
 * deleted, moved or captioned stays matched with the sub-reports that point at it.
 */
#include "report2/designer/FR_DesignPages.h"

#include <algorithm>
#include <vector>

#include "report2/designer/FR_DesignHistory.h"

namespace {

template <typename F>
void EachSubReport(TfrReport* report, F f) {
    for (int p = 0; p < report->Pages.Count(); ++p)
        for (auto& o : report->Pages[p]->Views)
            if (o->Typ == gtSubReport) f(static_cast<TfrSubReportView*>(o.get()));
}

} // namespace

void RetargetSubReports(TfrReport* report, int from, int to) {
    EachSubReport(report, [&](TfrSubReportView* s) {
        if (s->SubPage == from) s->SubPage = to;
    });
}

void DeleteDesignPage(TfrReport* report, int index) {
    if (!report || index < 0 || index >= report->Pages.Count()) return;
    std::vector<TfrPage*> going =
        designkit::PagesGoingWithPage<TfrHistoryAdapter>(report->Pages, report->Pages[index]);
    // Every page going: the report keeps the one deleted, emptied.
    if (int(going.size()) == report->Pages.Count()) {
        going.erase(going.begin());
        report->Pages[index]->ClearObjects();
    }
    designkit::DeleteReportPages<TfrHistoryAdapter>(report->Pages, going);
}

void MoveDesignPage(TfrReport* report, int from, int to) {
    if (!report || from == to || from < 0 || to < 0 || from >= report->Pages.Count() || to >= report->Pages.Count())
        return;
    // The moving page's sub-reports are parked at -1 so the shift cannot mix them up with a page
    // sliding into that index. The loop order matters: from 1 to 3 turns 2 into 1 before 3 into 2.
    // Descending, both would end up at 1.
    RetargetSubReports(report, from, -1);
    if (to < from)
        for (int e = from - 1; e >= to; --e) RetargetSubReports(report, e, e + 1);
    else
        for (int e = from + 1; e <= to; ++e) RetargetSubReports(report, e, e - 1);
    RetargetSubReports(report, -1, to);
    report->Pages.Move(from, to);
}

std::string PageTabCaption(TfrReport* report, int index) {
    std::string caption;
    EachSubReport(report, [&](TfrSubReportView* s) {
        if (caption.empty() && s->SubPage == index) caption = s->Name;
    });
    // Captions count from 1, so page index 0 with no sub-report pointing at it reads "页1".
    return caption.empty() ? "页" + std::to_string(index + 1) : caption;
}
