// A sub-report shows a page of its report as its own. What both designers
// do to keep that link sound while objects come and go, written once over
// an adapter per engine: the pages a deletion leaves shown by nothing (they
// go in the same undo step), taking them out and putting them back, and
// the pages a copy carries on the clipboard and a paste shows again or
// copies. Not here: how an engine streams a page or an object, nor how a
// paste names and places its objects.
//
// An adapter S gives, as static members:
//   View, Page, Pages                 the engine's object, page and page list types
//   PagesOf(Page*) -> Pages*          the list the page stands in (null: none)
//   Count(Pages&), At(Pages&, int)    its size and its pages
//   TakePage(Pages&, int) -> std::unique_ptr<Page>    out of the list, not freed
//   InsertPage(Pages&, int, std::unique_ptr<Page>)    into the list at that index
//   Objects(Page*)                    the page's owning list of objects
//   SubPage(View*) -> int*            the index of the page a sub-report shows;
//                                     null for every other object
//   Serial(const Page*) -> uint64_t   which page it is; never given twice
//   PageRecord(Page*), ObjectRecord(View*) -> std::string
//                                     the page's own record, an object's stream
//   ReadPage(const std::string&) -> std::unique_ptr<Page>
//   ReadObject(const std::string&) -> std::unique_ptr<View>   afresh, in no report
//                                     (null: a kind this engine leaves out)
//   AddObject(Page*, std::unique_ptr<View>) -> View*   onto a page made for a
//                                     paste, its name made unique in the report
//   PreparePastedPage(Page* host, Page* made)   a carried page read afresh, before
//                                     it joins host's report
//   NameLinks(View*)                  the object's links by name to others
//                                     (designkit/PastedNames.h)
//   kShownOnce                        whether a page one sub-report shows may be
//                                     shown by no other (an engine that prints it
//                                     once would leave the other blank)
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designkit/PastedNames.h"

