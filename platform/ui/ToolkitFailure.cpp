// The toolkit's failures handed to the program; see Application.h. Every
// other message takes the toolkit's own way, as before.
#include "Application.h"

#include <QString>
#include <QtGlobal>

namespace {

void (*g_failed)(TToolkitFailure, const char*) = nullptr;
QtMessageHandler g_toolkitOwn = nullptr;

void route(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_failed) {
        // QThread::start says so and returns; a caller waiting for the
        // thread to come up (the bus connection) then waits for ever.
        if (type == QtFatalMsg) g_failed(TToolkitFailure::Fatal, text.toUtf8().constData());
        if (text.startsWith(QLatin1String("QThread::start: Thread creation error")))
            g_failed(TToolkitFailure::NoThread, text.toUtf8().constData());
    }
    g_toolkitOwn(type, context, text);
}

} // namespace

void SetToolkitFailureHandler(void (*handler)(TToolkitFailure failure, const char* text)) {
    g_failed = handler;
    // Installed once and left in place: the toolkit hands back its own
    // handler, which every message still reaches unless a failure ended the
    // process first.
    if (handler && !g_toolkitOwn) g_toolkitOwn = qInstallMessageHandler(route);
}
