// The band dialogs over a report with two band data sources (one with an
// alias): a data band's source, the sources of the bands under a cross
// band, a group's condition and an object's tag, and how each looks; a
// double click on a data band in the designer window, taken back with
// Ctrl+Z; and the band tool's dialog of band kinds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "report_designer/Designing.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "WindowCheck.h"
#include "report_designer/ListClicks.h"
#include "db/ListDataSet.h"
#include "report/designer/RM_BandEditor.h"
#include "report/designer/RM_BandEditors.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_GroupEditor.h"
#include "report/designer/RM_VBandEditor.h"
#include "report/model/RM_Report.h"
#include "report/toolkit/RM_TB97Ctls.h"

namespace {

struct Library {
    // The window is declared first so that `&window` already points at a constructed component
    // when the data sets and the report below are made from it.
    TComponent window{nullptr};
    // Books has one string field, Title, 40 characters wide; RMBooks reads from it, while RMOrders
    // has no data set behind it.
    TListDataSet* books = new TListDataSet(&window);
    TRMDBDataSet* rmBooks = new TRMDBDataSet(&window);
    TRMDBDataSet* rmOrders = new TRMDBDataSet(&window);
    TRMReport report{&window};
    Library() {
        window.SetName("FrmBooks");
        books->SetName("Books");
        books->FieldDefs().Add("Title", ftString, 40);
        rmBooks->SetName("RMBooks");
        rmBooks->SetDataSet(books);
        rmOrders->SetName("RMOrders");
        // RMBooks is listed in the dialogs under the alias 图书; RMOrders has an empty alias, and
        // the tests find it in the lists under its own name.
        report.Dictionary.DataSourceAliases = {{"RMBooks", "图书"}, {"RMOrders", ""}};
    }
    // Adds a new band view to the report's first page, which takes it over through the
    // `unique_ptr`, and gives it the kind and name; the returned pointer belongs to the page.
    TRMBandView* band(TRMBandKind kind, const std::string& name) {
        auto* b = static_cast<TRMBandView*>(report.Pages[0]->Add(std::make_unique<TRMBandView>()));
        b->SetBandType(kind);
        b->Name = name;
        return b;
    }
};

// ------------------------------------------------------------ data band

struct DataCase {
    const char* name;
    // The band's data set text before the dialog opens: a source name, a record count, an unknown
    // name or empty.
    const char* before;
    // The row of the source list that must be chosen when the dialog opens.
    const char* shownRow;
    std::function<void(TRMBandEditorForm*)> steps;
    // The band's data set text expected after `RMEditBandDataSource` returns.
    const char* after;
};

class DataBandSource : public ::testing::TestWithParam<DataCase> {};

TEST_P(DataBandSource, opensOnTheBandsSourceAndOkStoresTheChosenOne) {
    const DataCase& c = GetParam();
    Library lib;
    TRMBandView* b = lib.band(bkMasterData, "MasterData1");
    b->SetDataSet(c.before);
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TRMBandEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* e = dynamic_cast<TRMBandEditorForm*>(f);
        ASSERT_TRUE(e);
        EXPECT_EQ(chosen(e->SourceList), c.shownRow);
        // The count edit is enabled exactly when the virtual data set row is the chosen one,
        // whatever the case starts from.
        EXPECT_EQ(e->CountEdit->Enabled(), chosen(e->SourceList) == "虚拟数据集");
        c.steps(e);
    });
    RMEditBandDataSource(b, &lib.report);
    EXPECT_EQ(b->DataSet(), c.after);
    // Empty only if the expected band editor was really shown.
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataBandSource,
    ::testing::Values(
        DataCase{"aCountKeepsItself", "25", "虚拟数据集",
                 [](TRMBandEditorForm* e) {
                     // A band text made of digits, such as "25", opens on the virtual data set
                     // with the count edit holding that number, and OK writes "25" back.
                     EXPECT_EQ(e->CountEdit->Text(), "25");
                     SendClick(e->BtnOk);
                 },
                 "25"},
        DataCase{"anAliasStoresTheOwnName", "RMBooks", "图书", [](TRMBandEditorForm* e) { SendClick(e->BtnOk); },
                 "RMBooks"},
        DataCase{"anotherSourceChosen", "RMBooks", "图书",
                 [](TRMBandEditorForm* e) {
                     // The list shows RMOrders by its own name, since its alias is empty; Return
                     // in the list closes the dialog as OK does, and the band then stores
                     // "RMOrders".
                     clickItem(e->SourceList, "RMOrders");
                     SendKey(e->SourceList, VK_RETURN);
                 },
                 "RMOrders"},
        DataCase{"noneEmpties", "RMBooks", "图书",
                 [](TRMBandEditorForm* e) {
                     // Choosing the none row and pressing OK stores an empty data set text, not
                     // the row's caption.
                     clickItem(e->SourceList, "[无]");
                     SendClick(e->BtnOk);
                 },
                 ""},
        DataCase{"aTypedCountTakesDigitsOnly", "", "[无]",
                 [](TRMBandEditorForm* e) {
                     clickItem(e->SourceList, "虚拟数据集");
                     ASSERT_TRUE(e->CountEdit->Enabled());
                     // The edit is cleared by select-all before typing, so only the typed text
                     // counts; of "a1x2" only the digits get in, and "12" is stored.
                     SendClick(e->CountEdit);
                     e->CountEdit->SelectAll();
                     SendText(e->CountEdit, "a1x2");
                     SendClick(e->BtnOk);
                 },
                 "12"},
        DataCase{"anUnknownNameOpensOnNoneAndCancelKeepsIt", "Gone", "[无]",
                 [](TRMBandEditorForm* e) { SendKey(e->SourceList, VK_ESCAPE); }, "Gone"}),
    [](const auto& info) { return std::string(info.param.name); });

