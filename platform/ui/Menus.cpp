// Menus on QAction/QMenu. Shortcuts are shown in the menu text but run by
// the form's key pipeline (TMenu::IsShortCut), never by Qt's shortcut map,
// so a key never runs a command twice.
#include "Menus_p.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QKeySequence>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>
#include <memory>
#include <cctype>

#include "Activation_p.h"
#include "Canvas_p.h"
#include "Controls_p.h"
#include "ImgList_p.h"

namespace {
// Declared here because the style below looks items up through it, while its definition comes
// after MenuOwnerDrawStyle.
TMenuItem* ItemOfAction(const QAction* a);

// Lets an owner-drawn menu (TMenu::OwnerDraw) measure and paint its items
// through OnMeasureItem / OnDrawItem on a TCanvas; other items keep the
// style's look.
class OwnerDrawStyle : public QProxyStyle {
    // Paints a through its item's OnDrawItem when its menu is owner-drawn;
    // false when the style's own look is to be drawn.
    static bool drawItem(QAction* a, QPainter* p, const QWidget* w, const QRect& r, bool selected) {
        // Actions not made by a TMenuItem give no item, so they and items of menus without
        // OwnerDraw or without a handler keep the style's look.
        TMenuItem* item = ItemOfAction(a);
        if (!item || !item->OnDrawItem || !item->GetParentMenu() || !item->GetParentMenu()->OwnerDraw())
            return false;
        // A fresh canvas paints through the style's painter over the whole widget; the item's own
        // rectangle is passed to the handler separately.
        TCanvas canvas;
        CanvasPainterScope scope(&canvas, p, w->rect());
        DispatchSafely(item, [&] {
            // QRect's right and bottom are inclusive, so one is added to give the exclusive edges
            // Rect expects: QRect(10, 20, 100, 18) has right 109 and bottom 37, giving Rect(10,
            // 20, 110, 38).
            item->OnDrawItem(item, &canvas, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), selected);
        });
        return true;
    }

public:
    void drawControl(ControlElement el, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
        if (el == CE_MenuBarItem) {
            // A bar item is selected while the pointer is over it or its
            // menu is open.
            auto* bar = qobject_cast<const QMenuBar*>(w);
            // The option carries no action, so the bar item is found by the action under its
            // rectangle's centre.
            auto* mo = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
            if (bar && mo && drawItem(bar->actionAt(mo->rect.center()), p, w, mo->rect,
                                      mo->state & (State_Selected | State_Sunken)))
                return;
        }
        if (el == CE_MenuItem) {
            auto* menu = qobject_cast<const QMenu*>(w);
            auto* mo = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
            if (menu && mo) {
                // As for bar items, the action is found at the item rectangle's centre; here only
                // State_Selected counts as selected.
                QAction* a = menu->actionAt(mo->rect.center());
                TMenuItem* item = ItemOfAction(a);
                if (item && item->OnDrawItem && item->GetParentMenu() && item->GetParentMenu()->OwnerDraw()) {
                    TCanvas canvas;
                    CanvasPainterScope scope(&canvas, p, w->rect());
                    QRect r = mo->rect;
                    bool selected = mo->state & State_Selected;
                    DispatchSafely(item, [&] {
                        item->OnDrawItem(item, &canvas, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                                         selected);
                    });
                    return;
                }
            }
        }
        // Everything that is not an owner-drawn bar or menu item is drawn by the base style.
        QProxyStyle::drawControl(el, opt, p, w);
    }
    QSize sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                           const QWidget* w) const override {
        QSize s = QProxyStyle::sizeFromContents(ct, opt, size, w);
        // A bar item's width comes wholly from OnMeasureItem, starting at 0, while its height is
        // at least the style's: a handler leaving height 0 under a style height of 20 gives 20.
        if (ct == CT_MenuBarItem) {
            auto* mo = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
            auto* bar = qobject_cast<const QMenuBar*>(w);
            if (!mo || !bar) return s;
            // The option names no action, so the item is matched by text: the first owner-drawn
            // item whose action text equals the option's text gives the size, and later items with
            // the same text share it.
            for (QAction* a : bar->actions()) {
                TMenuItem* item = ItemOfAction(a);
                if (!item || !item->OnMeasureItem || !item->GetParentMenu() || !item->GetParentMenu()->OwnerDraw())
                    continue;
                if (a->text() != mo->text) continue;
                int width = 0, height = 0;
                TCanvas canvas;
                DispatchSafely(item, [&] { item->OnMeasureItem(item, &canvas, width, height); });
                return QSize(width, std::max(height, s.height()));
            }
            return s;
        }
        if (ct != CT_MenuItem) return s;
        auto* mo = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
        auto* menu = qobject_cast<const QMenu*>(w);
        if (!mo || !menu) return s;
        for (QAction* a : menu->actions()) {
            TMenuItem* item = ItemOfAction(a);
            if (!item || !item->OnMeasureItem || !item->GetParentMenu() || !item->GetParentMenu()->OwnerDraw())
                continue;
            if (a->text() != mo->text) continue;
            // Menu items start from the style's size, so a handler may change only one of the two
            // values.
            int width = s.width(), height = s.height();
            TCanvas canvas;
            DispatchSafely(item, [&] { item->OnMeasureItem(item, &canvas, width, height); });
            return QSize(width, height);
        }
        return s;
    }
};

