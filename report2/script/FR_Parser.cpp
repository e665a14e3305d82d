/*
 * Compiles infix expressions to postfix text and evaluates that text. CompileToPostfix first
 * validates the text with ScriptSyntax::CheckExpression. It then keeps pending operators in a
 * string whose top is index 0, writes operands followed by a space, and copies a function call
 * verbatim with its arguments. EvaluatePostfix reads that string back into a Variant stack. It
 * resolves names through OnGetValue, hands calls to OnFunction, and handles COPY, IF, STRTODATE
 * and STRTOTIME itself, evaluating their argument texts recursively through Evaluate. Both halves
 * share the readers for words, brackets, quotes and argument lists.
 */
#include "report2/script/FR_Parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "BuildCeilings.h"
#include "ExpressionFaults.h"
#include "Gbk.h"
#include "ScriptSyntax.h"
#include "SysUtils.h"

// A lower number binds tighter. Zero marks a code that is not a binary or prefix operator of the
// table, which EvaluatePostfix relies on. "(" at 5 is never popped by an incoming operator, since
// none has a priority above 3.
int OperatorPriority(char code) {
    switch (code) {
    case opGE:
    case opLE:
    case opNE:
    case '<':
    case '=':
    case '>': return 3;
    case opOr:
    case opAnd:
    case '*':
    case '/':
    case opMod:
    case opNot: return 1;
    case '+':
    case '-':
    case opNeg:
    case opPlus: return 2;
    case '(': return 5;
    case ')': return 4;
    default: return 0;
    }
}

// Also used by EvaluatePostfix to rebuild the message with the name as written.
std::string UnknownFunctionMessage(const std::string& name) { return ExpressionFaults::UnknownFunction(name); }

EUnknownFunction::EUnknownFunction(const std::string& name) : EParserError(UnknownFunctionMessage(name)) {}

EUnknownMethod::EUnknownMethod(const std::string& object, const std::string& method)
    : EParserError(ExpressionFaults::UnknownMethod(object, method)), Object(object) {}

EUnknownName::EUnknownName(const std::string& name) : EParserError(ExpressionFaults::UnknownName(name)), Name(name) {}

EUnknownProperty::EUnknownProperty(const std::string& name) : EParserError(ExpressionFaults::UnknownProperty(name)), Name(name) {}

// Comparison is exact and case-sensitive, so callers pass upper-case names. A name not listed
// returns false and its argument count goes unchecked.
bool FunctionArity(const std::string& n, int& least, int& most) {
    static const struct {
        const char* Name;
        int Least, Most;
    } kArity[] = {
        // The evaluator's own.
        {"COPY", 3, 3},
        {"IF", 3, 3},
        {"STRTODATE", 1, 1},
        {"STRTOTIME", 1, 1},
        // The standard library's; a total takes its band and 1 for the
        // hidden rows after the expression.
        {"AVG", 1, 3},
        {"COUNT", 0, 2},
        {"MAX", 1, 3},
        {"MIN", 1, 3},
        {"SUM", 1, 3},
        {"DAYOF", 1, 1},
        {"MONTHOF", 1, 1},
        {"YEAROF", 1, 1},
        {"FORMATDATETIME", 2, 2},
        {"FORMATFLOAT", 2, 2},
        {"FORMATTEXT", 2, 2},
        {"INPUT", 1, 2},
        {"LENGTH", 1, 1},
        {"LOWERCASE", 1, 1},
        {"UPPERCASE", 1, 1},
        {"NAMECASE", 1, 1},
        {"TRIM", 1, 1},
        {"MAXNUM", 2, 2},
        {"MINNUM", 2, 2},
        {"POS", 2, 2},
        {"MESSAGEBOX", 1, 3},
        // The report's, the procedures among them called with "0".
        {"STOPREPORT", 0, 1},
        {"NEWPAGE", 0, 1},
        {"NEWCOLUMN", 0, 1},
        {"SHOWBAND", 1, 1},
        {"INC", 1, 1},
        {"DEC", 1, 1},
        {"SETARRAY", 3, 3},
        {"GETARRAY", 2, 2},
    };
    for (const auto& a : kArity)
        if (n == a.Name) {
            least = a.Least;
            most = a.Most;
            return true;
        }
    return false;
}

// Takes a double so that the sum of two text sizes cannot wrap around before the comparison.
void CheckTextSize(double bytes) {
    if (bytes > double(BuildCeilings::MostText)) throw EParserError(BuildCeilings::TextMessage());
}

