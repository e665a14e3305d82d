// The data-set and field lists of the field pickers: every row 16 pixels
// high, a 16 x 16 icon at its left and the name beside it, in a list or in
// a box that picks one (its closed box drawn the same way).
#pragma once

#include "Graphics.h"
#include "StdCtrls.h"

namespace designkit {

// The icon stays the caller's and must outlive the control's painting.
void ShowIconRows(TListBox* list, TBitmap* icon);
void ShowIconRows(TComboBox* box, TBitmap* icon);

} // namespace designkit
