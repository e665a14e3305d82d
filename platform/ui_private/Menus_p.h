// Platform-only side of menus: each item is a QAction, and a QMenu once it
// has sub-items.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <vector>

#include "Menus.h"

// An item's action knows its item: a dynamic property would be looked for
// among every declared property first, on each lookup and at creation.
class ItemAction : public QAction {
public:
    explicit ItemAction(TMenuItem* i) : item(i) {}
    TMenuItem* const item;
};

class TMenuItemPrivate {
public:
    static TMenuItemPrivate* get(const TMenuItem* item) { return item->d_; }

    TMenuItem* q = nullptr;
    QAction* action = nullptr;
    QMenu* menu = nullptr;
    TMenuItem* parent = nullptr;
    TMenu* owningMenu = nullptr;
    std::vector<TMenuItem*> items;
    std::string caption;
    std::string hint;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    bool isDefault = false;
    bool radio = false;
    bool autoCheck = false;
    int groupIndex = 0;
    int imageIndex = -1;
    TShortCut shortCut = scNone;
    TMenuBreak brk = mbNone;
    void refresh();
    void rebuildMenu();
};

// The action standing for item (its menu attached when it has sub-items).
QAction* MenuItemAction(TMenuItem* item);
// The style that lets an owner-drawn menu measure and paint its items, the
// menu bar's included.
QStyle* MenuOwnerDrawStyle();
QMenu* MenuItemMenu(TMenuItem* item);
