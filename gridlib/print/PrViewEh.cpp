// The forwarding printer, the recording preview printer, the page view and
// the preview window.
#include "gridlib/print/PrViewEh.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Application.h"
#include "ComCtrls.h"
#include "Cursors.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "QueueCall.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "gridlib/print/PrnDbgeh.h"

// ================================================================ printers

TVirtualPrinter* SharedVirtualPrinter() {
    static TVirtualPrinter shared;
    return &shared;
}

TPrinterPreview::TPrinterPreview() : printer_(std::make_unique<TPrinter>()) {}

TPrinterPreview::~TPrinterPreview() = default;

// Without any printer the preview still works on an A4 sheet at 600 dpi.
int TPrinterPreview::GetPageWidth() { return printer_->Printers().empty() ? 4676 : printer_->PageWidth(); }
int TPrinterPreview::GetPageHeight() { return printer_->Printers().empty() ? 6744 : printer_->PageHeight(); }
int TPrinterPreview::GetFullPageWidth() {
    return printer_->Printers().empty() ? 4676 + 2 * 130
                                        : printer_->PageWidth() + 2 * printer_->GetDeviceCaps(PHYSICALOFFSETX);
}
int TPrinterPreview::GetFullPageHeight() {
    return printer_->Printers().empty() ? 6744 + 2 * 150
                                        : printer_->PageHeight() + 2 * printer_->GetDeviceCaps(PHYSICALOFFSETY);
}
int TPrinterPreview::GetXDpi() { return printer_->Printers().empty() ? 600 : printer_->XDpi(); }
int TPrinterPreview::GetYDpi() { return printer_->Printers().empty() ? 600 : printer_->YDpi(); }

void TPrinterPreview::newCanvas() {
    canvas_.reset(); // completes the previous page's metafile
    auto mf = std::make_unique<TMetafile>();
    mf->SetWidth(GetPageWidth());
    mf->SetHeight(GetPageHeight());
    canvas_ = std::make_unique<TMetafileCanvas>(mf.get());
    // Fonts keep their point size at the printer's resolution.
    canvas_->Font()->SetPixelsPerInch(std::min(GetXDpi(), GetYDpi()));
    pages_.push_back(std::move(mf));
}

void TPrinterPreview::BeginDoc() {
    canvas_.reset();
    pages_.clear();
    newCanvas();
    pageNumber_ = 1;
    aborted_ = false;
    printing_ = true;
    if (box_) {
        box_->SetPageCount(1);
        box_->SetPageNumber(1);
        if (box_->OnPrinterPreviewChanged) box_->OnPrinterPreviewChanged(box_);
    }
}

void TPrinterPreview::NewPage() {
    newCanvas();
    ++pageNumber_;
    if (box_) {
        if (pages_.size() == 2) box_->LayOutPage();
        box_->SetPageCount(int(pages_.size()) - 1);
        if (box_->OnOpenPreviewer) box_->OnOpenPreviewer(this);
        if (box_->OnPrinterPreviewChanged) box_->OnPrinterPreviewChanged(box_);
        // Between pages the window shows the finished ones and hears Stop,
        // Esc and its close box; the renderer then reads GetAborted.
        Application->ProcessMessages();
    }
}

void TPrinterPreview::EndDoc() {
    // Keep the metafile's frame: the canvas hands its records over as it goes.
    canvas_.reset();
    pageNumber_ = -1;
    printing_ = false;
    if (!box_) return;
    box_->SetPageCount(int(pages_.size()));
    if (pages_.size() == 1) box_->LayOutPage();
    box_->OnPrinterSetupDialog = PendingSetupDialog;
    PendingSetupDialog = nullptr;
    box_->SetPrintDBGridEh(PrintDBGridEh);
    PrintDBGridEh = nullptr;
    if (box_->OnOpenPreviewer) box_->OnOpenPreviewer(this);
    if (box_->OnPrinterPreviewChanged) box_->OnPrinterPreviewChanged(box_);
}

void TPrinterPreview::DrawPage(TCanvas* canvas, int n) {
    if (n < 1 || n > int(pages_.size())) return;
    TMetafile* mf = pages_[size_t(n - 1)].get();
    mf->Draw(canvas, Rect(0, 0, mf->Width(), mf->Height()));
}

