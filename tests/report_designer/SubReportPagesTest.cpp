// A sub-report's page comes and goes with the sub-report: placing one with
// its tool adds its page and a tab at once, and Undo is offered at once;
// undoing the placement takes the page back and Redo brings it again;
// deleting a sub-report whose page nothing else shows removes the page in
// the same undo step, and a page another sub-report still shows stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogSeam.h"
#include "MouseDrag.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report_designer/Designing.h"

namespace {

TToolbarButton97* ObjectButton(TRMDesignerForm* d, int tag) {
    for (TToolbarButton97* b : d->ObjectButtons)
        if (b->Tag() == tag) return b;
    return nullptr;
}

// The sub-report tool, then a drag on the page where a person draws it.
TRMSubReportView* PlaceSubReport(TRMDesignerForm* d, int y) {
    TToolbarButton97* tool = ObjectButton(d, rmgtSubReport);
    if (!tool) return nullptr;
    SendClick(tool);
    SendDrag(d->Page1, {60, y}, {200, y + 40}, 4);
    return dynamic_cast<TRMSubReportView*>(d->Surface.Page()->Objects.back().get());
}

std::vector<std::string> Tabs(TRMDesignerForm* d) { return d->Tab1->Tabs(); }

} // namespace

TEST(SubReportPages, aPlacedSubReportShowsItsTabAndItsUndoTakesThePageBack) {
    TRMReport report;
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        ASSERT_EQ(Tabs(d), (std::vector<std::string>{"页1"}));
        TRMSubReportView* sub = PlaceSubReport(d, 100);
        ASSERT_TRUE(sub);
        ASSERT_EQ(report.Pages.Count(), 2);
        EXPECT_EQ(sub->SubPage, 1);
        // The tab is there at once, named after the sub-report.
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"页1", "SubReport1"}));
        EXPECT_EQ(d->CurPageIndex(), 0);
        // Undo is offered at once, on the menu and on the bar.
        EXPECT_TRUE(d->padUndo->Enabled());
        EXPECT_TRUE(d->ToolButton("btnUndo")->Enabled());

        SendClick(d->ToolButton("btnUndo"));
        EXPECT_FALSE(report.FindObject("SubReport1"));
        EXPECT_EQ(report.Pages.Count(), 1);
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"页1"}));
        EXPECT_TRUE(d->padRedo->Enabled());

        ChooseMenuItem(d, d->padRedo);
        auto* back = dynamic_cast<TRMSubReportView*>(report.FindObject("SubReport1"));
        ASSERT_TRUE(back);
        ASSERT_EQ(report.Pages.Count(), 2);
        EXPECT_EQ(back->SubPage, 1);
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"页1", "SubReport1"}));

        // Undone again, saved: the report keeps its one page.
        ChooseMenuItem(d, d->padUndo);
        EXPECT_EQ(report.Pages.Count(), 1);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(SubReportPages, deletingASubReportTakesItsPageInTheSameUndoStep) {
    TRMReport report;
    report.Pages.Add();
    report.Pages.Add();
    report.Pages.Add();
    // Page 1 shows page 3 (and page 3 a page 4 of its own); page 2 is shown
    // by two sub-reports.
    AddSubReport(report.Pages[0], "ToThird", 2, 100);
    AddSubReport(report.Pages[0], "ToSecond", 1, 200);
    AddSubReport(report.Pages[0], "AlsoToSecond", 1, 300);
    AddSubReport(report.Pages[2], "ToFourth", 3, 100);
    auto* onFourth = report.Pages[3]->Add(std::make_unique<TRMMemoView>());
    onFourth->Name = "OnFourth";
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        // A page another sub-report shows stays.
        SendClick(d->Page1, 110, 210);
        ChooseMenuItem(d, d->padDelete);
        EXPECT_FALSE(report.FindObject("ToSecond"));
        EXPECT_EQ(report.Pages.Count(), 4);

        // The third page goes, and the fourth with it, which only a
        // sub-report on the third showed; the second stays where it was.
        SendClick(d->Page1, 110, 110);
        ChooseMenuItem(d, d->padDelete);
        EXPECT_FALSE(report.FindObject("ToThird"));
        EXPECT_EQ(report.Pages.Count(), 2);
        EXPECT_FALSE(report.FindObject("OnFourth"));
        auto* also = dynamic_cast<TRMSubReportView*>(report.FindObject("AlsoToSecond"));
        ASSERT_TRUE(also);
        EXPECT_EQ(also->SubPage, 1);
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"页1", "AlsoToSecond"}));

        // One Undo brings the sub-report and both pages back as they were.
        ChooseMenuItem(d, d->padUndo);
        auto* third = dynamic_cast<TRMSubReportView*>(report.FindObject("ToThird"));
        ASSERT_TRUE(third);
        ASSERT_EQ(report.Pages.Count(), 4);
        EXPECT_EQ(third->SubPage, 2);
        EXPECT_EQ(report.FindObject("OnFourth"), onFourth);
        EXPECT_EQ(report.Pages[3]->FindObject("OnFourth"), onFourth);
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"页1", "AlsoToSecond", "ToThird", "ToFourth"}));
        // Redo deletes it again, pages and all.
        ChooseMenuItem(d, d->padRedo);
        EXPECT_EQ(report.Pages.Count(), 2);
        EXPECT_FALSE(report.FindObject("ToThird"));
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// Before the sub-report's page: deleting it moves the page shown, and the
// history keeps finding it there.
TEST(SubReportPages, aPageBeforeTheCurrentOneGoesAndTheCurrentPageKeepsItsHistory) {
    TRMReport report;
    report.Pages.Add();
    report.Pages.Add();
    AddSubReport(report.Pages[2], "ToSecond", 1, 100);
    auto* memo = report.Pages[2]->Add(std::make_unique<TRMMemoView>());
    memo->Name = "Note";
    memo->SetBounds(300, 100, 96, 20);
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        const TRect tab = d->Tab1->TabRect(2);
        SendClick(d->Tab1, tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2);
        ASSERT_EQ(d->CurPageIndex(), 2);
        SendClick(d->Page1, 305, 105);
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        ASSERT_EQ(memo->Left, 301);
        SendClick(d->Page1, 110, 110);
        ChooseMenuItem(d, d->padDelete);
        EXPECT_EQ(report.Pages.Count(), 2);
        EXPECT_EQ(d->CurPageIndex(), 1);
        EXPECT_EQ(d->Tab1->TabIndex(), 1);
        ChooseMenuItem(d, d->padUndo);
        EXPECT_EQ(report.Pages.Count(), 3);
        EXPECT_EQ(d->CurPageIndex(), 2);
        ChooseMenuItem(d, d->padUndo);
        EXPECT_EQ(memo->Left, 300);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}
