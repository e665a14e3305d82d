/*
 * Draws a small toolbar button and a combo box with such a button inside it. TfrButtonGlyph cuts a
 * bitmap strip of one to four square-celled images into one image per button state and builds each
 * image on first use. FrButtonLayout places the glyph and the caption within the button.
 * TfrSpeedButton turns mouse events into a state that Paint reads through PaintState, and it
 * latches with its sibling buttons of the same group index. TfrComboEdit keeps one such button at
 * its right edge.
 */
#include "report2/toolkit/FR_Ctrls.h"

#include <algorithm>

// ------------------------------------------------------------------ glyph

void TfrButtonGlyph::SetGlyph(TBitmap* b) {
    // Cached state images come from the old strip, so they are dropped before the strip changes.
    release();
    if (b)
        glyph_.Assign(b);
    else
        glyph_.SetSize(0, 0);
    if (glyph_.Height() > 0) {
        transparent_ = glyph_.TransparentColor();
        const int w = glyph_.Width(), h = glyph_.Height();
        // A strip whose width is a whole multiple of its height holds that many cells; 64x16 gives
        // 4, but 80x16 gives 1 because five cells is past the limit. A width that is not a
        // multiple, such as 50x16, keeps the earlier count.
        if (w % h == 0) numGlyphs_ = w / h <= 4 ? w / h : 1;
    }
}

void TfrButtonGlyph::SetNumGlyphs(int n) {
    // Any count is held to 1..4. A new count changes the cell width, so every cached image is
    // dropped.
    n = std::clamp(n, 1, 4);
    if (n == numGlyphs_) return;
    release();
    numGlyphs_ = n;
}

TBitmap* TfrButtonGlyph::StateImage(TfrButtonState state) {
    if (glyph_.Empty() || ImageWidth() == 0) return nullptr;
    // A strip without its own down image shows the up one pressed.
    if (state == fbsDown && numGlyphs_ < 3) state = fbsUp;
    // Each state's image is built once and then served from images_ until release() clears it.
    auto& slot = images_[size_t(state)];
    if (!slot) slot = build(state);
    return slot.get();
}

std::unique_ptr<TBitmap> TfrButtonGlyph::build(TfrButtonState state) {
    const int w = ImageWidth(), h = ImageHeight();
    const TColor face = ColorToRGB(clBtnFace), clear = ColorToRGB(transparent_);
    auto image = std::make_unique<TBitmap>();
    image->SetSize(w, h);
    TCanvas* c = image->Canvas();
    c->Brush()->SetColor(face);
    c->FillRect(TRect(0, 0, w, h));
    // The grayed look is made from the first cell. A state whose cell is past the strip's count
    // also falls back to cell 0.
    int column = state == fbsGrayed ? 0 : int(state);
    if (column >= numGlyphs_) column = 0;
    TBitmap cell;
    cell.SetSize(w, h);
    cell.Canvas()->CopyRect(TRect(0, 0, w, h), glyph_.Canvas(), TRect(column * w, 0, column * w + w, h));
    auto pixel = [&](int x, int y) { return ColorToRGB(cell.Canvas()->Pixels(x, y)); };
    TColor mask = clear;
    switch (state) {
    case fbsDisabled:
        if (numGlyphs_ > 1) {
            // The strip's own disabled image, its white and gray in the
            // system's highlight and shadow.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const TColor p = pixel(x, y);
                    c->SetPixels(x, y,
                                 p == clear            ? face
                                 : p == TColor(0xFFFFFF) ? ColorToRGB(clBtnHighlight)
                                 : p == TColor(0x808080) ? ColorToRGB(clBtnShadow)
                                                         : p);
                }
        } else {
            // Embossed: the ink in highlight one pixel down and right, then
            // in shadow over it.
            auto ink = [&](int x, int y) {
                const TColor p = pixel(x, y);
                return p != clear && p != TColor(0xFFFFFF) && p != face;
            };
            for (TColor col : {ColorToRGB(clBtnHighlight), ColorToRGB(clBtnShadow)}) {
                // The highlight pass goes first, shifted by one pixel, and the unshifted shadow
                // pass covers it. This leaves a light edge only below and to the right of the ink.
                const int d = col == ColorToRGB(clBtnHighlight) ? 1 : 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (ink(x, y) && x + d < w && y + d < h) c->SetPixels(x + d, y + d, col);
            }
        }
        // The disabled and grayed images are painted over the face colour, so the face becomes
        // their transparent colour. The default case keeps the glyph's own transparent colour.
        mask = face;
        break;
    case fbsGrayed:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const TColor p = pixel(x, y);
                if (p == clear || p == face) continue;
                const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
                // The weights add up to 256, so the shift gives a weighted mean. For example, pure
                // red (r=255) becomes 77*255>>8 = 76.
                const int gray = (77 * r + 150 * g + 29 * b) >> 8;
                c->SetPixels(x, y, TColor(gray | gray << 8 | gray << 16));
            }
        mask = face;
        break;
    default:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) c->SetPixels(x, y, pixel(x, y));
        break;
    }
    image->SetTransparentMode(tmFixed);
    image->SetTransparentColor(mask);
    return image;
}

