// A pick-only box whose items are codes a person types whole, as the
// login's operator list is: what was typed is one code however slowly it
// came, and a code that is nobody's never leaves another item chosen.
#pragma once

class TComboBox;

// From now on the box's typed text is everything typed since its list
// opened or closed or the box took the keyboard, whatever the pauses.
// Each key chooses the item that is that code (regardless of case), else
// the first that begins with it, else none, whatever was chosen before:
// never the next item after the choice, as a list's own search steps
// through the items. Backspace takes back the last character typed; with
// all of them taken back the box holds what it held before the typing
// began. Only a box that picks (csDropDownList) is affected.
void SetComboPicksTypedCode(TComboBox* box);
