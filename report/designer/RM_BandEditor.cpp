/*
 * Opens the shared band source dialog for a data band, fed with the report dictionary's data
 * source list and its alias and real-name lookups.
 */
#include "report/designer/RM_BandEditor.h"

#include "report/model/RM_Report.h"

TRMBandEditorForm::TRMBandEditorForm(const std::vector<std::string>& sources)
    // "[无]" stores no text: the band then has no source.
    : designkit::TBandSourceDialog("RMBandEditorForm", sources, ""), SourceList(Source.List),
      CountLabel(Source.CountLabel), CountEdit(Source.CountEdit) {}

std::vector<std::string> RMBandDataSources(TRMReport* report) {
    TStringList l;
    report->Dictionary.GetDataSourceList(&l);
    std::vector<std::string> sources;
    for (int i = 0; i < l.Count(); ++i) sources.push_back(l.Strings(i));
    return sources;
}

// The returned maps keep the report pointer and ask its dictionary again on each call.
designkit::TNameMap RMAliasOf(TRMReport* report) {
    return [report](const std::string& n) { return report->Dictionary.GetAliasName(n); };
}

designkit::TNameMap RMRealSourceOf(TRMReport* report) {
    return [report](const std::string& a) { return report->Dictionary.GetRealDataSourceName(a); };
}

// A null band or report returns Cancel without showing a dialog. The dialog edits text in place
// and may call the undo callback; the band and the designer's modified flag change only on OK.
int RMEditBandDataSource(TRMBandView* band, TRMReport* report) {
    if (!band || !report) return mrCancel;
    TRMBandEditorForm f(RMBandDataSources(report));
    std::string text = band->DataSet();
    const int r = f.Edit(text, RMAliasOf(report), RMRealSourceOf(report), [] {
        if (CurDesigner) CurDesigner->RecordChangeForUndo();
    });
    if (r == mrOk) {
        band->SetDataSet(text);
        if (CurDesigner) CurDesigner->SetReportModified(true);
    }
    return r;
}
