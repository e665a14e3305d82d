// The second engine's designer window on a report file, driven as a
// person drives it: clicks and drags on the page, the arrow keys, Ctrl+Z
// and Ctrl+Y, an object inserted with a tool after the pointer hovered
// and its text typed into the text editor, saving, the question about
// unsaved changes, and a designer on one prepared page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "DialogSeam.h"
#include "MouseDrag.h"
#include "Registry.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_Expr.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_Startup.h"
#include "DesignerWindowFixture.h"
#include "support/TestNames.h"

namespace {

// The click at (110, 210) falls inside Memo1, which spans 100 to 196 by 200 to 220, so it selects
// it and the third status panel names it with its text. The drag, the Ctrl+Right move and the
// Shift+Down resize make three undo steps, which the Ctrl+Z and Ctrl+Y presses below count off.
TEST_F(DesignerWindow, theMouseAndTheArrowsMoveAndUndoAndRedoFollow) {
    // frDesignReport below shows the designer and these steps run in it; mrCancel ends it if they
    // leave it open.
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        ASSERT_TRUE(d);
        EXPECT_EQ(f->Caption(), "设计器 - " + std::filesystem::path(file).filename().string());
        TfrView* m = find("Memo1");
        SendClick(d->PageBox, 110, 210);
        EXPECT_TRUE(m->Selected);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(2)->Text(), "Memo1: 书名");
        SendDrag(d->PageBox, {110, 210}, {127, 229}, 3);
        // 17 and 19 pixels on the 4-pixel grid.
        EXPECT_EQ(rectOf(m), Bounds(116, 216, 96, 20));
        // Ctrl+Right moves by one pixel, off the grid (116 to 117), and Shift+Down grows the
        // height by one (20 to 21); neither key snaps.
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        SendKey(d->PageBox, VK_DOWN, TShiftState{ssShift});
        EXPECT_EQ(rectOf(m), Bounds(117, 216, 96, 21));
        // The position box reads left;top, then width;height, two blanks apart.
        EXPECT_EQ(d->PositionText(), "117;216  96;21");
        EXPECT_TRUE(d->IsReportModified());
        // Each key press was its own step: the two undos take back the height and then the move,
        // leaving the dragged rectangle.
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(rectOf(m), Bounds(116, 216, 96, 20));
        // The third undo takes back the drag and empties the history, so the undo button goes off.
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(rectOf(m), Bounds(100, 200, 96, 20));
        EXPECT_FALSE(d->UndoB->Enabled());
        // Redo brings back the drag alone; with one step to undo and two to redo, both buttons are
        // on.
        SendKey(d->PageBox, 'Y', TShiftState{ssCtrl});
        EXPECT_EQ(rectOf(m), Bounds(116, 216, 96, 20));
        EXPECT_TRUE(d->UndoB->Enabled());
        EXPECT_TRUE(d->RedoB->Enabled());
        // This click lands inside the moved memo (116 to 212 by 216 to 236), keeping it selected
        // for the screenshot.
        SendClick(d->PageBox, 120, 220);
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report2-designer.png");
        // The report is still changed, so closing asks to save; No leaves the file as it was.
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    // Every queued form and message must have been met.
    EXPECT_TRUE(script.Unused().empty());
}

