// The extra controls. Panels, bevels, shapes, images and splitters paint on
// their TCanvas like the class library's do, so they look the same on
// screen, in a PNG and in the recorder.
#include "ExtCtrls.h"

#include <QTimer>
#include <algorithm>
#include <utility>

#include "Controls_p.h"

// ------------------------------------------------------------ panel

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    // A panel takes no focus and is skipped by Tab.
    d_->widget->setFocusPolicy(Qt::NoFocus);
    d_->tabStop = false;
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetText(const std::string& v) {
    d_->text = v;
    Invalidate();
}

// Each of the width rings shrinks r by one pixel on every side, and r is in/out, so the caller
// goes on inside the bevel: width 2 on a 100x40 rect leaves 96x36. bvSpace only shrinks; bvNone
// leaves r as it is.
static void Bevel(TCanvas* c, TRect& r, TBevelCut cut, int width) {
    if (cut == bvNone) return;
    for (int i = 0; i < width; ++i) {
        if (cut != bvSpace) {
            TColor tl = cut == bvRaised ? clBtnHighlight : clBtnShadow;
            TColor br = cut == bvRaised ? clBtnShadow : clBtnHighlight;
            c->Pen()->SetColor(tl);
            // The top and left edges are drawn first; each LineTo then goes on from the last
            // point, so the bottom and right edges follow in the second colour.
            c->MoveTo(r.Left, r.Bottom - 1);
            c->LineTo(r.Left, r.Top);
            c->LineTo(r.Right - 1, r.Top);
            c->Pen()->SetColor(br);
            c->LineTo(r.Right - 1, r.Bottom - 1);
            c->LineTo(r.Left, r.Bottom - 1);
        }
        InflateRect(r, -1, -1);
    }
}

// The panel is filled, then the outer bevel, the border gap and the inner bevel each shrink r, so
// the text is centred in what remains inside them.
void TPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    Bevel(c, r, bevelOuter_, bevelWidth_);
    InflateRect(r, -borderWidth_, -borderWidth_);
    Bevel(c, r, bevelInner_, bevelWidth_);
    if (!d_->text.empty()) {
        c->Font()->Assign(Font());
        // A clear brush keeps DrawText from filling a box behind the text; the style is then set
        // back to solid.
        c->Brush()->SetStyle(bsClear);
        unsigned fmt = DT_VCENTER | DT_SINGLELINE |
                       (alignment_ == taCenter         ? DT_CENTER
                        : alignment_ == taRightJustify ? DT_RIGHT
                                                       : DT_LEFT);
        c->DrawText(d_->text, -1, r, fmt);
        c->Brush()->SetStyle(bsSolid);
    }
    TCustomControl::Paint();
}

