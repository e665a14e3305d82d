// The second designer's two field tools: the insert-fields pane beside the
// inspector (the offered data sets above, the chosen one's fields below; a
// field dragged onto the page becomes a text showing it), and the dialog
// of the insert-data-fields command (a data set, some of its fields, a
// layout), whose objects the designer lays out.
#pragma once

#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "designkit/ExprSource.h"

class TDataSet;

class TfrInsFieldsForm : public TPanel {
public:
    TfrInsFieldsForm(TComponent* owner, const designkit::TExprSource& source);
    std::string ClassName() const override { return "TfrInsFieldsForm"; }
    // The lists again, after the dictionary or the report changed; the
    // data set chosen stays chosen.
    void Refill();
    // "SplitterPos" (the data-set list's height, 120 at first) and
    // "isVisible" under "Form\TfrInsFieldsForm".
    bool ReadSettings(const std::string& root);
    void WriteSettings(const std::string& root, bool visible);
    // The field being dragged: ds."field", or a category's variable.
    const std::string& FieldText() const { return fieldText_; }

    TLabel* Title = nullptr;
    TListBox *DatasetsLB = nullptr, *FieldsLB = nullptr;
    TSplitter* Splitter = nullptr;

private:
    void fillFields();
    void takeChoice();
    const designkit::TExprSource& source_;
    std::vector<bool> category_;
    std::string fieldText_;
};

class TfrInsertFieldsForm : public TForm {
public:
    explicit TfrInsertFieldsForm(const designkit::TExprSource& source);
    std::string ClassName() const override { return "TfrInsertFieldsForm"; }

    // The data set chosen in DatasetCB (by its component name); none when
    // it cannot be found.
    TDataSet* DataSetComponent = nullptr;
    std::string DataSetName;
    // The fields chosen, in list order, as listed.
    std::vector<std::string> ChosenFields() const;

    TComboBox* DatasetCB = nullptr;
    TListBox* FieldsL = nullptr;
    TRadioButton *HorzRB = nullptr, *VertRB = nullptr;
    TCheckBox *HeaderCB = nullptr, *BandCB = nullptr;
    TButton *OkB = nullptr, *CancelB = nullptr;

protected:
    void DoShow() override;

private:
    void dataSetChanged();
    const designkit::TExprSource& source_;
};