// ------------------------------------------------------------------ layout

TfrButtonLayout FrButtonLayout(TSize cs, TSize g, TSize t, TButtonLayout layout, int margin, int spacing) {
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    // With no glyph or no caption there is nothing to space apart.
    if (g.cx == 0 || t.cx == 0) spacing = 0;
    const int along = horizontal ? cs.cx : cs.cy;
    const int gl = horizontal ? g.cx : g.cy, tl = horizontal ? t.cx : t.cy;
    // A margin or spacing of -1 means it is computed from the free length. With along=100, glyph
    // 16 and text 40, both -1 gives (100-16-40)/3 = 14 each. A margin of -1 with spacing 4 centres
    // the pair at (100-60+1)/2 = 20.
    if (margin == -1 && spacing == -1) {
        margin = spacing = (along - gl - tl) / 3;
    } else if (margin == -1) {
        margin = (along - (gl + spacing + tl) + 1) / 2;
    } else if (spacing == -1) {
        spacing = (along - margin - gl - tl) / 2;
    }
    int glyphAt = 0, textAt = 0;
    if (layout == blGlyphLeft || layout == blGlyphTop) {
        glyphAt = margin;
        textAt = margin + gl + spacing;
    } else {
        // For glyph-right and glyph-bottom layouts the glyph sits margin from the far end, and the
        // text goes before it.
        glyphAt = along - margin - gl;
        textAt = glyphAt - spacing - tl;
    }
    TfrButtonLayout r;
    if (horizontal) {
        // On the cross axis both parts are centred, with an odd leftover rounding toward the far
        // side.
        r.glyph = TPoint(glyphAt, (cs.cy - g.cy + 1) / 2);
        const int ty = (cs.cy - t.cy + 1) / 2;
        r.caption = TRect(textAt, ty, textAt + t.cx, ty + t.cy);
    } else {
        r.glyph = TPoint((cs.cx - g.cx + 1) / 2, glyphAt);
        const int tx = (cs.cx - t.cx + 1) / 2;
        r.caption = TRect(tx, textAt, tx + t.cx, textAt + t.cy);
    }
    return r;
}

// ------------------------------------------------------------------ button

namespace {
// Checkerboard of button face and white, the ground of a latched button.
TBitmap* patternBitmap() {
    // Built on first call and shared by every button for the rest of the process. Odd cells are
    // white and even cells are face colour.
    static TBitmap* pattern = [] {
        auto* b = new TBitmap;
        b->SetSize(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) b->Canvas()->SetPixels(x, y, (x + y) % 2 ? clWhite : clBtnFace);
        return b;
    }();
    return pattern;
}
} // namespace

TfrSpeedButton::TfrSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 22, 22);
    // Registers this button so accelerator characters reach DialogKeys; the destructor removes the
    // registration.
    SetDialogKeyHandler(this, &dialogKeys_);
}

TfrSpeedButton::~TfrSpeedButton() { SetDialogKeyHandler(this, nullptr); }

void TfrSpeedButton::SetAllowAllUp(bool v) {
    if (allowAllUp_ == v) return;
    allowAllUp_ = v;
    // Siblings in the group take this button's allowAllUp in groupPressed, so the setting is kept
    // group-wide.
    notifyGroup();
}

void TfrSpeedButton::SetGroupIndex(int v) {
    if (groupIndex_ == v) return;
    groupIndex_ = v;
    notifyGroup();
}

void TfrSpeedButton::SetDown(bool v) {
    // Only a grouped button can stay down. A down button can be released only when the group
    // allows all buttons to be up.
    if (groupIndex_ == 0) v = false;
    if (v == down_) return;
    if (down_ && !allowAllUp_) return;
    down_ = v;
    state_ = v ? fbsExclusive : fbsUp;
    Invalidate();
    // Pressing this button releases any other down button of the same group.
    if (v) notifyGroup();
}

void TfrSpeedButton::notifyGroup() {
    if (groupIndex_ == 0 || !Parent()) return;
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TfrSpeedButton*>(Parent()->Controls(i)); b && b != this) b->groupPressed(this);
}

