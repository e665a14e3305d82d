// The designer's object bar and extra tools as a person meets them: a
// button for every object type and every registered add-in (a bar code is
// placed on the page with one), the dialog controls' buttons only on a
// dialog page, the 工具 bar with the insert-fields switch and a button per
// tool, and the insert-DB-fields tool laying fields out as text objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "DialogSeam.h"
#include "MouseDrag.h"
#include "TestKit.h"
#include "report/barcode/RM_BarCodeView.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_InsertFieldsForm.h"
#include "report/model/RM_Control.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"
#include "report_designer/BooksWindow.h"
#include "report_designer/Designing.h"
#include "report_designer/Pictures.h"
#include "report_designer/ListClicks.h"

namespace {

// A dialog control an add-in registers, and a report object that is none.
class TTestStamp : public TRMView {
public:
    TTestStamp() { BaseName = "Stamp"; }
    std::string ClassName() const override { return "TTestStamp"; }
};
class TTestKnob : public TRMControl {
public:
    TTestKnob() { BaseName = "Knob"; }
    std::string ClassName() const override { return "TTestKnob"; }
};

void registerTestAddIns() {
    RMRegisterObjectByRes("TTestStamp", [] { return std::make_unique<TTestStamp>(); }, "", "插入图章");
    RMRegisterObjectByRes("TTestKnob", [] { return std::make_unique<TTestKnob>(); }, "", "插入旋钮", {}, true);
}

TToolbarButton97* ObjectButton(TRMDesignerForm* d, int tag) {
    for (TToolbarButton97* b : d->ObjectButtons)
        if (b->Tag() == tag) return b;
    return nullptr;
}

int AddInIndex(const std::string& cls) {
    for (int i = 0; i < RMGetAddInCount(); ++i)
        if (RMGetAddIn(i)->ClassName == cls) return i;
    return -1;
}

TRMView* LastObject(TRMDesignerForm* d) { return d->Surface.Page()->Objects.back().get(); }

} // namespace

TEST(ObjectBar, everyObjectTypeAndEveryAddInHasItsButtonInOrder) {
    registerTestAddIns();
    TRMReport report;
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        ASSERT_EQ(d->ToolbarComponent->DockedTo(), d->Dock971);
        EXPECT_EQ(d->ToolbarComponent->DockRow(), 3);
        // The arrow, text, band, calculated text, picture, sub-report,
        // line, money text and region, then the add-ins by index.
        std::vector<int> tags;
        for (TToolbarButton97* b : d->ObjectButtons) tags.push_back(int(b->Tag()));
        std::vector<int> expected = {-1, 0, 2, 5, 1, 3, 4, 7, 8};
        for (int i = 0; i < RMGetAddInCount(); ++i) expected.push_back(10 + i);
        EXPECT_EQ(tags, expected);
        const std::vector<std::pair<int, std::string>> hints = {
            {0, "插入文本框"}, {2, "插入边条"}, {5, "插入汇总框"}, {1, "插入图片"},
            {3, "插入子报表"}, {4, "画线"},     {7, "插入中国式财务控制"}};
        for (const auto& [tag, hint] : hints) EXPECT_EQ(ObjectButton(d, tag)->Hint(), hint) << tag;
        for (int i = 0; i < RMGetAddInCount(); ++i) {
            TToolbarButton97* b = ObjectButton(d, 10 + i);
            EXPECT_EQ(b->Hint(), RMGetAddIn(i)->Hint);
            // Dialog controls wait for a dialog page.
            EXPECT_EQ(b->Visible(), !RMGetAddIn(i)->IsControl) << RMGetAddIn(i)->ClassName;
        }
        EXPECT_EQ(ObjectButton(d, 10 + AddInIndex("TRMBarCodeView"))->Hint(), "插入 Barcode 对象");
        SaveFormPng(d, BUILD_DIR "/test-output/screens/report-designer-object-bar.png");
    });
}

