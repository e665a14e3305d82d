// The design files the tests, the stories and the fuzz targets build, read
// as a build and the designer's check read them: every script compiles and
// every text's brackets pass, except where a file is made to show a fault.
// Scripts are read as statement lists now, and more strictly: none of these
// relied on what stopped being taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "report/model/RM_Report.h"
#include "report/script/RM_Parser.h"
#include "support/TestNames.h"

namespace {

struct FixtureRow {
    const char* name;
    const char* file; // under the source tree
    const char* fault; // the one fault the file is made to show, or ""
};

// What the check says of each script and text of the design, in order.
std::vector<std::string> faultsOf(TRMReport& r) {
    std::vector<std::string> out;
    auto take = [&out](const std::string& where, const std::string& fault) {
        if (!fault.empty()) out.push_back(where + ": " + fault);
    };
    for (int i = 0; i < r.Pages.Count(); ++i) {
        TRMPage* p = r.Pages[i];
        take(p->Name, RMCheckScript(&r, p->Script));
        for (auto& o : p->Objects) {
            take(o->Name, RMCheckScript(&r, o->OnBeforePrint));
            take(o->Name, RMCheckScript(&r, o->OnAfterPrint));
            auto* m = dynamic_cast<TRMMemoView*>(o.get());
            if (m && !(m->Flags & flTextOnly)) take(o->Name, RMCheckText(&r, m->Memo));
            if (m) take(o->Name, TRMParser().Check(m->HighlightStr));
        }
    }
    return out;
}

class FixtureScripts : public testing::TestWithParam<FixtureRow> {};

TEST_P(FixtureScripts, compileAndPassTheCheck) {
    const FixtureRow& row = GetParam();
    TComponent owner(nullptr);
    TRMReport r(&owner);
    ASSERT_TRUE(r.LoadFromFile(std::string(SOURCE_DIR "/") + row.file)) << r.LastError;
    const std::vector<std::string> faults = faultsOf(r);
    if (!*row.fault) {
        EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
        return;
    }
    EXPECT_EQ(faults, std::vector<std::string>{row.fault});
}

const FixtureRow kFixtures[] = {
    {"storyBookList", "tests/e2e/data/booklist-subreport.rmf", ""},
    {"fuzzBreaked", "fuzz/corpus/RMBuildFuzz/breaked.rmf", ""},
    {"fuzzColumns", "fuzz/corpus/RMBuildFuzz/columns.rmf", ""},
    {"fuzzCross", "fuzz/corpus/RMBuildFuzz/cross.rmf", ""},
    {"fuzzGroups", "fuzz/corpus/RMBuildFuzz/groups.rmf", ""},
    {"fuzzList", "fuzz/corpus/RMBuildFuzz/list.rmf", ""},
    {"fuzzMasterDetail", "fuzz/corpus/RMBuildFuzz/master-detail.rmf", ""},
    {"fuzzScriptLoopWithoutEnd", "fuzz/corpus/RMBuildFuzz/script-loop-without-end.rmf", ""},
    {"fuzzScriptsAndObjects", "fuzz/corpus/RMBuildFuzz/scripts-and-objects.rmf", ""},
    {"fuzzSubreport", "fuzz/corpus/RMBuildFuzz/subreport.rmf", ""},
    {"fuzzOnePixelHigh", "fuzz/corpus/RMBuildFuzz/template-1px-printable-height.rmf", ""},
    // A byte of this file is changed: its text's script is said to have two
    // lines, and its after-print script is read from the bytes of the
    // objects after it. Only the first word of that ran.
    {"fuzzBlankRowsPastThePage", "fuzz/corpus/RMBuildFuzz/template-blank-rows-past-the-page.rmf",
     "Memo1: 第 2 行第 14 列: 缺少“:=”"},
    {"fuzzDenseRows", "fuzz/corpus/RMBuildFuzz/template-dense-rows-memory.rmf", ""},
    {"fuzzDictionaryChain", "fuzz/corpus/RMBuildFuzz/template-dictionary-chain-40-links.rmf", ""},
    {"fuzzMemoMillionPixels", "fuzz/corpus/RMBuildFuzz/template-memo-million-px.rmf", ""},
    {"fuzzBandHeightLargestInt", "fuzz/corpus/RMBuildFuzz/template-script-band-height-intmax.rmf", ""},
    {"fuzzSplitMemo", "fuzz/corpus/RMBuildFuzz/template-split-memo-room-10px.rmf", ""},
    {"fuzzThinPageTwo", "fuzz/corpus/RMBuildFuzz/template-thin-page-2-title-memo.rmf", ""},
    {"fuzzSample", "fuzz/corpus/RMReportFuzz/sample.rmf", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, FixtureScripts, testing::ValuesIn(kFixtures), RowName());

// Every file of the fuzz targets' design corpora is in the table.
TEST(FixtureScriptsTable, holdsEveryDesignOfTheBuildCorpus) {
    std::vector<std::string> listed, found;
    for (const FixtureRow& row : kFixtures) listed.push_back(row.file);
    for (const auto& e : std::filesystem::directory_iterator(SOURCE_DIR "/fuzz/corpus/RMBuildFuzz"))
        found.push_back("fuzz/corpus/RMBuildFuzz/" + e.path().filename().string());
    for (const std::string& f : found) EXPECT_NE(std::find(listed.begin(), listed.end(), f), listed.end()) << f;
}

} // namespace
