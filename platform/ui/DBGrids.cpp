// The data grid, its columns and its data link. Every row shown is one
// window row of the link's buffer, read by setting ActiveRecord for the
// paint of that row; nothing here ever walks the data set.
#include "DBGrids.h"

#include <algorithm>

#include "Application.h"
#include "FieldTyping.h"
#include "SysUtils.h"
#include "ScopeExit.h"

namespace {

// Pixel width given to the indicator column (grid column 0) whenever dgIndicator is on.
constexpr int kIndicatorWidth = 11;

TCanvas* MeasureCanvas(const TFont* font) { return TDBGridRows::MeasureCanvas(font); }

// Maps a field's alignment onto the grid's own enum; any value other than right or center falls
// back to left.
TAlignment FromFieldAlignment(TFieldAlignment a) {
    switch (a) {
    case faRightJustify: return taRightJustify;
    case faCenter: return taCenter;
    default: return taLeftJustify;
    }
}

// Writes text into r with a 2-pixel margin at the aligned side, filling r
// with the canvas brush first.
void WriteText(TCanvas* c, const TRect& r, const std::string& text, TAlignment align) {
    // Right-aligned text ends 3 pixels inside r. Centered text splits the slack evenly, rounding
    // down: r.Left 10, width 50, text 20 gives x = 10 + 15 = 25.
    const int w = c->TextWidth(text);
    int x = r.Left + 2;
    if (align == taRightJustify)
        x = r.Right - w - 3;
    else if (align == taCenter)
        x = r.Left + (r.Width() - w) / 2;
    // The text always starts 2 pixels below r.Top.
    c->TextRect(r, x, r.Top + 2, text);
}

} // namespace

// ------------------------------------------------------------ TColumnTitle

TColumnTitle::TColumnTitle(TColumn* column) : column_(column) {}

// Order of precedence: an explicitly set caption (even an empty one), then the bound field's
// display label, then the raw field name when no field is found.
std::string TColumnTitle::Caption() const {
    if (captionSet_) return caption_;
    if (TField* f = column_->Field()) return f->DisplayLabel();
    return column_->FieldName();
}

// The flag records that a caption was set, so an empty string still overrides the field's label.
void TColumnTitle::SetCaption(const std::string& v) {
    caption_ = v;
    captionSet_ = true;
    column_->changed();
}

void TColumnTitle::SetAlignment(TAlignment v) {
    alignment_ = v;
    column_->changed();
}

// clDefault means "follow the grid", so the title tracks the grid's FixedColor until a real color
// is assigned.
TColor TColumnTitle::Color() const { return color_ == clDefault ? column_->Grid()->FixedColor() : color_; }

void TColumnTitle::SetColor(TColor v) {
    color_ = v;
    column_->changed();
}

// Without its own font the title shares the grid's TitleFont object; SetFont creates a private
// copy on first use and never returns to sharing.
TFont* TColumnTitle::Font() const { return font_ ? font_.get() : column_->Grid()->TitleFont(); }

void TColumnTitle::SetFont(const TFont* v) {
    if (!font_) font_ = std::make_unique<TFont>();
    font_->Assign(const_cast<TFont*>(v));
    column_->changed();
}

// ------------------------------------------------------------ TColumn

TColumn::TColumn(TDBGrid* grid) : grid_(grid), title_(std::make_unique<TColumnTitle>(this)) {}

TColumn::~TColumn() = default;

// Linear search of the owning collection. It returns -1 when this column is no longer listed,
// which move() then ignores.
int TColumn::Index() const {
    const auto& items = grid_->Columns()->items_;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this) return int(i);
    return -1;
}

// Out-of-range or same-position targets are dropped silently by move().
void TColumn::SetIndex(int v) { grid_->Columns()->move(Index(), v); }

void TColumn::SetFieldName(const std::string& v) {
    fieldName_ = v;
    changed();
}

// Resolves the field afresh on every call. It returns null while the link is inactive, when the
// name is empty, or when the data set has no such field, so callers must check.
TField* TColumn::Field() const {
    TDataSet* ds = grid_->DataLink()->Active() ? grid_->DataLink()->DataSet() : nullptr;
    return ds && !fieldName_.empty() ? ds->FindField(fieldName_) : nullptr;
}

// A stored width_ of 0 or more wins. Otherwise the width is measured: DisplayWidth 10 with a '0'
// of 7 pixels gives 74. A title caption 90 pixels wide would raise that to 94. With no field it is
// 64.
int TColumn::Width() const {
    if (width_ >= 0) return width_;
    TField* f = Field();
    if (!f) return 64;
    TCanvas* c = MeasureCanvas(Font());
    int w = f->DisplayWidth() * c->TextWidth("0") + 4;
    if (grid_->Options().Contains(dgTitles)) {
        TCanvas* t = MeasureCanvas(title_->Font());
        w = std::max(w, t->TextWidth(title_->Caption()) + 4);
    }
    return w;
}

void TColumn::SetWidth(int v) {
    width_ = v;
    changed();
}

// Hidden columns keep their slot in the collection; LayoutChanged only narrows their grid column.
void TColumn::SetVisible(bool v) {
    visible_ = v;
    changed();
}

// Falls back to the field's alignment until SetAlignment is called, and to left with no field.
TAlignment TColumn::Alignment() const {
    if (alignmentSet_) return alignment_;
    if (TField* f = Field()) return FromFieldAlignment(f->Alignment());
    return taLeftJustify;
}

