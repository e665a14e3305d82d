#include "report/designer/RM_BandEditors.h"

TRMBandTypesForm::TRMBandTypesForm(TRMDesignSurface& surface, bool subReportPage)
    // The columns are as wide as the widest of all the kinds' names, "无" too.
    : designkit::TBandTypesDialog("RMBandTypesForm", RMBandKindNames(), subReportPage,
                                  [&surface](int k) { return surface.BandTypeExists(TRMBandKind(k)); }) {}

bool RMChooseBandType(TRMDesignSurface& surface, bool subReportPage, TRMBandKind& kind) {
    TRMBandTypesForm f(surface, subReportPage);
    if (f.ShowModal() != mrOk || f.SelectedBandType == bkNone) return false;
    kind = TRMBandKind(f.SelectedBandType);
    return true;
}
