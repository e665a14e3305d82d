// The designer window's editors: which dialog an object opens, the engine's
// editor hooks, the highlight, restrictions, tag, font and format of the
// selection, the page, report and designer options, and the context menus
// of the page and of the tabs.
#include "report2/designer/FR_DesignerForm.h"

#include "Application.h"
#include "Dialogs.h"
#include "Registry.h"
#include "designkit/DesignMenus.h"
#include "report2/designer/FR_BandEditors.h"
#include "report2/designer/FR_FormatEditors.h"
#include "report2/designer/FR_OptionsDialogs.h"
#include "report2/io/FR_Stream.h"

namespace {

// Edits through an object editor dialog of the designer.
template <class Dialog>
bool editWith(TfrView* view) {
    // A null view returns false before any dialog is built. The result is true only when the
    // dialog's EditObject answers mrOk, so callers repaint only after an edit that was confirmed.
    if (!view) return false;
    Dialog d;
    return d.EditObject(view) == mrOk;
}

// Uses dynamic_cast, so a class derived from TfrMemoView also counts as a text.
bool memoOf(TfrView* v) { return dynamic_cast<TfrMemoView*>(v) != nullptr; }

} // namespace

// Fills EditorHooks with lambdas that capture this. ShowModal calls it after making the form the
// CurrentDesigner, and the destructor empties the hooks so no lambda outlives the form.
void TfrDesignerForm::InstallEditorHooks() {
    // The hooks edit the object they are given, else the topmost selected.
    auto target = [this](TfrView* v) { return v ? v : Surface.TopSelected(); };
    // The same gate OpenObjectEditor and EditTag use: a null object, the designer-wide
    // drDontEditObj or the object's restrictNoContents each refuse the edit.
    auto editable = [this](TfrView* v) {
        return v && !(DesignerRestrictions & drDontEditObj) && !(v->Restrictions & restrictNoContents);
    };
    // Wraps a dialog call into a hook. The hook resolves the target, checks it is editable and
    // runs the dialog. On success it invalidates the object's rectangle, widened by 10 px at the
    // sides and bottom and 20 px above. Example: an object at (100,50) of size 80x30 invalidates
    // (90,30)-(190,90). SelectionChanged then refreshes the inspector and the status bar.
    auto objectEditor = [this, target, editable](auto dialog) {
        return [this, target, editable, dialog](TfrView* view) {
            TfrView* v = target(view);
            if (!editable(v) || !dialog(v)) return false;
            PageBox->InvalidateContent(TRegion(TRect(v->Left - 10, v->Top - 20, v->Left + v->Width + 10,
                                                     v->Top + v->Height + 10)));
            SelectionChanged();
            return true;
        };
    };
    // EditText returns nothing, so this hook reports true even when EditText left early on a null
    // target or a restriction.
    EditorHooks.Memo = [this, target](TfrView* v) {
        EditText(target(v));
        return true;
    };
    EditorHooks.Picture = [this, target](TfrView* v) { return EditPicture(target(v)); };
    EditorHooks.Tag = [this, target](TfrView* v) { return EditTag(target(v)); };
    EditorHooks.Restrictions = [this, target](TfrView* v) { return EditRestrictions(target(v)); };
    // These two hooks ignore their argument; EditHighlight and EditFont always work from the
    // topmost selected text.
    EditorHooks.Highlight = [this](TfrView*) { return EditHighlight(); };
    EditorHooks.Font = [this](TfrView*) { return EditFont(); };
    // Stores the bracketed name PickDataField returns. An empty result from a cancelled picker
    // leaves the object alone and records no undo step.
    EditorHooks.DataField = [this, target, editable](TfrView* view) {
        TfrView* v = target(view);
        if (!editable(v)) return false;
        const std::string field = PickDataField();
        if (field.empty()) return false;
        // Recorded before SetProperty so that the undo step holds the value from before the edit.
        RecordUndo();
        v->SetProperty("DataField", field);
        RefreshAfterEdit();
        return true;
    };
    // Each data-carrying band kind gets its own dialog: data source for data bands, cross data
    // source for vertical bands, the group editor for group headers.
    EditorHooks.BandDataSource = objectEditor([](TfrView* v) { return editWith<TfrBandEditorForm>(v); });
    EditorHooks.CrossDataSource = objectEditor([](TfrView* v) { return editWith<TfrVBandEditorForm>(v); });
    EditorHooks.Group = objectEditor([](TfrView* v) { return editWith<TfrGroupEditorForm>(v); });
}

