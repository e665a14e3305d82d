// The grid print setup dialog: margins and options are taken over on OK
// only, and a margin that is no number is refused with the reason, as its
// box is left and again on OK; the "..." button picks the print font in the font dialog and the
// 打印设置 button sets up the printer the printout goes to.
#include <gtest/gtest.h>

#include "DialogSeam.h"
#include "Dialogs.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "TestKit.h"
#include "gridlib/GridFixture.h"
#include "gridlib/print/PrnDbgeh.h"
#include "gridlib/print/PrnSetupEh.h"

namespace {

struct PrintSetup : ::testing::Test {
    GridForm f{5};
    TPrintDBGridEh* print = nullptr;
    TSeamScript script;
    void SetUp() override {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        print = new TPrintDBGridEh(&f.form);
        print->SetDBGridEh(f.grid);
        print->SetPrintFontName("宋体");
    }
};

TEST_F(PrintSetup, theFontButtonPutsTheChosenFontIntoThePrintFont) {
    script.ExpectFont({{"Name", "黑体"}, {"Size", "12"}});
    script.ExpectFont({{"Name", "楷体"}}, false);
    std::string shown;
    script.ExpectForm("TfPrnDBGridEhSetupDialog", mrOk, {}, [&](TCustomForm* form) {
        auto* d = static_cast<TfPrnDBGridEhSetupDialog*>(form);
        SendClick(d->bPrintFont);
        shown = d->ePrintFont->GetText();
        SendClick(d->bPrintFont); // cancelled: the name stays
        SendClick(d->bOk);
    });
    ASSERT_TRUE(print->ShowSetupDialog());
    EXPECT_EQ(shown, "黑体");
    EXPECT_EQ(print->PrintFontName(), "黑体");
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(PrintSetup, aMarginThatIsNoNumberIsRefusedWithTheReasonOnLeavingAndOnOk) {
    print->Page()->TopMargin = Currency::FromDouble(1.5);
    bool stayedOpen = false;
    script.ExpectForm("TfPrnDBGridEhSetupDialog", mrCancel, {}, [&](TCustomForm* form) {
        auto* d = static_cast<TfPrnDBGridEhSetupDialog*>(form);
        SendClick(d->seUpMargin);
        d->seUpMargin->SelectAll();
        SendText(d->seUpMargin, "1,5cm");
        SendClick(d->seLowMargin);  // leaves the box: the first message
        SendClick(d->bOk);          // the second
        ProcessEvents();
        stayedOpen = d->Visible();
        SendClick(d->bCancel);
    });
    script.ExpectMessage("'1,5cm' 不是有效的浮点数", IDOK);
    script.ExpectMessage("'1,5cm' 不是有效的浮点数", IDOK);
    EXPECT_FALSE(print->ShowSetupDialog());
    EXPECT_TRUE(stayedOpen) << "OK with a bad margin leaves the dialog open";
    EXPECT_EQ(print->Page()->TopMargin, Currency::FromDouble(1.5));
    EXPECT_TRUE(script.Unused().empty());
}

// The printer button opens the printer setup dialog; what is chosen there
// stays with the printer even when the grid settings are cancelled.
TEST_F(PrintSetup, thePrinterButtonSetsUpThePrinter) {
    TPrinter* p = Printer();
    const TPrinterOrientation was = p->Orientation();
    p->SetOrientation(poPortrait);
    TSeamAnswer setup;
    setup.Kind = TSeamKind::PrintDialog;
    setup.Caption = "打印设置";
    setup.Result = 1;
    setup.Action = [](TCustomForm* d) {
        // On its round mark, where a person clicks.
        auto* rb = dynamic_cast<TRadioButton*>(FindControl(d, "RbLandscape"));
        SendClick(rb, 8, rb->Height() / 2);
        SendClick(dynamic_cast<TButton*>(FindControl(d, "BtnOK")));
    };
    script.Expect(setup);
    bool enabled = false;
    script.ExpectForm("TfPrnDBGridEhSetupDialog", mrCancel, {}, [&](TCustomForm* form) {
        auto* d = static_cast<TfPrnDBGridEhSetupDialog*>(form);
        enabled = d->bPrinterSetupDialog->Enabled();
        SendClick(d->bPrinterSetupDialog);
        SendClick(d->bCancel);
    });
    EXPECT_FALSE(print->ShowSetupDialog());
    EXPECT_TRUE(enabled);
    EXPECT_EQ(p->Orientation(), poLandscape);
    EXPECT_TRUE(script.Unused().empty());
    p->SetOrientation(was);
}

} // namespace
