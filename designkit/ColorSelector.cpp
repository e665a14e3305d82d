/*
 * Builds a 96 x 132 panel of 18 flat speed buttons in one group, so pressing one releases the
 * others: 16 table swatches, transparent and other colour. Every click goes to clicked, which sets
 * SelectedColor, hides the panel and fires OnColorSelected. The other-colour button runs the
 * colour dialog first and does nothing further when it is cancelled. SetSelectedColor brings the
 * buttons in line with a colour before the panel is shown.
 */
#include "designkit/ColorSelector.h"

#include <memory>

#include "Dialogs.h"

namespace designkit {

namespace {

// A w x (h + 1) button-face picture with an h x h square of the colour
// outlined in the shadow colour.
std::unique_ptr<TBitmap> Swatch(TColor color, int w, int h) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(w, h + 1);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(0, 0, w, h + 1));
    c->Brush()->SetColor(color);
    c->Pen()->SetColor(clBtnShadow);
    c->Rectangle(0, 0, h, h);
    return b;
}

} // namespace

const std::array<TColor, 16>& TColorSelector::TableColors() {
    // Built once, on the first call, and shared by every selector.
    static const std::array<TColor, 16> colors = {
        RGB(255, 255, 255), RGB(0, 0, 0),   RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),
        RGB(128, 0, 128),   RGB(0, 128, 128), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0),
        RGB(255, 255, 0),   RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255)};
    return colors;
}

TColorSelector::TColorSelector(TComponent* owner, TColor none) : TPanel(owner), none_(none) {
    SetName("ColorSelector");
    SetBounds(0, 0, 96, 132);
    SetCaption("");
    for (int n = 0; n < 18; ++n) {
        auto* b = new TSpeedButton(this);
        b->SetName("ColorButton" + std::to_string(n));
        b->SetParent(this);
        b->SetFlat(true);
        b->SetGroupIndex(1);
        b->SetTag(n);
        if (n < 16) {
            // Four columns 22 apart from 4: button 5 is column 1, row 1, at (26, 26); the grid
            // ends at 92, where the transparent button starts.
            b->SetBounds(4 + 22 * (n % 4), 4 + 22 * (n / 4), 22, 22);
            b->SetGlyph(Swatch(TableColors()[size_t(n)], 16, 16).get());
        } else {
            // Transparent at 92 and other colour at 110, both 18 tall, ending at 128 inside the
            // panel's 132.
            b->SetBounds(4, n == 16 ? 92 : 110, 88, 18);
            b->SetCaption(n == 16 ? "透明" : "其它...");
        }
        b->OnClick = [this, n](TObject*) { clicked(n); };
        buttons_.push_back(b);
    }
    OtherButton = buttons_[17];
}

void TColorSelector::SetSelectedColor(TColor color) {
    SelectedColor = color;
    // none is checked first, so the transparent button wins even if none equals a table colour.
    int index = color == none_ ? 16 : -1;
    for (int n = 0; n < 16 && index < 0; ++n)
        if (TableColors()[size_t(n)] == color) index = n;
    if (index >= 0) {
        buttons_[size_t(index)]->SetDown(true);
        OtherButton->SetGlyph(nullptr);
        return;
    }
    // The button pressed before stays down; only the other-colour glyph shows the colour.
    OtherButton->SetGlyph(Swatch(color, 12, 12).get());
}

void TColorSelector::clicked(int n) {
    if (n < 16) {
        SelectedColor = TableColors()[size_t(n)];
    } else if (n == 16) {
        SelectedColor = none_;
    } else {
        // The panel is hidden before the dialog opens; a cancelled dialog leaves it hidden, with
        // SelectedColor unchanged and no event fired.
        Hide();
        TColorDialog dlg(this);
        dlg.SetColor(SelectedColor);
        if (!dlg.Execute()) return;
        SelectedColor = dlg.Color();
    }
    Hide();
    if (OnColorSelected) OnColorSelected(this);
}

} // namespace designkit