// Dispatches on the object's kind. The checks run in order and the first match returns, so a
// sub-report opens its page and is never treated as another kind.
void TfrDesignerForm::OpenObjectEditor(TfrView* view) {
    // The same refusal rules as the editable lambda in InstallEditorHooks.
    if (!view || (DesignerRestrictions & drDontEditObj) || (view->Restrictions & restrictNoContents)) return;
    if (auto* sub = dynamic_cast<TfrSubReportView*>(view)) {
        SetCurrentPage(sub->SubPage);
        return;
    }
    // Master, detail and sub-detail data bands open the data source dialog; group headers open the
    // group dialog; cross-data bands open the vertical band dialog. Any other band type has no
    // dialog and only clears the surface's SkipNextPress.
    if (auto* band = dynamic_cast<TfrBandView*>(view)) {
        const int t = band->GetBandType();
        if (t == btMasterData || t == btDetailData || t == btSubDetailData)
            EditorHooks.BandDataSource(band);
        else if (t == btGroupHeader)
            EditorHooks.Group(band);
        else if (t == btCrossData)
            EditorHooks.CrossDataSource(band);
        else
            Surface.SkipNextPress = false;
        return;
    }
    if (memoOf(view)) {
        EditText(view);
        return;
    }
    // The picture hook may be unset, so it is checked before the call.
    if (auto* picture = dynamic_cast<TfrPictureView*>(view)) {
        if (EditorHooks.Picture) EditorHooks.Picture(picture);
        return;
    }
    // The first registered add-in whose class name matches and that has an editor is used. Add-ins
    // without an editor are skipped; with no match nothing happens.
    for (const TfrAddInObjectInfo& a : AddInObjects())
        if (a.ClassName == view->ClassName() && a.Editor) {
            if (a.Editor()->EditObject(view) == mrOk) RefreshAfterEdit();
            return;
        }
}

// Loads the dialog from the topmost selected text and writes the result to every text in the
// selection. The repaint and SelectionChanged at the end run on cancel as well.
bool TfrDesignerForm::EditHighlight() {
    auto* top = dynamic_cast<TfrMemoView*>(Surface.TopSelected());
    if (!top || (DesignerRestrictions & drDontModifyObj)) return false;
    TfrHilightForm f;
    f.FontColor = top->Highlight.FontColor;
    f.BackColor = top->Highlight.FillColor;
    // Check boxes map to style bits as CB1 to 2, CB2 to 1 and CB3 to 4, and the same mapping is
    // used when the result is read back.
    f.CB1->SetChecked(top->Highlight.FontStyle & 2);
    f.CB2->SetChecked(top->Highlight.FontStyle & 1);
    f.CB3->SetChecked(top->Highlight.FontStyle & 4);
    f.Edit1->SetText(top->HighlightStr);
    const bool ok = f.ShowModal() == mrOk;
    if (ok) {
        RecordUndo();
        uint16_t style = 0;
        if (f.CB1->Checked()) style |= 2;
        if (f.CB2->Checked()) style |= 1;
        if (f.CB3->Checked()) style |= 4;
        for (TfrView* v : Surface.Selection())
            if (auto* m = dynamic_cast<TfrMemoView*>(v)) {
                m->HighlightStr = f.Edit1->GetText();
                m->Highlight.FontColor = f.FontColor;
                m->Highlight.FillColor = f.BackColor;
                // Clears bits 1, 2, 4 and 8 and sets the chosen ones; higher bits are kept.
                // Example: FontStyle 0x0B with only CB1 checked gives (0x0B & ~0x0F) | 2 = 2.
                m->Highlight.FontStyle = uint16_t((m->Highlight.FontStyle & ~(1 | 2 | 4 | 8)) | style);
            }
    }
    RepaintPage();
    SelectionChanged();
    return ok;
}

// The dialog starts from the given view's restrictions. The result goes to the whole selection, or
// to the view alone when nothing is selected.
bool TfrDesignerForm::EditRestrictions(TfrView* view) {
    if (!view) return false;
    TfrRestrictionsForm f;
    f.SetRestrictions(view->Restrictions);
    if (f.ShowModal() != mrOk) return false;
    RecordUndo();
    const uint16_t bits = f.Restrictions();
    std::vector<TfrView*> targets = Surface.Selection();
    if (targets.empty()) targets.push_back(view);
    // Only the low seven bits are replaced. Example: 0x0181 with dialog bits 0x02 gives 0x0180 |
    // 0x02 = 0x0182.
    for (TfrView* v : targets) v->Restrictions = uint16_t((v->Restrictions & ~0x7F) | bits);
    RefreshAfterEdit();
    return true;
}

