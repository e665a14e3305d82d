#include "QrTextExport.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string_view>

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
    // lines holds the page's lines from index base on.
    CharMaps(const std::deque<std::string>& lines, const long& base) : lines_(lines), base_(base) {}
    char At(long line, std::size_t p) {
        const std::string_view m = Map(line);
        return p < m.size() ? m[p] : 0;
    }
    // The map of a line; empty outside the page.
    std::string_view Map(long line) {
        if (line < base_ || line >= base_ + long(lines_.size())) return {};
        Slot& s = slots_[std::size_t(line) % kSlots];
        if (s.line != line) Make(s, line);
        return s.view;
    }
    void Changed(long line) {
        Slot& s = slots_[std::size_t(line) % kSlots];
        if (s.line == line) s.line = -1;
    }
    void Forget() {
        for (Slot& s : slots_) s.line = -1;
    }

private:
    static constexpr std::size_t kSlots = 8;
    struct Slot {
        long line = -1;
        std::vector<char> map;
        std::string_view view;  // the map, or the line itself when it has no two-byte character
    };
    void Make(Slot& s, long line) {
        const std::string& l = lines_[std::size_t(line - base_)];
        s.line = line;
        std::size_t i = 0;
        while (i < l.size() && !Lead(static_cast<unsigned char>(l[i]))) ++i;
        if (i == l.size()) {
            s.view = l;
            return;
        }
        std::vector<char>& m = s.map;
        m.assign(l.begin(), l.begin() + std::ptrdiff_t(i));
        m.resize(l.size(), 0);
        while (i < l.size()) {
            if (Lead(static_cast<unsigned char>(l[i]))) {
                i += 2;
            } else {
                m[i] = l[i];
                ++i;
            }
        }
        s.view = std::string_view(m.data(), m.size());
    }
    const std::deque<std::string>& lines_;
    const long& base_;
    Slot slots_[kSlots];
};

// The last "|" of a line's map before position end.
std::size_t LastBar(std::string_view map, std::size_t end) {
    const std::size_t n = std::min(end, map.size());
    if (n == 0) return std::string_view::npos;
    const void* at = memrchr(map.data(), '|', n);
    return at ? std::size_t(static_cast<const char*>(at) - map.data()) : std::string_view::npos;
}

void InsertBlankLeftOf(std::string& line, std::size_t p) {
    for (std::size_t i = std::min(p, line.empty() ? 0 : line.size() - 1) + 1; i-- > 0;)
        if (i < line.size() && line[i] == ' ') {
            line.insert(i, 1, ' ');
            return;
        }
}

}  // namespace

// Joins the rules of a page's lines as they come, top to bottom: a run of
// bars becomes blanks and one bar, then each "-" crossed by a bar above or
// below becomes its junction. A line is handed on once no line still to
// come can change it, so a long page is joined in a window of a few lines
// rather than held whole.
class TRuleJoiner {
public:
    TRuleJoiner() : at_(lines_, base_) {}

    // Starts a page, keeping the room the last one took.
    void Reset() {
        lines_.clear();
        base_ = next_ = 0;
        at_.Forget();
    }

    void Add(std::string line) {
        // Nothing before a replaced bar changes, so the search goes on from it.
        for (std::size_t p = 0; (p = line.find("||", p)) != std::string::npos;) line[p] = ' ';
        lines_.push_back(std::move(line));
    }

    // Joins what the lines so far allow and hands each line that is done to
    // done(std::string&); at the end of the page, every line.
    template <class F>
    void Run(bool end, F&& done) {
        // Joining a line looks four lines below it.
        while (next_ < base_ + long(lines_.size()) && (end || next_ + 4 < base_ + long(lines_.size()))) Join(next_++);
        // The line below a line reads it as it was joined.
        while (!lines_.empty() && (end || base_ < next_ - 1)) {
            done(lines_.front());
            lines_.pop_front();
            ++base_;
        }
        if (end) base_ = next_ = 0;
    }

private:
    std::string& Line(long L) { return lines_[std::size_t(L - base_)]; }

