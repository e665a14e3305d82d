// The variables the program gives every report template it builds: 馆名,
// the library's name from its settings, which the shipped templates print.
// They are given here and nowhere else, so that a template builds alike
// whichever window, designer or tool builds it: a build stops at a name it
// does not know, and a way in that left one out would have every template
// refused.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Variants.h"

class TRMReport;
class TfrReport;

// Name and value of each variable, as the logged-in state holds it now.
std::vector<std::pair<std::string, Variant>> ReportVariables();

// Sets the variables on a report of the first engine. They stay on it
// across loading a file, so every build of that report has them: its
// preview, its printing, and the designer's preview and printing.
void GiveReportVariables(TRMReport& report);
// The second engine asks its report's OnGetValue before anything else: the
// variables answer there, read when asked, and every other name goes on to
// the handler set before, if any, and to the engine.
void GiveReportVariables(TfrReport& report);
