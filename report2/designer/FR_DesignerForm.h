// The second engine's designer window: the current page's surface in a
// scroll box under one tab per page, the objects, standard and alignment
// toolbars, the File and Edit menus, the status bar and the keyboard, the
// text editor of text objects, saving and the question about unsaved
// changes. The engine reaches it only through DesignerClass, which
// frDesignerStartup sets; the surface's rules live in its model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "LayeredBox.h"
#include "designkit/DesignMenus.h"
#include "designkit/DesignerChrome.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "TabsAndLists.h"
#include "report2/designer/FR_DesignHistory.h"
#include "report2/designer/FR_DesignPages.h"
#include "report2/designer/FR_DesignerStartup.h"
#include "report2/toolkit/FR_HelpPick.h"
#include "report2/designer/FR_DesignSurface.h"
#include "report2/designer/FR_FrameToolbar.h"
#include "report2/designer/FR_Insp.h"
#include "report2/designer/FR_PageForm.h"
#include "report2/designer/FR_TextToolbar.h"
#include "report2/model/FR_Designer.h"
#include "report2/model/FR_Report.h"
#include "report2/toolkit/FR_Dock.h"

class TfrDesignerForm;
class TfrExprSource;

struct TfrPositionDisplay {
    bool Icons = false;
    std::string At, Size, Scale;
};
class TfrInsFieldsForm;

// The surface control: the page with its grid, margins and columns, the
// handles and drag figures over it; a drag past the visible part scrolls.
class TfrDesignerPage : public designkit::TDesignerPageOf<TfrDesignerPage, TfrDesignerForm, TfrDesignSurface> {
public:
    using TDesignerPageOf::TDesignerPageOf;
    std::string ClassName() const override { return "TfrDesignerPage"; }
    static bool IsDialog(const TfrPage* page) { return page->Type == ptDialog; }
    // A band counts as across the whole page, its name's tab outside it.
    static TRect DrawnArea(const TfrView* v);
    static void Unshift(TfrView* v) { v->OffsX = v->OffsY = 0; }
    static bool& Printing() { return PrintingMode; }
    static constexpr TColor kOutline = TColor(0xC0C0C0);
    // The margins (when on), the columns and the bands' name tabs, which
    // stand over the objects.
    void PaintEdges(TCanvas* c, TfrPage* page);

protected:
    void MouseMove(TShiftState shift, int x, int y) override;
};

// The text editor of an object's text: M1 with the bar of commands above it
// (OK, Cancel, the expression and field pickers, word wrap, the bottom bar's
// switch, cut, copy and paste) and the bottom bar of pickers, OK and Cancel
// below a splitter. A band or a dialog control gets the bottom bar alone.
// Ctrl+Enter is OK, Esc Cancel. Read-only while the object forbids memo
// edits. Made once per designer; the bottom bar's switch, the splitter's
// place and word wrap carry over from one edit to the next. OK first runs
// Check on the text: a fault is told under 错误 with its place, and the
// editor stays open with the caret there.
class TfrEditorForm : public TForm {
public:
    explicit TfrEditorForm(TComponent* owner = nullptr);
    std::string ClassName() const override { return "TfrEditorForm"; }
    // The modal result; on OK the lines are in Lines. ordinary: not a band
    // or a dialog control.
    int Edit(const TfrLines& lines, bool readOnly, bool ordinary = true);
    TfrLines Lines;
    // "" or the fault of the text, starting "第 l 行第 c 列: "; none for a
    // text no build expands.
    std::function<std::string(const TfrLines&)> Check;
    // The window it opens over the middle of.
    TCustomForm* Over = nullptr;
    TPanel *Panel1 = nullptr, *MemoPanel = nullptr, *ScriptPanel = nullptr;
    TSplitter* Splitter = nullptr;
    TMemo* M1 = nullptr;
    TMemo* ActiveMemo = nullptr;
    TfrSpeedButton *OkBtn = nullptr, *CancelBtn = nullptr, *InsExprBtn = nullptr, *InsDBBtn = nullptr,
                   *WordWrapBtn = nullptr, *ScriptBtn = nullptr, *CutBtn = nullptr, *CopyBtn = nullptr,
                   *PasteBtn = nullptr;
    TButton *BtnVar = nullptr, *BtnField = nullptr, *BtnOK = nullptr, *BtnCancel = nullptr;
    bool ShowScriptPanel = true;
    int SplitterTop = 0;

private:
    void showScriptPanel(bool show);
    void okClick();
    bool ordinary_ = true;
};

class TfrDesignerForm : public TForm, public TfrReportDesigner, public designkit::TDesignerChrome<TfrDesignerForm> {
public:
    explicit TfrDesignerForm(bool wholeReport);
    ~TfrDesignerForm() override;
    std::string ClassName() const override { return "TfrDesignerForm"; }
    bool IsShortCut(Word key, TShiftState shift) override;

