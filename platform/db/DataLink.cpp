// Data sources and data links: how a data set's notifications reach grids
// and data-aware edits, and the record window a grid paints from.
// Not here: the notifications' causes (DataSet.cpp).
#include "DB.h"
#include "DataSet_p.h"
#include "ScopeExit.h"

#include <algorithm>

// ------------------------------------------------------------ TDataSource

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

// The links are detached from a copy of links_ because SetDataSource erases each link from links_
// while the loop is still running. The data set is then told to drop this source, so it stops
// notifying it.
TDataSource::~TDataSource() {
    Destroying();
    for (TDataLink* l : std::vector<TDataLink*>(links_)) l->SetDataSource(nullptr);
    if (dataSet_) dataSet_->removeDataSource(this);
    dataSet_ = nullptr;
}

// Switching data sets moves this source's registration from the old set to the new one. It then
// raises deUpdateState, which reaches the links only if State() differs from lastState_.
void TDataSource::SetDataSet(TDataSet* ds) {
    if (ds == dataSet_) return;
    if (dataSet_) dataSet_->removeDataSource(this);
    dataSet_ = ds;
    if (dataSet_) dataSet_->addDataSource(this);
    dataEvent(deUpdateState, 0);
}

void TDataSource::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    dataEvent(deUpdateState, 0);
}

// A disabled source, or one with no data set, reports dsInactive. Its links then go inactive even
// while the data set itself is open.
TDataSetState TDataSource::State() const { return enabled_ && dataSet_ ? dataSet_->State() : dsInactive; }

void TDataSource::Edit() {
    // Only a browsing data set is put into edit mode, and only when autoEdit_ is set. Insert, edit
    // and other states are left as they are.
    if (autoEdit_ && dataSet_ && dataSet_->State() == dsBrowse) dataSet_->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* ds) const {
    return dataSet_ && ds && ds->IsLinkedTo(const_cast<TDataSource*>(this));
}

void TDataSource::dataEvent(TDataEvent event, intptr_t info) {
    // deUpdateState is filtered through lastState_. For example, SetEnabled(true) on a source
    // whose data set is closed still yields dsInactive, so the links hear nothing and
    // OnStateChange does not fire.
    if (event == deUpdateState) {
        TDataSetState s = State();
        if (s == lastState_) return;
        lastState_ = s;
        for (TDataLink* l : std::vector<TDataLink*>(links_)) l->dataEvent(deUpdateState, 0);
        if (OnStateChange) OnStateChange(this);
        return;
    }
    // Other events are dropped while the source is inactive. Each link sees the event before
    // OnDataChange or OnUpdateData runs.
    if (State() == dsInactive) return;
    for (TDataLink* l : std::vector<TDataLink*>(links_)) l->dataEvent(event, info);
    switch (event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        // Only deFieldChange carries a field in info; every other change event reports a null
        // field.
        if (OnDataChange) OnDataChange(this, event == deFieldChange ? reinterpret_cast<TField*>(info) : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData) OnUpdateData(this);
        break;
    default: break;
    }
}

// -------------------------------------------------------------- TDataLink

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
    // The link unregisters itself directly instead of calling SetDataSource. That way updateState
    // and the virtual ActiveChanged are not run during destruction.
    if (dataSource_) {
        auto& l = dataSource_->links_;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
        releaseRead();
    }
}

