// The colour buttons and the font name box of the designer's toolbars, as
// a person uses them: the picker of 40 colours dropped by the arrow, its
// automatic and custom colours and the colour dialog; the font list with
// its filters and each name shown in its own face.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogSeam.h"
#include "MouseDrag.h"
#include "OwnerDrawCombo.h"
#include "Screen.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_DsgCtrls.h"
#include "report/model/RM_Report.h"
#include "report_designer/Designing.h"
#include "report_designer/Pictures.h"

namespace {

// A text object on a page, selected once the designer is up.
struct OneText {
    TRMReport report;
    DesignerScript script;
    TRMMemoView* memo;
    OneText() {
        memo = static_cast<TRMMemoView*>(report.Pages[0]->Add(std::make_unique<TRMMemoView>()));
        memo->CreateUniqueName(&report);
        memo->SetBounds(60, 60, 100, 20);
    }
    void run(const std::function<void(TRMDesignerForm*)>& drive) {
        script.design(report, [&](TRMDesignerForm* d) {
            SendClick(d->Page1, 100, 70);
            ASSERT_EQ(d->Surface.SelectionCount(), 1);
            drive(d);
            if (report.Modified) script.ExpectMessage("?", IDNO);
        });
        EXPECT_TRUE(script.Unused().empty());
    }
};

TRMColorPicker* DropPicker(TRMColorPickerButton* b) {
    SendClick(b->ArrowButton);
    TRMColorPickDlg* dlg = b->Dropped();
    EXPECT_TRUE(dlg && dlg->Visible());
    return dlg ? dlg->Picker : nullptr;
}

} // namespace

TEST(ColorPicker, theGridHoldsTheFortyColoursInFiveRowsOfEight) {
    OneText t;
    t.run([&](TRMDesignerForm* d) {
        TRMColorPicker* p = DropPicker(d->btnFillColor);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Width(), 170);
        EXPECT_EQ(p->Height(), 156);
        ASSERT_EQ(p->ColorButtons.size(), 40u);
        struct Cell {
            int index;
            TColor color;
            const char* hint;
        };
        for (const Cell& c : {Cell{0, 0x000000, "Black"}, Cell{9, 0x0066FF, "Orange"}, Cell{16, 0x0000FF, "Red"},
                              Cell{26, 0x00FFFF, "Yellow"}, Cell{30, 0x663399, "Plum"}, Cell{39, 0xFFFFFF, "White"}}) {
            TRMColorButton* b = p->ColorButtons[size_t(c.index)];
            EXPECT_EQ(b->Color(), c.color) << c.index;
            EXPECT_EQ(b->Hint(), c.hint) << c.index;
            EXPECT_EQ(b->Left(), c.index % 8 * 20 + 5) << c.index;
            EXPECT_EQ(b->Top(), c.index / 8 * 20 + 30) << c.index;
        }
        EXPECT_EQ(p->AutoButton->Caption(), "透明");
        EXPECT_EQ(p->MoreButton->Caption(), "其它...");
        EXPECT_EQ(p->CustomButton->Left(), 5);
        EXPECT_EQ(p->CustomButton->Top(), 130);
        SaveScreenPng(Bounds(d->btnFillColor->ClientToScreen({0, 0}).X - 10,
                             d->btnFillColor->ClientToScreen({0, 0}).Y - 30, 260, 220),
                      BUILD_DIR "/test-output/screens/report-designer-colour-picker.png");
        SendKey(d->btnFillColor->Dropped(), VK_ESCAPE);
        EXPECT_FALSE(d->btnFillColor->Dropped());
    });
}

