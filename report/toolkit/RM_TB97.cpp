/*
 * Lays out tool windows in docks and hosts them in a frame form of their own when they float. A
 * dock keeps two lists: members_, the windows docked there or remembering it as their last dock,
 * and shown_, the ones docked there and visible. ArrangeBars turns their rows and positions into
 * bounds; most setters end by calling it, and LockArrange/UnlockArrange fold the calls made in
 * between into one. A window moves through BeginMove, then trackMove on each mouse move or Ctrl
 * change, then EndMove, whose finishMove docks, redocks or floats it. A floating window sizes
 * through BeginSizing, trackSize and EndSizing, which call the SizingStarted, SizingAdjust and
 * SizingEnded hooks; TToolbar97 uses these to snap to the widths at which its wrapped controls
 * fill a line exactly.
 */
#include "report/toolkit/RM_TB97.h"

#include <algorithm>
#include <climits>
#include <map>

#include "ScopeExit.h"
#include "SysUtils.h"
#include "Screen.h"
#include "WindowWatch.h"

// ------------------------------------------------------------ dock

TBarDockType DockTypeOf(const TDock97* dock) {
    // A null dock has no direction.
    if (!dock) return bdNone;
    return dock->Vertical() ? bdVertical : bdHorizontal;
}

TDock97::TDock97(TComponent* owner, TDockPosition position) : TCustomControl(owner), position_(position) {
    // The table is indexed by position in the order top, bottom, left, right; SetPosition uses the
    // same table.
    static const TAlign aligns[] = {alTop, alBottom, alLeft, alRight};
    SetAlign(aligns[position]);
    SetColor(clBtnFace);
    SetTabStop(false);
    // Any change to the background bitmap drops the transparent copy and repaints the dock and its
    // shown windows.
    background_.OnChange = [this](TObject*) { backgroundChanged(); };
    // The first arrangement sets the empty dock's thickness: 1 with FixAlign, otherwise 0.
    ArrangeBars();
}

// Each bound line takes one pixel, so with top and bottom lines the dock is two pixels thicker
// than its rows.
int TDock97::ncWidth() const { return int(boundLines_.Contains(blLeft)) + int(boundLines_.Contains(blRight)); }
int TDock97::ncHeight() const { return int(boundLines_.Contains(blTop)) + int(boundLines_.Contains(blBottom)); }

void TDock97::SetBoundLines(TDockBoundLines v) {
    if (v == boundLines_) return;
    // A change rearranges the dock, because bound lines add to its thickness and move the origin
    // of the rows.
    boundLines_ = v;
    ArrangeBars();
    Invalidate();
}

void TDock97::SetBackgroundOnToolbars(bool v) {
    if (v == onToolbars_) return;
    onToolbars_ = v;
    RepaintBackgrounds();
}

void TDock97::SetBackgroundTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    // Only a dock that has a background needs repainting when transparency changes.
    if (HasBackground()) backgroundChanged();
}

void TDock97::backgroundChanged() {
    // The next TileBackground rebuilds the cache.
    transparentCache_.reset();
    RepaintBackgrounds();
}

void TDock97::ColorChanged() {
    // The transparent copy shows the old colour.
    if (HasBackground()) backgroundChanged();
    TCustomControl::ColorChanged();
}

void TDock97::SysColorChange() {
    TCustomControl::SysColorChange();
    if (HasBackground()) backgroundChanged();
}

void TDock97::RepaintBackgrounds() {
    Invalidate();
    // Shown windows repaint as well, because they may tile the dock's background.
    for (auto* t : shown_) t->Invalidate();
}

void TDock97::TileBackground(TCanvas* c, const TRect& rect, const TControl* control) {
    TBitmap* tile = &background_;
    // The transparent tile is made once and kept until backgroundChanged. The dock's colour is
    // filled in, and the background is drawn over it with the colour of its bottom-left pixel left
    // out.
    if (transparent_) {
        if (!transparentCache_) {
            transparentCache_ = std::make_unique<TBitmap>();
            transparentCache_->SetSize(background_.Width(), background_.Height());
            TCanvas* tc = transparentCache_->Canvas();
            tc->Brush()->SetColor(Color());
            tc->FillRect(TRect(0, 0, background_.Width(), background_.Height()));
            TBitmap keyed;
            keyed.Assign(&background_);
            keyed.SetTransparentMode(tmFixed);
            keyed.SetTransparentColor(background_.Canvas()->Pixels(0, background_.Height() - 1));
            keyed.SetTransparent(true);
            tc->Draw(0, 0, &keyed);
        }
        tile = transparentCache_.get();
    }
    int w = tile->Width(), h = tile->Height();
    // An empty tile draws nothing.
    if (w <= 0 || h <= 0) return;
    // Tiling is anchored at the client origin of the dock's parent, converted into the control's
    // coordinates, so tiles drawn on the dock and on its toolbars line up as one pattern.
    TPoint origin = Parent() ? control->ScreenToClient(Parent()->ClientToScreen(TPoint(0, 0))) : TPoint(0, 0);
    // The first tile that reaches into rect.
    auto first = [](int o, int from, int size) { return from - (((from - o) % size) + size) % size; };
    // The clipping state is saved and restored, so tiles that overrun rect leave the rest of the
    // canvas alone.
    int saved = c->SaveDC();
    c->IntersectClipRect(rect);
    // first steps back from the rect's edge to the last tile start counted from the origin; the
    // double modulo keeps this right left of the origin. Origin 3, edge 0 and tile size 10 give
    // -7; origin 0 and edge 25 give 20.
    for (int y = first(origin.Y, rect.Top, h); y < rect.Bottom; y += h)
        for (int x = first(origin.X, rect.Left, w); x < rect.Right; x += w) c->Draw(x, y, tile);
    c->RestoreDC(saved);
}

void TDock97::SetPosition(TDockPosition p) {
    if (p == position_) return;
    // The position can only change while the dock holds no controls; otherwise EInvalidOperation
    // is raised.
    if (ControlCount() > 0) throw EInvalidOperation("Cannot change Position of a TDock97 if it already contains controls");
    position_ = p;
    static const TAlign aligns[] = {alTop, alBottom, alLeft, alRight};
    SetAlign(aligns[p]);
    ArrangeBars();
}

void TDock97::SetParent(TWinControl* p) {
    // Docks may not be placed inside tool windows or other docks.
    if (dynamic_cast<TCustomToolWindow97*>(p) || dynamic_cast<TDock97*>(p))
        throw EInvalidOperation("A TDock97 control cannot be placed inside a tool window or another TDock97");
    TCustomControl::SetParent(p);
}

std::vector<TCustomToolWindow97*> TDock97::ToolWindows() const {
    // Returns a sorted copy; members_ itself is not reordered. The copy includes hidden windows
    // and windows that only remember this dock, and ties keep their insertion order.
    auto v = members_;
    std::stable_sort(v.begin(), v.end(),
                     [](auto* a, auto* b) { return a->row_ != b->row_ ? a->row_ < b->row_ : a->pos_ < b->pos_; });
    return v;
}

int TDock97::LastRowIndex() const {
    int last = -1;
    // Gives -1 when there are no members; hidden members count.
    for (auto* t : members_) last = std::max(last, t->row_);
    return last;
}

void TDock97::UnlockArrange() {
    // Extra unlocks are ignored. The last unlock arranges only if a request arrived while locked,
    // and passes on any clip request that came with it.
    if (lock_ > 0 && --lock_ == 0 && arrangeNeeded_) ArrangeBars(clipPending_);
}

void TDock97::setMembership(bool insert, TCustomToolWindow97* bar) {
    // Inserting twice, or removing a window that is absent, changes nothing. Either way the
    // window's shown state is brought up to date, which may rearrange the dock.
    auto it = std::find(members_.begin(), members_.end(), bar);
    if (insert && it == members_.end()) members_.push_back(bar);
    if (!insert && it != members_.end()) members_.erase(it);
    updateBarShown(bar);
}

void TDock97::updateBarShown(TCustomToolWindow97* bar, bool forceRemoval) {
    // Shown means docked here right now and visible. forceRemoval takes the window out regardless,
    // for a window that is about to leave.
    bool should = !forceRemoval && bar->dock_ == this && bar->Visible();
    auto it = std::find(shown_.begin(), shown_.end(), bar);
    bool is = it != shown_.end();
    if (should == is) return;
    if (should)
        shown_.push_back(bar);
    else
        shown_.erase(it);
    ArrangeBars();
    // OnInsertRemoveBar receives true for an insertion and false for a removal, after the new
    // arrangement.
    if (OnInsertRemoveBar) OnInsertRemoveBar(this, should, bar);
}

void TDock97::compactRows() {
    // Rows nobody uses close up, so the used ones are 0, 1, 2, ...; hidden
    // members keep their rows.
    int last = LastRowIndex();
    // Example: rows 0, 2, 2, 5 become 0, 1, 1, 2. The counter only moves past a used row, so a run
    // of empty rows closes up one row at a time.
    for (int j = 0; j <= last;) {
        bool used = std::any_of(members_.begin(), members_.end(), [j](auto* t) { return t->row_ == j; });
        if (used) {
            ++j;
            continue;
        }
        for (auto* t : members_)
            if (t->row_ > j) --t->row_;
        --last;
    }
}

void TDock97::OpenRowAt(int row) {
    // Leaves the given row empty for a window about to be placed there; an arrangement that still
    // finds it empty closes it again.
    for (auto* t : members_)
        if (t->row_ >= row) ++t->row_;
}

int TDock97::CountBarsInRow(int row, const TCustomToolWindow97* except) const {
    // Hidden members count too; except leaves out the window being placed.
    int n = 0;
    for (auto* t : members_)
        if (t != except && t->row_ == row) ++n;
    return n;
}

void TDock97::measureRows() {
    // One entry per row up to the last member row. Rows that hold no shown window keep 0 and take
    // no space.
    rowThickness_.assign(size_t(std::max(0, LastRowIndex() + 1)), 0);
    for (auto* t : shown_) {
        if (t->row_ < 0) continue;
        TSize s = t->sizeOn(this);
        // The docked frame is two pixels on each side.
        int thick = std::max(8, (Vertical() ? s.cx : s.cy) - 4);
        int& r = rowThickness_[size_t(t->row_)];
        r = std::max(r, thick);
    }
}

int TDock97::RowThickness(int row) const {
    // Rows out of range have a thickness of 0.
    return row >= 0 && row < int(rowThickness_.size()) ? rowThickness_[size_t(row)] : 0;
}

// Offsets are in the dock's client area, whose rows start inside the
// leading bound line.
int TDock97::rowOrigin() const { return boundLines_.Contains(Vertical() ? blLeft : blTop) ? 1 : 0; }