// The frame toolbar on the selected text: frame lines by their buttons
// (top is bit 8, right bit 1), the fill colour from the palette dropped 26
// pixels under its button (a second press takes it away), and a frame
// width typed into its box with either separator; each change one undo
// step.
TEST_F(DesignerWindow, theFrameToolbarSetsTheLinesColoursAndWidthOfTheSelection) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        TfrView* m = find("Memo1");
        // The frame buttons stay off until something is selected.
        EXPECT_FALSE(d->Panel1->FrB1->Enabled());
        SendClick(d->PageBox, 110, 210);
        ASSERT_TRUE(d->Panel1->FrB1->Enabled());
        // The top line goes on (8), FrB4 adds the right line (8 | 1 = 9), and the second FrB1
        // press takes the top off again, leaving 1.
        SendClick(d->Panel1->FrB1);
        EXPECT_EQ(m->FrameTyp, 8);
        SendClick(d->Panel1->FrB4);
        EXPECT_EQ(m->FrameTyp, 9);
        SendClick(d->Panel1->FrB1);
        EXPECT_EQ(m->FrameTyp, 1);

        SendClick(d->Panel1->ClB1);
        ASSERT_TRUE(d->ColorSelector->Visible());
        // The palette's place is the button's top-left corner turned from screen into form
        // coordinates, so the check holds wherever the toolbar sits.
        const TPoint at = f->ScreenToClient(d->Panel1->ClB1->ClientToScreen({0, 0}));
        EXPECT_EQ(d->ColorSelector->Left(), at.X);
        EXPECT_EQ(d->ColorSelector->Top(), at.Y + 26);
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report2-designer-colour-selector.png");
        // Picking a colour closes the palette and sets both the object's fill and the colour the
        // toolbar shows.
        SendClick(d->ColorSelector->Button(10));
        EXPECT_FALSE(d->ColorSelector->Visible());
        EXPECT_EQ(m->FillColor, RGB(255, 0, 0));
        EXPECT_EQ(d->Panel1->FillColor(), RGB(255, 0, 0));
        // ClB3 opens the palette for the frame colour; its second press closes it with nothing
        // picked, so the frame colour stays 0.
        SendClick(d->Panel1->ClB3);
        EXPECT_TRUE(d->ColorSelector->Visible());
        SendClick(d->Panel1->ClB3);
        EXPECT_FALSE(d->ColorSelector->Visible());
        EXPECT_EQ(m->FrameColor, TColor(0));

        // Ctrl+A and Delete in the box edit its text, not the page.
        SendKey(d->Panel1->C4, 'A', TShiftState{ssCtrl});
        SendKey(d->Panel1->C4, VK_DELETE);
        // On the page, Ctrl+A would have selected the band too and Delete would have removed
        // Memo1; neither happened.
        EXPECT_FALSE(find("MasterData1")->Selected);
        EXPECT_TRUE(find("Memo1"));
        // With the box emptied, the typed "2.5" and Enter set the width.
        SendText(d->Panel1->C4, "2.5");
        SendKey(d->Panel1->C4, VK_RETURN);
        EXPECT_FLOAT_EQ(m->FrameWidth, 2.5f);
        // Five steps: the three line presses, the fill colour and the width; the palette closed
        // empty and the keys typed in the box add none.
        EXPECT_EQ(d->History.UndoCount(), 5);
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// The text toolbar on the selected text: centred (alignment bits 0-1 = 2),
// middle (bits 3-4 = 1), turned, bold, the font colour from the palette and
// a size typed into its box; it shows the text it was given when the text
// is selected again.
TEST_F(DesignerWindow, theTextToolbarSetsAlignmentStyleColourAndSizeOfTheText) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        auto* m = dynamic_cast<TfrMemoView*>(find("Memo1"));
        ASSERT_TRUE(m);
        // The alignment buttons stay off until a text is selected; then AlB1 shows down for the
        // memo's starting alignment.
        EXPECT_FALSE(d->Panel3->AlB3->Enabled());
        SendClick(d->PageBox, 110, 210);
        ASSERT_TRUE(d->Panel3->AlB3->Enabled());
        EXPECT_TRUE(d->Panel3->AlB1->Down());
        SendClick(d->Panel3->AlB3);
        SendClick(d->Panel3->AlB5);
        SendClick(d->Panel3->AlB4);
        // AlB3 gives 2 (centred), AlB5 gives 8 (middle, a 1 in bits 3-4) and AlB4 gives 4
        // (turned), together 14.
        EXPECT_EQ(m->Alignment, 2 | 8 | 4);
        SendClick(d->Panel3->FnB1);
        EXPECT_TRUE(m->Font.Style().Contains(fsBold));
        SendClick(d->Panel3->ClB2);
        ASSERT_TRUE(d->ColorSelector->Visible());
        SendClick(d->ColorSelector->Button(13));
        EXPECT_EQ(m->Font.Color(), RGB(0, 0, 255));
        // Ctrl+A selects the box's text, so "14" replaces it instead of being added to it.
        SendKey(d->Panel3->C3, 'A', TShiftState{ssCtrl});
        SendText(d->Panel3->C3, "14");
        SendKey(d->Panel3->C3, VK_RETURN);
        EXPECT_EQ(m->Font.Size(), 14);

        // (400, 400) is empty page, below the band (120 to 160) and Memo1, so the click deselects;
        // selecting Memo1 again makes the toolbar read every setting back from the object.
        SendClick(d->PageBox, 400, 400);
        SendClick(d->PageBox, 110, 210);
        EXPECT_TRUE(d->Panel3->AlB3->Down());
        EXPECT_TRUE(d->Panel3->AlB5->Down());
        EXPECT_TRUE(d->Panel3->AlB4->Down());
        EXPECT_TRUE(d->Panel3->FnB1->Down());
        // FnB2 was never pressed, so it alone of the two font buttons stays up.
        EXPECT_FALSE(d->Panel3->FnB2->Down());
        EXPECT_EQ(d->Panel3->C3->GetText(), "14");
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report2-designer-text-toolbar.png");
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, aTextObjectInsertedWithTheToolTakesItsTypedTextAndIsSaved) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // ObjectButtons[1] is the tool that makes a text object here.
        SendClick(d->ObjectButtons[1]);
        // The tool works once the pointer has hovered over the page.
        SendMouseMove(d->PageBox, 301, 302);
        // The editor opens from inside the page click, so its steps are queued before the click;
        // Ctrl+Enter closes it, keeping the typed text.
        script.ExpectForm("TfrEditorForm", mrNone, {}, [&](TCustomForm* e) {
            auto* m1 = dynamic_cast<TMemo*>(FindControl(e, "M1"));
            ASSERT_TRUE(m1);
            SendText(m1, "作者");
            SendKey(m1, VK_RETURN, TShiftState{ssCtrl});
        });
        // The click at (301, 302) places the object at (300, 300) on the 4-pixel grid with the
        // default size of 96 by 18, and names it Memo2, the next free number.
        SendClick(d->PageBox, 301, 302);
        TfrView* made = find("Memo2");
        ASSERT_TRUE(made);
        EXPECT_EQ(rectOf(made), Bounds(300, 300, 96, 18));
        EXPECT_EQ(made->Memo, TfrLines{"作者"});
        // After one insertion the pointer tool is down again.
        EXPECT_TRUE(d->ObjectButtons[0]->Down());
        // Inserting and typing are two steps: the first undo empties the text, the second removes
        // the object.
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(find("Memo2")->Memo, TfrLines{});
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(find("Memo2"), nullptr);
        // Two redos bring back the object and then its text.
        SendKey(d->PageBox, 'Y', TShiftState{ssCtrl});
        SendKey(d->PageBox, 'Y', TShiftState{ssCtrl});
        ASSERT_TRUE(find("Memo2"));
        EXPECT_EQ(find("Memo2")->Memo, TfrLines{"作者"});
        // Ctrl+S writes the file and clears the changed mark, so closing asks nothing and no
        // message is queued.
        SendKey(d->PageBox, 'S', TShiftState{ssCtrl});
        EXPECT_FALSE(d->IsReportModified());
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    // A fresh report reads the saved file while it is the current report; the fixture's report is
    // made current again for the tear-down.
    TfrReport again(nullptr);
    CurrentReport = &again;
    ASSERT_TRUE(again.ReadReportFile(file));
    ASSERT_TRUE(again.ObjectByName("Memo2"));
    EXPECT_EQ(again.ObjectByName("Memo2")->Memo, TfrLines{"作者"});
    EXPECT_EQ(again.ObjectByName("Memo2")->Left, 300);
    CurrentReport = report.get();
}

