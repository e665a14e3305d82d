// A picture at the left of an editable combo box's text, as a font box
// shows the kind of the face it names.
#pragma once

class TBitmap;
class TComboBox;

// The text moves right of the picture; the picture's bottom-left pixel's
// colour lets the box show through. nullptr or an empty picture takes it
// away.
void SetComboEditGlyph(TComboBox* box, const TBitmap* glyph);
