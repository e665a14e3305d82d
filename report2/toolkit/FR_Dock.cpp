/*
 * Lays out dockable toolbars. Items inside a bar line up along it, a dock stacks bars in rows and
 * removes empty rows, and a bar can be dragged within its dock, torn off into a floating tool
 * window and dropped back onto a dock. The bar's mouse handlers feed DragPress, DragMove and
 * DragRelease. While docked, these move the bar with MoveInDock; while floating, they pass the
 * drag to the float window's outline. MoveInDock and DockAtPoint switch between the two mid-drag
 * through FloatAtCursor and DockTo. A bar and its float window point at each other, and both sides
 * cut those links before the window goes away; the last functions save and restore a bar's place
 * and a form's bounds in registry sections.
 */
#include "report2/toolkit/FR_Dock.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Registry.h"

// The holder is the bar's own parent, a dock. When it is aligned left or right, the bar's items
// stack downward; in every other case, no holder included, they line up to the left.
TAlign FrToolbarItemAlign(const TWinControl* p) {
    const TWinControl* holder = p ? p->Parent() : nullptr;
    return holder && (holder->Align() == alLeft || holder->Align() == alRight) ? alTop : alLeft;
}

TfrTBButton::TfrTBButton(TComponent* owner) : TfrSpeedButton(owner) { SetFlat(true); }

void TfrTBButton::SetParent(TWinControl* p) {
    TfrSpeedButton::SetParent(p);
    // Only a panel parent sets an alignment; under any other parent the item keeps what it had.
    if (p && dynamic_cast<TPanel*>(p)) SetAlign(FrToolbarItemAlign(p));
}

TfrTBSeparator::TfrTBSeparator(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 8, 8); }

void TfrTBSeparator::SetDrawBevel(bool v) {
    if (drawBevel_ == v) return;
    drawBevel_ = v;
    Invalidate();
}

void TfrTBSeparator::SetParent(TWinControl* p) {
    TGraphicControl::SetParent(p);
    if (p && dynamic_cast<TPanel*>(p)) SetAlign(FrToolbarItemAlign(p));
}

void TfrTBSeparator::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(0, 0, Width(), Height()));
    if (!drawBevel_) return;
    // A separator aligned top or bottom stands in an upright bar and draws a horizontal groove;
    // otherwise it draws a vertical one.
    const bool across = Align() == alTop || Align() == alBottom;
    c->Pen()->SetWidth(1);
    if (!across) {
        // The groove is a shadow line just before the middle and a highlight line on it. An 8-wide
        // separator gets them at x 3 and 4, running from 2 pixels below the top to 2 above the
        // bottom.
        const int x = Width() / 2;
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(x - 1, 2);
        c->LineTo(x - 1, Height() - 2);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(x, 2);
        c->LineTo(x, Height() - 2);
    } else {
        const int y = Height() / 2;
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(2, y - 1);
        c->LineTo(Width() - 2, y - 1);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(2, y);
        c->LineTo(Width() - 2, y);
    }
}

TfrTBPanel::TfrTBPanel(TComponent* owner) : TPanel(owner) {
    SetBounds(0, 0, 8, 8);
    SetBevelOuter(bvNone);
    SetCaption("");
}

void TfrTBPanel::SetParent(TWinControl* p) {
    TPanel::SetParent(p);
    if (p && dynamic_cast<TPanel*>(p)) SetAlign(FrToolbarItemAlign(p));
}

// ------------------------------------------------------------------ dock

namespace {
// Where a control starts and ends across the rows of a dock.
int startOf(const TControl* c, bool horizontal) { return horizontal ? c->Top() : c->Left(); }
int endOf(const TControl* c, bool horizontal) {
    return horizontal ? c->Top() + c->Height() : c->Left() + c->Width();
}
void moveAcross(TControl* c, bool horizontal, int by) {
    if (horizontal)
        c->SetTop(c->Top() + by);
    else
        c->SetLeft(c->Left() + by);
}
} // namespace

TfrDock::TfrDock(TComponent* owner) : TPanel(owner) {
    SetBevelOuter(bvNone);
    SetCaption("");
    // A new dock sits at the top and is one pixel thick until bars go into it; PackRows shrinks an
    // empty dock back to that same pixel.
    SetAlign(alTop);
    SetHeight(1);
}

