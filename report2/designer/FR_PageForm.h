// The window a dialog page is designed in (see designkit's dialog-page
// window); here only a change of its size goes back into the page.
#pragma once

#include "designkit/DialogPageWindow.h"

class TfrPageForm : public designkit::TDialogPageWindow {
public:
    explicit TfrPageForm(TCustomForm* designer) : TDialogPageWindow(designer, "frPageForm", false) {}
    std::string ClassName() const override { return "TfrPageForm"; }
};
