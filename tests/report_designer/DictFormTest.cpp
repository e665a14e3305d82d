// The data dictionary editor over a report with a data set and a band
// data source: categories and variables made, named, deleted and given
// values from the keyboard and the mouse; fields left out of the lists;
// aliases; OK writes, Cancel leaves the dictionary as it was; and the
// designer's 文件 ▸ 数据字典 marks the report changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "report_designer/Designing.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "report_designer/ListClicks.h"
#include "db/ListDataSet.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_DictForm.h"
#include "report/model/RM_Report.h"

namespace {

// A component named FrmBooks owns a list data set Books, with fields Title (a string of 40) and
// Price (a float), and a band data source RMBooks over it; the report is built with it as owner,
// and d is the report's dictionary.
struct Library {
    // Declared first, so it exists before the members built with it as owner and is destroyed
    // after them.
    TComponent window{nullptr};
    TListDataSet* books = new TListDataSet(&window);
    TRMDBDataSet* rmBooks = new TRMDBDataSet(&window);
    TRMReport report{&window};
    TRMDataDictionary& d = report.Dictionary;
    Library() {
        window.SetName("FrmBooks");
        books->SetName("Books");
        books->FieldDefs().Add("Title", ftString, 40);
        books->FieldDefs().Add("Price", ftFloat);
        rmBooks->SetName("RMBooks");
        rmBooks->SetDataSet(books);
    }
    // Opens the editor, runs the steps in it; true when it closed with OK.
    bool edit(const std::function<void(TRMDictForm*)>& steps) {
        // A fresh script per call lets a test open the editor twice; each call checks that the
        // expected editor came up, and unless the steps close it, it closes with mrCancel.
        TSeamScript script;
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        script.ExpectForm("TRMDictForm", mrCancel, {}, [&](TCustomForm* f) {
            auto* e = dynamic_cast<TRMDictForm*>(f);
            ASSERT_TRUE(e);
            steps(e);
        });
        const bool ok = RMEditDictionary(&report);
        EXPECT_TRUE(script.Unused().empty());
        return ok;
    }
    // Lists what the dictionary offers for data set ds: an aliased field shows as its alias and an
    // excluded field not at all, as the alias test expects.
    std::vector<std::string> fields(const std::string& ds) {
        TStringList l;
        d.GetFieldList(ds, &l);
        std::vector<std::string> v;
        for (int i = 0; i < l.Count(); ++i) v.push_back(l.Strings(i));
        return v;
    }
};

using Vars = std::vector<std::pair<std::string, std::string>>;

// Category entries are names that start with a space and have an empty value, such as " A"; the
// tree shows them as A.
Vars vars(const std::vector<TRMVariable>& list) {
    Vars v;
    for (const TRMVariable& e : list) v.emplace_back(e.Name, e.Value);
    return v;
}

// Searches every node, children included, and returns the first whose text matches; with no match
// it records a failure and returns null, which callers ASSERT on or pass on.
TTreeNode* nodeNamed(TTreeView* tree, const std::string& text) {
    for (int i = 0; i < tree->Items()->Count(); ++i)
        if (tree->Items()->Item(i)->Text() == text) return tree->Items()->Item(i);
    ADD_FAILURE() << "no node " << text;
    return nullptr;
}

// With no category, Insert makes one and starts its name edit, and Enter keeps the proposed
// Category1. The second Insert makes a variable, named by Ctrl+A and typing. The category is
// stored as " Category1", with its leading space.
TEST(DictForm, anEmptyDictionaryGetsItsFirstCategoryAndVariableFromTheKeyboard) {
    Library lib;
    EXPECT_TRUE(lib.edit([](TRMDictForm* f) {
        ASSERT_EQ(f->VarTree->Items()->Count(), 1);
        EXPECT_EQ(f->VarTree->Items()->Item(0)->Text(), "[无]");
        EXPECT_FALSE(f->ExprBox->Enabled());
        SendKey(f->VarTree, VK_INSERT); // no category yet: a category
        ASSERT_TRUE(f->VarTree->IsEditing());
        SendKeyToFocus(f->VarTree, VK_RETURN);
        EXPECT_EQ(f->VarTree->Items()->Item(0)->Text(), "Category1");
        SendKey(f->VarTree, VK_INSERT);
        ASSERT_TRUE(f->VarTree->IsEditing());
        SendKeyToFocus(f->VarTree, 'A', TShiftState{ssCtrl});
        SendTextToFocus(f->VarTree, "书价合计");
        SendKeyToFocus(f->VarTree, VK_RETURN);
        // The last category's new variable has no value yet.
        EXPECT_TRUE(f->ExprBox->Enabled());
        EXPECT_FALSE(f->ExprBox->Checked());
        SendClick(f->BtnOk);
    }));
    EXPECT_EQ(vars(lib.d.Variables), (Vars{{" Category1", ""}, {"书价合计", ""}}));
}

// New variable, while X is selected, inserts after X inside A and before " B", named Variable1
// with the expression 0.
TEST(DictForm, aNewVariableInTheFirstOfTwoCategoriesStaysInItWithTheExpressionZero) {
    Library lib;
    lib.d.Variables = {{" A", ""}, {"X", "1"}, {" B", ""}, {"Y", "2"}};
    EXPECT_TRUE(lib.edit([](TRMDictForm* f) {
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "X"));
        SendClick(f->BtnNewVariable);
        SendKeyToFocus(f->VarTree, VK_RETURN);
        EXPECT_EQ(f->VarTree->Selected()->Text(), "Variable1");
        EXPECT_TRUE(f->ExprBox->Checked());
        EXPECT_EQ(f->ExprEdit->Text(), "0");
        SendClick(f->BtnOk);
    }));
    EXPECT_EQ(vars(lib.d.Variables), (Vars{{" A", ""}, {"X", "1"}, {"Variable1", "0"}, {" B", ""}, {"Y", "2"}}));
}

