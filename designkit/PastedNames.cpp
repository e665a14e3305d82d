// Totals that name their band in words, for a paste that renames bands.
// Only the spelling of an expression is read here, as far as finding a
// call's arguments needs: quotes, parentheses and brackets. Whether the
// expression means anything is the engine's to say when it builds.
#include "designkit/PastedNames.h"

#include <algorithm>

namespace designkit {

namespace {

bool nameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}

// Past the quoted text opening at i; a doubled quote inside reads as two
// quoted texts side by side, which ends in the same place.
size_t pastQuote(const std::string& t, size_t i, size_t to) {
    const size_t close = t.find('\'', i + 1);
    return close == std::string::npos || close >= to ? to : close + 1;
}

// Which argument of a call to name is its band, or -1 for no total.
int bandArgument(const std::string& name) {
    if (SameText(name, "COUNT")) return 0;
    for (const char* f : {"SUM", "AVG", "MIN", "MAX"})
        if (SameText(name, f)) return 1;
    return -1;
}

struct Edit {
    size_t at, length;
    std::string by;
};

// The band arguments of the totals in t[from, to), an expression standing
// bare, that renames renames.
void bareTotals(const std::string& t, size_t from, size_t to, const std::vector<TBandRename>& renames,
                std::vector<Edit>& edits) {
    for (size_t i = from; i < to;) {
        if (t[i] == '\'') {
            i = pastQuote(t, i, to);
            continue;
        }
        if (!nameChar(t[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < to && nameChar(t[i])) ++i;
        // A method of an object (Band1.Count) is no total.
        if (start > from && t[start - 1] == '.') continue;
        const int band = bandArgument(t.substr(start, i - start));
        size_t open = i;
        while (open < to && (t[open] == ' ' || t[open] == '\t')) ++open;
        if (band < 0 || open >= to || t[open] != '(') continue;
        int arg = 0, depth = 0;
        size_t argStart = open + 1, argEnd = std::string::npos;
        for (size_t k = open + 1; k < to; ++k) {
            const char c = t[k];
            if (c == '\'') {
                k = pastQuote(t, k, to) - 1;
            } else if (c == '(' || c == '[') {
                ++depth;
            } else if ((c == ')' || c == ']') && depth > 0) {
                --depth;
            } else if (c == ')') {
                if (arg == band) argEnd = k;
                break;
            } else if (c == ',' && depth == 0) {
                if (arg == band) {
                    argEnd = k;
                    break;
                }
                ++arg;
                argStart = k + 1;
            }
        }
        if (argEnd != std::string::npos) {
            size_t a = argStart, b = argEnd;
            while (a < b && (t[a] == ' ' || t[a] == '\t')) ++a;
            while (b > a && (t[b - 1] == ' ' || t[b - 1] == '\t')) --b;
            const std::string named = t.substr(a, b - a);
            for (const auto& [was, now] : renames)
                if (SameText(named, was)) {
                    edits.push_back({a, b - a, now});
                    break;
                }
        }
        // Totals inside the call's arguments are read too.
        i = open + 1;
    }
}

// Past the bracket opening at a: its closing bracket, brackets inside
// nested and quoted texts skipped; npos when it is never closed.
size_t bracketClose(const std::string& t, size_t a) {
    int depth = 0;
    for (size_t j = a; j < t.size(); ++j) {
        if (t[j] == '\'') {
            j = pastQuote(t, j, t.size()) - 1;
        } else if (t[j] == '[') {
            ++depth;
        } else if (t[j] == ']' && --depth == 0) {
            return j;
        }
    }
    return std::string::npos;
}

} // namespace

std::string RenameTotalBands(const std::string& text, bool bracketed, const std::vector<TBandRename>& renames) {
    std::vector<Edit> edits;
    if (!bracketed) {
        bareTotals(text, 0, text.size(), renames, edits);
    } else {
        for (size_t a = text.find('['); a != std::string::npos; a = text.find('[', a + 1)) {
            const size_t b = bracketClose(text, a);
            if (b == std::string::npos) break;
            bareTotals(text, a + 1, b, renames, edits);
            a = b;
        }
    }
    // A total inside another's arguments is found after it; made from the
    // right, every place found still stands.
    std::sort(edits.begin(), edits.end(), [](const Edit& x, const Edit& y) { return x.at > y.at; });
    std::string out = text;
    for (const Edit& e : edits) out.replace(e.at, e.length, e.by);
    return out;
}

} // namespace designkit
