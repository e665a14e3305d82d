// A build reads the design back from the copy it kept, so every object is
// made again under a new ID, while the designer's history finds objects by
// ID: the IDs are taken before and given back after, object by object in
// page order.
#pragma once

#include <cstdint>
#include <vector>

namespace designkit {

using TPageIds = std::vector<std::vector<uint32_t>>;

// objectsOf(p) is page p's list of objects (pointers with an ID).
template <class ObjectsOf> TPageIds TakeObjectIds(int pageCount, ObjectsOf objectsOf) {
    TPageIds ids;
    for (int p = 0; p < pageCount; ++p) {
        ids.emplace_back();
        for (auto& o : objectsOf(p)) ids.back().push_back(o->ID);
    }
    return ids;
}

// Nothing is given back unless every page still holds as many objects.
template <class ObjectsOf> void GiveObjectIdsBack(int pageCount, ObjectsOf objectsOf, const TPageIds& ids) {
    if (int(ids.size()) != pageCount) return;
    for (int p = 0; p < pageCount; ++p)
        if (objectsOf(p).size() != ids[size_t(p)].size()) return;
    for (int p = 0; p < pageCount; ++p) {
        size_t i = 0;
        for (auto& o : objectsOf(p)) o->ID = ids[size_t(p)][i++];
    }
}

} // namespace designkit