// With an insert tool the preview waits far off the page while the pointer
// is away; the position box keeps where the pointer left, also when the
// units change meanwhile (18 pixels are 5 mm).
TEST_F(DesignerWindow, thePositionBoxKeepsWhereThePointerLeftThePageWithAnInsertTool) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // The text tool is picked, so the pointer drives the insert preview.
        SendClick(d->ObjectButtons[1]);
        // (361, 362) snaps to the grid point (360, 360), which the second status panel shows.
        SendMouseMove(d->PageBox, 361, 362);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(1)->Text(), "360;360");
        // Leaving the page for the status bar keeps the last position in the box.
        SendMouseMove(d->StatusBar1, 20, 8);
        EXPECT_EQ(d->PositionText(), "360;360");
        // A double-click on the units panel switches pixels to millimetres: 360 pixels at 18
        // pixels to 5 mm are 360 / 18 * 5 = 100 mm on each axis.
        SendDoubleClick(d->StatusBar1, 20, 8);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), "MM");
        EXPECT_EQ(d->StatusBar1->Panels()->Items(1)->Text(), "100.00; 100.00");
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, aDoubleClickOnATextOpensItsEditorAndTheChangeIsOneUndoStep) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        TfrView* m = find("Memo1");
        // The editor is queued before the double-click that opens it; it starts with the memo's
        // text, which Ctrl+A selects so that the new text replaces it.
        script.ExpectForm("TfrEditorForm", mrNone, {}, [&](TCustomForm* e) {
            auto* m1 = dynamic_cast<TMemo*>(FindControl(e, "M1"));
            ASSERT_TRUE(m1);
            EXPECT_EQ(m1->Text(), "书名");
            SendKey(m1, 'A', TShiftState{ssCtrl});
            SendText(m1, "题名");
            SendKey(m1, VK_RETURN, TShiftState{ssCtrl});
        });
        SendDoubleClick(d->PageBox, 110, 210);
        EXPECT_EQ(m->Memo, TfrLines{"题名"});
        // Editing the text leaves the rectangle alone.
        EXPECT_EQ(rectOf(m), Bounds(100, 200, 96, 20));
        // A single undo brings the old text back, so the edit was one step.
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(find("Memo1")->Memo, TfrLines{"书名"});
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, aSaveWithoutChangesWritesTheSameBytes) {
    // These are the bytes the fixture wrote and then read back.
    const std::string before = fileBytes(file);
    script.ExpectForm("TfrDesignerForm", mrCancel, {},
                      [&](TCustomForm* f) { SendKey(designer(f)->PageBox, 'S', TShiftState{ssCtrl}); });
    // Nothing was changed, so closing asks nothing; a save of the same report must give identical
    // bytes.
    frDesignReport(report.get());
    EXPECT_EQ(fileBytes(file), before);
}