TEST(ColorPicker, aGridColourGoesOnTheSelectionAndOpensPressedNextTime) {
    OneText t;
    t.run([&](TRMDesignerForm* d) {
        // The button is a square of its height and a 12-pixel arrow.
        EXPECT_EQ(d->btnFillColor->Width(), d->btnFillColor->Height() + 12);
        const int steps = d->History.UndoCount();
        TRMColorPicker* p = DropPicker(d->btnFillColor);
        ASSERT_TRUE(p);
        SendClick(p->ColorButtons[16]);
        EXPECT_FALSE(d->btnFillColor->Dropped());
        EXPECT_EQ(t.memo->FillColor, TColor(0x0000FF));
        EXPECT_EQ(d->btnFillColor->CurrentColor(), TColor(0x0000FF));
        EXPECT_EQ(d->History.UndoCount(), steps + 1);
        // Red (grid button 16) is pressed when it opens again; Esc keeps
        // everything as it was.
        p = DropPicker(d->btnFillColor);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->ColorButtons[16]->Down());
        SendKey(d->btnFillColor->Dropped(), VK_ESCAPE);
        EXPECT_FALSE(d->btnFillColor->Dropped());
        EXPECT_EQ(d->History.UndoCount(), steps + 1);
        // The colour button itself puts its colour on again.
        t.memo->FillColor = clTransparentRM;
        SendClick(d->btnFillColor->ColorButton);
        EXPECT_EQ(t.memo->FillColor, TColor(0x0000FF));
        // The font colour: black by a grid button, one step back.
        p = DropPicker(d->btnFontColor);
        ASSERT_TRUE(p);
        SendClick(p->ColorButtons[13]);
        EXPECT_EQ(t.memo->Font.Color, TColor(0xFF0000)); // Blue
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_NE(static_cast<TRMMemoView*>(t.report.FindObject("Memo1"))->Font.Color, TColor(0xFF0000));
    });
}

TEST(ColorPicker, automaticMeansNoFillAndAnyOtherColourComesFromTheDialog) {
    OneText t;
    t.run([&](TRMDesignerForm* d) {
        TRMColorPicker* p = DropPicker(d->btnFillColor);
        ASSERT_TRUE(p);
        SendClick(p->ColorButtons[5]);
        ASSERT_EQ(t.memo->FillColor, TColor(0x800000));
        p = DropPicker(d->btnFillColor);
        ASSERT_TRUE(p);
        SendClick(p->AutoButton);
        EXPECT_EQ(t.memo->FillColor, clTransparentRM);
        EXPECT_TRUE(d->btnFillColor->AutoChosen());
        // A colour of no grid button, from the colour dialog.
        t.script.ExpectColor(0x123456);
        p = DropPicker(d->btnFillColor);
        ASSERT_TRUE(p);
        SendClick(p->MoreButton);
        EXPECT_FALSE(d->btnFillColor->Dropped());
        EXPECT_EQ(t.memo->FillColor, TColor(0x123456));
        EXPECT_FALSE(d->btnFillColor->AutoChosen());
        // It opens on the custom button showing that colour.
        p = DropPicker(d->btnFillColor);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->CustomButton->Down());
        EXPECT_EQ(p->CustomButton->Color(), TColor(0x123456));
        for (TRMColorButton* b : p->ColorButtons) EXPECT_FALSE(b->Down());
        // A cancelled dialog chooses nothing and the picker stays.
        t.script.ExpectColor(0x654321, false);
        SendClick(p->MoreButton);
        EXPECT_EQ(t.memo->FillColor, TColor(0x123456));
        ASSERT_TRUE(d->btnFillColor->Dropped());
        SendKey(d->btnFillColor->Dropped(), VK_ESCAPE);
    });
}

// The custom button offers the colour chosen last in the colour dialog:
// chosen there for the fill, it waits in the font colour's picker too,
// which opens on a grid colour of its own.
TEST(ColorPicker, theCustomButtonOffersTheColourChosenLastInTheColourDialog) {
    OneText t;
    t.run([&](TRMDesignerForm* d) {
        TRMColorPicker* p = DropPicker(d->btnFontColor);
        ASSERT_TRUE(p);
        SendClick(p->ColorButtons[16]);
        ASSERT_EQ(t.memo->Font.Color, TColor(0x0000FF));
        t.script.ExpectColor(0x2468AC);
        p = DropPicker(d->btnFillColor);
        ASSERT_TRUE(p);
        SendClick(p->MoreButton);
        ASSERT_EQ(t.memo->FillColor, TColor(0x2468AC));
        p = DropPicker(d->btnFontColor);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->ColorButtons[16]->Down());
        EXPECT_FALSE(p->CustomButton->Down());
        EXPECT_EQ(p->CustomButton->Color(), TColor(0x2468AC));
        // Clicked, it is the font's colour.
        SendClick(p->CustomButton);
        EXPECT_EQ(t.memo->Font.Color, TColor(0x2468AC));
    });
}

