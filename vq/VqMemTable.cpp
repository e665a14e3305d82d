// The in-memory table's record store, indexes, master-detail filter and file
// loading and saving. Cursor, edit buffer, calculated fields, bookmarks and
// data-link traffic are TDataSet's; this unit only keeps records in slots and
// orders them.
#include "vq/VqMemTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Forms.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "ScopeExit.h"

using namespace VqMemFile;

namespace {

// Throws EMemTableError and never returns, so a caller can go on as if its check passed.
[[noreturn]] void Fail(const std::string& text) { throw EMemTableError(text); }

// The three text types, whose cells hold std::string; their size is the only one kept in field
// definitions, and a single stored key of one of them is sorted by SortByText.
bool IsStringType(TFieldType t) { return t == ftString || t == ftFixedChar || t == ftWideString; }

// The types ResolveKeyFields accepts as key fields; any other raises "Can't index on field".
// Bytes, ADT and array keys pass here, but CompareCells gives 0 for them, so they tie and are
// ordered only by slot.
bool IsIndexableType(TFieldType t) {
    switch (t) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftBytes:
    case ftAutoInc:
    case ftFixedChar:
    case ftWideString:
    case ftLargeint:
    case ftADT:
    case ftArray: return true;
    default: return false;
    }
}

// True when every byte is below 128, and for the empty string; that picks the copy-free paths in
// CompareText and the text sorts.
bool IsSevenBit(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 128) return false;
    return true;
}

