// The script language of pages, bands and objects: statements parted by
// ";" (BEGIN ... END blocks, IF/THEN/ELSE, WHILE/DO, REPEAT/UNTIL,
// FOR := TO DO, GOTO with numeric labels, assignments and procedure calls),
// read as the second engine reads them (ScriptSyntax). Compiled into coded
// lines (a condition with a target, a jump, a call, an assignment) and run
// against the report: names and functions through the parser, assignments
// through SetValue.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Variants.h"
#include "report/io/RM_Stream.h"
#include "report/script/RM_Parser.h"

struct TRMCodeLine {
    enum Op { Assign = 0, CondJump = 1, Jump = 2, Call = 3 } Kind = Assign;
    int Target = 0;
    std::string Name; // assignment target
    std::string Expr; // condition, call or assigned expression
    // Expr compiled (TRMParser::CompileToPostfix), as the line runs it.
    std::string Postfix;
};
using TRMCode = std::vector<TRMCodeLine>;

// The place an error message of a script starts with: "第 l 行第 c 列: ",
// both from 1, the column counting characters. Read tells line and column
// back from a message that starts so.
std::string RMScriptPlace(int line, int column);
bool RMReadScriptPlace(const std::string& message, int& line, int& column);

class TRMInterpreter {
public:
    // Compiles; returns "" or the first error, its place and then what is
    // wrong; a call with a number of arguments its function does not take
    // is one. With known, a call of a function it does not know is an
    // error too (EXIT always is known), and with names, a name read or
    // assigned to that names says is wrong.
    std::string CompileScript(const TRMLines& source, TRMCode& code, const TRMFunctionKnown& known = {},
                              const std::function<std::string(const std::string&)>& names = {});
    // Runs code; stops at EXIT, at the end, when cancelled() turns true, or
    // after MaxSteps lines (a runaway loop), which raises.
    void RunScript(const TRMCode& code, TRMParser& parser,
                   const std::function<void(const std::string& name, const Variant& value)>& setValue,
                   const std::function<bool()>& cancelled = {});
    long MaxSteps = 10000000;
};
