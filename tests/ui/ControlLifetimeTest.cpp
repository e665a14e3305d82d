// A control's widgets lead back to it for exactly as long as it lives: a
// freed control's widgets lead nowhere, its parent's still lead to the
// parent, and a window freed whole takes along every control it owns while
// leaving whole the ones it only held.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "Controls_p.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TestKit.h"

namespace {

TEST(ControlLookup, aFreedControlsPlaceLeadsToItsParentAgain) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* edit = new TEdit(&form);
    edit->SetParent(panel);
    QWidget* editWidget = WidgetOf(edit);
    ASSERT_EQ(ControlOfWidget(editWidget), edit);
    ASSERT_EQ(ControlOfWidget(WidgetOf(panel)), panel);

    // A plain widget put where the edit was belongs to the panel once the
    // edit is gone, wherever the toolkit puts the new widget in memory.
    delete edit;
    for (int i = 0; i < 50; ++i) {
        auto* w = new QWidget(ClientWidgetOf(panel));
        EXPECT_EQ(ControlOfWidget(w), panel);
        auto* loose = new QWidget;
        EXPECT_EQ(ControlOfWidget(loose), nullptr);
        delete loose;
        delete w;
    }
}

TEST(ControlLookup, aWidgetFreedUnderItsControlLeadsNowhere) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    // A widget the control owns besides its own (a drop-down's window):
    // freed by the toolkit first, its entry does not outlive it.
    auto* extra = new QWidget(ClientWidgetOf(panel));
    SetControlOfWidget(extra, panel);
    extra->installEventFilter(TControlPrivate::get(panel));
    ASSERT_EQ(ControlOfWidget(extra), panel);
    delete extra;
    auto* fresh = new QWidget;
    EXPECT_EQ(ControlOfWidget(fresh), nullptr);
    delete fresh;
}

// Freed with its window: every control the window owns goes with it, a
// control the window only holds (owned elsewhere) is handed back whole and
// keeps working, also one moved from panel to panel before.
TEST(WindowFree, takesItsOwnControlsAndHandsBackTheOnesItHolds) {
    auto keeper = std::make_unique<TComponent>(nullptr);
    auto* form = new TForm(nullptr);
    auto* left = new TPanel(form);
    left->SetParent(form);
    auto* right = new TPanel(form);
    right->SetParent(form);
    auto* moved = new TEdit(form);
    moved->SetParent(left);
    moved->SetParent(right);
    auto* lent = new TEdit(keeper.get());
    lent->SetParent(left);
    lent->SetParent(right);
    auto* lentLabel = new TLabel(keeper.get());
    lentLabel->SetParent(right);
    lentLabel->SetCaption("借");
    ShowAndActivate(form);
    ProcessEvents();

    delete form;
    ProcessEvents();

    ASSERT_EQ(keeper->ComponentCount(), 2);
    EXPECT_EQ(lent->Parent(), nullptr);
    EXPECT_EQ(lentLabel->Parent(), nullptr);
    ASSERT_NE(WidgetOf(lent), nullptr);
    ASSERT_NE(WidgetOf(lentLabel), nullptr);
    EXPECT_EQ(ControlOfWidget(WidgetOf(lent)), lent);
    EXPECT_EQ(lentLabel->Caption(), "借");

    // Handed back, they serve in another window.
    TForm other(nullptr);
    lent->SetParent(&other);
    lentLabel->SetParent(&other);
    lent->SetText("还在");
    ShowAndActivate(&other);
    ProcessEvents();
    EXPECT_TRUE(lent->Showing());
    EXPECT_EQ(lent->Text(), "还在");
    EXPECT_EQ(WidgetOf(lent)->parentWidget(), ClientWidgetOf(&other));
}

} // namespace