void TColumn::SetAlignment(TAlignment v) {
    alignment_ = v;
    alignmentSet_ = true;
    changed();
}

TColor TColumn::Color() const { return color_ == clDefault ? grid_->Color() : color_; }

void TColumn::SetColor(TColor v) {
    color_ = v;
    changed();
}

TFont* TColumn::Font() const { return font_ ? font_.get() : grid_->Font(); }

void TColumn::SetFont(const TFont* v) {
    if (!font_) font_ = std::make_unique<TFont>();
    font_->Assign(const_cast<TFont*>(v));
    changed();
}

// Every setter funnels here, so any property change rebuilds the whole layout.
void TColumn::changed() { grid_->LayoutChanged(); }

// ------------------------------------------------------------ TDBGridColumns

TColumn* TDBGridColumns::Add() {
    // The first explicit Add discards the columns generated from the fields and switches to
    // csCustomized, so later layouts stop regenerating them.
    if (state_ == csDefault) {
        items_.clear();
        state_ = csCustomized;
    }
    items_.push_back(std::make_unique<TColumn>(grid_));
    grid_->LayoutChanged();
    return items_.back().get();
}

TColumn* TDBGridColumns::Items(int i) const {
    // Delete relies on this to reject bad indexes with EListError before erasing.
    if (i < 0 || i >= Count()) throw EListError(Format("List index out of bounds (%d)", i));
    return items_[size_t(i)].get();
}

void TDBGridColumns::Delete(int i) {
    Items(i);
    items_.erase(items_.begin() + i);
    grid_->LayoutChanged();
}

void TDBGridColumns::Clear() {
    items_.clear();
    grid_->LayoutChanged();
}

// Returning to csDefault throws away custom columns; the following LayoutChanged regenerates them
// from the data set's visible fields.
void TDBGridColumns::SetState(TDBGridColumnsState v) {
    if (v == state_) return;
    state_ = v;
    if (v == csDefault) items_.clear();
    grid_->LayoutChanged();
}

// Builds the same column set that csDefault would, but marks it customized. The columns then stay
// fixed and editable even if the data set's fields change later.
void TDBGridColumns::RebuildColumns() {
    items_.clear();
    state_ = csCustomized;
    if (TDataSet* ds = grid_->DataLink()->Active() ? grid_->DataLink()->DataSet() : nullptr) {
        for (TField* f : ds->Fields()) {
            if (!f->Visible()) continue;
            items_.push_back(std::make_unique<TColumn>(grid_));
            items_.back()->fieldName_ = f->FieldName();
        }
    }
    grid_->LayoutChanged();
}

// Only the collection order changes here; no layout is requested.
void TDBGridColumns::move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    auto c = std::move(items_[size_t(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(c));
}

// ------------------------------------------------------------ TGridDataLink

TGridDataLink::TGridDataLink(TDBGrid* grid) : TDBGridLink(grid) {}
// Discards the "edited but not yet written" state; the next paint shows the field's own text
// again.
void TGridDataLink::Reset() { SetModified(false); }
void TGridDataLink::CheckBrowseMode() {}

// ------------------------------------------------------------ TBookmarkList

bool TBookmarkList::CurrentRowSelected() const {
    // False when the link is inactive; Find also rejects an empty bookmark.
    TDataSet* ds = grid_->DataLink()->Active() ? grid_->DataLink()->DataSet() : nullptr;
    return ds && Find(ds->GetBookmark());
}

// Adding is idempotent and removing an absent bookmark does nothing. A record without a bookmark
// (empty) is never stored.
void TBookmarkList::SetCurrentRowSelected(bool v) {
    TDataSet* ds = grid_->DataLink()->Active() ? grid_->DataLink()->DataSet() : nullptr;
    if (!ds) return;
    const TBookmark b = ds->GetBookmark();
    if (b.empty()) return;
    auto it = std::find(items_.begin(), items_.end(), b);
    if (v && it == items_.end()) items_.push_back(b);
    if (!v && it != items_.end()) items_.erase(it);
    // Only the grid's current row is repainted; painting the other selected rows relies on the
    // full Invalidate done elsewhere.
    grid_->InvalidateRow(grid_->Row());
}

bool TBookmarkList::Find(const TBookmark& b) const {
    return !b.empty() && std::find(items_.begin(), items_.end(), b) != items_.end();
}

// Skips the repaint when there is nothing to clear.
void TBookmarkList::Clear() {
    if (items_.empty()) return;
    items_.clear();
    grid_->Invalidate();
}

// Deletes each stored record by jumping to it. Bookmarks the data set no longer accepts are
// skipped, and the list is emptied afterward.
void TBookmarkList::Delete() {
    TDataSet* ds = grid_->DataLink()->Active() ? grid_->DataLink()->DataSet() : nullptr;
    if (!ds) return;
    // Controls are disabled for the whole loop so the grid does not react to every GotoBookmark
    // and Delete.
    TDisableControls still(ds);
    for (const TBookmark& b : items_) {
        if (!ds->BookmarkValid(b)) continue;
        ds->GotoBookmark(b);
        ds->Delete();
    }
    items_.clear();
}

// ------------------------------------------------------------ TDBGrid

TDBGrid::TDBGrid(TComponent* AOwner)
    : TCustomGrid(AOwner), dataLink_(std::make_unique<TGridDataLink>(this)),
      columns_(std::make_unique<TDBGridColumns>(this)), selectedRows_(std::make_unique<TBookmarkList>(this)),
      titleFont_(std::make_unique<TFont>()) {
    // The title font starts as a copy of the grid font, and is independent from then on.
    titleFont_->Assign(Font());
    LayoutChanged();
}

// inLayout_ is set so the callbacks fired while detaching the source (LinkActive, RecordChanged)
// return early and touch no half-destroyed state.
TDBGrid::~TDBGrid() {
    DestroyEditor();
    inLayout_ = true;
    dataLink_->SetDataSource(nullptr);
}

void TDBGrid::SetDataSource(TDataSource* v) {
    // LinkActive is called explicitly so the layout and selection are reset even if the link
    // raises no activity change for the new source.
    dataLink_->SetDataSource(v);
    LinkActive(dataLink_->Active());
}

void TDBGrid::SetOptions(TDBGridOptions v) {
    // Row selection excludes cell editing, so both editing options are stripped before the
    // comparison. Setting them alongside dgRowSelect is then a no-op.
    if (v.Contains(dgRowSelect)) {
        v >> dgEditing;
        v >> dgAlwaysShowEditor;
    }
    if (v == dbOptions_) return;
    // Leaving multi-select drops every selected bookmark.
    if (!v.Contains(dgMultiSelect)) selectedRows_->Clear();
    dbOptions_ = v;
    LayoutChanged();
}

void TDBGrid::SetReadOnly(bool v) {
    readOnly_ = v;
    // Turning read-only on closes an open editor; turning it off does not reopen one.
    if (v) HideEditor();
}

void TDBGrid::SetTitleFont(const TFont* v) {
    titleFont_->Assign(const_cast<TFont*>(v));
    LayoutChanged();
}

// Grid column to column object: with the indicator on, grid column 1 is column 0. Returns null for
// the indicator and for the spare column shown when there are no columns.
TColumn* TDBGrid::columnAt(int gridCol) const {
    const int i = gridCol - indicatorOffset_;
    return i >= 0 && i < columns_->Count() ? columns_->items_[size_t(i)].get() : nullptr;
}

// Measured from the current grid column, so it is a column index, not a field index.
int TDBGrid::SelectedIndex() const { return Col() - indicatorOffset_; }

void TDBGrid::SetSelectedIndex(int v) { moveToColumn(v + indicatorOffset_); }

TField* TDBGrid::SelectedField() const {
    TColumn* c = columnAt(Col());
    return c ? c->Field() : nullptr;
}

// The first column bound to v wins; a field not shown in any column leaves the selection
// unchanged.
void TDBGrid::SetSelectedField(TField* v) {
    if (!v) return;
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->items_[size_t(i)]->Field() == v) {
            SetSelectedIndex(i);
            return;
        }
}