TEST_F(DesignerWindow, closingWithChangesAsksAndCancelKeepsTheWindowAndYesSaves) {
    // mrNone leaves the closing to the close box presses below.
    script.ExpectForm("TfrDesignerForm", mrNone, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        // Ctrl+Right moves Memo1 from 100 to 101 and marks the report changed.
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        script.ExpectMessage(question(), IDCANCEL, "确认");
        // Cancel on the question keeps the window open, and nothing is written.
        SendCloseBox(f);
        EXPECT_TRUE(f->Visible());
        script.ExpectMessage(question(), IDYES, "确认");
        // Yes saves, and the file read back shows the moved Left of 101.
        SendCloseBox(f);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    TfrReport again(nullptr);
    CurrentReport = &again;
    ASSERT_TRUE(again.ReadReportFile(file));
    EXPECT_EQ(again.ObjectByName("Memo1")->Left, 101);
    CurrentReport = report.get();
}

// The file cannot be written (its folder is gone): the close question's
// Yes says so in Chinese and the window stays, the report unsaved.
TEST_F(DesignerWindow, aFileThatCannotBeWrittenIsSaidInChineseAndTheWindowStays) {
    // The ".gone" folder is never made, so writing into it fails.
    const std::string target = file + ".gone/Report.frf";
    report->FileName = target;
    script.ExpectForm("TfrDesignerForm", mrNone, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        // The question names only the file's name; the error's full text, read back from the
        // script below, carries the whole path.
        script.ExpectMessage("保存变动 到 Report.frf?", IDYES, "确认");
        script.ExpectMessage("无法保存文件", IDOK, "错误");
        SendCloseBox(f);
        EXPECT_EQ(script.Texts().back(), "无法保存文件“" + target + "”,请检查文件夹是否存在、是否可以写入。");
        // After the failed save the window stays open and the report stays changed.
        EXPECT_TRUE(f->Visible());
        EXPECT_TRUE(d->IsReportModified());
        // No closes without saving, and the target never appears.
        script.ExpectMessage("保存变动 到 Report.frf?", IDNO, "确认");
        SendCloseBox(f);
    });
    frDesignReport(report.get());
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, anUntitledReportIsSavedThroughTheSaveDialog) {
    // The name "Untitled" makes Ctrl+S go through the save dialog, which the script answers with
    // the chosen path.
    report->FileName = "Untitled";
    const std::string chosen = file + ".new.frf";
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        script.ExpectFile(TSeamKind::SaveDialog, chosen);
        SendKey(d->PageBox, 'S', TShiftState{ssCtrl});
        // The caption takes the chosen file's name.
        EXPECT_EQ(f->Caption(), "设计器 - " + std::filesystem::path(chosen).filename().string());
    });
    frDesignReport(report.get());
    ASSERT_FALSE(script.Shown().empty());
    // The second entry the script saw is the save dialog, offering the name 未命名.
    EXPECT_EQ(script.Shown()[1].FormName, "未命名");
    EXPECT_TRUE(std::filesystem::exists(chosen));
    // The report keeps the chosen path; the tear-down removes only the fixture's file, so the test
    // removes this one.
    EXPECT_EQ(report->FileName, chosen);
    std::filesystem::remove(chosen);
}

