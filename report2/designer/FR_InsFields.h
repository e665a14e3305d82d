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
#include "designkit/InsertFieldsDialog.h"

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

class TfrInsertFieldsForm : public designkit::TInsertFieldsDialog {
public:
    explicit TfrInsertFieldsForm(const designkit::TExprSource& source);
    std::string ClassName() const override { return "TfrInsertFieldsForm"; }

    // The data set chosen (by its component name), as listed; no component
    // when it cannot be found.
    TDataSet* DataSetComponent = nullptr;
    std::string DataSetName;

protected:
    void dataSetChosen(const std::string& entry) override;
};