// The locale's text order without copying for the common all-ASCII case:
// letters compared without regard to case first, then lower case before
// upper case unless `ignoreCase`.
int CompareText(const std::string& a, const std::string& b, bool ignoreCase) {
    // Any byte of 128 or more sends both texts to the locale functions: AnsiCompareText for a
    // case-insensitive comparison, AnsiCompareStr otherwise.
    if (!IsSevenBit(a) || !IsSevenBit(b)) return ignoreCase ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
    const size_t n = std::min(a.size(), b.size());
    // Folds only a to z, by subtracting 32, so 'a' and 'A' both become 65; other bytes compare as
    // they are.
    auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    // First pass over the common length with letters folded: "abc" against "ABD" meets 'C' (67)
    // and 'D' (68) and returns -1.
    for (size_t i = 0; i < n; ++i) {
        const int x = up(uint8_t(a[i])), y = up(uint8_t(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // Equal over the common length means the shorter text sorts first: "AB" before "abc".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Case-insensitive texts of equal length that fold alike are equal.
    if (ignoreCase) return 0;
    // Case-sensitive tie-break: the texts differ only in case here, so the first differing byte is
    // the same letter twice, and the lower-case one sorts first: "ab" before "Ab".
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] >= 'a' && a[i] <= 'z' ? -1 : 1;
    return 0;
}

// Three-way comparison built only on operator<, so it works for bool, integers and doubles alike.
template <class T>
int Cmp(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Flags for CompareCells and CompareKey: kCaseInsensitive folds letters; kPartial cuts the stored
// text to the key's length before comparing.
constexpr unsigned kCaseInsensitive = 1, kPartial = 2;

// Splits a semicolon list, trimming each name and dropping empty ones: "A; B;;C" gives A, B, C,
// and an empty list gives no names.
std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> r;
    size_t s = 0;
    // The condition includes list.size(), so the text after the last ';' is also read.
    while (s <= list.size()) {
        size_t e = list.find(';', s);
        if (e == std::string::npos) e = list.size();
        std::string n = Trim(list.substr(s, e - s));
        if (!n.empty()) r.push_back(n);
        // At the end of the list e equals size, s becomes size + 1 and the loop stops.
        s = e + 1;
    }
    return r;
}

// Restores a flag on every way out of a scope.
struct FlagGuard {
    // The flag is held by reference, so the guard must not outlive it.
    bool& flag;
    bool saved;
    // Saves the old value and sets the new one; the destructor writes the old value back, even
    // when an exception leaves the scope.
    FlagGuard(bool& f, bool v) : flag(f), saved(f) { f = v; }
    ~FlagGuard() { flag = saved; }
};

// Reads from the stream's current position, 8 KiB at a time, until Read returns zero or less, and
// returns every byte it got.
std::string ReadWholeStream(TStream* s) {
    std::string data;
    char buf[8192];
    for (;;) {
        const int64_t n = s->Read(buf, sizeof buf);
        if (n <= 0) break;
        data.append(buf, size_t(n));
    }
    return data;
}

} // namespace

// ------------------------------------------------------------ lifecycle --

TVQCustomMemTable::TVQCustomMemTable(TComponent* owner) : TDataSet(owner), store_(std::make_shared<Store>()) {
    // A new table is the only user of its own store. Index 0 is always the row-order index: it
    // cannot be dropped, is never marked invalid, and every resize(1) elsewhere keeps it.
    store_->Users.push_back(this);
    TVqIndex row;
    row.Name = "__MT__ROWORDER";
    row.RowOrder = true;
    row.Valid = true;
    indexes_.push_back(std::move(row));
}

// The master link goes first, so that closing cannot run MasterChanged on a table being destroyed.
TVQCustomMemTable::~TVQCustomMemTable() {
    masterLink_.SetDataSource(nullptr);
    // A destructor must not throw, so a failing Close is swallowed.
    try {
        Close();
    } catch (...) {}
    // Walks a copy of the user list, because SetAttachedTo edits it; each table attached to this
    // one gets a store of its own again.
    for (TVQCustomMemTable* u : std::vector<TVQCustomMemTable*>(store_->Users))
        if (u->attachedTo_ == this) u->SetAttachedTo(nullptr);
    // Removing itself last means the remaining users stop counting it as a sharer.
    std::erase(store_->Users, this);
}

// Only open tables on the same store count; FreeAllRecords keeps the records while there is one,
// and posts and deletes maintain its indexes.
std::vector<TVQCustomMemTable*> TVQCustomMemTable::Sharers() const {
    std::vector<TVQCustomMemTable*> r;
    for (TVQCustomMemTable* u : store_->Users)
        if (u != this && u->Active()) r.push_back(u);
    return r;
}

// Attachment is one level deep: a table cannot attach to itself or to a table that is itself
// attached. Attaching again to the same master does nothing.
void TVQCustomMemTable::SetAttachedTo(TVQCustomMemTable* master) {
    if (master == this) Fail("Cant attach memorytable to it self.");
    if (master && master->attachedTo_) Fail("Cant attach to another table which itself is an attachment.");
    if (master == attachedTo_) return;
    // Closed before the store changes, so that no cursor or index still points at the old records.
    Close();
    // Leaving a master gives this table a new, empty store, so it does not keep the master's
    // records.
    if (attachedTo_) {
        std::erase(store_->Users, this);
        store_ = std::make_shared<Store>();
        store_->Users.push_back(this);
    }
    attachedTo_ = master;
    if (master) {
        std::erase(store_->Users, this);
        store_ = master->store_;
        store_->Users.push_back(this);
        // A master without field definitions first makes them from its fields; CreateTable raises
        // if that master is open.
        if (master->FieldDefs().Count() == 0) master->CreateTable();
        // The attached table takes a copy of the master's definitions, so both lay out their cells
        // alike.
        FieldDefs() = master->FieldDefs();
    }
}

// Only for a closed table. With no field definitions, they are made from the data fields: wide
// strings become ftString, BCD becomes ftCurrency, and only text types keep their size.
void TVQCustomMemTable::CreateTable() {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
    if (FieldDefs().Count() == 0) {
        for (TField* f : Fields()) {
            if (f->FieldKind() != fkData) continue;
            TFieldType t = f->DataType();
            if (t == ftWideString) t = ftString;
            if (t == ftBCD) t = ftCurrency;
            FieldDefs().Add(f->FieldName(), t, IsStringType(t) ? f->Size() : 0, f->Required());
        }
    }
}

// Every definition must be a type from ftString to ftTypedBinary, or fixed char, wide string or
// large integer, and the field count must stay within MemTableFieldLimit.
void TVQCustomMemTable::StoreOpen() {
    if (FieldDefs().Count() == 0) CreateTable();
    for (const TFieldDef& d : FieldDefs()) {
        const bool supported = (d.DataType >= ftString && d.DataType <= ftTypedBinary) || d.DataType == ftFixedChar ||
                               d.DataType == ftWideString || d.DataType == ftLargeint;
        if (!supported)
            Fail("Fielddef " + d.Name + " (" + d.Name + ") Datatype " + std::to_string(int(d.DataType)) +
                 " not supported.)");
    }
    if (FieldDefs().Count() > MemTableFieldLimit)
        Fail("A table holds at most " + std::to_string(MemTableFieldLimit) + " fields.");
    // Drops this table's user indexes, selects row order and builds it from the live slots; for an
    // attached table these are the master's records, since FreeAllRecords keeps them while the
    // master is open.
    FreeAllRecords();
    indexes_.resize(1);
    current_ = 0;
    BuildIndex(indexes_[0]); // the records of the tables it shares them with
}

// masterActive_ is cleared, so a reopened table shows every record until MasterChanged sets a key
// again.
void TVQCustomMemTable::StoreClose() {
    FreeAllRecords();
    indexes_.resize(1);
    current_ = 0;
    masterActive_ = false;
}

// Frees the records unless another open table shares them; empties this
// table's indexes either way.
void TVQCustomMemTable::FreeAllRecords() {
    // Sharers counts only open tables, so a closed attached table does not keep the records alive.
    if (Sharers().empty()) {
        store_->Slots.clear();
        store_->FreeSlots.clear();
    }
    ClearIndexes();
}

// An empty index counts as valid and in order, so no rebuild is needed before records arrive.
// maxAutoInc_ goes back to -1.
void TVQCustomMemTable::ClearIndexes() {
    for (auto& ix : indexes_) {
        ix.Refs.clear();
        ix.Keys.clear();
        ix.SampleValid = false;
        ix.Valid = true;
    }
    maxAutoInc_ = -1;
}

// Runs once the dataset is open, before the base handler, so the user's AfterOpen already sees the
// chosen index, the master filter and any persistent data.
void TVQCustomMemTable::DoAfterOpen() {
    // Fields are bound now: the user indexes can resolve their key fields.
    MakeUserIndexes();
    // IndexFieldNames wins over IndexName. Each saved value is cleared before it is applied, so a
    // field list no index matches is dropped; an unknown index name throws from SetIndexName.
    if (!indexFieldNames_.empty()) {
        const std::string f = indexFieldNames_;
        indexFieldNames_.clear();
        SetIndexFieldNames(f);
    } else if (!indexName_.empty()) {
        const std::string n = indexName_;
        indexName_.clear();
        SetIndexName(n);
    }
    // After the index is chosen, because MasterChanged matches the master fields against the
    // current index's key fields.
    if (masterLink_.Active()) MasterChanged();
    // The persistent file is read only when it exists, by its configured format, after the indexes
    // are in place; First puts the cursor on the first loaded record.
    if (persistent_ && !PersistentFile.empty() && FileExists(PersistentFile)) {
        if (PersistentSaveFormat == mtsfBinary)
            LoadFromBinaryFile(PersistentFile);
        else
            LoadFromFile(PersistentFile);
        First();
    }
    TDataSet::DoAfterOpen();
}

// Read-only fields are refused only while editing or inserting, and not while loading_ is set,
// which ApplyLoad does for the whole load.
void TVQCustomMemTable::WriteFieldValue(TField* f, const Variant& v) {
    if (!loading_ && f->ReadOnly() && (State() == dsEdit || State() == dsInsert))
        DatabaseError("Field " + f->DisplayName() + " is read only", this);
    TDataSet::WriteFieldValue(f, v);
}

// The base handler runs first; the persistent file is not written at design time. ApplyLoad clears
// persistent_ so that its own Close and Open neither write nor read this file.
void TVQCustomMemTable::DoBeforeClose() {
    TDataSet::DoBeforeClose();
    if (persistent_ && !PersistentFile.empty() && !ComponentState().Contains(csDesigning)) {
        if (PersistentSaveFormat == mtsfBinary)
            SaveToBinaryFile(PersistentFile, PersistentSaveOptions);
        else
            SaveToFile(PersistentFile, PersistentSaveOptions);
    }
}

// Does nothing on a closed table. The records go for every table sharing the store: each open
// sharer cancels its edit, empties its indexes and resynchronises.
void TVQCustomMemTable::EmptyTable() {
    if (!Active()) return;
    // Keeps the controls still until the table and every sharer are consistent again.
    TDisableControls still(this);
    Cancel();
    store_->Slots.clear();
    store_->FreeSlots.clear();
    ClearIndexes();
    for (TVQCustomMemTable* u : Sharers()) {
        u->Cancel();
        u->ClearIndexes();
        u->Resync();
    }
    Resync();
    First();
}

// ---------------------------------------------------------- blob streams --

// A blob field's bytes as a stream, passed through the table's blob
// compression events; a modified stream stores its bytes in the field when
// it is freed.
class TVQBlobStream : public TMemoryStream {
public:
    // In write mode the stream starts empty and counts as modified, so freeing it stores what was
    // written, or null if nothing was.
    TVQBlobStream(TField* field, TVQCustomMemTable* table, TBlobStreamMode mode)
        : field_(field), table_(table), mode_(mode) {
        plainMemory_ = false;
        if (mode == bmWrite) {
            modified_ = true;
            return;
        }
        // A null field gives an empty stream.
        if (field->IsNull()) return;
        const std::string stored = field->AsString();
        // With the event set, the stored bytes go to it from a rewound stream, and the event
        // writes the content into this stream.
        if (table->OnDecompressBlobStream) {
            TMemoryStream compressed;
            compressed.WriteBuffer(stored);
            compressed.Seek(0, soFromBeginning);
            // What the event writes is the content, not a change by the user.
            filling_ = true;
            table->OnDecompressBlobStream(&compressed, this);
            filling_ = false;
        } else {
            // Without the event, the stored bytes are the content as they are.
            data_ = stored;
        }
        Seek(0, soFromBeginning);
    }
    // Read mode and an unchanged stream write nothing back. The value reaches the field only when
    // the stream is destroyed, so it has to be destroyed before Post for the value to be posted.
    ~TVQBlobStream() override {
        if (mode_ == bmRead || !modified_) return;
        try {
            std::string stored = data_;
            if (table_->OnCompressBlobStream) {
                TMemoryStream compressed;
                // Rewound so the compress event reads the whole content.
                Seek(0, soFromBeginning);
                table_->OnCompressBlobStream(this, &compressed);
                stored = compressed.Bytes();
            }
            // An empty content stores null, whatever the compress event produced; otherwise the
            // stored bytes are the compressed ones when the event is set.
            field_->SetAsVariant(data_.empty() ? Null() : Variant(stored));
        } catch (const Exception& e) {
            // A destructor cannot throw; the user still hears of it.
            Application->HandleException(table_, e);
        } catch (...) {}
    }
    int64_t Write(const void* buffer, int64_t count) override {
        // A read-mode stream refuses writes from the user with EWriteError, but accepts those of
        // the decompress event.
        if (mode_ == bmRead && !filling_) throw EWriteError("写入数据出错");
        if (!filling_) modified_ = true;
        return TMemoryStream::Write(buffer, count);
    }
    void SetSize(int64_t size) override {
        // Resizing a writable stream counts as a change, so truncating it to zero and freeing it
        // stores null.
        if (mode_ != bmRead && !filling_) modified_ = true;
        TMemoryStream::SetSize(size);
    }

private:
    TField* field_;
    TVQCustomMemTable* table_;
    TBlobStreamMode mode_;
    // Whether the destructor writes the content back to the field.
    bool modified_ = false;
    // True only while the decompress event fills the stream, so its writes neither fail in read
    // mode nor count as a change.
    bool filling_ = false;
};

// The caller owns the stream. Any mode other than bmRead needs a writable field, unless loading,
// and the edit or insert state.
std::unique_ptr<TStream> TVQCustomMemTable::CreateBlobStream(TField* field, TBlobStreamMode mode) {
    CheckActive();
    if (mode != bmRead) {
        if (!loading_ && field->ReadOnly()) DatabaseError("Field " + field->DisplayName() + " is read only", this);
        if (State() != dsEdit && State() != dsInsert) DatabaseError("Dataset is not in edit mode.", this);
    }
    return std::make_unique<TVQBlobStream>(field, this, mode);
}

// ---------------------------------------------------------------- cells --

TVQCustomMemTable::Cell TVQCustomMemTable::ToCell(const TField& f, const Variant& v) const {
    // Null and empty variants become the empty cell. Every integer type is kept as int64, dates
    // and times as their double, currency and BCD as the Currency's raw int64, and everything else
    // as text.
    if (v.IsNull() || v.IsEmpty()) return std::monostate{};
    switch (f.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return int64_t(v.AsInt64());
    case ftBoolean: return v.AsBoolean();
    case ftFloat: return v.AsDouble();
    case ftDate:
    case ftTime:
    case ftDateTime: return double(v.AsDateTime());
    case ftCurrency:
    case ftBCD: return int64_t(v.AsCurrency().Raw());
    default: return v.AsString();
    }
}

// The inverse of ToCell: small integers narrow to int16, integer, word and autoinc to int. The
// cell must hold the alternative ToCell makes for the field's type, or std::get throws.
Variant TVQCustomMemTable::FromCell(const TField& f, const Cell& c) const {
    if (std::holds_alternative<std::monostate>(c)) return Null();
    switch (f.DataType()) {
    case ftSmallint: return Variant(int16_t(std::get<int64_t>(c)));
    case ftInteger:
    case ftWord:
    case ftAutoInc: return Variant(int(std::get<int64_t>(c)));
    case ftLargeint: return Variant((long long)std::get<int64_t>(c));
    case ftBoolean: return Variant(std::get<bool>(c));
    case ftFloat: return Variant(std::get<double>(c));
    case ftDate:
    case ftTime:
    case ftDateTime: return Variant(TDateTime(std::get<double>(c)));
    case ftCurrency:
    case ftBCD: return Variant(Currency::FromRaw(std::get<int64_t>(c)));
    default: return Variant(std::get<std::string>(c));
    }
}

// Null sorts below any value and equals only null. The sign is that of a against b.
int TVQCustomMemTable::CompareCells(const TField& f, const Cell& a, const Cell& b, unsigned flags) const {
    const bool na = std::holds_alternative<std::monostate>(a);
    const bool nb = std::holds_alternative<std::monostate>(b);
    if (na || nb) return na && nb ? 0 : (na ? -1 : 1);
    switch (f.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString: {
        const std::string& x = std::get<std::string>(a);
        const std::string& y = std::get<std::string>(b);
        if (flags & kPartial) {
            // The stored text is cut to the key's length, in characters.
            const int len = Utf8Length(x);
            // Example: a key "ab" against a stored "abcd" compares "ab" with "ab" and gives 0;
            // lengths are counted in UTF-8 characters, not bytes.
            if (Utf8Length(y) > len) return CompareText(x, Utf8Copy(y, 1, len), flags & kCaseInsensitive);
        }
        return CompareText(x, y, flags & kCaseInsensitive);
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    // Currency is compared as its raw int64, whose order is the order of the amounts.
    case ftCurrency: return Cmp(std::get<int64_t>(a), std::get<int64_t>(b));
    case ftBoolean: return Cmp(std::get<bool>(a), std::get<bool>(b));
    case ftFloat:
    case ftDate:
    case ftTime:
    case ftDateTime: return Cmp(std::get<double>(a), std::get<double>(b));
    default: return 0; // BCD, bytes and blobs do not order
    }
}

// Null for an id out of range, a freed slot, or a field without a stored cell, such as a
// calculated one with a negative store index.
Variant TVQCustomMemTable::StoreValue(TRecordId id, const TField& field) const {
    if (id < 0 || size_t(id) >= store_->Slots.size() || !store_->Slots[size_t(id)]) return Null();
    const auto& cells = store_->Slots[size_t(id)]->Cells;
    const int si = field.StoreIndex();
    if (si < 0 || size_t(si) >= cells.size()) return Null();
    return FromCell(field, cells[size_t(si)]);
}

// ---------------------------------------------------------------- store --

int TVQCustomMemTable::StoreRecordCount() const { return int(Current().Refs.size()); }

// The position is not checked; the caller keeps it from 0 to StoreRecordCount() - 1 of the current
// index.
TRecordId TVQCustomMemTable::StoreRecordId(int pos) const { return Current().Refs[size_t(pos)]; }

// First tries lastPos_, the position Locate and KeySearch just went to, so that finding that
// record costs no search.
int TVQCustomMemTable::StorePosition(TRecordId id) const {
    const auto& cur = Current();
    // In a fast-key index the low 31 bits of the packed key are the slot.
    if (cur.FastKeys && size_t(lastPos_) < cur.Keys.size() && int64_t(cur.Keys[size_t(lastPos_)] & 0x7FFFFFFF) == id)
        return lastPos_;
    if (!cur.FastKeys && size_t(lastPos_) < cur.Refs.size() && cur.Refs[size_t(lastPos_)] == id) return lastPos_;
    // An id out of range or a freed slot is not in any index: -1.
    if (id < 0 || size_t(id) >= store_->Slots.size() || !store_->Slots[size_t(id)]) return -1;
    return FindSlotInIndex(Current(), int32_t(id));
}

// The most recently freed slot is reused first, so a slot number alone does not tell whether a
// record is new.
int32_t TVQCustomMemTable::StoreNewRecord(std::vector<Cell> cells) {
    int32_t slot;
    if (!store_->FreeSlots.empty()) {
        slot = store_->FreeSlots.back();
        store_->FreeSlots.pop_back();
    } else {
        // Keeps slot numbers below 2^31, so that a slot fits the 31 low bits of a packed fast key.
        if (store_->Slots.size() >= 0x7FFFFFCFu)
            Fail("Bookmark counter is out of range. Please close and reopen table.");
        slot = int32_t(store_->Slots.size());
        store_->Slots.emplace_back();
    }
    store_->Slots[size_t(slot)] = std::make_unique<Record>(Record{std::move(cells)});
    return slot;
}

TRecordId TVQCustomMemTable::StorePost(const PostRequest& r) {
    // Cells are placed by each field's store index; fields without one, or past the posted values,
    // keep a null cell.
    std::vector<Cell> cells(r.values.size());
    for (TField* f : Fields()) {
        const int si = f->StoreIndex();
        if (si >= 0 && size_t(si) < cells.size()) cells[size_t(si)] = ToCell(*f, r.values[size_t(si)]);
    }
    // On edit the record's own slot is passed, so its own old key is not taken for a duplicate; on
    // insert no slot is excepted.
    const int32_t self = r.inserting ? -1 : int32_t(r.id);
    std::vector<TVQCustomMemTable*> users{this};
    for (TVQCustomMemTable* u : Sharers()) users.push_back(u);
    // Every unique index of this table and of each open sharer is checked before anything changes,
    // so a duplicate throws with the store untouched.
    for (TVQCustomMemTable* u : users)
        if (u->enableIndexes_) u->CheckUnique(cells, self);
    // Only the first autoinc field with a stored cell is followed; maxAutoInc_ keeps the largest
    // value posted, and a null value leaves it as it is.
    for (TField* f : Fields())
        if (f->DataType() == ftAutoInc && f->StoreIndex() >= 0) {
            const Cell& c = cells[size_t(f->StoreIndex())];
            if (const auto* i = std::get_if<int64_t>(&c)) maxAutoInc_ = std::max(maxAutoInc_, *i);
            break;
        }
    if (r.inserting) {
        // The new slot goes into every index of every user. Only this table's current index gets
        // the cursor position, which InsertIntoIndex uses only for row order; so a record inserted
        // while a sorted index is current is appended to row order.
        const int32_t slot = StoreNewRecord(std::move(cells));
        for (TVQCustomMemTable* u : users)
            for (size_t i = 0; i < u->indexes_.size(); ++i)
                u->InsertIntoIndex(u->indexes_[i], slot, u == this && int(i) == current_ ? r.position : -1);
        return slot;
    }
    // The loop starts at 1: the row-order index does not depend on the cells, so an edit leaves it
    // alone.
    const int32_t slot = int32_t(r.id);
    // Out of every sorted index under the old key, back in under the new.
    std::vector<std::pair<TVQCustomMemTable*, size_t>> touched;
    for (TVQCustomMemTable* u : users)
        for (size_t i = 1; i < u->indexes_.size(); ++i) {
            auto& ix = u->indexes_[i];
            // An invalid index is rebuilt in full later, so it needs no update; a disabled or
            // unmaintained one is marked invalid instead of being kept in order.
            if (!ix.Valid) continue;
            if (!u->enableIndexes_ || (ix.Options & ixNonMaintained)) {
                ix.Valid = false;
                continue;
            }
            // Found under the old key, since the cells are replaced only after every index has let
            // go of the slot.
            const int pos = u->FindSlotInIndex(ix, slot);
            if (pos < 0) Fail("Could'nt perform operation since key fields changed.");
            u->EraseAt(ix, size_t(pos));
            touched.emplace_back(u, i);
        }
    // Between removal and reinsertion, so that each search sees the old key and each insert the
    // new one.
    store_->Slots[size_t(slot)]->Cells = std::move(cells);
    for (auto& [u, i] : touched) u->InsertIntoIndex(u->indexes_[i], slot, -1);
    // A user whose current index went invalid gets it rebuilt now, so its cursor always walks a
    // valid order.
    for (TVQCustomMemTable* u : users)
        if (!u->Current().Valid) u->BuildIndex(u->Current());
    return slot;
}

// The slot leaves every index of this table and of each open sharer before it is freed, because
// finding it in a sorted index reads its cells.
void TVQCustomMemTable::StoreDelete(TRecordId id) {
    const int32_t slot = int32_t(id);
    for (auto& ix : indexes_) RemoveFromIndex(ix, slot);
    for (TVQCustomMemTable* u : Sharers())
        for (auto& ix : u->indexes_) u->RemoveFromIndex(ix, slot);
    store_->Slots[size_t(slot)].reset();
    // The freed slot is the next one StoreNewRecord hands out.
    store_->FreeSlots.push_back(slot);
}

void TVQCustomMemTable::RefreshSharers() {
    // Only with AttachedAutoRefresh; only browsing sharers resynchronise, so one that is editing
    // keeps its edit buffer.
    if (!AttachedAutoRefresh) return;
    for (TVQCustomMemTable* u : Sharers())
        if (u->State() == dsBrowse) u->Resync();
}

void TVQCustomMemTable::DoAfterPost() {
    RefreshSharers();
    TDataSet::DoAfterPost();
}

void TVQCustomMemTable::DoAfterDelete() {
    RefreshSharers();
    TDataSet::DoAfterDelete();
}

// Under an active master filter a new record takes the master's values in its leading key fields,
// position by position, so it passes the filter; the shorter of the two lists decides how many.
void TVQCustomMemTable::DoOnNewRecord() {
    if (masterActive_ && masterLink_.DataSet()) {
        const auto names = SplitNames(masterFields_);
        for (size_t i = 0; i < names.size() && i < Current().KeyFields.size(); ++i)
            Current().KeyFields[i]->SetAsVariant(masterLink_.DataSet()->FieldByName(names[i])->AsVariant());
    }
    TDataSet::DoOnNewRecord();
}

// -------------------------------------------------------------- indexes --

std::vector<TField*> TVQCustomMemTable::ResolveKeyFields(const std::string& list, bool forIndex) {
    std::vector<TField*> r;
    bool calc = false;
    // Only data, calculated and internal calculated fields of an indexable type may be key fields;
    // any other raises "Can't index on field".
    for (const auto& n : SplitNames(list)) {
        TField* f = FieldByName(n);
        const bool kindOk =
            f->FieldKind() == fkData || f->FieldKind() == fkCalculated || f->FieldKind() == fkInternalCalc;
        if (!kindOk || !IsIndexableType(f->DataType())) DatabaseError("Can't index on field " + f->DisplayName(), this);
        calc |= f->FieldKind() != fkData;
        r.push_back(f);
    }
    // Only resolving for an index records whether a key needs field values that are not stored; a
    // search leaves recalcOnIndex_ as it is.
    if (forIndex) recalcOnIndex_ = calc;
    return r;
}

// A stored data field is returned by reference from the record itself; any other key is computed
// through RecordValue into `scratch`, so two keys read at the same time need two scratch cells.
const TVQCustomMemTable::Cell& TVQCustomMemTable::KeyCell(int32_t slot, const TField& f, Cell& scratch) const {
    const int si = f.StoreIndex();
    if (f.FieldKind() == fkData && si >= 0) {
        const auto& cells = store_->Slots[size_t(slot)]->Cells;
        if (size_t(si) < cells.size()) return cells[size_t(si)];
    }
    scratch = ToCell(f, RecordValue(slot, &f));
    return scratch;
}

int TVQCustomMemTable::CompareSlots(const TVqIndex& ix, int32_t a, int32_t b) const {
    // The index's case rule applies to every key field; partial matching is never used when
    // ordering records.
    const unsigned flags = (ix.Options & ixCaseInsensitive) ? kCaseInsensitive : 0;
    Cell sa, sb;
    for (TField* f : ix.KeyFields) {
        int c = CompareCells(*f, KeyCell(a, *f, sa), KeyCell(b, *f, sb), flags);
        // Descending inverts each field's comparison.
        if (c) return (ix.Options & ixDescending) ? -c : c;
    }
    // Equal keys order by slot, ascending even in a descending index, so no two entries compare
    // equal and a lower bound on a record's own slot lands exactly on its entry.
    return Cmp(a, b);
}

// Compares only the first n key fields and never the slot, so 0 means the record matches the key's
// prefix; the sign is that of the key against the record.
int TVQCustomMemTable::CompareKey(const TVqIndex& ix, const std::vector<Cell>& key, int32_t slot, size_t n,
                                  unsigned flags) const {
    Cell scratch;
    for (size_t i = 0; i < n && i < ix.KeyFields.size(); ++i) {
        const TField& f = *ix.KeyFields[i];
        int c = CompareCells(f, key[i], KeyCell(slot, f, scratch), flags);
        if (c) return (ix.Options & ixDescending) ? -c : c;
    }
    return 0;
}

// Rank of a key among the values of a fast-key index, ascending in the
// index's order: null first (ascending) or last (descending).
uint64_t TVQCustomMemTable::FastRank(const TVqIndex& ix, const Cell& c) const {
    // Example: -2^31 ranks 1, 0 ranks 2^31 + 1, 2^31 - 1 ranks 2^32, null ranks 0. Descending maps
    // r to 2^32 + 1 - r, so null becomes 2^32 + 1 and the largest value 1. Values in the 32-bit
    // signed range keep the rank within 33 bits.
    const auto* i = std::get_if<int64_t>(&c);
    const uint64_t rank = i ? uint64_t(*i + (int64_t(1) << 31) + 1) : 0;
    return (ix.Options & ixDescending) ? (uint64_t(1) << 32) + 1 - rank : rank;
}

uint64_t TVQCustomMemTable::FastRankOf(const TVqIndex& ix, int32_t slot) const {
    // Reads the stored cell directly, which holds only for fast-key indexes, whose single key
    // field is a stored data field.
    return FastRank(ix, store_->Slots[size_t(slot)]->Cells[size_t(ix.KeyFields[0]->StoreIndex())]);
}

// Fast keys are used only for one stored smallint, integer, word or autoinc field; large integers,
// other types, calculated fields and composite keys take the comparison paths.
void TVQCustomMemTable::SetKeyFields(TVqIndex& ix) {
    ix.KeyFields = ResolveKeyFields(ix.FieldList, true);
    const TFieldType t = ix.KeyFields.size() == 1 ? ix.KeyFields[0]->DataType() : ftUnknown;
    ix.FastKeys = ix.KeyFields.size() == 1 && ix.KeyFields[0]->FieldKind() == fkData &&
                  (t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc);
    // The index is left invalid with no packed keys, so it must be built before it is searched.
    ix.Keys.clear();
    ix.SampleValid = false;
    ix.Valid = false;
}

size_t TVQCustomMemTable::FastLowerBound(TVqIndex& ix, uint64_t rank) {
    // Sample levels, each holding every 16th entry of the level below, keep a
    // search to about one cache line per level, the small upper levels staying
    // in the cache.
    constexpr size_t kStep = 16;
    const auto& k = ix.Keys;
    // The levels are made again only when SampleValid is false, which InsertAt and EraseAt set on
    // every change. A level is added while the one below has more than 256 entries: 100000 keys
    // give levels of 6250, 391 and 25.
    if (!ix.SampleValid) {
        ix.Samples.clear();
        const std::vector<uint64_t>* below = &k;
        while (below->size() > kStep * kStep) {
            std::vector<uint64_t> level;
            level.reserve(below->size() / kStep + 1);
            for (size_t i = 0; i < below->size(); i += kStep) level.push_back((*below)[i]);
            ix.Samples.push_back(std::move(level));
            below = &ix.Samples.back();
        }
        ix.SampleValid = true;
    }
    // The first position in `a` with a[pos] >= rank, knowing from the coarser
    // level that it lies after entry (coarse - 1) * kStep and at or before
    // entry coarse * kStep.
    auto narrow = [rank](const std::vector<uint64_t>& a, size_t coarse) {
        // Example: coarse = 3 searches entries 33 to 48 of the finer level. When nothing in the
        // range reaches the rank, hi itself is the answer, since entry coarse * kStep of the finer
        // level is the coarse entry already known to reach it.
        const size_t lo = coarse == 0 ? 0 : (coarse - 1) * kStep + 1;
        const size_t hi = std::max(lo, std::min(coarse * kStep, a.size()));
        return size_t(std::lower_bound(a.begin() + ptrdiff_t(lo), a.begin() + ptrdiff_t(hi), rank) - a.begin());
    };
    // An index of 256 keys or fewer has no levels and is searched directly.
    if (ix.Samples.empty()) return size_t(std::lower_bound(k.begin(), k.end(), rank) - k.begin());
    const auto& top = ix.Samples.back();
    // The top level is searched whole; each lower level, down to level 0, is then searched only
    // within the 16 entries below the position found above it.
    size_t j = size_t(std::lower_bound(top.begin(), top.end(), rank) - top.begin());
    for (size_t l = ix.Samples.size() - 1; l-- > 0;) j = narrow(ix.Samples[l], j);
    return narrow(k, j);
}

void TVQCustomMemTable::InsertAt(TVqIndex& ix, size_t pos, int32_t slot) {
    ix.SampleValid = false;
    ix.Refs.insert(ix.Refs.begin() + ptrdiff_t(pos), slot);
    // The packed key, rank << 31 with the slot in the low bits, stays at the same position as the
    // slot in Refs.
    if (ix.FastKeys) ix.Keys.insert(ix.Keys.begin() + ptrdiff_t(pos), (FastRankOf(ix, slot) << 31) | uint64_t(slot));
}

void TVQCustomMemTable::EraseAt(TVqIndex& ix, size_t pos) {
    ix.SampleValid = false;
    ix.Refs.erase(ix.Refs.begin() + ptrdiff_t(pos));
    // Refs and Keys are erased together so their positions stay aligned.
    if (ix.FastKeys) ix.Keys.erase(ix.Keys.begin() + ptrdiff_t(pos));
}

// One stored text key: each key is turned once into the bytes the locale
// order compares (code page, letters folded) in one buffer, and the sort
// compares the first eight of them as one integer, touching the buffer only
// on a tie; equal folded keys fall back to the full comparison. Null keys
// come first (last when descending), by slot.
void TVQCustomMemTable::SortByText(TVqIndex& ix) {
    // Only for one stored text key. Folding upper-cases ASCII letters only, in the buffer, after
    // non-ASCII text has gone through Utf8ToGbk.
    const TField& f = *ix.KeyFields[0];
    const size_t si = size_t(f.StoreIndex());
    const bool desc = ix.Options & ixDescending;
    const bool ci = ix.Options & ixCaseInsensitive;
    struct Key {
        uint64_t prefix;
        uint32_t off, len;
        int32_t slot;
    };
    std::vector<Key> keys;
    std::vector<int32_t> nulls;
    std::string buf;
    keys.reserve(ix.Refs.size());
    buf.reserve(ix.Refs.size() * 12);
    for (int32_t s : ix.Refs) {
        const auto* str = std::get_if<std::string>(&store_->Slots[size_t(s)]->Cells[si]);
        if (!str) {
            nulls.push_back(s);
            continue;
        }
        const size_t off = buf.size();
        if (IsSevenBit(*str))
            buf += *str;
        else
            buf += Utf8ToGbk(*str);
        uint64_t prefix = 0;
        for (size_t i = off; i < buf.size(); ++i) {
            char& ch = buf[i];
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
            // The first eight folded bytes fill the prefix big-endian, shorter keys padded with
            // zero bytes: "AB" gives 0x4142000000000000.
            if (i - off < 8) prefix |= uint64_t(uint8_t(ch)) << (56 - 8 * (i - off));
        }
        keys.push_back({prefix, uint32_t(off), uint32_t(buf.size() - off), s});
    }
    auto compare = [&](const Key& a, const Key& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        int c = 0;
        // When both keys run past eight bytes the rest is compared bytewise; otherwise equal
        // prefixes mean the shorter key sorts first.
        if (a.len > 8 && b.len > 8)
            c = std::string_view(buf.data() + a.off + 8, a.len - 8)
                    .compare(std::string_view(buf.data() + b.off + 8, b.len - 8));
        else if (a.len != b.len)
            c = a.len < b.len ? -1 : 1;
        // A case-sensitive index orders keys that fold alike by CompareText's case rule, lower
        // case first; a case-insensitive one leaves them equal, and the slot decides.
        if (c == 0 && !ci)
            c = CompareText(std::get<std::string>(store_->Slots[size_t(a.slot)]->Cells[si]),
                            std::get<std::string>(store_->Slots[size_t(b.slot)]->Cells[si]), false);
        return c;
    };
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        const int c = compare(a, b);
        // Descending reverses the key order, but equal keys still go by ascending slot.
        return c ? (desc ? c > 0 : c < 0) : a.slot < b.slot;
    });
    size_t i = 0;
    // Null keys keep their order in Refs, which BuildIndex fills by ascending slot.
    if (!desc)
        for (int32_t s : nulls) ix.Refs[i++] = s;
    for (const Key& k : keys) ix.Refs[i++] = k.slot;
    if (desc)
        for (int32_t s : nulls) ix.Refs[i++] = s;
}

