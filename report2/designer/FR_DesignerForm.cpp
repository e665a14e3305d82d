/*
 * Runs the report designer window. build creates the menus, docks, toolbars, status bar, page box
 * and inspector, and connects the design surface's and the history's callbacks to the form's
 * methods. Every selection change goes through SelectionChanged, which reruns enableCommands, the
 * text and frame toolbars' Sync, the inspector and the status bar. Edits call RecordUndo before an
 * object changes and RefreshAfterEdit after. Page switches go through SetCurrentPage, which does
 * nothing when the page is already shown, so callers set CurrentPageIndex to -1 to force a new
 * layout. ShowModal attaches CurrentReport, loads the settings, installs the editor hooks and
 * makes this form the CurrentDesigner until the dialog closes.
 */
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_NewReport.h"
#include "report2/designer/FR_DesignerGlyphs.h"
#include "report2/designer/FR_Dict.h"
#include "report2/designer/FR_Expr.h"
#include "report2/designer/FR_ExprSource.h"
#include "report2/designer/FR_InsFields.h"
#include "report2/designer/FR_OptionsDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "Application.h"
#include "Build.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "Registry.h"
#include "Region.h"
#include "designkit/DesignKeys.h"
#include "designkit/DesignMenus.h"
#include "designkit/InspectorRows.h"
#include "report2/io/FR_Stream.h"
#include "report2/script/FR_Check.h"
#include "report2/script/FR_Globals.h"
#include "Screen.h"
#include "Shell.h"
#include "StreamCodec.h"
#include "SysUtils.h"

