// Message dialogs, input and file dialogs answered through the seam, and
// the containers that lay controls out (panel borders, notebook pages).
#include <gtest/gtest.h>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "TestKit.h"

namespace {

// A radio button is pressed on its caption, where a person aims.
void clickRadio(TComponent* form, const char* name) {
    // FindComponent looks the radio button up by name, and the static_cast expects that component
    // to be a control.
    SendClick(static_cast<TControl*>(form->FindComponent(name)), 12, 10);
}

// The script answers mrYes without showing a window and records each message it answers. The
// caption checked is the one MessageDlg produced for mtConfirmation, not text typed into the call.
TEST(Dialogs, messageDlgAsksThroughTheSeamAndReturnsTheModalResult) {
    TSeamScript script;
    script.ExpectMessage("删除", mrYes, "确认");
    EXPECT_EQ(MessageDlg("确定删除该记录吗？", mtConfirmation, {mbYes, mbNo}), mrYes);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].Caption, "确认");
    EXPECT_EQ(script.Shown()[0].Text, "确定删除该记录吗？");
}

// The mrAll answer for the mbAll button comes back from MessageDlg unchanged.
TEST(Dialogs, messageDlgWithAllButtonAnswersMrAll) {
    TSeamScript script;
    script.ExpectMessage("导入", mrAll, "错误");
    EXPECT_EQ(MessageDlg("导入失败：第3行", mtError, {mbYes, mbNo, mbAll}), mrAll);
}

// ShowMessage takes no caption, so the recorded caption must be the application title set just
// before it.
TEST(Dialogs, showMessageUsesTheApplicationTitle) {
    TSeamScript script;
    Application->SetTitle("图书馆管理系统");
    script.ExpectMessage("保存成功", IDOK);
    ShowMessage("保存成功！");
    EXPECT_EQ(script.Shown().at(0).Caption, "图书馆管理系统");
}

// Answers are used in order. The first is cancelled, so InputBox returns its own default "abc".
// The second returns the scripted "12" in place of the default "1".
TEST(Dialogs, inputBoxKeepsTheDefaultWhenCancelled) {
    TSeamScript script;
    script.ExpectInput("密码", "", false);
    script.ExpectInput("册数", "12");
    EXPECT_EQ(InputBox("密码", "请输入密码：", "abc"), "abc");
    EXPECT_EQ(InputBox("册数", "请输入册数：", "1"), "12");
}

// DefaultExt is added only when the chosen name has no extension: "/tmp/list" becomes
// "/tmp/list.xls". "report.QRP" keeps its own extension even though it differs from "xls".
TEST(Dialogs, saveDialogAddsTheDefaultExtension) {
    TSeamScript script;
    script.ExpectFile(TSeamKind::SaveDialog, "/tmp/list");
    script.ExpectFile(TSeamKind::SaveDialog, "/tmp/report.QRP");
    TSaveDialog dlg(nullptr);
    dlg.SetFilter("报表文件 (*.QRP)|*.QRP");
    dlg.SetDefaultExt("xls");
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.FileName(), "/tmp/list.xls");
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.FileName(), "/tmp/report.QRP");
}

