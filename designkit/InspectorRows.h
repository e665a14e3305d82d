// The rows the inspector shows for what is selected, alike in both
// designers: the properties every selected object lists (the page's when
// none is), sorted by name, leaving out those that make sense for one
// object alone when several are selected; the value the objects agree on,
// empty where they differ, "(Name)" for one edited in a dialog; a place or
// size in the display units on a page of the report.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "designkit/Inspector.h"

namespace designkit {

enum : uint16_t {
    // A place or size in pixels, shown in the display units.
    inspPixels = 128,
    // Only for one object at a time.
    inspOneObject = 256,
};

template <class Rec>
struct TInspectedRow {
    std::string Name;
    std::string Value;
    // The record's type, a place or size made a whole or fractional number
    // as it is shown.
    uint16_t Type = 0;
    // The top object's record of the property.
    const Rec* Record = nullptr;
};

// What an engine tells of its objects: Names(o), the names of the
// properties o lists (records of type 0 left out); Find(o, name), o's record
// of name or nullptr (its PropType read as the type bits); Value(o, name),
// the value's text.
template <class Object, class Rec>
struct TInspectedObjects {
    std::function<std::vector<std::string>(Object*)> Names;
    std::function<const Rec*(Object*, const std::string&)> Find;
    std::function<std::string(Object*, const std::string&)> Value;
};

// The names of the records an object lists that have a type.
template <class Records>
std::vector<std::string> ListedNames(const Records& records) {
    std::vector<std::string> names;
    for (const auto& r : records)
        if (r.PropType != 0) names.push_back(r.Name);
    return names;
}

// objects: the selection, or the page alone; top, the object whose records
// the rows take. inUnits: sizes go through toUnits (a report page in
// millimetres or inches).
template <class Object, class Rec>
std::vector<TInspectedRow<Rec>> InspectorRows(const std::vector<Object*>& objects, Object* top,
                                              const TInspectedObjects<Object, Rec>& engine, bool inUnits,
                                              const std::function<double(double)>& toUnits) {
    std::vector<TInspectedRow<Rec>> rows;
    if (objects.empty() || !top) return rows;
    std::vector<std::string> names = engine.Names(objects.front());
    auto oneObjectOnly = [&](Object* o, const std::string& n) {
        const Rec* r = engine.Find(o, n);
        return !r || r->PropType == 0 || (r->PropType & inspOneObject);
    };
    for (size_t k = 1; k < objects.size(); ++k) {
        engine.Names(objects[k]);
        std::erase_if(names, [&](const std::string& n) { return oneObjectOnly(objects[k], n); });
    }
    if (objects.size() > 1)
        std::erase_if(names, [&](const std::string& n) { return oneObjectOnly(objects.front(), n); });
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    // "-" until the first object speaks; objects that disagree leave the
    // value empty.
    std::vector<std::string> values(names.size(), "-");
    for (Object* o : objects)
        for (size_t i = 0; i < names.size(); ++i) {
            const Rec* r = engine.Find(o, names[i]);
            if (!r) continue;
            if ((r->PropType & inspHasEditor) && !(r->PropType & inspString)) {
                values[i] = "(" + names[i] + ")";
                continue;
            }
            const std::string text = engine.Value(o, names[i]);
            values[i] = (text != values[i] && values[i] != "-") ? std::string() : text;
        }
    engine.Names(top);
    for (size_t i = 0; i < names.size(); ++i) {
        const Rec* r = engine.Find(top, names[i]);
        if (!r) continue;
        uint16_t type = r->PropType;
        if ((type & inspPixels) && !values[i].empty() && values[i] != "-") {
            double px = 0;
            if (TryStrToFloat(values[i], px))
                values[i] = inUnits ? FloatToStrF(toUnits(px), ffFixed, 4, 2) : FloatToStrF(px, ffGeneral, 4, 0);
        }
        if (type == inspPixels) type |= inUnits ? inspFloat : inspInteger;
        rows.push_back({names[i], values[i], type, r});
    }
    return rows;
}

// Fills inspector (an engine's, which names the object it shows in
// InspectedObject) with the rows of the selection sel, or of page (the
// pageIndex-th) when nothing is selected; add puts each row in, with what
// the engine adds to it, given the object the rows were taken from.
template <class Inspector, class Object, class Rec, class Page, class View, class Add>
void FillInspector(Inspector* inspector, Page* page, int pageIndex, const std::vector<View*>& sel, View* topSelected,
                   const TInspectedObjects<Object, Rec>& engine, bool inUnits,
                   const std::function<double(double)>& toUnits, Add add) {
    inspector->ClearRows();
    inspector->InspectedObject = nullptr;
    inspector->InspectedName.clear();
    inspector->InspectedClass.clear();
    if (page) {
        std::vector<Object*> objects(sel.begin(), sel.end());
        if (sel.empty()) {
            objects.push_back(page);
            inspector->InspectedObject = page;
            inspector->InspectedName = "Page" + std::to_string(pageIndex + 1);
        } else if (sel.size() == 1) {
            inspector->InspectedObject = sel.front();
            inspector->InspectedName = sel.front()->Name;
            inspector->InspectedClass = sel.front()->ClassName();
        }
        Object* top = sel.empty() ? static_cast<Object*>(page) : static_cast<Object*>(topSelected);
        if (!top) top = objects.front();
        for (const TInspectedRow<Rec>& row : InspectorRows(objects, top, engine, inUnits, toUnits)) add(row, top);
    }
    inspector->UpdateRows();
}

} // namespace designkit
