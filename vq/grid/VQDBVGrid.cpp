// The record grid, its rows, link and selection. The data column only ever
// shows the link's active record, so nothing here reads another record
// except the deletion of the selected ones.
#include "VQDBVGrid.h"

#include <algorithm>

#include "Dialogs.h"
#include "Forms.h"
#include "SysUtils.h"
#include "vq/controls/VqPads.h"
#include "vq/controls/VqQueryDate.h"
#include "vq/grid/VQGridIme.h"
#include "vq/data/VqFieldLookup.h"

using enum TVQDBGridOption;

namespace {

// Forwards to TDBGridRows::MeasureCanvas; LayoutChanged uses it to measure row heights with the
// grid font and the title font.
TCanvas* MeasureCanvas(const TFont* font) { return TDBGridRows::MeasureCanvas(font); }

// Case-insensitive equality: AnsiCompareText returns 0 when the two texts match regardless of
// case.
bool SameTextCI(const std::string& a, const std::string& b) { return AnsiCompareText(a, b) == 0; }

// Splits a semicolon-separated list into trimmed names and drops empty entries; for example "A;
// ;B" gives {"A", "B"}.
std::vector<std::string> SplitFieldNames(const std::string& names) {
    std::vector<std::string> out;
    std::string cur;
    // Appending ";" makes the loop flush the last name, so no check is needed after the loop.
    for (char ch : names + ";") {
        if (ch == ';') {
            if (!Trim(cur).empty()) out.push_back(Trim(cur));
            cur.clear();
        } else {
            cur += ch;
        }
    }
    return out;
}

} // namespace

// ------------------------------------------------------------ TVColumn

TVColumn::TVColumn(TVQDBVGridColumns* owner, bool generated) : TVQListedColumn(owner, generated) {}

TVColumn::~TVColumn() = default;

// Only a generated column with an active link and a bound field passes moves through to the
// dataset's field order.
bool TVColumn::writesThrough() const { return generated_ && linkActive() && Field(); }

// Gives this column's field the index of the field at position v, so the dataset's field order
// follows the column move; a target without a field changes nothing.
void TVColumn::movingTo(int v) {
    if (writesThrough())
        if (TField* target = list_->GetColumn(v)->Field()) Field()->SetIndex(target->Index());
}

// Falls back to 64 when no grid is attached, uses the field's text width when bound, and otherwise
// uses the grid's default column width.
int TVColumn::DefaultWidth() const {
    TVQCustomDBVGrid* g = Grid();
    if (!g) return 64;
    TField* f = Field();
    return f ? fieldTextWidth(f) : g->DefaultColWidth();
}

// The stored width counts only once cvWidth is in the assigned set; until then the width follows
// DefaultWidth.
int TVColumn::GetWidth() const { return assigned_.Contains(cvWidth) ? width_ : DefaultWidth(); }

// One row changed repaints that row; a change of the set rebuilds.
void TVColumn::changed(bool all) {
    // The grid row is the column index plus the indicator offset, e.g. column 2 with the indicator
    // shown is row 3; rows outside the grid are skipped.
    TVQCustomDBVGrid* g = Grid();
    if (!g) return;
    if (all)
        g->LayoutChanged();
    else if (const int r = Index() + g->IndicatorOffset(); r >= 0 && r < g->RowCount())
        g->InvalidateRow(r);
}

// ------------------------------------------------------------ TVQDBVGridColumns

TVColumn* TVQDBVGridColumns::Add() { return add(std::make_unique<TVColumn>(this, false)); }

// ------------------------------------------------------------ TVGridDataLink

TVGridDataLink::TVGridDataLink(TVQCustomDBVGrid* grid) : TDBGridLink(grid) {}

// ------------------------------------------------------------ TDBVGridInplaceEdit

TDBVGridInplaceEdit::TDBVGridInplaceEdit(TVQCustomDBVGrid* grid) : TInplaceEdit(grid), grid_(grid) {}

// Special keys are handled only while no drop-down list is open; otherwise the base editor gets
// the keys, so list navigation is not taken over.
void TDBVGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
    if (!ListVisible()) {
        // Down or keypad plus with no modifiers on an ellipsis cell opens the input help instead
        // of moving.
        if (EditStyle() == esEllipsis && Shift.Empty() && (Key == VK_DOWN || Key == VK_ADD)) {
            grid_->EditButtonClick();
            Key = 0;
            return;
        }
        if (Key == VK_RETURN && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
            // The IME code for the row's column is taken (clearEmpty false) before UpdateData, so
            // the committed text already holds it; the step then goes to the next or, with Shift,
            // the previous editable field.
            if (TVColumn* c = grid_->columnAt(grid_->Row()); c && c->IMEControl) grid_->writeImeCode(false);
            grid_->UpdateData();
            grid_->stepField(Shift.Contains(ssShift));
            Key = 0;
            return;
        }
    }
    TInplaceEdit::KeyDown(Key, Shift);
}

