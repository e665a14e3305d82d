// The design surface's machine, written once for both report designers:
// what a press, a move and a release do (hover, rubber band, insert
// preview, move, single and group resize, the split edge, the line tool,
// field drops), the arrow keys, the overlay it asks the window to paint
// and the cursor it shows. It keeps no window; the designer window feeds
// it mouse events and keys and answers through the On... handlers.
//
// What an adapter gives. The machine is a base class template over the
// designer's own surface class (Self, which derives from it), that
// engine's view, page, band and dialog control classes. Self makes the
// template its friend and gives, as members the machine calls:
//   Views(page)            the page's list of owned views, in drawing order
//   TypeOf(v), BandType(v) a view's object type and a band's type (both
//                          engines number them alike: otBand, bandChild...)
//   Hits(v, x, y)          whether a press at (x, y) takes v
//   AddRegion(r, v)        what repainting v covers (with what moves with it)
//   Forbids(v, what), DesignerForbids(what)   the object's and the
//                          designer-wide restrictions (TRestriction)
//   HandlesHidden()        no selection marks (while pages are printed)
//   IsDialogPage(), SurfaceWidth(), NewFontSize(), LinePenWidth()  the page
//                          kind and width, what new text and lines get
//   RoundLineStart(v)      a line's first point off any corner, to the grid
//   MakeObject(addIn), MakeLine()   what the insert and line tools make
//                          (nullptr: nothing, refused or cancelled)
//   NameNew(v), ApplyDefaults(v, addIn), ApplyLineDefaults(v)
//   RecordUndo(step, objects), RemoveObject(index)
// and, where the machine's own does not do, its own of these:
//   InsertPreviewSize()    the hovering insert tool's rectangle (the
//                          default object size; a band as wide as the page)
//   GrowNewObject(v), AfterResize(v)   a new or resized object's own rules
//   DragObject(v, dx, dy, bandSelected)  one object of a moved selection
//   ShiftObject(v, dx, dy) one object moved by a key
//   Inserted(v), RubberBandDone(shift), DragDone(count)   afterwards
// and the rules in which the two designers part, off unless the adapter
// turns them on (static constexpr bool):
//   kFirstStepSnapHonoursAlt   Alt inverts the grid for the first step's undo
//   kGroupAxesGrowApart        a group resize takes each axis on its own
//   kInsertDragSnapHonoursAlt  Alt inverts the grid while an insert rectangle
//                              is dragged open
//   kLeavingEndsPreview        leaving the surface ends a field drag and the
//                              preview's cursor
//   kPinnedKeepOrder           objects that may not move keep their place
//                              when the selection goes to the front or back
// The two adapters: TRMDesignSurface (report/designer/RM_DesignSurface.h)
// and TfrDesignSurface (report2/designer/FR_DesignSurface.h). The bodies are
// in DesignSurfaceImpl.h, which only an adapter's .cpp includes, for its
// explicit instantiation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "Region.h"
#include "designkit/DesignKit.h"

