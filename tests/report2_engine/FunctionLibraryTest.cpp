// The standard function library, the function descriptions, the named
// constants, the splitter that finds aggregate calls, and how names, calls
// and script assignments reach a report: values as the function tables list them.
#include "EngineFixture.h"

#include "Application.h"
#include "DialogSeam.h"
#include "DictionaryChain.h"
#include "SysUtils.h"
#include "report2/script/FR_Functions.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "report2/script/FR_Parser.h"
#include "support/TestNames.h"

namespace {

// The engine's parser bound to a report, as a build binds it.
class Bound : public Report2Test {
protected:
    // Makes the report current and routes the engine parser's name lookups to GetVariableValue and
    // its calls to DoFunction, as a build does; the parser and ScriptVariables are shared engine
    // globals, so the variables are cleared to keep one test's values from shadowing the
    // dictionary in the next.
    void SetUp() override {
        Report2Test::SetUp();
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        // The handlers capture this and reach the report through it, so they may run only while
        // the report lives; TearDown drops the report last.
        EngineParser->OnGetValue = [this](const std::string& n, Variant& v) { report->GetVariableValue(n, v); };
        EngineParser->OnFunction = [this](const std::string& n, const Variant& a, const Variant& b, const Variant& c,
                                          Variant& v) { report->DoFunction(n, a, b, c, v); };
        ScriptVariables->Clear();
    }
    // CurrentReport and CurrentView are cleared before the report is freed, because CurrentView
    // may point at a memo the report owns, as in the script test below, and would otherwise dangle
    // into the next test.
    void TearDown() override {
        CurrentReport = nullptr;
        CurrentView = nullptr;
        report.reset();
        Report2Test::TearDown();
    }
    // Evaluation errors are not caught here: they reach the test as EParserError, which the tests
    // below catch to read the message.
    std::string eval(const std::string& e) { return VarToStr(EngineParser->Evaluate(e)); }
    // A compile error fails the test and returns before anything runs; errors[0] is read only when
    // the assertion fails, so the list is never empty there.
    void run(const std::string& script) {
        TfrLines coded, errors;
        EngineInterpreter->CompileScript(SplitLines(script), coded, errors);
        ASSERT_TRUE(errors.empty()) << errors[0];
        EngineInterpreter->RunScript(coded);
    }
    std::unique_ptr<TfrReport> report;
};

// The name names the test row; value is the result as VarToStr prints it.
struct CallRow {
    const char* name;
    const char* expression;
    const char* value;
};

class StdFunctions : public Bound, public testing::WithParamInterface<CallRow> {};

// D holds 5 April 2003, so DAYOF, MONTHOF and YEAROF give 5, 4 and 2003.
TEST_P(StdFunctions, give) {
    ScriptVariables->SetVariable("D", Variant(EncodeDate(2003, 4, 5)));
    EXPECT_EQ(eval(GetParam().expression), GetParam().value);
}

// The byte rows fit two bytes for each Chinese character: '图' takes bytes 1 and 2, so '书' starts
// at 3, and LENGTH('图书a') is 2 + 2 + 1 = 5. NAMECASE raises only the first letter and lowers the
// rest, so 'sMITH' becomes 'smith'.
INSTANTIATE_TEST_SUITE_P(
    Rows, StdFunctions,
    testing::Values(CallRow{"upperCase", "UPPERCASE('abc')", "ABC"},
                    CallRow{"lowerCase", "lowercase('AbC')", "abc"},
                    CallRow{"nameCase", "NAMECASE('jOHN sMITH')", "John smith"},
                    CallRow{"nameCaseOfEmpty", "NAMECASE('')", ""},
                    CallRow{"posFound", "POS('b', 'abc')", "2"}, CallRow{"posAbsent", "POS('x', 'abc')", "0"},
                    CallRow{"posCountsGbkBytes", "POS('书', '图书馆')", "3"},
                    CallRow{"lengthCountsGbkBytes", "LENGTH('图书a')", "5"},
                    CallRow{"maxNum", "MAXNUM(3, 5)", "5"}, CallRow{"minNum", "MINNUM(3, 5)", "3"},
                    CallRow{"trim", "TRIM('  书名 ')", "书名"}, CallRow{"dayOf", "DAYOF(D)", "5"},
                    CallRow{"monthOf", "MONTHOF(D)", "4"}, CallRow{"yearOf", "YEAROF(D)", "2003"},
                    CallRow{"formatDateTime", "FORMATDATETIME('yyyy-mm-dd', D)", "2003-04-05"},
                    CallRow{"formatFloat", "FORMATFLOAT('#,##0.00', 1234.5)", "1,234.50"},
                    CallRow{"formatText", "FORMATTEXT('000-000', '123456')", "123-456"}),
    RowName());

// A call nothing serves was the text "0", printed without a word; it is
// an error naming the function as written. The program's own handler may
// serve any name, and then nothing is refused.
TEST_F(Bound, aCallNothingServesIsRefusedUnlessTheProgramServesCalls) {
    // With no OnUserFunction set, the call fails with the function's name in the case it was
    // written.
    try {
        eval("1 + NoSuchFunction(1)");
        ADD_FAILURE() << "no error";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Message, "表达式错误: 未知函数“NoSuchFunction”");
    }
    // Any handler, even one that leaves the result alone, makes every name acceptable; the
    // untouched result prints as "0".
    report->OnUserFunction = [](const std::string&, const Variant&, const Variant&, const Variant&, Variant&) {};
    EXPECT_EQ(eval("NOSUCHFUNCTION(1)"), "0");
}

