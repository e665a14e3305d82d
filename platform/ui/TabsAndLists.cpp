// The tab control and the report-style list view, on a Qt tab bar and a
// tree widget without branches.
#include "TabsAndLists.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>

#include "Controls_p.h"

// ------------------------------------------------------------ tab control

namespace {
// The control's widget holds two children, the tab bar across the top and the client area below
// it. place lays them out again on every resize of the widget.
class TabControlPrivate : public TControlPrivate {
public:
    TabControlPrivate() : TControlPrivate(NewWidget<QWidget>()) {
        bar = new QTabBar(widget);
        bar->setDrawBase(true);
        bar->setExpanding(false);
        bar->setFocusPolicy(Qt::NoFocus);
        area = new QWidget(widget);
        widget->installEventFilter(this);
    }
    QWidget* client() const override { return area; }
    QWidget* mouseTarget() const override { return bar; }
    // Returning true keeps presses and double clicks from reaching the QTabBar itself, so its
    // current tab changes only through sync. Only a left single press asks for a tab; tabAt gives
    // -1 off the tabs, and pressed ignores that.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == widget && e->type() == QEvent::Resize) place();
        // The bar's own press would choose the tab without asking: the
        // control chooses it, then the press goes on as the control's.
        if (o == bar && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton && e->type() == QEvent::MouseButtonPress && pressed)
                pressed(bar->tabAt(me->position().toPoint()));
            TControlPrivate::eventFilter(o, e);
            return true;
        }
        return TControlPrivate::eventFilter(o, e);
    }
    void place() {
        // With no tabs the bar gets zero height and the area takes the whole widget. Otherwise a
        // 193-pixel-high widget with a 24-pixel bar hint puts the area at y 24 with height 169,
        // clamped at 0 when the widget is shorter than the bar.
        int h = bar->count() ? bar->sizeHint().height() : 0;
        bar->setGeometry(0, 0, widget->width(), h);
        area->setGeometry(0, h, widget->width(), std::max(0, widget->height() - h));
    }
    std::function<void(int)> pressed;
    QTabBar* bar;
    QWidget* area;
};
} // namespace

static TabControlPrivate* TCD(const TTabControl* t) {
    return static_cast<TabControlPrivate*>(TControlPrivate::get(t));
}

TTabControl::TTabControl(TComponent* AOwner) : TWinControl(AOwner, new TabControlPrivate) {
    auto* d = TCD(this);
    d->widget->setFocusPolicy(Qt::NoFocus);
    d->tabStop = false;
    // Bar presses reach the private pressed member through DispatchSafely, with the index of the
    // tab under the pointer.
    d->pressed = [this](int tab) { DispatchSafely(this, [&] { pressed(tab); }); };
    SetBounds(0, 0, 289, 193);
    d->place();
}

TTabControl::~TTabControl() = default;

// Rebuilds the QTabBar from tabs_ and tabIndex_, which every mutator edits before calling this.
// Extra tabs are dropped from the end, existing ones renamed and missing ones appended, so three
// tabs synced to two captions lose the last. The blocker keeps the bar's signals quiet meanwhile,
// and place runs last because the bar's height depends on whether any tab is left.
void TTabControl::sync() {
    auto* d = TCD(this);
    QSignalBlocker block(d->bar);
    while (d->bar->count() > int(tabs_.size())) d->bar->removeTab(d->bar->count() - 1);
    for (int i = 0; i < int(tabs_.size()); ++i) {
        if (i < d->bar->count())
            d->bar->setTabText(i, ToQt(tabs_[size_t(i)]));
        else
            d->bar->addTab(ToQt(tabs_[size_t(i)]));
    }
    d->bar->setCurrentIndex(tabIndex_);
    d->place();
}

