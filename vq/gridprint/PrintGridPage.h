// The grid print component's page settings and the small rules its layout
// starts from: the paper sizes of the report's own size list, whether the
// expressions need a counting pass, and how a column-layout line names a
// column and its width.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Controls.h"

namespace vq::gridprint {

// The report's paper sizes, in the order their ordinals 0..27 are stored.
enum TQRPaperSize {
    qrpDefault, qrpLetter, qrpLetterSmall, qrpTabloid, qrpLedger, qrpLegal, qrpStatement, qrpExecutive,
    qrpA3, qrpA4, qrpA4Small, qrpA5, qrpB4, qrpB5, qrpFolio, qrpQuarto, qrp10X14, qrp11X17, qrpNote,
    qrpEnv9, qrpEnv10, qrpEnv11, qrpEnv12, qrpEnv14, qrpCSheet, qrpDSheet, qrpESheet, qrpCustom
};

enum TPGOrientation { poPortrait, poLandscape };

// Portrait width and length in millimetres; Default takes A4's, Custom 0 x 0.
void PaperSizeMm(TQRPaperSize size, double& width, double& length);

struct TPGPage {
    double BottomMargin = 20, LeftMargin = 15, Length = 297;
    TPGOrientation Orientation = poPortrait;
    TQRPaperSize PaperSize = qrpA4;
    double RightMargin = 15, TopMargin = 20, Width = 210;

    // Takes the size's width and length from the table; Custom keeps the
    // page's own.
    void SetPaperSize(TQRPaperSize size);
    // The sheet as it lies: a landscape page uses its length across.
    double SheetWidthMm() const { return Orientation == poLandscape ? Length : Width; }
    double SheetLengthMm() const { return Orientation == poLandscape ? Width : Length; }
};

// True when any of the texts names PAGECOUNT on its own (not as the tail
// of SPANPAGECOUNT), in any case: only then is a counting pass worth its
// time.
bool NeedsPageCount(const std::vector<std::string>& texts);

struct TLayoutColumn {
    std::string FieldName;
    int Width = 0;
};

// "Field, width": the name before the first comma (trimmed, matched
// exactly against fieldNames) and a width in pixels after it (unreadable
// text counts 0). Nothing for a line without a comma, an unknown name or a
// width below 1.
std::optional<TLayoutColumn> ResolveLayoutLine(const std::string& line, const std::vector<std::string>& fieldNames);

}  // namespace vq::gridprint

namespace vq::gridprint {

struct TSpanColumn {
    int Column = 0;  // index into the widths given
    int Left = 0;
    int Width = 0;   // the room the column takes across
    bool Fixed = false;
};

// The columns that do not fit across one page continue on further span
// pages, each repeating the fixed columns; the columns of a span page are
// stretched to fill it exactly when one overflowed (or when zoomToPageWidth
// is set), and a single column wider than the page is shrunk onto it.
// fixedCols becomes 0 when a fixed column itself overflows the first page.
std::vector<std::vector<TSpanColumn>> SplitSpanPages(const std::vector<int>& widths, int fixedCols, int pageWidth,
                                                     bool allowSpanPage, bool zoomToPageWidth);

}  // namespace vq::gridprint


namespace vq::gridprint {

// The text after the first comma (trimmed) of the first "FIELD, text" line
// naming the field, the name compared trimmed and ignoring case; nothing
// when no line names it. Title groups, totals and page sums are given so.
std::optional<std::string> FindColumnLine(const std::vector<std::string>& lines, const std::string& fieldName);

// A sum expression may start with "<<" (left), "||" (centre) or ">>"
// (right) to align it otherwise than its column; the mark is removed. An
// empty expression prints a blank.
std::string SplitSumAlignment(const std::string& expression, TAlignment& alignment);

struct TTitleGroupLabel {
    std::string Caption;
    int Left = 0;
    int Width = 0;
};

// The row of group captions above the column titles of one span page.
// Adjacent columns with the same non-empty caption share one label; a
// column no line names has no label (its title spans both rows: -1 in
// LabelOf).
struct TTitleGroups {
    std::vector<TTitleGroupLabel> Labels;
    std::vector<int> LabelOf;
};

TTitleGroups BuildTitleGroups(const std::vector<TSpanColumn>& columns, const std::vector<std::string>& fieldNames,
                              const std::vector<std::string>& titleGroupLines);

}  // namespace vq::gridprint
