// The Jet-dialect translator. The statement is cut into tokens (quoted text,
// #date# literals, names, numbers, blanks, punctuation); a recursive pass over
// parenthesised ranges rewrites function calls, date literals, booleans and
// "select top N", and copies every other token as it came, so spacing and
// letter case of the untouched parts survive byte for byte.
// It does not check the statement: SQLite reports what is malformed.
#include "JetSql.h"

#include "System.h"

#include <cstddef>
#include <cstdio>
#include <vector>

namespace {

// Punct holds one character, or a two-character comparison operator.
enum class Kind { Blank, Text, Name, Number, Date, Punct };

struct Token {
    Kind kind;
    std::string text;
};

// The message carries the whole statement as it was passed in.
[[noreturn]] void fail(const std::string& what, std::string_view sql) {
    throw EDatabaseError(what + ": " + std::string(sql));
}

// Bytes of 0x80 and above count as name bytes, so UTF-8 letters stay inside one name token.
bool isNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c >= 0x80;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only ASCII letters are case-folded; all other bytes must match exactly.
bool sameWord(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Quoted text runs to the closing quote; a doubled quote is one quote inside.
std::size_t endOfQuoted(std::string_view s, std::size_t i, char q) {
    // In 'it''s' the doubled quote is skipped over. The result is the index just past the closing
    // quote, or npos when the text is never closed.
    for (std::size_t j = i + 1; j < s.size(); ++j) {
        if (s[j] != q) continue;
        if (j + 1 < s.size() && s[j + 1] == q) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return std::string_view::npos;
}

std::vector<Token> tokenize(std::string_view s) {
    // Each token is a slice of the input, taken in order with no gaps, so joining all the token
    // texts gives back the statement exactly. Every function below relies on this to copy
    // untouched parts.
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        std::size_t j = i + 1;
        Kind k = Kind::Punct;
        if (isBlank(c)) {
            while (j < s.size() && isBlank(s[j])) ++j;
            k = Kind::Blank;
        } else if (c == '\'' || c == '"') {
            j = endOfQuoted(s, i, c);
            if (j == std::string_view::npos) fail("Unterminated string in SQL statement", s);
            k = Kind::Text;
        } else if (c == '#') {
            // A date literal runs to the next '#'; it has no escape.
            j = s.find('#', i + 1);
            if (j == std::string_view::npos) fail("Unterminated date literal in SQL statement", s);
            ++j;
            k = Kind::Date;
        } else if (c == '[') {
            // A bracketed name is one Name token that keeps its brackets. Range tells it apart
            // from other names by the leading '['.
            j = s.find(']', i + 1);
            if (j == std::string_view::npos) fail("Unterminated name in brackets in SQL statement", s);
            ++j;
            k = Kind::Name;
        } else if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            while (j < s.size() && (isDigit(s[j]) || s[j] == '.')) ++j;
            // An exponent is taken only when a digit follows it, so "1e" is the Number "1"
            // followed by the Name "e".
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t e = j + 1;
                if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
                if (e < s.size() && isDigit(s[e])) {
                    j = e;
                    while (j < s.size() && isDigit(s[j])) ++j;
                }
            }
            k = Kind::Number;
        } else if (isNameByte(static_cast<unsigned char>(c))) {
            while (j < s.size() && isNameByte(static_cast<unsigned char>(s[j]))) ++j;
            k = Kind::Name;
        } else if ((c == '<' || c == '>' || c == '!') && j < s.size() && (s[j] == '=' || (c == '<' && s[j] == '>'))) {
            ++j;
        }
        out.push_back({k, std::string(s.substr(i, j - i))});
        i = j;
    }
    return out;
}