// Removes empty rows and sets the dock's thickness to fit. A dock aligned bottom or right counts
// rows back from its far edge; the others count from their start.
void TfrDock::PackRows() {
    const bool horz = Horizontal();
    const bool fromStart = Align() == alTop || Align() == alLeft || Align() == alNone;
    std::vector<TControl*> shown;
    for (int i = 0; i < ControlCount(); ++i)
        if (Controls(i)->Visible()) shown.push_back(Controls(i));
    // This tests all controls, hidden ones too, so a dock holding only hidden bars is not
    // collapsed here.
    if (ControlCount() == 0) {
        if (horz)
            SetHeight(1);
        else
            SetWidth(1);
        return;
    }
    const int thick = Thickness();
    // A row size of 26 and a thickness of 53 give two rows and an extent of 53, one pixel more
    // than the rows.
    int rows = thick / RowSize;
    int extent = RowSize * rows + 1;
    for (int row = 0; row < rows;) {
        // b is the row's near boundary. In a top dock, row 1 starts at RowSize; in a bottom dock,
        // row 1 ends at the thickness minus RowSize.
        const int b = fromStart ? row * RowSize : thick - row * RowSize;
        bool used = false;
        for (TControl* c : shown) {
            const int s = startOf(c, horz), e = endOf(c, horz);
            // A row is in use when a bar begins at its boundary (ends there, when counted from the
            // far edge) or straddles it.
            if ((fromStart ? s == b : e == b) || (s < b && b < e)) used = true;
        }
        if (used) {
            ++row;
            continue;
        }
        // Every bar past the empty row shifts one row toward the dock's start, closing the gap.
        for (TControl* c : shown)
            if ((fromStart ? startOf(c, horz) : endOf(c, horz)) > b) moveAcross(c, horz, -RowSize);
        --rows;
        extent -= RowSize;
        // A dock that counts from its far edge goes on to the next line;
        // one that counts from its start looks at the same line again.
        if (!fromStart) ++row;
    }
    // If a bar now starts below zero, all bars move so it starts at 1, and the dock grows by the
    // same amount; a bar at -10 moves everything by 11.
    if (!fromStart) {
        for (TControl* c : shown)
            if (startOf(c, horz) < 0) {
                const int by = 1 - startOf(c, horz);
                for (TControl* o : shown) moveAcross(o, horz, by);
                extent += by;
                break;
            }
        for (TControl* c : shown) extent = std::max(extent, endOf(c, horz));
    } else {
        // Only the first bar found reaching past the extent widens it, to that bar's end plus one.
        for (TControl* c : shown)
            if (endOf(c, horz) > extent) {
                extent = endOf(c, horz) + 1;
                break;
            }
    }
    // An aligned bottom or right dock keeps its outer edge as it grows or
    // shrinks, so it grows toward the middle of the form.
    if (horz)
        SetHeight(extent);
    else
        SetWidth(extent);
}

// ------------------------------------------------------------------ grip

TfrDragBox::TfrDragBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 11, 11); }

void TfrDragBox::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(0, 0, Width(), Height()));
    // Draws two raised 3-pixel bars at offsets 2 and 5. They stand upright in a horizontal bar or
    // with no bar parent, and lie down in a vertical bar.
    auto* bar = dynamic_cast<TfrToolBar*>(Parent());
    const bool horz = !bar || bar->Horizontal();
    for (int at : {2, 5}) {
        TRect r = horz ? TRect(at, 2, at + 3, Height() - 2) : TRect(2, at, Width() - 2, at + 3);
        Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
    }
}

// ------------------------------------------------------------------ float window

TfrFloatWindow::TfrFloatWindow(TComponent* owner, TfrToolBar* bar) : TForm(owner), ToolBar(bar) {
    SetBorderStyle(bsToolWindow);
    SetName("");
}

// Acts only while the bar still names this window. It clears the bar's link and takes the bar out
// if it is still a child, so the bar neither points at nor sits in a window that is gone.
TfrFloatWindow::~TfrFloatWindow() {
    if (ToolBar && ToolBar->window_ == this) {
        ToolBar->window_ = nullptr;
        if (ToolBar->Parent() == this) ToolBar->SetParent(nullptr);
    }
}