void TPanel::AlignControls(TRect& r) {
    // This is the same inset that Paint uses, with a bevel of bvNone adding nothing: border 2 with
    // both bevels of width 1 keeps aligned children 4 pixels inside each edge.
    int edge = borderWidth_ + (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
    InflateRect(r, -edge, -edge);
    TWinControl::AlignControls(r);
}

// ------------------------------------------------------------ bevel, shape

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::Paint() {
    TCanvas* c = Canvas();
    // A lowered bevel puts the shadow colour on the top and left and the highlight on the bottom
    // and right; any other style does the reverse.
    TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    const int w = Width(), h = Height();
    auto line = [c](TColor col, int x1, int y1, int x2, int y2) {
        c->Pen()->SetColor(col);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    switch (shape_) {
    case bsBox:
        line(first, 0, h - 1, 0, 0), line(first, 0, 0, w - 1, 0);
        line(second, w - 1, 0, w - 1, h - 1), line(second, w - 1, h - 1, 0, h - 1);
        break;
    // bsFrame draws two boxes offset by one pixel in opposite colours, giving a grooved line.
    case bsFrame:
        line(first, 0, 0, w - 1, 0), line(first, 0, 0, 0, h - 1), line(first, w - 2, 1, w - 2, h - 2),
            line(first, 1, h - 2, w - 2, h - 2);
        line(second, 1, 1, w - 2, 1), line(second, 1, 1, 1, h - 2), line(second, w - 1, 0, w - 1, h),
            line(second, 0, h - 1, w, h - 1);
        break;
    case bsTopLine: line(first, 0, 0, w, 0), line(second, 0, 1, w, 1); break;
    case bsBottomLine: line(first, 0, h - 2, w, h - 2), line(second, 0, h - 1, w, h - 1); break;
    case bsLeftLine: line(first, 0, 0, 0, h), line(second, 1, 0, 1, h); break;
    case bsRightLine: line(first, w - 2, 0, w - 2, h), line(second, w - 1, 0, w - 1, h); break;
    case bsSpacer: break;
    }
}

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner), pen_(new TPen), brush_(new TBrush) {
    // Any change to the shape's pen or brush repaints it.
    pen_->OnChange = [this](TObject*) { Invalidate(); };
    brush_->OnChange = [this](TObject*) { Invalidate(); };
    SetBounds(0, 0, 65, 65);
}

TShape::~TShape() {
    delete pen_;
    delete brush_;
}

void TShape::Paint() {
    TCanvas* c = Canvas();
    c->SetPen(pen_);
    c->SetBrush(brush_);
    // The outline is centred on the pen: pen width 3 on a 65-wide shape gives x = 1 and w = 63.
    // Width 0 is drawn like width 1 (x = 0, w = 65).
    int pw = pen_->Width();
    int x = pw / 2, y = pw / 2;
    int w = Width() - pw + 1, h = Height() - pw + 1;
    if (pw == 0) --w, --h;
    // The square kinds take the smaller side and centre it: 100x60 gives s = 60 and moves x right
    // by 20.
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        int s = std::min(w, h);
        x += (w - s) / 2, y += (h - s) / 2, w = h = s;
    }
    switch (shape_) {
    case stRectangle:
    case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    // The corner rounding is a quarter of the smaller side.
    case stRoundSquare: c->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4); break;
    case stEllipse:
    case stCircle: c->Ellipse(x, y, x + w, y + h); break;
    }
}