// Deleting category A removes X and Z with it and stops at " B".
TEST(DictForm, deletingACategoryTakesItsVariablesButNotTheNextCategory) {
    Library lib;
    lib.d.Variables = {{" A", ""}, {"X", "1"}, {"Z", "3"}, {" B", ""}, {"Y", "2"}};
    EXPECT_TRUE(lib.edit([](TRMDictForm* f) {
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "A"));
        SendKey(f->VarTree, VK_DELETE);
        SendClick(f->BtnOk);
    }));
    EXPECT_EQ(vars(lib.d.Variables), (Vars{{" B", ""}, {"Y", "2"}}));
}

// Renaming Y to lower-case x is refused because X exists, so the name check ignores case.
TEST(DictForm, aNameTakenAlreadyIsRefused) {
    Library lib;
    lib.d.Variables = {{" A", ""}, {"X", "1"}, {"Y", "2"}};
    EXPECT_TRUE(lib.edit([](TRMDictForm* f) {
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "Y"));
        SendKey(f->VarTree, VK_RETURN);
        ASSERT_TRUE(f->VarTree->IsEditing());
        SendKeyToFocus(f->VarTree, 'A', TShiftState{ssCtrl});
        SendTextToFocus(f->VarTree, "x");
        SendKeyToFocus(f->VarTree, VK_RETURN);
        EXPECT_EQ(f->VarTree->Selected()->Text(), "Y");
        SendClick(f->BtnOk);
    }));
    EXPECT_EQ(vars(lib.d.Variables), (Vars{{" A", ""}, {"X", "1"}, {"Y", "2"}}));
}

// What a variable is shows as it opens: a field with its data set and
// field chosen, a system variable in the system category, anything else
// as a ticked expression.
TEST(DictForm, aVariablesValueShowsAsWhatItIs) {
    Library lib;
    // F holds a data set and a quoted field, S a name ending in #, E an expression, and N nothing.
    lib.d.Variables = {{" A", ""}, {"F", "Books.\"Price\""}, {"S", "Date#"}, {"E", "[F] * 2"}, {"N", ""}};
    // Cancel makes edit return false; only what is shown is checked.
    EXPECT_FALSE(lib.edit([](TRMDictForm* f) {
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "F"));
        EXPECT_EQ(f->ValueCombo->Text(), "Books");
        EXPECT_EQ(chosen(f->ValueList), "Price");
        EXPECT_FALSE(f->ExprBox->Checked());
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "S"));
        EXPECT_EQ(f->ValueCombo->Text(), "系统变量");
        EXPECT_EQ(chosen(f->ValueList), "日期");
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "E"));
        EXPECT_TRUE(f->ExprBox->Checked());
        EXPECT_EQ(f->ExprEdit->Text(), "[F] * 2");
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "N"));
        EXPECT_FALSE(f->ExprBox->Checked());
        EXPECT_EQ(chosen(f->ValueList), "[无]");
        SendClick(f->BtnCancel);
    }));
}

