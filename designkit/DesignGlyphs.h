// The pictures of the designers' tool-bar buttons, drawn in code and named
// by the command a button runs ("new", "cut", "alignLeft", "frameTop",
// "widthToMin", "nextPage", ...), so both designers show one picture for
// one command whatever they call the button.
#pragma once

#include <memory>
#include <string>

#include "Graphics.h"

namespace designkit {

// The 16 x 16 picture of the command, olive where the bar shows through
// (the bottom-left pixel stays olive); nullptr for a name with none.
std::unique_ptr<TBitmap> DesignGlyph(const std::string& picture);

// The picture of a colour button ("fill", "font", "frame"; the bar alone
// for another kind) with color as a bar across its foot; no bar for none.
// The button's face shows where the picture leaves room.
std::unique_ptr<TBitmap> ColorButtonGlyph(const std::string& kind, TColor color, TColor none);

// The picture a registered tool brings (the bytes of a bitmap file); an
// empty one when the bytes hold no bitmap.
std::unique_ptr<TBitmap> ToolPicture(const std::string& bytes);

} // namespace designkit