// ================================================================ TPreviewBox

namespace {

// A cursor drawn black on white on a 32-pixel square, fuchsia left clear.
TCursor drawnCursor(const std::function<void(TCanvas*)>& draw, int hotX, int hotY) {
    TBitmap b;
    b.SetSize(32, 32);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, 32, 32));
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clWhite);
    draw(c);
    b.SetTransparentMode(tmFixed);
    b.SetTransparentColor(clFuchsia);
    return RegisterCursor(&b, hotX, hotY);
}

} // namespace

TCursor crMagnifierEh() {
    // A lens with a handle to the lower right; the hot spot is its middle.
    static const TCursor c = drawnCursor(
        [](TCanvas* c) {
            c->Pen()->SetWidth(2);
            c->Ellipse(2, 2, 19, 19);
            c->Pen()->SetWidth(4);
            c->MoveTo(17, 17);
            c->LineTo(26, 26);
        },
        10, 10);
    return c;
}

TCursor crHandEh() {
    // An open hand: four fingers over a palm, the hot spot in the palm.
    static const TCursor c = drawnCursor(
        [](TCanvas* c) {
            for (int i = 0; i < 4; ++i) c->RoundRect(7 + 4 * i, 4 + (i == 0 || i == 3 ? 3 : 0), 12 + 4 * i, 18, 4, 4);
            c->RoundRect(2, 13, 9, 20, 4, 4);
            c->RoundRect(7, 14, 24, 28, 6, 6);
        },
        15, 18);
    return c;
}

TPreviewBox::TPreviewBox(TComponent* AOwner) : TCustomControl(AOwner), printer_(std::make_unique<TPrinterPreview>()) {
    printer_->SetPreviewBox(this);
    SetScrollBars(ssBoth);
    SetColor(clAppWorkSpace);
    SetCursor(crMagnifierEh());
}

TPreviewBox::~TPreviewBox() { printer_->SetPreviewBox(nullptr); }

void TPreviewBox::SetPageCount(int v) {
    pageCount_ = v;
    Invalidate();
}

void TPreviewBox::SetPageNumber(int v) {
    v = std::clamp(v, 1, std::max(1, pageCount_));
    if (v == pageNumber_) return;
    pageNumber_ = v;
    Invalidate();
    if (OnPrinterPreviewChanged) OnPrinterPreviewChanged(this);
}

void TPreviewBox::SetViewMode(TViewMode v) {
    viewMode_ = v;
    scrollX_ = scrollY_ = 0;
    updateScroll();
    Invalidate();
    if (OnPrinterPreviewChanged) OnPrinterPreviewChanged(this);
}

int TPreviewBox::Zoom() const {
    static const int percents[] = {500, 200, 150, 100, 75, 50, 25, 10};
    if (viewMode_ < vmPageWidth) return percents[viewMode_];
    // Zoom is relative to the page's physical size on a 96 dpi screen.
    const double pageWmm = printer_->GetFullPageWidth() * 25.4 / std::max(1, printer_->GetXDpi());
    const double pageHmm = printer_->GetFullPageHeight() * 25.4 / std::max(1, printer_->GetYDpi());
    const TRect c = ClientRect();
    const double wpx = pageWmm * 96 / 25.4, hpx = pageHmm * 96 / 25.4;
    const double zw = (c.Width() - 20) * 100.0 / wpx, zh = (c.Height() - 20) * 100.0 / hpx;
    return std::max(1, int(viewMode_ == vmPageWidth ? zw : std::min(zw, zh)));
}

// The sheet in client coordinates at the current zoom and scroll.
TRect TPreviewBox::pageRect() const {
    const double z = Zoom() / 100.0;
    const int w = int(printer_->GetFullPageWidth() * 96.0 / std::max(1, printer_->GetXDpi()) * z);
    const int h = int(printer_->GetFullPageHeight() * 96.0 / std::max(1, printer_->GetYDpi()) * z);
    const TRect c = ClientRect();
    const int left = w + 20 < c.Width() ? (c.Width() - w) / 2 : 10 - scrollX_;
    const int top = h + 20 < c.Height() ? (c.Height() - h) / 2 : 10 - scrollY_;
    return Bounds(left, top, w, h);
}