// After base handling, a typing key on an IMEControl row is reported to ime_; its callback writes
// the code with clearEmpty true and gives focus back to the in-place editor when it can take it.
void TDBVGridInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
    TInplaceEdit::KeyUp(Key, Shift);
    TVColumn* c = grid_->columnAt(grid_->Row());
    if (TVQGridIme::TypingKey(Key) && c && c->IMEControl)
        grid_->ime_->TextChanged(grid_, this, grid_->OnCellTextChange, [g = grid_] {
            g->writeImeCode(true);
            if (TInplaceEdit* e = g->InplaceEditor(); e && e->CanFocus()) e->SetFocus();
        });
}

void TDBVGridInplaceEdit::DoExit() {
    // A press on the candidate list takes the keyboard for a moment: the
    // list stays for the pick.
    TVqIMEPad* pad = grid_->ImePad();
    TCustomForm* form = ::GetParentForm(this);
    // The pad is hidden unless the form's active control is the pad itself; the hot-key hint
    // handler is then told of an empty hint.
    if (pad && !(form && form->ActiveControl() == pad)) grid_->ime_->Hide();
    TInplaceEdit::DoExit();
    if (grid_->OnHotKeyHint) grid_->OnHotKeyHint(grid_, "");
}

// ------------------------------------------------------------ TVQCustomDBVGrid

void TVQCustomDBVGrid::writeImeCode(bool clearEmpty) { takeImeCode(columnAt(Row()), clearEmpty); }

// dataLink_ and columns_ are built in the initialiser list so the final LayoutChanged can use
// them; the grid starts 2×2 with no scroll bars and data column width 120.
TVQCustomDBVGrid::TVQCustomDBVGrid(TComponent* AOwner)
    : TVQCustomDataGrid(AOwner), dataLink_(std::make_unique<TVGridDataLink>(this)),
      columns_(std::make_unique<TVQDBVGridColumns>(this)) {
    SetScrollBars(ssNone);
    SetColCount(2);
    SetRowCount(2);
    SetDefaultColWidth(120);
    LayoutChanged();
}

TVQCustomDBVGrid::~TVQCustomDBVGrid() {
    // The editor goes first; inLayout_ then makes DataChanged, RecordChanged, Scroll and
    // LayoutChanged return early while the data source is detached.
    DestroyEditor();
    inLayout_ = true;
    dataLink_->SetDataSource(nullptr);
}

void TVQCustomDBVGrid::SetReadOnly(bool v) {
    readOnly_ = v;
    Invalidate();
}

void TVQCustomDBVGrid::SetTitleFont(const TFont* v) {
    titleFont_->Assign(const_cast<TFont*>(v));
    // Only titles depend on this font, so the layout is rebuilt only when dgTitles is on.
    if (dbOptions_.Contains(dgTitles)) LayoutChanged();
}

void TVQCustomDBVGrid::SetTitlesWidth(int v) {
    // The width is stored even without titles, and LayoutChanged applies it later; ColCount() > 1
    // ensures column 0 is the title column.
    if (v == titlesWidth_) return;
    titlesWidth_ = v;
    if (dbOptions_.Contains(dgTitles) && ColCount() > 1) SetColWidths(0, v);
}

// Turns a column index into a grid row by adding the indicator offset; moveToRow clamps it into
// the data rows.
void TVQCustomDBVGrid::SetSelectedIndex(int i) { moveToRow(i + indicatorOffset_); }

TField* TVQCustomDBVGrid::GetSelectedField() const {
    TVColumn* c = columnAt(Row());
    return c ? c->Field() : nullptr;
}

TVColumn* TVQCustomDBVGrid::columnAt(int gridRow) const {
    // Returns null for the indicator row and for rows past the last column, such as the single
    // placeholder row shown when there are no columns.
    const int i = gridRow - indicatorOffset_;
    return i >= 0 && i < columns_->Count() ? columns_->items_[size_t(i)].get() : nullptr;
}

void TVQCustomDBVGrid::setGridOptions() {
    // The rows are fields: lines always part them, and resizing moves rows.
    TGridOptions o = editorGridOptions();
    o << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine;
    // Column sizing and row moving are switched together by dgColumnResize, since dragging a row
    // reorders columns.
    if (dbOptions_.Contains(dgColumnResize)) o << goColSizing << goRowMoving;
    TCustomGrid::SetOptions(o);
}

