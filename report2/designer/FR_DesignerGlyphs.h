// The window's tool-bar buttons by their names, each showing the shared
// picture of its command; its menus show them beside the commands the
// buttons share with them.
#pragma once

#include <memory>
#include <string>

#include "Graphics.h"

// The 16 x 16 picture of the button named name ("CutB", "OB2", "Align7",
// ...), olive where the bar shows through (the bottom-left pixel stays
// olive); nullptr for a button that has none.
std::unique_ptr<TBitmap> frDesignerGlyph(const std::string& name);

// The picture of the colour button named name ("ClB1" fill, "ClB2" font,
// "ClB3" frame; the bar alone for another) with color as a bar across its
// foot; no bar for none. The button's face shows where the picture leaves
// room.
std::unique_ptr<TBitmap> frColorButtonGlyph(const std::string& name, TColor color, TColor none);

// The picture a registered tool brings (the bytes of a bitmap file); an
// empty one when the bytes hold no bitmap.
std::unique_ptr<TBitmap> frToolPicture(const std::string& bytes);
