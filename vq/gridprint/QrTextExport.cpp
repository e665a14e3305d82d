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
// over a page costs what its bytes cost. The junction pass looks at most
// six neighbouring lines at once, so eight maps, reused line after line,
// hold all it needs without a map being made for every line of the page.
class CharMaps {
public:
    explicit CharMaps(const std::vector<std::string>& lines) : lines_(lines) {}
    char At(long line, std::size_t p) {
        const std::vector<char>* m = Find(line);
        return m && p < m->size() ? (*m)[p] : 0;
    }
    // The map of a line of the page; null outside the page.
    const std::vector<char>* Find(long line) {
        if (line < 0 || line >= long(lines_.size())) return nullptr;
        return &Map(line);
    }
    const std::vector<char>& Map(long line) {
        Slot& s = slots_[std::size_t(line) % kSlots];
        if (s.line != line) Make(s, line);
        return s.map;
    }
    void Changed(long line) {
        Slot& s = slots_[std::size_t(line) % kSlots];
        if (s.line == line) s.line = -1;
    }

private:
    static constexpr std::size_t kSlots = 8;
    struct Slot {
        long line = -1;
        std::vector<char> map;
    };
    void Make(Slot& s, long line) {
        const std::string& l = lines_[std::size_t(line)];
        std::vector<char>& m = s.map;
        m.assign(l.size(), 0);
        for (std::size_t i = 0; i < l.size();) {
            if (Lead(static_cast<unsigned char>(l[i]))) {
                i += 2;
            } else {
                m[i] = l[i];
                ++i;
            }
        }
        s.line = line;
    }
    const std::vector<std::string>& lines_;
    Slot slots_[kSlots];
};

void InsertBlankLeftOf(std::string& line, std::size_t p) {
    for (std::size_t i = std::min(p, line.empty() ? 0 : line.size() - 1) + 1; i-- > 0;)
        if (i < line.size() && line[i] == ' ') {
            line.insert(i, 1, ' ');
            return;
        }
}

// A run of bars becomes blanks and one bar; then each "-" crossed by a bar
// above or below becomes its junction.
void JoinRules(std::vector<std::string>& lines) {
    for (std::string& l : lines) {
        // Nothing before a replaced bar changes, so the search goes on from it.
        for (std::size_t p = 0; (p = l.find("||", p)) != std::string::npos;) l[p] = ' ';
    }
    // Junctions, from the end of each line so that the positions still to
    // visit stay where they were.
    CharMaps at(lines);
    std::vector<std::pair<std::size_t, const std::string*>> glyphs;
    std::string joined;
    for (long L = 0; L < long(lines.size()); ++L) {
        // A line of text without a rule has no junction to make.
        if (lines[std::size_t(L)].find('-') == std::string::npos) continue;
        glyphs.clear();
        // The maps of the line and its neighbours, read again whenever the
        // lines below change under the pass.
        const std::vector<char>*here = &at.Map(L), *up = at.Find(L - 1), *down = at.Find(L + 1);
        for (std::size_t p = lines[std::size_t(L)].size(); p-- > 0;) {
            if (p >= here->size() || (*here)[p] != '-') continue;
            const bool above = up && p < up->size() && (*up)[p] == '|';
            const bool below = down && p < down->size() && (*down)[p] == '|';
            if (above && below) {
                glyphs.push_back({p, &kCross});
            } else if (below) {
                glyphs.push_back({p, &kDown});
            } else if (above) {
                glyphs.push_back({p, &kUp});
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
                here = &at.Map(L), up = at.Find(L - 1), down = at.Find(L + 1);
            }
        }
        if (glyphs.empty()) continue;
        // The glyphs go in once the line is read: each replaces a "-" at a
        // position the pass had already left behind.
        std::string& line = lines[std::size_t(L)];
        joined.clear();
        joined.reserve(line.size() + glyphs.size() * 2);
        std::size_t from = 0;
        for (auto g = glyphs.rbegin(); g != glyphs.rend(); ++g) {
            joined.append(line, from, g->first - from);
            joined += *g->second;
            from = g->first + 1;
        }
        joined.append(line, from, std::string::npos);
        line.swap(joined);
        at.Changed(L);
    }
}

