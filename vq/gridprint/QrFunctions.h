// The report functions the grid report's expressions may call: the four
// page functions that number pages within span pages, and the library's
// own money, date, time and text functions. Registered once at program
// start by RegisterGridReportFunctions; the page functions read the run
// state that the grid report's band handlers keep in GridPageState().
#pragma once

#include <string>

#include "vq/gridprint/QrEvaluator.h"

namespace vq::gridprint {

// Unit-wide run state of the grid report being printed. The band handlers
// write it; the page functions only read it.
struct TGridPageState {
    int CurrentSpanPage = 0;   // 0-based span page shown by the page being printed
    int LastSpanPage = 0;      // 0-based index of the last span page
    int PagesInSpanPage = 0;   // pages printed so far in the current span page
    int TotalPages = 1;        // page count of the counting pass, else 1
    int ReportPageNumber = 0;  // the report's own current page number
    bool MasterMode = false;   // the report runs over a master data set
};

TGridPageState& GridPageState();

// Enters the function under the name unless the library already lists it.
void RegisterQryRptFunction(TQRFunctionLibrary& library, TQRFunctionFactory create, const std::string& name,
                            const std::string& description, const std::string& vendor, const std::string& argString);

// PAGENUM, PAGECOUNT, SPANPAGENUM, SPANPAGECOUNT, then the 27 others, in
// the order the expression builder lists them.
void RegisterGridReportFunctions(TQRFunctionLibrary& library = QRFunctionLibrary());

// The amount in capital Chinese numerals on a fixed 20-character form, one
// unit per position from ten millions of yuan down to fen; empty for 0, for
// a negative amount and for one of more than ten digits in fen.
std::string RmbToUpperText(double amount);
std::string RmbToUpperText(Currency amount);

}  // namespace vq::gridprint
