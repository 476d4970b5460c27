#pragma once
// The engines the database suites run on: SQLite always; PostgreSQL and
// Firebird when scripts/test-databases.sh started them (EST_TEST_PG_URL,
// EST_TEST_FB_URL and their passwords). Each test program gets its own
// scratch database per engine, with the schema and the demo data.
//
//   void tst::x_data() { addEngineColumn(); QTest::newRow("sqlite:case") << "sqlite" << ...; }
//   void tst::x() { QFETCH(QString, engine); QSqlDatabase db = engines.open(engine); ... }
#include "db/connection.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

namespace est::test {

// "sqlite", "postgresql", "firebird".
const QStringList &engineNames();

// The server an engine's URL names, with its password; false when unset.
bool serverSettings(const QString &engine, DbSettings *settings, QString *why);

class DbEngines {
public:
    ~DbEngines();
    // The scratch database of the engine, created and filled on first use.
    // Skips the test (fails it when CI is set) when the engine is not here;
    // call it through ENGINE_DB. A `purpose` gives a test a database of its
    // own, for changes the others must not see.
    QSqlDatabase open(const QString &engine, bool withDemo, QString *skip, const QString &purpose = {});
    void dropAll();

private:
    struct Entry {
        DbSettings settings;
        QString connection;
        QString error;
    };
    QHash<QString, Entry> m_entries;
};

} // namespace est::test

// Opens `engine`'s scratch database into `var`, or skips/fails the test.
#define ENGINE_DB(var, engines, engine, withDemo) ENGINE_DB_FOR(var, engines, engine, withDemo, QString())
#define ENGINE_DB_FOR(var, engines, engine, withDemo, purpose)                                               \
    QSqlDatabase var;                                                                                        \
    do {                                                                                                     \
        QString skip_;                                                                                       \
        var = (engines).open(engine, withDemo, &skip_, purpose);                                             \
        if (!var.isOpen()) {                                                                                 \
            if (!qEnvironmentVariableIsEmpty("CI"))                                                          \
                QFAIL(qPrintable(skip_));                                                                    \
            QSKIP(qPrintable(skip_));                                                                        \
        }                                                                                                    \
    } while (false)

// Runs a statement that may throw est::Error; a throw fails the test with its message.
#define EST_NO_THROW(stmt)                                                                                   \
    do {                                                                                                     \
        try {                                                                                                \
            stmt;                                                                                            \
        } catch (const est::Error &e_) {                                                                     \
            QFAIL(qPrintable(e_.message()));                                                                 \
        }                                                                                                    \
    } while (false)
