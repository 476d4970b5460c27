#include "host/host_session.h"

#include "db/connection.h"
#include "db/sql_columns.h"
#include "host/host_window.h"
#include "suite/host_state.h"
#include "vcl/message_hook.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace est {

namespace {
// A branch whose processing date the settings do not give takes the one of
// its stock set-up for entries, so the host and the branch's parameters
// agree on which day it is.
void takeProcessingDates(HostState &state, const QSqlDatabase &db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT CDFILIAL, DTPROCESSA FROM PARAMESTOQUE"
                               " WHERE IDENTRSAIDOP = 'E' AND CDTIPOOPER = '10' AND DTPROCESSA IS NOT NULL")))
        return; // a database without the stock set-up keeps the settings' dates
    while (q.next()) {
        const QString branch = q.value(0).toString();
        const QDateTime date = toKind(q.value(1), FieldKind::DateTime).toDateTime();
        if (!state.dataProc.contains(branch) && date.isValid())
            state.dataProc.insert(branch, QDateTime(date.date(), QTime(0, 0)));
    }
}
} // namespace

HostSession::HostSession(const HostOptions &options) : m_options(options) {
    HostState &state = hostState();
    const DbSettings db = applyHostSettings(options, state, &m_warnings);
    const QSqlDatabase opened = openDatabase(db, QLatin1String(connectionName));
    state.databaseConnection = QLatin1String(connectionName);
    takeProcessingDates(state, opened);
    // Packages are found by name beside the host or in their build folders.
    if (state.packageDirs.isEmpty()) {
        const QDir here(QCoreApplication::applicationDirPath());
        state.packageDirs = {here.path(), here.filePath(QStringLiteral("../est11000")),
                             here.filePath(QStringLiteral("../est12000"))};
    }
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
