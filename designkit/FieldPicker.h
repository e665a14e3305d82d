// The data-field picker both designers show: the data sets a TExprSource
// offers (then its categories, where it lists them as data sets) and the
// fields of the one chosen (a category's variables). A click on a data set
// lists its fields, the first chosen; a double click on a field is OK. It
// opens on the data set chosen last in its designer. Each designer makes
// the window and its controls and says what a choice gives.
#pragma once

#include <string>
#include <vector>

#include "Forms.h"
#include "StdCtrls.h"
#include "designkit/ExprSource.h"

namespace designkit {

// Puts the items into the list in one update.
void FillList(TListBox* list, const std::vector<std::string>& items);
// The data-set list of a field picker: the data sets, then the categories
// where the source lists them as data sets (isCategory tells which row is
// which); the row named last is chosen again, else the first.
void FillDataSets(TListBox* list, const TExprSource& source, std::vector<bool>& isCategory, const std::string& last);

class TFieldPicker : public TForm {
protected:
    // lastDataSet: where the designer keeps the data set chosen last.
    TFieldPicker(const TExprSource& source, std::string& lastDataSet);
    // The two lists the designer made, given the picker's behaviour.
    void tieLists(TListBox* dataSets, TListBox* fields);
    void DoShow() override;
    // The data set chosen becomes the one chosen last; "" when none is.
    std::string takeDataSet();
    std::string chosenField() const;
    bool categoryChosen() const;

    // The field list takes the focus as the window opens even when it is
    // empty (otherwise the data sets do then).
    bool fieldsAlwaysTakeFocus_ = false;

private:
    void fillFields();
    const TExprSource& source_;
    std::string& lastDataSet_;
    TListBox* dataSets_ = nullptr;
    TListBox* fields_ = nullptr;
    // Rows of the data set list that are categories.
    std::vector<bool> category_;
};

} // namespace designkit