namespace {

// The caret counts the edit's units: one per character and line break, two
// for a character beyond the basic plane.
int EditUnits(const std::string& utf8) {
    // Example: "a中𠮷" counts 1 + 1 + 2 = 4 units.
    int n = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const uint8_t c = uint8_t(utf8[i]);
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

constexpr TColor kWhite = TColor(0xFFFFFF);
constexpr TColor kGrey = TColor(0x808080);

std::string NamePart(const std::string& path) { return std::filesystem::path(path).filename().string(); }

TRect ObjectArea(const TfrView* v) {
    // A band is drawn across the whole page, its name's tab outside it.
    if (v->Typ == gtBand) return TRect(-100000, -100000, 100000, 100000);
    // Other objects get a 1 px margin left and above and 2 px right and below. Example: an object
    // at (10,20) of size 30x40 covers (9,19)-(42,62).
    return TRect(v->Left - 1, v->Top - 1, v->Left + v->Width + 2, v->Top + v->Height + 2);
}

// A clipboard command of the text editor's bar: it acts on the text box
// once the box has been entered, and leaves the caret there. (A helper of
// its own, not a lambda over the form: the sanitizer build's compiler made
// the lambda's call through the member pointer read a form at address 0.)
void ClipboardCommand(TMemo* text, const TMemo* entered, void (TMemo::*command)()) {
    // Does nothing until the text box has been entered; ActiveMemo is set in its OnEnter.
    if (entered != text) return;
    (text->*command)();
    if (text->CanFocus()) text->SetFocus();
}

} // namespace

// ------------------------------------------------------------ surface

TRect TfrDesignerPage::DrawnArea(const TfrView* v) { return ObjectArea(v); }

// Draws the margin rectangle when margins are on, then dotted column guides down the whole box.
// Column width is the usable width minus the gaps, divided by the count. Example: limits 0 to 600,
// 3 columns, gap 30 give width 180 and columns at x 0, 210 and 420.
void TfrDesignerPage::PaintEdges(TCanvas* c, TfrPage* page) {
    const TRect l = PageLimits(page);
    if (page->MarginsOn) c->Rectangle(l.Left, l.Top, l.Right, l.Bottom);
    if (page->Columns >= 2) {
        const int w = (l.Right - l.Left - (page->Columns - 1) * page->ColumnGap) / page->Columns;
        c->Pen()->SetStyle(psDot);
        for (int i = 0, x = l.Left; i < page->Columns; ++i, x += w + page->ColumnGap)
            c->Rectangle(x, -1, x + w + 1, Height() + 1);
        c->Pen()->SetStyle(psSolid);
    }
    DrawBandTabs(page, c);
}

void TfrDesignerPage::MouseMove(TShiftState shift, int x, int y) {
    TDesignPage::MouseMove(shift, x, y);
    // After the base class handles the move, the designer may scroll when a drag leaves the
    // visible area.
    Designer->ScrollToPointer(x, y, shift);
}

// ------------------------------------------------------------ text editor

TfrEditorForm::TfrEditorForm(TComponent* owner) : TForm(owner) {
    SetName("frEditorForm");
    SetCaption("文本编辑器");
    SetBounds(0, 0, 480, 340);
    SetKeyPreview(true);
    Panel1 = TBuild(this).Add<TPanel>("Panel1").Align(alTop).Height(28);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetCaption("");
    int x = 2;
    // Places flat buttons left to right along the top panel, moving x by the width plus 1; gap
    // adds 8 px between groups.
    auto flat = [this, &x](const char* name, const std::string& caption, const std::string& hint, int width) {
        auto* b = new TfrSpeedButton(this);
        b->SetName(name);
        b->SetParent(Panel1);
        b->SetBounds(x, 2, width, 24);
        b->SetFlat(true);
        b->SetText(caption);
        b->SetHint(hint);
        b->SetShowHint(true);
        x += width + 1;
        return b;
    };
    auto gap = [&x] { x += 8; };
    OkBtn = flat("OkBtn", "确认", "确认", 38);
    CancelBtn = flat("CancelBtn", "取消", "取消", 38);
    gap();
    InsExprBtn = flat("InsExprBtn", "表达式", "插入表达式", 52);
    InsDBBtn = flat("InsDBBtn", "字段", "插入数据字段", 38);
    gap();
    WordWrapBtn = flat("WordWrapBtn", "折行", "自动折行", 38);
    // A group index with AllowAllUp makes a single button toggle up and down.
    WordWrapBtn->SetGroupIndex(1);
    WordWrapBtn->SetAllowAllUp(true);
    ScriptBtn = flat("ScriptBtn", "下栏", "显示/隐藏 script", 38);
    ScriptBtn->SetGroupIndex(2);
    ScriptBtn->SetAllowAllUp(true);
    // The script panel starts shown.
    ScriptBtn->SetDown(true);
    gap();
    CutBtn = flat("CutBtn", "剪切", "剪切", 38);
    CopyBtn = flat("CopyBtn", "复制", "复制", 38);
    PasteBtn = flat("PasteBtn", "粘贴", "粘贴", 38);

    ScriptPanel = TBuild(this).Add<TPanel>("ScriptPanel").Align(alBottom).Height(43);
    ScriptPanel->SetBevelOuter(bvNone);
    ScriptPanel->SetCaption("");
    Splitter = new TSplitter(this);
    Splitter->SetName("Splitter");
    Splitter->SetParent(this);
    Splitter->SetAlign(alBottom);
    Splitter->SetHeight(2);
    // The splitter is placed just above the script panel so bottom alignment keeps it between the
    // text and the panel.
    Splitter->SetTop(ScriptPanel->Top() - 2);
    // The splitter's position is kept across edits; Edit uses it to size the script panel.
    Splitter->OnMoved = [this](TObject*) { SplitterTop = Splitter->Top(); };
    MemoPanel = TBuild(this).Add<TPanel>("MemoPanel").Align(alClient);
    MemoPanel->SetBevelOuter(bvNone);
    MemoPanel->SetCaption("");
    M1 = new TMemo(this);
    M1->SetName("M1");
    M1->SetParent(MemoPanel);
    M1->SetAlign(alClient);
    M1->SetWordWrap(false);
    M1->SetScrollBars(ssBoth);
    auto button = [this](const char* name, const std::string& caption, const std::string& hint, int left, int width) {
        auto* b = new TButton(this);
        b->SetName(name);
        b->SetParent(ScriptPanel);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetShowHint(!hint.empty());
        b->SetBounds(left, 9, width, 25);
        return b;
    };
    BtnVar = button("BtnVar", "表达式[&V]", "插入自定意的计算式", 8, 90);
    BtnField = button("BtnField", "字段[&F]", "插入字段...", 104, 90);
    BtnOK = button("BtnOK", "确定[O&K]", "", 290, 85);
    BtnOK->OnClick = [this](TObject*) { okClick(); };
    BtnCancel = button("BtnCancel", "取消[&x]", "取消所作的修改", 381, 85);
    BtnCancel->SetModalResult(mrCancel);

    // The designer's pickers put a bracketed expression or field in place
    // of the selection; Insert alone in the text is the field picker.
    auto insert = [this](bool field) {
        // Inserts only while a designer is current, the text is writable and M1 was the last box
        // entered. A cancelled picker returns empty and nothing is inserted.
        if (!CurrentDesigner || M1->ReadOnly() || ActiveMemo != M1) return;
        const std::string text = field ? CurrentDesigner->PickDataField() : CurrentDesigner->PickExpression("");
        if (!text.empty()) M1->SetSelText(text);
        if (M1->CanFocus()) M1->SetFocus();
    };
    OkBtn->OnClick = [this](TObject*) { okClick(); };
    CancelBtn->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    InsExprBtn->OnClick = [insert](TObject*) { insert(false); };
    BtnVar->OnClick = [insert](TObject*) { insert(false); };
    InsDBBtn->OnClick = [insert](TObject*) { insert(true); };
    BtnField->OnClick = [insert](TObject*) { insert(true); };
    // The wrap follows the button's down state.
    WordWrapBtn->OnClick = [this](TObject*) { M1->SetWordWrap(WordWrapBtn->Down()); };
    ScriptBtn->OnClick = [this](TObject*) {
        // Only an ordinary object's editor lets the bottom bar go.
        if (!ordinary_) {
            ScriptBtn->SetDown(true);
            return;
        }
        // For ordinary objects the button shows or hides the bottom bar according to its state.
        showScriptPanel(ScriptBtn->Down());
    };
    CutBtn->OnClick = [this](TObject*) { ClipboardCommand(M1, ActiveMemo, &TMemo::CutToClipboard); };
    CopyBtn->OnClick = [this](TObject*) { ClipboardCommand(M1, ActiveMemo, &TMemo::CopyToClipboard); };
    PasteBtn->OnClick = [this](TObject*) { ClipboardCommand(M1, ActiveMemo, &TMemo::PasteFromClipboard); };
    M1->OnEnter = [this](TObject*) { ActiveMemo = M1; };
    OnResize = [this](TObject*) {
        // A bottom-aligned panel is kept at 43 px; a client-aligned one fills the form.
        if (ScriptPanel->Align() == alBottom) ScriptPanel->SetHeight(43);
    };
    // (The form's preview takes Insert: a key handler of the text box's own
    // loses the last of a run of typed Chinese characters.)
    OnKeyDown = [this, insert](TObject*, Word& key, TShiftState shift) {
        // Insert with no Shift, Ctrl or Alt in the text opens the field picker; Ctrl+Enter
        // confirms; Esc cancels. Setting key to 0 stops the key from being handled again.
        if (key == VK_INSERT && ActiveControl() == M1 && !shift.Contains(ssShift) && !shift.Contains(ssCtrl) &&
            !shift.Contains(ssAlt)) {
            key = 0;
            insert(true);
        } else if (key == VK_RETURN && shift.Contains(ssCtrl)) {
            key = 0;
            okClick();
        } else if (key == VK_ESCAPE) {
            key = 0;
            SetModalResult(mrCancel);
        }
    };
}

void TfrEditorForm::okClick() {
    // No checker, or a read-only text, counts as no fault.
    const std::string fault = Check && !M1->ReadOnly() ? Check(SplitLines(M1->GetText())) : std::string();
    if (fault.empty()) {
        // An empty message closes the dialog with mrOk.
        SetModalResult(mrOk);
        return;
    }
    Application->MessageBox(fault, "错误", MB_OK | MB_ICONERROR);
    // The caret to the place the message starts with: the column counts
    // characters, the caret the edit's units (two for a 𠮷).
    int line = 1, column = 1;
    if (!frReadPlace(fault, line, column)) line = column = 1;
    const TfrLines lines = SplitLines(M1->GetText());
    int pos = 0;
    for (int l = 0; l + 1 < line && l < int(lines.size()); ++l) pos += EditUnits(lines[size_t(l)]) + 1;
    if (line >= 1 && line <= int(lines.size())) {
        const std::string& text = lines[size_t(line - 1)];
        size_t at = 0;
        // Moves one UTF-8 character per column by skipping continuation bytes; a column past the
        // line's end stops at its end.
        for (int c = 1; c < column && at < text.size(); ++c) {
            size_t next = at + 1;
            while (next < text.size() && (uint8_t(text[next]) & 0xC0) == 0x80) ++next;
            pos += EditUnits(text.substr(at, next - at));
            at = next;
        }
    }
    if (M1->CanFocus()) M1->SetFocus();
    M1->SetSelStart(pos);
    M1->SetSelLength(0);
}

void TfrEditorForm::showScriptPanel(bool show) {
    if (show) {
        // Just under the text, so the splitter stays between the two.
        ScriptPanel->SetTop(MemoPanel->Top() + MemoPanel->Height());
        // The splitter sits 1 px above the panel's new top.
        Splitter->SetTop(ScriptPanel->Top() - 1);
    }
    Splitter->SetVisible(show);
    ScriptPanel->SetVisible(show);
}

// Returns mrOk only for a writable text closed with OK; the result is then in Lines. A read-only
// edit always reports mrCancel, so callers write nothing back.
int TfrEditorForm::Edit(const TfrLines& lines, bool readOnly, bool ordinary) {
    ordinary_ = ordinary;
    M1->SetWordWrap(WordWrapBtn->Down());
    M1->SetText(JoinLines(lines));
    M1->SetReadOnly(readOnly);
    if (ordinary) {
        ScriptPanel->SetAlign(alBottom);
        MemoPanel->SetVisible(true);
        ScriptBtn->SetDown(ShowScriptPanel);
        // Sizes the panel from the remembered splitter position. Example: client height 300 and
        // SplitterTop 240 give 300 - 240 - 2 = 58, never below 0; before any move it is 43.
        ScriptPanel->SetHeight(SplitterTop > 0 ? std::max(0, ClientHeight() - SplitterTop - 2) : 43);
        showScriptPanel(ShowScriptPanel);
    } else {
        // A band or a dialog control: the bottom bar alone.
        MemoPanel->SetVisible(false);
        Splitter->SetVisible(false);
        ScriptPanel->SetVisible(true);
        ScriptPanel->SetAlign(alClient);
        // In the bar-only layout the script button stays down.
        ScriptBtn->SetDown(true);
    }
    ActiveMemo = M1;
    M1->SetSelStart(0);
    // Focus goes to the text when it shows, otherwise to the OK button.
    SetActiveControl(MemoPanel->Visible() ? static_cast<TWinControl*>(M1) : static_cast<TWinControl*>(BtnOK));
    // Over the designer's window, not at the screen's corner.
    if (Over)
        SetBounds(Over->Left() + (Over->Width() - Width()) / 2, Over->Top() + (Over->Height() - Height()) / 2, Width(),
                  Height());
    const int r = ShowModal();
    // Only the ordinary layout remembers whether the script bar was shown.
    if (ordinary) ShowScriptPanel = ScriptBtn->Down();
    if (r == mrOk && !readOnly) {
        // Only real line breaks part the lines.
        M1->SetWordWrap(false);
        Lines = SplitLines(M1->GetText());
    }
    return readOnly ? mrCancel : r;
}

// ------------------------------------------------------------ window

TfrDesignerForm::TfrDesignerForm(bool wholeReport) : TForm(nullptr), TfrReportDesigner(wholeReport) {
    SetName("frDesignerForm");
    // The whole window is built in the constructor; ShowModal later attaches the report.
    build();
}

// The dialog page window closes first. Settings are written only if LoadSettings ran. The hooks
// are emptied so their captured this is not called after the form is gone, and the surface lets go
// of its page.
TfrDesignerForm::~TfrDesignerForm() {
    closeDialogPageWindow();
    if (settingsLoaded_) SaveSettings();
    EditorHooks = TfrEditorHooks{};
    Surface.SetPage(nullptr);
}

// Builds the window in dependency order: the menu, the status bar, the docks and toolbars, the
// page area and surface callbacks, the inspector, then the editor commands and the menu glyphs
// that link items made earlier.
void TfrDesignerForm::build() {
    MainMenu1 = openDesignerWindow();
    const designkit::TMenuAdder item{this};
    auto* fileMenu = item(MainMenu1->Items(), "N9", "文件(&F)", 0, nullptr);
    // The New menu item opens the template chooser; the toolbar's new button calls NewReport
    // instead.
    N23 = item(fileMenu, "N23", "新建(&N)...", ShortCut('N', TShiftState{ssCtrl}), [this] { NewFromTemplate(); });
    N19 = item(fileMenu, "N19", "打开(&O)...", ShortCut('O', TShiftState{ssCtrl}), [this] { OpenFile(); });
    N20 = item(fileMenu, "N20", "保存(&S)", ShortCut('S', TShiftState{ssCtrl}), [this] { SaveReport(); });
    N17 = item(fileMenu, "N17", "保存(&a)...", 0, [this] { SaveAs(); });
    N42 = item(fileMenu, "N42", "数据字典(&D)...", 0, [this] { EditDictionary(); });
    item(fileMenu, "N16", "-", 0, nullptr);
    N39 = item(fileMenu, "N39", "预览(&V)", ShortCut('P', TShiftState{ssCtrl}), [this] { PreviewReport(); });
    item(fileMenu, "N18", "-", 0, nullptr);
    N10 = item(fileMenu, "N10", "退出(&x)", 0, [this] { Close(); });
    auto* editMenu = addEditMenu("N24", {&N46, "N46", "取消(&Undo)"}, {&N48, "N48", "重做(&Redo)"}, "N47");
    N11 = item(editMenu, "N11", "剪切(&U)", ShortCut('X', TShiftState{ssCtrl}), [this] { Cut(); });
    N12 = item(editMenu, "N12", "复制(&C)", ShortCut('C', TShiftState{ssCtrl}), [this] { Copy(); });
    N13 = item(editMenu, "N13", "粘贴(&P)", ShortCut('V', TShiftState{ssCtrl}), [this] { Paste(); });
    N27 = item(editMenu, "N27", "删除(&D)", 0, [this] { Delete(); });
    N28 = item(editMenu, "N28", "全选(&a)", ShortCut('A', TShiftState{ssCtrl}), [this] { SelectAll(); });
    // Runs EditObject on the topmost selected object; enableCommands enables it only for exactly
    // one.
    N36 = item(editMenu, "N36", "编辑(&E)...", 0, [this] { EditObject(Surface.TopSelected()); });
    item(editMenu, "SepOrder", "-", 0, nullptr);
    N15 = item(editMenu, "N15", "添加对话框(&f)", 0, [this] { AddDialogPage(); });
    N30 = item(editMenu, "N30", "删除页(&R)", 0, [this] { DeleteCurrentPage(); });
    item(editMenu, "N31", "-", 0, nullptr);
    N32 = item(editMenu, "N32", "放到最前面(&f)", 0, [this] { BringToFront(); });
    N33 = item(editMenu, "N33", "放到最后面(&b)", 0, [this] { SendToBack(); });
    auto* toolsMenu = item(MainMenu1->Items(), "N26", "工具(&T)", 0, nullptr);
    N37 = item(toolsMenu, "N37", "工具栏(&T)", 0, nullptr);
    // The switches of the toolbars (by tag: 0 frame, 1 standard, 2 text, 3
    // objects, 4 alignment, 6 tools), the inspector and the insert-fields
    // pane.
    const struct {
        TMenuItem** to;
        const char *name, *caption;
        int tag;
    } switches[] = {{&Pan1, "Pan1", "矩形(&R)", 0}, {&Pan2, "Pan2", "标准(&S)", 1}, {&Pan3, "Pan3", "文本(&T)", 2},
                    {&Pan4, "Pan4", "对象(&O)", 3}, {&Pan6, "Pan6", "对齐工具栏(&A)", 4}};
    // Each switch's tag is the toolbar tag ToggleToolbar and SyncToolbarSwitches resolve through
    // ToolbarOfTag.
    for (const auto& w : switches) {
        const int tag = w.tag;
        *w.to = item(N37, w.name, w.caption, 0, [this, tag] { ToggleToolbar(tag); });
        (*w.to)->SetTag(tag);
    }
    // Tag 5 has no toolbar in ToolbarOfTag, so this switch shows the inspector and is checked
    // separately in SyncToolbarSwitches.
    Pan5 = item(N37, "Pan5", "对象查看器(&I)", 0, [this] { ShowInspector(!Inspector->Visible()); });
    Pan5->SetTag(5);
    Pan7 = item(N37, "Pan7", "工具箱(&l)", 0, [this] { ToggleToolbar(6); });
    Pan7->SetTag(6);
    // Disabled until toolEntry adds a first tool.
    MastMenu = item(toolsMenu, "MastMenu", "工具箱(&l)", 0, nullptr);
    MastMenu->SetEnabled(false);
    auto* helpMenu = item(MainMenu1->Items(), "N21", "?", 0, nullptr);
    N22 = item(helpMenu, "N22", "帮助内容(&H)", VK_F1, [this] { showHelp(""); });
    // Shift+F1 presses the help button and starts waiting for the press on a control.
    N35 = item(helpMenu, "N35", "帮助工具(&t)", ShortCut(VK_F1, TShiftState{ssShift}), [this] {
        HelpBtn->SetDown(true);
        helpPick_.Enter(this);
    });
    item(helpMenu, "N40", "-", 0, nullptr);
    N34 = item(helpMenu, "N34", "关于(&A)...", 0, [this] { ShowAbout(); });
    SetMenu(MainMenu1);

    // The status bar first: it keeps the foot of the window below the bottom
    // dock.
    StatusBar1 = addStatusBar("象素");
    auto dock = [this](const char* name, TAlign align) {
        auto* d = new TfrDock(this);
        d->SetName(name);
        d->SetParent(this);
        d->SetAlign(align);
        return d;
    };
    frDock1 = dock("frDock1", alTop);
    frDock3 = dock("frDock3", alBottom);
    frDock2 = dock("frDock2", alLeft);
    frDock4 = dock("frDock4", alRight);
    // As thick as the rows the bars below start in: three along the top,
    // one at the left and the right (whose bars stand a pixel in).
    frDock1->SetHeight(79);
    frDock2->SetWidth(27);
    frDock4->SetWidth(27);
    auto toolbar = [this](const char* name, const char* caption, TfrDock* in, int x, int y) {
        auto* t = new TfrToolBar(this);
        t->SetName(name);
        t->Title = caption;
        t->SetParent(in);
        // A new bar is 100 x 26 on a horizontal dock and 26 x 100 on a vertical one until
        // FitToControls resizes it.
        t->SetBounds(x, y, in->Horizontal() ? 100 : 26, in->Horizontal() ? 26 : 100);
        return t;
    };
    // Each button shows its picture; the hints are the window's own. Items
    // line up along the bar from its grip, a row across a top or bottom
    // dock, a column down a left or right one.
    int at = 11;
    auto button = [this, &at](TfrToolBar* bar, const char* name, const std::string& caption, const std::string& hint,
                              int tag, int length, std::function<void()> run) {
        auto* b = new TSpeedButton(this);
        b->SetName(name);
        b->SetParent(bar);
        if (bar->Horizontal())
            b->SetBounds(at, 1, length, 24);
        else
            b->SetBounds(1, at, 24, length);
        b->SetAlign(FrToolbarItemAlign(bar));
        b->SetFlat(true);
        b->SetCaption(caption);
        // A name without a picture leaves the button with its caption only.
        if (auto glyph = frDesignerGlyph(name)) b->SetGlyph(glyph.get());
        b->SetHint(hint);
        b->SetShowHint(true);
        b->SetTag(tag);
        if (run) b->OnClick = [run](TObject*) { run(); };
        at += length;
        return b;
    };
    auto gap = [this, &at](TfrToolBar* bar) {
        auto* g = new TfrTBSeparator(this);
        g->SetParent(bar);
        if (bar->Horizontal())
            g->SetLeft(at);
        else
            g->SetTop(at);
        at += 8;
    };
    Panel2 = toolbar("Panel2", "标准", frDock1, 0, 0);
    auto std = [&](const char* name, const std::string& caption, const std::string& hint, int tag,
                   std::function<void()> run) {
        // A picture alone, or a picture and its caption.
        const int length = caption.empty() ? 24 : 14 * Utf8Length(caption) + 28;
        return button(Panel2, name, caption, hint, tag, length, std::move(run));
    };
    FileBtn1 = std("FileBtn1", "", "新建报表", 40, [this] { NewReport(); });
    FileBtn2 = std("FileBtn2", "", "打开报表", 41, [this] { OpenFile(); });
    FileBtn3 = std("FileBtn3", "", "保存报表", 42, [this] { SaveReport(); });
    FileBtn4 = std("FileBtn4", "", "预览报表", 43, [this] { PreviewReport(); });
    gap(Panel2);
    CutB = std("CutB", "", "剪切", 44, [this] { Cut(); });
    CopyB = std("CopyB", "", "复制", 45, [this] { Copy(); });
    PstB = std("PstB", "", "粘贴", 46, [this] { Paste(); });
    gap(Panel2);
    UndoB = std("UndoB", "", "取消最后一次操作", 47, [this] { Undo(); });
    RedoB = std("RedoB", "", "重做取消的操作", 48, [this] { Redo(); });
    gap(Panel2);
    ZB1 = std("ZB1", "", "放在最前面", 49, [this] { BringToFront(); });
    ZB2 = std("ZB2", "", "放到最后面", 50, [this] { SendToBack(); });
    SelAllB = std("SelAllB", "", "全选", 51, [this] { SelectAll(); });
    gap(Panel2);
    PgB1 = std("PgB1", "", "添加页", 52, [this] { AddPage(); });
    PgB2 = std("PgB2", "", "删除页", 53, [this] { DeleteCurrentPage(); });
    PgB3 = std("PgB3", "", "页选项", 54, [this] { EditPageOptions(); });
    PgB4 = std("PgB4", "", "添加对话框", 70, [this] { AddDialogPage(); });
    gap(Panel2);
    GB1 = std("GB1", "", "栅格", 55, [this] { SetGridShow(GB1->Down()); });
    GB1->SetGroupIndex(1);
    GB1->SetAllowAllUp(true);
    GB2 = std("GB2", "", "栅格对齐", 56, [this] { SetGridAlign(GB2->Down()); });
    GB2->SetGroupIndex(2);
    GB2->SetAllowAllUp(true);
    GB3 = std("GB3", "", "匹配栅格", 57, [this] { FitToGrid(); });
    gap(Panel2);
    // The help tool stays down until the press that names a control.
    HelpBtn = std("HelpBtn", "", "显示帮助", 0, nullptr);
    HelpBtn->SetGroupIndex(3);
    HelpBtn->SetAllowAllUp(true);
    HelpBtn->OnClick = [this](TObject*) {
        if (HelpBtn->Down())
            helpPick_.Enter(this);
        else
            helpPick_.Leave(this);
    };
    ExitB = std("ExitB", "关闭", "关闭设计器", 58, [this] { Close(); });
    // Both grid buttons start down; LoadSettings later applies the stored grid state.
    GB1->SetDown(true);
    GB2->SetDown(true);
    Panel2->FitToControls();

    ColorSelector = new designkit::TColorSelector(this, frClNone);
    Panel3 = nullptr;
    Panel1 = new TfrFrameToolbar(this, ColorSelector);
    Panel3 = new TfrTextToolbar(this, Panel1);
    Panel3->SetParent(frDock1);
    Panel3->FitToControls();
    // The text bar sits on the second row of the top dock and the frame bar on the third.
    Panel3->SetBounds(0, 26, Panel3->Width(), 26);
    Panel1->SetParent(frDock1);
    Panel1->FitToControls();
    Panel1->SetBounds(0, 52, Panel1->Width(), 26);
    // The frame bar waits to be switched on.
    Panel1->SetIsVisible(false);
    // A click on either bar goes to the surface's DoClick; the page is repainted only when DoClick
    // reports a change.
    for (auto* handler : {&Panel1->OnClick, &Panel3->OnClick})
        *handler = [this](const TfrDesignSurface::TfrPropertyClick& click) {
            if (Surface.DoClick(click)) RepaintPage();
            SelectionChanged();
            // The keys go back to the page, not to the box or button pressed.
            if (PageBox->CanFocus()) PageBox->SetFocus();
        };

    Panel4 = toolbar("Panel4", "对象", frDock2, 0, 0);
    struct Tool {
        const char* name;
        const char* caption;
        const char* hint;
        int tag;
    };
    // Tag -1 marks the select tool; the others carry the object type that takeTool inserts and
    // enableCommands checks.
    const Tool tools[] = {
        {"OB1", "", "选择对象", -1},        {"OB2", "", "插入矩形对象", gtMemo},    {"OB3", "", "插入 band", gtBand},
        {"OB4", "", "插入图片", gtPicture}, {"OB5", "", "插入子报表", gtSubReport}, {"OB6", "", "画线", gtLine}};
    at = 11;
    for (const Tool& t : tools) {
        TSpeedButton* b = button(Panel4, t.name, t.caption, t.hint, t.tag, 24, nullptr);
        b->SetGroupIndex(1);
        // Shift on an insert tool keeps it after the first object.
        b->OnMouseDown = [this, b](TObject*, TMouseButton, TShiftState shift, int, int) { toolPressed(b, shift); };
        ObjectButtons.push_back(b);
    }
    // The select tool starts down.
    ObjectButtons.front()->SetDown(true);
    for (int i = 0; i < int(AddInObjects().size()); ++i) {
        const TfrAddInObjectInfo& a = AddInObjects()[size_t(i)];
        const std::string name = "OBAddIn" + std::to_string(i);
        // Add-in tools take tags from 10 upward in registration order.
        TSpeedButton* b = button(Panel4, name.c_str(), a.ButtonHint.substr(0, 3), a.ButtonHint, 10 + i, 24, nullptr);
        // A hidden add-in (a dialog control) shows on dialog pages only.
        b->SetVisible(!a.Hidden);
        b->SetGroupIndex(1);
        b->OnMouseDown = [this, b](TObject*, TMouseButton, TShiftState shift, int, int) { toolPressed(b, shift); };
        ObjectButtons.push_back(b);
    }
    Panel4->FitToControls();

    Panel5 = toolbar("Panel5", "对齐方式", frDock4, 1, 0);
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } aligns[] = {{"Align1", "", "左边缘对齐"},         {"Align2", "", "水平中心对齐"},
                  {"Align3", "", "窗口水平中心对齐"}, {"Align4", "", "水平均匀分布"},
                  {"Align5", "", "右边缘对齐"},         {"Align6", "", "顶端对齐"},
                  {"Align7", "", "垂向中心对齐"},       {"Align8", "", "窗口垂向中心对齐"},
                  {"Align9", "", "垂向均匀分布"},     {"Align10", "", "底端对齐"}};
    at = 11;
    // Align receives 1 to 10 in the order of the hints above; every button has tag 60 for its help
    // topic.
    for (int i = 0; i < 10; ++i) {
        const int which = i + 1;
        button(Panel5, aligns[i].name, aligns[i].caption, aligns[i].hint, 60, 24, [this, which] { Align(which); });
    }
    Panel5->FitToControls();

