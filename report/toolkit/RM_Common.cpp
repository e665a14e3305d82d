/*
 * Stores tool window placement in the registry and adds two controls built on the tool window and
 * edit classes. Saving writes one section per window; restoring reads it back, turns a resizeable
 * window's saved outer size into a client area, and then either redocks the window through a
 * locked dock or floats it at the saved point. TRMResizeableToolWindow lets a docked window be
 * sized by dragging the edge that faces the form. BeginSizing snapshots the row, SizeTo and apply
 * recompute the sizes on each mouse move, and EndSizing keeps them or puts the snapshot back.
 * TRMSpinEdit pairs an edit with a TRMUpDown sibling placed at its right and steps a text-held
 * value within limits.
 */
#include "report/toolkit/RM_Common.h"

#include <algorithm>
#include <cmath>

#include "Dialogs.h"
#include "Registry.h"
#include "ScopeExit.h"
#include "Sound.h"
#include "SysUtils.h"

// The key path that every TRegIniFile below opens; each window's section name goes below it.
const char* const RMRegRootKey = "Software\\Pellucane\\Vodidi Verovev";

// ------------------------------------------------------------ positions

namespace {
// Resizeable windows are keyed by their ClassName, so windows reporting the same class name share
// one section. Every other window is keyed by its component Name: a toolbar named tbMain uses
// "ToolBar\tbMain", and an empty Name gives a bare "ToolBar\" section.
std::string sectionOf(TCustomToolWindow97* w) {
    if (dynamic_cast<TRMResizeableToolWindow*>(w)) return "Form\\" + w->ClassName();
    return "ToolBar\\" + w->Name();
}
} // namespace

// Every value is written as a string. RestoreToolWindowPosition parses them back and uses a
// default for any entry that is missing.
void SaveToolWindowPosition(TCustomToolWindow97* w) {
    TRegIniFile ini(RMRegRootKey);
    std::string s = sectionOf(w);
    bool docked = w->Docked();
    ini.WriteString(s, "isVisible", w->Visible() ? "1" : "0");
    // Used only while floating. It is the live form's top-left when the floating form exists,
    // otherwise the position stored for the next float.
    TPoint fp = w->FloatingForm() && !docked ? TPoint(w->FloatingForm()->Left(), w->FloatingForm()->Top())
                                             : w->FloatingPosition();
    // The two position entries change meaning with the Docked entry: dock position and row when
    // docked, screen coordinates when floating.
    ini.WriteString(s, "XPosition", std::to_string(docked ? w->DockPos() : fp.X));
    ini.WriteString(s, "YPosition", std::to_string(docked ? w->DockRow() : fp.Y));
    ini.WriteString(s, "Width", std::to_string(w->Width()));
    ini.WriteString(s, "Height", std::to_string(w->Height()));
    // An empty DockName is written while floating; RestoreToolWindowPosition reads the name only
    // when Docked is set.
    ini.WriteString(s, "DockName", docked ? w->DockedTo()->Name() : "");
    ini.WriteString(s, "Docked", docked ? "1" : "0");
}

