// Dialog pages of the second engine: a page of controls shown as a form
// before the report pages are built, what a person types there reaching the
// report, Cancel cancelling the build, and a page script that settles the
// answer itself through MODALRESULT. The program registers no control
// class, so the test brings an edit control as an add-in would.
#include "PreparedPages.h"

#include "DialogSeam.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "report2/build/FR_Band.h"
#include "support/ReportOutput.h"

namespace {

class TestEditControl : public TfrControl {
public:
    TestEditControl() : edit_(std::make_unique<TEdit>(nullptr)) {
        edit_->SetName("EditBox");
        Control = edit_.get();
        BuildPropList();
    }
    ~TestEditControl() override { edit_->SetParent(nullptr); }
    std::string ClassName() const override { return "TfrEditControl"; }
    void BuildPropList() override {
        TfrControl::BuildPropList();
        AddProperty("Text", propString);
    }
    Variant GetProperty(const std::string& name) override {
        if (SameText(name, "Text")) return Variant(edit_->Text());
        return TfrControl::GetProperty(name);
    }
    void SetProperty(const std::string& name, const Variant& value) override {
        if (SameText(name, "Text")) edit_->SetText(VarToStr(value));
        else TfrControl::SetProperty(name, value);
    }

private:
    std::unique_ptr<TEdit> edit_;
};

class DialogPage : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        TfrAddInObjectInfo info;
        info.ClassName = "TfrEditControl";
        info.Create = [] { return std::make_unique<TestEditControl>(); };
        RegisterAddInObject(info);
        report = std::make_unique<TfrReport>(nullptr);
        report->ShowProgress = false;
        dialog = report->Pages[report->Pages.Add()];
        dialog->Type = ptDialog;
        dialog->Caption = "借阅统计条件";
        auto* edit = dialog->Add(CreateReportObject(gtAddIn, "TfrEditControl"));
        edit->Name = "Edit1";
        edit->SetBounds(20, 20, 160, 21);
        TfrPage* page = report->Pages[report->Pages.Add()];
        AddBand(page, btReportTitle, 0, 30);
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo1";
        m->SetBounds(40, 0, 300, 18);
        m->Memo = {"读者: [Edit1.Text]"};
    }
    void TearDown() override {
        report.reset();
        UnregisterAddInObject("TfrEditControl");
        Report2Test::TearDown();
    }
    std::string firstText() {
        const auto p = PlacedObjects(*report);
        return p.empty() || p[0].empty() ? std::string() : p[0][0].Text;
    }
    std::unique_ptr<TfrReport> report;
    TfrPage* dialog;
};

// The form comes up with the page's caption; the name typed into its edit
// is what the report prints; 确认 builds.
TEST_F(DialogPage, whatIsTypedReachesTheReport) {
    TSeamScript seam;
    std::string caption;
    seam.ExpectForm("frDialogForm", mrOk, {}, [&](TCustomForm* f) {
        caption = f->Caption();
        auto* edit = dynamic_cast<TfrControl*>(report->ObjectByName("Edit1"));
        ASSERT_TRUE(edit && edit->Control && edit->Control->Parent() == f);
        SendClick(edit->Control);
        SendText(static_cast<TWinControl*>(edit->Control), "张伟");
        ProcessEvents();
        SaveFormPng(f, OutputFolder("screens") + "report2-dialog-page.png");
    });
    ASSERT_TRUE(report->BuildReport());
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(caption, "借阅统计条件");
    EXPECT_EQ(firstText(), "读者: 张伟");
}

// Cancel on the form: no page is built and the build says so.
TEST_F(DialogPage, cancelCancelsTheBuild) {
    TSeamScript seam;
    seam.ExpectForm("frDialogForm", mrCancel);
    EXPECT_FALSE(report->BuildReport());
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(report->EMFPages.Count(), 0);
}

