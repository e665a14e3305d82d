#include "QrTextExport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>

#include "Gbk.h"
#include "SysUtils.h"

namespace vq::gridprint {

namespace {

// The lead byte of a two-byte character of code page 936 (0x81..0xFE), or
// of a page's mark for a four-byte one (0xFF, which no character of the
// code page uses); inline, as the passes over a page ask it of every byte.
// Not 0x80: the code page's one-byte euro sign, which must stand alone, or
// a euro against a cell's right rule takes the rule for its second byte.
inline bool Lead(unsigned char c) { return c >= 0x81; }

// A four-byte character (GB18030, beyond GBK) shows two columns wide, as
// every Chinese character does, but a page is laid out a byte a column: on
// the page it stands as a mark of two bytes, a lead byte that no character
// has and a trail as GBK's (never a bar), and gets its own bytes back as
// its line is written. A page has 189 marks; the four-byte characters of a
// page beyond them keep their bytes, and their line's rules stand two
// columns to the left for each.
constexpr unsigned char kMarkLead = 0xFF;
constexpr std::size_t kMarks = 189;  // trails 0x40..0xFE less 0x7C and 0x7F
inline bool MarkLead(unsigned char c) { return c == kMarkLead; }
inline unsigned char MarkTrail(std::size_t k) {
    const std::size_t t = 0x40 + k;
    return static_cast<unsigned char>(t + (t >= 0x7C) + (t >= 0x7E));
}
inline std::size_t MarkIndex(unsigned char trail) {
    return std::size_t(trail) - 0x40 - (trail > 0x7C) - (trail > 0x7F);
}

// Eight bytes of a line at once: most of a page is blanks, digits and
// rules, which the passes below copy or count a word at a time.
constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
inline std::uint64_t Load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
// The high bit of each byte of w that is b; above the first such byte a
// flag may be false, so only the lowest flag is to be trusted.
inline std::uint64_t BytesOf(std::uint64_t w, unsigned char b) {
    const std::uint64_t v = w ^ (kOnes * b);
    return (v - kOnes) & ~v & kHighs;
}
// The number of bytes of the word before the lowest flagged one.
inline std::size_t BytesBefore(std::uint64_t flags) { return std::size_t(__builtin_ctzll(flags)) / 8; }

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
        const std::size_t n = l.size();
        const char* d = l.data();
        std::size_t i = 0;
        while (i + 8 <= n && !(Load8(d + i) & kHighs)) i += 8;
        while (i < n && !Lead(static_cast<unsigned char>(d[i]))) ++i;
        if (i == n) {
            s.view = l;
            return;
        }
        std::vector<char>& v = s.map;
        v.resize(n);
        char* m = v.data();
        std::memcpy(m, d, i);
        while (i < n) {
            if (i + 8 <= n) {
                // Single bytes up to the next byte that may lead a character.
                const std::uint64_t w = Load8(d + i);
                std::memcpy(m + i, &w, 8);
                const std::uint64_t high = w & kHighs;
                if (!high) {
                    i += 8;
                    continue;
                }
                i += BytesBefore(high);
            }
            if (Lead(static_cast<unsigned char>(d[i]))) {
                m[i] = 0;
                if (i + 1 < n) m[i + 1] = 0;
                i += 2;
            } else {
                m[i] = d[i];
                ++i;
            }
        }
        s.view = std::string_view(m, n);
    }
    const std::deque<std::string>& lines_;
    const long& base_;
    Slot slots_[kSlots];
};

