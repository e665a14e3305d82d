// How objects draw on the design surface and in built pages: corner marks,
// the white ground under a design object, outlines, regions and their
// hatch, the first pass of a two-pass build, and the engine's shared
// scratch objects.
#include <gtest/gtest.h>

#include <utility>

#include "DesignPage.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "report/model/RM_Control.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Report.h"

namespace {

std::vector<TMetafileRecord> allDrawn(TRMView& v, bool designing) {
    TMetafile mf;
    TMetafileCanvas c(&mf);
    const bool was = std::exchange(RMPreparedMode, !designing);
    v.Draw(&c);
    RMPreparedMode = was;
    return c.Records();
}

// A design object without a frame shows its corners: at each one a
// horizontal and a vertical black mark four pixels long, pointing inwards;
// the design surface draws at the object's own pixels whatever scale a
// built page left behind.
TEST(DesignDraw, cornerMarksShowAnObjectWithoutAFrame) {
    TRMMemoView m;
    m.SetBounds(10, 20, 100, 50);
    m.ScaleX = m.ScaleY = 3.0;
    m.OffsetX = 40;
    auto lines = DrawnRecords(m, mrLine, true);
    ASSERT_EQ(lines.size(), 8u);
    std::vector<std::pair<TPoint, TPoint>> got;
    for (auto& l : lines) {
        EXPECT_EQ(l.PenColor, clBlack);
        EXPECT_EQ(l.PenWidth, 1);
        got.push_back({l.Points[0], l.Points[1]});
    }
    std::vector<std::pair<TPoint, TPoint>> want = {
        {{10, 20}, {14, 20}},   {{10, 20}, {10, 24}},   {{110, 20}, {106, 20}}, {{110, 20}, {110, 24}},
        {{10, 70}, {14, 70}},   {{10, 70}, {10, 66}},   {{110, 70}, {106, 70}}, {{110, 70}, {110, 66}}};
    EXPECT_EQ(got, want);
    // Built pages have no marks.
    EXPECT_TRUE(DrawnRecords(m, mrLine).empty());
}

// Designing, the object is white underneath (frame halves included) and
// its inside takes its fill, white when it has none; a built page fills
// only what has a colour.
TEST(DesignDraw, designGroundIsWhiteAndBuiltPagesFillOnlyColours) {
    struct Case {
        TColor fill;
        bool designing;
        std::vector<std::pair<TRect, TColor>> fills;
    } cases[] = {
        {clTransparentRM, true, {{TRect(9, 19, 112, 72), clWhite}, {TRect(10, 20, 110, 70), clWhite}}},
        {clYellow, true, {{TRect(9, 19, 112, 72), clWhite}, {TRect(10, 20, 110, 70), clYellow}}},
        {clTransparentRM, false, {}},
        {clYellow, false, {{TRect(10, 20, 110, 70), clYellow}}},
    };
    for (const Case& c : cases) {
        TRMMemoView m;
        m.SetBounds(10, 20, 100, 50);
        m.SetFrameAll(true, 2.0);
        m.FillColor = c.fill;
        std::vector<std::pair<TRect, TColor>> fills;
        for (auto& r : DrawnRecords(m, mrFillRect, c.designing)) fills.push_back({r.Bounds, r.BrushColor});
        EXPECT_EQ(fills, c.fills) << "designing " << c.designing << " fill " << int(c.fill);
    }
}

// Four equal sides are one outline (two for a double line); sides that
// differ are lines of their own; a built object without a side draws no
// frame at all.
TEST(DesignDraw, equalSidesAreOneOutlineAndUnequalOnesSeparateLines) {
    TRMMemoView m;
    m.SetBounds(10, 20, 100, 50);
    m.SetFrameAll(true, 1.0, clBlue);
    auto rects = DrawnRecords(m, mrRectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].Points[0], TPoint(10, 20));
    EXPECT_EQ(rects[0].Points[1], TPoint(111, 71));
    EXPECT_EQ(rects[0].PenColor, clBlue);
    EXPECT_EQ(rects[0].BrushStyle, bsClear);
    EXPECT_TRUE(DrawnRecords(m, mrLine).empty());

    for (TRMFrameLine* f : {&m.LeftFrame, &m.TopFrame, &m.RightFrame, &m.BottomFrame}) f->Style = 0x10;
    rects = DrawnRecords(m, mrRectangle);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].Points[0], TPoint(12, 22));
    EXPECT_EQ(rects[1].Points[1], TPoint(109, 69));

    for (TRMFrameLine* f : {&m.LeftFrame, &m.TopFrame, &m.RightFrame, &m.BottomFrame}) f->Style = 0;
    m.BottomFrame.Width = 3.0;
    EXPECT_TRUE(DrawnRecords(m, mrRectangle).empty());
    EXPECT_EQ(DrawnRecords(m, mrLine).size(), 4u);

    m.SetFrameAll(false);
    EXPECT_TRUE(allDrawn(m, false).empty());
}