int TDock97::RowAtOffset(int offset, bool& insertBefore) const {
    // Each non-empty row's band is its thickness plus 4. The first 5 pixels of a band mean "insert
    // before this row" and the middle means "in this row". The last 5 pixels fall through to the
    // next row's test, so they insert before the next row. With one row 24 thick, offset 3 gives
    // row 0 before, 10 gives row 0, and 25 gives row 1, a new last row.
    offset -= rowOrigin();
    int last = LastRowIndex(), start = 0;
    for (int r = 0; r <= last; ++r) {
        int thick = RowThickness(r);
        if (!thick) continue;
        int end = start + thick + 4;
        if (offset < start + 5) {
            insertBefore = true;
            return r;
        }
        if (offset < end - 5) {
            insertBefore = false;
            return r;
        }
        start = end;
    }
    insertBefore = false;
    return last + 1;
}

int TDock97::RowContaining(int offset) const {
    // Works like RowAtOffset without the insertion margins; rows of thickness 0 take no space.
    offset -= rowOrigin();
    int last = LastRowIndex(), end = 0;
    for (int r = 0; r <= last; ++r) {
        int thick = RowThickness(r);
        if (thick) end += thick + 4;
        if (offset < end) return r;
    }
    return last + 1;
}

void TDock97::ArrangeBars(bool clip) {
    // A clip request is remembered across a locked or nested call until an arrangement actually
    // runs.
    if (clip) clipPending_ = true;
    // While the dock is locked, or an arrangement is already running (SetWidth and SetBounds below
    // can call back in), the request is only noted for UnlockArrange.
    if (lock_ || arranging_) {
        arrangeNeeded_ = true;
        return;
    }
    arranging_ = true;
    // The flags are cleared however the arrangement ends, including by an exception, and requests
    // noted during this run are cleared with them.
    ScopeExit done([this] {
        arranging_ = false;
        arrangeNeeded_ = clipPending_ = false;
    });
    bool clipNow = clipPending_;
    // across grows by each row's band and ends up as the dock's thickness.
    int across = 0;
    if (!shown_.empty()) {
        // The outer size: the client area may not have followed a resize
        // yet while the dock hears of it.
        int W = std::max(0, Width() - ncWidth()), H = std::max(0, Height() - ncHeight());
        // With LimitToOneRow, every member, shown or not, is moved to row 0.
        if (LimitToOneRow)
            for (auto* t : members_) t->row_ = 0;
        compactRows();
        auto byPlace = [](auto* a, auto* b) { return a->row_ != b->row_ ? a->row_ < b->row_ : a->pos_ < b->pos_; };
        // Both lists are put in row order, then position order. The sort is stable, so windows
        // with equal places keep their previous order.
        std::stable_sort(members_.begin(), members_.end(), byPlace);
        std::stable_sort(shown_.begin(), shown_.end(), byPlace);
        // A full-size window has its row to itself: the others move down.
        for (int r = 0; r <= LastRowIndex(); ++r)
            for (auto* t : members_)
                if (t->row_ == r && t->FullSize && CountBarsInRow(r, t) > 0) {
                    // Every other member in row r or higher moves down one row, so the full-size
                    // window keeps row r to itself. A full-size F sharing row 0 with A sends A to
                    // row 1 and row 1's bars to row 2. Only the first full-size window found in a
                    // row causes the shift; the following rows are then checked in turn.
                    for (auto* o : members_)
                        if (o != t && o->row_ >= r) ++o->row_;
                    break;
                }
        // shown_ is sorted again because rows have changed.
        std::stable_sort(shown_.begin(), shown_.end(), byPlace);
        measureRows();
        // Lengths are measured as the window would stand in this dock.
        auto lengthOf = [this](TCustomToolWindow97* t) {
            TSize s = t->sizeOn(this);
            return Vertical() ? s.cy : s.cx;
        };
        // Bars never overlap and keep their order; gaps left between them
        // stay.
        int L = Vertical() ? H : W;
        // fitted holds the positions pulled into the dock's length; pos_ itself changes only when
        // clipping.
        std::map<TCustomToolWindow97*, int> fitted;
        for (int r = 0; r <= LastRowIndex(); ++r) {
            std::vector<TCustomToolWindow97*> row;
            for (auto* t : shown_)
                if (t->row_ == r) row.push_back(t);
            int p = 0;
            // Forward pass: a bar starts no earlier than the end of the bar before it, a bar
            // placed further on keeps its gap, and a full-size bar sits at 0.
            for (auto* t : row) {
                if (t->FullSize)
                    t->pos_ = 0;
                else if (p >= t->pos_)
                    t->pos_ = p;
                else
                    p = t->pos_;
                p += lengthOf(t);
            }
            // Bars pushed past the far end slide back, never before 0.
            for (auto* t : row) fitted[t] = t->pos_;
            int q = L;
            // Going back from the far end, each bar is pulled in so that it and every bar after it
            // fit; the final forward pass then keeps every bar at or after 0 and after its
            // predecessor. With length 200 and bars of 80 at 0 and 150, the second slides to 120.
            // With length 100 the first stays at 0 and the second gets 80, running past the end.
            for (auto it = row.rbegin(); it != row.rend(); ++it) {
                if ((*it)->FullSize) continue;
                q -= lengthOf(*it);
                fitted[*it] = std::min(fitted[*it], q);
                q = fitted[*it];
            }
            q = 0;
            for (auto* t : row) {
                if (t->FullSize) continue;
                fitted[t] = std::max(fitted[t], q);
                q = fitted[t] + lengthOf(t);
            }
        }
        // Only a clipped arrangement writes the fitted places back into pos_. Otherwise pos_ stays
        // as requested, so a bar pushed back by a narrow dock returns to its place when the dock
        // widens.
        if (clipNow)
            for (auto& [t, p] : fitted) t->pos_ = p;
        // The rows start inside the bound lines.
        int ox = boundLines_.Contains(blLeft) ? 1 : 0, oy = boundLines_.Contains(blTop) ? 1 : 0;
        for (int r = 0; r <= LastRowIndex(); ++r) {
            int thick = RowThickness(r);
            // A row's band is its thickness plus the four-pixel docked frame; an empty row takes
            // nothing.
            int band = thick ? thick + 4 : 0;
            for (auto* t : shown_) {
                if (t->row_ != r) continue;
                TSize s = t->sizeOn(this);
                // Full-size windows span the dock's whole length.
                int P = t->FullSize ? 0 : fitted[t];
                // The window is flagged while the dock sets its bounds.
                t->arranging_ = true;
                if (Vertical())
                    t->SetBounds(ox + across, oy + P, band, t->FullSize ? H : s.cy);
                else
                    t->SetBounds(ox + P, oy + across, t->FullSize ? W : s.cx, band);
                t->arranging_ = false;
            }
            across += band;
        }
        // The bound lines across the dock add to its thickness.
        across += Vertical() ? ncWidth() : ncHeight();
    } else if (FixAlign) {
        across = 1;
    }
    // Only the thickness across the dock is set here; the dock's length comes from its alignment.
    if (Vertical()) {
        if (Width() != across) SetWidth(across);
    } else if (Height() != across) {
        SetHeight(across);
    }
    Invalidate();
}

void TDock97::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(TRect(0, 0, Width(), Height()));
    TRect client(boundLines_.Contains(blLeft) ? 1 : 0, boundLines_.Contains(blTop) ? 1 : 0,
                 Width() - (boundLines_.Contains(blRight) ? 1 : 0), Height() - (boundLines_.Contains(blBottom) ? 1 : 0));
    if (HasBackground()) TileBackground(c, client, this);
    // Bound lines are drawn only while some window is shown; an empty dock paints just its colour
    // and background.
    if (!boundLines_.Empty() && !shown_.empty()) {
        // Shadow above and left, highlight below and right.
        auto line = [c](TColor color, int x1, int y1, int x2, int y2) {
            c->Pen()->SetColor(color);
            c->MoveTo(x1, y1);
            c->LineTo(x2, y2);
        };
        // R and B are the last pixel column and row, where the highlight lines go.
        int R = Width() - 1, B = Height() - 1;
        if (boundLines_.Contains(blTop)) line(clBtnShadow, 0, 0, Width(), 0);
        if (boundLines_.Contains(blLeft)) line(clBtnShadow, 0, 0, 0, Height());
        if (boundLines_.Contains(blBottom)) line(clBtnHighlight, 0, B, Width(), B);
        if (boundLines_.Contains(blRight)) line(clBtnHighlight, R, 0, R, Height());
    }
}

// When ArrangeBars sets the dock's own thickness, the resulting Resize is skipped by the
// arranging_ check, because the running arrangement already covers it.
void TDock97::Resize() {
    TCustomControl::Resize();
    // Positions are not stored: bars pushed back by a narrower dock return
    // to their places when it grows again.
    if (!arranging_) ArrangeBars();
}

TDock97::~TDock97() {
    // The windows that knew this dock forget it.
    for (auto* t : members_) {
        if (t->dock_ == this) t->dock_ = nullptr;
        if (t->lastDock_ == this) t->lastDock_ = nullptr;
        if (t->DefaultDock == this) t->DefaultDock = nullptr;
    }
}

// ------------------------------------------------------------ floating host

namespace {
// A small close button: a raised (or, held down, sunken) face with a cross.
void drawCloseButton(TCanvas* c, TRect b, bool down) {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(b);
    TRect e = b;
    c->DrawEdge(e, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    int o = down ? 1 : 0;
    c->Pen()->SetColor(clBtnText);
    // Each stroke of the cross is drawn twice, one pixel apart, giving a two-pixel line. The
    // pressed look shifts the cross one pixel down and to the right.
    for (int d = 0; d < 2; ++d) {
        c->MoveTo(b.Left + 3 + o + d, b.Top + 3 + o);
        c->LineTo(b.Right - 3 + o + d, b.Bottom - 2 + o);
        c->MoveTo(b.Right - 4 + o + d, b.Top + 3 + o);
        c->LineTo(b.Left + 2 + o + d, b.Bottom - 2 + o);
    }
}
} // namespace

std::string FitCaption(TCanvas* c, const std::string& caption, int width) {
    // A caption that fits is returned unchanged, without dots.
    if (c->TextWidth(caption) <= width) return caption;
    // Characters go from just before the dots, one whole character at a
    // time, until the text fits or only the first is left.
    std::string head = caption;
    // Byte length of the first character: the UTF-8 continuation bytes (10xxxxxx) that follow the
    // first byte belong to it.
    auto firstEnd = [&] {
        size_t n = 1;
        while (n < head.size() && (static_cast<unsigned char>(head[n]) & 0xC0) == 0x80) ++n;
        return n;
    };
    // If "Properties..." is too wide but "Prope..." fits, "Prope..." is returned. The loop never
    // cuts the first character, so a very narrow width still gets that character and the dots,
    // even if they overflow.
    while (head.size() > firstEnd() && c->TextWidth(head + "...") > width) {
        // Steps back over continuation bytes to the start of the last character, so a multi-byte
        // character is removed whole.
        size_t n = head.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(head[n]) & 0xC0) == 0x80) --n;
        head.erase(n);
    }
    return head + "...";
}

