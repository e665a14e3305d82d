#include "QrTextExport.h"

#include <algorithm>

#include "Gbk.h"
#include "SysUtils.h"

namespace vq::gridprint {

namespace {

// The lead byte of a two-byte character of code page 936; inline, as the
// passes over a page ask it of every byte.
inline bool Lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

const std::string kCross = Utf8ToGbk("┼"), kDown = Utf8ToGbk("┬"), kUp = Utf8ToGbk("┴"), kLeftT = Utf8ToGbk("├"),
                  kBottomLeft = Utf8ToGbk("└"), kTopLeft = Utf8ToGbk("┌"), kRightT = Utf8ToGbk("┤"),
                  kTopRight = Utf8ToGbk("┐"), kBottomRight = Utf8ToGbk("┘"), kBar = Utf8ToGbk("│"),
                  kRule = Utf8ToGbk("─");

// The single-byte characters of a page's lines by byte position, 0 inside
// a two-byte character (whose second byte may look like "|") and outside a
// line. A line's map is made again only after the line changed, so a pass
// over a page costs what its bytes cost.
class CharMaps {
public:
    explicit CharMaps(const std::vector<std::string>& lines) : lines_(lines), maps_(lines.size()), valid_(lines.size()) {}
    char At(long line, std::size_t p) {
        if (line < 0 || line >= long(lines_.size())) return 0;
        const std::size_t L = std::size_t(line);
        if (!valid_[L]) Make(L);
        return p < maps_[L].size() ? maps_[L][p] : 0;
    }
    void Changed(long line) { valid_[std::size_t(line)] = false; }

private:
    void Make(std::size_t L) {
        const std::string& l = lines_[L];
        std::vector<char>& m = maps_[L];
        m.assign(l.size(), 0);
        for (std::size_t i = 0; i < l.size();) {
            if (Lead(static_cast<unsigned char>(l[i]))) {
                i += 2;
            } else {
                m[i] = l[i];
                ++i;
            }
        }
        valid_[L] = true;
    }
    const std::vector<std::string>& lines_;
    std::vector<std::vector<char>> maps_;
    std::vector<bool> valid_;
};

void InsertBlankLeftOf(std::string& line, std::size_t p) {
    for (std::size_t i = std::min(p, line.empty() ? 0 : line.size() - 1) + 1; i-- > 0;)
        if (i < line.size() && line[i] == ' ') {
            line.insert(i, 1, ' ');
            return;
        }
}

}  // namespace

namespace {

std::string FilledLine(const std::string& line, int inner, TAlignment alignment) {
    std::string text = Trim(line);
    if (text.empty()) text = " ";
    if (text.find("￥") != std::string::npos) text += "   ";
    if (GbkByteLength(text) > inner) text = GbkLeftBytes(text, std::max(0, inner));
    const int length = GbkByteLength(text);
    if (length < inner) {
        const int room = inner - length;
        int before = 0;
        if (alignment == taRightJustify) before = room;
        if (alignment == taCenter) before = std::max(0, room / 2 - 1);
        text = std::string(std::size_t(before), ' ') + text + std::string(std::size_t(room - before), ' ');
    }
    return text;
}

}  // namespace

std::string QrTextCell(const std::string& line, int charsAcross, TAlignment alignment, bool frameTop,
                       bool frameLeft, bool frameRight, bool frameBottom) {
    return QrTextCell(std::vector<std::string>{line}, charsAcross, alignment, frameTop, frameLeft, frameRight,
                      frameBottom);
}

std::string QrTextCell(const std::vector<std::string>& lines, int charsAcross, TAlignment alignment,
                       bool frameTop, bool frameLeft, bool frameRight, bool frameBottom) {
    const int inner = charsAcross - int(frameLeft) - int(frameRight);
    std::string cell;
    const std::string rule(std::size_t(std::max(0, charsAcross + 1)), '-');
    if (frameTop) cell += rule + "\r\n";
    const std::vector<std::string> one{std::string()};
    const auto& texts = lines.empty() ? one : lines;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) cell += "\r\n";
        cell += (frameLeft ? "|" : "") + FilledLine(texts[i], inner, alignment) + (frameRight ? "|" : "");
    }
    if (frameBottom) cell += "\r\n" + rule;
    return cell;
}