// Rows from the columns (generated ones from the visible fields), the two
// grid columns, heights from the fonts; the current row stays where it was
// when it still exists.
void TVQCustomDBVGrid::LayoutChanged() {
    // Returns on re-entry, while locked, and during construction before columns_ exists.
    if (inLayout_ || layoutLock_ || !columns_) return;
    inLayout_ = true;
    try {
        // The selected index is read before the offsets are recomputed, so it is still in terms of
        // the old layout.
        const int keepIndex = GetSelectedIndex();
        indicatorOffset_ = dbOptions_.Contains(dgIndicator) ? 1 : 0;
        titleOffset_ = dbOptions_.Contains(dgTitles) ? 1 : 0;
        TDataSet* ds = dataLink_->Active() ? DataSet() : nullptr;
        auto& items = columns_->items_;
        // In the default state, columns are rebuilt from the visible fields in field order; an old
        // column whose name matches (ignoring case) is reused with its settings, and old columns
        // left unmatched are destroyed with `old`. With no active dataset the list ends empty.
        if (columns_->State() == vcsDefault) {
            std::vector<std::unique_ptr<TVColumn>> old = std::move(items);
            items.clear();
            if (ds)
                for (TField* f : ds->Fields()) {
                    if (!f->Visible()) continue;
                    auto it = std::find_if(old.begin(), old.end(), [&](const auto& c) {
                        return c && SameTextCI(c->FieldName(), f->FieldName());
                    });
                    if (it != old.end()) {
                        items.push_back(std::move(*it));
                        continue;
                    }
                    items.push_back(std::make_unique<TVColumn>(columns_.get(), true));
                    items.back()->fieldName_ = f->FieldName();
                }
        } else {
            // Outside the default state only user-added columns stay; generated ones are dropped.
            items.erase(std::remove_if(items.begin(), items.end(), [](const auto& c) { return c->Generated(); }),
                        items.end());
        }
        setGridOptions();
        // At least one data row even without columns, plus the indicator row; e.g. three columns
        // with the indicator give four rows, one of them fixed.
        const int rows = std::max(1, columns_->Count()) + indicatorOffset_;
        // Fixed counts must stay below the total, so they are zeroed before the count shrinks and
        // set again afterwards.
        if (FixedRows() >= rows) SetFixedRows(0);
        SetRowCount(rows);
        SetFixedRows(indicatorOffset_);
        const int cols = titleOffset_ + 1;
        if (FixedCols() >= cols) SetFixedCols(0);
        SetColCount(cols);
        SetFixedCols(titleOffset_);
        const int lw = dbOptions_.Contains(dgRowLines) ? GridLineWidth() : 0;
        // Height is the "Wg" text height plus 3 plus the row-line width, at least 20, raised to
        // the title font's height plus 4 when titles show; e.g. 13 + 3 + 1 = 17 becomes 20.
        int h = MeasureCanvas(Font())->TextHeight("Wg") + 3 + lw;
        if (h < 20) h = 20;
        if (titleOffset_) {
            int th = MeasureCanvas(titleFont_.get())->TextHeight("Wg") + 4;
            h = std::max(h, th);
        }
        SetDefaultRowHeight(h);
        // The indicator row is kept but given zero height.
        if (indicatorOffset_) SetRowHeights(0, 0);
        // The title column is as wide as TitlesWidth says, at every layout.
        if (titleOffset_) SetColWidths(0, titlesWidth_);
        SetColWidths(titleOffset_, DefaultColWidth());
        // The old row is restored, clamped into the data rows; e.g. keepIndex 5 with three columns
        // and the indicator gives clamp(6, 1, 3) = 3. The column is then forced onto the data
        // column.
        const int target = std::clamp(keepIndex + indicatorOffset_, FixedRows(), RowCount() - 1);
        if (target != Row()) MoveCurrent(Col(), target, true, false);
        if (Col() != titleOffset_) MoveCurrent(titleOffset_, Row(), true, false);
    } catch (...) {
        // The flag is cleared before rethrowing so later layouts are not blocked for good.
        inLayout_ = false;
        throw;
    }
    inLayout_ = false;
    // The editor and paint are refreshed only after inLayout_ is cleared.
    InvalidateEditor();
    Invalidate();
}

// ---- data link reactions

void TVQCustomDBVGrid::DataChanged() {
    if (inLayout_) return;
    // The editor is reloaded only when nothing typed is pending, so typed text survives a data
    // change.
    if (!dataLink_->Modified()) InvalidateEditor();
    Invalidate();
}

void TVQCustomDBVGrid::EditingChanged() {
    // When the dataset leaves the editing state, the link is reset before repainting.
    if (!dataLink_->Editing()) dataLink_->Reset();
    Invalidate();
}

void TVQCustomDBVGrid::RecordChanged(TField* Field) {
    if (inLayout_) return;
    // Only rows bound to the changed field repaint; a null field means the whole record changed.
    if (Field) {
        for (int i = 0; i < columns_->Count(); ++i)
            if (columns_->items_[size_t(i)]->Field() == Field) InvalidateRow(i + indicatorOffset_);
    } else {
        Invalidate();
    }
    TField* cur = GetSelectedField();
    // The editor reloads when the change touches the selected field and either nothing is typed or
    // the field's text now differs from the typed text; while UpdateData itself writes
    // (inUpdate_), this step is skipped so the grid's own write does not reset the editor.
    if (!inUpdate_ && cur && (!Field || Field == cur) && (!dataLink_->Modified() || cur->Text() != editText_)) {
        dataLink_->Reset();
        InvalidateEditor();
    }
}