TToolWindowFloatingFrame::TToolWindowFloatingFrame(TComponent* owner, TCustomToolWindow97* tw)
    : TCustomControl(owner), tw_(tw) {
    SetTabStop(false);
    SetColor(clBtnFace);
}

TRect TToolWindowFloatingFrame::CaptionRect() const {
    // Without a caption the result is an empty rect, which no point falls in.
    if (!tw_->ShowCaption) return {};
    int B = tw_->FloatingBorderSize();
    // The caption band starts inside the border and is one pixel shorter than SmallCaptionHeight.
    // A close button takes a square of that size off its right end.
    TRect r(B, B, Width() - B, B + SmallCaptionHeight - 1);
    if (tw_->CloseButton) r.Right -= SmallCaptionHeight - 1;
    return r;
}

TRect TToolWindowFloatingFrame::CloseButtonRect() const {
    if (!tw_->ShowCaption || !tw_->CloseButton) return {};
    // The same square that CaptionRect gives up, at the caption's right end.
    int B = tw_->FloatingBorderSize();
    return TRect(Width() - B - (SmallCaptionHeight - 1), B, Width() - B, B + SmallCaptionHeight - 1);
}

int TToolWindowFloatingFrame::SizingEdgeAt(int x, int y) const {
    // -1 means no sizing spot: the window cannot be resized, or the point is over the caption or
    // the close button, which drag or close instead.
    if (!tw_->Resizable || PtInRect(CaptionRect(), TPoint(x, y)) || PtInRect(CloseButtonRect(), TPoint(x, y)))
        return -1;
    // Edge numbers are 0 left, 1 right, 2 top, 5 bottom, 3 top-left, 4 top-right, 6 bottom-left
    // and 7 bottom-right. trackSize and the cursor table in MouseMove depend on them.
    const int B = tw_->FloatingBorderSize(), W = Width(), H = Height();
    int edge = -1;
    // Later bands win where they overlap.
    if (!tw_->GetToolWindowOptions().Contains(twoEightWaySizing)) {
        // Without eight-way sizing the left and right bands are tested last, so they take the
        // corners. The bottom and right bands are one pixel wider than the top and left bands.
        if (y >= 0 && y < B) edge = 2;
        if (y >= H - B - 1 && y < H) edge = 5;
        if (x >= 0 && x < B) edge = 0;
        if (x >= W - B - 1 && x < W) edge = 1;
        return edge;
    }
    // The corners reach along the sides as far as the caption is high.
    const int K = SmallCaptionHeight - 1 + B;
    // Example with a border of 3 and SmallCaptionHeight 15: K is 17, so the point (1, 10) is on
    // the left band within 17 of the top and gives 3, top-left.
    if (x >= 0 && x < B) edge = y < K ? 3 : y >= H - K ? 6 : 0;
    if (x >= W - B - 1 && x < W) edge = y < K ? 4 : y >= H - K ? 7 : 1;
    if (y >= 0 && y < B) edge = x < K ? 3 : x >= W - K ? 4 : 2;
    if (y >= H - B - 1 && y < H) edge = x < K ? 6 : x >= W - K ? 7 : 5;
    return edge;
}

void TToolWindowFloatingFrame::Paint() {
    TCanvas* c = Canvas();
    TRect r(0, 0, Width(), Height());
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    c->DrawEdge(r, EDGE_RAISED, BF_RECT);
    if (!tw_->ShowCaption) return;
    // The caption uses inactive colours while RefreshVisibility has marked the window inactive.
    bool active = !tw_->CaptionInactive();
    TRect cap = CaptionRect();
    c->Brush()->SetColor(active ? clActiveCaption : clInactiveCaption);
    c->FillRect(cap);
    // The caption uses a fixed font face at a height of 11 pixels, whatever the form's font is.
    c->Font()->SetName("宋体");
    c->Font()->SetHeight(-11);
    c->Font()->SetColor(active ? clCaptionText : clInactiveCaptionText);
    // The text is drawn with a clear brush so the caption colour shows behind it; the brush goes
    // back to solid for the close button.
    c->Brush()->SetStyle(bsClear);
    TRect text(cap.Left + 1, cap.Top, cap.Right - 1, cap.Bottom);
    // The text is centred on the height of "Ag" and cut to fit by FitCaption.
    c->TextRect(text, text.Left, cap.Top + (cap.Height() - c->TextHeight("Ag")) / 2,
                FitCaption(c, tw_->Caption(), text.Width()));
    c->Brush()->SetStyle(bsSolid);
    TRect close = CloseButtonRect();
    if (IsRectEmpty(close)) return;
    // A frame of the caption's colour round the button.
    c->Brush()->SetColor(active ? clActiveCaption : clInactiveCaption);
    c->FillRect(close);
    InflateRect(close, -1, -1);
    // Drawn sunken only while the press that started on the button is still over it.
    bool down = closeDown_ && closePressed_;
    drawCloseButton(c, close, down);
}

void TToolWindowFloatingFrame::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseDown(b, s, x, y);
    // A second press while a drag runs gives the drag up.
    if (tw_->Moving() || tw_->Sizing()) {
        // Only a left press cancels; any other press during a drag is ignored.
        if (b == mbLeft) tw_->Moving() ? tw_->EndMove(false) : tw_->EndSizing(false);
        return;
    }
    if (b != mbLeft) return;
    tw_->activateParent();
    // A press on the close button only arms it; MouseUp decides whether the window closes.
    if (PtInRect(CloseButtonRect(), TPoint(x, y))) {
        closeDown_ = closePressed_ = true;
        Invalidate();
        return;
    }
    if (s.Contains(ssDouble)) {
        tw_->doubleClicked();
        return;
    }
    // A press on a sizing band starts floating sizing. Any press not taken by the cases above
    // starts a move.
    if (int edge = SizingEdgeAt(x, y); edge >= 0) {
        tw_->BeginSizing(edge, ClientToScreen(TPoint(x, y)));
        return;
    }
    // The caption and the frame drag the window, the grab point taken in
    // the window's own coordinates.
    tw_->SetMoveCtrl(s.Contains(ssCtrl));
    tw_->BeginMove(x - tw_->Left(), y - tw_->Top());
}

void TToolWindowFloatingFrame::MouseMove(TShiftState s, int x, int y) {
    TCustomControl::MouseMove(s, x, y);
    if (tw_->Sizing()) {
        tw_->SizeTo(ClientToScreen(TPoint(x, y)));
        return;
    }
    // The cursor follows the edges only while the close button is not held and no move runs.
    if (!closeDown_ && !tw_->Moving()) {
        // The frame's edges show which way they size.
        static const TCursor cursors[] = {crSizeWE, crSizeWE, crSizeNS, crSizeNWSE, crSizeNESW, crSizeNS, crSizeNESW, crSizeNWSE};
        int edge = SizingEdgeAt(x, y);
        SetCursor(edge >= 0 ? cursors[edge] : crDefault);
    }
    if (closeDown_) {
        // Leaving the held button pops it up; coming back pushes it down again.
        bool in = PtInRect(CloseButtonRect(), TPoint(x, y));
        if (in != closePressed_) {
            closePressed_ = in;
            Invalidate();
        }
    } else if (tw_->Moving()) {
        tw_->MoveTo(ClientToScreen(TPoint(x, y)));
    }
}

void TToolWindowFloatingFrame::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseUp(b, s, x, y);
    // Only the left button ends what the left press began, checked in the order close, size, move.
    if (b != mbLeft) return;
    if (closeDown_) {
        closeDown_ = false;
        Invalidate();
        // Released off the button, nothing closes.
        if (closePressed_ && PtInRect(CloseButtonRect(), TPoint(x, y))) tw_->CloseWindow();
        closePressed_ = false;
    } else if (tw_->Sizing()) {
        tw_->EndSizing(true);
    } else if (tw_->Moving()) {
        tw_->EndMove(true);
    }
}

TToolWindowFloatingForm::TToolWindowFloatingForm(TComponent* owner, TCustomToolWindow97* tw)
    : TForm(owner), ToolWindow(tw) {
    // The frame and caption are the window's own.
    SetBorderStyle(bsNone);
    // A floating tool window never takes the keyboard from its form.
    SetNoActivate(true);
    SetCaption(tw->Caption());
    Frame = new TToolWindowFloatingFrame(this, tw);
    Frame->SetParent(this);
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // Closing the form asks the tool window's OnCloseQuery, which may clear canClose.
        if (ToolWindow->OnCloseQuery) ToolWindow->OnCloseQuery(ToolWindow, canClose);
    };
    OnClose = [this](TObject*, TCloseAction& a) {
        // Closing the host hides the tool window; the host stays for later.
        a = caHide;
        // The base SetVisible is called directly, so the tool window's own SetVisible, which would
        // refresh the floating form, does not run during the form's close. The close and
        // visibility events are raised here instead.
        ToolWindow->TCustomControl::SetVisible(false);
        if (ToolWindow->OnClose) ToolWindow->OnClose(ToolWindow);
        if (ToolWindow->OnVisibleChanged) ToolWindow->OnVisibleChanged(ToolWindow);
    };
}

// ------------------------------------------------------------ tool window

int DockPositionOfControl(const TControl* c) {
    // Walks up from c to the nearest tool window and returns its dock position as an int. A
    // floating tool window, or a control inside none, gives DockPositionNone.
    for (; c; c = c->Parent())
        if (auto* t = dynamic_cast<const TCustomToolWindow97*>(c))
            return t->DockedTo() ? int(t->DockedTo()->Position()) : DockPositionNone;
    return DockPositionNone;
}

TCustomToolWindow97::TCustomToolWindow97(TComponent* owner) : TCustomControl(owner) {
    DockPositionQuery = DockPositionOfControl;
    SetColor(clBtnFace);
    SetTabStop(false);
    // A floating window follows the application's activation and its
    // form (or the form's MDI frame) being shown, hidden or minimised.
    RegisterHookCallback(
        this,
        [this](THookProcKind kind, TControl* window, intptr_t, intptr_t flags) {
            // Docked windows, and windows that have never floated, ignore both hooks.
            if (dock_ || !floating_) return;
            if (kind == hkActivateApp) {
                RefreshVisibility();
            } else if (kind == hkWindowPosChanged && (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) &&
                       floatingMode_ == fmOnTopOfParentForm && window != floating_) {
                // In the on-top-of-parent-form mode, showing or hiding the parent form, any of its
                // parents, or the form's MDI frame refreshes visibility; the floating form's own
                // show and hide are skipped.
                TCustomForm* f = ParentForm();
                if (!f) return;
                TCustomForm* frame = MDIParentOf(f);
                bool concerned = window == frame;
                for (TControl* c = f; c && !concerned; c = c->Parent()) concerned = c == window;
                if (concerned) RefreshVisibility();
            }
        },
        {hkActivateApp, hkWindowPosChanged}, ComponentState().Contains(csDesigning));
}

