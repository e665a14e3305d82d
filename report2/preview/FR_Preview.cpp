/*
 * Shows a report's prepared pages, in a window of its own or inside a panel on a form, and runs
 * the commands on them. TfrPreviewForm takes the report's EMFPages by swapping them into its own
 * list (TakePages) and swaps them back (ReturnPages); while they are shown the report's list is
 * empty, so commands working through the report first hand the pages back and take them again
 * afterwards. TfrPBox paints the pages that desk_ lays out at Scale, shifted by OffsetX/OffsetY,
 * and turns the mouse into page choice, object clicks and drag scrolling. TfrPreview moves a
 * hidden window's page area and toolbar into a panel.
 */
#include "report2/preview/FR_Preview.h"

#include <algorithm>
#include <cmath>

#include "Application.h"
#include "Dialogs.h"
#include "PaperTable.h"
#include "Printers.h"
#include "Registry.h"
#include "ScopeExit.h"
#include "Screen.h"
#include "Shell.h"
#include "SysUtils.h"
#include "designkit/DesignKit.h"
#include "report2/model/FR_Designer.h"
#include "report2/model/FR_ExportFilter.h"
#include "report2/model/FR_Report.h"
#include "report2/print/FR_Printer.h"

// Zoom and zoom mode shared by every preview window: SetZoom stores them and ResetView starts each
// view from them, so a new window opens at the zoom the last one left.
double TfrPreviewForm::LastZoom = 1.0;
TfrPreviewZoom TfrPreviewForm::LastZoomMode = pzDefault;
const char* const TfrPreviewForm::HelpFileName = "FRuser.hlp";

namespace {

// Rounds to the nearest integer; under the default rounding mode a half goes to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int rnd(double v) { return int(std::nearbyint(v)); }

int paperWidth(TfrPageInfo& p) { return p.PrinterMetrics[pmPageW]; }
int paperHeight(TfrPageInfo& p) { return p.PrinterMetrics[pmPageH]; }

// The help file is asked for a topic by its context number; without the
// file the person is told where it was looked for, as the program's other
// help commands do.
void requestContextHelp(intptr_t context) {
    const std::string command =
        std::string("HH.exe ") + TfrPreviewForm::HelpFileName + "::/" + std::to_string(context);
    // An empty target means the help file was not found; the message then names the path that was
    // tried.
    if (HelpTarget(command).empty())
        Application->MessageBox("帮助文件不存在：" + HelpFilePath(command), "信息", MB_OK | MB_ICONINFORMATION);
    else
        WinExecHelp(command);
}

} // namespace

// CurrentReport, OutputReport and PrintingMode are set even when there are no pages to show. An
// attached panel wins over the output hook, and the hook over a new window. A modal window has no
// owner and is deleted here once ShowReport returns from ShowModal; a modeless one is owned by the
// report and frees itself when it closes (see DoClose).
void TfrReport::ShowPrepared() {
    CurrentReport = OutputReport = this;
    PrintingMode = true;
    if (EMFPages.Count() == 0) return;
    if (Preview) {
        Preview->AttachReport(this);
        return;
    }
    if (OutputHooks().ShowPrepared) {
        OutputHooks().ShowPrepared(this);
        return;
    }
    auto* form = new TfrPreviewForm(ModalPreview ? nullptr : this);
    form->SetCaption("预览" + (Title.empty() ? std::string() : " - " + Title));
    form->ShowReport(this);
    if (ModalPreview) delete form;
}

void TfrReport::withOwnPages(const std::function<void()>& job) {
    // A panel showing this report holds its pages and left it an empty
    // list: they come back for the job and go to the panel again after it.
    TfrPreview* panel =
        Preview && EMFPages.Count() == 0 && Preview->Report() == this && Preview->Window()->Pages ? Preview : nullptr;
    if (panel) panel->DetachReport();
    // Runs on every way out of job, an exception included, and reattaches only if the report still
    // names the same panel.
    ScopeExit back([&] {
        if (panel && Preview == panel) panel->AttachReport(this);
    });
    job();
}

// ------------------------------------------------------------------ surface

TfrPBox::TfrPBox(TComponent* owner, TfrPreviewForm* form) : TCustomControl(owner), form_(form) {}

// Each paint works out which pages meet the clip rectangle, draws the grey desk, then white sheets
// with a shadow line along their bottom and right, then the page contents, then the mark of the
// last find. Pages that throw while drawing are collected and named together in one exception
// after the surface is painted, so pages 3 and 5 give a single message naming "3, 5".
void TfrPBox::Paint() {
    TCanvas* c = Canvas();
    const TRect client(0, 0, Width(), Height());
    TfrPreviewForm* f = form_;
    // FormResize and FindNext clear this while they change layout and scroll position, so a paint
    // arriving in between draws nothing.
    if (!f->paintEnabled_) return;
    if (f->PageCount() == 0) {
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(client);
        return;
    }
    TfrEMFPages& pages = *f->Pages;
    const int n = pages.Count();
    const TPoint offset{f->OffsetX, f->OffsetY};
    const std::vector<char> visible = f->desk_.ShownPages(offset, Height(), c->ClipRect());
    for (int i = 0; i < n; ++i) pages[i].Visible = visible[size_t(i)];
    f->desk_.PaintDesk(c, client, offset, visible, TColor(0x808080));
    for (int i = 0; i < n; ++i) {
        if (!visible[size_t(i)]) continue;
        const TRect r = f->desk_.OnSurface(i, offset);
        c->Pen()->SetColor(clBlack);
        c->Pen()->SetWidth(1);
        c->Brush()->SetColor(clWhite);
        c->Rectangle(r);
        c->MoveTo(r.Left + 1, r.Bottom);
        c->LineTo(r.Right, r.Bottom);
        c->LineTo(r.Right, r.Top + 1);
    }
    std::vector<int> unreadable;
    for (int i = 0; i < n; ++i) {
        const TRect r = f->desk_.OnSurface(i, offset);
        if (!visible[size_t(i)]) {
            // Pages out of view still go to DrawPage, with Visible false and an empty rectangle,
            // as ResetView and FindNext also hand them over.
            pages.DrawPage(i, c, TRect(0, 0, 0, 0));
            continue;
        }
        // A page whose objects cannot be read stays blank; it is said once
        // which page it is, not again at every paint.
        if (f->damaged_.count(&pages[i])) continue;
        TfrPageInfo& p = pages[i];
        try {
            drawPage(i, r);
        } catch (const Exception&) {
            // The page loses its objects and, being in damaged_, is skipped by later paints until
            // TakePages clears the set.
            p.Page.reset();
            f->damaged_.insert(&p);
            unreadable.push_back(i);
        }
    }
    paintMark();
    if (!unreadable.empty()) {
        std::string list;
        for (int i : unreadable) list += (list.empty() ? "" : ", ") + IntToStr(i + 1);
        throw Exception("第 " + list + " 页已损坏, 无法读取.");
    }
}

// With MarginsOn the page fills its whole sheet rectangle; otherwise it is drawn in the printable
// area, placed at the printer offset plus the margin and sized to the printable width and height
// less both margins, all times Scale. For example, offset 20, left margin 40 and Scale 0.5 put the
// area 30 pixels in from the sheet's left edge.
void TfrPBox::drawPage(int i, const TRect& r) {
    TfrEMFPages& pages = *form_->Pages;
    TfrPageInfo& p = pages[i];
    if (p.MarginsOn) {
        pages.DrawPage(i, Canvas(), r);
        return;
    }
    const double s = form_->Scale;
    const auto& m = p.PrinterMetrics;
    const int left = r.Left + rnd((m[pmOffX] + p.Margins.Left) * s);
    const int top = r.Top + rnd((m[pmOffY] + p.Margins.Top) * s);
    pages.DrawPage(i, Canvas(),
                   TRect(left, top, left + rnd((m[pmPrnW] - p.Margins.Left - p.Margins.Right) * s),
                         top + rnd((m[pmPrnH] - p.Margins.Top - p.Margins.Bottom) * s)));
}

