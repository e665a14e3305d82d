#include "DatabaseErrorText.h"

#include "KeyViolation.h"

namespace {

bool HasChinese(const std::string& s) {
    // Every character of the CJK blocks is three bytes of UTF-8 led by
    // 0xE3..0xE9; the program's Latin messages have no such byte.
    for (unsigned char c : s)
        if (c >= 0xE3 && c <= 0xE9) return true;
    return false;
}

bool Contains(const std::string& s, const char* phrase) { return s.find(phrase) != std::string::npos; }

// The name between the first pair of quotes, as the data sets quote a field.
std::string Quoted(const std::string& s) {
    const size_t open = s.find('\'');
    if (open == std::string::npos) return {};
    const size_t close = s.find('\'', open + 1);
    return close == std::string::npos ? std::string() : s.substr(open + 1, close - open - 1);
}

} // namespace

std::string DatabaseErrorText(const EDatabaseError& e) {
    if (dynamic_cast<const EKeyViolation*>(&e)) return "此记录已经存在,不能重复!";
    const std::string first = e.Message.substr(0, e.Message.find('\n'));
    if (!dynamic_cast<const EEngineError*>(&e) && HasChinese(first)) return first;
    // The engine's words for another connection's write lock ("database is
    // locked", "database table is locked").
    if (Contains(first, "is locked") || Contains(first, "already in use") || Contains(first, "Could not lock file"))
        return "数据库正被其他用户使用,请稍后再试!";
    if (Contains(first, "Row cannot be located"))
        return "这条记录已被其他用户修改或删除,请重新打开后再试!";
    if (Contains(first, "must have a value")) return "字段 '" + Quoted(first) + "' 值不能为空!";
    if (Contains(first, "malformed") || Contains(first, "not a database") || Contains(first, "is damaged") ||
        Contains(first, "disk I/O error"))
        return "数据库文件已损坏或无法读取!";
    if (Contains(first, "readonly database")) return "数据库文件是只读的,不能保存!";
    if (Contains(first, "disk is full")) return "磁盘已满,不能保存!";
    if (Contains(first, "unable to open") || Contains(first, "Could not find file")) return "无法打开数据库文件!";
    return "数据库操作失败!";
}

std::string ErrorText(const Exception& e) {
    if (const auto* database = dynamic_cast<const EDatabaseError*>(&e)) return DatabaseErrorText(*database);
    return e.Message;
}
