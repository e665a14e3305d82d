// Picture buttons, masked edits and image lists.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "Buttons.h"
#include "ImgList.h"
#include "Mask.h"
#include "Metafile.h"
#include "TestKit.h"

namespace {

// The script entry is registered before the form exists and runs while ShowModal waits: it sends
// Return to whichever control has focus. Nothing clicks the button, so mrOk can only reach
// ShowModal through the Default flag and modal result that SetKind(bkOK) gives it.
TEST(BitBtn, okKindIsTheDefaultButtonWithModalResultOk) {
    TSeamScript script;
    script.ExpectForm("", mrNone, {}, [](TCustomForm* f) { SendKeyToFocus(f, VK_RETURN); });
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    auto* ok = new TBitBtn(&form);
    ok->SetParent(&form);
    ok->SetKind(bkOK);
    EXPECT_EQ(ok->Caption(), "OK");
    EXPECT_TRUE(ok->Default());
    EXPECT_EQ(form.ShowModal(), mrOk);
}

// All three buttons share group index 1. Clicking b[0] and then b[2] leaves only b[2] down. A
// second click on the down button keeps it down until AllowAllUp is set, and after that the same
// click raises it.
TEST(SpeedButton, groupedButtonsAreDownOneAtATime) {
    TForm form(nullptr);
    TSpeedButton* b[3];
    for (auto*& x : b) {
        x = new TSpeedButton(&form);
        x->SetParent(&form);
        x->SetGroupIndex(1);
    }
    b[0]->Click();
    b[2]->Click();
    EXPECT_FALSE(b[0]->Down());
    EXPECT_TRUE(b[2]->Down());
    b[2]->Click();
    EXPECT_TRUE(b[2]->Down());
    b[2]->SetAllowAllUp(true);
    b[2]->Click();
    EXPECT_FALSE(b[2]->Down());
}

// One table row. name becomes the generated test name through RowName(), mask is the class-library
// mask text, and qt is the Qt input mask it must turn into.
struct MaskRow {
    const char* name;
    const char* mask;
    const char* qt;
};

class MaskTranslation : public ::testing::TestWithParam<MaskRow> {};

TEST_P(MaskTranslation, classLibraryMaskBecomesQtMask) { EXPECT_EQ(QtInputMaskFor(GetParam().mask), GetParam().qt); }

// Worked rows: in "!9999/99/99;1;_" each optional digit '9' becomes Qt's '0', and the
// save-literals field disappears, giving "0000/00/00;_". Required '0' becomes '9'. In "\\A00 h"
// the literal h is escaped because h means something in a Qt mask. "99" has no sections and still
// gets the blank '_'.
INSTANTIATE_TEST_SUITE_P(Rows, MaskTranslation,
                         ::testing::Values(MaskRow{"date", "!9999/99/99;1;_", "0000/00/00;_"},
                                           MaskRow{"requiredDigits", "000-000;0;*", "999-999;*"},
                                           MaskRow{"upperLetters", ">LL<ll;1;_", ">AA<aa;_"},
                                           MaskRow{"qtSpecialLiteral", "\\A00 h;1; ", "\\A99 \\h; "},
                                           MaskRow{"noSections", "99", "00;_"}),
                         RowName());

// With save-literals 0, EditText shows the dash but GetText drops it. After the mask is changed to
// save literals, SetText("654321") has its digits placed around the dash, and the dash is kept in
// the text.
TEST(MaskEdit, textLeavesLiteralsOutWhenTheMaskDoesNotSaveThem) {
    TSeamScript script;
    TForm form(nullptr);
    auto* e = new TMaskEdit(&form);
    e->SetParent(&form);
    e->SetEditMask("000-000;0;_");
    ShowAndActivate(&form);
    SendText(e, "123456");
    EXPECT_EQ(e->EditText(), "123-456");
    EXPECT_EQ(e->GetText(), "123456");
    e->SetEditMask("000-000;1;_");
    e->SetText("654321");
    EXPECT_EQ(e->GetText(), "654-321");
}

// "000" needs three digits and "12" leaves the third blank. The FAIL after ValidateEdit runs only
// if no EConvertError was thrown.
TEST(MaskEdit, validateEditRejectsAnEmptyRequiredPosition) {
    TForm form(nullptr);
    auto* e = new TMaskEdit(&form);
    e->SetParent(&form);
    e->SetEditMask("000;1;_");
    e->SetText("12");
    try {
        e->ValidateEdit();
        FAIL() << "no error";
    } catch (const EConvertError& err) {
        EXPECT_EQ(err.Message, "输入的值无效,按 Esc 键可放弃修改");
    }
}

// The masked edit once carried a smaller private part than the edit base
// reads, so these settings wrote past the object.
TEST(MaskEdit, maskEditKeepsTheEditSettingsOfEveryEdit) {
    // Each setter is read back through its getter, so a value stored in the wrong place shows up
    // as a mismatch.
    TForm form(nullptr);
    auto* e = new TMaskEdit(&form);
    e->SetParent(&form);
    e->SetAutoSelect(false);
    e->SetCharCase(ecUpperCase);
    e->SetBorderStyle(bsNone);
    EXPECT_FALSE(e->AutoSelect());
    EXPECT_EQ(e->CharCase(), ecUpperCase);
    EXPECT_EQ(e->BorderStyle(), bsNone);
}

// Width 4 and height 4 cut the 8x4 strip into two images, and AddMasked returns the index of the
// first. Image 0 is fuchsia with a blue 2x2 corner. Drawn on white, (0,0) stays blue and fuchsia
// (3,3) lets the white through. Index 2 is past Count 2, so drawing it throws.
TEST(ImageList, maskedColourIsTransparentWhenDrawn) {
    TImageList list(nullptr);
    list.SetWidth(4);
    list.SetHeight(4);
    TBitmap strip;
    strip.SetSize(8, 4);
    strip.Canvas()->Brush()->SetColor(clFuchsia);
    strip.Canvas()->FillRect(Rect(0, 0, 8, 4));
    strip.Canvas()->Brush()->SetColor(clBlue);
    strip.Canvas()->FillRect(Rect(4, 0, 8, 4));
    strip.Canvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
    EXPECT_EQ(list.Count(), 2);
    TBitmap target;
    target.SetSize(4, 4);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(Rect(0, 0, 4, 4));
    list.Draw(target.Canvas(), 0, 0, 0);
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), clBlue);
    EXPECT_EQ(target.Canvas()->Pixels(3, 3), clWhite);
    EXPECT_THROW(list.Draw(target.Canvas(), 0, 0, 2), EInvalidOperation);
}

} // namespace

