// The pictures of the designer's tool-bar buttons, which its menus show
// beside the commands the buttons share with them.
#pragma once

#include <memory>
#include <string>

#include "Graphics.h"

// The 16 x 16 picture of the button named name ("CutB", "OB2", "Align7",
// ...), olive where the bar shows through (the bottom-left pixel stays
// olive); nullptr for a button that has none.
std::unique_ptr<TBitmap> frDesignerGlyph(const std::string& name);