void RestoreToolWindowPosition(TCustomToolWindow97* w) {
    TRegIniFile ini(RMRegRootKey);
    std::string s = sectionOf(w);
    // A missing or non-numeric entry falls back to the default, so a window that was never saved
    // keeps its current size and place.
    auto num = [&](const char* name, int def) {
        int v;
        return TryStrToInt(ini.ReadString(s, name, ""), v) ? v : def;
    };
    // Only "1", or "true" in any letter case, counts as set. Any other stored text reads as false;
    // only a missing entry gets the default.
    auto flag = [&](const char* name, bool def) {
        std::string v = ini.ReadString(s, name, def ? "1" : "0");
        return v == "1" || SameText(v, "true");
    };
    bool visible = flag("isVisible", true);
    // The window is hidden before it is resized and moved, so the intermediate states are not
    // shown. The saved visibility is applied at the very end.
    w->Hide();
    // Docked defaults to true. The position defaults use the current dock place only when the
    // window is already docked, and its Left and Top otherwise.
    bool docked = flag("Docked", true);
    int x = num("XPosition", docked && w->Docked() ? w->DockPos() : w->Left());
    int y = num("YPosition", docked && w->Docked() ? w->DockRow() : w->Top());
    int width = num("Width", w->Width()), height = num("Height", w->Height());
    if (auto* r = dynamic_cast<TRMResizeableToolWindow*>(w)) {
        // The saved outer size is held to at least 40 pixels each way before it becomes a client
        // area.
        width = std::max(40, width);
        height = std::max(40, height);
        // The client area is what is left inside the frame and handle.
        TSize whole = r->OrderControls(false);
        // Example: OrderControls reports 120 wide for a client of 100, so the frame is 20; a saved
        // width of 90 then gives a client area of 70. MinClientWidth also drops to 70 if it was
        // larger, because OrderControls never goes below the minimum and would otherwise undo the
        // smaller saved size.
        int frameW = whole.cx - std::max(r->MinClientWidth, r->ClientAreaWidth);
        int frameH = whole.cy - std::max(r->MinClientHeight, r->ClientAreaHeight);
        r->MinClientWidth = std::min(r->MinClientWidth, width - frameW);
        r->MinClientHeight = std::min(r->MinClientHeight, height - frameH);
        r->ClientAreaWidth = width - frameW;
        r->ClientAreaHeight = height - frameH;
    }
    // Only the size changes here. Left and Top stay until the dock or the floating position below
    // decides them.
    w->SetBounds(w->Left(), w->Top(), width, height);
    if (docked) {
        std::string dockName = ini.ReadString(s, "DockName", "");
        // The dock is looked up by name among the owner's components. With no owner, no saved
        // name, or no component of that name, the window stays where it is and the saved row and
        // position are not used.
        TComponent* c = w->Owner() && !dockName.empty() ? w->Owner()->FindComponent(dockName) : nullptr;
        if (c) {
            auto* d = dynamic_cast<TDock97*>(c);
            // A component with the saved name that is not a dock raises EInvalidCast instead of
            // being used.
            if (!d) throw EInvalidCast("Invalid class typecast");
            // While the dock is locked, the ArrangeBars calls that SetDockedTo, SetDockRow and
            // SetDockPos request are held until the ScopeExit unlocks it. The unlock also happens
            // if one of those calls throws. The row is set before the position.
            d->LockArrange();
            ScopeExit unlock([d] { d->UnlockArrange(); });
            w->SetDockedTo(d);
            w->SetDockRow(y);
            w->SetDockPos(x);
        }
    } else {
        // The point is stored first, so SetDockedTo(nullptr), which floats the window, puts its
        // form there. If the window already floats, SetDockedTo does nothing, and
        // SetFloatingPosition has already moved the form.
        w->SetFloatingPosition(TPoint(x, y));
        w->SetDockedTo(nullptr);
    }
    w->SetVisible(visible);
}

void SaveToolWindowPositions(std::initializer_list<TCustomToolWindow97*> ws) {
    for (auto* w : ws) SaveToolWindowPosition(w);
}

void RestoreToolWindowPositions(std::initializer_list<TCustomToolWindow97*> ws) {
    for (auto* w : ws) RestoreToolWindowPosition(w);
}

// ------------------------------------------------------------ resizeable tool window

TRMResizeableToolWindow::TRMResizeableToolWindow(TComponent* owner) : TToolWindow97(owner) {}

void TRMResizeableToolWindow::SavePosition() { SaveToolWindowPosition(this); }
void TRMResizeableToolWindow::RestorePosition() { RestoreToolWindowPosition(this); }

TSize TRMResizeableToolWindow::OrderControls(bool vertical) {
    TSize s = TToolWindow97::OrderControls(vertical);
    // The strip facing the form's centre is the sizing edge.
    if (Docked()) {
        // Two pixels are added each way, and only while docked; the floating size stays the base
        // class's.
        s.cx += 2;
        s.cy += 2;
    }
    return s;
}

