// The second designer's expression builder and its pickers, pressed as a
// person presses them: fields, variables (the system ones by their shown
// names), functions with up to three arguments and operators inserted into
// the expression; Esc; what the pickers remember; and the designer's
// expression and data-field services around them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_Expr.h"
#include "report_designer/ListClicks.h"

namespace {

// A fixed source of data sets, fields, variables and functions for the builder. Its two flags
// change what it reports, so each test can shape the pickers' lists without a report.
struct Lists : designkit::TExprSource {
    // When set, DataSets returns an empty list, so the fields picker has no data sets and no
    // fields to show.
    bool noDataSets = false;
    // CategoriesAsDataSets returns this flag; when it is true the fields picker lists the category
    // 合计 after Books and Readers, as a third row.
    bool categoriesToo = false;
    std::vector<std::string> DataSets() const override {
        return noDataSets ? std::vector<std::string>{} : std::vector<std::string>{"Books", "Readers"};
    }
    // Any name that is not a known data set gets an empty list.
    std::vector<std::string> Fields(const std::string& ds) const override {
        if (ds == "Books") return {"Name", "书价"};
        if (ds == "Readers") return {"RName"};
        return {};
    }
    std::vector<std::string> Categories() const override { return {"合计"}; }
    // Only 合计 has variables. One is plain letters and one has a blank and Chinese characters, so
    // tests can see which gets brackets.
    std::vector<std::string> Variables(const std::string& c) const override {
        return c == "合计" ? std::vector<std::string>{"Total", "每页 合计"} : std::vector<std::string>{};
    }
    // The second string is the group shown in the picker's tree. The third string holds a
    // signature and a description joined by a slash, which the picker shows as two captions.
    std::vector<designkit::TExprFunction> Functions() const override {
        return {{"FORMATFLOAT", "字符串", "FORMATFLOAT(<Mask>, <Value>)/按<Mask>格式化<Value>", ""},
                {"IIF", "其它", "IIF(<条件>, <A>, <B>)/条件成立时为A, 否则为B", ""},
                {"NOW", "日期/时间", "NOW/此刻", ""},
                {"UPPERCASE", "字符串", "UPPERCASE(<Value>)/转为大写", ""}};
    }
    bool CategoriesAsDataSets() const override { return categoriesToo; }
};

// Opens the builder over in, runs the steps in it, gives back what it
// returned.
struct Built {
    // Holds frEditExpression's return, which is true when the builder is closed with OK or Enter,
    // and false on Esc.
    bool ok = false;
    std::string out;
    // The source is taken by value, so each builder gets its own copy of the flags set by the
    // test.
    Built(const std::string& in, const std::function<void(TfrExprForm*, TSeamScript&)>& steps, Lists lists = {}) {
        TSeamScript script;
        // Seam failures are turned into gtest failures so that they are reported.
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The expectation is registered before frEditExpression runs, so the seam can hand the
        // builder to the steps when it shows.
        script.ExpectForm("TfrExprForm", mrCancel, {}, [&](TCustomForm* f) {
            auto* b = dynamic_cast<TfrExprForm*>(f);
            ASSERT_TRUE(b);
            steps(b, script);
        });
        // out starts as the given text; a cancelled builder leaves it unchanged, for example "[A]"
        // after Esc.
        out = in;
        ok = frEditExpression(lists, out);
        // Every expected form and message must have been used; a picker that never opened fails
        // the test here.
        EXPECT_TRUE(script.Unused().empty());
    }
};

// A picker opened from the builder: its steps run when it shows.
template <class F>
void picker(TSeamScript& script, const char* cls, const std::function<void(F*)>& steps) {
    // steps is captured by value because the picker shows later, when the caller's std::function
    // may already be gone.
    script.ExpectForm(cls, mrCancel, {}, [steps](TCustomForm* f) {
        // A form of the wrong class fails here instead of running the steps on a null pointer.
        auto* p = dynamic_cast<F*>(f);
        ASSERT_TRUE(p);
        steps(p);
    });
}

// A named case: the steps to run in the builder and the text the builder must give back.
struct Insertion {
    const char* name;
    std::function<void(TfrExprForm*, TSeamScript&)> steps;
    const char* expected;
};

class ExprFormInserts : public testing::TestWithParam<Insertion> {};

// Each case starts from an empty expression, so the expected text is exactly what its steps
// inserted.
TEST_P(ExprFormInserts, whatIsPickedGoesInAtTheCaret) {
    Built r("", [&](TfrExprForm* b, TSeamScript& s) {
        GetParam().steps(b, s);
        // OK after the steps makes frEditExpression return true and write the builder's text to
        // out.
        SendClick(b->OkB);
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExprFormInserts,
    testing::Values(
        Insertion{"aVariableOfLettersStaysBare",
                  [](TfrExprForm* b, TSeamScript& s) {
                      // The picker is registered before the button that opens it is clicked, so
                      // the seam is ready when the picker shows.
                      picker<TfrVarForm>(s, "TfrVarForm", [](TfrVarForm* v) {
                          clickItem(v->CategoryLB, "合计");
                          // A double-click on a variable closes the picker with that choice; no OK
                          // is needed.
                          doubleClickItem(v->VarLB, "Total");
                      });
                      SendClick(b->InsVarBtn);
                  },
                  "Total"},
        Insertion{"aVariableWithABlankOrChineseIsBracketed",
                  [](TfrExprForm* b, TSeamScript& s) {
                      picker<TfrVarForm>(s, "TfrVarForm", [](TfrVarForm* v) {
                          clickItem(v->CategoryLB, "合计");
                          // A single click followed by OK gives the same choice as a double-click.
                          clickItem(v->VarLB, "每页 合计");
                          SendClick(v->OkB);
                      });
                      SendClick(b->InsVarBtn);
                  },
                  "[每页 合计]"},
        Insertion{"thePageRowIsPageNumberInBrackets",
                  [](TfrExprForm* b, TSeamScript& s) {
                      picker<TfrVarForm>(s, "TfrVarForm", [](TfrVarForm* v) {
                          // 系统变量 is not one of Lists' categories; the picker adds it itself and
                          // shows its rows by display names. Here 页# is inserted as [PAGE#].
                          clickItem(v->CategoryLB, "系统变量");
                          doubleClickItem(v->VarLB, "页#");
                      });
                      SendClick(b->InsVarBtn);
                  },
                  "[PAGE#]"},
        Insertion{"theTotalPagesRowSkipsTheTablesGap",
                  [](TfrExprForm* b, TSeamScript& s) {
                      picker<TfrVarForm>(s, "TfrVarForm", [](TfrVarForm* v) {
                          clickItem(v->CategoryLB, "系统变量");
                          // Unlike the page row, 总页数 goes in as bare TOTALPAGES.
                          doubleClickItem(v->VarLB, "总页数");
                      });
                      SendClick(b->InsVarBtn);
                  },
                  "TOTALPAGES"},
        Insertion{"aFieldIsAlwaysBracketedWithItsDataSet",
                  [](TfrExprForm* b, TSeamScript& s) {
                      // A field gets its data set and a quoted name in brackets, even when the
                      // name is plain letters.
                      picker<TfrFieldsForm>(s, "TfrFieldsForm", [](TfrFieldsForm* p) {
                          clickItem(p->DatasetsLB, "Books");
                          doubleClickItem(p->FieldsLB, "Name");
                      });
                      SendClick(b->InsDBBtn);
                  },
                  "[Books.\"Name\"]"},
        Insertion{"aFunctionWithoutParenthesesIsItsName",
                  [](TfrExprForm* b, TSeamScript& s) {
                      // NOW's signature has no parentheses, so no argument form follows and only
                      // the name is inserted.
                      picker<TfrFuncForm>(s, "TfrFuncForm", [](TfrFuncForm* p) { doubleClickItem(p->FuncLB, "NOW"); });
                      SendClick(b->InsFuncBtn);
                  },
                  "NOW"},
        Insertion{"aFunctionOfOneArgument",
                  [](TfrExprForm* b, TSeamScript& s) {
                      // UPPERCASE's signature has one argument, so the argument form opens with
                      // only the first box enabled.
                      picker<TfrFuncForm>(s, "TfrFuncForm", [](TfrFuncForm* p) {
                          clickItem(p->FuncLB, "UPPERCASE");
                          SendClick(p->OkB);
                      });
                      picker<TfrFuncArgForm>(s, "TfrFuncArgForm", [](TfrFuncArgForm* a) {
                          EXPECT_TRUE(a->ArgEdit1->Enabled());
                          EXPECT_FALSE(a->ArgEdit2->Enabled());
                          EXPECT_FALSE(a->ArgEdit3->Enabled());
                          SendText(a->ArgEdit1, "'abc'");
                          SendClick(a->OkB);
                      });
                      SendClick(b->InsFuncBtn);
                  },
                  "UPPERCASE('abc')"},
        Insertion{"operatorsAreTheirCaptionAndABlank",
                  [](TfrExprForm* b, TSeamScript&) {
                      // Typed text goes in at the caret. Each operator button then adds its
                      // caption and a blank, which gives "A <> B And ".
                      SendText(b->ExprMemo, "A ");
                      SendClick(b->OperatorButtons[5]); // <>
                      SendText(b->ExprMemo, "B ");
                      SendClick(b->OperatorButtons[10]); // And
                  },
                  "A <> B And "}),
    [](const auto& info) { return std::string(info.param.name); });

// Two commas offer three boxes. A second box left empty shifts the third
// argument into its place; the call is written so only after a warning the
// person accepts.
TEST(ExprForm, threeArgumentsAndAnEmptySecondBoxWarnsBeforeShifting) {
    Built r("", [](TfrExprForm* b, TSeamScript& s) {
        picker<TfrFuncForm>(s, "TfrFuncForm", [](TfrFuncForm* p) {
            // The tree's first root item holds the groups as children. Selecting 其它 narrows the
            // function list to that group's one function, IIF.
            TTreeNode* root = p->Tree1->Items()->Item(0);
            for (int k = 0; k < root->Count(); ++k)
                if (root->Item(k)->Text() == "其它") p->Tree1->SetSelected(root->Item(k));
            ASSERT_EQ(p->FuncLB->Items()->Count(), 1);
            // The signature and description come from IIF's single string, split at its slash.
            EXPECT_EQ(p->FuncLabel->Caption(), "IIF(<条件>, <A>, <B>)");
            EXPECT_EQ(p->DescrLabel->Caption(), "条件成立时为A, 否则为B");
            SendClick(p->OkB);
        });
        picker<TfrFuncArgForm>(s, "TfrFuncArgForm", [&s](TfrFuncArgForm* a) {
            EXPECT_TRUE(a->ArgEdit2->Enabled());
            EXPECT_TRUE(a->ArgEdit3->Enabled());
            SendText(a->ArgEdit1, "X > 1");
            SendText(a->ArgEdit3, "'c'");
            // Box 2 is empty when OK is pressed, so this warning shows. Answering No leaves the
            // argument form open with its boxes as they were.
            s.ExpectMessage("参数 2 为空", IDNO);
            SendClick(a->OkB);
            EXPECT_TRUE(a->Visible()) << "No keeps the arguments open";
            // Yes moves the third argument into second place, so the call gets two arguments.
            s.ExpectMessage("参数 2 为空", IDYES);
            SendClick(a->OkB);
        });
        SendClick(b->InsFuncBtn);
        SendClick(b->OkB);
    });
    EXPECT_EQ(r.out, "IIF(X > 1, 'c')");
}

// An argument's box opens a builder of its own.
TEST(ExprForm, anArgumentIsBuiltInTheBuilder) {
    // The argument box's button opens a second TfrExprForm. That form is registered before the
    // button is clicked.
    Built r("", [](TfrExprForm* b, TSeamScript& s) {
        picker<TfrFuncForm>(s, "TfrFuncForm", [](TfrFuncForm* p) { doubleClickItem(p->FuncLB, "UPPERCASE"); });
        picker<TfrFuncArgForm>(s, "TfrFuncArgForm", [&s](TfrFuncArgForm* a) {
            EXPECT_EQ(a->ArgEdit1->ButtonHint(), "插入表达式");
            picker<TfrExprForm>(s, "TfrExprForm", [&s](TfrExprForm* inner) {
                picker<TfrFieldsForm>(s, "TfrFieldsForm", [](TfrFieldsForm* p) {
                    // No field is clicked, yet OK gives RName, which is the only field Readers
                    // has.
                    clickItem(p->DatasetsLB, "Readers");
                    SendClick(p->OkB);
                });
                SendClick(inner->InsDBBtn);
                SendClick(inner->OkB);
            });
            SendClick(a->ArgEdit1->Button());
            EXPECT_EQ(a->ArgEdit1->Text(), "[Readers.\"RName\"]");
            SendClick(a->OkB);
        });
        SendClick(b->InsFuncBtn);
        // Enter in the memo acts as OK, so r.ok is true.
        SendKey(b->ExprMemo, VK_RETURN); // Enter is OK
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.out, "UPPERCASE([Readers.\"RName\"])");
}

TEST(ExprForm, escInTheTextCancels) {
    // Esc ends the builder without OK, so frEditExpression returns false and out keeps "[A]".
    Built r("[A]", [](TfrExprForm* b, TSeamScript&) { SendKey(b->ExprMemo, VK_ESCAPE); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.out, "[A]");
}

TEST(ExprForm, withoutDataSetsThePickerIsEmptyAndGivesNothing) {
    Lists none;
    none.noDataSets = true;
    Built r("X", [](TfrExprForm* b, TSeamScript& s) {
        picker<TfrFieldsForm>(s, "TfrFieldsForm", [](TfrFieldsForm* p) {
            // Both lists are empty; OK inserts nothing, so "X" is left as it was.
            EXPECT_EQ(p->DatasetsLB->Items()->Count(), 0);
            EXPECT_EQ(p->FieldsLB->Items()->Count(), 0);
            SendClick(p->OkB);
        });
        SendClick(b->InsDBBtn);
        SendClick(b->OkB);
    }, none);
    EXPECT_EQ(r.out, "X");
}

// The data set and the category chosen last are chosen again; categories
// listed as data sets give their variables by name.
TEST(ExprForm, thePickersOfferTheLastChoiceAgainAndCategoriesAsDataSets) {
    Lists lists;
    lists.categoriesToo = true;
    // The first builder makes the choices and the second checks them. What the pickers remember
    // lasts from one builder to the next.
    Built first("", [](TfrExprForm* b, TSeamScript& s) {
        picker<TfrFieldsForm>(s, "TfrFieldsForm", [](TfrFieldsForm* p) {
            ASSERT_EQ(p->DatasetsLB->Items()->Count(), 3);
            EXPECT_EQ(p->DatasetsLB->Items()->Strings(2), "合计");
            clickItem(p->DatasetsLB, "合计");
            // A variable picked through a category listed as a data set is bracketed by its name
            // only, with no data set.
            doubleClickItem(p->FieldsLB, "每页 合计");
        });
        SendClick(b->InsDBBtn);
        picker<TfrVarForm>(s, "TfrVarForm", [](TfrVarForm* v) {
            // The category is kept as the last choice even though the picker is cancelled.
            clickItem(v->CategoryLB, "系统变量");
            SendClick(v->CancelB);
        });
        SendClick(b->InsVarBtn);
        SendClick(b->OkB);
    }, lists);
    EXPECT_EQ(first.out, "[每页 合计]");
    Built again("", [](TfrExprForm* b, TSeamScript& s) {
        picker<TfrFieldsForm>(s, "TfrFieldsForm", [](TfrFieldsForm* p) {
            EXPECT_EQ(chosen(p->DatasetsLB), "合计");
            SendClick(p->CancelB);
        });
        SendClick(b->InsDBBtn);
        picker<TfrVarForm>(s, "TfrVarForm", [](TfrVarForm* v) {
            EXPECT_EQ(chosen(v->CategoryLB), "系统变量");
            // With the category restored, its row 页# is chosen, although no variable was picked in
            // the first builder.
            EXPECT_EQ(chosen(v->VarLB), "页#");
            SendClick(v->CancelB);
        });
        SendClick(b->InsVarBtn);
        // The second builder is cancelled; only what the pickers showed is checked here.
        SendClick(b->CancelB);
    }, lists);
}

} // namespace
