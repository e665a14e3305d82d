/*
 * Moves and resizes the selected objects of a design surface's page for the align, size, grid and
 * auto-align tools. Each public entry point reads the selection and checks its count. It also
 * checks the designer-wide and per-object move and size restrictions, records undo through before,
 * and then edits Left, Top, Width and Height in place. Helpers in the unnamed namespace order
 * objects by position and find the non-band objects standing in a band. They also temporarily
 * select extra objects so the undo record covers them. Band tools carry a band's contents along,
 * either by packing them into one row or by shifting them with a moved band.
 */
#include "report/designer/RM_AlignTools.h"

#include <cmath>
#include <cstdio>

#include "SysUtils.h"
#include "report/model/RM_Designer.h"

namespace {

bool isBand(const TRMView* v) { return v->ObjectType == rmgtBand; }

// An object may move only when neither its own restrictions nor the designer-wide ones forbid it;
// maySize checks the same pair for resizing.
bool mayMove(const TRMView* v) {
    return !(v->Restrictions & rsDontMove) && !(RMDesignerRestrictions & RMdrDontMoveObj);
}
bool maySize(const TRMView* v) {
    return !(v->Restrictions & rsDontSize) && !(RMDesignerRestrictions & RMdrDontSizeObj);
}

// Ordered by left (or top) as four-digit texts; an object goes before the
// ones of an equal key.
std::vector<TRMView*> sortedBy(const std::vector<TRMView*>& objects, bool byTop) {
    // Zero-padded keys make text order follow number order within four digits: Left 35 gives
    // "0035", which sorts before "0120".
    auto key = [byTop](const TRMView* v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d", byTop ? v->Top : v->Left);
        return std::string(buf);
    };
    std::vector<TRMView*> out;
    for (TRMView* v : objects) {
        const std::string k = key(v);
        auto at = out.begin();
        while (at != out.end() && CompareText(key(*at), k) < 0) ++at;
        out.insert(at, v);
    }
    return out;
}

// For each place from the first, every later object that stands strictly
// further left (up) is swapped into it.
std::vector<TRMView*> exchangeSorted(std::vector<TRMView*> v, bool byTop) {
    // Positions are compared here as numbers, not as the text keys sortedBy uses.
    auto pos = [byTop](const TRMView* o) { return byTop ? o->Top : o->Left; };
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if (pos(v[j]) < pos(v[i])) std::swap(v[i], v[j]);
    return v;
}

// The objects that are not bands and stand vertically inside band.
std::vector<TRMView*> insideBand(const TRMPage* page, const TRMView* band) {
    // Only the vertical extent is tested, so an object that sticks out left or right of the band
    // still counts; bands themselves are left out.
    std::vector<TRMView*> out;
    for (auto& o : page->Objects)
        if (!isBand(o.get()) && o->Top >= band->Top && o->Top + o->Height <= band->Top + band->Height)
            out.push_back(o.get());
    return out;
}

// The undo record holds the selected objects; a band tool also moves
// objects that are not selected, so they are recorded with them.
void recordWith(const TRMBeforeChange& before, const std::vector<TRMView*>& touched) {
    // With no undo callback, nothing is selected or called.
    if (!before) return;
    // Only the objects this call selects are deselected afterwards, so objects that were already
    // selected keep their state.
    std::vector<TRMView*> marked;
    for (TRMView* v : touched)
        if (!v->Selected) {
            v->Selected = true;
            marked.push_back(v);
        }
    // before runs while the extra objects are selected, so it sees them as part of the selection.
    before();
    for (TRMView* v : marked) v->Selected = false;
}

// The objects inside the selected bands (the bands' own rectangles, for
// the vertical chaining that takes them along).
std::vector<TRMView*> insideSelectedBands(const TRMDesignSurface& s, bool wholly) {
    // An object inside two selected bands is listed once per band.
    std::vector<TRMView*> out;
    for (TRMView* b : s.Selection()) {
        if (!isBand(b)) continue;
        for (auto& o : s.Page()->Objects)
            if (!isBand(o.get()) && o->Top >= b->Top && o->Top + o->Height <= b->Top + b->Height &&
                (!wholly || (o->Left >= b->Left && o->Left + o->Width <= b->Left + b->Width)))
                out.push_back(o.get());
    }
    return out;
}

// Lines up the objects inside the first selected band in one row against the printable left or
// right edge, all at the Top of an anchor. The anchor starts as the top selected object. It is
// replaced by any selected object, the band included, whose left edge lies further left, or whose
// right edge lies further right. The strict comparison keeps the earliest of equal candidates.
void packBand(TRMDesignSurface& s, bool fromRight) {
    const auto sel = s.Selection();
    TRMView* band = nullptr;
    for (TRMView* v : sel)
        if (isBand(v)) {
            band = v;
            break;
        }
    TRMView* anchor = s.TopSelected();
    for (TRMView* v : sel)
        if (fromRight ? v->Left + v->Width > anchor->Left + anchor->Width : v->Left < anchor->Left) anchor = v;
    const int top = anchor->Top;
    std::vector<TRMView*> row = sortedBy(insideBand(s.Page(), band), false);
    if (fromRight) {
        // Fills from the right: with printable right 500 and widths 60 then 100 taken from the
        // right end, the objects get Left 440 and 340.
        int x = s.Page()->GetPrintableRight();
        for (auto it = row.rbegin(); it != row.rend(); ++it) {
            if (mayMove(*it)) {
                (*it)->Left = x - (*it)->Width;
                (*it)->Top = top;
            }
            // The cursor moves by the width even for an object that may not move, so the next
            // object is placed as if the fixed one stood in its slot.
            x -= (*it)->Width;
        }
    } else {
        int x = s.Page()->PrintableLeft();
        for (TRMView* v : row) {
            if (mayMove(v)) {
                v->Left = x;
                v->Top = top;
            }
            x += v->Width;
        }
    }
}

// Keeps the first and last objects of the text-key order and steps each middle one from its
// predecessor by the integer average gap. For example, Lefts 0, 50 and 103 give step 51, so the
// middle object gets Left 51. A middle object that may not move stays put, and the next one is
// stepped from where it stands.
void spread(const std::vector<TRMView*>& sel, bool byTop) {
    const auto order = sortedBy(sel, byTop);
    // pos returns a reference, so assigning through it writes Top or Left.
    auto pos = [byTop](TRMView* v) -> int& { return byTop ? v->Top : v->Left; };
    const int step = (pos(order.back()) - pos(order.front())) / int(order.size() - 1);
    for (size_t i = 1; i + 1 < order.size(); ++i)
        if (mayMove(order[i])) pos(order[i]) = pos(order[i - 1]) + step;
}

void centreOnSurface(const std::vector<TRMView*>& sel, bool vertical, int extent) {
    // The bounds start at plus and minus 2^30 so the first object's edges replace them.
    int lo = 1 << 30, hi = -(1 << 30);
    for (TRMView* v : sel) {
        lo = std::min(lo, vertical ? v->Top : v->Left);
        hi = std::max(hi, vertical ? v->Top + v->Height : v->Left + v->Width);
    }
    // Shifting by lo plus half the slack centres the bounding box in 0..extent: lo 100, hi 300 and
    // extent 600 give shift -100, which moves the box to 200..400.
    const int shift = lo + (hi - lo - extent) / 2;
    for (TRMView* v : sel)
        if (mayMove(v)) (vertical ? v->Top : v->Left) -= shift;
}

// Places the selected objects edge to edge in position order after the first one, horizontally
// without bands and vertically with them. The running edge grows by each object's size even when
// that object may not move.
void chain(TRMDesignSurface& s, bool vertical) {
    std::vector<TRMView*> sel;
    for (TRMView* v : s.Selection())
        if (vertical || !isBand(v)) sel.push_back(v);
    if (sel.empty()) return;
    sel = exchangeSorted(sel, vertical);
    int at = vertical ? sel[0]->Top + sel[0]->Height : sel[0]->Left + sel[0]->Width;
    for (size_t i = 1; i < sel.size(); ++i) {
        TRMView* v = sel[i];
        if (mayMove(v)) {
            if (vertical) {
                const int dy = at - v->Top;
                // Contents move before the band's Top changes, because the containment test uses
                // the band's old rectangle. Only non-band objects that lie wholly inside and may
                // move go along by the same dy.
                if (isBand(v) && dy != 0)
                    for (auto& o : s.Page()->Objects)
                        if (!isBand(o.get()) && mayMove(o.get()) && o->Left >= v->Left &&
                            o->Left + o->Width <= v->Left + v->Width && o->Top >= v->Top &&
                            o->Top + o->Height <= v->Top + v->Height)
                            o->Top += dy;
                v->Top = at;
            } else {
                v->Left = at;
            }
        }
        at += vertical ? v->Height : v->Width;
    }
}

} // namespace

