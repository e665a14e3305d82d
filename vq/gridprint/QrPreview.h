// The grid report's own windows: the preview of a prepared run (its pages
// at a zoom, page keys, printing, page files opened and saved), the print
// dialog the preview's 打印 opens (printer, range, copies, collation) and
// the progress window a print without preview runs under. They print the
// recorded pages on the platform printer; none of them lays pages out.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Forms.h"
#include "vq/gridprint/QrPrinter.h"

class TPageListView;
class TToolBar;
class TToolButton;
class TStatusBar;
class TProgressBar;
class TPopupMenu;
class TMenuItem;
class TComboBox;
class TButton;
class TLabel;
class TRadioButton;
class TEdit;
class TCheckBox;
class TUpDown;
class TTimer;
class TGroupBox;

namespace vq::gridprint {

class TfrmNetScapePreview : public TForm {
public:
    // Shows the pages of printer (not owned) under the title ("无标题"
    // when empty).
    TfrmNetScapePreview(TComponent* owner, TQRPrinter* printer, const std::string& title);
    ~TfrmNetScapePreview() override;
    std::string ClassName() const override { return "TfrmNetScapePreview"; }

    TPageListView* QRPreview1;
    TStatusBar* StatusBar;
    TProgressBar* ProgressBar;
    TToolBar* ToolBar1;
    TToolButton *tbLine, *btn100, *btnOnePage, *btnPageWidth, *btnPrint, *btnTop, *btnPrevPage, *btnNextPage,
        *btnLast, *ToolButton1, *btnSave, *btnClose;
    TPopupMenu* ProcMenu;
    TMenuItem *N2001, *N1501, *Menu100, *N751, *N501, *N251, *N101, *MenuWidth, *MenuPage;

    // The pages shown now: the run's, or those of a page file opened here.
    TQRPrinter* Pages() const;

    // Runs make once the window is up: the run makes the pages and calls
    // PageAvailable as each is complete. Meanwhile 退出 is 停止 and the
    // window refuses to close.
    void Generate(std::function<void()> make) { make_ = std::move(make); }
    // A page is complete (count of them); false once the person stopped.
    bool PageAvailable(int completePages);
    bool Generating() const { return generating_; }
    // Closes the window as soon as the run returns (a run that failed).
    void CloseWhenMade() { closeWhenMade_ = true; }

    bool CloseQuery() override;

protected:
    void DoShow() override;
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    void UpdateNavigation();
    void ZoomTo(int tag);
    void GoTo(int page);
    void btnPrintClick();
    void btnOpenClick();
    void btnSaveClick();
    void btnCloseClick();
    void SetCloseButton(bool stop);

    TQRPrinter* printer_;
    std::function<void()> make_;
    bool generating_ = false;
    bool stopRequested_ = false;
    bool closeWhenMade_ = false;
    int completePages_ = 0;
    std::unique_ptr<TQRPrinter> loaded_;
    std::string title_;
    std::string statusText_;
};

// The print dialog over the pages of a preview; current page is what the
// preview shows. After OK: FromPage and ToPage (0 and 0 all pages), Copies,
// Collate and the printer chosen (an index into Printer()->Printers()).
class TRptPrintForm : public TForm {
public:
    TRptPrintForm(TComponent* owner, int pageCount, int currentPage);
    std::string ClassName() const override { return "TRptPrintForm"; }

    TGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    TComboBox* CB1;
    TButton* PropButton;
    TLabel *lblStatus, *lblType, *lblPosition, *lblCommon;
    TRadioButton *RB1, *RB2, *RB3;
    TEdit *FromEdt, *ToEdt, *E1;
    TUpDown* E1Spin;
    TCheckBox* chkCollate;
    TButton *Button1, *Button2;

    int FromPage = 0, ToPage = 0, Copies = 1, PrinterIndex = -1;
    bool Collate = false;

private:
    void CB1Change();
    void FromEdtChange(TEdit* edit);
    void Button1Click();
    int pageCount_, currentPage_;
};

// Runs job under the progress window: the job reports its percent through
// the callback it is given, which answers false once the person cancelled.
// The window shows "100 %" and closes half a second after the job ends.
class TPrintProgressForm : public TForm {
public:
    using TJob = std::function<void(const std::function<bool(int)>& progress)>;
    TPrintProgressForm(TComponent* owner, TJob job);
    std::string ClassName() const override { return "TPrintProgressForm"; }

    TProgressBar* Gauge;
    TLabel* Info;
    TButton* CancelButton;
    TTimer* Timer1;

    bool Cancelled() const { return cancelled_; }

protected:
    void DoShow() override;

private:
    void Timer1Timer();
    TJob job_;
    bool done_ = false;
    bool cancelled_ = false;
};

// Prints the pages (all, one copy) on the platform printer under the
// progress window.
void PrintWithProgress(TQRPrinter& pages, const std::string& title);

}  // namespace vq::gridprint
