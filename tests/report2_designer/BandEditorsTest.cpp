// The second designer's band dialogs over a report whose form holds two
// band data sources (one with an alias): a data band's source, the sources
// a cross band gives its page's bands, a group's condition and the type of
// a new band, and how each looks; and the designer opening them on a double
// click, undone with Ctrl+Z.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DialogSeam.h"
#include "TestKit.h"
#include "WindowCheck.h"
#include "report2/designer/FR_BandEditors.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Report.h"
#include "report_designer/ListClicks.h"
#include "DesignerWindowFixture.h"
#include "support/Report2Start.h"

namespace {

// A designer that only answers expressions, as the builder would.
class BuilderOnly : public TfrReportDesigner {
public:
    // Passing true is the only difference from a plain TfrReportDesigner here; every hook below is
    // stubbed so the band dialogs can run without a designer window.
    BuilderOnly() : TfrReportDesigner(true) {}
    int ShowModal() override { return 0; }
    bool IsReportModified() override { return false; }
    void MarkModified(bool) override {}
    // Counts undo steps, so a test can check that one confirmed edit records exactly one step and
    // that a refused OK records none.
    void RecordUndo() override { ++undoSteps; }
    void RefreshAfterEdit() override {}
    void RepaintPage() override {}
    void SelectByName(const std::string&) override {}
    std::string PickDataField() override { return {}; }
    // Ignores the expression passed in and returns whatever the test put in `built`; the group
    // test relies on this to replace the condition.
    std::string PickExpression(const std::string&) override { return built; }
    std::string built;
    int undoSteps = 0;
};

// Builds a one-page report on a form that owns two band data sets, and publishes it through the
// CurrentReport and CurrentDesigner globals that the editors read.
class BandDialogs : public testing::Test {
protected:
    void SetUp() override {
        StartReport2OnTheVirtualPrinter();
        form.SetName("FrmBooks");
        books->SetName("frBooks");
        orders->SetName("frOrders");
        report = new TfrReport(&form);
        // frBooks gets an alias, so the lists show it as 图书 but store frBooks; frOrders has an
        // empty alias and is listed under its own name.
        report->Dictionary.BandDatasources.SetVariable("frBooks", "图书");
        report->Dictionary.BandDatasources.SetVariable("frOrders", "");
        report->Pages.Add();
        // The globals are set only after page 0 exists, so the stub's Page can point at it.
        CurrentReport = report;
        designerStub.Page = report->Pages[0];
        CurrentDesigner = &designerStub;
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override {
        // Both globals are cleared before the report is deleted, so neither one is left naming a
        // freed report.
        CurrentDesigner = nullptr;
        CurrentReport = nullptr;
        delete report;
        frShutdown();
    }
    // Adds a band of the given type and name to page 0, after the bands already there; the
    // cross-band tests depend on this page order.
    TfrBandView* band(int type, const std::string& name) {
        auto* b = static_cast<TfrBandView*>(report->Pages[0]->Add(CreateReportObject(gtBand, "")));
        b->SetBandType(type);
        b->Name = name;
        return b;
    }
    // Declared before the data sets: members are initialised in declaration order, so `form`
    // exists when they take it as their owner.
    TComponent form{nullptr};
    TfrDBDataSet* books = new TfrDBDataSet(&form);
    TfrDBDataSet* orders = new TfrDBDataSet(&form);
    TfrReport* report = nullptr;
    BuilderOnly designerStub;
    TSeamScript script;
};

// ------------------------------------------------------------ data band

struct DataCase {
    const char* name;
    const char* before;
    const char* shownRow;
    std::function<void(TfrBandEditorForm*)> steps;
    const char* after;
};

class DataBandSource : public BandDialogs, public testing::WithParamInterface<DataCase> {};

TEST_P(DataBandSource, opensOnTheBandsSourceAndOkStoresTheChosenOne) {
    const DataCase& c = GetParam();
    TfrBandView* b = band(btMasterData, "MasterData1");
    b->FormatStr = c.before;
    // The steps close the dialog themselves; mrCancel is only the script's answer if they leave it
    // open.
    script.ExpectForm("TfrBandEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* e = dynamic_cast<TfrBandEditorForm*>(f);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Caption(), "Band 数据源");
        EXPECT_EQ(chosen(e->LB1), c.shownRow);
        // The count box and its label are enabled only while 虚拟数据集 is the chosen row.
        EXPECT_EQ(e->Edit1->Enabled(), chosen(e->LB1) == "虚拟数据集");
        EXPECT_EQ(e->Label2->Enabled(), e->Edit1->Enabled());
        c.steps(e);
    });
    TfrBandEditorForm editor;
    editor.EditObject(b);
    EXPECT_EQ(b->FormatStr, c.after);
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataBandSource,
    testing::Values(
        DataCase{"aCountIsAVirtualDataSet", "5", "虚拟数据集",
                 [](TfrBandEditorForm* e) {
                     EXPECT_EQ(e->Edit1->Text(), "5");
                     EXPECT_EQ(e->LB1->Items()->Strings(0), "[无]");
                     // Four rows: [无], 虚拟数据集 and the two data sets of the form.
                     EXPECT_EQ(e->LB1->Items()->Count(), 4);
                     SendClick(e->BtnOk);
                 },
                 "5"},
        DataCase{"zeroIsNoSourceAndStoresNoneAsItsText", "0", "[无]", [](TfrBandEditorForm* e) { SendClick(e->BtnOk); },
                 "[无]"},
        DataCase{"anUnknownNameOpensOnNoneAndCancelKeepsIt", "Gone", "[无]",
                 [](TfrBandEditorForm* e) { SendKey(e->LB1, VK_ESCAPE); }, "Gone"},
        DataCase{"anAliasShowsAndStoresTheOwnName", "frBooks", "图书",
                 [](TfrBandEditorForm* e) { SendClick(e->BtnOk); }, "frBooks"},
        DataCase{"aDoubleClickOnAnotherSourceConfirms", "frBooks", "图书",
                 [](TfrBandEditorForm* e) { doubleClickItem(e->LB1, "frOrders"); }, "frOrders"},
        DataCase{"aTypedCountTakesDigitsOnly", "[无]", "[无]",
                 [](TfrBandEditorForm* e) {
                     clickItem(e->LB1, "虚拟数据集");
                     ASSERT_TRUE(e->Edit1->Enabled());
                     SendClick(e->Edit1);
                     e->Edit1->SelectAll();
                     SendText(e->Edit1, "1x2a");
                     SendClick(e->BtnOk);
                 },
                 "12"}),
    [](const auto& info) { return std::string(info.param.name); });

// A count of no records, or one that is no whole number, would be read
// back as a source name: OK waits for a positive count.
TEST_F(BandDialogs, aDataBandsCountMustBeAPositiveWholeNumber) {
    // DetailData1 starts on frBooks, so the count box is enabled only after the click on 虚拟数据集.
    TfrBandView* b = band(btDetailData, "DetailData1");
    b->FormatStr = "frBooks";
    script.ExpectForm("TfrBandEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* e = dynamic_cast<TfrBandEditorForm*>(f);
        clickItem(e->LB1, "虚拟数据集");
        SendClick(e->Edit1);
        e->Edit1->SelectAll();
        SendText(e->Edit1, "0");
        // The first OK, with a count of 0, is refused: the dialog stays open and focus goes back
        // to the count.
        SendClick(e->BtnOk);
        EXPECT_TRUE(f->Visible()) << "a count of 0 was taken";
        EXPECT_TRUE(e->Edit1->Focused());
        // Typing 7 without selecting first still stores "7", not "07" or "70", so after the
        // refusal the typed text replaces the 0.
        SendText(e->Edit1, "7");
        SendClick(e->BtnOk);
    });
    TfrBandEditorForm editor;
    EXPECT_EQ(editor.EditObject(b), mrOk);
    EXPECT_EQ(b->FormatStr, "7");
    // Only the accepted OK recorded an undo step.
    EXPECT_EQ(designerStub.undoSteps, 1);
}

