// TPersistent, TList, TStrings/TStringList, TCollection and TComponent.
// String lists compare without regard to case by default (AnsiCompareText),
// as the class library's lists do; files they read and write are GBK.
#include "Classes.h"

#include <algorithm>

#include "Gbk.h"
#include "SysUtils.h"
#include "ScopeExit.h"

namespace {

// Marked noreturn so callers can use it as the failing branch of a range check; the message
// carries the offending index, for example "List index out of bounds (-1)" from Last() on an empty
// list.
[[noreturn]] void indexError(int index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

// ------------------------------------------------------------- TPersistent

void TPersistent::Assign(TPersistent* Source) {
    // Double dispatch: the target asks Source to copy itself here. A class that knows how to read
    // other kinds overrides Assign, as TStrings and TCollection do, and falls back to this base
    // for any other source.
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    throw EConvertError("Cannot assign a nil to a " + ClassName());
}

// Reached when neither side knows the other's type. The message names both classes, for example
// "Cannot assign a TList to a TStringList".
void TPersistent::AssignTo(TPersistent* Dest) {
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest->ClassName());
}

// -------------------------------------------------------------------- TList

void TList::check(int index) const {
    if (index < 0 || index >= Count()) indexError(index);
}

// Always appends, so the returned index is the old Count.
int TList::Add(void* item) {
    items_.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, void* item) {
    // Unlike check(), index == Count() is accepted here and means append.
    if (index < 0 || index > Count()) indexError(index);
    items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index) {
    check(index);
    items_.erase(items_.begin() + index);
}

// Returns -1 and changes nothing when item is absent. Only the first occurrence goes, so a pointer
// added twice needs two calls.
int TList::Remove(void* item) {
    int i = IndexOf(item);
    if (i >= 0) Delete(i);
    return i;
}

// Hands back the removed pointer; nullptr when item was not in the list.
void* TList::Extract(void* item) {
    int i = IndexOf(item);
    if (i < 0) return nullptr;
    Delete(i);
    return item;
}

int TList::IndexOf(void* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TList::Clear() { items_.clear(); }

void* TList::Items(int index) const {
    check(index);
    return items_[size_t(index)];
}

void TList::SetItems(int index, void* item) {
    check(index);
    items_[size_t(index)] = item;
}

void* TList::First() const { return Items(0); }
void* TList::Last() const { return Items(Count() - 1); }

void TList::Exchange(int index1, int index2) {
    check(index1);
    check(index2);
    std::swap(items_[size_t(index1)], items_[size_t(index2)]);
}

// Both indexes must be valid in the current list. The item is erased first and then inserted at
// newIndex in the shortened vector: [a,b,c] Move(0,2) gives [b,c,a].
void TList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    check(curIndex);
    check(newIndex);
    void* p = items_[size_t(curIndex)];
    items_.erase(items_.begin() + curIndex);
    items_.insert(items_.begin() + newIndex, p);
}

// Removes every null entry in one pass and keeps the order of the rest.
void TList::Pack() { items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end()); }

void TList::Sort(const std::function<int(void*, void*)>& compare) {
    // stable_sort keeps equal items in their old order; the three-way result is turned into the
    // less-than that the standard algorithm needs.
    std::stable_sort(items_.begin(), items_.end(), [&](void* a, void* b) { return compare(a, b) < 0; });
}

// ----------------------------------------------------------------- TStrings

void TStrings::SetStrings(int index, const std::string& s) {
    // The object is read before the line is deleted, so the replacement keeps it. BeginUpdate
    // makes the delete and insert report as one change, and the ScopeExit ends the update even if
    // InsertObject throws.
    TObject* obj = Objects(index);
    BeginUpdate();
    ScopeExit restore([&] { EndUpdate(); });
    Delete(index);
    InsertObject(index, s, obj);
}

TObject* TStrings::Objects(int) const { return nullptr; }
void TStrings::SetObjects(int, TObject*) {}

// The base SetObjects discards the object, so only subclasses that store objects keep it.
void TStrings::InsertObject(int index, const std::string& s, TObject* object) {
    Insert(index, s);
    SetObjects(index, object);
}