TEST(DictForm, valuesAreChosenFromTheListOrTypedAsAnExpression) {
    Library lib;
    // F's empty value shows the first data set, Books, and clicking Title stores Books."Title".
    // End moves the combo to its last entry, the system variables, whose total-pages item stores
    // TotalPages#. E's ticked expression is stored when Enter sends the focus back to the tree.
    lib.d.Variables = {{" A", ""}, {"F", ""}, {"S", "1"}, {"E", ""}};
    EXPECT_TRUE(lib.edit([](TRMDictForm* f) {
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "F"));
        EXPECT_EQ(f->ValueCombo->Text(), "Books");
        clickItem(f->ValueList, "Title");
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "S"));
        EXPECT_TRUE(f->ExprBox->Checked()) << "1 is an expression";
        SendKey(f->ValueCombo, VK_END);
        EXPECT_EQ(f->ValueCombo->Text(), "系统变量");
        clickItem(f->ValueList, "总页数(需要选择'两遍报表')");
        EXPECT_FALSE(f->ExprBox->Checked());
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "E"));
        SendClick(f->ExprBox);
        ASSERT_TRUE(f->ExprEdit->Enabled());
        SendText(f->ExprEdit, "[F] + 1");
        SendKey(f->ExprEdit, VK_RETURN); // back to the tree, the value stored
        EXPECT_TRUE(f->VarTree->Focused());
        SendClick(f->BtnOk);
    }));
    EXPECT_EQ(vars(lib.d.Variables),
              (Vars{{" A", ""}, {"F", "Books.\"Title\""}, {"S", "TotalPages#"}, {"E", "[F] + 1"}}));
}

// Ctrl+Insert adds a node, accepted with Enter; X is deleted and all band sources are removed,
// which puts RMBooks back in the source list. Escape on the tree then closes the editor without
// OK, and both lists keep their old entries.
TEST(DictForm, cancelAfterChangesLeavesTheDictionary) {
    Library lib;
    lib.d.Variables = {{" A", ""}, {"X", "1"}};
    lib.d.DataSourceAliases = {{"RMBooks", "图书"}};
    EXPECT_FALSE(lib.edit([](TRMDictForm* f) {
        SendKey(f->VarTree, VK_INSERT, TShiftState{ssCtrl});
        SendKeyToFocus(f->VarTree, VK_RETURN);
        f->VarTree->SetSelected(nodeNamed(f->VarTree, "X"));
        SendKey(f->VarTree, VK_DELETE);
        f->Pages->SetActivePageIndex(2);
        SendClick(f->BtnRemoveAllSources);
        EXPECT_EQ(f->SourceList->Items()->Count(), 1);
        f->Pages->SetActivePageIndex(0);
        SendKey(f->VarTree, VK_ESCAPE);
    }));
    EXPECT_EQ(vars(lib.d.Variables), (Vars{{" A", ""}, {"X", "1"}}));
    EXPECT_EQ(vars(lib.d.DataSourceAliases), (Vars{{"RMBooks", "图书"}}));
}

// Double-clicking Books moves it out of the data set list and into the field tree, whose node
// holds Title and Price. Space on Price ticks Exclude. Enter on Title focuses the alias box, and
// Enter there shows the alias in braces.
TEST(DictForm, aFieldLeftOutOfTheListsAndTakenBackAndAnAlias) {
    Library lib;
    EXPECT_TRUE(lib.edit([](TRMDictForm* f) {
        f->Pages->SetActivePageIndex(1);
        ASSERT_EQ(f->DataSetList->Items()->IndexOf("Books"), 0);
        const TRect r = f->DataSetList->ItemRect(0);
        SendDoubleClick(f->DataSetList, r.Left + 5, (r.Top + r.Bottom) / 2);
        EXPECT_EQ(f->DataSetList->Items()->Count(), 0);
        TTreeNode* books = nodeNamed(f->FieldTree, "Books");
        ASSERT_TRUE(books);
        books->Expand(false);
        ASSERT_EQ(books->Count(), 2);
        f->FieldTree->SetSelected(nodeNamed(f->FieldTree, "Price"));
        SendKey(f->FieldTree, VK_SPACE);
        EXPECT_TRUE(f->ExcludeBox->Checked());
        f->FieldTree->SetSelected(nodeNamed(f->FieldTree, "Title"));
        SendKey(f->FieldTree, VK_RETURN);
        EXPECT_TRUE(f->FieldAliasEdit->Focused());
        SendText(f->FieldAliasEdit, "书名");
        SendKey(f->FieldAliasEdit, VK_RETURN);
        EXPECT_EQ(books->Item(0)->Text(), "Title {书名}");
        SendClick(f->BtnOk);
    }));
    // Entries are stored for the data set, the excluded field and the aliased one; GetFieldList
    // then gives only the alias.
    EXPECT_EQ(vars(lib.d.FieldAliases), (Vars{{"Books", ""}, {"Books.Price", ""}, {"Books.Title", "书名"}}));
    EXPECT_EQ(lib.fields("Books"), (std::vector<std::string>{"书名"}));

    // A second editor finds Price still excluded; unticking it brings Price back, listed after the
    // aliased Title.
    EXPECT_TRUE(lib.edit([](TRMDictForm* f) {
        f->Pages->SetActivePageIndex(1);
        TTreeNode* books = nodeNamed(f->FieldTree, "Books");
        ASSERT_TRUE(books);
        books->Expand(false);
        f->FieldTree->SetSelected(nodeNamed(f->FieldTree, "Price"));
        EXPECT_TRUE(f->ExcludeBox->Checked());
        SendClick(f->ExcludeBox);
        SendClick(f->BtnOk);
    }));
    EXPECT_EQ(lib.fields("Books"), (std::vector<std::string>{"书名", "Price"}));
}

