// A sub-report's page comes and goes with the sub-report: placing one with
// its tool adds its page and a tab at once, and Undo is offered at once;
// undoing the placement takes the page back and Redo brings it again;
// deleting or cutting a sub-report whose page nothing else shows removes
// the page in the same undo step, and a page another sub-report still
// shows stays; a paste brings a cut sub-report back with its page.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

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

namespace {

// Page 1 holds a sub-report showing page 2, on which a text stands.
struct SubReportOnSecondPage {
    TRMReport report;
    DesignerScript script;
    TRMSubReportView* sub = nullptr;
    SubReportOnSecondPage() {
        report.Pages.Add();
        sub = AddSubReport(report.Pages[0], "ToSecond", 1, 100);
        auto* onSecond = report.Pages[1]->Add(std::make_unique<TRMMemoView>());
        onSecond->Name = "OnSecond";
        onSecond->SetBounds(100, 100, 96, 20);
    }
};

struct CutWay {
    const char* name;
    std::function<void(TRMDesignerForm*)> cut;
};
void PrintTo(const CutWay& w, std::ostream* os) { *os << w.name; }

class CutSubReport : public ::testing::TestWithParam<CutWay> {};

} // namespace

// 剪切 is a copy and the same delete: the sub-report's page goes with it in
// one undo step, and one Undo brings both back.
TEST_P(CutSubReport, takesItsPageInTheSameUndoStep) {
    SubReportOnSecondPage t;
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 110);
        ASSERT_TRUE(t.sub->Selected);
        GetParam().cut(d);
        EXPECT_FALSE(t.report.FindObject("ToSecond"));
        EXPECT_EQ(t.report.Pages.Count(), 1);
        EXPECT_FALSE(t.report.FindObject("OnSecond"));
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"页1"}));
        EXPECT_EQ(RMDesignClipboard().Streams.size(), 1u);

        ChooseMenuItem(d, d->padUndo);
        auto* back = dynamic_cast<TRMSubReportView*>(t.report.FindObject("ToSecond"));
        ASSERT_TRUE(back);
        ASSERT_EQ(t.report.Pages.Count(), 2);
        EXPECT_EQ(back->SubPage, 1);
        EXPECT_TRUE(t.report.Pages[1]->FindObject("OnSecond"));
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"页1", "ToSecond"}));
        EXPECT_FALSE(d->padUndo->Enabled()) << "the cut was one step";
        t.script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    SubReportPages, CutSubReport,
    ::testing::Values(CutWay{"menu", [](TRMDesignerForm* d) { ChooseMenuItem(d, d->padCut); }},
                      CutWay{"ctrlX", [](TRMDesignerForm* d) { SendKey(d->Page1, 'X', TShiftState{ssCtrl}); }},
                      CutWay{"shiftDelete",
                             [](TRMDesignerForm* d) { SendKey(d->Page1, VK_DELETE, TShiftState{ssShift}); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The cut sub-report pasted comes back showing a page with what its page
// held; undoing the paste takes that page again, and a second paste gives
// a second sub-report a page of its own.
TEST(SubReportPages, aCutSubReportPastedComesBackWithItsPage) {
    SubReportOnSecondPage t;
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 110);
        SendKey(d->Page1, 'X', TShiftState{ssCtrl});
        ASSERT_EQ(t.report.Pages.Count(), 1);

        SendMouseMove(d->Page1, 300, 300);
        SendKey(d->Page1, 'V', TShiftState{ssCtrl});
        auto* pasted = dynamic_cast<TRMSubReportView*>(t.report.FindObject("ToSecond"));
        ASSERT_TRUE(pasted);
        ASSERT_EQ(t.report.Pages.Count(), 2);
        EXPECT_EQ(pasted->SubPage, 1);
        EXPECT_TRUE(t.report.Pages[1]->FindObject("OnSecond"));
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"页1", "ToSecond"}));

        ChooseMenuItem(d, d->padUndo);
        EXPECT_FALSE(t.report.FindObject("ToSecond"));
        EXPECT_EQ(t.report.Pages.Count(), 1);
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"页1"}));
        ChooseMenuItem(d, d->padRedo);
        ASSERT_EQ(t.report.Pages.Count(), 2);

        SendMouseMove(d->Page1, 300, 400);
        ChooseMenuItem(d, d->padPaste);
        ASSERT_EQ(t.report.Pages.Count(), 3);
        auto* second = dynamic_cast<TRMSubReportView*>(t.report.Pages[0]->Objects.back().get());
        ASSERT_TRUE(second);
        EXPECT_NE(second->Name, "ToSecond");
        EXPECT_EQ(second->SubPage, 2);
        ASSERT_EQ(t.report.Pages[2]->Objects.size(), 1u);
        EXPECT_NE(t.report.Pages[2]->Objects[0]->Name, "OnSecond") << "names stay unique in the report";
        t.script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

// A sub-report placed and cut, never pasted: the saved report builds as
// many pages as before the sub-report was placed.
TEST(SubReportPages, aCutNeverPastedLeavesNoPageInTheSavedReport) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("cut-subreport-" + std::to_string(::getpid()) + ".rmf")).string();
    int builtBefore = 0;
    {
        TRMReport made;
        made.ShowProgress = false;
        TRMPage* page = made.Pages[0];
        auto* band = static_cast<TRMBandView*>(page->Add(std::make_unique<TRMBandView>()));
        band->SetBandType(bkTitle);
        band->CreateUniqueName(&made);
        band->SetBounds(0, 20, 700, 40);
        auto* memo = static_cast<TRMMemoView*>(page->Add(std::make_unique<TRMMemoView>()));
        memo->Name = "Heading";
        memo->SetBounds(100, 30, 200, 20);
        memo->Memo = {"标题"};
        ASSERT_TRUE(made.PrepareReport());
        builtBefore = made.EMFPages.Count();
        made.SaveToFile(file);
    }
    {
        TRMReport report;
        ASSERT_TRUE(report.LoadFromFile(file));
        DesignerScript script;
        script.design(report, [&](TRMDesignerForm* d) {
            TRMSubReportView* sub = PlaceSubReport(d, 200);
            ASSERT_TRUE(sub);
            ASSERT_TRUE(sub->Selected);
            ASSERT_EQ(report.Pages.Count(), 2);
            SendKey(d->Page1, 'X', TShiftState{ssCtrl});
            SendKey(d->Page1, 'S', TShiftState{ssCtrl});
            EXPECT_FALSE(d->IsReportModified());
        });
        EXPECT_TRUE(script.Unused().empty());
    }
    TRMReport reloaded;
    reloaded.ShowProgress = false;
    ASSERT_TRUE(reloaded.LoadFromFile(file));
    EXPECT_EQ(reloaded.Pages.Count(), 1);
    ASSERT_TRUE(reloaded.PrepareReport());
    EXPECT_EQ(reloaded.EMFPages.Count(), builtBefore);
    std::filesystem::remove(file);
}
