// A sub-report's page comes and goes with the sub-report: placing one with
// its tool adds its page and a tab at once, and Undo is offered at once;
// undoing the placement takes the page back and Redo brings it again;
// deleting or cutting a sub-report whose page nothing else shows removes
// the page in the same undo step, and a page another sub-report still
// shows stays; a paste brings a cut sub-report back with its page.
#include <gtest/gtest.h>

#include <algorithm>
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
        auto* onSecond = static_cast<TRMMemoView*>(report.Pages[1]->Add(std::make_unique<TRMMemoView>()));
        onSecond->Name = "OnSecond";
        onSecond->SetBounds(100, 100, 96, 20);
        onSecond->Memo = {"借阅行"};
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

namespace {

// A click on the tab of the page at index.
void ShowTab(TRMDesignerForm* d, int index) {
    const TRect tab = d->Tab1->TabRect(index);
    SendClick(d->Tab1, tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2);
}

// What the sub-report copied from page 1 of SubReportOnSecondPage printed:
// its page's text, as it stood when it was copied.
bool ShowsTheCopiedPage(TRMReport& report, const TRMSubReportView* sub) {
    if (sub->SubPage < 0 || sub->SubPage >= report.Pages.Count()) return false;
    const TRMPage* shown = report.Pages[sub->SubPage];
    if (shown->Objects.size() != 1) return false;
    auto* text = dynamic_cast<const TRMMemoView*>(shown->Objects[0].get());
    return text && text->Memo == TRMLines{"借阅行"} && text->Left == 100 && text->Top == 100;
}

struct CopyWay {
    const char* name;
    // What is done after Ctrl+C on ToSecond and before Ctrl+V; the paste
    // goes onto the page current afterwards.
    std::function<void(TRMDesignerForm*)> between;
    // The paste lands on the page at this index.
    int pastedOn;
    // It shows the page ToSecond showed, which stands as it was copied;
    // else a copy made for it.
    bool showsThatPage;
};
void PrintTo(const CopyWay& w, std::ostream* os) { *os << w.name; }

class PastedSubReport : public ::testing::TestWithParam<CopyWay> {};

} // namespace