void TPreviewBox::updateScroll() {
    const TRect p = pageRect();
    const TRect c = ClientRect();
    // A bar spans the sheet and its margins, a screenful at a time: it
    // reaches as far as the keys and the hand do.
    SetScrollRange(sbHorizontal, 0, p.Width() + 20 - 1, c.Width());
    SetScrollRange(sbVertical, 0, p.Height() + 20 - 1, c.Height());
    SetScrollPos(sbHorizontal, scrollX_);
    SetScrollPos(sbVertical, scrollY_);
}

void TPreviewBox::Resize() {
    TCustomControl::Resize();
    updateScroll();
}

void TPreviewBox::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clAppWorkSpace);
    c->FillRect(ClientRect());
    if (pageCount_ < 1 || printer_->PageCount() < 1) return;
    const TRect p = pageRect();
    c->Brush()->SetColor(clGray);
    c->FillRect(Bounds(p.Left + 4, p.Top + 4, p.Width(), p.Height()));
    c->Brush()->SetColor(clWhite);
    c->FillRect(p);
    c->Pen()->SetColor(clBlack);
    c->FrameRect(p);
    const int n = std::min(pageNumber_, printer_->PageCount());
    TMetafile* mf = printer_->Page(n - 1);
    // The printable area sits inside the sheet by the physical offsets.
    const double sx = double(p.Width()) / printer_->GetFullPageWidth();
    const double sy = double(p.Height()) / printer_->GetFullPageHeight();
    const int offX = (printer_->GetFullPageWidth() - printer_->GetPageWidth()) / 2;
    const int offY = (printer_->GetFullPageHeight() - printer_->GetPageHeight()) / 2;
    const TRect area{p.Left + int(offX * sx), p.Top + int(offY * sy), p.Left + int((offX + mf->Width()) * sx),
                     p.Top + int((offY + mf->Height()) * sy)};
    mf->Draw(c, area);
}

int TPreviewBox::maxScrollX() const { return std::max(0, pageRect().Width() + 20 - ClientRect().Width()); }

int TPreviewBox::maxScrollY() const { return std::max(0, pageRect().Height() + 20 - ClientRect().Height()); }

void TPreviewBox::scrollTo(int x, int y) {
    scrollX_ = std::clamp(x, 0, maxScrollX());
    scrollY_ = std::clamp(y, 0, maxScrollY());
    updateScroll();
    Invalidate();
}

// The keys move over the sheet; the page buttons and the wheel turn pages.
// A step is a line (ScrollIncrement), a screenful less a line with Ctrl or
// on PgUp/PgDn.
void TPreviewBox::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    const bool ctrl = Shift.Contains(ssCtrl);
    const TRect c = ClientRect();
    const int line = ScrollIncrement, pageY = c.Height() - line, pageX = c.Width() - line;
    int x = scrollX_, y = scrollY_;
    switch (Key) {
    case VK_PRIOR: y = ctrl ? 0 : y - pageY; break;
    case VK_NEXT: y = ctrl ? maxScrollY() : y + pageY; break;
    case VK_UP: y -= ctrl ? pageY : line; break;
    case VK_DOWN: y += ctrl ? pageY : line; break;
    case VK_HOME:
        x = 0;
        if (ctrl) y = 0;
        break;
    case VK_END:
        x = maxScrollX();
        if (ctrl) y = maxScrollY();
        break;
    case VK_LEFT: x -= ctrl ? pageX : line; break;
    case VK_RIGHT: x += ctrl ? pageX : line; break;
    default: return;
    }
    Key = 0;
    scrollTo(x, y);
}

void TPreviewBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (CanFocus()) SetFocus();
    panFrom_ = {X, Y};
    panned_ = false;
    // Only the sheet answers the magnifier and the hand; the desk around
    // it takes the focus and nothing else.
    onSheet_ = Button == mbLeft && PtInRect(pageRect(), Point(X, Y));
    // Held, so that the drag follows the pointer off the window and the
    // box hears when the system takes the mouse away.
    if (onSheet_) SetMouseCapture(true);
}