TCustomToolWindow97::~TCustomToolWindow97() {
    UnregisterHookCallback(this);
    // A running move or size is stopped: the key watch is removed and, for a size, the cursor clip
    // is released.
    if (moving_ || sizeEdge_ >= 0) SetKeyWatch(nullptr);
    if (sizeEdge_ >= 0) ClipCursor(nullptr);
    // The window leaves both lists of its current dock and its last dock, with no rearrangement.
    for (TDock97* d : {dock_, lastDock_})
        if (d) {
            auto drop = [this](std::vector<TCustomToolWindow97*>& v) { v.erase(std::remove(v.begin(), v.end(), this), v.end()); };
            drop(d->members_);
            drop(d->shown_);
        }
}

// 0 while floating or on a dock that forbids dragging. With the docked close button it is 14
// whatever the style; otherwise 9 for a double handle, 6 for a single one and 0 for none.
int TCustomToolWindow97::DragHandleSize() const {
    if (!dock_ || !dock_->AllowDrag) return 0;
    if (closeWhenDocked_) return 14;
    return DragHandleStyle == dhDouble ? 9 : DragHandleStyle == dhSingle ? 6 : 0;
}

void TCustomToolWindow97::SetCloseButtonWhenDocked(bool v) {
    if (v == closeWhenDocked_) return;
    closeWhenDocked_ = v;
    if (dock_) dock_->ArrangeBars();
    Invalidate();
}

TRect TCustomToolWindow97::DockedCloseButtonRect() const {
    if (!dock_ || !closeWhenDocked_ || !dock_->AllowDrag) return {};
    // The button is 11 pixels square inside the 14-pixel handle. It sits at the top left of a
    // window in a horizontal dock and at the top right in a vertical one; a vertical window 30
    // wide gets (17, 3, 28, 14).
    int s = DragHandleSize() - 3;
    if (vertical()) {
        int x = Width() - 4 - s + 2;
        return TRect(x, 3, x + s, 3 + s);
    }
    return TRect(3, 2, 3 + s, 2 + s);
}

// Returns false and changes nothing when OnCloseQuery clears canClose.
bool TCustomToolWindow97::CloseWindow() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return false;
    // Hidden, not freed: the window comes back where it was when shown.
    SetVisible(false);
    if (OnClose) OnClose(this);
    return true;
}

TSize TCustomToolWindow97::sizeOn(const TDock97* d) {
    // The size is measured for the dock's direction with its frame, as the
    // window would stand there.
    TDock97* was = dock_;
    // dock_ is swapped only for the call, so OrderControls measures the window as it would stand
    // on d (null measures it floating). measuring_ is left alone, so when ArrangeBars measures
    // through this, a toolbar's controls are laid out as well. Measure is the variant that moves
    // nothing.
    dock_ = const_cast<TDock97*>(d);
    TSize s = OrderControls(d && d->Vertical());
    dock_ = was;
    return s;
}

// Sets measuring_ so that OrderControls computes a size without moving any control. Both fields
// are restored on return or on an exception, and a nested Measure puts back the outer call's flag.
TSize TCustomToolWindow97::Measure(const TDock97* d) {
    TDock97* was = dock_;
    bool wasMeasuring = measuring_;
    dock_ = const_cast<TDock97*>(d);
    measuring_ = true;
    ScopeExit restore([&] {
        dock_ = was;
        measuring_ = wasMeasuring;
    });
    return OrderControls(d && d->Vertical());
}

void TCustomToolWindow97::SetLastDock(TDock97* d) {
    // While the last dock is in use and the window is docked, the last dock is always the current
    // dock, whatever d is.
    if (useLastDock_ && dock_) d = dock_;
    if (d == lastDock_) return;
    // The old last dock drops the window, unless the window is still docked there and so remains a
    // member.
    if (lastDock_ && lastDock_ != dock_) lastDock_->setMembership(false, this);
    lastDock_ = d;
    if (d) {
        // Naming a last dock turns its use on; clearing it leaves the flag as it was.
        useLastDock_ = true;
        d->setMembership(true, this);
    }
}

void TCustomToolWindow97::SetUseLastDock(bool v) {
    if (v == useLastDock_) return;
    useLastDock_ = v;
    // Turning the use off forgets the last dock; turning it on remembers the current dock, if any.
    SetLastDock(v ? dock_ : nullptr);
}

void TCustomToolWindow97::attach(TDock97* d) {
    if (dock_ == d) return;
    TDock97* old = dock_;
    // dock_ is cleared before the old dock updates its lists, so its shown-state check there
    // already treats the window as gone.
    dock_ = nullptr;
    if (old) {
        old->updateBarShown(this, true);
        // With a last dock in use, the old dock keeps the window as a member.
        if (!useLastDock_) old->setMembership(false, this);
    }
    dock_ = d;
    if (!d) return;
    // SetLastDock makes the new dock both the last dock and a member; without a last dock the
    // window simply becomes a member. The window is then shown there if it is visible.
    if (useLastDock_)
        SetLastDock(d);
    else
        d->setMembership(true, this);
    d->updateBarShown(this);
}

void TCustomToolWindow97::SetParent(TWinControl* p) {
    // A null parent detaches the window from any dock. A dock docks it, its own floating form is a
    // plain reparent, any other form floats it, and anything else raises EInvalidOperation.
    if (!p) {
        attach(nullptr);
        TCustomControl::SetParent(nullptr);
    } else if (auto* d = dynamic_cast<TDock97*>(p)) {
        SetDockedTo(d);
    } else if (p == floating_) {
        TCustomControl::SetParent(p);
    } else if (dynamic_cast<TCustomForm*>(p)) {
        SetDockedTo(nullptr);
    } else {
        throw EInvalidOperation("A tool window can only be placed on a TDock97 or directly on the form");
    }
}

void TCustomToolWindow97::SetDockedTo(TDock97* dock) {
    // Nothing happens when asked for the dock the window is already on, or asked to float when it
    // already floats. A null dock while the window sits on a form, not docked and with no floating
    // form, does float it.
    if (dock == dock_ && (dock || floating_)) return;
    // The events arrive in this order: changing, changing with the target, recreating, hidden with
    // the target once the old place is left, then recreated and changed at the end.
    if (OnDockChanging) OnDockChanging(this);
    if (OnDockChangingEx) OnDockChangingEx(this, dock);
    if (OnRecreating) OnRecreating(this);
    if (dock) {
        // The dock stays locked across the reparent and attach, so their arrangement requests and
        // the explicit one below run as one at unlock.
        dock->LockArrange();
        ScopeExit unlock([dock] { dock->UnlockArrange(); });
        // The floating form is hidden, not freed, so the next float reuses it.
        if (floating_) floating_->Hide();
        if (OnDockChangingHidden) OnDockChangingHidden(this, dock);
        TCustomControl::SetParent(dock);
        attach(dock);
        dock->ArrangeBars();
    } else {
        // The window is removed from the old dock's shown list before it is detached and floated.
        if (dock_) dock_->updateBarShown(this, true);
        if (OnDockChangingHidden) OnDockChangingHidden(this, nullptr);
        attach(nullptr);
        float_();
    }
    Invalidate();
    if (OnRecreated) OnRecreated(this);
    if (OnDockChanged) OnDockChanged(this);
}

// Example with a border of 3 and SmallCaptionHeight 15: a client of 100 by 28 needs a form of 106
// by 49, or 106 by 34 without a caption.
TSize TCustomToolWindow97::AddFloatingFrame(TSize client) const {
    int B = FloatingBorderSize();
    return {client.cx + 2 * B, client.cy + 2 * B + (ShowCaption ? SmallCaptionHeight : 0)};
}

void TCustomToolWindow97::placeFloating(TSize s) {
    int B = FloatingBorderSize();
    // The window sits inside the frame, at the border and below the caption; arranging_ marks this
    // as the window's own layout.
    arranging_ = true;
    SetBounds(B, B + (ShowCaption ? SmallCaptionHeight : 0), s.cx, s.cy);
    arranging_ = false;
    TSize whole = AddFloatingFrame(s);
    // The form's client area, and the frame that fills it, take the whole floating size.
    floating_->SetClientWidth(whole.cx);
    floating_->SetClientHeight(whole.cy);
    floating_->Frame->SetBounds(0, 0, whole.cx, whole.cy);
    floating_->Frame->Invalidate();
    // The window lies over the frame's middle, never under it.
    BringToFront();
}

void TCustomToolWindow97::float_() {
    // The form is made once, owned by the window's owner or else by the window itself, and reused
    // on every float, since closing only hides it.
    if (!floating_) floating_ = new TToolWindowFloatingForm(Owner() ? Owner() : this, this);
    floating_->SetCaption(Caption());
    TCustomControl::SetParent(floating_);
    applyFloatingMode();
    // The floating mode is applied first, so the form has its owner before it is sized and
    // positioned.
    placeFloating(OrderControls(false));
    // The form goes to the remembered floating position; RefreshVisibility then decides whether it
    // is shown.
    floating_->SetLeft(floatPos_.X);
    floating_->SetTop(floatPos_.Y);
    RefreshVisibility();
}

TCustomForm* TCustomToolWindow97::ParentForm() const {
    // The owning form, unless the owner is the floating form itself; otherwise the form holding
    // the last dock, then the form holding the default dock.
    if (auto* f = dynamic_cast<TCustomForm*>(Owner()); f && f != floating_) return f;
    for (TDock97* d : {lastDock_, DefaultDock})
        if (d)
            if (TCustomForm* f = ::GetParentForm(d)) return f;
    return nullptr;
}

TCustomForm* MDIParentOf(TCustomForm* form) {
    // A form that is not an MDI child, or null, comes back unchanged. An MDI child gives the MDI
    // form that lists it, or null when none does.
    if (!form || form->FormStyle() != fsMDIChild) return form;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* m = Screen->Forms(i);
        if (m->FormStyle() != fsMDIForm) continue;
        for (int j = 0; j < m->MDIChildCount(); ++j)
            if (m->MDIChildren(j) == form) return m;
    }
    return nullptr;
}

void TCustomToolWindow97::applyFloatingMode() {
    if (!floating_) return;
    // Above every form, or above the form's MDI frame, which holds the form
    // itself when it is an MDI child.
    floating_->SetOwnerForm(floatingMode_ == fmOnTopOfAllForms ? nullptr : MDIParentOf(ParentForm()));
    SyncTopmost();
}

// The same owner that applyFloatingMode gives the floating form.
TCustomForm* TCustomToolWindow97::OwnerWindow() const {
    return floatingMode_ == fmOnTopOfAllForms ? nullptr : MDIParentOf(ParentForm());
}

bool TCustomToolWindow97::Topmost() const { return floating_ && floating_->FormStyle() == fsStayOnTop; }

