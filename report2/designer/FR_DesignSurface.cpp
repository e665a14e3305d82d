#include "report2/designer/FR_DesignSurface.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "SysUtils.h"
#include "report2/io/FR_Stream.h"
#include "report2/model/FR_Report.h"

uint16_t DesignerRestrictions = 0;

namespace {

bool IsBand(const TfrView* v) { return v->Typ == gtBand; }
int BandTypeOf(const TfrView* v) { return static_cast<const TfrBandView*>(v)->GetBandType(); }
bool IsCrossBand(const TfrView* v) {
    return IsBand(v) && BandTypeOf(v) >= btCrossHeader && BandTypeOf(v) <= btCrossFooter;
}
using designkit::IsSizeCursor;
using designkit::NearPoint;
using designkit::Normalised;
using designkit::RoundEven;
TRect ObjectRect(const TfrView* v) { return TRect(v->Left, v->Top, v->Left + v->Width + 1, v->Top + v->Height + 1); }

// "Master data" -> "MasterData": a new band's base name.
std::string BandBaseName(int type) {
    static const char* const kNames[] = {
        "Report title",     "Report summary", "Page header",   "Page footer",   "Master header",    "Master data",
        "Master footer",    "Detail header",  "Detail data",   "Detail footer", "Subdetail header", "Subdetail data",
        "Subdetail footer", "Overlay",        "Column header", "Column footer", "Group header",     "Group footer",
        "Cross header",     "Cross data",     "Cross footer",  "Child"};
    std::string base = type >= 0 && type < btNone ? kNames[type] : "Band";
    if (size_t sp = base.find(' '); sp != std::string::npos) {
        base.erase(sp, 1);
        if (sp < base.size()) base[sp] = char(std::toupper(uint8_t(base[sp])));
    }
    return base;
}

} // namespace

TRect PageLimits(const TfrPage* page) {
    if (!page) return {};
    const TfrPrinterMetrics& m = page->PrinterMetrics;
    TRect r;
    r.Left = page->Margins.Left ? page->Margins.Left : m[pmOffX];
    r.Top = page->Margins.Top ? page->Margins.Top : m[pmOffY];
    r.Right = page->Margins.Right ? m[pmPageW] - page->Margins.Right : m[pmOffX] + m[pmPrnW];
    r.Bottom = page->Margins.Bottom ? m[pmPageH] - page->Margins.Bottom : m[pmOffY] + m[pmPrnH];
    return r;
}

TSize PageSizePx(const TfrPage* page) {
    if (!page) return {0, 0};
    if (page->Type == ptDialog) return {page->Width, page->Height};
    return {page->PrinterMetrics[pmPageW], page->PrinterMetrics[pmPageH]};
}

TfrDesignSurface::TfrDesignSurface(TfrPage* page) : page_(page) {}

void TfrDesignSurface::SetPage(TfrPage* page) {
    page_ = page;
    Down = Moved = SkipNextPress = RubberBand = FieldDragging = false;
    ResizeMode = 0;
    outlinesShown_ = false;
    Splitter = {};
    SelectedObject = LastInserted = nullptr;
    clearGroup();
    Cursor = crDefault;
}

TSize TfrDesignSurface::DefaultObjectSize() const {
    int h = 18;
    if (LastFontSize == 12 || LastFontSize == 13) h = 20;
    if (LastFontSize >= 14 && LastFontSize <= 16) h = 24;
    return {GridSize == 18 ? 108 : 96, h};
}

// ------------------------------------------------------------ helpers

bool TfrDesignSurface::snapOn(TShiftState shift) const { return GridAlign != shift.Contains(ssAlt); }

bool TfrDesignSurface::gridStep(int& dx, int& dy, bool snap) const {
    return designkit::GridStep(dx, dy, GridSize, snap);
}

bool TfrDesignSurface::mayMove(const TfrView* v) const {
    return !(DesignerRestrictions & drDontMoveObj) && !(v->Restrictions & restrictNoMove);
}

bool TfrDesignSurface::maySize(const TfrView* v) const {
    return !(DesignerRestrictions & drDontSizeObj) && !(v->Restrictions & restrictNoResize);
}

void TfrDesignSurface::clearGroup() {
    ReferenceIndex = -1;
    GroupLeft = GroupTop = 10000;
    GroupBoundsValid = false;
}

TfrView* TfrDesignSurface::HitTest(int x, int y) const {
    if (!page_) return nullptr;
    for (int i = page_->Count() - 1; i >= 0; --i) {
        TfrView* v = page_->View(i);
        TRect r = ObjectRect(v);
        // Thin objects (lines) are hard to hit: they get 3 pixels around.
        if (v->Width < 3 || v->Height < 3)
            r = TRect(v->Left - 3, v->Top - 3, v->Left + v->Width + 4, v->Top + v->Height + 4);
        if (PtInRect(r, {x, y})) return v;
    }
    return nullptr;
}

TRegion TfrDesignSurface::RegionOfSelection() const {
    TRegion r;
    for (TfrView* v : Selection()) r += ObjectRect(v);
    return r;
}

void TfrDesignSurface::overlayChanged(const TRegion& before) {
    if (OnOverlayChanged) OnOverlayChanged(before.United(OverlayArea()));
}

