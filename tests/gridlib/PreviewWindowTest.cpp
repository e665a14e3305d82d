// The grid preview window as a person uses it: it opens at 100 %, a click
// on the page zooms when the button comes up (a press that drags only
// pans), and a page button held down turns page after page, the release
// adding none.
#include <gtest/gtest.h>

#include <algorithm>

#include "ComCtrls.h"
#include "Screen.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "gridlib/GridFixture.h"
#include "gridlib/print/PrViewEh.h"
#include "gridlib/print/PrnDbgeh.h"

namespace {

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
        ClickMenuItem("整页");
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

TEST_F(PreviewWindow, opensMaximisedOverTheScreensWorkArea) {
    inPreview([](TPreviewFormEh* pf) {
        EXPECT_EQ(pf->WindowState(), wsMaximized);
        // The small window it once opened in was 688 × 453; maximised it
        // covers all but what the frame's borders and title take.
        EXPECT_GE(pf->Width(), Screen->WorkAreaWidth() - 8);
        EXPECT_GE(pf->Height(), Screen->WorkAreaHeight() - 40);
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
        // Each repeat while the button is held is the test's to take.
        THeldTimers timers;
        SendMouseDown(pf->tbtNextPage, x, y);
        EXPECT_EQ(box->PageNumber(), 2);
        for (int page = 3; page <= 5; ++page) {
            EXPECT_EQ(StepTimers(pf), 1);
            EXPECT_EQ(box->PageNumber(), page);
        }
        SendMouseUp(pf->tbtNextPage, x, y);
        const int held = box->PageNumber();
        ProcessEvents();
        EXPECT_EQ(box->PageNumber(), held) << "the release after repeats adds no page";
        SendClick(pf->tbtPrevPage);
        EXPECT_EQ(box->PageNumber(), held - 1);
    });
}

// The caption names the job: "预览 - " and the printout's title, set
// as the printout begins, after the window is up.
TEST_F(PreviewWindow, captionNamesTheTabularPrintout) {
    // As at the program's start, before any printout named the job.
    GetPreviewPrinter()->SetTitle("");
    inPreview([](TPreviewFormEh* pf) {
        ASSERT_GE(pf->PreviewEh1->PageCount(), 1);
        EXPECT_EQ(pf->Caption(), "预览 - 表格信息");
    });
}

// The keys move over the sheet: arrows by a line, PgUp/PgDn and Ctrl with
// an arrow by a screenful less a line, Home/End to the left and right
// edges, with Ctrl to the corners, Ctrl+PgUp/PgDn to the top and bottom.
TEST_F(PreviewWindow, keysScrollOverTheSheet) {
    inPreview([](TPreviewFormEh* pf) {
        TPreviewBox* box = pf->PreviewEh1;
        ASSERT_EQ(box->ViewMode(), vm100);
        // The window fills the screen: at 200 % the sheet is more than a
        // screenful taller than the view.
        SendClick(pf->tbtScale);
        ClickMenuItem("200%");
        ShowAndActivate(pf);
        const int pages = box->PageCount(), page = box->PageNumber();
        auto x = [box] { return box->GetScrollPos(sbHorizontal); };
        auto y = [box] { return box->GetScrollPos(sbVertical); };
        auto press = [pf](Word key, TShiftState shift = {}) { SendKeyToFocus(pf, key, shift); };
        ASSERT_EQ(x(), 0);
        ASSERT_EQ(y(), 0);
        // The limits, from the far corner.
        press(VK_END, {ssCtrl});
        const int maxX = x(), maxY = y();
        const int W = box->ClientWidth(), H = box->ClientHeight();
        press(VK_HOME, {ssCtrl});
        EXPECT_EQ(x(), 0);
        EXPECT_EQ(y(), 0);
        press(VK_DOWN);
        const int line = y();
        ASSERT_GT(line, 0);
        ASSERT_GT(maxY, H) << "at 200 % the sheet is taller than the view";
        ASSERT_GT(maxX, line) << "and wider";
        auto atY = [&](int v) { return std::clamp(v, 0, maxY); };
        auto atX = [&](int v) { return std::clamp(v, 0, maxX); };
        press(VK_NEXT);
        EXPECT_EQ(y(), atY(line + (H - line)));
        int was = y();
        press(VK_DOWN, {ssCtrl});
        EXPECT_EQ(y(), atY(was + (H - line)));
        was = y();
        press(VK_UP);
        EXPECT_EQ(y(), atY(was - line));
        was = y();
        press(VK_UP, {ssCtrl});
        EXPECT_EQ(y(), atY(was - (H - line)));
        was = y();
        press(VK_PRIOR);
        EXPECT_EQ(y(), atY(was - (H - line)));
        press(VK_NEXT, {ssCtrl});
        EXPECT_EQ(y(), maxY);
        press(VK_DOWN);
        EXPECT_EQ(y(), maxY) << "no further than the bottom";
        press(VK_RIGHT);
        EXPECT_EQ(x(), line);
        press(VK_RIGHT, {ssCtrl});
        EXPECT_EQ(x(), atX(line + (W - line)));
        was = x();
        press(VK_LEFT);
        EXPECT_EQ(x(), atX(was - line));
        press(VK_LEFT, {ssCtrl});
        EXPECT_EQ(x(), 0);
        press(VK_END);
        EXPECT_EQ(x(), maxX);
        EXPECT_EQ(y(), maxY) << "End keeps the height";
        press(VK_HOME);
        EXPECT_EQ(x(), 0);
        EXPECT_EQ(y(), maxY) << "Home keeps the height";
        press(VK_PRIOR, {ssCtrl});
        EXPECT_EQ(y(), 0);
        press(VK_LEFT);
        EXPECT_EQ(x(), 0) << "no further than the left edge";
        EXPECT_EQ(box->PageCount(), pages);
        EXPECT_EQ(box->PageNumber(), page) << "the keys turn no page";
        EXPECT_EQ(box->ViewMode(), vm200);
    });
}

// Over the sheet the pointer is a magnifier, over the desk around it the
// arrow; a drag pans the sheet by the movement under the hand, and the
// magnifier comes back with the release.
TEST_F(PreviewWindow, magnifierOverTheSheetAndTheHandWhileADragPans) {
    inPreview([](TPreviewFormEh* pf) {
        TPreviewBox* box = pf->PreviewEh1;
        SendClick(pf->tbtScale);
        ClickMenuItem("整页");
        SendMouseMove(box, box->ClientWidth() / 2, box->ClientHeight() / 2);
        EXPECT_EQ(box->Cursor(), crMagnifierEh());
        SendMouseMove(box, 2, 2);
        EXPECT_EQ(box->Cursor(), crDefault) << "the desk around the sheet";
        SendClick(pf->tbtScale);
        ClickMenuItem("200%");
        const int x = box->ClientWidth() / 2, y = box->ClientHeight() / 2;
        SendMouseMove(box, x, y);
        ASSERT_EQ(box->Cursor(), crMagnifierEh());
        ASSERT_NE(crHandEh(), crMagnifierEh());
        SendMouseDown(box, x, y);
        SendMouseMove(box, x - 30, y - 40, {ssLeft});
        EXPECT_EQ(box->Cursor(), crHandEh());
        SendMouseMove(box, x - 50, y - 70, {ssLeft});
        EXPECT_EQ(box->GetScrollPos(sbHorizontal), 50);
        EXPECT_EQ(box->GetScrollPos(sbVertical), 70);
        SendMouseUp(box, x - 50, y - 70);
        EXPECT_EQ(box->Cursor(), crMagnifierEh());
        EXPECT_EQ(box->ViewMode(), vm200) << "a drag is no click";
    });
}

// The mouse taken away in the middle of a drag (another control or window
// takes it) ends the drag: the hand turns back into the magnifier.
TEST_F(PreviewWindow, theHandTurnsBackIntoTheMagnifierWhenTheMouseIsTakenAway) {
    inPreview([](TPreviewFormEh* pf) {
        TPreviewBox* box = pf->PreviewEh1;
        SendClick(pf->tbtScale);
        ClickMenuItem("200%");
        const int x = box->ClientWidth() / 2, y = box->ClientHeight() / 2;
        SendMouseMove(box, x, y);
        SendMouseDown(box, x, y);
        EXPECT_TRUE(box->MouseCapture()) << "the press on the sheet holds the mouse";
        SendMouseMove(box, x - 30, y - 40, {ssLeft});
        ASSERT_EQ(box->Cursor(), crHandEh());
        pf->tbtNextPage->SetMouseCapture(true);
        EXPECT_TRUE(WaitUntil([&] { return box->Cursor() == crMagnifierEh(); }, "the magnifier cursor"));
        pf->tbtNextPage->SetMouseCapture(false);
    });
}

} // namespace
