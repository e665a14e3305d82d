// The members of the pickers' source over one engine's report: each hands its
// question to the engine's function of that name for the report, found
// beside the report's type where the engine instantiates the class (see
// ExprSource.h). Included only by the file that does.
#pragma once

#include "designkit/ExprSource.h"

namespace designkit {

template <class R>
std::vector<std::string> TExprSourceOf<R>::DataSets() const {
    return ExprDataSets(report_);
}
template <class R>
std::vector<std::string> TExprSourceOf<R>::Fields(const std::string& dataSet) const {
    return ExprFields(report_, dataSet);
}
template <class R>
std::vector<std::string> TExprSourceOf<R>::Categories() const {
    return ExprCategories(report_);
}
template <class R>
std::vector<std::string> TExprSourceOf<R>::Variables(const std::string& category) const {
    return ExprVariables(report_, category);
}
template <class R>
std::vector<TExprFunction> TExprSourceOf<R>::Functions() const {
    return ExprFunctions(report_);
}
template <class R>
bool TExprSourceOf<R>::CategoriesAsDataSets() const {
    return ExprCategoriesAsDataSets(report_);
}

} // namespace designkit
