// TDataSet: the cursor, the edit buffer, calculated and lookup fields,
// filtering, bookmarks and searching over whatever records a derived class
// stores (see the record store protocol in DB.h).
// Not here: the filter-text evaluator (Filter.cpp), data links (DataLink.cpp).
#include "DB.h"
#include "DataSet_p.h"

#include <algorithm>
#include <cmath>

#include "SysUtils.h"
#include "ScopeExit.h"

namespace {

// Null and Empty both count as "no value" in key matching and lookups.
bool isNullish(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

// Text fields are compared as strings in keyMatches, where the case-insensitive and partial-key
// options apply. Other types go through field conversion.
bool isTextField(const TField* f) {
    switch (f->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo: return true;
    default: return false;
    }
}

// Restores a passing state when the scope ends, also on an exception.
struct StateGuard {
    TDataSetState& state;
    TDataSetState saved;
    // The state is assigned directly, without notifyLinks, so links never see dsFilter or
    // dsCalcFields.
    StateGuard(TDataSetState& s, TDataSetState temp) : state(s), saved(s) { s = temp; }
    ~StateGuard() { state = saved; }
};

// A blob field's bytes as a stream; a writable stream puts its bytes back
// into the field when it is destroyed.
class TFieldBlobStream : public TMemoryStream {
public:
    TFieldBlobStream(TField* field, TBlobStreamMode mode) : field_(field), mode_(mode) {
        plainMemory_ = false;
        // A write-mode stream starts empty and already counts as modified, so destroying it
        // without any Write sets the field to Null. Other modes start from the field's current
        // value as a string, or empty if the field is null.
        if (mode == bmWrite) {
            modified_ = true;
        } else if (!field->IsNull()) {
            data_ = VarToStr(field->Value());
        }
    }
    ~TFieldBlobStream() override {
        if (mode_ == bmRead || !modified_) return;
        try {
            // An empty stream is stored as Null, not as an empty string.
            field_->SetAsVariant(data_.empty() ? Null() : Variant(data_));
        } catch (...) {
            // A destructor cannot report; the field keeps its value.
        }
    }
    int64_t Write(const void* buffer, int64_t count) override {
        if (mode_ == bmRead) throw EWriteError("写入数据出错");
        modified_ = true;
        return TMemoryStream::Write(buffer, count);
    }
    void SetSize(int64_t size) override {
        // Any size change on a writable stream counts as an edit, so SetSize(0) clears the field
        // on destruction.
        if (mode_ != bmRead) modified_ = true;
        TMemoryStream::SetSize(size);
    }

private:
    TField* field_;
    TBlobStreamMode mode_;
    bool modified_ = false;
};

} // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), d_(std::make_unique<TDataSetPrivate>(*this)) {
    d_->fields_.owner_ = this;
}

bool TDataSet::Active() const { return d_->state_ != dsInactive; }
TDataSetState TDataSet::State() const { return d_->state_; }
bool TDataSet::Eof() const { return d_->eof_; }
bool TDataSet::Bof() const { return d_->bof_; }
bool TDataSet::Modified() const { return d_->modified_; }
bool TDataSet::ControlsDisabled() const { return d_->disableCount_ > 0; }
const std::string& TDataSet::Filter() const { return d_->filterText_; }
bool TDataSet::Filtered() const { return d_->filtered_; }
TFilterOptions TDataSet::FilterOptions() const { return d_->filterOptions_; }
TFields& TDataSet::Fields() { return d_->fields_; }
const TFields& TDataSet::Fields() const { return d_->fields_; }
int TDataSet::FieldCount() const { return d_->fields_.Count(); }
TField* TDataSet::FindField(const std::string& name) const { return d_->fields_.FindField(name); }
TField* TDataSet::FieldByName(const std::string& name) const { return d_->fields_.FieldByName(name); }
TFieldDefs& TDataSet::FieldDefs() { return d_->fieldDefs_; }
const TFieldDefs& TDataSet::FieldDefs() const { return d_->fieldDefs_; }
bool TDataSet::DefaultFields() const { return d_->defaultFields_; }
bool TDataSet::AutoCalcFields() const { return d_->autoCalcFields_; }
void TDataSet::SetAutoCalcFields(bool v) { d_->autoCalcFields_ = v; }
std::vector<Variant>& TDataSet::KeyBuffer() { return d_->keyBuffer_; }
int TDataSet::StoreFieldCount() const { return d_->storeFieldCount_; }
int TDataSet::CursorIndex() const { return d_->cursor_; }

TDataSet::~TDataSet() {
    // A derived class closes in its own destructor (StoreClose is gone by
    // now); this only lets go of everything that points here.
    Destroying();
    if (d_->state_ != dsInactive) {
        d_->state_ = dsInactive;
        unbindFields();
    }
    // The sources are detached from a copy, because SetDataSet removes each one from dataSources_
    // during the loop.
    for (TDataSource* ds : std::vector<TDataSource*>(d_->dataSources_)) ds->SetDataSet(nullptr);
    for (TField* f : std::vector<TField*>(d_->fields_.list_)) {
        // Fields this data set owns are deleted. Other fields survive with their data set pointer
        // cleared.
        if (f->Owner() == this)
            delete f;
        else
            f->dataSet_ = nullptr;
    }
    d_->fields_.list_.clear();
}