// ------------------------------------------------------------ image

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(new TPicture) {
    picture_->OnChange = [this](TObject*) { pictureChanged(); };
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage() { delete picture_; }

void TImage::pictureChanged() {
    // AutoSize follows the picture only when it has a width, so an empty picture does not shrink
    // the control to nothing.
    if (autoSize_ && picture_->Width() > 0) SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    Invalidate();
}

void TImage::Paint() {
    TGraphic* g = picture_->Graphic();
    if (!g || g->Empty()) return;
    const int cw = Width(), ch = Height();
    const int pw = g->Width(), ph = g->Height();
    TRect dest = Rect(0, 0, pw, ph);
    // Stretch always scales; Proportional alone scales only a picture that is too big, and keeps
    // its aspect: 200x100 in a 100x100 control gives k = 0.5 and 100x50, which Center moves down
    // 25.
    if (stretch_ || (proportional_ && (pw > cw || ph > ch))) {
        if (proportional_ && pw > 0 && ph > 0) {
            double k = std::min(double(cw) / pw, double(ch) / ph);
            dest = Rect(0, 0, int(pw * k), int(ph * k));
        } else {
            dest = Rect(0, 0, cw, ch);
        }
    }
    if (center_) OffsetRect(dest, (cw - dest.Width()) / 2, (ch - dest.Height()) / 2);
    g->SetTransparent(transparent_);
    Canvas()->StretchDraw(dest, g);
}

// ------------------------------------------------------------ timer

class TTimer::Impl {
public:
    QTimer timer;
    // held is shared by every timer, so one SetHeld call quiets them all.
    static inline bool held = false;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), impl_(new Impl) {
    // A held timer runs on unseen: its ticks are dropped, so that letting
    // go needs no list of the timers to start again.
    QObject::connect(&impl_->timer, &QTimer::timeout, &impl_->timer, [this] {
        if (!Impl::held) Tick();
    });
    UpdateTimer();
}

// This returns the previous held state, so a caller can restore whatever was in force before.
bool TTimer::SetHeld(bool held) { return std::exchange(Impl::held, held); }

void TTimer::Tick() {
    // A tick that arrives while the timer is disabled does nothing.
    if (!enabled_) return;
    DispatchSafely(this, [this] {
        if (OnTimer) OnTimer(this);
    });
}

TTimer::~TTimer() { delete impl_; }

void TTimer::SetEnabled(bool v) {
    enabled_ = v;
    UpdateTimer();
}

void TTimer::SetInterval(int ms) {
    interval_ = ms;
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    // Stopping first restarts the count whenever Enabled or Interval changes; a disabled timer, or
    // an interval of 0 or less, stays stopped.
    impl_->timer.stop();
    // Started even without OnTimer: handlers are usually assigned after
    // construction, and a tick without a handler does nothing.
    if (enabled_ && interval_ > 0) impl_->timer.start(interval_);
}

// ------------------------------------------------------------ notebook

class TNotebook::PageList : public TStringList {
public:
    std::function<void()> changed;

protected:
    // Changes made while an update count is open do not sync the pages.
    void Changed() override {
        TStringList::Changed();
        if (changed && UpdateCount() == 0) changed();
    }
};

TNotebook::TNotebook(TComponent* AOwner) : TWinControl(AOwner), pages_(new PageList) {
    pages_->changed = [this] { syncPages(); };
    SetBounds(0, 0, 150, 150);
}

TNotebook::~TNotebook() {
    // The callback is cleared before the list is deleted, so nothing the list raises while it is
    // destroyed calls back into the notebook.
    pages_->changed = nullptr;
    delete pages_;
}

TStrings* TNotebook::Pages() const { return pages_; }

TPage* TNotebook::Page(int i) const {
    if (i < 0 || i >= int(pageControls_.size()))
        throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return pageControls_[size_t(i)];
}

// Page controls follow the list by count only, and are removed or added at the end. Then the index
// is clamped: index 2 with the list cut to one page becomes 0, and an empty list gives -1.
void TNotebook::syncPages() {
    while (int(pageControls_.size()) > pages_->Count()) {
        delete pageControls_.back();
        pageControls_.pop_back();
    }
    while (int(pageControls_.size()) < pages_->Count()) {
        // New pages are owned by the notebook's owner and parented to the notebook, filling it,
        // and stay hidden until chosen.
        auto* p = new TPage(Owner());
        p->SetParent(this);
        p->SetAlign(alClient);
        p->SetVisible(false);
        pageControls_.push_back(p);
    }
    if (pageIndex_ >= int(pageControls_.size())) pageIndex_ = int(pageControls_.size()) - 1;
    if (pageIndex_ < 0 && !pageControls_.empty()) pageIndex_ = 0;
    for (size_t i = 0; i < pageControls_.size(); ++i) pageControls_[i]->SetVisible(int(i) == pageIndex_);
}

void TNotebook::SetPageIndex(int v) {
    // An index that is out of range or unchanged is ignored and fires no event. syncPages can move
    // the index without firing OnPageChanged.
    if (v < 0 || v >= int(pageControls_.size()) || v == pageIndex_) return;
    pageIndex_ = v;
    for (size_t i = 0; i < pageControls_.size(); ++i) pageControls_[i]->SetVisible(int(i) == v);
    if (OnPageChanged) OnPageChanged(this);
}

std::string TNotebook::ActivePage() const {
    return pageIndex_ >= 0 && pageIndex_ < pages_->Count() ? pages_->Strings(pageIndex_) : std::string();
}

void TNotebook::SetActivePage(const std::string& name) {
    // Names are matched exactly and the first match wins; an unknown name throws.
    for (int i = 0; i < pages_->Count(); ++i)
        if (pages_->Strings(i) == name) {
            SetPageIndex(i);
            return;
        }
    throw EInvalidOperation("Notebook page '" + name + "' not found");
}

// ------------------------------------------------------------ radio group

class TRadioGroup::ItemList : public TStringList {
public:
    std::function<void()> changed;

protected:
    void Changed() override {
        TStringList::Changed();
        if (changed && UpdateCount() == 0) changed();
    }
};

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner), items_(new ItemList) {
    items_->changed = [this] { rebuild(); };
}

TRadioGroup::~TRadioGroup() {
    items_->changed = nullptr;
    delete items_;
}

TStrings* TRadioGroup::Items() const { return items_; }

// Every item change deletes all the buttons and builds them again. The chosen index survives when
// it is still in range; otherwise it becomes -1.
void TRadioGroup::rebuild() {
    for (TRadioButton* b : buttons_) delete b;
    buttons_.clear();
    for (int i = 0; i < items_->Count(); ++i) {
        // Owned by the group itself, so a form's component walk does not
        // meet them as the form's own controls.
        auto* b = new TRadioButton(nullptr);
        b->SetParent(this);
        b->SetCaption(items_->Strings(i));
        b->OnClick = [this, i](TObject*) {
            // Clicking the button that is already chosen does not call Click again.
            if (itemIndex_ == i) return;
            itemIndex_ = i;
            Click();
        };
        buttons_.push_back(b);
    }
    if (itemIndex_ >= int(buttons_.size())) itemIndex_ = -1;
    if (itemIndex_ >= 0) {
        // The index is reset before SetItemIndex so that its unchanged-value check does not return
        // early; this way the rebuilt button gets checked.
        int keep = itemIndex_;
        itemIndex_ = -1;
        SetItemIndex(keep);
    }
    arrange();
}