void TVQCustomDBVGrid::Scroll(int Distance) {
    if (inLayout_) return;
    // A nonzero distance means another record is current, so the row is left (keeping the editor
    // if dgAlwaysShowEditor) and the editor refreshed.
    if (Distance) {
        TDBGridRows::LeaveRecord(*this, dbOptions_.Contains(dgAlwaysShowEditor));
        InvalidateEditor();
    }
    Invalidate();
}

void TVQCustomDBVGrid::UpdateData() {
    TField* f = GetSelectedField();
    // WriteTyped decides, with the inUpdate_ flag, whether the pending editText_ is written into
    // the selected field through the lambda.
    TDBGridRows::WriteTyped(*dataLink_, f, inUpdate_, [&] { f->SetText(editText_); });
}

// ---- editing

TField* TVQCustomDBVGrid::cellField(int, int ARow) const {
    // The column index is ignored: a cell's field depends only on its row.
    TVColumn* c = columnAt(ARow);
    return c ? c->Field() : nullptr;
}

// Any nonnegative column, the title column included, maps to its row's column.
TVQColumnCore* TVQCustomDBVGrid::cellColumn(TGridCoord cell) const { return cell.X >= 0 ? columnAt(cell.Y) : nullptr; }
int TVQCustomDBVGrid::columnCount() const { return columns_ ? columns_->Count() : 0; }
// i must lie in 0..columnCount()-1; no range check is made here.
TVQColumnCore* TVQCustomDBVGrid::columnCore(int i) const { return columns_->items_[size_t(i)].get(); }

// cbsEllipsis shows the button; cbsAuto drops a list for a lookup field or
// a pick list.
TEditStyle TVQCustomDBVGrid::GetEditStyle(int, int ARow) {
    TVColumn* c = columnAt(ARow);
    if (!c) return esSimple;
    switch (c->ButtonStyle()) {
    case TVQColumnButtonStyle::cbsEllipsis: return esEllipsis;
    case TVQColumnButtonStyle::cbsAuto:
        // A lookup field always gets a drop-down, even when the column's pick list is empty.
        if (TField* f = c->Field(); f && f->Lookup()) return esPickList;
        return c->GetPickList()->empty() ? esSimple : esPickList;
    default: return esSimple;
    }
}

std::vector<std::string> TVQCustomDBVGrid::GetPickList(int, int ARow) {
    TVColumn* c = columnAt(ARow);
    if (!c) return {};
    TField* f = c->Field();
    // The column's own pick list wins; only when it is empty does a lookup field with a lookup
    // dataset supply items through lookupItems.
    if (c->GetPickList()->empty() && f && f->Lookup() && f->LookupDataSet()) return lookupItems(f, nullptr);
    return *c->GetPickList();
}

void TVQCustomDBVGrid::EditButtonClick() {
    // An assigned handler replaces the default input help entirely.
    if (OnEditButtonClick) {
        OnEditButtonClick(this);
        return;
    }
    openInputHelp(GetSelectedField());
}

// Creating TDBVGridInplaceEdit is what routes editor keys through the Enter, ellipsis and IME
// handling above.
TInplaceEdit* TVQCustomDBVGrid::CreateEditor() { return new TDBVGridInplaceEdit(this); }

// A value chosen from the list is committed at once.
void TVQCustomDBVGrid::PickListChosen() { UpdateData(); }

// Grid, link, column and field must all allow writing; blob fields qualify only with an OnSetText
// handler. As a side effect the dataset is put into edit state, and the result of Edit() decides.
bool TVQCustomDBVGrid::CanEditModify() {
    if (readOnly_ || !dataLink_->Active() || dataLink_->ReadOnly()) return false;
    TVColumn* c = columnAt(Row());
    TField* f = c ? c->Field() : nullptr;
    if (!c || c->ReadOnly() || !f || !f->CanModify()) return false;
    if (IsBlobType(f->DataType()) && !f->OnSetText) return false;
    if (dataLink_->Editing()) return true;
    return dataLink_->Edit();
}

bool TVQCustomDBVGrid::CanEditAcceptKey(char32_t Key) {
    TField* f = GetSelectedField();
    // Boolean fields take no typed characters; they are toggled instead.
    return dataLink_->Active() && f && f->DataType() != ftBoolean && f->IsValidChar(Key);
}

// A row stepped onto by Enter or Tab: its field can take a value.
bool TVQCustomDBVGrid::fieldEditable(const TVColumn* c) const {
    if (!c || c->ReadOnly() || !dataLink_->Active()) return false;
    TField* f = c->Field();
    if (!f || f->Calculated() || f->ReadOnly()) return false;
    // Every key field named by the lookup must exist and be writable; e.g. KeyFields
    // "CustId;Branch" needs both.
    if (f->Lookup()) {
        TDataSet* ds = DataSet();
        for (const std::string& k : SplitFieldNames(f->KeyFields()))
            if (TField* kf = ds->FindField(k); !kf || kf->ReadOnly()) return false;
    }
    return true;
}