// The attribute dialog writes the tag itself; this method records no undo step and only repaints
// after mrOk.
bool TfrDesignerForm::EditTag(TfrView* view) {
    if (!view || (DesignerRestrictions & drDontEditObj) || (view->Restrictions & restrictNoContents)) return false;
    TfrAttrEditorForm f;
    if (f.EditTag(view) != mrOk) return false;
    RefreshAfterEdit();
    return true;
}

bool TfrDesignerForm::EditFont() {
    auto* top = dynamic_cast<TfrMemoView*>(Surface.TopSelected());
    if (!top || (DesignerRestrictions & drDontEditObj) || (top->Restrictions & restrictNoContents)) return false;
    // The top text's font is copied before the dialog opens, so the comparisons below measure what
    // the person changed rather than what each object had.
    TFont was;
    was.Assign(&top->Font);
    TFontDialog dlg(this);
    dlg.SetFont(&was);
    if (!dlg.Execute()) return false;
    const TFont* chosen = dlg.Font();
    RecordUndo();
    // Only what was changed in the dialog reaches each object; the rest of
    // its font stays its own.
    for (TfrView* v : Surface.Selection()) {
        auto* m = dynamic_cast<TfrMemoView*>(v);
        // Non-text objects and texts with restrictNoModify keep their font.
        if (!m || (m->Restrictions & restrictNoModify)) continue;
        if (chosen->Name() != was.Name()) m->Font.SetName(chosen->Name());
        if (chosen->Size() != was.Size()) m->Font.SetSize(chosen->Size());
        if (chosen->Color() != was.Color()) m->Font.SetColor(chosen->Color());
        if (chosen->Style() != was.Style()) m->Font.SetStyle(chosen->Style());
        // A new charset is also remembered in the surface's LastCharset.
        if (chosen->Charset() != was.Charset()) {
            m->Font.SetCharset(chosen->Charset());
            Surface.LastCharset = chosen->Charset();
        }
    }
    RefreshAfterEdit();
    return true;
}

bool TfrDesignerForm::EditFormat() {
    auto* top = dynamic_cast<TfrMemoView*>(Surface.TopSelected());
    // Format edits do not check DesignerRestrictions; only each object's restrictNoModify is
    // respected.
    if (!top) return false;
    TfrFmtForm f;
    f.FormatCode = top->Format;
    f.FormatText = top->FormatStr;
    if (f.ShowModal() != mrOk) return false;
    RecordUndo();
    // Texts only: another object selected with them has no format.
    for (TfrView* v : Surface.Selection())
        if (memoOf(v) && !(v->Restrictions & restrictNoModify)) {
            v->Format = f.FormatCode;
            v->FormatStr = f.FormatText;
        }
    RefreshAfterEdit();
    return true;
}

// ------------------------------------------------------------ pages and options

void TfrDesignerForm::EditPageOptions() {
    TfrPage* page = Surface.Page();
    // Reset first so that AddPage reads false after any early return, including a missing page or
    // a part designer.
    LastDialogOK = false;
    if (!page || !WholeReport) return;
    TfrPgoptForm f;
    f.ReadPage(page, UnlimitedHeight);
    // The dialog still shows when drDontChangePageOptions is set, but its result is then dropped.
    if (f.ShowModal() != mrOk || (DesignerRestrictions & drDontChangePageOptions)) return;
    MarkModified(true);
    LastDialogOK = true;
    f.ApplyTo(page, UnlimitedHeight);
    const int index = CurrentPageIndex;
    // SetCurrentPage returns at once when the index and page are unchanged; -1 defeats that so the
    // page is laid out again with its new size.
    CurrentPageIndex = -1;
    SetCurrentPage(index);
}

