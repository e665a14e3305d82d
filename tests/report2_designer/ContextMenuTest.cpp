// The page's context menu: the seven edit commands, then the items of the
// selected object (a text's format, font, clearing and flags; a band's
// print switches), shown for several objects only when they are alike; each
// item is one undo step over the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "DesignerWindowFixture.h"

namespace {

// These captions open every menu checked here, in this order; with() appends the selected object's
// items.
const std::vector<std::string> kEditItems = {"剪切(&U)", "复制(&C)", "粘贴(&P)", "删除(&D)", "全选(&a)",
                                             "编辑(&E)..."};

// The open menu's captions without their shortcut texts.
std::vector<std::string> shownItems() {
    std::vector<std::string> out;
    // Each caption is cut at its first tab, which drops the shortcut text; a caption with no tab
    // stays whole, because find gives npos and substr(0, npos) takes all of it.
    for (const std::string& c : OpenMenuCaptions()) out.push_back(c.substr(0, c.find('\t')));
    return out;
}

// `a` is taken by value, so kEditItems is never changed; the result is a followed by b.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(DesignerWindow, aTextsMenuTogglesAFlagOnEveryTextOfTheSelectionInOneUndoStep) {
    addSecondText();
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // A click on Memo1 and then a shift press and release on Memo2 select both.
        SendClick(d->PageBox, 110, 210);
        SendMouseDown(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        ASSERT_EQ(d->Surface.SelectedCount(), 2);
        SendClick(d->PageBox, 310, 210, mbRight);
        ASSERT_TRUE(MenuOpen());
        EXPECT_EQ(shownItems(), with(kEditItems, {"变量格式...", "字体...", "清除内容", "伸展", "自动折行",
                                                        "自动大小", "只能是文本", "压缩重复值", "隐藏零值", "下划线"}));
        // Memo2's wrap flag is first set to Memo1's, so one toggle leaves both at !wrapped,
        // whatever flags the fixture gave them.
        const bool wrapped = find("Memo1")->Flags & flWordWrap;
        find("Memo2")->Flags = wrapped ? find("Memo2")->Flags | flWordWrap : find("Memo2")->Flags & ~flWordWrap;
        ClickMenuItem("自动折行");
        for (const char* name : {"Memo1", "Memo2"}) EXPECT_EQ(bool(find(name)->Flags & flWordWrap), !wrapped) << name;
        SendClick(d->PageBox, 310, 210, mbRight);
        ASSERT_TRUE(MenuOpen());
        ClickMenuItem("清除内容");
        EXPECT_TRUE(find("Memo1")->Memo.empty());
        // The first Ctrl+Z undoes only the clearing: the text returns and the wrap stays toggled.
        // The second one undoes the toggle on both texts at once.
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(find("Memo1")->Memo, TfrLines{"书名"});
        EXPECT_EQ(bool(find("Memo1")->Flags & flWordWrap), !wrapped);
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(bool(find("Memo1")->Flags & flWordWrap), wrapped);
        EXPECT_EQ(bool(find("Memo2")->Flags & flWordWrap), wrapped);
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, aDataBandsMenuHoldsItsPrintSwitchesAndUnlikeObjectsGetOnlyTheEditCommands) {
    // A picture at (300, 300), 40 pixels square, gives an object unlike the texts.
    TfrView* picture = report->Pages[0]->Add(CreateReportObject(gtPicture, ""));
    picture->Name = "Picture1";
    picture->SetBounds(300, 300, 40, 40);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // A right press at (400, 130) falls on MasterData1, whose PrintIfSubsetEmpty the chosen
        // item then sets.
        SendClick(d->PageBox, 400, 130, mbRight);
        ASSERT_TRUE(MenuOpen());
        EXPECT_EQ(shownItems(),
                  with(kEditItems, {"伸展", "强迫换页", "为空时打印", "分隔", "打印子Band不可见"}));
        ClickMenuItem("为空时打印");
        EXPECT_TRUE(find("MasterData1")->GetProperty("PrintIfSubsetEmpty").AsBoolean());
        // An enabled undo button shows that the switch made an undo step.
        EXPECT_TRUE(d->UndoB->Enabled());

        SendClick(d->PageBox, 110, 210);
        // The text and the picture together are unlike, so their menu holds the edit commands
        // alone.
        SendMouseDown(d->PageBox, 310, 310, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->PageBox, 310, 310, mbLeft, TShiftState{ssShift});
        SendClick(d->PageBox, 310, 310, mbRight);
        ASSERT_TRUE(MenuOpen());
        EXPECT_EQ(shownItems(), kEditItems);
        SendKeyToMenu(VK_ESCAPE);

        // A press on the empty place at (500, 400) clears the selection, so the next click selects
        // the picture alone.
        SendClick(d->PageBox, 500, 400);
        SendClick(d->PageBox, 310, 310);
        SendClick(d->PageBox, 310, 310, mbRight);
        ASSERT_TRUE(MenuOpen());
        EXPECT_EQ(shownItems(), with(kEditItems, {"伸展", "图片中心化", "保持纵横比"}));
        SendKeyToMenu(VK_ESCAPE);
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}
