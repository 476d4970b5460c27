#pragma once
// The one boundary between Qt's event loop and the screens' handlers.
// Every handler that Qt calls (slot, event filter, delegate, timer) runs in
// guarded(): Abort ends it silently; any other exception is shown by the
// error reporter (the application's standard error dialog).
#include <QString>
#include <functional>

namespace est {

using ErrorReporter = std::function<void(const QString &message)>;

// Installs the reporter (the dialogs layer does so); returns the previous one.
// The default reporter shows a modal OK message box.
ErrorReporter setErrorReporter(ErrorReporter reporter);
void reportError(const QString &message);

// Runs f; returns false when it ended by an exception (Abort or other).
bool guarded(const std::function<void()> &f);

} // namespace est
