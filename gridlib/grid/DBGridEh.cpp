// The data grid: layout of columns, titles, data rows and footers onto the
// grid base's axes, the reactions to the data link, painting, keyboard and
// mouse. The column model is DBGridEhColumns.cpp, selection objects
// DBGridEhSelection.cpp.
//
// Layout protocol: every setter asks for LayoutChanged, which lays out at
// once unless a BeginLayout/EndLayout bracket (or an update lock) is open;
// the last EndLayout then lays out once.
#include "gridlib/grid/DBGridEh.h"
#include "gridlib/data/DBGridEhImpExp.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "gridlib/grid/DBLookupGridsEh.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Clipbrd.h"
#include "Dialogs.h"
#include "FieldTyping.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgList.h"
#include "Menus.h"
#include "Screen.h"
#include "ScopeExit.h"
#include "SysUtils.h"

namespace {

// The indicator column's width in pixels; the auto-fit arithmetic subtracts the same figure from
// the room it shares out.
constexpr int kIndicatorWidth = 11;
// Background of rows, indicators and titles that belong to a selection; the text on it is drawn in
// white.
constexpr TColor kSelectedRowColor = 4210752; // dark grey of selected rows

// Returns a canvas for measuring only: one 1x1 bitmap is made on the first call and kept; each
// call loads the given font into it, so the canvas measures with that font only until the next
// call.
TCanvas* measureCanvas(const TFont* font) {
    static TBitmap* bmp = [] {
        auto* b = new TBitmap;
        b->SetSize(1, 1);
        return b;
    }();
    bmp->Canvas()->Font()->Assign(const_cast<TFont*>(font));
    return bmp->Canvas();
}

// "Wg" reaches both above and below the line, so its height is the full height of one line of text
// in that font.
int textHeight(const TFont* f) { return measureCanvas(f)->TextHeight("Wg"); }

// The small figures that number the sort-marked titles: the title's colour
// in the shared sort marker face.
std::unique_ptr<TFont> sortIndexFont(const TFont* base) {
    // A new font the caller owns: colour and style come from base, and only the face and height
    // come from SortMarkerFont.
    auto f = std::make_unique<TFont>();
    f->Assign(const_cast<TFont*>(base));
    f->SetName(SortMarkerFont()->Name());
    f->SetHeight(SortMarkerFont()->Height());
    return f;
}

// Value * M / D rounded half away from zero, in 64 bits.
int mulDiv(int value, int m, int d) {
    // A zero divisor returns the value unchanged. Example: mulDiv(7, 3, 2) = 21 / 2 = 10.5, which
    // rounds to 11; mulDiv(-7, 3, 2) gives -11.
    if (d == 0) return value;
    const int64_t p = int64_t(value) * m;
    // Rounding works on absolute values and puts the sign back afterwards. Adding half the divisor
    // before the integer division rounds halves away from zero, whatever the signs of the
    // operands.
    const int64_t q = (p >= 0) == (d > 0) ? (std::llabs(p) + std::llabs(d) / 2) / std::llabs(d)
                                          : -((std::llabs(p) + std::llabs(d) / 2) / std::llabs(d));
    return int(q);
}

// Characters (not bytes) of UTF-8 text.
int charCount(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). Example: "aé" is 3 bytes,
    // and the count is 2.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string charPrefix(const std::string& s, int chars) {
    // Returns the bytes of the first chars characters. Example: "aé b" with chars 2 stops at the
    // lead byte of the third character (index 3) and returns "aé". A count past the end returns
    // the whole string, and 0 returns "".
    size_t i = 0;
    for (int n = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == chars) break;
            ++n;
        }
    }
    return s.substr(0, i);
}

std::string utf8Of(char32_t k) {
    std::string ch;
    // Encodes a code point in 1 to 4 UTF-8 bytes, chosen by range: below 0x80, below 0x800, below
    // 0x10000, or above.
    if (k < 0x80) {
        ch += char(k);
    } else if (k < 0x800) {
        ch += char(0xC0 | (k >> 6));
        ch += char(0x80 | (k & 0x3F));
    } else if (k < 0x10000) {
        ch += char(0xE0 | (k >> 12));
        ch += char(0x80 | ((k >> 6) & 0x3F));
        ch += char(0x80 | (k & 0x3F));
    } else {
        ch += char(0xF0 | (k >> 18));
        ch += char(0x80 | ((k >> 12) & 0x3F));
        ch += char(0x80 | ((k >> 6) & 0x3F));
        ch += char(0x80 | (k & 0x3F));
    }
    return ch;
}

} // namespace

// Shortcuts checked in KeyDown: the first starts an incremental search, and the other two step to
// the next or previous match.
TShortCut IncSearchStartShortCut = ShortCut('F', TShiftState{ssCtrl});
TShortCut IncSearchNextShortCut = ShortCut(VK_RETURN, TShiftState{ssCtrl});
TShortCut IncSearchPriorShortCut = ShortCut(VK_RETURN, TShiftState{ssCtrl, ssShift});
// Milliseconds of no typing after which a search started by typing ends. KeyPress passes it to
// incSearchStep.
int IncSearchDefaultTimeout = 1500;
TColor IncSearchColor = clYellow;
TColor IncSearchFontColor = clBlack;

TFont* SortMarkerFont() {
    // Made on the first call and kept for the program's life; the title code copies its name and
    // height into the figures that number sort marks.
    static TFont* f = [] {
        auto* font = new TFont;
        font->SetName("Arial");
        // One pixel under the sort marker's nine.
        font->SetHeight(1 - 9);
        return font;
    }();
    return f;
}

// ================================================================ TGridDataLinkEh

bool TGridDataLinkEh::AddMapping(const std::string& fieldName) {
    // With no data set, every name counts as not found.
    TDataSet* ds = DataSet();
    TField* f = ds ? ds->FindField(fieldName) : nullptr;
    // Without LenientMapping a missing field is reported through DatabaseError. With it, the
    // column still gets an entry, set to -1, so entries stay in step with the columns.
    if (!f && !LenientMapping) DatabaseError(Format("Field '%s' not found", fieldName.c_str()));
    if (map_.size() >= (1u << 28) - 1) throw EInvalidGridOperation("Grid requested to display more than 256 columns");
    // Capacity at least doubles, starting at 8, so a long run of AddMapping calls does not
    // reallocate for each column.
    if (map_.capacity() == map_.size()) map_.reserve(std::max<size_t>(8, map_.size() * 2));
    // The entry's position is the order of the AddMapping calls, and its value is the field's
    // index in the data set. Fields() resolves it back to a field.
    map_.push_back(f ? f->Index() : -1);
    // A name that found no field marks the mapping as not the data set's default one.
    if (!f) defaultFields_ = false;
    return f != nullptr;
}

void TGridDataLinkEh::ClearMapping() {
    map_.clear();
    defaultFields_ = true;
}

TField* TGridDataLinkEh::Fields(int i) const {
    // Null for an index outside the map, for an unmapped entry (-1), and, on the next line, for an
    // index past the data set's current field count.
    if (i < 0 || i >= int(map_.size()) || map_[size_t(i)] < 0) return nullptr;
    TDataSet* ds = DataSet();
    if (!ds || map_[size_t(i)] >= ds->FieldCount()) return nullptr;
    return ds->Fields()[map_[size_t(i)]];
}

TGridDataLinkEh::TGridDataLinkEh(TCustomDBGridEh* grid) : TDBGridLink(grid), grid_(grid) {}

void TGridDataLinkEh::Reset() {
    // Typing held in the grid is dropped first, and the editor repaints with the field's value.
    // Only when there is no typing is the data set's edit or insert cancelled.
    if (Modified()) {
        SetModified(false);
        grid_->InvalidateEditor();
    } else if (DataSet() && (DataSet()->State() == dsEdit || DataSet()->State() == dsInsert)) {
        DataSet()->Cancel();
    }
}

// Text typed into a cell belongs to the record as it was: a change of the
// data set from elsewhere (a Cancel, a refresh) drops it, as a post does.
void TGridDataLinkEh::DataSetChanged() {
    TDBGridLink::DataSetChanged();
    SetModified(false);
}
void TGridDataLinkEh::UpdateData() {
    // UpdateData can call back into itself while the record is written; a nested call returns at
    // once, and the ScopeExit clears the flag even when writing throws.
    if (inUpdateData_) return;
    inUpdateData_ = true;
    ScopeExit restore([&] { inUpdateData_ = false; });
    TDBGridLink::UpdateData();
}
void TGridDataLinkEh::FocusControl(TField** field) {
    // Nothing happens for a null pointer or a null field.
    if (!field || !*field) return;
    grid_->SetSelectedField(*field);
    // The field pointer is cleared only when the grid both selected the field's column and took
    // the focus; otherwise the caller keeps it.
    if (grid_->SelectedField() == *field && grid_->CanFocus()) {
        grid_->SetFocus();
        *field = nullptr;
    }
}

// ================================================================ TDBGridEhSumList

TDBGridEhSumList::TDBGridEhSumList(TCustomDBGridEh* grid) : TDBSumListProducer(grid, true) { SetActive(false); }

// ================================================================ TDBGridEhScrollBar

void TDBGridEhScrollBar::Assign(TPersistent* Source) {
    // Another kind of source goes to the base class Assign.
    auto* s = dynamic_cast<TDBGridEhScrollBar*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    // Visibility goes through the setter, so the grid's scroll style and layout follow; tracking
    // is copied as it is.
    SetVisible(s->Visible());
    tracking_ = s->Tracking();
}

void TDBGridEhScrollBar::SetVisible(bool v) {
    // Nothing happens when visibility does not change, which keeps an unchanged assignment from
    // laying the grid out again.
    if (v == visible_) return;
    visible_ = v;
    grid_->updateScrollBarStyle();
    // Only the vertical bar carries a position of its own (the record position, set by
    // UpdateScrollBar); the horizontal one is left to the grid base.
    if (kind_ == sbVertical) grid_->UpdateScrollBar();
    grid_->LayoutChanged();
}

bool TDBGridEhScrollBar::IsShowing() const {
    // Showing needs both this bar's own flag and the grid's current ScrollBars style to include
    // this kind.
    const TScrollStyle s = grid_->ScrollBars();
    return visible_ && (s == ssBoth || s == (kind_ == sbVertical ? ssVertical : ssHorizontal));
}

// ================================================================ TCustomDBGridEh

void TCustomDBGridEh::updateScrollBarStyle() {
    // Auto-fitted columns never need the horizontal bar.
    const bool h = horzScrollBar_->Visible() && !autoFitColWidths_;
    // Each bar counts only when its own Visible flag is set. Example: with a visible vertical bar
    // and auto-fit on, the style is ssVertical.
    const bool v = vertScrollBar_->Visible();
    SetScrollBars(h && v ? ssBoth : h ? ssHorizontal : v ? ssVertical : ssNone);
}

TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner, TCollection::ItemFactory columnFactory)
    : TCustomGrid(AOwner), dataLink_(std::make_unique<TGridDataLinkEh>(this)),
      columns_(std::make_unique<TDBGridColumnsEh>(this, std::move(columnFactory))), bookmarks_(std::make_unique<TBookmarkListEh>(this)),
      selection_(std::make_unique<TDBGridEhSelection>(this)), sumList_(std::make_unique<TDBGridEhSumList>(this)),
      horzScrollBar_(std::make_unique<TDBGridEhScrollBar>(this, sbHorizontal)),
      vertScrollBar_(std::make_unique<TDBGridEhScrollBar>(this, sbVertical)),
      titleFont_(std::make_unique<TFont>()), footerFont_(std::make_unique<TFont>()),
      headTree_(std::make_unique<THeadTreeNode>("Root", 0, 10)) {
    // The cells are drawn by PaintTo and DrawCell below, not by the grid base's own drawing.
    TCustomGrid::SetDefaultDrawing(false);
    // The flat buttons' width is the library's start-up work; a program may
    // make a grid before any edit.
    if (FlatEditButtonWidth == 0) FlatEditButtonWidth = CalcFlatButtonWidth();
    // Both fonts start as copies of the grid's font. FontChanged keeps them following the grid's
    // font until one of them gets a font of its own.
    titleFont_->Assign(Font());
    footerFont_->Assign(Font());
    // A font of its own given to the titles or footers ends following the
    // parent's font; a copy of the parent's does not.
    titleFont_->OnChange = [this](TObject*) {
        if (!copyingParentFont_ && !loading()) SetParentFont(false);
        if (options_.Contains(dgTitles)) LayoutChanged();
    };
    footerFont_->OnChange = [this](TObject*) {
        if (!copyingParentFont_ && !loading()) SetParentFont(false);
        if (footerRowCount_ > 0) LayoutChanged();
    };
    // Sum list changes repaint only the footer rows; the recalculation event is passed on to
    // OnSumListRecalcAll when one is set.
    sumList_->SumListChanged = [this](TObject*) { SumListChanged(); };
    sumList_->OnRecalcAll = [this](TObject* s) {
        if (OnSumListRecalcAll) OnSumListRecalcAll(s);
    };
    // The scroll style has to exist before the first layout, which measures the client area.
    updateScrollBarStyle();
    SetColor(clWindow);
    LayoutChanged();
}

TCustomDBGridEh::~TCustomDBGridEh() {
    // Teardown order: the dropped grid and the editor go first, and inLayout_ stays set, so the
    // layout entry points (columnsChanged, InternalLayout, DataChanged) return at once while the
    // parts are freed.
    droppedGrid_ = nullptr;
    DestroyEditor();
    inLayout_ = true;
    // Callbacks that capture this are cleared so no font or sum change reaches a half-destroyed
    // grid.
    titleFont_->OnChange = nullptr;
    footerFont_->OnChange = nullptr;
    sumList_->SumListChanged = nullptr;
    sumList_->OnRecalcAll = nullptr;
    // Detaching the data source before the columns go keeps link notifications from reaching
    // columns that are being freed.
    dataLink_->SetDataSource(nullptr);
    // Footers free their sum items into the sum list: columns go first.
    columns_.reset();
    sumList_.reset();
}

TDataSource* TCustomDBGridEh::DataSource() const { return dataLink_->DataSource(); }

void TCustomDBGridEh::SetDataSource(TDataSource* v) {
    // Setting the same source again changes nothing, and the current selection survives.
    if (v == dataLink_->DataSource()) return;
    // The selection holds bookmarks of the old data set, so it is emptied before the link moves to
    // another.
    selection_->Clear();
    dataLink_->SetDataSource(v);
    // Asks to be told when the source is freed; Notification then detaches it.
    if (v) v->FreeNotification(this);
    // The grid then reacts as if the link had just become active or inactive.
    LinkActive(dataLink_->Active());
}

void TCustomDBGridEh::SetColumns(TDBGridColumnsEh* v) { columns_->Assign(v); }

std::vector<TColumnEh*> TCustomDBGridEh::VisibleColumns() const {
    // Visible columns in collection order; hidden ones are skipped, so a position in this list is
    // not a column index.
    std::vector<TColumnEh*> v;
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->Visible()) v.push_back(columns_->Items(i));
    return v;
}

TColumnEh* TCustomDBGridEh::columnAt(int gridCol) const {
    // Converts a grid column into a column index: the indicator column, or any grid column past
    // the collection, gives null.
    const int i = gridCol - indicatorOffset_;
    return columns_ && i >= 0 && i < columns_->Count() ? columns_->Items(i) : nullptr;
}

void TCustomDBGridEh::columnsChanged(TCollectionItem* item) {
    // Changes made by the layout itself arrive here as well and must not start another layout.
    if (inLayout_) return;
    auto* c = dynamic_cast<TColumnEh*>(item);
    // While widths are fitted, a column whose new width differs from the width it has in the grid
    // (old) had its width set from outside; its share is rescaled so the next layout keeps that
    // width.
    if (c && autoFitColWidths_ && c->AutoFitColWidth() && !loading() && columns_) {
        const int raw = DataToRawColumn(c->Index());
        const int old = raw < ColCount() ? ColWidths(raw) : -1;
        if (old > 0 && c->Width() != old) autoFitColumnWidthSet(c, old);
    }
    LayoutChanged();
}

// The share changes by the same ratio as the width, and the next column's
// share gives or takes the difference; otherwise the layout would fit the
// old width straight back.
void TCustomDBGridEh::autoFitColumnWidthSet(TColumnEh* Column, int GridWidth) {
    // Example: share 100, grid width 120, new width 150. The share becomes 100*150/120 = 125, and
    // the next column's share drops by 25 (not below 0).
    const int base = Column->AutoFitBaseWidth;
    Column->AutoFitBaseWidth = mulDiv(base, Column->Width(), GridWidth);
    if (Column->Index() + 1 < columns_->Count()) {
        TColumnEh* next = columns_->Items(Column->Index() + 1);
        next->AutoFitBaseWidth = std::max(0, next->AutoFitBaseWidth + base - Column->AutoFitBaseWidth);
    }
}

void TCustomDBGridEh::columnFontChanged() { LayoutChanged(); }

// ---- options

void TCustomDBGridEh::setGridOptions() {
    // Builds the grid base's option set from scratch: every base option is derived from the grid's
    // own options and RowSizingAllowed.
    TGridOptions o;
    if (rowSizingAllowed_) o << goRowSizing;
    if (options_.Contains(dgColLines)) o << goFixedVertLine << goVertLine;
    if (options_.Contains(dgRowLines)) o << goFixedHorzLine << goHorzLine;
    if (options_.Contains(dgColumnResize)) o << goColSizing << goColMoving;
    if (options_.Contains(dgTabs)) o << goTabs;
    if (options_.Contains(dgRowSelect)) o << goRowSelect;
    if (options_.Contains(dgEditing)) o << goEditing;
    if (options_.Contains(dgAlwaysShowEditor)) o << goAlwaysShowEditor;
    TCustomGrid::SetOptions(o);
}

void TCustomDBGridEh::SetOptions(TDBGridOptions v) {
    if (v == options_) return;
    // Whole-row selection has no current cell to edit, so editing and an always-shown editor are
    // removed from the value stored.
    if (v.Contains(dgRowSelect)) {
        v >> dgEditing;
        v >> dgAlwaysShowEditor;
    }
    const TDBGridOptions old = options_;
    options_ = v;
    setGridOptions();
    // Turning multi-select off empties any selection it made.
    if (old.Contains(dgMultiSelect) && !v.Contains(dgMultiSelect)) selection_->Clear();
    const TDBGridOptions layoutBits{dgEditing,  dgAlwaysShowEditor, dgTitles,    dgIndicator,
                                    dgColLines, dgRowLines,         dgRowSelect, dgAlwaysShowSelection};
    // Only a change of an option that affects geometry or the editor lays out again; the test uses
    // the symmetric difference of the old and new sets.
    if (((old - v) + (v - old)).Bits() & layoutBits.Bits()) LayoutChanged();
}

void TCustomDBGridEh::SetOptionsEh(TDBGridEhOptions v) {
    if (v == optionsEh_) return;
    const bool multiSortOff = optionsEh_.Contains(dghMultiSortMarking) && !v.Contains(dghMultiSortMarking);
    if (multiSortOff && sortMarked_.size() > 1) {
        // Unmarked while the marks are still counted together: the first
        // one stays, numbered 1.
        const std::vector<TColumnEh*> others(sortMarked_.begin() + 1, sortMarked_.end());
        // Unmarks the copied columns rather than walking sortMarked_ itself, so the loop is not
        // affected by what the unmarking does to that list.
        for (TColumnEh* o : others) o->Title()->SetSortMarker(smNoneEh);
    }
    // Every change of these options lays out again, whichever option changed.
    optionsEh_ = v;
    LayoutChanged();
}

void TCustomDBGridEh::SetAllowedSelections(TDBGridEhAllowedSelections v) {
    allowedSelections_ = v;
    // A selection of a kind no longer allowed is emptied; an empty selection is left as it is.
    if (!v.Contains(selection_->Kind()) && selection_->Kind() != gstNon) selection_->Clear();
}

void TCustomDBGridEh::SetReadOnly(bool v) {
    readOnly_ = v;
    // Read-only closes an open editor at once; turning read-only off shows none.
    if (v) HideEditor();
    Invalidate();
}

void TCustomDBGridEh::SetAutoFitColWidths(bool v) {
    if (v == autoFitColWidths_) return;
    autoFitColWidths_ = v;
    // Turning fitting on takes each column's current width as its share; while loading this is
    // skipped.
    if (v && !loading()) {
        for (int i = 0; i < columns_->Count(); ++i) columns_->Items(i)->AutoFitBaseWidth = columns_->Items(i)->Width();
    } else if (!v) {
        // The columns get back the widths their shares were taken from.
        columns_->BeginUpdate();
        for (int i = 0; i < columns_->Count(); ++i) {
            TColumnEh* c = columns_->Items(i);
            if (c->AutoFitBaseWidth > 0) c->setFittedWidth(c->AutoFitBaseWidth);
        }
        // inLayout_ is held while the columns end their update, so columnsChanged ignores the
        // width changes; the single LayoutChanged below lays out once.
        const bool was = inLayout_;
        inLayout_ = true;
        columns_->EndUpdate();
        inLayout_ = was;
    }
    updateScrollBarStyle();
    LayoutChanged();
}

void TCustomDBGridEh::SetMinAutoFitWidth(int v) {
    // The width autoFitWidths shares out never falls below this, even in a narrower client area;
    // that is when the horizontal bar is needed.
    minAutoFitWidth_ = v;
    LayoutChanged();
}

void TCustomDBGridEh::SetDrawMemoText(bool v) {
    drawMemoText_ = v;
    Invalidate();
}

void TCustomDBGridEh::SetFlat(bool v) {
    if (v == flat_) return;
    flat_ = v;
    // Flat cells keep a 2-pixel margin and raised ones a 4-pixel margin; TextExceedsCell uses this
    // margin to decide whether a text needs a tooltip.
    textMargin_ = v ? 2 : 4;
    SetFlatBorder(v);
    LayoutChanged();
}

// A one-pixel border only for a flat grid with a single border style.
int TCustomDBGridEh::FlatBorderWidth() const { return flat_ && BorderStyle() == bsSingle ? 1 : 0; }

void TCustomDBGridEh::SetFrozenCols(int v) {
    // Negative counts and the current value are ignored.
    if (v < 0 || v == frozenCols_) return;
    frozenCols_ = v;
    LayoutChanged();
}

void TCustomDBGridEh::SetFooterRowCount(int v) {
    // Negative counts and the current value are ignored; 0 removes the footer band and its
    // separator row.
    if (v < 0 || v == footerRowCount_) return;
    footerRowCount_ = v;
    LayoutChanged();
}

void TCustomDBGridEh::SetFooterColor(TColor v) {
    // An explicit footer colour stops following the grid's colour (see ColorChanged), except while
    // loading, when stored values are read in.
    if (!loading()) parentColor_ = false;
    footerColor_ = v;
    if (footerRowCount_ > 0) Invalidate();
}

// Only the flag changes; footerColor_ takes the grid colour at the next ColorChanged.
void TCustomDBGridEh::SetParentColor(bool v) { parentColor_ = v; }

void TCustomDBGridEh::SetTitleHeight(int v) {
    titleHeight_ = v;
    LayoutChanged();
}

void TCustomDBGridEh::SetTitleLines(int v) {
    titleLines_ = v;
    LayoutChanged();
}

void TCustomDBGridEh::SetRowHeight(int v) {
    // Negative heights become 0, and 0 means the height comes from the font (see InternalLayout).
    if (v < 0) v = 0;
    if (v == rowHeight_) return;
    rowHeight_ = v;
    LayoutChanged();
}

void TCustomDBGridEh::SetRowLines(int v) {
    // Negative counts become 0, and 0 means the height is not counted in lines of text.
    if (v < 0) v = 0;
    if (v == rowLines_) return;
    rowLines_ = v;
    LayoutChanged();
}

void TCustomDBGridEh::SetRowSizingAllowed(bool v) {
    // Only the grid base's options change: RowSizingAllowed decides goRowSizing, and no layout is
    // needed.
    rowSizingAllowed_ = v;
    setGridOptions();
}

void TCustomDBGridEh::SetUseMultiTitle(bool v) {
    useMultiTitle_ = v;
    LayoutChanged();
}

void TCustomDBGridEh::SetVTitleMargin(int v) {
    vTitleMargin_ = v;
    LayoutChanged();
}

void TCustomDBGridEh::SetTitleImages(TImageList* v) {
    titleImages_ = v;
    if (v) v->FreeNotification(this);
    LayoutChanged();
}

// ---- position

