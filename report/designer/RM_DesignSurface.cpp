#include "report/designer/RM_DesignSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "SysUtils.h"
#include "report/model/RM_Control.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"

namespace {

bool IsBand(const TRMView* v) { return v->ObjectType == rmgtBand; }
TRMBandKind KindOf(const TRMView* v) { return static_cast<const TRMBandView*>(v)->BandType(); }
bool IsCrossBand(const TRMView* v) {
    return IsBand(v) && KindOf(v) >= bkCrossHeader && KindOf(v) <= bkCrossFooter;
}
using designkit::IsSizeCursor;
using designkit::NearPoint;
using designkit::Normalised;

} // namespace

TRMDesignSurface::TRMDesignSurface(TRMPage* page) : page_(page) {}

void TRMDesignSurface::SetPage(TRMPage* page) {
    page_ = page;
    Down = Moved = SkipNextMouseDown = RubberBand = DragInProgress = false;
    ResizeCorner = 0;
    outlinesShown_ = false;
    CurrentView = nullptr;
    Split = {};
    clearSelectionMeasures();
    Cursor = crDefault;
}

int TRMDesignSurface::SurfaceWidth() const {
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
    DefaultFontCharset = StrToInt(RMLoadStr(47337));
    DefaultFontName = "宋体";
    DefaultFontSize = 10;
}

TSize TRMDesignSurface::DefaultObjectSize() const {
    int h = 18;
    if (DefaultFontSize >= 12 && DefaultFontSize <= 13) h = 20;
    if (DefaultFontSize >= 14 && DefaultFontSize <= 16) h = 24;
    return {GridSize == 18 ? 108 : 96, h};
}

// ------------------------------------------------------------ helpers

bool TRMDesignSurface::snapOn(TShiftState shift) const { return GridAlign != shift.Contains(ssAlt); }

bool TRMDesignSurface::applyStep(int& dx, int& dy, bool snap) const {
    return designkit::GridStep(dx, dy, GridSize, snap);
}

bool TRMDesignSurface::restricted(uint16_t designer) const { return (RMDesignerRestrictions & designer) != 0; }

void TRMDesignSurface::clearSelectionMeasures() {
    CornerIndex = -1;
    GroupLeft = GroupTop = 10000;
    SelectionBoundsValid = false;
}

TRMView* TRMDesignSurface::hitTest(int x, int y) const {
    if (!page_) return nullptr;
    for (int i = int(page_->Objects.size()) - 1; i >= 0; --i) {
        TRMView* v = page_->Objects[size_t(i)].get();
        if (PtInRect(v->GetClipRgn(false), {x, y})) return v;
    }
    return nullptr;
}

TRMView* TRMDesignSurface::linkedOf(TRMView* v) const {
    if (!v->HasLinkedObject() || !page_) return nullptr;
    TRMView* l = page_->FindObject(v->LinkedObjectName);
    return l == v ? nullptr : l;
}

TRegion TRMDesignSurface::selectionRegion() const {
    TRegion r;
    for (TRMView* v : Selection()) {
        r += v->GetClipRgn(true);
        if (TRMView* l = linkedOf(v)) r += l->GetClipRgn(true);
    }
    return r;
}

void TRMDesignSurface::overlayChanged(const TRegion& before) {
    if (OnOverlayChanged) OnOverlayChanged(before.United(OverlayArea()));
}

void TRMDesignSurface::repaint(const TRegion& area) {
    if (OnRepaint && !area.IsEmpty()) OnRepaint(area);
}

void TRMDesignSurface::selectionChanged() {
    if (OnSelectionChanged) OnSelectionChanged();
}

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

// ------------------------------------------------------------ selection

int TRMDesignSurface::SelectionCount() const { return page_ ? designkit::SelectedCountOf(page_->Objects) : 0; }

std::vector<TRMView*> TRMDesignSurface::Selection() const {
    return page_ ? designkit::SelectedOf(page_->Objects) : std::vector<TRMView*>{};
}

void TRMDesignSurface::UnselectAll() {
    if (page_) designkit::SelectNone(page_->Objects);
    SelectionAnchor = nullptr;
    clearSelectionMeasures();
}

void TRMDesignSurface::SelectOnly(TRMView* view) {
    TRegion before = OverlayArea();
    UnselectAll();
    if (view) view->Selected = true;
    SelectionAnchor = view;
    overlayChanged(before);
}

