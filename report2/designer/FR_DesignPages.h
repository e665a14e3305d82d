// The designer's page list operations, without a window: deleting a page
// with the sub-reports that point at it, moving a page while every
// sub-report keeps pointing at the page it pointed at, and the tab
// caption of a page.
#pragma once

#include <string>

#include "report2/model/FR_Report.h"

// Every sub-report object on every page whose target is from gets to.
void RetargetSubReports(TfrReport* report, int from, int to);
// The page goes with the pages only sub-reports on it showed (and those
// only sub-reports on such pages showed), which would otherwise print as
// pages of their own; the sub-reports pointing at a page that went go
// with it and the others keep pointing at the pages they pointed at. When
// that would leave no page (one page left), the page stays, emptied.
void DeleteDesignPage(TfrReport* report, int index);
// Page from moves to the place of page to; the sub-reports follow their
// pages.
void MoveDesignPage(TfrReport* report, int from, int to);
// The name of the first sub-report pointing at the page, else "页" and
// the page's number.
std::string PageTabCaption(TfrReport* report, int index);
