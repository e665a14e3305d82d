// A real (toolkit) dialog answered by a test: the dialog blocks in its own
// modal loop, so the test acts from a timer once the dialog is the active
// modal window, with the test kit's keys and clicks.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs open(), which shows a modal dialog and returns once it is closed;
// answer(dialog) runs once, when that dialog is shown and active, and must
// close it. False when no dialog showed.
inline bool AnswerRealDialog(const std::function<void()>& open, const std::function<void(QWidget*)>& answer) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (seen || !w || !w->isVisible()) return;
        seen = true;
        poll.stop();
        answer(w);
    });
    poll.start();
    open();
    return seen;
}
