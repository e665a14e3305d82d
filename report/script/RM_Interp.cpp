/*
 * Turns script text into TRMCode and runs it. CompileScript has ScriptSyntax parse the source into
 * steps, maps each step to a TRMCodeLine, and compiles every non-jump line to postfix. RunScript
 * then walks the lines by index, evaluating only postfix through the parser, following jump
 * targets, and passing each assignment to setValue.
 */
#include "report/script/RM_Interp.h"

#include "ScriptSyntax.h"
#include "SysUtils.h"
#include "report/script/RM_Parser.h"

std::string RMScriptPlace(int line, int column) { return ScriptSyntax::Place(line, column); }

bool RMReadScriptPlace(const std::string& m, int& line, int& column) { return ScriptSyntax::ReadPlace(m, line, column); }

std::string TRMInterpreter::CompileScript(const TRMLines& source, TRMCode& code, const TRMFunctionKnown& known,
                                          const std::function<std::string(const std::string&)>& names) {
    ScriptSyntax::Calls calls{RMFunctionArity, {}, names, true};
    // EXIT ends a script wherever it stands, though no library has it.
    if (known) calls.Known = [known](const std::string& n) { return n == "EXIT" || known(n); };
    std::vector<ScriptSyntax::Step> steps;
    std::string error = ScriptSyntax::Compile(source, steps, calls);
    code.clear();
    code.reserve(steps.size());
    for (ScriptSyntax::Step& st : steps) {
        TRMCodeLine l;
        l.Target = int(st.Target);
        switch (st.Kind) {
        case ScriptSyntax::Step::Assign:
            if (st.Index.empty()) {
                l.Kind = TRMCodeLine::Assign;
                l.Name = std::move(st.Name);
                l.Expr = std::move(st.Expr);
            } else {
                l.Kind = TRMCodeLine::Call;
                // An indexed assignment becomes a call: A[2] := X + 1 is compiled as SETARRAY('A',
                // 2, X + 1).
                l.Expr = "SETARRAY('" + st.Name + "', " + st.Index + ", " + st.Expr + ")";
            }
            break;
        case ScriptSyntax::Step::CondJump:
            l.Kind = TRMCodeLine::CondJump;
            l.Expr = std::move(st.Expr);
            break;
        case ScriptSyntax::Step::Jump: l.Kind = TRMCodeLine::Jump; break;
        case ScriptSyntax::Step::Call:
            l.Kind = TRMCodeLine::Call;
            l.Expr = std::move(st.Expr);
            break;
        }
        code.push_back(std::move(l));
    }
    // Running a script never reads infix text again.
    for (TRMCodeLine& l : code) {
        if (l.Kind == TRMCodeLine::Jump) continue;
        try {
            l.Postfix = TRMParser::CompileToPostfix(l.Expr);
        } catch (const Exception& e) {
            if (error.empty()) error = RMScriptPlace(1, 1) + e.Message;
        }
    }
    return error;
}

void TRMInterpreter::RunScript(const TRMCode& code, TRMParser& parser,
                               const std::function<void(const std::string&, const Variant&)>& setValue,
                               const std::function<bool()>& cancelled) {
    long steps = 0;
    for (size_t i = 0; i < code.size();) {
        // Jumps count as steps too, so even an empty endless loop raises once MaxSteps is passed.
        if (++steps > MaxSteps) throw ERMExpressionError("脚本运行步数超出限制");
        // cancelled is consulted only on every 1024th step, and a cancel returns quietly without
        // raising.
        if ((steps & 1023) == 0 && cancelled && cancelled()) return;
        const TRMCodeLine& l = code[i];
        switch (l.Kind) {
        case TRMCodeLine::CondJump:
            // A nonzero condition falls through to the next line; zero jumps to Target.
            i = RMToNumber(parser.EvaluatePostfix(l.Postfix)) != 0 ? i + 1 : size_t(l.Target);
            break;
        case TRMCodeLine::Jump: i = size_t(l.Target); break;
        case TRMCodeLine::Call:
            // A call stands in its postfix text as written.
            if (SameText(l.Postfix, "EXIT(0)")) return;
            parser.EvaluatePostfix(l.Postfix);
            ++i;
            break;
        case TRMCodeLine::Assign:
            setValue(l.Name, parser.EvaluatePostfix(l.Postfix));
            ++i;
            break;
        }
    }
}
