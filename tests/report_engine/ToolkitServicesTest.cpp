// The toolbar kit's services as the program meets them: the pointer kept
// on the work area while a window is sized, a drag given up when the mouse
// capture goes, topmost floating windows, tool windows over MDI children,
// the hooks fed with activation and form changes, image lists telling the
// buttons of new images, new system colours, and dialog characters typed
// where a button has the focus. Driven through the window system.
#include <gtest/gtest.h>

#include "HintHook.h"
#include "ImgList.h"
#include "Menus.h"
#include "ScopeExit.h"
#include "Screen.h"
#include "StdCtrls.h"
#include "TestKit.h"
#include "report/toolkit/RM_TB97.h"

namespace {

// A form with a top dock holding a toolbar of two buttons, and a sizeable
// tool window that floats.
struct Desk {
    TForm form{nullptr};
    TDock97* top;
    TToolbar97* bar;
    TToolbarButton97* a;
    TToolbarButton97* b;
    TToolWindow97* tw;
    Desk() {
        form.SetClientWidth(400);
        form.SetClientHeight(260);
        form.SetLeft(60);
        form.SetTop(60);
        top = new TDock97(&form, dpTop);
        top->SetParent(&form);
        bar = new TToolbar97(&form);
        bar->SetDockedTo(top);
        a = new TToolbarButton97(&form);
        a->SetParent(bar);
        a->SetCaption("首");
        b = new TToolbarButton97(&form);
        b->SetParent(bar);
        b->SetCaption("末");
        tw = new TToolWindow97(&form);
        tw->SetCaption("属性");
        tw->ClientAreaWidth = 100;
        tw->ClientAreaHeight = 80;
        tw->SetHideWhenInactive(false);
        tw->SetFloatingPosition(TPoint(200, 200));
        tw->SetDockedTo(nullptr);
    }
};

TEST(ToolWindowSizing, thePointerStaysOnTheWorkAreaWhileTheFrameSizesTheWindow) {
    Desk t;
    ShowAndActivate(&t.form);
    ProcessEvents();
    ASSERT_LE(Screen->MonitorCount(), 1);
    TToolWindowFloatingFrame* frame = t.tw->FloatingForm()->Frame;
    const TRect work = Screen->WorkAreaRect(), start = t.tw->WindowRect();
    const int W = frame->Width(), H = frame->Height();
    // Pressed on the right edge and dragged far beyond the screen's right
    // and bottom: the pointer is held at the work area's last column, and
    // the edge follows it only that far.
    SendMouseDown(frame, W - 2, H / 2);
    const TPoint beyond = frame->ScreenToClient(TPoint(work.Right + 300, work.Bottom + 200));
    SendMouseMove(frame, beyond.X, beyond.Y);
    EXPECT_EQ(t.tw->SizingRect().Right, start.Right + (work.Right - 1 - (start.Left + W - 2)));
    const TPoint at = GetCursorPos();
    EXPECT_TRUE(PtInRect(work, at)) << at.X << "," << at.Y;
    SendMouseUp(frame, beyond.X, beyond.Y);
    EXPECT_EQ(t.tw->WindowRect().Right, work.Right - 1 + 2);
    // Once the size is set the pointer is free again.
    const TPoint outside = frame->ScreenToClient(TPoint(work.Right + 50, work.Top + 50));
    SendMouseMove(frame, outside.X, outside.Y);
    EXPECT_FALSE(t.tw->Sizing());
}

TEST(ToolWindowMove, aDragEndsAsEscWouldWhenTheMouseCaptureGoes) {
    Desk t;
    ShowAndActivate(&t.form);
    ProcessEvents();
    int moves = 0;
    t.bar->OnMove = [&](TObject*) { ++moves; };
    const TRect docked = t.bar->WindowRect();
    TToolWindowFloatingFrame* frame = t.tw->FloatingForm()->Frame;
    const TRect floating = t.tw->WindowRect();
    // Each way the capture can go, during a move of the docked toolbar and
    // during a size drag of the floating window.
    struct Case {
        const char* what;
        std::function<void()> loseCapture;
    } cases[] = {
        {"another control takes the mouse", [&] { t.b->SetMouseCapture(true); }},
        {"another program takes the keyboard", [] { SendApplicationDeactivate(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowAndActivate(&t.form);
        SendMouseDown(t.bar, 3, 5);
        const TPoint far = t.bar->ScreenToClient(t.form.ClientToScreen(TPoint(200, 200)));
        SendMouseMove(t.bar, far.X, far.Y);
        ASSERT_TRUE(t.bar->Moving());
        c.loseCapture();
        ProcessEvents();
        EXPECT_FALSE(t.bar->Moving());
        EXPECT_FALSE(t.bar->Outline().Visible());
        SendMouseUp(t.bar, far.X, far.Y);
        EXPECT_EQ(t.bar->DockedTo(), t.top);
        EXPECT_EQ(t.bar->WindowRect(), docked);
        t.b->SetMouseCapture(false);

        ShowAndActivate(&t.form);
        SendMouseDown(frame, frame->Width() - 2, frame->Height() / 2);
        SendMouseMove(frame, frame->Width() + 40, frame->Height() / 2);
        ASSERT_TRUE(t.tw->Sizing());
        c.loseCapture();
        ProcessEvents();
        EXPECT_FALSE(t.tw->Sizing());
        SendMouseUp(frame, frame->Width() + 40, frame->Height() / 2);
        EXPECT_EQ(t.tw->WindowRect(), floating);
        t.b->SetMouseCapture(false);
    }
    EXPECT_EQ(moves, 0);
}

TEST(FloatingToolWindow, isTopmostOnlyWhileEnabledOrWhileItsFormIs) {
    Desk t;
    ShowAndActivate(&t.form);
    ProcessEvents();
    TCustomForm* host = t.tw->FloatingForm();
    // Above its form: topmost as the form is, from its next showing on.
    EXPECT_FALSE(t.tw->Topmost());
    t.form.SetFormStyle(fsStayOnTop);
    t.form.Hide();
    t.form.Show();
    ProcessEvents();
    EXPECT_TRUE(host->Visible());
    EXPECT_TRUE(t.tw->Topmost());
    t.form.SetFormStyle(fsNormal);
    t.form.Hide();
    t.form.Show();
    ProcessEvents();
    EXPECT_FALSE(t.tw->Topmost());
    // Above every form: topmost exactly while it is enabled.
    t.tw->SetFloatingMode(fmOnTopOfAllForms);
    EXPECT_TRUE(t.tw->Topmost());
    t.tw->SetEnabled(false);
    EXPECT_FALSE(t.tw->Topmost());
    EXPECT_TRUE(host->Visible());
    t.tw->SetEnabled(true);
    EXPECT_TRUE(t.tw->Topmost());
    EXPECT_TRUE(host->Visible());
}

TEST(FloatingToolWindow, overAnMdiChildItGoesWithTheFrame) {
    TForm* frame = nullptr;
    Application->CreateForm(frame);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 700, 500);
    ShowAndActivate(frame);
    auto* child = new TForm(frame);
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(10, 10, 400, 300);
    auto* tw = new TToolWindow97(child);
    tw->SetHideWhenInactive(false);
    tw->SetFloatingPosition(TPoint(300, 300));
    child->Show();
    tw->SetDockedTo(nullptr);
    ProcessEvents();
    EXPECT_EQ(MDIParentOf(child), frame);
    EXPECT_EQ(tw->OwnerWindow(), frame);
    TCustomForm* host = tw->FloatingForm();
    EXPECT_TRUE(host->Visible());
    // The frame minimised or hidden takes it along; back, it comes back.
    frame->SetWindowState(wsMinimized);
    ProcessEvents();
    EXPECT_FALSE(host->Visible());
    frame->SetWindowState(wsNormal);
    ProcessEvents();
    EXPECT_TRUE(host->Visible());
    frame->Hide();
    ProcessEvents();
    EXPECT_FALSE(host->Visible());
    frame->Show();
    ProcessEvents();
    EXPECT_TRUE(host->Visible());
    // The child itself hidden hides it too.
    child->Hide();
    ProcessEvents();
    EXPECT_FALSE(host->Visible());
    delete frame;
}

TEST(ToolbarButtonHooks, theHotButtonCoolsWhenAnotherProgramTakesTheKeyboard) {
    Desk t;
    ShowAndActivate(&t.form);
    ProcessEvents();
    SendMouseMove(&t.form, 300, 200); // the mouse comes into the window first
    SendMouseMove(t.a, 5, 5);
    ASSERT_EQ(TToolbarButton97::HotButton(), t.a);
    SendApplicationDeactivate();
    EXPECT_EQ(TToolbarButton97::HotButton(), nullptr);
    EXPECT_EQ(t.a->State(), tbsUp);
    // One that keeps its border while inactive stays hot.
    ShowAndActivate(&t.form);
    t.b->ShowBorderWhenInactive = true;
    SendMouseMove(&t.form, 300, 200);
    SendMouseMove(t.b, 5, 5);
    ASSERT_EQ(TToolbarButton97::HotButton(), t.b);
    SendApplicationDeactivate();
    EXPECT_EQ(TToolbarButton97::HotButton(), t.b);
}

TBitmap* square(TBitmap& b, TColor c) {
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(2, 2, 14, 14));
    return &b;
}

TEST(ToolbarButtonImages, theGlyphFollowsItsImageListAndForgetsOneThatGoes) {
    Desk t;
    auto* images = new TImageList(nullptr);
    TBitmap red, blue;
    images->AddMasked(square(red, clRed), clWhite);
    t.a->SetImages(images, 0);
    ShowAndActivate(&t.form);
    ProcessEvents();
    TGlyphList* list = nullptr;
    int i = t.a->GlyphHolder().GetStateImage(tbsUp, list);
    ASSERT_GE(i, 0);
    EXPECT_EQ(ColorToRGB(list->Pixel(i, 8, 8)), ColorToRGB(clRed));
    // The list's image changes: the button's built image goes with it.
    images->Clear();
    images->AddMasked(square(blue, clBlue), clWhite);
    i = t.a->GlyphHolder().GetStateImage(tbsUp, list);
    ASSERT_GE(i, 0);
    EXPECT_EQ(ColorToRGB(list->Pixel(i, 8, 8)), ColorToRGB(clBlue));
    EXPECT_EQ(list->Pixel(i, 0, 0), clNone);
    // The list freed: the button draws no image and paints on.
    delete images;
    EXPECT_EQ(t.a->GlyphHolder().Images(), nullptr);
    EXPECT_EQ(t.a->GlyphHolder().GetStateImage(tbsUp, list), -1);
    t.a->Invalidate();
    ProcessEvents();
}

TEST(ToolbarButtonImages, aDropDownButtonWhoseMenuGoesBecomesAPlainButton) {
    Desk t;
    int clicks = 0;
    t.a->OnClick = [&](TObject*) { ++clicks; };
    auto* menu = new TPopupMenu(nullptr);
    auto* item = new TMenuItem(menu);
    item->SetCaption("全部");
    menu->Items()->Add(item);
    t.a->SetDropdownMenu(menu);
    EXPECT_TRUE(t.a->UsesDropdown());
    ShowAndActivate(&t.form);
    delete menu;
    EXPECT_EQ(t.a->DropdownMenu(), nullptr);
    EXPECT_FALSE(t.a->UsesDropdown());
    SendClick(t.a);
    EXPECT_EQ(clicks, 1);
}

TEST(ToolbarButtonColors, newSystemColoursRebuildTheGlyphsAndTheDither) {
    Desk t;
    const TColor shadow = ColorToRGB(clBtnShadow), highlight = ColorToRGB(clBtnHighlight);
    ScopeExit restore([&] { SetSysColors({{clBtnShadow, shadow}, {clBtnHighlight, highlight}}); });
    TBitmap g;
    g.SetSize(4, 4);
    g.Canvas()->Brush()->SetColor(clWhite);
    g.Canvas()->FillRect(TRect(0, 0, 4, 4));
    g.Canvas()->SetPixels(1, 1, clBlack);
    t.a->SetGlyph(&g);
    t.a->GroupIndex = 1;
    t.a->SetDown(true);
    t.a->SetEnabled(false);
    ShowAndActivate(&t.form);
    ProcessEvents();
    TBitmap* dither = ToolbarDitherPattern();
    EXPECT_EQ(ColorToRGB(dither->Canvas()->Pixels(0, 0)), highlight);
    SetSysColors({{clBtnShadow, RGB(0, 0, 160)}, {clBtnHighlight, RGB(250, 250, 200)}});
    ProcessEvents();
    // The disabled face shown now was built again in the new shadow.
    TGlyphList* list = nullptr;
    int i = t.a->GlyphHolder().GetStateImage(tbsDisabled, list);
    ASSERT_GE(i, 0);
    EXPECT_EQ(ColorToRGB(list->Pixel(i, 1, 1)), RGB(0, 0, 160));
    EXPECT_EQ(ColorToRGB(list->Pixel(i, 2, 2)), RGB(250, 250, 200));
    EXPECT_EQ(ColorToRGB(ToolbarDitherPattern()->Canvas()->Pixels(0, 0)), RGB(250, 250, 200));
}

TEST(ToolbarButtonKeys, aPlainLetterClicksTheButtonWhereTheFocusTakesNoCharacters) {
    Desk t;
    int clicks = 0;
    t.a->SetCaption("打印(&P)");
    t.a->OnClick = [&](TObject*) { ++clicks; };
    auto* ok = new TButton(&t.form);
    ok->SetParent(&t.form);
    ok->SetBounds(10, 200, 75, 25);
    ok->SetCaption("确定");
    auto* edit = new TEdit(&t.form);
    edit->SetParent(&t.form);
    edit->SetBounds(100, 200, 120, 22);
    ShowAndActivate(&t.form);
    // A button has the focus: P is the toolbar button's accelerator.
    SendKey(ok, 'P');
    EXPECT_EQ(clicks, 1);
    // Another letter does nothing; in an edit, P is typed.
    SendKey(ok, 'Q');
    SendText(edit, "p");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->Text(), "p");
    // A glyph-only button answers no character.
    t.a->DisplayMode = dmGlyphOnly;
    SendKey(ok, 'P');
    EXPECT_EQ(clicks, 1);
}

TEST(ToolWindowDocking, aChangeOfDockTellsItsStepsInOrderWhileTheWindowIsHidden) {
    Desk t;
    ShowAndActivate(&t.form);
    std::vector<std::string> steps;
    auto note = [&](const std::string& s) { return [&steps, s](TObject*) { steps.push_back(s); }; };
    t.bar->OnDockChanging = note("changing");
    t.bar->OnDockChangingEx = [&](TObject*, TDock97* to) { steps.push_back(to ? "to dock" : "to float"); };
    t.bar->OnRecreating = note("recreating");
    t.bar->OnDockChangingHidden = [&](TObject*, TDock97* to) {
        // Neither on the dock nor floating while it changes.
        bool shown = t.top->Shows(t.bar) || (t.bar->FloatingForm() && t.bar->FloatingForm()->Visible());
        steps.push_back(std::string(shown ? "shown " : "hidden ") + (to ? "to dock" : "to float"));
    };
    t.bar->OnRecreated = note("recreated");
    t.bar->OnDockChanged = note("changed");
    // A double click on the handle floats it, one on the caption docks it.
    SendDoubleClick(t.bar, 3, 5);
    ProcessEvents();
    ASSERT_FALSE(t.bar->Docked());
    SendDoubleClick(t.bar->FloatingForm()->Frame, 20, 8);
    ProcessEvents();
    EXPECT_EQ(t.bar->DockedTo(), t.top);
    const std::vector<std::string> expected = {
        "changing", "to float", "recreating", "hidden to float", "recreated", "changed",
        "changing", "to dock",  "recreating", "hidden to dock",  "recreated", "changed"};
    EXPECT_EQ(steps, expected);
}

TEST(ToolkitPrint, aFlatEditAndADockPrintIntoAGivenCanvasWithTheirFrames) {
    Desk t;
    auto* e1 = new TEdit97(&t.form);
    e1->SetParent(&t.form);
    e1->SetBounds(10, 200, 100, 19);
    auto* e2 = new TEdit97(&t.form);
    e2->SetParent(&t.form);
    e2->SetBounds(150, 200, 100, 19);
    e1->SetText("正在输入");
    e2->SetText("未获焦点");
    ShowAndActivate(&t.form);
    SendKey(e1, VK_END);
    EXPECT_TRUE(SaveFormPng(&t.form, BUILD_DIR "/test-output/screens/toolbar-flat-edits.png"));
    auto print = [](TControl* c, unsigned flags) {
        auto b = std::make_unique<TBitmap>();
        b->SetSize(c->Width() + 20, c->Height() + 20);
        b->Canvas()->Brush()->SetColor(clFuchsia);
        b->Canvas()->FillRect(TRect(0, 0, b->Width(), b->Height()));
        HandleWMPrint(c, b->Canvas(), 10, 10, flags);
        return b;
    };
    auto rgb = [](TBitmap* b, int x, int y) { return ColorToRGB(b->Canvas()->Pixels(x, y)); };
    // The focused edit: sunken, its shadow along the top and left, the
    // text area inside three pixels of frame.
    auto hot = print(e1, PRF_CLIENT | PRF_NONCLIENT);
    EXPECT_EQ(rgb(hot.get(), 10, 10), ColorToRGB(clBtnShadow));
    EXPECT_EQ(rgb(hot.get(), 10 + 2, 10 + 2), ColorToRGB(clWindow));
    EXPECT_EQ(rgb(hot.get(), 10 + e1->Width() - 1, 10 + 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(rgb(hot.get(), 5, 5), ColorToRGB(clFuchsia)); // only where the edit is
    // The other: flat, two rings of face colour and one of window colour.
    auto flat = print(e2, PRF_CLIENT);
    EXPECT_EQ(rgb(flat.get(), 10, 10), ColorToRGB(clBtnFace));
    EXPECT_EQ(rgb(flat.get(), 11, 11), ColorToRGB(clBtnFace));
    EXPECT_EQ(rgb(flat.get(), 12, 12), ColorToRGB(clWindow));
    // The dock with its toolbar: the bar's raised frame comes along with the
    // children; without them only the dock's face.
    auto dock = print(t.top, PRF_CLIENT | PRF_CHILDREN);
    const int bx = 10 + t.bar->Left(), by = 10 + t.bar->Top();
    EXPECT_EQ(rgb(dock.get(), bx, by), ColorToRGB(clBtnHighlight));
    auto bare = print(t.top, PRF_CLIENT);
    EXPECT_EQ(rgb(bare.get(), bx, by), ColorToRGB(clBtnFace));
    // A hidden control asked to check prints nothing.
    e2->Hide();
    auto none = print(e2, PRF_CHECKVISIBLE | PRF_CLIENT);
    EXPECT_EQ(rgb(none.get(), 12, 12), ColorToRGB(clFuchsia));
}

} // namespace
