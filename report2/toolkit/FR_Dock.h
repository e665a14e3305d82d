// The second engine's docking toolbars: docks along a form's edges hold
// toolbars in rows of RowSize pixels; a toolbar is dragged by its grip or
// its body along its row, into another row, off the dock to float in a
// small tool window, and from there onto a dock again. Also the toolbar
// items (button, etched separator, a panel that carries a combo box) and
// where toolbars and windows are remembered between sessions.
//
//   docked --(dragged 21 px before the dock, or out of a row that cannot
//             grow: FloatAtCursor)--> floating
//   floating --(the outline dragged over a dock: DockAtPoint)--> docked
//
// The first engine's docks move bars by other rules (rows that keep their
// thickness, snapping, sizing): the two kits stay apart.
#pragma once

#include <string>

#include "DragOutline.h"
#include "Forms.h"
#include "report2/toolkit/FR_Ctrls.h"

class TfrToolBar;

class TfrTBButton : public TfrSpeedButton {
public:
    explicit TfrTBButton(TComponent* owner);
    std::string ClassName() const override { return "TfrTBButton"; }
    void SetParent(TWinControl* p) override;
};

class TfrTBSeparator : public TGraphicControl {
public:
    explicit TfrTBSeparator(TComponent* owner);
    std::string ClassName() const override { return "TfrTBSeparator"; }
    bool DrawBevel() const { return drawBevel_; }
    void SetDrawBevel(bool v);
    void SetParent(TWinControl* p) override;

protected:
    void Paint() override;

private:
    bool drawBevel_ = true;
};

class TfrTBPanel : public TPanel {
public:
    explicit TfrTBPanel(TComponent* owner);
    std::string ClassName() const override { return "TfrTBPanel"; }
    void SetParent(TWinControl* p) override;
};

// The alignment a toolbar item takes on panel p.
TAlign FrToolbarItemAlign(const TWinControl* p);

// Holds toolbars in rows; its alignment (top, bottom, left, right) says
// which way the rows run.
class TfrDock : public TPanel {
public:
    explicit TfrDock(TComponent* owner);
    std::string ClassName() const override { return "TfrDock"; }
    int RowSize = 26;
    bool Horizontal() const { return Align() != alLeft && Align() != alRight; }
    // Removes empty rows, moves bars that stick out before the dock's
    // start back in, and sizes the dock to its rows (a bottom or right dock
    // grows toward the form's middle); an empty dock is 1 pixel thick.
    void PackRows();
    int Thickness() const { return Horizontal() ? Height() : Width(); }
};

// The grip at a toolbar's start.
class TfrDragBox : public TGraphicControl {
public:
    explicit TfrDragBox(TComponent* owner);
    std::string ClassName() const override { return "TfrDragBox"; }

protected:
    void Paint() override;
};

// The small window a floating toolbar sits in. It moves by its own drag:
// an outline follows the mouse and the window goes where the button is
// let go, unless the outline came over a dock, which takes the toolbar.
class TfrFloatWindow : public TForm {
public:
    TfrFloatWindow(TComponent* owner, TfrToolBar* bar);
    ~TfrFloatWindow() override;
    std::string ClassName() const override { return "TfrFloatWindow"; }
    TfrToolBar* ToolBar;
    bool OutlineDragging() const { return dragging_; }
    // Where the outline stands (screen coordinates).
    TRect OutlineRect() const { return outline_; }
    // The drag, from screen points: a press, moves and the release.
    void BeginOutlineDrag(TPoint screen);
    void OutlineMove(TPoint screen);
    void EndOutlineDrag(TPoint screen);

protected:
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
    void DoClose(TCloseAction& a) override;

private:
    bool dragging_ = false;
    TPoint grab_;
    TRect outline_;
    TDragOutline shown_;
};

enum TfrOrientation { toAny, toVertOnly, toHorzOnly };

class TfrToolBar : public TPanel {
public:
    explicit TfrToolBar(TComponent* owner);
    ~TfrToolBar() override;
    std::string ClassName() const override { return "TfrToolBar"; }
    bool CanFloat = true;
    TfrOrientation Orientation = toAny;
    // The floating window's caption; the bar itself shows none (Caption
    // serves when it is empty).
    std::string Title;
    TfrDragBox* DragBox() const { return grip_; }
    bool IsFloating() const { return floating_; }
    TfrFloatWindow* FloatWindow() const { return window_; }
    TfrDock* Dock() const;
    // Along a top or bottom dock and while floating.
    bool Horizontal() const;
    bool MouseDragging() const { return dragging_; }

    // Visibility of the float window while floating, else of the bar.
    bool IsVisible() const;
    void SetIsVisible(bool v);

    // Proposes (x, y) in the dock; false when refused. Pushed off the start
    // of the dock by more than 20 pixels, or out of a row band the dock
    // cannot grow by, the bar floats (unless CanFloat is off).
    bool MoveInDock(int x, int y);
    void DockTo(TfrDock* dock, int x, int y);
    // As a new outermost row.
    void DockAtEdge(TfrDock* dock);
    // Docks on the first dock of form under point (form client
    // coordinates) that takes this orientation; false when none does. The
    // drag goes on inside the dock.
    bool DockAtPoint(TCustomForm* form, TPoint point);
    // Floats at a screen position.
    void FloatAt(int x, int y);
    // Floats under the pointer and starts the window's drag.
    void FloatAtCursor();
    // Orders the items along the bar's direction and turns it to match.
    void ArrangeControls();
    // Arranges and sizes the bar to its visible items (plus 4).
    void FitToControls();

    // The mouse on the bar or its grip (screen coordinates).
    void DragPress(TPoint screen);
    void DragMove(TPoint screen);
    void DragRelease(TPoint screen);

protected:
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
    void Resize() override;

private:
    friend class TfrFloatWindow;
    TfrDragBox* grip_ = nullptr;
    TfrFloatWindow* window_ = nullptr;
    bool floating_ = false, dragging_ = false;
    TPoint dragStart_, cursor_;
    void placeGrip();
    void releaseWindow();
};

// Settings of toolbars ("ToolBar\" + name) and windows ("Form\" + class
// name) under a key of the current user; the engine's own key is
// FrRegistryRoot, the designer passes its own.
extern const char* const FrRegistryRoot;
void WriteToolbarState(TfrToolBar* bar, const std::string& root = FrRegistryRoot);
// Missing values keep the bar's place, size and visibility; a DockName
// that names no dock is passed over.
void ReadToolbarState(TfrToolBar* bar, const std::string& root = FrRegistryRoot);
void WriteFormBounds(TCustomForm* form, const std::string& root = FrRegistryRoot);
// Without saved values the form keeps its bounds and stays maximized.
void ReadFormBounds(TCustomForm* form, const std::string& root = FrRegistryRoot);
