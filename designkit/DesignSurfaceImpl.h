// The bodies of the design surface's machine (DesignSurface.h). Only an
// adapter's .cpp includes this, and instantiates the machine there once.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "designkit/DesignSurface.h"

namespace designkit {

// These shorten the out-of-class definitions; both are undefined at the end.
#define DESIGN_SURFACE template <class Self, class View, class PageT, class Band, class Control>
#define SURFACE TDesignSurface<Self, View, PageT, Band, Control>

// Tool, options, TrackRect and the views' Selected flags are left as they are.
DESIGN_SURFACE void SURFACE::SetPage(PageT* page) {
    page_ = page;
    Down = Moved = SkipNextPress = RubberBand = FieldDragging = false;
    ResizeMode = 0;
    outlinesShown_ = false;
    Splitter = {};
    // The anchor and the last insertion belong to the page they were made on.
    SelectionAnchor = LastInserted = nullptr;
    clearGroup();
    Cursor = crDefault;
}

// With font 12 the size is 96 x 20; on the 18 grid with font 10 it is 108 x 18. Fonts below 12 or
// above 16 keep height 18.
DESIGN_SURFACE TSize SURFACE::DefaultObjectSize() const {
    const int font = self().NewFontSize();
    int h = 18;
    if (font >= 12 && font <= 13) h = 20;
    if (font >= 14 && font <= 16) h = 24;
    return {GridSize == 18 ? 108 : 96, h};
}

DESIGN_SURFACE TSize SURFACE::InsertPreviewSize() const {
    TSize s = DefaultObjectSize();
    // A band previews across the whole surface.
    if (InsertTag == otBand) s.cx = self().SurfaceWidth();
    return s;
}

// ------------------------------------------------------------ helpers

DESIGN_SURFACE void SURFACE::clearGroup() {
    // 10000 stands for "no group left or top yet".
    CornerIndex = -1;
    GroupLeft = GroupTop = 10000;
    GroupBoundsValid = false;
}

DESIGN_SURFACE void SURFACE::overlayChanged(const TRegion& before) {
    // The area from before the change is united with the current one, so the window repaints where
    // the overlay was and where it is now. Each caller takes before ahead of its change.
    if (OnOverlayChanged) OnOverlayChanged(before.United(OverlayArea()));
}

DESIGN_SURFACE void SURFACE::repaint(const TRegion& area) {
    // Empty areas are not passed on.
    if (OnRepaint && !area.IsEmpty()) OnRepaint(area);
}

DESIGN_SURFACE void SURFACE::selectionChanged() {
    if (OnSelectionChanged) OnSelectionChanged();
}

DESIGN_SURFACE void SURFACE::status() {
    if (OnStatusChanged) OnStatusChanged();
}

DESIGN_SURFACE TRegion SURFACE::regionOf(View* v) const {
    TRegion r;
    self().AddRegion(r, v);
    return r;
}

DESIGN_SURFACE TRegion SURFACE::RegionOfSelection() const {
    TRegion r;
    for (View* v : Selection()) self().AddRegion(r, v);
    return r;
}

// ------------------------------------------------------------ selection

DESIGN_SURFACE int SURFACE::SelectedCount() const { return page_ ? SelectedCountOf(views()) : 0; }

DESIGN_SURFACE std::vector<View*> SURFACE::Selection() const {
    return page_ ? SelectedOf(views()) : std::vector<View*>{};
}

// Also forgets the anchor and the group measures.
DESIGN_SURFACE void SURFACE::UnselectAll() {
    if (page_) SelectNone(views());
    SelectionAnchor = nullptr;
    clearGroup();
}

DESIGN_SURFACE void SURFACE::SelectOnly(View* view) {
    const TRegion before = OverlayArea();
    UnselectAll();
    // A null view leaves nothing selected and the anchor null.
    if (view) view->Selected = true;
    SelectionAnchor = view;
    overlayChanged(before);
}

DESIGN_SURFACE int SURFACE::TopSelectedIndex() const { return page_ ? TopSelectedIndexOf(views()) : -1; }

DESIGN_SURFACE View* SURFACE::TopSelected() const {
    const int i = TopSelectedIndex();
    return i >= 0 ? views()[size_t(i)].get() : nullptr;
}

DESIGN_SURFACE Band* SURFACE::FirstSelectedBand() const {
    for (View* v : Selection())
        if (Self::IsBand(v)) return static_cast<Band*>(v);
    return nullptr;
}

DESIGN_SURFACE bool SURFACE::BandTypeExists(int bandType) const {
    if (!page_) return false;
    for (auto& o : views())
        if (Self::IsBand(o.get()) && Self::BandType(o.get()) == bandType) return true;
    return false;
}

DESIGN_SURFACE void SURFACE::ComputeGroupBounds() {
    // The group is cleared first, so an invalid measure leaves it cleared. Group resizing later
    // scales from SavedTrackRect, set here with TrackRect.
    clearGroup();
    if (!page_) return;
    const TGroupMeasure g = MeasureGroup(views());
    if (!g.Valid) return;
    CornerIndex = g.Corner;
    GroupLeft = g.Left;
    GroupTop = g.Top;
    TrackRect = SavedTrackRect = g.Bounds;
    GroupBoundsValid = true;
}

DESIGN_SURFACE void SURFACE::SortBands() {
    if (!page_) return;
    SortBandsFirst(
        views(), Self::IsBand, [](const View* v) { return Self::BandType(v) == bandOverlay; }, Self::IsCrossBand);
}

DESIGN_SURFACE void SURFACE::SnapToGrid(int& x, int& y, bool altHeld) const {
    // Snapping happens when exactly one of GridAlign and Alt is on: aligned without Alt, or
    // unaligned with Alt.
    if (GridAlign != altHeld) TruncateToGrid(x, y, GridSize);
}

DESIGN_SURFACE bool SURFACE::SnapToCorner(int& x, int& y) const {
    return page_ && SnapToNearestCorner(views(), GridSize, x, y);
}

DESIGN_SURFACE View* SURFACE::HitTest(int x, int y) const {
    if (!page_) return nullptr;
    // The search goes from the end of the list, which is drawn last, so the topmost object wins.
    for (int i = int(views().size()) - 1; i >= 0; --i) {
        View* v = views()[size_t(i)].get();
        if (self().Hits(v, x, y)) return v;
    }
    return nullptr;
}

// ------------------------------------------------------------ overlay

DESIGN_SURFACE std::vector<THandle> SURFACE::Handles() const {
    // No marks show while a button is down, when there is no page, or while the adapter hides
    // them.
    if (!page_ || Down || Self::HandlesHidden()) return {};
    return SelectionHandles(views(), CornerIndex);
}

DESIGN_SURFACE std::vector<TRect> SURFACE::Outlines() const {
    std::vector<TRect> out;
    if (!outlinesShown_) return out;
    // The + 1 takes in the right and bottom edge pixels.
    for (View* v : Selection()) out.push_back(TRect(v->Left, v->Top, v->Left + v->Width + 1, v->Top + v->Height + 1));
    return out;
}

// The preview stands only on report pages: a dialog page places controls
// where the press is.
DESIGN_SURFACE bool SURFACE::InsertPreviewShown() const {
    if (!page_ || self().IsDialogPage()) return false;
    // A field drag shows the preview whatever the tool.
    return (!PointerTool && !Down && Cursor == crCross) || FieldDragging;
}

DESIGN_SURFACE TOverlay SURFACE::Overlay() const {
    // The fields are in TOverlay's order.
    return {Handles(),          Outlines(),           TrackShown(), TrackRect,
            LinePreviewShown(), self().LinePenWidth(), SplitShown(), Splitter.Line};
}

// ------------------------------------------------------------ press

DESIGN_SURFACE void SURFACE::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!page_) return;
    // This is recorded before the skip check, so the skipped press updates it too.
    CtrlAtPress = shift.Contains(ssCtrl);
    // The press that follows a double click belongs to it.
    if (SkipNextPress) {
        SkipNextPress = false;
        return;
    }
    const TRegion before = OverlayArea();
    RubberBand = false;
    Down = true;
    // A Ctrl+left press, or any left press of the hovering insert tool, opens a rubber band. The
    // insert tool snaps the start and saves the hover preview so that a plain click can insert at
    // that size in MouseUp.
    if (button == mbLeft && (shift.Contains(ssCtrl) || Cursor == crCross)) {
        RubberBand = true;
        if (Cursor == crCross) {
            SnapToGrid(x, y);
            SavedTrackRect = TrackRect;
        }
        TrackRect = TRect(x, y, x, y);
        UnselectAll();
        overlayChanged(before);
        selectionChanged();
        return;
    }
    if (button == mbLeft && drawingLine()) {
        // The start goes to a nearby object corner; failing that, it is rounded in grid units by
        // the adapter. For example x = 10 on grid 4 passes 2.5.
        if (GridAlign && !SnapToCorner(x, y)) {
            x = Self::RoundLineStart(double(x) / GridSize) * GridSize;
            y = Self::RoundLineStart(double(y) / GridSize) * GridSize;
        }
        TrackRect = TRect(x, y, x, y);
        UnselectAll();
        LastX = x;
        LastY = y;
        overlayChanged(before);
        selectionChanged();
        return;
    }
    // On a mark or a split edge the selection stays: the press starts a
    // resize or a split drag.
    if (Cursor == crDefault) {
        if (View* hit = HitTest(x, y)) {
            // Shift toggles the object. A plain press on an object already selected keeps the
            // whole selection, so the group can be dragged.
            if (shift.Contains(ssShift)) {
                hit->Selected = !hit->Selected;
            } else if (!hit->Selected) {
                UnselectAll();
                hit->Selected = true;
            }
            // One selected object becomes the anchor. With several, the old anchor stays only
            // while it is still selected.
            const int count = SelectedCount();
            if (count == 0)
                SelectionAnchor = nullptr;
            else if (count == 1)
                SelectionAnchor = Selection().front();
            else if (SelectionAnchor && !SelectionAnchor->Selected)
                SelectionAnchor = nullptr;
        } else {
            // An empty spot clears the selection. A left press there opens a rubber band; a right
            // press goes on to the popup.
            UnselectAll();
            if (button == mbLeft) {
                RubberBand = true;
                TrackRect = TRect(x, y, x, y);
                overlayChanged(before);
                selectionChanged();
                return;
            }
        }
        ComputeGroupBounds();
    }
    if (SelectedCount() == 0) clearGroup();
    LastX = x;
    LastY = y;
    Moved = false;
    // Undo is recorded on the first real step in MouseMove, not here.
    FirstMovePending = true;
    FirstDragStep = true;
    // A right press ends the gesture at once and opens the popup at the press point.
    if (button == mbRight) {
        Down = false;
        overlayChanged(before);
        selectionChanged();
        if (OnPopupMenu) OnPopupMenu(x, y);
        return;
    }
    // Outlines show only when contents are not drawn live and something is selected.
    outlinesShown_ = !ShowContentsWhileMoving && SelectedCount() > 0;
    overlayChanged(before);
}

