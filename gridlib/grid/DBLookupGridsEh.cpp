/*
 * Shows a list dataset and chooses one of its records by key. That key is kept by the grid itself
 * or, when a data source is bound, written into the data side's receiving fields. The lookup data
 * link calls BindDataFields and DataFieldChanged. BindDataFields decides whether the grid is in
 * lookup mode, where one lookup field supplies the list through an internal source. BindListFields
 * resolves the key field, the list fields and the field of choice, and KeyValueUpdated puts the
 * list on the chosen key. Keyboard, mouse, wheel and type-ahead all move the list, and choices go
 * through SelectCurrent or SelectSpecRow, then ChooseKeyValue. The popup subclass is the drop-down
 * a data grid column opens with DropDownDataGrid and closes with CloseUpDataGrid.
 */
#include "gridlib/grid/DBLookupGridsEh.h"

#include <algorithm>
#include <chrono>

#include "DB.h"
#include "ExtCtrls.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "gridlib/edits/DBCtrlsEh.h"

namespace {

// Milliseconds from the steady clock, which never goes back when the wall clock is changed, so a
// pause in typing is measured correctly; this is the default TypeAheadClock.
uint64_t steadyMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// One timestamp for every lookup grid of the program: a pause in any of
// them starts the next search afresh.
uint64_t lastTypeAheadTick = 0;

// Joins field names with ';', the form receivingNames_ is later passed to FieldValues and
// AssignFieldValues in; an empty vector gives an empty string.
std::string joinNames(const std::vector<TField*>& fields) {
    std::string s;
    for (TField* f : fields) {
        if (!s.empty()) s += ";";
        s += f->FieldName();
    }
    return s;
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx); for example "é", two bytes,
// counts as 1. TypeAheadChar uses it to cap the search text at 32 characters, not 32 bytes.
int charCount(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Appends one code point as UTF-8 in one to four bytes chosen by its range; for example U+00E9
// gives 0xC3 0xA9 (233 >> 6 = 3, 233 & 0x3F = 0x29).
void appendUtf8(std::string& s, char32_t k) {
    if (k < 0x80) {
        s += char(k);
    } else if (k < 0x800) {
        s += char(0xC0 | (k >> 6));
        s += char(0x80 | (k & 0x3F));
    } else if (k < 0x10000) {
        s += char(0xE0 | (k >> 12));
        s += char(0x80 | ((k >> 6) & 0x3F));
        s += char(0x80 | (k & 0x3F));
    } else {
        s += char(0xF0 | (k >> 18));
        s += char(0x80 | ((k >> 12) & 0x3F));
        s += char(0x80 | ((k >> 6) & 0x3F));
        s += char(0x80 | (k & 0x3F));
    }
}

} // namespace

// A replaceable clock that TypeAheadChar reads once per typed character; the default is steadyMs.
std::function<uint64_t()> TDBLookupGridEh::TypeAheadClock = steadyMs;

// ================================================================ data link

void TLookupGridDataLinkEh::ActiveChanged() { grid_->BindDataFields(); }
// A layout change can add or drop fields, so the field pointers are resolved again rather than
// kept.
void TLookupGridDataLinkEh::LayoutChanged() { grid_->BindDataFields(); }
// The grid filters by field: a null field refreshes the key, any other field only when it is one
// of the receiving fields.
void TLookupGridDataLinkEh::RecordChanged(TField* field) { grid_->DataFieldChanged(field); }

// Only a request for the first data field moves focus here; clearing *field tells the caller the
// request was taken, and it stays set when the grid cannot take focus.
void TLookupGridDataLinkEh::FocusControl(TField** field) {
    if (!field || !*field || grid_->dataFields_.empty() || *field != grid_->dataFields_.front()) return;
    if (grid_->CanFocus()) {
        grid_->SetFocus();
        *field = nullptr;
    }
}

// ================================================================ the grid

// ================================================================ columns and their special-row cells

TGridColumnSpecCellEh::TGridColumnSpecCellEh(TDBLookupGridColumnEh* column)
    : column_(column), font_(std::make_unique<TFont>()) {
    // A font change counts as the cell's own font unless Font() is copying the special row's font
    // into it at that moment.
    font_->OnChange = [this](TObject*) {
        if (copyingFont_) return;
        fontAssigned_ = true;
        changed();
    };
}

// The font lives until the members are destroyed after this body, so its handler is detached first
// to keep it from calling into a cell being torn down.
TGridColumnSpecCellEh::~TGridColumnSpecCellEh() { font_->OnChange = nullptr; }

TPersistent* TGridColumnSpecCellEh::GetOwner() const { return column_; }

// Null when the column has no grid or its grid is not a lookup grid; then the cell falls back on
// its own stored values.
TSpecRowEh* TGridColumnSpecCellEh::gridSpecRow() const {
    auto* g = dynamic_cast<TDBLookupGridEh*>(column_->Grid());
    return g ? g->SpecRow() : nullptr;
}

// Repaints the whole grid, since the special row spans every column.
void TGridColumnSpecCellEh::changed() {
    if (TCustomDBGridEh* g = column_->Grid()) g->Invalidate();
}

// The cell's own text once set, otherwise the special row's text for this column's index,
// otherwise the stored default.
std::string TGridColumnSpecCellEh::Text() const {
    if (textAssigned_) return text_;
    TSpecRowEh* row = gridSpecRow();
    return row ? row->CellTextAt(column_->Index()) : text_;
}

// Compared with the effective text, so setting the text the cell already inherits does nothing and
// does not make it the cell's own.
void TGridColumnSpecCellEh::SetText(const std::string& v) {
    if (v == Text()) return;
    text_ = v;
    textAssigned_ = true;
    changed();
}

// The same fallback as Text: own colour, then the special row's colour, then the stored default.
TColor TGridColumnSpecCellEh::Color() const {
    if (colorAssigned_) return color_;
    TSpecRowEh* row = gridSpecRow();
    return row ? row->Color() : color_;
}

// Setting the colour already shown changes nothing and leaves the cell following the special row.
void TGridColumnSpecCellEh::SetColor(TColor v) {
    if (v == Color()) return;
    color_ = v;
    colorAssigned_ = true;
    changed();
}

// Until the cell has a font of its own, each read copies the special row's font in, with
// copyingFont_ set so the OnChange handler does not mark it assigned. The pointer returned is
// always the cell's own font object.
TFont* TGridColumnSpecCellEh::Font() const {
    TSpecRowEh* row = gridSpecRow();
    if (!fontAssigned_ && row) {
        // Follow the special row without becoming the cell's own.
        auto* self = const_cast<TGridColumnSpecCellEh*>(this);
        self->copyingFont_ = true;
        ScopeExit done([self] { self->copyingFont_ = false; });
        self->font_->Assign(row->Font());
    }
    return font_.get();
}

// Text and colour are copied by their effective values, so they become this cell's own only where
// they differ; the font is copied only when the source had its own.
void TGridColumnSpecCellEh::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TGridColumnSpecCellEh*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    SetText(s->Text());
    SetColor(s->Color());
    if (s->FontAssigned()) SetFont(s->Font());
}

// Each column owns exactly one special-row cell, created with it.
TDBLookupGridColumnEh::TDBLookupGridColumnEh(TCollection* collection)
    : TColumnEh(collection), specCell_(std::make_unique<TGridColumnSpecCellEh>(this)) {}

// With auto-fit and a positive width, the base width is stored first, clamped to MinWidth and
// MaxWidth where those are positive. For example, MaxWidth 120 and v 200 store a base of 120.
void TDBLookupGridColumnEh::SetWidth(int v) {
    TCustomDBGridEh* g = Grid();
    const bool fit = g && g->AutoFitColWidths() && v > 0;
    const int oldBase = AutoFitBaseWidth, oldWidth = Width();
    if (fit) {
        // Before the width's own change lays the grid out, which reads it.
        int w = v;
        if (MaxWidth() > 0 && w > MaxWidth()) w = MaxWidth();
        if (MinWidth() > 0 && w < MinWidth()) w = MinWidth();
        AutoFitBaseWidth = w;
    }
    TColumnEh::SetWidth(v);
    // When the visible width stayed the same, nothing else would lay the grid out again over the
    // new base, so a layout is forced.
    if (fit && Width() == oldWidth && AutoFitBaseWidth != oldBase) g->LayoutChanged();
}

