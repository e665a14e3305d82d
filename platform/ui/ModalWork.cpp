#include "ModalWork.h"

#include <memory>

#include "ExtCtrls.h"
#include "ScopeExit.h"

TModalResult ShowModalRunning(TForm* form, const std::function<void()>& work,
                              const std::function<bool()>& cancelled) {
    bool started = false;
    auto run = [&] {
        if (started) return;
        started = true;
        ScopeExit close([&] {
            if (form->Modal() && form->ModalResult() == mrNone)
                form->SetModalResult(cancelled && cancelled() ? mrCancel : mrOk);
        });
        work();
    };
    // A timer, not a queued call: it is stopped before this returns, so the
    // work can never start after the window has gone.
    auto start = std::make_unique<TTimer>(nullptr);
    start->SetEnabled(false);
    start->SetInterval(1);
    start->OnTimer = [&](TObject*) {
        start->SetEnabled(false);
        run();
    };
    start->SetEnabled(true);
    TModalResult r = form->ShowModal();
    start->SetEnabled(false);
    if (!started) {
        run();
        if (cancelled && cancelled()) r = mrCancel;
    }
    return r;
}
