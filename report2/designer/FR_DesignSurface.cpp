// The second designer's adapter to the shared surface machine: how its
// objects are hit (thin ones get room around them), restricted, made and
// given the last-used attributes, and what it keeps of its own: the
// alignment and fit-to-grid tools and the property buttons.
#include "report2/designer/FR_DesignSurface.h"

#include <algorithm>
#include <tuple>

#include "SysUtils.h"
#include "designkit/DesignSurfaceImpl.h"
#include "designkit/PropertyStep.h"
#include "report2/io/FR_Stream.h"
#include "report2/model/FR_Report.h"

// Instantiates the shared machine's template code for this adapter's types in this unit only. The
// header's extern declaration keeps other units from instantiating it again.
template class designkit::TDesignSurface<TfrDesignSurface, TfrView, TfrPage, TfrBandView, TfrControl>;

// TypeOf and BandType hand the object and band codes to the machine unconverted, so the codes the
// machine tests must equal these ones.
static_assert(int(gtMemo) == designkit::otMemo && int(gtBand) == designkit::otBand &&
              int(gtLine) == designkit::otLine);
static_assert(int(btOverlay) == designkit::bandOverlay && int(btCrossHeader) == designkit::bandCrossHeader &&
              int(btCrossFooter) == designkit::bandCrossFooter && int(btChild) == designkit::bandChild);

// Starts with no bit set, so every check against it passes.
uint16_t DesignerRestrictions = 0;

using designkit::RoundEven;

// Each side falls back on its own. For example, Margins.Left 0 with pmOffX 20 gives Left 20, while
// Margins.Right 50 with pmPageW 800 gives Right 750.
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

// The tuple snapshots every paper and layout field that change might alter. std::tie then writes
// them back after measuring, and ApplyPaper runs again so whatever it derives from the paper
// matches the restored fields.
bool LeavesRoom(TfrPage* page, const std::function<void(TfrPage*)>& change) {
    const auto was = std::tuple(page->PaperSize, page->PaperWidth, page->PaperHeight, page->Bin, page->Orientation,
                                page->Margins, page->ColumnGap, page->Columns, page->MarginsOn, page->PrintToPrevPage);
    change(page);
    const TRect r = PageLimits(page);
    std::tie(page->PaperSize, page->PaperWidth, page->PaperHeight, page->Bin, page->Orientation, page->Margins,
             page->ColumnGap, page->Columns, page->MarginsOn, page->PrintToPrevPage) = was;
    page->ApplyPaper(page->PaperSize, page->PaperWidth, page->PaperHeight, page->Bin, page->Orientation);
    // A span below one pixel fails, and so does a negative span where the limits cross.
    return r.Right - r.Left >= 1 && r.Bottom - r.Top >= 1;
}

TSize PageSizePx(const TfrPage* page) {
    if (!page) return {0, 0};
    // A dialog page has no printer metrics in play, so its own Width and Height serve as its size.
    if (page->Type == ptDialog) return {page->Width, page->Height};
    return {page->PrinterMetrics[pmPageW], page->PrinterMetrics[pmPageH]};
}

// ------------------------------------------------------------ the adapter

// Thin objects (lines) are hard to hit: they get 3 pixels around. The
// names on bands' tabs are drawn over the objects: a press on one passes
// the objects under it by (inside its band, the band takes it).
bool TfrDesignSurface::Hits(const TfrView* v, int x, int y) const {
    // The +1 on right and bottom makes the last column and row of the object count. A thin object
    // is widened by 3 on every side, plus the same +1. A line at Left 10 with Width 0 spans 7 to
    // 14.
    TRect r(v->Left, v->Top, v->Left + v->Width + 1, v->Top + v->Height + 1);
    if (v->Width < 3 || v->Height < 3)
        r = TRect(v->Left - 3, v->Top - 3, v->Left + v->Width + 4, v->Top + v->Height + 4);
    if (!PtInRect(r, {x, y})) return false;
    // Bands themselves are exempt, so pressing a band's title still selects it. Dialog pages skip
    // the check.
    if (v->Typ != gtBand && page_ && !IsDialogPage())
        for (auto& o : page_->Views)
            if (o->Typ == gtBand && PtInRect(static_cast<const TfrBandView*>(o.get())->TitleNameArea(page_), {x, y}))
                return false;
    return true;
}