void TDataSet::CheckActive() const {
    if (d_->state_ == dsInactive) DatabaseError("Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckEditing() const {
    if (d_->state_ != dsEdit && d_->state_ != dsInsert && d_->state_ != dsSetKey)
        DatabaseError("Dataset not in edit or insert mode", this);
}

void TDataSet::addField(TField* f) {
    d_->fields_.list_.push_back(f);
    // Adding any field marks the list as not default, so bindFields keeps it instead of building
    // fields from the definitions.
    d_->defaultFields_ = false;
}

void TDataSet::removeField(TField* f) {
    auto& l = d_->fields_.list_;
    l.erase(std::remove(l.begin(), l.end(), f), l.end());
}

TField* TDataSet::CreateDefaultField(const TFieldDef& def) { return def.CreateField(this); }

// ------------------------------------------------------------ open / close

void TDataSet::bindFields() {
    // Default fields are created only when the list is empty at open, one per field definition.
    // unbindFields deletes them again on close.
    d_->defaultFields_ = d_->fields_.list_.empty();
    if (d_->defaultFields_) {
        for (const TFieldDef& d : d_->fieldDefs_) {
            TField* f = CreateDefaultField(d);
            f->defaultField_ = true;
            f->fieldNo_ = d.FieldNo;
            d_->fields_.list_.push_back(f);
            f->dataSet_ = this;
        }
    }
    // Data fields take the slot of their definition; with definitions present, an unknown name is
    // an error. With no definitions, data fields and internal calc fields take slots after the
    // defined ones, and other kinds index calcBuffer_. Example: 3 definitions and fields A (data,
    // second definition), X (internal calc) and L (lookup) give A slot 1, X slot 3, L calc 0, and
    // storeFieldCount_ 4.
    int stored = d_->fieldDefs_.Count();
    int calc = 0;
    for (TField* f : d_->fields_.list_) {
        f->storeIndex_ = f->calcIndex_ = -1;
        switch (f->FieldKind()) {
        case fkData: {
            int i = d_->fieldDefs_.IndexOf(f->FieldName());
            if (i >= 0) {
                f->fieldNo_ = i + 1;
                f->storeIndex_ = i;
            } else if (d_->fieldDefs_.Count() > 0) {
                DatabaseError("Field '" + f->FieldName() + "' not found", this);
            } else {
                f->fieldNo_ = 0;
                f->storeIndex_ = stored++;
            }
            break;
        }
        case fkInternalCalc: f->storeIndex_ = stored++; break;
        default: f->calcIndex_ = calc++; break;
        }
    }
    d_->storeFieldCount_ = stored;
    d_->calcFieldCount_ = calc;
    d_->calcBuffer_.assign(size_t(calc), Null());
    // keyBuffer_ has one value per store slot; it is what fields read and write in dsSetKey.
    d_->keyBuffer_.assign(size_t(stored), Null());
    d_->calcValid_ = false;
}

void TDataSet::unbindFields() {
    // The loop runs over a copy because removeField erases from the list. Persistent fields stay
    // listed with both indexes set to -1, so their reads give Null until the next open.
    for (TField* f : std::vector<TField*>(d_->fields_.list_)) {
        if (f->defaultField_) {
            removeField(f);
            f->dataSet_ = nullptr;
            delete f;
        } else {
            f->storeIndex_ = f->calcIndex_ = -1;
        }
    }
    if (d_->defaultFields_) d_->fields_.list_.clear();
    d_->editBuffer_.clear();
    d_->oldBuffer_.clear();
    d_->keyBuffer_.clear();
    d_->calcBuffer_.clear();
    d_->changed_.clear();
    d_->view_.clear();
    d_->viewActive_ = false;
    d_->calcValid_ = false;
}

void TDataSet::Open() {
    if (Active()) return;
    DoBeforeOpen();
    // The state is dsOpening while the store opens and the fields bind.
    d_->state_ = dsOpening;
    try {
        StoreOpen();
        bindFields();
        d_->state_ = dsBrowse;
        rebuildView();
    } catch (...) {
        d_->state_ = dsInactive;
        try {
            StoreClose();
        } catch (...) {}
        unbindFields();
        throw;
    }
    // The cursor starts on the first presented record, or at -1 for an empty set. Bof is always
    // true; Eof is true only when there are no records.
    setCursor(presentedCount() > 0 ? 0 : -1);
    d_->bof_ = true;
    d_->eof_ = d_->cursor_ < 0;
    d_->modified_ = false;
    d_->linkReadSet_ = false;
    notifyLinks(deUpdateState, 0);
    DoAfterOpen();
    // AfterScroll fires only when there is a record to be on.
    if (!IsEmpty()) DoAfterScroll();
}

void TDataSet::Close() {
    if (!Active()) return;
    DoBeforeClose();
    // A pending edit or insert is cancelled, never posted.
    if (d_->state_ == dsEdit || d_->state_ == dsInsert) StoreCancel();
    d_->state_ = dsInactive;
    d_->linkReadSet_ = false;
    // Links learn the set is inactive before the store closes. The ScopeExit unbinds the fields
    // even if StoreClose throws.
    notifyLinks(deUpdateState, 0);
    {
        ScopeExit restore([&] { unbindFields(); });
        StoreClose();
    }
    d_->cursor_ = -1;
    d_->insertIndex_ = -1;
    d_->bof_ = d_->eof_ = true;
    d_->modified_ = false;
    DoAfterClose();
}

// ------------------------------------------------------ presented records

bool TDataSet::filterActive() const {
    if (d_->state_ == dsInactive) return false;
    // A view is needed when filtering has an expression or an OnFilterRecord handler, or when the
    // store asks for its own record filtering.
    return (d_->filtered_ && (d_->filterExpr_ || OnFilterRecord)) || StoreNeedsFilter();
}

void TDataSet::setCursor(int index) {
    RT_ASSERT(d_->state_ != dsInactive);
    // The cursor is -1 only when no records are presented; otherwise it is a valid presented
    // index.
    RT_ASSERT(index == -1 ? presentedCount() == 0 : index >= 0 && index < presentedCount());
    d_->cursor_ = index;
}

void TDataSet::fetchTo(int count) const {
    // Only a store still reading records fetches more. Callers pass -1 where every record is
    // needed.
    if (d_->state_ != dsInactive && StoreReading()) const_cast<TDataSet*>(this)->StoreFetch(count);
}

int TDataSet::presentedCount() const {
    if (d_->state_ == dsInactive) return 0;
    // Without a view, a presented index is the same as a store position.
    return d_->viewActive_ ? int(d_->view_.size()) : StoreRecordCount();
}

// view_ maps a presented index to a store position; the index must be in range.
TRecordId TDataSet::idAt(int index) const { return StoreRecordId(d_->viewActive_ ? d_->view_[size_t(index)] : index); }

int TDataSet::StorePosition(TRecordId id) const {
    // This is a linear scan over the store, one full pass per lookup.
    int n = StoreRecordCount();
    for (int i = 0; i < n; ++i)
        if (StoreRecordId(i) == id) return i;
    return -1;
}

int TDataSet::indexOfId(TRecordId id) const {
    if (id < 0) return -1;
    int pos = StorePosition(id);
    if (pos < 0 || !d_->viewActive_) return pos;
    // view_ holds store positions in rising order, because rebuildView appends them in a loop over
    // ascending positions. For example, with view_ {0,2,5}, position 5 gives index 2 and position
    // 4 gives -1 (filtered out).
    auto it = std::lower_bound(d_->view_.begin(), d_->view_.end(), pos);
    return it != d_->view_.end() && *it == pos ? int(it - d_->view_.begin()) : -1;
}

bool TDataSet::acceptRecord(TRecordId id) const {
    auto* self = const_cast<TDataSet*>(this);
    // While the filter runs, the state is dsFilter and passingRecord_ is the candidate, so
    // readRecord makes field reads return that record's values.
    StateGuard g(d_->state_, dsFilter);
    TRecordId savedPassing = d_->passingRecord_;
    d_->passingRecord_ = id;
    bool accept = true;
    {
        ScopeExit restore([&] { d_->passingRecord_ = savedPassing; });
        // The store's own test runs first, then the filter expression, then OnFilterRecord. Each
        // runs only if every earlier test accepted the record.
        if (StoreNeedsFilter()) accept = StoreAcceptRecord(id);
        if (accept && d_->filtered_ && d_->filterExpr_) accept = evalFilter();
        if (accept && d_->filtered_ && OnFilterRecord) OnFilterRecord(self, accept);
    }
    return accept;
}

void TDataSet::rebuildView() {
    // Calculated values are dropped because the presented rows may change.
    d_->calcValid_ = false;
    if (!filterActive()) {
        d_->viewActive_ = false;
        d_->view_.clear();
        return;
    }
    // Built aside so that the filter reads the store, not a half-made view.
    d_->viewActive_ = false;
    // Building the view needs every record.
    fetchTo(-1);
    std::vector<int> v;
    int n = StoreRecordCount();
    for (int i = 0; i < n; ++i)
        if (acceptRecord(StoreRecordId(i))) v.push_back(i);
    d_->view_ = std::move(v);
    d_->viewActive_ = true;
}

// During an insert, a set with no stored rows is still not empty, because the edit buffer is a
// record.
bool TDataSet::IsEmpty() const { return d_->state_ == dsInactive || (presentedCount() == 0 && d_->state_ != dsInsert); }

int TDataSet::RecordCount() const {
    CheckActive();
    // Every record is fetched first so the count is complete, not just the rows read so far.
    fetchTo(-1);
    return presentedCount();
}

int TDataSet::RecNo() const {
    if (d_->state_ == dsInactive) return -1;
    TRecordId id;
    // RecNo is the 1-based presented position of whichever record is being read: the record
    // passing a filter or calculation, a link's window row, or the cursor. The insert row gives
    // -1.
    if (d_->state_ == dsCalcFields || d_->state_ == dsFilter) {
        id = d_->passingRecord_;
    } else if (d_->linkReadSet_) {
        id = d_->linkRead_;
    } else {
        return d_->state_ == dsInsert || d_->cursor_ < 0 ? -1 : d_->cursor_ + 1;
    }
    // The edit buffer maps to the cursor row when it edits an existing record, and to -1 for a new
    // one.
    if (id == kEditBuffer) return d_->editId_ == kNoRecord ? -1 : d_->cursor_ + 1;
    int i = indexOfId(id);
    return i < 0 ? -1 : i + 1;
}

void TDataSet::SetRecNo(int n) {
    CheckActive();
    CheckBrowseMode();
    fetchTo(n);
    // A number out of range, or equal to the current record, returns quietly with no scroll
    // events. Only records up to n are fetched.
    if (n < 1 || n > presentedCount() || n == d_->cursor_ + 1) return;
    DoBeforeScroll();
    setCursor(n - 1);
    d_->bof_ = d_->eof_ = false;
    d_->calcValid_ = false;
    notifyLinks(deDataSetChange, 0);
    DoAfterScroll();
}

// ------------------------------------------------------------- navigation

void TDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    // Rebuilding runs the filter again over the current records; it also drops a view left over
    // from a filter that has since been turned off.
    if (d_->viewActive_ || filterActive()) rebuildView();
    int n = presentedCount();
    setCursor(n > 0 ? 0 : -1);
    d_->bof_ = true;
    d_->eof_ = n == 0;
    d_->linkReadSet_ = false;
    d_->calcValid_ = false;
    notifyLinks(deDataSetChange, 0);
    DoAfterScroll();
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    // Everything is fetched so the cursor lands on the real last record.
    fetchTo(-1);
    if (d_->viewActive_ || filterActive()) rebuildView();
    int n = presentedCount();
    // When the set is empty, n - 1 is -1, which is exactly the value setCursor expects.
    setCursor(n - 1);
    d_->eof_ = true;
    d_->bof_ = n == 0;
    d_->linkReadSet_ = false;
    d_->calcValid_ = false;
    notifyLinks(deDataSetChange, 0);
    DoAfterScroll();
}

