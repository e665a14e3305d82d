// The members of the dictionary editor and its source over one engine's
// report: each hands its question to the engine's function of that name
// for the report, found beside the report's type where the engine
// instantiates the classes (see DictForm.h). Included only by the file
// that does.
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

template <class R>
TDictFormOf<R>::TDictFormOf(R* report)
    : detail::DictSourceHolder<R>(report), TDictForm(this->Source, DictLook(report), DictLists(report)) {}

template <class R>
bool TDictFormOf<R>::Edit(R* report) {
    if (!report) return false;
    TDictFormOf<R> f(report);
    if (f.ShowModal() != mrOk) return false;
    DictStore(report, f);
    return true;
}

} // namespace designkit