// Each band lies on the inner edge, about five pixels wide. The code is 1 for the top edge of a
// window in a bottom dock, 3 for the bottom edge otherwise, 2 for the left edge in a right dock
// and 4 for the right edge otherwise. The x tests run last, so at a corner the side wins: docked
// at the top with W 100 and H 50, the point (98, 48) gives 4.
int TRMResizeableToolWindow::SizeHitTest(int x, int y) const {
    if (!Docked()) return 0;
    TDockPosition p = DockedTo()->Position();
    int W = ClientWidth(), H = ClientHeight();
    int r = 0;
    if (y >= -2 && y <= 2 && p == dpBottom) r = 1;
    if (y >= H - 4 && y <= H && p != dpBottom) r = 3;
    if (x >= -2 && x <= 2 && p == dpRight) r = 2;
    if (x >= W - 4 && x <= W && p != dpRight) r = 4;
    // A full-size window may only be sized across its dock. In a left or right dock only 2 or 4
    // survive; in a top or bottom dock only 1 or 3.
    if (FullSize) {
        bool vert = p == dpLeft || p == dpRight;
        if (vert && r != 2 && r != 4) r = 0;
        if (!vert && r != 1 && r != 3) r = 0;
    }
    return r;
}

void TRMResizeableToolWindow::BeginSizing(int edge, TPoint screen) {
    // Edges 1 and 3 size the height, 2 and 4 the width. SizeTo measures from the start size and
    // from the pointer's screen coordinate on that axis.
    edge_ = edge;
    bool vert = edge == 1 || edge == 3;
    startSize_ = vert ? Height() : Width();
    startCoord_ = vert ? screen.Y : screen.X;
    // Every window the drag may size, for Esc.
    starts_.clear();
    // When docked, the snapshot holds every docked TToolWindow97 in this row, this one included,
    // because apply may change all of them. When floating, it holds only this one.
    if (TDock97* d = DockedTo()) {
        for (auto* t : d->ToolWindows())
            if (auto* w = dynamic_cast<TToolWindow97*>(t); w && w->Docked() && w->DockRow() == DockRow())
                starts_.push_back({w, w->ClientAreaWidth, w->ClientAreaHeight});
    } else {
        starts_.push_back({this, ClientAreaWidth, ClientAreaHeight});
    }
    // Maps this class's edge (1 top, 2 left, 3 bottom, 4 right) to the floating frame's numbering
    // that SizingStarted receives: top 2, left 0, bottom 5, right 1. Index 0 is a filler, so edge
    // must be 1 to 4.
    static const int codes[] = {0, 2, 0, 5, 1};
    SizingStarted(codes[edge]);
    SetMouseCapture(true);
}

void TRMResizeableToolWindow::apply(int size) {
    bool vert = edge_ == 1 || edge_ == 3;
    // The frame is the part of the outer size that is not client area on the sized axis. minSize
    // is the smallest outer size that this window's minimum client allows.
    int frame = vert ? Height() - ClientAreaHeight : Width() - ClientAreaWidth;
    int minSize = (vert ? MinClientHeight : MinClientWidth) + frame;
    size = std::max(size, minSize);
    std::vector<TToolWindow97*> sized{this};
    if (TDock97* d = DockedTo()) {
        if (d->Vertical() != vert) {
            // Across the dock the whole row takes the size, no smaller than
            // the largest minimum among its windows.
            sized.clear();
            for (auto* t : d->ToolWindows())
                if (auto* w = dynamic_cast<TToolWindow97*>(t); w && w->Docked() && w->DockRow() == DockRow()) {
                    sized.push_back(w);
                    size = std::max(size, (vert ? w->MinClientHeight : w->MinClientWidth) + frame);
                }
        } else {
            // When sized along the dock, the window may only grow up to the dock's far end,
            // counted from its own start. In a dock 600 wide, a window at Left 450 gets at most
            // 150, but never less than its own minimum.
            int largest = vert ? d->Height() - Top() : d->Width() - Left();
            size = std::min(size, std::max(minSize, largest));
        }
    }
    // The row's windows share this one's frame: their own outer size is
    // the row's, not theirs.
    for (auto* w : sized) (vert ? w->ClientAreaHeight : w->ClientAreaWidth) = size - frame;
    // The dock lays out the row with the new client sizes before this window orders its own
    // controls.
    if (DockedTo()) DockedTo()->ArrangeBars();
    ArrangeControls();
}

