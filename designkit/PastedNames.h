// A paste gives an object a new name when its own is taken in the report.
// Objects name one another (a band its child band, a group header its data
// band, ...), and a build looks such a name up on the page the object
// stands on: a link left naming the original would print the copy without
// what it links to, or with a stranger. Both designers mend the links of
// what a paste brings here, over the history adapter of each engine, which
// gives, as a static member:
//   NameLinks(View*) -> std::vector<TDesignNameLink<View>>
//                                   every property of the object that holds
//                                   another object's name
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "SysUtils.h"

namespace designkit {

// A property holding the name of another object on the same page, and
// which objects it may name.
template <class View> struct TDesignNameLink {
    std::string* name = nullptr;
    bool (*fits)(const View*) = nullptr;
};

// An object a paste added, with the name it was copied under.
template <class View> using TPastedName = std::pair<View*, std::string>;

// After a paste added objects to page: a link from one of them to another
// of them follows that one's new name. A link to an object the paste did
// not bring stays where an object of that name and a fitting kind stands
// on page, and is cleared where none does.
template <class A>
void FollowPastedNames(typename A::Page* page, const std::vector<TPastedName<typename A::View>>& pasted) {
    using View = typename A::View;
    const auto isPasted = [&](const View* v) {
        return std::any_of(pasted.begin(), pasted.end(), [&](const auto& p) { return p.first == v; });
    };
    for (const auto& [v, was] : pasted)
        for (TDesignNameLink<View> link : A::NameLinks(v)) {
            std::string& name = *link.name;
            if (name.empty()) continue;
            const auto to = std::find_if(pasted.begin(), pasted.end(), [&](const auto& p) {
                return SameText(p.second, name) && link.fits(p.first);
            });
            if (to != pasted.end()) {
                name = to->first->Name;
                continue;
            }
            bool stands = false;
            for (auto& o : A::Objects(page))
                if (!isPasted(o.get()) && SameText(o->Name, name) && link.fits(o.get())) stands = true;
            if (!stands) name.clear();
        }
}

} // namespace designkit
