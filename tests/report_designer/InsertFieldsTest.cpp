// The insert-fields window of the designer: it opens with the designer on
// a fresh start, lists the report's data sets and the chosen one's fields,
// and a field dragged from it onto a report page becomes a text object
// showing that field; a dialog page takes no field. Its own close button
// frees it, the next start remembers that, and Insert brings it back.
#include <gtest/gtest.h>

#include <string>

#include "DialogSeam.h"
#include "Registry.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report/toolkit/RM_Common.h"
#include "report_designer/BooksWindow.h"
#include "report_designer/Designing.h"
#include "report_designer/ListClicks.h"

namespace {

using Library = BooksWindow;

// Presses on the field's row, drags it in steps to (x, y) of the page and
// releases it there, as a hand does: the pointer moves over the page while
// the list holds the press.
void dragField(TRMDesignerForm* d, const std::string& field, int x, int y) {
    TListBox* list = d->InsertFieldsWindow->FieldList;
    const int i = list->Items()->IndexOf(field);
    ASSERT_GE(i, 0) << field;
    const TRect r = list->ItemRect(i);
    const TPoint from((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    SendMouseDown(list, from.X, from.Y);
    SendMouseMove(list, from.X - 8, from.Y + 2, TShiftState{ssLeft});
    SendMouseMove(d->Page1, x - 30, y - 20, TShiftState{ssLeft});
    SendMouseMove(d->Page1, x, y, TShiftState{ssLeft});
    SendMouseUp(d->Page1, x, y);
}

TEST(DesignerInsertFields, aFieldDraggedOntoThePageBecomesATextObjectShowingItAndUndoTakesItAway) {
    Library lib;
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        // A fresh start shows the window, checked in the toolbars menu.
        ASSERT_TRUE(d->InsertFieldsWindow);
        EXPECT_TRUE(d->InsertFieldsWindow->Visible());
        EXPECT_TRUE(d->Pan9->Checked());
        EXPECT_EQ(d->InsertFieldsWindow->Caption(), "插入数据字段");
        SaveFormPng(d, BUILD_DIR "/test-output/screens/report-designer-insert-fields.png");
        EXPECT_EQ(d->InsertFieldsWindow->DataSetList->Height(), 120);
        clickItem(d->InsertFieldsWindow->DataSetList, "Books");
        ASSERT_EQ(d->InsertFieldsWindow->FieldList->Items()->Count(), 2);
        EXPECT_EQ(d->InsertFieldsWindow->FieldList->Items()->Strings(0), "Title");
        TRMPage* page = lib.report.Pages[0];
        const size_t before = page->Objects.size();
        dragField(d, "Title", 201, 302);
        ASSERT_EQ(page->Objects.size(), before + 1);
        auto* memo = dynamic_cast<TRMMemoView*>(page->Objects.back().get());
        ASSERT_TRUE(memo);
        EXPECT_EQ(memo->Memo, TRMLines{"[Books.\"Title\"]"});
        // The point on the 4-pixel grid, less 4; the default size.
        EXPECT_EQ(memo->Rect(), Bounds(196, 296, 96, 18));
        EXPECT_TRUE(memo->Selected);
        EXPECT_EQ(d->Surface.SelectionCount(), 1);
        // No editor opened, and the arrow is the tool again.
        EXPECT_TRUE(d->ObjectButtons.front()->Down());
        EXPECT_FALSE(d->Surface.TrackShown());
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(page->Objects.size(), before);
        SendKey(d->Page1, 'Y', TShiftState{ssCtrl});
        ASSERT_EQ(page->Objects.size(), before + 1);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerInsertFields, aDialogPageTakesNoField) {
    Library lib;
    lib.report.Pages[0]->PageType = 1;
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        ASSERT_TRUE(d->InsertFieldsWindow);
        clickItem(d->InsertFieldsWindow->DataSetList, "Books");
        dragField(d, "Price", 60, 60);
        EXPECT_TRUE(lib.report.Pages[0]->Objects.empty());
        EXPECT_FALSE(lib.report.Modified);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerInsertFields, itsCloseButtonFreesItTheNextStartRemembersAndInsertBringsItBack) {
    Library lib;
    {
        TRegIniFile ini(RMRegRootKey);
        ini.WriteInteger("Form\\TRMInsFieldsForm", "SplitterPos", 80);
    }
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        ASSERT_TRUE(d->InsertFieldsWindow);
        EXPECT_EQ(d->InsertFieldsWindow->DataSetList->Height(), 80);
        const TRect close = d->InsertFieldsWindow->DockedCloseButtonRect();
        ASSERT_FALSE(IsRectEmpty(close));
        SendClick(d->InsertFieldsWindow, (close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2);
        EXPECT_FALSE(d->InsertFieldsWindow);
        EXPECT_FALSE(d->Pan9->Checked());
    });
    {
        TRegIniFile ini(RMRegRootKey);
        EXPECT_FALSE(ini.ReadBool("Form\\TRMInsFieldsForm", "isVisible", true));
        EXPECT_EQ(ini.ReadInteger("Form\\TRMInsFieldsForm", "SplitterPos", 0), 80);
    }
    script.design(lib.report, [&](TRMDesignerForm* d) {
        EXPECT_FALSE(d->InsertFieldsWindow);
        SendKey(d->Page1, VK_INSERT);
        ASSERT_TRUE(d->InsertFieldsWindow);
        EXPECT_TRUE(d->InsertFieldsWindow->Visible());
        EXPECT_TRUE(d->Pan9->Checked());
        EXPECT_EQ(d->InsertFieldsWindow->DataSetList->Items()->Count(), 2);
    });
    TRegIniFile ini(RMRegRootKey);
    EXPECT_TRUE(ini.ReadBool("Form\\TRMInsFieldsForm", "isVisible", false));
}

} // namespace
