// The class picker's tree from every window that opens it: a double-click
// on a class, delivered to the tree as a person's mouse does, picks it and
// the class code lands in the window's class box, as the picker's own note
// ("双击所选类别...") promises. The tree's presses land on its item area,
// and they never reached the control.
#include "CatalogueFixture.h"
#include "CopiedClassRows.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/uBookCond.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uBookDataPreEdit.h"
#include "app/catalogue/uMagzCond.h"
#include "app/catalogue/uMagzDataEdit.h"
#include "app/catalogue/uBookShortCond.h"
#include "app/catalogue/uBookShortDataEdit.h"
#include "app/catalogue/uSortSet.h"
#include "app/queries/uQryBookDataS.h"
#include "app/queries/uQryBorrowS.h"
#include "support/TestNames.h"

#include <functional>
#include <memory>

namespace {

struct ClassTreeRow {
    const char* name;
    std::function<TCustomForm*()> open;
    // The button beside the class box that opens the picker.
    const char* button;
    const char* box;
};

template <class Editor>
TCustomForm* newRecordEditor() {
    auto* e = new Editor(nullptr);
    e->EditMode = 1;
    return e;
}

template <class Window>
TCustomForm* plain() {
    return new Window(nullptr);
}

const ClassTreeRow kRows[] = {
    {"bookEditor", newRecordEditor<TFrmBookDataEdit>, "SpeedButton1", "EditSort"},
    {"preCatalogueEditor", newRecordEditor<TFrmBookPreDataEdit>, "SpeedButton1", "EditSort"},
    {"periodicalEditor", newRecordEditor<TFrmMagzDataEdit>, "SpeedButton1", "EditSort"},
    {"orderEditor", newRecordEditor<TFrmBookShortDataEdit>, "SpeedButton1", "EditSort"},
    {"catalogueSearch", plain<TFrmBookCond>, "SbtSort", "EditSort"},
    {"periodicalSearch", plain<TFrmMagzCond>, "SbtSort", "EditSort"},
    {"orderSearch", plain<TFrmBookShortCond>, "SbtSort", "EditSort"},
    {"holdingsStatistics", plain<TFrmQryBookDataS>, "SpeedButton1", "EditSort"},
    {"loanStatistics", plain<TFrmQryBorrowS>, "SpeedButton1", "EditSort"},
};

class ClassTreeDoubleClick : public CatalogueFixture, public ::testing::WithParamInterface<ClassTreeRow> {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        Exec("delete from Type where ParentKey<>''");
        Exec("insert into Type (sKey, ParentKey, SortCode, SortName) values ('000000', '00', 'I', '文学'), "
             "('000001', '00', 'TP', '自动化技术'), ('0000010000', '000001', 'TP3', '计算技术')");
    }
};

TEST_P(ClassTreeDoubleClick, doubleClickOnAClassPicksItIntoTheClassBox) {
    const ClassTreeRow& row = GetParam();
    std::unique_ptr<TCustomForm> window(row.open());
    ShowAndActivate(window.get());
    ProcessEvents();
    bool picked = false;
    script.ExpectForm("TFrmSortSet", mrNone, {}, [&](TCustomForm* f) {
        auto* picker = static_cast<TFrmSortSet*>(f);
        TTreeNode* top = picker->FindParentNode("000001");
        ASSERT_NE(top, nullptr);
        top->Expand(false);
        ProcessEvents();
        TTreeNode* node = picker->FindParentNode("0000010000");
        ASSERT_NE(node, nullptr);
        node->MakeVisible();
        ProcessEvents();
        // Where the class's row is shown, in the tree's left part.
        const int x = 100;
        const int y = shownAt(picker, node, x);
        ASSERT_GE(y, 0) << "the class is not shown";
        ASSERT_EQ(picker->Tvtemp->GetNodeAt(x, y), node);
        if (std::string(row.name) == "bookEditor") {
            SendClick(picker->Tvtemp, x, y);
            const std::string screens = std::string(BUILD_DIR) + "/test-output/screens/";
            ForceDirectories(screens);
            EXPECT_TRUE(SaveFormPng(picker, screens + "class-tree-double-click.png"));
        }
        SendDoubleClick(picker->Tvtemp, x, y);
        // Closing a modal window ends its loop: it is hidden only then.
        picked = picker->ModalResult() != mrNone;
        EXPECT_EQ(picker->ChosenSortCode, "TP3");
    });
    SendClick(FindControl(window.get(), row.button));
    ProcessEvents();
    EXPECT_TRUE(picked) << "the double-click left the picker open";
    EXPECT_EQ(FindControl(window.get(), row.box)->GetText(), "TP3");
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryClassPicker, ClassTreeDoubleClick, ::testing::ValuesIn(kRows), RowName());

} // namespace
