// The rulers: where their ticks and labels fall in each unit, what the
// surface's scrolling does to them, and in the designer window their unit,
// their guides and their place beside report pages only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "report_designer/Designing.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_Ruler.h"
#include "report/model/RM_Report.h"

namespace {

struct TickRow {
    const char* name;
    int units;
    int index; // of the tick
    int at;
    const char* label;
    int length; // in parts of the band: 4 full, 2 half, 1 quarter
};

class RulerTicks : public ::testing::TestWithParam<TickRow> {};

TEST_P(RulerTicks, fallWhereTheUnitPutsThem) {
    const TickRow& r = GetParam();
    TForm form(nullptr);
    auto* ruler = new TRMDesignerRuler(&form);
    ruler->SetParent(&form);
    ruler->SetBounds(0, 0, 800, 23);
    ruler->SetUnits(r.units);
    const auto ticks = ruler->Ticks();
    ASSERT_GT(int(ticks.size()), r.index);
    const TRMDesignerRuler::Tick& t = ticks[size_t(r.index)];
    EXPECT_EQ(t.At, r.at);
    EXPECT_EQ(t.Label, r.label);
    EXPECT_EQ(t.Length, ruler->BandThickness() * r.length / 4);
}

// 96 pixels to the inch: in pixels a tick every 9.6 with a label every
// inch; in millimetres a tick every 2 mm, a label every centimetre in
// thousandths ("10k"); in inches a tick every eighth.
INSTANTIATE_TEST_SUITE_P(
    Units, RulerTicks,
    ::testing::Values(TickRow{"pixelsZero", 0, 0, 0, "0", 4}, TickRow{"pixelsFirstTick", 0, 1, 10, "", 1},
                      TickRow{"pixelsHalfInch", 0, 5, 48, "", 2}, TickRow{"pixelsFirstInch", 0, 10, 96, "96", 4},
                      TickRow{"pixelsSecondInch", 0, 20, 192, "192", 4},
                      TickRow{"millimetresTwo", 1, 1, 8, "", 1},
                      TickRow{"millimetresNoHalfMark", 1, 2, 15, "", 1},
                      TickRow{"millimetresFirstCentimetre", 1, 5, 38, "10k", 4},
                      TickRow{"inchesHalf", 2, 4, 48, "", 2}, TickRow{"inchesFirst", 2, 8, 96, "1", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ruler, scrollingShiftsTheTicksAndNeverGoesBeforeThePage) {
    TForm form(nullptr);
    auto* ruler = new TRMDesignerRuler(&form);
    ruler->SetParent(&form);
    ruler->SetBounds(0, 0, 400, 23);
    ruler->Scroll(-20);
    EXPECT_EQ(ruler->ScrollOffset(), 0);
    ruler->Scroll(100);
    const auto ticks = ruler->Ticks();
    // The label of the first inch stands 4 pixels off the edge now.
    auto inch = std::find_if(ticks.begin(), ticks.end(), [](const auto& t) { return t.Label == "96"; });
    ASSERT_NE(inch, ticks.end());
    EXPECT_EQ(inch->At, -4);
    auto second = std::find_if(ticks.begin(), ticks.end(), [](const auto& t) { return t.Label == "192"; });
    ASSERT_NE(second, ticks.end());
    EXPECT_EQ(second->At, 92);
}

struct OneMemo {
    std::string file;
    TRMReport report;
    DesignerScript script;
    explicit OneMemo(const std::string& name) {
        file = (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".rmf")).string();
        TRMPage* p = report.Pages[0];
        auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
        m->CreateUniqueName(&report);
        m->SetBounds(96, 38, 96, 20);
        TRMPage* dialog = report.Pages.Add();
        dialog->PageType = 1;
        report.SaveToFile(file);
        report.LoadFromFile(file);
    }
    ~OneMemo() { std::filesystem::remove(file); }
};

TEST(DesignerRulers, followTheUnitTheSelectionAndTheScrollingAndStayOffDialogPages) {
    OneMemo t("rulers");
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        ASSERT_TRUE(d->HorzRuler->Visible() && d->pnlHorizontalRuler->Visible());
        // The rulers' zero stands over the page's left and top edge.
        EXPECT_EQ(d->HorzRuler->ClientToScreen({0, 0}).X, d->Page1->ClientToScreen({0, 0}).X);
        EXPECT_EQ(d->VertRuler->ClientToScreen({0, 0}).Y, d->Page1->ClientToScreen({0, 0}).Y);
        SendClick(d->Page1, 100, 45);
        EXPECT_EQ(d->HorzRuler->Guide(), 96);
        EXPECT_EQ(d->VertRuler->Guide(), 38);
        SendDoubleClick(d->StatusBar1, 30, 5);
        EXPECT_EQ(d->HorzRuler->Units(), 1);
        EXPECT_EQ(d->VertRuler->Units(), 1);
        SendWheel(d->Page1, 300, 300, -120);
        EXPECT_EQ(d->ScrollBox1->VertPosition(), 8); // a notch
        EXPECT_EQ(d->VertRuler->ScrollOffset(), d->ScrollBox1->VertPosition());
        SendClick(d->Tab1, d->Tab1->TabRect(1).Left + 5, d->Tab1->TabRect(1).Top + 5);
        ASSERT_EQ(d->CurPageIndex(), 1);
        EXPECT_FALSE(d->pnlHorizontalRuler->Visible());
        EXPECT_FALSE(d->pnlVerticalRuler->Visible());
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

} // namespace
