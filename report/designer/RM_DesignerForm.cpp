/*
 * Builds and runs the report designer window: menus, toolbars, rulers, inspector, page tabs and
 * the page control, all wired to the design surface (Surface) and the undo history (History)
 * through their On... callbacks. ShowModal attaches the report through Attach, either as a whole
 * report (FullDesigner) or as one built page of the preview, and SetCurPage puts a page on the
 * surface. Callers set curPage_ to -1 before SetCurPage when the same page must be loaded again.
 * Edits record an undo step before the model changes and call SetReportModified after, which also
 * enables Save. The destructor writes the settings back and restores the global restrictions and
 * band-title flag taken at construction.
 */
#include "report/designer/RM_DesignerForm.h"

#include "Shell.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "Dialogs.h"
#include "report/designer/RM_BandEditors.h"
#include "designkit/DesignKit.h"
#include "designkit/DesignKeys.h"
#include "designkit/DesignMenus.h"
#include "designkit/InspectorRows.h"
#include "Region.h"
#include "Gbk.h"
#include "Classes.h"
#include "Registry.h"
#include "report/designer/RM_DesOptions.h"
#include "report/designer/RM_DesignerGlyphs.h"
#include "report/designer/RM_BandEditor.h"
#include "report/designer/RM_DictForm.h"
#include "report/designer/RM_FieldsForm.h"
#include "report/designer/RM_NewReport.h"
#include "report/designer/RM_PageOptions.h"
#include "report/designer/RM_GroupEditor.h"
#include "report/designer/RM_ReportExprSource.h"
#include "report/designer/RM_VBandEditor.h"
#include "report/toolkit/RM_Common.h"
#include "SysUtils.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Utils.h"

namespace {

// The part after the last '/', or the whole path when it has none; for example "/a/b/r.rmf" gives
// "r.rmf".
std::string NamePart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The engine names a report never saved "Untitled", and the handlers of
// the designer component are given that name; the person reads the
// designer's own.
std::string ShownName(const std::string& engineName) {
    // An empty name and "Untitled" in any letter case both become the designer's own untitled
    // name.
    return engineName.empty() || SameText(engineName, "Untitled") ? RMLoadStr(47209) : engineName;
}
// The reverse of ShownName: only the exact shown untitled text turns back into "Untitled", and any
// other name passes through unchanged.
std::string EngineName(const std::string& shown) { return shown == RMLoadStr(47209) ? "Untitled" : shown; }

} // namespace

// ------------------------------------------------------------ surface

// A report page's printable area.
void TRMDesignerPage::PaintEdges(TCanvas* c, TRMPage* page) {
    c->Rectangle(page->PrintableLeft(), page->PrintableTop(), page->GetPrintableRight(), page->GetPrintableBottom());
}

// ------------------------------------------------------------ window

TRMDesignerForm::TRMDesignerForm(bool fullDesigner) : TForm(nullptr), TRMReportDesigner(fullDesigner) {
    SetName("RMDesignerForm");
    // The restrictions in force on entry are kept, so that LockControls can toggle against them
    // and the destructor can put them back.
    savedRestrictions_ = RMDesignerRestrictions;
    // Bands show their captions in a tab above them while designing, out
    // of the way of the objects that stand at the band's left.
    savedBandTitles_ = std::exchange(RMShowBandTitles, true);
    // Only the controls are made here; the report is attached later, in ShowModal.
    build();
}

TRMDesignerForm::~TRMDesignerForm() {
    closeDialogWindow();
    // Settings are written only if LoadSettings ran, so a window that never showed does not
    // overwrite the stored settings with its defaults.
    if (settingsLoaded_) SaveSettings();
    // The hooks capture this window, so they are emptied before it goes.
    RMEditorHooks = TRMEditorHooksRec{};
    RMDesignerRestrictions = savedRestrictions_;
    RMShowBandTitles = savedBandTitles_;
    Surface.SetPage(nullptr);
}