bool TVQCustomDBVGrid::rowExitAllowed() {
    // Returns true while the handler is already running, so a row move made by OnColExit does not
    // ask again.
    if (inRowExit_ || !OnColExit) return true;
    inRowExit_ = true;
    bool can = true;
    try {
        OnColExit(this, can);
    } catch (...) {
        // The re-entry flag is cleared even when the handler throws.
        inRowExit_ = false;
        throw;
    }
    inRowExit_ = false;
    return can;
}

bool TVQCustomDBVGrid::moveToRow(int gridRow) {
    // Typed text is committed before the target is clamped into the data rows.
    UpdateData();
    gridRow = std::clamp(gridRow, FixedRows(), RowCount() - 1);
    if (gridRow == Row()) return true;
    const int before = Row();
    if (!rowExitAllowed()) return false;
    // If the exit handler moved the current row itself, its move stands and this one is dropped.
    if (Row() != before) return false;
    if (!dbOptions_.Contains(dgAlwaysShowEditor)) HideEditor();
    // The current cell always lands on the data column.
    MoveCurrent(titleOffset_, gridRow, true, true);
    if (OnColEnter) OnColEnter(this);
    InvalidateEditor();
    return true;
}

// The gated record moves: with the editor shown only dmNext lets the record
// change (after the exit check), without it only dmAppend; past the last
// record dmAppend also appends one.
bool TVQCustomDBVGrid::recordMove(int distance, TShiftState shift) {
    if (!dataLink_->Active() || distance == 0) return false;
    TDataSet* ds = DataSet();
    const bool multi = dbOptions_.Contains(dgMultiSelect);
    // With Shift, the first extended move records the anchor bookmark and selects the current row;
    // a move without Shift clears the selection.
    if (multi) {
        if (shift.Contains(ssShift) && !ds->IsEmpty()) {
            if (!selecting_) {
                selectionAnchor_ = ds->GetBookmark();
                selecting_ = true;
                selectedRows_->SetCurrentRowSelected(true);
            }
        } else {
            selecting_ = false;
            selectedRows_->Clear();
        }
    }
    // A new record that neither the dataset nor the link has changed.
    const bool untouchedNew = ds->State() == dsInsert && !ds->Modified() && !dataLink_->Modified();
    auto gatedMove = [&]() -> bool {
        const bool editorShown = EditorMode() && InplaceEditor() && InplaceEditor()->Visible();
        if (editorShown) {
            UpdateData();
            if (!rowExitAllowed()) return false;
            // With the editor shown, the exit check runs first and dmNext must be set; without the
            // editor only dmAppend lets the record move.
            if (!gridMode_.Contains(dmNext)) return false;
        } else if (!gridMode_.Contains(dmAppend)) {
            return false;
        }
        UpdateData();
        // A forward move from the last record moves nothing but sets Eof; that counts as moved so
        // the append branch below can run.
        return ds->MoveBy(distance) != 0 || (distance > 0 && ds->Eof());
    };
    bool moved = false;
    if (distance > 0) {
        // Moving forward from an untouched new record cancels it instead of moving.
        if (untouchedNew) {
            ds->Cancel();
            return true;
        }
        moved = gatedMove();
        if (moved && ds->Eof()) {
            // At the end with editing allowed, dmAppend appends a record; in that case the editor
            // is hidden and the current cell reset even without dmAppend.
            if (!readOnly_ && dbOptions_.Contains(dgEditing) && ds->CanModify()) {
                if (gridMode_.Contains(dmAppend)) ds->Append();
                HideEditor();
                MoveCurrent(titleOffset_, Row(), true, false);
                if (OnColEnter) OnColEnter(this);
            }
        }
    } else {
        // Moving back from an untouched new record cancels it only at Eof.
        if (untouchedNew && ds->Eof()) {
            ds->Cancel();
            return true;
        }
        moved = gatedMove();
    }
    // Each record reached while selecting joins the selection.
    if (moved && multi && selecting_) selectedRows_->SetCurrentRowSelected(true);
    return moved;
}

// Walks rows in the given direction: passing the last row moves to the next record and restarts at
// the first, and passing the first moves back a record and restarts at the last; it stops at the
// first editable row.
void TVQCustomDBVGrid::stepField(bool back) {
    if (!dataLink_->Active()) return;
    const int first = FixedRows();
    const int last = RowCount() - 1;
    const int start = Row();
    const int step = back ? -1 : 1;
    int r = start;
    // Bounds the walk at twice the row span plus two; e.g. rows 1..3 allow nine steps.
    for (int guard = 0; guard <= 2 * (last - first + 2); ++guard) {
        r += step;
        if (r > last) {
            recordMove(1, {});
            r = first;
        } else if (r < first) {
            recordMove(-1, {});
            r = last;
        }
        if (fieldEditable(columnAt(r))) {
            if (r != Row())
                moveToRow(r);
            else
                InvalidateEditor();
            return;
        }
        // The start row is checked for editability before this test, so a wrap back to an editable
        // start still stops on it.
        if (r == start) return;
    }
}

