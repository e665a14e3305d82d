#include "report/designer/RM_DesOptions.h"
#include "report/designer/RM_MakeControl.h"

#include "Registry.h"
#include "Screen.h"
#include "SysUtils.h"
#include "report/model/RM_Utils.h"
#include "report/toolkit/RM_Common.h"

namespace {

// The editor fonts live in the section of the designer window's class.
const char* const kEditorSection = "Form\\TRMDesignerForm";

std::vector<std::string> fontNames() {
    std::vector<std::string> names;
    TStrings* fonts = Screen->Fonts();
    for (int i = 0; fonts && i < fonts->Count(); ++i) names.push_back(fonts->Strings(i));
    return names;
}

} // namespace

TRMDesOptionsForm::TRMDesOptionsForm() : TForm(nullptr) {
    SetName("RMDesOptionsForm");
    SetCaption(RMLoadStr(45280));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(370);
    SetClientHeight(352);

    PageControl1 = RMMakeControl<TPageControl>(this, this, "PageControl1", "", 6, 6, 358, 304);
    Tab1 = new TTabSheet(this);
    Tab1->SetName("Tab1");
    Tab1->SetPageControl(PageControl1);
    Tab1->SetCaption(RMLoadStr(45281));
    Tab2 = new TTabSheet(this);
    Tab2->SetName("Tab2");
    Tab2->SetPageControl(PageControl1);
    Tab2->SetCaption(RMLoadStr(45304));

    auto* grid = RMMakeControl<TGroupBox>(this, Tab1, "GroupGrid", RMLoadStr(45282), 6, 4, 168, 70);
    CB1 = RMMakeControl<TCheckBox>(this, grid, "CB1", RMLoadStr(45286), 10, 2, 150, 17);
    CB2 = RMMakeControl<TCheckBox>(this, grid, "CB2", RMLoadStr(45287), 10, 24, 150, 17);
    auto* size = RMMakeControl<TGroupBox>(this, Tab1, "GroupSize", RMLoadStr(45285), 180, 4, 166, 92);
    RB1 = RMMakeControl<TRadioButton>(this, size, "RB1", RMLoadStr(45289), 10, 2, 150, 17);
    RB2 = RMMakeControl<TRadioButton>(this, size, "RB2", RMLoadStr(45290), 10, 24, 150, 17);
    RB3 = RMMakeControl<TRadioButton>(this, size, "RB3", RMLoadStr(45291), 10, 46, 150, 17);
    auto* units = RMMakeControl<TGroupBox>(this, Tab1, "GroupUnits", RMLoadStr(45284), 180, 100, 166, 92);
    RB6 = RMMakeControl<TRadioButton>(this, units, "RB6", RMLoadStr(45294), 10, 2, 150, 17);
    RB7 = RMMakeControl<TRadioButton>(this, units, "RB7", RMLoadStr(45295), 10, 24, 150, 17);
    RB8 = RMMakeControl<TRadioButton>(this, units, "RB8", RMLoadStr(45296), 10, 46, 150, 17);
    auto* drawing = RMMakeControl<TGroupBox>(this, Tab1, "GroupDrawing", RMLoadStr(45283), 6, 78, 168, 64);
    CB6 = RMMakeControl<TCheckBox>(this, drawing, "CB6", "", 10, 2, 17, 17);
    LabelMoving = RMMakeControl<TLabel>(this, drawing, "LabelMoving", RMLoadStr(45293), 30, 2, 132, 34);
    LabelMoving->SetAutoSize(false);
    LabelMoving->SetWordWrap(true);
    LabelMoving->SetBounds(30, 2, 132, 34);
    // The box has no caption of its own: its label ticks it.
    LabelMoving->OnClick = [this](TObject*) { CB6->SetChecked(!CB6->Checked()); };
    auto* other = RMMakeControl<TGroupBox>(this, Tab1, "GroupOther", RMLoadStr(45297), 6, 146, 168, 114);
    CB4 = RMMakeControl<TCheckBox>(this, other, "CB4", RMLoadStr(45298), 10, 2, 150, 17);
    CB5 = RMMakeControl<TCheckBox>(this, other, "CB5", RMLoadStr(45299), 10, 24, 150, 17);
    CB7 = RMMakeControl<TCheckBox>(this, other, "CB7", RMLoadStr(45311), 10, 46, 150, 17);
    chkAutoOpenLastFile =
        RMMakeControl<TCheckBox>(this, other, "chkAutoOpenLastFile", RMLoadStr(45312), 10, 68, 150, 17);
    auto* place = RMMakeControl<TGroupBox>(this, Tab1, "GroupPlace", RMLoadStr(45300), 180, 196, 166, 64);
    RB9 = RMMakeControl<TRadioButton>(this, place, "RB9", RMLoadStr(45301), 10, 2, 70, 17);
    RB10 = RMMakeControl<TRadioButton>(this, place, "RB10", RMLoadStr(45302), 10, 24, 70, 17);
    RB11 = RMMakeControl<TRadioButton>(this, place, "RB11", RMLoadStr(45303), 84, 2, 70, 17);

    auto* text = RMMakeControl<TGroupBox>(this, Tab2, "GroupText", RMLoadStr(45305), 6, 4, 340, 124);
    RBDefaultFont = RMMakeControl<TRadioButton>(this, text, "RBDefaultFont", RMLoadStr(45306), 10, 2, 300, 17);
    RBFixedFont = RMMakeControl<TRadioButton>(this, text, "RBFixedFont", RMLoadStr(45307), 10, 22, 300, 17);
    TextFontLabel = RMMakeControl<TLabel>(this, text, "TextFontLabel", RMLoadStr(45308), 10, 46, 66, 17);
    TextFontName = RMMakeControl<TComboBox>(this, text, "TextFontName", "", 80, 44, 133, 19);
    TextSizeLabel = RMMakeControl<TLabel>(this, text, "TextSizeLabel", RMLoadStr(45309), 10, 74, 66, 17);
    TextFontSize = RMMakeControl<TComboBox>(this, text, "TextFontSize", "", 80, 88, 44, 19);
    TextSample = RMMakeControl<TPanel>(this, text, "TextSample", "AaBb", 230, 44, 100, 50);
    auto* script = RMMakeControl<TGroupBox>(this, Tab2, "GroupScript", RMLoadStr(45310), 6, 132, 340, 90);
    RMMakeControl<TLabel>(this, script, "ScriptFontLabel", RMLoadStr(45308), 10, 6, 66, 17);
    ScriptFontName = RMMakeControl<TComboBox>(this, script, "ScriptFontName", "", 80, 4, 133, 19);
    RMMakeControl<TLabel>(this, script, "ScriptSizeLabel", RMLoadStr(45309), 10, 34, 66, 17);
    ScriptFontSize = RMMakeControl<TComboBox>(this, script, "ScriptFontSize", "", 80, 48, 44, 19);
    ScriptSample = RMMakeControl<TPanel>(this, script, "ScriptSample", "AaBb", 230, 4, 100, 50);
    for (TComboBox* c : {TextFontName, ScriptFontName}) {
        for (const std::string& n : fontNames()) c->Items()->Add(n);
        c->OnChange = [this](TObject*) { samples(); };
    }
    for (TComboBox* c : {TextFontSize, ScriptFontSize}) {
        for (const char* s : {"8", "9", "10", "11", "12", "14"}) c->Items()->Add(s);
        c->OnChange = [this](TObject*) { samples(); };
    }
    RBDefaultFont->OnClick = [this](TObject*) { radioState(); };
    RBFixedFont->OnClick = [this](TObject*) { radioState(); };

    BtnOk = RMMakeControl<TButton>(this, this, "BtnOk", RMLoadStr(47000), 200, 318, 75, 25);
    BtnOk->SetModalResult(mrOk);
    BtnOk->SetDefault(true);
    BtnCancel = RMMakeControl<TButton>(this, this, "BtnCancel", RMLoadStr(47001), 284, 318, 75, 25);
    BtnCancel->SetModalResult(mrCancel);
    BtnCancel->SetCancel(true);

    PageControl1->SetActivePage(Tab1);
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

int TRMDesOptionsForm::Run() {
    const int r = ShowModal();
    if (r == mrOk) {
        TRegIniFile ini(RMRegRootKey);
        ini.WriteString(kEditorSection, "TextFontName", TextFontName->Text());
        ini.WriteString(kEditorSection, "TextFontSize", TextFontSize->Text());
        ini.WriteString(kEditorSection, "ScriptFontName", ScriptFontName->Text());
        ini.WriteString(kEditorSection, "ScriptFontSize", ScriptFontSize->Text());
        ini.WriteBool(kEditorSection, "UseDefaultFont", RBDefaultFont->Checked());
    }
    return r;
}

void TRMDesOptionsForm::radioState() {
    const bool fixed = RBFixedFont->Checked();
    for (TControl* c : std::initializer_list<TControl*>{TextFontLabel, TextFontName, TextSizeLabel, TextFontSize})
        c->SetEnabled(fixed);
}

void TRMDesOptionsForm::samples() {
    auto apply = [](TPanel* p, TComboBox* name, TComboBox* size) {
        p->Font()->SetName(name->Text());
        p->Font()->SetSize(StrToIntDef(size->Text(), 10));
    };
    apply(TextSample, TextFontName, TextFontSize);
    apply(ScriptSample, ScriptFontName, ScriptFontSize);
}

int TRMDesOptionsForm::GridSize() const { return RB1->Checked() ? 4 : RB2->Checked() ? 8 : 18; }

void TRMDesOptionsForm::SetGridSize(int v) {
    RB1->SetChecked(v == 4);
    RB2->SetChecked(v == 8);
    RB3->SetChecked(v == 18);
}

int TRMDesOptionsForm::Units() const { return RB7->Checked() ? 1 : RB8->Checked() ? 2 : 0; }

void TRMDesOptionsForm::SetUnits(int v) {
    RB6->SetChecked(v == 0);
    RB7->SetChecked(v == 1);
    RB8->SetChecked(v == 2);
}

int TRMDesOptionsForm::PagePosition() const { return RB9->Checked() ? 5 : RB10->Checked() ? 3 : 4; }

void TRMDesOptionsForm::SetPagePosition(int v) {
    RB9->SetChecked(v == 5);
    RB10->SetChecked(v == 3);
    RB11->SetChecked(v == 4);
}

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
        RMMakeControl<TLabel>(this, this, std::string(r.name) + "Label", RMLoadStr(r.text), 10, top + 3, 60, 17);
        *r.edit = RMMakeControl<TEdit>(this, this, r.name, "", 74, top, 276, 21);
        top += 28;
    }
    RMMakeControl<TLabel>(this, this, "memCommentLabel", RMLoadStr(45819), 10, top + 3, 60, 17);
    memComment = RMMakeControl<TMemo>(this, this, "memComment", "", 74, top, 276, 76);
    BtnOk = RMMakeControl<TButton>(this, this, "BtnOk", RMLoadStr(47000), 194, 226, 75, 25);
    BtnOk->SetModalResult(mrOk);
    BtnOk->SetDefault(true);
    BtnCancel = RMMakeControl<TButton>(this, this, "BtnCancel", RMLoadStr(47001), 276, 226, 75, 25);
    BtnCancel->SetModalResult(mrCancel);
    BtnCancel->SetCancel(true);
}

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
        info.Comment = memComment->Lines()->Text();
        // The memo ends its last line; the comment does not.
        while (!info.Comment.empty() && (info.Comment.back() == '\n' || info.Comment.back() == '\r'))
            info.Comment.pop_back();
    }
    return r;
}
