// How the text object breaks its lines: a source line wrapped to a width
// on the measuring canvas, with optional hyphenation. A line that ends a
// paragraph carries the character 1 at its end; a line cut by the wrap
// does not. Text is cut between characters, never inside one, so a
// Chinese character is never split; hyphenation applies to Cyrillic words
// only and leaves every other script to plain wrapping.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TCanvas;

constexpr char frParagraphMark = '\x01';

// The one canvas text objects are measured and wrapped on, whatever they
// are drawn on; a caller sets its font before measuring.
TCanvas* frMeasureCanvas();

// The 1-based character positions after which the word may be hyphenated.
std::vector<int> HyphenPositions(const std::string& word);

// The lines source becomes at width pixels of canvas's font, each
// character followed by charExtra pixels. Every thousand lines or so it
// asks frWrapBreak, when set; true ends the wrap there, with the lines so
// far and *cut set.
std::vector<std::string> WrapLine(TCanvas* canvas, const std::string& source, int width, bool wordBreak,
                                  int charExtra = 0, bool* cut = nullptr);
// Set while a report is built: lets the progress window's Cancel through
// and says whether the build is to end.
extern std::function<bool()> frWrapBreak;