int TCustomDBGridEh::SelectedIndex() const { return Col() - indicatorOffset_; }

// The index is shifted to a grid column and moves like the arrow keys do, through moveToColumn.
void TCustomDBGridEh::SetSelectedIndex(int v) { moveToColumn(v + indicatorOffset_); }

TField* TCustomDBGridEh::SelectedField() const {
    // Null when the current cell is the indicator or its column has no field.
    TColumnEh* c = columnAt(Col());
    return c ? c->Field() : nullptr;
}

void TCustomDBGridEh::SetSelectedField(TField* v) {
    if (!v) return;
    // The loop does not stop at a match, so when several columns show the same field, the last of
    // them is selected.
    int found = -1;
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->Field() == v) found = i;
    if (found >= 0) SetSelectedIndex(found);
}

// Rows run as: fixed rows, data rows, one separator row, then the footers. The separator is
// FirstFooterRow() - 1, and the result is -1 when there are no footers.
int TCustomDBGridEh::FirstFooterRow() const { return footerRowCount_ > 0 ? RowCount() - footerRowCount_ : -1; }

THeadTreeNode* TCustomDBGridEh::LeafFieldArr(int dataCol) const {
    return dataCol >= 0 && dataCol < int(leafFieldArr_.size()) ? leafFieldArr_[size_t(dataCol)] : nullptr;
}

int TCustomDBGridEh::footerRowHeight() const { return textHeight(footerFont_.get()) + 3; }

int TCustomDBGridEh::VisibleDataRowCount() const {
    // Example: client height 300, title 20, lines of 1 pixel, rows of 18, two footers of 16. That
    // leaves 300 - 21 - 35 = 244, and 244 / 19 = 12 rows; the result is never less than 1.
    const int lw = options_.Contains(dgRowLines) ? GridLineWidth() : 0;
    int avail = ClientRect().Height();
    if (titleRow_) avail -= titleRowHeight_ + lw;
    avail -= specRows_ * (dataRowHeight_ + lw);
    if (footerRowCount_ > 0) avail -= footerRowCount_ * (footerRowHeight() + lw) + lw;
    const int step = std::max(1, dataRowHeight_ + lw);
    return std::max(1, avail / step);
}

void TCustomDBGridEh::DataAreaCells(int& Left, int& Top, int& Right, int& Bottom) const {
    // Grid coordinates of the data cells: first data column, first data row, last column, and the
    // last data row.
    Left = indicatorOffset_;
    Top = titleOffset_;
    Right = ColCount() - 1;
    // With footers, the last data row is two above the first footer row, because the separator row
    // lies between them.
    Bottom = footerRowCount_ > 0 ? RowCount() - footerRowCount_ - 2 : RowCount() - 1;
}

void TCustomDBGridEh::SetCurrentColumn(int Column) {
    // A frozen column lies in the base's fixed band, where SetCol cannot go, so SetFrozenCol moves
    // the index instead.
    if (Column == Col()) return;
    if (Column >= indicatorOffset_ && Column < FixedCols())
        SetFrozenCol(Column);
    else
        SetCol(Column);
}

TRect TCustomDBGridEh::DataAreaRect() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Frozen columns are data too: the area starts after the indicator.
    const int left = indicatorOffset_ ? ColWidths(0) + (options_.Contains(dgColLines) ? GridLineWidth() : 0) : 0;
    // Right and bottom stop where the grid's cells end, not at the client edge.
    TRect r{left, info.Vert.FixedBoundary, info.Horz.GridBoundary, info.Vert.GridBoundary};
    // With footers present, the area ends at the separator row's top, so a pointer over the
    // separator or the footers counts as below the data.
    if (footerRowCount_ > 0 && RowCount() > footerRowCount_ + 1) {
        const TRect sep = CellRect(indicatorOffset_, RowCount() - footerRowCount_ - 1);
        if (!IsRectEmpty(sep)) r.Bottom = sep.Top;
    }
    return r;
}

// ---- automatic scrolling while a selection is dragged past the cells

void TCustomDBGridEh::StartAutoScrollTimer(int Interval) {
    // A 0 ms repeating timer would leave the program nothing else to do.
    Interval = std::max(Interval, kMinAutoScrollInterval);
    // The timer is made on first use and owned by the grid as a child component.
    if (!autoScrollTimer_) {
        autoScrollTimer_ = new TTimer(this);
        autoScrollTimer_->SetEnabled(false);
        autoScrollTimer_->OnTimer = [this](TObject*) { SelectionAutoScroll(); };
    }
    // The timer restarts only when it is off or the interval changes; restarting it on every mouse
    // move would keep postponing the next tick.
    if (!autoScrollTimer_->Enabled() || Interval != autoScrollInterval_) {
        autoScrollTimer_->SetEnabled(false);
        autoScrollTimer_->SetInterval(Interval);
        autoScrollTimer_->SetEnabled(true);
        autoScrollInterval_ = Interval;
    }
}

void TCustomDBGridEh::StopAutoScrollTimer() {
    if (!AutoScrollTimerOn()) return;
    autoScrollTimer_->SetEnabled(false);
    // -1 marks that no interval is in force, so the next start always sets one.
    autoScrollInterval_ = -1;
}

bool TCustomDBGridEh::AutoScrollTimerOn() const { return autoScrollTimer_ && autoScrollTimer_->Enabled(); }