// i counts grid columns past the indicator, so this follows column order, not the data set's field
// order.
TField* TDBGrid::Fields(int i) const {
    TColumn* c = columnAt(i + indicatorOffset_);
    return c ? c->Field() : nullptr;
}

// ---- layout

void TDBGrid::setGridOptions() {
    // The base grid's options are rebuilt from dbOptions_ alone on each call.
    TGridOptions o;
    if (dbOptions_.Contains(dgColLines)) o << goFixedVertLine << goVertLine;
    if (dbOptions_.Contains(dgRowLines)) o << goFixedHorzLine << goHorzLine;
    if (dbOptions_.Contains(dgColumnResize)) o << goColSizing << goColMoving;
    if (dbOptions_.Contains(dgTabs)) o << goTabs;
    if (dbOptions_.Contains(dgRowSelect)) o << goRowSelect;
    if (dbOptions_.Contains(dgEditing)) o << goEditing;
    if (dbOptions_.Contains(dgAlwaysShowEditor)) o << goAlwaysShowEditor;
    TCustomGrid::SetOptions(o);
}

// Client height 200, a title row of 20, line width 1 and row height 18 give (200 - 21) / 19 = 9
// rows. The result is never below 1, even in a tiny client.
int TDBGrid::VisibleDataRowCount() const {
    const int lw = dbOptions_.Contains(dgRowLines) ? GridLineWidth() : 0;
    int avail = ClientRect().Height();
    if (titleOffset_ && RowCount() > 0) avail -= RowHeights(0) + lw;
    const int step = std::max(1, DefaultRowHeight() + lw);
    return std::max(1, avail / step);
}