void TPreviewBox::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (!onSheet_ || !Shift.Contains(ssLeft)) {
        SetCursor(PtInRect(pageRect(), Point(X, Y)) ? crMagnifierEh() : crDefault);
        return;
    }
    if (X == panFrom_.X && Y == panFrom_.Y) return;
    // The hand pans the sheet.
    panned_ = true;
    SetCursor(crHandEh());
    scrollTo(scrollX_ - (X - panFrom_.X), scrollY_ - (Y - panFrom_.Y));
    panFrom_ = {X, Y};
}

void TPreviewBox::MouseCaptureLost() {
    TCustomControl::MouseCaptureLost();
    if (Cursor() == crHandEh()) SetCursor(crMagnifierEh());
    onSheet_ = false;
    panned_ = false;
}

// The magnifier acts on the release, so that a press that pans is no
// click: whole page -> 100 % at the point clicked, any other zoom -> whole page.
void TPreviewBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    const bool click = Button == mbLeft && onSheet_ && !panned_;
    onSheet_ = false;
    SetMouseCapture(false);
    if (panned_) {
        panned_ = false;
        SetCursor(crMagnifierEh());
        return;
    }
    if (!click) return;
    if (viewMode_ != vmFullPage) {
        SetViewMode(vmFullPage);
        return;
    }
    const TRect before = pageRect();
    SetViewMode(vm100);
    const TRect after = pageRect();
    // Keep the point under the pointer where it was on the sheet.
    if (before.Width() > 0 && before.Height() > 0)
        scrollTo((X - before.Left) * after.Width() / before.Width() - X + 10,
                 (Y - before.Top) * after.Height() / before.Height() - Y + 10);
}

bool TPreviewBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    const TRect p = pageRect();
    if (p.Height() + 20 <= ClientRect().Height()) {
        SetPageNumber(pageNumber_ + (WheelDelta < 0 ? 1 : -1));
    } else {
        scrollY_ = std::max(0, scrollY_ + (WheelDelta < 0 ? 40 : -40));
        updateScroll();
        Invalidate();
    }
    return true;
}

void TPreviewBox::ScrollBarChanged(TScrollBarKind Kind, TScrollCode Code, int Pos) {
    if (Kind == sbHorizontal)
        scrollX_ = Pos;
    else
        scrollY_ = Pos;
    Invalidate();
}

void TPreviewBox::PrintPages() {
    TPrintDialog dialog(Owner());
    dialog.SetTarget(printer_->OwnPrinter());
    dialog.SetOptions({poPageNums});
    dialog.SetMinPage(1);
    dialog.SetMaxPage(printer_->PageCount());
    dialog.SetFromPage(1);
    dialog.SetToPage(printer_->PageCount());
    if (!dialog.Execute() || printer_->PageCount() == 0) return;
    if (dialog.PrintRange() == prAllPages)
        Print(1, printer_->PageCount(), dialog.Copies(), dialog.Collate());
    else
        Print(dialog.FromPage(), dialog.ToPage(), dialog.Copies(), dialog.Collate());
}

void TPreviewBox::Print(int fromPage, int toPage, int copies, bool collate) {
    TPrinter* target = printer_->OwnPrinter();
    fromPage = std::max(1, fromPage);
    toPage = std::min(toPage, printer_->PageCount());
    if (fromPage > toPage) return;
    // Copies are laid out here, in the order asked for, so that every
    // printer (the PDF one too) gives them alike.
    std::vector<int> order;
    copies = std::max(1, copies);
    if (collate)
        for (int c = 0; c < copies; ++c)
            for (int n = fromPage; n <= toPage; ++n) order.push_back(n);
    else
        for (int n = fromPage; n <= toPage; ++n) order.insert(order.end(), size_t(copies), n);
    target->SetTitle(printer_->GetTitle());
    target->SetCopies(1);
    target->BeginDoc();
    ScopeExit refused([&] { target->Abort(); });
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0) target->NewPage();
        TMetafile* mf = printer_->Page(order[k] - 1);
        mf->Draw(target->Canvas(), Rect(0, 0, target->PageWidth(), target->PageHeight()));
    }
    refused.Dismiss();
    target->EndDoc();
}

