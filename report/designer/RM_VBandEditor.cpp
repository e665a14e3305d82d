/*
 * Builds the cross data band's source dialog from the report's band data sources and aliases, and
 * runs it for one band. The band's DataSet text goes in with the page's band names and kinds; it
 * is written back, and the report marked modified, only on OK.
 */
#include "report/designer/RM_VBandEditor.h"

#include "report/model/RM_Page.h"
#include "report/model/RM_Report.h"

TRMVBandEditorForm::TRMVBandEditorForm(TRMReport* report)
    : designkit::TCrossSourceDialog("RMVBandEditorForm", RMBandDataSources(report), RMAliasOf(report),
                                    RMRealSourceOf(report)),
      SourceList(Source.List), CountLabel(Source.CountLabel), CountEdit(Source.CountEdit) {}

int RMEditCrossDataSource(TRMBandView* band, TRMPage* page, TRMReport* report) {
    if (!band || !page || !report) return mrCancel;
    std::vector<designkit::TPageBand> bands;
    for (const auto& o : page->Objects)
        if (auto* b = dynamic_cast<TRMBandView*>(o.get())) bands.push_back({b->Name, b->BandType()});
    TRMVBandEditorForm f(report);
    std::string text = band->DataSet();
    const int r = f.Edit(text, bands, RMBandKindNames(), [] {
        if (CurDesigner) CurDesigner->RecordChangeForUndo();
    });
    if (r == mrOk) {
        band->SetDataSet(text);
        if (CurDesigner) CurDesigner->SetReportModified(true);
    }
    return r;
}
