#include "QrTextExport.h"

#include <algorithm>

#include "Gbk.h"
#include "SysUtils.h"

namespace vq::gridprint {

namespace {

const std::string kCross = Utf8ToGbk("┼"), kDown = Utf8ToGbk("┬"), kUp = Utf8ToGbk("┴"), kLeftT = Utf8ToGbk("├"),
                  kBottomLeft = Utf8ToGbk("└"), kTopLeft = Utf8ToGbk("┌"), kRightT = Utf8ToGbk("┤"),
                  kTopRight = Utf8ToGbk("┐"), kBottomRight = Utf8ToGbk("┘"), kBar = Utf8ToGbk("│"),
                  kRule = Utf8ToGbk("─");

// The single-byte character at byte p of a line, or 0 when p is outside it
// or inside a two-byte character (whose second byte may look like "|").
char At(const std::vector<std::string>& lines, long line, std::size_t p) {
    if (line < 0 || line >= long(lines.size())) return 0;
    const std::string& l = lines[std::size_t(line)];
    std::size_t i = 0;
    while (i < p && i < l.size()) i += IsDBCSLeadByte(static_cast<unsigned char>(l[i])) ? 2 : 1;
    if (i != p || p >= l.size() || IsDBCSLeadByte(static_cast<unsigned char>(l[p]))) return 0;
    return l[p];
}

void InsertBlankLeftOf(std::string& line, std::size_t p) {
    for (std::size_t i = std::min(p, line.empty() ? 0 : line.size() - 1) + 1; i-- > 0;)
        if (i < line.size() && line[i] == ' ') {
            line.insert(i, 1, ' ');
            return;
        }
}

}  // namespace

std::string QrTextCell(const std::string& line, int charsAcross, TAlignment alignment, bool frameTop,
                       bool frameLeft, bool frameRight, bool frameBottom) {
    std::string text = Trim(line);
    if (text.empty()) text = " ";
    if (text.find("￥") != std::string::npos) text += "   ";
    const int inner = charsAcross - int(frameLeft) - int(frameRight);
    if (GbkByteLength(text) > inner) text = GbkLeftBytes(text, std::max(0, inner));
    const int length = GbkByteLength(text);
    if (length < inner) {
        const int room = inner - length;
        int before = 0;
        if (alignment == taRightJustify) before = room;
        if (alignment == taCenter) before = std::max(0, room / 2 - 1);
        text = std::string(std::size_t(before), ' ') + text + std::string(std::size_t(room - before), ' ');
    }
    std::string cell;
    const std::string rule(std::size_t(std::max(0, charsAcross + 1)), '-');
    if (frameTop) cell += rule + "\r\n";
    cell += (frameLeft ? "|" : "") + text + (frameRight ? "|" : "");
    if (frameBottom) cell += "\r\n" + rule;
    return cell;
}

std::vector<std::string> DrawTextBoxes(std::vector<std::string> lines) {
    for (std::string& l : lines) {
        for (std::size_t p; (p = l.find("||")) != std::string::npos;) l[p] = ' ';
    }
    // Junctions, from the end of each line so that the positions still to
    // visit stay where they were.
    for (long L = 0; L < long(lines.size()); ++L) {
        for (std::size_t p = lines[std::size_t(L)].size(); p-- > 0;) {
            std::string& line = lines[std::size_t(L)];
            if (At(lines, L, p) != '-') continue;
            const bool above = At(lines, L - 1, p) == '|', below = At(lines, L + 1, p) == '|';
            if (above && below) {
                line.replace(p, 1, kCross);
            } else if (below) {
                line.replace(p, 1, kDown);
            } else if (above) {
                line.replace(p, 1, kUp);
                if (At(lines, L + 2, p) == '-') {
                    InsertBlankLeftOf(lines[std::size_t(L + 1)], p);
                    if (At(lines, L + 3, p) != '|') lines[std::size_t(L + 2)].insert(p, 1, '-');
                }
                if (At(lines, L + 4, p) == '-' && At(lines, L + 3, p) != '|') {
                    InsertBlankLeftOf(lines[std::size_t(L + 3)], p);
                    lines[std::size_t(L + 4)].insert(p, 1, '-');
                }
            }
        }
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
        // Bars and pairs of rules, from the end; the line is cut into its
        // characters first, reading forward, so a two-byte one stays whole.
        std::vector<std::string> units;
        for (std::size_t i = 0; i < l.size();) {
            const std::size_t n = IsDBCSLeadByte(static_cast<unsigned char>(l[i])) && i + 1 < l.size() ? 2 : 1;
            units.push_back(l.substr(i, n));
            i += n;
        }
        std::string out;
        for (std::size_t u = units.size(); u-- > 0;) {
            if (units[u] == "|") {
                out.insert(0, kBar);
            } else if (units[u] == "-" && u > 0 && units[u - 1] == "-") {
                out.insert(0, kRule);
                --u;
            } else {
                out.insert(0, units[u]);
            }
        }
        l = out;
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
