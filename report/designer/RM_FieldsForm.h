// The data-field picker: one field of one data set, named with or without
// its data set. Like the expression builder it lists what a TRMExprSource
// offers, so either engine's designer can use it.
#pragma once

#include <memory>
#include <string>

#include "designkit/FieldPicker.h"
#include "report/designer/RM_ExprBuilder.h"

class TRMFieldsForm : public designkit::TFieldPicker {
public:
    TRMFieldsForm(const TRMExprSource& source, bool useTableName);
    std::string ClassName() const override { return "TRMFieldsForm"; }

    // Books."Name" (with the data set) or "Name"; empty when no field is
    // chosen. Set as the window closes.
    std::string DBField;
    // Sets DBField and remembers the data set; runs as the window closes,
    // however it closes.
    void TakeChoice();

    TListBox *DataSetList = nullptr, *FieldList = nullptr;
    TCheckBox* UseTableBox = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

protected:
    void DoClose(TCloseAction& action) override;

private:
    std::unique_ptr<TBitmap> dataSetIcon_, fieldIcon_;
};

// "[" reference "]" of the field chosen, or "" on Cancel or without one.
// useTableName is the designer's setting, read and written back.
std::string RMPickDbField(const TRMExprSource& source, bool& useTableName);