void TfrPBox::paintMark() {
    TCanvas* c = Canvas();
    TfrPreviewForm* f = form_;
    const int n = f->Pages->Count();
    const TPoint offset{f->OffsetX, f->OffsetY};
    // The text found last shows inverted, line by line, until the view
    // scrolls or zooms away from where it was found.
    if (f->markPage_ >= 0 && f->markPage_ < n && f->markOffset_.X == offset.X && f->markOffset_.Y == offset.Y &&
        f->markScale_ == f->Scale) {
        const TRect r = f->desk_.OnSurface(f->markPage_, offset);
        const TRect& found = f->FoundRect;
        // FoundRect is in page units: a Left of 100 at Scale 1.5 puts the mark 150 pixels right of
        // the sheet's left edge.
        const int tx = r.Left + rnd(found.Left * f->Scale), ty = r.Top + rnd(found.Top * f->Scale);
        const int tw = rnd(found.Width() * f->Scale), th = rnd(found.Height() * f->Scale);
        c->Pen()->SetColor(clWhite);
        c->Pen()->SetWidth(1);
        // The mark is one XOR line per pixel row from ty to ty + th inclusive; the pen goes back
        // to pmCopy afterwards so later drawing is not inverted.
        c->Pen()->SetMode(pmXor);
        for (int i = 0; i <= th; ++i) {
            c->MoveTo(tx, ty + i);
            c->LineTo(tx + tw, ty + i);
        }
        c->Pen()->SetMode(pmCopy);
    }
}

// The right button opens the context menu. A left press on a page makes it current and offers the
// click to the object under it, the point turned back into page units by dividing by Scale; when
// an object takes the click no drag starts. A left press elsewhere starts drag scrolling from (x,
// y); a double click never does.
void TfrPBox::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseDown(b, s, x, y);
    if (b == mbRight) {
        form_->contextMenu(ClientToScreen(TPoint(x, y)));
        return;
    }
    // Reset on every press, so DblClick edits only when this press landed on a page.
    pageUnderMouse_ = 0;
    if (b != mbLeft || form_->PageCount() == 0) return;
    const bool twice = s.Contains(ssDouble);
    const int px = x - form_->OffsetX, py = y - form_->OffsetY;
    if (const int i = form_->desk_.PageAt(TPoint{px, py}); i >= 0) {
        const TRect& r = form_->desk_.Rect(i);
        form_->CurrentPage = i + 1;
        pageUnderMouse_ = i + 1;
        form_->UpdatePageLabel();
        int cursor = crDefault;
        // A double click is left to DblClick, which reads pageUnderMouse_, and is not offered to
        // objects.
        if (twice) return;
        if (form_->Pages->ObjectAtPoint(i, TPoint(rnd((px - r.Left) / form_->Scale), rnd((py - r.Top) / form_->Scale)),
                                        cursor, true))
            return;
    }
    if (twice) return;
    dragging_ = true;
    dragX_ = x;
    dragY_ = y;
}

void TfrPBox::DblClick() {
    TCustomControl::DblClick();
    if (pageUnderMouse_ > 0) form_->editPage();
}

void TfrPBox::MouseMove(TShiftState s, int x, int y) {
    TCustomControl::MouseMove(s, x, y);
    if (!dragging_) return;
    // Dragging moves the bars against the mouse: a drag 30 pixels to the right lowers the
    // horizontal position by 30, so the page follows the pointer.
    form_->moveBar(form_->HScrollBar, dragX_ - x);
    form_->moveBar(form_->VScrollBar, dragY_ - y);
    dragX_ = x;
    dragY_ = y;
}

void TfrPBox::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseUp(b, s, x, y);
    dragging_ = false;
}

bool TfrPBox::DoMouseWheel(TShiftState s, int delta, TPoint p) {
    // Embedded, the wheel goes on to the host form, whose handler scrolls.
    if (form_->Embedded()) return false;
    return form_->MouseWheel(delta);
}

// ------------------------------------------------------------------ window

TfrPreviewForm::TfrPreviewForm(TComponent* owner) : TForm(owner) {
    // The window starts 900 by 660 at the screen's centre; KeyPreview lets keyDown see keys before
    // the focused control does.
    SetName("frPreviewForm");
    SetCaption("预览");
    SetClientWidth(900);
    SetClientHeight(660);
    SetKeyPreview(true);
    SetShowHint(true);
    SetPosition(poScreenCenter);
    build();
}

// The help-picking wait ends, the application's help file goes back if this window replaced it,
// and the pages return to the report so that they outlive the window.
TfrPreviewForm::~TfrPreviewForm() {
    helpPick_.Leave(this);
    if (helpFileSet_) Application->SetHelpFile(savedHelpFile_);
    ReturnPages();
}