namespace designkit {

// Pages out of the report, as they stood: at the indexes they were taken
// from (in taking order), and the page each sub-report on them showed.
template <class S> struct TSubReportPageSet {
    std::vector<std::pair<int, std::unique_ptr<typename S::Page>>> pages;
    std::vector<std::pair<typename S::View*, typename S::Page*>> shown;
    bool empty() const { return pages.empty(); }
};

namespace subreport_detail {

template <class S> int IndexIn(typename S::Pages& pages, const typename S::Page* page) {
    for (int i = 0; i < S::Count(pages); ++i)
        if (S::At(pages, i) == page) return i;
    return -1;
}

// The page a sub-report shows, or null (another object, an index past the
// pages, or none).
template <class S> typename S::Page* Shown(typename S::Pages& pages, typename S::View* v) {
    const int* at = S::SubPage(v);
    return at && *at >= 0 && *at < S::Count(pages) ? S::At(pages, *at) : nullptr;
}

// Every sub-report on the report's pages with the page it shows.
template <class S>
std::vector<std::pair<typename S::View*, typename S::Page*>> ShownPages(typename S::Pages& pages) {
    std::vector<std::pair<typename S::View*, typename S::Page*>> shown;
    for (int p = 0; p < S::Count(pages); ++p)
        for (auto& o : S::Objects(S::At(pages, p)))
            if (S::SubPage(o.get())) shown.emplace_back(o.get(), Shown<S>(pages, o.get()));
    return shown;
}

// The sub-reports show the pages they showed at their new indexes.
template <class S>
void ShowAgain(typename S::Pages& pages, const std::vector<std::pair<typename S::View*, typename S::Page*>>& shown) {
    for (const auto& [sub, target] : shown)
        if (int i = target ? IndexIn<S>(pages, target) : -1; i >= 0) *S::SubPage(sub) = i;
}

// Whether a sub-report on the report's pages shows the page at index.
template <class S> bool ShownByAny(typename S::Pages& pages, int index) {
    for (int p = 0; p < S::Count(pages); ++p)
        for (auto& o : S::Objects(S::At(pages, p)))
            if (const int* at = S::SubPage(o.get()); at && *at == index) return true;
    return false;
}

// Whether target is from itself, or is shown by a sub-report on from or on
// a page shown from there.
template <class S> bool Reaches(typename S::Pages& pages, typename S::Page* from, const typename S::Page* target) {
    std::vector<typename S::Page*> seen{from}, todo{from};
    while (!todo.empty()) {
        typename S::Page* p = todo.back();
        todo.pop_back();
        if (p == target) return true;
        for (auto& o : S::Objects(p))
            if (typename S::Page* next = Shown<S>(pages, o.get());
                next && std::find(seen.begin(), seen.end(), next) == seen.end()) {
                seen.push_back(next);
                todo.push_back(next);
            }
    }
    return false;
}

// The pages going (which it adds to) and those that then go with them: a
// page only leaving objects showed, or only objects of a going page; never
// keep.
template <class S>
void Orphans(typename S::Pages& pages, const typename S::Page* keep, std::vector<typename S::Page*>& going,
             std::vector<typename S::View*> leaving) {
    const auto isGoing = [&](const typename S::Page* p) {
        return std::find(going.begin(), going.end(), p) != going.end();
    };
    // A page going takes its own sub-reports with it, whose pages may then
    // be shown by nothing either.
    for (size_t k = 0; k < leaving.size(); ++k) {
        typename S::Page* target = Shown<S>(pages, leaving[k]);
        if (!target || target == keep || isGoing(target)) continue;
        const int index = *S::SubPage(leaving[k]);
        bool shownStill = false;
        for (int p = 0; p < S::Count(pages) && !shownStill; ++p) {
            if (isGoing(S::At(pages, p))) continue;
            for (auto& o : S::Objects(S::At(pages, p)))
                if (const int* at = S::SubPage(o.get()); at && *at == index) shownStill = true;
        }
        if (shownStill) continue;
        going.push_back(target);
        for (auto& o : S::Objects(target)) leaving.push_back(o.get());
    }
}

} // namespace subreport_detail

// The report's pages that only the gone objects showed, and those only
// sub-reports on such pages showed; never the page itself.
template <class S>
std::vector<typename S::Page*> OrphanedSubReportPages(typename S::Page* page,
                                                      const std::vector<typename S::View*>& gone) {
    typename S::Pages* list = page ? S::PagesOf(page) : nullptr;
    if (!list) return {};
    std::vector<typename S::Page*> going;
    subreport_detail::Orphans<S>(*list, page, going, gone);
    return going;
}

// The pages that go when page itself goes from the report's pages: page
// first, then those only sub-reports on it showed, and those only
// sub-reports on such pages showed.
template <class S>
std::vector<typename S::Page*> PagesGoingWithPage(typename S::Pages& pages, typename S::Page* page) {
    std::vector<typename S::Page*> going{page};
    std::vector<typename S::View*> leaving;
    for (auto& o : S::Objects(page)) leaving.push_back(o.get());
    subreport_detail::Orphans<S>(pages, nullptr, going, leaving);
    return going;
}

// The report's first page is its own: an engine builds it as the report,
// and a page a sub-report shows only inside that sub-report, so a first
// page some sub-report shows would leave the report without its own. The
// first page no sub-report shows comes to the front (the pages before it
// print only through sub-reports, so what prints keeps its order), every
// sub-report showing what it showed; where every page is shown, those
// showing the first page show none.
template <class S> void KeepFirstPageOwn(typename S::Pages& pages) {
    using namespace subreport_detail;
    if (S::Count(pages) == 0 || !ShownByAny<S>(pages, 0)) return;
    for (int i = 1; i < S::Count(pages); ++i)
        if (!ShownByAny<S>(pages, i)) {
            const auto shown = ShownPages<S>(pages);
            S::InsertPage(pages, 0, S::TakePage(pages, i));
            ShowAgain<S>(pages, shown);
            return;
        }
    for (int p = 0; p < S::Count(pages); ++p)
        for (auto& o : S::Objects(S::At(pages, p)))
            if (int* at = S::SubPage(o.get()); at && *at == 0) *at = -1;
}

// Deletes the pages from the report for good: a sub-report left on another
// page that showed one of them goes too (nothing is left for it to show),
// and every other shows what it showed, at its new index. The first page
// left is the report's own (KeepFirstPageOwn).
template <class S> void DeleteReportPages(typename S::Pages& pages, const std::vector<typename S::Page*>& going) {
    using namespace subreport_detail;
    const auto isGoing = [&](const typename S::Page* p) {
        return std::find(going.begin(), going.end(), p) != going.end();
    };
    for (int p = 0; p < S::Count(pages); ++p) {
        typename S::Page* page = S::At(pages, p);
        if (isGoing(page)) continue;
        auto& objects = S::Objects(page);
        std::erase_if(objects, [&](const auto& o) {
            typename S::Page* shown = Shown<S>(pages, o.get());
            return shown && isGoing(shown);
        });
    }
    // What the sub-reports that stay show, taken before any page moves.
    std::vector<std::pair<typename S::View*, typename S::Page*>> staying;
    for (int p = 0; p < S::Count(pages); ++p)
        if (!isGoing(S::At(pages, p)))
            for (auto& o : S::Objects(S::At(pages, p)))
                if (S::SubPage(o.get())) staying.emplace_back(o.get(), Shown<S>(pages, o.get()));
    for (typename S::Page* p : going)
        if (int i = IndexIn<S>(pages, p); i >= 0) S::TakePage(pages, i);
    ShowAgain<S>(pages, staying);
    KeepFirstPageOwn<S>(pages);
}

// Takes the pages out of page's report; every sub-report that stays shows
// what it showed, at its new index.
template <class S>
TSubReportPageSet<S> TakeSubReportPages(typename S::Page* page, const std::vector<typename S::Page*>& taken) {
    using namespace subreport_detail;
    TSubReportPageSet<S> set;
    typename S::Pages* list = page ? S::PagesOf(page) : nullptr;
    if (!list) return set;
    typename S::Pages& pages = *list;
    auto shown = ShownPages<S>(pages);
    for (typename S::Page* p : taken)
        if (int i = IndexIn<S>(pages, p); i >= 0 && p != page) set.pages.emplace_back(i, S::TakePage(pages, i));
    // The sub-reports that went with their pages show again what they
    // showed once their pages are back; the others at once.
    std::vector<std::pair<typename S::View*, typename S::Page*>> staying;
    for (auto& entry : shown) {
        const bool away = std::any_of(set.pages.begin(), set.pages.end(), [&](const auto& t) {
            auto& objects = S::Objects(t.second.get());
            return std::any_of(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == entry.first; });
        });
        (away ? set.shown : staying).push_back(entry);
    }
    ShowAgain<S>(pages, staying);
    return set;
}

