// A combo box's list wider than the box, and what the font enumeration
// tells of an installed family, for lists that filter and mark fonts by
// kind.
#pragma once

#include <string>

#include "StdCtrls.h"

// The dropped-down list is at least width pixels wide.
void SetComboDroppedWidth(TComboBox* box, int width);

// The closed box's item is drawn through the box's OnDrawItem as well
// (state odComboBoxEdit, the edit field's rectangle; nothing while no item
// is chosen). A box that only picks leaves its whole field to it; an
// editable one its first indent pixels, the typed text starting after
// them. A negative indent gives the field back to the toolkit.
void SetComboEditDrawn(TComboBox* box, int indent);

struct TFontFamilyInfo {
    // 1 a bitmap (raster) face, 4 an outline face that scales.
    int Type = 0;
    // 2 symbol, 134 Chinese (GB2312), 0 the others.
    TFontCharset Charset = ANSI_CHARSET;
    bool FixedPitch = false;
};
TFontFamilyInfo FontFamilyInfo(const std::string& family);