void TCustomToolWindow97::SyncTopmost() {
    if (!floating_ || dock_) return;
    bool want;
    // In the on-top-of-all-forms mode, the form stays on top while the window is enabled.
    // Otherwise it is topmost exactly when its owner form is.
    if (floatingMode_ == fmOnTopOfAllForms) {
        want = Enabled();
    } else {
        TCustomForm* owner = OwnerWindow();
        want = owner && owner->FormStyle() == fsStayOnTop;
    }
    // The style is set only when it differs.
    if (want != Topmost()) floating_->SetFormStyle(want ? fsStayOnTop : fsNormal);
}

void TCustomToolWindow97::EnabledChanged() {
    TCustomControl::EnabledChanged();
    // Being enabled matters only in the on-top-of-all-forms mode.
    if (floatingMode_ == fmOnTopOfAllForms) SyncTopmost();
}

void TCustomToolWindow97::SetFloatingMode(TToolWindowFloatingMode v) {
    if (v == floatingMode_) return;
    floatingMode_ = v;
    // A new mode gives the form a new owner and topmost style, and then shows or hides it by the
    // new rules.
    applyFloatingMode();
    RefreshVisibility();
}

void TCustomToolWindow97::SetHideWhenInactive(bool v) {
    if (v == hideWhenInactive_) return;
    hideWhenInactive_ = v;
    RefreshVisibility();
}

bool TCustomToolWindow97::ShouldBeShown() const {
    // An invisible window is never shown; a visible docked window always is.
    if (!Visible()) return false;
    if (dock_) return true;
    if (floatingMode_ == fmOnTopOfParentForm) {
        // Hidden with its form, and with an MDI child's frame.
        TCustomForm* f = ParentForm();
        TCustomForm* frame = MDIParentOf(f);
        if (!f || !frame || !f->Visible() || f->WindowState() == wsMinimized) return false;
        if (frame != f && (!frame->Visible() || frame->WindowState() == wsMinimized)) return false;
    }
    // With HideWhenInactive set, the form is shown only while the application is active.
    return !hideWhenInactive_ || ApplicationActive();
}

void TCustomToolWindow97::RefreshVisibility() {
    // The caption is drawn inactive only when the window floats, HideWhenInactive is off, and the
    // application is inactive.
    bool inactive = !dock_ && !hideWhenInactive_ && !ApplicationActive();
    if (inactive != captionInactive_) {
        captionInactive_ = inactive;
        if (floating_) floating_->Frame->Invalidate();
    }
    if (dock_ || !floating_) return;
    bool show = ShouldBeShown();
    // Nothing is done when the form is already in the required state.
    if (show == floating_->Visible()) return;
    if (show) {
        // Shown without taking the keyboard, above its form, topmost as
        // its owner is.
        SyncTopmost();
        floating_->Show();
    } else {
        // A running move or size is cancelled before the form is hidden.
        if (moving_) EndMove(false);
        if (sizeEdge_ >= 0) EndSizing(false);
        floating_->Hide();
    }
}

void TCustomToolWindow97::activateParent() {
    // Only a floating window in the on-top-of-parent-form mode, with ActivateParent set, brings a
    // visible but inactive parent form forward.
    if (!ActivateParent || dock_ || floatingMode_ != fmOnTopOfParentForm) return;
    if (TCustomForm* f = ParentForm(); f && f->Visible() && !f->Active()) f->BringToFront();
}

TRect TCustomToolWindow97::WindowRect() const {
    // When floating, the window's outline is the whole floating form; when docked or on a form, it
    // is the window's own bounds in screen coordinates.
    if (!dock_ && floating_) return Bounds(floating_->Left(), floating_->Top(), floating_->Width(), floating_->Height());
    TPoint o = ClientToScreen(TPoint(0, 0));
    return Bounds(o.X, o.Y, Width(), Height());
}

void TCustomToolWindow97::KeepOnScreen(bool onlyWhenFullyOffScreen) {
    if (dock_ || !floating_) return;
    TRect w = Screen->WorkAreaRect(), r = WindowRect(), common;
    // With onlyWhenFullyOffScreen set, a window that touches the work area at all stays where it
    // is.
    if (onlyWhenFullyOffScreen && IntersectRect(common, r, w)) return;
    int dx = 0, dy = 0;
    // The right and bottom edges are pulled in first and the left and top afterwards, so a window
    // larger than the work area ends with its top-left on it. With a work area 1024 wide, a window
    // 100 wide at 1000 gets dx -76 and moves to Left 924.
    if (r.Right > w.Right) dx = w.Right - r.Right;
    if (r.Bottom > w.Bottom) dy = w.Bottom - r.Bottom;
    if (r.Left + dx < w.Left) dx = w.Left - r.Left;
    if (r.Top + dy < w.Top) dy = w.Top - r.Top;
    if (dx || dy) SetFloatingPosition(TPoint(r.Left + dx, r.Top + dy));
}

void TCustomToolWindow97::SetFloatingPosition(TPoint p) {
    // Kept even while docked, as the place to float to next.
    floatPos_ = p;
    if (floating_ && !dock_) {
        floating_->SetLeft(p.X);
        floating_->SetTop(p.Y);
    }
}

void TCustomToolWindow97::SetDockRow(int r) {
    // Rows below 0 become 0, and the arrangement closes any gaps.
    row_ = std::max(0, r);
    if (dock_) dock_->ArrangeBars();
}

void TCustomToolWindow97::SetDockPos(int p) {
    // Any value is stored. The dock shows the window at the fitted position, and stores that
    // position in pos_ only on a clipped arrangement.
    pos_ = p;
    if (dock_) dock_->ArrangeBars();
}

void TCustomToolWindow97::SetVisible(bool v) {
    // changed is taken before the base call, so OnVisibleChanged fires only for a real change.
    bool changed = v != Visible();
    TCustomControl::SetVisible(v);
    // A floating window shows or hides its form; a docked one joins or leaves the dock's shown
    // list.
    if (floating_ && !dock_) RefreshVisibility();
    if (dock_) dock_->updateBarShown(this);
    if (changed && OnVisibleChanged) OnVisibleChanged(this);
}

void TCustomToolWindow97::SetText(const std::string& v) {
    TCustomControl::SetText(v);
    if (floating_) {
        floating_->SetCaption(v);
        floating_->Frame->Invalidate();
    }
}

void TCustomToolWindow97::UnlockLayout() {
    // Extra unlocks are ignored; the last unlock lays out once.
    if (lock_ > 0 && --lock_ == 0) ArrangeControls();
}

void TCustomToolWindow97::ArrangeControls() {
    if (lock_) return;
    // Docked, the dock lays out the row; floating, the form is resized around the new size;
    // otherwise the window takes the size itself. Nothing is laid out while the layout is locked.
    if (dock_) {
        dock_->ArrangeBars();
    } else if (floating_) {
        placeFloating(OrderControls(false));
    } else {
        TSize s = OrderControls(false);
        arranging_ = true;
        SetBounds(Left(), Top(), s.cx, s.cy);
        arranging_ = false;
    }
    Invalidate();
}

// The base class keeps its current size and arranges nothing; TToolbar97 and TToolWindow97 compute
// their own sizes.
TSize TCustomToolWindow97::OrderControls(bool) { return {Width(), Height()}; }

void TCustomToolWindow97::AlignControls(TRect& r) {
    // Aligned children stay off the border and the handle.
    int b = border();
    // The handle is on the left in a horizontal dock and at the top in a vertical one; when
    // floating, DragHandleSize is 0.
    r.Left += b + (vertical() ? 0 : DragHandleSize());
    r.Top += b + (vertical() ? DragHandleSize() : 0);
    r.Right -= b;
    r.Bottom -= b;
    TCustomControl::AlignControls(r);
}

void TCustomToolWindow97::Paint() {
    TCanvas* c = Canvas();
    TRect r(0, 0, Width(), Height());
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    // Floating or on a form, only the colour is painted; the frame, the background and the handle
    // belong to the docked look.
    if (!dock_) return;
    // The dock's background shows through toolbars only when the dock asks for it.
    if (dock_->HasBackground() && dock_->BackgroundOnToolbars()) dock_->TileBackground(c, r, this);
    TRect e = r;
    c->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
    // A dock that forbids dragging gives no handle.
    if (!dock_->AllowDrag) return;
    bool vert = vertical();
    int H = DragHandleSize();
    // Across the handle: the client thickness plus the frame's inner ring.
    int S = (vert ? Width() : Height()) - 2;
    if (DragHandleStyle != dhNone) {
        static const int plain[] = {2, 0, 1}, withClose[] = {3, 0, 5};
        // The first grip's offset along the handle comes from a table per handle style, with
        // separate values when the close button shares the handle.
        int x0 = 2 + (closeWhenDocked_ ? withClose : plain)[DragHandleStyle];
        int from = 2, to = S;
        // The close button takes the start of a horizontal dock's handle,
        // the end of a vertical one's.
        if (closeWhenDocked_) (vert ? to : from) += vert ? -(H - 2) : H - 2;
        // A double handle gets two grips, three pixels apart.
        int grips = DragHandleStyle == dhDouble ? 2 : 1;
        for (int i = 0; i < grips; ++i, x0 += 3) {
            TRect g = vert ? TRect(from, x0, to, x0 + 3) : TRect(x0, from, x0 + 3, to);
            c->DrawEdge(g, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
            // Each grip gets one highlight pixel at its far end.
            c->SetPixels(vert ? to - 1 : x0, vert ? x0 : to - 1, clBtnHighlight);
        }
    }
    if (closeWhenDocked_) {
        drawCloseButton(c, DockedCloseButtonRect(), closeDown_);
    }
}

std::vector<TDock97*> TCustomToolWindow97::dockTargets() const {
    std::vector<TDock97*> docks;
    // A window that may not change docks targets only its own dock, and none while floating.
    if (DockMode == dmCannotFloatOrChangeDocks) {
        if (dock_) docks.push_back(dock_);
        return docks;
    }
    TComponent* o = Owner();
    // Without an owner no dock is found; only docks among the owner's components are candidates.
    if (!o) return docks;
    // The docks in the order they are searched: top, bottom, left, right.
    for (int i = 0; i < o->ComponentCount(); ++i)
        if (auto* d = dynamic_cast<TDock97*>(o->Components(i)))
            if (d->AllowDrag && d->Showing() && DockableTo.Contains(d->Position())) docks.push_back(d);
    // The sort is stable, so docks with the same position keep the owner's component order.
    std::stable_sort(docks.begin(), docks.end(), [](auto* a, auto* b) { return a->Position() < b->Position(); });
    return docks;
}

namespace {
// Computes a*b/c rounded half away from zero through a 64-bit product; dividing by 0 gives 0.
// mulDiv(5, 1, 2) is 3, and mulDiv(-5, 1, 2) is -3.
int mulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    long long p = (long long)a * b;
    return int((p + (p >= 0 ? c / 2 : -c / 2)) / c);
}
} // namespace

