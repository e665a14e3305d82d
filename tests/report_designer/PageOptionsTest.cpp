// Page options from the designer window: a double click where nothing is
// opens the page setup over the current page, whose objects follow a wider
// left margin, as do the pages its sub-reports show; Cancel changes
// nothing; a page a sub-report shows takes its parent's paper and opens
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "report_designer/Designing.h"
#include "DialogSeam.h"
#include "StdCtrls.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"

namespace {

struct Paged {
    std::string file;
    TRMReport report;
    explicit Paged(const std::string& name, bool subReportOnSecondPage = false) {
        file = (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".rmf")).string();
        TRMPage* p = report.Pages[0];
        auto* memo = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
        memo->CreateUniqueName(&report);
        memo->SetBounds(100, 200, 96, 20);
        report.Pages.Add();
        TRMPage* second = report.Pages[1];
        if (subReportOnSecondPage) {
            // The second page shows the first one inside it.
            auto* sub = static_cast<TRMSubReportView*>(second->Add(std::make_unique<TRMSubReportView>()));
            sub->CreateUniqueName(&report);
            sub->SetBounds(20, 300, 200, 40);
            sub->SubPage = 0;
        }
        report.SaveToFile(file);
        report.LoadFromFile(file);
    }
    ~Paged() { std::filesystem::remove(file); }
    void design(const std::function<void(TRMDesignerForm*, TSeamScript&)>& steps) {
        DesignerScript script;
        script.design(report, [&](TRMDesignerForm* d) { steps(d, script); });
        EXPECT_TRUE(script.Unused().empty());
    }
};

TEST(DesignerPageOptions, aDoubleClickWhereNothingIsOpensThemAndAWiderLeftMarginMovesTheObjects) {
    Paged t("designer-page-options");
    t.design([&](TRMDesignerForm* d, TSeamScript& script) {
        EXPECT_EQ(t.report.Pages[0]->MarginLeft, 15000);
        script.ExpectForm("TRMPageSetupForm", mrCancel, {{"edtLeft", "2.0"}},
                          [](TCustomForm* form) { SendClickTo(form, "btnOK"); });
        SendDoubleClick(d->Page1, 400, 320);
        EXPECT_EQ(t.report.Pages[0]->MarginLeft, 20000);
        // 5 mm further right: from 57 to 76 pixels.
        EXPECT_EQ(t.report.FindObject("Memo1")->Left, 119);
        EXPECT_TRUE(t.report.Modified);
        script.ExpectMessage("?", IDNO);
    });
}

// The dialog shows the printer in use; OK without choosing another one
// leaves the report on the printer it had.
TEST(DesignerPageOptions, okWithThePrinterAsShownKeepsTheReportsPrinter) {
    Paged t("designer-page-options-printer");
    const std::string before = t.report.PrinterName;
    t.design([&](TRMDesignerForm* d, TSeamScript& script) {
        script.ExpectForm("TRMPageSetupForm", mrCancel, {}, [](TCustomForm* form) { SendClickTo(form, "btnOK"); });
        ChooseMenuItem(d, d->padPageSetup);
        EXPECT_EQ(t.report.PrinterName, before);
        if (t.report.Modified) script.ExpectMessage("?", IDNO);
    });
}

TEST(DesignerPageOptions, cancelChangesNothing) {
    Paged t("designer-page-options-cancel");
    t.design([&](TRMDesignerForm* d, TSeamScript& script) {
        script.ExpectForm("TRMPageSetupForm", mrCancel, {{"edtLeft", "2.0"}},
                          [](TCustomForm* form) { SendClickTo(form, "btnCancel"); });
        ChooseMenuItem(d, d->padPageSetup);
        EXPECT_EQ(t.report.Pages[0]->MarginLeft, 15000);
        EXPECT_EQ(t.report.FindObject("Memo1")->Left, 100);
        EXPECT_FALSE(t.report.Modified);
    });
}

// "不限制高度" gives the page three papers' height to place bands on; the
// dialog opens with the switch as the designer has it.
TEST(DesignerPageOptions, unlimitedHeightMakesThePageThreePapersHighAndTheDialogShowsIt) {
    Paged t("designer-page-options-unlimited");
    t.design([&](TRMDesignerForm* d, TSeamScript& script) {
        const int paper = t.report.Pages[0]->PaperHeightPx();
        ASSERT_EQ(d->Page1->Height(), paper);
        script.ExpectForm("TRMPageSetupForm", mrCancel, {}, [](TCustomForm* form) {
            auto* box = dynamic_cast<TCheckBox*>(FindControl(form, "chkUnlimitedHeight"));
            ASSERT_TRUE(box);
            EXPECT_FALSE(box->Checked());
            SendClick(box);
            SendClickTo(form, "btnOK");
        });
        ChooseMenuItem(d, d->padPageSetup);
        EXPECT_EQ(d->Page1->Height(), 3 * paper);
        // The page can be scrolled down to its new bottom.
        SendKey(d->Page1, VK_NEXT);
        SendKey(d->Page1, VK_NEXT);
        EXPECT_GT(d->ScrollBox1->VertPosition(), 0);
        script.ExpectForm("TRMPageSetupForm", mrCancel, {}, [](TCustomForm* form) {
            auto* box = dynamic_cast<TCheckBox*>(FindControl(form, "chkUnlimitedHeight"));
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->Checked());
            SendClick(box);
            SendClickTo(form, "btnOK");
        });
        ChooseMenuItem(d, d->padPageSetup);
        EXPECT_EQ(d->Page1->Height(), paper);
        script.ExpectMessage("?", IDNO);
    });
}

TEST(DesignerPageOptions, aPageASubReportShowsOpensNothing) {
    Paged t("designer-page-options-sub", true);
    t.design([&](TRMDesignerForm* d, TSeamScript& script) {
        ASSERT_EQ(d->CurPageIndex(), 0);
        ChooseMenuItem(d, d->padPageSetup);
        EXPECT_TRUE(script.Shown().size() == 1) << "only the designer was shown";
        EXPECT_FALSE(t.report.Modified);
    });
}

} // namespace
