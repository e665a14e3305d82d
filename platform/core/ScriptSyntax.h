// How both report engines read what a person wrote: an expression (a text's
// [bracket], a highlight, a condition) and a script (statements parted by
// ";"). One reading serves both engines, their builds and their designers'
// checks, so that a writing is taken or refused alike wherever it is read,
// with the same words at the same place. It finds the statements and where
// each expression starts and ends; what a name is worth and what a call does
// stay each engine's, and each compiles the expressions found here into its
// own postfix form.
//
// A fault is placed as a person looks for it: a statement's at the word
// where reading stopped (just after the last word when the text ended), an
// expression's at the expression's start with the expression quoted after
// the reason, and a call's or a name's at the call or the name.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ScriptSyntax {

// What an engine tells of calls and names, by upper-cased name. Arity: how
// many arguments one of its functions takes (false where the count is the
// callee's business). Known: whether anything serves a call; unset where
// that is left to the build. Name: "" or the fault of a name as written
// ("BadMemo.NoSuchProp"), read or assigned to; unset where names are left
// to the build. Quote: whether such a fault quotes the expression after it,
// as the designers' checks do (a build's box quotes the object's text).
struct Calls {
    std::function<bool(const std::string& upperName, int& least, int& most)> Arity;
    std::function<bool(const std::string& upperName)> Known;
    std::function<std::string(const std::string& name)> Name;
    bool Quote = true;
};

// The methods that objects of either engine serve to scripts and texts, by
// upper-cased name ("MEMO.ADD", "HIDE"), and how many arguments each takes.
// A procedure written without arguments is called with one, "0". False for
// a name no object serves.
bool MethodArity(const std::string& upperMethod, int& least, int& most);

// "" when the expression is sound: first its writing, then each call and
// name against calls, left to right. Otherwise the fault's words, and in at
// the byte it is placed at (the call's or the name's start, else 0). A
// blank text is no expression and no fault; text after a ";" outside
// brackets and quotes is no part of the expression, as a build reads it.
std::string CheckExpression(const std::string& expression, const Calls& calls = {}, size_t* at = nullptr);

// The fault of a text's "[" that never closes, rest being what follows it:
// the fault of its writing when it has one, else the "]" it lacks.
std::string UnclosedBracket(const std::string& rest, const Calls& calls = {});

// One step of a compiled script. A target is the index of a step; the
// number of steps ends the script.
struct Step {
    enum Kinds { Assign, CondJump, Jump, Call };
    Kinds Kind = Call;
    // CondJump: where to go on when the condition is 0; Jump: where to go.
    size_t Target = 0;
    // Assign: the name as written, and the index of Name[Index], or "".
    std::string Name, Index;
    // The condition, the call or the value, comments and line ends made
    // blanks.
    std::string Expr;
};

// Compiles a script: lines (each may hold line breaks of its own) make one
// text of statements parted by ";", every one of which becomes steps.
// Returns "" or the first fault, "第 l 行第 c 列: " and what is wrong, with
// steps holding what was made before it. Calls are checked as
// CheckExpression checks them.
std::string Compile(const std::vector<std::string>& lines, std::vector<Step>& steps, const Calls& calls = {});

// "第 l 行第 c 列: ", both from 1, the column counting characters; Read
// tells them back from a message that starts so.
std::string Place(int line, int column);
bool ReadPlace(const std::string& message, int& line, int& column);

} // namespace ScriptSyntax