    // ---- the help tool (HelpBtn, N35): the button stays down and the
    // window takes the mouse; the next press names a control, whose help
    // topic (its tag + 400, an objects toolbar button's + 430) is asked of
    // the help file. N22 opens the help file's contents.
    TSpeedButton* HelpBtn = nullptr;
    TMenuItem *N22 = nullptr, *N35 = nullptr;
    bool HelpMode() const { return helpPick_.Active(); }
    // The topic the help tool asked for last; 0 before any.
    int LastHelpContext = 0;
    // The menus' pictures: each item shares its button's.
    designkit::TGlyphMenus MenuGlyphs;

    // Designs CurrentReport; the file name goes back into the report only
    // when the whole report was designed.
    int ShowModal() override;
    // Takes the report to design and shows its first page (ShowModal takes
    // CurrentReport).
    void Attach(TfrReport* report);
    bool IsReportModified() override { return modified_; }
    void MarkModified(bool modified) override;
    void RecordUndo() override;
    void RefreshAfterEdit() override;
    void RepaintPage() override;
    // An object of the page, or "PageN" with N from 1 to the page count.
    void SelectByName(const std::string& name) override;
    // The field picker: "[" field "]", or "" on Cancel.
    std::string PickDataField() override;
    // The expression builder over text: on OK its expression, "[A]+[B]"
    // coming back as "[[A]+[B]]" and one bracketed name as it is; "" on
    // Cancel.
    std::string PickExpression(const std::string& text) override;
    // The dictionary editor; OK marks the report changed.
    void EditDictionary();
    // The insert-fields pane (Pan8) and the insert-data-fields command
    // (N50): a data set's fields laid out as texts, with headers and bands.
    TfrInsFieldsForm* FieldsToolWindow = nullptr;
    TMenuItem *Pan8 = nullptr, *N50 = nullptr;
    void ShowInsertFieldsWindow(bool show);
    void InsertDataFields();

    TfrReport* Report() const { return report_; }
    TfrDesignSurface Surface;
    TfrDesignHistory History;
    int CurrentPageIndex = 0;
    void SetCurrentPage(int index);
    // The name a report never saved goes by: the engine's "Untitled" in
    // the window's own language.
    static constexpr const char* UntitledName = "未命名";
    std::string FileName = UntitledName;

    // ---- commands.
    void Copy();
    void Cut();
    void Paste();
    void Delete();
    void SelectAll();
    void BringToFront();
    void SendToBack();
    void Align(int which);
    void FitToGrid();
    // Save to FileName, Save as for an untitled report; false when the
    // report file was not written (a template saved instead counts so).
    bool SaveReport();
    bool SaveAs();
    void OpenFile();
    void EditObject(TfrView* view);
    void EditText(TfrView* view);
    // The picture dialog on a picture object (nullptr: the top selected
    // one); true when OK changed it.
    bool EditPicture(TfrView* view);
    // A dialog page after the last page, shown.
    void AddDialogPage();
    // Asks "删除该页吗?" when there are two or more pages; the undo steps
    // go with the page.
    void DeleteCurrentPage();
    // The current page moves to place to (a tab dragged onto another).
    void MovePage(int to);
    // A blank report of one page, after the question about unsaved
    // changes; a fresh history.
    void NewReport();
    // A template chosen in the template dialog replaces the report (after
    // the question) under the name "Untitled".
    void NewFromTemplate();
    // Writes the report as a template named after chosen into TemplateDir
    // (when set) with the description and picture the dialog asks for; the
    // report's name and unsaved change stay. False when nothing was written.
    bool SaveAsTemplate(const std::string& chosen);
    // Builds the report as it stands and shows it in a preview window; the
    // designer comes back on the same page with its history.
    void PreviewReport();
    void ShowAbout();
    TSpeedButton *FileBtn1 = nullptr, *FileBtn4 = nullptr;
    TMenuItem *N23 = nullptr, *N39 = nullptr, *N34 = nullptr, *N42 = nullptr;

