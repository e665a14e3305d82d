// The reading of ScriptSyntax.h: a recursive descent over the text, the
// same for a text's bracket and for a script, which in a script also knows
// comments, the words that shape statements and the statements themselves.
//
//   expression := simple { ("=" | "<>" | "<" | ">" | "<=" | ">=") simple }
//   simple     := term { ("+" | "-" | OR) term }
//   term       := unary { ("*" | "/" | MOD | AND) unary }
//   unary      := ("-" | "+" | NOT | INT | FRAC | ROUND | STR) unary | operand
//   operand    := "(" expression ")" | 'text' | "[" name "]" | number
//               | "%" letter operand | name [ "(" [arguments] ")" | "[" expression "]" ]
//
// A call's "(" and an element's "[" follow the name with no blank, as both
// engines' compilers read them. The grammar only says what is well written;
// how tightly each operator binds is each engine's own.
#include "ScriptSyntax.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "ExpressionFaults.h"
#include "SysUtils.h"

namespace ScriptSyntax {

namespace {

constexpr size_t npos = std::string::npos;

bool blank(char c) { return uint8_t(c) <= ' '; }
// Chinese names are names: every byte of a character past ASCII counts.
bool letter(char c) { return isalpha(uint8_t(c)) || c == '_' || uint8_t(c) >= 0x80; }
bool identChar(char c) { return letter(c) || isdigit(uint8_t(c)); }
bool continuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }

// The words that shape statements, never names inside a script.
enum Word { wBegin, wEnd, wIf, wThen, wElse, wWhile, wDo, wRepeat, wUntil, wFor, wTo, wGoto, wNone };
const char* const kWords[] = {"BEGIN", "END", "IF", "THEN", "ELSE", "WHILE", "DO", "REPEAT", "UNTIL", "FOR", "TO", "GOTO"};

// Digits with one decimal point ("," is one too) and an exponent.
bool numberText(const std::string& t) {
    size_t i = 0, digits = 0;
    while (i < t.size() && isdigit(uint8_t(t[i]))) ++i, ++digits;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        ++i;
        while (i < t.size() && isdigit(uint8_t(t[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        const size_t from = ++i;
        while (i < t.size() && isdigit(uint8_t(t[i]))) ++i;
        if (i == from) return false;
    }
    return i == t.size();
}

// Where reading stopped and why.
struct Stop {
    enum Kinds {
        // Message is the whole of it, placed at At.
        Statement,
        // Message is the reason; the expression read so far is quoted and
        // the fault placed at the expression's start.
        Writing,
        // What stands at At belongs to no expression.
        Surplus,
    } Kind;
    std::string Message;
    size_t At = 0;
};

Stop writing(const char* reason) { return {Stop::Writing, reason, 0}; }

class Reader {
public:
    Reader(const std::string& text, bool script, const Calls& calls)
        : s_(text), n_(text.size()), script_(script), calls_(calls) {}

    // A text's expression as a whole.
    void whole() {
        relational(false);
        skip();
        if (p_ < n_ && s_[p_] != ';') throw Stop{Stop::Surplus, {}, p_};
    }
    // The calls and names read from the first seen on, each as calls_
    // tells; a fault quotes the expression and is placed at its call or
    // name.
    void checkSeen(size_t first, const std::string& quote) {
        for (size_t i = first; i < seen_.size(); ++i) {
            const std::string fault = seenFault(seen_[i]);
            if (!fault.empty())
                throw Stop{Stop::Statement, calls_.Quote ? fault + "（" + quote + "）" : fault, seen_[i].At};
        }
    }
    size_t seenCount() const { return seen_.size(); }

protected:
    const std::string& s_;
    const size_t n_;
    const bool script_;
    const Calls& calls_;
    size_t p_ = 0;
    // The end of the last word read: where the text stood before a fault
    // met at its end.
    size_t lastEnd_ = 0;
    // What must close the parentheses and brackets open around the
    // operand being read, the innermost last.
    std::string open_;
    // Inside a call's arguments or an element's index, where "," parts
    // them rather than standing for a decimal point.
    int listed_ = 0;
    struct Seen {
        size_t At;
        std::string Written;
        int Count; // arguments; -1 for a name
    };
    std::vector<Seen> seen_;
    std::map<size_t, size_t> comments_;

    void take(size_t end) { p_ = lastEnd_ = end; }

    void skip() {
        for (;;) {
            while (p_ < n_ && blank(s_[p_])) ++p_;
            if (!script_ || p_ >= n_) return;
            size_t end;
            if (s_[p_] == '{') {
                end = s_.find('}', p_);
                // Left open, it would take the rest of the script with it.
                if (end == npos) throw Stop{Stop::Statement, "注释缺少结尾的“}”", p_};
                ++end;
            } else if (s_.compare(p_, 2, "//") == 0) {
                end = s_.find('\n', p_);
                if (end == npos) end = n_;
            } else {
                return;
            }
            comments_[p_] = end;
            p_ = end;
        }
    }

    Word wordAt(size_t p) const {
        if (!script_ || p >= n_ || !isalpha(uint8_t(s_[p]))) return wNone;
        for (int w = wBegin; w < wNone; ++w) {
            const size_t k = strlen(kWords[w]);
            if (p + k <= n_ && SameText(s_.substr(p, k), kWords[w]) && (p + k == n_ || !identChar(s_[p + k])))
                return Word(w);
        }
        return wNone;
    }
    std::string written(size_t p, Word w) const { return s_.substr(p, strlen(kWords[w])); }
    // A word that ends an expression in a script ("then", "do", "end"...):
    // no name there. IF, WHILE and the other words that start a statement
    // may still be names and calls inside one ("IF(a, b, c)").
    bool endWordAt(size_t p) const {
        const Word w = wordAt(p);
        return w == wEnd || w == wThen || w == wElse || w == wDo || w == wTo || w == wUntil;
    }

    bool nameStop(char c) const {
        return blank(c) || strchr("()*+-/<=>[];,'", c) != nullptr || (script_ && (c == '{' || c == ':'));
    }
    size_t lineEnd(size_t p) const {
        if (!script_) return n_;
        const size_t e = s_.find('\n', p);
        return e == npos ? n_ : e;
    }
    // A name runs to a stop; a part in double quotes may hold anything.
    size_t nameEnd(size_t p) const {
        while (p < n_) {
            if (s_[p] == '"') {
                const size_t e = s_.find('"', p + 1);
                if (e == npos || e > lineEnd(p)) return lineEnd(p);
                p = e + 1;
                continue;
            }
            if (nameStop(s_[p])) break;
            ++p;
        }
        return p;
    }
    bool wordIs(size_t p, const char* w) const {
        const size_t e = nameEnd(p), k = strlen(w);
        return e - p == k && SameText(s_.substr(p, k), w);
    }
    // What ends an expression where a ")" or "]" may be missing before it.
    bool closer(size_t p) const {
        return p >= n_ || strchr(";]),", s_[p]) != nullptr || (script_ && (s_[p] == ':' || endWordAt(p)));
    }
    size_t tokenEnd(size_t p) const {
        if (p >= n_) return n_;
        const size_t e = nameEnd(p);
        return e > p ? e : p + 1;
    }

    // ---- expressions

    void relational(bool afterOperator) {
        additive(afterOperator);
        for (;;) {
            skip();
            size_t k = 0;
            if (s_.compare(p_, 2, "<>") == 0 || s_.compare(p_, 2, "<=") == 0 || s_.compare(p_, 2, ">=") == 0)
                k = 2;
            else if (p_ < n_ && (s_[p_] == '<' || s_[p_] == '>' || s_[p_] == '='))
                k = 1;
            if (!k) return;
            take(p_ + k);
            additive(true);
        }
    }
    void additive(bool afterOperator) {
        multiplicative(afterOperator);
        for (;;) {
            skip();
            if (p_ < n_ && (s_[p_] == '+' || s_[p_] == '-'))
                take(p_ + 1);
            else if (wordIs(p_, "OR"))
                take(p_ + 2);
            else
                return;
            multiplicative(true);
        }
    }
    void multiplicative(bool afterOperator) {
        unary(afterOperator);
        for (;;) {
            skip();
            if (p_ < n_ && (s_[p_] == '*' || s_[p_] == '/'))
                take(p_ + 1);
            else if (wordIs(p_, "MOD") || wordIs(p_, "AND"))
                take(p_ + 3);
            else
                return;
            unary(true);
        }
    }
    // How deep expressions and statements may nest: far past any a person
    // writes, and well inside what the reading's own calls may take.
    static constexpr int kDeepest = 256;
    int depth_ = 0;
    struct Deeper {
        int& depth;
        // A statement's at at, or an expression's.
        Deeper(int& d, bool statement, size_t at) : depth(d) {
            if (++depth <= kDeepest) return;
            --depth;
            throw statement ? Stop{Stop::Statement, "语句嵌套过深", at} : writing("表达式嵌套过深");
        }
        ~Deeper() { --depth; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;
    };

    void unary(bool afterOperator) {
        const Deeper deeper(depth_, false, p_);
        skip();
        if (p_ < n_ && (s_[p_] == '-' || s_[p_] == '+')) {
            take(p_ + 1);
            return unary(true);
        }
        for (const char* w : {"NOT", "INT", "FRAC", "ROUND", "STR"})
            if (wordIs(p_, w)) {
                take(p_ + strlen(w));
                return unary(true);
            }
        operand(afterOperator);
    }

    void operand(bool afterOperator) {
        skip();
        const size_t at = p_;
        if (at >= n_ || s_[at] == ';' || endWordAt(at) || (script_ && s_[at] == ':')) throw missingOperand(at);
        const char c = s_[at];
        const bool number = isdigit(uint8_t(c)) || ((c == '.' || (c == ',' && listed_ == 0)) && at + 1 < n_ &&
                                                    isdigit(uint8_t(s_[at + 1])));
        if (!number && (c == ')' || c == ']' || c == ',')) {
            // A ")" that closes nothing.
            if (!afterOperator && open_.empty()) throw Stop{Stop::Surplus, {}, at};
            throw missingOperand(at);
        }
        if (strchr("*/<=>", c) || wordIs(at, "MOD") || wordIs(at, "AND") || wordIs(at, "OR"))
            throw missingOperand(at);
        if (c == '(') return parenthesised();
        if (c == '\'') return quoted();
        if (c == '[') return bracketed();
        if (c == '%' && at + 1 < n_) {
            // A "%c" before an operand means nothing to either engine.
            take(at + 2);
            return operand(true);
        }
        if (number) return numberAt(at);
        const size_t end = nameEnd(at);
        if (end == at) throw missingOperand(at);
        const std::string name = s_.substr(at, end - at);
        take(end);
        if (SameText(name, "TRUE") || SameText(name, "FALSE")) return;
        if (end < n_ && s_[end] == '(') {
            const size_t k = seen_.size();
            seen_.push_back({at, name, 0});
            seen_[k].Count = arguments();
            return;
        }
        if (end < n_ && s_[end] == '[') return element();
        seen_.push_back({at, name, -1});
    }

    // No operand where one must stand: at the end of what can be read, or
    // before what stands there instead.
    Stop missingOperand(size_t at) const {
        // The text ended inside parentheses: what they lack is their end.
        if (!open_.empty() && (at >= n_ || !strchr("),]", s_[at])) && closer(at))
            return writing(open_.back() == ')' ? "缺少“)”" : "缺少“]”");
        if (closer(at)) return writing("缺少运算对象");
        const size_t line = lineEnd(at);
        return {Stop::Writing, "“" + ExpressionFaults::Near(s_.substr(at, line - at), 0) + "”前缺少运算对象", 0};
    }

    void numberAt(size_t at) {
        size_t end = at;
        while (end < n_ && (isalnum(uint8_t(s_[end])) || s_[end] == '.' || s_[end] == '_' ||
                            (s_[end] == ',' && listed_ == 0)))
            ++end;
        take(end);
        const std::string t = s_.substr(at, end - at);
        if (!numberText(t)) throw Stop{Stop::Writing, ExpressionFaults::NotANumberReason(t), 0};
    }

    void parenthesised() {
        take(p_ + 1);
        skip();
        if (p_ < n_ && s_[p_] == ')') throw writing("括号中缺少表达式");
        if (closer(p_)) throw writing("缺少“)”");
        open_ += ')';
        const int listed = std::exchange(listed_, 0);
        relational(false);
        listed_ = listed;
        close(')');
        open_.pop_back();
    }

    void close(char c) {
        skip();
        if (p_ < n_ && s_[p_] == c) return take(p_ + 1);
        if (closer(p_)) throw writing(c == ')' ? "缺少“)”" : "缺少“]”");
        throw Stop{Stop::Surplus, {}, p_};
    }

    // p_ at "(": the arguments read, how many there are.
    int arguments() {
        take(p_ + 1);
        open_ += ')';
        ++listed_;
        skip();
        int count = 0;
        if (p_ < n_ && s_[p_] == ')') {
            take(p_ + 1);
        } else {
            for (;;) {
                ++count;
                skip();
                // An argument may be left empty, as both engines take it.
                if (!(p_ < n_ && (s_[p_] == ',' || s_[p_] == ')'))) {
                    if (closer(p_)) throw writing("缺少“)”");
                    relational(false);
                }
                skip();
                if (p_ < n_ && s_[p_] == ',') {
                    take(p_ + 1);
                    continue;
                }
                close(')');
                break;
            }
        }
        --listed_;
        open_.pop_back();
        return count;
    }

    // p_ at the "[" of Name[index].
    void element() {
        take(p_ + 1);
        open_ += ']';
        ++listed_;
        skip();
        if (p_ < n_ && s_[p_] == ']') throw writing("方括号中缺少表达式");
        if (closer(p_)) throw writing("缺少“]”");
        relational(false);
        close(']');
        --listed_;
        open_.pop_back();
    }

    // A name in brackets: read as a name by the engines, so only its end is
    // looked for (brackets nest; quotes protect).
    void bracketed() {
        int depth = 0;
        bool single = false, dbl = false;
        const size_t stop = lineEnd(p_);
        for (size_t q = p_; q < stop; ++q) {
            const char c = s_[q];
            if (c == '\'' && !dbl)
                single = !single;
            else if (c == '"' && !single)
                dbl = !dbl;
            else if (!single && !dbl) {
                if (c == '[')
                    ++depth;
                else if (c == ']' && --depth == 0)
                    return take(q + 1);
            }
        }
        lastEnd_ = stop;
        throw writing("缺少“]”");
    }

    // A text in single quotes, a doubled quote standing for one; in a
    // script it ends with its line.
    void quoted() {
        const size_t stop = lineEnd(p_);
        for (size_t q = p_ + 1; q < stop; ++q)
            if (s_[q] == '\'') {
                if (q + 1 < stop && s_[q + 1] == '\'') {
                    ++q;
                    continue;
                }
                return take(q + 1);
            }
        lastEnd_ = stop;
        throw writing("字符串缺少结尾的单引号");
    }

    // "" or what is wrong with a call or a name read.
    std::string seenFault(const Seen& x) const {
        if (x.Count < 0) return calls_.Name ? calls_.Name(x.Written) : std::string();
        const std::string upper = UpperCase(x.Written);
        const size_t dot = x.Written.find('.');
        if (calls_.Known && !calls_.Known(upper))
            return dot == npos ? ExpressionFaults::UnknownFunction(x.Written)
                               : ExpressionFaults::UnknownMethod(x.Written.substr(0, dot), x.Written.substr(dot + 1));
        int least, most;
        if (calls_.Arity && calls_.Arity(upper, least, most)) {
            if (x.Count < least || x.Count > most) return ExpressionFaults::ArgumentCount(x.Written, least, most);
            return {};
        }
        // A method of the object whose script runs ("Memo.Add") or of an
        // object it names ("Memo1.Memo.Add").
        if (MethodArity(upper, least, most) || (dot != npos && MethodArity(upper.substr(dot + 1), least, most)))
            if (x.Count < least || x.Count > most) return ExpressionFaults::MethodArgumentCount(x.Written, least, most);
        return {};
    }

    // The text from start to end as an engine compiles it: comments and
    // line ends are blanks.
    std::string text(size_t start, size_t end) const {
        end = std::max(end, start);
        std::string t = s_.substr(start, end - start);
        // Comments do not overlap: the one that may reach into the text
        // starts at or before start, the others inside it.
        auto it = comments_.upper_bound(start);
        if (it != comments_.begin()) --it;
        for (; it != comments_.end() && it->first < end; ++it) {
            const size_t a = std::max(it->first, start), b = std::min(it->second, end);
            if (a < b) std::fill(t.begin() + long(a - start), t.begin() + long(b - start), ' ');
        }
        for (char& c : t)
            if (uint8_t(c) < ' ') c = ' ';
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    }
};

// ---------------------------------------------------------------- scripts

class ScriptReader : public Reader {
public:
    ScriptReader(const std::string& text, std::vector<Step>& steps, const Calls& calls)
        : Reader(text, true, calls), steps_(steps) {}

    void run() {
        statements(Top);
        for (const Goto& g : gotos_) {
            const auto it = labels_.find(g.Label);
            if (it == labels_.end()) throw Stop{Stop::Statement, "标号“" + g.Label + "”没有定义", g.At};
            steps_[g.Step].Target = it->second;
        }
    }
    // Where a fault at p stands: at the end of the text, right after the
    // last word read.
    size_t placeOf(size_t p) const { return p >= n_ ? lastEnd_ : p; }

private:
    enum Context { Top, Block, Repeat };
    struct Goto {
        size_t Step;
        std::string Label;
        size_t At;
    };
    std::vector<Step>& steps_;
    std::map<std::string, size_t> labels_;
    std::vector<Goto> gotos_;

    size_t emit(Step s) {
        steps_.push_back(std::move(s));
        return steps_.size() - 1;
    }
    static Step call(std::string expr) { return {Step::Call, 0, {}, {}, std::move(expr)}; }

    void statements(Context in) {
        for (;;) {
            statement();
            skip();
            if (p_ < n_ && s_[p_] == ';') {
                take(p_ + 1);
                continue;
            }
            const Word w = wordAt(p_);
            switch (in) {
            case Top:
                if (p_ >= n_) return;
                if (w == wEnd || w == wElse || w == wUntil)
                    throw Stop{Stop::Statement, "多余的“" + written(p_, w) + "”", p_};
                throw Stop{Stop::Statement, "缺少“;”", p_};
            case Block:
                if (w != wEnd) throw Stop{Stop::Statement, "缺少“;”或“end”", p_};
                take(p_ + 3);
                // "end." as a program ends.
                if (p_ < n_ && s_[p_] == '.') take(p_ + 1);
                return;
            case Repeat:
                if (w != wUntil) throw Stop{Stop::Statement, "缺少“;”或“until”", p_};
                return take(p_ + 5);
            }
        }
    }

    void statement() {
        skip();
        const size_t at = p_;
        const Deeper deeper(depth_, true, at);
        if (at >= n_ || s_[at] == ';') return;
        switch (const Word w = wordAt(at)) {
        case wEnd:
        case wElse:
        case wUntil: return; // the enclosing statement's
        case wThen:
        case wDo:
        case wTo: throw Stop{Stop::Statement, "多余的“" + written(at, w) + "”", at};
        case wBegin: take(at + 5); return statements(Block);
        case wIf: take(at + 2); return ifStatement();
        case wWhile: take(at + 5); return whileStatement();
        case wRepeat: take(at + 6); return repeatStatement();
        case wFor: take(at + 3); return forStatement();
        case wGoto: take(at + 4); return gotoStatement();
        case wNone: break;
        }
        // A label: digits and a colon.
        size_t d = at;
        while (d < n_ && isdigit(uint8_t(s_[d]))) ++d;
        if (d > at && d < n_ && s_[d] == ':' && (d + 1 >= n_ || s_[d + 1] != '=')) {
            labels_.emplace(s_.substr(at, d - at), steps_.size());
            take(d + 1);
            return statement();
        }
        if (letter(s_[at])) return designator(at);
        emit(call(expression("缺少表达式")));
    }

    // An expression a statement needs; missing says what it lacks when
    // there is none.
    std::string expression(const char* missing) {
        skip();
        const size_t start = p_;
        if (start >= n_ || strchr(";)],:", s_[start]) != nullptr || endWordAt(start))
            throw Stop{Stop::Statement, missing, start};
        const size_t first = seenCount();
        open_.clear();
        listed_ = 0;
        try {
            relational(false);
        } catch (const Stop& e) {
            throw placed(e, start);
        }
        const std::string t = text(start, lastEnd_);
        checkSeen(first, t);
        return t;
    }

    Stop placed(const Stop& e, size_t start) const {
        switch (e.Kind) {
        case Stop::Statement: return e;
        case Stop::Writing:
            return {Stop::Statement,
                    ExpressionFaults::Writing(e.Message, text(start, lastEnd_ > start ? lastEnd_ : tokenEnd(start))),
                    start};
        case Stop::Surplus:
            // What stands there is read with the rest of its line.
            return {Stop::Statement, ExpressionFaults::Surplus(text(start, lineEnd(e.At)), e.At - start), start};
        }
        return e;
    }

    void expectWord(Word w, const char* missing) {
        skip();
        if (wordAt(p_) != w) throw Stop{Stop::Statement, missing, p_};
        take(p_ + strlen(kWords[w]));
    }

    void ifStatement() {
        const size_t cond = emit({Step::CondJump, 0, {}, {}, expression("缺少条件")});
        expectWord(wThen, "缺少“then”");
        statement();
        skip();
        if (wordAt(p_) == wElse) {
            take(p_ + 4);
            const size_t jump = emit({Step::Jump});
            steps_[cond].Target = jump + 1;
            statement();
            steps_[jump].Target = steps_.size();
        } else {
            steps_[cond].Target = steps_.size();
        }
    }

    void whileStatement() {
        const size_t cond = emit({Step::CondJump, 0, {}, {}, expression("缺少条件")});
        expectWord(wDo, "缺少“do”");
        statement();
        emit({Step::Jump, cond});
        steps_[cond].Target = steps_.size();
    }

    void repeatStatement() {
        const size_t first = steps_.size();
        statements(Repeat);
        // Back to the loop's first step while the condition is 0.
        emit({Step::CondJump, first, {}, {}, expression("缺少条件")});
    }

    void forStatement() {
        skip();
        const size_t at = p_;
        const std::string name = designatorName();
        if (name.empty()) throw Stop{Stop::Statement, "缺少变量名", at};
        target(name, at);
        skip();
        if (s_.compare(p_, 2, ":=") != 0) throw Stop{Stop::Statement, "缺少“:=”", p_};
        take(p_ + 2);
        const std::string from = expression("缺少表达式");
        expectWord(wTo, "缺少“to”");
        const std::string to = expression("缺少表达式");
        expectWord(wDo, "缺少“do”");
        emit({Step::Assign, 0, name, {}, from});
        // The limit is read again on every pass.
        const size_t cond = emit({Step::CondJump, 0, {}, {}, name + " <= (" + to + ")"});
        statement();
        emit({Step::Assign, 0, name, {}, name + " + 1"});
        emit({Step::Jump, cond});
        steps_[cond].Target = steps_.size();
    }

    void gotoStatement() {
        skip();
        const size_t at = p_;
        size_t d = at;
        while (d < n_ && isdigit(uint8_t(s_[d]))) ++d;
        if (d == at || (d < n_ && identChar(s_[d]))) throw Stop{Stop::Statement, "“goto”后的标号必须是数字", at};
        take(d);
        gotos_.push_back({emit({Step::Jump}), s_.substr(at, d - at), at});
    }

    std::string designatorName() {
        const size_t at = p_;
        if (at >= n_ || !letter(s_[at])) return {};
        size_t e = at;
        while (e < n_ && (identChar(s_[e]) || s_[e] == '.')) ++e;
        take(e);
        return s_.substr(at, e - at);
    }

    // A name assigned to, as calls_ tells of it.
    void target(const std::string& name, size_t at) const {
        const std::string fault = calls_.Name ? calls_.Name(name) : std::string();
        if (!fault.empty()) throw Stop{Stop::Statement, fault, at};
    }

    void designator(size_t at) {
        const std::string name = designatorName();
        const size_t after = p_;
        std::string index;
        if (after < n_ && s_[after] == '[') {
            take(after + 1);
            index = expression("缺少表达式");
            skip();
            if (p_ >= n_ || s_[p_] != ']') throw Stop{Stop::Statement, "缺少“]”", p_};
            take(p_ + 1);
        }
        skip();
        if (s_.compare(p_, 2, ":=") == 0) {
            if (index.empty()) target(name, at);
            take(p_ + 2);
            emit({Step::Assign, 0, name, index, expression("缺少表达式")});
            return;
        }
        if (index.empty() && after < n_ && s_[after] == '(') {
            p_ = at;
            emit(call(expression("缺少表达式")));
            return;
        }
        const Word w = wordAt(p_);
        if (index.empty() && (p_ >= n_ || s_[p_] == ';' || w == wEnd || w == wElse || w == wUntil)) {
            // A procedure written without arguments is called with one.
            const size_t k = seenCount();
            seen_.push_back({at, name, 1});
            checkSeen(k, name);
            emit(call(name + "(0)"));
            return;
        }
        throw Stop{Stop::Statement, "缺少“:=”", p_};
    }
};

} // namespace

bool MethodArity(const std::string& n, int& least, int& most) {
    static const struct {
        const char* Name;
        int Least, Most;
    } kMethods[] = {
        {"HIDE", 0, 1},         {"SHOW", 0, 1},        {"MEMO.ADD", 1, 1},      {"MEMO.CLEAR", 0, 1},
        {"MEMO.DELETE", 1, 1},  {"MEMO.INDEXOF", 1, 1}, {"LINES.ADD", 1, 1},     {"LINES.CLEAR", 0, 1},
        {"LINES.DELETE", 1, 1}, {"LINES.INDEXOF", 1, 1}, {"FIRST", 0, 1},        {"NEXT", 0, 1},
        {"PRIOR", 0, 1},        {"MOVEBY", 1, 1},      {"LOADFROMFILE", 1, 1},  {"CHANGEPAPER", 0, 1},
        {"SETVIEWPROP", 3, 3},  {"RESET", 0, 1},
    };
    for (const auto& m : kMethods)
        if (n == m.Name) {
            least = m.Least;
            most = m.Most;
            return true;
        }
    return false;
}

std::string CheckExpression(const std::string& e, const Calls& calls, size_t* at) {
    if (at) *at = 0;
    if (std::all_of(e.begin(), e.end(), blank)) return {};
    Reader r(e, false, calls);
    try {
        r.whole();
        r.checkSeen(0, e);
    } catch (const Stop& s) {
        switch (s.Kind) {
        case Stop::Writing: return ExpressionFaults::Writing(s.Message, e);
        case Stop::Surplus: return ExpressionFaults::Surplus(e, s.At);
        case Stop::Statement:
            if (at) *at = s.At;
            return s.Message;
        }
    }
    return {};
}

std::string UnclosedBracket(const std::string& rest, const Calls& calls) {
    // Only the writing and the arguments: what a call is, the build finds
    // out only once the bracket closes.
    const std::string fault = CheckExpression(rest, {calls.Arity, {}, {}, calls.Quote});
    return fault.empty() ? ExpressionFaults::Writing("缺少“]”", rest) : fault;
}

std::string Compile(const std::vector<std::string>& lines, std::vector<Step>& steps, const Calls& calls) {
    steps.clear();
    // One text, every line break one "\n" (a break that ends a line is
    // that line's end), and where each line starts.
    std::string text;
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        for (size_t k = 0; k < l.size(); ++k) {
            const char c = l[k];
            if (c != '\r' && c != '\n') {
                text += c == '\t' ? ' ' : c;
                continue;
            }
            if (c == '\r' && k + 1 < l.size() && l[k + 1] == '\n') ++k;
            if (k + 1 == l.size()) break;
            text += '\n';
            starts.push_back(text.size());
        }
        if (i + 1 < lines.size()) {
            text += '\n';
            starts.push_back(text.size());
        }
    }
    ScriptReader r(text, steps, calls);
    try {
        r.run();
    } catch (const Stop& e) {
        const size_t at = r.placeOf(e.At);
        const size_t line = size_t(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
        int column = 1;
        for (size_t i = starts[line]; i < at; ++i)
            if (!continuation(text[i])) ++column;
        return Place(int(line) + 1, column) + e.Message;
    }
    return {};
}

std::string Place(int line, int column) {
    return "第 " + std::to_string(line) + " 行第 " + std::to_string(column) + " 列: ";
}

bool ReadPlace(const std::string& m, int& line, int& column) {
    // "第 " digits " 行第 " digits " 列: "
    auto number = [&](size_t& at, int& n) {
        const size_t start = at;
        while (at < m.size() && isdigit(uint8_t(m[at]))) ++at;
        return at > start && at - start < 9 && TryStrToInt(m.substr(start, at - start), n);
    };
    const std::string first = "第 ", between = " 行第 ", last = " 列: ";
    if (m.compare(0, first.size(), first) != 0) return false;
    size_t at = first.size();
    if (!number(at, line) || m.compare(at, between.size(), between) != 0) return false;
    at += between.size();
    return number(at, column) && m.compare(at, last.size(), last) == 0;
}

} // namespace ScriptSyntax
