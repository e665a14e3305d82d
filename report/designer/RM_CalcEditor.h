// The aggregate settings of a calculating text: what it computes, over
// which data band, when it starts again, its filter, and for a user
// calculation its starting and accumulating expressions.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "Forms.h"
#include "StdCtrls.h"
#include "report/model/RM_Register.h"

class TRMReport;
class TRMReportDesigner;

class TRMCalcMemoEditorForm : public TRMObjEditorForm {
public:
    TRMCalcMemoEditorForm(TRMReport* report, TRMReportDesigner* designer);
    std::string ClassName() const override { return "TRMCalcMemoEditorForm"; }
    // Fills from the calculating text, shows, and on OK writes it back
    // (undo recorded first); returns the modal result.
    int ShowEditor(TRMView* view) override;
    // The expression builder; "" when nothing was built.
    std::function<std::string()> OnPickExpression;

    // Sum, count, average, maximum, minimum, user.
    std::array<TRadioButton*, 6> Types{};
    TComboBox* cbBand = nullptr;
    TEdit* edFilter = nullptr;
    TCheckBox *chkResetAfterPrint = nullptr, *chkCalcNoVisible = nullptr;
    TGroupBox* UserGroup = nullptr;
    TEdit *edInitValue = nullptr, *edAggrValue = nullptr;
    std::array<TButton*, 3> ExprButtons{};
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

private:
    void typeChanged();
    TRMReport* report_;
    TRMReportDesigner* designer_;
};
