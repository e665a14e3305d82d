// The report variables of every template, and how the first engine's
// report takes them; see ReportVariables.h. The second engine's report
// takes them in ReportVariablesFr.cpp: the two engines' headers name the
// same things and cannot meet in one unit.
#include "app/core/ReportVariables.h"

#include "app/core/uGlobal.h"
#include "report/model/RM_Report.h"

std::vector<std::pair<std::string, Variant>> ReportVariables() { return {{"馆名", Variant(CorpName)}}; }

void GiveReportVariables(TRMReport& report) {
    for (const auto& [name, value] : ReportVariables()) report.Variables[name] = value;
}