OwnerDrawStyle* TheOwnerDrawStyle() {
    EnsureApplication();
    // Made once, on first use, and shared by every submenu; it is never deleted. The application
    // is ensured before the style is made.
    static OwnerDrawStyle* style = new OwnerDrawStyle;
    return style;
}
} // namespace

// Gives code outside this file the same shared style the submenus use.
QStyle* MenuOwnerDrawStyle() { return TheOwnerDrawStyle(); }

namespace {

TMenuItem* ItemOfAction(const QAction* a) {
    if (!a) return nullptr;
    // Only actions created as ItemAction map back to an item; any other action gives null.
    auto* own = dynamic_cast<const ItemAction*>(a);
    return own ? own->item : nullptr;
}
} // namespace

// ------------------------------------------------------------ shortcuts

TShortCut ShortCut(Word Key, TShiftState Shift) {
    // The key goes in the low byte and each modifier in its own flag bit, so a key code above 0xFF
    // keeps only its low byte; Ctrl with 'S' (0x53) is 0x53 | scCtrl.
    TShortCut sc = TShortCut(Key & 0xFF);
    if (Shift.Contains(ssShift)) sc |= scShift;
    if (Shift.Contains(ssCtrl)) sc |= scCtrl;
    if (Shift.Contains(ssAlt)) sc |= scAlt;
    return sc;
}

// The inverse of ShortCut: the low byte back as the key and each flag bit back as a shift state,
// starting from an empty set.
void ShortCutToKey(TShortCut sc, Word& Key, TShiftState& Shift) {
    Key = Word(sc & 0xFF);
    Shift = {};
    if (sc & scShift) Shift << ssShift;
    if (sc & scCtrl) Shift << ssCtrl;
    if (sc & scAlt) Shift << ssAlt;
}

namespace {
struct KeyName {
    Word vk;
    const char* name;
};
// Names for keys that are neither letters nor digits; a key missing here has no text and cannot be
// parsed.
const KeyName kNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"}, {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},    {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},  {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
    {VK_F1, "F1"},      {VK_F2, "F2"},       {VK_F3, "F3"},      {VK_F4, "F4"},        {VK_F5, "F5"},
    {VK_F6, "F6"},      {VK_F7, "F7"},       {VK_F8, "F8"},      {VK_F9, "F9"},        {VK_F10, "F10"},
    {VK_F11, "F11"},    {VK_F12, "F12"},
};

std::string KeyText(Word vk) {
    // The key codes of letters and digits are their ASCII characters, so they name themselves.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(vk));
    for (const auto& k : kNames)
        if (k.vk == vk) return k.name;
    return {};
}

// Case is folded for ASCII letters only; strings of different length never match.
bool SameTextAscii(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// "&&" gives one literal '&', and a lone '&' (the accelerator marker) is dropped: "&Save && Exit"
// becomes "Save & Exit".
std::string StripAmpersands(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}
} // namespace

