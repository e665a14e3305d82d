// The second engine's report as the shared pickers and the dictionary
// editor see it: its dictionary's data sets, fields and categories, and the
// installed function libraries.
#pragma once

#include "StdCtrls.h"
#include "designkit/ExprSource.h"

class TfrReport;

// Without a report, the current report; categories and functions sorted,
// a function's description "call/explanation".
class TfrExprSource : public designkit::TExprSourceOf<TfrReport> {
public:
    using TExprSourceOf::TExprSourceOf;
};

// Puts the items into the list in one update.
void frFillList(TListBox* list, const std::vector<std::string>& items);
// The data-set list of a field picker: the data sets, then the categories
// where the source lists them as data sets (isCategory tells which row is
// which); the row named last is chosen again, else the first.
void frFillDataSets(TListBox* list, const designkit::TExprSource& source, std::vector<bool>& isCategory,
                    const std::string& last);
