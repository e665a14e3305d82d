#include "report2/designer/FR_ExprSource.h"

#include "report2/model/FR_Report.h"
#include "report2/script/FR_Functions.h"
#include "report2/script/FR_Globals.h"

TfrReport* TfrExprSource::report() const { return report_ ? report_ : CurrentReport; }

std::vector<std::string> TfrExprSource::DataSets() const {
    return report() ? report()->Dictionary.ListDataSets() : std::vector<std::string>{};
}

std::vector<std::string> TfrExprSource::Fields(const std::string& dataSet) const {
    return report() ? report()->Dictionary.ListFields(dataSet) : std::vector<std::string>{};
}

std::vector<std::string> TfrExprSource::Categories() const {
    return report() ? report()->Dictionary.ListCategories() : std::vector<std::string>{};
}

std::vector<std::string> TfrExprSource::Variables(const std::string& category) const {
    return report() ? report()->Dictionary.ListVariables(category) : std::vector<std::string>{};
}

std::vector<designkit::TExprFunction> TfrExprSource::Functions() const {
    std::vector<designkit::TExprFunction> out;
    if (!InstalledFunctions) return out;
    for (const std::string& category : InstalledFunctions->ListCategories())
        for (const std::string& name : InstalledFunctions->ListFunctions(category))
            out.push_back({name, category, InstalledFunctions->DescriptionOf(name), ""});
    return out;
}

bool TfrExprSource::CategoriesAsDataSets() const { return report() && report()->CategoriesAsDataSets; }
