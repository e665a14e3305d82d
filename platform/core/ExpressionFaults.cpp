// The words of ExpressionFaults.h.
#include "ExpressionFaults.h"

#include <algorithm>
#include <cstdint>

namespace ExpressionFaults {

namespace {
const char* const kHead = "表达式错误: ";
// This is a UTF-8 continuation byte (10xxxxxx), which starts no character, so Near and Columns use
// it to cut and count by character.
bool continuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }
} // namespace

// The brackets build a std::string before kHead is added, because adding kHead to a literal first
// would add two char pointers.
std::string UnknownFunction(const std::string& name) { return kHead + ("未知函数“" + name + "”"); }

std::string UnknownMethod(const std::string& object, const std::string& method) {
    return kHead + ("对象“" + object + "”没有方法“" + method + "”");
}

std::string UnknownName(const std::string& name) { return kHead + ("未知变量“" + name + "”"); }

namespace {
std::string counted(int least, int most) {
    return least == most ? std::to_string(least) : std::to_string(least) + " 到 " + std::to_string(most);
}
} // namespace

std::string UnknownProperty(const std::string& name) {
    // When there is no dot, find gives npos, so min makes dot the size. For "Memo", the object is
    // "Memo" and the property is empty, because dot + 1 is clamped the same way.
    const size_t dot = std::min(name.find('.'), name.size());
    return kHead + ("对象“" + name.substr(0, dot) + "”没有属性“" + name.substr(std::min(dot + 1, name.size())) + "”");
}

std::string ArgumentCount(const std::string& name, int least, int most) {
    return kHead + ("函数“" + name + "”需要 " + counted(least, most) + " 个参数");
}

std::string MethodArgumentCount(const std::string& name, int least, int most) {
    return kHead + ("方法“" + name + "”需要 " + counted(least, most) + " 个参数");
}

std::string DivisionByZero() { return kHead + std::string("除数为零"); }

std::string NestedTooDeep() { return "表达式嵌套过深"; }

std::string NotANumber(const std::string& text) { return kHead + NotANumberReason(text); }

std::string NotANumberReason(const std::string& text) {
    // A whole field of text would make a box nobody can read.
    std::string shown = Near(text, 0);
    // Near from 0 keeps at most ten bytes, so the ellipsis marks a cut: "12345678901" shows as
    // "1234567890…".
    if (shown.size() < text.size()) shown += "…";
    return "“" + shown + "”不是数字";
}

std::string EmptyBrackets() { return kHead + std::string("方括号中缺少表达式"); }

std::string Surplus(const std::string& expression, size_t at) {
    return Writing("多余的“" + Near(expression, at) + "”", expression);
}

std::string Writing(const std::string& reason, const std::string& expression) {
    return kHead + (reason + "（" + expression + "）");
}

std::string Negative(const std::string& name, const std::string& value) {
    return "“" + name + "”不能是负数（" + value + "）";
}

std::string Near(const std::string& text, size_t at) {
    if (at >= text.size()) return {};
    size_t end = std::min(text.size(), at + 10);
    while (end > at && end < text.size() && continuation(text[end])) --end;
    return text.substr(at, end - at);
}

int Columns(const std::string& line, size_t bytes) {
    // Only lead bytes are counted, so "a中" with bytes 4 gives 2.
    bytes = std::min(bytes, line.size());
    int n = 0;
    for (size_t i = 0; i < bytes; ++i)
        if (!continuation(line[i])) ++n;
    return n;
}

} // namespace ExpressionFaults