bool TVQCustomDBVGrid::DeleteRecords() {
    if (readOnly_ || !gridMode_.Contains(dmDelete) || !dataLink_->Active()) return false;
    TDataSet* ds = DataSet();
    if (ds->IsEmpty() || !ds->CanModify()) return false;
    // The selection counts only in multi-select mode.
    const int selected = dbOptions_.Contains(dgMultiSelect) ? selectedRows_->Count() : 0;
    // Fewer than two selected rows use the first prompt, otherwise the second; any answer but OK
    // aborts.
    if (dbOptions_.Contains(dgConfirmDelete) &&
        MessageDlg(selected < 2 ? "删除记录吗？" : "删除所有选中的记录吗？", mtConfirmation,
                   TMsgDlgButtons{mbOK, mbCancel}) != mrOk)
        return false;
    // Any selection deletes the selected rows; otherwise only the current record goes.
    if (selected > 0)
        selectedRows_->Delete();
    else
        ds->Delete();
    Invalidate();
    return true;
}

void TVQCustomDBVGrid::toggleBoolean() {
    TField* f = GetSelectedField();
    if (!f || f->DataType() != ftBoolean || !CanEditModify()) return;
    // A null value counts as false, so the first toggle sets true; CanEditModify has already put
    // the dataset into edit.
    f->SetAsBoolean(f->IsNull() ? true : !f->AsBoolean());
}

// ---- keyboard and mouse

void TVQCustomDBVGrid::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // A key consumed by the base handler (Key 0) or an inactive link ends here.
    if (!Key || !dataLink_->Active()) return;
    TDataSet* ds = DataSet();
    const bool multi = dbOptions_.Contains(dgMultiSelect);
    const bool rowSelect = dbOptions_.Contains(dgRowSelect);
    if (Shift.Contains(ssCtrl)) {
        // Ctrl keys jump between records or field rows; keys not listed return with Key left
        // unconsumed.
        ctrlJumpClearsSelection(Key);
        switch (Key) {
        case VK_PRIOR:
        case VK_LEFT:
        case VK_NEXT:
        case VK_RIGHT:
            // The first or last record of the buffer: the data column holds
            // one record, the current one.
            break;
        case VK_HOME:
            UpdateData();
            ds->First();
            break;
        case VK_END:
            UpdateData();
            ds->Last();
            break;
        case VK_UP: moveToRow(FixedRows()); break;
        case VK_DOWN: moveToRow(RowCount() - 1); break;
        case VK_DELETE: DeleteRecords(); break;
        default: return;
        }
        Key = 0;
        return;
    }
    // A Boolean row has no editor: its keys stay here.
    switch (Key) {
    case VK_TAB:
    // walkKey handles Tab and Enter and decides Key itself.
    case VK_RETURN: walkKey(Key, Shift); return;
    case VK_ESCAPE:
        cancelTyped();
        if (multi) selectedRows_->Clear();
        if (!dbOptions_.Contains(dgAlwaysShowEditor)) HideEditor();
        break;
    case VK_PRIOR:
    case VK_NEXT:
        // Page keys move a single record, since the data column shows one record.
        if (multi) selectedRows_->Clear();
        UpdateData();
        ds->MoveBy(Key == VK_NEXT ? 1 : -1);
        break;
    case VK_HOME:
    case VK_END:
        // With row select or a single field, Home and End go to the first or last record;
        // otherwise to the first or last field row.
        if (rowSelect || columns_->Count() == 1) {
            if (multi) selectedRows_->Clear();
            UpdateData();
            if (Key == VK_HOME)
                ds->First();
            else
                ds->Last();
        } else {
            moveToRow(Key == VK_HOME ? FixedRows() : RowCount() - 1);
        }
        break;
    // Left and Right change the record, with Shift extending a multi-selection.
    case VK_LEFT: recordMove(-1, Shift); break;
    case VK_RIGHT: recordMove(1, Shift); break;
    case VK_UP:
        if (rowSelect)
            recordMove(-1, {});
        else
            moveToRow(Row() - 1);
        break;
    case VK_DOWN:
        // Down on an ellipsis row in editor mode opens the input help rather than moving.
        if (GetEditStyle(Col(), Row()) == esEllipsis && EditorMode()) {
            EditButtonClick();
            break;
        }
        if (rowSelect)
            recordMove(1, {});
        else
            moveToRow(Row() + 1);
        break;
    case VK_INSERT:
        // Insert needs no modifiers and an editable grid, or Key stays unconsumed; without
        // dmInsert the key is consumed but nothing is inserted.
        if (!Shift.Empty() || readOnly_ || !dbOptions_.Contains(dgEditing) || !ds->CanModify()) return;
        if (multi) selectedRows_->Clear();
        if (gridMode_.Contains(dmInsert)) {
            UpdateData();
            ds->Insert();
        }
        break;
    case VK_ADD:
        // Keypad "+" on a button row opens the field's input help.
        if (GetEditStyle(Col(), Row()) == esEllipsis) EditButtonClick();
        break;
    case VK_F2: SetEditorMode(true); break;
    default: return;
    }
    Key = 0;
}

