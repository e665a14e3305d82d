// The text and frame toolbars pressed as a person presses them: what the
// selected objects take, what the toolbars show of the selection, one undo
// step per change, the report marked changed, and their keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"
#include "report_designer/Designing.h"

namespace {

// Two texts, a band under them and a line (Memo1, Memo2, MasterData1,
// Line1), opened in the designer.
struct Designing {
    // The fixture owns the report and every object the tests touch. After an undo, the tests look
    // objects up again by name with FindObject rather than going through the pointers kept below.
    TRMReport report;
    // run checks script.Unused() at the end, so every form or message a test queues here must
    // actually appear.
    DesignerScript script;
    TRMMemoView *memo1, *memo2;
    TRMBandView* band;
    TRMLineView* line;
    // Both texts and the line get their names from CreateUniqueName in the order they are added.
    // The tests' FindObject("Memo1") and FindObject("Memo2") rely on that order. The band is named
    // by hand.
    Designing() {
        TRMPage* p = report.Pages[0];
        memo1 = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
        memo1->CreateUniqueName(&report);
        memo1->SetBounds(60, 60, 100, 20);
        memo2 = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
        memo2->CreateUniqueName(&report);
        memo2->SetBounds(260, 60, 100, 20);
        band = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
        band->SetBandType(bkMasterData);
        band->Name = "MasterData1";
        band->SetBounds(0, 200, 700, 40);
        // The line spans y 300 to 310 and the band spans y 200 to 240, so the point (450, 400)
        // that Select clicks first lies outside every object.
        line = static_cast<TRMLineView*>(p->Add(std::make_unique<TRMLineView>()));
        line->CreateUniqueName(&report);
        line->SetBounds(60, 300, 200, 10);
    }
    // Closing a changed report makes the designer ask a question, which the script answers with
    // No. Queuing that answer only when Modified is set keeps Unused() empty for tests that change
    // nothing.
    void run(const std::function<void(TRMDesignerForm*)>& drive) {
        script.design(report, [&](TRMDesignerForm* d) {
            drive(d);
            if (report.Modified) script.ExpectMessage("?", IDNO);
        });
        EXPECT_TRUE(script.Unused().empty());
    }
};

// A click where nothing is, then in the middle of each object, the later
// ones with Shift.
void Select(TRMDesignerForm* d, const std::vector<TRMView*>& objects) {
    // This first click empties the selection, so nothing from an earlier Select carries over into
    // the new one.
    SendClick(d->Page1, 450, 400);
    for (size_t i = 0; i < objects.size(); ++i) {
        // The click goes to the middle of each object. For example, Memo1 at (60, 60), 100 x 20,
        // is clicked at (110, 70), and the band at (350, 220).
        const int x = objects[i]->Left + objects[i]->Width / 2, y = objects[i]->Top + objects[i]->Height / 2;
        // The first object replaces the selection; each later one is added to it by holding Shift.
        const TShiftState shift = i ? TShiftState{ssShift} : TShiftState{};
        // Separate down and up events carry the same Shift state on both halves of the click.
        SendMouseDown(d->Page1, x, y, mbLeft, shift);
        SendMouseUp(d->Page1, x, y, mbLeft, shift);
    }
    // A failed ASSERT here only returns from Select. The calling test goes on with whatever
    // selection there is.
    ASSERT_EQ(d->Surface.SelectionCount(), int(objects.size()));
}

// The check uses EXPECT instead of ASSERT because this helper returns a value. A missing button is
// recorded as a failure and comes back as null.
TToolbarButton97* Button(TRMDesignerForm* d, const char* name) {
    TToolbarButton97* b = d->ToolButton(name);
    EXPECT_TRUE(b) << name;
    return b;
}

// A missing button has already failed in Button, and Press then sends no click.
void Press(TRMDesignerForm* d, const char* name) {
    if (TToolbarButton97* b = Button(d, name)) SendClick(b);
}

bool Down(TRMDesignerForm* d, const char* name) { return Button(d, name)->Down(); }

// The assertions fix the style bits: bold 2, italic 1 and underline 4, as later confirmed by Style
// 4 showing only btnFontUnderline down.
TEST(PropToolbars, boldItalicUnderlineByButtonAndKeysEachOneUndoStepAndMarkTheReport) {
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        Select(d, {t.memo1});
        EXPECT_FALSE(t.report.Modified);
        // The four changes that follow (bold, italic, underline, bold off again) must add exactly
        // four steps to the count taken here.
        const int before = d->History.UndoCount();
        Press(d, "btnFontBold");
        EXPECT_EQ(t.memo1->Font.Style, 2);
        EXPECT_TRUE(Down(d, "btnFontBold"));
        EXPECT_EQ(d->History.UndoCount(), before + 1);
        EXPECT_TRUE(t.report.Modified);
        // The surface's default style follows the change as well as the object.
        EXPECT_EQ(d->Surface.DefaultFontStyle, 2);
        SendKey(d->Page1, 'I', TShiftState{ssCtrl});
        SendKey(d->Page1, 'U', TShiftState{ssCtrl});
        EXPECT_EQ(t.memo1->Font.Style, 2 | 1 | 4);
        EXPECT_TRUE(Down(d, "btnFontItalic"));
        // Ctrl+B again takes bold off.
        SendKey(d->Page1, 'B', TShiftState{ssCtrl});
        EXPECT_EQ(t.memo1->Font.Style, 1 | 4);
        EXPECT_FALSE(Down(d, "btnFontBold"));
        EXPECT_EQ(d->History.UndoCount(), before + 4);
        // Each step comes back alone.
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(static_cast<TRMMemoView*>(t.report.FindObject("Memo1"))->Font.Style, 2 | 1 | 4);
        // The other text is untouched.
        EXPECT_EQ(static_cast<TRMMemoView*>(t.report.FindObject("Memo2"))->Font.Style, 0);
    });
}

