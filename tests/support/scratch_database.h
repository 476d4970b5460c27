#pragma once
// A new, empty database on one engine, removed again when the object goes:
//   sqlite      a new file in the temporary folder (always available)
//   postgresql  CREATE DATABASE on the cluster of EST_TEST_PG_URL (+ EST_TEST_PG_PASSWORD)
//   firebird    a new .fdb next to the database of EST_TEST_FB_URL (+ EST_TEST_FB_PASSWORD)
// scripts/test.sh starts the PostgreSQL and Firebird servers and sets those
// variables; without them only "sqlite" is available.
#include "db/connection.h"

#include <QString>
#include <QStringList>

namespace est::test {

// "sqlite", then "postgresql" and "firebird" where their servers run.
QStringList availableEngines();

// For a test's _data(): a QString column "engine" with one row per available
// engine, named after it. In the test: QFETCH(QString, engine).
void addEngineRows();

class ScratchDatabase {
public:
    explicit ScratchDatabase(const QString &engine = QStringLiteral("sqlite"));
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    QString engine() const { return m_engine; }
    QString url() const { return m_url; }         // for --db; never holds the password
    QString password() const { return m_password; } // for EST_DB_PASSWORD

private:
    QString m_engine;
    DbSettings m_settings;
    bool m_created = false;
    QString m_url;
    QString m_password;
    QString m_error;
};

} // namespace est::test
