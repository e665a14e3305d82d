// The report's dictionary and the registered function libraries as the
// expression builder offers them.
#pragma once

#include <string>

#include "report/designer/RM_ExprBuilder.h"

class TRMReport;

class TRMReportExprSource : public designkit::TExprSourceOf<TRMReport> {
public:
    using TExprSourceOf::TExprSourceOf;
};

// The builder over an empty expression, for an object or dialog that
// inserts what it gives: one bracketed expression, or "" when cancelled or
// left empty.
std::string RMPickExpression(TRMReport* report, bool& useTableName);
