// A control of a designer dialog placed where its layout puts it.
#pragma once

#include <string>

#include "Forms.h"

namespace designkit {

template <class T>
T* MakeControl(TForm* owner, TWinControl* parent, const std::string& name, const std::string& caption, int l, int t,
               int w, int h) {
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    if (!caption.empty()) c->SetCaption(caption);
    return c;
}

} // namespace designkit