// Reads the inside of a #...# literal: yyyy-M-d or yyyy/M/d (the form every
// statement here builds) or M/d/yyyy (the engine's own form), with an optional
// h:n[:s] time. Returns the stored form, 'yyyy-MM-dd' or 'yyyy-MM-dd hh:nn:ss'.
std::string dateLiteral(const std::string& token, std::string_view sql) {
    // Drops the two '#' characters.
    const std::string body = token.substr(1, token.size() - 2);
    int a = 0, b = 0, c = 0, h = 0, n = 0, sec = 0;
    char s1 = 0, s2 = 0;
    int used = 0;
    // %n records how many characters the date used, so `rest` holds only what follows it.
    int got = std::sscanf(body.c_str(), " %d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &used);
    // Both separators must be the same, and must be '-' or '/'.
    if (got < 5 || s1 != s2 || (s1 != '-' && s1 != '/')) fail("Invalid date literal " + token, sql);
    std::string rest = body.substr(static_cast<std::size_t>(used));
    bool withTime = false;
    std::size_t p = rest.find_first_not_of(' ');
    if (p != std::string::npos) {
        int used2 = 0;
        rest = rest.substr(p);
        // The three-part time is tried first. The comma resets sec before the two-part attempt, so
        // a partial first scan cannot leave a stale seconds value behind.
        if (std::sscanf(rest.c_str(), "%d:%d:%d%n", &h, &n, &sec, &used2) == 3 ||
            (sec = 0, std::sscanf(rest.c_str(), "%d:%d%n", &h, &n, &used2) == 2)) {
            // Anything other than blanks after the time makes the literal invalid.
            if (rest.find_first_not_of(' ', static_cast<std::size_t>(used2)) != std::string::npos)
                fail("Invalid date literal " + token, sql);
            withTime = true;
        } else {
            fail("Invalid date literal " + token, sql);
        }
    }
    int y = a, m = b, d = c;
    // A first number below 100 means the month comes first, which is allowed only with '/'. The
    // year is then the third number.
    if (a < 100) {
        if (s1 != '/') fail("Invalid date literal " + token, sql);
        m = a;
        d = b;
        y = c;
    }
    // February allows 29 here, and the leap check below rejects it in other years.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // Years below 100 are rejected, so a two-digit year is never accepted in either form.
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days[m - 1] || (m == 2 && d == 29 && !leap) || h > 23 ||
        n > 59 || sec > 59 || h < 0 || n < 0 || sec < 0)
        fail("Invalid date literal " + token, sql);
    // A quoted, zero-padded text literal in the date and time form SQLite's date functions read.
    char buf[64];
    if (withTime)
        std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d %02d:%02d:%02d'", y, m, d, h, n, sec);
    else
        std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", y, m, d);
    return buf;
}

class Translator {
public:
    // Placeholders are numbered once, at construction, before any translation.
    explicit Translator(std::string_view sql) : sql_(sql), t_(tokenize(sql)) { numberPlaceholders(); }

    std::string run() { return range(0, t_.size()); }

private:
    std::string_view sql_;
    std::vector<Token> t_;

    // Numbered before any rewrite, in the order the operator wrote them.
    void numberPlaceholders() {
        int n = 0;
        for (Token& tk : t_)
            if (tk.kind == Kind::Punct && tk.text == "?") tk.text = "?" + std::to_string(++n);
    }

    bool isPunct(std::size_t i, char c) const {
        return i < t_.size() && t_[i].kind == Kind::Punct && t_[i].text.size() == 1 && t_[i].text[0] == c;
    }

    std::size_t skipBlanks(std::size_t i, std::size_t end) const {
        while (i < end && t_[i].kind == Kind::Blank) ++i;
        return i;
    }

    // Index of the ')' matching the '(' at `open`; the statement's own
    // unbalanced parentheses are SQLite's to report, so this never fails.
    std::size_t closing(std::size_t open, std::size_t end) const {
        int depth = 0;
        for (std::size_t i = open; i < end; ++i) {
            if (isPunct(i, '('))
                ++depth;
            else if (isPunct(i, ')') && --depth == 0)
                return i;
        }
        return end;
    }

    // A name after '.' is a qualified column, such as t.Left, so it is neither a call nor a
    // boolean.
    bool previousIsDot(std::size_t i) const {
        while (i > 0) {
            --i;
            if (t_[i].kind != Kind::Blank) return isPunct(i, '.');
        }
        return false;
    }