// The page setup dialog shows its margins in millimetres and takes typed
// ones in hundredths; margins that are no number or leave no room on the
// turned sheet are refused with a message and the dialog stays, and the
// printer changes only when a confirmed answer is taken.
TEST(Dialogs, pageSetupDialogTakesMarginsThatFitThePaper) {
    // Margins are held in hundredths of a millimetre. 1000, 1250 and 2500 must appear in the edits
    // as "10", "12.5" and "25".
    TPrinter own;
    own.SetPrinterIndex(own.PdfPrinterIndex());
    own.SetPaperByName("A4");
    own.SetOrientation(poPortrait);
    TPageSetupDialog d(nullptr);
    d.SetTarget(&own);
    d.SetMargins(TRect(1000, 1250, 1000, 2500));
    TSeamScript script;
    TSeamAnswer a;
    a.Kind = TSeamKind::PrintDialog;
    a.Result = 1;
    std::vector<std::string> shown;
    // The action runs while the dialog is shown, and Result 1 is the confirmed answer Execute
    // returns afterwards.
    a.Action = [&](TCustomForm* f) {
        for (const char* name : {"EdtLeft", "EdtTop", "EdtRight", "EdtBottom"})
            shown.push_back(static_cast<TEdit*>(f->FindComponent(name))->Text());
        auto retype = [f](const char* name, const std::string& text) {
            SendKeyTo(f, name, 'A', TShiftState{ssCtrl});
            SendTextTo(f, name, text);
        };
        clickRadio(f, "RbLandscape");
        // 140 + 140 mm fit across A4 turned (297 mm), not upright.
        retype("EdtLeft", "140");
        retype("EdtRight", "140");
        // The message is scripted before the click that raises it. 280 mm of side margins does not
        // fit upright A4, which is 210 mm wide.
        script.ExpectMessage("左右页边距之和超过了纸张的宽度", IDOK);
        clickRadio(f, "RbPortrait");
        SendClickTo(f, "BtnOK");
        // The refused OK leaves the dialog open and the printer still upright.
        EXPECT_TRUE(f->Visible());
        EXPECT_EQ(own.Orientation(), poPortrait);
        retype("EdtTop", "一厘米");
        script.ExpectMessage("页边距必须是 0 到 1000 之间的毫米数", IDOK);
        SendClickTo(f, "BtnOK");
        EXPECT_TRUE(f->Visible());
        retype("EdtTop", "12.34");
        clickRadio(f, "RbLandscape");
    };
    script.Expect(a);
    ASSERT_TRUE(d.Execute());
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "12.5", "10", "25"}));
    // 140 mm is stored as 14000 and "12.34" as 1234. The bottom margin was never retyped, so it
    // keeps 2500. The last radio click makes the printer landscape.
    EXPECT_EQ(d.Margins(), TRect(14000, 1234, 14000, 2500));
    EXPECT_EQ(own.Orientation(), poLandscape);

    // Cancelled: neither the margins nor the printer change.
    a.Result = 0;
    // With Result 0 the typed left margin and the portrait click are thrown away.
    a.Action = [](TCustomForm* f) {
        SendTextTo(f, "EdtLeft", "1");
        clickRadio(f, "RbPortrait");
    };
    script.Expect(a);
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.Margins(), TRect(14000, 1234, 14000, 2500));
    EXPECT_EQ(own.Orientation(), poLandscape);
}

// The report designers pick fonts and colours through these; a script
// answers them like any other dialog, and a cancelled one changes nothing.
TEST(Dialogs, fontDialogTakesTheChosenFontAndCancelKeepsTheOld) {
    // OnFailure turns script mismatches into test failures. Only the attributes named in an answer
    // change: Bold is added to the existing Italic, and "$0000FF" in blue-green-red order is red.
    // The second answer is cancelled, so the font stays as the first answer left it.
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectFont({{"Name", "黑体"}, {"Size", "14"}, {"Bold", "True"}, {"Color", "$0000FF"}});
    script.ExpectFont({{"Name", "Arial"}}, false);
    TFontDialog dlg(nullptr);
    dlg.Font()->SetName("宋体");
    dlg.Font()->SetSize(9);
    dlg.Font()->SetStyle({fsItalic});
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.Font()->Name(), "黑体");
    EXPECT_EQ(dlg.Font()->Size(), 14);
    EXPECT_EQ(dlg.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(dlg.Font()->Color(), clRed);
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(dlg.Font()->Name(), "黑体");
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[0].Kind, TSeamKind::FontDialog);
    EXPECT_TRUE(script.Unused().empty());
}