// A double side keeps the text off its inner line.
TEST(DesignDraw, doubleSideNarrowsTheRoomInside) {
    TRMMemoView m;
    m.SetBounds(10, 20, 100, 50);
    m.SetFrameAll(true, 2.0);
    m.LeftFrame.Style = 0x10;
    m.BottomFrame.Style = 0x10;
    RMPreparedMode = true;
    TMetafile mf;
    TMetafileCanvas c(&mf);
    m.Draw(&c);
    RMPreparedMode = false;
    EXPECT_EQ(m.FrameBounds, TRect(10, 20, 110, 70));
    EXPECT_EQ(m.DrawRect, TRect(14, 20, 110, 66));
}

// The first pass of a two-pass build only counts pages: nothing is drawn.
TEST(DesignDraw, firstPassDrawsNothing) {
    TRMMemoView m;
    m.SetBounds(10, 20, 100, 50);
    m.SetFrameAll(true);
    m.FillColor = clYellow;
    RMFirstPass = true;
    auto drawn = allDrawn(m, false);
    RMFirstPass = false;
    EXPECT_TRUE(drawn.empty());
}

// A region shows its hatch and a light blue double outline on the design
// surface, then the objects after it that lie wholly inside; in built pages
// it shows nothing.
TEST(DesignDraw, regionShowsItsHatchAndWhatItHolds) {
    TRMReport r;
    TRMPage* p = r.Pages.Add();
    auto add = [&](std::unique_ptr<TRMView> v, const std::string& name, int l, int t, int w, int h) {
        v->Name = name;
        v->SetBounds(l, t, w, h);
        v->Memo = {name};
        return p->Add(std::move(v));
    };
    add(std::make_unique<TRMMemoView>(), "Before", 20, 20, 30, 20);
    TRMView* region = add(std::make_unique<TRMRegionView>(), "Region1", 10, 10, 100, 80);
    add(std::make_unique<TRMMemoView>(), "Inside", 20, 50, 30, 20);
    add(std::make_unique<TRMMemoView>(), "Across", 90, 50, 40, 20);
    p->FindObject("Inside")->InRegion = 1;

    TMetafile mf;
    TMetafileCanvas c(&mf);
    region->Draw(&c);
    std::vector<std::string> texts;
    for (auto* t : c.TextRecords()) texts.push_back(t->Text);
    EXPECT_EQ(texts, std::vector<std::string>{"Inside"});
    EXPECT_EQ(p->FindObject("Inside")->InRegion, 0);
    int outlines = 0;
    for (auto& rec : c.Records())
        if (rec.Kind == mrRectangle && rec.PenColor == TColor(0xFF8080)) ++outlines;
    EXPECT_EQ(outlines, 2);

    // The hatch itself, painted: white and silver in turn.
    TBitmap b;
    b.SetWidth(120);
    b.SetHeight(100);
    TRMRegionView alone;
    alone.SetBounds(10, 10, 100, 80);
    alone.Draw(b.Canvas());
    EXPECT_EQ(b.Canvas()->Pixels(20, 20), clWhite);
    EXPECT_EQ(b.Canvas()->Pixels(21, 20), TColor(0xC0C0C0));
    EXPECT_EQ(b.Canvas()->Pixels(21, 21), clWhite);

    EXPECT_TRUE(allDrawn(*region, false).empty());
}

TEST(EngineScratch, sharedObjectsAreMadeOnceWithTheirShapes) {
    TBitmap* hatch = RMGetRegionHatch();
    ASSERT_EQ(hatch, RMGetRegionHatch());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(hatch->Canvas()->Pixels(x, y), (x + y) % 2 ? TColor(0xC0C0C0) : clWhite) << x << "," << y;
    TBitmap* scratch = RMScratchBitmap();
    EXPECT_EQ(scratch, RMScratchBitmap());
    EXPECT_EQ(scratch->Width(), 8);
    EXPECT_EQ(scratch->Height(), 8);
    EXPECT_EQ(&RMScratchLines(), &RMScratchLines());
    TForm* f = RMDialogForm();
    EXPECT_EQ(f, RMDialogForm());
    EXPECT_EQ(f->Name(), "RMDialogForm");
    EXPECT_EQ(f->BoundsRect(), TRect(-100, -100, -90, -90));
    EXPECT_FALSE(f->Visible());
}

// A control's generated name is also its component's name on the dialog
// form, so a name a component there holds is passed over.
TEST(EngineScratch, controlNamesPassOverComponentsOnTheDialogForm) {
    TRMReport r;
    TRMPage* p = r.Pages.Add();
    auto* taken = new TLabel(RMDialogForm());
    taken->SetName("Control1");
    auto* c = p->Add(std::make_unique<TRMControl>());
    c->CreateUniqueName(&r);
    EXPECT_EQ(c->Name, "Control2");
    delete taken;
    c->CreateUniqueName(&r);
    EXPECT_EQ(c->Name, "Control1");
}

} // namespace