TEST(ColorPicker, theLastColoursAndWidthLiveOnInTheNextDesignerWindow) {
    OneText t;
    t.run([&](TRMDesignerForm* d) {
        TRMColorPicker* p = DropPicker(d->btnFillColor);
        ASSERT_TRUE(p);
        SendClick(p->ColorButtons[26]);
        p = DropPicker(d->btnFrameColor);
        ASSERT_TRUE(p);
        SendClick(p->ColorButtons[11]);
        SendClick(d->FrameWidthEdit);
        d->FrameWidthEdit->SetText("");
        SendText(d->FrameWidthEdit, "2.5");
        SendKey(d->FrameWidthEdit, VK_RETURN);
        ASSERT_FLOAT_EQ(t.memo->LeftFrame.Width, 2.5f);
    });
    // Another window of the same program, on another report.
    TRMReport other;
    t.script.design(other, [&](TRMDesignerForm* d) {
        SendClick(static_cast<TControl*>(d->FindComponent("OBMemo")));
        SendDrag(d->Page1, {100, 100}, {200, 130}, 3);
        auto* m = dynamic_cast<TRMMemoView*>(d->Surface.Page()->Objects.back().get());
        ASSERT_TRUE(m);
        EXPECT_EQ(m->FillColor, TColor(0x00FFFF)); // Yellow
        EXPECT_EQ(m->LeftFrame.Color, TColor(0x008000)); // Green
        EXPECT_FLOAT_EQ(m->LeftFrame.Width, 2.5f);
        t.script.ExpectMessage("?", IDNO);
    });
}

// ---------------------------------------------------------------- fonts

TEST(FontList, eachFilterKeepsOnlyItsFonts) {
    const TRMFontFamily song{"宋体", rmftTrueType, 134, false};
    const TRMFontFamily courier{"Courier", rmftRaster, 0, true};
    const TRMFontFamily symbol{"Symbol", rmftTrueType, 2, false};
    const TRMFontFamily terminal{"Terminal", rmftRaster, kOemCharset, true};
    const TRMFontFamily arial{"Arial", rmftTrueType, 0, false};
    const std::vector<TRMFontFamily> all = {song, courier, symbol, terminal, arial};
    struct Row {
        TFontListOption option;
        std::vector<std::string> kept;
    };
    const Row rows[] = {
        {rmfoAnsiOnly, {"Courier", "Arial"}},
        {rmfoTrueTypeOnly, {"宋体", "Symbol", "Arial"}},
        {rmfoFixedPitchOnly, {"Courier", "Terminal"}},
        {rmfoNoOEMFonts, {"宋体", "Courier", "Symbol", "Arial"}},
        {rmfoOEMFontsOnly, {"Terminal"}},
        {rmfoScalableOnly, {"宋体", "Symbol", "Arial"}},
        {rmfoNoSymbolFonts, {"宋体", "Courier", "Terminal", "Arial"}},
    };
    for (const Row& r : rows) {
        std::vector<std::string> kept;
        for (const TRMFontFamily& f : RMFilterFonts(all, {}, rmfdScreen, TFontListOptions{r.option}))
            kept.push_back(f.Name);
        EXPECT_EQ(kept, r.kept) << int(r.option);
    }
    // A font of both the screen and the printer is listed once; the
    // printer's alone only with the printer asked for.
    const TRMFontFamily device{"Line Printer", rmftDevice, 0, true};
    std::vector<std::string> both;
    for (const TRMFontFamily& f : RMFilterFonts({arial}, {arial, device}, rmfdBoth, {})) both.push_back(f.Name);
    EXPECT_EQ(both, (std::vector<std::string>{"Arial", "Line Printer"}));
    EXPECT_EQ(RMFilterFonts({arial}, {device}, rmfdScreen, {}).size(), 1u);
    EXPECT_TRUE(RMFilterFonts({arial}, {}, rmfdPrinter, {}).empty());
}

