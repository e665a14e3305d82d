// The second engine's preview window: the prepared pages laid out in rows
// on a gray desk at a zoom (a percentage, the page width, one whole page or
// two pages side by side), scroll bars, the page label "页 n/N", a zoom
// menu, and keys for every command (arrows and Page Up/Down scroll,
// Ctrl+Page Up/Down page, Ctrl+Home/End first and last page, Space the
// zoom menu, Ctrl+F find, F3 find next, Ctrl+P print, Ctrl+O/Ctrl+S open
// and save a prepared report, Esc close). While it shows a report the
// window holds the report's prepared pages and gives them back when it
// closes. Also the print dialog and the find dialog it opens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "report2/model/FR_EMFPages.h"

class TfrReport;
class TfrPreviewForm;

enum TfrPreviewZoom { pzDefault, pzPageWidth, pzOnePage, pzTwoPages };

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
    bool DoMouseWheel(TShiftState s, int delta, TPoint p) override;

private:
    TfrPreviewForm* form_;
    bool dragging_ = false;
    int dragX_ = 0, dragY_ = 0;
};

class TfrPreviewForm : public TForm {
public:
    explicit TfrPreviewForm(TComponent* owner);
    ~TfrPreviewForm() override;
    std::string ClassName() const override { return "TfrPreviewForm"; }

    TPanel* Panel1;
    TSpeedButton *ZoomBtn, *LoadBtn, *SaveBtn, *PrintBtn, *FindBtn, *ExitBtn;
    TPanel* BPanel;
    TLabel* Label1;
    TScrollBar *VScrollBar, *HScrollBar;
    TfrPBox* PBox;
    TPopupMenu* ProcMenu;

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
    int PageCount() const { return Pages ? Pages->Count() : 0; }
    // Layout rectangles of the pages at the current zoom (surface pixels,
    // before the scroll offsets).
    const std::vector<TRect>& PageRects() const { return rects_; }
    void SetZoom(int tag);
    void FormResize();
    void ScrollToCurrentPage();
    void UpdatePageLabel();
    void FindNext();

    // Zoom and zoom mode the next window starts from.
    static double LastZoom;
    static TfrPreviewZoom LastZoomMode;

protected:
    void DoClose(TCloseAction& a) override;

private:
    friend class TfrPBox;
    std::vector<TRect> rects_;
    bool paintEnabled_ = false;
    void build();
    void keyDown(Word& key, TShiftState shift);
    void moveBar(TScrollBar* bar, int by);
    void showZoomMenu();
    void goToPage(int page);
    void find();
    void print();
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
    // The copies typed; false, after saying why, when they are no whole
    // number.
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
