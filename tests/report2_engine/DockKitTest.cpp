// The second engine's docking toolbars dragged with the mouse: rows that
// empty are removed, a bar dragged a row further opens a row or floats, a
// bar pushed off the dock's start floats unless it may not, a floating bar
// docks by its window's outline where its orientation allows, a bottom dock
// grows upward; and what is remembered of bars and windows.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Forms.h"
#include "Registry.h"
#include "TestKit.h"
#include "report2/toolkit/FR_Dock.h"
#include "support/ReportOutput.h"

namespace {

class DockKit : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetName("DockHost");
        form->SetBounds(80, 80, 640, 420);
        form->SetCaption("工具栏");
        ParkPointer();
    }
    // The docks on the form, or inside a frame 40 pixels in from its edges,
    // so that a drag past a dock's start stays over the window.
    void makeDocks(bool inset) {
        TWinControl* holder = form.get();
        if (inset) {
            auto* frame = new TPanel(form.get());
            frame->SetName("Frame");
            frame->SetCaption("");
            frame->SetParent(form.get());
            frame->SetAlign(alClient);
            frame->SetBorderWidth(40);
            holder = frame;
        }
        top = dock("TopDock", alTop, holder);
        left = dock("LeftDock", alLeft, holder);
        bottom = dock("BottomDock", alBottom, holder);
    }
    TfrDock* dock(const char* name, TAlign align, TWinControl* holder) {
        auto* d = new TfrDock(form.get());
        d->SetName(name);
        d->SetParent(holder);
        d->SetAlign(align);
        return d;
    }
    // A bar of three buttons (24 wide) at (x, y) of dock d.
    TfrToolBar* bar(const char* name, TfrDock* d, int x, int y) {
        auto* b = new TfrToolBar(form.get());
        b->SetName(name);
        b->SetCaption(name);
        b->SetParent(d);
        for (int i = 0; i < 3; ++i) {
            auto* k = new TfrTBButton(form.get());
            k->SetLeft(20 + 30 * i);
            k->SetWidth(24);
            k->SetParent(b);
            k->SetCaption(std::to_string(i + 1));
        }
        b->FitToControls();
        b->SetBounds(x, y, b->Width(), 26);
        return b;
    }
    // Drags the bar by the middle of its grip by (dx, dy) screen pixels, as
    // a hand does: pressed, moved half way and the rest, released. Each
    // step is given where the grip stands at that step, as the bar may have
    // moved under the pointer.
    void dragAcross(TfrToolBar* b, int dx, int dy) {
        TfrDragBox* grip = b->DragBox();
        const TPoint press(grip->Width() / 2, grip->Height() / 2);
        const TPoint from = grip->ClientToScreen(press);
        auto at = [&](int part) {
            return grip->ScreenToClient(TPoint(from.X + dx * part / 2, from.Y + dy * part / 2));
        };
        SendMouseDown(grip, press.X, press.Y);
        for (int part : {1, 2}) {
            const TPoint p = at(part);
            SendMouseMove(grip, p.X, p.Y, TShiftState{ssLeft});
        }
        const TPoint end = at(2);
        SendMouseUp(grip, end.X, end.Y);
    }
    // A bar that floats while it is dragged hides its grip under the
    // pointer and the rest of the drag belongs to its new window, which the
    // test kit cannot follow: that drag goes through the bar's drag steps
    // with the screen points a hand goes through.
    void dragOffByItsSteps(TfrToolBar* b, int dx, int dy) {
        TfrDragBox* grip = b->DragBox();
        const TPoint from = grip->ClientToScreen(TPoint(grip->Width() / 2, grip->Height() / 2));
        b->DragPress(from);
        b->DragMove(TPoint(from.X + dx, from.Y + dy));
        b->DragRelease(TPoint(from.X + dx, from.Y + dy));
    }
    std::unique_ptr<TForm> form;
    TfrDock *top, *left, *bottom;
};