// Whether byte p of a line is the second of a two-byte character: the
// bytes that may lead a character just before it are an odd run (the byte
// before the run ends a character, as no lead byte can stand there).
bool SecondByte(const char* line, std::size_t p) {
    std::size_t run = 0;
    while (run < p && Lead(static_cast<unsigned char>(line[p - run - 1]))) ++run;
    return run % 2 == 1;
}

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
        // A run of bars becomes blanks and its last bar; a "|" that is the
        // second byte of a character before a bar is no bar and stays.
        char* d = line.data();
        const std::size_t n = line.size();
        for (std::size_t p = 0; p + 1 < n; ++p) {
            const void* at = std::memchr(d + p, '|', n - 1 - p);
            if (!at) break;
            p = std::size_t(static_cast<const char*>(at) - d);
            if (d[p + 1] == '|' && !SecondByte(d, p)) d[p] = ' ';
        }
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
// characters, and its marks as the characters they stand for (`marks`, by
// number; none for a line without), appended to out.
void FinishLine(std::string& l, std::string& out, const std::vector<std::array<char, 4>>* marks = nullptr) {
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
    // whole characters, so a two-byte one stays whole. No character takes
    // more than twice its bytes boxed (a mark gives four), so the boxed
    // line is written straight into room made for that.
    const std::size_t n = l.size(), at = out.size();
    out.resize(at + 2 * n);
    const char* d = l.data();
    char* o = out.data() + at;
    const char bar0 = kBar[0], bar1 = kBar[1], rule0 = kRule[0], rule1 = kRule[1];
    const char rules[8] = {rule0, rule1, rule0, rule1, rule0, rule1, rule0, rule1};
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            // Text goes across as it stands up to the next bar, rule or
            // byte that may lead a character. The word fits at o: no byte
            // read so far took more than two, and eight are still to read.
            const std::uint64_t w = Load8(d + i);
            std::memcpy(o, &w, 8);
            const std::uint64_t stop = (w & kHighs) | BytesOf(w, '|') | BytesOf(w, '-');
            if (!stop) {
                o += 8, i += 8;
                continue;
            }
            const std::size_t k = BytesBefore(stop);
            o += k, i += k;
        }
        const unsigned char c = static_cast<unsigned char>(d[i]);
        if (c == '|') {
            *o++ = bar0, *o++ = bar1;
            ++i;
        } else if (c == '-') {
            std::size_t run = 1;
            while (i + run + 8 <= n && Load8(d + i + run) == kOnes * '-') run += 8;
            while (i + run < n && d[i + run] == '-') ++run;
            if (run % 2) *o++ = '-';
            // A rule's two bytes stand in for two "-": the run keeps its length.
            std::size_t pairs = run / 2;
            for (; pairs >= 4; pairs -= 4) std::memcpy(o, rules, 8), o += 8;
            for (; pairs > 0; --pairs) *o++ = rule0, *o++ = rule1;
            i += run;
        } else if (Lead(c) && i + 1 < n) {
            if (marks && MarkLead(c)) {
                const std::size_t k = MarkIndex(static_cast<unsigned char>(d[i + 1]));
                if (k < marks->size()) {
                    std::memcpy(o, (*marks)[k].data(), 4), o += 4;
                    i += 2;
                    continue;
                }
            }
            *o++ = d[i], *o++ = d[i + 1];
            i += 2;
        } else {
            *o++ = d[i++];
        }
    }
    out.resize(std::size_t(o - out.data()));
}

}  // namespace

namespace {

// The bytes of the longest start of a GBK text that takes at most
// `columns` display columns, never half a character; its columns go to
// `taken`.
std::size_t GbkCut(std::string_view gbk, std::size_t columns, std::size_t& taken) {
    std::size_t i = 0;
    taken = 0;
    while (i < gbk.size()) {
        const std::size_t bytes = std::size_t(GbkCharBytes(gbk, i)), w = std::min<std::size_t>(bytes, 2);
        if (taken + w > columns) break;
        i += bytes;
        taken += w;
    }
    return i;
}

// Whether a GBK text holds "￥" as a character of its own (its two bytes
// may also stand across two neighbouring characters).
bool HoldsYuan(std::string_view gbk) {
    if (!std::memchr(gbk.data(), 0xA3, gbk.size())) return false;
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

// A line of a cell as it goes into its room: trimmed (a blank for none)
// and cut to the room's display columns, never inside a character.
struct CellLine {
    std::string_view text;
    std::size_t columns;
    bool cut;
    // The bytes the line takes filled to its room: a four-byte character
    // takes two more than its columns.
    std::size_t Bytes(std::size_t room) const { return room + text.size() - columns; }
};

CellLine FitLine(std::string_view line, std::size_t room) {
    std::size_t b = 0, e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) <= ' ') --e;
    CellLine fit{line.substr(b, e - b), 0, false};
    if (fit.text.empty()) fit.text = " ";
    fit.columns = std::size_t(GbkDisplayColumns(fit.text));
    if (fit.columns > room) fit.text = fit.text.substr(0, GbkCut(fit.text, room, fit.columns)), fit.cut = true;
    return fit;
}

