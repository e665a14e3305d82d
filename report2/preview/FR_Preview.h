// The second engine's preview window: the prepared pages laid out in rows
// on a gray desk at a zoom (a percentage, the page width, one whole page or
// two pages side by side), scroll bars, the page label "页 n/N", a zoom
// menu, and keys for every command (arrows and Page Up/Down scroll,
// Ctrl+Page Up/Down page, Ctrl+Home/End first and last page, Space the
// zoom menu, Ctrl+F find, F3 find next, Ctrl+P print, Ctrl+O/Ctrl+S open
// and save a prepared report or export it through a registered filter,
// Ctrl+E edit the current page in the designer, Esc close), page setup
// from its button, and context help: the help button, then a press on any
// control of the window, asks the help file for that control's topic.
// While it shows a report the window holds the report's prepared pages,
// hands them to the report for each command that needs them and gives them
// back when it closes. Also the print dialog and the find dialog it opens,
// and the panel that shows the same page area inside a form of the
// program.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "PageDesk.h"
#include "StdCtrls.h"
#include "report2/model/FR_EMFPages.h"
#include "report2/toolkit/FR_Dock.h"
#include "report2/toolkit/FR_HelpPick.h"

class TfrReport;
class TfrPreviewForm;

enum TfrPreviewZoom : int { pzDefault, pzPageWidth, pzOnePage, pzTwoPages };


// The page surface: paints the pages and drags the view with the mouse.
class TfrPBox : public TCustomControl {
public:
    TfrPBox(TComponent* owner, TfrPreviewForm* form);
    std::string ClassName() const override { return "TfrPBox"; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
    // On a page, with editing offered: the page in the designer.
    void DblClick() override;
    bool DoMouseWheel(TShiftState s, int delta, TPoint p) override;

private:
    void drawPage(int i, const TRect& r);
    void paintMark();
    TfrPreviewForm* form_;
    bool dragging_ = false;
    int dragX_ = 0, dragY_ = 0;
    // The page (from 1) the last left press was on; 0 for none.
    int pageUnderMouse_ = 0;
};

// Bits of TfrReport::PreviewButtons.
enum TfrPreviewButton { pbZoom, pbLoad, pbSave, pbPrint, pbFind, pbHelp, pbExit, pbPageSetup };

class TfrPreviewForm : public TForm {
public:
    explicit TfrPreviewForm(TComponent* owner);
    ~TfrPreviewForm() override;
    std::string ClassName() const override { return "TfrPreviewForm"; }

    // The toolbar.
    TPanel* Panel1;
    TfrTBButton *ZoomBtn, *LoadBtn, *SaveBtn, *PrintBtn, *PageSetupBtn, *FindBtn, *HelpBtn, *ExitBtn;
    TfrTBSeparator *frTBSeparator1, *frTBSeparator2, *frTBSeparator3;
    // The page area: the surface, the vertical strip with its page buttons
    // and the bottom strip with the page label; an embedding panel borrows
    // it whole.
    TPanel* PreviewPanel;
    TPanel *RPanel, *BPanel;
    TfrSpeedButton *PgUp, *PgDown;
    TLabel* Label1;
    TScrollBar *VScrollBar, *HScrollBar;
    TfrPBox* PBox;
    TPopupMenu* ProcMenu;
    // Editing the current page in the designer, adding a page before it and
    // removing it, offered with a designer present when the report allows
    // its pages changed.
    TMenuItem *N4, *N5, *N6, *N7;
    // Told whenever the page label changes (the embedding panel listens).
    std::function<void()> PageChangedHook;
    // Lines a wheel notch scrolls, in small changes of the bar: 1 in the
    // window, 3 embedded.
    int WheelFactor = 1;
    // The surface's wheel handling, which an embedding panel also gives the
    // form it sits in.
    bool MouseWheel(int delta);

    TfrReport* Report = nullptr;
    // The pages shown, taken from the report while the window is open.
    std::unique_ptr<TfrEMFPages> Pages;
    int CurrentPage = 1;
    int OffsetX = 0, OffsetY = 0;
    double Scale = 1;
    TfrPreviewZoom ZoomMode = pzDefault;
    std::string FindText;
    bool FindCaseSensitive = false;
    int SearchPage = 0, SearchRecord = 0;
    // Where the last search found its text, in page pixels.
    TRect FoundRect;

    // Takes the report's pages, lays them out and shows the window (modal
    // when the report says so).
    void ShowReport(TfrReport* report);
    void TakePages(TfrReport* report);
    void ReturnPages();
    // Buttons the report asks for (Help and Exit only while the toolbar is
    // in this window), print only with a printer, the grayed look.
    void ApplyReportOptions();
    // Lays the pages out again; FirstPage goes back to page 1 at the top.
    void ResetView(bool firstPage);
    // Whether the toolbar and page area sit in this window (not lent to an
    // embedding panel).
    bool Embedded() const;
    int PageCount() const { return Pages ? Pages->Count() : 0; }
    // Layout rectangles of the pages at the current zoom (surface pixels,
    // before the scroll offsets).
    const std::vector<TRect>& PageRects() const { return desk_.Rects(); }
    void SetZoom(int tag);
    void FormResize();
    void ScrollToCurrentPage();
    void UpdatePageLabel();
    void FindNext();

