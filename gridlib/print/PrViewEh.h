// The printer the grid printing draws on, and the preview that records it.
// TVirtualPrinter forwards to the platform's Printer() (CUPS queues and the
// built-in "PDF" printer); TPrinterPreview records every page as a TMetafile
// at the printer's resolution; TPreviewBox shows them one at a time and
// TPreviewFormEh is the window around it.
//
//   printer: idle --BeginDoc--> page 1 --NewPage--> page n --EndDoc--> idle
//   preview PageCount: 1 while page 1 draws, completed pages after, all
//   after EndDoc; Abort only raises the flag the renderer polls.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Forms.h"
#include "Graphics.h"
#include "Metafile.h"
#include "Printers.h"

class TPrintDBGridEh;
class TPreviewBox;
class TToolBar;
class TToolButton;
class TStatusBar;
class TTimer;
class TPopupMenu;
class TMenuItem;

class TVirtualPrinter : public TObject {
public:
    ~TVirtualPrinter() override = default;
    std::string ClassName() const override { return "TVirtualPrinter"; }
    virtual bool GetAborted() { return Printer()->Aborted(); }
    virtual TCanvas* GetCanvas() { return Printer()->Canvas(); }
    virtual TPrinterCapabilities GetCapabilities() { return Printer()->Capabilities(); }
    virtual TStrings* GetFonts() { return Printer()->Fonts(); }
    // The printer's device: a canvas at its resolution (the one jobs draw
    // on while printing), for measuring at any time.
    virtual TCanvas* GetHandle() { return Printer()->Handle(); }
    virtual int GetNumCopies() { return Printer()->Copies(); }
    virtual TPrinterOrientation GetOrientation() { return Printer()->Orientation(); }
    virtual int GetPageHeight() { return Printer()->PageHeight(); }
    virtual int GetPageWidth() { return Printer()->PageWidth(); }
    virtual int GetPageNumber() { return Printer()->PageNumber(); }
    virtual bool GetPrinting() { return Printer()->Printing(); }
    virtual std::string GetTitle() { return Printer()->Title(); }
    virtual int GetFullPageWidth() { return GetPageWidth() + 2 * Printer()->GetDeviceCaps(PHYSICALOFFSETX); }
    virtual int GetFullPageHeight() { return GetPageHeight() + 2 * Printer()->GetDeviceCaps(PHYSICALOFFSETY); }
    virtual int GetPrinterIndex() { return Printer()->PrinterIndex(); }
    virtual std::vector<std::string> GetPrinters() { return Printer()->Printers(); }
    virtual int GetXDpi() { return Printer()->XDpi(); }
    virtual int GetYDpi() { return Printer()->YDpi(); }
    virtual void SetPrinterIndex(int v) { Printer()->SetPrinterIndex(v); }
    virtual void SetNumCopies(int v) { Printer()->SetCopies(v); }
    virtual void SetOrientation(TPrinterOrientation v) { Printer()->SetOrientation(v); }
    virtual void SetTitle(const std::string& v) { Printer()->SetTitle(v); }
    virtual void Abort() { Printer()->Abort(); }
    virtual void BeginDoc() { Printer()->BeginDoc(); }
    virtual void EndDoc() { Printer()->EndDoc(); }
    virtual void NewPage() { Printer()->NewPage(); }
};

// The one forwarding printer of the program (PrintDirect prints on it).
TVirtualPrinter* SharedVirtualPrinter();

// Records pages as metafiles, in device pixels of its own printer.
class TPrinterPreview : public TVirtualPrinter {
public:
    TPrinterPreview();
    ~TPrinterPreview() override;
    std::string ClassName() const override { return "TPrinterPreview"; }

    bool GetAborted() override { return aborted_; }
    TCanvas* GetCanvas() override { return canvas_.get(); }
    // Those of its own printer: the metafile canvas is no device.
    TPrinterCapabilities GetCapabilities() override { return printer_->Capabilities(); }
    TStrings* GetFonts() override { return printer_->Fonts(); }
    TCanvas* GetHandle() override { return printer_->Handle(); }
    int GetNumCopies() override { return printer_->Copies(); }
    TPrinterOrientation GetOrientation() override { return printer_->Orientation(); }
    int GetPageHeight() override;
    int GetPageWidth() override;
    int GetPageNumber() override { return pageNumber_; }
    bool GetPrinting() override { return printing_; }
    std::string GetTitle() override { return printer_->Title(); }
    int GetFullPageWidth() override;
    int GetFullPageHeight() override;
    int GetPrinterIndex() override { return printer_->PrinterIndex(); }
    std::vector<std::string> GetPrinters() override { return printer_->Printers(); }
    int GetXDpi() override;
    int GetYDpi() override;
    void SetPrinterIndex(int v) override { printer_->SetPrinterIndex(v); }
    void SetNumCopies(int v) override { printer_->SetCopies(v); }
    void SetOrientation(TPrinterOrientation v) override { printer_->SetOrientation(v); }
    void SetTitle(const std::string& v) override { printer_->SetTitle(v); }
    void Abort() override { aborted_ = true; }
    void BeginDoc() override;
    void EndDoc() override;
    void NewPage() override;

