/*
 * Connects the report's data dictionary to the designers' shared dictionary editor. The static
 * helpers here supply what the editor needs: the data sets and fields the dictionary offers, how
 * shown names map back to real ones, the data set and source components on the report's owner, the
 * expression editor, the editor's look, and the three name/value lists. DictStore writes the
 * edited lists back. The editor templates are instantiated for TRMReport after these helpers are
 * declared. The import and export functions move the dictionary to and from .rmd files chosen in
 * file dialogs.
 */
#include "report/designer/RM_DictForm.h"

#include <algorithm>

#include "Dialogs.h"
#include "SysUtils.h"
#include "designkit/DictSourceOf.h"
#include "report/designer/RM_ReportExprSource.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"

namespace {

// The rows the system category offers after "[无]" (the program's folder
// is not among them), and the names they put into a variable.
const std::vector<std::string> kSystemShown = {
    "页#", "日期", "时间", "日期时间", "行#", "行 through#", "列#", "当前行#", "总页数(需要选择'两遍报表')"};
const std::vector<std::string> kSystemNames = {"Page#", "ApplicationPath#", "Date#",   "Time#",    "DateTime#",
                                               "Line#", "LineThough#",      "Column#", "Current#", "TotalPages#"};

// Copies name/value pairs in order, in the direction of the editor's entries; toVariables below is
// the reverse.
designkit::TDictList toEntries(const std::vector<TRMVariable>& list) {
    designkit::TDictList out;
    for (const TRMVariable& v : list) out.push_back({v.Name, v.Value});
    return out;
}

std::vector<TRMVariable> toVariables(const designkit::TDictList& list) {
    std::vector<TRMVariable> out;
    for (const designkit::TDictEntry& e : list) out.push_back({e.Name, e.Value});
    return out;
}

std::vector<std::string> items(const TStringList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i) v.push_back(l.Strings(i));
    return v;
}

