/*
 * Helpers for printing a grid: paper sizes in millimetres, a test for whether page texts need a
 * total page count, parsing and lookup of "field, value" layout lines, and the column layout.
 * SplitSpanPages cuts the column widths into span pages, calling ScalePass for each new page to
 * scale that page's non-fixed columns and repeating the fixed columns unscaled on every page.
 * BuildTitleGroups then takes one page's columns and merges neighbours that share a title-group
 * caption.
 */
#include "PrintGridPage.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "SysUtils.h"

namespace vq::gridprint {

void PaperSizeMm(TQRPaperSize size, double& width, double& length) {
    static const double kSizes[][2] = {
        {210, 297},        {215.9, 279.4}, {215.9, 279.4}, {279.4, 431.8}, {431.8, 279.4}, {215.9, 355.6},
        {139.7, 215.9},    {190.5, 254},   {297, 420},     {210, 297},     {210, 297},     {148, 210},
        {250, 354},        {182, 257},     {215.9, 330.2}, {215, 275},     {254, 355.6},   {279.4, 431.8},
        {215.9, 279},      {98.43, 225.4}, {104.8, 241.3}, {114.3, 263.5}, {101.6, 279.4}, {127, 292.1},
        {100, 100},        {100, 100},     {100, 100},     {0, 0}};
    // Sizes outside the table's range are clamped to its first or last row, so the index is always
    // valid.
    const int i = std::clamp(int(size), 0, int(qrpCustom));
    width = kSizes[i][0];
    length = kSizes[i][1];
}

void TPGPage::SetPaperSize(TQRPaperSize size) {
    PaperSize = size;
    // A custom size keeps whatever Width and Length were set directly.
    if (size == qrpCustom) return;
    PaperSizeMm(size, Width, Length);
}

bool NeedsPageCount(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
        std::string u = t;
        for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
        // The match ignores case and skips any occurrence directly after "SPAN". For example,
        // "Page of PageCount" returns true, while "SpanPageCount" alone returns false.
        for (std::size_t p = u.find("PAGECOUNT"); p != std::string::npos; p = u.find("PAGECOUNT", p + 1))
            if (p < 4 || u.compare(p - 4, 4, "SPAN") != 0) return true;
    }
    return false;
}

std::optional<TLayoutColumn> ResolveLayoutLine(const std::string& line, const std::vector<std::string>& fieldNames) {
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) return std::nullopt;
    TLayoutColumn c;
    c.FieldName = Trim(line.substr(0, comma));
    // The field name must match exactly, including case. A width that is not a number or is below
    // 1 rejects the line, so "Name, 80" gives Name and 80 but "Name, x" gives nothing.
    if (std::find(fieldNames.begin(), fieldNames.end(), c.FieldName) == fieldNames.end()) return std::nullopt;
    c.Width = StrToIntDef(Trim(line.substr(comma + 1)), 0);
    if (c.Width < 1) return std::nullopt;
    return c;
}

}  // namespace vq::gridprint


