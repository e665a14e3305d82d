/*
 * Answers the designkit dictionary editor's questions from the second engine's report and stores
 * the edited lists back into it. The static Dict functions list data sets, fields and components,
 * turn shown aliases back into real names, describe the editor's look and hand over the current
 * lists; DictStore writes them back. The two explicit instantiations bind these to TfrReport, and
 * frEditDictionary makes the report current before opening the editor.
 */
#include "report2/designer/FR_Dict.h"

#include <algorithm>

#include "DB.h"
#include "SysUtils.h"
#include "designkit/DictSourceOf.h"
#include "report2/designer/FR_Expr.h"
#include "report2/designer/FR_ExprSource.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Dictionary.h"
#include "report2/model/FR_Report.h"

namespace {

designkit::TDictList toEntries(const TfrVariables& list) {
    designkit::TDictList out;
    for (int i = 0; i < list.Count(); ++i) {
        const Variant v = list.GetValue(i);
        // A null or empty value becomes empty text, so every name keeps its row.
        out.push_back({list.GetName(i), v.IsNull() || v.IsEmpty() ? std::string() : v.AsString()});
    }
    return out;
}

void assign(TfrVariables& list, const designkit::TDictList& entries) {
    // The list is cleared first, so a name missing from the editor's result is dropped from the
    // dictionary.
    list.Clear();
    for (const designkit::TDictEntry& e : entries) list.SetVariable(e.Name, e.Value);
}

// A null report, or an owner that is not a TComponent, gives nullptr, and the component lookups
// then start from nullptr.
TComponent* reportOwner(TfrReport* report) { return report ? dynamic_cast<TComponent*>(report->Owner()) : nullptr; }

void sortNames(std::vector<std::string>& v) {
    // Case-insensitive: AnsiCompareText orders "orders" and "Orders" as equal.
    std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
}

} // namespace

static std::vector<std::string> DictOfferedDataSets(TfrReport* report) {
    return report ? report->Dictionary.ListDataSets() : std::vector<std::string>{};
}

static std::vector<std::string> DictOfferedFields(TfrReport* report, const std::string& shownDataSet) {
    return report ? report->Dictionary.ListFields(shownDataSet) : std::vector<std::string>{};
}

static std::string DictRealDataSetName(TfrReport* report, const std::string& shown) {
    return report ? report->Dictionary.AliasToRealName(shown) : shown;
}

// The alias is looked up among the fields of this data set only: two data
// sets may well give a field the same alias.
static std::string DictRealFieldName(TfrReport* report, const std::string& dataSet, const std::string& shownField) {
    if (!report) return shownField;
    const TfrVariables& aliases = report->Dictionary.FieldAliases;
    for (int i = 0; i < aliases.Count(); ++i) {
        const std::string key = aliases.GetName(i);
        const Variant v = aliases.GetValue(i);
        const std::string alias = v.IsNull() || v.IsEmpty() ? std::string() : v.AsString();
        // Example: key "Orders.CustNo" with alias "Customer", dataSet "Orders" and shownField
        // "customer". SameText and StartsText("Orders.") both match, so the result is "CustNo".
        // Empty aliases are skipped, and a field with no alias comes back unchanged.
        if (!alias.empty() && SameText(alias, shownField) && StartsText(dataSet + ".", key))
            return key.substr(dataSet.size() + 1);
    }
    return shownField;
}

static std::vector<std::string> DictDataSetComponents(TfrReport* report) {
    std::vector<std::string> out;
    for (const std::string& name : CollectComponentNames(
             reportOwner(report), [](const TComponent* c) { return dynamic_cast<const TDataSet*>(c); })) {
        TComponent* found = nullptr;
        try {
            // A failed lookup throws. The exception is swallowed and found stays null, so that
            // name is skipped instead of ending the whole listing.
            found = FindComponentByPath(reportOwner(report), name);
        } catch (const Exception&) {}
        // With a null report the dictionary's DataSetAllowed filter is skipped, and every data set
        // that is found is offered.
        if (found && (!report || report->Dictionary.DataSetAllowed(name))) out.push_back(name);
    }
    sortNames(out);
    return out;
}

static std::vector<std::string> DictFieldsOf(TfrReport* report, const std::string& dataSet) {
    TDataSet* ds = nullptr;
    try {
        // A lookup that throws, or a component that is not a TDataSet, leaves ds null when it is
        // passed to ListDataSetFields.
        ds = dynamic_cast<TDataSet*>(FindComponentByPath(reportOwner(report), dataSet));
    } catch (const Exception&) {}
    std::vector<std::string> out = ListDataSetFields(ds);
    sortNames(out);
    return out;
}

static std::vector<std::string> DictDataSourceComponents(TfrReport* report) {
    std::vector<std::string> out = CollectComponentNames(
        reportOwner(report), [](const TComponent* c) { return dynamic_cast<const TfrDataset*>(c); });
    sortNames(out);
    return out;
}

static bool DictEditExpression(TfrReport* report, std::string& text) {
    return frEditExpression(TfrExprSource(report), text);
}

static designkit::TDictLook DictLook(TfrReport*) {
    designkit::TDictLook l;
    l.ClassName = "TfrDictForm";
    l.Name = "frDictForm";
    l.SystemShown = {"页#", "日期", "时间", "行#", "行 through#", "列#", "当前行#", "总页数"};
    l.SystemNames = SystemVariableNames();
    l.SourcesRoot = "数据源";
    l.ListEditor = true;
    return l;
}

static designkit::TDictLists DictLists(TfrReport* report) {
    // A null report gives default lists. The order is variables, field aliases, then band data
    // sources, the same order DictStore writes them back.
    if (!report) return {};
    return {toEntries(report->Dictionary.Variables), toEntries(report->Dictionary.FieldAliases),
            toEntries(report->Dictionary.BandDatasources)};
}

static void DictStore(TfrReport* report, const designkit::TDictForm& f) {
    // report is dereferenced directly, so it must be non-null here.
    assign(report->Dictionary.Variables, f.Variables);
    assign(report->Dictionary.FieldAliases, f.FieldAliases);
    assign(report->Dictionary.BandDatasources, f.DataSourceAliases);
}

template class designkit::TDictSourceOf<TfrReport>;
template class designkit::TDictFormOf<TfrReport>;

bool frEditDictionary(TfrReport* report) {
    // Component lookups go from the current report's owner.
    if (report) CurrentReport = report;
    // A null report leaves CurrentReport as it was, and the editor still opens.
    return TfrDictForm::Edit(report);
}
