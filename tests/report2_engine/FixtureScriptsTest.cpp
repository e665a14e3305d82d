// The design files the tests, the stories and the fuzz targets build, read
// as a build and the designer's check read them: every script compiles and
// every text's brackets pass, except where a file is made to show a fault.
// Scripts are read as statement lists now, and more strictly: none of these
// relied on what stopped being taken.
#include "PreparedPages.h"

#include <algorithm>
#include <filesystem>

#include "DialogSeam.h"
#include "report2/script/FR_Check.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "support/BadExpressions.h"
#include "support/TestNames.h"

namespace {

struct FixtureRow {
    const char* name;
    const char* file; // under the source tree
    const char* fault; // the one fault the file is made to show, or ""
};

// What the compiling and the check say of each script and text.
std::vector<std::string> faultsOf(TfrReport& r) {
    std::vector<std::string> out;
    auto script = [&out](const std::string& where, const TfrLines& lines) {
        TfrLines coded, errors;
        EngineInterpreter->CompileScript(lines, coded, errors);
        for (const std::string& e : errors) out.push_back(where + ": " + e);
    };
    for (int i = 0; i < r.Pages.Count(); ++i) {
        TfrPage* p = r.Pages[i];
        script(p->Name, p->Script);
        for (auto& v : p->Views) {
            script(v->Name, v->Script);
            auto* m = dynamic_cast<TfrMemoView*>(v.get());
            if (!m) continue;
            if (!(m->Flags & flTextOnly)) {
                const std::string fault = frCheckText(&r, m->Memo);
                if (!fault.empty()) out.push_back(v->Name + ": " + fault);
            }
            if (!m->HighlightStr.empty()) try {
                    TfrParser().CompileToPostfix(m->HighlightStr);
                } catch (const EParserError& e) {
                    out.push_back(v->Name + ": " + e.Message);
                }
        }
    }
    return out;
}

class FixtureScripts : public Report2Test, public testing::WithParamInterface<FixtureRow> {};

TEST_P(FixtureScripts, compileAndPassTheCheck) {
    const FixtureRow& row = GetParam();
    TComponent owner(nullptr);
    TfrReport r(&owner);
    ASSERT_TRUE(r.ReadReportFile(std::string(SOURCE_DIR "/") + row.file));
    const std::vector<std::string> faults = faultsOf(r);
    if (!*row.fault) {
        EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
        return;
    }
    EXPECT_EQ(faults, std::vector<std::string>{row.fault});
}

const FixtureRow kFixtures[] = {
    {"storyLending", "tests/e2e/data/lending.frf", ""},
    {"storyLendingSubreport", "tests/e2e/data/lending-subreport.frf", ""},
    {"storyLendingSubreportChild", "tests/e2e/data/lending-subreport-child.frf", ""},
    // Its data band's script lacks its "then", as the story shows.
    {"storyScriptThen", "tests/e2e/data/lending-script-then.frf", "借阅数据: 第 3 行第 14 列: 缺少“then”"},
    {"fuzzBreaked", "fuzz/corpus/Report2BuildFuzz/breaked.frf", ""},
    // Its one text is a "[" the fuzz run left open.
    {"fuzzThrownError", "fuzz/corpus/Report2BuildFuzz/build-ending-in-a-thrown-error.frf",
     "Memo1: 第 1 行第 2 列: 表达式错误: 缺少“]”（SUM([LINE#<）"},
    {"fuzzColumns", "fuzz/corpus/Report2BuildFuzz/columns.frf", ""},
    {"fuzzCross", "fuzz/corpus/Report2BuildFuzz/cross.frf", ""},
    {"fuzzGroupConditionEndingInPercent", "fuzz/corpus/Report2BuildFuzz/group-condition-ending-in-percent.frf", ""},
    {"fuzzGroups", "fuzz/corpus/Report2BuildFuzz/groups.frf", ""},
    {"fuzzList", "fuzz/corpus/Report2BuildFuzz/list.frf", ""},
    {"fuzzNestedSubreports", "fuzz/corpus/Report2BuildFuzz/nested-subreports.frf", ""},
    {"fuzzFiftyThousandPages", "fuzz/corpus/Report2BuildFuzz/report2-list-50000-pages.frf", ""},
    {"fuzzBandHeightLargestInt", "fuzz/corpus/Report2BuildFuzz/report2-script-band-height-intmax.frf", ""},
    {"fuzzBandHeightSmallestInt", "fuzz/corpus/Report2BuildFuzz/report2-script-band-height-intmin.frf", ""},
    {"fuzzScriptDoublesText", "fuzz/corpus/Report2BuildFuzz/report2-script-doubles-text.frf", ""},
    {"fuzzSplitMemo", "fuzz/corpus/Report2BuildFuzz/report2-split-memo-room-1px.frf", ""},
    {"fuzzFontSize", "fuzz/corpus/Report2FileFuzz/font-size-least-integer.frf", ""},
    {"fuzzReport", "fuzz/corpus/Report2FileFuzz/report.frf", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, FixtureScripts, testing::ValuesIn(kFixtures), RowName());

// Every design of the fuzz target's build corpus is in the table.
TEST(FixtureScriptsTable, holdsEveryDesignOfTheBuildCorpus) {
    std::vector<std::string> listed;
    for (const FixtureRow& row : kFixtures) listed.push_back(row.file);
    for (const auto& e : std::filesystem::directory_iterator(SOURCE_DIR "/fuzz/corpus/Report2BuildFuzz")) {
        const std::string f = "fuzz/corpus/Report2BuildFuzz/" + e.path().filename().string();
        if (e.path().extension() != ".frf") continue;
        EXPECT_NE(std::find(listed.begin(), listed.end(), f), listed.end()) << f;
    }
}

// A band's script that makes its band less than nothing high stops the
// build with its words: the records after it and the footer went above the
// page, printed nowhere.
TEST_F(Report2Test, aBandScriptedBelowNothingHighStopsTheBuild) {
    TComponent owner(nullptr);
    TfrReport r(&owner);
    r.ShowProgress = false;
    ASSERT_TRUE(r.ReadReportFile(SOURCE_DIR "/fuzz/corpus/Report2BuildFuzz/report2-script-band-height-intmin.frf"));
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage("计算时发生错误", IDOK, "错误");
    EXPECT_FALSE(r.BuildReport());
    ASSERT_EQ(seam.Shown().size(), 1u);
    EXPECT_EQ(LastParagraph(seam.Shown()[0].Text), "“Height”不能是负数（-2147483648）");
    EXPECT_EQ(r.EMFPages.Count(), 0);
}

} // namespace
