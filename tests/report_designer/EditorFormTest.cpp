// The text editor: an object's text and before-print script, the empty
// script template, the panes the restrictions lock, OK compiling first and
// staying on an error with the caret there, and the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DialogSeam.h"
#include "support/BadExpressions.h"
#include "support/TestNames.h"
#include "TestKit.h"
#include "report/designer/RM_EditorForm.h"
#include "report/model/RM_Report.h"

#include "Buttons.h"
#include "Graphics.h"

namespace {

TRMEditorForm* Editor(TCustomForm* f) { return dynamic_cast<TRMEditorForm*>(f); }

std::vector<std::string> LinesOf(TMemo* m) {
    std::vector<std::string> out;
    for (int i = 0; i < m->Lines()->Count(); ++i) out.push_back(m->Lines()->Strings(i));
    return out;
}

struct EditorRun {
    TSeamScript script;
    TRMEditorForm editor;
    EditorRun() {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
};

// The copy and paste buttons showed empty boxes: their symbols are in no
// font the program ships or installs. Each tool button shows a picture,
// or words whose every character a font on the machine draws.
TEST(EditorForm, everyToolButtonShowsAPictureOrCharactersAFontHas) {
    EditorRun r;
    TRMMemoView m;
    int pictures = 0;
    r.script.ExpectForm("TRMEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        for (TSpeedButton* b : {e->BtnExpr, e->BtnField, e->BtnCut, e->BtnCopy, e->BtnPaste, e->BtnWordWrap,
                                e->BtnOk, e->BtnCancel}) {
            if (b->Caption().empty()) {
                EXPECT_GT(b->Glyph()->Width(), 0) << b->Name() << " shows nothing";
                pictures += b->Glyph()->Width() > 0;
                continue;
            }
            EXPECT_EQ(CharactersWithoutGlyph(b, b->Caption()), "") << b->Name();
        }
        SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-text-editor.png");
    });
    r.editor.ShowEditor(&m);
    EXPECT_EQ(pictures, 3) << "cut, copy and paste show their pictures";
}

TEST(EditorForm, anEmptyScriptShowsTheTemplateAndStaysEmptyOnOk) {
    EditorRun r;
    TRMMemoView m;
    m.Memo = {"[Books.\"Name\"]"};
    r.script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        EXPECT_EQ(LinesOf(e->M1), (std::vector<std::string>{"[Books.\"Name\"]"}));
        EXPECT_EQ(LinesOf(e->ScriptMemo), (std::vector<std::string>{"begin", "  ", "end"}));
        EXPECT_EQ(e->StatusBar->Panels()->Items(0)->Text(), "行:1列:1");
        SendKey(e->M1, VK_END);
        SendText(e->M1, " 著");
        SendKey(e->M1, VK_RETURN, TShiftState{ssCtrl});
    });
    EXPECT_EQ(r.editor.ShowEditor(&m), mrOk);
    EXPECT_EQ(m.Memo, (TRMLines{"[Books.\"Name\"] 著"}));
    EXPECT_TRUE(m.OnBeforePrint.empty());
}

TEST(EditorForm, aScriptReducedToTheTemplateIsCleared) {
    EditorRun r;
    TRMMemoView m;
    m.OnBeforePrint = {"begin", "  Memo1.Visible := False;", "end"};
    r.script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        e->ScriptMemo->Lines()->SetText("begin\n  \nend");
        SendClick(e->BtnOk);
        EXPECT_FALSE(e->ErrorPanel->Visible()) << e->ErrorPanel->Caption();
    });
    EXPECT_EQ(r.editor.ShowEditor(&m), mrOk);
    EXPECT_TRUE(m.OnBeforePrint.empty());
}

TEST(EditorForm, aCapitalBeginIsNotTheTemplateButPutsTheCaretOnTheSecondLine) {
    EditorRun r;
    TRMLines pageScript = {"Begin", "  ", "end"};
    r.script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        EXPECT_FALSE(e->MemoPanel->Visible());
        // The caret waits at the start of the second line.
        EXPECT_EQ(e->StatusBar->Panels()->Items(0)->Text(), "行:2列:1");
        SendClick(e->BtnOk);
        EXPECT_FALSE(e->ErrorPanel->Visible()) << e->ErrorPanel->Caption();
    });
    EXPECT_EQ(r.editor.ShowScriptEditor(pageScript), mrOk);
    EXPECT_EQ(pageScript, (TRMLines{"Begin", "  ", "end"}));
}

TEST(EditorForm, theTextPaneIsReadOnlyUnderItsRestrictionAndTheScriptPaneStaysOpen) {
    EditorRun r;
    TRMMemoView m;
    m.Memo = {"固定"};
    m.Restrictions = 1;
    r.script.ExpectForm("TRMEditorForm", mrCancel, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        EXPECT_TRUE(e->M1->ReadOnly());
        EXPECT_FALSE(e->ScriptMemo->ReadOnly());
    });
    EXPECT_EQ(r.editor.ShowEditor(&m), mrCancel);
    m.Restrictions = 2;
    r.script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        EXPECT_FALSE(e->M1->ReadOnly());
        EXPECT_TRUE(e->ScriptMemo->ReadOnly());
        SendKey(e->M1, VK_ESCAPE);
    });
    EXPECT_EQ(r.editor.ShowEditor(&m), mrCancel);
    EXPECT_EQ(m.Memo, TRMLines{"固定"});
}