int TRMDesignSurface::TopSelectedIndex() const { return page_ ? designkit::TopSelectedIndexOf(page_->Objects) : -1; }

TRMView* TRMDesignSurface::TopSelected() const {
    int i = TopSelectedIndex();
    return i >= 0 ? page_->Objects[size_t(i)].get() : nullptr;
}

TRMBandView* TRMDesignSurface::FindSelectedBand() const {
    for (TRMView* v : Selection())
        if (IsBand(v)) return static_cast<TRMBandView*>(v);
    return nullptr;
}

bool TRMDesignSurface::BandTypeExists(TRMBandKind kind) const {
    if (!page_) return false;
    for (auto& o : page_->Objects)
        if (IsBand(o.get()) && KindOf(o.get()) == kind) return true;
    return false;
}

void TRMDesignSurface::CalcSelectionBounds() {
    clearSelectionMeasures();
    if (!page_) return;
    const designkit::TGroupMeasure g = designkit::MeasureGroup(page_->Objects);
    if (!g.Valid) return;
    CornerIndex = g.Corner;
    GroupLeft = g.Left;
    GroupTop = g.Top;
    TrackRect = SavedTrackRect = g.Bounds;
    SelectionBoundsValid = true;
}

void TRMDesignSurface::SaveSelectionRegion() {
    MovedRegion = selectionRegion();
    FirstMovePending = false;
}

// Three stable passes: bands before everything else, the first overlay
// band first of all, the cross bands last among the bands.
void TRMDesignSurface::ArrangeBands() {
    if (!page_) return;
    designkit::SortBandsFirst(
        page_->Objects, IsBand, [](const TRMView* v) { return KindOf(v) == bkOverlay; }, IsCrossBand);
}

void TRMDesignSurface::SelectAllInContext() {
    if (!page_) return;
    if (TRMBandView* band = FindSelectedBand()) {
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

// ------------------------------------------------------------ snapping

void TRMDesignSurface::AlignToGrid(int& x, int& y, bool altHeld) const {
    if (GridAlign == altHeld) return;
    designkit::TruncateToGrid(x, y, GridSize);
}

bool TRMDesignSurface::SnapToCorner(int& x, int& y) const {
    return page_ && designkit::SnapToNearestCorner(page_->Objects, GridSize, x, y);
}

// ------------------------------------------------------------ overlay

std::vector<TRMSelectionHandle> TRMDesignSurface::Handles() const {
    if (!page_ || Down || RMPreparedMode) return {};
    return designkit::SelectionHandles(page_->Objects, CornerIndex);
}

std::vector<TRect> TRMDesignSurface::Outlines() const {
    std::vector<TRect> out;
    if (!outlinesShown_) return out;
    for (TRMView* v : Selection()) out.push_back(TRect(v->Left, v->Top, v->Left + v->Width + 1, v->Top + v->Height + 1));
    return out;
}

bool TRMDesignSurface::TrackShown() const {
    if (!page_ || page_->PageType == 1) return RubberBand && Down;
    return (RubberBand && Down) || (!toolIsSelectOrLine_ && !Down && Cursor == crCross) || DragInProgress;
}

bool TRMDesignSurface::LinePreviewShown() const { return Down && Cursor == PencilCursor && !RubberBand; }

bool TRMDesignSurface::SplitShown() const { return Down && Cursor == crHSplit && SelectionBoundsValid; }

designkit::TOverlay TRMDesignSurface::Overlay() const {
    return {Handles(),          Outlines(),    TrackShown(), TrackRect,
            LinePreviewShown(), LineToolWidth, SplitShown(), Split.Line};
}

TRegion TRMDesignSurface::OverlayArea() const { return designkit::OverlayArea(Overlay()); }

// ------------------------------------------------------------ mouse down

void TRMDesignSurface::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!page_) return;
    CtrlAtMouseDown = shift.Contains(ssCtrl);
    if (SkipNextMouseDown) {
        SkipNextMouseDown = false;
        return;
    }
    TRegion before = OverlayArea();
    RubberBand = false;
    Down = true;
    if (button == mbLeft && (shift.Contains(ssCtrl) || Cursor == crCross)) {
        RubberBand = true;
        if (Cursor == crCross) {
            AlignToGrid(x, y);
            SavedTrackRect = TrackRect;
        }
        TrackRect = TRect(x, y, x, y);
        UnselectAll();
        overlayChanged(before);
        selectionChanged();
        return;
    }
    if (button == mbLeft && Cursor == PencilCursor && Cursor != crDefault) {
        if (GridAlign && !SnapToCorner(x, y)) {
            x = int(std::lround(double(x) / GridSize)) * GridSize;
            y = int(std::lround(double(y) / GridSize)) * GridSize;
        }
        TrackRect = TRect(x, y, x, y);
        UnselectAll();
        LastX = x;
        LastY = y;
        overlayChanged(before);
        selectionChanged();
        return;
    }
    if (Cursor == crDefault) {
        TRMView* hit = hitTest(x, y);
        if (hit) {
            if (shift.Contains(ssShift)) {
                hit->Selected = !hit->Selected;
            } else if (!hit->Selected) {
                UnselectAll();
                hit->Selected = true;
            }
            const int count = SelectionCount();
            if (count == 0)
                SelectionAnchor = nullptr;
            else if (count == 1)
                SelectionAnchor = Selection().front();
            else if (SelectionAnchor && !SelectionAnchor->Selected)
                SelectionAnchor = nullptr;
        } else {
            UnselectAll();
            if (button == mbLeft) {
                RubberBand = true;
                TrackRect = TRect(x, y, x, y);
                overlayChanged(before);
                selectionChanged();
                return;
            }
        }
        CalcSelectionBounds();
    }
    if (SelectionCount() == 0) clearSelectionMeasures();
    LastX = x;
    LastY = y;
    Moved = false;
    FirstMovePending = true;
    FirstDragStep = true;
    if (button == mbRight) {
        Down = false;
        overlayChanged(before);
        selectionChanged();
        if (OnPopupMenu) OnPopupMenu(x, y);
        return;
    }
    outlinesShown_ = !ShowContentsWhileMoving && SelectionCount() > 0;
    overlayChanged(before);
}