void TfrFloatWindow::BeginOutlineDrag(TPoint screen) {
    dragging_ = true;
    // grab_ is the cursor's offset inside the window, which the outline keeps. Pressing at screen
    // (300, 200) on a window at (280, 190) gives (20, 10).
    grab_ = TPoint(screen.X - Left(), screen.Y - Top());
    outline_ = TRect(Left(), Top(), Left() + Width(), Top() + Height());
    shown_.Show(outline_, 4);
}

void TfrFloatWindow::OutlineMove(TPoint screen) {
    if (!dragging_) return;
    // The old outline is hidden before the new one is worked out. Moving to (400, 250) puts the
    // example's outline at (380, 240).
    shown_.Hide();
    outline_ = TRect(screen.X - grab_.X, screen.Y - grab_.Y, screen.X - grab_.X + Width(),
                     screen.Y - grab_.Y + Height());
    TfrToolBar* bar = ToolBar;
    // Docking is tried only when the window's owner is a form, with the point turned into that
    // form's client coordinates.
    if (auto* form = dynamic_cast<TCustomForm*>(Owner())) {
        if (bar->DockAtPoint(form, form->ScreenToClient(screen))) {
            // The window went with the docking; the drag goes on in the dock.
            return;
        }
    }
    shown_.Show(outline_, 4);
}

void TfrFloatWindow::EndOutlineDrag(TPoint screen) {
    if (!dragging_) return;
    // This last move may dock the bar; the window is moved and shown only if the drag is still its
    // own afterwards.
    OutlineMove(screen);
    if (!dragging_) return;
    dragging_ = false;
    shown_.Hide();
    // The window keeps its size; only its place follows the outline.
    SetBounds(outline_.Left, outline_.Top, Width(), Height());
    Show();
}

void TfrFloatWindow::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TForm::MouseDown(b, s, x, y);
    if (b == mbLeft) BeginOutlineDrag(ClientToScreen(TPoint(x, y)));
}

void TfrFloatWindow::MouseMove(TShiftState s, int x, int y) {
    TForm::MouseMove(s, x, y);
    OutlineMove(ClientToScreen(TPoint(x, y)));
}

void TfrFloatWindow::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TForm::MouseUp(b, s, x, y);
    if (b == mbLeft) EndOutlineDrag(ClientToScreen(TPoint(x, y)));
}

void TfrFloatWindow::DoClose(TCloseAction& a) {
    TForm::DoClose(a);
    // Closing only hides the window, so the bar survives, and IsVisible reads the window's
    // visibility.
    a = caHide;
}

// ------------------------------------------------------------------ toolbar

TfrToolBar::TfrToolBar(TComponent* owner) : TPanel(owner) {
    SetCaption("");
    SetBevelOuter(bvRaised);
    SetHeight(26);
    grip_ = new TfrDragBox(this);
    grip_->SetParent(this);
    placeGrip();
}

TfrToolBar::~TfrToolBar() {
    // Both links are cut before deleting, so the window's destructor finds ToolBar null and leaves
    // the bar alone. The bar is taken out first, so it is no longer the window's child when the
    // window is deleted.
    if (window_) {
        TfrFloatWindow* w = window_;
        window_ = nullptr;
        w->ToolBar = nullptr;
        SetParent(nullptr);
        w->Hide();
        delete w;
    }
}

TfrDock* TfrToolBar::Dock() const { return dynamic_cast<TfrDock*>(Parent()); }

bool TfrToolBar::Horizontal() const {
    const TfrDock* d = Dock();
    // A floating bar, or one outside any dock, always counts as horizontal.
    return floating_ || !d || d->Horizontal();
}

// When the bar floats with a window, visibility is the window's, since closing the window only
// hides it.
bool TfrToolBar::IsVisible() const { return floating_ && window_ ? window_->Visible() : Visible(); }

void TfrToolBar::SetIsVisible(bool v) {
    if (floating_ && window_)
        window_->SetVisible(v);
    else
        SetVisible(v);
}

void TfrToolBar::placeGrip() {
    const bool horz = Horizontal();
    // Dropping the alignment and resetting to 11 by 11 first gives the grip back the short side
    // that the previous alignment had stretched.
    grip_->SetAlign(alNone);
    grip_->SetBounds(0, 0, 11, 11);
    grip_->SetAlign(horz ? alLeft : alTop);
}

