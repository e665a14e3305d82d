// The undo and redo histories and the clipboard of copied objects that both
// designers keep, written once over an adapter for each engine's objects.
// An entry names its objects by ID and list index on one page, so that it
// still applies after other objects came and went, and waits while another
// page is current. Not here: what an engine's object stream holds, nor how a
// paste places and names what it brings (each engine's own rules).
//
// An adapter A gives, as static members:
//   View, Page                       the engine's object and page types
//   Objects(Page*)                   the page's owning list, in drawing order
//   Clone(View*)                     a new object of the same class with its state and ID
//   Restore(View* live, View* copy)  the live object takes the copy's state, keeping its ID
//   Insert(Page*, size_t at, std::unique_ptr<View>)   puts an object back into the page
//   Recorded(const View*)            whether the object takes part in an entry at all
//   IsChildBand(const View*), ChildLink(View*)        a child band, and a band's link to its
//                                    child band (null for other objects)
// and, where the engine has page entries: PageState, TakePageState(Page*) and
// PutPageState(Page*, PageState&&); and where an object shows a page of the
// report as its own (a sub-report), so that the page comes and goes with it:
//   PageSet                          pages out of the report, as they stood
//   OrphanedPages(Page*, gone)       the report's pages that only the gone
//                                    objects showed (and those only objects
//                                    of such pages showed); never the page
//   TakePages(Page*, pages) -> PageSet   takes them out; what every other
//                                    object shows stays shown
//   PutPages(Page*, PageSet&&) -> std::vector<Page*>   puts them back
//   PageIndex(Page*)                 the page's index in its report now.
// The report engines' adapters stand in
// report/designer/RM_DesignHistory.h and report2/designer/FR_DesignHistory.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "SysUtils.h"

// The kinds of entry, numbered as both engines number them.
enum class TDesignStep : uint8_t { Insert = 0, Delete = 1, Change = 2, Order = 3, Page = 4 };

namespace designkit_detail {
template <class A, class = void> struct PageStateOf {
    using type = std::monostate;
};
template <class A> struct PageStateOf<A, std::void_t<typename A::PageState>> {
    using type = typename A::PageState;
};
template <class A, class = void> struct PageSetOf {
    using type = std::monostate;
};
template <class A> struct PageSetOf<A, std::void_t<typename A::PageSet>> {
    using type = typename A::PageSet;
};
} // namespace designkit_detail