// Adds a page, shows it and opens its options. If that dialog does not end with OK the page is
// removed again and the previous page returns.
void TfrDesignerForm::AddPage() {
    if (!report_ || !WholeReport || (DesignerRestrictions & drDontCreatePage)) return;
    Surface.UnselectAll();
    const int was = CurrentPageIndex;
    const int index = report_->Pages.Add();
    report_->Pages[index]->MakeUniqueName();
    CurrentPageIndex = -1;
    SetCurrentPage(index);
    EditPageOptions();
    // LastDialogOK was set by EditPageOptions just above.
    if (LastDialogOK) {
        MarkModified(true);
        warnPastSavedPages();
        return;
    }
    // The surface lets go of the page before it is deleted, so it never points at a removed page.
    Surface.SetPage(nullptr);
    report_->Pages.Delete(index);
    CurrentPageIndex = -1;
    SetCurrentPage(was);
}

void TfrDesignerForm::EditReportOptions() {
    if (!report_ || !WholeReport || (DesignerRestrictions & drDontChangeReportOptions)) return;
    TfrDocOptForm f;
    // CB1 is inverted: checked means the report does not use the default printer.
    f.CB1->SetChecked(!report_->UseDefaultPrinter);
    f.CB2->SetChecked(report_->TwoPass);
    if (f.ShowModal() == mrOk) {
        report_->UseDefaultPrinter = !f.CB1->Checked();
        report_->TwoPass = f.CB2->Checked();
        // A printer is chosen only when the engine has a printer and the list has a selected
        // entry.
        if (EnginePrinter && f.LB1->ItemIndex() >= 0)
            report_->SelectPrinter(EnginePrinter->PrinterIndex, f.LB1->ItemIndex());
        MarkModified(true);
    }
    // Runs on cancel as well, refreshing the page view either way.
    const int index = CurrentPageIndex;
    CurrentPageIndex = -1;
    SetCurrentPage(index);
}

// Radio buttons map grid sizes 4, 8 and 18 to RB1, RB2 and RB3; units 0, 1 and 2 to RB6, RB7 and
// RB8; PagePosition 3 and 4 to RB10 and RB11, with any other value on RB9.
void TfrDesignerForm::EditDesignerOptions() {
    TfrDesOptionsForm f;
    f.CB1->SetChecked(GridShown());
    f.CB2->SetChecked(Surface.GridAlign);
    (Surface.GridSize == 18 ? f.RB3 : Surface.GridSize == 8 ? f.RB2 : f.RB1)->SetChecked(true);
    f.CB6->SetChecked(Surface.ShowContentsWhileMoving);
    (units_ == 2 ? f.RB8 : units_ == 1 ? f.RB7 : f.RB6)->SetChecked(true);
    f.CB3->SetChecked(!GrayButtons);
    f.CB4->SetChecked(Surface.EditAfterInsert);
    f.CB5->SetChecked(BandTitles);
    f.CB7->SetChecked(LocalizedPropNames);
    (PagePosition == 3 ? f.RB10 : PagePosition == 4 ? f.RB11 : f.RB9)->SetChecked(true);
    // Cancel leaves every option as it was.
    if (f.ShowModal() != mrOk) return;
    SetGridShow(f.CB1->Checked());
    SetGridAlign(f.CB2->Checked());
    SetGridSize(f.RB1->Checked() ? 4 : f.RB2->Checked() ? 8 : 18);
    Surface.ShowContentsWhileMoving = f.CB6->Checked();
    SetUnits(f.RB6->Checked() ? 0 : f.RB7->Checked() ? 1 : 2);
    GrayButtons = !f.CB3->Checked();
    Surface.EditAfterInsert = f.CB4->Checked();
    BandTitles = f.CB5->Checked();
    LocalizedPropNames = f.CB7->Checked();
    // RB9 writes 5, so a stored position other than 3 or 4 becomes 5 after an OK.
    PagePosition = f.RB9->Checked() ? 5 : f.RB10->Checked() ? 3 : 4;
    const int index = CurrentPageIndex;
    CurrentPageIndex = -1;
    SetCurrentPage(index);
}

// ------------------------------------------------------------ context menus

namespace {

// One checkable entry of the page's context menu. Get reads its state from the topmost object; Set
// writes one object.
struct TCheckItem {
    const char* Caption;
    std::function<bool(TfrView*)> Get;
    std::function<void(TfrView*, bool)> Set;
    // Every selected object, or this one only.
    bool AllSelected = true;
    // A disabled item shows unchecked and greyed, whatever Get would return.
    bool Enabled = true;
};

// Reads and writes one bit of the object's Flags and leaves the other bits alone.
TCheckItem flagItem(const char* caption, uint16_t bit) {
    return {caption, [bit](TfrView* v) { return (v->Flags & bit) != 0; },
            [bit](TfrView* v, bool on) { v->Flags = on ? uint16_t(v->Flags | bit) : uint16_t(v->Flags & ~bit); }};
}

// Reads and writes a boolean property by name; allSelected false limits the click to the topmost
// object.
TCheckItem propertyItem(const char* caption, const char* name, bool allSelected = true) {
    return {caption, [name](TfrView* v) { return v->GetProperty(name).AsBoolean(); },
            [name](TfrView* v, bool on) { v->SetProperty(name, on); }, allSelected};
}

bool bandTypeIn(int t, std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), t) != types.end();
}

} // namespace