// ================================================================ the grid

TDBLookupGridEh::TDBLookupGridEh(TComponent* AOwner)
    : TCustomDBGridEh(AOwner, [](TCollection*) { return new TDBLookupGridColumnEh(nullptr); }), dataLink_(std::make_unique<TLookupGridDataLinkEh>(this)) {
    SetParentColor(false);
    // Owned by the grid as a component; it carries the lookup field's dataset while the grid is in
    // lookup mode.
    internalSource_ = new TDataSource(this);
    specRow_ = std::make_unique<TSpecRowEh>(this);
    specRow_->OnInternalChange = [this](TObject*) { SpecRowUpdated(); };
    keyValue_ = Null();
    // The option changes up to EndLayout are grouped into one layout pass.
    BeginLayout();
    TCustomDBGridEh::SetOptions(TDBGridOptions{dgColLines, dgRowSelect});
    TDBGridEhOptions eh = OptionsEh();
    eh << dghTraceColSizing;
    TCustomDBGridEh::SetOptionsEh(eh);
    SetFlat(true);
    SetDrawMemoText(true);
    SetTabStop(false);
    TCustomDBGridEh::SetAutoFitColWidths(false);
    SetVTitleMargin(5);
    EndLayout();
    TGridOptions go = TCustomGrid::Options();
    // Thumb tracking delivers scTrack while the thumb is dragged, which ScrollBarChanged follows
    // record by record on sequenced lists.
    go << goThumbTracking;
    TCustomGrid::SetOptions(go);
    // Disabled until a tracked press leaves the client area above or below; selectionAutoScroll
    // then drives it and sets its interval.
    scrollTimer_ = new TTimer(this);
    scrollTimer_->SetEnabled(false);
    scrollTimer_->OnTimer = [this](TObject*) { selectionAutoScroll(); };
    // Gives the new grid a height of a whole number of rows from the start.
    SetDisplayRows(displayRows_);
}

// The special row's callback and the data link are detached first, so neither calls into the grid
// while its members are destroyed.
TDBLookupGridEh::~TDBLookupGridEh() {
    specRow_->OnInternalChange = nullptr;
    dataLink_->SetDataSource(nullptr);
}

// Null unless the grid's own data link is active; every list operation checks for that.
TDataSet* TDBLookupGridEh::listDataSet() const {
    return TCustomDBGridEh::DataLink()->Active() ? TCustomDBGridEh::DataLink()->DataSet() : nullptr;
}

void TDBLookupGridEh::checkListSettable() const {
    // In lookup mode the list source and key field come from the lookup field, so setting them
    // raises an error.
    if (lookupMode_) DatabaseError("Property already defined by lookup field");
}

void TDBLookupGridEh::checkNotCircular() const {
    TDataSet* list = listDataSet();
    // Raises when the list dataset is linked to the data side's source, where choosing a key would
    // feed back into the list.
    if (list && dataLink_->DataSource() && list->IsLinkedTo(dataLink_->DataSource()))
        DatabaseError("Circular datalinks are not allowed");
}

// ---- setters

void TDBLookupGridEh::SetListSource(TDataSource* v) {
    // The list is what the base grid displays, so the list source is the base grid's data source.
    checkListSettable();
    TCustomDBGridEh::SetDataSource(v);
}

void TDBLookupGridEh::SetKeyField(const std::string& v) {
    checkListSettable();
    if (v == keyField_) return;
    keyField_ = v;
    BindListFields();
    // FitRowsAndWidths takes the new columns' widths as their base widths and sets the height
    // again.
    FitRowsAndWidths();
}

void TDBLookupGridEh::SetListField(const std::string& v) {
    if (v == listField_) return;
    listField_ = v;
    BindListFields();
    FitRowsAndWidths();
}

void TDBLookupGridEh::SetDataSource(TDataSource* v) {
    dataLink_->SetDataSource(v);
    // Asks to be told when the source is freed; Notification then unbinds it.
    if (v) v->FreeNotification(this);
}

void TDBLookupGridEh::SetDataField(const std::string& v) {
    if (v == dataField_) return;
    dataField_ = v;
    BindDataFields();
}

void TDBLookupGridEh::Notification(TComponent* component, TOperation operation) {
    TCustomDBGridEh::Notification(component, operation);
    // Clears the bound data source when that component is removed, through SetDataSource so the
    // link drops its pointer.
    if (operation == opRemove && dataLink_ && component == dataLink_->DataSource()) SetDataSource(nullptr);
}

void TDBLookupGridEh::SetKeyValue(const Variant& v) {
    // An equal key does nothing, so the list is not repositioned and no repaint happens.
    if (VariantsEqual(v, keyValue_)) return;
    keyValue_ = v;
    KeyValueUpdated();
}

// Each lookup option switches the matching grid option on or off, so options cleared here are also
// cleared in the grid. Line and title settings change row heights, so the height is set again at
// the end.
void TDBLookupGridEh::SetOptions(TDBLookupGridEhOptions v) {
    lookupOptions_ = v;
    TDBGridOptions o = TCustomDBGridEh::Options();
    auto put = [&](bool on, TDBGridOption bit) {
        if (on)
            o << bit;
        else
            o >> bit;
    };
    put(v.Contains(dlgColumnResizeEh), dgColumnResize);
    put(v.Contains(dlgColLinesEh), dgColLines);
    put(v.Contains(dlgRowLinesEh), dgRowLines);
    TDBGridEhOptions eh = OptionsEh();
    if (v.Contains(dlgAutoSortMarkingEh))
        eh << dghAutoSortMarking;
    else
        eh >> dghAutoSortMarking;
    if (v.Contains(dlgMultiSortMarkingEh))
        eh << dghMultiSortMarking;
    else
        eh >> dghMultiSortMarking;
    TCustomDBGridEh::SetOptions(o);
    TCustomDBGridEh::SetOptionsEh(eh);
    SetDisplayRows(displayRows_);
}

void TDBLookupGridEh::SetUseMultiTitle(bool v) {
    // Multi-line titles change the title band's height, so the grid height is recomputed from the
    // row count.
    TCustomDBGridEh::SetUseMultiTitle(v);
    SetDisplayRows(displayRows_);
}

void TDBLookupGridEh::SetAutoFitColWidths(bool v) {
    TCustomDBGridEh::SetAutoFitColWidths(v);
    SetDisplayRows(displayRows_);
}

void TDBLookupGridEh::SetShowTitles(bool v) {
    // An unchanged value returns early, skipping the relayout.
    if (v == ShowTitles()) return;
    TDBGridOptions o = TCustomDBGridEh::Options();
    if (v)
        o << dgTitles;
    else
        o >> dgTitles;
    TCustomDBGridEh::SetOptions(o);
    SetDisplayRows(displayRows_);
}

// ---- sizes

int TDBLookupGridEh::BorderSize() const { return std::max(0, Height() - ClientHeight()); }

// One record row in pixels: the data row height plus the row line when row lines are shown.
int TDBLookupGridEh::RecordRowHeight() const {
    const int lw = TCustomDBGridEh::Options().Contains(dgRowLines) ? GridLineWidth() : 0;
    return DataRowHeightPx() + lw;
}

// The special row takes exactly one record row's height while it is visible, otherwise none.
int TDBLookupGridEh::SpecRowHeight() const { return specRow_->Visible() ? RecordRowHeight() : 0; }

namespace {
// The title band's height including its line, or 0 when titles are hidden.
int titleBand(const TDBLookupGridEh* g, int titleHeight, int lineWidth) {
    return g->ShowTitles() ? titleHeight + lineWidth : 0;
}
} // namespace

