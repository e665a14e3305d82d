// The second designer's window around its page: toolbars in the four docks
// that float and dock again and come back where they were left, their
// switches under 工具 ▸ 工具栏 and the tools under 工具箱, Esc and the page
// keys, the view following a drag past its edge, the status bar's position
// display and description, sizes typed into the inspector that no size
// can hold, the text editor's bars and a first start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DialogSeam.h"
#include "MouseDrag.h"
#include "Registry.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_InsFields.h"
#include "report2/designer/FR_Insp.h"
#include "report2/toolkit/FR_Dock.h"
#include "DesignerWindowFixture.h"

namespace {

// Floats a bar by its grip, pushed along its dock past the start, as a
// hand does (the rest of such a drag belongs to the new window, which the
// test kit cannot follow: the bar's drag steps take the screen points).
void floatByGrip(TfrToolBar* bar, int dx, int dy) {
    TfrDragBox* grip = bar->DragBox();
    const TPoint from = grip->ClientToScreen(TPoint(grip->Width() / 2, grip->Height() / 2));
    bar->DragPress(from);
    bar->DragMove(TPoint(from.X + dx, from.Y + dy));
    bar->DragRelease(TPoint(from.X + dx, from.Y + dy));
}

// Drags a floating bar's window until its outline comes over dock.
void dockFloating(TfrToolBar* bar, TfrDock* dock) {
    const TPoint over = dock->ClientToScreen(TPoint(dock->Width() / 2, 0));
    bar->DragPress(bar->ClientToScreen(TPoint(30, 10)));
    bar->DragMove(over);
    bar->DragRelease(over);
}

TEST_F(DesignerWindow, theToolbarsStandInTheirDocksFloatAndComeBackWhereTheyWereLeft) {
    TPoint floatedAt;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        for (TfrToolBar* bar : {d->Panel2, static_cast<TfrToolBar*>(d->Panel3), static_cast<TfrToolBar*>(d->Panel1),
                                d->Panel6})
            EXPECT_EQ(bar->Parent(), d->frDock1) << bar->Name();
        EXPECT_EQ(d->Panel4->Parent(), d->frDock2);
        EXPECT_EQ(d->Panel5->Parent(), d->frDock4);
        EXPECT_EQ(d->frDock3->Height(), 1) << "an empty dock";
        EXPECT_EQ(d->frDock1->Height(), 79) << "three rows of 26";
        // The tools toolbar and 工具箱 offer the insert-data-fields tool.
        ASSERT_EQ(d->ToolButtons.size(), 1u);
        EXPECT_EQ(d->ToolButtons[0]->Hint(), "插入数据库字段");
        EXPECT_TRUE(d->Panel6->IsVisible());
        EXPECT_TRUE(d->MastMenu->Enabled());
        for (TMenuItem* m : {d->Pan1, d->Pan2, d->Pan3, d->Pan4, d->Pan6, d->Pan7}) EXPECT_TRUE(m->Checked());

        // The text toolbar pushed off the start of its dock floats where it
        // is let go (left of the window, over no dock); its window dragged
        // over the bottom dock docks it there.
        floatByGrip(d->Panel3, -51, 0);
        ASSERT_TRUE(d->Panel3->IsFloating());
        dockFloating(d->Panel3, d->frDock3);
        EXPECT_EQ(d->Panel3->Parent(), d->frDock3);
        EXPECT_EQ(d->frDock3->Height(), 27);
        EXPECT_EQ(d->frDock1->Height(), 53) << "the emptied row went";
        // The frame toolbar, alone in its row now, floats the same way and
        // its window is moved over the page.
        floatByGrip(d->Panel1, -(d->Panel1->Left() + 51), 0);
        ASSERT_TRUE(d->Panel1->IsFloating());
        ASSERT_TRUE(d->Panel1->FloatWindow());
        EXPECT_EQ(d->frDock1->Height(), 27) << "its row went with it";
        const TPoint over = d->PageBox->ClientToScreen(TPoint(300, 300));
        d->Panel1->DragPress(d->Panel1->ClientToScreen(TPoint(30, 10)));
        d->Panel1->DragMove(over);
        d->Panel1->DragRelease(over);
        ASSERT_TRUE(d->Panel1->IsFloating());
        EXPECT_TRUE(d->Panel1->FloatWindow()->Visible());
        floatedAt = TPoint(d->Panel1->FloatWindow()->Left(), d->Panel1->FloatWindow()->Top());
        // The toolbars work where they stand now.
        SendClick(d->PageBox, 110, 210);
        SendClick(d->Panel3->FnB1);
        EXPECT_TRUE(dynamic_cast<TfrMemoView*>(find("Memo1"))->Font.Style().Contains(fsBold));
        SendClick(d->Panel1->FrB1);
        EXPECT_EQ(find("Memo1")->FrameTyp, 8);
        SaveScreenPng(TRect(f->Left(), f->Top(), f->Left() + f->Width(), f->Top() + f->Height()),
                      BUILD_DIR "/test-output/screens/report2-designer-docks.png");

        // A switch hides the alignment toolbar and shows it again in its
        // dock.
        ChooseMenuItem(f, d->Pan6);
        EXPECT_FALSE(d->Panel5->IsVisible());
        EXPECT_FALSE(d->Pan6->Checked());
        EXPECT_EQ(d->frDock4->Width(), 1);
        ChooseMenuItem(f, d->Pan6);
        EXPECT_TRUE(d->Panel5->IsVisible());
        EXPECT_TRUE(d->Pan6->Checked());
        EXPECT_EQ(d->Panel5->Parent(), d->frDock4);
        EXPECT_EQ(d->frDock4->Width(), 27);
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        EXPECT_EQ(d->Panel3->Parent(), d->frDock3);
        EXPECT_EQ(d->frDock3->Height(), 27);
        EXPECT_EQ(d->Panel4->Parent(), d->frDock2);
        ASSERT_TRUE(d->Panel1->IsFloating());
        ASSERT_TRUE(d->Panel1->FloatWindow());
        EXPECT_TRUE(d->Panel1->FloatWindow()->Visible());
        EXPECT_EQ(TPoint(d->Panel1->FloatWindow()->Left(), d->Panel1->FloatWindow()->Top()), floatedAt);
        // Its switch hides the floating window.
        ChooseMenuItem(f, d->Pan1);
        EXPECT_FALSE(d->Panel1->FloatWindow()->Visible());
        EXPECT_FALSE(d->Pan1->Checked());
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    TRegIniFile ini(RegistryKeyRoot());
    EXPECT_TRUE(ini.ReadBool("ToolBar\\Panel1", "isFloat", false));
    EXPECT_FALSE(ini.ReadBool("ToolBar\\Panel1", "isVisible", true));
    EXPECT_EQ(ini.ReadString("ToolBar\\Panel3", "DockName", ""), "frDock3");
}

// A first start: no settings at all. The window is maximized and the
// insert-fields pane shows beside the page.
TEST_F(DesignerWindow, aFirstStartIsMaximizedAndShowsTheInsertFieldsPane) {
    {
        TRegIniFile ini(RegistryKeyRoot());
        ini.EraseSection("Form\\TfrDesignerForm");
        ini.EraseSection("Form\\TfrInsFieldsForm");
    }
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        EXPECT_EQ(f->WindowState(), wsMaximized);
        EXPECT_TRUE(d->FieldsToolWindow->Visible());
        EXPECT_TRUE(d->Pan8->Checked());
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    TRegIniFile ini(RegistryKeyRoot());
    EXPECT_TRUE(ini.ReadBool("Form\\TfrDesignerForm", "Maximized", false));
}

// A first start, with no settings at all, shows the bars as the window
// lays them out: the frame bar waits to be switched on under 工具 ▸ 工具栏
// ▸ 矩形, and once switched on it is there at the next start.
TEST_F(DesignerWindow, aFirstStartHidesTheFrameBarUntilItIsSwitchedOn) {
    std::filesystem::remove(settings);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        EXPECT_FALSE(d->Panel1->IsVisible());
        EXPECT_FALSE(d->Pan1->Checked());
        for (TfrToolBar* bar : {d->Panel2, static_cast<TfrToolBar*>(d->Panel3), d->Panel4, d->Panel5, d->Panel6})
            EXPECT_TRUE(bar->IsVisible()) << bar->Name();
        for (TMenuItem* m : {d->Pan2, d->Pan3, d->Pan4, d->Pan6, d->Pan7}) EXPECT_TRUE(m->Checked()) << m->Name();
        EXPECT_EQ(d->frDock1->Height(), 53) << "the standard and text bars' two rows";
        ChooseMenuItem(f, d->Pan1);
        EXPECT_TRUE(d->Panel1->IsVisible());
        EXPECT_TRUE(d->Pan1->Checked());
        EXPECT_EQ(d->Panel1->Parent(), d->frDock1);
    });
    frDesignReport(report.get());
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        EXPECT_TRUE(d->Panel1->IsVisible());
        EXPECT_TRUE(d->Pan1->Checked());
        EXPECT_EQ(d->Panel1->Parent(), d->frDock1);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// Esc puts the tool in hand down: the text tool's preview leaves the page
