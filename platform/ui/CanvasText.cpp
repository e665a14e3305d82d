// Text on a canvas: TextOut/TextRect, measuring, metrics and the DrawText
// layout (alignment, word break by LineBreaks.h, tabs, "&" prefixes, end
// ellipsis, measuring with DT_CALCRECT). Each laid-out line is one text record.
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Graphics.h"
#include "CanvasImpl_p.h"
#include "Canvas_p.h"
#include "LineBreaks_p.h"

using namespace canvasimpl;

namespace {

// Draws and measures text on a TCanvas through Qt, with one QFont and QFontMetrics kept per canvas
// that every measuring and painting call reads through RefreshFontCache. TextRun is the one output
// path: it works out the run's cell (the bounding box of the turned cell when the font has an
// orientation), adds an mrText record when the canvas records, then paints when a painter exists.
// TextOut, TextRect and DrawText all end in TextRun. DrawText first turns its text into lines by
// stripping prefixes, splitting, wrapping, expanding tabs and ellipsizing, then places each line.
// Its DT_CALCRECT results are kept in a process-wide map whose key reads the font cache, so the
// cache is refreshed before the key is built.
const QPaintDevice* MetricsDevice(const TCanvas* c) {
    auto* d = c->d();
    if (d->external && d->external->device()) return d->external->device();
    if (d->image) return d->image;
    // A recorder alone measures as a 96 dpi screen.
    static QImage reference = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        // 3780 dots per metre is 3780 × 0.0254 ≈ 96 dots per inch on both axes.
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    // The function-local static lives for the whole program, so the pointer stored in
    // metricsDevice stays comparable between calls.
    return &reference;
}

// Grids measure and draw thousands of cells with one font: the Qt font and
// its metrics are kept until the font, the resolution or the device change.
void RefreshFontCache(const TCanvas* c) {
    auto* d = c->d();
    const TFont* f = c->Font();
    // The \x01 separators keep fields from running together: height 1 with style 23 and height 12
    // with style 3 would otherwise both read "123".
    std::string key = f->Name() + '\x01' + std::to_string(f->Height()) + '\x01' + std::to_string(f->Style().Bits()) +
                      '\x01' + std::to_string(int(f->Pitch())) + '\x01' + std::to_string(d->dpi);
    const QPaintDevice* device = MetricsDevice(c);
    // A changed device alone also rebuilds the metrics, since the same font measures differently
    // at another resolution.
    if (d->metrics && key == d->fontKey && device == d->metricsDevice) return;
    d->fontKey = key;
    d->metricsDevice = device;
    d->qfont = ToQFont(*f, d->dpi);
    // The metrics are bound to the device, so pixel sizes follow its resolution rather than a
    // default screen.
    d->metrics = std::make_unique<QFontMetrics>(d->qfont, const_cast<QPaintDevice*>(device));
}

const QFont& CanvasFont(const TCanvas* c) {
    RefreshFontCache(c);
    return c->d()->qfont;
}

const QFontMetrics& Metrics(const TCanvas* c) {
    RefreshFontCache(c);
    return *c->d()->metrics;
}

// The explicit length keeps any embedded NUL bytes instead of stopping at the first one.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The text cell of one run, and the run painted (when a device is bound)
// and recorded. clip, when given, limits the painting and is recorded.
void TextRun(TCanvas* c, int x, int y, const QString& text, const TRect* clip, bool opaque, int underlineAt = -1) {
    const QFontMetrics& m = Metrics(c);
    int w = m.horizontalAdvance(text);
    int h = m.height();
    // The cell's top-left is (x, y); the baseline lies one ascent below it.
    TRect cell{x, y, x + w, y + h};
    // A whole turn draws the same; any int a page file holds stays negatable.
    const int orient = c->Font()->Orientation() % 3600;
    // Each corner of the w×h cell is turned about (x, y), and the box around all four is kept.
    // With orientation 900, w 40 and h 10, the angle is -π/2 (cos 0, sin -1). Corner (40,0) maps
    // to (x, y-40) and corner (0,10) maps to (x+10, y), which gives the cell {x, y-40, x+10, y}.
    if (orient != 0) {
        double a = -orient * M_PI / 1800.0;
        double cs = std::cos(a), sn = std::sin(a);
        double xs[4] = {0, double(w), 0, double(w)}, ys[4] = {0, 0, double(h), double(h)};
        double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
        for (int i = 0; i < 4; ++i) {
            double px = x + xs[i] * cs - ys[i] * sn, py = y + xs[i] * sn + ys[i] * cs;
            minx = std::min(minx, px);
            maxx = std::max(maxx, px);
            miny = std::min(miny, py);
            maxy = std::max(maxy, py);
        }
        // floor and ceil make the integer cell cover the whole turned box.
        cell = {int(std::floor(minx)), int(std::floor(miny)), int(std::ceil(maxx)), int(std::ceil(maxy))};
    }
    // The record is made whether or not a painter exists, so a recorder with no device still
    // receives the text.
    if (c->d()->recording()) {
        auto rec = MakeRecord(c, mrText, cell);
        rec.Points = {{x, y}};
        rec.Text = text.toStdString();
        rec.Param1 = opaque ? 1 : 0;
        if (clip) {
            TRect cr = *clip;
            // When the record already carries a clip, the two are intersected, so the narrower
            // area is recorded.
            if (rec.Clipped) IntersectRect(cr, cr, rec.Clip);
            rec.Clipped = true;
            rec.Clip = cr;
        }
        Record(c, std::move(rec));
    }
    QPainter* p = c->d()->painter();
    if (!p) return;
    if (clip) {
        QRegion r(clip->Left, clip->Top, std::max(0, clip->Width()), std::max(0, clip->Height()));
        // The painter clip becomes the given rect intersected with the canvas clip, if the canvas
        // has one; negative sizes clamp to an empty region.
        p->setClipRegion(c->d()->hasClip ? c->d()->clip.intersected(r) : r);
    }
    p->save();
    p->setFont(CanvasFont(c));
    // The painter is translated before it is rotated, so the turn pivots on the run's origin, just
    // as the cell was computed.
    p->translate(x, y);
    if (orient != 0) p->rotate(-orient / 10.0);
    if (opaque) p->fillRect(0, 0, w, h, ToQColor(c->Brush()->Color()));
    p->setPen(ToQColor(c->Font()->Color()));
    // drawText takes a baseline point; offsetting by the ascent puts the top of the text at y.
    p->drawText(QPoint(0, m.ascent()), text);
    // This draws a 1-pixel bar one pixel below the baseline, as wide as the prefixed character's
    // advance.
    if (underlineAt >= 0 && underlineAt < text.size()) {
        int ux = m.horizontalAdvance(text.left(underlineAt));
        int uw = m.horizontalAdvance(text.mid(underlineAt, 1));
        p->fillRect(ux, m.ascent() + 1, uw, 1, ToQColor(c->Font()->Color()));
    }
    p->restore();
}

// Every brush style other than bsClear paints the run's background.
bool Opaque(const TCanvas* c) { return c->Brush()->Style() != bsClear; }

} // namespace

