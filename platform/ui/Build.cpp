// The window builder's out-of-line part; see Build.h. The handlers a
// builder bound are kept by an unnamed component the owner owns, so the
// record lives exactly as long as the window it describes.
#include "Build.h"

#include "Controls_p.h"

namespace {

class TBuildRecord : public TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TBuildRecord"; }
    std::vector<TBoundHandler> Handlers;
};

// The record of the owner a builder bound a handler on last, and where it
// stands among the owner's components: a window binds its handlers one
// after another, and looking through all its components for each made
// building a window cost the square of its size.
struct LastRecord {
    const TComponent* owner = nullptr;
    int index = -1;
    TBuildRecord* record = nullptr;
} g_last;

TBuildRecord* recordOf(const TComponent* owner) {
    if (!owner) return nullptr;
    // Still the one remembered only while it stands where it stood.
    if (owner == g_last.owner && g_last.index < owner->ComponentCount() &&
        owner->Components(g_last.index) == g_last.record && dynamic_cast<TBuildRecord*>(owner->Components(g_last.index)))
        return g_last.record;
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* r = dynamic_cast<TBuildRecord*>(owner->Components(i))) {
            g_last = {owner, i, r};
            return r;
        }
    return nullptr;
}

} // namespace

std::vector<TBoundHandler> BoundHandlers(const TComponent* owner) {
    const TBuildRecord* r = recordOf(owner);
    return r ? r->Handlers : std::vector<TBoundHandler>{};
}

namespace build_detail {

void Record(TComponent* owner, TComponent* component, const char* event, std::function<bool()> isSet) {
    if (!owner) return;
    TBuildRecord* r = recordOf(owner);
    if (!r) r = new TBuildRecord(owner);
    r->Handlers.push_back(TBoundHandler{component, event, std::move(isSet)});
}

PlaceIn::PlaceIn(TWinControl* parent) { PlaceNextControlIn(parent); }
PlaceIn::~PlaceIn() { PlaceNextControlIn(nullptr); }

void SetNameAndParent(TComponent* component, const char* name, TWinControl* parent) {
    if (name && *name) component->SetName(name);
    if (parent)
        if (auto* c = dynamic_cast<TControl*>(component)) c->SetParent(parent);
}

} // namespace build_detail
