// The designer's check of a text: each bracket read as a build reads it
// (ScriptSyntax), with its calls and object names against the report.
#include "report2/script/FR_Check.h"

#include <algorithm>

#include "ExpressionFaults.h"
#include "ScriptSyntax.h"
#include "SysUtils.h"
#include "report2/model/FR_Report.h"
#include "report2/script/FR_Functions.h"
#include "report2/script/FR_Parser.h"

namespace {

// The bare names a script calls as methods of its own object.
bool ownMethod(const std::string& n) {
    return n == "HIDE" || n == "SHOW" || n == "NEXT" || n == "PRIOR" || n == "FIRST" || n == "LOADFROMFILE";
}

// The object or page a name starts with ("Memo1.", "Page2."), when the
// report has it.
TfrObject* objectNamed(TfrReport* report, const std::string& name) {
    const std::string upper = UpperCase(name);
    if (upper.size() > 4 && upper.compare(0, 4, "PAGE") == 0 && isdigit(uint8_t(upper[4]))) {
        int n = 0;
        if (!TryStrToInt(upper.substr(4), n) || n < 1 || n > report->Pages.Count()) return nullptr;
        return report->Pages[n - 1];
    }
    return report->ObjectByName(name);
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

std::string frNameFault(TfrReport* report, const std::string& name) {
    const size_t dot = name.find('.');
    if (!report || dot == std::string::npos || report->Dictionary.IsVariable(name)) return {};
    TfrObject* o = objectNamed(report, name.substr(0, dot));
    if (!o) return {};
    EnsurePropList(o);
    if (o->PropRecByName(name.substr(dot + 1))) return {};
    return ExpressionFaults::UnknownProperty(name);
}

bool frReadPlace(const std::string& m, int& line, int& column) { return ScriptSyntax::ReadPlace(m, line, column); }

std::string frCheckText(TfrReport* report, const TfrLines& text) {
    const ScriptSyntax::Calls calls{FunctionArity, [report](const std::string& n) { return frKnowsFunction(report, n); },
                                    [report](const std::string& n) { return frNameFault(report, n); }, true};
    for (size_t l = 0; l < text.size(); ++l) {
        const std::string& line = text[l];
        size_t i = 0;
        while ((i = line.find('[', i)) != std::string::npos) {
            size_t end = i;
            std::string expr = ReadBracketed(line, end);
            const bool open = end >= line.size();
            // The display format, as SubstituteValue cuts it off.
            const size_t format = expr.find(" #");
            if (format != std::string::npos) expr.erase(format);
            size_t at = 0;
            std::string fault;
            if (open)
                fault = ScriptSyntax::UnclosedBracket(expr, calls);
            else if (Trim(expr).empty())
                fault = ExpressionFaults::EmptyBrackets();
            else if (!(report && report->Dictionary.IsVariable(expr)))
                fault = ScriptSyntax::CheckExpression(expr, calls, &at);
            if (!fault.empty())
                return ScriptSyntax::Place(int(l) + 1, ExpressionFaults::Columns(line, i + 1 + at) + 1) + fault;
            if (open) break;
            i = end + 1;
        }
    }
    return {};
}
