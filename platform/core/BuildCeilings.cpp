// The figures of BuildCeilings.h and the words each ceiling stops with.
#include "BuildCeilings.h"

namespace BuildCeilings {

int MostPages = 100000;
// The shift by 20 turns megabytes into bytes: 512 << 20 = 536,870,912.
int64_t MostHeldBytes = int64_t(512) << 20;
int64_t MostPageBytes = int64_t(8) << 20;
int64_t MostWrittenBytes = int64_t(8192) << 20;
size_t MostText = size_t(16) << 20;
int64_t MostTextTotal = int64_t(256) << 20;
double MostBuildSeconds = 600;

namespace {
// Whole megabytes, rounded down: 1.5 MB reads as 1.
std::string Megabytes(int64_t bytes) { return std::to_string(bytes >> 20); }
} // namespace

std::string QuotedStart(const std::string& text, size_t most) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not go on with one.
        if ((uint8_t(text[i]) & 0xC0) == 0x80) continue;
        // Cutting happens at the lead byte of the character after the first most ones. With
        // "abcdef" and most 3, the cut is at i=3, giving "abc……". A text of exactly most
        // characters comes back whole.
        if (characters++ == most) return text.substr(0, i) + "……";
    }
    return text;
}

std::string PagesMessage() { return "报表超过 " + std::to_string(MostPages) + " 页, 已停止生成."; }
std::string HeldBytesMessage() { return "报表占用内存超过 " + Megabytes(MostHeldBytes) + " MB, 已停止生成."; }
std::string PageBytesMessage() { return "报表一页的内容超过 " + Megabytes(MostPageBytes) + " MB, 已停止生成."; }
std::string WrittenBytesMessage() { return "报表内容超过 " + Megabytes(MostWrittenBytes) + " MB, 已停止生成."; }
std::string TextMessage() { return "文本超过 " + Megabytes(int64_t(MostText)) + " MB, 已停止生成."; }
std::string TextTotalMessage() { return "报表的文本和变量超过 " + Megabytes(MostTextTotal) + " MB, 已停止生成."; }
std::string TimeMessage() {
    const double minutes = MostBuildSeconds / 60;
    // Whole minutes of at least one are named in minutes: 600 s gives "10 分钟". Otherwise the
    // figure is given as truncated seconds: 90 s gives "90 秒" and 30 s gives "30 秒".
    const std::string figure = minutes >= 1 && minutes == double(int64_t(minutes))
                                   ? std::to_string(int64_t(minutes)) + " 分钟"
                                   : std::to_string(int64_t(MostBuildSeconds)) + " 秒";
    return "报表生成超过 " + figure + ", 已停止生成.";
}
std::string OutOfMemoryMessage() { return "内存不足, 已停止生成报表."; }

} // namespace BuildCeilings
