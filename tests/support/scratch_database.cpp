#include "support/scratch_database.h"

#include "data/errors.h"
#include "db/connection.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace est::test {

namespace {

QString uniqueName() {
    static QAtomicInt counter;
    return QStringLiteral("est_t%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->bounded(1000000));
}

// Runs statements through Firebird's isql; the password goes on standard input only.
QString runIsql(const QString &script) {
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    if (!isql.waitForStarted(10000))
        return QStringLiteral("isql-fb não pôde ser iniciado");
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000))
        return QStringLiteral("isql-fb não terminou");
    const QString out = QString::fromUtf8(isql.readAll()).trimmed();
    if (isql.exitCode() != 0 || !out.isEmpty())
        return out.isEmpty() ? QStringLiteral("isql-fb terminou com código %1").arg(isql.exitCode()) : out;
    return {};
}

QString sqlQuoted(const QString &s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

QStringList availableEngines() {
    QStringList engines{QStringLiteral("sqlite")};
    if (!qEnvironmentVariableIsEmpty("EST_TEST_PG_URL"))
        engines << QStringLiteral("postgresql");
    if (!qEnvironmentVariableIsEmpty("EST_TEST_FB_URL"))
        engines << QStringLiteral("firebird");
    return engines;
}

void addEngineRows() {
    QTest::addColumn<QString>("engine");
    for (const QString &e : availableEngines())
        QTest::newRow(qPrintable(e)) << e;
}

ScratchDatabase::ScratchDatabase(const QString &engine) : m_engine(engine) {
    if (engine == QLatin1String("sqlite")) {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid()) {
            m_error = QStringLiteral("sem pasta temporária: %1").arg(m_dir->errorString());
            return;
        }
        m_url = QStringLiteral("sqlite:%1").arg(m_dir->filePath(QStringLiteral("est.db")));
        return;
    }
    if (engine == QLatin1String("postgresql")) {
        const QString base = qEnvironmentVariable("EST_TEST_PG_URL");
        if (base.isEmpty()) {
            m_error = QStringLiteral("EST_TEST_PG_URL não definida");
            return;
        }
        m_password = qEnvironmentVariable("EST_TEST_PG_PASSWORD");
        DbSettings s;
        try {
            s = parseDbUrl(base);
        } catch (const Error &e) {
            m_error = e.message();
            return;
        }
        s.password = m_password;
        m_name = uniqueName();
        m_server = base;
        const QString conn = m_name + QStringLiteral("_admin");
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
            admin.setHostName(s.host);
            admin.setPort(s.port);
            admin.setDatabaseName(s.database);
            admin.setUserName(s.user);
            admin.setPassword(s.password);
            if (!admin.open()) {
                m_error = admin.lastError().text();
            } else {
                QSqlQuery q(admin);
                if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(m_name)))
                    m_error = q.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(conn);
        if (m_error.isEmpty())
            m_url = QStringLiteral("postgresql://%1@%2:%3/%4").arg(s.user, s.host).arg(s.port).arg(m_name);
        else
            m_name.clear();
        return;
    }
    if (engine == QLatin1String("firebird")) {
        const QString base = qEnvironmentVariable("EST_TEST_FB_URL");
        if (base.isEmpty()) {
            m_error = QStringLiteral("EST_TEST_FB_URL não definida");
            return;
        }
        m_password = qEnvironmentVariable("EST_TEST_FB_PASSWORD");
        DbSettings s;
        try {
            s = parseDbUrl(base);
        } catch (const Error &e) {
            m_error = e.message();
            return;
        }
        const QString path = QFileInfo(s.database).absoluteDir().filePath(uniqueName() + QStringLiteral(".fdb"));
        m_server = QStringLiteral("%1/%2").arg(s.host).arg(s.port);
        m_error = runIsql(QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 DEFAULT CHARACTER SET UTF8;\n")
                              .arg(sqlQuoted(m_server + QLatin1Char(':') + path), sqlQuoted(s.user), sqlQuoted(m_password)));
        if (m_error.isEmpty()) {
            m_name = path;
            m_url = QStringLiteral("firebird://%1@%2:%3/%4").arg(s.user, s.host).arg(s.port).arg(path);
        }
        m_user = s.user;
        return;
    }
    m_error = QStringLiteral("motor de banco desconhecido: %1").arg(engine);
}

ScratchDatabase::~ScratchDatabase() {
    if (m_name.isEmpty())
        return;
    if (m_engine == QLatin1String("postgresql")) {
        DbSettings s = parseDbUrl(m_server);
        const QString conn = m_name + QStringLiteral("_drop");
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
            admin.setHostName(s.host);
            admin.setPort(s.port);
            admin.setDatabaseName(s.database);
            admin.setUserName(s.user);
            admin.setPassword(m_password);
            if (admin.open())
                QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        }
        QSqlDatabase::removeDatabase(conn);
    } else if (m_engine == QLatin1String("firebird")) {
        runIsql(QStringLiteral("CONNECT %1 USER %2 PASSWORD %3;\nDROP DATABASE;\n")
                    .arg(sqlQuoted(m_server + QLatin1Char(':') + m_name), sqlQuoted(m_user), sqlQuoted(m_password)));
    }
}

} // namespace est::test
