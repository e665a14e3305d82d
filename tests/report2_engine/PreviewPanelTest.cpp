// The preview panel inside a form of the program: the report's pages shown
// in it instead of a window, turned with its page buttons and from the
// keyboard, its toolbar and strips on demand, and the form's mouse wheel
// lent to it only while a report is attached.
#include "PreparedPages.h"

#include "DialogSeam.h"
#include "Screen.h"
#include "TestKit.h"
#include "report2/preview/FR_Preview.h"
#include "support/ReportOutput.h"

namespace {

class PreviewPanel : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = std::make_unique<TfrReport>(nullptr);
        report->Pages.Add();
        TfrPreviewForm::LastZoom = 1;
        TfrPreviewForm::LastZoomMode = pzDefault;
        for (int i = 1; i <= 5; ++i) {
            const int k = AddPreparedPage(*report, report->Pages[0], [&](TfrPage& p) {
                AddText(p, 100, 100, 300, 40, {"催还通知 第" + std::to_string(i) + "页\x01"});
                if (i == 4) AddText(p, 100, 300, 300, 40, {"读者 王芳\x01"});
            });
            report->EMFPages[k].PrinterMetrics[pmPageW] = 595;
            report->EMFPages[k].PrinterMetrics[pmPageH] = 842;
        }
        host = std::make_unique<TForm>(nullptr);
        host->SetName("HostForm");
        host->SetCaption("催还通知");
        host->SetBounds(60, 60, 760, 560);
        auto* side = new TPanel(host.get());
        side->SetName("SidePanel");
        side->SetParent(host.get());
        side->SetAlign(alLeft);
        side->SetWidth(120);
        side->SetCaption("读者列表");
        panel = new TfrPreview(host.get());
        panel->SetName("frPreview1");
        panel->SetParent(host.get());
        panel->SetAlign(alClient);
        report->Preview = panel;
    }
    void TearDown() override {
        host.reset();
        report.reset();
        Report2Test::TearDown();
    }
    std::unique_ptr<TfrReport> report;
    std::unique_ptr<TForm> host;
    TfrPreview* panel = nullptr;
};

// Showing the prepared report fills the panel: no preview window opens, the
// panel holds the pages, and its page buttons turn them.
TEST_F(PreviewPanel, showsTheReportInPlaceAndTurnsPagesWithItsButtons) {
    std::vector<int> heard;
    panel->OnPageChanged = [&](TfrPreview* p, int page) {
        EXPECT_EQ(p, panel);
        heard.push_back(page);
    };
    ShowAndActivate(host.get());
    const int forms = Screen->FormCount();
    report->ShowPrepared();
    ProcessEvents();
    EXPECT_EQ(Screen->FormCount(), forms);
    EXPECT_EQ(report->EMFPages.Count(), 0);
    TfrPreviewForm* w = panel->Window();
    EXPECT_EQ(w->PageCount(), 5);
    EXPECT_EQ(w->Label1->Caption(), "页 1/5");
    EXPECT_TRUE(w->PBox->Visible());
    EXPECT_EQ(w->PBox->GetParentForm(), host.get());
    SendClick(w->PgDown);
    SendClick(w->PgDown);
    EXPECT_EQ(panel->CurrentPage(), 3);
    EXPECT_EQ(w->Label1->Caption(), "页 3/5");
    SendClick(w->PgUp);
    EXPECT_EQ(panel->CurrentPage(), 2);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), 2);
    SaveFormPng(host.get(), OutputFolder("screens") + "report2-preview-panel.png");
    panel->DetachReport();
    EXPECT_EQ(report->EMFPages.Count(), 5);
}

// The page surface takes the keys of the window: Ctrl+End, Ctrl+Page Up,
// Ctrl+Home; Esc does not close anything.
TEST_F(PreviewPanel, pagesTurnFromTheKeyboard) {
    ShowAndActivate(host.get());
    report->ShowPrepared();
    TfrPreviewForm* w = panel->Window();
    SendClick(w->PBox, 5, 5);
    SendKey(w->PBox, VK_END, TShiftState{} << ssCtrl);
    EXPECT_EQ(w->Label1->Caption(), "页 5/5");
    SendKey(w->PBox, VK_PRIOR, TShiftState{} << ssCtrl);
    EXPECT_EQ(w->Label1->Caption(), "页 4/5");
    SendKey(w->PBox, VK_HOME, TShiftState{} << ssCtrl);
    EXPECT_EQ(w->Label1->Caption(), "页 1/5");
    SendKey(w->PBox, VK_ESCAPE);
    EXPECT_TRUE(host->Visible());
    EXPECT_EQ(w->PageCount(), 5);
}