void TCustomDBGridEh::SelectionAutoScroll() {
    // A column selection scrolls sideways only, through columnAutoScroll.
    if (selectingCols_) {
        columnAutoScroll();
        return;
    }
    // Nothing is selecting, or the data set is gone: the timer stops instead of ticking on.
    if ((!selectingRect_ && !selectingRows_) || !dataLink_->Active()) {
        StopAutoScrollTimer();
        return;
    }
    const TRect r = DataAreaRect();
    const TPoint m = lastMouse_;
    int dy = 0, dx = 0, distY = 0, distX = 0;
    if (selectingRows_) {
        // Records dragged over the indicator: only up or down.
        if (m.Y < r.Top) {
            dy = -1;
            distY = r.Top - m.Y;
        } else if (m.Y >= r.Bottom) {
            dy = 1;
            distY = m.Y - r.Bottom + 1;
        }
        // The farther the pointer is past the edge, the more records each tick moves: 6 pixels per
        // record, at most 8. Example: 30 pixels below means 5 records, and 4 pixels below means
        // none, though the timer keeps ticking.
        const int step = std::min(distY / 6, 8);
        // The pointer is back between the data rows: the range stays as dragged and scrolling
        // stops.
        if (!dy) {
            StopAutoScrollTimer();
            return;
        }
        TDataSet* ds = dataLink_->DataSet();
        // BeginUpdate keeps cells from showing as highlighted while the records move (see
        // IsCellHighlighted); the unlock runs even if MoveBy throws.
        if (step) {
            BeginUpdate();
            ScopeExit unlock([this] { EndUpdate(); });
            UpdateData();
            ds->MoveBy(dy * step);
            // The range of records is then re-selected from its anchor to the record reached.
            dragRowsTo(ds->GetBookmark());
        }
        Repaint();
        // The interval shrinks by 15 ms per pixel of distance; StartAutoScrollTimer raises it to
        // its minimum. Example: 4 pixels gives 140 ms, and 20 pixels or more give the minimum.
        StartAutoScrollTimer(200 - 15 * distY);
        return;
    }
    // A rectangle scrolls in both directions; the distance on the larger axis sets the speed.
    if (m.Y < r.Top) {
        dy = -1;
        distY = r.Top - m.Y;
    } else if (m.Y >= r.Bottom) {
        dy = 1;
        distY = m.Y - r.Bottom + 1;
    }
    if (m.X < r.Left) {
        dx = -1;
        distX = r.Left - m.X;
    } else if (m.X >= r.Right) {
        dx = 1;
        distX = m.X - r.Right;
    }
    const int d = std::max(distX, distY);
    const int step = std::min(d / 6, 8);
    if (dx == 0 && dy == 0) {
        StopAutoScrollTimer();
        return;
    }
    TDataSet* ds = dataLink_->DataSet();
    {
        BeginUpdate();
        ScopeExit unlock([this] { EndUpdate(); });
        // One column of scrolling per tick in either direction, however far the pointer is, and
        // never into the fixed band.
        if (dx < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
        if (dx > 0 && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
        // The current column follows by one visible column; columns of zero or negative width are
        // hidden and skipped.
        if (dx) {
            int c = Col() + dx;
            while (c >= indicatorOffset_ && c < ColCount() && ColWidths(c) <= 0) c += dx;
            if (c >= indicatorOffset_ && c < ColCount()) moveToColumn(c);
        }
        // Records move only when the vertical step is not 0, so a pointer just past the top or
        // bottom scrolls columns without moving records.
        if (dy && step) {
            UpdateData();
            ds->MoveBy(dy * step);
        }
        // The rectangle's far corner moves to the current cell; the anchor set when the drag began
        // stays.
        selection_->Rect()->Select(Col() - indicatorOffset_, ds->GetBookmark(), true);
    }
    Repaint();
    StartAutoScrollTimer(200 - 15 * d);
}

// ---- layout protocol

void TCustomDBGridEh::BeginUpdate() { ++updateLock_; }

void TCustomDBGridEh::EndUpdate() {
    // Unbalanced calls cannot drive the count below zero.
    if (updateLock_ > 0) --updateLock_;
}

void TCustomDBGridEh::BeginLayout() {
    BeginUpdate();
    // The columns' own update bracket opens only at the outermost BeginLayout and closes at the
    // matching EndLayout or CancelLayout.
    if (layoutLock_ == 0) columns_->BeginUpdate();
    ++layoutLock_;
}

void TCustomDBGridEh::EndLayout() {
    // Runs whether InternalLayout returns or throws: it closes the column bracket at the outermost
    // level, lowers the layout count and releases the update lock that BeginLayout took.
    struct Finally {
        TCustomDBGridEh* g;
        ~Finally() {
            if (g->layoutLock_ > 0) {
                if (g->layoutLock_ == 1) {
                    // The column notifications released by EndUpdate arrive while inLayout_ is
                    // set, so columnsChanged ignores them instead of laying out again.
                    g->inLayout_ = true;
                    g->columns_->EndUpdate();
                    g->inLayout_ = false;
                }
                --g->layoutLock_;
            }
            g->EndUpdate();
        }
    } fin{this};
    // Only the outermost EndLayout lays out, and it clears the pending flag first. The layout runs
    // while the columns' update bracket is still open; the bracket closes afterwards.
    if (layoutLock_ == 1) {
        layoutPending_ = false;
        InternalLayout();
    }
}

void TCustomDBGridEh::CancelLayout() {
    // Closes a bracket the same way as EndLayout but never lays out. A pending request stays
    // pending.
    if (layoutLock_ == 0) return;
    if (layoutLock_ == 1) {
        inLayout_ = true;
        columns_->EndUpdate();
        inLayout_ = false;
    }
    --layoutLock_;
    EndUpdate();
}

bool TCustomDBGridEh::AcquireLayoutLock() {
    // The lock is taken only when nothing holds the layout at all: no update lock, no layout
    // bracket, and no layout under way.
    if (updateLock_ == 0 && layoutLock_ == 0 && !inLayout_) {
        BeginLayout();
        return true;
    }
    return false;
}

void TCustomDBGridEh::LayoutChanged() {
    // Before the columns exist, and while loading, requests are dropped; Loaded lays out once.
    if (!columns_ || loading()) return;
    // The query windows disable the grid while they rebuild its columns;
    // it lays out once when enabled again.
    if (!Enabled()) {
        layoutPending_ = true;
        return;
    }
    // Nothing holds the layout: it is taken and released at once, which runs InternalLayout.
    // Otherwise the request waits for the outer EndLayout; while only an update lock is held, it
    // waits for a later LayoutChanged, DeferLayout or EnabledChanged.
    if (AcquireLayoutLock())
        EndLayout();
    else
        layoutPending_ = true;
}

void TCustomDBGridEh::DeferLayout() {
    // Queued calls are not available to a library: the layout runs as soon
    // as the lock that prevented it is released (EnabledChanged, EndLayout
    // of the outer bracket) or at once when nothing holds it.
    layoutPending_ = true;
    // With the layout held, only the pending flag is left set.
    if (AcquireLayoutLock()) EndLayout();
}

void TCustomDBGridEh::EnabledChanged() {
    // The base's own reaction comes first.
    TCustomGrid::EnabledChanged();
    // The query windows disable the grid while they rebuild its columns:
    // lay out once when it comes back.
    if (Enabled() && layoutPending_) LayoutChanged();
}

void TCustomDBGridEh::DefineFieldMap() {
    // The mapping is rebuilt whole on each layout; its entries follow the column order (stored
    // columns) or the visible field order (default columns).
    dataLink_->ClearMapping();
    if (columns_->HasStoredColumns()) {
        dataLink_->LenientMapping = true;
        // Stored columns may name fields the data set lacks; each still gets an entry (-1), so
        // entry i is column i.
        for (int i = 0; i < columns_->Count(); ++i) dataLink_->AddMapping(columns_->Items(i)->FieldName());
    } else {
        dataLink_->LenientMapping = false;
        // Default columns come from the data set's own fields, so each name must exist; hidden
        // fields get no entry.
        if (TDataSet* ds = dataLink_->DataSet())
            for (TField* f : ds->Fields())
                if (f->Visible()) dataLink_->AddMapping(f->FieldName());
    }
}

void TCustomDBGridEh::buildTitleTree() {
    // Without multi-level titles, the tree is emptied and every column's leaf entry is null, so
    // the title code draws single captions.
    if (!useMultiTitle_) {
        headTree_->FreeAllChild();
        leafFieldArr_.assign(size_t(columns_->Count()), nullptr);
        return;
    }
    // Fills leafFieldArr_ with each column's leaf node as it builds the tree.
    headTree_->CreateFieldTree(this, leafFieldArr_);
    if (options_.Contains(dgColLines))
        headTree_->DoForAllNode([](TCustomDBGridEh* g, THeadTreeNode* n) { n->ColLineWidth = g->GridLineWidth(); },
                                this);
}

int TCustomDBGridEh::SetTitleNodeHeights(THeadTreeNode* node) {
    // Returns the height of node's children as one block. Each child needs its own caption height
    // plus the height of its subtree; the block is the largest of these, and each child's band
    // takes whatever its subtree leaves.
    const std::vector<THeadTreeNode*> children = node->Children();
    std::vector<int> below(children.size(), 0);
    int block = 0;
    const TFont* font = titleFont_.get();
    for (size_t i = 0; i < children.size(); ++i) {
        THeadTreeNode* n = children[i];
        if (n->FirstChild) below[i] = SetTitleNodeHeights(n);
        // The font a leaf sets carries on to the siblings after it; before any leaf, the title
        // font is used.
        if (n->LeafColumn) font = n->LeafColumn->Title()->Font();
        TCanvas* c = measureCanvas(font);
        int own;
        if (n->LeafColumn && n->LeafColumn->Title()->Orientation() == tohVertical) {
            // A vertical caption's height is the text length WriteVerticalText reports, plus 6; a
            // node with no width measures 0.
            own = n->SpanWidth > 0 ? WriteVerticalText(c, {}, false, 0, 0, n->Caption, taLeftJustify, tlBottom,
                                                       false, true) + 6
                                   : 0;
        } else {
            int textH = 0;
            if (n->SpanWidth > 0) {
                // Wrapped to the node's width less its indent and 4 pixels of margin, and never
                // narrower than 1 pixel.
                TRect m{0, 0, std::max(1, n->SpanWidth - n->TextIndent - 4), 0};
                // An empty caption is measured as one space, so it still takes one line.
                c->DrawText(n->Caption.empty() ? " " : n->Caption, -1, m,
                            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_CENTER);
                textH = m.Height();
            }
            own = textH + vTitleMargin_;
        }
        // Example: leaf A needs 18; node B needs 18 for itself plus 20 below it. The block is 38;
        // A's band is 38, and B's band is 38 - 20 = 18.
        block = std::max(block, own + below[i]);
    }
    // Every child's band plus its subtree ends at the same bottom, so all columns' titles line up.
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->BandHeight = children[i]->FirstChild ? block - below[i] : block;
    return block;
}

int TCustomDBGridEh::titleRowHeight() {
    if (useMultiTitle_) {
        // The measured levels; the leaf's text starts 3 pixels into its band.
        const int total = SetTitleNodeHeights(headTree_.get());
        // The measured block less the top part of the leaf's band, which is 1 pixel with raised
        // fixed cells and 3 pixels otherwise.
        return total - (optionsEh_.Contains(dghFixed3D) ? 1 : 3);
    }
    // The tallest of the grid's title font and every column's title font sets one line.
    int th = textHeight(titleFont_.get());
    for (int i = 0; i < columns_->Count(); ++i) th = std::max(th, textHeight(columns_->Items(i)->Title()->Font()));
    return (titleLines_ > 0 ? titleLines_ * th : th) + 4 + titleHeight_;
}

void TCustomDBGridEh::autoFitWidths() {
    // Shares out the client width among visible columns that fit by their AutoFitBaseWidth, after
    // the indicator, the grid lines and the widths of columns that do not fit.
    std::vector<TColumnEh*> vis = VisibleColumns();
    if (vis.empty()) return;
    const bool lines = options_.Contains(dgColLines);
    const int lw = lines ? GridLineWidth() : 0;
    // A column never given a share takes its width as one.
    for (TColumnEh* c : vis)
        if (c->AutoFitBaseWidth <= 0 && c->AutoFitColWidth() && c->Width() > 0) c->AutoFitBaseWidth = c->Width();
    // Columns that MinWidth or MaxWidth stop are set aside and the others
    // share the rest again, until no more stop.
    std::vector<char> fixed(vis.size(), 0);
    // avail, sum and last survive the loop: the rounding fix after it uses those of the final
    // pass.
    int avail = 0, sum = 0;
    TColumnEh* last = nullptr;
    // At most one pass per visible column: each repeated pass has set aside at least one more
    // column that met its limit.
    for (size_t pass = 0; pass < vis.size(); ++pass) {
        int fixedTotal = 0, autoTotal = 0;
        for (size_t i = 0; i < vis.size(); ++i) {
            if (!vis[i]->AutoFitColWidth() || fixed[i])
                fixedTotal += vis[i]->Width();
            else
                autoTotal += std::max(0, vis[i]->AutoFitBaseWidth);
        }
        // Example: client 500 with indicator and 1-pixel lines; three fitted columns with shares
        // 100, 100 and 200. avail is 500 - 11 - 3 - 1 = 485.
        avail = std::max(0, std::max(ClientRect().Width(), minAutoFitWidth_) - fixedTotal);
        if (indicatorOffset_) avail -= kIndicatorWidth;
        if (lines) avail -= int(vis.size()) * lw;
        if (indicatorOffset_ && lines) avail -= lw;
        bool marked = false;
        sum = 0;
        last = nullptr;
        for (size_t i = 0; i < vis.size(); ++i) {
            TColumnEh* c = vis[i];
            if (!c->AutoFitColWidth() || fixed[i]) continue;
            // Each takes share * avail / autoTotal, rounded half away from zero. Continuing the
            // example: 121, 121 and 242.5, which rounds to 243, adding up to 485.
            const int want = autoTotal > 0 ? mulDiv(std::max(0, c->AutoFitBaseWidth), avail, autoTotal) : 0;
            c->setFittedWidth(want);
            // setFittedWidth did not take the width asked, so a MinWidth or MaxWidth stopped it;
            // the column keeps that width and is counted as fixed in the next pass.
            if (c->Width() != want) {
                fixed[i] = 1;
                marked = true;
            } else {
                last = c;
            }
            sum += c->Width();
        }
        // A pass that stopped no column is final.
        if (!marked) break;
    }
    // Rounding leaves a few pixels over or short: the last share takes them.
    if (last && sum != avail) last->setFittedWidth(std::max(0, last->Width() + avail - sum));
    // Only visible columns get a grid width here; hidden ones keep the width InternalLayout gave
    // them.
    for (TColumnEh* c : vis) SetColWidths(DataToRawColumn(c->Index()), std::max(0, c->Width()));
}

void TCustomDBGridEh::InternalLayout() {
    // Rebuilds the geometry from the options and columns: column counts and fixed columns, row
    // heights, column widths, titles, row count, then the current column. inLayout_ keeps nested
    // layout requests out meanwhile.
    if (inLayout_) return;
    inLayout_ = true;
    // Counts layouts actually run.
    ++layoutCount_;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{inLayout_};
    // The current data column index is kept, so the cursor stays on the same column when the
    // indicator appears or columns are added.
    const int keepIndex = SelectedIndex();
    indicatorOffset_ = options_.Contains(dgIndicator) ? 1 : 0;
    titleRow_ = options_.Contains(dgTitles);
    // Special rows lie below the title among the fixed rows; titleOffset_ is the first data row.
    specRows_ = SpecialRowCount();
    titleOffset_ = (titleRow_ ? 1 : 0) + specRows_;
    // Inactive links lay out as with no data set: default columns sync with no fields.
    TDataSet* ds = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    if (!columns_->HasStoredColumns()) {
        // Default columns follow the data set's visible fields.
        columns_->BeginUpdate();
        if (ds) {
            // Default columns are synced to the visible fields whenever the layout runs, so fields
            // added or hidden in the data set appear as columns.
            const std::vector<TField*> fields = DatasetFieldList();
            columns_->syncDefaultColumns(&fields);
        } else {
            columns_->syncDefaultColumns(nullptr);
        }
        columns_->EndUpdate();
    }
    // The field map is rebuilt after the columns settle, so each entry matches the column at its
    // index.
    DefineFieldMap();
    // Columns that no longer exist are dropped from the column selection.
    selection_->Columns()->DropMissingColumns();
    // Footers are refreshed before the row count is worked out.
    for (int i = 0; i < columns_->Count(); ++i) columns_->Items(i)->RefreshFooters();
    setGridOptions();
    // Even with no columns there is one data column, so the grid always has a cell to stand on.
    const int dataCols = std::max(1, columns_->Count());
    const int cols = indicatorOffset_ + dataCols;
    // The column count grows first; the exact count is set after the fixed count is lowered, so
    // the fixed count never exceeds the columns.
    if (ColCount() < cols) SetColCount(cols);
    // Hidden columns inside the frozen part, and those right after it, are
    // fixed as well, so that FrozenCols counts the columns a person sees.
    int hidden = 0;
    // Example: FrozenCols 2 and columns V H V H H V (H hidden). Column 1 lies inside the frozen
    // part, giving hidden = 1; columns 3 and 4 follow it, giving 3. The fixed count is 1 + 5 = 6,
    // and column 5 is the first to scroll.
    bool anyVisible = false;
    for (int i = 0; i < columns_->Count(); ++i) {
        anyVisible = anyVisible || columns_->Items(i)->Visible();
        if (!columns_->Items(i)->Visible() && i < frozenCols_ + hidden) ++hidden;
    }
    for (int i = frozenCols_ + hidden; i < columns_->Count() && !columns_->Items(i)->Visible(); ++i) ++hidden;
    // With no visible column at all, one fewer is fixed.
    if (!anyVisible && hidden > 0) --hidden;
    // FrozenCols counts only with a data set or stored columns, and at least one data column
    // always stays scrollable (dataCols - 1).
    int fixed = indicatorOffset_ + std::min(((ds || columns_->HasStoredColumns()) ? frozenCols_ : 0) + hidden,
                                            dataCols - 1);
    // Lower the fixed count before the column count can shrink, raise it after, so the base never
    // has more fixed columns than columns.
    if (FixedCols() > fixed) SetFixedCols(fixed);
    SetColCount(cols);
    if (FixedCols() != fixed) SetFixedCols(fixed);

    // Row height: the font's line ("Wg") plus the margin, or RowHeight /
    // RowLines; fitted to whole text lines when asked.
    const int th = textHeight(Font());
    if (optionsEh_.Contains(dghFitRowHeightToText)) {
        // Whole lines of text below the 3-pixel margin: up from more than
        // half a line, down from half a line or less (never to none).
        const int asked = rowLines_ > 0 ? rowLines_ * th + rowHeight_ + 3 : rowHeight_ > 0 ? rowHeight_ : th + 3;
        // Example with 16-pixel lines: 40 asked gives 37, which is 2 lines with 5 left, so 2
        // lines; 30 asked gives 27, which is 1 line with 11 left (more than half), so 2 lines.
        const int whole = std::max(0, asked - 3) / th;
        const int rest = std::max(0, asked - 3) % th;
        rowLines_ = rest <= th / 2 && whole != 0 ? whole : whole + 1;
        // The fitted line count replaces both stored values, so later layouts find the height in
        // RowLines.
        rowHeight_ = 0;
    }
    // Example: lines of 16, RowLines 2 and RowHeight 4 give 2*16 + 4 + 3 = 39 pixels.
    if (rowLines_ > 0)
        dataRowHeight_ = rowLines_ * th + rowHeight_ + 3;
    else if (rowHeight_ > 0)
        dataRowHeight_ = rowHeight_;
    else
        dataRowHeight_ = th + 3;
    // Rows at least two text lines high let columns and footers that ask for it wrap their text.
    multiLineRows_ = dataRowHeight_ >= 2 * th;
    SetDefaultRowHeight(dataRowHeight_);

    // The indicator column always gets the same width the auto-fit arithmetic subtracts.
    if (indicatorOffset_) SetColWidths(0, kIndicatorWidth);
    for (int i = 0; i < columns_->Count(); ++i) {
        TColumnEh* c = columns_->Items(i);
        // A hidden column gets -1 with column lines, so PaintTo also skips its line; without lines
        // it gets 0.
        const int w = c->Visible() ? c->Width() : (options_.Contains(dgColLines) ? -1 : 0);
        SetColWidths(i + indicatorOffset_, w);
    }
    // A grid with no columns shows one empty column of the default width.
    if (columns_->Count() == 0) SetColWidths(indicatorOffset_, DefaultColWidth());
    // Fitting runs after the plain widths are set, so columns that do not fit keep the widths just
    // given.
    if (autoFitColWidths_) autoFitWidths();
    buildTitleTree();
    // The title height needs the tree: multi-level titles are measured from its nodes.
    titleRowHeight_ = titleRow_ ? titleRowHeight() : 0;
    UpdateRowCount();
    // The kept index is clamped into the scrolling columns; the move goes through MoveCurrent with
    // the same row.
    const int target = std::clamp(keepIndex + indicatorOffset_, FixedCols(), ColCount() - 1);
    if (target != Col()) MoveCurrent(target, Row(), true, false);
    lastCol_ = Col();
    // Cleared before the following steps, because UpdateActive returns at once while inLayout_ is
    // set; the Reset guard clears it again on exit.
    inLayout_ = false;
    UpdateActive();
    UpdateScrollBar();
    Invalidate();
}

void TCustomDBGridEh::SetColumnAttributes() {}

std::vector<TField*> TCustomDBGridEh::DatasetFieldList() const {
    // Only visible fields, in data set order; empty while the link is inactive.
    std::vector<TField*> v;
    TDataSet* ds = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    if (ds)
        for (TField* f : ds->Fields())
            if (f->Visible()) v.push_back(f);
    return v;
}

void TCustomDBGridEh::UpdateRowCount() {
    // Sets the row count and row heights: the data rows are as many as the link's buffer holds
    // records, so every row fits the client area and rows never scroll.
    const int lw = options_.Contains(dgRowLines) ? GridLineWidth() : 0;
    int dataRows = 1;
    if (dataLink_->Active() && dataLink_->DataSet()) {
        // The link's buffer holds as many records as can show.
        dataLink_->SetBufferCount(VisibleDataRowCount());
        dataRows = std::max(1, dataLink_->RecordCount());
    }
    // Example: a title, 10 records and 2 footers make 1 + 10 + 1 + 2 = 14 rows; the 1 is the
    // separator row.
    const int rows = titleOffset_ + dataRows + (footerRowCount_ > 0 ? 1 + footerRowCount_ : 0);
    const bool was = inLayout_;
    // Row and height changes below reach RowHeightsChanged and DataChanged, which return while
    // inLayout_ is set.
    inLayout_ = true;
    // Fewer fixed rows first: the current row must never fall into them.
    if (FixedRows() > titleOffset_) SetFixedRows(titleOffset_);
    if (rows != RowCount()) {
        // The current row moves up before the rows shrink, to the last row that remains (never
        // above the first data row).
        if (Row() >= rows) MoveCurrent(Col(), std::max(titleOffset_, rows - 1), true, false);
        SetRowCount(rows);
    }
    if (FixedRows() != titleOffset_) SetFixedRows(titleOffset_);
    // Row 0 is the title; special rows follow it with the data row height.
    if (titleRow_) SetRowHeights(0, titleRowHeight_);
    for (int r = titleOffset_ - specRows_; r < titleOffset_; ++r)
        if (RowHeights(r) != dataRowHeight_) SetRowHeights(r, dataRowHeight_);
    for (int r = titleOffset_; r < titleOffset_ + dataRows; ++r)
        if (RowHeights(r) != dataRowHeight_) SetRowHeights(r, dataRowHeight_);
    // Footer rows take the footer font's height; the separator row takes whatever space is left.
    if (footerRowCount_ > 0) {
        const int fh = footerRowHeight();
        for (int i = 0; i < footerRowCount_; ++i) SetRowHeights(rows - footerRowCount_ + i, fh);
        // The separator takes the space left, so the footers stand at the
        // bottom of the client area.
        int used = (titleRow_ ? titleRowHeight_ + lw : 0) + (specRows_ + dataRows) * (dataRowHeight_ + lw) +
                   footerRowCount_ * (fh + lw) + lw;
        // Example: client 300; title 21, 10 rows of 19, footers 2*17 + 1 make 246, so the
        // separator is 54 pixels and the footers sit on the bottom edge.
        const int sep = std::max(0, ClientRect().Height() - used);
        SetRowHeights(rows - footerRowCount_ - 1, sep);
    }
    // With every row on screen, the first data row is always the top one.
    if (TopRow() != titleOffset_ && RowCount() > titleOffset_) SetTopRow(titleOffset_);
    inLayout_ = was;
}

void TCustomDBGridEh::UpdateScrollBar() {
    const TScrollStyle bars = ScrollBars();
    // Only a grid showing a vertical bar has a position to set.
    if (bars != ssVertical && bars != ssBoth) return;
    TDataSet* ds = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    // An empty or missing data set shows the bar at rest.
    if (!ds || ds->IsEmpty()) {
        SetScrollRange(sbVertical, 0, 0, 1);
        SetScrollPos(sbVertical, 0);
        return;
    }
    // A data set that knows record numbers maps the bar to them, one step per record: record 1 at
    // position 0.
    if (sumList_->IsSequenced()) {
        SetScrollRange(sbVertical, 0, std::max(0, sumList_->GetRecordCount() - 1), 1);
        SetScrollPos(sbVertical, std::max(0, sumList_->GetRecNo() - 1));
    } else {
        // Otherwise only three places show: the top at 0, the middle at 2 and the end at 4;
        // ScrollBarChanged reads the same scale back.
        SetScrollRange(sbVertical, 0, 4, 1);
        SetScrollPos(sbVertical, ds->Bof() ? 0 : ds->Eof() ? 4 : 2);
    }
}

void TCustomDBGridEh::UpdateActive() {
    // Any record move ends an incremental search, except the moves DoIncSearch makes itself
    // (incSearchMoving_).
    if (!incSearchMoving_) StopIncSearch();
    // Skipped while the record is being written, while loading or during a layout; the layout
    // calls this again at its end.
    if (!dataLink_->Active() || inUpdateData_ || loading() || inLayout_) return;
    TDBGridRows::FollowActiveRecord(*this, *dataLink_, titleOffset_, options_.Contains(dgAlwaysShowEditor), false,
                                    inLayout_);
}

// ---- data link reactions

void TCustomDBGridEh::LinkActive(bool Value) {
    // A link going inactive closes the editor first.
    if (!Value) HideEditor();
    selection_->DataLinkActiveChanged(Value);
    // The sum list follows the source's data set, or none while the link is inactive.
    sumList_->SetDataSet(Value && DataSource() ? DataSource()->DataSet() : nullptr);
    LayoutChanged();
    // With the always-shown editor, it reappears once data is there.
    if (Value && options_.Contains(dgAlwaysShowEditor)) ShowEditor();
    UpdateScrollBar();
}

void TCustomDBGridEh::DataChanged() {
    // Changes during a layout are covered by the layout itself.
    if (inLayout_) return;
    UpdateRowCount();
    UpdateScrollBar();
    UpdateActive();
    InvalidateEditor();
    Invalidate();
}

void TCustomDBGridEh::EditingChanged() {
    // The indicator glyph shows the record state, so its cell repaints.
    if (indicatorOffset_) InvalidateCell(0, Row());
    // The record left editing (posted or cancelled, here or elsewhere): the
    // editor's typing is no longer the record's and is not written later.
    if (!dataLink_->Editing() && dataLink_->Modified()) {
        dataLink_->SetModified(false);
        InvalidateEditor();
    }
}

void TCustomDBGridEh::RecordChanged(TField* Field) {
    // During a layout the row count and all cells repaint anyway.
    if (inLayout_) return;
    InvalidateRow(Row());
    InvalidateFooters();
    TColumnEh* c = columnAt(Col());
    // Only a change of the current cell's field, or of the whole record (null field), touches the
    // editor; changes made by UpdateData itself are skipped.
    if (!inUpdateData_ && (!Field || (c && c->Field() == Field))) {
        // The field changed elsewhere to a value other than the editor's text: the typing is
        // dropped, so it is not written over the new value later.
        if (EditorMode() && InplaceEditor() && c && c->Field() && InplaceEditor()->GetText() != c->Field()->Text()) {
            dataLink_->SetModified(false);
            InvalidateEditor();
        }
    }
}

void TCustomDBGridEh::Scroll(int Distance) {
    // A layout already sets the rows and repaints.
    if (inLayout_) return;
    UpdateRowCount();
    // A real move leaves the old record first.
    if (Distance) TDBGridRows::LeaveRecord(*this, options_.Contains(dgAlwaysShowEditor));
    UpdateScrollBar();
    UpdateActive();
    // Footers stand below the rows that move: repaint the data area rather
    // than moving pixels through the footers.
    Invalidate();
    // The editor comes back on the new record.
    if (Distance && options_.Contains(dgAlwaysShowEditor)) ShowEditor();
}

void TCustomDBGridEh::UpdateData() {
    TColumnEh* c = columnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    // WriteTyped is handed the current field and a writer for the column's kind; with no column, f
    // is null.
    TDBGridRows::WriteTyped(*dataLink_, f, inUpdateData_, [&] {
        TDataSet* ds = dataLink_->DataSet();
        switch (c->GetColumnType()) {
        case ctKeyPickList: {
            // The editor shows texts; the field takes the key of the text.
            int idx = c->PickList()->IndexOf(editText_);
            // A text outside the pick list gives OnNotInList a chance; a recheck set true looks it
            // up again.
            if (idx < 0 && c->OnNotInList) {
                bool recheck = false;
                c->OnNotInList(c, editText_, recheck);
                if (recheck) idx = c->PickList()->IndexOf(editText_);
            }
            // The pick list and key list are matched by position. A key may carry more after a
            // ';'; only the part before it is written. Example: "7;x" writes "7".
            if (idx >= 0 && idx < c->KeyList()->Count()) {
                std::string k = c->KeyList()->Strings(idx);
                if (size_t p = k.find(';'); p != std::string::npos) k = k.substr(0, p);
                c->UpdateDataValues(k, Null(), true);
            } else {
                // No matching entry: an empty value is passed with the flag false, unlike the
                // other branches.
                c->UpdateDataValues("", Null(), false);
            }
            break;
        }
        case ctLookupField: {
            // Only a text outside the list is left to write: the column may
            // take it into the list and ask to look again.
            TDataSet* lookup = f->LookupDataSet();
            // Only when text is typed, the column has OnNotInList, a lookup data set exists and
            // the key fields are still Null; a key already found needs nothing written.
            if (!editText_.empty() && c->OnNotInList && lookup && VarIsNull(ds->FieldValues(f->KeyFields()))) {
                bool recheck = false;
                c->OnNotInList(c, editText_, recheck);
                // After a recheck, the typed text is looked up in the lookup's result field,
                // ignoring letter case; a match writes its key values into the key fields.
                if (recheck && lookup->Locate(f->LookupResultField(), Variant(editText_), loCaseInsensitive))
                    AssignFieldValues(ds, f->KeyFields(), lookup->FieldValues(f->LookupKeyFields()));
            }
            break;
        }
        case ctPickList:
            // A plain pick list tells OnNotInList about a text outside the list, but the text is
            // written whatever the handler does.
            if (c->PickList()->IndexOf(editText_) < 0 && c->OnNotInList) {
                bool recheck = false;
                c->OnNotInList(c, editText_, recheck);
            }
            c->UpdateDataValues(editText_, Null(), true);
            break;
        default: c->UpdateDataValues(editText_, Null(), true); break;
        }
    });
}

// ---- values

std::string TCustomDBGridEh::CellDisplayText(TColumnEh* Column) const { return Column ? Column->DisplayText() : ""; }

// The footer's text for its value type. Sums and averages are found in the sum list by aggregate
// and field name, and are formatted by the field's type and display format.
std::string TCustomDBGridEh::GetFooterValue(int Row, TColumnEh* Column) {
    TColumnFooterEh* f = Column->FooterOfRow(Row);
    TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
    switch (f->ValueType()) {
    case fvtNon: return {};
    case fvtSum:
    case fvtAvg: {
        // A sum or average with no data set, field or sum shows "0".
        std::string text = "0";
        if (!ds) return text;
        // A footer without a field name sums its column's field.
        TField* field = ds->FindField(f->FieldName().empty() ? Column->FieldName() : f->FieldName());
        if (!field) return text;
        TDBSum* s = sumList_->SumCollection()->FindSum(f->ValueType() == fvtSum ? goSum : goAvg, field->FieldName());
        if (!s) return text;
        // SumValue is read as a raw Currency value.
        const Currency v = Currency::FromRaw(s->SumValue);
        const std::string& fmt = field->DisplayFormat();
        switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
            if (!fmt.empty()) return FormatFloat(fmt, v.ToDouble());
            // Integer fields without a display format show the value rounded to a whole number.
            return IntToStr(int64_t(std::nearbyint(v.ToDouble())));
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd: {
            if (!fmt.empty()) return FormatFloat(fmt, v.ToDouble());
            auto* ff = dynamic_cast<TFloatField*>(field);
            // Currency fields, and float fields flagged as currency, show in the currency format
            // with the settings' number of decimals.
            const bool money = field->DataType() == ftCurrency || (ff && ff->Currency());
            if (money) return FloatToStrF(v.ToDouble(), ffCurrency, 15, FormatSettings.CurrencyDecimals);
            return FloatToStr(v.ToDouble());
        }
        default: return text;
        }
    }
    case fvtCount: {
        TDBSum* s = sumList_->SumCollection()->FindSum(goCount, "");
        // The count is kept in the same raw units as the sums and is divided back to a plain
        // number. Example: 120000 shows as 12.
        return s ? FloatToStr(double(s->SumValue) / 10000.0) : "0";
    }
    case fvtFieldValue: {
        if (!ds || !ds->Active() || f->FieldName().empty()) return {};
        // A footer naming a field the data set lacks stays empty rather
        // than raising on every repaint.
        TField* field = ds->FindField(f->FieldName());
        return field ? field->DisplayText() : std::string();
    }
    case fvtStaticText: return f->Value();
    }
    return {};
}

void TCustomDBGridEh::InvalidateFooters() {
    // Nothing repaints without footers, or during a layout, which repaints everything.
    if (footerRowCount_ <= 0 || inLayout_) return;
    for (int r = RowCount() - footerRowCount_; r < RowCount(); ++r)
        if (r >= 0) InvalidateRow(r);
}

void TCustomDBGridEh::SumListChanged() { InvalidateFooters(); }

// ---- notifications

void TCustomDBGridEh::CellClick(TColumnEh* Column) {
    if (OnCellClick) OnCellClick(Column);
}

void TCustomDBGridEh::TitleClick(TColumnEh* Column) {
    if (OnTitleClick) OnTitleClick(Column);
}

void TCustomDBGridEh::TitleBtnClick(int ACol, TColumnEh* Column) {
    if (OnTitleBtnClick) OnTitleBtnClick(this, ACol, Column);
}

void TCustomDBGridEh::ColEnter() {
    if (OnColEnter) OnColEnter(this);
}

void TCustomDBGridEh::ColExit() {
    if (OnColExit) OnColExit(this);
}

void TCustomDBGridEh::stepSortMarker(TColumnEh* c, bool keepOthers) {
    // With multi-sort marking on and Ctrl held, the other marks stay; otherwise the title's
    // stepping is told to clear them.
    c->Title()->StepSortMarker(optionsEh_.Contains(dghMultiSortMarking) && keepOthers);
}

int TCustomDBGridEh::SortIndexTextWidth(const TColumnEh* col, int index) const {
    // The figure's width in the font the title draws sort indexes with.
    return measureCanvas(sortIndexFont(col->Title()->Font()).get())->TextWidth(IntToStr(index));
}

void TCustomDBGridEh::DefaultApplySorting() {}

void TCustomDBGridEh::Loaded() {
    // sortMarked_ is rebuilt from the stored sort indexes, ascending. Example: columns stored with
    // indexes 2 and 1 give the list (second column, first column).
    TCustomGrid::Loaded();
    sortMarked_.clear();
    std::vector<std::pair<int, TColumnEh*>> marked;
    for (int i = 0; i < columns_->Count(); ++i)
        if (int si = columns_->Items(i)->SortIndexInternal; si > 0) marked.emplace_back(si, columns_->Items(i));
    std::sort(marked.begin(), marked.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& m : marked) sortMarked_.push_back(m.second);
    // Handlers hear of marks loaded from storage once, after the list is built.
    if (!sortMarked_.empty() && OnSortMarkingChanged) OnSortMarkingChanged(this);
    // The sum list is told of the load only when a source is set.
    if (DataSource()) sumList_->Loaded();
    LayoutChanged();
}

void TCustomDBGridEh::Notification(TComponent* component, TOperation operation) {
    TCustomGrid::Notification(component, operation);
    // Only removals matter, and only once the data link exists.
    if (operation != opRemove || !dataLink_) return;
    if (component == DataSource()) SetDataSource(nullptr);
    // Menus and image lists may go before the grid: forget them.
    if (component == titleImages_) SetTitleImages(nullptr);
    // Each column's menu and image list are forgotten, so nothing refers to a freed component.
    for (int i = 0; columns_ && i < columns_->Count(); ++i) {
        TColumnEh* c = columns_->Items(i);
        if (component == c->PopupMenu()) c->SetPopupMenu(nullptr);
        if (component == c->ImageList()) c->SetImageList(nullptr);
    }
}

// ---- editing protocol

std::string TCustomDBGridEh::GetEditText(int ACol, int) {
    // A cell without a field edits nothing and shows empty text.
    TColumnEh* c = columnAt(ACol);
    TField* f = c ? c->Field() : nullptr;
    if (!f) return {};
    // While typing is pending, the current cell shows the typing rather than the field.
    if (dataLink_->Modified() && ACol == Col()) return editText_;
    switch (c->GetColumnType()) {
    // A key list cell edits the shown text; UpdateData turns it back into a key.
    case ctKeyPickList: return c->DisplayText();
    default: break;
    }
    if (f->DataType() == ftMemo) {
        // The editor is one line: line ends become CR LF as the platform
        // editor keeps them.
        return f->AsString();
    }
    return f->Text();
}

void TCustomDBGridEh::SetEditText(int ACol, int, const std::string& Value) {
    TColumnEh* c = columnAt(ACol);
    if (!c || !c->Field()) return;
    // Writing back the text already shown does not mark the record as modified, so it is not
    // written later.
    if (!dataLink_->Modified() && Value == GetEditText(ACol, Row())) return;
    editText_ = Value;
    // The text is kept in editText_ until UpdateData writes it; the cell repaints with it.
    dataLink_->SetModified(true);
    InvalidateCell(ACol, Row());
}

std::string TCustomDBGridEh::GetEditMask(int ACol, int) {
    TColumnEh* c = columnAt(ACol);
    TField* f = c ? c->Field() : nullptr;
    return f ? f->EditMask() : std::string();
}

int TCustomDBGridEh::GetEditLimit() {
    TColumnEh* c = columnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    // Only plain columns over string fields limit typing, to the field's size; every other cell
    // returns 0.
    if (f && dynamic_cast<TStringField*>(f) && c->GetColumnType() == ctCommon) return f->Size();
    return 0;
}

std::vector<std::string> TCustomDBGridEh::GetPickList(int ACol, int) {
    TColumnEh* c = columnAt(ACol);
    std::vector<std::string> v;
    if (!c) return v;
    TStrings* l = c->PickList();
    // A copy of the column's pick list; an empty list for no column.
    for (int i = 0; i < l->Count(); ++i) v.push_back(l->Strings(i));
    return v;
}

// A chosen entry is written at once, not when the cell is left.
void TCustomDBGridEh::PickListChosen() { UpdateData(); }

bool TCustomDBGridEh::CanEditShow() {
    // No editor without active data, in row selection, during a layout bracket or during an
    // incremental search.
    if (!dataLink_->Active() || options_.Contains(dgRowSelect) || layoutLock_ > 0 || incSearching_) return false;
    // With dghClearSelection, any selection keeps the editor hidden.
    if (optionsEh_.Contains(dghClearSelection) && selection_->Kind() != gstNon) return false;
    TColumnEh* c = columnAt(Col());
    if (!c || !c->Field()) return false;
    const TColumnEhValueType t = c->GetColumnType();
    // Check boxes and image cells change through clicks and keys (Space, Delete), never through an
    // editor.
    if (t == ctCheckboxes || t == ctKeyImageList) return false;
    return TCustomGrid::CanEditShow();
}

bool TCustomDBGridEh::canModifyDataSet() const {
    TDataSet* ds = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    return ds && !readOnly_ && !dataLink_->ReadOnly() && ds->CanModify();
}

bool TCustomDBGridEh::CanEditModify() {
    // A cell whose parameters overrode its read-only state is decided by those parameters alone.
    if (TDBGridInplaceEdit* e = InplaceEditorEh(); e && e->ReadOnlyOverridden()) {
        // The cell's parameters decided: a writable cell goes into edit
        // even where the column alone would refuse.
        if (e->ForcedReadOnly() || !dataLink_->Active() || !dataLink_->Edit()) return false;
        // Marked as modified at once, so leaving the cell writes it even before any typing.
        dataLink_->SetModified(true);
        return true;
    }
    // Otherwise the grid, its link and the data set must all allow changes, then the column
    // decides.
    if (!canModifyDataSet()) return false;
    TColumnEh* c = columnAt(Col());
    if (!c) return false;
    return c->CanModify(true);
}

bool TCustomDBGridEh::CanEditAcceptKey(char32_t Key) {
    // A cell the parameters forced read-only takes nothing; one they forced
    // writable takes what its field allows, as any other.
    const TDBGridInplaceEdit* e = InplaceEditorEh();
    const bool forced = e && e->ReadOnlyOverridden();
    // start: whether typing may begin in this cell. It is false only for a cell its parameters
    // forced read-only.
    const bool start = forced ? !e->ForcedReadOnly() : true;
    TColumnEh* c = columnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    // No active data or no field: only a cell forced writable takes keys.
    if (!dataLink_->Active() || !f) return forced && start;
    // Key list cells take any character, because the text is matched against the list.
    if (c->KeyList()->Count() > 0) return start;
    // Otherwise the field decides whether the character is valid.
    return start && f->IsValidChar(Key);
}

bool TCustomDBGridEh::SelectCell(int ACol, int ARow) {
    // Moving to another cell closes any drop-down without accepting it.
    if (droppedGrid_) CloseUpDataGrid(false);
    if (TDBGridInplaceEdit* e = InplaceEditorEh()) e->CloseUp(false);
    // During a layout the move is the layout's own, and no column exit is reported.
    if (!inLayout_ && ACol != Col()) ColExit();
    return true;
}

// ---- navigation

void TCustomDBGridEh::moveToColumn(int gridCol) {
    // The lower bound is the first data column when frozen columns exist, else the first scrolling
    // column. Example: indicator on, FixedCols 3: column 1 is reachable; FixedCols 1: column 1 is
    // the lowest.
    gridCol = std::clamp(gridCol, FixedCols() > indicatorOffset_ ? indicatorOffset_ : FixedCols(), ColCount() - 1);
    if (gridCol < indicatorOffset_) gridCol = indicatorOffset_;
    if (gridCol == Col()) return;
    // The cell being left is written first, so a failing write keeps the cursor where it was.
    UpdateData();
    if (!options_.Contains(dgAlwaysShowEditor)) HideEditor();
    // Columns inside the fixed band are entered through SetFrozenCol.
    if (gridCol < FixedCols()) {
        // A frozen column: the base keeps the cursor out of its fixed band,
        // so only the column index moves.
        SetFrozenCol(gridCol);
    } else {
        MoveCurrent(gridCol, Row(), true, true);
    }
    // ColEnter fires only when the column actually changed since the last report, not for each
    // request.
    if (Col() != lastCol_) {
        lastCol_ = Col();
        ColEnter();
    }
    InvalidateEditor();
}

// Up, Down, PgUp and PgDn: Shift with multi-select selects as it moves
// (MoveBySelecting), a plain move drops the selection.
void TCustomDBGridEh::moveRecordBy(int distance, TShiftState shift) {
    // Moves the record by distance. Shift with multi-select selects along the way, and a move down
    // from the last record may append one.
    if (!dataLink_->Active() || distance == 0) return;
    TDataSet* ds = dataLink_->DataSet();
    UpdateData();
    // Selecting needs both Shift and multi-select; Shift alone just moves.
    const bool select = shift.Contains(ssShift) && options_.Contains(dgMultiSelect);
    // Appending needs a downward move, and editing, appending and changing the data set all
    // allowed.
    const bool canAppend = !readOnly_ && options_.Contains(dgEditing) && allowedOperations_.Contains(alopAppendEh) &&
                           canModifyDataSet() && distance > 0;
    const bool untouchedNew = ds->State() == dsInsert && !ds->Modified() && !dataLink_->Modified();
    // A new record left untouched is cancelled instead of moved from: on the way up, or at Eof
    // going down.
    if (untouchedNew && (distance < 0 || ds->Eof())) {
        ds->Cancel();
        return;
    }
    if (!select) dropSelection();
    // The bookmark before the move tells whether the record stayed put.
    const TBookmark before = ds->GetBookmark();
    MoveBySelecting(select, distance, false, false);
    // Example: on the last record, Down moves nothing and Eof is set, so the same bookmark comes
    // back and Append adds a record.
    if (canAppend && ds->Eof() && ds->State() == dsBrowse && ds->GetBookmark() == before) ds->Append();
}

void TCustomDBGridEh::dropSelection() {
    // Any range starts afresh at the next Shift move.
    rowAnchor_.clear();
    if (optionsEh_.Contains(dghClearSelection) && selection_->Kind() != gstNon) selection_->Clear();
}

void TCustomDBGridEh::anchorRectHere() {
    // An existing rectangle keeps its anchor; any other selection is replaced by one starting at
    // the current cell.
    if (selection_->Kind() == gstRectangle) return;
    selection_->Clear();
    selection_->Rect()->Select(Col() - indicatorOffset_, dataLink_->DataSet()->GetBookmark(), false);
}

void TCustomDBGridEh::MoveBySelecting(bool Select, int Distance, bool RecordWise, bool ToEnd) {
    // Both edges of a move first write pending typing.
    if (!dataLink_->Active() || Distance == 0) return;
    TDataSet* ds = dataLink_->DataSet();
    UpdateData();
    auto move = [&] {
        if (!ToEnd)
            ds->MoveBy(Distance);
        else if (Distance > 0)
            ds->Last();
        else
            ds->First();
    };
    // Record ranges come from record-wise moves, or from any move in row selection.
    if (RecordWise || options_.Contains(dgRowSelect)) {
        // A plain move, or one where record selection is not allowed: with multi-select, the
        // selection is dropped first.
        if (!Select || !CanSelectKind(gstRecordBookmarks)) {
            if (options_.Contains(dgMultiSelect)) dropSelection();
            move();
            return;
        }
        // The records from the range's anchor to the one reached, the
        // anchor taken where the range began.
        if (rowAnchor_.empty()) rowAnchor_ = ds->GetBookmark();
        move();
        // Every Shift move re-selects from the same anchor, so the range grows and shrinks with
        // the cursor.
        selectRangeTo(ds->GetBookmark());
        return;
    }
    // Cell moves select a rectangle when Shift asks and rectangles are allowed.
    if (!Select || !CanSelectKind(gstRectangle)) {
        move();
        return;
    }
    // The anchor is set before the move, so the rectangle covers both the old and the new cell.
    anchorRectHere();
    move();
    selection_->Rect()->Select(Col() - indicatorOffset_, ds->GetBookmark(), true);
}

void TCustomDBGridEh::MoveCol(int ACol, int Direction, bool ExtendRect) {
    if (!dataLink_->Active()) return;
    // Only a request that asks to extend and is allowed to selects a rectangle.
    const bool rect = ExtendRect && CanSelectKind(gstRectangle);
    if (rect) anchorRectHere();
    if (Direction != 0) {
        while (ACol >= indicatorOffset_ && ACol < ColCount() && ColWidths(ACol) < 1) ACol += Direction;
        // No visible column in that direction: the cursor stays.
        if (ACol < indicatorOffset_ || ACol >= ColCount()) return;
    }
    moveToColumn(ACol);
    // The rectangle's far corner follows the column reached.
    if (rect) selection_->Rect()->Select(Col() - indicatorOffset_, dataLink_->DataSet()->GetBookmark(), true);
}

// Selects the records from the row anchor to target, both included.
void TCustomDBGridEh::selectRangeTo(const TBookmark& target) {
    TDataSet* ds = dataLink_->DataSet();
    // Nothing is selected without an anchor or a target.
    if (!ds || rowAnchor_.empty() || target.empty()) return;
    // Any other kind of selection is cleared before the record list takes over.
    if (selection_->Kind() != gstRecordBookmarks) {
        selection_->Clear();
        selection_->ChangeKind(gstRecordBookmarks);
    }
    // The list is refilled whole on each call rather than changed step by step.
    bookmarks_->Empty();
    selection_->ChangeKind(gstRecordBookmarks);
    // Whichever bookmark comes first in data set order starts the walk. Example: anchor at record
    // 10 and target at record 3 read from 3 to 10.
    const bool down = ds->CompareBookmarks(rowAnchor_, target) <= 0;
    const TBookmark& from = down ? rowAnchor_ : target;
    const TBookmark& to = down ? target : rowAnchor_;
    // Controls are frozen during the walk, and the ScopeExit thaws them even if a move throws.
    ds->DisableControls();
    {
        ScopeExit restore([&] { ds->EnableControls(); });
        // The current record is restored when the walk ends.
        const TBookmark back = ds->GetBookmark();
        ds->GotoBookmark(from);
        // The records from the first to the last in presented order, read a
        // window of rows at a time through a link of its own: one move per
        // window instead of one per record (every move asks each link of
        // the data set to leave editing), and the list is built whole.
        std::vector<TBookmark> range;
        // Where the record count is known, the list reserves room for every record.
        if (ds->IsSequenced()) range.reserve(size_t(std::max(0, ds->RecordCount())));
        // A link of its own gives the walk a record window without moving the grid's link.
        TDataLink window;
        window.SetDataSource(dataLink_->DataSource());
        constexpr int kWindowRows = 4096;
        bool done = false;
        while (!done) {
            // The window starts at the current record where it can.
            window.SetBufferCount(1);
            window.SetBufferCount(kWindowRows);
            // The window's rows from the active one on are read by switching the active record,
            // which moves no cursor.
            const int firstRow = window.ActiveRecord(), rows = window.RecordCount();
            int taken = 0;
            for (int r = firstRow; r < rows; ++r) {
                window.SetActiveRecord(r);
                range.push_back(ds->GetBookmark());
                ++taken;
                // The walk ends as soon as the last bookmark of the range is read.
                if (range.back() == to) {
                    done = true;
                    break;
                }
            }
            window.SetActiveRecord(firstRow); // the current record again: reading ends
            // The next window starts after the records just read; a move that falls short, or an
            // empty window, is the data set's end.
            if (!done && (taken == 0 || ds->MoveBy(taken) < taken)) done = true;
        }
        window.SetDataSource(nullptr);
        // The bookmarks arrive in data set order, so they are handed over as an ordered list.
        bookmarks_->AssignOrdered(std::move(range));
        // Back on the record that was current before the walk.
        ds->GotoBookmark(back);
    }
    Invalidate();
}

void TCustomDBGridEh::deleteCurrent() {
    // Deletion needs the grid writable, the data set changeable, and deletes allowed.
    if (readOnly_ || !canModifyDataSet() || !allowedOperations_.Contains(alopDeleteEh)) return;
    TDataSet* ds = dataLink_->DataSet();
    if (ds->IsEmpty()) return;
    // With a selection, Ctrl+Delete clears the selection instead of deleting the current record.
    if (selection_->Kind() != gstNon) {
        ClearSelection();
        return;
    }
    // With dgConfirmDelete set, the record is deleted only when the dialog returns OK.
    if (options_.Contains(dgConfirmDelete) && MessageDlg("删除记录吗？", mtConfirmation, {mbOK, mbCancel}, 0) != mrOk)
        return;
    ds->Delete();
}

void TCustomDBGridEh::ClearSelection() {
    // Nothing happens with an inactive link or an empty selection.
    TDataSet* ds = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    if (!ds) return;
    const TDBGridEhSelectionType kind = selection_->Kind();
    if (kind == gstNon) return;
    // Record ranges and the whole grid delete records; rectangles and columns only empty cells.
    const bool deletesRecords = kind == gstRecordBookmarks || kind == gstAll;
    // Every kind of mass change asks first when the grid confirms deletes.
    if (options_.Contains(dgConfirmDelete)) {
        const char* text = deletesRecords ? "删除所有选中的记录吗？" : "清除选中的单元格吗？";
        if (MessageDlg(text, mtConfirmation, {mbOK, mbCancel}, 0) != mrOk) return;
    }
    if (kind == gstRecordBookmarks) {
        // The selected records are deleted through the bookmark list.
        bookmarks_->DeleteRecords();
    } else if (kind == gstAll) {
        ds->DisableControls();
        ScopeExit restore([&] { ds->EnableControls(); });
        // The whole data set is deleted from its first record on.
        ds->First();
        // Stops when a delete does not lower the count (a data set that
        // refuses or re-adds the record).
        while (!ds->IsEmpty()) {
            const int before = ds->RecordCount();
            ds->Delete();
            if (ds->RecordCount() >= before) break;
        }
    } else {
        // Cells are emptied through the edit action hooks, when they provide ClearCells.
        if (DBGridEhEditActionHooks().ClearCells) DBGridEhEditActionHooks().ClearCells(this);
    }
    // The selection is emptied last, after the records or cells are gone.
    selection_->Clear();
}

bool TCustomDBGridEh::CanCopySelection() {
    // A copy needs a selection or at least a current cell with a field.
    return dataLink_->Active() && (selection_->Kind() != gstNon || SelectedField() != nullptr);
}

// A cut is a copy followed by a delete, so it needs both.
bool TCustomDBGridEh::CanCutSelection() { return CanCopySelection() && CanDeleteSelection(); }

bool TCustomDBGridEh::CanDeleteSelection() {
    // Record selections need delete rights; cell selections, and the single current cell, need
    // update rights.
    if (!canModifyDataSet()) return false;
    switch (selection_->Kind()) {
    case gstRecordBookmarks:
    case gstAll: return allowedOperations_.Contains(alopDeleteEh);
    case gstRectangle:
    case gstColumns: return allowedOperations_.Contains(alopUpdateEh);
    default: return SelectedField() != nullptr && allowedOperations_.Contains(alopUpdateEh);
    }
}

bool TCustomDBGridEh::CanPasteSelection() {
    // A paste changes the current record, so it needs update rights (or a record being inserted).
    return canModifyDataSet() && CanUpdateCurrentRecord();
}

bool TCustomDBGridEh::CanSelectAllRecords() {
    TDataSet* ds = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    // Selecting all records needs a non-empty active data set and whole-grid selection allowed.
    return ds && !ds->IsEmpty() && allowedSelections_.Contains(gstAll);
}

bool TCustomDBGridEh::CanSelectAll() {
    // Ctrl+A and the top-left cell need multi-select as well as whole-grid selection allowed.
    return options_.Contains(dgMultiSelect) && allowedSelections_.Contains(gstAll) && dataLink_->Active();
}

// ---- incremental search

void TCustomDBGridEh::StartIncSearch() {
    // The search takes the keys: the editor hides and the row repaints with the search marks.
    incSearching_ = true;
    incSearchText_.clear();
    HideEditor();
    InvalidateRow(Row());
    // Started by the shortcut, it waits for the typing without a timeout.
    incSearchTimeout_ = -1;
    RestartIncSearchTimer();
}

void TCustomDBGridEh::StopIncSearch() {
    // The timer stops even when no search is on.
    StopIncSearchTimer();
    if (!incSearching_) return;
    incSearching_ = false;
    incSearchText_.clear();
    if (columns_) InvalidateRow(Row());
    // The editor comes back with dgAlwaysShowEditor, since the search hid it.
    if (options_.Contains(dgAlwaysShowEditor)) ShowEditor();
}

bool TCustomDBGridEh::IncSearchTimerOn() const { return incSearchTimer_ && incSearchTimer_->Enabled(); }

void TCustomDBGridEh::RestartIncSearchTimer() {
    StopIncSearchTimer();
    // A negative timeout (after the start shortcut) sets no timer, and the search waits for Enter
    // or Esc.
    if (incSearchTimeout_ < 0) return;
    if (!incSearchTimer_) {
        // Made on first use; its tick ends the search.
        incSearchTimer_ = new TTimer(this);
        incSearchTimer_->SetEnabled(false);
        incSearchTimer_->OnTimer = [this](TObject*) { StopIncSearch(); };
    }
    // A timeout of nothing ends the search at the next chance.
    incSearchTimer_->SetInterval(std::max(1, incSearchTimeout_));
    // Each step restarts the full interval, so the search ends a timeout after the last key.
    incSearchTimer_->SetEnabled(true);
}

void TCustomDBGridEh::StopIncSearchTimer() {
    // The timer object stays for the next search.
    if (incSearchTimer_) incSearchTimer_->SetEnabled(false);
}

// One step of the search: the text sought from where direction says, and
// the search goes on for timeout milliseconds more.
void TCustomDBGridEh::incSearchStep(const std::string& text, int timeout, int direction) {
    if (!dataLink_->Active()) return;
    // Whether a record was found or not, the step takes its text into account and keeps the search
    // going; DoIncSearch changes incSearchText_ only on a match.
    DoIncSearch(text, direction);
    HideEditor();
    incSearching_ = true;
    InvalidateRow(Row());
    // The step's timeout replaces the running one; RestartIncSearchTimer applies it.
    incSearchTimeout_ = timeout;
    RestartIncSearchTimer();
}

// The data link keeps its window where it is while the current record stays
// inside it, so the window is known by its first record and the current
// record's place in it.
void TCustomDBGridEh::SaveWindowPosition() {
    TDataSet* ds = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    if (!ds || ds->IsEmpty()) return;
    // Example: the current record is the fourth row of the window (3). The cursor steps back 3
    // records to the window's first, takes its bookmark, and steps forward 3 again.
    windowOffset_ = dataLink_->ActiveRecord();
    ds->MoveBy(-windowOffset_);
    windowBookmark_ = ds->GetBookmark();
    ds->MoveBy(windowOffset_);
}

void TCustomDBGridEh::RestoreWindowPosition() {
    TDataSet* ds = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    if (!ds || windowBookmark_.empty() || !ds->BookmarkValid(windowBookmark_)) return;
    // Through the window's last record to its first: the window then starts
    // at the first, wherever it stood before.
    ds->GotoBookmark(windowBookmark_);
    // Records past the buffer's end pull the window down; going back to the first record then
    // leaves that record at the top.
    ds->MoveBy(dataLink_->BufferCount() - 1);
    ds->GotoBookmark(windowBookmark_);
    ds->MoveBy(windowOffset_);
}

bool TCustomDBGridEh::InplaceEditorVisible() const {
    TDBGridInplaceEdit* e = InplaceEditorEh();
    return e && e->Visible();
}

bool TCustomDBGridEh::CanUpdateCurrentRecord() const {
    TDataSet* ds = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    return ds && (allowedOperations_.Contains(alopUpdateEh) || ds->State() == dsInsert);
}

// Finds the next record (direction 0: from the current one, 1: after it,
// -1: before it) whose current column's text starts with text, ignoring
// letter case; the cursor moves there. False (nothing moves) when none.
bool TCustomDBGridEh::DoIncSearch(const std::string& text, int direction) {
    // Only a current column with a field can be searched, and only with active data and some text.
    TColumnEh* c = columnAt(Col());
    TDataSet* ds = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    if (!c || !c->Field() || !ds || text.empty()) return false;
    // Compared by whole characters: the first as many characters of the
    // cell's text as the search has, both upper-cased.
    const std::string key = AnsiUpperCase(text);
    // UTF-8 lead bytes, so a character counts once, however many bytes it takes.
    const auto charsOf = [](const std::string& s) {
        int n = 0;
        for (unsigned char ch : s)
            if ((ch & 0xC0) != 0x80) ++n;
        return n;
    };
    // Example: text "ab" against a cell "Abc": the prefix is "Ab", both are "AB" in upper case,
    // and the match keeps "Ab", the record's own letters.
    const int want = charsOf(text);
    // Cuts a text to as many characters as the search has; a shorter text stays whole and then
    // fails the count check.
    const auto prefixOf = [want](const std::string& s) {
        int n = 0;
        size_t i = 0;
        for (; i < s.size(); ++i)
            if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == want) break;
        return s.substr(0, i);
    };
    std::string matched;
    // A match also records the matched part for incSearchText_.
    const auto matches = [&] {
        const std::string p = prefixOf(c->DisplayText());
        if (charsOf(p) != want || AnsiUpperCase(p) != key) return false;
        matched = p;
        return true;
    };
    // The record to return to when nothing matches.
    const TBookmark start = ds->GetBookmark();
    bool found = false;
    // Typing that still fits the current record keeps it.
    if (direction == 0 && matches()) {
        // The kept text is the cell's own prefix, so the highlight shows the record's letter case.
        incSearchText_ = matched;
        Invalidate();
        return true;
    }
    // Keeps UpdateActive from ending the search while records move.
    incSearchMoving_ = true;
    ds->DisableControls();
    // The window's place is saved so a failed search leaves the rows showing as before.
    SaveWindowPosition();
    {
        ScopeExit restore([&] {
            ds->EnableControls();
            incSearchMoving_ = false;
        });
        // Next and previous matches start one record away, so the current record is not found
        // again.
        if (direction > 0) ds->Next();
        if (direction < 0) ds->Prior();
        // A new text is sought from the first record.
        if (direction == 0) ds->First();
        // Forward, the walk stops at Eof; backward, it stops at Bof.
        while (!(direction < 0 ? ds->Bof() : ds->Eof())) {
            if (matches()) {
                found = true;
                break;
            }
            if (direction < 0)
                ds->Prior();
            else
                ds->Next();
        }
        // Prior from the first record sets Bof without moving, so the first record is checked
        // here, after the loop.
        if (direction < 0 && !found && ds->Bof()) found = matches();
        // No match: the window is put back before the cursor returns to where it was.
        if (!found) RestoreWindowPosition();
        if (!found && ds->GetBookmark() != start) ds->GotoBookmark(start);
    }
    // Only a match changes the search text; a character that matches nothing is not added.
    if (found) incSearchText_ = matched;
    Invalidate();
    return found;
}

