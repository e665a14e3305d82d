// One expression of an object: a group header's condition, or any
// object's Tag. The builder button opens the expression builder over what
// the TRMExprSource offers.
#pragma once

#include <string>

#include "Buttons.h"
#include "designkit/BandEditors.h"
#include "report/designer/RM_ExprBuilder.h"

class TRMGroupEditorForm : public designkit::TConditionDialog {
public:
    // tagMode: the object's Tag, else a group's condition.
    TRMGroupEditorForm(bool tagMode, const TRMExprSource& source, bool& useTableName);
    std::string ClassName() const override { return "TRMGroupEditorForm"; }

    TEdit* Edit = nullptr;
    TSpeedButton* BtnBuilder = nullptr;

protected:
    void DoShow() override;

private:
    const TRMExprSource& source_;
    bool& useTableName_;
};

class TRMBandView;
class TRMView;
class TRMReport;

// The dialogs over a group header's condition and an object's Tag; on OK
// the change is one undo step of the open designer. Return the modal
// result.
int RMEditGroupCondition(TRMBandView* band, TRMReport* report, bool& useTableName);
int RMEditObjectTag(TRMView* view, TRMReport* report, bool& useTableName);