void TRMDesignerForm::build() {
    // The controls are made in order. The callbacks of the surface and the history are connected
    // at the end, once every member they use exists.
    MainMenu1 = openDesignerWindow();
    const designkit::TMenuAdder item{this};
    auto* barFile = item(MainMenu1->Items(), "barFile", "文件(&F)", 0, nullptr);
    padFileNew = item(barFile, "padFileNew", "新建(&N)...", ShortCut('N', TShiftState{ssCtrl}),
                      [this] { FileNewFromTemplate(); });
    padFileOpen =
        item(barFile, "padFileOpen", "打开(&O)...", ShortCut('O', TShiftState{ssCtrl}), [this] { FileOpen(); });
    padFileSave = item(barFile, "padFileSave", "保存(&S)", ShortCut('S', TShiftState{ssCtrl}), [this] { Save(); });
    padFileSaveAs = item(barFile, "padFileSaveAs", "另存为(&a)...", 0, [this] { FileSaveAs(); });
    item(barFile, "N7", "-", 0, nullptr);
    padVarList = item(barFile, "padVarList", "数据字典(&D)...", 0, [this] {
        if (!RMEditDictionary(report_)) return;
        RefreshInsertFields();
        SetReportModified(true);
    });
    // A dictionary read in changes the report as much as one edited.
    LoadDictionary1 = item(barFile, "LoadDictionary1", "引入数据字典...", 0, [this] {
        if (!(RMDesignerRestrictions & RMdrDontLoadReport) && RMImportDictionary(report_, false))
            SetReportModified(true);
    });
    MergeDictionary1 = item(barFile, "MergeDictionary1", "合并数据字典...", 0, [this] {
        if (!(RMDesignerRestrictions & RMdrDontLoadReport) && RMImportDictionary(report_, true))
            SetReportModified(true);
    });
    SaveAsDictionary1 = item(barFile, "SaveAsDictionary1", "导出数据字典...", 0, [this] {
        if (!(RMDesignerRestrictions & RMdrDontSaveReport)) RMExportDictionary(report_, FileName);
    });
    item(barFile, "N8", "-", 0, nullptr);
    padPageSetup = item(barFile, "padPageSetup", "页面设置(&P)...", 0, [this] { PageOptions(); });
    padPreview = item(barFile, "padPreview", "打印预览(&V)...", ShortCut('P', TShiftState{ssCtrl}),
                      [this] { DesignerPreview(); });
    padPrint = item(barFile, "padPrint", "打印(&R)", 0, [this] { PrintNow(); });
    item(barFile, "N1", "-", 0, nullptr);
    padFileProperty = item(barFile, "padFileProperty", "属性...", 0, [this] { EditReportProperty(); });
    item(barFile, "N5", "-", 0, nullptr);
    // Nine hidden recent-file items. UpdateRecentFiles shows and captions as many as there are
    // entries, and each item knows its own slot i.
    for (int i = 0; i < 9; ++i) {
        itmFileFile[i] = item(barFile, ("itmFileFile" + std::to_string(i + 1)).c_str(), "", 0, nullptr);
        itmFileFile[i]->SetTag(i + 1);
        itmFileFile[i]->SetVisible(false);
        // A click opens entry i only if the list still has that entry and the file still exists on
        // disk.
        itmFileFile[i]->OnClick = [this, i](TObject*) {
            if (i < int(RecentFiles.size()) && FileExists(RecentFiles[size_t(i)])) FileOpen(RecentFiles[size_t(i)]);
        };
    }
    NRecent = item(barFile, "NRecent", "-", 0, nullptr);
    NRecent->SetVisible(false);
    padExit = item(barFile, "padExit", "退出(&X)", 0, [this] { Close(); });
    auto* barEdit = addEditMenu("barEdit", {&padUndo, "padUndo", "撤消(&U)"}, {&padRedo, "padRedo", "重做(&R)"}, "N2");
    padCut = item(barEdit, "padCut", "剪切(&T)", ShortCut('X', TShiftState{ssCtrl}), [this] { CutSelection(); });
    padCopy = item(barEdit, "padCopy", "复制(&C)", ShortCut('C', TShiftState{ssCtrl}), [this] { CopySelection(); });
    padPaste = item(barEdit, "padPaste", "粘贴(&P)", ShortCut('V', TShiftState{ssCtrl}), [this] { PasteClipboard(); });
    padDelete =
        item(barEdit, "padDelete", "删除(&D)", ShortCut(VK_DELETE, TShiftState{ssCtrl}), [this] { DeleteSelection(); });
    padSelectAll =
        item(barEdit, "padSelectAll", "全选(&A)", ShortCut('A', TShiftState{ssCtrl}), [this] { SelectAll(); });
    padEdit = item(barEdit, "padEdit", "编辑(&E)...", 0, [this] { EditSelected(nullptr); });
    item(barEdit, "N3", "-", 0, nullptr);
    padBringtoFront = item(barEdit, "padBringtoFront", "放在最前面", 0, [this] {
        Surface.BringToFront();
        RepaintPage();
    });
    padSendtoBack = item(barEdit, "padSendtoBack", "放到最后面", 0, [this] {
        Surface.SendToBack();
        RepaintPage();
    });
    item(barEdit, "N6", "-", 0, nullptr);
    padNewPage = item(barEdit, "padNewPage", "添加页", 0, [this] { AddReportPage(); });
    padNewForm = item(barEdit, "padNewForm", "添加对话框", 0, [this] { AddDialogPage(); });
    padDeletePage = item(barEdit, "padDeletePage", "删除页(&R)", 0, [this] { DeletePageCommand(); });
    item(barEdit, "N9", "-", 0, nullptr);
    InplaceEdit1 = item(barEdit, "InplaceEdit1", "就地编辑", ShortCut(VK_RETURN, TShiftState{ssCtrl}), [this] {
        // In-place editing needs exactly one selected object whose restrictions allow editing its
        // text.
        const auto sel = Surface.Selection();
        if (sel.size() == 1 && !(sel.front()->Restrictions & rsDontEditMemo)) StartInplaceEdit(sel.front());
    });
    item(barEdit, "N4", "-", 0, nullptr);
    itmEditLockControls = item(barEdit, "itmEditLockControls", "锁定对象", 0, [this] { LockControls(); });
    auto* barTools = item(MainMenu1->Items(), "barTools", "工具(&T)", 0, nullptr);
    padSetToolbar = item(barTools, "padSetToolbar", "工具栏(&T)", 0, nullptr);
    // Each item shows and hides its toolbar; the checks follow what shows
    // when the menu opens.
    auto toggle = [this, &item](TMenuItem*& it, const char* name, const char* caption, std::function<TControl*()> bar) {
        // Each toolbar item starts checked. The bar is looked up through the lambda at click time,
        // because several bars are made only further down (by buildPropertyToolbars,
        // buildObjectBar and buildAddinTools).
        it = item(padSetToolbar, name, caption, 0, nullptr);
        it->SetChecked(true);
        TMenuItem* self = it;
        it->OnClick = [self, bar](TObject*) {
            self->SetChecked(!self->Checked());
            bar()->SetVisible(self->Checked());
        };
    };
    toggle(Pan2, "Pan2", "常用", [this] { return static_cast<TControl*>(ToolbarStandard); });
    toggle(Pan3, "Pan3", "文本(&T)", [this] { return static_cast<TControl*>(ToolbarEdit); });
    toggle(Pan1, "Pan1", "边框", [this] { return static_cast<TControl*>(ToolbarBorder); });
    toggle(Pan4, "Pan4", "对象(&O)", [this] { return static_cast<TControl*>(ToolbarComponent); });
    toggle(Pan6, "Pan6", "对齐调色板", [this] { return static_cast<TControl*>(ToolbarAlign); });
    toggle(Pan8, "Pan8", "大小调色板", [this] { return static_cast<TControl*>(ToolbarSize); });
    toggle(Pan7, "Pan7", "工具箱(&l)", [this] { return static_cast<TControl*>(ToolBarAddinTools); });
    // F11 toggles the inspector; ShowInspector keeps the check and the visibility together.
    Pan5 = item(padSetToolbar, "Pan5", "对象查看器(&I)", VK_F11, [this] { ShowInspector(!Pan5->Checked()); });
    Pan5->SetChecked(true);
    // Opening the submenu reads every bar's visibility again, so the checks follow what actually
    // shows and not only the last click on these items.
    padSetToolbar->OnClick = [this](TObject*) {
        Pan2->SetChecked(ToolbarStandard->Visible());
        Pan3->SetChecked(ToolbarEdit->Visible());
        Pan1->SetChecked(ToolbarBorder->Visible());
        Pan4->SetChecked(ToolbarComponent->Visible());
        Pan6->SetChecked(ToolbarAlign->Visible());
        Pan8->SetChecked(ToolbarSize->Visible());
        Pan7->SetChecked(ToolBarAddinTools->Visible());
        Pan9->SetChecked(InsertFieldsWindow && InsertFieldsWindow->Visible());
    };
    padAddTools = item(barTools, "padAddTools", "工具箱(&l)", 0, nullptr);
    padAddTools->SetEnabled(false);
    padOptions = item(barTools, "padOptions", "选项(&O)...", 0, [this] { ShowOptions(); });
    auto* barHelp = item(MainMenu1->Items(), "barHelp", "帮助(&H)", 0, nullptr);
    item(barHelp, "padHelp", "帮助主题(&C)", VK_F1, [] {
        // The help file beside the program, as the program's other help
        // commands look for theirs; a missing one is said in one box.
        TRMDesigner* comp = RMDesignerComp();
        // The help file is the designer component's HelpFile, or rmuser.hlp when there is no
        // component. When HelpTarget finds nothing, a box names the path that was looked for.
        const std::string command = "HH.exe " + (comp ? comp->HelpFile : std::string("rmuser.hlp"));
        if (HelpTarget(command).empty())
            Application->MessageBox("帮助文件不存在：" + HelpFilePath(command), "信息", MB_OK | MB_ICONINFORMATION);
        else
            WinExecHelp(command);
    });
    item(barHelp, "N10", "-", 0, nullptr);
    item(barHelp, "padAbout", "关于(&A)...", 0, [] {});
    SetMenu(MainMenu1);

    Dock971 = new TDock97(this, dpTop);
    Dock971->SetName("Dock971");
    Dock971->SetParent(this);
    // Each button shows its command's picture, the hint its words.
    auto button = [this](TToolbar97* tb, const char* name, const std::string& picture, const std::string& hint,
                         std::function<void()> run) {
        // The caption stays empty, so the button shows its picture only and the hint carries its
        // words.
        TToolbarButton97* b = addToolbarButton(tb, name, "", hint);
        RMShowButtonPicture(b, picture);
        b->OnClick = [run](TObject*) { run(); };
        return b;
    };
    ToolbarStandard = addToolbar("ToolbarStandard", "常用工具栏", 0, 0);
    button(ToolbarStandard, "BtnFileNew", "new", "新建报表", [this] { FileNewBlank(); });
    button(ToolbarStandard, "btnFileOpen", "open", "打开报表...", [this] { FileOpen(); });
    button(ToolbarStandard, "btnFileSave", "save", "保存报表", [this] { Save(); });
    addToolbarSep(ToolbarStandard);
    button(ToolbarStandard, "btnPrint", "print", "打印(&P)...", [this] { PrintNow(); });
    button(ToolbarStandard, "btnPreview", "preview", "预览报表", [this] { DesignerPreview(); });
    addToolbarSep(ToolbarStandard);
    button(ToolbarStandard, "btnCut", "cut", "剪切", [this] { CutSelection(); });
    button(ToolbarStandard, "btnCopy", "copy", "复制", [this] { CopySelection(); });
    button(ToolbarStandard, "btnPaste", "paste", "粘贴", [this] { PasteClipboard(); });
    addToolbarSep(ToolbarStandard);
    // Redo stands before Undo.
    button(ToolbarStandard, "btnRedo", "redo", "重做取消的操作", [this] { Redo(); });
    button(ToolbarStandard, "btnUndo", "undo", "取消最后一次操作", [this] { Undo(); });
    addToolbarSep(ToolbarStandard);
    button(ToolbarStandard, "btnBringToFront", "bringToFront", "放在最前面", [this] {
        Surface.BringToFront();
        RepaintPage();
    });
    button(ToolbarStandard, "btnSendToBack", "sendToBack", "放到最后面", [this] {
        Surface.SendToBack();
        RepaintPage();
    });
    button(ToolbarStandard, "btnSelectAll", "selectAll", "全选", [this] { SelectAll(); });
    addToolbarSep(ToolbarStandard);
    button(ToolbarStandard, "btnAddPage", "addPage", "添加页", [this] { AddReportPage(); });
    button(ToolbarStandard, "btnAddForm", "addDialog", "添加对话框", [this] { AddDialogPage(); });
    button(ToolbarStandard, "btnDeletePage", "deletePage", "删除页", [this] { DeletePageCommand(); });
    button(ToolbarStandard, "btnPageSetup", "pageOptions", "页面设置", [this] { PageOptions(); });
    addToolbarSep(ToolbarStandard);
    // GB1 and GB2 each have a group of their own with AllowAllUp, so each toggles alone; their
    // handlers read Down after the click has flipped it.
    GB1 = button(ToolbarStandard, "GB1", "grid", "栅格", [this] { SetGridShow(GB1->Down()); });
    GB1->GroupIndex = 1;
    GB1->AllowAllUp = true;
    GB1->SetTag(55);
    GB2 = button(ToolbarStandard, "GB2", "alignToGrid", "栅格对齐", [this] { SetGridAlign(GB2->Down()); });
    GB2->GroupIndex = 2;
    GB2->AllowAllUp = true;
    GB2->SetTag(56);
    GB3 = button(ToolbarStandard, "GB3", "fitToGrid", "匹配栅格", [this] { FitToGrid(); });
    GB3->SetTag(57);
    addToolbarSep(ToolbarStandard);
    button(ToolbarStandard, "btnExit", "close", "关闭设计器", [this] { Close(); });

    // Shown only on a built page: its place among the built pages.
    ToolbarModifyPrepared = addToolbar("ToolbarModifyPrepared", "编辑预览页", 4, 0);
    ToolbarModifyPrepared->SetVisible(false);
    // This bar alone shows its words beside the pictures.
    auto stepButton = [this](const char* name, const std::string& caption, const std::string& picture,
                             std::function<void()> run) {
        // The words serve both as the caption and as the hint, unlike the other bars' buttons.
        TToolbarButton97* b = addToolbarButton(ToolbarModifyPrepared, name, caption, caption);
        RMShowButtonPicture(b, picture, 60);
        b->OnClick = [run](TObject*) { run(); };
        return b;
    };
    // The four step buttons move among report_->EMFPages, from 0 to Count() - 1, and do nothing at
    // the end they already stand on.
    stepButton("btnModifyPreviedFirst", "首页", "firstPage", [this] {
        if (PreparedPageNo != 0) GoToPreparedPage(0);
    });
    stepButton("btnModifyPreviedPrev", "上一页", "prevPage", [this] {
        if (PreparedPageNo > 0) GoToPreparedPage(PreparedPageNo - 1);
    });
    edtPreparedPage = new TEdit(this);
    edtPreparedPage->SetName("edtPreparedPage");
    edtPreparedPage->SetParent(ToolbarModifyPrepared);
    edtPreparedPage->SetBounds(0, 0, 64, 22);
    edtPreparedPage->SetText("1");
    // Enter applies the typed page number. The key is cleared so that the form's own key handling
    // does not act on it as well.
    edtPreparedPage->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_RETURN) {
            key = 0;
            preparedPageBoxEnter();
        }
    };
    stepButton("btnModifyPreviedNext", "下一页", "nextPage", [this] {
        if (report_ && PreparedPageNo < report_->EMFPages.Count() - 1) GoToPreparedPage(PreparedPageNo + 1);
    });
    stepButton("btnModifyPreviedLast", "尾页", "lastPage", [this] {
        if (report_ && PreparedPageNo != report_->EMFPages.Count() - 1) GoToPreparedPage(report_->EMFPages.Count() - 1);
    });
    // The button's state is copied to AutoSaveDown, which formCloseQuery reads to store a built
    // page without asking.
    btnAutoSave = stepButton("btnAutoSave", "自动保存", "autoSave",
                             [this] { AutoSaveDown = btnAutoSave->Down(); });
    btnAutoSave->GroupIndex = 1;
    btnAutoSave->AllowAllUp = true;

    buildPropertyToolbars();
    ToolbarAlign = addToolbar("ToolbarAlign", "对齐工具栏", 2, 400);
    const struct {
        const char* name;
        const char* picture;
        const char* hint;
        TRMAlignTool tool;
        bool sepAfter;
    } aligns[] = {
        {"btnAlignLeft", "alignLeft", "左端对齐", atLeft, false},
        {"btnAlignHCenter", "alignHCenter", "水平居中", atHCenter, false},
        {"btnAlignRight", "alignRight", "右端对齐", atRight, false},
        {"btnAlignTop", "alignTop", "顶端对齐", atTop, false},
        {"btnAlignVCenter", "alignVCenter", "垂直居中", atVCenter, false},
        {"btnAlignBottom", "alignBottom", "底端对齐", atBottom, true},
        {"btnAlignHSE", "spreadAcross", "水平平均分布各列", atHSpread, false},
        {"btnAlignVSE", "spreadDown", "垂直平均分布各列", atVSpread, true},
        {"btnAlignHWCenter", "alignWindowHCenter", "窗口水平居中", atHWCenter, false},
        {"btnAlignVWCenter", "alignWindowVCenter", "窗口垂直居中", atVWCenter, true},
        {"btnAlignLeftRight", "alignLeftRight", "水平首尾相连", atLeftRight, false},
        {"btnAlignTopBottom", "alignTopBottom", "垂直首尾相连", atTopBottom, false},
    };
    // tool is copied on each pass, so every button keeps its own tool; sepAfter puts a separator
    // after a row, splitting the bar into groups.
    for (const auto& a : aligns) {
        const TRMAlignTool tool = a.tool;
        button(ToolbarAlign, a.name, a.picture, a.hint, [this, tool] { AlignTool(tool); });
        if (a.sepAfter) addToolbarSep(ToolbarAlign);
    }
    ToolbarSize = addToolbar("ToolbarSize", "大小调色板", 2, 900);
    const struct {
        const char* name;
        const char* picture;
        const char* hint;
        TRMSizeTool tool;
    } sizes[] = {
        {"btnSetWidthToMin", "widthToMin", "缩放宽度到最小", stWidthToMin},
        {"btnSetWidthToMax", "widthToMax", "缩放宽度到最大", stWidthToMax},
        {"btnSetHeightToMin", "heightToMin", "缩放高度到最小", stHeightToMin},
        {"btnSetHeightToMax", "heightToMax", "缩放高度到最大", stHeightToMax},
    };
    for (const auto& z : sizes) {
        const TRMSizeTool tool = z.tool;
        button(ToolbarSize, z.name, z.picture, z.hint, [this, tool] { SizeTool(tool); });
    }
    // Grid show and grid align start down; LoadSettings later sets both again from the stored
    // values.
    GB1->SetDown(true);
    GB2->SetDown(true);
    // addToolbar locked each bar's layout while its buttons were added; it is unlocked once the
    // bars are filled.
    for (TToolbar97* tb : {ToolbarStandard, ToolbarAlign, ToolbarSize}) tb->UnlockLayout();

    buildObjectBar();

    StatusBar1 = addStatusBar(RMLoadStr(47330));

    // The inspector docks at the right; the top and bottom are the
    // toolbars'.
    Dock973 = new TDock97(this, dpRight);
    Dock973->SetName("Dock973");
    Dock973->SetParent(this);
    Inspector = new TRMInspForm(this);
    Inspector->SetDockedTo(Dock973);
    // Row edits go to applyInspectorRow, and a name chosen from the inspector's object list
    // selects that object.
    Inspector->OnModify = [this](int i) { InspectorModified(i); };
    Inspector->OnEditPageScript = [this] { EditPageScript(); };
    Inspector->OnObjectChosen = [this](const std::string& n) { SelectObjectByName(n); };
    Inspector->OnGetObjects = [this](std::vector<std::string>& names) { ListObjectNames(names); };
    // The same split position is the default that LoadSettings falls back on.
    Inspector->SetSplitPos(75);
    // Its own close button hides it as F11 does.
    Inspector->OnClose = [this](TObject*) { Pan5->SetChecked(false); };

    // The tabs get a test that tells whether an in-place editor is open.
    Tab1 = addPageTabs([this] { return inplaceEditor_ != nullptr; });

    Panel2 = new TPanel(this);
    Panel2->SetName("Panel2");
    Panel2->SetParent(Tab1);
    Panel2->SetAlign(alClient);
    Panel2->SetBevelOuter(bvLowered);
    Panel2->SetCaption("");
    // The rulers start where the page does: the horizontal one right of
    // the vertical one's strip.
    pnlHorizontalRuler = new TPanel(this);
    pnlHorizontalRuler->SetName("pnlHorizontalRuler");
    pnlHorizontalRuler->SetParent(Panel2);
    pnlHorizontalRuler->SetAlign(alTop);
    pnlHorizontalRuler->SetHeight(23);
    pnlHorizontalRuler->SetBevelOuter(bvNone);
    pnlHorizontalRuler->SetCaption("");
    pnlVerticalRuler = new TPanel(this);
    pnlVerticalRuler->SetName("pnlVerticalRuler");
    pnlVerticalRuler->SetParent(Panel2);
    pnlVerticalRuler->SetAlign(alLeft);
    pnlVerticalRuler->SetWidth(23);
    pnlVerticalRuler->SetBevelOuter(bvNone);
    pnlVerticalRuler->SetCaption("");
    HorzRuler = new TRMDesignerRuler(this);
    HorzRuler->SetName("HorzRuler");
    HorzRuler->SetParent(pnlHorizontalRuler);
    VertRuler = new TRMDesignerRuler(this);
    VertRuler->SetName("VertRuler");
    VertRuler->SetParent(pnlVerticalRuler);
    VertRuler->SetOrientation(1);
    // The horizontal ruler starts at the vertical strip's width, and its width is kept at least 1.
    // Example: a 300-px panel with a 23-px strip gives a ruler at x 23 that is 277 wide.
    pnlHorizontalRuler->OnResize = [this](TObject*) {
        HorzRuler->SetBounds(pnlVerticalRuler->Width(), 0,
                             std::max(1, pnlHorizontalRuler->Width() - pnlVerticalRuler->Width()),
                             pnlHorizontalRuler->Height());
    };
    pnlVerticalRuler->OnResize = [this](TObject*) {
        VertRuler->SetBounds(0, 0, pnlVerticalRuler->Width(), pnlVerticalRuler->Height());
    };

    ScrollBox1 = addScrollBox(Panel2, clGray);
    // Scrolling shifts both rulers by the box's scroll positions, so their marks stay over the
    // page.
    WatchScrolling(ScrollBox1, [this] {
        HorzRuler->SetScrollOffset(ScrollBox1->HorzPosition());
        VertRuler->SetScrollOffset(ScrollBox1->VertPosition());
    });

    Page1 = addPageControl<TRMDesignerPage>("Page1");

    // The field tools go into the toolbars submenu and the menu that holds Select All, which is
    // the edit menu.
    buildFieldTools(padSetToolbar, padSelectAll->Parent());
    buildAddinTools(padAddTools);
    buildPagePopup();
    buildTabMenu();

    Surface.PencilCursor = crUpArrow;
    // Each request from the surface becomes a history entry for the current page and its index.
    // MadePage is handed over and cleared only with an insertion, so the step that removes the
    // sub-report again also holds its page.
    Surface.OnRecordUndo = [this](TRMUndoKind k) {
        History.RecordUndo(k, Surface.Page(), curPage_);
        // A placed sub-report's page is part of its placement.
        if (k == ukInserted && Surface.MadePage) History.OwnPages({std::exchange(Surface.MadePage, nullptr)});
    };
    // After the history changes pages, the page's index is looked up again from the surface's
    // page, since pages may have moved, and the tabs are rebuilt. Nothing happens in built-page
    // mode.
    History.OnPagesChanged = [this] {
        if (BuiltPageMode() || !Surface.Page()) return;
        curPage_ = TRMHistoryAdapter::PageIndex(Surface.Page());
        Page = Surface.Page();
        UpdatePageTabs();
    };
    // Model changes repaint the content layer; handles, the track rectangle and outlines repaint
    // only the overlay layer.
    Surface.OnRepaint = [this](const TRegion& area) { Page1->InvalidateContent(area); };
    Surface.OnOverlayChanged = [this](const TRegion& area) { Page1->InvalidateOverlay(area); };
    Surface.OnSelectionChanged = [this] { SelectionChanged(); };
    Surface.OnStatusChanged = [this] { UpdateStatus(); };
    // When the surface drops the insert tool, the first object button, the arrow, is pressed
    // again.
    Surface.OnToolReset = [this] { ObjectButtons.front()->SetDown(true); };
    Surface.OnChooseBandType = [this](bool subReportPage, TRMBandKind& kind) {
        return RMChooseBandType(Surface, subReportPage, kind);
    };
    Surface.OnError = [](const std::string& text, const std::string& caption) {
        Application->MessageBox(text, caption, MB_OK | MB_ICONERROR);
    };
    // A step pushed onto either history is offered at once, before the
    // selection says anything (an insertion records after it).
    History.OnModified = [this] {
        SetReportModified(true);
        enableHistoryCommands();
    };
    Surface.OnPagesChanged = [this] { UpdatePageTabs(); };
    Surface.OnEditText = [this](TRMView* v) { ShowMemoEditor(v); };
    Surface.OnEditObject = [this](TRMView* v) { EditSelected(v); };
    Surface.OnPageOptions = [this] { PageOptions(); };
    Surface.OnEditPageScript = [this] { EditPageScript(); };
    Surface.OnInplaceEdit = [this](TRMView* v) { StartInplaceEdit(v); };
    // A press on the page outside the editor ends in-place editing.
    Page1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { EndInplaceEdit(); };
}

