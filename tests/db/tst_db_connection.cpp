// Database URLs and what each engine's connection sets up when it opens.
#include "data/errors.h"
#include "db/connection.h"
#include "db_engines.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace est;

Q_DECLARE_METATYPE(est::DbEngine)

class TstDbConnection : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { m_engines.dropAll(); }
    void parseUrl_data();
    void parseUrl();
    void badUrl_data();
    void badUrl();
    void passwordFromEnvironmentOnly();
    void sqliteSetUp();
    void nvlWithNullParameter_data();
    void nvlWithNullParameter();
    void openFailureNamesNoPassword();

private:
    test::DbEngines m_engines;
};

void TstDbConnection::parseUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("described");
    QTest::newRow("sqlite:file") << "sqlite:/var/lib/est/est.db" << DbEngine::SQLite << ""
                                 << "" << 0 << "/var/lib/est/est.db"
                                 << "sqlite:/var/lib/est/est.db";
    QTest::newRow("sqlite:relative") << "sqlite:demo.db" << DbEngine::SQLite << ""
                                     << "" << 0 << "demo.db"
                                     << "sqlite:demo.db";
    QTest::newRow("postgresql:full") << "postgresql://est@127.0.0.1:5433/estoque" << DbEngine::PostgreSQL
                                     << "est"
                                     << "127.0.0.1" << 5433 << "estoque"
                                     << "postgresql://est@127.0.0.1:5433/estoque";
    QTest::newRow("postgresql:noport") << "postgres://est@db.local/estoque" << DbEngine::PostgreSQL << "est"
                                       << "db.local" << 0 << "estoque"
                                       << "postgresql://est@db.local/estoque";
    QTest::newRow("firebird:absolute")
        << "firebird://SYSDBA@127.0.0.1:3050//srv/fb/est.fdb" << DbEngine::Firebird << "SYSDBA"
        << "127.0.0.1" << 3050 << "/srv/fb/est.fdb"
        << "firebird://SYSDBA@127.0.0.1:3050//srv/fb/est.fdb";
    QTest::newRow("firebird:alias") << "firebird://SYSDBA@fbhost/estoque" << DbEngine::Firebird << "SYSDBA"
                                    << "fbhost" << 0 << "estoque"
                                    << "firebird://SYSDBA@fbhost/estoque";
    QTest::newRow("postgresql:control characters shown as ?")
        << "postgresql://est@db.local/est\x1b[2J\r" << DbEngine::PostgreSQL << "est"
        << "db.local" << 0 << "est\x1b[2J\r"
        << "postgresql://est@db.local/est?[2J?";
    QTest::newRow("sqlite:long name cut")
        << "sqlite:" + QString(200, QLatin1Char('a')) << DbEngine::SQLite << "" << "" << 0 << QString(200, QLatin1Char('a'))
        << "sqlite:" + QString(120, QLatin1Char('a')) + QChar(0x2026);
}

void TstDbConnection::parseUrl() {
    QFETCH(QString, url);
    QFETCH(DbEngine, engine);
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, described);
    DbSettings s;
    EST_NO_THROW(s = parseDbUrl(url));
    QCOMPARE(s.engine, engine);
    QCOMPARE(s.user, user);
    QCOMPARE(s.host, host);
    QCOMPARE(s.port, port);
    QCOMPARE(s.database, database);
    QCOMPARE(describe(s), described);
    QCOMPARE(dialectOf(s.engine), engine == DbEngine::Firebird ? Dialect::InterBase : Dialect::Oracle);
}

void TstDbConnection::badUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("empty") << "";
    QTest::newRow("unknown engine") << "mysql://u@h:1/d";
    QTest::newRow("sqlite without file") << "sqlite:";
    QTest::newRow("password in url") << "postgresql://est:segredo@127.0.0.1:5432/est";
    QTest::newRow("password with a slash") << "postgresql://est:se/gredo@127.0.0.1:5432/est";
    QTest::newRow("password with a slash and an at") << "firebird://SYSDBA:a@b/segredo@127.0.0.1:3050//x.fdb";
    QTest::newRow("password parameter") << "postgresql://est@127.0.0.1:5432/est?password=segredo";
    QTest::newRow("parameter on firebird") << "firebird://SYSDBA@127.0.0.1:3050//x.fdb?password=segredo";
    QTest::newRow("parameter on sqlite") << "sqlite:x.db?password=segredo";
    QTest::newRow("fragment") << "postgresql://est@127.0.0.1:5432/est#segredo";
    QTest::newRow("no database") << "postgresql://est@127.0.0.1:5432";
    QTest::newRow("bad port") << "firebird://SYSDBA@127.0.0.1:porta//x.fdb";
    QTest::newRow("port out of range") << "postgresql://est@127.0.0.1:70000/est";
    QTest::newRow("no host") << "postgresql://est@:5432/est";
}