// The first seven items (cut, copy, paste, delete, select all, the separator and edit) are built
// once in buildEditorCommands. Everything after them is rebuilt on each popup.
void TfrDesignerForm::PreparePopup1() {
    while (Popup1->Items()->Count() > 7) Popup1->Items()->Delete(7);
    enableCommands();
    const int count = Surface.SelectedCount();
    N2->SetEnabled(count > 0);
    N1->SetEnabled(count > 0);
    // These mirror the main menu items that enableCommands has just set.
    N3->SetEnabled(N13->Enabled());
    N5->SetEnabled(N27->Enabled());
    N6->SetEnabled(N36->Enabled());
    TfrView* top = Surface.TopSelected();
    // With nothing selected only the fixed items remain.
    if (!top) return;
    // Several objects share the items of the topmost only when they are
    // all alike: texts, or objects of its kind (add-ins of its class).
    if (count > 1) {
        // A band among several selected objects gets no extra items.
        if (dynamic_cast<TfrBandView*>(top)) return;
        for (TfrView* q : Surface.Selection()) {
            if (q == top || (memoOf(q) && memoOf(top))) continue;
            // Add-ins must share the top object's class name; other kinds must share its Typ.
            // Texts always pass with a text on top.
            if (top->Typ == gtAddIn ? q->ClassName() != top->ClassName() : q->Typ != top->Typ) return;
        }
    }
    TMenuItem* menu = Popup1->Items();
    auto separator = [&] { designkit::AddMenuItem(Popup1, menu, "", "-", 0, nullptr); };
    auto command = [&](const char* caption, std::function<void()> run) {
        designkit::AddMenuItem(Popup1, menu, "", caption, 0, std::move(run));
    };
    // The item's state is read from the top object when the menu is built. A click sets every
    // target to the opposite of that state, so a mixed selection ends uniform. Example: top
    // checked and another object unchecked, a click leaves both unchecked.
    auto check = [&](const TCheckItem& c) {
        const bool on = c.Enabled && c.Get(top);
        TMenuItem* item = designkit::AddMenuItem(Popup1, menu, "", c.Caption, 0, nullptr);
        item->SetChecked(on);
        item->SetEnabled(c.Enabled);
        // The item is captured by value and top by pointer, so the click acts on the objects that
        // were selected when the menu opened.
        item->OnClick = [this, c, on, top](TObject*) {
            RecordUndo();
            std::vector<TfrView*> targets = c.AllSelected ? Surface.Selection() : std::vector<TfrView*>{top};
            for (TfrView* v : targets)
                if (!(v->Restrictions & restrictNoModify)) c.Set(v, !on);
            MarkModified(true);
            RefreshAfterEdit();
        };
    };
    // The stretched flag, preceded by a separator.
    auto viewItems = [&] {
        separator();
        check(flagItem("伸展", flStretched));
    };
    if (auto* band = dynamic_cast<TfrBandView*>(top)) {
        const int t = band->GetBandType();
        // A page footer gets only a separator; the band types in the list, and types above 21, get
        // no stretched item.
        if (t == btPageFooter)
            separator();
        else if (!(bandTypeIn(t, {13, 14, 15, 19, 20}) || t > 21))
            viewItems();
        if (bandTypeIn(t, {0, 1, 5, 6, 8, 9, 11, 12, 16})) check(propertyItem("强迫换页", "FormNewPage"));
        if (bandTypeIn(t, {5, 8})) check(propertyItem("为空时打印", "PrintIfSubsetEmpty"));
        if (bandTypeIn(t, {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 21})) check(propertyItem("分隔", "Breaked"));
        if (bandTypeIn(t, {2, 3})) check(propertyItem("在第一页", "OnFirstPage", false));
        if (t == 3) check(propertyItem("在最后一页", "OnLastPage", false));
        if (bandTypeIn(t, {4, 7, 10, 16, 18})) check(propertyItem("显示所有页", "RepeatHeader", false));
        if (t != 3) check(propertyItem("打印子Band不可见", "PrintChildIfInvisible", false));
        // Bands stop here; none of the text or picture items apply.
        return;
    }
    if (memoOf(top)) {
        command("变量格式...", [this] { EditFormat(); });
        command("字体...", [this] { EditFont(); });
        // Empties both the text and the script of each selected object without restrictNoContents.
        command("清除内容", [this] {
            RecordUndo();
            for (TfrView* v : Surface.Selection())
                if (!(v->Restrictions & restrictNoContents)) {
                    v->Memo.clear();
                    v->Script.clear();
                }
            MarkModified(true);
            RefreshAfterEdit();
        });
        viewItems();
        check(flagItem("自动折行", flWordWrap));
        check(flagItem("自动大小", flAutoSize));
        check(flagItem("只能是文本", flTextOnly));
        check(flagItem("压缩重复值", flSuppressRepeated));
        check(flagItem("隐藏零值", flHideZeros));
        check(flagItem("下划线", flUnderlines));
        return;
    }
    // A sub-report gets no items beyond the fixed ones.
    if (dynamic_cast<TfrSubReportView*>(top)) return;
    viewItems();
    if (dynamic_cast<TfrPictureView*>(top)) {
        check(propertyItem("图片中心化", "Center"));
        TCheckItem keep = propertyItem("保持纵横比", "KeepAspect");
        // Keep aspect is offered only for a picture that is stretched.
        keep.Enabled = top->Stretched();
        check(keep);
    }
}

