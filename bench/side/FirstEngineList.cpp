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