// At the keyboard the arrows choose a source as a click does: the count
// opens for the virtual data set and closes again for a source.
TEST_F(BandDialogs, theArrowKeysChooseADataBandsSourceAsAClickDoes) {
    TfrBandView* b = band(btMasterData, "MasterData1");
    b->FormatStr = "[无]";
    script.ExpectForm("TfrBandEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* e = dynamic_cast<TfrBandEditorForm*>(f);
        ASSERT_TRUE(e);
        ASSERT_EQ(chosen(e->LB1), "[无]");
        // Down from [无] reaches 虚拟数据集; the next Down moves to a source and closes the count box
        // again.
        SendKey(e->LB1, VK_DOWN);
        EXPECT_EQ(chosen(e->LB1), "虚拟数据集");
        EXPECT_TRUE(e->Edit1->Enabled());
        EXPECT_TRUE(e->Label2->Enabled());
        SendKey(e->LB1, VK_DOWN);
        EXPECT_FALSE(e->Edit1->Enabled());
        // Up returns to 虚拟数据集, so Tab can reach the enabled count box; Enter then confirms as OK
        // does, giving mrOk.
        SendKey(e->LB1, VK_UP);
        SendKey(e->LB1, VK_TAB);
        ASSERT_TRUE(e->Edit1->Focused()) << "Tab goes on to the count";
        e->Edit1->SelectAll();
        SendText(e->Edit1, "4");
        SendKey(e->Edit1, VK_RETURN);
    });
    TfrBandEditorForm editor;
    EXPECT_EQ(editor.EditObject(b), mrOk);
    EXPECT_EQ(b->FormatStr, "4");
}