void TRMDesignerForm::installEditorHooks() {
    // Filled when a report is attached, so the editors open within this window only while one is
    // attached.
    RMEditorHooks.MemoEditor = [this](TRMView* v) { ShowMemoEditor(v); };
    // A page's own script comes in on a stand-in object that carries it.
    auto script = [this](TRMView* v, TRMLines TRMView::*lines) {
        // The shared text editor edits the chosen line-list member of the view (OnBeforePrint or
        // OnAfterPrint). The report is marked changed only after OK.
        v = Hooked(v);
        if (!v || TextEditor()->ShowScriptEditor(v->*lines) != mrOk) return;
        SetReportModified(true);
        ChangeDone();
    };
    RMEditorHooks.BeforePrintScriptEditor = [=](TRMView* v) { script(v, &TRMView::OnBeforePrint); };
    RMEditorHooks.AfterPrintScriptEditor = [=](TRMView* v) { script(v, &TRMView::OnAfterPrint); };
    RMEditorHooks.DataFieldEditor = [this](TRMView*) { EditDataField(); };
    // band gives null for an object that is not a band, and that null is passed on to the editor
    // as it is.
    auto band = [this](TRMView* v) { return dynamic_cast<TRMBandView*>(Hooked(v)); };
    // Repaint and refresh only when a band editor returned mrOk.
    auto done = [this](int r) {
        if (r == mrOk) ChangeDone();
    };
    RMEditorHooks.BandDataSourceEditor = [=, this](TRMView* v) { done(RMEditBandDataSource(band(v), report_)); };
    RMEditorHooks.CrossDataSourceEditor = [=, this](TRMView* v) {
        done(RMEditCrossDataSource(band(v), Surface.Page(), report_));
    };
    RMEditorHooks.GroupEditor = [=, this](TRMView* v) { done(RMEditGroupCondition(band(v), report_, UseTableName)); };
    RMEditorHooks.TagEditor = [=, this](TRMView* v) {
        if (TRMView* tagged = Hooked(v)) done(RMEditObjectTag(tagged, report_, UseTableName));
    };
    installObjectEditorHooks();
}

TRMEditorForm* TRMDesignerForm::TextEditor() {
    // Made on first use and kept by the window for later calls.
    if (!textEditor_) textEditor_ = std::make_unique<TRMEditorForm>(nullptr);
    return textEditor_.get();
}

void TRMDesignerForm::ShowMemoEditor(TRMView* view) {
    // The object's area is repainted only after OK.
    view = Hooked(view);
    if (!view || (RMDesignerRestrictions & RMdrDontEditObj)) return;
    if (TextEditor()->ShowEditor(view) == mrOk) {
        Page1->InvalidateContent(TRegion(view->GetClipRgn(true)));
        SelectionChanged();
    }
}