    // Junctions, from the end of the line so that the positions still to
    // visit stay where they were.
    void Join(long L) {
        // A line of text without a rule has no junction to make.
        if (Line(L).find('-') == std::string::npos) return;
        glyphs_.clear();
        // The maps of the line and its neighbours, read again whenever the
        // lines below change under the pass.
        std::string_view here = at_.Map(L), up = at_.Map(L - 1), down = at_.Map(L + 1);
        // Only a "-" under or over a bar becomes a junction: the pass goes
        // from bar to bar of the neighbours, not through every "-".
        for (std::size_t p = Line(L).size(); p > 0;) {
            const std::size_t overBar = LastBar(up, p), underBar = LastBar(down, p);
            if (overBar == std::string_view::npos && underBar == std::string_view::npos) break;
            p = overBar == std::string_view::npos   ? underBar
                : underBar == std::string_view::npos ? overBar
                                                     : std::max(overBar, underBar);
            if (p >= here.size() || here[p] != '-') continue;
            const bool above = p < up.size() && up[p] == '|';
            const bool below = p < down.size() && down[p] == '|';
            if (above && below) {
                glyphs_.push_back({p, &kCross});
            } else if (below) {
                glyphs_.push_back({p, &kDown});
            } else if (above) {
                glyphs_.push_back({p, &kUp});
                if (at_.At(L + 2, p) == '-') {
                    InsertBlankLeftOf(Line(L + 1), p);
                    at_.Changed(L + 1);
                    if (at_.At(L + 3, p) != '|') Line(L + 2).insert(p, 1, '-'), at_.Changed(L + 2);
                }
                if (at_.At(L + 4, p) == '-' && at_.At(L + 3, p) != '|') {
                    InsertBlankLeftOf(Line(L + 3), p);
                    Line(L + 4).insert(p, 1, '-');
                    at_.Changed(L + 3), at_.Changed(L + 4);
                }
                here = at_.Map(L), up = at_.Map(L - 1), down = at_.Map(L + 1);
            }
        }
        if (glyphs_.empty()) return;
        // The glyphs go in once the line is read: each replaces a "-" at a
        // position the pass had already left behind.
        std::string& line = Line(L);
        joined_.clear();
        joined_.reserve(line.size() + glyphs_.size() * 2);
        std::size_t from = 0;
        for (auto g = glyphs_.rbegin(); g != glyphs_.rend(); ++g) {
            joined_.append(line, from, g->first - from);
            joined_ += *g->second;
            from = g->first + 1;
        }
        joined_.append(line, from, std::string::npos);
        line.swap(joined_);
        at_.Changed(L);
    }

    std::deque<std::string> lines_;
    long base_ = 0;  // the page's index of lines_.front()
    long next_ = 0;  // the next line to join
    CharMaps at_;
    std::vector<std::pair<std::size_t, const std::string*>> glyphs_;
    std::string joined_;
};

namespace {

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

// The longest start of a GBK text that takes at most n bytes, never half a
// character.
std::size_t GbkCut(std::string_view gbk, std::size_t n) {
    std::size_t i = 0;
    while (i < gbk.size()) {
        const std::size_t w = Lead(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size() ? 2 : 1;
        if (i + w > n) break;
        i += w;
    }
    return i;
}

// Whether a GBK text holds "￥" as a character of its own (its two bytes
// may also stand across two neighbouring characters).
bool HoldsYuan(std::string_view gbk) {
    for (std::size_t i = 0; i + 1 < gbk.size();) {
        const unsigned char c = static_cast<unsigned char>(gbk[i]);
        if (!Lead(c)) {
            ++i;
            continue;
        }
        if (c == 0xA3 && static_cast<unsigned char>(gbk[i + 1]) == 0xA4) return true;
        i += 2;
    }
    return false;
}

// Appends the GBK line filled to inner bytes, cut when longer.
void AppendFilledLine(std::string& out, std::string_view line, int inner, TAlignment alignment) {
    std::size_t b = 0, e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) <= ' ') --e;
    std::string_view text = line.substr(b, e - b);
    if (text.empty()) text = " ";
    // Money keeps three blanks after it, as far as the room goes; a text
    // cut to the room keeps none.
    const std::size_t room = std::size_t(std::max(0, inner));
    std::size_t length = text.size();
    if (text.size() > room) text = text.substr(0, GbkCut(text, room)), length = text.size();
    else if (HoldsYuan(text)) length = std::min(room, text.size() + 3);
    std::size_t before = 0, after = 0;
    if (length < room) {
        const std::size_t rest = room - length;
        if (alignment == taRightJustify) before = rest;
        if (alignment == taCenter) before = rest / 2 >= 1 ? rest / 2 - 1 : 0;
        after = rest - before;
    }
    out.append(before, ' ');
    out.append(text);
    out.append(length - text.size() + after, ' ');
}

}  // namespace

std::string QrTextCell(const std::string& line, int charsAcross, TAlignment alignment, bool frameTop,
                       bool frameLeft, bool frameRight, bool frameBottom) {
    return QrTextCell(std::vector<std::string>{line}, charsAcross, alignment, frameTop, frameLeft, frameRight,
                      frameBottom);
}

std::string QrTextCell(const std::vector<std::string>& lines, int charsAcross, TAlignment alignment,
                       bool frameTop, bool frameLeft, bool frameRight, bool frameBottom) {
    std::vector<std::string> gbk;
    for (const std::string& l : lines) gbk.push_back(Utf8ToGbk(l));
    std::string cell;
    AppendQrTextCellGbk(cell, gbk, charsAcross, alignment, frameTop, frameLeft, frameRight, frameBottom);
    return GbkToUtf8(cell);
}