void TfrSpeedButton::groupPressed(TfrSpeedButton* sender) {
    if (sender->groupIndex_ != groupIndex_) return;
    // Only a sibling in the same group that is also down gets released, so at most one button per
    // group stays latched.
    if (sender->down_ && down_) {
        down_ = false;
        state_ = fbsUp;
        Invalidate();
    }
    allowAllUp_ = sender->allowAllUp_;
}

void TfrSpeedButton::SetFlat(bool v) {
    if (flat_ == v) return;
    flat_ = v;
    Invalidate();
}

void TfrSpeedButton::SetGrayedInactive(bool v) {
    if (grayedInactive_ == v) return;
    grayedInactive_ = v;
    Invalidate();
}

void TfrSpeedButton::SetGlyph(TBitmap* b) {
    glyph_.SetGlyph(b);
    Invalidate();
}

void TfrSpeedButton::SetNumGlyphs(int n) {
    const int before = glyph_.NumGlyphs();
    glyph_.SetNumGlyphs(n);
    if (glyph_.NumGlyphs() != before) Invalidate();
}

void TfrSpeedButton::SetLayout(TButtonLayout v) {
    layout_ = v;
    Invalidate();
}

void TfrSpeedButton::SetMargin(int v) {
    if (v < -1 || v == margin_) return;
    margin_ = v;
    Invalidate();
}

void TfrSpeedButton::SetSpacing(int v) {
    if (v == spacing_) return;
    spacing_ = v;
    Invalidate();
}

void TfrSpeedButton::SetText(const std::string& v) {
    TGraphicControl::SetText(v);
    Invalidate();
}

TfrButtonState TfrSpeedButton::PaintState() const {
    if (!Enabled()) return fbsDisabled;
    if (flat_ && grayedInactive_ && !mouseIn_) return fbsGrayed;
    // A stored disabled state is not shown once the button is enabled again. It reads as latched
    // or up from down_.
    if (state_ == fbsDisabled) return down_ && groupIndex_ ? fbsExclusive : fbsUp;
    return state_;
}

void TfrSpeedButton::PaintGlyphAt(TCanvas* c, int x, int y, bool enabled) {
    // Only the up and disabled images are used here, over a face-coloured box the size of the
    // image.
    TBitmap* image = glyph_.StateImage(enabled ? fbsUp : fbsDisabled);
    if (!image) return;
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(x, y, x + image->Width(), y + image->Height()));
    c->Draw(x, y, image);
}