TEST(ObjectBar, eachToolPlacesItsObjectAndTheBarCodeButtonABarCode) {
    struct Row {
        int tag;
        const char* cls;
    };
    const Row rows[] = {{rmgtCalcMemo, "TRMCalcMemoView"}, {rmgtMoney, "TRMMoneyView"},
                        {rmgtRegion, "TRMRegionView"},     {rmgtPicture, "TRMPictureView"},
                        {-2, "TRMBarCodeView"}};
    TRMReport report;
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        int y = 40;
        for (const Row& r : rows) {
            const int tag = r.tag == -2 ? 10 + AddInIndex(r.cls) : r.tag;
            TToolbarButton97* b = ObjectButton(d, tag);
            ASSERT_TRUE(b) << r.cls;
            SendClick(b);
            EXPECT_TRUE(b->Down()) << r.cls;
            const size_t before = d->Surface.Page()->Objects.size();
            SendDrag(d->Page1, {60, y}, {200, y + 48}, 4);
            ASSERT_EQ(d->Surface.Page()->Objects.size(), before + 1) << r.cls;
            EXPECT_EQ(LastObject(d)->ClassName(), r.cls);
            // The arrow is the tool again after one object.
            EXPECT_TRUE(d->ObjectButtons.front()->Down()) << r.cls;
            y += 70;
        }
        // The bar code placed is the engine's own, stored by class name.
        auto* code = dynamic_cast<TRMBarCodeView*>(LastObject(d));
        ASSERT_TRUE(code);
        EXPECT_EQ(code->ObjectType, rmgtAddIn);
        // A second press on a pressed tool lets it up and the arrow down.
        TToolbarButton97* memo = ObjectButton(d, rmgtMemo);
        SendClick(memo);
        SendClick(memo);
        EXPECT_FALSE(memo->Down());
        EXPECT_TRUE(d->ObjectButtons.front()->Down());
        const size_t before = d->Surface.Page()->Objects.size();
        SendDrag(d->Page1, {300, 500}, {400, 540}, 3);
        EXPECT_EQ(d->Surface.Page()->Objects.size(), before);
        script.ExpectMessage("?", IDNO);
    });
}

TEST(ObjectBar, aDialogPageSwapsTheReportObjectsButtonsForTheControls) {
    registerTestAddIns();
    TRMReport report;
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        TToolbarButton97* knob = ObjectButton(d, 10 + AddInIndex("TTestKnob"));
        TToolbarButton97* stamp = ObjectButton(d, 10 + AddInIndex("TTestStamp"));
        TToolbarButton97* memo = ObjectButton(d, rmgtMemo);
        ASSERT_TRUE(knob && stamp && memo);
        SendClick(memo);
        ChooseMenuItem(d, d->padNewForm);
        ASSERT_EQ(d->Surface.Page()->PageType, 1);
        EXPECT_TRUE(knob->Visible());
        EXPECT_FALSE(stamp->Visible());
        EXPECT_FALSE(memo->Visible());
        EXPECT_TRUE(d->ObjectButtons.front()->Visible());
        EXPECT_TRUE(d->ObjectButtons.front()->Down());
        SendClick(d->Tab1, d->Tab1->TabRect(0).Left + 5, d->Tab1->TabRect(0).Top + 5);
        ASSERT_EQ(d->Surface.Page()->PageType, 0);
        EXPECT_FALSE(knob->Visible());
        EXPECT_TRUE(stamp->Visible());
        EXPECT_TRUE(memo->Visible());
        script.ExpectMessage("?", IDNO);
    });
}

TEST(ObjectBar, theToolsBarHasTheFieldsSwitchAndAButtonAndAnItemPerTool) {
    int ran = 0;
    static int* counter = nullptr;
    counter = &ran;
    if (RMGetToolCount() < 1) RMRegisterTool("盘点工具", "", [] { ++*counter; });
    TRMReport report;
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        ASSERT_TRUE(d->ToolBarAddinTools->Visible());
        EXPECT_EQ(d->ToolBarAddinTools->DockedTo(), d->Dock971);
        EXPECT_TRUE(d->padAddTools->Enabled());
        ASSERT_EQ(d->padAddTools->Count(), 1 + RMGetToolCount());
        EXPECT_EQ(d->padAddTools->Items(0)->Caption(), "插入数据库字段");
        EXPECT_EQ(d->padAddTools->Items(1)->Caption(), "盘点工具");
        // The switch shows and hides the insert-fields window.
        const bool shown = d->InsertFieldsWindow && d->InsertFieldsWindow->Visible();
        SendClick(d->btnInsertFields);
        EXPECT_EQ(d->InsertFieldsWindow && d->InsertFieldsWindow->Visible(), !shown);
        EXPECT_EQ(d->btnInsertFields->Down(), !shown);
        EXPECT_EQ(d->Pan9->Checked(), !shown);
        // The tool's button and its menu item run it.
        auto* tool = dynamic_cast<TToolbarButton97*>(d->FindComponent("btnAddTool2"));
        ASSERT_TRUE(tool);
        EXPECT_EQ(tool->Hint(), "盘点工具");
        EXPECT_EQ(tool->Tag(), 36);
        SendClick(tool);
        ChooseMenuItem(d, d->padAddTools->Items(1));
        EXPECT_EQ(ran, 2);
        // 工具 ▸ 工具栏 ▸ 工具箱 hides the bar.
        ChooseMenuItem(d, d->Pan7);
        EXPECT_FALSE(d->ToolBarAddinTools->Visible());
    });
}

