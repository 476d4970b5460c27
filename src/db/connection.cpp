#include "connection.h"

#include "data/errors.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <algorithm>

#include <sqlite3.h>

namespace est {

namespace {

QString engineScheme(DbEngine e) {
    switch (e) {
    case DbEngine::SQLite:
        return QStringLiteral("sqlite");
    case DbEngine::PostgreSQL:
        return QStringLiteral("postgresql");
    case DbEngine::Firebird:
        return QStringLiteral("firebird");
    }
    return {};
}

// A refusal names what is wrong and the engine, never the URL itself: a
// secret typed into it must not reach a terminal or a log.
[[noreturn]] void badUrl(const QString &scheme, const QString &why) {
    const QString engine = scheme.isEmpty() ? QString() : QStringLiteral(" %1").arg(scheme);
    throw Error(QStringLiteral("Endereço de banco de dados%1 inválido: %2.").arg(engine, why));
}

// A name as it may be shown: what was typed, without control characters,
// and cut short when it is long.
QString shownName(const QString &name) {
    constexpr qsizetype limit = 120;
    QString shown;
    shown.reserve(std::min(name.size(), limit + 1));
    for (const QChar c : name) {
        // The ellipsis is added only when a further character exists: 120 characters are shown
        // whole, 121 become 120 plus the ellipsis.
        if (shown.size() == limit) {
            shown.append(QChar(0x2026));
            break;
        }
        shown.append(c.isPrint() ? c : QChar(u'?'));
    }
    return shown;
}

// NVL(a, b): a unless it is NULL. The look-ups' default texts rely on it.
void sqliteNvl(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    // The function is registered with exactly two arguments, so argv[1] is always there.
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

sqlite3 *sqliteHandle(const QSqlDatabase &db) {
    const QVariant v = db.driver()->handle();
    // The driver hands its native handle over as a QVariant; the cast below is valid only for this
    // exact type name.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

void exec(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw Error(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

// Reads go through a mapping of the file instead of a copy of each page,
// and the page cache holds the whole database up to a bound per connection.
void tuneSqliteReads(QSqlDatabase &db) {
    constexpr qint64 mmapBytes = qint64(1) << 30;
    constexpr qint64 mostCacheKiB = 64 * 1024;
    const qint64 fileKiB = QFileInfo(db.databaseName()).size() / 1024;
    const qint64 cacheKiB = std::clamp(fileKiB + fileKiB / 8, qint64(2048), mostCacheKiB);
    exec(db, QStringLiteral("PRAGMA mmap_size = %1").arg(mmapBytes));
    exec(db, QStringLiteral("PRAGMA cache_size = -%1").arg(cacheKiB));
}

void setUpSqlite(QSqlDatabase &db) {
    exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    tuneSqliteReads(db);
    // WAL lets the server's connections read while one of them writes.
    exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
    sqlite3 *h = sqliteHandle(db);
    if (!h || sqlite3_create_function_v2(h, "NVL", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqliteNvl,
                                         nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(QStringLiteral("Não foi possível registrar NVL no SQLite."));
}

void setUpPostgres(QSqlDatabase &db) {
    // QPSQL sends timestamps in UTC: the session must convert them back to
    // this process's local time, whatever the server's own zone is.
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // The zone name is placed inside a quoted SQL literal, so only names made of these characters,
    // which exclude the quote, are used.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_/+-]+$"));
    if (!zone.isEmpty() && safe.match(zone).hasMatch()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SET TIME ZONE '%1'").arg(zone)))
            return;
    }
    // Reached when the zone name is empty, does not match, or is refused by the server. The
    // session then gets the current offset as a fixed number of seconds, such as -10800 for three
    // hours behind UTC.
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    exec(db, QStringLiteral("SET TIME ZONE INTERVAL '%1 seconds'").arg(offset));
}

} // namespace

DbSettings parseDbUrl(const QString &url) {
    DbSettings s;
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    // Covers both a missing colon (-1) and an empty scheme (0).
    if (colon <= 0)
        badUrl({}, QStringLiteral("falta o tipo (sqlite:, postgresql:// ou firebird://)"));
    const QString scheme = url.left(colon).toLower();
    const bool network = scheme == QLatin1String("postgresql") || scheme == QLatin1String("postgres") ||
                         scheme == QLatin1String("firebird");
    if (!network && scheme != QLatin1String("sqlite"))
        badUrl({}, QStringLiteral("tipo desconhecido (use sqlite:, postgresql:// ou firebird://)"));
    const QString shownScheme = scheme == QLatin1String("postgres") ? QStringLiteral("postgresql") : scheme;
    // Parameters are how drivers take a password ("?password="): no form of
    // them is taken, so no secret can ride in the address.
    if (url.contains(QLatin1Char('?')) || url.contains(QLatin1Char('#')))
        badUrl(shownScheme, QStringLiteral("o endereço não aceita parâmetros; a senha vem de EST_DB_PASSWORD "
                                           "ou do arquivo de configuração"));
    QString rest = url.mid(colon + 1);
    if (!network) {
        s.engine = DbEngine::SQLite;
        s.database = rest.startsWith(QLatin1String("//")) ? rest.mid(2) : rest;
        if (s.database.isEmpty())
            badUrl(shownScheme, QStringLiteral("falta o arquivo"));
        s.password = qEnvironmentVariable("EST_DB_PASSWORD");
        return s;
    }
    s.engine = scheme == QLatin1String("firebird") ? DbEngine::Firebird : DbEngine::PostgreSQL;
    if (!rest.startsWith(QLatin1String("//")))
        badUrl(shownScheme, QStringLiteral("esperado // após o tipo"));
    rest = rest.mid(2);
    // "user:secret@" before the server, whatever the secret holds ('/' too).
    static const QRegularExpression credentials(QStringLiteral("^[^@/]*:[^@]*@"));
    // This must run before the split at the first slash: in "user:a/b@host/db" that split would
    // leave "user:a" as the server and carry part of the secret into the database name. In
    // "user@host:3050/db" the colon comes after the @, so the port is not mistaken for a secret.
    if (credentials.match(rest).hasMatch())
        badUrl(shownScheme, QStringLiteral("a senha não pode vir no endereço; use EST_DB_PASSWORD "
                                           "ou o arquivo de configuração"));
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        badUrl(shownScheme, QStringLiteral("falta o banco"));
    QString authority = rest.left(slash);
    // One slash separates the server from the database; a Firebird path
    // that is absolute keeps its own leading slash ("...:3050//tmp/x.fdb").
    s.database = rest.mid(slash + 1);
    // Taking the last @ lets a user name contain one: "a@b@srv" gives user "a@b" and host "srv".
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        s.user = authority.left(at);
        authority = authority.mid(at + 1);
    }
    // Without a colon the port stays 0, which openDatabase passes on as "not set".
    const qsizetype portSep = authority.lastIndexOf(QLatin1Char(':'));
    if (portSep >= 0) {
        bool ok = false;
        s.port = authority.mid(portSep + 1).toInt(&ok);
        if (!ok || s.port <= 0 || s.port > 65535)
            badUrl(shownScheme, QStringLiteral("porta inválida"));
        authority = authority.left(portSep);
    }
    s.host = authority;
    if (s.host.isEmpty() || s.database.isEmpty())
        badUrl(shownScheme, QStringLiteral("falta o servidor ou o banco"));
    s.password = qEnvironmentVariable("EST_DB_PASSWORD");
    return s;
}

// The password is left out, and the port appears only when one was given.
QString describe(const DbSettings &s) {
    if (s.engine == DbEngine::SQLite)
        return QStringLiteral("sqlite:%1").arg(shownName(s.database));
    QString server = shownName(s.host);
    if (s.port > 0)
        server += QStringLiteral(":%1").arg(s.port);
    const QString user = s.user.isEmpty() ? QString() : shownName(s.user) + QLatin1Char('@');
    return QStringLiteral("%1://%2%3/%4").arg(engineScheme(s.engine), user, server, shownName(s.database));
}

Dialect dialectOf(DbEngine engine) {
    // SQLite and PostgreSQL both take the default Oracle text; only Firebird has its own.
    return engine == DbEngine::Firebird ? Dialect::InterBase : Dialect::Oracle;
}

Dialect dialectOf(const QSqlDatabase &db) {
    return dialectOf(engineOf(db));
}

DbEngine engineOf(const QSqlDatabase &db) {
    const QString driver = db.driverName();
    if (driver == QLatin1String("QIBASE"))
        return DbEngine::Firebird;
    if (driver == QLatin1String("QPSQL"))
        return DbEngine::PostgreSQL;
    // Any driver other than the two above counts as SQLite, including that of an invalid
    // connection.
    return DbEngine::SQLite;
}

QSqlDatabase openDatabase(const DbSettings &s, const QString &connectionName) {
    // Indexed by the enum's value, so the order must match the declaration of DbEngine.
    static const char *const drivers[] = {"QSQLITE", "QPSQL", "QIBASE"};
    const QString driver = QLatin1String(drivers[int(s.engine)]);
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase old = QSqlDatabase::database(connectionName, false);
        old.close();
        if (old.driverName() != driver) {
            // Qt expects no live QSqlDatabase copy when a connection is removed, so this one is
            // released first.
            old = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
        }
    }
    // The false argument keeps the look-up from opening the connection with its old settings
    // before the new ones are in place.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(driver, connectionName);
    if (!db.isValid())
        throw Error(QStringLiteral("Driver %1 indisponível.").arg(driver));
    db.setDatabaseName(s.database);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setHostName(s.host);
    // QIBASE builds "host/port:path" and breaks on port 0.
    db.setPort(s.port > 0 ? s.port : -1);
    // Each driver has its own option syntax: the SQLite wait for a lock is in milliseconds, the
    // PostgreSQL connection timeout in seconds, and Firebird is told to exchange text as UTF-8.
    switch (s.engine) {
    case DbEngine::SQLite:
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        break;
    case DbEngine::PostgreSQL:
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        break;
    case DbEngine::Firebird:
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        break;
    }
    if (!db.open()) {
        // Drivers quote the names they were given; show those as describe() does.
        QString why = db.lastError().text();
        // Empty names are skipped because replacing an empty string would match at every position
        // of the message.
        for (const QString *name : {&s.database, &s.user})
            if (!name->isEmpty())
                why.replace(*name, shownName(*name));
        throw Error(QStringLiteral("Não foi possível abrir o banco %1: %2").arg(describe(s), why));
    }
    try {
        if (s.engine == DbEngine::SQLite)
            setUpSqlite(db);
        else if (s.engine == DbEngine::PostgreSQL)
            setUpPostgres(db);
    } catch (...) {
        // A connection whose setup failed is closed before the error goes on, so it does not stay
        // open under its name half prepared.
        db.close();
        throw;
    }
    return db;
}

} // namespace est
