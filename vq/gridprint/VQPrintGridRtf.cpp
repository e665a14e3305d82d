// The grid's RTF export: the rows of the grid as ruled RTF tables, cut into
// the same span pages as the printed report, a fixed number of rows a page
// with the titles and column titles repeated after every break. Header and
// footer lines go in as the text they are; nothing is evaluated and the
// report is not built.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "DB.h"
#include "Gbk.h"
#include "RtfWriter.h"
#include "SysUtils.h"
#include "VQPrintGrid.h"
#include "vq/grid/VQDBGrid.h"

namespace vq::gridprint {

namespace {

// Millimetre measures are turned into pixels at 96 per inch.
constexpr int kDpi = 96;

// std::nearbyint follows the current rounding mode, which by default rounds to nearest with ties
// to even, so 2.5 gives 2.
int Round(double v) { return int(std::nearbyint(v)); }
// There are 1440 twips to an inch. Example: 10 mm gives 566.9, which rounds to 567.
int Twips(double mm) { return Round(mm / 25.4 * 1440); }

// The colour table every export carries, in this order (colours with red
// in the low byte).
constexpr TColor kRtfColors[18] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                   0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                   0xFF0000, 0xFF00FF, 0xFFFF00, 0xC0C0C0, 0x808080, 0xFFFFFF};

// "Wg" includes a descender in the height, and the width of "X" is the unit for one character.
int TextHeightOf(const TFont& f) { return QrTextHeight(f.Name(), f.Size(), "Wg"); }
int XWidthOf(const TFont& f) { return QrTextWidth(f.Name(), f.Size(), "X"); }

}  // namespace

// Cells are aligned by leading spaces. The cell holds width / (xWidth + 1) characters. Example:
// width 100 with xWidth 9 gives 10, so a 4-column text gets 5 spaces when right-aligned and 3 when
// centred. Text that fills the cell, or left-aligned text, is returned as it is.
std::string AlignCellText(const std::string& text, int width, TAlignment alignment, int xWidth) {
    if (text.empty()) return text;
    const int characters = width / (xWidth + 1);
    const int length = DisplayColumns(text);
    if (length >= characters) return text;
    if (alignment == taRightJustify) return std::string(std::size_t(std::max(0, characters - length - 1)), ' ') + text;
    if (alignment == taCenter) return std::string(std::size_t(std::max(0, (characters - length) / 2)), ' ') + text;
    return text;
}

// The estimate is a pixel budget. Head and foot lines take 1.25 times their font height, grid head
// and foot lines and the column title row take 1.5 times, and each data row takes 1.8 times the
// data font. Example: 1123 px with 300 used and a 15 px data font gives 823 / 27 = 30.
int TVQPrintGrid::EstimateRowsPerPage() const {
    auto h = [](const TFont& f) { return TextHeightOf(f); };
    int used = PageHeadExpr.Count() * Round(h(PageHeadFont) * 1.25) + PageFootExpr.Count() * Round(h(PageFootFont) * 1.25);
    // A title counts only when it is not blank after Trim.
    if (!Trim(PageTitle1).empty()) used += Round(h(PageTitle1Font) * 1.25);
    if (!Trim(PageTitle2).empty()) used += Round(h(PageTitle2Font) * 1.25);
    used += GridHeadExpr.Count() * Round(h(GridHeadExprFont) * 1.5) + GridFootExpr.Count() * Round(h(GridFootExprFont) * 1.5);
    used += Round(h(GridHeadFont) * 1.5);
    used += Round(Page.TopMargin / 25.4 * kDpi) + Round(Page.BottomMargin / 25.4 * kDpi);
    // The page as it lies: a landscape page counts its width down.
    return (Round(Page.SheetLengthMm() / 25.4 * kDpi) - used) / Round(h(DataFont) * 1.8);
}