// Any key: every record's key fields are encoded once into bytes whose
// plain order is the index order (nulls first, integers and floats as
// order-preserving big-endian bits, texts folded as the locale compares
// them, descending fields inverted); records whose bytes are equal are
// ordered by the full comparison, which also breaks ties by slot.
void TVQCustomMemTable::SortByComposite(TVqIndex& ix) {
    const bool desc = ix.Options & ixDescending;
    // Writes the eight bytes big-endian, so byte order is numeric order.
    auto put64 = [](std::string& out, uint64_t v) {
        for (int i = 7; i >= 0; --i) out.push_back(char(uint8_t(v >> (8 * i))));
    };
    struct Key {
        std::string bytes;
        int32_t slot;
    };
    std::vector<Key> keys;
    keys.reserve(ix.Refs.size());
    Cell scratch;
    for (int32_t s : ix.Refs) {
        std::string k;
        for (TField* f : ix.KeyFields) {
            const size_t start = k.size();
            const Cell& c = KeyCell(s, *f, scratch);
            if (std::holds_alternative<std::monostate>(c)) {
                // A null field encodes as 0 and any value starts with 1, so null sorts first in
                // each field.
                k.push_back(0);
            } else {
                k.push_back(1);
                if (const auto* i = std::get_if<int64_t>(&c)) {
                    // Flipping the sign bit turns signed order into unsigned byte order: -1 gives
                    // 0x7FFF...FF and 0 gives 0x8000...00.
                    put64(k, uint64_t(*i) ^ (uint64_t(1) << 63));
                } else if (const auto* d = std::get_if<double>(&c)) {
                    uint64_t bits;
                    std::memcpy(&bits, d, 8);
                    // Negative doubles have every bit inverted and positive ones the sign bit set,
                    // so -1.0 encodes below 1.0, and a more negative value below a less negative
                    // one.
                    put64(k, (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63));
                } else if (const auto* b = std::get_if<bool>(&c)) {
                    k.push_back(*b ? 1 : 0);
                } else if (const auto* str = std::get_if<std::string>(&c); str && IsStringType(f->DataType())) {
                    const std::string folded = IsSevenBit(*str) ? *str : Utf8ToGbk(*str);
                    for (char ch : folded) {
                        uint8_t u = uint8_t(ch);
                        if (u >= 'a' && u <= 'z') u = uint8_t(u - 32);
                        // Bytes 0 and 1 become 1,1 and 1,2 and the text ends with 0, so a text
                        // sorts before any longer text it begins: "A" then 0 before "A" then 1,1.
                        if (u <= 1) {
                            k.push_back(1);
                            k.push_back(char(u + 1));
                        } else {
                            k.push_back(char(u));
                        }
                    }
                    k.push_back(0);
                }
            }
            // A descending index inverts every byte of this field's encoding, the null marker
            // included.
            if (desc)
                for (size_t i = start; i < k.size(); ++i) k[i] = char(~uint8_t(k[i]));
        }
        keys.push_back({std::move(k), s});
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        const int c = a.bytes.compare(b.bytes);
        return c ? c < 0 : CompareSlots(ix, a.slot, b.slot) < 0;
    });
    for (size_t i = 0; i < keys.size(); ++i) ix.Refs[i] = keys[i].slot;
}

