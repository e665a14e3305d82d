// Regions, a canvas clipped to one, and the two-layer surface: the content
// is drawn only where it changed, the overlay over it at every paint, so a
// moving outline costs the rectangles it leaves and enters and no content.
#include <gtest/gtest.h>

#include "Clipbrd.h"
#include "Forms.h"
#include "LayeredBox.h"
#include "Region.h"
#include "TestKit.h"

namespace {

TEST(Region, unitesSubtractsAndTellsWhatItHolds) {
    TRegion r(Rect(0, 0, 10, 10));
    r += Rect(20, 0, 30, 10);
    EXPECT_EQ(r.BoundsRect(), Rect(0, 0, 30, 10));
    EXPECT_TRUE(r.Contains({5, 5}));
    EXPECT_FALSE(r.Contains({15, 5})); // the gap between the two
    EXPECT_FALSE(r.Contains({10, 5})); // right edges are outside
    EXPECT_TRUE(r.Intersects(Rect(8, 8, 12, 12)));
    EXPECT_FALSE(r.Intersects(Rect(11, 0, 19, 10)));
    r -= Rect(0, 0, 10, 5);
    EXPECT_FALSE(r.Contains({5, 2}));
    EXPECT_TRUE(r.Contains({5, 7}));
    EXPECT_EQ(r.Rects().size(), 3u);
    EXPECT_EQ(TRegion(Rect(0, 0, 10, 10)).United(Rect(10, 0, 20, 10)), TRegion(Rect(0, 0, 20, 10)));
    EXPECT_TRUE(TRegion(Rect(5, 5, 5, 9)).IsEmpty());
    EXPECT_EQ(TRegion().BoundsRect(), TRect{});
    EXPECT_EQ(TRegion(Rect(0, 0, 4, 4)).Translated(10, 20).BoundsRect(), Rect(10, 20, 14, 24));
}

TEST(Region, aCanvasClippedToARegionPaintsOnlyInsideIt) {
    TBitmap b;
    b.SetSize(40, 40);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, 40, 40));
    // An L: the left column and the bottom row.
    TRegion l = TRegion(Rect(0, 0, 10, 40)).United(Rect(0, 30, 40, 40));
    SetClipRegion(c, l);
    EXPECT_EQ(c->ClipRect(), Rect(0, 0, 40, 40));
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, 40, 40));
    EXPECT_EQ(c->Pixels(5, 5), clRed);
    EXPECT_EQ(c->Pixels(35, 35), clRed);
    EXPECT_EQ(c->Pixels(20, 20), clWhite);
    IntersectClipRegion(c, TRegion(Rect(0, 0, 40, 20)));
    EXPECT_EQ(ClipRegion(c), TRegion(Rect(0, 0, 10, 20)));
    c->ResetClip();
    EXPECT_EQ(ClipRegion(c), TRegion(Rect(0, 0, 40, 40)));
    c->Brush()->SetColor(clBlue);
    FillRegion(c, TRegion(Rect(12, 12, 14, 14)).United(Rect(20, 2, 22, 4)));
    EXPECT_EQ(c->Pixels(13, 13), clBlue);
    EXPECT_EQ(c->Pixels(21, 3), clBlue);
    EXPECT_EQ(c->Pixels(16, 13), clWhite);
    SetClipRegion(c, TRegion());
    c->FillRect(Rect(0, 0, 40, 40));
    EXPECT_EQ(c->Pixels(16, 13), clWhite);
}

struct LayerForm {
    TForm form{nullptr};
    TLayeredBox* box;
    TRect outline = Rect(10, 10, 30, 30);
    int contentCalls = 0;
    LayerForm() {
        form.SetBounds(0, 0, 260, 200);
        box = new TLayeredBox(&form);
        box->SetParent(&form);
        box->SetBounds(0, 0, 200, 150);
        box->SetColor(clWhite);
        box->OnPaintContent = [this](TObject*, TCanvas* c, const TRegion&) {
            ++contentCalls;
            // A page of grey stripes, one every 10 pixels.
            c->Brush()->SetColor(clSilver);
            for (int y = 0; y < 150; y += 10) c->FillRect(Rect(0, y, 200, y + 1));
        };
        box->OnPaintOverlay = [this](TObject*, TCanvas* c, const TRect&) {
            c->Brush()->SetColor(clBlue);
            c->FrameRect(outline);
        };
        ShowAndActivate(&form);
    }
    TColor shown(int x, int y) {
        TBitmap b;
        EXPECT_TRUE(GrabShown(box, &b));
        return b.Canvas()->Pixels(x, y);
    }
    // Moves the outline as a drag step does: the rectangles it leaves and
    // enters, nothing else.
    void moveOutline(int dx, int dy) {
        TRegion changed(outline);
        OffsetRect(outline, dx, dy);
        changed += outline;
        box->InvalidateOverlay(changed);
    }
};

TEST(LayeredBox, anOverlayStepShowsTheKeptContentAgainWithoutDrawingIt) {
    LayerForm f;
    ProcessEvents();
    ASSERT_GE(f.contentCalls, 1);
    EXPECT_EQ(f.shown(10, 20), ColorToRGB(clBlue));
    const int before = f.box->ContentPaints();
    f.moveOutline(50, 0);
    ProcessEvents();
    EXPECT_EQ(f.box->ContentPaints(), before);
    EXPECT_TRUE(f.box->LastContentArea().IsEmpty());
    // The paint covered the old and the new outline, not the whole surface.
    EXPECT_EQ(f.box->LastPaintRect(), Rect(10, 10, 80, 30));
    EXPECT_EQ(f.shown(10, 20), ColorToRGB(clSilver)); // the stripe under the old outline is back
    EXPECT_EQ(f.shown(10, 15), ColorToRGB(clWhite));
    EXPECT_EQ(f.shown(60, 15), ColorToRGB(clBlue));
}

TEST(LayeredBox, changedContentIsDrawnAgainOnlyWhereItChanged) {
    LayerForm f;
    ProcessEvents();
    const int before = f.box->ContentPaints();
    f.box->InvalidateContent(TRegion(Rect(100, 100, 120, 110)));
    ProcessEvents();
    EXPECT_EQ(f.box->ContentPaints(), before + 1);
    EXPECT_EQ(f.box->LastContentArea(), TRegion(Rect(100, 100, 120, 110)));
    f.box->SetBounds(0, 0, 220, 160); // a new size draws it all
    ProcessEvents();
    EXPECT_EQ(f.box->LastContentArea(), TRegion(Rect(0, 0, 220, 160)));
}

TEST(Clipboard, aPicturePutThereComesBackWithItsPixels) {
    TBitmap put;
    put.SetSize(6, 4);
    put.Canvas()->Brush()->SetColor(clLime);
    put.Canvas()->FillRect(Rect(0, 0, 6, 4));
    put.Canvas()->SetPixels(2, 1, clRed);
    Clipboard()->SetAsText("不是图片");
    TBitmap got;
    EXPECT_FALSE(Clipboard()->HasPicture());
    EXPECT_FALSE(Clipboard()->GetPicture(&got));
    EXPECT_TRUE(got.Empty());
    Clipboard()->SetPicture(&put);
    ASSERT_TRUE(Clipboard()->HasPicture());
    ASSERT_TRUE(Clipboard()->GetPicture(&got));
    EXPECT_EQ(got.Width(), 6);
    EXPECT_EQ(got.Height(), 4);
    EXPECT_EQ(got.Canvas()->Pixels(2, 1), clRed);
    EXPECT_EQ(got.Canvas()->Pixels(0, 0), clLime);
}

} // namespace