TEST(FontList, theBoxListsTheInstalledFamiliesWithTheirKindAndTakesATypedName) {
    OneText t;
    t.run([&](TRMDesignerForm* d) {
        TRMFontComboBox* box = d->FontNameBox;
        EXPECT_EQ(box->Device(), rmfdScreen);
        EXPECT_EQ(box->DropDownCount(), 18);
        TStrings* installed = Screen->Fonts();
        ASSERT_EQ(box->Items()->Count(), installed->Count());
        for (int i = 1; i < box->Items()->Count(); ++i)
            EXPECT_LE(CompareText(box->Items()->Strings(i - 1), box->Items()->Strings(i)), 0);
        // Outline faces carry the TrueType mark, and no font here is a
        // symbol font's mark-less kind unless it is one.
        for (int i = 0; i < box->Items()->Count(); ++i) {
            const TFontFamilyInfo info = FontFamilyInfo(box->Items()->Strings(i));
            EXPECT_EQ((box->FontType(i) & rmftTrueType) != 0, info.Type == 4) << box->Items()->Strings(i);
            EXPECT_EQ((box->FontType(i) & rmftNotSymbol) != 0, info.Charset != 2) << box->Items()->Strings(i);
        }
        // A name typed in another case and Enter pick the family for the text.
        const std::string name = box->Items()->Strings(box->Items()->Count() - 1);
        SendClick(box);
        box->SelectAll();
        SendText(box, UpperCase(name));
        SendKey(box, VK_RETURN);
        EXPECT_EQ(t.memo->Font.Name, name);
        EXPECT_EQ(box->ItemIndex(), box->Items()->Count() - 1);
        // Dropped down: each name in its own face.
        SendKey(box, VK_DOWN, TShiftState{ssAlt});
        EXPECT_TRUE(box->DroppedDown());
        // The list paints once the window system has shown it.
        for (int i = 0; i < 5; ++i) ProcessEvents();
        const TPoint at = box->ClientToScreen({0, 0});
        SaveScreenPng(Bounds(at.X - 10, at.Y - 10, 280, 420),
                      BUILD_DIR "/test-output/screens/report-designer-font-combo.png");
        box->SetDroppedDown(false);
        // Only TrueType faces, then all again.
        box->SetTrueTypeOnly(true);
        for (int i = 0; i < box->Items()->Count(); ++i) EXPECT_TRUE(box->FontType(i) & rmftTrueType);
        box->SetTrueTypeOnly(false);
        EXPECT_EQ(box->Items()->Count(), installed->Count());
        // A drop-down list style box given a name it does not list has no
        // selection.
        box->SetStyle(csDropDownList);
        box->SetFontName("No Such Face");
        EXPECT_EQ(box->ItemIndex(), -1);
    });
}

// Closed, the box shows the mark of the chosen face's kind before its name,
// where the dropped list shows it; a name it does not list shows none.
TEST(FontList, theClosedBoxShowsTheMarkOfTheChosenFaceBeforeItsName) {
    OneText t;
    t.run([&](TRMDesignerForm* d) {
        TRMFontComboBox* box = d->FontNameBox;
        int outline = -1;
        for (int i = 0; i < box->Items()->Count() && outline < 0; ++i)
            if (box->FontType(i) & rmftTrueType) outline = i;
        ASSERT_GE(outline, 0);
        const std::string name = box->Items()->Strings(outline);
        SendClick(box);
        box->SelectAll();
        SendText(box, name);
        SendKey(box, VK_RETURN);
        ASSERT_EQ(box->ItemIndex(), outline);
        ASSERT_EQ(t.memo->Font.Name, name);
        SendClick(d->Page1, 100, 70);
        TBitmap shown;
        ASSERT_TRUE(GrabShown(box, &shown));
        const TPoint mark = FindPicture(shown, box->TrueTypeGlyph(), Bounds(0, 0, 24, shown.Height()));
        EXPECT_GE(mark.X, 0);
        // The name's first letter stands clear of the mark, beside each
        // row the mark inks.
        TBitmap* glyph = box->TrueTypeGlyph();
        const TColor paper = ColorToRGB(box->Color()), clear = ColorToRGB(glyph->TransparentColor());
        for (int gy = 0; gy < glyph->Height() && mark.X >= 0; ++gy) {
            bool inked = false;
            for (int gx = 0; gx < glyph->Width(); ++gx) inked |= ColorToRGB(glyph->Canvas()->Pixels(gx, gy)) != clear;
            if (!inked) continue;
            for (int x = mark.X + glyph->Width(); x < mark.X + glyph->Width() + 3; ++x)
                EXPECT_EQ(ColorToRGB(shown.Canvas()->Pixels(x, mark.Y + gy)), paper) << x << "," << mark.Y + gy;
        }
        const TPoint at = box->ClientToScreen({0, 0});
        SaveScreenPng(Bounds(at.X - 10, at.Y - 10, box->Width() + 20, box->Height() + 20),
                      BUILD_DIR "/test-output/screens/report-designer-font-box-closed.png");
        SendClick(box);
        box->SelectAll();
        SendText(box, "No Such Face");
        ASSERT_EQ(box->ItemIndex(), -1);
        ASSERT_TRUE(GrabShown(box, &shown));
        EXPECT_LT(FindPicture(shown, box->TrueTypeGlyph(), Bounds(0, 0, 24, shown.Height())).X, 0);
    });
}
