// Common controls: pages, status bar panels, tool bar layout, progress,
// up-down, dates and the lazily filled tree.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QImage>
#include <QWidget>

#include "ComCtrls.h"
#include "StdCtrls.h"
#include "TestKit.h"
#include "Controls_p.h"

namespace {

// Each sheet joins the control in order and the first one becomes active. While the OnChanging
// handler sets allow to false, SelectNextPage stays on sheet 0 and OnChange does not fire, which
// is why changes ends at 1. Once sheet 2's tab is hidden, the step after sheet 1 skips it and
// wraps to sheet 0.
TEST(PageControl, changingCanRefuseAndActivePageFollowsCode) {
    TForm form(nullptr);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    TTabSheet* sheets[3];
    const char* names[] = {"基本信息", "借阅权限", "其他"};
    for (int i = 0; i < 3; ++i) {
        sheets[i] = new TTabSheet(&form);
        sheets[i]->SetCaption(names[i]);
        sheets[i]->SetPageControl(pc);
    }
    EXPECT_EQ(pc->PageCount(), 3);
    EXPECT_EQ(pc->ActivePage(), sheets[0]);
    bool allow = false;
    int changes = 0;
    pc->OnChanging = [&](TObject*, bool& a) { a = allow; };
    pc->OnChange = [&](TObject*) { ++changes; };
    pc->SelectNextPage(true);
    EXPECT_EQ(pc->ActivePage(), sheets[0]);
    allow = true;
    pc->SelectNextPage(true);
    EXPECT_EQ(pc->ActivePage(), sheets[1]);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(sheets[1]->Visible());
    EXPECT_FALSE(sheets[0]->Visible());
    sheets[2]->SetTabVisible(false);
    pc->SelectNextPage(true);
    EXPECT_EQ(pc->ActivePage(), sheets[0]);
}

// The panels are 250, 100 and 50 wide on a 400-wide client. The owner-drawn panel 1 starts at 251,
// one past panel 0's width. Its handler's red therefore shows at x=300, while x=100 lies in text
// panel 0 and must not be red. The bar's bottom edge meets the client's bottom.
TEST(StatusBar, ownerDrawnPanelIsPaintedByItsHandler) {
    TForm form(nullptr);
    form.SetClientWidth(400);
    form.SetClientHeight(100);
    auto* sb = new TStatusBar(&form);
    sb->SetParent(&form);
    const int widths[] = {250, 100, 50};
    for (int w : widths) sb->Panels()->Add()->SetWidth(w);
    sb->Panels()->Items(0)->SetText("操作员：张三");
    sb->Panels()->Items(1)->SetStyle(psOwnerDraw);
    TRect drawn;
    sb->OnDrawPanel = [&](TStatusBar* bar, TStatusPanel* p, const TRect& r) {
        drawn = r;
        bar->Canvas()->Brush()->SetColor(clRed);
        bar->Canvas()->FillRect(r);
    };
    ShowAndActivate(&form);
    EXPECT_EQ(sb->Top() + sb->Height(), form.ClientHeight());
    QImage shot = WidgetOf(sb)->grab().toImage();
    EXPECT_EQ(drawn.Left, 251);
    EXPECT_EQ(shot.pixelColor(300, 10), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(100, 10), QColor(255, 0, 0));
    // The last panel takes the rest of the width.
    EXPECT_EQ(sb->PanelRect(2).Right, 398);
}

// Layout happens as soon as the buttons are parented, before the form shows. The left edges mean
// button 0 spans 2..25 (23 pixels) and the separator spans 25..33 (8 pixels).
TEST(ToolBar, buttonsSitLeftToRightInTheirOrder) {
    TForm form(nullptr);
    auto* tb = new TToolBar(&form);
    tb->SetParent(&form);
    TToolButton* b[3];
    for (auto*& x : b) {
        x = new TToolButton(&form);
        x->SetParent(tb);
    }
    b[1]->SetStyle(tbsSeparator);
    EXPECT_EQ(b[0]->Left(), 2);
    EXPECT_EQ(b[1]->Left(), 25);
    EXPECT_EQ(b[2]->Left(), 33);
    int clicks = 0;
    b[2]->OnClick = [&](TObject*) { ++clicks; };
    ShowAndActivate(&form);
    SendClick(b[2]);
    EXPECT_EQ(clicks, 1);
}

// Max is 25 and Step is 10, so two steps reach 20. The third step gives 30, which is past Max and
// wraps by the 26 positions of 0..25: 30 - 26 = 4.
TEST(ProgressBar, stepItWrapsAfterMax) {
    TForm form(nullptr);
    auto* pb = new TProgressBar(&form);
    pb->SetParent(&form);
    pb->SetMax(25);
    pb->SetStep(10);
    pb->StepIt();
    pb->StepIt();
    EXPECT_EQ(pb->Position(), 20);
    pb->StepIt();
    EXPECT_EQ(pb->Position(), 4);
}

// SetAssociate writes the current position into the edit at once. btPrev at Min leaves "1". The
// next click reads the typed "49" back: 49 goes to 50, and the second click is clamped at Max 50.
TEST(UpDown, arrowsStepTheAssociatedEditWithinTheRange) {
    TForm form(nullptr);
    auto* e = new TEdit(&form);
    e->SetParent(&form);
    auto* ud = new TUpDown(&form);
    ud->SetParent(&form);
    ud->SetMin(1);
    ud->SetMax(50);
    ud->SetPosition(1);
    ud->SetAssociate(e);
    EXPECT_EQ(e->Text(), "1");
    ud->ClickButton(btPrev);
    EXPECT_EQ(e->Text(), "1");
    e->SetText("49");
    ud->ClickButton(btNext);
    ud->ClickButton(btNext);
    EXPECT_EQ(e->Text(), "50");
}

// Beside a box 21 pixels high the two arrow buttons overflowed the up-down
// control and were cut off: each takes half its height, and a click on
// each half steps the way its arrow points.
TEST(UpDown, bothArrowButtonsFitTheBoxBesideTheEdit) {
    // The up-down takes the associated edit's 21-pixel height. Its two direct child widgets must
    // each lie inside it and be at least 9 high. A click a quarter of the way down steps 1 to 2,
    // and two clicks three quarters down step 2 back to 0.
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 80);
    auto* e = new TEdit(&form);
    e->SetParent(&form);
    e->SetBounds(10, 10, 50, 21);
    auto* ud = new TUpDown(&form);
    ud->SetParent(&form);
    ud->SetWidth(16);
    ud->SetMax(100);
    ud->SetPosition(1);
    ud->SetAssociate(e);
    ShowAndActivate(&form);
    EXPECT_EQ(ud->Height(), e->Height());
    QWidget* box = WidgetOf(ud);
    const auto buttons = box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 2);
    for (QWidget* b : buttons) {
        EXPECT_TRUE(box->rect().contains(b->geometry())) << b->geometry().x() << "," << b->geometry().y() << " "
                                                        << b->width() << "x" << b->height();
        EXPECT_GE(b->height(), 9);
    }
    SendClick(ud, 8, ud->Height() / 4);
    EXPECT_EQ(e->Text(), "2");
    SendClick(ud, 8, ud->Height() * 3 / 4);
    SendClick(ud, 8, ud->Height() * 3 / 4);
    EXPECT_EQ(e->Text(), "0");
}

