// Text helpers both report engines draw with: output with extra pixels
// after every character (character spacing) and after every blank (the
// spare width of a justified line), which also serves text turned by 90
// degrees, and the longest run of whole characters that fits a width, for
// wrapping on characters. Text is UTF-8 here; a character is one code
// point, so a cut never falls inside the byte pair a Chinese character is
// in GBK.
#pragma once

#include <string>
#include <string_view>

class TCanvas;

// The width of text with charExtra pixels added after each character.
int TextWidthSpaced(TCanvas* canvas, std::string_view text, int charExtra);

// Writes text at (x, y) along the canvas font's direction: rightwards, or
// upwards when the font is turned by 90 degrees (downwards by 270). Each
// character is followed by charExtra pixels and each blank by its share
// of blankExtra: the spare pixels spread over the blanks, the first blanks
// taking one more while the remainder lasts. Without extras the text goes
// out as one run. Returns the advance along the line.
int TextOutSpaced(TCanvas* canvas, int x, int y, std::string_view text, int charExtra, int blankExtra = 0);

// The byte length of the longest prefix of text, in whole characters, whose
// spaced width is at most width; 0 when not even the first character fits.
size_t FitCharacters(TCanvas* canvas, std::string_view text, int width, int charExtra = 0);

// Blanks (U+0020) in text, the places justification widens.
int CountBlanks(std::string_view text);
