// The page's context menu: the clipboard and edit commands, auto-align for
// bands, the selected objects' own items when they are all of one kind,
// and the inspector's switch.
#include <algorithm>
#include <initializer_list>

#include "report/designer/RM_AlignTools.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Utils.h"
#include "SysUtils.h"
#include "designkit/DesignMenus.h"

namespace {

// Text objects of any text class are one kind; add-ins are of their class,
// the others of their type.
bool sameKind(TRMView* a, TRMView* b) {
    // If either object is a text object, both must be, whatever their ObjectType says.
    const bool textA = dynamic_cast<TRMMemoView*>(a) != nullptr;
    const bool textB = dynamic_cast<TRMMemoView*>(b) != nullptr;
    if (textA || textB) return textA && textB;
    if (a->ObjectType != b->ObjectType) return false;
    // Two add-ins match only when their class names are equal, compared with SameText.
    return a->ObjectType != rmgtAddIn || SameText(a->ClassName(), b->ClassName());
}

bool isBand(TRMView* v) { return v->ObjectType == rmgtBand; }

} // namespace

// Creates exactly eight fixed items: five clipboard and selection commands, a separator, Frame and
// Edit. Popup1Popup keeps the first eight items, so adding one here means changing that count too.
void TRMDesignerForm::buildPagePopup() {
    Popup1 = new TPopupMenu(this);
    Popup1->SetName("Popup1");
    // The menu is not opened by itself; the surface's OnPopupMenu below opens it at the clicked
    // point.
    Popup1->SetAutoPopup(false);
    auto item = [this](const char* name, const char* caption, TShortCut key, std::function<void()> run) {
        return designkit::AddMenuItem(this, Popup1->Items(), name, caption, key, std::move(run));
    };
    padpopCut = item("padpopCut", "剪切(&U)", ShortCut('X', TShiftState{ssCtrl}), [this] { CutSelection(); });
    padpopCopy = item("padpopCopy", "复制(&C)", ShortCut('C', TShiftState{ssCtrl}), [this] { CopySelection(); });
    padpopPaste = item("padpopPaste", "粘贴(&P)", ShortCut('V', TShiftState{ssCtrl}), [this] { PasteClipboard(); });
    padpopDelete =
        item("padpopDelete", "删除(&D)", ShortCut(VK_DELETE, TShiftState{ssCtrl}), [this] { DeleteSelection(); });
    padpopSelectAll = item("padpopSelectAll", "全选(&a)", ShortCut('A', TShiftState{ssCtrl}), [this] { SelectAll(); });
    // A separator with no action.
    item("padpopSep1", "-", 0, nullptr);
    padpopFrame = item("padpopFrame", "边框...", 0, [] { TRMEditorHooksRec::Call(&RMEditorHooks.FrameEditor); });
    padpopEdit = item("padpopEdit", "编辑(&E)...", 0, [this] { EditSelected(nullptr); });
    Popup1->OnPopup = [this](TObject*) { Popup1Popup(); };
    Surface.OnPopupMenu = [this](int x, int y) {
        // The surface reports the point in Page1's client coordinates, and Popup wants screen
        // coordinates.
        const TPoint at = Page1->ClientToScreen(TPoint{x, y});
        Popup1->Popup(at.X, at.Y);
    };
}