// Modifiers come in the order Shift, Ctrl, Alt, so Ctrl+Shift+S reads "Shift+Ctrl+S"; a key with
// no name gives empty text even when modifiers are set.
std::string ShortCutToText(TShortCut sc) {
    std::string key = KeyText(Word(sc & 0xFF));
    if (key.empty()) return {};
    std::string out;
    if (sc & scShift) out += "Shift+";
    if (sc & scCtrl) out += "Ctrl+";
    if (sc & scAlt) out += "Alt+";
    return out + key;
}

// Prefixes are matched in any order and any case and may repeat; the parse stops at the first text
// that is no prefix.
TShortCut TextToShortCut(const std::string& text) {
    std::string rest = text;
    TShortCut mods = 0;
    for (;;) {
        // The length tests require something after a prefix, so "Shift+" alone stays as the rest,
        // matches no key name and gives scNone.
        if (rest.size() > 6 && SameTextAscii(rest.substr(0, 6), "Shift+"))
            mods |= scShift, rest = rest.substr(6);
        else if (rest.size() > 5 && SameTextAscii(rest.substr(0, 5), "Ctrl+"))
            mods |= scCtrl, rest = rest.substr(5);
        else if (rest.size() > 4 && SameTextAscii(rest.substr(0, 4), "Alt+"))
            mods |= scAlt, rest = rest.substr(4);
        else
            break;
    }
    // Every code from 1 to 255 is named through KeyText and compared with the rest, so exactly the
    // texts ShortCutToText makes (in any case) parse back; anything else is scNone.
    for (int vk = 1; vk < 256; ++vk) {
        std::string name = KeyText(Word(vk));
        if (!name.empty() && SameTextAscii(name, rest)) return TShortCut(mods | vk);
    }
    return scNone;
}

// ------------------------------------------------------------ items

void TMenuItemPrivate::refresh() {
    QString text = ToQt(caption);
    // The text after a tab is what the toolkit's menus show in the shortcut column; the action
    // gets no shortcut of its own.
    if (shortCut != scNone) text += "\t" + ToQt(ShortCutToText(shortCut));
    // A separator's "-" is a marker, not a text: styles draw a separator's
    // text beside its line.
    action->setText(caption == "-" ? QString() : text);
    action->setSeparator(caption == "-");
    action->setEnabled(enabled);
    action->setVisible(visible);
    // An item shows a check mark when it is checked or can become checked, by being a radio item
    // or checking itself on click.
    action->setCheckable(checked || radio || autoCheck);
    action->setChecked(checked);
    action->setStatusTip(ToQt(hint));
    // The item's picture from the image list of the menu it belongs to.
    QIcon icon;
    // Images come from the menu owning the root of this item's tree; a detached tree, or an index
    // outside the list, gives no icon.
    TMenuItem* root = q;
    while (root && root->Parent()) root = root->Parent();
    TMenu* owner = root ? TMenuItemPrivate::get(root)->owningMenu : nullptr;
    if (TImageList* images = owner ? owner->Images() : nullptr; images && imageIndex >= 0 && imageIndex < images->Count())
        icon = QIcon(QPixmap::fromImage(ImageListImage(images, imageIndex)));
    action->setIcon(icon);
    QFont f = action->font();
    // The font is set only when its boldness differs from the default flag, so refreshing an
    // unchanged item leaves the action's font alone.
    if (f.bold() != isDefault) {
        f.setBold(isDefault);
        action->setFont(f);
    }
}

void TMenuItemPrivate::rebuildMenu() {
    // With no children the submenu is taken off the action, but the QMenu object is kept for later
    // use.
    if (items.empty()) {
        if (action->menu<QMenu*>()) action->setMenu(nullptr);
        return;
    }
    if (!menu) {
        menu = new QMenu;
        // Every submenu uses the shared style, so owner drawing reaches all levels.
        menu->setStyle(TheOwnerDrawStyle());
    }
    // The whole submenu is rebuilt in child order from the item list.
    menu->clear();
    for (TMenuItem* it : items) menu->addAction(TMenuItemPrivate::get(it)->action);
    if (action->menu<QMenu*>() != menu) action->setMenu(menu);
}

static void NotifyChanged(TMenuItem* item) {
    // Changes are reported to the menu owning the root; a tree that no menu owns tells no one.
    TMenuItem* root = item;
    while (root->Parent()) root = root->Parent();
    if (TMenu* m = TMenuItemPrivate::get(root)->owningMenu)
        if (m->OnChangedInternal) m->OnChangedInternal();
}

