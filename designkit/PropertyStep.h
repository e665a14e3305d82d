// A press on a property bar (a frame line, a colour, a font, an alignment)
// changes every selected object that may change, as one undo step. Both
// designers do it so; each says which of its objects may change, how its
// history records the step and what the press does to one object.
#pragma once

#include <vector>

namespace designkit {

// The objects of selection that mayChange allows are given to record once,
// before any changes, then each to change; they are returned.
template <class View, class MayChange, class Record, class Change>
std::vector<View*> ApplyToSelection(const std::vector<View*>& selection, MayChange mayChange, Record record,
                                    Change change) {
    std::vector<View*> changed;
    for (View* v : selection)
        if (mayChange(v)) changed.push_back(v);
    record(changed);
    for (View* v : changed) change(v);
    return changed;
}

} // namespace designkit
