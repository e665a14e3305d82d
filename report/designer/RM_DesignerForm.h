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
#include "report/designer/RM_DesignHistory.h"
#include "report/designer/RM_DesignSurface.h"
#include "report/designer/RM_EditorForm.h"
#include "report/model/RM_Report.h"

class TRMDesignerForm;

// The surface control: paints the page (grid, margins, objects) into its
// kept picture and the selection marks and drag outlines over it, and
// hands the mouse to the surface model.
class TRMDesignerPage : public TLayeredBox {
public:
    TRMDesignerPage(TComponent* owner, TRMDesignerForm* designer);
    std::string ClassName() const override { return "TRMDesignerPage"; }
    TRMDesignerForm* Designer;
    // Where the pointer last was, in the surface's pixels (a paste goes
    // there).
    TPoint LastPointer{0, 0};

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void MouseLeave() override;

private:
    void paintContent(TCanvas* canvas, const TRegion& area);
    void paintOverlay(TCanvas* canvas, const TRect& rect);
    void follow();
    std::unique_ptr<TBitmap> gridPattern_;
    int gridPatternStep_ = 0;
    TColor gridPatternGround_ = clWhite;
};

class TRMDesignerForm : public TForm, public TRMReportDesigner {
public:
    explicit TRMDesignerForm(bool fullDesigner);
    ~TRMDesignerForm() override;
    std::string ClassName() const override { return "TRMDesignerForm"; }
    int ShowModal() override;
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

    TRMReport* Report() const { return report_; }
    TRMDesignSurface Surface;
    TRMDesignHistory History;
    int CurPageIndex() const { return curPage_; }
    void SetCurPage(int index);
    std::string FileName;

    // ---- commands (menu items, buttons and keys).
    void Undo();
    void Redo();
    void CopySelection();
    void CutSelection();
    void PasteClipboard();
    void DeleteSelection();
    void SelectAll();
    // Saves to FileName (Save as when it has none); false when not saved.
    bool Save();
    // The text editor on the object (the top selected one when null); and
    // the editor that fits the object.
    void ShowMemoEditor(TRMView* view);
    void EditSelected(TRMView* view);
    // Made on first use and kept.
    TRMEditorForm* TextEditor();

    // ---- controls.
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem *padFileSave = nullptr, *padExit = nullptr;
    TMenuItem *padUndo = nullptr, *padRedo = nullptr, *padCut = nullptr, *padCopy = nullptr, *padPaste = nullptr,
              *padDelete = nullptr, *padSelectAll = nullptr, *padBringtoFront = nullptr, *padSendtoBack = nullptr;
    TPanel* ToolbarComponent = nullptr;
    // The arrow, then the object tools (tag = object type).
    std::vector<TSpeedButton*> ObjectButtons;
    TTabControl* Tab1 = nullptr;
    TScrollBox* ScrollBox1 = nullptr;
    TRMDesignerPage* Page1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    // The position box: "x;y" of the pointer or the selected object.
    std::string PositionText() const;

    void SelectionChanged();
    void UpdatePageTabs();
    void UpdateStatus();

private:
    void build();
    void formKeyDown(TObject*, Word& key, TShiftState shift);
    void formCloseQuery(TObject*, bool& canClose);
    void toolClicked(TObject* sender);
    void enableCommands();

    void installEditorHooks();
    TRMReport* report_ = nullptr;
    int curPage_ = 0;
    std::unique_ptr<TRMEditorForm> textEditor_;
    uint16_t savedRestrictions_ = 0;
};

// Sets the engine's designer class to this designer (once).
void RMRegisterDesigner();
