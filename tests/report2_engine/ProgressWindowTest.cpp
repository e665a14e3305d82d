// The second engine's progress window, shown for real: a build and a print
// job run inside it, its lines name the page at hand, a script's PROGRESS
// shows in its second line, and its 取消, clicked while the work runs,
// stops the work. Also the print dialog's copies buttons, its collate
// picture and its printer put back on Cancel.
#include "EngineFixture.h"

#include <functional>
#include <memory>

#include "DialogSeam.h"
#include "DictionaryChain.h"
#include "Printers.h"
#include "QueueCall.h"
#include "Screen.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_ExportFilter.h"
#include "report2/preview/FR_Preview.h"
#include "report2/preview/FR_Progress.h"
#include "report2/print/FR_Printer.h"
#include "support/ReportOutput.h"

namespace {

class ProgressShown : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        seam.ShowForReal("TfrProgressForm");
        report = new TfrReport(&owner);
        report->Title = "借阅清单";
        page = report->Pages[report->Pages.Add()];
        band(btPageHeader, 0, 20);
        text(40, 0, "借阅清单 第[PAGE#]页");
        // Two hundred lines fill several pages.
        rows = band(btMasterData, 30, 20, "200");
        text(40, 30, "[LINE#]");
    }
    TfrBandView* band(int type, int top, int height, const std::string& source = "") {
        return AddBand(page, type, top, height, source);
    }
    void text(int left, int top, const std::string& line) {
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(page->Count());
        m->SetBounds(left, top, 300, 18);
        m->Memo = {line};
    }
    // The progress window while it is up and takes input, else nullptr.
    static TfrProgressForm* shown(bool takingInput = false) {
        TfrProgressForm* p = ProgressWindow();
        if (!p->Visible() || (takingInput && !TakesKeys(p))) return nullptr;
        return p;
    }
    // Presses 取消 once the window takes input: from the first call on, it
    // looks each time the window handles its events. Called from the work
    // running inside the window: looks queued before would hold the
    // window's loop from ever starting it. A look still queued when the
    // window has gone does nothing.
    void pressCancelOnceItTakesInput() {
        if (watch_) return;
        TfrProgressForm* window = ProgressWindow();
        watch_ = std::make_shared<std::function<void()>>();
        *watch_ = [this, window, alive = std::weak_ptr(watch_)] {
            const auto self = alive.lock();
            if (!self || pressed) return;
            if (window->Visible() && TakesKeys(window)) {
                pressed = true;
                SendClick(window->Button1);
                return;
            }
            QueueCall(window, *self);
        };
        QueueCall(window, *watch_);
    }
    // The build, 取消 pressed while it runs: it stops without a box.
    void buildIsCancelledWithoutABox() {
        EXPECT_FALSE(report->BuildReport());
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(report->Terminated);
        for (const TSeamRecord& r : seam.Shown()) EXPECT_NE(r.Kind, TSeamKind::MessageBox) << r.Text;
        EXPECT_FALSE(ProgressWindow()->Visible());
    }
    bool pressed = false;
    TSeamScript seam;
    TComponent owner{nullptr};
    TfrReport* report;
    TfrPage* page;
    TfrBandView* rows;

private:
    std::shared_ptr<std::function<void()>> watch_;
};

// Two passes: the first counts the pages, the second names the page total
// too. The build says 1 as it starts and each page break the number of the
// page it leaves, before the next page begins.
TEST_F(ProgressShown, aBuildRunsInsideTheWindowAndNamesEachPage) {
    report->TwoPass = true;
    std::string caption;
    std::vector<std::string> lines;
    bool pictured = false;
    report->OnBeginPage = [&](int) {
        TfrProgressForm* p = shown();
        if (!p) return;
        caption = p->Caption();
        lines.push_back(p->Label1->Caption());
        if (lines.size() == 3 && !pictured) {
            ProcessEvents();
            pictured = SaveFormPng(p, OutputFolder("screens") + "report2-progress-window.png");
        }
    };
    ASSERT_TRUE(report->BuildReport());
    const int n = report->EMFPages.Count();
    ASSERT_GE(n, 3);
    EXPECT_EQ(caption, "正在准备报表 - 借阅清单");
    std::vector<std::string> expected;
    for (int i = 0; i < n; ++i) expected.push_back("进行第一次处理:  " + std::to_string(std::max(i, 1)));
    for (int i = 0; i < n; ++i)
        expected.push_back("正在处理页:  " + std::to_string(std::max(i, 1)) + " 从 " + std::to_string(n));
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(pictured);
    EXPECT_FALSE(ProgressWindow()->Visible());
}

