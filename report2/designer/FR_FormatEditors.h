// Three small dialogs over single settings of report objects: the display
// format of text objects (a code of category, row, decimals and separator
// with a custom format text), their conditional highlight, and an object's
// Tag. The expression buttons go to ExpressionBuilderHook.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Buttons.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "report2/model/FR_Class.h"
#include "report2/toolkit/FR_Ctrls.h"

// The expression builder over a text: true on OK with the built expression
// in text. Empty, the buttons open the expression builder over the current
// report.
extern std::function<bool(std::string& text)> ExpressionBuilderHook;
bool BuildExpression(std::string& text);

// The format code: category << 24 | row << 16 | decimals << 8 | separator.
// Categories 0 text, 1 number, 2 date, 3 time, 4 Boolean; row 4 of the
// last four is the custom format of the format text.
class TfrFmtForm : public TForm {
public:
    TfrFmtForm();
    std::string ClassName() const override { return "TfrFmtForm"; }
    int32_t FormatCode = 0;
    std::string FormatText;

    TListBox *CatLB = nullptr, *TypeLB = nullptr;
    TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    TEdit *DecEdit = nullptr, *SplEdit = nullptr, *FormatEdit = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

protected:
    void DoShow() override;

private:
    void fillRows(int category);
    void updateControls();
    // The code and text of the boxes; false (with the reason said) when
    // the decimals or the separator do not fit their 8 bits.
    bool takeBoxes();
    // The row number of each line of TypeLB (empty rows are left out).
    std::vector<int> rows_;
};

// The rows of a format category as the dialog lists them (empty ones
// left out), in row order.
const std::vector<std::string>& FormatRowTexts(int category);

class TfrHilightForm : public TForm {
public:
    TfrHilightForm();
    std::string ClassName() const override { return "TfrHilightForm"; }
    // frClNone for the background is transparent.
    TColor FontColor = TColor(0), BackColor = frClNone;

    TfrComboEdit* Edit1 = nullptr;
    TSpeedButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;
    TCheckBox *CB1 = nullptr, *CB2 = nullptr, *CB3 = nullptr;
    TRadioButton *RB1 = nullptr, *RB2 = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

protected:
    void DoShow() override;

private:
    void radioRule();
};

class TfrAttrEditorForm : public TForm {
public:
    TfrAttrEditorForm();
    std::string ClassName() const override { return "TfrAttrEditorForm"; }
    // The modal result; on OK the Tag is the text, one undo step of the
    // designer.
    int EditTag(TfrView* view);

    TGroupBox* GB1 = nullptr;
    TfrComboEdit* Edit1 = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;
};
