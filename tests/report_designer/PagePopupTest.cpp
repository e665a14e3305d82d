// The page's context menu opened with the right button: its eight
// commands, auto-align on bands, the selected objects' own items only when
// they are all of one kind, and the inspector's switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogSeam.h"
#include "MouseDrag.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"
#include "report_designer/Designing.h"

namespace {

const std::vector<std::string> kCommands = {"剪切(&U)\tCtrl+X", "复制(&C)\tCtrl+C", "粘贴(&P)\tCtrl+V",
                                            "删除(&D)\tCtrl+Del", "全选(&a)\tCtrl+A", "边框...", "编辑(&E)..."};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two master data bands, at 100 and 200, 40 high, with text objects in
// them; a picture below them.
struct TwoBands {
    TRMReport report;
    TRMBandView *first = nullptr, *second = nullptr;
    std::vector<TRMView*> row1, row2;
    TRMView* picture = nullptr;
    TRMBandView* band(const char* name, int top) {
        auto* b = static_cast<TRMBandView*>(report.Pages[0]->Add(std::make_unique<TRMBandView>()));
        b->SetBandType(bkMasterData);
        b->Name = name;
        b->SetBounds(0, top, 700, 40);
        return b;
    }
    TRMView* text(int left, int top, int width, int height) {
        TRMView* m = report.Pages[0]->Add(std::make_unique<TRMMemoView>());
        m->CreateUniqueName(&report);
        m->SetBounds(left, top, width, height);
        return m;
    }
    TwoBands() {
        first = band("MasterData1", 100);
        second = band("MasterData2", 200);
        // The first row, out of order: lefts 300, 60, 150.
        row1 = {text(300, 104, 70, 20), text(60, 106, 50, 18), text(150, 110, 90, 24)};
        row2 = {text(400, 210, 20, 16), text(40, 204, 30, 20), text(200, 208, 60, 22)};
        picture = report.Pages[0]->Add(std::make_unique<TRMPictureView>());
        picture->Name = "Picture1";
        picture->SetBounds(100, 300, 80, 60);
    }
};

void rightClick(TRMDesignerForm* d, int x, int y) { SendClick(d->Page1, x, y, mbRight); }

void shiftClick(TRMDesignerForm* d, int x, int y) {
    SendMouseDown(d->Page1, x, y, mbLeft, TShiftState{ssShift});
    SendMouseUp(d->Page1, x, y, mbLeft, TShiftState{ssShift});
}

TEST(PagePopup, twoSelectedBandsAutoAlignTheSecondRowOnTheFirstsColumns) {
    TwoBands t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 20, 130);
        shiftClick(d, 20, 230);
        ASSERT_EQ(d->Surface.SelectionCount(), 2);
        rightClick(d, 20, 230);
        const std::vector<std::string> captions = OpenMenuCaptions();
        EXPECT_EQ(captions, with(kCommands, {"自动对齐", "属性..."}));
        ClickMenuItem("自动对齐");
        // The first row in order of left: 60 (50 wide), 150 (90), 300 (70),
        // laid end to end at the top and height of its first.
        EXPECT_EQ(t.row1[1]->Left, 60);
        EXPECT_EQ(t.row1[2]->Left, 110);
        EXPECT_EQ(t.row1[0]->Left, 200);
        for (TRMView* v : t.row1) {
            EXPECT_EQ(v->Top, 106);
            EXPECT_EQ(v->Height, 18);
        }
        // The second row takes the first's lefts and widths.
        EXPECT_EQ(t.row2[1]->Left, 60);
        EXPECT_EQ(t.row2[1]->Width, 50);
        EXPECT_EQ(t.row2[2]->Left, 110);
        EXPECT_EQ(t.row2[2]->Width, 90);
        EXPECT_EQ(t.row2[0]->Left, 200);
        EXPECT_EQ(t.row2[0]->Width, 70);
        for (TRMView* v : t.row2) {
            EXPECT_EQ(v->Top, 204);
            EXPECT_EQ(v->Height, 20);
        }
        EXPECT_TRUE(t.report.Modified);
        // One undo step takes it all back.
        ChooseMenuItem(d, d->padUndo);
        EXPECT_EQ(t.report.FindObject(t.row2[0]->Name)->Left, 400);
        EXPECT_EQ(t.report.FindObject(t.row1[0]->Name)->Left, 300);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// The objects' own items come with one object, or several of one kind
// (text objects of any text class); a mixed selection has only the
// commands. Without a selection the object commands are off.
TEST(PagePopup, theObjectsOwnItemsComeOnlyWhenTheSelectionIsOfOneKind) {
    TwoBands t;
    auto* calc = t.report.Pages[0]->Add(std::make_unique<TRMCalcMemoView>());
    calc->CreateUniqueName(&t.report);
    calc->SetBounds(300, 300, 80, 20);
    const std::vector<std::string> textItems = {RMLoadStr(47191), RMLoadStr(47334), RMLoadStr(47347)};
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        rightClick(d, 310, 305);
        std::vector<std::string> captions = OpenMenuCaptions();
        ASSERT_GT(captions.size(), kCommands.size() + 3);
        EXPECT_EQ(std::vector<std::string>(captions.begin() + 7, captions.begin() + 10), textItems);
        EXPECT_EQ(captions.back(), "属性...");
        EXPECT_TRUE(d->padpopEdit->Enabled());
        SaveFormPng(d, BUILD_DIR "/test-output/screens/report-designer-context-menu.png");
        SendKeyToMenu(VK_ESCAPE);
        // A text object and the calculating text: one kind.
        shiftClick(d, t.row1[0]->Left + 3, t.row1[0]->Top + 3);
        ASSERT_EQ(d->Surface.SelectionCount(), 2);
        rightClick(d, 310, 305);
        captions = OpenMenuCaptions();
        ASSERT_GT(captions.size(), kCommands.size() + 3);
        EXPECT_EQ(std::vector<std::string>(captions.begin() + 7, captions.begin() + 10), textItems);
        EXPECT_FALSE(d->padpopEdit->Enabled());
        SendKeyToMenu(VK_ESCAPE);
        // With the picture added: only the commands.
        shiftClick(d, 120, 320);
        ASSERT_EQ(d->Surface.SelectionCount(), 3);
        rightClick(d, 120, 320);
        EXPECT_EQ(OpenMenuCaptions(), with(kCommands, {"属性..."}));
        SendKeyToMenu(VK_ESCAPE);
        // Nothing under the pointer: nothing to cut, copy or edit.
        rightClick(d, 250, 420);
        EXPECT_EQ(d->Surface.SelectionCount(), 0);
        EXPECT_EQ(OpenMenuCaptions(), with(kCommands, {"属性..."}));
        EXPECT_FALSE(d->padpopCut->Enabled());
        EXPECT_FALSE(d->padpopCopy->Enabled());
        EXPECT_FALSE(d->padpopEdit->Enabled());
        SendKeyToMenu(VK_ESCAPE);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// The commands do what their menu items do: Copy then Paste makes a second
// text; Properties hides and shows the inspector; Edit opens the object's
// editor.
TEST(PagePopup, itsCommandsCopyPasteEditAndSwitchTheInspector) {
    TwoBands t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        const TRMView* m = t.row1[1];
        const size_t before = t.report.Pages[0]->Objects.size();
        rightClick(d, m->Left + 3, m->Top + 3);
        ClickMenuItem("复制(&C)\tCtrl+C");
        rightClick(d, 250, 400);
        EXPECT_TRUE(d->padpopPaste->Enabled());
        ClickMenuItem("粘贴(&P)\tCtrl+V");
        EXPECT_EQ(t.report.Pages[0]->Objects.size(), before + 1);
        ASSERT_TRUE(d->Inspector->Visible());
        rightClick(d, 250, 420);
        ClickMenuItem("属性...");
        EXPECT_FALSE(d->Inspector->Visible());
        rightClick(d, 250, 420);
        ClickMenuItem("属性...");
        EXPECT_TRUE(d->Inspector->Visible());
        script.ExpectForm("TRMEditorForm", mrCancel);
        rightClick(d, m->Left + 3, m->Top + 3);
        ClickMenuItem("编辑(&E)...");
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// The tabs' own menu holds the page commands under their captions.
TEST(PageTabs, theRightButtonOnTheTabsOpensThePageCommands) {
    TwoBands t;
    t.report.Pages.Add();
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        const TRect tab = d->Tab1->TabRect(1);
        SendClick(d->Tab1, tab.Left + 5, (tab.Top + tab.Bottom) / 2, mbRight);
        EXPECT_EQ(OpenMenuCaptions(), (std::vector<std::string>{"添加页", "添加对话框", "删除页(&R)", "页面设置(&P)..."}));
        script.ExpectMessage("删除该页吗?", IDYES);
        ClickMenuItem("删除页(&R)");
        EXPECT_EQ(t.report.Pages.Count(), 1);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// Four pages; a sub-report on the first shows the third, one on the
// fourth shows the first, one on the fourth shows the second. Tab 3
// dragged onto tab 1: the pages stand 3, 1, 2, 4 and the sub-reports
// follow them; the histories are emptied.
TEST(PageTabs, aTabDraggedOntoAnotherMovesItsPageAndTheSubReportsFollow) {
    TRMReport report;
    for (int i = 0; i < 3; ++i) report.Pages.Add();
    std::vector<TRMPage*> pages;
    for (int i = 0; i < 4; ++i) pages.push_back(report.Pages[i]);
    auto sub = [&](int on, int shows, const char* name, int top) {
        auto* s = static_cast<TRMSubReportView*>(report.Pages[on]->Add(std::make_unique<TRMSubReportView>()));
        s->Name = name;
        s->SubPage = shows;
        s->SetBounds(100, top, 100, 40);
        return s;
    };
    TRMSubReportView* showsThird = sub(0, 2, "SubThird", 100);
    TRMSubReportView* showsFirst = sub(3, 0, "SubFirst", 100);
    TRMSubReportView* showsSecond = sub(3, 1, "SubSecond", 200);
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        // The third tab takes the name of the sub-report that shows it.
        EXPECT_EQ(d->Tab1->Tabs()[2], "SubThird");
        SendDrag(d->Page1, {150, 120}, {180, 140}, 3);
        ASSERT_EQ(d->History.UndoCount(), 1);
        const TRect from = d->Tab1->TabRect(2), to = d->Tab1->TabRect(0);
        const int y = (from.Top + from.Bottom) / 2;
        SendMouseDown(d->Tab1, from.Left + 6, y);
        ASSERT_EQ(d->Tab1->TabIndex(), 2);
        SendMouseMove(d->Tab1, from.Left - 4, y, TShiftState{ssLeft});
        SendMouseMove(d->Tab1, to.Left + 10, y, TShiftState{ssLeft});
        SendMouseMove(d->Tab1, to.Left + 6, y, TShiftState{ssLeft});
        SendMouseUp(d->Tab1, to.Left + 6, y);
        EXPECT_EQ(report.Pages[0], pages[2]);
        EXPECT_EQ(report.Pages[1], pages[0]);
        EXPECT_EQ(report.Pages[2], pages[1]);
        EXPECT_EQ(report.Pages[3], pages[3]);
        EXPECT_EQ(showsThird->SubPage, 0);
        EXPECT_EQ(showsFirst->SubPage, 1);
        EXPECT_EQ(showsSecond->SubPage, 2);
        EXPECT_EQ(d->Tab1->TabIndex(), 0);
        EXPECT_EQ(d->Surface.Page(), pages[2]);
        EXPECT_EQ(d->History.UndoCount(), 0);
        EXPECT_EQ(d->History.RedoCount(), 0);
        EXPECT_TRUE(report.Modified);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// 编辑 ▸ 就地编辑 on one text opens its editor in place; the window waits
// (its menus are off) until a press on the page elsewhere takes the typed
// text into the object, as one undo step. With two selected it does
// nothing.
TEST(InplaceEdit, theTextTypedInPlaceIsTakenByAPressElsewhereAndOneUndoTakesItBack) {
    TwoBands t;
    TRMView* m = t.row1[1];
    m->Memo = {"旧"};
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, m->Left + 3, m->Top + 3);
        shiftClick(d, t.row1[2]->Left + 3, t.row1[2]->Top + 3);
        ASSERT_EQ(d->Surface.SelectionCount(), 2);
        ChooseMenuItem(d, d->InplaceEdit1);
        EXPECT_EQ(d->InplaceEditor(), nullptr);
        // A press on a selected object keeps the group: one away first.
        SendClick(d->Page1, 250, 420);
        SendClick(d->Page1, m->Left + 3, m->Top + 3);
        ASSERT_EQ(d->Surface.SelectionCount(), 1);
        ChooseMenuItem(d, d->InplaceEdit1);
        auto* editor = dynamic_cast<TMemo*>(d->InplaceEditor());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->Text(), "旧");
        EXPECT_FALSE(d->padUndo->Parent()->Enabled());
        EXPECT_FALSE(d->Inspector->Enabled());
        SendKey(editor, 'A', TShiftState{ssCtrl});
        SendText(editor, "新的文字");
        EXPECT_EQ(m->Memo, (TRMLines{"旧"}));
        SendClick(d->Page1, 250, 420);
        EXPECT_EQ(d->InplaceEditor(), nullptr);
        EXPECT_EQ(m->Memo, (TRMLines{"新的文字"}));
        EXPECT_TRUE(d->padUndo->Parent()->Enabled());
        EXPECT_TRUE(d->Inspector->Enabled());
        EXPECT_TRUE(t.report.Modified);
        ChooseMenuItem(d, d->padUndo);
        EXPECT_EQ(t.report.FindObject(m->Name)->Memo, (TRMLines{"旧"}));
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// 帮助 ▸ 帮助主题 (F1) looks for the help file beside the program and says
// in one box that it is missing.
TEST(DesignerHelp, aMissingHelpFileIsSaidInOneBox) {
    TwoBands t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        script.ExpectMessage("帮助文件不存在：", IDOK, "信息");
        SendKey(d->Page1, VK_F1);
        EXPECT_TRUE(script.Texts().back().find("rmuser.hlp") != std::string::npos);
    });
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
