// The insert-fields dialog over the first engine's report (see designkit's
// insert-fields dialog): its lists draw their icons, and the chosen entry
// is looked for by the dictionary's own name, then as a component.
#pragma once

#include <memory>

#include "designkit/InsertFieldsDialog.h"
#include "report/designer/RM_ReportExprSource.h"

class TDataSet;
class TRMReport;

class TRMInsertFieldsForm : public designkit::TInsertFieldsDialog {
public:
    explicit TRMInsertFieldsForm(TRMReport* report);
    std::string ClassName() const override { return "TRMInsertFieldsForm"; }

    // The data set behind the chosen entry; null when the entry names none.
    TDataSet* DataSet() const { return dataSet_; }
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

protected:
    void dataSetChosen(const std::string& entry) override;

private:
    TRMReport* report_;
    TRMReportExprSource source_;
    TDataSet* dataSet_ = nullptr;
    std::unique_ptr<TBitmap> dataSetIcon_, fieldIcon_;
};