TEST(PropToolbars, aSizeTypedOrChosenAndAFontNameApplyToEverySelectedText) {
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        Select(d, {t.memo1, t.memo2});
        // Several texts: the boxes show nothing of either.
        EXPECT_EQ(d->FontSizeBox->GetText(), "");
        // Clicking first gives the box focus, so the typed size and the Enter go to it.
        SendClick(d->FontSizeBox);
        SendText(d->FontSizeBox, "13");
        SendKey(d->FontSizeBox, VK_RETURN);
        EXPECT_EQ(t.memo1->Font.Size, 13);
        EXPECT_EQ(t.memo2->Font.Size, 13);
        EXPECT_EQ(d->Surface.DefaultFontSize, 13);
        EXPECT_TRUE(t.report.Modified);
        // Enter in the box applied it and opened no editor.
        EXPECT_TRUE(d->Visible());
        // A typed word is no size: it is refused in Chinese, nothing
        // changes, no undo step.
        const int steps = d->History.UndoCount();
        SendClick(d->FontSizeBox);
        SendText(d->FontSizeBox, "x");
        // The expected message is queued before the Enter that raises it.
        t.script.ExpectMessage("不是有效的数值", IDOK, "错误");
        SendKey(d->FontSizeBox, VK_RETURN);
        EXPECT_EQ(d->History.UndoCount(), steps);
        EXPECT_EQ(t.memo1->Font.Size, 13);
        // A name of the list.
        ASSERT_GT(d->FontNameBox->Items()->Count(), 0);
        // The last entry of the box's own list is used, so the name is one the box offers.
        const std::string name = d->FontNameBox->Items()->Strings(d->FontNameBox->Items()->Count() - 1);
        SendClick(d->FontNameBox);
        // Emptying the box first keeps the typed name from being added to whatever text it already
        // holds.
        d->FontNameBox->SetText("");
        SendText(d->FontNameBox, name);
        SendKey(d->FontNameBox, VK_RETURN);
        EXPECT_EQ(t.memo1->Font.Name, name);
        EXPECT_EQ(t.memo2->Font.Name, name);
        EXPECT_EQ(d->Surface.DefaultFontName, name);
        EXPECT_EQ(d->History.UndoCount(), steps + 1);
        // One text selected: the boxes show its font.
        Select(d, {t.memo1});
        EXPECT_EQ(d->FontSizeBox->GetText(), "13");
        EXPECT_EQ(d->FontNameBox->GetText(), name);
    });
}