// ------------------------------------------------------------ mouse move

TCursor TRMDesignSurface::handleCursorAt(int x, int y) {
    const std::vector<TRMView*> sel = Selection();
    if (sel.size() == 1) return designkit::SingleHandleCursor(sel.front()->Rect(), x, y);
    if (sel.size() < 2) return crDefault;
    TCursor c = crDefault;
    if (CornerIndex >= 0) {
        TRMView* corner = page_->Objects[size_t(CornerIndex)].get();
        if (NearPoint(x, y, corner->Left + corner->Width, corner->Top + corner->Height, 2)) c = crSizeNWSE;
    }
    for (TRMView* b : sel) {
        if (IsBand(b) || b->ObjectType == rmgtLine) continue;
        if (x < b->Left || x > b->Left + b->Width || y < b->Top || y > b->Top + b->Height) continue;
        for (TRMView* e : sel) {
            if (e == b || IsBand(e)) continue;
            const int eRight = e->Left + e->Width, bRight = b->Left + b->Width;
            if (eRight == b->Left && x >= b->Left && x <= b->Left + 2) {
                c = crHSplit;
                Split.Line = TRect(b->Left, b->Top, b->Left, b->Top + b->Height);
                Split.StartPos = b->Left;
                Split.LeftObj = e;
                Split.RightObj = b;
            } else if (bRight == e->Left && x >= e->Left - 2 && x <= e->Left) {
                c = crHSplit;
                Split.Line = TRect(e->Left, b->Top, e->Left, b->Top + b->Height);
                Split.StartPos = e->Left;
                Split.LeftObj = b;
                Split.RightObj = e;
            }
        }
    }
    return c;
}

