// The second engine's progress window: the report builds, prints or
// exports from inside its modal loop, writes the page it is at into the
// first line (and a script's PROGRESS into the second), and its 取消 stops
// the work at the next page or script step. One window serves the whole
// program; it is made when first needed and freed at the engine's end.
#pragma once

#include <functional>
#include <string>

#include "Forms.h"
#include "StdCtrls.h"

class TfrReport;

class TfrProgressForm : public TForm {
public:
    explicit TfrProgressForm(TComponent* owner);
    std::string ClassName() const override { return "TfrProgressForm"; }
    TLabel *Label1, *Label2;
    TButton* Button1;

    TfrReport* Report = nullptr;
    // What the report puts before the page number in Label1.
    std::string LinePrefix;
    // The work, started from inside the modal loop; it ends by setting the
    // modal result (OK done, Cancel stopped).
    std::function<void(TfrProgressForm*)> StartHook;

    // Shows the window for report and runs StartHook in it; mrCancel when
    // 取消 was pressed or the work stopped as cancelled.
    TModalResult ShowForReport(TfrReport* report);
};

// The window, made on first use; nullptr after frFreeProgressWindow.
TfrProgressForm* ProgressWindow();
void frFreeProgressWindow();
// Points the report component's output hooks at the window.
void frInstallProgressWindow();