struct ScriptCase {
    const char* name;
    const char* script;
    bool built;
    const char* text;
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class DialogPageScript : public DialogPage, public testing::WithParamInterface<ScriptCase> {};

// A page script that sets MODALRESULT answers for the person: the form is
// never shown (the seam, scripted with nothing, would fail the test).
TEST_P(DialogPageScript, settlesTheAnswerWithoutShowingTheForm) {
    const ScriptCase& c = GetParam();
    dialog->Script = {c.script};
    TSeamScript seam;
    EXPECT_EQ(report->BuildReport(), c.built);
    if (c.built) EXPECT_EQ(firstText(), c.text);
    else EXPECT_EQ(report->EMFPages.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogPageScript,
    testing::Values(ScriptCase{"okWithAValueSet", "begin Edit1.Text := '王芳'; MODALRESULT := mrOk end", true,
                               "读者: 王芳"},
                    ScriptCase{"cancel", "MODALRESULT := mrCancel", false, ""}),
    [](const auto& i) { return std::string(i.param.name); });

// Visible reaches the control on the form, whether the object was stored
// hidden or the page script hides it as the form comes up.
struct VisibleCase {
    const char* name;
    bool stored;
    const char* script;
    bool shown;
};
class DialogPageVisible : public DialogPage, public testing::WithParamInterface<VisibleCase> {};

TEST_P(DialogPageVisible, reachesTheControl) {
    const VisibleCase& c = GetParam();
    auto* edit = dynamic_cast<TfrControl*>(report->ObjectByName("Edit1"));
    ASSERT_NE(edit, nullptr);
    edit->Visible = c.stored ? 0xFFFF : 0;
    dialog->Script = {c.script};
    TSeamScript seam;
    bool shown = !c.shown;
    seam.ExpectForm("frDialogForm", mrOk, {}, [&](TCustomForm*) {
        auto* placed = dynamic_cast<TfrControl*>(report->ObjectByName("Edit1"));
        ASSERT_TRUE(placed && placed->Control);
        shown = placed->Control->Visible();
    });
    ASSERT_TRUE(report->BuildReport());
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogPageVisible,
                         testing::Values(VisibleCase{"shown", true, "", true},
                                         VisibleCase{"storedHidden", false, "", false},
                                         VisibleCase{"hiddenByTheScript", true, "Edit1.Visible := False", false},
                                         VisibleCase{"shownByTheScript", false, "Edit1.Visible := True", true}),
                         [](const auto& i) { return std::string(i.param.name); });

// In the designer a control is drawn as it looks on a form: the edit's
// white box with its text; a non-visual control is a raised 28 x 28 face
// whatever size it was given.
TEST_F(DialogPage, controlsAreDrawnAsTheyLook) {
    auto* edit = dynamic_cast<TfrControl*>(report->ObjectByName("Edit1"));
    ASSERT_NE(edit, nullptr);
    edit->SetProperty("Text", "张伟借阅");
    TfrNonVisualControl component;
    component.SetBounds(200, 20, 100, 50);
    TBitmap sheet;
    sheet.SetSize(320, 80);
    sheet.Canvas()->Brush()->SetColor(clFuchsia);
    sheet.Canvas()->FillRect(Rect(0, 0, 320, 80));
    edit->Draw(sheet.Canvas());
    component.Draw(sheet.Canvas());
    TCanvas* c = sheet.Canvas();
    int white = 0, dark = 0;
    for (int y = 22; y < 39; ++y)
        for (int x = 22; x < 178; ++x) {
            const TColor p = c->Pixels(x, y);
            if (p == clWhite) ++white;
            const int sum = (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
            if (sum < 200) ++dark;
        }
    EXPECT_GT(white, 156 * 17 / 2);
    EXPECT_GT(dark, 10);
    EXPECT_EQ(component.Width, 28);
    EXPECT_EQ(component.Height, 28);
    EXPECT_EQ(c->Pixels(201, 21), clWhite);
    EXPECT_NE(c->Pixels(227, 47), clFuchsia);
    EXPECT_EQ(c->Pixels(229, 49), clFuchsia);
    EXPECT_EQ(c->Pixels(214, 34), ColorToRGB(clBtnFace));
}

} // namespace
