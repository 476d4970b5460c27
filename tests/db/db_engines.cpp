#include "db_engines.h"

#include "data/errors.h"
#include "db/schema.h"
#include "support/scratch_engines.h"

namespace est::test {

const QStringList &engineNames() {
    static const QStringList names{QStringLiteral("sqlite"), QStringLiteral("postgresql"),
                                   QStringLiteral("firebird")};
    return names;
}

bool serverSettings(const QString &engine, DbSettings *settings, QString *why) {
    try {
        *settings = scratchServer(engine);
    } catch (const Error &e) {
        *why = e.message();
        return false;
    }
    return true;
}

DbEngines::~DbEngines() {
    dropAll();
}

QSqlDatabase DbEngines::open(const QString &engine, bool withDemo, QString *skip, const QString &purpose) {
    const QString key = engine + (withDemo ? QStringLiteral("+demo") : QStringLiteral("+empty")) + purpose;
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        Entry e;
        DbSettings server;
        if (serverSettings(engine, &server, &e.error)) {
            try {
                e.settings = createScratchDatabase(server, QStringLiteral("dbtest"));
                e.connection = QStringLiteral("tst-") + key;
                QSqlDatabase db = openDatabase(e.settings, e.connection);
                createSchema(db);
                if (withDemo)
                    loadDemoData(db);
            } catch (const Error &err) {
                e.error = err.message();
            }
        }
        it = m_entries.insert(key, e);
    }
    if (!it->error.isEmpty()) {
        *skip = it->error;
        return QSqlDatabase();
    }
    return QSqlDatabase::database(it->connection);
}

void DbEngines::dropAll() {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->connection.isEmpty())
            continue;
        QSqlDatabase::database(it->connection, false).close();
        QSqlDatabase::removeDatabase(it->connection);
        try {
            dropScratchDatabase(it->settings);
        } catch (const Error &) {
            // A leftover scratch database goes with the test server's folder.
        }
    }
    m_entries.clear();
}

} // namespace est::test
