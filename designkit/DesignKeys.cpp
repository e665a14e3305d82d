/*
 * Tells which keystrokes a text box keeps for editing its own text, and whether keyboard focus
 * lies inside a given container.
 */
#include "designkit/DesignKeys.h"

namespace designkit {

bool IsTextEditingKey(Word key, TShiftState shift) {
    const bool ctrl = shift.Contains(ssCtrl), sh = shift.Contains(ssShift);
    return (ctrl && (key == 'A' || key == 'C' || key == 'V' || key == 'X' || key == 'Z' || key == 'Y' ||
                     key == VK_INSERT || key == VK_DELETE)) ||
           (sh && (key == VK_INSERT || key == VK_DELETE));
}

bool FocusWithin(TCustomForm* form, const TControl* container) {
    // Walks up the parent chain from the focused control; with no active control the result is
    // false.
    for (TControl* c = form->ActiveControl(); c; c = c->Parent())
        if (c == container) return true;
    return false;
}

} // namespace designkit