// ---- keyboard

void TCustomDBGridEh::KeyDown(Word& Key, TShiftState Shift) {
    // While the data grid is dropped down, navigation keys go to it; any other key closes it
    // without accepting.
    if (droppedGrid_) {
        // The dropped data grid takes the moving keys; the focus stays in
        // the cell's editor.
        switch (Key) {
        case VK_ESCAPE:
            CloseUpDataGrid(false);
            Key = 0;
            return;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            // Alt with a moving key accepts the dropped grid's current record and closes it.
            if (Shift.Contains(ssAlt)) {
                CloseUpDataGrid(true);
            } else {
                droppedGrid_->StepByKey(Key, Shift);
            }
            Key = 0;
            return;
        default: CloseUpDataGrid(false); break;
        }
    }
    TCustomControl::KeyDown(Key, Shift); // OnKeyDown first: Esc closes a query window
    // A key the OnKeyDown handler cleared does nothing more, and without active data no key moves
    // anything.
    if (!Key || !dataLink_->Active()) return;
    TDataSet* ds = dataLink_->DataSet();
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool rowSelect = options_.Contains(dgRowSelect);
    // The next column of positive width in the given direction, or -1 when none is left.
    auto nextVisible = [&](int from, int step) {
        for (int c = from + step; c >= indicatorOffset_ && c < ColCount(); c += step)
            if (ColWidths(c) > 0) return c;
        return -1;
    };
    // Keys the search handles end here, with Key cleared.
    if (incSearching_) {
        // Ctrl+Enter is the next match and Ctrl+Shift+Enter the previous:
        // only a plain Enter ends the search.
        if ((Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_F2) && !ctrl && !Shift.Contains(ssShift) &&
            !Shift.Contains(ssAlt)) {
            // Enter, Esc or F2 without modifiers ends the search and leaves the cursor on the
            // match.
            StopIncSearch();
            Key = 0;
            return;
        }
        // Pasting during a search adds the clipboard's text to the search.
        const bool paste = (Key == 'V' && Shift == TShiftState{ssCtrl}) ||
                           (Key == VK_INSERT && Shift == TShiftState{ssShift});
        // The clipboard text is searched from the current record, with the running timeout.
        if (paste) {
            incSearchStep(incSearchText_ + Clipboard()->AsText(), incSearchTimeout_, 0);
            Key = 0;
            return;
        }
        if (Key == VK_BACK && Shift.Empty()) {
            // Takes back the last whole character typed; the record stays.
            size_t n = incSearchText_.size();
            while (n > 0 && (static_cast<unsigned char>(incSearchText_[n - 1]) & 0xC0) == 0x80) --n;
            // Example: "aé" is 3 bytes; the continuation byte is skipped, then the lead byte goes,
            // leaving "a".
            incSearchText_.resize(n > 0 ? n - 1 : 0);
            InvalidateRow(Row());
            RestartIncSearchTimer();
            Key = 0;
            return;
        }
        // Only Shift, Ctrl and Alt count when the shortcut is compared, so other states do not
        // stop a match.
        const TShortCut sc = ShortCut(Key, Shift * TShiftState{ssShift, ssCtrl, ssAlt});
        // Ctrl+Down and Ctrl+Up step through the matches as the shortcuts do.
        const bool next = sc == IncSearchNextShortCut || (ctrl && Key == VK_DOWN);
        const bool prior = sc == IncSearchPriorShortCut || (ctrl && Key == VK_UP);
        if (next || prior) {
            incSearchStep(incSearchText_, incSearchTimeout_, prior ? -1 : 1);
            Key = 0;
            return;
        }
    }
    // The start shortcut works only with dghIncSearch on.
    if (optionsEh_.Contains(dghIncSearch) &&
        ShortCut(Key, Shift * TShiftState{ssShift, ssCtrl, ssAlt}) == IncSearchStartShortCut) {
        StartIncSearch();
        Key = 0;
        return;
    }
    // Shift with multi-select selects as the keys move: records with whole
    // rows selected, else a rectangle of cells.
    const bool select = Shift.Contains(ssShift) && options_.Contains(dgMultiSelect);
    // Ctrl combinations: jumps, edit actions, whole-grid selection and deletion.
    if (ctrl) {
        switch (Key) {
        case VK_UP:
        case VK_PRIOR:
        case VK_DOWN:
        case VK_NEXT: {
            // Without Shift, a jump drops any selection.
            if (!Shift.Contains(ssShift)) dropSelection();
            const bool up = Key == VK_UP || Key == VK_PRIOR;
            // Ctrl+Up goes to the first row on screen and Ctrl+Down to the last. Example: active
            // row 3 of 12 on screen: Down moves 8 and Up moves -3.
            const int distance =
                up ? -dataLink_->ActiveRecord() : dataLink_->RecordCount() - 1 - dataLink_->ActiveRecord();
            // Selecting moves go through MoveBySelecting, which writes pending typing itself.
            if (select) {
                MoveBySelecting(true, distance, false, false);
            } else {
                UpdateData();
                ds->MoveBy(distance);
            }
            break;
        }
        case VK_HOME:
        case VK_END:
            if (!Shift.Contains(ssShift)) dropSelection();
            // To the data set's first or last record, extending the selection when selecting.
            if (select) {
                MoveBySelecting(true, Key == VK_END ? 1 : -1, false, true);
            } else {
                UpdateData();
                if (Key == VK_END)
                    ds->Last();
                else
                    ds->First();
            }
            break;
        // The first and the last visible data column.
        case VK_LEFT: MoveCol(indicatorOffset_, 1, false); break;
        case VK_RIGHT: MoveCol(ColCount() - 1, -1, false); break;
        case 'C':
        case VK_INSERT:
            // An edit action that is off or has no hook returns with Key still set.
            if (!editActions_.Contains(geaCopyEh) || !DBGridEhEditActionHooks().Copy) return;
            DBGridEhEditActionHooks().Copy(this);
            break;
        case 'X':
            if (!editActions_.Contains(geaCutEh) || !DBGridEhEditActionHooks().Cut) return;
            DBGridEhEditActionHooks().Cut(this);
            break;
        case 'V':
            if (!editActions_.Contains(geaPasteEh) || !DBGridEhEditActionHooks().Paste) return;
            DBGridEhEditActionHooks().Paste(this);
            break;
        case 'A':
            // Ctrl+A selects the whole grid only when allowed; otherwise Key stays set.
            if (!editActions_.Contains(geaSelectAllEh) || !CanSelectAll()) return;
            selection_->SelectWholeGrid();
            break;
        // With a selection and dgDeleteEh, the selection is cleared; otherwise the current record
        // is deleted.
        case VK_DELETE:
            if (selection_->Kind() != gstNon && editActions_.Contains(geaDeleteEh))
                ClearSelection();
            else
                deleteCurrent();
            break;
        // Other Ctrl keys are left as they are.
        default: return;
        }
        Key = 0;
        return;
    }
    switch (Key) {
    // Plain moves select only with Shift and multi-select (see moveRecordBy).
    case VK_UP: moveRecordBy(-1, Shift); break;
    case VK_DOWN: moveRecordBy(1, Shift); break;
    // A page is as many records as the rows that show.
    case VK_PRIOR: moveRecordBy(-VisibleDataRowCount(), Shift); break;
    case VK_NEXT: moveRecordBy(VisibleDataRowCount(), Shift); break;
    case VK_HOME:
    case VK_END: {
        const bool end = Key == VK_END;
        // With more than one data column, Home and End go to the first or last column; otherwise
        // to the first or last record.
        if (!rowSelect && ColCount() - indicatorOffset_ > 1) {
            if (!select) dropSelection();
            MoveCol(end ? ColCount() - 1 : indicatorOffset_, end ? -1 : 1, select);
        } else if (select) {
            MoveBySelecting(true, end ? 1 : -1, false, true);
        } else {
            dropSelection();
            UpdateData();
            if (end)
                ds->Last();
            else
                ds->First();
        }
        break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
        const int step = Key == VK_LEFT ? -1 : 1;
        if (rowSelect) {
            // Whole rows have no current column to move: the arrows bring
            // the columns off screen into view instead.
            if (step < 0 ? LeftCol() > FixedCols() : LeftCol() + VisibleColCount() < ColCount())
                SetLeftCol(LeftCol() + step);
        } else {
            // An arrow without Shift starts a plain move, dropping the selection.
            if (!select) dropSelection();
            // Hidden columns are skipped; at the last visible column nothing moves.
            if (int c = nextVisible(Col(), step); c >= 0) MoveCol(c, step, select);
        }
        break;
    }
    case VK_RETURN:
        // Enter acts as Tab only with dghEnterAsTab.
        if (!optionsEh_.Contains(dghEnterAsTab)) return;
        [[fallthrough]];
    case VK_TAB: {
        // Tab needs dgTabs; Alt+Tab is left alone.
        if (Key == VK_TAB && (!options_.Contains(dgTabs) || Shift.Contains(ssAlt))) return;
        const bool back = Shift.Contains(ssShift);
        // Shift here walks back: the walk selects nothing.
        dropSelection();
        // The next or previous visible column; past the last one, the walk wraps to the next
        // record.
        int c = nextVisible(Col(), back ? -1 : 1);
        if (c >= 0 && !rowSelect) {
            moveToColumn(c);
        } else if (back ? !ds->Bof() && ds->RecNo() != 1 : !ds->Eof() && ds->RecNo() != ds->RecordCount()) {
            // At the first or last record the walk stops; between records it moves on, and the
            // column wraps to the other end.
            moveRecordBy(back ? -1 : 1, {});
            if (!rowSelect) {
                // A forward wrap starts the search one before the first data column, so that
                // column itself can be found.
                int wrap = back ? nextVisible(ColCount(), -1) : nextVisible(indicatorOffset_ - 1, 1);
                if (wrap >= 0) moveToColumn(wrap);
            }
        }
        break;
    }
    case VK_DELETE: {
        TColumnEh* c = columnAt(Col());
        const TColumnEhValueType t = c ? c->GetColumnType() : ctCommon;
        // Delete on an image or check box cell empties it, unless its field is required or the
        // column is read-only.
        if ((t == ctCheckboxes || t == ctKeyImageList) && Shift.Empty()) {
            // A check box or image cell has no editor: Delete empties it.
            if (c->Field() && !c->Field()->Required() && c->CanModify(true)) c->UpdateDataValues("", Null(), false);
            break;
        }
        // Shift+Delete cuts through the hooks.
        if (Shift.Contains(ssShift) && editActions_.Contains(geaCutEh) && DBGridEhEditActionHooks().Cut) {
            DBGridEhEditActionHooks().Cut(this);
            break;
        }
        // A plain Delete in other cells is left for the editor.
        return;
    }
    case VK_INSERT:
        // Shift+Insert pastes through the hooks.
        if (Shift.Contains(ssShift) && editActions_.Contains(geaPasteEh) && DBGridEhEditActionHooks().Paste) {
            DBGridEhEditActionHooks().Paste(this);
            break;
        }
        // A plain Insert adds a record only when editing is allowed and the grid and data set can
        // be changed.
        if (!Shift.Empty() || readOnly_ || !options_.Contains(dgEditing) || !canModifyDataSet()) return;
        dropSelection();
        UpdateData();
        // Insert puts the record at the cursor when that is allowed; otherwise it is appended.
        if (allowedOperations_.Contains(alopInsertEh))
            ds->Insert();
        else if (allowedOperations_.Contains(alopAppendEh))
            ds->Append();
        break;
    case VK_ESCAPE:
        // Esc drops pending typing and cancels the record's edit or insert.
        if (dataLink_->Modified() || ds->State() == dsEdit || ds->State() == dsInsert) {
            // Reset clears the typing itself, or cancels the data set when there is no typing.
            dataLink_->Reset();
            dataLink_->SetModified(false);
            if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
        }
        dropSelection();
        if (!options_.Contains(dgAlwaysShowEditor)) HideEditor();
        // Esc while a column or row is sized or moved ends that without acting.
        if (GridState() != gsNormal || traceSizingCol_ >= 0) CancelMode();
        break;
    case VK_F2:
        // F2 with the editor already open changes nothing; otherwise it opens the editor with the
        // text not selected.
        if (InplaceEditor() && EditorMode()) break;
        SetEditorMode(true);
        if (InplaceEditor()) InplaceEditor()->Deselect();
        break;
    case VK_SPACE: {
        TColumnEh* c = columnAt(Col());
        if (!c) return;
        const TColumnEhValueType t = c->GetColumnType();
        if (t != ctCheckboxes && t != ctKeyImageList) return;
        // Space steps a check box or image cell to its next value; with Shift, to the previous
        // one.
        c->SetNextFieldValue(Shift.Contains(ssShift) ? -1 : 1);
        break;
    }
    default: return;
    }
    Key = 0;
}

