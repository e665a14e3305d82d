// The designer window's tool-bar buttons show the shared picture of their
// command (designkit/DesignGlyphs.h) in place of a word.
#pragma once

#include <string>

#include "report/toolkit/RM_TB97Ctls.h"

// Gives b the picture named picture and a square face for it; the caption
// stays only where width is given (the bar shows both), b then that wide or
// as wide as its word needs. A picture name unknown leaves b as it was.
void RMShowButtonPicture(TToolbarButton97* b, const std::string& picture, int width = 0);