// ================================================================ the window

namespace {

TPreviewFormEh*& previewFormRef() {
    static TPreviewFormEh* form = nullptr;
    return form;
}

TToolButton* toolButton(TToolBar* bar, TComponent* owner, const std::string& name, const std::string& caption,
                        const std::string& hint, TNotifyEvent onClick) {
    auto* b = new TToolButton(owner);
    b->SetName(name);
    b->SetParent(bar);
    b->SetText(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->OnClick = std::move(onClick);
    return b;
}

} // namespace

TPreviewFormEh::TPreviewFormEh(TComponent* AOwner) : TForm(AOwner) {
    SetName("PreviewFormEh");
    SetText("预览");
    SetClientWidth(688);
    SetClientHeight(453);
    // The pages want all the room the screen has.
    SetWindowState(wsMaximized);
    SetKeyPreview(true);
    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName("ToolBar1");
    ToolBar1->SetParent(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetShowCaptions(true);
    ToolBar1->SetFlat(true);
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->SetSimplePanel(true);
    PreviewEh1 = new TPreviewBox(this);
    PreviewEh1->SetName("PreviewEh1");
    PreviewEh1->SetParent(this);
    PreviewEh1->SetAlign(alClient);
    PreviewEh1->OnPrinterPreviewChanged = [this](TObject*) { PreviewChanged(); };
    PreviewEh1->OnOpenPreviewer = [this](TObject*) {
        if (!Visible()) return;
        if (WindowState() == wsMinimized) SetWindowState(wsNormal);
        BringToFront();
    };

    pmnScale = new TPopupMenu(this);
    pmnScale->SetName("pmnScale");
    const char* scales[] = {"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%", "页宽", "整页"};
    for (int i = 0; i < 10; ++i) {
        auto* item = new TMenuItem(this);
        item->SetCaption(scales[i]);
        item->SetTag(i);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->SetChecked(i == vmFullPage);
        item->OnClick = [this, item](TObject*) {
            item->SetChecked(true);
            PreviewEh1->SetViewMode(TViewMode(item->Tag()));
        };
        pmnScale->Items()->Add(item);
    }

    tbtPrint = toolButton(ToolBar1, this, "tbtPrint", "打印", "打印",
                          [this](TObject*) { PreviewEh1->PrintPages(); });
    tbtPrinterSetupDialog =
        toolButton(ToolBar1, this, "tbtPrinterSetupDialog", "打印设置", "打印设置", [this](TObject*) {
            if (PreviewEh1->OnPrinterSetupDialog) PreviewEh1->OnPrinterSetupDialog(PreviewEh1);
        });
    tbtScale = toolButton(ToolBar1, this, "tbtScale", "缩放", "按比例缩放", nullptr);
    tbtScale->SetStyle(tbsDropDown);
    tbtScale->SetDropdownMenu(pmnScale);
    tbtPrevPage = toolButton(ToolBar1, this, "tbtPrevPage", "前页", "前一页",
                             [this](TObject* sender) { pageButton(tbtPrevPage, -1, sender); });
    tbtNextPage = toolButton(ToolBar1, this, "tbtNextPage", "下页", "下一页",
                             [this](TObject* sender) { pageButton(tbtNextPage, 1, sender); });
    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](TObject*) {
        Timer1->SetInterval(100);
        if (!repeating_) return;
        if (!repeating_->Enabled()) {
            Timer1->SetEnabled(false);
            return;
        }
        repeating_->OnClick(nullptr);
    };
    for (TToolButton* b : {tbtPrevPage, tbtNextPage}) {
        b->OnMouseDown = [this, b](TObject*, TMouseButton button, TShiftState, int, int) {
            if (button != mbLeft) return;
            repeating_ = b;
            Timer1->SetInterval(400);
            Timer1->SetEnabled(true);
        };
        b->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
            Timer1->SetEnabled(false);
            repeating_ = nullptr;
        };
    }
    tbStop = toolButton(ToolBar1, this, "tbStop", "停止", "停止", [this](TObject*) { PreviewEh1->Printer()->Abort(); });
    tbClose = toolButton(ToolBar1, this, "tbClose", "关闭", "关闭预览", [this](TObject*) { Close(); });
    PreviewChanged();
}

