// The second designer's object inspector: the shared property grid in a
// pane at the right of the designer window, as the first designer docks
// its own. Kept inside the window, it goes with the modal designer and
// never takes the keyboard from the page unless a person clicks into it.
// The designer fills it after every selection change and applies what
// OnModify reports; this engine's localized property names are all empty,
// so a row shows its own name.
#pragma once

#include <string>

#include "ExtCtrls.h"
#include "designkit/Inspector.h"
#include "report2/model/FR_Class.h"

class TfrInspForm : public TPanel, public designkit::TInspector {
public:
    explicit TfrInspForm(TComponent* owner);
    std::string ClassName() const override { return "TfrInspForm"; }

    // The object shown; none when several objects are selected.
    TfrObject* InspectedObject = nullptr;
};
