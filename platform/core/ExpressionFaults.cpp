// The words of ExpressionFaults.h.
#include "ExpressionFaults.h"

#include <algorithm>
#include <cstdint>

namespace ExpressionFaults {

namespace {
const char* const kHead = "表达式错误: ";
bool continuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }
} // namespace

std::string UnknownFunction(const std::string& name) { return kHead + ("未知函数“" + name + "”"); }

std::string UnknownMethod(const std::string& object, const std::string& method) {
    return kHead + ("对象“" + object + "”没有方法“" + method + "”");
}

std::string UnknownName(const std::string& name) { return kHead + ("未知变量“" + name + "”"); }

std::string ArgumentCount(const std::string& name, int least, int most) {
    const std::string count =
        least == most ? std::to_string(least) : std::to_string(least) + " 到 " + std::to_string(most);
    return kHead + ("函数“" + name + "”需要 " + count + " 个参数");
}

std::string DivisionByZero() { return kHead + std::string("除数为零"); }

std::string NotANumber(const std::string& text) {
    // A whole field of text would make a box nobody can read.
    std::string shown = Near(text, 0);
    if (shown.size() < text.size()) shown += "…";
    return kHead + ("“" + shown + "”不是数字");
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
    bytes = std::min(bytes, line.size());
    int n = 0;
    for (size_t i = 0; i < bytes; ++i)
        if (!continuation(line[i])) ++n;
    return n;
}

} // namespace ExpressionFaults
