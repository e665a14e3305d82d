// The designer window of the first report engine: the page's surface in a
// scroll box under one tab per page, the menus and the object tools, the
// status bar, the keyboard, undo and redo, the clipboard and saving. The
// engine opens it through RMDesignerClass, which RMRegisterDesigner sets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "LayeredBox.h"
#include "Menus.h"
#include "TabsAndLists.h"
#include "designkit/DesignerChrome.h"
#include "report/designer/RM_DsgCtrls.h"
#include "report/designer/RM_AlignTools.h"
#include "report/designer/RM_DesignHistory.h"
#include "report/designer/RM_DesignSurface.h"
#include "report/designer/RM_EditorForm.h"
#include "report/designer/RM_FindReplace.h"
#include "report/designer/RM_Inspector.h"
#include "report/designer/RM_PageF.h"
#include "report/designer/RM_InsFields.h"
#include "report/designer/RM_Ruler.h"
#include "report/model/RM_Report.h"
#include "report/toolkit/RM_Common.h"

class TRMDesignerForm;

// The surface control: the page with its grid and the printable area's
// edge, the selection marks and drag outlines over it.
class TRMDesignerPage : public designkit::TDesignerPageOf<TRMDesignerPage, TRMDesignerForm, TRMDesignSurface> {
public:
    using TDesignerPageOf::TDesignerPageOf;
    std::string ClassName() const override { return "TRMDesignerPage"; }
    static constexpr TColor kOutline = clGray;
    static bool IsDialog(const TRMPage* page) { return page->PageType == 1; }
    static TRect DrawnArea(const TRMView* v) { return v->GetClipRgn(true); }
    static void Unshift(TRMView* v) { v->OffsetX = v->OffsetY = 0; }
    static bool& Printing() { return RMPreparedMode; }
    void PaintEdges(TCanvas* c, TRMPage* page);
};

class TRMDesignerForm : public TForm, public TRMReportDesigner, public designkit::TDesignerChrome<TRMDesignerForm> {
public:
    explicit TRMDesignerForm(bool fullDesigner);
    ~TRMDesignerForm() override;
    std::string ClassName() const override { return "TRMDesignerForm"; }
    int ShowModal() override;
    // The editing keys typed into the inspector edit its text, not the
    // page.
    bool IsShortCut(Word key, TShiftState shift) override;
    // Takes the report to design (ShowModal takes the engine's current one).
    void Attach(TRMReport* report);

    // ---- the designer interface.
    TRMPage* GetDesignPage() override { return Surface.Page(); }
    bool IsReportModified() override;
    void SetReportModified(bool v) override;
    void RecordChangeForUndo() override;
    void ChangeDone() override;
    void RepaintPage() override;
    void SelectObjectByName(const std::string& name) override;
    std::string PickExpression(const std::string& text) override;
    std::string PickDbField(const std::string& text) override;

    TRMReport* Report() const { return report_; }
    TRMDesignSurface Surface;
    TRMDesignHistory History;
    int CurPageIndex() const { return curPage_; }
    void SetCurPage(int index);
    // The window a dialog page is designed in, while one is current.
    std::unique_ptr<TRMPageForm> DialogWindow;
    // The page setup's "不限制高度": report pages are designed three
    // papers high.
    bool UnlimitedHeight = false;
    std::string FileName;