    // ---- controls, named as the window names them.
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem *N19 = nullptr, *N20 = nullptr, *N17 = nullptr, *N10 = nullptr;
    TMenuItem *N15 = nullptr, *N30 = nullptr;
    // Tools ▸ Toolbars: Pan1 frame, Pan2 standard, Pan3 text, Pan4 objects,
    // Pan6 alignment and Pan7 tools toolbar (tags 0, 1, 2, 3, 4, 6), Pan5
    // the inspector (5), Pan8 the insert-fields pane (7); each checked while
    // what it shows is shown.
    TMenuItem *N37 = nullptr, *Pan1 = nullptr, *Pan2 = nullptr, *Pan3 = nullptr, *Pan4 = nullptr, *Pan5 = nullptr,
              *Pan6 = nullptr, *Pan7 = nullptr;
    // Tools ▸ 工具箱: the tools of the tools toolbar, disabled until there is
    // one; ToolItems and ToolButtons in the same order.
    TMenuItem* MastMenu = nullptr;
    std::vector<TMenuItem*> ToolItems;
    std::vector<TSpeedButton*> ToolButtons;
    // The toolbar of a switch's tag; nullptr for the two panes.
    TfrToolBar* ToolbarOfTag(int tag) const;
    // Shows a hidden toolbar again as a new outermost row of its dock (or
    // its floating window), or hides a shown one.
    void ToggleToolbar(int tag);
    void SyncToolbarSwitches();
    TMenuItem *N46 = nullptr, *N48 = nullptr, *N11 = nullptr, *N12 = nullptr, *N13 = nullptr, *N27 = nullptr,
              *N28 = nullptr, *N36 = nullptr, *N32 = nullptr, *N33 = nullptr;
    // The docks along the top, left, bottom and right edges.
    TfrDock *frDock1 = nullptr, *frDock2 = nullptr, *frDock3 = nullptr, *frDock4 = nullptr;
    // Standard, objects, alignment and tools toolbars.
    TfrToolBar *Panel2 = nullptr, *Panel4 = nullptr, *Panel5 = nullptr, *Panel6 = nullptr;
    TSpeedButton *FileBtn2 = nullptr, *FileBtn3 = nullptr, *CutB = nullptr, *CopyB = nullptr, *PstB = nullptr,
                 *UndoB = nullptr, *RedoB = nullptr, *ZB1 = nullptr, *ZB2 = nullptr, *SelAllB = nullptr, *GB1 = nullptr,
                 *GB2 = nullptr, *GB3 = nullptr, *ExitB = nullptr, *PgB2 = nullptr, *PgB4 = nullptr;
    // OB1 selection, OB2 text, OB3 band, OB4 picture, OB5 sub-report, OB6
    // line.
    std::vector<TSpeedButton*> ObjectButtons;
    // The frame toolbar, and the colour palette its colour buttons drop.
    TfrFrameToolbar* Panel1 = nullptr;
    TfrTextToolbar* Panel3 = nullptr;
    designkit::TColorSelector* ColorSelector = nullptr;
    TTabControl* Tab1 = nullptr;
    TScrollBox* ScrollBox1 = nullptr;
    TfrDesignerPage* PageBox = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    // The text editor, made once and kept.
    TfrEditorForm* MemoEditor();

    bool ShowGrid() const { return GridShown(); }
    // Only 4, 8 and 18: any other value gives 4, so that the dots and the
    // snapping always agree.
    void SetGridSize(int size);
    // 0 pixels, 1 millimetres, 2 inches; panel 0 names them.
    int Units() const { return units_; }
    void SetUnits(int units);
    // Pixels to the display units and back: 18 pixels are 5 mm.
    double ToUnits(double px) const;
    double FromUnits(double value) const;
    // 3 left, 4 right, 5 centre.
    int PagePosition = 5;
    // The designer's settings under RegistryKeyRoot, section
    // "Form\TfrDesignerForm": read when the window is shown, written when
    // it goes.
    void LoadSettings();
    void SaveSettings();
    // What the position display over status panel 1 shows: the icons of
    // place and size (not while the arrow hovers with nothing selected),
    // the place, the size, and a group's scale against its size when it
    // was selected ("% 200,100").
    TfrPositionDisplay PositionDisplay() const;
    TfrPositionDisplay ShownPosition;
    TPanel* Panel7 = nullptr;
    TPaintBox* PBox1 = nullptr;
    // Status panel 2: the one selected object's name, with ": " and a
    // band's type or the first line of another object's text.
    std::string ObjectDescription() const;
    void UpdateStatus();
    void SelectionChanged();
    // While objects are dragged or one is resized with the left button
    // alone, the view follows the pointer (page pixels x, y) where it
    // leaves the visible part of the page.
    void ScrollToPointer(int x, int y, TShiftState shift);

    // ---- the inspector.
    TfrInspForm* Inspector = nullptr;
    // The rows of the selected objects (only the names all of them have,
    // values they disagree on empty) or of the page when none is selected.
    void FillInspector();
    // Writes row index's value into the selected objects, or the page;
    // whatever happens, the rows show afterwards what the objects hold.
    void ApplyInspectorChange(int index);
    // Shown (unrolled) or hidden, as F11 and the view switch do.
    void ShowInspector(bool show);