// Buttons are laid out down the columns first: 5 items in 2 columns give 3 rows, and item 3 goes
// at column 1, row 0. Each button is 17 pixels tall, centred in its row.
void TRadioGroup::arrange() {
    if (buttons_.empty()) return;
    int cols = std::max(1, columns_);
    int rows = (int(buttons_.size()) + cols - 1) / cols;
    TRect r = ClientRect();
    int cw = r.Width() / cols;
    int rh = std::max(1, r.Height() / std::max(1, rows));
    for (size_t i = 0; i < buttons_.size(); ++i) {
        int col = int(i) / rows, row = int(i) % rows;
        buttons_[i]->SetBounds(4 + col * cw, row * rh + std::max(0, (rh - 17) / 2), cw - 6, 17);
    }
}

void TRadioGroup::Resize() {
    arrange();
    TGroupBox::Resize();
}

void TRadioGroup::SetItemIndex(int v) {
    // Any value out of range becomes -1, which leaves no button checked.
    if (v < -1 || v >= int(buttons_.size())) v = -1;
    if (v == itemIndex_) return;
    itemIndex_ = v;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // The button widget's signals are blocked while its check state is set from code.
        QSignalBlocker block(WidgetOf(buttons_[i]));
        buttons_[i]->SetChecked(int(i) == v);
    }
}

// ------------------------------------------------------------ splitter

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetAlign(alLeft);
    SetBounds(0, 0, 3, 100);
    SetCursor(crHSplit);
}

// The target is the visible sibling with the same alignment whose edge touches the splitter's
// leading side; if several touch, the last one found wins. Alignments other than the four edges
// give nullptr.
TControl* TSplitter::target() const {
    TWinControl* p = Parent();
    if (!p) return nullptr;
    TAlign a = Align();
    TControl* best = nullptr;
    for (int i = 0; i < p->ControlCount(); ++i) {
        TControl* c = p->Controls(i);
        if (c == this || c->Align() != a || !c->Visible()) continue;
        bool before = false;
        switch (a) {
        case alLeft: before = c->Left() + c->Width() == Left(); break;
        case alRight: before = c->Left() == Left() + Width(); break;
        case alTop: before = c->Top() + c->Height() == Top(); break;
        case alBottom: before = c->Top() == Top() + Height(); break;
        default: break;
        }
        if (before) best = c;
    }
    return best;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    TControl* t = target();
    if (Button != mbLeft || !t) return;
    dragging_ = true;
    // Screen coordinates are used because the splitter itself moves while the target resizes,
    // which would shift client coordinates under the mouse.
    start_ = ClientToScreen(Point(X, Y));
    startSize_ = (Align() == alLeft || Align() == alRight) ? t->Width() : t->Height();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    TControl* t = target();
    if (!dragging_ || !t) return;
    TPoint p = ClientToScreen(Point(X, Y));
    int delta = 0;
    switch (Align()) {
    // For right and bottom splitters the target lies on the far side, so moving toward it shrinks
    // it: a size of 120 dragged 30 pixels outward becomes 150, never less than minSize_.
    case alLeft: delta = p.X - start_.X; break;
    case alRight: delta = start_.X - p.X; break;
    case alTop: delta = p.Y - start_.Y; break;
    case alBottom: delta = start_.Y - p.Y; break;
    default: return;
    }
    int size = std::max(minSize_, startSize_ + delta);
    if (Align() == alLeft || Align() == alRight)
        t->SetWidth(size);
    else
        t->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    // OnMoved fires only when a drag had started, that is, after a left press with a target.
    if (!dragging_) return;
    dragging_ = false;
    if (OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
    // The splitter paints in its parent's colour, or clBtnFace when it has no parent.
    Canvas()->Brush()->SetColor(Parent() ? Parent()->Color() : clBtnFace);
    Canvas()->FillRect(ClientRect());
}
