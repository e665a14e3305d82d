/*
 * Builds and runs a report preview window: a form that creates its toolbar, zoom box, page box and
 * context menu in code around a TRMPreview control, sends buttons, menu items and shortcut keys to
 * that control, and keeps the toolbar in step through the control's OnStatusChange. The
 * constructor needs this order: build, then localize, then restore the stored zoom, then
 * ShowReport, applyButtons and syncToolbar. Zoom choices go into class-wide statics, so the next
 * preview opens where the last one left off. The file also holds a search dialog and a progress
 * dialog. Its runner hooks a report's progress callbacks for one job and puts them back
 * afterwards, and the report entry points choose between a modeless or MDI preview and a modal
 * one.
 */
#include "report/preview/RM_Preview.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Dialogs.h"
#include "ModalWork.h"
#include "Printers.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"
#include "report/print/RM_PrintDialog.h"
#include "report/print/RM_XLSExport.h"

// These are shared by every preview form. remember() and the magnifier handlers write them, and
// the constructor reads them back.
double TRMPreviewForm::LastScale = 1.0;
TRMZoomMode TRMPreviewForm::LastZoomMode = zmPercent;
bool TRMPreviewForm::LastMagnifier = false;

namespace {
// The position of each entry is relied on elsewhere. Indices 0–6 line up with the percentage table
// in cmbZoom's OnChange, and 7–10 are the named modes. syncCombo, ZoomText and the popup menu
// select by these indices, and localize overwrites the texts at 7–10.
const char* const kZoomItems[] = {"200%", "150%",     "100%", "75%",  "50%",         "25%",
                                  "10%",  "页面宽度", "整页", "双页", "打印机分辨率"};

// The sixteen toolbar pictures, drawn here rather than shipped as files.
void drawImages(TImageList* list) {
    list->SetWidth(16);
    list->SetHeight(16);
    for (int i = 0; i < 16; ++i) {
        TBitmap b;
        b.SetSize(16, 16);
        TCanvas* c = b.Canvas();
        // Every picture starts on a fuchsia field; AddMasked below treats fuchsia as transparent,
        // so only the drawn shapes show.
        c->Brush()->SetColor(clFuchsia);
        c->FillRect(TRect(0, 0, 16, 16));
        c->Pen()->SetColor(clBlack);
        c->Pen()->SetWidth(1);
        // Draws a white sheet with the current pen; callers rely on the pen being black at this
        // point.
        auto page = [&](int l, int t, int r, int bt) {
            c->Brush()->SetColor(clWhite);
            c->Rectangle(l, t, r, bt);
        };
        // The triangle is filled and outlined in one colour. The pen goes back to black afterwards
        // but the brush keeps that colour, which a later FillRect in the same case inherits.
        auto tri = [&](std::vector<TPoint> p) {
            c->Brush()->SetColor(TColor(0x804000));
            c->Pen()->SetColor(TColor(0x804000));
            c->Polygon(p);
            c->Pen()->SetColor(clBlack);
        };
        switch (i) {
        case 0: // magnifier
            c->Brush()->SetColor(TColor(0xFFFFC0));
            c->Pen()->SetWidth(2);
            c->Ellipse(2, 2, 11, 11);
            c->MoveTo(10, 10);
            c->LineTo(14, 14);
            break;
        case 1: // whole page
            page(3, 1, 13, 15);
            for (int y = 4; y < 13; y += 2) {
                c->MoveTo(5, y);
                c->LineTo(11, y);
            }
            break;
        case 2: // 100 %
            c->Font()->SetSize(7);
            c->Font()->SetStyle(TFontStyles() << fsBold);
            // A clear brush keeps the text from painting a box over the field; it is set back to
            // solid so later drawing on the canvas fills again.
            c->Brush()->SetStyle(bsClear);
            c->TextOut(0, 2, "1:1");
            c->Brush()->SetStyle(bsSolid);
            break;
        case 3: // page width
            page(4, 1, 12, 15);
            tri({TPoint(0, 8), TPoint(3, 5), TPoint(3, 11)});
            tri({TPoint(15, 8), TPoint(12, 5), TPoint(12, 11)});
            break;
        case 4: // first
            c->Brush()->SetColor(TColor(0x804000));
            c->FillRect(TRect(3, 3, 5, 13));
            tri({TPoint(5, 8), TPoint(12, 3), TPoint(12, 13)});
            break;
        case 5: tri({TPoint(4, 8), TPoint(11, 3), TPoint(11, 13)}); break;
        case 6: tri({TPoint(11, 8), TPoint(4, 3), TPoint(4, 13)}); break;
        case 7: // last
            tri({TPoint(10, 8), TPoint(3, 3), TPoint(3, 13)});
            c->Brush()->SetColor(TColor(0x804000));
            c->FillRect(TRect(11, 3, 13, 13));
            break;
        case 8: // find: a page under the glass
            page(1, 1, 10, 13);
            c->Brush()->SetColor(TColor(0xFFFFC0));
            c->Pen()->SetWidth(2);
            c->Ellipse(6, 5, 13, 12);
            c->MoveTo(12, 11);
            c->LineTo(15, 14);
            break;
        case 9: // open: a folder
            c->Brush()->SetColor(TColor(0x00C0FF));
            c->Polygon({TPoint(1, 4), TPoint(6, 4), TPoint(7, 6), TPoint(14, 6), TPoint(14, 13), TPoint(1, 13)});
            break;
        case 10: // save: a disk
            c->Brush()->SetColor(TColor(0x806000));
            c->Rectangle(1, 1, 15, 15);
            c->Brush()->SetColor(clWhite);
            c->Rectangle(4, 2, 12, 7);
            c->Brush()->SetColor(clSilver);
            c->Rectangle(4, 10, 12, 15);
            break;
        case 11: // print
            page(4, 1, 12, 6);
            c->Brush()->SetColor(clSilver);
            c->Rectangle(1, 6, 15, 12);
            page(4, 10, 12, 15);
            c->Brush()->SetColor(clLime);
            c->FillRect(TRect(12, 7, 14, 9));
            break;
        case 12: // page setup: a page with a ruler
            page(3, 3, 14, 15);
            c->Brush()->SetColor(TColor(0x00C0FF));
            c->Rectangle(0, 0, 16, 3);
            c->Rectangle(0, 0, 3, 16);
            break;
        case 13: // design: a pencil
            c->Brush()->SetColor(TColor(0x00C0FF));
            c->Polygon({TPoint(2, 14), TPoint(3, 10), TPoint(11, 2), TPoint(14, 5), TPoint(6, 13)});
            break;
        case 14: // close: a door
            c->Brush()->SetColor(TColor(0x2060A0));
            c->Rectangle(3, 1, 13, 15);
            c->Brush()->SetColor(clYellow);
            c->FillRect(TRect(10, 8, 12, 10));
            break;
        case 15: // spreadsheet: a grid
            page(1, 2, 15, 14);
            c->Brush()->SetColor(TColor(0x008000));
            c->FillRect(TRect(1, 2, 15, 5));
            for (int x = 5; x < 15; x += 4) {
                c->MoveTo(x, 5);
                c->LineTo(x, 14);
            }
            for (int y = 8; y < 14; y += 3) {
                c->MoveTo(1, y);
                c->LineTo(15, y);
            }
            break;
        }
        // Fuchsia pixels become the mask, so the toolbar background shows through them.
        list->AddMasked(&b, clFuchsia);
    }
}
} // namespace

