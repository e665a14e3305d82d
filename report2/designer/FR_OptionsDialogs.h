// The designer's windows that hold settings rather than report content:
// the page options of a report page, the report options (printer, two
// passes), the designer options with the fonts of the text editor, and the
// restrictions of objects.
#pragma once

#include <string>
#include <vector>

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "designkit/RestrictionsForm.h"

class TfrPage;
class TfrView;
class TfrReport;
class TRegIniFile;

// Pixels as millimetres (18 pixels are 5 mm) with at most 4 significant
// digits: 50 pixels show as 13.89.
std::string PixelsAsMillimetres(int px);
// Millimetres typed with "," or "." back to pixels, halves to the even
// one; false for a text that is no plain number (designkit::PlainNumber).
bool MillimetresAsPixels(const std::string& text, int& px);

class TfrPgoptForm : public TForm {
public:
    TfrPgoptForm();
    std::string ClassName() const override { return "TfrPgoptForm"; }
    // The boxes from the page and the designer's unlimited height; the
    // page is tried with the boxes when OK is pressed.
    void ReadPage(TfrPage* page, bool unlimitedHeight);
    // Everything into the page at once (the paper applied last): a custom
    // size, a margin, the gap or a column count that is none keeps the
    // page's own. Only called once OK was accepted, which refuses them.
    void ApplyTo(TfrPage* page, bool& unlimitedHeight) const;

    TPageControl* PageControl1 = nullptr;
    TRadioButton *RB1 = nullptr, *RB2 = nullptr;
    TImage *imgPortrait = nullptr, *imgLandScape = nullptr;
    TComboBox* ComB1 = nullptr;
    TLabel *Label1 = nullptr, *Label2 = nullptr;
    TEdit *E1 = nullptr, *E2 = nullptr;
    TCheckBox* CB2 = nullptr;
    TListBox* BinList = nullptr;
    TEdit *E3 = nullptr, *E4 = nullptr, *E5 = nullptr, *E6 = nullptr, *E7 = nullptr;
    TCheckBox *CB5 = nullptr, *CB1 = nullptr;
    TEdit* Edit1 = nullptr;
    TSpeedButton *SB1 = nullptr, *SB2 = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

protected:
    void DoShow() override;

private:
    void paperRule();
    void orientationRule();
    // A custom paper's sides are plain numbers of millimetres from 10 to
    // the longest paper a template keeps, and a column count a plain whole
    // number from 1 to the most columns it keeps: OK refuses anything else
    // in Chinese and waits.
    bool paperOk();
    bool columnsOk();
    // Margins and the gap are plain numbers, no negative lengths and none
    // out of reach, and the margins leave the chosen paper room to print
    // on: OK refuses them in Chinese and the box refused shows the page's
    // length again.
    bool lengthsOk();

    TfrPage* page_ = nullptr;
    // The margins and the gap as the page gave them.
    std::string held_[5];
};

class TfrDocOptForm : public TForm {
public:
    TfrDocOptForm();
    std::string ClassName() const override { return "TfrDocOptForm"; }
    TListBox* LB1 = nullptr;
    TCheckBox *CB1 = nullptr, *CB2 = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

protected:
    void DoShow() override;
};

// The text editor's font size as stored: a whole number from 4 to 96, else
// 10.
int EditorFontSize(TRegIniFile& ini, const std::string& section, const std::string& name);
// The registry section of the editor fonts.
std::string EditorFontSection();
// The text editor's font for an object: its own face at 10 points, or the
// fixed font of the designer options.
void ApplyEditorFont(TControl* editor, const TfrView* view);

class TfrDesOptionsForm : public TForm {
public:
    // Reads the editor tab from the registry.
    TfrDesOptionsForm();
    std::string ClassName() const override { return "TfrDesOptionsForm"; }

    TPageControl* PageControl1 = nullptr;
    // Designer tab.
    TCheckBox *CB1 = nullptr, *CB2 = nullptr, *CB3 = nullptr, *CB4 = nullptr, *CB5 = nullptr, *CB6 = nullptr,
              *CB7 = nullptr;
    TLabel* Label1 = nullptr;
    TRadioButton *RB1 = nullptr, *RB2 = nullptr, *RB3 = nullptr, *RB6 = nullptr, *RB7 = nullptr, *RB8 = nullptr,
                 *RB9 = nullptr, *RB10 = nullptr, *RB11 = nullptr;
    // Editor tab.
    TRadioButton *ERB1 = nullptr, *ERB2 = nullptr;
    TLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    TComboBox *TextFontNameCB = nullptr, *TextFontSizeCB = nullptr, *ScriptFontNameCB = nullptr,
              *ScriptFontSizeCB = nullptr;
    TPanel *SampleTextPanel = nullptr, *SampleScriptPanel = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

private:
    void fontRule();
    void updateSample(TPanel* sample, TComboBox* name, TComboBox* size);
    // Whole sizes from 4 to 96 only: OK waits for them.
    bool sizesOk();
    void writeEditorTab();
};

class TfrRestrictionsForm : public designkit::TRestrictionsForm {
public:
    TfrRestrictionsForm();
    std::string ClassName() const override { return "TfrRestrictionsForm"; }
    TCheckBox *CB1 = nullptr, *CB2 = nullptr, *Cb3 = nullptr, *CB4 = nullptr, *CB5 = nullptr, *CB6 = nullptr,
              *CB7 = nullptr;
};
