/*
 * Implements the preview control and its drawing surface. TRMPreview is a panel that holds a right
 * strip with a vertical bar and two page buttons, a bottom strip with a status label and a
 * horizontal bar, and a TRMDrawPanel that fills the rest. LayoutPages turns the zoom mode into
 * scale_, lays the scaled page sizes out on desk_ and sets the scroll ranges. The negated bar
 * positions become offsetX_/offsetY_, which Paint and the mouse handlers use to map panel points
 * to pages. Search, print, page setup, load, save, export and page editing go through the report,
 * and most of them end with RedrawPages.
 */
#include "report/preview/RM_View.h"

#include <algorithm>
#include <cmath>

#include "Cursors.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Metafile.h"
#include "Printers.h"
#include "SysUtils.h"
#include "report/model/RM_Report.h"
#include "report/preview/RM_Preview.h"
#include "report/print/RM_PrintDialog.h"
#include "report/toolkit/RM_Common.h"

namespace {
// Desk gap between pages, used to pick the page under the top line and to keep a search hit away
// from the panel's edges.
constexpr int kGap = TPageDesk::Gap;

// A byte is part of a word when isalnum accepts it or it is an underscore; RMMatchWholeWord treats
// every other byte as a boundary.
bool isWordByte(unsigned char c) { return isalnum(c) || c == '_'; }

// A small arrow for the page buttons of the bar panel.
void arrowGlyph(TToolbarButton97* b, bool up) {
    // The 9×6 bitmap is filled with fuchsia, which is made the transparent colour below, so only
    // the black chevrons show.
    TBitmap bmp;
    bmp.SetSize(9, 6);
    bmp.Canvas()->Brush()->SetColor(clFuchsia);
    bmp.Canvas()->FillRect(TRect(0, 0, 9, 6));
    bmp.Canvas()->Brush()->SetColor(clBlack);
    bmp.Canvas()->Pen()->SetColor(clBlack);
    // Two chevrons: "to the previous/next page", not "scroll a line".
    for (int k = 0; k < 2; ++k) {
        // Each chevron is three pixels high: k=0 covers rows 0–3 and k=1 covers rows 3–6, so the
        // two are stacked.
        int y = k * 3;
        if (up)
            bmp.Canvas()->Polygon({TPoint(4, y), TPoint(8, y + 3), TPoint(0, y + 3)});
        else
            bmp.Canvas()->Polygon({TPoint(0, y), TPoint(8, y), TPoint(4, y + 3)});
    }
    bmp.SetTransparentMode(tmFixed);
    bmp.SetTransparentColor(clFuchsia);
    b->SetGlyph(&bmp);
}
} // namespace

// Tries every occurrence, restarting one byte after each start so overlapping matches are also
// checked, and accepts the first one with a boundary on both sides. For example, with text "cat_s
// cat" and what "cat", the match at 0 fails because '_' follows it, and the match at 6 passes
// because a blank precedes it and the text ends after it.
bool RMMatchWholeWord(const std::string& text, const std::string& what) {
    // An empty needle would match at every position, so it is refused outright.
    if (what.empty()) return false;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        size_t end = at + what.size();
        // Chinese text has no blanks between words: a double-byte neighbour
        // counts as a word boundary, as a blank, a hyphen or the text's end do.
        bool after = end >= text.size() || !isWordByte(uint8_t(text[end]));
        bool before = at == 0 || !isWordByte(uint8_t(text[at - 1]));
        if (after && before) return true;
    }
    return false;
}

// ------------------------------------------------------------ draw panel

TRMDrawPanel::TRMDrawPanel(TComponent* owner, TRMPreview* preview) : TCustomControl(owner), preview_(preview) {
    // This colour is the grey desk that Paint passes to PaintDesk; the tab stop lets the panel
    // take keyboard focus.
    SetColor(TColor(0x808080));
    SetTabStop(true);
}

