// The common controls on Qt widgets. The status bar paints itself on its
// TCanvas (owner-drawn panels share that canvas); the tree keeps its own
// node objects beside the Qt items so that node pointers stay valid as the
// class library's do.
#include "ComCtrls.h"

#include <functional>

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QShortcutEvent>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ControlHook.h"
#include "ImgList.h"
#include "RecentValues.h"
#include "Canvas_p.h"
#include "DialogSeam.h"
#include "Controls_p.h"
#include "ImgList_p.h"
#include "Menus_p.h"

// ------------------------------------------------------------ dates

static const QDate kEpoch(1899, 12, 30);

// The whole part of v counts days from the 1899-12-30 epoch, and the fraction is the time of day.
// For example, 2.75 is 1900-01-01 18:00. floor keeps negative values right: -0.25 is the day
// before the epoch at 18:00. The milliseconds are capped at 86,399,999 because a fraction close to
// 1 can round to 86,400,000, which would wrap to midnight of the same day.
static QDateTime ToQDateTime(TDateTime v) {
    double days = std::floor(double(v));
    qint64 ms = qint64(std::llround((double(v) - days) * 86400000.0));
    return QDateTime(kEpoch.addDays(qint64(days)), QTime(0, 0).addMSecs(int(std::min<qint64>(ms, 86399999))));
}

// The inverse conversion: whole days since the epoch plus the milliseconds of the day divided by
// 86,400,000.
static TDateTime FromQDateTime(const QDateTime& dt) {
    double days = double(kEpoch.daysTo(dt.date()));
    return TDateTime(days + dt.time().msecsSinceStartOfDay() / 86400000.0);
}

// ------------------------------------------------------------ page control

namespace {
// The page control's widget holds a QTabBar across the top and an area below it. client() hands
// out that area, so the sheets are parented under the bar rather than behind it.
class PageControlPrivate : public TControlPrivate {
public:
    PageControlPrivate() : TControlPrivate(NewWidget<QWidget>()) {
        bar = new QTabBar(widget);
        bar->setDrawBase(true);
        bar->setExpanding(false);
        area = new QWidget(widget);
        widget->installEventFilter(this);
        bar->installEventFilter(this);
    }
    QWidget* client() const override { return area; }
    bool eventFilter(QObject* o, QEvent* e) override {
        // Each resize lays the bar and the area out again; the event still goes on to the base
        // filter.
        if (o == widget && e->type() == QEvent::Resize) place();
        // A tab's accelerator (Alt and the letter marked in its caption)
        // turns to its page as a click on the tab does, asking first; the
        // bar's own handling would change pages without a word.
        if (o == bar && e->type() == QEvent::Shortcut && tabChosen) {
            const QKeySequence key = static_cast<QShortcutEvent*>(e)->key();
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabEnabled(i) && QKeySequence::mnemonic(bar->tabText(i)) == key) {
                    tabChosen(i);
                    // Consuming the shortcut keeps the bar from switching tabs itself. When
                    // tabChosen is not set yet, the shortcut falls through to the bar.
                    return true;
                }
        }
        return TControlPrivate::eventFilter(o, e);
    }
    std::function<void(int)> tabChosen;
    // The bar takes its preferred height and the area gets the rest, clamped to zero for a control
    // shorter than the bar.
    void place() {
        int h = bar->sizeHint().height();
        bar->setGeometry(0, 0, widget->width(), h);
        area->setGeometry(0, h, widget->width(), std::max(0, widget->height() - h));
    }
    QTabBar* bar;
    QWidget* area;
};
} // namespace

static PageControlPrivate* PD(const TPageControl* p) {
    return static_cast<PageControlPrivate*>(TControlPrivate::get(p));
}

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {}
// Detaching here takes the sheet out of its control's pages_, so the control never keeps a pointer
// to a freed sheet.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

// The old control lets go first. Then the sheet is parented and fills the client. insertPage comes
// last because it may make this sheet active and rebuilds the tabs from the sheet's caption.
void TTabSheet::SetPageControl(TPageControl* pc) {
    if (pc == pageControl_) return;
    if (pageControl_) pageControl_->removePage(this);
    pageControl_ = pc;
    if (pc) {
        SetParent(pc);
        SetAlign(alClient);
        pc->insertPage(this);
    } else {
        SetParent(nullptr);
    }
}

void TTabSheet::SetText(const std::string& v) {
    d_->text = v;
    if (pageControl_) pageControl_->syncTabs();
}

// The index counts all pages, including those whose tab is hidden. It is -1 when the sheet belongs
// to no control.
int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    auto& p = pageControl_->pages_;
    return int(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetTabVisible(bool v) {
    tabVisible_ = v;
    if (pageControl_) pageControl_->syncTabs();
}

// A click on a tab and a tab's accelerator both go through tabClicked, so OnChanging is asked
// either way.
TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner, new PageControlPrivate) {
    auto* d = PD(this);
    d->widget->setFocusPolicy(Qt::NoFocus);
    d->bar->setFocusPolicy(Qt::NoFocus);
    d->tabStop = false;
    QObject::connect(d->bar, &QTabBar::tabBarClicked, d->bar,
                     [this](int tab) { DispatchSafely(this, [&] { tabClicked(tab); }); });
    d->tabChosen = [this](int tab) { DispatchSafely(this, [&] { tabClicked(tab); }); };
    SetBounds(0, 0, 289, 193);
    d->place();
}

// The sheets can outlive the control. Clearing their back-pointers keeps a later SetPageControl or
// sheet destructor from calling into a freed control.
TPageControl::~TPageControl() {
    for (TTabSheet* s : pages_) s->pageControl_ = nullptr;
}

TTabSheet* TPageControl::Pages(int i) const {
    if (i < 0 || i >= PageCount()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return pages_[size_t(i)];
}

// The first page inserted becomes the active one.
void TPageControl::insertPage(TTabSheet* s) {
    pages_.push_back(s);
    if (!active_) active_ = s;
    syncTabs();
}

// Removing the active page makes the first remaining page active, or none when the control is left
// empty.
void TPageControl::removePage(TTabSheet* s) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), s), pages_.end());
    if (active_ == s) active_ = pages_.empty() ? nullptr : pages_.front();
    syncTabs();
}

// The tab bar shows the visible sheets only; tab i is the i-th of those.
void TPageControl::syncTabs() {
    auto* d = PD(this);
    syncing_ = true;
    while (d->bar->count() > 0) d->bar->removeTab(0);
    int current = -1;
    for (TTabSheet* s : pages_) {
        if (!s->TabVisible()) continue;
        // This is read before addTab, so it equals the index the active sheet's tab is about to
        // get.
        if (s == active_) current = d->bar->count();
        d->bar->addTab(ToQt(s->Caption()));
    }
    if (current >= 0) d->bar->setCurrentIndex(current);
    // Only the active sheet is shown. A sheet with a hidden tab can still be shown when it is
    // active.
    for (TTabSheet* s : pages_) s->SetVisible(s == active_);
    d->place();
    syncing_ = false;
}

