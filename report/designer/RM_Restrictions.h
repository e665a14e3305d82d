// The restrictions of objects: one box per restriction bit. The designer
// checks the boxes from an object and writes them into the selection.
#pragma once

#include <array>
#include <cstdint>

#include "Forms.h"
#include "StdCtrls.h"

class TRMRestrictionsForm : public TForm {
public:
    TRMRestrictionsForm();
    std::string ClassName() const override { return "TRMRestrictionsForm"; }
    void SetRestrictions(uint16_t bits);
    uint16_t Restrictions() const;

    TCheckBox *chkDontEditMemo = nullptr, *chkDontEditScript = nullptr, *chkDontEditContents = nullptr,
              *chkDontModify = nullptr, *chkDontSize = nullptr, *chkDontMove = nullptr, *chkDontDelete = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

private:
    // Bit 0 (1) first, bit 6 (64) last.
    std::array<TCheckBox*, 7> boxes_{};
};