namespace {

// What the person wrote follows the reason, in brackets, as the first
// engine says it.
[[noreturn]] void refuse(const std::string& reason, const std::string& expression) {
    // Raised as EParserError, with the whole expression shown in full-width brackets after the
    // reason.
    throw EParserError("表达式错误: " + reason + "（" + expression + "）");
}

// A literal read by ReadQuoted ends with the quote that closes it.
bool quoteClosed(const std::string& literal) {
    // Starts after the opening quote and skips doubled quotes. 'it''s' is closed; 'a'' and a lone
    // quote are not.
    for (size_t i = 1; i < literal.size(); ++i)
        if (literal[i] == '\'') {
            if (i + 1 < literal.size() && literal[i + 1] == '\'') {
                ++i;
                continue;
            }
            return true;
        }
    return false;
}

// Includes "[" but not "]" or ",". A double quote is not a delimiter; ReadWord toggles on it
// instead.
bool isWordDelimiter(char c) { return c == '\r' || c == ' ' || std::strchr("()*+-/<=>[", c) != nullptr; }

// A leading comma or dot counts as a number: ",5" is read by textToReal as 0.5.
bool startsNumber(const std::string& s) { return !s.empty() && (isdigit(uint8_t(s[0])) || s[0] == ',' || s[0] == '.'); }

} // namespace

// Skips control bytes and blanks first, then reads up to a delimiter that is outside double
// quotes, so "a b" can hold a space. pos is left on the delimiter.
std::string ReadWord(const std::string& text, size_t& pos) {
    pos = std::min(pos, text.size());
    while (pos < text.size() && uint8_t(text[pos]) <= 32) ++pos;
    const size_t start = pos;
    bool quoted = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') quoted = !quoted;
        if (!quoted && isWordDelimiter(c)) break;
        ++pos;
    }
    return text.substr(start, pos - start);
}

// pos must be on the opening "[". Returns what lies between it and its matching "]", respecting
// nested brackets and both kinds of quote: [a[1]] gives a[1]. pos is left on the closing "]", and
// callers step past it. An unclosed group returns the rest of the text.
std::string ReadBracketed(const std::string& text, size_t& pos) {
    const size_t start = pos + 1;
    int depth = 0;
    bool single = false, dbl = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '\'' && !dbl) single = !single;
        else if (c == '"' && !single) dbl = !dbl;
        else if (!single && !dbl) {
            if (c == '[') ++depth;
            else if (c == ']' && --depth == 0) return text.substr(start, pos - start);
        }
    }
    // Guards against substr past the end when pos was already at the end.
    return start <= text.size() ? text.substr(start) : std::string();
}

std::string ReadQuoted(const std::string& text, size_t& pos) {
    // pos must be on the opening quote. The literal comes back with its quotes and doubled quotes
    // unchanged, and pos ends after the closing quote, or at the end of the text when the literal
    // is unclosed.
    const size_t start = pos++;
    while (pos < text.size()) {
        if (text[pos] == '\'') {
            if (pos + 1 < text.size() && text[pos + 1] == '\'') {
                pos += 2;
                continue;
            }
            ++pos;
            return text.substr(start, pos - start);
        }
        ++pos;
    }
    return text.substr(start);
}

// pos must be on "(". Splits the text at commas at the first level, outside single quotes, into at
// most three texts; a fourth argument is counted but dropped. f(1, g(2,3)) gives "1" and "
// g(2,3)", with the leading blank kept, and returns 2.
int ReadArguments(const std::string& text, size_t& pos, std::string& a1, std::string& a2, std::string& a3) {
    std::string* args[3] = {&a1, &a2, &a3};
    for (auto* a : args) a->clear();
    int depth = 0, arg = 0;
    bool quoted = false, blank = true;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '\'') quoted = !quoted;
        if (!quoted) {
            if (c == '(') {
                if (++depth == 1) continue;
            } else if (c == ')') {
                if (--depth == 0) {
                    ++pos;
                    // "()" and a blank "(  )" both count as zero arguments. pos ends just after
                    // ")".
                    return arg == 0 && blank ? 0 : arg + 1;
                }
            } else if (c == ',' && depth == 1) {
                ++arg;
                continue;
            }
        }
        if (depth >= 1 && uint8_t(c) > ' ') blank = false;
        if (depth >= 1 && arg < 3) *args[arg] += c;
    }
    // The text ended before the outer ")" closed.
    refuse("缺少“)”", text);
}

// ------------------------------------------------------------------ compile