    // The tools toolbar: the insert-data-fields tool, then each tool
    // registered with the engine; shown once it holds one.
    Panel6 = toolbar("Panel6", "工具", frDock1, Panel2->Width(), 0);
    at = 11;
    // A tool shows its picture, or its caption while it brings none.
    auto toolEntry = [this, &at, &button](const char* name, const std::string& caption, std::unique_ptr<TBitmap> picture,
                                          std::function<void()> run) {
        // Each tool adds a menu item and a button running the same function; buttons are named
        // ToolB1, ToolB2, … by count, and ToolItems and ToolButtons stay index-aligned.
        MastMenu->SetEnabled(true);
        auto* m = designkit::AddMenuItem(this, MastMenu, name, caption, 0, run);
        const bool pictured = picture && !picture->Empty();
        auto* b = button(Panel6, (std::string("ToolB") + std::to_string(ToolButtons.size() + 1)).c_str(),
                         pictured ? std::string() : caption.substr(0, std::min<size_t>(caption.size(), 6)), caption,
                         36, pictured ? 24 : 38, run);
        if (pictured) b->SetGlyph(picture.get());
        ToolButtons.push_back(b);
        ToolItems.push_back(m);
        return m;
    };
    // The insert-fields tool is added only in the whole-report designer, so N50 can be null.
    if (WholeReport) N50 = toolEntry("N50", "插入数据库字段", frDesignerGlyph("InsertFields"), [this] { InsertDataFields(); });
    for (const TfrToolsInfo& t : DesignerTools()) {
        const std::string name = "MastItem" + std::to_string(ToolItems.size() + 1);
        toolEntry(name.c_str(), t.Caption, frToolPicture(t.Picture), t.OnClick);
    }
    // At least 26 px each way, so a bar with no tools keeps its grip.
    Panel6->SetBounds(Panel6->Left(), Panel6->Top(), std::max(26, Panel6->Width()), std::max(26, Panel6->Height()));
    Panel6->FitToControls();
    for (TfrDock* d : {frDock1, frDock2, frDock3, frDock4}) d->PackRows();
    // The position display over the second panel: icons for place and size
    // and the numbers beside them.
    Panel7 = new TPanel(this);
    Panel7->SetName("Panel7");
    Panel7->SetParent(StatusBar1);
    Panel7->SetBevelOuter(bvNone);
    Panel7->SetCaption("");
    // The position display sits over the second panel of the status bar, at x 77.
    Panel7->SetBounds(77, 3, 226, 16);
    PBox1 = new TPaintBox(this);
    PBox1->SetName("PBox1");
    PBox1->SetParent(Panel7);
    PBox1->SetAlign(alClient);
    PBox1->OnPaint = [this](TObject*) { paintPosition(); };

