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
    // What the second engine says instead, where its language has no such
    // function.
    const char* secondEngineSays = nullptr;
};

inline const BadExpressionRow kBadExpressions[] = {
    // The second engine printed "0" for a call nothing serves.
    {"unknownFunction", "[foo(1)]", "表达式错误: 未知函数“foo”"},
    {"unknownFunctionInsideAKnownOne", "[UpperCase(bar('a'))]", "表达式错误: 未知函数“bar”"},
    // The second engine's box had no words, only the icon and 确定.
    {"callNotClosed", "[sum(]", "表达式错误: 缺少“)”（sum(）"},
    {"parenthesisNotClosed", "[(1 + 2]", "表达式错误: 缺少“)”（(1 + 2）"},
    // Found as the text is read, in the words of the designers' checks,
    // the expression quoted (a build found it only while computing).
    {"operandMissing", "[1 +]", "表达式错误: 缺少运算对象（1 +）"},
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
    // The first engine printed each of these empty.
    {"propertyTheObjectLacks", "[BadMemo.NoSuchProp]", "表达式错误: 对象“BadMemo”没有属性“NoSuchProp”"},
    {"divByZero", "[Div(10, 0)]", "表达式错误: 除数为零", nullptr, nullptr, nullptr, "表达式错误: 未知函数“Div”"},
    {"negatedText", "[-'a']", "表达式错误: “a”不是数字"},
    // The first engine printed these as they stand; the "[" never closes.
    {"textLeftOpenToTheEnd", "['abc]", "表达式错误: 字符串缺少结尾的单引号（'abc]）"},
    {"bracketLeftOpen", "总计 [foo(1)", "表达式错误: 缺少“]”（foo(1)）"},
    // The second engine named the object “”: a page has no name of its own.
    {"methodAPageLacks", "[Page1.Foo(1)]", "表达式错误: 对象“Page1”没有方法“Foo”"},
    // Both took a method's arguments it does not take without a word.
    {"methodWithoutItsArgument", "[BadMemo.Memo.Add()]", "表达式错误: 方法“BadMemo.Memo.Add”需要 1 个参数"},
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
    // The first engine took the condition for false.
    {"nameNothingKnows", "NoSuchVar > 0", "表达式错误: 未知变量“NoSuchVar”"},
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
    // Refused as the script is read, with its place: the count is the
    // function's, whatever the script's values.
    {"wrongArgumentCount", {"s := Copy('abc')"}, "第 1 行第 6 列: 表达式错误: 函数“Copy”需要 3 个参数（Copy('abc')）"},
    // Both engines kept these as script variables and set nothing.
    {"propertyTheTextLacks", {"BadMemo.NoSuchProp := 1"}, "表达式错误: 对象“BadMemo”没有属性“NoSuchProp”"},
    {"propertyTheBandLacks", {"Band1.NoSuchProp := 5"}, "表达式错误: 对象“Band1”没有属性“NoSuchProp”"},
};

// Scripts and what a build, the engines' compiling and the first
// designer's check say of each, with the place (第 l 行第 c 列, counting
// characters as a person sees them, every line break one, a fault at the
// end of the text right after its last word): a statement's fault at the
// word where reading stopped, an expression's at the expression's start
// with what was read of it quoted, a call's at its name. The script is the
// title band's (Band1), whose text (BadMemo) is "[x]". Both engines ran
// only a script's first statement and dropped the rest without a word, and
// placed faults each their own way.
struct ScriptSyntaxRow {
    const char* name;
    std::vector<std::string> script;
    const char* said;
};