void TCanvas::TextOut(int x, int y, const std::string& text) {
    RequireDevice(this);
    QString s = Q(text);
    TextRun(this, x, y, s, nullptr, Opaque(this));
    // Only x advances, by the run's unturned width, so consecutive TextOut calls continue on one
    // line.
    penPos_ = {x + Metrics(this).horizontalAdvance(s), y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
    RequireDevice(this);
    // The brush fills the whole of r, not just the text cell, so the run itself is drawn
    // transparent and clipped to r.
    if (Opaque(this)) FillRect(r);
    TextRun(this, x, y, Q(text), &r, false);
}

int TCanvas::TextWidth(const std::string& text) const { return Metrics(this).horizontalAdvance(Q(text)); }

// The result is the font's line height; the text is not consulted.
int TCanvas::TextHeight(const std::string& text) const { return Metrics(this).height(); }

TSize TCanvas::TextExtent(const std::string& text) const {
    const QFontMetrics& m = Metrics(this);
    return {m.horizontalAdvance(Q(text)), m.height()};
}

void TCanvas::GetTextMetrics(TTextMetric& tm) const {
    const QFontMetrics& m = Metrics(this);
    tm.tmAscent = m.ascent();
    tm.tmDescent = m.descent();
    tm.tmHeight = m.ascent() + m.descent();
    // For example, ascent 13 and descent 3 with a pixel size of 13 give an internal leading of 3.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - CanvasFont(this).pixelSize());
    tm.tmExternalLeading = std::max(0, m.leading());
    tm.tmAveCharWidth = m.averageCharWidth();
    tm.tmMaxCharWidth = m.maxWidth();
}

// ------------------------------------------------------------- DrawText

namespace {

// Removes "&" prefixes ("&&" is a literal "&"); returns the index of the
// character to underline or -1.
int StripPrefix(QString& s) {
    // Traced examples: "&File" → "File" with 0; "A&&B" → "A&B" with -1; "Save &As &Now" → "Save As
    // Now" with 8, because a later prefix overwrites an earlier one. A trailing lone "&" is
    // dropped.
    QString out;
    int underline = -1;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&') underline = int(out.size());
        } else if (s[i] == '&') {
            continue;
        }
        out += s[i];
    }
    s = out;
    return underline;
}

