// The display format dialog (its code of category, row, decimals and
// separator; the refusal of decimals and separators that do not fit their
// 8 bits), the highlight dialog (transparent background, colours from the
// colour dialog, the condition replaced by the builder) and the tag editor
// (the builder's text at the caret); and the designer applying them to the
// selected texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_Expr.h"
#include "report2/designer/FR_FormatEditors.h"
#include "report_designer/ListClicks.h"
#include "DesignerWindowFixture.h"
#include "support/Report2Start.h"

namespace {

// Fixture for dialogs opened on their own, outside the designer window: each test starts report2
// afresh and gets a script that answers the forms, colour dialogs and messages the code shows.
class FormatDialogs : public testing::Test {
protected:
    void SetUp() override {
        StartReport2OnTheVirtualPrinter();
        // Any mismatch the script reports becomes a gtest failure of the running test instead of
        // passing unnoticed.
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override {
        // The builder stub set by a test is global; clearing it keeps later tests on the
        // designer's own expression builder, which the test that opens TfrExprForm depends on.
        // frShutdown then undoes the start made in SetUp.
        ExpressionBuilderHook = nullptr;
        frShutdown();
    }
    // Expectations are queued on the script before the dialog shows; Unused() lists any left
    // unconsumed, and each test checks it is empty at the end.
    TSeamScript script;
};

// Replaces the whole contents of an edit as a user would: click to focus, select all, then type.
// An empty text is sent as Delete, because typing nothing would leave the selected old text in
// place.
void typeOver(TEdit* box, const std::string& text) {
    SendClick(box);
    box->SelectAll();
    if (text.empty())
        SendKey(box, VK_DELETE);
    else
        SendText(box, text);
}

// One case of the parameterised format test: the code and text the dialog opens with, the clicks
// done while it is up, and the code and text expected once it closes. name becomes the test's
// suffix, so it must be a unique identifier.
struct FormatCase {
    const char* name;
    int32_t code;
    std::string text;
    std::function<void(TfrFmtForm*)> steps;
    int32_t codeAfter;
    std::string textAfter;
};

class FormatCode : public FormatDialogs, public testing::WithParamInterface<FormatCase> {};

// The steps run inside the modal loop once TfrFmtForm shows and close it themselves with OK; the
// fields are read only after ShowModal returns.
TEST_P(FormatCode, okPacksCategoryRowDecimalsAndSeparator) {
    const FormatCase& c = GetParam();
    TfrFmtForm f;
    f.FormatCode = c.code;
    f.FormatText = c.text;
    // The form argument is ignored: the steps reach the dialog through the local f, which is the
    // form being shown.
    script.ExpectForm("TfrFmtForm", mrCancel, {}, [&](TCustomForm*) { c.steps(&f); });
    f.ShowModal();
    EXPECT_EQ(f.FormatCode, c.codeAfter);
    EXPECT_EQ(f.FormatText, c.textAfter);
    EXPECT_TRUE(script.Unused().empty());
}

// The codes read as category in bits 24 and up, row in bits 16 to 23, decimals in bits 8 to 15 and
// the separator character in the low byte. For example 16843310 is (1 << 24) | (1 << 16) | (2 <<
// 8) | '.': category 1, row 1, two decimals, a point; and 44 alone is ',' with every other field
// zero.
INSTANTIATE_TEST_SUITE_P(Cases, FormatCode,
                         testing::Values(
                             // The separator is always stored, "," when the box is empty.
                             FormatCase{"textWithoutFormatGivesTheComma", 0, "",
                                        [](TfrFmtForm* f) {
                                            // Code 0 opens on the text category with a single row,
                                            // and all three edits are disabled and empty.
                                            EXPECT_EQ(chosen(f->CatLB), "文本");
                                            EXPECT_EQ(chosen(f->TypeLB), "[无]");
                                            EXPECT_EQ(f->TypeLB->Items()->Count(), 1);
                                            for (TEdit* e : {f->DecEdit, f->SplEdit, f->FormatEdit}) {
                                                EXPECT_FALSE(e->Enabled());
                                                EXPECT_EQ(e->Text(), "");
                                            }
                                            SendClick(f->BtnOk);
                                        },
                                        44, ""},
                             FormatCase{"numberTwoDecimalsAndAPoint", 0, "",
                                        [](TfrFmtForm* f) {
                                            // A number row enables the decimals box but not the
                                            // free format text, which only the custom row unlocks.
                                            clickItem(f->CatLB, "数字");
                                            clickItem(f->TypeLB, "1234,50");
                                            ASSERT_TRUE(f->DecEdit->Enabled());
                                            EXPECT_FALSE(f->FormatEdit->Enabled());
                                            typeOver(f->DecEdit, "2");
                                            typeOver(f->SplEdit, ".");
                                            SendClick(f->BtnOk);
                                        },
                                        16843310, ""},
                             // Letters are no count of decimals: OK says so and
                             // waits, rather than reading them as none.
                             FormatCase{"lettersForDecimalsAreRefused", (1 << 24) | (3 << 8) | '.', "",
                                        [](TfrFmtForm* f) {
                                            // The opening code (1 << 24) | (3 << 8) | '.' is
                                            // unpacked into 3 decimals and a point in the boxes.
                                            EXPECT_EQ(f->DecEdit->Text(), "3");
                                            EXPECT_EQ(f->SplEdit->Text(), ".");
                                            typeOver(f->DecEdit, "ab");
                                            // The separator box is emptied too, so after the retry
                                            // the empty box is stored as ','.
                                            typeOver(f->SplEdit, "");
                                            TSeamAnswer refused;
                                            refused.Caption = "错误";
                                            refused.Text = "小数位必须是 0 到 255 之间的整数";
                                            refused.Result = IDOK;
                                            TDialogSeam::Instance().Expect(refused);
                                            // The refusal is answered through the dialog seam
                                            // directly; the form must still be visible afterwards,
                                            // waiting for a valid count.
                                            SendClick(f->BtnOk);
                                            EXPECT_TRUE(f->Visible());
                                            typeOver(f->DecEdit, "0");
                                            // With 0 decimals and no separator the result is (1 <<
                                            // 24) | ',': row 0, no decimals, the comma.
                                            SendClick(f->BtnOk);
                                        },
                                        (1 << 24) | ',', ""},
                             FormatCase{"aCustomDateRowShowsAndKeepsTheFormatText", (2 << 24) | (4 << 16), "dd.mm.yy",
                                        [](TfrFmtForm* f) {
                                            // Category 2 row 4 is the custom row, which enables
                                            // the format edit and shows the stored text.
                                            EXPECT_EQ(chosen(f->TypeLB), "自定义");
                                            ASSERT_TRUE(f->FormatEdit->Enabled());
                                            EXPECT_EQ(f->FormatEdit->Text(), "dd.mm.yy");
                                            typeOver(f->FormatEdit, "yyyy-mm-dd");
                                            SendClick(f->BtnOk);
                                        },
                                        (2 << 24) | (4 << 16) | ',', "yyyy-mm-dd"},
                             FormatCase{"leavingTheCustomRowKeepsTheOldText", (2 << 24) | (4 << 16), "dd.mm.yy",
                                        [](TfrFmtForm* f) {
                                            // Picking another date row disables and empties the
                                            // edit, yet FormatText keeps the old custom text while
                                            // the code moves to row 1.
                                            clickItem(f->TypeLB, "1998.11.15");
                                            EXPECT_FALSE(f->FormatEdit->Enabled());
                                            EXPECT_EQ(f->FormatEdit->Text(), "");
                                            SendClick(f->BtnOk);
                                        },
                                        (2 << 24) | (1 << 16) | ',', "dd.mm.yy"}),
                         [](const auto& info) { return std::string(info.param.name); });

// 300 decimals or a two-byte separator would spill into the row and the
// category: OK says why and waits.
TEST_F(FormatDialogs, decimalsPast255AndASeparatorOfTwoBytesAreRefused) {
    TfrFmtForm f;
    // Opens with category 1, two decimals and a point.
    f.FormatCode = (1 << 24) | (2 << 8) | '.';
    script.ExpectForm("TfrFmtForm", mrCancel, {}, [&](TCustomForm* form) {
        // 300 does not fit the 8 bits between the separator and the row, so OK must refuse it,
        // leave the form up and put focus back on the decimals box.
        typeOver(f.DecEdit, "300");
        script.ExpectMessage("小数位必须是 0 到 255 之间的整数", IDOK);
        SendClick(f.BtnOk);
        EXPECT_TRUE(form->Visible());
        EXPECT_TRUE(f.DecEdit->Focused());
        // A negative count is refused with the same message.
        typeOver(f.DecEdit, "-1");
        script.ExpectMessage("小数位必须是 0 到 255 之间的整数", IDOK);
        SendClick(f.BtnOk);
        // 255, the largest count the byte holds, is accepted; the full-width comma is refused as
        // more than one byte, with focus sent to the separator box.
        typeOver(f.DecEdit, "255");
        typeOver(f.SplEdit, "，");
        script.ExpectMessage("单字节字符", IDOK);
        SendClick(f.BtnOk);
        EXPECT_TRUE(form->Visible());
        EXPECT_TRUE(f.SplEdit->Focused());
        // A one-byte apostrophe passes, giving (1 << 24) | (255 << 8) | '\'' with row 0.
        typeOver(f.SplEdit, "'");
        SendClick(f.BtnOk);
    });
    // ShowModal returns mrOk only because the last OK passed every check.
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(f.FormatCode, (1 << 24) | (255 << 8) | '\'');
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(FormatDialogs, aTransparentBackgroundChecksTransparentAndOtherKeepsItUntilAColourIsPicked) {
    // Font colour 0 and a background of frClNone open the dialog on the transparent choice.
    TfrHilightForm f;
    f.FontColor = TColor(0);
    f.BackColor = frClNone;
    script.ExpectForm("TfrHilightForm", mrCancel, {}, [&](TCustomForm*) {
        EXPECT_TRUE(f.RB1->Checked());
        EXPECT_FALSE(f.SpeedButton2->Enabled());
        // Choosing the other background enables the colour button but leaves BackColor at frClNone
        // until a colour is actually picked.
        SendClick(f.RB2);
        EXPECT_TRUE(f.SpeedButton2->Enabled());
        EXPECT_EQ(f.BackColor, frClNone);
        script.ExpectColor(TColor(0x00FFFF));
        SendClick(f.SpeedButton2);
        EXPECT_EQ(f.BackColor, TColor(0x00FFFF));
        script.ExpectColor(TColor(0x0000FF));
        SendClick(f.SpeedButton1);
        EXPECT_EQ(f.FontColor, TColor(0x0000FF));
        // Going back to transparent resets BackColor to frClNone; after switching again, a colour
        // dialog answered with false leaves it at frClNone.
        SendClick(f.RB1);
        EXPECT_EQ(f.BackColor, frClNone);
        SendClick(f.RB2);
        script.ExpectColor(TColor(0xFF0000), false);
        SendClick(f.SpeedButton2);
        EXPECT_EQ(f.BackColor, frClNone);
        SendClick(f.BtnOk);
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_TRUE(script.Unused().empty());
}

// The highlight's colour buttons carry their caption and the picked colour
// as a bar under it, no picture of the designer's bars above the bar.
TEST_F(FormatDialogs, theHighlightsColourButtonShowsThePickedColourAsABarAlone) {
    TfrHilightForm f;
    f.FontColor = TColor(0);
    f.BackColor = frClNone;
    script.ExpectForm("TfrHilightForm", mrCancel, {}, [&](TCustomForm*) {
        script.ExpectColor(TColor(0x0000FF));
        SendClick(f.SpeedButton1);
        // The glyph is checked pixel by pixel: the bottom left pixel stands for the face colour,
        // row 14 from x 1 to 14 must hold the picked colour, and rows 0 to 11 must be face colour
        // across the whole width, so nothing is drawn above the bar.
        TBitmap* g = f.SpeedButton1->Glyph();
        ASSERT_TRUE(g && !g->Empty());
        const TColor face = g->Canvas()->Pixels(0, g->Height() - 1);
        for (int x = 1; x < 15; ++x) EXPECT_EQ(g->Canvas()->Pixels(x, 14), TColor(0x0000FF)) << x;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < g->Width(); ++x) ASSERT_EQ(g->Canvas()->Pixels(x, y), face) << x << "," << y;
        SendClick(f.BtnOk);
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(FormatDialogs, theHighlightBuilderReplacesTheConditionAndTheTagBuilderInsertsAtTheCaret) {
    std::string given;
    // The hook stands in for the expression builder: it records the text it was given, hands back
    // a fixed condition and returns true so the edit is taken.
    ExpressionBuilderHook = [&](std::string& text) {
        given = text;
        text = "[Price] > 10";
        return true;
    };
    TfrHilightForm h;
    script.ExpectForm("TfrHilightForm", mrCancel, {}, [&](TCustomForm*) {
        h.Edit1->SetText("Value = 0");
        // The highlight condition is handed to the builder whole and replaced by its result.
        SendClick(h.Edit1->Button());
        EXPECT_EQ(given, "Value = 0");
        EXPECT_EQ(h.Edit1->GetText(), "[Price] > 10");
        EXPECT_EQ(h.Edit1->ButtonHint(), "插入表达式");
    });
    h.ShowModal();

    // A memo made on its own carries the tag the editor opens on.
    TfrView* memo = nullptr;
    auto view = CreateReportObject(gtMemo, "");
    memo = view.get();
    memo->Tag = "ab";
    TfrAttrEditorForm t;
    script.ExpectForm("TfrAttrEditorForm", mrCancel, {}, [&](TCustomForm*) {
        EXPECT_EQ(t.Caption(), "对象tag");
        EXPECT_EQ(t.Edit1->GetText(), "ab");
        SendClick(t.Edit1);
        // Home then Right leaves the caret after "a", so the builder's text is inserted between
        // "a" and "b" rather than replacing the tag.
        SendKey(t.Edit1, VK_HOME);
        SendKey(t.Edit1, VK_RIGHT);
        SendClick(t.Edit1->Button());
        EXPECT_EQ(given, "") << "the tag's builder starts empty";
        EXPECT_EQ(t.Edit1->GetText(), "a[Price] > 10b");
        SendClick(t.BtnOk);
    });
    // EditTag shows the editor modally and, on OK, writes the edited text back to the memo's Tag.
    EXPECT_EQ(t.EditTag(memo), mrOk);
    EXPECT_EQ(memo->Tag, "a[Price] > 10b");
    EXPECT_TRUE(script.Unused().empty());
}

// Without a builder set aside for a test, the button opens the designer's
// own expression builder and takes its text as typed, with no brackets put
// round it: a condition is no field to print.
TEST_F(FormatDialogs, theHighlightButtonOpensTheExpressionBuilderAndTakesItsTextAsTyped) {
    TfrHilightForm h;
    script.ExpectForm("TfrHilightForm", mrCancel, {}, [&](TCustomForm*) {
        h.Edit1->SetText("Value = 0");
        // Nested inside the highlight dialog's steps, this expectation answers the builder form
        // the button opens; its text is typed over and accepted with OK.
        script.ExpectForm("TfrExprForm", mrCancel, {}, [](TCustomForm* f) {
            auto* b = dynamic_cast<TfrExprForm*>(f);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->ExprMemo->GetText(), "Value = 0");
            b->ExprMemo->SelectAll();
            SendText(b->ExprMemo, "Value > 10");
            SendClick(b->OkB);
        });
        SendClick(h.Edit1->Button());
        // The builder's text comes back exactly as typed, with no brackets added.
        EXPECT_EQ(h.Edit1->GetText(), "Value > 10");
    });
    h.ShowModal();
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace

// ------------------------------------------------------------ in the designer

TEST_F(DesignerWindow, theHighlightButtonSetsEverySelectedTextAndIsOneUndoStep) {
    // The second text starts with highlight style bit 8 set, so the test can see the dialog's
    // style replace the old value rather than add to it.
    TfrView* second = addSecondText();
    static_cast<TfrMemoView*>(second)->Highlight.FontStyle = 8;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        ASSERT_EQ(d->Surface.SelectedCount(), 1);
        // A Shift click on the second text adds it to the selection instead of replacing it.
        SendMouseDown(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        ASSERT_EQ(d->Surface.SelectedCount(), 2);
        ASSERT_TRUE(d->Panel3->HlB1->Enabled());
        script.ExpectForm("TfrHilightForm", mrCancel, {}, [&](TCustomForm* e) {
            auto* h = dynamic_cast<TfrHilightForm*>(e);
            ASSERT_TRUE(h);
            // Two style boxes are ticked and the condition typed fresh; OK applies all of it to
            // both selected texts.
            SendClick(h->CB1);
            SendClick(h->CB3);
            h->Edit1->SetText("");
            SendClick(h->Edit1);
            SendText(h->Edit1, "Value < 0");
            SendClick(h->BtnOk);
        });
        SendClick(d->Panel3->HlB1);
        for (const char* name : {"Memo1", "Memo2"}) {
            auto* m = dynamic_cast<TfrMemoView*>(find(name));
            EXPECT_EQ(m->HighlightStr, "Value < 0") << name;
            EXPECT_EQ(m->Highlight.FontStyle, 2 | 4) << name << ": bit 8 cleared";
        }
        // A single Ctrl+Z restores both texts, which shows the change was recorded as one undo
        // step.
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(dynamic_cast<TfrMemoView*>(find("Memo1"))->HighlightStr, "");
        EXPECT_EQ(dynamic_cast<TfrMemoView*>(find("Memo2"))->Highlight.FontStyle, 8);
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, theFormatItemOfTheContextMenuSetsTheFormatOfTheSelectedText) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        script.ExpectForm("TfrFmtForm", mrCancel, {}, [&](TCustomForm* e) {
            auto* fmt = dynamic_cast<TfrFmtForm*>(e);
            ASSERT_TRUE(fmt);
            clickItem(fmt->CatLB, "数字");
            // Row 3 of the number category with two decimals and a point gives (1 << 24) | (3 <<
            // 16) | (2 << 8) | '.'.
            clickItem(fmt->TypeLB, "1 234,50");
            typeOver(fmt->DecEdit, "2");
            typeOver(fmt->SplEdit, ".");
            SaveFormPng(e, BUILD_DIR "/test-output/screens/report2-format-dialog.png");
            SendClick(fmt->BtnOk);
        });
        // A right click on the selected text opens the context menu whose format item shows the
        // dialog queued above.
        SendClick(d->PageBox, 110, 210, mbRight);
        ASSERT_TRUE(MenuOpen());
        ClickMenuItem("变量格式...");
        EXPECT_EQ(find("Memo1")->Format, (1 << 24) | (3 << 16) | (2 << 8) | '.');
        EXPECT_TRUE(d->UndoB->Enabled());
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// The font dialog opens on the topmost text's font; what was changed in it
// (the size) reaches every selected text, which keep their own faces.
TEST_F(DesignerWindow, theFontItemChangesOnlyWhatWasChangedInTheDialogOnEverySelectedText) {
    // Two texts in different faces and sizes; the topmost one's font presets the dialog.
    twoTextsInTwoFonts();
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        SendMouseDown(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        SendClick(d->PageBox, 310, 210, mbRight);
        ASSERT_TRUE(MenuOpen());
        // Only the size is changed in the dialog, and each text keeps its own face, so the
        // designer applies just the changed property rather than the whole font.
        script.ExpectFont({{"Size", "14"}});
        ClickMenuItem("字体...");
        auto* m1 = dynamic_cast<TfrMemoView*>(find("Memo1"));
        auto* m2 = dynamic_cast<TfrMemoView*>(find("Memo2"));
        EXPECT_EQ(m1->Font.Size(), 14);
        EXPECT_EQ(m2->Font.Size(), 14);
        EXPECT_EQ(m1->Font.Name(), "Arial");
        EXPECT_EQ(m2->Font.Name(), "Courier New");
        EXPECT_TRUE(d->UndoB->Enabled());
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// The inspector's Tag row opens the tag editor on the selected text; OK is
// one undo step.
TEST_F(DesignerWindow, theTagRowOfTheInspectorOpensTheTagEditorAndOkIsOneUndoStep) {
    find("Memo1")->Tag = "old";
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        TfrInspForm* insp = d->Inspector;
        const int row = insp->IndexOfRow("Tag");
        ASSERT_GE(row, 0);
        SendClick(insp->Edit);
        // Arrow keys move the inspector onto the Tag row; the cap of 100 presses stops a row that
        // cannot be reached from hanging the test.
        for (int n = 0; n < 100 && insp->CurrentRow() < row; ++n) SendKey(insp->Edit, VK_DOWN);
        for (int n = 0; n < 100 && insp->CurrentRow() > row; ++n) SendKey(insp->Edit, VK_UP);
        script.ExpectForm("TfrAttrEditorForm", mrCancel, {}, [&](TCustomForm* e) {
            auto* t = dynamic_cast<TfrAttrEditorForm*>(e);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->Edit1->GetText(), "old");
            SendKey(t->Edit1, 'A', TShiftState{ssCtrl});
            SendText(t->Edit1, "[Books.\"Title\"]");
            SendClick(t->BtnOk);
        });
        // The row's editor button opens the tag editor queued above.
        SendClick(insp->EditorButton);
        EXPECT_EQ(find("Memo1")->Tag, "[Books.\"Title\"]");
        // Undo brings back "old" in one step for the editor's OK.
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(find("Memo1")->Tag, "old");
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}