    // Arguments of a call whose '(' is at `open` and ')' at `close`: each one
    // translated, with the blanks around it kept.
    std::vector<std::string> arguments(std::size_t open, std::size_t close) {
        std::vector<std::string> args;
        std::size_t start = open + 1;
        int depth = 0;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (isPunct(i, '('))
                ++depth;
            else if (isPunct(i, ')'))
                --depth;
            else if (depth == 0 && isPunct(i, ',')) {
                args.push_back(range(start, i));
                start = i + 1;
            }
        }
        if (start < close || !args.empty()) args.push_back(range(start, close));
        return args;
    }

    static std::string trim(const std::string& s) {
        const auto b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return {};
        const auto e = s.find_last_not_of(" \t\r\n");
        return s.substr(b, e - b + 1);
    }

    // Lets a DateDiff interval be given as 'd', "d" or d.
    static std::string unquote(const std::string& s) {
        const std::string t = trim(s);
        if (t.size() >= 2 && (t[0] == '"' || t[0] == '\'') && t.back() == t[0]) return t.substr(1, t.size() - 2);
        return t;
    }

    void needArgs(const std::string& name, const std::vector<std::string>& args, std::size_t lo, std::size_t hi) {
        if (args.size() < lo || args.size() > hi) fail("Wrong number of arguments to " + name + "()", sql_);
    }

    // Rewrites a Jet function call; returns false (and leaves `out` alone)
    // for a name this dialect shares with SQLite.
    bool call(const std::string& name, std::size_t open, std::size_t close, std::string& out) {
        // Names outside this list, such as substr or count, give false and are copied unchanged by
        // range.
        static const char* const known[] = {"isnull", "iif",   "left",  "right",   "len",
                                            "mid",    "ucase", "lcase", "datediff"};
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || sameWord(name, k);
        if (!isKnown) return false;
        const std::vector<std::string> a = arguments(open, close);
        if (sameWord(name, "isnull")) {
            needArgs(name, a, 1, 1);
            // IsNull(x) becomes "(x IS NULL)".
            out += "(" + trim(a[0]) + " IS NULL)";
        } else if (sameWord(name, "iif")) {
            needArgs(name, a, 3, 3);
            // IIf keeps its name as the caller typed it; only its arguments are translated.
            out += name + "(" + a[0] + "," + a[1] + "," + a[2] + ")";
        } else if (sameWord(name, "left")) {
            needArgs(name, a, 2, 2);
            // Left(s,n) becomes substr(s,1,n).
            out += "substr(" + a[0] + ",1," + a[1] + ")";
        } else if (sameWord(name, "right")) {
            needArgs(name, a, 2, 2);
            // Right(s,n) becomes substr(s,-(n),n). A negative start counts from the end of the
            // text.
            out += "substr(" + a[0] + ",-(" + trim(a[1]) + ")," + a[1] + ")";
        } else if (sameWord(name, "mid")) {
            needArgs(name, a, 2, 3);
            // Mid's start is 1-based, as in substr, and its length is optional.
            out += "substr(" + a[0] + "," + a[1] + (a.size() == 3 ? "," + a[2] : std::string()) + ")";
        } else if (sameWord(name, "len")) {
            needArgs(name, a, 1, 1);
            out += "length(" + a[0] + ")";
        } else if (sameWord(name, "ucase")) {
            needArgs(name, a, 1, 1);
            out += "upper(" + a[0] + ")";
        } else if (sameWord(name, "lcase")) {
            needArgs(name, a, 1, 1);
            out += "lower(" + a[0] + ")";
        } else {
            needArgs(name, a, 3, 3);
            out += dateDiff(unquote(a[0]), trim(a[1]), trim(a[2]));
        }
        return true;
    }

    // "d" and "y" count days between the date parts (a time of day does not
    // make a day); "m" and "yyyy" count calendar boundaries crossed, as the
    // engine does.
    std::string dateDiff(const std::string& interval, const std::string& a, const std::string& b) {
        // The result is b minus a, so it is positive when b is later. date() removes the time of
        // day before the julianday difference is taken.
        if (sameWord(interval, "d") || sameWord(interval, "y"))
            return "CAST(julianday(date(" + b + ")) - julianday(date(" + a + ")) AS INTEGER)";
        if (sameWord(interval, "yyyy"))
            return "(CAST(strftime('%Y'," + b + ") AS INTEGER) - CAST(strftime('%Y'," + a + ") AS INTEGER))";
        // Years times 12 plus the difference in month numbers, so the last day of one month to the
        // first day of the next counts 1.
        if (sameWord(interval, "m"))
            return "((CAST(strftime('%Y'," + b + ") AS INTEGER) - CAST(strftime('%Y'," + a +
                   ") AS INTEGER)) * 12 + CAST(strftime('%m'," + b + ") AS INTEGER) - CAST(strftime('%m'," + a +
                   ") AS INTEGER))";
        // fail never returns, so no return statement is needed after it.
        fail("Unsupported DateDiff interval \"" + interval + "\"", sql_);
    }

    // Translates tokens [begin, end): one parenthesis level. A "select top N"
    // met at this level becomes "LIMIT N" after the level's last token, which
    // is after its ORDER BY and before a closing ')' or ';'.
    std::string range(std::size_t begin, std::size_t end) {
        // "select top 5 * from t order by x;" becomes "select * from t order by x LIMIT 5;".
        std::string out;
        std::string limit;
        std::size_t i = begin;
        while (i < end) {
            const Token& tk = t_[i];
            if (tk.kind == Kind::Date) {
                out += dateLiteral(tk.text, sql_);
                ++i;
                continue;
            }
            // Each parenthesised level is translated by its own call and keeps its own limit, so a
            // subquery's TOP lands inside its parentheses.
            if (tk.kind == Kind::Punct && tk.text == "(") {
                const std::size_t c = closing(i, end);
                out += "(" + range(i + 1, c);
                // With an unclosed '(', closing returns end, so no ')' is added and i moves past
                // end, which ends the loop.
                if (c < end) out += ")";
                i = c + 1;
                continue;
            }
            // Tokens that are not names, and bracketed names, are copied verbatim.
            if (tk.kind != Kind::Name || tk.text[0] == '[') {
                out += tk.text;
                ++i;
                continue;
            }
            const std::size_t next = skipBlanks(i + 1, end);
            if (isPunct(next, '(') && !previousIsDot(i)) {
                const std::size_t c = closing(next, end);
                // An unclosed call is left as typed for SQLite to report.
                if (c < end && call(tk.text, next, c, out)) {
                    i = c + 1;
                    continue;
                }
            }
            // true and false become 1 and 0, except when they are qualified by a dot or called as
            // a function.
            if ((sameWord(tk.text, "true") || sameWord(tk.text, "false")) && !previousIsDot(i) && !isPunct(next, '(')) {
                out += sameWord(tk.text, "true") ? "1" : "0";
                ++i;
                continue;
            }
            if (sameWord(tk.text, "select")) {
                out += tk.text;
                i = selectTop(i + 1, end, out, limit);
                continue;
            }
            out += tk.text;
            ++i;
        }
        if (!limit.empty()) {
            // LIMIT goes before any trailing blanks and semicolons.
            std::size_t tail = out.find_last_not_of(" \t\r\n;");
            tail = tail == std::string::npos ? out.size() : tail + 1;
            out.insert(tail, " LIMIT " + limit);
        }
        return out;
    }

    // After a "select" at `i`: drops "top N" (with the blanks after N) when it
    // follows, possibly behind DISTINCT, and records N for this level.
    std::size_t selectTop(std::size_t i, std::size_t end, std::string& out, std::string& limit) {
        std::size_t j = skipBlanks(i, end);
        std::size_t topAt = j;
        if (j < end && t_[j].kind == Kind::Name && (sameWord(t_[j].text, "distinct") || sameWord(t_[j].text, "all")))
            topAt = skipBlanks(j + 1, end);
        // Without TOP, i is returned unchanged, so the loop carries on right after "select" and
        // nothing is dropped.
        if (topAt >= end || t_[topAt].kind != Kind::Name || !sameWord(t_[topAt].text, "top")) return i;
        const std::size_t n = skipBlanks(topAt + 1, end);
        if (n >= end || t_[n].kind != Kind::Number) return i;
        const std::string& count = t_[n].text;
        // A count like 1.5 is rejected.
        if (count.find_first_not_of("0123456789") != std::string::npos) fail("TOP needs a whole number", sql_);
        // Only one limit per level, so a second TOP at the same level, for example in a UNION,
        // throws.
        if (!limit.empty()) fail("TOP in more than one select of a compound statement", sql_);
        const std::size_t nextWord = skipBlanks(n + 1, end);
        if (nextWord < end && t_[nextWord].kind == Kind::Name && sameWord(t_[nextWord].text, "percent"))
            fail("TOP ... PERCENT is not supported", sql_);
        limit = count;
        // Copies the blanks and any DISTINCT or ALL; the TOP keyword itself is not copied.
        for (std::size_t k = i; k < topAt; ++k) out += t_[k].text;
        // Resumes at the word after N, which drops the blanks that followed N and avoids a double
        // space.
        return nextWord;
    }
};

} // namespace

