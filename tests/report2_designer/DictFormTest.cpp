// The second designer's data dictionary editor over a report whose owner
// holds two data sets and an engine data source: what differs from the
// first designer's (the system variables of this engine, new names that
// keep counting, empty new variables, the list editor, the source root),
// OK and Cancel, and the designer's dictionary commands: 文件 ▸ 数据字典,
// and dictionary files opened and saved, a loaded one marking the report
// changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "DialogSeam.h"
#include "TestKit.h"
#include "db/ListDataSet.h"
#include "report2/designer/FR_Dict.h"
#include "report2/model/FR_DataSet.h"
#include "DesignerWindowFixture.h"
#include "report_designer/ListClicks.h"

namespace {

using Vars = std::vector<std::pair<std::string, std::string>>;

// Copies the list's names and values, as strings and in order; a category's name carries a leading
// blank, as " Category1" shows.
Vars vars(const TfrVariables& list) {
    Vars v;
    for (int i = 0; i < list.Count(); ++i) v.emplace_back(list.GetName(i), list.GetValue(i).AsString());
    return v;
}

// Replaces the list with these pairs in order, so each variable falls under the category named
// before it.
void setVars(TfrVariables& list, const Vars& v) {
    list.Clear();
    for (const auto& [n, value] : v) list.SetVariable(n, value);
}

// Searches every item in the tree, children included, and returns the first with that text; a
// missing one records a failure and returns nullptr.
TTreeNode* nodeNamed(TTreeView* tree, const std::string& text) {
    for (int i = 0; i < tree->Items()->Count(); ++i)
        if (tree->Items()->Item(i)->Text() == text) return tree->Items()->Item(i);
    ADD_FAILURE() << "no node " << text;
    return nullptr;
}

class FrDictForm : public testing::Test {
protected:
    // The two list data sets get fields for the editor to show, and the report is made current for
    // the editor.
    void SetUp() override {
        StartReport2OnTheVirtualPrinter();
        window.SetName("FrmLibrary");
        books->SetName("Books");
        books->FieldDefs().Add("Title", ftString, 40);
        books->FieldDefs().Add("Price", ftFloat);
        readers->SetName("Readers");
        readers->FieldDefs().Add("Name", ftString, 20);
        source->SetName("frBooks");
        CurrentReport = report;
    }
    void TearDown() override {
        CurrentReport = nullptr;
        frShutdown();
    }
    // Opens the editor, runs the steps in it; true when it closed with OK.
    bool edit(const std::function<void(TfrDictForm*, TSeamScript&)>& steps) {
        TSeamScript script;
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        script.ExpectForm("TfrDictForm", mrCancel, {}, [&](TCustomForm* f) {
            auto* e = dynamic_cast<TfrDictForm*>(f);
            ASSERT_TRUE(e);
            steps(e, script);
        });
        const bool ok = frEditDictionary(report);
        EXPECT_TRUE(script.Unused().empty());
        return ok;
    }
    // window is declared first because each later member is made with it as owner; the report's
    // owner holding Books, Readers and frBooks is what puts them before the editor.
    TComponent window{nullptr};
    TListDataSet* books = new TListDataSet(&window);
    TListDataSet* readers = new TListDataSet(&window);
    TfrDBDataSet* source = new TfrDBDataSet(&window);
    TfrReport* report = new TfrReport(&window);
    // d is the report's own dictionary, which the checks read after the editor closes.
    TfrDataDictionary& d = report->Dictionary;
};

TEST_F(FrDictForm, anEmptyDictionaryGetsCategoryOneAndAnEmptyVariable) {
    EXPECT_TRUE(edit([](TfrDictForm* f, TSeamScript&) {
        // An empty tree holds only the placeholder [无].
        ASSERT_EQ(f->VarTree->Items()->Count(), 1);
        EXPECT_EQ(f->VarTree->Items()->Item(0)->Text(), "[无]");
        // Insert on the empty tree starts a category and Enter ends the name edit; the second
        // Insert adds a variable under it.
        SendKey(f->VarTree, VK_INSERT);
        SendKeyToFocus(f->VarTree, VK_RETURN);
        EXPECT_EQ(f->VarTree->Items()->Item(0)->Text(), "Category1");
        SendKey(f->VarTree, VK_INSERT);
        SendKeyToFocus(f->VarTree, VK_RETURN);
        SendClick(f->BtnOk);
    }));
    // The category is stored with a leading blank and the variable with an empty value.
    EXPECT_EQ(vars(d.Variables), (Vars{{" Category1", ""}, {"Variable1", ""}}));
}

// A new variable is empty wherever it goes, and the numbers go on past a
// thousand rather than giving a name twice.
TEST_F(FrDictForm, aNewVariableIsEmptyBeforeALaterCategoryAndNamesKeepCounting) {
    // Category A holds Variable1 to Variable1000, and B follows with none.
    Vars v{{" A", ""}};
    for (int n = 1; n <= 1000; ++n) v.emplace_back("Variable" + std::to_string(n), "");
    v.emplace_back(" B", "");
    setVars(d.Variables, v);
    EXPECT_TRUE(edit([](TfrDictForm* f, TSeamScript&) {
        // With category A selected, the new variable goes to the end of A, before B, at index
        // 1001.
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "A"));
        SendClick(f->BtnNewVariable);
        SendKeyToFocus(f->VarTree, VK_RETURN);
        // Names go on past Variable1000 to Variable1001 instead of using a name twice.
        EXPECT_EQ(f->VarTree->Selected()->Text(), "Variable1001");
        EXPECT_FALSE(f->ExprBox->Checked());
        SendClick(f->BtnOk);
    }));
    ASSERT_EQ(d.Variables.Count(), 1003);
    EXPECT_EQ(d.Variables.GetName(1001), "Variable1001");
    EXPECT_EQ(d.Variables.GetValue(1001).AsString(), "");
    EXPECT_EQ(d.Variables.GetName(1002), " B");
}

