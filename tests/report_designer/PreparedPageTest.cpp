// Editing built pages from the preview (编辑页, Ctrl+E): the designer shows
// the built page, not the design, names no file and offers only the
// built-page toolbar's navigation; a changed page is written back into the
// prepared report after the question (or at once with auto save down) and
// the design stays as it was; the page box takes a page number and puts
// the current one back for anything else.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report/preview/RM_Preview.h"
#include "report_designer/Designing.h"

namespace {

// Two design pages, each one title band with a heading at (100, 70): two
// built pages.
struct TwoBuiltPages {
    TRMReport report;
    DesignerScript script;
    TwoBuiltPages() {
        report.ShowProgress = false;
        report.ModifyPrepared = true;
        report.Pages.Add();
        for (int p = 0; p < 2; ++p) {
            TRMPage* page = report.Pages[p];
            auto* band = static_cast<TRMBandView*>(page->Add(std::make_unique<TRMBandView>()));
            band->SetBandType(bkTitle);
            band->CreateUniqueName(&report);
            band->SetBounds(0, 60, 700, 40);
            auto* memo = static_cast<TRMMemoView*>(page->Add(std::make_unique<TRMMemoView>()));
            memo->Name = "Heading" + std::to_string(p + 1);
            memo->SetBounds(100, 70, 200, 20);
            memo->Memo = {p == 0 ? "第一页" : "第二页"};
        }
        EXPECT_TRUE(report.PrepareReport());
        EXPECT_EQ(report.EMFPages.Count(), 2);
    }
    // The object of built page i that reads text, unpacked afresh.
    int builtLeft(int i, const std::string& text) {
        TRMEMFPages& pages = report.EMFPages;
        pages.FreeUnpacked(i);
        TRMPage* p = pages.UnpackPage(i);
        int left = -1;
        for (auto& o : p->Objects)
            if (!o->Memo.empty() && o->Memo[0] == text) left = o->Left;
        pages.FreeUnpacked(i);
        return left;
    }
    // The preview's 编辑页 on its first page, the designer driven by steps.
    void editFromPreview(TModalResult result, const std::function<void(TRMDesignerForm*)>& steps) {
        TRMPreviewForm w(nullptr, &report);
        ShowAndActivate(&w);
        script.ExpectForm("TRMDesignerForm", result, {}, [&](TCustomForm* f) {
            auto* d = dynamic_cast<TRMDesignerForm*>(f);
            ASSERT_TRUE(d);
            steps(d);
        });
        SendKeyToFocus(&w, 'E', TShiftState{ssCtrl});
        EXPECT_TRUE(script.Unused().empty());
    }
};

TRMView* Shown(TRMDesignerForm* d, const std::string& text) {
    for (auto& o : d->Surface.Page()->Objects)
        if (!o->Memo.empty() && o->Memo[0] == text) return o.get();
    return nullptr;
}

// Clicks the object and moves it 3 pixels right with Ctrl+Right.
void Nudge(TRMDesignerForm* d, TRMView* v) {
    SendClick(d->Page1, v->Left + 5, v->Top + 5);
    for (int i = 0; i < 3; ++i) SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
}

TEST(DesignerBuiltPages, aChangedPageIsWrittenBackAfterTheQuestionAndTheDesignStaysAsItWas) {
    TwoBuiltPages t;
    const int firstLeft = t.builtLeft(0, "第一页");
    ASSERT_GE(firstLeft, 0);
    t.editFromPreview(mrCancel, [&](TRMDesignerForm* d) {
        EXPECT_EQ(d->Caption(), "设计器 - 未命名");
        EXPECT_TRUE(d->ToolbarModifyPrepared->Visible());
        EXPECT_FALSE(d->padFileSave->Enabled());
        EXPECT_FALSE(d->padFileOpen->Enabled());
        // Nothing here may replace or delete the report's design.
        for (const char* name : {"BtnFileNew", "btnFileOpen", "btnDeletePage"})
            EXPECT_FALSE(d->ToolButton(name)->Enabled()) << name;
        EXPECT_EQ(d->edtPreparedPage->Text(), "1");
        TRMView* heading = Shown(d, "第一页");
        ASSERT_TRUE(heading);
        Nudge(d, heading);
        SaveFormPng(d, BUILD_DIR "/test-output/screens/report-designer-built-page.png");
        t.script.ExpectMessage("保存变动?", IDYES);
        SendClick(d->ToolButton("btnModifyPreviedNext"));
        EXPECT_EQ(d->edtPreparedPage->Text(), "2");
        EXPECT_TRUE(Shown(d, "第二页"));
        // The history named the first page's objects.
        EXPECT_FALSE(d->padUndo->Enabled());
        // Not a number: the current page number comes back.
        SendTextTo(d, "edtPreparedPage", "abc");
        SendKeyTo(d, "edtPreparedPage", VK_RETURN);
        EXPECT_EQ(d->edtPreparedPage->Text(), "2");
        EXPECT_TRUE(Shown(d, "第二页"));
        // Ctrl+A is the box's own: its text is chosen and typed over.
        SendKeyTo(d, "edtPreparedPage", 'A', TShiftState{ssCtrl});
        SendTextTo(d, "edtPreparedPage", "1");
        SendKeyTo(d, "edtPreparedPage", VK_RETURN);
        TRMView* back = Shown(d, "第一页");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Left, firstLeft + 3);
        // A change closed with No is dropped.
        Nudge(d, back);
        t.script.ExpectMessage("保存变动?", IDNO);
    });
    EXPECT_EQ(t.builtLeft(0, "第一页"), firstLeft + 3);
    EXPECT_TRUE(t.report.Modified);
    // The design is the report's still.
    ASSERT_EQ(t.report.Pages.Count(), 2);
    ASSERT_TRUE(t.report.FindObject("Heading1"));
    EXPECT_EQ(t.report.FindObject("Heading1")->Left, 100);
}

