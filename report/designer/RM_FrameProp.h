// The four frame lines of an object (shown, line style, width) and its
// diagonal line. The designer fills it from an object and writes it back.
#pragma once

#include <array>

#include "Buttons.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "report/model/RM_Class.h"

class TRMFormFrameProp : public TForm {
public:
    TRMFormFrameProp();
    std::string ClassName() const override { return "TRMFormFrameProp"; }
    // Sides in the order left, top, right, bottom.
    void ShowFrame(const TRMView* v);
    void StoreFrame(TRMView* v) const;

    struct Side {
        TCheckBox* Visible = nullptr;
        TComboBox* Style = nullptr;
        TEdit* WidthEdit = nullptr;
        TUpDown* Width = nullptr;
    };
    std::array<Side, 4> Sides;
    // The six kinds of diagonal line; at most one is down.
    std::array<TSpeedButton*, 6> Diagonals{};
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;
};
