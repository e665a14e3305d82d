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

// Characters first..last (0-based, inclusive) joined.
std::string join(const std::vector<std::string>& c, size_t first, size_t last) {
    std::string r;
    for (size_t i = first; i <= last && i < c.size(); ++i) r += c[i];
    return r;
}

bool isLineEnd(const std::string& c) { return c == "\r" || c == "\n"; }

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

std::vector<std::string> WrapLine(TCanvas* canvas, const std::string& source, int width, bool wordBreak,
                                  int charExtra) {
    std::vector<std::string> out;
    const std::vector<std::string> s = charsOf(source);
    const size_t n = s.size();
    const bool hasLineEnd = std::any_of(s.begin(), s.end(), isLineEnd);
    auto widthOf = [&](size_t first, size_t last) { return TextWidthSpaced(canvas, join(s, first, last), charExtra); };
    if (!hasLineEnd && (n <= 1 || widthOf(0, n - 1) <= width)) {
        out.push_back(source + frParagraphMark);
        return out;
    }
    // The characters before the line's overflow cannot break it, so they
    // are passed in one leap: a line grows wider with every character, and
    // the overflow is the first character whose line measures too wide,
    // found by halving instead of measuring each longer line in turn.
    auto leap = [&](size_t lineStart, size_t& i, size_t& breakPos) {
        size_t end = i;
        while (end < n && !isLineEnd(s[end])) ++end;
        size_t lo = std::max(i, lineStart + 1);
        if (lo + 2 >= end) return;
        size_t hi = end - 1;
        if (widthOf(lineStart, hi) <= width) {
            hi = end;
        } else {
            while (lo < hi) {
                const size_t mid = lo + (hi - lo) / 2;
                if (widthOf(lineStart, mid) > width)
                    hi = mid;
                else
                    lo = mid + 1;
            }
        }
        for (; i < hi; ++i)
            if (s[i] == " ") breakPos = i;
    };
    // 0-based: lineStart, breakPos and i index characters.
    size_t lineStart = 0, breakPos = 0, i = 0;
    while (i < n) {
        if (!isLineEnd(s[i])) leap(lineStart, i, breakPos);
        if (i >= n) break;
        if (isLineEnd(s[i])) {
            out.push_back((i > lineStart ? join(s, lineStart, i - 1) : std::string()) + frParagraphMark);
            while (i + 1 < n && isLineEnd(s[i])) ++i;
            lineStart = breakPos = i;
            if (isLineEnd(s[i])) return out;
            continue;
        }
        if (s[i] != " " && i > lineStart && widthOf(lineStart, i) > width) {
            bool broken = false;
            if (wordBreak) {
                // The word after breakPos (its first character left out at
                // a line start) up to the next " ", ",", "-" or ".".
                const size_t wordStart = breakPos + 1;
                size_t wordEnd = i;
                while (wordEnd < n && s[wordEnd] != " " && s[wordEnd] != "," && s[wordEnd] != "-" && s[wordEnd] != ".")
                    ++wordEnd;
                if (wordStart < wordEnd) {
                    const std::vector<int> positions = HyphenPositions(join(s, wordStart, wordEnd - 1));
                    for (auto p = positions.rbegin(); p != positions.rend(); ++p) {
                        const size_t last = wordStart + size_t(*p) - 1;
                        if (last < lineStart) continue;
                        if (TextWidthSpaced(canvas, join(s, lineStart, last) + "-", charExtra) <= width) {
                            out.push_back(join(s, lineStart, last) + "-");
                            lineStart = breakPos = last + 1;
                            broken = true;
                            break;
                        }
                    }
                }
            }
            if (!broken) {
                if (breakPos > lineStart && s[breakPos] == " ") {
                    out.push_back(join(s, lineStart, breakPos - 1));
                    lineStart = breakPos + 1;
                } else {
                    out.push_back(join(s, lineStart, i - 1));
                    lineStart = i;
                }
                breakPos = lineStart;
            }
            continue;
        }
        if (s[i] == " ") breakPos = i;
        ++i;
    }
    if (lineStart < n) out.push_back(join(s, lineStart, n - 1) + frParagraphMark);
    return out;
}
