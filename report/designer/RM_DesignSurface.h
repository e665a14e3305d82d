// The design surface as a model: the page's objects, the selection, the
// current tool and what the mouse and the arrow keys do to them, without a
// window. The designer window feeds it the surface's mouse events and
// keys, paints the page from the objects and the overlay (handles, the
// track rectangle, outlines, the split line) from the state kept here, and
// answers what it asks through the On... handlers (the undo history, the
// band-type dialog, the editors, the toolbars and inspector).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "Region.h"
#include "designkit/DesignKit.h"
#include "report/model/RM_Class.h"
#include "report/model/RM_Page.h"

// The component toolbar's tool: the arrow, the line, or one of the object
// buttons (which one: InsertTag).
enum TRMDesignTool : uint8_t { dtSelect, dtLine, dtInsert };

// The kinds of undo entries the surface asks the window to record.
enum TRMUndoKind : uint8_t { ukInserted = 0, ukDeleted = 1, ukChanged = 2, ukOrder = 3, ukBackPicture = 4 };

// An object's own restriction bits the surface honours.
enum : uint16_t {
    rsDontEditMemo = 1,
    rsDontEditScript = 2,
    rsDontEditContents = 4,
    rsDontModify = 8,
    rsDontSize = 16,
    rsDontMove = 32,
    rsDontDelete = 64,
};

// A selection mark: a 5 x 5 dot centred on At; the corner object's
// bottom-right one is teal.
using TRMSelectionHandle = designkit::THandle;

class TRMDesignSurface {
public:
    explicit TRMDesignSurface(TRMPage* page = nullptr);

    // ---- the page and the designer's options.
    TRMPage* Page() const { return page_; }
    // Forgets every gesture under way and the selection's measures.
    void SetPage(TRMPage* page);
    int GridSize = 4;
    bool GridAlign = true;
    // "Show object contents when moving or resizing": objects are drawn
    // where they go instead of outlines.
    bool ShowContentsWhileMoving = false;
    bool EditAfterInsert = true;
    // The surface's width (the page's in pixels, the dialog's on a dialog
    // page); the band tool's preview is that wide.
    int SurfaceWidth() const;
    // The scroll offset of the surface in its box (negative when scrolled):
    // a paste lands on the grid of what shows.
    int SurfaceLeft = 0, SurfaceTop = 0;

    // ---- the current tool (the component toolbar's pressed button).
    TRMDesignTool Tool = dtSelect;
    // For dtInsert: 0..9 the built-in object of that type (2 band, 3
    // sub-report), 10 and up the add-in registered at InsertTag - 10.
    int InsertTag = 0;
    bool KeepInsertTool = false;
    // The line tool's cursor (the window registers the pencil and puts its
    // number here).
    TCursor PencilCursor = crUpArrow;

    // ---- what new objects get: the attributes the toolbars set last, for
    // every designer window of the process (the font name and size start
    // again with each window).
    static inline double DefaultFrameWidth = 1.0;
    static inline double LineToolWidth = 2.0;
    static inline TColor DefaultFrameColor = clBlack;
    static inline TColor DefaultFillColor = clTransparentRM;
    static inline int DefaultFrameType = 0;
    static inline int DefaultAlignment = 0;
    static inline std::string DefaultFontName = "宋体";
    static inline int DefaultFontSize = 10;
    static inline int DefaultFontStyle = 0;
    static inline TColor DefaultFontColor = clBlack;
    static inline int DefaultFontCharset = 134;
    // Back to what a new process starts with.
    static void ResetLastUsed();
    // Width 96 (108 on the 18 grid); height 18, 20 for fonts of 12 to 13,
    // 24 for 14 to 16.
    TSize DefaultObjectSize() const;

    // ---- what the surface asks of the designer window.
    // The selection or its objects changed: toolbars and inspector follow.
    std::function<void()> OnSelectionChanged;
    // Before a change (ukChanged, ukDeleted) or after it (ukInserted).
    std::function<void(TRMUndoKind kind)> OnRecordUndo;
    // The content of area must be drawn again.
    std::function<void(const TRegion& area)> OnRepaint;
    // Only the overlay changed in area.
    std::function<void(const TRegion& area)> OnOverlayChanged;
    // The status box shows the selection or TrackRect anew.
    std::function<void()> OnStatusChanged;
    // The band-type dialog: false on Cancel.
    std::function<bool(bool subReportPage, TRMBandKind& kind)> OnChooseBandType;
    // The editor that fits the object; the memo text editor; in-place
    // editing of the object; the page's options; the object popup menu.
    std::function<void(TRMView* view)> OnEditObject;
    std::function<void(TRMView* view)> OnEditMemo;
    std::function<void(TRMView* view)> OnInplaceEdit;
    std::function<void()> OnPageOptions;
    // The script editor of a dialog page.
    std::function<void()> OnEditPageScript;
    std::function<void(int x, int y)> OnPopupMenu;
    // An error message box: text and caption.
    std::function<void(const std::string& text, const std::string& caption)> OnError;
    // The select tool was pressed again after an insertion.
    std::function<void()> OnToolReset;
    // A sub-report added a page: the tabs follow.
    std::function<void()> OnPagesChanged;