// Rebuilds axes, options, widths and heights from the columns, the options
// and the fonts, then places the current row on the active record.
void TDBGrid::LayoutChanged() {
    // Guards re-entry, since nearly everything this calls can come back into LayoutChanged. Also
    // guards construction, before columns_ exists.
    if (inLayout_ || !columns_) return;
    inLayout_ = true;
    {
        // Clears the re-entry flag on every exit, including exceptions. The scroll range and
        // repaint below then run outside the guard.
        ScopeExit restore([&] { inLayout_ = false; });
        // Read with the old indicator offset, so the column index survives toggling the indicator.
        // Grid column 2 with the indicator is index 1, and that becomes grid column 1 without it.
        const int keepIndex = SelectedIndex();
        indicatorOffset_ = dbOptions_.Contains(dgIndicator) ? 1 : 0;
        titleOffset_ = dbOptions_.Contains(dgTitles) ? 1 : 0;
        // In csDefault the columns mirror the visible fields on every layout, and there are none
        // while the link is inactive.
        if (columns_->State() == csDefault) {
            columns_->items_.clear();
            if (TDataSet* ds = dataLink_->Active() ? dataLink_->DataSet() : nullptr)
                for (TField* f : ds->Fields()) {
                    if (!f->Visible()) continue;
                    columns_->items_.push_back(std::make_unique<TColumn>(this));
                    columns_->items_.back()->fieldName_ = f->FieldName();
                }
        }
        setGridOptions();
        const int cols = std::max(indicatorOffset_ + 1, columns_->Count() + indicatorOffset_);
        // Growing the column count first keeps it above the fixed column count while FixedCols is
        // changed; the second SetColCount then shrinks to the exact value.
        if (ColCount() < cols) SetColCount(cols);
        if (FixedCols() != indicatorOffset_) SetFixedCols(indicatorOffset_);
        SetColCount(cols);
        const int lw = dbOptions_.Contains(dgRowLines) ? GridLineWidth() : 0;
        // Row height is one line of text in the grid font, plus 3 pixels, plus the horizontal line
        // when row lines are on.
        SetDefaultRowHeight(MeasureCanvas(Font())->TextHeight("Wg") + 3 + lw);
        if (indicatorOffset_) SetColWidths(0, kIndicatorWidth);
        for (int i = 0; i < columns_->Count(); ++i) {
            TColumn* c = columns_->items_[size_t(i)].get();
            // Hidden columns get 0, or -1 with column lines. ColWidthsChanged copies back only
            // positive widths, so a hidden column keeps its own width_.
            const int w = c->Visible() ? c->Width() : (dbOptions_.Contains(dgColLines) ? -1 : 0);
            SetColWidths(i + indicatorOffset_, w);
        }
        if (columns_->Count() == 0 && ColCount() > indicatorOffset_) SetColWidths(indicatorOffset_, DefaultColWidth());
        // Called once before the title height is known and again after, since the title row height
        // changes how many data rows fit.
        updateRowCount();
        if (titleOffset_) {
            // Title height is the tallest of the grid's title font and every column title font,
            // plus 4 pixels and the line width.
            int h = MeasureCanvas(titleFont_.get())->TextHeight("Wg") + 4;
            for (const auto& c : columns_->items_)
                h = std::max(h, MeasureCanvas(c->Title()->Font())->TextHeight("Wg") + 4);
            SetRowHeights(0, h + lw);
            updateRowCount();
        }
        // Clamped into the data columns. Index 3 with the indicator on in a 3-column grid gives
        // clamp(4, 1, 2) = 2.
        const int target = std::clamp(keepIndex + indicatorOffset_, indicatorOffset_, ColCount() - 1);
        // The move is made inside the layout guard, so SelectCell does not fire OnColExit for it.
        if (target != Col() && target >= FixedCols()) MoveCurrent(target, Row(), true, false);
        // Keeps moveToColumn's "column entered" check from firing for this move.
        lastCol_ = Col();
        updateActive();
    }
    UpdateScrollRange();
    Invalidate();
}

void TDBGrid::updateRowCount() {
    // inLayout_ is passed on so the helper can tell a layout pass from a normal refit.
    TDBGridRows::Fit(*this, *dataLink_, titleOffset_, VisibleDataRowCount(), inLayout_);
}

void TDBGrid::updateActive() {
    // Skipped with no active link, and while inUpdate_ is set.
    if (!dataLink_->Active() || inUpdate_) return;
    TDBGridRows::FollowActiveRecord(*this, *dataLink_, titleOffset_, dbOptions_.Contains(dgAlwaysShowEditor), true,
                                    inLayout_);
}

void TDBGrid::UpdateScrollRange() {
    TCustomGrid::UpdateScrollRange();
    const TScrollStyle bars = ScrollBars();
    if (bars != ssVertical && bars != ssBoth) return;
    // dataLink_ is tested because the base grid can call this before the link exists.
    TDataSet* ds = dataLink_ && dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    if (TDBGridRows::ScrollRangeWithoutRecNo(*this, ds)) return;
    // Range and position are zero-based from RecNo: 50 records at RecNo 1 give range 0..49 and
    // position 0. Both are kept at 0 or above for an empty set.
    SetScrollRange(sbVertical, 0, std::max(0, ds->RecordCount() - 1), 1);
    SetScrollPos(sbVertical, std::max(0, ds->RecNo() - 1));
}

// ---- data link reactions

void TDBGrid::LinkActive(bool Active) {
    // Selection is dropped on every change of activity, in both directions. The editor closes only
    // on deactivation and reopens only with dgAlwaysShowEditor.
    if (!Active) HideEditor();
    selectedRows_->Clear();
    LayoutChanged();
    if (Active && dbOptions_.Contains(dgAlwaysShowEditor)) ShowEditor();
}

void TDBGrid::DataChanged() {
    TDBGridRows::Refresh(*this, *dataLink_, titleOffset_, VisibleDataRowCount(), dbOptions_.Contains(dgAlwaysShowEditor),
                         inLayout_, inUpdate_);
}

void TDBGrid::EditingChanged() {
    // Repaints only the indicator cell of the current row so its glyph follows the data set's
    // state.
    if (indicatorOffset_) InvalidateCell(0, Row());
    // When editing ends, any pending edit text is dropped.
    if (!dataLink_->Editing()) dataLink_->Reset();
}

