// The second engine's scripts: what they compile to, what they leave in
// their variables when run, the errors with their line and column, and
// that a loop without end can be stopped.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "NamedValues.h"
#include "SysUtils.h"
#include "report2/script/FR_Interp.h"

namespace {

// Variables in a list; SETARRAY/GETARRAY and a call log as a report keeps
// them.
class Scripted : public TfrInterpretator {
public:
    // GetValue and SetValue store script variables here, under the names the interpreter passes.
    TNamedValues vars;
    // Each DoFunction call is logged as NAME(first argument), SETARRAY and GETARRAY included.
    std::vector<std::string> calls;
    // -1 never stops the run. With n, Terminated returns true on check n + 1: with 3, the checks
    // see 3, 2 and 1 and answer false, then see 0 and answer true.
    int stopAfterChecks = -1;

    void GetValue(const std::string& name, Variant& v) override { v = vars.GetVariable(name); }
    void SetValue(const std::string& name, const Variant& v) override { vars.SetVariable(name, v); }
    void DoFunction(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                    Variant& v) override {
        calls.push_back(name + "(" + VarToStr(p1) + ")");
        // The array name and index are joined into one variable, so a[2] := 7 stores 7 under
        // "Arr_a_2"; the index and value arrive as text and are evaluated here.
        if (name == "SETARRAY")
            vars.SetVariable("Arr_" + VarToStr(p1) + "_" + VarToStr(parser_.Evaluate(VarToStr(p2))),
                             parser_.Evaluate(VarToStr(p3)));
        if (name == "GETARRAY")
            v = vars.GetVariable("Arr_" + VarToStr(p1) + "_" + VarToStr(parser_.Evaluate(VarToStr(p2))));
    }
    // After it fires, the count is -1 and later checks answer false again.
    bool Terminated() override { return stopAfterChecks >= 0 && stopAfterChecks-- == 0; }

