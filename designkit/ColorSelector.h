// The colour palette a designer drops under its fill, font and frame colour
// buttons: sixteen colours of the table in a 4 x 4 grid of flat buttons, a
// transparent one and one that opens the colour dialog for any other. It
// knows no report object: the window sets the colour it shows and reads
// the one chosen when OnColorSelected fires.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Buttons.h"
#include "ExtCtrls.h"

namespace designkit {

class TColorSelector : public TPanel {
public:
    // none is the colour the transparent button stands for (the engine's
    // "no colour").
    TColorSelector(TComponent* owner, TColor none);
    std::string ClassName() const override { return "TColorSelector"; }

    // The table the buttons show, in order: white, black, maroon, green,
    // olive, navy, purple, teal, gray, silver, red, lime, yellow, blue,
    // fuchsia, aqua (as colours are stored, blue in the high byte).
    static const std::array<TColor, 16>& TableColors();

    TColor SelectedColor = 0;
    // Shown before the selector drops down: a colour of the table (or the
    // transparent one) presses its button and clears the other-colour
    // button's glyph; any other colour leaves the buttons as they are and
    // shows itself on the other-colour button.
    void SetSelectedColor(TColor color);
    // Buttons 0..15 the table's colours, 16 transparent, 17 other colour.
    TSpeedButton* Button(int n) const { return buttons_[size_t(n)]; }
    TSpeedButton* OtherButton = nullptr;
    // After a choice: the selector is hidden and SelectedColor holds it. A
    // cancelled colour dialog chooses nothing and fires nothing.
    TNotifyEvent OnColorSelected;

private:
    void clicked(int n);
    TColor none_;
    std::vector<TSpeedButton*> buttons_;
};

} // namespace designkit