    // ---- commands (menu items, buttons and keys).
    void CopySelection();
    void CutSelection();
    void PasteClipboard();
    void DeleteSelection();
    void SelectAll();
    // Saves to FileName (Save as when it has none, or through the designer
    // component's save handler); false when not saved.
    bool Save();
    // ---- files.
    // A blank report, after asking about unsaved changes.
    void FileNewBlank();
    // The new-report dialog: a blank report, a template's report or a
    // wizard's, after asking about unsaved changes.
    void FileNewFromTemplate();
    // Writes the report as a template named after chosen (into the
    // template folder when one is set) with the description and picture
    // asked for; the report's own file and state stay as they were.
    bool SaveAsTemplate(const std::string& chosen);
    TMenuItem* padFileNew = nullptr;
    // Opens name (the Open dialog when empty); a file that does not load
    // leaves the report, its name and the recent files as they were.
    void FileOpen(const std::string& name = {});
    bool FileSaveAs();
    // Asks about unsaved changes: false when the command is to stop.
    bool AskToSave();
    // Newest first, at most 9, no name twice.
    std::vector<std::string> RecentFiles;
    void UpdateRecentFiles(const std::string& name = {});
    // path as it fits in maxWidth pixels of the window's font: folders
    // after the first give way to "/.../" one at a time, then all of them.
    std::string ShortenPath(const std::string& path, int maxWidth) const;
    TMenuItem *padFileOpen = nullptr, *padFileSaveAs = nullptr, *NRecent = nullptr, *padFileProperty = nullptr;
    // Asks, then deletes the current page (the report keeps one page at
    // least); sub-reports that showed it go, later pages' numbers follow.
    void DeletePageCommand();
    // A report page after the last, kept only when its page options are
    // confirmed; a dialog page after the last, at once.
    void AddReportPage();
    void AddDialogPage();
    TMenuItem *padNewPage = nullptr, *padNewForm = nullptr;
    void DeletePage(int index);
    TMenuItem* padDeletePage = nullptr;
    // The report's information; OK marks the report changed.
    void EditReportProperty();
    TMenuItem* itmFileFile[9] = {};
    // The text editor on the object (the top selected one when null); and
    // the editor that fits the object.
    void ShowMemoEditor(TRMView* view);
    void EditSelected(TRMView* view);
    // The script editor over the current page's script (its OnBeforePrint,
    // or a dialog page's OnActivate).
    void EditPageScript();
    // The data-field picker for the top selected object's DataField.
    void EditDataField();
    // The page setup dialog over the current page (文件 ▸ 页面设置, a
    // double click where nothing is).
    void PageOptions();
    TMenuItem* padPageSetup = nullptr;
    // The report being designed built and shown in the preview, or
    // printed; the window comes back on its page with its history.
    void DesignerPreview();
    void PrintNow();
    TMenuItem *padPreview = nullptr, *padPrint = nullptr;

    // ---- built pages (the window opened on a built page of a prepared
    // report): its own copy of one page, written back on request.
    bool BuiltPageMode() const;
    // The pages the tabs show: the report's design pages, or the one
    // built page.
    int DesignPageCount() const;
    TRMPage* DesignPageAt(int index) const;
    // Writes the page shown back into the prepared report.
    void StorePreparedPage();
    // Shows built page n, asking first about changes to the page shown
    // (none asked with auto save down).
    void GoToPreparedPage(int n);
    // Set once a page was written back.
    bool StoredPreparedPage = false;
    TToolbar97* ToolbarModifyPrepared = nullptr;
    TEdit* edtPreparedPage = nullptr;
    TToolbarButton97* btnAutoSave = nullptr;
    TMenuItem *padVarList = nullptr, *LoadDictionary1 = nullptr, *MergeDictionary1 = nullptr,
              *SaveAsDictionary1 = nullptr;
    // Made on first use and kept.
    TRMEditorForm* TextEditor();