// ------------------------------------------------------------ move

DESIGN_SURFACE TCursor SURFACE::handleCursorAt(int x, int y) {
    // This is not const because a split edge found here is written into Splitter, which MouseMove
    // and finishDrag read. One selected object takes its cursor from its own rectangle, or the
    // pencil for the line tool.
    const std::vector<View*> sel = Selection();
    const TCursor rest = Tool == dtLine ? PencilCursor : crDefault;
    if (sel.size() == 1) {
        if (Tool == dtLine) return PencilCursor;
        const View* v = sel.front();
        return SingleHandleCursor(TRect(v->Left, v->Top, v->Left + v->Width, v->Top + v->Height), x, y);
    }
    if (sel.size() < 2) return rest;
    TCursor c = rest;
    if (CornerIndex >= 0 && CornerIndex < int(views().size())) {
        const View* corner = views()[size_t(CornerIndex)].get();
        // The corner object's bottom-right, within 2 pixels, gives the group-size cursor.
        if (NearPoint(x, y, corner->Left + corner->Width, corner->Top + corner->Height, 2)) c = crSizeNWSE;
    }
    // The last pair in list order whose shared edge the pointer is on wins.
    for (View* a : sel) {
        if (Self::IsBand(a) || Self::IsLine(a)) continue;
        if (x < a->Left || x > a->Left + a->Width || y < a->Top || y > a->Top + a->Height) continue;
        for (View* b : sel) {
            if (b == a || Self::IsBand(b)) continue;
            const int bRight = b->Left + b->Width, aRight = a->Left + a->Width;
            // If b spans 0 to 50 and a starts at 50, a pointer inside a at x 50 to 52 splits at
            // 50, with b on the left and a on the right.
            if (bRight == a->Left && x >= a->Left && x <= a->Left + 2) {
                c = crHSplit;
                Splitter.Line = TRect(a->Left, a->Top, a->Left, a->Top + a->Height);
                Splitter.Edge = a->Left;
                Splitter.LeftObj = b;
                Splitter.RightObj = a;
            } else if (b->Left == aRight && x >= aRight - 2 && x <= aRight) {
                c = crHSplit;
                Splitter.Line = TRect(aRight, a->Top, aRight, a->Top + a->Height);
                Splitter.Edge = aRight;
                Splitter.LeftObj = a;
                Splitter.RightObj = b;
            }
        }
    }
    return c;
}

