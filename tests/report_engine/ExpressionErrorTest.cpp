// What the engine says of an expression or a script it cannot use, and
// where: a build stops under the "错误" box with the words of the fault,
// and the script check gives the place (第 l 行第 c 列) and the fault in
// Chinese, a call of a function nothing serves included, without refusing
// the functions the report, a library or the program brings.
#include <gtest/gtest.h>

#include <algorithm>

#include "DialogSeam.h"
#include "DesignPage.h"
#include "db/ListDataSet.h"
#include "report/model/RM_Report.h"
#include "report/script/RM_FuncLib.h"
#include "support/BadExpressions.h"

namespace {

// ---------------------------------------------------------------- a build

// A report with a title band (Band1) holding one text (BadMemo); with
// rows, Band1 is a list of that many records.
struct TitleReport {
    TComponent owner{nullptr};
    TRMReport report{&owner};
    TRMBandView* band = nullptr;
    TRMMemoView* memo = nullptr;
    explicit TitleReport(const std::string& text, int rows = 0) {
        report.ShowProgress = false;
        report.SetName("BookReport");
        TRMPage* page = report.Pages[0];
        band = rows ? AddBand(report, page, bkMasterData, 20, 30, std::to_string(rows))
                    : AddBand(report, page, bkTitle, 20, 30);
        band->Name = "Band1";
        memo = AddMemo(report, page, 0, 22, text, 200);
        memo->Name = "BadMemo";
    }
    // The one box a failed build shows, answered; its text.
    std::string failedBuildSays() {
        TSeamScript seam;
        seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        seam.ExpectMessage("计算时发生错误", IDOK, "错误");
        EXPECT_FALSE(report.PrepareReport());
        EXPECT_TRUE(seam.Unused().empty());
        EXPECT_EQ(report.EMFPages.Count(), 0);
        if (seam.Shown().size() != 1u) {
            ADD_FAILURE() << seam.Shown().size() << " boxes";
            return "";
        }
        EXPECT_EQ(seam.Shown()[0].Caption, "错误");
        return seam.Shown()[0].Text;
    }
};

class BadExpressionBuilt : public ::testing::TestWithParam<BadExpressionRow> {};

TEST_P(BadExpressionBuilt, stopsTheBuildSayingWhatIsWrong) {
    const BadExpressionRow& row = GetParam();
    TitleReport r(row.text);
    if (row.variable) r.report.Dictionary.Variables = {{row.variable, row.expression}};
    if (row.firstEnginePrints) {
        TSeamScript seam;
        seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        ASSERT_TRUE(r.report.PrepareReport());
        EXPECT_EQ(PageTexts(r.report, 0), std::vector<std::string>{row.firstEnginePrints});
        return;
    }
    const std::string box = r.failedBuildSays();
    EXPECT_EQ(LastParagraph(box), row.said) << box;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadExpressionBuilt, ::testing::ValuesIn(kBadExpressions), RowName());

// A data band moved from the window's books to a count of blank records
// (虚拟数据集) keeps texts naming the books' fields: they print empty, as
// they always did, while a name no data set of the window has still stops
// the build.
struct MovedBand {
    const char* name;
    const char* text;
    const char* said; // nullptr when each record prints the text empty
};

class BandMovedToACount : public ::testing::TestWithParam<MovedBand> {};

TEST_P(BandMovedToACount, printsTheWindowsFieldsEmptyAndNamesAnyOther) {
    TComponent owner{nullptr};
    TListDataSet books{nullptr};
    books.FieldDefs().Add("Code", ftString, 10);
    books.AddRow({std::string("B001")});
    books.Open();
    auto* rm = new TRMDBDataSet(&owner);
    rm->SetName("RMBooks");
    rm->SetDataSet(&books);
    TRMReport report{&owner};
    report.ShowProgress = false;
    TRMPage* page = report.Pages[0];
    AddBand(report, page, bkMasterData, 40, 20, "3");
    AddMemo(report, page, 0, 40, GetParam().text, 200)->Name = "CodeMemo";
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    if (!GetParam().said) {
        ASSERT_TRUE(report.PrepareReport());
        EXPECT_EQ(PageTexts(report, 0), (std::vector<std::string>{"号", "号", "号"}));
        return;
    }
    seam.ExpectMessage("计算时发生错误", IDOK, "错误");
    EXPECT_FALSE(report.PrepareReport());
    ASSERT_EQ(seam.Shown().size(), 1u);
    EXPECT_EQ(LastParagraph(seam.Shown()[0].Text), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Rows, BandMovedToACount,
                         ::testing::Values(MovedBand{"fieldOfTheWindow", "[Code]号", nullptr},
                                           MovedBand{"fieldInSmallLetters", "[code]号", nullptr},
                                           MovedBand{"nameNoDataSetHas", "[Cod]号", "表达式错误: 未知变量“Cod”"}),
                         RowName());

class BadHighlightBuilt : public ::testing::TestWithParam<BadHighlightRow> {};

TEST_P(BadHighlightBuilt, stopsTheBuildSayingWhatIsWrong) {
    TitleReport r("书名");
    r.memo->HighlightStr = GetParam().condition;
    const std::string box = r.failedBuildSays();
    EXPECT_EQ(LastParagraph(box), GetParam().said) << box;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadHighlightBuilt, ::testing::ValuesIn(kBadHighlights), RowName());

// A design from elsewhere reaches the build without the designer's check:
// the build says what the check would have.
class BadScriptBuilt : public ::testing::TestWithParam<BadScriptRow> {};

TEST_P(BadScriptBuilt, stopsTheBuildSayingWhatIsWrongAndWhere) {
    TitleReport r("书名");
    r.band->OnBeforePrint = GetParam().script;
    const std::string box = r.failedBuildSays();
    EXPECT_EQ(LastParagraph(box), GetParam().said) << box;
    EXPECT_NE(box.find("对象: Band1"), std::string::npos) << box;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadScriptBuilt, ::testing::ValuesIn(kBadScripts), RowName());

// The scripts both engines read alike: a build stops with the place and
// the fault, and the designer's check and the compiling a build does say
// the same.
class ScriptSyntaxRead : public ::testing::TestWithParam<ScriptSyntaxRow> {};

TEST_P(ScriptSyntaxRead, stopsTheBuildAtThePlaceOfTheFault) {
    TitleReport r("[x]");
    r.band->OnBeforePrint = GetParam().script;
    const std::string box = r.failedBuildSays();
    EXPECT_EQ(LastParagraph(box), GetParam().said) << box;
}

TEST_P(ScriptSyntaxRead, isRefusedByTheCheckInTheSameWords) {
    TitleReport r("[x]");
    EXPECT_EQ(RMCheckScript(&r.report, GetParam().script), GetParam().said);
    TRMCode code;
    EXPECT_EQ(TRMInterpreter().CompileScript(GetParam().script, code), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScriptSyntaxRead, ::testing::ValuesIn(kScriptSyntax), RowName());

// Every statement of a script runs, and a sign may follow an operator.
class ScriptRun : public ::testing::TestWithParam<ScriptRunRow> {};

TEST_P(ScriptRun, runsEveryStatementAndPrintsWhatBothEnginesPrint) {
    const ScriptRunRow& row = GetParam();
    TitleReport r(row.text, row.Rows);
    r.band->OnBeforePrint = row.script;
    EXPECT_EQ(RMCheckScript(&r.report, row.script), "");
    EXPECT_EQ(RMCheckText(&r.report, {row.text}), "");
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    ASSERT_TRUE(r.report.PrepareReport());
    std::string printed;
    for (int i = 0; i < r.report.EMFPages.Count(); ++i)
        for (const std::string& t : PageTexts(r.report, i)) printed += (printed.empty() ? "" : "|") + t;
    EXPECT_EQ(printed, row.printed);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScriptRun, ::testing::ValuesIn(kScriptRuns), RowName());

// ---------------------------------------------------------------- the check

struct ScriptRow {
    const char* name;
    TRMLines script;
    const char* said;
};

// The compiler's own words, and the place of the word it stopped at; the
// column counts characters, as the editor's caret does.
class ScriptMessages : public ::testing::TestWithParam<ScriptRow> {};

TEST_P(ScriptMessages, sayThePlaceAndTheFaultInChinese) {
    TRMInterpreter in;
    TRMCode code;
    EXPECT_EQ(in.CompileScript(GetParam().script, code), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ScriptMessages,
    ::testing::Values(
        ScriptRow{"thenMissing", {"begin", "  if A > 1 B := 2", "end"}, "第 2 行第 12 列: 缺少“then”"},
        ScriptRow{"doMissing", {"while 1 = 1 x := 1"}, "第 1 行第 13 列: 缺少“do”"},
        ScriptRow{"toMissing", {"for i := 1 downto 3 do x := 1"}, "第 1 行第 12 列: 缺少“to”"},
        ScriptRow{"untilMissing", {"repeat x := 1 x"}, "第 1 行第 15 列: 缺少“;”或“until”"},
        ScriptRow{"assignmentMissing", {"x 1"}, "第 1 行第 3 列: 缺少“:=”"},
        ScriptRow{"separatorMissing", {"begin", "x := 1", "y := 2", "end"}, "第 3 行第 1 列: 缺少“;”或“end”"},
        ScriptRow{"gotoWithoutANumber", {"goto x"}, "第 1 行第 6 列: “goto”后的标号必须是数字"},
        // Placed at the label, not at the script's start.
        ScriptRow{"labelNeverDefined", {"begin goto 10; A := 1 end"}, "第 1 行第 12 列: 标号“10”没有定义"},
        ScriptRow{"expressionEndsEarly", {"x := 1+"}, "第 1 行第 6 列: 表达式错误: 缺少运算对象（1+）"},
        // Two characters of three bytes each stand before the place. The
        // "(" left open was said as a ";" missing before the "+".
        ScriptRow{"columnCountsChineseCharactersAsOne",
                  {"begin", "  s := '书名' + (1", "end"},
                  "第 2 行第 8 列: 表达式错误: 缺少“)”（'书名' + (1）"}),
    RowName());

// The designer's check: the syntax, then every call against what the
// report can serve.
class ScriptCheck : public ::testing::TestWithParam<ScriptRow> {};

TEST_P(ScriptCheck, namesTheFunctionNothingServes) {
    TRMReport report;
    EXPECT_EQ(RMCheckScript(&report, GetParam().script), GetParam().said);
    // Without a report the engine's own functions are what is known.
    EXPECT_EQ(RMCheckScript(nullptr, GetParam().script), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ScriptCheck,
    ::testing::Values(
        ScriptRow{"unknownFunction", {"x := foo(1)"}, "第 1 行第 6 列: 表达式错误: 未知函数“foo”（foo(1)）"},
        ScriptRow{"unknownFunctionInsideAKnownOne",
                  {"begin", "  a := 1;", "  b := UpperCase(bar(2))", "end"},
                  "第 3 行第 18 列: 表达式错误: 未知函数“bar”（UpperCase(bar(2))）"},
        ScriptRow{"unknownFunctionInACondition",
                  {"if 名称(1) > 2 then x := 1"},
                  "第 1 行第 4 列: 表达式错误: 未知函数“名称”（名称(1) > 2）"},
        // In the words of any other call nothing serves.
        ScriptRow{"unknownProcedure", {"begin", "  Stop;", "end"}, "第 2 行第 3 列: 表达式错误: 未知函数“Stop”（Stop）"},
        // The index of an assignment was taken as it stood.
        ScriptRow{
            "unknownFunctionInAnIndex", {"a[foo(1)] := 2"}, "第 1 行第 3 列: 表达式错误: 未知函数“foo”（foo(1)）"},
        ScriptRow{
            "indexThatDoesNotParse", {"begin", "  a[(1] := 2", "end"}, "第 2 行第 5 列: 表达式错误: 缺少“)”（(1）"},
        ScriptRow{"knownOnes",
                  {"begin", "  NewPage; NewColumn; Inc(n); x := UpperCase(Copy('abc', 1, 2)) + Str(Sum([Price]));",
                   "  y := IF(x = '', CurrToBigNum(2), FormatFloat('0.00', 1)); z[2] := Memo1.GetText(1);",
                   "  ShowBand(Band1); exit", "end"},
                  ""}),
    RowName());

// An object of the report knows its methods: one it does not have is named.
TEST(ScriptCheckOfMethods, namesTheMethodTheObjectLacks) {
    TRMReport report;
    AddBand(report, report.Pages[0], bkTitle, 20, 30)->Name = "Band1";
    EXPECT_EQ(RMCheckScript(&report, {"begin", "  Band1.Hide(0);", "  Band1.Foo(1)", "end"}),
              "第 3 行第 3 列: 表达式错误: 对象“Band1”没有方法“Foo”（Band1.Foo(1)）");
    EXPECT_EQ(RMCheckScript(&report, {"begin Band1.Next(0); Band1.Memo.Add('x') end"}), "");
}

// The designer's check of an object's text.
class TextCheck : public ::testing::TestWithParam<TextCheckRow> {};

TEST_P(TextCheck, namesTheFaultOfABracketAndItsPlace) {
    TitleReport r("书名");
    EXPECT_EQ(RMCheckText(&r.report, GetParam().text), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Rows, TextCheck, ::testing::ValuesIn(kTextChecks), RowName());

// The names the expression builder offers as calls are all served.
TEST(ScriptCheckOfTheCatalogue, takesEveryCallTheBuilderOffers) {
    TRMReport report;
    for (const TRMFunctionDesc& d : RMGetFunctionLibrary(0)->FunctionDescs) {
        const std::string head = d.Description.substr(0, d.Description.find('|'));
        if (head.find('(') == std::string::npos || head[0] == '<') continue;
        // As many arguments as the function takes.
        int least = 1, most = 1;
        RMFunctionArity(UpperCase(d.FuncName), least, most);
        std::string call = d.FuncName + "(";
        for (int i = 0; i < std::max(least, 1); ++i) call += i ? ", 1" : "1";
        EXPECT_EQ(RMCheckScript(&report, {"x := " + call + ")"}), "") << d.FuncName;
    }
}

// What serves calls only while the report builds is taken on trust: the
// program's own function handler and a registered library's functions.
TEST(ScriptCheckOfTheProgramsFunctions, takesWhatTheProgramServes) {
    TRMReport report;
    const TRMLines script = {"x := 借期(1) + Lib.Days(2)"};
    EXPECT_EQ(RMCheckScript(&report, script), "第 1 行第 6 列: 表达式错误: 未知函数“借期”（借期(1) + Lib.Days(2)）");
    report.OnUserFunction = [](const std::string&, const std::vector<std::string>&, Variant& v) { v = 1; };
    EXPECT_EQ(RMCheckScript(&report, script), "");

    struct Library : TRMFunctionLibrary {
        Library() { FunctionNames = {"借期"}; }
        std::string ClassName() const override { return "TLoanDays"; }
        void DoFunction(int, const TRMFuncCall&, Variant& r) override { r = 14; }
    };
    TRMReport plain;
    RMRegisterFunctionLibrary(std::make_unique<Library>());
    EXPECT_EQ(RMCheckScript(&plain, script), "");
    RMUnRegisterFunctionLibrary("TLoanDays");
    EXPECT_NE(RMCheckScript(&plain, script), "");
}

} // namespace