// tab counts visible tabs only, so it is mapped back through TabVisible. With pages A (tab
// hidden), B and C, tab 1 gives n=0 at B and n=1 at C, so C is chosen.
void TPageControl::tabClicked(int tab) {
    if (tab < 0) return;
    int n = -1;
    TTabSheet* target = nullptr;
    for (TTabSheet* s : pages_)
        if (s->TabVisible() && ++n == tab) target = s;
    if (!target || target == active_) return;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    // On a refusal, the bar is rebuilt so that its current tab again matches the page that stayed
    // active.
    if (!allow) {
        syncTabs();
        return;
    }
    SetActivePage(target);
    if (OnChange) OnChange(this);
}

// A page belonging to another control is ignored, and nullptr is accepted. OnHide and OnShow run
// only when the page really changes, old before new. OnChanging and OnChange are not raised here.
void TPageControl::SetActivePage(TTabSheet* v) {
    if (v && v->pageControl_ != this) return;
    TTabSheet* old = active_;
    active_ = v;
    syncTabs();
    if (old != v) {
        if (old && old->OnHide) old->OnHide(old);
        if (v && v->OnShow) v->OnShow(v);
    }
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }
void TPageControl::SetActivePageIndex(int v) {
    if (v >= 0 && v < PageCount()) SetActivePage(pages_[size_t(v)]);
}