void TDBGrid::RecordChanged(TField* Field) {
    // Field changes arriving during a layout pass are ignored; the layout repaints everything
    // anyway.
    if (!inLayout_) TDBGridRows::FieldChanged(*this, *dataLink_, Field, SelectedField(), inUpdate_);
}

void TDBGrid::Scroll(int Distance) {
    const int lw = dbOptions_.Contains(dgRowLines) ? GridLineWidth() : 0;
    // The helper gets the pixel pitch of one data row (row height plus line width) to scroll the
    // client area by Distance rows.
    TDBGridRows::Scrolled(*this, *dataLink_, Distance, titleOffset_, VisibleDataRowCount(), DefaultRowHeight() + lw,
                          dbOptions_.Contains(dgAlwaysShowEditor), inLayout_, inUpdate_);
}

void TDBGrid::UpdateData() {
    TColumn* c = columnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    // The helper decides whether a write is needed. When it writes, editText_ goes into the
    // current column's field, which may be null.
    TDBGridRows::WriteTyped(*dataLink_, f, inUpdate_, [&] { SetTypedFieldText(f, editText_); });
}

// ---- editing

TField* TDBGrid::fieldAt(int gridCol) const {
    TColumn* c = columnAt(gridCol);
    return c ? c->Field() : nullptr;
}

std::string TDBGrid::GetEditText(int ACol, int) {
    // The last argument lets the helper return the pending editText_ for the current column
    // instead of the field's text.
    return TDBGridRows::EditText(*dataLink_, fieldAt(ACol), ACol == Col(), editText_);
}

void TDBGrid::SetEditText(int ACol, int, const std::string& Value) {
    // Only a changed value repaints the cell, so the grid shows the typed text while the field is
    // still unchanged.
    if (TDBGridRows::KeepTyped(*dataLink_, fieldAt(ACol), Value, editText_)) InvalidateCell(ACol, Row());
}

std::string TDBGrid::GetEditMask(int ACol, int) { return TDBGridRows::EditMask(fieldAt(ACol)); }

int TDBGrid::GetEditLimit() { return TDBGridRows::EditLimit(fieldAt(Col())); }

TEditStyle TDBGrid::GetEditStyle(int ACol, int) {
    TColumn* c = columnAt(ACol);
    if (!c) return esSimple;
    // Only cbsEllipsis and a cbsAuto column with a non-empty pick list change the editor style;
    // every other case is a plain editor.
    switch (c->ButtonStyle()) {
    case cbsEllipsis: return esEllipsis;
    case cbsAuto: return c->PickList().empty() ? esSimple : esPickList;
    default: return esSimple;
    }
}

std::vector<std::string> TDBGrid::GetPickList(int ACol, int) {
    TColumn* c = columnAt(ACol);
    return c ? c->PickList() : std::vector<std::string>{};
}

void TDBGrid::EditButtonClick() {
    if (OnEditButtonClick) OnEditButtonClick(this);
}

// A value taken from the list is a finished entry, as if typed and
// confirmed: it goes to the field at once.
void TDBGrid::PickListChosen() { UpdateData(); }

bool TDBGrid::CanEditShow() {
    // Row select never shows an editor, and neither does a column without a resolved field.
    if (!dataLink_->Active() || dbOptions_.Contains(dgRowSelect)) return false;
    TColumn* c = columnAt(Col());
    return c && c->Field() && TCustomGrid::CanEditShow();
}

// Every layer must allow changes: the grid, the link, the column and the field. A record not yet
// in edit state is put into it here, and the result is whether that succeeded.
bool TDBGrid::CanEditModify() {
    if (readOnly_ || !dataLink_->Active() || dataLink_->ReadOnly()) return false;
    TColumn* c = columnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    if (!c || c->ReadOnly() || !f || !f->CanModify()) return false;
    if (dataLink_->Editing()) return true;
    return dataLink_->Edit();
}

bool TDBGrid::SelectCell(int ACol, int ARow) {
    // OnColExit fires only for a real column change made outside a layout pass.
    if (!inLayout_ && ACol != Col()) ColExit();
    return true;
}

void TDBGrid::ColExit() {
    if (OnColExit) OnColExit(this);
}

void TDBGrid::ColEnter() {
    if (OnColEnter) OnColEnter(this);
}

void TDBGrid::moveToColumn(int gridCol) {
    // Clamped into the data columns, so the indicator can never become current.
    gridCol = std::clamp(gridCol, indicatorOffset_, ColCount() - 1);
    if (gridCol == Col()) return;
    // The old column's pending text is written before moving away from it.
    UpdateData();
    if (!dbOptions_.Contains(dgAlwaysShowEditor)) HideEditor();
    MoveCurrent(gridCol, Row(), true, true);
    // OnColEnter fires only when the column really changed from the one last recorded.
    if (Col() != lastCol_) {
        lastCol_ = Col();
        ColEnter();
    }
    InvalidateEditor();
}