DESIGN_SURFACE void SURFACE::MouseMove(TShiftState shift, int x, int y) {
    if (!page_) return;
    const TRegion before = OverlayArea();
    // Any move sets Moved and ends a field drag's preview; DragOver turns it on again.
    Moved = true;
    FieldDragging = false;
    if (!Down) {
        if (Tool == dtLine) {
            PointerTool = true;
            Cursor = PencilCursor;
        } else if (Tool == dtSelect) {
            PointerTool = true;
            Cursor = crDefault;
            if (SelectedCount() == 0) {
                // With nothing selected, TrackRect shrinks to the pointer so the status box shows
                // its position.
                TrackRect = TRect(x, y, x, y);
                status();
            }
        } else {
            PointerTool = false;
            SnapToGrid(x, y);
            // The first hover sizes the preview from InsertPreviewSize. Later hovers only move it,
            // keeping a size set earlier. StatusShowsRect is true only during the status call.
            if (Cursor != crCross) {
                const TSize s = self().InsertPreviewSize();
                TrackRect = Bounds(x, y, s.cx, s.cy);
                Cursor = crCross;
            } else {
                TrackRect = Bounds(x, y, TrackRect.Width(), TrackRect.Height());
            }
            StatusShowsRect = true;
            status();
            StatusShowsRect = false;
        }
        if (PointerTool) Cursor = handleCursorAt(x, y);
        overlayChanged(before);
        return;
    }
    // The first step that moves anything records the undo step, so that a
    // click alone records nothing.
    if (FirstMovePending && !RubberBand && Cursor != crCross && !drawingLine()) {
        int dx = x - LastX, dy = y - LastY;
        if (gridStep(dx, dy, Self::kFirstStepSnapHonoursAlt ? snapOn(shift) : GridAlign) && SelectedCount() > 0) {
            MovedRegion = RegionOfSelection();
            FirstMovePending = false;
            self().RecordUndo(usChange, Selection());
        }
    }
    if (RubberBand) {
        // Alt takes part only when the adapter opts in.
        if (Cursor == crCross) SnapToGrid(x, y, Self::kInsertDragSnapHonoursAlt && shift.Contains(ssAlt));
        TrackRect.Right = x;
        TrackRect.Bottom = y;
        if (Cursor == crCross) {
            StatusShowsRect = true;
            status();
            StatusShowsRect = false;
        }
    } else if (drawingLine()) {
        // LastX and LastY advance by the accepted step only, so pixels left over carry into the
        // next move. The same holds in the steps below.
        int dx = x - LastX, dy = y - LastY;
        if (gridStep(dx, dy, snapOn(shift))) {
            TrackRect.Right += dx;
            TrackRect.Bottom += dy;
            LastX += dx;
            LastY += dy;
        }
    } else if (GroupBoundsValid && Cursor == crHSplit) {
        int dx = x - LastX, dy = 0;
        if (gridStep(dx, dy, snapOn(shift))) {
            OffsetRect(Splitter.Line, dx, 0);
            LastX += dx;
        }
    } else if (GroupBoundsValid && IsSizeCursor(Cursor)) {
        groupResizeStep(shift, x, y);
    } else if (SelectedCount() > 0 && Cursor == crDefault) {
        moveStep(shift, x, y);
    } else if (SelectedCount() == 1 && IsSizeCursor(Cursor)) {
        singleResizeStep(shift, x, y);
    }
    overlayChanged(before);
}