void TRMDesignSurface::MouseMove(TShiftState shift, int x, int y) {
    if (!page_) return;
    TRegion before = OverlayArea();
    Moved = true;
    DragInProgress = false;
    if (FirstMovePending && Down && !RubberBand) {
        int dx = x - LastX, dy = y - LastY;
        if (applyStep(dx, dy, GridAlign)) {
            SaveSelectionRegion();
            if (OnRecordUndo) OnRecordUndo(ukChanged);
        }
    }
    if (!Down) {
        if (Tool == dtLine) {
            toolIsSelectOrLine_ = true;
            Cursor = PencilCursor;
        } else if (Tool == dtSelect) {
            toolIsSelectOrLine_ = true;
            Cursor = crDefault;
            if (SelectionCount() == 0) {
                ShowTrackRect = false;
                TrackRect = TRect(x, y, x, y);
                if (OnStatusChanged) OnStatusChanged();
            }
        } else {
            toolIsSelectOrLine_ = false;
            if (Cursor != crCross) {
                AlignToGrid(x, y);
                TSize s = DefaultObjectSize();
                if (InsertTag == rmgtBand) s.cx = SurfaceWidth();
                TrackRect = Bounds(x, y, s.cx, s.cy);
                Cursor = crCross;
            }
        }
    }
    if (toolIsSelectOrLine_ || Down) {
        if (!Down && Tool != dtLine) {
            Cursor = handleCursorAt(x, y);
        } else if (Down && SelectionBoundsValid && toolIsSelectOrLine_ && Cursor == crHSplit) {
            int dx = x - LastX, dy = 0;
            if (applyStep(dx, dy, snapOn(shift))) {
                OffsetRect(Split.Line, dx, 0);
                LastX += dx;
            }
        } else if (Down && SelectionBoundsValid && toolIsSelectOrLine_ && IsSizeCursor(Cursor)) {
            groupResizeStep(shift, x, y);
        } else if (Down && toolIsSelectOrLine_ && SelectionCount() > 0 && Cursor == crDefault) {
            moveStep(shift, x, y);
        } else if (Down && toolIsSelectOrLine_ && SelectionCount() == 1 && IsSizeCursor(Cursor)) {
            singleResizeStep(shift, x, y);
        } else if (Down && Cursor == PencilCursor && !RubberBand) {
            int dx = x - LastX, dy = y - LastY;
            if (applyStep(dx, dy, snapOn(shift))) {
                TrackRect.Right += dx;
                TrackRect.Bottom += dy;
                LastX += dx;
                LastY += dy;
            }
        } else if (Down && RubberBand) {
            if (Cursor == crCross) AlignToGrid(x, y, shift.Contains(ssAlt));
            TrackRect.Right = x;
            TrackRect.Bottom = y;
            if (Cursor == crCross) {
                ShowTrackRect = true;
                if (OnStatusChanged) OnStatusChanged();
                ShowTrackRect = false;
            }
        }
    }
    if (!Down && Cursor == crCross && !toolIsSelectOrLine_) {
        AlignToGrid(x, y);
        TrackRect = Bounds(x, y, TrackRect.Width(), TrackRect.Height());
        ShowTrackRect = true;
        if (OnStatusChanged) OnStatusChanged();
        ShowTrackRect = false;
    }
    overlayChanged(before);
}