void TRMDrawPanel::Paint() {
    TRMPreview* pv = preview_;
    TCanvas* c = Canvas();
    TRect client(0, 0, Width(), Height());
    // Paint only fills here. The fill is button face when there are no pages, and the desk colour
    // while a layout is in progress (paintAllowed_ false).
    if (!pv->paintAllowed_ || !pv->report_ || pv->PageCount() == 0) {
        c->Brush()->SetColor(pv->PageCount() == 0 ? clBtnFace : Color());
        c->FillRect(client);
        return;
    }
    auto& pages = pv->report_->EMFPages;
    int n = pv->PageCount();
    const TPoint offset{pv->offsetX_, pv->offsetY_};
    // The grey desk first, around the pages, so pages never flicker.
    const std::vector<char> vis = pv->desk_.ShownPages(offset, Height(), c->ClipRect());
    for (int i = 0; i < n; ++i) pages[i].Visible = vis[size_t(i)];
    pv->desk_.PaintDesk(c, client, offset, vis, Color());
    // After the loop these hold the horizontal extent of the last visible page frame. MouseMove
    // and MouseUp use them to decide whether the pointer is over a page.
    lastLeft_ = lastRight_ = 0;
    for (int i = 0; i < n; ++i) {
        if (!vis[size_t(i)]) continue;
        const TRect r = pv->desk_.OnSurface(i, offset);
        // Shadow and frame on the desk.
        c->Brush()->SetColor(TColor(0x404040));
        // The shadow is a 3-pixel band right of and below the frame.
        c->FillRect(TRect(r.Right, r.Top + 3, r.Right + 3, r.Bottom + 3));
        c->FillRect(TRect(r.Left + 3, r.Bottom, r.Right + 3, r.Bottom + 3));
        c->Brush()->SetColor(clBlack);
        c->FrameRect(r);
        lastLeft_ = r.Left;
        lastRight_ = r.Right;
    }
    // Second pass: pages that are not shown release their unpacked form, and shown pages get a
    // white interior and are then drawn.
    for (int i = 0; i < n; ++i) {
        if (!vis[size_t(i)]) {
            if (pages[i].Page) pages.FreeUnpacked(i);
            continue;
        }
        const TRect r = pv->desk_.OnSurface(i, offset);
        // Inset by one pixel so that the white fill leaves the black frame intact.
        TRect in(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        c->Brush()->SetColor(clWhite);
        c->FillRect(in);
        // Margin marks at the printable area's corners.
        const TRect& m = pages[i].Margins;
        // Margins are in page units and are scaled like the page, so a left margin of 40 at scale
        // 0.5 puts the mark 20 pixels inside the frame.
        if (m.Left || m.Top || m.Right || m.Bottom) {
            double s = pv->scale_;
            int l = r.Left + int(std::lround(m.Left * s)), t = r.Top + int(std::lround(m.Top * s));
            int rr = r.Right - int(std::lround(m.Right * s)), b = r.Bottom - int(std::lround(m.Bottom * s));
            c->Pen()->SetColor(clGray);
            c->Pen()->SetWidth(1);
            // The mark length is 10 page units scaled, with a floor of 4 pixels; at scale 0.25 it
            // is 4, not 2.
            int k = std::max(4, int(10 * s));
            // Each entry is a corner of the printable area plus the outward directions, so each
            // corner gets two short lines that run away from the printed content.
            for (auto [x, y, dx, dy] : {std::array<int, 4>{l, t, -1, -1}, std::array<int, 4>{rr, t, 1, -1},
                                        std::array<int, 4>{l, b, -1, 1}, std::array<int, 4>{rr, b, 1, 1}}) {
                c->MoveTo(x, y);
                c->LineTo(x + dx * k, y);
                c->MoveTo(x, y);
                c->LineTo(x, y + dy * k);
            }
        }
        pages.Draw(i, c, r);
        // Only the page of the last search hit gets the box, and only while found_ holds.
        // foundRect_ is in page units; it is scaled, widened by one pixel on each side and drawn
        // with a clear brush so the text stays visible, and the pen and brush are restored
        // afterwards.
        if (pv->markPage_ == i && pv->found_) {
            double s = pv->scale_;
            TRect f = pv->foundRect_;
            TRect h(r.Left + int(std::lround(f.Left * s)) - 1, r.Top + int(std::lround(f.Top * s)) - 1,
                    r.Left + int(std::lround(f.Right * s)) + 1, r.Top + int(std::lround(f.Bottom * s)) + 1);
            c->Pen()->SetColor(clRed);
            c->Pen()->SetWidth(2);
            c->Brush()->SetStyle(bsClear);
            c->Rectangle(h);
            c->Brush()->SetStyle(bsSolid);
            c->Pen()->SetWidth(1);
        }
    }
}

void TRMDrawPanel::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseDown(b, s, x, y);
    if (b != mbLeft) return;
    // Set by DblClick: the press that comes with the double-click is swallowed so that it starts
    // no drag.
    if (ignorePress_) {
        ignorePress_ = false;
        return;
    }
    press_ = TPoint(x, y);
    last_ = press_;
    // pageAt works in desk coordinates, so the scroll offset is taken out first; a negative result
    // means no page is under the pointer.
    int p = preview_->pageAt(TPoint(x - preview_->offsetX_, y - preview_->offsetY_));
    if (p >= 0 && preview_->report_) {
        // A click on an object that the report listens for is its own.
        int cursor = 0;
        // When the report handles the object under the click, nothing else happens: no drag starts
        // and the current page stays.
        if (preview_->report_->EMFPages.DoObjectEvent(p, preview_->pagePoint(p, x, y), cursor, true)) return;
    }
    // Otherwise the press starts a drag-scroll, and a press on another page makes that page
    // current (p is 0-based, curPage_ 1-based).
    dragging_ = true;
    if (p >= 0 && p + 1 != preview_->curPage_) {
        preview_->curPage_ = p + 1;
        preview_->report_->EMFPages.CurPageNo = p + 1;
    }
    preview_->updatePageStatus();
}