QAction* MenuItemAction(TMenuItem* item) { return TMenuItemPrivate::get(item)->action; }
QMenu* MenuItemMenu(TMenuItem* item) {
    // Unlike rebuildMenu this makes the QMenu even for an item without children, and does not
    // attach it to the item's action.
    auto* d = TMenuItemPrivate::get(item);
    if (!d->menu) {
        d->menu = new QMenu;
        d->menu->setStyle(TheOwnerDrawStyle());
        for (TMenuItem* it : d->items) d->menu->addAction(TMenuItemPrivate::get(it)->action);
    }
    return d->menu;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), d_(new TMenuItemPrivate) {
    d_->q = this;
    // An action needs the application, and a menu may be the first thing a
    // program makes.
    EnsureApplication();
    d_->action = new ItemAction(this);
    d_->action->setShortcutContext(Qt::WidgetShortcut);
    // A triggered action runs Click, so checking, radio groups and OnClick behave the same for
    // mouse, keyboard and code.
    QObject::connect(d_->action, &QAction::triggered, d_->action,
                     [this] { DispatchSafely(this, [this] { Click(); }); });
    d_->refresh();
}

TMenuItem::~TMenuItem() {
    // The children are walked in a copy. Each is detached first so its own destructor does not
    // call Remove on this item; only children without an owner are deleted here.
    for (TMenuItem* it : std::vector<TMenuItem*>(d_->items)) {
        it->d_->parent = nullptr;
        if (!it->Owner()) delete it;
    }
    if (d_->parent) d_->parent->Remove(this);
    delete d_->menu;
    delete d_->action;
    delete d_;
}

std::string TMenuItem::Caption() const { return d_->caption; }
void TMenuItem::SetCaption(const std::string& v) {
    // True only when the item turns into a separator or stops being one, which changes the menu's
    // layout and is reported.
    bool sep = (v == "-") != (d_->caption == "-");
    d_->caption = v;
    d_->refresh();
    if (sep) NotifyChanged(this);
}
bool TMenuItem::Enabled() const { return d_->enabled; }
void TMenuItem::SetEnabled(bool v) {
    d_->enabled = v;
    d_->refresh();
}
bool TMenuItem::Visible() const { return d_->visible; }
void TMenuItem::SetVisible(bool v) {
    d_->visible = v;
    d_->refresh();
}
bool TMenuItem::Checked() const { return d_->checked; }
bool TMenuItem::Default() const { return d_->isDefault; }
void TMenuItem::SetDefault(bool v) {
    d_->isDefault = v;
    d_->refresh();
}

void TMenuItem::SetChecked(bool v) {
    d_->checked = v;
    // Checking a radio item unchecks the other radio items among its direct siblings with the same
    // group index; unchecking touches no sibling.
    if (v && d_->radio && d_->parent) {
        for (TMenuItem* s : d_->parent->d_->items)
            if (s != this && s->d_->radio && s->d_->groupIndex == d_->groupIndex) {
                s->d_->checked = false;
                s->d_->refresh();
            }
    }
    d_->refresh();
}
bool TMenuItem::RadioItem() const { return d_->radio; }
void TMenuItem::SetRadioItem(bool v) {
    d_->radio = v;
    d_->refresh();
}
int TMenuItem::GroupIndex() const { return d_->groupIndex; }
// The group index is only read by SetChecked, so nothing in the action needs refreshing.
void TMenuItem::SetGroupIndex(int v) { d_->groupIndex = v; }
bool TMenuItem::AutoCheck() const { return d_->autoCheck; }
void TMenuItem::SetAutoCheck(bool v) {
    d_->autoCheck = v;
    d_->refresh();
}
TShortCut TMenuItem::ShortCut() const { return d_->shortCut; }
void TMenuItem::SetShortCut(TShortCut v) {
    d_->shortCut = v;
    d_->refresh();
}
std::string TMenuItem::Hint() const { return d_->hint; }
void TMenuItem::SetHint(const std::string& v) {
    d_->hint = v;
    d_->refresh();
}
int TMenuItem::ImageIndex() const { return d_->imageIndex; }
void TMenuItem::SetImageIndex(int v) {
    d_->imageIndex = v;
    d_->refresh();
}
TMenuBreak TMenuItem::Break() const { return d_->brk; }
// The break is only stored here; refresh does not read it.
void TMenuItem::SetBreak(TMenuBreak v) { d_->brk = v; }

