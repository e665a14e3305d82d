// The controls of the designer's text and frame toolbars: the font name
// box, which lists the fonts with a glyph for their kind and shows each
// name in its own face when dropped down, and the colour button that
// drops a picker of 40 colours with an automatic colour and any other
// colour through the colour dialog.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

// ---------------------------------------------------------------- fonts

enum TFontDevice { rmfdScreen, rmfdPrinter, rmfdBoth };
enum TFontListOption {
    rmfoAnsiOnly,
    rmfoTrueTypeOnly,
    rmfoFixedPitchOnly,
    rmfoNoOEMFonts,
    rmfoOEMFontsOnly,
    rmfoScalableOnly,
    rmfoNoSymbolFonts
};
using TFontListOptions = TSet<TFontListOption>;

// Type bits of a listed font, as the font enumeration reports them, and
// the mark of a font that is not a symbol font.
enum : int { rmftRaster = 1, rmftDevice = 2, rmftTrueType = 4, rmftNotSymbol = 0x100 };
constexpr uint8_t kOemCharset = 255;

struct TRMFontFamily {
    std::string Name;
    int Type = 0; // rmftRaster, rmftDevice, rmftTrueType
    uint8_t Charset = 0;
    bool FixedPitch = false;
};

// Whether a family passes the list's filters.
bool RMFontPasses(const TRMFontFamily& font, TFontListOptions options);
// The families the list takes from the devices, each once (the screen's
// first), filtered; not sorted.
std::vector<TRMFontFamily> RMFilterFonts(const std::vector<TRMFontFamily>& screen,
                                         const std::vector<TRMFontFamily>& printer, TFontDevice device,
                                         TFontListOptions options);

class TRMFontComboBox : public TComboBox {
public:
    explicit TRMFontComboBox(TComponent* owner);
    std::string ClassName() const override { return "TRMFontComboBox"; }

    TFontDevice Device() const { return device_; }
    void SetDevice(TFontDevice v);
    TFontListOptions Options() const { return options_; }
    void SetOptions(TFontListOptions v);
    bool TrueTypeOnly() const { return options_.Contains(rmfoTrueTypeOnly); }
    void SetTrueTypeOnly(bool v);
    // The box's text; setting it selects the item of that name (any case).
    std::string FontName() const { return GetText(); }
    void SetFontName(const std::string& name);
    // Lists the fonts again, keeping the name.
    void Reset();
    // The type bits of item i (rmftTrueType ..., rmftNotSymbol).
    int FontType(int index) const;
    // The name chosen changed (by a pick from the list, a click or a typed
    // name that is on the list).
    std::function<void()> OnFontChange;
    // The glyphs shown before TrueType and device fonts.
    TBitmap* TrueTypeGlyph() const { return trueType_.get(); }
    TBitmap* DeviceGlyph() const { return device_glyph_.get(); }

private:
    void populate();
    void fontChange();
    void textChanged();
    void drawItem(int index, const TRect& rect, TOwnerDrawState state);
    TFontDevice device_ = rmfdScreen;
    TFontListOptions options_;
    std::map<std::string, int> types_;
    std::unique_ptr<TBitmap> trueType_, device_glyph_;
    int itemHeight_ = 16;
    bool reloading_ = false;
};

// ---------------------------------------------------------------- colours

enum TRMColorType { rmptFont, rmptLine, rmptFill, rmptHighlight, rmptCustom };

// The picker's 40 colours, 5 rows of 8 (blue in the high byte), and the
// English name each shows as its hint.
struct TRMPickerColor {
    TColor Color;
    const char* Name;
};
const std::array<TRMPickerColor, 40>& RMPickerColors();

// A flat button painting Color: a bar under its glyph, a swatch beside its
// caption, or the whole face.
class TRMColorButton : public TSpeedButton {
public:
    explicit TRMColorButton(TComponent* owner);
    std::string ClassName() const override { return "TRMColorButton"; }
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    // The picture the colour bar goes under (none: a swatch).
    void SetBaseGlyph(std::unique_ptr<TBitmap> glyph);
    void SetBounds(int left, int top, int width, int height) override;
    void SetEnabled(bool v) override;

private:
    void repaintFace();
    TColor color_ = clWindow;
    std::unique_ptr<TBitmap> base_;
};

// The 170 x 156 panel of the drop-down: the automatic button, 40 colour
// buttons, the custom colour and the button that opens the colour dialog.
class TRMColorPicker : public TPanel {
public:
    TRMColorPicker(TComponent* owner, TColor chosen, TColor automatic, const std::string& autoCaption,
                   const std::string& moreCaption);
    std::string ClassName() const override { return "TRMColorPicker"; }
    TColor ChosenColor() const { return chosen_; }
    bool AutoChosen() const { return autoChosen_; }
    void SetAutoColor(TColor c);
    // Presses the grid button of color, or shows it on the custom one.
    void PressColor(TColor color);
    TRMColorButton* AutoButton = nullptr;
    std::vector<TRMColorButton*> ColorButtons;
    TRMColorButton* CustomButton = nullptr;
    TSpeedButton* MoreButton = nullptr;
    // A colour was chosen (a button, or OK in the colour dialog).
    std::function<void()> OnChosen;
    // The colour dialog opens and closes.
    std::function<void(bool open)> OnDialog;

private:
    void choose(TRMColorButton* b);
    TColor chosen_ = 0, automatic_ = 0;
    bool autoChosen_ = false;
};

class TRMColorPickerButton;

// The borderless window the picker drops in; it goes away on a choice, on
// Esc and when it loses the focus, and frees itself.
class TRMColorPickDlg : public TForm {
public:
    TRMColorPickDlg(TRMColorPickerButton* button, TColor chosen, TColor automatic, const std::string& autoCaption,
                    const std::string& moreCaption);
    std::string ClassName() const override { return "TRMColorPickDlg"; }
    TRMColorPicker* Picker = nullptr;
    TColor TargetColor = 0;
    bool Ok = false;

protected:
    void DoShow() override;
    void Deactivate() override;
    void DoClose(TCloseAction& action) override;

private:
    TRMColorPickerButton* button_;
    bool dialogOpen_ = false;
};

class TRMColorPickerButton : public TPanel {
public:
    explicit TRMColorPickerButton(TComponent* owner);
    ~TRMColorPickerButton() override;
    std::string ClassName() const override { return "TRMColorPickerButton"; }

    TColor CurrentColor() const { return current_; }
    void SetCurrentColor(TColor c);
    TColor TargetColor = 0;
    TRMColorType ColorType() const { return type_; }
    void SetColorType(TRMColorType t);
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    // Whether the last pick was the automatic button.
    bool AutoChosen() const { return autoChosen_; }
    TColor AutoColor() const { return autoColor_; }
    std::string AutoCaption, MoreColorsCaption;
    TNotifyEvent BeforeDropDown;
    TNotifyEvent OnColorChange;
    // Drops the picker under the control (the arrow's click).
    void DropDown();
    // The inner buttons take the control's enabled state.
    void UpdateButtonsEnabled();
    void SetBounds(int left, int top, int width, int height) override;

    TRMColorButton* ColorButton = nullptr;
    TSpeedButton* ArrowButton = nullptr;
    // The dropped picker window while it is up.
    TRMColorPickDlg* Dropped() const { return dropped_; }

private:
    friend class TRMColorPickDlg;
    void picked(TRMColorPickDlg* dlg);
    TColor current_ = 0, autoColor_ = 0;
    TRMColorType type_ = rmptCustom;
    bool flat_ = true, autoChosen_ = false;
    TRMColorPickDlg* dropped_ = nullptr;
};