void TCustomDBGridEh::KeyUp(Word& Key, TShiftState Shift) {
    // Several titles marked with Ctrl held make one change, told when Ctrl
    // is let go.
    if (ctrlTitleClick_ && Key == VK_CONTROL) {
        // Only the Ctrl release after a Ctrl+title click reports the change.
        ctrlTitleClick_ = false;
        SortMarkingChanged();
    }
    TCustomGrid::KeyUp(Key, Shift);
}

void TCustomDBGridEh::SortMarkingChanged() {
    // Only automatic sort marking reports its changes.
    if (optionsEh_.Contains(dghAutoSortMarking) && OnSortMarkingChanged) OnSortMarkingChanged(this);
}

// ---- typing, deleting and pasting in list cells
//
// A lookup cell and a key list cell take only texts of their lists (unless
// the column has OnNotInList, which is asked when the record is written):
// what is typed or pasted completes to the first entry it begins (in any
// letter case), with the rest of the entry selected; a lookup writes the
// entry's key at once. A plain pick list completes the same way but takes
// any other text as typed.

TCustomDBGridEh::ListCell TCustomDBGridEh::listCellHere(TColumnEh*& c) {
    // Decides what kind of list the current cell edits: only a visible editor whose style suits
    // the column's type takes part.
    c = nullptr;
    TDBGridInplaceEdit* ed = InplaceEditorEh();
    // Without an editor shown and open, no cell completes text.
    if (!ed || !ed->Visible() || !EditorMode()) return lcNone;
    c = columnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    if (!f) return lcNone;
    const TInplaceEditStyleEh style = ed->EditStyleEh();
    switch (c->GetColumnType()) {
    case ctLookupField: {
        TDataSet* lookup = f->LookupDataSet();
        // A lookup completes only through a drop-down style and with an active lookup data set
        // that has a result field.
        if ((style != iesDataGridEh && style != iesDropDownEh) || !lookup || !lookup->Active() ||
            f->LookupResultField().empty())
            return lcNone;
        return lcLookup;
    }
    // A key list and a plain pick list complete only through the pick list style.
    case ctKeyPickList: return style == iesPickListEh ? lcKeyPick : lcNone;
    case ctPickList: return style == iesPickListEh ? lcPick : lcNone;
    default: return lcNone;
    }
}

bool TCustomDBGridEh::listCellMayChange() {
    // Changing a list cell needs update rights first.
    if (!CanUpdateCurrentRecord()) return false;
    // A lookup field itself is never writable: its key fields are, which
    // its drop-down style already asked.
    TColumnEh* c = nullptr;
    return listCellHere(c) == lcLookup || CanEditModify();
}

// The first item of the column's pick list that is Text (in any letter
// case) or, with Partial, begins with it; a key list offers only the items
// that have keys. -1 when none.
int TCustomDBGridEh::locateInPickList(TColumnEh* c, const std::string& Text, bool Partial) {
    // Compares the first characters of each item with Text, so a partial match counts whole
    // characters, not bytes.
    const TStrings* items = c->PickList();
    int n = items->Count();
    // A key list offers only as many items as it has keys.
    if (c->GetColumnType() == ctKeyPickList) n = std::min(n, c->KeyList()->Count());
    const int want = charCount(Text);
    for (int i = 0; i < n; ++i) {
        const std::string& item = items->Strings(i);
        // Example: Text "ap" against "Apple" compares "Ap" with "ap", ignoring case, and returns
        // that item.
        if (AnsiSameText(Partial ? charPrefix(item, want) : item, Text)) return i;
    }
    return -1;
}

// The lookup entry whose shown text begins with (Partial) or is Text, in
// any letter case; false when none.
bool TCustomDBGridEh::locateLookup(TField* f, const std::string& Text, bool Partial) {
    // Matching ignores letter case; Partial lets the entry only begin with Text.
    TLocateOptions opts = loCaseInsensitive;
    if (Partial) opts |= loPartialKey;
    // A Locate that throws counts as not found.
    try {
        return f->LookupDataSet()->Locate(f->LookupResultField(), Variant(Text), opts);
    } catch (const Exception&) {
        return false;
    }
}

// Shows a list entry found for what was typed or pasted: the lookup's key
// goes into the key fields, a key list's text waits to be written.
void TCustomDBGridEh::showListEntry(TColumnEh* c, ListCell kind, const std::string& entry, int index, int typedChars) {
    TInplaceEdit* ed = InplaceEditor();
    TField* f = c->Field();
    // A lookup writes the entry's key into the key fields at once, and only if it differs from the
    // current value.
    if (kind == lcLookup) {
        TDataSet* lookup = f->LookupDataSet();
        TDataSet* ds = f->DataSet();
        const Variant key = lookup->FieldValues(f->LookupKeyFields());
        if (!VariantsEqual(key, ds->FieldValues(f->KeyFields()))) AssignFieldValues(ds, f->KeyFields(), key);
        // The key is written: nothing of the text is left to write.
        dataLink_->SetModified(false);
        // An open dropped grid moves to the entry's key as well.
        if (droppedGrid_) droppedGrid_->SetKeyValue(key);
    } else {
        dataLink_->SetModified(true);
        // A key list keeps the text pending, to be written as a key by UpdateData; an open pick
        // list shows the entry.
        if (TPopupListboxEh* l = openPickList()) l->SetItemIndex(index);
    }
    editText_ = entry;
    ed->SetText(entry);
    // The typed part stays and the completed rest is selected. Example: "ap" typed, entry "Apple":
    // the selection starts at 2 and covers 3 characters.
    ed->SetSel(typedChars, charCount(entry) - typedChars);
    InvalidateCell(Col(), Row());
}

// A text outside the list, in a column that takes such texts: no key until
// OnNotInList has had its say when the record is written.
void TCustomDBGridEh::completeListCell(TColumnEh* c, ListCell kind, const std::string& wanted,
                                       const std::string& notInList, int typedChars) {
    TField* f = c->Field();
    int index = -1;
    // Lookups search the lookup data set; the other kinds search the pick list and keep the item's
    // index.
    const bool found = kind == lcLookup ? locateLookup(f, wanted, true) : (index = locateInPickList(c, wanted, true)) >= 0;
    // No entry and no OnNotInList: the text is refused and the cell stays as it was.
    if (!found && !c->OnNotInList) return;
    // The record must enter editing before anything changes.
    if (!dataLink_->Edit()) return;
    // A lookup shows the entry's result text, which the Locate left current; a pick list shows its
    // item.
    if (found)
        showListEntry(c, kind,
                      kind == lcLookup ? f->LookupDataSet()->FieldByName(f->LookupResultField())->AsString()
                                       : c->PickList()->Strings(index),
                      index, typedChars);
    else
        showListText(c, kind, notInList, typedChars);
}

void TCustomDBGridEh::showListText(TColumnEh* c, ListCell kind, const std::string& text, int caret) {
    // A lookup's free text empties the key fields; a key list's stays pending.
    if (kind == lcLookup) {
        writeLookupText(c, text, caret);
    } else {
        editText_ = text;
        dataLink_->SetModified(true);
        InplaceEditor()->SetText(text);
        InplaceEditor()->SetSel(caret, 0);
        // An open pick list marks the item equal to the text, or none.
        if (TPopupListboxEh* l = openPickList()) l->SetItemIndex(locateInPickList(c, text, false));
    }
    InvalidateCell(Col(), Row());
}

bool TCustomDBGridEh::completeListText(char32_t& Key) {
    // Control characters other than Backspace are not completed.
    if (Key < 32 && Key != 8) return false;
    TColumnEh* c = nullptr;
    const ListCell kind = listCellHere(c);
    if (kind == lcNone) return false;
    TInplaceEdit* ed = InplaceEditor();
    const char32_t typed = Key;
    const std::string text = ed->GetText();
    const int caret = ed->SelStart();
    // A plain pick list completes what it can and leaves everything else to the editor.
    if (kind == lcPick) {
        // Backspace and characters that continue no item are typed as they are.
        if (typed == 8 || !listCellMayChange()) return false;
        // The text before the caret plus the typed character is what must begin an item; the text
        // after the caret is dropped.
        const std::string wanted = charPrefix(text, caret) + utf8Of(typed);
        const int i = locateInPickList(c, wanted, true);
        // Neither an item nor an edit: the character is typed normally.
        if (i < 0 || !dataLink_->Edit()) return false;
        Key = 0;
        showListEntry(c, kind, c->PickList()->Strings(i), i, charCount(wanted));
        return true;
    }
    // In lookup and key list cells every key is taken here, even when nothing changes.
    Key = 0;
    if (!listCellMayChange()) return true;
    // Backspace: with OnNotInList it removes characters; without it, the text stays an entry and
    // only the selection moves back.
    if (typed == 8) {
        if (c->OnNotInList) {
            // The text is the column's own: one character goes.
            if (caret == 0 || !dataLink_->Edit()) return true;
            // The rest after the caret and its selection stays; the character before the caret
            // goes along with the selection.
            const std::string rest = text.substr(charPrefix(text, caret + ed->SelLength()).size());
            showListText(c, kind, charPrefix(text, caret - 1) + rest, caret - 1);
        } else if (caret > 0) {
            // Example: "Apple" with the caret at 3 selects from 2 to the end, 3 characters, so the
            // next key replaces them.
            ed->SetSel(caret - 1, charCount(text) - caret + 1);
        }
        return true;
    }
    // The text before the caret plus the character must begin an entry.
    const std::string wanted = charPrefix(text, caret) + utf8Of(typed);
    // With OnNotInList, the text after the selection is kept in the free text.
    completeListCell(c, kind, wanted, wanted + text.substr(charPrefix(text, caret + ed->SelLength()).size()),
                     charCount(wanted));
    return true;
}

// Delete in a lookup or key list cell: on the whole text it empties the
// cell (a lookup's key fields become Null); on part of it, only a column
// that takes texts outside its list lets the part go, and the key follows
// the text that is left.
void TCustomDBGridEh::EditorKeyDownFirst(Word& Key, TShiftState Shift) {
    // The editor sees the key first; it may clear the key.
    if (TDBGridInplaceEdit* e = InplaceEditorEh()) e->HandleKeyDown(Key, Shift);
    // Only a plain Delete is handled here.
    if (Key != VK_DELETE || !Shift.Empty()) return;
    TColumnEh* c = nullptr;
    const ListCell kind = listCellHere(c);
    // Only lookup and key list cells; the others delete as usual.
    if (kind != lcLookup && kind != lcKeyPick) return;
    Key = 0;
    // The key is taken even when the record may not change, so nothing is deleted.
    if (!listCellMayChange()) return;
    TInplaceEdit* ed = InplaceEditor();
    TField* f = c->Field();
    const std::string text = ed->GetText();
    const int len = charCount(text), start = ed->SelStart(), sel = ed->SelLength();
    // Nothing to delete in an empty cell.
    if (len == 0) return;
    // The whole text selected empties the cell.
    if (start == 0 && sel == len) {
        if (!dataLink_->Edit()) return;
        // A lookup's key fields become Null and the typing is dropped; a key list's empty text
        // stays pending.
        if (kind == lcLookup) {
            TDataSet* ds = f->DataSet();
            if (!VarIsNull(ds->FieldValues(f->KeyFields()))) AssignFieldValues(ds, f->KeyFields(), Null());
            dataLink_->SetModified(false);
            if (droppedGrid_) droppedGrid_->SetKeyValue(Null());
        } else {
            dataLink_->SetModified(true);
            if (TPopupListboxEh* l = openPickList()) l->SetItemIndex(-1);
        }
        editText_.clear();
        ed->SetText("");
        InvalidateCell(Col(), Row());
        return;
    }
    // Deleting part of the text needs OnNotInList, since the rest may not be an entry.
    if (!c->OnNotInList || !dataLink_->Edit()) return;
    // The selection goes, or without one the character after the caret.
    const int gone = sel > 0 ? sel : (start < len ? 1 : 0);
    // The caret at the end with no selection deletes nothing.
    if (!gone) return;
    // Example: "Apple" with the caret at 1 and no selection keeps "A" + "ple" = "Aple".
    const std::string kept = charPrefix(text, start) + text.substr(charPrefix(text, start + gone).size());
    // A lookup whose remaining text is still an entry writes that entry's key and keeps no pending
    // text.
    if (kind == lcLookup && locateLookup(f, kept, false)) {
        TDataSet* ds = f->DataSet();
        const Variant key = f->LookupDataSet()->FieldValues(f->LookupKeyFields());
        if (!VariantsEqual(key, ds->FieldValues(f->KeyFields()))) AssignFieldValues(ds, f->KeyFields(), key);
        dataLink_->SetModified(false);
        editText_ = kept;
        ed->SetText(kept);
        ed->SetSel(start, 0);
        if (droppedGrid_) droppedGrid_->SetKeyValue(key);
        InvalidateCell(Col(), Row());
        return;
    }
    // Otherwise the rest stays as free text: a lookup's key fields become Null.
    showListText(c, kind, kept, start);
}

// A paste into a lookup or key list cell completes like typing: the text
// before the selection, the clipboard's text and the text after it must
// begin a list entry, unless the column takes texts outside its list.
bool TCustomDBGridEh::EditorPaste(const std::string& Text) {
    TColumnEh* c = nullptr;
    const ListCell kind = listCellHere(c);
    // Other cells: true only when the record may not change, false where the editor is left to
    // paste.
    if (kind != lcLookup && kind != lcKeyPick) return !listCellMayChange();
    // An empty clipboard, or a record that may not change, pastes nothing.
    if (!listCellMayChange() || Text.empty()) return true;
    TInplaceEdit* ed = InplaceEditor();
    const std::string text = ed->GetText();
    const int start = ed->SelStart();
    // The text before the selection, then the pasted text; the caret ends after it.
    const std::string before = charPrefix(text, start) + Text;
    const std::string wanted = before + text.substr(charPrefix(text, start + ed->SelLength()).size());
    // The pasted text is completed like typing, with the same text used as free text.
    completeListCell(c, kind, wanted, wanted, charCount(before));
    return true;
}

void TCustomDBGridEh::writeLookupText(TColumnEh* c, const std::string& text, int caret) {
    // Free text in a lookup: the key fields become Null and the text stays pending for UpdateData.
    TField* f = c->Field();
    TDataSet* ds = f->DataSet();
    // Nulls are written only when the key fields hold a value.
    if (!VarIsNull(ds->FieldValues(f->KeyFields()))) AssignFieldValues(ds, f->KeyFields(), Null());
    editText_ = text;
    dataLink_->SetModified(true);
    InplaceEditor()->SetText(text);
    InplaceEditor()->SetSel(caret, 0);
    if (droppedGrid_) droppedGrid_->SetKeyValue(Null());
}

void TCustomDBGridEh::KeyPress(char32_t& Key) {
    // Enter with the data grid dropped accepts its record.
    if (droppedGrid_ && Key == '\r') {
        CloseUpDataGrid(true);
        Key = 0;
        return;
    }
    // The editor handles the key first and may clear it.
    if (TDBGridInplaceEdit* e = InplaceEditorEh(); e && e->Visible() && EditorMode()) e->HandleKeyPress(Key);
    // A key completed in a list cell goes no further.
    if (completeListText(Key)) return;
    // A read-only column has nothing to type into, so with dghIncSearch the
    // typing seeks a record there at once.
    TColumnEh* col = columnAt(Col());
    // A column is typed into only with dgEditing and a column that allows changes.
    const bool columnEditable = col && col->CanModify(false) && options_.Contains(dgEditing);
    // Typing searches when the column cannot be edited, or, with dghPreferIncSearch, while no
    // editor is showing.
    const bool toSearch =
        optionsEh_.Contains(dghIncSearch) &&
        (!columnEditable || (optionsEh_.Contains(dghPreferIncSearch) && !options_.Contains(dgAlwaysShowEditor) &&
                             !EditorMode()));
    // A running search takes every printable character; a new search starts only on a printable
    // one.
    if (incSearching_ || (toSearch && Key >= 32)) {
        // Control characters end nothing and search nothing.
        if (Key < 32) return;
        // A new search ends by the default timeout; one going on keeps its
        // own (none after the start shortcut).
        const int timeout = incSearching_ ? incSearchTimeout_ : IncSearchDefaultTimeout;
        // A character that matches no record is not added.
        incSearchStep(incSearchText_ + utf8Of(Key), timeout, 0);
        // The character goes to the search, not to the cell.
        Key = 0;
        return;
    }
    // Enter in a changed editor writes the cell at once, after the base's own handling.
    if (Key == '\r' && EditorMode() && dataLink_->Modified()) {
        TCustomGrid::KeyPress(Key);
        UpdateData();
        return;
    }
    // A letter in a number cell is refused in words, as a box refuses it,
    // rather than dropped without a word.
    const TDBGridInplaceEdit* ed = InplaceEditorEh();
    // A cell its parameters forced read-only refuses nothing here.
    const bool forcedReadOnly = ed && ed->ReadOnlyOverridden() && ed->ForcedReadOnly();
    // Printable characters for an editable cell without a key list go to RefuseTypedChar, which
    // may refuse them.
    if (Key >= 32 && columnEditable && !forcedReadOnly && col->KeyList()->Count() == 0 &&
        RefuseTypedChar(col->Field(), Key)) {
        Key = 0;
        return;
    }
    // Everything else goes to the grid base.
    TCustomGrid::KeyPress(Key);
}

