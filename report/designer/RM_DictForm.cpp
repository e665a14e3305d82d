#include "report/designer/RM_DictForm.h"

#include <algorithm>

#include "Dialogs.h"
#include "SysUtils.h"
#include "report/designer/RM_ReportExprSource.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"

namespace {

// The rows the system category offers after "[无]" (the program's folder
// is not among them), and the names they put into a variable.
const std::vector<std::string> kSystemShown = {"页#",     "日期",     "时间",     "日期时间", "行#",
                                               "行 through#", "列#", "当前行#", "总页数(需要选择'两遍报表')"};
const std::vector<std::string> kSystemNames = {"Page#",       "ApplicationPath#", "Date#",    "Time#",   "DateTime#",
                                               "Line#",       "LineThough#",      "Column#",  "Current#", "TotalPages#"};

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

std::vector<std::string> componentNames(TRMReport* report, bool sources) {
    TStringList l;
    RMGetComponents(
        report ? report->Owner() : nullptr,
        [sources](const TComponent* c) {
            return sources ? dynamic_cast<const TRMDataset*>(c) != nullptr : dynamic_cast<const TDataSet*>(c) != nullptr;
        },
        &l, nullptr);
    std::vector<std::string> v = items(l);
    std::sort(v.begin(), v.end());
    return v;
}

designkit::TDictLook look() {
    designkit::TDictLook l;
    l.SystemShown = kSystemShown;
    l.SystemNames = kSystemNames;
    l.SourcesRoot = "Datasources";
    l.ZeroBeforeCategory = true;
    return l;
}

} // namespace

std::vector<std::string> TRMDictSource::OfferedDataSets() const {
    TStringList l;
    if (report_) report_->Dictionary.GetDataSetList(&l);
    return items(l);
}

std::vector<std::string> TRMDictSource::OfferedFields(const std::string& shownDataSet) const {
    TStringList l;
    if (report_) report_->Dictionary.GetFieldList(shownDataSet, &l);
    return items(l);
}

std::string TRMDictSource::RealDataSetName(const std::string& shown) const {
    return report_ ? report_->Dictionary.GetRealDataSetName(shown) : shown;
}

std::string TRMDictSource::RealFieldName(const std::string& dataSet, const std::string& shownField) const {
    if (report_)
        for (const TRMVariable& a : report_->Dictionary.FieldAliases)
            if (SameText(a.Value, shownField) && StartsText(dataSet + ".", a.Name)) return a.Name.substr(dataSet.size() + 1);
    return shownField;
}

std::vector<std::string> TRMDictSource::DataSetComponents() const {
    std::vector<std::string> out;
    for (const std::string& ds : componentNames(report_, false))
        if (!report_ || report_->Dictionary.IsDataSetEnabled(ds)) out.push_back(ds);
    return out;
}

std::vector<std::string> TRMDictSource::FieldsOf(const std::string& dataSet) const {
    TStringList l;
    if (auto* set = dynamic_cast<TDataSet*>(RMFindComponentIn(report_ ? report_->Owner() : nullptr, dataSet)))
        RMGetFieldNames(set, &l);
    return items(l);
}

std::vector<std::string> TRMDictSource::DataSourceComponents() const { return componentNames(report_, true); }

bool TRMDictSource::EditExpression(std::string& text) const {
    TRMReportExprSource source(report_);
    bool useTable = true;
    return RMEditExpression("", text, source, useTable);
}

TRMDictForm::TRMDictForm(TRMReport* report)
    : DictSourceHolder(report),
      designkit::TDictForm(Source, look(), toEntries(report ? report->Dictionary.Variables : std::vector<TRMVariable>{}),
                           toEntries(report ? report->Dictionary.FieldAliases : std::vector<TRMVariable>{}),
                           toEntries(report ? report->Dictionary.DataSourceAliases : std::vector<TRMVariable>{})) {}

bool RMEditDictionary(TRMReport* report) {
    if (!report) return false;
    TRMDictForm f(report);
    if (f.ShowModal() != mrOk) return false;
    report->Dictionary.Variables = toVariables(f.Variables);
    report->Dictionary.FieldAliases = toVariables(f.FieldAliases);
    report->Dictionary.DataSourceAliases = toVariables(f.DataSourceAliases);
    return true;
}

namespace {

std::string dictionaryFilter() { return "VodidiVerovev 数据字典 (*.rmd)|*.rmd"; }

} // namespace

bool RMImportDictionary(TRMReport* report, bool merge) {
    if (!report) return false;
    TOpenDialog dlg(nullptr);
    dlg.SetFilter(dictionaryFilter());
    if (TRMDesigner* comp = RMDesignerComp(); comp && !comp->OpenDir.empty()) dlg.SetInitialDir(comp->OpenDir);
    if (!dlg.Execute() || dlg.FileName().empty()) return false;
    return merge ? report->Dictionary.MergeFromFile(dlg.FileName()) : report->Dictionary.LoadFromFile(dlg.FileName());
}

void RMExportDictionary(TRMReport* report, const std::string& reportFile) {
    if (!report) return;
    TSaveDialog dlg(nullptr);
    dlg.SetFilter(dictionaryFilter());
    if (TRMDesigner* comp = RMDesignerComp(); comp && !comp->SaveDir.empty()) dlg.SetInitialDir(comp->SaveDir);
    dlg.SetFileName(reportFile);
    if (!dlg.Execute() || dlg.FileName().empty()) return;
    report->Dictionary.SaveToFile(ChangeFileExt(dlg.FileName(), ".rmd"));
}