TRMPreviewForm::TRMPreviewForm(TComponent* owner, TRMReport* report) : TForm(owner), report_(report) {
    SetName("RMPreviewForm");
    RMRegisterBuiltInExportFilters();
    // The report's own title wins; with none, the file name without its folder is used.
    std::string title = report->ReportInfo.Title.empty() ? ExtractFileName(report->FileName) : report->ReportInfo.Title;
    // A report never saved goes by the engine's "Untitled"; the person
    // reads it in the window's language.
    if (title.empty() || title == "Untitled") title = RMLoadStr(47209);
    SetCaption(RMLoadStr(47207) + " - " + title);
    SetClientWidth(900);
    SetClientHeight(640);
    SetKeyPreview(true);
    SetShowHint(true);
    SetPosition(poScreenCenter);
    RMSetDialogFont(Font());
    build();
    localize();
    // This stays true while the window is up. DoClose clears it for a self-freeing window, and
    // ShowPreparedReport clears it after a modal one.
    report_->PreviewOpened = true;
    // Every preview starts from the zoom the last one ended with.
    Preview->SetPercentScale(LastScale);
    Preview->SetZoomModeOnly(LastZoomMode);
    Preview->SetMagnifier(LastMagnifier);
    // The button's pressed state is set by hand so that it matches the restored magnifier flag
    // from the first paint.
    btnMagnifier->SetDown(LastMagnifier);
    // The report is shown before syncToolbar so that the toolbar reads the zoom the control
    // actually settled on.
    Preview->ShowReport(report_);
    applyButtons();
    syncToolbar();
}

// The engine's numbered texts over the designed ones, where the table has
// them; a toolbar hint keeps its keys after the text.
void TRMPreviewForm::localize() {
    // Pairs a component name with a numbered text. RMSetStrProp sets the Caption of whatever
    // FindComponent returns for that name.
    static const std::pair<const char*, int> kCaptions[] = {
        {"ToolbarPreviewStand", 45011}, {"itmScale7", 45020},     {"itmScale8", 45021},     {"itmScale9", 45022},
        {"itmPrint", 46866},            {"itmPrintCurrentPage", 45376}, {"itmNewPage", 45030}, {"InsertBefore1", 46867},
        {"InsertAfter1", 46868},        {"Append1", 46869},       {"itmDeletePage", 45031}, {"itmEditPage", 45029},
    };
    for (auto& [name, id] : kCaptions) RMSetStrProp(FindComponent(name), "Caption", id);
    static const struct {
        const char* name;
        int id;
        const char* keys;
    } kHints[] = {
        {"cmbZoom", 45007, ""},
        {"btnMagnifier", 45008, " (Ctrl+M)"},
        {"btnOnePage", 46858, " (Ctrl+2)"},
        {"btnPageWidth", 46857, " (Ctrl+3)"},
        {"btnFirst", 45032, " (Ctrl+Home)"},
        {"btnPrior", 45033, " (Ctrl+PgUp)"},
        {"btnNext", 45034, " (Ctrl+PgDn)"},
        {"btnLast", 45035, " (Ctrl+End)"},
        {"btnFind", 45028, " (Ctrl+F)"},
        {"btnOpen", 45025, " (Ctrl+O)"},
        {"btnSave", 45026, " (Ctrl+S)"},
        {"btnSaveToXLS", 45009, ""},
        {"btnPrint", 45027, " (Ctrl+P)"},
        {"btnPageSetup", 45024, " (Ctrl+U)"},
        {"btnDesign", 45010, ""},
        {"btnExit", 45023, " (Esc)"},
    };
    // A hint is replaced only when the numbered text is non-empty, and only on components that are
    // controls. Otherwise the built-in hint is kept.
    for (auto& h : kHints)
        if (std::string t = RMLoadStr(h.id); !t.empty())
            if (auto* c = dynamic_cast<TControl*>(FindComponent(h.name))) c->SetHint(t + h.keys);
    // The named zoom choices follow the percentages.
    static const int kZoomTexts[] = {46857, 46858, 46859, 46870};
    // Slots 7–10 of the zoom box are the named modes. The first two ids are also the page-width
    // and one-page hint texts, so the box and those buttons read alike.
    for (int i = 0; i < 4; ++i)
        if (std::string t = RMLoadStr(kZoomTexts[i]); !t.empty()) cmbZoom->Items()->SetStrings(7 + i, t);
}