void TfrPreviewForm::build() {
    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(33);
    Panel1->SetBorderWidth(4);
    Panel1->SetCaption("");
    // Items line up from the left in the order they are made.
    int x = 0;
    // Each button moves the running x on by its width and each separator by its own, so the order
    // of the calls below is the toolbar's order.
    auto button = [&](const char* name, const std::string& caption, const std::string& hint, int width) {
        auto* b = new TfrTBButton(this);
        b->SetName(name);
        b->SetLeft(x);
        b->SetWidth(width);
        b->SetParent(Panel1);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetShowHint(true);
        b->SetGrayedInactive(false);
        x += width;
        return b;
    };
    auto separator = [&](const char* name) {
        auto* s = new TfrTBSeparator(this);
        s->SetName(name);
        s->SetLeft(x);
        s->SetDrawBevel(false);
        s->SetParent(Panel1);
        x += s->Width();
        return s;
    };
    // FormResize replaces this caption with the scale in use.
    ZoomBtn = button("ZoomBtn", "100%", "放缩", 53);
    ZoomBtn->SetMargin(3);
    frTBSeparator1 = separator("frTBSeparator1");
    LoadBtn = button("LoadBtn", "打开", "打开报表", 40);
    SaveBtn = button("SaveBtn", "保存", "保存报表", 40);
    PrintBtn = button("PrintBtn", "打印", "打印报表", 40);
    PageSetupBtn = button("PageSetupBtn", "页面设置", "", 64);
    frTBSeparator2 = separator("frTBSeparator2");
    FindBtn = button("FindBtn", "查找", "查找文本", 40);
    HelpBtn = button("HelpBtn", "帮助", "显示帮助", 40);
    // Down while the window waits for the press on a control.
    HelpBtn->SetGroupIndex(1);
    HelpBtn->SetAllowAllUp(true);
    frTBSeparator3 = separator("frTBSeparator3");
    ExitBtn = button("ExitBtn", "关闭", "关闭预览", 40);
    // Help topics of the controls.
    ZoomBtn->SetTag(200);
    LoadBtn->SetTag(201);
    SaveBtn->SetTag(202);
    PrintBtn->SetTag(203);
    // The page-setup button shares the print button's help topic 203.
    PageSetupBtn->SetTag(203);
    FindBtn->SetTag(204);
    ExitBtn->SetTag(205);
    ZoomBtn->OnClick = [this](TObject*) { showZoomMenu(); };
    LoadBtn->OnClick = [this](TObject*) { load(); };
    SaveBtn->OnClick = [this](TObject*) { save(); };
    PrintBtn->OnClick = [this](TObject*) { print(); };
    PageSetupBtn->OnClick = [this](TObject*) { pageSetup(); };
    FindBtn->OnClick = [this](TObject*) { find(); };
    // Pressing the button down starts the wait; MouseUp then asks for help on the Tag of the
    // control that was pressed.
    HelpBtn->OnClick = [this](TObject*) {
        if (HelpBtn->Down()) helpPick_.Enter(this);
    };
    ExitBtn->OnClick = [this](TObject*) { Close(); };

    PreviewPanel = new TPanel(this);
    PreviewPanel->SetName("PreviewPanel");
    PreviewPanel->SetParent(this);
    PreviewPanel->SetAlign(alClient);
    PreviewPanel->SetBevelOuter(bvNone);
    PreviewPanel->SetCaption("");

    BPanel = new TPanel(this);
    BPanel->SetName("BPanel");
    BPanel->SetParent(PreviewPanel);
    BPanel->SetAlign(alBottom);
    BPanel->SetHeight(18);
    BPanel->SetCaption("");
    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(BPanel);
    Label1->SetBounds(4, 2, 120, 14);
    Label1->SetCaption("");
    Label1->SetTag(206);
    HScrollBar = new TScrollBar(this);
    HScrollBar->SetName("HScrollBar");
    HScrollBar->SetParent(BPanel);
    HScrollBar->SetKind(sbHorizontal);
    HScrollBar->SetBounds(130, 1, 700, 16);

    RPanel = new TPanel(this);
    RPanel->SetName("RPanel");
    RPanel->SetParent(PreviewPanel);
    RPanel->SetAlign(alRight);
    RPanel->SetWidth(16);
    RPanel->SetBevelOuter(bvNone);
    RPanel->SetCaption("");
    VScrollBar = new TScrollBar(this);
    VScrollBar->SetName("VScrollBar");
    VScrollBar->SetParent(RPanel);
    VScrollBar->SetKind(sbVertical);
    VScrollBar->SetBounds(0, 0, 16, 100);
    // Each arrow is a 7 by 4 bitmap with a black triangle on olive, olive being the transparent
    // colour; the buttons step CurrentPage by one and goToPage clamps the result.
    auto pageButton = [&](const char* name, bool up) {
        auto* b = new TfrSpeedButton(this);
        b->SetName(name);
        b->SetParent(RPanel);
        b->SetBounds(0, 0, 16, 16);
        TBitmap bmp;
        bmp.SetSize(7, 4);
        bmp.Canvas()->Brush()->SetColor(clOlive);
        bmp.Canvas()->FillRect(TRect(0, 0, 7, 4));
        bmp.Canvas()->Brush()->SetColor(clBlack);
        bmp.Canvas()->Pen()->SetColor(clBlack);
        if (up)
            bmp.Canvas()->Polygon({TPoint(3, 0), TPoint(6, 3), TPoint(0, 3)});
        else
            bmp.Canvas()->Polygon({TPoint(0, 0), TPoint(6, 0), TPoint(3, 3)});
        bmp.SetTransparentMode(tmFixed);
        bmp.SetTransparentColor(clOlive);
        b->SetGlyph(&bmp);
        b->SetHint(up ? "上一页" : "下一页");
        b->OnClick = [this, up](TObject*) { goToPage(CurrentPage + (up ? -1 : 1)); };
        return b;
    };
    PgUp = pageButton("PgUp", true);
    PgDown = pageButton("PgDown", false);
    RPanel->OnResize = [this](TObject*) { placeStrips(); };
    BPanel->OnResize = [this](TObject*) { placeStrips(); };
    for (TScrollBar* b : {HScrollBar, VScrollBar}) {
        b->SetSmallChange(10);
        b->SetLargeChange(200);
        b->SetTabStop(false);
    }
    VScrollBar->OnChange = [this](TObject*) {
        // OffsetY is the negated bar position: at position 500 everything is drawn 500 pixels
        // higher.
        OffsetY = -VScrollBar->Position();
        // The page under the view's top line becomes current.
        if (const int i = desk_.PageAtLine(VScrollBar->Position() + TPageDesk::Gap + 1); i >= 0) CurrentPage = i + 1;
        UpdatePageLabel();
        PBox->Invalidate();
    };
    HScrollBar->OnChange = [this](TObject*) {
        OffsetX = -HScrollBar->Position();
        PBox->Invalidate();
    };

    PBox = new TfrPBox(this, this);
    PBox->SetName("PBox");
    PBox->SetParent(PreviewPanel);
    PBox->SetTabStop(true);
    // Embedded, the window's key preview is out of reach: the surface takes
    // the keys itself (the window's preview consumes them first otherwise).
    PBox->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { keyDown(key, shift); };
    PBox->SetAlign(alClient);
    PBox->SetColor(TColor(0x808080));
    PBox->SetTag(207);
    PBox->OnResize = [this](TObject*) { FormResize(); };

    // Zoom items carry their percentage as Tag and the fit modes 1, 2 and 3; SetZoom decodes the
    // tag and checks the items by it, so no percentage may be 1, 2 or 3.
    ProcMenu = new TPopupMenu(this);
    ProcMenu->SetName("ProcMenu");
    const std::pair<int, const char*> items[] = {{200, "200%"},    {150, "150%"},     {100, "100%"},    {75, "75%"},
                                                 {50, "50%"},      {25, "25%"},       {10, "10%"},      {1, "页宽(&P)"},
                                                 {2, "全页(&W)"}, {3, "双页(&T)"}};
    int k = 0;
    for (auto [tag, caption] : items) {
        auto* m = new TMenuItem(this);
        m->SetName(tag > 3 ? "Zoom" + std::to_string(tag) : "N" + std::to_string(tag));
        m->SetCaption(caption);
        m->SetTag(tag);
        m->SetRadioItem(true);
        m->SetGroupIndex(1);
        m->SetChecked(tag == 100);
        m->OnClick = [this, tag](TObject*) { SetZoom(tag); };
        ProcMenu->Items()->Add(m);
        ++k;
    }
    auto pageItem = [&](const char* name, const char* caption, std::function<void()> act) {
        auto* m = new TMenuItem(this);
        m->SetName(name);
        m->SetCaption(caption);
        // Tag -1 is never a zoom tag, so SetZoom's check loop always leaves these items unchecked.
        m->SetTag(-1);
        if (act) m->OnClick = [act](TObject*) { act(); };
        ProcMenu->Items()->Add(m);
        return m;
    };
    N4 = pageItem("N4", "-", nullptr);
    N5 = pageItem("N5", "编辑页", [this] { editPage(); });
    N6 = pageItem("N6", "增加页", [this] { addPage(); });
    N7 = pageItem("N7", "删除页", [this] { removePage(); });
    // Hidden until contextMenu shows them for a report whose prepared pages may be edited.
    showPageItems(false);
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { keyDown(key, shift); };
}

// One wheel event of any size moves SmallChange (10) times WheelFactor pixels, up for a positive
// delta: WheelFactor 3 gives 30 pixels. False with no pages leaves the wheel to the caller.
bool TfrPreviewForm::MouseWheel(int delta) {
    if (PageCount() == 0 || delta == 0) return false;
    moveBar(VScrollBar, (delta > 0 ? -1 : 1) * VScrollBar->SmallChange() * WheelFactor);
    return true;
}

// True once a TfrPreview has moved the page area into itself.
bool TfrPreviewForm::Embedded() const { return PreviewPanel->Parent() != this; }

// The page buttons sit at the foot of the right strip and the vertical bar fills what is above
// them less 33 pixels (a strip 400 high gives a bar 367 high); the horizontal bar runs from its
// left edge to the strip's end, leaving room for the right strip when it shows.
void TfrPreviewForm::placeStrips() {
    const int h = RPanel->Height();
    PgDown->SetBounds(0, h - 16, 16, 16);
    PgUp->SetBounds(0, h - 32, 16, 16);
    VScrollBar->SetBounds(0, 0, 16, std::max(0, h - 33));
    const int left = HScrollBar->Left();
    HScrollBar->SetWidth(std::max(0, BPanel->Width() - left - (RPanel->Visible() ? RPanel->Width() : 0)));
}

void TfrPreviewForm::ApplyReportOptions() {
    if (!Report) return;
    // PreviewButtons is a bit set indexed by TfrPreviewButton; bit b set shows that button, and
    // the default 127 sets bits 0 to 6.
    const int bits = Report->PreviewButtons;
    auto has = [bits](TfrPreviewButton b) { return (bits >> int(b) & 1) != 0; };
    ZoomBtn->SetVisible(has(pbZoom));
    LoadBtn->SetVisible(has(pbLoad));
    SaveBtn->SetVisible(has(pbSave));
    PrintBtn->SetVisible(has(pbPrint));
    FindBtn->SetVisible(has(pbFind));
    PageSetupBtn->SetVisible(has(pbPageSetup));
    // Help and leaving belong to the window: inside a form of the program
    // neither is offered.
    HelpBtn->SetVisible(has(pbHelp) && Panel1->Parent() == this);
    ExitBtn->SetVisible(has(pbExit) && Panel1->Parent() == this);
    frTBSeparator1->SetVisible(ZoomBtn->Visible());
    frTBSeparator3->SetVisible(FindBtn->Visible() || HelpBtn->Visible());
    showPageItems(pagesEditable());
    // Printing needs at least one system printer; page setup also needs a design to build from
    // again.
    PrintBtn->SetEnabled(!Printer()->Printers().empty());
    // Pages read from a prepared-report file have no design to be built
    // again from.
    PageSetupBtn->SetEnabled(PrintBtn->Enabled() && Report->CanRebuild);
    // A report with its own InitialZoom sets the shared mode that the next ResetView starts from.
    if (Report->InitialZoom != pzDefault) LastZoomMode = Report->InitialZoom;
    // With the designer present its own setting decides the look.
    bool grayed = Report->GrayedButtons;
    // The designer form's GrayButtons value from the application's registry key replaces the
    // report's setting.
    if (DesignerClass)
        grayed = TRegIniFile("Software\\Zelvora\\" + Application->Title()).ReadBool("Form\\TfrDesignerForm", "GrayButtons",
                                                                                    false);
    for (int i = 0; i < Panel1->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TfrTBButton*>(Panel1->Controls(i))) b->SetGrayedInactive(grayed);
}