    // Zoom and zoom mode the next window starts from.
    static double LastZoom;
    static TfrPreviewZoom LastZoomMode;
    // The help file the program uses while a preview window is active.
    static const char* const HelpFileName;
    // Between a press of the help button and the press on the control whose
    // help is wanted.
    bool HelpMode() const { return helpPick_.Active(); }

protected:
    void DoClose(TCloseAction& a) override;
    void Activate() override;
    void Deactivate() override;
    // In help mode the window holds the mouse: every press and release
    // comes here.
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseCaptureLost() override;

private:
    friend class TfrPBox;
    TPageDesk desk_;
    bool paintEnabled_ = false;
    // The last hit of a search, marked inverted on its page until the view
    // moves: the page it is on (-1 for none) and the view it was found in.
    int markPage_ = -1;
    TPoint markOffset_{};
    double markScale_ = 0;
    // Pages whose objects could not be read, said once and shown blank.
    std::set<const TfrPageInfo*> damaged_;
    TfrHelpPick helpPick_{[this] { HelpBtn->SetDown(false); }};
    // The program's help file from before the window was shown, put back
    // while another window is active.
    std::string savedHelpFile_;
    bool helpFileSet_ = false;
    void build();
    void keyDown(Word& key, TShiftState shift);
    void placeStrips();
    bool pagesEditable() const;
    void showPageItems(bool v);
    void contextMenu(TPoint screen);
    void addPage();
    void removePage();
    void moveBar(TScrollBar* bar, int by);
    void showZoomMenu();
    void goToPage(int page);
    void find();
    void print();
    // The page setup dialog over the engine printer's paper and the first
    // page's margins; OK puts them on every report page of the design and
    // builds the report again.
    void pageSetup();
    void editPage();
    // Hands the pages to the report for job and takes them back after it,
    // whatever happens.
    void withReportPages(const std::function<void(TfrReport*)>& job);
    friend class TfrPreview;
    void load();
    void save();
};

// The print dialog: printer (switched at once, put back on Cancel), copies
// with collation and a picture of how the sheets come out, all pages, the
// current page or a list of pages, and all, odd or even ones.
class TfrPrintForm : public TForm {
public:
    explicit TfrPrintForm(TComponent* owner);
    std::string ClassName() const override { return "TfrPrintForm"; }
    TComboBox* CB1;
    TButton* PropButton;
    TEdit* E1;
    TSpeedButton *frSpeedButton1, *frSpeedButton2;
    TCheckBox* CollateCB;
    TLabel* Label3;
    TPaintBox* PB1;
    TRadioButton *RB1, *RB2, *RB3;
    TEdit* E2;
    TComboBox* CB2;
    TButton *Button1, *Button2;
    // The engine printer's entry when the dialog opened.
    int SavedPrinterIndex = 0;
    // The copies typed; false, after saying why, when they are no plain
    // whole number from 1 to kMostCopies.
    static constexpr int kMostCopies = 999;
    bool ReadCopies(int& copies);

protected:
    void DoClose(TCloseAction& a) override;

private:
    void stepCopies(int by);
    void paintCollate();
};

class TfrPreviewSearchForm : public TForm {
public:
    explicit TfrPreviewSearchForm(TComponent* owner);
    std::string ClassName() const override { return "TfrPreviewSearchForm"; }
    TEdit* Edit1;
    TCheckBox* CB1;
    TRadioButton *RB1, *RB2;
    TButton *Button1, *Button2;
};

// A report's pages shown inside a form of the program: the panel borrows
// the page area (and, with ShowToolbar, the toolbar) of a hidden preview
// window it owns, so keys, zoom, find and print act as in the window. While
// a report is attached the form's mouse wheel scrolls the pages three lines
// a notch; the form gets its own wheel handler back when the report is
// detached or the panel goes.

class TfrPreview : public TPanel {
public:
    explicit TfrPreview(TComponent* owner);
    ~TfrPreview() override;
    std::string ClassName() const override { return "TfrPreview"; }

    // Takes the report's prepared pages and shows them from the first.
    void AttachReport(TfrReport* report);
    // Gives the pages back to the report.
    void DetachReport();
    TfrReport* Report() const { return window_->Report; }
    int CurrentPage() const { return window_->CurrentPage; }
    TfrPreviewForm* Window() const { return window_; }

    bool ShowToolbar() const { return showToolbar_; }
    void SetShowToolbar(bool v);
    // The vertical strip (with the page buttons) and the bottom strip (with
    // the page label) show for the bars asked for.
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle v);

    std::function<void(TfrPreview* sender, int pageNo)> OnPageChanged;

protected:
    void Resize() override;

private:
    TfrPreviewForm* window_;
    bool showToolbar_ = false;
    TScrollStyle scrollBars_ = ssBoth;
    // The host form whose wheel handler was replaced, and that handler.
    TCustomForm* host_ = nullptr;
    TMouseWheelEvent savedWheel_;
    void restoreWheel();
};
