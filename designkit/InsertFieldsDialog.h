// The insert-fields dialog of both designers: one data set of the report,
// several of its fields and how they go on the page (side by side or one
// below the other, with headers, with bands). It writes nothing itself:
// the designer reads the choice after OK and lays the objects out. Each
// engine finds the data set behind the entry chosen in its own way.
#pragma once

#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "designkit/ExprSource.h"

namespace designkit {

class TInsertFieldsDialog : public TForm {
public:
    // The buttons' names are the engine's; source lists the data sets and
    // their fields and is the caller's (it may be a member of a subclass).
    TInsertFieldsDialog(const std::string& name, const TExprSource& source, const std::string& okName,
                        const std::string& cancelName);

    // The fields chosen, in list order, as listed.
    std::vector<std::string> ChosenFields() const;

    TComboBox* DatasetCB = nullptr;
    TListBox* FieldsL = nullptr;
    TRadioButton *HorzRB = nullptr, *VertRB = nullptr;
    TCheckBox *HeaderCB = nullptr, *BandCB = nullptr;
    TButton *OkB = nullptr, *CancelB = nullptr;

protected:
    void DoShow() override;
    // The entry now chosen ("" for none): the engine looks for its data set.
    virtual void dataSetChosen(const std::string& entry) = 0;

private:
    void dataSetChanged();
    const TExprSource& source_;
};

} // namespace designkit