// The anchor counts only while it is still selected; otherwise the top selected object serves.
TRMView* RMReferenceObject(const TRMDesignSurface& s) {
    return s.SelectionAnchor && s.SelectionAnchor->Selected ? s.SelectionAnchor : s.TopSelected();
}

// Dispatches on tool; false means nothing changed and before was not called. The whole call is
// refused without a page or when the designer forbids moving. Integer halving rounds toward zero,
// so a reference at Left 10 with Width 101 centres a 40-wide object at Left 40.
bool RMAlignSelection(TRMDesignSurface& s, TRMAlignTool tool, int surfaceWidth, int surfaceHeight,
                      const TRMBeforeChange& before) {
    if (!s.Page() || (RMDesignerRestrictions & RMdrDontMoveObj)) return false;
    // go records undo for the selection alone, with no extra objects.
    auto go = [&] { recordWith(before, {}); };
    const auto sel = s.Selection();
    const int n = int(sel.size());
    TRMView* ref = n ? RMReferenceObject(s) : nullptr;
    switch (tool) {
    case atLeft:
    case atRight:
        // With a band selected, left and right pack that band's contents instead; the contents are
        // recorded because they need not be selected.
        if (TRMView* band = s.FirstSelectedBand()) {
            recordWith(before, insideBand(s.Page(), band));
            packBand(s, tool == atRight);
            return true;
        }
        if (n < 2) return false;
        go();
        for (TRMView* v : sel)
            if (mayMove(v)) v->Left = tool == atLeft ? ref->Left : ref->Left + ref->Width - v->Width;
        return true;
    case atHCenter:
    case atTop:
    case atVCenter:
    case atBottom:
        if (n < 2) return false;
        go();
        for (TRMView* v : sel) {
            if (!mayMove(v)) continue;
            if (tool == atHCenter) v->Left = ref->Left + ref->Width / 2 - v->Width / 2;
            if (tool == atTop) v->Top = ref->Top;
            if (tool == atVCenter) v->Top = ref->Top + ref->Height / 2 - v->Height / 2;
            if (tool == atBottom) v->Top = ref->Top + ref->Height - v->Height;
        }
        return true;
    case atHSpread:
    case atVSpread:
        // Spreading needs at least one middle object, hence three, which also keeps the step's
        // divisor above zero.
        if (n < 3) return false;
        go();
        spread(sel, tool == atVSpread);
        return true;
    case atHWCenter:
    case atVWCenter:
        if (n < 1) return false;
        go();
        centreOnSurface(sel, tool == atVWCenter, tool == atVWCenter ? surfaceHeight : surfaceWidth);
        return true;
    case atLeftRight:
        // n is checked first so ref is not null when isBand reads it; a band as reference refuses
        // horizontal chaining.
        if (n < 1 || isBand(ref)) return false;
        go();
        chain(s, false);
        return true;
    case atTopBottom:
        if (n < 1) return false;
        // Vertical chaining moves the contents of bands, so the objects wholly inside selected
        // bands are recorded with the selection.
        recordWith(before, insideSelectedBands(s, true));
        chain(s, true);
        return true;
    }
    return false;
}