// With no current page, the start is placed so that the first step lands on page 0 going forward
// or on the last page going back. The backward form adds 2n to keep the modulus non-negative: with
// n=3 and start 0, step 1 gives (0-1+6)%3=2. After n steps the start itself can come back, which
// SelectNextPage checks for.
TTabSheet* TPageControl::FindNextPage(TTabSheet* cur, bool forward, bool checkVisible) const {
    const int n = PageCount();
    if (n == 0) return nullptr;
    int start = cur ? cur->PageIndex() : (forward ? n - 1 : 0);
    for (int step = 1; step <= n; ++step) {
        int i = forward ? (start + step) % n : (start - step + n * 2) % n;
        if (!checkVisible || pages_[size_t(i)]->TabVisible()) return pages_[size_t(i)];
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool forward) {
    if (TTabSheet* p = FindNextPage(active_, forward, true); p && p != active_) {
        bool allow = true;
        if (OnChanging) OnChanging(this, allow);
        if (!allow) return;
        SetActivePage(p);
        if (OnChange) OnChange(this);
    }
}

// ------------------------------------------------------------ status bar

void TStatusPanel::SetText(const std::string& v) {
    // Each panel setter stores its value and, once the panel belongs to a bar, repaints the whole
    // bar, because every panel's position depends on the widths before it.
    text_ = v;
    if (bar_) bar_->Invalidate();
}
void TStatusPanel::SetWidth(int v) {
    width_ = v;
    if (bar_) bar_->Invalidate();
}
void TStatusPanel::SetAlignment(TAlignment v) {
    alignment_ = v;
    if (bar_) bar_->Invalidate();
}
void TStatusPanel::SetStyle(TStatusPanelStyle v) {
    style_ = v;
    if (bar_) bar_->Invalidate();
}
void TStatusPanel::SetBevel(TStatusPanelBevel v) {
    bevel_ = v;
    if (bar_) bar_->Invalidate();
}
// A linear search of the bar's panels. It returns -1 when the panel has no bar.
int TStatusPanel::Index() const {
    if (!bar_) return -1;
    auto* ps = bar_->Panels();
    for (int i = 0; i < ps->Count(); ++i)
        if (ps->Items(i) == this) return i;
    return -1;
}

// The collection owns the new panel and gives it the collection's bar, so the panel's setters can
// repaint it.
TStatusPanel* TStatusPanels::Add() {
    auto p = std::make_unique<TStatusPanel>();
    p->bar_ = bar_;
    items_.push_back(std::move(p));
    bar_->Invalidate();
    return items_.back().get();
}
TStatusPanel* TStatusPanels::Items(int i) const {
    if (i < 0 || i >= Count()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return items_[size_t(i)].get();
}
void TStatusPanels::Delete(int i) {
    // Items is called for its bounds check only: a bad index throws EListError before anything is
    // erased.
    Items(i);
    items_.erase(items_.begin() + i);
    bar_->Invalidate();
}
void TStatusPanels::Clear() {
    items_.clear();
    bar_->Invalidate();
}
void TStatusPanels::EndUpdate() { bar_->Invalidate(); }

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), panels_(std::make_unique<TStatusPanels>(this)) {
    d_->widget->setFocusPolicy(Qt::NoFocus);
    d_->tabStop = false;
    SetColor(clBtnFace);
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

// Panels sit left to right by their widths, and the last one is stretched to reach the right edge.
// Each rect starts at y 2 and stops 2 pixels short of the next panel. For example, with widths 100
// and 50 on a 400-wide bar, panel 0 is (0,2,98,h) and panel 1 gets max(50,300)=300, giving
// (100,2,398,h). An index out of range gives an empty rect.
TRect TStatusBar::PanelRect(int i) const {
    int x = 0;
    const int h = ClientHeight();
    for (int k = 0; k < panels_->Count(); ++k) {
        int w = panels_->Items(k)->Width();
        if (k == panels_->Count() - 1) w = std::max(w, ClientWidth() - x);
        if (k == i) return Rect(x, 2, x + w - 2, h);
        x += w;
    }
    return {};
}

void TStatusBar::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    c->Font()->Assign(Font());
    // Text is inset 2 pixels and drawn on one line, centred vertically. The clear brush stops
    // DrawText from filling a box behind it, and the solid brush is put back for the next fill.
    auto text = [c](TRect r, const std::string& s, TAlignment a) {
        InflateRect(r, -2, 0);
        unsigned fmt = DT_VCENTER | DT_SINGLELINE |
                       (a == taCenter         ? DT_CENTER
                        : a == taRightJustify ? DT_RIGHT
                                              : DT_LEFT);
        c->Brush()->SetStyle(bsClear);
        c->DrawText(s, -1, r, fmt);
        c->Brush()->SetStyle(bsSolid);
    };
    // In simple mode, or when there are no panels, the simple text spans the whole bar with no
    // bevels.
    if (simplePanel_ || panels_->Count() == 0) {
        text(Rect(0, 2, ClientWidth(), ClientHeight()), simpleText_, taLeftJustify);
        return;
    }
    for (int i = 0; i < panels_->Count(); ++i) {
        TStatusPanel* p = panels_->Items(i);
        TRect r = PanelRect(i);
        if (p->Bevel() != pbNone) {
            TRect edge = r;
            c->DrawEdge(edge, p->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDOUTER, BF_RECT);
        }
        TRect inner = r;
        InflateRect(inner, -1, -1);
        if (p->Style() == psOwnerDraw && OnDrawPanel) {
            // The owner-drawn panel is clipped to its inner rect. RestoreDC lifts the clip again,
            // so the next panel and its edges are not cut off.
            int saved = c->SaveDC();
            c->IntersectClipRect(inner);
            OnDrawPanel(this, p, inner);
            c->RestoreDC(saved);
        } else {
            text(inner, p->Text(), p->Alignment());
        }
    }
}

// ------------------------------------------------------------ tool bar

static QToolButton* ToolWidget(const TControl* c) {
    return static_cast<QToolButton*>(TControlPrivate::get(c)->widget.data());
}

TToolButton::TToolButton(TComponent* AOwner) : TControl(AOwner, new TControlPrivate(NewWidget<QToolButton>())) {
    auto* b = ToolWidget(this);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    d_->clickOnRelease = false;
    d_->fillBackground = false;
    QObject::connect(b, &QToolButton::clicked, b, [this] { DispatchSafely(this, [this] { Click(); }); });
    SetBounds(0, 0, 23, 22);
}

// Refresh picks up the new bar's captions and images, and the parent realigns to make room. On a
// tool bar, the button may change whether the bar takes Tab, and it gets the bar's draw hook.
void TToolButton::SetParent(TWinControl* AParent) {
    TControl::SetParent(AParent);
    Refresh();
    if (AParent) AParent->Realign();
    if (auto* bar = dynamic_cast<TToolBar*>(AParent)) {
        bar->updateKeyboardAccess();
        bar->watchButton(this);
    }
}

// The bar's custom drawing rides on the buttons' paint hooks: the toolkit
// paints a button, then the bar's handler paints over it.
class TToolBarDrawHook : public TControlHook {
public:
    explicit TToolBarDrawHook(TToolBar* bar) : bar_(bar) {}
    // hot_ follows the mouse. Entering a button makes it hot, leaving clears it only when the
    // button left was the hot one, and a destroyed hot button is forgotten so the pointer never
    // dangles. Invalidate repaints the button with its new hot state.
    void HookMessage(TControl* control, THookMessage Msg, Word, bool) override {
        if (Msg == hmMouseEnter || Msg == hmMouseLeave) {
            hot_ = Msg == hmMouseEnter ? control : (hot_ == control ? nullptr : hot_);
            control->Invalidate();
        } else if (Msg == hmDestroy && hot_ == control) {
            hot_ = nullptr;
        }
    }
    void AfterPaint(TControl* control, TCanvas* canvas) override {
        auto* button = dynamic_cast<TToolButton*>(control);
        // The handler runs only for tool buttons still parented to this bar. The hot flag it
        // receives is false for a disabled button.
        if (!button || !bar_->OnCustomDrawButton || button->Parent() != bar_) return;
        bool defaultDraw = true;
        bar_->OnCustomDrawButton(bar_, button, canvas, Rect(0, 0, control->Width(), control->Height()),
                                 hot_ == control && control->Enabled(), defaultDraw);
    }

private:
    TToolBar* bar_;
    TControl* hot_ = nullptr;
};

// The hook is a member that is freed after this body runs, so it is taken off every child first.
TToolBar::~TToolBar() {
    if (drawHook_)
        for (int i = 0; i < ControlCount(); ++i) RemoveControlHook(Controls(i), drawHook_.get());
}

// One hook, created on first use, serves every button of the bar.
void TToolBar::watchButton(TToolButton* button) {
    if (!drawHook_) drawHook_ = std::make_unique<TToolBarDrawHook>(this);
    AddControlHook(button, drawHook_.get());
}

void TToolButton::SetText(const std::string& v) {
    d_->text = v;
    Refresh();
}

// Separators and dividers are disabled, show nothing and are 8 pixels wide. The parent realigns
// because the width changed.
void TToolButton::SetStyle(TToolButtonStyle v) {
    style_ = v;
    auto* b = ToolWidget(this);
    b->setCheckable(v == tbsCheck);
    b->setEnabled(v != tbsSeparator && v != tbsDivider && Enabled());
    if (v == tbsSeparator || v == tbsDivider) SetWidth(8);
    Refresh();
    if (Parent()) Parent()->Realign();
}

void TToolButton::SetImageIndex(int v) {
    imageIndex_ = v;
    Refresh();
}

bool TToolButton::Down() const { return ToolWidget(this)->isChecked(); }

// This makes the button checkable whatever its style. Pressing a grouped button releases every
// other grouped button on the same parent that is down, so at most one of them stays down;
// releasing a button touches no other.
void TToolButton::SetDown(bool v) {
    auto* b = ToolWidget(this);
    b->setCheckable(true);
    b->setChecked(v);
    if (v && grouped_ && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* o = dynamic_cast<TToolButton*>(Parent()->Controls(i)); o && o != this && o->grouped_ && o->Down())
                ToolWidget(o)->setChecked(false);
}

void TToolButton::SetDropdownMenu(TPopupMenu* v) {
    dropdownMenu_ = v;
    auto* b = ToolWidget(this);
    // The arrow part is the toolkit's own: it needs the menu to draw and
    // to drop it.
    b->setMenu(v && style_ == tbsDropDown ? MenuItemMenu(v->Items()) : nullptr);
    // Without a menu, or in any other style, the button is set back to having no arrow part.
    b->setPopupMode(v && style_ == tbsDropDown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    if (auto* bar = dynamic_cast<TToolBar*>(Parent())) bar->updateKeyboardAccess();
}

void TToolButton::DropDown() {
    if (!dropdownMenu_) return;
    QWidget* b = ToolWidget(this);
    // The menu drops from the button's bottom-left corner, in screen coordinates. The menu is told
    // which control popped it.
    const QPoint p = b->mapToGlobal(QPoint(0, b->height()));
    dropdownMenu_->SetPopupComponent(this);
    dropdownMenu_->Popup(p.x(), p.y());
}

void TToolButton::Click() {
    // By the time clicked fires, the toolkit has already toggled the check state. A grouped button
    // that is now down runs SetDown so the others in its group are released.
    if (style_ == tbsCheck && grouped_ && Down()) SetDown(true);
    // A button whose only job is its menu drops the menu, as its arrow does.
    if (dropdownMenu_ && !OnClick) {
        DropDown();
        return;
    }
    TControl::Click();
}

// Separators lose text and icon. Any other button shows its caption when it has no bar or the bar
// shows captions, and its icon only when the bar's image list has that index. The toolkit style is
// chosen from those two: text under icon, text only, or icon only.
void TToolButton::Refresh() {
    auto* b = ToolWidget(this);
    auto* bar = dynamic_cast<TToolBar*>(Parent());
    if (style_ == tbsSeparator || style_ == tbsDivider) {
        b->setText("");
        b->setIcon(QIcon());
        return;
    }
    bool captions = !bar || bar->ShowCaptions();
    b->setText(captions ? ToQt(d_->text) : QString());
    QIcon icon;
    if (bar && bar->Images() && imageIndex_ >= 0 && imageIndex_ < bar->Images()->Count())
        icon = QIcon(QPixmap::fromImage(ImageListImage(bar->Images(), imageIndex_)));
    b->setIcon(icon);
    b->setToolButtonStyle(captions && !icon.isNull() ? Qt::ToolButtonTextUnderIcon
                          : captions                 ? Qt::ToolButtonTextOnly
                                                     : Qt::ToolButtonIconOnly);
}

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

void TToolBar::SetImages(TImageList* v) {
    images_ = v;
    for (int i = 0; i < ButtonCount(); ++i) Buttons(i)->Refresh();
}

void TToolBar::SetShowCaptions(bool v) {
    showCaptions_ = v;
    for (int i = 0; i < ButtonCount(); ++i) Buttons(i)->Refresh();
    Realign();
}

void TToolBar::SetFlat(bool v) {
    flat_ = v;
    // Buttons are raised only when the bar is flat and not focused, so focus always shows raised
    // buttons.
    for (int i = 0; i < ButtonCount(); ++i) ToolWidget(Buttons(i))->setAutoRaise(v && !focusedBar_);
}

TToolButton* TToolBar::dropDownButton() const {
    // Through the children once: counting and indexing the buttons for each
    // made every button added cost the cube of the bar's length.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && b->DropdownMenu() && b->Visible() && b->Enabled())
            return b;
    return nullptr;
}

// Tool buttons take no focus, so a bar with a drop-down menu takes it for
// them: Tab reaches the bar and a key drops the menu.
void TToolBar::updateKeyboardAccess() {
    const bool reachable = dropDownButton() != nullptr;
    d_->widget->setFocusPolicy(reachable ? Qt::TabFocus : Qt::NoFocus);
    SetTabStop(reachable);
}

// The base handler runs first. Then Space, Enter or Down without Ctrl or Alt drops the first
// enabled, visible drop-down button, and Key is set to 0 so no one else acts on it.
void TToolBar::KeyDown(Word& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    if (Key != VK_SPACE && Key != VK_RETURN && Key != VK_DOWN) return;
    if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
    if (TToolButton* b = dropDownButton()) {
        Key = 0;
        b->DropDown();
    }
}

// The focused bar shows its buttons raised: a flat bar has no other mark.
void TToolBar::DoEnter() {
    // SetFlat is applied again so the buttons follow the new focus state; the same holds on exit.
    focusedBar_ = true;
    SetFlat(flat_);
    TWinControl::DoEnter();
}

void TToolBar::DoExit() {
    focusedBar_ = false;
    SetFlat(flat_);
    TWinControl::DoExit();
}

int TToolBar::ButtonCount() const {
    int n = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
    return n;
}

// Only tool buttons are counted among the children. With children [label, A, B], Buttons(1) is B.
// An index past the last button throws.
TToolButton* TToolBar::Buttons(int i) const {
    int n = 0;
    for (int k = 0; k < ControlCount(); ++k)
        if (auto* b = dynamic_cast<TToolButton*>(Controls(k)); b && n++ == i) return b;
    throw EListError("List index out of bounds (" + std::to_string(i) + ")");
}

namespace {

// The width a captioned button asks for. The toolkit lays its caption out
// again whenever the button's font or palette is touched, and every window
// puts the same captions in the same font on its bar: a width is measured
// once per process and found again by what it depends on, read before the
// button is polished: a width found again leaves the polish to the
// button's first showing.
int CaptionWidth(QToolButton* b) {
    // Buttons with an icon are measured directly each time; only caption-only buttons go through
    // the cache below.
    if (!b->icon().isNull()) return b->sizeHint().width();
    struct Look {
        QFont font;
        QString text;
        const QStyle* style;
        Qt::ToolButtonStyle buttonStyle;
        QToolButton::ToolButtonPopupMode popup;
        QSize iconSize;
        bool menu, autoRaise;
        bool operator==(const Look&) const = default;
    };
    // Captions are few; a bar fed ever new ones starts over.
    static TRecentValues<Look, int> measured(256);
    return measured.Get({b->font(), b->text(), b->style(), b->toolButtonStyle(), b->popupMode(), b->iconSize(),
                         b->menu() != nullptr, b->autoRaise()},
                        [&] {
                            // Polishing and measuring happen only when no width is found for this
                            // look.
                            b->ensurePolished();
                            return b->sizeHint().width();
                        });
}

} // namespace

// Visible tool buttons are placed in one row from the left edge plus 2, with nothing wrapped.
// Separators are 8 wide. A button is buttonWidth_ wide, or wider when captions are shown and its
// caption needs more. All buttons share buttonHeight_.
void TToolBar::AlignControls(TRect& r) {
    int x = r.Left + 2;
    for (int i = 0; i < ControlCount(); ++i) {
        auto* b = dynamic_cast<TToolButton*>(Controls(i));
        if (!b || !b->Visible()) continue;
        bool sep = b->Style() == tbsSeparator || b->Style() == tbsDivider;
        int w = sep ? 8 : showCaptions_ ? std::max(buttonWidth_, CaptionWidth(ToolWidget(b))) : buttonWidth_;
        b->SetBounds(x, r.Top + 2, w, buttonHeight_);
        x += w;
    }
    TWinControl::AlignControls(r);
}

// ------------------------------------------------------------ progress bar

static QProgressBar* Progress(const TControl* c) {
    return static_cast<QProgressBar*>(TControlPrivate::get(c)->widget.data());
}

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner, new TControlPrivate(NewWidget<QProgressBar>())) {
    auto* p = Progress(this);
    p->setRange(0, 100);
    p->setValue(0);
    p->setTextVisible(false);
    p->setFocusPolicy(Qt::NoFocus);
    d_->tabStop = false;
    SetBounds(0, 0, 150, 16);
}
int TProgressBar::Min() const { return Progress(this)->minimum(); }
void TProgressBar::SetMin(int v) { Progress(this)->setMinimum(v); }
int TProgressBar::Max() const { return Progress(this)->maximum(); }
void TProgressBar::SetMax(int v) { Progress(this)->setMaximum(v); }
int TProgressBar::Position() const { return Progress(this)->value(); }
// A position outside the range is clamped to the nearest end.
void TProgressBar::SetPosition(int v) { Progress(this)->setValue(std::clamp(v, Min(), Max())); }
void TProgressBar::StepIt() { StepBy(step_); }
void TProgressBar::StepBy(int delta) {
    // The class library wraps round to Min after Max.
    int v = Position() + delta;
    // Past Max, the position goes round to Min. With range 0 to 100, position 95 and a step of 10,
    // v is 105, which gives 0 + 5 - 1 = 4. A step below Min is only clamped by SetPosition.
    if (v > Max()) v = Min() + (v - Max()) - 1;
    SetPosition(v);
}

// ------------------------------------------------------------ up-down

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) {
    QWidget* w = d_->widget;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The control's bounds are its own (beside an edit, the edit's height):
    // the buttons' minimum must not stretch it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto* up = new QToolButton(w);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(w);
    down->setArrowType(Qt::DownArrow);
    for (auto* b : {up, down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Half of an edit's height each: the style's own minimum is taller
        // and pushed the lower arrow out of the box.
        b->setMinimumSize(1, 1);
        b->setIconSize(QSize(7, 4));
        layout->addWidget(b);
    }
    // The upper arrow steps forward (btNext), the lower one back.
    QObject::connect(up, &QToolButton::clicked, up, [this] { DispatchSafely(this, [this] { ClickButton(btNext); }); });
    QObject::connect(down, &QToolButton::clicked, down,
                     [this] { DispatchSafely(this, [this] { ClickButton(btPrev); }); });
    d_->clickOnRelease = false;
    SetBounds(0, 0, 15, 21);
}

