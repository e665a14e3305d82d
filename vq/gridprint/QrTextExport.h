// The boxed text export of the grid report: every printed line of a
// printable arrives as a text cell drawn with "-" and "|" rules; the filter
// lays the cells of a page on a character grid and turns the rules into
// box-drawing characters, then writes the page in code page 936.
//
// Cells are placed down the page in the order of their tops (cells with
// one top share lines), not on a fixed line pitch, so a row never lands on
// the rule of the row above; across, a column is one width of "X" of the
// report's font, the unit the cells were measured in.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "Controls.h"
#include "vq/gridprint/QrPrinter.h"

namespace vq::gridprint {

// The cell a printable's line becomes in a text export: the text cut or
// filled to the room inside the frame (by display width, never half a
// character), with the drawn frame as rules. charsAcross is the cell's
// width in characters.
std::string QrTextCell(const std::string& line, int charsAcross, TAlignment alignment, bool frameTop,
                       bool frameLeft, bool frameRight, bool frameBottom);
// A cell of several lines: each line filled as above between the side
// rules, the top and bottom rules once around them all.
std::string QrTextCell(const std::vector<std::string>& lines, int charsAcross, TAlignment alignment,
                       bool frameTop, bool frameLeft, bool frameRight, bool frameBottom);

// The same cell appended to out, lines and cell in code page 936: a text
// export converts each printed text once, before its cell is laid out.
void AppendQrTextCellGbk(std::string& out, const std::vector<std::string>& lines, int charsAcross,
                         TAlignment alignment, bool frameTop, bool frameLeft, bool frameRight, bool frameBottom);

// Turns a page of "-" and "|" rules into box-drawing characters; the lines
// are GBK bytes, each box character two of them.
std::vector<std::string> DrawTextBoxes(std::vector<std::string> lines);

class TRuleJoiner;

class TsQRAsciiExportFilter : public TQRExportFilter {
public:
    // Creates or empties the file; throws EQRPageFileError "生成文件:" +
    // name + "出错！" when it cannot.
    explicit TsQRAsciiExportFilter(const std::string& fileName);
    ~TsQRAsciiExportFilter() override;
    static const char* Description() { return "文本输出过滤"; }
    static const char* FilterName() { return "文本文件"; }
    static const char* Extension() { return "TXT"; }

    void NewPage() override;
    // x, y in pixels of the page; charWidth the pixels of one column.
    void TextCell(int x, int y, int charWidth, const std::string& cell) override;
    void Settled(int y) override;
    void EndPage() override;
    void Finish() override;

private:
    // The lines of the cells printed at top y, made when the first arrives.
    std::vector<std::string>& LinesAt(int y);
    // Boxes a joined line and writes it; its room is kept for a line to come.
    void Write(std::string& line);
    // Lines and tops are made again and again down a long export: each
    // takes the room of one given out before it.
    std::vector<std::string> SpareTop();
    std::string SpareLine();
    // Gives the lines of a top to the joiner, keeping the top's room.
    void Hand(std::vector<std::string>& top);
    // The cell with each four-byte character as the page's mark for it
    // (see the marks in the .cpp): a page is laid out a byte a column.
    std::string_view Marked(const std::string& cell);

    std::string fileName_;
    std::FILE* file_ = nullptr;
    // Page lines by the top they were printed at, tops ascending, each a
    // list of GBK lines.
    std::vector<std::pair<int, std::vector<std::string>>> page_;
    std::unique_ptr<TRuleJoiner> joiner_;
    std::string out_;  // boxed lines not yet written
    bool wrote_ = false;
    // The longest line so far: a new line takes its room at once rather
    // than growing to it cell by cell.
    std::size_t widest_ = 0;
    std::vector<std::vector<std::string>> spareTops_;
    std::vector<std::string> spareLines_;
    // The page's four-byte characters by mark number, and the number of
    // each (its four bytes as a word); marked_ is Marked's room.
    std::vector<std::array<char, 4>> marks_;
    std::unordered_map<std::uint32_t, std::size_t> markOf_;
    std::string marked_;
};

}  // namespace vq::gridprint
