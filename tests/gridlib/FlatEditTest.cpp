// The flat look of the data-aware edits and their height: the border that
// lights up under the mouse or with the keyboard, as a person sees it on
// the screen, and the height that follows the font.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "Forms.h"
#include "ImgList.h"
#include "StdCtrls.h"
#include "TestKit.h"
#include "gridlib/edits/DBCtrlsEh.h"

namespace {

// Fixture: a flat combo edit that starts neither focused nor under the pointer, beside a plain
// edit that holds the focus, so each test begins with the border line off.
class FlatEditTest : public ::testing::Test {
protected:
    TForm form{nullptr};
    TDBComboBoxEh* edit = nullptr;
    TEdit* other = nullptr;
    // The pointer is parked before the form is shown so no hover reaches the edit, and focus goes
    // to the other edit only once the form is active.
    void SetUp() override {
        form.SetBounds(100, 100, 300, 160);
        edit = new TDBComboBoxEh(&form);
        edit->SetParent(&form);
        edit->SetBounds(20, 20, 160, 21);
        edit->SetFlat(true);
        other = new TEdit(&form);
        other->SetParent(&form);
        other->SetBounds(20, 80, 160, 21);
        ParkPointer();
        ShowAndActivate(&form);
        other->SetFocus();
        ProcessEvents();
    }
    // The edit's outermost top-left pixel and the one inside it, as shown.
    std::pair<TColor, TColor> borderShown() {
        // Pending paints must run before the grab, or the pixels show the previous state; the
        // sampled row is mid-height, e.g. row 10 for the 21-pixel edit.
        ProcessEvents();
        TBitmap b;
        EXPECT_TRUE(GrabShown(edit, &b));
        return {b.Canvas()->Pixels(0, edit->Height() / 2), b.Canvas()->Pixels(1, edit->Height() / 2)};
    }
};

TEST_F(FlatEditTest, sunkenLineShowsOnlyUnderTheMouseOrWithTheKeyboard) {
    const TColor face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow);
    // If the two colours matched, the pixel checks below could not tell a lit border from none.
    ASSERT_NE(face, shadow);
    EXPECT_FALSE(edit->BorderActive());
    EXPECT_EQ(borderShown(), std::make_pair(face, face));

    // Hovering lights only the outer one-pixel line; the pixel inside it stays face-coloured.
    SendMouseMove(edit, 40, edit->Height() / 2);
    EXPECT_TRUE(edit->MouseInControl());
    EXPECT_TRUE(edit->BorderActive());
    EXPECT_EQ(borderShown(), std::make_pair(shadow, face));

    ParkPointer();
    ProcessEvents();
    EXPECT_FALSE(edit->MouseInControl());
    EXPECT_EQ(borderShown(), std::make_pair(face, face));

    // The click gives the edit the focus, and parking the pointer afterwards separates focus from
    // hover.
    SendClick(edit, 40, edit->Height() / 2);
    ParkPointer();
    ProcessEvents();
    EXPECT_TRUE(edit->BorderActive()) << "focused, the line stays with the mouse gone";
    EXPECT_EQ(borderShown().first, shadow);

    // Tab moves focus on to the other edit, and with the pointer away nothing keeps the line.
    SendKey(edit, VK_TAB);
    EXPECT_FALSE(edit->BorderActive());
    EXPECT_EQ(borderShown().first, face);
}

TEST_F(FlatEditTest, alwaysShowBorderKeepsTheLineWithoutFocusOrMouse) {
    edit->SetAlwaysShowBorder(true);
    EXPECT_TRUE(edit->BorderActive());
    EXPECT_EQ(borderShown().first, ColorToRGB(clBtnShadow));
}

TEST_F(FlatEditTest, theMainButtonLightsWithTheBorder) {
    // The main button is button 0, so the grid needs at least one.
    ASSERT_GT(edit->ButtonControlCount(), 0);
    EXPECT_FALSE(edit->ButtonControl(0)->Hot());
    SendMouseMove(edit, 40, edit->Height() / 2);
    EXPECT_TRUE(edit->ButtonControl(0)->Hot());
    ParkPointer();
    ProcessEvents();
    EXPECT_FALSE(edit->ButtonControl(0)->Hot());
}

// The font's height in pixels, as the window system measures it.
int FontHeight(const TFont* f) {
    // A 1x1 bitmap is enough to get a canvas whose text metrics follow the assigned font; the
    // const_cast is there only because Assign takes a non-const font.
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas()->Font()->Assign(const_cast<TFont*>(f));
    TTextMetric tm;
    probe.Canvas()->GetTextMetrics(tm);
    return tm.tmHeight;
}

// One case: the expected height is borders plus font height, or borders plus the taller of font
// and image when the image height is used.
struct HeightRow {
    const char* name;
    bool flat;
    int fontSize;
    int imageHeight; // 0: no image
    bool useImageHeight;
    int borders;     // one-pixel system borders around the text
};

class EditHeightTest : public ::testing::TestWithParam<HeightRow> {};

TEST_P(EditHeightTest, heightIsBordersPlusTheTallerOfFontAndImage) {
    const HeightRow& r = GetParam();
    TForm form(nullptr);
    TImageList images(&form);
    images.SetWidth(16);
    // Rows without an image never attach this list, so the 16 is unused there.
    images.SetHeight(r.imageHeight > 0 ? r.imageHeight : 16);
    auto* e = new TDBComboBoxEh(&form);
    e->SetParent(&form);
    e->SetBounds(10, 10, 150, 50);
    if (r.imageHeight) {
        e->EditImage()->SetUseImageHeight(r.useImageHeight);
        e->EditImage()->SetImages(&images);
        e->EditImage()->SetVisible(true);
    }
    e->SetFlat(r.flat);
    e->Font()->SetSize(r.fontSize);
    const int font = FontHeight(e->Font());
    // Worked: flatTallImage, with a 9-point font measuring under 32 pixels, gives 6+32=38;
    // tallImageNotUsed ignores the image and gives 8 plus the font height.
    const int content = r.imageHeight && r.useImageHeight ? std::max(font, r.imageHeight) : font;
    EXPECT_EQ(e->Height(), r.borders + content);
}

INSTANTIATE_TEST_SUITE_P(Rows, EditHeightTest,
                         ::testing::Values(HeightRow{"sunkenTenPoint", false, 10, 0, true, 8},
                                           HeightRow{"flatTenPoint", true, 10, 0, true, 6},
                                           HeightRow{"sunkenFourteenPoint", false, 14, 0, true, 8},
                                           HeightRow{"flatTallImage", true, 9, 32, true, 6},
                                           HeightRow{"tallImageNotUsed", false, 9, 32, false, 8}),
                         RowName());

TEST(EditHeight, withoutAutoSizeTheHeightStaysWhereItWasPut) {
    TForm form(nullptr);
    auto* e = new TDBComboBoxEh(&form);
    e->SetParent(&form);
    // Auto size is turned off before SetBounds, so neither the 14-point font nor switching to flat
    // may move the height from the 40 set there.
    e->SetAutoSize(false);
    e->SetBounds(10, 10, 150, 40);
    e->Font()->SetSize(14);
    e->SetFlat(true);
    EXPECT_EQ(e->Height(), 40);
}

} // namespace
