// Where a paragraph breaks into lines, by the toolkit's line breaking (the
// Unicode line-break rules): after blanks and hyphens, between two Chinese
// characters, never before closing punctuation ("）" "，" "。") nor after
// opening punctuation ("（"). Shared by every place that wraps text into a
// width: the canvas's word break and the grid report's cells.
// Not here: measuring (the caller's measure decides what fits).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The lines a paragraph (UTF-8, its carriage returns and line feeds already
// taken out by the caller) takes in a room `width` wide; `measure` gives the
// width of a text in the same unit. A word wider than the room breaks
// between two of its characters, so every character stands on some line,
// and a line holds at least one character however narrow the room. Blanks
// at a line's end take no room and are left off. An empty paragraph is one
// empty line.
std::vector<std::string> BreakIntoLines(std::string_view paragraph, int width,
                                        const std::function<int(const std::string&)>& measure);
