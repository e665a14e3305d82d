/*
 * Holds two designer dialogs: an options form and a report properties form. The options form
 * builds its tabs and loads the text and script editor fonts from a registry section. It keeps the
 * fixed-font controls and the sample panels in step as the user edits, and refuses OK while a size
 * box holds an unusable size. Run stores those fonts only on OK. The grid, units and page position
 * choices pass through getter and setter pairs that map radio buttons to numbers. The properties
 * form copies a report's info into edits and copies it back on OK.
 */
#include "report/designer/RM_DesOptions.h"

#include "Application.h"
#include "Build.h"
#include "Registry.h"
#include "Screen.h"
#include "SysUtils.h"
#include "designkit/DesignKit.h"
#include "report/model/RM_Utils.h"
#include "report/toolkit/RM_Common.h"

namespace {

// The editor fonts live in the section of the designer window's class.
const char* const kEditorSection = "Form\\TRMDesignerForm";

// Empty when the screen offers no font list.
std::vector<std::string> fontNames() {
    std::vector<std::string> names;
    TStrings* fonts = Screen->Fonts();
    for (int i = 0; fonts && i < fonts->Count(); ++i) names.push_back(fonts->Strings(i));
    return names;
}

} // namespace

// Creates the controls on two tabs and wires the OK check. It then reads the stored fonts,
// defaulting to Arial and Courier New at size 10 with the default font in use. radioState and
// samples then bring the enabled state and the sample panels in line with what was read.
TRMDesOptionsForm::TRMDesOptionsForm() : TForm(nullptr) {
    SetName("RMDesOptionsForm");
    SetCaption(RMLoadStr(45280));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(370);
    SetClientHeight(352);

    PageControl1 = TBuild(this).Add<TPageControl>("PageControl1").At(6, 6, 358, 304);
    Tab1 = new TTabSheet(this);
    Tab1->SetName("Tab1");
    Tab1->SetPageControl(PageControl1);
    Tab1->SetCaption(RMLoadStr(45281));
    Tab2 = new TTabSheet(this);
    Tab2->SetName("Tab2");
    Tab2->SetPageControl(PageControl1);
    Tab2->SetCaption(RMLoadStr(45304));

    auto* grid = TBuild(this).In(Tab1).Add<TGroupBox>("GroupGrid").At(6, 4, 168, 70).Caption(RMLoadStr(45282)).Get();
    CB1 = TBuild(this).In(grid).Add<TCheckBox>("CB1").At(10, 2, 150, 17).Caption(RMLoadStr(45286));
    CB2 = TBuild(this).In(grid).Add<TCheckBox>("CB2").At(10, 24, 150, 17).Caption(RMLoadStr(45287));
    auto* size = TBuild(this).In(Tab1).Add<TGroupBox>("GroupSize").At(180, 4, 166, 92).Caption(RMLoadStr(45285)).Get();
    RB1 = TBuild(this).In(size).Add<TRadioButton>("RB1").At(10, 2, 150, 17).Caption(RMLoadStr(45289));
    RB2 = TBuild(this).In(size).Add<TRadioButton>("RB2").At(10, 24, 150, 17).Caption(RMLoadStr(45290));
    RB3 = TBuild(this).In(size).Add<TRadioButton>("RB3").At(10, 46, 150, 17).Caption(RMLoadStr(45291));
    auto* units =
        TBuild(this).In(Tab1).Add<TGroupBox>("GroupUnits").At(180, 100, 166, 92).Caption(RMLoadStr(45284)).Get();
    RB6 = TBuild(this).In(units).Add<TRadioButton>("RB6").At(10, 2, 150, 17).Caption(RMLoadStr(45294));
    RB7 = TBuild(this).In(units).Add<TRadioButton>("RB7").At(10, 24, 150, 17).Caption(RMLoadStr(45295));
    RB8 = TBuild(this).In(units).Add<TRadioButton>("RB8").At(10, 46, 150, 17).Caption(RMLoadStr(45296));
    auto* drawing =
        TBuild(this).In(Tab1).Add<TGroupBox>("GroupDrawing").At(6, 78, 168, 64).Caption(RMLoadStr(45283)).Get();
    CB6 = TBuild(this).In(drawing).Add<TCheckBox>("CB6").At(10, 2, 17, 17);
    LabelMoving = TBuild(this).In(drawing).Add<TLabel>("LabelMoving").At(30, 2, 132, 34).Caption(RMLoadStr(45293));
    LabelMoving->SetAutoSize(false);
    LabelMoving->SetWordWrap(true);
    LabelMoving->SetBounds(30, 2, 132, 34);
    // The box has no caption of its own: its label ticks it.
    LabelMoving->OnClick = [this](TObject*) { CB6->SetChecked(!CB6->Checked()); };
    auto* other =
        TBuild(this).In(Tab1).Add<TGroupBox>("GroupOther").At(6, 146, 168, 114).Caption(RMLoadStr(45297)).Get();
    CB4 = TBuild(this).In(other).Add<TCheckBox>("CB4").At(10, 2, 150, 17).Caption(RMLoadStr(45298));
    CB5 = TBuild(this).In(other).Add<TCheckBox>("CB5").At(10, 24, 150, 17).Caption(RMLoadStr(45299));
    CB7 = TBuild(this).In(other).Add<TCheckBox>("CB7").At(10, 46, 150, 17).Caption(RMLoadStr(45311));
    chkAutoOpenLastFile =
        TBuild(this).In(other).Add<TCheckBox>("chkAutoOpenLastFile").At(10, 68, 150, 17).Caption(RMLoadStr(45312));
    auto* place =
        TBuild(this).In(Tab1).Add<TGroupBox>("GroupPlace").At(180, 196, 166, 64).Caption(RMLoadStr(45300)).Get();
    RB9 = TBuild(this).In(place).Add<TRadioButton>("RB9").At(10, 2, 70, 17).Caption(RMLoadStr(45301));
    RB10 = TBuild(this).In(place).Add<TRadioButton>("RB10").At(10, 24, 70, 17).Caption(RMLoadStr(45302));
    RB11 = TBuild(this).In(place).Add<TRadioButton>("RB11").At(84, 2, 70, 17).Caption(RMLoadStr(45303));

    auto* text = TBuild(this).In(Tab2).Add<TGroupBox>("GroupText").At(6, 4, 340, 124).Caption(RMLoadStr(45305)).Get();
    RBDefaultFont =
        TBuild(this).In(text).Add<TRadioButton>("RBDefaultFont").At(10, 2, 300, 17).Caption(RMLoadStr(45306));
    RBFixedFont = TBuild(this).In(text).Add<TRadioButton>("RBFixedFont").At(10, 22, 300, 17).Caption(RMLoadStr(45307));
    TextFontLabel = TBuild(this).In(text).Add<TLabel>("TextFontLabel").At(10, 46, 66, 17).Caption(RMLoadStr(45308));
    TextFontName = TBuild(this).In(text).Add<TComboBox>("TextFontName").At(80, 44, 133, 19);
    TextSizeLabel = TBuild(this).In(text).Add<TLabel>("TextSizeLabel").At(10, 74, 66, 17).Caption(RMLoadStr(45309));
    TextFontSize = TBuild(this).In(text).Add<TComboBox>("TextFontSize").At(80, 88, 44, 19);
    TextSample = TBuild(this).In(text).Add<TPanel>("TextSample").At(230, 44, 100, 50).Caption("AaBb");
    auto* script =
        TBuild(this).In(Tab2).Add<TGroupBox>("GroupScript").At(6, 132, 340, 90).Caption(RMLoadStr(45310)).Get();
    TBuild(this).In(script).Add<TLabel>("ScriptFontLabel").At(10, 6, 66, 17).Caption(RMLoadStr(45308));
    ScriptFontName = TBuild(this).In(script).Add<TComboBox>("ScriptFontName").At(80, 4, 133, 19);
    TBuild(this).In(script).Add<TLabel>("ScriptSizeLabel").At(10, 34, 66, 17).Caption(RMLoadStr(45309));
    ScriptFontSize = TBuild(this).In(script).Add<TComboBox>("ScriptFontSize").At(80, 48, 44, 19);
    ScriptSample = TBuild(this).In(script).Add<TPanel>("ScriptSample").At(230, 4, 100, 50).Caption("AaBb");
    // Both name boxes list the screen's fonts and refresh the samples on any change.
    for (TComboBox* c : {TextFontName, ScriptFontName}) {
        for (const std::string& n : fontNames()) c->Items()->Add(n);
        c->OnChange = [this](TObject*) { samples(); };
    }
    for (TComboBox* c : {TextFontSize, ScriptFontSize}) {
        // The list only offers common sizes; others can be typed.
        for (const char* s : {"8", "9", "10", "11", "12", "14"}) c->Items()->Add(s);
        // A size is taken as typed, not completed to the first item it
        // begins.
        c->SetAutoComplete(false);
        c->OnChange = [this](TObject*) { samples(); };
    }
    // Switching between default and fixed font enables or disables the text font controls.
    RBDefaultFont->OnClick = [this](TObject*) { radioState(); };
    RBFixedFont->OnClick = [this](TObject*) { radioState(); };

    BtnOk = TBuild(this).Add<TButton>("BtnOk").At(200, 318, 75, 25).Caption(RMLoadStr(47000));
    BtnOk->SetModalResult(mrOk);
    BtnOk->SetDefault(true);
    BtnCancel = TBuild(this).Add<TButton>("BtnCancel").At(284, 318, 75, 25).Caption(RMLoadStr(47001));
    BtnCancel->SetModalResult(mrCancel);
    BtnCancel->SetCancel(true);
    // The editors take the sizes as stored: OK waits for sizes they can
    // use rather than keeping hex, a plus sign or a size no font has.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // Cancel and other results close without checking.
        if (ModalResult() != mrOk) return;
        for (TComboBox* box : {TextFontSize, ScriptFontSize}) {
            int points = 0;
            // The text box is checked before the script box. The first one that fails shows the
            // allowed range, switches to the second tab with its text selected, and keeps the form
            // open.
            if (designkit::EditorFontPoints(box->Text(), points)) continue;
            Application->MessageBox(
                designkit::WholeRangeText("字体大小", designkit::kLeastEditorFont, designkit::kLargestEditorFont),
                "错误", MB_OK | MB_ICONERROR);
            PageControl1->SetActivePage(Tab2);
            if (box->CanFocus()) box->SetFocus();
            box->SelectAll();
            canClose = false;
            return;
        }
    };

    // The first tab is shown whatever the stored settings are.
    PageControl1->SetActivePage(Tab1);
    // The fonts are read through the designer's registry root key under kEditorSection.
    TRegIniFile ini(RMRegRootKey);
    TextFontName->SetText(ini.ReadString(kEditorSection, "TextFontName", "Arial"));
    TextFontSize->SetText(ini.ReadString(kEditorSection, "TextFontSize", "10"));
    ScriptFontName->SetText(ini.ReadString(kEditorSection, "ScriptFontName", "Courier New"));
    ScriptFontSize->SetText(ini.ReadString(kEditorSection, "ScriptFontSize", "10"));
    const bool useDefault = ini.ReadBool(kEditorSection, "UseDefaultFont", true);
    RBDefaultFont->SetChecked(useDefault);
    RBFixedFont->SetChecked(!useDefault);
    radioState();
    samples();
}