DESIGN_SURFACE void SURFACE::moveStep(TShiftState shift, int x, int y) {
    int dx = x - LastX, dy = y - LastY;
    if (!gridStep(dx, dy, snapOn(shift))) return;
    // A band dragged alone takes what lies wholly on it; Alt drags it bare.
    if (FirstDragStep && SelectedCount() == 1 && !shift.Contains(ssAlt)) {
        View* band = Selection().front();
        if (Self::IsBand(band) && !self().Forbids(band, rsMove)) {
            for (auto& o : views())
                if (!Self::IsBand(o.get()) && o->Left >= band->Left && o->Top >= band->Top &&
                    o->Left + o->Width <= band->Left + band->Width && o->Top + o->Height <= band->Top + band->Height)
                    o->Selected = true;
            selectionChanged();
            ComputeGroupBounds();
            MovedRegion = RegionOfSelection();
        }
    }
    FirstDragStep = false;
    const TRegion old = ShowContentsWhileMoving ? RegionOfSelection() : TRegion();
    const bool bandSelected = FirstSelectedBand() != nullptr;
    // Objects that may not move stay where they are; the rest move by the same step.
    for (View* v : Selection())
        if (mayMove(v)) self().DragObject(v, dx, dy, bandSelected);
    if (ShowContentsWhileMoving) repaint(old.United(RegionOfSelection()));
    LastX += dx;
    LastY += dy;
    status();
}