// Built once on first use, through the static initialiser, and registered with the hot spot at
// (11,11), the centre of the lens ellipse drawn from 2 to 21.
TCursor crMagnifier() {
    // A lens with a plus in it and a handle to the lower right; the hot
    // spot is the lens's middle.
    static TCursor c = [] {
        TBitmap b;
        b.SetSize(32, 32);
        TCanvas* cv = b.Canvas();
        cv->Brush()->SetColor(clFuchsia);
        cv->FillRect(TRect(0, 0, 32, 32));
        cv->Pen()->SetColor(clBlack);
        cv->Pen()->SetWidth(2);
        cv->Brush()->SetColor(clWhite);
        cv->Ellipse(2, 2, 21, 21);
        cv->Pen()->SetWidth(1);
        cv->MoveTo(7, 11);
        cv->LineTo(16, 11);
        cv->MoveTo(11, 7);
        cv->LineTo(11, 16);
        cv->Pen()->SetWidth(4);
        cv->MoveTo(19, 19);
        cv->LineTo(28, 28);
        b.SetTransparentMode(tmFixed);
        b.SetTransparentColor(clFuchsia);
        return RegisterCursor(&b, 11, 11);
    }();
    return c;
}

void TRMDrawPanel::MouseMove(TShiftState s, int x, int y) {
    TCustomControl::MouseMove(s, x, y);
    // Only the horizontal extent is tested, so the magnifier cursor also shows in the gaps above
    // and below pages.
    bool overPage = x >= lastLeft_ && x <= lastRight_;
    SetCursor(preview_->magnifier_ && overPage ? crMagnifier() : crDefault);
    // Hover events go to the report only while not dragging, and only when it has an
    // OnMouseOverObject handler; the handler may choose the cursor.
    if (!dragging_ && preview_->report_ && preview_->report_->OnMouseOverObject) {
        int p = preview_->pageAt(TPoint(x - preview_->offsetX_, y - preview_->offsetY_));
        int cursor = 0;
        if (p >= 0 && preview_->report_->EMFPages.DoObjectEvent(p, preview_->pagePoint(p, x, y), cursor, false))
            SetCursor(cursor);
    }
    if (dragging_) {
        auto* h = preview_->HScrollBar;
        auto* v = preview_->VScrollBar;
        // The page follows the pointer: moving 10 pixels right lowers the position by 10. Setting
        // the position fires OnChange, and hScroll/vScroll then update the offsets and repaint.
        h->SetPosition(std::clamp(h->Position() + last_.X - x, h->Min(), h->Max()));
        v->SetPosition(std::clamp(v->Position() + last_.Y - y, v->Min(), v->Max()));
        last_ = TPoint(x, y);
    }
}

void TRMDrawPanel::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseUp(b, s, x, y);
    // A press and release less than 3 pixels apart in both directions counts as a click rather
    // than a drag.
    bool click = dragging_ && std::abs(x - press_.X) < 3 && std::abs(y - press_.Y) < 3;
    dragging_ = false;
    // A magnifier click over a page zooms to 100 % from whole page, and to whole page from any
    // other mode.
    if (b == mbLeft && click && preview_->magnifier_ && x >= lastLeft_ && x <= lastRight_) {
        // The magnifier toggles between the whole page and 100 %.
        if (preview_->mode_ == zmWholePage)
            preview_->SetZoom(100);
        else
            preview_->OnePage();
    }
}

void TRMDrawPanel::DblClick() {
    // With the magnifier on, a double-click does nothing beyond its two clicks.
    if (preview_->magnifier_) return;
    dragging_ = false;
    ignorePress_ = true;
    // EditPage returns false and leaves the pages alone unless CanModifyPages holds.
    preview_->EditPage(preview_->curPage_ - 1);
}

bool TRMDrawPanel::DoMouseWheel(TShiftState, int delta, TPoint) {
    auto* v = preview_->VScrollBar;
    // One wheel notch moves three small changes, 30 pixels with the bar's SmallChange of 10,
    // upward for a positive delta. Returning true marks the wheel event as handled.
    int step = v->SmallChange() * 3;
    v->SetPosition(std::clamp(v->Position() + (delta > 0 ? -step : step), v->Min(), v->Max()));
    return true;
}

// ------------------------------------------------------------ preview

