/*
 * Keeps name/Variant entries in a vector, with a map from each upper-cased name to its position,
 * so names are unique without regard to case. Any change that shifts positions must rebuild the
 * map. In sorted mode, add places each new entry by binary search on upper-cased names, which
 * holds only while the vector keeps that order.
 */
#include "NamedValues.h"

#include <algorithm>

#include "SysUtils.h"

// The guard matters: Clear would empty other before the copy. Entries go through add, so this
// object's sorted_ decides their order.
void TNamedValues::Assign(const TNamedValues& other) {
    if (&other == this) return;
    Clear();
    for (auto& e : other.items_) add(e.Name, e.Value);
}

void TNamedValues::Clear() {
    items_.clear();
    index_.clear();
}

double TNamedValues::TextBytes() const {
    double bytes = 0;
    // Each name is held twice, as given and upper-cased for the index.
    for (const Entry& e : items_) bytes += 2.0 * double(e.Name.size()) + double(e.Value.TextSize());
    return bytes;
}

size_t TNamedValues::add(const std::string& name, const Variant& value) {
    std::string key = UpperCase(name);
    auto it = index_.find(key);
    // An existing name keeps its entry and value; the caller gets its position.
    if (it != index_.end()) return it->second;
    size_t at = items_.size();
    if (sorted_)
        at = size_t(std::lower_bound(items_.begin(), items_.end(), key,
                                     [](const Entry& e, const std::string& k) { return UpperCase(e.Name) < k; }) -
                    items_.begin());
    items_.insert(items_.begin() + long(at), Entry{name, value});
    // Appending shifts nothing, so one map entry is enough; with sorted "A", "C", adding "b" goes
    // to 1 and moves "C", so the map is rebuilt.
    if (at + 1 == items_.size())
        index_.emplace(std::move(key), at);
    else
        reindex();
    return at;
}

void TNamedValues::reindex() {
    index_.clear();
    for (size_t i = 0; i < items_.size(); ++i) index_.emplace(UpperCase(items_[i].Name), i);
}

const Variant* TNamedValues::Find(const std::string& name) const {
    auto it = index_.find(UpperCase(name));
    // The pointer lasts only until the next insert or erase moves the vector's elements.
    return it == index_.end() ? nullptr : &items_[it->second].Value;
}

Variant TNamedValues::GetVariable(const std::string& name) const {
    const Variant* v = Find(name);
    return v ? *v : Variant(Null());
}

void TNamedValues::SetVariable(const std::string& name, const Variant& value) { (*this)[name] = value; }

// Adds the name with a default Variant when missing; the reference also lasts only until the
// vector changes.
Variant& TNamedValues::operator[](const std::string& name) { return items_[add(name, Variant())].Value; }

Variant TNamedValues::GetValue(int i) const {
    // Out of range gives 0, where GetVariable gives Null for a missing name.
    return i >= 0 && i < Count() ? items_[size_t(i)].Value : Variant(0);
}

void TNamedValues::SetValue(int i, const Variant& value) {
    if (i >= 0 && i < Count()) items_[size_t(i)].Value = value;
}

std::string TNamedValues::GetName(int i) const { return i >= 0 && i < Count() ? items_[size_t(i)].Name : ""; }

void TNamedValues::SetName(int i, const std::string& name) {
    if (i < 0 || i >= Count()) return;
    // A name another entry has already would make two entries one.
    int other = IndexOf(name);
    // Renaming an entry to its own name in another case is allowed.
    if (other >= 0 && other != i) return;
    items_[size_t(i)].Name = name;
    // Sorted: the entry is taken out and added back, so its position may change.
    if (sorted_) {
        Entry e = std::move(items_[size_t(i)]);
        items_.erase(items_.begin() + i);
        index_.clear();
        reindex();
        add(e.Name, e.Value);
        return;
    }
    reindex();
}

int TNamedValues::IndexOf(const std::string& name) const {
    auto it = index_.find(UpperCase(name));
    return it == index_.end() ? -1 : int(it->second);
}

void TNamedValues::Insert(int position, const std::string& name) {
    if (IndexOf(name) >= 0) return;
    size_t at = add(name, Variant(0));
    if (sorted_) return;
    // Count() already includes the new entry, so with 3 entries Insert(10, "x") leaves it at 3 and
    // Insert(0, "x") moves it to the front.
    position = std::clamp(position, 0, Count() - 1);
    if (int(at) == position) return;
    Entry e = std::move(items_[at]);
    items_.erase(items_.begin() + long(at));
    items_.insert(items_.begin() + position, std::move(e));
    reindex();
}

void TNamedValues::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    items_.erase(items_.begin() + i);
    reindex();
}

void TNamedValues::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    sorted_ = sorted;
    if (!sorted) return;
    // Turning sorted off keeps the current order; turning it on sorts by upper-cased name so add's
    // binary search holds.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Entry& a, const Entry& b) { return UpperCase(a.Name) < UpperCase(b.Name); });
    reindex();
}