std::string JetToSqlite(std::string_view jetSql) { return Translator(jetSql).run(); }

std::vector<std::string> JetPlaceholders(std::string_view jetSql) {
    // One entry per parameter in the order written: "" for "?" and the name for ":name". "a = ?
    // and b = :b" gives {"", "b"}. Quoted text is a single token, so a ':' inside it is not
    // counted.
    std::vector<std::string> out;
    const std::vector<Token> t = tokenize(jetSql);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Kind::Punct) continue;
        if (t[i].text == "?") {
            out.emplace_back();
        } else if (t[i].text == ":" && i + 1 < t.size() && t[i + 1].kind == Kind::Name && t[i + 1].text[0] != '[') {
            out.push_back(t[i + 1].text);
            ++i;
        }
    }
    return out;
}

// Cuts a top-level ORDER BY and everything after it. The last top-level "order" wins.
std::string JetWithoutOrderBy(std::string_view jetSql) {
    const std::vector<Token> t = tokenize(jetSql);
    int depth = 0;
    std::size_t orderAt = t.size();
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Token& tk = t[i];
        if (tk.kind == Kind::Punct && tk.text == "(") ++depth;
        if (tk.kind == Kind::Punct && tk.text == ")") --depth;
        // A parameter after ORDER keeps the statement whole, so cutting never drops a parameter
        // that JetPlaceholders reports.
        if (orderAt < i && tk.kind == Kind::Punct && (tk.text == "?" || tk.text == ":")) return std::string(jetSql);
        if (depth != 0) continue;
        // A top-level TOP or LIMIT depends on the order, so the statement is returned unchanged.
        if (tk.kind == Kind::Name && (sameWord(tk.text, "top") || sameWord(tk.text, "limit")))
            return std::string(jetSql);
        if (tk.kind == Kind::Name && sameWord(tk.text, "order")) orderAt = i;
    }
    std::size_t by = orderAt + 1;
    while (by < t.size() && t[by].kind == Kind::Blank) ++by;
    // A top-level "order" that is not followed by "by" leaves the statement unchanged.
    if (by >= t.size() || t[by].kind != Kind::Name || !sameWord(t[by].text, "by")) return std::string(jetSql);
    std::string out;
    for (std::size_t i = 0; i < orderAt; ++i) out += t[i].text;
    return out;
}