TEST_F(DesignerWindow, aDesignerOnOnePreparedPageLeavesTheFileNameAndTheFileCommandsAlone) {
    report->FileName = file;
    // This designer is shown below with ShowModal rather than through frDesignReport.
    std::unique_ptr<TfrReportDesigner> d = DesignerClass(false);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* form = designer(f);
        // N20, N19 and the tool at index 2 are off here, while the text tool at index 1 stays on.
        EXPECT_FALSE(form->N20->Enabled());
        EXPECT_FALSE(form->N19->Enabled());
        EXPECT_FALSE(form->ObjectButtons[2]->Enabled());
        EXPECT_TRUE(form->ObjectButtons[1]->Enabled());
        SendClick(form->PageBox, 110, 210);
        // A change is made, yet closing with mrCancel queues no question, and the report's file
        // name is left as it was set.
        SendKey(form->PageBox, VK_RIGHT, TShiftState{ssCtrl});
    });
    d->ShowModal();
    EXPECT_EQ(report->FileName, file);
}

// The fixture's settings hold only window and toolbar values, so the grid, the units and the other
// options come from the designer's defaults.
TEST_F(DesignerWindow, aFirstRunTakesTheDefaultsAndTheClosedWindowKeepsWhatWasChanged) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // The defaults: a 4-pixel grid that is shown and that objects align to, units 0 named 象素,
        // the editor opening after an insert, contents drawn while moving, and page position 5.
        EXPECT_EQ(d->Surface.GridSize, 4);
        EXPECT_TRUE(d->Surface.GridAlign);
        EXPECT_TRUE(d->ShowGrid());
        EXPECT_EQ(d->Units(), 0);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), "象素");
        EXPECT_TRUE(d->Surface.EditAfterInsert);
        EXPECT_TRUE(d->Surface.ShowContentsWhileMoving);
        EXPECT_EQ(d->PagePosition, 5);
        // GB2 turns grid alignment off.
        SendClick(d->GB2);
        EXPECT_FALSE(d->Surface.GridAlign);
        SendDoubleClick(d->StatusBar1, 20, 8);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), "MM");
        SendClick(d->PageBox, 110, 210);
        // Memo1 at 100, 200 and 96 by 20 pixels, read at 18 pixels to 5 mm: 100 * 5 / 18 = 27.78,
        // 200 gives 55.56, 96 gives 26.67 and 20 gives 5.56.
        EXPECT_EQ(d->PositionText(), "27.78; 55.56  26.67; 5.56");
        // Two more double-clicks come back to 象素, so the units go round three values; the last
        // double-click leaves millimetres, units 1.
        SendDoubleClick(d->StatusBar1, 20, 8);
        SendDoubleClick(d->StatusBar1, 20, 8);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), "象素");
        SendDoubleClick(d->StatusBar1, 20, 8);
    });
    frDesignReport(report.get());
    // The defaults given to the reads (true and -1) would fail the checks, so the closed designer
    // must have written all three keys.
    TRegIniFile ini(RegistryKeyRoot());
    EXPECT_FALSE(ini.ReadBool("Form\\TfrDesignerForm", "GridAlign", true));
    EXPECT_EQ(ini.ReadInteger("Form\\TfrDesignerForm", "Units", -1), 1);
    EXPECT_EQ(ini.ReadInteger("Form\\TfrDesignerForm", "GridSize", -1), 4);
}