// A virtual data set of no records would be read back as a source named
// "0": OK waits until a count is there.
TEST(DataBandSource, okWaitsForACount) {
    Library lib;
    TRMBandView* b = lib.band(bkDetailData, "DetailData1");
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TRMBandEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* e = dynamic_cast<TRMBandEditorForm*>(f);
        ASSERT_TRUE(e);
        clickItem(e->SourceList, "虚拟数据集");
        e->CountEdit->SelectAll();
        SendText(e->CountEdit, "0");
        SendClick(e->BtnOk);
        // OK with a count of 0 leaves the form open and puts the focus back in the count edit, so
        // a second try with "3" ends the dialog with mrOk.
        EXPECT_TRUE(f->Visible()) << "closed on a count of 0";
        EXPECT_TRUE(e->CountEdit->Focused());
        e->CountEdit->SelectAll();
        SendText(e->CountEdit, "3");
        SendClick(e->BtnOk);
    });
    EXPECT_EQ(RMEditBandDataSource(b, &lib.report), mrOk);
    EXPECT_EQ(b->DataSet(), "3");
}

// ------------------------------------------------------------ cross band

TEST(CrossBandSource, eachBandKeepsItsOwnPairAndOkWritesThemAll) {
    Library lib;
    lib.band(bkPageHeader, "PageHeader1"); // not fed by the cross band
    lib.band(bkMasterData, "MasterData1");
    lib.band(bkDetailData, "Data1");
    TRMBandView* cross = lib.band(bkCrossData, "CrossData1");
    // "Data1" ends "MasterData1": its own pair is the second.
    cross->SetDataSet("MasterData1=RMBooks;Data1=5;");
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TRMVBandEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* e = dynamic_cast<TRMVBandEditorForm*>(f);
        ASSERT_TRUE(e);
        // Only the two data bands are offered, each as "name: kind"; the page header and the cross
        // band itself are left out.
        ASSERT_EQ(e->BandList->Items()->Count(), 2);
        EXPECT_EQ(e->BandList->Items()->Strings(0), "MasterData1: 主项数据");
        EXPECT_EQ(e->BandList->Items()->Strings(1), "Data1: 细项数据");
        // On opening, the first band is chosen and the source list shows its stored source by
        // alias.
        EXPECT_EQ(chosen(e->SourceList), "图书");
        clickItem(e->BandList, "Data1: 细项数据");
        EXPECT_EQ(chosen(e->SourceList), "虚拟数据集");
        EXPECT_EQ(e->CountEdit->Text(), "5");
        // Choosing RMOrders while Data1 is the band changes only Data1's pair; going back to
        // MasterData1 shows its own 图书 again.
        clickItem(e->SourceList, "RMOrders");
        clickItem(e->BandList, "MasterData1: 主项数据");
        EXPECT_EQ(chosen(e->SourceList), "图书");
        SendClick(e->BtnOk);
    });
    EXPECT_EQ(RMEditCrossDataSource(cross, lib.report.Pages[0], &lib.report), mrOk);
    // OK writes one "name=source;" pair per listed band, in list order, with each source under its
    // own name rather than its alias.
    EXPECT_EQ(cross->DataSet(), "MasterData1=RMBooks;Data1=RMOrders;");
}

