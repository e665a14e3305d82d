// Find and replace in the designer (编辑 ▸ 查找和替换, Ctrl+F): which
// objects a search lists by the case and the memo and script boxes, the
// questions of Replace and Replace all and what each answer changes, Stop
// in the middle of a long scan, and a row chosen selecting its object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report_designer/Designing.h"

namespace {

// One object to place on the page: its name, its memo lines and its before-print script lines.
struct Texts {
    const char* name;
    TRMLines memo, script;
};

// Builds a report whose first page holds one memo per entry, 96 by 20, stacked from top 100 in
// steps of 30 (100, 130, 160, …), so neighbours never overlap and the list order is the page
// order.
struct Page {
    TRMReport report;
    explicit Page(const std::vector<Texts>& objects) {
        int top = 100;
        for (const Texts& t : objects) {
            auto* m = report.Pages[0]->Add(std::make_unique<TRMMemoView>());
            m->Name = t.name;
            m->SetBounds(100, top, 96, 20);
            m->Memo = t.memo;
            m->OnBeforePrint = t.script;
            top += 30;
        }
    }
    // Returns the memo lines of the named object; the name must exist, since the FindObject result
    // is used without a check.
    TRMLines memo(const char* name) { return report.FindObject(name)->Memo; }
};

// Ctrl+F on the page, then the text typed into the search box.
TRMFindReplaceForm* openFind(TRMDesignerForm* d, const std::string& find, const std::string& replace = {}) {
    // The key goes to the page, and the window is read from the form only afterwards, because it
    // is reached through d->FindReplaceForm once Ctrl+F has been handled.
    SendKey(d->Page1, 'F', TShiftState{ssCtrl});
    TRMFindReplaceForm* f = d->FindReplaceForm;
    // A missing or hidden window is reported but still returned, so callers that ASSERT_TRUE(f)
    // stop at a null one.
    if (!f || !f->Visible()) {
        ADD_FAILURE() << "Ctrl+F opened no find window";
        return f;
    }
    SendText(f->cbxFind, find);
    // With an empty replace text the replace box is left as it opened.
    if (!replace.empty()) SendText(f->cbxReplace, replace);
    return f;
}

// The scan gives the event loop a turn after each object.
void letTheScanEnd(TRMFindReplaceForm* f) {
    // Pumps the event loop while the scan runs, for at most 10000 turns; the bound keeps a scan
    // that never ends from hanging the test, and the assert after it then fails.
    for (int turns = 0; turns < 10000 && f->Running(); ++turns) ProcessEvents();
    ASSERT_FALSE(f->Running());
}

// 查找 pressed, and the scan run to its end.
void searchAll(TRMFindReplaceForm* f) {
    SendClick(f->btnSearch);
    letTheScanEnd(f);
}

// The captions of the result list in list order, which the expectations below compare with object
// names.
std::vector<std::string> rows(TRMFindReplaceForm* f) {
    std::vector<std::string> names;
    for (int i = 0; i < f->lvResults->ItemCount(); ++i) names.push_back(f->lvResults->Items(i)->Caption());
    return names;
}

// Press and release 20 pixels in from the row's left edge at its vertical middle; passing shift to
// both lets a shift-click extend the row selection.
void clickRow(TRMFindReplaceForm* f, int i, TShiftState shift = {}) {
    const TRect r = f->lvResults->ItemRect(i);
    SendMouseDown(f->lvResults, r.Left + 20, (r.Top + r.Bottom) / 2, mbLeft, shift);
    SendMouseUp(f->lvResults, r.Left + 20, (r.Top + r.Bottom) / 2, mbLeft, shift);
}

// With "a" as the search text, Memo1 matches only when case is ignored ("A book"), Memo2 only in
// its script ("var a", its memo "none" has no a), and Memo3 never.
const std::vector<Texts> kThree = {
    {"Memo1", {"A book"}, {}},
    {"Memo2", {"none"}, {"var a"}},
    {"Memo3", {"xyz"}, {}},
};

// One search case: test name, search text, the three box settings wanted, and the expected result
// captions in order.
struct SearchRow {
    const char* name;
    const char* find;
    bool caseInsensitive, inScript, inMemo;
    std::vector<std::string> found;
};

class DesignerFind : public ::testing::TestWithParam<SearchRow> {};

TEST_P(DesignerFind, listsTheObjectsWhoseTextsHoldTheSearchText) {
    const SearchRow& row = GetParam();
    Page p(kThree);
    DesignerScript script;
    script.design(p.report, [&](TRMDesignerForm* d) {
        TRMFindReplaceForm* f = openFind(d, row.find);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Caption(), "查找和替换");
        // Case insensitive and the memo box ticked at first, the script box not.
        EXPECT_TRUE(f->chkCase->Checked());
        EXPECT_FALSE(f->chkScript->Checked());
        EXPECT_TRUE(f->chkMemo->Checked());
        EXPECT_FALSE(f->btnReplace->Enabled());
        // Each box starts at its default, so one click is needed for each setting that differs
        // from it.
        if (!row.caseInsensitive) SendClick(f->chkCase);
        if (row.inScript) SendClick(f->chkScript);
        if (!row.inMemo) SendClick(f->chkMemo);
        searchAll(f);
        // For scriptsOnlyWithTheScriptBox: case ignored and scripts searched, so Memo1 matches in
        // its memo and Memo2 in its script, giving {"Memo1", "Memo2"}.
        EXPECT_EQ(rows(f), row.found);
        EXPECT_TRUE(f->btnSearch->Enabled());
        EXPECT_FALSE(f->btnStop->Enabled());
        // Replace becomes available only when the search listed something.
        EXPECT_EQ(f->btnReplace->Enabled(), !row.found.empty());
        // A search text goes to the top of its history; an empty one not.
        if (*row.find) {
            ASSERT_GE(f->cbxFind->Items()->Count(), 1);
            EXPECT_EQ(f->cbxFind->Items()->Strings(0), row.find);
        } else {
            EXPECT_EQ(f->cbxFind->Items()->Count(), 0);
        }
        // Searching alone must not mark the report changed.
        EXPECT_FALSE(p.report.Modified);
    });
    // Every message the script expected has been shown and answered.
    EXPECT_TRUE(script.Unused().empty());
}