TRMPreview::TRMPreview(TComponent* owner) : TPanel(owner) {
    SetCaption("");
    SetBevelOuter(bvLowered);
    SetBevelInner(bvNone);

    // The right strip is 16 pixels wide and holds the vertical bar above the two page buttons;
    // LayoutPages moves the buttons to its bottom and fits the bar above them.
    RightPanel = new TPanel(this);
    RightPanel->SetParent(this);
    RightPanel->SetAlign(alRight);
    RightPanel->SetWidth(16);
    RightPanel->SetBevelOuter(bvNone);
    RightPanel->SetCaption("");
    VScrollBar = new TScrollBar(this);
    VScrollBar->SetName("VScrollBar");
    VScrollBar->SetParent(RightPanel);
    VScrollBar->SetKind(sbVertical);
    VScrollBar->SetBounds(0, 0, 16, 100);
    VScrollBar->SetLargeChange(200);
    VScrollBar->SetSmallChange(10);
    // A range of 32000 only stands until LayoutPages sets the real desk ranges.
    VScrollBar->SetMax(32000);
    VScrollBar->OnChange = [this](TObject*) { vScroll(); };
    BtnPgUp = new TToolbarButton97(this);
    BtnPgUp->SetName("BtnPgUp");
    BtnPgUp->SetParent(RightPanel);
    BtnPgUp->SetBounds(0, 184, 16, 16);
    BtnPgUp->SetHint("上一页");
    BtnPgUp->SetShowHint(true);
    arrowGlyph(BtnPgUp, true);
    BtnPgUp->OnClick = [this](TObject*) { Prior(); };
    BtnPgDn = new TToolbarButton97(this);
    BtnPgDn->SetName("BtnPgDn");
    BtnPgDn->SetParent(RightPanel);
    BtnPgDn->SetBounds(0, 200, 16, 16);
    BtnPgDn->SetHint("下一页");
    BtnPgDn->SetShowHint(true);
    arrowGlyph(BtnPgDn, false);
    BtnPgDn->OnClick = [this](TObject*) { Next(); };

    BottomPanel = new TPanel(this);
    BottomPanel->SetParent(this);
    BottomPanel->SetAlign(alBottom);
    BottomPanel->SetHeight(18);
    BottomPanel->SetBevelOuter(bvNone);
    BottomPanel->SetCaption("");
    // The bevel frames the status label at the left of the bottom strip; the horizontal bar starts
    // at x=80, to the right of it.
    auto* bevel = new TBevel(this);
    bevel->SetParent(BottomPanel);
    bevel->SetBounds(0, 1, 77, 17);
    StatusLabel = new TLabel(this);
    StatusLabel->SetName("StatusLabel");
    StatusLabel->SetParent(BottomPanel);
    StatusLabel->SetBounds(4, 3, 72, 12);
    HScrollBar = new TScrollBar(this);
    HScrollBar->SetName("HScrollBar");
    HScrollBar->SetParent(BottomPanel);
    HScrollBar->SetKind(sbHorizontal);
    HScrollBar->SetBounds(80, 1, 329, 16);
    HScrollBar->SetLargeChange(200);
    HScrollBar->SetSmallChange(10);
    HScrollBar->SetMax(32000);
    HScrollBar->OnChange = [this](TObject*) { hScroll(); };

    // Created last with alClient, so it fills whatever space the two strips leave.
    DrawPanel = new TRMDrawPanel(this, this);
    DrawPanel->SetName("DrawPanel");
    DrawPanel->SetParent(this);
    DrawPanel->SetAlign(alClient);
}

void TRMPreview::SetScrollBarsStyle(TScrollStyle s) {
    scrollBars_ = s;
    // Only visibility changes here; LayoutPages reads RightPanel's visibility to shorten the
    // horizontal bar.
    RightPanel->SetVisible(s == ssVertical || s == ssBoth);
    BottomPanel->SetVisible(s == ssHorizontal || s == ssBoth);
}

// Page editing needs a registered designer class, a connected report, and the report's
// ModifyPrepared flag.
bool TRMPreview::CanModifyPages() const { return RMDesignerClass && report_ && report_->ModifyPrepared; }

int TRMPreview::PageCount() const { return report_ ? report_->EMFPages.Count() : 0; }

void TRMPreview::ShowReport(TRMReport* report) {
    Connect(report);
    // Other InitialZoom values keep the current mode.
    switch (report->InitialZoom) {
    case pzPageWidth: mode_ = zmPageWidth; break;
    case pzOnePage: mode_ = zmWholePage; break;
    case pzTwoPages: mode_ = zmTwoPages; break;
    default: break;
    }
    curPage_ = 1;
    RedrawPages(true);
}

void TRMPreview::Resize() {
    TPanel::Resize();
    LayoutPages();
}

void TRMPreview::updatePageStatus() {
    if (PageCount() == 0) {
        StatusLabel->SetCaption("");
        return;
    }
    StatusLabel->SetCaption("页 " + std::to_string(curPage_) + "/" + std::to_string(PageCount()));
    // OnPageChanged fires only when there are pages.
    if (OnPageChanged) OnPageChanged(this);
}