void TDataLink::SetDataSource(TDataSource* ds) {
    if (ds == dataSource_) return;
    if (dataSource_) {
        // The read is released before dataSource_ changes, because releaseRead finds the data set
        // through dataSource_.
        releaseRead();
        auto& l = dataSource_->links_;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
    dataSource_ = ds;
    if (dataSource_) dataSource_->links_.push_back(this);
    updateState();
}

TDataSet* TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

void TDataLink::releaseRead() {
    TDataSetPrivate* d = TDataSetPrivate::get(DataSet());
    // The data set's window-row read is cleared only if this link owns it; a read set by another
    // link stays in place.
    if (d && d->linkReadOwner_ == this) {
        d->linkReadSet_ = false;
        d->linkReadOwner_ = nullptr;
    }
}

int TDataLink::presented() const {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return 0;
    // The window's rows are read before it shows them.
    ds->fetchTo(std::max(first_, ds->CursorIndex()) + bufferCount_ + 1);
    // While inserting, the edit buffer counts as one extra row that the store does not hold yet.
    return ds->presentedCount() + (ds->State() == dsInsert ? 1 : 0);
}

int TDataLink::ActiveRecord() const {
    TDataSet* ds = DataSet();
    if (!active_ || !ds) return 0;
    const TDataSetPrivate* d = TDataSetPrivate::get(ds);
    // While this link reads a window row, that row is the active one. Otherwise the active row is
    // the cursor's offset in the window: cursor 12 with first_ 10 gives 2, and a cursor above the
    // window gives 0.
    if (d->linkReadSet_ && d->linkReadOwner_ == this) return readRow_;
    return std::max(0, d->cursor_ - first_);
}

void TDataLink::SetActiveRecord(int r) {
    TDataSet* ds = DataSet();
    if (!active_ || !ds) return;
    int index = first_ + r;
    if (r < 0 || index >= presented()) return;
    TDataSetPrivate* d = TDataSetPrivate::get(ds);
    // Choosing the cursor's own row drops the read, so fields go back to reading the cursor record
    // or the edit buffer.
    if (index == d->cursor_) {
        releaseRead();
        return;
    }
    TRecordId id;
    // While inserting, the edit buffer sits at insertIndex_ and the presented rows after it shift
    // down by one. With insertIndex_ 3, window index 5 reads presented row 4.
    if (ds->State() == dsInsert) {
        if (index == d->insertIndex_)
            id = kEditBuffer;
        else
            id = ds->idAt(index > d->insertIndex_ ? index - 1 : index);
    } else {
        id = ds->idAt(index);
    }
    // The cursor does not move; from here on, field reads in the data set return this record until
    // the read is released.
    d->linkRead_ = id;
    d->linkReadSet_ = true;
    d->linkReadOwner_ = this;
    readRow_ = r;
}

void TDataLink::SetBufferCount(int n) {
    // A request for zero or fewer rows still gets a one-row window.
    bufferCount_ = std::max(1, n);
    if (active_) adjustWindow();
}

int TDataLink::RecordCount() const {
    if (!active_) return 0;
    // This is the number of rows actually filled. For example, 23 presented rows, first_ 20 and
    // bufferCount_ 10 give 3.
    return std::clamp(presented() - first_, 0, bufferCount_);
}

// The window scrolls only as far as needed to contain the cursor, and the return value is how far
// first_ moved. With bufferCount_ 10, first_ 0 and cursor 14, first_ becomes 5 and 5 is returned;
// the clamp then keeps the window from running past the last row or above 0.
int TDataLink::adjustWindow() {
    TDataSet* ds = DataSet();
    int old = first_;
    int n = presented();
    int cur = ds ? ds->CursorIndex() : -1;
    if (cur < 0) {
        first_ = 0;
    } else {
        if (cur < first_) first_ = cur;
        if (cur >= first_ + bufferCount_) first_ = cur - bufferCount_ + 1;
        first_ = std::max(0, std::min(first_, n - bufferCount_));
    }
    return first_ - old;
}

void TDataLink::SetReadOnly(bool v) {
    if (readOnly_ == v) return;
    readOnly_ = v;
    updateState();
}

bool TDataLink::Edit() {
    if (!readOnly_ && dataSource_) dataSource_->Edit();
    // The return value is editing_ after the attempt. updateState sets it when the source relays
    // the data set's deUpdateState.
    return editing_;
}

void TDataLink::UpdateRecord() {
    // updating_ makes dataEvent skip RecordChanged for field changes written back during
    // UpdateData. The ScopeExit clears the flag even if UpdateData throws.
    updating_ = true;
    ScopeExit restore([&] { updating_ = false; });
    UpdateData();
}

// These calls rely on updateState: a link is active only when its source has a data set whose
// state is not dsInactive.
bool TDataLink::Eof() const { return active_ ? DataSet()->Eof() : true; }
bool TDataLink::Bof() const { return active_ ? DataSet()->Bof() : true; }
int TDataLink::MoveBy(int distance) { return active_ ? DataSet()->MoveBy(distance) : 0; }

void TDataLink::updateState() {
    bool nowActive = dataSource_ && dataSource_->State() != dsInactive;
    if (nowActive != active_) {
        active_ = nowActive;
        // On activation the window restarts at the top and then scrolls to the cursor before
        // ActiveChanged runs.
        first_ = 0;
        if (active_) adjustWindow();
        ActiveChanged();
    }
    TDataSetState s = dataSource_ ? dataSource_->State() : dsInactive;
    // Editing requires an active link, a data set in dsEdit, dsInsert or dsSetKey, and readOnly_
    // cleared. EditingChanged fires only when the result flips.
    bool nowEditing = active_ && (s == dsEdit || s == dsInsert || s == dsSetKey) && !readOnly_;
    if (nowEditing != editing_) {
        editing_ = nowEditing;
        EditingChanged();
    }
}

void TDataLink::dataEvent(TDataEvent event, intptr_t info) {
    if (event == deUpdateState) {
        updateState();
        return;
    }
    // Events other than deUpdateState are ignored while the link is inactive.
    if (!active_) return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
        break;
    case deDataSetChange:
        adjustWindow();
        DataSetChanged();
        break;
    // The value handed to DataSetScrolled is how far the window moved, not the cursor. A move that
    // stays inside the window passes 0.
    case deDataSetScroll: DataSetScrolled(adjustWindow()); break;
    case deLayoutChange:
        adjustWindow();
        LayoutChanged();
        break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(reinterpret_cast<TField**>(info)); break;
    default: break;
    }
}