void TRMDesignerForm::EditSelected(TRMView* view) {
    view = Hooked(view);
    // A sub-report shows its page rather than opening a dialog.
    if (!view || (RMDesignerRestrictions & RMdrDontEditObj) || (view->Restrictions & rsDontEditContents)) return;
    // A band's editors and the other objects' own come with their dialogs;
    // text objects open the text editor.
    if (auto* sub = dynamic_cast<TRMSubReportView*>(view)) {
        // A sub-report's contents are its page.
        SetCurPage(sub->SubPage);
    } else if (dynamic_cast<TRMMemoView*>(view)) {
        ShowMemoEditor(view);
    } else if (auto* b = dynamic_cast<TRMBandView*>(view)) {
        const TRMBandKind k = b->BandType();
        // Data bands of the three data kinds open the data-source editor, group headers the group
        // editor and cross-data bands the cross editor; other band kinds open nothing.
        if (k == bkMasterData || k == bkDetailData || k == bkSubDetailData)
            TRMEditorHooksRec::Call(&RMEditorHooks.BandDataSourceEditor, b);
        else if (k == bkGroupHeader)
            TRMEditorHooksRec::Call(&RMEditorHooks.GroupEditor, b);
        else if (k == bkCrossData)
            TRMEditorHooksRec::Call(&RMEditorHooks.CrossDataSourceEditor, b);
    } else {
        // Pictures, bar codes and add-ins bring their own dialogs.
        view->ShowEditor();
        // The area is repainted only when the page still finds this same object under its ID.
        if (Surface.Page() && Surface.Page()->FindObjectByID(view->ID) == view)
            Page1->InvalidateContent(TRegion(view->GetClipRgn(true)));
        SelectionChanged();
    }
}

void TRMDesignerForm::EditPageScript() {
    TRMPage* page = Surface.Page();
    if (!page || (RMDesignerRestrictions & RMdrDontEditPage)) return;
    // The script editor hook works on objects: a stand-in carries the
    // page's script there and back.
    TRMMemoView carrier;
    carrier.OnBeforePrint = page->Script;
    TRMEditorHooksRec::Call(&RMEditorHooks.BeforePrintScriptEditor, &carrier);
    // An unchanged script returns without marking the report changed.
    if (carrier.OnBeforePrint == page->Script) return;
    page->Script = carrier.OnBeforePrint;
    SetReportModified(true);
}

void TRMDesignerForm::PageOptions() {
    if (!report_ || !FullDesigner || (RMDesignerRestrictions & (RMdrDontEditPage | RMdrDontChangeReportOptions)))
        return;
    // Changes to the page options are shown by loading the page again from the start, below.
    if (!RMEditPageOptions(report_, Surface.Page(), UnlimitedHeight)) return;
    SetReportModified(true);
    // Shown again from the start: the paper and the height may differ.
    const int at = curPage_;
    curPage_ = -1;
    SetCurPage(at);
}

void TRMDesignerForm::EditDataField() {
    TRMView* v = Hooked(nullptr);
    if (!v || (RMDesignerRestrictions & RMdrDontEditObj) || (v->Restrictions & rsDontEditContents)) return;
    const std::string field = PickDbField("");
    // An empty pick counts as cancelling, and nothing changes.
    if (field.empty()) return;
    RecordChangeForUndo();
    v->SetPropValue("DataField", field);
    SetReportModified(true);
    Page1->InvalidateContent(TRegion(v->GetClipRgn(true)));
    SelectionChanged();
}

void TRMDesignerForm::Attach(TRMReport* report) {
    report_ = report;
    if (!report_) return;
    // In built-page mode, an out-of-range PreparedPageNo leaves report_ null, and ShowModal then
    // returns mrCancel.
    if (!FullDesigner) {
        // The built page of the preview; the caption names no file.
        if (PreparedPageNo < 0 || PreparedPageNo >= report_->EMFPages.Count()) {
            report_ = nullptr;
            return;
        }
        FileName = RMLoadStr(47209);
        SetCaption("设计器 - " + FileName);
        ToolbarModifyPrepared->SetVisible(true);
        btnAutoSave->SetDown(AutoSaveDown);
        takeBuiltPage(PreparedPageNo);
        installEditorHooks();
        enableCommands();
        return;
    }
    // For a whole report: the history starts empty, a report without pages gets one, the first
    // page is shown, and the modified flag comes from the report.
    FileName = ShownName(report_->FileName);
    if (report_->Pages.Count() == 0) report_->Pages.Add();
    History.Clear();
    SetCaption("设计器 - " + NamePart(FileName));
    curPage_ = -1;
    SetCurPage(0);
    SetReportModified(report_->Modified);
    installEditorHooks();
}

int TRMDesignerForm::ShowModal() {
    // Each window starts its texts in the default face and size; the
    // other attributes chosen last stay from window to window.
    Surface.DefaultFontName = "宋体";
    // Recent files are read as File1 upward and stop at the first empty entry.
    Surface.DefaultFontSize = 10;
    if (FullDesigner) {
        TRegIniFile ini(RMRegRootKey);
        for (int i = 1; i <= 9; ++i) {
            const std::string f = ini.ReadString("Last Open Files", "File" + std::to_string(i), "");
            if (f.empty()) break;
            RecentFiles.push_back(f);
        }
        // A report with nothing in it opens the last file when asked to.
        if (CurReport && CurReport->Pages.Count() == 0 && !RecentFiles.empty() &&
            ini.ReadBool("Form\\" + Name(), "AutoOpenLastFile", false))
            CurReport->LoadFromFile(RecentFiles.front());
    }
    Attach(CurReport);
    if (!report_) return mrCancel;
    LoadSettings();
    UpdateRecentFiles();
    const int r = TForm::ShowModal();
    closeDialogWindow();
    // The engine gets the file name back in its own form, so an untitled report stays "Untitled"
    // there.
    if (FullDesigner) report_->FileName = EngineName(FileName);
    Surface.SetPage(nullptr);
    Page = nullptr;
    return r;
}

void TRMDesignerForm::SetCurPage(int index) {
    // A missing report or an out-of-range index is ignored. When this index is already on the
    // surface, the call returns without loading anything.
    if (!report_ || index < 0 || index >= DesignPageCount()) return;
    EndInplaceEdit();
    if (index == curPage_ && Surface.Page() == DesignPageAt(index)) return;
    // Objects of the page being left get OnLeavePage, and every object of the new page starts
    // unselected.
    if (TRMPage* old = Surface.Page())
        for (auto& o : old->Objects) o->OnLeavePage();
    curPage_ = index;
    TRMPage* page = DesignPageAt(index);
    Surface.UnselectAll();
    Surface.SetPage(page);
    Page = page;
    for (auto& o : page->Objects) o->Selected = false;
    showComponentButtons(page->PageType == 1);
    // Rulers only beside report pages.
    pnlHorizontalRuler->SetVisible(page->PageType == 0);
    pnlVerticalRuler->SetVisible(page->PageType == 0);
    // A dialog page opens in its own window. A report page sizes the page control from the paper;
    // for example, a paper 1123 px high with UnlimitedHeight gives a page control 3369 px high.
    if (page->PageType == 1) {
        placeDialogPage(page);
    } else {
        closeDialogWindow();
        // Unlimited height: three pages' worth of paper to place bands on.
        Page1->SetBounds(0, 0, page->PaperWidthPx(), page->PaperHeightPx() * (UnlimitedHeight ? 3 : 1));
    }
    UpdatePageTabs();
    Page1->InvalidateContent();
    SelectionChanged();
}

void TRMDesignerForm::placeDialogPage(TRMPage* page) {
    const designkit::TDialogBounds bounds{&TRMPage::DlgLeft, &TRMPage::DlgTop, &TRMPage::DlgWidth, &TRMPage::DlgHeight};
    TRMPageForm* w = openPageWindow(DialogWindow, page, bounds);
    if (Icon() && w->Icon()) w->Icon()->Assign(Icon());
    if (Visible()) w->Show();
}

void TRMDesignerForm::DoShow() {
    TForm::DoShow();
    if (DialogWindow) DialogWindow->Show();
}

void TRMDesignerForm::closeDialogWindow() { closePageWindow(DialogWindow); }

void TRMDesignerForm::UpdatePageTabs() {
    if (!report_) return;
    std::vector<std::string> tabs;
    // A page that a sub-report shows is named after it.
    for (int i = 0; i < DesignPageCount(); ++i) tabs.push_back(RMLoadStr(47004) + std::to_string(i + 1));
    // Pages and objects are walked from last to first. When two sub-reports show the same page,
    // the earlier one in report order writes last and its name wins. Out-of-range page numbers are
    // skipped.
    if (!BuiltPageMode())
        for (int p = report_->Pages.Count() - 1; p >= 0; --p)
            for (auto it = report_->Pages[p]->Objects.rbegin(); it != report_->Pages[p]->Objects.rend(); ++it)
                if (auto* sub = dynamic_cast<TRMSubReportView*>(it->get());
                    sub && sub->SubPage >= 0 && sub->SubPage < int(tabs.size()))
                    tabs[size_t(sub->SubPage)] = sub->Name;
    Tab1->SetTabs(tabs);
    Tab1->SetTabIndex(curPage_);
}

// Built-page mode uses the window's own flag, and a whole report uses the report's.
bool TRMDesignerForm::IsReportModified() { return report_ && (BuiltPageMode() ? pageModified_ : report_->Modified); }

void TRMDesignerForm::SetReportModified(bool v) {
    if (!report_) return;
    // A built page's changes are the window's until it writes them back.
    if (BuiltPageMode())
        pageModified_ = v;
    else
        report_->Modified = v;
    // In full mode any change also sets DesignChanged. Save is enabled only for a change in full
    // mode with saving allowed.
    if (v && FullDesigner) report_->DesignChanged = true;
    padFileSave->SetEnabled(v && FullDesigner && !(RMDesignerRestrictions & RMdrDontSaveReport));
}

void TRMDesignerForm::RecordChangeForUndo() { History.RecordUndo(ukChanged, Surface.Page(), curPage_); }

void TRMDesignerForm::ChangeDone() {
    RepaintPage();
    SelectionChanged();
}

void TRMDesignerForm::RepaintPage() { Page1->InvalidateContent(); }

std::string TRMDesignerForm::PickExpression(const std::string&) { return RMPickExpression(report_, UseTableName); }

std::string TRMDesignerForm::PickDbField(const std::string&) {
    return RMPickDbField(TRMReportExprSource(report_), UseTableName);
}

void TRMDesignerForm::SelectObjectByName(const std::string& name) { selectNamed(name); }

void TRMDesignerForm::SelectionChanged() {
    enableCommands();
    syncPropertyToolbars();
    FillInspector();
    UpdateStatus();
}

void TRMDesignerForm::ShowInspector(bool show) {
    Pan5->SetChecked(show);
    Inspector->SetVisible(show);
}

void TRMDesignerForm::FillInspector() {
    // Nothing is filled while inspectorFrozen_ is set.
    if (!Inspector || inspectorFrozen_) return;
    const designkit::TInspectedObjects<TRMObject, TRMPropRec> engine{
        [](TRMObject* o) {
            o->DefineProperties();
            return designkit::ListedNames(o->Properties());
        },
        [](TRMObject* o, const std::string& n) { return o->FindProperty(n); },
        [](TRMObject* o, const std::string& n) { return VarToStr(o->GetPropValue(n)); }};
    TRMPage* page = Surface.Page();
    // Lengths are shown in the chosen units only on report pages, and only when those units are
    // not screen pixels.
    designkit::FillInspector(
        Inspector, page, curPage_, Surface.Selection(), Surface.TopSelected(), engine,
        page && page->PageType == 0 && units_ != rmutScreenPixels, [this](double px) { return PixelsToUnits(px); },
        [&](const designkit::TInspectedRow<TRMPropRec>& row, TRMObject* top) {
            const TRMPropRec* r = row.Record;
            std::vector<std::string> enums = r->Enums;
            std::vector<Variant> enumValues = r->EnumValues;
            // Enum rows of a band that have no fixed choices get the band-link choices.
            if (auto* band = dynamic_cast<TRMBandView*>(top); band && (r->PropType & rmdtEnum) && enums.empty())
                bandLinkChoices(band, row.Name, enums, enumValues);
            Inspector->AddRow(row.Name, Variant(row.Value), r->Editor, std::move(enumValues), std::move(enums),
                              row.Type);
        });
}