// Same order as the font dialog: the confirmed answer sets clNavy and the cancelled clLime changes
// nothing. Both answers are recorded as shown.
TEST(Dialogs, colorDialogTakesTheChosenColourAndCancelKeepsTheOld) {
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectColor(clNavy);
    script.ExpectColor(clLime, false);
    TColorDialog dlg(nullptr);
    dlg.SetColor(clSilver);
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.Color(), clNavy);
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(dlg.Color(), clNavy);
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[1].Kind, TSeamKind::ColorDialog);
}

// The alClient child loses 4 pixels of border width plus 1 of bevel on each side: 0+5 = 5 and
// 200-5 = 195, 100-5 = 95.
TEST(Containers, panelKeepsAlignedChildrenInsideItsBevelAndBorder) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 200, 100);
    panel->SetBorderWidth(4);
    auto* inner = new TPanel(&form);
    inner->SetParent(panel);
    inner->SetAlign(alClient);
    EXPECT_EQ(inner->BoundsRect(), Rect(5, 5, 195, 95));
}

// The first page added is the active one. Pages are chosen by name, which maps "Condition" to
// index 1 and shows only that page. A name not in the list throws.
TEST(Containers, notebookShowsOnlyTheActivePageByName) {
    TForm form(nullptr);
    auto* nb = new TNotebook(&form);
    nb->SetParent(&form);
    nb->Pages()->Add("Find");
    nb->Pages()->Add("Condition");
    EXPECT_EQ(nb->ActivePage(), "Find");
    nb->SetActivePage("Condition");
    EXPECT_EQ(nb->PageIndex(), 1);
    EXPECT_FALSE(nb->Page(0)->Visible());
    EXPECT_TRUE(nb->Page(1)->Visible());
    EXPECT_THROW(nb->SetActivePage("Setting"), EInvalidOperation);
}

// A click on the second button sets ItemIndex to 1 and fires OnClick exactly once.
TEST(Containers, radioGroupItemIndexFollowsAClick) {
    TSeamScript script;
    TForm form(nullptr);
    auto* rg = new TRadioGroup(&form);
    rg->SetParent(&form);
    rg->SetBounds(0, 0, 200, 80);
    rg->Items()->Add("借书");
    rg->Items()->Add("还书");
    int clicks = 0;
    rg->OnClick = [&](TObject*) { ++clicks; };
    ShowAndActivate(&form);
    SendClick(rg->Buttons(1), 5, 5);
    EXPECT_EQ(rg->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

} // namespace

namespace {

// The child's top at 400 lies past the box's 100-pixel height, so ScrollInView must scroll beyond
// 300. After growing, the child's bottom is 400+900 = 1300, so a position of 1200 fits in the
// range instead of being clamped to the old one.
TEST(Containers, scrollBoxGrowsItsAreaToHoldFarChildren) {
    TForm form(nullptr);
    auto* box = new TScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 100, 100);
    auto* far = new TPanel(&form);
    far->SetParent(box);
    far->SetBounds(10, 400, 50, 30);
    ShowAndActivate(&form);
    box->ScrollInView(far);
    ProcessEvents();
    EXPECT_GT(box->VertPosition(), 300);
    // A child grown after the box is shown widens the range too, as a list
    // painted on one tall child grows with its rows.
    far->SetBounds(10, 400, 50, 900);
    box->SetVertPosition(1200);
    EXPECT_GT(box->VertPosition(), 1100);
}

// CalcHintRect widens with the text within the 300 limit. ActivateHint shows the window at the
// given bounds, and ReleaseHandle hides it again.
TEST(HintWindow, hintRectGrowsWithTheText) {
    THintWindow hint(nullptr);
    TRect small = hint.CalcHintRect(300, "借");
    TRect large = hint.CalcHintRect(300, "借书证号不存在，请重新输入");
    EXPECT_GT(large.Width(), small.Width());
    hint.ActivateHint(Bounds(10, 10, large.Width(), large.Height()), "借书证号不存在，请重新输入");
    EXPECT_TRUE(hint.Showing());
    hint.ReleaseHandle();
    EXPECT_FALSE(hint.Showing());
}

} // namespace