// The seam answers the dialogs in the order they were queued: INPUT gets "张三", and MESSAGEBOX gets
// IDYES, which prints as 6; Unused being empty shows both answers were taken.
TEST_F(Bound, inputAndMessageBoxGoThroughTheDialogs) {
    TSeamScript seam;
    seam.ExpectInput("", "张三");
    seam.ExpectMessage("继续打印吗?", IDYES, "提示");
    EXPECT_EQ(eval("INPUT('读者姓名', '无名')"), "张三");
    EXPECT_EQ(eval("MESSAGEBOX('继续打印吗?', '提示', mb_YesNo)"), "6");
    EXPECT_TRUE(seam.Unused().empty());
}

// Registering the standard library again leaves one library and 57 functions, so a second
// registration adds no descriptions.
TEST_F(Bound, theStandardLibraryDescribesFiftySevenFunctionsOnce) {
    EXPECT_EQ(InstalledFunctions->Count(), 57);
    EXPECT_EQ(InstalledFunctions->ListFunctions("所有函数").size(), 57u);
    const auto categories = InstalledFunctions->ListCategories();
    EXPECT_NE(std::find(categories.begin(), categories.end(), "解释器"), categories.end());
    EXPECT_NE(InstalledFunctions->DescriptionOf("sum").find("SUM(<Expression> [,BandName [,1]])/"), std::string::npos);
    RegisterFunctionLibrary("TfrStdFunctionLibrary", [] { return std::make_unique<TfrStdFunctionLibrary>(); });
    EXPECT_EQ(FunctionLibraries().size(), 1u);
    EXPECT_EQ(InstalledFunctions->Count(), 57);
}

// Constants resolve with or without brackets; clBtnFace has its top bit set, so it prints as the
// negative int it becomes.
TEST_F(Bound, theNamedConstants) {
    EXPECT_EQ(eval("[clRed]"), "255");
    EXPECT_EQ(eval("mb_YesNo"), "4");
    EXPECT_EQ(eval("clTransparent"), "536870911");
    EXPECT_EQ(eval("[clBtnFace]"), IntToStr(int(0x8000000F)));
    EXPECT_EQ(eval("'a' + CRLF"), "a\r\n");
}

// Dictionary values are expressions evaluated in turn: Net is [Gross] - 2 = 8, so [Net] * 2 is 16;
// a bracket may hold a plain expression, and Memo1.Left reads the object's property, 40 + 1.
TEST_F(Bound, namesResolveThroughDictionaryScriptVariablesObjectsAndExpressions) {
    report->Pages.Add();
    auto* memo = report->Pages[0]->Add(CreateReportObject(gtMemo, ""));
    memo->Name = "Memo1";
    memo->Left = 40;
    report->Dictionary.Variables.SetVariable(" 计算", "");
    report->Dictionary.Variables.SetVariable("Net", "[Gross] - 2");
    report->Dictionary.Variables.SetVariable("Gross", "10");
    report->Dictionary.Variables.SetVariable("Title", "'字典'");
    EXPECT_EQ(eval("[Net] * 2"), "16");
    EXPECT_EQ(eval("[2*3]"), "6");
    EXPECT_EQ(eval("[Memo1.Left] + 1"), "41");
    EXPECT_EQ(eval("[Page1.Columns]"), "1");
    EXPECT_EQ(eval("PAGE#"), "1");
    EXPECT_EQ(eval("[Title]"), "字典");
    // A script variable of the same name wins.
    ScriptVariables->SetVariable("Title", "脚本");
    EXPECT_EQ(eval("[Title]"), "脚本");
}

