// The words both report engines stop a build with when an expression or a
// script cannot be computed: the same Chinese from either engine, so that a
// report moved from one to the other fails the same way. Only the words live
// here; where a fault of the writing is found, ScriptSyntax decides for
// both, and each engine where its names and calls fail.
//
// A fault in the writing of an expression carries the expression after the
// reason, in brackets; a fault met while computing names what went wrong.
#pragma once

#include <cstddef>
#include <string>

namespace ExpressionFaults {

// 表达式错误: 未知函数“name”
std::string UnknownFunction(const std::string& name);
// 表达式错误: 对象“object”没有方法“method”
std::string UnknownMethod(const std::string& object, const std::string& method);
// 表达式错误: 未知变量“name”
std::string UnknownName(const std::string& name);
// 表达式错误: 对象“object”没有属性“property”: a name that starts with an
// object's ("BadMemo.NoSuchProp", the object's name ending at the first
// dot) and goes on with what the object does not have.
std::string UnknownProperty(const std::string& name);
// 表达式错误: 函数“name”需要 3 个参数 (or "1 到 3 个参数").
std::string ArgumentCount(const std::string& name, int least, int most);
// 表达式错误: 方法“Memo.Add”需要 1 个参数, the call as written.
std::string MethodArgumentCount(const std::string& name, int least, int most);
// 表达式错误: 除数为零
std::string DivisionByZero();
// 表达式嵌套过深: computing went deeper than an expression may nest, a
// chain of dictionary variables each naming the next one included.
std::string NestedTooDeep();
// 表达式错误: “text”不是数字; the text is cut to a few characters.
std::string NotANumber(const std::string& text);
// “text”不是数字, as a reason for Writing: a number written wrong.
std::string NotANumberReason(const std::string& text);
// 表达式错误: 方括号中缺少表达式
std::string EmptyBrackets();
// 表达式错误: 多余的“near”（expression）: what follows a whole expression,
// an operand with no operator before it or a ")" that closes nothing.
std::string Surplus(const std::string& expression, size_t at);
// 表达式错误: reason（expression）: any other fault of the writing.
std::string Writing(const std::string& reason, const std::string& expression);

// “name”不能是负数（value）: a script set a size, or the place the next
// band prints at, below 0, the name and the value as it wrote them. No
// page has such a size or place: what followed printed above the page.
std::string Negative(const std::string& name, const std::string& value);

// At most ten bytes of text from at, never half a character: enough to find
// the place in the person's own text.
std::string Near(const std::string& text, size_t at);

// How many characters a person sees in the first bytes of a UTF-8 line: a
// character outside the basic plane (𠮷) is one, as a Chinese one is.
// Script messages and the editors' status bars count columns this way.
int Columns(const std::string& line, size_t bytes);

} // namespace ExpressionFaults