int TStrings::Add(const std::string& s) {
    int i = Count();
    Insert(i, s);
    return i;
}

int TStrings::AddObject(const std::string& s, TObject* object) {
    int i = Add(s);
    SetObjects(i, object);
    return i;
}

// The update bracket turns one notification per line into a single one for the whole batch.
void TStrings::AddStrings(const TStrings* strings) {
    BeginUpdate();
    for (int i = 0; i < strings->Count(); ++i) AddObject(strings->Strings(i), strings->Objects(i));
    EndUpdate();
}

void TStrings::AddStrings(const std::vector<std::string>& strings) {
    BeginUpdate();
    for (const auto& s : strings) Add(s);
    EndUpdate();
}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const { return AnsiCompareText(a, b); }

// Linear scan in list order using the list's own CompareStrings, so the first match is returned,
// and by default "ABC" finds "abc".
int TStrings::IndexOf(const std::string& s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Strings(i), s) == 0) return i;
    return -1;
}

// Only lines that contain the separator take part; the part before the first separator is compared
// with CompareStrings, so by default "Key=1" is found by "key".
int TStrings::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        std::string s = Strings(i);
        size_t at = s.find(nameValueSeparator_);
        if (at != std::string::npos && CompareStrings(s.substr(0, at), name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == object) return i;
    return -1;
}

// Both strings and objects are read before anything is written, because SetStrings on index1 would
// otherwise overwrite s1 before it is copied.
void TStrings::Exchange(int index1, int index2) {
    BeginUpdate();
    std::string s1 = Strings(index1), s2 = Strings(index2);
    TObject* o1 = Objects(index1);
    TObject* o2 = Objects(index2);
    SetStrings(index1, s2);
    SetObjects(index1, o2);
    SetStrings(index2, s1);
    SetObjects(index2, o1);
    EndUpdate();
}

// newIndex counts in the list after the delete: in [a,b,c], Move(0,2) deletes a, giving [b,c], and
// inserts at 2, giving [b,c,a].
void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    BeginUpdate();
    std::string s = Strings(curIndex);
    TObject* o = Objects(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, s, o);
    EndUpdate();
}

// Compares bytes exactly, not through CompareStrings, and ignores objects, so "a" and "A" make the
// lists differ.
bool TStrings::Equals(const TStrings* other) const {
    if (Count() != other->Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Strings(i) != other->Strings(i)) return false;
    return true;
}

void TStrings::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TStrings*>(Source)) {
        // Without this guard Clear() would empty the source before it is copied, leaving both
        // lists empty.
        if (src == this) return;
        BeginUpdate();
        Clear();
        AddStrings(src);
        EndUpdate();
        return;
    }
    TPersistent::Assign(Source);
}

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> v;
    v.reserve(size_t(Count()));
    for (int i = 0; i < Count(); ++i) v.push_back(Strings(i));
    return v;
}

void TStrings::BeginUpdate() {
    // The state changes while the count is still zero, so the list's
    // OnChanging fires for the block as a whole.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    // A surplus EndUpdate with the count already zero is ignored instead of going negative.
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

// Every line, the last included, gets CR LF; an empty list gives "".
std::string TStrings::Text() const {
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        r += Strings(i);
        r += "\r\n";
    }
    return r;
}

// Splits at whichever of CR or LF comes first; a CR directly followed by LF is consumed as one
// break. "a\r\n\r\nb" gives "a", "", "b". A trailing break adds no empty line, because the loop
// ends when i reaches the end, and empty text leaves the list empty.
void TStrings::SetText(const std::string& text) {
    BeginUpdate();
    ScopeExit restore([&] { EndUpdate(); });
    Clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find_first_of("\r\n", i);
        if (j == std::string::npos) {
            Add(text.substr(i));
            break;
        }
        Add(text.substr(i, j - i));
        if (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ++j;
        i = j + 1;
    }
}