// With sources true, collects TRMDataset components; otherwise it collects TDataSet components.
// The result is sorted by name.
std::vector<std::string> componentNames(TRMReport* report, bool sources) {
    TStringList l;
    RMGetComponents(
        report ? report->Owner() : nullptr,
        [sources](const TComponent* c) {
            return sources ? dynamic_cast<const TRMDataset*>(c) != nullptr
                           : dynamic_cast<const TDataSet*>(c) != nullptr;
        },
        &l, nullptr);
    std::vector<std::string> v = items(l);
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

static std::vector<std::string> DictOfferedDataSets(TRMReport* report) {
    TStringList l;
    if (report) report->Dictionary.GetDataSetList(&l);
    return items(l);
}

static std::vector<std::string> DictOfferedFields(TRMReport* report, const std::string& shownDataSet) {
    TStringList l;
    if (report) report->Dictionary.GetFieldList(shownDataSet, &l);
    return items(l);
}

// Without a report, the shown name is returned unchanged.
static std::string DictRealDataSetName(TRMReport* report, const std::string& shown) {
    return report ? report->Dictionary.GetRealDataSetName(shown) : shown;
}

// Looks for a field alias named "DataSet.Field" whose value matches the shown name, ignoring case.
// Example: alias "Orders.CustNo" with value "Customer", data set "Orders" and shown "Customer"
// yield "CustNo". With no match, the shown name is returned as is.
static std::string DictRealFieldName(TRMReport* report, const std::string& dataSet, const std::string& shownField) {
    if (report)
        for (const TRMVariable& a : report->Dictionary.FieldAliases)
            if (SameText(a.Value, shownField) && StartsText(dataSet + ".", a.Name))
                return a.Name.substr(dataSet.size() + 1);
    return shownField;
}

// Keeps only the data sets the dictionary has enabled; without a report, every data set found is
// kept.
static std::vector<std::string> DictDataSetComponents(TRMReport* report) {
    std::vector<std::string> out;
    for (const std::string& ds : componentNames(report, false))
        if (!report || report->Dictionary.IsDataSetEnabled(ds)) out.push_back(ds);
    return out;
}

// Returns an empty list when the name does not find a TDataSet on the report's owner.
static std::vector<std::string> DictFieldsOf(TRMReport* report, const std::string& dataSet) {
    TStringList l;
    if (auto* set = dynamic_cast<TDataSet*>(RMFindComponentIn(report ? report->Owner() : nullptr, dataSet)))
        RMGetFieldNames(set, &l);
    return items(l);
}

static std::vector<std::string> DictDataSourceComponents(TRMReport* report) { return componentNames(report, true); }

// Opens the expression editor over the report with the table view on; returns the editor's result,
// and text holds the edited expression.
static bool DictEditExpression(TRMReport* report, std::string& text) {
    TRMReportExprSource source(report);
    bool useTable = true;
    return RMEditExpression("", text, source, useTable);
}

static designkit::TDictLook DictLook(TRMReport*) {
    designkit::TDictLook l;
    l.ClassName = "TRMDictForm";
    l.Name = "RMDictForm";
    l.SystemShown = kSystemShown;
    l.SystemNames = kSystemNames;
    l.SourcesRoot = "Datasources";
    l.ZeroBeforeCategory = true;
    return l;
}

static designkit::TDictLists DictLists(TRMReport* report) {
    // Without a report, the editor gets three empty lists.
    if (!report) return {};
    const TRMDataDictionary& d = report->Dictionary;
    return {toEntries(d.Variables), toEntries(d.FieldAliases), toEntries(d.DataSourceAliases)};
}

// Each of the dictionary's three lists is replaced wholesale by the edited copy.
static void DictStore(TRMReport* report, const designkit::TDictForm& f) {
    report->Dictionary.Variables = toVariables(f.Variables);
    report->Dictionary.FieldAliases = toVariables(f.FieldAliases);
    report->Dictionary.DataSourceAliases = toVariables(f.DataSourceAliases);
}

// Instantiated here, after the helpers above are declared.
template class designkit::TDictSourceOf<TRMReport>;
template class designkit::TDictFormOf<TRMReport>;

bool RMEditDictionary(TRMReport* report) { return TRMDictForm::Edit(report); }

namespace {

std::string dictionaryFilter() { return "VodidiVerovev 数据字典 (*.rmd)|*.rmd"; }

} // namespace

bool RMImportDictionary(TRMReport* report, bool merge) {
    if (!report) return false;
    TOpenDialog dlg(nullptr);
    dlg.SetFilter(dictionaryFilter());
    // The designer component's open folder is used as the starting folder when it has one.
    if (TRMDesigner* comp = RMDesignerComp(); comp && !comp->OpenDir.empty()) dlg.SetInitialDir(comp->OpenDir);
    if (!dlg.Execute() || dlg.FileName().empty()) return false;
    // merge chooses between adding to the current dictionary and replacing it; the result is
    // whatever the load or merge reports.
    return merge ? report->Dictionary.MergeFromFile(dlg.FileName()) : report->Dictionary.LoadFromFile(dlg.FileName());
}

void RMExportDictionary(TRMReport* report, const std::string& reportFile) {
    if (!report) return;
    TSaveDialog dlg(nullptr);
    dlg.SetFilter(dictionaryFilter());
    // The designer component's save folder is used as the starting folder when set.
    if (TRMDesigner* comp = RMDesignerComp(); comp && !comp->SaveDir.empty()) dlg.SetInitialDir(comp->SaveDir);
    dlg.SetFileName(reportFile);
    if (!dlg.Execute() || dlg.FileName().empty()) return;
    // Whatever extension the chosen name has is replaced: "sales.rmf" is saved as "sales.rmd".
    report->Dictionary.SaveToFile(ChangeFileExt(dlg.FileName(), ".rmd"));
}
