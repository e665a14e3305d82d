// The second engine's report as the shared pickers and the dictionary
// editor see it: its dictionary's data sets, fields and categories, and the
// installed function libraries.
#pragma once

#include "designkit/ExprSource.h"

class TfrReport;

// Without a report, the current report; categories and functions sorted,
// a function's description "call/explanation".
class TfrExprSource : public designkit::TExprSourceOf<TfrReport> {
public:
    using TExprSourceOf::TExprSourceOf;
};
