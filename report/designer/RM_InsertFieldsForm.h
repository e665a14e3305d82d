// The insert-fields dialog: one data set of the report, several of its
// fields and how they go on the page (side by side or one below the other,
// with headers, with bands). It writes nothing itself: the designer reads
// the choice after OK and lays the objects out.
#pragma once

#include <memory>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TDataSet;
class TRMReport;

class TRMInsertFieldsForm : public TForm {
public:
    explicit TRMInsertFieldsForm(TRMReport* report);
    std::string ClassName() const override { return "TRMInsertFieldsForm"; }

    // The data set behind the chosen entry; null when the entry names none.
    TDataSet* DataSet() const { return dataSet_; }

    TLabel* Label1 = nullptr;
    TComboBox* DatasetCB = nullptr;
    TListBox* FieldsL = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton *HorzRB = nullptr, *VertRB = nullptr;
    TCheckBox *HeaderCB = nullptr, *BandCB = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

protected:
    void DoShow() override;

private:
    void datasetChanged();
    TRMReport* report_;
    TDataSet* dataSet_ = nullptr;
    std::unique_ptr<TBitmap> dataSetIcon_, fieldIcon_;
};