namespace vq::gridprint {

namespace {

// Scale for the span page starting at column `from`: what fits is stretched
// to the page, a lone column wider than the page shrunk onto it.
double ScalePass(const std::vector<int>& w, std::size_t from, bool firstSpan, int& fixedCols, double& fixedWidth,
                 int pageWidth, bool zoom) {
    // On the first span, fixed columns add up in fixedWidth and the others in total. If a fixed
    // column overflows, every column stops being fixed and their width folds into total. Example:
    // widths {30,50,40}, one fixed column, page 100: at 40, 80+40>100, so scale=(100-30)/50=1.4.
    double total = 0, running = 0;
    double scale = 1;
    bool overflow = false;
    for (std::size_t c = from; c < w.size(); ++c) {
        const bool fixed = int(c) < fixedCols;
        if (firstSpan) {
            if (running + w[c] > pageWidth) {
                if (fixed) {
                    fixedCols = 0;
                    total += fixedWidth;
                    fixedWidth = 0;
                }
                scale = (pageWidth - fixedWidth) / (total != 0 ? total : w[c]);
                overflow = true;
                break;
            }
            running += w[c];
            (fixed ? fixedWidth : total) += w[c];
        } else {
            if (w[c] + total + fixedWidth > pageWidth) {
                scale = (pageWidth - fixedWidth) / (total != 0 ? total : w[c]);
                overflow = true;
                break;
            }
            total += w[c];
        }
    }
    // With no overflow and zoom off, the scale stays 1.
    if (!overflow && zoom && total > 0) scale = (pageWidth - fixedWidth) / total;
    return scale;
}

// Subtracting 0.49 before rounding nearly always rounds down: 10 at scale 1.45 gives 14.01, so 14.
int Scaled(int width, double scale) { return int(std::nearbyint(width * scale - 0.49)); }

}  // namespace

std::vector<std::vector<TSpanColumn>> SplitSpanPages(const std::vector<int>& widths, int fixedCols, int pageWidth,
                                                     bool allowSpanPage, bool zoomToPageWidth) {
    std::vector<std::vector<TSpanColumn>> pages(1);
    // With fewer widths than fixed columns, no column is treated as fixed.
    if (int(widths.size()) < fixedCols) fixedCols = 0;
    double fixedWidth = 0;
    double scale = ScalePass(widths, 0, true, fixedCols, fixedWidth, pageWidth, zoomToPageWidth);
    int x = 0;
    for (std::size_t col = 0; col < widths.size(); ++col) {
        const bool fixed = int(col) < fixedCols;
        // A span page takes at least one column of its own: one too wide
        // for the page was shrunk onto it rather than left to a page of
        // titles only.
        const bool hasOwn = !pages.back().empty() && !pages.back().back().Fixed;
        // The fit test uses the unscaled width, while x advances by scaled widths.
        if (x + widths[col] > pageWidth && !fixed && hasOwn) {
            // Without span pages, the columns that do not fit are left out.
            if (!allowSpanPage) break;
            pages.emplace_back();
            scale = ScalePass(widths, col, false, fixedCols, fixedWidth, pageWidth, zoomToPageWidth);
            x = 0;
            for (int f = 0; f < fixedCols; ++f) {
                pages.back().push_back({f, x, widths[std::size_t(f)], true});
                x += widths[std::size_t(f)];
            }
        }
        const int advance = fixed ? widths[col] : Scaled(widths[col], scale);
        pages.back().push_back({int(col), x, advance, fixed});
        x += advance;
    }
    return pages;
}

}  // namespace vq::gridprint

namespace vq::gridprint {

std::optional<std::string> FindColumnLine(const std::vector<std::string>& lines, const std::string& fieldName) {
    const std::string want = UpperCase(fieldName);
    for (const std::string& line : lines) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        // The name is compared ignoring case, and the trimmed text after the first comma is
        // returned.
        if (UpperCase(Trim(line.substr(0, comma))) == want) return Trim(line.substr(comma + 1));
    }
    return std::nullopt;
}

std::string SplitSumAlignment(const std::string& expression, TAlignment& alignment) {
    std::string e = expression;
    // Only a recognised prefix sets alignment; otherwise the caller's value stays as it was. For
    // example, ">>Sum(x)" gives right alignment and "Sum(x)", and an empty result becomes "' '".
    if (e.compare(0, 2, "<<") == 0) alignment = taLeftJustify;
    else if (e.compare(0, 2, "||") == 0) alignment = taCenter;
    else if (e.compare(0, 2, ">>") == 0) alignment = taRightJustify;
    else return e.empty() ? "' '" : e;
    e.erase(0, 2);
    return e.empty() ? "' '" : e;
}

TTitleGroups BuildTitleGroups(const std::vector<TSpanColumn>& columns, const std::vector<std::string>& fieldNames,
                              const std::vector<std::string>& titleGroupLines) {
    TTitleGroups g;
    int remembered = -1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Each label is one pixel wider than its column. Merging adds only the column's width, so
        // columns of 40 and 60 under one caption give a label of 41+60=101.
        const int titleWidth = columns[i].Width + 1;
        const auto caption = FindColumnLine(titleGroupLines, fieldNames.at(std::size_t(columns[i].Column)));
        if (!caption) {
            // A column without a line breaks the run, so the next captioned column starts a new
            // label. LabelOf holds each column's label index, or -1.
            g.LabelOf.push_back(-1);
            remembered = -1;
            continue;
        }
        // An empty caption never merges, so each such column gets its own label.
        if (remembered >= 0 && !caption->empty() && g.Labels[std::size_t(remembered)].Caption == *caption) {
            g.Labels[std::size_t(remembered)].Width += titleWidth - 1;
        } else {
            g.Labels.push_back({*caption, columns[i].Left, titleWidth});
            remembered = int(g.Labels.size()) - 1;
        }
        g.LabelOf.push_back(remembered);
    }
    return g;
}

}  // namespace vq::gridprint