TEST(PropToolbars, allLinesAndNoLinesSkipTheBandAndLinesOneByOne) {
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        Select(d, {t.memo1, t.memo2, t.band});
        // The band is selected too, but only the two texts get their lines.
        Press(d, "btnFrameAll");
        for (TRMView* v : {static_cast<TRMView*>(t.memo1), static_cast<TRMView*>(t.memo2)})
            for (TRMFrameLine* f : {&v->LeftFrame, &v->TopFrame, &v->RightFrame, &v->BottomFrame})
                EXPECT_TRUE(f->Visible) << v->Name;
        EXPECT_FALSE(t.band->LeftFrame.Visible || t.band->TopFrame.Visible);
        // The surface's default frame type reads 15 after all lines and 0 after Ctrl+D.
        EXPECT_EQ(d->Surface.DefaultFrameType, 15);
        // Ctrl+D: no lines.
        SendKey(d->Page1, 'D', TShiftState{ssCtrl});
        EXPECT_FALSE(t.memo1->TopFrame.Visible || t.memo2->BottomFrame.Visible);
        EXPECT_EQ(d->Surface.DefaultFrameType, 0);
        // One object: the top line alone, and the button shows it.
        Select(d, {t.memo1});
        Press(d, "btnFrameTop");
        EXPECT_TRUE(t.memo1->TopFrame.Visible);
        EXPECT_FALSE(t.memo1->LeftFrame.Visible || t.memo1->BottomFrame.Visible || t.memo1->RightFrame.Visible);
        // The button's Down state is read from each newly selected object: Memo2 has no top line,
        // while Memo1 does.
        Select(d, {t.memo2});
        EXPECT_FALSE(Down(d, "btnFrameTop"));
        Select(d, {t.memo1});
        EXPECT_TRUE(Down(d, "btnFrameTop"));
    });
}

TEST(PropToolbars, theToolbarsAreOnlyForWhatTheSelectionCanTake) {
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        // Each step here changes the selection and then reads which controls are enabled. A band
        // takes neither toolbar, a line takes only frames, and one text among the selection
        // enables the font buttons.
        SendClick(d->Page1, 450, 400);
        ASSERT_EQ(d->Surface.SelectionCount(), 0);
        EXPECT_FALSE(Button(d, "btnFontBold")->Enabled());
        EXPECT_FALSE(Button(d, "btnFrameAll")->Enabled());
        Select(d, {t.band});
        EXPECT_FALSE(Button(d, "btnFrameAll")->Enabled());
        EXPECT_FALSE(d->FontSizeBox->Enabled());
        Select(d, {t.line});
        EXPECT_TRUE(Button(d, "btnFrameAll")->Enabled());
        EXPECT_FALSE(Button(d, "btnFontBold")->Enabled());
        // Ctrl+B on no text does nothing at all.
        const int steps = d->History.UndoCount();
        // With only the line selected, the key must not even record an empty undo step.
        SendKey(d->Page1, 'B', TShiftState{ssCtrl});
        EXPECT_EQ(d->History.UndoCount(), steps);
        Select(d, {t.memo1, t.line});
        EXPECT_TRUE(Button(d, "btnFontBold")->Enabled());
        EXPECT_TRUE(d->FrameWidthEdit->Enabled());
        // A text's alignment and font show on the buttons.
        t.memo2->SetAlignment(2);
        t.memo2->SetLayout(2);
        t.memo2->Font.Style = 4;
        Select(d, {t.memo2});
        EXPECT_TRUE(Down(d, "btnTextCenter"));
        EXPECT_FALSE(Down(d, "btnTextLeft"));
        EXPECT_TRUE(Down(d, "btnTextBottom"));
        EXPECT_TRUE(Down(d, "btnFontUnderline"));
        EXPECT_FALSE(Down(d, "btnFontBold"));
    });
}

// Memo1 starts at alignment 1 and layout 1. Each row therefore changes only one of the two:
// horizontal buttons keep layout 1, and vertical ones keep alignment 1.
struct AlignRow {
    const char* button;
    int horizontal, vertical;
};