// and a click afterwards selects rather than inserts. PgDn and PgUp move
// the view by 200 pixels.
TEST_F(DesignerWindow, escEndsTheToolInHandAndThePageKeysScroll) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->ObjectButtons[1]);
        SendMouseMove(d->PageBox, 301, 302);
        ASSERT_TRUE(d->Surface.InsertPreviewShown());
        SendKey(d->PageBox, VK_ESCAPE);
        EXPECT_TRUE(d->ObjectButtons[0]->Down());
        EXPECT_FALSE(d->ObjectButtons[1]->Down());
        SendMouseMove(d->PageBox, 305, 306);
        EXPECT_FALSE(d->Surface.InsertPreviewShown());
        SendClick(d->PageBox, 305, 306);
        EXPECT_EQ(report->Pages[0]->Count(), 2) << "nothing was inserted";

        EXPECT_EQ(d->ScrollBox1->VertPosition(), 0);
        SendKey(d->PageBox, VK_NEXT);
        EXPECT_EQ(d->ScrollBox1->VertPosition(), 200);
        SendKey(d->PageBox, VK_NEXT);
        EXPECT_EQ(d->ScrollBox1->VertPosition(), 400);
        SendKey(d->PageBox, VK_PRIOR);
        EXPECT_EQ(d->ScrollBox1->VertPosition(), 200);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// A text dragged below the visible part of the page takes the view with