    Tab1 = addPageTabs();

    ScrollBox1 = addScrollBox(Tab1, kGrey);

    PageBox = addPageControl<TfrDesignerPage>("PageBox");

    Surface.PencilCursor = crUpArrow;
    Surface.OnRecordStep = [this](TfrUndoKind kind, const std::vector<TfrView*>& objects) {
        // Each surface action becomes a history step on the current page index.
        History.RecordStep(kind, Surface.Page(), CurrentPageIndex, objects);
        // A placed sub-report's page is part of its placement.
        if (kind == ukInsert && Surface.MadePage) History.OwnPages({std::exchange(Surface.MadePage, nullptr)});
        enableCommands();
    };
    // After undo or redo changes pages, the index of the shown page is computed again and the tabs
    // redrawn.
    History.OnPagesChanged = [this] {
        if (!Surface.Page()) return;
        CurrentPageIndex = TfrHistoryAdapter::PageIndex(Surface.Page());
        updateTabs();
    };
    Surface.OnRepaint = [this](const TRegion& area) { PageBox->InvalidateContent(area); };
    Surface.OnOverlayChanged = [this](const TRegion& area) { PageBox->InvalidateOverlay(area); };
    Surface.OnSelectionChanged = [this] { SelectionChanged(); };
    Surface.OnStatusChanged = [this] { UpdateStatus(); };
    Surface.OnToolReset = [this] { ObjectButtons.front()->SetDown(true); };
    Surface.OnError = [](const std::string& text, const std::string& caption) {
        Application->MessageBox(text, caption, MB_OK | MB_ICONERROR);
    };
    Surface.OnEditObject = [this](TfrView* v) { EditObject(v); };
    Surface.OnEditText = [this](TfrView* v) { EditText(v); };
    Surface.OnPagesChanged = [this] { updateTabs(); };
    History.OnModified = [this] { MarkModified(true); };
    // Last, so that the palette stands over the page when it drops.
    ColorSelector->SetParent(this);
    ColorSelector->Hide();

    Inspector = new TfrInspForm(this);
    Inspector->SetParent(this);
    Inspector->SetAlign(alRight);
    Inspector->OnModify = [this](int index) { ApplyInspectorChange(index); };
    Inspector->OnObjectChosen = [this](const std::string& name) { SelectByName(name); };
    Inspector->OnGetObjects = [this](std::vector<std::string>& names) { ListObjectNames(names); };
    // buildEditorCommands needs the menu and Panel3 built above; linkMenuGlyphs comes last because
    // it links items that buildEditorCommands creates.
    buildEditorCommands();
    buildFieldTools(N37, N37->Parent());
    linkMenuGlyphs();
}

void TfrDesignerForm::linkMenuGlyphs() {
    // Pairs menu items with toolbar buttons so each item shows its button's glyph; the context
    // menu's clipboard items share the same buttons.
    const std::pair<TMenuItem*, TSpeedButton*> links[] = {
        {N23, FileBtn1}, {N19, FileBtn2}, {N20, FileBtn3}, {N39, FileBtn4}, {N46, UndoB},   {N48, RedoB},
        {N11, CutB},     {N12, CopyB},    {N13, PstB},     {N28, SelAllB},  {N29, PgB1},    {N30, PgB2},
        {N32, ZB1},      {N33, ZB2},      {N35, HelpBtn},  {N15, PgB4},     {N2, CutB},     {N1, CopyB},
        {N3, PstB},      {N16, SelAllB}};
    for (const auto& [item, button] : links) MenuGlyphs.Link(item, button);
    for (size_t i = 0; i < ToolItems.size() && i < ToolButtons.size(); ++i) MenuGlyphs.Link(ToolItems[i], ToolButtons[i]);
    // The tabs' menu: add page, add dialog, delete page, page options.
    TSpeedButton* const tabButtons[] = {PgB1, PgB4, PgB2, PgB3};
    for (int i = 0; i < Popup2->Items()->Count() && i < 4; ++i) MenuGlyphs.Link(Popup2->Items()->Items(i), tabButtons[i]);
    for (int i = 0; i < MainMenu1->Items()->Count(); ++i) MenuGlyphs.Install(MainMenu1, MainMenu1->Items()->Items(i));
    MenuGlyphs.Install(Popup2, Popup2->Items());
    MenuGlyphs.Install(Popup1, Popup1->Items());
}

// Shift on an insert tool keeps it after the first object.
void TfrDesignerForm::toolPressed(TSpeedButton* b, TShiftState shift) {
    // The button's tag chooses the tool; Shift keeps it after the first insert.
    takeTool(int(b->Tag()), shift.Contains(ssShift));
}

// ------------------------------------------------------------ help

namespace {

const char* const kHelpFile = "FRuser.hlp";

} // namespace

// The help file's contents, or one topic of it; without the file the
// person is told where it was looked for.
void TfrDesignerForm::showHelp(const std::string& topic) {
    // The topic is appended to the file name: empty for the contents or "::/" and a number for one
    // topic.
    const std::string command = std::string("HH.exe ") + kHelpFile + topic;
    if (HelpTarget(command).empty())
        Application->MessageBox("帮助文件不存在：" + HelpFilePath(command), "信息", MB_OK | MB_ICONINFORMATION);
    else
        WinExecHelp(command);
}

void TfrDesignerForm::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TForm::MouseDown(b, s, x, y);
    // Every press is passed to the help pick in screen coordinates; the pick decides whether it is
    // waiting.
    helpPick_.Press(this, ClientToScreen(TPoint(x, y)));
}

void TfrDesignerForm::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TForm::MouseUp(b, s, x, y);
    // Returns the control under the pointer when a help pick was under way.
    TControl* hit = helpPick_.Release(this);
    auto* button = dynamic_cast<TSpeedButton*>(hit);
    if (!button || button == HelpBtn) return;
    // Only the bars' buttons have topics; those of the objects bar count
    // from 430, every add-in as the fifth.
    bool onBar = false;
    for (TfrToolBar* bar : allToolbars()) onBar = onBar || button->Parent() == bar;
    if (!onBar) return;
    const int tag = int(button->Tag());
    // Examples: the cut button (tag 44) gives topic 444; the select tool (tag -1) gives 429; an
    // add-in with tag 12 gives 430 + 5 = 435.
    LastHelpContext = button->Parent() == Panel4 ? 430 + std::min(tag, 5) : 400 + tag;
    showHelp("::/" + std::to_string(LastHelpContext));
}

// Another window took the mouse: the wait for a press is over.
void TfrDesignerForm::MouseCaptureLost() { helpPick_.Leave(this); }

// Created on first use and kept for the form's life; Over centres it on the designer each time it
// opens.
TfrEditorForm* TfrDesignerForm::MemoEditor() {
    if (!memoEditor_) {
        memoEditor_ = std::make_unique<TfrEditorForm>(nullptr);
        memoEditor_->Over = this;
    }
    return memoEditor_.get();
}

void TfrDesignerForm::Attach(TfrReport* report) {
    report_ = report;
    // A null report only clears report_.
    if (!report_) return;
    // The engine names a report never saved "Untitled".
    FileName = report_->FileName.empty() || report_->FileName == "Untitled" ? std::string(UntitledName)
                                                                             : report_->FileName;
    // At least one page must exist for SetCurrentPage(0) to show anything.
    if (report_->Pages.Count() == 0) report_->Pages.Add();
    History.Clear();
    modified_ = false;
    CurrentPageIndex = -1;
    SetCurrentPage(0);
    updateCaption();
    enableCommands();
}