class TextAlignRows : public ::testing::TestWithParam<AlignRow> {};

TEST_P(TextAlignRows, setTheSelectedTextsAlignment) {
    const AlignRow& r = GetParam();
    Designing t;
    t.memo1->SetAlignment(1);
    t.memo1->SetLayout(1);
    t.run([&](TRMDesignerForm* d) {
        Select(d, {t.memo1});
        Press(d, r.button);
        EXPECT_EQ(t.memo1->Alignment(), r.horizontal);
        EXPECT_EQ(t.memo1->Layout(), r.vertical);
        EXPECT_TRUE(Down(d, r.button));
        // The surface's default alignment must equal the object's Adjust after the press.
        EXPECT_EQ(d->Surface.DefaultAlignment, t.memo1->Adjust);
    });
}

// Each instance is named after its button, so a failure names the button.
INSTANTIATE_TEST_SUITE_P(Buttons, TextAlignRows,
                         ::testing::Values(AlignRow{"btnTextLeft", 0, 1}, AlignRow{"btnTextRight", 1, 1},
                                           AlignRow{"btnTextCenter", 2, 1}, AlignRow{"btnTextJustify", 3, 1},
                                           AlignRow{"btnTextTop", 1, 0}, AlignRow{"btnTextBottom", 1, 2}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST(PropToolbars, coloursComeFromThePickerUnderTheirButton) {
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        Select(d, {t.memo1, t.memo2});
        // The arrow opens the drop-down, a grid cell is clicked, and the drop-down must close. A
        // failed ASSERT here leaves only the lambda.
        auto pick = [&](TRMColorPickerButton* b, int cell) {
            SendClick(b->ArrowButton);
            ASSERT_TRUE(b->Dropped());
            SendClick(b->Dropped()->Picker->ColorButtons[size_t(cell)]);
            EXPECT_FALSE(b->Dropped());
        };
        // Red (grid button 16) into both.
        pick(d->btnFillColor, 16);
        const TColor red = 0x0000FF;
        EXPECT_EQ(t.memo1->FillColor, red);
        EXPECT_EQ(t.memo2->FillColor, red);
        EXPECT_EQ(d->Surface.DefaultFillColor, red);
        // The frame colour is checked on Memo2's right line and the font colour on Memo1, since
        // both texts are selected.
        pick(d->btnFrameColor, 13);
        EXPECT_EQ(t.memo2->RightFrame.Color, TColor(0xFF0000));
        pick(d->btnFontColor, 4);
        EXPECT_EQ(t.memo1->Font.Color, TColor(0x663300));
        // The automatic one is no fill.
        SendClick(d->btnFillColor->ArrowButton);
        ASSERT_TRUE(d->btnFillColor->Dropped());
        // The automatic cell sets the fill to clTransparentRM, not to a grid colour.
        SendClick(d->btnFillColor->Dropped()->Picker->AutoButton);
        EXPECT_EQ(t.memo1->FillColor, clTransparentRM);
        // Three colour steps and one fill step back.
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(static_cast<TRMMemoView*>(t.report.FindObject("Memo1"))->FillColor, red);
    });
}

