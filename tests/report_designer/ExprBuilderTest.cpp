// The expression builder, pressed as a person presses it: fields,
// variables, functions with their arguments and operators inserted into
// the expression; Enter, Esc, OK and Cancel; what it remembers between
// openings; and the designer's expression service around it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report_designer/ListClicks.h"
#include "report/designer/RM_ExprBuilder.h"
#include "report/designer/RM_ReportExprSource.h"

namespace {

using Builder = TRMFormExpressionBuilder;

// A fixed expression source for the builder: two data sets with their fields, one dictionary
// category "合计" with two variables, and three functions. Each function's third string is the
// caption text and the description joined by "|", which the builder splits (checked at 123 and
// 124). The fourth string's length matches the argument count the tests expect: "NN" gives two
// argument edits, "BVV" gives three "..." buttons, and "" inserts NOW with no argument page.
struct Lists : TRMExprSource {
    std::vector<std::string> DataSets() const override { return {"Books", "Readers"}; }
    std::vector<std::string> Fields(const std::string& ds) const override {
        if (ds == "Books") return {"Name", "Code"};
        if (ds == "Readers") return {"RName"};
        // A data set this source does not know has no fields, not an error.
        return {};
    }
    std::vector<std::string> Categories() const override { return {"合计"}; }
    std::vector<std::string> Variables(const std::string& c) const override {
        // Only "合计" has variables here. The "系统变量" category the tests click is not listed by this
        // source, so the builder supplies it along with its items ("日期", "页#").
        return c == "合计" ? std::vector<std::string>{"TOTAL_1", "每页合计"} : std::vector<std::string>{};
    }
    std::vector<TRMExprFunction> Functions() const override {
        return {{"MAXNUM", "数学", "MAXNUM(<X>, <Y>)|两数中大的一个", "NN"},
                {"NOW", "日期", "NOW|此刻", ""},
                {"IIF", "逻辑", "IIF(<条件>, <A>, <B>)|条件成立时为A, 否则为B", "BVV"}};
    }
};

// Opens the builder over `in`, runs the steps inside it and gives back what
// it returned.
struct Opened {
    bool ok = false;
    std::string out;
    // The steps run inside the seam script's callback while the modal builder is up, so they must
    // end by closing it (OK, Cancel, Enter or Esc). `ok` is RMEditExpression's return value, and
    // `out` holds the expression it leaves behind.
    Opened(const std::string& in, const std::function<void(Builder*)>& steps, bool useTable = false) {
        Lists lists;
        TSeamScript script;
        // Seam mismatches become test failures instead of stopping the run.
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        script.ExpectForm("TRMFormExpressionBuilder", mrCancel, {}, [&](TCustomForm* f) {
            // The cast checks that the form shown is the builder. ASSERT_TRUE leaves only this
            // lambda, so the steps never run on a null form.
            auto* b = dynamic_cast<Builder*>(f);
            ASSERT_TRUE(b);
            steps(b);
        });
        // `out` is both the starting expression and the result. The cancel test shows "[Name]"
        // coming back as "".
        out = in;
        ok = RMEditExpression("", out, lists, useTable);
        // Empty means the expected builder really was shown.
        EXPECT_TRUE(script.Unused().empty());
    }
};

// One parameterised case: the test name, whether field references carry the data set name, the
// clicks to make, and the exact text OK must return.
struct Insertion {
    const char* name;
    bool useTable;
    std::function<void(Builder*)> steps;
    const char* expected;
};

class ExprBuilderInserts : public ::testing::TestWithParam<Insertion> {};

// Every case ends with OK on the expression page. The page check confirms the field, variable or
// argument page handed control back after inserting.
TEST_P(ExprBuilderInserts, whatIsChosenAndOkGivesTheExpression) {
    const Insertion& c = GetParam();
    Opened r("", [&](Builder* b) {
        c.steps(b);
        EXPECT_EQ(b->CurrentPage(), Builder::pkExpression) << "back on the expression";
        SendClick(b->BtnOk);
    }, c.useTable);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExprBuilderInserts,
    ::testing::Values(
        Insertion{"systemDateInBrackets", false,
                  [](Builder* b) {
                      // The system variable listed as "日期" is inserted under a different token,
                      // "[Date#]", so the listed name and the inserted text are not the same.
                      SendClick(b->BtnVariable);
                      clickItem(b->CategoryList, "系统变量");
                      clickItem(b->VariableList, "日期");
                      SendClick(b->VariableOk);
                  },
                  "[Date#]"},
        Insertion{"dictionaryVariableOfLettersBare", false,
                  [](Builder* b) {
                      SendClick(b->BtnVariable);
                      clickItem(b->CategoryList, "合计");
                      // A double-click inserts without the OK button. A name such as TOTAL_1 goes
                      // in bare, while the Chinese name at 101 comes back bracketed as "[每页合计]".
                      doubleClickItem(b->VariableList, "TOTAL_1");
                  },
                  "TOTAL_1"},
        Insertion{"chineseVariableInBrackets", false,
                  [](Builder* b) {
                      SendClick(b->BtnVariable);
                      clickItem(b->CategoryList, "合计");
                      doubleClickItem(b->VariableList, "每页合计");
                  },
                  "[每页合计]"},
        Insertion{"fieldWithTableName", true,
                  [](Builder* b) {
                      // With useTable true the reference carries the data set: Books + Name gives
                      // [Books."Name"]. The case at 114, with it false, gives only ["Code"].
                      SendClick(b->BtnField);
                      clickItem(b->DataSetList, "Books");
                      clickItem(b->FieldList, "Name");
                      SendClick(b->FieldOk);
                  },
                  "[Books.\"Name\"]"},
        Insertion{"fieldWithoutTableName", false,
                  [](Builder* b) {
                      SendClick(b->BtnField);
                      clickItem(b->DataSetList, "Books");
                      doubleClickItem(b->FieldList, "Code");
                  },
                  "[\"Code\"]"},
        Insertion{"functionWithOneOfTwoArguments", false,
                  [](Builder* b) {
                      // Clicking MAXNUM fills the caption from the part before "|" and the
                      // description from the part after it. Continue opens the argument page with
                      // one edit per letter of "NN".
                      SendClick(b->BtnFunction);
                      clickItem(b->FunctionList, "MAXNUM");
                      EXPECT_EQ(b->FunctionName->Caption(), "MAXNUM(<X>, <Y>)");
                      EXPECT_EQ(b->FunctionDesc->Caption(), "两数中大的一个");
                      SendClick(b->FunctionContinue);
                      ASSERT_EQ(b->CurrentPage(), Builder::pkArgument);
                      ASSERT_EQ(b->ArgumentEdits.size(), 2u);
                      // Only the first of two arguments is filled. The empty second one is dropped
                      // along with its comma, so the result is "MAXNUM(1)", not "MAXNUM(1,)".
                      SendText(b->ArgumentEdits[0], "1");
                      SendClick(b->ArgumentOk);
                  },
                  "MAXNUM(1)"},
        Insertion{"functionWithEmptyArguments", false,
                  [](Builder* b) {
                      SendClick(b->BtnFunction);
                      // A double-click goes straight to the argument page. OK with both edits
                      // empty gives "MAXNUM()".
                      doubleClickItem(b->FunctionList, "MAXNUM");
                      SendClick(b->ArgumentOk);
                  },
                  "MAXNUM()"},
        Insertion{"functionWithoutArguments", false,
                  [](Builder* b) {
                      SendClick(b->BtnFunction);
                      // NOW has no argument letters, so a double-click inserts the bare name and
                      // never shows the argument page.
                      doubleClickItem(b->FunctionList, "NOW");
                  },
                  "NOW"},
        Insertion{"operatorWithBlanks", false,
                  [](Builder* b) {
                      // The operator is inserted with a blank on each side: "A" then " <> " then
                      // "B" gives "A <> B".
                      SendText(b->ExprEdit, "A");
                      SendClick(b->OperatorButtons[7]); // <>
                      SendText(b->ExprEdit, "B");
                  },
                  "A <> B"}),
    [](const auto& info) { return std::string(info.param.name); });

// Cancel clears the result even when the builder opened on "[Name]": `out` comes back "" and `ok`
// is false.
TEST(ExprBuilder, cancelGivesNothingEvenOverAnExpression) {
    Opened r("[Name]", [](Builder* b) { SendClick(b->BtnCancel); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.out, "");
}

// Enter in the expression edit acts as OK. The CR LF pair is removed, so "A\r\n+B" comes back as
// "A+B".
TEST(ExprBuilder, aLineBreakComesBackTakenOut) {
    Opened r("A\r\n+B", [](Builder* b) { SendKey(b->ExprEdit, VK_RETURN); });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.out, "A+B");
}

// Esc on a page of choices goes back to the expression, the choice not
// made; Esc there cancels the whole.
TEST(ExprBuilder, escStepsBackFromAPageThenCancels) {
    // Esc on the field page returns to the expression page without inserting, leaving "X"
    // unchanged. A second Esc, on the expression page itself, cancels the builder.
    Opened r("X", [](Builder* b) {
        SendClick(b->BtnField);
        ASSERT_EQ(b->CurrentPage(), Builder::pkField);
        SendKey(b->FieldList, VK_ESCAPE);
        EXPECT_EQ(b->CurrentPage(), Builder::pkExpression);
        EXPECT_EQ(b->ExprEdit->Text(), "X");
        SendKey(b->ExprEdit, VK_ESCAPE);
    });
    EXPECT_FALSE(r.ok);
}

// The first opening picks Readers and 系统变量 and presses OK without choosing an item, which inserts
// ["RName"] and [Page#]. The second opening is a new builder, yet both lists start on those
// choices, so the selection outlives the form.
TEST(ExprBuilder, theLastDataSetAndCategoryAreOfferedAgain) {
    Opened first("", [](Builder* b) {
        SendClick(b->BtnField);
        clickItem(b->DataSetList, "Readers");
        SendClick(b->FieldOk);
        SendClick(b->BtnVariable);
        clickItem(b->CategoryList, "系统变量");
        SendClick(b->VariableOk);
        SendClick(b->BtnOk);
    });
    EXPECT_EQ(first.out, "[\"RName\"][Page#]");
    Opened again("", [](Builder* b) {
        EXPECT_EQ(b->DataSetList->Items()->Strings(b->DataSetList->ItemIndex()), "Readers");
        EXPECT_EQ(b->FieldList->Items()->Strings(0), "RName");
        EXPECT_EQ(b->CategoryList->Items()->Strings(b->CategoryList->ItemIndex()), "系统变量");
        SendClick(b->BtnCancel);
    });
}

// An argument's "..." opens a builder of its own; what it gives becomes
// the argument.
TEST(ExprBuilder, anArgumentIsBuiltInABuilderOfItsOwn) {
    // One seam script serves both levels. The inner builder's expectation is added inside the
    // outer callback, just before the "..." click at 231 that opens it modally.
    Lists lists;
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TRMFormExpressionBuilder", mrCancel, {}, [&](TCustomForm* f) {
        auto* b = dynamic_cast<Builder*>(f);
        ASSERT_TRUE(b);
        SendText(b->ExprEdit, "[Page#] + ");
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-expression.png");
        // Every operator button shows whole inside the insert group's frame.
        const int groupBottom =
            b->InsertGroup->Parent()->ClientToScreen(TPoint(0, b->InsertGroup->Top() + b->InsertGroup->Height())).Y;
        for (TButton* op : b->OperatorButtons)
            EXPECT_LT(op->ClientToScreen(TPoint(0, op->Height())).Y, groupBottom - 1) << op->Caption();
        SendClick(b->BtnFunction);
        clickItem(b->FunctionList, "IIF");
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-expression-functions.png");
        doubleClickItem(b->FunctionList, "IIF");
        // IIF's "BVV" gives three argument rows, each with its own "..." button.
        ASSERT_EQ(b->ArgumentButtons.size(), 3u);
        script.ExpectForm("TRMFormExpressionBuilder", mrCancel, {}, [&](TCustomForm* g) {
            auto* inner = dynamic_cast<Builder*>(g);
            ASSERT_TRUE(inner);
            // The inner heading names the argument by a 1-based number: button 0 is argument 1 of
            // IIF.
            EXPECT_EQ(inner->HeadingLabel->Caption(), TRMFormExpressionBuilder::ArgumentHeading(1, "IIF"));
            SendClick(inner->BtnVariable);
            clickItem(inner->CategoryList, "系统变量");
            // "页#" is inserted as [Page#], and " > 1" is then typed after it.
            clickItem(inner->VariableList, "页#");
            SendClick(inner->VariableOk);
            SendText(inner->ExprEdit, " > 1");
            SendClick(inner->BtnOk);
        });
        SendClick(b->ArgumentButtons[0]);
        EXPECT_EQ(b->ArgumentEdits[0]->Text(), "[Page#] > 1");
        // The middle argument stays empty and is skipped, so the call becomes "IIF([Page#] >
        // 1,'末页')". Arguments are joined by a bare comma, and an empty one is left out even
        // between filled ones.
        SendText(b->ArgumentEdits[2], "'末页'");
        SendClick(b->ArgumentOk);
        SendClick(b->BtnOk);
    });
    std::string e;
    bool useTable = true;
    EXPECT_TRUE(RMEditExpression("", e, lists, useTable));
    // The function is appended after the text typed earlier, "[Page#] + ".
    EXPECT_EQ(e, "[Page#] + IIF([Page#] > 1,'末页')");
    EXPECT_TRUE(script.Unused().empty());
}