int TUpDown::Position() const {
    // With an associate the typed text is the position, when it is a number.
    if (associate_) {
        bool ok = false;
        int v = ToQt(associate_->Text()).trimmed().toInt(&ok);
        if (ok) return std::clamp(v, min_, max_);
    }
    return pos_;
}

void TUpDown::SetPosition(int v) {
    // The limits are ordered before clamping, so a range given high-to-low still clamps. The
    // associate's text is rewritten to the clamped number.
    pos_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (associate_) associate_->SetText(std::to_string(pos_));
}

void TUpDown::SetAssociate(TWinControl* v) {
    associate_ = v;
    if (v) {
        // The control moves to the right edge of its associate, with the associate's top and
        // height, and the associate shows the current position.
        SetBounds(v->Left() + v->Width(), v->Top(), Width(), v->Height());
        v->SetText(std::to_string(pos_));
    }
}

// OnChanging is only told; it has no way to stop the step. The position read may come from the
// associate's text. A step past a limit wraps to the other end or stops at the limit: with a range
// of 0 to 10, position 9 and increment 2 give 11, which becomes 0 with wrap and 10 without.
void TUpDown::ClickButton(TUDBtnType b) {
    if (OnChanging) OnChanging(this);
    int p = Position();
    int next = b == btNext ? p + increment_ : p - increment_;
    if (next > max_) next = wrap_ ? min_ : max_;
    if (next < min_) next = wrap_ ? max_ : min_;
    SetPosition(next);
    if (OnClick) OnClick(this, b);
}