// Writes the five settings only on OK, trimming the sizes but not the font names; the modal result
// is returned either way.
int TRMDesOptionsForm::Run() {
    const int r = ShowModal();
    if (r == mrOk) {
        TRegIniFile ini(RMRegRootKey);
        ini.WriteString(kEditorSection, "TextFontName", TextFontName->Text());
        ini.WriteString(kEditorSection, "TextFontSize", Trim(TextFontSize->Text()));
        ini.WriteString(kEditorSection, "ScriptFontName", ScriptFontName->Text());
        ini.WriteString(kEditorSection, "ScriptFontSize", Trim(ScriptFontSize->Text()));
        ini.WriteBool(kEditorSection, "UseDefaultFont", RBDefaultFont->Checked());
    }
    return r;
}

// Only the text font's labels and boxes follow the choice; the script font controls stay enabled.
void TRMDesOptionsForm::radioState() {
    const bool fixed = RBFixedFont->Checked();
    for (TControl* c : std::initializer_list<TControl*>{TextFontLabel, TextFontName, TextSizeLabel, TextFontSize})
        c->SetEnabled(fixed);
}

// Font names are applied as typed, whether or not such a font exists.
void TRMDesOptionsForm::samples() {
    auto apply = [](TPanel* p, TComboBox* name, TComboBox* size) {
        p->Font()->SetName(name->Text());
        // A size being typed shows once it is one.
        if (int points = 0; designkit::EditorFontPoints(size->Text(), points)) p->Font()->SetSize(points);
    };
    apply(TextSample, TextFontName, TextFontSize);
    apply(ScriptSample, ScriptFontName, ScriptFontSize);
}