// The insert-DB-fields tool shows the picture it was added with on its
// button and beside its item in 工具 ▸ 工具箱.
TEST(ObjectBar, theToolShowsItsPictureOnItsButtonAndBesideItsMenuItem) {
    TRMReport report;
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        std::unique_ptr<TBitmap> picture = RMLoadBitmap("RM_TOOLSINSFIELDS");
        ASSERT_FALSE(picture->Empty());
        auto* tool = dynamic_cast<TToolbarButton97*>(d->FindComponent("btnAddTool1"));
        ASSERT_TRUE(tool);
        TBitmap face;
        ASSERT_TRUE(GrabShown(tool, &face));
        EXPECT_GE(FindPicture(face, picture.get(), Bounds(0, 0, face.Width(), face.Height())).X, 0);
        const TPoint bar = d->ToolBarAddinTools->ClientToScreen({0, 0});
        SaveScreenPng(Bounds(bar.X - 4, bar.Y - 4, d->ToolBarAddinTools->Width() + 8, d->ToolBarAddinTools->Height() + 8),
                      BUILD_DIR "/test-output/screens/report-designer-extra-tools-bar.png");
        ChooseMenuItem(d, d->padAddTools);
        const TRect menu = OpenMenuRect();
        ASSERT_FALSE(IsRectEmpty(menu));
        const std::string png = BUILD_DIR "/test-output/screens/report-designer-tools-menu.png";
        ASSERT_TRUE(SaveFormPng(d, png));
        // Chosen, the item runs its tool.
        script.ExpectForm("TRMInsertFieldsForm", mrCancel);
        ClickMenuItem("插入数据库字段");
        EXPECT_FALSE(MenuOpen());
        // The picture as the window system showed it, read back by an
        // image tool of its own.
        const std::string bmp = BUILD_DIR "/test-output/screens/report-designer-tools-menu.bmp";
        ASSERT_EQ(std::system(("/usr/bin/convert '" + png + "' 'BMP3:" + bmp + "'").c_str()), 0);
        TBitmap shown;
        shown.LoadFromFile(bmp);
        // The picture is drawn with the window's menu bar above its client
        // area: the menu's column is looked at from top to bottom.
        const int left = menu.Left - d->ClientToScreen({0, 0}).X;
        EXPECT_GE(FindPicture(shown, picture.get(), Bounds(left, 0, 40, shown.Height())).X, left);
    });
}

TEST(ObjectBar, theWindowOpensMaximisedWithItsFourDocks) {
    TRMReport report;
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        EXPECT_EQ(d->WindowState(), wsMaximized);
        EXPECT_EQ(d->Dock972->Position(), dpLeft);
        EXPECT_EQ(d->Dock974->Position(), dpBottom);
        // The top and bottom docks do not take the inspector.
        bool accept = true;
        d->Dock971->OnRequestDock(d->Dock971, d->Inspector, accept);
        EXPECT_FALSE(accept);
        accept = true;
        d->Dock974->OnRequestDock(d->Dock974, d->Inspector, accept);
        EXPECT_FALSE(accept);
        accept = true;
        d->Dock974->OnRequestDock(d->Dock974, d->ToolbarAlign, accept);
        EXPECT_TRUE(accept);
    });
}

// ---------------------------------------------------------------- insert DB fields