void TRMDesignSurface::moveStep(TShiftState shift, int x, int y) {
    int dx = x - LastX, dy = y - LastY;
    if (!applyStep(dx, dy, snapOn(shift))) return;
    if (FirstDragStep && SelectionCount() == 1 && !shift.Contains(ssAlt)) {
        TRMView* band = Selection().front();
        if (IsBand(band) && !(band->Restrictions & rsDontMove)) {
            for (auto& o : page_->Objects)
                if (!IsBand(o.get()) && o->Left >= band->Left && o->Top >= band->Top &&
                    o->Left + o->Width <= band->Left + band->Width && o->Top + o->Height <= band->Top + band->Height)
                    o->Selected = true;
            selectionChanged();
            CalcSelectionBounds();
            MovedRegion = selectionRegion();
        }
    }
    FirstDragStep = false;
    TRegion old = ShowContentsWhileMoving ? selectionRegion() : TRegion();
    const bool bandSelected = FindSelectedBand() != nullptr;
    for (TRMView* v : Selection()) {
        if (restricted(RMdrDontMoveObj) || (v->Restrictions & rsDontMove)) continue;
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
    if (ShowContentsWhileMoving) repaint(old.United(selectionRegion()));
    LastX += dx;
    LastY += dy;
    if (OnStatusChanged) OnStatusChanged();
}

void TRMDesignSurface::groupResizeStep(TShiftState shift, int x, int y) {
    int dx = x - LastX, dy = y - LastY;
    if (!applyStep(dx, dy, snapOn(shift))) return;
    TRegion old = ShowContentsWhileMoving ? selectionRegion() : TRegion();
    if (TrackRect.Right + dx >= TrackRect.Left) TrackRect.Right += dx;
    if (TrackRect.Bottom + dy >= TrackRect.Top) TrackRect.Bottom += dy;
    const double kx = designkit::GroupScale(SavedTrackRect.Width(), TrackRect.Width());
    const double ky = designkit::GroupScale(SavedTrackRect.Height(), TrackRect.Height());
    for (TRMView* v : Selection()) {
        if (restricted(RMdrDontSizeObj) || (v->Restrictions & rsDontSize)) continue;
        designkit::ScaleIntoGroup(v->SavedRect, GroupLeft, GroupTop, kx, ky, v->Left, v->Top, v->Width, v->Height);
    }
    if (ShowContentsWhileMoving) repaint(old.United(selectionRegion()));
    LastX += dx;
    LastY += dy;
    if (OnStatusChanged) OnStatusChanged();
}

void TRMDesignSurface::singleResizeStep(TShiftState shift, int x, int y) {
    int dx = x - LastX, dy = y - LastY;
    if (!applyStep(dx, dy, snapOn(shift))) return;
    TRMView* v = Selection().front();
    TRegion old = ShowContentsWhileMoving ? selectionRegion() : TRegion();
    if (!restricted(RMdrDontSizeObj) && !(v->Restrictions & rsDontSize)) {
        if (ResizeCorner == 0) ResizeCorner = designkit::ResizeModeAt(Cursor, v->Rect(), LastX, LastY);
        designkit::ApplyResize(ResizeCorner, v->Left, v->Top, v->Width, v->Height, dx, dy);
        // Past the opposite edge the object turns over and the other
        // edge of the pair follows the mouse from then on.
        auto opposite = [&] {
            if (ResizeCorner) ResizeCorner = uint8_t(ResizeCorner % 2 ? ResizeCorner + 1 : ResizeCorner - 1);
        };
        if (v->Width < 0) {
            v->Left += v->Width;
            v->Width = -v->Width;
            opposite();
        }
        if (v->Height < 0) {
            v->Top += v->Height;
            v->Height = -v->Height;
            opposite();
        }
    }
    if (ShowContentsWhileMoving) repaint(old.United(selectionRegion()));
    LastX += dx;
    LastY += dy;
    if (OnStatusChanged) OnStatusChanged();
}

// ------------------------------------------------------------ mouse up

void TRMDesignSurface::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!page_ || button != mbLeft) return;
    TRegion before = OverlayArea();
    Down = false;
    outlinesShown_ = false;
    if (Cursor == crCross) {
        toolIsSelectOrLine_ = true;
        if (TrackRect.Left == TrackRect.Right && TrackRect.Top == TrackRect.Bottom) TrackRect = SavedTrackRect;
        TrackRect = Normalised(TrackRect);
        RubberBand = false;
        insertAtTrack(DragInProgress);
        DragInProgress = false;
        if (KeepInsertTool) {
            toolIsSelectOrLine_ = false;
        } else {
            Tool = dtSelect;
            Cursor = crDefault;
            if (OnToolReset) OnToolReset();
        }
    } else if (Cursor == PencilCursor && !RubberBand) {
        insertLine();
    } else if (RubberBand) {
        RubberBand = false;
        TrackRect = Normalised(TrackRect);
        finishRubberBand(shift);
    } else {
        finishDrag();
    }
    overlayChanged(before);
}