void TRMDesignerForm::Popup1Popup() {
    // Runs first so that the main commands' enabled states are current before the popup copies
    // them.
    enableCommands();
    TMenuItem* items = Popup1->Items();
    // What the last opening added goes; the eight commands stay.
    while (items->Count() > 8) items->Delete(items->Count() - 1);
    const std::vector<TRMView*> sel = Surface.Selection();
    const int count = int(sel.size());
    padpopCut->SetEnabled(padCut->Enabled());
    padpopCopy->SetEnabled(padCopy->Enabled());
    padpopPaste->SetEnabled(padPaste->Enabled());
    padpopDelete->SetEnabled(padDelete->Enabled());
    padpopEdit->SetEnabled(count == 1);
    // sel.front() is only read when exactly one object is selected; a band has no Frame command.
    padpopFrame->SetEnabled(count == 1 && !isBand(sel.front()));
    // The item stays visible but is disabled when the restrictions forbid moving objects.
    auto addAutoAlign = [this, items] {
        auto* it = new TMenuItem(Popup1);
        it->SetCaption(RMLoadStr(45212));
        it->SetEnabled(!(RMDesignerRestrictions & RMdrDontMoveObj));
        it->OnClick = [this](TObject*) { AutoAlign(); };
        items->Add(it);
    };
    TRMView* top = Surface.TopSelected();
    if (count == 1) {
        if (isBand(top)) addAutoAlign();
        // The single object appends its own items, after auto-align when it is a band.
        top->DefinePopupMenu(Popup1);
    } else if (count > 1) {
        // With several selected, the object's own items appear only when the top object is not a
        // band and every selected object is of its kind. Auto-align appears only when every
        // selected object is a band.
        const bool allBands = std::all_of(sel.begin(), sel.end(), isBand);
        const bool oneKind = std::all_of(sel.begin(), sel.end(), [top](TRMView* v) { return sameKind(v, top); });
        if (!isBand(top) && oneKind) top->DefinePopupMenu(Popup1);
        if (isBand(top) && allBands) addAutoAlign();
    }
    // The separator and the inspector switch are appended on every opening, so they always come
    // last.
    auto* sep = new TMenuItem(Popup1);
    sep->SetCaption("-");
    items->Add(sep);
    auto* props = new TMenuItem(Popup1);
    props->SetName("padpopProperties");
    props->SetCaption(RMLoadStr(45211));
    props->SetRadioItem(true);
    // The check mark shows whether the inspector is visible, and a click toggles it.
    props->SetChecked(Inspector->Visible());
    props->OnClick = [this](TObject*) { ShowInspector(!Inspector->Visible()); };
    items->Add(props);
}

// ------------------------------------------------------------ page tabs

void TRMDesignerForm::buildTabMenu() {
    Popup2 = new TPopupMenu(this);
    Popup2->SetName("Popup2");
    Popup2->SetAutoPopup(false);
    // The page commands of the Edit and File menus, under their captions.
    auto copy = [this](const char* name, TMenuItem* of) {
        // The caption is copied once, here. A click forwards to the original menu item, so both
        // menus run the same command.
        return designkit::AddMenuItem(this, Popup2->Items(), name, of->Caption(), 0, [of] { of->Click(); });
    };
    padpopAddPage = copy("padpopAddPage", padNewPage);
    padpopAddForm = copy("padpopAddForm", padNewForm);
    padpopDeletePage = copy("padpopDeletePage", padDeletePage);
    designkit::AddMenuItem(this, Popup2->Items(), "padpopSep2", "-", 0, nullptr);
    padpopPageSetup = copy("padpopPageSetup", padPageSetup);
    // Each opening refreshes the copies' enabled states from the originals.
    Popup2->OnPopup = [this](TObject*) {
        enableCommands();
        padpopAddPage->SetEnabled(padNewPage->Enabled());
        padpopAddForm->SetEnabled(padNewForm->Enabled());
        padpopDeletePage->SetEnabled(padDeletePage->Enabled());
        padpopPageSetup->SetEnabled(padPageSetup->Enabled());
    };
    // A press on the tabs arms a drag that the first move starts; a drop
    // on another tab moves the page there.
    Tab1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        // Tab presses are ignored while an in-place editor is open.
        if (inplaceEditor_) return;
        // A right press opens the page menu and does not arm a drag.
        if (button == mbRight) {
            const TPoint at = Tab1->ClientToScreen(TPoint{x, y});
            Popup2->Popup(at.X, at.Y);
            return;
        }
        tabDragArmed_ = true;
    };
    // Releasing without moving disarms the drag, so a plain click only switches tabs.
    Tab1->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { tabDragArmed_ = false; };
    Tab1->OnMouseMove = [this](TObject*, TShiftState, int, int) {
        if (!tabDragArmed_) return;
        // Disarmed before BeginDrag, so one press starts at most one drag.
        tabDragArmed_ = false;
        Tab1->BeginDrag(false);
    };
    Tab1->OnDragOver = [](TObject*, TObject* source, int, int, TDragState, bool& accept) {
        // Only a tab control may be dropped here.
        accept = dynamic_cast<TTabControl*>(source) != nullptr;
    };
    Tab1->OnDragDrop = [this](TObject*, TObject*, int x, int y) {
        // The drop comes in the page area's coordinates, the tabs stand
        // above it.
        const int to = Tab1->IndexOfTabAt(x, y + Tab1->TabHeight());
        // MovePage rejects a negative index, the current page and every other case it guards
        // against.
        if (to >= 0) MovePage(to);
    };
}