// ------------------------------------------------------------ date picker

static QDateTimeEdit* DateEdit(const TControl* c) {
    return static_cast<QDateTimeEdit*>(TControlPrivate::get(c)->widget.data());
}

namespace {

// Typing a date into the picker, field by field as the class library's
// picker takes it: digits fill the field under the caret (year 4, month and
// day 2), a full field or a separator moves on to the next, and the date
// is checked as a whole once typed. The toolkit's own section editing lost
// a typed year after Home and turned impossible dates into others
// (2027-13-45 became 2026-01-04), so the digits never reach it.
//
//   idle --digit/separator--> typing --last field, other key, focus out-->
//   idle (the typed date, or, when it is impossible, the message and the
//   date from before the typing)
class DateTyping : public QObject {
public:
    // The filter object is a child of the edit, so it is freed with the picker.
    explicit DateTyping(QDateTimeEdit* edit) : QObject(edit), edit_(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Leaving the picker ends the typing, and the focus change still goes through.
        if (e->type() == QEvent::FocusOut) {
            finish();
            return false;
        }
        // Only formats that show a day are taken over, so a time-only picker keeps the toolkit's
        // own editing.
        if (e->type() != QEvent::KeyPress || !(edit_->displayedSections() & QDateTimeEdit::DaySection)) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Only ASCII digits without Ctrl or Alt count as typing; full-width or other Unicode
        // digits do not.
        if (plain && text.size() == 1 && text[0].unicode() < 128 && text[0].isDigit()) {
            digit(text[0]);
            return true;
        }
        if (plain && text.size() == 1 && QStringLiteral("-/. ").contains(text[0])) {
            separator();
            return true;
        }
        // Any other key ends the typing first; a refused date keeps it.
        return !finish();
    }

private:
    int count() const { return edit_->sectionCount(); }
    // Runs once per typing run. It keeps the date shown before the typing, for refusal and for
    // fields not typed, and starts at the field under the caret.
    void begin() {
        if (typing_) return;
        typing_ = true;
        before_ = edit_->date();
        field_ = std::max(0, edit_->currentSectionIndex());
        typed_ = {};
        digits_.clear();
        afterFullField_ = false;
    }
    // In a yyyy-MM-dd picker, typing 2027 fills the year and moves on to the month; two digits
    // fill a month or a day.
    void digit(QChar c) {
        begin();
        afterFullField_ = false;
        if (field_ >= count()) return;
        digits_ += c;
        const int width = edit_->sectionAt(field_) == QDateTimeEdit::YearSection ? 4 : 2;
        if (digits_.size() < width) return;
        // A separator typed right after a full field belongs to that field.
        if (endField()) afterFullField_ = typing_;
    }
    // Pending digits end their field early: 3 then "-" gives month 3. With no digits, a separator
    // moves to the next field, unless it comes right after a full field, in which case it is
    // swallowed.
    void separator() {
        begin();
        if (!digits_.isEmpty()) {
            endField();
        } else if (!afterFullField_ && field_ < count()) {
            ++field_;
            select();
        }
        afterFullField_ = false;
    }
    // Takes the field's digits and moves on; the date is shown as soon as
    // it is one. False when it was the last field and the date is
    // impossible (refused).
    bool endField() {
        if (digits_.isEmpty() || field_ >= count()) return true;
        const int v = digits_.toInt();
        digits_.clear();
        switch (edit_->sectionAt(field_)) {
        case QDateTimeEdit::YearSection: typed_.year = v; break;
        case QDateTimeEdit::MonthSection: typed_.month = v; break;
        case QDateTimeEdit::DaySection: typed_.day = v; break;
        default: break;
        }
        ++field_;
        // Fields not typed yet take the values of the earlier date. So with 2026-01-31 shown,
        // typing month 02 gives 2026-02-31, which is not shown until a day makes it valid.
        if (typedDate().isValid()) edit_->setDate(typedDate());
        if (field_ >= count()) return finish();
        select();
        return true;
    }
    QDate typedDate() const {
        return QDate(typed_.year.value_or(before_.year()), typed_.month.value_or(before_.month()),
                     typed_.day.value_or(before_.day()));
    }
    void select() {
        if (field_ < count()) edit_->setCurrentSectionIndex(field_);
    }
    // Ends the typing; false when the typed date is impossible (refused).
    bool finish() {
        // typing_ is checked twice. Ending the pending digits on the last field calls finish
        // itself, which may already have ended or refused the typing.
        if (!typing_) return true;
        if (!digits_.isEmpty() && !endField()) return false;
        if (!typing_) return true;
        typing_ = false;
        if (!typedDate().isValid()) {
            refuse();
            return false;
        }
        edit_->setDate(typedDate());
        return true;
    }
    void refuse() {
        typing_ = false;
        digits_.clear();
        edit_->setDate(before_);
        // The earlier date is put back before the message is shown. Focus then returns to the
        // first field so the date can be typed again.
        TDialogSeam::Instance().MessageBox("日期不合法,请重新输入!", "提示", MB_OK | MB_ICONWARNING);
        edit_->setFocus();
        edit_->setCurrentSectionIndex(0);
    }

