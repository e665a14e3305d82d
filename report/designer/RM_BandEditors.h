// The band dialogs of the designer: the kind of a new band.
#pragma once

#include <string>
#include <vector>

#include "Forms.h"
#include "StdCtrls.h"
#include "report/designer/RM_DesignSurface.h"

// One radio button per band kind in two columns; the kinds that may stand
// once on a page are off when the page has one, and a sub-report's page
// takes no titles, page or column bands and no groups.
class TRMBandTypesForm : public TForm {
public:
    TRMBandTypesForm(TRMDesignSurface& surface, bool subReportPage);
    std::string ClassName() const override { return "TRMBandTypesForm"; }
    TGroupBox* GroupBox = nullptr;
    std::vector<TRadioButton*> Buttons;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;
    // The chosen kind (the first enabled one until a button is clicked).
    TRMBandKind Chosen = bkNone;
};

// The dialog over the surface's page: false on Cancel.
bool RMChooseBandType(TRMDesignSurface& surface, bool subReportPage, TRMBandKind& kind);
