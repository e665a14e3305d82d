// The window a dialog page is designed in (see designkit's dialog-page
// window); here a move alone goes back into the page as well.
#pragma once

#include "designkit/DialogPageWindow.h"

class TRMPageForm : public designkit::TDialogPageWindow {
public:
    explicit TRMPageForm(TCustomForm* designer) : TDialogPageWindow(designer, "RMPageForm", true) {}
    std::string ClassName() const override { return "TRMPageForm"; }
};