// Selecting a text together with a line shows the shared width of 1. SelectAll makes the typed
// value replace it.
TEST(PropToolbars, widthBoxAndLineStylesGoOnAllFourLines) {
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        Select(d, {t.memo1, t.line});
        EXPECT_EQ(d->FrameWidthEdit->Text(), "1");
        SendClick(d->FrameWidthEdit);
        d->FrameWidthEdit->SelectAll();
        SendText(d->FrameWidthEdit, "2.5");
        SendKey(d->FrameWidthEdit, VK_RETURN);
        for (TRMView* v : {static_cast<TRMView*>(t.memo1), static_cast<TRMView*>(t.line)})
            for (TRMFrameLine* f : {&v->LeftFrame, &v->TopFrame, &v->RightFrame, &v->BottomFrame})
                EXPECT_DOUBLE_EQ(f->Width, 2.5);
        EXPECT_DOUBLE_EQ(d->Surface.LineToolWidth, 2.5);
        EXPECT_DOUBLE_EQ(d->Surface.DefaultFrameWidth, 2.5);
        // The arrow steps by half a pixel and applies at once.
        SendClick(d->FrameWidthEdit->Button(), d->FrameWidthEdit->Button()->Width() / 2, 2);
        EXPECT_DOUBLE_EQ(t.memo1->TopFrame.Width, 3.0);
        // Line styles from the panel under the style button.
        Press(d, "btnSetFrameStyle");
        ASSERT_TRUE(d->LinePanel->Visible());
        // Choosing a style closes the panel and applies the style at once. The second choice is
        // checked on both the text and the line.
        SendClick(d->SpeedButtons[2]);
        EXPECT_FALSE(d->LinePanel->Visible());
        EXPECT_EQ(t.memo1->LeftFrame.Style, 2);
        Press(d, "btnSetFrameStyle");
        SendClick(d->SpeedButtons[5]);
        EXPECT_EQ(t.memo1->LeftFrame.Style, 0x12);
        EXPECT_EQ(t.line->BottomFrame.Style, 0x12);
        // One object shows its width.
        Select(d, {t.line});
        // A width of 3.0 is shown as "3".
        EXPECT_EQ(d->FrameWidthEdit->Text(), "3");
    });
}

TEST(PropToolbars, objectsThatMayNotChangeKeepTheirLooksButTheStepIsRecorded) {
    Designing t;
    // Memo2 is marked as not modifiable before the designer opens.
    t.memo2->Restrictions = rsDontModify;
    t.run([&](TRMDesignerForm* d) {
        Select(d, {t.memo1, t.memo2});
        const int steps = d->History.UndoCount();
        Press(d, "btnFontBold");
        EXPECT_EQ(t.memo1->Font.Style, 2);
        EXPECT_EQ(t.memo2->Font.Style, 0);
        // The press still records one undo step, even though only Memo1 changed.
        EXPECT_EQ(d->History.UndoCount(), steps + 1);
        // The designer's own restriction keeps every object as it is.
        const uint16_t kept = RMDesignerRestrictions;
        // The restriction is restored right after the press, because the flag outlives this test.
        // Memo1's top line stays off, since no earlier step set it.
        RMDesignerRestrictions |= RMdrDontModifyObj;
        Press(d, "btnFrameAll");
        RMDesignerRestrictions = kept;
        EXPECT_FALSE(t.memo1->TopFrame.Visible);
    });
}

TEST(PropToolbars, theToolsMenuHidesAndShowsBothBarsAndTheyAreSeen) {
    Designing t;
    // Memo1 is bold with left and top lines before the designer opens, so the first selection
    // shows those buttons down.
    t.memo1->Font.Style = 2;
    t.memo1->LeftFrame.Visible = t.memo1->TopFrame.Visible = true;
    t.run([&](TRMDesignerForm* d) {
        Select(d, {t.memo1});
        EXPECT_TRUE(Down(d, "btnFontBold"));
        EXPECT_TRUE(Down(d, "btnFrameLeft"));
        EXPECT_EQ(d->FontNameBox->GetText(), t.memo1->Font.Name);
        EXPECT_TRUE(d->ToolbarEdit->Visible());
        EXPECT_EQ(d->ToolbarEdit->Caption(), "文本工具栏");
        EXPECT_EQ(d->ToolbarBorder->Caption(), "边框工具栏");
        SaveFormPng(d, BUILD_DIR "/test-output/screens/report-designer-text-frame-toolbars.png");
        // Pan3 toggles the text toolbar and Pan1 the frame toolbar. Choosing each item a second
        // time shows its bar again.
        ChooseMenuItem(d, d->Pan3);
        EXPECT_FALSE(d->ToolbarEdit->Visible());
        ChooseMenuItem(d, d->Pan1);
        EXPECT_FALSE(d->ToolbarBorder->Visible());
        ChooseMenuItem(d, d->Pan3);
        EXPECT_TRUE(d->ToolbarEdit->Visible());
        ChooseMenuItem(d, d->Pan1);
        EXPECT_TRUE(d->ToolbarBorder->Visible());
    });
}

} // namespace