// --------------------------------------------------------- TFieldDataLink

void TFieldDataLink::SetFieldName(const std::string& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    UpdateField();
}

TField* TFieldDataLink::ResolveField() {
    if (!Active() || fieldName_.empty() || !DataSet()) return nullptr;
    TField* f = DataSet()->FindField(fieldName_);
    if (!f) DatabaseError("Field '" + fieldName_ + "' not found", control_);
    return f;
}

void TFieldDataLink::UpdateField() {
    TField* old = field_;
    // A failed resolution leaves the link without a field.
    field_ = nullptr;
    TField* f = ResolveField();
    if (!f && !old) return;
    field_ = f;
    EditingChanged();
    RecordChanged(nullptr);
}

void TFieldDataLink::SetEditing(bool editing, bool announce) {
    if (editing == fieldEditing_) return;
    fieldEditing_ = editing;
    modified_ = false;
    if (announce && OnEditingChange) OnEditingChange(control_);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && (!field_ || field_->CanModify()); }

void TFieldDataLink::SetText(const std::string& s) {
    if (!field_) return;
    if (field_->DataType() == ftMemo)
        field_->SetAsString(s);
    else
        field_->SetText(s);
}

void TFieldDataLink::SetValue(const Variant& v) {
    if (field_) field_->SetAsVariant(v);
}

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    if (OnActiveChange) OnActiveChange(control_);
}

void TFieldDataLink::EditingChanged() { SetEditing(TDataLink::Editing() && CanModify()); }

void TFieldDataLink::FocusControl(TField** field) {
    if (field && *field && *field == field_ && OnFocusRequest) {
        *field = nullptr;
        OnFocusRequest(control_);
    }
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* field) {
    if (field == nullptr || field == field_) {
        if (OnDataChange) OnDataChange(control_);
        modified_ = false;
    }
}

void TFieldDataLink::UpdateData() {
    if (!modified_) return;
    if (field_ && OnUpdateData) OnUpdateData(control_);
    modified_ = false;
}