// Uses the same +1 extent as Hits, so the repainted area covers every pixel that can be hit.
void TfrDesignSurface::AddRegion(TRegion& r, TfrView* v) const {
    r += TRect(v->Left, v->Top, v->Left + v->Width + 1, v->Top + v->Height + 1);
}

// Both arrays are indexed by the same TRestriction value: move, resize, delete, create, edit. An
// object's own Restrictions carry no create or edit bit, so those two entries are 0 and never
// forbid.
bool TfrDesignSurface::Forbids(const TfrView* v, designkit::TRestriction what) const {
    static const uint16_t kBits[] = {restrictNoMove, restrictNoResize, restrictNoDelete, 0, 0};
    return (v->Restrictions & kBits[what]) != 0;
}

bool TfrDesignSurface::DesignerForbids(designkit::TRestriction what) const {
    static const uint16_t kBits[] = {drDontMoveObj, drDontSizeObj, drDontDeleteObj, drDontCreateObj, drDontEditObj};
    return (DesignerRestrictions & kBits[what]) != 0;
}

// A clicked picture is 36 x 36: its preview already is.
TSize TfrDesignSurface::InsertPreviewSize() const {
    return InsertTag == gtPicture ? TSize{36, 36} : TfrSurfaceMachine::InsertPreviewSize();
}

// If page_ is not in the list, index stays -1, and the answer is true only for a sub-report whose
// SubPage is -1.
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

std::unique_ptr<TfrView> TfrDesignSurface::MakeObject(bool& addIn) {
    // The band type starts as master data for the dialog to show. With no handler, or on Cancel,
    // no object is made.
    if (InsertTag == gtBand) {
        int type = btMasterData;
        if (!OnChooseBandType || !OnChooseBandType(isSubReportPage(), type)) return nullptr;
        auto made = CreateReportObject(gtBand, "");
        static_cast<TfrBandView*>(made.get())->SetBandType(type);
        made->BaseName = designkit::BandBaseName(type);
        return made;
    }
    // Each new sub-report gets a freshly added page and points at it. Without a current report it
    // gets no page, and MadePage is left as it was.
    if (InsertTag == gtSubReport) {
        auto made = CreateReportObject(gtSubReport, "");
        if (CurrentReport) {
            const int index = CurrentReport->Pages.Add();
            static_cast<TfrSubReportView*>(made.get())->SubPage = index;
            MadePage = CurrentReport->Pages[index];
        }
        return made;
    }
    // Tags from otAddInBase on index the add-in list, and an index past its end makes nothing. A
    // class flagged one-per-page is refused when the page already holds one, with a message
    // through OnError.
    if (InsertTag >= designkit::otAddInBase) {
        const size_t index = size_t(InsertTag - designkit::otAddInBase);
        if (index >= AddInObjects().size()) return nullptr;
        const std::string cls = AddInObjects()[index].ClassName;
        for (auto& o : page_->Views)
            if (o->ClassName() == cls && (o->Flags & TfrView::flOnePerPage)) {
                if (OnError) OnError(Format("一页上只能放一个 %s 对象。", cls), "错误");
                return nullptr;
            }
        // addIn tells ApplyDefaults to leave the add-in's own frame width alone.
        addIn = true;
        return CreateReportObject(gtAddIn, cls);
    }
    // Every other tag is created directly, with no extra choice or check.
    return CreateReportObject(InsertTag, "");
}

