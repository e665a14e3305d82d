// The window a dialog page is designed in: at the page's place and size,
// with its caption and colour, kept above the designer. It cannot be
// closed; moving or sizing it goes back into the page through
// OnBoundsChanged, and its keys go to the designer, Ctrl+C, Ctrl+X and
// Ctrl+V as Ctrl+Insert, Shift+Delete and Shift+Insert.
#pragma once

#include <functional>

#include "Forms.h"

class TRMPageForm : public TForm {
public:
    explicit TRMPageForm(TCustomForm* designer);
    ~TRMPageForm() override;
    std::string ClassName() const override { return "TRMPageForm"; }
    std::function<void()> OnBoundsChanged;
    std::function<void(Word& key, TShiftState shift)> OnDesignerKey;
};