    // ---- mouse (client coordinates of the surface = page pixels).
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void DblClick();
    // The pointer left the surface.
    void MouseLeave();
    // Esc: whatever the mouse began ends, the arrow tool is back.
    void CancelGesture();
    // A field dragged from the insert-fields list: accepted only from a
    // list box on a report page when objects may be made.
    bool DragOver(bool sourceIsListBox, int x, int y);
    // Inserts a memo "[field]" where the drag's rectangle stands.
    TRMView* DropField(const std::string& field);

    // ---- selection.
    int SelectionCount() const;
    std::vector<TRMView*> Selection() const;
    void UnselectAll();
    // Selects view alone.
    void SelectOnly(TRMView* view);
    // The list index of the last selected object; the last index when none.
    int TopSelectedIndex() const;
    TRMView* TopSelected() const;
    TRMBandView* FindSelectedBand() const;
    bool BandTypeExists(TRMBandKind kind) const;
    // Measures a selection of two or more: the group rectangle from the
    // smallest left and top to the corner object's bottom-right, and each
    // object's saved rectangle.
    void CalcSelectionBounds();
    void SaveSelectionRegion();
    // Bands first in their order, the overlay band at 0, cross bands last
    // among the bands.
    void ArrangeBands();
    // Band: the non-band objects vertically inside it join it; region: the
    // objects inside it instead of it; otherwise everything.
    void SelectAllInContext();

    // ---- keys.
    // An arrow key (dx, dy of -1, 0, 1): Ctrl moves, Shift sizes, alone it
    // selects the nearest object that way, Alt puts the object against it.
    void ArrowKey(int dx, int dy, TShiftState shift);
    void MoveSelection(int dx, int dy, bool size);
    // Deletes the selected objects the restrictions let go.
    void DeleteSelection(bool withUndo);
    // The selected objects to the top or the bottom of the drawing order,
    // keeping their order among themselves; the bands stay first.
    void BringToFront();
    void SendToBack();

    // ---- snapping.
    // Truncates to the grid when grid alignment is on (inverted by Alt).
    void AlignToGrid(int& x, int& y, bool altHeld = false) const;
    // To the nearest object corner closer than a grid step; false if none.
    bool SnapToCorner(int& x, int& y) const;

    // ---- state, as the overlay and the status box read it.
    bool Down = false, Moved = false, SkipNextMouseDown = false, RubberBand = false;
    uint8_t ResizeCorner = 0;
    int LastX = 0, LastY = 0;
    struct {
        TRect Line;
        int StartPos = 0;
        TRMView* LeftObj = nullptr;
        TRMView* RightObj = nullptr;
    } Split;
    int CornerIndex = -1;
    int GroupLeft = 10000, GroupTop = 10000;
    bool FirstDragStep = false, CtrlAtMouseDown = false, DragInProgress = false;
    TRMView* CurrentView = nullptr;
    TRMView* SelectionAnchor = nullptr;
    bool SelectionBoundsValid = false;
    TRect TrackRect, SavedTrackRect;
    bool FirstMovePending = false, ShowTrackRect = false;
    TRegion MovedRegion;
    TCursor Cursor = crDefault;

    // ---- the overlay: the marks of the selection (none while a button is
    // down), the outlines of what is dragged, the track rectangle (rubber
    // band, insertion preview) or line preview, and the split line.
    std::vector<TRMSelectionHandle> Handles() const;
    std::vector<TRect> Outlines() const;
    bool TrackShown() const;
    bool LinePreviewShown() const;
    bool SplitShown() const;
    // Everything the overlay covers now.
    TRegion OverlayArea() const;
    // All of the overlay, as the page control paints it.
    designkit::TOverlay Overlay() const;

private:
    bool snapOn(TShiftState shift) const;
    bool applyStep(int& dx, int& dy, bool snap) const;
    bool restricted(uint16_t designer) const;
    void clearSelectionMeasures();
    TRMView* hitTest(int x, int y) const;
    TCursor handleCursorAt(int x, int y);
    void moveStep(TShiftState shift, int x, int y);
    void groupResizeStep(TShiftState shift, int x, int y);
    void singleResizeStep(TShiftState shift, int x, int y);
    void insertAtTrack(bool fromDrop);
    void insertLine();
    void finishRubberBand(TShiftState shift);
    void finishDrag();
    void applyDefaults(TRMView* v, bool addIn);
    TRMView* linkedOf(TRMView* v) const;
    TRegion selectionRegion() const;
    void overlayChanged(const TRegion& before);
    void repaint(const TRegion& area);
    void selectionChanged();
    bool isSubReportPage() const;

    TRMPage* page_ = nullptr;
    bool toolIsSelectOrLine_ = true;
    bool outlinesShown_ = false;
};
