// What both report designers do alike to the objects of a page, whatever
// their object model: the selection, the group's measures and how a group
// scales, the handles and the cursor over them, grid steps and corner
// snapping, the nearest object an arrow key picks, and the area the overlay
// covers. Each designer's surface keeps the gestures and the rules its own
// objects make different (bands, links, regions, restrictions) and calls
// these for the rest, so the two never drift apart where they should agree.
//
// The templates take any view with int Left, Top, Width, Height, bool
// Selected and TRect SavedRect, kept in a page's list of owned pointers
// (later entries drawn over earlier ones).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Region.h"

namespace designkit {

template <class V> using TViewList = std::vector<std::unique_ptr<V>>;

// A 5 x 5 selection mark centred on At; the group's corner object has a
// teal bottom-right one.
struct THandle {
    TPoint At;
    bool Teal = false;
};

bool IsSizeCursor(TCursor c);
// Within e pixels of (hx, hy), one more to the right and below: the mark
// is drawn from -2 to +2 around its point.
bool NearPoint(int x, int y, int hx, int hy, int e);
// Halves to even, as the group resize rounds.
int RoundEven(double v);
TRect Normalised(TRect r);
// What a selection mark covers on the surface.
TRect DotRect(TPoint p);

// The insert preview waits far off the page while the pointer is away, so
// that nothing of it is drawn; ParkOffPage sends it there.
void ParkOffPage(TRect& r);
// The corner the status box shows for the preview or the pointer: where it
// left the page while it is parked, not the far-off place it waits at.
TPoint StatusCorner(const TRect& r);

// Below one grid step nothing moves; above it the movement is cut down to
// whole steps, and what is left over waits for the next move. Without snap
// any movement counts. False when nothing moves.
bool GridStep(int& dx, int& dy, int grid, bool snap);
// Down to the grid line at or before the point (toward zero).
void TruncateToGrid(int& x, int& y, int grid);

// The size cursor of one selected object's mark under (x, y): the two
// diagonal corners, then (for an object with both extents) the other two
// corners and the side middles; crDefault elsewhere.
TCursor SingleHandleCursor(const TRect& box, int x, int y);

// The resize a press on a mark starts: 1/2 top-left/bottom-right, 3/4
// top-right/bottom-left, 5/6 left/right, 7/8 top/bottom, decided by which
// mark of the cursor's pair (x, y) is on.
uint8_t ResizeModeAt(TCursor cursor, const TRect& box, int x, int y);
// One step of that resize on the object's edges.
void ApplyResize(uint8_t mode, int& left, int& top, int& width, int& height, int dx, int dy);

// The scale of a group from its measured rectangle to what the drag made
// of it; an axis of no extent keeps the scale 1 instead of dividing by 0.
double GroupScale(int savedExtent, int extent);
// Where an object of the group goes at that scale, from its saved
// rectangle; the group's left-top stays.
void ScaleIntoGroup(const TRect& saved, int groupLeft, int groupTop, double kx, double ky, int& left, int& top,
                    int& width, int& height);

// What the surface's overlay shows; OverlayArea is all it covers, the
// window paints it with PaintOverlay (designkit/DesignPaint.h).
struct TOverlay {
    std::vector<THandle> Handles;
    std::vector<TRect> Outlines;
    // The rubber band or an insert preview.
    bool Track = false;
    TRect TrackRect;
    // The line tool's preview from TrackRect's left-top, vertical or
    // horizontal by the longer extent.
    bool LinePreview = false;
    double LineWidth = 1;
    bool Split = false;
    TRect SplitLine;
};
TRegion OverlayArea(const TOverlay& o);

// ---- the selection of a page's list.

template <class V> int SelectedCountOf(const TViewList<V>& list) {
    return int(std::count_if(list.begin(), list.end(), [](auto& o) { return o->Selected; }));
}

template <class V> std::vector<V*> SelectedOf(const TViewList<V>& list) {
    std::vector<V*> out;
    for (auto& o : list)
        if (o->Selected) out.push_back(o.get());
    return out;
}

template <class V> void SelectNone(TViewList<V>& list) {
    for (auto& o : list) o->Selected = false;
}

// The list index of the last selected object; the last index when none is.
template <class V> int TopSelectedIndexOf(const TViewList<V>& list) {
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (list[size_t(i)]->Selected) return i;
    return int(list.size()) - 1;
}

// A selection of two or more, measured: from the smallest left and top to
// the corner object's bottom-right (the furthest right, then the lowest),
// each object's rectangle saved for the scaling. Valid is false (and
// nothing saved) for fewer than two.
struct TGroupMeasure {
    int Corner = -1;
    int Left = 10000, Top = 10000;
    TRect Bounds;
    bool Valid = false;
};
template <class V> TGroupMeasure MeasureGroup(TViewList<V>& list) {
    TGroupMeasure g;
    if (SelectedCountOf(list) < 2) return g;
    int right = 0, bottom = 0;
    for (int i = 0; i < int(list.size()); ++i) {
        V* v = list[size_t(i)].get();
        if (!v->Selected) continue;
        v->SavedRect = TRect(v->Left, v->Top, v->Left + v->Width, v->Top + v->Height);
        const int r = v->Left + v->Width, b = v->Top + v->Height;
        if (r > right || (r == right && b > bottom)) {
            right = r;
            bottom = b;
            g.Corner = i;
        }
        g.Left = std::min(g.Left, v->Left);
        g.Top = std::min(g.Top, v->Top);
    }
    g.Bounds = TRect(g.Left, g.Top, right, bottom);
    g.Valid = true;
    return g;
}

// The marks of the selected objects: two diagonal corners always, the
// other two for an object with both extents, the side middles as well when
// it is the only one selected. The object at tealIndex has a teal corner.
template <class V> std::vector<THandle> SelectionHandles(const TViewList<V>& list, int tealIndex) {
    std::vector<THandle> out;
    const int count = SelectedCountOf(list);
    for (int i = 0; i < int(list.size()); ++i) {
        const V* v = list[size_t(i)].get();
        if (!v->Selected) continue;
        const int x = v->Left, y = v->Top, w = v->Width, h = v->Height;
        out.push_back({{x, y}});
        out.push_back({{x + w, y + h}, i == tealIndex});
        if (w != 0 && h != 0) {
            out.push_back({{x + w, y}});
            out.push_back({{x, y + h}});
            if (count == 1) {
                out.push_back({{x + w / 2, y}});
                out.push_back({{x + w / 2, y + h}});
                out.push_back({{x, y + h / 2}});
                out.push_back({{x + w, y + h / 2}});
            }
        }
    }
    return out;
}

// The object corner nearest to (x, y) and closer than a grid step goes to
// (x, y); false, and (x, y) unchanged, when there is none.
template <class V> bool SnapToNearestCorner(const TViewList<V>& list, int grid, int& x, int& y) {
    bool found = false;
    double best = grid;
    TPoint at{x, y};
    for (auto& o : list) {
        const TPoint corners[] = {{o->Left, o->Top},
                                  {o->Left + o->Width, o->Top},
                                  {o->Left + o->Width, o->Top + o->Height},
                                  {o->Left, o->Top + o->Height}};
        for (const TPoint& c : corners) {
            const double d = std::hypot(double(c.X - x), double(c.Y - y));
            if (d < best) {
                best = d;
                at = c;
                found = true;
            }
        }
    }
    x = at.X;
    y = at.Y;
    return found;
}

// Bands before everything else in their order, the first overlay band
// first of all, the cross bands last among the bands: three stable passes.
template <class V, class IsBand, class IsOverlay, class IsCross>
void SortBandsFirst(TViewList<V>& list, IsBand isBand, IsOverlay isOverlay, IsCross isCross) {
    std::stable_partition(list.begin(), list.end(), [&](auto& o) { return isBand(o.get()); });
    auto overlay = std::find_if(list.begin(), list.end(), [&](auto& o) { return isBand(o.get()) && isOverlay(o.get()); });
    if (overlay != list.end()) std::rotate(list.begin(), overlay, overlay + 1);
    auto bandsEnd = std::find_if(list.begin(), list.end(), [&](auto& o) { return !isBand(o.get()); });
    std::stable_partition(list.begin(), bandsEnd, [&](auto& o) { return !isCross(o.get()); });
}

// The object an arrow key (dx or dy of -1 or 1) goes to from s: of the
// unselected objects that skip reports, the one with the least gap across
// the arrow plus distance along it. An object on the wrong side of the
// arrow never wins, however its distances add up. nullptr when none.
template <class V, class Skip> V* NearestInDirection(const TViewList<V>& list, const V* s, int dx, int dy, Skip skip) {
    const int L = s->Left, Rt = s->Left + s->Width, T = s->Top, B = s->Top + s->Height;
    V* best = nullptr;
    int bestScore = 10000;
    for (auto& o : list) {
        V* v = o.get();
        if (v->Selected || skip(v)) continue;
        const int l = v->Left, r = v->Left + v->Width, t = v->Top, b = v->Top + v->Height;
        int gap, score;
        if (dx != 0) {
            if (b < T) gap = T - b;
            else if (t > B) gap = t - B;
            else gap = (t <= T && b >= B) ? 0 : t - T;
            if ((dx > 0 && l <= L) || (dx < 0 && r >= Rt)) continue;
            if (dx > 0) score = gap + (l >= Rt ? l - Rt : l - L);
            else score = gap + (r > L ? Rt - r : L - r);
        } else {
            if (r < L) gap = L - r;
            else if (l > Rt) gap = l - Rt;
            else gap = (l <= L && r >= Rt) ? 0 : l - L;
            if ((dy > 0 && t <= T) || (dy < 0 && b >= B)) continue;
            if (dy > 0) score = gap + (t >= B ? t - B : t - T);
            else score = gap + (b > T ? B - b : T - b);
        }
        if (score < bestScore) {
            bestScore = score;
            best = v;
        }
    }
    return best;
}

// Alt with the arrow: s goes against the near side of other, when other
// stands clear of it that way.
template <class V> void PlaceAgainst(V* s, const V* other, int dx, int dy) {
    const int L = s->Left, Rt = s->Left + s->Width, T = s->Top, B = s->Top + s->Height;
    const int ol = other->Left, ot = other->Top, orr = ol + other->Width, ob = ot + other->Height;
    if (dx > 0 && Rt <= ol)
        s->Left = ol - s->Width;
    else if (dy > 0 && B < ot)
        s->Top = ot - s->Height;
    else if (dx < 0 && orr <= L)
        s->Left = orr;
    else if (dy < 0 && ob <= T)
        s->Top = ob;
}

// A new band's base name for unique naming: the band type's English name
// without its first blank, the letter after it raised ("Master data" ->
// "MasterData"); "Band" for a type past the table.
std::string BandBaseName(int bandType);

// A place, a size and an object's far edge (its place plus its size) lie
// within a million pixels of the page's corner: farther is off any paper,
// and every sum a drawing makes of two of them stays inside an int.
inline constexpr double kFarthestPixel = 1000000;
// Whether an object at place with size is held, edges included.
bool WithinReach(double place, double size);

// Whether the inspector row of that name holds a size, never below 0: a
// width or height (a frame's and a column's too), a margin, a gap. Any
// other length is a place, which may be.
bool SizeRow(const std::string& row);

// What a design file keeps of a length: the farthest from 0 it holds in
// pixels (a file cuts a longer one when it is read back) and the length it
// gives back for one it is given, where it keeps a coarser grain than a
// double (none: the length itself).
struct TKeptLength {
    double Farthest = kFarthestPixel;
    std::function<double(double)> AsStored;
};

// Whether text, blanks around it aside, is a number as a box takes it:
// an optional minus, decimal digits and, where fraction is allowed, one
// decimal point "." with a digit on at least one side. A comma is no
// number's: written in Chinese it separates thousands, elsewhere it is a
// decimal point, and read either way it is a thousand times off for the
// other (1,000 taken as 1, 1,5 as 15). The
// platform's own conversions read more (0x10 and $10 as 16, a plus sign,
// an exponent), which a person typing into a box never means as a number;
// full-width digits are no digits here either.
bool PlainNumber(const std::string& text, bool fraction);

// A length typed into the row of that name (an inspector row, or a
// toolbar's box for that property), in pixels once toPixels has turned it
// from the display units. Text that is
// no plain number (above), and a length out of reach (not finite, farther
// than kFarthestPixel or than kept holds, below 0 for a size row) raise the
// platform's conversion error, so that the caller changes nothing; every
// row, box and unit keeps the same rule. Whole lengths come back rounded;
// what comes back is what the file will give back, so that a save and a
// load change nothing that was taken.
double TypedPixels(const std::string& row, const std::string& text, const std::function<double(double)>& toPixels,
                   bool whole, const TKeptLength& kept = {});

// A whole number typed into a box that holds low to high (a font size in
// points, up to the largest a design file keeps). Text that is no plain
// whole number (above), or one outside that range however many digits it
// has, raises the platform's conversion error with the refusal below, as
// a length out of reach does.
int TypedWhole(const std::string& text, int low, int high);

// A number typed into a box that holds low to high, as PlainNumber reads
// it (a decimal point where fraction is allowed): false, and v
// as it was, for text that is no plain number and for a number outside the
// range however many digits it has. No box of the designers reads a
// number any other way: nothing is completed, clamped or guessed.
bool TypedNumber(const std::string& text, bool fraction, double low, double high, double& v);

// What a box that holds a whole number from low to high says, under "错误",
// of anything else typed into it: "<what>必须是 <low> 到 <high> 之间的整数.".
std::string WholeRangeText(const std::string& what, int low, int high);

// The text and script editors' font sizes in the designer options: whole
// points from 4 to 96. Whether text (a box's, or the settings') is such a
// size as typed; points takes it.
inline constexpr int kLeastEditorFont = 4, kLargestEditorFont = 96;
bool EditorFontPoints(const std::string& text, int& points);

// A number as a box shows it: plain digits with at most `decimals` after
// the point and no trailing zeros, never an exponent (300 shows as 300,
// not 3E02).
std::string PlainDigits(double v, int decimals);

// What both designers say, under "错误", when an inspector row refuses the
// text typed into it (no number, or a place or size out of reach); the
// objects stay as they were.
std::string RefusedValueText(const std::string& typed);
void ShowRefusedValue(const std::string& typed);

// Runs write, which writes the report to name; a file that cannot be
// made or replaced (no such folder, no right to write there) is said in
// Chinese, and the result is false. What an object's own writing raises
// goes on to the caller.
bool WriteDesignFile(const std::string& name, const std::function<void()>& write);

} // namespace designkit