DESIGN_SURFACE void SURFACE::groupResizeStep(TShiftState shift, int x, int y) {
    int dx = x - LastX, dy = y - LastY;
    if (!gridStep(dx, dy, snapOn(shift))) return;
    const TRegion old = ShowContentsWhileMoving ? RegionOfSelection() : TRegion();
    // By default a step counts only if both the right and the bottom edge stay at or past left and
    // top. kGroupAxesGrowApart applies each axis on its own.
    const bool growX = TrackRect.Right + dx >= TrackRect.Left, growY = TrackRect.Bottom + dy >= TrackRect.Top;
    if (Self::kGroupAxesGrowApart) {
        if (growX) TrackRect.Right += dx;
        if (growY) TrackRect.Bottom += dy;
    } else if (growX && growY) {
        TrackRect.Right += dx;
        TrackRect.Bottom += dy;
    }
    // Each sizable object is scaled from its SavedRect about GroupLeft and GroupTop, by current
    // over saved size.
    const double kx = GroupScale(SavedTrackRect.Width(), TrackRect.Width());
    const double ky = GroupScale(SavedTrackRect.Height(), TrackRect.Height());
    for (View* v : Selection())
        if (maySize(v)) ScaleIntoGroup(v->SavedRect, GroupLeft, GroupTop, kx, ky, v->Left, v->Top, v->Width, v->Height);
    if (ShowContentsWhileMoving) repaint(old.United(RegionOfSelection()));
    LastX += dx;
    LastY += dy;
    status();
}

DESIGN_SURFACE void SURFACE::singleResizeStep(TShiftState shift, int x, int y) {
    int dx = x - LastX, dy = y - LastY;
    if (!gridStep(dx, dy, snapOn(shift))) return;
    View* v = TopSelected();
    const TRegion old = ShowContentsWhileMoving ? RegionOfSelection() : TRegion();
    if (maySize(v)) {
        // The mode is chosen once per drag, from the cursor and where the drag began, then reused.
        if (ResizeMode == 0)
            ResizeMode = ResizeModeAt(Cursor, TRect(v->Left, v->Top, v->Left + v->Width, v->Top + v->Height), LastX, LastY);
        ApplyResize(ResizeMode, v->Left, v->Top, v->Width, v->Height, dx, dy);
        // Past the opposite edge the object turns over and the handle on
        // the other side follows the pointer from then on.
        auto flip = [&] {
            // Odd modes step up and even modes step down: 1 and 2, 3 and 4, 5 and 6, 7 and 8 trade
            // places.
            if (ResizeMode) ResizeMode = uint8_t(ResizeMode % 2 ? ResizeMode + 1 : ResizeMode - 1);
        };
        if (v->Width < 0) {
            v->Left += v->Width;
            v->Width = -v->Width;
            if (ResizeMode != 7 && ResizeMode != 8) flip();
        }
        if (v->Height < 0) {
            v->Top += v->Height;
            v->Height = -v->Height;
            if (ResizeMode != 5 && ResizeMode != 6) flip();
        }
    }
    if (ShowContentsWhileMoving) repaint(old.United(RegionOfSelection()));
    LastX += dx;
    LastY += dy;
    status();
}

// ------------------------------------------------------------ release

DESIGN_SURFACE void SURFACE::MouseUp(TMouseButton button, TShiftState shift, int, int) {
    // Only a left release ends a gesture; a right press has already ended its own.
    if (!page_ || button != mbLeft) return;
    const TRegion before = OverlayArea();
    Down = false;
    outlinesShown_ = false;
    if (Cursor == crCross) {
        // A click inserts the previewed size; a drag, what it opened.
        if (TrackRect.Left == TrackRect.Right && TrackRect.Top == TrackRect.Bottom) TrackRect = SavedTrackRect;
        // Normalising gives positive sizes for drags up or left.
        TrackRect = Normalised(TrackRect);
        RubberBand = false;
        insertAtTrack();
        if (KeepInsertTool) {
            PointerTool = false;
        } else {
            Tool = dtSelect;
            PointerTool = true;
            Cursor = crDefault;
            if (OnToolReset) OnToolReset();
        }
    } else if (drawingLine() && !RubberBand) {
        insertLine();
    } else if (RubberBand) {
        RubberBand = false;
        TrackRect = Normalised(TrackRect);
        finishRubberBand(shift);
    } else {
        finishDrag();
    }
    FieldDragging = false;
    overlayChanged(before);
}

