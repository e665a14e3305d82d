// The second engine's design surface as a model: one page's objects, the
// selection, the current tool, and what the mouse, the arrow keys and the
// alignment tools do to them, without a window. The designer window feeds
// it the surface's mouse events and keys, paints the page and the overlay
// (handles, outlines, the rubber band or insert preview, the line preview,
// the split line) from the state kept here, and answers through the On...
// handlers (undo steps, the band-type dialog, editors, toolbars).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "Region.h"
#include "designkit/DesignKit.h"
#include "report2/model/FR_Class.h"
#include "report2/model/FR_Page.h"

// What the designer may not do; every check of the surface and the window
// reads it. Nothing in the program sets it.
enum : uint16_t {
    drDontEditObj = 0x1,
    drDontModifyObj = 0x2,
    drDontSizeObj = 0x4,
    drDontMoveObj = 0x8,
    drDontDeleteObj = 0x10,
    drDontCreateObj = 0x20,
    drDontDeletePage = 0x40,
    drDontCreatePage = 0x80,
    drDontChangePageOptions = 0x100,
    drDontCreateReport = 0x200,
    drDontLoadReport = 0x400,
    drDontSaveReport = 0x800,
    drDontPreviewReport = 0x1000,
    drDontEditDictionary = 0x2000,
    drDontChangeReportOptions = 0x4000,
};
extern uint16_t DesignerRestrictions;

// The objects toolbar's tool: the arrow, the line, or an insert tool
// (which one: InsertTag).
enum TfrDesignTool : uint8_t { dtSelect, dtLine, dtInsert };

// Undo step kinds.
enum TfrUndoKind : uint8_t { ukInsert = 0, ukDelete = 1, ukChange = 2, ukOrder = 3 };

// A 5 x 5 selection mark centred on At; the group's reference object has
// a teal bottom-right one.
using TfrSelectionHandle = designkit::THandle;

// The print limits of a design page in pixels: the margins, or the
// printer's offsets and printable area where a margin is 0.
TRect PageLimits(const TfrPage* page);
// The page's size in pixels (the dialog's on a dialog page).
TSize PageSizePx(const TfrPage* page);

class TfrDesignSurface {
public:
    explicit TfrDesignSurface(TfrPage* page = nullptr);

    TfrPage* Page() const { return page_; }
    // Forgets every gesture under way and the selection's measures.
    void SetPage(TfrPage* page);

    // ---- the designer's options.
    int GridSize = 4;
    bool GridAlign = true;
    bool ShowContentsWhileMoving = false;
    bool EditAfterInsert = true;
    int SurfaceWidth() const { return PageSizePx(page_).cx; }
    int SurfaceHeight() const { return PageSizePx(page_).cy; }
    // The surface's place in its scroll box (negative when scrolled).
    int SurfaceLeft = 0, SurfaceTop = 0;

    // ---- the current tool.
    TfrDesignTool Tool = dtSelect;
    // dtInsert: 0 text, 1 picture, 2 band, 3 sub-report, 10 and up the
    // add-in AddInObjects()[InsertTag - 10].
    int InsertTag = 0;
    // The insert tool stays after an object is placed (Shift on its button).
    bool StickyInsert = false;
    TCursor PencilCursor = crUpArrow;

    // ---- what new objects get (the "Last..." defaults).
    float LastFrameWidth = 1;
    float LastLineWidth = 2;
    TColor LastFrameColor = TColor(0);
    TColor LastFillColor = frClNone;
    uint16_t LastFrameTyp = 0;
    std::string LastFontName = "宋体";
    int LastFontSize = 10;
    TColor LastFontColor = TColor(0);
    int LastFontStyle = 0;
    int LastCharset = 134;
    int32_t LastAlignment = 0;
    // Width 96 (108 on the 18 grid); height 18, 20 for fonts of 12 or 13,
    // 24 for 14 to 16.
    TSize DefaultObjectSize() const;

    // ---- what the surface asks of the window.
    std::function<void()> OnSelectionChanged;
    // An undo step for these objects: before a change or delete, after an
    // insert.
    std::function<void(TfrUndoKind kind, const std::vector<TfrView*>& objects)> OnRecordStep;
    std::function<void(const TRegion& area)> OnRepaint;
    std::function<void(const TRegion& area)> OnOverlayChanged;
    std::function<void()> OnStatusChanged;
    // The band-type dialog; false on Cancel.
    std::function<bool(bool subReportPage, int& bandType)> OnChooseBandType;
    std::function<void(TfrView* view)> OnEditObject;
    std::function<void(TfrView* view)> OnEditText;
    std::function<void()> OnPageOptions;
    std::function<void()> OnEditPageScript;
    std::function<void(int x, int y)> OnPopupMenu;
    std::function<void(const std::string& text, const std::string& caption)> OnError;
    // The selection tool came back after an insert.
    std::function<void()> OnToolReset;
    // A sub-report added a page.
    std::function<void()> OnPagesChanged;

