#pragma once
// Database settings and connections per engine. A URL names the engine:
//   sqlite:PATH
//   postgresql://USER@HOST:PORT/DB
//   firebird://USER@HOST:PORT/PATH
// The password never comes from the URL or the command line: it is read from
// EST_DB_PASSWORD or from the settings file the caller passes in. A URL that
// could carry one ("user:secret@", any "?..." parameters) is refused, and no
// refusal repeats the URL.
#include <QSqlDatabase>
#include <QString>

namespace est {

enum class DbEngine { SQLite, PostgreSQL, Firebird };
// The SQL dialect a look-up text is chosen by. Oracle is the default text.
enum class Dialect { Oracle, MsSql, InterBase };

struct DbSettings {
    DbEngine engine = DbEngine::SQLite;
    QString host;
    int port = 0;
    QString database; // file path for SQLite and Firebird, name for PostgreSQL
    QString user;
    QString password;
};

// Throws Error on a malformed URL. The password is taken from EST_DB_PASSWORD.
DbSettings parseDbUrl(const QString &url);
// For logs and errors: no password, names without control characters and cut when long.
QString describe(const DbSettings &s);

Dialect dialectOf(DbEngine engine);
Dialect dialectOf(const QSqlDatabase &db);
DbEngine engineOf(const QSqlDatabase &db); // by the connection's driver

// Opens a new named connection (one per thread), sets it up for the engine
// (SQLite: WAL, foreign keys, NVL). Throws Error with the driver's message.
QSqlDatabase openDatabase(const DbSettings &s, const QString &connectionName);

} // namespace est