QString ExpandTabs(const QString& line, const QFontMetrics& m) {
    if (!line.contains('\t')) return line;
    // Tab stops are 8 average character widths apart: an average width of 7 gives stops every 56
    // px.
    int stop = 8 * std::max(1, m.averageCharWidth());
    QString out;
    for (QChar ch : line) {
        if (ch != '\t') {
            out += ch;
            continue;
        }
        int w = m.horizontalAdvance(out);
        // The next stop is always strictly past the current width. A width of 30 goes to 56, and a
        // width of exactly 56 goes to 112, so the do-while always adds at least one space.
        int next = (w / stop + 1) * stop;
        do out += ' ';
        while (m.horizontalAdvance(out) < next);
    }
    return out;
}

QString Ellipsize(const QString& line, int maxWidth, const QFontMetrics& m) {
    if (m.horizontalAdvance(line) <= maxWidth) return line;
    QString s = line;
    // Characters are trimmed until the text plus "..." fits. If nothing fits, "..." alone is
    // returned, even when it is wider than maxWidth.
    while (!s.isEmpty() && m.horizontalAdvance(s + "...") > maxWidth) {
        s.chop(1);
        // This drops a high surrogate left at the end, so a surrogate pair is never split.
        if (!s.isEmpty() && s.back().isHighSurrogate()) s.chop(1);
    }
    return s + "...";
}

// What DT_CALCRECT found for a text: its widest line and its height.
// A grid's headings and a window's captions are measured again each time a
// window is built, and shaping the text is the dear part; the result
// depends only on the font, the device's resolution, the format, the width
// and the text, which make the key.
struct Measured {
    int width;
    int height;
};

std::unordered_map<std::string, Measured>& MeasuredTexts() {
    // A single map serves every canvas in the process.
    static std::unordered_map<std::string, Measured> kept;
    return kept;
}

// When the map reaches this size it is emptied completely (see DrawText), not trimmed entry by
// entry.
constexpr size_t kMeasuredLimit = 4096;

std::string MeasureKey(const TCanvas* c, const std::string& bytes, unsigned format, int width) {
    // This reads metricsDevice and fontKey from the font cache, so RefreshFontCache must run
    // first; with no device, the dpi fields read 0.
    const QPaintDevice* device = c->d()->metricsDevice;
    std::string key = c->d()->fontKey;
    key += '\x02';
    key += std::to_string(device ? device->logicalDpiX() : 0) + ',' + std::to_string(device ? device->logicalDpiY() : 0);
    key += ',' + std::to_string(format) + ',' + std::to_string(width) + '\x02';
    // The text comes last, after a \x02, so its bytes can never be mistaken for the format or
    // width fields.
    key += bytes;
    return key;
}

} // namespace

