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

void frFillList(TListBox* list, const std::vector<std::string>& items) {
    list->Items()->BeginUpdate();
    list->Items()->Clear();
    for (const std::string& s : items) list->Items()->Add(s);
    list->Items()->EndUpdate();
}

void frFillDataSets(TListBox* list, const designkit::TExprSource& source, std::vector<bool>& isCategory,
                    const std::string& last) {
    std::vector<std::string> rows = source.DataSets();
    isCategory.assign(rows.size(), false);
    if (source.CategoriesAsDataSets())
        for (const std::string& c : source.Categories()) {
            rows.push_back(c);
            isCategory.push_back(true);
        }
    frFillList(list, rows);
    if (!rows.empty()) {
        const int i = list->Items()->IndexOf(last);
        list->SetItemIndex(i >= 0 ? i : 0);
    }
}
