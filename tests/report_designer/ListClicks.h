// A list's row clicked or double-clicked by its text, as a person does,
// and the text of the row chosen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "StdCtrls.h"
#include "TestKit.h"

inline void clickItem(TListBox* list, const std::string& text, bool twice = false) {
    const int i = list->Items()->IndexOf(text);
    ASSERT_GE(i, 0) << text << " is not in " << list->Name();
    const TRect r = list->ItemRect(i);
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    if (twice)
        SendDoubleClick(list, x, y);
    else
        SendClick(list, x, y);
}

inline void doubleClickItem(TListBox* list, const std::string& text) { clickItem(list, text, true); }

inline std::string chosen(const TListBox* list) {
    const int i = list->ItemIndex();
    return i >= 0 ? list->Items()->Strings(i) : std::string();
}
