// The grid preview window as a person uses it: it opens at 100 %, a click
// on the page zooms when the button comes up (a press that drags only
// pans), and a page button held down turns page after page, the release
// adding none.
#include <gtest/gtest.h>

#include <chrono>

#include "ComCtrls.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "gridlib/GridFixture.h"
#include "gridlib/print/PrViewEh.h"
#include "gridlib/print/PrnDbgeh.h"

namespace {

// Handles events until done() holds or five seconds have passed.
bool EventsUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) ProcessEvents();
    return done();
}

struct PreviewWindow : ::testing::Test {
    std::unique_ptr<GridForm> f;
    TPrintDBGridEh* print = nullptr;
    TSeamScript script;
    void SetUp() override {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        f = std::make_unique<GridForm>(1000);
        f->queryColumns();
        print = new TPrintDBGridEh(&f->form);
        print->SetDBGridEh(f->grid);
    }
    void inPreview(std::function<void(TPreviewFormEh*)> act) {
        script.ExpectForm("TPreviewFormEh", mrCancel, {}, [act](TCustomForm* form) {
            ProcessEvents();
            act(static_cast<TPreviewFormEh*>(form));
        });
        print->ShowPreview();
        EXPECT_TRUE(script.Unused().empty());
    }
};

TEST_F(PreviewWindow, opensAt100PercentAndAClickZoomsOnTheRelease) {
    inPreview([](TPreviewFormEh* pf) {
        TPreviewBox* box = pf->PreviewEh1;
        EXPECT_EQ(box->ViewMode(), vm100) << "the window opens at 100 %";
        SendClick(pf->tbtScale);
        ClickMenuItem("Whole Page");
        ASSERT_EQ(box->ViewMode(), vmFullPage);
        const int x = box->Width() / 2, y = box->Height() / 2;
        SendMouseDown(box, x, y);
        EXPECT_EQ(box->ViewMode(), vmFullPage) << "the press alone does not zoom";
        SendMouseUp(box, x, y);
        EXPECT_EQ(box->ViewMode(), vm100);
        // A drag pans the sheet and leaves the zoom.
        SendMouseDown(box, x, y);
        SendMouseMove(box, x - 40, y - 40, {ssLeft});
        SendMouseUp(box, x - 40, y - 40);
        EXPECT_EQ(box->ViewMode(), vm100);
        SendClick(box, x, y);
        EXPECT_EQ(box->ViewMode(), vmFullPage);
    });
}

TEST_F(PreviewWindow, aHeldPageButtonRepeatsAndItsReleaseAddsNoPage) {
    inPreview([](TPreviewFormEh* pf) {
        TPreviewBox* box = pf->PreviewEh1;
        ASSERT_GE(box->PageCount(), 10);
        ASSERT_EQ(box->PageNumber(), 1);
        SendClick(pf->tbtNextPage);
        EXPECT_EQ(box->PageNumber(), 2) << "a short click turns one page";
        const int x = pf->tbtNextPage->Width() / 2, y = pf->tbtNextPage->Height() / 2;
        SendMouseDown(pf->tbtNextPage, x, y);
        EXPECT_TRUE(EventsUntil([&] { return box->PageNumber() >= 5; })) << "held, the button repeats";
        SendMouseUp(pf->tbtNextPage, x, y);
        const int held = box->PageNumber();
        ProcessEvents();
        EXPECT_EQ(box->PageNumber(), held) << "the release after repeats adds no page";
        SendClick(pf->tbtPrevPage);
        EXPECT_EQ(box->PageNumber(), held - 1);
    });
}

} // namespace
