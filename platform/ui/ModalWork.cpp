#include "ModalWork.h"

#include <QTimer>

#include "Controls.h"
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
    // work can never start after the window has gone. A zero one, run on
    // the loop's first pass: a wait of even a millisecond is a good part of
    // what a short report takes to build, and the work processes messages
    // anyway, which paints the window as it goes.
    QTimer start;
    start.setSingleShot(true);
    start.setInterval(0);
    QObject::connect(&start, &QTimer::timeout, &start, [&] { DispatchSafely(form, run); });
    start.start();
    TModalResult r = form->ShowModal();
    start.stop();
    if (!started) {
        run();
        if (cancelled && cancelled()) r = mrCancel;
    }
    return r;
}