namespace {

struct FieldsDesign : BooksWindow {
    TRMDBDataSet* rmBooks = new TRMDBDataSet(&window);
    FieldsDesign() {
        rmBooks->SetName("RMBooks");
        rmBooks->SetDataSet(books);
        books->Open();
    }
};

int TextWidth(const std::string& text, bool bold) {
    TBitmap b;
    b.SetSize(8, 8);
    b.Canvas()->Font()->SetName("宋体");
    b.Canvas()->Font()->SetSize(10);
    if (bold) b.Canvas()->Font()->SetStyle({fsBold});
    return b.Canvas()->TextWidth(text);
}

// The dialog answered: the data set, the fields ticked in the list, the
// placement and the two boxes as given, then OK.
void Answer(DesignerScript& script, const std::string& dataSet, const std::vector<std::string>& fields, bool vertical,
            bool headers, bool bands) {
    script.ExpectForm("TRMInsertFieldsForm", mrNone, {}, [=](TCustomForm* f) {
        auto* dlg = dynamic_cast<TRMInsertFieldsForm*>(f);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->Caption(), "插入字段");
        // Horizontal, headers and bands unless changed.
        EXPECT_TRUE(dlg->HorzRB->Checked());
        EXPECT_TRUE(dlg->HeaderCB->Checked());
        EXPECT_TRUE(dlg->BandCB->Checked());
        EXPECT_EQ(dlg->DatasetCB->GetText(), "Books");
        if (dataSet != "Books") {
            SendClick(dlg->DatasetCB);
            SendText(dlg->DatasetCB, dataSet);
        }
        // The first field clicked, the others added with Ctrl.
        for (size_t n = 0; n < fields.size(); ++n) {
            const int i = dlg->FieldsL->Items()->IndexOf(fields[n]);
            ASSERT_GE(i, 0) << fields[n];
            const TRect r = dlg->FieldsL->ItemRect(i);
            const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
            const TShiftState shift = n ? TShiftState{ssCtrl} : TShiftState{};
            SendMouseDown(dlg->FieldsL, x, y, mbLeft, shift);
            SendMouseUp(dlg->FieldsL, x, y, mbLeft, shift);
        }
        EXPECT_EQ(dlg->FieldsL->SelCount(), int(fields.size()));
        if (vertical) SendClick(dlg->VertRB);
        if (!headers) SendClick(dlg->HeaderCB);
        if (!bands) SendClick(dlg->BandCB);
        SaveFormPng(dlg, BUILD_DIR "/test-output/screens/report-designer-insert-fields.png");
        SendClick(dlg->BtnOk);
    });
}

TToolbarButton97* InsertTool(TRMDesignerForm* d) { return dynamic_cast<TToolbarButton97*>(d->FindComponent("btnAddTool1")); }

} // namespace

TEST(InsertDbFields, verticalWithHeadersAndBandsLaysOutHeaderAndValuePairsOverOneMasterBand) {
    FieldsDesign lib;
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        TRMPage* page = d->Surface.Page();
        const int pl = page->PrintableLeft(), pt = page->PrintableTop();
        ASSERT_TRUE(InsertTool(d));
        EXPECT_EQ(InsertTool(d)->Hint(), "插入数据库字段");
        Answer(script, "Books", {"Title", "Price"}, true, true, true);
        SendClick(InsertTool(d));
        ASSERT_EQ(page->Objects.size(), 5u);
        // One band first (bands lead the list), then the four texts in the
        // order they were made.
        auto* band = dynamic_cast<TRMBandView*>(page->Objects[0].get());
        ASSERT_TRUE(band);
        EXPECT_EQ(band->BandType(), bkMasterData);
        EXPECT_EQ(band->DataSet(), "RMBooks");
        std::vector<TRMMemoView*> m;
        for (size_t i = 1; i < page->Objects.size(); ++i) m.push_back(dynamic_cast<TRMMemoView*>(page->Objects[i].get()));
        ASSERT_TRUE(m[0] && m[1] && m[2] && m[3]);
        EXPECT_EQ(m[0]->Memo, std::vector<std::string>{"Title"});
        EXPECT_EQ(m[1]->Memo, std::vector<std::string>{"[Books.\"Title\"]"});
        EXPECT_EQ(m[2]->Memo, std::vector<std::string>{"Price"});
        EXPECT_EQ(m[3]->Memo, std::vector<std::string>{"[Books.\"Price\"]"});
        EXPECT_EQ(m[0]->Font.Style & 2, 2) << "headers are bold";
        EXPECT_EQ(m[1]->Font.Style & 2, 0);
        const int g = d->Surface.GridSize;
        // Header width: its text and three spaces; value width: the
        // field's display width of "=" signs; both down to the grid.
        const int titleW = TextWidth("Title   ", true) / g * g;
        EXPECT_EQ(m[0]->Rect(), Bounds(pl, pt, titleW, 18));
        // Title is a string of 40 characters: 40 of them.
        const int titleValueW = 40 * TextWidth("=", false) / g * g;
        EXPECT_EQ(m[1]->Rect(), Bounds(pl + 2 * g + titleW, pt, titleValueW, 18));
        // One below the other: a grid step under the last object made.
        EXPECT_EQ(m[2]->Top, pt + 18 + g);
        EXPECT_EQ(m[2]->Left, pl);
        EXPECT_EQ(band->Top, pt);
        EXPECT_EQ(band->Height, m[2]->Top + m[2]->Height - pt);
        for (auto& o : page->Objects) EXPECT_TRUE(o->Selected) << o->Name;
        // One undo step takes all of it away.
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_TRUE(d->Surface.Page()->Objects.empty());
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(InsertDbFields, horizontalWithoutHeadersOrBandsPutsTheValuesSideBySide) {
    FieldsDesign lib;
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        TRMPage* page = d->Surface.Page();
        const int pl = page->PrintableLeft(), pt = page->PrintableTop();
        Answer(script, "Books", {"Title", "Price"}, false, false, false);
        SendClick(InsertTool(d));
        ASSERT_EQ(page->Objects.size(), 2u);
        auto* a = dynamic_cast<TRMMemoView*>(page->Objects[0].get());
        auto* b = dynamic_cast<TRMMemoView*>(page->Objects[1].get());
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->Memo, std::vector<std::string>{"[Books.\"Title\"]"});
        EXPECT_EQ(b->Memo, std::vector<std::string>{"[Books.\"Price\"]"});
        EXPECT_EQ(a->Left, pl);
        EXPECT_EQ(a->Top, pt);
        EXPECT_EQ(b->Left, pl + a->Width + d->Surface.GridSize);
        EXPECT_EQ(b->Top, pt);
        EXPECT_EQ(a->Font.Style & 2, 0);
        script.ExpectMessage("?", IDNO);
    });
}

