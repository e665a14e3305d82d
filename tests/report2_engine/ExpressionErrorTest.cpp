// What a build says of an expression it cannot compute: it stops under the
// "错误" box, whose last line names the function nothing serves or the
// part that is missing, in the words the first engine uses; a call that
// the program or a library serves is no error.
#include "PreparedPages.h"

#include "DialogSeam.h"
#include "SysUtils.h"
#include "report2/script/FR_Check.h"
#include "report2/script/FR_Functions.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "support/BadExpressions.h"

namespace {

class Built : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = new TfrReport(&owner);
        report->SetName("图书报表");
        report->ShowProgress = false;
        page = report->Pages[report->Pages.Add()];
        title = AddBand(page, btReportTitle, 0, 30);
    }
    TfrMemoView* text(const std::string& line) {
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(page->Count());
        m->SetBounds(40, 5, 300, 18);
        m->Memo = {line};
        return m;
    }
    // The one box a failed build shows, answered; its text.
    std::string failedBuildSays() {
        TSeamScript seam;
        seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        seam.ExpectMessage("计算时发生错误", IDOK, "错误");
        EXPECT_FALSE(report->BuildReport());
        EXPECT_TRUE(seam.Unused().empty());
        EXPECT_EQ(report->EMFPages.Count(), 0);
        if (seam.Shown().size() != 1u) {
            ADD_FAILURE() << seam.Shown().size() << " boxes";
            return "";
        }
        EXPECT_EQ(seam.Shown()[0].Caption, "错误");
        return seam.Shown()[0].Text;
    }
    std::vector<std::string> builtTexts() {
        std::vector<std::string> t;
        for (const auto& p : PlacedObjects(*report))
            for (const Placed& o : p) t.push_back(o.Text);
        return t;
    }

    TComponent owner{nullptr};
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
    TfrBandView* title = nullptr;
};

class BadExpressionBuilt : public Built, public testing::WithParamInterface<BadExpressionRow> {};

TEST_P(BadExpressionBuilt, stopsTheBuildSayingWhatIsWrong) {
    text(GetParam().text)->Name = "BadMemo";
    if (GetParam().variable) report->Dictionary.Variables.SetVariable(GetParam().variable, GetParam().expression);
    const std::string box = failedBuildSays();
    EXPECT_EQ(LastParagraph(box), GetParam().secondEngineSays ? GetParam().secondEngineSays : GetParam().said) << box;
    EXPECT_NE(box.find("对象: BadMemo"), std::string::npos) << box;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadExpressionBuilt, testing::ValuesIn(kBadExpressions), RowName());

// The engine's own names in brackets, in whatever case a design from
// elsewhere writes them, are the names and no fault.
struct OwnName {
    const char* name;
    const char* text;
    const char* printed;
};

class OwnNameBuilt : public Built, public testing::WithParamInterface<OwnName> {};

TEST_P(OwnNameBuilt, printsItsValue) {
    text(GetParam().text);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(builtTexts(), std::vector<std::string>{GetParam().printed});
}

INSTANTIATE_TEST_SUITE_P(Rows, OwnNameBuilt,
                         testing::Values(OwnName{"capitals", "第 [PAGE#] 页", "第 1 页"},
                                         OwnName{"asWrittenElsewhere", "第 [Page#] 页", "第 1 页"},
                                         OwnName{"smallLetters", "第 [page#] 页", "第 1 页"},
                                         OwnName{"mixedCase", "第 [pAgE#] 页", "第 1 页"}),
                         RowName());

TEST_F(Built, aNameNothingKnowsInSmallLettersIsNamedAsWritten) {
    text("[noSuchVar]")->Name = "BadMemo";
    EXPECT_EQ(LastParagraph(failedBuildSays()), "表达式错误: 未知变量“noSuchVar”");
}

class BadHighlightBuilt : public Built, public testing::WithParamInterface<BadHighlightRow> {};

TEST_P(BadHighlightBuilt, stopsTheBuildSayingWhatIsWrong) {
    TfrMemoView* m = text("书名");
    m->Name = "BadMemo";
    m->HighlightStr = GetParam().condition;
    const std::string box = failedBuildSays();
    EXPECT_EQ(LastParagraph(box), GetParam().said) << box;
    EXPECT_NE(box.find("对象: BadMemo"), std::string::npos) << box;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadHighlightBuilt, testing::ValuesIn(kBadHighlights), RowName());

// A script that does not compile stopped nothing: the lines before its
// fault ran, and the report printed.
class BadScriptBuilt : public Built, public testing::WithParamInterface<BadScriptRow> {};