void TfrDesignSurface::ApplyDefaults(TfrView* v, bool addIn) {
    // Colours go to every new object. The frame type, font and alignment go only to text objects.
    if (!addIn) v->FrameWidth = LastFrameWidth;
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

// ------------------------------------------------------------ its own commands

void TfrDesignSurface::SelectAll() {
    // The old overlay area is taken before selecting so overlayChanged can repaint where the
    // previous handles were drawn.
    const TRegion before = OverlayArea();
    if (page_)
        for (auto& o : page_->Views) o->Selected = true;
    // With no anchor, Align falls back on the topmost selected object as its reference.
    SelectionAnchor = nullptr;
    ComputeGroupBounds();
    overlayChanged(before);
    selectionChanged();
}

void TfrDesignSurface::DeleteSelected() {
    if (!page_) return;
    // Only what really goes is recorded: an object the restrictions keep
    // must not come back a second time on undo.
    const std::vector<TfrView*> going = deletable();
    // When the restrictions keep everything, nothing changes and no empty undo step is pushed.
    if (going.empty()) return;
    // Recorded before removal, while the objects still exist for the step to save.
    RecordUndo(designkit::usDelete, going);
    const TRegion before = OverlayArea();
    // The selection's area is captured before removal so the space the objects leave gets
    // repainted.
    const TRegion old = RegionOfSelection();
    removeObjects(going);
    UnselectAll();
    repaint(old);
    overlayChanged(before);
    selectionChanged();
}

// ------------------------------------------------------------ alignment

void TfrDesignSurface::Align(int which) {
    // Every alignment moves objects, so the global no-move bit stops the whole tool.
    if (!page_ || (DesignerRestrictions & drDontMoveObj)) return;
    const std::vector<TfrView*> sel = Selection();
    const int count = int(sel.size());
    TfrBandView* band = FirstSelectedBand();
    const bool packs = (which == 1 || which == 5) && band;
    // Packing into a band and centring in the window work on a single object, distributing needs
    // three (the two ends stay put), and the rest need two.
    const int needs = packs ? 1 : (which == 3 || which == 8) ? 1 : (which == 4 || which == 9) ? 3 : 2;
    if (count < needs) return;
    // An anchor that has since been deselected is ignored.
    TfrView* ref = SelectionAnchor && SelectionAnchor->Selected ? SelectionAnchor : TopSelected();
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
    // Only objects lying wholly within the band's top and bottom are packed, and any object's left
    // position qualifies.
    if (packs)
        for (auto& o : page_->Views)
            if (!IsBand(o.get()) && o->Top >= band->Top && o->Top + o->Height <= band->Top + band->Height)
                inside.push_back(o.get());
    // The step is taken before any move so undo restores the old positions.
    RecordUndo(designkit::usChange, packs ? inside : sel);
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
        // Objects are laid edge to edge from the left limit at the leftmost object's Top. x
        // advances even past an object that may not move, so its slot is kept. With widths 40 and
        // 60 and limit 20, the lefts are 20 and 60.
        if (which == 1) {
            int x = limits.Left;
            const int y = leftmost->Top;
            for (TfrView* v : inside) {
                if (mayMove(v)) v->Left = x, v->Top = y;
                x += v->Width;
            }
        } else {
            // Mirrors the left pack: objects go right to left from the right limit, at the
            // rightmost object's Top.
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
        // Integer step between the two ends, and the last object is never moved. With the ends at
        // 0 and 100 and 4 objects, the step is 33 and the middle ones go to 33 and 66. Each
        // position builds on the previous object's actual place, so a fixed object shifts the ones
        // after it.
        const int step = (pos(sorted.back()) - pos(sorted.front())) / (count - 1);
        for (int i = 1; i < count - 1; ++i)
            if (mayMove(sorted[size_t(i)])) pos(sorted[size_t(i)]) = pos(sorted[size_t(i - 1)]) + step;
    } else if (which == 3 || which == 8) {
        if (which == 3) {
            const int lo = leftmost->Left, hi = rightmost->Left + rightmost->Width;
            // Subtracting s centres the group's span on the surface. With the span 100 to 300 and
            // width 800, s is -200, so the group moves to 300 to 500.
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
            // Halves are integer divisions, so odd sizes centre one pixel toward the left or top.
            case 2: v->Left = ref->Left + ref->Width / 2 - v->Width / 2; break;
            case 7: v->Top = ref->Top + ref->Height / 2 - v->Height / 2; break;
            default: break;
            }
        }
    }
    // Group bounds are recomputed after the moves, and both the old and new areas are repainted.
    ComputeGroupBounds();
    repaint(old.United(RegionOfSelection()));
    selectionChanged();
}

void TfrDesignSurface::FitToGrid() {
    if (!page_ || SelectedCount() == 0) return;
    RecordUndo(designkit::usChange, Selection());
    const TRegion old = RegionOfSelection();
    // Halves round to the even neighbour. With GridSize 8, 12 becomes 16 and 4 becomes 0.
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
            // A size that rounds to 0 gets one grid step, so the object keeps an area.
            if (v->Width == 0) v->Width = GridSize;
            if (v->Height == 0) v->Height = GridSize;
        }
    }
    ComputeGroupBounds();
    repaint(old.United(RegionOfSelection()));
    selectionChanged();
}

// ------------------------------------------------------------ property buttons

