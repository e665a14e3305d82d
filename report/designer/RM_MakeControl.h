// A control of a designer dialog placed where its layout puts it.
#pragma once

#include "designkit/MakeControl.h"

template <class T>
T* RMMakeControl(TForm* owner, TWinControl* parent, const std::string& name, const std::string& caption, int l, int t,
                 int w, int h) {
    return designkit::MakeControl<T>(owner, parent, name, caption, l, t, w, h);
}
