#pragma once
// One run of the host: its settings applied to hostState(), the shared
// database connection open, the message hook installed and the main window
// built. Destroying it closes the window and the connection.
#include "host/host_options.h"

#include <QStringList>
#include <memory>

namespace est {

class HostWindow;

class HostSession {
public:
    static constexpr const char *connectionName = "est_host";

    // Throws Error when a setting is wrong or the database does not open.
    explicit HostSession(const HostOptions &options);
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    HostWindow *window() const { return m_window.get(); }
    const QStringList &warnings() const { return m_warnings; }
    // Opens the screens asked for with --open (each inside the event guard).
    void openRequestedScreens();

private:
    HostOptions m_options;
    QStringList m_warnings;
    std::unique_ptr<HostWindow> m_window;
};

} // namespace est