std::string TfrParser::CompileToPostfix(const std::string& s) {
    // The writing as both engines and the designers' checks read it, the
    // number of each call's arguments included: a fault is told in the
    // same words wherever the text is met.
    const std::string fault = ScriptSyntax::CheckExpression(s, {FunctionArity, {}, {}, false});
    // Every syntax fault is raised here, before conversion starts.
    if (!fault.empty()) throw EParserError(fault);
    // out collects the postfix. stack holds pending operators, top first. operand says whether the
    // last token was a value, which decides both unary signs and the two-operands check.
    std::string out, stack;
    bool operand = false;
    // Right after "(": a ")" now closes nothing.
    bool opened = false;
    // A sign binds to its own operand, as in arithmetic, as tightly as INT:
    // at the priority of "+" it took the rest of a chain of "*" and "/"
    // with it (6 / -2 * 3 was 6 / -(2 * 3)).
    auto binding = [](char op) { return op == opNeg || op == opPlus ? 0 : OperatorPriority(op); };
    // Nothing is popped right after an operator, so prefix operators stack up. "1 - -1": "-" is
    // pushed, the second "-" becomes opNeg and pushed on top, and the result is 1 1 opNeg - (value
    // 2).
    auto pushOperator = [&](char op) {
        const int p = binding(op);
        // An operator with no operand before it (a sign, NOT, INT) belongs
        // to the operand that follows it; taken as an operator of its own
        // it left the earlier operator without its right operand
        // ("1 - -1", "x AND NOT y", "-INT(x)").
        while (operand && !stack.empty() && p >= binding(stack[0])) {
            out += stack[0];
            stack.erase(0, 1);
        }
        stack.insert(stack.begin(), op);
        operand = false;
    };
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const char c = s[i];
        if (c == '\r' || c == ' ') {
            ++i;
            continue;
        }
        if (c == ';') break;
        if (c == '(') {
            // No operator pops "(", so it stays until its ")" arrives.
            stack.insert(stack.begin(), '(');
            operand = false;
            opened = true;
            ++i;
            continue;
        }
        if (c == ')') {
            if (opened) refuse("括号中缺少表达式", s);
            // The surplus ")" is reported at its position i.
            if (stack.find('(') == std::string::npos) throw EParserError(ExpressionFaults::Surplus(s, i));
            while (!stack.empty() && stack[0] != '(') {
                out += stack[0];
                stack.erase(0, 1);
            }
            // Discards the "(". operand stays true, so the group counts as one value.
            if (!stack.empty()) stack.erase(0, 1);
            ++i;
            continue;
        }
        // Blanks were skipped above, so "( )" is still refused as empty.
        opened = false;
        char op = 0;
        const char next = i + 1 < n ? s[i + 1] : '\0';
        // Two-character comparisons are tried before the single characters they start with.
        if (c == '<' && next == '>') op = opNE;
        else if (c == '>' && next == '=') op = opGE;
        else if (c == '<' && next == '=') op = opLE;
        if (op) {
            i += 2;
        } else if (std::strchr("*+-/<=>", c)) {
            op = c;
            ++i;
        }
        if (op) {
            // A "+" or "-" with no value before it becomes a sign: opPlus or opNeg.
            if (!operand && (op == '-' || op == '+')) op = op == '-' ? opNeg : opPlus;
            pushOperator(op);
            continue;
        }
        const size_t start = i;
        std::string prefix;
        // The two characters are kept in front of the word in the postfix, and a word with this
        // prefix is never taken as a keyword.
        if (c == '%') {
            // A "%" that ends the text has no letter after it.
            prefix = s.substr(i, 2);
            i = std::min(i + 2, n);
        }
        std::string word;
        // An operand is a quoted literal, a bracketed name, or a word that may carry an [index].
        if (i < n && s[i] == '\'') {
            word = ReadQuoted(s, i);
            if (!quoteClosed(word)) refuse("字符串缺少结尾的单引号", s);
        } else if (i < n && s[i] == '[') {
            word = "[" + ReadBracketed(s, i) + "]";
            ++i;
        } else {
            word = ReadWord(s, i);
            if (i < n && s[i] == '[') {
                word += "[" + ReadBracketed(s, i) + "]";
                ++i;
            }
        }
        // Tabs and line feeds are blanks the loop does not skip.
        if (word.empty() && prefix.empty()) {
            // Stops the loop from spinning on a character that gives an empty word without moving
            // i.
            if (i == start) ++i;
            continue;
        }
        const std::string upper = UpperCase(word);
        static const struct {
            const char* Name;
            char Code;
        } kKeywords[] = {{"INT", opInt}, {"FRAC", opFrac}, {"ROUND", opRound}, {"OR", opOr},
                         {"AND", opAnd}, {"NOT", opNot},   {"STR", opStr},     {"MOD", opMod}};
        char keyword = 0;
        // Keywords are found in any letter case, but never in a number or after a prefix.
        if (!startsNumber(word) && prefix.empty())
            for (auto& k : kKeywords)
                if (upper == k.Name) keyword = k.Code;
        // INT, FRAC, ROUND and STR have priority 0, so like signs they bind only to the value that
        // follows.
        if (keyword) {
            pushOperator(keyword);
            continue;
        }
        // Two operands in a row: the second was left on the stack and the
        // first printed as if it were the whole.
        if (operand) throw EParserError(ExpressionFaults::Surplus(s, start));
        if (startsNumber(word)) {
            out += prefix + word + " ";
        } else if (i < n && s[i] == '(') {
            std::string a1, a2, a3;
            ReadArguments(s, i, a1, a2, a3);
            out += s.substr(start, i - start);
        } else {
            out += prefix + word + " ";
        }
        operand = true;
    }
    // A "(" left on the stack was never closed.
    if (stack.find('(') != std::string::npos) refuse("缺少“)”", s);
    // Operators still pending are appended top first.
    return out + stack;
}