std::vector<std::string> DrawTextBoxes(std::vector<std::string> lines) {
    for (std::string& l : lines) {
        // A run of bars becomes blanks and one bar: nothing before a
        // replaced bar changes, so the search goes on from it.
        for (std::size_t p = 0; (p = l.find("||", p)) != std::string::npos;) l[p] = ' ';
    }
    // Junctions, from the end of each line so that the positions still to
    // visit stay where they were.
    CharMaps at(lines);
    for (long L = 0; L < long(lines.size()); ++L) {
        for (std::size_t p = lines[std::size_t(L)].size(); p-- > 0;) {
            if (at.At(L, p) != '-') continue;
            std::string& line = lines[std::size_t(L)];
            const bool above = at.At(L - 1, p) == '|', below = at.At(L + 1, p) == '|';
            if (above && below) {
                line.replace(p, 1, kCross);
            } else if (below) {
                line.replace(p, 1, kDown);
            } else if (above) {
                line.replace(p, 1, kUp);
                if (at.At(L + 2, p) == '-') {
                    InsertBlankLeftOf(lines[std::size_t(L + 1)], p);
                    at.Changed(L + 1);
                    if (at.At(L + 3, p) != '|') lines[std::size_t(L + 2)].insert(p, 1, '-'), at.Changed(L + 2);
                }
                if (at.At(L + 4, p) == '-' && at.At(L + 3, p) != '|') {
                    InsertBlankLeftOf(lines[std::size_t(L + 3)], p);
                    lines[std::size_t(L + 4)].insert(p, 1, '-');
                    at.Changed(L + 3), at.Changed(L + 4);
                }
            }
        }
        // Its own glyphs moved only what lies after the positions still to
        // visit on it; the line below reads it whole.
        at.Changed(L);
    }
    for (std::string& l : lines) {
        // A table indented by the page's margin starts after its blanks.
        const std::size_t lead = std::min(l.find_first_not_of(' '), l.size());
        auto startsWith = [&](const std::string& g) { return l.compare(lead, g.size(), g) == 0; };
        auto endsWith = [&](const std::string& g) {
            return l.size() >= g.size() && l.compare(l.size() - g.size(), g.size(), g) == 0;
        };
        if (startsWith(kCross)) l.replace(lead, kCross.size(), kLeftT);
        else if (startsWith(kUp)) l.replace(lead, kUp.size(), kBottomLeft);
        else if (startsWith(kDown)) l.replace(lead, kDown.size(), kTopLeft);
        if (endsWith(kCross + "-")) l.replace(l.size() - kCross.size() - 1, kCross.size() + 1, kRightT);
        else if (endsWith(kDown + "-")) l.replace(l.size() - kDown.size() - 1, kDown.size() + 1, kTopRight);
        else if (endsWith(kUp + "-")) l.replace(l.size() - kUp.size() - 1, kUp.size() + 1, kBottomRight);
        // Bars, and rules in pairs counted from the end of each run (a run
        // of odd length keeps its first "-"); the line is read forward in
        // whole characters, so a two-byte one stays whole.
        std::string out;
        out.reserve(l.size() + l.size() / 2);
        for (std::size_t i = 0; i < l.size();) {
            const unsigned char c = static_cast<unsigned char>(l[i]);
            if (Lead(c) && i + 1 < l.size()) {
                out.append(l, i, 2);
                i += 2;
            } else if (c == '|') {
                out += kBar;
                ++i;
            } else if (c == '-') {
                std::size_t run = 0;
                while (i + run < l.size() && l[i + run] == '-') ++run;
                if (run % 2) out += '-';
                for (std::size_t k = 0; k < run / 2; ++k) out += kRule;
                i += run;
            } else {
                out += char(c);
                ++i;
            }
        }
        l = std::move(out);
    }
    return lines;
}

TsQRAsciiExportFilter::TsQRAsciiExportFilter(const std::string& fileName) : fileName_(fileName) {
    // Created or emptied: a shorter export leaves nothing of an older one.
    file_ = std::fopen(fileName.c_str(), "wb");
    if (!file_) throw EQRPageFileError("生成文件:" + fileName + "出错！");
}

TsQRAsciiExportFilter::~TsQRAsciiExportFilter() {
    if (file_) std::fclose(file_);
}

void TsQRAsciiExportFilter::NewPage() { page_.clear(); }

void TsQRAsciiExportFilter::TextCell(int x, int y, int charWidth, const std::string& cell) {
    const std::size_t column = charWidth > 0 ? std::size_t(std::max(0, (x + charWidth / 2) / charWidth)) : 0;
    std::vector<std::string>& entry = page_[y];
    const std::string gbk = Utf8ToGbk(cell);
    std::size_t from = 0, k = 0;
    while (from <= gbk.size()) {
        std::size_t end = gbk.find("\r\n", from);
        const std::string piece = gbk.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (k == entry.size()) entry.emplace_back();
        std::string& line = entry[k++];
        if (line.size() < column) line.append(column - line.size(), ' ');
        line.replace(column, std::min(piece.size(), line.size() - column), piece);
        if (end == std::string::npos) break;
        from = end + 2;
    }
}

void TsQRAsciiExportFilter::EndPage() {
    std::vector<std::string> lines;
    for (auto& [top, entry] : page_)
        for (std::string& l : entry) lines.push_back(std::move(l));
    page_.clear();
    bool wrote = false;
    for (const std::string& l : DrawTextBoxes(std::move(lines))) {
        if (l.empty()) continue;
        std::fwrite(l.data(), 1, l.size(), file_);
        std::fwrite("\r\n", 1, 2, file_);
        wrote = true;
    }
    if (wrote) std::fwrite(" \r\n \r\n", 1, 6, file_);
}

void TsQRAsciiExportFilter::Finish() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace vq::gridprint