// RMBooks goes from the source list to the source tree; Enter on its node opens the alias box, and
// OK stores the typed alias.
TEST(DictForm, aBandDataSourceGetsAnAlias) {
    Library lib;
    EXPECT_TRUE(lib.edit([](TRMDictForm* f) {
        f->Pages->SetActivePageIndex(2);
        clickItem(f->SourceList, "RMBooks");
        SendClick(f->BtnAddSource);
        f->SourceTree->SetSelected(nodeNamed(f->SourceTree, "RMBooks"));
        SendKey(f->SourceTree, VK_RETURN);
        SendText(f->SourceAliasEdit, "图书");
        SendClick(f->BtnOk);
    }));
    EXPECT_EQ(vars(lib.d.DataSourceAliases), (Vars{{"RMBooks", "图书"}}));
}

// Saving and loading leaves Modified false, which the first check relies on. In the editor, New
// category and Enter add Category1, and OK then marks the report changed, so the close question is
// expected and answered No.
TEST(DesignerDictionary, okMarksTheReportChanged) {
    Library lib;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("designer-dict-" + std::to_string(::getpid()) + ".rmf")).string();
    lib.report.SaveToFile(file);
    lib.report.LoadFromFile(file);
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        EXPECT_FALSE(lib.report.Modified);
        script.ExpectForm("TRMDictForm", mrCancel, {}, [&](TCustomForm* g) {
            auto* e = dynamic_cast<TRMDictForm*>(g);
            ASSERT_TRUE(e);
            SendClick(e->BtnNewCategory);
            SendKeyToFocus(e->VarTree, VK_RETURN);
            SaveFormPng(g, BUILD_DIR "/test-output/screens/report-designer-dictionary.png");
            SendClick(e->BtnOk);
        });
        ChooseMenuItem(d, d->padVarList);
        EXPECT_TRUE(lib.report.Modified);
        EXPECT_EQ(vars(lib.report.Dictionary.Variables), (Vars{{" Category1", ""}}));
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
    std::filesystem::remove(file);
}

// A dictionary merged from a file changes the report as one edited does,
// so that closing asks; the export writes what the report holds.
TEST(DesignerDictionary, aMergedFileMarksTheReportChangedAndTheExportWritesIt) {
    Library lib;
    const std::string stem =
        (std::filesystem::temp_directory_path() / ("designer-dictfile-" + std::to_string(::getpid()))).string();
    const std::string file = stem + ".rmf";
    {
        // A second report writes a dictionary file holding a category 合计 and Total = 1.
        TRMReport other;
        other.Dictionary.Variables = {{" 合计", ""}, {"Total", "1"}};
        other.Dictionary.SaveToFile(stem + "-in.rmd");
    }
    lib.d.Variables = {{" A", ""}, {"X", "2"}};
    lib.report.SaveToFile(file);
    lib.report.LoadFromFile(file);
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        // The open dialog returns this file, and the merge appends its entries after A and X;
        // Modified becomes true, so the close asks.
        script.ExpectFile(TSeamKind::OpenDialog, stem + "-in.rmd");
        ChooseMenuItem(d, d->MergeDictionary1);
        EXPECT_TRUE(lib.report.Modified);
        EXPECT_EQ(vars(lib.report.Dictionary.Variables), (Vars{{" A", ""}, {"X", "2"}, {" 合计", ""}, {"Total", "1"}}));
        // The save dialog is given the name without an extension, and the file read back is
        // stem-out.rmd, so the export adds .rmd.
        script.ExpectFile(TSeamKind::SaveDialog, stem + "-out");
        ChooseMenuItem(d, d->SaveAsDictionary1);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
    TRMReport back;
    ASSERT_TRUE(back.Dictionary.LoadFromFile(stem + "-out.rmd"));
    EXPECT_EQ(vars(back.Dictionary.Variables), (Vars{{" A", ""}, {"X", "2"}, {" 合计", ""}, {"Total", "1"}}));
    // Removes the report file and both dictionary files.
    for (const char* ext : {".rmf", "-in.rmd", "-out.rmd"}) std::filesystem::remove(stem + ext);
}

} // namespace
