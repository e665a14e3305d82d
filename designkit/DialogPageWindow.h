// The window a dialog page is designed in: at the page's place and size,
// with its caption and colour, kept above the designer. It cannot be
// closed; a change of its bounds goes back into the page through
// OnBoundsChanged, and its keys go to the designer, Ctrl+C, Ctrl+X and
// Ctrl+V as Ctrl+Insert, Shift+Delete and Shift+Insert.
#pragma once

#include <functional>
#include <string>

#include "Forms.h"

namespace designkit {

class TDialogPageWindow : public TForm {
public:
    // With followsMoves a move alone reports the bounds too, not only a
    // change of size.
    TDialogPageWindow(TCustomForm* designer, const std::string& name, bool followsMoves);
    ~TDialogPageWindow() override;
    std::function<void()> OnBoundsChanged;
    std::function<void(Word& key, TShiftState shift)> OnDesignerKey;

private:
    bool followsMoves_;
};

} // namespace designkit