int TMenuItem::Count() const { return int(d_->items.size()); }
TMenuItem* TMenuItem::Items(int i) const {
    if (i < 0 || i >= Count()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return d_->items[size_t(i)];
}
TMenuItem* TMenuItem::Parent() const { return d_->parent; }
int TMenuItem::MenuIndex() const { return d_->parent ? d_->parent->IndexOf(this) : -1; }
int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(d_->items.begin(), d_->items.end(), item);
    return it == d_->items.end() ? -1 : int(it - d_->items.begin());
}
void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }
// A null item is ignored and an item that already has a parent raises; the index is clamped, so -3
// inserts first and 99 appends.
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->d_->parent) throw EInvalidOperation("Menu inserted twice");
    index = std::clamp(index, 0, Count());
    d_->items.insert(d_->items.begin() + index, item);
    item->d_->parent = this;
    // One action in or out of a menu already built: building it again
    // whole for each item made every new window's menus cost the square
    // of their length.
    if (d_->menu) {
        // The new action goes before the action of the item now after it, and a null target
        // appends: inserting x at 1 into [a, b] gives [a, x, b], with next 2 naming b.
        const size_t next = size_t(index) + 1;
        d_->menu->insertAction(next < d_->items.size() ? d_->items[next]->d_->action : nullptr, item->d_->action);
        // Setting the same menu again is not free: the toolkit disconnects
        // and connects the menu by name and tells every widget showing the
        // action.
        if (d_->action->menu<QMenu*>() != d_->menu) d_->action->setMenu(d_->menu);
    } else {
        d_->rebuildMenu();
    }
    NotifyChanged(this);
}
void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(d_->items.begin(), d_->items.end(), item);
    // An item that is not a direct child is ignored; a removed item is detached, not deleted.
    if (it == d_->items.end()) return;
    d_->items.erase(it);
    item->d_->parent = nullptr;
    if (d_->menu) d_->menu->removeAction(item->d_->action);
    // Once the last child is gone the action shows no submenu, though the QMenu is kept for a
    // later Insert.
    if (d_->items.empty() && d_->action->menu<QMenu*>()) d_->action->setMenu(nullptr);
    NotifyChanged(this);
}
void TMenuItem::Delete(int index) {
    // Items raises on a bad index before anything changes; the child is then deleted whether or
    // not a component owns it.
    TMenuItem* it = Items(index);
    Remove(it);
    delete it;
}
void TMenuItem::Clear() {
    while (Count() > 0) Delete(Count() - 1);
}
// Only direct children are searched; the comparison ignores '&' markers but not case, and the
// first match wins.
TMenuItem* TMenuItem::Find(const std::string& caption) const {
    std::string want = StripAmpersands(caption);
    for (TMenuItem* it : d_->items)
        if (StripAmpersands(it->Caption()) == want) return it;
    return nullptr;
}
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->Parent()) root = root->Parent();
    // Null when the root of this tree belongs to no menu.
    return root->d_->owningMenu;
}

void TMenuItem::Click() {
    // A disabled item ignores the click entirely, OnClick included.
    if (!d_->enabled) return;
    if (d_->autoCheck)
        SetChecked(!d_->checked);
    else
        d_->refresh();
    if (OnClick) OnClick(this);
}

// ------------------------------------------------------------ menus

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr)) { items_->d_->owningMenu = this; }

// The back link and callback are cleared first, so removing the children below reports nothing to
// a menu being destroyed.
TMenu::~TMenu() {
    items_->d_->owningMenu = nullptr;
    OnChangedInternal = nullptr;
    // Items owned by a form die with the form; detach them first.
    for (TMenuItem* it : std::vector<TMenuItem*>(items_->d_->items)) items_->Remove(it);
    delete items_;
}

