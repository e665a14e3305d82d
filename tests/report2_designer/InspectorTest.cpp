// The second designer's inspector: how a row shows a value and reads its
// text back, the double-click on a value, a refill keeping the current row
// by name, the divider's limit; and in the designer window the rows of one
// text, of two and of the page, a width typed in millimetres, a rename, a
// text that is no number, and the page's type on a page with objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesignerWindowFixture.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "report2/designer/FR_Insp.h"
#include "support/TestNames.h"

namespace {

using namespace designkit;

// The two tables are parallel: the name at each index shows the value at that index, so value 2
// shows as Center.
const std::vector<std::string> kAlign = {"Left", "Right", "Center"};
const std::vector<Variant> kAlignValues = {0, 1, 2};

struct ShownCase {
    std::string name;
    uint16_t type;
    Variant value;
    std::string shown;
};

class InspectorShows : public testing::TestWithParam<ShownCase> {};

// Only an enumeration row gets the name and value tables; other kinds get empty ones, so
// DisplayText formats by the row's kind alone.
TEST_P(InspectorShows, theValueAsItsKindWritesIt) {
    const ShownCase& c = GetParam();
    TfrInspForm insp(nullptr);
    const bool e = c.type & inspEnum;
    insp.AddRow("P", c.value, nullptr, e ? kAlignValues : std::vector<Variant>{},
                e ? kAlign : std::vector<std::string>{}, c.type);
    EXPECT_EQ(insp.DisplayText(0), c.shown);
}

// 255 shows its colour name, 0x123456 matches no name and shows as "$" and six hex digits,
// 0x1FFFFFFF shows clTransparent; a real shows two decimals, 1 shows True, enumeration value 2
// shows Center.
INSTANTIATE_TEST_SUITE_P(Rows, InspectorShows,
                         testing::Values(ShownCase{"redByName", inspColor, Variant(255), "clRed"},
                                         ShownCase{"colourOutsideTheTable", inspColor, Variant(0x123456), "$123456"},
                                         ShownCase{"noColour", inspColor, Variant(0x1FFFFFFF), "clTransparent"},
                                         ShownCase{"realTwoDecimals", inspFloat, Variant(2.5), "2.50"},
                                         ShownCase{"booleanFromOne", inspBoolean, Variant(1), "True"},
                                         ShownCase{"enumerationByValue", inspEnum, Variant(2), "Center"},
                                         ShownCase{"textAsItIs", inspString, Variant("Memo1"), "Memo1"}),
                         RowName());

struct ReadCase {
    std::string name;
    uint16_t type;
    std::string text;
    int value;
};

class InspectorReads : public testing::TestWithParam<ReadCase> {};

// The row holds text, as after typing, and GetRowValue converts it by the row's kind; boolean rows
// are compared as booleans, the rest as integers.
TEST_P(InspectorReads, theTextAsAValueOfItsKind) {
    const ReadCase& c = GetParam();
    TfrInspForm insp(nullptr);
    insp.AddRow("P", Variant(c.text), nullptr, {}, {}, c.type);
    const Variant v = insp.GetRowValue(0);
    if (c.type & inspBoolean)
        EXPECT_EQ(v.AsBoolean(), c.value != 0);
    else
        EXPECT_EQ(v.AsInteger(), c.value);
}

// Colour names match in any case and "$" text reads as hex; "0", empty text and "false" in any
// case read as false, any other word as true.
INSTANTIATE_TEST_SUITE_P(Rows, InspectorReads,
                         testing::Values(ReadCase{"colourNameAnyCase", inspColor, "clred", 255},
                                         ReadCase{"colourHex", inspColor, "$FF00", 0xFF00},
                                         ReadCase{"anyWordIsTrue", inspBoolean, "yes", 1},
                                         ReadCase{"zeroIsFalse", inspBoolean, "0", 0},
                                         ReadCase{"emptyIsFalse", inspBoolean, "", 0},
                                         ReadCase{"falseAnyCase", inspBoolean, "false", 0}),
                         RowName());

// Neither an empty colour nor letters in an integer row fall back to a default value: both throw
// EConvertError.
TEST(FrInspector, anEmptyColourOrALetterInANumberRaisesTheConversionError) {
    TfrInspForm insp(nullptr);
    insp.AddRow("FillColor", Variant(""), nullptr, {}, {}, inspColor);
    insp.AddRow("Columns", Variant("abc"), nullptr, {}, {}, inspInteger);
    EXPECT_THROW(insp.GetRowValue(0), EConvertError);
    EXPECT_THROW(insp.GetRowValue(1), EConvertError);
}

// The inspector on its own, shown, telling which rows were changed.
struct Shown {
    // The 240 by 400 form parents the inspector so rows are laid out and painted.
    TForm form{nullptr};
    // The inspector gets the form in its constructor and is only referenced here.
    TfrInspForm& insp = *new TfrInspForm(&form);
    // Row indices OnModify reports, in order.
    std::vector<int> modified;
    // Row 0 is the enumeration at Center, row 3 the boolean at true; UpdateRows lays the rows out
    // before the form is shown.
    Shown() {
        form.SetBounds(0, 0, 240, 400);
        insp.SetParent(&form);
        insp.SetAlign(alClient);
        insp.OnModify = [this](int i) { modified.push_back(i); };
        insp.AddRow("Alignment", Variant(2), nullptr, kAlignValues, kAlign, inspEnum);
        insp.AddRow("Frame", Variant(0), nullptr, {}, {}, inspInteger);
        insp.AddRow("Name", Variant("Memo1"), nullptr, {}, {}, inspString);
        insp.AddRow("Visible", Variant(true), nullptr, {}, {}, inspBoolean);
        insp.UpdateRows();
        ShowAndActivate(&form);
    }
    // The click lands 30 pixels right of the divider, in the value column, halfway down the row,
    // making that row current.
    void clickRow(int row) {
        const int h = insp.RowHeight();
        SendClick(insp.RowPaint, insp.ShownSplitPos() + 30, row * h + h / 2);
    }
};

// Row 0 starts current at Center, the last name; a double-click wraps to Left, value 0. The
// boolean flips to False and back to True, and each of the three changes reports its row.
TEST(FrInspector, aDoubleClickTakesTheNextEnumerationValueAndTogglesABoolean) {
    Shown s;
    EXPECT_EQ(s.insp.Edit->Text(), "Center");
    SendDoubleClick(s.insp.Edit);
    EXPECT_EQ(s.insp.Row(0).Text, "Left");
    EXPECT_EQ(s.insp.GetRowValue(0).AsInteger(), 0);
    s.clickRow(3);
    SendDoubleClick(s.insp.Edit);
    EXPECT_EQ(s.insp.Row(3).Text, "False");
    SendDoubleClick(s.insp.Edit);
    EXPECT_EQ(s.insp.Row(3).Text, "True");
    EXPECT_EQ(s.modified, (std::vector<int>{0, 3, 3}));
}

// The click on row 3 and one Up make row 2, Name, current. After the first refill Name is row 1
// and stays current with its new text; after the second no row has that name, so row 0 is current.
TEST(FrInspector, aRefillKeepsTheCurrentRowByNameElseTheFirst) {
    Shown s;
    s.clickRow(3);
    SendKey(s.insp.Edit, VK_UP);
    EXPECT_EQ(s.insp.CurrentRow(), 2);
    s.insp.ClearRows();
    s.insp.AddRow("Left", Variant(1), nullptr, {}, {}, inspInteger);
    s.insp.AddRow("Name", Variant("Memo2"), nullptr, {}, {}, inspString);
    s.insp.UpdateRows();
    EXPECT_EQ(s.insp.CurrentRow(), 1);
    EXPECT_EQ(s.insp.Edit->Text(), "Memo2");
    s.insp.ClearRows();
    s.insp.AddRow("Left", Variant(1), nullptr, {}, {}, inspInteger);
    s.insp.AddRow("Top", Variant(2), nullptr, {}, {}, inspInteger);
    s.insp.UpdateRows();
    EXPECT_EQ(s.insp.CurrentRow(), 0);
}

// A divider dragged to x 3 stays where it was; a drag to 60 is taken.
TEST(FrInspector, theDividerDraggedToThreePixelsStaysWhereItWas) {
    Shown s;
    const int at = s.insp.ShownSplitPos();
    SendMouseDown(s.insp.RowPaint, at, 3);
    SendMouseMove(s.insp.RowPaint, 3, 3, TShiftState{ssLeft});
    SendMouseUp(s.insp.RowPaint, 3, 3);
    EXPECT_EQ(s.insp.ShownSplitPos(), at);
    SendMouseDown(s.insp.RowPaint, at, 3);
    SendMouseMove(s.insp.RowPaint, 60, 3, TShiftState{ssLeft});
    SendMouseUp(s.insp.RowPaint, 60, 3);
    EXPECT_EQ(s.insp.SplitPos(), 60);
}

// The 160-pixel form is too short for 40 rows; 39 presses of Down reach row 39, whose top,
// measured from the box's scroll position, must lie within the box's client height.
TEST(FrInspector, rowsBelowTheBoxAreReachedByKeysAndScrolledIntoView) {
    TForm form{nullptr};
    auto* insp = new TfrInspForm(&form);
    form.SetBounds(0, 0, 240, 160);
    insp->SetParent(&form);
    insp->SetAlign(alClient);
    // Filled while shown, as a newly selected object refills it.
    insp->AddRow("Row0", Variant(0), nullptr, {}, {}, inspInteger);
    insp->UpdateRows();
    ShowAndActivate(&form);
    insp->ClearRows();
    for (int i = 0; i < 40; ++i) insp->AddRow("Row" + std::to_string(i), Variant(i), nullptr, {}, {}, inspInteger);
    insp->UpdateRows();
    SendClick(insp->Edit);
    for (int n = 0; n < 39; ++n) SendKey(insp->Edit, VK_DOWN);
    ASSERT_EQ(insp->CurrentRow(), 39);
    const int h = insp->RowHeight();
    const int shownTop = 39 * h - insp->RowBox->VertPosition();
    EXPECT_GE(shownTop, 0);
    EXPECT_LE(shownTop + h, insp->RowBox->ClientHeight());
    EXPECT_EQ(insp->Edit->Text(), "39");
}

// ------------------------------------------------------------ in the designer

// A click into the inspector's value, then Up or Down to the row of that
// name, its text typed over and Enter.
void typeInto(TfrInspForm* insp, const std::string& name, const std::string& text) {
    const int row = insp->IndexOfRow(name);
    ASSERT_GE(row, 0) << name;
    SendClick(insp->Edit);
    for (int n = 0; n < 100 && insp->CurrentRow() < row; ++n) SendKey(insp->Edit, VK_DOWN);
    for (int n = 0; n < 100 && insp->CurrentRow() > row; ++n) SendKey(insp->Edit, VK_UP);
    ASSERT_EQ(insp->CurrentRow(), row);
    SendKey(insp->Edit, 'A', TShiftState{ssCtrl});
    SendText(insp->Edit, text);
    SendKey(insp->Edit, VK_RETURN);
}

// Memo2 is added before the designer opens, 50 wide at (300, 200). The inspector first shows the
// page; the click at (110, 210) selects Memo1 alone, with width 96 and its text shown as "(Memo)".
TEST_F(DesignerWindow, theInspectorShowsTheSelectionAndWritesATypedValueBack) {
    report->Pages[0]->Add(CreateReportObject(gtMemo, ""))->Name = "Memo2";
    find("Memo2")->SetBounds(300, 200, 50, 20);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        TfrInspForm* insp = d->Inspector;
        ASSERT_TRUE(insp->Visible());
        EXPECT_EQ(insp->InspectedName, "Page1");
        EXPECT_GE(insp->IndexOfRow("Orientation"), 0);

        SendClick(d->PageBox, 110, 210);
        EXPECT_EQ(insp->InspectedName, "Memo1");
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Width")).Text, "96");
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Memo")).Text, "(Memo)");

        // Shift and a click add the second text, after the pointer came
        // over it.
        SendMouseMove(d->PageBox, 310, 210, TShiftState{ssShift});
        SendMouseDown(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        SendMouseUp(d->PageBox, 310, 210, mbLeft, TShiftState{ssShift});
        // With two objects selected nothing is inspected by name, rows of one object drop out, the
        // differing Width shows empty and the shared Top shows 200.
        EXPECT_EQ(insp->InspectedName, "");
        EXPECT_EQ(insp->IndexOfRow("Name"), -1) << "a name belongs to one object";
        EXPECT_EQ(insp->IndexOfRow("Memo"), -1);
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Width")).Text, "") << "96 and 50";
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Top")).Text, "200");

        // In millimetres 10 is 36 pixels, for both objects, one undo step.
        SendDoubleClick(d->StatusBar1, 20, 8);
        typeInto(insp, "Width", "10");
        EXPECT_EQ(find("Memo1")->Width, 36);
        EXPECT_EQ(find("Memo2")->Width, 36);
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Width")).Text, "10.00");
        // Undo from the Edit menu: the keyboard stayed in the inspector
        // through its refill, not in the frame width box, which would take
        // its text as the menu opens.
        ChooseMenuItem(f, d->N46);
        EXPECT_EQ(find("Memo1")->Width, 96);
        EXPECT_EQ(find("Memo2")->Width, 50);
        // Closing the designer asks a question, answered No.
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// MasterData1 is already taken and a single space counts as empty, so both are refused and the
// edit shows Memo1 again; Title is free and taken, and the third status panel shows it with the
// memo's text.
TEST_F(DesignerWindow, aNameTakenOrEmptyIsRefusedAndAFreeOneIsTaken) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        TfrInspForm* insp = d->Inspector;
        SendClick(d->PageBox, 110, 210);
        typeInto(insp, "Name", "MasterData1");
        EXPECT_TRUE(find("Memo1"));
        EXPECT_EQ(insp->Edit->Text(), "Memo1");
        typeInto(insp, "Name", " ");
        EXPECT_TRUE(find("Memo1"));
        typeInto(insp, "Name", "Title");
        EXPECT_FALSE(find("Memo1"));
        ASSERT_TRUE(find("Title"));
        EXPECT_EQ(d->StatusBar1->Panels()->Items(2)->Text(), "Title: 书名");
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// The message shown holds the typed text; FrameTyp keeps 0, row and edit show 0 again, and Undo
// stays disabled.
TEST_F(DesignerWindow, aTextThatIsNoNumberIsSaidAndTheRowShowsTheValueItHad) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        TfrInspForm* insp = d->Inspector;
        SendClick(d->PageBox, 110, 210);
        script.ExpectMessage("abc", IDOK);
        typeInto(insp, "FrameTyp", "abc");
        EXPECT_EQ(find("Memo1")->FrameTyp, 0);
        EXPECT_EQ(insp->Row(insp->IndexOfRow("FrameTyp")).Text, "0");
        EXPECT_EQ(insp->Edit->Text(), "0");
        EXPECT_FALSE(d->UndoB->Enabled()) << "nothing was changed";
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// Two moves and one Ctrl+Z leave one step each way. The click at (400, 60) selects the page. No at
// the warning keeps the type, both objects and ptReport in the edit; Yes changes the type, clears
// the page and empties both histories.
TEST_F(DesignerWindow, thePageTypeOnAPageWithObjectsAsksAndNoKeepsThePage) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        TfrInspForm* insp = d->Inspector;
        SendClick(d->PageBox, 110, 210);
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        ASSERT_TRUE(d->RedoB->Enabled());
        SendClick(d->PageBox, 400, 60);
        ASSERT_EQ(insp->InspectedName, "Page1");
        script.ExpectMessage("这将删除该页所有对象.", IDNO, "警告");
        typeInto(insp, "Type", "ptDialog");
        EXPECT_EQ(report->Pages[0]->Type, ptReport);
        EXPECT_EQ(report->Pages[0]->Count(), 2);
        EXPECT_EQ(insp->Edit->Text(), "ptReport");
        script.ExpectMessage("这将删除该页所有对象.", IDYES, "警告");
        typeInto(insp, "Type", "ptDialog");
        EXPECT_EQ(report->Pages[0]->Type, ptDialog);
        EXPECT_EQ(report->Pages[0]->Count(), 0);
        EXPECT_FALSE(d->UndoB->Enabled()) << "the steps named objects that are gone";
        EXPECT_FALSE(d->RedoB->Enabled()) << "the steps named objects that are gone";
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// Pan5 hides the inspector and unchecks itself, F11 shows it again, and after the designer closes
// the saved settings hold the inspector as visible.
TEST_F(DesignerWindow, theToolsMenuHidesTheInspectorAndF11BringsItBack) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        ASSERT_TRUE(d->Inspector->Visible());
        EXPECT_TRUE(d->Pan5->Checked());
        ChooseMenuItem(f, d->Pan5);
        EXPECT_FALSE(d->Inspector->Visible());
        EXPECT_FALSE(d->Pan5->Checked());
        ShowAndActivate(f);
        SendKey(d->PageBox, VK_F11);
        EXPECT_TRUE(d->Inspector->Visible());
        SendClick(d->PageBox, 110, 210);
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report2-inspector.png");
    });
    frDesignReport(report.get());
    TRegIniFile ini(RegistryKeyRoot());
    EXPECT_TRUE(ini.ReadBool("Form\\TfrInspForm", "isVisible", false));
}

} // namespace
