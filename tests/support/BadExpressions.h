// Texts whose bracketed expression cannot be computed, and what either
// report engine's build says of each under its "错误" box: the same
// Chinese words from both, naming the function or the part that is
// missing, and the expression when the fault is in its writing.
#pragma once

#include <string>

#include "support/TestNames.h"

struct BadExpressionRow {
    const char* name;
    const char* text; // an object's text
    const char* said; // the box's last line
    // A variable of the report's dictionary and its expression, or none.
    const char* variable = nullptr;
    const char* expression = nullptr;
};

inline const BadExpressionRow kBadExpressions[] = {
    // The second engine printed "0" for a call nothing serves.
    {"unknownFunction", "[foo(1)]", "表达式错误: 未知函数“foo”"},
    {"unknownFunctionInsideAKnownOne", "[UpperCase(bar('a'))]", "表达式错误: 未知函数“bar”"},
    // The second engine's box had no words, only the icon and 确定.
    {"callNotClosed", "[sum(]", "表达式错误: 缺少“)”（sum(）"},
    {"parenthesisNotClosed", "[(1 + 2]", "表达式错误: 缺少“)”（(1 + 2）"},
    {"operandMissing", "[1 +]", "表达式错误: 运算符缺少运算对象"},
    // In a text the quote would take the closing bracket with it: the
    // expression is a variable's.
    {"textNotClosed", "[书名]", "表达式错误: 字符串缺少结尾的单引号（'abc）", "书名", "'abc"},
    {"emptyParentheses", "[1 + ()]", "表达式错误: 括号中缺少表达式（1 + ()）"},
};

// The message that ends an error box: what follows its last blank line.
inline std::string LastParagraph(const std::string& box) {
    const size_t at = box.rfind("\r\r");
    return at == std::string::npos ? box : box.substr(at + 2);
}
