// Texts whose bracketed expression cannot be computed, and what either
// report engine's build says of each under its "错误" box: the same
// Chinese words from both, naming the function or the part that is
// missing, and the expression when the fault is in its writing. The text
// is an object's named BadMemo, on a title band named Band1.
#pragma once

#include <string>
#include <vector>

#include "support/TestNames.h"

struct BadExpressionRow {
    const char* name;
    const char* text; // an object's text
    const char* said; // the box's last line
    // A variable of the report's dictionary and its expression, or none.
    const char* variable = nullptr;
    const char* expression = nullptr;
    // What the first engine prints instead, where its language computes
    // the text (it joins a text and a number with "+").
    const char* firstEnginePrints = nullptr;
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
    // The second engine printed 0, the first nothing.
    {"unknownMethodOfAnObjectThatExists", "[BadMemo.Foo(1)]", "表达式错误: 对象“BadMemo”没有方法“Foo”"},
    // One engine printed 0 and the other nothing for each of these four.
    {"divisionByZero", "[1 / 0]", "表达式错误: 除数为零"},
    {"nothingInTheBrackets", "[ ]", "表达式错误: 方括号中缺少表达式"},
    {"nameNothingKnows", "[NoSuchVar]", "表达式错误: 未知变量“NoSuchVar”"},
    // Both printed 3.
    {"parenthesisClosingNothing", "[(1 + 2))]", "表达式错误: 多余的“)”（(1 + 2))）"},
    // The second engine said 符号没定义 "书名", naming a variable for a fault
    // of the writing; the first printed the first name's value.
    {"operandWithoutAnOperator", "[书名 作者]", "表达式错误: 多余的“作者”（书名 作者）"},
    // The second engine's box said this in English.
    {"remainderByZero", "[10 mod 0]", "表达式错误: 除数为零"},
    {"textPlusNumber", "['a' + 1]", "表达式错误: “a”不是数字", nullptr, nullptr, "a1"},
    {"textTimesNumber", "['a' * 2]", "表达式错误: “a”不是数字"},
    // Calls with too few or too many arguments were taken without a word;
    // the first engine called IF with one an unknown function.
    {"copyWithOneArgument", "[Copy('abc')]", "表达式错误: 函数“Copy”需要 3 个参数"},
    {"copyWithFourArguments", "[Copy('abcdef', 1, 2, 3)]", "表达式错误: 函数“Copy”需要 3 个参数"},
    {"upperCaseWithTwo", "[UpperCase('a', 'b')]", "表达式错误: 函数“UpperCase”需要 1 个参数"},
    {"ifWithTwo", "[IF(1 = 1, 'y')]", "表达式错误: 函数“IF”需要 3 个参数"},
    {"ifWithOne", "[IF(1)]", "表达式错误: 函数“IF”需要 3 个参数"},
    {"formatFloatWithOne", "[FormatFloat('0.00')]", "表达式错误: 函数“FormatFloat”需要 2 个参数"},
};

// Highlight conditions that cannot be computed: the second engine showed
// every record in its normal look without a word.
struct BadHighlightRow {
    const char* name;
    const char* condition;
    const char* said;
};

inline const BadHighlightRow kBadHighlights[] = {
    {"unknownFunction", "foo(1) > 0", "表达式错误: 未知函数“foo”"},
    {"parenthesisNotClosed", "(1 > 0", "表达式错误: 缺少“)”（(1 > 0）"},
};

// Scripts of the title band (Band1) that cannot do what they say, and the
// box's last line: the place (第 l 行第 c 列, counting characters as a
// person sees them) and the fault of one that does not compile, the fault
// of one that fails as it runs. A script that did not compile was silent
// in both engines, and the second ran the lines before the fault.
struct BadScriptRow {
    const char* name;
    std::vector<std::string> script;
    const char* said;
};

inline const BadScriptRow kBadScripts[] = {
    {"thenMissing", {"begin", "  x := 5;", "  if x > 1 y := 2", "end"}, "第 3 行第 12 列: 缺少“then”"},
    {"operandWithoutAnOperator", {"begin", "  y := x x", "end"}, "第 2 行第 10 列: 缺少“;”或“end”"},
    // Two characters beyond the basic plane stand before the place.
    {"columnCountsWhatAPersonSees", {"begin", "  s := '𠮷𠮷' x", "end"}, "第 2 行第 13 列: 缺少“;”或“end”"},
    {"unknownMethodOfTheBand", {"Band1.Foo(1)"}, "表达式错误: 对象“Band1”没有方法“Foo”"},
    {"wrongArgumentCount", {"s := Copy('abc')"}, "表达式错误: 函数“Copy”需要 3 个参数"},
};

// What each designer's check of an object's text says when the person
// presses OK: each bracket as a build reads it (its " #format" left off),
// the place that of the call nothing serves or of the expression's start,
// and "" for a text a build takes.
struct TextCheckRow {
    const char* name;
    std::vector<std::string> text;
    const char* said;
};

inline const TextCheckRow kTextChecks[] = {
    {"unknownFunction", {"[foo(1)]"}, "第 1 行第 2 列: 表达式错误: 未知函数“foo”（foo(1)）"},
    {"unknownFunctionInsideAKnownOneAfterChinese",
     {"书名", "作者：[UpperCase(bar(2))]"},
     "第 2 行第 15 列: 表达式错误: 未知函数“bar”（UpperCase(bar(2))）"},
    {"afterTwoCharactersBeyondTheBasicPlane", {"𠮷𠮷[bar(2)]"}, "第 1 行第 4 列: 表达式错误: 未知函数“bar”（bar(2)）"},
    {"parenthesisNotClosed", {"价格 [(1 + 2] 元"}, "第 1 行第 5 列: 表达式错误: 缺少“)”（(1 + 2）"},
    {"nothingInTheBrackets", {"[ ]"}, "第 1 行第 2 列: 表达式错误: 方括号中缺少表达式"},
    {"operandWithoutAnOperator", {"[书名 作者]"}, "第 1 行第 2 列: 表达式错误: 多余的“作者”（书名 作者）"},
    {"soundText", {"[Copy('书名', 1, 2)] [不是表达式] [PAGE#] [Price #N0.00]", "[Books.\"Book Name\"] [ 开"}, ""},
};

// The message that ends an error box: what follows its last blank line.
inline std::string LastParagraph(const std::string& box) {
    const size_t at = box.rfind("\r\r");
    return at == std::string::npos ? box : box.substr(at + 2);
}
