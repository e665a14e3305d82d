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
#include "designkit/DesignSurface.h"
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
using TfrDesignTool = designkit::TDesignTool;
using designkit::dtInsert;
using designkit::dtLine;
using designkit::dtSelect;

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
// Whether the page, were change made to it, would keep at least a pixel to
// print on across and down between its limits. The page is tried and left
// as it was, its paper applied again.
bool LeavesRoom(TfrPage* page, const std::function<void(TfrPage*)>& change);

class TfrDesignSurface;
using TfrSurfaceMachine = designkit::TDesignSurface<TfrDesignSurface, TfrView, TfrPage, TfrBandView, TfrControl>;

class TfrDesignSurface : public TfrSurfaceMachine {
public:
    explicit TfrDesignSurface(TfrPage* page = nullptr) : TfrSurfaceMachine(page) {}

    int SurfaceWidth() const { return PageSizePx(page_).cx; }
    int SurfaceHeight() const { return PageSizePx(page_).cy; }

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

    // ---- what only this designer asks of its window.
    // An undo step for these objects: before a change or delete, after an
    // insert.
    std::function<void(TfrUndoKind kind, const std::vector<TfrView*>& objects)> OnRecordStep;
    // The page a sub-report placed last made for itself, until the
    // insertion's undo step takes it over.
    TfrPage* MadePage = nullptr;
    // The band-type dialog; false on Cancel.
    std::function<bool(bool subReportPage, int& bandType)> OnChooseBandType;

    void SelectAll();
    // Deletes the selected objects the restrictions let go; the undo step
    // holds exactly those.
    void DeleteSelected();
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
    // and answers false, before any undo step is recorded; a frame width
    // that the template cannot keep is refused the same way, and said
    // through OnError.
    struct TfrPropertyClick {
        int Tag = 0;
        bool Down = false;
        std::string Text;
        TColor Color = TColor(0);
        int Value = 0;
    };
    bool DoClick(const TfrPropertyClick& click);
    // What a template keeps of a length typed into the row (or box) of that
    // name: of a report page's paper (pageRow), or of an object's frame
    // width.
    static designkit::TKeptLength KeptLength(const std::string& row, bool pageRow);

private:
    friend TfrSurfaceMachine;
    static constexpr bool kFirstStepSnapHonoursAlt = true;
    static constexpr bool kPinnedKeepOrder = true;

    static auto& Views(TfrPage* page) { return page->Views; }
    static int TypeOf(const TfrView* v) { return v->Typ; }
    static int BandType(const TfrView* v) { return static_cast<const TfrBandView*>(v)->GetBandType(); }
    static bool HandlesHidden() { return PrintingMode; }
    // Halves to the even neighbour.
    static int RoundLineStart(double v) { return designkit::RoundEven(v); }
    bool Hits(const TfrView* v, int x, int y) const;
    void AddRegion(TRegion& r, TfrView* v) const;
    bool Forbids(const TfrView* v, designkit::TRestriction what) const;
    bool DesignerForbids(designkit::TRestriction what) const;
    bool IsDialogPage() const { return page_ && page_->Type == ptDialog; }
    int NewFontSize() const { return LastFontSize; }
    double LinePenWidth() const { return LastLineWidth; }
    TSize InsertPreviewSize() const;
    std::unique_ptr<TfrView> MakeObject(bool& addIn);
    std::unique_ptr<TfrView> MakeLine() { return CreateReportObject(gtLine, ""); }
    void NameNew(TfrView* v) { v->MakeUniqueName(); }
    void ApplyDefaults(TfrView* v, bool addIn);
    void ApplyLineDefaults(TfrView* v) {
        v->FrameWidth = LastLineWidth;
        v->FrameColor = LastFrameColor;
    }
    void RecordUndo(designkit::TUndoStep step, const std::vector<TfrView*>& objects) {
        if (OnRecordStep) OnRecordStep(TfrUndoKind(step), objects);
    }
    void RemoveObject(int index) { page_->DeleteObject(index); }
    bool isSubReportPage() const;
};

// Made once, in the adapter's own unit.
extern template class designkit::TDesignSurface<TfrDesignSurface, TfrView, TfrPage, TfrBandView, TfrControl>;