    struct Fields {
        std::optional<int> year, month, day;
    };
    QDateTimeEdit* edit_;
    bool typing_ = false;
    bool afterFullField_ = false;
    QDate before_;
    int field_ = 0;
    Fields typed_;
    QString digits_;
};

} // namespace

TDateTimePicker::TDateTimePicker(TComponent* AOwner)
    : TWinControl(AOwner, new TControlPrivate(NewWidget<QDateTimeEdit>())) {
    auto* e = DateEdit(this);
    e->setCalendarPopup(true);
    e->setFocusPolicy(Qt::StrongFocus);
    // A new picker starts at the current date and time.
    e->setDateTime(QDateTime(QDate::currentDate(), QTime::currentTime()));
    d_->parentColor = false;
    d_->color = clWindow;
    d_->applyColor();
    d_->clickOnRelease = false;
    applyFormat();
    new DateTyping(e);
    QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e, [this](const QDateTime&) {
        DispatchSafely(this, [this] {
            if (OnChange) OnChange(this);
        });
    });
    SetBounds(0, 0, 186, 21);
}

void TDateTimePicker::applyFormat() {
    auto* e = DateEdit(this);
    if (kind_ == dtkTime)
        e->setDisplayFormat("HH:mm:ss");
    else
        e->setDisplayFormat(dateFormat_ == dfShort ? "yyyy-MM-dd" : QString::fromUtf8("yyyy'年'M'月'd'日'"));
    // The calendar drops down only for a date picker, not for a time picker.
    e->setCalendarPopup(kind_ == dtkDate);
}

TDateTime TDateTimePicker::Date() const { return std::floor(double(DateTime())); }
// The time of day is kept. With 45000.5 shown, SetDate(45100.9) gives 45100 + 0.5; SetTime keeps
// the day in the same way.
void TDateTimePicker::SetDate(TDateTime v) { SetDateTime(std::floor(double(v)) + (double(Time()))); }
TDateTime TDateTimePicker::Time() const {
    double v = DateTime();
    return v - std::floor(v);
}
void TDateTimePicker::SetTime(TDateTime v) { SetDateTime(double(Date()) + (double(v) - std::floor(double(v)))); }
TDateTime TDateTimePicker::DateTime() const { return FromQDateTime(DateEdit(this)->dateTime()); }
void TDateTimePicker::SetDateTime(TDateTime v) { DateEdit(this)->setDateTime(ToQDateTime(v)); }
void TDateTimePicker::SetKind(TDateTimeKind v) {
    kind_ = v;
    applyFormat();
}
void TDateTimePicker::SetDateFormat(TDTDateFormat v) {
    dateFormat_ = v;
    applyFormat();
}
TDateTime TDateTimePicker::MinDate() const { return FromQDateTime(DateEdit(this)->minimumDateTime()); }
void TDateTimePicker::SetMinDate(TDateTime v) { DateEdit(this)->setMinimumDateTime(ToQDateTime(v)); }
TDateTime TDateTimePicker::MaxDate() const { return FromQDateTime(DateEdit(this)->maximumDateTime()); }
void TDateTimePicker::SetMaxDate(TDateTime v) { DateEdit(this)->setMaximumDateTime(ToQDateTime(v)); }

// ------------------------------------------------------------ month calendar

static QCalendarWidget* Calendar(const TControl* c) {
    return static_cast<QCalendarWidget*>(TControlPrivate::get(c)->widget.data());
}

TMonthCalendar::TMonthCalendar(TComponent* AOwner)
    : TWinControl(AOwner, new TControlPrivate(NewWidget<QCalendarWidget>())) {
    auto* cal = Calendar(this);
    cal->setFocusPolicy(Qt::StrongFocus);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    d_->clickOnRelease = false;
    // Double click and Enter on a day both "activate" it.
    QObject::connect(cal, &QCalendarWidget::activated, cal,
                     [this](QDate) { DispatchSafely(this, [this] { DblClick(); }); });
    QObject::connect(cal, &QCalendarWidget::clicked, cal, [this](QDate) { DispatchSafely(this, [this] { Click(); }); });
    QObject::connect(cal, &QCalendarWidget::selectionChanged, cal, [this] {
        DispatchSafely(this, [this] {
            if (OnChange) OnChange(this);
        });
    });
    // The calendar's own view gets the mouse; the bridge must see its keys.
    if (auto* view = cal->findChild<QAbstractItemView*>()) d_->bridge(view);
    SetBounds(0, 0, 191, 154);
}

// The selection is turned into whole days since the epoch, so Date has no time of day.
TDateTime TMonthCalendar::Date() const { return double(kEpoch.daysTo(Calendar(this)->selectedDate())); }
void TMonthCalendar::SetDate(TDateTime v) {
    Calendar(this)->setSelectedDate(kEpoch.addDays(qint64(std::floor(double(v)))));
}

// The rect is that of the day grid, in the calendar's own coordinates. Without a grid view, it is
// the whole client area.
TRect TMonthCalendar::DayTableRect() const {
    QWidget* cal = Calendar(this);
    QWidget* view = cal->findChild<QAbstractItemView*>();
    if (!view) return ClientRect();
    const QPoint p = view->mapTo(cal, QPoint(0, 0));
    return Rect(p.x(), p.y(), p.x() + view->width(), p.y() + view->height());
}

// Key messages are rebuilt as Qt key events and sent to the day grid, so keys reach the grid. The
// modifier bits are read from LParam at the positions of ssShift, ssAlt and ssCtrl. Every other
// message goes to the base handler.
void TMonthCalendar::WndProc(TMessage& m) {
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_KEYUP) {
        QWidget* view = Calendar(this)->findChild<QAbstractItemView*>();
        if (!view) view = Calendar(this);
        TShiftState shift;
        for (auto i : {ssShift, ssAlt, ssCtrl})
            if (m.LParam & (1 << i)) shift << i;
        QKeyEvent ev(m.Msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, VKToQtKey(Word(m.WParam)),
                     ModifiersOf(shift));
        QCoreApplication::sendEvent(view, &ev);
        return;
    }
    TWinControl::WndProc(m);
}

// ------------------------------------------------------------ tree view

namespace {
// The item data role under which each Qt item carries a pointer to its TTreeNode.
constexpr int kNodeRole = Qt::UserRole + 77;
} // namespace

static QTreeWidget* Tree(const TTreeView* t) {
    return static_cast<QTreeWidget*>(TControlPrivate::get(t)->widget.data());
}