TMenuItem* TMenu::FindItemByShortCut(TShortCut sc) const {
    // Depth first, each item before its children; the first item with the shortcut wins.
    std::function<TMenuItem*(TMenuItem*)> walk = [&](TMenuItem* p) -> TMenuItem* {
        for (int i = 0; i < p->Count(); ++i) {
            TMenuItem* it = p->Items(i);
            if (it->ShortCut() == sc) return it;
            if (TMenuItem* r = walk(it)) return r;
        }
        return nullptr;
    };
    // scNone is never searched, as it would match every item without a shortcut.
    return sc == scNone ? nullptr : walk(items_);
}

bool TMenu::IsShortCut(Word Key, TShiftState Shift) {
    TMenuItem* it = FindItemByShortCut(::ShortCut(Key, Shift));
    if (!it) return false;
    // The item and every ancestor up to the root must be enabled and visible; otherwise false is
    // returned and the key goes on unhandled.
    for (TMenuItem* p = it; p && p != items_; p = p->Parent())
        if (!p->Enabled() || !p->Visible()) return false;
    it->Click();
    return true;
}

namespace {
class CloseClickFilter : public QObject {
public:
    // Parented to the menu, so it is deleted with it; the object name lets Popup find and replace
    // the filter of an earlier popup.
    CloseClickFilter(QMenu* menu, QRect area) : QObject(menu), menu_(menu), area_(area) {
        setObjectName(Name);
        menu->installEventFilter(this);
    }
    static constexpr const char* Name = "closeClickFilter";

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            // Only presses outside the menu but inside the area stop the replay; false is returned
            // so the menu still sees the press and closes.
            if (!menu_->rect().contains(menu_->mapFromGlobal(g)) && area_.contains(g))
                menu_->setAttribute(Qt::WA_NoMouseReplay);
        }
        return false;
    }

private:
    QMenu* menu_;
    QRect area_;
};
} // namespace

void TPopupMenu::Popup(int X, int Y) { Popup(X, Y, nullptr, nullptr); }

void TPopupMenu::Popup(int X, int Y, TControl* Owner, std::function<void()> Closed) {
    // OnPopup runs before the menu is fetched, so its handler can still change the items.
    if (OnPopup) OnPopup(this);
    QMenu* m = MenuItemMenu(Items());
    // The menu has no parent window: once it closes, the window it came
    // from takes the keyboard again, also where the platform would leave
    // no window active.
    QPointer<QWidget> from = QApplication::activeWindow();
    // The connection is shared with its own handler so the handler disconnects it the first time
    // the menu hides.
    auto once = std::make_shared<QMetaObject::Connection>();
    QPointer<QWidget> owner = Owner ? WidgetOf(Owner) : nullptr;
    *once = QObject::connect(m, &QMenu::aboutToHide, m, [from, once, owner, Owner, Closed] {
        QObject::disconnect(*once);
        // Closed runs only when an owner was given and its widget still exists.
        if (owner && Closed) DispatchSafely(Owner, Closed);
        // Deferred to the event loop's next turn, with from as context, so nothing runs if that
        // window has been destroyed meanwhile.
        QTimer::singleShot(0, from, [from] {
            if (!from || !from->isVisible() || QApplication::activePopupWidget()) return;
            // A dialog the chosen item opened keeps the keyboard: taken
            // back by the window behind it, it went where typing is
            // blocked.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != from->window()) return;
            if (QGuiApplication::focusWindow() != from->windowHandle()) ActivateTopLevel(from);
        });
    });
    // The press that closes the menu is handed on to the window under the
    // pointer unless the menu says no; a press in the close-click area is
    // not.
    m->setAttribute(Qt::WA_NoMouseReplay, false);
    // A filter from an earlier popup of the same menu is deleted first.
    delete m->findChild<QObject*>(CloseClickFilter::Name, Qt::FindDirectChildrenOnly);
    TRect area = closeClickArea_;
    // The close-click area serves one popup only and is cleared once read.
    closeClickArea_ = TRect();
    if (!IsRectEmpty(area)) new CloseClickFilter(m, QRect(area.Left, area.Top, area.Width(), area.Height()));
    QPoint at(X, Y);
    if (alignment_ != paLeft) {
        int w = m->sizeHint().width();
        // The menu's preferred width moves it left: with a width of 200 and X 500, right alignment
        // opens it at 300 and centred alignment at 400.
        at.rx() -= alignment_ == paRight ? w : w / 2;
    }
    m->popup(at);
}