// The move is clamped at the ends, and the return value is the distance actually moved. For
// example, with cursor 8 of 10 records, MoveBy(5) targets 13, sets Eof, stops at 9 and returns 1.
int TDataSet::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    if (distance == 0) return 0;
    DoBeforeScroll();
    // The fetch bound is computed in 64 bits so a huge distance cannot overflow int.
    if (distance > 0) fetchTo(int(std::min<int64_t>(int64_t(d_->cursor_) + distance + 1, INT32_MAX)));
    int n = presentedCount();
    int moved = 0;
    if (n == 0) {
        d_->bof_ = d_->eof_ = true;
    } else {
        int target = d_->cursor_ + distance;
        if (distance > 0) {
            d_->bof_ = false;
            d_->eof_ = target > n - 1;
            target = std::min(target, n - 1);
        } else {
            d_->eof_ = false;
            d_->bof_ = target < 0;
            target = std::max(target, 0);
        }
        moved = target - d_->cursor_;
        setCursor(target);
    }
    d_->linkReadSet_ = false;
    d_->calcValid_ = false;
    // The scroll event carries the distance moved, which is 0 when the set is empty.
    notifyLinks(deDataSetScroll, moved);
    DoAfterScroll();
    return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

bool TDataSet::GotoRecord(TRecordId id) {
    CheckActive();
    CheckBrowseMode();
    // Only records in the current view can be reached; any other id returns false without
    // scrolling.
    int i = indexOfId(id);
    if (i < 0) return false;
    DoBeforeScroll();
    setCursor(i);
    d_->bof_ = d_->eof_ = false;
    d_->linkReadSet_ = false;
    d_->calcValid_ = false;
    notifyLinks(deDataSetChange, 0);
    DoAfterScroll();
    return true;
}

