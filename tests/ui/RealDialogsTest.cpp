// Every kind of dialog the program shows, opened for real (no script) and
// closed from the keyboard as a person would: each must be a window that
// takes the keys, and what it answers must be what that key means. Runs in
// both lanes; on the X server it shows the dialogs the window manager gets.
#include <gtest/gtest.h>

#include "support/RealDialog.h"
#include "support/TestNames.h"

#include "Dialogs.h"
#include "Printers.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "Controls_p.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>

namespace {

// Runs `open`, which blocks in a real dialog; once that dialog is the
// active modal window its title is kept and `key` is pressed in it.
std::string PressInDialog(const std::function<std::string()>& open, Word key, std::string& title) {
    // The poll's timer needs the application, which a test run alone in its
    // process has not made yet.
    EnsureApplication();
    std::string result;
    const bool seen = AnswerRealDialog([&] { result = open(); },
                                       [&](QWidget* w) {
                                           title = w->windowTitle().toStdString();
                                           SendKeyToWidget(w, key);
                                       });
    EXPECT_TRUE(seen) << "no dialog showed";
    return result;
}

std::string Flag(bool b) { return b ? "true" : "false"; }

struct DialogRow {
    const char* name;
    Word key;
    std::function<std::string()> open;
    std::string title;
    std::string expected;
};

struct RealDialogs : ::testing::TestWithParam<DialogRow> {};

TEST_P(RealDialogs, opensAsAWindowAndClosesByItsKey) {
    const DialogRow& row = GetParam();
    std::string title;
    EXPECT_EQ(PressInDialog(row.open, row.key, title), row.expected);
    EXPECT_EQ(title, row.title);
}

std::string TempDir() { return std::filesystem::temp_directory_path().string(); }

INSTANTIATE_TEST_SUITE_P(
    Rows, RealDialogs,
    ::testing::Values(
        DialogRow{"messageBox", VK_RETURN,
                  [] {
                      Application->SetTitle("图书馆管理系统");
                      ShowMessage("保存成功！");
                      return std::string("closed");
                  },
                  "图书馆管理系统", "closed"},
        DialogRow{"inputBox", VK_ESCAPE, [] { return InputBox("册数", "请输入册数：", "1"); }, "册数", "1"},
        DialogRow{"openDialog", VK_ESCAPE,
                  [] {
                      TOpenDialog d(nullptr);
                      d.SetTitle("打开");
                      d.SetInitialDir(TempDir());
                      return Flag(d.Execute());
                  },
                  "打开", "false"},
        DialogRow{"saveDialog", VK_ESCAPE,
                  [] {
                      TSaveDialog d(nullptr);
                      d.SetTitle("另存为");
                      d.SetInitialDir(TempDir());
                      return Flag(d.Execute());
                  },
                  "另存为", "false"},
        DialogRow{"printDialog", VK_ESCAPE,
                  [] {
                      TPrintDialog d(nullptr);
                      d.SetOptions({poPageNums});
                      d.SetMinPage(1);
                      d.SetMaxPage(3);
                      return Flag(d.Execute());
                  },
                  "打印", "false"},
        // Enter confirms what the dialog shows: the printer keeps its
        // settings.
        DialogRow{"printerSetupDialog", VK_RETURN,
                  [] {
                      TPrinter own;
                      own.SetPrinterIndex(own.PdfPrinterIndex());
                      own.SetOrientation(poLandscape);
                      TPrinterSetupDialog d(nullptr);
                      d.SetTarget(&own);
                      const bool ok = d.Execute();
                      return Flag(ok) + " " + own.Printers()[size_t(own.PrinterIndex())] + " " +
                             (own.Orientation() == poLandscape ? "landscape" : "portrait");
                  },
                  "打印设置", "true PDF landscape"},
        // The margins shown come back unchanged on Enter.
        DialogRow{"pageSetupDialog", VK_RETURN,
                  [] {
                      TPrinter own;
                      own.SetPrinterIndex(own.PdfPrinterIndex());
                      TPageSetupDialog d(nullptr);
                      d.SetTarget(&own);
                      d.SetMargins(TRect(1000, 1500, 2000, 2500));
                      const bool ok = d.Execute();
                      const TRect m = d.Margins();
                      return Flag(ok) + Format(" %d %d %d %d", m.Left, m.Top, m.Right, m.Bottom);
                  },
                  "页面设置", "true 1000 1500 2000 2500"},
        // The font's own name survives a confirmed dialog though the toolkit
        // shows the family it substitutes for it.
        DialogRow{"fontDialog", VK_RETURN,
                  [] {
                      TFontDialog d(nullptr);
                      d.Font()->SetName("宋体");
                      d.Font()->SetSize(12);
                      d.Font()->SetStyle({fsBold});
                      const bool ok = d.Execute();
                      return Flag(ok) + " " + d.Font()->Name() + " " + std::to_string(d.Font()->Size()) +
                             (d.Font()->Style().Contains(fsBold) ? " bold" : "");
                  },
                  "字体", "true 宋体 12 bold"},
        DialogRow{"colorDialog", VK_RETURN,
                  [] {
                      TColorDialog d(nullptr);
                      d.SetColor(clNavy);
                      const bool ok = d.Execute();
                      return Flag(ok) + " " + ColorToString(d.Color());
                  },
                  "颜色", "true clNavy"},
        DialogRow{"colorDialogCancelled", VK_ESCAPE,
                  [] {
                      TColorDialog d(nullptr);
                      d.SetColor(clNavy);
                      const bool ok = d.Execute();
                      return Flag(ok) + " " + ColorToString(d.Color());
                  },
                  "颜色", "false clNavy"}),
    RowName());

// The font dialog has the system dialog's colour box: it opens on the
// font's colour, and the next colour chosen from the keyboard is the
// font's once the dialog is confirmed; a colour of no item shows as
// "自定义" and stays when left alone.
TEST(RealFontDialog, itsColourBoxOpensOnTheFontsColourAndGivesTheOneChosen) {
    EnsureApplication();
    struct Run {
        TColor before;
        int steps;
        std::string shown;
        TColor after;
    };
    for (const Run& run : {Run{clRed, 1, "红色", clLime}, Run{TColor(0x123456), 0, "自定义", TColor(0x123456)},
                           Run{clBlack, 2, "黑色", clGreen}}) {
        std::string shown;
        TFontDialog d(nullptr);
        bool ok = false;
        const bool seen = AnswerRealDialog(
            [&] {
                d.Font()->SetName("宋体");
                d.Font()->SetColor(run.before);
                ok = d.Execute();
            },
            [&](QWidget* w) {
                auto* box = w->findChild<QComboBox*>("ColorBox");
                if (!box) {
                    SendKeyToWidget(w, VK_ESCAPE);
                    return;
                }
                shown = box->currentText().toStdString();
                if (run.steps == 1) {
                    std::filesystem::create_directories(BUILD_DIR "/test-output/screens");
                    w->grab().save(BUILD_DIR "/test-output/screens/font-dialog-colour.png");
                }
                box->setFocus();
                for (int i = 0; i < run.steps; ++i) SendKeyToWidget(box, VK_DOWN);
                SendKeyToWidget(w, VK_RETURN);
            });
        ASSERT_TRUE(seen);
        EXPECT_TRUE(ok) << run.shown;
        EXPECT_EQ(shown, run.shown);
        EXPECT_EQ(d.Font()->Color(), run.after) << run.shown;
    }
}

} // namespace