void TDBGrid::moveRecordBy(int distance, TShiftState shift) {
    if (!dataLink_->Active() || distance == 0) return;
    TDataSet* ds = dataLink_->DataSet();
    UpdateData();
    // Shift only extends in multi-select. The row left and the row reached are both marked, so
    // each step adds both ends. A move without Shift clears the selection.
    const bool extend = dbOptions_.Contains(dgMultiSelect) && shift.Contains(ssShift);
    if (extend)
        selectedRows_->SetCurrentRowSelected(true);
    else if (dbOptions_.Contains(dgMultiSelect))
        selectedRows_->Clear();
    // Down from the last record of an editable grid starts a new one; an
    // untouched new record at the end stays where it is.
    const bool canAppend = !readOnly_ && dbOptions_.Contains(dgEditing) && ds->CanModify() && distance > 0;
    const bool untouchedNew = ds->State() == dsInsert && !ds->Modified() && !dataLink_->Modified();
    // A new record that is still untouched at the end is not followed by another one.
    if (canAppend && untouchedNew && ds->Eof()) return;
    // Up from an untouched new record only drops it: the cursor is back on
    // the record it was started from.
    if (distance < 0 && untouchedNew) {
        ds->Cancel();
        return;
    }
    const int moved = ds->MoveBy(distance);
    // On the last record, Down finds MoveBy(1) returns 0 with Eof set, and in browse state a new
    // record is appended.
    if (canAppend && moved == 0 && ds->Eof() && ds->State() == dsBrowse) ds->Append();
    // Marks the row reached, the second end of the extension.
    if (extend) selectedRows_->SetCurrentRowSelected(true);
}