void TDataSet::Resync(TRecordId keep) {
    if (!Active()) return;
    TRecordId cur = keep;
    // The view is rebuilt and the cursor returns to keep if it is still presented. Otherwise the
    // cursor stays at its old index, clamped into range. No scroll events fire.
    rebuildView();
    int n = presentedCount();
    int i = cur == kNoRecord ? -1 : indexOfId(cur);
    setCursor(i >= 0 ? i : n == 0 ? -1 : std::clamp(d_->cursor_, 0, n - 1));
    if (n == 0) d_->bof_ = d_->eof_ = true;
    d_->linkReadSet_ = false;
    d_->calcValid_ = false;
    notifyLinks(deDataSetChange, 0);
}

void TDataSet::Refresh() {
    CheckActive();
    CheckBrowseMode();
    if (BeforeRefresh) BeforeRefresh(this);
    // The current record is remembered before the store refreshes, so Resync can return to it.
    TRecordId keep = ActiveRecordId();
    StoreRefresh();
    Resync(keep);
    if (AfterRefresh) AfterRefresh(this);
}

// ---------------------------------------------------------------- editing

TRecordId TDataSet::ActiveRecordId() const {
    // In dsEdit and dsInsert the record in use is the edit buffer, whatever the cursor points at.
    if (d_->state_ == dsEdit || d_->state_ == dsInsert) return kEditBuffer;
    return d_->cursor_ >= 0 && d_->cursor_ < presentedCount() ? idAt(d_->cursor_) : kNoRecord;
}

void TDataSet::beginInsert(bool append) {
    CheckActive();
    CheckBrowseMode();
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    if (BeforeInsert) BeforeInsert(this);
    DoBeforeScroll();
    // A record is inserted among all of them, and saved to a file no read
    // of this data set still holds.
    fetchTo(-1);
    int n = presentedCount();
    // The new record goes at the cursor, or after the last record when appending or when the set
    // is empty. With 5 records and cursor 2, Insert gives index 2 and Append gives 5.
    d_->insertIndex_ = append || d_->cursor_ < 0 ? n : d_->cursor_;
    d_->editBuffer_.assign(size_t(d_->storeFieldCount_), Null());
    d_->oldBuffer_.assign(size_t(d_->storeFieldCount_), Null());
    d_->changed_.assign(size_t(d_->storeFieldCount_), false);
    d_->editId_ = kNoRecord;
    StoreInitRecord(d_->editBuffer_);
    TDataSetState prev = d_->state_;
    int prevCursor = d_->cursor_;
    // The cursor moves onto the insert row so windows show the edit buffer there.
    d_->cursor_ = d_->insertIndex_;
    d_->bof_ = d_->eof_ = false;
    d_->linkReadSet_ = false;
    d_->calcValid_ = false;
    SetState(dsInsert);
    // If OnNewRecord throws, the insert is undone, the previous state and cursor are restored, and
    // the links are told before the exception goes on.
    try {
        DoOnNewRecord();
    } catch (...) {
        StoreCancel();
        d_->cursor_ = prevCursor;
        d_->insertIndex_ = -1;
        SetState(prev);
        notifyLinks(deDataSetChange, 0);
        throw;
    }
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels an insert
    // nobody touched.
    d_->modified_ = false;
    notifyLinks(deDataSetChange, 0);
    if (AfterInsert) AfterInsert(this);
    DoAfterScroll();
}

void TDataSet::Insert() { beginInsert(false); }
void TDataSet::Append() { beginInsert(true); }

