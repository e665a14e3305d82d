// The tab control asks before a press changes the tab and passes the press
// on; the list view reports the rows a user chooses; a drag in steps holds
// its keys on every move.
#include <gtest/gtest.h>

#include "ExtCtrls.h"
#include "Forms.h"
#include "TabsAndLists.h"
#include "MouseDrag.h"
#include "TestKit.h"

#include <string>
#include <vector>

namespace {

// Form with a three-tab control whose handlers log each OnChanging, OnChange and OnMouseDown into
// heard in the order they fire; allow is the answer OnChanging gives.
struct TabForm {
    TForm form{nullptr};
    TTabControl* tabs;
    std::vector<std::string> heard;
    bool allow = true;
    TabForm() {
        form.SetBounds(0, 0, 400, 200);
        tabs = new TTabControl(&form);
        tabs->SetParent(&form);
        tabs->SetBounds(0, 0, 400, 150);
        tabs->SetTabs({"页1", "页2", "页3"});
        // TabIndex is read before the change takes effect, so the entry names the tab being left.
        tabs->OnChanging = [this](TObject*, bool& a) {
            heard.push_back("changing from " + std::to_string(tabs->TabIndex()));
            a = allow;
        };
        tabs->OnChange = [this](TObject*) { heard.push_back("change to " + std::to_string(tabs->TabIndex())); };
        tabs->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
            heard.push_back(std::string(b == mbRight ? "right" : "left") + " down on " +
                            std::to_string(tabs->IndexOfTabAt(x, y)));
        };
        ShowAndActivate(&form);
    }
    // Centre of tab i's rectangle, halved with integer division; the tests press there to hit that
    // tab.
    TPoint centre(int i) {
        TRect r = tabs->TabRect(i);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
};

// A left press on another tab first asks, then changes the tab, and only then reaches OnMouseDown,
// so the log reads changing, change, down.
TEST(TabControl, aPressOnATabAsksChoosesAndGoesOnAsThePress) {
    TabForm f;
    EXPECT_EQ(f.tabs->TabIndex(), 0);
    ASSERT_GT(f.tabs->TabHeight(), 0);
    SendClick(f.tabs, f.centre(2).X, f.centre(2).Y);
    EXPECT_EQ(f.tabs->TabIndex(), 2);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"changing from 0", "change to 2", "left down on 2"}));
    f.heard.clear();
    // With allow false, OnChanging vetoes the change: no change event fires and TabIndex stays 2,
    // yet the press is still passed on to OnMouseDown.
    f.allow = false;
    SendClick(f.tabs, f.centre(1).X, f.centre(1).Y);
    EXPECT_EQ(f.tabs->TabIndex(), 2);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"changing from 2", "left down on 1"}));
    f.heard.clear();
    // A right press neither asks nor changes the tab; OnMouseDown alone hears it.
    SendClick(f.tabs, f.centre(0).X, f.centre(0).Y, mbRight);
    EXPECT_EQ(f.tabs->TabIndex(), 2);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"right down on 0"}));
}

// Moving tabs by code keeps the chosen caption chosen: with 页2 at index 1, moving it to 2 gives
// index 2, and moving 页1 from 0 to the end shifts 页2 back to index 1.
TEST(TabControl, movingAndDeletingTabsKeepsTheChosenOne) {
    TabForm f;
    f.tabs->SetTabIndex(1);
    f.tabs->MoveTab(1, 2);
    EXPECT_EQ(f.tabs->TabIndex(), 2);
    EXPECT_EQ(f.tabs->Tabs(), (std::vector<std::string>{"页1", "页3", "页2"}));
    f.tabs->MoveTab(0, 2);
    EXPECT_EQ(f.tabs->TabIndex(), 1);
    EXPECT_EQ(f.tabs->TabCaption(1), "页2");
    f.tabs->DeleteTab(0);
    EXPECT_EQ(f.tabs->TabIndex(), 0);
    EXPECT_EQ(f.tabs->TabCaption(0), "页2");
    // Deleting the chosen tab itself leaves the index at 0, which now names the remaining tab, 页1.
    f.tabs->DeleteTab(0);
    EXPECT_EQ(f.tabs->TabIndex(), 0);
    EXPECT_EQ(f.tabs->TabCaption(0), "页1");
    // Inserting before the chosen tab shifts its index from 0 to 1.
    f.tabs->InsertTab(0, "页0");
    EXPECT_EQ(f.tabs->TabIndex(), 1);
    EXPECT_TRUE(f.heard.empty()); // code fires nothing
}