    // ---- controls.
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem *padFileSave = nullptr, *padExit = nullptr;
    TMenuItem *padUndo = nullptr, *padRedo = nullptr, *padCut = nullptr, *padCopy = nullptr, *padPaste = nullptr,
              *padDelete = nullptr, *padSelectAll = nullptr, *padBringtoFront = nullptr, *padSendtoBack = nullptr;
    TMenuItem* itmEditLockControls = nullptr;
    // The top dock's toolbars: the standard commands with the grid
    // switches, the alignment tools, the sizing tools.
    TDock97* Dock971 = nullptr;
    TToolbar97 *ToolbarStandard = nullptr, *ToolbarAlign = nullptr, *ToolbarSize = nullptr;
    TToolbarButton97 *GB1 = nullptr, *GB2 = nullptr, *GB3 = nullptr;
    TToolbarButton97* ToolButton(const std::string& name) const;
    bool GridShow() const { return GridShown(); }
    void SetGridSize(int v);
    void AlignTool(TRMAlignTool tool);
    void SizeTool(TRMSizeTool tool);
    void FitToGrid();
    void AutoAlign();
    // ---- the page's context menu: eight commands, then what suits the
    // selection, made afresh at each opening (Popup1Popup).
    TPopupMenu* Popup1 = nullptr;
    TMenuItem *padpopCut = nullptr, *padpopCopy = nullptr, *padpopPaste = nullptr, *padpopDelete = nullptr,
              *padpopSelectAll = nullptr, *padpopFrame = nullptr, *padpopEdit = nullptr;
    void Popup1Popup();
    // ---- the page tabs: their menu (Popup2) and the drag of a tab onto
    // another, which moves the current page there.
    TPopupMenu* Popup2 = nullptr;
    TMenuItem *padpopAddPage = nullptr, *padpopAddForm = nullptr, *padpopDeletePage = nullptr,
              *padpopPageSetup = nullptr;
    void MovePage(int to);
    // ---- in-place editing (编辑 ▸ Inplace Edit, Ctrl+Enter, or a Ctrl
    // rubber band round one object): the object's own editor over it on
    // the page; the rest of the window waits until a press on the page
    // elsewhere, a page change or the close ends it, and the text it took
    // is one undo step.
    TMenuItem* InplaceEdit1 = nullptr;
    // 编辑 ▸ 编辑...: the editor of the one selected object, as Enter.
    TMenuItem* padEdit = nullptr;
    void StartInplaceEdit(TRMView* view);
    void EndInplaceEdit();
    TWinControl* InplaceEditor() const { return inplaceEditor_; }
    // Sub-reports that show page from show page to.
    void RenumberSubReports(int from, int to);
    // Switches moving and sizing off and on again, unless the program
    // forbade one of them itself.
    void LockControls();

    // ---- settings (the designer's section of the settings file), read
    // when the window shows and written when it goes.
    bool EditAfterInsert() const { return Surface.EditAfterInsert; }
    int PagePosition = 5;
    bool UseTableName = true;
    bool AutoOpenLastFile = false;
    void LoadSettings();
    void SaveSettings();
    // The options dialog; on OK its settings apply and the page is drawn
    // again.
    void ShowOptions();
    TMenuItem *padOptions = nullptr, *padSetToolbar = nullptr;
    TMenuItem *Pan2 = nullptr, *Pan4 = nullptr, *Pan6 = nullptr, *Pan8 = nullptr;
    // ---- the object bar (对象工具栏): the arrow, the built-in objects by
    // the object type they insert (0 text, 2 band, 5 calculated text, 1
    // picture, 3 sub-report, 4 line, 7 money text, 8 region), then one
    // button per registered add-in, tag 10 + its index; the add-ins that
    // are dialog controls show only on a dialog page, where the report
    // objects' buttons hide.
    TToolbar97* ToolbarComponent = nullptr;
    std::vector<TToolbarButton97*> ObjectButtons;
    void AddObjectButton(const std::string& bitmap, const std::string& hint, bool hidden, int tag) override;
    // ---- extra tools (工具 ▸ 工具箱 and the 工具 bar): the insert-fields
    // window's switch, then one button and one menu item per tool.
    void AddToolEntry(const std::string& caption, const std::string& bitmap, std::function<void()> onClick) override;
    TToolbar97* ToolBarAddinTools = nullptr;
    TToolbarButton97* btnInsertFields = nullptr;
    TMenuItem *padAddTools = nullptr, *Pan7 = nullptr;
    // The four docks: toolbars on any; the inspector and the insert-fields
    // window only on the left and the right.
    TDock97 *Dock972 = nullptr, *Dock974 = nullptr;
    // 插入数据库字段: the fields chosen in the insert-fields dialog laid
    // out as text objects on the page, with their headers and bands when
    // asked; one undo step.
    void InsertDbFields();
    TTabControl* Tab1 = nullptr;
    TPanel* Panel2 = nullptr;
    TPanel *pnlHorizontalRuler = nullptr, *pnlVerticalRuler = nullptr;
    TRMDesignerRuler *HorzRuler = nullptr, *VertRuler = nullptr;
    TScrollBox* ScrollBox1 = nullptr;
    TRMDesignerPage* Page1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;

