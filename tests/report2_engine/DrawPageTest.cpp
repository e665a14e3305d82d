// Prepared pages drawn on the recording canvas: where a text object's lines
// go for each alignment, justified and turned lines, a frame's sides, and a
// page drawn at half size. Widths come from the same canvas.
#include "PreparedPages.h"

#include "Metafile.h"
#include "support/TestNames.h"

namespace {

// A drawn text record keeps its text, its first point and its font orientation, which is 900 for
// turned text.
struct TextRun {
    std::string text;
    TPoint at;
    int orientation;
};

class DrawPage : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = std::make_unique<TfrReport>(nullptr);
        report->Pages.Add();
    }
    // One page with one text object at (100, 50), 200 x 60, drawn whole
    // at scale 1; the text runs it left.
    std::vector<TextRun> draw(const std::function<void(TfrMemoView&)>& set, TMetafileCanvas& c) {
        // Builds a prepared page from the report's page with one new text object that set fills
        // in. The newest EMF page is then drawn on a rectangle the size of its printer page, so
        // positions come out at scale 1.
        AddPreparedPage(*report, report->Pages[0], [&](TfrPage& p) { set(*AddText(p, 100, 50, 200, 60, {})); });
        TfrPageInfo& info = report->EMFPages[report->EMFPages.Count() - 1];
        report->EMFPages.DrawPage(report->EMFPages.Count() - 1, &c,
                                  TRect{0, 0, info.PrinterMetrics[pmPageW], info.PrinterMetrics[pmPageH]});
        std::vector<TextRun> runs;
        // Only text records are kept, in the order the canvas recorded them.
        for (auto* r : c.TextRecords()) runs.push_back({r->Text, r->Points[0], r->FontOrientation});
        return runs;
    }
    // Widths are measured in Arial at height -13 on a canvas of the same kind, so the expected
    // positions agree with what the drawn page measured.
    int width(const std::string& text) {
        TMetafileCanvas m(nullptr);
        m.Font()->SetName("Arial");
        m.Font()->SetHeight(-13);
        return m.TextWidth(text);
    }
    std::unique_ptr<TfrReport> report;
};

struct AlignRow {
    const char* name;
    int alignment;
    int x; // -1: right-aligned, -2: centred (worked out from the width)
    int y;
};

class DrawPageAlignment : public DrawPage, public testing::WithParamInterface<AlignRow> {};

// The object's inner rectangle is (100, 50)-(301, 111); gaps 2 and 1; a
// 10-point line is 13 pixels, one line's block 13 + 2 + 2 x 1 = 17 high.
TEST_P(DrawPageAlignment, placesTheLine) {
    TMetafileCanvas c(nullptr);
    const auto runs = draw(
        [&](TfrMemoView& m) {
            m.Memo = {"借阅清单\x01"};
            m.Alignment = GetParam().alignment;
        },
        c);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "借阅清单");
    const int w = width("借阅清单");
    // Right alignment ends at 298, and centring splits the 197-pixel room from 102. For a width of
    // 52 that gives 246 and 102 + 145 / 2 = 174.
    const int x = GetParam().x == -1 ? 298 - w : GetParam().x == -2 ? 102 + (197 - w) / 2 : GetParam().x;
    EXPECT_EQ(runs[0].at.X, x);
    EXPECT_EQ(runs[0].at.Y, GetParam().y);
}

// Middle works out to y 73 (50 + 44 / 2 + 1) and bottom to y 94. An alignment of 24 is expected to
// place the line as the top row does.
INSTANTIATE_TEST_SUITE_P(Rows, DrawPageAlignment,
                         testing::Values(AlignRow{"leftTop", frtaLeft, 102, 51}, AlignRow{"right", frtaRight, -1, 51},
                                         AlignRow{"centre", frtaCenter, -2, 51},
                                         AlignRow{"middle", frtaLeft | frtaMiddle, 102, 50 + (61 - 17) / 2 + 1},
                                         AlignRow{"bottom", frtaLeft | frtaDown, 102, 111 - 17 - 1 + 1},
                                         AlignRow{"twentyFourActsAsTop", 24, 102, 51}),
                         RowName());

