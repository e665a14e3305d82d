// A modal window that does a piece of work while it is up: a progress
// window whose Cancel a person must be able to press while a report is
// built or printed. Both report engines' progress windows stand on it.
#pragma once

#include <functional>

#include "Forms.h"

// Shows form modally and runs work from inside its modal loop, so the
// window is painted and takes clicks while the work goes on (the work
// must process messages now and then). The work ends the loop by setting
// the form's modal result; when it returns without one, the window closes
// with mrCancel if cancelled() says so, else mrOk, however the work ended
// (an exception included, which then propagates). A modal show the dialog
// seam answers without a loop still runs the work, only without the
// window, and the result is then mrCancel when cancelled() says so.
TModalResult ShowModalRunning(TForm* form, const std::function<void()>& work,
                              const std::function<bool()>& cancelled);