namespace designkit {

// The objects toolbar's tool: the arrow, the line, or an insert tool
// (which one: InsertTag).
enum TDesignTool : uint8_t { dtSelect, dtLine, dtInsert };

// The insert tools' tags both engines share, which are their object
// types too; 10 and up are add-ins.
enum : int { otMemo = 0, otPicture = 1, otBand = 2, otSubReport = 3, otLine = 4, otAddInBase = 10 };

// The band types the machine tells apart, numbered as both engines number
// them (BandBaseName reads the same numbers).
enum : int { bandOverlay = 13, bandCrossHeader = 18, bandCrossFooter = 20, bandChild = 21 };

// The undo steps the surface records: before a change or a deletion,
// after an insertion.
enum TUndoStep : uint8_t { usInsert = 0, usDelete = 1, usChange = 2, usOrder = 3 };

enum TRestriction : uint8_t { rsMove, rsSize, rsDelete, rsCreate, rsEdit };

template <class Self, class View, class PageT, class Band, class Control> class TDesignSurface {
public:
    explicit TDesignSurface(PageT* page = nullptr) : page_(page) {}

    PageT* Page() const { return page_; }
    // Forgets every gesture under way and the selection's measures.
    void SetPage(PageT* page);

    // ---- the designer's options.
    int GridSize = 4;
    bool GridAlign = true;
    // "Show object contents when moving or resizing": objects are drawn
    // where they go instead of outlines.
    bool ShowContentsWhileMoving = false;
    bool EditAfterInsert = true;
    // The surface's place in its scroll box (negative when scrolled): a
    // paste lands on the grid of what shows.
    int SurfaceLeft = 0, SurfaceTop = 0;

    // ---- the current tool.
    TDesignTool Tool = dtSelect;
    int InsertTag = 0;
    // The insert tool stays after an object is placed (Shift on its button).
    bool KeepInsertTool = false;
    // The line tool's cursor (the window registers the pencil).
    TCursor PencilCursor = crUpArrow;
    // Width 96 (108 on the 18 grid); height 18, 20 for fonts of 12 to 13,
    // 24 for 14 to 16.
    TSize DefaultObjectSize() const;

    // ---- what the surface asks of the window.
    // The selection or its objects changed: toolbars and inspector follow.
    std::function<void()> OnSelectionChanged;
    // The content of area must be drawn again.
    std::function<void(const TRegion& area)> OnRepaint;
    // Only the overlay changed in area.
    std::function<void(const TRegion& area)> OnOverlayChanged;
    // The status box shows the selection or TrackRect anew.
    std::function<void()> OnStatusChanged;
    // The editor that fits the object; the text editor (Ctrl at the press
    // of a double click); the page's options; a dialog page's script.
    std::function<void(View* view)> OnEditObject;
    std::function<void(View* view)> OnEditText;
    std::function<void()> OnPageOptions;
    std::function<void()> OnEditPageScript;
    std::function<void(int x, int y)> OnPopupMenu;
    // An error message box: text and caption.
    std::function<void(const std::string& text, const std::string& caption)> OnError;
    // The select tool came back after an insertion.
    std::function<void()> OnToolReset;
    // A sub-report added a page: the tabs follow.
    std::function<void()> OnPagesChanged;

    // ---- mouse, in surface pixels.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void DblClick();
    // The pointer left the surface.
    void MouseLeave();
    // A field dragged from the insert-fields list: accepted only from that
    // list on a report page when objects may be made.
    bool DragOver(bool fromFieldList, int x, int y);
    // A text "[field]" where the drag's rectangle stands; nullptr when
    // nothing could be made.
    View* DropField(const std::string& field);

    // ---- selection.
    int SelectedCount() const;
    std::vector<View*> Selection() const;
    void UnselectAll();
    // Selects view alone.
    void SelectOnly(View* view);
    // The list index of the last selected object; the last index when none.
    int TopSelectedIndex() const;
    View* TopSelected() const;
    Band* FirstSelectedBand() const;
    bool BandTypeExists(int bandType) const;
    // Measures a selection of two or more: the group rectangle from the
    // smallest left and top to the corner object's bottom-right, and each
    // object's saved rectangle.
    void ComputeGroupBounds();
    // Bands first in their order, the first overlay band at 0, the cross
    // bands last among the bands.
    void SortBands();
    // Down to the grid when grid alignment is on (inverted by Alt).
    void SnapToGrid(int& x, int& y, bool altHeld = false) const;
    // To the nearest object corner closer than a grid step; false if none.
    bool SnapToCorner(int& x, int& y) const;
    // The topmost object a press at (x, y) takes.
    View* HitTest(int x, int y) const;
    TRegion RegionOfSelection() const;

    // ---- keys and order.
    // An arrow key (dx, dy of -1, 0, 1): Ctrl moves, Shift sizes, alone it
    // selects the nearest object that way, Alt puts the object against it.
    void ArrowKey(int dx, int dy, TShiftState shift);
    void MoveOrSizeSelection(int dx, int dy, bool resize);
    // The selected objects to the top or the bottom of the drawing order,
    // keeping their order among themselves; the bands stay first.
    void BringToFront();
    void SendToBack();

    // ---- state, as the overlay and the status box read it.
    bool Down = false, Moved = false, SkipNextPress = false, RubberBand = false;
    // The select or the line tool (false while an insert tool hovers).
    bool PointerTool = true;
    // The edge or corner a single resize drags: 1/2 top-left/bottom-right,
    // 3/4 top-right/bottom-left, 5/6 left/right, 7/8 top/bottom.
    uint8_t ResizeMode = 0;
    int LastX = 0, LastY = 0;
    struct {
        TRect Line;
        int Edge = 0;
        View* LeftObj = nullptr;
        View* RightObj = nullptr;
    } Splitter;
    int CornerIndex = -1;
    int GroupLeft = 10000, GroupTop = 10000;
    bool GroupBoundsValid = false;
    bool FirstDragStep = false, FirstMovePending = false, CtrlAtPress = false, FieldDragging = false;
    // The object of the last plain click while it is the only one
    // selected: the alignment tools' reference.
    View* SelectionAnchor = nullptr;
    View* LastInserted = nullptr;
    TRect TrackRect, SavedTrackRect;
    bool StatusShowsRect = false;
    TRegion MovedRegion;
    TCursor Cursor = crDefault;

    // ---- the overlay: the marks of the selection (none while a button is
    // down), the outlines of what is dragged, the track rectangle (rubber
    // band, insert preview) or line preview, and the split line.
    std::vector<THandle> Handles() const;
    std::vector<TRect> Outlines() const;
    bool RubberBandShown() const { return RubberBand && Down; }
    bool InsertPreviewShown() const;
    bool TrackShown() const { return RubberBandShown() || InsertPreviewShown(); }
    bool LinePreviewShown() const { return Down && drawingLine() && !RubberBand; }
    bool SplitShown() const { return Down && Cursor == crHSplit && GroupBoundsValid; }
    TOverlay Overlay() const;
    // Everything the overlay covers now.
    TRegion OverlayArea() const { return designkit::OverlayArea(Overlay()); }
    // Neither the designer's restrictions nor the object's keep it from
    // moving, or from being sized.
    bool mayMove(const View* v) const { return !self().DesignerForbids(rsMove) && !self().Forbids(v, rsMove); }
    bool maySize(const View* v) const { return !self().DesignerForbids(rsSize) && !self().Forbids(v, rsSize); }

protected:
    // ---- the adapter's defaults (see the note at the top).
    static constexpr bool kFirstStepSnapHonoursAlt = false, kGroupAxesGrowApart = false,
                          kInsertDragSnapHonoursAlt = false, kLeavingEndsPreview = false, kPinnedKeepOrder = false;
    static bool IsBand(const View* v) { return Self::TypeOf(v) == otBand; }
    static bool IsMemo(const View* v) { return Self::TypeOf(v) == otMemo; }
    static bool IsLine(const View* v) { return Self::TypeOf(v) == otLine; }
    static bool IsCrossBand(const View* v) {
        return IsBand(v) && Self::BandType(v) >= bandCrossHeader && Self::BandType(v) <= bandCrossFooter;
    }
    TSize InsertPreviewSize() const;
    void GrowNewObject(View*) {}
    void AfterResize(View*) {}
    void DragObject(View* v, int dx, int dy, bool) { self().ShiftObject(v, dx, dy); }
    void ShiftObject(View* v, int dx, int dy) {
        v->Left += dx;
        v->Top += dy;
    }
    void Inserted(View*) {}
    void RubberBandDone(TShiftState) {}
    void DragDone(int) {}

    Self& self() { return static_cast<Self&>(*this); }
    const Self& self() const { return static_cast<const Self&>(*this); }
    auto& views() const { return Self::Views(page_); }
    static bool isDialogControl(const View* v) { return dynamic_cast<const Control*>(v) != nullptr; }
    bool drawingLine() const { return Tool == dtLine && Cursor == PencilCursor && Cursor != crDefault; }
    bool snapOn(TShiftState shift) const { return GridAlign != shift.Contains(ssAlt); }
    bool gridStep(int& dx, int& dy, bool snap) const { return GridStep(dx, dy, GridSize, snap); }
    void clearGroup();
    void overlayChanged(const TRegion& before);
    void repaint(const TRegion& area);
    void selectionChanged();
    void status();
    TRegion regionOf(View* v) const;
    TCursor handleCursorAt(int x, int y);
    void moveStep(TShiftState shift, int x, int y);
    void groupResizeStep(TShiftState shift, int x, int y);
    void singleResizeStep(TShiftState shift, int x, int y);
    void insertAtTrack();
    void insertLine();
    void finishRubberBand(TShiftState shift);
    void finishDrag();
    // The selected objects the restrictions let go.
    std::vector<View*> deletable() const;
    // Takes going off the page; a deleted child band's parent forgets it.
    void removeObjects(const std::vector<View*>& going);
    void toOrder(bool front);

    PageT* page_ = nullptr;
    bool outlinesShown_ = false;
};

} // namespace designkit
