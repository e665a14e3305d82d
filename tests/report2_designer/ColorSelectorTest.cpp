// The colour palette under the designer's colour buttons, as a person uses
// it: a click on one of the sixteen colours, on 透明 or on 其它... (the
// colour dialog answered through the seam), and the colour it is shown
// with before it drops down.
#include <gtest/gtest.h>

#include "DialogSeam.h"
#include "Forms.h"
#include "TestKit.h"
#include "designkit/ColorSelector.h"
#include "report2/model/FR_Class.h"
#include "support/TestNames.h"

namespace {

using designkit::TColorSelector;

// Each test gets a 200 by 200 form holding one selector that starts at frClNone; `chosen` counts
// the selector's reports, and a script failure becomes a test failure.
class ColorSelectorTest : public testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 200, 200);
        selector = new TColorSelector(&form, frClNone);
        selector->SetParent(&form);
        // Each OnColorSelected call adds one, so a test can tell one reported choice from none, as
        // on a cancelled dialog.
        selector->OnColorSelected = [this](TObject*) { ++chosen; };
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        ShowAndActivate(&form);
    }
    TSeamScript script;
    TForm form{nullptr};
    TColorSelector* selector = nullptr;
    int chosen = 0;
};

// `name` names the row through RowName(), `button` is the index given to Button(), and `color` is
// the SelectedColor the click must give.
struct SwatchCase {
    std::string name;
    int button;
    TColor color;
};

class ColorSelectorButtons : public ColorSelectorTest, public testing::WithParamInterface<SwatchCase> {};

TEST_P(ColorSelectorButtons, aClickChoosesTheColourHidesThePaletteAndSaysSo) {
    // Starting from RGB(1, 2, 3), which no button holds, every row must change the colour; for
    // example, button 2 gives RGB(128, 0, 0).
    selector->SetSelectedColor(RGB(1, 2, 3));
    SendClick(selector->Button(GetParam().button));
    EXPECT_EQ(selector->SelectedColor, GetParam().color);
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(selector->Visible());
}

// In these rows, indexes 0 to 15 are the sixteen colours and 16 is transparent, frClNone.
INSTANTIATE_TEST_SUITE_P(Rows, ColorSelectorButtons,
                         testing::Values(SwatchCase{"white", 0, RGB(255, 255, 255)},
                                         SwatchCase{"maroon", 2, RGB(128, 0, 0)},
                                         SwatchCase{"teal", 7, RGB(0, 128, 128)},
                                         SwatchCase{"silver", 9, RGB(192, 192, 192)},
                                         SwatchCase{"aqua", 15, RGB(0, 255, 255)},
                                         SwatchCase{"transparent", 16, frClNone}),
                         RowName());

// The other button's glyph is drawn only while the colour is off the table; pressing button 16 for
// frClNone releases button 5.
TEST_F(ColorSelectorTest, aColourOfTheTablePressesItsButtonAndClearsTheOtherButton) {
    selector->SetSelectedColor(RGB(1, 2, 3));
    EXPECT_FALSE(selector->OtherButton->Glyph()->Empty());
    selector->SetSelectedColor(RGB(0, 0, 128));
    EXPECT_TRUE(selector->Button(5)->Down());
    EXPECT_TRUE(selector->OtherButton->Glyph()->Empty());
    selector->SetSelectedColor(frClNone);
    EXPECT_TRUE(selector->Button(16)->Down());
    EXPECT_FALSE(selector->Button(5)->Down());
}

TEST_F(ColorSelectorTest, aColourOutsideTheTableLeavesTheButtonsAndShowsOnTheOtherButton) {
    selector->SetSelectedColor(RGB(255, 0, 0));
    ASSERT_TRUE(selector->Button(10)->Down());
    // Button 10 stays down from the red before, and the 12 by 13 glyph shows the new colour, here
    // at pixel (5, 5).
    selector->SetSelectedColor(RGB(10, 20, 30));
    EXPECT_TRUE(selector->Button(10)->Down());
    TBitmap* glyph = selector->OtherButton->Glyph();
    ASSERT_EQ(glyph->Width(), 12);
    ASSERT_EQ(glyph->Height(), 13);
    EXPECT_EQ(glyph->Canvas()->Pixels(5, 5), RGB(10, 20, 30));
    EXPECT_EQ(selector->SelectedColor, RGB(10, 20, 30));
    ProcessEvents();
    EXPECT_TRUE(SaveFormPng(&form, BUILD_DIR "/test-output/screens/report2-color-selector.png"));
}

// With `false`, the dialog is answered with a cancel: the green stays, `chosen` stays 0, and the
// palette still hides.
TEST_F(ColorSelectorTest, theOtherButtonTakesTheDialogsColourAndACancelKeepsTheOldOneSilently) {
    selector->SetSelectedColor(RGB(0, 128, 0));
    script.ExpectColor(RGB(10, 20, 30), false);
    SendClick(selector->OtherButton);
    EXPECT_EQ(selector->SelectedColor, RGB(0, 128, 0));
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(selector->Visible());

    // Each click hides the palette, so it is shown again before the second click.
    selector->Show();
    script.ExpectColor(RGB(10, 20, 30));
    SendClick(selector->OtherButton);
    EXPECT_EQ(selector->SelectedColor, RGB(10, 20, 30));
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(selector->Visible());
    // Both dialog answers must have been used.
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
