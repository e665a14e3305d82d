// The first engine's side of the engines' comparison in Report2Bench: the
// same list of name and price columns, page header and footer and summary.
#include <memory>

#include "ListReport.h"

// The report is made once per row count; prepareOnly builds it for the
// caches without counting.
int FirstEngineBuildList(int rows, bool prepareOnly) {
    static std::unique_ptr<ListReport> list;
    if (!list || list->n != rows) list = std::make_unique<ListReport>(rows);
    list->report.PrepareReport();
    return prepareOnly ? 0 : list->report.EMFPages.Count();
}

// The list of `pages` pages (48 rows a page), built once, then let go:
// the pages it made, and the bytes they kept.
int FirstEngineBuildListOnce(int pages, double& heldMB) {
    auto list = std::make_unique<ListReport>(pages * 48);
    list->report.ShowProgress = false;
    list->report.PrepareReport();
    double bytes = 0;
    for (int i = 0; i < list->report.EMFPages.Count(); ++i) bytes += double(list->report.EMFPages[i].Stream.size());
    heldMB = bytes / (1 << 20);
    return list->report.EMFPages.Count();
}
