// The designer's option dialogs through the window: page options (margins
// in millimetres either way, custom paper, columns that must be whole and
// at least one, Cancel on a new page), report options, designer options
// (their editor fonts in the registry, sizes that must be whole), and the
// restrictions of the selection.
#include <gtest/gtest.h>

#include <string>

#include "DialogSeam.h"
#include "Registry.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_OptionsDialogs.h"
#include "report2/designer/FR_PageForm.h"
#include "report2/print/FR_Printer.h"
#include "report_designer/ListClicks.h"
#include "DesignerWindowFixture.h"

namespace {

// Ctrl+A after the click selects whatever the box already holds, so the typed text replaces it
// rather than being added to it.
void typeOver(TWinControl* box, const std::string& text) {
    SendClick(box);
    SendKey(box, 'A', TShiftState{ssCtrl});
    SendText(box, text);
}

// These cases fix 3.6 pixels to the millimetre. 36 px reads back as "10", and 50 px is 13.888…,
// shown as "13.89". On reading back, 10.5 mm is 37.8 px and rounds to 38.
TEST(PageOptionLengths, pixelsShowAsMillimetresOfFourDigitsAndReadBackHalvesToEven) {
    EXPECT_EQ(PixelsAsMillimetres(36), "10");
    EXPECT_EQ(PixelsAsMillimetres(50), "13.89");
    int px = 0;
    ASSERT_TRUE(MillimetresAsPixels("10.5", px));
    EXPECT_EQ(px, 38);
    // A comma is no decimal point: in Chinese it separates thousands.
    px = 7;
    EXPECT_FALSE(MillimetresAsPixels("10,5", px));
    EXPECT_FALSE(MillimetresAsPixels("1,000", px));
    // A refused text leaves the output untouched, so px still holds the 7 set before the two comma
    // cases.
    EXPECT_EQ(px, 7);
    ASSERT_TRUE(MillimetresAsPixels("12.5", px));
    // 12.5 mm times 3.6 is exactly 45, so no rounding is involved here.
    EXPECT_EQ(px, 45);
    // 0.25 mm is 0.9 px, 1.25 mm 4.5 px: the even neighbour.
    ASSERT_TRUE(MillimetresAsPixels("1.25", px));
    EXPECT_EQ(px, 4);
    // A letter O in place of a zero is refused, as is the empty text below.
    EXPECT_FALSE(MillimetresAsPixels("1O", px));
    EXPECT_FALSE(MillimetresAsPixels("", px));
}

} // namespace