void TfrToolBar::Resize() {
    TPanel::Resize();
    // Resize can run from the constructor's SetHeight before the grip exists.
    if (grip_) placeGrip();
}

// Moves a docked bar to x, y in dock coordinates, or floats it. Returns true when the bar was
// placed or floated (a floating bar counts as handled), and false outside a dock or when the bar
// is refused.
bool TfrToolBar::MoveInDock(int x, int y) {
    if (floating_) return true;
    TfrDock* dock = Dock();
    if (!dock) return false;
    const bool horz = dock->Horizontal();
    const int w = Width(), h = Height();
    bool toFloat = false;
    int passes = 0;
    bool changed = true;
    // Each pass clamps the along-coordinate into the dock and pushes the bar off any other visible
    // bar in its band. Passes repeat until one changes nothing, up to four.
    while (changed && !toFloat && passes < 4) {
        ++passes;
        const int x0 = x, y0 = y;
        int& along = horz ? x : y;
        const int length = horz ? w : h, room = horz ? dock->Width() : dock->Height();
        // Dragging more than 20 pixels before the dock's start tears off a floatable bar.
        if (along < -20 && CanFloat) {
            toFloat = true;
            break;
        }
        along = std::clamp(along, 0, std::max(0, room - length));
        for (int i = 0; i < dock->ControlCount(); ++i) {
            TControl* o = dock->Controls(i);
            if (o == this || !o->Visible()) continue;
            const bool sameBand = horz ? y < o->Top() + o->Height() && o->Top() < y + h
                                       : x < o->Left() + o->Width() && o->Left() < x + w;
            if (!sameBand) continue;
            const int oStart = horz ? o->Left() : o->Top(), oEnd = horz ? o->Left() + o->Width() : o->Top() + o->Height();
            // A 100-long bar dropped at 150, with another bar at 200..250 in its band, ends at
            // 100, just before that bar; the next pass changes nothing, so the move stands.
            if (along >= oStart && along < oEnd)
                along = oEnd;
            else if (oStart >= along && oStart < along + length)
                along = oStart - length;
        }
        changed = x != x0 || y != y0;
    }
    if (toFloat) {
        FloatAtCursor();
        return true;
    }
    // Reaching a third pass means the first two passes both moved the bar, and the move is
    // refused.
    if (passes >= 3) return false;
    // outside means the bar was dropped beyond the dock's rows, across the dock.
    const bool outside = horz ? y < 0 || y + h > dock->Height() : x < 0 || x + w > dock->Width();
    const int thick = dock->Thickness();
    SetBounds(x, y, w, h);
    dock->PackRows();
    // If packing did not thicken the dock to take the bar, a floatable bar dropped outside floats.
    if (CanFloat && outside && dock->Thickness() == thick) FloatAtCursor();
    return true;
}

void TfrToolBar::releaseWindow() {
    // Both links are cut before the window is let go, so its destructor leaves the bar alone.
    if (!window_) return;
    TfrFloatWindow* w = window_;
    window_ = nullptr;
    w->ToolBar = nullptr;
    w->Hide();
    // The window may be the one whose drag is running now.
    w->Release();
}

void TfrToolBar::DockTo(TfrDock* dock, int x, int y) {
    // The bar is hidden while it changes parent and shape, and shown again once placed.
    Hide();
    TfrDock* before = Dock();
    // The bar enters the dock before the window is let go, so the window no longer holds it.
    SetParent(dock);
    releaseWindow();
    // The dock it left closes the gap at once; the new dock is packed only after the bar is in
    // place.
    if (before && before != dock) before->PackRows();
    floating_ = false;
    SetBevelOuter(bvRaised);
    grip_->Show();
    placeGrip();
    ArrangeControls();
    SetBounds(x, y, Width(), Height());
    Show();
    dock->PackRows();
}

// Puts the bar one pixel inside the dock's inner edge, past the rows already there on the side
// facing the form's middle, keeping its place along the dock. A top dock 27 thick takes it at y
// 26.
void TfrToolBar::DockAtEdge(TfrDock* dock) {
    switch (dock->Align()) {
    case alBottom: DockTo(dock, Left(), 1 - Height()); break;
    case alLeft: DockTo(dock, dock->Width() - 1, Top()); break;
    case alRight: DockTo(dock, 1 - Width(), Top()); break;
    default: DockTo(dock, Left(), dock->Height() - 1); break;
    }
}

