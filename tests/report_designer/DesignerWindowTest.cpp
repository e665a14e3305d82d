// The designer window on a report: the mouse moves and selects on the
// surface, the arrow keys move, Ctrl+Z and Ctrl+Y undo and redo, Ctrl+S
// writes the file, and the close asks about unsaved changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "report_designer/Designing.h"
#include "DialogSeam.h"
#include "MouseDrag.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"

namespace {

// Builds a one-page report with a master data band at top 120, 700 wide and 40 high, and one text
// object at 100;200, 96 x 20. It then saves the report to a temporary file and loads it back, so
// the designer has a file name for its caption, its save and its close question.
struct Template {
    std::string file;
    TRMReport report;
    TRMMemoView* memo = nullptr;
    explicit Template(const std::string& name) {
        // The process id keeps runs of the same test apart; the name designer-move gives, for
        // instance, designer-move-4242.rmf in the temporary directory.
        file = (std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()) + ".rmf"))
                   .string();
        TRMPage* p = report.Pages[0];
        // Add takes ownership of the new object and hands back a plain pointer to it, which is
        // cast back to the type just made.
        auto* band = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
        band->SetBandType(bkMasterData);
        band->CreateUniqueName(&report);
        band->SetBounds(0, 120, 700, 40);
        memo = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
        memo->CreateUniqueName(&report);
        memo->SetBounds(100, 200, 96, 20);
        memo->Memo = {"书名"};
        memo->Font.Name = "宋体";
        // The Ctrl+S test compares the file's bytes with what this save wrote.
        report.SaveToFile(file);
        report.LoadFromFile(file);
    }
    // Runs also when an ASSERT ends the test early, so the temporary file does not outlive the
    // test.
    ~Template() { std::filesystem::remove(file); }
    // Null when no object has that name; the tests ASSERT on it before use and look the text
    // object up again after each undo or redo.
    TRMView* find(const std::string& name) { return report.FindObject(name); }
};

// The click at 110;210 falls inside the text object (100 to 196 across, 200 to 220 down), selects
// it and puts its name and text in the third status panel.
TEST(DesignerWindow, theMouseMovesTheArrowsMoveAndUndoRedoFollow) {
    Template t("designer-move");
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        EXPECT_EQ(d->Caption(), "设计器 - " + std::filesystem::path(t.file).filename().string());
        TRMView* m = t.find("Memo1");
        ASSERT_TRUE(m);
        SendClick(d->Page1, 110, 210);
        EXPECT_TRUE(m->Selected);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(2)->Text(), "Memo1: 书名");
        // The drag covers 17 and 19 pixels in three steps, and the object lands at 116;216, so 19
        // gives 216 and not 220.
        SendDrag(d->Page1, {110, 210}, {127, 229}, 3);
        EXPECT_EQ(m->Left, 116); // 17 and 19 pixels on the 4-pixel grid
        EXPECT_EQ(m->Top, 216);
        // Ctrl+Right moves one pixel off the grid (116 to 117) and Shift+Down grows the height by
        // one (20 to 21), as the expected bounds show.
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        SendKey(d->Page1, VK_DOWN, TShiftState{ssShift});
        EXPECT_EQ(m->Rect(), Bounds(117, 216, 96, 21));
        EXPECT_EQ(d->PositionText(), "117;216  96;21");
        EXPECT_TRUE(t.report.Modified);
        // Two undos take back the two key steps and a third takes back the drag; the redo brings
        // the drag back, which leaves a step on each side, so both menu items stay enabled.
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(t.find("Memo1")->Rect(), Bounds(116, 216, 96, 20));
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(t.find("Memo1")->Rect(), Bounds(100, 200, 96, 20));
        SendKey(d->Page1, 'Y', TShiftState{ssCtrl});
        EXPECT_EQ(t.find("Memo1")->Rect(), Bounds(116, 216, 96, 20));
        EXPECT_TRUE(d->padUndo->Enabled());
        EXPECT_TRUE(d->padRedo->Enabled());
        // A selection with its handles, for the eye.
        SendClick(d->Page1, 120, 220);
        // The click at 120;220 falls inside the object, now at 116 to 212 across and 216 to 236
        // down, so the picture shows it selected.
        SaveFormPng(d, BUILD_DIR "/test-output/screens/report-designer-selection.png");
        // Registered before the steps return: the window then closes with the default mrCancel,
        // the changed report asks about its file, and the answer No writes nothing.
        script.ExpectMessage(std::filesystem::path(t.file).filename().string() + "?", IDNO);
    });
    // Fails when a registered dialog never came up.
    EXPECT_TRUE(script.Unused().empty());
}