int TfrDesignerForm::ShowModal() {
    Attach(CurrentReport);
    if (!report_) return mrCancel;
    LoadSettings();
    // The designer that was current is restored once the dialog closes.
    TfrReportDesigner* was = std::exchange(CurrentDesigner, this);
    InstallEditorHooks();
    ShowInspector(inspectorShown_);
    ShowInsertFieldsWindow(fieldsShown_);
    const int r = TForm::ShowModal();
    CurrentDesigner = was;
    closeDialogPageWindow();
    History.Clear();
    // An edited prepared page is no file of its own.
    if (WholeReport) report_->FileName = FileName == UntitledName ? std::string("Untitled") : FileName;
    Surface.SetPage(nullptr);
    return r;
}

void TfrDesignerForm::updateCaption() { SetCaption("设计器 - " + NamePart(FileName)); }

void TfrDesignerForm::updateTabs() {
    if (!report_) return;
    std::vector<std::string> tabs;
    // One caption per page; the tab index follows CurrentPageIndex.
    for (int i = 0; i < report_->Pages.Count(); ++i) tabs.push_back(PageTabCaption(report_, i));
    Tab1->SetTabs(tabs);
    Tab1->SetTabIndex(CurrentPageIndex);
}

// Dialog pages go to their own window. A report page is placed 11 px from the right edge by
// default (PagePosition 4), at x 10 when it is too wide or the position is 3, and centred for 5.
// Example: client 800 and page 600 give 189, 100 or 10.
void TfrDesignerForm::layoutPage() {
    TfrPage* page = Surface.Page();
    if (!page || placeDialogPage(page)) return;
    const TSize s = PageSizePx(page);
    const int client = ScrollBox1->ClientWidth();
    int left = client - s.cx - 11;
    if (client - 11 < s.cx || PagePosition == 3)
        left = 10;
    else if (PagePosition == 5)
        left = (client - s.cx) / 2;
    // Unlimited height shows a report page at three times its height.
    PageBox->SetBounds(left, 10, s.cx, UnlimitedHeight && page->Type == ptReport ? 3 * s.cy : s.cy);
    PageBox->SetColor(page->Type == ptDialog ? page->Color : kWhite);
}

void TfrDesignerForm::SetCurrentPage(int index) {
    // An index out of range is ignored.
    if (!report_ || index < 0 || index >= report_->Pages.Count()) return;
    // The same index with the same page already on the surface does nothing; see the -1 resets
    // elsewhere.
    if (index == CurrentPageIndex && Surface.Page() == report_->Pages[index]) return;
    Surface.UnselectAll();
    CurrentPageIndex = index;
    TfrPage* page = report_->Pages[index];
    // Objects on the new page start unselected.
    for (auto& o : page->Views) o->Selected = false;
    Surface.SetPage(page);
    Page = page;
    layoutPage();
    updateTabs();
    PageBox->InvalidateContent();
    SelectionChanged();
}

void TfrDesignerForm::MarkModified(bool modified) {
    modified_ = modified;
    enableCommands();
}

// A ukChange step holding the whole selection, taken before an edit changes it.
void TfrDesignerForm::RecordUndo() {
    History.RecordStep(ukChange, Surface.Page(), CurrentPageIndex, Surface.Selection());
    enableCommands();
}

void TfrDesignerForm::RefreshAfterEdit() {
    RepaintPage();
    SelectionChanged();
}

void TfrDesignerForm::RepaintPage() { PageBox->InvalidateContent(); }

void TfrDesignerForm::SelectByName(const std::string& name) { selectNamed(name); }

std::string TfrDesignerForm::PickExpression(const std::string& text) {
    std::string e = text;
    // A cancelled expression dialog returns an empty string; otherwise the expression comes back
    // bracketed.
    if (!frEditExpression(TfrExprSource(report_), e)) return {};
    return frBracketExpression(e);
}

std::string TfrDesignerForm::PickDataField() {
    const std::string field = frPickField(TfrExprSource(report_));
    // Example: "Name" becomes "[Name]"; an empty pick stays empty.
    return field.empty() ? field : "[" + field + "]";
}

void TfrDesignerForm::EditDictionary() {
    if (!report_ || !WholeReport || (DesignerRestrictions & drDontEditDictionary)) return;
    if (!frEditDictionary(report_)) return;
    // The insert-fields window is refilled only while it is shown.
    if (fieldsShown_) FieldsToolWindow->Refill();
    MarkModified(true);
}

void TfrDesignerForm::SelectionChanged() {
    enableCommands();
    Panel1->Sync(Surface);
    Panel3->Sync(Surface);
    FillInspector();
    UpdateStatus();
}

// ------------------------------------------------------------ toolbars

std::vector<TfrToolBar*> TfrDesignerForm::allToolbars() const {
    // Order matches tags 0, 1, 2, 3, 4 and 6.
    return {Panel1, Panel2, Panel3, Panel4, Panel5, Panel6};
}

TfrToolBar* TfrDesignerForm::ToolbarOfTag(int tag) const {
    switch (tag) {
    case 0: return Panel1;
    case 1: return Panel2;
    case 2: return Panel3;
    case 3: return Panel4;
    case 4: return Panel5;
    case 6: return Panel6;
    default: return nullptr;
    }
}

// A floating bar shows or hides itself. A docked bar returns to its dock's edge, or hides and lets
// the dock repack its rows.
void TfrDesignerForm::ToggleToolbar(int tag) {
    TfrToolBar* bar = ToolbarOfTag(tag);
    if (!bar) return;
    const bool show = !bar->IsVisible();
    if (bar->IsFloating()) {
        bar->SetIsVisible(show);
    } else if (TfrDock* dock = bar->Dock()) {
        if (show) {
            bar->DockAtEdge(dock);
        } else {
            bar->Hide();
            dock->PackRows();
        }
    }
    SyncToolbarSwitches();
}

void TfrDesignerForm::SyncToolbarSwitches() {
    for (TMenuItem* m : {Pan1, Pan2, Pan3, Pan4, Pan6, Pan7})
        if (TfrToolBar* bar = ToolbarOfTag(int(m->Tag()))) m->SetChecked(bar->IsVisible());
    // The inspector and the fields window are not toolbars and are checked from their own state.
    Pan5->SetChecked(Inspector->Visible());
    if (Pan8) Pan8->SetChecked(fieldsShown_);
}

// ------------------------------------------------------------ inspector

void TfrDesignerForm::ShowInspector(bool show) {
    inspectorShown_ = show;
    Pan5->SetChecked(show);
    Inspector->SetVisible(show);
    if (show) FillInspector();
}

namespace {

std::vector<Variant> enumValuesOf(const TfrPropRec& r) {
    std::vector<Variant> values;
    // Copies ArrayCount entries starting at the array's LowBound.
    for (int i = 0; i < r.EnumValues.ArrayCount(); ++i) values.push_back(r.EnumValues[r.EnumValues.LowBound() + i]);
    return values;
}

} // namespace

void TfrDesignerForm::FillInspector() {
    // Nothing happens while the inspector is missing or frozen.
    if (!Inspector || inspectorFrozen_) return;
    const designkit::TInspectedObjects<TfrObject, TfrPropRec> engine{
        [](TfrObject* o) {
            o->BuildPropList();
            return designkit::ListedNames(o->PropList);
        },
        [](TfrObject* o, const std::string& n) { return o->PropRecByName(n); },
        [](TfrObject* o, const std::string& n) { return VarToStr(o->GetProperty(n)); }};
    TfrPage* page = Surface.Page();
    const auto sel = Surface.Selection();
    TfrView* view = sel.empty() ? nullptr : Surface.TopSelected();
    // Units are converted only on report pages with units other than pixels.
    designkit::FillInspector(
        Inspector, page, CurrentPageIndex, sel, Surface.TopSelected(), engine,
        page && page->Type == ptReport && units_ != 0, [this](double px) { return ToUnits(px); },
        [&](const designkit::TInspectedRow<TfrPropRec>& row, TfrObject*) {
            const TfrPropRec* r = row.Record;
            std::function<void()> editor = r->Editor;
            // The text of an object (a band's script) opens in the
            // designer's text editor; the other editors come with their
            // dialogs.
            if (!editor && view && (SameText(r->Name, "Memo") || SameText(r->Name, "OnBeforePrint")))
                editor = [this, view] { EditText(view); };
            if (!editor && view && SameText(r->Name, "DisplayFormat")) editor = [this] { EditFormat(); };
            if (!editor && view && SameText(r->Name, "Picture")) editor = [view] { EditorHooks.Picture(view); };
            Inspector->AddRow(row.Name, Variant(row.Value), std::move(editor), enumValuesOf(*r), r->Enum, row.Type);
        });
}

void TfrDesignerForm::ApplyInspectorChange(int index) { applyInspectorRow(index); }

std::optional<Variant> TfrDesignerForm::pageRowValue(TfrPage* page, const designkit::TInspRow& row, int index) {
    // Locked page options or an unknown row give no value, and the row is not applied.
    if (DesignerRestrictions & drDontChangePageOptions) return std::nullopt;
    page->BuildPropList();
    const TfrPropRec* r = page->PropRecByName(row.Name);
    if (!r) return std::nullopt;
    if (!(r->PropType & propUnits) || page->Type != ptReport) {
        const Variant v = Inspector->GetRowValue(index);
        // A count past the columns a template keeps would be drawn, edge
        // by edge, before any build held it.
        if (SameText(row.Name, "Columns") && (v.AsInteger() < 1 || v.AsInteger() > frMostColumns))
            throw EConvertError(designkit::RefusedValueText(row.Text));
        return v;
    }
    // Unit rows on report pages are converted to whole pixels.
    const Variant v(int(typedPixels(row.Name, row.Text, true, true)));
    // Margins or paper that leave the page no room to print on are refused
    // as out of reach: the row is tried as it would be set.
    const bool room = LeavesRoom(page, [&](TfrPage* p) {
        setProperty(p, row.Name, v);
        applyPaper(p);
    });
    if (!room) throw EConvertError(designkit::RefusedValueText(row.Text));
    return v;
}

// Rows without units, or on non-report pages, pass the inspector's value through. Unit rows become
// pixels; they are fractional only when flagged float and the record's type is not exactly
// propUnits.
designkit::TRowValue TfrDesignerForm::objectRowValue(TfrView* top, const designkit::TInspRow& row, int index) {
    const TfrPropRec* r = top->PropRecByName(row.Name);
    const uint16_t type = row.Type | (r ? r->PropType : 0);
    if (!(type & propUnits) || Surface.Page()->Type != ptReport)
        return {false, false, 0, Inspector->GetRowValue(index)};
    const bool fractional = (type & propFloat) && !(r && r->PropType == propUnits);
    return {true, fractional, typedPixels(row.Name, row.Text, !fractional, false), Variant()};
}