// Two rows of one bar each: the lower bar dragged up beside the other
// leaves its row empty, which goes, and the dock is one row again.
TEST_F(DockKit, aBarMovedIntoTheRowAboveTakesItsRowAway) {
    makeDocks(true);
    TfrToolBar* a = bar("BarA", top, 0, 0);
    top->PackRows();
    TfrToolBar* b = bar("BarB", top, 0, 0);
    b->DockAtEdge(top);
    ASSERT_EQ(b->Top(), 26);
    ASSERT_EQ(top->Height(), 53);
    ShowAndActivate(form.get());
    dragAcross(b, 200, -26);
    EXPECT_EQ(b->Top(), 0);
    EXPECT_EQ(b->Left(), 200);
    EXPECT_EQ(a->Top(), 0);
    EXPECT_EQ(top->Height(), 27);
}

// In a one-row dock of two bars, one dragged a row down opens a row and
// the dock grows to 53; a bar alone dragged the same way floats instead.
TEST_F(DockKit, aBarDraggedARowDownOpensARowOrFloatsWhenAlone) {
    makeDocks(true);
    TfrToolBar* a = bar("BarA", top, 0, 0);
    TfrToolBar* b = bar("BarB", top, 150, 0);
    top->PackRows();
    ASSERT_EQ(top->Height(), 27);
    TfrToolBar* c = bar("BarC", bottom, 0, 0);
    c->DockTo(left, 0, 0);
    left->PackRows();
    ShowAndActivate(form.get());
    dragAcross(b, 0, 26);
    EXPECT_FALSE(b->IsFloating());
    EXPECT_EQ(b->Top(), 26);
    EXPECT_EQ(top->Height(), 53);
    EXPECT_EQ(a->Top(), 0);

    // Alone in the left dock, dragged one row across it: it floats.
    const int before = left->Width();
    dragOffByItsSteps(c, 26, 0);
    EXPECT_TRUE(c->IsFloating());
    ASSERT_NE(c->FloatWindow(), nullptr);
    EXPECT_TRUE(c->FloatWindow()->Visible());
    EXPECT_LE(left->Width(), before);
}

struct PushCase {
    const char* name;
    bool canFloat;
    bool floats;
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }
class DockKitPush : public DockKit, public testing::WithParamInterface<PushCase> {};

// 21 pixels before the dock's start the bar floats; one that may not float
// stops at the start.
TEST_P(DockKitPush, pastTheStartOfTheDock) {
    makeDocks(true);
    TfrToolBar* a = bar("BarA", top, 30, 0);
    top->PackRows();
    a->CanFloat = GetParam().canFloat;
    ShowAndActivate(form.get());
    if (GetParam().floats)
        dragOffByItsSteps(a, -51, 0);
    else
        dragAcross(a, -51, 0);
    EXPECT_EQ(a->IsFloating(), GetParam().floats);
    if (!GetParam().floats) {
        EXPECT_EQ(a->Left(), 0);
        EXPECT_EQ(a->Parent(), top);
    }
}