void TRMDesignerForm::bandLinkChoices(const TRMBandView* band, const std::string& name, std::vector<std::string>& names,
                                      std::vector<Variant>& values) const {
    // A band links to another band of the page: a child band follows it, a
    // group keeps to its master data band.
    const bool child = SameText(name, "ChildBand"), master = SameText(name, "Master");
    // "ChildBand" offers the page's child bands and "Master" its data bands of the three data
    // kinds; other rows get nothing. The band itself is never offered, and each name serves as
    // both the shown text and the value.
    if (!child && !master) return;
    for (auto& o : Surface.Page()->Objects) {
        auto* b = dynamic_cast<TRMBandView*>(o.get());
        if (!b || b == band) continue;
        const TRMBandKind k = b->BandType();
        if (child ? k != bkChild : !(k == bkMasterData || k == bkDetailData || k == bkSubDetailData)) continue;
        names.push_back(b->Name);
        values.emplace_back(b->Name);
    }
}

double TRMDesignerForm::typedPixels(const std::string& name, const std::string& text, bool whole, bool pageRow) const {
    // The typed text is read in the current units, turned into pixels, and shaped by what the file
    // keeps for that row.
    return designkit::TypedPixels(name, text, [this](double v) { return UnitsToPixels(v); }, whole,
                                  TRMDesignSurface::KeptLength(name, pageRow));
}

void TRMDesignerForm::InspectorModified(int index) { applyInspectorRow(index); }

std::optional<Variant> TRMDesignerForm::pageRowValue(TRMPage* page, const TRMInspRow& row, int index) {
    // Returns nullopt when page editing is forbidden or the page has no such property.
    if (RMDesignerRestrictions & RMdrDontEditPage) return std::nullopt;
    page->DefineProperties();
    const TRMPropRec* r = page->FindProperty(row.Name);
    if (!r) return std::nullopt;
    // A length row is set, the paper is worked out again and the printable area is tested. Then
    // all nine paper fields are put back from the tuple, whether the value is accepted or not, and
    // a refusal throws with the typed text.
    if ((r->PropType & rmdtPixels) && page->PageType == 0) {
        const Variant v(int(typedPixels(row.Name, row.Text, true, true)));
        // The file keeps no paper under a centimetre and takes away margins
        // that leave no room on it: the row is tried as it would be set,
        // and refused as out of reach when the page would not come back so.
        const auto paper = std::tuple(page->PaperSize, page->PaperWidth, page->PaperHeight, page->Bin,
                                      page->Orientation, page->MarginLeft, page->MarginTop, page->MarginRight,
                                      page->MarginBottom);
        setProperty(page, row.Name, v);
        applyPaper(page);
        const bool held = page->HoldsPrintableArea();
        std::tie(page->PaperSize, page->PaperWidth, page->PaperHeight, page->Bin, page->Orientation, page->MarginLeft,
                 page->MarginTop, page->MarginRight, page->MarginBottom) = paper;
        if (!held) throw EConvertError(designkit::RefusedValueText(row.Text));
        return v;
    }
    // Columns must lie from 1 to RMMostColumns.
    const Variant v = Inspector->GetRowValue(index);
    // The page would hold a count past its columns to the most it keeps,
    // without a word.
    if (SameText(row.Name, "Columns") && (v.AsInteger() < 1 || v.AsInteger() > RMMostColumns))
        throw EConvertError(designkit::RefusedValueText(row.Text));
    return v;
}

designkit::TRowValue TRMDesignerForm::objectRowValue(TRMView* top, const TRMInspRow& row, int index) {
    const TRMPropRec* r = top->FindProperty(row.Name);
    // The row's type flags and the property's own flags are combined.
    const uint16_t type = row.Type | (r ? r->PropType : 0);
    // A row that is not a length, or any row on a dialog page, returns the inspector's value
    // unconverted. A length row returns pixels, rounded to a whole number unless the property is
    // fractional.
    if (!(type & rmdtPixels) || Surface.Page()->PageType != 0) return {false, false, 0, Inspector->GetRowValue(index)};
    const bool fractional = (type & rmdtFloat) != 0;
    return {true, fractional, typedPixels(row.Name, row.Text, !fractional, false), Variant()};
}

bool TRMDesignerForm::confirmPageClear() {
    return Application->MessageBox(RMLoadStr(47436), RMLoadStr(47437), MB_YESNO | MB_ICONWARNING) == IDYES;
}

// True when the designer forbids modifying objects.
bool TRMDesignerForm::objectsLocked() const { return (RMDesignerRestrictions & RMdrDontModifyObj) != 0; }

void TRMDesignerForm::reshowPage() {
    const int at = curPage_;
    // Forces SetCurPage to load the same page again.
    curPage_ = -1;
    SetCurPage(at);
}

void TRMDesignerForm::enableCommands() {
    // Edit needs exactly one selected object; Cut, Copy and the order commands need at least one,
    // and Paste needs something on the clipboard with object creation allowed.
    const int count = Surface.SelectionCount();
    enableHistoryCommands();
    padCut->SetEnabled(count > 0);
    padCopy->SetEnabled(count > 0);
    padDelete->SetEnabled(count > 0 && !(RMDesignerRestrictions & RMdrDontDeleteObj));
    padPaste->SetEnabled(!RMDesignClipboard().Streams.empty() && !(RMDesignerRestrictions & RMdrDontCreateObj));
    padBringtoFront->SetEnabled(count > 0);
    padSendtoBack->SetEnabled(count > 0);
    padEdit->SetEnabled(count == 1);
    // The tool bar's buttons follow the same state as their menu items.
    const std::pair<const char*, TMenuItem*> twins[] = {{"btnCut", padCut},
                                                         {"btnCopy", padCopy},
                                                         {"btnPaste", padPaste},
                                                         {"btnBringToFront", padBringtoFront},
                                                         {"btnSendToBack", padSendtoBack}};
    for (const auto& [name, item] : twins)
        if (TToolbarButton97* b = ToolButton(name)) b->SetEnabled(item->Enabled());
    // Fit to grid needs a selection.
    GB3->SetEnabled(count > 0);
    enablePropertyToolbars();
    // The lock item is checked while either the size lock or the move lock is on.
    itmEditLockControls->SetChecked((RMDesignerRestrictions & (RMdrDontSizeObj | RMdrDontMoveObj)) != 0);
    // A built page is no report file: the file, page, print and
    // dictionary commands stay off.
    if (!FullDesigner)
        for (TMenuItem* m :
             {padFileNew, padFileOpen, padFileSave, padFileSaveAs, padVarList, LoadDictionary1, MergeDictionary1,
              SaveAsDictionary1, padPreview, padPrint, padFileProperty})
            m->SetEnabled(false);
    const bool preview = FullDesigner && !(RMDesignerRestrictions & RMdrDontPreviewReport);
    padPreview->SetEnabled(preview);
    padPrint->SetEnabled(preview);
    for (const char* name : {"btnPrint", "btnPreview"})
        if (TToolbarButton97* b = ToolButton(name)) b->SetEnabled(preview);
    if (!FullDesigner)
        for (const char* name : {"BtnFileNew", "btnFileOpen", "btnFileSave", "btnPrint", "btnPreview"})
            if (TToolbarButton97* b = ToolButton(name)) b->SetEnabled(false);
    // Pages come and go, and bands and sub-reports make pages' structure,
    // only in a report's design: a built page is one page as it printed.
    const auto allowed = [this](uint16_t restriction) {
        return FullDesigner && !(RMDesignerRestrictions & restriction);
    };
    // Page commands and the band and sub-report buttons are enabled only in full mode, each
    // subject to its own restriction.
    padNewPage->SetEnabled(allowed(RMdrDontCreatePage));
    padNewForm->SetEnabled(allowed(RMdrDontCreatePage));
    padDeletePage->SetEnabled(allowed(RMdrDontDeletePage));
    padPageSetup->SetEnabled(allowed(RMdrDontChangeReportOptions));
    for (TToolbarButton97* b : ObjectButtons)
        if (b->Tag() == rmgtBand || b->Tag() == rmgtSubReport) b->SetEnabled(FullDesigner);
    const std::pair<const char*, TMenuItem*> pageTwins[] = {
        {"btnAddPage", padNewPage}, {"btnAddForm", padNewForm}, {"btnDeletePage", padDeletePage},
        {"btnPageSetup", padPageSetup}};
    for (const auto& [name, item] : pageTwins)
        if (TToolbarButton97* b = ToolButton(name)) b->SetEnabled(item->Enabled());
}

void TRMDesignerForm::enableHistoryCommands() {
    padUndo->SetEnabled(History.UndoCount() > 0);
    padRedo->SetEnabled(History.RedoCount() > 0);
    for (const auto& [name, item] : {std::pair{"btnUndo", padUndo}, std::pair{"btnRedo", padRedo}})
        if (TToolbarButton97* b = ToolButton(name)) b->SetEnabled(item->Enabled());
}

double TRMDesignerForm::PixelsToUnits(double px) const { return RMFromPixels(units_, px); }

double TRMDesignerForm::UnitsToPixels(double value) const { return RMToPixels(units_, value); }

void TRMDesignerForm::SetUnits(int units) {
    // Only the units 0, 1 and 2 are taken; any other value leaves everything as it was.
    if (units < 0 || units > 2) return;
    units_ = units;
    StatusBar1->Panels()->Items(0)->SetText(RMLoadStr(47330 + units));
    HorzRuler->SetUnits(units);
    VertRuler->SetUnits(units);
    FillInspector();
    UpdateStatus();
}

void TRMDesignerForm::UpdateStatus() {
    StatusBar1->Panels()->Items(1)->SetText(PositionText());
    // The guides mark what the position box shows: the dragged rectangle
    // or the one selected object, else the group, else the pointer.
    const TRMDesignSurface& s = Surface;
    TPoint at = designkit::StatusCorner(s.TrackRect);
    // The track rectangle's corner is the default. When the status is not showing a rectangle, one
    // selected object gives its top-left corner and several give the group's. With no selection
    // the default stands.
    if (!s.StatusShowsRect && s.SelectionCount() == 1)
        at = {s.Selection().front()->Left, s.Selection().front()->Top};
    else if (!s.StatusShowsRect && s.SelectionCount() > 1)
        at = {s.GroupLeft, s.GroupTop};
    HorzRuler->ShowGuide(at.X);
    VertRuler->ShowGuide(at.Y);
    StatusBar1->Panels()->Items(2)->SetText(ObjectStatusText());
}

std::string TRMDesignerForm::ObjectStatusText() const {
    const auto sel = Surface.Selection();
    // Empty unless exactly one object is selected.
    if (sel.size() != 1) return {};
    TRMView* v = sel.front();
    // A band says which kind it is; another object its first line.
    if (auto* b = dynamic_cast<TRMBandView*>(v)) return v->Name + ": " + RMBandKindNames().at(size_t(b->BandType()));
    if (!v->Memo.empty()) return v->Name + ": " + v->Memo.front();
    return v->Name;
}