// Every reset starts from the shared zoom, clamps CurrentPage into 1..PageCount (1 when there are
// none), lays the pages out again and hands each to DrawPage as not visible so that the next paint
// decides afresh. With firstPage the view also goes back to page 1 at offset 0. Delete is offered
// only with more than one page, as removePage requires.
void TfrPreviewForm::ResetView(bool firstPage) {
    Scale = LastZoom;
    ZoomMode = LastZoomMode;
    if (firstPage) {
        CurrentPage = 1;
        OffsetX = OffsetY = 0;
        HScrollBar->SetPosition(0);
        VScrollBar->SetPosition(0);
    }
    CurrentPage = std::clamp(CurrentPage, 1, std::max(1, PageCount()));
    UpdatePageLabel();
    FormResize();
    for (int i = 0; i < PageCount(); ++i) {
        (*Pages)[i].Visible = false;
        Pages->DrawPage(i, PBox->Canvas(), TRect(0, 0, 0, 0));
    }
    N7->SetEnabled(PageCount() > 1);
    PBox->Invalidate();
}

bool TfrPreviewForm::pagesEditable() const { return Report && DesignerClass && Report->ModifyPrepared; }

void TfrPreviewForm::showPageItems(bool v) {
    for (TMenuItem* m : {N4, N5, N6, N7}) m->SetVisible(v);
}

// The page area's host may bring a menu of its own; else the zoom menu,
// with the page commands where they apply.
void TfrPreviewForm::contextMenu(TPoint screen) {
    if (PageCount() == 0) return;
    // The host's own popup menu, when the page area's parent has one, replaces the zoom menu.
    if (TPopupMenu* own = PreviewPanel->Parent() ? PreviewPanel->Parent()->PopupMenu() : nullptr) {
        own->Popup(screen.X, screen.Y);
        return;
    }
    showPageItems(pagesEditable());
    ProcMenu->Popup(screen.X, screen.Y);
}

void TfrPreviewForm::addPage() {
    if (!Report || PageCount() == 0 || Report->Pages.Count() == 0) return;
    // Inserted at index CurrentPage - 1 from the report's first design page, so on page 3 the new
    // page becomes page 3 and the old one page 4.
    Pages->Insert(CurrentPage - 1, Report->Pages[0]);
    ResetView(false);
}