void TDBLookupGridEh::SetDisplayRows(int v) {
    // Clamped to 1..100 rows. During SetBounds' own resize only the count is stored, which stops
    // the two setters from calling each other. The first layout brings the row heights up to date
    // before they are read. Example: a 20 px title with a 1 px line, 7 rows of 18 px and a 4 px
    // border give 21 + 126 + 4 = 151.
    displayRows_ = std::clamp(v, 1, 100);
    if (settingBounds_) return;
    LayoutChanged();
    const int lw = TCustomDBGridEh::Options().Contains(dgRowLines) ? GridLineWidth() : 0;
    const int h = titleBand(this, TitleRowHeightPx(), lw) + displayRows_ * RecordRowHeight() + BorderSize() +
                  SpecRowHeight();
    settingBounds_ = true;
    TCustomDBGridEh::SetBounds(Left(), Top(), Width(), h);
    settingBounds_ = false;
    LayoutChanged();
}

// A resize from outside is snapped down to whole record rows. For example, a height of 160 with 25
// px of border and titles and 18 px rows gives (160 − 25) / 18 = 7 rows, so the height becomes 25
// + 126 = 151. It never goes below one row or above 100.
void TDBLookupGridEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (settingBounds_) {
        TCustomDBGridEh::SetBounds(ALeft, ATop, AWidth, AHeight);
        return;
    }
    const int lw = TCustomDBGridEh::Options().Contains(dgRowLines) ? GridLineWidth() : 0;
    const int fixed = BorderSize() + titleBand(this, TitleRowHeightPx(), lw) + SpecRowHeight();
    const int rows = std::max(1, (AHeight - fixed) / std::max(1, RecordRowHeight()));
    displayRows_ = std::min(rows, 100);
    settingBounds_ = true;
    TCustomDBGridEh::SetBounds(ALeft, ATop, AWidth, fixed + displayRows_ * RecordRowHeight());
    settingBounds_ = false;
}

// The widths the columns have now become their auto-fit base widths before the height is set
// again.
void TDBLookupGridEh::FitRowsAndWidths() {
    for (TColumnEh* c : VisibleColumns()) c->AutoFitBaseWidth = c->Width();
    SetDisplayRows(displayRows_);
}

void TDBLookupGridEh::ColWidthsChanged() {
    // Only a change made outside a layout pass, with auto-fit on, counts as the user sizing
    // columns.
    const bool userSizing = !InLayout() && AutoFitColWidths() && Columns();
    // The widths as the user left them: the grid's own handling lays the
    // columns out again over the old width.
    std::vector<std::pair<TColumnEh*, int>> sized;
    if (userSizing)
        for (TColumnEh* c : VisibleColumns()) sized.emplace_back(c, ColWidths(DataToRawColumn(c->Index())));
    TCustomDBGridEh::ColWidthsChanged();
    if (!userSizing) return;
    for (auto [c, w] : sized) {
        if (c->MaxWidth() > 0 && w > c->MaxWidth()) w = c->MaxWidth();
        if (c->MinWidth() > 0 && w < c->MinWidth()) w = c->MinWidth();
        // Each kept width is clamped to the column's limits, and only positive widths become its
        // base width.
        if (w > 0) c->AutoFitBaseWidth = w;
    }
    const int lines = TCustomDBGridEh::Options().Contains(dgColLines) ? GridLineWidth() : 0;
    // The grid's width is made to fit the columns: the column widths, the indicator column and its
    // line, and the border. A different width resizes the grid, and an equal one still needs a
    // layout pass to take the new base widths.
    const int w = ColumnsWidth() + (IndicatorOffset() ? ColWidths(0) + lines : 0) + (Width() - ClientWidth());
    if (w != Width())
        SetBounds(Left(), Top(), w, Height());
    else
        LayoutChanged();
}

// The width the grid gives the column is stored as its base width.
void TDBLookupGridEh::autoFitColumnSized(TColumnEh* Column, int GridWidth) { Column->AutoFitBaseWidth = GridWidth; }

// Sums each visible column's base width when auto-fit has one, otherwise its width, plus one pixel
// per column when column lines show. For example, columns of 80 and 60 with lines give 142.
int TDBLookupGridEh::ColumnsWidth() const {
    const bool lines = TCustomDBGridEh::Options().Contains(dgColLines);
    int w = 0;
    for (TColumnEh* c : VisibleColumns())
        w += (AutoFitColWidths() && c->AutoFitBaseWidth > 0 ? c->AutoFitBaseWidth : c->Width()) + (lines ? 1 : 0);
    return w;
}

// The special row sits in the last title row; -1 means it is hidden.
int TDBLookupGridEh::specRowGridRow() const { return specRow_->Visible() ? TitleOffset() - 1 : -1; }

TRect TDBLookupGridEh::DataRowsRect() const {
    // The rectangle starts at the special row when it shows. The max keeps at least one row when
    // there are no records.
    const int firstRow = specRow_->Visible() ? specRowGridRow() : TitleOffset();
    const int lastRow = TitleOffset() + std::max(0, recordCount_) - 1;
    TRect r = BoxRect(IndicatorOffset(), firstRow, ColCount() - 1, std::max(firstRow, lastRow));
    return r;
}

// ---- binding the data side

void TDBLookupGridEh::BindDataFields() {
    // Everything is cleared first, so an inactive link or empty DataField leaves no receiving
    // fields and the key becomes Null.
    dataFields_.clear();
    receivingFields_.clear();
    receivingNames_.clear();
    if (dataLink_->Active() && !dataField_.empty()) {
        checkNotCircular();
        TDataSet* ds = dataLink_->DataSet();
        dataFields_ = FieldsByNames(ds, this, dataField_);
        // A single lookup field receives the key through its own key fields; otherwise the named
        // data fields receive it directly.
        if (dataFields_.size() == 1 && dataFields_[0]->Lookup())
            receivingFields_ = FieldsByNames(ds, this, dataFields_[0]->KeyFields());
        else
            receivingFields_ = dataFields_;
        receivingNames_ = joinNames(receivingFields_);
    }
    setLookupMode(dataFields_.size() == 1 && dataFields_[0]->Lookup());
    DataFieldChanged(nullptr);
}

// Entering lookup mode takes the list from the lookup field's dataset through the internal source,
// and the key field from its lookup key fields. Leaving it clears both and the base data source.
// Both ways the list fields are bound again.
void TDBLookupGridEh::setLookupMode(bool v) {
    if (v == lookupMode_) return;
    if (v) {
        TField* f = dataFields_[0];
        receivingFields_ = FieldsByNames(dataLink_->DataSet(), this, f->KeyFields());
        receivingNames_ = joinNames(receivingFields_);
        internalSource_->SetDataSet(f->LookupDataSet());
        lookupMode_ = true;
        keyField_ = f->LookupKeyFields();
        TCustomDBGridEh::SetDataSource(internalSource_);
    } else {
        lookupMode_ = false;
        TCustomDBGridEh::SetDataSource(nullptr);
        keyField_.clear();
        internalSource_->SetDataSet(nullptr);
        receivingFields_ = dataFields_;
        receivingNames_ = joinNames(receivingFields_);
    }
    BindListFields();
}

void TDBLookupGridEh::DataFieldChanged(TField* Field) {
    // Ignores changes to fields that do not receive the key. A null field, as from BindDataFields,
    // always reads the key again.
    if (Field && std::find(receivingFields_.begin(), receivingFields_.end(), Field) == receivingFields_.end()) return;
    if (receivingFields_.empty())
        SetKeyValue(Null());
    else
        SetKeyValue(dataLink_->DataSet()->FieldValues(receivingNames_));
}

// ---- binding the list

