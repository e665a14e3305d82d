// The text toolbar's font name box and the frame toolbar's line styles: the
// recent fonts as the registry keeps them (a font no longer installed
// dropped, its slot cleared; five at most, newest first, a font chosen
// again moved up, not listed twice), a font chosen in the box going to the
// selected text and to the top of the list, a double click on the box
// bringing the font dialog, and a line style chosen from the panel StB1
// drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesignerWindowFixture.h"
#include "Registry.h"
#include "Screen.h"
#include "TestKit.h"
#include "designkit/FontNameBox.h"

namespace {

using designkit::TRecentFont;

const std::string kKey = "\\Software\\Zelvora\\MRUFont";

std::vector<std::string> names(const std::vector<TRecentFont>& fonts) {
    std::vector<std::string> out;
    for (const TRecentFont& f : fonts) out.push_back(f.Name);
    return out;
}

TEST_F(DesignerWindow, aRecentFontNoLongerInstalledIsDroppedAndItsSlotCleared) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("Font0", "Serif A");
        reg.WriteInteger("FontType0", 4);
        reg.WriteString("Font1", "Gone Font");
        reg.WriteInteger("FontType1", 4);
        reg.WriteString("Font2", "Serif B");
        reg.WriteInteger("FontType2", 4);
    }
    const auto recent = designkit::LoadRecentFonts(kKey, {"Serif A", "Serif B", "Sans C"});
    EXPECT_EQ(names(recent), (std::vector<std::string>{"Serif A", "Serif B"}));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("Font1"), "Serif B");
    EXPECT_EQ(reg.ReadString("Font2"), "");
    EXPECT_EQ(reg.ReadInteger("FontType2"), 0);
    EXPECT_EQ(reg.ReadString("Font4"), "");
    EXPECT_EQ(reg.ReadInteger("FontType4"), 0);
}

TEST(RecentFonts, sixChoicesKeepTheLastFiveNewestFirstAndAChoiceAgainMovesUp) {
    std::vector<TRecentFont> recent;
    for (const char* n : {"A", "B", "C", "D", "E", "F"}) designkit::ChooseRecentFont(recent, {n, 4});
    EXPECT_EQ(names(recent), (std::vector<std::string>{"F", "E", "D", "C", "B"}));
    designkit::ChooseRecentFont(recent, {"C", 4});
    EXPECT_EQ(names(recent), (std::vector<std::string>{"C", "F", "E", "D", "B"}));
}

TEST_F(DesignerWindow, aFontChosenInTheBoxGoesToTheTextAndToTheTopOfTheList) {
    TStrings* fonts = Screen->Fonts();
    ASSERT_GE(fonts->Count(), 2);
    const std::string chosen = fonts->Strings(fonts->Count() - 1);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        designkit::TFontNameBox* box = d->Panel3->C2;
        EXPECT_EQ(box->RecentCount(), 0);
        SendClick(d->PageBox, 110, 210);
        SendClick(box);
        SendKey(box, 'A', TShiftState{ssCtrl});
        SendText(box, chosen);
        SendKey(box, VK_RETURN);
        EXPECT_EQ(static_cast<TfrMemoView*>(find("Memo1"))->Font.Name(), chosen);
        EXPECT_EQ(box->RecentCount(), 1);
        EXPECT_EQ(box->Items()->Strings(0), chosen);
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("Font0"), chosen);
    EXPECT_EQ(reg.ReadInteger("FontType0"), designkit::kScalableFont);
}