namespace {

// The items lie on the tree's viewport, which receives the presses: the
// mouse events (a double-click on a node among them) are taken there, in
// the items' coordinates, or they never reach the control.
class TreePrivate : public TControlPrivate {
public:
    TreePrivate() : TControlPrivate(NewWidget<QTreeWidget>()) {}
    QWidget* mouseTarget() const override { return static_cast<QTreeWidget*>(widget.data())->viewport(); }
};

} // namespace

TTreeView::TTreeView(TComponent* AOwner)
    : TWinControl(AOwner, new TreePrivate()), items_(std::make_unique<TTreeNodes>(this)) {
    auto* t = Tree(this);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->setFocusPolicy(Qt::StrongFocus);
    t->setRootIsDecorated(true);
    d_->parentColor = false;
    d_->color = clWindow;
    d_->applyColor();
    d_->bridge(t->viewport());
    d_->clickOnRelease = true;
    // OnChange gets the node of the new current item, or nullptr when nothing is current.
    QObject::connect(t, &QTreeWidget::currentItemChanged, t, [this](QTreeWidgetItem* cur, QTreeWidgetItem*) {
        TTreeNode* n = NodeOfItem(cur);
        DispatchSafely(this, [&] {
            if (OnChange) OnChange(this, n);
        });
    });
    QObject::connect(t, &QTreeWidget::itemExpanded, t, [this, t](QTreeWidgetItem* it) {
        // expanding_ guards against re-entry. Undoing a vetoed expand emits itemCollapsed, which
        // would otherwise ask OnCollapsing; the same holds the other way round.
        if (expanding_) return;
        TTreeNode* n = NodeOfItem(it);
        bool allow = true;
        DispatchSafely(this, [&] {
            if (OnExpanding) OnExpanding(this, n, allow);
        });
        if (!allow) {
            expanding_ = true;
            t->collapseItem(it);
            expanding_ = false;
            return;
        }
        DispatchSafely(this, [&] {
            if (OnExpanded) OnExpanded(this, n);
        });
    });
    QObject::connect(t, &QTreeWidget::itemCollapsed, t, [this, t](QTreeWidgetItem* it) {
        if (expanding_) return;
        TTreeNode* n = NodeOfItem(it);
        bool allow = true;
        DispatchSafely(this, [&] {
            if (OnCollapsing) OnCollapsing(this, n, allow);
        });
        if (!allow) {
            expanding_ = true;
            t->expandItem(it);
            expanding_ = false;
            return;
        }
        DispatchSafely(this, [&] {
            if (OnCollapsed) OnCollapsed(this, n);
        });
    });
    // Only EditText opens the editor: a double click is the program's.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QObject::connect(t, &QTreeWidget::itemChanged, t, [this](QTreeWidgetItem* it, int) {
        // itemChanged fires for any change to any item; only the item opened by EditText is
        // handled. editing_ is cleared before setFlags because changing the flags raises
        // itemChanged again, and the setText calls below are then ignored too.
        if (it != editing_) return;
        editing_ = nullptr;
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        TTreeNode* n = NodeOfItem(it);
        const std::string typed = FromQt(it->text(0));
        // The handler sees the node as it was, the typed text in S.
        it->setText(0, ToQt(editingOld_));
        std::string s = typed;
        DispatchSafely(this, [&] {
            if (OnEdited) OnEdited(this, n, s);
        });
        it->setText(0, ToQt(s));
    });
    QObject::connect(t->itemDelegate(), &QAbstractItemDelegate::closeEditor, t, [this](QWidget*, auto) {
        // Esc: nothing was changed, so itemChanged never came. A flag
        // change is an itemChanged too: the edit is over before it.
        auto* it = static_cast<QTreeWidgetItem*>(std::exchange(editing_, nullptr));
        if (it) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    });
    SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView() {
    // Emptying moves the current node: the form's other controls that the
    // handlers touch may be gone already.
    OnChange = nullptr;
    OnEdited = nullptr;
    items_->Clear();
}

TTreeNode* TTreeView::NodeOfItem(void* item) const {
    auto* it = static_cast<QTreeWidgetItem*>(item);
    if (!it) return nullptr;
    // The node pointer stored by make. An item without one, or no item at all, gives nullptr.
    return static_cast<TTreeNode*>(it->data(0, kNodeRole).value<void*>());
}

TTreeNode* TTreeView::Selected() const { return NodeOfItem(Tree(this)->currentItem()); }
void TTreeView::SetSelected(TTreeNode* v) {
    Tree(this)->setCurrentItem(v ? static_cast<QTreeWidgetItem*>(v->item_) : nullptr);
}
TTreeNode* TTreeView::GetNodeAt(int X, int Y) const { return NodeOfItem(Tree(this)->itemAt(X, Y)); }
bool TTreeView::ShowRoot() const { return Tree(this)->rootIsDecorated(); }
void TTreeView::SetShowRoot(bool v) { Tree(this)->setRootIsDecorated(v); }
static void Flatten(const std::vector<TTreeNode*>& list, std::vector<TTreeNode*>& out);
void TTreeView::FullExpand() {
    std::vector<TTreeNode*> all;
    Flatten(items_->roots_, all);
    // Flatten lists every node, parents before children, so each node is expanded after its
    // parent.
    for (TTreeNode* n : all) n->SetExpanded(true);
}
void TTreeView::FullCollapse() { Tree(this)->collapseAll(); }

// Nodes

TTreeNodes::~TTreeNodes() { Clear(); }

// Each node and its Qt item are created together and point at each other through the role. The
// index is clamped to the sibling range: -5 becomes 0, and 99 with three siblings becomes 3, the
// end. The node list and the widget get the same index, so their orders match.
TTreeNode* TTreeNodes::make(TTreeNode* parent, int index, const std::string& s, void* data) {
    auto* n = new TTreeNode;
    n->owner_ = owner_;
    n->parent_ = parent;
    n->data_ = data;
    auto* it = new QTreeWidgetItem(QStringList{ToQt(s)});
    it->setData(0, kNodeRole, QVariant::fromValue<void*>(n));
    n->item_ = it;
    auto& list = parent ? parent->children_ : roots_;
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, n);
    if (parent)
        static_cast<QTreeWidgetItem*>(parent->item_)->insertChild(index, it);
    else
        Tree(owner_)->insertTopLevelItem(index, it);
    return n;
}

void TTreeNodes::destroy(TTreeNode* n) {
    // The children are walked over a copy, because destroying a child erases it from this list.
    // Deleting the QTreeWidgetItem takes it out of the widget.
    for (TTreeNode* c : std::vector<TTreeNode*>(n->children_)) destroy(c);
    n->children_.clear();
    auto& list = n->parent_ ? n->parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), n), list.end());
    delete static_cast<QTreeWidgetItem*>(n->item_);
    delete n;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const std::string& s) { return AddObject(sibling, s, nullptr); }