inline const ScriptSyntaxRow kScriptSyntax[] = {
    {"thenMissingAfterAStatement", {"x := 0;", "if x > 1 y := 2"}, "第 2 行第 10 列: 缺少“then”"},
    {"textAfterTheFinalEnd", {"begin", "  x := 1", "end", "x := 2"}, "第 4 行第 1 列: 缺少“;”"},
    {"endOnceTooOften", {"begin", "  x := 1", "end;", "end"}, "第 4 行第 1 列: 多余的“end”"},
    {"elseAfterASemicolon", {"if 1 > 0 then x := 1;", "else x := 2"}, "第 2 行第 1 列: 多余的“else”"},
    {"wordOutOfPlace", {"then x := 1"}, "第 1 行第 1 列: 多余的“then”"},
    // The second engine quoted the whole script, with no place.
    {"parenthesisLeftOpenAtALineEnd",
     {"begin", "  s := '书名' + (1", "end"},
     "第 2 行第 8 列: 表达式错误: 缺少“)”（'书名' + (1）"},
    // The second engine placed it on the script's last line.
    {"faultInsideNestedBlocks",
     {"begin", "  if 1 = 1 then", "  begin", "    x := 1 +", "  end;", "  y := 2", "end"},
     "第 4 行第 10 列: 表达式错误: 缺少运算对象（1 +）"},
    // It said "then" was missing.
    {"conditionMissing", {"if then x := 1"}, "第 1 行第 4 列: 缺少条件"},
    // The first engine counted CR LF as two lines.
    {"crLfIsOneLineBreak", {"x := 1;\r\ny := 2 z"}, "第 2 行第 8 列: 缺少“;”"},
    {"crLfThatEndsALine", {"x := 1;\r\n", "y := 2 z"}, "第 2 行第 8 列: 缺少“;”"},
    // The first engine placed these on a line that does not exist.
    {"faultAtTheVeryEnd", {"begin", "  x := 1"}, "第 2 行第 9 列: 缺少“;”或“end”"},
    {"faultAtTheEndAfterBlankLines", {"begin", "  x := 1", "", ""}, "第 2 行第 9 列: 缺少“;”或“end”"},
    // Left open, it took the rest of the script with it.
    {"commentLeftOpen", {"x := 1; { 说明", "y := 2"}, "第 1 行第 9 列: 注释缺少结尾的“}”"},
    {"commentsBeforeTheFault", {"{说明} x := 1; // 注", "if x > 1 {又} y := 2"}, "第 2 行第 14 列: 缺少“then”"},
    {"labelNeverDefined", {"begin goto 10; x := 1 end"}, "第 1 行第 12 列: 标号“10”没有定义"},
    {"textLeftOpenToTheLineEnd", {"s := 'abc;", "x := 1"}, "第 1 行第 6 列: 表达式错误: 字符串缺少结尾的单引号（'abc;）"},
    {"operandMissingBeforeAnOperator", {"x := 1 + * 2"}, "第 1 行第 6 列: 表达式错误: “* 2”前缺少运算对象（1 +）"},
    {"numberWrittenWrong", {"x := 1.5e+3"}, "第 1 行第 6 列: 表达式错误: “1.5e”不是数字（1.5e）"},
    // Every build refused these; the designers' checks took them.
    {"functionWithoutItsArgument",
     {"x := UpperCase()"},
     "第 1 行第 6 列: 表达式错误: 函数“UpperCase”需要 1 个参数（UpperCase()）"},
    // Both builds took these.
    {"methodWithoutItsArgument",
     {"BadMemo.Memo.Add()"},
     "第 1 行第 1 列: 表达式错误: 方法“BadMemo.Memo.Add”需要 1 个参数（BadMemo.Memo.Add()）"},
    {"methodWithTwoArguments",
     {"BadMemo.Memo.Add('a', 'b')"},
     "第 1 行第 1 列: 表达式错误: 方法“BadMemo.Memo.Add”需要 1 个参数（BadMemo.Memo.Add('a', 'b')）"},
    {"ownMethodWithoutItsArgument",
     {"Memo.Add()"},
     "第 1 行第 1 列: 表达式错误: 方法“Memo.Add”需要 1 个参数（Memo.Add()）"},
};

// Scripts and texts both engines build, and what the text prints: a band
// Band1 with the script, a text BadMemo in it. With Rows the band is a
// list of that many records, and what each prints is parted by '|'; else
// a title band.
struct ScriptRunRow {
    const char* name;
    std::vector<std::string> script;
    const char* text;
    const char* printed;
    int Rows = 0;
};