// A double click on the font name box asks for the font dialog, preset
// with the topmost text's font. The face chosen there reaches every
// selected text, each keeping its own size, and one undo takes it back
// from all of them.
TEST_F(DesignerWindow, aDoubleClickOnTheFontNameBoxOpensTheFontDialogForTheSelection) {
    twoTextsInTwoFonts();
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 310, 210);
        SendMouseDown(d->PageBox, 110, 210, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->PageBox, 110, 210, mbLeft, TShiftState{ssShift});
        ASSERT_TRUE(d->Panel3->C2->Enabled());
        ASSERT_FALSE(d->UndoB->Enabled());
        const size_t shown = script.Shown().size();
        script.ExpectFont({{"Name", "宋体"}});
        SendDoubleClick(d->Panel3->C2);
        ASSERT_EQ(script.Shown().size(), shown + 1);
        EXPECT_EQ(script.Shown().back().Kind, TSeamKind::FontDialog);
        auto* m1 = dynamic_cast<TfrMemoView*>(find("Memo1"));
        auto* m2 = dynamic_cast<TfrMemoView*>(find("Memo2"));
        EXPECT_EQ(m1->Font.Name(), "宋体");
        EXPECT_EQ(m2->Font.Name(), "宋体");
        EXPECT_EQ(m1->Font.Size(), 9);
        EXPECT_EQ(m2->Font.Size(), 12);
        ASSERT_TRUE(d->UndoB->Enabled());
        SendClick(d->UndoB);
        m1 = dynamic_cast<TfrMemoView*>(find("Memo1"));
        m2 = dynamic_cast<TfrMemoView*>(find("Memo2"));
        EXPECT_EQ(m1->Font.Name(), "Arial");
        EXPECT_EQ(m2->Font.Name(), "Courier New");
        EXPECT_FALSE(d->UndoB->Enabled()) << "one step";
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, aLineStyleFromThePanelGoesToTheSelectionAndThePanelGoes) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        SendClick(d->Panel1->StB1);
        ASSERT_TRUE(d->Panel1->LinePanel->Visible());
        SendClick(FindControl(f, "StyleB6"));
        EXPECT_FALSE(d->Panel1->LinePanel->Visible());
        EXPECT_EQ(find("Memo1")->FrameStyle, 5) << "double";
        SendClick(d->Panel1->StB1);
        SendClick(d->Panel1->StB1);
        EXPECT_FALSE(d->Panel1->LinePanel->Visible()) << "a second press takes it away";
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// Opened, the font list shows the sample of the font it stands on beside
// the box's bottom right corner, in that font; going down the list the
// sample follows; closed, the sample goes.
TEST_F(DesignerWindow, theOpenFontListShowsTheSampleOfTheFontItStandsOn) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        designkit::TFontNameBox* box = d->Panel3->C2;
        SendClick(d->PageBox, 110, 210);
        // The first installed face, chosen: the newest of the recent fonts.
        const std::string current = Screen->Fonts()->Strings(0);
        SendClick(box);
        SendKey(box, 'A', TShiftState{ssCtrl});
        SendText(box, current);
        SendKey(box, VK_RETURN);
        const int at = box->Items()->IndexOf(current);
        ASSERT_EQ(at, 0) << current;
        ASSERT_LT(at + 1, box->Items()->Count());
        SendKey(box, VK_DOWN, TShiftState{ssAlt});
        ASSERT_TRUE(box->Preview());
        ASSERT_TRUE(box->Preview()->Visible());
        EXPECT_FALSE(box->DroppedUp());
        // At the bottom right corner, or left of the box where the screen
        // ends first.
        const TPoint corner = box->ClientToScreen(TPoint(box->Width(), box->Height()));
        const int left = corner.X + 200 <= Screen->Width() ? corner.X : corner.X - box->Width() - 201;
        EXPECT_EQ(box->Preview()->Left(), left);
        EXPECT_EQ(box->Preview()->Top(), corner.Y);
        EXPECT_EQ(box->Preview()->Panel->Caption(), current);
        EXPECT_EQ(box->Preview()->Panel->Font()->Name(), current);
        EXPECT_EQ(box->Preview()->Panel->Font()->Size(), 18);
        SaveScreenPng(TRect(f->Left(), f->Top(), f->Left() + f->Width(), f->Top() + f->Height()),
                      BUILD_DIR "/test-output/screens/report2-designer-font-sample.png");
        // The open list holds the keyboard, as it does for a person.
        SendKeyToOpenList(box, VK_DOWN);
        const std::string next = box->Items()->Strings(at + 1);
        EXPECT_EQ(box->Preview()->Panel->Caption(), next);
        EXPECT_EQ(box->Preview()->Panel->Font()->Name(), next);
        SendKeyToOpenList(box, VK_ESCAPE);
        EXPECT_FALSE(box->Preview()->Visible());
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// A font box near the screen's bottom right corner: its list opens upward
// and the sample stands above the box, left of it.
TEST_F(DesignerWindow, nearTheScreensCornerTheSampleStandsAboveAndLeftOfTheBox) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(Screen->Width() - 180, Screen->Height() - 40, 170, 30);
    auto* box = new designkit::TFontNameBox(&form);
    box->SetParent(&form);
    box->SetBounds(5, 4, 150, 22);
    box->PopulateFonts();
    box->SetItemIndex(0);
    ShowAndActivate(&form);
    SendKey(box, VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(box->Preview());
    ASSERT_TRUE(box->Preview()->Visible());
    EXPECT_TRUE(box->DroppedUp());
    const TPoint topLeft = box->ClientToScreen(TPoint(0, 0));
    EXPECT_EQ(box->Preview()->Top() + box->Preview()->Height(), topLeft.Y);
    EXPECT_EQ(box->Preview()->Left() + box->Preview()->Width(), topLeft.X - 1);
    SendKeyToOpenList(box, VK_ESCAPE);
    EXPECT_FALSE(box->Preview()->Visible());
}

} // namespace