// Example: grabbed at x 25 of an extent of 99, a new width of 101 puts the left edge mulDiv(100,
// 25, 99) = 25 pixels left of the pointer.
TRect TCustomToolWindow97::rectAt(TPoint p, TSize s) const {
    // The grab point keeps its relative place in the window when the size
    // changes.
    return Bounds(p.X - mulDiv(s.cx - 1, grab_.X, extent_.X), p.Y - mulDiv(s.cy - 1, grab_.Y, extent_.Y), s.cx, s.cy);
}

bool TCustomToolWindow97::canDockAt(TDock97* d, TSize s, TPoint p) const {
    TPoint o = d->ClientToScreen(TPoint(0, 0));
    TRect R = Bounds(o.X, o.Y, d->Width(), d->Height());
    // An empty dock is still one pixel either side of its line.
    if (R.Width() <= 0 || R.Height() <= 0) {
        if (d->Vertical())
            InflateRect(R, 1, 0);
        else
            InflateRect(R, 0, 1);
    }
    // The pointer may stray 32 pixels across and 20 along beyond the dock,
    // shared before and after it as the window was grabbed.
    int sx = mulDiv(32, grab_.X, extent_.X);
    // Grabbed at the window's left edge, sx is 0, so the pointer may be up to 32 pixels before the
    // dock's left side and none beyond its right side. Grabbed at the right edge, it is the other
    // way round.
    if (p.X < R.Left - (32 - sx) || p.X > R.Right - 1 + sx) return false;
    // A vertical dock also needs the pointer within its own height.
    if (d->Vertical() && (p.Y < R.Top || p.Y >= R.Bottom)) return false;
    int sy = mulDiv(20, grab_.Y, extent_.Y);
    if (p.Y < R.Top - (20 - sy) || p.Y > R.Bottom - 1 + sy) return false;
    TRect common;
    // Finally, the window's rectangle at that point must overlap the dock.
    return IntersectRect(common, R, rectAt(p, s));
}

void TCustomToolWindow97::BeginMove(int x, int y) {
    // Ignored while a move or a size is already running.
    if (moving_ || sizeEdge_ >= 0) return;
    TRect w = WindowRect();
    // The grab point in the whole window's coordinates: floating, the
    // frame lies before the window.
    grab_ = (!dock_ && floating_) ? TPoint(x + Left(), y + Top()) : TPoint(x, y);
    // The extent is at least 1, so rectAt and canDockAt always divide by a positive number.
    extent_ = TPoint(std::max(1, w.Width() - 1), std::max(1, w.Height() - 1));
    targets_.clear();
    // The size for each target dock is measured once, here. For the current dock it is the
    // window's own size; for the others it comes from Measure, which moves no control.
    for (TDock97* d : dockTargets())
        targets_.push_back({d, d == dock_ ? TSize{Width(), Height()} : Measure(d)});
    // floatSize_ is the size of the whole floating form, frame included.
    floatSize_ = AddFloatingFrame(Measure(nullptr));
    moving_ = true;
    moveRect_ = TRect();
    target_ = nullptr;
    moveSource_ = this;
    // A press on the frame outside the window makes the frame the control that captures the mouse
    // and shows the cursor.
    if (floating_ && !dock_ && !PtInRect(Bounds(0, 0, Width(), Height()), TPoint(x, y))) moveSource_ = floating_->Frame;
    savedCursor_ = moveSource_->Cursor();
    // The control pressed follows the mouse until the release.
    moveSource_->SetMouseCapture(true);
    // The keyboard is read by the drag while it runs, wherever it is.
    SetKeyWatch([this](Word key, bool down, TShiftState) {
        // Pressing or releasing Ctrl during the drag re-evaluates the target at the last pointer
        // position, so holding Ctrl drops any dock target at once.
        if (key == VK_CONTROL) {
            if (down != ctrl_) {
                ctrl_ = down;
                trackMove(lastCursor_);
            }
        } else if (key == VK_ESCAPE && down) {
            EndMove(false);
        }
        return true;
    });
    // The first track runs immediately, so the outline appears on the press.
    trackMove(ClientToScreen(TPoint(x, y)));
}

void TCustomToolWindow97::SetMoveCtrl(bool held) {
    if (held == ctrl_) return;
    ctrl_ = held;
    if (moving_) trackMove(lastCursor_);
}

void TCustomToolWindow97::trackMove(TPoint p) {
    lastCursor_ = p;
    TDock97* target = nullptr;
    TSize size = floatSize_;
    // With Ctrl held no dock is tried. Otherwise the first dock in targets_ order that the window
    // can reach, and whose OnRequestDock does not refuse, wins, and the window takes its size for
    // that dock.
    if (!ctrl_)
        for (auto& [d, s] : targets_) {
            if (!canDockAt(d, s, p)) continue;
            bool accept = true;
            if (d->OnRequestDock) d->OnRequestDock(d, this, accept);
            if (!accept) continue;
            target = d;
            size = s;
            break;
        }
    TRect work = Screen->WorkAreaRect();
    // When floating, the pointer is kept on the work area.
    if (!target) {
        p.X = std::clamp(p.X, work.Left, work.Right - 1);
        p.Y = std::clamp(p.Y, work.Top, work.Bottom - 1);
    }
    TRect r = rectAt(p, size);
    if (!target) {
        // Some of the window stays within reach: the border and four
        // pixels, and the lower four pixels of its caption.
        TRect a = work;
        // The rectangle must reach B + 4 pixels into the work area on every side. The top is
        // limited separately so that at least four pixels of caption stay below the work area's
        // top: with a border of 3 and SmallCaptionHeight 15, the window's top may go up to 14
        // pixels above it.
        int B = FloatingBorderSize();
        InflateRect(a, -(B + 4), -(B + 4));
        if (r.Bottom <= a.Top) OffsetRect(r, 0, a.Top - r.Bottom);
        if (r.Top >= a.Bottom) OffsetRect(r, 0, a.Bottom - r.Top);
        if (r.Right <= a.Left) OffsetRect(r, a.Left - r.Right, 0);
        if (r.Left >= a.Right) OffsetRect(r, a.Right - r.Left, 0);
        int top = work.Top + 4 - (B + (ShowCaption ? SmallCaptionHeight : 0));
        if (r.Top < top) OffsetRect(r, 0, top - r.Top);
    }
    // A window that can neither dock here nor float gets an empty rectangle and the no-entry
    // cursor; EndMove then drops the move.
    bool nowhere = !target && DockMode != dmCanFloat;
    if (nowhere) r = TRect();
    if (moveSource_) moveSource_->SetCursor(nowhere ? TCursor(crNo) : savedCursor_);
    moveRect_ = r;
    target_ = target;
    // The outline is one pixel wide for a dock and as wide as the floating border for floating.
    outline_.Show(r, target ? 1 : FloatingBorderSize());
}

void TCustomToolWindow97::MoveTo(TPoint screen) {
    if (moving_) trackMove(screen);
}

void TCustomToolWindow97::EndMove(bool accept) {
    if (!moving_) return;
    moving_ = false;
    SetKeyWatch(nullptr);
    // Capture and cursor are restored on the control that took them.
    if (moveSource_) {
        moveSource_->SetMouseCapture(false);
        moveSource_->SetCursor(savedCursor_);
    }
    moveSource_ = nullptr;
    outline_.Hide();
    ctrl_ = false;
    // The move is applied only when accepted and when it had somewhere to go; otherwise the window
    // stays untouched.
    if (accept && !IsRectEmpty(moveRect_)) finishMove();
    // The target sizes are discarded after finishMove, which reads target_ and moveRect_.
    targets_.clear();
}

void TCustomToolWindow97::finishMove() {
    TRect r = moveRect_;
    if (TDock97* d = target_) {
        // For docking, the outline's top-left is converted into the dock's client coordinates.
        TPoint tl = d->ScreenToClient(TPoint(r.Left, r.Top));
        TRect c = Bounds(tl.X, tl.Y, r.Width(), r.Height());
        // The row is the one under the window's centre across the dock;
        // near a row band's edge a new row opens there.
        int centre = d->Vertical() ? (c.Left + c.Right) / 2 : (c.Top + c.Bottom) / 2;
        bool before = false;
        int row = d->RowAtOffset(centre, before);
        // Near a band's edge the rows from there on move down to make room. A full-size window
        // dropped into a row with others opens a new row after it instead.
        if (before)
            d->OpenRowAt(row);
        else if (FullSize && d->CountBarsInRow(row, this) > 0)
            d->OpenRowAt(++row);
        row_ = row;
        // The place along the dock is the outline's; the clipped arrangement below pulls it into
        // range and stores the result.
        pos_ = d->Vertical() ? c.Top : c.Left;
        // The dock is locked so that docking and the clipped arrangement run as one.
        d->LockArrange();
        {
            ScopeExit unlock([d] { d->UnlockArrange(); });
            if (d != dock_) SetDockedTo(d);
            d->ArrangeBars(true);
        }
    } else {
        // For floating, the outline's corner becomes the floating position: a docked window floats
        // there, and a floating one just moves.
        floatPos_ = TPoint(r.Left, r.Top);
        if (dock_)
            SetDockedTo(nullptr);
        else
            SetFloatingPosition(floatPos_);
    }
    // KeepOnScreen does nothing for a docked window. OnMove follows every finished move.
    KeepOnScreen(true);
    if (OnMove) OnMove(this);
}

void TCustomToolWindow97::BeginSizing(int edge, TPoint screen) {
    // Only a floating window sizes this way, one drag at a time, and only for edges 0 to 7.
    if (dock_ || !floating_ || moving_ || sizeEdge_ >= 0 || edge < 0 || edge > 7) return;
    TSize min = GetMinimumClientSize();
    // The frame's share of the form: how much larger the form is than the window.
    nonClient_ = {floating_->Width() - Width(), floating_->Height() - Height()};
    // sizeMin_ is the whole form's minimum: the minimum client size plus that frame.
    sizeMin_ = {min.cx + nonClient_.cx, min.cy + nonClient_.cy};
    sizeEdge_ = edge;
    sizeStart_ = sizeNew_ = WindowRect();
    sizeFrom_ = sizeLast_ = screen;
    SizingStarted(edge);
    floating_->Frame->SetMouseCapture(true);
    // The pointer stays on the work area while it sizes the window, where
    // one screen is all there is.
    if (GetToolWindowOptions().Contains(twoClipCursorWhileSizing) && Screen->MonitorCount() <= 1) {
        TRect area = Screen->WorkAreaRect();
        ClipCursor(&area);
    }
    // Esc during sizing cancels it; EndSizing removes the watch.
    SetKeyWatch([this](Word key, bool down, TShiftState) {
        if (key == VK_ESCAPE && down) EndSizing(false);
        return true;
    });
    // The outline starts at the window's current rectangle.
    outline_.Show(sizeNew_, FloatingBorderSize());
}

void TCustomToolWindow97::SizeTo(TPoint screen) {
    if (sizeEdge_ >= 0) trackSize(screen);
}

