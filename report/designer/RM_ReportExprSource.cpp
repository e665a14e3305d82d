/*
 * Turns the report's dictionary (data sets, fields, categories and variables) and every registered
 * function library into the lists the expression builder reads, and instantiates the builder's
 * source template for reports here, next to those helpers. RMPickExpression opens the builder on
 * an empty expression and returns the result bracketed.
 */
#include "report/designer/RM_ReportExprSource.h"

#include "report/model/RM_Report.h"
#include "designkit/ExprSourceOf.h"
#include "report/script/RM_FuncLib.h"

namespace {

std::vector<std::string> items(const TStringList& list) {
    std::vector<std::string> v;
    for (int i = 0; i < list.Count(); ++i) v.push_back(list.Strings(i));
    return v;
}

} // namespace

// A null report gives an empty list; otherwise the dictionary fills it.
static std::vector<std::string> ExprDataSets(TRMReport* report) {
    TStringList l;
    if (report) report->Dictionary.GetDataSetList(&l);
    return items(l);
}

static std::vector<std::string> ExprFields(TRMReport* report, const std::string& dataSet) {
    TStringList l;
    if (report) report->Dictionary.GetFieldList(dataSet, &l);
    return items(l);
}

static std::vector<std::string> ExprCategories(TRMReport* report) {
    TStringList l;
    if (report) report->Dictionary.GetCategoryList(&l);
    return items(l);
}

static std::vector<std::string> ExprVariables(TRMReport* report, const std::string& category) {
    TStringList l;
    if (report) report->Dictionary.GetCategoryVariables(category, &l);
    return items(l);
}

static std::vector<TRMExprFunction> ExprFunctions(TRMReport*) {
    std::vector<TRMExprFunction> v;
    // Libraries go in index order, and each function contributes its name, category, description
    // and parameters.
    for (int i = 0; i < RMGetFunctionLibraryCount(); ++i)
        for (const TRMFunctionDesc& d : RMGetFunctionLibrary(i)->FunctionDescs)
            v.push_back({d.FuncName, d.Category, d.Description, d.FuncPara});
    return v;
}

// The first engine lists its categories apart from its data sets.
static bool ExprCategoriesAsDataSets(TRMReport*) { return false; }

template class designkit::TExprSourceOf<TRMReport>;

std::string RMPickExpression(TRMReport* report, bool& useTableName) {
    std::string e;
    TRMReportExprSource source(report);
    if (!RMEditExpression("", e, source, useTableName) || e.empty()) return {};
    // One bracketed expression stays as it is; [a]+[b] is one more.
    if (e.front() == '[' && e.back() == ']' && e.find('[', 1) == std::string::npos) return e;
    return "[" + e + "]";
}