    // Given a list, the caller receives the errors; without one, any error fails the test and
    // shows the first.
    TfrLines compile(const std::string& text, TfrLines* errors = nullptr) {
        TfrLines coded, errs;
        CompileScript(SplitLinesOf(text), coded, errs);
        if (errors) *errors = errs;
        else EXPECT_TRUE(errs.empty()) << (errs.empty() ? "" : errs[0]);
        return coded;
    }
    // Splits on '\n' only and keeps empty pieces, so "" is one empty line and "a\n" is "a"
    // followed by "".
    static TfrLines SplitLinesOf(const std::string& text) {
        TfrLines l;
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == '\n') {
                l.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        return l;
    }
    // Names are read back as stored; the tests ask for upper-case names such as "X".
    std::string run(const std::string& text, const std::string& result) {
        RunScript(compile(text));
        return VarToStr(vars.GetVariable(result));
    }
};

struct RunRow {
    const char* name;
    const char* script;
    const char* variable;
    const char* value;
};

class InterpreterRuns : public testing::TestWithParam<RunRow> {};

TEST_P(InterpreterRuns, leaveTheirValues) {
    Scripted s;
    EXPECT_EQ(s.run(GetParam().script, GetParam().variable), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InterpreterRuns,
    testing::Values(
        RunRow{"assignment", "x := 2 + 3", "X", "5"},
        // Only the first statement ran, and the rest was dropped without a
        // word.
        RunRow{"everyStatement", "x := 1; x := 2", "X", "2"},
        RunRow{"block", "begin x := 1; y := x + 1 end", "Y", "2"},
        RunRow{"semicolonBeforeEnd", "begin x := 1; y := x + 1; end", "Y", "2"},
        RunRow{"ifElse", "begin x := 3; if x > 2 then y := 'big' else y := 'small' end", "Y", "big"},
        RunRow{"ifWithoutElse", "begin y := 0; if 1 = 2 then y := 9 end", "Y", "0"},
        RunRow{"forAddsOneToThree", "begin n := 0; for i := 1 to 3 do n := n + i end", "N", "6"},
        RunRow{"forLeavesItsCounterPastTheLimit", "begin n := 0; for i := 1 to 3 do n := n + i end", "I", "4"},
        RunRow{"whileLoop", "begin i := 0; while i < 5 do i := i + 2 end", "I", "6"},
        RunRow{"repeatUntil", "begin i := 10; repeat i := i - 3 until i < 0 end", "I", "-2"},
        RunRow{"gotoForward", "begin x := 1; goto 10; x := 2; 10: y := x end", "Y", "1"},
        RunRow{"duplicateLabelKeepsTheFirst",
               "begin x := 0; goto 5; 5: x := x + 1; 5: x := x + 10 end", "X", "11"},
        RunRow{"exitEndsTheScript", "begin x := 1; exit; x := 2 end", "X", "1"},
        RunRow{"exitZeroEndsTheScript", "begin x := 1; EXIT(0); x := 2 end", "X", "1"},
        RunRow{"commentsAreSkipped", "begin {a note} x := 1; // to the end\n y := 2 end", "Y", "2"},
        RunRow{"commentInsideAToken", "begin x{note} := 4 end", "X", "4"},
        RunRow{"arrays", "begin a[2] := 7; y := a[2] + 1 end", "Y", "8"},
        RunRow{"nestedBlocks", "begin begin x := 1 end; y := x end", "Y", "1"}),
    RowName());

// Each assignment compiles to one line holding the variable, the expression and a trailing space;
// the condition line and the jump line each carry a two-byte target, low byte first.
TEST(Interpreter, anIfElseWithOneAssignmentInEachBranchIsFourLines) {
    Scripted s;
    TfrLines coded = s.compile("if a = 1 then b := 2 else b := 3");
    ASSERT_EQ(coded.size(), 4u);
    EXPECT_EQ(coded[0][0], 1);
    // The condition jumps to the else branch, line 3; the jump past it to 4.
    EXPECT_EQ(coded[0].substr(1, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(coded[1], "b 2 ");
    EXPECT_EQ(coded[2], std::string("\x02\x04\x00", 3));
    EXPECT_EQ(coded[3], "b 3 ");
}

// A script of only a comment compiles to nothing, just like an empty one.
TEST(Interpreter, anEmptyScriptIsNoLines) {
    Scripted s;
    EXPECT_TRUE(s.compile("").empty());
    EXPECT_TRUE(s.compile("  // nothing").empty());
}

// Only a bare exit or EXIT(0) ends the script; EXIT(1) goes to DoFunction as a call, and x := 2
// still runs.
TEST(Interpreter, exitWithAnotherArgumentIsAnOrdinaryCall) {
    Scripted s;
    EXPECT_EQ(s.run("begin EXIT(1); x := 2 end", "X"), "2");
    EXPECT_EQ(s.calls, std::vector<std::string>{"EXIT(1)"});
}

// A bare name becomes an upper-case call with no argument, which the log prints as 0.
TEST(Interpreter, aBareProcedureBeforeEndOrASemicolonIsACall) {
    Scripted s;
    s.run("begin x := 1; Stopreport; NewPage end", "X");
    EXPECT_EQ(s.calls, (std::vector<std::string>{"STOPREPORT(0)", "NEWPAGE(0)"}));
}

// Before "end;" and at the script's end it was refused as an assignment
// without its ":=", where the first engine called it: it is a call in both.
TEST(Interpreter, aBareProcedureBeforeEndSemicolonOrTheEndIsACallToo) {
    // Both runs use the same object, so the log holds both calls; the upper-case END is still
    // taken as end.
    Scripted s;
    s.run("begin x := 1; Stop END;", "X");
    s.run("Stop", "X");
    EXPECT_EQ(s.calls, (std::vector<std::string>{"STOP(0)", "STOP(0)"}));
}

struct ErrorRow {
    const char* name;
    const char* script;
    const char* error;
};

class InterpreterErrors : public testing::TestWithParam<ErrorRow> {};

// Compiling stops at the first fault, so there is exactly one error.
TEST_P(InterpreterErrors, nameTheLineAndColumn) {
    Scripted s;
    TfrLines errors;
    s.compile(GetParam().script, &errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InterpreterErrors,
    testing::Values(ErrorRow{"thenMissing", "begin\n  x := 1;\n  if x dox := 2\nend", "第 3 行第 8 列: 缺少“then”"},
                    ErrorRow{"lineThreeColumnFive", "begin\nx := 1;\ny := 2 z\nend", "第 3 行第 8 列: 缺少“;”或“end”"},
                    ErrorRow{"doMissing", "while 1 = 1 x := 1", "第 1 行第 13 列: 缺少“do”"},
                    ErrorRow{"untilMissing", "repeat x := 1 x", "第 1 行第 15 列: 缺少“;”或“until”"},
                    ErrorRow{"toMissing", "for i := 1 downto 3 do x := 1", "第 1 行第 12 列: 缺少“to”"},
                    ErrorRow{"gotoNeedsANumber", "goto end", "第 1 行第 6 列: “goto”后的标号必须是数字"},
                    // An expression's fault stands at the expression's start, as
                    // the first engine places it, with what was read of it.
                    ErrorRow{"closingParenthesis", "x := (1 + 2", "第 1 行第 6 列: 表达式错误: 缺少“)”（(1 + 2）"},
                    ErrorRow{"argumentList", "x := f(1 2)", "第 1 行第 6 列: 表达式错误: 多余的“2)”（f(1 2)）"},
                    ErrorRow{"commentsCountInThePosition", "{note} x := (1",
                             "第 1 行第 13 列: 表达式错误: 缺少“)”（(1）"},
                    ErrorRow{"lineCommentJoinsLines", "begin x := 1 // a\n y := 2 end", "第 2 行第 2 列: 缺少“;”或“end”"},
                    ErrorRow{"undefinedLabel", "begin goto 7; x := 1 end", "第 1 行第 12 列: 标号“7”没有定义"},
                    // Two characters of three bytes each stand before the place.
                    ErrorRow{"columnCountsCharacters", "begin x := '书名' y end", "第 1 行第 17 列: 缺少“;”或“end”"}),
    RowName());

// The two assignments before z stay compiled alongside the error.
TEST(Interpreter, anErrorKeepsTheLinesCompiledBeforeIt) {
    Scripted s;
    TfrLines errors;
    TfrLines coded = s.compile("begin x := 1; y := 2 z end", &errors);
    EXPECT_EQ(coded.size(), 2u);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(Interpreter, aLoopWithoutEndStopsWhenTheRunIsTerminated) {
    Scripted s;
    s.stopAfterChecks = 3;
    s.RunScript(s.compile("begin i := 0; while 1 = 1 do i := i + 1 end"));
    EXPECT_GT(s.vars.GetVariable("I").AsInteger(), 3 * TfrInterpretator::CheckEvery / 3);
}

// The exception leaves X at 1: the statement before the fault ran, and the one after it did not.
TEST(Interpreter, evaluationErrorsEndTheRunAndReachTheCaller) {
    Scripted s;
    EXPECT_ANY_THROW(s.RunScript(s.compile("begin x := 1; y := 7 mod 0; x := 2 end")));
    EXPECT_EQ(s.vars.GetVariable("X").AsInteger(), 1);
}

} // namespace