    // ---- editors, option dialogs and context menus (FR_DesignerEditors.cpp).
    // The engine's ten editor hooks pointed at this window; cleared when it
    // goes.
    void InstallEditorHooks();
    // The editor of one object: a data band's source, a group's condition,
    // a cross band's sources, a sub-report's page, a text's text.
    void OpenObjectEditor(TfrView* view);
    // The highlight of the selected texts, the restrictions of the
    // selection, an object's Tag, the font of the selection, the display
    // format of the selected texts; true when something was changed.
    bool EditHighlight();
    bool EditRestrictions(TfrView* view);
    bool EditTag(TfrView* view);
    bool EditFont();
    bool EditFormat();
    // Page options on the current page; LastDialogOK tells whether OK took.
    void EditPageOptions();
    bool LastDialogOK = false;
    // A report page after the last one through the page options; Cancel
    // takes it away again.
    void AddPage();
    void EditReportOptions();
    void EditDesignerOptions();
    // The designer options the window only keeps.
    bool UnlimitedHeight = false, GrayButtons = false, BandTitles = true, LocalizedPropNames = false;
    TMenuItem *N29 = nullptr, *N25 = nullptr, *N8 = nullptr, *N14 = nullptr;
    TSpeedButton *PgB1 = nullptr, *PgB3 = nullptr;
    // The page's context menu (Cut .. Edit, then the selection's own items)
    // and the tabs' (add page, add dialog, delete page, page options).
    TPopupMenu *Popup1 = nullptr, *Popup2 = nullptr;
    TMenuItem *N2 = nullptr, *N1 = nullptr, *N3 = nullptr, *N5 = nullptr, *N16 = nullptr, *N6 = nullptr;
    void PreparePopup1();
    // The window of the dialog page shown, with the page's surface in it;
    // nullptr on a report page.
    TfrPageForm* DialogPageWindow() const { return pageWindow_.get(); }

protected:
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseCaptureLost() override;

private:
    TfrHelpPick helpPick_{[this] { HelpBtn->SetDown(false); }};
    void showHelp(const std::string& topic);
    void linkMenuGlyphs();
    void buildEditorCommands();
    // A dialog page goes into its window (made when there is none), a
    // report page back into the scroll box; true for a dialog page.
    bool placeDialogPage(TfrPage* page);
    void closeDialogPageWindow();
    // Every tool but the arrow shows or hides: a dialog page's controls
    // instead of the report tools, and back.
    void swapObjectTools();
    std::unique_ptr<TfrPageForm> pageWindow_;
    void build();
    // Panel1 .. Panel6.
    std::vector<TfrToolBar*> allToolbars() const;
    void paintPosition();
    void toolPressed(TSpeedButton* button, TShiftState shift);
    void formKeyDown(TObject* sender, Word& key, TShiftState shift);
    bool toolbarHasKeys();
    void formCloseQuery(TObject* sender, bool& canClose);
    void enableCommands();
    void updateCaption();
    void updateTabs();
    void layoutPage();
    bool askToSave();
    void startAfresh();
    // Runs write, which writes the report to name: a file that cannot be
    // made and a design the format cannot hold (more pages than it
    // numbers) are said in Chinese under 错误, and the result is false.
    static bool writeDesign(const std::string& name, const std::function<void()>& write);
    // A page just added past what a file can hold is said, under 警告,
    // before anyone tries to save it.
    void warnPastSavedPages();
    void buildFieldTools(TMenuItem* toolbars, TMenuItem* tools);
    std::unique_ptr<TfrExprSource> fieldsSource_;
    bool fieldsShown_ = false;
    TfrReport* report_ = nullptr;
    bool modified_ = false;
    friend designkit::TDesignerChrome<TfrDesignerForm>;
    int pageIndex() const { return CurrentPageIndex; }
    void showPage(int index) { SetCurrentPage(index); }
    void markModified() { MarkModified(true); }
    double toUnits(double px) const { return ToUnits(px); }
    void recordChange() { RecordUndo(); }
    void showTabs() { updateTabs(); }
    // What the inspector's rows change, for the chrome.
    static void setProperty(TfrObject* o, const std::string& name, const Variant& value);
    static void applyPaper(TfrPage* page);
    std::optional<Variant> pageRowValue(TfrPage* page, const designkit::TInspRow& row, int index);
    designkit::TRowValue objectRowValue(TfrView* top, const designkit::TInspRow& row, int index);
    // The pixels typed into a length row (a page's with pageRow) as the
    // template keeps them, or the conversion error.
    double typedPixels(const std::string& name, const std::string& text, bool whole, bool pageRow) const;
    bool confirmPageClear();
    void reshowPage();
    bool objectsLocked() const;
    static bool nameLocked(const TfrView* v);
    int units_ = 0;
    bool settingsLoaded_ = false;
    std::unique_ptr<TfrEditorForm> memoEditor_;
    bool inspectorShown_ = true;
};

// "Software\Zelvora\" followed by the application's title: each program
// keeps settings of its own.
std::string RegistryKeyRoot();

// Designs a whole report in a designer of DesignerClass; the modal result
// (mrCancel when no designer is registered).
int frDesignReport(TfrReport* report);
