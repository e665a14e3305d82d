// The designer window's keys beyond moving: F9 previews, Ctrl+G switches
// the grid, Shift+Delete, Ctrl+Insert and Shift+Insert cut, copy and paste,
// Page Up and Page Down scroll the page; the tool bar's edit buttons follow
// the history, the selection and the clipboard as their menu items do; the
// status bar names the one selected object with what it is; and Delete of
// a child band is one undo step with the link that pointed at it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Clipbrd.h"
#include "DialogSeam.h"
#include "StdCtrls.h"
#include "TestKit.h"
#include "report/designer/RM_DesignHistory.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report_designer/Designing.h"

namespace {

// A master data band at 120 with its child band at 200 (the master links
// to it) and a text on the master band; the memo at (100, 130).
struct Bands {
    TRMReport report;
    TRMBandView *master = nullptr, *child = nullptr;
    TRMMemoView* memo = nullptr;
    Bands() {
        report.ShowProgress = false;
        TRMPage* p = report.Pages[0];
        master = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
        master->SetBandType(bkMasterData);
        master->Name = "MasterData1";
        master->SetBounds(0, 120, 700, 40);
        child = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
        child->SetBandType(bkChild);
        child->Name = "Child1";
        child->SetBounds(0, 200, 700, 40);
        master->ChildBand = "Child1";
        memo = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
        memo->Name = "Memo1";
        memo->SetBounds(100, 130, 96, 20);
        memo->Memo = {"书名", "第二行"};
        memo->Font.Name = "宋体";
    }
};

TEST(DesignerKeys, f9ShowsThePreviewOfTheReportAsDesigned) {
    Bands t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        bool shown = false;
        script.ExpectForm("TRMPreviewForm", mrCancel, {}, [&](TCustomForm*) { shown = true; });
        SendKey(d->Page1, VK_F9);
        EXPECT_TRUE(shown);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerKeys, ctrlGSwitchesTheGridOffAndOnWithItsButton) {
    Bands t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        const bool was = d->GridShow();
        SendKey(d->Page1, 'G', TShiftState{ssCtrl});
        EXPECT_EQ(d->GridShow(), !was);
        EXPECT_EQ(d->GB1->Down(), !was);
        SendKey(d->Page1, 'G', TShiftState{ssCtrl});
        EXPECT_EQ(d->GridShow(), was);
        EXPECT_EQ(d->GB1->Down(), was);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerKeys, shiftDeleteCutsCtrlInsertCopiesAndShiftInsertPastes) {
    Bands t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        TRMPage* p = t.report.Pages[0];
        const size_t before = p->Objects.size();
        SendClick(d->Page1, 110, 140);
        ASSERT_TRUE(t.memo->Selected);
        // Copy: the object stays, the clipboard holds it.
        SendKey(d->Page1, VK_INSERT, TShiftState{ssCtrl});
        EXPECT_EQ(p->Objects.size(), before);
        EXPECT_EQ(RMDesignClipboard().Streams.size(), 1u);
        // Paste: a second text.
        SendMouseMove(d->Page1, 300, 300);
        SendKey(d->Page1, VK_INSERT, TShiftState{ssShift});
        EXPECT_EQ(p->Objects.size(), before + 1);
        // Cut the pasted one (it is the selection now): gone, and on the
        // clipboard.
        ASSERT_EQ(d->Surface.SelectionCount(), 1);
        SendKey(d->Page1, VK_DELETE, TShiftState{ssShift});
        EXPECT_EQ(p->Objects.size(), before);
        EXPECT_TRUE(t.report.FindObject("Memo1"));
        EXPECT_EQ(RMDesignClipboard().Streams.size(), 1u);
        // One undo brings the cut text back.
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(p->Objects.size(), before + 1);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// While a text is typed in place its editing keys stay its own: Ctrl+Insert
// copies the typed text, Shift+Delete cuts it and Shift+Insert puts it
// back (the designer's buttons are off meanwhile), Delete and the arrows
// work in the text, and the object neither goes nor moves.
TEST(DesignerKeys, theClipboardKeysDeleteAndTheArrowsBelongToATextTypedInPlace) {
    Bands t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        TRMPage* p = t.report.Pages[0];
        const size_t objects = p->Objects.size();
        SendClick(d->Page1, 110, 140);
        ASSERT_TRUE(t.memo->Selected);
        ChooseMenuItem(d, d->InplaceEdit1);
        auto* editor = dynamic_cast<TMemo*>(d->InplaceEditor());
        ASSERT_TRUE(editor);
        Clipboard()->SetAsText("");
        SendKey(editor, 'A', TShiftState{ssCtrl});
        SendKey(editor, VK_INSERT, TShiftState{ssCtrl});
        const std::string copied = Clipboard()->AsText();
        EXPECT_NE(copied.find("书名"), std::string::npos);
        EXPECT_NE(copied.find("第二行"), std::string::npos);
        SendKey(editor, VK_DELETE, TShiftState{ssShift});
        ASSERT_EQ(d->InplaceEditor(), editor);
        EXPECT_EQ(editor->Lines()->Count(), 0);
        EXPECT_EQ(p->Objects.size(), objects);
        SendKey(editor, VK_INSERT, TShiftState{ssShift});
        ASSERT_EQ(editor->Lines()->Count(), 2);
        // To the start, one letter on, and the next one out.
        SendKey(editor, VK_HOME, TShiftState{ssCtrl});
        SendKey(editor, VK_RIGHT);
        SendKey(editor, VK_DELETE);
        EXPECT_EQ(d->InplaceEditor(), editor);
        EXPECT_EQ(p->Objects.size(), objects);
        SendClick(d->Page1, 400, 400);
        EXPECT_EQ(d->InplaceEditor(), nullptr);
        ASSERT_EQ(t.report.FindObject("Memo1"), t.memo);
        EXPECT_EQ(t.memo->Memo, (TRMLines{"书", "第二行"}));
        EXPECT_EQ(t.memo->Left, 100);
        EXPECT_EQ(t.memo->Top, 130);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerKeys, pageDownAndPageUpScrollThePageBy200Pixels) {
    Bands t;
    // An A3 page reaches well below the maximised window, so that two
    // steps down stay within it.
    t.report.Pages[0]->ChangePaper(8, 2970, 4200, -1, 0);
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        ASSERT_EQ(d->ScrollBox1->VertPosition(), 0);
        SendKey(d->Page1, VK_NEXT);
        EXPECT_EQ(d->ScrollBox1->VertPosition(), 200);
        SendKey(d->Page1, VK_NEXT);
        EXPECT_EQ(d->ScrollBox1->VertPosition(), 400);
        SendKey(d->Page1, VK_PRIOR);
        EXPECT_EQ(d->ScrollBox1->VertPosition(), 200);
        SendKey(d->Page1, VK_PRIOR);
        SendKey(d->Page1, VK_PRIOR);
        EXPECT_EQ(d->ScrollBox1->VertPosition(), 0);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// Each button with its menu item: off, then on, as a person sees them.
TEST(DesignerToolbar, theEditButtonsFollowTheHistoryTheSelectionAndTheClipboard) {
    Bands t;
    RMDesignClipboard().Streams.clear();
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        auto on = [&](const char* name) { return d->ToolButton(name)->Enabled(); };
        for (const char* b : {"btnUndo", "btnRedo", "btnCut", "btnCopy", "btnPaste", "GB3"}) EXPECT_FALSE(on(b)) << b;
        SendClick(d->Page1, 110, 140);
        for (const char* b : {"btnCut", "btnCopy", "GB3"}) EXPECT_TRUE(on(b)) << b;
        EXPECT_FALSE(on("btnPaste"));
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        EXPECT_TRUE(on("btnUndo"));
        EXPECT_FALSE(on("btnRedo"));
        SendClick(d->ToolButton("btnCopy"));
        EXPECT_TRUE(on("btnPaste"));
        SendClick(d->ToolButton("btnUndo"));
        EXPECT_EQ(t.report.FindObject("Memo1")->Left, 100);
        EXPECT_TRUE(on("btnRedo"));
        EXPECT_FALSE(on("btnUndo"));
        // Nothing selected after the undo: cut, copy and fit are off again.
        for (const char* b : {"btnCut", "btnCopy", "GB3"}) EXPECT_FALSE(on(b)) << b;
        for (auto [button, item] : {std::pair{"btnUndo", d->padUndo}, std::pair{"btnRedo", d->padRedo},
                                    std::pair{"btnCut", d->padCut}, std::pair{"btnCopy", d->padCopy},
                                    std::pair{"btnPaste", d->padPaste}})
            EXPECT_EQ(on(button), item->Enabled()) << button;
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerStatus, theSecondPanelNamesTheObjectWithItsBandKindOrFirstLine) {
    Bands t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        auto panel = [&] { return d->StatusBar1->Panels()->Items(2)->Text(); };
        SendClick(d->Page1, 400, 150);
        EXPECT_EQ(panel(), "MasterData1: 主项数据");
        SendClick(d->Page1, 110, 140);
        EXPECT_EQ(panel(), "Memo1: 书名");
        // Two selected: nothing.
        SendMouseDown(d->Page1, 400, 150, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->Page1, 400, 150, mbLeft, TShiftState{ssShift});
        EXPECT_EQ(panel(), "");
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerHistory, deletingAChildBandAndUndoingItGivesTheLinkBackAndRedoTakesItAgain) {
    Bands t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 400, 220);
        ASSERT_TRUE(t.child->Selected);
        SendKey(d->Page1, VK_DELETE);
        EXPECT_FALSE(t.report.FindObject("Child1"));
        auto* master = static_cast<TRMBandView*>(t.report.FindObject("MasterData1"));
        EXPECT_EQ(master->ChildBand, "");
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        ASSERT_TRUE(t.report.FindObject("Child1"));
        master = static_cast<TRMBandView*>(t.report.FindObject("MasterData1"));
        EXPECT_EQ(master->ChildBand, "Child1");
        SendKey(d->Page1, 'Y', TShiftState{ssCtrl});
        EXPECT_FALSE(t.report.FindObject("Child1"));
        EXPECT_EQ(static_cast<TRMBandView*>(t.report.FindObject("MasterData1"))->ChildBand, "");
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(static_cast<TRMBandView*>(t.report.FindObject("MasterData1"))->ChildBand, "Child1");
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
