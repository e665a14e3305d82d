// Page options from the designer: the page setup dialog over the current
// design page.
#pragma once

class TRMReport;
class TRMPage;

// Nothing on a dialog page or on a page a sub-report object shows (it takes
// its parent's paper). On OK the page takes the paper, orientation, bin,
// margins (its objects follow a changed left or top margin), columns and
// options, the report the title and build options, and the pages the
// page's sub-report objects show take the same paper and margins. True on
// OK. unlimitedHeight is the designer's own switch, shown and taken back.
bool RMEditPageOptions(TRMReport* report, TRMPage* page, bool& unlimitedHeight);
