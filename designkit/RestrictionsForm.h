// The restrictions of objects: one box per restriction bit, 1 (memo) to 64
// (delete). The designer checks the boxes from an object and writes them
// into the selection.
#pragma once

#include <array>
#include <cstdint>

#include "Forms.h"
#include "StdCtrls.h"

namespace designkit {

class TRestrictionsForm : public TForm {
public:
    // The boxes' names, bit 1 first.
    using TBoxNames = std::array<const char*, 7>;
    TRestrictionsForm(const char* name, const TBoxNames& boxNames);
    void SetRestrictions(uint16_t bits);
    uint16_t Restrictions() const;

    // Bit 1 first, bit 64 last.
    std::array<TCheckBox*, 7> Boxes{};
    // The boxes under the engine's own names, bit 1 first.
    void TakeBoxes(const std::array<TCheckBox**, 7>& names) {
        for (size_t i = 0; i < names.size(); ++i) *names[i] = Boxes[i];
    }
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;
};

} // namespace designkit
