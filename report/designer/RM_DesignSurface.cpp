// The first designer's adapter to the shared surface machine: how its
// objects are hit, repainted, restricted, made and moved (a linked object
// goes with its owner, a region carries its contents, a band among the
// selection holds the others to vertical moves), and what it keeps of its
// own (the last-used attributes, the current view, select-all in context).
#include "report/designer/RM_DesignSurface.h"

#include <cmath>

#include "SysUtils.h"
#include "designkit/DesignSurfaceImpl.h"
#include "report/io/RM_Stream.h"
#include "report/model/RM_Control.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"

// Explicit instantiation of the shared surface template for this engine's types, so the template's
// member definitions are compiled in this file.
template class designkit::TDesignSurface<TRMDesignSurface, TRMView, TRMPage, TRMBandView, TRMControl>;

// The shared code uses its own numbers for object and band kinds. These asserts stop the build
// whenever this engine's values differ.
static_assert(int(rmgtMemo) == designkit::otMemo && int(rmgtBand) == designkit::otBand &&
              int(rmgtLine) == designkit::otLine);
static_assert(int(bkOverlay) == designkit::bandOverlay && int(bkCrossHeader) == designkit::bandCrossHeader &&
              int(bkCrossFooter) == designkit::bandCrossFooter && int(bkChild) == designkit::bandChild);

// CurrentView is cleared after the switch, so it never points at an object of the previous page.
void TRMDesignSurface::SetPage(TRMPage* page) {
    TRMSurfaceMachine::SetPage(page);
    CurrentView = nullptr;
}

int TRMDesignSurface::SurfaceWidth() const {
    // No page gives 0. Page type 1 uses the dialog width, and any other type uses the paper width
    // in pixels.
    if (!page_) return 0;
    return page_->PageType == 1 ? page_->DlgWidth : page_->PaperWidthPx();
}

void TRMDesignSurface::ResetLastUsed() {
    DefaultFrameType = 0;
    DefaultFrameWidth = 1.0;
    LineToolWidth = 2.0;
    DefaultFillColor = clTransparentRM;
    DefaultFrameColor = clBlack;
    DefaultFontColor = clBlack;
    DefaultFontStyle = 0;
    DefaultAlignment = 0;
    // The charset is parsed from a resource string, so a resource that is not a number fails here.
    DefaultFontCharset = StrToInt(RMLoadStr(47337));
    DefaultFontName = "宋体";
    DefaultFontSize = 10;
}

// Every row starts with the RMFarthest limit. Page rows whose names match the list, compared
// without case, get the paper limit (RMLongestPaper divided by 1000, then converted to pixels). An
// object's FrameWidth row gets its own limit and stored form.
designkit::TKeptLength TRMDesignSurface::KeptLength(const std::string& row, bool pageRow) {
    designkit::TKeptLength kept;
    // A place, size or gap is read back from the file within ten metres.
    kept.Farthest = RMFarthest;
    if (pageRow) {
        // Paper, margins and the column gap are kept in thousandths of a
        // millimetre, up to ten metres.
        for (const char* n : {"Width", "Height", "LeftMargin", "TopMargin", "RightMargin", "BottomMargin", "ColumnGap"})
            if (SameText(row, n)) kept.Farthest = RMToPixels(RMLongestPaper / 1000.0);
    } else if (SameText(row, "FrameWidth")) {
        kept.Farthest = RMWidestFrame;
        kept.AsStored = RMStoredFrameWidth;
    }
    return kept;
}

// ------------------------------------------------------------ the adapter

bool TRMDesignSurface::HandlesHidden() { return RMPreparedMode; }

// Halves away from zero.
int TRMDesignSurface::RoundLineStart(double v) { return int(std::lround(v)); }

bool TRMDesignSurface::Hits(const TRMView* v, int x, int y) const { return PtInRect(v->GetClipRgn(false), {x, y}); }

// Gives null when there is no link or no page, or when the name leads back to v itself, so a move
// never applies twice to v.
TRMView* TRMDesignSurface::linkedOf(TRMView* v) const {
    if (!v->HasLinkedObject() || !page_) return nullptr;
    TRMView* l = page_->FindObject(v->LinkedObjectName);
    return l == v ? nullptr : l;
}

void TRMDesignSurface::AddRegion(TRegion& r, TRMView* v) const {
    r += v->GetClipRgn(true);
    if (TRMView* l = linkedOf(v)) r += l->GetClipRgn(true);
}

bool TRMDesignSurface::Forbids(const TRMView* v, designkit::TRestriction what) const {
    // The table is indexed by the restriction in the order move, size, delete, create, edit. The
    // last two entries are 0, so an object's own flags never forbid creating or editing.
    static const uint16_t kBits[] = {rsDontMove, rsDontSize, rsDontDelete, 0, 0};
    return (v->Restrictions & kBits[what]) != 0;
}

