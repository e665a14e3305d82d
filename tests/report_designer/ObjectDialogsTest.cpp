// The object dialogs of the designer, each opened from its row of the
// inspector as a person does: the restrictions of the selection, the frame
// lines and the diagonal of an object (an undo step and a changed report),
// the highlight of text objects, and a calculating text's settings.
#include <gtest/gtest.h>

#include <string>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_CalcEditor.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_FrameProp.h"
#include "report/designer/RM_Hilit.h"
#include "report/designer/RM_Restrictions.h"
#include "report/model/RM_Report.h"
#include "report_designer/Designing.h"
#include "report_designer/InspectorRows.h"

namespace {

// Two pictures side by side, the first at (100, 100): few enough rows
// that the inspector shows the one of the restrictions.
struct TwoPictures {
    TRMReport report;
    TRMView *a = nullptr, *b = nullptr;
    TwoPictures() {
        auto add = [this](const char* name, int left) {
            TRMView* v = report.Pages[0]->Add(std::make_unique<TRMPictureView>());
            v->Name = name;
            v->SetBounds(left, 100, 96, 20);
            return v;
        };
        a = add("Picture1", 100);
        b = add("Picture2", 240);
    }
};

// Two text objects side by side, the first at (100, 100).
struct TwoTexts {
    TRMReport report;
    TRMMemoView *a = nullptr, *b = nullptr;
    TwoTexts() {
        auto add = [this](const char* name, int left) {
            auto* m = static_cast<TRMMemoView*>(report.Pages[0]->Add(std::make_unique<TRMMemoView>()));
            m->Name = name;
            m->SetBounds(left, 100, 96, 20);
            return m;
        };
        a = add("Memo1", 100);
        b = add("Memo2", 240);
    }
};

// Both objects selected with the mouse; the second, later in the page's
// list, is the top one the dialogs show.
void selectBoth(TRMDesignerForm* d) {
    SendClick(d->Page1, 250, 110);
    SendMouseDown(d->Page1, 110, 110, mbLeft, TShiftState{ssShift});
    SendMouseUp(d->Page1, 110, 110, mbLeft, TShiftState{ssShift});
    ASSERT_EQ(d->Surface.SelectionCount(), 2);
}

// The inspector's row walked to and its "..." button pressed.
void pressRowEditor(TRMDesignerForm* d, const std::string& row) {
    WalkToRow(d->Inspector, row);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(d->Inspector->EditorButton->Visible()) << row;
    SendClick(d->Inspector->EditorButton);
}

struct RestrictionRow {
    const char* name;
    std::vector<const char*> boxes;
    uint16_t stored;
};

class DesignerRestrictions : public ::testing::TestWithParam<RestrictionRow> {};

TEST_P(DesignerRestrictions, theBoxesReplaceTheRestrictionsOfEverySelectedObject) {
    const RestrictionRow& row = GetParam();
    TwoPictures t;
    t.a->Restrictions = rsDontMove;
    t.b->Restrictions = rsDontEditMemo;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        selectBoth(d);
        script.ExpectForm("TRMRestrictionsForm", mrNone, {}, [&](TCustomForm* f) {
            auto* r = dynamic_cast<TRMRestrictionsForm*>(f);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->Caption(), "对象限定");
            if (std::string(row.name) == "none")
                SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-restrictions.png");
            // The top selected object's restrictions.
            EXPECT_TRUE(r->chkDontEditMemo->Checked());
            EXPECT_FALSE(r->chkDontMove->Checked());
            SendClick(r->chkDontEditMemo);
            for (const char* box : row.boxes) SendClick(FindControl(f, box));
            SendClick(r->BtnOk);
        });
        pressRowEditor(d, "Restrictions");
        EXPECT_EQ(t.a->Restrictions, row.stored);
        EXPECT_EQ(t.b->Restrictions, row.stored);
        ChooseMenuItem(d, d->padUndo);
        EXPECT_EQ(t.report.FindObject("Picture1")->Restrictions, rsDontMove);
        EXPECT_EQ(t.report.FindObject("Picture2")->Restrictions, rsDontEditMemo);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DesignerRestrictions,
    ::testing::Values(RestrictionRow{"dontSizeAndDontDelete", {"chkDontSize", "chkDontDelete"}, 80},
                      RestrictionRow{"allSeven",
                                     {"chkDontEditMemo", "chkDontEditScript", "chkDontEditContents", "chkDontModify",
                                      "chkDontSize", "chkDontMove", "chkDontDelete"},
                                     127},
                      RestrictionRow{"none", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesignerObjectDialogs, theFrameDialogShowsAWidthRoundedAndItsChangeIsAnUndoStep) {
    TwoTexts t;
    t.a->LeftFrame = {true, 2, clBlack, 1.5};
    t.a->DiagonalKind = 3;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 110);
        script.ExpectForm("TRMFormFrameProp", mrNone, {}, [&](TCustomForm* f) {
            auto* p = dynamic_cast<TRMFormFrameProp*>(f);
            ASSERT_TRUE(p);
            EXPECT_TRUE(p->Sides[0].Visible->Checked());
            EXPECT_EQ(p->Sides[0].Style->ItemIndex(), 2);
            // 1.5 shows as 2, halves going to the even number.
            EXPECT_EQ(p->Sides[0].Width->Position(), 2);
            EXPECT_TRUE(p->Diagonals[2]->Down());
            SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-frame.png");
            SendClick(p->Sides[1].Visible);
            // Pressing the pressed diagonal again lifts it: none is down.
            SendClick(p->Diagonals[2]);
            EXPECT_FALSE(p->Diagonals[2]->Down());
            SendClick(p->BtnOk);
        });
        pressRowEditor(d, "FrameTyp");
        EXPECT_EQ(t.a->LeftFrame.Width, 2.0);
        EXPECT_TRUE(t.a->TopFrame.Visible);
        EXPECT_EQ(t.a->DiagonalKind, 0);
        EXPECT_FALSE(t.b->TopFrame.Visible);
        // An undo step, and the report is changed.
        EXPECT_TRUE(t.report.Modified);
        ChooseMenuItem(d, d->padUndo);
        EXPECT_FALSE(t.report.FindObject("Memo1")->TopFrame.Visible);
        EXPECT_EQ(t.report.FindObject("Memo1")->DiagonalKind, 3);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerObjectDialogs, theHighlightOfATransparentBackgroundTakesAPickedColourAndTheStyleBits) {
    TwoTexts t;
    t.b->HighlightFill = clTransparentRM;
    t.b->HighlightStyle = 2 | 8; // bold, and a bit the dialog leaves alone
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        selectBoth(d);
        script.ExpectForm("TRMHilightForm", mrNone, {}, [&](TCustomForm* f) {
            auto* h = dynamic_cast<TRMHilightForm*>(f);
            ASSERT_TRUE(h);
            EXPECT_EQ(h->Caption(), "条件高亮度");
            SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-highlight.png");
            EXPECT_TRUE(h->RB1->Checked());
            EXPECT_FALSE(h->BtnBackColor->Enabled());
            EXPECT_TRUE(h->chkFontBold->Checked());
            SendClick(h->RB2);
            ASSERT_TRUE(h->BtnBackColor->Enabled());
            script.ExpectColor(clYellow);
            SendClick(h->BtnBackColor);
            SendClick(h->chkFontBold);
            SendClick(h->chkFontUnderline);
            SendText(h->Edit1, "Value > 10");
            SendClick(h->BtnOk);
        });
        pressRowEditor(d, "Highlight");
        for (TRMMemoView* m : {t.a, t.b}) {
            EXPECT_EQ(m->HighlightFill, clYellow) << m->Name;
            EXPECT_EQ(m->HighlightStr, "Value > 10") << m->Name;
        }
        EXPECT_EQ(t.b->HighlightStyle, 4 | 8);
        // The first had bold only (its default): underline replaces it.
        EXPECT_EQ(t.a->HighlightStyle, 4);
        EXPECT_TRUE(t.report.Modified);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerObjectDialogs, theCalcTextOffersTheDataBandsAndOneThatIsGoneComesBackAsNone) {
    TRMReport report;
    TRMPage* page = report.Pages[0];
    auto band = [&](const char* name, TRMBandKind kind, int top) {
        auto* b = static_cast<TRMBandView*>(page->Add(std::make_unique<TRMBandView>()));
        b->SetBandType(kind);
        b->Name = name;
        b->SetBounds(0, top, 700, 30);
    };
    band("Header1", bkPageHeader, 40);
    band("MasterData1", bkMasterData, 100);
    band("DetailData1", bkDetailData, 160);
    auto* calc = static_cast<TRMCalcMemoView*>(page->Add(std::make_unique<TRMCalcMemoView>()));
    calc->Name = "Calc1";
    calc->SetBounds(100, 300, 96, 20);
    calc->DataBand = "Gone1";
    calc->Filter = "x";
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 310);
        ASSERT_TRUE(calc->Selected);
        script.ExpectForm("TRMCalcMemoEditorForm", mrNone, {}, [&](TCustomForm* f) {
            auto* c = dynamic_cast<TRMCalcMemoEditorForm*>(f);
            ASSERT_TRUE(c);
            std::vector<std::string> rows;
            for (int i = 0; i < c->cbBand->Items()->Count(); ++i) rows.push_back(c->cbBand->Items()->Strings(i));
            EXPECT_EQ(rows, (std::vector<std::string>{"[无]", "MasterData1 (Master Data)", "DetailData1 (Detail Data)"}));
            EXPECT_EQ(c->cbBand->ItemIndex(), 0);
            EXPECT_TRUE(c->Types[0]->Checked());
            EXPECT_FALSE(c->UserGroup->Enabled());
            SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-calc-memo.png");
            SendClick(c->Types[3]);
            SendKey(c->edFilter, 'A', TShiftState{ssCtrl});
            SendText(c->edFilter, "  Price > 0  ");
            SendClick(c->BtnOk);
        });
        pressRowEditor(d, "CalcType");
        EXPECT_EQ(calc->DataBand, "");
        EXPECT_EQ(calc->DBCalcType, rmdcMax);
        EXPECT_EQ(calc->Filter, "Price > 0");
        calc->DataBand = "masterdata1";
        script.ExpectForm("TRMCalcMemoEditorForm", mrCancel, {}, [&](TCustomForm* f) {
            auto* c = dynamic_cast<TRMCalcMemoEditorForm*>(f);
            EXPECT_EQ(c->cbBand->ItemIndex(), 1);
        });
        pressRowEditor(d, "CalcType");
        EXPECT_EQ(calc->DataBand, "masterdata1");
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
