// The rows shared by the editors' tests of a class copied into a new copy
// (copy cataloguing, the previous record, an earlier issue): the copy keeps
// its call number whether the save is clicked or pressed, unless the class
// is typed or picked again. And a double-click in the class picker.
#pragma once

#include "ComCtrls.h"
#include "TestKit.h"
#include "app/catalogue/uSortSet.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

struct CopyClassRow {
    const char* name;
    const char* retyped; // the class typed over the copied one, or "" for none
    bool byClick;        // 保存退出 clicked, or Alt+S with the keyboard in the class box
    const char* stored;  // SortCode|SortNum|Scode of the new copy
    bool picked = false; // the copied class picked again in the class tree
};
inline void PrintTo(const CopyClassRow& r, std::ostream* os) { *os << r.name; }

// A double-click on the class of sKey, a top class, where the picker's tree
// shows it.
inline void doubleClickClass(TFrmSortSet* picker, const std::string& sKey) {
    TTreeNode* node = picker->FindParentNode(sKey);
    ASSERT_NE(node, nullptr);
    node->MakeVisible();
    ProcessEvents();
    const int x = 100;
    int y = -1;
    for (int at = 0; at < picker->Tvtemp->Height() && y < 0; ++at)
        if (picker->Tvtemp->GetNodeAt(x, at) == node) y = at + 4;
    ASSERT_GE(y, 0) << "the class is not shown";
    SendDoubleClick(picker->Tvtemp, x, y);
}
