// Scripts: the coded lines they compile to, their values when run, their
// errors, and the bounds that keep a bad script from hanging a build.
#include <gtest/gtest.h>

#include "report/model/RM_Report.h"

namespace {

// Compiles the source lines and copies the interpreter's error text into err when one is asked
// for. An empty text means the script compiled. The code is returned even when compiling fails, so
// callers check err rather than the code.
TRMCode compile(const TRMLines& src, std::string* err = nullptr) {
    TRMInterpreter in;
    TRMCode code;
    std::string e = in.CompileScript(src, code);
    if (err) *err = e;
    return code;
}

// Of the four lines, target 3 is the last line, where the false branch lands. Target 4 is one past
// the end, so the jump after the then branch ends the script.
TEST(ReportScript, ifElseCompilesToFourLinesWithTargetsThreeAndFour) {
    auto c = compile({"if A > 1 then B := 1 else B := 2"});
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].Kind, TRMCodeLine::CondJump);
    EXPECT_EQ(c[0].Target, 3);
    EXPECT_EQ(c[2].Kind, TRMCodeLine::Jump);
    EXPECT_EQ(c[2].Target, 4);
}

// Only the first statement was compiled, and the rest dropped without a
// word: a script is its statements, each parted from the next by ";".
TEST(ReportScript, everyStatementOfAScriptIsCompiled) {
    auto c = compile({"A := 1; B := 2"});
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].Name, "A");
    EXPECT_EQ(c[1].Name, "B");
}

// Lines and columns count from 1. Column 12 of "  if A > 1 B := 2" is the B, the token found where
// "then" was due.
TEST(ReportScript, missingThenIsReportedWithLineAndColumn) {
    std::string err;
    compile({"begin", "  if A > 1 B := 2", "end"}, &err);
    EXPECT_EQ(err, "第 2 行第 12 列: 缺少“then”");
}

// Only the label's number is looked for in the message, not its exact wording.
TEST(ReportScript, undefinedGotoIsACompileError) {
    std::string err;
    compile({"begin goto 10; A := 1 end"}, &err);
    EXPECT_NE(err.find("10"), std::string::npos) << err;
}

