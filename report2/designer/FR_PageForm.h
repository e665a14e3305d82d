// The window a dialog page is designed in: at the page's place and size,
// with its caption and colour, standing over the designer. It cannot be
// closed; a change of its size goes back into the page through
// OnBoundsChanged, and its keys go to the designer, Ctrl+C, Ctrl+X and
// Ctrl+V as Ctrl+Insert, Shift+Delete and Shift+Insert.
#pragma once

#include <functional>

#include "Forms.h"

class TfrPageForm : public TForm {
public:
    explicit TfrPageForm(TCustomForm* designer);
    std::string ClassName() const override { return "TfrPageForm"; }
    std::function<void()> OnBoundsChanged;
    std::function<void(Word& key, TShiftState shift)> OnDesignerKey;
};
