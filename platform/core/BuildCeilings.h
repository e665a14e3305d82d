// What one report build may hold and spend, the same in both report
// engines: past each ceiling a build stops under the engine's 错误 box
// with the message below, instead of filling the memory or running for
// hours on a design that is hostile or mistaken. No engine code lives
// here, only the figures and their words, so that the two cannot drift.
//
// They are variables, not constants, so that a test can lower one and
// reach it in a few pages; nothing in a program changes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace BuildCeilings {

// Far more pages than any report of the library makes.
extern int MostPages;
// The bytes a build's finished pages may hold, packed: past what a list of
// the most pages packs to, and well inside a desk machine's memory.
extern int64_t MostHeldBytes;
// The bytes one page may come to as written, unpacked: a hundred times a
// page of a long list, and room for a sheet of labels with pictures.
extern int64_t MostPageBytes;
// The bytes a build's pages may come to as written: more than a list of
// the most pages comes to, and a minute or two of building.
extern int64_t MostWrittenBytes;
// The bytes one text a script or an expression makes may have.
extern size_t MostText;
// The bytes a build's texts and variables may hold together: every line
// a script gives an object and every value it keeps in a variable, each
// within MostText. Sixteen of the longest texts; a hundred hidden texts of
// 15 MB each held 1.5 GB.
extern int64_t MostTextTotal;
// What a build's texts and variables hold, against MostTextTotal: the
// text a script keeps is added up as it comes, and what is really held
// counted again only when the sum passes the ceiling, since what a script
// replaces goes. Each engine counts what it holds.
class TextTotal {
public:
    // False when keeping `bytes` more would pass the ceiling; `held`
    // counts what the build holds now.
    template <class Held> bool Keeps(double bytes, Held held) {
        const double most = double(MostTextTotal);
        if (counted_ + kept_ + bytes <= most) {
            kept_ += bytes;
            return true;
        }
        counted_ = held();
        kept_ = bytes;
        return counted_ + bytes <= most;
    }
    void Reset() { counted_ = kept_ = 0; }

private:
    double counted_ = 0, kept_ = 0;
};
// How far a place or size a script sets may reach either way, in pixels:
// as far as the longest paper a template keeps (ten metres at 96 pixels an
// inch). Nothing past it is on a page, and every sum of such places a
// build forms stays an int. A constant: a template holds its own places to
// the same figure where it is read.
constexpr int FarthestPixels = 37795;
// The seconds a build may run: ten minutes, several times what a list of
// the most pages takes. It bounds what the byte ceilings cannot, work that
// writes nothing (a script looping, a word wrapped letter by letter). An
// engine looks at the clock where it lets Cancel through, so a person can
// stop a build long before.
extern double MostBuildSeconds;

// The bytes a report file either engine reads (a design, a template, a
// dictionary, built pages) may have: as far as the 32-bit offsets its
// records end at reach. No file the engines write is larger, and a larger
// one is refused before any of it is read, not read until memory runs out.
constexpr int64_t MostFileBytes = int64_t(2048) << 20;

// The characters of a name (of a report, a band, an object) a build's
// error box quotes, and of the message it gives: a box that quoted an
// object named by 65,535 letters was 65 KB, its button far below the
// screen.
constexpr size_t MostQuotedName = 100;
constexpr size_t MostQuotedMessage = 1200;
// The start of a text as an error box quotes it: its first `most`
// characters (UTF-8), and "……" where it was cut.
std::string QuotedStart(const std::string& text, size_t most);

std::string PagesMessage();       // 报表超过 100000 页, 已停止生成.
std::string HeldBytesMessage();   // 报表占用内存超过 512 MB, 已停止生成.
std::string PageBytesMessage();   // 报表一页的内容超过 8 MB, 已停止生成.
std::string WrittenBytesMessage(); // 报表内容超过 8192 MB, 已停止生成.
std::string TextMessage();        // 文本超过 16 MB, 已停止生成.
std::string TextTotalMessage();   // 报表的文本和变量超过 256 MB, 已停止生成.
std::string TimeMessage();        // 报表生成超过 10 分钟, 已停止生成.
// What a build says when an allocation fails: the pages it held are let
// go first, since the message needs memory too.
std::string OutOfMemoryMessage(); // 内存不足, 已停止生成报表.

} // namespace BuildCeilings