template <class A> class TDesignHistory {
public:
    using View = typename A::View;
    using Page = typename A::Page;
    static constexpr int kMaxEntries = 100;

    // Records an entry of kind for objects of the page (every object for an
    // order entry), leaving out those the adapter does not record, and
    // empties the redo history. With nothing to record only OnModified runs.
    void Record(TDesignStep kind, Page* page, int pageIndex, const std::vector<View*>& objects) {
        redo_.clear();
        if (!page) return;
        Entry e = makeEntry(kind, page, pageIndex, objects);
        if (e.records.empty()) {
            if (OnModified) OnModified();
            return;
        }
        push(undo_, std::move(e));
    }
    // Records the page's own state (as the adapter takes it) before it
    // changes, and empties the redo history.
    void RecordPage(Page* page, int pageIndex) {
        redo_.clear();
        if (page) push(undo_, pageEntry(page, pageIndex));
    }
    // The newest entry, an insertion, made pages for its objects (a placed
    // sub-report's page): undoing it takes them back, redoing puts them
    // back.
    void OwnPages(const std::vector<Page*>& pages) {
        if (!undo_.empty() && undo_.back().kind == TDesignStep::Insert) undo_.back().ownedPages = pages;
    }
    // After the deletion the newest entry recorded: the pages that only the
    // objects it took showed go in the same step, and come back with them.
    // Returns the pages that went, in taking order (the entry owns them);
    // the page's index may then have changed.
    std::vector<Page*> TakeOrphanedPages(Page* page) {
        if constexpr (kHasPageSets) {
            if (undo_.empty() || !page || undo_.back().kind != TDesignStep::Delete) return {};
            Entry& e = undo_.back();
            std::vector<View*> gone;
            for (const Item& r : e.records)
                if (r.copy && indexOfId(page, r.id) < 0) gone.push_back(r.copy.get());
            const std::vector<Page*> orphans = A::OrphanedPages(page, gone);
            if (orphans.empty()) return {};
            e.pageSet = A::TakePages(page, orphans);
            e.page = A::PageIndex(page);
            if (OnPagesChanged) OnPagesChanged();
            return orphans;
        } else {
            (void)page;
            return {};
        }
    }
    // Pages went out of the report or came back: the current page's index
    // and the tabs follow.
    std::function<void()> OnPagesChanged;

    // Apply the newest entry and push its reverse onto the other history;
    // false when empty or when the entry belongs to another page (it waits
    // there). Every object of the page is unselected afterwards.
    bool Undo(Page* page, int pageIndex) { return apply(undo_, redo_, page, pageIndex); }
    bool Redo(Page* page, int pageIndex) { return apply(redo_, undo_, page, pageIndex); }
    int UndoCount() const { return int(undo_.size()); }
    int RedoCount() const { return int(redo_.size()); }
    void ClearUndo() { undo_.clear(); }
    void ClearRedo() { redo_.clear(); }
    void Clear() {
        undo_.clear();
        redo_.clear();
    }
    // An entry was pushed onto either history: the report is modified.
    std::function<void()> OnModified;

private:
    using PageState = typename designkit_detail::PageStateOf<A>::type;
    using PageSet = typename designkit_detail::PageSetOf<A>::type;
    static constexpr bool kHasPageSets = !std::is_same_v<PageSet, std::monostate>;
    struct Item {
        uint32_t id = 0;
        std::unique_ptr<View> copy;
        int index = -1;
    };
    struct Entry {
        TDesignStep kind = TDesignStep::Change;
        int page = 0;
        // In list order, so that re-inserting in this order puts every
        // object back in its slot.
        std::vector<Item> records;
        // For a deletion: the bands (by ID) whose child band is among the
        // objects, with the name they link to; the deletion clears these
        // links, so undoing it gives them back.
        std::vector<std::pair<uint32_t, std::string>> links;
        PageState pageState{};
        // An insertion: the pages that go when its objects go.
        std::vector<Page*> ownedPages;
        // A deletion: the pages that went with its objects.
        PageSet pageSet{};
    };

    static int indexOfId(Page* page, uint32_t id) {
        auto& list = A::Objects(page);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->ID == id) return int(i);
        return -1;
    }

    static std::vector<std::pair<uint32_t, std::string>> linksTo(Page* page, const std::vector<View*>& going) {
        std::vector<std::pair<uint32_t, std::string>> links;
        for (View* child : going) {
            if (!A::IsChildBand(child)) continue;
            for (auto& o : A::Objects(page))
                if (std::string* link = A::ChildLink(o.get()); link && SameText(*link, child->Name))
                    links.emplace_back(o->ID, *link);
        }
        return links;
    }

    static void setLinks(Page* page, const std::vector<std::pair<uint32_t, std::string>>& links, bool restore) {
        for (auto& [id, name] : links)
            if (int i = indexOfId(page, id); i >= 0)
                if (std::string* link = A::ChildLink(A::Objects(page)[size_t(i)].get()))
                    *link = restore ? name : std::string();
    }

    static Entry makeEntry(TDesignStep kind, Page* page, int pageIndex, const std::vector<View*>& objects) {
        Entry e;
        e.kind = kind;
        e.page = pageIndex;
        std::vector<View*> list;
        if (kind == TDesignStep::Order)
            for (auto& o : A::Objects(page)) list.push_back(o.get());
        const std::vector<View*>& from = kind == TDesignStep::Order ? list : objects;
        std::vector<View*> recorded;
        for (View* v : from) {
            if (!A::Recorded(v)) continue;
            Item r;
            r.id = v->ID;
            r.index = indexOfId(page, v->ID);
            if (kind == TDesignStep::Delete || kind == TDesignStep::Change) r.copy = A::Clone(v);
            e.records.push_back(std::move(r));
            recorded.push_back(v);
        }
        std::stable_sort(e.records.begin(), e.records.end(),
                         [](const Item& a, const Item& b) { return a.index < b.index; });
        if (kind == TDesignStep::Delete) e.links = linksTo(page, recorded);
        return e;
    }

    static Entry pageEntry(Page* page, int pageIndex) {
        Entry e;
        e.kind = TDesignStep::Page;
        e.page = pageIndex;
        if constexpr (!std::is_same_v<PageState, std::monostate>) e.pageState = A::TakePageState(page);
        return e;
    }

    void push(std::vector<Entry>& history, Entry e) {
        if (int(history.size()) >= kMaxEntries) history.erase(history.begin());
        history.push_back(std::move(e));
        if (OnModified) OnModified();
    }

    bool apply(std::vector<Entry>& from, std::vector<Entry>& to, Page* page, int pageIndex) {
        if (from.empty() || !page || from.back().page != pageIndex) return false;
        Entry e = std::move(from.back());
        from.pop_back();
        auto& list = A::Objects(page);

        // The reverse entry, from the page as it stands now. A record whose
        // object is gone (replaced outside the history) is skipped.
        std::vector<View*> live;
        for (const Item& r : e.records)
            if (int i = indexOfId(page, r.id); i >= 0) live.push_back(list[size_t(i)].get());
        Entry reverse;
        switch (e.kind) {
        case TDesignStep::Insert: reverse = makeEntry(TDesignStep::Delete, page, pageIndex, live); break;
        case TDesignStep::Delete:
            reverse.kind = TDesignStep::Insert;
            reverse.page = pageIndex;
            for (const Item& r : e.records) reverse.records.push_back({r.id, nullptr, r.index});
            break;
        case TDesignStep::Change: reverse = makeEntry(TDesignStep::Change, page, pageIndex, live); break;
        case TDesignStep::Order: reverse = makeEntry(TDesignStep::Order, page, pageIndex, {}); break;
        case TDesignStep::Page: reverse = pageEntry(page, pageIndex); break;
        }

        bool pagesMoved = false;
        switch (e.kind) {
        case TDesignStep::Insert:
            setLinks(page, reverse.links, false);
            for (View* v : live)
                list.erase(list.begin() + indexOfId(page, v->ID));
            if constexpr (kHasPageSets)
                if (!e.ownedPages.empty()) {
                    reverse.pageSet = A::TakePages(page, e.ownedPages);
                    pagesMoved = true;
                }
            break;
        case TDesignStep::Delete:
            // The pages first, so that every page the objects show stands
            // where it stood when they went.
            if constexpr (kHasPageSets)
                if (!isEmpty(e.pageSet)) {
                    reverse.ownedPages = A::PutPages(page, std::move(e.pageSet));
                    pagesMoved = true;
                }
            // An object a restriction held back never left: it is not
            // brought back a second time.
            for (Item& r : e.records) {
                if (!r.copy || indexOfId(page, r.id) >= 0) continue;
                const size_t at = size_t(std::clamp(r.index, 0, int(list.size())));
                A::Insert(page, at, std::move(r.copy));
            }
            setLinks(page, e.links, true);
            break;
        case TDesignStep::Change:
            for (const Item& r : e.records)
                if (int i = indexOfId(page, r.id); i >= 0 && r.copy) A::Restore(list[size_t(i)].get(), r.copy.get());
            break;
        case TDesignStep::Order: {
            // The recorded objects take the slots recorded objects hold now,
            // in their recorded order; objects the entry does not know keep
            // theirs.
            std::vector<int> at;
            for (const Item& r : e.records)
                if (int i = indexOfId(page, r.id); i >= 0) at.push_back(i);
            std::vector<int> slots = at;
            std::sort(slots.begin(), slots.end());
            std::vector<std::unique_ptr<View>> taken;
            for (int i : at) taken.push_back(std::move(list[size_t(i)]));
            for (size_t k = 0; k < slots.size(); ++k) list[size_t(slots[k])] = std::move(taken[k]);
            break;
        }
        case TDesignStep::Page:
            if constexpr (!std::is_same_v<PageState, std::monostate>) A::PutPageState(page, std::move(e.pageState));
            break;
        }
        for (auto& o : list) o->Selected = false;
        if constexpr (kHasPageSets)
            if (pagesMoved) reverse.page = A::PageIndex(page);
        push(to, std::move(reverse));
        if (pagesMoved && OnPagesChanged) OnPagesChanged();
        return true;
    }
    static bool isEmpty(const PageSet& set) {
        if constexpr (kHasPageSets)
            return set.empty();
        else
            return true;
    }

    std::vector<Entry> undo_, redo_;
};

