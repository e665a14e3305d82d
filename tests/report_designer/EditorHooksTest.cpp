// The editors the objects and the page open through the designer: the
// page's script from its inspector row and from a double click on an
// empty dialog page, the font dialog from a text's menu and its Font row,
// Enter and a double click on a sub-report going to its page, and the
// names a band's ChildBand and Master rows offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_EditorForm.h"
#include "report/model/RM_Report.h"
#include "report_designer/Designing.h"
#include "report_designer/InspectorRows.h"

namespace {

TRMMemoView* AddMemo(TRMPage* p, const std::string& name, int left, int top, int size) {
    auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
    m->Name = name;
    m->SetBounds(left, top, 96, 20);
    m->Memo = {name};
    m->Font.Name = "宋体";
    m->Font.Size = size;
    m->Font.Charset = 134;
    return m;
}

void pressRowEditor(TRMDesignerForm* d, const std::string& row) {
    WalkToRow(d->Inspector, row);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(d->Inspector->EditorButton->Visible()) << row;
    SendClick(d->Inspector->EditorButton);
}

// The script editor answered: a line typed where the caret waits, then OK.
void typeScriptLine(DesignerScript& script, const std::string& line) {
    script.ExpectForm("TRMEditorForm", mrNone, {}, [line](TCustomForm* f) {
        auto* e = dynamic_cast<TRMEditorForm*>(f);
        ASSERT_TRUE(e);
        ASSERT_TRUE(e->ScriptPanel->Visible());
        SendText(e->ScriptMemo, line);
        SendClick(e->BtnOk);
    });
}

bool HasLine(const TRMLines& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(PageScript, thePagesOnBeforePrintRowEditsThePagesScriptAndNoObjects) {
    TRMReport report;
    AddMemo(report.Pages[0], "Memo1", 100, 100, 10);
    TRMMemoView* last = AddMemo(report.Pages[0], "Memo2", 100, 200, 10);
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        ASSERT_EQ(d->Inspector->InspectedName, "Page1");
        typeScriptLine(script, "  a := 1;");
        pressRowEditor(d, "OnBeforePrint");
        EXPECT_TRUE(HasLine(report.Pages[0]->Script, "a := 1;"));
        EXPECT_TRUE(last->OnBeforePrint.empty());
        EXPECT_TRUE(report.Modified);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(PageScript, aDoubleClickOnAnEmptyDialogPageOpensItsScript) {
    TRMReport report;
    TRMPage* dlg = report.Pages[0];
    dlg->PageType = 1;
    dlg->DefineProperties();
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        ASSERT_TRUE(d->DialogWindow);
        typeScriptLine(script, "  b := 2;");
        SendDoubleClick(d->Page1, 60, 60);
        EXPECT_TRUE(HasLine(dlg->Script, "b := 2;"));
        // Its OnActivate row opens the same script.
        typeScriptLine(script, "  c := 3;");
        pressRowEditor(d, "OnActivate");
        EXPECT_TRUE(HasLine(dlg->Script, "c := 3;"));
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// Two texts of sizes 10 and 14, both selected; the second (14) is the top
// one the dialog starts from.
struct TwoSizes {
    TRMReport report;
    TRMMemoView *small = nullptr, *large = nullptr;
    TwoSizes() {
        small = AddMemo(report.Pages[0], "Memo1", 100, 100, 10);
        large = AddMemo(report.Pages[0], "Memo2", 300, 100, 14);
    }
    static void selectBoth(TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 110);
        SendMouseDown(d->Page1, 310, 110, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->Page1, 310, 110, mbLeft, TShiftState{ssShift});
        ASSERT_EQ(d->Surface.SelectionCount(), 2);
    }
};

TEST(FontEditor, theTextsMenuFontItemChangesOnlyWhatWasChangedInTheDialog) {
    TwoSizes t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        t.selectBoth(d);
        script.ExpectFont({{"Color", "$0000FF"}});
        SendClick(d->Page1, 310, 110, mbRight);
        ClickMenuItem("字体...");
        EXPECT_EQ(t.small->Font.Color, TColor(0x0000FF));
        EXPECT_EQ(t.large->Font.Color, TColor(0x0000FF));
        EXPECT_EQ(t.small->Font.Size, 10);
        EXPECT_EQ(t.large->Font.Size, 14);
        EXPECT_TRUE(t.report.Modified);
        // One undo step takes it back from both.
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(static_cast<TRMMemoView*>(t.report.FindObject("Memo1"))->Font.Color, clBlack);
        EXPECT_EQ(static_cast<TRMMemoView*>(t.report.FindObject("Memo2"))->Font.Color, clBlack);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(FontEditor, theFontRowTakesStrikeOutAndTheCharacterSet) {
    TwoSizes t;
    t.small->Font.Style = 2; // bold
    t.small->Restrictions = rsDontModify;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        t.selectBoth(d);
        script.ExpectFont({{"StrikeOut", "True"}, {"Charset", "0"}});
        pressRowEditor(d, "Font");
        // Strike-out is bit 8 of the stored style; the character set follows
        // and is the one new texts take.
        EXPECT_EQ(t.large->Font.Style, 8);
        EXPECT_EQ(t.large->Font.Charset, 0);
        EXPECT_EQ(d->Surface.DefaultFontCharset, 0);
        // A text that may not change keeps its font.
        EXPECT_EQ(t.small->Font.Style, 2);
        EXPECT_EQ(t.small->Font.Charset, 134);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(FontEditor, cancelledTheDialogChangesNothing) {
    TwoSizes t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        t.selectBoth(d);
        script.ExpectFont({{"Size", "20"}}, false);
        pressRowEditor(d, "Font");
        EXPECT_EQ(t.small->Font.Size, 10);
        EXPECT_EQ(t.large->Font.Size, 14);
        EXPECT_FALSE(t.report.Modified);
        EXPECT_FALSE(d->padUndo->Enabled());
    });
    EXPECT_TRUE(script.Unused().empty());
}

class SubReportOpens : public ::testing::TestWithParam<bool> {};

// Enter (false) or a double click (true) on a sub-report shows its page.
TEST_P(SubReportOpens, onTheSubReportShowsThePageItStandsFor) {
    TRMReport report;
    report.Pages.Add();
    report.Pages.Add();
    auto* sub = static_cast<TRMSubReportView*>(report.Pages[0]->Add(std::make_unique<TRMSubReportView>()));
    sub->Name = "SubReport1";
    sub->SubPage = 2;
    sub->SetBounds(100, 100, 120, 30);
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        if (GetParam()) {
            SendDoubleClick(d->Page1, 110, 110);
        } else {
            SendClick(d->Page1, 110, 110);
            ASSERT_TRUE(sub->Selected);
            SendKey(d->Page1, VK_RETURN);
        }
        EXPECT_EQ(d->CurPageIndex(), 2);
        EXPECT_EQ(d->Tab1->TabIndex(), 2);
    });
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, SubReportOpens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "doubleClick" : "enter"; });