void TVQCustomMemTable::BuildIndex(TVqIndex& ix) {
    // Refs gets every live slot in ascending order, so a rebuilt row-order index is slot order,
    // with inserts in the middle and reused slots no longer where they were.
    ix.Refs.clear();
    ix.Keys.clear();
    ix.SampleValid = false;
    ix.Refs.reserve(store_->Slots.size());
    for (size_t s = 0; s < store_->Slots.size(); ++s)
        if (store_->Slots[s]) ix.Refs.push_back(int32_t(s));
    if (!ix.RowOrder && !ix.KeyFields.empty()) {
        // Used only by the duplicate check below.
        const unsigned flags = (ix.Options & ixCaseInsensitive) ? kCaseInsensitive : 0;
        const bool oneStored = ix.KeyFields.size() == 1 && ix.KeyFields[0]->FieldKind() == fkData;
        if (ix.FastKeys) {
            // Rank (33 bits) above slot (31 bits): one integer sort orders by key,
            // then by slot.
            const size_t n = ix.Refs.size();
            const size_t si = size_t(ix.KeyFields[0]->StoreIndex());
            const bool desc = ix.Options & ixDescending;
            const auto& slots = store_->Slots;
            std::vector<uint64_t>& packed = ix.Keys;
            packed.resize(n);
            for (size_t k = 0; k < n; ++k) {
                const int32_t s = ix.Refs[k];
                const auto* i = std::get_if<int64_t>(&slots[size_t(s)]->Cells[si]);
                uint64_t rank = i ? uint64_t(*i + (int64_t(1) << 31) + 1) : 0;
                if (desc) rank = (uint64_t(1) << 32) + 1 - rank;
                packed[k] = (rank << 31) | uint64_t(s);
            }
            // The slots arrive ascending, so a stable sort on the 33 rank bits
            // alone is enough: two 17-bit counting passes, there and back.
            std::unique_ptr<uint64_t[]> tmp(new uint64_t[n ? n : 1]);
            // Two stable counting passes on 17-bit digits, bits 31 to 47 then 48 up to 63, cover
            // the 33 rank bits; the first pass keeps slot order within equal digits.
            std::vector<uint32_t> count(size_t(1) << 17);
            auto pass = [&](const uint64_t* from, uint64_t* to, int shift) {
                std::fill(count.begin(), count.end(), 0);
                // Counts each digit, then turns the counts into start offsets: counts 2, 0, 3 give
                // offsets 0, 2, 2.
                for (size_t k = 0; k < n; ++k) ++count[(from[k] >> shift) & 0x1FFFF];
                uint32_t sum = 0;
                for (auto& c : count) {
                    const uint32_t m = c;
                    c = sum;
                    sum += m;
                }
                for (size_t k = 0; k < n; ++k) to[count[(from[k] >> shift) & 0x1FFFF]++] = from[k];
            };
            // From packed into tmp and back, so the result ends in packed, which is Keys.
            pass(packed.data(), tmp.get(), 31);
            pass(tmp.get(), packed.data(), 48);
            // The low 31 bits give each slot back in sorted order.
            for (size_t k = 0; k < n; ++k) ix.Refs[k] = int32_t(packed[k] & 0x7FFFFFFF);
        } else if (oneStored && IsStringType(ix.KeyFields[0]->DataType())) {
            SortByText(ix);
        } else {
            SortByComposite(ix);
        }
        // Duplicates sit next to each other once sorted, so each entry is compared only with the
        // one before it; a duplicate throws before the index is marked valid.
        if (ix.Options & ixUnique)
            for (size_t i = 1; i < ix.Refs.size(); ++i) {
                std::vector<Cell> key;
                Cell scratch;
                for (TField* f : ix.KeyFields) key.push_back(KeyCell(ix.Refs[i - 1], *f, scratch));
                if (CompareKey(ix, key, ix.Refs[i], key.size(), flags) == 0)
                    Fail("Duplicate index value. Operation aborted.");
            }
    }
    ix.Valid = true;
}

int TVQCustomMemTable::FindSlotInIndex(const TVqIndex& ix, int32_t slot) const {
    const auto& refs = ix.Refs;
    // A fast-key index is searched for the exact packed key, which is unique because its low bits
    // are the slot; Keys must have as many entries as Refs.
    if (ix.Valid && ix.FastKeys && ix.Keys.size() == refs.size()) {
        const uint64_t want = (FastRankOf(ix, slot) << 31) | uint64_t(slot);
        size_t lo = 0, hi = refs.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (ix.Keys[mid] < want)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < refs.size() && refs[lo] == slot) return int(lo);
    } else if (ix.Valid) {
        // Row order is searched by slot number, which finds the entry only while Refs is
        // ascending; a sorted index by CompareSlots, whose total order puts the record's own entry
        // at the bound.
        auto it = ix.RowOrder ? std::lower_bound(refs.begin(), refs.end(), slot)
                              : std::lower_bound(refs.begin(), refs.end(), slot,
                                                 [&](int32_t a, int32_t b) { return CompareSlots(ix, a, b) < 0; });
        if (it != refs.end() && *it == slot) return int(it - refs.begin());
    }
    // Row order after inserts in the middle, or an index out of order.
    auto it = std::find(refs.begin(), refs.end(), slot);
    return it == refs.end() ? -1 : int(it - refs.begin());
}

void TVQCustomMemTable::InsertIntoIndex(TVqIndex& ix, int32_t slot, int cursorPos) {
    // A sorted index that is disabled or unmaintained is marked invalid and rebuilt when it is
    // next selected or made current.
    if (!ix.RowOrder && (!enableIndexes_ || (ix.Options & ixNonMaintained))) {
        ix.Valid = false;
        return;
    }
    if (ix.RowOrder) {
        // Row order places the record at the cursor's position when it is within the index, else
        // at the end.
        if (cursorPos >= 0 && size_t(cursorPos) < ix.Refs.size())
            ix.Refs.insert(ix.Refs.begin() + cursorPos, slot);
        else
            ix.Refs.push_back(slot);
        return;
    }
    // An invalid sorted index already gets the record when it is rebuilt.
    if (!ix.Valid) return;
    size_t pos;
    if (ix.FastKeys) {
        // The first packed key not below the new one is where it goes.
        const uint64_t want = (FastRankOf(ix, slot) << 31) | uint64_t(slot);
        size_t lo = 0, hi = ix.Refs.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (ix.Keys[mid] < want)
                lo = mid + 1;
            else
                hi = mid;
        }
        pos = lo;
    } else {
        pos = size_t(std::lower_bound(ix.Refs.begin(), ix.Refs.end(), slot,
                                      [&](int32_t a, int32_t b) { return CompareSlots(ix, a, b) < 0; }) -
                     ix.Refs.begin());
    }
    // InsertAt also inserts the packed key when the index has fast keys.
    InsertAt(ix, pos, slot);
}