TEST_F(DesignerWindow, deletingAPageAsksFirstAndTakesTheUndoStepsAlong) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // PgB2 deletes a page and is off while there is only one.
        EXPECT_FALSE(d->PgB2->Enabled());
        // PgB4 adds a dialog page, makes it current and names its tab 页2.
        SendClick(d->PgB4);
        ASSERT_EQ(report->Pages.Count(), 2);
        EXPECT_EQ(report->Pages[1]->Type, ptDialog);
        EXPECT_EQ(d->CurrentPageIndex, 1);
        EXPECT_EQ(d->Tab1->Tabs(), (std::vector<std::string>{"页1", "页2"}));
        d->SetCurrentPage(0);
        SendClick(d->PageBox, 110, 210);
        // A move on the first page gives an undo step that goes with that page.
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        EXPECT_TRUE(d->UndoB->Enabled());
        script.ExpectMessage("删除该页吗?", IDNO, "确认");
        // No keeps both pages.
        SendClick(d->PgB2);
        EXPECT_EQ(report->Pages.Count(), 2);
        script.ExpectMessage("删除该页吗?", IDYES, "确认");
        // Yes deletes the current first page and leaves the dialog page; its undo step goes with
        // it, and with one page left PgB2 is off again.
        SendClick(d->PgB2);
        EXPECT_EQ(report->Pages.Count(), 1);
        EXPECT_EQ(report->Pages[0]->Type, ptDialog);
        EXPECT_FALSE(d->UndoB->Enabled());
        EXPECT_FALSE(d->PgB2->Enabled());
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, ctrlKeysSetFrameWidthFrameLinesAndBoldOnTheSelection) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        auto* m = static_cast<TfrMemoView*>(find("Memo1"));
        SendClick(d->PageBox, 110, 210);
        // Ctrl+5 sets a frame width of 5 and keeps it as the last width used.
        SendKey(d->PageBox, '5', TShiftState{ssCtrl});
        EXPECT_FLOAT_EQ(m->FrameWidth, 5);
        EXPECT_FLOAT_EQ(d->Surface.LastFrameWidth, 5);
        // Ctrl+F draws all four lines, 8 | 4 | 2 | 1 = 15; Ctrl+D takes them all away.
        SendKey(d->PageBox, 'F', TShiftState{ssCtrl});
        EXPECT_EQ(m->FrameTyp, 15);
        SendKey(d->PageBox, 'B', TShiftState{ssCtrl});
        EXPECT_TRUE(m->Font.Style().Contains(fsBold));
        SendKey(d->PageBox, 'D', TShiftState{ssCtrl});
        EXPECT_EQ(m->FrameTyp, 0);
        // Two undos take back Ctrl+D and then Ctrl+B, so bold is gone.
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_FALSE(static_cast<TfrMemoView*>(find("Memo1"))->Font.Style().Contains(fsBold));
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// One row: its name, the grid size stored in the settings, the grid the designer takes and the
// default text width that follows from it.
struct GridCase {
    std::string name;
    int stored;
    int grid;
    int textWidth;
};