void TPreviewFormEh::ShowRendering(std::function<void()> render) {
    pendingRender_ = std::move(render);
    renderError_ = nullptr;
    closePending_ = false;
    ShowModal();
    pendingRender_ = nullptr;
    if (renderError_) std::rethrow_exception(std::exchange(renderError_, nullptr));
}

// A release after the button repeated is no further page.
void TPreviewFormEh::pageButton(TToolButton* button, int step, TObject* sender) {
    if (sender == button && Timer1->Interval() == 100) return;
    PreviewEh1->SetPageNumber(PreviewEh1->PageNumber() + step);
}

void TPreviewFormEh::zoom100() {
    for (int i = 0; i < pmnScale->Items()->Count(); ++i)
        pmnScale->Items()->Items(i)->SetChecked(pmnScale->Items()->Items(i)->Tag() == vm100);
    PreviewEh1->SetViewMode(vm100);
}

bool TPreviewFormEh::CloseQuery() {
    if (!TForm::CloseQuery()) return false;
    if (!PreviewEh1->Printer()->GetPrinting()) return true;
    // The job ends at its next page; the window closes then.
    PreviewEh1->Printer()->Abort();
    closePending_ = true;
    return false;
}

void TPreviewFormEh::PreviewChanged() {
    TPrinterPreview* p = PreviewEh1->Printer();
    const bool printing = p->GetPrinting();
    if (!printing && closePending_) {
        closePending_ = false;
        Close();
        return;
    }
    tbStop->SetEnabled(printing);
    tbClose->SetEnabled(!printing);
    tbtPrint->SetEnabled(!printing && !p->GetPrinters().empty() && PreviewEh1->PageCount() > 0);
    tbtPrinterSetupDialog->SetEnabled(!printing && PreviewEh1->OnPrinterSetupDialog && PreviewEh1->PrintDBGridEh());
    tbtPrevPage->SetEnabled(PreviewEh1->PageNumber() > 1);
    tbtNextPage->SetEnabled(PreviewEh1->PageNumber() < PreviewEh1->PageCount());
    StatusBar1->SetSimpleText(Format("第 %d 页 / 共 %d 页", PreviewEh1->PageNumber(), PreviewEh1->PageCount()));
    // Here, not when the window shows: a printout names its job only as it
    // begins, after the window is up.
    SetText("预览 - " + p->GetTitle());
}

void TPreviewFormEh::DoShow() {
    TForm::DoShow();
    // Every showing opens at 100 %. Not on every activation: the zoom
    // menu's own popup takes the activation away and gives it back, which
    // would undo the zoom just chosen.
    zoom100();
    PreviewChanged();
    PreviewEh1->SetFocus();
    if (!pendingRender_) return;
    // From the window's own loop, once it is up: a render started here would
    // run before the window could show a page.
    QueueCall(this, [this] {
        auto render = std::move(pendingRender_);
        pendingRender_ = nullptr;
        if (!render) return;
        try {
            render();
        } catch (EAbort&) {
            // Stopped: the pages made so far stay.
        } catch (...) {
            renderError_ = std::current_exception();
            Close();
        }
    });
}

void TPreviewFormEh::KeyDown(Word& Key, TShiftState Shift) {
    TForm::KeyDown(Key, Shift);
    if (Key == VK_ESCAPE) {
        if (PreviewEh1->Printer()->GetPrinting())
            PreviewEh1->Printer()->Abort();
        else
            Close();
        Key = 0;
    }
}

TPreviewFormEh* PreviewForm() {
    TPreviewFormEh*& f = previewFormRef();
    if (!f) f = new TPreviewFormEh(Application);
    return f;
}

TPrinterPreview* GetPreviewPrinter() { return PreviewForm()->PreviewEh1->Printer(); }