void TRMPreviewForm::build() {
    // The image list must exist before the buttons, since button() hands each one ImageList1 and
    // an index.
    ImageList1 = new TImageList(this);
    ImageList1->SetName("ImageList1");
    drawImages(ImageList1);

    Dock971 = new TDock97(this, dpTop);
    Dock971->SetName("Dock971");
    Dock971->SetParent(this);
    Dock971->FixAlign = true;
    Dock972 = new TDock97(this, dpBottom);
    Dock972->SetName("Dock972");
    Dock972->SetParent(this);
    Dock972->FixAlign = true;

    ToolbarPreviewStand = new TToolbar97(this);
    ToolbarPreviewStand->SetName("ToolbarPreviewStand");
    ToolbarPreviewStand->SetCaption("预览工具栏");
    ToolbarPreviewStand->CloseButton = false;
    // Controls are added while layout is locked and arranged once at UnlockLayout, instead of
    // after each insertion.
    ToolbarPreviewStand->LockLayout();
    TToolbar97* tb = ToolbarPreviewStand;
    tb->SetDockedTo(Dock971);
    auto sep = [&]() {
        auto* s = new TToolbarSep97(this);
        s->SetParent(tb);
        return s;
    };
    // Toggle buttons may all be up at once. The magnifier is alone in group 1, and the three zoom
    // buttons share group 2, so pressing one raises the others.
    auto button = [&](const char* name, int image, const char* hint, bool toggle = false, int group = 0) {
        auto* b = new TToolbarButton97(this);
        b->SetName(name);
        b->SetParent(tb);
        b->SetImages(ImageList1, image);
        b->SetHint(hint);
        b->SetShowHint(true);
        if (toggle) {
            b->AllowAllUp = true;
            b->GroupIndex = group;
        }
        return b;
    };
    cmbZoom = new TComboBox(this);
    cmbZoom->SetName("cmbZoom");
    cmbZoom->SetParent(tb);
    cmbZoom->SetBounds(0, 0, 90, 21);
    cmbZoom->SetHint("显示比例");
    cmbZoom->SetShowHint(true);
    // The zoom box is left out of the tab order; it is reached by mouse or its own focus only.
    cmbZoom->SetTabStop(false);
    for (const char* z : kZoomItems) cmbZoom->Items()->Add(z);
    // Separators are kept in fields only where applyButtons hides them together with the controls
    // they follow.
    sepZoom = sep();
    btnMagnifier = button("btnMagnifier", 0, "放大镜 (Ctrl+M)", true, 1);
    btnOnePage = button("btnOnePage", 1, "整页 (Ctrl+2)", true, 2);
    btn100 = button("btn100", 2, "100% (Ctrl+1)", true, 2);
    btnPageWidth = button("btnPageWidth", 3, "页面宽度 (Ctrl+3)", true, 2);
    sep();
    btnFirst = button("btnFirst", 4, "第一页 (Ctrl+Home)");
    btnPrior = button("btnPrior", 5, "上一页 (Ctrl+PgUp)");
    edtPageNo = new TEdit97(this);
    edtPageNo->SetName("edtPageNo");
    edtPageNo->SetParent(tb);
    edtPageNo->SetBounds(0, 0, 40, 20);
    edtPageNo->SetHint("页码 (Ctrl+G)");
    edtPageNo->SetShowHint(true);
    btnNext = button("btnNext", 6, "下一页 (Ctrl+PgDn)");
    btnLast = button("btnLast", 7, "最后一页 (Ctrl+End)");
    sepFind = sep();
    btnFind = button("btnFind", 8, "查找文本 (Ctrl+F)");
    sepFile = sep();
    btnOpen = button("btnOpen", 9, "打开报表 (Ctrl+O)");
    btnSave = button("btnSave", 10, "保存报表 (Ctrl+S)");
    btnSaveToXLS = button("btnSaveToXLS", 15, "保存为excel格式文件");
    btnPrint = button("btnPrint", 11, "打印报表 (Ctrl+P)");
    btnPageSetup = button("btnPageSetup", 12, "页面设置 (Ctrl+U)");
    sepDesign = sep();
    btnDesign = button("btnDesign", 13, "修改报表");
    sepExit = sep();
    btnExit = button("btnExit", 14, "关闭预览 (Esc)");
    tb->UnlockLayout();

    ProcMenu = new TPopupMenu(this);
    ProcMenu->SetName("ProcMenu");
    auto item = [&](TMenuItem* parent, const char* name, const std::string& caption, int tag = 0) {
        auto* m = new TMenuItem(this);
        m->SetName(name);
        m->SetCaption(caption);
        m->SetTag(tag);
        parent->Add(m);
        return m;
    };
    // Tags 200 to 10 are percentages, and 1, 2 and 3 mean page width, whole page and two pages.
    // The menu names come out as itmScale0–itmScale9 in this order, matching combo indices 0–9,
    // which OnPopup relies on.
    const std::pair<int, const char*> scales[] = {{200, "200%"},   {150, "150%"},  {100, "100%"}, {75, "75%"},
                                                  {50, "50%"},     {25, "25%"},    {10, "10%"},   {1, "页宽(&P)"},
                                                  {2, "整页(&W)"}, {3, "双页(&T)"}};
    int k = 0;
    for (auto [tag, cap] : scales) {
        auto* m = item(ProcMenu->Items(), ("itmScale" + std::to_string(k++)).c_str(), cap, tag);
        m->SetRadioItem(true);
        m->SetGroupIndex(1);
        // At first the item tagged 100 is the checked one.
        m->SetChecked(tag == 100);
        // The handler reads the tag back, so the same lambda serves every scale item.
        m->OnClick = [this, m](TObject*) {
            int t = int(m->Tag());
            if (t == 1)
                Preview->PageWidth();
            else if (t == 2)
                Preview->OnePage();
            else if (t == 3)
                Preview->TwoPages();
            else
                Preview->SetZoom(t);
            // The items form radio group 1, so checking this one unchecks the rest.
            m->SetChecked(true);
            remember();
        };
    }
    item(ProcMenu->Items(), "N1", "-");
    itmPrint = item(ProcMenu->Items(), "itmPrint", "打印...");
    itmPrint->OnClick = [this](TObject*) { Preview->Print(); };
    itmPrintCurrentPage = item(ProcMenu->Items(), "itmPrintCurrentPage", "打印当前页");
    itmPrintCurrentPage->OnClick = [this](TObject*) { Preview->PrintCurrentPage(); };
    auto* n4 = item(ProcMenu->Items(), "N4", "-");
    itmNewPage = item(ProcMenu->Items(), "itmNewPage", "增加页");
    item(itmNewPage, "InsertBefore1", "插入新页(之前)")->OnClick = [this](TObject*) { Preview->InsertPageBefore(); };
    item(itmNewPage, "InsertAfter1", "插入新页(之后)")->OnClick = [this](TObject*) {
        // The new page goes after the current one, and stepping forward shows it.
        Preview->InsertPageAfter();
        Preview->Next();
    };
    item(itmNewPage, "N2", "-");
    item(itmNewPage, "Append1", "追加新页")->OnClick = [this](TObject*) {
        // The appended page is the last, so the view jumps there.
        Preview->AddPage();
        Preview->Last();
    };
    itmDeletePage = item(ProcMenu->Items(), "itmDeletePage", "删除页...");
    // CurPage is one-based while DeletePage takes a zero-based index: showing page 3 deletes index
    // 2.
    itmDeletePage->OnClick = [this](TObject*) { Preview->DeletePage(Preview->CurPage() - 1); };
    itmEditPage = item(ProcMenu->Items(), "itmEditPage", "编辑页...");
    itmEditPage->OnClick = [this](TObject*) { Preview->EditPage(Preview->CurPage() - 1); };
    // This is the visibility at build time. OnPopup resets these items from CanModifyPages each
    // time the menu opens.
    bool designer = bool(RMDesignerClass);
    for (auto* m : {n4, itmNewPage, itmDeletePage, itmEditPage}) m->SetVisible(designer);
    ProcMenu->OnPopup = [this](TObject*) {
        // Index 10 (printer) has no menu item, and -1 (a typed percentage) matches none, so in
        // both cases the checks stay as they were.
        int idx = cmbZoom->ItemIndex();
        if (idx >= 0 && idx < 10) {
            auto* m = dynamic_cast<TMenuItem*>(FindComponent("itmScale" + std::to_string(idx)));
            if (m) m->SetChecked(true);
        }
        bool canModify = Preview->CanModifyPages();
        for (const char* n : {"N4", "itmNewPage", "itmDeletePage", "itmEditPage"})
            if (auto* m = dynamic_cast<TMenuItem*>(FindComponent(n))) m->SetVisible(canModify);
        // Both print items follow btnPrint, which applyButtons disables when no printer is
        // installed.
        itmPrint->SetEnabled(btnPrint->Enabled());
        itmPrintCurrentPage->SetEnabled(btnPrint->Enabled());
    };

    Preview = new TRMPreview(this);
    Preview->SetName("Preview");
    Preview->SetParent(this);
    // The preview fills the client area left free by the two docks.
    Preview->SetAlign(alClient);
    Preview->SetPopupMenu(ProcMenu);
    Preview->DrawPanel->SetPopupMenu(ProcMenu);
    Preview->OnStatusChange = [this](TObject*) { syncToolbar(); };
    // The page box always shows the one-based page number the control reports.
    Preview->OnPageChanged = [this](TObject*) { edtPageNo->SetText(std::to_string(Preview->CurPage())); };

    cmbZoom->OnChange = [this](TObject*) {
        // syncCombo sets ItemIndex while syncing_ is true. This guard keeps that from being taken
        // as a user choice and re-applying a zoom.
        if (syncing_) return;
        int i = cmbZoom->ItemIndex();
        // This mirrors kZoomItems 0–6: index 3 means 75 %.
        static const int pct[] = {200, 150, 100, 75, 50, 25, 10};
        if (i >= 0 && i < 7)
            Preview->SetZoom(pct[i]);
        else if (i == 7)
            Preview->PageWidth();
        else if (i == 8)
            Preview->OnePage();
        else if (i == 9)
            Preview->TwoPages();
        else if (i == 10)
            Preview->PrinterZoom();
    };
    cmbZoom->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
        // Enter applies whatever was typed, and zeroing the key stops any further handling of it.
        if (k == VK_RETURN) {
            ZoomText(cmbZoom->Text());
            k = 0;
        }
    };
    edtPageNo->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
        if (k != VK_RETURN) return;
        int n;
        // Text that is not a whole number is ignored. In every case the box is then rewritten from
        // CurPage, so it shows the page actually on view.
        if (TryStrToInt(Trim(edtPageNo->Text()), n)) Preview->GotoPage(n);
        edtPageNo->SetText(std::to_string(Preview->CurPage()));
        edtPageNo->SelectAll();
        k = 0;
    };
    btnMagnifier->OnClick = [this](TObject*) {
        // The click has already toggled Down; the preview and the stored flag copy it.
        Preview->SetMagnifier(btnMagnifier->Down());
        LastMagnifier = btnMagnifier->Down();
    };
    btnOnePage->OnClick = [this](TObject*) {
        Preview->OnePage();
        remember();
    };
    btn100->OnClick = [this](TObject*) {
        Preview->SetZoom(100);
        remember();
    };
    btnPageWidth->OnClick = [this](TObject*) {
        Preview->PageWidth();
        remember();
    };
    btnFirst->OnClick = [this](TObject*) { Preview->First(); };
    btnPrior->OnClick = [this](TObject*) { Preview->Prior(); };
    btnNext->OnClick = [this](TObject*) { Preview->Next(); };
    btnLast->OnClick = [this](TObject*) { Preview->Last(); };
    btnFind->OnClick = [this](TObject*) { Preview->Find(); };
    btnPrint->OnClick = [this](TObject*) { Preview->Print(); };
    btnPageSetup->OnClick = [this](TObject*) { Preview->PageSetup(); };
    btnDesign->OnClick = [this](TObject*) {
        // No designer is registered yet: the button stays hidden and does
        // nothing when reached by other means.
    };
    btnOpen->OnClick = [this](TObject*) { open(); };
    btnSave->OnClick = [this](TObject*) { save(); };
    btnSaveToXLS->OnClick = [this](TObject*) { saveToXLS(); };
    btnExit->OnClick = [this](TObject*) { exitClick(); };
    // With KeyPreview set in the constructor, the form sees keys before the focused control, so
    // the shortcuts work from anywhere.
    OnKeyDown = [this](TObject*, Word& k, TShiftState s) { keyDown(k, s); };
}