bool TRMDesignSurface::DesignerForbids(designkit::TRestriction what) const {
    static const uint16_t kBits[] = {RMdrDontMoveObj, RMdrDontSizeObj, RMdrDontDeleteObj, RMdrDontCreateObj,
                                     RMdrDontEditObj};
    return (RMDesignerRestrictions & kBits[what]) != 0;
}

// Finds the page's position in the report, then looks for a sub-report on any page whose SubPage
// equals that position.
bool TRMDesignSurface::isSubReportPage() const {
    if (!page_ || !page_->Report) return false;
    TRMPages& pages = page_->Report->Pages;
    int index = -1;
    for (int i = 0; i < pages.Count(); ++i)
        if (pages[i] == page_) index = i;
    for (int i = 0; i < pages.Count(); ++i)
        for (auto& o : pages[i]->Objects)
            if (o->ObjectType == rmgtSubReport && static_cast<TRMSubReportView*>(o.get())->SubPage == index)
                return true;
    return false;
}

// Returns null when the band chooser is missing or declined, or when an add-in is unknown or may
// stand once per page and is already there. addIn is set only for add-ins.
std::unique_ptr<TRMView> TRMDesignSurface::MakeObject(bool& addIn) {
    if (InsertTag == rmgtBand) {
        TRMBandKind kind = bkMasterData;
        if (!OnChooseBandType || !OnChooseBandType(isSubReportPage(), kind)) return nullptr;
        auto band = std::make_unique<TRMBandView>();
        band->SetBandType(kind);
        band->BaseName = designkit::BandBaseName(kind);
        return band;
    }
    if (InsertTag == rmgtSubReport) {
        // The sub-report's page is printed on the paper of the page it
        // stands on.
        auto sub = std::make_unique<TRMSubReportView>();
        // With no report, the sub-report is returned without a page.
        if (TRMReport* report = page_->Report) {
            TRMPage* np = report->Pages.Add();
            np->ChangePaper(page_->PaperSize, page_->PaperWidth, page_->PaperHeight, page_->Bin, page_->Orientation);
            np->MarginLeft = page_->MarginLeft;
            np->MarginTop = page_->MarginTop;
            np->MarginRight = page_->MarginRight;
            np->MarginBottom = page_->MarginBottom;
            np->IsSubReportPage = true;
            // The new page was appended, so its index is Count() - 1. MadePage keeps a pointer to
            // that page.
            sub->SubPage = report->Pages.Count() - 1;
            MadePage = np;
        }
        return sub;
    }
    if (InsertTag >= designkit::otAddInBase) {
        const TRMAddInObjectInfo* info = RMGetAddIn(InsertTag - designkit::otAddInBase);
        if (!info) return nullptr;
        // A copy: the table may grow while the object is made.
        const std::string cls = info->ClassName;
        for (auto& o : page_->Objects)
            if (o->ClassName() == cls && o->GetOncePerPage()) {
                if (OnError) OnError(Format(RMLoadStr(47442), cls), RMLoadStr(47206));
                return nullptr;
            }
        addIn = true;
        return RMCreateObject(rmgtAddIn, cls);
    }
    // Any other tag is used directly as the object type, with an empty class name.
    return RMCreateObject(uint8_t(InsertTag), "");
}

std::unique_ptr<TRMView> TRMDesignSurface::MakeLine() { return RMCreateObject(rmgtLine, ""); }

void TRMDesignSurface::NameNew(TRMView* v) { v->CreateUniqueName(page_->Report); }

// A grid view made by a click is too small to show a column.
void TRMDesignSurface::GrowNewObject(TRMView* v) {
    // The class name is compared without case. Width becomes at least 615 and height at least 150,
    // and a larger size is kept.
    if (!SameText(v->ClassName(), "TRMGRIDVIEW")) return;
    v->Width = std::max(v->Width, 615);
    v->Height = std::max(v->Height, 150);
}

// Frame and fill apply only to objects that are not add-ins. The text settings apply to any memo
// view, add-in or not.
void TRMDesignSurface::ApplyDefaults(TRMView* v, bool addIn) {
    if (!addIn) {
        v->SetPropValue("FrameWidth", DefaultFrameWidth);
        v->SetPropValue("FrameColor", int(DefaultFrameColor));
        v->FillColor = DefaultFillColor;
    }
    if (auto* m = dynamic_cast<TRMMemoView*>(v)) {
        m->SetPropValue("FrameTyp", DefaultFrameType);
        m->Font.Name = DefaultFontName;
        m->Font.Size = DefaultFontSize;
        m->Font.Color = DefaultFontColor;
        m->Font.Style = uint16_t(DefaultFontStyle);
        m->Font.Charset = uint16_t(DefaultFontCharset);
        m->Adjust = DefaultAlignment;
    }
}

void TRMDesignSurface::ApplyLineDefaults(TRMView* v) {
    // A line takes the line tool's width, not DefaultFrameWidth, together with the shared frame
    // colour.
    v->SetPropValue("FrameWidth", LineToolWidth);
    v->SetPropValue("FrameColor", int(DefaultFrameColor));
}

