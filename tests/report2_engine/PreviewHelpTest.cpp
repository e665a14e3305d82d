// The preview window's context help: the help button, then a press on a
// control, asks the help file for that control's topic. The help file does
// not ship, so the person is told it is missing, once per request; the
// press itself does nothing else. The help button shows only in the window.
#include "PreparedPages.h"

#include <filesystem>

#include "Application.h"
#include "DialogSeam.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "report2/preview/FR_Preview.h"
#include "support/ReportOutput.h"

namespace {

class PreviewHelp : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = std::make_unique<TfrReport>(nullptr);
        report->Pages.Add();
        report->ModalPreview = false;
        for (int i = 1; i <= 2; ++i) {
            const int k = AddPreparedPage(*report, report->Pages[0], [&](TfrPage& p) {
                AddText(p, 100, 100, 300, 40, {"借阅清单 第" + std::to_string(i) + "页\x01"});
            });
            report->EMFPages[k].PrinterMetrics[pmPageW] = 595;
            report->EMFPages[k].PrinterMetrics[pmPageH] = 842;
        }
        TfrPreviewForm::LastZoom = 0.5;
        TfrPreviewForm::LastZoomMode = pzDefault;
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override {
        form.reset();
        report.reset();
        Application->SetHelpFile("");
        Report2Test::TearDown();
    }
    TfrPreviewForm* open() {
        form = std::make_unique<TfrPreviewForm>(nullptr);
        form->SetClientWidth(800);
        form->SetClientHeight(600);
        form->ShowReport(report.get());
        ShowAndActivate(form.get());
        return form.get();
    }
    std::unique_ptr<TfrReport> report;
    std::unique_ptr<TfrPreviewForm> form;
    TSeamScript script;
};

struct HelpCase {
    const char* control;
    const char* topic;
};

// Each control asks for its own topic; the press neither zooms, finds nor
// drags: it only ends the wait.
TEST_F(PreviewHelp, theHelpButtonThenAControlSaysTheHelpFileIsMissing) {
    const HelpCase cases[] = {{"ZoomBtn", "::/200"}, {"FindBtn", "::/204"}, {"Label1", "::/206"}, {"PBox", "::/207"}};
    TfrPreviewForm* f = open();
    ASSERT_TRUE(f->HelpBtn->Visible());
    SaveFormPng(f, OutputFolder("screens") + "report2-preview-help.png");
    // Looked for beside the program.
    const std::string missing =
        "帮助文件不存在：" + (std::filesystem::path(ExeDir()) / "FRuser.hlp").lexically_normal().string();
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.control);
        auto* target = static_cast<TControl*>(f->FindComponent(c.control));
        ASSERT_TRUE(target);
        const int shownBefore = int(script.Shown().size());
        SendClick(f->HelpBtn);
        EXPECT_TRUE(f->HelpMode());
        EXPECT_TRUE(f->HelpBtn->Down());
        script.ExpectMessage("帮助文件不存在：", IDOK, "信息");
        SendClick(target);
        ASSERT_EQ(int(script.Shown().size()), shownBefore + 1);
        EXPECT_EQ(script.Shown().back().Text, missing);
        EXPECT_EQ(script.Shown().back().Kind, TSeamKind::MessageBox);
        EXPECT_FALSE(f->HelpMode());
        EXPECT_FALSE(f->HelpBtn->Down());
        EXPECT_FALSE(MenuOpen()) << "the zoom menu stays shut";
        EXPECT_EQ(f->CurrentPage, 1);
    }
    EXPECT_TRUE(script.Unused().empty());
    // Out of help mode the controls act again.
    SendClick(f->ZoomBtn);
    EXPECT_TRUE(MenuOpen());
    SendKeyToMenu(VK_ESCAPE);
}

// Pressing the help button again, or the bare toolbar between buttons,
// gives up the wait without a message.
TEST_F(PreviewHelp, aPressOnTheHelpButtonOrOnNoControlAsksForNothing) {
    TfrPreviewForm* f = open();
    SendClick(f->HelpBtn);
    ASSERT_TRUE(f->HelpMode());
    SendClick(f->HelpBtn);
    EXPECT_FALSE(f->HelpMode());
    EXPECT_FALSE(f->HelpBtn->Down());
    SendClick(f->HelpBtn);
    ASSERT_TRUE(f->HelpMode());
    // The toolbar's right end, past the last button.
    SendClick(f->Panel1, f->Panel1->Width() - 10, f->Panel1->Height() / 2);
    EXPECT_FALSE(f->HelpMode());
    EXPECT_TRUE(script.Shown().empty());
}

// While the window is active the program's help file is the preview's;
// another program taking the keyboard gets the program's own back.
TEST_F(PreviewHelp, theWindowHoldsTheHelpFileOnlyWhileActive) {
    Application->SetHelpFile("Quillory.chm");
    open();
    EXPECT_EQ(Application->HelpFile(), "FRuser.hlp");
    SendApplicationDeactivate();
    EXPECT_EQ(Application->HelpFile(), "Quillory.chm");
    ShowAndActivate(form.get());
    EXPECT_EQ(Application->HelpFile(), "FRuser.hlp");
    form.reset();
    EXPECT_EQ(Application->HelpFile(), "Quillory.chm");
}

struct ButtonsCase {
    const char* name;
    int buttons;
    bool help, separator;
};

// The help button follows its bit; the separator before it shows when find
// or help does.
TEST_F(PreviewHelp, theHelpButtonFollowsItsBit) {
    const int all = 127, help = 1 << pbHelp, find = 1 << pbFind;
    const ButtonsCase cases[] = {{"all", all, true, true},
                                 {"no help", all & ~help, false, true},
                                 {"help without find", all & ~find, true, true},
                                 {"neither", all & ~help & ~find, false, false}};
    for (const ButtonsCase& c : cases) {
        SCOPED_TRACE(c.name);
        report->PreviewButtons = c.buttons;
        TfrPreviewForm f(nullptr);
        f.TakePages(report.get());
        f.ApplyReportOptions();
        EXPECT_EQ(f.HelpBtn->Visible(), c.help);
        EXPECT_EQ(f.frTBSeparator3->Visible(), c.separator);
        f.ReturnPages();
    }
}

} // namespace