void TRMPreviewForm::applyButtons() {
    // PreviewButtons is a bit mask; each pb flag shows or hides one button and, where there is
    // one, its separator.
    int b = report_->PreviewButtons;
    cmbZoom->SetVisible(b & pbZoom);
    sepZoom->SetVisible(b & pbZoom);
    btnFind->SetVisible(b & pbFind);
    sepFind->SetVisible(b & pbFind);
    btnOpen->SetVisible(b & pbLoad);
    btnSave->SetVisible(b & pbSave);
    // The spreadsheet button also needs a registered spreadsheet filter; with none it stays hidden
    // whatever the mask says.
    btnSaveToXLS->SetVisible((b & pbSaveToXLS) && spreadsheetFilter());
    btnPrint->SetVisible(b & pbPrint);
    btnPageSetup->SetVisible(b & pbPageSetup);
    // The file group's separator shows only when at least one of its five buttons is visible.
    sepFile->SetVisible(btnOpen->Visible() || btnSave->Visible() || btnPrint->Visible() || btnPageSetup->Visible() ||
                        btnSaveToXLS->Visible());
    // The design button needs both the mask bit and a registered designer class.
    bool design = (b & pbDesign) && RMDesignerClass;
    btnDesign->SetVisible(design);
    sepDesign->SetVisible(design);
    btnExit->SetVisible(b & pbExit);
    sepExit->SetVisible(b & pbExit);
    // With no printer installed the print button stays visible but disabled. Ctrl+P and the popup
    // items check this state.
    btnPrint->SetEnabled(!Printer()->Printers().empty());
    itmPrint->SetVisible(btnPrint->Visible());
    itmPrintCurrentPage->SetVisible(btnPrint->Visible());
    // The toolbar is rearranged so that hidden controls leave no gaps.
    ToolbarPreviewStand->ArrangeControls();
}