// Writes the fitted line filled to room columns at o; returns the end of
// what it wrote, fit.Bytes(room) on.
char* FillLine(char* o, const CellLine& fit, std::size_t room, TAlignment alignment) {
    // Money keeps three blanks after it, as far as the room goes; a text
    // cut to the room keeps none.
    std::size_t length = fit.columns;
    if (!fit.cut && HoldsYuan(fit.text)) length = std::min(room, fit.columns + 3);
    std::size_t before = 0;
    if (length < room) {
        const std::size_t rest = room - length;
        if (alignment == taRightJustify) before = rest;
        if (alignment == taCenter) before = rest / 2 >= 1 ? rest / 2 - 1 : 0;
    }
    const std::size_t bytes = fit.Bytes(room);
    std::memset(o, ' ', bytes);
    if (!fit.text.empty()) std::memcpy(o + before, fit.text.data(), fit.text.size());
    return o + bytes;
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
    const std::size_t room = std::size_t(std::max(0, charsAcross - int(frameLeft) - int(frameRight)));
    const std::size_t ruleLength = std::size_t(std::max(0, charsAcross + 1));
    const std::size_t count = std::max<std::size_t>(1, lines.size());
    auto line = [&](std::size_t i) { return FitLine(lines.empty() ? std::string_view() : lines[i], room); };
    // Every line is its room wide, so the cell's size is known before a
    // byte of it is written.
    std::size_t size = (frameTop ? ruleLength + 2 : 0) + (count - 1) * 2 + (frameBottom ? ruleLength + 2 : 0);
    for (std::size_t i = 0; i < count; ++i) size += std::size_t(frameLeft) + line(i).Bytes(room) + std::size_t(frameRight);
    const std::size_t at = cell.size();
    cell.resize(at + size);
    char* o = cell.data() + at;
    if (frameTop) std::memset(o, '-', ruleLength), o += ruleLength, *o++ = '\r', *o++ = '\n';
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) *o++ = '\r', *o++ = '\n';
        if (frameLeft) *o++ = '|';
        o = FillLine(o, line(i), room, alignment);
        if (frameRight) *o++ = '|';
    }
    if (frameBottom) *o++ = '\r', *o++ = '\n', std::memset(o, '-', ruleLength);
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
    marks_.clear();
    markOf_.clear();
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

std::string_view TsQRAsciiExportFilter::Marked(const std::string& cell) {
    const std::size_t n = cell.size();
    const char* d = cell.data();
    std::size_t i = 0;
    int bytes = 1;
    while (i < n) {
        while (i + 8 <= n && !(Load8(d + i) & kHighs)) i += 8;
        if (i >= n) break;
        bytes = static_cast<unsigned char>(d[i]) < 0x81 ? 1 : GbkCharBytes(cell, i);
        if (bytes == 4) break;
        i += std::size_t(bytes);
    }
    if (i >= n) return cell;
    marked_.assign(cell, 0, i);
    while (i < n) {
        bytes = static_cast<unsigned char>(d[i]) < 0x81 ? 1 : GbkCharBytes(cell, i);
        if (bytes == 4) {
            std::uint32_t key;
            std::memcpy(&key, d + i, 4);
            auto found = markOf_.find(key);
            if (found == markOf_.end() && marks_.size() < kMarks) {
                found = markOf_.emplace(key, marks_.size()).first;
                marks_.push_back({d[i], d[i + 1], d[i + 2], d[i + 3]});
            }
            if (found != markOf_.end()) {
                const std::size_t k = found->second;
                marked_ += char(kMarkLead);
                marked_ += char(MarkTrail(k));
                i += 4;
                continue;
            }
        }
        marked_.append(d + i, std::size_t(bytes));
        i += std::size_t(bytes);
    }
    return marked_;
}

void TsQRAsciiExportFilter::TextCell(int x, int y, int charWidth, const std::string& cell) {
    const std::size_t column = charWidth > 0 ? std::size_t(std::max(0, (x + charWidth / 2) / charWidth)) : 0;
    std::vector<std::string>& entry = LinesAt(y);
    const std::string_view gbk = Marked(cell);
    std::size_t from = 0, k = 0;
    while (from <= gbk.size()) {
        const std::size_t end = gbk.find("\r\n", from);
        const std::string_view segment =
            gbk.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        if (k == entry.size()) entry.push_back(SpareLine());
        std::string& line = entry[k++];
        if (line.size() < column) line.append(column - line.size(), ' ');
        // A cell mostly lies over the end of the line, on the bar the cell
        // before it ended with.
        if (line.size() - column <= segment.size()) line.resize(column), line.append(segment);
        else line.replace(column, segment.size(), segment);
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
        FinishLine(line, out_, &marks_);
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