// ----------------------------------------------------------------- evaluate

namespace {

// Boolean counts as whole, so TRUE + 1 stays integral.
bool isIntegral(const Variant& v) {
    switch (VarType(v)) {
    case varSmallint:
    case varInteger:
    case varInt64:
    case varBoolean:
    case varByte:
    case varShortInt:
    case varWord:
    case varLongWord: return true;
    default: return false;
    }
}

bool isText(const Variant& v) { return VarIsStr(v); }

// Values are added the way the value type adds them: two texts join,
// whole numbers stay whole, anything else is a real; Null spreads.
Variant add(const Variant& a, const Variant& b) {
    // Null in either operand gives Null.
    if (a.IsNull() || b.IsNull()) return Null();
    if (isText(a) && isText(b)) {
        std::string x = a.AsString();
        const std::string y = b.AsString();
        // The size is checked before the join.
        CheckTextSize(double(x.size()) + double(y.size()));
        x += y;
        return x;
    }
    if (isIntegral(a) && isIntegral(b)) return Variant((long long)(a.AsInt64() + b.AsInt64()));
    return a.AsDouble() + b.AsDouble();
}

Variant sub(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return Null();
    if (isIntegral(a) && isIntegral(b)) return Variant((long long)(a.AsInt64() - b.AsInt64()));
    return a.AsDouble() - b.AsDouble();
}

Variant mul(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return Null();
    if (isIntegral(a) && isIntegral(b)) return Variant((long long)(a.AsInt64() * b.AsInt64()));
    return a.AsDouble() * b.AsDouble();
}

// An Int64 result that fits in 32 bits goes back to int: 2000000000 + 1 becomes int, while
// 3000000000 stays Int64.
Variant narrow(const Variant& v) {
    if (VarType(v) == varInt64 && v.AsInt64() >= INT32_MIN && v.AsInt64() <= INT32_MAX) return int(v.AsInt64());
    return v;
}

// A value within 1e-10 of a whole number is taken as that number, so INT(2.99999999999) is 3, not
// 2.
double snapped(const Variant& v) {
    const double d = v.AsDouble();
    const double r = std::nearbyint(d);
    return std::fabs(d - r) < 1e-10 ? r : d;
}

// Unlike the interpreter's test, text is not trimmed here, so " 0" is not zero.
bool isZero(const Variant& v) {
    if (v.IsNull() || v.IsEmpty()) return true;
    if (isText(v)) return v.AsString() == "0";
    return v.AsDouble() == 0;
}

// Commas become dots, and the whole trimmed text must parse: "1,5" is 1.5, while "12abc" and ""
// raise EConvertError.
double textToReal(const std::string& t) {
    std::string s = Trim(t);
    for (char& c : s)
        if (c == ',' || c == '.') c = '.';
    size_t used = 0;
    double d = 0;
    try {
        d = std::stod(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (s.empty() || used != s.size()) throw EConvertError("'" + t + "' is not a valid floating point value");
    return d;
}

// The operand the value type could not read as a number, for the message
// that replaces its English one; Null when neither is such a text.
Variant notANumber(const Variant& a, const Variant& b) {
    double d;
    for (const Variant* v : {&a, &b})
        if (isText(*v) && !TryStrToFloat(v->AsString(), d)) return *v;
    return Null();
}

// Drops the opening quote and, when present, the closing one, then collapses doubled quotes:
// 'it''s' becomes it's.
std::string unquote(const std::string& lit) {
    std::string body = lit.substr(1);
    if (!body.empty() && body.back() == '\'') body.pop_back();
    std::string r;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\'' && i + 1 < body.size() && body[i + 1] == '\'') ++i;
        r += body[i];
    }
    return r;
}

} // namespace