// For the top and left edges, the size grows as the pointer moves toward smaller coordinates.
// Example: sizing the top edge from a height of 100 with the press at screen y 300, a pointer at
// 280 asks for 120, which apply then bounds. Nothing happens while no edge drag runs.
void TRMResizeableToolWindow::SizeTo(TPoint screen) {
    if (!edge_) return;
    bool vert = edge_ == 1 || edge_ == 3;
    bool fromStart = edge_ == 1 || edge_ == 2;
    int cur = vert ? screen.Y : screen.X;
    apply(startSize_ + (fromStart ? startCoord_ - cur : cur - startCoord_));
}

// On cancel, every snapshot's client size is put back and the dock is rearranged; on accept, the
// sizes from the last apply stay. In both cases the edge is cleared before SizingEnded runs, so
// Sizing() already reports false there.
void TRMResizeableToolWindow::EndSizing(bool accept) {
    if (!edge_) return;
    if (!accept) {
        for (auto& st : starts_) {
            st.window->ClientAreaWidth = st.width;
            st.window->ClientAreaHeight = st.height;
        }
        if (DockedTo()) DockedTo()->ArrangeBars();
        ArrangeControls();
    }
    edge_ = 0;
    SetMouseCapture(false);
    SizingEnded(accept);
}

// Only a left press on a sizing band starts the edge drag. That press then does not reach the base
// class, so no window move begins; every other press goes on as usual.
void TRMResizeableToolWindow::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    int e = b == mbLeft ? SizeHitTest(x, y) : 0;
    if (e) {
        BeginSizing(e, ClientToScreen(TPoint(x, y)));
        return;
    }
    TToolWindow97::MouseDown(b, s, x, y);
}

// While an edge drag runs, mouse moves only resize. Otherwise the cursor shows a vertical split
// over bands 1 and 3 and a horizontal split over 2 and 4.
void TRMResizeableToolWindow::MouseMove(TShiftState s, int x, int y) {
    if (edge_) {
        SizeTo(ClientToScreen(TPoint(x, y)));
        return;
    }
    int e = SizeHitTest(x, y);
    SetCursor(e == 1 || e == 3 ? crVSplit : e ? crHSplit : crDefault);
    TToolWindow97::MouseMove(s, x, y);
}

// The release first sizes to its own point, so the final position counts even if no move came
// before it.
void TRMResizeableToolWindow::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    if (edge_ && b == mbLeft) {
        SizeTo(ClientToScreen(TPoint(x, y)));
        EndSizing(true);
        return;
    }
    TToolWindow97::MouseUp(b, s, x, y);
}

// Esc cancels an edge drag and is consumed. Every other key, and Esc when no drag runs, goes to
// the base class.
void TRMResizeableToolWindow::KeyDown(Word& key, TShiftState s) {
    if (edge_ && key == VK_ESCAPE) {
        EndSizing(false);
        key = 0;
        return;
    }
    TToolWindow97::KeyDown(key, s);
}

// ------------------------------------------------------------ spin edit

namespace {
// Width of the arrow pair. SetBounds takes it out of the edit's width, and placeButton gives it to
// the button.
constexpr int kUpDownWidth = 15;
}

TRMUpDown::TRMUpDown(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 15, 21); }