void TfrPreviewForm::removePage() {
    // At least one page always stays; after a deletion the view goes back to the first page.
    if (PageCount() <= 1) return;
    if (Application->MessageBox("删除该页吗?", "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    Pages->Delete(CurrentPage - 1);
    ResetView(true);
}

void TfrPreviewForm::TakePages(TfrReport* report) {
    Report = report;
    // The window gets a new page list and swaps its contents with the report's; damaged_ holds
    // addresses of the former pages, so it is emptied.
    Pages = std::make_unique<TfrEMFPages>(report);
    Pages->Swap(report->EMFPages);
    damaged_.clear();
}

void TfrPreviewForm::ReturnPages() {
    // Without a report or a page list there is nothing to give back, so a second call does
    // nothing.
    if (!Report || !Pages) return;
    Report->EMFPages.Swap(*Pages);
    Pages.reset();
}

void TfrPreviewForm::ShowReport(TfrReport* report) {
    // The application's help file is saved only while this window has not replaced it, so
    // Activate's replacement is never saved as the original.
    if (!helpFileSet_) savedHelpFile_ = Application->HelpFile();
    TakePages(report);
    ApplyReportOptions();
    ResetView(true);
    if (report->ModalPreview)
        ShowModal();
    else
        Show();
}

// Fit modes work out Scale from the current page's paper and the surface's size; the fixed mode
// keeps Scale as it is. Each page is then sized at Scale (paper 2100 wide at 0.5 gives 1050
// pixels) and laid out with 1 for one page, 2 for two pages and 0 otherwise; the bars take the
// layout's ranges and the view scrolls to the current page.
void TfrPreviewForm::FormResize() {
    if (PageCount() == 0) return;
    paintEnabled_ = false;
    const int W = PBox->Width(), H = PBox->Height();
    TfrPageInfo& ref = (*Pages)[std::clamp(CurrentPage, 1, PageCount()) - 1];
    const int pw = std::max(1, paperWidth(ref)), ph = std::max(1, paperHeight(ref));
    switch (ZoomMode) {
    case pzPageWidth: Scale = TPageDesk::FitScale(pfPageWidth, TSize{pw, ph}, W, H); break;
    case pzOnePage: Scale = TPageDesk::FitScale(pfWholePage, TSize{pw, ph}, W, H); break;
    case pzTwoPages: Scale = TPageDesk::FitScale(pfTwoPages, TSize{pw, ph}, W, H); break;
    default: break;
    }
    // A scale of zero or less would give every page no size, so it becomes 0.01.
    if (Scale <= 0) Scale = 0.01;
    ZoomBtn->SetCaption(std::to_string(rnd(Scale * 100)) + "%");

    std::vector<TSize> sizes;
    for (int i = 0; i < PageCount(); ++i)
        sizes.push_back({rnd(paperWidth((*Pages)[i]) * Scale), rnd(paperHeight((*Pages)[i]) * Scale)});
    desk_.LayOut(sizes, W, H, ZoomMode == pzOnePage ? 1 : ZoomMode == pzTwoPages ? 2 : 0);
    const int hMax = desk_.ScrollMaxX(), vMax = desk_.ScrollMaxY();
    HScrollBar->SetMax(hMax);
    HScrollBar->SetEnabled(hMax != 0);
    VScrollBar->SetMax(vMax);
    VScrollBar->SetEnabled(vMax != 0);
    ScrollToCurrentPage();
    paintEnabled_ = true;
    PBox->Invalidate();
}

void TfrPreviewForm::moveBar(TScrollBar* bar, int by) {
    // Clamped to the bar's range: position 95 moved by 10 with a maximum of 100 stops at 100.
    bar->SetPosition(std::clamp(bar->Position() + by, bar->Min(), bar->Max()));
}

void TfrPreviewForm::ScrollToCurrentPage() {
    if (PageCount() == 0) return;
    const int top = desk_.ScrollTopOf(CurrentPage - 1);
    const int page = CurrentPage;
    VScrollBar->SetPosition(std::clamp(top, 0, VScrollBar->Max()));
    // Scrolling names the page at the top; the page asked for stays current.
    CurrentPage = page;
    OffsetY = -VScrollBar->Position();
    UpdatePageLabel();
    PBox->Invalidate();
}

void TfrPreviewForm::UpdatePageLabel() {
    // The hook runs before the label changes, so a panel's OnPageChanged already sees the new
    // CurrentPage.
    if (PageChangedHook) PageChangedHook();
    Label1->SetCaption(PageCount() == 0 ? std::string()
                                        : "页 " + std::to_string(CurrentPage) + "/" + std::to_string(PageCount()));
}

void TfrPreviewForm::goToPage(int page) {
    if (PageCount() == 0) return;
    CurrentPage = std::clamp(page, 1, PageCount());
    UpdatePageLabel();
    ScrollToCurrentPage();
}

void TfrPreviewForm::SetZoom(int tag) {
    if (PageCount() == 0) return;
    OffsetX = 0;
    // Tags 1, 2 and 3 choose fit modes; any other tag is a percentage, so 75 gives Scale 0.75. The
    // shared zoom is stored after FormResize, so a fit mode saves the scale it computed.
    ZoomMode = tag == 1 ? pzPageWidth : tag == 2 ? pzOnePage : tag == 3 ? pzTwoPages : pzDefault;
    if (ZoomMode == pzDefault) Scale = tag / 100.0;
    for (int i = 0; i < ProcMenu->Items()->Count(); ++i) {
        TMenuItem* m = ProcMenu->Items()->Items(i);
        m->SetChecked(m->Tag() == tag);
    }
    HScrollBar->SetPosition(0);
    FormResize();
    LastZoom = Scale;
    LastZoomMode = ZoomMode;
}

void TfrPreviewForm::showZoomMenu() {
    showPageItems(false);
    const TPoint p = ZoomBtn->ClientToScreen(TPoint(0, ZoomBtn->Height()));
    ProcMenu->Popup(p.X, p.Y);
}

void TfrPreviewForm::keyDown(Word& key, TShiftState shift) {
    // With no pages only Escape and Ctrl+O get through. A handled key is set to 0, because both
    // the window's key preview and the surface call keyDown and the second call then sees no key.
    if (PageCount() == 0 && key != VK_ESCAPE && !(shift.Contains(ssCtrl) && key == 'O')) return;
    const bool ctrl = shift.Contains(ssCtrl);
    bool handled = true;
    switch (key) {
    case VK_UP: moveBar(VScrollBar, -10); break;
    case VK_DOWN: moveBar(VScrollBar, 10); break;
    case VK_LEFT: moveBar(HScrollBar, -10); break;
    case VK_RIGHT: moveBar(HScrollBar, 10); break;
    case VK_PRIOR:
        if (ctrl)
            goToPage(CurrentPage - 1);
        else
            moveBar(VScrollBar, -200);
        break;
    case VK_NEXT:
        if (ctrl)
            goToPage(CurrentPage + 1);
        else
            moveBar(VScrollBar, 200);
        break;
    case VK_HOME:
        if (ctrl) goToPage(1);
        else handled = false;
        break;
    case VK_END:
        if (ctrl) goToPage(PageCount());
        else handled = false;
        break;
    case VK_SPACE: showZoomMenu(); break;
    case VK_ESCAPE:
        // Embedded there is no window to leave.
        if (!Embedded()) Close();
        break;
    case VK_F3:
        // F3 repeats the last search; when the view has moved to another page since, it starts
        // again at the top of the current page.
        if (!ctrl && !FindText.empty()) {
            if (CurrentPage != SearchPage + 1) {
                SearchPage = CurrentPage - 1;
                SearchRecord = 0;
            }
            FindNext();
        }
        break;
    default:
        handled = ctrl;
        if (ctrl && key == 'O') load();
        else if (ctrl && key == 'S') save();
        else if (ctrl && key == 'P' && PrintBtn->Enabled()) print();
        else if (ctrl && key == 'F') find();
        else if (ctrl && key == 'E') editPage();
        break;
    }
    if (handled) key = 0;
}

// ------------------------------------------------------------------ find

void TfrPreviewForm::find() {
    if (!Report || PageCount() == 0) return;
    TfrPreviewSearchForm f(this);
    f.Edit1->SetText(FindText);
    if (f.ShowModal() != mrOk) return;
    FindText = f.Edit1->Text();
    FindCaseSensitive = f.CB1->Checked();
    // Without case sensitivity the search text is kept upper-cased, and FindNext upper-cases each
    // line the same way before comparing.
    if (!FindCaseSensitive) FindText = AnsiUpperCase(FindText);
    if (f.RB1->Checked()) {
        SearchPage = 0;
        SearchRecord = 0;
    } else if (CurrentPage != SearchPage + 1) {
        SearchPage = CurrentPage - 1;
        SearchRecord = 0;
    }
    FindNext();
}

// Every line of every text object counts as one text record of its page,
// as the page draws it: a hit is a line holding the text, and searching
// again goes on after it.
void TfrPreviewForm::FindNext() {
    if (FindText.empty()) return;
    paintEnabled_ = false;
    markPage_ = -1;
    while (SearchPage < PageCount()) {
        try {
            Pages->ReadPageObjects(SearchPage);
        } catch (const Exception&) {
            // A damaged page holds nothing to find; the preview says so
            // when it shows it.
            (*Pages)[SearchPage].Page.reset();
            SearchRecord = 0;
            ++SearchPage;
            continue;
        }
        TfrPage* page = (*Pages)[SearchPage].Page.get();
        int record = 0;
        bool found = false;
        for (auto& v : page->Views) {
            for (const std::string& raw : v->Memo) {
                ++record;
                if (record <= SearchRecord) continue;
                std::string line = raw;
                // The paragraph mark is removed first so that it cannot stand inside a text being
                // matched.
                line.erase(std::remove(line.begin(), line.end(), '\x01'), line.end());
                if (!FindCaseSensitive) line = AnsiUpperCase(line);
                if (line.find(FindText) == std::string::npos) continue;
                FoundRect = TRect(v->Left, v->Top, v->Left + v->Width, v->Top + v->Height);
                found = true;
                break;
            }
            if (found) break;
        }
        if (found) {
            CurrentPage = SearchPage + 1;
            UpdatePageLabel();
            const TRect& r = desk_.Rect(SearchPage);
            const int H = PBox->Height(), W = PBox->Width();
            // When the hit's bottom would fall below the view, the page scrolls until it is 10
            // pixels above the bottom; otherwise the page's top comes 10 pixels below the view's
            // top. With H 600, th 20 and ty 700, 580 < 700, so the position is r.Top + 700 + 20 -
            // 600 - 10 = r.Top + 110.
            const int th = rnd(FoundRect.Height() * Scale), ty = rnd(FoundRect.Top * Scale) + 10;
            VScrollBar->SetPosition(
                std::clamp(H - th < ty ? r.Top + ty + th - H - 10 : r.Top - 10, 0, VScrollBar->Max()));
            // tx already stands from the page's left edge.
            const int tw = rnd(FoundRect.Width() * Scale), tx = r.Left + rnd(FoundRect.Left * Scale);
            HScrollBar->SetPosition(std::clamp(W - tw < tx ? tx + tw - W + 10 : r.Left - 10, 0, HScrollBar->Max()));
            CurrentPage = SearchPage + 1;
            UpdatePageLabel();
            SearchRecord = record;
            markPage_ = SearchPage;
            // Taken after the scrolling above, so paintMark's comparison holds until the view next
            // scrolls or zooms.
            markOffset_ = TPoint{OffsetX, OffsetY};
            markScale_ = Scale;
            paintEnabled_ = true;
            PBox->Invalidate();
            return;
        }
        (*Pages)[SearchPage].Visible = false;
        Pages->DrawPage(SearchPage, PBox->Canvas(), TRect(0, 0, 0, 0));
        SearchRecord = 0;
        ++SearchPage;
    }
    paintEnabled_ = true;
    PBox->Invalidate();
}

// ------------------------------------------------------------- commands

void TfrPreviewForm::withReportPages(const std::function<void(TfrReport*)>& job) {
    TfrReport* report = Report;
    ReturnPages();
    // The window takes the pages again even when the job fails, so that
    // what was shown is not lost with it.
    ScopeExit back([&] { TakePages(report); });
    job(report);
}

void TfrPreviewForm::print() {
    if (!Report || PageCount() == 0) return;
    TfrPrintForm f(this);
    f.E1->SetText(std::to_string(Report->DefaultCopies));
    f.CollateCB->SetChecked(Report->DefaultCollate);
    // With ShowPrintDialog off the dialog is skipped and E1 still holds DefaultCopies, which
    // ReadCopies then reads.
    if (Report->ShowPrintDialog && f.ShowModal() != mrOk) return;
    std::string list;
    if (f.RB2->Checked()) list = std::to_string(CurrentPage);
    else if (f.RB3->Checked()) list = f.E2->Text();
    int copies = 0;
    if (!f.ReadCopies(copies)) return;
    withReportPages([&](TfrReport* report) {
        // The page choice is CB2's index, 0 (all pages) when nothing is selected.
        report->PrintPrepared(list, copies, f.CollateCB->Checked(), std::max(0, f.CB2->ItemIndex()));
    });
}

void TfrPreviewForm::load() {
    if (!Report) return;
    TOpenDialog d(this);
    d.SetFilter("报表文件 (*.frp)|*.frp");
    if (!d.Execute()) return;
    // When the file cannot be read the pages already shown stay with the report; either way the
    // window takes the report's pages back and shows from page 1.
    withReportPages([&](TfrReport* report) { report->LoadPrepared(d.FileName()); });
    CurrentPage = 1;
    ApplyReportOptions();
    FormResize();
    UpdatePageLabel();
}

// The prepared report, or an export through the filter whose type was
// chosen; the file takes the extension of its type.
void TfrPreviewForm::save() {
    if (!Report || PageCount() == 0) return;
    TSaveDialog d(this);
    std::string filter = "报表文件 (*.frp)|*.frp";
    const std::vector<TfrExportFilterInfo> filters = ExportFilters();
    // Dialog filter indexes count from 1 and the .frp entry is 1, so export filter i sits at i +
    // 2; the first filter marked Default is preselected.
    int preselected = 1;
    for (size_t i = 0; i < filters.size(); ++i) {
        filter += "|" + filters[i].FilterDesc + "|" + filters[i].FilterExt;
        if (preselected == 1 && filters[i].Filter->Default) preselected = int(i) + 2;
    }
    d.SetFilter(filter);
    d.SetFilterIndex(preselected);
    if (!d.Execute()) return;
    const int k = d.FilterIndex() - 2;
    if (k >= 0 && size_t(k) < filters.size()) {
        // Index 3 chooses filters[1]; the file gets that filter's FilterExt without its first
        // character as its extension.
        const std::string name = ChangeFileExt(d.FileName(), filters[size_t(k)].FilterExt.substr(1));
        withReportPages([&](TfrReport* report) { report->ExportPrepared(filters[size_t(k)].Filter, name); });
        ResetView(false);
        return;
    }
    withReportPages([&](TfrReport* report) { report->SavePrepared(ChangeFileExt(d.FileName(), ".frp")); });
}

namespace {
// The platform printer's paper as a page setup found it, put back when the
// dialog is cancelled: the dialog opens on the engine's paper.
struct SystemPaper {
    // The paper index alone cannot bring back a custom size, so the size itself is kept and
    // restore sets it again for a custom paper.
    explicit SystemPaper(TPrinter* p)
        : printer(p), index(p->PaperIndex()), paper(p->PaperSizes()[size_t(p->PaperIndex())]),
          orientation(p->Orientation()), source(p->PaperSource()) {}
    void restore() const {
        if (paper.Name == "Custom")
            printer->SetCustomPaper(paper.WidthMM, paper.HeightMM);
        else
            printer->SetPaperIndex(index);
        printer->SetOrientation(orientation);
        printer->SetPaperSource(source);
    }
    TPrinter* printer;
    int index;
    TPaperSize paper;
    TPrinterOrientation orientation;
    std::string source;
};

// A paper of the printer's list when one has that size (upright, tenths of
// a millimetre), else a paper of the printer's own size.
void choosePaper(TPrinter* printer, int width, int height) {
    const std::vector<TPaperSize>& papers = printer->PaperSizes();
    for (size_t i = 0; i < papers.size(); ++i)
        if (papers[i].Name != "Custom" && std::abs(std::lround(papers[i].WidthMM * 10) - width) <= 1 &&
            std::abs(std::lround(papers[i].HeightMM * 10) - height) <= 1) {
            printer->SetPaperIndex(int(i));
            return;
        }
    printer->SetCustomPaper(width / 10.0, height / 10.0);
}

// The engine's code of an upright paper size: the table's row of that size,
// else the size of the user's own.
int paperCode(int width, int height) {
    // The same tolerance of one unit in each direction as choosePaper; the custom row is skipped,
    // so only a listed size gives its own code.
    for (const TPaperRow& row : PaperTable())
        if (row.Code != PaperCustomCode && std::abs(row.Width - width) <= 1 && std::abs(row.Height - height) <= 1)
            return row.Code;
    return PaperCustomCode;
}
} // namespace

void TfrPreviewForm::pageSetup() {
    if (!Report || PageCount() == 0 || !PageSetupBtn->Enabled() || !EnginePrinter) return;
    TPrinter* printer = Printer();
    const SystemPaper before(printer);
    int w = EnginePrinter->PaperWidth, h = EnginePrinter->PaperHeight;
    // The engine keeps landscape sizes turned; choosePaper wants the upright size, so width and
    // height change places.
    if (EnginePrinter->Orientation == 1) std::swap(w, h);
    choosePaper(printer, w, h);
    printer->SetOrientation(EnginePrinter->Orientation == 1 ? poLandscape : poPortrait);
    // Margins are kept in pixels of 5/18 mm; the dialog counts hundredths.
    // Both ways round to the nearest, so that a margin confirmed unchanged
    // comes back as it was instead of a pixel less each time.
    auto hundredths = [](int px) { return int(std::lround(px * 500 / 18.0)); };
    auto pixels = [](int h) { return int(std::lround(h * 18 / 500.0)); };
    // The first prepared page's margins stand for all; every report page gets the confirmed ones
    // below.
    const TRect m = (*Pages)[0].Margins;
    TPageSetupDialog d(this);
    d.SetMargins(TRect(hundredths(m.Left), hundredths(m.Top), hundredths(m.Right), hundredths(m.Bottom)));
    if (!d.Execute()) {
        before.restore();
        return;
    }
    EnginePrinter->SetPrinter(printer);
    const TPaperSize& paper = printer->PaperSizes()[size_t(printer->PaperIndex())];
    const int pw = int(std::lround(paper.WidthMM * 10)), ph = int(std::lround(paper.HeightMM * 10));
    const int code = paperCode(pw, ph);
    const int orientation = printer->Orientation() == poLandscape ? 1 : 0;
    int bin = frDefaultBin;
    const std::vector<TPaperSource> sources = printer->PaperSources(printer->PrinterIndex());
    // Source k of the system printer maps to engine bin BinCodes[k + 1]; with no match the bin
    // stays frDefaultBin.
    for (size_t k = 0; k < sources.size(); ++k)
        if (sources[k].Keyword == printer->PaperSource() && k + 1 < EnginePrinter->BinCodes.size())
            bin = EnginePrinter->BinCodes[k + 1];
    const TRect dm = d.Margins();
    for (int i = 0; i < Report->Pages.Count(); ++i) {
        TfrPage* p = Report->Pages[i];
        if (p->Type != ptReport) continue;
        p->Margins = TRect(pixels(dm.Left), pixels(dm.Top), pixels(dm.Right), pixels(dm.Bottom));
        // A size of the user's own goes as it stands, turned as the page.
        const bool own = code == PaperCustomCode;
        // A custom size is passed turned as the page: pw 2100 and ph 2970 in landscape give a page
        // 2970 wide and 2100 high. A listed paper passes 0 for both and goes by its code.
        p->ApplyPaper(code, own ? (orientation ? ph : pw) : 0, own ? (orientation ? pw : ph) : 0, bin, orientation);
    }
    // A build that fails or is cancelled leaves the pages shown as they were.
    TfrReport* report = Report;
    // BuildReport puts the new pages into the report's own list, so the window's list, still
    // shown, is untouched when it fails.
    if (!report->BuildReport()) return;
    TakePages(report);
    ResetView(true);
}

void TfrPreviewForm::editPage() {
    if (!pagesEditable() || PageCount() == 0) return;
    const int index = CurrentPage - 1;
    // EditPreparedPage works on the report's list, so the pages go back to the report for the edit
    // and return after it.
    withReportPages([&](TfrReport* report) { report->EditPreparedPage(index); });
    ResetView(false);
}

void TfrPreviewForm::Activate() {
    // Marks that the application's help file is now this window's, so Deactivate, the destructor
    // and ShowReport know to put back savedHelpFile_.
    helpFileSet_ = true;
    Application->SetHelpFile(HelpFileName);
    TForm::Activate();
}

void TfrPreviewForm::Deactivate() {
    if (helpFileSet_) Application->SetHelpFile(savedHelpFile_);
    helpFileSet_ = false;
    TForm::Deactivate();
}

void TfrPreviewForm::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TForm::MouseDown(b, s, x, y);
    helpPick_.Press(this, ClientToScreen(TPoint(x, y)));
}

void TfrPreviewForm::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TForm::MouseUp(b, s, x, y);
    // Release gives the control pressed while waiting; the help button itself asks for no topic.
    TControl* hit = helpPick_.Release(this);
    if (hit && hit != HelpBtn) requestContextHelp(hit->Tag());
}

