// Preview and print from the designer: the report being designed is built
// as it stands, unsaved changes included, and shown in the preview or
// printed through the print dialog; afterwards the window is back on its
// page with nothing lost: the objects, the unsaved change and the undo
// history.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "DialogSeam.h"
#include "Printers.h"
#include "TestKit.h"
#include "report_designer/Designing.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"
#include "support/ReportOutput.h"

namespace {

// A title band with one text on it at (100, 70).
struct Titled {
    TRMReport report;
    DesignerScript script;
    explicit Titled(const std::string& text) {
        report.ShowProgress = false;
        TRMPage* page = report.Pages[0];
        auto* band = static_cast<TRMBandView*>(page->Add(std::make_unique<TRMBandView>()));
        band->SetBandType(bkTitle);
        band->CreateUniqueName(&report);
        band->SetBounds(0, 60, 700, 40);
        auto* memo = static_cast<TRMMemoView*>(page->Add(std::make_unique<TRMMemoView>()));
        memo->Name = "Heading";
        memo->SetBounds(100, 70, 200, 20);
        memo->Memo = {text};
        memo->Font.Name = "宋体";
    }
    void design(const std::function<void(TRMDesignerForm*)>& steps) {
        script.design(report, steps);
        EXPECT_TRUE(script.Unused().empty());
    }
};

// The heading moved 8 pixels right with the keyboard: one undo step, an
// unsaved change.
void MoveHeading(TRMDesignerForm* d) {
    SendClick(d->Page1, 110, 75);
    for (int i = 0; i < 8; ++i) SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
}

TEST(DesignerRun, thePreviewShowsTheReportAsDesignedAndTheWindowComesBackWithItsChangeAndHistory) {
    Titled t("馆藏统计");
    t.design([&](TRMDesignerForm* d) {
        MoveHeading(d);
        ASSERT_EQ(t.report.FindObject("Heading")->Left, 108);
        int builtPages = 0;
        bool shown = false;
        t.script.ExpectForm("TRMPreviewForm", mrCancel, {}, [&](TCustomForm*) {
            builtPages = t.report.EMFPages.Count();
            TRMPage* p = t.report.EMFPages.UnpackPage(0);
            for (auto& o : p->Objects) shown |= !o->Memo.empty() && o->Memo[0] == "馆藏统计";
            t.report.EMFPages.FreeUnpacked(0);
        });
        SendKey(d->Page1, 'P', TShiftState{ssCtrl});
        EXPECT_EQ(builtPages, 1);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(d->IsReportModified());
        EXPECT_TRUE(d->Inspector->Visible());
        EXPECT_EQ(d->Surface.Page(), t.report.Pages[0]);
        // The history still reaches the heading the build made again.
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        TRMView* heading = t.report.FindObject("Heading");
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->Left, 107);
        // And the surface takes the mouse again.
        SendClick(d->Page1, 110, 75);
        EXPECT_TRUE(heading->Selected);
        t.script.ExpectMessage("?", IDNO);
    });
}

TEST(DesignerRun, printGoesThroughThePrintDialogAndPrintsTheDesignAsItStands) {
    Titled t("新书通报");
    const std::string pdf = ReportsFolder() + "designerPrint.pdf";
    remove(pdf.c_str());
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    t.design([&](TRMDesignerForm* d) {
        MoveHeading(d);
        // Cancel in the print dialog prints nothing.
        t.script.ExpectForm("TRMPrintDialogForm", mrCancel);
        SendClick(d->ToolButton("btnPrint"));
        EXPECT_FALSE(FileExists(pdf));
        t.script.ExpectForm("TRMPrintDialogForm", mrOk, {}, [](TCustomForm* f) { SendClickTo(f, "BtnOK"); });
        ChooseMenuItem(d, d->padPrint);
        EXPECT_TRUE(d->IsReportModified());
        EXPECT_EQ(d->Surface.Page(), t.report.Pages[0]);
        t.script.ExpectMessage("?", IDNO);
    });
    ASSERT_TRUE(FileExists(pdf));
    IndexReport("designerPrint.pdf", "(a title band made in the test, printed from the designer)", 1, "新书通报");
    EXPECT_NE(CommandOutput("pdftotext -layout '" + pdf + "' -").find("新书通报"), std::string::npos);
}

TEST(DesignerRun, aCompositeReportIsNotPreviewedFromTheDesigner) {
    // Its member builds a page: only the guard keeps the preview away.
    Titled member("成员报表");
    TRMCompositeReport composite;
    composite.ShowProgress = false;
    composite.Reports.push_back(&member.report);
    DesignerScript script;
    script.design(composite, [&](TRMDesignerForm* d) {
        // No preview window: the seam fails the test on any.
        SendKey(d->Page1, 'P', TShiftState{ssCtrl});
        EXPECT_EQ(d->Surface.Page(), composite.Pages[0]);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerRun, aDesignerForbiddenToPreviewOffersNeitherPreviewNorPrint) {
    Titled t("不可预览");
    TForm owner(nullptr);
    auto* comp = new TRMDesigner(&owner);
    comp->SetDesignerRestrictions(RMdrDontPreviewReport);
    t.design([&](TRMDesignerForm* d) {
        EXPECT_FALSE(d->padPreview->Enabled());
        EXPECT_FALSE(d->padPrint->Enabled());
        EXPECT_FALSE(d->ToolButton("btnPreview")->Enabled());
        EXPECT_FALSE(d->ToolButton("btnPrint")->Enabled());
        // No preview window: the seam fails the test on any.
        SendKey(d->Page1, 'P', TShiftState{ssCtrl});
    });
    comp->SetDesignerRestrictions(0);
}

} // namespace