void TDBLookupGridEh::BindListFields() {
    // The list state is reset before anything can raise. Finally's destructor runs on every exit,
    // also while an error is unwinding: it repositions on the key when binding succeeded, and
    // otherwise clears the cached list state.
    listActive_ = false;
    listFieldOfChoice_ = nullptr;
    listFields_.clear();
    keyFields_.clear();
    struct Finally {
        TDBLookupGridEh* g;
        ~Finally() {
            if (g->listActive_)
                g->KeyValueUpdated();
            else
                g->ListStateChanged();
        }
    } finally{this};
    TDataSet* list = listDataSet();
    // Without a list or a key field the grid stays inactive and only lays out.
    if (!list || keyField_.empty()) {
        LayoutChanged();
        return;
    }
    checkNotCircular();
    keyFields_ = FieldsByNames(list, this, keyField_);
    // If a list field name cannot be resolved, the fields collected so far are dropped and the
    // error names the whole ListField string.
    try {
        CollectFieldsByNames(&listFields_, list, this, listField_);
    } catch (const Exception&) {
        listFields_.clear();
        DatabaseError(Format("Field '%s' not found", listField_.c_str()));
    }
    // In lookup mode the field of choice is the lookup result field, put first among the list
    // fields when they do not name it.
    if (lookupMode_) {
        listFieldOfChoice_ = list->FieldByName(dataFields_[0]->LookupResultField());
        if (std::find(listFields_.begin(), listFields_.end(), listFieldOfChoice_) == listFields_.end())
            listFields_.insert(listFields_.begin(), listFieldOfChoice_);
    } else {
        // Otherwise an empty ListField shows the key fields. The field of choice is the one at
        // listFieldIndex_ when that is in range, else the first: index 3 with two fields picks 0.
        if (listFields_.empty()) listFields_ = keyFields_;
        const int i = listFieldIndex_ >= 0 && listFieldIndex_ < int(listFields_.size()) ? listFieldIndex_ : 0;
        listFieldOfChoice_ = listFields_[size_t(i)];
    }
    listActive_ = true;
    LayoutChanged();
}

std::vector<TField*> TDBLookupGridEh::DatasetFieldList() const { return listFields_; }

// ---- the key

Variant TDBLookupGridEh::currentListKey() const {
    TDataSet* list = listDataSet();
    if (!list || keyField_.empty() || list->IsEmpty()) return Null();
    return list->FieldValues(keyField_);
}

// Locate also makes the found record current. A Null key or an inactive list gives false, and
// errors from Locate are turned into false.
bool TDBLookupGridEh::FindKeyInList() {
    TDataSet* list = listDataSet();
    if (VarIsNull(keyValue_) || !list || !list->Active() || keyField_.empty()) return false;
    try {
        return list->Locate(keyField_, keyValue_, 0);
    } catch (...) {
        return false;
    }
}

// The special row is selected when the key equals its value. With ShowIfNotInKeyList a key missing
// from the list also selects it. choosing_ means the list is already on the chosen record, so it
// is not moved. A key that is neither found nor the special row's sends the list to its first
// record.
void TDBLookupGridEh::KeyValueUpdated() {
    if (specRow_->Visible()) {
        specRow_->RowSelected = VariantsEqual(keyValue_, specRow_->Value());
        if (!choosing_ && !specRow_->RowSelected && specRow_->ShowIfNotInKeyList()) {
            if (FindKeyInList())
                ListStateChanged();
            else
                specRow_->RowSelected = true;
        }
    } else {
        specRow_->RowSelected = false;
    }
    if (listActive_ && !choosing_) {
        if (FindKeyInList() || specRow_->RowSelected) {
            ListStateChanged();
        } else if (TDataSet* list = listDataSet()) {
            list->First();
            ListStateChanged();
        }
    }
    Invalidate();
}

// Caches the data link's active record and buffered record count, or zeros when the list is not
// bound, then refreshes the scroll bar, the key-row flag and the painting.
void TDBLookupGridEh::ListStateChanged() {
    if (listActive_) {
        activeRecord_ = TCustomDBGridEh::DataLink()->ActiveRecord();
        recordCount_ = TCustomDBGridEh::DataLink()->RecordCount();
    } else {
        activeRecord_ = 0;
        recordCount_ = 0;
    }
    UpdateScrollBar();
    UpdateActive();
    Invalidate();
}

// The special row's text at the list field index when it is chosen. Otherwise the field of
// choice's text, but only when the current list record holds the key, else an empty string.
std::string TDBLookupGridEh::SelectedText() const {
    if (specRow_->Visible() && specRow_->RowSelected) return specRow_->CellTextAt(listFieldIndex_);
    TDataSet* list = listDataSet();
    if (listActive_ && listFieldOfChoice_ && list && !list->IsEmpty() && !VarIsNull(keyValue_) &&
        VariantsEqual(currentListKey(), keyValue_))
        return listFieldOfChoice_->DisplayText();
    return {};
}

// No bound list or read-only data means no choice. An unbound grid may always choose, and a bound
// one only when every receiving field can be modified.
bool TDBLookupGridEh::CanEditValue() const {
    if (!listActive_ || DataReadOnly()) return false;
    if (!dataLink_->DataSource()) return true;
    if (receivingFields_.empty()) return false;
    for (TField* f : receivingFields_)
        if (!f->CanModify()) return false;
    return true;
}

// Unbound, the key is stored directly. Bound, it is written into the receiving fields when the
// data side can enter edit, and the grid's own key is then updated from the field through the data
// link's RecordChanged.
void TDBLookupGridEh::ChooseKeyValue(const Variant& Value) {
    if (receivingFields_.empty()) {
        SetKeyValue(Value);
    } else if (dataLink_->Edit()) {
        AssignFieldValues(dataLink_->DataSet(), receivingNames_, Value);
    }
    UpdateActive();
    Invalidate();
    Click();
}

// choosing_ keeps KeyValueUpdated from moving the list away from the record just picked; the
// earlier value comes back so nested choices keep it.
void TDBLookupGridEh::SelectCurrent() {
    const bool was = choosing_;
    choosing_ = true;
    ScopeExit back([this, was] { choosing_ = was; });
    const Variant k = currentListKey();
    specRow_->RowSelected = false;
    if (!VariantsEqual(k, keyValue_)) ChooseKeyValue(k);
    Invalidate();
}

// Chooses the special row's value, guarded the same way as SelectCurrent, and marks the row
// selected even when the key was already equal.
void TDBLookupGridEh::SelectSpecRow() {
    const bool was = choosing_;
    choosing_ = true;
    ScopeExit back([this, was] { choosing_ = was; });
    if (!VariantsEqual(specRow_->Value(), keyValue_)) ChooseKeyValue(specRow_->Value());
    specRow_->RowSelected = true;
    Invalidate();
}

// A press in the special row's band chooses it, and one above the first record row is ignored. Y
// is clamped to the last client line and X into the client width, so a drag below the grid picks
// the last shown row. The list moves by the row's offset from the active record before the choice.
void TDBLookupGridEh::SelectAt(int X, int Y) {
    const int sr = specRowGridRow();
    if (sr >= 0) {
        const TRect band = CellRect(IndicatorOffset(), sr);
        if (Y >= band.Top && Y < band.Bottom) {
            SelectSpecRow();
            return;
        }
    }
    const TRect first = CellRect(IndicatorOffset(), TitleOffset());
    if (Y < first.Top) return;
    const int y = std::min(Y, ClientHeight() - 1);
    const TGridCoord cell = MouseCoord(std::clamp(X, 0, std::max(0, ClientWidth() - 1)), y);
    TDataSet* list = listDataSet();
    if (!list) return;
    const int row = cell.Y - TitleOffset();
    if (cell.Y >= TitleOffset() && row < TCustomDBGridEh::DataLink()->RecordCount()) {
        list->MoveBy(row - TCustomDBGridEh::DataLink()->ActiveRecord());
        SelectCurrent();
    }
}

void TDBLookupGridEh::SpecRowUpdated() {
    // Changes made while the component loads are ignored.
    if (loading()) return;
    LayoutChanged();
    SetDisplayRows(displayRows_);
    Invalidate();
}

// ---- reactions of the grid

void TDBLookupGridEh::LinkActive(bool Value) {
    // The list fields are bound before the base reacts to the link, and base widths and height are
    // taken after it.
    BindListFields();
    TCustomDBGridEh::LinkActive(Value);
    FitRowsAndWidths();
}