// Copy, then whatever came between, then Paste: the pasted sub-report
// shows the page ToSecond showed where it still stands unchanged in the
// report, else a copy of it as it was copied, and never its own page nor
// one another sub-report owns.
TEST_P(PastedSubReport, showsThePageItsCopyShowedOrACopyOfIt) {
    const CopyWay& w = GetParam();
    SubReportOnSecondPage t;
    TRMPage* second = t.report.Pages[1];
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 110);
        ASSERT_TRUE(t.sub->Selected);
        SendKey(d->Page1, 'C', TShiftState{ssCtrl});
        w.between(d);
        ASSERT_EQ(d->CurPageIndex(), w.pastedOn);
        std::vector<TRMPage*> before;
        for (int i = 0; i < t.report.Pages.Count(); ++i) before.push_back(t.report.Pages[i]);
        SendMouseMove(d->Page1, 300, 300);
        SendKey(d->Page1, 'V', TShiftState{ssCtrl});
        TRMPage* host = t.report.Pages[w.pastedOn];
        auto* pasted = dynamic_cast<TRMSubReportView*>(host->Objects.back().get());
        ASSERT_TRUE(pasted);
        ASSERT_TRUE(ShowsTheCopiedPage(t.report, pasted));
        TRMPage* shown = t.report.Pages[pasted->SubPage];
        EXPECT_NE(shown, host) << "not its own page";
        if (w.showsThatPage) {
            EXPECT_EQ(shown, second);
        } else {
            EXPECT_EQ(std::find(before.begin(), before.end(), shown), before.end()) << "a page made for it";
            // Undoing the paste takes that page again.
            ChooseMenuItem(d, d->padUndo);
            EXPECT_EQ(t.report.Pages.Count(), int(before.size()));
        }
        t.script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    SubReportPages, PastedSubReport,
    ::testing::Values(
        CopyWay{"nothing", [](TRMDesignerForm*) {}, 0, true},
        CopyWay{"deleted", [](TRMDesignerForm* d) { SendKey(d->Page1, VK_DELETE); }, 0, false},
        CopyWay{"deletedAndAnotherDrawn",
                [](TRMDesignerForm* d) {
                    SendKey(d->Page1, VK_DELETE);
                    ASSERT_TRUE(PlaceSubReport(d, 300));
                    SendKey(d->Page1, VK_ESCAPE);
                },
                0, false},
        CopyWay{"itsPageChanged",
                [](TRMDesignerForm* d) {
                    ShowTab(d, 1);
                    SendClick(d->Page1, 110, 110);
                    SendKey(d->Page1, VK_DELETE);
                    ShowTab(d, 0);
                },
                0, false},
        CopyWay{"ontoItsOwnPage", [](TRMDesignerForm* d) { ShowTab(d, 1); }, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A preview between a paste and its undo (Ctrl+P, Esc, Ctrl+Z): the build
// leaves the design's pages and objects where they stand, so the undo
// still takes the pasted sub-report and the page it brought.
TEST(SubReportPages, aPasteUndoneAfterAPreviewTakesThePageItBrought) {
    SubReportOnSecondPage t;
    t.report.ShowProgress = false;
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 110);
        ASSERT_TRUE(t.sub->Selected);
        SendKey(d->Page1, 'C', TShiftState{ssCtrl});
        SendKey(d->Page1, VK_DELETE);
        ASSERT_EQ(t.report.Pages.Count(), 1);
        SendMouseMove(d->Page1, 300, 300);
        SendKey(d->Page1, 'V', TShiftState{ssCtrl});
        ASSERT_EQ(t.report.Pages.Count(), 2);
        TRMPage* const pasted = t.report.Pages[1];
        t.script.ExpectForm("TRMPreviewForm", mrCancel, {}, [](TCustomForm* preview) { SendKey(preview, VK_ESCAPE); });
        SendKey(d->Page1, 'P', TShiftState{ssCtrl});
        ASSERT_EQ(t.report.Pages.Count(), 2);
        EXPECT_EQ(t.report.Pages[1], pasted) << "the page stands where it stood";
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(t.report.Pages.Count(), 1);
        EXPECT_FALSE(t.report.FindObject("ToSecond"));
        EXPECT_EQ(Tabs(d), (std::vector<std::string>{"页1"}));
        t.script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

// A sub-report whose page holds a sub-report of its own, copied, deleted
// (both pages go) and pasted: it comes back with both pages, the inner
// sub-report showing the copy of the page it showed.
TEST(SubReportPages, aCopiedSubReportDeletedAndPastedBringsThePagesShownFromItsPage) {
    TRMReport report;
    report.Pages.Add();
    report.Pages.Add();
    report.Pages.Add();
    AddSubReport(report.Pages[0], "ToThird", 2, 100);
    AddSubReport(report.Pages[2], "ToFourth", 3, 100);
    auto* onFourth = static_cast<TRMMemoView*>(report.Pages[3]->Add(std::make_unique<TRMMemoView>()));
    onFourth->Name = "OnFourth";
    onFourth->Memo = {"明细行"};
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 110);
        SendKey(d->Page1, 'C', TShiftState{ssCtrl});
        SendKey(d->Page1, VK_DELETE);
        ASSERT_EQ(report.Pages.Count(), 2);
        SendMouseMove(d->Page1, 300, 300);
        SendKey(d->Page1, 'V', TShiftState{ssCtrl});
        ASSERT_EQ(report.Pages.Count(), 4);
        auto* pasted = dynamic_cast<TRMSubReportView*>(report.Pages[0]->Objects.back().get());
        ASSERT_TRUE(pasted);
        ASSERT_GE(pasted->SubPage, 2);
        TRMPage* third = report.Pages[pasted->SubPage];
        ASSERT_EQ(third->Objects.size(), 1u);
        auto* inner = dynamic_cast<TRMSubReportView*>(third->Objects[0].get());
        ASSERT_TRUE(inner);
        ASSERT_GE(inner->SubPage, 2);
        ASSERT_NE(inner->SubPage, pasted->SubPage);
        TRMPage* fourth = report.Pages[inner->SubPage];
        ASSERT_EQ(fourth->Objects.size(), 1u);
        EXPECT_EQ(static_cast<TRMMemoView*>(fourth->Objects[0].get())->Memo, TRMLines{"明细行"});
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// A sub-report copied in one report and pasted into another, whose second
// page is another page altogether: the pasted one shows a copy of the page
// it showed, not the other report's page of the same number.
TEST(SubReportPages, aSubReportPastedIntoAnotherReportBringsItsPage) {
    {
        SubReportOnSecondPage t;
        t.script.design(t.report, [&](TRMDesignerForm* d) {
            SendClick(d->Page1, 110, 110);
            SendKey(d->Page1, 'C', TShiftState{ssCtrl});
        });
        EXPECT_TRUE(t.script.Unused().empty());
    }
    TRMReport other;
    other.ShowProgress = false;
    auto* band = static_cast<TRMBandView*>(other.Pages[0]->Add(std::make_unique<TRMBandView>()));
    band->SetBandType(bkTitle);
    band->Name = "Title1";
    band->SetBounds(0, 20, 700, 100);
    TRMPage* own = other.Pages.Add();
    auto* ownText = static_cast<TRMMemoView*>(own->Add(std::make_unique<TRMMemoView>()));
    ownText->Name = "OwnText";
    ownText->SetBounds(100, 100, 96, 20);
    DesignerScript script;
    script.design(other, [&](TRMDesignerForm* d) {
        SendMouseMove(d->Page1, 100, 40);
        SendKey(d->Page1, 'V', TShiftState{ssCtrl});
        auto* pasted = dynamic_cast<TRMSubReportView*>(other.Pages[0]->Objects.back().get());
        ASSERT_TRUE(pasted);
        ASSERT_EQ(other.Pages.Count(), 3);
        EXPECT_EQ(pasted->SubPage, 2) << "not the other report's own second page";
        EXPECT_TRUE(ShowsTheCopiedPage(other, pasted));
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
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