// What a variable is shows as it opens, read with this engine's names.
TEST_F(FrDictForm, aValueShowsAsAFieldASystemVariableOrAnExpression) {
    // F names a field of Books, S the system variable DATE, E an expression on F, and G a field of
    // a data set the owner does not hold.
    setVars(d.Variables, {{" A", ""}, {"F", "Books.\"Price\""}, {"S", "DATE"}, {"E", "[F] * 2"}, {"G", "Nobody.\"X\""}});
    // Cancel makes the editor return false.
    EXPECT_FALSE(edit([](TfrDictForm* f, TSeamScript&) {
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "F"));
        // A field shows its data set in the combo and the field chosen in the list.
        EXPECT_EQ(f->ValueCombo->Text(), "Books");
        EXPECT_EQ(chosen(f->ValueList), "Price");
        EXPECT_FALSE(f->ExprBox->Checked());
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report2-designer-dictionary-field.png");
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "S"));
        EXPECT_EQ(f->ValueCombo->Text(), "系统变量");
        EXPECT_EQ(chosen(f->ValueList), "日期");
        EXPECT_EQ(f->ValueList->Items()->Count(), 9) << "[无] and the eight system variables";
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "E"));
        EXPECT_TRUE(f->ExprBox->Checked());
        EXPECT_EQ(f->ExprEdit->Text(), "[F] * 2");
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "G"));
        EXPECT_TRUE(f->ExprBox->Checked()) << "a field of no offered data set is an expression";
        SendClick(f->BtnCancel);
    }));
}

// One row: the text clicked in the system list and the value stored for it.
struct SystemRow {
    const char* row;
    const char* stored;
};

class FrDictSystemRows : public FrDictForm, public testing::WithParamInterface<SystemRow> {};