    // ---- display units: 0 pixels, 1 millimetres, 2 inches.
    int Units() const { return units_; }
    void SetUnits(int units);
    double PixelsToUnits(double px) const;
    double UnitsToPixels(double value) const;

    // ---- the inspector: the right dock holds it; F11 shows and hides it.
    TDock97* Dock973 = nullptr;
    TRMInspForm* Inspector = nullptr;
    TMenuItem* Pan5 = nullptr;
    // The rows of the selection's common properties (the page's with
    // nothing selected), measures in the display units.
    void FillInspector();
    // Writes the inspector's row index back into the selection or the page.
    void InspectorModified(int index);
    void ShowInspector(bool show);
    // ---- the insert-fields window (Insert, 工具 ▸ 工具栏 ▸ 插入数据字段):
    // made when shown, docked under the inspector, freed when hidden.
    TRMInsFieldsForm* InsertFieldsWindow = nullptr;
    TMenuItem* Pan9 = nullptr;
    void ShowInsertFieldsWindow(bool show);
    // The window's lists again, when it is open.
    void RefreshInsertFields();
    // ---- object dialogs: the handed object or the top selected one.
    // The frame dialog writes the handed object alone, else the selection.
    void EditFrame(TRMView* handed);
    void EditRestrictions(TRMView* handed);
    void EditHighlight();
    void EditCalcMemo(TRMView* handed);
    // The picture dialog on a picture object, or on the current page's
    // background picture.
    void EditPicture(TRMView* handed);
    void EditPagePicture();
    // The font dialog over the top selected text; what is changed there
    // reaches every selected text that may change.
    void EditFont();
    // The object a hook works on: the one handed, else the top selected
    // one; none when nothing is selected.
    TRMView* Hooked(TRMView* handed) const;
    // No designer restriction or the top object's keeps it from editing.
    bool CanEditSelected();
    // ---- find and replace (编辑 ▸ 查找和替换, Ctrl+F): made once, kept
    // and shown without blocking the window.
    TRMFindReplaceForm* FindReplaceForm = nullptr;
    TMenuItem* padEditReplace = nullptr;
    void ShowFindReplace();

    // ---- the text toolbar (文本工具栏) and the frame toolbar (边框工具栏).
    // Every control carries the tag DoClick knows it by; SelectionChanged
    // shows the selection on them without running DoClick.
    TToolbar97 *ToolbarEdit = nullptr, *ToolbarBorder = nullptr;
    TMenuItem *Pan1 = nullptr, *Pan3 = nullptr;
    TRMFontComboBox* FontNameBox = nullptr;         // tag 7
    TComboBox* FontSizeBox = nullptr;               // tag 8
    // Font (17), fill (5) and frame (19) colour: the arrow drops the
    // picker, the colour button puts its colour on again.
    TRMColorPickerButton *btnFontColor = nullptr, *btnFillColor = nullptr, *btnFrameColor = nullptr;
    TColor ButtonColor(TRMColorPickerButton* button) const { return button->CurrentColor(); }
    TRMSpinEdit* FrameWidthEdit = nullptr; // tag 6
    // The line style button drops LinePanel, whose SpeedButton1..6 (tags
    // 25 to 30) are solid, dash, dot, dash-dot, dash-dot-dot and the
    // double-line switch.
    TToolbarButton97* btnSetFrameStyle = nullptr;
    TPanel* LinePanel = nullptr;
    TSpeedButton* SpeedButtons[6] = {};
    // The property toolbars' one handler: one undo step, then the change
    // the sender's tag names on every selected object that may change.
    void DoClick(TObject* sender);

