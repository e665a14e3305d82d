// The root window class; see uBaseD.h.
#include "app/core/uBaseD.h"

#include "Graphics.h"

TFrmBaseD::TFrmBaseD(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    SetColor(clBtnFace);
    TFont font;
    font.SetName("宋体");
    font.SetSize(9);
    font.SetCharset(GB2312_CHARSET);
    SetFont(&font);
    // OnShow is routed through the virtual FormShow, so a derived window's override and its
    // InitForm run on every show.
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    // The form's key handler also goes through the virtual FormKeyDown, which derived forms
    // extend.
    OnKeyDown = KeyDownHandler();
}

void TFrmBaseD::InitForm() {}

void TFrmBaseD::FormShow(TObject*) { InitForm(); }

void TFrmBaseD::FormKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_ESCAPE) Close();
}

TKeyEvent TFrmBaseD::KeyDownHandler() {
    // The handler captures this, so it is valid only while the form exists.
    return [this](TObject* Sender, Word& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
}