DESIGN_SURFACE void SURFACE::insertAtTrack() {
    // This stays null when nothing is made; DropField reads it.
    LastInserted = nullptr;
    if (self().DesignerForbids(rsCreate) || Tool != dtInsert) return;
    bool addIn = false;
    auto made = self().MakeObject(addIn);
    // A null object means refused or cancelled, and nothing is added.
    if (!made) return;
    View* v = page_->Add(std::move(made));
    self().NameNew(v);
    if (InsertTag == otSubReport && OnPagesChanged) OnPagesChanged();
    // A flat track, as when a dialog page is clicked without a preview, gives a memo the default
    // size and a dialog control its own size if it has one. Anything else gets 36 x 36.
    if (TrackRect.Width() == 0 || TrackRect.Height() == 0) {
        TSize s{36, 36};
        if (Self::IsMemo(v))
            s = DefaultObjectSize();
        else if (self().IsDialogPage() && (v->Width || v->Height))
            s = {v->Width, v->Height};
        TrackRect = Bounds(TrackRect.Left, TrackRect.Top, s.cx, s.cy);
    }
    UnselectAll();
    v->Left = TrackRect.Left;
    v->Top = TrackRect.Top;
    // An object that arrives with a size keeps it; only 0 x 0 takes the track's size and
    // GrowNewObject.
    if (v->Width == 0 && v->Height == 0) {
        v->Width = TrackRect.Width();
        v->Height = TrackRect.Height();
        self().GrowNewObject(v);
    }
    // A cross band within 10 pixels of the surface width shrinks to 40: on a 600 surface, 595
    // becomes 40.
    if (Self::IsCrossBand(v) && v->Width > self().SurfaceWidth() - 10) v->Width = 40;
    self().ApplyDefaults(v, addIn);
    v->Selected = true;
    SelectionAnchor = LastInserted = v;
    self().Inserted(v);
    // Sorting keeps the bands first.
    if (Self::IsBand(v)) SortBands();
    repaint(regionOf(v));
    selectionChanged();
    self().RecordUndo(usInsert, {v});
    // No editor opens for a field drop or a dialog control.
    if (EditAfterInsert && !FieldDragging && !isDialogControl(v) && OnEditObject) OnEditObject(v);
}

DESIGN_SURFACE void SURFACE::insertLine() {
    LastInserted = nullptr;
    // A line tool click without a drag makes nothing.
    if (TrackRect.Left == TrackRect.Right && TrackRect.Top == TrackRect.Bottom) return;
    if (self().DesignerForbids(rsCreate)) return;
    View* v = page_->Add(self().MakeLine());
    self().NameNew(v);
    // Drawn up or to the left, the line still starts at its upper or left end.
    int x = TrackRect.Left, y = TrackRect.Top, w = TrackRect.Right - TrackRect.Left, h = TrackRect.Bottom - TrackRect.Top;
    if (w < 0) {
        w = -w;
        if (std::abs(h) < w) x = TrackRect.Right;
    }
    if (h < 0) {
        h = -h;
        if (w < h) y = TrackRect.Bottom;
    }
    v->SetBounds(x, y, w, h);
    UnselectAll();
    v->Selected = true;
    SelectionAnchor = LastInserted = v;
    self().ApplyLineDefaults(v);
    self().Inserted(v);
    repaint(regionOf(v));
    selectionChanged();
    self().RecordUndo(usInsert, {v});
}

// Touching is enough; bands only when nothing else is touched, so that a
// band under the objects does not join every rubber band.
DESIGN_SURFACE void SURFACE::finishRubberBand(TShiftState shift) {
    UnselectAll();
    const TRect t = TrackRect;
    auto touches = [&](View* o) {
        // The comparisons are inclusive, so sharing an edge with the band counts as touching.
        return o->Left <= t.Right && o->Left + o->Width >= t.Left && o->Top <= t.Bottom && o->Top + o->Height >= t.Top;
    };
    for (auto& o : views())
        if (!Self::IsBand(o.get()) && touches(o.get())) o->Selected = true;
    if (SelectedCount() == 0)
        for (auto& o : views())
            if (touches(o.get())) o->Selected = true;
    // UnselectAll cleared the anchor; only a single selection sets it again.
    if (SelectedCount() == 1) SelectionAnchor = Selection().front();
    ComputeGroupBounds();
    selectionChanged();
    self().RubberBandDone(shift);
}

