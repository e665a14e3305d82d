// The second designer over a report whose owner holds a data set and an
// engine data source over it: the insert-fields pane (a field dragged onto
// the page becomes a text showing it), the insert-data-fields command
// (texts with headers and bands laid out as one undo step), the data-field
// editor of a picture, and the expression builder's screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "DialogSeam.h"
#include "Registry.h"
#include "TestKit.h"
#include "db/ListDataSet.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_Expr.h"
#include "report2/designer/FR_InsFields.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Startup.h"
#include "report_designer/ListClicks.h"
#include "support/Report2Start.h"
#include "DesignerWindowFixture.h"

namespace {

class FieldTools : public testing::Test {
protected:
    void SetUp() override {
        StartReport2OnTheVirtualPrinter();
        frDesignerStartup();
        settings = (std::filesystem::temp_directory_path() /
                    ("fr-field-tools-" + std::to_string(::getpid()) + ".settings"))
                       .string();
        SetRegistryFileForTesting(settings);
        keepDesignerAt1000By720(true);
        window = std::make_unique<TComponent>(nullptr);
        window->SetName("FrmLibrary");
        books = new TListDataSet(window.get());
        books->SetName("Books");
        books->FieldDefs().Add("Title", ftString, 10);
        books->FieldDefs().Add("Price", ftFloat);
        books->Open();
        books->FieldByName("Title")->SetDisplayLabel("书名");
        source = new TfrDBDataSet(window.get());
        source->SetName("frBooks");
        source->SetDataSet(books);
        report = new TfrReport(window.get());
        report->Pages.Add();
        CurrentReport = report;
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override {
        SetRegistryFileForTesting("");
        std::filesystem::remove(settings);
        CurrentReport = nullptr;
        window.reset();
        frDesignerShutdown();
        frShutdown();
    }
    // Runs steps in the designer over the report; leaves it without saving.
    void design(const std::function<void(TfrDesignerForm*)>& steps) {
        script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
            auto* d = dynamic_cast<TfrDesignerForm*>(f);
            ASSERT_TRUE(d);
            steps(d);
            if (d->IsReportModified()) script.ExpectMessage("保存变动", IDNO);
        });
        frDesignReport(report);
        EXPECT_TRUE(script.Unused().empty());
    }
    TfrPage* page() { return report->Pages[0]; }
    std::string settings;
    std::unique_ptr<TComponent> window;
    TListDataSet* books = nullptr;
    TfrDBDataSet* source = nullptr;
    TfrReport* report = nullptr;
    TSeamScript script;
};