void TRMPreview::statusChange() {
    if (OnStatusChange) OnStatusChange(this);
}

void TRMPreview::LayoutPages() {
    // The buttons are stacked from the bottom and the bar takes what is left: with a strip height
    // of 300, PgDn sits at 284, PgUp at 268, and the bar is 267 high.
    BtnPgDn->SetTop(std::max(0, RightPanel->Height() - 16));
    BtnPgUp->SetTop(std::max(0, BtnPgDn->Top() - 16));
    VScrollBar->SetHeight(std::max(1, BtnPgUp->Top() - 1));
    // When the right strip shows, the horizontal bar stops 16 pixels short so that it ends under
    // the vertical bar.
    HScrollBar->SetWidth(std::max(1, BottomPanel->Width() - HScrollBar->Left() - (RightPanel->Visible() ? 16 : 0)));
    int n = PageCount();
    if (!report_ || n == 0) {
        paintAllowed_ = false;
        DrawPanel->Invalidate();
        return;
    }
    // Paint only fills while this is false, so it never reads a half-updated desk.
    paintAllowed_ = false;
    auto& pages = report_->EMFPages;
    // Fit modes scale to the current page's size, so with mixed paper the current page is the one
    // that fits.
    int cur = std::clamp(curPage_, 1, n) - 1;
    int W = std::max(1, pages[cur].PageWidth), H = std::max(1, pages[cur].PageHeight);
    int pw = std::max(1, DrawPanel->Width()), ph = std::max(1, DrawPanel->Height());
    const TSize page{W, H};
    switch (mode_) {
    case zmPageWidth: scale_ = TPageDesk::FitScale(pfPageWidth, page, pw, ph); break;
    case zmWholePage: scale_ = TPageDesk::FitScale(pfWholePage, page, pw, ph); break;
    case zmTwoPages: scale_ = TPageDesk::FitScale(pfTwoPages, page, pw, ph); break;
    // The printer mode uses the fixed ratio 600/96 = 6.25, and zmPercent keeps the scale_ it
    // already has.
    case zmPrinter: scale_ = 600.0 / 96.0; break;
    default: break;
    }
    // Same range as SetZoom's 5 % to 2000 %.
    scale_ = std::clamp(scale_, 0.05, 20.0);
    std::vector<TSize> sizes;
    for (int i = 0; i < n; ++i)
        sizes.push_back(
            {int(std::lround(pages[i].PageWidth * scale_)), int(std::lround(pages[i].PageHeight * scale_))});
    desk_.LayOut(sizes, pw, ph, mode_ == zmWholePage ? 1 : mode_ == zmTwoPages ? 2 : 0);
    const int hmax = desk_.ScrollMaxX(), vmax = desk_.ScrollMaxY();
    // scrolling_ stops vScroll from changing the current page while the bars are reset.
    scrolling_ = true;
    HScrollBar->SetMax(hmax);
    HScrollBar->SetEnabled(hmax != 0);
    VScrollBar->SetMax(vmax);
    VScrollBar->SetEnabled(vmax != 0);
    // Only the horizontal position is pulled into range here; ScrollToCurrentPage sets the
    // vertical one next.
    if (HScrollBar->Position() > hmax) HScrollBar->SetPosition(hmax);
    offsetX_ = -HScrollBar->Position();
    scrolling_ = false;
    // Any relayout, such as a resize or a zoom change, brings the current page back to the top.
    ScrollToCurrentPage();
    paintAllowed_ = true;
    DrawPanel->Invalidate();
    // Lets the owner refresh its zoom display.
    statusChange();
}

void TRMPreview::ScrollToCurrentPage() {
    if (!report_ || PageCount() == 0 || desk_.Count() == 0) return;
    report_->EMFPages.CurPageNo = curPage_;
    // Clamped to the bar's range, so the last pages, which cannot reach the top, stop at the
    // bottom of the range.
    int target = std::clamp(desk_.ScrollTopOf(curPage_ - 1), 0, VScrollBar->Max());
    scrolling_ = true;
    VScrollBar->SetPosition(target);
    scrolling_ = false;
    offsetY_ = -VScrollBar->Position();
    DrawPanel->Invalidate();
}

void TRMPreview::vScroll() {
    offsetY_ = -VScrollBar->Position();
    DrawPanel->Invalidate();
    // Positions set from code under scrolling_ only move the view.
    if (scrolling_) return;
    // The page at the top line becomes current.
    const int i = desk_.PageAtLine(VScrollBar->Position() + kGap + 1);
    if (i >= 0 && curPage_ != i + 1) {
        curPage_ = i + 1;
        if (report_) report_->EMFPages.CurPageNo = curPage_;
        updatePageStatus();
    }
}

void TRMPreview::hScroll() {
    offsetX_ = -HScrollBar->Position();
    DrawPanel->Invalidate();
}