// 取消 clicked while the pages are made: the build stops short and says it
// failed; the next build runs to its end again.
TEST_F(ProgressShown, cancelStopsTheBuild) {
    ASSERT_TRUE(report->BuildReport());
    const int all = report->EMFPages.Count();
    bool cancelled = false;
    int begun = 0;
    report->OnBeginPage = [&](int) {
        ++begun;
        // A real display reports the window's activation a little later, so
        // the click goes in at the first page whose window takes input.
        if (TfrProgressForm* p = shown(true); p && !cancelled) {
            cancelled = true;
            SendClick(p->Button1);
        }
    };
    EXPECT_FALSE(report->BuildReport());
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(report->Terminated);
    EXPECT_LT(report->EMFPages.Count(), all);
    EXPECT_FALSE(ProgressWindow()->Visible());
    report->OnBeginPage = nullptr;
    EXPECT_TRUE(report->BuildReport());
    EXPECT_EQ(report->EMFPages.Count(), all);
}

// 取消 clicked while a list of hidden rows runs: nothing ends a page and no
// script runs long, yet the window takes input at every record, and the
// build stops without a box. (Two thousand million hidden rows ran on at
// 120 s and 取消 did not end them.)
TEST_F(ProgressShown, cancelStopsAListOfHiddenRows) {
    rows->FormatStr = "2000000000";
    rows->Script = {"begin Visible := False end"};
    report->OnBeginPage = [this](int) { pressCancelOnceItTakesInput(); };
    buildIsCancelledWithoutABox();
}

// 取消 clicked while a dialog page's script still runs: the report's page
// then searches a chain of twenty dictionary variables, each naming the one
// before four times, for totals, and the search heeds the click as well;
// the build stops without a box. (The search ran on 30 s after the click.)
TEST_F(ProgressShown, cancelReachesTheSearchOfADictionaryChain) {
    TfrPage* dialog = report->Pages[report->Pages.Add()];
    dialog->Type = ptDialog;
    dialog->Script = {"begin i := 0; while i < 2000000000 do i := i + 1 end"};
    AddDictionaryChain(report->Dictionary.Variables, 20, 4);
    text(40, 30, "[Length(V20)]");
    // The script's first name read is the first moment inside the window.
    report->OnGetValue = [this](const std::string&, Variant&) { pressCancelOnceItTakesInput(); };
    buildIsCancelledWithoutABox();
}

// A band's script writes PROGRESS; the window's second line shows it while
// the first line goes on counting pages.
TEST_F(ProgressShown, progressFromAScriptShowsInTheSecondLine) {
    rows->Script = {"PROGRESS := '正在写借阅行'"};
    std::vector<std::string> notes;
    report->OnBeginPage = [&](int) {
        if (TfrProgressForm* p = shown()) notes.push_back(p->Label2->Caption());
    };
    ASSERT_TRUE(report->BuildReport());
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[0], "");
    EXPECT_EQ(notes[1], "正在写借阅行");
}

// Printing runs inside the window under "正在打印页:"; 取消 before the
// first page is through aborts the job, and the PDF printer writes nothing.
TEST_F(ProgressShown, printingRunsInsideTheWindowAndCancelAbortsIt) {
    ASSERT_TRUE(report->BuildReport());
    TPrinter* printer = Printer();
    const int before = printer->PrinterIndex();
    printer->SetPrinterIndex(printer->PdfPrinterIndex());
    const std::string pdf = OutputFolder("reports2") + "progress-print.pdf";
    DeleteFile(pdf);
    printer->SetFileName(pdf);
    std::string line, caption;
    report->OnPrintReport = [&] {
        if (TfrProgressForm* p = shown()) {
            line = p->Label1->Caption();
            caption = p->Caption();
        }
    };
    report->PrintPrepared("", 1, true, 0);
    EXPECT_EQ(caption, "正在准备报表 - 借阅清单");
    EXPECT_EQ(line, "正在打印页:");
    ASSERT_TRUE(FileExists(pdf));
    EXPECT_EQ(CommandOutput("pdfinfo '" + pdf + "' | grep Pages: | tr -s ' ' | cut -d' ' -f2"),
              std::to_string(report->EMFPages.Count()) + "\n");
    IndexOutput(OutputFolder("reports2"), "shows", "progress-print.pdf", "进度窗口中打印的借阅清单",
                report->EMFPages.Count(), "借阅清单 第1页");

    // The cancelled job prints to a file of its own: the index names the
    // whole print, which stays.
    const std::string cancelledPdf = OutputFolder("reports2") + "progress-print-cancelled.pdf";
    DeleteFile(cancelledPdf);
    printer->SetFileName(cancelledPdf);
    bool cancelled = false;
    report->OnPrintReport = [&] {
        for (int i = 0; i < 1000 && !shown(true); ++i) ProcessEvents();
        if (TfrProgressForm* p = shown(true)) {
            cancelled = true;
            SendClick(p->Button1);
        }
    };
    report->PrintPrepared("", 1, true, 0);
    printer->SetFileName("");
    printer->SetPrinterIndex(before);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(report->Terminated);
    EXPECT_FALSE(FileExists(cancelledPdf));
    EXPECT_TRUE(FileExists(pdf));
    EXPECT_FALSE(ProgressWindow()->Visible());
}

