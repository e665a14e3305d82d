// Reading a list view's captions and clicking its items by caption, as a
// person picks a template or a wizard.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TabsAndLists.h"
#include "TestKit.h"

inline std::vector<std::string> Captions(TListView* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->ItemCount(); ++i) out.push_back(list->Items(i)->Caption());
    return out;
}

// A click (or a double click) on the item with caption.
inline void ClickItem(TListView* list, const std::string& caption, bool twice = false) {
    for (int i = 0; i < list->ItemCount(); ++i)
        if (list->Items(i)->Caption() == caption) {
            const TRect r = list->ItemRect(i);
            const int x = r.Left + 20, y = (r.Top + r.Bottom) / 2;
            if (twice)
                SendDoubleClick(list, x, y);
            else
                SendClick(list, x, y);
            return;
        }
    ADD_FAILURE() << caption << " is not listed";
}