// d->Save() on an unchanged report must leave the file byte for byte as the template wrote it. The
// second window moves the object one pixel and saves with Ctrl+S, which clears Modified, so the
// close asks nothing and no message is registered.
TEST(DesignerWindow, ctrlSWritesTheFileAndAnUnchangedSaveKeepsItsBytes) {
    Template t("designer-save");
    std::string before;
    {
        TMemoryStream m;
        m.LoadFromFile(t.file);
        before = m.Bytes();
    }
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) { d->Save(); });
    {
        TMemoryStream m;
        m.LoadFromFile(t.file);
        EXPECT_EQ(m.Bytes(), before);
    }
    script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 210);
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        SendKey(d->Page1, 'S', TShiftState{ssCtrl});
        EXPECT_FALSE(t.report.Modified);
    });
    // A fresh report reads the file to see that 101, not 100, reached the disk.
    TRMReport again;
    ASSERT_TRUE(again.LoadFromFile(t.file));
    ASSERT_TRUE(again.FindObject("Memo1"));
    EXPECT_EQ(again.FindObject("Memo1")->Left, 101);
}

// mrNone leaves the closing to the steps, which press the close box twice.
TEST(DesignerWindow, closingAModifiedReportAsksAndCancelKeepsTheWindow) {
    Template t("designer-close");
    const std::string name = std::filesystem::path(t.file).filename().string();
    DesignerScript script;
    script.design(t.report, mrNone, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 210);
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        // The question says what it asks about, in words.
        script.ExpectMessage("是否将修改保存到 文件 " + name + "?", IDCANCEL, "确认");
        // Each question is registered before the close box that raises it; Cancel on the first
        // keeps the window up, and No on the second closes it without saving.
        SendCloseBox(d);
        EXPECT_TRUE(d->Visible());
        script.ExpectMessage(name + "?", IDNO);
        SendCloseBox(d);
    });
    EXPECT_TRUE(script.Unused().empty());
    TRMReport again;
    ASSERT_TRUE(again.LoadFromFile(t.file));
    EXPECT_EQ(again.FindObject("Memo1")->Left, 100); // not saved
}

// The editor's expectation goes in before Enter opens it. Inside, Ctrl+A selects all of M1, the
// typed text replaces it, and Ctrl+Enter closes the editor keeping the text.
TEST(DesignerWindow, enterOnATextObjectOpensTheTextEditorAndUndoTakesTheTextBack) {
    Template t("designer-memo");
    const std::string name = std::filesystem::path(t.file).filename().string();
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 210);
        script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* e) {
            auto* m1 = dynamic_cast<TMemo*>(FindControl(e, "M1"));
            ASSERT_TRUE(m1);
            SendKey(m1, 'A', TShiftState{ssCtrl});
            SendText(m1, "作者");
            SendKey(m1, VK_RETURN, TShiftState{ssCtrl});
        });
        SendKey(d->Page1, VK_RETURN);
        EXPECT_EQ(static_cast<TRMMemoView*>(t.find("Memo1"))->Memo, TRMLines{"作者"});
        // A single Ctrl+Z restores the old line, so the whole text edit is one undo step.
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(static_cast<TRMMemoView*>(t.find("Memo1"))->Memo, TRMLines{"书名"});
        script.ExpectMessage(name + "?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// In round 0 the page header choice is enabled, gets picked and confirmed, and the click at 300;40
// inserts the band. In round 1 the choice is disabled because the page has a header, so the dialog
// is cancelled and the click adds nothing.
TEST(DesignerWindow, theBandToolAsksTheKindAndAKindOnceOnThePageIsOffTheNextTime) {
    Template t("designer-band");
    const std::string name = std::filesystem::path(t.file).filename().string();
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        auto* bandTool = dynamic_cast<TToolbarButton97*>(FindControl(d, "OBBand"));
        ASSERT_TRUE(bandTool);
        for (int round = 0; round < 2; ++round) {
            script.ExpectForm("TRMBandTypesForm", mrNone, {}, [&](TCustomForm* dlg) {
                auto* header = dynamic_cast<TRadioButton*>(FindControl(dlg, "RB2"));
                ASSERT_TRUE(header);
                EXPECT_EQ(header->Caption(), "页标头");
                EXPECT_EQ(header->Enabled(), round == 0);
                // The master data band of the template leaves data bands on.
                EXPECT_TRUE(dynamic_cast<TRadioButton*>(FindControl(dlg, "RB5"))->Enabled());
                if (round == 0) SendClick(header);
                SendClick(FindControl(dlg, round == 0 ? "BtnOk" : "BtnCancel"));
            });
            SendClick(bandTool);
            SendMouseMove(d->Page1, 300, 40);
            SendClick(d->Page1, 300, 40);
        }
        // Three objects: the template's band and text object, plus the one new header; the
        // cancelled round added none.
        EXPECT_EQ(t.report.Pages[0]->Objects.size(), 3u);
        TRMView* header = t.find("PageHeader1");
        ASSERT_TRUE(header);
        EXPECT_EQ(static_cast<TRMBandView*>(header)->BandType(), bkPageHeader);
        EXPECT_EQ(t.report.Pages[0]->Objects[1].get(), header); // among the bands, before the text
        script.ExpectMessage(name + "?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// One row per unit case. name ends both the file name and the test's name, doubleClicks is how
// often the units panel is double-clicked, and panel and position are the expected unit text and
// position text.
struct UnitsRow {
    const char* name;
    int doubleClicks;
    const char* panel;
    const char* position;
};

class DesignerUnits : public ::testing::TestWithParam<UnitsRow> {};

// The text object of the template stands at 100;200 and is 96 x 20 pixels;
// a millimetre is 96 x 0.03937 pixels, an inch 96.
TEST_P(DesignerUnits, aDoubleClickOnTheUnitsPanelStepsTheUnitAndThePositionBoxFollows) {
    const UnitsRow& row = GetParam();
    Template t(std::string("designer-units-") + row.name);
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), "象素");
        SendClick(d->Page1, 110, 210);
        // The position panel is none of the units'.
        SendDoubleClick(d->StatusBar1, 120, 5);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), "象素");
        // x 30 lies in the units panel; the rows show the steps pixels, MM, 英寸 and, after three
        // double-clicks, pixels again.
        for (int i = 0; i < row.doubleClicks; ++i) SendDoubleClick(d->StatusBar1, 30, 5);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), row.panel);
        EXPECT_EQ(d->PositionText(), row.position);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(1)->Text(), row.position);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// In millimetres one unit is 96 x 0.03937 = 3.7795 pixels, so 100 gives 26.46, 200 gives 52.92, 96