std::string TStrings::quotedJoin(char delimiter, char quote) const {
    // A single empty string is written as two quote characters, so reading it back yields one
    // empty item instead of none.
    if (Count() == 1 && Strings(0).empty()) return std::string(2, quote);
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        std::string s = Strings(i);
        bool needs = false;
        for (unsigned char c : s)
            if (c <= ' ' || c == uint8_t(delimiter) || c == uint8_t(quote)) needs = true;
        if (i > 0) r += delimiter;
        r += needs ? AnsiQuotedStr(s, quote) : s;
    }
    return r;
}

void TStrings::splitQuoted(const std::string& text, char delimiter, char quote) {
    BeginUpdate();
    ScopeExit restore([&] { EndUpdate(); });
    Clear();
    size_t i = 0, n = text.size();
    // Blanks are bytes up to space, but never the delimiter itself, so a space or tab delimiter is
    // still honoured.
    auto blank = [&](size_t k) { return k < n && uint8_t(text[k]) <= ' ' && text[k] != delimiter; };
    while (blank(i)) ++i;
    while (i < n) {
        std::string item;
        // Inside quotes a doubled quote stands for one quote and delimiters are plain text; an
        // unclosed quote takes the rest of the text. For `a, "b ""c""",` the items are "a", `b
        // "c"` and "".
        if (text[i] == quote) {
            ++i;
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != delimiter && uint8_t(text[i]) > ' ') item += text[i++];
        }
        Add(item);
        while (blank(i)) ++i;
        // Without a delimiter here the loop simply starts the next item, so text right after a
        // closing quote, as in `"a"b`, becomes a separate item.
        if (i < n && text[i] == delimiter) {
            ++i;
            // A delimiter that ends the text stands for one more empty
            // string.
            if (i >= n) {
                Add("");
                break;
            }
            while (blank(i)) ++i;
        }
    }
}

std::string TStrings::CommaText() const { return quotedJoin(',', '"'); }
void TStrings::SetCommaText(const std::string& text) { splitQuoted(text, ',', '"'); }
std::string TStrings::DelimitedText() const { return quotedJoin(delimiter_, quoteChar_); }
void TStrings::SetDelimitedText(const std::string& text) { splitQuoted(text, delimiter_, quoteChar_); }

// Splits at the first separator only: for "a=b=c" Names gives "a" and ValueFromIndex gives "b=c".
std::string TStrings::Names(int index) const {
    std::string s = Strings(index);
    size_t at = s.find(nameValueSeparator_);
    return at == std::string::npos ? "" : s.substr(0, at);
}

std::string TStrings::ValueFromIndex(int index) const {
    std::string s = Strings(index);
    size_t at = s.find(nameValueSeparator_);
    return at == std::string::npos ? "" : s.substr(at + 1);
}

void TStrings::SetValueFromIndex(int index, const std::string& value) {
    // As with SetValues, an empty value removes the whole line instead of leaving "name=".
    if (value.empty()) {
        Delete(index);
        return;
    }
    SetStrings(index, Names(index) + nameValueSeparator_ + value);
}

std::string TStrings::Values(const std::string& name) const {
    int i = IndexOfName(name);
    return i < 0 ? "" : ValueFromIndex(i);
}

// Empty value deletes the line if present; otherwise it replaces the existing line or appends a
// new one.
void TStrings::SetValues(const std::string& name, const std::string& value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string line = name + nameValueSeparator_ + value;
    if (i < 0)
        Add(line);
    else
        SetStrings(i, line);
}

// The file's bytes go through FileTextToUtf8 before SetText splits them into lines; saving
// converts Text() with Utf8ToGbk and writes it through AtomicWriteFile.
void TStrings::LoadFromFile(const std::string& fileName) { SetText(FileTextToUtf8(ReadFileBytes(fileName))); }

void TStrings::SaveToFile(const std::string& fileName) const { AtomicWriteFile(fileName, Utf8ToGbk(Text())); }

void TStrings::LoadFromStream(TStream* stream) { SetText(FileTextToUtf8(stream->ReadRest())); }

void TStrings::SaveToStream(TStream* stream) const { stream->WriteBuffer(Utf8ToGbk(Text())); }