void TDBLookupGridEh::DataChanged() {
    TCustomDBGridEh::DataChanged();
    ListStateChanged();
}

// The base scroll and the cache refresh are painted as one update, and EndUpdate runs even if
// either raises.
void TDBLookupGridEh::Scroll(int Distance) {
    BeginUpdate();
    ScopeExit end([this] { EndUpdate(); });
    TCustomDBGridEh::Scroll(Distance);
    ListStateChanged();
}

void TDBLookupGridEh::UpdateRowCount() {
    // The base row-count update can lead back here, and the guard keeps that from recursing.
    if (inUpdateRowCount_) return;
    inUpdateRowCount_ = true;
    ScopeExit back([this] { inUpdateRowCount_ = false; });
    TCustomDBGridEh::UpdateRowCount();
    activeRecord_ = listActive_ ? TCustomDBGridEh::DataLink()->ActiveRecord() : 0;
    recordCount_ = listActive_ ? TCustomDBGridEh::DataLink()->RecordCount() : 0;
}

void TDBLookupGridEh::LayoutChanged() {
    // Does nothing when the layout lock cannot be taken.
    if (!AcquireLayoutLock()) return;
    EndLayout();
}

// Scans the buffered rows for one holding the key and restores the active record afterwards;
// keyRowFound_ stays false with no list, a Null key or no key field.
void TDBLookupGridEh::UpdateActive() {
    TCustomDBGridEh::UpdateActive();
    keyRowFound_ = false;
    TGridDataLinkEh* link = TCustomDBGridEh::DataLink();
    TDataSet* list = listDataSet();
    if (!list || VarIsNull(keyValue_) || keyField_.empty()) return;
    const int saved = link->ActiveRecord();
    for (int r = 0; r < link->RecordCount(); ++r) {
        link->SetActiveRecord(r);
        if (VariantsEqual(list->FieldValues(keyField_), keyValue_)) {
            keyRowFound_ = true;
            break;
        }
    }
    link->SetActiveRecord(saved);
}

// A sequenced list gets a real range, and the position is the first shown record counted from 0:
// RecNo 10 with active record 3 gives 6. Other lists get a five-step bar (0 first, 2 middle, 4
// last), or an empty one when every record fits in view.
void TDBLookupGridEh::UpdateScrollBar() {
    const TScrollStyle bars = ScrollBars();
    if (bars != ssVertical && bars != ssBoth) return;
    TDataSet* list = listDataSet();
    if (!listActive_ || !list) {
        SetScrollRange(sbVertical, 0, 2, 0);
        SetScrollPos(sbVertical, 0);
        return;
    }
    TGridDataLinkEh* link = TCustomDBGridEh::DataLink();
    if (list->IsSequenced()) {
        const int n = list->RecordCount();
        const int rows = VisibleDataRowCount();
        SetScrollRange(sbVertical, 0, std::max(0, n - 1), rows);
        const TDataSetState st = list->State();
        const int pos = st == dsBrowse || st == dsEdit ? list->RecNo() - link->ActiveRecord() - 1 : 0;
        SetScrollPos(sbVertical, std::max(0, pos));
    } else if (link->RecordCount() < VisibleDataRowCount()) {
        SetScrollRange(sbVertical, 0, 0, 0);
        SetScrollPos(sbVertical, 0);
    } else {
        SetScrollRange(sbVertical, 0, 4, 0);
        SetScrollPos(sbVertical, list->Bof() ? 0 : list->Eof() ? 4 : 2);
    }
}

// Steps are relative to the buffered rows, and the search text is cleared. With 10 rows shown and
// the active one at 2, a line down moves by 8, one past the last shown row, and a line up by −3,
// one before the first, so the view scrolls by one.
void TDBLookupGridEh::ScrollBarChanged(TScrollBarKind Kind, TScrollCode Code, int Pos) {
    TDataSet* list = listDataSet();
    if (Kind != sbVertical || !list) {
        TCustomDBGridEh::ScrollBarChanged(Kind, Code, Pos);
        return;
    }
    searchText_.clear();
    TGridDataLinkEh* link = TCustomDBGridEh::DataLink();
    const int rows = VisibleDataRowCount();
    const int active = link->ActiveRecord();
    const int shown = link->RecordCount();
    switch (Code) {
    case scLineUp: list->MoveBy(-active - 1); break;
    case scLineDown: list->MoveBy(shown - active); break;
    case scPageUp: list->MoveBy(-active - rows + 1); break;
    case scPageDown: list->MoveBy(shown - active + rows - 2); break;
    case scTop: list->First(); break;
    case scBottom: list->Last(); break;
    case scPosition:
    case scTrack:
        // On a sequenced list the thumb's Pos is the first shown record counted from 0. With RecNo
        // 10, active record 3 and Pos 20, first is 7 and the list moves by 14.
        if (Code == scTrack && list->IsSequenced()) {
            // The first shown record's number follows the thumb.
            const int first = list->RecNo() - active;
            list->MoveBy(Pos + 1 - first);
            break;
        }
        // Positions from the five-step bar: 0 goes to the first record, 1 pages up, 3 pages down,
        // 4 goes to the last, and 2 stays put.
        if (Pos <= 0)
            list->First();
        else if (Pos == 1)
            list->MoveBy(-active - rows + 1);
        else if (Pos == 3)
            list->MoveBy(shown - active + rows - 2);
        else if (Pos >= 4)
            list->Last();
        break;
    default: break;
    }
    ListStateChanged();
}

// Highlights the rows whose record holds the key, but none while the special row is chosen.
bool TDBLookupGridEh::IsCellHighlighted(int, TGridDrawState, bool) {
    TDataSet* list = listDataSet();
    if (!list || VarIsNull(keyValue_) || keyField_.empty()) return false;
    if (specRow_->Visible() && specRow_->RowSelected) return false;
    // Painting has made the row's record the one fields read.
    return VariantsEqual(list->FieldValues(keyField_), keyValue_);
}

int TDBLookupGridEh::SpecialRowCount() const { return specRow_ && specRow_->Visible() ? 1 : 0; }

// Indicator cells are filled with the fixed colour. A data cell uses its lookup column's
// special-row cell for colour and text, or the special row's own. A chosen special row is
// highlighted, and its focus rectangle is drawn on the last visible column's cell, from the first
// data column's left edge.
void TDBLookupGridEh::DrawSpecialRowCell(TCanvas* c, int ACol, const TRect& r, TGridDrawState) {
    if (ACol < IndicatorOffset()) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(FixedColor());
        c->FillRect(r);
        return;
    }
    TColumnEh* col = columnAt(ACol);
    auto* lcol = dynamic_cast<TDBLookupGridColumnEh*>(col);
    c->SetFont(specRow_->Font());
    TColor bg = lcol ? lcol->SpecCell()->Color() : specRow_->Color();
    if (specRow_->RowSelected) {
        bg = clHighlight;
        c->Font()->SetColor(clHighlightText);
    }
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(bg);
    // Centres the text vertically: a 20 px cell with 14 px text starts 3 px down.
    const int th = c->TextHeight("Wg");
    WriteTextInRect(c, r, true, 2, std::max(0, (r.Height() - th) / 2),
                    lcol ? lcol->SpecCell()->Text() : specRow_->CellTextAt(col ? col->Index() : 0),
                    col ? col->Alignment() : taLeftJustify, tlTop, false, false);
    if (specRow_->RowSelected && col && col == VisibleColumns().back()) {
        const TRect first = CellRect(IndicatorOffset(), TitleOffset() - 1);
        c->DrawFocusRect(TRect{first.Left, r.Top, r.Right, r.Bottom});
    }
}

