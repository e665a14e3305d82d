#include "report2/model/FR_TextLayout.h"

#include <algorithm>

#include "Gbk.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "TextLayout.h"

namespace {

std::vector<std::string> charsOf(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        Utf8Next(s, i);
        out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The upper-case Cyrillic vowels Ё А Е И О У Ы Э Ю Я, and Ъ Ь.
bool isVowel(const std::string& c) {
    static const char* const v[] = {"Ё", "А", "Е", "И", "О", "У", "Ы", "Э", "Ю", "Я"};
    return std::any_of(std::begin(v), std::end(v), [&](const char* x) { return c == x; });
}
bool isSign(const std::string& c) { return c == "Ъ" || c == "Ь"; }

// Upper case of the Cyrillic letters the hyphenation rule reads; every
// other character stays as it is.
std::string cyrillicUpper(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        char32_t c = Utf8Next(s, i);
        if (c >= 0x430 && c <= 0x44F) c -= 0x20;
        else if (c == 0x451) c = 0x401;
        Utf8Append(out, c);
    }
    return out;
}

} // namespace

std::vector<int> HyphenPositions(const std::string& word) {
    const std::vector<std::string> c = charsOf(cyrillicUpper(word));
    std::vector<int> out;
    const int n = int(c.size());
    if (n < 4) return out;
    // 1-based p from 2 to n - 2; c is 0-based.
    for (int p = 2; p <= n - 2; ++p) {
        const std::string &a = c[size_t(p - 1)], &b = c[size_t(p)], &d = c[size_t(p + 1)];
        if ((isVowel(a) && (isVowel(b) || isVowel(d))) || (!isVowel(a) && !isVowel(b) && !isSign(b) && isVowel(d)))
            out.push_back(p);
    }
    return out;
}

std::function<bool()> frWrapBreak;

std::vector<std::string> WrapLine(TCanvas* canvas, const std::string& source, int width, bool wordBreak,
                                  int charExtra, bool* cut) {
    if (cut) *cut = false;
    std::vector<std::string> out;
    // Where each character starts in source (and, last, its end): a text
    // of megabytes is not copied into a string a character.
    std::vector<uint32_t> at;
    at.reserve(source.size() + 1);
    for (size_t i = 0; i < source.size();) {
        at.push_back(uint32_t(i));
        Utf8Next(source, i);
    }
    const size_t n = at.size();
    at.push_back(uint32_t(source.size()));
    auto is = [&](size_t i, char c) { return at[i + 1] - at[i] == 1 && source[at[i]] == c; };
    auto isLineEnd = [&](size_t i) { return is(i, '\r') || is(i, '\n'); };
    auto join = [&](size_t first, size_t last) { return source.substr(at[first], at[last + 1] - at[first]); };
    bool hasLineEnd = false;
    for (size_t i = 0; i < n && !hasLineEnd; ++i) hasLineEnd = isLineEnd(i);
    auto widthOf = [&](size_t first, size_t last) { return TextWidthSpaced(canvas, join(first, last), charExtra); };
    if (!hasLineEnd && (n <= 1 || widthOf(0, n - 1) <= width)) {
        out.push_back(source + frParagraphMark);
        return out;
    }
    // The end of the paragraph the wrap is in, found once a paragraph.
    size_t paragraphEnd = 0;
    bool paragraphFound = false;
    auto endOfParagraph = [&](size_t i) {
        if (!paragraphFound || paragraphEnd < i) {
            paragraphEnd = i;
            while (paragraphEnd < n && !isLineEnd(paragraphEnd)) ++paragraphEnd;
            paragraphFound = true;
        }
        return paragraphEnd;
    };
    // The characters before the line's overflow cannot break it, so they
    // are passed in one leap: a line grows wider with every character, and
    // the overflow is the first character whose line measures too wide.
    // It is found among lines twice as long each time, then by halving, so
    // a long word costs what its lines cost, not its length a line.
    auto leap = [&](size_t lineStart, size_t& i, size_t& breakPos) {
        const size_t end = endOfParagraph(i);
        const size_t lo = std::max(i, lineStart + 1);
        if (lo + 2 >= end) return;
        size_t fine = lo, wide = end;
        for (size_t step = 1;; step *= 2) {
            const size_t probe = std::min(fine + step - 1, end - 1);
            if (widthOf(lineStart, probe) > width) {
                wide = probe;
                break;
            }
            fine = probe + 1;
            if (fine >= end) break;
        }
        size_t a = fine, b = wide;
        while (a < b) {
            const size_t mid = a + (b - a) / 2;
            if (widthOf(lineStart, mid) > width)
                b = mid;
            else
                a = mid + 1;
        }
        for (; i < a; ++i)
            if (is(i, ' ')) breakPos = i;
    };
    // A Cancel pressed while a text of thousands of lines wraps is heard.
    size_t untilAsked = 1024;
    // 0-based: lineStart, breakPos and i index characters.
    size_t lineStart = 0, breakPos = 0, i = 0;
    while (i < n) {
        if (out.size() >= untilAsked) {
            untilAsked = out.size() + 1024;
            if (frWrapBreak && frWrapBreak()) {
                if (cut) *cut = true;
                return out;
            }
        }
        if (!isLineEnd(i)) leap(lineStart, i, breakPos);
        if (i >= n) break;
        if (isLineEnd(i)) {
            out.push_back((i > lineStart ? join(lineStart, i - 1) : std::string()) + frParagraphMark);
            while (i + 1 < n && isLineEnd(i)) ++i;
            lineStart = breakPos = i;
            if (isLineEnd(i)) return out;
            continue;
        }
        if (!is(i, ' ') && i > lineStart && widthOf(lineStart, i) > width) {
            bool broken = false;
            if (wordBreak) {
                // The word after breakPos (its first character left out at
                // a line start) up to the next " ", ",", "-" or ".". Only
                // its part about this line can break it, read from the
                // character before the line to two past the overflow, which
                // the hyphenation rule looks at around a place.
                const size_t wordStart = breakPos + 1;
                size_t wordEnd = i;
                while (wordEnd < n && wordEnd < i + 2 && !is(wordEnd, ' ') && !is(wordEnd, ',') &&
                       !is(wordEnd, '-') && !is(wordEnd, '.'))
                    ++wordEnd;
                const size_t from = std::max(wordStart, lineStart > 0 ? lineStart - 1 : 0);
                if (from < wordEnd) {
                    const std::vector<int> positions = HyphenPositions(join(from, wordEnd - 1));
                    for (auto p = positions.rbegin(); p != positions.rend(); ++p) {
                        const size_t last = from + size_t(*p) - 1;
                        if (last < lineStart) continue;
                        if (TextWidthSpaced(canvas, join(lineStart, last) + "-", charExtra) <= width) {
                            out.push_back(join(lineStart, last) + "-");
                            lineStart = breakPos = last + 1;
                            broken = true;
                            break;
                        }
                    }
                }
            }
            if (!broken) {
                if (breakPos > lineStart && is(breakPos, ' ')) {
                    out.push_back(join(lineStart, breakPos - 1));
                    lineStart = breakPos + 1;
                } else {
                    out.push_back(join(lineStart, i - 1));
                    lineStart = i;
                }
                breakPos = lineStart;
            }
            continue;
        }
        if (is(i, ' ')) breakPos = i;
        ++i;
    }
    if (lineStart < n) out.push_back(join(lineStart, n - 1) + frParagraphMark);
    return out;
}