void TfrDesignSurface::repaint(const TRegion& area) {
    if (OnRepaint && !area.IsEmpty()) OnRepaint(area);
}

void TfrDesignSurface::selectionChanged() {
    if (OnSelectionChanged) OnSelectionChanged();
}

void TfrDesignSurface::recordStep(TfrUndoKind kind, const std::vector<TfrView*>& objects) {
    if (OnRecordStep) OnRecordStep(kind, objects);
}

bool TfrDesignSurface::isSubReportPage() const {
    if (!page_ || !CurrentReport) return false;
    TfrPages& pages = CurrentReport->Pages;
    int index = -1;
    for (int i = 0; i < pages.Count(); ++i)
        if (pages[i] == page_) index = i;
    for (int i = 0; i < pages.Count(); ++i)
        for (auto& o : pages[i]->Views)
            if (o->Typ == gtSubReport && static_cast<TfrSubReportView*>(o.get())->SubPage == index) return true;
    return false;
}

// ------------------------------------------------------------ selection

int TfrDesignSurface::SelectedCount() const { return page_ ? designkit::SelectedCountOf(page_->Views) : 0; }

std::vector<TfrView*> TfrDesignSurface::Selection() const {
    return page_ ? designkit::SelectedOf(page_->Views) : std::vector<TfrView*>{};
}

void TfrDesignSurface::UnselectAll() {
    if (page_) designkit::SelectNone(page_->Views);
    SelectedObject = nullptr;
    clearGroup();
}

void TfrDesignSurface::SelectAll() {
    TRegion before = OverlayArea();
    if (page_)
        for (auto& o : page_->Views) o->Selected = true;
    SelectedObject = nullptr;
    ComputeGroupBounds();
    overlayChanged(before);
    selectionChanged();
}

void TfrDesignSurface::SelectOnly(TfrView* view) {
    TRegion before = OverlayArea();
    UnselectAll();
    if (view) view->Selected = true;
    SelectedObject = view;
    overlayChanged(before);
}

int TfrDesignSurface::TopSelectedIndex() const { return page_ ? designkit::TopSelectedIndexOf(page_->Views) : -1; }

TfrView* TfrDesignSurface::TopSelected() const {
    const int i = TopSelectedIndex();
    return i >= 0 ? page_->View(i) : nullptr;
}

TfrBandView* TfrDesignSurface::FirstSelectedBand() const {
    for (TfrView* v : Selection())
        if (IsBand(v)) return static_cast<TfrBandView*>(v);
    return nullptr;
}

bool TfrDesignSurface::BandTypeExists(int bandType) const {
    if (!page_) return false;
    for (auto& o : page_->Views)
        if (IsBand(o.get()) && BandTypeOf(o.get()) == bandType) return true;
    return false;
}

void TfrDesignSurface::ComputeGroupBounds() {
    clearGroup();
    if (!page_) return;
    const designkit::TGroupMeasure g = designkit::MeasureGroup(page_->Views);
    if (!g.Valid) return;
    ReferenceIndex = g.Corner;
    GroupLeft = g.Left;
    GroupTop = g.Top;
    WorkRect = SavedWorkRect = g.Bounds;
    GroupBoundsValid = true;
}

void TfrDesignSurface::SortBands() {
    if (!page_) return;
    designkit::SortBandsFirst(
        page_->Views, IsBand, [](const TfrView* v) { return BandTypeOf(v) == btOverlay; }, IsCrossBand);
}

void TfrDesignSurface::SnapToGrid(int& x, int& y) const {
    if (GridAlign) designkit::TruncateToGrid(x, y, GridSize);
}

// ------------------------------------------------------------ overlay

std::vector<TfrSelectionHandle> TfrDesignSurface::Handles() const {
    if (!page_ || Down || PrintingMode) return {};
    return designkit::SelectionHandles(page_->Views, GroupBoundsValid ? ReferenceIndex : -1);
}

std::vector<TRect> TfrDesignSurface::Outlines() const {
    std::vector<TRect> out;
    if (!outlinesShown_) return out;
    for (TfrView* v : Selection()) out.push_back(ObjectRect(v));
    return out;
}

bool TfrDesignSurface::InsertPreviewShown() const {
    if (!page_ || page_->Type == ptDialog) return false;
    return (!PointerTool && !Down && Cursor == crCross) || FieldDragging;
}

designkit::TOverlay TfrDesignSurface::Overlay() const {
    return {Handles(), Outlines(), RubberBandShown() || InsertPreviewShown(), WorkRect, LinePreviewShown(),
            LastLineWidth, SplitterShown(), Splitter.Line};
}

TRegion TfrDesignSurface::OverlayArea() const { return designkit::OverlayArea(Overlay()); }

// ------------------------------------------------------------ press

