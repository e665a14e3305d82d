// The second designer's window dressing: the menus show the pictures of the
// buttons they share commands with (greyed while disabled), the help tool
// asks for the topic of the button pressed after it, the closed font box
// marks a scalable face, and the status bar gives a picture's scale
// against its own size. Pictures on screen are read back by ImageMagick.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "DesignerWindowFixture.h"
#include "Screen.h"
#include "TestKit.h"
#include "support/ReportOutput.h"

namespace {

// What was on the screen within area, as ImageMagick reads the shot back.
struct Shot {
    int Width = 0, Height = 0;
    std::vector<TColor> Pixels;
    TColor At(int x, int y) const { return Pixels[size_t(y * Width + x)]; }
};

Shot shoot(const TRect& area, const std::string& name) {
    const std::string png = OutputFolder("screens") + name + ".png";
    const std::string raw = OutputFolder("screens") + name + ".rgb";
    Shot s;
    if (!SaveScreenPng(area, png)) return s;
    CommandOutput("convert '" + png + "' -depth 8 'rgb:" + raw + "'");
    std::ifstream in(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(raw.c_str());
    s.Width = area.Right - area.Left;
    s.Height = area.Bottom - area.Top;
    if (bytes.size() != size_t(s.Width * s.Height * 3)) return Shot{};
    for (size_t i = 0; i < bytes.size(); i += 3)
        s.Pixels.push_back(TColor(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8 | uint8_t(bytes[i + 2]) << 16));
    return s;
}

// The row of the shot where the button's picture stands whole near the left
// edge (its see-through pixels left out of the match); -1 when nowhere.
int rowOfPicture(const Shot& s, TSpeedButton* button) {
    TBitmap* g = button->Glyph();
    if (!g || g->Empty()) return -1;
    TCanvas* c = g->Canvas();
    const TColor key = c->Pixels(0, g->Height() - 1);
    for (int y = 0; y + g->Height() <= s.Height; ++y)
        for (int x = 0; x < 12 && x + g->Width() <= s.Width; ++x) {
            bool same = true;
            for (int j = 0; same && j < g->Height(); ++j)
                for (int i = 0; same && i < g->Width(); ++i) {
                    const TColor p = c->Pixels(i, j);
                    same = p == key || p == s.At(x + i, y + j);
                }
            if (same) return y;
        }
    return -1;
}

TRect screenRect(TControl* c) {
    const TPoint at = c->ClientToScreen(TPoint(0, 0));
    return Bounds(at.X, at.Y, c->Width(), c->Height());
}

// A picture object holding a 30 x 40 bitmap.
TfrView* addPicture(TfrReport& report, const TRect& r) {
    auto* p = static_cast<TfrPictureView*>(report.Pages[0]->Add(CreateReportObject(gtPicture, "")));
    p->Name = "Picture1";
    p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    TBitmap b;
    b.SetSize(30, 40);
    b.Canvas()->Brush()->SetColor(clRed);
    b.Canvas()->FillRect(TRect(0, 0, 30, 40));
    TMemoryStream m;
    b.SaveToStream(m);
    p->PictureKind = frpkBitmap;
    p->PictureBytes = m.Bytes();
    return p;
}

// The Edit menu, opened from the bar with one text selected: each command
// that has a button shows the button's picture on its own row, in the
// menu's order; Undo, disabled, shows its picture greyed, not as it is.
// The page's context menu shows Cut's picture too.
TEST_F(DesignerWindow, theMenusShowTheirButtonsPictures) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        ASSERT_TRUE(d->N11->Enabled());
        ASSERT_FALSE(d->N46->Enabled());
        ChooseMenuItem(f, d->N11->Parent());
        const TRect menu = OpenMenuRect();
        ASSERT_FALSE(IsRectEmpty(menu));
        SaveFormPng(f, OutputFolder("screens") + "report2-designer-edit-menu.png");
        const Shot shot = shoot(menu, "report2-designer-edit-menu-alone");
        ASSERT_FALSE(shot.Pixels.empty());
        int last = -1;
        for (TSpeedButton* b : {d->CutB, d->CopyB, d->SelAllB, d->PgB1, d->PgB4, d->ZB1, d->ZB2}) {
            SCOPED_TRACE(b->Name());
            const int row = rowOfPicture(shot, b);
            ASSERT_GE(row, 0) << "the picture is on the menu";
            EXPECT_GT(row, last) << "below the one before";
            last = row;
        }
        EXPECT_EQ(rowOfPicture(shot, d->UndoB), -1) << "greyed while disabled";
        SendKeyToMenu(VK_ESCAPE);

        SendClick(d->PageBox, 110, 210, mbRight);
        const TRect popup = OpenMenuRect();
        ASSERT_FALSE(IsRectEmpty(popup));
        EXPECT_GE(rowOfPicture(shoot(popup, "report2-designer-page-menu"), d->CutB), 0);
        SendKeyToMenu(VK_ESCAPE);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

struct HelpCase {
    const char* button;
    int topic;
};

// After the help button a press on a bar's button asks for its topic (tag
// + 400, the objects bar's tag + 430) instead of running it; the help file
// does not ship, so the person is told it is missing. Shift+F1 is the
// help button, a second press on the button gives up, F1 asks for the
// contents.
TEST_F(DesignerWindow, theHelpToolAsksForTheTopicOfTheButtonPressedAfterIt) {
    const HelpCase cases[] = {{"CutB", 444}, {"Align1", 460}, {"FnB1", 409}, {"OB1", 429}, {"OB4", 431}};
    // The text toolbar owns its buttons.
    auto button = [](TfrDesignerForm* d, const char* name) -> TSpeedButton* {
        if (auto* b = dynamic_cast<TSpeedButton*>(d->FindComponent(name))) return b;
        return dynamic_cast<TSpeedButton*>(d->Panel3->FindComponent(name));
    };
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        for (const HelpCase& c : cases) {
            SCOPED_TRACE(c.button);
            TSpeedButton* b = button(d, c.button);
            ASSERT_TRUE(b);
            SendClick(d->HelpBtn);
            ASSERT_TRUE(d->HelpMode());
            EXPECT_TRUE(d->HelpBtn->Down());
            const size_t shown = script.Shown().size();
            script.ExpectMessage("帮助文件不存在：", IDOK, "信息");
            SendClick(b);
            ASSERT_EQ(script.Shown().size(), shown + 1);
            EXPECT_NE(script.Shown().back().Text.find("FRuser.hlp"), std::string::npos);
            EXPECT_EQ(d->LastHelpContext, c.topic);
            EXPECT_FALSE(d->HelpMode());
            EXPECT_FALSE(d->HelpBtn->Down());
        }
        ASSERT_TRUE(find("Memo1")) << "Cut did not run";
        EXPECT_EQ(d->Surface.Tool, dtSelect) << "nor did the picture tool";

        SendKey(d->PageBox, VK_F1, TShiftState{ssShift});
        EXPECT_TRUE(d->HelpMode());
        EXPECT_TRUE(d->HelpBtn->Down());
        SendClick(d->HelpBtn);
        EXPECT_FALSE(d->HelpMode());
        EXPECT_FALSE(d->HelpBtn->Down());

        const size_t shown = script.Shown().size();
        script.ExpectMessage("帮助文件不存在：", IDOK, "信息");
        SendKey(d->PageBox, VK_F1);
        EXPECT_EQ(script.Shown().size(), shown + 1);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

int navyPixels(const Shot& s, int columns) {
    int n = 0;
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < columns && x < s.Width; ++x) n += s.At(x, y) == clNavy;
    return n;
}

// The closed font box marks a scalable face left of its name, as the list
// does, and shows no mark while it names none.
TEST_F(DesignerWindow, theClosedFontBoxMarksAScalableFace) {
    TStrings* fonts = Screen->Fonts();
    ASSERT_GE(fonts->Count(), 1);
    const std::string face = fonts->Strings(fonts->Count() - 1);
    dynamic_cast<TfrMemoView*>(find("Memo1"))->Font.SetName(face);
    addSecondText();
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        designkit::TFontNameBox* box = d->Panel3->C2;
        SendClick(d->PageBox, 110, 210);
        ASSERT_EQ(box->GetText(), face);
        ASSERT_TRUE(box->FontType(box->Items()->IndexOf(face)) & designkit::kScalableFont);
        EXPECT_GT(navyPixels(shoot(screenRect(box), "report2-designer-font-box-marked"), 20), 0);
        // Two texts selected: the box names no face.
        SendMouseDown(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        ASSERT_EQ(box->GetText(), "");
        EXPECT_EQ(navyPixels(shoot(screenRect(box), "report2-designer-font-box-empty"), 20), 0);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// A selected picture's scale: its size against its bitmap's, in whole
// percent cut down (100 x 50 over 30 x 40 is 333 and 125); a pixel wider
// is 336. A text has no scale.
TEST_F(DesignerWindow, theStatusBarGivesAPicturesScaleAgainstItsOwnSize) {
    addPicture(*report, Bounds(400, 300, 100, 50));
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 450, 325);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(2)->Text(), "Picture1");
        EXPECT_EQ(d->ShownPosition.Size, "100;50");
        EXPECT_EQ(d->ShownPosition.Scale, "% 333,125");
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssShift});
        EXPECT_EQ(d->ShownPosition.Scale, "% 336,125");
        SendClick(d->PageBox, 110, 210);
        EXPECT_EQ(d->ShownPosition.Scale, "");
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
