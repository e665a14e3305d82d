/*
 * Draws and measures UTF-8 text with extra pixels per character and per blank, and finds how much
 * of a string fits a width. Chars walks the text one code point at a time for TextOutSpaced and
 * FitCharacters, so neither splits a character's bytes.
 */
#include "TextLayout.h"

#include <cmath>

#include "Gbk.h"
#include "Graphics.h"

namespace {
struct Chars {
    std::string_view text;
    size_t pos = 0;
    // The next character as its UTF-8 bytes; empty at the end.
    std::string_view next() {
        size_t start = pos;
        if (pos < text.size()) Utf8Next(text, pos);
        return text.substr(start, pos - start);
    }
};
} // namespace

int CountBlanks(std::string_view text) {
    int n = 0;
    for (char c : text) n += c == ' ';
    return n;
}

int TextWidthSpaced(TCanvas* canvas, std::string_view text, int charExtra) {
    if (text.empty()) return 0;
    return canvas->TextWidth(std::string(text)) + charExtra * Utf8Length(text);
}

int TextOutSpaced(TCanvas* canvas, int x, int y, std::string_view text, int charExtra, int blankExtra) {
    const int blanks = CountBlanks(text);
    // With nothing to add, the text is drawn and measured in one call each.
    if (charExtra == 0 && (blankExtra == 0 || blanks == 0)) {
        canvas->TextOut(x, y, std::string(text));
        return canvas->TextWidth(std::string(text));
    }
    // The direction the font writes in: 0 rightwards, 900 upwards.
    const double angle = canvas->Font()->Orientation() * M_PI / 1800.0;
    // Orientation is in tenths of a degree: 900 gives dx 0 and dy -1, up the screen.
    const double dx = std::cos(angle), dy = -std::sin(angle);
    // E.g. blankExtra 7 over 3 blanks: each blank gets 2 and the first one 3.
    const int share = blanks ? blankExtra / blanks : 0;
    int remainder = blanks ? blankExtra % blanks : 0;
    int advance = 0;
    Chars chars{text};
    for (std::string_view ch = chars.next(); !ch.empty(); ch = chars.next()) {
        const std::string c(ch);
        canvas->TextOut(x + int(std::lround(advance * dx)), y + int(std::lround(advance * dy)), c);
        advance += canvas->TextWidth(c) + charExtra;
        if (c == " ") {
            advance += share;
            if (remainder > 0) {
                ++advance;
                --remainder;
            }
        }
    }
    return advance;
}

size_t FitCharacters(TCanvas* canvas, std::string_view text, int width, int charExtra) {
    size_t fits = 0;
    Chars chars{text};
    for (std::string_view ch = chars.next(); !ch.empty(); ch = chars.next()) {
        // Each longer prefix is measured whole, and the loop stops at the first that is too wide.
        if (TextWidthSpaced(canvas, text.substr(0, chars.pos), charExtra) > width) break;
        fits = chars.pos;
    }
    return fits;
}