// RB1 means 4 and RB2 means 8; anything else, including no radio checked, reads as 18.
int TRMDesOptionsForm::GridSize() const { return RB1->Checked() ? 4 : RB2->Checked() ? 8 : 18; }

// A value other than 4, 8 or 18 unchecks all three, which GridSize then reports as 18.
void TRMDesOptionsForm::SetGridSize(int v) {
    RB1->SetChecked(v == 4);
    RB2->SetChecked(v == 8);
    RB3->SetChecked(v == 18);
}

// RB7 means 1 and RB8 means 2, otherwise 0; SetUnits with any other value unchecks all three,
// which reads back as 0.
int TRMDesOptionsForm::Units() const { return RB7->Checked() ? 1 : RB8->Checked() ? 2 : 0; }

void TRMDesOptionsForm::SetUnits(int v) {
    RB6->SetChecked(v == 0);
    RB7->SetChecked(v == 1);
    RB8->SetChecked(v == 2);
}

// RB9 means 5 and RB10 means 3, otherwise 4; SetPagePosition with any other value unchecks all
// three, which reads back as 4.
int TRMDesOptionsForm::PagePosition() const { return RB9->Checked() ? 5 : RB10->Checked() ? 3 : 4; }

void TRMDesOptionsForm::SetPagePosition(int v) {
    RB9->SetChecked(v == 5);
    RB10->SetChecked(v == 3);
    RB11->SetChecked(v == 4);
}

