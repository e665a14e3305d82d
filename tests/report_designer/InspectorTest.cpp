// The property inspector alone: how a row shows its value and reads it
// back, the keys and double-clicks on the value, the divider's limits; and
// in the designer window: the rows of one object, of several and of the
// page, measures in the display units, and a typed value written into
// every selected object under the restrictions.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "report_designer/Designing.h"
#include "report_designer/InspectorRows.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_Inspector.h"
#include "report/model/RM_Report.h"
#include "report/print/RM_Printer.h"

namespace {

// ------------------------------------------------------------ the widget

struct Host {
    // The form is shown and activated by the constructor's last step, so the clicks and keys that
    // the tests send reach the inspector.
    TForm form{nullptr};
    TDock97* dock;
    TRMInspForm* insp;
    // Row indexes in the order the inspector reported a change through OnModify; moving between
    // rows adds nothing, so an empty list proves that nothing was committed.
    std::vector<int> modified;
    Host() {
        form.SetBounds(0, 0, 400, 500);
        // The inspector is docked at the right of a 400 by 500 form, which gives RowBox a fixed
        // client width for the divider tests.
        dock = new TDock97(&form, dpRight);
        dock->SetParent(&form);
        insp = new TRMInspForm(&form);
        insp->SetDockedTo(dock);
        insp->OnModify = [this](int i) { modified.push_back(i); };
        ShowAndActivate(&form);
    }
    // The three rows of a text object's frame, sorted as the designer adds
    // them.
    void addFrameRows() {
        // Each row is added with its value, its enumeration values and names (empty unless the
        // type is rmdtEnum) and its type flag; UpdateRows then lays out the three rows and places
        // the edit on row 0.
        insp->AddRow("FillColor", Variant(int(clTransparentRM)), nullptr, {}, {}, rmdtColor);
        insp->AddRow("FrameStyle", Variant(7), nullptr, {0, 1, 2, 3, 4, 7},
                     {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psDouble"}, rmdtEnum);
        insp->AddRow("Visible", Variant(true), nullptr, {}, {}, rmdtBoolean);
        insp->UpdateRows();
    }
    // Where a person clicks a row's value: the edit when it stands there.
    void clickValue(int row) {
        // A click on the paint area lands 30 pixels right of the divider, at the vertical middle
        // of the row; for example, row 2 with a height of 18 gives y = 2 x 18 + 9 = 45.
        const int h = insp->RowHeight();
        // Once a row is current the edit covers its value, so a click there has to go to the edit
        // itself.
        if (insp->CurrentRow() == row)
            SendClick(insp->Edit);
        else
            SendClick(insp->RowPaint, insp->SplitPos() + 30, row * h + h / 2);
    }
};

// One row of the display table: a test name, a type flag, the stored value, and the text that
// DisplayText must give back.
struct ShownRow {
    const char* name;
    uint16_t type;
    Variant value;
    const char* shown;
};

class InspectorShows : public ::testing::TestWithParam<ShownRow> {};

// The enumeration cases get the same six values and names as a frame style row; value 5 has no
// name, so its digits are shown.
TEST_P(InspectorShows, theValueAsItsTypeWritesIt) {
    const ShownRow& r = GetParam();
    TRMInspForm insp(nullptr);
    std::vector<Variant> values;
    std::vector<std::string> names;
    if (r.type & rmdtEnum) {
        // Values and names pair by position: 7 is the sixth value and so shows psDouble.
        values = {0, 1, 2, 3, 4, 7};
        names = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psDouble"};
    }
    insp.AddRow("P", r.value, nullptr, values, names, r.type);
    // Each of these rows is made on an inspector with no parent or host; DisplayText is checked on
    // that bare form.
    EXPECT_EQ(insp.DisplayText(0), r.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InspectorShows,
    ::testing::Values(ShownRow{"numberTwoDecimals", rmdtFloat, Variant(12.3456), "12.35"},
                      ShownRow{"numberFourSignificantDigits", rmdtFloat, Variant(123.456), "123.50"},
                      ShownRow{"booleanFromNonZero", rmdtBoolean, Variant(1), "True"},
                      ShownRow{"booleanAnyCase", rmdtBoolean, Variant("false"), "False"},
                      ShownRow{"colourByName", rmdtColor, Variant(0xFF), "clRed"},
                      ShownRow{"noColour", rmdtColor, Variant(int(clTransparentRM)), "clTransparent"},
                      ShownRow{"colourNotInTheTable", rmdtColor, Variant(0x123456), "$123456"},
                      ShownRow{"enumerationByValue", rmdtEnum, Variant(7), "psDouble"},
                      ShownRow{"enumerationUnknownValue", rmdtEnum, Variant(5), "5"},
                      ShownRow{"date", 0x200, Variant(45000), "2023/03/15"},
                      ShownRow{"text", rmdtString, Variant("Memo1"), "Memo1"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the reading table: text typed into a row of the given type and the Variant that
// GetRowValue must return for it.
struct ReadRow {
    const char* name;
    uint16_t type;
    const char* text;
    Variant value;
};

class InspectorReads : public ::testing::TestWithParam<ReadRow> {};

TEST_P(InspectorReads, theTextAsTheValueOfItsType) {
    const ReadRow& r = GetParam();
    TRMInspForm insp(nullptr);
    std::vector<Variant> values;
    std::vector<std::string> names;
    if (r.type & rmdtEnum) {
        values = {0, 1, 2, 3, 4, 7};
        names = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psDouble"};
    }
    // The text is stored as the row's value, so GetRowValue has to convert it by the row's type;
    // an empty colour reads as 16 and any boolean text other than 0 or empty reads as true.
    insp.AddRow("P", Variant(r.text), nullptr, values, names, r.type);
    const Variant v = insp.GetRowValue(0);
    // Each kind is compared in its own representation, so a float is checked with a tolerance and
    // not as text.
    if (r.type & rmdtFloat)
        EXPECT_DOUBLE_EQ(v.AsDouble(), r.value.AsDouble());
    else if (r.type & rmdtBoolean)
        EXPECT_EQ(v.AsBoolean(), r.value.AsBoolean());
    else
        EXPECT_EQ(v.AsInteger(), r.value.AsInteger());
}

INSTANTIATE_TEST_SUITE_P(Rows, InspectorReads,
                         ::testing::Values(ReadRow{"emptyColourIs16", rmdtColor, "", Variant(16)},
                                           ReadRow{"colourName", rmdtColor, "CLRED", Variant(0xFF)},
                                           ReadRow{"colourHex", rmdtColor, "$FF00", Variant(0xFF00)},
                                           ReadRow{"pointDecimal", rmdtFloat, "1.5", Variant(1.5)},
                                           ReadRow{"booleanZero", rmdtBoolean, "0", Variant(false)},
                                           ReadRow{"booleanOtherText", rmdtBoolean, "yes", Variant(true)},
                                           ReadRow{"booleanEmpty", rmdtBoolean, "", Variant(false)},
                                           ReadRow{"enumerationName", rmdtEnum, "psDot", Variant(2)},
                                           ReadRow{"integer", rmdtInteger, "42", Variant(42)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Inspector, anIntegerRowWithTextRaisesTheConversionError) {
    TRMInspForm insp(nullptr);
    insp.AddRow("Columns", Variant("abc"), nullptr, {}, {}, rmdtInteger);
    // A row typed as an integer does not fall back to its text; it raises EConvertError.
    EXPECT_THROW(insp.GetRowValue(0), EConvertError);
}

// A comma reads as a thousands separator in Chinese and as a decimal point
// elsewhere: a number row reads it neither way.
TEST(Inspector, aCommaInANumberRowRaisesTheConversionError) {
    TRMInspForm insp(nullptr);
    insp.AddRow("Left", Variant("1,5"), nullptr, {}, {}, rmdtFloat);
    // "1,000" is refused as well as "1,5", so a comma is never taken as a separator of either
    // kind.
    insp.AddRow("Width", Variant("1,000"), nullptr, {}, {}, rmdtFloat);
    EXPECT_THROW(insp.GetRowValue(0), EConvertError);
    EXPECT_THROW(insp.GetRowValue(1), EConvertError);
}

TEST(Inspector, withoutRowsTheEditIsHiddenAndTheDividerKeepsItsLimits) {
    Host h;
    // With no rows, UpdateRows hides the edit, because there is no value to edit.
    h.insp->UpdateRows();
    EXPECT_FALSE(h.insp->Edit->Visible());
    const int w = h.insp->RowBox->ClientWidth();
    // Both 10 and the client width minus 10 are refused and the divider keeps 75; 11 is accepted,
    // so the left limit lies just above 10.
    h.insp->SetSplitPos(10);
    h.insp->SetSplitPos(w - 10);
    EXPECT_EQ(h.insp->SplitPos(), 75);
    h.insp->SetSplitPos(11);
    EXPECT_EQ(h.insp->SplitPos(), 11);
}

// A page's rows hold names like PrintToPrevPage, wider than the column's
// first 75 pixels: the divider stands further right so that a person reads
// them whole (the setting keeps 75), until the person drags it, which then
// stays where it was put.
TEST(Inspector, longNamesWidenTheNameColumnUntilThePersonDragsTheDivider) {
    Host h;
    const std::vector<std::string> names = {"BottomMargin", "PrintToPrevPage", "Width"};
    // All three rows are integers; only the widths of their names matter for where the divider is
    // shown.
    for (const std::string& n : names) h.insp->AddRow(n, Variant(1), nullptr, {}, {}, rmdtInteger);
    h.insp->UpdateRows();
    TCanvas* c = h.insp->RowPaint->Canvas();
    // The canvas takes the inspector's font, so TextWidth measures the names as they are painted.
    c->Font()->Assign(h.insp->Font());
    for (const std::string& n : names)
        EXPECT_LE(5 + c->TextWidth(n), h.insp->ShownSplitPos() - 4) << n << " is cut at the divider";
    EXPECT_GE(h.insp->RowBox->ClientWidth() - h.insp->ShownSplitPos(), 60) << "the values keep their room";
    // ShownSplitPos may move right for long names while SplitPos, the setting, stays at 75.
    EXPECT_EQ(h.insp->SplitPos(), 75);
    EXPECT_EQ(h.insp->Edit->Left(), h.insp->ShownSplitPos() + 2) << "the value's edit right of the names";

    // A drag that starts on the shown divider and is released at x = 50 sets the divider by hand.
    SendMouseDown(h.insp->RowPaint, h.insp->ShownSplitPos(), 3);
    SendMouseMove(h.insp->RowPaint, 50, 3, TShiftState{ssLeft});
    SendMouseUp(h.insp->RowPaint, 50, 3);
    EXPECT_EQ(h.insp->SplitPos(), 50);
    h.insp->ClearRows();
    for (const std::string& n : names) h.insp->AddRow(n, Variant(2), nullptr, {}, {}, rmdtInteger);
    h.insp->UpdateRows();
    // After the person's drag, the same long names no longer widen the column; the dragged
    // position is kept across ClearRows.
    EXPECT_EQ(h.insp->ShownSplitPos(), 50);
}

TEST(Inspector, upAndDownStepThroughTheRowsWithinTheirEnds) {
    Host h;
    h.addFrameRows();
    EXPECT_TRUE(h.insp->Edit->Visible());
    EXPECT_EQ(h.insp->CurrentRow(), 0);
    h.clickValue(0);
    // VK_UP on the first row keeps row 0, so the current row does not wrap past the top.
    SendKey(h.insp->Edit, VK_UP);
    EXPECT_EQ(h.insp->CurrentRow(), 0);
    SendKey(h.insp->Edit, VK_DOWN);
    SendKey(h.insp->Edit, VK_DOWN);
    // Three downs from row 0 stop at row 2, the last row, and the edit shows that row's text.
    SendKey(h.insp->Edit, VK_DOWN);
    EXPECT_EQ(h.insp->CurrentRow(), 2);
    EXPECT_EQ(h.insp->Edit->Text(), "True");
    EXPECT_TRUE(h.modified.empty());
}

TEST(Inspector, doubleClicksToggleABooleanAndWrapAnEnumeration) {
    Host h;
    h.addFrameRows();
    h.clickValue(2);
    // A double-click on a boolean row flips its text and commits at once, so OnModify reports the
    // row.
    SendDoubleClick(h.insp->Edit);
    EXPECT_EQ(h.insp->Row(2).Text, "False");
    EXPECT_EQ(h.insp->GetRowValue(2).AsBoolean(), false);
    h.clickValue(1);
    // The frame style row holds 7 (psDouble, the last name), so a double-click steps to the first
    // value, 0.
    SendDoubleClick(h.insp->Edit);
    // psDouble is the last name: the first comes next.
    EXPECT_EQ(h.insp->Row(1).Text, "psSolid");
    EXPECT_EQ(h.insp->GetRowValue(1).AsInteger(), 0);
    // The changes are reported in the order they were made: row 2 first, then row 1.
    EXPECT_EQ(h.modified, (std::vector<int>{2, 1}));
}

TEST(Inspector, aCancelledColourDialogChangesNothingAndOkTakesTheColour) {
    Host h;
    h.addFrameRows();
    TSeamScript script;
    // A dialog that the script did not expect becomes a test failure and does not block the run.
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    h.clickValue(0);
    // The colour dialog is scripted to return clRed but is cancelled (false), so the row keeps
    // clTransparent and OnModify is not called.
    script.ExpectColor(clRed, false);
    SendDoubleClick(h.insp->Edit);
    EXPECT_EQ(h.insp->Row(0).Text, "clTransparent");
    EXPECT_TRUE(h.modified.empty());
    // The second colour is accepted; it is in no name table, so the row shows it as $ followed by
    // hex digits.
    script.ExpectColor(TColor(0x123456));
    SendDoubleClick(h.insp->Edit);
    EXPECT_EQ(h.insp->Row(0).Text, "$123456");
    EXPECT_EQ(h.modified, (std::vector<int>{0}));
    // Every scripted dialog was actually used.
    EXPECT_TRUE(script.Unused().empty());
}

TEST(Inspector, escTakesTheTypingBackAndEnterCommitsIt) {
    Host h;
    h.insp->AddRow("Tag", Variant("a"), nullptr, {}, {}, rmdtString);
    h.insp->UpdateRows();
    h.clickValue(0);
    SendText(h.insp->Edit, "bc");
    // Escape puts back the row's stored text "a" and drops the typing.
    SendKey(h.insp->Edit, VK_ESCAPE);
    EXPECT_EQ(h.insp->Edit->Text(), "a");
    // Return on text that equals the stored value commits no change, so modified stays empty.
    SendKey(h.insp->Edit, VK_RETURN);
    EXPECT_TRUE(h.modified.empty());
    SendText(h.insp->Edit, "bc");
    // This time Return commits the new text, and row 0 is reported once.
    SendKey(h.insp->Edit, VK_RETURN);
    EXPECT_EQ(h.insp->Row(0).Text, "bc");
    EXPECT_EQ(h.modified, (std::vector<int>{0}));
}

TEST(Inspector, theDropDownListsAnEnumerationsNamesAndAClickChoosesOne) {
    Host h;
    h.addFrameRows();
    h.clickValue(1);
    // An enumeration row shows a drop button; ASSERT stops the test here, since the clicks below
    // need the button.
    ASSERT_TRUE(h.insp->DropButton->Visible());
    SendClick(h.insp->DropButton);
    ASSERT_TRUE(h.insp->DropList->Visible());
    EXPECT_EQ(h.insp->DropList->Items()->Count(), 6);
    // The list opens with the current value selected: 7 is psDouble, index 5 of six names.
    EXPECT_EQ(h.insp->DropList->ItemIndex(), 5);
    const TRect item = h.insp->DropList->ItemRect(2);
    // The click lands inside item 2's rectangle (psDot); choosing it closes the list and commits
    // value 2.
    SendClick(h.insp->DropList, item.Left + 5, item.Top + 3);
    EXPECT_FALSE(h.insp->DropList->Visible());
    EXPECT_EQ(h.insp->Row(1).Text, "psDot");
    EXPECT_EQ(h.modified, (std::vector<int>{1}));
}

TEST(Inspector, propertyNamesStandInTheGridAndTheDescriptionIsTheLocalizedOne) {
    Host h;
    h.insp->AddRow("AutoWidth", Variant(false), nullptr, {}, {}, rmdtBoolean);
    h.insp->AddRow("Left", Variant(3), nullptr, {}, {}, rmdtInteger);
    h.insp->UpdateRows();
    // The caption shows the raw property name, while the description label shows the localized
    // text for that property.
    EXPECT_EQ(h.insp->CaptionLabel->Caption(), "AutoWidth");
    EXPECT_EQ(h.insp->DescLabel->Caption(), "如果内容过多，可以自动变宽");
    SendKey(h.insp->Edit, VK_DOWN);
    EXPECT_EQ(h.insp->CaptionLabel->Caption(), "Left");
    // Left has no localized description, so its name is shown in both labels.
    EXPECT_EQ(h.insp->DescLabel->Caption(), "Left");
}

// ------------------------------------------------------------ in the designer

struct TwoMemos {
    // A temp file whose name carries the process id, so that parallel test processes do not share
    // it.
    std::string file;
    TRMReport report;
    TRMMemoView* a = nullptr;
    TRMMemoView* b = nullptr;
    DesignerScript script;
    explicit TwoMemos(const std::string& name) {
        // Save and load give the report this file name; the designer's close question then names
        // the file followed by "?", which the tests answer IDNO.
        file = (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".rmf")).string();
        TRMPage* p = report.Pages[0];
        auto add = [&](int left, int top) {
            auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
            m->CreateUniqueName(&report);
            // Memo1 spans x 10 to 106 and y 200 to 220, and Memo2 spans x 20 to 116 and y 260 to
            // 280; clicks at (30, 210) and (40, 270) hit them, and (400, 500) hits empty page.
            m->SetBounds(left, top, 96, 20);
            return m;
        };
        a = add(10, 200);
        b = add(20, 260);
        report.SaveToFile(file);
        // After the load, a and b are fetched again by name, so they refer to the objects the
        // report holds at that point.
        report.LoadFromFile(file);
        a = static_cast<TRMMemoView*>(report.FindObject("Memo1"));
        b = static_cast<TRMMemoView*>(report.FindObject("Memo2"));
    }
    // Removes the temp file whether or not the test passed.
    ~TwoMemos() { std::filesystem::remove(file); }
};

void ShiftClick(TControl* c, int x, int y) {
    // A press and a release with Shift held adds the object under the point to the selection.
    SendMouseDown(c, x, y, mbLeft, TShiftState{ssShift});
    SendMouseUp(c, x, y, mbLeft, TShiftState{ssShift});
}

// Walks to the named row and types text into it.
void TypeInto(TRMInspForm* insp, const std::string& row, const std::string& text) {
    WalkToRow(insp, row);
    // When WalkToRow failed fatally (for example, the row does not exist), no keys are sent, so no
    // other row gets the text.
    if (::testing::Test::HasFatalFailure()) return;
    // Ctrl+A selects the row's existing text, so the typed text replaces it and is not appended to
    // it.
    SendKey(insp->Edit, 'A', TShiftState{ssCtrl});
    SendText(insp->Edit, text);
    SendKey(insp->Edit, VK_RETURN);
}

TEST(DesignerInspector, twoObjectsShowTheirCommonRowsAndATypedLeftMovesBoth) {
    TwoMemos t("insp-two");
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        TRMInspForm* insp = d->Inspector;
        ASSERT_TRUE(insp->Visible());
        // Nothing selected: the page.
        EXPECT_EQ(insp->InspectedName, "Page1");
        // With nothing selected the inspector shows the page, whose rows include Orientation.
        EXPECT_GE(insp->IndexOfRow("Orientation"), 0);
        SendClick(d->Page1, 30, 210);
        EXPECT_EQ(insp->InspectedName, "Memo1");
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Name")).Text, "Memo1");
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Memo")).Text, "(Memo)");
        ShiftClick(d->Page1, 40, 270);
        ASSERT_EQ(d->Surface.SelectionCount(), 2);
        // Rows that are not common to every selected object are left out: Name and Memo exist only
        // for one object.
        EXPECT_EQ(insp->IndexOfRow("Name"), -1);
        EXPECT_EQ(insp->IndexOfRow("Memo"), -1);
        // The two Left values differ (10 and 20), so the row is blank; Width is 96 in both, so it
        // is shown.
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Left")).Text, "");
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Width")).Text, "96");
        TypeInto(insp, "Left", "30");
        EXPECT_EQ(t.a->Left, 30);
        EXPECT_EQ(t.b->Left, 30);
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Left")).Text, "30");
        // The keys in the inspector were not the surface's.
        EXPECT_EQ(t.a->Top, 200);
        EXPECT_EQ(d->Surface.SelectionCount(), 2);
        EXPECT_TRUE(t.report.Modified);
        // Back on the page, Ctrl+Z takes the change back from both.
        SendClick(d->Page1, 400, 500);
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(t.report.FindObject("Memo1")->Left, 10);
        EXPECT_EQ(t.report.FindObject("Memo2")->Left, 20);
        t.script.ExpectMessage(std::filesystem::path(t.file).filename().string() + "?", IDNO);
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

TEST(DesignerInspector, inMillimetresAMeasureShowsTwoDecimalsAndATypedOneIsStoredInPixels) {
    TwoMemos t("insp-mm");
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        TRMInspForm* insp = d->Inspector;
        // One double-click on the status bar changes the units; Units() is 1 after it, and the
        // expected values below are millimetres.
        SendDoubleClick(d->StatusBar1, 30, 5);
        ASSERT_EQ(d->Units(), 1);
        SendClick(d->Page1, 40, 270);
        // 20 pixels are 20 / (96 x 0.03937) millimetres.
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Left")).Text, "5.29");
        TypeInto(insp, "Left", "50");
        // Worked: 50 x 3.7795 = 188.98, stored as 189 pixels.
        EXPECT_EQ(t.b->Left, 189); // 50 x 3.7795 pixels
        // 189 pixels read back as 189 / 3.7795 = 50.006 mm, so the row shows 50.01 rather than the
        // typed 50.
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Left")).Text, "50.01");
        t.script.ExpectMessage(std::filesystem::path(t.file).filename().string() + "?", IDNO);
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

TEST(DesignerInspector, anObjectThatMayNotMoveKeepsItsPlaceWhileTheOtherMoves) {
    TwoMemos t("insp-restricted");
    // rsDontMove is set before the designer opens, on the reloaded Memo2.
    t.b->Restrictions = rsDontMove;
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 30, 210);
        ShiftClick(d->Page1, 40, 270);
        TypeInto(d->Inspector, "Left", "60");
        EXPECT_EQ(t.a->Left, 60);
        // Left is a move, so the restricted Memo2 keeps 20; Width is a resize, which rsDontMove
        // does not block, so both objects become 50 wide.
        EXPECT_EQ(t.b->Left, 20);
        TypeInto(d->Inspector, "Width", "50");
        EXPECT_EQ(t.a->Width, 50);
        EXPECT_EQ(t.b->Width, 50);
        t.script.ExpectMessage(std::filesystem::path(t.file).filename().string() + "?", IDNO);
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

struct TypedPlace {
    const char* name;
    int units;
    const char* row;
    const char* typed;
    bool taken;
    // The pixels the row's property holds once taken.
    int expected;
};
// gtest prints a failing parameter by its name instead of dumping its bytes.
void PrintTo(const TypedPlace& c, std::ostream* os) { *os << c.name; }

class DesignerTypedPlace : public ::testing::TestWithParam<TypedPlace> {};

// One rule in every row and unit: a place may be negative, a size (a
// frame's width too) may not; neither the place nor the size may lie
// farther than the ten metres the file gives back, nor the far edge (place
// plus size) farther than a million pixels. What is
// refused is said in Chinese and changes nothing: not the object, not the
// history, not the report.
TEST_P(DesignerTypedPlace, isTakenOrRefusedInChineseChangingNothing) {
    const TypedPlace& r = GetParam();
    TwoMemos t(std::string("insp-place-") + r.name);
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        // Each double-click on the status bar changes the units once; r.units is 0 for pixels and
        // 1 for millimetres.
        for (int i = 0; i < r.units; ++i) SendDoubleClick(d->StatusBar1, 30, 5);
        ASSERT_EQ(d->Units(), r.units);
        SendClick(d->Page1, 30, 210);
        const int row = d->Inspector->IndexOfRow(r.row);
        ASSERT_GE(row, 0);
        const std::string shown = d->Inspector->Row(row).Text;
        // The property is read before typing, so a refusal can be shown to leave it exactly as it
        // was.
        const int before = t.a->GetPropValue(r.row).AsInteger();
        if (!r.taken) {
            // The error box is scripted before typing, because it appears while TypeInto presses
            // Return.
            t.script.ExpectMessage("不是有效的数值", IDOK, "错误");
            TypeInto(d->Inspector, r.row, r.typed);
            // Texts().back() is the text of the last message box, which must quote the typed text.
            EXPECT_EQ(t.script.Texts().back(),
                      std::string("“") + r.typed + "”不是有效的数值,或超出了位置和大小所能容纳的范围,未作修改。");
            EXPECT_EQ(t.a->GetPropValue(r.row).AsInteger(), before);
            EXPECT_EQ(d->Inspector->Row(row).Text, shown);
            // A disabled undo item shows that a refused value adds no history entry.
            EXPECT_FALSE(d->padUndo->Enabled());
            EXPECT_FALSE(t.report.Modified);
        } else {
            TypeInto(d->Inspector, r.row, r.typed);
            EXPECT_EQ(t.a->GetPropValue(r.row).AsInteger(), r.expected);
            EXPECT_TRUE(d->padUndo->Enabled());
            // A taken value modifies the report, so closing the designer asks about the file.
            t.script.ExpectMessage(std::filesystem::path(t.file).filename().string() + "?", IDNO);
        }
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

// Memo1 stands at (10, 200), 96 x 20 pixels; a millimetre is 3.7795
// pixels.
INSTANTIATE_TEST_SUITE_P(
    Typed, DesignerTypedPlace,
    ::testing::Values(TypedPlace{"hugeWidth", 0, "Width", "1e308", false, 0},
                      TypedPlace{"hugeWidthMillimetres", 1, "Width", "1e308", false, 0},
                      TypedPlace{"infiniteWidth", 0, "Width", "inf", false, 0},
                      TypedPlace{"negativeInfiniteLeftMillimetres", 1, "Left", "-inf", false, 0},
                      TypedPlace{"widthNotANumber", 0, "Width", "nan", false, 0},
                      TypedPlace{"widthText", 0, "Width", "abc", false, 0},
                      TypedPlace{"widthBeyondWhole", 0, "Width", "99999999999", false, 0},
                      TypedPlace{"negativeWidth", 0, "Width", "-5", false, 0},
                      TypedPlace{"negativeHeightMillimetres", 1, "Height", "-5", false, 0},
                      TypedPlace{"kilometreWidthMillimetres", 1, "Width", "1e6", false, 0},
                      TypedPlace{"leftAtTheLargestInteger", 0, "Left", "2147483647", false, 0},
                      TypedPlace{"topAtTheLargestInteger", 0, "Top", "2147483647", false, 0},
                      TypedPlace{"leftPastTenMetres", 0, "Left", "37796", false, 0},
                      TypedPlace{"leftAtTenMetres", 0, "Left", "37795", true, 37795},
                      TypedPlace{"heightPastTenMetresMillimetres", 1, "Height", "10001", false, 0},
                      TypedPlace{"negativeLeft", 0, "Left", "-5", true, -5},
                      TypedPlace{"negativeLeftMillimetres", 1, "Left", "-5", true, -19},
                      TypedPlace{"negativeTopMillimetres", 1, "Top", "-5", true, -19},
                      TypedPlace{"hugeFrameWidth", 0, "FrameWidth", "1e308", false, 0},
                      TypedPlace{"infiniteFrameWidth", 0, "FrameWidth", "inf", false, 0},
                      TypedPlace{"frameWidthNotANumber", 0, "FrameWidth", "nan", false, 0},
                      TypedPlace{"negativeFrameWidth", 0, "FrameWidth", "-5", false, 0},
                      TypedPlace{"negativeFrameWidthMillimetres", 1, "FrameWidth", "-5", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a length is typed: the border bar's width box (in pixels, for
// the frame width), a row of Memo1's, or a row of the page's.
enum class TypedAt { WidthBox, ObjectRow, PageRow };

// One length case: where the length is typed, which property gets it, the text, whether it is
// taken, and the stored value expected.
struct KeptCase {
    const char* name;
    TypedAt at;
    const char* row;
    const char* typed;
    bool taken;
    // The pixels the property holds once taken, and after a save and a load.
    double expected;
};
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class DesignerKeptLength : public ::testing::TestWithParam<KeptCase> {};

// The file keeps a frame width to a thousand pixels in thousandths of a
// pixel, the page's margins and column gap to ten metres (37,795 pixels),
// and a page whose margins leave a printable pixel across and down its
// paper: the width box and the rows refuse in Chinese, changing nothing,
// what the file would cut or take away, as they refuse what is out of
// reach; what they take is what the saved file gives back. The page is of
// A4's size (1123 pixels down, margins of 57 across and 76 down) but of no
// standard paper, so that its paper keeps a typed side.
TEST_P(DesignerKeptLength, isRefusedInChineseOrTakenAsTheFileGivesItBack) {
    const KeptCase& c = GetParam();
    TwoMemos t(std::string("insp-kept-") + c.name);
    // The page gets a custom paper before the designer opens; every page margin case below is
    // worked against 1123 pixels down and margins of 57 across and 76 down.
    t.report.Pages[0]->ChangePaper(RMCustomPaper, 210000, 297000, -1, 0);
    // The value is read from whichever report it is given, so the same lambda checks the loaded
    // file afterwards.
    const auto value = [&](TRMReport& r) {
        return c.at == TypedAt::PageRow ? r.Pages[0]->GetPropValue(c.row).AsDouble()
                                        : r.FindObject("Memo1")->GetPropValue(c.row).AsDouble();
    };
    const double before = value(t.report);
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        // A page case clicks empty page at (400, 500), so nothing is selected and the inspector
        // shows the page; every other case selects Memo1.
        SendClick(d->Page1, c.at == TypedAt::PageRow ? 400 : 30, c.at == TypedAt::PageRow ? 500 : 210);
        ASSERT_EQ(d->Surface.SelectionCount(), c.at == TypedAt::PageRow ? 0 : 1);
        const auto type = [&] {
            // The inspector cases use TypeInto; the width box path selects the box's text and
            // types over it instead.
            if (c.at != TypedAt::WidthBox) return TypeInto(d->Inspector, c.row, c.typed);
            SendClick(d->FrameWidthEdit);
            d->FrameWidthEdit->SelectAll();
            SendText(d->FrameWidthEdit, c.typed);
            // This assertion checks that the box took the whole text before Return, so the refusal
            // comes from reading the value and not from the box dropping characters.
            ASSERT_EQ(d->FrameWidthEdit->Text(), c.typed);
            SendKey(d->FrameWidthEdit, VK_RETURN);
        };
        if (!c.taken) {
            t.script.ExpectMessage("不是有效的数值", IDOK, "错误");
            type();
            EXPECT_EQ(t.script.Texts().back(),
                      std::string("“") + c.typed + "”不是有效的数值,或超出了位置和大小所能容纳的范围,未作修改。");
            EXPECT_EQ(value(t.report), before);
            if (c.at == TypedAt::WidthBox) {
                // Memo1's frame width is 1, so after a refusal the box shows "1" again.
                EXPECT_EQ(d->FrameWidthEdit->Text(), "1") << "Memo1's width shows again";
            }
            EXPECT_FALSE(d->padUndo->Enabled());
            EXPECT_FALSE(t.report.Modified);
        } else {
            type();
            EXPECT_EQ(value(t.report), c.expected);
            // Saving through the menu clears the modified state, so closing asks nothing; the file
            // is then loaded again below.
            ChooseMenuItem(d, d->padFileSave);
        }
    });
    EXPECT_TRUE(t.script.Unused().empty());
    // A refused case wrote nothing, so it has no file to load back.
    if (!c.taken) return;
    TRMReport again;
    ASSERT_TRUE(again.LoadFromFile(t.file));
    // The loaded value must equal the value the designer stored, so what the designer takes
    // survives the save.
    EXPECT_EQ(value(again), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, DesignerKeptLength,
    ::testing::Values(KeptCase{"widthBoxNegative", TypedAt::WidthBox, "FrameWidth", "-5", false, 0},
                      KeptCase{"widthBoxHuge", TypedAt::WidthBox, "FrameWidth", "1e308", false, 0},
                      KeptCase{"widthBoxPastTheLargestDouble", TypedAt::WidthBox, "FrameWidth", "1e999", false, 0},
                      KeptCase{"widthBoxPastAThousand", TypedAt::WidthBox, "FrameWidth", "1000.5", false, 0},
                      KeptCase{"widthBoxAtAThousand", TypedAt::WidthBox, "FrameWidth", "1000", true, 1000},
                      KeptCase{"widthBoxInTenThousandths", TypedAt::WidthBox, "FrameWidth", "2.0004", true, 2},
                      KeptCase{"widthRowPastAThousand", TypedAt::ObjectRow, "FrameWidth", "1000.5", false, 0},
                      KeptCase{"widthRowInTenThousandths", TypedAt::ObjectRow, "FrameWidth", "2.0004", true, 2},
                      KeptCase{"marginPastTenMetres", TypedAt::PageRow, "LeftMargin", "37796", false, 0},
                      KeptCase{"marginLeavingNoPrintableHeight", TypedAt::PageRow, "TopMargin", "1047", false, 0},
                      KeptCase{"marginLeavingAPrintableRow", TypedAt::PageRow, "TopMargin", "1046", true, 1046},
                      KeptCase{"columnGapPastTenMetres", TypedAt::PageRow, "ColumnGap", "37796", false, 0},
                      KeptCase{"columnGapAtTenMetres", TypedAt::PageRow, "ColumnGap", "37795", true, 37795},
                      KeptCase{"paperPastTenMetres", TypedAt::PageRow, "Height", "37796", false, 0},
                      KeptCase{"paperBelowACentimetre", TypedAt::PageRow, "Height", "37", false, 0},
                      KeptCase{"paperLeavingNoPrintableWidth", TypedAt::PageRow, "Width", "114", false, 0},
                      KeptCase{"paperLeavingAPrintableColumn", TypedAt::PageRow, "Width", "115", true, 115}),
    [](const auto& info) { return std::string(info.param.name); });

struct RenameRow {
    const char* name;
    const char* typed;
    const char* result;
};

class DesignerRename : public ::testing::TestWithParam<RenameRow> {};

TEST_P(DesignerRename, aNameTheReportHasOrAnEmptyOneIsRefused) {
    const RenameRow& r = GetParam();
    TwoMemos t(std::string("insp-rename-") + r.name);
    // A second page with an object named Other.
    TRMPage* second = t.report.Pages.Add();
    // The second page gives the report a name that is not on Memo1's page, to test that renaming
    // checks the whole report.
    auto* other = static_cast<TRMMemoView*>(second->Add(std::make_unique<TRMMemoView>()));
    other->Name = "Other";
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 30, 210);
        TypeInto(d->Inspector, "Name", r.typed);
        EXPECT_EQ(t.a->Name, r.result);
        EXPECT_EQ(d->Inspector->Row(d->Inspector->IndexOfRow("Name")).Text, r.result);
        // Only a rename that was taken modifies the report, and only then does closing ask about
        // the file.
        if (t.report.Modified)
            t.script.ExpectMessage(std::filesystem::path(t.file).filename().string() + "?", IDNO);
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, DesignerRename,
                         ::testing::Values(RenameRow{"fresh", "Title", "Title"},
                                           RenameRow{"onAnotherPage", "Other", "Memo1"},
                                           RenameRow{"onThisPage", "memo2", "Memo1"},
                                           RenameRow{"empty", "", "Memo1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesignerInspector, renamingAChildBandCarriesTheLinkAlong) {
    TwoMemos t("insp-child");
    TRMPage* p = t.report.Pages[0];
    auto* master = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
    master->SetBandType(bkMasterData);
    master->Name = "MasterData1";
    master->SetBounds(0, 60, 700, 30);
    auto* child = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
    child->SetBandType(bkChild);
    child->Name = "Child1";
    child->SetBounds(0, 120, 700, 30);
    // The master band links to its child by name.
    master->ChildBand = "Child1";
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        // (400, 135) falls inside the child band, which spans y 120 to 150, and outside both
        // memos.
        SendClick(d->Page1, 400, 135);
        ASSERT_TRUE(child->Selected);
        TypeInto(d->Inspector, "Name", "Notes");
        EXPECT_EQ(child->Name, "Notes");
        // The rename also rewrites the master's ChildBand, so the link still points at the renamed
        // band.
        EXPECT_EQ(master->ChildBand, "Notes");
        t.script.ExpectMessage(std::filesystem::path(t.file).filename().string() + "?", IDNO);
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

TEST(DesignerInspector, thePageTypeOnAPageWithObjectsAsksAndNoKeepsEverything) {
    TwoMemos t("insp-page-type");
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        TRMInspForm* insp = d->Inspector;
        ASSERT_EQ(insp->InspectedName, "Page1");
        const int row = insp->IndexOfRow("Type");
        ASSERT_GE(row, 0);
        EXPECT_EQ(insp->Row(row).Text, "ptReport");
        // Turning a page that holds objects into a dialog page first asks a question; IDNO answers
        // it.
        t.script.ExpectMessage("这将删除该页所有对象.", IDNO);
        TypeInto(insp, "Type", "ptDialog");
        EXPECT_EQ(t.report.Pages[0]->PageType, 0);
        EXPECT_EQ(t.report.Pages[0]->Objects.size(), 2u);
        EXPECT_EQ(insp->Row(insp->IndexOfRow("Type")).Text, "ptReport");
        // After No, the page keeps its type, its two objects and its row text, and the report
        // stays unmodified.
        EXPECT_FALSE(t.report.Modified);
        // Yes empties the page, and the undo history with it.
        SendClick(d->Page1, 30, 210);
        // Ctrl+Right moves Memo1, which puts an entry in the undo history; Escape then clears the
        // selection so the inspector shows the page again.
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        SendKey(d->Page1, VK_ESCAPE);
        ASSERT_EQ(d->Surface.SelectionCount(), 0);
        t.script.ExpectMessage("这将删除该页所有对象.", IDYES);
        TypeInto(insp, "Type", "ptDialog");
        EXPECT_EQ(t.report.Pages[0]->PageType, 1);
        EXPECT_TRUE(t.report.Pages[0]->Objects.empty());
        // Yes changes the type, empties the page and also clears the undo history made by the
        // move.
        EXPECT_FALSE(d->padUndo->Enabled());
        t.script.ExpectMessage(std::filesystem::path(t.file).filename().string() + "?", IDNO);
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

TEST(DesignerInspector, theObjectBoxListsThePagesObjectsThenThePagesAndSelectsTheChosenOne) {
    TwoMemos t("insp-combo");
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        std::vector<std::string> names;
        d->ListObjectNames(names);
        // The names list the page's objects first and the page last.
        EXPECT_EQ(names, (std::vector<std::string>{"Memo1", "Memo2", "Page1"}));
        SendClick(d->Page1, 30, 210);
        ASSERT_EQ(d->Inspector->ObjectCombo->Text(), "Memo1");
        // In the object box, the down key moves to the next name and selects Memo2 on the surface.
        SendKey(d->Inspector->ObjectCombo, VK_DOWN);
        EXPECT_TRUE(t.b->Selected);
        EXPECT_EQ(d->Inspector->InspectedName, "Memo2");
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

TEST(DesignerInspector, f11HidesAndShowsTheInspector) {
    TwoMemos t("insp-f11");
    t.script.design(t.report, [&](TRMDesignerForm* d) {
        ASSERT_TRUE(d->Inspector->Visible());
        // F11 on the surface toggles the inspector's visibility; pressing it twice brings the
        // inspector back.
        SendKey(d->Page1, VK_F11);
        EXPECT_FALSE(d->Inspector->Visible());
        SendKey(d->Page1, VK_F11);
        EXPECT_TRUE(d->Inspector->Visible());
    });
    EXPECT_TRUE(t.script.Unused().empty());
}

} // namespace