inline const ScriptRunRow kScriptRuns[] = {
    // Both engines printed 1: a script ran its first statement only.
    {"twoStatementsWithoutBeginEnd", {"x := 1; x := 2"}, "[x]", "2"},
    {"statementsOnTwoLines", {"x := 1;", "x := x + 1"}, "[x]", "2"},
    {"statementsAfterTheFinalEnd", {"begin x := 1 end;", "x := x + 2"}, "[x]", "3"},
    {"endWithAPeriod", {"begin x := 3 end."}, "[x]", "3"},
    {"emptyStatements", {";; x := 4;;"}, "[x]", "4"},
    {"commentsAnywhere", {"{开始} x := 1; // 注释", "x := x + 1 {结束}"}, "[x]", "2"},
    {"chineseNameAssigned", {"合计 := 5"}, "[合计]", "5"},
    // Every record printed: the second line never ran.
    {"visibleFromTheSecondRecord", {"x := 1;", "Visible := [Line#] > 1"}, "行[Line#]", "行2|行3", 3},
    // The second engine refused a sign right after an operator.
    {"minusAfterMinusInAScript", {"x := 1 - -1"}, "[x]", "2"},
    {"plusMinus", {}, "[3 + -1]", "2"},
    {"minusMinus", {}, "[1 - -1]", "2"},
    {"timesMinus", {}, "[2 * -1]", "-2"},
    {"dividedByMinus", {}, "[6 / -2]", "-3"},
    {"recordTimesMinusOne", {}, "[[Line#] * -1]", "-1|-2|-3", 3},
    // A sign after "*", "/" or mod took the rest of the chain with it, up
    // to the next "+", in both engines.
    {"dividedByMinusThenTimes", {}, "[6 / -2 * 3]", "-9"},
    {"dividedByMinusThenDivided", {}, "[12 / -2 / 3]", "-2"},
    {"timesMinusThenMod", {}, "[2 * -3 mod 4]", "-2"},
    {"dividedByPlusThenTimes", {}, "[6 / +2 * 3]", "9"},
    {"recordDividedByMinusOneThenTimes", {}, "[[Line#] / -1 * 2]", "-2|-4|-6", 3},
    {"dividedByMinusThenTimesInAScript", {"x := 6 / -2 * 3"}, "[x]", "-9"},
    // Before INT, the sign waits for the value INT gives.
    {"minusBeforeIntThenTimes", {}, "[-INT(2.5) * 2]", "-4"},
    // The first designer's check refused it.
    {"exponent", {}, "[1.5e3]", "1500"},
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
    // A "[" that never closes: both builds refuse it. The check took it.
    {"bracketLeftOpen", {"[Books.\"Book Name\"] [ 开"}, "第 1 行第 22 列: 表达式错误: 缺少“]”（ 开）"},
    {"textLeftOpenToTheEnd", {"书名 ['abc]"}, "第 1 行第 5 列: 表达式错误: 字符串缺少结尾的单引号（'abc]）"},
    // The checks took calls every build refuses.
    {"functionWithoutItsArguments",
     {"[Copy('abc')]"},
     "第 1 行第 2 列: 表达式错误: 函数“Copy”需要 3 个参数（Copy('abc')）"},
    {"propertyTheBandLacks", {"[Band1.NoSuchProp]"}, "第 1 行第 2 列: 表达式错误: 对象“Band1”没有属性“NoSuchProp”（Band1.NoSuchProp）"},
    {"soundText",
     {"[Copy('书名', 1, 2)] [不是表达式] [PAGE#] [Price #N0.00]", "[Books.\"Book Name\"] [1.5e3] [Band1.Visible]"},
     ""},
};

// The message that ends an error box: what follows its last blank line.
inline std::string LastParagraph(const std::string& box) {
    const size_t at = box.rfind("\r\r");
    return at == std::string::npos ? box : box.substr(at + 2);
}