void TDBLookupGridEh::ColumnMoved(int FromIndex, int ToIndex) {
    // Data-column indices, taken before the base move.
    const int from = FromIndex - IndicatorOffset(), to = ToIndex - IndicatorOffset();
    const bool customised = Columns()->HasStoredColumns();
    TCustomDBGridEh::ColumnMoved(FromIndex, ToIndex);
    // The special row's texts move with their columns.
    std::vector<std::string> cells = TSpecRowEh::SplitCellsText(specRow_->CellsText());
    if (from >= 0 && to >= 0) {
        const size_t n = size_t(std::max({from, to}) + 1);
        if (cells.size() < n) cells.resize(n);
        std::string moved = cells[size_t(from)];
        cells.erase(cells.begin() + from);
        cells.insert(cells.begin() + to, moved);
        std::string text;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i) text += ";";
            std::string q = cells[i];
            if (q.find_first_of(";\"") != std::string::npos) q = AnsiQuotedStr(q, '"');
            text += q;
        }
        specRow_->LockChanges();
        specRow_->SetCellsText(text);
        specRow_->UnlockChanges();
    }
    // Stored columns keep their own order. Default columns mirror the list fields, so the field of
    // choice's index follows the move: index 1 with a move from 0 to 2 becomes 0.
    if (customised || !listActive_) return;
    if (listFieldIndex_ == from)
        listFieldIndex_ = to;
    else if (from < listFieldIndex_ && to >= listFieldIndex_)
        --listFieldIndex_;
    else if (from > listFieldIndex_ && to <= listFieldIndex_)
        ++listFieldIndex_;
    // Default columns are the list fields: the fields move the same way.
    std::vector<TField*> order = listFields_;
    if (from < int(order.size()) && to < int(order.size())) {
        TField* f = order[size_t(from)];
        order.erase(order.begin() + from);
        order.insert(order.begin() + to, f);
    }
    // Binding the reordered field list again rebuilds the default columns in the new order.
    listField_ = joinNames(order);
    BindListFields();
}

// ---- keyboard

bool TDBLookupGridEh::StepByKey(Word Key, TShiftState Shift) {
    TDataSet* list = listDataSet();
    if (!CanEditValue() || !list) return false;
    const int rows = VisibleDataRowCount();
    const bool hBar = ScrollBars() == ssHorizontal || ScrollBars() == ssBoth;
    int step = 0;
    switch (Key) {
    case VK_PRIOR: step = 1 - rows; break;
    case VK_NEXT: step = rows - 1; break;
    case VK_END: step = 1; break;
    case VK_HOME: step = -1; break;
    case VK_LEFT: step = hBar && !AutoFitColWidths() ? 0 : -1; break;
    case VK_RIGHT: step = hBar && !AutoFitColWidths() ? 0 : 1; break;
    case VK_UP: step = -1; break;
    case VK_DOWN: step = 1; break;
    default: return false;
    }
    if (step == 0) return false;
    searchText_.clear();
    // On a sequenced list RecNo 1 also counts as the first record.
    const bool atFirst = list->Bof() || (list->IsSequenced() && list->RecNo() <= 1);
    // Going up from the first record, or while the special row is chosen, chooses (or keeps) the
    // special row and puts the list back at its first record.
    if (step < 0 && specRow_->Visible() && (atFirst || specRow_->RowSelected)) {
        SelectSpecRow();
        list->First();
        ListStateChanged();
        return true;
    }
    // Going down from the special row chooses the first record; End goes on to the last one
    // instead.
    if (step > 0 && specRow_->Visible() && specRow_->RowSelected) {
        list->First();
        if (Key != VK_END) {
            specRow_->RowSelected = false;
            SelectCurrent();
            ListStateChanged();
            return true;
        }
    }
    if (Key == VK_HOME) {
        list->First();
    } else if (Key == VK_END) {
        list->Last();
    } else {
        // From the chosen record, when it shows.
        TGridDataLinkEh* link = TCustomDBGridEh::DataLink();
        // Steps start from the chosen record when it is among the shown rows. When the chosen key
        // is not in view, the first key press only brings its record back (step 0).
        int keyRow = -1;
        if (!VarIsNull(keyValue_)) {
            const int saved = link->ActiveRecord();
            for (int r = 0; r < link->RecordCount() && keyRow < 0; ++r) {
                link->SetActiveRecord(r);
                if (VariantsEqual(list->FieldValues(keyField_), keyValue_)) keyRow = r;
            }
            link->SetActiveRecord(saved);
        }
        if (keyRow >= 0) {
            list->MoveBy(keyRow - link->ActiveRecord());
        } else if (!VarIsNull(keyValue_)) {
            KeyValueUpdated();
            step = 0;
        }
        list->MoveBy(step);
    }
    SelectCurrent();
    ListStateChanged();
    return true;
}

// Escape and Backspace restart the search. Plain navigation keys the lookup handles are consumed
// here, and keys with Alt or Ctrl go to the grid.
void TDBLookupGridEh::KeyDown(Word& Key, TShiftState Shift) {
    if (Key == VK_ESCAPE || Key == VK_BACK) searchText_.clear();
    if (CanEditValue() && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && StepByKey(Key, Shift)) {
        Key = 0;
        return;
    }
    TCustomDBGridEh::KeyDown(Key, Shift);
}

// Every typed character is consumed, so none reaches the grid.
void TDBLookupGridEh::KeyPress(char32_t& Key) {
    TypeAheadChar(Key);
    Key = 0;
}

// Type-ahead works only when the field of choice is a string field that is data or
// internal-calculated. 8 and 27 clear the search, other control characters are ignored, and
// choosing must be allowed.
void TDBLookupGridEh::TypeAheadChar(char32_t Key) {
    TField* f = listFieldOfChoice_;
    if (!f || !dynamic_cast<TStringField*>(f) ||
        (f->FieldKind() != fkData && f->FieldKind() != fkInternalCalc))
        return;
    if (Key == 8 || Key == 27) {
        searchText_.clear();
        return;
    }
    if (Key < 32 || !CanEditValue()) return;
    const uint64_t now = TypeAheadClock();
    // A pause in typing, in any lookup grid, longer than kTypeAheadMs starts the search afresh;
    // the shared tick is updated by every character.
    if (now - lastTypeAheadTick > uint64_t(kTypeAheadMs)) searchText_.clear();
    lastTypeAheadTick = now;
    if (charCount(searchText_) >= 32) return;
    std::string candidate = searchText_;
    appendUtf8(candidate, Key);
    TDataSet* list = listDataSet();
    try {
        // Partial, case-insensitive search on the text plus the new character. A match chooses
        // that record's key and keeps the longer text. No match keeps the old text, so the next
        // character is tried against the old prefix. An error keeps the longer text.
        if (list->Locate(f->FieldName(), Variant(candidate), loCaseInsensitive | loPartialKey)) {
            ChooseKeyValue(currentListKey());
            searchText_ = candidate;
            ListStateChanged();
        }
    } catch (const Exception&) {
        searchText_ = candidate;
    }
}

// Entering the grid starts a new search and repaints its focus look.
void TDBLookupGridEh::DoEnter() {
    searchText_.clear();
    TCustomDBGridEh::DoEnter();
    Invalidate();
}

void TDBLookupGridEh::DoExit() {
    TCustomDBGridEh::DoExit();
    Invalidate();
}

// ---- mouse

void TDBLookupGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Presses outside the records and the special row, or on a sizing line, go to the grid, which
    // keeps title clicks, sizing and moving. Otherwise the grid is bypassed and OnMouseDown is
    // fired here. Only a left press goes on; it takes focus outside a popup, and a failed focus
    // stops it. A double press on the active record only double-clicks. Any other press starts
    // tracking and chooses the row.
    const TGridCoord cell = MouseCoord(X, Y);
    const int sr = specRowGridRow();
    const bool onList = cell.X >= IndicatorOffset() && cell.Y >= TitleOffset() &&
                        cell.Y - TitleOffset() < TCustomDBGridEh::DataLink()->RecordCount();
    const bool onSpec = sr >= 0 && cell.Y == sr && cell.X >= IndicatorOffset();
    int idx, pos, ofs;
    TGridState st;
    if ((!onList && !onSpec) || CalcSizingState(X, Y, st, idx, pos, ofs)) {
        TCustomDBGridEh::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
    if (Button != mbLeft) return;
    searchText_.clear();
    if (!IsPopup()) {
        if (CanFocus()) SetFocus();
        if (!Focused()) return;
    }
    if (!CanEditValue()) return;
    if (Shift.Contains(ssDouble) && onList && cell.Y - TitleOffset() == TCustomDBGridEh::DataLink()->ActiveRecord()) {
        DblClick();
        return;
    }
    tracking_ = true;
    mouseY_ = Y;
    SelectAt(X, Y);
}