void AppendQrTextCellGbk(std::string& cell, const std::vector<std::string>& lines, int charsAcross,
                         TAlignment alignment, bool frameTop, bool frameLeft, bool frameRight, bool frameBottom) {
    const int inner = charsAcross - int(frameLeft) - int(frameRight);
    const std::size_t ruleLength = std::size_t(std::max(0, charsAcross + 1));
    if (frameTop) cell.append(ruleLength, '-'), cell += "\r\n";
    const std::size_t count = std::max<std::size_t>(1, lines.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) cell += "\r\n";
        if (frameLeft) cell += '|';
        AppendFilledLine(cell, lines.empty() ? std::string_view() : std::string_view(lines[i]), inner, alignment);
        if (frameRight) cell += '|';
    }
    if (frameBottom) cell += "\r\n", cell.append(ruleLength, '-');
}

std::vector<std::string> DrawTextBoxes(std::vector<std::string> lines) {
    TRuleJoiner joiner;
    for (std::string& l : lines) joiner.Add(std::move(l));
    std::vector<std::string> out;
    joiner.Run(true, [&](std::string& l) {
        std::string boxed;
        FinishLine(l, boxed);
        out.push_back(std::move(boxed));
    });
    return out;
}

TsQRAsciiExportFilter::TsQRAsciiExportFilter(const std::string& fileName) : fileName_(fileName) {
    // Created or emptied: a shorter export leaves nothing of an older one.
    file_ = std::fopen(fileName.c_str(), "wb");
    if (!file_) throw EQRPageFileError("生成文件:" + fileName + "出错！");
}

TsQRAsciiExportFilter::~TsQRAsciiExportFilter() {
    if (file_) std::fclose(file_);
}

void TsQRAsciiExportFilter::NewPage() {
    page_.clear();
    if (joiner_) joiner_->Reset();
    else joiner_ = std::make_unique<TRuleJoiner>();
    wrote_ = false;
}

std::vector<std::string>& TsQRAsciiExportFilter::LinesAt(int y) {
    // Cells come down the page in order: the newest top is almost always
    // the one asked for, or one below it.
    if (page_.empty() || page_.back().first < y) return page_.emplace_back(y, SpareTop()).second;
    if (page_.back().first == y) return page_.back().second;
    auto it = std::lower_bound(page_.begin(), page_.end(), y, [](const auto& e, int top) { return e.first < top; });
    if (it == page_.end() || it->first != y) it = page_.insert(it, {y, SpareTop()});
    return it->second;
}

void TsQRAsciiExportFilter::TextCell(int x, int y, int charWidth, const std::string& cell) {
    const std::size_t column = charWidth > 0 ? std::size_t(std::max(0, (x + charWidth / 2) / charWidth)) : 0;
    std::vector<std::string>& entry = LinesAt(y);
    const std::string_view gbk(cell);
    std::size_t from = 0, k = 0;
    while (from <= gbk.size()) {
        const std::size_t end = gbk.find("\r\n", from);
        const std::string_view piece = gbk.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        if (k == entry.size()) entry.push_back(SpareLine());
        std::string& line = entry[k++];
        if (line.size() < column) line.append(column - line.size(), ' ');
        line.replace(column, std::min(piece.size(), line.size() - column), piece);
        widest_ = std::max(widest_, line.size());
        if (end == std::string_view::npos) break;
        from = end + 2;
    }
}

void TsQRAsciiExportFilter::Settled(int y) {
    if (!joiner_) return;
    auto it = page_.begin();
    for (; it != page_.end() && it->first < y; ++it) Hand(it->second);
    if (it == page_.begin()) return;
    page_.erase(page_.begin(), it);
    joiner_->Run(false, [this](std::string& l) { Write(l); });
}

std::vector<std::string> TsQRAsciiExportFilter::SpareTop() {
    if (spareTops_.empty()) return {};
    std::vector<std::string> top = std::move(spareTops_.back());
    spareTops_.pop_back();
    return top;
}

std::string TsQRAsciiExportFilter::SpareLine() {
    if (spareLines_.empty()) {
        std::string line;
        line.reserve(std::min<std::size_t>(widest_, 512));
        return line;
    }
    std::string line = std::move(spareLines_.back());
    spareLines_.pop_back();
    return line;
}

void TsQRAsciiExportFilter::Hand(std::vector<std::string>& top) {
    for (std::string& l : top) joiner_->Add(std::move(l));
    top.clear();
    spareTops_.push_back(std::move(top));
}

void TsQRAsciiExportFilter::Write(std::string& line) {
    if (!line.empty()) {
        FinishLine(line, out_);
        out_ += "\r\n";
        wrote_ = true;
    }
    line.clear();
    spareLines_.push_back(std::move(line));
    // Written a block at a time rather than a line at a time.
    if (out_.size() >= (1u << 16)) std::fwrite(out_.data(), 1, out_.size(), file_), out_.clear();
}

void TsQRAsciiExportFilter::EndPage() {
    if (!joiner_) joiner_ = std::make_unique<TRuleJoiner>();
    for (auto& [top, entry] : page_) Hand(entry);
    page_.clear();
    joiner_->Run(true, [this](std::string& l) { Write(l); });
    if (wrote_) out_ += " \r\n \r\n";
    wrote_ = false;
    if (!out_.empty()) std::fwrite(out_.data(), 1, out_.size(), file_);
    out_.clear();
}

void TsQRAsciiExportFilter::Finish() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace vq::gridprint
