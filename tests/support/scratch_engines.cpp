/*
 * Creates and drops throwaway databases on SQLite, PostgreSQL and Firebird. scratchServer() reads
 * the server's settings from the environment, and createScratchDatabase() returns a copy of them
 * that points at a newly named database. That copy is what scratchUrl() and dropScratchDatabase()
 * take later. SQLite needs only a file name, PostgreSQL goes through an administrative session and
 * Firebird through a script for isql-fb. Failures of the servers or tools are thrown as Error.
 */
#include "support/scratch_engines.h"

#include "data/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

namespace est {

namespace {

// The tag "Fix-Ture" in process 4242 with random value 0x1a2b gives "est_fixture_4242_00001a2b".
// Only lower-case letters, digits and underscores remain, so the name can stand unquoted in SQL
// and matches the pattern that dropScratchDatabase() demands. The tag is cut to 20 characters to
// keep the name short.
QString uniqueName(const QString &tag) {
    QString t = tag.toLower();
    t.remove(QRegularExpression(QStringLiteral("[^a-z0-9_]")));
    return QStringLiteral("est_%1_%2_%3")
        .arg(t.left(20))
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// An administrative session on the server's own database, closed on scope exit.
class AdminSession {
public:
    // The UUID gives each session its own connection name; reusing a name would replace the
    // connection already registered under it.
    explicit AdminSession(const DbSettings &s)
        : m_name(QStringLiteral("est-admin-") + QUuid::createUuid().toString()) {
        m_db = openDatabase(s, m_name);
    }
    ~AdminSession() {
        m_db.close();
        // m_db is itself a handle to the connection, so it is emptied first; otherwise Qt would
        // report the connection as still in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Makes an SQL string literal by doubling the quotes inside: a'b becomes 'a''b'.
QString quoted(const QString &s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Host "db", port 3051 and database "/data/x.fdb" give "db/3051:/data/x.fdb"; with port 0 the
// "/3051" is left out.
QString firebirdTarget(const DbSettings &s) {
    QString t = s.host;
    if (s.port > 0)
        t += QStringLiteral("/%1").arg(s.port);
    return t + QLatin1Char(':') + s.database;
}

// The script goes in through standard input, so the password in it does not show among the
// program's arguments.
void runIsql(const QString &script) {
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        throw Error(QStringLiteral("isql-fb não encontrado."));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited FIREBIRD would point isql-fb at another installation root.
    env.remove(QStringLiteral("FIREBIRD"));
    p.setProcessEnvironment(env);
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-b")});
    if (!p.waitForStarted(10000))
        throw Error(QStringLiteral("isql-fb não iniciou."));
    p.write(script.toUtf8());
    // isql-fb reads until its input ends; with the channel left open it would wait for more until
    // the 60 seconds run out.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        throw Error(QStringLiteral("isql-fb não terminou."));
    }
    const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    // With -b the tool stops at the first error. Text on standard error counts as a failure even
    // when the exit code is 0.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !err.isEmpty())
        throw Error(QStringLiteral("isql-fb: %1").arg(err));
}

struct ServerVariables {
    const char *url;
    const char *password;
};

// The variables of a server engine; nullptr for any other name.
const ServerVariables *serverVariables(const QString &engine) {
    static const ServerVariables pg{"EST_TEST_PG_URL", "EST_TEST_PG_PASSWORD"};
    static const ServerVariables fb{"EST_TEST_FB_URL", "EST_TEST_FB_PASSWORD"};
    if (engine == QLatin1String("postgresql"))
        return &pg;
    if (engine == QLatin1String("firebird"))
        return &fb;
    return nullptr;
}

} // namespace

QStringList scratchEngines() {
    QStringList engines{QStringLiteral("sqlite")};
    // The result of serverVariables() is used unchecked, so a name added to this list needs an
    // entry there as well.
    for (const QString &e : {QStringLiteral("postgresql"), QStringLiteral("firebird")})
        if (!qEnvironmentVariableIsEmpty(serverVariables(e)->url))
            engines << e;
    return engines;
}

DbSettings scratchServer(const QString &engine) {
    DbSettings server;
    if (engine == QLatin1String("sqlite"))
        return server;
    const ServerVariables *vars = serverVariables(engine);
    if (!vars)
        throw Error(QStringLiteral("unknown database engine: %1").arg(engine));
    const QString url = qEnvironmentVariable(vars->url);
    if (url.isEmpty())
        throw Error(QStringLiteral("%1 not set: no %2 server here (scripts/test.sh starts one)")
                        .arg(QLatin1String(vars->url), engine));
    server = parseDbUrl(url);
    // Set after parsing, because the password comes from its own variable and not from the URL.
    server.password = qEnvironmentVariable(vars->password);
    return server;
}

DbSettings createScratchDatabase(const DbSettings &server, const QString &tag) {
    DbSettings s = server;
    const QString name = uniqueName(tag);
    switch (server.engine) {
    case DbEngine::SQLite:
        // Only the path is chosen here; SQLite creates the file when it is first opened.
        s.database = QDir(QDir::tempPath()).filePath(name + QStringLiteral(".db"));
        QFile::remove(s.database);
        break;
    case DbEngine::PostgreSQL: {
        AdminSession admin(server);
        // CREATE DATABASE takes no parameters; the name is our own.
        for (int attempt = 0;; ++attempt) {
            QSqlQuery q(admin.db());
            if (q.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
                break;
            // Parallel runs copying the template at once may collide; try again.
            if (attempt >= 20)
                throw Error(QStringLiteral("CREATE DATABASE: %1").arg(q.lastError().text()));
            // The pause grows from 100 ms to 1050 ms over 20 waits, about 11.5 seconds in all,
            // before the 21st failure is thrown.
            QThread::msleep(100 + 50 * attempt);
        }
        s.database = name;
        break;
    }
    case DbEngine::Firebird:
        // Set before the script is built, since firebirdTarget(s) reads it. The file lands in the
        // folder of the server's configured database.
        s.database = QFileInfo(server.database).dir().filePath(name + QStringLiteral(".fdb"));
        runIsql(QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 DEFAULT CHARACTER SET UTF8;\n")
                    .arg(quoted(firebirdTarget(s)), quoted(s.user), quoted(s.password)));
        break;
    }
    return s;
}

void dropScratchDatabase(const DbSettings &scratch) {
    switch (scratch.engine) {
    case DbEngine::SQLite:
        // The empty suffix is the database itself; the others are the companion files SQLite may
        // leave beside it. A file that does not exist is simply passed over.
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(scratch.database + QLatin1String(suffix));
        break;
    case DbEngine::PostgreSQL: {
        // The name goes into the DROP statement as it is, so one without the est_ prefix, such as
        // "empresa", is refused before a connection is opened.
        static const QRegularExpression ours(QStringLiteral("^est_[a-z0-9_]+$"));
        if (!ours.match(scratch.database).hasMatch())
            throw Error(
                QStringLiteral("Só bancos temporários podem ser removidos: %1").arg(scratch.database));
        DbSettings admin = scratch;
        // PostgreSQL cannot drop the database a session is connected to, so the session uses
        // another one.
        admin.database = QStringLiteral("postgres");
        AdminSession session(admin);
        QSqlQuery q(session.db());
        // FORCE ends sessions that are still connected, which would otherwise block the drop.
        if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(scratch.database)))
            throw Error(QStringLiteral("DROP DATABASE: %1").arg(q.lastError().text()));
        break;
    }
    case DbEngine::Firebird:
        // Firebird's DROP DATABASE removes the database of the current connection, hence the
        // CONNECT before it.
        runIsql(QStringLiteral("CONNECT %1 USER %2 PASSWORD %3;\nDROP DATABASE;\n")
                    .arg(quoted(firebirdTarget(scratch)), quoted(scratch.user), quoted(scratch.password)));
        break;
    }
}

// The password is left out, so callers have to pass it separately. A port of 0 adds nothing, while
// 5433 adds ":5433" after the host.
QString scratchUrl(const DbSettings &scratch) {
    if (scratch.engine == DbEngine::SQLite)
        return QStringLiteral("sqlite:%1").arg(scratch.database);
    const QString scheme =
        scratch.engine == DbEngine::Firebird ? QStringLiteral("firebird") : QStringLiteral("postgresql");
    const QString port = scratch.port > 0 ? QStringLiteral(":%1").arg(scratch.port) : QString();
    return QStringLiteral("%1://%2@%3%4/%5").arg(scheme, scratch.user, scratch.host, port, scratch.database);
}

} // namespace est