// Margins of 36 px are 10 mm each, which is what E3 is expected to show first.
TEST_F(DesignerWindow, pageOptionsShowMillimetresAndOkTakesMarginsPaperAndColumnsTogether) {
    TfrPage* page = report->Pages[0];
    page->Margins = TRect(36, 36, 36, 36);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        script.ExpectForm("TfrPgoptForm", mrCancel, {}, [&](TCustomForm* e) {
            auto* p = dynamic_cast<TfrPgoptForm*>(e);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->E3->Text(), "10");
            // The width box stays disabled and blank until the custom paper is chosen.
            EXPECT_FALSE(p->E1->Enabled());
            EXPECT_EQ(p->E1->Text(), "");
            EXPECT_TRUE(p->RB1->Checked());
            EXPECT_TRUE(p->imgPortrait->Visible());
            SendClick(p->RB2);
            EXPECT_TRUE(p->imgLandScape->Visible());
            EXPECT_FALSE(p->imgPortrait->Visible());
            // The last paper is the custom size.
            p->ComB1->SetFocus();
            SendKey(p->ComB1, VK_END);
            // VK_END moves the combo box to its last entry, and that entry's paper code must be
            // frCustomPaper before the width and height boxes are used.
            ASSERT_EQ(EnginePrinter->PaperCodes[size_t(p->ComB1->ItemIndex())], frCustomPaper);
            EXPECT_TRUE(p->E1->Enabled());
            typeOver(p->E1, "210");
            // Paper sizes are kept in tenths of a millimetre, so 210 and 297.5 come back below as
            // PaperWidth 2100 and PaperHeight 2975.
            typeOver(p->E2, "297.5");
            SendClick(p->CB2);
            p->PageControl1->SetActivePageIndex(2);
            // 10.5 mm is 37.8 px, which rounds to the 38 that Margins.Left holds after OK; the top
            // margin is never typed, so it stays 36.
            typeOver(p->E3, "10.5");
            p->PageControl1->SetActivePageIndex(3);
            // SB2 lowers the column count, but it stops at "1"; SB1 later raises it to 2.
            SendClick(p->SB2);
            EXPECT_EQ(p->Edit1->Text(), "1") << "no page has fewer than one column";
            typeOver(p->Edit1, "2x");
            script.ExpectMessage("栏数必须是 1 到 100 之间的整数", IDOK);
            SendClick(p->BtnOk);
            EXPECT_TRUE(e->Visible());
            // A refused column count keeps the dialog open and writes nothing, so the margin and
            // orientation are still their old values.
            EXPECT_EQ(report->Pages[0]->Margins.Left, 36) << "nothing is taken before the columns are right";
            EXPECT_EQ(report->Pages[0]->Orientation, 0);
            typeOver(p->Edit1, "1");
            SendClick(p->SB1);
            EXPECT_EQ(p->Edit1->Text(), "2");
            SendClick(p->BtnOk);
        });
        ChooseMenuItem(f, d->N25);
        EXPECT_TRUE(d->LastDialogOK);
        EXPECT_TRUE(d->IsReportModified());
        EXPECT_TRUE(d->UnlimitedHeight);
        // With unlimited height the page box is three times the page's height in pixels.
        EXPECT_EQ(d->PageBox->Height(), 3 * PageSizePx(report->Pages[0]).cy) << "an unlimited page is three high";
        // The designer's closing question is answered IDNO, and this answer is queued before the
        // designer closes.
        script.ExpectMessage(question(), IDNO);
    });
    // frDesignReport runs the designer modally; the scripted callbacks above drive it and then
    // close it.
    frDesignReport(report.get());
    TfrPage* p = report->Pages[0];
    EXPECT_EQ(p->Margins.Left, 38);
    EXPECT_EQ(p->Margins.Top, 36);
    EXPECT_EQ(p->Columns, 2);
    EXPECT_EQ(p->PaperSize, frCustomPaper);
    EXPECT_EQ(p->PaperWidth, 2100);
    EXPECT_EQ(p->PaperHeight, 2975);
    EXPECT_EQ(p->Orientation, 1);
    // UnlimitedHeight is also written under the designer form's registry key.
    EXPECT_TRUE(TRegIniFile(RegistryKeyRoot()).ReadBool("Form\\TfrDesignerForm", "UnlimitedHeight", false));
    // Unused() being empty shows that every scripted form and message was actually met.
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, customPaperShowsItsSizeAndAMarginThatIsNoNumberIsRefusedKeepingTheMargins) {
    TfrPage* page = report->Pages[0];
    // 2100 by 2970 tenths of a millimetre are shown as "210" and "297".
    page->ApplyPaper(frCustomPaper, 2100, 2970, -1, 0);
    page->Margins = TRect(36, 36, 36, 36);
    page->ColumnGap = 18;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        script.ExpectForm("TfrPgoptForm", mrCancel, {}, [&](TCustomForm* e) {
            auto* p = dynamic_cast<TfrPgoptForm*>(e);
            EXPECT_TRUE(p->E1->Enabled());
            EXPECT_EQ(p->E1->Text(), "210");
            EXPECT_EQ(p->E2->Text(), "297");
            // A column gap of 18 px is 18 / 3.6 = 5 mm.
            EXPECT_EQ(p->E7->Text(), "5");
            p->PageControl1->SetActivePageIndex(2);
            typeOver(p->E4, "abc");
            script.ExpectMessage("“abc”不是有效的数值", IDOK, "错误");
            SendClick(p->BtnOk);
            EXPECT_TRUE(e->Visible());
            // After the refusal the margin box is put back to the page's 10 mm instead of keeping
            // "abc".
            EXPECT_EQ(p->E4->Text(), "10");
            SendClick(p->BtnCancel);
        });
        // A double click on an empty spot of the page.
        SendDoubleClick(d->PageBox, 500, 300);
    });
    frDesignReport(report.get());
    // Cancel after the refused margin leaves the page exactly as it was set up.
    EXPECT_EQ(report->Pages[0]->Margins, TRect(36, 36, 36, 36));
    EXPECT_EQ(report->Pages[0]->ColumnGap, 18);
    EXPECT_EQ(report->Pages[0]->PaperWidth, 2100);
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, aNewPageWhoseOptionsAreCancelledGoesAgainAndTheTabsMenuAddsOne) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // Cancelling the options of the new page removes that page again: one page, one tab, and
        // the report is not marked modified.
        script.ExpectForm("TfrPgoptForm", mrCancel);
        SendClick(d->PgB1);
        EXPECT_EQ(report->Pages.Count(), 1);
        EXPECT_EQ(d->Tab1->TabCount(), 1);
        EXPECT_FALSE(d->IsReportModified());
        const TRect tab = d->Tab1->TabRect(0);
        SendClick(d->Tab1, tab.Left + 5, tab.Top + 5, mbRight);
        ASSERT_TRUE(MenuOpen());
        EXPECT_EQ(OpenMenuCaptions(),
                  (std::vector<std::string>{"添加页(&A)", "添加对话框(&f)", "删除页(&R)", "页面设置(&P)..."}));
        // Item 2 of the tab menu is 删除页 ("delete page"), which is disabled while only one page
        // exists.
        EXPECT_FALSE(d->Popup2->Items()->Items(2)->Enabled()) << "one page is not deleted";
        // This time the options are confirmed, so the added page stays and its tab, index 1,
        // becomes current.
        script.ExpectForm("TfrPgoptForm", mrOk);
        ClickMenuItem("添加页(&A)");
        EXPECT_EQ(report->Pages.Count(), 2);
        EXPECT_EQ(d->Tab1->TabIndex(), 1);
        EXPECT_TRUE(d->IsReportModified());
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, reportOptionsShowTheFlagsAndOkTakesThemWithThePrinter) {
    report->UseDefaultPrinter = true;
    report->TwoPass = false;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        script.ExpectForm("TfrDocOptForm", mrCancel, {}, [&](TCustomForm* e) {
            auto* o = dynamic_cast<TfrDocOptForm*>(e);
            ASSERT_TRUE(o);
            EXPECT_FALSE(o->CB1->Checked());
            EXPECT_FALSE(o->CB2->Checked());
            EXPECT_EQ(o->LB1->Items()->Count(), int(EnginePrinter->PrinterNames.size()));
            // The printer list selects the virtual printer, and its name becomes PrinterName once
            // OK is clicked.
            EXPECT_EQ(o->LB1->ItemIndex(), EnginePrinter->VirtualPrinterIndex);
            SendClick(o->CB1);
            SendClick(o->CB2);
            SaveFormPng(e, BUILD_DIR "/test-output/screens/report2-report-options.png");
            SendClick(o->BtnOk);
        });
        ChooseMenuItem(f, d->N8);
        EXPECT_TRUE(d->IsReportModified());
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    // Both flags come out inverted relative to how they were set up before the designer opened.
    EXPECT_FALSE(report->UseDefaultPrinter);
    EXPECT_TRUE(report->TwoPass);
    EXPECT_EQ(report->PrinterName, "虚拟打印机");
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, designerOptionsSetTheGridAndUnitsAndWriteTheEditorFontsOnlyWhole) {
    {
        TRegIniFile ini(RegistryKeyRoot());
        ini.WriteBool("Form\\TfrDesignerForm", "UseDefaultFont", false);
        // A stored size that is not a number ("1x"), together with UseDefaultFont switched off,
        // must show the size box enabled and reading "10".
        ini.WriteString("Form\\TfrDesignerForm", "TextFontSize", "1x");
    }
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        script.ExpectForm("TfrDesOptionsForm", mrCancel, {}, [&](TCustomForm* e) {
            auto* o = dynamic_cast<TfrDesOptionsForm*>(e);
            ASSERT_TRUE(o);
            EXPECT_TRUE(o->CB1->Checked());
            EXPECT_TRUE(o->RB1->Checked());
            EXPECT_TRUE(o->RB6->Checked());
            EXPECT_TRUE(o->RB9->Checked());
            EXPECT_TRUE(o->ERB2->Checked());
            EXPECT_TRUE(o->TextFontSizeCB->Enabled());
            EXPECT_EQ(o->TextFontSizeCB->GetText(), "10") << "a stored size that is no number reads as 10";
            SendClick(o->RB3);
            SendClick(o->RB7);
            SendClick(o->RB10);
            o->PageControl1->SetActivePageIndex(1);
            // Font sizes must be whole numbers from 4 to 96, so "12.5" is refused here and "500"
            // below; each refusal keeps the dialog open.
            typeOver(o->TextFontSizeCB, "12.5");
            script.ExpectMessage("字体大小必须是 4 到 96 之间的整数", IDOK);
            SendClick(o->BtnOk);
            EXPECT_TRUE(e->Visible());
            typeOver(o->TextFontSizeCB, "500");
            script.ExpectMessage("字体大小必须是 4 到 96 之间的整数", IDOK);
            SendClick(o->BtnOk);
            typeOver(o->TextFontSizeCB, "14");
            // The sample panel takes the typed size at once, before OK is clicked.
            EXPECT_EQ(o->SampleTextPanel->Font()->Size(), 14);
            SaveFormPng(e, BUILD_DIR "/test-output/screens/report2-designer-options-editor.png");
            // ERB1 disables the size box, yet after OK the registry holds both UseDefaultFont true
            // and TextFontSize "14".
            SendClick(o->ERB1);
            EXPECT_FALSE(o->TextFontSizeCB->Enabled());
            SendClick(o->BtnOk);
        });
        ChooseMenuItem(f, d->N14);
        EXPECT_EQ(d->Surface.GridSize, 18);
        EXPECT_EQ(d->Units(), 1);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), "MM");
        EXPECT_EQ(d->PagePosition, 3);
        // The designer's own state after the options OK: grid, units shown as "MM", page position
        // and the page box's left edge.
        EXPECT_EQ(d->PageBox->Left(), 10);
    });
    frDesignReport(report.get());
    TRegIniFile ini(RegistryKeyRoot());
    EXPECT_EQ(ini.ReadString("Form\\TfrDesignerForm", "TextFontSize", ""), "14");
    EXPECT_EQ(ini.ReadString("Form\\TfrDesignerForm", "ScriptFontName", ""), "Courier New");
    EXPECT_TRUE(ini.ReadBool("Form\\TfrDesignerForm", "UseDefaultFont", false));
    EXPECT_EQ(ini.ReadInteger("Form\\TfrDesignerForm", "GridSize", 0), 18);
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, theRestrictionsOfTheTopObjectShowAndOkGivesTheBitsToTheWholeSelection) {
    // Bit 0x100 lies above the seven flags the dialog edits.
    find("Memo1")->Restrictions = 0x100;
    TfrView* second = report->Pages[0]->Add(CreateReportObject(gtMemo, ""));
    second->Name = "Memo2";
    second->SetBounds(300, 200, 60, 20);
    second->Restrictions = 5;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // Memo2 (300..360 by 200..220) is clicked first, then a shift-click at 110,210 adds a
        // second object to the selection.
        SendClick(d->PageBox, 310, 210);
        SendMouseDown(d->PageBox, 110, 210, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->PageBox, 110, 210, mbLeft, TShiftState{ssShift});
        ASSERT_EQ(d->Surface.SelectedCount(), 2);
        script.ExpectForm("TfrRestrictionsForm", mrCancel, {}, [&](TCustomForm* e) {
            auto* r = dynamic_cast<TfrRestrictionsForm*>(e);
            ASSERT_TRUE(r);
            // The checks show Memo2's value 5, that is bits 1 and 4; Memo1 could not check any
            // box, because its seven low bits are all clear.
            EXPECT_TRUE(r->CB1->Checked());
            EXPECT_FALSE(r->CB2->Checked());
            EXPECT_TRUE(r->Cb3->Checked());
            EXPECT_EQ(r->CB7->Caption(), "不能删除(&l)");
            SendClick(r->CB1);
            // Clearing bit 1 and setting bit 64 turns 5 into 4 | 64.
            SendClick(r->CB7);
            SaveFormPng(e, BUILD_DIR "/test-output/screens/report2-restrictions.png");
            SendClick(r->BtnOk);
        });
        TfrInspForm* insp = d->Inspector;
        const int row = insp->IndexOfRow("Restrictions");
        ASSERT_GE(row, 0);
        SendClick(insp->Edit);
        // The inspector row is stepped one key press at a time, up or down, until it reaches
        // Restrictions, with 100 presses as the limit either way.
        for (int n = 0; n < 100 && insp->CurrentRow() < row; ++n) SendKey(insp->Edit, VK_DOWN);
        for (int n = 0; n < 100 && insp->CurrentRow() > row; ++n) SendKey(insp->Edit, VK_UP);
        ASSERT_TRUE(insp->EditorButton->Visible());
        // The editor button opens the restrictions dialog that was scripted above.
        SendClick(insp->EditorButton);
        EXPECT_EQ(find("Memo2")->Restrictions, 4 | 64);
        // The seven low bits are replaced on every selected object, while 0x100 survives on Memo1.
        EXPECT_EQ(find("Memo1")->Restrictions, 0x100 | 4 | 64) << "bits past the seven stay";
        // One Ctrl+Z undoes the dialog's change on the whole selection.
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(find("Memo2")->Restrictions, 5);
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// A dialog page is designed in a window of its own at the page's place and
// size, which cannot be closed and whose new size goes into the page; its
// keys reach the designer (Ctrl+A, Ctrl+C as Ctrl+Insert). Back on a report
// page the window goes and the surface is in the designer again.
TEST_F(DesignerWindow, aDialogPageIsDesignedInAWindowOfItsOwnThatKeepsThePagesBounds) {
    // The added page becomes index 1 and is turned into a dialog page.
    report->Pages.Add();
    TfrPage* dialog = report->Pages[1];
    dialog->Type = ptDialog;
    dialog->Caption = "借书条件";
    TfrView* memo = dialog->Add(CreateReportObject(gtMemo, ""));
    memo->Name = "Memo9";
    memo->SetBounds(20, 20, 80, 20);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        EXPECT_EQ(d->DialogPageWindow(), nullptr);
        SendClick(d->Tab1, d->Tab1->TabRect(1).Left + 5, d->Tab1->TabRect(1).Top + 5);
        TfrPageForm* w = d->DialogPageWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(w->Caption(), "借书条件");
        // The window takes the page's place and size when the tab is shown.
        EXPECT_EQ(Bounds(w->Left(), w->Top(), w->Width(), w->Height()), Bounds(220, 120, 380, 300));
        EXPECT_EQ(d->PageBox->Parent(), w);
        SendCloseBox(w);
        EXPECT_TRUE(w->Visible()) << "the dialog page's window does not close";
        EXPECT_FALSE(d->IsReportModified());
        // As the window system would after a person dragged its frame.
        w->SetBounds(240, 130, 400, 320);
        EXPECT_EQ(dialog->Width, 400);
        EXPECT_EQ(dialog->Height, 320);
        EXPECT_TRUE(d->IsReportModified());
        SendKey(d->PageBox, 'A', TShiftState{ssCtrl});
        EXPECT_EQ(d->Surface.SelectedCount(), 1);
        SendKey(d->PageBox, 'C', TShiftState{ssCtrl});
        // The paste button is enabled only after something has been copied.
        EXPECT_TRUE(d->PstB->Enabled()) << "Ctrl+C copied through Ctrl+Insert";
        SendClick(d->Tab1, d->Tab1->TabRect(0).Left + 5, d->Tab1->TabRect(0).Top + 5);
        EXPECT_EQ(d->DialogPageWindow(), nullptr);
        // Leaving the dialog page closes its window and puts the page box back into ScrollBox1.
        EXPECT_EQ(d->PageBox->Parent(), d->ScrollBox1);
        SendClick(d->PageBox, 110, 210);
        EXPECT_EQ(d->Surface.TopSelected(), find("Memo1"));
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

namespace {

// The control overrides only ClassName, which is the name the add-in registration below uses.
class TfrStampControl : public TfrControl {
public:
    std::string ClassName() const override { return "TfrStampControl"; }
};

} // namespace

// On a dialog page the objects toolbar offers the dialog controls (hidden
// add-ins) instead of the report tools, and the report tools come back on
// a report page.
TEST_F(DesignerWindow, aDialogPageSwapsTheReportToolsForTheDialogControls) {
    ASSERT_TRUE(RegisterAddInObject(
        {"TfrStampControl", [] { return std::make_unique<TfrStampControl>(); }, nullptr, "", "印章", true}));
    report->Pages.Add();
    report->Pages[1]->Type = ptDialog;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // The registered add-in's button comes last among the object buttons.
        TSpeedButton* stamp = d->ObjectButtons.back();
        ASSERT_EQ(stamp->Hint(), "印章");
        EXPECT_FALSE(stamp->Visible());
        EXPECT_TRUE(d->ObjectButtons[1]->Visible());
        SendClick(d->Tab1, d->Tab1->TabRect(1).Left + 5, d->Tab1->TabRect(1).Top + 5);
        EXPECT_TRUE(stamp->Visible());
        // On a dialog page every button between the first and the last is hidden, while the first
        // stays visible.
        for (size_t i = 1; i + 1 < d->ObjectButtons.size(); ++i) EXPECT_FALSE(d->ObjectButtons[i]->Visible()) << i;
        EXPECT_TRUE(d->ObjectButtons.front()->Visible());
        EXPECT_EQ(stamp->Top(), d->ObjectButtons[1]->Top()) << "the control takes the place under the arrow";
        SendClick(d->Tab1, d->Tab1->TabRect(0).Left + 5, d->Tab1->TabRect(0).Top + 5);
        EXPECT_FALSE(stamp->Visible());
        EXPECT_TRUE(d->ObjectButtons[1]->Visible());
    });
    frDesignReport(report.get());
    // The registration is removed once the designer has closed, after the button checks are done.
    UnregisterAddInObject("TfrStampControl");
    EXPECT_TRUE(script.Unused().empty());
}