void TVQCustomDBVGrid::KeyPress(char32_t& Key) {
    if (dataLink_->Active()) {
        TField* f = GetSelectedField();
        if (f && f->DataType() == ftBoolean) {
            // Space ticks a Boolean row; nothing is ever typed into one.
            if (Key == U' ') toggleBoolean();
            if (Key != U'\r') {
                Key = 0;
                return;
            }
        }
    }
    // Enter commits typed text before base handling unless the editor is always shown.
    if (Key == U'\r' && !dbOptions_.Contains(dgAlwaysShowEditor)) UpdateData();
    TVQCustomGrid::KeyPress(Key);
}

void TVQCustomDBVGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The title press is forgotten on every new press, so only a press in this gesture can lead to
    // a title click.
    titleClickRow_ = -1;
    if (!dataLink_->Active()) {
        TVQCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (CanFocus() && !IsActiveControl()) SetFocus();
    // The press is ignored when the grid could not take focus.
    if (!IsActiveControl()) return;
    const TGridCoord cell = MouseCoord(X, Y);
    TGridState st;
    int idx, pos, ofs;
    // Sizing zones, presses outside cells, and the title column when dragging is allowed go to the
    // base grid after a commit; a press on a title cell is remembered for MouseUp.
    if (CalcSizingState(X, Y, st, idx, pos, ofs) || cell.X < 0 || cell.Y < 0 ||
        (cell.X < titleOffset_ && dbOptions_.Contains(dgColumnResize))) {
        if (cell.X >= 0 && cell.X < titleOffset_ && cell.Y >= indicatorOffset_) titleClickRow_ = cell.Y;
        UpdateData();
        TVQCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (cell.X < titleOffset_) titleClickRow_ = cell.Y;
    const bool wasCurrent = cell.Y == Row();
    HideEdit();
    // A press on another data row moves there first; a refused move ends the press.
    if (cell.Y >= indicatorOffset_ && cell.Y != Row() && !moveToRow(cell.Y)) return;
    clickSelect(Shift);
    // A single click on the current Boolean row toggles it; on the current row, or anywhere with
    // dgAlwaysShowEditor, it shows the editor; otherwise (a newly entered row or a double click)
    // only the editor is refreshed.
    if (Button == mbLeft && cell.X >= titleOffset_) {
        TField* f = GetSelectedField();
        if (wasCurrent && f && f->DataType() == ftBoolean && !Shift.Contains(ssDouble))
            toggleBoolean();
        else if ((wasCurrent || dbOptions_.Contains(dgAlwaysShowEditor)) && !Shift.Contains(ssDouble))
            ShowEditor();
        else
            InvalidateEditor();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVQCustomDBVGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The remembered title row is read and cleared before base handling.
    const int titleRow = titleClickRow_;
    titleClickRow_ = -1;
    const bool wasSizing = GridState() == gsColSizing || GridState() == gsRowSizing;
    TVQCustomGrid::MouseUp(Button, Shift, X, Y);
    // Releasing after a resize fires no click events.
    if (wasSizing) return;
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.Y < indicatorOffset_) return;
    TVColumn* c = columnAt(cell.Y);
    if (Button == mbRight) {
        if (TVQColumnCore* menuColumn = popupColumnAt(X, Y)) popupColumnMenu(menuColumn, X, Y);
        return;
    }
    if (Button != mbLeft) return;
    if (titleRow >= 0) {
        // A title click fires only when the release falls on the same title cell that was pressed.
        if (cell.X < titleOffset_ && cell.Y == titleRow && OnTitleClick) OnTitleClick(c);
        return;
    }
    if (cell.X >= titleOffset_ && OnCellClick) OnCellClick(CurrentColumn());
}

bool TVQCustomDBVGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    // The handler may take the wheel; otherwise wheel down goes to the next field row and up to
    // the previous, and the wheel always counts as handled.
    if (OnMouseWheel) {
        bool handled = false;
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
        if (handled) return true;
    }
    moveToRow(Row() + (WheelDelta < 0 ? 1 : -1));
    return true;
}

// Row drags may only start on data rows.
bool TVQCustomDBVGrid::BeginRowDrag(int& Origin, int&, TPoint) { return Origin >= FixedRows(); }

// Row drags may only end on data rows.
bool TVQCustomDBVGrid::CheckRowDrag(int&, int& Destination, TPoint) { return Destination >= FixedRows(); }

void TVQCustomDBVGrid::RowMoved(int FromIndex, int ToIndex) {
    // Grid rows become column indexes; moves involving the indicator row or rows past the columns
    // are ignored, and OnColumnMoved gets column indexes.
    const int from = FromIndex - indicatorOffset_, to = ToIndex - indicatorOffset_;
    if (from < 0 || to < 0 || from >= columns_->Count() || to >= columns_->Count()) return;
    columns_->items_[size_t(from)]->SetIndex(to);
    if (OnColumnMoved) OnColumnMoved(this, from, to);
}