DESIGN_SURFACE void SURFACE::finishDrag() {
    // The count is taken before any selection change below, and is what DragDone gets.
    const int count = SelectedCount();
    if (Moved && GroupBoundsValid && Cursor == crHSplit) {
        // d is how far the line went. With the edge at 50 and the line at 58, d = 8: the left
        // object widens by 8 and the right one moves 8 and narrows by 8. Nothing changes unless
        // both are sizable, the right one may move, and both widths stay positive.
        const int d = Splitter.Line.Left - Splitter.Edge;
        View* l = Splitter.LeftObj;
        View* r = Splitter.RightObj;
        if (l && r && maySize(l) && maySize(r) && mayMove(r) && l->Width + d > 0 && r->Width - d > 0) {
            l->Width += d;
            r->Left += d;
            r->Width -= d;
        }
        ComputeGroupBounds();
        repaint(MovedRegion.United(RegionOfSelection()));
    } else if (Moved && GroupBoundsValid && Cursor != crDefault) {
        repaint(MovedRegion.United(RegionOfSelection()));
    } else if (!Moved) {
        selectionChanged();
    } else if (count > 0) {
        // One object's negative size is turned positive. AfterResize runs only when a size cursor
        // was in use.
        if (count == 1) {
            View* v = TopSelected();
            if (v->Width < 0) {
                v->Left += v->Width;
                v->Width = -v->Width;
            }
            if (v->Height < 0) {
                v->Top += v->Height;
                v->Height = -v->Height;
            }
            if (Cursor != crDefault) self().AfterResize(v);
        }
        repaint(MovedRegion.United(RegionOfSelection()));
        if (count > 1) ComputeGroupBounds();
        selectionChanged();
    }
    // Every release that is not an insertion, line or rubber band reaches here.
    self().DragDone(count);
    Moved = false;
    ResizeMode = 0;
}

// ------------------------------------------------------------ other gestures

DESIGN_SURFACE void SURFACE::DblClick() {
    if (!page_) return;
    Down = false;
    // With one object or none selected, the press that follows is skipped; TDesignPage sends the
    // double click's second press after this. With several selected nothing happens, and the press
    // goes through.
    const int count = SelectedCount();
    if (count == 1) {
        SkipNextPress = true;
        if (self().DesignerForbids(rsEdit)) return;
        // Ctrl at the press picks the text editor.
        if (CtrlAtPress) {
            if (OnEditText) OnEditText(TopSelected());
        } else if (OnEditObject) {
            OnEditObject(TopSelected());
        }
    } else if (count == 0) {
        SkipNextPress = true;
        if (self().IsDialogPage()) {
            if (OnEditPageScript) OnEditPageScript();
        } else if (OnPageOptions) {
            OnPageOptions();
        }
    }
}

DESIGN_SURFACE void SURFACE::MouseLeave() {
    // This acts only while an insert tool hovers or a field drag shows. TrackRect is parked off
    // the page so the preview disappears; the adapter may also end the field drag.
    if ((!PointerTool && !Down) || FieldDragging) {
        const TRegion before = OverlayArea();
        if (Self::kLeavingEndsPreview) {
            FieldDragging = false;
            Cursor = crDefault;
        }
        ParkOffPage(TrackRect);
        overlayChanged(before);
    }
}

DESIGN_SURFACE bool SURFACE::DragOver(bool fromFieldList, int x, int y) {
    if (!page_ || !fromFieldList || self().DesignerForbids(rsCreate) || self().IsDialogPage()) return false;
    const TRegion before = OverlayArea();
    // The first DragOver sizes the preview to the default object size; later ones only move it.
    // The preview's top-left sits 4 pixels above and left of the snapped pointer.
    if (!FieldDragging) {
        FieldDragging = true;
        const TSize s = DefaultObjectSize();
        TrackRect = Bounds(x - 4, y - 4, s.cx, s.cy);
    }
    SnapToGrid(x, y);
    TrackRect = Bounds(x - 4, y - 4, TrackRect.Width(), TrackRect.Height());
    overlayChanged(before);
    return true;
}