void TRMDesignerForm::toolClicked(TObject* sender) {
    auto* b = static_cast<TToolbarButton97*>(sender);
    int tag = int(b->Tag());
    // A second press on a pressed object button lets it up: the arrow is
    // the tool again.
    if (tag >= 0 && !b->Down()) {
        // A button that is up after its own click was a pressed one let go, so the arrow button is
        // pressed and tag -1 is passed on.
        ObjectButtons.front()->SetDown(true);
        tag = -1;
    }
    // Shift on the press has said whether the tool stays.
    takeTool(tag, Surface.KeepInsertTool);
}

// ------------------------------------------------------------ commands

namespace {
const char* const kInspectorSection = "Form\\TRMInspForm";
const char* const kInsFieldsSection = "Form\\TRMInsFieldsForm";
std::string designerSection(const TComponent* f) { return "Form\\" + f->Name(); }
} // namespace

void TRMDesignerForm::LoadSettings() {
    TRegIniFile ini(RMRegRootKey);
    const std::string sec = designerSection(this);
    // A stored grid size of 0 becomes 4.
    int grid = ini.ReadInteger(sec, "GridSize", 4);
    SetGridSize(grid == 0 ? 4 : grid);
    SetGridAlign(ini.ReadBool(sec, "GridAlign", true));
    SetGridShow(ini.ReadBool(sec, "GridShow", true));
    SetUnits(ini.ReadInteger(sec, "Units", 0));
    Surface.EditAfterInsert = ini.ReadBool(sec, "EditAfterInsert", false);
    Surface.ShowContentsWhileMoving = ini.ReadInteger(sec, "Selection", 0) == 1;
    PagePosition = ini.ReadInteger(sec, "PagePosition", 5);
    RMShowBandTitles = ini.ReadBool(sec, "BandTitles", true);
    UseTableName = ini.ReadBool(sec, "UseTableName", true);
    RMGetLocale()->LocalPropNames = ini.ReadBool(sec, "LocalPropNames", false);
    AutoOpenLastFile = ini.ReadBool(sec, "AutoOpenLastFile", false);
    Inspector->SetSplitPos(ini.ReadInteger(kInspectorSection, "SplitPos", 75));
    ShowInspector(ini.ReadBool(kInspectorSection, "isVisible", true));
    // The insert-fields window is shown again only in full mode.
    if (FullDesigner && ini.ReadBool(kInsFieldsSection, "isVisible", true)) ShowInsertFieldsWindow(true);
    RestoreToolWindowPositions(
        {ToolbarBorder, ToolbarStandard, ToolbarEdit, ToolbarComponent, ToolbarAlign, ToolBarAddinTools, ToolbarSize});
    // Only from this point on does the destructor save the settings.
    settingsLoaded_ = true;
    RepaintPage();
    FillInspector();
}

void TRMDesignerForm::SaveSettings() {
    TRegIniFile ini(RMRegRootKey);
    const std::string sec = designerSection(this);
    ini.WriteBool(sec, "AutoOpenLastFile", AutoOpenLastFile);
    ini.WriteBool(sec, "GridShow", GridShown());
    ini.WriteBool(sec, "GridAlign", Surface.GridAlign);
    ini.WriteInteger(sec, "GridSize", Surface.GridSize);
    ini.WriteInteger(sec, "Units", units_);
    ini.WriteBool(sec, "EditAfterInsert", Surface.EditAfterInsert);
    ini.WriteInteger(sec, "Selection", Surface.ShowContentsWhileMoving ? 1 : 0);
    ini.WriteInteger(sec, "PagePosition", PagePosition);
    ini.WriteBool(sec, "BandTitles", RMShowBandTitles);
    ini.WriteBool(sec, "LocalPropNames", RMGetLocale()->LocalPropNames);
    ini.WriteInteger(kInspectorSection, "SplitPos", Inspector->SplitPos());
    ini.WriteBool(sec, "UseTableName", UseTableName);
    ini.WriteBool(kInspectorSection, "isVisible", Pan5->Checked());
    ini.WriteBool(kInsFieldsSection, "isVisible", InsertFieldsWindow && InsertFieldsWindow->Visible());
    if (FullDesigner) {
        // The section is erased first, so a shorter list does not leave old entries behind it.
        ini.EraseSection("Last Open Files");
        for (size_t i = 0; i < RecentFiles.size(); ++i)
            ini.WriteString("Last Open Files", "File" + std::to_string(i + 1), RecentFiles[i]);
    }
    SaveToolWindowPositions(
        {ToolbarBorder, ToolbarStandard, ToolbarEdit, ToolbarComponent, ToolbarAlign, ToolBarAddinTools, ToolbarSize});
}

void TRMDesignerForm::ShowOptions() {
    TRMDesOptionsForm f;
    f.CB1->SetChecked(GridShown());
    f.CB2->SetChecked(Surface.GridAlign);
    f.SetGridSize(Surface.GridSize);
    f.SetUnits(units_);
    f.CB6->SetChecked(Surface.ShowContentsWhileMoving);
    f.CB4->SetChecked(Surface.EditAfterInsert);
    f.CB5->SetChecked(RMShowBandTitles);
    f.SetPagePosition(PagePosition);
    f.CB7->SetChecked(RMGetLocale()->LocalPropNames);
    f.chkAutoOpenLastFile->SetChecked(AutoOpenLastFile);
    if (f.Run() != mrOk) return;
    SetGridShow(f.CB1->Checked());
    SetGridAlign(f.CB2->Checked());
    SetGridSize(f.GridSize());
    SetUnits(f.Units());
    Surface.ShowContentsWhileMoving = f.CB6->Checked();
    Surface.EditAfterInsert = f.CB4->Checked();
    RMShowBandTitles = f.CB5->Checked();
    PagePosition = f.PagePosition();
    RMGetLocale()->LocalPropNames = f.CB7->Checked();
    AutoOpenLastFile = f.chkAutoOpenLastFile->Checked();
    // The page is loaded again from the start so that it is drawn with the new settings.
    const int at = curPage_;
    curPage_ = -1;
    SetCurPage(at);
    RepaintPage();
}

TToolbarButton97* TRMDesignerForm::ToolButton(const std::string& name) const {
    return dynamic_cast<TToolbarButton97*>(FindComponent(name));
}

void TRMDesignerForm::SetGridSize(int v) {
    // The same size and values of zero or less are ignored.
    if (v == Surface.GridSize || v <= 0) return;
    Surface.GridSize = v;
    RepaintPage();
}

void TRMDesignerForm::toolDone() {
    // Undo is offered at once, not only once the selection changes.
    enableCommands();
    Surface.CalcSelectionBounds();
    RepaintPage();
    FillInspector();
    UpdateStatus();
}

void TRMDesignerForm::AlignTool(TRMAlignTool tool) {
    // The page control's size is passed on for the window-centre tools, along with a callback that
    // records an undo step; toolDone runs only when the helper reports a change.
    if (RMAlignSelection(Surface, tool, Page1->Width(), Page1->Height(), [this] { RecordChangeForUndo(); })) toolDone();
}

void TRMDesignerForm::SizeTool(TRMSizeTool tool) {
    if (RMSizeSelection(Surface, tool, [this] { RecordChangeForUndo(); })) toolDone();
}

void TRMDesignerForm::FitToGrid() {
    if (RMFitSelectionToGrid(Surface, Surface.GridSize, Surface.GridSize, [this] { RecordChangeForUndo(); }))
        toolDone();
}

void TRMDesignerForm::AutoAlign() {
    if (RMAutoAlign(Surface, [this] { RecordChangeForUndo(); })) toolDone();
}

void TRMDesignerForm::LockControls() {
    constexpr uint16_t both = RMdrDontSizeObj | RMdrDontMoveObj;
    // Nothing happens if the restrictions saved at construction already lock sizing or moving.
    if (savedRestrictions_ & both) return;
    // A toggle: when either bit is set now, both are cleared; otherwise both are set on top of the
    // saved restrictions. Example: with saved bits 0, a first call sets both and a second call
    // clears them again.
    if (RMDesignerRestrictions & both)
        RMDesignerRestrictions &= uint16_t(~both);
    else
        RMDesignerRestrictions = savedRestrictions_ | both;
    enableCommands();
}

void TRMDesignerForm::CopySelection() {
    if (!Surface.Page() || Surface.SelectionCount() == 0) return;
    RMCopySelection(Surface.Page(), curPage_);
    enableCommands();
}

// A copy and then the same delete as Delete, so that a cut sub-report's
// page goes in the same undo step; the clipboard carries that page for a
// paste to bring back, as a copy carries it.
void TRMDesignerForm::CutSelection() {
    if (!Surface.Page() || Surface.SelectionCount() == 0) return;
    RMCopySelection(Surface.Page(), curPage_);
    deleteSelected();
    SelectionChanged();
}

void TRMDesignerForm::PasteClipboard() {
    if (!Surface.Page() || RMDesignClipboard().Streams.empty()) return;
    // Pasted objects go to the last pointer position over the page.
    const TPoint at = Page1->LastPointer;
    // The carried pages are read before the paste and given to the objects that were pasted.
    std::vector<TRMPageCopy> copies = RMReadCarriedPages();
    auto pasted = RMPasteClipboard(Surface, curPage_, at.X, at.Y);
    if (pasted.empty()) return;
    const std::vector<TRMPage*> pages = RMPasteCarriedPages(Surface.Page(), pasted, std::move(copies));
    // The paste is recorded as an insertion after it happens, so undoing it removes the objects,
    // and the same step holds the pages they brought.
    History.RecordUndo(ukInserted, Surface.Page(), curPage_);
    // Undoing the paste takes the pages it brought.
    if (!pages.empty()) History.OwnPages(pages);
    UpdatePageTabs();
    RepaintPage();
    SelectionChanged();
}

void TRMDesignerForm::DeleteSelection() {
    if (Surface.SelectionCount() == 0) return;
    deleteSelected();
}

void TRMDesignerForm::deleteSelected() {
    Surface.DeleteSelection(true);
    // A sub-report's page that nothing shows any more would print blank.
    History.TakeOrphanedPages(Surface.Page());
    RepaintPage();
}

// Which objects get selected depends on the context the surface decides.
void TRMDesignerForm::SelectAll() {
    Surface.SelectAllInContext();
    Surface.CalcSelectionBounds();
    Page1->InvalidateContent();
    SelectionChanged();
}

bool TRMDesignerForm::Save() {
    if (!report_ || !FullDesigner || (RMDesignerRestrictions & RMdrDontSaveReport)) return false;
    TRMDesigner* comp = RMDesignerComp();
    const bool handler = comp && comp->OnSaveReport;
    // A report without a name (opened from a list that gives none, or never
    // saved) goes through Save as, never to an empty path.
    if (!handler && (FileName.empty() || SameText(FileName, RMLoadStr(47209)) || SameText(FileName, "Untitled")))
        return FileSaveAs();
    if (handler) {
        // askOnClose_ stays set once a save through the handler has seen the report modified, so
        // the close question is asked later.
        askOnClose_ = askOnClose_ || IsReportModified();
        std::string name = EngineName(FileName);
        bool saved = true;
        comp->OnSaveReport(report_, name, false, saved);
        // A handler that did not save is not reported as saving.
        if (saved) SetReportModified(false);
        return saved;
    }
    // A file that cannot be written is said, and the report stays
    // unsaved (closing then stays open).
    if (!designkit::WriteDesignFile(FileName, [this] { report_->SaveToFile(FileName); })) return false;
    // FileName is then read back from report_->FileName.
    FileName = report_->FileName;
    SetCaption("设计器 - " + NamePart(FileName));
    SetReportModified(false);
    UpdateRecentFiles(FileName);
    return true;
}