// The cycle A → B → C → A is reported against A, the name first asked for, not against the link
// where it closed.
TEST_F(Bound, namesThatLeadBackToThemselvesAreUndefinedSymbols) {
    report->Dictionary.Variables.SetVariable("A", "[B] + 1");
    report->Dictionary.Variables.SetVariable("B", "[C] + 1");
    report->Dictionary.Variables.SetVariable("C", "[A] + 1");
    try {
        eval("[A]");
        ADD_FAILURE() << "no error";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Message, "符号没定义 \"A\"");
    }
    // A name nothing knows is named as it was written.
    try {
        eval("nosuchname + 1");
        ADD_FAILURE() << "no error";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Message, "表达式错误: 未知变量“nosuchname”");
    }
    // With QuietNames set, an unknown name adds nothing, so the sum is 1; the flag is global and
    // is reset so later tests still get the error.
    QuietNames = true;
    EXPECT_EQ(eval("nosuchname + 1"), "1");
    QuietNames = false;
}

// Memo1.Visible goes through the object's name, while the bare Left and Memo go to CurrentView;
// Memo.Count is 2, so dec leaves N at 1.
TEST_F(Bound, scriptsSetPropertiesVariablesArraysAndCounters) {
    report->Pages.Add();
    auto* memo = static_cast<TfrMemoView*>(report->Pages[0]->Add(CreateReportObject(gtMemo, "")));
    memo->Name = "Memo1";
    memo->Memo = {"a", "b"};
    CurrentView = memo;
    report->Dictionary.Variables.SetVariable("Limit", "3");
    run("begin Memo1.Visible := False; Left := 30; n := Memo.Count; x := 5; inc(x); dec(n);"
        " a[1] := '甲'; y := a[1] + '乙'; Limit := 9; Memo1.Lines.Add('c') end");
    // Script variables are stored under upper-case names, and a[1] under "Arr_a_1"; Limit already
    // exists in the dictionary, so the assignment changes it there instead of creating a script
    // variable.
    EXPECT_EQ(memo->Visible, 0);
    EXPECT_EQ(memo->Left, 30);
    EXPECT_EQ(VarToStr(ScriptVariables->GetVariable("N")), "1");
    EXPECT_EQ(VarToStr(ScriptVariables->GetVariable("X")), "6");
    EXPECT_EQ(VarToStr(ScriptVariables->GetVariable("Arr_a_1")), "甲");
    EXPECT_EQ(VarToStr(ScriptVariables->GetVariable("Y")), "甲乙");
    EXPECT_EQ(VarToStr(report->Dictionary.Variables.GetVariable("Limit")), "9");
    EXPECT_EQ(memo->Memo, (TfrLines{"a", "b", "c"}));
}

// STOPREPORT sets the report's Terminated flag, which the run checks, so the loop ends after ten
// passes and the test returns at all.
TEST_F(Bound, stopReportEndsAScriptThatWouldNeverEnd) {
    run("begin i := 0; while 1 = 1 do begin i := i + 1; if i = 10 then STOPREPORT end end");
    EXPECT_TRUE(report->Terminated);
}

// The handler gets the argument as text and evaluates it itself: Evaluate("21") * 2 is 42;
// UPPERCASE is still served by the library.
TEST_F(Bound, userFunctionsAnswerWhatNoLibraryKnows) {
    report->OnUserFunction = [](const std::string& name, const Variant& a, const Variant&, const Variant&,
                                Variant& v) {
        if (name == "TWICE") v = EngineParser->Evaluate(VarToStr(a)).AsInteger() * 2;
    };
    EXPECT_EQ(eval("TWICE(21)"), "42");
    EXPECT_EQ(eval("UPPERCASE('x')"), "X");
}

// found lists the aggregate calls in the order the splitter appends them.
struct SplitRow {
    const char* name;
    const char* text;
    std::vector<std::string> found;
};