// At the keyboard the arrows choose a band as a click does: the sources
// then show that band's choice, and what is chosen next is that band's.
TEST(CrossBandSource, theArrowKeysChooseABandAsAClickDoes) {
    Library lib;
    lib.band(bkMasterData, "MasterData1");
    lib.band(bkDetailData, "Data1");
    TRMBandView* cross = lib.band(bkCrossData, "CrossData1");
    cross->SetDataSet("MasterData1=RMBooks;Data1=5;");
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TRMVBandEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* e = dynamic_cast<TRMVBandEditorForm*>(f);
        ASSERT_TRUE(e);
        SendKey(e->BandList, VK_DOWN);
        EXPECT_EQ(chosen(e->BandList), "Data1: 细项数据");
        EXPECT_EQ(chosen(e->SourceList), "虚拟数据集");
        EXPECT_EQ(e->CountEdit->Text(), "5");
        EXPECT_TRUE(e->CountEdit->Enabled());
        // One row up from the virtual data set is the none row, so Data1 ends with that row and
        // the count edit is disabled.
        SendKey(e->SourceList, VK_UP);
        EXPECT_FALSE(e->CountEdit->Enabled()) << "the count belongs to the virtual data set";
        SendKey(e->BandList, VK_UP);
        EXPECT_EQ(chosen(e->SourceList), "图书");
        SendClick(e->BtnOk);
    });
    EXPECT_EQ(RMEditCrossDataSource(cross, lib.report.Pages[0], &lib.report), mrOk);
    // Unlike the data band dialog, the cross band text keeps the none row's caption literally as
    // the value for Data1.
    EXPECT_EQ(cross->DataSet(), "MasterData1=RMBooks;Data1=[无];");
}

struct CrossValue {
    const char* name;
    const char* text;
    const char* band;
    const char* value;
};

class CrossBandValue : public ::testing::TestWithParam<CrossValue> {};

// `RMCrossBandValue` picks the value stored for one band out of a cross band's text.
TEST_P(CrossBandValue, ofOneBand) {
    const CrossValue& c = GetParam();
    EXPECT_EQ(RMCrossBandValue(c.text, c.band), c.value);
}