TEST(DesignerBuiltPages, withAutoSaveDownTheNextPageStoresTheChangeWithoutAsking) {
    TwoBuiltPages t;
    const int firstLeft = t.builtLeft(0, "第一页");
    const int secondLeft = t.builtLeft(1, "第二页");
    t.editFromPreview(mrCancel, [&](TRMDesignerForm* d) {
        SendClick(d->ToolButton("btnAutoSave"));
        EXPECT_TRUE(d->AutoSaveDown);
        Nudge(d, Shown(d, "第一页"));
        SendClick(d->ToolButton("btnModifyPreviedNext"));
        Nudge(d, Shown(d, "第二页"));
        // Closing stores it too.
    });
    EXPECT_EQ(t.builtLeft(0, "第一页"), firstLeft + 3);
    EXPECT_EQ(t.builtLeft(1, "第二页"), secondLeft + 3);
}

// A built page is one page as it printed: nothing adds, deletes or sets up
// pages there, no band or sub-report is placed on it, and the file keys
// do nothing (an unexpected dialog would fail the test).
TEST(DesignerBuiltPages, thePageAndFileCommandsAndTheBandAndSubReportToolsAreOff) {
    TwoBuiltPages t;
    t.editFromPreview(mrCancel, [&](TRMDesignerForm* d) {
        for (TMenuItem* m : {d->padNewPage, d->padNewForm, d->padDeletePage, d->padPageSetup})
            EXPECT_FALSE(m->Enabled()) << m->Name();
        for (const char* name : {"btnAddPage", "btnAddForm", "btnDeletePage", "btnPageSetup"})
            EXPECT_FALSE(d->ToolButton(name)->Enabled()) << name;
        for (TToolbarButton97* b : d->ObjectButtons)
            EXPECT_EQ(b->Enabled(), b->Tag() != rmgtBand && b->Tag() != rmgtSubReport) << b->Name();
        // The file keys change nothing and open nothing.
        SendClick(d->Page1, 5, 5);
        for (Word key : {Word('N'), Word('O'), Word('S'), Word('P')})
            SendKey(d->Page1, key, TShiftState{ssCtrl});
        // The tabs' menu offers no page command either.
        const TRect tab = d->Tab1->TabRect(0);
        SendClick(d->Tab1, tab.Left + 5, (tab.Top + tab.Bottom) / 2, mbRight);
        ASSERT_TRUE(MenuOpen());
        for (TMenuItem* m : {d->padpopAddPage, d->padpopAddForm, d->padpopDeletePage, d->padpopPageSetup})
            EXPECT_FALSE(m->Enabled()) << m->Name();
        SendKeyToMenu(VK_ESCAPE);
        EXPECT_EQ(d->DesignPageCount(), 1);
        EXPECT_EQ(d->Tab1->TabCount(), 1);
    });
    EXPECT_EQ(t.report.Pages.Count(), 2);
    EXPECT_EQ(t.report.EMFPages.Count(), 2);
}

} // namespace