// Pressed on the field's row and dragged in steps onto the page, released
// at (x, y) of the page.
void dragField(TfrDesignerForm* d, const std::string& field, int x, int y) {
    TListBox* list = d->FieldsToolWindow->FieldsLB;
    const int i = list->Items()->IndexOf(field);
    ASSERT_GE(i, 0) << field;
    const TRect r = list->ItemRect(i);
    const TPoint from((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    SendMouseDown(list, from.X, from.Y);
    SendMouseMove(list, from.X - 8, from.Y + 2, TShiftState{ssLeft});
    SendMouseMove(d->PageBox, x - 30, y - 20, TShiftState{ssLeft});
    SendMouseMove(d->PageBox, x, y, TShiftState{ssLeft});
    SendMouseUp(d->PageBox, x, y);
}

TEST_F(FieldTools, aFieldDraggedFromThePaneBecomesATextAndUndoTakesItAway) {
    design([&](TfrDesignerForm* d) {
        ASSERT_TRUE(d->FieldsToolWindow->Visible()) << "shown at the first start";
        EXPECT_TRUE(d->Pan8->Checked());
        ASSERT_EQ(d->FieldsToolWindow->DatasetsLB->Items()->Count(), 1);
        EXPECT_EQ(chosen(d->FieldsToolWindow->DatasetsLB), "Books");
        EXPECT_EQ(d->FieldsToolWindow->FieldsLB->Items()->Strings(0), "Title");
        SaveFormPng(d, BUILD_DIR "/test-output/screens/report2-designer-insert-fields.png");
        dragField(d, "Price", 201, 302);
        ASSERT_EQ(page()->Views.size(), 1u);
        TfrView* v = page()->Views[0].get();
        EXPECT_EQ(v->Memo, (TfrLines{"[Books.\"Price\"]"}));
        EXPECT_TRUE(v->Selected);
        EXPECT_TRUE(d->ObjectButtons.front()->Down()) << "the arrow is the tool again";
        // (Offscreen, a main-menu command that opens no window leaves the
        // keyboard with no window: the toolbar's undo button is pressed.)
        SendClick(d->UndoB);
        EXPECT_TRUE(page()->Views.empty());
        ChooseMenuItem(d, d->Pan8);
        EXPECT_FALSE(d->FieldsToolWindow->Visible());
    });
}

// Insert alone on a report page brings the pane; with Ctrl it copies and
// leaves the pane as it is.
TEST_F(FieldTools, insertOnTheReportPageShowsThePane) {
    keepDesignerAt1000By720(false);
    design([&](TfrDesignerForm* d) {
        ASSERT_FALSE(d->FieldsToolWindow->Visible());
        SendKey(d->PageBox, VK_INSERT, TShiftState{ssCtrl});
        EXPECT_FALSE(d->FieldsToolWindow->Visible());
        SendKey(d->PageBox, VK_INSERT);
        EXPECT_TRUE(d->FieldsToolWindow->Visible());
        EXPECT_TRUE(d->Pan8->Checked());
        EXPECT_EQ(d->FieldsToolWindow->DatasetsLB->Items()->Count(), 1);
    });
}

// The pane comes back at the next start as it was left, its data-set list
// as high as it was.
TEST_F(FieldTools, theNextStartShowsThePaneAsItWasLeft) {
    {
        TRegIniFile ini(RegistryKeyRoot());
        ini.WriteInteger("Form\\TfrInsFieldsForm", "SplitterPos", 80);
    }
    design([&](TfrDesignerForm* d) {
        EXPECT_TRUE(d->FieldsToolWindow->Visible()) << "shown at the first start";
        EXPECT_EQ(d->FieldsToolWindow->DatasetsLB->Height(), 80);
        ChooseMenuItem(d, d->Pan8);
    });
    design([&](TfrDesignerForm* d) {
        EXPECT_FALSE(d->FieldsToolWindow->Visible()) << "hidden as it was left";
        EXPECT_FALSE(d->Pan8->Checked());
        ChooseMenuItem(d, d->Pan8);
    });
    design([&](TfrDesignerForm* d) {
        EXPECT_TRUE(d->FieldsToolWindow->Visible());
        EXPECT_TRUE(d->Pan8->Checked());
        EXPECT_EQ(d->FieldsToolWindow->DatasetsLB->Items()->Count(), 1);
    });
    TRegIniFile ini(RegistryKeyRoot());
    EXPECT_TRUE(ini.ReadBool("Form\\TfrInsFieldsForm", "isVisible", false));
    EXPECT_EQ(ini.ReadInteger("Form\\TfrInsFieldsForm", "SplitterPos", 0), 80);
}

// Two fields across with headers and bands: bold headers with the fields'
// labels, the data 72 pixels below, a page header and a master data band
// over the engine's source of the data set; one Ctrl+Z takes all away.
TEST_F(FieldTools, insertDataFieldsLaysOutHeadersDataAndBandsAsOneStep) {
    design([&](TfrDesignerForm* d) {
        script.ExpectForm("TfrInsertFieldsForm", mrCancel, {}, [](TCustomForm* f) {
            auto* i = dynamic_cast<TfrInsertFieldsForm*>(f);
            ASSERT_TRUE(i);
            EXPECT_EQ(i->DatasetCB->Text(), "Books");
            EXPECT_TRUE(i->HorzRB->Checked());
            EXPECT_TRUE(i->HeaderCB->Checked());
            EXPECT_TRUE(i->BandCB->Checked());
            clickItem(i->FieldsL, "Title");
            const TRect r = i->FieldsL->ItemRect(1);
            SendMouseDown(i->FieldsL, r.Left + 5, r.Top + 3, mbLeft, TShiftState{ssCtrl});
            SendMouseUp(i->FieldsL, r.Left + 5, r.Top + 3, mbLeft, TShiftState{ssCtrl});
            EXPECT_EQ(i->ChosenFields(), (std::vector<std::string>{"Title", "Price"}));
            SendClick(i->OkB);
        });
        ChooseMenuItem(d, d->N50);
        ASSERT_EQ(page()->Views.size(), 6u);
        std::vector<TfrView*> texts, bands;
        for (auto& v : page()->Views) (dynamic_cast<TfrBandView*>(v.get()) ? bands : texts).push_back(v.get());
        ASSERT_EQ(texts.size(), 4u);
        auto* head = static_cast<TfrMemoView*>(texts[0]);
        EXPECT_EQ(head->Memo, (TfrLines{"书名"}));
        EXPECT_TRUE(head->Font.Style().Contains(fsBold));
        EXPECT_EQ(head->Left, page()->LeftLimit());
        EXPECT_EQ(head->Top, page()->TopLimit());
        EXPECT_EQ(texts[1]->Memo, (TfrLines{"[Books.\"Title\"]"}));
        EXPECT_EQ(texts[1]->Top, head->Top + 72);
        EXPECT_EQ(texts[1]->Width % 4, 0) << "widths cut to the grid";
        EXPECT_EQ(texts[3]->Memo, (TfrLines{"[Books.\"Price\"]"}));
        EXPECT_EQ(texts[2]->Left, texts[1]->Left + texts[1]->Width + 4) << "the next one a grid step on";
        ASSERT_EQ(bands.size(), 2u);
        std::sort(bands.begin(), bands.end(), [](TfrView* a, TfrView* b) { return a->Top < b->Top; });
        EXPECT_EQ(static_cast<TfrBandView*>(bands[0])->GetBandType(), btPageHeader);
        EXPECT_EQ(static_cast<TfrBandView*>(bands[1])->GetBandType(), btMasterData);
        EXPECT_EQ(bands[1]->FormatStr, "frBooks");
        EXPECT_EQ(bands[1]->Top, bands[0]->Top + 72);
        EXPECT_TRUE(d->IsReportModified());
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_TRUE(page()->Views.empty());
    });
}

// A picture's DataField row opens the field picker; the field chosen goes
// in bracketed, as one undo step.
TEST_F(FieldTools, aPicturesDataFieldComesFromTheFieldPicker) {
    TfrView* pic = page()->Add(CreateReportObject(gtPicture, ""));
    pic->Name = "Picture1";
    pic->SetBounds(40, 40, 36, 36);
    design([&](TfrDesignerForm* d) {
        SendClick(d->PageBox, 50, 50);
        ASSERT_TRUE(pic->Selected);
        // The row reached as a person reaches it: its first row's value
        // clicked, then Down to it.
        TfrInspForm* insp = d->Inspector;
        const int row = insp->IndexOfRow("DataField");
        ASSERT_GE(row, 0);
        SendClick(insp->Edit);
        ASSERT_EQ(insp->CurrentRow(), 0);
        for (int k = 0; k < row; ++k) SendKey(insp->Edit, VK_DOWN);
        ASSERT_EQ(insp->CurrentRow(), row);
        ASSERT_TRUE(insp->EditorButton->Visible());
        script.ExpectForm("TfrFieldsForm", mrCancel, {}, [](TCustomForm* f) {
            auto* p = dynamic_cast<TfrFieldsForm*>(f);
            ASSERT_TRUE(p);
            doubleClickItem(p->FieldsLB, "Title");
        });
        SendClick(insp->EditorButton);
        EXPECT_EQ(pic->GetProperty("DataField").AsString(), "[Books.\"Title\"]");
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        EXPECT_EQ(pic->GetProperty("DataField").AsString(), "");
    });
}

// In the text editor Insert is the field picker and the insert buttons
// open the pickers; what they give replaces the selection.
TEST_F(FieldTools, theTextEditorInsertsAFieldWithInsertAndAnExpressionWithItsButton) {
    TfrView* memo = page()->Add(CreateReportObject(gtMemo, ""));
    memo->Name = "Memo1";
    memo->SetBounds(100, 100, 96, 20);
    design([&](TfrDesignerForm* d) {
        script.ExpectForm("TfrEditorForm", mrCancel, {}, [&](TCustomForm* f) {
            auto* e = dynamic_cast<TfrEditorForm*>(f);
            ASSERT_TRUE(e);
            SendText(e->M1, "书名: ");
            script.ExpectForm("TfrFieldsForm", mrCancel, {}, [](TCustomForm* g) {
                doubleClickItem(dynamic_cast<TfrFieldsForm*>(g)->FieldsLB, "Title");
            });
            SendKey(e->M1, VK_INSERT);
            EXPECT_EQ(e->M1->Text(), "书名: [Books.\"Title\"]");
            SendText(e->M1, " ");
            script.ExpectForm("TfrExprForm", mrCancel, {}, [](TCustomForm* g) {
                auto* b = dynamic_cast<TfrExprForm*>(g);
                SendText(b->ExprMemo, "[A]+[B]");
                SendClick(b->OkB);
            });
            SendClick(e->InsExprBtn);
            SendKey(e->M1, VK_INSERT, TShiftState{ssCtrl}); // no picker
            SendClick(e->BtnOK);
        });
        SendDoubleClick(d->PageBox, 120, 110);
        EXPECT_EQ(memo->Memo, (TfrLines{"书名: [Books.\"Title\"] [[A]+[B]]"}));
    });
}

TEST_F(FieldTools, theExpressionBuilderOverTheReport) {
    report->Dictionary.Variables.SetVariable(" 合计", "");
    report->Dictionary.Variables.SetVariable("Total", "[Books.\"Price\"] * 2");
    design([&](TfrDesignerForm* d) {
        script.ExpectForm("TfrExprForm", mrCancel, {}, [&](TCustomForm* f) {
            auto* b = dynamic_cast<TfrExprForm*>(f);
            ASSERT_TRUE(b);
            script.ExpectForm("TfrFieldsForm", mrCancel, {}, [](TCustomForm* g) {
                auto* p = dynamic_cast<TfrFieldsForm*>(g);
                ASSERT_TRUE(p);
                doubleClickItem(p->FieldsLB, "Price");
            });
            SendClick(b->InsDBBtn);
            SendClick(b->OperatorButtons[2]); // *
            script.ExpectForm("TfrVarForm", mrCancel, {}, [](TCustomForm* g) {
                auto* v = dynamic_cast<TfrVarForm*>(g);
                ASSERT_TRUE(v);
                clickItem(v->CategoryLB, "合计");
                doubleClickItem(v->VarLB, "Total");
            });
            SendClick(b->InsVarBtn);
            SaveFormPng(f, BUILD_DIR "/test-output/screens/report2-designer-expression.png");
            script.ExpectForm("TfrFuncForm", mrCancel, {}, [](TCustomForm* g) {
                auto* p = dynamic_cast<TfrFuncForm*>(g);
                ASSERT_TRUE(p);
                EXPECT_EQ(p->Tree1->Items()->Item(0)->Text(), "所有函数");
                clickItem(p->FuncLB, "FORMATFLOAT");
                EXPECT_FALSE(p->FuncLabel->Caption().empty());
                SaveFormPng(g, BUILD_DIR "/test-output/screens/report2-designer-functions.png");
                SendClick(p->CancelB);
            });
            SendClick(b->InsFuncBtn);
            SendClick(b->OkB);
        });
        EXPECT_EQ(d->PickExpression(""), "[[Books.\"Price\"]* Total]");
    });
}

} // namespace