// The rule both designers keep, in every row and every unit.
double TfrDesignerForm::typedPixels(const std::string& name, const std::string& text, bool whole, bool pageRow) const {
    // Converts typed text to pixels through FromUnits, whole or fractional, with the surface's
    // kept length for that property.
    return designkit::TypedPixels(name, text, [this](double v) { return FromUnits(v); }, whole,
                                  TfrDesignSurface::KeptLength(name, pageRow));
}

void TfrDesignerForm::setProperty(TfrObject* o, const std::string& name, const Variant& value) {
    o->SetProperty(name, value);
}

void TfrDesignerForm::applyPaper(TfrPage* page) {
    page->ApplyPaper(page->PaperSize, page->PaperWidth, page->PaperHeight, page->Bin, page->Orientation);
}

bool TfrDesignerForm::confirmPageClear() {
    // True only when the person answers Yes.
    return Application->MessageBox("这将删除该页所有对象.", "警告", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void TfrDesignerForm::reshowPage() {
    layoutPage();
    PageBox->InvalidateContent();
}

bool TfrDesignerForm::objectsLocked() const { return (DesignerRestrictions & drDontModifyObj) != 0; }

bool TfrDesignerForm::nameLocked(const TfrView* v) { return (v->Restrictions & restrictNoModify) != 0; }

// Enables the menu items and buttons from the selection, the clipboard, the history, the page
// count, WholeReport and DesignerRestrictions. It runs after every selection change, undo step and
// modified-state change.
void TfrDesignerForm::enableCommands() {
    const int count = Surface.SelectedCount();
    const bool any = count > 0;
    const bool canPaste = !DesignerClipboard().empty() && !(DesignerRestrictions & drDontCreateObj);
    for (TMenuItem* m : {N11, N12}) m->SetEnabled(any);
    for (TSpeedButton* b : {CutB, CopyB}) b->SetEnabled(any);
    N27->SetEnabled(any && !(DesignerRestrictions & drDontDeleteObj));
    N13->SetEnabled(canPaste);
    PstB->SetEnabled(canPaste);
    // Edit needs exactly one selected object.
    N36->SetEnabled(count == 1 && !(DesignerRestrictions & drDontEditObj));
    for (TMenuItem* m : {N32, N33}) m->SetEnabled(any);
    for (TSpeedButton* b : {ZB1, ZB2, GB3}) b->SetEnabled(any);
    N46->SetEnabled(History.UndoCount() > 0);
    UndoB->SetEnabled(History.UndoCount() > 0);
    N48->SetEnabled(History.RedoCount() > 0);
    RedoB->SetEnabled(History.RedoCount() > 0);
    const bool fileCommands = WholeReport;
    // Delete page needs at least two pages.
    const bool pages = report_ && report_->Pages.Count() > 1;
    N30->SetEnabled(WholeReport && pages && !(DesignerRestrictions & drDontDeletePage));
    PgB2->SetEnabled(N30->Enabled());
    N15->SetEnabled(WholeReport && !(DesignerRestrictions & drDontCreatePage));
    PgB4->SetEnabled(N15->Enabled());
    N29->SetEnabled(N15->Enabled());
    PgB1->SetEnabled(N15->Enabled());
    N25->SetEnabled(WholeReport && !(DesignerRestrictions & drDontChangePageOptions));
    PgB3->SetEnabled(N25->Enabled());
    N8->SetEnabled(WholeReport && !(DesignerRestrictions & drDontChangeReportOptions));
    N19->SetEnabled(fileCommands && !(DesignerRestrictions & drDontLoadReport));
    FileBtn2->SetEnabled(N19->Enabled());
    N20->SetEnabled(fileCommands && !(DesignerRestrictions & drDontSaveReport));
    N17->SetEnabled(N20->Enabled());
    FileBtn3->SetEnabled(N20->Enabled());
    N23->SetEnabled(fileCommands && !(DesignerRestrictions & drDontCreateReport));
    FileBtn1->SetEnabled(N23->Enabled());
    N39->SetEnabled(fileCommands && !(DesignerRestrictions & drDontPreviewReport));
    FileBtn4->SetEnabled(N39->Enabled());
    N42->SetEnabled(fileCommands && !(DesignerRestrictions & drDontEditDictionary));
    if (N50) N50->SetEnabled(WholeReport && Surface.Page() && Surface.Page()->Type == ptReport &&
                    !(DesignerRestrictions & drDontCreateObj));
    // The select tool (tag below 0) stays enabled. Band and sub-report tools need the whole-report
    // designer, and every insert tool needs object creation allowed.
    for (size_t i = 0; i < ObjectButtons.size(); ++i) {
        const int tag = int(ObjectButtons[i]->Tag());
        const bool pageTool = tag == gtBand || tag == gtSubReport;
        ObjectButtons[i]->SetEnabled(tag < 0 ||
                                     (!(DesignerRestrictions & drDontCreateObj) && (WholeReport || !pageTool)));
    }
}

void TfrDesignerForm::ScrollToPointer(int x, int y, TShiftState shift) {
    const TfrDesignSurface& s = Surface;
    // Scrolls only during a left-button drag with the select tool that moves objects or resizes a
    // single one.
    if (!s.Down || s.RubberBand || s.Tool != dtSelect || s.SelectedCount() == 0) return;
    const bool sizing = s.Cursor == crSizeNWSE || s.Cursor == crSizeNESW || s.Cursor == crSizeNS || s.Cursor == crSizeWE;
    const bool moving = s.Cursor == crDefault || s.Cursor == crArrow;
    if (!(moving || (sizing && s.SelectedCount() == 1 && !s.GroupBoundsValid))) return;
    if (shift != TShiftState{ssLeft}) return;
    // The pointer in the visible part of the box.
    const TPoint p(PageBox->Left() + x - ScrollBox1->HorzPosition(), PageBox->Top() + y - ScrollBox1->VertPosition());
    // Distance past either edge. Example: visible width 500 and pointer x 530 scroll right by 30;
    // x -12 scrolls left by 12, never below 0.
    auto past = [](int at, int size) { return at > size ? at - size : at < 0 ? at : 0; };
    const int dx = past(p.X, ScrollBox1->ClientWidth()), dy = past(p.Y, ScrollBox1->ClientHeight());
    if (dx != 0) ScrollBox1->SetHorzPosition(std::max(0, ScrollBox1->HorzPosition() + dx));
    if (dy != 0) ScrollBox1->SetVertPosition(std::max(0, ScrollBox1->VertPosition() + dy));
}

TfrPositionDisplay TfrDesignerForm::PositionDisplay() const {
    const TfrDesignSurface& s = Surface;
    TfrPositionDisplay d;
    const int count = s.SelectedCount();
    d.Icons = !(count == 0 && s.Tool == dtSelect);
    // While dragging, the tracked rectangle is shown; otherwise the single selected object's
    // bounds.
    if (s.StatusShowsRect || count == 1) {
        TRect r = s.TrackRect;
        if (!s.StatusShowsRect) {
            const TfrView* v = s.TopSelected();
            r = Bounds(v->Left, v->Top, v->Width, v->Height);
        }
        // The rectangle is normalised so a drag up or to the left still shows a positive size.
        r = TRect(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                  std::max(r.Top, r.Bottom));
        d.At = MeasurePair(r.Left, r.Top);
        d.Size = MeasurePair(r.Width(), r.Height());
        // A picture's size against its picture's own, in whole percent.
        if (count == 1)
            if (auto* p = dynamic_cast<const TfrPictureView*>(s.TopSelected())) {
                const TSize own = p->PictureSize();
                if (own.cx > 0 && own.cy > 0)
                    d.Scale = "% " + std::to_string(int64_t(p->Width) * 100 / own.cx) + "," +
                              std::to_string(int64_t(p->Height) * 100 / own.cy);
            }
    } else if (count > 1 && s.GroupBoundsValid) {
        d.At = MeasurePair(s.GroupLeft, s.GroupTop);
        // Rounded percentages of the group's size against its size when the drag started; a zero
        // start gives 100.
        auto percent = [](int now, int was) { return was ? int(std::lround(100.0 * now / was)) : 100; };
        d.Scale = "% " + std::to_string(percent(s.TrackRect.Width(), s.SavedTrackRect.Width())) + "," +
                  std::to_string(percent(s.TrackRect.Height(), s.SavedTrackRect.Height()));
    } else if (count == 0) {
        // With nothing selected the display shows a corner of the tracked rectangle.
        const TPoint at = designkit::StatusCorner(s.TrackRect);
        d.At = MeasurePair(at.X, at.Y);
    }
    return d;
}

// Empty unless exactly one object is selected. A band shows its name and type name; any other
// object shows its name and first text line.
std::string TfrDesignerForm::ObjectDescription() const {
    const auto sel = Surface.Selection();
    if (sel.size() != 1) return {};
    const TfrView* v = sel.front();
    if (auto* band = dynamic_cast<const TfrBandView*>(v)) {
        const int type = band->GetBandType();
        const auto& names = BandTypeNames();
        return type >= 0 && type < int(names.size()) ? v->Name + ": " + names[size_t(type)] : v->Name;
    }
    return v->Memo.empty() ? v->Name : v->Name + ": " + v->Memo.front();
}

void TfrDesignerForm::paintPosition() {
    TCanvas* c = PBox1->Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(0, 0, PBox1->Width(), PBox1->Height()));
    // Draws from ShownPosition, which UpdateStatus stores before invalidating the box.
    const TfrPositionDisplay& d = ShownPosition;
    if (d.Icons) {
        // Where: a corner with its point; how large: a double arrow.
        c->Pen()->SetColor(clBlack);
        c->Pen()->SetWidth(1);
        c->MoveTo(4, 13);
        c->LineTo(4, 3);
        c->LineTo(14, 3);
        c->Rectangle(6, 5, 9, 8);
        c->MoveTo(94, 7);
        c->LineTo(105, 7);
        c->MoveTo(94, 7);
        c->LineTo(97, 4);
        c->MoveTo(94, 7);
        c->LineTo(97, 10);
        c->MoveTo(104, 7);
        c->LineTo(101, 4);
        c->MoveTo(104, 7);
        c->LineTo(101, 10);
    }
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clBlack);
    // Place, size and scale are drawn at x 20, 110 and 170, beside the two icons.
    c->TextOut(20, 1, d.At);
    c->TextOut(110, 1, d.Size);
    c->TextOut(170, 1, d.Scale);
    c->Brush()->SetStyle(bsSolid);
}