void TstDbConnection::badUrl() {
    QFETCH(QString, url);
    try {
        parseDbUrl(url);
        QFAIL("accepted");
    } catch (const Error &e) {
        // The refusal says what is wrong, never repeating the URL or a secret put in it.
        QVERIFY2(!e.message().contains(QLatin1String("segredo")), qPrintable(e.message()));
        QVERIFY2(url.isEmpty() || !e.message().contains(url), qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(QStringLiteral("Endereço de banco de dados")), qPrintable(e.message()));
    }
}

void TstDbConnection::passwordFromEnvironmentOnly() {
    qputenv("EST_DB_PASSWORD", "s3gr3d0");
    const DbSettings s = parseDbUrl(QStringLiteral("postgresql://est@127.0.0.1:5432/est"));
    qunsetenv("EST_DB_PASSWORD");
    QCOMPARE(s.password, QStringLiteral("s3gr3d0"));
    QVERIFY(!describe(s).contains(QLatin1String("s3gr3d0")));
    QVERIFY(parseDbUrl(QStringLiteral("sqlite:x.db")).password.isEmpty());
}

void TstDbConnection::sqliteSetUp() {
    QTemporaryDir dir;
    DbSettings s;
    s.database = dir.filePath(QStringLiteral("t.db"));
    {
        QSqlDatabase db;
        EST_NO_THROW(db = openDatabase(s, QStringLiteral("setup")));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        QVERIFY(q.exec(QStringLiteral("PRAGMA foreign_keys")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE P (K TEXT PRIMARY KEY)")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE C (K TEXT REFERENCES P (K))")));
        QVERIFY2(!q.exec(QStringLiteral("INSERT INTO C VALUES ('x')")), "foreign keys not enforced");
        QVERIFY(q.exec(QStringLiteral("SELECT NVL(NULL, 'b'), NVL('a', 'b'), NVL(NULL, NULL)")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("b"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("a"));
        QVERIFY(q.value(2).isNull());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
}

void TstDbConnection::nvlWithNullParameter_data() {
    QTest::addColumn<QString>("engine");
    for (const QString &e : test::engineNames())
        QTest::newRow(qPrintable(e)) << e;
}

// A null text parameter, prepared by the server, takes the column's type.
void TstDbConnection::nvlWithNullParameter() {
    QFETCH(QString, engine);
    ENGINE_DB(db, m_engines, engine, true);
    const QString sql =
        engine == QLatin1String("firebird")
            ? QStringLiteral("SELECT COUNT(*) FROM FILIAL, PARAM(?) P_CDFILIAL "
                             "WHERE (CDFILIAL = NVLSTR(P_CDFILIAL.PARAM, CDFILIAL))")
            : QStringLiteral("SELECT COUNT(*) FROM FILIAL WHERE (CDFILIAL = NVL(?, CDFILIAL))");
    for (const QVariant &v :
         {QVariant(QMetaType::fromType<QString>()), QVariant(), QVariant(QStringLiteral("0002"))}) {
        QSqlQuery q(db);
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        q.bindValue(0, v);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toInt(), v.isNull() ? 3 : 1);
    }
}

void TstDbConnection::openFailureNamesNoPassword() {
    DbSettings s;
    s.engine = DbEngine::PostgreSQL;
    s.host = QStringLiteral("127.0.0.1");
    s.port = 1; // nothing listens there
    s.database = QStringLiteral("est\x1b]0;title\x07");
    s.user = QStringLiteral("est");
    s.password = QStringLiteral("n40-ap4r3c3");
    try {
        openDatabase(s, QStringLiteral("refused"));
        QFAIL("opened a server that is not there");
    } catch (const Error &e) {
        QVERIFY(e.message().contains(QLatin1String("127.0.0.1:1")));
        QVERIFY(!e.message().contains(s.password));
        QVERIFY2(!e.message().contains(QChar(0x1b)), qPrintable(e.message())); // names shown, not echoed
    }
    QSqlDatabase::removeDatabase(QStringLiteral("refused"));
}

QTEST_GUILESS_MAIN(TstDbConnection)
#include "tst_db_connection.moc"