void TRMDesignSurface::applyDefaults(TRMView* v, bool addIn) {
    if (!addIn) {
        v->SetPropValue("FrameWidth", DefaultFrameWidth);
        v->SetPropValue("FrameColor", int(DefaultFrameColor));
        v->FillColor = DefaultFillColor;
    }
    v->Selected = true;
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

void TRMDesignSurface::insertAtTrack(bool fromDrop) {
    if (restricted(RMdrDontCreateObj) || Tool != dtInsert) return;
    std::unique_ptr<TRMView> made;
    bool addIn = false;
    if (InsertTag == rmgtBand) {
        TRMBandKind kind = bkMasterData;
        if (!OnChooseBandType || !OnChooseBandType(isSubReportPage(), kind)) return;
        auto band = std::make_unique<TRMBandView>();
        band->SetBandType(kind);
        // "Master data" -> "MasterData": the band kind's English name with
        // its first blank taken out and the next letter raised.
        static const char* const kNames[] = {
            "Report title",  "Report summary", "Page header",      "Page footer",      "Master header",
            "Master data",   "Master footer",  "Detail header",    "Detail data",      "Detail footer",
            "Subdetail header", "Subdetail data", "Subdetail footer", "Overlay",       "Column header",
            "Column footer", "Group header",   "Group footer",     "Cross header",     "Cross data",
            "Cross footer",  "Child"};
        std::string base = kind < bkNone ? kNames[kind] : "Band";
        if (size_t sp = base.find(' '); sp != std::string::npos) {
            base.erase(sp, 1);
            if (sp < base.size()) base[sp] = char(std::toupper(uint8_t(base[sp])));
        }
        band->BaseName = base;
        made = std::move(band);
    } else if (InsertTag == rmgtSubReport) {
        auto sub = std::make_unique<TRMSubReportView>();
        if (TRMReport* report = page_->Report) {
            TRMPage* np = report->Pages.Add();
            np->ChangePaper(page_->PaperSize, page_->PaperWidth, page_->PaperHeight, page_->Bin, page_->Orientation);
            np->MarginLeft = page_->MarginLeft;
            np->MarginTop = page_->MarginTop;
            np->MarginRight = page_->MarginRight;
            np->MarginBottom = page_->MarginBottom;
            np->IsSubReportPage = true;
            sub->SubPage = report->Pages.Count() - 1;
        }
        made = std::move(sub);
    } else if (InsertTag >= 10) {
        const TRMAddInObjectInfo* info = RMGetAddIn(InsertTag - 10);
        if (!info) return;
        // A copy: the table may grow while the object is made.
        const std::string cls = info->ClassName;
        for (auto& o : page_->Objects)
            if (o->ClassName() == cls && o->GetOncePerPage()) {
                if (OnError) OnError(Format(RMLoadStr(47442), cls), RMLoadStr(47206));
                return;
            }
        made = RMCreateObject(rmgtAddIn, cls);
        addIn = true;
    } else {
        made = RMCreateObject(uint8_t(InsertTag), "");
    }
    if (!made) return;
    TRMView* v = page_->Add(std::move(made));
    CurrentView = v;
    v->CreateUniqueName(page_->Report);
    if (InsertTag == rmgtSubReport && OnPagesChanged) OnPagesChanged();
    if (TrackRect.Width() == 0 || TrackRect.Height() == 0) {
        TSize s{36, 36};
        if (v->ObjectType == rmgtMemo) {
            s = DefaultObjectSize();
        } else if (page_->PageType == 1 && (v->Width || v->Height)) {
            s = {v->Width, v->Height};
        }
        TrackRect = Bounds(TrackRect.Left, TrackRect.Top, s.cx, s.cy);
    }
    UnselectAll();
    v->Left = TrackRect.Left;
    v->Top = TrackRect.Top;
    if (v->Width == 0 && v->Height == 0) {
        v->Width = TrackRect.Width();
        v->Height = TrackRect.Height();
        if (SameText(v->ClassName(), "TRMGRIDVIEW")) {
            v->Width = std::max(v->Width, 615);
            v->Height = std::max(v->Height, 150);
        }
    }
    if (IsCrossBand(v) && v->Width > SurfaceWidth() - 10) v->Width = 40;
    applyDefaults(v, addIn);
    SelectionAnchor = v;
    if (IsBand(v)) ArrangeBands();
    repaint(TRegion(v->GetClipRgn(true)));
    selectionChanged();
    if (OnRecordUndo) OnRecordUndo(ukInserted);
    if (EditAfterInsert && !fromDrop && !dynamic_cast<TRMControl*>(v) && OnEditObject) OnEditObject(v);
}

void TRMDesignSurface::insertLine() {
    if (TrackRect.Left == TrackRect.Right && TrackRect.Top == TrackRect.Bottom) return;
    if (restricted(RMdrDontCreateObj)) return;
    TRMView* v = page_->Add(RMCreateObject(rmgtLine, ""));
    v->CreateUniqueName(page_->Report);
    int x = TrackRect.Left, y = TrackRect.Top, w = TrackRect.Right - TrackRect.Left,
        h = TrackRect.Bottom - TrackRect.Top;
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
    SelectionAnchor = v;
    v->SetPropValue("FrameWidth", LineToolWidth);
    v->SetPropValue("FrameColor", int(DefaultFrameColor));
    repaint(TRegion(v->GetClipRgn(true)));
    selectionChanged();
    if (OnRecordUndo) OnRecordUndo(ukInserted);
}

void TRMDesignSurface::finishRubberBand(TShiftState shift) {
    UnselectAll();
    const TRect t = TrackRect;
    auto touches = [&](TRMView* o) {
        return o->Left <= t.Right && o->Left + o->Width >= t.Left && o->Top <= t.Bottom &&
               o->Top + o->Height >= t.Top;
    };
    for (auto& o : page_->Objects)
        if (!IsBand(o.get()) && touches(o.get())) o->Selected = true;
    if (SelectionCount() == 0)
        for (auto& o : page_->Objects)
            if (touches(o.get())) o->Selected = true;
    CalcSelectionBounds();
    selectionChanged();
    if (SelectionCount() == 1) {
        SelectionAnchor = Selection().front();
        if (shift.Contains(ssCtrl)) {
            if (OnInplaceEdit) OnInplaceEdit(SelectionAnchor);
        } else {
            CurrentView = SelectionAnchor;
        }
    } else {
        CurrentView = nullptr;
    }
}

void TRMDesignSurface::finishDrag() {
    const int count = SelectionCount();
    if (Moved && SelectionBoundsValid && Cursor == crHSplit) {
        const int diff = Split.Line.Left - Split.StartPos;
        TRMView* l = Split.LeftObj;
        TRMView* r = Split.RightObj;
        if (l && r && !restricted(RMdrDontSizeObj) && !restricted(RMdrDontMoveObj) && !(l->Restrictions & rsDontSize) &&
            !(r->Restrictions & (rsDontSize | rsDontMove)) && l->Width + diff > 0 && r->Width - diff > 0) {
            l->Width += diff;
            r->Left += diff;
            r->Width -= diff;
        }
        CalcSelectionBounds();
        repaint(MovedRegion.United(selectionRegion()));
    } else if (Moved && SelectionBoundsValid && Cursor != crDefault) {
        repaint(MovedRegion.United(selectionRegion()));
    } else if (!Moved) {
        selectionChanged();
    } else if (count > 0) {
        if (count == 1) {
            TRMView* v = Selection().front();
            if (v->Width < 0) {
                v->Left += v->Width;
                v->Width = -v->Width;
            }
            if (v->Height < 0) {
                v->Top += v->Height;
                v->Height = -v->Height;
            }
            if (Cursor != crDefault) v->AfterResize();
            repaint(MovedRegion.United(selectionRegion()));
            selectionChanged();
        } else {
            repaint(MovedRegion.United(selectionRegion()));
            CalcSelectionBounds();
            selectionChanged();
        }
    }
    if (count == 1 && Cursor == crDefault)
        CurrentView = TopSelected();
    else if (count != 1)
        CurrentView = nullptr;
    Moved = false;
    ResizeCorner = 0;
}

// ------------------------------------------------------------ other gestures

void TRMDesignSurface::DblClick() {
    if (!page_) return;
    Down = false;
    const int count = SelectionCount();
    if (count == 1) {
        SkipNextMouseDown = true;
        if (RMDesignerRestrictions & RMdrDontEditObj) return;
        if (CtrlAtMouseDown) {
            if (OnEditMemo) OnEditMemo(TopSelected());
        } else if (OnEditObject) {
            OnEditObject(TopSelected());
        }
    } else if (count == 0) {
        if (page_->PageType == 1) {
            SkipNextMouseDown = true;
            if (OnEditPageScript) OnEditPageScript();
        } else {
            if (OnPageOptions) OnPageOptions();
            SkipNextMouseDown = true;
        }
    }
}

void TRMDesignSurface::MouseLeave() {
    if ((!toolIsSelectOrLine_ && !Down) || DragInProgress) {
        TRegion before = OverlayArea();
        DragInProgress = false;
        designkit::ParkOffPage(TrackRect);
        Cursor = crDefault;
        overlayChanged(before);
    }
}

void TRMDesignSurface::CancelGesture() {
    TRegion before = OverlayArea();
    Tool = dtSelect;
    KeepInsertTool = false;
    MouseLeave();
    Down = false;
    RubberBand = false;
    outlinesShown_ = false;
    toolIsSelectOrLine_ = true;
    Cursor = crDefault;
    UnselectAll();
    overlayChanged(before);
    selectionChanged();
}

bool TRMDesignSurface::DragOver(bool sourceIsListBox, int x, int y) {
    if (!page_ || !sourceIsListBox || restricted(RMdrDontCreateObj) || page_->PageType != 0) return false;
    TRegion before = OverlayArea();
    if (!DragInProgress) {
        DragInProgress = true;
        TSize s = DefaultObjectSize();
        TrackRect = Bounds(x - 4, y - 4, s.cx, s.cy);
    }
    AlignToGrid(x, y);
    TrackRect = Bounds(x - 4, y - 4, TrackRect.Width(), TrackRect.Height());
    overlayChanged(before);
    return true;
}

TRMView* TRMDesignSurface::DropField(const std::string& field) {
    if (!page_ || !DragInProgress) return nullptr;
    TRegion before = OverlayArea();
    UnselectAll();
    Tool = dtInsert;
    InsertTag = rmgtMemo;
    Cursor = crCross;
    const size_t n = page_->Objects.size();
    Down = true;
    MouseUp(mbLeft, {}, 0, 0);
    TRMView* made = page_->Objects.size() > n ? CurrentView : nullptr;
    if (made) {
        made->Memo = {"[" + field + "]"};
        repaint(TRegion(made->GetClipRgn(true)));
    }
    overlayChanged(before);
    return made;
}

// ------------------------------------------------------------ keys

void TRMDesignSurface::ArrowKey(int dx, int dy, TShiftState shift) {
    if (!page_ || SelectionCount() == 0) return;
    if (shift.Contains(ssCtrl)) {
        MoveSelection(dx, dy, false);
        return;
    }
    if (shift.Contains(ssShift)) {
        MoveSelection(dx, dy, true);
        return;
    }
    if (SelectionCount() != 1) return;
    TRMView* s = Selection().front();
    TRMView* best = designkit::NearestInDirection(page_->Objects, s, dx, dy, IsBand);
    if (!best) return;
    if (!shift.Contains(ssAlt)) {
        SelectOnly(best);
    } else if (!restricted(RMdrDontMoveObj) && !(s->Restrictions & rsDontMove)) {
        TRegion old = selectionRegion();
        designkit::PlaceAgainst(s, best, dx, dy);
        repaint(old.United(selectionRegion()));
    }
    selectionChanged();
}

void TRMDesignSurface::MoveSelection(int dx, int dy, bool size) {
    if (!page_) return;
    if (OnRecordUndo) OnRecordUndo(ukChanged);
    TRegion before = OverlayArea();
    TRegion old = selectionRegion();
    for (TRMView* v : Selection()) {
        if (!size || restricted(RMdrDontSizeObj) || (v->Restrictions & rsDontSize)) {
            if (restricted(RMdrDontMoveObj) || (v->Restrictions & rsDontMove)) continue;
            v->Left += dx;
            v->Top += dy;
            if (TRMView* l = linkedOf(v)) {
                l->Left += dx;
                l->Top += dy;
            }
        } else {
            v->Width += dx;
            v->Height += dy;
        }
    }
    CalcSelectionBounds();
    repaint(old.United(selectionRegion()));
    overlayChanged(before);
    selectionChanged();
}

void TRMDesignSurface::DeleteSelection(bool withUndo) {
    if (!page_) return;
    if (withUndo && OnRecordUndo) OnRecordUndo(ukDeleted);
    TRegion before = OverlayArea();
    TRegion old = selectionRegion();
    for (int i = int(page_->Objects.size()) - 1; i >= 0; --i) {
        TRMView* v = page_->Objects[size_t(i)].get();
        if (!v->Selected || restricted(RMdrDontDeleteObj) || (v->Restrictions & rsDontDelete)) continue;
        if (IsBand(v) && KindOf(v) == bkChild)
            for (auto& o : page_->Objects)
                if (IsBand(o.get()) && SameText(static_cast<TRMBandView*>(o.get())->ChildBand, v->Name))
                    static_cast<TRMBandView*>(o.get())->ChildBand.clear();
        if (v == CurrentView) CurrentView = nullptr;
        page_->Delete(v);
    }
    SelectionAnchor = nullptr;
    CalcSelectionBounds();
    repaint(old);
    overlayChanged(before);
    selectionChanged();
}

void TRMDesignSurface::BringToFront() {
    if (!page_ || SelectionCount() == 0) return;
    if (OnRecordUndo) OnRecordUndo(ukOrder);
    std::stable_partition(page_->Objects.begin(), page_->Objects.end(), [](auto& o) { return !o->Selected; });
    ArrangeBands();
    repaint(selectionRegion());
}

void TRMDesignSurface::SendToBack() {
    if (!page_ || SelectionCount() == 0) return;
    if (OnRecordUndo) OnRecordUndo(ukOrder);
    std::stable_partition(page_->Objects.begin(), page_->Objects.end(), [](auto& o) { return o->Selected; });
    ArrangeBands();
    repaint(selectionRegion());
}
