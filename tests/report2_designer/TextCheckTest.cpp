// The text editor's OK checks the text's [expressions] as a build reads
// them: it took anything, and the preview was the first to say. A fault is
// told under 错误 with its place, the editor stays open with the caret
// there, and the object keeps its text.
#include "DesignerWindowFixture.h"

#include "support/BadExpressions.h"
#include "support/TestNames.h"

namespace {

// The texts of the message boxes shown so far.
std::vector<std::string> boxes(const TSeamScript& script) {
    std::vector<std::string> out;
    for (const TSeamRecord& r : script.Shown())
        if (r.Kind == TSeamKind::MessageBox) out.push_back(r.Caption + "|" + r.Text);
    return out;
}

struct TypedRow {
    const char* name;
    const char* typed; // the text typed in place of Memo1's
    const char* said;
    int selStart; // in the edit's units: two for a 𠮷
};

class TextEditorCheck : public DesignerWindow, public testing::WithParamInterface<TypedRow> {};

TEST_P(TextEditorCheck, refusesTheTextAndPutsTheCaretOnTheFault) {
    const TypedRow& row = GetParam();
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        script.ExpectForm("TfrEditorForm", mrNone, {}, [&](TCustomForm* g) {
            auto* e = dynamic_cast<TfrEditorForm*>(g);
            ASSERT_TRUE(e);
            SendKey(e->M1, 'A', TShiftState{ssCtrl});
            SendText(e->M1, row.typed);
            script.ExpectMessage(row.said, IDOK, "错误");
            SendClick(e->BtnOK);
            EXPECT_EQ(boxes(script), std::vector<std::string>{std::string("错误|") + row.said});
            EXPECT_TRUE(g->Visible());
            EXPECT_EQ(e->M1->SelStart(), row.selStart);
            // Ctrl+Enter asks the same.
            script.ExpectMessage(row.said, IDOK, "错误");
            SendKey(e->M1, VK_RETURN, TShiftState{ssCtrl});
            EXPECT_TRUE(g->Visible());
            SendKey(e->M1, VK_ESCAPE);
        });
        SendKey(d->PageBox, VK_RETURN, TShiftState{ssCtrl});
        EXPECT_EQ(find("Memo1")->Memo, TfrLines{"书名"});
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextEditorCheck,
    testing::Values(TypedRow{"unknownFunctionAfterCharactersBeyondTheBasicPlane", "𠮷𠮷[bar(2)]",
                             "第 1 行第 4 列: 表达式错误: 未知函数“bar”（bar(2)）", 5},
                    TypedRow{"parenthesisNotClosed", "书名：[(1 + 2]", "第 1 行第 5 列: 表达式错误: 缺少“)”（(1 + 2）",
                             4},
                    TypedRow{"nothingInTheBrackets", "[ ]", "第 1 行第 2 列: 表达式错误: 方括号中缺少表达式", 1},
                    TypedRow{"methodTheTextLacks", "[Memo1.Foo(1)]",
                             "第 1 行第 2 列: 表达式错误: 对象“Memo1”没有方法“Foo”（Memo1.Foo(1)）", 1}),
    RowName());

// The texts of the table both engines share (support/BadExpressions.h),
// typed in place of Memo1's: OK refuses each as a build does, in its words
// and with its place, and takes every text a build computes. Band1 is there
// for the texts that name it.
class SharedTextCheck : public DesignerWindow, public testing::WithParamInterface<TextCheckRow> {};

TEST_P(SharedTextCheck, saysWhatABuildSays) {
    const TextCheckRow& row = GetParam();
    auto* band = static_cast<TfrBandView*>(report->Pages[0]->Add(CreateReportObject(gtBand, "")));
    band->SetBandType(btReportTitle);
    band->Name = "Band1";
    band->SetBounds(0, 20, 700, 30);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        script.ExpectForm("TfrEditorForm", mrNone, {}, [&](TCustomForm* g) {
            auto* e = dynamic_cast<TfrEditorForm*>(g);
            ASSERT_TRUE(e);
            SendKey(e->M1, 'A', TShiftState{ssCtrl});
            for (size_t i = 0; i < row.text.size(); ++i) {
                if (i) SendKey(e->M1, VK_RETURN);
                SendText(e->M1, row.text[i]);
            }
            if (*row.said) script.ExpectMessage(row.said, IDOK, "错误");
            SendClick(e->BtnOK);
            if (!*row.said) return;
            EXPECT_EQ(boxes(script), std::vector<std::string>{std::string("错误|") + row.said});
            EXPECT_TRUE(g->Visible());
            SendKey(e->M1, VK_ESCAPE);
        });
        SendKey(d->PageBox, VK_RETURN, TShiftState{ssCtrl});
        if (*row.said) {
            EXPECT_EQ(find("Memo1")->Memo, TfrLines{"书名"});
            return;
        }
        EXPECT_TRUE(boxes(script).empty()) << boxes(script).front();
        EXPECT_EQ(find("Memo1")->Memo, row.text);
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedTextCheck, testing::ValuesIn(kTextChecks), RowName());

// The texts both engines build (support/BadExpressions.h), each taken at
// once as a build computes it. (This designer's editor has no pane for a
// script.)
std::vector<TextCheckRow> textsBothEnginesBuild() {
    std::vector<TextCheckRow> out;
    for (const ScriptRunRow& row : kScriptRuns) out.push_back({row.name, {row.text}, ""});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Built, SharedTextCheck, testing::ValuesIn(textsBothEnginesBuild()), RowName());

// A text a build takes is taken at once, with no box.
TEST_F(DesignerWindow, theTextEditorTakesATextABuildComputes) {
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        SendClick(d->PageBox, 110, 210);
        script.ExpectForm("TfrEditorForm", mrNone, {}, [&](TCustomForm* g) {
            auto* e = dynamic_cast<TfrEditorForm*>(g);
            ASSERT_TRUE(e);
            SendKey(e->M1, 'A', TShiftState{ssCtrl});
            SendText(e->M1, "[Copy('书名', 1, 2)] [Memo1.Lines.Count] [PAGE#]");
            SendClick(e->BtnOK);
            EXPECT_TRUE(boxes(script).empty()) << boxes(script).front();
        });
        SendKey(d->PageBox, VK_RETURN, TShiftState{ssCtrl});
        EXPECT_EQ(find("Memo1")->Memo, TfrLines{"[Copy('书名', 1, 2)] [Memo1.Lines.Count] [PAGE#]"});
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