// Another window took the mouse: the wait for a press is over.
void TfrPreviewForm::MouseCaptureLost() { helpPick_.Leave(this); }

void TfrPreviewForm::DoClose(TCloseAction& a) {
    helpPick_.Leave(this);
    // The pages return to the report before the window closes, so a freed window never takes them
    // with it.
    ReturnPages();
    TForm::DoClose(a);
    // A window shown without waiting is the report's until it closes.
    if (Owner() && Owner() == Report) a = caFree;
}

// ------------------------------------------------------------------ dialogs

namespace {
TButton* okCancel(TForm* f, int y, int right, bool ok) {
    auto* b = new TButton(f);
    b->SetName(ok ? "Button1" : "Button2");
    b->SetParent(f);
    // OK stands 160 and Cancel 80 pixels left of the right edge: with 485, at 325 and 405.
    b->SetBounds(right - (ok ? 160 : 80), y, 75, 25);
    b->SetCaption(ok ? "确认" : "取消");
    b->SetModalResult(ok ? mrOk : mrCancel);
    if (ok)
        b->SetDefault(true);
    else
        b->SetCancel(true);
    return b;
}

template <class T>
T* place(TForm* f, TWinControl* parent, const char* name, int l, int t, int w, int h, const std::string& caption) {
    auto* c = new T(f);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    // The caption is set only for control types that have SetCaption; the requires expression
    // drops the call for the others.
    if constexpr (requires { c->SetCaption(caption); }) c->SetCaption(caption);
    return c;
}
} // namespace

