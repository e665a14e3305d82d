// What a box bound to a number field refuses as it is typed: a character
// that is no part of a number, or a number the field cannot hold. The
// operator is told why in words, through the dialog seam, instead of the
// engine's English at the post; the caller drops the key.
#pragma once

#include <string>

class TField;

// True (after the message) when `key` is a character that no number of the
// field holds. Fields that are not numbers refuse nothing.
bool RefuseTypedChar(TField* f, char32_t key);
// True (after the message) when `text`, what the key would leave in the
// box, is a whole number its field's storage cannot hold (a small integer,
// an integer). Text that is not yet a number ("", "-") passes, and so does
// any number of a field given a MinValue/MaxValue of its own: that range
// is checked, in its own words, when the value is written.
bool RefuseTypedNumber(TField* f, const std::string& text);
// What a grid's cell posts through its field: the text written with the
// same refusals, said the same way, when the cell is left or Enter is
// pressed; a refused text raises a silent abort, so the cell keeps it to be
// corrected and nothing moves on.
void SetTypedFieldText(TField* f, const std::string& text);
