// The second engine's small control kit: a flat glyph button with hot
// tracking, radio groups and a gray look while the mouse is elsewhere (its
// windows' tool buttons and the page buttons of the preview), and a
// one-line edit with a small button at its right end. It is apart from the
// first engine's toolbar kit on purpose: the two draw and group their
// buttons by different rules, which stored designs and users rely on.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Buttons.h"
#include "Controls.h"
#include "DialogKeys.h"
#include "ExtCtrls.h"
#include "Graphics.h"
#include "StdCtrls.h"

// The faces a button is drawn in; also the columns of its glyph strip
// (up, disabled, down, exclusive), gray being made from the up image.
enum TfrButtonState { fbsUp, fbsDisabled, fbsDown, fbsExclusive, fbsGrayed };

// A button's glyph: the strip of 1 to 4 images and the image of each face,
// made on first use and kept until the strip or its count changes.
class TfrButtonGlyph {
public:
    TBitmap* Glyph() { return &glyph_; }
    // Copies b; a strip whose width is a whole multiple of its height at
    // most four times over says how many images it holds, any other leaves
    // the count.
    void SetGlyph(TBitmap* b);
    int NumGlyphs() const { return numGlyphs_; }
    // Clipped to 1..4.
    void SetNumGlyphs(int n);
    // The image of a face on a button-face ground (nullptr without a
    // glyph); its transparent colour is the strip's.
    TBitmap* StateImage(TfrButtonState state);
    TColor TransparentColor() const { return transparent_; }
    int ImageWidth() const { return glyph_.Empty() ? 0 : glyph_.Width() / numGlyphs_; }
    int ImageHeight() const { return glyph_.Empty() ? 0 : glyph_.Height(); }

private:
    TBitmap glyph_;
    int numGlyphs_ = 1;
    // Olive until a strip brings its own.
    TColor transparent_ = TColor(0x008080);
    std::array<std::unique_ptr<TBitmap>, 5> images_;
    void release() {
        for (auto& i : images_) i.reset();
    }
    std::unique_ptr<TBitmap> build(TfrButtonState state);
};

// Where the glyph and the caption go inside a button of client size cs:
// Margin -1 centres the pair, Spacing -1 spreads them evenly.
struct TfrButtonLayout {
    TPoint glyph;
    TRect caption;
};
TfrButtonLayout FrButtonLayout(TSize client, TSize glyph, TSize text, TButtonLayout layout, int margin, int spacing);

class TfrSpeedButton : public TGraphicControl {
public:
    explicit TfrSpeedButton(TComponent* owner);
    ~TfrSpeedButton() override;
    std::string ClassName() const override { return "TfrSpeedButton"; }

    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v);
    bool Down() const { return down_; }
    // Always up without a group; a latched radio button is not let up by
    // assignment unless AllowAllUp. Pressing lets the others of the group
    // up.
    void SetDown(bool v);
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    bool GrayedInactive() const { return grayedInactive_; }
    void SetGrayedInactive(bool v);
    TBitmap* Glyph() { return glyph_.Glyph(); }
    void SetGlyph(TBitmap* b);
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    void SetNumGlyphs(int n);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout v);
    int Margin() const { return margin_; }
    // Values below -1 are refused.
    void SetMargin(int v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);
    void SetText(const std::string& v) override;

    // The face the button shows now.
    TfrButtonState State() const { return state_; }
    // The face painting chooses: gray for a flat enabled button the mouse
    // is not over, disabled for a disabled one.
    TfrButtonState PaintState() const;
    bool MouseInControl() const { return mouseIn_; }
    // The up image (or the disabled one) drawn at x, y on a button-face
    // ground, as menus show a command's picture.
    void PaintGlyphAt(TCanvas* c, int x, int y, bool enabled);

protected:
    void Paint() override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void DblClick() override;
    void EnabledChanged() override;

private:
    TfrButtonGlyph glyph_;
    TfrButtonState state_ = fbsUp;
    bool allowAllUp_ = false, down_ = false, flat_ = false, grayedInactive_ = true;
    bool dragging_ = false, mouseIn_ = false;
    int groupIndex_ = 0, margin_ = -1, spacing_ = 4;
    TButtonLayout layout_ = blGlyphLeft;
    void notifyGroup();
    void groupPressed(TfrSpeedButton* sender);
    struct DialogKeys : TDialogKeyHandler {
        TfrSpeedButton* b;
        explicit DialogKeys(TfrSpeedButton* b) : b(b) {}
        bool DialogChar(char32_t ch) override;
    } dialogKeys_{this};
};

// A one-line edit with a small glyph button at its right end (an
// expression field's "..."); Enter and Esc reach the dialog's default and
// cancel buttons.
class TfrComboEdit : public TComboBox {
public:
    explicit TfrComboEdit(TComponent* owner);
    std::string ClassName() const override { return "TfrComboEdit"; }
    TBitmap* Glyph() { return button_->Glyph(); }
    void SetGlyph(TBitmap* b) { button_->SetGlyph(b); }
    bool ButtonEnabled() const { return button_->Enabled(); }
    void SetButtonEnabled(bool v) { button_->SetEnabled(v); }
    std::string ButtonHint() const { return button_->Hint(); }
    void SetButtonHint(const std::string& v) { button_->SetHint(v); }
    TfrSpeedButton* Button() const { return button_; }
    TNotifyEvent OnButtonClick;

protected:
    void Resize() override;
    void EnabledChanged() override;

private:
    TPanel* panel_;
    TfrSpeedButton* button_;
};