void TCustomToolWindow97::trackSize(TPoint p) {
    // A repeat of the same point is skipped.
    if (p == sizeLast_) return;
    sizeLast_ = p;
    const int e = sizeEdge_;
    // Edges 2 and 5 leave the width alone, and edges 0 and 1 the height. Edges 0, 3 and 6 move the
    // left side, and 2, 3 and 4 the top, so edge 6 (bottom-left) moves the left and bottom sides
    // by the pointer's travel since the press.
    const bool changeX = e != 2 && e != 5, leftSide = e == 0 || e == 3 || e == 6;
    const bool changeY = e >= 2, topSide = e == 2 || e == 3 || e == 4;
    TRect r = sizeStart_;
    int dx = p.X - sizeFrom_.X, dy = p.Y - sizeFrom_.Y;
    if (changeX) (leftSide ? r.Left : r.Right) += dx;
    if (changeY) (topSide ? r.Top : r.Bottom) += dy;
    // Below the minimum, the dragged edge goes back.
    if (r.Width() < sizeMin_.cx) {
        if (leftSide)
            r.Left = r.Right - sizeMin_.cx;
        else
            r.Right = r.Left + sizeMin_.cx;
    }
    if (r.Height() < sizeMin_.cy) {
        if (topSide)
            r.Top = r.Bottom - sizeMin_.cy;
        else
            r.Bottom = r.Top + sizeMin_.cy;
    }
    // SizingAdjust may replace the rectangle, as TToolbar97 does to snap to its wrap sizes; the
    // outline shows the result.
    SizingAdjust(r, sizeStart_);
    sizeNew_ = r;
    outline_.Show(r, FloatingBorderSize());
}

void TCustomToolWindow97::EndSizing(bool accept) {
    if (sizeEdge_ < 0) return;
    // The key watch, the cursor clip, the capture and the outline are removed whatever the
    // outcome.
    SetKeyWatch(nullptr);
    ClipCursor(nullptr);
    if (floating_) floating_->Frame->SetMouseCapture(false);
    outline_.Hide();
    TRect r = sizeNew_;
    // The edge is cleared before SizingEnded, so the window no longer reports Sizing there.
    sizeEdge_ = -1;
    // If cancelled, or no longer floating, only SizingEnded(false) runs.
    if (!accept || !floating_ || dock_) {
        SizingEnded(false);
        return;
    }
    // With the layout locked, the new client size from BoundsSizeChanging and any change
    // SizingEnded makes are laid out once at unlock, before the form moves to the new top-left.
    LockLayout();
    {
        ScopeExit unlock([this] { UnlockLayout(); });
        floatPos_ = TPoint(r.Left, r.Top);
        BoundsSizeChanging(r.Width() - nonClient_.cx, r.Height() - nonClient_.cy);
        SizingEnded(true);
    }
    floating_->SetLeft(floatPos_.X);
    floating_->SetTop(floatPos_.Y);
    KeepOnScreen(true);
    if (OnMove) OnMove(this);
}

void TCustomToolWindow97::doubleClicked() {
    // A docked window floats only when its DockMode allows it. A floating window returns to its
    // last dock, at the row and place it had there; without a last dock it goes to the default
    // dock.
    if (dock_) {
        if (DockMode == dmCanFloat) {
            SetDockedTo(nullptr);
            KeepOnScreen(true);
        }
    } else if (lastDock_) {
        // Back to the row and place it had there.
        SetDockedTo(lastDock_);
    } else if (DefaultDock) {
        // Before every bar of the first row.
        row_ = 0;
        // -8 sorts before every bar in row 0; the arrangement's forward pass then moves this
        // window to 0 and the other bars after it.
        pos_ = -8;
        SetDockedTo(DefaultDock);
    }
}

// Only a move whose capture this window holds ends here; a move captured by the frame ends in the
// frame's own handler.
void TCustomToolWindow97::MouseCaptureLost() {
    TCustomControl::MouseCaptureLost();
    // Whatever took the mouse ends the drag as Esc would.
    if (moving_ && moveSource_ == this) EndMove(false);
    // The close button pops up without closing.
    if (closeDown_) {
        closeDown_ = false;
        Invalidate();
    }
}

// The frame ends whichever drag is running and disarms its close button.
void TToolWindowFloatingFrame::MouseCaptureLost() {
    TCustomControl::MouseCaptureLost();
    if (tw_->Moving()) tw_->EndMove(false);
    if (tw_->Sizing()) tw_->EndSizing(false);
    if (closeDown_) {
        closeDown_ = closePressed_ = false;
        Invalidate();
    }
}

TControl* TCustomToolWindow97::childAt(int x, int y) const {
    // The last child in order is tested first, so the topmost child at the point wins; hidden
    // children are skipped.
    for (int i = ControlCount() - 1; i >= 0; --i) {
        TControl* c = Controls(i);
        if (c->Visible() && PtInRect(Bounds(c->Left(), c->Top(), c->Width(), c->Height()), TPoint(x, y))) return c;
    }
    return nullptr;
}

void TCustomToolWindow97::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseDown(b, s, x, y);
    // A second press while a drag runs gives the drag up.
    if (moving_) {
        if (b == mbLeft) EndMove(false);
        return;
    }
    // No drag is offered on a dock that forbids dragging, nor for a window that is neither docked
    // nor floating.
    if (b != mbLeft || (dock_ && !dock_->AllowDrag) || (!dock_ && !floating_)) return;
    activateParent();
    // A press a child takes (it reaches the window too) is the child's;
    // only the ones that let the window be dragged through them count.
    if (TControl* c = childAt(x, y); c && !DragThroughChild(c)) return;
    // A press on a drag-through child, such as a toolbar separator, may start a move anywhere on
    // the window, not only on the handle.
    bool throughChild = childAt(x, y) != nullptr;
    if (PtInRect(DockedCloseButtonRect(), TPoint(x, y))) {
        // The close button closes on a release over it.
        closeDown_ = true;
        // The window captures the mouse so that the release reaches it even off the button.
        SetMouseCapture(true);
        Invalidate();
        return;
    }
    if (s.Contains(ssDouble)) {
        doubleClicked();
        return;
    }
    if (dock_ && !throughChild) {
        // Docked, the window is dragged by its handle.
        int h = DragHandleSize();
        // Example: with a double handle, DragHandleSize is 9, so a window in a horizontal dock
        // starts a move only for x below 11; presses further in do nothing.
        if (vertical() ? y >= h + 2 : x >= h + 2) return;
    }
    // Ctrl at the press decides whether docking is suppressed from the start.
    ctrl_ = s.Contains(ssCtrl);
    BeginMove(x, y);
}

void TCustomToolWindow97::MouseMove(TShiftState s, int x, int y) {
    TCustomControl::MouseMove(s, x, y);
    // Ctrl is read at the press and from the keyboard after it.
    if (moving_) MoveTo(ClientToScreen(TPoint(x, y)));
}

void TCustomToolWindow97::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseUp(b, s, x, y);
    if (b != mbLeft) return;
    if (closeDown_) {
        closeDown_ = false;
        SetMouseCapture(false);
        Invalidate();
        // The window closes only if the button is released over it.
        if (PtInRect(DockedCloseButtonRect(), TPoint(x, y))) CloseWindow();
        return;
    }
    if (moving_) EndMove(true);
}

// ------------------------------------------------------------ toolbar

TToolbar97::TToolbar97(TComponent* owner) : TCustomToolWindow97(owner) {
    // The default size is 100 by 28 until the controls are ordered.
    SetBounds(0, 0, 100, 28);
}

// Only separators let the window be dragged through them.
bool TToolbar97::DragThroughChild(TControl* c) const { return dynamic_cast<TToolbarSep97*>(c) != nullptr; }

TSize TToolbar97::OrderControls(bool vert) {
    TDock97* dock = DockedTo();
    const bool floating = !dock;
    // Only a docked toolbar lays out vertically.
    vert = vert && !floating;
    // Floating, the controls keep off the frame; docked, the frame and the
    // handle are all.
    const int ml = floating ? 4 : 0, mt = floating ? 2 : 0, mr = floating ? 4 : 0, mb = floating ? 1 : 0;
    // When docked, the handle adds to the left margin in a horizontal dock and to the top margin
    // in a vertical one.
    const int fl = floating ? 0 : 2 + (vert ? 0 : DragHandleSize()), ft = floating ? 0 : 2 + (vert ? DragHandleSize() : 0);
    const int fr = floating ? 0 : 2, fb = floating ? 0 : 2;
    std::vector<TControl*> cs;
    for (int i = 0; i < ControlCount(); ++i)
        if (Controls(i)->Visible()) cs.push_back(Controls(i));
    auto sepOf = [](TControl* c) { return dynamic_cast<TToolbarSep97*>(c); };
    // T is the thickness across the line of the thickest non-separator control, at least 8; widest
    // is the widest such control.
    int T = 8, widest = 0;
    for (auto* c : cs)
        if (!sepOf(c)) {
            T = std::max(T, vert ? c->Width() : c->Height());
            widest = std::max(widest, c->Width());
        }
    // Bars of one dock row are centred on the row's thickness.
    int K = T;
    // While the dock shows the toolbar, K is the row's thickness when that is larger, so bars of
    // different thickness in one row are centred alike.
    if (dock && dock->Shows(this)) K = std::max(T, dock->RowThickness(DockRow()));
    // Wrapping happens only when floating with FloatingRightX set, and the limit is never below
    // the widest control plus 8.
    const int wrap = floating && FloatingRightX > 0 ? std::max(FloatingRightX, widest + 8) : INT_MAX;
    // Groups end with a separator.
    std::vector<std::vector<TControl*>> groups(cs.empty() ? 0 : 1);
    for (size_t i = 0; i < cs.size(); ++i) {
        groups.back().push_back(cs[i]);
        // A separator closes its group unless it is last, so "A B | C" gives the groups "A B |"
        // and "C".
        if (sepOf(cs[i]) && i + 1 < cs.size()) groups.emplace_back();
    }
    // Measuring moves no control.
    const bool place = !Measuring();
    // The line separators are rebuilt on every layout that places controls.
    if (place) lineSeps_.clear();
    // x runs along a line and y across lines. E is the widest line's extent, and beforeSep is the
    // extent before the last separator.
    int x = ml, y = mt, E = ml, beforeSep = ml;
    bool newRow = false;
    TToolbarSep97* trailing = nullptr;
    for (size_t g = 0; g < groups.size(); ++g) {
        int L = 0;
        for (auto* c : groups[g])
            if (!sepOf(c)) L += vert ? c->Height() : c->Width();
        // When floating, a group starts a new line if its controls (separators not counted) would
        // pass the wrap limit, or if a control in the previous group has already wrapped.
        if (floating && (newRow || x + L + mr > wrap)) {
            newRow = false;
            x = ml;
            if (g > 0 && !groups[g - 1].empty()) {
                // A line after a non-empty group starts T plus 6 further down; Paint draws the
                // separating line in those 6 pixels.
                y += T + 6;
                if (trailing) {
                    // The separator that ended the row gives way to a line.
                    E = beforeSep;
                    if (place) {
                        trailing->SetBounds(trailing->Left(), trailing->Top(), 0, trailing->Height());
                        lineSeps_.push_back({y, trailing->Blank});
                    }
                }
            }
        }
        E = std::max(E, x);
        trailing = nullptr;
        for (auto* c : groups[g]) {
            TToolbarSep97* sep = sepOf(c);
            int size = sep ? (vert ? sep->SizeVert : sep->SizeHorz) : (vert ? c->Height() : c->Width());
            // A single control that would pass the limit wraps within its group, T further down
            // and with no gap for a line.
            if (floating && !sep && x + size + mr > wrap) {
                x = ml;
                y += T;
                newRow = true;
            }
            if (!place) {
            } else if (!vert) {
                // Horizontally, separators span the line thickness K and controls are centred in
                // it; vertically the same happens with x and y swapped.
                if (sep)
                    c->SetBounds(fl + x, ft + y, sep->SizeHorz, K);
                else
                    c->SetBounds(fl + x, ft + y + (K - c->Height()) / 2, c->Width(), c->Height());
            } else if (sep) {
                c->SetBounds(fl + y, ft + x, K, sep->SizeVert);
            } else {
                c->SetBounds(fl + y + (K - c->Width()) / 2, ft + x, c->Width(), c->Height());
            }
            // before keeps the extent up to this control, so a separator records where the line
            // ended before it.
            int before = E;
            x += size;
            E = std::max(E, x);
            if (sep) {
                beforeSep = before;
                trailing = sep;
            }
        }
    }
    // A toolbar with no visible controls is 8 pixels wide plus its margins.
    if (groups.empty()) E = ml + 8;
    // Floating lines are T thick, while a docked toolbar's line takes K. Example: floating, three
    // buttons of 23 by 22 give a client of 77 by 25, that is 4 + 69 + 4 wide and 2 + 22 + 1 high.
    TSize client = vert ? TSize{y + K + mb, E + mr} : TSize{E + mr, y + (floating ? T : K) + mb};
    // The docked frame and handle are added on top of the client size.
    return {client.cx + fl + fr, client.cy + ft + fb};
}