void TVQCustomMemTable::RemoveFromIndex(TVqIndex& ix, int32_t slot) {
    // Nothing to do for an empty index.
    if (ix.Refs.empty()) return;
    // An invalid, disabled or unmaintained index is searched linearly and marked invalid; the
    // entry is still taken out, so the freed slot does not stay in Refs.
    if (!ix.RowOrder && (!enableIndexes_ || (ix.Options & ixNonMaintained) || !ix.Valid)) {
        ix.Valid = false;
        auto it = std::find(ix.Refs.begin(), ix.Refs.end(), slot);
        if (it != ix.Refs.end()) EraseAt(ix, size_t(it - ix.Refs.begin()));
        return;
    }
    const int pos = FindSlotInIndex(ix, slot);
    if (pos >= 0) EraseAt(ix, size_t(pos));
}

void TVQCustomMemTable::CheckUnique(const std::vector<Cell>& cells, int32_t self) const {
    // Index 0 is row order and has no key; only unique indexes that are maintained are checked.
    for (size_t i = 1; i < indexes_.size(); ++i) {
        const auto& ix = indexes_[i];
        if (!(ix.Options & ixUnique) || (ix.Options & ixNonMaintained)) continue;
        std::vector<Cell> key;
        for (TField* f : ix.KeyFields) {
            const int si = f->StoreIndex();
            // Stored data fields take the new cells; calculated key fields are read from the edit
            // buffer.
            if (f->FieldKind() == fkData && si >= 0 && size_t(si) < cells.size())
                key.push_back(cells[size_t(si)]);
            else
                key.push_back(ToCell(*f, RecordValue(kEditBuffer, f)));
        }
        const unsigned flags = (ix.Options & ixCaseInsensitive) ? kCaseInsensitive : 0;
        auto check = [&](int32_t s) {
            if (s != self && CompareKey(ix, key, s, key.size(), flags) == 0)
                Fail("Duplicate index value. Operation aborted.");
        };
        // An invalid index cannot be searched, so every live slot is compared.
        if (!ix.Valid) {
            for (size_t s = 0; s < store_->Slots.size(); ++s)
                if (store_->Slots[s]) check(int32_t(s));
            continue;
        }
        // Finds the first entry whose key is not below the new key; because CompareKey ignores the
        // slot, all equal keys follow it in one run.
        auto it = std::lower_bound(ix.Refs.begin(), ix.Refs.end(), 0,
                                   [&](int32_t s, int) { return CompareKey(ix, key, s, key.size(), flags) > 0; });
        for (; it != ix.Refs.end() && CompareKey(ix, key, *it, key.size(), flags) == 0; ++it) check(*it);
    }
}

void TVQCustomMemTable::MakeUserIndexes() {
    // Drops every user index, selects row order, and rebuilds one index per definition in
    // indexDefs_, in their order.
    indexes_.resize(1);
    current_ = 0;
    for (const TIndexDef& d : indexDefs_) {
        TVqIndex ix;
        ix.Name = d.Name;
        ix.FieldList = d.Fields;
        ix.Options = d.Options;
        SetKeyFields(ix);
        BuildIndex(ix);
        indexes_.push_back(std::move(ix));
    }
}

void TVQCustomMemTable::RefreshIndexes() {
    if (!Active()) return;
    const std::string currentName = Current().Name;
    // Walks backwards so that erasing does not shift entries not yet visited.
    for (size_t i = indexes_.size(); i-- > 1;) {
        if (indexDefs_.IndexOf(indexes_[i].Name) < 0) {
            // Dropping the current index falls back to row order and forgets the index names.
            if (int(i) == current_) {
                current_ = 0;
                indexFieldNames_.clear();
                indexName_.clear();
            }
            indexes_.erase(indexes_.begin() + i);
            // An erase before the current index shifts it down one place.
            if (int(i) < current_) --current_;
        }
    }
    for (const TIndexDef& d : indexDefs_) {
        bool have = false;
        // Matched by name only, case-insensitively: an index already present keeps its fields and
        // options.
        for (const auto& ix : indexes_) have |= SameText(ix.Name, d.Name) && !ix.RowOrder;
        if (have) continue;
        TVqIndex ix;
        ix.Name = d.Name;
        ix.FieldList = d.Fields;
        ix.Options = d.Options;
        SetKeyFields(ix);
        indexes_.push_back(std::move(ix));
    }
    // Rebuilds invalid indexes, and row order when its count differs from the live records, slots
    // minus free slots.
    for (auto& ix : indexes_)
        if (!ix.Valid || (ix.RowOrder && ix.Refs.size() != store_->Slots.size() - store_->FreeSlots.size()))
            BuildIndex(ix);
    Resync();
}

void TVQCustomMemTable::SelectIndex(int i) {
    if (i == current_) return;
    // Changing the order needs browse mode, so no edit is pending.
    CheckBrowseMode();
    if (!indexes_[size_t(i)].Valid) BuildIndex(indexes_[size_t(i)]);
    current_ = i;
    const auto& ix = Current();
    indexFieldNames_ = ix.RowOrder ? std::string() : ix.FieldList;
    indexName_ = ix.RowOrder ? std::string() : ix.Name;
    // Resolved again so that recalcOnIndex_ describes the index now current.
    if (!ix.RowOrder) ResolveKeyFields(ix.FieldList, true);
    Resync();
}

void TVQCustomMemTable::SetIndexName(const std::string& name) {
    // On a closed table the name is only kept; DoAfterOpen applies it.
    if (!Active()) {
        indexName_ = name;
        return;
    }
    if (name.empty()) return SelectIndex(0);
    // Case-insensitive match; an unknown name throws, and an empty one selects row order.
    for (size_t i = 1; i < indexes_.size(); ++i)
        if (SameText(indexes_[i].Name, name)) return SelectIndex(int(i));
    Fail("Index " + name + " does not exist");
}

void TVQCustomMemTable::SetIndexFieldNames(const std::string& fields) {
    if (!Active()) {
        indexFieldNames_ = fields;
        return;
    }
    if (fields.empty()) return SelectIndex(0);
    // The field list must match exactly, case included; when none matches the current index stays
    // and nothing is raised.
    for (size_t i = 1; i < indexes_.size(); ++i)
        if (indexes_[i].FieldList == fields) return SelectIndex(int(i));
}

// --------------------------------------------------------------- search --

// Visits, in index order, the entries of the current index whose key equals
// the values, until `visit` (position, slot) returns true. Returns -1 when
// the current index cannot answer (other fields, other case rule, partial
// keys), else whether a visit returned true.
int TVQCustomMemTable::SearchCurrentIndex(const std::vector<TField*>& fields, const Variant& keyValues,
                                          TLocateOptions options, const std::function<bool(size_t, int32_t)>& visit) {
    const auto& ix = Current();
    // The same fields in the same order, compared as field pointers.
    const bool sameKeys = !ix.RowOrder && ix.KeyFields == fields;
    const bool sameCase = bool(options & loCaseInsensitive) == bool(ix.Options & ixCaseInsensitive);
    if (!sameKeys || !sameCase || (options & loPartialKey)) return -1;
    std::vector<Cell> key;
    for (size_t i = 0; i < fields.size(); ++i) {
        // An array gives one value per field from its low bound; a single value serves a single
        // field, as SearchFields ensures.
        const Variant v = VarIsArray(keyValues) ? keyValues[VarArrayLowBound(keyValues) + int(i)] : keyValues;
        key.push_back(ToCell(*fields[i], v));
    }
    if (ix.FastKeys && ix.Keys.size() == ix.Refs.size()) {
        // rank << 31 is the smallest packed key of that rank, so the lower bound lands on its
        // first entry, and the run ends where the top 33 bits change.
        const uint64_t rank = FastRank(ix, key[0]);
        for (size_t k = FastLowerBound(Current(), rank << 31); k < ix.Keys.size() && (ix.Keys[k] >> 31) == rank; ++k)
            if (visit(k, int32_t(ix.Keys[k] & 0x7FFFFFFF))) return 1;
        return 0;
    }
    const unsigned flags = (options & loCaseInsensitive) ? kCaseInsensitive : 0;
    // Same run search as CheckUnique: the first entry not below the key, then every entry equal to
    // it.
    auto it = std::lower_bound(ix.Refs.begin(), ix.Refs.end(), 0,
                               [&](int32_t s, int) { return CompareKey(ix, key, s, key.size(), flags) > 0; });
    for (; it != ix.Refs.end() && CompareKey(ix, key, *it, key.size(), flags) == 0; ++it)
        if (visit(size_t(it - ix.Refs.begin()), *it)) return 1;
    return 0;
}

std::vector<TField*> TVQCustomMemTable::SearchFields(const std::string& keyFields, const Variant& keyValues) {
    CheckActive();
    // Values can be one value or a one-dimensional array.
    if (VarIsArray(keyValues) && VarArrayDimCount(keyValues) > 1)
        Fail("Values variant array has invalid dimension count");
    auto fields = ResolveKeyFields(keyFields, false);
    if (fields.empty()) Fail("There must be at least one field");
    // Several fields need an array of values.
    if (!VarIsArray(keyValues) && fields.size() > 1) Fail("More fields than values");
    return fields;
}

bool TVQCustomMemTable::Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) {
    // The arguments are checked before browse mode is asked for.
    const auto fields = SearchFields(keyFields, keyValues);
    CheckBrowseMode();
    const int r = SearchCurrentIndex(fields, keyValues, options, [&](size_t pos, int32_t slot) {
        // lastPos_ lets StorePosition skip its search for this record; when GotoRecord refuses the
        // record, the next equal one is tried.
        lastPos_ = int(pos);
        return GotoRecord(slot);
    });
    // An index that cannot answer leaves the search to TDataSet::Locate.
    return r < 0 ? TDataSet::Locate(keyFields, keyValues, options) : r == 1;
}

Variant TVQCustomMemTable::Lookup(const std::string& keyFields, const Variant& keyValues,
                                  const std::string& resultFields) {
    const auto fields = SearchFields(keyFields, keyValues);
    int32_t found = -1;
    // No options: only a current index that is case-sensitive answers. The first equal record in
    // index order is taken without moving the cursor or applying the master filter.
    const int r = SearchCurrentIndex(fields, keyValues, 0, [&](size_t, int32_t slot) {
        found = slot;
        return true;
    });
    if (r < 0) return TDataSet::Lookup(keyFields, keyValues, resultFields);
    if (found < 0) return Null();
    std::vector<Variant> out;
    for (const auto& n : SplitNames(resultFields)) out.push_back(RecordValue(found, FieldByName(n)));
    // One result field gives its value, several give an array.
    return out.size() == 1 ? out[0] : VarArrayOf(out);
}

// ------------------------------------------------------------- key search --

void TVQCustomMemTable::SetKey() {
    // Starts a key from nothing: every key buffer value becomes null.
    CheckBrowseMode();
    std::fill(KeyBuffer().begin(), KeyBuffer().end(), Null());
    SetState(dsSetKey);
}

void TVQCustomMemTable::EditKey() {
    // Keeps the previous key values, to change only some of them.
    CheckBrowseMode();
    SetState(dsSetKey);
}