class AggregateSplitter : public Report2Test, public testing::WithParamInterface<SplitRow> {};

// The splitter appends each aggregate call it finds to out; Total and Loop let rows reach calls
// through dictionary variables.
TEST_P(AggregateSplitter, findsTheCalls) {
    TNamedValues vars;
    vars.SetVariable("Total", "SUM([Amount], MasterData1)");
    vars.SetVariable("Loop", "[Loop] + COUNT(MasterData1)");
    std::vector<std::string> out;
    TfrFunctionSplitter s({"AVG", "COUNT", "MAX", "MIN", "SUM"}, &vars, out);
    s.Split(GetParam().text);
    EXPECT_EQ(out, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AggregateSplitter,
    testing::Values(SplitRow{"inABracketedProduct", "[Qty] * [Price] + SUM([Qty])", {"SUM([Qty])"}},
                    SplitRow{"innerFirst", "SUM(MAX([a]), Band1)", {"MAX([a])", "SUM(MAX([a]), Band1)"}},
                    SplitRow{"throughADictionaryVariable", "[Total] * 2", {"SUM([Amount], MasterData1)"}},
                    SplitRow{"aLiteralIsSkipped", "'SUM([x])'", {}},
                    SplitRow{"otherCallsAreLookedInto", "FORMATFLOAT('0.00', AVG([p]))", {"AVG([p])"}}),
    RowName());

// A chain of dictionary variables whose first holds a total, each link
// naming the one before several times: each text split is one use, in
// which each variable is searched once, so the total is found once a use.
// (Searched again at each mention, twenty links of four took hours, and
// past 32 levels the search gave up without a word.)
struct ChainRow {
    // links is the number of variables in the chain, and mentions is how often each link names the
    // one before.
    const char* name;
    int links;
    int mentions;
};

class AggregateSplitterChain : public Report2Test, public testing::WithParamInterface<ChainRow> {};

// out keeps growing across Split calls, so the second text adds a second copy; the first text
// reaches the total from inside a Length call.
TEST_P(AggregateSplitterChain, findsTheTotalOnceAUse) {
    TNamedValues vars;
    AddDictionaryChain(vars, GetParam().links, GetParam().mentions, "SUM([Amount])");
    std::vector<std::string> out;
    TfrFunctionSplitter s({"AVG", "COUNT", "MAX", "MIN", "SUM"}, &vars, out);
    const std::string last = "V" + std::to_string(GetParam().links);
    s.Split("[Length(" + last + ")]");
    EXPECT_EQ(out, std::vector<std::string>{"SUM([Amount])"});
    s.Split("[" + last + "]");
    EXPECT_EQ(out, (std::vector<std::string>{"SUM([Amount])", "SUM([Amount])"}));
}

INSTANTIATE_TEST_SUITE_P(Rows, AggregateSplitterChain,
                         testing::Values(ChainRow{"tenLinksOfFourMentions", 10, 4},
                                         ChainRow{"twentyLinksOfFourMentions", 20, 4},
                                         ChainRow{"fortyLinksOfTwoMentions", 40, 2}),
                         RowName());

// A build that is to end (取消 pressed, the time ceiling passed: either
// leaves the report terminated) ends the search at its first variable.
TEST_F(Bound, theSearchOfAChainEndsAtItsFirstVariableWhenTheBuildIsToEnd) {
    // With Terminated set before the split, Split throws EParserError and appends nothing.
    AddDictionaryChain(report->Dictionary.Variables, 10, 4, "SUM([Amount])");
    report->Terminated = true;
    std::vector<std::string> out;
    TfrFunctionSplitter s({"SUM"}, &report->Dictionary.Variables, out);
    EXPECT_THROW(s.Split("[V10]"), EParserError);
    EXPECT_TRUE(out.empty()) << out.size();
}

// Loop names itself, so the split must end at the repeat; the call it holds is still found first.
TEST(AggregateSplitterLoop, aVariableThatNamesItselfEnds) {
    TNamedValues vars;
    vars.SetVariable("Loop", "[Loop] + COUNT(MasterData1)");
    std::vector<std::string> out;
    TfrFunctionSplitter s({"COUNT"}, &vars, out);
    s.Split("[Loop]");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "COUNT(MasterData1)");
}

} // namespace