void TDataSet::Edit() {
    CheckActive();
    if (d_->state_ == dsEdit || d_->state_ == dsInsert) return;
    // Editing an empty set starts an insert instead.
    if (presentedCount() == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    if (BeforeEdit) BeforeEdit(this);
    fetchTo(-1);
    TRecordId id = idAt(d_->cursor_);
    // daFail rethrows the error and daAbort calls Abort. Any other action left by OnEditError
    // retries StoreEdit.
    for (;;) {
        try {
            StoreEdit(id);
            break;
        } catch (EDatabaseError& e) {
            TDataAction action = daFail;
            if (OnEditError) OnEditError(this, e, action);
            if (action == daFail) throw;
            if (action == daAbort) Abort();
        }
    }
    d_->editBuffer_.assign(size_t(d_->storeFieldCount_), Null());
    d_->changed_.assign(size_t(d_->storeFieldCount_), false);
    for (TField* f : d_->fields_.list_)
        if (f->storeIndex_ >= 0) d_->editBuffer_[size_t(f->storeIndex_)] = StoreValue(id, *f);
    // oldBuffer_ keeps the original values for GetOldFieldValue and for the post request.
    d_->oldBuffer_ = d_->editBuffer_;
    d_->editId_ = id;
    d_->linkReadSet_ = false;
    d_->calcValid_ = false;
    SetState(dsEdit);
    d_->modified_ = false;
    // SetState already sent deUpdateState; this event tells links to reread the record.
    notifyLinks(deRecordChange, 0);
    if (AfterEdit) AfterEdit(this);
}

void TDataSet::finishInsertOrEdit() {
    d_->editBuffer_.clear();
    d_->oldBuffer_.clear();
    d_->changed_.clear();
    d_->editId_ = kNoRecord;
    d_->insertIndex_ = -1;
    d_->modified_ = false;
    d_->calcValid_ = false;
    d_->linkReadSet_ = false;
}

void TDataSet::Post() {
    CheckActive();
    // Links write pending control edits into the buffer before any checks run.
    UpdateRecord();
    if (d_->state_ == dsSetKey) {
        SetState(dsBrowse);
        return;
    }
    DoBeforePost();
    for (TField* f : d_->fields_.list_) {
        // The required-value check skips read-only fields, non-data fields and auto-increment
        // fields.
        if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->DataType() != ftAutoInc && f->IsNull())
            DatabaseError("Field '" + f->DisplayName() + "' must have a value", this);
    }
    bool inserting = d_->state_ == dsInsert;
    int position;
    if (inserting) {
        int n = presentedCount();
        // The insert row is mapped to a store position through the view; at or past the end it
        // becomes the store's end. With view_ {0,2,5}, insertIndex_ 1 gives position 2 and
        // insertIndex_ 3 gives StoreRecordCount().
        position = d_->insertIndex_ >= n ? StoreRecordCount()
                                         : (d_->viewActive_ ? d_->view_[size_t(d_->insertIndex_)] : d_->insertIndex_);
    } else {
        position = StorePosition(d_->editId_);
    }
    TRecordId id = kNoRecord;
    // The retry loop behaves as in Edit, with OnPostError choosing the action.
    for (;;) {
        try {
            PostRequest req{inserting, position, d_->editId_, d_->editBuffer_, d_->oldBuffer_, d_->changed_};
            id = StorePost(req);
            break;
        } catch (EDatabaseError& e) {
            TDataAction action = daFail;
            if (OnPostError) OnPostError(this, e, action);
            if (action == daFail) throw;
            if (action == daAbort) Abort();
        }
    }
    int prevCursor = d_->cursor_;
    finishInsertOrEdit();
    // The state is set directly so deUpdateState and deDataSetChange go out only after the cursor
    // is placed.
    d_->state_ = dsBrowse;
    rebuildView();
    int n = presentedCount();
    int i = indexOfId(id);
    // The cursor goes to the posted record if it passes the filter; otherwise it stays at its old
    // row, clamped into range.
    d_->cursor_ = i >= 0 ? i : (n == 0 ? -1 : std::clamp(prevCursor, 0, n - 1));
    d_->bof_ = d_->eof_ = n == 0;
    notifyLinks(deUpdateState, 0);
    notifyLinks(deDataSetChange, 0);
    DoAfterPost();
}

void TDataSet::Cancel() {
    if (d_->state_ == dsSetKey) {
        SetState(dsBrowse);
        return;
    }
    if (d_->state_ != dsEdit && d_->state_ != dsInsert) return;
    if (BeforeCancel) BeforeCancel(this);
    bool inserting = d_->state_ == dsInsert;
    StoreCancel();
    finishInsertOrEdit();
    d_->state_ = dsBrowse;
    int n = presentedCount();
    // Cancelling an insert clamps the cursor off the insert row. Appending to 5 records leaves the
    // cursor at 5, which becomes 4.
    if (inserting) d_->cursor_ = n == 0 ? -1 : std::min(d_->cursor_, n - 1);
    if (n == 0) d_->bof_ = d_->eof_ = true;
    notifyLinks(deUpdateState, 0);
    notifyLinks(deDataSetChange, 0);
    if (AfterCancel) AfterCancel(this);
}

void TDataSet::Delete() {
    CheckActive();
    // In insert or set-key state, Delete only discards that state; no stored record is removed.
    if (d_->state_ == dsInsert || d_->state_ == dsSetKey) {
        Cancel();
        return;
    }
    if (presentedCount() == 0) DatabaseError("Cannot perform this operation on an empty dataset", this);
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    // Links get deCheckBrowseMode, but a pending edit of this record is then dropped rather than
    // posted.
    notifyLinks(deCheckBrowseMode, 0);
    // A pending edit of the record is dropped, not posted.
    if (d_->state_ == dsEdit) {
        StoreCancel();
        finishInsertOrEdit();
        d_->state_ = dsBrowse;
        notifyLinks(deUpdateState, 0);
    }
    DoBeforeDelete();
    DoBeforeScroll();
    fetchTo(-1);
    TRecordId id = idAt(d_->cursor_);
    for (;;) {
        try {
            StoreDelete(id);
            break;
        } catch (EDatabaseError& e) {
            TDataAction action = daFail;
            if (OnDeleteError) OnDeleteError(this, e, action);
            if (action == daFail) throw;
            if (action == daAbort) Abort();
        }
    }
    rebuildView();
    int n = presentedCount();
    // The cursor keeps its index, which now shows the next record, or the new last record when the
    // last one was deleted.
    d_->cursor_ = n == 0 ? -1 : std::min(d_->cursor_, n - 1);
    d_->bof_ = d_->eof_ = n == 0;
    notifyLinks(deDataSetChange, 0);
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    notifyLinks(deCheckBrowseMode, 0);
    // A modified record is posted and an unmodified one is cancelled; set-key mode just returns to
    // browsing.
    if (d_->state_ == dsEdit || d_->state_ == dsInsert) {
        UpdateRecord();
        if (d_->modified_)
            Post();
        else
            Cancel();
    } else if (d_->state_ == dsSetKey) {
        SetState(dsBrowse);
    }
}

