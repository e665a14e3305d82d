// A long grid printout in the preview: its pages show as they are made,
// and Stop, Esc or the close box end the job between pages, keeping the
// pages made so far (the close box also closes the window once the job
// has ended). Keys and clicks arrive while the printout runs, from a timer
// of the test's own, as a person's would.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "ComCtrls.h"
#include "DialogSeam.h"
#include "ExtCtrls.h"
#include "TestKit.h"
#include "gridlib/GridFixture.h"
#include "gridlib/print/PrViewEh.h"
#include "gridlib/print/PrnDbgeh.h"

namespace {

enum class Stop { button, escape, closeBox };

struct StopRow {
    const char* name;
    Stop how;
};

struct PreviewLongPrint : ::testing::TestWithParam<StopRow> {};

TEST_P(PreviewLongPrint, pagesShowAsTheyAreMadeAndTheJobEndsOnRequest) {
    const StopRow& row = GetParam();
    GridForm f(3000);
    f.queryColumns();
    auto* print = new TPrintDBGridEh(&f.form);
    print->SetDBGridEh(f.grid);
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    int pagesWhilePrinting = 0;
    bool shownWhilePrinting = false;
    int pagesAfter = 0;
    bool printingAfter = true, closedAfter = false;
    script.ExpectForm("TPreviewFormEh", mrCancel, {}, [&](TCustomForm* form) {
        auto* pf = static_cast<TPreviewFormEh*>(form);
        TTimer person(&f.form);
        person.SetInterval(1);
        person.OnTimer = [&](TObject*) {
            TPrinterPreview* p = pf->PreviewEh1->Printer();
            if (!p->GetPrinting() || pf->PreviewEh1->PageCount() < 2) return;
            person.SetEnabled(false);
            pagesWhilePrinting = pf->PreviewEh1->PageCount();
            shownWhilePrinting = pf->Visible();
            switch (row.how) {
            case Stop::button: SendClick(pf->tbStop); break;
            case Stop::escape: SendKey(pf, VK_ESCAPE); break;
            case Stop::closeBox: SendCloseBox(pf); break;
            }
        };
        person.SetEnabled(true);
        // The printout runs from the window's loop; these events are its.
        ProcessEvents();
        person.SetEnabled(false);
        printingAfter = pf->PreviewEh1->Printer()->GetPrinting();
        pagesAfter = pf->PreviewEh1->PageCount();
        closedAfter = pf->ModalResult() != mrNone;
    });
    print->ShowPreview();
    EXPECT_GE(pagesWhilePrinting, 2) << "no page showed while the printout ran";
    EXPECT_TRUE(shownWhilePrinting);
    EXPECT_FALSE(printingAfter);
    // 3000 rows make some sixty pages; the job ends within a page or two.
    EXPECT_GE(pagesAfter, pagesWhilePrinting);
    EXPECT_LE(pagesAfter, pagesWhilePrinting + 2);
    EXPECT_EQ(closedAfter, row.how == Stop::closeBox) << "only the close box closes the window";
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, PreviewLongPrint,
                         ::testing::Values(StopRow{"stopButton", Stop::button}, StopRow{"escape", Stop::escape},
                                           StopRow{"closeBox", Stop::closeBox}),
                         RowName());

} // namespace