int TCanvas::DrawText(const std::string& text, int count, TRect& r, unsigned format) {
    std::string bytes = text;
    // count is a byte count. The cut moves back off UTF-8 continuation bytes: for "aé" (61 C3 A9)
    // with count 2, byte 2 is A9, so n falls to 1 and only "a" is kept. A negative count keeps the
    // whole text.
    if (count >= 0 && size_t(count) < bytes.size()) {
        size_t n = size_t(count);
        while (n > 0 && (uint8_t(bytes[n]) & 0xC0) == 0x80) --n;
        bytes.resize(n);
    }
    std::string measureKey;
    if (format & DT_CALCRECT) {
        RefreshFontCache(this);
        measureKey = MeasureKey(this, bytes, format, r.Width());
        auto& kept = MeasuredTexts();
        // A hit returns at once, with no prefix stripping, splitting or measuring.
        if (auto at = kept.find(measureKey); at != kept.end()) {
            r.Right = r.Left + at->second.width;
            r.Bottom = r.Top + at->second.height;
            return at->second.height;
        }
    }
    QString s = Q(bytes);
    int underline = -1;
    if (!(format & DT_NOPREFIX)) {
        underline = StripPrefix(s);
        // With DT_HIDEPREFIX, the "&" characters are still removed but nothing is underlined.
        if (format & DT_HIDEPREFIX) underline = -1;
    }
    const QFontMetrics& m = Metrics(this);
    int lineHeight = m.height() + ((format & DT_EXTERNALLEADING) ? std::max(0, m.leading()) : 0);
    int width = r.Width();

    std::vector<QString> lines;
    if (format & DT_SINGLELINE) {
        // Line breaks are removed, not replaced by spaces, so "a\nb" is drawn as "ab".
        s.remove('\r');
        s.remove('\n');
        lines.push_back(s);
    } else {
        // "\r\n" is replaced first, so it counts as a single break; a lone "\r" is handled after
        // it.
        s.replace("\r\n", "\n");
        s.replace('\r', '\n');
        for (const QString& para : s.split('\n')) {
            QString p = (format & DT_EXPANDTABS) ? ExpandTabs(para, m) : para;
            // Wrapping needs a positive width; with zero or negative width, paragraphs stay whole.
            if ((format & DT_WORDBREAK) && width > 0) {
                for (auto& l : BreakIntoQLines(p, width, [&m](const QString& t) { return m.horizontalAdvance(t); }))
                    lines.push_back(l);
            } else {
                lines.push_back(p);
            }
        }
        // The underline index refers to the unsplit string, so it is dropped once there is more
        // than one line.
        if (lines.size() > 1) underline = -1;
    }
    if ((format & DT_SINGLELINE) && (format & DT_EXPANDTABS)) lines[0] = ExpandTabs(lines[0], m);
    // All three ellipsis flags trim at the end of each line. An ellipsized line loses its
    // underline because the index may no longer point at the same character.
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (auto& l : lines) {
            QString e = Ellipsize(l, width, m);
            if (e != l) underline = -1;
            l = e;
        }

    int maxWidth = 0;
    for (auto& l : lines) maxWidth = std::max(maxWidth, m.horizontalAdvance(l));
    int textHeight = int(lines.size()) * lineHeight;

    if (format & DT_CALCRECT) {
        auto& kept = MeasuredTexts();
        if (kept.size() >= kMeasuredLimit) kept.clear();
        kept.emplace(std::move(measureKey), Measured{maxWidth, textHeight});
        r.Right = r.Left + maxWidth;
        r.Bottom = r.Top + textHeight;
        return textHeight;
    }
    // A device is required only for drawing; measuring with DT_CALCRECT returns before this point.
    RequireDevice(this);
    int y = r.Top;
    if (format & DT_SINGLELINE) {
        // Vertical placement applies only to single lines. A 40 px tall rect with a 16 px line
        // starts at Top + 12.
        if (format & DT_VCENTER)
            y = r.Top + (r.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = r.Bottom - lineHeight;
    }
    const TRect* clip = (format & DT_NOCLIP) ? nullptr : &r;
    for (auto& l : lines) {
        int w = m.horizontalAdvance(l);
        int x = r.Left;
        // Centering 60 px of text in 100 px starts it at Left + 20; DT_CENTER takes precedence
        // over DT_RIGHT.
        if (format & DT_CENTER)
            x = r.Left + (r.Width() - w) / 2;
        else if (format & DT_RIGHT)
            x = r.Right - w;
        TextRun(this, x, y, l, clip, Opaque(this), underline);
        y += lineHeight;
    }
    // For a placed single line, the result is the line's bottom measured from r.Top: 12 + 16 = 28
    // in the centering example.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return y - r.Top;
    return textHeight;
}
