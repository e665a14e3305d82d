// A combo box whose dropped-down items its owner paints (OnDrawItem, on the
// canvas ItemCanvas gives while it runs) and measures (OnMeasureItem), its
// list wider than the box when asked; and what the font enumeration tells
// of an installed family, for lists that filter and mark fonts by kind.
#pragma once

#include <string>

#include "StdCtrls.h"

// From now on the box's list items are painted and measured by its
// OnDrawItem and OnMeasureItem (the edit part stays the box's own).
void EnableComboOwnerDraw(TComboBox* box);
// The canvas of the item being painted, during OnDrawItem.
TCanvas* ComboItemCanvas(TComboBox* box);
// The dropped-down list is at least width pixels wide.
void SetComboDroppedWidth(TComboBox* box, int width);

struct TFontFamilyInfo {
    // 1 a bitmap (raster) face, 4 an outline face that scales.
    int Type = 0;
    // 2 symbol, 134 Chinese (GB2312), 0 the others.
    TFontCharset Charset = ANSI_CHARSET;
    bool FixedPitch = false;
};
TFontFamilyInfo FontFamilyInfo(const std::string& family);