std::vector<TSize> TToolbar97::CollectFloatingSizes() {
    const int keep = FloatingRightX;
    // FloatingRightX is restored however the function ends, so collecting the sizes leaves the
    // toolbar unchanged.
    ScopeExit restore([&] { FloatingRightX = keep; });
    std::vector<TSize> sizes;
    FloatingRightX = 0;
    // Without wrapping the toolbar takes its one-line size, which is always the first entry.
    TSize one = Measure(nullptr);
    sizes.push_back(one);
    // Every narrower wrap limit the toolbar fills exactly is a size it can
    // take; of sizes with one height only the narrowest stays.
    for (int i = one.cx - 1; i > 7;) {
        FloatingRightX = i;
        TSize m = Measure(nullptr);
        // A limit the toolbar cannot meet, because its widest control is wider, ends the search.
        if (m.cx > i) break;
        if (m.cx < i) {
            // A narrower result means every limit down to that width gives the same layout, so the
            // search jumps there.
            i = m.cx;
            continue;
        }
        if (std::find(sizes.begin(), sizes.end(), m) == sizes.end()) {
            // The first size, the single line, is never replaced.
            if (sizes.size() > 1 && sizes.back().cy == m.cy)
                sizes.back() = m;
            else
                sizes.push_back(m);
        }
        --i;
    }
    return sizes;
}

void TToolbar97::SizingStarted(int edge) {
    // Each drag gets a fresh sizing record, which SizingEnded drops.
    sizing_ = std::make_unique<SizingData>();
    sizing_->edge = edge;
    sizing_->newRightX = FloatingRightX;
    // The steps are whole form sizes, frame included, so they compare directly with the window's
    // outline.
    for (TSize s : CollectFloatingSizes()) sizing_->steps.push_back(AddFloatingFrame(s));
    const bool vert = edge == 2 || edge == 5;
    auto along = [vert](TSize s) { return vert ? s.cy : s.cx; };
    // Sorted from largest to smallest along the sized direction: heights for the top and bottom
    // edges, widths otherwise.
    std::stable_sort(sizing_->steps.begin(), sizing_->steps.end(),
                     [&](TSize a, TSize b) { return along(a) > along(b); });
    // The snap never reaches the neighbouring sizes.
    TRect w = WindowRect();
    TSize now{w.Width(), w.Height()};
    auto& st = sizing_->steps;
    for (size_t i = 0; i < st.size(); ++i) {
        if (st[i] != now) continue;
        // When the current size is one of the steps, the snap distance is cut to below the gap to
        // each neighbouring step; it never goes negative.
        if (i > 0) sizing_->snap = std::min(sizing_->snap, std::abs(along(st[i - 1]) - along(now)) - 1);
        if (i + 1 < st.size()) sizing_->snap = std::min(sizing_->snap, std::abs(along(st[i + 1]) - along(now)) - 1);
        break;
    }
    sizing_->snap = std::max(0, sizing_->snap);
}

void TToolbar97::SizingAdjust(TRect& r, const TRect& start) {
    // With no steps there is nothing to adjust.
    if (!sizing_ || sizing_->steps.empty()) return;
    SizingData& sd = *sizing_;
    const int edge = sd.edge;
    const bool vert = edge == 2 || edge == 5;
    // Corner edges stay as trackSize made them; only edges 0, 1, 2 and 5 snap.
    if (!vert && edge != 0 && edge != 1) return;
    TPoint c = SizingCursor();
    // The pointer's distance from the edge that stays.
    int p = edge == 0 ? start.Right - c.X : edge == 1 ? c.X - start.Left : edge == 2 ? start.Bottom - c.Y : c.Y - start.Top;
    int size = vert ? start.Height() : start.Width();
    bool shrinking = size > p;
    // On the first adjustment, and each time the direction reverses, a pointer within snap of the
    // start size keeps the start size.
    if (!sd.changed || shrinking != sd.shrinking) {
        sd.shrinking = shrinking;
        sd.changed = false;
        if (size - sd.snap <= p && p < size + sd.snap) p = size;
    }
    auto along = [vert](TSize s) { return vert ? s.cy : s.cx; };
    const int n = int(sd.steps.size());
    int taken = -1;
    // Steps run largest first. Growing takes the smallest step larger than p, or the largest step
    // if none is; shrinking takes the largest step not above p, or the smallest. With widths 300,
    // 160 and 110, dragging the right edge from 300 to 200 takes 160.
    if (p > size) {
        // Growing: the smallest size beyond the pointer.
        for (int i = 0; i < n; ++i)
            if (i == 0 || along(sd.steps[size_t(i)]) > p) taken = i;
    } else {
        // Shrinking: the largest size within it.
        for (int i = n - 1; i >= 0; --i)
            if (i == n - 1 || along(sd.steps[size_t(i)]) <= p) taken = i;
    }
    TSize st = sd.steps[size_t(taken)];
    // The one-row size wraps nowhere.
    bool oneRow = vert ? taken == n - 1 : taken == 0;
    // The single-line step wraps nowhere, so the limit is 0. Any other step sets the wrap limit to
    // its client width: the step's width less both borders.
    sd.newRightX = oneRow ? 0 : st.cx - 2 * FloatingBorderSize();
    r = start;
    switch (edge) {
    case 0: r.Left = r.Right - st.cx; break;
    case 1: r.Right = r.Left + st.cx; break;
    case 2: r.Top = r.Bottom - st.cy; break;
    default: r.Bottom = r.Top + st.cy; break;
    }
    // The other dimension comes from the step too, since the toolbar's lines change with the wrap.
    if (vert)
        r.Right = r.Left + st.cx;
    else
        r.Bottom = r.Top + st.cy;
    // changed records whether the rectangle moved off the start, which controls the snap on the
    // next call.
    sd.changed = r != start;
}

void TToolbar97::SizingEnded(bool accepted) {
    // Only an accepted drag keeps the new wrap limit; the record is dropped either way.
    if (accepted && sizing_) FloatingRightX = sizing_->newRightX;
    sizing_.reset();
}

void TToolbar97::Paint() {
    TCustomToolWindow97::Paint();
    // Wrap lines exist only while floating.
    if (Docked()) return;
    TCanvas* c = Canvas();
    for (auto& l : lineSeps_) {
        if (l.blank) continue;
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(1, l.y - 4);
        c->LineTo(ClientWidth() - 1, l.y - 4);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(1, l.y - 3);
        c->LineTo(ClientWidth() - 1, l.y - 3);
    }
}

// The default size is 6 by 22.
TToolbarSep97::TToolbarSep97(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 6, 22); }

void TToolbarSep97::SetParent(TWinControl* p) {
    // Separators can only go on toolbars; null is allowed, for removal.
    if (p && !dynamic_cast<TToolbar97*>(p)) throw EInvalidOperation("TToolbarSep97 can only be placed on a TToolbar97");
    TGraphicControl::SetParent(p);
}

void TToolbarSep97::Paint() {
    // A blank separator, or one collapsed to width 0 at a wrap, draws nothing.
    if (Blank || Width() == 0) return;
    TCanvas* c = Canvas();
    bool across = Width() >= Height(); // in a vertical toolbar the line lies flat
    TRect r = across ? TRect(2, Height() / 2 - 1, Width() - 2, Height() / 2 + 1)
                     : TRect(Width() / 2 - 1, 2, Width() / 2 + 1, Height() - 2);
    c->DrawEdge(r, EDGE_ETCHED, across ? BF_TOP : BF_LEFT);
}

// ------------------------------------------------------------ tool window

TToolWindow97::TToolWindow97(TComponent* owner) : TCustomToolWindow97(owner) {}

TSize TToolWindow97::GetMinimumClientSize() const {
    // The minimum client size plus the border on both sides.
    int b = border();
    return {MinClientWidth + 2 * b, MinClientHeight + 2 * b};
}

void TToolWindow97::BoundsSizeChanging(int w, int h) {
    int b = border();
    // The new size becomes the client area, never below the minimum.
    ClientAreaWidth = std::max(MinClientWidth, w - 2 * b);
    ClientAreaHeight = std::max(MinClientHeight, h - 2 * b);
}

TSize TToolWindow97::OrderControls(bool vert) {
    int b = border(), h = DragHandleSize();
    int w = std::max(MinClientWidth, ClientAreaWidth), hh = std::max(MinClientHeight, ClientAreaHeight);
    // Example: a client of 100 by 80 with border 2 and handle 9 gives 113 by 84 horizontally and
    // 104 by 93 vertically.
    return vert ? TSize{w + 2 * b, hh + 2 * b + h} : TSize{w + 2 * b + h, hh + 2 * b};
}