// Button state is checked first, then the control's mode. Only a free percentage is looked up by
// text, which is why syncToolbar sets the buttons before calling this.
void TRMPreviewForm::syncCombo() {
    syncing_ = true;
    if (btnPageWidth->Down())
        cmbZoom->SetItemIndex(7);
    else if (btnOnePage->Down())
        cmbZoom->SetItemIndex(8);
    else if (btn100->Down())
        cmbZoom->SetItemIndex(2);
    else if (Preview->ZoomMode() == zmTwoPages)
        cmbZoom->SetItemIndex(9);
    else if (Preview->ZoomMode() == zmPrinter)
        cmbZoom->SetItemIndex(10);
    else {
        // The zoom is rounded to a whole percent: 74.6 becomes "75%", found at index 3. 33.3
        // becomes "33%", which is not listed, so the index is -1 and the text is written into the
        // box instead.
        std::string t = std::to_string(int(std::lround(Preview->Zoom()))) + "%";
        int i = cmbZoom->Items()->IndexOf(t);
        cmbZoom->SetItemIndex(i);
        if (i < 0) cmbZoom->SetText(t);
    }
    syncing_ = false;
}

void TRMPreviewForm::syncToolbar() {
    TRMZoomMode m = Preview->ZoomMode();
    // Exactly the given button is pressed and the others raised; nullptr raises all three.
    auto setGroup = [](TToolbarButton97* down, std::initializer_list<TToolbarButton97*> all) {
        for (auto* b : all) b->SetDown(b == down);
    };
    if (m == zmPageWidth)
        setGroup(btnPageWidth, {btnOnePage, btn100, btnPageWidth});
    else if (m == zmWholePage)
        setGroup(btnOnePage, {btnOnePage, btn100, btnPageWidth});
    else if (m == zmPercent && std::lround(Preview->Zoom()) == 100)
        setGroup(btn100, {btnOnePage, btn100, btnPageWidth});
    else
        setGroup(nullptr, {btnOnePage, btn100, btnPageWidth});
    syncCombo();
}

void TRMPreviewForm::remember() {
    // The values are read back from the control after it has applied a change, so what is stored
    // is what was really shown.
    LastScale = Preview->PercentScale();
    LastZoomMode = Preview->ZoomMode();
}

void TRMPreviewForm::ZoomText(const std::string& t0) {
    std::string t = Trim(t0);
    int i = cmbZoom->Items()->IndexOf(t);
    // Only the named modes (index 7 and up) are taken by matching text. A typed "75%" matches
    // index 3 but goes on to be parsed as a number.
    if (i >= 7) {
        cmbZoom->SetItemIndex(i);
        return;
    }
    // "75%" and "75" both mean 75 %; anything else leaves the zoom alone.
    if (!t.empty() && t.back() == '%') t.pop_back();
    double z;
    // Zero, negative and unreadable values are ignored: "75%" becomes "75" and then 75.0.
    // syncToolbar runs either way, so rejected text is replaced by the zoom in force.
    if (TryStrToFloat(Trim(t), z) && z > 0) Preview->SetZoom(z);
    syncToolbar();
}

void TRMPreviewForm::open() {
    TOpenDialog d(this);
    d.SetFilter("Report 文件 (*.rmp)|*.rmp");
    d.SetInitialDir(Preview->InitialDir);
    if (!d.Execute()) return;
    // Only one file can be picked, but LoadFromFiles takes a list.
    std::vector<std::string> files{d.FileName()};
    // A refused file leaves the report on show, and its name.
    if (Preview->LoadFromFiles(files)) SetCaption(RMLoadStr(47207) + " - " + ExtractFileName(files[0]));
}

TRMExportFilter* TRMPreviewForm::spreadsheetFilter() const {
    for (int i = 0; i < RMGetExportFilterCount(); ++i)
        if (RMGetExportFilter(i).Filter->IsSpreadsheet()) return RMGetExportFilter(i).Filter;
    return nullptr;
}

