// A dialog page is designed in a window of its own: at the page's place
// and size, with its caption, refusing to close; moving or sizing it is
// stored in the page and marks the report changed; its keys are the
// designer's (Ctrl+A, and Ctrl+C as Ctrl+Insert); a report page takes the
// surface back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_DesignHistory.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report_designer/Designing.h"

namespace {

// Adds a second page of PageType 1 with the caption 借书条件 and window bounds 150;120 at 380 x 300.
// The page holds two text objects, Memo1 at 20;20 and Memo2 at 20;60, each 120 x 24. The report is
// never saved, so it has no file.
struct WithDialogPage {
    TRMReport report;
    TRMPage* dialog = nullptr;
    WithDialogPage() {
        dialog = report.Pages.Add();
        dialog->PageType = 1;
        dialog->Caption = "借书条件";
        dialog->DlgLeft = 150;
        dialog->DlgTop = 120;
        dialog->DlgWidth = 380;
        dialog->DlgHeight = 300;
        for (int i = 0; i < 2; ++i) {
            auto* m = static_cast<TRMMemoView*>(dialog->Add(std::make_unique<TRMMemoView>()));
            m->Name = "Memo" + std::to_string(i + 1);
            m->SetBounds(20, 20 + 40 * i, 120, 24);
            m->Memo = {i ? "读者证号" : "借书日期"};
            m->Font.Name = "宋体";
        }
    }
};

// Clicks the middle of tab i; a tab from 0;0 to 80;20 is clicked at 40;10.
void clickTab(TRMDesignerForm* d, int i) {
    const TRect tab = d->Tab1->TabRect(i);
    SendClick(d->Tab1, tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2);
}

// Tab 1 is the dialog page: it opens DialogWindow at the page's bounds and hides the rulers. Its
// close box leaves it up and changes nothing, so the final close asks no question. Tab 0 drops the
// window and hands Page1 back to ScrollBox1.
TEST(DialogPageWindow, standsAtThePagesBoundsWithItsCaptionAndWillNotClose) {
    WithDialogPage t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        EXPECT_FALSE(d->DialogWindow);
        clickTab(d, 1);
        ASSERT_EQ(d->CurPageIndex(), 1);
        ASSERT_TRUE(d->DialogWindow);
        TRMPageForm* w = d->DialogWindow.get();
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(w->Caption(), "借书条件");
        EXPECT_EQ(w->BoundsRect(), Bounds(150, 120, 380, 300));
        EXPECT_FALSE(d->pnlHorizontalRuler->Visible());
        EXPECT_FALSE(d->pnlVerticalRuler->Visible());
        SaveFormPng(w, BUILD_DIR "/test-output/screens/report-designer-dialog-page.png");
        SendCloseBox(w);
        EXPECT_TRUE(w->Visible());
        EXPECT_FALSE(t.report.Modified);
        // Back on the report page the window goes and the surface returns.
        clickTab(d, 0);
        EXPECT_FALSE(d->DialogWindow);
        EXPECT_EQ(d->Page1->Parent(), d->ScrollBox1);
        EXPECT_TRUE(d->pnlHorizontalRuler->Visible());
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DialogPageWindow, movingOrSizingItIsStoredInThePageAndMarksTheReportChanged) {
    WithDialogPage t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        clickTab(d, 1);
        ASSERT_TRUE(d->DialogWindow);
        TRMPageForm* w = d->DialogWindow.get();
        // Moved only.
        SendWindowGeometry(w, Bounds(260, 170, 380, 300));
        // Moving alone writes DlgLeft and DlgTop, keeps the width and sets Modified.
        EXPECT_EQ(t.dialog->DlgLeft, 260);
        EXPECT_EQ(t.dialog->DlgTop, 170);
        EXPECT_EQ(t.dialog->DlgWidth, 380);
        EXPECT_TRUE(t.report.Modified);
        // Sized.
        SendWindowGeometry(w, Bounds(260, 170, 450, 330));
        EXPECT_EQ(t.dialog->DlgWidth, 450);
        EXPECT_EQ(t.dialog->DlgHeight, 330);
        // The page's rows say so.
        SendClick(d->Page1, 300, 250);
        // 300;250 is clear of both text objects, so the click selects the page itself, named
        // Page2.
        ASSERT_EQ(d->Inspector->InspectedName, "Page2");
        EXPECT_EQ(d->Inspector->Row(d->Inspector->IndexOfRow("Left")).Text, "260");
        EXPECT_EQ(d->Inspector->Row(d->Inspector->IndexOfRow("Width")).Text, "450");
        // The changed report's close question is answered No.
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DialogPageWindow, itsKeysAreTheDesignersCtrlASelectsAllAndCtrlCCopies) {
    WithDialogPage t;
    // The clipboard is shared by every test, so it is emptied before the count below.
    RMDesignClipboard().Streams.clear();
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        clickTab(d, 1);
        ASSERT_TRUE(d->DialogWindow);
        SendClick(d->Page1, 300, 250);
        SendKey(d->Page1, 'A', TShiftState{ssCtrl});
        // Ctrl+A in the dialog window selects both text objects, Ctrl+C stores one stream per
        // selected object, and Delete empties the page.
        EXPECT_EQ(d->Surface.SelectionCount(), 2);
        SendKey(d->Page1, 'C', TShiftState{ssCtrl});
        EXPECT_EQ(RMDesignClipboard().Streams.size(), 2u);
        SendKey(d->Page1, VK_DELETE);
        EXPECT_TRUE(t.dialog->Objects.empty());
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
