// The second engine's report as the shared pickers and the dictionary
// editor see it: its dictionary's data sets, fields and categories, and the
// installed function libraries.
#pragma once

#include "StdCtrls.h"
#include "designkit/ExprSource.h"

class TfrReport;

class TfrExprSource : public designkit::TExprSource {
public:
    // Without a report, the current report.
    explicit TfrExprSource(TfrReport* report) : report_(report) {}
    std::vector<std::string> DataSets() const override;
    std::vector<std::string> Fields(const std::string& dataSet) const override;
    std::vector<std::string> Categories() const override;
    std::vector<std::string> Variables(const std::string& category) const override;
    // Categories sorted, each category's functions sorted; the description
    // is "call/explanation".
    std::vector<designkit::TExprFunction> Functions() const override;
    bool CategoriesAsDataSets() const override;

private:
    TfrReport* report() const;
    TfrReport* report_;
};

// Puts the items into the list in one update.
void frFillList(TListBox* list, const std::vector<std::string>& items);
// The data-set list of a field picker: the data sets, then the categories
// where the source lists them as data sets (isCategory tells which row is
// which); the row named last is chosen again, else the first.
void frFillDataSets(TListBox* list, const designkit::TExprSource& source, std::vector<bool>& isCategory,
                    const std::string& last);