#include <QMenu>
#include "Menus_p.h"

namespace {

// adjustSize makes the menu ask for sizes, and grab() forces a paint. The measure handler's height
// of 30 has to appear in sizeHint, and the draw handler's red fill has to cover the middle pixel
// of the image.
TEST(Menus, ownerDrawnItemsAreMeasuredAndPaintedByTheirHandlers) {
    TPopupMenu menu(nullptr);
    menu.SetOwnerDraw(true);
    auto* item = new TMenuItem(&menu);
    item->SetCaption("打印(&P)");
    menu.Items()->Add(item);
    int measured = 0, drawn = 0;
    item->OnMeasureItem = [&](TObject*, TCanvas*, int& w, int& h) {
        ++measured;
        w = 120;
        h = 30;
    };
    item->OnDrawItem = [&](TObject*, TCanvas* c, TRect r, bool) {
        ++drawn;
        c->Brush()->SetColor(clRed);
        c->FillRect(r);
    };
    QMenu* qm = MenuItemMenu(menu.Items());
    qm->adjustSize();
    QImage shot = qm->grab().toImage();
    EXPECT_GE(measured, 1);
    EXPECT_GE(drawn, 1);
    EXPECT_GE(qm->sizeHint().height(), 30);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(255, 0, 0));
}

// Each text is already in the form ShortCutToText writes, so it must come back unchanged.
// "ctrl+f7" shows that parsing ignores case, and a modifier name the parser does not know yields
// scNone.
TEST(Menus, shortcutTextRoundTrips) {
    for (const char* t : {"Ctrl+F2", "Shift+Del", "Alt+X", "F9", "Shift+Ctrl+A"})
        EXPECT_EQ(ShortCutToText(TextToShortCut(t)), t);
    EXPECT_EQ(TextToShortCut("ctrl+f7"), TShortCut(int(scCtrl) | int(VK_F7)));
    EXPECT_EQ(TextToShortCut("Hyper+Q"), scNone);
}

} // namespace
