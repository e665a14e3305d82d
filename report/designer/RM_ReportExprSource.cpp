#include "report/designer/RM_ReportExprSource.h"

#include "report/model/RM_Report.h"
#include "report/script/RM_FuncLib.h"

namespace {

std::vector<std::string> items(const TStringList& list) {
    std::vector<std::string> v;
    for (int i = 0; i < list.Count(); ++i) v.push_back(list.Strings(i));
    return v;
}

} // namespace

std::vector<std::string> TRMReportExprSource::DataSets() const {
    TStringList l;
    if (report_) report_->Dictionary.GetDataSetList(&l);
    return items(l);
}

std::vector<std::string> TRMReportExprSource::Fields(const std::string& dataSet) const {
    TStringList l;
    if (report_) report_->Dictionary.GetFieldList(dataSet, &l);
    return items(l);
}

std::vector<std::string> TRMReportExprSource::Categories() const {
    TStringList l;
    if (report_) report_->Dictionary.GetCategoryList(&l);
    return items(l);
}

std::vector<std::string> TRMReportExprSource::Variables(const std::string& category) const {
    TStringList l;
    if (report_) report_->Dictionary.GetCategoryVariables(category, &l);
    return items(l);
}

std::vector<TRMExprFunction> TRMReportExprSource::Functions() const {
    std::vector<TRMExprFunction> v;
    for (int i = 0; i < RMGetFunctionLibraryCount(); ++i)
        for (const TRMFunctionDesc& d : RMGetFunctionLibrary(i)->FunctionDescs)
            v.push_back({d.FuncName, d.Category, d.Description, d.FuncPara});
    return v;
}

std::string RMPickExpression(TRMReport* report, bool& useTableName) {
    std::string e;
    TRMReportExprSource source(report);
    if (!RMEditExpression("", e, source, useTableName) || e.empty()) return {};
    // One bracketed expression stays as it is; [a]+[b] is one more.
    if (e.front() == '[' && e.back() == ']' && e.find('[', 1) == std::string::npos) return e;
    return "[" + e + "]";
}