// Draws two stacked buttons in the two halves; the pressed half is sunken and its arrow is drawn
// one pixel down and to the right. At the default height of 21, mid is 10: the upper half covers
// rows 0 to 9 and the lower half rows 10 to 20.
void TRMUpDown::Paint() {
    TCanvas* c = Canvas();
    int h = Height(), w = Width(), mid = h / 2;
    for (int part = 1; part <= 2; ++part) {
        TRect r = part == 1 ? TRect(0, 0, w, mid) : TRect(0, mid, w, h);
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(r);
        TRect e = r;
        c->DrawEdge(e, pressed_ == part ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        int cx = r.Left + w / 2 + (pressed_ == part ? 1 : 0), cy = r.Top + r.Height() / 2 + (pressed_ == part ? 1 : 0);
        // The arrows are grey while the control is disabled.
        TColor col = Enabled() ? clBlack : clGrayText;
        c->Pen()->SetColor(col);
        c->Brush()->SetColor(col);
        if (part == 1)
            c->Polygon({TPoint(cx - 3, cy + 1), TPoint(cx + 3, cy + 1), TPoint(cx, cy - 2)});
        else
            c->Polygon({TPoint(cx - 3, cy - 1), TPoint(cx + 3, cy - 1), TPoint(cx, cy + 2)});
    }
}

// One press gives one step. The half under the pointer is recorded and OnStep is called once, with
// true for the upper half; holding the button does not repeat. Disabled or non-left presses only
// reach the base class.
void TRMUpDown::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TGraphicControl::MouseDown(b, s, x, y);
    if (b != mbLeft || !Enabled()) return;
    pressed_ = y < Height() / 2 ? 1 : 2;
    Invalidate();
    if (OnStep) OnStep(pressed_ == 1);
}

// A release of any button clears the pressed half and repaints.
void TRMUpDown::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TGraphicControl::MouseUp(b, s, x, y);
    pressed_ = 0;
    Invalidate();
}

TRMSpinEdit::TRMSpinEdit(TComponent* owner) : TEdit(owner) {
    button_ = new TRMUpDown(this);
    // If the edit is a tab stop that can take focus and does not have it, a click on the arrows
    // focuses the edit first; then the value steps.
    button_->OnStep = [this](bool up) {
        if (TabStop() && CanFocus() && !Focused()) SetFocus();
        if (up)
            UpClick();
        else
            DownClick();
    };
    // Starts by showing 0, the integer format of the default type.
    SetText("0");
}

void TRMSpinEdit::placeButton() {
    // The button is a sibling in the edit's parent, so its place is given in parent coordinates:
    // just right of the edit and as tall. It is then brought to the front of its siblings.
    button_->SetBounds(Left() + Width(), Top(), kUpDownWidth, Height());
    button_->BringToFront();
}

void TRMSpinEdit::SetBounds(int l, int t, int w, int h) {
    // The given width holds the edit and its arrows.
    TEdit::SetBounds(l, t, std::max(10, w - kUpDownWidth), h);
    // Example: a width of 80 gives the edit 65 and puts the 15-wide button at Left + 65; a width
    // under 25 still leaves the edit 10 wide. The button is moved only once it exists.
    if (button_) placeButton();
}

// The button is not a child of the edit, so it joins the same parent and is placed again there.
void TRMSpinEdit::SetParent(TWinControl* p) {
    TEdit::SetParent(p);
    if (button_) {
        button_->SetParent(p);
        placeButton();
    }
}

// Enabled and Visible are passed on so that the arrows follow the edit.
void TRMSpinEdit::SetEnabled(bool v) {
    TEdit::SetEnabled(v);
    button_->SetEnabled(v);
}

void TRMSpinEdit::SetVisible(bool v) {
    TEdit::SetVisible(v);
    button_->SetVisible(v);
}

void TRMSpinEdit::SetValueType(TRMValueType v) {
    double cur = Value();
    valueType_ = v;
    if (v == rmvtInteger) {
        Increment = std::nearbyint(Increment);
        if (Increment == 0) Increment = 1;
    }
    SetValue(cur);
}

void TRMSpinEdit::SetDecimal(int v) {
    double cur = Value();
    // The number of decimals is kept between 0 and 15, and the text is rewritten with the new
    // count.
    decimal_ = std::clamp(v, 0, 15);
    SetValue(cur);
}

double TRMSpinEdit::CheckValue(double v) const {
    // Equal limits, including both at 0, mean no limits at all. Otherwise MinValue must not exceed
    // MaxValue, as std::clamp requires.
    if (MinValue == MaxValue) return v;
    return std::clamp(v, MinValue, MaxValue);
}

