// The designer window's tools over the report's data and texts: the
// insert-fields window, a field dropped from it onto the page, and find and
// replace.
#include "Registry.h"
#include "designkit/DesignMenus.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_ReportExprSource.h"

void TRMDesignerForm::buildFieldTools(TMenuItem* toolbars, TMenuItem* edit) {
    padEditReplace = designkit::AddMenuItem(this, edit, "padEditReplace", "查找和替换...",
                                            ShortCut('F', TShiftState{ssCtrl}), [this] { ShowFindReplace(); });
    Pan9 = designkit::AddMenuItem(this, toolbars, "Pan9", "插入数据字段", 0,
                                  [this] { ShowInsertFieldsWindow(!Pan9->Checked()); });
    // Only the field list of the insert-fields window is taken, and only
    // where the surface takes a drop (a report page that may get objects).
    Page1->OnDragOver = [this](TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
        const bool fromFields = InsertFieldsWindow && source == InsertFieldsWindow->FieldList;
        if (state == dsDragLeave) {
            Surface.MouseLeave();
            accept = false;
            return;
        }
        accept = Surface.DragOver(fromFields, x, y);
    };
    Page1->OnDragDrop = [this](TObject*, TObject*, int, int) {
        if (!InsertFieldsWindow) return;
        if (Surface.DropField(InsertFieldsWindow->FieldText())) {
            ObjectButtons.front()->SetDown(true);
            SelectionChanged();
        }
        if (Page1->CanFocus()) Page1->SetFocus();
    };
}

void TRMDesignerForm::ShowInsertFieldsWindow(bool show) {
    Pan9->SetChecked(show);
    if (btnInsertFields) btnInsertFields->SetDown(show);
    if (!show) {
        delete std::exchange(InsertFieldsWindow, nullptr);
        return;
    }
    if (!InsertFieldsWindow) {
        InsertFieldsWindow = new TRMInsFieldsForm(this, std::make_unique<TRMReportExprSource>(report_));
        // Beside the inspector; the top and bottom docks are the
        // toolbars'.
        InsertFieldsWindow->DockableTo = TDockableTo{dpLeft, dpRight};
        InsertFieldsWindow->SetDockRow(Inspector->DockRow() + 1);
        InsertFieldsWindow->SetDockedTo(Dock973);
        InsertFieldsWindow->OnCloseHook = [this] {
            Pan9->SetChecked(false);
            btnInsertFields->SetDown(false);
            // Freed once the close that asked for it is over.
            TRMInsFieldsForm* w = std::exchange(InsertFieldsWindow, nullptr);
            PostCall([w] { delete w; });
        };
    }
    InsertFieldsWindow->SetVisible(true);
    if (InsertFieldsWindow->FieldList->CanFocus()) InsertFieldsWindow->FieldList->SetFocus();
}

void TRMDesignerForm::RefreshInsertFields() {
    if (InsertFieldsWindow) InsertFieldsWindow->RefreshData();
}

void TRMDesignerForm::ShowFindReplace() {
    if (!FindReplaceForm) {
        FindReplaceForm = new TRMFindReplaceForm(this, this);
        FindReplaceForm->SetOwnerForm(this);
        FindReplaceForm->OnSelectObject = [this](TRMView* v) {
            Surface.SelectOnly(v);
            RepaintPage();
            SelectionChanged();
        };
        FindReplaceForm->OnEditMemo = [this](TRMView* v) { ShowMemoEditor(v); };
    }
    FindReplaceForm->Show();
}