// One timer step while a tracked press is above or below the grid: the choice moves one record
// that way, or onto the special row from the list's start. The interval shrinks by 15 ms per pixel
// outside: 8 px below gives 200 − 120 = 80 ms. It stops once tracking ends or the pointer is back
// inside.
void TDBLookupGridEh::selectionAutoScroll() {
    TDataSet* list = listDataSet();
    if (!tracking_ || !list) {
        scrollTimer_->SetEnabled(false);
        return;
    }
    int outside = 0;
    if (mouseY_ < 0) {
        outside = -mouseY_;
        if (specRow_->Visible() && list->Bof())
            SelectSpecRow();
        else {
            list->MoveBy(-1);
            SelectCurrent();
        }
    } else if (mouseY_ >= ClientHeight()) {
        outside = mouseY_ - ClientHeight() + 1;
        list->MoveBy(1);
        SelectCurrent();
    } else {
        scrollTimer_->SetEnabled(false);
        return;
    }
    ListStateChanged();
    // A timer of 0 ms would spin the program: the floor is 10 ms.
    scrollTimer_->SetInterval(std::max(10, 200 - 15 * outside));
    scrollTimer_->SetEnabled(true);
}

// While tracking, the row under the pointer is chosen at each move. The first move outside steps
// at once, and the timer carries on from there.
void TDBLookupGridEh::MouseMove(TShiftState Shift, int X, int Y) {
    if (!tracking_) {
        TCustomDBGridEh::MouseMove(Shift, X, Y);
        return;
    }
    SelectAt(X, Y);
    mouseY_ = Y;
    if (Y < 0 || Y >= ClientHeight()) {
        if (!scrollTimer_->Enabled()) selectionAutoScroll();
    } else {
        scrollTimer_->SetEnabled(false);
    }
}

void TDBLookupGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!tracking_) {
        TCustomDBGridEh::MouseUp(Button, Shift, X, Y);
        return;
    }
    // A release chooses the row under it unless it falls above the bottom of the first title row.
    // OnMouseUp is fired here because the grid's handler is bypassed.
    tracking_ = false;
    scrollTimer_->SetEnabled(false);
    const int titles = TitleOffset() - SpecialRowCount();
    const TRect below = titles > 0 ? CellRect(IndicatorOffset(), 0) : TRect{};
    if (titles == 0 || Y >= below.Bottom) SelectAt(X, Y);
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// The wheel moves the current record just past the last shown row, or just before the first, so
// the view shifts by one; the chosen key does not change.
bool TDBLookupGridEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    TDataSet* list = listDataSet();
    if (!list) return TCustomDBGridEh::DoMouseWheel(Shift, WheelDelta, MousePos);
    TGridDataLinkEh* link = TCustomDBGridEh::DataLink();
    if (WheelDelta < 0)
        list->MoveBy(link->RecordCount() - link->ActiveRecord());
    else
        list->MoveBy(-link->ActiveRecord() - 1);
    ListStateChanged();
    return true;
}

// ================================================================ pop-up

TPopupDataGridEh::TPopupDataGridEh(TComponent* AOwner) : TDBLookupGridEh(AOwner) {
    // Starts hidden, as a drop-down window with a triangular size grip in its corner.
    SetVisible(false);
    SetDropDownWindow(true);
    SetShowHint(true);
    grip_ = new TSizeGripEh(this);
    grip_->SetParent(this);
    grip_->SetTriangleShape(true);
}

// OnUserKeyValueChange fires only while a key or mouse handler is running, so keys set by code do
// not raise it.
void TPopupDataGridEh::KeyValueUpdated() {
    TDBLookupGridEh::KeyValueUpdated();
    if (userAction_ > 0 && OnUserKeyValueChange) OnUserKeyValueChange(this);
}

void TPopupDataGridEh::KeyDown(Word& Key, TShiftState Shift) {
    // A counter, not a flag, so nested handlers count correctly, and ScopeExit brings it down even
    // if the handler raises.
    ++userAction_;
    ScopeExit back([this] { --userAction_; });
    TDBLookupGridEh::KeyDown(Key, Shift);
}

void TPopupDataGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    ++userAction_;
    ScopeExit back([this] { --userAction_; });
    TDBLookupGridEh::MouseDown(Button, Shift, X, Y);
}

void TPopupDataGridEh::MouseMove(TShiftState Shift, int X, int Y) {
    ++userAction_;
    ScopeExit back([this] { --userAction_; });
    // Hovering with no button down chooses the row under the pointer, when the data is writable
    // and no press is being tracked.
    const bool buttons = Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
    if (!buttons && !DataReadOnly() && !Tracking() && X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight())
        SelectAt(X, Y);
    TDBLookupGridEh::MouseMove(Shift, X, Y);
}

void TPopupDataGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Read before the grid's release ends the sizing or moving, so a release that finishes one
    // does not close the drop-down.
    const TGridState st = GridState();
    const bool sizingOrMoving = st == gsColSizing || st == gsColMoving || st == gsRowSizing;
    TDBLookupGridEh::MouseUp(Button, Shift, X, Y);
    if (sizingOrMoving || Button != mbLeft || !OnMouseCloseUp) return;
    // A left release outside the window closes without taking the key. One on a record or on the
    // special row closes and accepts it. Releases on titles or the indicator leave it open.
    const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    if (!inside) {
        OnMouseCloseUp(this, false);
        return;
    }
    const TGridCoord cell = MouseCoord(X, Y);
    const int sr = specRowGridRow();
    const bool onSpec = sr >= 0 && cell.Y == sr;
    const bool onList = cell.Y >= TitleOffset() && cell.Y - TitleOffset() < DataLink()->RecordCount();
    if (cell.X >= IndicatorOffset() && (onSpec || onList)) OnMouseCloseUp(this, true);
}

void TPopupDataGridEh::Resize() {
    TDBLookupGridEh::Resize();
    if (grip_) grip_->SnapToCorner();
    // Any resize counts as the user's; DropDownDataGrid clears the flag after sizing the grid
    // itself, so only later resizes are remembered at close-up.
    UserResized = true;
}

void TPopupDataGridEh::WndProc(TMessage& Message) {
    if (Message.Msg == SizeGripSideMessage) {
        // The grip's side comes in the message's low byte.
        grip_->MoveToSide(int(Message.WParam & 0xFF));
        return;
    }
    TDBLookupGridEh::WndProc(Message);
}

// ================================================================ columns

TPopupDataGridEh* TColumnEh::DropDownGrid() {
    // Owned by the grid, like the editor it hangs under: the grid's window
    // is its parent and both go together.
    if (!dropDownGrid_) dropDownGrid_ = new TPopupDataGridEh(Grid());
    // Made on first use; the options and event accessors below all create it.
    return dropDownGrid_;
}

// Made on first use and owned by the column; its changes mark the column changed.
TSpecRowEh* TColumnEh::DropDownSpecRow() {
    if (!dropDownSpecRow_) {
        dropDownSpecRow_ = std::make_unique<TSpecRowEh>(Grid());
        dropDownSpecRow_->OnInternalChange = [this](TObject*) { changed(); };
    }
    return dropDownSpecRow_.get();
}

TDBLookupGridEhOptions TColumnEh::GetDropDownGridOptions() { return DropDownGrid()->Options(); }

void TColumnEh::SetDropDownGridOptions(const TDBLookupGridEhOptions& Value) { DropDownGrid()->SetOptions(Value); }