// What is read is held to the limits as what is written is: a caller
// never gets a number the box was made to keep out, however it was typed.
double TRMSpinEdit::Value() const {
    std::string t = Trim(Text());
    // Empty or blank text reads as 0 held to the limits, so with MinValue 5 it reads as 5.
    if (t.empty()) return CheckValue(0);
    if (valueType_ == rmvtFloat) {
        double d;
        // Commas become dots before parsing, so a comma typed as the decimal separator is read as
        // one.
        for (char& c : t)
            if (c == ',') c = '.';
        // Text that does not parse returns MinValue as it is, without CheckValue; for integers the
        // result is MinValue truncated, so 2.9 gives 2.
        return TryStrToFloat(t, d) ? CheckValue(d) : MinValue;
    }
    int i;
    return TryStrToInt(t, i) ? CheckValue(double(i)) : std::trunc(MinValue);
}

void TRMSpinEdit::SetValue(double v) {
    // Float text uses a mask with decimal_ zeros after the point, so with 2 decimals 3.14159 shows
    // "3.14" and with 0 decimals it shows "3". Integer text is the value rounded to a whole
    // number.
    v = CheckValue(v);
    if (valueType_ == rmvtFloat)
        SetText(FormatFloat(decimal_ > 0 ? "0." + std::string(size_t(decimal_), '0') : "0", v));
    else
        SetText(std::to_string(int64_t(std::nearbyint(v))));
}

void TRMSpinEdit::step(double by) {
    // A read-only box only beeps, and its value does not change. UpClick and DownClick still raise
    // their click events afterwards.
    if (ReadOnly()) {
        MessageBeep(0);
        return;
    }
    // OnChange is raised only when the text really differs, compared without regard to case. A
    // step that is clamped back to the same text raises nothing.
    std::string before = Text();
    stepping_ = true;
    SetValue(Value() + by);
    stepping_ = false;
    if (!SameText(before, Text()) && OnChange) OnChange(this);
}

// OnTopClick follows every up step, whether or not the value changed; OnBottomClick does the same
// for down steps.
void TRMSpinEdit::UpClick() {
    step(Increment);
    if (OnTopClick) OnTopClick(this);
}

void TRMSpinEdit::DownClick() {
    step(-Increment);
    if (OnBottomClick) OnBottomClick(this);
}

bool TRMSpinEdit::IsValidChar(char32_t c) const {
    // Control characters such as backspace always pass.
    if (c < 32) return true;
    // Signs and digits are accepted at any place in the text.
    if (c == '+' || c == '-' || (c >= '0' && c <= '9')) return true;
    if (valueType_ == rmvtFloat) {
        std::string t = Text();
        // A float box accepts one decimal separator in total, either a dot or a comma, so after
        // "1.5" a comma is refused too. One exponent letter, in either case, is allowed.
        if ((c == '.' || c == ',') && t.find('.') == std::string::npos && t.find(',') == std::string::npos) return true;
        if ((c == 'e' || c == 'E') && UpperCase(t).find('E') == std::string::npos) return true;
    }
    return false;
}

void TRMSpinEdit::KeyDown(Word& key, TShiftState s) {
    // With ArrowKeys set, Up and Down step the value and the key is cleared, so the edit does not
    // also handle it.
    if (ArrowKeys && (key == VK_UP || key == VK_DOWN)) {
        if (key == VK_UP)
            UpClick();
        else
            DownClick();
        key = 0;
        return;
    }
    TEdit::KeyDown(key, s);
}

void TRMSpinEdit::KeyPress(char32_t& key) {
    // A key is refused when it is not a valid character (unless KeepsEveryKey is set), or when the
    // editor is disabled and the key is printable or backspace. Other control keys still pass.
    bool refused = (!KeepsEveryKey && !IsValidChar(key)) || (!EditorEnabled && (key >= 32 || key == 8));
    if (refused) {
        key = 0;
        MessageBeep(0);
        return;
    }
    TEdit::KeyPress(key);
}

void TRMSpinEdit::DoExit() {
    TEdit::DoExit();
    // After the base exit handling, the value is read again and rewritten through SetValue only if
    // it lies outside the limits.
    double v = Value();
    if (CheckValue(v) != v) SetValue(v);
}