// Retargets every sub-report on every page that points at page from, so it points at page to
// instead.
void TRMDesignerForm::RenumberSubReports(int from, int to) {
    for (int p = 0; p < report_->Pages.Count(); ++p)
        for (auto& o : report_->Pages[p]->Objects)
            if (auto* sub = dynamic_cast<TRMSubReportView*>(o.get()); sub && sub->SubPage == from) sub->SubPage = to;
}

void TRMDesignerForm::MovePage(int to) {
    const int from = curPage_;
    if (!report_ || !FullDesigner || BuiltPageMode() || to < 0 || to >= report_->Pages.Count() || to == from)
        return;
    // The sub-reports follow their pages: the moved page's go to its new
    // place, those of the pages between shift by one.
    RenumberSubReports(from, -1);
    // The loop direction keeps shifts from chaining. For from=3 and to=1 it runs 2→3, then 1→2; in
    // the other order every reference would end up at 3.
    if (to < from)
        for (int i = from - 1; i >= to; --i) RenumberSubReports(i, i + 1);
    else
        for (int i = from + 1; i <= to; ++i) RenumberSubReports(i, i - 1);
    RenumberSubReports(-1, to);
    // The selection is cleared and the surface is let go of the page before the page list is
    // reordered.
    Surface.UnselectAll();
    Surface.SetPage(nullptr);
    report_->Pages.Move(from, to);
    // Cleared so the SetCurPage call below starts from no current page.
    curPage_ = -1;
    SetCurPage(to);
    // The histories name pages by their places, which changed.
    History.Clear();
    SetReportModified(true);
    enableCommands();
    RepaintPage();
}

// ------------------------------------------------------------ in-place editing

void TRMDesignerForm::enableAroundInplaceEdit(bool enabled) {
    // Enables or disables each top-level main-menu item and the listed tool bars and windows; any
    // of them that is null is skipped.
    for (int i = 0; i < MainMenu1->Items()->Count(); ++i) MainMenu1->Items()->Items(i)->SetEnabled(enabled);
    for (TControl* c : std::initializer_list<TControl*>{ToolbarStandard, ToolbarAlign, ToolbarSize, ToolbarComponent,
                                                        Inspector, InsertFieldsWindow})
        if (c) c->SetEnabled(enabled);
}

void TRMDesignerForm::StartInplaceEdit(TRMView* view) {
    if (!view || !Surface.Page() || (RMDesignerRestrictions & RMdrDontEditObj) ||
        (view->Restrictions & (rsDontEditMemo | rsDontEditContents)) || !view->HasInplaceEditor())
        return;
    // Any running edit is closed and committed first, so at most one editor exists at a time.
    EndInplaceEdit();
    enableAroundInplaceEdit(false);
    inplaceView_ = view;
    // The form holds the editor until EndInplaceEdit deletes it.
    inplaceEditor_ = view->CreateInplaceEditor(Page1);
}

void TRMDesignerForm::EndInplaceEdit() {
    if (!inplaceEditor_) return;
    TWinControl* editor = inplaceEditor_;
    TRMView* view = inplaceView_;
    // The members are cleared before the steps below, so a call that arrives again during them
    // returns at once.
    inplaceEditor_ = nullptr;
    inplaceView_ = nullptr;
    // The view's text is only taken back if the view is still on the shown page under its ID.
    if (view && Surface.Page() && Surface.Page()->FindObjectByID(view->ID) == view) {
        const TRMLines before = view->Memo;
        view->EndInplaceEdit(editor);
        if (view->Memo != before) {
            // Recorded as it stood, then changed: one step takes it back.
            TRMLines typed = view->Memo;
            view->Memo = before;
            const bool wasSelected = view->Selected;
            view->Selected = true;
            RecordChangeForUndo();
            // The view's selected flag is forced on only while the undo step is recorded, then put
            // back.
            view->Selected = wasSelected;
            view->Memo = std::move(typed);
            SetReportModified(true);
        }
    }
    // The scroll position is saved before focus moves and the editor is deleted, then put back, so
    // the view stays where the user was editing.
    const int h = ScrollBox1->HorzPosition(), v = ScrollBox1->VertPosition();
    if (Page1->CanFocus()) Page1->SetFocus();
    delete editor;
    ScrollBox1->SetHorzPosition(h);
    ScrollBox1->SetVertPosition(v);
    enableAroundInplaceEdit(true);
    RepaintPage();
    // Runs last, after the controls are enabled again and the page is repainted.
    SelectionChanged();
}