// An export runs inside the window under "正在处理页:"; 取消 clicked on its
// first page stops it, and no file is written.
class CountingFilter : public TfrExportFilter {
public:
    std::function<void()> OnPage;
    void OnBeginPage() override {
        if (OnPage) OnPage();
    }
    void OnText(const TRect&, int, int, TfrView*, int, const std::string& text) override {
        Stream->WriteBuffer(text + "\n");
    }
};

TEST_F(ProgressShown, anExportRunsInsideTheWindowAndCancelLeavesNoFile) {
    ASSERT_TRUE(report->BuildReport());
    const std::string file = OutputFolder("reports2") + "progress-export.txt";
    DeleteFile(file);
    CountingFilter filter;
    std::string line, caption, secondLine;
    int begun = 0;
    filter.OnPage = [&] {
        TfrProgressForm* p = shown();
        if (p && caption.empty()) {
            caption = p->Caption();
            line = p->Label1->Caption();
        }
        if (p && ++begun == 2) secondLine = p->Label1->Caption();
    };
    ASSERT_TRUE(report->ExportPrepared(&filter, file));
    EXPECT_EQ(caption, "正在准备报表 - 借阅清单");
    EXPECT_EQ(line.rfind("正在处理页:", 0), 0u) << line;
    // Past the first page the line names the page done and the page total.
    EXPECT_EQ(secondLine, "正在处理页:  1 从 " + std::to_string(report->EMFPages.Count()));
    EXPECT_TRUE(FileExists(file));
    DeleteFile(file);

    bool cancelled = false;
    filter.OnPage = [&] {
        for (int i = 0; i < 1000 && !cancelled && !shown(true); ++i) ProcessEvents();
        if (TfrProgressForm* p = shown(true); p && !cancelled) {
            cancelled = true;
            SendClick(p->Button1);
        }
    };
    EXPECT_FALSE(report->ExportPrepared(&filter, file));
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(ProgressWindow()->Visible());
}

// ----------------------------------------------------------- print dialog

class PrintDialog : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        form = std::make_unique<TfrPrintForm>(nullptr);
        form->Show();
        ProcessEvents();
    }
    void TearDown() override {
        form.reset();
        Report2Test::TearDown();
    }
    // Whether the picture has a sheet's pixel (not the button face) at x, y.
    bool sheetAt(int x, int y) {
        TBitmap b;
        if (!GrabShown(form->PB1, &b)) return false;
        return b.Canvas()->Pixels(x, y) != ColorToRGB(clBtnFace);
    }
    std::unique_ptr<TfrPrintForm> form;
};

struct CopiesCase {
    const char* name;
    const char* typed;
    const char* button;
    const char* after;
};
void PrintTo(const CopiesCase& c, std::ostream* os) { *os << c.name; }

class PrintDialogCopies : public PrintDialog, public testing::WithParamInterface<CopiesCase> {};

