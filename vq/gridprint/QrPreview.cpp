// The preview, print dialog and progress window of the grid report.
#include "QrPreview.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "Build.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "DialogSeam.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "PageListView.h"
#include "QueueCall.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "vq/gridprint/VQPrintGrid.h"

namespace vq::gridprint {

namespace {

// Makes a toolbar button owned by owner, so it is freed with the form, and placed on bar; onClick
// may be empty, as for the zoom button that works through its drop-down menu.
TToolButton* ToolButton(TToolBar* bar, TComponent* owner, const std::string& name, const std::string& caption,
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

}  // namespace

// ================================================================ preview

TfrmNetScapePreview::TfrmNetScapePreview(TComponent* owner, TQRPrinter* printer, const std::string& title)
    : TForm(owner), printer_(printer), title_(title) {
    SetName("frmNetScapePreview");
    // Key preview lets the form's KeyDown see keys before the page view, so arrows, paging keys
    // and Escape work wherever the focus is.
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetClientWidth(800);
    SetClientHeight(600);
    Font()->SetName("宋体");
    Font()->SetHeight(-12);
    SetShowHint(true);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName("ToolBar1");
    ToolBar1->SetParent(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetShowCaptions(true);
    ToolBar1->SetFlat(true);
    ToolBar1->SetButtonWidth(31);
    ToolBar1->SetButtonHeight(35);
    StatusBar = new TStatusBar(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetParent(this);
    StatusBar->SetAlign(alBottom);
    // Three panels: status text, page position, and the owner-drawn one the progress bar covers.
    for (int w : {100, 150, 50}) StatusBar->Panels()->Add()->SetWidth(w);
    StatusBar->Panels()->Items(2)->SetStyle(psOwnerDraw);
    QRPreview1 = new TPageListView(this);
    QRPreview1->SetName("QRPreview1");
    QRPreview1->SetParent(this);
    QRPreview1->SetAlign(alClient);
    // While pages are made only the complete ones show.
    QRPreview1->SetPages([this] { return generating_ ? completePages_ : Pages()->PageCount(); },
                         [this](int i) { return const_cast<TMetafile*>(Pages()->Page(i)); });
    QRPreview1->OnPageChanged = [this](TObject*) { UpdateNavigation(); };
    // The bar sits over the status bar's third panel.
    ProgressBar = new TProgressBar(this);
    ProgressBar->SetName("ProgressBar");
    ProgressBar->SetParent(StatusBar);
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(100);
    // The left edge 249 sits one pixel inside the sum of the first two panel widths, 100 + 150.
    ProgressBar->SetBounds(249, 1, 52, StatusBar->Height() - 1);

    ProcMenu = new TPopupMenu(this);
    ProcMenu->SetName("ProcMenu");
    // Tags 1 and 2 are not percentages: ZoomTo reads them as page width and whole page; every
    // other tag is a zoom percentage.
    const std::pair<TMenuItem**, std::pair<const char*, int>> items[] = {
        {&N2001, {"200%", 200}}, {&N1501, {"150%", 150}}, {&Menu100, {"100%", 100}}, {&N751, {"75%", 75}},
        {&N501, {"50%", 50}},    {&N251, {"25%", 25}},    {&N101, {"10%", 10}},      {&MenuWidth, {"页宽", 1}},
        {&MenuPage, {"整页", 2}}};
    // One name per entry of items, in the same order.
    const char* names[] = {"N2001", "N1501", "Menu100", "N751", "N501", "N251", "N101", "MenuWidth", "MenuPage"};
    int k = 0;
    for (const auto& [slot, item] : items) {
        auto* m = new TMenuItem(this);
        m->SetName(names[k++]);
        m->SetCaption(item.first);
        m->SetTag(item.second);
        m->SetRadioItem(true);
        m->SetGroupIndex(1);
        m->OnClick = [this, m](TObject*) { ZoomTo(int(m->Tag())); };
        ProcMenu->Items()->Add(m);
        *slot = m;
    }

    // No click handler: the zoom is chosen from its drop-down menu.
    tbLine = ToolButton(ToolBar1, this, "tbLine", "缩放", "按比例缩放", nullptr);
    tbLine->SetStyle(tbsDropDown);
    tbLine->SetDropdownMenu(ProcMenu);
    btn100 = ToolButton(ToolBar1, this, "btn100", "100%", "缩放到100%", [this](TObject*) { ZoomTo(100); });
    btnOnePage = ToolButton(ToolBar1, this, "btnOnePage", "整页", "缩放到整页", [this](TObject*) { ZoomTo(2); });
    btnPageWidth =
        ToolButton(ToolBar1, this, "btnPageWidth", "页宽", "缩放到页宽", [this](TObject*) { ZoomTo(1); });
    // Grouped check buttons: at most one of the three is down, and ZoomTo sets which.
    for (TToolButton* b : {btn100, btnOnePage, btnPageWidth}) {
        b->SetStyle(tbsCheck);
        b->SetGrouped(true);
    }
    btnPrint = ToolButton(ToolBar1, this, "btnPrint", "打印", "输出到打印机", [this](TObject*) { btnPrintClick(); });
    btnTop = ToolButton(ToolBar1, this, "btnTop", "首页", "第一页", [this](TObject*) { GoTo(1); });
    btnPrevPage = ToolButton(ToolBar1, this, "btnPrevPage", "前页", "上一页",
                             [this](TObject*) { GoTo(QRPreview1->PageNumber() - 1); });
    btnNextPage = ToolButton(ToolBar1, this, "btnNextPage", "后页", "下一页",
                             [this](TObject*) { GoTo(QRPreview1->PageNumber() + 1); });
    btnLast = ToolButton(ToolBar1, this, "btnLast", "末页", "最后一页",
                         [this](TObject*) { GoTo(QRPreview1->PageCount()); });
    ToolButton1 = ToolButton(ToolBar1, this, "ToolButton1", "打开", "打开已存的报表文件 ",
                             [this](TObject*) { btnOpenClick(); });
    btnSave = ToolButton(ToolBar1, this, "btnSave", "保存", "报表另存为：\r\n    *.QRP   ---- 报表文件",
                         [this](TObject*) { btnSaveClick(); });
    btnClose = ToolButton(ToolBar1, this, "btnClose", "退出", "关闭预览窗口", [this](TObject*) { btnCloseClick(); });

    // The title counts the printer's pages as they stand when the form is made.
    SetText((title_.empty() ? std::string("无标题") : title_) + " - 共 " + std::to_string(printer_->PageCount()) +
            " 页");
    statusText_ = " 预览处理完成";
    UpdateNavigation();
}

TfrmNetScapePreview::~TfrmNetScapePreview() = default;

// A file opened in the preview replaces the run's pages for viewing, printing and saving; until
// then the printer's own pages serve.
TQRPrinter* TfrmNetScapePreview::Pages() const { return loaded_ ? loaded_.get() : printer_; }

void TfrmNetScapePreview::DoShow() {
    TForm::DoShow();
    SetWindowState(wsMaximized);
    // The pages come up fitted to the width, as the run's first page did.
    ZoomTo(1);
    QRPreview1->SetFocus();
    // Without a page maker the pages are already complete and nothing more runs.
    if (!make_) return;
    // From the window's own loop, once it is up, so pages show as made.
    QueueCall(this, [this] {
        // Moved out and cleared before it runs, so the pages are made once even if the form is
        // shown again.
        auto make = std::move(make_);
        make_ = nullptr;
        // From here until make returns, generating_ limits the view to completePages_, keeps Print
        // off, turns Close into Stop and refuses closing.
        generating_ = true;
        stopRequested_ = false;
        completePages_ = 0;
        statusText_ = " 正在生成...";
        SetCloseButton(true);
        UpdateNavigation();
        // Runs to the end inside this call, handing over pages through PageAvailable and stopping
        // early when that returns false.
        make();
        generating_ = false;
        // A close asked for while the pages were made was refused, not
        // put off until they were done.
        if (!closeWhenMade_) SetModalResult(mrNone);
        statusText_ = stopRequested_ ? " 用户终止" : " 预览处理完成";
        SetCloseButton(false);
        // With generating_ now false, the view counts every page again.
        QRPreview1->PagesChanged();
        SetText((title_.empty() ? std::string("无标题") : title_) + " - 共 " +
                std::to_string(printer_->PageCount()) + " 页");
        UpdateNavigation();
        if (closeWhenMade_) Close();
    });
}

// Called by the page maker with the count of finished pages: updates view and title, then pumps
// messages so scrolling and Stop work during the run. False tells the maker to stop.
bool TfrmNetScapePreview::PageAvailable(int completePages) {
    completePages_ = completePages;
    QRPreview1->PagesChanged();
    SetText((title_.empty() ? std::string("无标题") : title_) + " - 共 " + std::to_string(completePages) + " 页");
    UpdateNavigation();
    Application->ProcessMessages();
    return !stopRequested_;
}

// The close button doubles as Stop while pages are made, and Print stays off in that state.
void TfrmNetScapePreview::SetCloseButton(bool stop) {
    btnClose->SetText(stop ? "停止" : "退出");
    btnClose->SetHint(stop ? "终止预览处理" : "关闭预览窗口");
    btnPrint->SetEnabled(!stop && QRPreview1->PageCount() > 0);
}

void TfrmNetScapePreview::btnCloseClick() {
    if (!generating_) {
        Close();
        return;
    }
    // During the run only a flag is set: make sees it at its next PageAvailable call, and the
    // window stays open.
    stopRequested_ = true;
    statusText_ = " 用户终止";
    SetCloseButton(false);
    UpdateNavigation();
}

// The window stays while its pages are being made: 停止 ends that first.
bool TfrmNetScapePreview::CloseQuery() { return !generating_ && TForm::CloseQuery(); }

void TfrmNetScapePreview::UpdateNavigation() {
    // During the run count is only the complete pages, so Next and Last stop there.
    const int page = QRPreview1->PageNumber(), count = QRPreview1->PageCount();
    btnPrevPage->SetEnabled(page > 1);
    btnTop->SetEnabled(page > 1);
    btnNextPage->SetEnabled(page < count);
    btnLast->SetEnabled(page < count);
    btnPrint->SetEnabled(count > 0 && !generating_);
    StatusBar->Panels()->Items(0)->SetText(statusText_);
    StatusBar->Panels()->Items(1)->SetText("    第 " + std::to_string(page) + " 页 / 共 " + std::to_string(count) +
                                           " 页");
}

void TfrmNetScapePreview::GoTo(int page) {
    Application->ProcessMessages();
    QRPreview1->SetPageNumber(page);
    UpdateNavigation();
}

void TfrmNetScapePreview::ZoomTo(int tag) {
    // All menu checks and zoom buttons are cleared first, then only those matching tag are set.
    for (int i = 0; i < ProcMenu->Items()->Count(); ++i) ProcMenu->Items()->Items(i)->SetChecked(false);
    for (TToolButton* b : {btn100, btnOnePage, btnPageWidth}) b->SetDown(false);
    if (tag == 1) {
        QRPreview1->SetZoomMode(pzPageWidth);
        MenuWidth->SetChecked(true);
        btnPageWidth->SetDown(true);
    } else if (tag == 2) {
        QRPreview1->SetZoomMode(pzWholePage);
        MenuPage->SetChecked(true);
        btnOnePage->SetDown(true);
    } else {
        // A percentage with no menu item checks nothing, and only 100 puts a button down.
        QRPreview1->SetZoom(tag);
        for (int i = 0; i < ProcMenu->Items()->Count(); ++i)
            if (ProcMenu->Items()->Items(i)->Tag() == tag) ProcMenu->Items()->Items(i)->SetChecked(true);
        btn100->SetDown(tag == 100);
    }
}

void TfrmNetScapePreview::KeyDown(Word& Key, TShiftState Shift) {
    TForm::KeyDown(Key, Shift);
    // Each arrow scrolls a tenth of the range, at least one pixel so a short range still moves.
    const int stepX = std::max(1, QRPreview1->ScrollRangeX() / 10);
    const int stepY = std::max(1, QRPreview1->ScrollRangeY() / 10);
    switch (Key) {
    case VK_LEFT: QRPreview1->ScrollBy(-stepX, 0); break;
    case VK_RIGHT: QRPreview1->ScrollBy(stepX, 0); break;
    case VK_UP: QRPreview1->ScrollBy(0, -stepY); break;
    case VK_DOWN: QRPreview1->ScrollBy(0, stepY); break;
    case VK_ESCAPE: btnCloseClick(); break;
    case VK_PRIOR: GoTo(QRPreview1->PageNumber() - 1); break;
    case VK_NEXT: GoTo(QRPreview1->PageNumber() + 1); break;
    case VK_HOME: GoTo(1); break;
    case VK_END: GoTo(QRPreview1->PageCount()); break;
    default: return;
    }
    // Handled keys are zeroed so they go no further; other keys return early and pass on
    // unchanged.
    Key = 0;
}

void TfrmNetScapePreview::btnPrintClick() {
    // Prints what is shown: the run's pages or an opened file's.
    TQRPrinter* pages = Pages();
    TRptPrintForm dialog(this, pages->PageCount(), QRPreview1->PageNumber());
    if (!TDialogSeam::Instance().PrintDialog("打印...", &dialog)) return;
    // One copy is one set whatever the collation.
    const bool collate = dialog.Collate || dialog.Copies == 1;
    Printer()->SetPrinterIndex(dialog.PrinterIndex);
    // The PDF printer writes a file: where, the person says once.
    if (Printer()->IsPdfPrinter() && Printer()->FileName().empty()) {
        // The file name is proposed from the title; while the printer keeps a name, later prints
        // skip this question.
        std::string fileName = (title_.empty() ? std::string("无标题") : title_) + ".pdf";
        const char* home = std::getenv("HOME");
        if (!TDialogSeam::Instance().FileDialog(TSeamKind::SaveDialog, "打印到文件", "PDF 文件 (*.pdf)|*.pdf",
                                                home ? home : "", fileName, true))
            return;
        Printer()->SetFileName(fileName);
    }
    // FromPage and ToPage of 0, as the dialog's all-pages option sets them, stand for every page.
    PrintQrPages(*pages, Printer(), title_, dialog.FromPage, dialog.ToPage, dialog.Copies, collate);
}

void TfrmNetScapePreview::btnOpenClick() {
    std::string fileName;
    if (!TDialogSeam::Instance().FileDialog(TSeamKind::OpenDialog, "打开报表", "报表文件 (*.QRP)|*.QRP", "",
                                            fileName))
        return;
    // Checked first so a missing file gets its own message rather than a load error.
    if (!std::filesystem::exists(fileName)) {
        Application->MessageBox("文件不存在！", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    // Loaded into a fresh printer and swapped in only on success, so a failed load leaves the
    // current pages in view.
    auto loaded = std::make_unique<TQRPrinter>();
    try {
        loaded->LoadPages(fileName);
    } catch (const EQRPageFileError& e) {
        Application->MessageBox(e.Message, "提示", MB_OK | MB_ICONSTOP);
        return;
    }
    loaded_ = std::move(loaded);
    // The count is read without the completePages_ limit that applies while pages are made.
    QRPreview1->SetPages([this] { return Pages()->PageCount(); },
                         [this](int i) { return const_cast<TMetafile*>(Pages()->Page(i)); });
    SetText("查看已保存文件 - " + fileName + " - 共 " + std::to_string(loaded_->PageCount()) + " 页");
    UpdateNavigation();
}

void TfrmNetScapePreview::btnSaveClick() {
    std::string fileName;
    if (!TDialogSeam::Instance().FileDialog(TSeamKind::SaveDialog, "保存报表", "报表文件 (*.QRP)|*.QRP", "",
                                            fileName, true))
        return;
    // A name with no extension gets .QRP; one with any other extension is kept as typed.
    if (ExtractFileExt(fileName).empty()) fileName += ".QRP";
    try {
        Pages()->SavePages(fileName);
    } catch (const EQRPageFileError& e) {
        // A failed save is reported and the preview goes on.
        Application->MessageBox(e.Message, "提示", MB_OK | MB_ICONSTOP);
    }
}

// ================================================================ print dialog

TRptPrintForm::TRptPrintForm(TComponent* owner, int pageCount, int currentPage)
    : TForm(owner), pageCount_(pageCount), currentPage_(currentPage) {
    SetName("RptPrintForm");
    SetText("打印...");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(465);
    SetClientHeight(255);
    TBuild b(this);
    GroupBox1 = b.Add<TGroupBox>("GroupBox1").At(8, 4, 449, 110).Caption("打印机");
    GroupBox2 = b.Add<TGroupBox>("GroupBox2").At(8, 118, 230, 96).Caption("打印范围");
    GroupBox3 = b.Add<TGroupBox>("GroupBox3").At(246, 118, 211, 96).Caption("副本");
    auto g1 = b.In(GroupBox1);
    g1.Add<TLabel>("Label1").At(12, 22, 70, 16).Caption("名称(&N):");
    CB1 = g1.Add<TComboBox>("CB1").At(84, 18, 260, 22).OnChange([this](TObject*) { CB1Change(); });
    PropButton = g1.Add<TButton>("PropButton").At(352, 17, 85, 25).Caption("属性(&P)").OnClick([this](TObject*) {
        // After the setup dialog the combo box is set back to the printer's current index and the
        // labels refreshed.
        TPrinterSetupDialog setup(this);
        setup.Execute();
        CB1->SetItemIndex(Printer()->PrinterIndex());
        CB1Change();
    });
    g1.Add<TLabel>("Label2").At(12, 46, 60, 16).Caption("状态:");
    lblStatus = g1.Add<TLabel>("lblStatus").At(84, 46, 350, 16);
    g1.Add<TLabel>("Label3").At(12, 64, 60, 16).Caption("型号:");
    lblType = g1.Add<TLabel>("lblType").At(84, 64, 350, 16);
    g1.Add<TLabel>("Label4").At(12, 82, 60, 16).Caption("位置:");
    lblPosition = g1.Add<TLabel>("lblPosition").At(84, 82, 170, 16);
    g1.Add<TLabel>("Label5").At(260, 82, 40, 16).Caption("备注:");
    lblCommon = g1.Add<TLabel>("lblCommon").At(304, 82, 130, 16);
    auto g2 = b.In(GroupBox2);
    // All pages is the default range.
    RB1 = g2.Add<TRadioButton>("RB1").At(12, 20, 150, 18).Caption("所有页").Checked();
    RB2 = g2.Add<TRadioButton>("RB2").At(12, 44, 150, 18).Caption("当前页");
    RB3 = g2.Add<TRadioButton>("RB3").At(12, 68, 90, 18).Caption("指定范围:").OnClick([this](TObject*) {
        if (FromEdt->CanFocus()) FromEdt->SetFocus();
    });
    FromEdt = g2.Add<TEdit>("FromEdt").At(104, 66, 44, 21).Text("1");
    g2.Add<TLabel>("Label6").At(152, 69, 20, 16).Caption("->");
    // The range starts as 1 to the last page.
    ToEdt = g2.Add<TEdit>("ToEdt").At(176, 66, 44, 21).Text(std::to_string(pageCount));
    for (TEdit* e : {FromEdt, ToEdt}) {
        // Clicking a range box selects the range option; any non-digit typed empties it.
        e->OnClick = [this](TObject*) { RB3->SetChecked(true); };
        e->OnChange = [this, e](TObject*) { FromEdtChange(e); };
    }
    auto g3 = b.In(GroupBox3);
    g3.Add<TLabel>("Label7").At(12, 22, 70, 16).Caption("份数(&C):");
    E1 = g3.Add<TEdit>("E1").At(84, 18, 50, 21).Text("1");
    E1Spin = g3.Add<TUpDown>("E1Spin").At(134, 18, 16, 21);
    // Copies from 1 to 50, the same bounds Button1Click clamps to.
    E1Spin->SetMin(1);
    E1Spin->SetMax(50);
    E1Spin->SetAssociate(E1);
    E1Spin->SetPosition(1);
    chkCollate = g3.Add<TCheckBox>("chkCollate").At(12, 60, 180, 18).Caption("逐份打印(&T)");
    Button1 = b.Add<TButton>("Button1").At(290, 222, 75, 25).Caption("确定").Default().OnClick([this](TObject*) {
        Button1Click();
    });
    Button2 = b.Add<TButton>("Button2").At(380, 222, 75, 25).Caption("取消").Cancel().ModalResult(mrCancel);

    // Filled before the index is set, so the current printer is selected and its details shown
    // when the dialog opens.
    for (const std::string& name : Printer()->Printers()) CB1->Items()->Add(name);
    PrinterIndex = Printer()->PrinterIndex();
    CB1->SetItemIndex(PrinterIndex);
    CB1Change();
}

void TRptPrintForm::CB1Change() {
    const int i = CB1->ItemIndex();
    // No printer selected: type and position are cleared, while status and remark keep their last
    // text.
    if (i < 0) {
        lblType->SetCaption("");
        lblPosition->SetCaption("");
        return;
    }
    const TPrinterQueueInfo info = Printer()->QueueInfo(i);
    lblType->SetCaption(info.Known ? info.Driver : CB1->Items()->Strings(i));
    lblPosition->SetCaption(info.Known ? info.Port : "");
    // The PDF printer counts as connected even without queue details.
    lblCommon->SetCaption(info.Known || i == Printer()->PdfPrinterIndex() ? "连接正常" : "不能连接");
    lblStatus->SetCaption(info.Jobs > 0 ? "正在打印" : "就绪");
}

// A range box holds digits only: anything else empties it.
void TRptPrintForm::FromEdtChange(TEdit* edit) {
    const std::string t = edit->Text();
    // Any non-digit empties the whole box: typing 1-3 leaves it blank, and Button1Click then uses
    // the default end.
    if (t.find_first_not_of("0123456789") != std::string::npos) edit->SetText("");
}

void TRptPrintForm::Button1Click() {
    if (RB1->Checked()) {
        // 0 to 0 stands for every page.
        FromPage = ToPage = 0;
    } else if (RB2->Checked()) {
        FromPage = ToPage = currentPage_;
    } else {
        // An empty end of the range stands for the first or the last page.
        FromPage = StrToIntDef(FromEdt->Text(), 1);
        ToPage = StrToIntDef(ToEdt->Text(), pageCount_);
    }
    // Unreadable text gives 1 and values are held to 1..50, so 80 becomes 50.
    Copies = std::clamp(StrToIntDef(E1->Text(), 1), 1, 50);
    Collate = chkCollate->Checked();
    PrinterIndex = CB1->ItemIndex();
    // Setting the modal result closes the dialog; the caller then reads the public fields.
    SetModalResult(mrOk);
}

// ================================================================ progress

TPrintProgressForm::TPrintProgressForm(TComponent* owner, TJob job) : TForm(owner), job_(std::move(job)) {
    SetName("PrintProgressForm");
    SetText("正在打印...");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(180);
    SetClientHeight(89);
    TBuild b(this);
    Gauge = b.Add<TProgressBar>("Gauge").At(10, 8, 160, 18);
    Gauge->SetMin(0);
    Gauge->SetMax(100);
    Info = b.Add<TLabel>("Info").At(10, 32, 160, 16).Caption("0% ");
    Info->SetAlignment(taCenter);
    CancelButton = b.Add<TButton>("CancelButton").At(52, 54, 75, 25).Caption("取 消").Default().OnClick(
        [this](TObject*) {
            // Only sets the flag: the job learns of it from the progress callback's false result
            // at its next report.
            cancelled_ = true;
            Close();
        });
    Timer1 = b.Add<TTimer>("Timer1").OnTimer([this](TObject*) { Timer1Timer(); });
    // The timer starts in DoShow, not here.
    Timer1->SetEnabled(false);
    Timer1->SetInterval(100);
}

void TPrintProgressForm::DoShow() {
    TForm::DoShow();
    Repaint();
    // Reset so the form can be shown again for another job.
    done_ = false;
    Timer1->SetInterval(100);
    Timer1->SetEnabled(true);
    // From the window's own loop, once it is up, so the bar moves.
    QueueCall(this, [this] {
        // The job runs inside this queued call; each report moves the bar, pumps messages so
        // Cancel and the timer work, and returns false once cancelled.
        job_([this](int percent) {
            Gauge->SetPosition(std::clamp(percent, 0, 100));
            Application->ProcessMessages();
            return !cancelled_;
        });
        // Set when the job returns, cancelled or not; the timer then finishes the form.
        done_ = true;
    });
}

void TPrintProgressForm::Timer1Timer() {
    // The interval doubles as the timer's state: 500 is set only after the job is done, so this
    // tick ends the half-second pause at 100% and closes.
    if (Timer1->Interval() == 500) {
        Timer1->SetEnabled(false);
        Close();
        return;
    }
    // Job done: show 100% and switch to one last 500 ms tick before closing.
    if (done_) {
        Timer1->SetEnabled(false);
        Gauge->SetPosition(100);
        Info->SetCaption("100 %");
        Repaint();
        Timer1->SetInterval(500);
        Timer1->SetEnabled(true);
        return;
    }
    const int p = Gauge->Position();
    // The label follows the bar only at multiples of five, such as 35% but not 37%.
    if (p % 5 == 0) Info->SetCaption(std::to_string(p) + "% ");
}

void PrintWithProgress(TQRPrinter& pages, const std::string& title) {
    // The job prints every page as one collated copy, reporting to the form; ShowModal returns
    // once the timer or Cancel closes it.
    TPrintProgressForm form(Application, [&](const std::function<bool(int)>& progress) {
        PrintQrPages(pages, Printer(), title, 0, 0, 1, true, progress);
    });
    form.ShowModal();
}

}  // namespace vq::gridprint