// A text with no pairs is the value for every band. Band names match in any letter case but only
// as a whole name, so "Data1" is not found inside "MasterData1" and gives "0". A value runs from
// the first '=' to the ';', so "Data1=x=y;" gives "x=y".
INSTANTIATE_TEST_SUITE_P(Cases, CrossBandValue,
                         ::testing::Values(CrossValue{"oneValueForAll", "RMBooks", "Data1", "RMBooks"},
                                           CrossValue{"itsOwnPair", "MasterData1=A;Data1=B;", "Data1", "B"},
                                           CrossValue{"anyLetterCase", "MasterData1=A;data1=B;", "DATA1", "B"},
                                           CrossValue{"notInsideAnotherName", "MasterData1=A;", "Data1", "0"},
                                           CrossValue{"aValueWithEquals", "Data1=x=y;", "Data1", "x=y"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With only a title band on the page there is no band to feed: no dialog is shown, the call
// returns mrCancel, and the old text "X" stays.
TEST(CrossBandSource, aPageWithoutBandsToFeedShowsNothing) {
    Library lib;
    lib.band(bkTitle, "Title1");
    TRMBandView* cross = lib.band(bkCrossData, "CrossData1");
    cross->SetDataSet("X");
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    EXPECT_EQ(RMEditCrossDataSource(cross, lib.report.Pages[0], &lib.report), mrCancel);
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(cross->DataSet(), "X");
}

// ------------------------------------------------------------ group and tag

TEST(GroupEditor, theConditionIsTypedOrBuiltAndOkStoresIt) {
    Library lib;
    TRMBandView* g = lib.band(bkGroupHeader, "GroupHeader1");
    g->SetDataSet("[Books.\"Title\"]");
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TRMGroupEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* e = dynamic_cast<TRMGroupEditorForm*>(f);
        ASSERT_TRUE(e);
        EXPECT_EQ(f->Caption(), "分组");
        // On opening, the whole condition is selected in the edit.
        EXPECT_EQ(e->Edit->SelText(), "[Books.\"Title\"]") << "the whole text selected";
        // The builder starts empty, whatever the edit holds.
        script.ExpectForm("TRMFormExpressionBuilder", mrCancel, {}, [&](TCustomForm* b) {
            auto* builder = dynamic_cast<TRMFormExpressionBuilder*>(b);
            ASSERT_TRUE(builder);
            EXPECT_EQ(builder->ExprEdit->Text(), "");
            // In the builder: the field button, the Books data set, then OK in the field choice
            // and OK in the builder.
            SendClick(builder->BtnField);
            clickItem(builder->DataSetList, "Books");
            SendClick(builder->FieldOk);
            SendClick(builder->BtnOk);
        });
        SendClick(e->BtnBuilder);
        // The built expression takes the place of the whole selected text, so the edit holds one
        // copy of it, not two.
        EXPECT_EQ(e->Edit->Text(), "[Books.\"Title\"]");
        e->Edit->SelectAll();
        SendText(e->Edit, "[Books.\"Title\"] + 'x'");
        // Return in the edit closes the dialog as OK does, and the typed condition is what the
        // band stores.
        SendKey(e->Edit, VK_RETURN);
    });
    bool useTable = true;
    EXPECT_EQ(RMEditGroupCondition(g, &lib.report, useTable), mrOk);
    EXPECT_EQ(g->DataSet(), "[Books.\"Title\"] + 'x'");
}

TEST(GroupEditor, aTagIsEditedUnderItsOwnTitleAndCancelKeepsIt) {
    Library lib;
    TRMBandView* b = lib.band(bkMasterData, "MasterData1");
    b->Tag = "old";
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TRMGroupEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        EXPECT_EQ(f->Caption(), "Object Tag");
        auto* e = dynamic_cast<TRMGroupEditorForm*>(f);
        ASSERT_TRUE(e);
        // The tag is edited in the same group editor form; Escape cancels it, so "new" is dropped
        // and the tag stays "old".
        SendText(e->Edit, "new");
        SendKey(e->Edit, VK_ESCAPE);
    });
    bool useTable = true;
    EXPECT_EQ(RMEditObjectTag(b, &lib.report, useTable), mrCancel);
    EXPECT_EQ(b->Tag, "old");
}

// ------------------------------------------------------------ how they look

// Each dialog as the designer opens it, under its own title: every control
// whole inside its box (none cut off under a group's caption) and Tab
// reading it from the left.
struct LookCase {
    const char* name;
    const char* form;
    const char* caption;
    // Creates the band the dialog belongs to and opens that dialog on a fresh Library.
    std::function<void(Library&)> open;
};