TEST_P(FrDictSystemRows, aSystemRowStoresItsName) {
    // S starts as the expression "1"; End in the combo moves to its last entry, the system
    // variables.
    setVars(d.Variables, {{" A", ""}, {"S", "1"}});
    EXPECT_TRUE(edit([](TfrDictForm* f, TSeamScript&) {
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "S"));
        SendKey(f->ValueCombo, VK_END);
        ASSERT_EQ(f->ValueCombo->Text(), "系统变量");
        clickItem(f->ValueList, GetParam().row);
        SendClick(f->BtnOk);
    }));
    // Index 1 is S, after category A.
    EXPECT_EQ(d.Variables.GetValue(1).AsString(), GetParam().stored);
}

// The last row, [无], stores an empty value.
INSTANTIATE_TEST_SUITE_P(Rows, FrDictSystemRows,
                         testing::Values(SystemRow{"页#", "PAGE#"}, SystemRow{"日期", "DATE"},
                                         SystemRow{"行 through#", "LINETHROUGH#"}, SystemRow{"总页数", "TOTALPAGES"},
                                         SystemRow{"[无]", ""}),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

// A category renamed onto another in other letters is refused, onto
// itself in other letters taken; a blank name is refused.
TEST_F(FrDictForm, renamesOntoAnotherNameOrBlankAreRefused) {
    // Two categories with one variable between them.
    setVars(d.Variables, {{" Sales", ""}, {"X", "1"}, {" Stock", ""}});
    // Enter starts editing the selected name in place, Ctrl+A selects it so the typed name
    // replaces it, and Enter ends the edit.
    auto rename = [](TfrDictForm* f, const std::string& from, const std::string& to) {
        f->VarTree->SetSelected(nodeNamed(f->VarTree, from));
        SendKey(f->VarTree, VK_RETURN);
        ASSERT_TRUE(f->VarTree->IsEditing());
        SendKeyToFocus(f->VarTree, 'A', TShiftState{ssCtrl});
        SendTextToFocus(f->VarTree, to);
        SendKeyToFocus(f->VarTree, VK_RETURN);
    };
    EXPECT_TRUE(edit([&](TfrDictForm* f, TSeamScript&) {
        // SALES differs from Sales only in case and is refused, so the name stays Stock.
        rename(f, "Stock", "SALES");
        EXPECT_EQ(f->VarTree->Selected()->Text(), "Stock");
        // A name of blanks alone is refused.
        rename(f, "X", "  ");
        EXPECT_EQ(f->VarTree->Selected()->Text(), "X");
        // STOCK is Stock itself in other letters, so it is taken and stored as " STOCK".
        rename(f, "Stock", "STOCK");
        EXPECT_EQ(f->VarTree->Selected()->Text(), "STOCK");
        SendClick(f->BtnOk);
    }));
    EXPECT_EQ(vars(d.Variables), (Vars{{" Sales", ""}, {"X", "1"}, {" STOCK", ""}}));
}

// The list editor: a line flush left is a category, lines set in by a
// blank its variables; known variables keep their values.
TEST_F(FrDictForm, theListEditorTurnsLinesIntoCategoriesAndVariables) {
    // X holds a field expression that must survive the list edit.
    setVars(d.Variables, {{" A", ""}, {"X", "[Books.\"Title\"]"}});
    EXPECT_TRUE(edit([](TfrDictForm* f, TSeamScript& s) {
        ASSERT_TRUE(f->BtnEditList);
        EXPECT_EQ(f->BtnEditList->Hint(), "编辑列表");
        s.ExpectForm("TfrVaredForm", mrCancel, {}, [](TCustomForm* g) {
            auto* v = dynamic_cast<designkit::TVaredForm*>(g);
            ASSERT_TRUE(v);
            // The editor shows the category flush left and its variable set in by a blank, with
            // the lines joined by CR LF.
            EXPECT_EQ(v->Memo1->Text(), "A\r\n X");
            // The whole text is replaced by Totals, with X and a new Y set in under it.
            SendKey(v->Memo1, 'A', TShiftState{ssCtrl});
            SendText(v->Memo1, "Totals");
            SendKey(v->Memo1, VK_RETURN);
            SendText(v->Memo1, " X");
            SendKey(v->Memo1, VK_RETURN);
            SendText(v->Memo1, " Y");
            SendKey(v->Memo1, VK_RETURN);
            SendClick(v->BtnOk);
        });
        SendClick(f->BtnEditList);
        // The tree now has one category with two children.
        EXPECT_EQ(f->VarTree->Items()->Item(0)->Text(), "Totals");
        EXPECT_EQ(f->VarTree->Items()->Item(0)->Count(), 2);
        SendClick(f->BtnOk);
    }));
    // X keeps its expression, and Y is new and empty.
    EXPECT_EQ(vars(d.Variables), (Vars{{" Totals", ""}, {"X", "[Books.\"Title\"]"}, {"Y", ""}}));
}

// Excluding a field stores an empty alias, including it again removes
// the entry; the engine's sources stand under "数据源".
TEST_F(FrDictForm, aFieldExcludedAndIncludedAgainAndTheSourcesRoot) {
    // An empty alias under the data set's own name lists Books in the dictionary.
    d.FieldAliases.SetVariable("Books", "");
    EXPECT_TRUE(edit([&](TfrDictForm* f, TSeamScript&) {
        EXPECT_EQ(f->SourceTree->Items()->Item(0)->Text(), "数据源");
        // The source list holds frBooks, and Readers is the only data set left to offer because
        // Books is listed.
        EXPECT_EQ(f->SourceList->Items()->Count(), 1);
        EXPECT_EQ(f->DataSetList->Items()->Strings(0), "Readers") << "listed data sets leave the list";
        // Page 1 holds the field tree; Books is expanded so that Price can be found.
        f->Pages->SetActivePageIndex(1);
        TTreeNode* ds = nodeNamed(f->FieldTree, "Books");
        ds->SetExpanded(true);
        f->FieldTree->SetSelected(nodeNamed(f->FieldTree, "Price"));
        SendClick(f->ExcludeBox);
        // Leaving the page and coming back makes the box read the stored state anew.
        f->Pages->SetActivePageIndex(0);
        f->Pages->SetActivePageIndex(1);
        EXPECT_TRUE(f->ExcludeBox->Checked());
        SendClick(f->BtnOk);
    }));
    // The excluded field is stored as Books.Price with an empty alias, and ListFields leaves it
    // out.
    EXPECT_EQ(vars(d.FieldAliases), (Vars{{"Books", ""}, {"Books.Price", ""}}));
    EXPECT_EQ(d.ListFields("Books"), (std::vector<std::string>{"Title"}));
    EXPECT_TRUE(edit([&](TfrDictForm* f, TSeamScript&) {
        f->Pages->SetActivePageIndex(1);
        nodeNamed(f->FieldTree, "Books")->SetExpanded(true);
        f->FieldTree->SetSelected(nodeNamed(f->FieldTree, "Price"));
        EXPECT_TRUE(f->ExcludeBox->Checked());
        // Unchecking removes the entry, leaving only Books.
        SendClick(f->ExcludeBox);
        SendClick(f->BtnOk);
    }));
    EXPECT_EQ(vars(d.FieldAliases), (Vars{{"Books", ""}}));
}

TEST_F(FrDictForm, cancelAfterChangesLeavesTheDictionary) {
    setVars(d.Variables, {{" A", ""}, {"X", "1"}});
    // A band data source that page 2's remove-all button clears.
    d.BandDatasources.SetVariable("frBooks", "图书");
    EXPECT_FALSE(edit([](TfrDictForm* f, TSeamScript&) {
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "X"));
        // The variable is deleted and every source removed, then Cancel throws both changes away.
        SendKey(f->VarTree, VK_DELETE);
        f->Pages->SetActivePageIndex(2);
        SendClick(f->BtnRemoveAllSources);
        SendClick(f->BtnCancel);
    }));
    // Both lists are as they were before the editor opened.
    EXPECT_EQ(vars(d.Variables), (Vars{{" A", ""}, {"X", "1"}}));
    EXPECT_EQ(vars(d.BandDatasources), (Vars{{"frBooks", "图书"}}));
}

