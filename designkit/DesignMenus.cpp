#include "designkit/DesignMenus.h"

namespace designkit {

TMenuItem* AddMenuItem(TComponent* owner, TMenuItem* parent, const char* name, const std::string& caption,
                       TShortCut key, std::function<void()> run) {
    auto* it = new TMenuItem(owner);
    it->SetName(name);
    it->SetCaption(caption);
    if (key) it->SetShortCut(key);
    if (run) it->OnClick = [run = std::move(run)](TObject*) { run(); };
    parent->Add(it);
    return it;
}

} // namespace designkit