TEST_P(BadScriptBuilt, stopsTheBuildSayingWhatIsWrongAndWhere) {
    text("书名")->Name = "BadMemo";
    ASSERT_EQ(title->Name, "Band1");
    title->Script = GetParam().script;
    const std::string box = failedBuildSays();
    EXPECT_EQ(LastParagraph(box), GetParam().said) << box;
    EXPECT_NE(box.find("对象: Band1"), std::string::npos) << box;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadScriptBuilt, testing::ValuesIn(kBadScripts), RowName());

// The scripts both engines read alike: a build stops with the place and
// the fault, which the compiling a build does says in the same words.
class ScriptSyntaxRead : public Built, public testing::WithParamInterface<ScriptSyntaxRow> {};

TEST_P(ScriptSyntaxRead, stopsTheBuildAtThePlaceOfTheFault) {
    text("[x]")->Name = "BadMemo";
    title->Script = GetParam().script;
    const std::string box = failedBuildSays();
    EXPECT_EQ(LastParagraph(box), GetParam().said) << box;
}

TEST_P(ScriptSyntaxRead, isRefusedByTheCompilingInTheSameWords) {
    TfrLines coded, errors;
    EngineInterpreter->CompileScript(GetParam().script, coded, errors);
    EXPECT_EQ(errors, TfrLines{GetParam().said});
}

INSTANTIATE_TEST_SUITE_P(Rows, ScriptSyntaxRead, testing::ValuesIn(kScriptSyntax), RowName());

// Every statement of a script runs, and a sign may follow an operator.
class ScriptRun : public Built, public testing::WithParamInterface<ScriptRunRow> {};

TEST_P(ScriptRun, runsEveryStatementAndPrintsWhatBothEnginesPrint) {
    const ScriptRunRow& row = GetParam();
    if (row.Rows) {
        title->SetBandType(btMasterData);
        title->FormatStr = std::to_string(row.Rows);
    }
    title->Script = row.script;
    text(row.text)->Name = "BadMemo";
    EXPECT_EQ(frCheckText(report, {row.text}), "");
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    ASSERT_TRUE(report->BuildReport());
    std::string printed;
    for (const std::string& t : builtTexts()) printed += (printed.empty() ? "" : "|") + t;
    EXPECT_EQ(printed, row.printed);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScriptRun, testing::ValuesIn(kScriptRuns), RowName());

// The designer's check of an object's text says what the first designer's
// says of the same text.
class TextCheck : public Built, public testing::WithParamInterface<TextCheckRow> {};

TEST_P(TextCheck, namesTheFaultOfABracketAndItsPlace) {
    EXPECT_EQ(frCheckText(report, GetParam().text), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Rows, TextCheck, testing::ValuesIn(kTextChecks), RowName());

// A page's script is compiled as it runs, by a caller of its own.
TEST_F(Built, aPageScriptThatDoesNotCompileStopsTheBuild) {
    text("书名");
    page->Script = {"begin", "  x := 5;", "  if x > 1 y := 2", "end"};
    EXPECT_EQ(LastParagraph(failedBuildSays()), "第 3 行第 12 列: 缺少“then”");
}

// What the expression builder offers is taken: NOT after AND or OR.
TEST_F(Built, notAfterAndOrOrIsTaken) {
    text("[IF(1 and not 0, 'y', 'n')] [IF(TRUE and not FALSE, 'y', 'n')] [IF(0 or not 0, 'y', 'n')] "
         "[IF(1 and not 1, 'y', 'n')]");
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(builtTexts(), (std::vector<std::string>{"y y y n"}));
}

// A band's script that calls what nothing serves stops the build too.
TEST_F(Built, aScriptCallingAnUnknownFunctionStopsTheBuild) {
    text("标题");
    title->Script = {"begin x := 1; y := Lookup(x) end"};
    EXPECT_EQ(LastParagraph(failedBuildSays()), "表达式错误: 未知函数“Lookup”");
}

// The program's handler may serve any name, and a library its own; the
// report's procedures are served as before.
TEST_F(Built, callsTheProgramOrALibraryServesAreNoError) {
    text("[借期(1)] [Days(2)] [UpperCase('a')]");
    title->Script = {"begin x := UpperCase('a'); ShowBand(NoSuchBand) end"};
    report->OnUserFunction = [](const std::string& name, const Variant&, const Variant&, const Variant&, Variant& v) {
        if (name == "借期") v = 14;
    };
    struct Library : TfrFunctionLibrary {
        Library() { List = {"DAYS"}; }
        std::string ClassName() const override { return "TLoanDays"; }
        void DoFunction(int, const Variant&, const Variant&, const Variant&, Variant& v) override { v = 7; }
    };
    RegisterFunctionLibrary("TLoanDays", [] { return std::make_unique<Library>(); });
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    ASSERT_TRUE(report->BuildReport());
    UnregisterFunctionLibrary("TLoanDays");
    EXPECT_TRUE(seam.Shown().empty());
    EXPECT_EQ(builtTexts(), (std::vector<std::string>{"14 7 A"}));
}

} // namespace