// The corners and ends of a joined line, then its bars and rules as box
// characters, appended to out.
void FinishLine(std::string& l, std::string& out) {
    // A table indented by the page's margin starts after its blanks.
    const std::size_t lead = std::min(l.find_first_not_of(' '), l.size());
    auto startsWith = [&](const std::string& g) { return l.compare(lead, g.size(), g) == 0; };
    auto endsWith = [&](const std::string& g1, char g2) {
        return l.size() >= g1.size() + 1 && l.back() == g2 &&
               l.compare(l.size() - g1.size() - 1, g1.size(), g1) == 0;
    };
    if (startsWith(kCross)) l.replace(lead, kCross.size(), kLeftT);
    else if (startsWith(kUp)) l.replace(lead, kUp.size(), kBottomLeft);
    else if (startsWith(kDown)) l.replace(lead, kDown.size(), kTopLeft);
    if (endsWith(kCross, '-')) l.replace(l.size() - kCross.size() - 1, kCross.size() + 1, kRightT);
    else if (endsWith(kDown, '-')) l.replace(l.size() - kDown.size() - 1, kDown.size() + 1, kTopRight);
    else if (endsWith(kUp, '-')) l.replace(l.size() - kUp.size() - 1, kUp.size() + 1, kBottomRight);
    // Bars, and rules in pairs counted from the end of each run (a run
    // of odd length keeps its first "-"); the line is read forward in
    // whole characters, so a two-byte one stays whole.
    const std::size_t n = l.size();
    const char* d = l.data();
    std::size_t i = 0;
    while (i < n) {
        // Text up to the next rule or bar goes across as it stands.
        std::size_t k = i;
        while (k < n) {
            const unsigned char c = static_cast<unsigned char>(d[k]);
            if (Lead(c) && k + 1 < n) k += 2;
            else if (c == '|' || c == '-') break;
            else ++k;
        }
        out.append(d + i, k - i);
        i = k;
        if (i >= n) break;
        if (d[i] == '|') {
            out.append(kBar.data(), kBar.size());
            ++i;
            continue;
        }
        std::size_t run = 0;
        while (i + run < n && d[i + run] == '-') ++run;
        if (run % 2) out += '-';
        for (std::size_t r = 0; r < run / 2; ++r) out += kRule;
        i += run;
    }
}

}  // namespace

namespace {

// Appends the line filled to inner bytes of GBK, cut when longer.
void AppendFilledLine(std::string& out, const std::string& line, int inner, TAlignment alignment) {
    std::size_t b = 0, e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) <= ' ') --e;
    std::string_view text(line.data() + b, e - b);
    std::string owned;
    if (text.empty()) text = " ";
    if (text.find("￥") != std::string_view::npos) owned.assign(text), owned += "   ", text = owned;
    int length = GbkByteLength(text);
    if (length > inner) {
        owned = GbkLeftBytes(text, std::max(0, inner));
        text = owned;
        length = GbkByteLength(text);
    }
    int before = 0, after = 0;
    if (length < inner) {
        const int room = inner - length;
        if (alignment == taRightJustify) before = room;
        if (alignment == taCenter) before = std::max(0, room / 2 - 1);
        after = room - before;
    }
    out.append(std::size_t(before), ' ');
    out.append(text);
    out.append(std::size_t(after), ' ');
}

}  // namespace

std::string QrTextCell(const std::string& line, int charsAcross, TAlignment alignment, bool frameTop,
                       bool frameLeft, bool frameRight, bool frameBottom) {
    return QrTextCell(std::vector<std::string>{line}, charsAcross, alignment, frameTop, frameLeft, frameRight,
                      frameBottom);
}

