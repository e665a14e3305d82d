// The menus of the designer windows, built one item a call.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Forms.h"
#include "Menus.h"

namespace designkit {

// An item named name with caption under parent, owned by owner; key 0 has
// no shortcut, and an item without run opens a submenu or separates.
TMenuItem* AddMenuItem(TComponent* owner, TMenuItem* parent, const char* name, const std::string& caption,
                       TShortCut key, std::function<void()> run);

// AddMenuItem for one owner: item(parent, name, caption, key, run).
struct TMenuAdder {
    TComponent* Owner;
    TMenuItem* operator()(TMenuItem* parent, const char* name, const std::string& caption, TShortCut key,
                          std::function<void()> run) const {
        return AddMenuItem(Owner, parent, name, caption, key, std::move(run));
    }
};

// A designer's window as both designers open it: 1000 x 720 until it
// shows maximised, the window seeing every key before its controls, and
// its main menu, named MainMenu1 and still empty, which is returned.
TMainMenu* OpenDesignerWindow(TForm* form, TKeyEvent keyDown, TCloseQueryEvent closeQuery);

} // namespace designkit

class TSpeedButton;

namespace designkit {

// Menus drawn by the designer itself, so that a command shows the picture
// of the tool-bar button it shares: 19 pixels an item, 10 a separator; a
// 16 x 16 picture place one pixel from the left (a checked item shows a
// check mark there, a radio item a dot; an unchecked item linked to a
// button the button's picture, greyed while the item is disabled); the
// caption four pixels right of it, embossed while disabled; the shortcut
// after the widest caption of its menu.
class TGlyphMenus {
public:
    // item shows button's picture from now on.
    void Link(TMenuItem* item, TSpeedButton* button);
    // Every item under parent (and under its sub-menus) is drawn so, once;
    // menu draws its items itself from now on.
    void Install(TMenu* menu, TMenuItem* parent);
    // The button linked to item, or nullptr.
    TSpeedButton* ButtonOf(const TMenuItem* item) const;

private:
    void measure(TMenuItem* item, TCanvas* c, int& width, int& height) const;
    void draw(TMenuItem* item, TCanvas* c, TRect r, bool selected) const;
    // The widest caption + 31 and the widest shortcut text + 15 among
    // item's neighbours.
    void widths(const TMenuItem* item, TCanvas* c, int& caption, int& shortcut) const;
    std::vector<std::pair<const TMenuItem*, TSpeedButton*>> links_;
};

} // namespace designkit