// The designer clipboard: one stream per copied object, which each engine
// writes and reads in its own format; the page it came from and whether
// every object of that page was copied. One lives for the process per
// engine, so that a later designer window pastes what an earlier one
// copied.
struct TDesignClipboard {
    std::vector<std::string> Streams;
    int CopyPageIndex = -1;
    bool CopiedWholePage = false;
};

// Replaces the clipboard with a stream for every selected object of the
// list, in list order.
template <class View, class Write>
void CopyToDesignClipboard(TDesignClipboard& c, const std::vector<std::unique_ptr<View>>& objects, int pageIndex,
                           Write write) {
    c.Streams.clear();
    int selected = 0;
    for (auto& o : objects) {
        if (!o->Selected) continue;
        ++selected;
        c.Streams.push_back(write(o.get()));
    }
    c.CopyPageIndex = pageIndex;
    c.CopiedWholePage = selected == int(objects.size());
}

// Bands of every kind but the master, detail and sub-detail bands and the
// group header and footer stand once on a page.
inline bool DesignBandStandsOncePerPage(int bandType) {
    return !((bandType >= 4 && bandType <= 12) || bandType == 16 || bandType == 17);
}

// The two passes of a paste. Every stream is read (read: the object, or
// null to leave the stream out) before anything changes, so that a class
// that cannot be made leaves the page as it was; then start runs, and each
// object the paste admits is placed (with the least Left and Top of the
// set) and added, selected. Returns the added objects in clipboard order.
template <class View, class Read, class Start, class Admit, class Place, class Add>
std::vector<View*> PasteDesignStreams(const std::vector<std::string>& streams, Read read, Start start, Admit admit,
                                      Place place, Add add) {
    std::vector<std::unique_ptr<View>> made;
    int minLeft = 32767, minTop = 32767;
    for (const std::string& s : streams) {
        std::unique_ptr<View> v = read(s);
        if (!v) continue;
        minLeft = std::min(minLeft, int(v->Left));
        minTop = std::min(minTop, int(v->Top));
        made.push_back(std::move(v));
    }
    start();
    std::vector<View*> pasted;
    for (auto& v : made) {
        if (!admit(v.get())) continue;
        place(v.get(), minLeft, minTop);
        v->Selected = true;
        pasted.push_back(add(std::move(v)));
    }
    return pasted;
}
