// The members of the dictionary editor's source over one engine's report:
// each hands its question to the engine's function of that name for the
// report, found beside the report's type where the engine instantiates the
// class (see DictForm.h). Included only by the file that does.
#pragma once

#include "designkit/DictForm.h"

namespace designkit {

template <class R>
std::vector<std::string> TDictSourceOf<R>::OfferedDataSets() const {
    return DictOfferedDataSets(report_);
}
template <class R>
std::vector<std::string> TDictSourceOf<R>::OfferedFields(const std::string& shownDataSet) const {
    return DictOfferedFields(report_, shownDataSet);
}
template <class R>
std::string TDictSourceOf<R>::RealDataSetName(const std::string& shown) const {
    return DictRealDataSetName(report_, shown);
}
template <class R>
std::string TDictSourceOf<R>::RealFieldName(const std::string& dataSet, const std::string& shownField) const {
    return DictRealFieldName(report_, dataSet, shownField);
}
template <class R>
std::vector<std::string> TDictSourceOf<R>::DataSetComponents() const {
    return DictDataSetComponents(report_);
}
template <class R>
std::vector<std::string> TDictSourceOf<R>::FieldsOf(const std::string& dataSet) const {
    return DictFieldsOf(report_, dataSet);
}
template <class R>
std::vector<std::string> TDictSourceOf<R>::DataSourceComponents() const {
    return DictDataSourceComponents(report_);
}
template <class R>
bool TDictSourceOf<R>::EditExpression(std::string& text) const {
    return DictEditExpression(report_, text);
}

} // namespace designkit