    void SelectionChanged();
    void UpdatePageTabs();
    void UpdateStatus();
    // Status panel 2: the one selected object's name, with a band's kind
    // or another object's first line.
    std::string ObjectStatusText() const;

protected:
    // A dialog page current when the window opens shows its window too.
    void DoShow() override;

private:
    void build();
    // Deletes the selection with its undo step and the pages only it showed
    // (the step owns them).
    void deleteSelected();
    // The insert-fields window's menu item and the page's drop of a field.
    void buildFieldTools(TMenuItem* toolbars, TMenuItem* edit);
    void installObjectEditorHooks();
    void buildPagePopup();
    void buildPropertyToolbars();
    // The object bar, the extra tools, the left and bottom docks.
    void buildObjectBar();
    void buildAddinTools(TMenuItem* tools);
    // The object bar shows the report objects' buttons on a report page
    // and the dialog controls' on a dialog page.
    void showComponentButtons(bool dialogControls);
    bool controlButtonsShown_ = false;
    // A toolbar of the top dock at its row and position, a separator on it,
    // and a button whose caption stands for its glyph, as wide as that.
    TToolbar97* addToolbar(const char* name, const std::string& caption, int row, int pos);
    void addToolbarSep(TToolbar97* tb);
    TToolbarButton97* addToolbarButton(TToolbar97* tb, const char* name, const std::string& caption,
                                       const std::string& hint);
    // The property toolbars follow the selection (SelectionChanged).
    void syncPropertyToolbars();
    void enablePropertyToolbars();
    void setButtonColor(TRMColorPickerButton* button, TColor color);
    bool busy_ = false;
    // A box of the property toolbars has the keyboard: its keys are its own.
    bool focusInPropertyBox();
    void buildTabMenu();
    bool tabDragArmed_ = false;
    TRMView* inplaceView_ = nullptr;
    TWinControl* inplaceEditor_ = nullptr;
    void enableAroundInplaceEdit(bool enabled);
    // The expression builder over an empty text; "" when cancelled.
    std::string buildExpression();
    void formKeyDown(TObject*, Word& key, TShiftState shift);
    // The keys the designer keeps for itself, looked at before the
    // clipboard's and the page's.
    void designerKey(Word& key, TShiftState shift);
    void formCloseQuery(TObject*, bool& canClose);
    void toolClicked(TObject* sender);
    void enableCommands();
    // Undo and Redo, items and buttons, as the histories hold steps.
    void enableHistoryCommands();
    void placeDialogPage(TRMPage* page);
    void closeDialogWindow();

    void installEditorHooks();
    void runBuilt(const std::function<void()>& run);
    std::unique_ptr<TRMPage> builtPage_;
    bool pageModified_ = false;
    void takeBuiltPage(int n);
    void preparedPageBoxEnter();
    TRMReport* report_ = nullptr;
    int curPage_ = 0;
    // What the shared chrome asks of the window.
    friend designkit::TDesignerChrome<TRMDesignerForm>;
    int pageIndex() const { return curPage_; }
    void showPage(int index) { SetCurPage(index); }
    void markModified() { SetReportModified(true); }
    double toUnits(double px) const { return PixelsToUnits(px); }
    std::unique_ptr<TRMEditorForm> textEditor_;
    uint16_t savedRestrictions_ = 0;
    bool savedBandTitles_ = false;
    int units_ = 0;
    bool settingsLoaded_ = false;
    bool askOnClose_ = false;
    void toolDone();
    bool focusInInspector();
    // The names a band's ChildBand or Master row offers.
    void bandLinkChoices(const TRMBandView* band, const std::string& name, std::vector<std::string>& names,
                         std::vector<Variant>& values) const;
    // The inspector's changes as the shared chrome makes them.
    std::optional<Variant> pageRowValue(TRMPage* page, const TRMInspRow& row, int index);
    designkit::TRowValue objectRowValue(TRMView* top, const TRMInspRow& row, int index);
    static void setProperty(TRMObject* o, const std::string& name, const Variant& v) { o->SetPropValue(name, v); }
    static void applyPaper(TRMPage* p) {
        p->ChangePaper(p->PaperSize, p->PaperWidth, p->PaperHeight, p->Bin, p->Orientation);
    }
    bool confirmPageClear();
    void reshowPage();
    bool objectsLocked() const;
    static bool nameLocked(const TRMView* v) { return v->Restrictions & rsDontModify; }
    void recordChange() { RecordChangeForUndo(); }
    void showTabs() { UpdatePageTabs(); }
    // A length typed into row name (a report page's with pageRow), in
    // pixels as the file keeps it; refuses what the property or the file
    // cannot hold with the conversion error.
    double typedPixels(const std::string& name, const std::string& text, bool whole, bool pageRow) const;
};

// Sets the engine's designer class to this designer (once).
void RMRegisterDesigner();
