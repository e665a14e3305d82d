/*
 * Turns a script into coded lines and runs them. The constructor points the member parser's name
 * and call callbacks at the virtual GetValue and DoFunction, so a subclass receives every name and
 * call met during evaluation. CompileScript works in two passes: ScriptSyntax steps become coded
 * lines, then each line's expression is replaced by its postfix form. RunScript walks those lines
 * with a line counter, taking jumps from the two target bytes and asking Terminated at fixed
 * intervals.
 */
#include "report2/script/FR_Interp.h"

#include "ScriptSyntax.h"
#include "SysUtils.h"

namespace {

// The first byte of a coded line is its opcode; a line that starts with any other byte is an
// assignment.
constexpr char kIf = 1, kGoto = 2, kCall = 3;
constexpr size_t kMaxLines = 0x10000;

std::string target(size_t line) { return {char(line & 0xFF), char((line >> 8) & 0xFF)}; }
size_t targetOf(const std::string& line) { return uint8_t(line[1]) | (size_t(uint8_t(line[2])) << 8); }

// Null and Empty count as false. Text is trimmed and compared with "0" as text, so " 0 " is zero
// but "0.0" is not, and a condition of "0.0" does not jump.
bool isZero(const Variant& v) {
    if (v.IsNull() || v.IsEmpty()) return true;
    if (VarIsStr(v)) return Trim(v.AsString()) == "0";
    return v.AsDouble() == 0;
}

} // namespace

TfrInterpretator::TfrInterpretator() {
    // Both callbacks capture this, so any override of GetValue or DoFunction applies to every
    // script the parser runs.
    parser_.OnGetValue = [this](const std::string& name, Variant& v) { GetValue(name, v); };
    parser_.OnFunction = [this](const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                                Variant& v) { DoFunction(name, p1, p2, p3, v); };
}

void TfrInterpretator::CompileScript(const TfrLines& source, TfrLines& coded, TfrLines& errors) {
    errors.clear();
    std::vector<ScriptSyntax::Step> steps;
    // When a fault is reported, steps holds what was read before it, and those steps are still
    // coded below.
    const std::string fault = ScriptSyntax::Compile(source, steps, {FunctionArity, {}, {}, true});
    if (!fault.empty()) errors.push_back(fault);
    // A target is two bytes: a script of more lines cannot be coded.
    if (errors.empty() && steps.size() >= kMaxLines) errors.push_back(ScriptSyntax::Place(1, 1) + "脚本过长");
    // Built apart from coded and moved in at the end, because source and coded may be the same
    // list.
    TfrLines lines;
    // A script that is too long leaves lines empty, so coded comes back empty.
    if (steps.size() < kMaxLines) {
        lines.reserve(steps.size());
        for (const ScriptSyntax::Step& st : steps) switch (st.Kind) {
            case ScriptSyntax::Step::Assign:
                // An indexed assignment becomes a call: a[2] := x is coded as \x03SETARRAY(a, 2,
                // x).
                lines.push_back(st.Index.empty() ? st.Name + " " + st.Expr
                                                 : std::string(1, kCall) + "SETARRAY(" + st.Name + ", " + st.Index +
                                                       ", " + st.Expr + ")");
                break;
            case ScriptSyntax::Step::CondJump: lines.push_back(std::string(1, kIf) + target(st.Target) + st.Expr); break;
            case ScriptSyntax::Step::Jump: lines.push_back(std::string(1, kGoto) + target(st.Target)); break;
            case ScriptSyntax::Step::Call: lines.push_back(std::string(1, kCall) + st.Expr); break;
            }
    }
    // Second pass. substr(0, 3) keeps the opcode and the two target bytes of a conditional jump; a
    // goto has no expression to compile.
    for (std::string& l : lines) {
        if (l.empty()) continue;
        try {
            if (l[0] == kIf)
                l = l.substr(0, 3) + parser_.CompileToPostfix(l.substr(3));
            else if (l[0] == kCall)
                l = l.substr(0, 1) + parser_.CompileToPostfix(l.substr(1));
            else if (l[0] != kGoto) {
                // The name ends at the first space, and the rest of the line is its expression.
                const size_t sp = l.find(' ');
                l = l.substr(0, sp + 1) + parser_.CompileToPostfix(l.substr(sp + 1));
            }
        } catch (const EParserError&) {
            // The syntax error found first is the one to tell.
            if (errors.empty()) throw;
        }
    }
    // This runs even when there are errors, so coded holds the lines made before the fault.
    coded = std::move(lines);
}

void TfrInterpretator::RunScript(const TfrLines& coded) {
    size_t i = 0;
    int sinceCheck = 0;
    while (i < coded.size()) {
        // Jumps count as lines too, so a loop of two lines is also checked every 4096 steps. A
        // stop returns without raising anything.
        if (++sinceCheck >= CheckEvery) {
            sinceCheck = 0;
            if (Terminated()) return;
        }
        const std::string& line = coded[i];
        if (line.empty()) {
            ++i;
            continue;
        }
        switch (line[0]) {
        // The jump is taken when the condition is zero; otherwise the next line runs.
        case kIf: i = isZero(parser_.EvaluatePostfix(line.substr(3))) ? targetOf(line) : i + 1; break;
        case kGoto: i = targetOf(line); break;
        case kCall:
            // A call's postfix is its source text, so this matches EXIT(0) in any letter case; a
            // spelling such as EXIT( 0 ) is evaluated as an ordinary call.
            if (UpperCase(line.substr(1)) == "EXIT(0)") return;
            parser_.EvaluatePostfix(line.substr(1));
            ++i;
            break;
        default: {
            const size_t sp = line.find(' ');
            // The value is evaluated before SetValue receives the name.
            SetValue(line.substr(0, sp), parser_.EvaluatePostfix(line.substr(sp + 1)));
            ++i;
        }
        }
    }
}