void TfrDesignerForm::UpdateStatus() {
    StatusBar1->Panels()->Items(1)->SetText(PositionText());
    StatusBar1->Panels()->Items(2)->SetText(ObjectDescription());
    // Stored before Invalidate so the next paint uses the new values.
    ShownPosition = PositionDisplay();
    PBox1->Invalidate();
}

// ------------------------------------------------------------ settings

std::string RegistryKeyRoot() { return "Software\\Zelvora\\" + Application->Title(); }

void TfrDesignerForm::SetGridSize(int size) {
    // Any other size becomes 4; an unchanged size skips the repaint.
    if (size != 4 && size != 8 && size != 18) size = 4;
    if (size == Surface.GridSize) return;
    Surface.GridSize = size;
    RepaintPage();
}

void TfrDesignerForm::SetUnits(int units) {
    static const char* const kNames[] = {"象素", "MM", "英寸"};
    units_ = units;
    // Units outside 0 to 2 show an empty name.
    StatusBar1->Panels()->Items(0)->SetText(units >= 0 && units <= 2 ? kNames[units] : "");
    UpdateStatus();
    FillInspector();
}

double TfrDesignerForm::ToUnits(double px) const {
    // 18 px per 5 mm. Example: 36 px is 10 mm, or about 0.394 in.
    if (units_ == 1) return px / 18 * 5;
    if (units_ == 2) return px / 18 * 5 / 25.4;
    return px;
}

double TfrDesignerForm::FromUnits(double value) const {
    // The inverse of ToUnits. Example: 10 mm gives 36 px; 1 in gives 25.4 / 5 * 18 = 91.44 px.
    if (units_ == 1) return value * 18 / 5;
    if (units_ == 2) return value * 25.4 / 5 * 18;
    return value;
}

void TfrDesignerForm::LoadSettings() {
    TRegIniFile ini(RegistryKeyRoot());
    const std::string section = "Form\\TfrDesignerForm";
    // Stored values are checked as they are read: units outside 0 to 2 become 0 and a page
    // position outside 3 to 5 becomes 5.
    SetGridSize(ini.ReadInteger(section, "GridSize", 4));
    SetGridAlign(ini.ReadBool(section, "GridAlign", true));
    SetGridShow(ini.ReadBool(section, "GridShow", true));
    const int units = ini.ReadInteger(section, "Units", 0);
    SetUnits(units >= 0 && units <= 2 ? units : 0);
    Surface.EditAfterInsert = ini.ReadBool(section, "EditAfterInsert", true);
    Surface.ShowContentsWhileMoving = ini.ReadInteger(section, "Selection", 1) == 1;
    const int position = ini.ReadInteger(section, "PagePosition", 5);
    PagePosition = position >= 3 && position <= 5 ? position : 5;
    GrayButtons = ini.ReadBool(section, "GrayButtons", false);
    BandTitles = ini.ReadBool(section, "BandTitles", true);
    LocalizedPropNames = ini.ReadBool(section, "LocalizedPropNames", false);
    UnlimitedHeight = ini.ReadBool(section, "UnlimitedHeight", false);
    const std::string inspector = "Form\\TfrInspForm";
    // The split position is at least 20.
    Inspector->SetSplitPos(std::max(20, ini.ReadInteger(inspector, "SplitPos", 75)));
    inspectorShown_ = ini.ReadBool(inspector, "isVisible", true);
    // The fields window is shown only in the whole-report designer.
    fieldsShown_ = FieldsToolWindow->ReadSettings(RegistryKeyRoot()) && WholeReport;
    for (TfrToolBar* bar : allToolbars()) ReadToolbarState(bar, RegistryKeyRoot());
    Panel6->SetBounds(Panel6->Left(), Panel6->Top(), std::max(26, Panel6->Width()), std::max(26, Panel6->Height()));
    // The grip alone is no tool.
    if (Panel6->ControlCount() < 2) Panel6->SetIsVisible(false);
    for (TfrDock* d : {frDock1, frDock2, frDock3, frDock4}) d->PackRows();
    ReadFormBounds(this, RegistryKeyRoot());
    // From here on the destructor writes the settings back.
    settingsLoaded_ = true;
    SyncToolbarSwitches();
    layoutPage();
}

void TfrDesignerForm::SaveSettings() {
    TRegIniFile ini(RegistryKeyRoot());
    const std::string section = "Form\\TfrDesignerForm";
    ini.WriteInteger(section, "GridSize", Surface.GridSize);
    ini.WriteBool(section, "GridAlign", Surface.GridAlign);
    ini.WriteBool(section, "GridShow", GridShown());
    ini.WriteInteger(section, "Units", units_);
    ini.WriteBool(section, "EditAfterInsert", Surface.EditAfterInsert);
    ini.WriteInteger(section, "Selection", Surface.ShowContentsWhileMoving ? 1 : 0);
    ini.WriteInteger(section, "PagePosition", PagePosition);
    ini.WriteBool(section, "GrayButtons", GrayButtons);
    ini.WriteBool(section, "BandTitles", BandTitles);
    ini.WriteBool(section, "LocalizedPropNames", LocalizedPropNames);
    ini.WriteBool(section, "UnlimitedHeight", UnlimitedHeight);
    const std::string inspector = "Form\\TfrInspForm";
    ini.WriteInteger(inspector, "SplitPos", Inspector->SplitPos());
    ini.WriteBool(inspector, "isVisible", inspectorShown_);
    if (WholeReport) FieldsToolWindow->WriteSettings(RegistryKeyRoot(), fieldsShown_);
    // Each bar's state is written and the bar then hidden. The tools bar is written only by the
    // whole-report designer.
    for (TfrToolBar* bar : allToolbars()) {
        if (bar != Panel6 || WholeReport) WriteToolbarState(bar, RegistryKeyRoot());
        bar->SetIsVisible(false);
    }
    WriteFormBounds(this, RegistryKeyRoot());
}

// ------------------------------------------------------------ commands

void TfrDesignerForm::Copy() {
    if (Surface.SelectedCount() == 0) return;
    CopySelection(Surface.Page());
    enableCommands();
}

// A copy and then the same delete as Delete, so that a cut sub-report's
// page goes in the same undo step; the clipboard carries that page for a
// paste to bring back.
void TfrDesignerForm::Cut() {
    if (Surface.SelectedCount() == 0) return;
    // Cut reuses Delete so sub-report pages orphaned by the cut go into the same step.
    CopySelection(Surface.Page());
    Delete();
}

void TfrDesignerForm::Paste() {
    if (DesignerClipboard().empty()) return;
    // Gives the surface the page box's position in the scrolled view before pasting.
    Surface.SurfaceLeft = PageBox->Left() - ScrollBox1->HorzPosition();
    Surface.SurfaceTop = PageBox->Top() - ScrollBox1->VertPosition();
    // Carried pages are read before the paste so they can be linked to the pasted objects.
    auto copies = ReadCarriedPages();
    std::vector<TfrView*> pasted = PasteClipboard(Surface);
    // Nothing pasted records no step.
    if (pasted.empty()) return;
    const std::vector<TfrPage*> pages = PasteCarriedPages(Surface.Page(), pasted, std::move(copies));
    History.RecordStep(ukInsert, Surface.Page(), CurrentPageIndex, pasted);
    // Undoing the paste takes the pages it brought.
    if (!pages.empty()) {
        History.OwnPages(pages);
        updateTabs();
    }
    RepaintPage();
    SelectionChanged();
}

void TfrDesignerForm::Delete() {
    Surface.DeleteSelected();
    // A sub-report's page that nothing shows any more would print as a
    // page of the report's own.
    History.TakeOrphanedPages(Surface.Page());
    RepaintPage();
    SelectionChanged();
}

void TfrDesignerForm::SelectAll() {
    Surface.SelectAll();
    RepaintPage();
    SelectionChanged();
}

void TfrDesignerForm::BringToFront() {
    Surface.BringToFront();
    RepaintPage();
}

void TfrDesignerForm::SendToBack() {
    Surface.SendToBack();
    RepaintPage();
}

void TfrDesignerForm::Align(int which) {
    Surface.Align(which);
    RepaintPage();
}

void TfrDesignerForm::FitToGrid() {
    Surface.FitToGrid();
    RepaintPage();
}

// Adds a dialog page without an options dialog or an undo step and shows it.
void TfrDesignerForm::AddDialogPage() {
    if (!report_ || !WholeReport || (DesignerRestrictions & drDontCreatePage)) return;
    const int index = report_->Pages.Add();
    report_->Pages[index]->MakeUniqueName();
    report_->Pages[index]->Type = ptDialog;
    MarkModified(true);
    SetCurrentPage(index);
    warnPastSavedPages();
}