bool TfrToolBar::DockAtPoint(TCustomForm* form, TPoint p) {
    TfrDock* dock = nullptr;
    // Takes the first visible dock among the form's direct children whose rectangle, edges
    // included, holds p.
    for (int i = 0; i < form->ControlCount() && !dock; ++i) {
        auto* d = dynamic_cast<TfrDock*>(form->Controls(i));
        if (d && d->Visible() && p.X >= d->Left() && p.X <= d->Left() + d->Width() && p.Y >= d->Top() &&
            p.Y <= d->Top() + d->Height())
            dock = d;
    }
    if (!dock) return false;
    // A bar limited to one direction refuses docks of the other direction.
    if ((Orientation == toHorzOnly && !dock->Horizontal()) || (Orientation == toVertOnly && dock->Horizontal()))
        return false;
    int x = 0, y = 0;
    if (dock->Horizontal()) {
        // Along the dock, p sets the place, clamped so the bar fits; across, the bar goes to the
        // inner edge as in DockAtEdge.
        x = std::clamp(p.X - dock->Left(), 0, std::max(0, dock->Width() - Width()));
        y = dock->Align() == alBottom ? 1 - Height() : dock->Height() - 1;
    } else {
        // The bar's height becomes its width once it stands upright.
        y = std::clamp(p.Y - dock->Top(), 0, std::max(0, dock->Height() - Height()));
        x = dock->Align() == alRight ? 1 - Height() : dock->Width() - 1;
    }
    DockTo(dock, x, y);
    // The mouse is captured and a dock drag starts from the current cursor, so the same press
    // keeps moving the bar.
    SetMouseCapture(true);
    dragging_ = true;
    dragStart_ = cursor_;
    return true;
}

// Floats the bar with its window at screen x, y; a window that already exists is just moved.
void TfrToolBar::FloatAt(int x, int y) {
    // floating_ is set first, so Horizontal() is true when ArrangeControls lays the items out.
    floating_ = true;
    if (window_) {
        window_->SetBounds(x, y, window_->Width(), window_->Height());
        return;
    }
    Hide();
    grip_->Hide();
    // The former dock is read before the bar leaves it, and packed afterward.
    TfrDock* before = Dock();
    auto* form = dynamic_cast<TCustomForm*>(GetParentForm());
    window_ = new TfrFloatWindow(form, this);
    // Above its form, and usable while that form is modal.
    if (form) window_->SetOwnerForm(form);
    window_->SetCaption(Title.empty() ? Caption() : Title);
    window_->SetLeft(x);
    window_->SetTop(y);
    SetParent(window_);
    SetBevelOuter(bvNone);
    ArrangeControls();
    if (before) before->PackRows();
    // The client is 11 narrower than the bar, the width of the grip, which is hidden while
    // floating.
    window_->SetClientWidth(Width() - 11);
    window_->SetClientHeight(Height());
    SetBounds(0, 0, Width(), Height());
    Show();
    window_->Show();
}

// Tears the bar off mid-drag: the dock drag stops and the new window's outline drag takes over at
// the cursor.
void TfrToolBar::FloatAtCursor() {
    floating_ = true;
    dragging_ = false;
    FloatAt(cursor_.X, cursor_.Y);
    if (window_) window_->BeginOutlineDrag(cursor_);
}