INSTANTIATE_TEST_SUITE_P(Bars, DockKitPush,
                         testing::Values(PushCase{"floats", true, true}, PushCase{"mayNotFloat", false, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// A floating bar that is horizontal only is not taken by the left dock
// when its outline passes over it; over the top dock it docks as a new
// last row, and the same drag goes on inside the dock.
TEST_F(DockKit, aFloatingBarDocksWhereItsOrientationAllows) {
    makeDocks(false);
    TfrToolBar* a = bar("BarA", top, 0, 0);
    TfrToolBar* b = bar("BarB", top, 150, 0);
    top->PackRows();
    b->Orientation = toHorzOnly;
    ShowAndActivate(form.get());
    b->FloatAt(form->Left() + 300, form->Top() + 200);
    ASSERT_TRUE(b->IsFloating());
    TfrFloatWindow* w = b->FloatWindow();
    ProcessEvents();
    b->DragPress(b->ClientToScreen(TPoint(30, 10)));
    ASSERT_TRUE(w->OutlineDragging());
    auto over = [&](TControl* target) { return target->ClientToScreen(TPoint(target->Width() / 2, 10)); };
    b->DragMove(over(left));
    EXPECT_TRUE(b->IsFloating());
    EXPECT_TRUE(w->OutlineDragging());
    b->DragMove(over(top));
    EXPECT_FALSE(b->IsFloating());
    EXPECT_EQ(b->Parent(), top);
    EXPECT_EQ(b->Top(), 26);
    EXPECT_EQ(top->Height(), 53);
    EXPECT_EQ(a->Top(), 0);
    EXPECT_TRUE(b->MouseDragging());
    b->DragRelease(over(top));
    EXPECT_FALSE(b->MouseDragging());
    ProcessEvents();
    SaveFormPng(form.get(), OutputFolder("screens") + "report2-dock-kit.png");
}

// A bar of a bottom dock dragged above the dock's row: the dock grows
// upward by a row, its bottom edge staying where it was.
TEST_F(DockKit, aBottomDockGrowsUpward) {
    makeDocks(true);
    TfrToolBar* a = bar("BarA", bottom, 0, 1);
    TfrToolBar* b = bar("BarB", bottom, 150, 1);
    bottom->SetHeight(27);
    bottom->PackRows();
    ShowAndActivate(form.get());
    ASSERT_EQ(bottom->Height(), 27);
    const int edge = bottom->Top() + bottom->Height();
    dragAcross(b, 0, -26);
    EXPECT_FALSE(b->IsFloating());
    EXPECT_EQ(bottom->Height(), 53);
    EXPECT_EQ(bottom->Top() + bottom->Height(), edge);
    EXPECT_EQ(b->Top(), 1);
    EXPECT_EQ(a->Top(), 27);
}

// What a bar and a window keep: without saved values nothing moves and the
// bar stays shown or hidden as its window made it; a saved place brings a
// bar back to its dock; a dock name that names something else is passed
// over.
TEST_F(DockKit, barsAndWindowsComeBackWhereTheyWere) {
    makeDocks(true);
    const std::string settings = OutputFolder("reports2") + "dock-kit-" + std::to_string(getpid()) + ".settings";
    SetRegistryFileForTesting(settings);
    const std::string root = "Software\\Zelvora";
    TfrToolBar* a = bar("BarA", top, 40, 0);
    top->PackRows();
    const TRect was(a->Left(), a->Top(), a->Left() + a->Width(), a->Top() + a->Height());
    for (bool shown : {false, true}) {
        a->SetIsVisible(shown);
        ReadToolbarState(a, root);
        EXPECT_EQ(a->Visible(), shown);
        EXPECT_EQ(a->Parent(), top);
        EXPECT_EQ(TRect(a->Left(), a->Top(), a->Left() + a->Width(), a->Top() + a->Height()), was);
    }

    a->DockTo(left, 0, 30);
    WriteToolbarState(a, root);
    a->DockTo(top, 0, 0);
    ReadToolbarState(a, root);
    EXPECT_EQ(a->Parent(), left);
    EXPECT_EQ(a->Top(), 30);

    {
        TRegIniFile ini(root);
        ini.WriteString("ToolBar\\BarA", "DockName", "DockHost");
    }
    a->DockTo(top, 0, 0);
    EXPECT_NO_THROW(ReadToolbarState(a, root));
    EXPECT_EQ(a->Parent(), top);

    TForm w(nullptr);
    w.SetBounds(10, 20, 300, 200);
    w.SetWindowState(wsMaximized);
    ReadFormBounds(&w, root + "\\none");
    EXPECT_EQ(w.WindowState(), wsMaximized);
    SetRegistryFileForTesting("");
    std::remove(settings.c_str());
}

} // namespace