// Each row is named by its name field, so those names must be unique and valid as test names.
INSTANTIATE_TEST_SUITE_P(
    Rows, DesignerFind,
    ::testing::Values(SearchRow{"lowerFindsUpperWithTheCaseBox", "a", true, false, true, {"Memo1"}},
                      SearchRow{"lowerMissesUpperWithoutIt", "a", false, false, true, {}},
                      SearchRow{"scriptsOnlyWithTheScriptBox", "a", true, true, true, {"Memo1", "Memo2"}},
                      SearchRow{"bothBoxesOffFindNothing", "a", true, false, false, {}},
                      SearchRow{"anEmptyTextFindsNothing", "", true, true, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesignerFindReplace, aRowShowsBothTextsAndChoosingItSelectsItsObject) {
    Page p(kThree);
    DesignerScript script;
    script.design(p.report, [&](TRMDesignerForm* d) {
        TRMFindReplaceForm* f = openFind(d, "a");
        SendClick(f->chkScript);
        searchAll(f);
        // With the script box on, Memo1 and Memo2 are listed, and row 1 carries Memo2's memo text
        // and script text as its sub-items.
        ASSERT_EQ(f->lvResults->ItemCount(), 2);
        EXPECT_EQ(f->lvResults->Items(1)->SubItems(), (std::vector<std::string>{"none", "var a"}));
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-find-replace.png");
        clickRow(f, 1);
        EXPECT_TRUE(p.report.FindObject("Memo2")->Selected);
        EXPECT_EQ(d->Surface.SelectionCount(), 1);
        // A row whose object is gone chooses nothing.
        ChooseMenuItem(d, d->padDelete);
        ASSERT_FALSE(p.report.FindObject("Memo2"));
        ASSERT_EQ(d->Surface.SelectionCount(), 0);
        // Row 0 selects Memo1, and the click on the row whose object is gone leaves that selection
        // as it was.
        clickRow(f, 0);
        clickRow(f, 1);
        EXPECT_EQ(d->Surface.Selection(), std::vector<TRMView*>{p.report.FindObject("Memo1")});
        // The report was changed by the delete, so one more question is expected; it is matched on
        // "?" and answered No.
        script.ExpectMessage("?", IDNO);
        SendClick(f->btnClose);
        EXPECT_FALSE(f->Visible());
        // Closing the window also empties its result list.
        EXPECT_EQ(f->lvResults->ItemCount(), 0);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerFindReplace, replaceAllAsksThenReplacesInEveryMatchAndAnUnchangedReportStaysUnchanged) {
    // With case ignored, "book" is in both lines of Memo1 and in Memo3's "BOOK", but not in Memo2.
    Page p({{"Memo1", {"Book one", "book two"}, {}}, {"Memo2", {"none"}, {}}, {"Memo3", {"BOOK"}, {}}});
    DesignerScript script;
    script.design(p.report, [&](TRMDesignerForm* d) {
        TRMFindReplaceForm* f = openFind(d, "book", "书");
        // The whole confirmation text, with its "\n\r" breaks, is expected; answering No starts no
        // scan and changes nothing.
        script.ExpectMessage("将报表中所有的\n\r\"book\"\n\r替换成\n\r\"书\"?", IDNO);
        SendClick(f->btnReplaceAll);
        EXPECT_FALSE(f->Running());
        EXPECT_EQ(p.memo("Memo1"), (TRMLines{"Book one", "book two"}));
        // The same question is matched here by part of its text only; Yes starts the scan that
        // replaces every match.
        script.ExpectMessage("替换成", IDYES);
        SendClick(f->btnReplaceAll);
        letTheScanEnd(f);
        // Matching ignores case, so "Book one" and "book two" both become "书 …" and the rest of
        // each line is kept.
        EXPECT_EQ(p.memo("Memo1"), (TRMLines{"书 one", "书 two"}));
        EXPECT_EQ(p.memo("Memo2"), TRMLines{"none"});
        EXPECT_EQ(p.memo("Memo3"), TRMLines{"书"});
        EXPECT_TRUE(p.report.Modified);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
    // Nothing to replace: the report is not marked changed.
    Page q(kThree);
    script.design(q.report, [&](TRMDesignerForm* d) {
        TRMFindReplaceForm* f = openFind(d, "nowhere", "x");
        script.ExpectMessage("替换成", IDYES);
        SendClick(f->btnReplaceAll);
        letTheScanEnd(f);
        EXPECT_FALSE(q.report.Modified);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// One replace case: the answers given in turn to the per-object question, and the memo lines
// expected afterwards for Memo1, Memo2 and Memo3.
struct AnswerRow {
    const char* name;
    std::vector<int> answers;
    std::vector<TRMLines> after;
};

class DesignerReplaceSelected : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(DesignerReplaceSelected, eachSelectedRowIsAskedUntilAllOrCancel) {
    const AnswerRow& row = GetParam();
    Page p({{"Memo1", {"ab"}, {}}, {"Memo2", {"ab"}, {}}, {"Memo3", {"ab"}, {}}});
    DesignerScript script;
    script.design(p.report, [&](TRMDesignerForm* d) {
        TRMFindReplaceForm* f = openFind(d, "a", "c");
        searchAll(f);
        ASSERT_EQ(f->lvResults->ItemCount(), 3);
        clickRow(f, 0);
        // A click on row 0 and a shift-click on row 2 select all three rows.
        clickRow(f, 2, TShiftState{ssShift});
        ASSERT_EQ(f->lvResults->SelCount(), 3);
        // One question is expected per answer. For {mrYes, mrCancel}: Memo1's "ab" becomes "cb",
        // Cancel at Memo2 stops the scan, and Memo2 and Memo3 stay "ab"; with mrAll a single
        // question replaces in all three.
        for (int answer : row.answers) script.ExpectMessage("将所选对象中的\n\r\"a\"\n\r替换成\n\r\"c\"?", answer);
        SendClick(f->btnReplace);
        EXPECT_EQ((std::vector<TRMLines>{p.memo("Memo1"), p.memo("Memo2"), p.memo("Memo3")}), row.after);
        // The rows keep the texts they were found with.
        EXPECT_EQ(f->lvResults->Items(0)->SubItems().at(0), "ab");
        // Only a changed report raises the closing question, so it is expected only then.
        if (p.report.Modified) script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DesignerReplaceSelected,
    ::testing::Values(AnswerRow{"allAtTheFirstReplacesInEveryOne", {mrAll}, {{"cb"}, {"cb"}, {"cb"}}},
                      AnswerRow{"cancelAtTheSecondLeavesTheRest", {mrYes, mrCancel}, {{"cb"}, {"ab"}, {"ab"}}},
                      AnswerRow{"noSkipsOnlyThatOne", {mrNo, mrYes, mrYes}, {{"ab"}, {"cb"}, {"cb"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Replace is enabled because rows exist, but with none of them selected it only shows "没有选择对象" and
// replaces nothing.
TEST(DesignerFindReplace, replaceWithNoRowChosenSaysSo) {
    Page p(kThree);
    DesignerScript script;
    script.design(p.report, [&](TRMDesignerForm* d) {
        TRMFindReplaceForm* f = openFind(d, "a");
        searchAll(f);
        ASSERT_TRUE(f->btnReplace->Enabled());
        script.ExpectMessage("没有选择对象", IDOK);
        SendClick(f->btnReplace);
        EXPECT_EQ(p.memo("Memo1"), TRMLines{"A book"});
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerFindReplace, stopEndsALongScanBeforeTheNextObjectAndKeepsTheRowsFound) {
    std::vector<Texts> many;
    // Each entry of many points into the strings of names, so names is sized once and never grown
    // while those pointers are in use.
    std::vector<std::string> names(400);
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = "Memo" + std::to_string(i + 1);
        many.push_back({names[i].c_str(), {"a"}, {}});
    }
    Page p(many);
    DesignerScript script;
    script.design(p.report, [&](TRMDesignerForm* d) {
        TRMFindReplaceForm* f = openFind(d, "a");
        // No events are pumped here, and with 400 objects the scan is still running right after
        // the click.
        SendClick(f->btnSearch);
        ASSERT_TRUE(f->Running());
        EXPECT_FALSE(f->btnSearch->Enabled());
        EXPECT_TRUE(f->btnStop->Enabled());
        // Stop ends the scan without another event turn: Running is false at once.
        SendClick(f->btnStop);
        EXPECT_FALSE(f->Running());
        const int found = f->lvResults->ItemCount();
        EXPECT_GT(found, 0);
        // Some rows, but not all 400, were found before Stop.
        EXPECT_LT(found, 400);
        // One more event turn adds no rows, so no part of the scan is left waiting.
        ProcessEvents();
        EXPECT_EQ(f->lvResults->ItemCount(), found);
        EXPECT_TRUE(f->btnSearch->Enabled());
        EXPECT_FALSE(f->btnStop->Enabled());
        EXPECT_TRUE(f->btnReplace->Enabled());
    });
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