void TfrToolBar::ArrangeControls() {
    const bool horz = Horizontal();
    std::vector<TControl*> items;
    for (int i = 0; i < ControlCount(); ++i) items.push_back(Controls(i));
    // In a horizontal bar, items go by Left. In a vertical one, two neighbours swap by Top only
    // when both are aligned top or bottom.
    auto before = [horz](TControl* a, TControl* b) {
        if (horz) return b->Left() < a->Left();
        const bool vertical = (a->Align() == alTop || a->Align() == alBottom) &&
                              (b->Align() == alTop || b->Align() == alBottom);
        return vertical && b->Top() < a->Top();
    };
    // Neighbour swaps repeated once per item sort the list; a hidden item in front is never
    // swapped.
    for (size_t pass = 0; pass < items.size(); ++pass)
        for (size_t i = 0; i + 1 < items.size(); ++i)
            if (items[i]->Visible() && before(items[i], items[i + 1])) std::swap(items[i], items[i + 1]);
    // A bar whose shape does not match its direction gets its width and height exchanged.
    if (horz ? Height() > Width() : Width() > Height()) SetBounds(Left(), Top(), Height(), Width());
    for (TControl* c : items) {
        if (!c->Visible() || c == grip_) continue;
        // An item out of line takes its old top as its left before it is aligned left, so its
        // order carries over: an item at top 40 goes to left 40. alBottom items become alRight and
        // stay at the far end.
        if (horz && c->Align() != alLeft && c->Align() != alRight) {
            if (c->Align() == alBottom) {
                c->SetAlign(alRight);
            } else {
                c->SetAlign(alNone);
                c->SetLeft(c->Top());
                c->SetAlign(alLeft);
            }
        } else if (!horz && c->Align() != alTop && c->Align() != alBottom) {
            if (c->Align() == alRight) {
                c->SetAlign(alBottom);
            } else {
                c->SetAlign(alNone);
                c->SetTop(c->Left());
                c->SetAlign(alTop);
            }
        }
    }
    placeGrip();
}

// Sizes the bar along its direction to the sum of its visible items, grip included, plus 4. A grip
// of 11 and three buttons 23 long give 84.
void TfrToolBar::FitToControls() {
    ArrangeControls();
    int length = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (TControl* c = Controls(i); c->Visible()) length += Horizontal() ? c->Width() : c->Height();
    if (Horizontal())
        SetWidth(length + 4);
    else
        SetHeight(length + 4);
}

void TfrToolBar::DragPress(TPoint screen) {
    // The cursor is kept for FloatAtCursor and DockAtPoint.
    cursor_ = screen;
    if (floating_) {
        if (window_) window_->BeginOutlineDrag(screen);
        return;
    }
    dragging_ = true;
    dragStart_ = screen;
}

void TfrToolBar::DragMove(TPoint screen) {
    cursor_ = screen;
    if (floating_) {
        dragging_ = false;
        if (window_ && window_->OutlineDragging()) window_->OutlineMove(screen);
        return;
    }
    TfrDock* dock = Dock();
    if (!dragging_ || !dock) return;
    // Across the rows, the offset is cut toward zero to whole rows: with a row size of 26, 30
    // becomes 26 and -20 becomes 0.
    int dx = screen.X - dragStart_.X, dy = screen.Y - dragStart_.Y;
    // Across the rows only whole rows count.
    if (dock->Horizontal())
        dy = dy / dock->RowSize * dock->RowSize;
    else
        dx = dx / dock->RowSize * dock->RowSize;
    if (dx == 0 && dy == 0) return;
    // The start advances only by what was applied, and only while still docked. A refused move
    // keeps the start, so the offset keeps growing.
    if (MoveInDock(Left() + dx, Top() + dy) && !floating_) {
        if (dx != 0) dragStart_.X += dx;
        if (dy != 0) dragStart_.Y += dy;
    }
}

void TfrToolBar::DragRelease(TPoint screen) {
    cursor_ = screen;
    if (floating_ && window_ && window_->OutlineDragging()) {
        window_->EndOutlineDrag(screen);
        return;
    }
    // Ends a dock drag and frees the capture that DockAtPoint may have taken.
    dragging_ = false;
    SetMouseCapture(false);
}

// The grip's mouse reaches the bar as it does where no item stands; a
// press on any other item is that item's.
void TfrToolBar::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TPanel::MouseDown(b, s, x, y);
    if (b != mbLeft) return;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // A left press inside a visible item other than the grip is left to that item; hidden
        // items are skipped.
        if (c != grip_ && c->Visible() && x >= c->Left() && x < c->Left() + c->Width() && y >= c->Top() &&
            y < c->Top() + c->Height())
            return;
    }
    DragPress(ClientToScreen(TPoint(x, y)));
}

void TfrToolBar::MouseMove(TShiftState s, int x, int y) {
    TPanel::MouseMove(s, x, y);
    DragMove(ClientToScreen(TPoint(x, y)));
}

void TfrToolBar::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TPanel::MouseUp(b, s, x, y);
    if (b == mbLeft) DragRelease(ClientToScreen(TPoint(x, y)));
}

// ------------------------------------------------------------------ settings

const char* const FrRegistryRoot = "Software\\Zelvora";