TEST(EditorForm, aScriptThatDoesNotCompileKeepsTheEditorOpenWithTheCaretOnTheError) {
    EditorRun r;
    TRMMemoView m;
    m.OnBeforePrint = {"begin", "  a := 1;", "  b := (2 + ;", "end"};
    r.script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        SendClick(e->BtnOk);
        EXPECT_TRUE(f->Visible());
        ASSERT_TRUE(e->ErrorPanel->Visible());
        const std::string error = e->ErrorPanel->Caption();
        EXPECT_EQ(error.rfind(" 第 3 行第 8 列: 表达式错误: 缺少“)”", 0), 0u) << error;
        EXPECT_EQ(e->StatusBar->Panels()->Items(1)->Text(), "行:3列:8");
        SendKey(e->ScriptMemo, 'Q', TShiftState{ssCtrl});
    });
    EXPECT_EQ(r.editor.ShowEditor(&m), mrCancel);
    EXPECT_EQ(m.OnBeforePrint.size(), 4u);
}

// The check knew only the syntax: a call nothing serves passed, and the
// build was the first to say. It is refused in Chinese, and the caret
// goes to the call's name from the place the message starts with: the
// column counts characters, so the Chinese before it moves it by one each.
struct CaretRow {
    const char* name;
    TRMLines script;
    const char* said;
    int selStart; // in the edit's units: one per character and line break
    const char* status;
};

class EditorFormCheck : public testing::TestWithParam<CaretRow> {};

TEST_P(EditorFormCheck, refusesAnUnknownFunctionAndPutsTheCaretOnIt) {
    const CaretRow& row = GetParam();
    EditorRun r;
    TRMLines script = row.script;
    r.script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        SendClick(e->BtnOk);
        EXPECT_TRUE(f->Visible());
        ASSERT_TRUE(e->ErrorPanel->Visible());
        EXPECT_EQ(e->ErrorPanel->Caption(), std::string(" ") + row.said);
        EXPECT_EQ(e->ScriptMemo->SelStart(), row.selStart);
        EXPECT_EQ(e->StatusBar->Panels()->Items(0)->Text(), row.status);
        SendKey(e->ScriptMemo, VK_ESCAPE);
    });
    EXPECT_EQ(r.editor.ShowScriptEditor(script), mrCancel);
    EXPECT_EQ(script, row.script);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EditorFormCheck,
    testing::Values(
        CaretRow{"oneLine", {"x := foo(1)"}, "第 1 行第 6 列: 表达式错误: 未知函数“foo”（foo(1)）", 5, "行:1列:6"},
        CaretRow{"thirdLineAfterChinese",
                 {"begin", "  s := '书名';", "  b := '书名' + bar(2)", "end"},
                 "第 3 行第 15 列: 表达式错误: 未知函数“bar”（'书名' + bar(2)）",
                 6 + 13 + 14,
                 "行:3列:15"},
        // The status bar counted the edit's units: two for each 𠮷.
        CaretRow{"afterTwoCharactersBeyondTheBasicPlane",
                 {"begin", "  s := '𠮷𠮷' + bar(2)", "end"},
                 "第 2 行第 15 列: 表达式错误: 未知函数“bar”（'𠮷𠮷' + bar(2)）",
                 6 + 16,
                 "行:2列:15"},
        // The index of an assignment was taken as it stood.
        CaretRow{"callInTheIndexOfAnAssignment",
                 {"a[foo(1)] := 2"},
                 "第 1 行第 3 列: 表达式错误: 未知函数“foo”（foo(1)）",
                 2,
                 "行:1列:3"}),
    RowName());

// The text pane was not checked: a bracket a build cannot compute was
// taken on OK, and the build was the first to say. The text's place goes
// to the text pane's caret and its status panel.
class EditorFormTextCheck : public testing::TestWithParam<CaretRow> {};

TEST_P(EditorFormTextCheck, refusesTheTextAndPutsTheCaretOnTheFault) {
    const CaretRow& row = GetParam();
    EditorRun r;
    TRMMemoView m;
    m.Memo = row.script;
    r.script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        SendKey(e->M1, VK_RETURN, TShiftState{ssCtrl});
        EXPECT_TRUE(f->Visible());
        ASSERT_TRUE(e->ErrorPanel->Visible());
        EXPECT_EQ(e->ErrorPanel->Caption(), std::string(" ") + row.said);
        EXPECT_EQ(e->M1->SelStart(), row.selStart);
        EXPECT_EQ(e->StatusBar->Panels()->Items(0)->Text(), row.status);
        SendKey(e->M1, VK_ESCAPE);
    });
    EXPECT_EQ(r.editor.ShowEditor(&m), mrCancel);
    EXPECT_EQ(m.Memo, row.script);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EditorFormTextCheck,
    testing::Values(
        CaretRow{"unknownFunction", {"[foo(1)]"}, "第 1 行第 2 列: 表达式错误: 未知函数“foo”（foo(1)）", 1, "行:1列:2"},
        CaretRow{"afterTwoCharactersBeyondTheBasicPlane",
                 {"书名", "𠮷𠮷[bar(2)]"},
                 "第 2 行第 4 列: 表达式错误: 未知函数“bar”（bar(2)）",
                 3 + 5,
                 "行:2列:4"},
        CaretRow{
            "nothingInTheBrackets", {"价格 [ ] 元"}, "第 1 行第 5 列: 表达式错误: 方括号中缺少表达式", 4, "行:1列:5"}),
    RowName());

