// The values a number field can hold, for boxes that refuse the rest as
// they are typed rather than at the post, with the engine's words.
#pragma once

class TField;

// MinValue..MaxValue when either is set, else the range the field's storage
// holds (a small integer, a word, an integer). False when nothing bounds
// the field (floats, large integers, fields that are not numbers).
bool FieldValueRange(const TField* f, double& lo, double& hi);
