/*
 * Runs a handler, turns its exceptions into a false result and passes their messages to a
 * replaceable reporter. The reporter is one shared function for the whole program, the message box
 * until another is installed.
 */
#include "vcl/event_guard.h"

#include "data/errors.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace est {

namespace {
void defaultReporter(const QString &message) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), message);
}
// A static inside the function is built on first use, so it is ready however early the first call
// comes.
ErrorReporter &reporter() {
    static ErrorReporter r = defaultReporter;
    return r;
}
} // namespace

ErrorReporter setErrorReporter(ErrorReporter r) {
    ErrorReporter old = reporter();
    // An empty function brings the default back, so reportError() has a target to call.
    reporter() = r ? std::move(r) : ErrorReporter(defaultReporter);
    return old;
}

void reportError(const QString &message) { reporter()(message); }

bool guarded(const std::function<void()> &f) {
    try {
        f();
        // Listed ahead of the broader handlers, or the last one would show a message for Abort as
        // well.
        return true;
    } catch (const Abort &) {
    } catch (const Error &e) {
        reportError(e.message());
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Erro inesperado."));
    }
    return false;
}

} // namespace est