// The scripts both engines read alike (support/BadExpressions.h) through
// the check a person meets: OK in the script editor refuses each in the
// words and at the place a build does, and takes every script a build
// runs. A line break inside one of the script's lines is no script a
// person types here.
std::vector<ScriptSyntaxRow> typedScripts() {
    std::vector<ScriptSyntaxRow> out;
    for (const ScriptSyntaxRow& row : kScriptSyntax)
        if (std::none_of(row.script.begin(), row.script.end(),
                         [](const std::string& l) { return l.find_first_of("\r\n") != std::string::npos; }))
            out.push_back(row);
    return out;
}

class EditorFormScriptSyntax : public testing::TestWithParam<ScriptSyntaxRow> {};

TEST_P(EditorFormScriptSyntax, refusesTheScriptInTheWordsOfTheBuild) {
    const ScriptSyntaxRow& row = GetParam();
    EditorRun r;
    TRMLines script = row.script;
    r.script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        SendClick(e->BtnOk);
        EXPECT_TRUE(f->Visible());
        ASSERT_TRUE(e->ErrorPanel->Visible());
        EXPECT_EQ(e->ErrorPanel->Caption(), std::string(" ") + row.said);
        SendKey(e->ScriptMemo, VK_ESCAPE);
    });
    EXPECT_EQ(r.editor.ShowScriptEditor(script), mrCancel);
}

INSTANTIATE_TEST_SUITE_P(Rows, EditorFormScriptSyntax, testing::ValuesIn(typedScripts()), RowName());

class EditorFormScriptRun : public testing::TestWithParam<ScriptRunRow> {};

TEST_P(EditorFormScriptRun, takesTheTextAndTheScriptABuildRuns) {
    const ScriptRunRow& row = GetParam();
    EditorRun r;
    TRMMemoView m;
    m.Memo = {row.text};
    m.OnBeforePrint = row.script;
    r.script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        SendClick(e->BtnOk);
        EXPECT_FALSE(e->ErrorPanel->Visible()) << e->ErrorPanel->Caption();
    });
    EXPECT_EQ(r.editor.ShowEditor(&m), mrOk);
    EXPECT_EQ(m.Memo, TRMLines{row.text});
}

INSTANTIATE_TEST_SUITE_P(Rows, EditorFormScriptRun, testing::ValuesIn(kScriptRuns), RowName());

// The texts of the shared table through the text pane's check.
class EditorFormTextChecks : public testing::TestWithParam<TextCheckRow> {};

TEST_P(EditorFormTextChecks, sayWhatABuildSays) {
    const TextCheckRow& row = GetParam();
    EditorRun r;
    TRMReport report;
    TRMPage* page = report.Pages[0];
    auto* band = static_cast<TRMBandView*>(page->Add(std::make_unique<TRMBandView>()));
    band->SetBandType(bkTitle);
    band->Name = "Band1";
    auto* m = static_cast<TRMMemoView*>(page->Add(std::make_unique<TRMMemoView>()));
    m->Name = "BadMemo";
    m->Memo = row.text;
    r.script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        SendKey(e->M1, VK_RETURN, TShiftState{ssCtrl});
        if (*row.said) {
            EXPECT_TRUE(f->Visible());
            ASSERT_TRUE(e->ErrorPanel->Visible());
            EXPECT_EQ(e->ErrorPanel->Caption(), std::string(" ") + row.said);
            SendKey(e->M1, VK_ESCAPE);
        } else {
            EXPECT_FALSE(e->ErrorPanel->Visible()) << e->ErrorPanel->Caption();
        }
    });
    EXPECT_EQ(r.editor.ShowEditor(m), *row.said ? mrCancel : mrOk);
}

INSTANTIATE_TEST_SUITE_P(Rows, EditorFormTextChecks, testing::ValuesIn(kTextChecks), RowName());

// A text that only prints as it stands is no expression to check.
TEST(EditorForm, aTextOnlyObjectIsTakenAsItIs) {
    EditorRun r;
    TRMMemoView m;
    m.Memo = {"[foo(1)]"};
    m.Flags |= flTextOnly;
    r.script.ExpectForm("TRMEditorForm", mrNone, {}, [&](TCustomForm* f) {
        TRMEditorForm* e = Editor(f);
        SendClick(e->BtnOk);
        EXPECT_FALSE(e->ErrorPanel->Visible()) << e->ErrorPanel->Caption();
    });
    EXPECT_EQ(r.editor.ShowEditor(&m), mrOk);
}

} // namespace