    TPrinter* OwnPrinter() const { return printer_.get(); }
    TPreviewBox* PreviewBox() const { return box_; }
    void SetPreviewBox(TPreviewBox* b) { box_ = b; }
    int PageCount() const { return int(pages_.size()); }
    TMetafile* Page(int i) const { return pages_.at(size_t(i)).get(); }
    // Draws page n (1-based) on canvas at (0, 0).
    void DrawPage(TCanvas* canvas, int n);
    TPrintDBGridEh* PrintDBGridEh = nullptr;
    // The setup command the preview box takes over at EndDoc.
    TNotifyEvent PendingSetupDialog;
    void SetPrinterSetupDialog(TNotifyEvent handler) { PendingSetupDialog = std::move(handler); }

private:
    void newCanvas();
    std::unique_ptr<TPrinter> printer_;
    std::vector<std::unique_ptr<TMetafile>> pages_;
    std::unique_ptr<TMetafileCanvas> canvas_;
    TPreviewBox* box_ = nullptr;
    int pageNumber_ = 0;
    bool printing_ = false;
    bool aborted_ = false;
};

enum TViewMode { vm500, vm200, vm150, vm100, vm75, vm50, vm25, vm10, vmPageWidth, vmFullPage };

// The page view's two cursors: the magnifier over the sheet, the hand
// while a drag pans it.
TCursor crMagnifierEh();
TCursor crHandEh();

// The page view: one recorded page on a grey desk, zoomed. The keys move
// over the sheet (arrows by a line, PgUp/PgDn and Ctrl+arrows by a
// screenful less a line, Home/End to the left and right edges and with
// Ctrl to the corners, Ctrl+PgUp/PgDn to the top and bottom); the wheel
// turns pages when the page fits and scrolls when it does not; a click on
// the sheet switches whole page <-> 100 % on the release, and a press that
// dragged only panned.
class TPreviewBox : public TCustomControl {
public:
    explicit TPreviewBox(TComponent* AOwner);
    ~TPreviewBox() override;
    std::string ClassName() const override { return "TPreviewBox"; }
    TPrinterPreview* Printer() const { return printer_.get(); }
    int PageCount() const { return pageCount_; }
    void SetPageCount(int v);
    int PageNumber() const { return pageNumber_; }
    void SetPageNumber(int v);
    TViewMode ViewMode() const { return viewMode_; }
    void SetViewMode(TViewMode v);
    // Percent shown (page width and whole page give their computed zoom).
    int Zoom() const;
    void LayOutPage() { Invalidate(); }
    TPrintDBGridEh* PrintDBGridEh() const { return printDBGridEh_; }
    void SetPrintDBGridEh(TPrintDBGridEh* v) { printDBGridEh_ = v; }
    // Sends the recorded pages from..to (1-based) to the preview's own
    // printer, the one they were laid out for: copies of them, whole
    // sets one after the other when collated, else each page repeated.
    void Print(int fromPage, int toPage, int copies = 1, bool collate = false);
    // The print command: a print dialog over pages 1..PageCount, then the
    // range it gives, on the own printer.
    void PrintPages();

    TNotifyEvent OnPrinterPreviewChanged;
    TNotifyEvent OnPrinterSetupDialog;
    TNotifyEvent OnOpenPreviewer;
    // One line of the keys' scrolling, in pixels.
    static constexpr int ScrollIncrement = 20;

protected:
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void ScrollBarChanged(TScrollBarKind Kind, TScrollCode Code, int Pos) override;
    void Resize() override;
    void MouseCaptureLost() override;

private:
    TRect pageRect() const;
    void updateScroll();
    int maxScrollX() const;
    int maxScrollY() const;
    // Scrolls to (x, y), each held within 0 and its limit.
    void scrollTo(int x, int y);
    bool onSheet_ = false;
    std::unique_ptr<TPrinterPreview> printer_;
    int pageCount_ = 0;
    int pageNumber_ = 1;
    TViewMode viewMode_ = vmFullPage;
    int scrollX_ = 0;
    int scrollY_ = 0;
    TPoint panFrom_;
    bool panned_ = false;
    TPrintDBGridEh* printDBGridEh_ = nullptr;
};

// The preview window: tool bar (print, setup, zoom, pages, stop, close),
// the page view and the status line "第 %d 页 / 共 %d 页".
// A printout runs inside the window's own modal loop, so its pages show as
// they are made and Stop, Esc and closing reach it between pages:
//   hidden --ShowRendering--> shown, printing --EndDoc--> shown
//   printing --Stop / Esc--> Abort: the pages so far stay viewable
//   printing --close--> Abort, close pending --EndDoc--> hidden
class TPreviewFormEh : public TForm {
public:
    explicit TPreviewFormEh(TComponent* AOwner);
    // Shows the window modally and runs render in it once it is up;
    // returns when the window is closed. An exception other than the
    // abort that render raises closes the window and is raised here.
    void ShowRendering(std::function<void()> render);
    std::string ClassName() const override { return "TPreviewFormEh"; }
    TPreviewBox* PreviewEh1 = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TToolButton* tbtPrint = nullptr;
    TToolButton* tbtPrinterSetupDialog = nullptr;
    TToolButton* tbtScale = nullptr;
    TToolButton* tbtPrevPage = nullptr;
    TToolButton* tbtNextPage = nullptr;
    TToolButton* tbStop = nullptr;
    TToolButton* tbClose = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TPopupMenu* pmnScale = nullptr;
    // Refreshes buttons and status from the page view.
    void PreviewChanged();

    bool CloseQuery() override;
    // Repeats the held page button: first after 400 ms, then every 100 ms.
    TTimer* Timer1 = nullptr;

protected:
    void DoShow() override;
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    void pageButton(TToolButton* button, int step, TObject* sender);
    void zoom100();
    TToolButton* repeating_ = nullptr;
    std::function<void()> pendingRender_;
    std::exception_ptr renderError_;
    bool closePending_ = false;
};

// The preview printer of the one preview window (made on first use).
TPrinterPreview* GetPreviewPrinter();
TPreviewFormEh* PreviewForm();
