// The rows shared by the editors' tests of a class copied into a new copy
// (copy cataloguing, the previous record, an earlier issue): the copy keeps
// its call number whether the save is clicked or pressed, unless the class
// is typed or picked again. And a double-click in the class picker.
#pragma once

#include "ComCtrls.h"
#include "DialogSeam.h"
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

// Where the picker's tree shows node, at x: the first point down the tree
// that holds it, a little inside its row; -1 when it is not shown.
inline int shownAt(TFrmSortSet* picker, TTreeNode* node, int x) {
    for (int at = 0; at < picker->Tvtemp->Height(); ++at)
        if (picker->Tvtemp->GetNodeAt(x, at) == node) return at + 4;
    return -1;
}

// A double-click on the class of sKey, a top class, where the picker's tree
// shows it.
inline void doubleClickClass(TFrmSortSet* picker, const std::string& sKey) {
    TTreeNode* node = picker->FindParentNode(sKey);
    ASSERT_NE(node, nullptr);
    node->MakeVisible();
    ProcessEvents();
    const int x = 100;
    const int y = shownAt(picker, node, x);
    ASSERT_GE(y, 0) << "the class is not shown";
    SendDoubleClick(picker->Tvtemp, x, y);
}

// With the keyboard in the class box of the editor e, after the copy: the
// class typed again or picked again (sKey) as the row says, then the save,
// 保存退出 clicked or Alt+S pressed.
template <class Editor>
void retypeOrPickThenSave(Editor* e, const CopyClassRow& r, TSeamScript& script, const std::string& sKey) {
    if (*r.retyped) {
        SendKeyToFocus(e, 'A', TShiftState() << ssCtrl);
        SendTextToFocus(e, r.retyped);
    }
    if (r.picked) {
        script.ExpectForm("TFrmSortSet", mrNone, {},
                          [sKey](TCustomForm* picker) { doubleClickClass(static_cast<TFrmSortSet*>(picker), sKey); });
        SendKeyToFocus(e, VK_F5);
        ASSERT_TRUE(e->EditSort->Focused());
    }
    if (r.byClick)
        SendClick(e->BtSaveExit);
    else
        SendKeyToFocus(e, 'S', TShiftState() << ssAlt);
}
