// The buffered graphic control; see uVQGifVclBase.h.
#include "vq/controls/uVQGifVclBase.h"

#include "vq/controls/uVQGifUtils.h"

TEffectGControl::TEffectGControl(TComponent* AOwner) : TGraphicControl(AOwner) {}

void TEffectGControl::SetTransparent(bool v) {
    transparent_ = v;
    Invalidate();
}

// Repaint paints immediately, while SetTransparent only invalidates and leaves the paint for
// later.
void TEffectGControl::Redraw() { Repaint(); }

void TEffectGControl::PaintEffect(TCanvas*) {}

void TEffectGControl::Paint() {
    TBitmap buffer;
    buffer.SetSize(Width() + 1, Height() + 1);
    TCanvas* c = buffer.Canvas();
    c->SetFont(Font());
    // A transparent control without a parent falls back to its own colour.
    if (transparent_ && Parent()) {
        // The parent's colour is filled first, so anything PaintParentImage leaves unpainted shows
        // that colour.
        c->Brush()->SetColor(Parent()->Color());
        c->FillRect(TRect{0, 0, buffer.Width(), buffer.Height()});
        PaintParentImage(this, c);
    } else {
        c->Brush()->SetColor(Color());
        c->FillRect(TRect{0, 0, buffer.Width(), buffer.Height()});
    }
    // The content is drawn over the background inside the buffer, and then the whole buffer goes
    // to the screen in one Draw.
    PaintEffect(c);
    Canvas()->Draw(0, 0, &buffer);
}