bool TRMDesignerForm::FileSaveAs() {
    if (!report_ || !FullDesigner || (RMDesignerRestrictions & RMdrDontSaveReport)) return false;
    askOnClose_ = askOnClose_ || IsReportModified();
    TRMDesigner* comp = RMDesignerComp();
    // The component's handler goes first. When it reports not saved, the file dialog follows.
    if (comp && comp->OnSaveReport) {
        std::string name = EngineName(FileName);
        bool saved = true;
        comp->OnSaveReport(report_, name, true, saved);
        if (saved) {
            FileName = ShownName(name);
            SetCaption("设计器 - " + NamePart(FileName));
            SetReportModified(false);
            return true;
        }
    }
    TSaveDialog dlg(this);
    dlg.SetFilter(RMLoadStr(47213) + " (*.rmf)|*.rmf|" + RMLoadStr(47214) + " (*.rmt)|*.rmt");
    dlg.SetFilterIndex(1);
    // The old name is offered only when the report has one.
    if (!FileName.empty() && !SameText(EngineName(FileName), "Untitled")) dlg.SetFileName(FileName);
    if (comp && !comp->SaveDir.empty()) dlg.SetInitialDir(comp->SaveDir);
    if (!dlg.Execute() || dlg.FileName().empty()) return false;
    // The second filter, the template one, saves a template and leaves the report's own name
    // alone.
    if (dlg.FilterIndex() == 2) return SaveAsTemplate(dlg.FileName());
    // Whatever extension was typed becomes .rmf.
    const std::string name = ChangeFileExt(dlg.FileName(), ".rmf");
    if (!designkit::WriteDesignFile(name, [&] { report_->SaveToFile(name); })) return false;
    FileName = name;
    SetCaption("设计器 - " + NamePart(FileName));
    SetReportModified(false);
    UpdateRecentFiles(FileName);
    return true;
}

