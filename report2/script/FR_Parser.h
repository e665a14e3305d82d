// The second engine's expression language: infix text is compiled once to a
// postfix text (operands followed by a blank, calls kept whole, operators as
// one character each, keywords and two-character operators as control
// codes) and the postfix text is evaluated on a stack of values, asking two
// callbacks for names and for calls it does not compute itself.
//
// OR and AND bind as tightly as * and /, so a comparison on either side of
// them needs parentheses: 1 > 0 AND 2 > 1 is (1 > (0 AND 2)) > 1.
//
// This is not the first engine's parser: the two languages differ (booleans,
// the IF condition, how many arguments a call takes), as stored reports of
// each rely on.
#pragma once

#include <functional>
#include <string>

#include "System.h"
#include "Variants.h"

// A malformed expression: an operator without its operands (x *), a
// parenthesis or a text left open, or a name that refers back to itself;
// and an expression that cannot be computed (a division by zero, a text
// that is no number, a call with the wrong number of arguments).
class EParserError : public Exception {
public:
    using Exception::Exception;
};

// A call that nothing serves, raised by the report's function dispatch
// with the upper-cased name; the parser gives it on as an EParserError
// naming the function as it was written.
class EUnknownFunction : public EParserError {
public:
    explicit EUnknownFunction(const std::string& name);
};
// "表达式错误: 未知函数“name”".
std::string UnknownFunctionMessage(const std::string& name);

// A method an object that exists does not have ("Memo1.Foo"), raised by the
// report's function dispatch with the object's name; the parser gives it on
// with the method as it was written.
class EUnknownMethod : public EParserError {
public:
    EUnknownMethod(const std::string& object, const std::string& method);
    std::string Object;
};

// A name nothing knows, raised by the report's name resolution; the parser
// gives it on with the name as it was written.
class EUnknownName : public EParserError {
public:
    explicit EUnknownName(const std::string& name);
    std::string Name;
};

// A property the object a name starts with does not have
// ("BadMemo.NoSuchProp"), raised by the report's name resolution and by an
// assignment; the parser gives it on with the name as it was written.
class EUnknownProperty : public EParserError {
public:
    explicit EUnknownProperty(const std::string& name);
    std::string Name;
};

// How many arguments a function the engine serves itself takes (the
// evaluator's, the standard library's and the report's, by upper-cased
// name); false for any other name. A procedure written without arguments
// is called with one, "0".
bool FunctionArity(const std::string& upperName, int& least, int& most);

// Raises EParserError with BuildCeilings::TextMessage() when a text of
// `bytes` would pass BuildCeilings::MostText: every way a script or an
// expression makes a text longer asks first. A double, so that a count
// times a length cannot wrap.
void CheckTextSize(double bytes);

// Opcodes in postfix text.
enum : char {
    opGE = 1, opLE = 2, opNE = 3, opOr = 4, opAnd = 5, opInt = 6, opFrac = 7, opNeg = 9, opPlus = 10,
    opStr = 11, opNot = 12, opMod = 13, opRound = 14,
};

// How tightly an opcode binds: the lower, the tighter; 0 for a character
// that is no operator.
int OperatorPriority(char code);

// Text readers shared with the function library; positions are 0-based
// byte offsets.
// A word up to a blank, CR or one of ( ) * + - / < = > [, delimiters inside
// double quotes included in the word; pos is left on the delimiter.
std::string ReadWord(const std::string& text, size_t& pos);
// From the '[' at pos to its matching ']' (brackets inside quotes do not
// count): the text between, pos left on the ']' (or at the end).
std::string ReadBracketed(const std::string& text, size_t& pos);
// From the quote at pos to the closing one that is not doubled: the literal
// with its quotes, pos left after it.
std::string ReadQuoted(const std::string& text, size_t& pos);
// From the '(' at pos to its match: up to three argument texts cut at
// depth-one commas outside quotes; pos left after the ')'. Returns how many
// arguments there are (0 for blank parentheses), the ones past the third
// too. A call left open raises EParserError saying the ")" is missing,
// with the text.
int ReadArguments(const std::string& text, size_t& pos, std::string& a1, std::string& a2, std::string& a3);

class TfrParser {
public:
    // The value of a name: bare names arrive upper-cased, bracketed ones as
    // written.
    std::function<void(const std::string& name, Variant& value)> OnGetValue;
    // A call the evaluator does not compute: the upper-cased name, the
    // argument TEXTS, and the result, preset to the text "0".
    std::function<void(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                       Variant& value)>
        OnFunction;

    Variant Evaluate(const std::string& expression);
    // Raises EParserError for any fault of the writing
    // ScriptSyntax::CheckExpression finds (a parenthesis or a text left
    // open, an operand missing or one with no operator before it, a call
    // with a number of arguments FunctionArity does not allow), which a
    // value printed in place of the fault would hide. A sign or NOT right
    // after an operator waits for its own operand: "1 - -1", and "x AND
    // NOT y" as the expression builder offers it.
    std::string CompileToPostfix(const std::string& expression);
    // Raises EParserError when an operator lacks operands, for a call
    // OnFunction refuses (EUnknownFunction, EUnknownMethod) or with the
    // wrong number of arguments, for a name OnGetValue refuses
    // (EUnknownName), for a division by zero and for arithmetic on a text
    // that is no number; the messages are in Chinese.
    Variant EvaluatePostfix(const std::string& postfix);
};
