// The text editor's OK checks the text's [expressions] as a build reads
// them: it took anything, and the preview was the first to say. A fault is
// told under 错误 with its place, the editor stays open with the caret
// there, and the object keeps its text.
#include "DesignerWindowFixture.h"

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