bool TRMDesignerForm::AskToSave() {
    // True means go on: nothing was modified, No was chosen, or a save succeeded. Cancel or a
    // failed save gives false.
    if (!IsReportModified()) return true;
    const std::string text = RMLoadStr(47306) + " " + RMLoadStr(47336) + " " + NamePart(FileName) + "?";
    switch (Application->MessageBox(text, RMLoadStr(47006), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return Save();
    case IDNO: return true;
    default: return false;
    }
}

void TRMDesignerForm::DeletePageCommand() {
    // This command needs at least two pages; DeletePage itself would only clear a single page.
    if (!report_ || report_->Pages.Count() <= 1 || (RMDesignerRestrictions & RMdrDontDeletePage)) return;
    if (Application->MessageBox(RMLoadStr(47005), RMLoadStr(47006), MB_YESNO | MB_ICONQUESTION) == IDYES)
        DeletePage(curPage_);
}

void TRMDesignerForm::DeletePage(int index) {
    if (!report_ || !FullDesigner || (RMDesignerRestrictions & RMdrDontDeletePage)) return;
    // The report is marked modified before the index is checked.
    SetReportModified(true);
    if (index >= 0 && index < report_->Pages.Count()) {
        Surface.UnselectAll();
        if (report_->Pages.Count() == 1) {
            report_->Pages[0]->Clear();
            RepaintPage();
        } else {
            Surface.SetPage(nullptr);
            // The pages only the page's sub-reports showed go with it, else
            // they would print as pages of their own; sub-reports that
            // showed a page that went go, the others follow their pages.
            std::vector<TRMPage*> going =
                designkit::PagesGoingWithPage<TRMHistoryAdapter>(report_->Pages, report_->Pages[index]);
            // Example: among pages 0, 1 and 2, page 1 holds the only sub-report showing page 2, so
            // both go and page 0 is shown. When every page would go, the first entry of going
            // stays and the page at index is emptied.
            if (int(going.size()) == report_->Pages.Count()) {
                // Nothing would be left: the page stays, emptied.
                going.erase(going.begin());
                report_->Pages[index]->Clear();
            }
            designkit::DeleteReportPages<TRMHistoryAdapter>(report_->Pages, going);
            curPage_ = -1;
            SetCurPage(0);
        }
    }
    // The entries name pages and objects that moved or went.
    History.Clear();
    SelectionChanged();
}

void TRMDesignerForm::EditReportProperty() {
    if (!report_) return;
    TRMReportInfo info = report_->ReportInfo;
    TRMReportProperty dlg;
    if (dlg.Run(info) != mrOk) return;
    report_->ReportInfo = info;
    SetReportModified(true);
}

void TRMDesignerForm::FileNewBlank() {
    // Nothing happens unless the current report was saved, or its changes were let go.
    if (!report_ || !FullDesigner || (RMDesignerRestrictions & RMdrDontCreateReport) || !AskToSave()) return;
    Surface.CancelGesture();
    ObjectButtons.front()->SetDown(true);
    Surface.SetPage(nullptr);
    report_->NewReport();
    if (report_->Pages.Count() == 0) report_->Pages.Add();
    // Objects were replaced outside the history.
    History.Clear();
    FileName = RMLoadStr(47209);
    curPage_ = -1;
    SetCurPage(0);
    SetCaption("设计器 - " + FileName);
    SetReportModified(false);
    report_->DesignChanged = true;
    RefreshInsertFields();
    // The component's handler may rename the new report, and the name it gives is shown.
    if (TRMDesigner* comp = RMDesignerComp(); comp && comp->OnNewReport) {
        std::string name = EngineName(FileName);
        comp->OnNewReport(report_, name);
        FileName = ShownName(name);
        SetCaption("设计器 - " + NamePart(FileName));
    }
}

void TRMDesignerForm::FileNewFromTemplate() {
    if (!report_ || !FullDesigner || (RMDesignerRestrictions & RMdrDontCreateReport)) return;
    if (TRMDesigner* comp = RMDesignerComp()) RMTemplateDirectory = comp->TemplateDir;
    TRMTemplForm dlg;
    if (dlg.Execute(RMTemplateDirectory) != mrOk) return;
    // A template choice without a file is a blank new report, which asks about saving on its own.
    if (dlg.Kind == nrTemplate && dlg.TemplateFile.empty()) {
        FileNewBlank();
        return;
    }
    // A template or a wizard replaces the report as New does: what was
    // changed is offered for saving first.
    if (dlg.Kind == nrNone || !AskToSave()) return;
    Surface.CancelGesture();
    ObjectButtons.front()->SetDown(true);
    Surface.Tool = dtSelect;
    Surface.SetPage(nullptr);
    if (dlg.Kind == nrWizard) {
        const auto& wizards = ReportWizardList();
        // A wizard runs only when its index lies in the list and it has a Run function.
        if (dlg.Wizard >= 0 && dlg.Wizard < int(wizards.size()) && wizards[size_t(dlg.Wizard)].Run)
            wizards[size_t(dlg.Wizard)].Run(report_);
    } else {
        report_->NewReport();
        report_->LoadTemplate(dlg.TemplateFile, nullptr, nullptr, true);
    }
    if (report_->Pages.Count() == 0) report_->Pages.Add();
    // Objects were replaced outside the history.
    History.Clear();
    FileName = RMLoadStr(47209);
    SetCaption("设计器 - " + FileName);
    SetReportModified(false);
    report_->DesignChanged = true;
    curPage_ = -1;
    SetCurPage(0);
}

bool TRMDesignerForm::SaveAsTemplate(const std::string& chosen) {
    if (TRMDesigner* comp = RMDesignerComp()) RMTemplateDirectory = comp->TemplateDir;
    // The name is made from the chosen path and the template directory, with a .rmt extension.
    const std::string name = designkit::TemplateFileName(chosen, RMTemplateDirectory, ".rmt");
    TRMTemplNewForm dlg;
    if (dlg.Execute() != mrOk) return false;
    if (!designkit::WriteDesignFile(name, [&] { report_->SaveTemplate(name, dlg.Description(), dlg.PictureBytes); }))
        return false;
    // The report file itself was not written: its name, the recent files
    // and the question on closing stay as they were.
    return true;
}

void TRMDesignerForm::FileOpen(const std::string& given) {
    if (!report_ || !FullDesigner || (RMDesignerRestrictions & RMdrDontLoadReport) || !AskToSave()) return;
    std::string name = given;
    bool opened = true;
    TRMDesigner* comp = RMDesignerComp();
    // What stands now, to come back to when the file does not load.
    TMemoryStream before;
    // The current report is streamed out before loading, and a failed load reads it back from
    // there.
    report_->SaveToStream(before);
    const bool wasModified = IsReportModified();
    // A load handler takes the place of the dialog and the engine. With a handler, a failed load
    // returns without restoring the stream.
    if (comp && comp->OnLoadReport) {
        comp->OnLoadReport(report_, name, opened);
    } else {
        if (name.empty()) {
            TOpenDialog dlg(this);
            dlg.SetFilter(RMLoadStr(47213) + " (*.rmf)|*.rmf");
            if (comp && !comp->OpenDir.empty()) dlg.SetInitialDir(comp->OpenDir);
            opened = dlg.Execute() && !dlg.FileName().empty();
            if (opened) name = dlg.FileName();
        }
        if (opened) {
            Surface.UnselectAll();
            Surface.SetPage(nullptr);
            // The surface lets go of the page first, because loading replaces the pages.
            opened = report_->LoadFromFile(name);
            if (!opened) {
                // The engine has said why; the report comes back as it was.
                before.SetPosition(0);
                report_->LoadFromStream(before);
                report_->FileName = EngineName(FileName);
                if (report_->Pages.Count() == 0) report_->Pages.Add();
                curPage_ = -1;
                SetCurPage(0);
                SetReportModified(wasModified);
                return;
            }
        } else {
            return;
        }
    }
    // After a load succeeds: the arrow tool is back, the history is cleared, askOnClose_ is set,
    // and the first page is shown.
    if (!opened) return;
    ObjectButtons.front()->SetDown(true);
    Surface.Tool = dtSelect;
    History.Clear();
    if (report_->Pages.Count() == 0) report_->Pages.Add();
    FileName = name;
    SetCaption("设计器 - " + NamePart(FileName));
    SetReportModified(false);
    askOnClose_ = true;
    report_->DesignChanged = true;
    curPage_ = -1;
    SetCurPage(0);
    RefreshInsertFields();
    UpdateRecentFiles(FileName);
}

void TRMDesignerForm::UpdateRecentFiles(const std::string& name) {
    if (!name.empty()) {
        // The name moves to the front, with duplicates matched regardless of letter case, and the
        // list is capped at 9. Example: [a, b, c] opening B gives [B, a, c].
        auto it = std::find_if(RecentFiles.begin(), RecentFiles.end(),
                               [&](const std::string& f) { return SameText(f, name); });
        if (it != RecentFiles.end()) RecentFiles.erase(it);
        RecentFiles.insert(RecentFiles.begin(), name);
        if (RecentFiles.size() > 9) RecentFiles.resize(9);
    }
    int shown = int(RecentFiles.size());
    // The designer component can show fewer entries than the list holds.
    if (TRMDesigner* comp = RMDesignerComp()) shown = std::min(shown, comp->OpenFileCount());
    for (int i = 0; i < 9; ++i) {
        itmFileFile[i]->SetVisible(i < shown);
        if (i < shown)
            itmFileFile[i]->SetCaption("&" + std::to_string(i + 1) + " " + ShortenPath(RecentFiles[size_t(i)], 400));
    }
    NRecent->SetVisible(shown > 0);
}

std::string TRMDesignerForm::ShortenPath(const std::string& path, int maxWidth) const {
    TBitmap measure;
    // The text is measured in the window's font on a small scratch bitmap.
    measure.SetSize(8, 8);
    measure.Canvas()->SetFont(Font());
    auto width = [&](const std::string& t) { return measure.Canvas()->TextWidth(t); };
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return path;
    const std::string name = path.substr(slash + 1);
    // Example: "/x/y/z/r.rmf" shortens step by step to "/.../y/z/r.rmf", "/.../z/r.rmf",
    // "/.../r.rmf", ".../r.rmf" and finally "r.rmf", stopping as soon as it fits.
    const bool rooted = path[0] == '/';
    std::vector<std::string> folders;
    // The folders lie between the leading '/' and the last slash; the last one ends at that slash.
    for (size_t at = rooted ? 1 : 0; at < slash;) {
        const size_t next = path.find('/', at);
        folders.push_back(path.substr(at, next - at));
        at = next + 1;
    }
    std::string shown = path.substr(0, slash + 1);
    std::string result = path;
    // When only the bare name is left, the loop stops even if the name is still too wide.
    while (width(result) > maxWidth) {
        if (!folders.empty()) {
            // One folder more gives way to "...".
            folders.erase(folders.begin());
            shown = rooted ? "/.../" : ".../";
            for (const std::string& f : folders) shown += f + "/";
        } else if (shown == "/.../") {
            shown = ".../";
        } else if (!shown.empty()) {
            shown.clear();
        } else {
            break;
        }
        result = shown + name;
    }
    return result;
}

bool TRMDesignerForm::focusInInspector() {
    // The built pages' page box keeps its keys as the inspector does.
    return designkit::FocusWithin(this, Inspector) ||
           (edtPreparedPage && designkit::FocusWithin(this, edtPreparedPage));
}

bool TRMDesignerForm::IsShortCut(Word key, TShiftState shift) {
    // Text-editing keys stay with the inspector or a property box instead of firing menu
    // shortcuts.
    if ((focusInInspector() || focusInPropertyBox()) && designkit::IsTextEditingKey(key, shift)) return false;
    return TForm::IsShortCut(key, shift);
}

namespace {

// A key standing for a tool bar button does what a click on it does, and
// nothing while the button or its bar is off (as while a text is typed in
// place).
void pressLikeAClick(TToolbarButton97* b) {
    // A disabled button, or any disabled parent of it, stops the click.
    for (TControl* c = b; c; c = c->Parent())
        if (!c->Enabled()) return;
    b->Click();
}

} // namespace

void TRMDesignerForm::formKeyDown(TObject*, Word& key, TShiftState shift) {
    // Keys are ignored while a mouse button is held on the surface.
    if (Surface.Down) return;
    // Keys typed into the inspector or a toolbar's box are its own (Enter
    // there applies the box).
    if (!dialogKeys_ && (focusInInspector() || focusInPropertyBox())) return;
    // While a text is typed in place the designer waits, as its menus and
    // bars do: Delete, Enter and the arrows are the text's, not commands on
    // the object being typed into.
    const bool typing = inplaceEditor_ != nullptr;
    // The count is taken before designerKey runs, and the clipboard keys use this count.
    const int count = Surface.SelectionCount();
    const bool ctrlOnly = shift == TShiftState{ssCtrl}, shiftOnly = shift == TShiftState{ssShift};
    // A handled key is set to 0, and the function returns at once after that.
    if (!typing) designerKey(key, shift);
    if (!key) return;
    // The clipboard's older keys press their buttons and still reach the
    // box that has the focus; only the page keys are kept here.
    if (key == VK_DELETE && shiftOnly && count > 0) {
        pressLikeAClick(ToolButton("btnCut"));
    } else if (key == VK_INSERT && ctrlOnly && count > 0) {
        pressLikeAClick(ToolButton("btnCopy"));
    } else if (key == VK_INSERT && shiftOnly && !RMDesignClipboard().Streams.empty()) {
        pressLikeAClick(ToolButton("btnPaste"));
    } else if (key == VK_PRIOR || key == VK_NEXT) {
        // Page Up and Page Down scroll by 200 px, and the position never goes below 0.
        ScrollBox1->SetVertPosition(std::max(0, ScrollBox1->VertPosition() + (key == VK_PRIOR ? -200 : 200)));
        key = 0;
        return;
    }
    // The selection is counted again here, since designerKey may have deleted it.
    if (typing || Surface.SelectionCount() == 0) return;
    int dx = 0, dy = 0;
    switch (key) {
    case VK_LEFT: dx = -1; break;
    case VK_RIGHT: dx = 1; break;
    case VK_UP: dy = -1; break;
    case VK_DOWN: dy = 1; break;
    default: return;
    }
    // Each arrow moves one step in dx or dy, and the surface uses the shift keys to decide what
    // that step does.
    Surface.ArrowKey(dx, dy, shift);
    UpdateStatus();
    key = 0;
}

void TRMDesignerForm::designerKey(Word& key, TShiftState shift) {
    const bool ctrlOnly = shift == TShiftState{ssCtrl};
    switch (key) {
    case VK_F9:
        if (TToolbarButton97* b = ToolButton("btnPreview")) b->Click();
        key = 0;
        return;
    case 'G':
        if (ctrlOnly) {
            SetGridShow(!GridShow());
            key = 0;
        }
        return;
    case VK_ESCAPE:
        Surface.CancelGesture();
        ObjectButtons.front()->SetDown(true);
        RepaintPage();
        key = 0;
        return;
    case VK_DELETE:
        // Shift+Delete is left for formKeyDown, which cuts.
        if (!shift.Contains(ssShift) && Surface.SelectionCount() > 0) {
            DeleteSelection();
            key = 0;
        }
        return;
    case VK_INSERT:
        // Insert with no modifier opens the insert-fields window, only on a report page.
        if (shift.Empty() && Surface.Page() && Surface.Page()->PageType == 0) {
            ShowInsertFieldsWindow(true);
            key = 0;
        }
        return;
    case 'B':
    case 'I':
    case 'U':
        // Bold, italic and underline of the one selected text.
        if (ctrlOnly && Surface.SelectionCount() == 1) {
            // A disabled button leaves the key unhandled. Otherwise its state is flipped before
            // DoClick, as a click would flip it.
            const char* name = key == 'B' ? "btnFontBold" : key == 'I' ? "btnFontItalic" : "btnFontUnderline";
            TToolbarButton97* b = ToolButton(name);
            if (!b->Enabled()) return;
            b->SetDown(!b->Down());
            DoClick(b);
            key = 0;
        }
        return;
    case 'D':
        if (ctrlOnly && Surface.SelectionCount() > 0) {
            ToolButton("btnFrameNone")->Click();
            key = 0;
        }
        return;
    case VK_RETURN: enterEdits(key, shift, &TRMDesignerForm::ShowMemoEditor, &TRMDesignerForm::EditSelected); return;
    default: return;
    }
}

void TRMDesignerForm::formCloseQuery(TObject*, bool& canClose) {
    // The text being typed in place is kept before the close asks about it.
    EndInplaceEdit();
    canClose = true;
    if (!report_) return;
    // For a built page, AutoSaveDown answers Yes without showing the box. Yes stores the page and
    // closes with mrOk; No closes with mrCancel.
    if (BuiltPageMode()) {
        if (!IsReportModified()) return;
        const int answer =
            AutoSaveDown ? IDYES
                         : Application->MessageBox("保存变动?", RMLoadStr(47006), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDYES) {
            StorePreparedPage();
            SetModalResult(mrOk);
        } else if (answer == IDNO) {
            SetModalResult(mrCancel);
        } else {
            canClose = false;
        }
        return;
    }
    TRMDesigner* comp = RMDesignerComp();
    // With a save handler, the question comes when askOnClose_ is set or the report is modified.
    if (FullDesigner && comp && comp->OnSaveReport && (askOnClose_ || IsReportModified())) {
        switch (Application->MessageBox("保存变动?", RMLoadStr(47006), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: canClose = Save(); break;
        case IDNO: SetModalResult(mrCancel); break;
        default: canClose = false; break;
        }
        return;
    }
    // Otherwise the box appears only for a modified report that may be saved, and only when the
    // component leaves CloseQuery on or there is no component.
    if (!IsReportModified() || (RMDesignerRestrictions & RMdrDontSaveReport)) return;
    if (comp && !comp->CloseQuery) return;
    const std::string text = RMLoadStr(47306) + " " + RMLoadStr(47336) + " " + NamePart(FileName) + "?";
    switch (Application->MessageBox(text, RMLoadStr(47006), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // Only a save that happened lets the window go.
        canClose = Save();
        if (canClose) {
            // After a save that succeeded, the engine's report is flagged Modified and
            // DesignChanged again, although Save cleared the flag.
            report_->Modified = true;
            report_->DesignChanged = true;
        }
        break;
    case IDNO: SetModalResult(mrCancel); break;
    default: canClose = false; break;
    }
}

// ------------------------------------------------------------ start-up

void RMRegisterDesigner() {
    static bool done = false;
    // Only the first call installs the window factory; later calls do nothing.
    if (done) return;
    done = true;
    RMDesignerClass = [](bool full) -> TRMReportDesigner* { return new TRMDesignerForm(full); };
}

TToolbar97* TRMDesignerForm::addToolbar(const char* name, const std::string& caption, int row, int pos) {
    auto* tb = new TToolbar97(this);
    tb->SetName(name);
    tb->SetCaption(caption);
    // The layout stays locked while buttons are added, and build unlocks it afterwards.
    tb->LockLayout();
    tb->SetDockRow(row);
    tb->SetDockPos(pos);
    tb->SetDockedTo(Dock971);
    return tb;
}

void TRMDesignerForm::addToolbarSep(TToolbar97* tb) {
    auto* s = new TToolbarSep97(this);
    s->SetParent(tb);
}

TToolbarButton97* TRMDesignerForm::addToolbarButton(TToolbar97* tb, const char* name, const std::string& caption,
                                                    const std::string& hint) {
    auto* b = new TToolbarButton97(this);
    b->SetName(name);
    b->SetParent(tb);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    // The width is 12 px per character plus 10; for example, a two-character caption gives 34, and
    // an empty caption gives 10.
    b->SetBounds(0, 0, 12 * Utf8Length(caption) + 10, 22);
    return b;
}