TEST_F(DrawPage, linesFollowEachOtherByTheFontHeightAndLineSpacing) {
    TMetafileCanvas c(nullptr);
    const auto runs = draw([](TfrMemoView& m) { m.Memo = {"第一行\x01", "第二行\x01"}; }, c);
    ASSERT_EQ(runs.size(), 2u);
    // Lines are 15 pixels apart: the 13-pixel font plus 2 of spacing.
    EXPECT_EQ(runs[1].at.Y - runs[0].at.Y, 15);
}

TEST_F(DrawPage, aJustifiedLineSpreadsItsRoomOverItsBlanksButNotTheParagraphsLast) {
    TMetafileCanvas c(nullptr);
    const auto runs = draw(
        [](TfrMemoView& m) {
            m.Memo = {"图书 馆藏 目录", "清单 结束\x01"};
            m.Alignment = frtaJustify;
        },
        c);
    // The first line character by character, the last as one run.
    ASSERT_EQ(runs.back().text, "清单 结束");
    EXPECT_EQ(runs.back().at.X, 102);
    // The spare room is shared between the line's two blanks, and the first blank takes the larger
    // half: with 9 pixels spare it gets 5.
    const int spare = 197 - width("图书 馆藏 目录");
    const int afterFirstBlank = 102 + width("图书") + width(" ") + (spare + 1) / 2;
    bool found = false;
    for (const TextRun& r : runs)
        if (r.text == "馆") {
            EXPECT_EQ(r.at.X, afterFirstBlank);
            found = true;
        }
    EXPECT_TRUE(found);
}

// A text object that wraps breaks where the engine's measuring canvas
// says the line is full, whatever canvas the page is drawn on: as many
// characters as measure within the object's width less its gaps.
TEST_F(DrawPage, aWrappedTextBreaksWhereTheMeasuringCanvasSaysTheLineIsFull) {
    const std::string text = "图书馆管理系统借阅清单与读者目录";
    // The measuring canvas gets the expected font with no style and no turn, since any of these
    // would change the widths.
    TCanvas* m = frMeasureCanvas();
    m->Font()->SetName("Arial");
    m->Font()->SetStyle({});
    m->Font()->SetHeight(-13);
    m->Font()->SetOrientation(0);
    // Characters are three bytes each in UTF-8.
    size_t fit = 0;
    while (3 * (fit + 1) <= text.size() && m->TextWidth(text.substr(0, 3 * (fit + 1))) <= 200 - 2 * 2) ++fit;
    // The text must fit at least one character and still need a second line, or the check proves
    // nothing.
    ASSERT_GT(fit, 0u);
    ASSERT_LT(3 * fit, text.size());
    TMetafileCanvas c(nullptr);
    const auto runs = draw(
        [&](TfrMemoView& v) {
            v.Memo = {text};
            v.Flags |= flWordWrap;
        },
        c);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, text.substr(0, 3 * fit));
    // The second line is expected to take as many bytes again as the first, or only what is left
    // when less remains.
    EXPECT_EQ(runs[1].text, text.substr(3 * fit, std::min(3 * fit, text.size() - 3 * fit)));
}

TEST_F(DrawPage, turnedTextReadsUpwardsFromTheBottom) {
    TMetafileCanvas c(nullptr);
    const auto runs = draw(
        [](TfrMemoView& m) {
            m.Memo = {"竖排\x01"};
            m.Alignment = frtaRotated;
        },
        c);
    ASSERT_EQ(runs.size(), 1u);
    // Turned text starts at the inner rectangle's bottom-left (x 102, y 110), so it reads upward.
    EXPECT_EQ(runs[0].orientation, 900);
    EXPECT_EQ(runs[0].at.X, 102);
    EXPECT_EQ(runs[0].at.Y, 110);
}

TEST_F(DrawPage, aFrameDrawsItsSidesRightLeftBottomTop) {
    TMetafileCanvas c(nullptr);
    draw(
        [](TfrMemoView& m) {
            m.Memo = {"x\x01"};
            m.FrameTyp = 15;
            m.FrameColor = TColor(0xFF);
        },
        c);
    std::vector<std::pair<TPoint, TPoint>> lines;
    for (const auto& r : c.Records())
        if (r.Kind == mrLine) lines.push_back({r.Points[0], r.Points[1]});
    ASSERT_EQ(lines.size(), 4u);
    // There are exactly four lines, in the order right (x 300, y 50 to 110), left, bottom, top;
    // only the points that tell the sides apart are checked.
    EXPECT_EQ(lines[0].first, (TPoint{300, 50}));
    EXPECT_EQ(lines[0].second, (TPoint{300, 110}));
    EXPECT_EQ(lines[1].first, (TPoint{100, 50}));
    EXPECT_EQ(lines[2].first, (TPoint{100, 110}));
    EXPECT_EQ(lines[3].second, (TPoint{300, 50}));
}

