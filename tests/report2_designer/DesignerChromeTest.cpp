// The second designer's window dressing: the menus show the pictures of the
// buttons they share commands with (greyed while disabled), the help tool
// asks for the topic of the button pressed after it, the closed font box
// marks a scalable face, the status bar gives a picture's scale against
// its own size, the text and frame bars show pictures, and a registered
// tool its own. Pictures on screen are read back by ImageMagick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "DesignerWindowFixture.h"
#include "Screen.h"
#include "TestKit.h"
#include "support/ReportOutput.h"
#include "support/ScreenShot.h"

namespace {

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
        const Shot shot = ShootScreen(menu, "report2-designer-edit-menu-alone");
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
        EXPECT_GE(rowOfPicture(ShootScreen(popup, "report2-designer-page-menu"), d->CutB), 0);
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
        EXPECT_GT(navyPixels(ShootScreen(ScreenRect(box), "report2-designer-font-box-marked"), 20), 0);
        // Two texts selected: the box names no face.
        SendMouseDown(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        ASSERT_EQ(box->GetText(), "");
        EXPECT_EQ(navyPixels(ShootScreen(ScreenRect(box), "report2-designer-font-box-empty"), 20), 0);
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

// Where within area of the shot (all of it when empty) the glyph stands
// whole, its see-through pixels left out of the match; {-1, -1} when
// nowhere.
TPoint placeOfPicture(const Shot& s, TBitmap* g, TRect area = {}) {
    if (!g || g->Empty()) return {-1, -1};
    if (IsRectEmpty(area)) area = TRect(0, 0, s.Width, s.Height);
    TCanvas* c = g->Canvas();
    const TColor key = c->Pixels(0, g->Height() - 1);
    for (int y = std::max(0, area.Top); y + g->Height() <= std::min(s.Height, area.Bottom); ++y)
        for (int x = std::max(0, area.Left); x + g->Width() <= std::min(s.Width, area.Right); ++x) {
            bool same = true;
            for (int j = 0; same && j < g->Height(); ++j)
                for (int i = 0; same && i < g->Width(); ++i) {
                    const TColor p = c->Pixels(i, j);
                    same = p == key || p == s.At(x + i, y + j);
                }
            if (same) return {x, y};
        }
    return {-1, -1};
}

bool samePixels(TBitmap* a, TBitmap* b) {
    if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x)
            if (a->Canvas()->Pixels(x, y) != b->Canvas()->Pixels(x, y)) return false;
    return true;
}

// The text and frame bars show a picture on every button, no word: each
// its own picture, standing whole on the button on the screen while the
// bar is enabled. A colour button's picture carries the colour chosen
// from the palette (red, the table's colour 10) in the bar at its foot,
// where the colour also went to the text.
TEST_F(DesignerWindow, theTextAndFrameBarsShowAPictureOnEveryButton) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        TfrTextToolbar* text = d->Panel3;
        TfrFrameToolbar* frame = d->Panel1;
        const std::vector<TSpeedButton*> buttons = {
            text->AlB1,  text->AlB2,  text->AlB3,  text->AlB8,  text->AlB4,  text->AlB6,  text->AlB5,
            text->AlB7,  text->FnB1,  text->FnB2,  text->FnB3,  text->ClB2,  text->HlB1,  frame->FrB1,
            frame->FrB2, frame->FrB3, frame->FrB4, frame->FrB5, frame->FrB6, frame->ClB1, frame->ClB3,
            frame->StB1};
        const TRect dock = ScreenRect(d->frDock1);
        const Shot bars = ShootScreen(dock, "report2-designer-text-frame-bars");
        ASSERT_FALSE(bars.Pixels.empty());
        for (size_t i = 0; i < buttons.size(); ++i) {
            TSpeedButton* b = buttons[i];
            SCOPED_TRACE(b->Name());
            EXPECT_EQ(b->Caption(), "") << "a picture, not a word";
            ASSERT_TRUE(b->Glyph() && !b->Glyph()->Empty());
            EXPECT_EQ(b->Glyph()->Width(), 16);
            EXPECT_EQ(b->Glyph()->Height(), 16);
            ASSERT_TRUE(b->Enabled());
            TRect on = ScreenRect(b);
            OffsetRect(on, -dock.Left, -dock.Top);
            EXPECT_GE(placeOfPicture(bars, b->Glyph(), on).X, 0) << "the picture stands on the button";
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(samePixels(b->Glyph(), buttons[j]->Glyph())) << "looks like " << buttons[j]->Name();
        }