TEST(BandRows, childBandAndMasterOfferTheBandsOfThePageTheyMayName) {
    TRMReport report;
    TRMPage* p = report.Pages[0];
    auto band = [&](TRMBandKind kind, const char* name, int top) {
        auto* b = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
        b->SetBandType(kind);
        b->Name = name;
        b->SetBounds(0, top, 700, 30);
        return b;
    };
    TRMBandView* group = band(bkGroupHeader, "GroupHeader1", 60);
    band(bkMasterData, "MasterData1", 120);
    band(bkDetailData, "DetailData1", 180);
    band(bkChild, "Child1", 240);
    band(bkChild, "Child2", 300);
    band(bkPageHeader, "PageHeader1", 10);
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 400, 75);
        ASSERT_TRUE(group->Selected);
        TRMInspForm* insp = d->Inspector;
        const int child = insp->IndexOfRow("ChildBand"), master = insp->IndexOfRow("Master");
        ASSERT_GE(child, 0);
        ASSERT_GE(master, 0);
        EXPECT_EQ(insp->Row(child).Enums, (std::vector<std::string>{"Child1", "Child2"}));
        EXPECT_EQ(insp->Row(master).Enums, (std::vector<std::string>{"MasterData1", "DetailData1"}));
        // A double click on the value steps to the first name, and the band
        // takes that name.
        WalkToRow(insp, "ChildBand");
        SendDoubleClick(insp->Edit);
        EXPECT_EQ(group->ChildBand, "Child1");
        WalkToRow(insp, "Master");
        SendDoubleClick(insp->Edit);
        EXPECT_EQ(group->Master, "MasterData1");
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