void WriteToolbarState(TfrToolBar* bar, const std::string& root) {
    TRegIniFile ini(root);
    const std::string s = "ToolBar\\" + bar->Name();
    ini.WriteBool(s, "isFloat", bar->IsFloating());
    ini.WriteBool(s, "isVisible", bar->IsVisible());
    // A floating bar's position is its window's place on the screen; a docked bar's is its place
    // within the dock.
    const bool floating = bar->IsFloating() && bar->FloatWindow();
    ini.WriteInteger(s, "XPosition", floating ? bar->FloatWindow()->Left() : bar->Left());
    ini.WriteInteger(s, "YPosition", floating ? bar->FloatWindow()->Top() : bar->Top());
    ini.WriteInteger(s, "Width", bar->Width());
    ini.WriteInteger(s, "Height", bar->Height());
    // The dock name is written only when docked, so a floating bar leaves any earlier name in
    // place.
    if (TfrDock* d = bar->Dock()) ini.WriteString(s, "DockName", d->Name());
}

void ReadToolbarState(TfrToolBar* bar, const std::string& root) {
    TRegIniFile ini(root);
    const std::string s = "ToolBar\\" + bar->Name();
    // A bar never saved shows as its window laid it out: some start
    // hidden until they are switched on.
    const bool shown = bar->IsVisible();
    // The bar is hidden while it moves; its visibility is set last.
    bar->Hide();
    const int x = ini.ReadInteger(s, "XPosition", bar->Left()), y = ini.ReadInteger(s, "YPosition", bar->Top());
    // Size comes first, so FloatAt sizes the window from it.
    bar->SetBounds(bar->Left(), bar->Top(), ini.ReadInteger(s, "Width", bar->Width()),
                   ini.ReadInteger(s, "Height", bar->Height()));
    if (ini.ReadBool(s, "isFloat", false)) {
        bar->FloatAt(x, y);
    } else {
        bar->SetBounds(x, y, bar->Width(), bar->Height());
        const std::string current = bar->Parent() ? bar->Parent()->Name() : std::string();
        // Without a saved name, the current parent's name is used, which leads to no redocking.
        const std::string name = ini.ReadString(s, "DockName", current);
        TComponent* found = bar->Owner() && !name.empty() ? bar->Owner()->FindComponent(name) : nullptr;
        // A name of something that is no dock is passed over.
        if (auto* dock = dynamic_cast<TfrDock*>(found); dock && dock != bar->Parent()) bar->DockTo(dock, x, y);
        bar->FitToControls();
    }
    // Uses the saved visibility, or the one the bar had on entry.
    bar->SetIsVisible(ini.ReadBool(s, "isVisible", shown));
}

void WriteFormBounds(TCustomForm* form, const std::string& root) {
    TRegIniFile ini(root);
    // Keyed by class name, so every form of one class shares one entry.
    const std::string s = "Form\\" + form->ClassName();
    ini.WriteInteger(s, "XPosition", form->Left());
    ini.WriteInteger(s, "YPosition", form->Top());
    ini.WriteInteger(s, "Width", form->Width());
    ini.WriteInteger(s, "Height", form->Height());
    ini.WriteBool(s, "Maximized", form->WindowState() == wsMaximized);
}

void ReadFormBounds(TCustomForm* form, const std::string& root) {
    TRegIniFile ini(root);
    const std::string s = "Form\\" + form->ClassName();
    // Maximized reads true when never saved, so only a saved false returns the form to normal.
    if (!ini.ReadBool(s, "Maximized", true)) form->SetWindowState(wsNormal);
    // Bounds never saved are the ones the form has: a maximized window is
    // not asked to take them again.
    constexpr int kNone = INT32_MIN;
    // INT32_MIN marks an absent value: with all four absent the function returns early, and
    // otherwise each absent value falls back on its own.
    const int w = ini.ReadInteger(s, "Width", kNone), h = ini.ReadInteger(s, "Height", kNone);
    const int x = ini.ReadInteger(s, "XPosition", kNone), y = ini.ReadInteger(s, "YPosition", kNone);
    if (w == kNone && h == kNone && x == kNone && y == kNone) return;
    form->SetBounds(x == kNone ? form->Left() : x, y == kNone ? form->Top() : y, w == kNone ? form->Width() : w,
                    h == kNone ? form->Height() : h);
}