// The date is a day number. The picker's spin box shows it as year-month-day and fires OnChange
// when set. The month calendar keeps only the whole day, so the .75 is dropped from 45000.75.
TEST(DateTimePicker, dateIsADayNumberShownAsIsoDate) {
    TForm form(nullptr);
    auto* dp = new TDateTimePicker(&form);
    dp->SetParent(&form);
    int changes = 0;
    dp->OnChange = [&](TObject*) { ++changes; };
    dp->SetDate(45000); // 2023-03-15
    EXPECT_EQ(double(dp->Date()), 45000.0);
    EXPECT_EQ(FromQt(static_cast<QAbstractSpinBox*>(WidgetOf(dp))->text()), "2023-03-15");
    EXPECT_GE(changes, 1);
    auto* cal = new TMonthCalendar(&form);
    cal->SetParent(&form);
    cal->SetDate(45000.75);
    EXPECT_EQ(double(cal->Date()), 45000.0);
}

// HasChildren makes the root expandable while it has no nodes. The first Expand asks OnExpanding
// once. The handler fills the root only when Count is 0, so a later expansion would not add the
// two children again. Items()->Count counts nodes on every level (1 + 2). GetNext walks depth
// first into the first child, and AddObject's pointer comes back unchanged from Data.
TEST(TreeView, childrenAreAddedWhenANodeIsFirstExpanded) {
    TForm form(nullptr);
    auto* tv = new TTreeView(&form);
    tv->SetParent(&form);
    int tag = 7;
    TTreeNode* root = tv->Items()->AddObject(nullptr, "中图分类", &tag);
    root->SetHasChildren(true);
    int asked = 0;
    tv->OnExpanding = [&](TObject*, TTreeNode* n, bool& allow) {
        ++asked;
        if (n->Count() == 0) {
            tv->Items()->AddChild(n, "A 马克思主义");
            tv->Items()->AddChild(n, "B 哲学、宗教");
        }
        allow = true;
    };
    EXPECT_TRUE(root->HasChildren());
    root->Expand(false);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Item(1)->Text(), "B 哲学、宗教");
    EXPECT_EQ(root->Item(1)->Level(), 1);
    EXPECT_EQ(root->Data(), &tag);
    EXPECT_EQ(tv->Items()->Count(), 3);
    EXPECT_EQ(root->GetNext(), root->Item(0));
    TTreeNode* seen = nullptr;
    tv->OnChange = [&](TObject*, TTreeNode* n) { seen = n; };
    tv->SetSelected(root->Item(0));
    EXPECT_EQ(seen, root->Item(0));
    root->Item(0)->Delete();
    EXPECT_EQ(root->Count(), 1);
}