bool TVQCustomMemTable::KeySearch(bool nearest, size_t count) {
    CheckActive();
    // Leaves key-entry state first, so that the search runs in browse mode.
    if (State() == dsSetKey) SetState(dsBrowse);
    CheckBrowseMode();
    const auto& ix = Current();
    if (ix.RowOrder || ix.KeyFields.empty()) DatabaseError("No index currently active", this);
    std::vector<Cell> key;
    size_t given = 0;
    for (TField* f : ix.KeyFields) {
        const int si = f->StoreIndex();
        const Variant v = si >= 0 && size_t(si) < KeyBuffer().size() ? KeyBuffer()[size_t(si)] : Null();
        key.push_back(ToCell(*f, v));
        // `given` is the number of key fields up to the last one with a value.
        if (!v.IsNull() && !v.IsEmpty()) given = key.size();
    }
    // Example: an index on A;B;C with A and B set, no count and no KeyFieldCount, matches on A and
    // B only.
    size_t n = count > 0 ? count : KeyFieldCount > 0 ? size_t(KeyFieldCount) : given;
    n = std::min(n, key.size());
    // A key with no value at all looks for the records whose key is null.
    if (n == 0) n = key.size();
    const unsigned flags = (ix.Options & ixCaseInsensitive) ? kCaseInsensitive : 0;
    auto it = std::lower_bound(ix.Refs.begin(), ix.Refs.end(), 0,
                               [&](int32_t s, int) { return CompareKey(ix, key, s, n, flags) > 0; });
    // Copied: GotoRecord may resynchronise, and a record the filter hides is
    // passed over for the next one.
    const std::vector<int32_t> refs(it, ix.Refs.end());
    for (size_t i = 0; i < refs.size(); ++i) {
        // An exact search stops at the first record past the key; a nearest one goes on to any
        // later record, so it finds the first record not below the key that GotoRecord accepts.
        if (!nearest && CompareKey(ix, key, refs[i], n, flags) != 0) break;
        // The hint that lets StorePosition find this record without a search.
        lastPos_ = int(it - ix.Refs.begin()) + int(i);
        if (GotoRecord(refs[i])) return true;
    }
    return false;
}

void TVQCustomMemTable::SetKeyValues(const std::vector<Variant>& keyValues) {
    // The key starts from nulls, so key fields without a given value stay null.
    SetKey();
    const auto& ix = Current();
    // If a value is refused the table goes back to browse; on success it stays in key-entry state
    // for KeySearch.
    ScopeExit refused([&] { SetState(dsBrowse); });
    for (size_t i = 0; i < keyValues.size() && i < ix.KeyFields.size(); ++i)
        ix.KeyFields[i]->SetAsVariant(keyValues[i]);
    refused.Dismiss();
}

bool TVQCustomMemTable::GotoKey() { return KeySearch(false); }

void TVQCustomMemTable::GotoNearest() {
    // With no record at or after the key the cursor goes to the last record.
    if (!KeySearch(true)) Last();
}

bool TVQCustomMemTable::FindKey(const std::vector<Variant>& keyValues) {
    SetKeyValues(keyValues);
    // The count of given values decides how many key fields take part, so fewer values search a
    // prefix of the key.
    return KeySearch(false, keyValues.size());
}

void TVQCustomMemTable::FindNearest(const std::vector<Variant>& keyValues) {
    SetKeyValues(keyValues);
    if (!KeySearch(true, keyValues.size())) Last();
}

// -------------------------------------------------------- master-detail --

void TVQCustomMemTable::SetMasterSource(TDataSource* ds) {
    // A table cannot be its own master.
    if (ds && ds->DataSet() == this) DatabaseError("Selfreferencing master/detail relations not allowed.", this);
    masterLink_.SetDataSource(ds);
    // Without a source the filter is off and every record shows again.
    if (!ds) {
        masterActive_ = false;
        if (Active()) Resync();
    }
}

void TVQCustomMemTable::SetMasterFields(const std::string& f) {
    masterFields_ = f;
    // A new field list applies at once on an open table with an active link.
    if (Active() && masterLink_.Active()) MasterChanged();
}

void TVQCustomMemTable::MasterLink::ActiveChanged() {
    if (table_->Active()) table_->MasterChanged();
}
void TVQCustomMemTable::MasterLink::RecordChanged(TField* field) {
    // Only a whole-record change, with no field, refilters; a single field edit in the master does
    // not.
    if (!field && table_->Active()) table_->MasterChanged();
}
void TVQCustomMemTable::MasterLink::DataSetScrolled(int) {
    if (table_->Active()) table_->MasterChanged();
}

void TVQCustomMemTable::MasterChanged() {
    const auto names = SplitNames(masterFields_);
    // No master fields means no filtering at all.
    if (names.empty()) return;
    TDataSet* master = masterLink_.DataSet();
    // An inactive or missing master turns the filter off and shows every record.
    if (!masterLink_.Active() || !master) {
        masterActive_ = false;
        Resync();
        First();
        return;
    }
    // Master fields pair with the current index's key fields by position, so there may not be more
    // of them.
    if (Current().KeyFields.size() < names.size())
        DatabaseError("Number of masterfields doesn't correspond to number of indexfields.", this);
    std::vector<Cell> key;
    for (size_t i = 0; i < names.size(); ++i)
        key.push_back(ToCell(*Current().KeyFields[i], master->FieldByName(names[i])->AsVariant()));
    // An unchanged key does nothing, so the detail cursor stays where it is while the master
    // scrolls among records with the same key.
    if (masterActive_ && key == masterKey_) return;
    masterKey_ = std::move(key);
    masterActive_ = true;
    CheckBrowseMode();
    Resync();
    First();
}

// Filtering is asked for only with an active master key and a current index that has key fields.
bool TVQCustomMemTable::StoreNeedsFilter() const { return masterActive_ && !Current().KeyFields.empty(); }

bool TVQCustomMemTable::StoreAcceptRecord(TRecordId id) const {
    if (!masterActive_) return true;
    // Compares the leading key fields with the master key, always case-sensitively; descending
    // changes only the sign, not the equality.
    return CompareKey(Current(), masterKey_, int32_t(id), masterKey_.size(), 0) == 0;
}

void TVQCustomMemTable::DeleteTable() {
    // Only for a closed table; every field object is deleted, walking a copy of the field list.
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
    const std::vector<TField*> fields(Fields().begin(), Fields().end());
    for (TField* f : fields) delete f;
}

// ------------------------------------------------------------ data copy --

int TVQCustomMemTable::LoadFromDataSetQuiet(TVQCustomMemTable* table, TDataSet* source,
                                            TVQCustomMemTable* destination, int limit) {
    // A null table copies nothing. The ten insert, edit, delete, post and scroll events of the
    // destination are cleared for the copy and restored on every way out, also when it throws.
    if (!table) return 0;
    TVQCustomMemTable* dest = destination ? destination : table;
    TDataSetNotifyEvent* events[] = {&dest->BeforeInsert, &dest->AfterInsert, &dest->BeforeEdit,
                                     &dest->AfterEdit,    &dest->BeforeDelete, &dest->AfterDelete,
                                     &dest->BeforePost,   &dest->AfterPost,   &dest->BeforeScroll,
                                     &dest->AfterScroll};
    std::vector<TDataSetNotifyEvent> saved;
    for (TDataSetNotifyEvent* e : events) {
        saved.push_back(std::move(*e));
        *e = nullptr;
    }
    ScopeExit restore([&] {
        for (size_t i = 0; i < std::size(events); ++i) *events[i] = std::move(saved[i]);
    });
    return table->LoadFromDataSet(source, destination, limit);
}

int TVQCustomMemTable::LoadFromDataSet(TDataSet* source, TVQCustomMemTable* destination, int limit) {
    TVQCustomMemTable* dest = destination ? destination : this;
    // Copying a table into itself, or from no source, copies nothing.
    if (!source || source == dest) return 0;
    std::vector<std::pair<TField*, TField*>> map;
    // Destination data and calculated fields pair with the source fields of the same name; fields
    // without a partner are left alone.
    for (TField* d : dest->Fields()) {
        if (d->FieldKind() != fkData && d->FieldKind() != fkCalculated) continue;
        if (TField* s = source->FindField(d->FieldName())) map.emplace_back(d, s);
    }
    int taken = 0;
    source->First();
    while (!source->Eof()) {
        bool accept = true;
        // The save events run only when this table is the source, the load events only when it is
        // the destination.
        if (source == this && OnSaveRecord) OnSaveRecord(this, accept);
        if (accept) {
            dest->Append();
            int pos = 0;
            for (auto& [d, s] : map) {
                // Only data fields take values, and autoinc values are not copied. `pos` counts
                // paired fields, not field indexes.
                if (d->DataType() != ftAutoInc && d->FieldKind() == fkData) d->SetAsVariant(s->AsVariant());
                if (source == this && OnSaveField) OnSaveField(this, pos, s);
                if (dest == this && OnLoadField) OnLoadField(this, pos, d);
                ++pos;
            }
            bool post = true;
            if (dest == this && OnLoadRecord) OnLoadRecord(this, post);
            post ? dest->Post() : dest->Cancel();
        }
        // Records refused by OnSaveRecord count too, so a limit of 10 stops after 10 source
        // records whatever was posted; a limit of zero or less copies them all.
        ++taken;
        source->Next();
        if (limit > 0 && taken >= limit) break;
    }
    return taken;
}

// ---------------------------------------------------------------- files --

std::vector<TField*> TVQCustomMemTable::SelectedFields(TVqMemTableSaveFlags flags) const {
    // One entry per field in field order, null where a field is not saved, so positions stay those
    // of Fields().
    std::vector<TField*> r;
    for (TField* f : Fields()) {
        bool sel;
        // Blob-like fields follow mtfSaveBlobs whatever their kind; other fields follow their
        // kind's flag, and kinds without a flag are always saved.
        if (IsBlobLike(int(f->DataType()))) {
            sel = flags & mtfSaveBlobs;
        } else {
            switch (f->FieldKind()) {
            case fkData: sel = flags & mtfSaveData; break;
            case fkCalculated: sel = flags & mtfSaveCalculated; break;
            case fkLookup: sel = flags & mtfSaveLookup; break;
            default: sel = true;
            }
        }
        // A hidden field is saved only with mtfSaveNonVisible.
        if (!f->Visible() && !(flags & mtfSaveNonVisible)) sel = false;
        r.push_back(sel ? f : nullptr);
    }
    return r;
}

FieldDef TVQCustomMemTable::FileFieldDef(const TField& f) const {
    FieldDef d;
    d.Name = f.FieldName();
    d.Type = int(f.DataType());
    d.Size = f.Size();
    d.DisplayName = f.DisplayLabel();
    d.EditMask = f.EditMask();
    d.DisplayWidth = f.DisplayWidth();
    d.Required = f.Required();
    d.ReadOnly = f.ReadOnly();
    return d;
}

std::vector<IndexDef> TVQCustomMemTable::FileIndexDefs() const {
    std::vector<IndexDef> r;
    for (const TIndexDef& d : indexDefs_) {
        IndexDef x;
        // The index name doubles as its display name.
        x.Name = x.DisplayName = d.Name;
        x.Fields = d.Fields;
        x.Descending = d.Options & ixDescending;
        x.CaseInsensitive = d.Options & ixCaseInsensitive;
        x.NonMaintained = d.Options & ixNonMaintained;
        x.Unique = d.Options & ixUnique;
        r.push_back(std::move(x));
    }
    return r;
}

// Walks the presented records from the first for a writer: perRecord(bool
// isLast) runs per record the OnSaveRecord handler accepts. The position,
// the filter and the controls are restored on every way out.
template <class Fn>
void TVQCustomMemTable::WalkForSave(TVqMemTableSaveFlags flags, Fn&& perRecord) {
    CheckActive();
    CheckBrowseMode();
    const bool wasFiltered = Filtered();
    // The bookmark is taken before anything moves, to come back to it.
    const TBookmark mark = GetBookmark();
    TDisableControls still(this);
    // Runs before the controls come back (guards undo in reverse order).
    ScopeExit back([&] {
        // The filter is restored before the bookmark is used, so the bookmark is looked up among
        // the records shown before.
        if (Filtered() != wasFiltered) SetFiltered(wasFiltered);
        if (!mark.empty() && BookmarkValid(mark)) GotoBookmark(mark);
    });
    // With mtfSaveFiltered a filtered table is walked with its filter off, so the records it hides
    // are saved too.
    if ((flags & mtfSaveFiltered) && wasFiltered) SetFiltered(false);
    First();
    while (!Eof()) {
        bool accept = true;
        if (OnSaveRecord) OnSaveRecord(this, accept);
        // Moving on tells whether this record was the last one; Prior goes back so perRecord reads
        // it. The last record is read without Prior, the cursor staying on it once Eof is set.
        Next();
        const bool last = Eof();
        if (accept) {
            if (!last) Prior();
            perRecord(last);
            if (!last) Next();
        }
    }
}

