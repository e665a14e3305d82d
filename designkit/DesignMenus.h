// The menus of the designer windows, built one item a call.
#pragma once

#include <functional>
#include <string>

#include "Menus.h"

namespace designkit {

// An item named name with caption under parent, owned by owner; key 0 has
// no shortcut, and an item without run opens a submenu or separates.
TMenuItem* AddMenuItem(TComponent* owner, TMenuItem* parent, const char* name, const std::string& caption,
                       TShortCut key, std::function<void()> run);

} // namespace designkit
