/*
 * Serves the second engine's report to the shared expression pickers. Static helpers answer the
 * lists a designkit::TExprSourceOf<TfrReport> asks for: data sets, fields, categories and
 * variables from the report's dictionary, and the functions of the installed libraries. The
 * template is then instantiated here for TfrReport.
 */
#include "report2/designer/FR_ExprSource.h"

#include "report2/model/FR_Report.h"
#include "report2/script/FR_Functions.h"
#include "report2/script/FR_Globals.h"

#include "designkit/ExprSourceOf.h"

// Without a report of its own a source serves the current one.
static TfrReport* shown(TfrReport* report) { return report ? report : CurrentReport; }

// Each dictionary helper returns an empty list when there is neither a given report nor a
// CurrentReport.
static std::vector<std::string> ExprDataSets(TfrReport* report) {
    return shown(report) ? shown(report)->Dictionary.ListDataSets() : std::vector<std::string>{};
}

static std::vector<std::string> ExprFields(TfrReport* report, const std::string& dataSet) {
    return shown(report) ? shown(report)->Dictionary.ListFields(dataSet) : std::vector<std::string>{};
}

static std::vector<std::string> ExprCategories(TfrReport* report) {
    return shown(report) ? shown(report)->Dictionary.ListCategories() : std::vector<std::string>{};
}

static std::vector<std::string> ExprVariables(TfrReport* report, const std::string& category) {
    return shown(report) ? shown(report)->Dictionary.ListVariables(category) : std::vector<std::string>{};
}

// The report is not used here. The result holds every installed category's functions in the order
// the libraries list them, each with an empty fourth member.
static std::vector<designkit::TExprFunction> ExprFunctions(TfrReport*) {
    std::vector<designkit::TExprFunction> out;
    if (!InstalledFunctions) return out;
    for (const std::string& category : InstalledFunctions->ListCategories())
        for (const std::string& name : InstalledFunctions->ListFunctions(category))
            out.push_back({name, category, InstalledFunctions->DescriptionOf(name), ""});
    return out;
}

static bool ExprCategoriesAsDataSets(TfrReport* report) { return shown(report) && shown(report)->CategoriesAsDataSets; }

template class designkit::TExprSourceOf<TfrReport>;
