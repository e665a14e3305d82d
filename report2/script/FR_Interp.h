// The second engine's script language: statements parted by ";", read as
// the first engine reads them (ScriptSyntax), compiled into coded lines
// that a small machine runs:
//
//   \x01 lo hi postfix   evaluate; when 0 jump to line lo + 256 * hi
//   \x02 lo hi           jump
//   \x03 postfix         evaluate for its effect; EXIT(0) ends the script
//   name ' ' postfix     evaluate and assign through SetValue
//
// Expressions are only checked here; the expression parser compiles them
// to postfix and evaluates them. Comments are {...} and //... up to the end
// of the line. A syntax error stops the compilation with one error line
// "第 L 行第 C 列: " and what is wrong, and keeps the lines made before
// it; a goto to a label the script does not define is one too, and so is
// a call with a number of arguments FunctionArity does not allow.
//
// A run checks every so many lines whether it should stop (the report was
// cancelled or stopped), so a loop that never ends cannot hang the program.
#pragma once

#include <string>
#include <vector>

#include "report2/script/FR_Parser.h"

using TfrLines = std::vector<std::string>;

class TfrInterpretator {
public:
    TfrInterpretator();
    virtual ~TfrInterpretator() = default;

    virtual void GetValue(const std::string& name, Variant& value) {}
    virtual void SetValue(const std::string& name, const Variant& value) {}
    virtual void DoFunction(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                            Variant& value) {}
    // source and coded may be the same list. An expression the parser
    // cannot compile (a text left open, empty parentheses) raises its
    // EParserError.
    virtual void CompileScript(const TfrLines& source, TfrLines& coded, TfrLines& errors);
    virtual void RunScript(const TfrLines& coded);

    // Asked every few thousand lines of a run; true ends the run.
    virtual bool Terminated() { return false; }

    // How many lines a run executes between two looks at Terminated.
    static constexpr int CheckEvery = 4096;

protected:
    TfrParser parser_;
};

// The engine's interpreter (`EngineInterpreter`): names and calls go to the
// report being built, and an assignment lands in the first of: an existing
// script variable, a dictionary variable, a property of an object
// ("Memo1.Visible", or a bare property of the object whose script runs),
// and otherwise a new script variable. A run stops when the report is.
class TInterpretator : public TfrInterpretator {
public:
    void GetValue(const std::string& name, Variant& value) override;
    void SetValue(const std::string& name, const Variant& value) override;
    void DoFunction(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                    Variant& value) override;
    bool Terminated() override;
};