// Four label and edit rows step down by 28 from 10, so they sit at 10, 38, 66 and 94, and the
// comment memo starts at 122.
TRMReportProperty::TRMReportProperty() : TForm(nullptr) {
    SetName("RMReportProperty");
    SetCaption(RMLoadStr(45820));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(360);
    SetClientHeight(260);
    const struct {
        int text;
        TEdit** edit;
        const char* name;
    } rows[] = {{45372, &edtTitle, "edtTitle"},
                {45816, &edtAuthor, "edtAuthor"},
                {45817, &edtCompany, "edtCompany"},
                {45818, &edtCopyright, "edtCopyright"}};
    int top = 10;
    for (const auto& r : rows) {
        TBuild(this).Add<TLabel>(std::string(r.name) + "Label").At(10, top + 3, 60, 17).Caption(RMLoadStr(r.text));
        *r.edit = TBuild(this).Add<TEdit>(r.name).At(74, top, 276, 21);
        top += 28;
    }
    TBuild(this).Add<TLabel>("memCommentLabel").At(10, top + 3, 60, 17).Caption(RMLoadStr(45819));
    memComment = TBuild(this).Add<TMemo>("memComment").At(74, top, 276, 76);
    BtnOk = TBuild(this).Add<TButton>("BtnOk").At(194, 226, 75, 25).Caption(RMLoadStr(47000));
    BtnOk->SetModalResult(mrOk);
    BtnOk->SetDefault(true);
    BtnCancel = TBuild(this).Add<TButton>("BtnCancel").At(276, 226, 75, 25).Caption(RMLoadStr(47001));
    BtnCancel->SetModalResult(mrCancel);
    BtnCancel->SetCancel(true);
}

// Fills the edits from info, shows the form modally, and copies the values back only on OK; Cancel
// leaves info as it was.
int TRMReportProperty::Run(TRMReportInfo& info) {
    edtTitle->SetText(info.Title);
    edtAuthor->SetText(info.Author);
    edtCompany->SetText(info.Company);
    edtCopyright->SetText(info.CopyRight);
    memComment->Lines()->SetText(info.Comment);
    const int r = ShowModal();
    if (r == mrOk) {
        info.Title = edtTitle->Text();
        info.Author = edtAuthor->Text();
        info.Company = edtCompany->Text();
        info.CopyRight = edtCopyright->Text();
        // The memo text "a\r\nb\r\n" is stored as "a\r\nb".
        info.Comment = memComment->Lines()->Text();
        // The memo ends its last line; the comment does not.
        while (!info.Comment.empty() && (info.Comment.back() == '\n' || info.Comment.back() == '\r'))
            info.Comment.pop_back();
    }
    return r;
}