void TDataSet::UpdateRecord() {
    CheckEditing();
    notifyLinks(deUpdateRecord, 0);
}

void TDataSet::SetState(TDataSetState s) {
    // Links are notified only when the state actually changes. SetTempState and RestoreState
    // switch silently, for brief internal changes.
    if (d_->state_ == s) return;
    d_->state_ = s;
    notifyLinks(deUpdateState, 0);
}

TDataSetState TDataSet::SetTempState(TDataSetState s) {
    TDataSetState old = d_->state_;
    d_->state_ = s;
    return old;
}

void TDataSet::RestoreState(TDataSetState s) { d_->state_ = s; }

// ----------------------------------------------------------- field values

TRecordId TDataSet::readRecord() const {
    // Fast path: browsing with no link read reads the cursor record.
    if (d_->state_ == dsBrowse && !d_->linkReadSet_)
        return d_->cursor_ >= 0 && d_->cursor_ < presentedCount() ? idAt(d_->cursor_) : kNoRecord;
    // A record passing a filter or calculation takes priority, then the old and new value states,
    // then a link's window row, then the edit buffer, then the cursor.
    switch (d_->state_) {
    case dsCalcFields:
    case dsFilter: return d_->passingRecord_;
    case dsOldValue: return d_->editId_;
    case dsNewValue: return kEditBuffer;
    default: break;
    }
    if (d_->linkReadSet_) return d_->linkRead_;
    if (d_->state_ == dsEdit || d_->state_ == dsInsert) return kEditBuffer;
    return d_->cursor_ >= 0 && d_->cursor_ < presentedCount() ? idAt(d_->cursor_) : kNoRecord;
}

void TDataSet::ensureCalc(TRecordId id) const {
    // Calculated values are cached for one record at a time; reading another record recalculates.
    if (d_->calcValid_ && d_->calcFor_ == id) return;
    auto* self = const_cast<TDataSet*>(this);
    TRecordId savedPassing = d_->passingRecord_;
    {
        StateGuard g(d_->state_, dsCalcFields);
        d_->passingRecord_ = id;
        d_->calcBuffer_.assign(size_t(d_->calcFieldCount_), Null());
        // If CalculateFields throws, this restores passingRecord_ and leaves the cache invalid;
        // StateGuard restores the state.
        ScopeExit failed([this, savedPassing] {
            d_->passingRecord_ = savedPassing;
            d_->calcValid_ = false;
        });
        self->CalculateFields();
        failed.Dismiss();
    }
    d_->passingRecord_ = savedPassing;
    d_->calcFor_ = id;
    d_->calcValid_ = true;
}

void TDataSet::CalculateFields() {
    for (TField* f : d_->fields_.list_) {
        // Lookup fields are filled before OnCalcFields runs, so the handler can use them.
        if (f->FieldKind() != fkLookup) continue;
        TDataSet* ld = f->LookupDataSet();
        Variant result = Null();
        if (ld && ld->Active() && !f->KeyFields().empty()) {
            Variant keys = FieldValues(f->KeyFields());
            // A single null key gives Null without a lookup; an array of keys is always looked up.
            bool anyNull = keys.IsArray() ? false : isNullish(keys);
            if (!anyNull) result = ld->Lookup(f->LookupKeyFields(), keys, f->LookupResultField());
        }
        d_->calcBuffer_[size_t(f->calcIndex_)] = result;
    }
    if (OnCalcFields) OnCalcFields(this);
}

Variant TDataSet::RecordValue(TRecordId id, const TField* f) const {
    if (f->calcIndex_ >= 0) {
        // While the record itself is being calculated, calculated fields return the buffer being
        // filled instead of starting the calculation again.
        if (d_->state_ == dsCalcFields && id == d_->passingRecord_) return d_->calcBuffer_[size_t(f->calcIndex_)];
        if (id == kNoRecord) return Null();
        ensureCalc(id);
        return d_->calcBuffer_[size_t(f->calcIndex_)];
    }
    if (f->storeIndex_ < 0 || id == kNoRecord) return Null();
    if (id == kEditBuffer) {
        // Outside an edit the buffer is empty, so edit-buffer reads give Null.
        if (size_t(f->storeIndex_) >= d_->editBuffer_.size()) return Null();
        return d_->editBuffer_[size_t(f->storeIndex_)];
    }
    return StoreValue(id, *f);
}

Variant TDataSet::StoreValueAt(int pos, const TField& field) const {
    if (pos < 0 || pos >= StoreRecordCount()) return Null();
    return StoreValue(StoreRecordId(pos), field);
}

Variant TDataSet::fieldValue(const TField* f) const {
    if (d_->state_ == dsInactive) CheckActive();
    // In set-key mode, stored fields read the key buffer instead of a record.
    if (d_->state_ == dsSetKey && f->storeIndex_ >= 0) return d_->keyBuffer_[size_t(f->storeIndex_)];
    return RecordValue(readRecord(), f);
}

Variant TDataSet::GetOldFieldValue(const TField* f) const {
    CheckActive();
    // In dsEdit, stored fields return the values from before the edit. A new record has no old
    // values.
    if (d_->state_ == dsEdit && f->storeIndex_ >= 0) return d_->oldBuffer_[size_t(f->storeIndex_)];
    if (d_->state_ == dsInsert) return Null();
    return GetFieldValue(f);
}