designkit::TKeptLength TfrDesignSurface::KeptLength(const std::string& row, bool pageRow) {
    designkit::TKeptLength kept;
    // Any other row gets a default TKeptLength. For FrameWidth, AsStored lets the check judge the
    // value as the template would store it.
    if (pageRow && (SameText(row, "Width") || SameText(row, "Height"))) {
        kept.Farthest = frLongestPaperPixels;
    } else if (!pageRow && SameText(row, "FrameWidth")) {
        kept.Farthest = frWidestFrame;
        kept.AsStored = [](double w) { return double(frStoredFrameWidth(w)); };
    }
    return kept;
}

bool TfrDesignSurface::DoClick(const TfrPropertyClick& click) {
    if (!page_ || SelectedCount() == 0) return false;
    const int tag = click.Tag;
    // Read the boxes' numbers first: a bad entry must leave everything as
    // it was, the undo stack included. The width box keeps the rule of the
    // inspector's FrameWidth row, in pixels; the size box takes a whole
    // number of points up to the largest the template keeps; what either
    // refuses is said in Chinese.
    double width = 0;
    int size = 0;
    try {
        // Only tags 6 and 8 read text. A conversion failure returns before the region, the undo
        // step or any object is touched.
        if (tag == 6)
            width = designkit::TypedPixels(
                "FrameWidth", click.Text, [](double v) { return v; }, false, KeptLength("FrameWidth", false));
        if (tag == 8) size = designkit::TypedWhole(click.Text, 1, frLargestFont);
    } catch (const EConvertError& e) {
        if (OnError) OnError(e.Message, "错误");
        return false;
    }
    const TRegion old = RegionOfSelection();
    // Indexed by tags 1 to 4: tag 1 toggles bit 8, and tag 4 toggles bit 1. Entry 0 is unused.
    static const uint16_t kFrameBits[] = {0, 8, 4, 2, 1};
    auto mayChange = [](const TfrView* v) {
        // Bands, the global no-modify bit and an object's own no-modify bit each exclude the
        // object.
        return v->Typ != gtBand && !(DesignerRestrictions & drDontModifyObj) && !(v->Restrictions & restrictNoModify);
    };
    // The step holds the objects the press reaches, and only them.
    auto record = [this](const std::vector<TfrView*>& changed) { RecordUndo(designkit::usChange, changed); };
    // Text-only tags are handled first. The second switch applies the frame and fill tags to every
    // reached object, text or not.
    designkit::ApplyToSelection(Selection(), mayChange, record, [&](TfrView* v) {
        if (auto* m = dynamic_cast<TfrMemoView*>(v)) {
            switch (tag) {
            case 7:
                m->Font.SetName(click.Text);
                LastFontName = click.Text;
                break;
            case 8:
                m->Font.SetSize(size);
                // The default is read back from the font, so it holds what the font actually took.
                LastFontSize = m->Font.Size();
                break;
            case 9:
            case 10:
            case 18: {
                // Style codes: 9 sets bit 2, 10 bit 1 and 18 bit 4. The code starts from this
                // memo's own style, so its other style bits survive, and the default ends up as
                // the last memo's.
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
                // Only the low two bits change: 11 to 13 give 0 to 2, and 22 gives 3.
                m->Alignment = (m->Alignment & ~3) | (tag == 22 ? 3 : tag - 11);
                LastAlignment = m->Alignment;
                break;
            case 14:
                m->Alignment = click.Down ? m->Alignment | frtaRotated : m->Alignment & ~frtaRotated;
                LastAlignment = m->Alignment;
                break;
            case 15:
                // The vertical field is cleared, then Value's low two bits are shifted in by 3.
                // Value 2 gives 16.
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
            // Tags 20 and 21 touch only the low four bits, so higher FrameTyp bits stay.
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
            // Lines and other objects keep separate default widths, matching ApplyLineDefaults and
            // ApplyDefaults.
            if (v->Typ == gtLine)
                LastLineWidth = float(width);
            else
                LastFrameWidth = float(width);
            break;
        default:
            // Tags 25 to 30 map to FrameStyle 0 to 5. Any other tag leaves the frame alone.
            if (tag >= 25 && tag <= 30) v->FrameStyle = uint16_t(tag - 25);
            break;
        }
    });
    // The union covers both the old and new extents, since width or font changes can alter what is
    // drawn.
    repaint(old.United(RegionOfSelection()));
    selectionChanged();
    return true;
}