    // ---- mouse, in surface pixels.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void DblClick();
    void MouseLeave();
    // A field from the insert-fields list dragged over the surface.
    bool DragOver(bool fromFieldList, int x, int y);
    // A text "[field]" where the drag's rectangle stands.
    TfrView* DropField(const std::string& field);

    // ---- selection.
    int SelectedCount() const;
    std::vector<TfrView*> Selection() const;
    void UnselectAll();
    void SelectAll();
    void SelectOnly(TfrView* view);
    int TopSelectedIndex() const;
    TfrView* TopSelected() const;
    TfrBandView* FirstSelectedBand() const;
    bool BandTypeExists(int bandType) const;
    void ComputeGroupBounds();
    // Bands first in their order, the first overlay band at 0, the cross
    // bands last among the bands.
    void SortBands();
    // Truncates toward zero to the grid when grid alignment is on.
    void SnapToGrid(int& x, int& y) const;
    // The topmost object under the point.
    TfrView* HitTest(int x, int y) const;

    // ---- keys and commands.
    // Ctrl moves, Shift sizes, alone the nearest object that way is
    // selected, Alt puts the object against it.
    void ArrowKey(int dx, int dy, TShiftState shift);
    void MoveOrSizeSelection(int dx, int dy, bool resize);
    // Deletes the selected objects the restrictions let go; the undo step
    // holds exactly those.
    void DeleteSelected();
    void BringToFront();
    void SendToBack();
    // The alignment toolbar: 1 left, 5 right (a band packs its objects),
    // 6 top, 10 bottom, 2 and 7 centres, 3 and 8 centre in the window,
    // 4 and 9 distribute.
    void Align(int which);
    void FitToGrid();
    // A property button or box of the toolbars, by its tag, on every
    // selected object except bands and objects that may not be modified:
    // 1-4 a frame line (Down), 20 and 21 all frame lines on and off, 5 and
    // 19 fill and frame colour, 6 frame width (Text, "," or "."), 25-30 the
    // line style; on text objects 7 font name, 8 font size, 9, 10, 18 bold,
    // italic and underline (Down), 11-13 and 22 horizontal alignment, 14
    // rotation (Down), 15 vertical alignment (Value 0 top, 1 middle, 2
    // bottom), 17 font colour. A text that is no number changes nothing
    // and answers false, before any undo step is recorded.
    struct TfrPropertyClick {
        int Tag = 0;
        bool Down = false;
        std::string Text;
        TColor Color = TColor(0);
        int Value = 0;
    };
    bool DoClick(const TfrPropertyClick& click);

    // ---- state the overlay and the status bar read.
    bool Down = false, Moved = false, SkipNextPress = false, RubberBand = false;
    bool PointerTool = true;
    uint8_t ResizeMode = 0;
    int LastX = 0, LastY = 0;
    struct {
        TRect Line;
        int Edge = 0;
        TfrView* LeftObj = nullptr;
        TfrView* RightObj = nullptr;
    } Splitter;
    int ReferenceIndex = -1;
    int GroupLeft = 10000, GroupTop = 10000;
    bool GroupBoundsValid = false;
    bool FirstMove = false, FirstMovePending = false, CtrlAtPress = false, FieldDragging = false;
    TfrView* SelectedObject = nullptr;
    TfrView* LastInserted = nullptr;
    TRect WorkRect, SavedWorkRect;
    bool StatusShowsRect = false;
    TRegion SelectionRegion;
    TCursor Cursor = crDefault;

    std::vector<TfrSelectionHandle> Handles() const;
    std::vector<TRect> Outlines() const;
    bool InsertPreviewShown() const;
    bool RubberBandShown() const { return RubberBand && Down; }
    bool LinePreviewShown() const { return Down && Cursor == PencilCursor && !RubberBand; }
    bool SplitterShown() const { return Down && Cursor == crHSplit && GroupBoundsValid; }
    TRegion OverlayArea() const;
    // All of the overlay, as the page control paints it.
    designkit::TOverlay Overlay() const;
    TRegion RegionOfSelection() const;

private:
    bool snapOn(TShiftState shift) const;
    bool gridStep(int& dx, int& dy, bool snap) const;
    bool mayMove(const TfrView* v) const;
    bool maySize(const TfrView* v) const;
    void clearGroup();
    TCursor handleCursorAt(int x, int y);
    void moveStep(TShiftState shift, int x, int y);
    void groupResizeStep(TShiftState shift, int x, int y);
    void singleResizeStep(TShiftState shift, int x, int y);
    void insertAtWorkRect();
    void insertLine();
    void finishRubberBand();
    void finishDrag();
    void applyDefaults(TfrView* v);
    void overlayChanged(const TRegion& before);
    void repaint(const TRegion& area);
    void selectionChanged();
    void recordStep(TfrUndoKind kind, const std::vector<TfrView*>& objects);
    bool isSubReportPage() const;

    TfrPage* page_ = nullptr;
    bool outlinesShown_ = false;
};
