// The designer's options: on the designer tab the grid, the units, the
// page's place and the other designer settings, which the designer window
// fills in and reads back; on the editor tab the fonts of the text and
// script editors, which the dialog itself keeps in the settings.
#pragma once

#include <string>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "report/model/RM_Report.h"

class TRMDesOptionsForm : public TForm {
public:
    TRMDesOptionsForm();
    std::string ClassName() const override { return "TRMDesOptionsForm"; }
    // Shows the dialog modally and writes the editor tab's settings back
    // on OK.
    int Run();

    TPageControl* PageControl1 = nullptr;
    TTabSheet *Tab1 = nullptr, *Tab2 = nullptr;
    // Designer tab.
    TCheckBox *CB1 = nullptr, *CB2 = nullptr;            // show grid, align to grid
    TRadioButton *RB1 = nullptr, *RB2 = nullptr, *RB3 = nullptr; // 4, 8, 18 pixels
    TRadioButton *RB6 = nullptr, *RB7 = nullptr, *RB8 = nullptr; // pixels, mm, inches
    TCheckBox* CB6 = nullptr;                            // contents while moving
    TLabel* LabelMoving = nullptr;
    TCheckBox *CB4 = nullptr, *CB5 = nullptr, *CB7 = nullptr, *chkAutoOpenLastFile = nullptr;
    TRadioButton *RB9 = nullptr, *RB10 = nullptr, *RB11 = nullptr; // centre, left, right
    // Editor tab.
    TRadioButton *RBDefaultFont = nullptr, *RBFixedFont = nullptr;
    TComboBox *TextFontName = nullptr, *TextFontSize = nullptr, *ScriptFontName = nullptr, *ScriptFontSize = nullptr;
    TLabel *TextFontLabel = nullptr, *TextSizeLabel = nullptr;
    TPanel *TextSample = nullptr, *ScriptSample = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

    // The grid step the radio buttons give (4, 8, else 18) and take.
    int GridSize() const;
    void SetGridSize(int v);
    int Units() const;
    void SetUnits(int v);
    // 5 centre, 3 left, 4 right.
    int PagePosition() const;
    void SetPagePosition(int v);

private:
    void radioState();
    void samples();
};

// The report's information: title, author, company, copyright and a
// comment of several lines, on a copy the dialog keeps until OK.
class TRMReportProperty : public TForm {
public:
    TRMReportProperty();
    std::string ClassName() const override { return "TRMReportProperty"; }
    // Shows info; on OK the edits are written back into it.
    int Run(TRMReportInfo& info);
    TEdit *edtTitle = nullptr, *edtAuthor = nullptr, *edtCompany = nullptr, *edtCopyright = nullptr;
    TMemo* memComment = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;
};
