// How many characters a line edit takes (an edit's, a combo box's or a
// grid cell's MaxLength). The toolkit's own limit counts UTF-16 units and
// cuts a character outside the Basic Multilingual Plane in half; this one
// counts characters, as a string field's size does, so what fits in the
// box fits in the field and a character that does not fit is left out
// whole.
#pragma once

class QLineEdit;
class QString;

// 0 (or less): no limit.
void SetCharLimit(QLineEdit* line, int chars);
int CharLimit(const QLineEdit* line);
// The text cut to the line's limit, never inside a character.
QString WithinCharLimit(const QLineEdit* line, const QString& text);