// ------------------------------------------------------------ in the designer

TEST_F(DesignerWindow, theDictionaryCommandMarksTheReportChangedOnOkOnly) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // N42 opens the dictionary editor; Cancel leaves the report unchanged.
        script.ExpectForm("TfrDictForm", mrCancel);
        ChooseMenuItem(f, d->N42);
        EXPECT_FALSE(d->IsReportModified()) << "Cancel changes nothing";
        // An insert and OK change the dictionary, and that marks the report changed.
        script.ExpectForm("TfrDictForm", mrCancel, {}, [](TCustomForm* g) {
            auto* e = dynamic_cast<TfrDictForm*>(g);
            ASSERT_TRUE(e);
            SaveFormPng(g, BUILD_DIR "/test-output/screens/report2-designer-dictionary.png");
            SendKey(e->VarTree, VK_INSERT);
            SendKeyToFocus(e->VarTree, VK_RETURN);
            SendClick(e->BtnOk);
        });
        ChooseMenuItem(f, d->N42);
        EXPECT_TRUE(d->IsReportModified());
        // No closes without writing the file, while the report in memory keeps Category1.
        script.ExpectMessage(question(), IDNO);
        SendCloseBox(f);
    });
    frDesignReport(report.get());
    EXPECT_EQ(report->Dictionary.ListCategories(), (std::vector<std::string>{"Category1"}));
    EXPECT_TRUE(script.Unused().empty());
}