// The new node goes last among the siblings of sibling. A null sibling appends a root.
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const std::string& s, void* data) {
    TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
    int count = parent ? parent->Count() : int(roots_.size());
    return make(parent, count, s, data);
}
TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::string& s) { return AddChildObject(parent, s, nullptr); }
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const std::string& s, void* data) {
    // A null parent adds the node as the last root.
    return make(parent, parent ? parent->Count() : int(roots_.size()), s, data);
}
TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const std::string& s) {
    if (!sibling) return make(nullptr, int(roots_.size()), s, nullptr);
    // The new node takes sibling's place, so it lands just before it; a null sibling appends a
    // root.
    return make(sibling->parent_, sibling->Index(), s, nullptr);
}
void TTreeNodes::Delete(TTreeNode* node) {
    if (node) destroy(node);
}
void TTreeNodes::Clear() {
    // The widget is emptied at once: taking its items out one by one costs
    // the model a pass for each, and a tree of 10,000 nodes took seconds.
    std::vector<TTreeNode*> roots;
    // roots_ is emptied before the widget, so handlers raised while the widget clears see no
    // nodes. The widget's clear frees every item, and the nodes are then deleted without touching
    // their items.
    roots.swap(roots_);
    Tree(owner_)->clear();
    std::function<void(TTreeNode*)> drop = [&drop](TTreeNode* n) {
        for (TTreeNode* c : n->children_) drop(c);
        delete n;
    };
    for (TTreeNode* n : roots) drop(n);
}

// Nodes come out parent first, then the parent's descendants: A(A1,A2),B gives A, A1, A2, B.
static void Flatten(const std::vector<TTreeNode*>& list, std::vector<TTreeNode*>& out) {
    for (TTreeNode* n : list) {
        out.push_back(n);
        std::vector<TTreeNode*> kids;
        for (int i = 0; i < n->Count(); ++i) kids.push_back(n->Item(i));
        Flatten(kids, out);
    }
}

int TTreeNodes::Count() const {
    std::vector<TTreeNode*> all;
    // Count and Item(i) flatten the whole tree on each call, so indexing every node in a loop
    // costs the square of the tree's size.
    Flatten(roots_, all);
    return int(all.size());
}

TTreeNode* TTreeNodes::Item(int i) const {
    std::vector<TTreeNode*> all;
    Flatten(roots_, all);
    if (i < 0 || i >= int(all.size())) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return all[size_t(i)];
}

// The calls do not count: one EndUpdate turns painting back on after any number of BeginUpdate
// calls.
void TTreeNodes::BeginUpdate() { Tree(owner_)->setUpdatesEnabled(false); }
void TTreeNodes::EndUpdate() { Tree(owner_)->setUpdatesEnabled(true); }

void TTreeNode::EditText() {
    auto* it = static_cast<QTreeWidgetItem*>(item_);
    QTreeWidget* t = it->treeWidget();
    // A node whose item is not in a tree cannot be edited.
    if (!t) return;
    it->setFlags(it->flags() | Qt::ItemIsEditable);
    // The old text stands until the edit ends.
    owner_->editing_ = it;
    owner_->editingOld_ = Text();
    t->setCurrentItem(it);
    t->editItem(it, 0);
}

std::string TTreeNode::Text() const { return FromQt(static_cast<QTreeWidgetItem*>(item_)->text(0)); }
void TTreeNode::SetText(const std::string& v) { static_cast<QTreeWidgetItem*>(item_)->setText(0, ToQt(v)); }
TTreeNode* TTreeNode::Item(int i) const {
    if (i < 0 || i >= Count()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return children_[size_t(i)];
}
int TTreeNode::Index() const {
    const auto& list = parent_ ? parent_->children_ : owner_->items_->roots_;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}
int TTreeNode::Level() const { return parent_ ? parent_->Level() + 1 : 0; }
int TTreeNode::AbsoluteIndex() const {
    std::vector<TTreeNode*> all;
    Flatten(owner_->items_->roots_, all);
    return int(std::find(all.begin(), all.end(), this) - all.begin());
}
bool TTreeNode::HasChildren() const {
    auto* it = static_cast<QTreeWidgetItem*>(item_);
    // True for real children, or for a node whose expand mark is forced with SetHasChildren(true)
    // before its children are loaded.
    return it->childCount() > 0 || it->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}
void TTreeNode::SetHasChildren(bool v) {
    static_cast<QTreeWidgetItem*>(item_)->setChildIndicatorPolicy(v ? QTreeWidgetItem::ShowIndicator
                                                                    : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}
bool TTreeNode::Expanded() const { return static_cast<QTreeWidgetItem*>(item_)->isExpanded(); }
void TTreeNode::SetExpanded(bool v) { static_cast<QTreeWidgetItem*>(item_)->setExpanded(v); }
void TTreeNode::Expand(bool recurse) {
    // Each parent is expanded before its children, over a copy of the children list.
    SetExpanded(true);
    if (recurse)
        for (TTreeNode* c : std::vector<TTreeNode*>(children_)) c->Expand(true);
}
void TTreeNode::Collapse(bool recurse) {
    // Children collapse before their parent.
    if (recurse)
        for (TTreeNode* c : children_) c->Collapse(true);
    SetExpanded(false);
}
bool TTreeNode::Selected() const { return Tree(owner_)->currentItem() == item_; }
void TTreeNode::SetSelected(bool v) {
    // Unselecting clears the current item only when this node is the current one.
    if (v)
        Tree(owner_)->setCurrentItem(static_cast<QTreeWidgetItem*>(item_));
    else if (Selected())
        Tree(owner_)->setCurrentItem(nullptr);
}
TTreeNode* TTreeNode::GetNextSibling() const {
    const auto& list = parent_ ? parent_->children_ : owner_->items_->roots_;
    int i = Index();
    return i + 1 < int(list.size()) ? list[size_t(i + 1)] : nullptr;
}
TTreeNode* TTreeNode::GetPrevSibling() const {
    const auto& list = parent_ ? parent_->children_ : owner_->items_->roots_;
    int i = Index();
    return i > 0 ? list[size_t(i - 1)] : nullptr;
}
TTreeNode* TTreeNode::GetNext() const {
    // Pre-order, the same order as Flatten: the first child, else the next sibling of this node or
    // of its nearest ancestor that has one, else nullptr after the last node.
    if (!children_.empty()) return children_.front();
    for (const TTreeNode* n = this; n; n = n->parent_)
        if (TTreeNode* s = n->GetNextSibling()) return s;
    return nullptr;
}
void TTreeNode::MakeVisible() { Tree(owner_)->scrollToItem(static_cast<QTreeWidgetItem*>(item_)); }
void TTreeNode::Delete() { owner_->items_->Delete(this); }
void TTreeNode::DeleteChildren() {
    // The loop runs over a copy, because each destroy erases the child from children_.
    for (TTreeNode* c : std::vector<TTreeNode*>(children_)) owner_->items_->destroy(c);
}
