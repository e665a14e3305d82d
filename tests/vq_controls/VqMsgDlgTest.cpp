// The library's message box and dialog bases, shown through the dialog seam
// and answered with clicks and keys through the window system.
#include "vq/controls/VqMsgDlg.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "support/TestNames.h"
#include "vq/controls/VqBase.h"
#include "vq/controls/VqStdCtrls.h"

#include <gtest/gtest.h>

namespace {

// Folder for the PNG screenshots the tests leave behind, formed by joining the BUILD_DIR string
// literal with the relative path at compile time.
const std::string kScreens = BUILD_DIR "/test-output/screens/";

// Creates the folder first so SaveFormPng has somewhere to write, and passes its success back so
// callers can check it with EXPECT_TRUE.
bool saveScreen(TCustomForm* f, const std::string& name) {
    ForceDirectories(kScreens);
    return SaveFormPng(f, kScreens + name);
}

// Each test scripts the dialog seam with the form it expects and an action that plays the person's
// part while the box is modal, then reads the answer Execute returns.
class VqMsgBox : public ::testing::Test {
protected:
    TSeamScript script;
    void SetUp() override {
        // Seam mismatches become non-fatal gtest failures, so the rest of the test still runs and
        // reports.
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    // Runs the box; action sees the shown form.
    int run(TVQMsgdlg& box, std::function<void(TCustomForm*)> action) {
        // The expectation must be queued before Execute, because Execute does not return until the
        // form closes. The answer comes from whatever the action clicks or presses.
        script.ExpectForm("TFrmVqMsgBox", mrNone, {}, std::move(action));
        return box.Execute();
    }
    static TControl* find(TCustomForm* f, const std::string& name) { return FindControl(f, name); }
};

TEST_F(VqMsgBox, emptyButtonListShowsOneOkButton) {
    TVQMsgdlg box(nullptr);
    box.Message()->Add("已保存");
    int buttons = -1;
    std::string caption;
    const int result = run(box, [&](TCustomForm* f) {
        // Counts the buttons by probing btn0, btn1, … until a name is missing, so the buttons are
        // named by zero-based index.
        buttons = 0;
        while (find(f, "btn" + std::to_string(buttons))) ++buttons;
        caption = find(f, "btn0")->Caption();
        SendClick(find(f, "btn0"));
    });
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(caption, "确定");
    // Execute answers with the clicked button's zero-based index: btn0 gives 0.
    EXPECT_EQ(result, 0);
}

TEST_F(VqMsgBox, trailingEmptyButtonsAreDropped) {
    TVQMsgdlg box(nullptr);
    box.Buttons()->Add("是");
    box.Buttons()->Add("");
    box.Buttons()->Add("");
    box.Message()->Add("继续?");
    run(box, [&](TCustomForm* f) {
        EXPECT_NE(find(f, "btn0"), nullptr);
        EXPECT_EQ(find(f, "btn1"), nullptr);
        SendClick(find(f, "btn0"));
    });
    // The trailing empty captions are removed from the box's own list, not just left undrawn:
    // three entries become one.
    EXPECT_EQ(box.Buttons()->Count(), 1);
}

TEST_F(VqMsgBox, buttonsAre80By25FivePixelsApartAndCentred) {
    TVQMsgdlg box(nullptr);
    box.Buttons()->Add("是");
    box.Buttons()->Add("否");
    box.Buttons()->Add("取消");
    box.Message()->Add("这是一条相当长的提示文字，用来把对话框撑得比按钮行更宽一些。");
    box.SetIcon(icInformation);
    const int result = run(box, [&](TCustomForm* f) {
        auto* b0 = find(f, "btn0");
        auto* b1 = find(f, "btn1");
        auto* b2 = find(f, "btn2");
        EXPECT_EQ(b0->Width(), 80);
        EXPECT_EQ(b0->Height(), 25);
        EXPECT_EQ(b1->Left() - b0->Left(), 85);
        EXPECT_EQ(b2->Left() - b1->Left(), 85);
        // Three 80-pixel buttons at an 85-pixel pitch take 255 pixels, plus 16 of margin, giving
        // 271. With a client width of 400, btn0 sits at 8 + (400 - 271) / 2 = 72, using integer
        // division.
        const int need = 16 + 85 * 3;
        EXPECT_EQ(b0->Left(), 8 + (f->ClientWidth() - need) / 2);
        // The text stands right of the 32-pixel icon.
        EXPECT_EQ(find(f, "LbText")->Left(), 10 + 32 + 10);
        // Clicking the middle button answers 1.
        SendClick(b1);
    });
    EXPECT_EQ(result, 1);
}

TEST_F(VqMsgBox, defaultButtonHasTheFocus) {
    TVQMsgdlg box(nullptr);
    box.Buttons()->Add("确定");
    box.Buttons()->Add("取消");
    box.Message()->Add("删除?");
    // The default is a zero-based index, so 1 is the second button.
    box.SetDefault(1);
    const int result = run(box, [&](TCustomForm* f) {
        ProcessEvents();
        EXPECT_EQ(f->ActiveControl(), find(f, "btn1"));
        // Space presses the focused button, so an answer of 1 proves btn1 held the focus.
        SendKeyToFocus(f, VK_SPACE);
    });
    EXPECT_EQ(result, 1);
}

TEST_F(VqMsgBox, defaultOutOfRangeFocusesNoButtonAndRaisesNothing) {
    TVQMsgdlg box(nullptr);
    box.Buttons()->Add("确定");
    box.Buttons()->Add("取消");
    box.Message()->Add("x");
    box.SetDefault(5);
    // A default past the last button neither throws nor overrides a click: btn0 still answers 0.
    EXPECT_EQ(run(box, [&](TCustomForm* f) { SendClick(find(f, "btn0")); }), 0);
}

// No button has the focus, so Enter and Space answer nothing: the person
// has to choose with the mouse (or Tab to a button first).
TEST_F(VqMsgBox, enterInABoxWhoseDefaultIsOutOfRangeAnswersNothing) {
    TVQMsgdlg box(nullptr);
    box.Buttons()->Add("确定");
    box.Buttons()->Add("取消");
    box.Message()->Add("删除?");
    box.SetDefault(-1);
    const int result = run(box, [&](TCustomForm* f) {
        ProcessEvents();
        EXPECT_NE(f->ActiveControl(), find(f, "btn0"));
        EXPECT_NE(f->ActiveControl(), find(f, "btn1"));
        SendKeyToFocus(f, VK_RETURN);
        SendKeyToFocus(f, VK_SPACE);
        ProcessEvents();
        // The box still being visible proves that neither Enter nor Space closed it.
        EXPECT_TRUE(f->Visible()) << "a key closed the box";
        SendKeyToFocus(f, VK_TAB);
        EXPECT_EQ(f->ActiveControl(), find(f, "btn0")) << "Tab reaches the buttons";
        SendClick(find(f, "btn1"));
    });
    EXPECT_EQ(result, 1);
}

TEST_F(VqMsgBox, longLineMakesABoxSixtyPercentOfTheScreenWide) {
    TVQMsgdlg box(nullptr);
    std::string words;
    // 150 copies of "Word " make 750 characters, far more than fits in 60 percent of the screen,
    // so the width reaches its cap and the text has to wrap.
    for (int i = 0; i < 150; ++i) words += "Word ";
    box.Message()->Add(words);
    run(box, [&](TCustomForm* f) {
        // The cap is truncated to whole pixels: a 1920-pixel screen gives 1152.
        EXPECT_EQ(f->ClientWidth(), int(Screen->Width() * 0.6));
        EXPECT_GT(find(f, "LbText")->Height(), 2 * 14) << "the text wraps onto several lines";
        SendClick(find(f, "btn0"));
    });
}

// Closing by the title bar used to return the previous run's answer, which
// could read as "yes".
TEST_F(VqMsgBox, closedByTitleBarReturnsNoAnswerNotThePreviousOne) {
    TVQMsgdlg box(nullptr);
    box.Buttons()->Add("是");
    box.Buttons()->Add("否");
    box.Message()->Add("确定删除?");
    EXPECT_EQ(run(box, [&](TCustomForm* f) { SendClick(find(f, "btn0")); }), 0);
    // The same box runs twice. The first answer, 0, must not carry over: the second run closes by
    // the title bar and must answer -1.
    EXPECT_EQ(run(box, [&](TCustomForm* f) { SendCloseBox(f); }), -1);
}

TEST_F(VqMsgBox, showOkMessageShowsTitleTextAndBeeps) {
    std::string caption, text;
    // ShowOkMessage builds its own box, so the expectation goes straight onto the script instead
    // of through run.
    script.ExpectForm("TFrmVqMsgBox", mrNone, {}, [&](TCustomForm* f) {
        caption = f->Caption();
        text = find(f, "LbText")->Caption();
        EXPECT_TRUE(saveScreen(f, "vq-message-box.png"));
        SendClick(find(f, "btn0"));
    });
    ShowOkMessage(icInformation, "提示", "书号不能为空！");
    EXPECT_EQ(caption, "提示");
    EXPECT_EQ(text, "书号不能为空！");
    bool beeped = false;
    // The seam records beeps alongside forms and messages, so the beep is found among all shown
    // records.
    for (const TSeamRecord& r : script.Shown()) beeped |= r.Kind == TSeamKind::Beep;
    EXPECT_TRUE(beeped);
}

TEST_F(VqMsgBox, askOkCancelModeZeroAnswersFalseWithoutABox) {
    // Mode 0 answers without touching the seam, so nothing at all is recorded.
    EXPECT_FALSE(AskOkCancel("询问", "您是否确定删除?", 0));
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(VqMsgBox, askOkCancelModeTwoAsksWithCancelAsDefault) {
    // Each ExpectMessage queues one scripted answer, which the next AskOkCancel consumes: IDOK
    // gives true and IDCANCEL gives false.
    script.ExpectMessage("您是否确定删除?", IDOK, "询问");
    EXPECT_TRUE(AskOkCancel("询问", "您是否确定删除?", 2));
    script.ExpectMessage("您是否确定删除?", IDCANCEL, "询问");
    EXPECT_FALSE(AskOkCancel("询问", "您是否确定删除?", 2));
}

// ------------------------------------------------------------ dialog bases

class ProbeBase : public TFrmBase {
public:
    using TFrmBase::TFrmBase;
    // Records the order in which the show hooks run.
    std::vector<std::string> calls;
    TEdit* Edit = nullptr;

protected:
    void DoBeforeShow() override { calls.push_back("before"); }
    void DoAfterShow() override { calls.push_back("after"); }
};

TEST(VqFrmBase, showRunsBothHooksAndEscapeClosesFromAControl) {
    ProbeBase form(nullptr);
    EXPECT_EQ(form.Width(), 544);
    form.Edit = new TEdit(&form);
    form.Edit->SetName("Edit1");
    form.Edit->SetParent(&form);
    ShowAndActivate(&form);
    EXPECT_EQ(form.calls, (std::vector<std::string>{"before", "after"}));
    // Escape is sent to the edit, not to the form, yet it closes the form, so the form acts on
    // keys its child controls receive.
    SendKey(form.Edit, VK_ESCAPE);
    ProcessEvents();
    EXPECT_FALSE(form.Visible());
}

TEST(VqFrmDlgBase, closeButtonClosesAndTheDialogFreesItself) {
    // Made with new and never deleted here: the dialog frees itself after closing, which OnDestroy
    // reports.
    auto* form = new TFrmDlgBase(nullptr);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    ShowAndActivate(form);
    EXPECT_EQ(form->PnlTop->Height(), 39);
    EXPECT_EQ(form->BtnClose->Hint(), "退出当前模块");
    EXPECT_EQ(form->BtnClose->Caption(), "退出");
    EXPECT_TRUE(saveScreen(form, "vq-dialog-base.png"));
    SendClick(form->BtnClose);
    ProcessEvents();
    // The event loop is pumped a second time so that a free posted while closing is also processed
    // before destroyed is checked.
    ProcessEvents();
    EXPECT_TRUE(destroyed);
}

} // namespace