// The window's history reads the page's selection itself.
void TRMDesignSurface::RecordUndo(designkit::TUndoStep step, const std::vector<TRMView*>&) {
    // The shared step is cast straight to TRMUndoKind, so the two enumerations must keep matching
    // values.
    if (OnRecordUndo) OnRecordUndo(TRMUndoKind(step));
}

void TRMDesignSurface::RemoveObject(int index) {
    TRMView* v = page_->Objects[size_t(index)].get();
    // CurrentView is cleared before the page deletes the object, so it never points at the deleted
    // object.
    if (v == CurrentView) CurrentView = nullptr;
    page_->Delete(v);
}

// A band in the selection keeps the others to vertical moves (they stay
// on their bands); a cross band moves across only.
void TRMDesignSurface::DragObject(TRMView* v, int dx, int dy, bool bandSelected) {
    // Example: an object dragged by (10, 5) while a band is also selected moves only down by 5. A
    // cross band moves across by 10 and down by 5. A region's contents move by the full (dx, dy)
    // in every case.
    TRMView* linked = linkedOf(v);
    if (v->ObjectType == rmgtRegion) static_cast<TRMRegionView*>(v)->MoveContents(page_, dx, dy);
    if (IsCrossBand(v)) {
        v->Left += dx;
    } else if (!bandSelected) {
        v->Left += dx;
        if (linked) linked->Left += dx;
    }
    v->Top += dy;
    if (linked) linked->Top += dy;
}

// Unlike DragObject, there is no band rule here: the object and its linked object always move on
// both axes.
void TRMDesignSurface::ShiftObject(TRMView* v, int dx, int dy) {
    v->Left += dx;
    v->Top += dy;
    if (TRMView* l = linkedOf(v)) {
        l->Left += dx;
        l->Top += dy;
    }
}

void TRMDesignSurface::RubberBandDone(TShiftState shift) {
    // With one object selected, Ctrl asks for inline editing of the anchor and leaves CurrentView
    // as it was. Without Ctrl, the anchor becomes current. Any other count clears CurrentView.
    if (SelectedCount() != 1) {
        CurrentView = nullptr;
    } else if (shift.Contains(ssCtrl)) {
        if (OnInplaceEdit) OnInplaceEdit(SelectionAnchor);
    } else {
        CurrentView = SelectionAnchor;
    }
}

void TRMDesignSurface::DragDone(int count) {
    // A single object dragged with the default cursor becomes current. With any other cursor,
    // CurrentView stays as it was.
    if (count == 1 && Cursor == crDefault)
        CurrentView = TopSelected();
    else if (count != 1)
        CurrentView = nullptr;
}

// ------------------------------------------------------------ its own commands

void TRMDesignSurface::SelectAllInContext() {
    if (!page_) return;
    // Example: with a band at Top 100 and Height 50, an object at Top 120 and Height 30 ends at
    // 150 and is selected; one with Height 31 is not. Only the objects' vertical extent is
    // checked.
    if (TRMBandView* band = FirstSelectedBand()) {
        for (auto& o : page_->Objects)
            if (!IsBand(o.get()) && o->Top >= band->Top && o->Top + o->Height <= band->Top + band->Height)
                o->Selected = true;
        return;
    }
    TRMView* region = nullptr;
    for (TRMView* v : Selection())
        if (v->ObjectType == rmgtRegion) {
            region = v;
            break;
        }
    if (region) {
        // The region itself is deselected. Then every object that is neither a band nor a region
        // and lies wholly inside it is selected.
        region->Selected = false;
        for (auto& o : page_->Objects)
            if (!IsBand(o.get()) && o->ObjectType != rmgtRegion && o->Left >= region->Left &&
                o->Top >= region->Top && o->Left + o->Width <= region->Left + region->Width &&
                o->Top + o->Height <= region->Top + region->Height)
                o->Selected = true;
        return;
    }
    for (auto& o : page_->Objects) o->Selected = true;
}

void TRMDesignSurface::CancelGesture() {
    // The overlay area is taken before the state is reset, so overlayChanged can repaint what had
    // been drawn.
    const TRegion before = OverlayArea();
    Tool = dtSelect;
    KeepInsertTool = false;
    MouseLeave();
    Down = false;
    RubberBand = false;
    outlinesShown_ = false;
    PointerTool = true;
    Cursor = crDefault;
    UnselectAll();
    overlayChanged(before);
    selectionChanged();
}

void TRMDesignSurface::DeleteSelection(bool withUndo) {
    if (!page_) return;
    // The undo entry is recorded while the selection still holds the objects.
    if (withUndo) RecordUndo(designkit::usDelete, {});
    const TRegion before = OverlayArea();
    // The region is taken before removal, so the repaint covers where the objects stood. Only the
    // objects deletable() returns are removed.
    const TRegion old = RegionOfSelection();
    removeObjects(deletable());
    SelectionAnchor = nullptr;
    ComputeGroupBounds();
    repaint(old);
    overlayChanged(before);
    selectionChanged();
}