class StoredGrid : public DesignerWindow, public testing::WithParamInterface<GridCase> {};

// The size is written before frDesignReport, so the designer reads it as it starts.
TEST_P(StoredGrid, onlyTheThreeGridSizesAreTakenAndEighteenMakesWiderText) {
    TRegIniFile(RegistryKeyRoot()).WriteInteger("Form\\TfrDesignerForm", "GridSize", GetParam().stored);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        EXPECT_EQ(d->Surface.GridSize, GetParam().grid);
        EXPECT_EQ(d->Surface.DefaultObjectSize().cx, GetParam().textWidth);
    });
    frDesignReport(report.get());
}

// 0, 5 and -8 fall back to 4, 8 is kept, and 18 is kept with a default width of 108 instead of 96.
INSTANTIATE_TEST_SUITE_P(Rows, StoredGrid,
                         testing::Values(GridCase{"zero", 0, 4, 96}, GridCase{"five", 5, 4, 96},
                                         GridCase{"negative", -8, 4, 96}, GridCase{"eight", 8, 8, 96},
                                         GridCase{"eighteen", 18, 18, 108}),
                         RowName());

// One row: its name, the name handed to SelectByName and the page index expected after it.
struct NameCase {
    std::string name;
    std::string target;
    int page;
};

class SelectByName : public DesignerWindow, public testing::WithParamInterface<NameCase> {};

TEST_P(SelectByName, choosesAnObjectOrAPageInRangeAndIgnoresOtherNames) {
    // A second page makes "Page2" a page in range.
    report->Pages.Add();
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // Memo1 ends up selected only in the row that names it.
        d->SelectByName(GetParam().target);
        EXPECT_EQ(d->CurrentPageIndex, GetParam().page);
        EXPECT_EQ(find("Memo1")->Selected, GetParam().target == "Memo1");
    });
    frDesignReport(report.get());
}

// "PageN" counts from 1, so Page2 is index 1; Page0, Page99 and PageX leave the first page
// current.
INSTANTIATE_TEST_SUITE_P(Rows, SelectByName,
                         testing::Values(NameCase{"object", "Memo1", 0}, NameCase{"secondPage", "Page2", 1},
                                         NameCase{"pageZero", "Page0", 0}, NameCase{"pagePastTheEnd", "Page99", 0},
                                         NameCase{"notANumber", "PageX", 0}),
                         RowName());

