// The designer's check of a text: the parser's own compiling for the
// syntax, then a walk of the source for the calls, whose place it knows.
#include "report2/script/FR_Check.h"

#include <algorithm>
#include <cstring>

#include "ExpressionFaults.h"
#include "SysUtils.h"
#include "report2/model/FR_Report.h"
#include "report2/script/FR_Functions.h"
#include "report2/script/FR_Parser.h"

namespace {

// The bare names a script calls as methods of its own object.
bool ownMethod(const std::string& n) {
    return n == "HIDE" || n == "SHOW" || n == "NEXT" || n == "PRIOR" || n == "FIRST" || n == "LOADFROMFILE";
}

bool keyword(const std::string& n) {
    return n == "AND" || n == "OR" || n == "NOT" || n == "MOD" || n == "INT" || n == "FRAC" || n == "ROUND" ||
           n == "STR";
}

// A character that ends a name as the parser reads one, the comma of an
// argument list among them.
bool stop(char c) { return uint8_t(c) <= ' ' || std::strchr("()*+-/<=>[],;'", c) != nullptr; }

// The first call in expr that nothing serves: its message, and where its
// name starts; "" when every call is served.
std::string unknownCall(TfrReport* report, const std::string& expr, size_t& at) {
    for (size_t i = 0; i < expr.size();) {
        const char c = expr[i];
        if (c == '\'') {
            ReadQuoted(expr, i);
            continue;
        }
        if (c == '[') {
            ReadBracketed(expr, i);
            ++i;
            continue;
        }
        if (stop(c)) {
            ++i;
            continue;
        }
        const size_t start = i;
        bool quoted = false;
        while (i < expr.size() && (quoted || !stop(expr[i]))) {
            if (expr[i] == '"') quoted = !quoted;
            ++i;
        }
        size_t after = i;
        while (after < expr.size() && (expr[after] == ' ' || expr[after] == '\r')) ++after;
        const std::string name = expr.substr(start, i - start);
        const std::string upper = UpperCase(name);
        if (after >= expr.size() || expr[after] != '(' || isdigit(uint8_t(name[0])) || keyword(upper)) continue;
        if (frKnowsFunction(report, upper)) continue;
        at = start;
        const size_t dot = name.find('.');
        return (dot == std::string::npos ? ExpressionFaults::UnknownFunction(name)
                                         : ExpressionFaults::UnknownMethod(name.substr(0, dot), name.substr(dot + 1))) +
               "（" + expr + "）";
    }
    return {};
}

} // namespace

bool frKnowsFunction(TfrReport* report, const std::string& n) {
    // Obj.Method: an object of the report knows its methods.
    const size_t dot = n.find('.');
    if (dot != std::string::npos && report)
        if (TfrView* v = report->ObjectByName(n.substr(0, dot))) return v->KnowsMethod(n.substr(dot + 1));
    if (report && report->OnUserFunction) return true;
    int least, most;
    if (FunctionArity(n, least, most) || ownMethod(n)) return true;
    for (const auto& library : FunctionLibraries())
        if (std::any_of(library->List.begin(), library->List.end(),
                        [&](const std::string& f) { return SameText(f, n); }))
            return true;
    // A page's or another object's property path may name a method the
    // build finds; only what is certainly nothing is refused.
    return dot != std::string::npos && !report;
}

bool frReadPlace(const std::string& m, int& line, int& column) {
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

std::string frCheckText(TfrReport* report, const TfrLines& text) {
    for (size_t l = 0; l < text.size(); ++l) {
        const std::string& line = text[l];
        size_t i = 0;
        while ((i = line.find('[', i)) != std::string::npos) {
            size_t end = i;
            std::string expr = ReadBracketed(line, end);
            if (end >= line.size()) break; // an open bracket prints as it is
            // The display format, as SubstituteValue cuts it off.
            const size_t format = expr.find(" #");
            if (format != std::string::npos) expr.erase(format);
            size_t at = 0;
            std::string fault;
            if (Trim(expr).empty()) {
                fault = ExpressionFaults::EmptyBrackets();
            } else if (!(report && report->Dictionary.IsVariable(expr))) {
                try {
                    TfrParser().CompileToPostfix(expr);
                    fault = unknownCall(report, expr, at);
                } catch (const EParserError& e) {
                    fault = e.Message;
                }
            }
            if (!fault.empty())
                return "第 " + std::to_string(l + 1) + " 行第 " +
                       std::to_string(ExpressionFaults::Columns(line, i + 1 + at) + 1) + " 列: " + fault;
            i = end + 1;
        }
    }
    return {};
}