// ---- mouse

void TCustomDBGridEh::FrozenSizingHitTest(int X, int Y, int& Offset, int& Position, int& Index, int& State) const {
    // Finds a frozen column's right edge under the pointer in the title rows. On a hit it reports
    // 6 in State, with the edge's position, the offset from it and the column index.
    State = 0;
    Index = -1;
    if (!options_.Contains(dgColumnResize)) return;
    const int lineH = options_.Contains(dgRowLines) ? GridLineWidth() : 0;
    int titleBottom = 0;
    // The title band's height counts the title and special rows with their lines.
    for (int r = 0; r < titleOffset_ && r < RowCount(); ++r) titleBottom += RowHeights(r) + lineH;
    if (Y < 0 || Y >= titleBottom) return;
    const int line = options_.Contains(dgColLines) ? GridLineWidth() : 0;
    // The hot zone is at least 7 pixels wide around the line. Example: a 1-pixel line gives a zone
    // of 7, starting 3 pixels before the edge; an edge at 111 hits from 108 up to 114.
    const int zone = std::max(line, 7);
    const int before = line > 6 ? 0 : (7 - line) / 2;
    int x = 0;
    // Frozen columns start after the indicator.
    for (int c = 0; c < indicatorOffset_; ++c) x += ColWidths(c) + line;
    int overflowing = -1;
    for (int c = indicatorOffset_; c < FixedCols(); ++c) {
        x += ColWidths(c);
        // A frozen column reaching past the grid's width cannot show its right edge.
        if (x > GridWidth()) {
            overflowing = c;
            break;
        }
        // Index is the data column whose right edge is hit.
        if (X >= x - before && X < x - before + zone) {
            State = 6;
            Position = x;
            Offset = x - X;
            Index = c;
            return;
        }
        x += line;
    }
    const int cw = ClientWidth();
    // When the grid fills the client, the overflowing column is sized from the client's right edge
    // instead.
    if (overflowing >= 0 && GridWidth() == cw && X >= cw - before && X < cw) {
        State = 6;
        Position = cw;
        Offset = cw - X;
        Index = overflowing;
    }
}

bool TCustomDBGridEh::OverFrozenSizingLine(int X, int Y) const {
    // Once a frozen column is being sized, the pointer counts as over its line until the drag
    // ends.
    if (GridState() == gsColSizing && sizingFrozen_) return true;
    int ofs, pos, idx, st;
    FrozenSizingHitTest(X, Y, ofs, pos, idx, st);
    return st == 6;
}

// A press that loses the mouse (the focus went elsewhere, a window came up)
// ends without acting: no title click, no sizing, no more auto-scroll.
void TCustomDBGridEh::CancelMode() {
    // The base ends its own mode first; the grid's press and drag state is then cleared.
    TCustomGrid::CancelMode();
    StopAutoScrollTimer();
    if (titlePressCol_ >= 0) InvalidateCell(titlePressCol_, 0);
    titlePressCol_ = -1;
    titlePressed_ = false;
    selectingRect_ = false;
    selectingRows_ = false;
    selectingCols_ = false;
    sizingFrozen_ = false;
    dragPending_ = false;
    rightColDrag_ = false;
    if (traceSizingCol_ >= 0) {
        // A column sized live gets its width back.
        const int col = traceSizingCol_;
        traceSizingCol_ = -1;
        if (col < ColCount()) SetColWidths(col, traceSizingWidth_);
    }
}

bool TCustomDBGridEh::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs) {
    // The base's sizing states are tried first; frozen columns come only when the base finds none.
    const bool r = TCustomGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs);
    if (!r) {
        // A frozen column's title line sizes it; the grid base then carries
        // the drag, its line and the new width as for any other column.
        int st = 0;
        // The hit test fills the base's sizing position and offset directly.
        FrozenSizingHitTest(X, Y, SizingOfs, SizingPos, Index, st);
        if (st == 6) {
            State = gsColSizing;
            return true;
        }
        return false;
    }
    // Rows are sized only over the indicator column.
    if (r && State == gsRowSizing) {
        // Sizing a row needs the pointer in the indicator column.
        if (!indicatorOffset_ || X >= kIndicatorWidth) {
            State = gsNormal;
            return false;
        }
    }
    return r;
}

