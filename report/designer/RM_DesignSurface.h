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
#include "designkit/DesignSurface.h"
#include "report/model/RM_Class.h"
#include "report/model/RM_Page.h"

// The component toolbar's tool: the arrow, the line, or one of the object
// buttons (which one: InsertTag).
using TRMDesignTool = designkit::TDesignTool;
using designkit::dtInsert;
using designkit::dtLine;
using designkit::dtSelect;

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

class TRMControl;
class TRMDesignSurface;
using TRMSurfaceMachine = designkit::TDesignSurface<TRMDesignSurface, TRMView, TRMPage, TRMBandView, TRMControl>;

class TRMDesignSurface : public TRMSurfaceMachine {
public:
    explicit TRMDesignSurface(TRMPage* page = nullptr) : TRMSurfaceMachine(page) {}

    // The surface's width (the page's in pixels, the dialog's on a dialog
    // page); the band tool's preview is that wide.
    int SurfaceWidth() const;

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
    // What the report's file keeps of a length typed into the row (or box)
    // of that name: of a report page's paper, margins and column gap
    // (pageRow), or of an object's frame width.
    static designkit::TKeptLength KeptLength(const std::string& row, bool pageRow);

    // ---- what only this designer asks of its window.
    // Before a change (ukChanged, ukDeleted) or after it (ukInserted); the
    // window's history records the selection.
    std::function<void(TRMUndoKind kind)> OnRecordUndo;
    // The band-type dialog: false on Cancel.
    std::function<bool(bool subReportPage, TRMBandKind& kind)> OnChooseBandType;
    // A rubber band with Ctrl that caught one object edits it in place.
    std::function<void(TRMView* view)> OnInplaceEdit;

    // The object the inspector's "current" follows: the one just made, or
    // the only one a drag or a rubber band left selected.
    TRMView* CurrentView = nullptr;
    // The page a sub-report placed last made for itself, until the
    // insertion's undo step takes it over.
    TRMPage* MadePage = nullptr;
    void SetPage(TRMPage* page);

    int SelectionCount() const { return SelectedCount(); }
    void CalcSelectionBounds() { ComputeGroupBounds(); }
    void ArrangeBands() { SortBands(); }
    // Band: the non-band objects vertically inside it join it; region: the
    // objects inside it instead of it; otherwise everything.
    void SelectAllInContext();
    // Esc: whatever the mouse began ends, the arrow tool is back.
    void CancelGesture();
    // Deletes the selected objects the restrictions let go; the window's
    // history, when asked, records the whole selection first.
    void DeleteSelection(bool withUndo);

private:
    friend TRMSurfaceMachine;
    static constexpr bool kGroupAxesGrowApart = true;
    static constexpr bool kInsertDragSnapHonoursAlt = true;
    static constexpr bool kLeavingEndsPreview = true;

    static auto& Views(TRMPage* page) { return page->Objects; }
    static int TypeOf(const TRMView* v) { return v->ObjectType; }
    static int BandType(const TRMView* v) { return static_cast<const TRMBandView*>(v)->BandType(); }
    static bool HandlesHidden();
    static int RoundLineStart(double v);
    bool Hits(const TRMView* v, int x, int y) const;
    void AddRegion(TRegion& r, TRMView* v) const;
    bool Forbids(const TRMView* v, designkit::TRestriction what) const;
    bool DesignerForbids(designkit::TRestriction what) const;
    bool IsDialogPage() const { return page_ && page_->PageType == 1; }
    int NewFontSize() const { return DefaultFontSize; }
    double LinePenWidth() const { return LineToolWidth; }
    std::unique_ptr<TRMView> MakeObject(bool& addIn);
    std::unique_ptr<TRMView> MakeLine();
    void NameNew(TRMView* v);
    void GrowNewObject(TRMView* v);
    void ApplyDefaults(TRMView* v, bool addIn);
    void ApplyLineDefaults(TRMView* v);
    void RecordUndo(designkit::TUndoStep step, const std::vector<TRMView*>&);
    void RemoveObject(int index);
    void AfterResize(TRMView* v) { v->AfterResize(); }
    void DragObject(TRMView* v, int dx, int dy, bool bandSelected);
    void ShiftObject(TRMView* v, int dx, int dy);
    void Inserted(TRMView* v) { CurrentView = v; }
    void RubberBandDone(TShiftState shift);
    void DragDone(int count);
    TRMView* linkedOf(TRMView* v) const;
    bool isSubReportPage() const;
};

// Made once, in the adapter's own unit.
extern template class designkit::TDesignSurface<TRMDesignSurface, TRMView, TRMPage, TRMBandView, TRMControl>;