// it: the place it is let go stays in sight.
TEST_F(DesignerWindow, aTextDraggedBelowTheViewScrollsThePage) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // In steps a hand makes, each short enough to stay over the window.
        const int below = d->ScrollBox1->ClientHeight() + 100;
        SendClick(d->PageBox, 110, 210);
        SendDrag(d->PageBox, {110, 210}, {110, below}, 40);
        EXPECT_GT(d->ScrollBox1->VertPosition(), 0);
        const int seen = d->PageBox->Top() + below - d->ScrollBox1->VertPosition();
        EXPECT_LE(seen, d->ScrollBox1->ClientHeight());
        EXPECT_GE(seen, 0);
        EXPECT_EQ(find("Memo1")->Top, 200 + (below - 210) / 4 * 4);
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// The status bar: the place and size of the one object with their icons,
// a group's scale while it is resized, the pointer alone while the arrow
// hovers; panel 2 names the object with a band's type or its text.
TEST_F(DesignerWindow, theStatusBarShowsPlaceSizeScaleAndWhatIsSelected) {
    addSecondText()->Memo = {"借阅清单", "第二行"};
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendMouseMove(d->PageBox, 401, 402);
        EXPECT_FALSE(d->ShownPosition.Icons);
        EXPECT_EQ(d->ShownPosition.At, "401;402");
        SendClick(d->PageBox, 310, 210);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(2)->Text(), "Memo2: 借阅清单");
        EXPECT_TRUE(d->ShownPosition.Icons);
        EXPECT_EQ(d->ShownPosition.At, "300;200");
        EXPECT_EQ(d->ShownPosition.Size, "60;20");
        SendClick(d->PageBox, 20, 130);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(2)->Text(), "MasterData1: 主项数据");
        // Memo1 (100..196) and Memo2 (300..360): the group is 260 wide and
        // 20 high; its corner dragged by (260, 20) doubles both.
        SendClick(d->PageBox, 110, 210);
        SendMouseDown(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        EXPECT_EQ(d->StatusBar1->Panels()->Items(2)->Text(), "");
        SendMouseMove(d->PageBox, 360, 220);
        SendMouseDown(d->PageBox, 360, 220);
        SendMouseMove(d->PageBox, 490, 230, TShiftState{ssLeft});
        SendMouseMove(d->PageBox, 620, 240, TShiftState{ssLeft});
        EXPECT_EQ(d->ShownPosition.At, "100;200");
        EXPECT_EQ(d->ShownPosition.Scale, "% 200,200");
        SendMouseUp(d->PageBox, 620, 240);
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report2-designer-status.png");
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// The designer's units (0 pixels, 1 millimetres) as a person left them.
void useUnits(int units) {
    TRegIniFile ini(RegistryKeyRoot());
    ini.WriteInteger("Form\\TfrDesignerForm", "Units", units);
}

// The inspector's row of that name reached with the arrow keys from its
// edit box, and the text typed over its value; Return is not pressed.
void typeIntoRow(TfrInspForm* insp, const char* name, const char* typed) {
    const int row = insp->IndexOfRow(name);
    ASSERT_GE(row, 0);
    SendClick(insp->Edit);
    for (int n = 0; n < 100 && insp->CurrentRow() < row; ++n) SendKey(insp->Edit, VK_DOWN);
    for (int n = 0; n < 100 && insp->CurrentRow() > row; ++n) SendKey(insp->Edit, VK_UP);
    ASSERT_EQ(insp->CurrentRow(), row);
    SendKey(insp->Edit, 'A', TShiftState{ssCtrl});
    SendText(insp->Edit, typed);
}

// What the designer says of a typed place, size or length it refuses.
std::string refusalOf(const char* typed) {
    return std::string("“") + typed + "”不是有效的数值,或超出了位置和大小所能容纳的范围,未作修改。";
}

struct PlaceCase {
    const char* name;
    int units;
    const char* row;
    const char* typed;
    bool taken;
    // The pixels the row's property holds once taken.
    int expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
class TypedPlaces : public DesignerWindow, public testing::WithParamInterface<PlaceCase> {};

// One rule in every unit: a place may be negative, a size may not, and
// neither the place, the size nor the far edge (place plus size) may lie
// farther than a million pixels. What is refused is said in Chinese; the
// object keeps its place and size and no undo step is made.
TEST_P(TypedPlaces, areTakenOrRefusedInChineseChangingNothing) {
    const PlaceCase& c = GetParam();
    useUnits(c.units);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        TfrInspForm* insp = d->Inspector;
        SendClick(d->PageBox, 110, 210);
        const int before = find("Memo1")->GetProperty(c.row).AsInteger();
        typeIntoRow(insp, c.row, c.typed);
        if (!c.taken) {
            script.ExpectMessage("不是有效的数值", IDOK, "错误");
            SendKey(insp->Edit, VK_RETURN);
            EXPECT_EQ(script.Texts().back(), refusalOf(c.typed));
            EXPECT_EQ(find("Memo1")->GetProperty(c.row).AsInteger(), before);
            EXPECT_FALSE(d->UndoB->Enabled()) << "nothing was changed";
        } else {
            SendKey(insp->Edit, VK_RETURN);
            EXPECT_EQ(find("Memo1")->GetProperty(c.row).AsInteger(), c.expected);
            EXPECT_TRUE(d->UndoB->Enabled());
            script.ExpectMessage(question(), IDNO);
        }
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// Memo1 stands at (100, 200), 96 x 20 pixels; this designer counts a
// millimetre as 18 / 5 pixels.
INSTANTIATE_TEST_SUITE_P(
    Inspector, TypedPlaces,
    testing::Values(PlaceCase{"tooLarge", 0, "Width", "1e308", false, 0},
                    PlaceCase{"infinite", 0, "Width", "inf", false, 0},
                    PlaceCase{"negativeInfinite", 0, "Width", "-inf", false, 0},
                    PlaceCase{"notANumber", 0, "Width", "nan", false, 0},
                    PlaceCase{"pastTheIntegers", 0, "Width", "99999999999", false, 0},
                    PlaceCase{"negative", 0, "Width", "-5", false, 0},
                    PlaceCase{"negativeMillimetres", 1, "Width", "-5", false, 0},
                    PlaceCase{"tooLargeMillimetres", 1, "Width", "1e308", false, 0},
                    PlaceCase{"kilometreMillimetres", 1, "Width", "1e6", false, 0},
                    PlaceCase{"leftAtTheLargestInteger", 0, "Left", "2147483647", false, 0},
                    PlaceCase{"topAtTheLargestInteger", 0, "Top", "2147483647", false, 0},
                    PlaceCase{"farEdgePastAMillion", 0, "Left", "999905", false, 0},
                    PlaceCase{"farEdgeAtAMillion", 0, "Left", "999904", true, 999904},
                    PlaceCase{"negativeLeft", 0, "Left", "-5", true, -5},
                    PlaceCase{"negativeLeftMillimetres", 1, "Left", "-5", true, -18}),
    [](const auto& i) { return std::string(i.param.name); });

struct LengthCase {
    const char* name;
    int units;
    // Nothing selected: the page's rows; else Memo1's.
    bool page;
    const char* row;
    const char* typed;
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
class TypedLengths : public DesignerWindow, public testing::WithParamInterface<LengthCase> {};

// The page's margins and column gap and an object's frame width keep the
// rule of places and sizes, in every unit: what lies out of reach, or is
// no number, or is a negative size, is refused in Chinese; the page and
// the object keep what they held and no undo step is made.
TEST_P(TypedLengths, outOfReachAreRefusedInChineseChangingNothing) {
    const LengthCase& c = GetParam();
    useUnits(c.units);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        TfrInspForm* insp = d->Inspector;
        if (c.page)
            SendClick(d->PageBox, 400, 400);
        else
            SendClick(d->PageBox, 110, 210);
        ASSERT_EQ(d->Surface.SelectedCount(), c.page ? 0 : 1);
        TfrObject* holder = c.page ? static_cast<TfrObject*>(report->Pages[0]) : find("Memo1");
        const std::string before = VarToStr(holder->GetProperty(c.row));
        typeIntoRow(insp, c.row, c.typed);
        script.ExpectMessage("不是有效的数值", IDOK, "错误");
        SendKey(insp->Edit, VK_RETURN);
        EXPECT_EQ(script.Texts().back(), refusalOf(c.typed));
        EXPECT_EQ(VarToStr(holder->GetProperty(c.row)), before);
        EXPECT_FALSE(d->UndoB->Enabled()) << "nothing was changed";
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inspector, TypedLengths,
    testing::Values(LengthCase{"leftMarginAtTheLargestInteger", 0, true, "LeftMargin", "2147483647"},
                    LengthCase{"columnGapAtTheSmallestInteger", 0, true, "ColumnGap", "-2147483648"},
                    LengthCase{"negativeLeftMargin", 0, true, "LeftMargin", "-5"},
                    LengthCase{"hugeFrameWidth", 0, false, "FrameWidth", "1e308"},
                    LengthCase{"infiniteFrameWidth", 0, false, "FrameWidth", "inf"},
                    LengthCase{"frameWidthNotANumber", 0, false, "FrameWidth", "nan"},
                    LengthCase{"negativeFrameWidth", 0, false, "FrameWidth", "-5"},
                    LengthCase{"negativeFrameWidthMillimetres", 1, false, "FrameWidth", "-5"}),
    [](const auto& i) { return std::string(i.param.name); });

// Where a length is typed: the frame bar's width box (框线宽, in pixels,
// for the frame width), a row of Memo1's, or a row of the page's.
enum class TypedAt { WidthBox, ObjectRow, PageRow };

struct KeptCase {
    const char* name;
    TypedAt at;
    const char* row;
    const char* typed;
    bool taken;
    // What the property holds once taken, and after a save and a load.
    double expected;
};
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
class TypedKeptLengths : public DesignerWindow, public testing::WithParamInterface<KeptCase> {};

// The template keeps a frame width to a thousand pixels, in thousandths
// of a pixel past 10, and a page's paper to ten metres (36,000 pixels):
// the width box and the rows refuse in Chinese, changing nothing, what
// the template would cut, as they refuse what is out of reach; what they
// take is what the saved template gives back, in one undo step (a box
// left with the text of one of its items takes it once).
TEST_P(TypedKeptLengths, areRefusedInChineseOrTakenAsTheTemplateGivesThemBack) {
    const KeptCase& c = GetParam();
    const auto value = [&](TfrReport& r) {
        TfrObject* holder = c.at == TypedAt::PageRow ? static_cast<TfrObject*>(r.Pages[0]) : r.ObjectByName("Memo1");
        return holder->GetProperty(c.row).AsDouble();
    };
    const double before = value(*report);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        if (c.at == TypedAt::PageRow)
            SendClick(d->PageBox, 400, 400);
        else
            SendClick(d->PageBox, 110, 210);
        ASSERT_EQ(d->Surface.SelectedCount(), c.at == TypedAt::PageRow ? 0 : 1);
        TComboBox* box = d->Panel1->C4;
        if (c.at == TypedAt::WidthBox) {
            SendKey(box, 'A', TShiftState{ssCtrl});
            SendText(box, c.typed);
            ASSERT_EQ(box->GetText(), c.typed);
        } else {
            typeIntoRow(d->Inspector, c.row, c.typed);
        }
        TWinControl* typedInto = c.at == TypedAt::WidthBox ? static_cast<TWinControl*>(box) : d->Inspector->Edit;
        if (!c.taken) {
            script.ExpectMessage("不是有效的数值", IDOK, "错误");
            SendKey(typedInto, VK_RETURN);
            EXPECT_EQ(script.Texts().back(), refusalOf(c.typed));
            EXPECT_EQ(value(*report), before);
            if (c.at == TypedAt::WidthBox) {
                EXPECT_EQ(box->GetText(), "1") << "Memo1's width shows again";
            }
            EXPECT_FALSE(d->UndoB->Enabled()) << "nothing was changed";
        } else {
            SendKey(typedInto, VK_RETURN);
            EXPECT_EQ(value(*report), c.expected);
            EXPECT_EQ(d->History.UndoCount(), 1) << "one change, one step";
            SendKey(d->PageBox, 'S', TShiftState{ssCtrl});
            EXPECT_FALSE(d->IsReportModified());
        }
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    if (!c.taken) return;
    TfrReport again(nullptr);
    CurrentReport = &again;
    ASSERT_TRUE(again.ReadReportFile(file));
    EXPECT_EQ(value(again), c.expected);
    CurrentReport = report.get();
}

INSTANTIATE_TEST_SUITE_P(
    Typed, TypedKeptLengths,
    testing::Values(KeptCase{"widthBoxHuge", TypedAt::WidthBox, "FrameWidth", "1e308", false, 0},
                    KeptCase{"widthBoxInfinite", TypedAt::WidthBox, "FrameWidth", "inf", false, 0},
                    KeptCase{"widthBoxNotANumber", TypedAt::WidthBox, "FrameWidth", "nan", false, 0},
                    KeptCase{"widthBoxNegative", TypedAt::WidthBox, "FrameWidth", "-5", false, 0},
                    KeptCase{"widthBoxPastAThousand", TypedAt::WidthBox, "FrameWidth", "1000.5", false, 0},
                    KeptCase{"widthBoxAtAThousand", TypedAt::WidthBox, "FrameWidth", "1000", true, 1000},
                    KeptCase{"widthBoxOneOfItsItems", TypedAt::WidthBox, "FrameWidth", "2", true, 2},
                    KeptCase{"widthBoxInTenThousandths", TypedAt::WidthBox, "FrameWidth", "12.3456", true,
                             double(12.346f)},
                    KeptCase{"widthRowPastAThousand", TypedAt::ObjectRow, "FrameWidth", "1000.5", false, 0},
                    KeptCase{"widthRowInTenThousandths", TypedAt::ObjectRow, "FrameWidth", "12.3456", true,
                             double(12.346f)},
                    KeptCase{"paperWidthPastTenMetres", TypedAt::PageRow, "Width", "36001", false, 0},
                    KeptCase{"paperHeightPastTenMetres", TypedAt::PageRow, "Height", "36001", false, 0}),
    [](const auto& i) { return std::string(i.param.name); });

// The text editor opens over the designer with its bar of commands: word
// wrap, cut and paste, and the bottom bar hidden by its switch stays
// hidden at the next edit. A band's text gets the bottom bar alone.
TEST_F(DesignerWindow, theTextEditorHasItsBarsAndABandGetsTheBottomBarAlone) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        script.ExpectForm("TfrEditorForm", mrNone, {}, [&](TCustomForm* g) {
            auto* e = dynamic_cast<TfrEditorForm*>(g);
            ASSERT_TRUE(e);
            const TPoint middle(g->Left() + g->Width() / 2, g->Top() + g->Height() / 2);
            EXPECT_NEAR(middle.X, f->Left() + f->Width() / 2, 2);
            EXPECT_NEAR(middle.Y, f->Top() + f->Height() / 2, 2);
            EXPECT_TRUE(e->ScriptPanel->Visible());
            EXPECT_TRUE(e->Splitter->Visible());
            EXPECT_EQ(e->ScriptPanel->Height(), 43);
            EXPECT_FALSE(e->M1->WordWrap());
            SendClick(e->WordWrapBtn);
            EXPECT_TRUE(e->M1->WordWrap());
            SendKey(e->M1, 'A', TShiftState{ssCtrl});
            SendClick(e->CutBtn);
            EXPECT_EQ(e->M1->Text(), "");
            SendClick(e->PasteBtn);
            EXPECT_EQ(e->M1->Text(), "书名");
            SaveFormPng(g, BUILD_DIR "/test-output/screens/report2-designer-text-editor.png");
            SendClick(e->ScriptBtn);
            EXPECT_FALSE(e->ScriptPanel->Visible());
            EXPECT_FALSE(e->Splitter->Visible());
            SendClick(e->OkBtn);
        });
        SendKey(d->PageBox, VK_RETURN, TShiftState{ssCtrl});
        script.ExpectForm("TfrEditorForm", mrNone, {}, [&](TCustomForm* g) {
            auto* e = dynamic_cast<TfrEditorForm*>(g);
            EXPECT_FALSE(e->ScriptPanel->Visible()) << "hidden as it was left";
            EXPECT_TRUE(e->M1->WordWrap());
            SendClick(e->CancelBtn);
        });
        SendKey(d->PageBox, VK_RETURN, TShiftState{ssCtrl});
        SendClick(d->PageBox, 20, 130);
        ASSERT_TRUE(find("MasterData1")->Selected);
        script.ExpectForm("TfrEditorForm", mrNone, {}, [&](TCustomForm* g) {
            auto* e = dynamic_cast<TfrEditorForm*>(g);
            EXPECT_FALSE(e->MemoPanel->Visible());
            EXPECT_TRUE(e->ScriptPanel->Visible());
            EXPECT_TRUE(e->ScriptBtn->Down());
            SaveFormPng(g, BUILD_DIR "/test-output/screens/report2-designer-text-editor-band.png");
            SendClick(e->BtnOK);
        });
        SendKey(d->PageBox, VK_RETURN, TShiftState{ssCtrl});
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