void TDBGrid::deleteCurrent() {
    if (readOnly_ || !dataLink_->Active()) return;
    TDataSet* ds = dataLink_->DataSet();
    if (ds->IsEmpty() || !ds->CanModify()) return;
    // The multi-record path is used only when more than one row is marked; a single marked row
    // deletes just the current record.
    const bool many = dbOptions_.Contains(dgMultiSelect) && selectedRows_->Count() > 1;
    if (dbOptions_.Contains(dgConfirmDelete)) {
        // The prompt text depends on whether several records or one are deleted. Anything but OK
        // cancels the delete.
        const char* text = many ? "删除所有选中的记录吗？" : "删除记录吗？";
        if (Application->MessageBox(text, "确认", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    }
    if (many)
        selectedRows_->Delete();
    else
        ds->Delete();
}

// ---- keyboard and mouse

void TDBGrid::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // A key already consumed by the base class (Key zero) is not handled again.
    if (!Key || !dataLink_->Active()) return;
    TDataSet* ds = dataLink_->DataSet();
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool rowSelect = dbOptions_.Contains(dgRowSelect);
    // Finds the next grid column after from in the step direction with a positive width, skipping
    // hidden columns. Returns -1 when none exists.
    auto nextVisible = [&](int from, int step) {
        for (int c = from + step; c >= indicatorOffset_ && c < ColCount(); c += step)
            if (ColWidths(c) > 0) return c;
        return -1;
    };
    switch (Key) {
    case VK_UP: moveRecordBy(-1, Shift); break;
    case VK_DOWN: moveRecordBy(1, Shift); break;
    case VK_PRIOR: moveRecordBy(-VisibleDataRowCount(), Shift); break;
    case VK_NEXT: moveRecordBy(VisibleDataRowCount(), Shift); break;
    case VK_HOME:
        if (ctrl || rowSelect) {
            UpdateData();
            ds->First();
        } else if (int c = nextVisible(indicatorOffset_ - 1, 1); c >= 0) {
            moveToColumn(c);
        }
        break;
    case VK_END:
        if (ctrl || rowSelect) {
            UpdateData();
            ds->Last();
        } else if (int c = nextVisible(ColCount(), -1); c >= 0) {
            moveToColumn(c);
        }
        break;
    case VK_LEFT:
        if (rowSelect)
            moveRecordBy(-1, Shift);
        else if (int c = nextVisible(Col(), -1); c >= 0)
            moveToColumn(c);
        break;
    case VK_RIGHT:
        if (rowSelect)
            moveRecordBy(1, Shift);
        else if (int c = nextVisible(Col(), 1); c >= 0)
            moveToColumn(c);
        break;
    case VK_TAB: {
        // Without dgTabs, or with Alt, the key is left unhandled for focus navigation.
        if (!dbOptions_.Contains(dgTabs) || Shift.Contains(ssAlt)) return;
        const bool back = Shift.Contains(ssShift);
        int c = nextVisible(Col(), back ? -1 : 1);
        if (c >= 0 && !rowSelect) {
            moveToColumn(c);
        } else if (back ? !ds->Bof() && ds->RecNo() != 1 : !ds->Eof() && ds->RecNo() != ds->RecordCount()) {
            moveRecordBy(back ? -1 : 1, {});
            if (!rowSelect) {
                // After changing records, the column wraps to the first visible one (or the last,
                // going back).
                int wrap = back ? nextVisible(ColCount(), -1) : nextVisible(indicatorOffset_ - 1, 1);
                if (wrap >= 0) moveToColumn(wrap);
            }
        }
        break;
    }
    case VK_DELETE:
        // Delete alone is left to the editor; only Ctrl+Delete deletes records.
        if (!ctrl) return;
        deleteCurrent();
        break;
    case VK_INSERT:
        // Only a plain Insert, with no modifier, starts a new record.
        if (!Shift.Empty() || readOnly_ || !dbOptions_.Contains(dgEditing) || !ds->CanModify()) return;
        UpdateData();
        ds->Insert();
        break;
    case VK_ESCAPE:
        // Escape works in steps: first it drops the pending edit text, and a later press cancels
        // the record's edit or insert.
        if (dataLink_->Modified()) {
            dataLink_->Reset();
            InvalidateEditor();
        } else if (ds->State() == dsEdit || ds->State() == dsInsert) {
            ds->Cancel();
        }
        if (!dbOptions_.Contains(dgAlwaysShowEditor)) HideEditor();
        selectedRows_->Clear();
        break;
    case VK_F2: SetEditorMode(true); break;
    default: return;
    }
    // Only handled keys are cleared; every early return above leaves Key for others.
    Key = 0;
}

void TDBGrid::KeyPress(char32_t& Key) {
    // Enter on modified editor text is handled by the base first and then written, so the value
    // commits at once.
    if (Key == '\r' && EditorMode() && dataLink_->Modified()) {
        TCustomGrid::KeyPress(Key);
        UpdateData();
        return;
    }
    TCustomGrid::KeyPress(Key);
}

void TDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The title column pressed is remembered until MouseUp, which fires TitleClick only if the
    // release lands on it.
    titleClickCol_ = -1;
    if (!dataLink_->Active()) {
        TCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    TGridState st;
    int idx, pos, ofs;
    const TGridCoord cell = MouseCoord(X, Y);
    const bool sizing = CalcSizingState(X, Y, st, idx, pos, ofs);
    // Resizing, the title row and clicks outside the cells go to the base grid unchanged.
    if (sizing || cell.X < 0 || cell.Y < titleOffset_) {
        if (!sizing && cell.X >= indicatorOffset_ && cell.Y >= 0 && cell.Y < titleOffset_) titleClickCol_ = cell.X;
        TCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    HideEdit();
    if (CanFocus() && !IsActiveControl()) SetFocus();
    const bool wasCurrent = cell.X == Col() && cell.Y == Row();
    TDataSet* ds = dataLink_->DataSet();
    // Turns the clicked grid row into a record move. With a title row and ActiveRecord 2, clicking
    // grid row 5 moves by 5 - 1 - 2 = 2.
    const int distance = cell.Y - titleOffset_ - dataLink_->ActiveRecord();
    if (distance) {
        UpdateData();
        ds->MoveBy(distance);
    }
    if (dbOptions_.Contains(dgMultiSelect)) {
        // Ctrl toggles the clicked row; a plain click makes it the only selected row.
        if (Shift.Contains(ssCtrl))
            selectedRows_->SetCurrentRowSelected(!selectedRows_->CurrentRowSelected());
        else {
            selectedRows_->Clear();
            selectedRows_->SetCurrentRowSelected(true);
        }
    }
    if (cell.X >= indicatorOffset_) moveToColumn(cell.X);
    if (Button == mbLeft) {
        // A click on a cell that was already current opens the editor, and dgAlwaysShowEditor does
        // so on any click. A double click does not.
        if ((wasCurrent || dbOptions_.Contains(dgAlwaysShowEditor)) && !Shift.Contains(ssDouble)) ShowEditor();
        CellClick(columnAt(Col()));
    }
    // Goes to TCustomControl, not the base grid, because the record and column moves were done
    // here already.
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const int titleCol = titleClickCol_;
    titleClickCol_ = -1;
    TCustomGrid::MouseUp(Button, Shift, X, Y);
    // Title clicks need the left button, pressed and released on the same title column.
    if (titleCol >= 0 && Button == mbLeft) {
        const TGridCoord cell = MouseCoord(X, Y);
        if (cell.X == titleCol && cell.Y >= 0 && cell.Y < titleOffset_) TitleClick(columnAt(titleCol));
    }
}

bool TDBGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    return TDBGridRows::Wheel(*this, *dataLink_, Shift, WheelDelta, MousePos, [this](int d) { moveRecordBy(d, {}); });
}

void TDBGrid::TimedScroll(bool Left, bool Right, bool Up, bool Down) {
    if (!dataLink_->Active()) return;
    if (Up) moveRecordBy(-1, {});
    if (Down) moveRecordBy(1, {});
    // Auto-scroll steps one record and one column per tick, staying off the indicator.
    if (Left && Col() > indicatorOffset_) moveToColumn(Col() - 1);
    if (Right && Col() < ColCount() - 1) moveToColumn(Col() + 1);
}

void TDBGrid::ScrollBarChanged(TScrollBarKind Kind, TScrollCode Code, int Pos) {
    // Horizontal bars and an inactive link keep the base grid's handling.
    if (Kind != sbVertical || !dataLink_->Active()) {
        TCustomGrid::ScrollBarChanged(Kind, Code, Pos);
        return;
    }
    if (CanFocus() && !IsActiveControl()) SetFocus();
    TDataSet* ds = dataLink_->DataSet();
    UpdateData();
    // Thumb tracking counts only when the base grid's goThumbTracking option is on.
    const bool thumb = Code == scPosition || (Code == scTrack && TCustomGrid::Options().Contains(goThumbTracking));
    if (!TDBGridRows::MoveByScrollBar(ds, Code, -1, 1, VisibleDataRowCount()) && thumb) {
        // A sequenced data set jumps straight to the record number, since the position is
        // zero-based.
        if (ds->IsSequenced())
            ds->SetRecNo(Pos + 1);
        else if (Pos <= 0)
            ds->First();
        else if (Pos >= 4)
            ds->Last();
    }
    UpdateScrollRange();
}

void TDBGrid::CellClick(TColumn* Column) {
    if (OnCellClick) OnCellClick(Column);
}

void TDBGrid::TitleClick(TColumn* Column) {
    if (OnTitleClick) OnTitleClick(Column);
}

// The indicator column can be neither dragged nor dropped onto.
bool TDBGrid::BeginColumnDrag(int& Origin, int& Destination, TPoint) { return Origin >= indicatorOffset_; }

bool TDBGrid::CheckColumnDrag(int& Origin, int& Destination, TPoint) { return Destination >= indicatorOffset_; }

void TDBGrid::ColumnMoved(int FromIndex, int ToIndex) {
    titleClickCol_ = -1;
    // Grid indexes are shifted into column indexes before reordering the collection.
    columns_->move(FromIndex - indicatorOffset_, ToIndex - indicatorOffset_);
    if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TDBGrid::ColWidthsChanged() {
    // A user resize is copied into width_ so it survives the next layout. During layout this is
    // skipped, which keeps measured widths from becoming fixed ones.
    if (!inLayout_) {
        for (int i = 0; i < columns_->Count(); ++i) {
            const int w = ColWidths(i + indicatorOffset_);
            if (w > 0) columns_->items_[size_t(i)]->width_ = w;
        }
    }
    TCustomGrid::ColWidthsChanged();
}

void TDBGrid::ClientResized() {
    TCustomGrid::ClientResized();
    if (!inLayout_ && dataLink_) {
        updateRowCount();
        updateActive();
        UpdateScrollRange();
        Invalidate();
    }
}

void TDBGrid::DoExit() {
    // Focus moving into the in-place editor does not count as leaving the grid.
    const bool toEditor = InplaceEditor() && InplaceEditor()->Focused();
    if (!toEditor && dataLink_->Active()) {
        TDataSet* ds = dataLink_->DataSet();
        // With dgCancelOnExit, an untouched new record is dropped on exit; in every other case
        // pending text is written.
        if (dbOptions_.Contains(dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified() && !dataLink_->Modified())
            ds->Cancel();
        else
            UpdateData();
    }
    TCustomGrid::DoExit();
}

void TDBGrid::FontChanged() {
    TCustomGrid::FontChanged();
    // The grid font sets the row height and the measured widths, so the whole layout is rebuilt.
    LayoutChanged();
}

// ---- painting

void TDBGrid::drawIndicator(const TRect& r, int dataRow) {
    // Only the row of the link's active record gets the state glyph, centered in the cell.
    if (!dataLink_->Active() || dataRow != dataLink_->ActiveRecord()) return;
    TDBGridRows::DrawRecordGlyph(Canvas(), r.Left + r.Width() / 2, r.Top + r.Height() / 2,
                                 dataLink_->DataSet()->State(), clBlack, clBlack, clBlack);
}

void TDBGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    TCanvas* c = Canvas();
    // Title cells use the column's title font, color and alignment. The indicator's title cell has
    // no column and is left undrawn.
    if (ARow < titleOffset_) {
        TColumn* col = columnAt(ACol);
        if (!col) return;
        c->SetFont(col->Title()->Font());
        c->Brush()->SetColor(col->Title()->Color());
        c->Brush()->SetStyle(bsSolid);
        WriteText(c, ARect, col->Title()->Caption(), col->Title()->Alignment());
        return;
    }
    const int dataRow = ARow - titleOffset_;
    if (ACol < indicatorOffset_) {
        drawIndicator(ARect, dataRow);
        return;
    }
    TColumn* col = columnAt(ACol);
    // The col null test also covers the spare column shown when there are no columns.
    if (!col || !dataLink_->Active() || dataRow >= dataLink_->RecordCount()) {
        // No record behind the row (an empty or closed data set): a blank
        // cell, never one that looks selected as if a record were there.
        c->Brush()->SetColor(col ? col->Color() : Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(ARect);
        return;
    }
    const int saved = dataLink_->ActiveRecord();
    dataLink_->SetActiveRecord(dataRow);
    // ActiveRecord is put back however the paint ends, including an exception from
    // OnDrawColumnCell.
    ScopeExit restore([&] { dataLink_->SetActiveRecord(saved); });
    // A cell marked selected is highlighted only while the grid has focus, unless
    // dgAlwaysShowSelection is on.
    bool highlight = AState.Contains(gdSelected) && (IsActiveControl() || dbOptions_.Contains(dgAlwaysShowSelection));
    // The row being painted is the data set's record in view here, so
    // every selected row shows as such, not only the current one.
    if (dbOptions_.Contains(dgMultiSelect) && selectedRows_->Count() && selectedRows_->CurrentRowSelected())
        highlight = true;
    c->SetFont(col->Font());
    if (highlight) {
        c->Brush()->SetColor(clHighlight);
        c->Font()->SetColor(clHighlightText);
    } else {
        c->Brush()->SetColor(col->Color());
    }
    c->Brush()->SetStyle(bsSolid);
    // The custom handler runs after the default drawing when both are enabled, so it can paint
    // over it.
    if (DefaultDrawing()) DefaultDrawColumnCell(ARect, ACol - indicatorOffset_, col, AState);
    if (OnDrawColumnCell) OnDrawColumnCell(this, ARect, ACol - indicatorOffset_, col, AState);
}

void TDBGrid::DefaultDrawColumnCell(const TRect& Rect, int, TColumn* Column, TGridDrawState State) {
    std::string text;
    if (TField* f = Column ? Column->Field() : nullptr) text = f->DisplayText();
    // While the current cell holds unwritten edit text, the focused cell shows that text instead
    // of the field's.
    if (Column && State.Contains(gdFocused) && dataLink_->Modified() && Column == columnAt(Col())) text = editText_;
    WriteText(Canvas(), Rect, text, Column ? Column->Alignment() : taLeftJustify);
}