// Gives every listed object the smallest or largest width or height among them. Width tools skip
// bands and are refused when the reference object is a band; height tools include bands. Objects
// that may not be resized still count toward the extent.
bool RMSizeSelection(TRMDesignSurface& s, TRMSizeTool tool, const TRMBeforeChange& before) {
    const auto sel = s.Selection();
    if (sel.size() < 2) return false;
    const bool width = tool == stWidthToMin || tool == stWidthToMax;
    const bool toMin = tool == stWidthToMin || tool == stHeightToMin;
    if (width && isBand(RMReferenceObject(s))) return false;
    std::vector<TRMView*> objects;
    for (TRMView* v : sel)
        if (!width || !isBand(v)) objects.push_back(v);
    if (objects.empty()) return false;
    if (before) before();
    int extent = width ? objects[0]->Width : objects[0]->Height;
    for (TRMView* v : objects) {
        const int e = width ? v->Width : v->Height;
        extent = toMin ? std::min(extent, e) : std::max(extent, e);
    }
    for (TRMView* v : objects)
        if (maySize(v)) (width ? v->Width : v->Height) = extent;
    return true;
}

// Rounds each selected object's position and size to multiples of the grid, under separate move
// and size restrictions.
bool RMFitSelectionToGrid(TRMDesignSurface& s, int gridX, int gridY, const TRMBeforeChange& before) {
    if (gridX <= 0 || gridY <= 0 || s.SelectionCount() == 0) return false;
    if (before) before();
    // Halves go to the even step.
    auto fit = [](int v, int g) { return int(std::nearbyint(double(v) / g)) * g; };
    for (TRMView* v : s.Selection()) {
        if (mayMove(v)) {
            // Left 12 on an 8 grid is 1.5 steps, rounded to 2, giving 16; Left 20 is 2.5 steps and
            // also rounds to 2.
            v->Left = fit(v->Left, gridX);
            v->Top = fit(v->Top, gridY);
        }
        if (maySize(v)) {
            v->Width = fit(v->Width, gridX);
            v->Height = fit(v->Height, gridY);
            // A size under half a step rounds to zero and is raised to one step, so Width 3 on an
            // 8 grid becomes 8 rather than 0.
            if (v->Width == 0) v->Width = gridX;
            if (v->Height == 0) v->Height = gridY;
        }
    }
    return true;
}