TPoint TRMPreview::pagePoint(int page, int x, int y) const {
    const TRect& r = desk_.Rect(page);
    // Maps panel pixels to page units. With scale 0.5, x=120, a bar position of 100 and a page
    // left edge of 20, the result is (120+100−20)/0.5 = 400.
    return TPoint(int(std::lround((x - offsetX_ - r.Left) / scale_)), int(std::lround((y - offsetY_ - r.Top) / scale_)));
}

int TRMPreview::pageAt(TPoint p) const { return desk_.PageAt(p); }

void TRMPreview::RedrawPages(bool reset) {
    // The last percent zoom is restored first; fit modes override it in LayoutPages.
    scale_ = percentScale_;
    // A reset returns the view to page 1 and the top-left corner.
    if (reset) {
        curPage_ = 1;
        offsetX_ = offsetY_ = 0;
        scrolling_ = true;
        HScrollBar->SetPosition(0);
        VScrollBar->SetPosition(0);
        scrolling_ = false;
    }
    updatePageStatus();
    LayoutPages();
    // Every page is marked hidden and its unpacked form freed; the next Paint marks and draws the
    // visible ones again.
    if (report_)
        for (int i = 0; i < PageCount(); ++i) {
            report_->EMFPages[i].Visible = false;
            report_->EMFPages.FreeUnpacked(i);
        }
    DrawPanel->Invalidate();
}

void TRMPreview::GotoPage(int n) {
    if (PageCount() == 0) return;
    // Out-of-range numbers are clamped: 0 gives page 1, and 99 with 5 pages gives page 5.
    curPage_ = std::clamp(n, 1, PageCount());
    ScrollToCurrentPage();
    updatePageStatus();
}

void TRMPreview::SetZoom(double percent) {
    // For example, 150 gives a scale of 1.5, which is also stored in percentScale_ so that
    // RedrawPages returns to it.
    scale_ = std::clamp(percent, 5.0, 2000.0) / 100;
    mode_ = zmPercent;
    percentScale_ = scale_;
    LayoutPages();
    DrawPanel->Repaint();
    statusChange();
}

void TRMPreview::setZoomMode(TRMZoomMode m) {
    mode_ = m;
    LayoutPages();
    DrawPanel->Repaint();
    statusChange();
}

void TRMPreview::PageWidth() { setZoomMode(zmPageWidth); }
void TRMPreview::OnePage() { setZoomMode(zmWholePage); }
void TRMPreview::TwoPages() { setZoomMode(zmTwoPages); }
// Without any installed printer this falls back to page width.
void TRMPreview::PrinterZoom() { setZoomMode(Printer()->Printers().empty() ? zmPageWidth : zmPrinter); }

void TRMPreview::Print() {
    if (!report_ || PageCount() == 0) return;
    // The report is told the current page before it prints.
    report_->EMFPages.CurPageNo = curPage_;
    try {
        report_->PrintPreparedReport();
    } catch (const Exception& e) {
        // A failed print shows a message; the view is laid out again either way.
        ShowMessage("打印失败：" + e.Message);
    }
    RedrawPages();
}

void TRMPreview::PrintCurrentPage() {
    if (!report_ || PageCount() == 0) return;
    // The print dialog is turned off for this call only and restored afterwards; the page range is
    // the current page number as text, with one copy.
    bool dlg = report_->ShowPrintDialog;
    report_->ShowPrintDialog = false;
    try {
        report_->PrintPreparedReport(std::to_string(curPage_), 1, report_->DefaultCollate);
    } catch (const Exception& e) {
        ShowMessage("打印失败：" + e.Message);
    }
    report_->ShowPrintDialog = dlg;
    RedrawPages();
}

void TRMPreview::Find() {
    if (!report_) return;
    TRMPreviewSearchForm f(this);
    f.edtSearchTxt->SetText(findText_);
    f.chkCaseSensitive->SetChecked(caseSensitive_);
    f.chkWholewords->SetChecked(wholeWords_);
    // Cancel or empty text ends silently; only an actual miss reports.
    if (f.ShowModal() != mrOk || f.edtSearchTxt->Text().empty()) return;
    if (!FindText(f.edtSearchTxt->Text(), f.chkCaseSensitive->Checked(), f.chkWholewords->Checked(),
                  f.rdbFromFirst->Checked()))
        ShowMessage("未找到 \"" + f.edtSearchTxt->Text() + "\"。");
}

bool TRMPreview::FindText(const std::string& text, bool cs, bool words, bool fromStart) {
    // When the search is case-insensitive the stored text is upper-cased, matching FindNext's
    // upper-casing of each text record.
    findText_ = cs ? text : AnsiUpperCase(text);
    caseSensitive_ = cs;
    wholeWords_ = words;
    if (fromStart) {
        findPage_ = 0;
        findRecord_ = 0;
    } else {
        ContinueFromCurrentPage();
    }
    return FindNext();
}