// The builder's expression comes back bracketed once, unless it is one
// bracketed name already; Cancel gives nothing.
TEST_F(DesignerWindow, anExpressionIsBracketedUnlessItIsOneBracketedNameAlready) {
    // The designer form is made and attached to the report without being shown; PickExpression
    // opens the builder by itself.
    TfrDesignerForm d(true);
    d.Attach(report.get());
    // Each pair is the text typed into the builder and what PickExpression then returns.
    for (auto [typed, picked] : {std::pair<std::string, std::string>{"[A]+[B]", "[[A]+[B]]"}, {"[A]", "[A]"}}) {
        script.ExpectForm("TfrExprForm", mrCancel, {}, [typed](TCustomForm* f) {
            auto* b = dynamic_cast<TfrExprForm*>(f);
            ASSERT_TRUE(b);
            SendText(b->ExprMemo, typed);
            SendClick(b->OkB);
        });
        EXPECT_EQ(d.PickExpression(""), picked);
    }
    // With no steps the builder closes with Cancel, and the call returns empty whatever it started
    // with.
    script.ExpectForm("TfrExprForm", mrCancel);
    EXPECT_EQ(d.PickExpression("[A]"), "");
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace

namespace {

// An object whose record cannot be written, as a disk that fills up half
// way would leave a save.
class TfrUnwritableView : public TfrView {
public:
    // The class name matches the one registered in the test, so CreateReportObject can make it.
    std::string ClassName() const override { return "TfrUnwritableView"; }
    // Every write throws, so a save that reaches this object fails part way with the message 磁盘已满.
    void WriteToStream(TStream&) override { throw EWriteError("磁盘已满"); }
};

// Lists, sorted, the names in the report's folder that start with the report file's name, such as
// the file itself and its settings file.
std::vector<std::string> besides(const std::string& file) {
    std::vector<std::string> names;
    const auto folder = std::filesystem::path(file).parent_path();
    const std::string stem = std::filesystem::path(file).filename().string();
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(stem, 0) == 0) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A save goes into a file of its own beside the report, which then takes
// the report's name: a link to the old file still holds the old bytes, and
// a save that fails half way leaves the report's file as it was.
TEST_F(DesignerWindow, aSaveWritesANewFileBesideTheOldAndAFailedSaveLeavesTheOldWhole) {
    // A hard link shares the file's data: a save in place would change it too, while a save into a
    // new file leaves it with the old bytes.
    const std::string before = fileBytes(file);
    const std::string kept = file + ".kept";
    std::filesystem::create_hard_link(file, kept);
    // Registering the class lets the page hold an object whose save always fails.
    ASSERT_TRUE(RegisterAddInObject({"TfrUnwritableView", [] { return std::make_unique<TfrUnwritableView>(); },
                                     nullptr, "", "不可写", true}));
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        // The first save succeeds and clears the changed mark.
        SendKey(d->PageBox, 'S', TShiftState{ssCtrl});
        EXPECT_FALSE(d->IsReportModified());
        const std::string saved = fileBytes(file);
        EXPECT_NE(saved, before);
        EXPECT_EQ(fileBytes(kept), before) << "the file was written over in place";

        // The unwritable object goes onto the page, and a further move marks the report changed.
        TfrView* bad = report->Pages[0]->Add(CreateReportObject(gtAddIn, "TfrUnwritableView"));
        bad->Name = "Unwritable1";
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        // The exception's message is shown, the save stops, the report stays changed and the file
        // keeps the first save's bytes.
        script.ExpectMessage("磁盘已满", IDOK);
        SendKey(d->PageBox, 'S', TShiftState{ssCtrl});
        EXPECT_TRUE(d->IsReportModified());
        EXPECT_EQ(fileBytes(file), saved);
        // No temporary file with ".tmp" in its name may stay beside the report.
        for (const std::string& name : besides(file))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " was left behind";
        // The object is taken off the page again before closing.
        report->Pages[0]->DeleteObject(report->Pages[0]->IndexOfObjectID(bad->ID));
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    // Unregistering keeps the class out of later tests; the link is removed here because the
    // tear-down knows only the report file.
    UnregisterAddInObject("TfrUnwritableView");
    std::filesystem::remove(kept);
    EXPECT_TRUE(script.Unused().empty());
}
