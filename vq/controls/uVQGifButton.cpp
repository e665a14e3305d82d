// The fading picture button; see uVQGifButton.h.
#include "vq/controls/uVQGifButton.h"

#include "ExtCtrls.h"
#include "Graphics.h"
#include "vq/controls/uVQGifUtils.h"
#include "vq/controls/uVQGifWavctrl.h"
#include "vq/controls/uVQGifffBmp.h"

// The fade timer starts switched off with a 100 ms interval; only startFade switches it on, and
// the tick that ends a fade switches it off. The three bitmaps belong to the button and are
// deleted in the destructor, while the timer has the button as its owner.
tVQGifButton::tVQGifButton(TComponent* AOwner)
    : TEffectGControl(AOwner), timer_(new TTimer(this)), downGlyph_(new TBitmap), upGlyph_(new TBitmap),
      activeGlyph_(new TBitmap) {
    SetBounds(0, 0, 100, 100);
    SetColor(clWindow);
    timer_->SetEnabled(false);
    timer_->SetInterval(100);
}

tVQGifButton::~tVQGifButton() {
    // The timer is switched off before the bitmaps are deleted, so no fade tick can redraw with
    // them.
    timer_->SetEnabled(false);
    delete downGlyph_;
    delete upGlyph_;
    delete activeGlyph_;
}

void tVQGifButton::SetUpGlyph(TBitmap* v) {
    // Assign copies the picture, so the caller keeps its own bitmap. Each of the three setters
    // repaints at once.
    upGlyph_->Assign(v);
    Redraw();
}

void tVQGifButton::SetDownGlyph(TBitmap* v) {
    downGlyph_->Assign(v);
    Redraw();
}

void tVQGifButton::SetActiveGlyph(TBitmap* v) {
    activeGlyph_->Assign(v);
    Redraw();
}

void tVQGifButton::SetGlyphsTransparent(bool v) {
    glyphsTransparent_ = v;
    Redraw();
}

unsigned tVQGifButton::Interval() const { return unsigned(timer_->Interval()); }

void tVQGifButton::SetInterval(unsigned ms) { timer_->SetInterval(int(ms)); }

void tVQGifButton::SetClickSound(TepWavePlayer* v) {
    clickSound_ = v;
    // FreeNotification makes the player report its removal to Notification, which clears the
    // pointer.
    if (v) v->FreeNotification(this);
}

void tVQGifButton::SetActiveSound(TepWavePlayer* v) {
    activeSound_ = v;
    if (v) v->FreeNotification(this);
}

void tVQGifButton::Notification(TComponent* component, TOperation operation) {
    TEffectGControl::Notification(component, operation);
    // Both pointers are checked separately because one player may serve as both the click sound
    // and the active sound.
    if (operation != opRemove) return;
    if (component == clickSound_) clickSound_ = nullptr;
    if (component == activeSound_) activeSound_ = nullptr;
}

bool tVQGifButton::hasDown() const { return !downGlyph_->Empty(); }

void tVQGifButton::PaintEffect(TCanvas* canvas) {
    // Without both an up and an active picture, only the background filled by the base Paint
    // shows.
    if (upGlyph_->Empty() || activeGlyph_->Empty()) return;
    // The down picture replaces the blend only while the button is pressed and the pointer is
    // inside. A press dragged outside shows the fading blend instead.
    if (inside_ && pressed_ && hasDown()) {
        if (glyphsTransparent_)
            DrawTransparentBitmap(canvas, 0, 0, clDefault, downGlyph_);
        else
            canvas->Draw(0, 0, downGlyph_);
        return;
    }
    // Both pictures are copied into bitmaps of the up picture's size, so the blend works on equal
    // sizes and the active picture is cropped to that size.
    const int w = upGlyph_->Width(), h = upGlyph_->Height();
    TBitmap up, active;
    up.SetSize(w, h);
    active.SetSize(w, h);
    up.Canvas()->Draw(0, 0, upGlyph_);
    active.Canvas()->Draw(0, 0, activeGlyph_);
    TEffectBmp upBuffer(&up), activeBuffer(&active);
    // At level 0 the up picture shows and at 1 the active one. Three fade-in ticks give a 0.3 mix.
    upBuffer.Blend(activeBuffer, level_);
    if (glyphsTransparent_) {
        // For transparency the blend is written back into up and drawn with clDefault, so its
        // bottom-left pixel's colour is left out.
        upBuffer.Draw(up.Canvas(), 0, 0);
        DrawTransparentBitmap(canvas, 0, 0, clDefault, &up);
    } else {
        upBuffer.Draw(canvas, 0, 0);
    }
}

void tVQGifButton::startFade(bool in) {
    // Each start replaces OnTimer. A leave during a fade in therefore reverses direction from the
    // level already reached.
    timer_->OnTimer = [this, in](TObject*) { in ? fadeInTick() : fadeOutTick(); };
    timer_->SetEnabled(true);
}

void tVQGifButton::fadeInTick() {
    // Ten additions of 0.1 sum to just under 1, so the level briefly passes 1. The tick that
    // clamps it to exactly 1 does not redraw.
    if (level_ >= 1) {
        timer_->SetEnabled(false);
        level_ = 1;
        return;
    }
    level_ += 0.1;
    Redraw();
}

void tVQGifButton::fadeOutTick() {
    // The fade out mirrors the fade in: it subtracts until the level is no longer above 0, then
    // clamps to 0 without a redraw.
    if (level_ > 0) {
        level_ -= 0.1;
        Redraw();
        return;
    }
    timer_->SetEnabled(false);
    level_ = 0;
}

void tVQGifButton::MouseEnter() {
    inside_ = true;
    // Re-entering while still pressed with a down picture jumps to level 1 instead of fading.
    if (!pressed_ || !hasDown()) {
        startFade(true);
    } else {
        level_ = 1;
        Redraw();
    }
    // The active sound plays on every entry, including a re-entry during a press.
    if (activeSound_) activeSound_->Play();
    TEffectGControl::MouseEnter();
}

void tVQGifButton::MouseLeave() {
    inside_ = false;
    // Leaving while pressed with a down picture first sets the level to 1, so the fade out that
    // follows starts from the full active picture.
    if (pressed_ && hasDown()) {
        level_ = 1;
        Redraw();
    }
    startFade(false);
    TEffectGControl::MouseLeave();
}

void tVQGifButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && !pressed_) {
        pressed_ = true;
        inside_ = true;
        if (hasDown()) {
            // Stopping the fade freezes level_ at the value it reached while the down picture
            // shows.
            timer_->SetEnabled(false);
            Redraw();
        }
    }
    TEffectGControl::MouseDown(Button, Shift, X, Y);
}

void tVQGifButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && pressed_) {
        pressed_ = false;
        // The pointer may have left without a leave event while captured.
        inside_ = X >= 0 && Y >= 0 && X < Width() && Y < Height();
        // If no fade is running, the level snaps to 1 inside and to 0 outside. A release at X ==
        // Width() counts as outside because the right edge is exclusive.
        if (hasDown() && !timer_->Enabled()) {
            level_ = inside_ ? 1 : 0;
            Redraw();
        }
    }
    TEffectGControl::MouseUp(Button, Shift, X, Y);
}

// The window layer calls this after a left release inside the button (never
// for a release outside), so the click sound comes first and then OnClick.
void tVQGifButton::Click() {
    if (clickSound_) clickSound_->Play();
    TEffectGControl::Click();
}