// Function arguments, IF branches and array reads come back through here, so each is compiled and
// checked on its own.
Variant TfrParser::Evaluate(const std::string& expression) { return EvaluatePostfix(CompileToPostfix(expression)); }

Variant TfrParser::EvaluatePostfix(const std::string& p) {
    std::vector<Variant> st;
    // Raised when an operator finds fewer values than it takes.
    auto need = [&](size_t count) {
        if (st.size() < count) throw EParserError("表达式错误: 运算符缺少运算对象");
    };
    size_t i = 0;
    const size_t n = p.size();
    while (i < n) {
        const char c = p[i];
        // Unary plus changes nothing and is skipped.
        if (c == ' ' || c == opPlus || c == '(') {
            ++i;
            continue;
        }
        if (OperatorPriority(c) > 0 && c != '(' && c != ')') {
            ++i;
            if (c == opNot || c == opNeg) {
                need(1);
                Variant& v = st.back();
                try {
                    // NOT gives 1 for a zero operand and 0 otherwise. Negation is 0 minus v, so
                    // Null stays Null.
                    v = c == opNot ? Variant(isZero(v) ? 1 : 0) : narrow(sub(0, v));
                } catch (const EVariantError&) {
                    if (!isText(v)) throw;
                    throw EParserError(ExpressionFaults::NotANumber(v.AsString()));
                }
                continue;
            }
            need(2);
            const Variant b = st.back();
            st.pop_back();
            // The second value from the top is replaced in place by the result.
            Variant& a = st.back();
            // The value type's English words for a text it cannot take as a
            // number are no message for a person.
            try {
                switch (c) {
                // Comparisons push whole numbers, 1 or 0.
                case opGE: a = VarCompareValue(a, b) >= 0 ? 1 : 0; break;
                case opLE: a = VarCompareValue(a, b) <= 0 ? 1 : 0; break;
                case opNE: a = VariantsEqual(a, b) ? 0 : 1; break;
                case '<': a = VarCompareValue(a, b) < 0 ? 1 : 0; break;
                case '>': a = VarCompareValue(a, b) > 0 ? 1 : 0; break;
                case '=': a = VariantsEqual(a, b) ? 1 : 0; break;
                // OR adds and AND multiplies, so 1 OR 1 is 2 and 0 AND 5 is 0; isZero treats any
                // non-zero result as true.
                case opOr:
                case '+': a = narrow(add(a, b)); break;
                case '-': a = narrow(sub(a, b)); break;
                case opAnd:
                case '*': a = narrow(mul(a, b)); break;
                case '/': {
                    // Division is always real: 7 / 2 is 3.5.
                    const double d = b.AsDouble(), x = a.AsDouble();
                    if (d == 0) throw EParserError(ExpressionFaults::DivisionByZero());
                    a = x / d;
                    break;
                }
                case opMod: {
                    // The remainder follows C++ %, so its sign is the dividend's: -7 MOD 3 is -1.
                    const int64_t x = a.AsInt64(), d = b.AsInt64();
                    if (d == 0) throw EParserError(ExpressionFaults::DivisionByZero());
                    a = narrow(Variant((long long)(x % d)));
                    break;
                }
                }
            } catch (const EVariantError&) {
                const Variant text = notANumber(a, b);
                if (text.IsNull()) throw;
                throw EParserError(ExpressionFaults::NotANumber(text.AsString()));
            }
            continue;
        }
        if (c == opInt || c == opFrac || c == opRound || c == opStr) {
            ++i;
            need(1);
            Variant& v = st.back();
            if (c == opStr) {
                v = VarToStr(v);
            } else if (c == opRound) {
                // nearbyint follows the current rounding mode. Under the default mode halves go to
                // the even neighbour: ROUND(2.5) is 2 and ROUND(3.5) is 4.
                v = int(std::nearbyint(v.AsDouble()));
            } else {
                const double d = snapped(v);
                // Truncation works toward zero: INT(-2.5) is -2 and FRAC(-2.75) is -0.75.
                v = c == opInt ? std::trunc(d) : d - std::trunc(d);
            }
            continue;
        }
        if (c == '\'') {
            st.push_back(unquote(ReadQuoted(p, i)));
            continue;
        }
        if (c == '[') {
            // The name inside the brackets goes to OnGetValue as written, not upper-cased.
            const std::string name = ReadBracketed(p, i);
            ++i;
            Variant v;
            if (OnGetValue) OnGetValue(name, v);
            st.push_back(v);
            continue;
        }
        const std::string word = ReadWord(p, i);
        if (word.empty()) {
            ++i;
            continue;
        }
        if (startsNumber(word)) {
            // A number literal is always pushed as a real, so 2 + 3 gives a real 5; whole results
            // come only from whole values supplied by names or functions.
            st.push_back(textToReal(word));
            continue;
        }
        const std::string upper = UpperCase(word);
        if (upper == "TRUE" || upper == "FALSE") {
            // TRUE and FALSE, in any case, become Booleans.
            st.push_back(upper == "TRUE");
            continue;
        }
        // A fault about the word itself names it as the person wrote it.
        auto asWritten = [&](const auto& call) {
            try {
                call();
            } catch (const EUnknownName& e) {
                if (e.Name != upper) throw;
                throw EParserError(ExpressionFaults::UnknownName(word));
            } catch (const EUnknownProperty& e) {
                if (e.Name != upper) throw;
                throw EUnknownProperty(word);
            } catch (const EUnknownMethod& e) {
                const size_t dot = word.find('.');
                if (dot == std::string::npos || !SameText(word.substr(0, dot), e.Object)) throw;
                throw EParserError(ExpressionFaults::UnknownMethod(word.substr(0, dot), word.substr(dot + 1)));
            }
        };
        // word[index] is read as GETARRAY(word, index), evaluated on its own.
        if (i < n && p[i] == '[') {
            const std::string index = ReadBracketed(p, i);
            ++i;
            st.push_back(Evaluate("GETARRAY(" + word + ", " + index + ")"));
            continue;
        }
        if (i < n && p[i] == '(') {
            std::string a1, a2, a3;
            const int count = ReadArguments(p, i, a1, a2, a3);
            int least, most;
            // The count is checked only for names FunctionArity lists.
            if (FunctionArity(upper, least, most) && (count < least || count > most))
                throw EParserError(ExpressionFaults::ArgumentCount(word, least, most));
            if (upper == "COPY") {
                // Positions count GBK bytes, as the first engine's COPY
                // does; a character cut by either end is left out.
                const std::string text = VarToStr(Evaluate(a1));
                // from is at least 1, and a count of 0 or less gives "": COPY('abc', 0, 2) starts
                // at byte 1. A position or count that is not a number raises EConvertError.
                const int from = std::max(1, int(textToReal(VarToStr(Evaluate(a2))))),
                          count = int(textToReal(VarToStr(Evaluate(a3))));
                st.push_back(count <= 0 ? std::string() : GbkCopyBytes(text, from, count));
            } else if (upper == "IF") {
                // Only the chosen branch is evaluated. The condition is truncated, so 0.5 counts
                // as false.
                const double cond = std::trunc(textToReal(VarToStr(Evaluate(a1))));
                st.push_back(Evaluate(cond != 0 ? a2 : a3));
            } else if (upper == "STRTODATE") {
                st.push_back(Variant(StrToDate(VarToStr(Evaluate(a1)))));
            } else if (upper == "STRTOTIME") {
                st.push_back(Variant(StrToTime(VarToStr(Evaluate(a1)))));
            } else {
                // Starts as the text "0", which is what is pushed when no handler sets a value or
                // OnFunction is unset.
                Variant r = std::string("0");
                asWritten([&] {
                    try {
                        if (OnFunction) OnFunction(upper, a1, a2, a3, r);
                    } catch (const EUnknownFunction&) {
                        throw EParserError(UnknownFunctionMessage(word));
                    }
                });
                st.push_back(r);
            }
            continue;
        }
        Variant v;
        asWritten([&] {
            // Bare names reach OnGetValue upper-cased; v stays Empty if nothing sets it.
            if (OnGetValue) OnGetValue(upper, v);
        });
        st.push_back(v);
    }
    // Returns the bottom value on the stack, or 0 for an empty expression.
    return st.empty() ? Variant(0) : st.front();
}