// A node renamed in place: what the handler leaves is the node's text, so
// it may refuse a name; Esc changes nothing and asks nothing.
TEST(TreeView, aNodeRenamedInPlaceTakesWhatTheHandlerLeaves) {
    // The handler receives the proposed text and may rewrite it. For "Category2" it writes back
    // the node's current text, which refuses the rename. Ctrl+A selects the old text so the typing
    // replaces it. Esc ends editing without calling the handler, so asked records only the two
    // Return commits.
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* tv = new TTreeView(&form);
    tv->SetParent(&form);
    tv->SetBounds(0, 0, 300, 200);
    TTreeNode* a = tv->Items()->Add(nullptr, "Category1");
    TTreeNode* b = tv->Items()->Add(nullptr, "Category2");
    std::vector<std::string> asked;
    tv->OnEdited = [&](TObject*, TTreeNode* n, std::string& s) {
        asked.push_back(s);
        if (s == "Category2") s = n->Text(); // taken
    };
    ShowAndActivate(&form);
    a->EditText();
    EXPECT_TRUE(tv->IsEditing());
    SendKeyToFocus(tv, 'A', TShiftState{ssCtrl});
    SendTextToFocus(tv, "合计");
    SendKeyToFocus(tv, VK_RETURN);
    EXPECT_FALSE(tv->IsEditing());
    EXPECT_EQ(a->Text(), "合计");
    b->EditText();
    SendKeyToFocus(tv, 'A', TShiftState{ssCtrl});
    SendTextToFocus(tv, "Category1x");
    SendKeyToFocus(tv, VK_ESCAPE);
    EXPECT_FALSE(tv->IsEditing());
    EXPECT_EQ(b->Text(), "Category2");
    a->EditText();
    SendKeyToFocus(tv, 'A', TShiftState{ssCtrl});
    SendTextToFocus(tv, "Category2");
    SendKeyToFocus(tv, VK_RETURN);
    EXPECT_EQ(a->Text(), "合计");
    EXPECT_EQ(asked, (std::vector<std::string>{"合计", "Category2"}));
}

// A form frees its controls in turn: a tree going after the list its
// OnChange fills must not call it while it empties itself.
TEST(TreeView, goingAwayItCallsNoHandler) {
    // The form is freed directly while node A is selected. Emptying the tree would change the
    // selection, but the counter must stay at 0.
    auto* form = new TForm(nullptr);
    auto* tv = new TTreeView(form);
    tv->SetParent(form);
    TTreeNode* a = tv->Items()->Add(nullptr, "A");
    tv->Items()->Add(nullptr, "B");
    tv->SetSelected(a);
    int calls = 0;
    tv->OnChange = [&](TObject*, TTreeNode*) { ++calls; };
    delete form;
    EXPECT_EQ(calls, 0);
}

// The root has a real child, but the handler refuses, so Expand leaves it collapsed.
TEST(TreeView, expandingCanBeRefused) {
    TForm form(nullptr);
    auto* tv = new TTreeView(&form);
    tv->SetParent(&form);
    TTreeNode* root = tv->Items()->Add(nullptr, "root");
    tv->Items()->AddChild(root, "child");
    tv->OnExpanding = [](TObject*, TTreeNode*, bool& allow) { allow = false; };
    root->Expand(false);
    EXPECT_FALSE(root->Expanded());
}

} // namespace