// ------------------------------------------------------------ cross band

TEST_F(BandDialogs, aCrossBandShowsEachBandsSourceAndWritesThePairsInPageOrder) {
    band(btPageHeader, "PageHeader1");
    band(btMasterData, "MasterData1");
    band(btDetailData, "Data1");
    TfrBandView* cross = band(btCrossData, "CrossData1");
    // Data1 is no part of MasterData1's name, and the case does not count.
    cross->FormatStr = "MasterData1=frBooks;DATA1=3;";
    // The page header has no data source, so LB1 lists only the two data bands.
    script.ExpectForm("TfrVBandEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* e = dynamic_cast<TfrVBandEditorForm*>(f);
        ASSERT_TRUE(e);
        ASSERT_EQ(e->LB1->Items()->Count(), 2);
        EXPECT_EQ(e->LB1->Items()->Strings(0), "MasterData1: 主项数据");
        EXPECT_EQ(chosen(e->CB1), "图书");
        EXPECT_FALSE(e->Edit1->Enabled());
        // Switching bands shows that band's own source; Data1 matched DATA1 regardless of case and
        // gets its count of 3.
        clickItem(e->LB1, "Data1: 细项数据");
        EXPECT_EQ(chosen(e->CB1), "虚拟数据集");
        EXPECT_EQ(e->Edit1->Text(), "3");
        clickItem(e->CB1, "frOrders");
        // The frOrders chosen for Data1 is kept when another band is selected, and OK writes it
        // under the band's own spelling, Data1.
        clickItem(e->LB1, "MasterData1: 主项数据");
        EXPECT_EQ(chosen(e->CB1), "图书");
        SendClick(e->BtnOk);
    });
    TfrVBandEditorForm editor;
    EXPECT_EQ(editor.EditObject(cross), mrOk);
    EXPECT_EQ(cross->FormatStr, "MasterData1=frBooks;Data1=frOrders;");
}

// None of the title, footer and overlay bands takes a source: EditObject returns mrCancel without
// showing a form, and the text is left as it was.
TEST_F(BandDialogs, aCrossBandsSingleSourceStartsEveryBandAndAPageWithoutBandsToFeedShowsNothing) {
    band(btReportTitle, "ReportTitle1");
    band(btPageFooter, "PageFooter1");
    band(btOverlay, "Overlay1");
    TfrBandView* cross = band(btCrossData, "CrossData1");
    // A source with no pairs is given to every listed band, the group header included, and OK
    // writes it out as one pair per band in page order.
    cross->FormatStr = "frBooks";
    TfrVBandEditorForm none;
    EXPECT_EQ(none.EditObject(cross), mrCancel);
    EXPECT_EQ(cross->FormatStr, "frBooks");
    band(btMasterData, "MasterData1");
    band(btGroupHeader, "GroupHeader1");
    // No action is given: the dialog shown is answered with mrOk as it stands.
    script.ExpectForm("TfrVBandEditorForm", mrOk);
    TfrVBandEditorForm editor;
    EXPECT_EQ(editor.EditObject(cross), mrOk);
    EXPECT_EQ(cross->FormatStr, "MasterData1=frBooks;GroupHeader1=frBooks;");
    EXPECT_TRUE(script.Unused().empty());
}

// ------------------------------------------------------------ group