void TTabControl::SetTabs(const std::vector<std::string>& captions) {
    tabs_ = captions;
    // Keeps the choice in range: a choice of 4 with two captions becomes 1, an empty list gives
    // -1, and with none chosen a non-empty list chooses tab 0.
    if (tabIndex_ >= TabCount()) tabIndex_ = TabCount() - 1;
    if (tabIndex_ < 0 && TabCount() > 0) tabIndex_ = 0;
    sync();
}

void TTabControl::InsertTab(int index, const std::string& caption) {
    index = std::clamp(index, 0, TabCount());
    tabs_.insert(tabs_.begin() + index, caption);
    // Inserting with none chosen chooses tab 0; inserting at or before the chosen tab shifts it
    // right so the same caption stays chosen, e.g. chosen 1, insert at 1, gives 2.
    if (tabIndex_ < 0)
        tabIndex_ = 0;
    else if (index <= tabIndex_)
        ++tabIndex_;
    sync();
}

void TTabControl::DeleteTab(int index) {
    if (index < 0 || index >= TabCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    tabs_.erase(tabs_.begin() + index);
    // Deleting before the chosen tab shifts it left. Deleting the chosen tab keeps its index, so
    // the next tab takes its place, unless it was last: chosen 2 of three, delete 2, gives 1, and
    // deleting the only tab gives -1.
    if (index < tabIndex_ || tabIndex_ >= TabCount()) --tabIndex_;
    sync();
}

std::string TTabControl::TabCaption(int index) const {
    if (index < 0 || index >= TabCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return tabs_[size_t(index)];
}

void TTabControl::SetTabCaption(int index, const std::string& caption) {
    if (index < 0 || index >= TabCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    tabs_[size_t(index)] = caption;
    sync();
}

void TTabControl::MoveTab(int from, int to) {
    // Out-of-range indexes and a move onto itself do nothing, without throwing.
    if (from < 0 || from >= TabCount() || to < 0 || to >= TabCount() || from == to) return;
    std::string t = tabs_[size_t(from)];
    tabs_.erase(tabs_.begin() + from);
    tabs_.insert(tabs_.begin() + to, t);
    // Tabs A B C with B chosen (1): moving A from 0 to 2 gives B C A, and the choice follows B to
    // 0.
    if (tabIndex_ == from)
        tabIndex_ = to;
    else if (from < tabIndex_ && to >= tabIndex_)
        --tabIndex_;
    else if (from > tabIndex_ && to <= tabIndex_)
        ++tabIndex_;
    sync();
}

void TTabControl::SetTabIndex(int v) {
    // Accepts -1 to choose none and ignores other out-of-range values.
    if (v < -1 || v >= TabCount()) return;
    tabIndex_ = v;
    sync();
}

// The bar sits at the control's origin, so control coordinates serve as the bar's.
int TTabControl::IndexOfTabAt(int X, int Y) const { return TCD(this)->bar->tabAt(QPoint(X, Y)); }

TRect TTabControl::TabRect(int index) const {
    QRect r = TCD(this)->bar->tabRect(index);
    if (r.isEmpty()) return {};
    // Right and bottom are one past the last pixel. An index with no tab gives Qt an empty
    // rectangle, and so an empty TRect.
    return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

// Zero while there are no tabs, as place gives the bar no height then.
int TTabControl::TabHeight() const { return TCD(this)->bar->height(); }

void TTabControl::pressed(int tab) {
    if (tab < 0 || tab == tabIndex_ || !Enabled()) return;
    bool allow = true;
    // OnChanging may veto by setting allow to false; then neither the choice nor OnChange happens.
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    tabIndex_ = tab;
    sync();
    // OnChange fires after sync, so the bar already shows the new tab.
    if (OnChange) OnChange(this);
}

// ------------------------------------------------------------ list view

namespace {
// Role under which column 0 of each QTreeWidgetItem keeps a pointer back to its TListItem, used to
// turn Qt's current item or hit into the program's item.
constexpr int kItemRole = Qt::UserRole + 78;
// Mouse events come in the rows' coordinates, below the headers.
class ListViewPrivate : public TControlPrivate {
public:
    ListViewPrivate() : TControlPrivate(NewWidget<QTreeWidget>()) {}
    // Mouse events and GetItemAt both use the viewport's coordinates.
    QWidget* mouseTarget() const override { return static_cast<QTreeWidget*>(widget.data())->viewport(); }
};
} // namespace

static QTreeWidget* LV(const TListView* v) { return static_cast<QTreeWidget*>(TControlPrivate::get(v)->widget.data()); }
struct TListItemAccess {
    static QTreeWidgetItem* item(const TListItem* i) { return static_cast<QTreeWidgetItem*>(i->item_); }
};
static QTreeWidgetItem* QItem(const TListItem* i) { return TListItemAccess::item(i); }

void TListItem::SetCaption(const std::string& v) {
    caption_ = v;
    // Before the item is attached only the stored caption changes; AddItem sets it again once the
    // Qt item exists.
    if (item_) QItem(this)->setText(0, ToQt(v));
}

void TListItem::SetSubItems(const std::vector<std::string>& v) {
    subItems_ = v;
    if (!item_) return;
    for (size_t i = 0; i < v.size(); ++i) QItem(this)->setText(int(i + 1), ToQt(v[i]));
}

// A linear search of the owner's list; -1 for an item no view owns.
int TListItem::Index() const {
    if (!owner_) return -1;
    auto& all = owner_->items_;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == this) return int(i);
    return -1;
}

bool TListItem::Selected() const { return item_ && QItem(this)->isSelected(); }

void TListItem::SetSelected(bool v) {
    if (!item_ || !owner_) return;
    // syncing_ keeps selectionChanged from reporting this change made by code. In single selection
    // the other rows are cleared first so this one stands alone. remember then records the new
    // state for the next user choice to be compared against.
    owner_->syncing_ = true;
    if (v && !owner_->multiSelect_) LV(owner_)->clearSelection();
    QItem(this)->setSelected(v);
    owner_->syncing_ = false;
    owner_->remember();
}

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner, new ListViewPrivate) {
    auto* t = LV(this);
    t->setRootIsDecorated(false);
    t->setItemsExpandable(false);
    t->setUniformRowHeights(true);
    t->setColumnCount(0);
    t->setFocusPolicy(Qt::StrongFocus);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->header()->setStretchLastSection(false);
    d_->parentColor = false;
    d_->color = clWindow;
    d_->applyColor();
    d_->clickOnRelease = true;
    // Every selection change goes through selectionChanged, which drops those made while syncing_
    // is set.
    QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [this] { selectionChanged(); });
    SetBounds(0, 0, 250, 150);
}

TListView::~TListView() = default;

void TListView::AddColumn(const std::string& caption, int width) {
    auto* t = LV(this);
    // The new column takes index n; a view with two columns gets its third at index 2.
    const int n = t->columnCount();
    t->setColumnCount(n + 1);
    auto* head = t->headerItem();
    head->setText(n, ToQt(caption));
    t->setColumnWidth(n, width);
}

int TListView::ColumnCount() const { return LV(this)->columnCount(); }
std::string TListView::ColumnCaption(int index) const { return FromQt(LV(this)->headerItem()->text(index)); }

TListItem* TListView::AddItem(const std::string& caption, const std::vector<std::string>& subItems) {
    auto item = std::make_unique<TListItem>();
    item->owner_ = this;
    auto* q = new QTreeWidgetItem;
    q->setData(0, kItemRole, QVariant::fromValue<void*>(item.get()));
    item->item_ = q;
    item->SetCaption(caption);
    item->SetSubItems(subItems);
    // The add is bracketed by syncing_ so any selection signal it raises is ignored. remember runs
    // after push_back so wasSelected_ has one entry per item.
    syncing_ = true;
    LV(this)->addTopLevelItem(q);
    syncing_ = false;
    items_.push_back(std::move(item));
    remember();
    return items_.back().get();
}

TListItem* TListView::Items(int index) const {
    if (index < 0 || index >= ItemCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[size_t(index)].get();
}

void TListView::DeleteItem(int index) {
    // Items throws EListError for a bad index before anything changes; the Qt row is deleted
    // first, then the TListItem goes with the erase.
    TListItem* it = Items(index);
    syncing_ = true;
    delete QItem(it);
    syncing_ = false;
    items_.erase(items_.begin() + index);
    remember();
}

void TListView::Clear() {
    syncing_ = true;
    // clear deletes every Qt row; the TListItem objects go with items_.clear().
    LV(this)->clear();
    syncing_ = false;
    items_.clear();
    remember();
}

void TListView::SetMultiSelect(bool v) {
    multiSelect_ = v;
    LV(this)->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Rows are only ever appended, so items_ is in row order and this is the topmost selected row.
TListItem* TListView::Selected() const {
    for (auto& i : items_)
        if (i->Selected()) return i.get();
    return nullptr;
}

int TListView::SelCount() const {
    return int(std::count_if(items_.begin(), items_.end(), [](auto& i) { return i->Selected(); }));
}

TListItem* TListView::ItemFocused() const {
    QTreeWidgetItem* q = LV(this)->currentItem();
    // Qt's current item is the focus row, which need not be selected.
    return q ? static_cast<TListItem*>(q->data(0, kItemRole).value<void*>()) : nullptr;
}

void TListView::SetItemFocused(TListItem* item) {
    syncing_ = true;
    // NoUpdate moves the focus row without touching the selection; null clears it.
    LV(this)->setCurrentItem(item ? QItem(item) : nullptr, 0, QItemSelectionModel::NoUpdate);
    syncing_ = false;
}

int TListView::ItemIndex() const {
    TListItem* s = Selected();
    return s ? s->Index() : -1;
}

void TListView::SetItemIndex(int v) {
    syncing_ = true;
    // Any v outside the rows, -1 among them, leaves nothing selected and moves no focus.
    LV(this)->clearSelection();
    if (v >= 0 && v < ItemCount()) {
        QItem(items_[size_t(v)].get())->setSelected(true);
        LV(this)->setCurrentItem(QItem(items_[size_t(v)].get()), 0, QItemSelectionModel::NoUpdate);
    }
    syncing_ = false;
    remember();
}

TListItem* TListView::GetItemAt(int X, int Y) const {
    QTreeWidgetItem* q = LV(this)->itemAt(QPoint(X, Y));
    return q ? static_cast<TListItem*>(q->data(0, kItemRole).value<void*>()) : nullptr;
}

TRect TListView::ItemRect(int index) const {
    QRect r = LV(this)->visualItemRect(QItem(Items(index)));
    return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

// wasSelected_ keeps one flag per entry of items_, at the same index, as of the last call.
void TListView::remember() {
    wasSelected_.resize(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) wasSelected_[i] = items_[i]->Selected();
}

// Tells the handler of every row whose state the user's choice changed.
void TListView::selectionChanged() {
    if (syncing_) return;
    std::vector<bool> before = wasSelected_;
    // The snapshot is refreshed even without a handler, so a handler set later compares against
    // the current state.
    remember();
    if (!OnSelectItem) return;
    // Rows left first, then rows chosen, as a choice moving from one row to
    // another is told.
    std::vector<TListItem*> changed;
    // Two passes report deselected rows first. With row 0 selected and the user clicking row 2,
    // before is {1,0,0} and now {0,0,1}, giving row 0 with false, then row 2 with true. Rows past
    // the old snapshot count as changed.
    for (bool on : {false, true})
        for (size_t i = 0; i < items_.size(); ++i)
            if ((i >= before.size() || before[i] != wasSelected_[i]) && wasSelected_[i] == on)
                changed.push_back(items_[i].get());
    DispatchSafely(this, [&] {
        for (TListItem* it : changed) OnSelectItem(this, it, it->Selected());
    });
}
