// The pictures of the designers' tool-bar buttons, drawn in code, by the
// command each button runs; a designer's own button names map onto these
// in its own folder.
#include "designkit/DesignGlyphs.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"

namespace {

// The three colours most pictures share: white for paper, black for outlines and glyph strokes,
// grey for shading, rules and dotted guides.
constexpr TColor kPaper = clWhite;
constexpr TColor kInk = clBlack;
constexpr TColor kShade = clGray;

// A few strokes in the 16 x 16 cell.
struct Pen {
    // The canvas of the bitmap being drawn. Pen does not own it, and each helper sets the pen or
    // brush colour it needs before drawing, so strokes do not inherit a colour from the previous
    // one.
    TCanvas* c;
    // Outlines in line and fills in fill. It sets the brush style to solid, so the fill shows
    // whatever style an earlier stroke left.
    void box(int l, int t, int r, int b, TColor line, TColor fill) const {
        c->Pen()->SetColor(line);
        c->Brush()->SetColor(fill);
        c->Brush()->SetStyle(bsSolid);
        c->Rectangle(l, t, r, b);
    }
    // FrameRect draws its outline with the brush, not the pen, which is why the brush takes the
    // line colour. Later strokes see that brush colour until they set their own.
    void frame(int l, int t, int r, int b, TColor line) const {
        c->Brush()->SetColor(line);
        c->FrameRect(TRect(l, t, r, b));
    }
    // A filled rectangle with no outline. It sets only the brush colour.
    void fill(int l, int t, int r, int b, TColor colour) const {
        c->Brush()->SetColor(colour);
        c->FillRect(TRect(l, t, r, b));
    }
    // Callers must pass at least one point, because the last one is read to finish the stroke. A
    // two-point list gives a straight segment with both ends inked.
    void line(std::vector<TPoint> points, TColor colour) const {
        c->Pen()->SetColor(colour);
        c->Polyline(points);
        // A polyline leaves its last pixel out.
        c->SetPixels(points.back().X, points.back().Y, colour);
    }
    // A single pixel. It does not touch the pen or the brush.
    void dot(int x, int y, TColor colour) const { c->SetPixels(x, y, colour); }
    // The polygon closes itself from the last point back to the first, outlined with the pen and
    // filled with the brush.
    void shape(const std::vector<TPoint>& points, TColor line, TColor fill) const {
        c->Pen()->SetColor(line);
        c->Brush()->SetColor(fill);
        c->Polygon(points);
    }
    // A sheet with its top right corner folded.
    void page(int l, int t, int r, int b) const {
        // The outline cuts the corner diagonally. For "new", page(3, 1, 14, 15) gives corners
        // (3,1), (10,1), (13,4), (13,14) and (3,14).
        shape({{l, t}, {r - 4, t}, {r - 1, t + 3}, {r - 1, b - 1}, {l, b - 1}}, kInk, kPaper);
        // The inner edges of the fold, drawn after the outline so they lie on top of it. For the
        // example above they run (10,1) down to (10,4) and across to (13,4).
        line({{r - 4, t}, {r - 4, t + 3}, {r - 1, t + 3}}, kInk);
    }
    void text(int l, int t, int r, int b) const {
        // Grey rules on every second row, from t while below b, each running l to r. For example,
        // text(3, 5, 7, 12) rules rows 5, 7, 9 and 11.
        for (int y = t; y < b; y += 2) line({{l, y}, {r, y}}, kShade);
    }
};

// Rows of a picture drawn by hand: '#' is ink, '.' leaves what is under.
void pattern(const Pen& p, int top, std::initializer_list<const char*> rows) {
    // The column index of a character is its x, so every row starts at the cell's left edge, x =
    // 0. Only y is offset, by top.
    int y = top;
    for (const char* row : rows) {
        // Each row ends at its terminating nul, so rows may differ in length. Characters other
        // than '#' draw nothing.
        for (int i = 0; row[i]; ++i)
            if (row[i] == '#') p.dot(i, y, kInk);
        // Every row moves one pixel down, even a row of dots only. This is how the blank rows in
        // "underline" put the bar three rows below the letter.
        ++y;
    }
}

// Lines of text set against the left (-1), the middle (0), the right (1)
// or both edges (2).
void textLines(const Pen& p, int set) {
    // Alternating long and short lengths give a ragged edge. The five lines land on rows 2, 5, 8,
    // 11 and 14.
    const int lengths[] = {14, 9, 14, 9, 12};
    for (int i = 0; i < 5; ++i) {
        // A justified picture uses the full length of 14 on every line, so both ends line up.
        const int n = set == 2 ? 14 : lengths[i];
        // Worked example with n = 9: right-set lines start at 15 - 9 = 6 and run to 14, and
        // centred lines start at 1 + (14 - 9) / 2 = 3 and run to 11. Left-set and justified lines
        // start at 1.
        const int left = set < 0 || set == 2 ? 1 : set > 0 ? 15 - n : 1 + (14 - n) / 2;
        p.line({{left, 2 + 3 * i}, {left + n - 1, 2 + 3 * i}}, kInk);
    }
}

// A cell of the page with a dotted rule all round and the given sides
// drawn whole (top, left, bottom, right, as the frame bits run).
void frameSides(const Pen& p, bool top, bool left, bool bottom, bool right) {
    // Grey dots at 2, 4, ..., 12 along rows 2 and 13 and columns 2 and 13 make the dotted cell
    // border. The solid sides below are painted over it.
    for (int i = 2; i <= 13; i += 2) {
        p.dot(i, 2, kShade), p.dot(i, 13, kShade), p.dot(2, i, kShade), p.dot(13, i, kShade);
    }
    // Each chosen side is a two-unit-thick black band laid over the dotted border. With no side
    // chosen, "frameNone" shows the dots alone.
    if (top) p.fill(1, 1, 15, 3, kInk);
    if (left) p.fill(1, 1, 3, 15, kInk);
    if (bottom) p.fill(1, 12, 15, 14, kInk);
    if (right) p.fill(12, 1, 14, 15, kInk);
}

// Two lines of text in a box, set at its top (0), middle (1) or bottom (2).
void verticalSet(const Pen& p, int set) {
    // A grey outline stands for the whole cell the text is set in.
    p.frame(1, 1, 15, 15, kShade);
    // The first text line sits on row 3, 6 or 9, and the second three rows lower. The pair
    // therefore covers rows 3–6, 6–9 or 9–12.
    const int y = set == 0 ? 3 : set == 1 ? 6 : 9;
    p.line({{3, y}, {12, y}}, kInk);
    p.line({{3, y + 3}, {10, y + 3}}, kInk);
    // A blue mark on the side the text is set against: rows 2, 7 or 13 for top, middle or bottom.
    p.fill(2, set == 0 ? 2 : set == 1 ? 7 : 13, 14, set == 0 ? 3 : set == 1 ? 8 : 14, clBlue);
}

// The alignment pictures: grey boxes lined up against the blue mark.
void alignBoxes(const Pen& p, bool vertical, int mark, std::vector<TRect> boxes) {
    // The boxes are copies, so swapping their coordinates does not touch the caller's list.
    for (TRect r : boxes) {
        // Swapping x and y mirrors each box across the diagonal, so one list serves both the
        // across and the down pictures. For example, {3, 2, 11, 6} becomes left 2, top 3, right 6,
        // bottom 11.
        if (vertical) r = TRect(r.Top, r.Left, r.Bottom, r.Right);
        p.box(r.Left, r.Top, r.Right, r.Bottom, kInk, clSilver);
    }
    // A negative mark means no line. The spread pictures use this, since spreading has no common
    // edge.
    if (mark >= 0) {
        // When vertical, the mark becomes a row at y = mark instead of a column at x = mark,
        // matching the swapped boxes.
        if (vertical)
            p.line({{1, mark}, {14, mark}}, clBlue);
        else
            p.line({{mark, 1}, {mark, 14}}, clBlue);
    }
}

// Two boxes made one size across (or down): grown to the larger one, the
// arrows pointing out, or cut to the smaller one, the arrows pointing in.
void sizeBoxes(const Pen& p, bool vertical, bool grow) {
    // A point mapper that swaps x and y for the height pictures, so the width numbers below draw
    // both versions.
    auto at = [vertical](int x, int y) { return vertical ? TPoint{y, x} : TPoint{x, y}; };
    // Grown boxes span x 1 to 15 and shrunk boxes span x 4 to 12.
    const int l = grow ? 1 : 4, r = grow ? 15 : 12;
    // Two boxes, one with its top at 1 and one at 10, each 5 deep, leaving rows 6 to 10 free for
    // the arrows.
    for (int top : {1, 10}) {
        // For a vertical grow picture, at(1, 1) stays (1, 1) and at(15, 6) becomes (6, 15), which
        // gives a tall box on the left.
        const TPoint a = at(l, top), b = at(r, top + 5);
        p.box(a.X, a.Y, b.X, b.Y, kInk, clSilver);
    }
    // Growing draws one shaft on row 7 with heads at both ends pointing out. Shrinking draws two
    // short arrows from the cell edges whose heads point in, at 5 and 10.
    if (grow) {
        p.line({at(1, 7), at(14, 7)}, clBlue);
        p.line({at(3, 5), at(1, 7), at(3, 9)}, clBlue);
        p.line({at(12, 5), at(14, 7), at(12, 9)}, clBlue);
    } else {
        p.line({at(0, 7), at(5, 7)}, clBlue);
        p.line({at(3, 5), at(5, 7), at(3, 9)}, clBlue);
        p.line({at(10, 7), at(15, 7)}, clBlue);
        p.line({at(12, 5), at(10, 7), at(12, 9)}, clBlue);
    }
}

using Draw = std::function<void(const Pen&)>;

// Built once on the first call and only looked up afterwards. The keys are the command names,
// matched case-sensitively by std::map. Each name must appear once, because a repeated key in this
// initializer keeps only its first picture.
const std::map<std::string, Draw>& pictures() {
    static const std::map<std::string, Draw> all = {
        {"new", [](const Pen& p) { p.page(3, 1, 14, 15); }},
        {"open",
         [](const Pen& p) {
             // Later strokes cover earlier ones: the folder's back first, then its tab, then the
             // open front drawn over both.
             p.shape({{1, 3}, {5, 3}, {6, 4}, {12, 4}, {12, 13}, {1, 13}}, kInk, TColor(0x0080C0));
             p.box(1, 3, 6, 5, kInk, clYellow);
             p.shape({{3, 7}, {15, 7}, {12, 13}, {1, 13}}, kInk, clYellow);
         }},
        {"save",
         [](const Pen& p) {
             // Strokes are drawn in order, so the label, the lower light strip and the small dark
             // patch each land on top of the body.
             p.box(1, 1, 15, 15, kInk, clNavy);
             p.box(4, 2, 12, 7, kInk, kPaper);
             p.fill(5, 10, 11, 15, clSilver);
             p.fill(6, 11, 8, 14, clNavy);
         }},
        {"preview",
         [](const Pen& p) {
             p.page(1, 1, 11, 15);
             p.text(3, 5, 7, 12);
             p.c->Pen()->SetWidth(1);
             p.box(7, 6, 13, 12, kInk, clAqua);
             // Two neighbouring diagonals give the handle a width of two pixels.
             p.line({{12, 11}, {15, 14}}, kInk);
             p.line({{11, 11}, {14, 14}}, kInk);
         }},
        {"cut",
         [](const Pen& p) {
             p.line({{4, 1}, {9, 9}}, kInk);
             p.line({{11, 1}, {6, 9}}, kInk);
             p.box(2, 9, 7, 14, clNavy, clOlive);
             p.box(8, 9, 13, 14, clNavy, clOlive);
         }},
        {"copy",
         [](const Pen& p) {
             p.page(1, 1, 10, 11);
             p.text(3, 5, 6, 10);
             p.page(6, 5, 15, 15);
             p.text(8, 9, 11, 14);
         }},
        {"paste",
         [](const Pen& p) {
             p.box(1, 2, 12, 15, kInk, clMaroon);
             p.box(4, 1, 9, 4, kInk, clSilver);
             p.page(6, 6, 15, 15);
             p.text(8, 9, 11, 14);
         }},
        {"undo",
         [](const Pen& p) {
             // Two offset polylines thicken the curve, and the filled triangle drawn last closes
             // its left end.
             p.line({{3, 7}, {10, 7}, {12, 8}, {13, 10}, {12, 12}, {10, 13}, {6, 13}}, clNavy);
             p.line({{3, 8}, {10, 8}, {12, 10}, {10, 12}, {6, 12}}, clNavy);
             p.shape({{1, 7}, {5, 3}, {5, 11}}, clNavy, clNavy);
         }},
        {"redo",
         [](const Pen& p) {
             p.line({{12, 7}, {5, 7}, {3, 8}, {2, 10}, {3, 12}, {5, 13}, {9, 13}}, clNavy);
             p.line({{12, 8}, {5, 8}, {3, 10}, {5, 12}, {9, 12}}, clNavy);
             p.shape({{14, 7}, {10, 3}, {10, 11}}, clNavy, clNavy);
         }},
        {"bringToFront",
         [](const Pen& p) {
             // "sendToBack" draws the same two boxes in the reverse order. Whichever box is drawn
             // last shows on top.
             p.box(6, 6, 15, 15, kShade, clSilver);
             p.box(1, 1, 10, 10, kInk, clBlue);
         }},
        {"sendToBack",
         [](const Pen& p) {
             p.box(1, 1, 10, 10, kInk, clBlue);
             p.box(6, 6, 15, 15, kShade, clSilver);
         }},
        {"selectAll",
         [](const Pen& p) {
             // Black dots on every second pixel along rows 1 and 14 and columns 1 and 14 make a
             // dotted selection border.
             for (int i = 1; i < 15; i += 2) {
                 p.dot(i, 1, kInk), p.dot(i, 14, kInk), p.dot(1, i, kInk), p.dot(14, i, kInk);
             }
             p.box(4, 4, 8, 8, kInk, clBlue);
             // Drawn after the blue box, the red one covers their shared corner at (8,8).
             p.box(8, 8, 12, 12, kInk, clRed);
         }},
        {"addPage",
         [](const Pen& p) {
             p.page(1, 1, 12, 15);
             // A vertical and a horizontal fill crossing make a green plus over the sheet's lower
             // right.
             p.fill(10, 9, 12, 16, clGreen);
             p.fill(8, 11, 14, 13, clGreen);
         }},
        {"deletePage",
         [](const Pen& p) {
             p.page(1, 1, 12, 15);
             // Two pairs of neighbouring diagonals draw a red cross two pixels thick.
             p.line({{8, 9}, {14, 15}}, clRed);
             p.line({{14, 9}, {8, 15}}, clRed);
             p.line({{9, 9}, {14, 14}}, clRed);
             p.line({{13, 9}, {8, 14}}, clRed);
         }},
        {"pageOptions",
         [](const Pen& p) {
             p.page(1, 1, 13, 15);
             p.frame(3, 5, 10, 13, clBlue);
             p.text(4, 7, 8, 12);
         }},
        {"addDialog",
         [](const Pen& p) {
             p.box(1, 2, 15, 14, kInk, clSilver);
             p.fill(2, 3, 14, 5, clNavy);
             p.box(3, 7, 9, 10, kShade, kPaper);
             p.box(10, 10, 13, 12, kInk, clSilver);
         }},
        {"grid",
         [](const Pen& p) {
             // Dots every third pixel at 1, 4, 7, 10 and 13 in each direction: a 5 x 5 grid of 25
             // dots.
             for (int y = 1; y < 15; y += 3)
                 for (int x = 1; x < 15; x += 3) p.dot(x, y, kInk);
         }},
        {"alignToGrid",
         [](const Pen& p) {
             for (int y = 1; y < 15; y += 3)
                 for (int x = 1; x < 15; x += 3) p.dot(x, y, kShade);
             // A box whose corners fall on or beside grid points, drawn over a grey version of the
             // same grid.
             p.box(4, 4, 11, 11, kInk, clBlue);
         }},
        {"fitToGrid",
         [](const Pen& p) {
             for (int y = 1; y < 15; y += 3)
                 for (int x = 1; x < 15; x += 3) p.dot(x, y, kShade);
             p.box(3, 5, 12, 11, kInk, clLime);
             // Red brackets at the top-left and bottom-right corners.
             p.line({{1, 4}, {1, 1}, {4, 1}}, clRed);
             p.line({{11, 14}, {14, 14}, {14, 11}}, clRed);
         }},
        {"help",
         [](const Pen& p) {
             p.shape({{1, 1}, {1, 11}, {3, 9}, {5, 13}, {6, 12}, {5, 8}, {8, 8}}, kInk, kPaper);
             p.line({{9, 4}, {10, 3}, {13, 3}, {14, 4}, {14, 6}, {12, 8}, {12, 10}}, clNavy);
             p.line({{10, 4}, {13, 4}, {13, 6}, {11, 8}, {11, 10}}, clNavy);
             p.fill(11, 12, 13, 14, clNavy);
         }},
        {"close",
         [](const Pen& p) {
             p.box(3, 1, 13, 15, kInk, clMaroon);
             p.fill(10, 7, 12, 9, clYellow);
         }},
        {"select", [](const Pen& p) { p.shape({{4, 1}, {4, 13}, {7, 10}, {9, 15}, {11, 14}, {9, 9}, {13, 9}}, kInk, kPaper); }},
        {"text",
         [](const Pen& p) {
             p.box(1, 2, 15, 14, kInk, kPaper);
             p.line({{4, 11}, {8, 4}, {12, 11}}, clNavy);
             p.line({{6, 8}, {10, 8}}, clNavy);
         }},
        {"band",
         [](const Pen& p) {
             p.box(1, 4, 15, 12, kInk, clSilver);
             p.fill(1, 4, 5, 12, clTeal);
         }},
        {"picture",
         [](const Pen& p) {
             p.box(1, 2, 15, 14, kInk, clAqua);
             // The polygon closes from (13,12) back to (2,12), so its base is a straight ground
             // line.
             p.shape({{2, 12}, {6, 6}, {9, 10}, {11, 8}, {13, 12}}, clGreen, clGreen);
             p.box(10, 3, 13, 6, clYellow, clYellow);
         }},
        {"subReport",
         [](const Pen& p) {
             p.box(1, 1, 15, 15, kInk, kPaper);
             p.box(4, 4, 12, 12, clBlue, clSilver);
             p.text(5, 6, 10, 11);
         }},
        {"line", [](const Pen& p) {
             // Two neighbouring diagonals give a line two pixels thick.
             p.line({{2, 13}, {13, 2}}, kInk);
             p.line({{3, 13}, {13, 3}}, kInk);
         }},
        // Against the left edges, the centres, the window's centre, spread
        // evenly, against the right edges; the same down the page.
        {"alignLeft", [](const Pen& p) { alignBoxes(p, false, 2, {{3, 2, 11, 6}, {3, 9, 14, 13}}); }},
        {"alignHCenter", [](const Pen& p) { alignBoxes(p, false, 8, {{4, 2, 13, 6}, {2, 9, 15, 13}}); }},
        {"alignWindowHCenter",
         [](const Pen& p) {
             // A grey outline stands for the window. The single box is then centred on column 7,
             // the window's middle.
             p.frame(0, 0, 16, 15, kShade);
             alignBoxes(p, false, 7, {{4, 5, 11, 10}});
         }},
        {"spreadAcross", [](const Pen& p) { alignBoxes(p, false, -1, {{1, 4, 5, 12}, {6, 4, 10, 12}, {11, 4, 15, 12}}); }},
        {"alignRight", [](const Pen& p) { alignBoxes(p, false, 13, {{5, 2, 13, 6}, {2, 9, 13, 13}}); }},
        {"alignTop", [](const Pen& p) { alignBoxes(p, true, 2, {{3, 2, 11, 6}, {3, 9, 14, 13}}); }},
        {"alignVCenter", [](const Pen& p) { alignBoxes(p, true, 8, {{4, 2, 13, 6}, {2, 9, 15, 13}}); }},
        {"alignWindowVCenter",
         [](const Pen& p) {
             p.frame(0, 0, 16, 15, kShade);
             alignBoxes(p, true, 7, {{4, 5, 11, 10}});
         }},
        {"spreadDown", [](const Pen& p) { alignBoxes(p, true, -1, {{1, 4, 5, 12}, {6, 4, 10, 12}, {11, 4, 15, 12}}); }},
        {"alignBottom", [](const Pen& p) { alignBoxes(p, true, 13, {{5, 2, 13, 6}, {2, 9, 13, 13}}); }},
        // The text bar: alignment across and down, the turn, the
        // styles and the highlight.
        {"textLeft", [](const Pen& p) { textLines(p, -1); }},
        {"textRight", [](const Pen& p) { textLines(p, 1); }},
        {"textCenter", [](const Pen& p) { textLines(p, 0); }},
        {"textJustify", [](const Pen& p) { textLines(p, 2); }},
        {"textTurn",
         [](const Pen& p) {
             // Lines of text running up the page, and the way they run.
             for (const auto& [x, top] : {std::pair{2, 2}, std::pair{5, 6}, std::pair{8, 4}})
                 p.fill(x, top, x + 2, 15, kInk);
             // A blue shaft with its arrow head at the top shows the way the turned text runs.
             p.line({{13, 3}, {13, 14}}, clBlue);
             p.line({{11, 5}, {13, 3}, {15, 5}}, clBlue);
         }},
        {"textTop", [](const Pen& p) { verticalSet(p, 0); }},
        {"textMiddle", [](const Pen& p) { verticalSet(p, 1); }},
        {"textBottom", [](const Pen& p) { verticalSet(p, 2); }},
        {"bold",
         [](const Pen& p) {
             // Rows start at y = 2. Each '#' inks one pixel at the column of its character.
             pattern(p, 2,
                     {"..########......",
                      "...###..###.....",
                      "...###...###....",
                      "...###...###....",
                      "...###..###.....",
                      "...#######......",
                      "...###...###....",
                      "...###....###...",
                      "...###....###...",
                      "...###...###....",
                      "..#########....."});
         }},
        {"italic",
         [](const Pen& p) {
             pattern(p, 2,
                     {".......#####....",
                      "........##......",
                      "........##......",
                      ".......##.......",
                      ".......##.......",
                      "......##........",
                      "......##........",
                      ".....##.........",
                      ".....##.........",
                      "....##..........",
                      "...#####........"});
         }},
        {"underline",
         [](const Pen& p) {
             pattern(p, 1,
                     {"..####...####...",
                      "...##.....##....",
                      "...##.....##....",
                      "...##.....##....",
                      "...##.....##....",
                      "...##.....##....",
                      "...##.....##....",
                      "....##...##.....",
                      ".....#####......",
                      "................",
                      "................",
                      "..###########..."});
         }},
        {"highlight",
         [](const Pen& p) {
             // The yellow fill is drawn before the text rules, so the middle rule on row 7 lies
             // over it as marked text.
             p.box(1, 2, 12, 14, kShade, kPaper);
             p.fill(2, 6, 11, 9, clYellow);
             for (int y : {4, 7, 11}) p.line({{3, y}, {9, y}}, kInk);
             p.fill(13, 2, 15, 10, clRed);
             p.fill(13, 12, 15, 14, clRed);
         }},
        // The frame bar: each side alone, all four, none, the line style.
        {"frameTop", [](const Pen& p) { frameSides(p, true, false, false, false); }},
        {"frameLeft", [](const Pen& p) { frameSides(p, false, true, false, false); }},
        {"frameBottom", [](const Pen& p) { frameSides(p, false, false, true, false); }},
        {"frameRight", [](const Pen& p) { frameSides(p, false, false, false, true); }},
        {"frameAll", [](const Pen& p) { frameSides(p, true, true, true, true); }},
        {"frameNone", [](const Pen& p) { frameSides(p, false, false, false, false); }},
        {"frameStyle",
         [](const Pen& p) {
             // Three sample rules: one solid band, dashes three units long every five units, and
             // dots every three units.
             p.fill(1, 2, 15, 4, kInk);
             for (int x = 1; x < 15; x += 5) p.fill(x, 7, x + 3, 9, kInk);
             for (int x = 1; x < 15; x += 3) p.fill(x, 12, x + 1, 14, kInk);
         }},
        {"print",
         [](const Pen& p) {
             // The sheet goes in first, the printer body is drawn over its lower part, then the
             // light, and the output sheet last in front.
             p.page(4, 1, 12, 8);
             p.box(1, 6, 15, 12, kInk, clSilver);
             p.fill(3, 8, 5, 9, clLime);
             p.box(4, 10, 12, 15, kInk, kPaper);
         }},
        // End to end: each box starts where the one before ends.
        {"alignLeftRight", [](const Pen& p) { alignBoxes(p, false, 7, {{1, 4, 8, 11}, {7, 4, 15, 11}}); }},
        {"alignTopBottom", [](const Pen& p) { alignBoxes(p, true, 7, {{1, 4, 8, 11}, {7, 4, 15, 11}}); }},
        // Both boxes the size of the smaller or the larger, the arrows
        // saying which way they went.
        {"widthToMin", [](const Pen& p) { sizeBoxes(p, false, false); }},
        {"widthToMax", [](const Pen& p) { sizeBoxes(p, false, true); }},
        {"heightToMin", [](const Pen& p) { sizeBoxes(p, true, false); }},
        {"heightToMax", [](const Pen& p) { sizeBoxes(p, true, true); }},
        {"calcText",
         [](const Pen& p) {
             // The white box is drawn first, and pattern inks the glyph over it from row 3 down.
             p.box(1, 1, 15, 15, kInk, kPaper);
             pattern(p, 3,
                     {"...#########....",
                      "...##......#....",
                      "....##..........",
                      ".....##.........",
                      "......##........",
                      ".....##.........",
                      "....##..........",
                      "...##......#....",
                      "...#########...."});
         }},
        {"money",
         [](const Pen& p) {
             p.box(1, 1, 15, 15, kInk, kPaper);
             pattern(p, 3,
                     {"...##....##.....",
                      "....##..##......",
                      ".....####.......",
                      "...########.....",
                      "......##........",
                      "...########.....",
                      "......##........",
                      "......##........",
                      "......##........"});
         }},
        {"region",
         [](const Pen& p) {
             // The same dotted border as "selectAll", here around two separate grey boxes.
             for (int i = 1; i < 15; i += 2) {
                 p.dot(i, 1, kInk), p.dot(i, 14, kInk), p.dot(1, i, kInk), p.dot(14, i, kInk);
             }
             p.box(3, 4, 9, 8, kInk, clSilver);
             p.box(6, 9, 13, 13, kInk, clSilver);
         }},
        // The built pages: first, back, on, last.
        {"firstPage",
         [](const Pen& p) {
             // The bar comes before the triangle, pointing at it. "lastPage" mirrors this, with
             // the bar drawn after.
             p.fill(3, 3, 5, 14, clNavy);
             p.shape({{12, 3}, {6, 8}, {12, 13}}, clNavy, clNavy);
         }},
        {"prevPage", [](const Pen& p) { p.shape({{11, 3}, {5, 8}, {11, 13}}, clNavy, clNavy); }},
        {"nextPage", [](const Pen& p) { p.shape({{5, 3}, {11, 8}, {5, 13}}, clNavy, clNavy); }},
        {"lastPage",
         [](const Pen& p) {
             p.shape({{4, 3}, {10, 8}, {4, 13}}, clNavy, clNavy);
             p.fill(11, 3, 13, 14, clNavy);
         }},
        {"autoSave",
         [](const Pen& p) {
             // A smaller version of the disk, with a green box laid over its lower right and a
             // hand-like corner line inside that box.
             p.box(1, 1, 12, 12, kInk, clNavy);
             p.box(3, 2, 10, 6, kInk, kPaper);
             p.box(7, 7, 15, 15, clGreen, clLime);
             p.line({{11, 9}, {11, 11}, {13, 11}}, kInk);
         }},
        // The insert-fields tool: a table's fields going onto the page.
        {"insertFields",
         [](const Pen& p) {
             // A field list with a navy title strip and grey rules, and a green triangle pointing
             // right towards the page.
             p.box(1, 1, 9, 11, kInk, kPaper);
             p.fill(2, 2, 8, 4, clNavy);
             p.text(2, 6, 7, 10);
             p.shape({{10, 8}, {14, 11}, {10, 14}}, clGreen, clGreen);
         }},
    };
    // A reference to the static map, which lives until the program ends.
    return all;
}

} // namespace

