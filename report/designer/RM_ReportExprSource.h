// The report's dictionary and the registered function libraries as the
// expression builder offers them.
#pragma once

#include <string>

#include "report/designer/RM_ExprBuilder.h"

class TRMReport;

class TRMReportExprSource : public TRMExprSource {
public:
    explicit TRMReportExprSource(TRMReport* report) : report_(report) {}
    std::vector<std::string> DataSets() const override;
    std::vector<std::string> Fields(const std::string& dataSet) const override;
    std::vector<std::string> Categories() const override;
    std::vector<std::string> Variables(const std::string& category) const override;
    std::vector<TRMExprFunction> Functions() const override;

private:
    TRMReport* report_;
};

// The builder over an empty expression, for an object or dialog that
// inserts what it gives: one bracketed expression, or "" when cancelled or
// left empty.
std::string RMPickExpression(TRMReport* report, bool& useTableName);