void TfrSpeedButton::Paint() {
    TCanvas* c = Canvas();
    const TfrButtonState paint = PaintState();
    TRect r(0, 0, Width(), Height());
    TPoint shift(0, 0);
    c->Brush()->SetBitmap(nullptr);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    if (flat_) {
        // A flat button moves its content only while it is being pressed, not while it is latched.
        if (paint == fbsDown) shift = TPoint(1, 1);
    } else {
        const bool pressed = paint == fbsDown || paint == fbsExclusive;
        TRect face = r;
        c->DrawEdge(face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        if (pressed) shift = TPoint(1, 1);
    }
    // A flat button shows the checkerboard only when latched and not hovered. A grayed flat button
    // shows it when its underlying state is latched. A raised button shows it whenever it is
    // latched.
    const bool pattern = flat_ ? Enabled() && !mouseIn_ &&
                                     (paint == fbsExclusive || (paint == fbsGrayed && state_ == fbsExclusive))
                               : paint == fbsExclusive;
    if (pattern) {
        c->Brush()->SetBitmap(patternBitmap());
        c->FillRect(TRect(1, 1, Width() - 1, Height() - 1));
        c->Brush()->SetBitmap(nullptr);
    }
    c->Font()->Assign(Font());
    const std::string caption = Caption();
    TSize text(caption.empty() ? 0 : c->TextWidth(caption), caption.empty() ? 0 : c->TextHeight(caption));
    TSize glyph(glyph_.ImageWidth(), glyph_.ImageHeight());
    const TfrButtonLayout at = FrButtonLayout(TSize(Width(), Height()), glyph, text, layout_, margin_, spacing_);
    if (TBitmap* image = glyph_.StateImage(paint)) c->Draw(at.glyph.X + shift.X, at.glyph.Y + shift.Y, image);
    if (!caption.empty()) {
        TRect tr(at.caption.Left + shift.X, at.caption.Top + shift.Y, at.caption.Right + shift.X,
                 at.caption.Bottom + shift.Y);
        c->Brush()->SetStyle(bsClear);
        // Disabled text is drawn twice: once in white one pixel down and right, then in gray at
        // its place, which gives an etched look.
        if (paint == fbsDisabled) {
            TRect white(tr.Left + 1, tr.Top + 1, tr.Right + 1, tr.Bottom + 1);
            c->Font()->SetColor(clWhite);
            c->DrawText(caption, -1, white, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            c->Font()->SetColor(TColor(0x808080));
        }
        c->DrawText(caption, -1, tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        c->Brush()->SetStyle(bsSolid);
    }
    // A flat button gets its 1-pixel frame only when hovered or down. The frame is sunken while
    // pressed or latched.
    if (flat_ && Enabled() && (mouseIn_ || down_)) {
        TRect frame = r;
        const bool sunken = state_ == fbsDown || state_ == fbsExclusive;
        Frame3D(c, frame, sunken ? clBtnShadow : clBtnHighlight, sunken ? clBtnHighlight : clBtnShadow, 1);
    }
}

void TfrSpeedButton::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TGraphicControl::MouseDown(b, s, x, y);
    if (b != mbLeft || !Enabled()) return;
    // A button that is already down keeps its latched look during the press. dragging_ is still
    // set so MouseUp can release it.
    if (!down_) {
        state_ = fbsDown;
        Invalidate();
    }
    dragging_ = true;
}

void TfrSpeedButton::MouseMove(TShiftState s, int x, int y) {
    TGraphicControl::MouseMove(s, x, y);
    if (!dragging_) return;
    const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
    // While dragging, an unlatched button looks pressed only while the pointer is inside it.
    const TfrButtonState next = down_ ? fbsExclusive : inside ? fbsDown : fbsUp;
    if (next != state_) {
        state_ = next;
        Invalidate();
    }
}

void TfrSpeedButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TGraphicControl::MouseUp(b, s, x, y);
    if (!dragging_) return;
    dragging_ = false;
    const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
    // An ungrouped button springs back up. A grouped one toggles when released inside, but SetDown
    // refuses to release it unless allowAllUp is set.
    if (groupIndex_ == 0) {
        state_ = fbsUp;
        mouseIn_ = false;
    } else if (inside) {
        SetDown(!down_);
    } else if (down_) {
        state_ = fbsExclusive;
    }
    // The window layer clicks a release inside; the pointer is over the
    // button then.
    if (flat_) mouseIn_ = inside && Enabled();
    Invalidate();
}

void TfrSpeedButton::MouseEnter() {
    TGraphicControl::MouseEnter();
    if (!flat_ || !Enabled()) return;
    mouseIn_ = true;
    Invalidate();
}

void TfrSpeedButton::MouseLeave() {
    TGraphicControl::MouseLeave();
    if (!flat_ || !Enabled()) return;
    mouseIn_ = false;
    Invalidate();
}

void TfrSpeedButton::DblClick() {
    // Double clicks are passed on only for a latched button.
    if (down_) TGraphicControl::DblClick();
}

void TfrSpeedButton::EnabledChanged() {
    TGraphicControl::EnabledChanged();
    // Disabling the button in the middle of a press or a hover cancels both, so no stale look
    // comes back on re-enabling.
    if (!Enabled()) {
        dragging_ = false;
        mouseIn_ = false;
    }
    Invalidate();
}

bool TfrSpeedButton::DialogKeys::DialogChar(char32_t ch) {
    // An accelerator fires only for a visible, enabled button whose caption marks that character.
    if (!IsAccel(ch, b->Caption()) || !b->Enabled() || !b->Visible()) return false;
    b->Click();
    return true;
}

// ------------------------------------------------------------------ combo

TfrComboEdit::TfrComboEdit(TComponent* owner) : TComboBox(owner) {
    SetStyle(csSimple);
    SetHeight(21);
    // The button sits in a borderless panel, so it can be placed inside the edit box.
    panel_ = new TPanel(this);
    panel_->SetParent(this);
    panel_->SetBevelOuter(bvNone);
    panel_->SetCaption("");
    button_ = new TfrSpeedButton(this);
    button_->SetParent(panel_);
    button_->SetAlign(alClient);
    button_->OnClick = [this](TObject*) {
        // Focus moves to the edit before the handler runs.
        if (CanFocus()) SetFocus();
        if (OnButtonClick) OnButtonClick(this);
    };
    // Places the panel at the right edge from the start, before any resize event arrives.
    Resize();
}

void TfrComboEdit::Resize() {
    TComboBox::Resize();
    const int h = Height();
    // A square of height-4 is inset 2 pixels from the top and the right edge. At 120x21 this is a
    // 17x17 panel at x=101, y=2.
    panel_->SetBounds(Width() - h + 2, 2, h - 4, h - 4);
}

void TfrComboEdit::EnabledChanged() {
    TComboBox::EnabledChanged();
    // The embedded button follows the combo's enabled state.
    button_->SetEnabled(Enabled());
}