// What the designer hands an object that asked for an expression: one
// bracketed expression, as it is or wrapped once more.
struct Picked {
    // The case name, the text typed into the builder, and what RMPickExpression must return.
    const char* name;
    const char* typed;
    const char* given;
};

class DesignerPickExpression : public ::testing::TestWithParam<Picked> {};

// RMPickExpression returns exactly one bracketed expression. "[a]" is kept as it is, "[a]+[b]"
// becomes "[[a]+[b]]", a bare "a" becomes "[a]", and an empty entry gives "".
TEST_P(DesignerPickExpression, oneBracketedExpression) {
    const Picked& c = GetParam();
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TRMFormExpressionBuilder", mrCancel, {}, [&](TCustomForm* f) {
        auto* b = dynamic_cast<Builder*>(f);
        ASSERT_TRUE(b);
        SendText(b->ExprEdit, c.typed);
        SendClick(b->BtnOk);
    });
    bool useTable = true;
    EXPECT_EQ(RMPickExpression(nullptr, useTable), c.given);
}

INSTANTIATE_TEST_SUITE_P(Cases, DesignerPickExpression,
                         ::testing::Values(Picked{"oneNameStays", "[a]", "[a]"},
                                           Picked{"twoNamesWrapped", "[a]+[b]", "[[a]+[b]]"},
                                           Picked{"bareWrapped", "a", "[a]"}, Picked{"emptyIsNothing", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