TEST_P(PrintDialogCopies, upAndDownStepTheCopies) {
    const CopiesCase& c = GetParam();
    form->E1->SetText(c.typed);
    SendClickTo(form.get(), c.button);
    EXPECT_EQ(form->E1->Text(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintDialogCopies,
                         testing::Values(CopiesCase{"upFromFive", "5", "frSpeedButton1", "6"},
                                         CopiesCase{"downFromThree", "3", "frSpeedButton2", "2"},
                                         CopiesCase{"downStaysAtOne", "1", "frSpeedButton2", "1"}),
                         [](const auto& i) { return std::string(i.param.name); });

// A copies text that is no whole number: the buttons say so and leave it.
TEST_F(PrintDialog, copiesThatAreNoNumberAreRefused) {
    TSeamScript seam;
    seam.ExpectMessage("打印份数必须是 1 到 999 之间的整数.", IDOK, "错误");
    form->E1->SetText("两");
    SendClickTo(form.get(), "frSpeedButton1");
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(form->E1->Text(), "两");
}

// Clicking the collate caption toggles the box; the picture shows two
// sets one after the other (drawn from (8, 0)) or each sheet repeated
// (drawn from (0, 8)).
TEST_F(PrintDialog, theCollateCaptionTogglesTheBoxAndThePicture) {
    ASSERT_TRUE(form->CollateCB->Checked());
    EXPECT_TRUE(sheetAt(8, 0));
    EXPECT_FALSE(sheetAt(2, 10));
    SaveFormPng(form.get(), OutputFolder("screens") + "report2-print-dialog.png");
    SendClick(form->Label3);
    ProcessEvents();
    EXPECT_FALSE(form->CollateCB->Checked());
    EXPECT_FALSE(sheetAt(8, 2));
    EXPECT_TRUE(sheetAt(0, 8));
    SendClick(form->Label3);
    ProcessEvents();
    EXPECT_TRUE(form->CollateCB->Checked());
    EXPECT_TRUE(sheetAt(8, 0));
}

// Typing a page list chooses "pages"; the 当前页 button still wins when
// clicked after.
TEST_F(PrintDialog, typingAPageListChoosesPages) {
    SendClick(form->E2);
    SendText(form->E2, "2-3");
    EXPECT_TRUE(form->RB3->Checked());
    SendClick(form->RB2);
    EXPECT_TRUE(form->RB2->Checked());
}

// The engine on its virtual printer: the printer box shows the system's
// printer the job goes to, not an empty box, and 确认 puts the engine on it.
TEST_F(PrintDialog, thePrinterBoxShowsTheSystemPrinterOnTheVirtualOne) {
    form.reset();
    EnginePrinter->SetPrinterIndex(EnginePrinter->VirtualPrinterIndex);
    const int system = Printer()->PrinterIndex();
    TfrPrintForm d(nullptr);
    TSeamScript seam;
    seam.ExpectForm("TfrPrintForm", mrOk, {}, [&](TCustomForm* f) {
        auto* p = static_cast<TfrPrintForm*>(f);
        EXPECT_EQ(p->CB1->ItemIndex(), system);
        EXPECT_EQ(p->CB1->Text(), Printer()->Printers()[size_t(system)]);
        SaveFormPng(f, OutputFolder("screens") + "report2-print-dialog-printer.png");
        SendClickTo(f, "Button1");
    });
    d.ShowModal();
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(EnginePrinter->PrinterIndex, system);
    EnginePrinter->SetPrinterIndex(EnginePrinter->VirtualPrinterIndex);
}

// The engine on its virtual printer, the PDF printer chosen and then 取消:
// the engine is back on the virtual printer; with 确认 it stays on the PDF
// printer.
TEST_F(PrintDialog, cancelPutsThePrinterBack) {
    form.reset();
    const int pdf = Printer()->PdfPrinterIndex();
    for (const TModalResult answer : {mrCancel, mrOk}) {
        SCOPED_TRACE(answer);
        EnginePrinter->SetPrinterIndex(EnginePrinter->VirtualPrinterIndex);
        TfrPrintForm d(nullptr);
        TSeamScript seam;
        seam.ExpectForm("TfrPrintForm", answer, {}, [&](TCustomForm* f) {
            auto* p = static_cast<TfrPrintForm*>(f);
            p->CB1->SetFocus();
            const bool moved = p->CB1->ItemIndex() != pdf;
            for (int i = 0; i < 8 && p->CB1->ItemIndex() != pdf; ++i) SendKey(p->CB1, VK_DOWN);
            ASSERT_EQ(p->CB1->ItemIndex(), pdf);
            if (moved) {
                EXPECT_EQ(EnginePrinter->PrinterIndex, pdf);
            }
            SendClickTo(f, answer == mrOk ? "Button1" : "Button2");
        });
        d.ShowModal();
        EXPECT_TRUE(seam.Unused().empty());
        EXPECT_EQ(EnginePrinter->PrinterIndex, answer == mrOk ? pdf : EnginePrinter->VirtualPrinterIndex);
    }
    EnginePrinter->SetPrinterIndex(EnginePrinter->VirtualPrinterIndex);
}

} // namespace