void TRMPreviewForm::saveToXLS() {
    TRMExportFilter* f = spreadsheetFilter();
    if (!f) return;
    // The filter asks for its file itself; the export then runs without
    // asking again.
    if (f->FileName.empty()) f->FileName = ChangeFileExt(report_->ReportInfo.Title.empty() ? ExtractFileName(report_->FileName) : report_->ReportInfo.Title, ".xlsx");
    // Any result other than 1 from Setup abandons the export.
    if (f->Setup() != 1) return;
    bool shown = f->ShowDialog;
    f->ShowDialog = false;
    // The filter's own ShowDialog setting is restored when this scope ends, even if ExportTo
    // throws.
    ScopeExit back([&] { f->ShowDialog = shown; });
    Preview->ExportTo(f, f->FileName);
}

void TRMPreviewForm::save() {
    TSaveDialog d(this);
    std::string filter = "Report 文件 (*.rmp)|*.rmp";
    // The dialog's list starts with the report format, followed by each export filter in
    // registration order. FilterIndex 1 is the report format, and index n+2 is
    // RMGetExportFilter(n).
    for (int i = 0; i < RMGetExportFilterCount(); ++i)
        filter += "|" + RMGetExportFilter(i).Description + "|" + RMGetExportFilter(i).Mask;
    d.SetFilter(filter);
    d.SetFilterIndex(1);
    d.SetDefaultExt("rmp");
    d.SetInitialDir(Preview->InitialDir);
    // The chosen one-based filter index is passed on with the name, so SaveToFile can tell the
    // format apart from the extension.
    if (d.Execute()) Preview->SaveToFile(d.FileName(), d.FilterIndex());
}

void TRMPreviewForm::exitClick() {
    // A modal preview ends by setting a modal result, which returns ShowModal; any other window is
    // simply closed.
    if (report_->ModalPreview && Modal())
        SetModalResult(mrOk);
    else
        Close();
}

void TRMPreviewForm::DoShow() {
    TForm::DoShow();
    // The keyboard starts on the pages, not in a box of the toolbar.
    if (Preview->DrawPanel->CanFocus()) Preview->DrawPanel->SetFocus();
    // Saved toolbar positions are restored after the base show, and the toolbar is shown once
    // placed.
    RestoreToolWindowPositions({ToolbarPreviewStand});
    ToolbarPreviewStand->Show();
}

void TRMPreviewForm::DoClose(TCloseAction& a) {
    // Toolbar positions are saved on every close, before the base handler runs.
    SaveToolWindowPositions({ToolbarPreviewStand});
    TForm::DoClose(a);
    // Only the self-freeing modeless window frees itself here. A modal window lives on the
    // caller's stack, and ShowPreparedReport clears PreviewOpened for it.
    if (FreeOnClose) {
        a = caFree;
        report_->PreviewOpened = false;
    }
}

void TRMPreviewForm::keyDown(Word& k, TShiftState s) {
    bool ctrl = s.Contains(ssCtrl), alt = s.Contains(ssAlt);
    // Caret keys typed into the zoom box or the page box are theirs.
    bool inBox = cmbZoom->Focused() || edtPageNo->Focused();
    // Inside either box, plain caret keys return without clearing the key, so the box still
    // receives them.
    if (inBox && !ctrl && (k == VK_LEFT || k == VK_RIGHT || k == VK_HOME || k == VK_END)) return;
    // Up and Down belong to the zoom box, where they change the selection. In the page box they
    // still scroll the pages.
    if (inBox && cmbZoom->Focused() && !ctrl && (k == VK_UP || k == VK_DOWN)) return;
    auto* v = Preview->VScrollBar;
    auto* h = Preview->HScrollBar;
    // The position is clamped to the bar's range: at 95 with a maximum of 100, a step of 10 lands
    // on 100.
    auto moveBar = [](TScrollBar* b, int by) { b->SetPosition(std::clamp(b->Position() + by, b->Min(), b->Max())); };
    switch (k) {
    case VK_UP: moveBar(v, -v->SmallChange()); break;
    case VK_DOWN: moveBar(v, v->SmallChange()); break;
    case VK_LEFT: moveBar(h, -h->SmallChange()); break;
    case VK_RIGHT: moveBar(h, h->SmallChange()); break;
    case VK_PRIOR:
        if (ctrl)
            btnPrior->Click();
        else
            moveBar(v, -v->LargeChange());
        break;
    case VK_NEXT:
        if (ctrl)
            btnNext->Click();
        else
            moveBar(v, v->LargeChange());
        break;
    case VK_ESCAPE: btnExit->Click(); break;
    case VK_HOME:
        // A plain Home or End returns with the key intact, so the focused control still gets it.
        if (!ctrl) return;
        btnFirst->Click();
        break;
    case VK_END:
        if (!ctrl) return;
        btnLast->Click();
        break;
    case VK_F3:
        // Ctrl+F3 falls through to the k = 0 at the end, so it is swallowed without a search.
        if (ctrl) break;
        // With no earlier search text, F3 is passed on untouched.
        if (Preview->SearchText().empty()) return;
        // The search resumes from the page on view, and the user is told when nothing further is
        // found.
        Preview->ContinueFromCurrentPage();
        if (!Preview->FindNext()) ShowMessage("未找到 \"" + Preview->SearchText() + "\"。");
        break;
    default:
        // Unhandled keys without Ctrl return unconsumed; with Ctrl they are swallowed.
        if (!ctrl) return;
        switch (k) {
        case 'P':
            // Ctrl+P does nothing while printing is disabled. Adding Alt prints only the current
            // page.
            if (!btnPrint->Enabled()) break;
            if (alt)
                Preview->PrintCurrentPage();
            else
                btnPrint->Click();
            break;
        case 'O': btnOpen->Click(); break;
        case 'S': btnSave->Click(); break;
        case 'F': btnFind->Click(); break;
        case 'U': btnPageSetup->Click(); break;
        case 'E':
            // Ctrl+E works only while the edit-page item is visible, which the popup sets from
            // CanModifyPages.
            if (itmEditPage->Visible()) itmEditPage->Click();
            break;
        case 'M':
            btnMagnifier->SetDown(!btnMagnifier->Down());
            // Down is flipped by hand and the handler called directly, so the preview and
            // LastMagnifier follow just as on a mouse click.
            btnMagnifier->OnClick(btnMagnifier);
            break;
        case '1': btn100->Click(); break;
        case '2': btnOnePage->Click(); break;
        case '3': btnPageWidth->Click(); break;
        // Two pages has no button of its own, so the zoom is stored here.
        case '4':
            Preview->TwoPages();
            remember();
            break;
        case 'G':
            edtPageNo->SetFocus();
            edtPageNo->SelectAll();
            break;
        default: break; // other Ctrl keys are eaten
        }
    }
    // Every key that reaches this point is consumed.
    k = 0;
}