// Each data set and field shows its icon at the row's left with the name
// beside it, on rows 16 pixels high; the closed data-set box shows the
// chosen one's icon too.
TEST(InsertDbFields, theDataSetsAndFieldsShowTheirIconsBeforeTheirNames) {
    FieldsDesign lib;
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        script.ExpectForm("TRMInsertFieldsForm", mrCancel, {}, [&](TCustomForm* f) {
            auto* dlg = dynamic_cast<TRMInsertFieldsForm*>(f);
            ASSERT_TRUE(dlg);
            ASSERT_EQ(dlg->FieldsL->Items()->Count(), 2);
            const TRect r0 = dlg->FieldsL->ItemRect(0), r1 = dlg->FieldsL->ItemRect(1);
            EXPECT_EQ(r1.Height(), 16);
            EXPECT_EQ(r1.Top, r0.Top + 16);
            TBitmap list;
            ASSERT_TRUE(GrabShown(dlg->FieldsL, &list));
            std::unique_ptr<TBitmap> field = RMLoadBitmap("RM_FLD2");
            EXPECT_EQ(FindPicture(list, field.get(), Bounds(r1.Left, r1.Top, 30, 16)), TPoint(r1.Left + 2, r1.Top));
            // The name starts 20 pixels in.
            int inked = 0;
            for (int x = r1.Left + 20; x < r1.Left + 60; ++x)
                for (int y = r1.Top; y < r1.Bottom; ++y)
                    if (ColorToRGB(list.Canvas()->Pixels(x, y)) != ColorToRGB(dlg->FieldsL->Color())) ++inked;
            EXPECT_GT(inked, 0);
            TBitmap box;
            ASSERT_TRUE(GrabShown(dlg->DatasetCB, &box));
            std::unique_ptr<TBitmap> dataSet = RMLoadBitmap("RM_FLD1");
            EXPECT_GE(FindPicture(box, dataSet.get(), Bounds(0, 0, 30, box.Height())).X, 0);
            SaveFormPng(dlg, BUILD_DIR "/test-output/screens/report-designer-insert-fields-icons.png");
        });
        SendClick(InsertTool(d));
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(InsertDbFields, cancelOrNoFieldOrADialogPageInsertNothing) {
    FieldsDesign lib;
    DesignerScript script;
    script.design(lib.report, [&](TRMDesignerForm* d) {
        script.ExpectForm("TRMInsertFieldsForm", mrCancel);
        SendClick(InsertTool(d));
        Answer(script, "Books", {}, false, true, true);
        SendClick(InsertTool(d));
        EXPECT_TRUE(d->Surface.Page()->Objects.empty());
        EXPECT_EQ(d->History.UndoCount(), 0);
        ChooseMenuItem(d, d->padNewForm);
        SendClick(InsertTool(d));
        EXPECT_TRUE(d->Surface.Page()->Objects.empty());
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}
