// The library's flat check box and bit button, as shown on screen and as
// typed at and clicked.
#include "vq/controls/VqStdCtrls.h"

#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

namespace {

// Each control is created with the form as owner and then parented to it in SetUp. The edits above
// and below the check box give the focus keys a control to move to in each direction.
class FlatControls : public ::testing::Test {
protected:
    // Declared first because the members after it pass &form to their constructors, and members
    // are built in declaration order.
    TForm form{nullptr};
    TEdit* before = new TEdit(&form);
    TVQCheckBox* box = new TVQCheckBox(&form);
    TEdit* after = new TEdit(&form);
    TVQBitBtn* button = new TVQBitBtn(&form);
    void SetUp() override {
        form.SetBounds(100, 100, 300, 200);
        before->SetName("EdtBefore");
        before->SetParent(&form);
        before->SetBounds(10, 10, 100, 21);
        box->SetName("ChkSubClasses");
        box->SetParent(&form);
        box->SetBounds(10, 40, 140, 21);
        box->SetCaption("包含子类");
        after->SetName("EdtAfter");
        after->SetParent(&form);
        after->SetBounds(10, 70, 100, 21);
        button->SetName("BtnOk");
        button->SetParent(&form);
        button->SetBounds(10, 110, 75, 25);
        button->SetCaption("确定");
    }
    // Grabs the control as it is shown and reads one pixel. ColorToRGB turns system colour
    // constants into plain RGB so the two sides compare. EXPECT_TRUE records a failed grab but
    // still reads the bitmap.
    TColor shown(TControl* c, int x, int y) {
        TBitmap b;
        EXPECT_TRUE(GrabShown(c, &b));
        return ColorToRGB(b.Canvas()->Pixels(x, y));
    }
};

struct BoxRow {
    const char* name;
    TCheckBoxState state;
    bool enabled;
    TColor inside; // at the box's inner top-left
    TColor middle; // where the tick crosses, or the grayed square
};

class FlatCheckBox : public FlatControls, public ::testing::WithParamInterface<BoxRow> {};

TEST_P(FlatCheckBox, drawsAFlatFramedBox) {
    const BoxRow& row = GetParam();
    // Set on every row but needed only by the grayed one.
    box->SetAllowGrayed(true);
    box->SetState(row.state);
    box->SetEnabled(row.enabled);
    ShowAndActivate(&form);
    // Offsets from the box rectangle: column Left at Top + 6 is the frame, (Left + 1, Top + 1) is
    // the first inner pixel, and (Left + 5, Top + 8) lies on the tick. (Right + 1, Top - 1) is
    // just outside the box diagonally and must still be the control's own colour.
    const TRect b = box->BoxRect();
    EXPECT_EQ(shown(box, b.Left, b.Top + 6), ColorToRGB(clBtnShadow)) << "a one-pixel frame";
    EXPECT_EQ(shown(box, b.Left + 1, b.Top + 1), ColorToRGB(row.inside));
    EXPECT_EQ(shown(box, b.Left + 5, b.Top + 8), ColorToRGB(row.middle));
    EXPECT_EQ(shown(box, b.Right + 1, b.Top - 1), ColorToRGB(box->Color())) << "no raised edge around it";
}

// The disabled row uses the checked state, so its middle pixel shows the tick in clGrayText on a
// clBtnFace inside.
INSTANTIATE_TEST_SUITE_P(
    Rows, FlatCheckBox,
    ::testing::Values(BoxRow{"uncheckedIsEmpty", cbUnchecked, true, clWindow, clWindow},
                      BoxRow{"checkedShowsTheTick", cbChecked, true, clWindow, clWindowText},
                      BoxRow{"grayedShowsAFilledSquare", cbGrayed, true, clWindow, clGrayText},
                      BoxRow{"disabledIsFaceColoured", cbChecked, false, clBtnFace, clGrayText}),
    RowName());

// Down and Enter move on, Up moves back; keypad plus and Ctrl toggle.
TEST_F(FlatControls, checkBoxKeysMoveTheFocusAndToggle) {
    // ProcessEvents after SetFocus lets the focus change arrive before any key is sent.
    ShowAndActivate(&form);
    box->SetFocus();
    ProcessEvents();
    // The box starts unchecked, so keypad plus checks it and Ctrl unchecks it again.
    SendKey(box, VK_ADD);
    EXPECT_TRUE(box->Checked());
    SendKey(box, VK_CONTROL);
    EXPECT_FALSE(box->Checked());
    SendKey(box, VK_DOWN);
    EXPECT_TRUE(after->Focused());
    // Down moved the focus away, so it is put back on the box before the next key.
    box->SetFocus();
    ProcessEvents();
    SendKey(box, VK_UP);
    EXPECT_TRUE(before->Focused());
    box->SetFocus();
    ProcessEvents();
    SendKey(box, VK_RETURN);
    EXPECT_TRUE(after->Focused());
    // Ctrl left it unchecked, so a toggle by Enter would show here as checked.
    EXPECT_FALSE(box->Checked()) << "Enter moves on without toggling";
}

// The bevel gives way to a one-pixel frame on the face; held down, the
// frame is sunken.
TEST_F(FlatControls, bitButtonIsFlatAndSinksWhileHeld) {
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    ShowAndActivate(&form);
    const int midY = button->Height() / 2, w = button->Width(), h = button->Height();
    // Unpressed, columns 0 and w - 1 are the shadow frame, and columns 1 and 2 are already face,
    // with no bevel inside the frame.
    EXPECT_EQ(shown(button, 0, midY), ColorToRGB(clBtnShadow));
    EXPECT_EQ(shown(button, w - 1, midY), ColorToRGB(clBtnShadow));
    EXPECT_EQ(shown(button, 1, midY), ColorToRGB(clBtnFace));
    EXPECT_EQ(shown(button, 2, midY), ColorToRGB(clBtnFace));
    SendMouseDown(button, w / 2, midY);
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(shown(button, 0, midY), ColorToRGB(clBtnShadow));
    // Held down, the right edge turns to the highlight colour while the left stays shadow, which
    // is the sunken look.
    EXPECT_EQ(shown(button, w - 1, midY), ColorToRGB(clBtnHighlight));
    SendMouseUp(button, w / 2, midY);
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(clicks, 1);
    // The screenshot is taken with the box checked so the picture shows the tick.
    const std::string dir = BUILD_DIR "/test-output/screens/";
    ForceDirectories(dir);
    box->SetChecked(true);
    EXPECT_TRUE(SaveFormPng(&form, dir + "vq-flat-check-box-and-button.png"));
    EXPECT_EQ(h, 25);
}

} // namespace
