#include "report/designer/RM_InsertFieldsForm.h"

#include "DB.h"
#include "designkit/IconRows.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"

// The source is only kept by the dialog until it shows, when it is made.
TRMInsertFieldsForm::TRMInsertFieldsForm(TRMReport* report)
    : TInsertFieldsDialog("RMInsertFieldsForm", source_, "BtnOk", "BtnCancel"), report_(report), source_(report) {
    BtnOk = OkB;
    BtnCancel = CancelB;
    dataSetIcon_ = RMLoadBitmap("RM_FLD1");
    fieldIcon_ = RMLoadBitmap("RM_FLD2");
    designkit::ShowIconRows(DatasetCB, dataSetIcon_.get());
    designkit::ShowIconRows(FieldsL, fieldIcon_.get());
}

void TRMInsertFieldsForm::dataSetChosen(const std::string& entry) {
    dataSet_ = nullptr;
    if (entry.empty() || !report_) return;
    // The dictionary's own name for the entry first, then the component
    // of that name wherever it lives.
    const std::string real = report_->Dictionary.GetRealDataSetName(entry);
    dataSet_ = dynamic_cast<TDataSet*>(RMFindComponentIn(report_->Owner(), real));
    if (!dataSet_) dataSet_ = dynamic_cast<TDataSet*>(RMFindComponent(real));
}