// The operator sized the data column: every row takes the new width, and
// the grid's default follows it.
void TVQCustomDBVGrid::ColWidthsChanged() {
    TVQCustomGrid::ColWidthsChanged();
    if (inLayout_ || ColCount() <= titleOffset_) return;
    // A user-dragged title column width is kept in titlesWidth_ for the next layout.
    if (titleOffset_ && ColWidths(0) != titlesWidth_) titlesWidth_ = ColWidths(0);
    const int w = ColWidths(titleOffset_);
    // A zero or unchanged width is ignored.
    if (w <= 0 || w == DefaultColWidth()) return;
    // inLayout_ stops SetDefaultColWidth and each column's SetWidth from starting a relayout or
    // re-entering here.
    inLayout_ = true;
    SetDefaultColWidth(w);
    for (auto& c : columns_->items_) c->SetWidth(w);
    inLayout_ = false;
}

void TVQCustomDBVGrid::DoEnter() {
    TVQCustomGrid::DoEnter();
    // Repaints because the highlight in DrawCell depends on whether the grid is the active
    // control.
    Invalidate();
}

// Leaving writes the pending text; with dgCancelOnExit an untouched new
// record goes.
void TVQCustomDBVGrid::DoExit() {
    try {
        if (dataLink_->Active()) {
            UpdateData();
            TDataSet* ds = DataSet();
            if (dbOptions_.Contains(dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified() &&
                !dataLink_->Modified())
                ds->Cancel();
        }
    } catch (...) {
        // The base exit runs even when the commit throws, then the error is rethrown.
        TVQCustomGrid::DoExit();
        throw;
    }
    TVQCustomGrid::DoExit();
    Invalidate();
}

void TVQCustomDBVGrid::FontChanged() {
    TVQCustomGrid::FontChanged();
    // The title font is overwritten by the grid font, replacing any font given through
    // SetTitleFont, and row heights are then remeasured.
    titleFont_->Assign(Font());
    LayoutChanged();
}

// ---- painting

void TVQCustomDBVGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    // The indicator row is only filled with the fixed colour.
    if (ARow < indicatorOffset_) {
        c->Brush()->SetColor(FixedColor());
        c->FillRect(ARect);
        return;
    }
    TVColumn* col = columnAt(ARow);
    const bool bothLines = dbOptions_.Contains(dgColLines) && dbOptions_.Contains(dgRowLines);
    if (ACol < titleOffset_) {
        TRect r = ARect;
        c->Brush()->SetColor(col ? col->Title()->Color() : FixedColor());
        c->FillRect(r);
        // With both line options and not in receipt mode, the title gets a raised edge and the
        // text area is inset by one pixel on each side.
        if (bothLines && !dbOptions_.Contains(dgReceiptMode)) {
            TRect e = r;
            c->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
            r.Left += 1;
            r.Top += 1;
            r.Right -= 1;
            r.Bottom -= 1;
        }
        if (!col) return;
        c->SetFont(col->Title()->Font());
        c->Brush()->SetStyle(bsClear);
        const int margin = bothLines ? 1 : 2;
        writeCellText(c, r, col->Title()->GetCaption(), col->Title()->Alignment(), margin, margin);
        c->Brush()->SetStyle(bsSolid);
        return;
    }
    TField* f = col ? col->Field() : nullptr;
    // Without a column or an active link the cell is only filled.
    if (!col || !dataLink_->Active()) {
        c->Brush()->SetColor(col ? col->Color() : Color());
        c->FillRect(ARect);
        return;
    }
    // CurrentRowSelected refers to the current record, which every data row shows, so a selected
    // record highlights the whole data column.
    const bool multiSelected =
        dbOptions_.Contains(dgMultiSelect) && selectedRows_->Count() && selectedRows_->CurrentRowSelected();
    const bool highlight =
        multiSelected || (AState.Contains(gdSelected) && (IsActiveControl() || dbOptions_.Contains(dgAlwaysShowSelection)));
    std::string text = f ? f->DisplayText() : std::string();
    // The current row shows the pending typed text rather than the field's display text.
    if (f && ARow == Row() && dataLink_->Modified()) text = editText_;
    c->SetFont(col->Font());
    TColor back = col->Color(), fore = col->Font()->Color();
    if (highlight) {
        back = clHighlight;
        fore = clHighlightText;
    }
    if (!Enabled()) fore = clGrayText;
    c->Brush()->SetColor(back);
    c->Font()->SetColor(fore);
    // The current Boolean row shows its check box, centred.
    if (defaultDrawing_)
        drawValue(c, ARect, f, f && f->DataType() == ftBoolean && ARow == Row(), text, col->Alignment(), 2, back,
                  AState.Contains(gdFocused) && IsActiveControl() && !dbOptions_.Contains(dgRowSelect));
    // drawDataCell runs after the default drawing; it is told whether the columns are in the
    // default state. OnDrawColumnCell then gets the data column counted from 0.
    drawDataCell(ARect, f, AState, columns_->State() == vcsDefault);
    if (OnDrawColumnCell) OnDrawColumnCell(this, ARect, ACol - titleOffset_, col, AState);
}
