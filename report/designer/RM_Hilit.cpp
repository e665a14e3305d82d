/*
 * Builds the highlight dialog in code and moves a text object's highlight settings into it and
 * back. Font and back colours live in FontColor and BackColor, which the colour buttons change in
 * place; the radio pair chooses between transparent and a colour. ShowHighlight fills the controls
 * from an object, StoreHighlight writes them into one, and backChanged keeps the back colour
 * button enabled only while the colour choice is on.
 */
#include "report/designer/RM_Hilit.h"

#include "Build.h"
#include "Dialogs.h"

namespace {

bool pickColor(TComponent* owner, TColor& color) {
    TColorDialog dlg(owner);
    // Transparent has no dialog colour, so the dialog starts on white; on cancel the colour is
    // left as it was and false is returned.
    dlg.SetColor(color == clTransparentRM ? clWhite : color);
    if (!dlg.Execute()) return false;
    color = dlg.Color();
    return true;
}

} // namespace

TRMHilightForm::TRMHilightForm() : TForm(nullptr) {
    SetName("RMHilightForm");
    SetCaption("条件高亮度");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(260);
    SetClientHeight(292);
    auto group = [this](const char* name, const char* caption, int top, int height) {
        auto* g = TBuild(this).Add<TGroupBox>(name).At(8, top, 244, height).Caption(caption).Get();
        return g;
    };
    TGroupBox* condition = group("GroupBox1", "条件(&C)", 4, 52);
    Edit1 = TBuild(this).In(condition).Add<TEdit>("Edit1").At(10, 20, 196, 22);
    BtnExpression = new TButton(this);
    BtnExpression->SetName("BtnExpression");
    BtnExpression->SetParent(condition);
    BtnExpression->SetCaption("...");
    BtnExpression->SetHint("插入表达式");
    BtnExpression->SetShowHint(true);
    BtnExpression->SetBounds(210, 20, 24, 22);
    BtnExpression->OnClick = [this](TObject*) {
        // With no OnPickExpression set the button does nothing, and an empty result leaves the
        // edit's text as it was.
        if (!OnPickExpression) return;
        const std::string e = OnPickExpression();
        if (!e.empty()) Edit1->SetText(e);
    };

    TGroupBox* font = group("GroupBox2", "字体", 60, 110);
    auto check = [&](const char* name, const char* caption, int top) {
        auto* c = new TCheckBox(this);
        c->SetName(name);
        c->SetParent(font);
        c->SetCaption(caption);
        c->SetBounds(10, top, 100, 20);
        return c;
    };
    chkFontBold = check("chkFontBold", "粗体(&B)", 20);
    chkFontItalic = check("chkFontItalic", "斜体(&I)", 48);
    chkFontUnderline = check("chkFontUnderline", "下划线(&U)", 76);
    BtnFontColor = TBuild(this).In(font).Add<TButton>("BtnFontColor").At(122, 48, 110, 25).Caption("颜色...");
    BtnFontColor->OnClick = [this](TObject*) { pickColor(this, FontColor); };

    TGroupBox* back = group("GroupBox3", "背景色", 174, 78);
    RB1 = new TRadioButton(this);
    RB1->SetName("RB1");
    RB1->SetParent(back);
    RB1->SetCaption("透明(&T)");
    RB1->SetBounds(10, 18, 100, 20);
    RB2 = new TRadioButton(this);
    RB2->SetName("RB2");
    RB2->SetParent(back);
    RB2->SetCaption("其它(&h)");
    RB2->SetBounds(10, 40, 100, 20);
    BtnBackColor = TBuild(this).In(back).Add<TButton>("BtnBackColor").At(122, 32, 110, 25).Caption("颜色...");
    BtnBackColor->OnClick = [this](TObject*) { pickColor(this, BackColor); };
    RB1->OnClick = [this](TObject*) { backChanged(); };
    RB2->OnClick = [this](TObject*) { backChanged(); };

    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 96, mrOk},
                                                              {"BtnCancel", "取消", 177, mrCancel}, 260, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
}

// Transparent is no colour to pick.
void TRMHilightForm::backChanged() {
    // Choosing the colour option keeps BackColor as it is, so a colour that was transparent stays
    // transparent until one is picked.
    if (RB1->Checked()) BackColor = clTransparentRM;
    BtnBackColor->SetEnabled(RB2->Checked());
}

void TRMHilightForm::ShowHighlight(const TRMMemoView* m) {
    FontColor = m->HighlightColor;
    BackColor = m->HighlightFill;
    // Bit 2 is bold, bit 1 italic and bit 4 underline, the same bits StoreHighlight writes.
    chkFontBold->SetChecked(m->HighlightStyle & 2);
    chkFontItalic->SetChecked(m->HighlightStyle & 1);
    chkFontUnderline->SetChecked(m->HighlightStyle & 4);
    Edit1->SetText(m->HighlightStr);
    (BackColor == clTransparentRM ? RB1 : RB2)->SetChecked(true);
    BtnBackColor->SetEnabled(RB2->Checked());
}

void TRMHilightForm::StoreHighlight(TRMMemoView* m) const {
    m->HighlightStr = Edit1->Text();
    m->HighlightColor = FontColor;
    // BackColor is written as it stands, whichever radio button is checked.
    m->HighlightFill = BackColor;
    auto bit = [m](uint16_t b, bool on) {
        m->HighlightStyle = on ? uint16_t(m->HighlightStyle | b) : uint16_t(m->HighlightStyle & ~b);
    };
    // With style 0x0B and bold off, italic and underline on, bit 2 is cleared, bit 1 stays and bit
    // 4 is set, giving 0x0D; bit 8 is kept.
    bit(2, chkFontBold->Checked());
    bit(1, chkFontItalic->Checked());
    bit(4, chkFontUnderline->Checked());
}
