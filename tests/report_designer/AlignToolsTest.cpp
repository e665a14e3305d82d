// The alignment, sizing and grid tools pressed on their toolbars: where
// the selected objects go, what objects that may not move or be resized
// keep, the band packing from the printable edge, and Lock Controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "report_designer/Designing.h"
#include "DialogSeam.h"
#include "MouseDrag.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"

namespace {

// Position and size of one memo to create, plus the restriction flags copied onto it; the default
// of zero leaves the memo free to move and resize.
struct Obj {
    int left, top, width, height;
    uint16_t restrictions = 0;
};

// A report of text objects (named Memo1, Memo2, ... in order) opened in
// the designer; run drives the window.
struct Designing {
    // A temporary path made from the test name and the process id, so runs of different tests or
    // processes never share it; the destructor removes it, and std::filesystem::remove just
    // returns false when nothing was written there.
    std::string file;
    TRMReport report;
    DesignerScript script;
    // Views owned by the report's first page, kept in creation order so index 0 is Memo1; they
    // stay valid only while report lives.
    std::vector<TRMView*> objects;
    explicit Designing(const std::string& name, const std::vector<Obj>& list) {
        file = (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".rmf")).string();
        for (const Obj& o : list) {
            // Add takes ownership of the memo and hands back a plain pointer to it;
            // CreateUniqueName is given the report, so the names run Memo1, Memo2 and so on in
            // list order.
            auto* m = report.Pages[0]->Add(std::make_unique<TRMMemoView>());
            m->CreateUniqueName(&report);
            m->SetBounds(o.left, o.top, o.width, o.height);
            m->Restrictions = o.restrictions;
            objects.push_back(m);
        }
    }
    ~Designing() { std::filesystem::remove(file); }
    // The designer window runs the drive callback; if that left the report modified, closing asks
    // to save, and IDNO answers it so the file is not written and the window can close.
    void run(const std::function<void(TRMDesignerForm*)>& drive) {
        script.design(report, [&](TRMDesignerForm* d) {
            drive(d);
            if (report.Modified) script.ExpectMessage("?", IDNO);
        });
        // Every message the script was told to expect must have been shown; one left over fails
        // the test.
        EXPECT_TRUE(script.Unused().empty());
    }
    // Lefts in creation order, compared against literal vectors in the tests.
    std::vector<int> lefts() const {
        std::vector<int> out;
        for (TRMView* v : objects) out.push_back(v->Left);
        return out;
    }
};

// Clicks inside each object in turn, the first alone, the others with
// Shift (the first is the reference object then).
void Select(TRMDesignerForm* d, const std::vector<TRMView*>& objects) {
    for (size_t i = 0; i < objects.size(); ++i) {
        // Each click lands 3 pixels in from the object's top-left corner.
        const int x = objects[i]->Left + 3, y = objects[i]->Top + 3;
        const TShiftState shift = i ? TShiftState{ssShift} : TShiftState{};
        SendMouseDown(d->Page1, x, y, mbLeft, shift);
        SendMouseUp(d->Page1, x, y, mbLeft, shift);
    }
    // A fatal assertion here only leaves Select; the caller keeps running with whatever selection
    // was made.
    ASSERT_EQ(d->Surface.SelectionCount(), int(objects.size()));
}

void Press(TRMDesignerForm* d, const char* name) {
    // A button name that does not exist fails here with that name instead of crashing in
    // SendClick.
    TToolbarButton97* b = d->ToolButton(name);
    ASSERT_TRUE(b) << name;
    SendClick(b);
}

TEST(AlignTools, alignLeftPutsTheOthersAtTheReferenceAndOneThatMayNotMoveStays) {
    Designing t("align-left", {{40, 100, 50, 20}, {200, 160, 60, 20}, {300, 220, 60, 20, rsDontMove}});
    t.run([&](TRMDesignerForm* d) {
        Select(d, t.objects);
        // Memo1 is the reference at left 40; Memo2 moves from 200 to 40, and Memo3, marked
        // rsDontMove, stays at 300.
        Press(d, "btnAlignLeft");
        EXPECT_EQ(t.lefts(), (std::vector<int>{40, 40, 300}));
        EXPECT_TRUE(t.report.Modified);
        // One undo step takes it back.
        SendClick(d->Page1, 500, 400);
        // Before Ctrl+Z, a click is sent on the page at 500,400, away from every object.
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(t.report.FindObject("Memo2")->Left, 200);
    });
}

struct AlignRow {
    const char* name;
    const char* button;
    std::vector<Obj> objects;
    // An empty vector leaves that dimension unchecked; rows list only the ones the button changes.
    std::vector<int> lefts, tops, widths, heights;
};

