#include "host/host_session.h"

#include "db/connection.h"
#include "host/host_window.h"
#include "suite/host_state.h"
#include "vcl/message_hook.h"

#include <QSqlDatabase>

namespace est {

HostSession::HostSession(const HostOptions &options) : m_options(options) {
    HostState &state = hostState();
    const DbSettings db = applyHostSettings(options, state, &m_warnings);
    openDatabase(db, QLatin1String(connectionName));
    state.databaseConnection = QLatin1String(connectionName);
    // The hook that MsgEventForm forwards through, installed on the application.
    MessageHook::instance();
    m_window = std::make_unique<HostWindow>();
}

HostSession::~HostSession() {
    m_window.reset();
    clearMsgEventForm();
    HostState &state = hostState();
    if (state.databaseConnection == QLatin1String(connectionName))
        state.databaseConnection.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(connectionName), false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(connectionName));
}

void HostSession::openRequestedScreens() {
    for (const QString &code : m_options.open)
        m_window->openScreen(code);
}

} // namespace est