// gives 25.40 and 20 gives 5.29. In inches, 100/96 = 1.04, 200/96 = 2.08, 96/96 = 1.00 and 20/96 =
// 0.21.
INSTANTIATE_TEST_SUITE_P(Units, DesignerUnits,
                         ::testing::Values(UnitsRow{"pixels", 0, "象素", "100;200  96;20"},
                                           UnitsRow{"millimetres", 1, "MM", "26.46; 52.92  25.40; 5.29"},
                                           UnitsRow{"inches", 2, "英寸", "1.04; 2.08  1.00; 0.21"},
                                           UnitsRow{"pixelsAgain", 3, "象素", "100;200  96;20"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With an insert tool the preview waits far off the page while the pointer
// is away; the position box keeps where the pointer left, also when the
// units change meanwhile.
TEST(DesignerWindow, thePositionBoxKeepsWhereThePointerLeftThePageWithAnInsertTool) {
    Template t("designer-left-page");
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(FindControl(d, "OBMemo"));
        SendMouseMove(d->Page1, 288, 288);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(1)->Text(), "288;288");
        // The pointer goes over the status bar, off the page, and the position stays at the last
        // point it had on the page.
        SendMouseMove(d->StatusBar1, 30, 5);
        EXPECT_EQ(d->PositionText(), "288;288");
        // Two steps reach inches, and 288 / 96 = 3.00, so the kept point is converted along with
        // the unit.
        SendDoubleClick(d->StatusBar1, 30, 5);
        SendDoubleClick(d->StatusBar1, 30, 5);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), "英寸");
        EXPECT_EQ(d->StatusBar1->Panels()->Items(1)->Text(), "3.00; 3.00");
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerWindow, bandCaptionsStandInATabAboveTheBandWhileDesigning) {
    Template t("designer-band-titles");
    // The flag is a global: off before the designer opens, on while it is up, and off again after
    // it closes, as the three checks show.
    ASSERT_FALSE(RMShowBandTitles);
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        EXPECT_TRUE(RMShowBandTitles);
        TBitmap shown;
        ASSERT_TRUE(GrabShown(d->Page1, &shown));
        // The master data band stands at 120: its tab fills the 18 pixels
        // above it across the page, where the paper showed before.
        EXPECT_EQ(ColorToRGB(shown.Canvas()->Pixels(401, 111)), ColorToRGB(clBtnFace));
        EXPECT_EQ(ColorToRGB(shown.Canvas()->Pixels(401, 103)), ColorToRGB(clBtnFace));
        // The tab spans 102 to 119 down, so 111 and 103 fall inside it and 99 lies above it; x 401
        // is within the band's 700-pixel width.
        EXPECT_NE(ColorToRGB(shown.Canvas()->Pixels(401, 99)), ColorToRGB(clBtnFace));
    });
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_FALSE(RMShowBandTitles);
}

} // namespace