// Needs a page, moving allowed, and a band as the top selected object. It then works on that band
// alone, or on every selected band when more than one object is selected. All contents of those
// bands are recorded for undo first.
bool RMAutoAlign(TRMDesignSurface& s, const TRMBeforeChange& before) {
    if (!s.Page() || (RMDesignerRestrictions & RMdrDontMoveObj)) return false;
    TRMView* top = s.TopSelected();
    if (!top || !isBand(top)) return false;
    std::vector<TRMView*> bands;
    if (s.SelectionCount() == 1)
        bands.push_back(top);
    else
        for (TRMView* v : s.Selection())
            if (isBand(v)) bands.push_back(v);
    std::vector<TRMView*> rows;
    for (TRMView* b : bands)
        for (TRMView* v : insideBand(s.Page(), b)) rows.push_back(v);
    recordWith(before, rows);
    int x0 = 0;
    std::vector<int> widths;
    // The first band in the list sets the row start x0 and the column widths; each later band
    // moves its first object to x0 with the first column's width.
    for (size_t b = 0; b < bands.size(); ++b) {
        std::vector<TRMView*> row = exchangeSorted(insideBand(s.Page(), bands[b]), false);
        if (row.empty()) continue;
        TRMView* first = row.front();
        if (b == 0) {
            x0 = first->Left;
            for (TRMView* v : row) widths.push_back(v->Width);
        } else if (mayMove(first)) {
            first->Left = x0;
            if (!widths.empty()) first->Width = widths[0];
        }
        // The rest of a row follows edge to edge from the first object, taking its Top and Height.
        // In later bands each object also takes the matching column's width when the first band
        // had one.
        int x = first->Left + first->Width;
        const int top = first->Top, height = first->Height;
        for (size_t k = 1; k < row.size(); ++k) {
            TRMView* v = row[k];
            if (mayMove(v)) {
                v->Left = x;
                v->Top = top;
                v->Height = height;
                if (b > 0 && k < widths.size()) v->Width = widths[k];
            }
            // x advances by the width even of an object that may not move.
            x += v->Width;
        }
    }
    return true;
}