        SendClick(frame->ClB1);
        ASSERT_TRUE(d->ColorSelector->Visible());
        SendClick(d->ColorSelector->Button(10));
        EXPECT_EQ(find("Memo1")->FillColor, clRed);
        const Shot fill = ShootScreen(ScreenRect(frame->ClB1), "report2-designer-fill-red");
        const TPoint at = placeOfPicture(fill, frame->ClB1->Glyph());
        ASSERT_GE(at.X, 0);
        for (int x = 1; x < 15; ++x) EXPECT_EQ(fill.At(at.X + x, at.Y + 14), clRed) << x;
        EXPECT_NE(fill.At(at.X + 7, at.Y + 4), clRed) << "the picture above the bar";
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// A 16 x 16 bitmap file: a red field with a blue cross, olive in the
// bottom-left corner where the bar shows through.
std::string crossPicture() {
    TBitmap b;
    b.SetSize(16, 16);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clRed);
    c->FillRect(TRect(0, 0, 16, 16));
    c->Brush()->SetColor(clBlue);
    c->FillRect(TRect(7, 1, 9, 15));
    c->FillRect(TRect(1, 7, 15, 9));
    c->SetPixels(0, 15, clOlive);
    TMemoryStream m;
    b.SaveToStream(m);
    return m.Bytes();
}

// A tool registered with a picture shows the picture on its button and
// beside its item under 工具箱, and runs from either; one without a
// picture keeps its caption on the button.
TEST_F(DesignerWindow, aRegisteredToolShowsItsPictureOnItsButtonAndItsMenuItem) {
    const std::vector<TfrToolsInfo> before = DesignerTools();
    int counted = 0, plain = 0;
    ASSERT_TRUE(RegisterDesignerTool({"统计图书", crossPicture(), [&] { ++counted; }}));
    ASSERT_TRUE(RegisterDesignerTool({"打印标签", "", [&] { ++plain; }}));
    TBitmap expected;
    {
        TMemoryStream m;
        m.WriteBuffer(crossPicture());
        m.SetPosition(0);
        expected.LoadFromStream(m);
    }
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        ASSERT_EQ(d->ToolButtons.size(), 3u);
        TSpeedButton* pictured = d->ToolButtons[1];
        TSpeedButton* captioned = d->ToolButtons[2];
        EXPECT_EQ(pictured->Hint(), "统计图书");
        EXPECT_EQ(pictured->Caption(), "");
        ASSERT_TRUE(pictured->Glyph());
        EXPECT_TRUE(samePixels(pictured->Glyph(), &expected));
        EXPECT_GE(placeOfPicture(ShootScreen(ScreenRect(pictured), "report2-designer-tool-pictured"), &expected).X, 0);
        EXPECT_EQ(captioned->Caption(), "打印");
        EXPECT_TRUE(!captioned->Glyph() || captioned->Glyph()->Empty());
        SendClick(pictured);
        EXPECT_EQ(counted, 1);
        SendClick(captioned);
        EXPECT_EQ(plain, 1);

        ChooseMenuItem(f, d->MastMenu);
        const TRect menu = OpenMenuRect();
        ASSERT_FALSE(IsRectEmpty(menu));
        SaveFormPng(f, OutputFolder("screens") + "report2-designer-tools-menu.png");
        const Shot shot = ShootScreen(menu, "report2-designer-tools-menu-alone");
        const int insertFields = rowOfPicture(shot, d->ToolButtons[0]);
        const int tool = rowOfPicture(shot, pictured);
        EXPECT_GE(insertFields, 0);
        EXPECT_GT(tool, insertFields) << "on its own row, below the insert-fields tool";
        ClickMenuItem("统计图书");
        EXPECT_EQ(counted, 2);
    });
    frDesignReport(report.get());
    DesignerTools() = before;
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