// With its toolbar the panel finds a text from the find button; the exit
// and help buttons of the window are not offered inside a form.
TEST_F(PreviewPanel, itsToolbarFindsATextAndOffersNoExit) {
    panel->SetShowToolbar(true);
    ShowAndActivate(host.get());
    report->ShowPrepared();
    TfrPreviewForm* w = panel->Window();
    EXPECT_EQ(w->Panel1->Parent(), panel);
    EXPECT_TRUE(w->FindBtn->Visible());
    EXPECT_FALSE(w->ExitBtn->Visible());
    EXPECT_FALSE(w->HelpBtn->Visible());
    TSeamScript seam;
    seam.ExpectForm("TfrPreviewSearchForm", mrOk, {{"Edit1", "王芳"}},
                    [](TCustomForm* d) { SendClickTo(d, "Button1"); });
    SendClick(w->FindBtn);
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(w->Label1->Caption(), "页 4/5");
    SaveFormPng(host.get(), OutputFolder("screens") + "report2-preview-panel-toolbar.png");
    panel->SetShowToolbar(false);
    EXPECT_EQ(w->Panel1->Parent(), w);
}

struct StripsCase {
    const char* name;
    TScrollStyle bars;
    bool vertical, bottom;
};
void PrintTo(const StripsCase& c, std::ostream* os) { *os << c.name; }

class PreviewPanelStrips : public PreviewPanel, public testing::WithParamInterface<StripsCase> {};

TEST_P(PreviewPanelStrips, showForTheBarsAskedFor) {
    const StripsCase& c = GetParam();
    panel->SetScrollBars(c.bars);
    ShowAndActivate(host.get());
    report->ShowPrepared();
    ProcessEvents();
    TfrPreviewForm* w = panel->Window();
    EXPECT_EQ(w->RPanel->Visible(), c.vertical);
    EXPECT_EQ(w->PgDown->Visible() && w->RPanel->Visible(), c.vertical);
    EXPECT_EQ(w->BPanel->Visible(), c.bottom);
}

INSTANTIATE_TEST_SUITE_P(Bars, PreviewPanelStrips,
                         testing::Values(StripsCase{"both", ssBoth, true, true},
                                         StripsCase{"horizontalHidesThePageButtons", ssHorizontal, false, true},
                                         StripsCase{"vertical", ssVertical, true, false},
                                         StripsCase{"none", ssNone, false, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// Attached, a wheel notch anywhere over the form scrolls the pages three
// lines; detached, and after the panel is gone, the form's own handler has
// the wheel again (it must not reach a freed window).
TEST_F(PreviewPanel, theFormsWheelIsLentOnlyWhileAttached) {
    int own = 0;
    host->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
        ++own;
        handled = true;
    };
    ShowAndActivate(host.get());
    report->ShowPrepared();
    ProcessEvents();
    TfrPreviewForm* w = panel->Window();
    ASSERT_GT(w->VScrollBar->Max(), 0);
    TControl* side = static_cast<TControl*>(host->FindComponent("SidePanel"));
    SendWheel(w->PBox, 50, 50, -120);
    EXPECT_EQ(w->VScrollBar->Position(), 30);
    SendWheel(side, 20, 20, -120);
    EXPECT_EQ(w->VScrollBar->Position(), 60);
    EXPECT_EQ(own, 0);
    panel->DetachReport();
    SendWheel(side, 20, 20, -120);
    EXPECT_EQ(own, 1);

    report->ShowPrepared();
    SendWheel(side, 20, 20, -120);
    EXPECT_EQ(own, 1);
    delete panel;
    panel = nullptr;
    EXPECT_EQ(report->Preview, nullptr);
    EXPECT_EQ(report->EMFPages.Count(), 5);
    SendWheel(side, 20, 20, -120);
    EXPECT_EQ(own, 2);
}

} // namespace