class AlignToolRows : public ::testing::TestWithParam<AlignRow> {};

TEST_P(AlignToolRows, placeTheSelection) {
    const AlignRow& r = GetParam();
    Designing t(std::string("align-") + r.name, r.objects);
    t.run([&](TRMDesignerForm* d) {
        Select(d, t.objects);
        Press(d, r.button);
        std::vector<int> lefts, tops, widths, heights;
        for (TRMView* v : t.objects) {
            lefts.push_back(v->Left);
            tops.push_back(v->Top);
            widths.push_back(v->Width);
            heights.push_back(v->Height);
        }
        if (!r.lefts.empty()) {
            EXPECT_EQ(lefts, r.lefts);
        }
        if (!r.tops.empty()) {
            EXPECT_EQ(tops, r.tops);
        }
        if (!r.widths.empty()) {
            EXPECT_EQ(widths, r.widths);
        }
        if (!r.heights.empty()) {
            EXPECT_EQ(heights, r.heights);
        }
    });
}

// The first object is the reference. Right edges: 100 + 80 = 180, so the width-40 object moves to
// 140. Centres across: 100 + 80 / 2 = 140, and 140 - 41 / 2 = 120. Bottoms: 100 + 20 = 120, and
// 120 - 30 = 90. Centres down: 100 + 21 / 2 = 110, and 110 - 31 / 2 = 95.
INSTANTIATE_TEST_SUITE_P(
    Tools, AlignToolRows,
    ::testing::Values(
        AlignRow{"rightEdges", "btnAlignRight", {{100, 100, 80, 20}, {300, 200, 40, 20}}, {100, 140}},
        AlignRow{"horizontalCentres", "btnAlignHCenter", {{100, 100, 80, 20}, {300, 200, 41, 20}}, {100, 120}},
        AlignRow{"tops", "btnAlignTop", {{100, 100, 80, 20}, {300, 200, 40, 30}}, {}, {100, 100}},
        AlignRow{"bottoms", "btnAlignBottom", {{100, 100, 80, 20}, {300, 200, 40, 30}}, {}, {100, 90}},
        AlignRow{"verticalCentres", "btnAlignVCenter", {{100, 100, 80, 21}, {300, 200, 40, 31}}, {}, {100, 95}},
        // Lefts 0, 10, 100 spread to 0, 50, 100 (here 8 further right).
        AlignRow{"spreadAcross", "btnAlignHSE", {{8, 100, 5, 20}, {18, 200, 5, 20}, {108, 300, 5, 20}}, {8, 58, 108}},
        AlignRow{"spreadDown", "btnAlignVSE", {{100, 100, 40, 5}, {200, 130, 40, 5}, {300, 400, 40, 5}},
                 {}, {100, 250, 400}},
        // The one at 10 stays, the one at 100 follows it.
        AlignRow{"chainedAcross", "btnAlignLeftRight", {{100, 100, 20, 20}, {10, 200, 30, 20}}, {40, 10}},
        AlignRow{"chainedDown", "btnAlignTopBottom", {{100, 300, 20, 20}, {300, 100, 30, 25}}, {}, {125, 100}},
        AlignRow{"widthToMax", "btnSetWidthToMax", {{100, 100, 80, 20}, {300, 200, 40, 20}}, {}, {}, {80, 80}},
        AlignRow{"heightToMin", "btnSetHeightToMin", {{100, 100, 80, 20}, {300, 200, 40, 30}}, {}, {}, {}, {20, 20}},
        // Sizes keep to what may not be resized.
        AlignRow{"widthToMinSkipsFixedSize", "btnSetWidthToMin",
                 {{100, 100, 80, 20, rsDontSize}, {300, 200, 40, 20}, {300, 300, 60, 20}}, {}, {}, {80, 40, 40}},
        // Grid 4: 13,5 3 x 14 fit as 12,4 4 x 16 (3.25, 1.25, 0.75 and
        // 3.5 steps: 3.5 goes to the even 4).
        AlignRow{"fitToGrid", "GB3", {{13, 105, 3, 14}}, {12}, {104}, {4}, {16}},
        AlignRow{"fitToGridKeepsFixedPlaces", "GB3", {{13, 105, 3, 14, rsDontMove}}, {13}, {105}, {4}, {16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlignTools, aSelectedBandPacksTheObjectsInItFromThePrintableLeftInTheirOrder) {
    Designing t("align-band", {{200, 104, 30, 20}, {50, 110, 40, 20}, {120, 108, 50, 20}});
    // The band is added after the memos and must be cast back from the base pointer Add returns;
    // its rows 100 to 140 hold the top of every memo.
    auto* band = static_cast<TRMBandView*>(t.report.Pages[0]->Add(std::make_unique<TRMBandView>()));
    band->SetBandType(bkMasterData);
    band->Name = "MasterData1";
    band->SetBounds(0, 100, 700, 40);
    t.run([&](TRMDesignerForm* d) {
        const int left = t.report.Pages[0]->PrintableLeft();
        // The point 500,135 is right of and below every memo (the rightmost ends at 230, the
        // lowest at 130), so the click selects the band.
        SendClick(d->Page1, 500, 135);
        ASSERT_TRUE(band->Selected);
        Press(d, "btnAlignLeft");
        // The memos are packed edge to edge in order of their old lefts: Memo2 (width 40) at left,
        // Memo3 (width 50) at left + 40, and Memo1 at left + 90.
        EXPECT_EQ(t.lefts(), (std::vector<int>{left + 90, left, left + 40}));
        // The top of the selected object of the smallest left: the band.
        for (TRMView* v : t.objects) EXPECT_EQ(v->Top, 100);
        // The objects moved without being selected come back with one undo.
        ChooseMenuItem(d, d->padUndo);
        EXPECT_EQ(t.report.FindObject("Memo1")->Left, 200);
        EXPECT_EQ(t.report.FindObject("Memo2")->Left, 50);
        EXPECT_EQ(t.report.FindObject("Memo3")->Top, 108);
    });
}

TEST(AlignTools, lockControlsStopsMovingAndSizingAndIsLeftAloneWhenTheProgramForbadeIt) {
    Designing t("align-lock", {{100, 100, 80, 20}, {300, 200, 40, 20}});
    t.run([&](TRMDesignerForm* d) {
        ASSERT_FALSE(d->itmEditLockControls->Checked());
        ChooseMenuItem(d, d->itmEditLockControls);
        EXPECT_TRUE(d->itmEditLockControls->Checked());
        Select(d, t.objects);
        Press(d, "btnAlignLeft");
        Press(d, "btnSetWidthToMax");
        // While locked, neither tool changes anything: the lefts stay 100 and 300, and Memo2 keeps
        // width 40 instead of taking 80.
        EXPECT_EQ(t.lefts(), (std::vector<int>{100, 300}));
        EXPECT_EQ(t.objects[1]->Width, 40);
        ChooseMenuItem(d, d->itmEditLockControls);
        EXPECT_FALSE(d->itmEditLockControls->Checked());
        // The selection survives the unlock, so this press alone moves Memo2 to the reference left
        // of 100.
        Press(d, "btnAlignLeft");
        EXPECT_EQ(t.lefts(), (std::vector<int>{100, 100}));
    });
    // The program forbade moving: the switch shows it and does nothing.
    const uint16_t was = RMDesignerRestrictions;
    RMDesignerRestrictions = RMdrDontMoveObj;
    Designing u("align-lock-forbidden", {{100, 100, 80, 20}});
    u.run([&](TRMDesignerForm* d) {
        // The menu item starts checked because the global flag forbids moving, and choosing it
        // neither unchecks it nor clears the flag.
        EXPECT_TRUE(d->itmEditLockControls->Checked());
        ChooseMenuItem(d, d->itmEditLockControls);
        EXPECT_TRUE(d->itmEditLockControls->Checked());
        EXPECT_EQ(RMDesignerRestrictions, RMdrDontMoveObj);
    });
    RMDesignerRestrictions = was;
}

TEST(AlignTools, theGridButtonHidesTheGridAndTheSecondStopsSnapping) {
    Designing t("align-grid", {{100, 100, 80, 20}});
    t.run([&](TRMDesignerForm* d) {
        // Both grid buttons start pressed, so the first press of each turns its setting off.
        ASSERT_TRUE(d->GB1->Down());
        ASSERT_TRUE(d->GB2->Down());
        Press(d, "GB1");
        EXPECT_FALSE(d->GridShow());
        Press(d, "GB2");
        EXPECT_FALSE(d->Surface.GridAlign);
        // The drag moves the memo by 7 across in 3 steps; with snapping still on it would land on
        // a multiple of the grid.
        SendDrag(d->Page1, {110, 110}, {117, 113}, 3);
        EXPECT_EQ(t.objects[0]->Left, 107); // 7 pixels, not the grid's 4
        // Pressing GB1 again shows the grid once more, so the button toggles rather than only
        // hiding it.
        Press(d, "GB1");
        EXPECT_TRUE(d->GridShow());
    });
}

} // namespace