void TVQPrintGrid::ExportRTF(const std::string& fileName) {
    TDataSet* data = SourceDataSet();
    // Nothing is written, and no file is created, without a grid and an open dataset.
    if (!grid_ || !data || !data->Active()) return;
    // This changes the member itself. A FixedCols larger than the column count is reset to 0 for
    // this and later calls.
    if (grid_->Columns()->Count() < FixedCols) FixedCols = 0;
    const int rowsPerPage = EstimateRowsPerPage();
    const double paperW = Page.SheetWidthMm(), paperL = Page.SheetLengthMm();
    // The usable width in pixels removes each margin plus 1 mm.
    const int pageWidth = Round(paperW / 25.4 * kDpi) - Round((Page.LeftMargin + 1) / 25.4 * kDpi) -
                          Round((Page.RightMargin + 1) / 25.4 * kDpi);

    std::string header = "{\\rtf1\\ansi\\ansicpg936\\uc2\\deff0\\deflang1033\\deflangfe2052\\deftab720";
    // Paper size controls are written only for a positive sheet length, while the margins are
    // always written.
    if (paperL > 0) {
        header += "\\paperh" + std::to_string(Twips(paperL)) + "\\paperw" + std::to_string(Twips(paperW)) + "\\psz" +
                  std::to_string(int(Page.PaperSize));
    }
    header += "\\margl" + std::to_string(Twips(Page.LeftMargin)) + "\\margr" + std::to_string(Twips(Page.RightMargin)) +
              "\\margt" + std::to_string(Twips(Page.TopMargin)) + "\\margb" + std::to_string(Twips(Page.BottomMargin));
    if (Page.Orientation == poLandscape) header += "\\landscape";
    TRtfWriter w(header);
    // Each TColor is split with red in the low byte, giving the red, green and blue parts in that
    // order.
    for (TColor c : kRtfColors) w.AddColor(uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF));
    w.Line("\\deflang2052");
    w.Line("\\viewkind4");

    // \fs counts half points, so the size is doubled. A colour found among entries 1..17 adds \cf
    // with a trailing space. Any other colour adds nothing and keeps the \cf0 that callers write
    // first.
    auto fontSpec = [&](const TFont& f) {
        // Every font used joins the font table, so none is written as -1.
        std::string s = "\\f" + std::to_string(w.FontIndex(f.Name())) + "\\fs" + std::to_string(f.Size() * 2);
        if (f.Style().Contains(fsBold)) s += "\\b";
        if (f.Style().Contains(fsItalic)) s += "\\i";
        if (f.Style().Contains(fsUnderline)) s += "\\ul";
        if (f.Style().Contains(fsStrikeOut)) s += "\\strike";
        for (int n = 1; n <= 17; ++n)
            if (kRtfColors[n] == f.Color()) {
                s += "\\cf" + std::to_string(n) + " ";
                break;
            }
        return s;
    };
    auto paragraph = [&](const std::string& text, const TFont& f) {
        // Only an empty string is skipped. A title made of spaces is still written.
        if (text.empty()) return;
        w.Raw("\\pard\\nowidctlpar\\cf0\\i0\\b0\\ul0\\strike0" + fontSpec(f) + " ");
        w.Text(text);
        w.Line("\\f0\\par");
    };
    auto lines = [&](const TStringList& list, const TFont& f) {
        if (list.Count() == 0) return;
        // One formatting prefix serves the whole list, and each string becomes its own paragraph.
        w.Raw("\\pard\\nowidctlpar\\cf0\\i0\\b0\\ul0\\strike0" + fontSpec(f));
        for (int i = 0; i < list.Count(); ++i) {
            w.Raw(" ");
            w.Text(list.Strings(i));
            w.Line("\\par");
        }
    };

    // The visible columns cut into slices as the printed report cuts them,
    // without stretching them to the page.
    std::vector<TVQColumn*> columns;
    std::vector<int> widths;
    int fixedCount = 0;
    for (int i = 0; i < grid_->Columns()->Count(); ++i) {
        TVQColumn* c = grid_->Columns()->Items(i);
        if (!c->Visible()) continue;
        // fixedCount counts only the visible columns among the first FixedCols.
        if (i < FixedCols) ++fixedCount;
        columns.push_back(c);
        widths.push_back(c->Width());
    }
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw EFCreateError("无法创建文件 \"" + fileName + "\"");
    const auto slices = columns.empty() ? std::vector<std::vector<TSpanColumn>>{}
                                        : SplitSpanPages(widths, fixedCount, pageWidth, true, false);
    struct Slice {
        std::string rowDefinition;
        std::vector<std::pair<TVQColumn*, int>> cells;  // column and its width
    };
    std::vector<Slice> built;
    for (const auto& span : slices) {
        Slice s;
        s.rowDefinition = "\\trowd\\trgaph108\\trleft-108\r\n";
        for (const TSpanColumn& c : span) {
            const int right = c.Left + c.Width;
            s.rowDefinition += "\\clbrdrt\\brdrw15\\brdrs\\clbrdrl\\brdrw15\\brdrs\\clbrdrb\\brdrw15\\brdrs\\clbrdrr"
                               "\\brdrw15\\brdrs\\cellx" +
                               std::to_string(Round(double(right) / kDpi * 1440));
            // c.Column indexes the visible columns gathered above, not the grid's columns.
            s.cells.push_back({columns[std::size_t(c.Column)], c.Width});
        }
        built.push_back(std::move(s));
    }

    if (!built.empty()) {
        // The head and foot panels are turned into lines only when a table will be written.
        BuildGridHeadExprs();
        BuildGridFootExprs();
    }
    data->DisableControls();
    struct Restore {
        TDataSet* d;
        // The destructor runs on every exit, including an exception from a write, and returns the
        // dataset to its first record with controls enabled.
        ~Restore() {
            d->First();
            d->EnableControls();
        }
    } restore{data};
    // The order of a page top is: page heads, the two titles, grid head lines, the row definition,
    // then the column title row.
    auto pageTop = [&](const Slice& s, const std::string& titlePrefix) {
        for (int i = 0; i < PageHeadExpr.Count(); ++i) paragraph(PageHeadExpr.Strings(i), PageHeadFont);
        paragraph(PageTitle1, PageTitle1Font);
        paragraph(PageTitle2, PageTitle2Font);
        lines(GridHeadExpr, GridHeadExprFont);
        w.Line(s.rowDefinition);
        w.Raw(titlePrefix + fontSpec(GridHeadFont) + "\\intbl");
        const int x = XWidthOf(GridHeadFont);
        for (const auto& [column, width] : s.cells) {
            const std::string text = AlignCellText(column->Title()->Caption(), width, column->Title()->Alignment(), x);
            // A blank title is written as a bare \cell, so the row keeps one cell per column.
            if (Trim(text).empty()) {
                w.Raw("\\cell");
            } else {
                w.Raw(" ");
                w.Text(text);
                w.Raw("\\cell");
            }
        }
        w.Line("\\row");
        // Data rows carry no font controls of their own, because they follow this switch to the
        // data font.
        w.Line("\\i0\\b0\\ul0\\strike0" + fontSpec(DataFont));
    };
    auto pageFoot = [&] {
        lines(GridFootExpr, GridFootExprFont);
        for (int i = 0; i < PageFootExpr.Count(); ++i) paragraph(PageFootExpr.Strings(i), PageFootFont);
        w.Line("{\\page}");
    };
    const int x = XWidthOf(DataFont);
    for (const Slice& s : built) {
        pageTop(s, "\\pard\\nowidctlpar\\cf0\\lang2052\\i0\\b0\\ul0\\strike0");
        int rows = 0;
        // Each slice reads the whole dataset from its first record, so each column slice gets its
        // own pages of every row.
        for (data->First(); !data->Eof(); data->Next()) {
            w.Raw("\\intbl");
            for (const auto& [column, width] : s.cells) {
                // A column whose field is not found gives an empty cell.
                TField* f = data->FindField(column->FieldName());
                const std::string text = AlignCellText(f ? f->DisplayText() : std::string(), width, column->Alignment(), x);
                if (Trim(text).empty()) {
                    w.Raw("\\cell");
                } else {
                    w.Raw(" ");
                    w.Text(text);
                    w.Raw("\\cell");
                }
            }
            w.Line("\\row");
            // With no room for a row the word processor breaks the pages.
            if (rowsPerPage > 0 && ++rows % rowsPerPage == 0) {
                pageFoot();
                pageTop(s, "\\pard\\nowidctlpar\\cf0\\lang2052");
            }
        }
        // Each slice closes with its foot and a page break.
        pageFoot();
    }
    // The whole document is built in memory and written in one go. A failed stream raises
    // EWriteError.
    out << w.Document();
    if (!out) throw EWriteError("Cannot write file \"" + fileName + "\"");
}

}  // namespace vq::gridprint