TEST_F(DrawPage, aPageDrawnAtHalfSizeScalesPositions) {
    TMetafileCanvas c(nullptr);
    AddPreparedPage(*report, report->Pages[0], [](TfrPage& p) { AddText(p, 100, 50, 200, 60, {"半\x01"}); });
    TfrPageInfo& info = report->EMFPages[0];
    // Drawing into a half-size rectangle at (10, 20) halves every position and adds that offset.
    // EXPECT_NEAR allows a pixel for rounding.
    report->EMFPages.DrawPage(0, &c, TRect{10, 20, 10 + info.PrinterMetrics[pmPageW] / 2, 20 + info.PrinterMetrics[pmPageH] / 2});
    ASSERT_EQ(c.TextRecords().size(), 1u);
    // Left 100 at half scale from 10, plus the gap; top likewise.
    EXPECT_NEAR(c.TextRecords()[0]->Points[0].X, 10 + 50 + 1, 1);
    EXPECT_NEAR(c.TextRecords()[0]->Points[0].Y, 20 + 25, 1);
}

TEST_F(DrawPage, aPageOutOfViewReleasesItsObjects) {
    TMetafileCanvas c(nullptr);
    AddPreparedPage(*report, report->Pages[0], [](TfrPage& p) { AddText(p, 0, 0, 50, 20, {"x\x01"}); });
    report->EMFPages.DrawPage(0, &c, TRect{0, 0, 758, 1071});
    // Drawing loads the page's objects into Page. Once the page is marked not visible, drawing it
    // again releases them and Page is null.
    EXPECT_NE(report->EMFPages[0].Page, nullptr);
    report->EMFPages[0].Visible = false;
    report->EMFPages.DrawPage(0, &c, TRect{0, 0, 758, 1071});
    EXPECT_EQ(report->EMFPages[0].Page, nullptr);
}

} // namespace

namespace {

class HitTest : public Report2Test {};

TEST_F(HitTest, theTopmostObjectUnderThePointHearsTheClick) {
    TfrReport report(nullptr);
    report.Pages.Add();
    // The second object overlaps the first over (150, 120)-(300, 150), and because it is added
    // later it lies on top.
    AddPreparedPage(report, report.Pages[0], [](TfrPage& p) {
        AddText(p, 100, 100, 200, 50, {"下面\x01"});
        AddText(p, 150, 120, 200, 50, {"上面\x01"});
    });
    report.EMFPages[0].MarginsOn = 1;
    std::string clicked;
    report.OnObjectClick = [&](TfrView* v) { clicked = v->Memo[0]; };
    int cursor = 0;
    // A last argument of true reports a click to OnObjectClick. A point over no object gives
    // false, (160, 130) lies in both objects so the upper one is told, and (110, 105) lies only in
    // the lower one.
    EXPECT_FALSE(report.EMFPages.ObjectAtPoint(0, TPoint{10, 10}, cursor, true));
    EXPECT_TRUE(report.EMFPages.ObjectAtPoint(0, TPoint{160, 130}, cursor, true));
    EXPECT_EQ(clicked, "上面\x01");
    EXPECT_TRUE(report.EMFPages.ObjectAtPoint(0, TPoint{110, 105}, cursor, true));
    EXPECT_EQ(clicked, "下面\x01");
    // Without a hover handler nothing is told.
    EXPECT_FALSE(report.EMFPages.ObjectAtPoint(0, TPoint{110, 105}, cursor, false));
    // With a hover handler the object is found, and the handler may set the cursor, here to 7.
    report.OnMouseOverObject = [](TfrView*, int& c) { c = 7; };
    EXPECT_TRUE(report.EMFPages.ObjectAtPoint(0, TPoint{110, 105}, cursor, false));
    EXPECT_EQ(cursor, 7);
}

} // namespace