namespace designkit {

// Looks up the picture by command name, paints it onto a fresh 16 x 16 olive bitmap, and marks
// olive as the transparent colour.
std::unique_ptr<TBitmap> DesignGlyph(const std::string& picture) {
    const auto& all = pictures();
    const auto it = all.find(picture);
    // An unknown name returns nullptr before any bitmap is made, so callers must test the result.
    if (it == all.end()) return nullptr;
    auto b = std::make_unique<TBitmap>();
    b->SetSize(16, 16);
    TCanvas* c = b->Canvas();
    // Olive covers the whole cell first, so every pixel a picture leaves untouched shows the bar
    // through.
    c->Brush()->SetColor(clOlive);
    c->FillRect(TRect(0, 0, 16, 16));
    // The pen is reset before each picture, so no picture depends on the width or style another
    // left behind.
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    // The map's drawing function receives a Pen over this bitmap's canvas and may change its pen
    // and brush colours freely.
    it->second(Pen{c});
    // The see-through colour is read from the bottom-left pixel.
    c->SetPixels(0, 15, clOlive);
    b->SetTransparentColor(clOlive);
    return b;
}

// Unlike DesignGlyph, no name lookup and no null result. An unknown kind gives the face alone,
// plus the colour bar.
std::unique_ptr<TBitmap> ColorButtonGlyph(const std::string& kind, TColor color, TColor none) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(16, 16);
    TCanvas* c = b->Canvas();
    // On the button's face, so a chosen colour never turns see-through
    // the way the bars' olive does.
    c->Brush()->SetColor(clBtnFace);
    // The whole 16 x 16 cell takes the button face first.
    c->FillRect(TRect(0, 0, 16, 16));
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    const Pen p{c};
    if (kind == "font") {
        // The glyph starts at row 0 and uses rows 0 to 8, leaving the foot free for the colour
        // bar.
        pattern(p, 0,
                {"......##........",
                 ".....####.......",
                 ".....#..#.......",
                 "....##..##......",
                 "....#....#......",
                 "...########.....",
                 "...#......#.....",
                 "..##......##....",
                 ".####....####..."});
    } else if (kind == "fill") {
        // A tipped pail pouring.
        p.shape({{2, 5}, {7, 0}, {12, 5}, {7, 10}}, kInk, kPaper);
        // A grey rule across the pail, with a grey pour running down its right side.
        p.line({{4, 5}, {10, 5}}, kShade);
        p.fill(12, 5, 14, 10, kShade);
    } else if (kind == "frame") {
        // A frame and the pen drawing it.
        p.frame(1, 2, 11, 11, kInk);
        // Two neighbouring diagonals, black above grey, draw the pen.
        p.line({{7, 9}, {14, 2}}, kInk);
        p.line({{8, 9}, {14, 3}}, kShade);
    }
    // A colour equal to none draws no bar, so the foot keeps the button face. Otherwise the bar
    // covers the bottom four rows, from x 1 up to 15.
    if (color != none) p.fill(1, 12, 15, 16, color);
    return b;
}

// Turns the bytes of a bitmap file into a bitmap. It never returns null: empty bytes or a failed
// load give an empty bitmap.
std::unique_ptr<TBitmap> ToolPicture(const std::string& bytes) {
    auto b = std::make_unique<TBitmap>();
    // Empty bytes skip the stream altogether.
    if (bytes.empty()) return b;
    try {
        TMemoryStream m;
        m.WriteBuffer(bytes);
        // Writing leaves the position at the end of the data. Rewinding to 0 lets LoadFromStream
        // read from the first byte.
        m.SetPosition(0);
        b->LoadFromStream(m);
    } catch (const Exception&) {
        // A fresh bitmap is returned instead of b, so nothing half-loaded reaches the caller.
        return std::make_unique<TBitmap>();
    }
    return b;
}

} // namespace designkit
