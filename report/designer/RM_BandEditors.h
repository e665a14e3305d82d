// The band dialogs of the designer: the kind of a new band.
#pragma once

#include <string>

#include "designkit/BandEditors.h"
#include "report/designer/RM_DesignSurface.h"

// The kinds that may stand once on a page are off when the surface's page
// has one.
class TRMBandTypesForm : public designkit::TBandTypesDialog {
public:
    TRMBandTypesForm(TRMDesignSurface& surface, bool subReportPage);
    std::string ClassName() const override { return "TRMBandTypesForm"; }
};

// The dialog over the surface's page: false on Cancel.
bool RMChooseBandType(TRMDesignSurface& surface, bool subReportPage, TRMBandKind& kind);
