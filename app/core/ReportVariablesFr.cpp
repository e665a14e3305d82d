// How the second engine's report takes the report variables; see
// ReportVariables.h.
#include "app/core/ReportVariables.h"

#include "SysUtils.h"
#include "report2/model/FR_Report.h"

void GiveReportVariables(TfrReport& report) {
    report.OnGetValue = [before = std::move(report.OnGetValue)](const std::string& name, Variant& value) {
        for (const auto& [known, now] : ReportVariables())
            if (SameText(Trim(name), known)) {
                value = now;
                return;
            }
        if (before) before(name, value);
    };
}
