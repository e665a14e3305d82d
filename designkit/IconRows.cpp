/*
 * Turns a list or a drop-down box into owner-drawn 16-pixel rows, each with the one icon at its
 * left and the item's text 20 pixels in. Both overloads mark the icon transparent and install a
 * draw handler that captures the control and the icon pointer. The box is also handed to
 * SetComboEditDrawn.
 */
#include "designkit/IconRows.h"

#include "OwnerDrawCombo.h"

namespace designkit {

namespace {

constexpr int kRowHeight = 16;

void drawRow(TCanvas* c, const TRect& r, TBitmap* icon, const std::string& text) {
    c->FillRect(r);
    if (icon && !icon->Empty()) c->Draw(r.Left + 2, r.Top, icon);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(r.Left + 20, r.Top + 1, text);
    c->Brush()->SetStyle(bsSolid);
}

} // namespace

void ShowIconRows(TListBox* list, TBitmap* icon) {
    if (icon) icon->SetTransparent(true);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(kRowHeight);
    list->OnDrawItem = [list, icon](TWinControl*, int i, TRect r, TOwnerDrawState) {
        if (i >= 0 && i < list->Items()->Count()) drawRow(list->Canvas(), r, icon, list->Items()->Strings(i));
    };
}

void ShowIconRows(TComboBox* box, TBitmap* icon) {
    if (icon) icon->SetTransparent(true);
    box->SetItemHeight(kRowHeight);
    box->OnDrawItem = [box, icon](TWinControl*, int i, TRect r, TOwnerDrawState) {
        if (i >= 0 && i < box->Items()->Count()) drawRow(box->Canvas(), r, icon, box->Items()->Strings(i));
    };
    SetComboEditDrawn(box, 0);
}

} // namespace designkit