// The variable is evaluated through Calc after the run and compared as the text VarToStr makes of
// it.
struct RunCase {
    const char* name;
    std::vector<std::string> script;
    const char* variable;
    const char* expected;
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
class ScriptRuns : public ::testing::TestWithParam<RunCase> {};

// ScriptError must stay empty; a failed run would otherwise show up only as a wrong value.
TEST_P(ScriptRuns, leaveTheirValues) {
    TRMReport r;
    const RunCase& c = GetParam();
    r.RunScript(c.script);
    EXPECT_TRUE(r.ScriptError.empty()) << r.ScriptError;
    EXPECT_EQ(VarToStr(r.Calc(c.variable)), c.expected);
}

// A script may span several source lines. After "for I := 1 to 3" the counter is left at 4. The
// while loop takes N through 0, 2, 4, 6 and stops, since 6 < 5 is false. Label 5 skips "A := 2",
// so B takes 1.
const RunCase kRuns[] = {
    {"forLeavesTheCounterPastTheEnd", {"begin S := 0; for I := 1 to 3 do S := S + I end"}, "I", "4"},
    {"forSums", {"begin S := 0; for I := 1 to 3 do S := S + I end"}, "S", "6"},
    {"whileLoop", {"begin N := 0;", "while N < 5 do N := N + 2", "end"}, "N", "6"},
    {"repeatUntil", {"begin N := 0; repeat N := N + 1 until N >= 3 end"}, "N", "3"},
    {"ifElse", {"begin A := 5; if A > 1 then B := 'big' else B := 'small' end"}, "B", "big"},
    {"exitStops", {"begin A := 1; exit; A := 2 end"}, "A", "1"},
    {"gotoJumps", {"begin A := 1; goto 5; A := 2; 5: B := A end"}, "B", "1"},
    {"indexedAssignmentSetsArray", {"begin arr[2] := 5 end"}, "arr[2]", "5"},
    {"incrementProcedure", {"begin K := 1; INC(K); INC(K) end"}, "K", "3"},
    {"commentsAreSkipped", {"begin { note } A := 1; // the rest", "B := 2 end"}, "B", "2"},
};
INSTANTIATE_TEST_SUITE_P(Report, ScriptRuns, ::testing::ValuesIn(kRuns),
                         [](const auto& i) { return std::string(i.param.name); });

// The loop never ends, so the run is expected to throw ERMExpressionError once it passes the
// 100000-step bound. The assignment callback does nothing.
TEST(ReportScript, endlessLoopIsStoppedByTheStepBound) {
    TRMReport r;
    TRMInterpreter in;
    in.MaxSteps = 100000;
    TRMCode code;
    ASSERT_EQ(in.CompileScript({"while 1 do A := 1"}, code), "");
    EXPECT_THROW(in.RunScript(code, r.Parser, [](auto&, auto&) {}), ERMExpressionError);
}

// The last argument is asked whether to stop, and it first answers yes on its fourth call. asked
// ending at 4 shows the loop polls it and stops at once, without throwing.
TEST(ReportScript, endlessLoopEndsWhenTheBuildIsCancelled) {
    TRMReport r;
    TRMInterpreter in;
    TRMCode code;
    ASSERT_EQ(in.CompileScript({"while 1 do A := 1"}, code), "");
    int asked = 0;
    in.RunScript(
        code, r.Parser, [](auto&, auto&) {}, [&] { return ++asked > 3; });
    EXPECT_EQ(asked, 4);
}

// Dataset "3" gives three rows, and the script hides the memo on row 2. The built page thus keeps
// only rows 1 and 3, while the design's Visible is restored after the build.
TEST(ReportScript, objectScriptHidesItsMemoWhileBuilding) {
    TRMReport r;
    TRMPage* p = r.Pages[0];
    auto* b = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
    b->SetBandType(bkMasterData);
    b->SetDataSet("3");
    b->SetBounds(0, 100, 700, 20);
    auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
    m->Name = "Memo1";
    m->SetBounds(0, 100, 200, 20);
    m->Memo = {"行[Line#]"};
    m->OnBeforePrint = {"begin Visible := [Line#] <> 2 end"};
    ASSERT_TRUE(r.PrepareReport());
    TRMPage* built = r.EMFPages.UnpackPage(0);
    std::vector<std::string> texts;
    for (auto& o : built->Objects) texts.push_back(o->Memo.empty() ? "" : o->Memo[0]);
    EXPECT_EQ(texts, (std::vector<std::string>{"行1", "行3"}));
    EXPECT_TRUE(r.FindObject("Memo1")->Visible); // the design is back as it was
}

// An assignment goes to a report variable, a dictionary variable, an
// object's property or, when nothing knows the name, a new report variable;
// the engine's one interpreter takes it for the report it is given.
TEST(ReportScript, assignmentsReachTheirTargetsThroughTheEnginesInterpreter) {
    // "Fresh" matches nothing, so it lands in a new report variable under "FRESH" and is then
    // overwritten with 6. "who" finds the dictionary's "Who" regardless of case and is stored
    // quoted, and no report variable named "who" is made.
    TRMReport r;
    TRMPage* p = r.Pages[0];
    auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
    m->Name = "Memo1";
    r.Dictionary.Variables.push_back({"Who", "'甲'"});
    TInterpretator& in = RMInterpreter();
    EXPECT_EQ(&in, &RMInterpreter());
    in.SetValue(&r, "Fresh", 5);
    in.SetValue(&r, "who", Variant(std::string("乙")));
    in.SetValue(&r, "Memo1.Visible", false);
    in.SetValue(&r, "Fresh", 6);
    EXPECT_EQ(VarToStr(r.Variables["FRESH"]), "6");
    EXPECT_EQ(r.Dictionary.Variables[0].Value, "'乙'");
    EXPECT_FALSE(m->Visible);
    EXPECT_EQ(r.Variables.IndexOf("who"), -1);
}

} // namespace