void TDataSet::WriteFieldValue(TField* f, const Variant& v) {
    CheckActive();
    if (d_->state_ == dsCalcFields) {
        // During calculation, only calculated fields may be written.
        if (f->calcIndex_ < 0) DatabaseError("Dataset not in edit or insert mode", this);
        d_->calcBuffer_[size_t(f->calcIndex_)] = v;
        return;
    }
    if (d_->state_ == dsSetKey) {
        if (f->storeIndex_ >= 0) d_->keyBuffer_[size_t(f->storeIndex_)] = v;
        return;
    }
    if (d_->state_ != dsEdit && d_->state_ != dsInsert && d_->state_ != dsNewValue)
        DatabaseError("Dataset not in edit or insert mode", this);
    if (f->ReadOnly()) DatabaseError("Field '" + f->DisplayName() + "' cannot be modified", this);
    if (f->calcIndex_ >= 0) {
        // A calculated field written during an edit first has the edit buffer's values computed,
        // then its own value overwritten. A later recalculation replaces it.
        ensureCalc(kEditBuffer);
        d_->calcBuffer_[size_t(f->calcIndex_)] = v;
        return;
    }
    if (f->storeIndex_ < 0) return;
    size_t si = size_t(f->storeIndex_);
    // The old value and changed flag are saved so that a throwing OnValidate leaves the buffer
    // untouched.
    Variant old = d_->editBuffer_[si];
    bool oldChanged = d_->changed_[si];
    d_->editBuffer_[si] = v;
    d_->changed_[si] = true;
    if (f->OnValidate) {
        ScopeExit refused([&] {
            d_->editBuffer_[si] = old;
            d_->changed_[si] = oldChanged;
        });
        f->OnValidate(f);
        refused.Dismiss();
    }
    d_->modified_ = true;
    // With autoCalcFields_ set, calculated fields are recomputed on their next read.
    if (d_->autoCalcFields_) d_->calcValid_ = false;
    if (f->OnChange) f->OnChange(f);
    notifyLinks(deFieldChange, reinterpret_cast<intptr_t>(f));
}