// Form with a three-column list view of rows Memo1 to Memo3, each with two sub-items; heard logs
// OnSelectItem as the caption plus on or off, and OnDblClick with the selected row's caption or a
// dash.
struct ListForm {
    TForm form{nullptr};
    TListView* list;
    std::vector<std::string> heard;
    ListForm(bool multi) {
        form.SetBounds(0, 0, 400, 260);
        list = new TListView(&form);
        list->SetParent(&form);
        list->SetBounds(0, 0, 380, 240);
        list->AddColumn("对象", 120);
        list->AddColumn("Memo", 100);
        list->AddColumn("Script", 100);
        list->SetMultiSelect(multi);
        for (const char* name : {"Memo1", "Memo2", "Memo3"}) list->AddItem(name, {"√", ""});
        list->OnSelectItem = [this](TObject*, TListItem* it, bool sel) {
            heard.push_back(it->Caption() + (sel ? " on" : " off"));
        };
        list->OnDblClick = [this](TObject*) {
            heard.push_back("double " + (list->Selected() ? list->Selected()->Caption() : std::string("-")));
        };
        ShowAndActivate(&form);
    }
    // Point 10 pixels in from the row's left edge, at its vertical centre, so a press lands on the
    // row's caption column.
    TPoint row(int i) {
        TRect r = list->ItemRect(i);
        return {r.Left + 10, (r.Top + r.Bottom) / 2};
    }
};

TEST(ListView, columnsAndRowsAsAdded) {
    ListForm f(false);
    EXPECT_EQ(f.list->ColumnCount(), 3);
    EXPECT_EQ(f.list->ColumnCaption(2), "Script");
    EXPECT_EQ(f.list->Items(1)->SubItems(), (std::vector<std::string>{"√", ""}));
    EXPECT_EQ(f.list->GetItemAt(f.row(2).X, f.row(2).Y), f.list->Items(2));
    // After the first row is deleted, the rows below move up and their Index values are renumbered
    // from 0.
    f.list->DeleteItem(0);
    EXPECT_EQ(f.list->Items(0)->Caption(), "Memo2");
    EXPECT_EQ(f.list->Items(0)->Index(), 0);
}

TEST(ListView, aClickChoosesOneRowAndADoubleClickOpensIt) {
    ListForm f(false);
    SendClick(f.list, f.row(1).X, f.row(1).Y);
    EXPECT_EQ(f.list->ItemIndex(), 1);
    SendClick(f.list, f.row(2).X, f.row(2).Y);
    EXPECT_EQ(f.list->SelCount(), 1);
    SendDoubleClick(f.list, f.row(0).X, f.row(0).Y);
    // In single-select mode each click first deselects the old row, heard as off, before selecting
    // the new one; the double click selects Memo1 and then reports it.
    EXPECT_EQ(f.heard, (std::vector<std::string>{"Memo2 on", "Memo2 off", "Memo3 on", "Memo3 off", "Memo1 on",
                                                 "double Memo1"}));
    f.heard.clear();
    f.list->SetItemIndex(2); // by code: silent
    EXPECT_TRUE(f.heard.empty());
    EXPECT_EQ(f.list->Selected(), f.list->Items(2));
}

TEST(ListView, ctrlAndShiftChooseSeveralRowsWhenAllowed) {
    ListForm f(true);
    SendClick(f.list, f.row(0).X, f.row(0).Y);
    // Holding Ctrl through press and release adds a row without dropping the first; the middle row
    // stays unselected until its own Ctrl click, and no off events are heard.
    SendMouseDown(f.list, f.row(2).X, f.row(2).Y, mbLeft, TShiftState{ssCtrl});
    SendMouseUp(f.list, f.row(2).X, f.row(2).Y, mbLeft, TShiftState{ssCtrl});
    EXPECT_EQ(f.list->SelCount(), 2);
    EXPECT_FALSE(f.list->Items(1)->Selected());
    SendMouseDown(f.list, f.row(1).X, f.row(1).Y, mbLeft, TShiftState{ssCtrl});
    SendMouseUp(f.list, f.row(1).X, f.row(1).Y, mbLeft, TShiftState{ssCtrl});
    EXPECT_EQ(f.list->SelCount(), 3);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"Memo1 on", "Memo3 on", "Memo2 on"}));
}

TEST(TestKitDrag, aDragInStepsHoldsItsKeysOnEveryMove) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 300, 200);
    std::vector<std::string> heard;
    // Only Alt and the left button are spelled out, so other keys in the shift state do not show
    // in the log.
    auto keys = [](TShiftState s) {
        return std::string(s.Contains(ssAlt) ? "alt" : "") + (s.Contains(ssLeft) ? "+left" : "");
    };
    p->OnMouseDown = [&](TObject*, TMouseButton, TShiftState s, int x, int y) {
        heard.push_back("down " + keys(s) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    p->OnMouseMove = [&](TObject*, TShiftState s, int x, int y) {
        if (!heard.empty()) // the pointer's way to the press is no part of the drag
            heard.push_back("move " + keys(s) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    p->OnMouseUp = [&](TObject*, TMouseButton, TShiftState s, int x, int y) {
        heard.push_back("up " + keys(s) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    ShowAndActivate(&form);
    // Three steps split the way from 10,10 to 40,70 evenly: offsets of 30 and 60 become steps of
    // 10 and 20, giving moves at 20,30, then 30,50, then 40,70.
    SendDrag(p, {10, 10}, {40, 70}, 3, TShiftState{ssAlt});
    // The given Alt is held on every event, and the left button is in the state from the press
    // through the last move but no longer at the release.
    EXPECT_EQ(heard, (std::vector<std::string>{"down alt+left 10,10", "move alt+left 20,30", "move alt+left 30,50",
                                               "move alt+left 40,70", "up alt 40,70"}));
}

} // namespace