void TfrDesignerForm::DeleteCurrentPage() {
    // The last remaining page cannot be deleted.
    if (!report_ || !WholeReport || (DesignerRestrictions & drDontDeletePage) || report_->Pages.Count() < 2) return;
    if (Application->MessageBox("删除该页吗?", "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    Surface.SetPage(nullptr);
    DeleteDesignPage(report_, CurrentPageIndex);
    // History steps refer to pages by index, so they are dropped after a page is deleted or moved.
    History.Clear();
    MarkModified(true);
    CurrentPageIndex = -1;
    SetCurrentPage(0);
}

void TfrDesignerForm::MovePage(int to) {
    if (!report_ || to < 0 || to >= report_->Pages.Count() || to == CurrentPageIndex) return;
    MoveDesignPage(report_, CurrentPageIndex, to);
    History.Clear();
    MarkModified(true);
    CurrentPageIndex = -1;
    SetCurrentPage(to);
}

void TfrDesignerForm::EditObject(TfrView* view) { OpenObjectEditor(view); }

// Opens the text editor for any object kind: texts and pictures, but also bands and dialog
// controls in the bar-only layout.
void TfrDesignerForm::EditText(TfrView* view) {
    if (!view || (DesignerRestrictions & drDontEditObj)) return;
    // With restrictNoMemo the editor opens read-only and returns mrCancel, so nothing is written.
    const bool readOnly = (view->Restrictions & restrictNoMemo) != 0;
    ApplyEditorFont(MemoEditor()->M1, view);
    const bool ordinary = !dynamic_cast<TfrBandView*>(view) && !dynamic_cast<TfrControl*>(view);
    // A text's brackets are what a build computes; other objects' lines
    // are not read as expressions here.
    auto* memo = dynamic_cast<TfrMemoView*>(view);
    // Text-only texts and non-text objects are not checked.
    if (memo && !(memo->Flags & flTextOnly))
        MemoEditor()->Check = [this](const TfrLines& lines) { return frCheckText(report_, lines); };
    else
        MemoEditor()->Check = nullptr;
    if (MemoEditor()->Edit(view->Memo, readOnly, ordinary) != mrOk) return;
    // The step holds the object edited, whatever else is selected.
    History.RecordStep(ukChange, Surface.Page(), CurrentPageIndex, {view});
    view->Memo = MemoEditor()->Lines;
    PageBox->InvalidateContent(TRegion(ObjectArea(view)));
    SelectionChanged();
}

// A stream-limit error is shown and reported as false; other exceptions pass to the caller.
bool TfrDesignerForm::writeDesign(const std::string& name, const std::function<void()>& write) {
    try {
        return designkit::WriteDesignFile(name, write);
    } catch (const EStreamLimit& e) {
        Application->MessageBox(e.Message, "错误", MB_OK | MB_ICONERROR);
        return false;
    }
}

void TfrDesignerForm::warnPastSavedPages() {
    // Warns when the page count exceeds frSavedPages.
    if (report_->Pages.Count() <= frSavedPages) return;
    Application->MessageBox(Format("报表已有 %d 页, 超过 %d 页的报表无法保存.", report_->Pages.Count(), frSavedPages),
                            "警告", MB_OK | MB_ICONEXCLAMATION);
}

bool TfrDesignerForm::SaveReport() {
    if (!report_ || !WholeReport || (DesignerRestrictions & drDontSaveReport)) return false;
    // A report that has never been saved goes through Save as.
    if (FileName == UntitledName) return SaveAs();
    if (!writeDesign(FileName, [this] { report_->WriteReportFile(FileName); })) return false;
    MarkModified(false);
    return true;
}

bool TfrDesignerForm::SaveAs() {
    if (!report_ || !WholeReport || (DesignerRestrictions & drDontSaveReport)) return false;
    TSaveDialog dlg(this);
    dlg.SetFilter("Zelvora 表单 (*.frf)|*.frf|Zelvora 模版 (*.frt)|*.frt|Zelvora 字典 (*.frd)|*.frd");
    dlg.SetFilterIndex(1);
    dlg.SetFileName(FileName);
    if (!dlg.Execute()) return false;
    // The dictionary alone: the report itself stays unsaved.
    if (dlg.FilterIndex() == 3) {
        // Returns false so a caller asking whether the report was saved keeps it marked as
        // modified.
        report_->Dictionary.WriteToFile(ChangeFileExt(dlg.FileName(), ".frd"));
        return false;
    }
    // A template leaves the report itself unsaved: the question on closing
    // still offers to save it.
    if (dlg.FilterIndex() == 2) {
        SaveAsTemplate(dlg.FileName());
        return false;
    }
    // Any typed extension is replaced with .frf.
    const std::string name = ChangeFileExt(dlg.FileName(), ".frf");
    if (!writeDesign(name, [&] { report_->WriteReportFile(name); })) return false;
    FileName = name;
    updateCaption();
    MarkModified(false);
    return true;
}

void TfrDesignerForm::OpenFile() {
    if (!report_ || !WholeReport || (DesignerRestrictions & drDontLoadReport)) return;
    if (modified_) {
        const std::string text = "保存变动 到 " + NamePart(FileName) + "?";
        const int answer = Application->MessageBox(text, "确认", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        // Yes with a failed save keeps the current report open.
        if (answer == IDYES && !SaveReport()) return;
    }
    TOpenDialog dlg(this);
    dlg.SetFilter("Zelvora 表单 (*.frf)|*.frf|Zelvora 字典 (*.frd)|*.frd");
    if (!dlg.Execute()) return;
    // The file's own extension decides, whichever filter showed it.
    if (SameText(ExtractFileExt(dlg.FileName()), ".frd")) {
        try {
            report_->Dictionary.ReadFromFile(dlg.FileName());
        } catch (const Exception& e) {
            Application->MessageBox(e.Message, "错误", MB_OK | MB_ICONERROR);
            return;
        }
        // The report holds the dictionary: closing must offer to save it.
        MarkModified(true);
        return;
    }
    // A failed read leaves the name, history and page as they were.
    if (!report_->ReadReportFile(dlg.FileName())) return;
    if (fieldsShown_) FieldsToolWindow->Refill();
    History.Clear();
    FileName = dlg.FileName();
    updateCaption();
    CurrentPageIndex = -1;
    SetCurrentPage(0);
    MarkModified(false);
}

bool TfrDesignerForm::toolbarHasKeys() {
    // While dialogKeys_ is set, the toolbars and the inspector never keep the keys.
    return !dialogKeys_ && (designkit::FocusWithin(this, Panel1) || designkit::FocusWithin(this, Panel3) ||
                                designkit::FocusWithin(this, Inspector));
}

// The toolbar boxes and the inspector keep the keys typed into them: Delete, the arrows
// and the editing keys act on their text, not on the objects.
bool TfrDesignerForm::IsShortCut(Word key, TShiftState shift) {
    if (toolbarHasKeys() && designkit::IsTextEditingKey(key, shift)) return false;
    return TForm::IsShortCut(key, shift);
}

void TfrDesignerForm::formKeyDown(TObject*, Word& key, TShiftState shift) {
    // Keys are ignored while a mouse button is down or a toolbar or the inspector has focus.
    if (Surface.Down || toolbarHasKeys()) return;
    int dx = 0, dy = 0;
    switch (key) {
    case VK_ESCAPE:
        // The tool in hand goes back to the arrow: the insert preview leaves
        // the page as though the pointer had, and nothing stays selected.
        ObjectButtons.front()->SetDown(true);
        toolPressed(ObjectButtons.front(), TShiftState{});
        Surface.MouseLeave();
        Surface.MouseMove(TShiftState{}, 0, 0);
        PageBox->SetCursor(Surface.Cursor);
        Surface.UnselectAll();
        RepaintPage();
        SelectionChanged();
        key = 0;
        return;
    case VK_PRIOR:
    case VK_NEXT:
        // Page Up and Page Down scroll 200 px, never above the top.
        ScrollBox1->SetVertPosition(std::max(0, ScrollBox1->VertPosition() + (key == VK_PRIOR ? -200 : 200)));
        key = 0;
        return;
    case VK_LEFT: dx = -1; break;
    case VK_RIGHT: dx = 1; break;
    case VK_UP: dy = -1; break;
    case VK_DOWN: dy = 1; break;
    case VK_DELETE:
        if (shift.Contains(ssShift)) {
            Cut();
            key = 0;
        } else if (Surface.SelectedCount() > 0) {
            Delete();
            key = 0;
        }
        return;
    case VK_INSERT:
        // Ctrl+Insert copies and Shift+Insert pastes; Insert alone on a report page opens the
        // fields window.
        if (shift.Contains(ssCtrl))
            Copy();
        else if (shift.Contains(ssShift))
            Paste();
        else if (!shift.Contains(ssAlt) && Surface.Page() && Surface.Page()->Type == ptReport)
            ShowInsertFieldsWindow(true);
        key = 0;
        return;
    case VK_RETURN: enterEdits(key, shift, &TfrDesignerForm::EditText, &TfrDesignerForm::EditObject); return;
    case VK_F11:
        ShowInspector(true);
        key = 0;
        return;
    case 'G':
        if (shift.Contains(ssCtrl)) {
            SetGridShow(!GridShown());
            key = 0;
        }
        return;
    case 'F':
    case 'D':
        if (shift.Contains(ssCtrl) && Surface.SelectedCount() > 0) {
            Surface.DoClick({key == 'F' ? 20 : 21});
            key = 0;
        }
        return;
    case 'B':
    case 'I':
    case 'U':
        if (shift.Contains(ssCtrl) && Surface.SelectedCount() == 1) {
            // The button toggles from what the object shows.
            const int tag = key == 'B' ? 9 : key == 'I' ? 10 : 18;
            const TFontStyle style = key == 'B' ? fsBold : key == 'I' ? fsItalic : fsUnderline;
            if (auto* m = dynamic_cast<TfrMemoView*>(Surface.TopSelected()))
                Surface.DoClick({tag, !m->Font.Style().Contains(style)});
            key = 0;
        }
        return;
    default:
        if (key >= '1' && key <= '9' && shift.Contains(ssCtrl) && Surface.SelectedCount() > 0) {
            Surface.DoClick({6, false, std::string(1, char(key))});
            key = 0;
        }
        return;
    }
    // Only the arrow keys reach this point; with nothing selected the key is left for others.
    if (Surface.SelectedCount() == 0) return;
    Surface.ArrowKey(dx, dy, shift);
    UpdateStatus();
    FillInspector();
    key = 0;
}

// No closes without saving; Cancel keeps the window open; Yes closes only if the save succeeds.
// Part designers, locked saving and unmodified reports close without asking.
void TfrDesignerForm::formCloseQuery(TObject*, bool& canClose) {
    canClose = true;
    if (!report_ || !modified_ || !WholeReport || (DesignerRestrictions & drDontSaveReport)) return;
    const std::string text = "保存变动 到 " + NamePart(FileName) + "?";
    switch (Application->MessageBox(text, "确认", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: canClose = SaveReport(); break;
    case IDNO: SetModalResult(mrCancel); break;
    default: canClose = false; break;
    }
}

// ------------------------------------------------------------ start-up

void frDesignerStartup() {
    // Registers the factory that frDesignReport calls to make a designer.
    DesignerClass = [](bool wholeReport) -> std::unique_ptr<TfrReportDesigner> {
        return std::make_unique<TfrDesignerForm>(wholeReport);
    };
    ClearDesignerClipboard();
}

void frDesignerShutdown() {
    ClearDesignerClipboard();
    DesignerClass = nullptr;
    TemplateDir.clear();
}

// Makes the report current for the designer's ShowModal to attach and restores the previous one
// afterwards. Returns mrCancel when no designer is registered or the report is null.
int frDesignReport(TfrReport* report) {
    if (!DesignerClass || !report) return mrCancel;
    TfrReport* was = CurrentReport;
    CurrentReport = report;
    std::unique_ptr<TfrReportDesigner> d = DesignerClass(true);
    const int r = d->ShowModal();
    CurrentReport = was;
    return r;
}