TEST_F(BandDialogs, theGroupButtonReplacesTheConditionWithTheBuiltExpression) {
    TfrBandView* g = band(btGroupHeader, "GroupHeader1");
    // The condition opens in the edit as the band's text, unchanged.
    g->FormatStr = "[Books.\"Title\"]";
    designerStub.built = "[Books.\"Author\"]";
    script.ExpectForm("TfrGroupEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* e = dynamic_cast<TfrGroupEditorForm*>(f);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Caption(), "分组");
        EXPECT_EQ(e->Edit1->GetText(), "[Books.\"Title\"]");
        EXPECT_EQ(e->Edit1->ButtonHint(), "插入数据字段");
        // The edit's button asks the designer for an expression; the stub returns `built`, which
        // replaces the whole condition.
        SendClick(e->Edit1->Button());
        EXPECT_EQ(e->Edit1->GetText(), "[Books.\"Author\"]");
        SendClick(e->BtnOk);
    });
    TfrGroupEditorForm editor;
    EXPECT_EQ(editor.EditObject(g), mrOk);
    EXPECT_EQ(g->FormatStr, "[Books.\"Author\"]");
    EXPECT_EQ(designerStub.undoSteps, 1);
}

// ------------------------------------------------------------ band types

TEST_F(BandDialogs, aBandTypeOnThePageAlreadyIsOffAndASubReportsPageTakesNoTitlesPageOrColumnBands) {
    band(btPageHeader, "PageHeader1");
    // Reports whether a band of type t is already on page 0; the form disables the buttons of the
    // types for which it returns true.
    auto exists = [this](int t) {
        for (auto& v : report->Pages[0]->Views)
            if (auto* b = dynamic_cast<TfrBandView*>(v.get()); b && b->GetBandType() == t) return true;
        return false;
    };
    {
        TfrBandTypesForm f(false, exists);
        // One button for each band type, indexed by the type.
        ASSERT_EQ(f.Buttons.size(), 22u);
        EXPECT_EQ(f.Buttons[btPageHeader]->Caption(), "页头");
        EXPECT_FALSE(f.Buttons[btPageHeader]->Enabled());
        // On a normal page the report title is preselected.
        EXPECT_TRUE(f.Buttons[btReportTitle]->Checked());
        EXPECT_TRUE(f.Buttons[btGroupHeader]->Enabled());
        EXPECT_GT(f.Buttons[btSubDetailData]->Left(), f.Buttons[btSubDetailHeader]->Left()) << "11 opens column 2";
        EXPECT_EQ(f.Buttons[btSubDetailData]->Top(), f.Buttons[btReportTitle]->Top());
    }
    TfrBandTypesForm f(true, exists);
    // On a subreport's page, all eight of the listed types are off; the first one still allowed,
    // the master header, is preselected and becomes SelectedBandType.
    for (int t : {0, 1, 2, 3, 14, 15, 16, 17}) EXPECT_FALSE(f.Buttons[size_t(t)]->Enabled()) << t;
    EXPECT_TRUE(f.Buttons[btMasterHeader]->Checked());
    EXPECT_EQ(f.SelectedBandType, btMasterHeader);
    ShowAndActivate(&f);
    // A click on a button moves SelectedBandType to that button's type.
    SendClick(f.Buttons[btChild]);
    EXPECT_EQ(f.SelectedBandType, btChild);
}

// ------------------------------------------------------------ how they look

// Each dialog under its own title: every control whole inside its box (none
// cut off under a group's caption) and Tab reading it from the left.
struct LookCase {
    const char* name;
    const char* form;
    const char* caption;
    std::function<int(TfrBandView* data, TfrBandView* cross, TfrBandView* group)> open;
    // The band types go down one column, then the next, in type order.
    TWindowCheck rules = {};
};

// Lets gtest name a failing case by its `name` field instead of printing the struct's bytes.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class BandDialogLook : public BandDialogs, public testing::WithParamInterface<LookCase> {};