std::string TVQCustomMemTable::SaveToText(TVqMemTableSaveFlags flags) {
    CheckActive();
    const auto sel = SelectedFields(flags);
    // With mtfSkipRest unsaved fields leave no column; otherwise they become null cells, keeping a
    // column for every field.
    const bool skipRest = flags & mtfSkipRest;
    TextWriter w;
    if (flags & mtfSaveDef) {
        std::vector<FieldDef> defs;
        for (size_t i = 0; i < sel.size(); ++i)
            if (sel[i] || !skipRest) defs.push_back(FileFieldDef(*Fields()[int(i)]));
        const auto idx = FileIndexDefs();
        w.DefinitionBlock(defs, (flags & mtfSaveIndexDef) ? &idx : nullptr);
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < sel.size(); ++i)
        if (sel[i] || !skipRest) names.push_back(Fields()[int(i)]->DisplayLabel());
    w.NamesLine(names);
    bool lastWritten = false;
    WalkForSave(flags, [&](bool last) {
        w.BeginRecord();
        for (size_t i = 0; i < sel.size(); ++i) {
            TField* f = sel[i];
            if (!f) {
                if (!skipRest) w.NullCell();
                continue;
            }
            // OnSaveField gets the field's index among all fields.
            if (OnSaveField) OnSaveField(this, int(i), f);
            const Variant v = f->AsVariant();
            if (v.IsNull() || v.IsEmpty()) {
                w.NullCell();
                continue;
            }
            const int type = int(f->DataType());
            // mtfSaveInLocalFormat writes non-text, non-bytes fields with their AsString, quoted.
            if ((flags & mtfSaveInLocalFormat) && !IsTextType(type) && !IsBytesType(type)) {
                w.Cell(QuoteCell(f->AsString()));
                continue;
            }
            Cell c = ToCell(*f, v);
            // The raw currency becomes its amount: 123450 is written as 12.345.
            if (auto* raw = std::get_if<int64_t>(&c); raw && (type == ftCurrency || type == ftBCD))
                c = double(*raw) / 10000.0;
            std::string t, fl;
            // Display values such as "Yes;No" give the true and false texts; without a ';' the
            // false text is empty.
            if (auto* b = dynamic_cast<TBooleanField*>(f); b && !b->DisplayValues().empty()) {
                const auto& dv = b->DisplayValues();
                const size_t semi = dv.find(';');
                t = dv.substr(0, semi);
                fl = semi == std::string::npos ? std::string() : dv.substr(semi + 1);
            }
            w.Cell(ValueToCell(type, c, t, fl));
        }
        // Whether the last record written was the table's last one, which Finish receives.
        lastWritten = last;
    });
    return w.Finish(lastWritten);
}

std::string TVQCustomMemTable::SaveToBinary(TVqMemTableSaveFlags flags) {
    CheckActive();
    const auto sel = SelectedFields(flags);
    ValueWriter w;
    w.Signature();
    // Three lists follow: field definitions, index definitions, then every cell of every saved
    // record with no mark between records, so a reader must know how many fields a record has.
    w.Integer(200);
    w.ListBegin();
    // Without mtfSaveDef the field list stays empty, and LoadFromBinary then loads into the
    // table's own fields.
    if (flags & mtfSaveDef)
        for (TField* f : sel) {
            if (!f) continue;
            const FieldDef d = FileFieldDef(*f);
            w.Text(d.Name);
            w.Text(TypeName(d.Type));
            w.Integer(d.Size);
            w.Text(d.DisplayName);
            w.Text(d.EditMask);
            w.Integer(d.DisplayWidth);
            w.Boolean(d.Required);
            w.Boolean(d.ReadOnly);
        }
    w.ListEnd();
    w.ListBegin();
    if (flags & mtfSaveIndexDef)
        for (const auto& d : FileIndexDefs()) {
            w.Text(d.Name);
            w.Text(d.Fields);
            w.Text(d.DisplayName);
            w.Boolean(d.Descending);
            w.Boolean(d.CaseInsensitive);
            w.Boolean(d.NonMaintained);
            w.Boolean(d.Unique);
        }
    w.ListEnd();
    w.ListBegin();
    WalkForSave(flags, [&](bool) {
        for (size_t i = 0; i < sel.size(); ++i) {
            TField* f = sel[i];
            if (!f) continue;
            if (OnSaveField) OnSaveField(this, int(i), f);
            const int type = int(f->DataType());
            Cell c = ToCell(*f, f->AsVariant());
            // Currency is written as its amount, as in the text form.
            if (auto* raw = std::get_if<int64_t>(&c); raw && (type == ftCurrency || type == ftBCD))
                c = double(*raw) / 10000.0;
            WriteBinaryValue(w, type, c);
        }
    });
    w.ListEnd();
    return w.Bytes();
}

void TVQCustomMemTable::ReplaceDefinitions(const std::vector<FieldDef>& fields, const std::vector<IndexDef>* indexes) {
    // Closing first; the fields are then detached and deleted.
    Close();
    FieldDefs().Clear();
    for (TField* f : std::vector<TField*>(Fields().begin(), Fields().end())) {
        f->SetDataSet(nullptr);
        delete f;
    }
    // Index definitions change only when the file brings them; otherwise the table keeps its own.
    if (indexes) {
        indexDefs_.Clear();
        for (const auto& d : *indexes) {
            TIndexOptions o = 0;
            if (d.Descending) o |= ixDescending;
            if (d.CaseInsensitive) o |= ixCaseInsensitive;
            if (d.NonMaintained) o |= ixNonMaintained;
            if (d.Unique) o |= ixUnique;
            indexDefs_.Add(d.Name, d.Fields, o);
        }
    }
    for (const auto& d : fields) {
        const TFieldType t = TFieldType(d.Type);
        FieldDefs().Add(d.Name, t, IsStringType(t) ? d.Size : 0, d.Required);
        // Each field belongs to this table; only text fields keep a size.
        TField* f = CreateFieldOfType(t, this);
        f->SetFieldName(d.Name);
        if (IsStringType(t)) f->SetSize(d.Size);
        f->SetRequired(d.Required);
        f->SetDisplayLabel(d.DisplayName);
        f->SetEditMask(d.EditMask);
        f->SetReadOnly(d.ReadOnly);
        f->SetDisplayWidth(d.DisplayWidth);
        f->SetVisible(!d.Invisible);
        f->SetDataSet(this);
    }
    // Open builds the store and, through DoAfterOpen, the indexes from indexDefs_.
    Open();
}

// Stores converted rows at the end, then rebuilds the indexes once. A
// duplicate in a unique index takes the new rows out again.
void TVQCustomMemTable::AppendRows(std::vector<std::vector<Cell>> rows) {
    std::vector<int32_t> added;
    added.reserve(rows.size());
    ScopeExit refused([&] {
        // On failure the added slots are freed, the tail of row order that holds them is cut off,
        // and every sorted index is rebuilt without them.
        for (int32_t s : added) {
            store_->Slots[size_t(s)].reset();
            store_->FreeSlots.push_back(s);
        }
        auto& row = indexes_[0].Refs;
        // min keeps the cut within the row-order index.
        row.resize(row.size() - std::min(row.size(), added.size()));
        for (size_t i = 1; i < indexes_.size(); ++i) indexes_[i].Valid = false;
        for (auto& ix : indexes_)
            if (!ix.Valid) BuildIndex(ix);
        Resync();
    });
    for (auto& r : rows) {
        const int32_t slot = StoreNewRecord(std::move(r));
        added.push_back(slot);
        // Row order gets the new slots at its end, in file order.
        indexes_[0].Refs.push_back(slot);
    }
    for (size_t i = 1; i < indexes_.size(); ++i) indexes_[i].Valid = false;
    // RefreshIndexes rebuilds every sorted index, now invalid, once; a duplicate in a unique index
    // throws from BuildIndex.
    RefreshIndexes();
    for (TVQCustomMemTable* u : Sharers()) {
        // Each open sharer takes the new slots at the end of its row order and rebuilds its sorted
        // indexes.
        for (int32_t s : added) u->indexes_[0].Refs.push_back(s);
        for (size_t i = 1; i < u->indexes_.size(); ++i) u->indexes_[i].Valid = false;
        u->RefreshIndexes();
    }
    refused.Dismiss();
}

namespace {

// A parsed value in the form the table stores for a field of `type`.
VqMemFile::Value StoredForm(TField& f, VqMemFile::Value v) {
    const TFieldType t = f.DataType();
    // A currency or BCD amount parsed as a double is stored as its raw value times 10000: 12.3456
    // becomes 123456. NaN and any amount of 9.2e14 or more in size are refused, so the product
    // stays within int64.
    if (auto* d = std::get_if<double>(&v); d && (t == ftCurrency || t == ftBCD)) {
        if (!(std::fabs(*d) < 9.2e14)) Fail("Value out of range for field '" + f.FieldName() + "'");
        return int64_t(std::llround(*d * 10000.0));
    }
    // Text longer than the field's size in UTF-8 characters is cut to that size.
    if (auto* s = std::get_if<std::string>(&v); s && IsStringType(t) && f.Size() > 0 && Utf8Length(*s) > f.Size())
        return Utf8Copy(*s, 1, f.Size());
    return v;
}

} // namespace

namespace {

TIndexOptions OptionsOf(const IndexDef& d) {
    TIndexOptions o = 0;
    if (d.Descending) o |= ixDescending;
    if (d.CaseInsensitive) o |= ixCaseInsensitive;
    if (d.NonMaintained) o |= ixNonMaintained;
    if (d.Unique) o |= ixUnique;
    return o;
}

// The texts a Boolean field is written and read with, besides True/False.
void BooleanTexts(TField* f, std::string& t, std::string& fl) {
    // Leaves both texts as they are when the field has no display values.
    if (auto* b = dynamic_cast<TBooleanField*>(f); b && !b->DisplayValues().empty()) {
        const auto& dv = b->DisplayValues();
        const size_t semi = dv.find(';');
        t = dv.substr(0, semi);
        fl = semi == std::string::npos ? std::string() : dv.substr(semi + 1);
    }
}

} // namespace

// Both readers end here with a file that is read and converted completely.
// Definitions are checked (names, index fields, unique keys on a scratch
// table) before this table changes; a failure while the rows go in takes
// them out again.
void TVQCustomMemTable::ApplyLoad(PendingLoad& load) {
    // A replacing load whose file brings no index definitions keeps each of the table's own whose
    // every field the file defines, names compared case-insensitively.
    if (load.Replace && (!load.HasIndexes || load.Indexes.empty())) {
        // A file without index definitions keeps the table's own, as far as
        // their fields still exist.
        load.Indexes.clear();
        for (const TIndexDef& d : indexDefs_) {
            bool ok = true;
            for (const auto& n : SplitNames(d.Fields)) {
                bool found = false;
                for (const auto& f : load.Fields) found |= SameText(f.Name, n);
                ok &= found;
            }
            if (!ok) continue;
            IndexDef x;
            x.Name = x.DisplayName = d.Name;
            x.Fields = d.Fields;
            x.Descending = d.Options & ixDescending;
            x.CaseInsensitive = d.Options & ixCaseInsensitive;
            x.NonMaintained = d.Options & ixNonMaintained;
            x.Unique = d.Options & ixUnique;
            load.Indexes.push_back(std::move(x));
        }
        load.HasIndexes = true;
    }
    if (load.Replace) {
        // The file's fields must exist, each with a name, and no two names may match
        // case-insensitively.
        if (load.Fields.empty()) Fail("The table file defines no fields.");
        std::vector<std::string> names;
        for (const auto& d : load.Fields) {
            if (d.Name.empty()) Fail("Field definition without a name in table file.");
            for (const auto& n : names)
                if (SameText(n, d.Name)) Fail("Duplicate field name (" + d.Name + ") in table file.");
            names.push_back(d.Name);
        }
        // A scratch table proves that the definitions open and that the rows
        // satisfy the unique indexes.
        TVqMemTable probe(nullptr);
        probe.ReplaceDefinitions(load.Fields, load.HasIndexes ? &load.Indexes : nullptr);
        // AppendRows gets a copy of the rows here; a duplicate in a unique index throws before
        // this table is touched.
        probe.AppendRows(load.Rows);
    }
    // loading_ lets read-only fields take values; clearing persistent_ keeps the Close and Open of
    // ReplaceDefinitions from writing or reading the persistent file.
    FlagGuard loading(loading_, true);
    FlagGuard noPersist(persistent_, false);
    if (load.Replace) ReplaceDefinitions(load.Fields, load.HasIndexes ? &load.Indexes : nullptr);
    // A closed table at this point has nothing to load into.
    if (!Active()) return;
    CheckBrowseMode();
    // A load into the table's own fields that brings index definitions replaces the table's
    // definitions with them.
    TIndexDefs oldIndexDefs = indexDefs_;
    if (!load.Replace && load.HasIndexes) {
        indexDefs_.Clear();
        for (const auto& d : load.Indexes) indexDefs_.Add(d.Name, d.Fields, OptionsOf(d));
    }
    TDisableControls still(this);
    // A failed load takes back only the indexes it brought.
    ScopeExit refused([&] {
        if (!load.Replace && load.HasIndexes) {
            indexDefs_ = oldIndexDefs;
            RefreshIndexes();
        }
    });
    // With a load event set the rows go one by one through Append and Post; otherwise straight
    // into the store with one rebuild of the indexes.
    if (OnLoadRecord || OnLoadField)
        AppendRowsWithEvents(std::move(load.Rows));
    else
        AppendRows(std::move(load.Rows));
    First();
    refused.Dismiss();
}