// ------------------------------------------------------------ search dialog

TRMPreviewSearchForm::TRMPreviewSearchForm(TComponent* owner) : TForm(owner) {
    SetName("RMPreviewSearchForm");
    SetCaption("查找文本");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(170);
    RMSetDialogFont(Font());
    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(this);
    Label1->SetCaption("待查文本(&F)");
    Label1->SetBounds(10, 14, 80, 16);
    edtSearchTxt = new TEdit(this);
    edtSearchTxt->SetName("edtSearchTxt");
    edtSearchTxt->SetParent(this);
    edtSearchTxt->SetBounds(92, 10, 198, 21);
    Label1->SetFocusControl(edtSearchTxt);
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetCaption("选项");
    GroupBox1->SetBounds(10, 40, 135, 80);
    chkCaseSensitive = new TCheckBox(this);
    chkCaseSensitive->SetName("chkCaseSensitive");
    chkCaseSensitive->SetParent(GroupBox1);
    chkCaseSensitive->SetCaption("大小写敏感");
    chkCaseSensitive->SetBounds(10, 22, 120, 20);
    chkWholewords = new TCheckBox(this);
    chkWholewords->SetName("chkWholewords");
    chkWholewords->SetParent(GroupBox1);
    chkWholewords->SetCaption("全字匹配");
    chkWholewords->SetBounds(10, 48, 120, 20);
    GroupBox2 = new TGroupBox(this);
    GroupBox2->SetName("GroupBox2");
    GroupBox2->SetParent(this);
    GroupBox2->SetCaption("起点");
    GroupBox2->SetBounds(155, 40, 135, 80);
    rdbFromFirst = new TRadioButton(this);
    rdbFromFirst->SetName("rdbFromFirst");
    rdbFromFirst->SetParent(GroupBox2);
    rdbFromFirst->SetCaption("首页");
    rdbFromFirst->SetBounds(10, 22, 110, 20);
    // Searches start from the first page unless the user picks the current one.
    rdbFromFirst->SetChecked(true);
    rdbFromCursor = new TRadioButton(this);
    rdbFromCursor->SetName("rdbFromCursor");
    rdbFromCursor->SetParent(GroupBox2);
    rdbFromCursor->SetCaption("当前页");
    rdbFromCursor->SetBounds(10, 48, 110, 20);
    btnOK = new TButton(this);
    btnOK->SetName("btnOK");
    btnOK->SetParent(this);
    btnOK->SetCaption("确认");
    btnOK->SetBounds(134, 134, 75, 25);
    btnOK->SetDefault(true);
    // The OK and Cancel buttons carry modal results, so either one ends ShowModal with that
    // result.
    btnOK->SetModalResult(mrOk);
    btnCancel = new TButton(this);
    btnCancel->SetName("btnCancel");
    btnCancel->SetParent(this);
    btnCancel->SetCaption("取消");
    btnCancel->SetBounds(215, 134, 75, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    static const std::pair<const char*, int> kTexts[] = {
        {"Label1", 45001},         {"GroupBox1", 45002},    {"chkCaseSensitive", 45003}, {"chkWholewords", 45377},
        {"GroupBox2", 45004},      {"rdbFromFirst", 45005}, {"rdbFromCursor", 45006},    {"btnOK", 47000},
        {"btnCancel", 47001},
    };
    // The numbered texts go on after every control exists, because RMSetStrProp is given the
    // components that FindComponent looks up by name.
    RMSetStrProp(this, "Caption", 45000);
    for (auto& [name, id] : kTexts) RMSetStrProp(FindComponent(name), "Caption", id);
}

void TRMPreviewSearchForm::DoShow() {
    TForm::DoShow();
    if (edtSearchTxt->CanFocus()) edtSearchTxt->SetFocus();
    // The previous search text is selected, so typing replaces it.
    edtSearchTxt->SelectAll();
}

// ------------------------------------------------------------ progress window

TRMProgressForm::TRMProgressForm(TComponent* owner) : TForm(owner) {
    SetName("RMProgressForm");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(278);
    SetClientHeight(106);
    RMSetDialogFont(Font());
    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(this);
    Label1->SetAutoSize(false);
    Label1->SetAlignment(taCenter);
    // Label1 carries the changing progress line, centred across the window; Label2 is cleared on
    // each Execute.
    Label1->SetBounds(20, 16, 237, 16);
    Label1->SetCaption("1");
    Label2 = new TLabel(this);
    Label2->SetName("Label2");
    Label2->SetParent(this);
    Label2->SetAutoSize(false);
    Label2->SetAlignment(taCenter);
    Label2->SetBounds(20, 38, 237, 16);
    Label2->SetCaption(" ");
    btnCancel = new TButton(this);
    btnCancel->SetName("btnCancel");
    btnCancel->SetParent(this);
    btnCancel->SetCaption("取消");
    RMSetStrProp(btnCancel, "Caption", 47001);
    btnCancel->SetBounds(101, 68, 75, 25);
    btnCancel->SetCancel(true);
    btnCancel->OnClick = [this](TObject*) {
        // report_ is null until Execute, so a click before then only closes the dialog. Otherwise
        // it flags the report to stop, and the work loop checks that flag.
        if (report_) report_->Terminated = true;
        SetModalResult(mrCancel);
    };
}

TModalResult TRMProgressForm::Execute(TRMReport* report) {
    // The report is remembered here because both the Cancel handler and the stop check read
    // report_.
    report_ = report;
    Label2->SetCaption("");
    // OnWork runs while the dialog is up; the third argument reports true once the report has been
    // told to terminate.
    return ShowModalRunning(
        this, [this] { if (OnWork) OnWork(this); }, [this] { return report_ && report_->Terminated; });
}

std::string RMProgressText(const TRMReport& report, int pageNo) {
    // Two outcomes: during a double-pass report's first pass, the line shows only the page number.
    // In any other pass, it shows the page, plus the total on a double pass. For example, page 3
    // of a final pass with TotalPages 12 shows both 3 and 12.
    if (report.DoublePass && !report.FinalPass) return "进行第一次处理:  " + std::to_string(pageNo);
    std::string t = "正在处理页:  " + std::to_string(pageNo);
    // The final pass of two knows how many pages there will be.
    if (report.DoublePass) t += " 从 " + std::to_string(report.TotalPages);
    return t;
}

TRMProgressRunner RMProgressRunner = [](TRMReport* report, const std::string& caption,
                                        const std::function<void()>& work) {
    TRMProgressForm f(nullptr);
    f.SetCaption(caption);
    // The line changes with every page, and a page of a plain list is built
    // in less time than the line takes to paint: the line always holds the
    // page being built, but is painted at most every 100 ms (the first page
    // at once), which an eye still sees count on. Input goes through on
    // every page all the same, so Cancel is honoured between pages.
    using Clock = std::chrono::steady_clock;
    constexpr auto kPaintEvery = std::chrono::milliseconds(100);
    // painted starts 100 ms in the past, so the very first line is painted at once.
    Clock::time_point painted = Clock::now() - kPaintEvery;
    bool unpainted = false;
    auto paintIfDue = [&] {
        // Nothing pending, or the last paint too recent, means this returns. For pages arriving at
        // 0, 30, 60 and 110 ms, the first is painted, 30 and 60 are held, and 110 paints the
        // newest text.
        if (!unpainted || Clock::now() - painted < kPaintEvery) return;
        // Turning updates back on lets the caption set while they were off show.
        f.Label1->SetUpdatesEnabled(true);
        painted = Clock::now();
        unpainted = false;
    };
    auto setLine = [&](const std::string& text) {
        // Updates are turned off only when the first held line arrives, not again for each later
        // one.
        if (!unpainted) f.Label1->SetUpdatesEnabled(false);
        unpainted = true;
        f.Label1->SetCaption(text);
        paintIfDue();
    };
    // Each previous handler is saved and called from its wrapper, so hooks the caller set still
    // run during the job.
    auto before = report->OnProgress;
    auto beforePage = report->OnBeginPage;
    // The line names the page being built, as each one starts.
    report->OnBeginPage = [&](int pageIndex) {
        setLine(RMProgressText(*report, pageIndex + 1));
        if (beforePage) beforePage(pageIndex);
    };
    report->OnProgress = [&](int pageNo) {
        // Printing and export name the page just done.
        if (!report->ProgressStatus.empty()) setLine(report->ProgressStatus + "  " + std::to_string(pageNo));
        if (before) before(pageNo);
        // Cancel is pressed between pages; a line held back while the
        // last page took long is painted now.
        paintIfDue();
        Application->ProcessMessages();
    };
    auto beforeText = report->OnProgressText;
    report->OnProgressText = [&](const std::string& text) {
        setLine(text);
        if (beforeText) beforeText(text);
        paintIfDue();
        Application->ProcessMessages();
    };
    // Between pages too: a script's loop or a long word wrapped may keep
    // a page from ending for minutes.
    auto beforeInput = report->OnLetInputThrough;
    report->OnLetInputThrough = [&] {
        if (beforeInput) beforeInput();
        paintIfDue();
        Application->ProcessMessages();
    };
    f.OnWork = [&](TRMProgressForm*) { work(); };
    // This is declared after every local the wrappers capture, so it runs first when the scope
    // ends, even on an exception. The report's handlers are back to the saved ones before those
    // locals go away.
    ScopeExit restore([&] {
        report->OnProgress = before;
        report->OnBeginPage = beforePage;
        report->OnProgressText = beforeText;
        report->OnLetInputThrough = beforeInput;
    });
    // The job runs inside Execute's modal loop through OnWork.
    f.Execute(report);
};

// ---------------------------------------------------------------- report entry points

void TRMReport::ShowPreparedReport() {
    // With no prepared pages, no window is opened.
    if (EMFPages.Count() == 0) return;
    auto* main = dynamic_cast<TForm*>(Application->MainForm());
    // An MDI child is used only when MDIPreview is set and the main form really is an MDI frame.
    bool mdi = MDIPreview && main && main->FormStyle() == fsMDIForm;
    if (!ModalPreview || mdi) {
        // A window that stays open beside the program: the report owns it
        // and it frees itself when closed.
        auto* f = new TRMPreviewForm(this, this);
        f->FreeOnClose = true;
        f->Preview->InitialDir = PreviewInitialDir;
        if (mdi) {
            f->SetFormStyle(fsMDIChild);
            f->SetWindowState(wsNormal);
        }
        f->Show();
        return;
    }
    // The modal form lives on the stack with no owner and is destroyed when this returns.
    TRMPreviewForm f(nullptr, this);
    f.Preview->InitialDir = PreviewInitialDir;
    f.ShowModal();
    // DoClose does not clear the flag for a modal window, so it is cleared here after ShowModal
    // returns.
    PreviewOpened = false;
}

void TRMReport::ShowReport() {
    // The preview opens only when PrepareReport succeeds.
    if (PrepareReport()) ShowPreparedReport();
}

bool RMShowReportFile(const std::string& path, int mode, TComponent* owner,
                      const std::map<std::string, Variant>& variables) {
    TRMReport r(owner);
    // Variable names are stored upper-cased, so a caller's "total" and "Total" end up under the
    // same key.
    for (auto& [k, v] : variables) r.Variables[UpperCase(k)] = v;
    // On a failed load, the user is told only when the file is missing, and false is returned
    // either way.
    if (!r.LoadFromFile(path)) {
        if (!FileExists(r.FileName)) ShowMessage("报表文件不存在：" + r.FileName);
        return false;
    }
    // Mode 1 prints directly; any other value previews.
    if (mode == 1) {
        r.PrintReport();
    } else {
        r.ShowReport();
    }
    return true;
}