std::vector<TField*> TDataSet::fieldList(const std::string& names) const {
    std::vector<TField*> out;
    size_t start = 0;
    while (start <= names.size()) {
        size_t p = names.find(';', start);
        // Names are split on ';' and trimmed, and empty names are skipped; "A; ;B" yields A and B.
        // An unknown name fails in FieldByName.
        std::string n = Trim(names.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (!n.empty()) out.push_back(FieldByName(n));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

Variant TDataSet::FieldValues(const std::string& names) const {
    auto list = fieldList(names);
    // A single field yields its plain value; several fields yield a variant array.
    if (list.size() == 1) return list[0]->Value();
    std::vector<Variant> vals;
    for (TField* f : list) vals.push_back(f->Value());
    return VarArrayOf(vals);
}

void TDataSet::SetFieldValues(const std::string& names, const Variant& v) {
    auto list = fieldList(names);
    if (list.size() == 1 && !v.IsArray()) {
        list[0]->SetValue(v);
        return;
    }
    // Element i of the array goes to the i-th field, counting from the array's low bound.
    for (size_t i = 0; i < list.size(); ++i) list[i]->SetValue(v[v.LowBound() + int(i)]);
}

void TDataSet::GetFieldNames(TStrings* list) const {
    list->Clear();
    // A closed set with no persistent fields lists the names from its field definitions.
    if (Active() || !d_->fields_.list_.empty()) {
        for (TField* f : d_->fields_.list_) list->Add(f->FieldName());
    } else {
        for (const TFieldDef& d : d_->fieldDefs_) list->Add(d.Name);
    }
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
    CheckActive();
    // Writable streams need a writable field and an edit or insert state; they write back when
    // destroyed.
    if (mode != bmRead) {
        if (field->ReadOnly()) DatabaseError("Field '" + field->DisplayName() + "' cannot be modified", this);
        if (d_->state_ != dsEdit && d_->state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
    }
    return std::make_unique<TFieldBlobStream>(field, mode);
}

// -------------------------------------------------------------- bookmarks

TBookmark TDataSet::StoreBookmark(TRecordId id) const { return std::to_string(id); }

TRecordId TDataSet::StoreBookmarkRecord(const TBookmark& b) const {
    // Only digit strings of at most 18 characters are parsed, so stoll cannot overflow. The id
    // must still exist in the store.
    if (b.empty() || b.find_first_not_of("0123456789") != std::string::npos || b.size() > 18) return kNoRecord;
    TRecordId id = std::stoll(b);
    return StorePosition(id) >= 0 ? id : kNoRecord;
}

TBookmark TDataSet::GetBookmark() const {
    if (d_->state_ == dsInactive) return TBookmark();
    // While a data link reads a window row, that row is the record in view
    // (a grid asks which of its rows are selected), as RecNo already says.
    if (d_->linkReadSet_) return d_->linkRead_ >= 0 ? StoreBookmark(d_->linkRead_) : TBookmark();
    // The insert row has no bookmark.
    if (d_->state_ == dsInsert || d_->cursor_ < 0 || d_->cursor_ >= presentedCount()) return TBookmark();
    return StoreBookmark(idAt(d_->cursor_));
}

void TDataSet::GotoBookmark(const TBookmark& b) {
    CheckActive();
    TRecordId id = StoreBookmarkRecord(b);
    if (id == kNoRecord || !GotoRecord(id)) DatabaseError("Record not found", this);
}

bool TDataSet::BookmarkValid(const TBookmark& b) const {
    if (!Active() || b.empty()) return false;
    TRecordId id = StoreBookmarkRecord(b);
    return id != kNoRecord && indexOfId(id) >= 0;
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    if (a.empty() && b.empty()) return 0;
    // Empty bookmarks sort after all others; bookmarks that no longer resolve are compared as
    // strings.
    if (a.empty()) return 1;
    if (b.empty()) return -1;
    TRecordId ia = StoreBookmarkRecord(a), ib = StoreBookmarkRecord(b);
    if (ia == kNoRecord || ib == kNoRecord) return a < b ? -1 : a == b ? 0 : 1;
    if (ia == ib) return 0;
    // By the order the records are presented in: after an insert or a
    // client sort the ids no longer follow the rows on screen, and a range
    // of selected rows, or their export, must keep the screen's order.
    const int pa = StorePosition(ia), pb = StorePosition(ib);
    if (pa >= 0 && pb >= 0) return pa < pb ? -1 : 1;
    // This is reached only when a position lookup fails; the ids decide the order.
    return ia < ib ? -1 : 1;
}

// -------------------------------------------------------- locate / lookup

bool TDataSet::keyMatches(TRecordId id, const std::vector<TField*>& keys, const std::vector<Variant>& values,
                          TLocateOptions options) const {
    for (size_t k = 0; k < keys.size(); ++k) {
        const TField* f = keys[k];
        const Variant& want = values[k];
        Variant have = RecordValue(id, f);
        // A null wanted value matches only a null stored value.
        if (isNullish(want)) {
            if (!isNullish(have)) return false;
            continue;
        }
        if (isNullish(have)) return false;
        if (isTextField(f)) {
            std::string h = VarToStr(have), w = VarToStr(want);
            if (options & loCaseInsensitive) {
                h = AnsiLowerCase(h);
                w = AnsiLowerCase(w);
            }
            // A partial key is a prefix test: "Sm" matches "Smith".
            if (options & loPartialKey) {
                if (h.compare(0, w.size(), w) != 0) return false;
            } else if (h != w) {
                return false;
            }
            continue;
        }
        Variant conv;
        try {
            // The wanted value is converted to the field's type; a failed conversion counts as no
            // match.
            conv = f->Convert(want);
        } catch (const Exception&) {
            return false;
        }
        if (!VariantsEqual(have, conv)) return false;
    }
    return true;
}

namespace {
std::vector<Variant> keyValueList(const Variant& keyValues, size_t count) {
    std::vector<Variant> values;
    if (keyValues.IsArray()) {
        for (int i = keyValues.LowBound(); i <= keyValues.HighBound(); ++i) values.push_back(keyValues[i]);
    } else {
        values.push_back(keyValues);
    }
    // There must be exactly one value per key field.
    if (values.size() != count) throw EDatabaseError("Invalid variant type conversion");
    return values;
}
} // namespace

bool TDataSet::Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) {
    CheckActive();
    CheckBrowseMode();
    auto keys = fieldList(keyFields);
    auto values = keyValueList(keyValues, keys.size());
    fetchTo(-1);
    int n = presentedCount();
    // Records are scanned from the first presented one, and the cursor moves to the first match.
    for (int i = 0; i < n; ++i) {
        TRecordId id = idAt(i);
        if (!keyMatches(id, keys, values, options)) continue;
        DoBeforeScroll();
        setCursor(i);
        d_->bof_ = d_->eof_ = false;
        d_->linkReadSet_ = false;
        d_->calcValid_ = false;
        notifyLinks(deDataSetChange, 0);
        DoAfterScroll();
        return true;
    }
    return false;
}

Variant TDataSet::Lookup(const std::string& keyFields, const Variant& keyValues, const std::string& resultFields) {
    CheckActive();
    auto keys = fieldList(keyFields);
    auto values = keyValueList(keyValues, keys.size());
    auto results = fieldList(resultFields);
    fetchTo(-1);
    int n = presentedCount();
    for (int i = 0; i < n; ++i) {
        TRecordId id = idAt(i);
        // Lookup uses exact, case-sensitive matching and never moves the cursor.
        if (!keyMatches(id, keys, values, 0)) continue;
        if (results.size() == 1) return RecordValue(id, results[0]);
        std::vector<Variant> out;
        for (TField* f : results) out.push_back(RecordValue(id, f));
        return VarArrayOf(out);
    }
    return Null();
}

// -------------------------------------------------- controls and sources

void TDataSet::DisableControls() {
    // Calls nest; the state is remembered only on the outermost call.
    if (d_->disableCount_ == 0) d_->disableState_ = d_->state_;
    ++d_->disableCount_;
}

void TDataSet::EnableControls() {
    if (d_->disableCount_ == 0) return;
    if (--d_->disableCount_ > 0) return;
    // On the last EnableControls, links get a state update if the state changed meanwhile, and a
    // data-set change if the set was open both before and after.
    if (d_->disableState_ != d_->state_) notifyLinks(deUpdateState, 0);
    if (d_->disableState_ != dsInactive && d_->state_ != dsInactive) notifyLinks(deDataSetChange, 0);
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
    // These events may change what calculated fields depend on, so the cache is dropped.
    if (event == deDataSetChange || event == deLayoutChange) d_->calcValid_ = false;
    notifyLinks(event, info);
}

void TDataSet::notifyLinks(TDataEvent event, intptr_t info) {
    // While controls are disabled, only these three events still pass, because they ask links to
    // act rather than repaint.
    if (d_->disableCount_ > 0 && event != deFocusControl && event != deUpdateRecord && event != deCheckBrowseMode)
        return;
    for (TDataSource* ds : std::vector<TDataSource*>(d_->dataSources_)) ds->dataEvent(event, info);
}

void TDataSet::addDataSource(TDataSource* ds) { d_->dataSources_.push_back(ds); }

void TDataSet::removeDataSource(TDataSource* ds) {
    d_->dataSources_.erase(std::remove(d_->dataSources_.begin(), d_->dataSources_.end(), ds), d_->dataSources_.end());
}

bool TDataSet::IsLinkedTo(TDataSource* source) const {
    const TDataSet* ds = this;
    // The master chain is followed for at most 64 steps, so a cycle of masters ends instead of
    // looping forever.
    for (int guard = 0; ds && guard < 64; ++guard) {
        TDataSource* master = ds->GetDataSource();
        if (!master) return false;
        if (master == source) return true;
        ds = master->DataSet();
    }
    return false;
}