void TRMPreview::ContinueFromCurrentPage() {
    // On the page of the last hit the search goes on after it.
    if (findPage_ != curPage_ - 1) {
        findPage_ = curPage_ - 1;
        findRecord_ = 0;
    }
}

bool TRMPreview::FindNext() {
    found_ = false;
    if (!report_ || findText_.empty()) return false;
    auto& pages = report_->EMFPages;
    // After a miss, findPage_ equals PageCount, so further FindNext calls find nothing until
    // FindText moves the cursor again.
    for (; findPage_ < PageCount(); ++findPage_) {
        auto& rec = pages[findPage_];
        TMetafile mf;
        // The page is drawn at full size (scale 1) into a throwaway metafile canvas, so each text
        // record's bounds come out in page units.
        TMetafileCanvas c(&mf);
        rec.Visible = true;
        pages.Draw(findPage_, &c, TRect(0, 0, rec.PageWidth, rec.PageHeight));
        auto texts = c.TextRecords();
        for (int k = findRecord_; k < int(texts.size()); ++k) {
            std::string t = caseSensitive_ ? texts[size_t(k)]->Text : AnsiUpperCase(texts[size_t(k)]->Text);
            bool hit = wholeWords_ ? RMMatchWholeWord(t, findText_) : t.find(findText_) != std::string::npos;
            if (!hit) continue;
            found_ = true;
            foundRect_ = texts[size_t(k)]->Bounds;
            // The next call resumes after this record, on the same page.
            findRecord_ = k + 1;
            markPage_ = findPage_;
            curPage_ = findPage_ + 1;
            pages.CurPageNo = curPage_;
            updatePageStatus();
            // Scroll so that the hit is inside the panel.
            const TRect& R = desk_.Rect(findPage_);
            int y = int(std::lround(foundRect_.Top * scale_)), h = int(std::lround(foundRect_.Height() * scale_));
            int x = int(std::lround(foundRect_.Left * scale_)), w = int(std::lround(foundRect_.Width() * scale_));
            int ph = DrawPanel->Height(), pw = DrawPanel->Width();
            scrolling_ = true;
            // If the hit would fall below the panel, its bottom is put kGap above the panel's
            // bottom edge; otherwise the page top is put kGap below the panel's top edge. For
            // example, with ph 500, kGap 10, h 20 and y 600, the position becomes R.Top+130 and
            // the hit shows at 470–490.
            if (y + kGap > ph - h)
                VScrollBar->SetPosition(std::clamp(R.Top + y - ph + kGap + h, 0, VScrollBar->Max()));
            else
                VScrollBar->SetPosition(std::clamp(R.Top - kGap, 0, VScrollBar->Max()));
            // The same test horizontally: a hit past the right edge is brought kGap inside it, and
            // otherwise the view returns to the left edge.
            if (R.Left + x > pw - w)
                HScrollBar->SetPosition(std::clamp(R.Left + x - pw + kGap + w, 0, HScrollBar->Max()));
            else
                HScrollBar->SetPosition(0);
            scrolling_ = false;
            // The offsets are taken from the bars' final positions, and painting is enabled so
            // that the red box shows at once.
            offsetY_ = -VScrollBar->Position();
            offsetX_ = -HScrollBar->Position();
            paintAllowed_ = true;
            DrawPanel->Invalidate();
            return true;
        }
        // A page with no further hit is hidden and freed again, and the next page is searched from
        // its first record.
        rec.Visible = false;
        pages.FreeUnpacked(findPage_);
        findRecord_ = 0;
    }
    return false;
}

void TRMPreview::PageSetup() {
    // Pages opened from a prepared-report file cannot be built again:
    // a rebuild would put the design's pages in their place.
    if (!report_ || PageCount() == 0 || !report_->CanRebuild) return;
    // The printer index is captured before the dialog so that ChangePrinter gets the old printer
    // as well as the new choice.
    const int printerBefore = RMPrinter()->PrinterIndex();
    TRMPageSetupForm f(this, report_);
    // Columns belong to the design; the preview sets paper and margins.
    f.edtColCount->SetEnabled(false);
    f.edtColGap->SetEnabled(false);
    // Cancelling leaves the report and the pages untouched.
    if (f.ShowModal() != mrOk) return;
    // The report takes the printer chosen, by name, and keeps the new
    // paper and margins in its settings.
    if (f.ChosenPrinter() != f.ShownPrinter()) report_->ChangePrinter(printerBefore, f.ChosenPrinter());
    report_->SaveReportOptions.SaveReportSetting(report_);
    // The new paper takes effect by building again.
    report_->PrepareReport();
    // The old hit belongs to pages that the rebuild replaced, so it is cleared.
    markPage_ = -1;
    found_ = false;
    RedrawPages(true);
}