// Puts the pages back where they were taken from; returns them.
template <class S>
std::vector<typename S::Page*> PutSubReportPages(typename S::Page* page, TSubReportPageSet<S>&& set) {
    using namespace subreport_detail;
    std::vector<typename S::Page*> back;
    typename S::Pages* list = page ? S::PagesOf(page) : nullptr;
    if (!list) return back;
    typename S::Pages& pages = *list;
    auto shown = ShownPages<S>(pages);
    // In the reverse of the taking order, each at the index it left.
    for (auto it = set.pages.rbegin(); it != set.pages.rend(); ++it) {
        back.insert(back.begin(), it->second.get());
        S::InsertPage(pages, it->first, std::move(it->second));
    }
    ShowAgain<S>(pages, shown);
    ShowAgain<S>(pages, set.shown);
    return back;
}

// The page's index in its report now (-1: in none).
template <class S> int SubReportPageIndex(typename S::Page* page) {
    typename S::Pages* list = page ? S::PagesOf(page) : nullptr;
    return list ? subreport_detail::IndexIn<S>(*list, page) : -1;
}

// A page a copied sub-report showed, or one a sub-report on such a page
// showed, as it stood when it was copied: which page it was (its serial),
// the index the copied sub-reports show it by, its own record and a
// stream per object on it.
struct TDesignCarriedPage {
    uint64_t serial = 0;
    int index = 0;
    std::string page;
    std::vector<std::string> objects;
};

// The pages the selected objects of page show (as sub-reports), and the
// pages shown from those, each once.
template <class S> std::vector<TDesignCarriedPage> CarrySubReportPages(typename S::Page* page) {
    std::vector<TDesignCarriedPage> carried;
    typename S::Pages* list = page ? S::PagesOf(page) : nullptr;
    if (!list) return carried;
    typename S::Pages& pages = *list;
    std::vector<typename S::View*> todo;
    for (auto& o : S::Objects(page))
        if (o->Selected) todo.push_back(o.get());
    while (!todo.empty()) {
        typename S::View* v = todo.back();
        todo.pop_back();
        typename S::Page* shown = subreport_detail::Shown<S>(pages, v);
        if (!shown) continue;
        const int index = *S::SubPage(v);
        if (std::any_of(carried.begin(), carried.end(), [&](const auto& c) { return c.index == index; })) continue;
        TDesignCarriedPage c;
        c.serial = S::Serial(shown);
        c.index = index;
        c.page = S::PageRecord(shown);
        for (auto& o : S::Objects(shown)) {
            c.objects.push_back(S::ObjectRecord(o.get()));
            todo.push_back(o.get());
        }
        carried.push_back(std::move(c));
    }
    return carried;
}

// A carried page read afresh, in no report yet.
template <class S> struct TDesignPageCopy {
    std::unique_ptr<typename S::Page> page;
    std::vector<std::unique_ptr<typename S::View>> objects;
    typename S::Page* placed = nullptr;
};

