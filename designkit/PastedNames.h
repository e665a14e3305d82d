// A paste gives an object a new name when its own is taken in the report.
// Objects name one another (a band its child band, a group header its data
// band, ...), and a build looks such a name up on the page the object
// stands on: a link left naming the original would print the copy without
// what it links to, or with a stranger. Both designers mend the links of
// what a paste brings here, over the history adapter of each engine, which
// gives, as static members:
//   NameLinks(View*) -> std::vector<TDesignNameLink<View>>
//                                   every property of the object that holds
//                                   another object's name, with the kind of
//                                   object it may name
//   IsDataBand(const View*)         whether the object is a band that walks
//                                   records (master, detail or sub-detail)
//   ExpressionLines(View*) -> std::vector<TDesignExpressionLines>
//                                   the object's lines that hold expressions
//                                   (its text, scripts, a highlight's
//                                   condition), where a total names its band
//                                   in words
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

// Lines of an object that hold expressions: a text's own, where they stand
// in brackets, or a script's, where they stand bare; or a single one, as a
// highlight's condition, bare.
struct TDesignExpressionLines {
    std::vector<std::string>* lines = nullptr;
    bool bracketed = false;
    std::string* line = nullptr;
};

// A band's name as the copies knew it and as the paste named it.
using TBandRename = std::pair<std::string, std::string>;

// text with the band each total (SUM, AVG, MIN, MAX and COUNT, in any case)
// names renamed where renames holds its name, however it is spelt: the
// band is COUNT's first argument and the others' second. Quoted texts and,
// for bracketed text, whatever stands outside brackets are left as they
// are.
std::string RenameTotalBands(const std::string& text, bool bracketed, const std::vector<TBandRename>& renames);

// After a paste added objects to page: a link from one of them to another
// of them follows that one's new name. A link to an object the paste did
// not bring stays where an object of that name and a fitting kind stands
// on page, and is cleared where none does. A total in a pasted object's
// text that names a pasted data band follows its new name; one naming
// another band is left for the build to find, or to name as missing.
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
    std::vector<TBandRename> renames;
    for (const auto& [v, was] : pasted)
        if (A::IsDataBand(v) && !SameText(v->Name, was)) renames.emplace_back(was, v->Name);
    if (renames.empty()) return;
    for (const auto& [v, was] : pasted)
        for (const TDesignExpressionLines& text : A::ExpressionLines(v)) {
            if (text.lines)
                for (std::string& line : *text.lines) line = RenameTotalBands(line, text.bracketed, renames);
            if (text.line) *text.line = RenameTotalBands(*text.line, text.bracketed, renames);
        }
}

} // namespace designkit