// Replaces only the "*" in "select [top N] * from", so "select * from t" with "a, b" gives "select
// a, b from t". DISTINCT, named columns or anything else leaves the statement unchanged.
std::string JetSelectingOnly(std::string_view jetSql, const std::string& columns) {
    const std::vector<Token> t = tokenize(jetSql);
    auto next = [&](std::size_t i) {
        while (i < t.size() && t[i].kind == Kind::Blank) ++i;
        return i;
    };
    std::size_t i = next(0);
    if (i >= t.size() || t[i].kind != Kind::Name || !sameWord(t[i].text, "select")) return std::string(jetSql);
    i = next(i + 1);
    if (i < t.size() && t[i].kind == Kind::Name && sameWord(t[i].text, "top")) {
        i = next(i + 1);
        if (i >= t.size() || t[i].kind != Kind::Number) return std::string(jetSql);
        i = next(i + 1);
    }
    if (i >= t.size() || t[i].kind != Kind::Punct || t[i].text != "*") return std::string(jetSql);
    const std::size_t from = next(i + 1);
    if (from >= t.size() || t[from].kind != Kind::Name || !sameWord(t[from].text, "from")) return std::string(jetSql);
    std::string out;
    for (std::size_t k = 0; k < i; ++k) out += t[k].text;
    out += columns;
    for (std::size_t k = i + 1; k < t.size(); ++k) out += t[k].text;
    return out;
}