// -------------------------------------------------------------- TStringList

void TStringList::check(int index) const {
    if (index < 0 || index >= Count()) indexError(index);
}

std::string TStringList::Strings(int index) const {
    check(index);
    return items_[size_t(index)].s;
}

void TStringList::SetStrings(int index, const std::string& s) {
    // Overwriting a string could break the order a sorted list relies on, so it is refused.
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    check(index);
    // Each mutation below is bracketed by Changing/Changed; both stay silent while an update is in
    // force.
    Changing();
    items_[size_t(index)].s = s;
    Changed();
}

TObject* TStringList::Objects(int index) const {
    check(index);
    return items_[size_t(index)].obj;
}

void TStringList::SetObjects(int index, TObject* object) {
    check(index);
    Changing();
    items_[size_t(index)].obj = object;
    Changed();
}

void TStringList::insertItem(int index, const std::string& s, TObject* obj) {
    Changing();
    items_.insert(items_.begin() + index, Item{s, obj});
    Changed();
}

void TStringList::Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }

// Position is chosen by the caller, which a sorted list cannot allow; index == Count() appends.
void TStringList::InsertObject(int index, const std::string& s, TObject* object) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count()) indexError(index);
    insertItem(index, s, object);
}

void TStringList::Delete(int index) {
    check(index);
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list fires no events.
    if (items_.empty()) return;
    Changing();
    items_.clear();
    Changed();
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

// Unsorted lists append. Sorted lists take Find's index: a match there is handled by duplicates_,
// and a miss gives the insertion point. With [a,c], Add("b") gets index 1 and yields [a,b,c].
int TStringList::AddObject(const std::string& s, TObject* object) {
    int index;
    if (!sorted_) {
        index = Count();
    } else if (Find(s, index)) {
        switch (duplicates_) {
        case dupIgnore: return index;
        case dupError: throw EStringListError("String list does not allow duplicates");
        case dupAccept: break;
        }
    }
    insertItem(index, s, object);
    return index;
}

int TStringList::IndexOf(const std::string& s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

// Swaps whole items, strings and objects together, with one Changing/Changed pair. It does not
// pass through SetStrings, so it also runs on a sorted list.
void TStringList::Exchange(int index1, int index2) {
    check(index1);
    check(index2);
    Changing();
    std::swap(items_[size_t(index1)], items_[size_t(index2)]);
    Changed();
}

bool TStringList::Find(const std::string& s, int& index) const {
    if (!sorted_) {
        index = TStrings::IndexOf(s);
        if (index >= 0) return true;
        // An unsorted miss reports Count() as the place, which is where Add would append.
        index = Count();
        return false;
    }
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        // With dupIgnore or dupError, setting lo to mid makes lo greater than hi, which ends the
        // loop at once with index mid. With dupAccept it keeps narrowing to the left.
        int mid = (lo + hi) / 2;
        int c = CompareStrings(items_[size_t(mid)].s, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // The first of equal strings, so dupAccept adds before them.
                if (duplicates_ != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::Sort() {
    CustomSort([](TStringList* list, int a, int b) {
        return list->CompareStrings(list->items_[size_t(a)].s, list->items_[size_t(b)].s);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    // Lists of fewer than two items are already in order and fire no events.
    if (Count() < 2) return;
    Changing();
    // The comparer sees indexes into the list; sort a permutation and then
    // lay the items out in its order.
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    // The comparer reads items_, which stays untouched until the permutation is complete, so the
    // indexes it receives stay valid; stable_sort keeps equal strings in their old order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order) sorted.push_back(std::move(items_[size_t(i)]));
    items_ = std::move(sorted);
    Changed();
}

// The list is sorted before the flag is set; switching the flag off leaves the current order as it
// is.
void TStringList::SetSorted(bool sorted) {
    if (sorted_ == sorted) return;
    if (sorted) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool on) {
    if (caseSensitive_ == on) return;
    caseSensitive_ = on;
    // A sorted list is re-sorted because "B" and "a" order differently with and without case.
    if (sorted_) Sort();
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
    return caseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

// BeginUpdate calls this before incrementing and EndUpdate after decrementing to zero, so
// UpdateCount() is 0 here and the single event of the whole block does fire.
void TStringList::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

// -------------------------------------------------------------- collections

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() {
    // Leaving the collection here keeps it from holding a dangling pointer.
    if (collection_) collection_->removeItem(this);
}

void TCollectionItem::SetCollection(TCollection* collection) {
    if (collection_ == collection) return;
    // removeItem clears collection_ and notifies the old collection; insertItem appends the item
    // to the new one with a new ID. A null target leaves the item in none.
    if (collection_) collection_->removeItem(this);
    if (collection) collection->insertItem(this, collection->Count());
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    auto& v = collection_->items_;
    return int(std::find(v.begin(), v.end(), this) - v.begin());
}

void TCollectionItem::SetIndex(int index) {
    int cur = Index();
    // Items outside any collection, and moves to the current position, do nothing.
    if (cur < 0 || index == cur) return;
    auto& v = collection_->items_;
    // Out-of-range targets are clamped: with 5 items, SetIndex(9) moves the item last and
    // SetIndex(-3) moves it first.
    if (index < 0) index = 0;
    if (index >= int(v.size())) index = int(v.size()) - 1;
    v.erase(v.begin() + cur);
    v.insert(v.begin() + index, this);
    collection_->Changed();
}

std::string TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::Changed(bool allItems) {
    // Silent while the collection is in an update. This calls Update directly, so a single item
    // can be reported as itself.
    if (!collection_ || collection_->updateCount_ > 0) return;
    collection_->Update(allItems ? nullptr : this);
}

TCollection::TCollection(ItemFactory factory) : factory_(std::move(factory)) {}

TCollection::~TCollection() {
    updateCount_ = 1; // no notifications while tearing down
    while (!items_.empty()) delete items_.back();
}

TCollectionItem* TCollection::Add() {
    if (factory_) {
        // The factory may return an item in another collection too; SetCollection then moves it
        // here.
        TCollectionItem* item = factory_(this);
        // A factory may construct the item without a collection.
        if (item->Collection() != this) item->SetCollection(this);
        return item;
    }
    return new TCollectionItem(this);
}

TCollectionItem* TCollection::Insert(int index) {
    // Add appends (with its own notification and new ID), then SetIndex moves the item, clamping
    // index as SetIndex does.
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

// The item's destructor takes it out of items_.
void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
    if (items_.empty()) return;
    // Each item's removal would notify; the update bracket folds them into one Update(nullptr) at
    // EndUpdate.
    BeginUpdate();
    ScopeExit restore([&] { EndUpdate(); });
    while (!items_.empty()) delete items_.back();
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count()) indexError(index);
    return items_[size_t(index)];
}

// Linear scan; null when no item holds the id.
TCollectionItem* TCollection::FindItemID(int id) const {
    for (auto* item : items_)
        if (item->ID() == id) return item;
    return nullptr;
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TCollection*>(Source)) {
        if (src == this) return;
        BeginUpdate();
        {
            ScopeExit restore([&] { EndUpdate(); });
            Clear();
            // Items get fresh IDs, not the source's, and each copy goes through the new item's
            // Assign, so an item class that does not override it raises EConvertError. The
            // self-check above matters because Clear would delete the source's items.
            for (auto* item : src->items_) Add()->Assign(item);
        }
        return;
    }
    TPersistent::Assign(Source);
}

void TCollection::Update(TCollectionItem* item) {
    if (OnUpdate) OnUpdate(item);
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::insertItem(TCollectionItem* item, int index) {
    items_.insert(items_.begin() + index, item);
    item->collection_ = this;
    // nextId_ only grows, so an ID is not handed out again after its item is deleted.
    item->id_ = nextId_++;
    Added(item);
    Changed();
}

void TCollection::removeItem(TCollectionItem* item) {
    // Deleting runs while the item is still in the list and its collection_ is still set.
    Deleting(item);
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) items_.erase(it);
    item->collection_ = nullptr;
    Changed();
}

// --------------------------------------------------------------- TComponent

TComponent::TComponent(TComponent* owner) {
    // A new component has an empty name, so InsertComponent's name check cannot fail here.
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // csDestroying is set on this component and everything it owns before any notifications go
    // out.
    Destroying();
    // Everyone that keeps a pointer to this component forgets it first.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        // The entry is removed from both lists before Notification, so the other side will not
        // send a notification back and the loop always shrinks.
        freeNotifies_.pop_back();
        auto& theirs = other->freeNotifies_;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    // Owned components go before this one leaves its owner, so while they are deleted this
    // component still has its owner.
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::SetName(const std::string& name) {
    if (name == name_) return;
    if (!name.empty() && owner_) {
        TComponent* other = owner_->FindComponent(name);
        // The early return above compares exactly, but FindComponent ignores case, so renaming
        // "btn" to "Btn" finds this component itself, which is allowed. Without an owner no name
        // is checked.
        if (other && other != this) throw EComponentError("A component named " + name + " already exists");
    }
    name_ = name;
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) indexError(index);
    return components_[size_t(index)];
}

int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    auto& v = owner_->components_;
    return int(std::find(v.begin(), v.end(), this) - v.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    // Unnamed components therefore never match.
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, name)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    // Already owned here: nothing to do.
    if (!component || component->owner_ == this) return;
    if (!component->name_.empty()) {
        TComponent* other = FindComponent(component->name_);
        // The clash is checked before the component leaves its old owner, so a throw leaves it
        // where it was.
        if (other) throw EComponentError("A component named " + component->name_ + " already exists");
    }
    if (component->owner_) component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    Notification(component, opInsert);
    // The owner is told first, then each earlier component; i + 1 < size skips the new component,
    // which sits last.
    for (size_t i = 0; i + 1 < components_.size(); ++i) components_[i]->Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it == components_.end()) return;
    components_.erase(it);
    component->owner_ = nullptr;
    // The removed component is no longer in components_, so it is not notified of its own removal;
    // only the owner and the remaining siblings are.
    Notification(component, opRemove);
    // A sibling may delete others in its handler: walk a snapshot and skip
    // the ones gone meanwhile. One still in its place is there; only after
    // a handler changed the list is it looked for, so that freeing a window
    // of n components does not cost n cubed.
    std::vector<TComponent*> snapshot = components_;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        TComponent* c = snapshot[i];
        if ((i < components_.size() && components_[i] == c) ||
            std::find(components_.begin(), components_.end(), c) != components_.end())
            c->Notification(component, opRemove);
    }
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* c = components_.back();
        // Removing before deleting clears owner_, so the destructor does not call RemoveComponent
        // a second time, and siblings are notified while c still exists.
        RemoveComponent(c);
        delete c;
    }
}

void TComponent::FreeNotification(TComponent* component) {
    // Links both ways without duplicates, so whichever of the pair is deleted first tells the
    // other. Null and self are ignored.
    if (!component || component == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
        freeNotifies_.push_back(component);
    auto& theirs = component->freeNotifies_;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
    state_ << csFreeNotification;
}

// Unlinks both directions.
void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component), freeNotifies_.end());
    auto& theirs = component->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Loading() {
    // Marks owned components recursively; Loaded clears the flags on this component only.
    state_ << csLoading << csReading;
    for (TComponent* c : components_) c->Loading();
}

void TComponent::Loaded() { state_ >> csLoading >> csReading; }

void TComponent::Destroying() {
    // Returning early makes repeated calls cheap, for example from a subclass destructor and then
    // again from this base destructor.
    if (state_.Contains(csDestroying)) return;
    state_ << csDestroying;
    for (TComponent* c : components_) c->Destroying();
}

void TComponent::SetDesigning(bool designing) {
    if (designing)
        state_ << csDesigning;
    else
        state_ >> csDesigning;
    // The flag goes down the whole ownership tree.
    for (TComponent* c : components_) c->SetDesigning(designing);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::removeNotification(TComponent* component) { RemoveFreeNotification(component); }
