// The list windows from the keyboard: the keyboard starts in the search
// panel's first box (it started on a tool button, and Enter dropped the
// print menu), Alt+E closes the window as the hint of 关闭(E) says, and a
// dialog chosen from its menus has the keyboard.
#include "CatalogueFixture.h"

#include "ComCtrls.h"
#include "StdCtrls.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookPreData.h"
#include "app/catalogue/uBookPubData.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/catalogue/uBookShortData.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uReaderData.h"
#include "support/TestNames.h"

#include <functional>
#include <memory>

namespace {

struct ListKeysRow {
    const char* name;
    std::function<TMDIBaseData*()> open;
    const char* firstBox;
};

const ListKeysRow kRows[] = {
    {"bookList", [] { return new TFrmBookData(nullptr); }, "Editcode"},
    {"preCatalogue", [] { return new TFrmBookPreData(nullptr); }, "Editcode"},
    {"periodicalList", [] { return new TFrmMagzData(nullptr); }, "Editcode"},
    {"readerList", [] { return new TFrmReaderData(nullptr); }, "Editcode"},
    {"bookWriteOffs", [] { return new TFrmBookRejectData(nullptr); }, "EditBook"},
    {"publisherList", [] { return new TFrmBookPubData(nullptr); }, "Editcode"},
    {"orderingList", [] { return new TFrmBookShortData(nullptr); }, "Editcode"},
};

class ListWindowKeys : public CatalogueFixture, public ::testing::WithParamInterface<ListKeysRow> {};

TEST_P(ListWindowKeys, keyboardStartsInTheFirstBoxAndAltEClosesTheWindow) {
    const ListKeysRow& row = GetParam();
    TMDIBaseData* list = row.open();
    bool closed = false;
    list->OnDestroy = [&](TObject*) { closed = true; };
    ShowAndActivate(list);
    ProcessEvents();
    ASSERT_NE(list->ActiveControl(), nullptr);
    EXPECT_EQ(list->ActiveControl()->Name(), row.firstBox);
    SendKeyToFocus(list, VK_RETURN);
    EXPECT_FALSE(MenuOpen()) << "Enter dropped a menu";
    ASSERT_FALSE(closed);
    SendKeyToFocus(list, 'E', {ssAlt});
    ProcessEvents();
    EXPECT_TRUE(closed);
    if (!closed) delete list;
}

INSTANTIATE_TEST_SUITE_P(Rows, ListWindowKeys, ::testing::ValuesIn(kRows), RowName());

// The save dialog offered "DBGrid1.xlsx", the grid's name.
TEST_F(CatalogueFixture, listExportOffersTheWorkbookUnderTheWindowsName) {
    std::unique_ptr<TFrmBookData> list(new TFrmBookData(nullptr));
    ShowAndActivate(list.get());
    script.ExpectFile(TSeamKind::SaveDialog, "", false);
    SendClick(list->BtPrint);
    ClickMenuItem("导出Excel");
    ASSERT_FALSE(script.Shown().empty());
    EXPECT_EQ(script.Shown().back().Kind, TSeamKind::SaveDialog);
    EXPECT_EQ(script.Shown().back().FormName, "图书编目.xlsx");
}

// 显示控制 from the list's 界面 menu: the layout dialog it opens has the
// keyboard, and Esc there closes it. The menu, as it closed, gave the
// keyboard back to the list behind the dialog, where typing is blocked.
TEST_F(CatalogueFixture, aDialogChosenFromTheListsMenuHasTheKeyboard) {
    std::unique_ptr<TFrmBookData> list(new TFrmBookData(nullptr));
    ShowAndActivate(list.get());
    TModalResult afterEsc = mrNone;
    script.ExpectForm("TFrmSetInterface", mrOk, {}, [&](TCustomForm* f) {
        ProcessEvents();
        SendKeyToFocus(f, VK_ESCAPE);
        afterEsc = f->ModalResult();
    });
    SendClick(list->BtInterface);
    ClickMenuItem("显示控制");
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(afterEsc, mrCancel);
}

} // namespace
