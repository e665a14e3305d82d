// The keyboard of the designer windows: which keys a box with text keeps
// for itself rather than the window's menu and keys.
#pragma once

#include "Forms.h"

namespace designkit {

// Ctrl with A, C, V, X, Z, Y, Insert or Delete, and Shift with Insert or
// Delete: what a box does to its own text.
bool IsTextEditingKey(Word key, TShiftState shift);
// The keyboard is in container or a control inside it.
bool FocusWithin(TCustomForm* form, const TControl* container);

} // namespace designkit