// A dictionary file is read into the report and the report counts as
// changed, so closing offers to save it; Save as writes one.
TEST_F(DesignerWindow, aDictionaryFileOpenedMarksTheReportChangedAndOneIsSaved) {
    // The dictionary file is written, and its object gone, before the designer opens.
    const std::string frd = file + ".frd";
    {
        TfrDataDictionary other;
        other.Variables.SetVariable(" 合计", "");
        other.Variables.SetVariable("Total", "1");
        other.WriteToFile(frd);
    }
    const std::string saved = file + "-saved.frd";
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // N19 reads the dictionary file chosen in the open dialog and marks the report changed
        // without renaming it.
        script.ExpectFile(TSeamKind::OpenDialog, frd);
        ChooseMenuItem(f, d->N19);
        EXPECT_TRUE(d->IsReportModified());
        EXPECT_EQ(d->FileName, file) << "the report's own name stays";
        // N17 writes the dictionary to the file chosen in the save dialog; the report itself stays
        // unsaved.
        script.ExpectFile(TSeamKind::SaveDialog, saved);
        ChooseMenuItem(f, d->N17);
        EXPECT_TRUE(d->IsReportModified()) << "the report itself is not saved";
        script.ExpectMessage(question(), IDNO);
        SendCloseBox(f);
    });
    frDesignReport(report.get());
    // 合计 and Total reached the report, and the saved file reads back the same.
    EXPECT_EQ(report->Dictionary.ListVariables("合计"), (std::vector<std::string>{"Total"}));
    TfrDataDictionary back;
    back.ReadFromFile(saved);
    EXPECT_EQ(back.ListVariables("合计"), (std::vector<std::string>{"Total"}));
    EXPECT_TRUE(script.Unused().empty());
    // The tear-down removes only the report file and its settings, so these two files are removed
    // here.
    std::filesystem::remove(frd);
    std::filesystem::remove(saved);
}

} // namespace
