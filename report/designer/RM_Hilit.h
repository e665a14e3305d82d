// The conditional highlight of text objects: the condition, the font
// style and colour, and the background colour (or transparent) used when
// the condition holds. The designer fills it and writes it back.
#pragma once

#include <functional>
#include <string>

#include "Forms.h"
#include "StdCtrls.h"
#include "report/model/RM_Class.h"

class TRMHilightForm : public TForm {
public:
    TRMHilightForm();
    std::string ClassName() const override { return "TRMHilightForm"; }
    void ShowHighlight(const TRMMemoView* m);
    // The style bits the boxes govern are set or cleared, the others kept.
    void StoreHighlight(TRMMemoView* m) const;
    // The expression builder for the condition; "" when nothing was built.
    std::function<std::string()> OnPickExpression;

    TColor FontColor = clBlack, BackColor = clTransparentRM;
    TEdit* Edit1 = nullptr;
    TButton* BtnExpression = nullptr;
    TCheckBox *chkFontBold = nullptr, *chkFontItalic = nullptr, *chkFontUnderline = nullptr;
    TButton *BtnFontColor = nullptr, *BtnBackColor = nullptr;
    TRadioButton *RB1 = nullptr, *RB2 = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

private:
    void backChanged();
};
