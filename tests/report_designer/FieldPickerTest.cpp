// The data-field picker over a report's data sets: the reference it gives
// with and without the data set's name, Cancel, the data set it offers
// again; and in the designer window a picture's DataField chosen from the
// inspector's "..." and taken back with Ctrl+Z.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "report_designer/Designing.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "report_designer/BooksWindow.h"
#include "report_designer/ListClicks.h"
#include "db/ListDataSet.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_FieldsForm.h"
#include "report/designer/RM_ReportExprSource.h"
#include "report/model/RM_Report.h"

namespace {

using Library = BooksWindow;

// Opens the picker, runs the steps in it; gives back what the designer
// gets and the setting written back.
struct Pick {
    // The reference RMPickDbField returned, and the use-table setting as the picker left it.
    std::string field;
    bool useTable;
    // `useTable` is passed by reference, so unticking the picker's box writes false back here.
    Pick(Library& lib, bool useTableIn, const std::function<void(TRMFieldsForm*)>& steps) : useTable(useTableIn) {
        TSeamScript script;
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        script.ExpectForm("TRMFieldsForm", mrCancel, {}, [&](TCustomForm* f) {
            auto* p = dynamic_cast<TRMFieldsForm*>(f);
            ASSERT_TRUE(p);
            steps(p);
        });
        // The picker lists the data sets and fields of the library window's report through this
        // source.
        field = RMPickDbField(TRMReportExprSource(&lib.report), useTable);
        EXPECT_TRUE(script.Unused().empty());
    }
};

// One case: the starting setting, the clicks, the expected reference, and the setting expected
// afterwards.
struct PickCase {
    const char* name;
    bool useTable;
    std::function<void(TRMFieldsForm*)> steps;
    const char* field;
    bool useTableAfter;
};

class FieldPicker : public ::testing::TestWithParam<PickCase> {};

TEST_P(FieldPicker, givesTheFieldInBrackets) {
    const PickCase& c = GetParam();
    Library lib;
    Pick p(lib, c.useTable, c.steps);
    EXPECT_EQ(p.field, c.field);
    EXPECT_EQ(p.useTable, c.useTableAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldPicker,
    ::testing::Values(
        PickCase{"withTheDataSet", true,
                 [](TRMFieldsForm* f) {
                     // Books + Price with the box ticked gives [Books."Price"].
                     clickItem(f->DataSetList, "Books");
                     clickItem(f->FieldList, "Price");
                     SendClick(f->BtnOk);
                 },
                 "[Books.\"Price\"]", true},
        PickCase{"withoutTheDataSetTheBoxUntickedStays", true,
                 [](TRMFieldsForm* f) {
                     clickItem(f->DataSetList, "Books");
                     // The click at (8,10) unticks the box. The double-click lands mid-height in
                     // the first row and takes that field, Title, bare as ["Title"], and the
                     // unticked state is written back as false.
                     SendClick(f->UseTableBox, 8, 10);
                     const TRect r = f->FieldList->ItemRect(0);
                     SendDoubleClick(f->FieldList, r.Left + 5, (r.Top + r.Bottom) / 2);
                 },
                 "[\"Title\"]", false},
        PickCase{"enterTakesTheFirstField", false,
                 [](TRMFieldsForm* f) {
                     // Enter in the data set list takes that set's first field, so Orders gives
                     // ["Copies"].
                     clickItem(f->DataSetList, "Orders");
                     SendKey(f->DataSetList, VK_RETURN);
                 },
                 "[\"Copies\"]", false},
        PickCase{"cancelGivesNothing", true,
                 [](TRMFieldsForm* f) {
                     clickItem(f->DataSetList, "Books");
                     // Esc gives "" and leaves the setting as it came in, true.
                     SendKey(f->FieldList, VK_ESCAPE);
                 },
                 "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// OK with no field picked takes the first field of the chosen set. The second picker starts on
// Orders, the set chosen in the first.
TEST(FieldPicker, reopensOnTheDataSetChosenLast) {
    Library lib;
    Pick first(lib, true, [](TRMFieldsForm* f) {
        clickItem(f->DataSetList, "Orders");
        SendClick(f->BtnOk);
    });
    EXPECT_EQ(first.field, "[Orders.\"Copies\"]");
    Pick again(lib, true, [](TRMFieldsForm* f) {
        ASSERT_GE(f->DataSetList->ItemIndex(), 0);
        EXPECT_EQ(f->DataSetList->Items()->Strings(f->DataSetList->ItemIndex()), "Orders");
        SendClick(f->BtnOk);
    });
    EXPECT_EQ(again.field, "[Orders.\"Copies\"]");
}

// A report with no data sets lists no fields, and OK returns "".
TEST(FieldPicker, withoutDataSetsNothingIsGiven) {
    TRMReport report;
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TRMFieldsForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* p = dynamic_cast<TRMFieldsForm*>(f);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->FieldList->Items()->Count(), 0);
        SendClick(p->BtnOk);
    });
    bool useTable = true;
    EXPECT_EQ(RMPickDbField(TRMReportExprSource(&report), useTable), "");
}

// The picture is saved to and reloaded from a temporary file named with the process id, so the
// designer edits the report as loaded. The file is removed at the end.
TEST(DesignerDataField, thePicturesFieldComesFromThePickerAndCtrlZTakesItBack) {
    Library lib;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("designer-datafield-" + std::to_string(::getpid()) + ".rmf"))
            .string();
    TRMPage* page = lib.report.Pages[0];
    auto* pic = static_cast<TRMPictureView*>(page->Add(std::make_unique<TRMPictureView>()));
    pic->CreateUniqueName(&lib.report);
    pic->SetBounds(100, 200, 80, 60);
    lib.report.SaveToFile(file);
    lib.report.LoadFromFile(file);
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        // (120,220) falls inside the picture's bounds of 100,200 with size 80×60, so the click
        // selects it.
        SendClick(d->Page1, 120, 220);
        TRMView* v = lib.report.FindObject("Picture1");
        ASSERT_TRUE(v && v->Selected);
        TRMInspForm* insp = d->Inspector;
        const int row = insp->IndexOfRow("DataField");
        ASSERT_GE(row, 0);
        // Clicks mid-height in the DataField row: row × RowHeight + RowHeight / 2.
        SendClick(insp->RowPaint, 10, row * insp->RowHeight() + insp->RowHeight() / 2);
        ASSERT_TRUE(insp->EditorButton->Visible());
        // Must be in place before the editor button click at 426 opens the picker modally.
        script.ExpectForm("TRMFieldsForm", mrCancel, {}, [&](TCustomForm* g) {
            auto* p = dynamic_cast<TRMFieldsForm*>(g);
            ASSERT_TRUE(p);
            clickItem(p->DataSetList, "Books");
            clickItem(p->FieldList, "Title");
            SendClick(p->BtnOk);
        });
        SendClick(insp->EditorButton);
        v = lib.report.FindObject("Picture1");
        // The chosen field is stored with the data set name and marks the report modified.
        EXPECT_EQ(v->GetPropValue("DataField").AsString(), "[Books.\"Title\"]");
        EXPECT_TRUE(lib.report.Modified);
        // Ctrl+Z on the page reverses the property change, back to "".
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(lib.report.FindObject("Picture1")->GetPropValue("DataField").AsString(), "");
        // Closing the designer asks about unsaved changes. The answer No keeps the file as saved.
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
    std::filesystem::remove(file);
}

} // namespace