TfrPrintForm::TfrPrintForm(TComponent* owner) : TForm(owner) {
    SetName("frPrintForm");
    SetCaption("打印");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(485);
    SetClientHeight(226);
    auto* g1 = place<TGroupBox>(this, this, "GroupBox1", 8, 4, 469, 52, "打印机");
    place<TLabel>(this, g1, "Label4", 10, 22, 60, 16, "名称(&N):");
    CB1 = place<TComboBox>(this, g1, "CB1", 72, 18, 300, 21, "");
    CB1->SetStyle(csDropDownList);
    for (const std::string& p : Printer()->Printers()) CB1->Items()->Add(p);
    // The engine may be on its virtual printer, which the system's list
    // does not hold: the box shows the system's printer, which the job goes
    // to, and Cancel goes back to the virtual one.
    SavedPrinterIndex = EnginePrinter ? EnginePrinter->PrinterIndex : Printer()->PrinterIndex();
    CB1->SetItemIndex(Printer()->PrinterIndex());
    CB1->OnChange = [this](TObject*) {
        // A printer picked in the box becomes the engine's at once; DoClose puts the saved one
        // back unless the dialog ends with OK.
        if (CB1->ItemIndex() >= 0 && EnginePrinter) EnginePrinter->SetPrinterIndex(CB1->ItemIndex());
    };
    PropButton = place<TButton>(this, g1, "PropButton", 380, 17, 75, 23, "属性");
    // The platform's printer settings stand in for the driver's own.
    PropButton->OnClick = [this](TObject*) {
        TPrinterSetupDialog d(this);
        d.Execute();
    };

    auto* g3 = place<TGroupBox>(this, this, "GroupBox3", 8, 62, 200, 110, "打印份数");
    auto* l1 = place<TLabel>(this, g3, "Label1", 10, 26, 82, 16, "打印份数(&c):");
    E1 = place<TEdit>(this, g3, "E1", 94, 22, 44, 21, "");
    E1->SetText("1");
    l1->SetFocusControl(E1);
    auto* panel = place<TPanel>(this, g3, "Panel1", 138, 24, 17, 16, "");
    panel->SetBevelOuter(bvNone);
    frSpeedButton1 = place<TSpeedButton>(this, panel, "frSpeedButton1", 0, 0, 17, 8, "");
    frSpeedButton2 = place<TSpeedButton>(this, panel, "frSpeedButton2", 0, 8, 17, 8, "");
    for (TSpeedButton* b : {frSpeedButton1, frSpeedButton2}) {
        const bool up = b == frSpeedButton1;
        TBitmap bmp;
        bmp.SetSize(5, 3);
        bmp.Canvas()->Brush()->SetColor(clFuchsia);
        bmp.Canvas()->FillRect(TRect(0, 0, 5, 3));
        bmp.Canvas()->Brush()->SetColor(clBlack);
        bmp.Canvas()->Pen()->SetColor(clBlack);
        if (up)
            bmp.Canvas()->Polygon({TPoint(2, 0), TPoint(4, 2), TPoint(0, 2)});
        else
            bmp.Canvas()->Polygon({TPoint(0, 0), TPoint(4, 0), TPoint(2, 2)});
        bmp.SetTransparentMode(tmFixed);
        bmp.SetTransparentColor(clFuchsia);
        b->SetGlyph(&bmp);
    }
    frSpeedButton1->OnClick = [this](TObject*) { stepCopies(1); };
    frSpeedButton2->OnClick = [this](TObject*) { stepCopies(-1); };
    CollateCB = place<TCheckBox>(this, g3, "CollateCB", 10, 62, 16, 18, "");
    CollateCB->SetChecked(true);
    Label3 = place<TLabel>(this, g3, "Label3", 28, 63, 60, 16, "对齐(&l)");
    Label3->SetFocusControl(CollateCB);
    Label3->OnClick = [this](TObject*) { CollateCB->SetChecked(!CollateCB->Checked()); };
    Label3->OnDblClick = Label3->OnClick;
    PB1 = place<TPaintBox>(this, g3, "PB1", 100, 50, 92, 53, "");
    PB1->OnPaint = [this](TObject*) { paintCollate(); };
    CollateCB->OnClick = [this](TObject*) { PB1->Invalidate(); };

    auto* g2 = place<TGroupBox>(this, this, "GroupBox2", 216, 62, 261, 110, "页范围");
    RB1 = place<TRadioButton>(this, g2, "RB1", 10, 18, 120, 18, "全部(&A)");
    RB1->SetChecked(true);
    RB2 = place<TRadioButton>(this, g2, "RB2", 10, 38, 120, 18, "当前页(&g)");
    RB3 = place<TRadioButton>(this, g2, "RB3", 10, 58, 60, 18, "页(&P):");
    E2 = place<TEdit>(this, g2, "E2", 72, 56, 176, 21, "");
    E2->OnEnter = [this](TObject*) { RB3->SetChecked(true); };
    E2->OnChange = [this](TObject*) { RB3->SetChecked(true); };
    RB3->OnClick = [this](TObject*) {
        if (E2->CanFocus()) E2->SetFocus();
    };
    place<TLabel>(this, g2, "Label2", 10, 82, 245, 24, "输入页号或页范围,逗号分隔.例如: 1,3,5-12")->SetWordWrap(true);
    auto* l5 = place<TLabel>(this, this, "Label5", 8, 188, 50, 16, "打印(&r)");
    CB2 = place<TComboBox>(this, this, "CB2", 8 + 50 + 11, 184, 120, 21, "");
    CB2->SetStyle(csDropDownList);
    for (const char* s : {"全部页", "奇数页", "偶数页"}) CB2->Items()->Add(s);
    CB2->SetItemIndex(0);
    l5->SetFocusControl(CB2);
    Button1 = okCancel(this, 190, 485, true);
    Button2 = okCancel(this, 190, 485, false);
    // OK waits for copies it can print: no spelling prints a count nobody
    // typed.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        int copies = 0;
        if (ModalResult() == mrOk) canClose = ReadCopies(copies);
    };
}