std::string QrTextCell(const std::vector<std::string>& lines, int charsAcross, TAlignment alignment,
                       bool frameTop, bool frameLeft, bool frameRight, bool frameBottom) {
    std::string cell;
    AppendQrTextCell(cell, lines, charsAcross, alignment, frameTop, frameLeft, frameRight, frameBottom);
    return cell;
}

void AppendQrTextCell(std::string& cell, const std::vector<std::string>& lines, int charsAcross, TAlignment alignment,
                      bool frameTop, bool frameLeft, bool frameRight, bool frameBottom) {
    const int inner = charsAcross - int(frameLeft) - int(frameRight);
    const std::size_t ruleLength = std::size_t(std::max(0, charsAcross + 1));
    if (frameTop) cell.append(ruleLength, '-'), cell += "\r\n";
    static const std::string kNone;
    const std::size_t count = std::max<std::size_t>(1, lines.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) cell += "\r\n";
        if (frameLeft) cell += '|';
        AppendFilledLine(cell, lines.empty() ? kNone : lines[i], inner, alignment);
        if (frameRight) cell += '|';
    }
    if (frameBottom) cell += "\r\n", cell.append(ruleLength, '-');
}

std::vector<std::string> DrawTextBoxes(std::vector<std::string> lines) {
    JoinRules(lines);
    std::string out;
    for (std::string& l : lines) {
        out.clear();
        FinishLine(l, out);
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

std::vector<std::string>& TsQRAsciiExportFilter::LinesAt(int y) {
    // Cells come down the page in order: the newest top is almost always
    // the one asked for, or one below it.
    if (page_.empty() || page_.back().first < y) return page_.emplace_back(y, std::vector<std::string>{}).second;
    if (page_.back().first == y) return page_.back().second;
    auto it = std::lower_bound(page_.begin(), page_.end(), y, [](const auto& e, int top) { return e.first < top; });
    if (it == page_.end() || it->first != y) it = page_.insert(it, {y, {}});
    return it->second;
}

void TsQRAsciiExportFilter::TextCell(int x, int y, int charWidth, const std::string& cell) {
    const std::size_t column = charWidth > 0 ? std::size_t(std::max(0, (x + charWidth / 2) / charWidth)) : 0;
    std::vector<std::string>& entry = LinesAt(y);
    gbk_.resize(cell.size());
    gbk_.resize(Utf8ToGbkInto(cell, gbk_.data()));
    const std::string_view gbk(gbk_);
    std::size_t from = 0, k = 0;
    while (from <= gbk.size()) {
        const std::size_t end = gbk.find("\r\n", from);
        const std::string_view piece = gbk.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        if (k == entry.size()) entry.emplace_back().reserve(std::min<std::size_t>(widest_, 512));
        std::string& line = entry[k++];
        if (line.size() < column) line.append(column - line.size(), ' ');
        line.replace(column, std::min(piece.size(), line.size() - column), piece);
        widest_ = std::max(widest_, line.size());
        if (end == std::string_view::npos) break;
        from = end + 2;
    }
}

void TsQRAsciiExportFilter::EndPage() {
    std::vector<std::string> lines;
    for (auto& [top, entry] : page_)
        for (std::string& l : entry) lines.push_back(std::move(l));
    page_.clear();
    JoinRules(lines);
    // Written a block at a time rather than a line at a time.
    constexpr std::size_t kBlock = 1 << 16;
    std::string out;
    out.reserve(kBlock + 1024);
    bool wrote = false;
    for (std::string& l : lines) {
        if (l.empty()) continue;
        FinishLine(l, out);
        out += "\r\n";
        wrote = true;
        if (out.size() >= kBlock) std::fwrite(out.data(), 1, out.size(), file_), out.clear();
    }
    if (wrote) out += " \r\n \r\n";
    if (!out.empty()) std::fwrite(out.data(), 1, out.size(), file_);
}

void TsQRAsciiExportFilter::Finish() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace vq::gridprint