// Makes gtest print a case by its name instead of dumping the bytes of the struct, which holds a
// `std::function`.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class BandDialogLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(BandDialogLook, everyControlShowsWholeInReadingOrder) {
    const LookCase& c = GetParam();
    Library lib;
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm(c.form, mrCancel, {}, [&](TCustomForm* f) {
        EXPECT_EQ(f->Caption(), c.caption);
        // `CheckWindow` returns one text per problem it finds in the form; an empty list means
        // every control passed.
        EXPECT_EQ(CheckWindow(f), std::vector<std::string>{});
        // A picture of each dialog is saved under the build directory, named after its case.
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-" + std::string(c.name) + ".png");
    });
    c.open(lib);
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, BandDialogLook,
    ::testing::Values(
        LookCase{"dataBand", "TRMBandEditorForm", "Band 数据源",
                 [](Library& lib) { RMEditBandDataSource(lib.band(bkMasterData, "MasterData1"), &lib.report); }},
        LookCase{"crossBand", "TRMVBandEditorForm", "Band 数据源",
                 [](Library& lib) {
                     // A master band is added first, since a cross band with no band to feed opens
                     // no dialog.
                     lib.band(bkMasterData, "MasterData1");
                     RMEditCrossDataSource(lib.band(bkCrossData, "CrossData1"), lib.report.Pages[0], &lib.report);
                 }},
        LookCase{"groupCondition", "TRMGroupEditorForm", "分组",
                 [](Library& lib) {
                     bool useTable = true;
                     RMEditGroupCondition(lib.band(bkGroupHeader, "GroupHeader1"), &lib.report, useTable);
                 }},
        LookCase{"objectTag", "TRMGroupEditorForm", "Object Tag",
                 [](Library& lib) {
                     bool useTable = true;
                     RMEditObjectTag(lib.band(bkMasterData, "MasterData1"), &lib.report, useTable);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ in the designer

TEST(DesignerBandEditors, aDoubleClickOnADataBandOpensItsSourceAndCtrlZTakesItBack) {
    Library lib;
    // The process id in the file name keeps runs of this test apart in the shared temp directory.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("designer-band-" + std::to_string(::getpid()) + ".rmf")).string();
    TRMBandView* b = lib.band(bkMasterData, "MasterData1");
    // The band spans y 120 to 160 across the page, so the double click at (300, 140) lands inside
    // it.
    b->SetBounds(0, 120, 700, 40);
    // The report is saved and loaded back, so the designer opens on a report that has been through
    // a file.
    lib.report.SaveToFile(file);
    lib.report.LoadFromFile(file);
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        // The expectation is set before the double click, since the dialog is shown while
        // `SendDoubleClick` runs.
        script.ExpectForm("TRMBandEditorForm", mrCancel, {}, [&](TCustomForm* g) {
            auto* e = dynamic_cast<TRMBandEditorForm*>(g);
            ASSERT_TRUE(e);
            clickItem(e->SourceList, "图书");
            SaveFormPng(g, BUILD_DIR "/test-output/screens/report-designer-band-editor.png");
            SendClick(e->BtnOk);
        });
        // The page as it shows before anyone can click on it.
        SaveFormPng(d, BUILD_DIR "/test-output/screens/report-designer-band.png");
        SendDoubleClick(d->Page1, 300, 140);
        auto* band = dynamic_cast<TRMBandView*>(lib.report.FindObject("MasterData1"));
        ASSERT_TRUE(band);
        EXPECT_EQ(band->DataSet(), "RMBooks");
        // Choosing 图书 stored RMBooks and marked the report modified.
        EXPECT_TRUE(lib.report.Modified);
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        // Looked up by name again after the undo instead of reusing the earlier pointer.
        band = dynamic_cast<TRMBandView*>(lib.report.FindObject("MasterData1"));
        ASSERT_TRUE(band);
        EXPECT_EQ(band->DataSet(), "");
        // A message box is expected after the steps, and it is answered with No.
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
    std::filesystem::remove(file);
}

// The band tool's dialog: "插入新 band" over the group "Band 类型", each
// kind's button whole in it (the last of a column too).
TEST(DesignerBandEditors, theBandToolsDialogShowsEveryKindWholeUnderItsTitle) {
    Library lib;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("designer-band-types-" + std::to_string(::getpid()) + ".rmf"))
            .string();
    // The only band sits at y 120 to 160, so the later click at (300, 40) falls on the page above
    // it.
    lib.band(bkMasterData, "MasterData1")->SetBounds(0, 120, 700, 40);
    lib.report.SaveToFile(file);
    lib.report.LoadFromFile(file);
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        // The dialog is closed by its Cancel button in the steps, not through the script's result.
        script.ExpectForm("TRMBandTypesForm", mrNone, {}, [&](TCustomForm* f) {
            auto* types = dynamic_cast<TRMBandTypesForm*>(f);
            ASSERT_TRUE(types);
            EXPECT_EQ(f->Caption(), "插入新 band");
            EXPECT_EQ(types->GroupBox1->Caption(), "Band 类型");
            // There are 22 buttons, indexed by band kind.
            ASSERT_EQ(types->Buttons.size(), 22u);
            EXPECT_EQ(types->Buttons[bkSubDetailHeader]->Caption(), "子细项标头");
            EXPECT_EQ(types->Buttons[bkChild]->Caption(), "子栏");
            // The kinds go down one column, then the next, in type order.
            EXPECT_EQ(CheckWindow(f, TWindowCheck{{"GroupBox1"}}), std::vector<std::string>{});
            SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-band-types.png");
            SendClick(types->BtnCancel);
        });
        // The band tool is found by its control name on the designer form.
        auto* bandTool = dynamic_cast<TToolbarButton97*>(FindControl(d, "OBBand"));
        ASSERT_TRUE(bandTool);
        SendClick(bandTool);
        // With the band tool down, a move and a click on the page open the band types dialog.
        SendMouseMove(d->Page1, 300, 40);
        SendClick(d->Page1, 300, 40);
        // After Cancel the page still holds only the master band.
        EXPECT_EQ(lib.report.Pages[0]->Objects.size(), 1u) << "Cancel inserted a band";
    });
    EXPECT_TRUE(script.Unused().empty());
    std::filesystem::remove(file);
}

} // namespace