// Bad text in E1 shows the error and changes nothing; otherwise the count moves within
// 1..kMostCopies, so 1 minus 1 stays 1.
void TfrPrintForm::stepCopies(int by) {
    int n = 0;
    if (!ReadCopies(n)) return;
    E1->SetText(std::to_string(std::clamp(n + by, 1, kMostCopies)));
}

bool TfrPrintForm::ReadCopies(int& copies) {
    double typed = 0;
    // Only a number in 1..kMostCopies is taken; anything else shows the allowed range and selects
    // the text so it can be typed again.
    if (designkit::TypedNumber(E1->Text(), false, 1, kMostCopies, typed)) {
        copies = int(typed);
        return true;
    }
    Application->MessageBox(designkit::WholeRangeText("打印份数", 1, kMostCopies), "错误", MB_OK | MB_ICONERROR);
    if (E1->CanFocus()) E1->SetFocus();
    E1->SelectAll();
    return false;
}

void TfrPrintForm::DoClose(TCloseAction& a) {
    // Any close but OK goes back to the printer the engine had when the dialog opened.
    if (ModalResult() != mrOk && EnginePrinter && EnginePrinter->PrinterIndex != SavedPrinterIndex) {
        EnginePrinter->SetPrinterIndex(SavedPrinterIndex);
    }
    // OK prints on the printer the box shows, chosen or not.
    if (ModalResult() == mrOk && EnginePrinter && CB1->ItemIndex() >= 0 && EnginePrinter->PrinterIndex != CB1->ItemIndex())
        EnginePrinter->SetPrinterIndex(CB1->ItemIndex());
    TForm::DoClose(a);
}

// Two sets of three sheets one after the other when collated, else each
// sheet twice; the sheets of a pile overlap down and to the right, each
// number at the corner the next sheet leaves uncovered.
void TfrPrintForm::paintCollate() {
    TCanvas* c = PB1->Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(0, 0, PB1->Width(), PB1->Height()));
    c->Font()->SetName("Arial");
    c->Font()->SetSize(7);
    c->Pen()->SetColor(clBlack);
    // Each sheet is 18 by 24 with its number at its top left; in the collated picture the third
    // sheet of the second pile lands at (8 + 38 + 18, 28) = (64, 28).
    auto sheet = [c](int x, int y, int number) {
        c->Brush()->SetColor(clWhite);
        c->Rectangle(x, y, x + 18, y + 24);
        c->Brush()->SetStyle(bsClear);
        const std::string t = std::to_string(number);
        c->TextOut(x + 3, y + 1, t);
        c->Brush()->SetStyle(bsSolid);
    };
    if (CollateCB->Checked()) {
        // 74 x 53 at (8, 0): piles "1 2 3" and "1 2 3".
        for (int pile = 0; pile < 2; ++pile)
            for (int i = 0; i < 3; ++i) sheet(8 + pile * 38 + i * 9, i * 14, i + 1);
    } else {
        // 92 x 40 at (0, 8): piles "1 1", "2 2" and "3 3".
        for (int pile = 0; pile < 3; ++pile)
            for (int i = 0; i < 2; ++i) sheet(pile * 32 + i * 10, 8 + i * 16, pile + 1);
    }
}

TfrPreviewSearchForm::TfrPreviewSearchForm(TComponent* owner) : TForm(owner) {
    SetName("frPreviewSearchForm");
    SetCaption("查找文本");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(262);
    SetClientHeight(158);
    place<TLabel>(this, this, "Label1", 8, 10, 120, 16, "待查文本(&F)");
    Edit1 = place<TEdit>(this, this, "Edit1", 8, 28, 246, 21, "");
    // A group's rows start below its title, which takes what the font
    // needs: each group is as high as its title and two rows.
    TBitmap measure;
    measure.Canvas()->Font()->Assign(Font());
    // A font whose text height is 13 gives groups 61 high; the buttons then stand at max(126, 56 +
    // 61 + 8) = 126, and the client is 158 high.
    const int groupHeight = measure.Canvas()->TextHeight("起点") + 2 + 46;
    auto* g1 = place<TGroupBox>(this, this, "GroupBox1", 8, 56, 120, groupHeight, "选项");
    CB1 = place<TCheckBox>(this, g1, "CB1", 8, 4, 108, 18, "大小写敏感(&C)");
    auto* g2 = place<TGroupBox>(this, this, "GroupBox2", 134, 56, 120, groupHeight, "起点");
    RB1 = place<TRadioButton>(this, g2, "RB1", 8, 4, 108, 18, "首页(&1)");
    RB1->SetChecked(true);
    RB2 = place<TRadioButton>(this, g2, "RB2", 8, 24, 108, 18, "当前页(&P)");
    const int buttons = std::max(126, 56 + groupHeight + 8);
    SetClientHeight(buttons + 32);
    Button1 = okCancel(this, buttons, 262, true);
    Button2 = okCancel(this, buttons, 262, false);
    SetActiveControl(Edit1);
}

// ------------------------------------------------------------------ panel

TfrPreview::TfrPreview(TComponent* owner) : TPanel(owner) {
    SetCaption("");
    SetBevelInner(bvNone);
    SetBevelOuter(bvLowered);
    // The panel keeps a window with no owner whose page area and toolbar it borrows; the window's
    // page changes are passed on to OnPageChanged.
    window_ = new TfrPreviewForm(nullptr);
    window_->PageChangedHook = [this] {
        if (OnPageChanged) OnPageChanged(this, window_->CurrentPage);
    };
    SetScrollBars(ssBoth);
}

TfrPreview::~TfrPreview() {
    // The host form's wheel handler goes back first, and the report loses its pointer to this
    // panel so that ShowPrepared no longer attaches to it.
    restoreWheel();
    if (window_->Report && window_->Report->Preview == this) window_->Report->Preview = nullptr;
    window_->PageChangedHook = nullptr;
    // The borrowed strips go home first, so that the window frees them with
    // the pages it holds.
    window_->PreviewPanel->SetParent(window_);
    window_->Panel1->SetParent(window_);
    delete window_;
}

void TfrPreview::AttachReport(TfrReport* report) {
    if (!report) return;
    // The page area, and the toolbar when shown, move into the panel before the pages are taken,
    // so the layout uses the panel's size.
    window_->PreviewPanel->SetParent(this);
    window_->PreviewPanel->SetAlign(alClient);
    if (showToolbar_) window_->Panel1->SetParent(this);
    window_->TakePages(report);
    window_->ApplyReportOptions();
    window_->ResetView(true);
    // The parent form's wheel handler is replaced once per form; its previous handler is kept for
    // restoreWheel, and a different form gives the earlier one back first.
    if (TCustomForm* form = GetParentForm(); form && form != host_) {
        restoreWheel();
        host_ = form;
        savedWheel_ = form->OnMouseWheel;
        form->OnMouseWheel = [this](TObject*, TShiftState, int delta, TPoint, bool&) { window_->MouseWheel(delta); };
    }
    window_->WheelFactor = 3;
}

void TfrPreview::DetachReport() {
    // The pages go back to the report and the host form gets its own wheel handler again.
    window_->ReturnPages();
    restoreWheel();
}

void TfrPreview::restoreWheel() {
    // Does nothing when no form's handler was replaced, so it may run more than once.
    if (!host_) return;
    host_->OnMouseWheel = savedWheel_;
    host_ = nullptr;
    savedWheel_ = nullptr;
}

void TfrPreview::SetShowToolbar(bool v) {
    showToolbar_ = v;
    // Without the toolbar the strip goes back to the hidden window, where it stays out of sight.
    window_->Panel1->SetParent(v ? static_cast<TWinControl*>(this) : window_);
    window_->Panel1->SetAlign(alTop);
    if (window_->Report) window_->ApplyReportOptions();
}

void TfrPreview::SetScrollBars(TScrollStyle v) {
    scrollBars_ = v;
    // Each strip shows only for its own scroll style, and placeStrips fits the horizontal bar to
    // whether the right strip is there.
    window_->RPanel->SetVisible(v == ssVertical || v == ssBoth);
    window_->BPanel->SetVisible(v == ssHorizontal || v == ssBoth);
    window_->placeStrips();
}

void TfrPreview::Resize() {
    TPanel::Resize();
    // The layout is redone only while the page area sits in this panel.
    if (window_->PreviewPanel->Parent() == this) window_->FormResize();
}
