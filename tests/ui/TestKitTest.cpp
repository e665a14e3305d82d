// The test kit's promise: a key or click that no person could make fails the
// test and reaches nothing, instead of being handed to the widget anyway.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include <functional>
#include <memory>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "TestKit.h"

namespace {

class TFrmTarget : public TForm {
public:
    TButton* BtCount;
    TEdit* EditNote;
    int clicks = 0;

    TFrmTarget(TComponent* owner, const char* name, int left) : TForm(owner) {
        SetName(name);
        SetCaption(name);
        SetBounds(left, 40, 260, 140);
        BtCount = new TButton(this);
        BtCount->SetName("BtCount");
        BtCount->SetParent(this);
        BtCount->SetBounds(10, 10, 100, 30);
        BtCount->OnClick = [this](TObject*) { ++clicks; };
        EditNote = new TEdit(this);
        EditNote->SetName("EditNote");
        EditNote->SetParent(this);
        EditNote->SetBounds(10, 60, 150, 24);
    }
};

struct Scene {
    TFrmTarget* form;
    TSeamScript& script;
};

// What makes the target unreachable, and what the driver says about it.
struct UnreachableRow {
    const char* name;
    const char* says;
    std::function<void(Scene&)> attempt;
};

const UnreachableRow kUnreachable[] = {
    {"hiddenControl", "is hidden",
     [](Scene& s) {
         s.form->BtCount->SetVisible(false);
         SendClick(s.form->BtCount);
     }},
    {"disabledControl", "is disabled",
     [](Scene& s) {
         s.form->BtCount->SetEnabled(false);
         SendClick(s.form->BtCount);
     }},
    {"coveredControl", "the mouse would hit",
     [](Scene& s) {
         auto* cover = new TEdit(s.form);
         cover->SetParent(s.form);
         cover->SetBounds(0, 0, 200, 50);
         SendClick(s.form->BtCount);
     }},
    {"hiddenWindow", "is not shown",
     [](Scene& s) {
         s.form->Hide();
         SendClick(s.form->BtCount);
     }},
    {"windowBehindAModal", "is blocked by the modal window",
     [](Scene& s) {
         TForm dialog(nullptr);
         dialog.SetName("FrmModal");
         dialog.SetCaption("确认");
         s.script.ExpectForm("FrmModal", mrOk, {}, [&s](TCustomForm*) { SendClick(s.form->BtCount); });
         dialog.ShowModal();
     }},
    {"keyToAWindowWithoutTheKeyboard", "is not the focus window",
     [](Scene& s) {
         TFrmTarget other(nullptr, "FrmOther", 320);
         ShowAndActivate(&other);
         SendKeyToFocus(s.form, 'X');
     }},
};

class TestKitRefuses : public ::testing::TestWithParam<UnreachableRow> {
protected:
    void SetUp() override {
        form = std::make_unique<TFrmTarget>(nullptr, "FrmTarget", 20);
        ShowAndActivate(form.get());
        form->EditNote->SetFocus();
        ProcessEvents();
    }
    TSeamScript script;
    std::unique_ptr<TFrmTarget> form;
};

TEST_P(TestKitRefuses, whatNoPersonCouldDo) {
    const UnreachableRow& row = GetParam();
    Scene scene{form.get(), script};
    EXPECT_NONFATAL_FAILURE(row.attempt(scene), row.says);
    EXPECT_EQ(form->clicks, 0);
    EXPECT_EQ(form->EditNote->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, TestKitRefuses, ::testing::ValuesIn(kUnreachable), RowName());

} // namespace

void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ")"; }

namespace {

// A control that moves itself while dragged, as a toolbar follows its grip:
// each move it hears takes it a row (26 pixels) further up.
class TClimber : public TPanel {
public:
    using TPanel::TPanel;
    std::vector<TPoint> heard, screen;

protected:
    void MouseMove(TShiftState s, int x, int y) override {
        TPanel::MouseMove(s, x, y);
        if (!s.Contains(ssLeft)) return;
        heard.push_back(TPoint(x, y));
        screen.push_back(ClientToScreen(TPoint(x, y)));
        SetTop(Top() - 26);
    }
};

// Each step of a drag goes where the test says, in the control's
// coordinates as it stands at that step, even above it (negative) and
// after it moved under the pointer.
TEST(TestKitDrag, aControlThatMovesUnderThePointerHearsWhereThePointerIs) {
    TForm form(nullptr);
    form.SetName("FrmClimb");
    form.SetBounds(60, 60, 300, 300);
    auto* c = new TClimber(&form);
    c->SetParent(&form);
    c->SetBounds(20, 200, 120, 26);
    ParkPointer();
    ShowAndActivate(&form);
    const TPoint pressed = c->ClientToScreen(TPoint(5, 12));
    SendMouseDown(c, 5, 12);
    SendMouseMove(c, 5, -13, TShiftState{ssLeft});
    SendMouseMove(c, 5, -13, TShiftState{ssLeft});
    // The pointer stays where the last move left it, now 13 into the
    // control that climbed under it.
    SendMouseUp(c, 5, 13);
    EXPECT_EQ(c->heard, (std::vector<TPoint>{TPoint(5, -13), TPoint(5, -13)}));
    EXPECT_EQ(c->screen,
              (std::vector<TPoint>{TPoint(pressed.X, pressed.Y - 25), TPoint(pressed.X, pressed.Y - 51)}));
    EXPECT_EQ(c->Top(), 200 - 2 * 26);
}

// A hidden item of a popup menu is not on the menu a person sees: it is
// not listed, and a click on it cannot be made.
TEST(TestKitMenu, aHiddenItemIsNeitherListedNorClicked) {
    TForm form(nullptr);
    form.SetName("FrmMenu");
    form.SetBounds(60, 60, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 200, 100);
    auto* menu = new TPopupMenu(&form);
    int chosen = 0;
    for (const char* caption : {"剪切", "复制", "粘贴"}) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(caption);
        item->OnClick = [&chosen](TObject*) { ++chosen; };
        menu->Items()->Add(item);
    }
    menu->Items()->Items(1)->SetVisible(false);
    panel->SetPopupMenu(menu);
    ShowAndActivate(&form);
    SendClick(panel, -1, -1, mbRight);
    EXPECT_EQ(OpenMenuCaptions(), (std::vector<std::string>{"剪切", "粘贴"}));
    EXPECT_NONFATAL_FAILURE(ClickMenuItem("复制"), "has no item");
    EXPECT_EQ(chosen, 0);
    SendKeyToMenu(VK_ESCAPE);
}

} // namespace