// Adds the page and option commands to the main menu, builds both context menus and connects
// several surface and toolbar callbacks. build calls it after N17, N15, N37 and Panel3 exist,
// because their parents and events are used here.
void TfrDesignerForm::buildEditorCommands() {
    const designkit::TMenuAdder item{this};
    // File: report and page options after Save as; Edit: add page before
    // add dialog; Tools: the designer options.
    TMenuItem* file = N17->Parent();
    N8 = item(file, "N8", "报表设置(&R)...", 0, [this] { EditReportOptions(); });
    N25 = item(file, "N25", "页面设置(&P)...", 0, [this] { EditPageOptions(); });
    // Remove then Insert moves the new item to just after Save as, and N25 in turn to just after
    // N8.
    file->Remove(N8);
    file->Insert(file->IndexOf(N17) + 1, N8);
    file->Remove(N25);
    file->Insert(file->IndexOf(N8) + 1, N25);
    TMenuItem* edit = N15->Parent();
    N29 = item(edit, "N29", "添加页(&A)", 0, [this] { AddPage(); });
    edit->Remove(N29);
    // Inserting at N15's index puts add page before add dialog.
    edit->Insert(edit->IndexOf(N15), N29);
    TMenuItem* tools = N37->Parent();
    N14 = item(tools, "N14", "选项(&O)...", 0, [this] { EditDesignerOptions(); });

    Popup1 = new TPopupMenu(this);
    Popup1->SetName("Popup1");
    TMenuItem* p1 = Popup1->Items();
    auto pop = [this, p1](const char* name, const char* caption, TShortCut key, std::function<void()> run) {
        return designkit::AddMenuItem(Popup1, p1, name, caption, key, std::move(run));
    };
    N2 = pop("N2", "剪切(&U)", ShortCut('X', TShiftState{ssCtrl}), [this] { Cut(); });
    N1 = pop("N1", "复制(&C)", ShortCut('C', TShiftState{ssCtrl}), [this] { Copy(); });
    N3 = pop("N3", "粘贴(&P)", ShortCut('V', TShiftState{ssCtrl}), [this] { Paste(); });
    N5 = pop("N5", "删除(&D)", ShortCut(VK_DELETE, TShiftState{}), [this] { Delete(); });
    N16 = pop("N16", "全选(&a)", ShortCut('A', TShiftState{ssCtrl}), [this] { SelectAll(); });
    pop("N4", "-", 0, nullptr);
    N6 = pop("N6", "编辑(&E)...", 0, [this] { OpenObjectEditor(Surface.TopSelected()); });
    // Each right click rebuilds the selection's items and installs the glyphs again, since those
    // items are new.
    Surface.OnPopupMenu = [this](int x, int y) {
        PreparePopup1();
        // The selection's own items are new each time.
        MenuGlyphs.Install(Popup1, Popup1->Items());
        // Surface coordinates are client coordinates of PageBox and are converted to screen
        // coordinates for the popup.
        const TPoint at = PageBox->ClientToScreen(TPoint{x, y});
        Popup1->Popup(at.X, at.Y);
    };

    Popup2 = new TPopupMenu(this);
    Popup2->SetName("Popup2");
    TMenuItem* p2 = Popup2->Items();
    // Each tab item copies its caption from a main menu item and forwards its click there, so the
    // command's own checks run.
    auto tab = [this, p2](const char* name, TMenuItem* like) {
        TMenuItem* i = designkit::AddMenuItem(Popup2, p2, name, like->Caption(), 0, nullptr);
        i->OnClick = [like](TObject*) { like->Click(); };
        return i;
    };
    tab("N41", N29);
    tab("N45", N15);
    tab("N43", N30);
    tab("N44", N25);
    Tab1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        // Only a right click within the tab strip's height opens the menu.
        if (button != mbRight || y >= Tab1->TabHeight()) return;
        for (int i = 0; i < Popup2->Items()->Count(); ++i) {
            // The array's order matches the tab() calls above: N29, N15, N30, N25. Item i
            // therefore takes the enabled state of the main menu item it forwards to.
            static TMenuItem* TfrDesignerForm::*const kLike[] = {&TfrDesignerForm::N29, &TfrDesignerForm::N15,
                                                                 &TfrDesignerForm::N30, &TfrDesignerForm::N25};
            Popup2->Items()->Items(i)->SetEnabled((this->*kLike[i])->Enabled());
        }
        const TPoint at = Tab1->ClientToScreen(TPoint{x, y});
        Popup2->Popup(at.X, at.Y);
    };

    Surface.OnChooseBandType = [this](bool subReportPage, int& type) {
        // The dialog receives a test for band types already on the page. Cancel or btNone returns
        // false and leaves type unchanged.
        TfrBandTypesForm f(subReportPage, [this](int t) { return Surface.BandTypeExists(t); });
        if (f.ShowModal() != mrOk || f.SelectedBandType == btNone) return false;
        type = f.SelectedBandType;
        return true;
    };
    Surface.OnPageOptions = [this] { EditPageOptions(); };
    Panel3->OnHighlight = [this] { EditHighlight(); };
    Panel3->OnFontDialog = [this] {
        EditFont();
        // The keys go back to the page, as after the other toolbar commands.
        if (PageBox->CanFocus()) PageBox->SetFocus();
    };
}