bool TRMPreview::LoadFromFiles(const std::vector<std::string>& files) {
    if (!report_ || files.empty()) return false;
    // The first file replaces the current pages; if it fails to load, nothing else is tried.
    if (!report_->LoadPreparedReport(files[0], true)) return false;
    // Further files are appended page by page.
    for (size_t i = 1; i < files.size(); ++i) {
        if (!FileExists(files[i])) continue;
        TRMReport other;
        if (!other.LoadPreparedReport(files[i])) continue;
        // The other report's pages pass through a stream into a temporary report, and their page
        // data and paper settings are copied onto newly inserted pages.
        TMemoryStream m;
        other.EMFPages.SaveToStream(m);
        int before = report_->EMFPages.Count();
        TRMReport tmp;
        m.SetPosition(0);
        tmp.EMFPages.LoadFromStream(m);
        for (int p = 0; p < tmp.EMFPages.Count(); ++p) {
            // Each copy goes to the end, with the second argument naming the page before it, or 0
            // when there is none.
            report_->EMFPages.InsertPage(before + p, before + p - 1 >= 0 ? before + p - 1 : 0);
            auto& dst = report_->EMFPages[before + p];
            auto& src = tmp.EMFPages[p];
            dst.Stream = src.Stream;
            dst.PageWidth = src.PageWidth;
            dst.PageHeight = src.PageHeight;
            dst.PaperSize = src.PaperSize;
            dst.PaperWidth = src.PaperWidth;
            dst.PaperHeight = src.PaperHeight;
            dst.Orientation = src.Orientation;
            dst.Margins = src.Margins;
            dst.BkPictureIndex = 255;
        }
    }
    curPage_ = 1;
    markPage_ = -1;
    found_ = false;
    RedrawPages(true);
    return true;
}

void TRMPreview::SaveToFile(const std::string& fileName, int filterIndex) {
    if (!report_ || PageCount() == 0) return;
    // Indices 2 and up map to export filters, offset by 2, so index 3 uses filter 1; all other
    // indices save the prepared report.
    if (filterIndex >= 2 && filterIndex - 2 < RMGetExportFilterCount()) {
        // An export filter's entry: the file takes the filter's extension
        // ("*.xlsx" gives ".xlsx").
        const TRMExportFilterInfo& f = RMGetExportFilter(filterIndex - 2);
        // A mask of one character or less gives no extension.
        std::string ext = f.Mask.size() > 1 ? f.Mask.substr(1) : "";
        ExportTo(f.Filter, ChangeFileExt(fileName, ext));
        return;
    }
    // The prepared-report entry always writes ".rmp".
    report_->SavePreparedReport(ChangeFileExt(fileName, ".rmp"));
}

bool TRMPreview::ExportTo(TRMExportFilter* filter, const std::string& fileName) {
    if (!report_ || PageCount() == 0) return false;
    bool ok = false;
    try {
        // The view is laid out again whether or not the export succeeds; an exception shows a
        // message and yields false.
        ok = report_->ExportTo(filter, fileName);
    } catch (const Exception& e) {
        ShowMessage("导出失败：" + e.Message);
    }
    RedrawPages();
    return ok;
}

void TRMPreview::AddPage() {
    if (!report_ || PageCount() == 0) return;
    // Appends after the last page, passing the last page's index.
    report_->EMFPages.InsertPage(PageCount(), PageCount() - 1);
    RedrawPages();
}

void TRMPreview::InsertPageBefore() {
    if (!report_ || PageCount() == 0) return;
    // The index is clamped to the last page, and the new page goes before the current one.
    int at = std::min(curPage_, PageCount()) - 1;
    report_->EMFPages.InsertPage(at, at);
    report_->Modified = true;
    RedrawPages();
}

void TRMPreview::InsertPageAfter() {
    if (!report_ || PageCount() == 0) return;
    // With the current page past the end, this falls back to appending.
    if (curPage_ > PageCount()) {
        AddPage();
    } else {
        report_->EMFPages.InsertPage(curPage_, curPage_ - 1);
        RedrawPages();
    }
    report_->Modified = true;
}

void TRMPreview::DeletePage(int index) {
    // Indices out of range are refused, and so is deleting the only page; a confirmation is asked
    // first, and the view returns to page 1.
    if (!report_ || index < 0 || index >= PageCount() || PageCount() <= 1) return;
    if (Application->MessageBox("删除该页吗?", "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    report_->EMFPages.Delete(index);
    report_->Modified = true;
    RedrawPages(true);
}

bool TRMPreview::EditPage(int index) {
    if (!CanModifyPages() || index < 0 || index >= PageCount()) return false;
    // The report's result is returned, and the view is laid out again either way.
    bool r = report_->EditPreparedPage(index);
    RedrawPages();
    return r;
}