// The rows one by one through Append and Post, so that OnLoadField sees each
// value in its field and OnLoadRecord can refuse the record. Read-only fields
// take their values while loading.
void TVQCustomMemTable::AppendRowsWithEvents(std::vector<std::vector<Cell>> rows) {
    // Each field's read-only setting is saved before it is cleared.
    std::vector<std::pair<TField*, bool>> readOnly;
    for (TField* f : Fields()) readOnly.emplace_back(f, f->ReadOnly());
    // The table's own read-only flag is off for the load too, and comes back on every way out.
    FlagGuard writable(readOnly_, false);
    ScopeExit restoreReadOnly([&] {
        for (auto& [f, ro] : readOnly) f->SetReadOnly(ro);
    });
    for (auto& [f, ro] : readOnly) f->SetReadOnly(false);
    std::vector<TBookmark> posted;
    // A failure takes out the records this load posted.
    ScopeExit refused([&] {
        Cancel();
        // The pending insert is cancelled, then the records this load posted are deleted, the last
        // one first.
        for (auto it = posted.rbegin(); it != posted.rend(); ++it) {
            if (!BookmarkValid(*it)) continue;
            GotoBookmark(*it);
            Delete();
        }
    });
    for (auto& row : rows) {
        Append();
        int pos = 0;
        // `pos` counts every field, so OnLoadField gets the field's index among all fields; only
        // stored data fields take a value.
        for (TField* f : Fields()) {
            const int si = f->StoreIndex();
            if (f->FieldKind() == fkData && si >= 0 && size_t(si) < row.size()) {
                f->SetAsVariant(FromCell(*f, row[size_t(si)]));
                if (OnLoadField) OnLoadField(this, pos, f);
            }
            ++pos;
        }
        bool accept = true;
        if (OnLoadRecord) OnLoadRecord(this, accept);
        if (accept) {
            Post();
            posted.push_back(GetBookmark());
        } else {
            // A refused record is dropped and is not taken out by a later failure.
            Cancel();
        }
    }
    refused.Dismiss();
}

// The fields the cells of a file go to, by position: made from the file's
// own definitions, or the table's fields. Opens a closed table that has
// definitions of its own; `opened` tells the caller to close it again when
// the file turns out bad.
std::vector<TField*> TVQCustomMemTable::LoadTargets(const std::vector<FieldDef>& defs, bool replace,
                                                    std::vector<std::unique_ptr<TField>>& scratch, bool& opened) {
    std::vector<TField*> target;
    opened = false;
    if (replace) {
        // Scratch fields belong to no dataset and serve only to convert the file's cells by their
        // type, size and name.
        for (const auto& d : defs) {
            scratch.emplace_back(CreateFieldOfType(TFieldType(d.Type), nullptr));
            scratch.back()->SetFieldName(d.Name);
            if (IsStringType(TFieldType(d.Type))) scratch.back()->SetSize(d.Size);
            target.push_back(scratch.back().get());
        }
        return target;
    }
    if (!Active()) {
        // A closed table with neither definitions nor fields has nothing to load into.
        if (FieldDefs().Count() == 0 && FieldCount() == 0) Fail("The table has no fields to load into.");
        Open();
        opened = true;
    }
    for (TField* f : Fields()) target.push_back(f);
    return target;
}

void TVQCustomMemTable::LoadFromText(std::string_view bytes) {
    const TextFile file = ParseTextFile(bytes);
    PendingLoad load;
    // The file replaces the table's definitions only when it has a definition block, and brings
    // indexes only with an index block in it.
    load.Replace = file.DefinitionBlock;
    load.Fields = file.Fields;
    load.HasIndexes = file.DefinitionBlock && file.IndexBlock;
    load.Indexes = file.Indexes;
    std::vector<std::unique_ptr<TField>> scratch;
    bool opened = false;
    const auto target = LoadTargets(file.Fields, load.Replace, scratch, opened);
    // A table LoadTargets opened is closed again when the load throws.
    ScopeExit refused([&] {
        if (opened) Close();
    });
    // A replacing load places cells by file column; any other by each field's store index in a row
    // as wide as the table's definitions.
    const size_t width = load.Replace ? target.size() : size_t(FieldDefs().Count());
    load.Rows.reserve(file.Rows.size());
    for (const auto& line : file.Rows) {
        std::vector<Cell> cells(width);
        for (size_t i = 0; i < line.size() && i < target.size(); ++i) {
            TField* f = target[i];
            const int si = load.Replace ? int(i) : f->StoreIndex();
            // Empty cells, cells without a target field, and fields that are not data stay null;
            // cells past the last target are ignored.
            if (!line[i] || si < 0 || size_t(si) >= width || f->FieldKind() != fkData) continue;
            std::string t, fl;
            BooleanTexts(f, t, fl);
            cells[size_t(si)] =
                StoredForm(*f, CellToValue(int(f->DataType()), f->Size(), *line[i], f->FieldName(), t, fl));
        }
        load.Rows.push_back(std::move(cells));
    }
    ApplyLoad(load);
    refused.Dismiss();
}

void TVQCustomMemTable::LoadFromBinary(std::string_view bytes) {
    // The reader is told how many fields a record has: the open table's field count, else its
    // definition count, else its field count.
    const BinaryFile file =
        ParseBinaryFile(bytes, Active() ? FieldCount() : (FieldDefs().Count() ? FieldDefs().Count() : FieldCount()));
    PendingLoad load;
    load.Replace = !file.Fields.empty();
    load.Fields = file.Fields;
    load.HasIndexes = !file.Indexes.empty();
    load.Indexes = file.Indexes;
    // A file with no definitions, rows or indexes only opens a table that has fields or
    // definitions.
    if (!load.Replace && file.Rows.empty() && !load.HasIndexes) {
        if (!Active() && (FieldDefs().Count() || FieldCount())) Open();
        return;
    }
    std::vector<std::unique_ptr<TField>> scratch;
    bool opened = false;
    const auto target = LoadTargets(file.Fields, load.Replace, scratch, opened);
    ScopeExit refused([&] {
        if (opened) Close();
    });
    // Without definitions in the file, its records must be exactly as wide as the table's fields,
    // as the first record shows.
    if (!load.Replace && !file.Rows.empty() && file.Rows[0].size() != target.size())
        Fail("Binary table file does not match the table's fields.");
    // Index definitions brought into the table's own fields may only name fields it has.
    if (!load.Replace)
        for (const auto& d : file.Indexes)
            for (const auto& n : SplitNames(d.Fields))
                if (!FindField(n)) Fail("Index " + d.Name + " names a field the table lacks (" + n + ").");
    const size_t width = load.Replace ? target.size() : size_t(FieldDefs().Count());
    load.Rows.reserve(file.Rows.size());
    for (const auto& line : file.Rows) {
        std::vector<Cell> cells(width);
        for (size_t i = 0; i < line.size() && i < target.size(); ++i) {
            TField* f = target[i];
            const int si = load.Replace ? int(i) : f->StoreIndex();
            // Every cell of a data field is converted, null ones included.
            if (si < 0 || size_t(si) >= width || f->FieldKind() != fkData) continue;
            cells[size_t(si)] = StoredForm(*f, BinaryToValue(int(f->DataType()), line[i], f->FieldName()));
        }
        load.Rows.push_back(std::move(cells));
    }
    ApplyLoad(load);
    refused.Dismiss();
}

void TVQCustomMemTable::WriteOut(TStream* stream, const std::string& bytes) {
    // Without OnCompressSave the bytes go straight to the stream.
    if (!OnCompressSave) {
        stream->WriteBuffer(bytes.data(), int64_t(bytes.size()));
        return;
    }
    TMemoryStream plain;
    plain.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    plain.SetPosition(0);
    // The event gets the plain bytes rewound to the start and writes what it makes to the target
    // stream.
    OnCompressSave(&plain, stream);
}

std::string TVQCustomMemTable::ReadIn(TStream* stream) {
    if (!OnDecompressLoad) return ReadWholeStream(stream);
    TMemoryStream plain;
    // The event reads the stream and writes the plain bytes, which are then rewound and read
    // whole.
    OnDecompressLoad(stream, &plain);
    plain.SetPosition(0);
    return ReadWholeStream(&plain);
}

void TVQCustomMemTable::SaveToStream(TStream* stream, TVqMemTableSaveFlags flags) {
    WriteOut(stream, SaveToText(flags));
}

void TVQCustomMemTable::SaveToBinaryStream(TStream* stream, TVqMemTableSaveFlags flags) {
    WriteOut(stream, SaveToBinary(flags));
}

void TVQCustomMemTable::LoadFromStream(TStream* stream) { LoadFromText(ReadIn(stream)); }

void TVQCustomMemTable::LoadFromBinaryStream(TStream* stream) { LoadFromBinary(ReadIn(stream)); }

void TVQCustomMemTable::SaveToFile(const std::string& fileName, TVqMemTableSaveFlags flags) {
    // Built before the file is touched, so a failing save leaves the old file.
    const std::string b = SaveToText(flags);
    // Made in memory and written the atomic way, so that a failure leaves the
    // previous file whole.
    TMemoryStream s;
    // The text path passes 3 and the binary path 4; whatever the event writes to the stream comes
    // before the content.
    if (OnSave) OnSave(this, 3, &s);
    WriteOut(&s, b);
    AtomicWriteFile(fileName, std::string_view(s.Memory(), size_t(s.Size())));
}

void TVQCustomMemTable::SaveToBinaryFile(const std::string& fileName, TVqMemTableSaveFlags flags) {
    const std::string b = SaveToBinary(flags);
    // Made in memory and written the atomic way, so that a failure leaves the
    // previous file whole.
    TMemoryStream s;
    if (OnSave) OnSave(this, 4, &s);
    WriteOut(&s, b);
    AtomicWriteFile(fileName, std::string_view(s.Memory(), size_t(s.Size())));
}

void TVQCustomMemTable::LoadFromFile(const std::string& fileName) {
    TFileStream s(fileName, fmOpenRead | fmShareDenyNone);
    // The event gets the file before the loader reads it, so whatever it reads is skipped by the
    // loader.
    if (OnLoad) OnLoad(this, 3, &s);
    LoadFromStream(&s);
}

void TVQCustomMemTable::LoadFromBinaryFile(const std::string& fileName) {
    TFileStream s(fileName, fmOpenRead | fmShareDenyNone);
    if (OnLoad) OnLoad(this, 4, &s);
    LoadFromBinaryStream(&s);
}