// Null without a holder; otherwise reading this creates the holder's grid.
TDBGridColumnsEh* TColumnDropDownBoxEh::Columns() const {
    IDropDownGridHolderEh* h = holder();
    return h ? h->GetDropDownGrid()->Columns() : nullptr;
}

TColumnDefValuesEh* TColumnDropDownBoxEh::ColumnDefValues() const {
    IDropDownGridHolderEh* h = holder();
    return h ? &h->GetDropDownGrid()->ColumnDefValues() : nullptr;
}

TCheckTitleEhBtnEvent& TColumnEh::OnDropDownBoxCheckButton() { return DropDownGrid()->OnCheckButton; }
TDrawColumnEhCellEvent& TColumnEh::OnDropDownBoxDrawColumnCell() { return DropDownGrid()->OnDrawColumnCell; }
TGetCellEhParamsEvent& TColumnEh::OnDropDownBoxGetCellParams() { return DropDownGrid()->OnGetCellParams; }
TNotifyEvent& TColumnEh::OnDropDownBoxSortMarkingChanged() { return DropDownGrid()->OnSortMarkingChanged; }
TTitleEhClickEvent& TColumnEh::OnDropDownBoxTitleBtnClick() { return DropDownGrid()->OnTitleBtnClick; }

// Each lookup option sets the bit at its own enum position; SetOptions reads the same layout back.
unsigned TColumnDropDownBoxEh::Options() const {
    IDropDownGridHolderEh* h = holder();
    if (!h) return 0;
    const TDBLookupGridEhOptions o = h->GetDropDownGridOptions();
    unsigned bits = 0;
    for (int i = dlgColumnResizeEh; i <= dlgMultiSortMarkingEh; ++i)
        if (o.Contains(TDBLookupGridEhOption(i))) bits |= 1u << i;
    return bits;
}

void TColumnDropDownBoxEh::SetOptions(unsigned v) {
    IDropDownGridHolderEh* h = holder();
    if (!h) return;
    TDBLookupGridEhOptions o;
    for (int i = dlgColumnResizeEh; i <= dlgMultiSortMarkingEh; ++i)
        if (v & (1u << i)) o << TDBLookupGridEhOption(i);
    h->SetDropDownGridOptions(o);
}

namespace {
// Whether the box's owner has made its drop-down grid yet: copying boxes
// between columns that never dropped one down makes none.
bool holdsGridYet(const TPersistent* owner) {
    const auto* c = dynamic_cast<const TColumnEh*>(owner);
    return !c || c->HasDropDownGrid();
}
} // namespace

// The two flags are always copied. The grid's default values, stored columns (or none) and options
// are copied only when either side already has a grid, and the copy then creates the other side's
// grid too.
void TColumnDropDownBoxEh::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TColumnDropDownBoxEh*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    AutoFitColWidths = s->AutoFitColWidths;
    UseMultiTitle = s->UseMultiTitle;
    IDropDownGridHolderEh* from = s->holder();
    IDropDownGridHolderEh* to = holder();
    if (!from || !to || !(holdsGridYet(s->owner_) || holdsGridYet(owner_))) return;
    TPopupDataGridEh* fromGrid = from->GetDropDownGrid();
    TPopupDataGridEh* toGrid = to->GetDropDownGrid();
    toGrid->ColumnDefValues() = fromGrid->ColumnDefValues();
    if (fromGrid->Columns()->HasStoredColumns())
        toGrid->Columns()->Assign(fromGrid->Columns());
    else
        toGrid->Columns()->Clear();
    to->SetDropDownGridOptions(from->GetDropDownGridOptions());
}

// ================================================================ the data grid's drop-down

void TCustomDBGridEh::DropDownDataGrid() {
    // Only while the cell editor is open on a lookup field with a lookup dataset, and only when no
    // drop-down is open.
    if (droppedGrid_ || !InplaceEditor() || !EditorMode()) return;
    TColumnEh* c = columnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    if (!f || !f->Lookup() || !f->LookupDataSet()) return;
    TDataSet* lookup = f->LookupDataSet();
    TPopupDataGridEh* g = c->DropDownGrid();
    if (g->Parent() != this) g->SetParent(this);
    g->SetColor(Color());
    g->Font()->Assign(Font());
    g->SpecRow()->Assign(c->DropDownSpecRow());
    // A small sequenced list shortens the drop-down: 7 rows asked for with 3 records shows 3.
    int rows = c->DropDownRows();
    if (lookup->IsSequenced() && lookup->RecordCount() > 0 && lookup->RecordCount() < rows)
        rows = lookup->RecordCount();
    g->SetShowTitles(c->DropDownShowTitles());
    // One source serves every column's drop-down. It is given the lookup dataset here and emptied
    // at close-up.
    if (!dropDownSource_) dropDownSource_ = new TDataSource(this);
    dropDownSource_->SetDataSet(lookup);
    // The fields are named before the list source is set; until then the list is unbound, so
    // BindListFields returns early without raising.
    g->SetListFieldIndex(0);
    g->SetListField(c->LookupDisplayFields().empty() ? f->LookupResultField() : c->LookupDisplayFields());
    g->SetKeyField(f->LookupKeyFields());
    g->TCustomDBGridEh::SetUseMultiTitle(c->DropDownBox()->UseMultiTitle);
    g->TCustomDBGridEh::SetAutoFitColWidths(c->DropDownBox()->AutoFitColWidths);
    g->SetListSource(dropDownSource_);
    g->SetDisplayRows(rows);
    const int editorWidth = InplaceEditor()->Width();
    int w = editorWidth;
    // −1 fits the columns plus the border, a positive value is a fixed width, and 0 keeps the
    // editor's width. The drop-down is never narrower than the editor.
    if (c->DropDownWidth() == -1)
        w = g->ColumnsWidth() + (g->Width() - g->ClientWidth());
    else if (c->DropDownWidth() > 0)
        w = c->DropDownWidth();
    g->SetBounds(g->Left(), g->Top(), std::max(w, editorWidth), g->Height());
    // The drop-down starts on the key of the record being edited.
    g->SetKeyValue(f->DataSet()->FieldValues(f->KeyFields()));
    g->OnMouseCloseUp = [this](TObject*, bool accept) { CloseUpDataGrid(accept); };
    PlaceDropDown(InplaceEditor(), g, daLeft);
    g->SetVisible(true);
    g->SizeGrip()->ShowGrip(c->DropDownSizing());
    // Cleared after showing, so the resizes made above are not taken for the user's.
    g->UserResized = false;
    droppedGrid_ = g;
}

// droppedGrid_ is cleared first, so a second close-up does nothing. A drop-down the user resized
// leaves its rows and width to the column. The source is emptied on every return. Accepting writes
// a new key only when every key field can be modified and the record can enter edit, then
// refreshes and selects the editor's text.
void TCustomDBGridEh::CloseUpDataGrid(bool Accept) {
    TPopupDataGridEh* g = droppedGrid_;
    if (!g) return;
    droppedGrid_ = nullptr;
    g->SetVisible(false);
    TColumnEh* c = columnAt(Col());
    if (c && g->UserResized) {
        c->SetDropDownRows(g->DisplayRows());
        c->SetDropDownWidth(g->Width());
    }
    TField* f = c ? c->Field() : nullptr;
    const Variant key = g->KeyValue();
    ScopeExit detach([this] {
        if (dropDownSource_) dropDownSource_->SetDataSet(nullptr);
    });
    if (!Accept || !f || !f->Lookup() || !canModifyDataSet()) return;
    TDataSet* ds = f->DataSet();
    if (VariantsEqual(key, ds->FieldValues(f->KeyFields()))) return;
    for (TField* k : FieldsByNames(ds, this, f->KeyFields()))
        if (!k->CanModify()) return;
    if (!DataLink()->Edit()) return;
    AssignFieldValues(ds, f->KeyFields(), key);
    if (InplaceEditor() && EditorMode()) {
        InplaceEditor()->UpdateContents();
        InplaceEditor()->SelectAll();
    }
    Invalidate();
}