DESIGN_SURFACE View* SURFACE::DropField(const std::string& field) {
    if (!page_ || !FieldDragging) return nullptr;
    const TRegion before = OverlayArea();
    // An insert tool release is played: a memo tool with crCross and Down makes MouseUp take the
    // insert branch at the dragged TrackRect. FieldDragging is still set, so no editor opens.
    // Afterwards the tool goes back to select unless KeepInsertTool.
    UnselectAll();
    Tool = dtInsert;
    InsertTag = otMemo;
    Cursor = crCross;
    Down = true;
    MouseUp(mbLeft, {}, 0, 0);
    View* made = LastInserted;
    if (made) {
        // The text is set after insertion, so the object is repainted again.
        made->Memo = {"[" + field + "]"};
        repaint(regionOf(made));
    }
    overlayChanged(before);
    return made;
}

// ------------------------------------------------------------ keys

DESIGN_SURFACE void SURFACE::ArrowKey(int dx, int dy, TShiftState shift) {
    if (!page_ || SelectedCount() == 0) return;
    if (shift.Contains(ssCtrl) || shift.Contains(ssShift)) {
        // Ctrl moves, and Shift alone sizes; Ctrl+Shift moves.
        MoveOrSizeSelection(dx, dy, !shift.Contains(ssCtrl));
        return;
    }
    if (SelectedCount() != 1) return;
    View* s = TopSelected();
    View* best = NearestInDirection(views(), s, dx, dy, Self::IsBand);
    if (!best) return;
    if (!shift.Contains(ssAlt)) {
        SelectOnly(best);
    } else if (mayMove(s)) {
        const TRegion old = RegionOfSelection();
        PlaceAgainst(s, best, dx, dy);
        repaint(old.United(RegionOfSelection()));
    }
    selectionChanged();
}

DESIGN_SURFACE void SURFACE::MoveOrSizeSelection(int dx, int dy, bool resize) {
    if (!page_ || SelectedCount() == 0) return;
    // Each key step records its own undo step before changing anything.
    self().RecordUndo(usChange, Selection());
    const TRegion before = OverlayArea();
    const TRegion old = RegionOfSelection();
    for (View* v : Selection()) {
        if (resize && maySize(v)) {
            v->Width += dx;
            v->Height += dy;
        } else if (mayMove(v)) {
            self().ShiftObject(v, dx, dy);
        }
    }
    ComputeGroupBounds();
    repaint(old.United(RegionOfSelection()));
    overlayChanged(before);
    selectionChanged();
}

DESIGN_SURFACE std::vector<View*> SURFACE::deletable() const {
    std::vector<View*> going;
    // A designer-wide ban gives an empty list.
    if (self().DesignerForbids(rsDelete)) return going;
    for (View* v : Selection())
        if (!self().Forbids(v, rsDelete)) going.push_back(v);
    return going;
}

DESIGN_SURFACE void SURFACE::removeObjects(const std::vector<View*>& going) {
    // The walk goes backwards so that removing index i does not shift indices still to visit. The
    // anchor and the last insertion are cleared when their object goes.
    for (int i = int(views().size()) - 1; i >= 0; --i) {
        View* v = views()[size_t(i)].get();
        if (std::find(going.begin(), going.end(), v) == going.end()) continue;
        // Bands whose ChildBand names a deleted child band lose that name.
        if (Self::IsBand(v) && Self::BandType(v) == bandChild)
            for (auto& o : views())
                if (Self::IsBand(o.get()) && SameText(static_cast<Band*>(o.get())->ChildBand, v->Name))
                    static_cast<Band*>(o.get())->ChildBand.clear();
        if (v == LastInserted) LastInserted = nullptr;
        if (v == SelectionAnchor) SelectionAnchor = nullptr;
        self().RemoveObject(i);
    }
}

DESIGN_SURFACE void SURFACE::toOrder(bool front) {
    if (!page_ || SelectedCount() == 0) return;
    // An order step is recorded with no object list.
    self().RecordUndo(usOrder, {});
    // With kPinnedKeepOrder, selected objects that may not move count as staying.
    auto moves = [this](auto& o) { return o->Selected && (!Self::kPinnedKeepOrder || mayMove(o.get())); };
    // To the front, staying objects come first and moving ones last, which draws them on top; to
    // the back, the reverse. stable_partition keeps the order within each group. SortBands then
    // puts the bands first again.
    std::stable_partition(views().begin(), views().end(), [&](auto& o) { return moves(o) != front; });
    SortBands();
    repaint(RegionOfSelection());
}

DESIGN_SURFACE void SURFACE::BringToFront() { toOrder(true); }
DESIGN_SURFACE void SURFACE::SendToBack() { toOrder(false); }

#undef SURFACE
#undef DESIGN_SURFACE

} // namespace designkit