void TCustomDBGridEh::mouseDownNow(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The mouse down handling: drop-downs close, then sizing, column select zones, the top-left
    // cell, titles and footers are handled before data cells.
    HideTooltip();
    if (droppedGrid_) CloseUpDataGrid(false);
    titlePressCol_ = -1;
    titlePressed_ = false;
    // The press point tells a drag from a click later.
    pressPoint_ = {X, Y};
    // Without active data, the base handles the press alone.
    if (!dataLink_->Active()) {
        TCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    // Any press ends an incremental search.
    StopIncSearch();
    TGridState st;
    int idx, pos, ofs;
    const TGridCoord cell = MouseCoord(X, Y);
    // Sizing is checked before the cell under the pointer is used.
    const bool sizing = CalcSizingState(X, Y, st, idx, pos, ofs);
    // A press that traceSizingPress takes sizes the column live; the base gets no press.
    if (sizing && traceSizingPress(Button, X, Y)) {
        if (CanFocus() && !IsActiveControl()) SetFocus();
        TCustomControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (sizing) {
        // A frozen column's sizing is flagged, so the pointer keeps its sizing shape during the
        // drag.
        sizingFrozen_ = st == gsColSizing && idx < FixedCols();
        TCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    // Outside the cells, the base class sees the press only.
    if (cell.X < 0 || cell.Y < 0) {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    // The grid takes the focus before any of the press is acted on.
    if (CanFocus() && !IsActiveControl()) SetFocus();
    // The column select zone selects whole columns; the current cell's typing is written first.
    if (Button == mbLeft && !Shift.Contains(ssDouble) && OverColumnSelectZone(X, Y)) {
        UpdateData();
        columnSelectPress(cell.X, Shift);
        return;
    }
    // Top-left cell: everything, or nothing when something is selected.
    if (cell.Y < titleOffset_ && cell.X < indicatorOffset_) {
        // The top-left cell selects the whole grid, or clears the current selection.
        if (Button == mbLeft && CanSelectAll()) {
            if (selection_->Kind() != gstNon)
                selection_->Clear();
            else
                selection_->SelectWholeGrid();
        }
        TCustomControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (cell.Y < titleOffset_) {
        // The right button drags columns as the left one does; the press is passed on as a left
        // one.
        if (Button == mbRight && options_.Contains(dgColumnResize) && columnAt(cell.X)) {
            // The right button moves columns as the left one does, but is
            // no title press.
            rightColDrag_ = true;
            TCustomGrid::MouseDown(mbLeft, Shift, X, Y);
            return;
        }
        // The title press is remembered and drawn pressed; MouseUp decides whether it was a click.
        titlePressCol_ = cell.X;
        titlePressed_ = true;
        InvalidateCell(cell.X, cell.Y);
        TCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    const int firstFooter = FirstFooterRow();
    // The separator and the footers take no presses of their own.
    if (firstFooter >= 0 && cell.Y >= firstFooter - 1) {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    // The editor hides before the record moves.
    HideEdit();
    // Whether the press landed on the cell that was already current.
    const bool wasCurrent = cell.X == Col() && cell.Y == Row();
    const int beforeCol = Col();
    TDataSet* ds = dataLink_->DataSet();
    // The rows show the link's buffer, so the pressed row converts into a move from the active
    // record. Example: row 5 with the active record at 2 and one title row moves 5 - 1 - 2 = 2.
    const int distance = cell.Y - titleOffset_ - dataLink_->ActiveRecord();
    // The bookmark before the move anchors Shift ranges.
    const TBookmark before = ds->GetBookmark();
    if (distance) {
        UpdateData();
        ds->MoveBy(distance);
    }
    // A left press on a selected cell, without Shift, waits to see whether it turns into a drag.
    if (autoDragPress_ && Button == mbLeft && !Shift.Contains(ssShift) &&
        selection_->DataCellSelected(cell.X >= indicatorOffset_ ? cell.X - indicatorOffset_ : -1, ds->GetBookmark())) {
        // A press on the selection drags it on the next move.
        if (cell.X >= indicatorOffset_) moveToColumn(cell.X);
        dragPending_ = true;
        return;
    }
    const bool onIndicator = cell.X < indicatorOffset_;
    // With multi-select, the indicator (or any cell in row selection) selects records.
    if (options_.Contains(dgMultiSelect) && (onIndicator || options_.Contains(dgRowSelect))) {
        if (Button == mbLeft && allowedSelections_.Contains(gstRecordBookmarks)) recordPress(Shift, before);
    } else if (!onIndicator) {
        // Other presses go to cellPress with the cell that was current before the move.
        cellPress(Button, Shift, cell.X, {beforeCol - indicatorOffset_, before});
    }
    // Indicator presses keep the current column.
    if (cell.X >= indicatorOffset_) moveToColumn(cell.X);
    if (Button == mbLeft) {
        TColumnEh* c = columnAt(Col());
        const TColumnEhValueType t = c ? c->GetColumnType() : ctCommon;
        // The editor may open on a click on the current cell, or always with dgAlwaysShowEditor or
        // edit buttons; never on a double click or with a selection.
        const bool editorMay =
            cell.X >= indicatorOffset_ && !Shift.Contains(ssDouble) && selection_->Kind() == gstNon &&
            (wasCurrent || options_.Contains(dgAlwaysShowEditor) || (c && c->AlwaysShowEditButton()));
        // A single click steps a check box or image cell, unless the column steps them on double
        // clicks.
        if ((t == ctCheckboxes || t == ctKeyImageList) && !c->DblClickNextVal() && cell.X >= indicatorOffset_ &&
            !Shift.Contains(ssDouble))
            c->SetNextFieldValue(1);
        // A press on the cell's buttons shows the editor and goes to its
        // button under the point.
        else if (!(editorMay && pressCellButton(X, Y)) && (wasCurrent || options_.Contains(dgAlwaysShowEditor)) &&
                 !Shift.Contains(ssDouble) && selection_->Kind() == gstNon)
            ShowEditor();
    }
    // The base control always sees the press last.
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomDBGridEh::MouseMove(TShiftState Shift, int X, int Y) {
    // A press handed to the editor's button stays the button's.
    if (TDBGridInplaceEdit* ed = InplaceEditorEh(); ed && ed->ButtonHeld()) {
        // Coordinates become the editor's own.
        ed->ButtonMouseMove(Shift, X - ed->Left(), Y - ed->Top());
        return;
    }
    // While a button or Ctrl is held, or the mouse is captured, no tooltip shows.
    if (Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle) || Shift.Contains(ssCtrl) ||
        MouseCapture()) {
        HideTooltip();
    } else if ((!tipWindow_ || !tipWindow_->Visible() || !PtInRect(tipCell_, TPoint{X, Y})) &&
               !PtInRect(pendingTipCell_, TPoint{X, Y})) {
        std::string text;
        TRect cell;
        TPoint at;
        // A tooltip shows only when the pointer has left the tip's cell and no hint is waiting for
        // that cell.
        if (CellTooltipAt(X, Y, text, cell, at)) {
            // Cut-off texts follow the pointer at once from cell to cell; a
            // title's own hint waits the application's hint pause, as every
            // other hint of the program does.
            const TGridCoord mc = MouseCoord(X, Y);
            TColumnEh* col = columnAt(mc.X);
            const bool ownHint = titleRow_ && mc.Y == 0 && col && !col->Title()->Hint().empty();
            // Only a title's own hint waits; a cut-off text shows at once.
            const int pause = ownHint ? Application->HintPause() : 0;
            if (pause > 0) {
                HideTooltip();
                // The hint timer is made on first use and fires once per wait.
                if (!tipTimer_) {
                    tipTimer_ = new TTimer(this);
                    tipTimer_->SetEnabled(false);
                    tipTimer_->OnTimer = [this](TObject*) {
                        tipTimer_->SetEnabled(false);
                        // The pending cell is cleared before showing, so MouseMove does not wait
                        // again over the same cell.
                        const TRect cellNow = pendingTipCell_;
                        pendingTipCell_ = TRect{};
                        showTooltip(pendingTipText_, cellNow, pendingTipAt_);
                    };
                }
                pendingTipText_ = text;
                pendingTipCell_ = cell;
                pendingTipAt_ = at;
                tipTimer_->SetInterval(pause);
                tipTimer_->SetEnabled(true);
            } else {
                showTooltip(text, cell, at);
            }
        } else {
            HideTooltip();
        }
    }
    // A press on the selection that then moves starts a drag and nothing else.
    if (dragPending_) {
        dragPending_ = false;
        BeginDrag(true);
        return;
    }
    // Live column sizing follows the pointer.
    if (traceSizingCol_ >= 0) {
        traceSizingMove(X);
        TCustomControl::MouseMove(Shift, X, Y);
        return;
    }
    // A column selection grows with the pointer.
    if (selectingCols_ && Shift.Contains(ssLeft) && dataLink_->Active()) {
        columnSelectMove(X, Y);
        TCustomControl::MouseMove(Shift, X, Y);
        return;
    }
    // A title press that moves more than 3 pixels sideways is a column drag.
    if (titlePressed_ && titlePressCol_ >= 0 && options_.Contains(dgColumnResize) && std::abs(X - pressPoint_.X) > 3) {
        // The press turned into a column drag: no title click follows.
        titlePressed_ = false;
        InvalidateCell(titlePressCol_, 0);
    }
    if (selectingRows_ && Shift.Contains(ssLeft) && dataLink_->Active()) {
        // The pointer is clamped into the client width, so a drag beyond the side edges still
        // names a row.
        const TGridCoord cell = MouseCoord(std::max(0, std::min(X, ClientWidth() - 1)), Y);
        const int firstFooter = FirstFooterRow();
        const int dataRow = cell.Y - titleOffset_;
        // Only data rows that hold a record, and not the current one, move the cursor.
        if (cell.Y >= titleOffset_ && (firstFooter < 0 || cell.Y < firstFooter - 1) && dataRow >= 0 &&
            dataRow < dataLink_->RecordCount() && dataRow != dataLink_->ActiveRecord()) {
            dataLink_->DataSet()->MoveBy(dataRow - dataLink_->ActiveRecord());
            dragRowsTo(dataLink_->DataSet()->GetBookmark());
        }
        lastMouse_ = {X, Y};
        const TRect area = DataAreaRect();
        // Inside the data area the timer stops; outside it, one scroll runs at once and the timer
        // takes over.
        if (Y >= area.Top && Y < area.Bottom)
            StopAutoScrollTimer();
        else if (!AutoScrollTimerOn())
            SelectionAutoScroll();
        TCustomControl::MouseMove(Shift, X, Y);
        return;
    }
    if (selectingRect_ && Shift.Contains(ssLeft) && dataLink_->Active()) {
        // Only data cells that hold a record move the rectangle's corner.
        const TGridCoord cell = MouseCoord(X, Y);
        const int firstFooter = FirstFooterRow();
        if (cell.X >= indicatorOffset_ && cell.Y >= titleOffset_ && (firstFooter < 0 || cell.Y < firstFooter - 1) &&
            cell.Y - titleOffset_ < dataLink_->RecordCount()) {
            // The current cell follows the pointer and the rectangle's far
            // corner with it, as when the grid scrolls on by itself.
            if (const int distance = cell.Y - titleOffset_ - dataLink_->ActiveRecord()) {
                UpdateData();
                dataLink_->DataSet()->MoveBy(distance);
            }
            if (cell.X != Col()) moveToColumn(cell.X);
            // The far corner follows the pointer's cell.
            selection_->Rect()->Select(cell.X - indicatorOffset_, dataLink_->DataSet()->GetBookmark(), true);
        }
        // Beyond the data cells the rectangle goes on growing by itself.
        lastMouse_ = {X, Y};
        const TRect area = DataAreaRect();
        // The rectangle grows by itself only while the pointer is outside the data area.
        if (PtInRect(area, lastMouse_))
            StopAutoScrollTimer();
        else if (!AutoScrollTimerOn())
            SelectionAutoScroll();
        TCustomControl::MouseMove(Shift, X, Y);
        return;
    }
    TCustomGrid::MouseMove(Shift, X, Y);
    updateMouseCursor(X, Y);
}

void TCustomDBGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A release of the editor's held button goes to the editor.
    if (TDBGridInplaceEdit* ed = InplaceEditorEh(); ed && ed->ButtonHeld() && Button == mbLeft) {
        ed->ButtonMouseUp(Button, Shift, X - ed->Left(), Y - ed->Top());
        return;
    }
    // A right-button column drag ends as a left release.
    if (rightColDrag_ && Button == mbRight) {
        rightColDrag_ = false;
        SetMouseCapture(false);
        // The replayed release runs the left-button path, including a column move.
        MouseUp(mbLeft, Shift, X, Y);
        // A right click that moved nothing still asks for the column's menu.
        if (std::abs(X - pressPoint_.X) <= 3)
            if (TColumnEh* c = columnPopupAt(X, Y)) popupColumnMenu(c, X, Y);
        return;
    }
    // The press state is read before it is cleared below.
    const int titleCol = titlePressCol_;
    const bool pressed = titlePressed_;
    const bool selectedCols = selectingCols_;
    titlePressCol_ = -1;
    titlePressed_ = false;
    selectingRect_ = false;
    selectingRows_ = false;
    selectingCols_ = false;
    sizingFrozen_ = false;
    // Every release stops scrolling by itself.
    StopAutoScrollTimer();
    if (traceSizingCol_ >= 0) {
        // The column has its width already.
        traceSizingCol_ = -1;
        updateMouseCursor(X, Y);
        return;
    }
    // A right release that shows a column's menu ends here.
    if (Button == mbRight && columnPopupRelease(Shift, X, Y)) return;
    // A press on the selection that never moved was a click.
    if (dragPending_) {
        // The press on the selection was a click after all.
        dragPending_ = false;
        if (Shift.Contains(ssCtrl) && options_.Contains(dgRowSelect))
            bookmarks_->SetCurrentSelected(!bookmarks_->CurrentSelected());
        else if (optionsEh_.Contains(dghClearSelection))
            selection_->Clear();
    }
    // A column selection release has no click to report.
    if (selectedCols) {
        TCustomGrid::MouseUp(Button, Shift, X, Y);
        return;
    }
    TCustomGrid::MouseUp(Button, Shift, X, Y);
    const TGridCoord cell = MouseCoord(X, Y);
    // A title press ends here, whether it was a click or not.
    if (titleCol >= 0) {
        InvalidateCell(titleCol, 0);
        // A click is a left release on the same title that was pressed, with no drag in between.
        if (pressed && Button == mbLeft && cell.X == titleCol && cell.Y >= 0 && cell.Y < titleOffset_) {
            TColumnEh* c = columnAt(titleCol);
            if (c && c->Title()->TitleButton()) {
                bool enabled = true;
                // OnCheckButton may turn the button off for this click.
                if (OnCheckButton) OnCheckButton(this, titleCol - indicatorOffset_, c, enabled);
                if (enabled) {
                    // Ctrl keeps the other sort marks; that change is reported when Ctrl is
                    // released (see KeyUp).
                    if (optionsEh_.Contains(dghAutoSortMarking)) {
                        stepSortMarker(c, Shift.Contains(ssCtrl));
                        if (Shift.Contains(ssCtrl))
                            ctrlTitleClick_ = true;
                        else
                            SortMarkingChanged();
                    }
                    TitleBtnClick(titleCol - indicatorOffset_, c);
                }
            }
            // Every title click is reported, button or not.
            TitleClick(c);
        }
        return;
    }
    // Cell clicks come only from data rows; the separator and the footers are skipped.
    if (Button == mbLeft && dataLink_->Active() && cell.Y >= titleOffset_ && cell.X >= indicatorOffset_) {
        const int firstFooter = FirstFooterRow();
        if (firstFooter < 0 || cell.Y < firstFooter - 1) CellClick(columnAt(Col()));
    }
}

void TCustomDBGridEh::DblClick() {
    TColumnEh* c = columnAt(Col());
    // Double clicks step to the next value only in columns that step on double clicks and have
    // value lists.
    if (c && c->DblClickNextVal()) {
        const TColumnEhValueType t = c->GetColumnType();
        if (t == ctCheckboxes || t == ctKeyImageList || t == ctPickList || t == ctKeyPickList) c->SetNextFieldValue(1);
    }
    TCustomGrid::DblClick();
}

bool TCustomDBGridEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    // While the editor's drop-down is open the wheel moves nothing.
    if (TDBGridInplaceEdit* e = InplaceEditorEh(); e && e->DroppedDown()) return true;
    // The wheel moves records through moveRecordBy, so the same append and cancel rules apply.
    return TDBGridRows::Wheel(*this, *dataLink_, Shift, WheelDelta, MousePos, [this](int d) { moveRecordBy(d, {}); });
}

void TCustomDBGridEh::TimedScroll(bool Left, bool Right, bool Up, bool Down) {
    // Timed scrolling moves the cursor by one record or column per tick.
    if (!dataLink_->Active()) return;
    if (Up) moveRecordBy(-1, {});
    if (Down) moveRecordBy(1, {});
    // Never into the fixed band or past the last column.
    if (Left && Col() > FixedCols()) moveToColumn(Col() - 1);
    if (Right && Col() < ColCount() - 1) moveToColumn(Col() + 1);
}

void TCustomDBGridEh::ScrollBarChanged(TScrollBarKind Kind, TScrollCode Code, int Pos) {
    // Only the vertical bar moves records; the horizontal one scrolls columns through the base.
    if (Kind != sbVertical || !dataLink_->Active()) {
        TCustomGrid::ScrollBarChanged(Kind, Code, Pos);
        return;
    }
    if (CanFocus() && !IsActiveControl()) SetFocus();
    TDataSet* ds = dataLink_->DataSet();
    UpdateData();
    // A thumb drag moves records only when the bar tracks, or the base's thumb tracking is on;
    // otherwise only the release moves them.
    const bool thumb = Code == scPosition || (Code == scTrack && (vertScrollBar_->Tracking() ||
                                                                  TCustomGrid::Options().Contains(goThumbTracking)));
    // Line and page codes move through MoveByScrollBar; a thumb that is not handled there goes by
    // position.
    if (!TDBGridRows::MoveByScrollBar(ds, Code, -1, 1, VisibleDataRowCount()) && thumb) {
        // With record numbers, the position is the record number minus 1; without them, only the
        // ends count (0 and 4, see UpdateScrollBar).
        if (sumList_->IsSequenced())
            sumList_->SetRecNo(Pos + 1);
        else if (Pos <= 0)
            ds->First();
        else if (Pos >= 4)
            ds->Last();
    }
    UpdateScrollBar();
}

// Frozen columns are never dragged.
bool TCustomDBGridEh::BeginColumnDrag(int& Origin, int& Destination, TPoint) { return Origin >= FixedCols(); }

// Nor can another column be dropped into them.
bool TCustomDBGridEh::CheckColumnDrag(int& Origin, int& Destination, TPoint) { return Destination >= FixedCols(); }

void TCustomDBGridEh::ColumnMoved(int FromIndex, int ToIndex) {
    // A column drag is no title click.
    titlePressCol_ = -1;
    const bool was = inLayout_;
    // The collection's reorder must not lay out the grid; only the title tree is rebuilt and the
    // grid repaints.
    inLayout_ = true;
    columns_->Items(FromIndex - indicatorOffset_)->SetIndex(ToIndex - indicatorOffset_);
    inLayout_ = was;
    // The tree follows the new column order.
    buildTitleTree();
    if (OnColumnMoved) OnColumnMoved(this, FromIndex - indicatorOffset_, ToIndex - indicatorOffset_);
    Invalidate();
}

void TCustomDBGridEh::ColWidthsChanged() {
    // Widths set by the layout itself are skipped; only sizing done by the user is written back.
    if (!inLayout_ && columns_) {
        const bool was = inLayout_;
        inLayout_ = true;
        // A column sized past its MinWidth or MaxWidth shows the width it
        // keeps, not the one dragged.
        for (int i = 0; i < columns_->Count(); ++i) {
            // Example: MaxWidth 100 with a column dragged to 140 shows 100.
            TColumnEh* c = columns_->Items(i);
            int w = ColWidths(i + indicatorOffset_);
            if (w <= 0) continue;
            if (c->MaxWidth() > 0 && w > c->MaxWidth()) w = c->MaxWidth();
            if (c->MinWidth() > 0 && w < c->MinWidth()) w = c->MinWidth();
            if (w != ColWidths(i + indicatorOffset_)) SetColWidths(i + indicatorOffset_, w);
        }
        inLayout_ = was;
        // Write-back happens only with active data or stored columns, and only when the layout can
        // be taken; it lays out at the ScopeExit.
        if ((dataLink_->Active() || columns_->HasStoredColumns()) && AcquireLayoutLock()) {
            // The user's sizing writes the widths back to the columns; while
            // the widths are fitted, the sized column's share changes and
            // its neighbour (or, with dghResizeWholeRightPart, every fitted
            // column right of it) gives or takes the difference, so the
            // columns still fill the grid once it is laid out again.
            ScopeExit relayout([this] { EndLayout(); });
            // Hidden and unchanged columns keep their widths and shares.
            for (TColumnEh* c : VisibleColumns()) {
                const int w = ColWidths(DataToRawColumn(c->Index()));
                if (w <= 0 || w == c->Width()) continue;
                if (!autoFitColWidths_)
                    c->SetWidth(w);
                else if (optionsEh_.Contains(dghResizeWholeRightPart))
                    ResizeRightPart(c);
                else if (c->AutoFitColWidth())
                    autoFitColumnSized(c, w);
                else
                    c->SetWidth(w);
            }
        }
        // The handler hears of every sizing by the user.
        if (OnColWidthsChanged) OnColWidthsChanged(this);
    }
    TCustomGrid::ColWidthsChanged();
}

void TCustomDBGridEh::autoFitColumnSized(TColumnEh* Column, int GridWidth) {
    // Example: share 100, width 120, dragged to 180: the share becomes 150, and the next visible
    // column's share drops by 50 (not below 0).
    const int old = Column->AutoFitBaseWidth;
    if (Column->Width() > 0) Column->AutoFitBaseWidth = mulDiv(old, GridWidth, Column->Width());
    std::vector<TColumnEh*> vis = VisibleColumns();
    auto it = std::find(vis.begin(), vis.end(), Column);
    // The last visible column has no neighbour to give or take the difference.
    if (it != vis.end() && it + 1 != vis.end())
        (*(it + 1))->AutoFitBaseWidth = std::max(0, (*(it + 1))->AutoFitBaseWidth + old - Column->AutoFitBaseWidth);
}

void TCustomDBGridEh::ChangeScale(int M, int D) {
    // No scaling for equal factors or a zero divisor.
    if (M == D || D == 0) return;
    // Font sizes scale by M/D, rounded half away from zero.
    const auto scale = [M, D](TFont* f) { f->SetSize(mulDiv(f->Size(), M, D)); };
    // All the changes below lay out once, at the ScopeExit.
    BeginLayout();
    ScopeExit relayout([this] { EndLayout(); });
    // Fonts that follow the grid's own font are scaled through it, not here.
    if (!ParentFont()) {
        // The title font takes the grid font's scaled size, not its own.
        titleFont_->SetSize(mulDiv(Font()->Size(), M, D));
        scale(footerFont_.get());
    }
    // Each width is what the running total of the widths scales to, less
    // the columns before it, so rounding never adds up along the row.
    int unscaled = 0, scaled = 0;
    // Only fonts the column assigned itself are scaled; the others follow their parents.
    for (int i = 0; i < columns_->Count(); ++i) {
        TColumnEh* c = columns_->Items(i);
        if (c->assigned(TColumnEh::avFont)) scale(c->Font());
        if (c->assigned(TColumnEh::avTitleFont)) scale(c->Title()->Font());
        if (c->Footer()->FontAssigned()) scale(c->Footer()->Font());
        for (int k = 0; k < c->Footers()->Count(); ++k)
            if (c->Footers()->Items(k)->FontAssigned()) scale(c->Footers()->Items(k)->Font());
        unscaled += c->Width();
        // Example: widths 33, 33, 34 at 3/2: the running totals scale to 50, 99 and 150, so the
        // widths become 50, 49 and 51.
        const int total = mulDiv(unscaled, M, D);
        c->SetWidth(total - scaled);
        scaled = total;
    }
}

void TCustomDBGridEh::ResizeRightPart(TColumnEh* Column) {
    // b is the width the user dragged to, w the width the column had. Example: 100 dragged to 140
    // with 300 of fitted columns to the right: each share scales by 260/300.
    const int b = ColWidths(DataToRawColumn(Column->Index()));
    const int w = Column->Width();
    if (Column->AutoFitColWidth()) {
        if (w > 0) Column->AutoFitBaseWidth = mulDiv(Column->AutoFitBaseWidth, b, w);
    } else {
        Column->SetWidth(b);
    }
    // Only fitted visible columns right of the sized one give or take.
    std::vector<TColumnEh*> right;
    int s = 0;
    for (TColumnEh* c : VisibleColumns())
        if (c->Index() > Column->Index() && c->AutoFitColWidth()) {
            right.push_back(c);
            s += c->Width();
        }
    // No fitted columns to the right: nothing to rebalance.
    if (s <= 0) return;
    // Each share stays at least 1, so a column is never squeezed to nothing.
    for (TColumnEh* c : right) c->AutoFitBaseWidth = std::max(1, mulDiv(c->AutoFitBaseWidth, s + w - b, s));
}

void TCustomDBGridEh::RowHeightsChanged() {
    // Only a data row sized by the user sets the row height; changes made by the layout are
    // skipped.
    if (!inLayout_ && rowSizingAllowed_ && Row() >= titleOffset_) {
        // A sized data row sets the height of every row.
        const int h = RowHeights(Row());
        // The new height replaces the line count, and every row takes it.
        if (h > 0 && h != dataRowHeight_) {
            rowHeight_ = h;
            rowLines_ = 0;
            LayoutChanged();
        }
    }
    TCustomGrid::RowHeightsChanged();
}

void TCustomDBGridEh::ClientResized() {
    TCustomGrid::ClientResized();
    // Nothing during a layout, during an update lock, or before the data link exists.
    if (inLayout_ || !dataLink_ || updateLock_) return;
    // Fitted widths depend on the client width, so a resize lays out again.
    if (autoFitColWidths_) {
        LayoutChanged();
        return;
    }
    // Otherwise only the rows change: they must all fit the new height.
    UpdateRowCount();
    UpdateActive();
    UpdateScrollBar();
    Invalidate();
}

void TCustomDBGridEh::DoEnter() {
    // Row selection draws the focus only while focused, so the rows repaint.
    if (options_.Contains(dgRowSelect)) Invalidate();
    TCustomGrid::DoEnter();
}

void TCustomDBGridEh::DoExit() {
    // Leaving closes tooltips and drop-downs.
    HideTooltip();
    if (droppedGrid_) CloseUpDataGrid(false);
    // Focus that goes to the cell's editor does not count as leaving.
    const bool toEditor = InplaceEditor() && InplaceEditor()->Focused();
    if (!toEditor && dataLink_->Active()) {
        TDataSet* ds = dataLink_->DataSet();
        // A failed post keeps the focus in the grid.
        ScopeExit refused([&] {
            if (CanFocus()) SetFocus();
        });
        // An untouched new record is cancelled with dgCancelOnExit; otherwise the record is
        // written.
        if (options_.Contains(dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified() && !dataLink_->Modified())
            ds->Cancel();
        else
            dataLink_->UpdateDataPublic();
        // Written: the focus may go.
        refused.Dismiss();
    }
    // Leaving ends any search.
    StopIncSearch();
    if (options_.Contains(dgRowSelect)) Invalidate();
    TCustomGrid::DoExit();
}

void TCustomDBGridEh::FontChanged() {
    // The base updates the grid's font first.
    TCustomGrid::FontChanged();
    // The font copies and column fonts below lay out once, at the ScopeExit.
    BeginLayout();
    ScopeExit restore([&] { EndLayout(); });
    // Still ParentFont here only when the font came from the parent: a font
    // set on the grid itself has turned ParentFont off before this runs.
    if (ParentFont() && titleFont_) {
        copyingParentFont_ = true;
        ScopeExit copied([&] { copyingParentFont_ = false; });
        titleFont_->Assign(Font());
        footerFont_->Assign(Font());
    }
    // Columns without fonts of their own take the new one.
    for (int i = 0; columns_ && i < columns_->Count(); ++i) columns_->Items(i)->RefreshDefaultFont();
}

void TCustomDBGridEh::ColorChanged() {
    TCustomGrid::ColorChanged();
    // With parentColor_ on, the footers follow the grid's colour.
    if (parentColor_) footerColor_ = Color();
    Invalidate();
}

// Repaints the whole grid, not just the selected cells.
void TCustomDBGridEh::invalidateSelectionArea() { Invalidate(); }

// ================================================================ painting

bool TCustomDBGridEh::IsCellHighlighted(int DataCol, TGridDrawState State, bool rowSelected) {
    // Cells of a selected row are always highlighted.
    if (rowSelected) return true;
    if (!State.Contains(gdSelected)) return false;
    // While an update lock is held outside a layout bracket (as during auto-scroll), the current
    // cell is not highlighted.
    if (updateLock_ > 0 && layoutLock_ == 0) return false;
    // The current cell shows only while the grid is focused or dgAlwaysShowSelection is set.
    const bool focused = IsActiveControl() || options_.Contains(dgAlwaysShowSelection);
    if (!focused) return false;
    if (options_.Contains(dgRowSelect)) return true;
    if (optionsEh_.Contains(dghRowHighlight)) return true;
    // Without row highlighting, the current cell is highlighted only with dghHighlightFocus and no
    // open editor.
    return !EditorMode() && optionsEh_.Contains(dghHighlightFocus);
}

void TCustomDBGridEh::Paint() { PaintTo(Canvas()); }

// Paints every visible cell and the grid lines on c. The rows all fit the
// client area (the link's buffer is what shows), so only columns scroll.
void TCustomDBGridEh::PaintTo(TCanvas* c) {
    // DrawCell and the default drawing routines use this canvas while PaintTo runs; the Restore
    // guard clears it afterwards.
    paintCanvas_ = c;
    struct Restore {
        TCanvas*& p;
        ~Restore() { p = nullptr; }
    } restore{paintCanvas_};
    // Only cells that start inside the client area are painted.
    const TRect client = ClientRect();
    // lwH is the vertical lines' width between columns; lwV is the horizontal lines' width between
    // rows.
    const int lwH = options_.Contains(dgColLines) ? GridLineWidth() : 0;
    const int lwV = options_.Contains(dgRowLines) ? GridLineWidth() : 0;
    // Column origins.
    struct Span {
        int index, left, right;
    };
    // Fixed columns first, then the scrolling ones from LeftCol on.
    std::vector<Span> cols;
    int x = 0;
    for (int i = 0; i < ColCount() && x < client.Right; ++i) {
        // At the first scrolling column, the walk jumps to the first one on screen.
        if (i == FixedCols()) i = std::max(i, LeftCol());
        if (i >= ColCount()) break;
        const int w = ColWidths(i);
        // Negative widths are hidden columns; they take no line either.
        if (w < 0) continue;
        cols.push_back({i, x, x + w});
        x += w + lwH;
    }
    const int gridRight = x;
    std::vector<Span> rows;
    int y = 0;
    // Rows go the same way: fixed rows, then from TopRow on.
    for (int r = 0; r < RowCount() && y < client.Bottom; ++r) {
        if (r == FixedRows()) r = std::max(r, TopRow());
        if (r >= RowCount()) break;
        const int h = RowHeights(r);
        // Negative heights are skipped like hidden columns.
        if (h < 0) continue;
        rows.push_back({r, y, y + h});
        y += h + lwV;
    }
    const int gridBottom = y;
    const int firstFooter = FirstFooterRow();
    // The separator row lies just above the first footer.
    const int sepRow = firstFooter >= 0 ? firstFooter - 1 : -1;
    const TColor fixedLine = flat_ ? clGray : clBlack;
    TColor dataLine = clSilver;
    // Data lines are grey on a silver background, so they stay visible.
    if (ColorToRGB(Color()) == clSilver) dataLine = clGray;

    // Background beyond the cells.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // Space right of and below the cells takes the grid's colour.
    if (gridRight < client.Right) c->FillRect({gridRight, 0, client.Right, client.Bottom});
    if (gridBottom < client.Bottom) c->FillRect({0, gridBottom, gridRight, client.Bottom});

    for (const Span& rs : rows) {
        for (const Span& cs : cols) {
            TRect r{cs.left, rs.left, cs.right, rs.right};
            TGridDrawState st;
            // The fixed band is the fixed rows and columns, frozen columns included.
            if (cs.index < FixedCols() || rs.index < FixedRows()) st << gdFixed;
            if (cs.index == Col() && rs.index == Row()) st << gdFocused;
            // A cell inside the base's selection rectangle gets gdSelected.
            const TGridRect sel = TCustomGrid::Selection();
            if (cs.index >= sel.Left && cs.index <= sel.Right && rs.index >= sel.Top && rs.index <= sel.Bottom)
                st << gdSelected;
            // The separator has no content: only its colour shows what is selected.
            if (rs.index == sepRow) {
                // The row between records and footers is data area (its
                // indicator too, unless frozen cells are raised) and shows
                // what is selected as the footers do.
                const bool indicator = cs.index < indicatorOffset_;
                const TDBGridEhSelectionType kind = selection_->Kind();
                TColumnEh* col = indicator ? nullptr : columnAt(cs.index);
                TColor bg = indicator && optionsEh_.Contains(dghFrozen3D) ? FixedColor() : Color();
                if (indicator && kind == gstAll && dataLink_->Active())
                    bg = kSelectedRowColor;
                else if (col && (kind == gstAll || (kind == gstColumns && selection_->Columns()->Contains(col))))
                    bg = clHighlight;
                c->Brush()->SetColor(bg);
                c->FillRect(r);
                continue;
            }
            // Every other cell is painted by DrawCell.
            DrawCell(cs.index, rs.index, r, st);
        }
    }
    // The upper title cells' marks hold for one paint.
    headTree_->DoForAllNode([](TCustomDBGridEh*, THeadTreeNode* n) { n->Drawn = false; }, this);
    // Grid lines: black in the fixed band, silver among the data; the footer
    // band gets a line above it.
    c->Pen()->SetStyle(psSolid);
    // One-pixel lines are drawn after the cells, so cells never cover them.
    c->Pen()->SetWidth(1);
    // No column lines without dgColLines.
    for (const Span& cs : cols) {
        if (!lwH) break;
        const bool fixed = cs.index < FixedCols();
        for (const Span& rs : rows) {
            const bool fixedRow = rs.index < FixedRows();
            c->Pen()->SetColor(fixed || fixedRow ? fixedLine : dataLine);
            // Upper title cells spanning this column's right edge keep their
            // ground: the line starts below them.
            const int top = rs.index == 0 && titleRow_ && cs.index >= indicatorOffset_
                                ? titleColLineTop(cs.index - indicatorOffset_, {cs.left, rs.left, cs.right, rs.right})
                                : rs.left;
            // A vertical line runs through the row's line as well.
            c->MoveTo(cs.right, top);
            c->LineTo(cs.right, rs.right + lwV);
        }
    }
    // No row lines without dgRowLines, and none below the separator.
    for (const Span& rs : rows) {
        if (!lwV) break;
        if (rs.index == sepRow) continue;
        for (const Span& cs : cols) {
            const bool fixed = cs.index < FixedCols() || rs.index < FixedRows();
            c->Pen()->SetColor(fixed ? fixedLine : dataLine);
            c->MoveTo(cs.left, rs.right);
            c->LineTo(cs.right + lwH, rs.right);
        }
    }
    // The footers get one line above them, across the whole grid.
    if (firstFooter >= 0) {
        for (const Span& rs : rows)
            if (rs.index == firstFooter) {
                c->Pen()->SetColor(fixedLine);
                c->MoveTo(0, rs.left - 1);
                c->LineTo(gridRight, rs.left - 1);
            }
    }
    // The current row's focus rectangle with row selection.
    if ((options_.Contains(dgRowSelect) || optionsEh_.Contains(dghRowHighlight)) && IsActiveControl() &&
        dataLink_->Active()) {
        // The focus rectangle spans the current row from the first data column to the last column
        // painted.
        for (const Span& rs : rows)
            if (rs.index == Row() && !cols.empty()) {
                // Starts at the first column painted, then at the first data column found.
                int left = cols.front().left;
                for (const Span& cs : cols)
                    if (cs.index >= indicatorOffset_) {
                        left = cs.left;
                        break;
                    }
                c->DrawFocusRect({left, rs.left, cols.back().right, rs.right});
            }
    }
}

void TCustomDBGridEh::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    // Outside PaintTo, the grid's own canvas is used.
    TCanvas* c = paintCanvas_ ? paintCanvas_ : Canvas();
    // Special rows are the last specRows_ rows of the fixed band, below the title.
    if (ARow < titleOffset_ && ARow >= titleOffset_ - specRows_) {
        DrawSpecialRowCell(c, ACol, ARect, AState);
        return;
    }
    // The title row: the indicator's title is empty, data columns draw their titles.
    if (ARow < titleOffset_) {
        if (ACol < indicatorOffset_) {
            c->Brush()->SetColor(FixedColor());
            c->FillRect(ARect);
            if (optionsEh_.Contains(dghFixed3D)) {
                TRect r = ARect;
                c->DrawEdge(r, BDR_RAISEDINNER, BF_RECT);
            }
            return;
        }
        drawTitleCell(c, ACol, ARect, AState);
        return;
    }
    // Footer rows are numbered from 0 for their columns.
    const int firstFooter = FirstFooterRow();
    if (firstFooter >= 0 && ARow >= firstFooter) {
        drawFooterCell(c, ACol, ARow - firstFooter, ARect, AState);
        return;
    }
    // The indicator shows the record state in its row.
    if (ACol < indicatorOffset_) {
        drawIndicator(c, ARect, ARow - titleOffset_);
        return;
    }
    drawDataCell(c, ACol, ARow, ARect, AState);
}

// dataRow is the row within the link's buffer.
void TCustomDBGridEh::drawIndicator(TCanvas* c, const TRect& r, int dataRow) {
    bool rowSelected = false;
    // Rows below the last record hold no record.
    const bool hasRecord = dataLink_->Active() && dataRow < dataLink_->RecordCount();
    // Reading a row's bookmark needs the link's active record on that row; the ScopeExit moves it
    // back.
    if (hasRecord && options_.Contains(dgMultiSelect) && selection_->Kind() != gstNon) {
        const int saved = dataLink_->ActiveRecord();
        dataLink_->SetActiveRecord(dataRow);
        ScopeExit back([&] { dataLink_->SetActiveRecord(saved); });
        // Column -1 asks whether the whole record is selected.
        rowSelected = selection_->DataCellSelected(-1, dataLink_->DataSet()->GetBookmark());
    } else if (dataLink_->Active()) {
        // Rows without a record belong to everything selected.
        rowSelected = selection_->Kind() == gstAll;
    }
    c->Brush()->SetStyle(bsSolid);
    // Selected rows take the selection colour, others the fixed colour.
    c->Brush()->SetColor(rowSelected ? kSelectedRowColor : FixedColor());
    c->FillRect(r);
    if (optionsEh_.Contains(dghFixed3D)) {
        TRect e = r;
        c->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
    }
    // The state glyph shows only on the current record's row.
    if (!hasRecord || dataRow != dataLink_->ActiveRecord()) return;
    const TColor ink = rowSelected ? clWhite : clBlack;
    // The search marks its row in its own colour.
    TDBGridRows::DrawRecordGlyph(c, r.Left + r.Width() / 2, r.Top + r.Height() / 2, dataLink_->DataSet()->State(),
                                 ink, incSearching_ ? IncSearchColor : ink, incSearching_ ? IncSearchFontColor : ink);
}

void TCustomDBGridEh::drawTitleCell(TCanvas* c, int ACol, const TRect& r, TGridDrawState st) {
    // A title without a column is only filled.
    TColumnEh* col = columnAt(ACol);
    if (!col) {
        c->Brush()->SetColor(FixedColor());
        c->FillRect(r);
        return;
    }
    // Only the pressed title draws sunk and moves its text.
    const bool pressed = titlePressed_ && titlePressCol_ == ACol;
    const bool d3 = optionsEh_.Contains(dghFixed3D);
    auto frame = [&](TRect box) {
        if (!d3) return;
        c->DrawEdge(box, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    };
    TRect leafRect = r;
    // With multi-level titles, the column's leaf node gives its caption and band.
    THeadTreeNode* leaf = useMultiTitle_ ? LeafFieldArr(col->Index()) : nullptr;
    if (leaf) {
        // The leaf's band reaches down to the title's bottom; the levels
        // above it stand on its top.
        leafRect.Top = std::clamp(r.Bottom - leaf->BandHeight + 3, r.Top, r.Bottom);
        // Levels above the leaf are drawn first, above the leaf's band.
        DrawTitleNode(c, leaf, r, leafRect.Top);
    }
    c->Brush()->SetColor(col->Title()->Color());
    c->Brush()->SetStyle(bsSolid);
    c->SetFont(col->Title()->Font());
    TColor bg = col->Title()->Color();
    TSortMarkerEh marker = col->Title()->SortMarker();
    // The handler may change the title's font, colour and sort marker for this paint.
    if (OnGetBtnParams && col->Field()) OnGetBtnParams(this, col, c->Font(), bg, marker, pressed);
    c->Brush()->SetColor(bg);
    // The handler sees the title font once more; only the font counts now.
    if (OnGetBtnParams && col->Field()) {
        // The second call only affects the font; its colour and marker are thrown away.
        TColor bg2 = bg;
        TSortMarkerEh marker2 = marker;
        OnGetBtnParams(this, col, c->Font(), bg2, marker2, pressed);
    }
    // Selected columns (and everything under Ctrl+A) show in their titles.
    const TDBGridEhSelectionType kind = selection_->Kind();
    // Whole-grid and column selections show in the title as white on dark grey.
    if (kind == gstAll || (kind == gstColumns && selection_->Columns()->Contains(col))) {
        c->Brush()->SetColor(kSelectedRowColor);
        c->Font()->SetColor(clWhite);
    }
    std::string caption = leaf ? leaf->Caption : col->Title()->Caption();
    // A title image replaces the caption.
    if (titleImages_ && col->Title()->ImageIndex() != -1) caption.clear();
    TRect tr = leafRect;
    // Room for the marker and, with two or more marked columns, its index;
    // a narrow title gives up the marker first, then the number.
    int markerW = 0, indexW = 0;
    // The marker needs 16 pixels; with two or more marked columns, the index's width as well.
    bool showMarker = marker != smNoneEh, showIndex = false;
    std::unique_ptr<TFont> indexFont;
    if (showMarker) {
        markerW = 16;
        // Only a title with a positive sort index is numbered.
        if (sortMarked_.size() >= 2 && col->Title()->SortIndex() > 0) {
            indexFont = sortIndexFont(c->Font());
            indexW = measureCanvas(indexFont.get())->TextWidth(IntToStr(col->Title()->SortIndex()));
            showIndex = true;
            markerW += indexW;
        }
        // Example: title 20 wide, index 7 wide: 23 needed, 16 there, so the triangle goes (9
        // left). At 10 wide, 6 is less than 9, so the index goes too.
        if (tr.Width() - 4 < markerW) {
            markerW -= 14;
            showMarker = false;
        }
        if (tr.Width() - 4 < markerW) {
            markerW = 0;
            showIndex = false;
        }
    }
    // Titles of several lines press deeper. The marker's room is cut off
    // the text rectangle and filled beside it.
    const bool leveled = useMultiTitle_ || titleHeight_ != 0 || titleLines_ != 0;
    // Pressed titles move their text 1 pixel, or 2 when they hold several lines.
    const int off = pressed ? (leveled ? 2 : 1) : 0;
    // The text's rectangle ends where the marker's room begins; the room is filled with the
    // background.
    TRect textRect{tr.Left, tr.Top, std::max(tr.Left, tr.Right - markerW), tr.Bottom};
    if (textRect.Right < tr.Right) c->FillRect({textRect.Right, tr.Top, tr.Right, tr.Bottom});
    // Multi-level titles are always centred.
    const TAlignment align = useMultiTitle_ ? taCenter : col->Title()->Alignment();
    const bool ellipsis = col->Title()->EndEllipsis();
    if (col->Title()->Orientation() == tohVertical) {
        c->FillRect(textRect);
        textRect.Top += off;
        WriteVerticalText(c, textRect, false, 2, 2 + 2, caption, align, tlBottom, ellipsis, false);
    } else if (useMultiTitle_) {
        textRect.Top += off;
        WriteTextInRect(c, textRect, false, 2, 2, caption, taCenter, tlCenter, true, ellipsis, off, -off);
    } else if (leveled) {
        textRect.Top += off;
        WriteTextInRect(c, textRect, false, 2, 2, caption, align, tlCenter, true, ellipsis, off, -off);
    } else {
        // A single-line title is centred vertically by hand.
        const int dy = std::max(0, (textRect.Height() - c->TextHeight("Wg")) / 2);
        WriteTextInRect(c, textRect, false, 2 + off, dy + off, caption, align, tlTop, false, ellipsis);
    }
    // The image sits in the same rectangle, shifted like the text when pressed.
    if (titleImages_ && col->Title()->ImageIndex() != -1)
        DrawImageClipped(titleImages_, nullptr, c, textRect, col->Title()->ImageIndex(), off,
                         useMultiTitle_ ? taCenter : col->Title()->Alignment());
    const int my = tr.Top + tr.Height() / 2;
    if (showMarker) {
        // A small triangle at the right, down or up, left of the index.
        const int mx = tr.Right - indexW - 2 - 8 + off;
        // A grey triangle: pointing down for a descending marker, up otherwise.
        c->Pen()->SetColor(clGray);
        c->Brush()->SetColor(clGray);
        if (marker == smDownEh)
            c->Polygon({{mx - 4, my - 2 + off}, {mx + 4, my - 2 + off}, {mx, my + 3 + off}});
        else
            c->Polygon({{mx - 4, my + 3 + off}, {mx + 4, my + 3 + off}, {mx, my - 2 + off}});
    }
    // The index is drawn in the marker font, in the title's ink, over the background.
    if (showIndex) {
        const TColor ink = c->Font()->Color();
        c->SetFont(indexFont.get());
        c->Font()->SetColor(ink);
        c->Brush()->SetStyle(bsClear);
        c->TextOut(tr.Right - indexW - 2 + off, my - 6 + off, IntToStr(col->Title()->SortIndex()));
        c->Brush()->SetStyle(bsSolid);
    }
    // The raised or sunk edge covers the leaf's band only.
    frame(leafRect);
}

int TCustomDBGridEh::titleNodeOffset(THeadTreeNode* node, THeadTreeNode* leaf) const {
    // Pixels from node's left edge to leaf's left edge: the widths of the leaves before leaf
    // inside node, plus one line each.
    const int lw = options_.Contains(dgColLines) ? GridLineWidth() : 0;
    int before = 0;
    bool seen = false;
    // Walks down through nodes that have children; only leaves add width.
    std::function<void(THeadTreeNode*)> walk = [&](THeadTreeNode* p) {
        for (THeadTreeNode* ch : p->Children()) {
            if (seen) return;
            if (ch->FirstChild) {
                walk(ch);
                continue;
            }
            if (ch == leaf) {
                seen = true;
                return;
            }
            // Leaves of no width (hidden columns) add nothing, not even a line.
            if (ch->SpanWidth > 0) before += ch->SpanWidth + lw;
        }
    };
    walk(node);
    return before;
}

void TCustomDBGridEh::DrawTitleNode(TCanvas* c, THeadTreeNode* leaf, const TRect& cell, int leafTop) {
    // Draws, for each level above leaf, the part of that level's cell over this column. Each level
    // stands on the top of the one below.
    const int rowLw = options_.Contains(dgRowLines) ? GridLineWidth() : 0;
    const bool d3 = optionsEh_.Contains(dghFixed3D);
    const TDBGridEhSelectionType kind = selection_->Kind();
    const bool selected =
        kind == gstAll || (kind == gstColumns && leaf->LeafColumn && selection_->Columns()->Contains(leaf->LeafColumn));
    // The first level stands on the leaf's top.
    int childTop = leafTop;
    // Stops at the root, which is never drawn.
    for (THeadTreeNode* n = leaf->ParentNode; n && n != headTree_.get(); n = n->ParentNode) {
        // The level's cell starts left of this column by the leaves before it.
        const int left = cell.Left - titleNodeOffset(n, leaf);
        // The level's band ends one row line above the level below.
        const TRect span{left, childTop - n->BandHeight, left + n->SpanWidth, childTop - rowLw};
        // The device state is saved and restored around each level's clipping.
        const int saved = c->SaveDC();
        ScopeExit restore([&] { c->RestoreDC(saved); });
        // Only the part over this column: where the cell goes on past it,
        // the neighbour's cell draws the rest and the line between them is
        // left out.
        const bool goesOn = span.Right > cell.Right;
        // The clip lets the cell paint only over this column; a cell going on to the right also
        // covers the column line, so the line is left out.
        c->IntersectClipRect({cell.Left, span.Top, goesOn ? cell.Right + GridLineWidth() : cell.Right,
                              span.Bottom + rowLw});
        c->SetFont(titleFont_.get());
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(selected ? kSelectedRowColor : FixedColor());
        if (selected) c->Font()->SetColor(clWhite);
        WriteTextInRect(c, span, true, 2, 0, n->Caption, taCenter, tlCenter, true, false);
        // The node is marked drawn for this paint; PaintTo clears the marks.
        n->Drawn = true;
        if (d3) {
            TRect e = span;
            c->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
        }
        if (rowLw) {
            c->Pen()->SetColor(flat_ ? clGray : clBlack);
            c->Pen()->SetWidth(1);
            c->MoveTo(span.Left, span.Bottom);
            c->LineTo(span.Right + GridLineWidth(), span.Bottom);
        }
        // The next level up stands on this one.
        childTop = span.Top;
    }
}

int TCustomDBGridEh::titleColLineTop(int dataCol, const TRect& cell) const {
    // Without a leaf, the line starts at the cell's top.
    THeadTreeNode* leaf = useMultiTitle_ ? LeafFieldArr(dataCol) : nullptr;
    if (!leaf) return cell.Top;
    // The line starts at the leaf's top.
    int top = std::clamp(cell.Bottom - leaf->BandHeight + 3, cell.Top, cell.Bottom);
    for (THeadTreeNode* n = leaf->ParentNode; n && n != headTree_.get(); n = n->ParentNode) {
        // The line rises past the levels that end inside this column, and stops at the first level
        // that goes on past it.
        if (cell.Left - titleNodeOffset(n, leaf) + n->SpanWidth > cell.Right) break;
        top -= n->BandHeight;
    }
    // Never above the cell.
    return std::max(cell.Top, top);
}

void TCustomDBGridEh::drawDataCell(TCanvas* c, int ACol, int ARow, const TRect& r, TGridDrawState st) {
    // Paints one data cell: colours from highlight and selection, then the handlers' parameters,
    // then the content for the column type.
    TColumnEh* col = columnAt(ACol);
    const int dataRow = ARow - titleOffset_;
    // Rows without a record, and columns without data, are only filled.
    if (!col || !dataLink_->Active() || dataRow >= dataLink_->RecordCount()) {
        c->Brush()->SetColor(col ? col->Color() : Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(r);
        return;
    }
    // The editor covers the current cell.
    if (st.Contains(gdFocused) && EditorMode() && InplaceEditor() && InplaceEditor()->Visible()) return;
    // The link's active record moves to this row while the cell reads its values; the Back guard
    // restores it.
    const int saved = dataLink_->ActiveRecord();
    dataLink_->SetActiveRecord(dataRow);
    struct Back {
        TGridDataLinkEh* l;
        int s;
        ~Back() { l->SetActiveRecord(s); }
    } back{dataLink_.get(), saved};
    bool rowSelected = false;
    // Selection checks are skipped when nothing is selected.
    if (selection_->Kind() != gstNon) {
        TBookmark b;
        // Only record and rectangle selections depend on the record, so only they need its
        // bookmark.
        if (selection_->Kind() == gstRecordBookmarks || selection_->Kind() == gstRectangle)
            b = dataLink_->DataSet()->GetBookmark();
        rowSelected = selection_->DataCellSelected(col->Index(), b);
    }
    // DataCol is the column index, not the grid column.
    const bool hl = IsCellHighlighted(ACol - indicatorOffset_, st, rowSelected);
    c->SetFont(col->Font());
    TColor bg = col->Color();
    if (hl) {
        // Selected rows are white on dark grey, and the highlighted current cell uses the system
        // highlight colours.
        bg = rowSelected ? kSelectedRowColor : clHighlight;
        c->Font()->SetColor(rowSelected ? clWhite : clHighlightText);
    }
    // The handler sees the font and colour the highlight chose.
    if (OnGetCellParams) OnGetCellParams(this, col, c->Font(), bg, st);
    TColCellParamsEh params;
    params.Background = bg;
    params.Font = c->Font();
    params.Alignment = col->Alignment();
    params.Text = col->DisplayText();
    params.Row = ARow;
    params.Col = ACol;
    params.State = st;
    if (col->GetColumnType() == ctCheckboxes) params.CheckboxState = col->CheckboxState();
    if (col->GetColumnType() == ctKeyImageList && DefaultDrawing()) {
        // The image is the one at the index of the field's text in the key list, or the column's
        // not-in-list image.
        const int k = col->Field() ? col->KeyList()->IndexOf(col->Field()->Text()) : -1;
        params.ImageIndex = k >= 0 ? k : col->NotInKeyListIndex();
    }
    // The column's own handler may change any parameter last.
    if (col->OnGetCellParams) col->OnGetCellParams(col, false, &params);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(params.Background);
    // The current cell with pending typing shows the typing.
    if (st.Contains(gdFocused) && dataLink_->Modified() && ACol == Col()) params.Text = editText_;
    // A cell that always shows its buttons keeps them off its text.
    const int buttons = col->AlwaysShowEditButton() ? std::min(col->EditButtonsWidth(), r.Width()) : 0;
    // The text rectangle excludes the buttons.
    const TRect tr{r.Left, r.Top, r.Right - buttons, r.Bottom};
    if (DefaultDrawing() && tr.Width() > 0) {
        if (col->GetColumnType() == ctKeyImageList) {
            c->FillRect(tr);
            DrawImageClipped(col->ImageList(), nullptr, c, tr, params.ImageIndex, 0, taCenter);
        } else if (col->GetColumnType() == ctCheckboxes) {
            c->FillRect(tr);
            // Check boxes are at most 13 pixels, and at most the cell size less 2 pixels.
            const int sz = std::min({13, tr.Width() - 2, tr.Height() - 2});
            if (sz > 2) {
                TRect box{tr.Left + (tr.Width() - sz) / 2, tr.Top + (tr.Height() - sz) / 2, 0, 0};
                box.Right = box.Left + sz;
                box.Bottom = box.Top + sz;
                unsigned state = DFCS_BUTTONCHECK;
                // State 1 is checked; state 2 is drawn checked, greyed and three-state.
                if (params.CheckboxState == 1) state |= DFCS_CHECKED;
                if (params.CheckboxState == 2) state |= DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_INACTIVE;
                c->DrawFrameControl(box, DFC_BUTTON, state);
            }
        } else {
            const int th = c->TextHeight("Wg");
            const bool wrap = multiLineRows_ && col->WordWrap();
            // Wrapped text starts 1 pixel down; single lines are centred vertically.
            const int dy = wrap ? 1 : std::max(0, (r.Height() - th) / 2);
            WriteTextInRect(c, tr, true, 2, dy, params.Text, params.Alignment, tlTop, wrap, col->EndEllipsis());
            // The incremental search shows what matched in its colours.
            if (incSearching_ && !incSearchText_.empty() && ACol == Col() && dataRow == saved &&
                params.Alignment == taLeftJustify) {
                // The matched part covers as many bytes of the cell's text as the search text has;
                // only left-aligned text shows it.
                const std::string pre = params.Text.substr(0, std::min(params.Text.size(), incSearchText_.size()));
                c->Brush()->SetColor(IncSearchColor);
                c->Font()->SetColor(IncSearchFontColor);
                // The highlight covers the matched part's width, clipped to the text rectangle.
                TRect pr{r.Left + 2, r.Top + dy, r.Left + 2 + c->TextWidth(pre), r.Top + dy + th};
                IntersectRect(pr, pr, tr);
                c->FillRect(pr);
                c->Brush()->SetStyle(bsClear);
                c->TextOut(r.Left + 2, r.Top + dy, pre);
                c->Brush()->SetStyle(bsSolid);
            }
        }
    }
    if (DefaultDrawing()) {
        if (buttons > 0) drawCellButtons(c, col, r, tr.Right);
        if (optionsEh_.Contains(dghData3D)) {
            TRect e = r;
            c->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
        }
    }
    // The field-based handler runs only with default columns.
    if (OnDrawDataCell && !columns_->HasStoredColumns()) OnDrawDataCell(this, r, col->Field(), st);
    // The column-based handler always runs last, after the default drawing.
    if (OnDrawColumnCell) OnDrawColumnCell(this, r, ACol - indicatorOffset_, col, st);
}

void TCustomDBGridEh::DefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumnEh* Column, TGridDrawState State) {
    // Outside PaintTo, the grid's own canvas is used.
    TCanvas* c = paintCanvas_ ? paintCanvas_ : Canvas();
    WriteTextInRect(c, Rect, true, 2, 2, Column ? Column->DisplayText() : "",
                    Column ? Column->Alignment() : taLeftJustify, tlTop, false, false);
}

void TCustomDBGridEh::drawFooterCell(TCanvas* c, int ACol, int footerRow, const TRect& r, TGridDrawState st) {
    // Footer cells without a column: the indicator's gets the fixed colour, the others the footer
    // colour.
    TColumnEh* col = columnAt(ACol);
    c->Brush()->SetStyle(bsSolid);
    if (!col) {
        c->Brush()->SetColor(ACol < indicatorOffset_ ? FixedColor() : FooterColor());
        c->FillRect(r);
        if (ACol < indicatorOffset_ && optionsEh_.Contains(dghFixed3D)) {
            TRect e = r;
            c->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
        }
        return;
    }
    TColumnFooterEh* f = col->FooterOfRow(footerRow);
    // With the link inactive, footers show no text.
    std::string text = dataLink_->Active() ? GetFooterValue(footerRow, col) : std::string();
    c->SetFont(f->Font());
    TColor bg = f->Color();
    TAlignment align = f->Alignment();
    // The handler may change font, colour, alignment and text.
    if (OnGetFooterParams)
        OnGetFooterParams(this, ACol - indicatorOffset_, footerRow, col, c->Font(), bg, align, st, text);
    c->Brush()->SetColor(bg);
    if (DefaultDrawing()) {
        // Wrapped only where the rows hold several lines.
        const bool wrap = f->WordWrap() && multiLineRows_;
        // Wrapped footer text starts 2 pixels down; single lines are centred.
        const int dy = wrap ? 2 : std::max(0, (r.Height() - c->TextHeight("Wg")) / 2);
        WriteTextInRect(c, r, true, 2, dy, text, align, tlTop, wrap, f->EndEllipsis());
        if (optionsEh_.Contains(dghFooter3D)) {
            TRect e = r;
            c->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
        }
    }
    // The footer handler runs after the default drawing.
    if (OnDrawFooterCell) OnDrawFooterCell(this, ACol - indicatorOffset_, footerRow, col, r, st);
}

void TCustomDBGridEh::DefaultDrawFooterCell(const TRect& Rect, int DataCol, int Row, TColumnEh* Column,
                                            TGridDrawState State) {
    TCanvas* c = paintCanvas_ ? paintCanvas_ : Canvas();
    // Draws the footer's text again with its own alignment; the text is recomputed.
    TColumnFooterEh* f = Column->FooterOfRow(Row);
    WriteTextInRect(c, Rect, true, 2, 2, GetFooterValue(Row, Column), f->Alignment(), tlTop,
                    f->WordWrap() && multiLineRows_, f->EndEllipsis());
}

// ================================================================ hooks

TDBGridEhEditActionHooks& DBGridEhEditActionHooks() {
    // The hooks are made once, on the first call.
    static TDBGridEhEditActionHooks hooks = MakeDBGridEhImpExpHooks();
    return hooks;
}

// ================================================================ tooltips

TFont* TCustomDBGridEh::TooltipFont() {
    // Made on first use; each tooltip copies a cell's font into it.
    if (!tooltipFont_) tooltipFont_ = std::make_unique<TFont>();
    return tooltipFont_.get();
}

void TCustomDBGridEh::showTooltip(const std::string& text, const TRect& cell, const TPoint& at) {
    // Any open tooltip goes before the new one shows.
    HideTooltip();
    if (!tipWindow_) tipWindow_ = new THintWindow(this);
    tipWindow_->Font()->Assign(TooltipFont());
    tipWindow_->Font()->SetColor(clWindowText);
    // The text is wrapped no wider than the screen.
    TRect r = tipWindow_->CalcHintRect(Screen->Width(), text);
    const TPoint p = ClientToScreen(at);
    // The tooltip's top-left corner is at the point given, in screen coordinates.
    r = Rect(p.X, p.Y, p.X + r.Width(), p.Y + r.Height());
    tipWindow_->ActivateHint(r, text);
    // While the pointer stays in this cell, the tooltip is not recomputed.
    tipCell_ = cell;
}

void TCustomDBGridEh::MouseLeave() {
    // A hint still waiting for its pause never comes once the pointer left;
    // a tooltip already up stays (it stands under the pointer itself).
    pendingTipCell_ = TRect{};
    // The hint waiting for its pause is dropped with the pointer gone.
    if (tipTimer_) tipTimer_->SetEnabled(false);
    TCustomGrid::MouseLeave();
}

void TCustomDBGridEh::HideTooltip() {
    // The window is released only while it shows.
    if (tipWindow_ && tipWindow_->Visible()) tipWindow_->ReleaseHandle();
    tipCell_ = TRect{};
    pendingTipCell_ = TRect{};
    if (tipTimer_) tipTimer_->SetEnabled(false);
}

bool TCustomDBGridEh::TextExceedsCell(const std::string& text, const TRect& r, bool wrap) {
    // Measured on a bitmap of its own, with the tooltip font.
    TBitmap b;
    b.Canvas()->Font()->Assign(TooltipFont());
    // Example: a 100-pixel cell has 98 pixels for single-line text, 96 for wrapped text.
    const int width = r.Width() - (wrap ? 2 : 0) - 2;
    TRect m{0, 0, std::max(1, width), 0};
    b.Canvas()->DrawText(text, -1, m, DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK : 0u));
    // Too wide for the cell, or taller than its height less the text margin.
    return m.Width() > width || m.Height() > r.Height() - textMargin_ + 1;
}

std::string TCustomDBGridEh::CellTipText(TColumnEh* Column) {
    // Without a column there is no text.
    if (!Column) return {};
    const TColumnEhValueType t = Column->GetColumnType();
    // Check boxes and image cells show the pick list text at their value's position.
    if (t == ctCheckboxes || t == ctKeyImageList) {
        int index = -1;
        if (t == ctCheckboxes) {
            // The check box state is the index: 0, 1 or 2.
            index = Column->CheckboxState();
        } else if (TField* f = Column->Field()) {
            const std::string v = f->AsString();
            // The key list position of the field's text; with duplicates, the last one wins.
            for (int i = 0; i < Column->KeyList()->Count(); ++i)
                if (Column->KeyList()->Strings(i) == v) index = i;
        }
        const TStrings* pick = Column->PickList();
        // No text when there is no matching pick list entry.
        return index >= 0 && index < pick->Count() ? pick->Strings(index) : std::string();
    }
    return Column->Field() ? CellDisplayText(Column) : std::string();
}

bool TCustomDBGridEh::CellTooltipAt(int X, int Y, std::string& Text, TRect& CellRect, TPoint& TextPos) {
    // The indicator and any point outside the cells give no tooltip.
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.X < indicatorOffset_ || cell.Y < 0) return false;
    TColumnEh* col = columnAt(cell.X);
    if (!col) return false;
    const bool title = titleRow_ && cell.Y == 0;
    const int firstFooter = FirstFooterRow();
    // Data rows lie between the fixed rows and the separator.
    const bool data = cell.Y >= titleOffset_ && (firstFooter < 0 || cell.Y < firstFooter - 1);
    TRect r = this->CellRect(cell.X, cell.Y);
    CellRect = r;
    // A title hint always shows, whether or not the caption is cut off.
    if (title && !col->Title()->Hint().empty()) {
        // A title's own hint: its short part, at the pointer.
        const std::string& h = col->Title()->Hint();
        // Only the part before the first '|' shows.
        Text = h.substr(0, h.find('|'));
        TextPos = TPoint{X, r.Bottom};
        return true;
    }
    // Titles need tooltips turned on in their title; data cells need them on in the column and
    // active data.
    if (title ? !col->Title()->ToolTips() : !(data && col->ToolTips() && dataLink_->Active())) return false;
    // The column's full width; part of the cell may be outside the client.
    int rightLimit = r.Left + col->Width();
    bool wrap = false;
    TAlignment alignment;
    if (title) {
        // A multi-level leaf shows its caption in its band only.
        THeadTreeNode* leaf = useMultiTitle_ ? LeafFieldArr(col->Index()) : nullptr;
        if (leaf) {
            Text = leaf->Caption;
            // Only a pointer inside the leaf's band gets a tooltip.
            r.Top = r.Bottom - leaf->BandHeight + 1;
            if (Y < r.Top) return false;
        } else {
            Text = col->Title()->Caption();
        }
        // Several-line titles wrap their text when measured.
        wrap = useMultiTitle_ || titleHeight_ != 0 || titleLines_ != 0;
        alignment = col->Title()->Alignment();
        TooltipFont()->Assign(col->Title()->Font());
    } else {
        const int row = cell.Y - titleOffset_;
        if (row >= dataLink_->RecordCount()) return false;
        // The link's active record moves to the pointer's row while the text is read; the Back
        // guard restores it.
        const int saved = dataLink_->ActiveRecord();
        dataLink_->SetActiveRecord(row);
        struct Back {
            TGridDataLinkEh* l;
            int s;
            ~Back() { l->SetActiveRecord(s); }
        } back{dataLink_.get(), saved};
        Text = CellTipText(col);
        const TColumnEhValueType t = col->GetColumnType();
        const bool keyed = t == ctCheckboxes || t == ctKeyImageList;
        // Check box and image tips are left-aligned.
        alignment = keyed ? taLeftJustify : col->Alignment();
        wrap = col->WordWrap() && multiLineRows_;
        TooltipFont()->Assign(col->Font());
        TColor bg = col->Color();
        // The handlers may change the tip's font and text as they do the cell's.
        if (OnGetCellParams) OnGetCellParams(this, col, TooltipFont(), bg, TGridDrawState{});
        TColCellParamsEh params;
        params.Background = bg;
        params.Font = TooltipFont();
        params.Alignment = alignment;
        params.Text = Text;
        params.Row = cell.Y;
        params.Col = cell.X;
        if (col->OnGetCellParams) col->OnGetCellParams(col, false, &params);
        Text = params.Text;
        alignment = params.Alignment;
        // Check box and image cells always show their text when there is one.
        if (keyed) {
            if (Text.empty()) return false;
            CellRect = r;
            // Positioned so the tip's text covers the cell's text.
            TextPos = TPoint{r.Left - 1, r.Top - (flat_ ? 2 : 1)};
            return true;
        }
    }
    if (Text.empty()) return false;
    // A fitting text needs no tooltip, except a right-aligned one whose column is cut off at the
    // right.
    const bool need = TextExceedsCell(Text, r, wrap);
    // Example: a right-aligned column 100 wide with only 60 showing: its text end is hidden, so
    // the tip shows.
    if (!need && !(alignment == taRightJustify && r.Right < rightLimit - 2)) return false;
    TBitmap b;
    b.Canvas()->Font()->Assign(TooltipFont());
    // The tip's text width sets its left edge for right and centre alignment.
    const int tw = b.Canvas()->TextWidth(Text);
    const int f = flat_ ? 2 : 1;
    // Each alignment puts the tip's text where the full column would show it.
    switch (alignment) {
    case taRightJustify: TextPos = TPoint{rightLimit - tw - 6, r.Top - f}; break;
    case taCenter: TextPos = TPoint{rightLimit - tw - 5 + tw / 2 - (rightLimit - r.Left - 4) / 2, r.Top - f}; break;
    default: TextPos = TPoint{r.Left - 1, r.Top - f}; break;
    }
    CellRect = r;
    return true;
}