// ------------------------------------------------------------ dialog pages

bool TfrDesignerForm::placeDialogPage(TfrPage* page) {
    // A missing or non-dialog page closes the dialog window and returns false, so layoutPage
    // places the page in PageBox.
    if (!page || page->Type != ptDialog) {
        closeDialogPageWindow();
        return false;
    }
    // On first opening the dialog window, when the report tools are showing, the tool buttons
    // switch to the other set.
    if (!pageWindow_ && ObjectButtons.size() > 1 && ObjectButtons[1]->Visible()) swapObjectTools();
    TfrPageForm* w = openPageWindow(
        pageWindow_, page, designkit::TDialogBounds{&TfrPage::Left, &TfrPage::Top, &TfrPage::Width, &TfrPage::Height});
    PageBox->SetColor(page->Color);
    w->Show();
    return true;
}

// Switches back to the report tools only when a window was actually closed and the second button
// is hidden.
void TfrDesignerForm::closeDialogPageWindow() {
    if (!closePageWindow(pageWindow_)) return;
    if (ObjectButtons.size() > 1 && !ObjectButtons[1]->Visible()) swapObjectTools();
}

// Flips the visibility of every button after the first and stacks the visible ones under it, 1 px
// apart. Example: first button at top 11 with height 24 puts the next visible one at 36 and the
// one after at 61.
void TfrDesignerForm::swapObjectTools() {
    int y = ObjectButtons.front()->Top() + ObjectButtons.front()->Height() + 1;
    for (size_t i = 1; i < ObjectButtons.size(); ++i) {
        TSpeedButton* b = ObjectButtons[i];
        b->SetVisible(!b->Visible());
        if (!b->Visible()) continue;
        b->SetTop(y);
        y += b->Height() + 1;
    }
    // The arrow again: a tool of the other kind of page does not stay.
    ObjectButtons.front()->SetDown(true);
    Surface.Tool = dtSelect;
}