void TfrDesignSurface::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!page_) return;
    CtrlAtPress = shift.Contains(ssCtrl);
    if (SkipNextPress) {
        SkipNextPress = false;
        return;
    }
    TRegion before = OverlayArea();
    RubberBand = false;
    Down = true;
    if (button == mbLeft && (shift.Contains(ssCtrl) || Cursor == crCross)) {
        RubberBand = true;
        if (Cursor == crCross) {
            SnapToGrid(x, y);
            SavedWorkRect = WorkRect;
        }
        WorkRect = TRect(x, y, x, y);
        UnselectAll();
        overlayChanged(before);
        selectionChanged();
        return;
    }
    if (button == mbLeft && Tool == dtLine && Cursor == PencilCursor) {
        if (GridAlign) {
            // The nearest object corner closer than a grid step, else the
            // nearest grid point.
            if (!designkit::SnapToNearestCorner(page_->Views, GridSize, x, y)) {
                x = RoundEven(double(x) / GridSize) * GridSize;
                y = RoundEven(double(y) / GridSize) * GridSize;
            }
        }
        WorkRect = TRect(x, y, x, y);
        UnselectAll();
        LastX = x;
        LastY = y;
        overlayChanged(before);
        selectionChanged();
        return;
    }
    if (Cursor == crDefault || Cursor == PencilCursor) {
        TfrView* hit = HitTest(x, y);
        if (hit) {
            if (shift.Contains(ssShift)) {
                hit->Selected = !hit->Selected;
            } else if (!hit->Selected) {
                UnselectAll();
                hit->Selected = true;
            }
            const int count = SelectedCount();
            if (count == 0)
                SelectedObject = nullptr;
            else if (count == 1)
                SelectedObject = Selection().front();
            else if (SelectedObject && !SelectedObject->Selected)
                SelectedObject = nullptr;
        } else {
            UnselectAll();
            if (button == mbLeft) {
                RubberBand = true;
                WorkRect = TRect(x, y, x, y);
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
    FirstMovePending = true;
    FirstMove = true;
    if (button == mbRight) {
        Down = false;
        overlayChanged(before);
        selectionChanged();
        if (OnPopupMenu) OnPopupMenu(x, y);
        return;
    }
    outlinesShown_ = !ShowContentsWhileMoving && SelectedCount() > 0;
    overlayChanged(before);
}

// ------------------------------------------------------------ move

TCursor TfrDesignSurface::handleCursorAt(int x, int y) {
    const std::vector<TfrView*> sel = Selection();
    if (sel.size() == 1) {
        if (Tool == dtLine) return PencilCursor;
        const TfrView* v = sel.front();
        return designkit::SingleHandleCursor(TRect(v->Left, v->Top, v->Left + v->Width, v->Top + v->Height), x, y);
    }
    const TCursor rest = Tool == dtLine ? PencilCursor : crDefault;
    if (sel.size() < 2) return rest;
    TCursor c = rest;
    if (ReferenceIndex >= 0 && ReferenceIndex < page_->Count()) {
        TfrView* ref = page_->View(ReferenceIndex);
        if (NearPoint(x, y, ref->Left + ref->Width, ref->Top + ref->Height, 2)) c = crSizeNWSE;
    }
    for (TfrView* a : sel) {
        if (IsBand(a) || a->Typ == gtLine) continue;
        if (x < a->Left || x > a->Left + a->Width || y < a->Top || y > a->Top + a->Height) continue;
        for (TfrView* b : sel) {
            if (b == a || IsBand(b)) continue;
            const int bRight = b->Left + b->Width, aRight = a->Left + a->Width;
            if (bRight == a->Left && std::abs(x - a->Left) <= 2) {
                c = crHSplit;
                Splitter.Line = TRect(a->Left, a->Top, a->Left, a->Top + a->Height);
                Splitter.Edge = a->Left;
                Splitter.LeftObj = b;
                Splitter.RightObj = a;
            } else if (b->Left == aRight && std::abs(x - aRight) <= 2) {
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

void TfrDesignSurface::MouseMove(TShiftState shift, int x, int y) {
    if (!page_) return;
    TRegion before = OverlayArea();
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
                WorkRect = TRect(x, y, x, y);
                if (OnStatusChanged) OnStatusChanged();
            }
        } else {
            PointerTool = false;
            SnapToGrid(x, y);
            if (Cursor != crCross) {
                TSize s = DefaultObjectSize();
                if (InsertTag == gtBand) s.cx = SurfaceWidth();
                // A clicked picture is 36 x 36: its preview already is.
                if (InsertTag == gtPicture) s = {36, 36};
                WorkRect = Bounds(x, y, s.cx, s.cy);
                Cursor = crCross;
            } else {
                WorkRect = Bounds(x, y, WorkRect.Width(), WorkRect.Height());
            }
            StatusShowsRect = true;
            if (OnStatusChanged) OnStatusChanged();
            StatusShowsRect = false;
        }
        if (PointerTool) Cursor = handleCursorAt(x, y);
        overlayChanged(before);
        return;
    }
    if (FirstMovePending && !RubberBand && Cursor != crCross && !(Tool == dtLine && Cursor == PencilCursor)) {
        int dx = x - LastX, dy = y - LastY;
        if (gridStep(dx, dy, snapOn(shift)) && SelectedCount() > 0) {
            SelectionRegion = RegionOfSelection();
            FirstMovePending = false;
            recordStep(ukChange, Selection());
        }
    }
    if (RubberBand) {
        if (Cursor == crCross) SnapToGrid(x, y);
        WorkRect.Right = x;
        WorkRect.Bottom = y;
        if (Cursor == crCross) {
            StatusShowsRect = true;
            if (OnStatusChanged) OnStatusChanged();
            StatusShowsRect = false;
        }
    } else if (Tool == dtLine && Cursor == PencilCursor) {
        int dx = x - LastX, dy = y - LastY;
        if (gridStep(dx, dy, snapOn(shift))) {
            WorkRect.Right += dx;
            WorkRect.Bottom += dy;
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

void TfrDesignSurface::moveStep(TShiftState shift, int x, int y) {
    int dx = x - LastX, dy = y - LastY;
    if (!gridStep(dx, dy, snapOn(shift))) return;
    if (FirstMove && SelectedCount() == 1 && !shift.Contains(ssAlt)) {
        TfrView* band = Selection().front();
        if (IsBand(band) && !(band->Restrictions & restrictNoMove)) {
            for (auto& o : page_->Views)
                if (!IsBand(o.get()) && o->Left >= band->Left && o->Top >= band->Top &&
                    o->Left + o->Width <= band->Left + band->Width && o->Top + o->Height <= band->Top + band->Height)
                    o->Selected = true;
            selectionChanged();
            ComputeGroupBounds();
            SelectionRegion = RegionOfSelection();
        }
    }
    FirstMove = false;
    const TRegion old = RegionOfSelection();
    for (TfrView* v : Selection()) {
        if (!mayMove(v)) continue;
        v->Left += dx;
        v->Top += dy;
    }
    if (ShowContentsWhileMoving) repaint(old.United(RegionOfSelection()));
    LastX += dx;
    LastY += dy;
    if (OnStatusChanged) OnStatusChanged();
}

void TfrDesignSurface::groupResizeStep(TShiftState shift, int x, int y) {
    int dx = x - LastX, dy = y - LastY;
    if (!gridStep(dx, dy, snapOn(shift))) return;
    const TRegion old = RegionOfSelection();
    if (WorkRect.Right + dx >= WorkRect.Left && WorkRect.Bottom + dy >= WorkRect.Top) {
        WorkRect.Right += dx;
        WorkRect.Bottom += dy;
    }
    // A group without width (lines one under the other) or height keeps
    // its scale on that axis instead of dividing by zero.
    const double kx = designkit::GroupScale(SavedWorkRect.Width(), WorkRect.Width());
    const double ky = designkit::GroupScale(SavedWorkRect.Height(), WorkRect.Height());
    for (TfrView* v : Selection())
        if (maySize(v))
            designkit::ScaleIntoGroup(v->SavedRect, GroupLeft, GroupTop, kx, ky, v->Left, v->Top, v->Width, v->Height);
    if (ShowContentsWhileMoving) repaint(old.United(RegionOfSelection()));
    LastX += dx;
    LastY += dy;
    if (OnStatusChanged) OnStatusChanged();
}

void TfrDesignSurface::singleResizeStep(TShiftState shift, int x, int y) {
    int dx = x - LastX, dy = y - LastY;
    if (!gridStep(dx, dy, snapOn(shift))) return;
    TfrView* v = TopSelected();
    const TRegion old = RegionOfSelection();
    if (maySize(v)) {
        if (ResizeMode == 0)
            ResizeMode = designkit::ResizeModeAt(Cursor, TRect(v->Left, v->Top, v->Left + v->Width, v->Top + v->Height),
                                                 LastX, LastY);
        designkit::ApplyResize(ResizeMode, v->Left, v->Top, v->Width, v->Height, dx, dy);
        // Past the opposite edge the object turns over and the handle on
        // the other side follows the pointer from then on.
        auto flip = [&] { ResizeMode = uint8_t(ResizeMode % 2 ? ResizeMode + 1 : ResizeMode - 1); };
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
    if (OnStatusChanged) OnStatusChanged();
}

// ------------------------------------------------------------ release

void TfrDesignSurface::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!page_ || button != mbLeft) return;
    TRegion before = OverlayArea();
    Down = false;
    outlinesShown_ = false;
    if (Cursor == crCross) {
        if (WorkRect.Left == WorkRect.Right && WorkRect.Top == WorkRect.Bottom) WorkRect = SavedWorkRect;
        WorkRect = Normalised(WorkRect);
        RubberBand = false;
        insertAtWorkRect();
        if (!StickyInsert) {
            Tool = dtSelect;
            PointerTool = true;
            Cursor = crDefault;
            if (OnToolReset) OnToolReset();
        }
    } else if (Tool == dtLine && Cursor == PencilCursor && !RubberBand) {
        insertLine();
    } else if (RubberBand) {
        RubberBand = false;
        WorkRect = Normalised(WorkRect);
        finishRubberBand();
    } else {
        finishDrag();
    }
    FieldDragging = false;
    overlayChanged(before);
}

void TfrDesignSurface::applyDefaults(TfrView* v) {
    if (v->Typ != gtAddIn) v->FrameWidth = LastFrameWidth;
    v->FrameColor = LastFrameColor;
    v->FillColor = LastFillColor;
    if (auto* m = dynamic_cast<TfrMemoView*>(v)) {
        m->FrameTyp = LastFrameTyp;
        m->Font.SetName(LastFontName);
        m->Font.SetSize(LastFontSize);
        m->Font.SetColor(LastFontColor);
        m->SetProperty("Font.Style", LastFontStyle);
        m->Font.SetCharset(uint8_t(LastCharset));
        m->Alignment = LastAlignment;
    }
}

void TfrDesignSurface::insertAtWorkRect() {
    LastInserted = nullptr;
    if (DesignerRestrictions & drDontCreateObj) return;
    std::unique_ptr<TfrView> made;
    if (InsertTag == gtBand) {
        int type = btMasterData;
        if (!OnChooseBandType || !OnChooseBandType(isSubReportPage(), type)) return;
        made = CreateReportObject(gtBand, "");
        static_cast<TfrBandView*>(made.get())->SetBandType(type);
        made->BaseName = BandBaseName(type);
    } else if (InsertTag == gtSubReport) {
        made = CreateReportObject(gtSubReport, "");
        if (CurrentReport) {
            static_cast<TfrSubReportView*>(made.get())->SubPage = CurrentReport->Pages.Count();
            CurrentReport->Pages.Add();
        }
    } else if (InsertTag >= 10) {
        const size_t index = size_t(InsertTag - 10);
        if (index >= AddInObjects().size()) return;
        const std::string cls = AddInObjects()[index].ClassName;
        for (auto& o : page_->Views)
            if (o->ClassName() == cls && (o->Flags & TfrView::flOnePerPage)) {
                if (OnError) OnError(Format("You can't place two or more %s objects on one page.", cls), "错误");
                return;
            }
        made = CreateReportObject(gtAddIn, cls);
    } else {
        made = CreateReportObject(InsertTag, "");
    }
    if (!made) return;
    TfrView* v = page_->Add(std::move(made));
    v->MakeUniqueName();
    if (InsertTag == gtSubReport && OnPagesChanged) OnPagesChanged();
    if (WorkRect.Width() == 0 || WorkRect.Height() == 0) {
        TSize s{36, 36};
        if (v->Typ == gtMemo)
            s = DefaultObjectSize();
        else if (page_->Type == ptDialog)
            s = {v->Width, v->Height};
        WorkRect = Bounds(WorkRect.Left, WorkRect.Top, s.cx, s.cy);
    }
    UnselectAll();
    v->Left = WorkRect.Left;
    v->Top = WorkRect.Top;
    if (v->Width == 0 && v->Height == 0) {
        v->Width = WorkRect.Width();
        v->Height = WorkRect.Height();
    }
    if (IsCrossBand(v) && v->Width > SurfaceWidth() - 10) v->Width = 40;
    applyDefaults(v);
    v->Selected = true;
    SelectedObject = v;
    LastInserted = v;
    if (IsBand(v)) SortBands();
    repaint(TRegion(ObjectRect(v)));
    selectionChanged();
    recordStep(ukInsert, {v});
    if (EditAfterInsert && !FieldDragging && !dynamic_cast<TfrControl*>(v) && OnEditObject) OnEditObject(v);
}

void TfrDesignSurface::insertLine() {
    LastInserted = nullptr;
    if (WorkRect.Left == WorkRect.Right && WorkRect.Top == WorkRect.Bottom) return;
    if (DesignerRestrictions & drDontCreateObj) return;
    TfrView* v = page_->Add(CreateReportObject(gtLine, ""));
    v->MakeUniqueName();
    int x = WorkRect.Left, y = WorkRect.Top, w = WorkRect.Right - WorkRect.Left, h = WorkRect.Bottom - WorkRect.Top;
    if (w < 0) {
        w = -w;
        if (std::abs(h) < w) x = WorkRect.Right;
    }
    if (h < 0) {
        h = -h;
        if (w < h) y = WorkRect.Bottom;
    }
    v->SetBounds(x, y, w, h);
    UnselectAll();
    v->Selected = true;
    SelectedObject = v;
    LastInserted = v;
    v->FrameWidth = LastLineWidth;
    v->FrameColor = LastFrameColor;
    repaint(TRegion(ObjectRect(v)));
    selectionChanged();
    recordStep(ukInsert, {v});
}

void TfrDesignSurface::finishRubberBand() {
    UnselectAll();
    const TRect t = WorkRect;
    auto touches = [&](TfrView* o) {
        return o->Left + o->Width >= t.Left && o->Left <= t.Right && o->Top + o->Height >= t.Top && o->Top <= t.Bottom;
    };
    for (auto& o : page_->Views)
        if (!IsBand(o.get()) && touches(o.get())) o->Selected = true;
    if (SelectedCount() == 0)
        for (auto& o : page_->Views)
            if (touches(o.get())) o->Selected = true;
    if (SelectedCount() == 1) SelectedObject = Selection().front();
    ComputeGroupBounds();
    selectionChanged();
}

void TfrDesignSurface::finishDrag() {
    const int count = SelectedCount();
    if (Moved && GroupBoundsValid && Cursor == crHSplit) {
        const int d = Splitter.Line.Left - Splitter.Edge;
        TfrView* l = Splitter.LeftObj;
        TfrView* r = Splitter.RightObj;
        if (l && r && !(DesignerRestrictions & (drDontSizeObj | drDontMoveObj)) &&
            !(l->Restrictions & restrictNoResize) && !(r->Restrictions & (restrictNoResize | restrictNoMove)) &&
            l->Width + d > 0 && r->Width - d > 0) {
            l->Width += d;
            r->Left += d;
            r->Width -= d;
        }
        ComputeGroupBounds();
        repaint(SelectionRegion.United(RegionOfSelection()));
    } else if (Moved && GroupBoundsValid && Cursor != crDefault) {
        repaint(SelectionRegion.United(RegionOfSelection()));
    } else if (!Moved) {
        selectionChanged();
    } else if (count > 0) {
        if (count == 1) {
            TfrView* v = TopSelected();
            if (v->Width < 0) {
                v->Left += v->Width;
                v->Width = -v->Width;
            }
            if (v->Height < 0) {
                v->Top += v->Height;
                v->Height = -v->Height;
            }
        }
        repaint(SelectionRegion.United(RegionOfSelection()));
        if (count > 1) ComputeGroupBounds();
        selectionChanged();
    }
    Moved = false;
    ResizeMode = 0;
}

// ------------------------------------------------------------ other gestures

void TfrDesignSurface::DblClick() {
    if (!page_) return;
    Down = false;
    const int count = SelectedCount();
    if (count == 1) {
        SkipNextPress = true;
        if (DesignerRestrictions & drDontEditObj) return;
        if (CtrlAtPress) {
            if (OnEditText) OnEditText(TopSelected());
        } else if (OnEditObject) {
            OnEditObject(TopSelected());
        }
    } else if (count == 0) {
        SkipNextPress = true;
        if (page_->Type == ptDialog) {
            if (OnEditPageScript) OnEditPageScript();
        } else if (OnPageOptions) {
            OnPageOptions();
        }
    }
}

void TfrDesignSurface::MouseLeave() {
    if ((!PointerTool && !Down) || FieldDragging) {
        TRegion before = OverlayArea();
        designkit::ParkOffPage(WorkRect);
        overlayChanged(before);
    }
}

bool TfrDesignSurface::DragOver(bool fromFieldList, int x, int y) {
    if (!page_ || !fromFieldList || (DesignerRestrictions & drDontCreateObj) || page_->Type != ptReport) return false;
    TRegion before = OverlayArea();
    if (!FieldDragging) {
        FieldDragging = true;
        const TSize s = DefaultObjectSize();
        WorkRect = Bounds(x - 4, y - 4, s.cx, s.cy);
    }
    SnapToGrid(x, y);
    WorkRect = Bounds(x - 4, y - 4, WorkRect.Width(), WorkRect.Height());
    overlayChanged(before);
    return true;
}

TfrView* TfrDesignSurface::DropField(const std::string& field) {
    if (!page_ || !FieldDragging) return nullptr;
    UnselectAll();
    Tool = dtInsert;
    InsertTag = gtMemo;
    Cursor = crCross;
    Down = true;
    MouseUp(mbLeft, {}, WorkRect.Left, WorkRect.Top);
    TfrView* made = LastInserted;
    if (made) {
        made->Memo = {"[" + field + "]"};
        repaint(TRegion(ObjectRect(made)));
    }
    return made;
}

// ------------------------------------------------------------ keys

void TfrDesignSurface::ArrowKey(int dx, int dy, TShiftState shift) {
    if (!page_ || SelectedCount() == 0) return;
    if (shift.Contains(ssCtrl)) {
        MoveOrSizeSelection(dx, dy, false);
        return;
    }
    if (shift.Contains(ssShift)) {
        MoveOrSizeSelection(dx, dy, true);
        return;
    }
    if (SelectedCount() != 1) return;
    TfrView* s = TopSelected();
    TfrView* best = designkit::NearestInDirection(page_->Views, s, dx, dy, IsBand);
    if (!best) return;
    if (!shift.Contains(ssAlt)) {
        SelectOnly(best);
    } else if (mayMove(s)) {
        const TRegion old = RegionOfSelection();
        designkit::PlaceAgainst(s, best, dx, dy);
        repaint(old.United(RegionOfSelection()));
    }
    selectionChanged();
}

void TfrDesignSurface::MoveOrSizeSelection(int dx, int dy, bool resize) {
    if (!page_ || SelectedCount() == 0) return;
    recordStep(ukChange, Selection());
    TRegion before = OverlayArea();
    const TRegion old = RegionOfSelection();
    for (TfrView* v : Selection()) {
        if (resize && maySize(v)) {
            v->Width += dx;
            v->Height += dy;
        } else if (mayMove(v)) {
            v->Left += dx;
            v->Top += dy;
        }
    }
    ComputeGroupBounds();
    repaint(old.United(RegionOfSelection()));
    overlayChanged(before);
    selectionChanged();
}

void TfrDesignSurface::DeleteSelected() {
    if (!page_) return;
    // Only what really goes is recorded: an object the restrictions keep
    // must not come back a second time on undo.
    std::vector<TfrView*> going;
    for (TfrView* v : Selection())
        if (!(DesignerRestrictions & drDontDeleteObj) && !(v->Restrictions & restrictNoDelete)) going.push_back(v);
    if (going.empty()) return;
    recordStep(ukDelete, going);
    TRegion before = OverlayArea();
    const TRegion old = RegionOfSelection();
    for (int i = page_->Count() - 1; i >= 0; --i) {
        TfrView* v = page_->View(i);
        if (std::find(going.begin(), going.end(), v) == going.end()) continue;
        if (IsBand(v) && BandTypeOf(v) == btChild)
            for (auto& o : page_->Views)
                if (IsBand(o.get()) && SameText(static_cast<TfrBandView*>(o.get())->ChildBand, v->Name))
                    static_cast<TfrBandView*>(o.get())->ChildBand.clear();
        if (v == LastInserted) LastInserted = nullptr;
        page_->DeleteObject(i);
    }
    UnselectAll();
    repaint(old);
    overlayChanged(before);
    selectionChanged();
}

void TfrDesignSurface::BringToFront() {
    if (!page_ || SelectedCount() == 0) return;
    recordStep(ukOrder, {});
    std::stable_partition(page_->Views.begin(), page_->Views.end(),
                          [&](auto& o) { return !(o->Selected && mayMove(o.get())); });
    SortBands();
    repaint(RegionOfSelection());
}

void TfrDesignSurface::SendToBack() {
    if (!page_ || SelectedCount() == 0) return;
    recordStep(ukOrder, {});
    std::stable_partition(page_->Views.begin(), page_->Views.end(),
                          [&](auto& o) { return o->Selected && mayMove(o.get()); });
    SortBands();
    repaint(RegionOfSelection());
}

// ------------------------------------------------------------ alignment

void TfrDesignSurface::Align(int which) {
    if (!page_ || (DesignerRestrictions & drDontMoveObj)) return;
    const std::vector<TfrView*> sel = Selection();
    const int count = int(sel.size());
    TfrBandView* band = FirstSelectedBand();
    const bool packs = (which == 1 || which == 5) && band;
    const int needs = packs ? 1 : (which == 3 || which == 8) ? 1 : (which == 4 || which == 9) ? 3 : 2;
    if (count < needs) return;
    TfrView* ref = SelectedObject && SelectedObject->Selected ? SelectedObject : TopSelected();
    // The extremes start from the topmost selected object; only a strictly
    // better one replaces it.
    auto extreme = [&](auto better) {
        TfrView* e = TopSelected();
        for (TfrView* v : sel)
            if (better(v, e)) e = v;
        return e;
    };
    TfrView* leftmost = extreme([](TfrView* a, TfrView* b) { return a->Left < b->Left; });
    TfrView* rightmost = extreme([](TfrView* a, TfrView* b) { return a->Left + a->Width > b->Left + b->Width; });
    TfrView* topmost = extreme([](TfrView* a, TfrView* b) { return a->Top < b->Top; });
    TfrView* bottommost = extreme([](TfrView* a, TfrView* b) { return a->Top + a->Height > b->Top + b->Height; });
    // Packing moves every object inside the band, selected or not: the
    // undo step holds them all.
    std::vector<TfrView*> inside;
    if (packs)
        for (auto& o : page_->Views)
            if (!IsBand(o.get()) && o->Top >= band->Top && o->Top + o->Height <= band->Top + band->Height)
                inside.push_back(o.get());
    recordStep(ukChange, packs ? inside : sel);
    const TRegion old = RegionOfSelection();
    // Numeric and stable: the same order as four-digit text keys for 0 to
    // 9999, and a sound one for negative and wider values.
    auto byLeft = [](std::vector<TfrView*> list, bool top) {
        std::stable_sort(list.begin(), list.end(),
                         [top](TfrView* a, TfrView* b) { return top ? a->Top < b->Top : a->Left < b->Left; });
        return list;
    };
    if (packs) {
        inside = byLeft(inside, false);
        const TRect limits = PageLimits(page_);
        if (which == 1) {
            int x = limits.Left;
            const int y = leftmost->Top;
            for (TfrView* v : inside) {
                if (mayMove(v)) v->Left = x, v->Top = y;
                x += v->Width;
            }
        } else {
            int x = limits.Right;
            const int y = rightmost->Top;
            for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
                TfrView* v = *it;
                if (mayMove(v)) v->Left = x - v->Width, v->Top = y;
                x -= v->Width;
            }
        }
    } else if (which == 4 || which == 9) {
        const bool vertical = which == 9;
        std::vector<TfrView*> sorted = byLeft(sel, vertical);
        auto pos = [vertical](TfrView* v) -> int& { return vertical ? v->Top : v->Left; };
        const int step = (pos(sorted.back()) - pos(sorted.front())) / (count - 1);
        for (int i = 1; i < count - 1; ++i)
            if (mayMove(sorted[size_t(i)])) pos(sorted[size_t(i)]) = pos(sorted[size_t(i - 1)]) + step;
    } else if (which == 3 || which == 8) {
        if (which == 3) {
            const int lo = leftmost->Left, hi = rightmost->Left + rightmost->Width;
            const int s = lo + (hi - lo - SurfaceWidth()) / 2;
            for (TfrView* v : sel)
                if (mayMove(v)) v->Left -= s;
        } else {
            const int lo = topmost->Top, hi = bottommost->Top + bottommost->Height;
            const int s = lo + (hi - lo - SurfaceHeight()) / 2;
            for (TfrView* v : sel)
                if (mayMove(v)) v->Top -= s;
        }
    } else {
        for (TfrView* v : sel) {
            if (!mayMove(v)) continue;
            switch (which) {
            case 1: v->Left = ref->Left; break;
            case 5: v->Left = ref->Left + ref->Width - v->Width; break;
            case 6: v->Top = ref->Top; break;
            case 10: v->Top = ref->Top + ref->Height - v->Height; break;
            case 2: v->Left = ref->Left + ref->Width / 2 - v->Width / 2; break;
            case 7: v->Top = ref->Top + ref->Height / 2 - v->Height / 2; break;
            default: break;
            }
        }
    }
    ComputeGroupBounds();
    repaint(old.United(RegionOfSelection()));
    selectionChanged();
}

void TfrDesignSurface::FitToGrid() {
    if (!page_ || SelectedCount() == 0) return;
    recordStep(ukChange, Selection());
    const TRegion old = RegionOfSelection();
    auto fit = [this](int v) { return RoundEven(double(v) / GridSize) * GridSize; };
    for (TfrView* v : Selection()) {
        // The restrictions hold here as for every other tool.
        if (mayMove(v)) {
            v->Left = fit(v->Left);
            v->Top = fit(v->Top);
        }
        if (maySize(v)) {
            v->Width = fit(v->Width);
            v->Height = fit(v->Height);
            if (v->Width == 0) v->Width = GridSize;
            if (v->Height == 0) v->Height = GridSize;
        }
    }
    ComputeGroupBounds();
    repaint(old.United(RegionOfSelection()));
    selectionChanged();
}

// ------------------------------------------------------------ property buttons

bool TfrDesignSurface::DoClick(const TfrPropertyClick& click) {
    if (!page_ || SelectedCount() == 0) return false;
    const int tag = click.Tag;
    // Read the boxes' numbers first: a bad entry must leave everything as
    // it was, the undo stack included.
    double width = 0;
    int size = 0;
    try {
        if (tag == 6) width = StrToFloatAnySeparator(click.Text);
        if (tag == 8) size = StrToInt(Trim(click.Text));
    } catch (const Exception&) {
        return false;
    }
    if (tag == 6 && width < 0) return false;
    if (tag == 8 && (size < 1 || size > 999)) return false;
    std::vector<TfrView*> changed;
    for (TfrView* v : Selection())
        if (v->Typ != gtBand && !(DesignerRestrictions & drDontModifyObj) && !(v->Restrictions & restrictNoModify))
            changed.push_back(v);
    recordStep(ukChange, changed);
    const TRegion old = RegionOfSelection();
    static const uint16_t kFrameBits[] = {0, 8, 4, 2, 1};
    for (TfrView* v : changed) {
        if (auto* m = dynamic_cast<TfrMemoView*>(v)) {
            switch (tag) {
            case 7:
                m->Font.SetName(click.Text);
                LastFontName = click.Text;
                break;
            case 8:
                m->Font.SetSize(size);
                LastFontSize = m->Font.Size();
                break;
            case 9:
            case 10:
            case 18: {
                const int bit = tag == 9 ? 2 : tag == 10 ? 1 : 4;
                LastFontStyle = FontStyleToCode(m->Font.Style());
                LastFontStyle = click.Down ? LastFontStyle | bit : LastFontStyle & ~bit;
                m->Font.SetStyle(CodeToFontStyle(LastFontStyle));
                break;
            }
            case 11:
            case 12:
            case 13:
            case 22:
                m->Alignment = (m->Alignment & ~3) | (tag == 22 ? 3 : tag - 11);
                LastAlignment = m->Alignment;
                break;
            case 14:
                m->Alignment = click.Down ? m->Alignment | frtaRotated : m->Alignment & ~frtaRotated;
                LastAlignment = m->Alignment;
                break;
            case 15:
                m->Alignment = (m->Alignment & ~(frtaMiddle | frtaDown)) | ((click.Value & 3) << 3);
                LastAlignment = m->Alignment;
                break;
            case 17:
                m->Font.SetColor(click.Color);
                LastFontColor = click.Color;
                break;
            default: break;
            }
        }
        switch (tag) {
        case 1:
        case 2:
        case 3:
        case 4: v->FrameTyp = click.Down ? v->FrameTyp | kFrameBits[tag] : v->FrameTyp & ~kFrameBits[tag]; break;
        case 20:
            v->FrameTyp |= 0xF;
            LastFrameTyp = 15;
            break;
        case 21:
            v->FrameTyp &= 0xFFF0;
            LastFrameTyp = 0;
            break;
        case 5:
            v->FillColor = click.Color;
            LastFillColor = click.Color;
            break;
        case 19:
            v->FrameColor = click.Color;
            LastFrameColor = click.Color;
            break;
        case 6:
            v->FrameWidth = float(width);
            if (v->Typ == gtLine)
                LastLineWidth = float(width);
            else
                LastFrameWidth = float(width);
            break;
        default:
            if (tag >= 25 && tag <= 30) v->FrameStyle = uint16_t(tag - 25);
            break;
        }
    }
    repaint(old.United(RegionOfSelection()));
    selectionChanged();
    return true;
}
