// The restrictions of objects: one box per restriction bit. The designer
// checks the boxes from an object and writes them into the selection.
#pragma once

#include "designkit/RestrictionsForm.h"

class TRMRestrictionsForm : public designkit::TRestrictionsForm {
public:
    TRMRestrictionsForm();
    std::string ClassName() const override { return "TRMRestrictionsForm"; }

    TCheckBox *chkDontEditMemo = nullptr, *chkDontEditScript = nullptr, *chkDontEditContents = nullptr,
              *chkDontModify = nullptr, *chkDontSize = nullptr, *chkDontMove = nullptr, *chkDontDelete = nullptr;
};
