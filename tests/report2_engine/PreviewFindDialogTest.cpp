// The preview's find dialog, opened by Ctrl+F: each of its controls lies
// whole inside what shows of its parent (a group's rows below its title,
// the groups and buttons inside the window, the buttons clear of the
// groups), and both choices of the 起点 group can be clicked.
#include "PreparedPages.h"

#include "DialogSeam.h"
#include "TestKit.h"
#include "report2/preview/FR_Preview.h"
#include "support/ReportOutput.h"

namespace {

class PreviewFindDialog : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = std::make_unique<TfrReport>(nullptr);
        report->Pages.Add();
        report->ModalPreview = false;
        const int k = AddPreparedPage(*report, report->Pages[0],
                                      [&](TfrPage& p) { AddText(p, 100, 100, 300, 40, {"借阅清单\x01"}); });
        report->EMFPages[k].PrinterMetrics[pmPageW] = 595;
        report->EMFPages[k].PrinterMetrics[pmPageH] = 842;
    }
    std::unique_ptr<TfrReport> report;
};

// Whether c lies whole inside its parent's client area.
::testing::AssertionResult inside(TControl* c) {
    TWinControl* p = c->Parent();
    if (c->Left() >= 0 && c->Top() >= 0 && c->Left() + c->Width() <= p->ClientWidth() &&
        c->Top() + c->Height() <= p->ClientHeight())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << c->Name() << " at " << c->Left() << "," << c->Top() << " " << c->Width()
                                         << "x" << c->Height() << " passes " << p->Name() << "'s "
                                         << p->ClientWidth() << "x" << p->ClientHeight();
}

TEST_F(PreviewFindDialog, showsEveryControlWholeAndBothStartingPointsTakeAClick) {
    TfrPreviewForm form(nullptr);
    form.SetClientWidth(700);
    form.SetClientHeight(500);
    form.ShowReport(report.get());
    ShowAndActivate(&form);
    TSeamScript seam;
    seam.ExpectForm("TfrPreviewSearchForm", mrCancel, {}, [](TCustomForm* d) {
        SaveFormPng(d, OutputFolder("screens") + "report2-preview-find-dialog.png");
        auto* rb1 = static_cast<TRadioButton*>(d->FindComponent("RB1"));
        auto* rb2 = static_cast<TRadioButton*>(d->FindComponent("RB2"));
        for (const char* name : {"Label1", "Edit1", "GroupBox1", "CB1", "GroupBox2", "RB1", "RB2", "Button1", "Button2"}) {
            auto* c = static_cast<TControl*>(d->FindComponent(name));
            ASSERT_TRUE(c) << name;
            EXPECT_TRUE(inside(c));
        }
        for (const char* group : {"GroupBox1", "GroupBox2"}) {
            auto* g = static_cast<TControl*>(d->FindComponent(group));
            auto* ok = static_cast<TControl*>(d->FindComponent("Button1"));
            EXPECT_LE(g->Top() + g->Height(), ok->Top()) << group << " stands clear of the buttons";
        }
        SendClick(rb2);
        EXPECT_TRUE(rb2->Checked());
        SendClick(rb1);
        EXPECT_TRUE(rb1->Checked());
        EXPECT_FALSE(rb2->Checked());
        SendClickTo(d, "Button2");
    });
    SendKey(&form, 'F', TShiftState{} << ssCtrl);
    EXPECT_TRUE(seam.Unused().empty());
}

} // namespace