TEST_P(BandDialogLook, everyControlShowsWholeInReadingOrder) {
    const LookCase& c = GetParam();
    // All three bands are made for each case, so each `open` can pick the one it needs.
    TfrBandView* data = band(btMasterData, "MasterData1");
    TfrBandView* group = band(btGroupHeader, "GroupHeader1");
    TfrBandView* cross = band(btCrossData, "CrossData1");
    script.ExpectForm(c.form, mrCancel, {}, [&](TCustomForm* f) {
        EXPECT_EQ(f->Caption(), c.caption);
        // CheckWindow returns a list of problems it finds under the given rules; an empty list
        // passes.
        EXPECT_EQ(CheckWindow(f, c.rules), std::vector<std::string>{});
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report2-" + std::string(c.name) + ".png");
    });
    // The script answers every dialog with mrCancel, and that is the result each `open` returns.
    EXPECT_EQ(c.open(data, cross, group), mrCancel);
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, BandDialogLook,
    testing::Values(LookCase{"dataBand", "TfrBandEditorForm", "Band 数据源",
                             [](TfrBandView* b, TfrBandView*, TfrBandView*) { return TfrBandEditorForm().EditObject(b); }},
                    LookCase{"crossBand", "TfrVBandEditorForm", "Band 数据源",
                             [](TfrBandView*, TfrBandView* b, TfrBandView*) { return TfrVBandEditorForm().EditObject(b); }},
                    LookCase{"groupCondition", "TfrGroupEditorForm", "分组",
                             [](TfrBandView*, TfrBandView*, TfrBandView* b) { return TfrGroupEditorForm().EditObject(b); }},
                    LookCase{"bandTypes", "TfrBandTypesForm", "插入新 band",
                             [](TfrBandView*, TfrBandView*, TfrBandView*) {
                                 // With `exists` always false, no band type is taken, so every
                                 // button is enabled.
                                 return TfrBandTypesForm(false, [](int) { return false; }).ShowModal();
                             },
                             TWindowCheck{{"GroupBox1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// ------------------------------------------------------------ in the designer

TEST_F(DesignerWindow, aDoubleClickOnADataBandOpensItsSourceAndCtrlZTakesTheChoiceBack) {
    // The band comes from the DesignerWindow fixture's report, and its FormatStr of 3 makes the
    // editor open on 虚拟数据集.
    TfrBandView* b = static_cast<TfrBandView*>(find("MasterData1"));
    b->FormatStr = "3";
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // Registered inside the designer's action, before the double click that opens the editor.
        script.ExpectForm("TfrBandEditorForm", mrCancel, {}, [&](TCustomForm* e) {
            auto* editor = dynamic_cast<TfrBandEditorForm*>(e);
            ASSERT_TRUE(editor);
            EXPECT_EQ(chosen(editor->LB1), "虚拟数据集");
            SaveFormPng(e, BUILD_DIR "/test-output/screens/report2-band-editor.png");
            clickItem(editor->LB1, "[无]");
            // Enter confirms as OK does, so [无] is stored at once and the report is marked
            // modified.
            SendKey(editor->LB1, VK_RETURN);
        });
        SendDoubleClick(d->PageBox, 400, 130);
        EXPECT_EQ(b->FormatStr, "[无]");
        EXPECT_TRUE(d->IsReportModified());
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        // After Ctrl+Z the band is looked up again by name instead of through b, and it has 3
        // again.
        EXPECT_EQ(static_cast<TfrBandView*>(find("MasterData1"))->FormatStr, "3");
        // The designer form closes with mrCancel after this action, and No answers the question
        // that closing asks.
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(DesignerWindow, aBandInsertedWithTheToolTakesTheTypeChosenInTheBandTypeDialog) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // The band dialog is expected only after this tool click, so it must open on the later
        // click on the page, not on the tool.
        SendClick(d->ObjectButtons[2]);
        script.ExpectForm("TfrBandTypesForm", mrCancel, {}, [&](TCustomForm* e) {
            auto* types = dynamic_cast<TfrBandTypesForm*>(e);
            ASSERT_TRUE(types);
            SendClick(types->Buttons[btPageFooter]);
            SendClick(types->BtnOk);
        });
        // The pointer is moved onto the spot before the click, as a person's would be.
        SendMouseMove(d->PageBox, 40, 400);
        SendClick(d->PageBox, 40, 400);
        // The band just inserted is the one on top of the selection.
        TfrView* made = d->Surface.TopSelected();
        ASSERT_TRUE(made);
        auto* band = dynamic_cast<TfrBandView*>(made);
        ASSERT_TRUE(band);
        // The band takes the type chosen in the dialog, not the preselected one.
        EXPECT_EQ(band->GetBandType(), btPageFooter);
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}