// Every carried page read afresh, in the clipboard's order, before a paste
// changes anything: whatever cannot be read raises then.
template <class S> std::vector<TDesignPageCopy<S>> ReadCarriedPages(const std::vector<TDesignCarriedPage>& carried) {
    std::vector<TDesignPageCopy<S>> copies;
    for (const TDesignCarriedPage& c : carried) {
        TDesignPageCopy<S> made;
        made.page = S::ReadPage(c.page);
        for (const std::string& o : c.objects)
            if (auto v = S::ReadObject(o)) made.objects.push_back(std::move(v));
        copies.push_back(std::move(made));
    }
    return copies;
}

// After a paste onto page: every pasted sub-report shows the page its copy
// showed. That page itself where it still stands in page's report as it
// was copied, is not the report's first page, does not lead back (through
// the sub-reports on it and on the pages they show) to the page the
// sub-report stands on and, for an engine
// that shows a page once, no other sub-report shows it; otherwise a copy
// of it from the clipboard, made once per paste at the end of the report
// with unique names for its objects, whose own sub-reports are given their
// pages the same way. A sub-report whose page was not carried, or could
// only show a page leading back to itself, shows none (-1). made: what
// ReadCarriedPages read from carried before the paste. Returns the pages
// made, which the report owns.
template <class S>
std::vector<typename S::Page*> PasteCarriedPages(typename S::Page* page, const std::vector<typename S::View*>& pasted,
                                                 const std::vector<TDesignCarriedPage>& carried,
                                                 std::vector<TDesignPageCopy<S>> made) {
    using namespace subreport_detail;
    using Page = typename S::Page;
    using View = typename S::View;
    typename S::Pages* list = page ? S::PagesOf(page) : nullptr;
    if (!list) return {};
    typename S::Pages& pages = *list;
    // Copies read from another clipboard than this one are none of its pages.
    const size_t readable = made.size() == carried.size() ? carried.size() : 0;
    std::vector<Page*> back;
    // A sub-report standing on host, to show the page its copy showed by
    // index; until then it shows none, so that no page is thought to lead
    // anywhere through it, nor to be shown by it.
    struct Waiting {
        View* sub;
        Page* host;
        int index;
    };
    std::vector<Waiting> todo;
    const auto wait = [&](View* v, Page* host) {
        if (int* at = S::SubPage(v)) todo.push_back({v, host, std::exchange(*at, -1)});
    };
    for (View* v : pasted) wait(v, page);
    while (!todo.empty()) {
        const auto [sub, host, index] = todo.front();
        todo.erase(todo.begin());
        const auto end = carried.begin() + std::ptrdiff_t(readable);
        const auto c = std::find_if(carried.begin(), end, [&](const auto& p) { return p.index == index; });
        if (c == end) continue;
        TDesignPageCopy<S>& copy = made[size_t(c - carried.begin())];
        Page* same = nullptr;
        for (int i = 0; i < S::Count(pages); ++i)
            if (S::Serial(S::At(pages, i)) == c->serial) same = S::At(pages, i);
        const auto asCarried = [&](Page* p) {
            auto& objects = S::Objects(p);
            if (S::PageRecord(p) != c->page || objects.size() != c->objects.size()) return false;
            for (size_t i = 0; i < objects.size(); ++i)
                if (S::ObjectRecord(objects[i].get()) != c->objects[i]) return false;
            return true;
        };
        // The first page is the report's own, never a sub-report's.
        if (same && IndexIn<S>(pages, same) > 0 && asCarried(same) && !Reaches<S>(pages, same, host) &&
            !(S::kShownOnce && ShownByAny<S>(pages, IndexIn<S>(pages, same)))) {
            *S::SubPage(sub) = IndexIn<S>(pages, same);
            continue;
        }
        if (!copy.placed) {
            copy.placed = copy.page.get();
            S::PreparePastedPage(page, copy.placed);
            S::InsertPage(pages, S::Count(pages), std::move(copy.page));
            back.push_back(copy.placed);
            // The page's objects name one another under the names they
            // were copied with.
            std::vector<TPastedName<View>> named;
            for (auto& o : copy.objects) {
                std::string was = o->Name;
                View* v = S::AddObject(copy.placed, std::move(o));
                named.emplace_back(v, std::move(was));
                wait(v, copy.placed);
            }
            FollowPastedNames<S>(copy.placed, named);
        }
        if (!Reaches<S>(pages, copy.placed, host)) *S::SubPage(sub) = IndexIn<S>(pages, copy.placed);
    }
    return back;
}

} // namespace designkit
