// Deleting a page in the designer: the question, the sub-reports that
// showed the page removed and those of later pages following their page,
// the histories emptied, and a report's only page never deleted.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "report_designer/Designing.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"

namespace {

TEST(DesignerPages, deletingTheSecondOfThreePagesRemovesItsSubReportAndRenumbersTheThird) {
    TRMReport report;
    report.Pages.Add();
    report.Pages.Add();
    TRMPage* first = report.Pages[0];
    TRMSubReportView* toThird = AddSubReport(first, "SubReport1", 2, 100);
    AddSubReport(first, "SubReport2", 1, 200);
    auto* memo = report.Pages[2]->Add(std::make_unique<TRMMemoView>());
    memo->Name = "OnThird";
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        // A change first, so that the history has something to forget.
        SendClick(d->Page1, 105, 105);
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        ASSERT_TRUE(d->padUndo->Enabled());
        const TRect tab = d->Tab1->TabRect(1);
        SendClick(d->Tab1, tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2);
        ASSERT_EQ(d->CurPageIndex(), 1);
        script.ExpectMessage("删除该页吗?", IDNO);
        ChooseMenuItem(d, d->padDeletePage);
        EXPECT_EQ(report.Pages.Count(), 3);
        script.ExpectMessage("删除该页吗?", IDYES);
        ChooseMenuItem(d, d->padDeletePage);
        EXPECT_EQ(report.Pages.Count(), 2);
        EXPECT_EQ(d->CurPageIndex(), 0);
        EXPECT_EQ(report.FindObject("SubReport1"), toThird);
        EXPECT_EQ(toThird->SubPage, 1);
        EXPECT_FALSE(report.FindObject("SubReport2"));
        EXPECT_TRUE(report.FindObject("OnThird"));
        EXPECT_FALSE(d->padUndo->Enabled());
        EXPECT_TRUE(report.Modified);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerPages, theOnlyPageIsNotOfferedForDeletion) {
    TRMReport report;
    auto* memo = report.Pages[0]->Add(std::make_unique<TRMMemoView>());
    memo->Name = "Memo1";
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        SendClick(d->ToolButton("btnDeletePage"));
        EXPECT_EQ(report.Pages.Count(), 1);
        EXPECT_TRUE(report.FindObject("Memo1"));
        EXPECT_FALSE(report.Modified);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// 编辑 ▸ 添加页 asks the new page's options: OK keeps it and shows it,
// Cancel takes it away again. 添加对话框 adds a dialog page at once.
TEST(DesignerPages, anAddedPageStaysOnlyWithItsOptionsConfirmedAndADialogPageComesAtOnce) {
    TRMReport report;
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        script.ExpectForm("TRMPageSetupForm", mrCancel, {}, [](TCustomForm* f) { SendClickTo(f, "btnCancel"); });
        ChooseMenuItem(d, d->padNewPage);
        EXPECT_EQ(report.Pages.Count(), 1);
        EXPECT_EQ(d->CurPageIndex(), 0);
        EXPECT_FALSE(report.Modified);
        script.ExpectForm("TRMPageSetupForm", mrCancel, {}, [](TCustomForm* f) { SendClickTo(f, "btnOK"); });
        ChooseMenuItem(d, d->padNewPage);
        ASSERT_EQ(report.Pages.Count(), 2);
        EXPECT_EQ(d->CurPageIndex(), 1);
        EXPECT_EQ(report.Pages[1]->PageType, 0);
        EXPECT_EQ(d->Tab1->Tabs().size(), 2u);
        ChooseMenuItem(d, d->padNewForm);
        ASSERT_EQ(report.Pages.Count(), 3);
        EXPECT_EQ(d->CurPageIndex(), 2);
        EXPECT_EQ(report.Pages[2]->PageType, 1);
        EXPECT_TRUE(report.Modified);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// The standard bar's page buttons do what their menu items do: a page with
// its options confirmed, a dialog page at once, the current page's options.
TEST(DesignerPages, theStandardBarAddsPagesAndOpensThePageOptions) {
    TRMReport report;
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        script.ExpectForm("TRMPageSetupForm", mrCancel, {}, [](TCustomForm* f) { SendClickTo(f, "btnOK"); });
        SendClick(d->ToolButton("btnAddPage"));
        ASSERT_EQ(report.Pages.Count(), 2);
        EXPECT_EQ(d->CurPageIndex(), 1);
        script.ExpectForm("TRMPageSetupForm", mrCancel, {}, [](TCustomForm* f) { SendClickTo(f, "btnCancel"); });
        SendClick(d->ToolButton("btnPageSetup"));
        EXPECT_EQ(report.Pages.Count(), 2);
        SendClick(d->ToolButton("btnAddForm"));
        ASSERT_EQ(report.Pages.Count(), 3);
        EXPECT_EQ(d->CurPageIndex(), 2);
        EXPECT_EQ(report.Pages[2]->PageType, 1);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
