// The demo data loads on every engine and reads back the same; it holds the
// cases the screens tell apart; the volume generator fills a branch.
#include "data/errors.h"
#include "db/demo_data.h"
#include "db/schema.h"
#include "db/schema_catalog.h"
#include "support/scratch_engines.h"
#include "db/sql_columns.h"
#include "support/volume_generator.h"
#include "db_engines.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace est;

namespace {

int scalar(QSqlDatabase &db, const QString &sql, const QVariantList &args = {}) {
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw Error(q.lastError().text());
    for (int i = 0; i < args.size(); ++i)
        q.bindValue(i, args[i]);
    if (!q.exec() || !q.next())
        throw Error(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
    return q.value(0).toInt();
}

Packet dump(QSqlDatabase &db, const SchemaTable &t) {
    QSqlQuery q(db);
    const QString order =
        (t.primaryKey.isEmpty() ? QStringList{t.columns[0].name} : t.primaryKey).join(u", ");
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t.name, order)))
        throw Error(q.lastError().text());
    return readPacket(q);
}

bool validCnpj(const QString &n) {
    if (n.size() != 14)
        return false;
    auto digit = [&](int len) {
        static const int w[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        int s = 0;
        for (int i = 0; i < len; ++i)
            s += n[i].digitValue() * w[13 - len + i];
        return s % 11 < 2 ? 0 : 11 - s % 11;
    };
    return digit(12) == n[12].digitValue() && digit(13) == n[13].digitValue();
}

bool validCpf(const QString &n) {
    if (n.size() != 11)
        return false;
    auto digit = [&](int len) {
        int s = 0;
        for (int i = 0; i < len; ++i)
            s += n[i].digitValue() * (len + 1 - i);
        return s * 10 % 11 % 10;
    };
    return digit(9) == n[9].digitValue() && digit(10) == n[10].digitValue();
}

} // namespace

class TstDbDemo : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { m_engines.dropAll(); }
    void demoValues_data();
    void demoValues();
    void loadsTheFile_data();
    void loadsTheFile();
    void registrationsAreValid();
    void cases_data();
    void cases();
    void initDemoIfEmpty_data();
    void initDemoIfEmpty();
    void unfinishedSetUpIsRedone_data() { initDemoIfEmpty_data(); }
    void unfinishedSetUpIsRedone();
    void volume_data();
    void volume();

private:
    test::DbEngines m_engines;
};

void TstDbDemo::demoValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("date") << "@-3" << int(FieldKind::DateTime)
                          << QVariant(QDateTime(QDate(2026, 11, 28), QTime(0, 0)));
    QTest::newRow("date and time") << "@+2 10:30" << int(FieldKind::DateTime)
                                   << QVariant(QDateTime(QDate(2026, 12, 3), QTime(10, 30)));
    QTest::newRow("blank text") << " " << int(FieldKind::String) << QVariant(QStringLiteral(" "));
    QTest::newRow("empty text") << "" << int(FieldKind::String) << QVariant(QString(""));
    QTest::newRow("code with zeros") << "0001" << int(FieldKind::String) << QVariant(QStringLiteral("0001"));
    QTest::newRow("float") << "33.34" << int(FieldKind::Float) << QVariant(33.34);
    QTest::newRow("integer") << "2026" << int(FieldKind::Integer) << QVariant(qlonglong(2026));
}

void TstDbDemo::demoValues() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QCOMPARE(demoValue(text, FieldKind(kind)), value);
    QVERIFY(demoValue(QStringLiteral("\\N"), FieldKind(kind)).isNull());
    if (FieldKind(kind) != FieldKind::String)
        QVERIFY_THROWS_EXCEPTION(Error, demoValue(QStringLiteral("x1"), FieldKind(kind)));
}

void TstDbDemo::loadsTheFile_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("table");
    for (const QString &e : test::engineNames())
        for (const DemoTable &t : demoData())
            QTest::newRow(qPrintable(e + QLatin1Char(':') + t.name)) << e << t.name;
}

// Every row of the file is there, and reads back as SQLite reads it.
void TstDbDemo::loadsTheFile() {
    QFETCH(QString, engine);
    QFETCH(QString, table);
    ENGINE_DB(db, m_engines, engine, true);
    int rows = 0;
    for (const DemoTable &t : demoData())
        if (t.name == table)
            rows = int(t.rows.size());
    QVERIFY(rows > 0);
    const SchemaTable *t = schemaCatalog(DbEngine::SQLite).table(table);
    Packet p;
    EST_NO_THROW(p = dump(db, *t));
    QCOMPARE(p.rows.size(), rows);
    QCOMPARE(p.fields.size(), t->columns.size());
    for (int i = 0; i < p.fields.size(); ++i) {
        QCOMPARE(p.fields[i].name, t->columns[i].name);
        QCOMPARE(p.fields[i].kind, t->columns[i].kind);
    }
    if (engine != QLatin1String("sqlite")) {
        ENGINE_DB(ref, m_engines, QStringLiteral("sqlite"), true);
        Packet r;
        EST_NO_THROW(r = dump(ref, *t));
        for (int i = 0; i < rows; ++i)
            QCOMPARE(p.rows[i], r.rows[i]);
    }
}

void TstDbDemo::registrationsAreValid() {
    ENGINE_DB(db, m_engines, QStringLiteral("sqlite"), true);
    for (const char *sql : {"SELECT IDTPIJURFORN, NRINSJURFORN FROM FORNECEDOR",
                            "SELECT IDTPIJURCLIE, NRINSJURCLIE FROM CLIENTE",
                            "SELECT IDTPIJURFILI, NRINSJURFILI FROM FILIAL"}) {
        QSqlQuery q(db);
        QVERIFY(q.exec(QLatin1String(sql)));
        while (q.next()) {
            const QString kind = q.value(0).toString(), number = q.value(1).toString();
            QVERIFY2(kind == QLatin1String("J") ? validCnpj(number) : validCpf(number), qPrintable(number));
        }
    }
}

void TstDbDemo::cases_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<int>("count");
    const QString entries = QStringLiteral("SELECT COUNT(*) FROM LANCESTQ WHERE CDFILIAL = ? AND ");
    struct C {
        const char *tag;
        QString sql;
        QVariantList args;
        int count; // -1: at least one
    };
    const QList<C> all = {
        {"branches", QStringLiteral("SELECT COUNT(*) FROM FILIAL"), {}, 3},
        {"stock kept by 0001 and 0002 only",
         QStringLiteral(
             "SELECT COUNT(*) FROM PARAMESTOQUE WHERE IDENTRSAIDOP = 'E' AND CDTIPOOPER = '10' AND "
             "IDCTRLESTQ = 'S'"),
         {},
         2},
        {"installments A, M and N",
         QStringLiteral("SELECT COUNT(DISTINCT IDTRATAVENC) FROM PARAMESTOQUE WHERE "
                        "CDTIPOOPER = '10'"),
         {},
         3},
        {"negative stock permitted",
         QStringLiteral("SELECT COUNT(*) FROM PARAMESTOQUE WHERE IDPERMESTNEG = 'S'"),
         {},
         -1},
        {"inactive supplier",
         QStringLiteral("SELECT COUNT(*) FROM FORNECEDOR WHERE IDSITUCADA = 'I'"),
         {},
         1},
        {"supplier without payment form",
         QStringLiteral("SELECT COUNT(*) FROM FORNECEDOR WHERE IDTPFORPGTFO IS NULL"),
         {},
         1},
        {"three-level tree, six-character codes",
         QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE CDNVPRODUTO = '3' AND CDARVPROD LIKE '______'"),
         {},
         12},
        {"product inactive for a branch",
         QStringLiteral("SELECT COUNT(*) FROM PRODFILI WHERE IDPRODATIV = 'I'"),
         {},
         1},
        {"warehouse closed to DEMO",
         QStringLiteral("SELECT COUNT(*) FROM OPERALMOX WHERE CDOPERADOR = 'DEMO' AND IDACESSO = 'N'"),
         {},
         1},
        {"location closed to DEMO",
         QStringLiteral("SELECT COUNT(*) FROM OPERLOCAL WHERE CDOPERADOR = 'DEMO' AND IDACESSO = 'N'"),
         {},
         1},
        {"pending inventory",
         QStringLiteral("SELECT COUNT(*) FROM INVENTARIO WHERE IDSITUINVENT = 'P'"),
         {},
         1},
        {"day closing", QStringLiteral("SELECT COUNT(*) FROM FECHAMENTO"), {}, -1},
        {"open purchase analysis",
         QStringLiteral("SELECT COUNT(*) FROM AUDITORIA A, ITAUDITORIA I WHERE "
                        "A.CDFILIAL = I.CDFILIAL AND A.NRAUDITORIA = I.NRAUDITORIA AND "
                        "A.IDSITUAUDIT = 'P'"),
         {},
         -1},
        {"budget above its warning share",
         QStringLiteral(
             "SELECT COUNT(*) FROM ORCAMENTO O, CONSUMO C WHERE O.CDFILIAL = C.CDFILIAL AND O.NRANO = "
             "C.NRANO AND O.NRMES = C.NRMES AND O.IDTPORCAMENTO = C.IDTPORCAMENTO AND C.VRREALIZADO * "
             "100 >= O.VRORCAMENTO * O.PCALERTA AND C.VRREALIZADO < O.VRORCAMENTO"),
         {},
         -1},
    };
    for (const QString &e : test::engineNames()) {
        for (const C &c : all)
            QTest::newRow(qPrintable(e + QLatin1Char(':') + QLatin1String(c.tag)))
                << e << c.sql << c.args << c.count;
        for (const char *branch : {"0001", "0002"}) {
            const struct {
                const char *tag;
                const char *cond;
            } states[] = {
                {"free",
                 "IDBLOQUEADO = 'N' AND CDTIPOOPER = '10' AND NRPROCPROD IS NULL AND NRLANESTENTR IS NULL "
                 "AND NRORDPROD IS NULL"},
                {"blocked A", "IDBLOQUEADO = 'S' AND IDSTATUS = 'A'"},
                {"blocked C", "IDBLOQUEADO = 'S' AND IDSTATUS = 'C'"},
                {"blocked E", "IDBLOQUEADO = 'S' AND IDSTATUS = 'E'"},
                {"blocked other", "IDBLOQUEADO = 'S' AND IDSTATUS NOT IN ('A', 'C', 'E')"},
                {"other operation", "CDTIPOOPER <> '10'"},
                {"produced", "NRPROCPROD IS NOT NULL"},
                {"later entry", "NRLANESTENTR IS NOT NULL"},
                {"production order", "NRORDPROD IS NOT NULL"},
                {"outside the window", "DTLANCESTQ < ?"},
                {"customer", "IDORIGDESTNF = 'C'"},
                {"branch", "IDORIGDESTNF = 'L'"},
                {"no document", "NRLANCTONF IS NULL"},
                {"open installments",
                 "EXISTS (SELECT 1 FROM CONTAPAGAR C WHERE C.CDFILIAL = LANCESTQ.CDFILIAL AND "
                 "C.NRLANCTONF = LANCESTQ.NRLANCTONF AND C.IDSTATPAG = 'A' AND C.NRLANBOLPAG IS "
                 "NULL)"},
                {"settled installments",
                 "EXISTS (SELECT 1 FROM CONTAPAGAR C WHERE C.CDFILIAL = LANCESTQ.CDFILIAL "
                 "AND C.NRLANCTONF = LANCESTQ.NRLANCTONF AND C.IDSTATPAG = 'B')"},
                {"bank-form installments", "EXISTS (SELECT 1 FROM CONTAPAGAR C WHERE C.CDFILIAL = "
                                           "LANCESTQ.CDFILIAL AND C.NRLANCTONF = LANCESTQ.NRLANCTONF AND "
                                           "C.NRLANBOLPAG IS NOT NULL)"},
            };
            for (const auto &s : states) {
                QVariantList args{QLatin1String(branch)};
                if (QByteArray(s.cond).contains('?'))
                    args << QDateTime(QDate(2026, 10, 1), QTime(0, 0));
                QTest::newRow(qPrintable(
                    QStringLiteral("%1:%2 %3").arg(e, QLatin1String(branch), QLatin1String(s.tag))))
                    << e << entries + QLatin1String(s.cond) << args << -1;
            }
        }
    }
}

void TstDbDemo::cases() {
    QFETCH(QString, engine);
    QFETCH(QString, sql);
    QFETCH(QVariantList, args);
    QFETCH(int, count);
    ENGINE_DB(db, m_engines, engine, true);
    int n = 0;
    EST_NO_THROW(n = scalar(db, sql, args));
    if (count < 0)
        QVERIFY2(n > 0, "no such row in the demo data");
    else
        QCOMPARE(n, count);
}

void TstDbDemo::initDemoIfEmpty_data() {
    QTest::addColumn<QString>("engine");
    for (const QString &e : test::engineNames())
        QTest::newRow(qPrintable(e)) << e;
}

// The embedded start creates and fills an empty database once, and refuses
// one that holds tables of something else.
void TstDbDemo::initDemoIfEmpty() {
    QFETCH(QString, engine);
    DbSettings server;
    QString why;
    if (!test::serverSettings(engine, &server, &why)) {
        if (!qEnvironmentVariableIsEmpty("CI"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    DbSettings s;
    EST_NO_THROW(s = createScratchDatabase(server, QStringLiteral("init")));
    const auto drop = qScopeGuard([&] {
        QSqlDatabase::removeDatabase(QStringLiteral("init"));
        dropScratchDatabase(s);
    });
    {
        QSqlDatabase db;
        EST_NO_THROW(db = openDatabase(s, QStringLiteral("init")));
        QVERIFY(!schemaExists(db));
        EST_NO_THROW(est::initDemoIfEmpty(db));
        QVERIFY(schemaExists(db));
        const int entries = scalar(db, QStringLiteral("SELECT COUNT(*) FROM LANCESTQ"));
        QVERIFY(entries > 40);
        EST_NO_THROW(est::initDemoIfEmpty(db));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM LANCESTQ")), entries);
        db.close();
    }
    DbSettings other;
    EST_NO_THROW(other = createScratchDatabase(server, QStringLiteral("other")));
    const auto dropOther = qScopeGuard([&] {
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        dropScratchDatabase(other);
    });
    QSqlDatabase db;
    EST_NO_THROW(db = openDatabase(other, QStringLiteral("other")));
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE OUTRA (X INTEGER)")));
    QVERIFY_THROWS_EXCEPTION(Error, est::initDemoIfEmpty(db));
    db.close();
}

// A set-up stopped after the schema, or whose data load failed half-way,
// leaves no row behind; the next set-up loads the whole data set.
void TstDbDemo::unfinishedSetUpIsRedone() {
    QFETCH(QString, engine);
    DbSettings server;
    QString why;
    if (!test::serverSettings(engine, &server, &why)) {
        if (!qEnvironmentVariableIsEmpty("CI"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    DbSettings s;
    EST_NO_THROW(s = createScratchDatabase(server, QStringLiteral("redo")));
    const auto drop = qScopeGuard([&] {
        QSqlDatabase::removeDatabase(QStringLiteral("redo"));
        dropScratchDatabase(s);
    });
    QSqlDatabase db;
    EST_NO_THROW(db = openDatabase(s, QStringLiteral("redo")));
    const auto close = qScopeGuard([&] { db.close(); });
    EST_NO_THROW(createSchema(db)); // where a kill after the schema leaves it

    // A late table already holds its first row: the load fails there, after
    // the tables before it, and keeps none of them. (The last table whose
    // first row goes in alone, without its parents.)
    QString blocker;
    for (qsizetype i = demoData().size() - 1; i > 0 && blocker.isEmpty(); --i) {
        const DemoTable &t = demoData()[i];
        const SchemaTable *table = schemaCatalog(engineOf(db)).table(t.name);
        QVERIFY(table);
        QSqlQuery q(db);
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(t.name, t.columns.join(u", "),
                                   QStringList(t.columns.size(), QStringLiteral("?")).join(u", "))));
        for (int c = 0; c < t.columns.size(); ++c)
            q.bindValue(c, demoValue(t.rows.first()[c], table->column(t.columns[c])->kind));
        if (q.exec())
            blocker = t.name;
    }
    QVERIFY(!blocker.isEmpty());
    QVERIFY_THROWS_EXCEPTION(Error, loadDemoData(db));
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(demoData().first().name)), 0);

    QVERIFY(QSqlQuery(db).exec(QStringLiteral("DELETE FROM %1").arg(blocker)));
    QVERIFY(schemaHoldsNoRows(db));
    EST_NO_THROW(est::initDemoIfEmpty(db));
    for (const DemoTable &t : demoData())
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)), int(t.rows.size()));
}

void TstDbDemo::volume_data() {
    QTest::addColumn<QString>("engine");
    for (const QString &e : test::engineNames())
        QTest::newRow(qPrintable(e)) << e;
}

void TstDbDemo::volume() {
    QFETCH(QString, engine);
    ENGINE_DB_FOR(db, m_engines, engine, true, QStringLiteral("volume"));
    const QString before = QStringLiteral("SELECT NRULTIMO FROM NUMERACAO WHERE CDFILIAL = '0002' AND "
                                          "CDNUMERACAO = 'NRLANCESTQ'");
    int last = 0, entries = 0, items = 0;
    EST_NO_THROW(last = scalar(db, before);
                 entries = scalar(db, QStringLiteral("SELECT COUNT(*) FROM LANCESTQ"));
                 items = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ITLANCESTQ")));
    VolumeSpec spec;
    spec.branch = QStringLiteral("0002");
    spec.entries = 150; // more than one batch of items
    spec.itemsPerEntry = 7;
    spec.installmentsPerEntry = 2;
    VolumeResult r;
    EST_NO_THROW(r = generateVolume(db, spec));
    QCOMPARE(r.entries, 150);
    QCOMPARE(r.firstEntry, QStringLiteral("%1").arg(last + 1, 10, 10, QLatin1Char('0')));
    QCOMPARE(r.lastEntry, QStringLiteral("%1").arg(last + 150, 10, 10, QLatin1Char('0')));
    QCOMPARE(scalar(db, before), last + 150);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM LANCESTQ")), entries + 150);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ITLANCESTQ")), items + 150 * 7);
    QCOMPARE(
        scalar(
            db,
            QStringLiteral(
                "SELECT COUNT(*) FROM CONTAPAGAR C, LANCESTQ L WHERE C.CDFILIAL = L.CDFILIAL "
                "AND C.NRLANCTONF = L.NRLANCTONF AND L.CDFILIAL = '0002' AND L.NRLANCESTQ BETWEEN ? AND ?"),
            {r.firstEntry, r.lastEntry}),
        300);
    // Each entry's value is the sum of its items.
    QCOMPARE(
        scalar(db,
               QStringLiteral("SELECT COUNT(*) FROM LANCESTQ L WHERE L.CDFILIAL = '0002' AND L.NRLANCESTQ "
                              "BETWEEN ? AND ? AND ABS(L.VRNOTAFISC - (SELECT SUM(I.VRTOTLANCTO) FROM "
                              "ITLANCESTQ I WHERE I.CDFILIAL = L.CDFILIAL AND I.NRLANCESTQ = "
                              "L.NRLANCESTQ)) > 0.001"),
               {r.firstEntry, r.lastEntry}),
        0);
    // A failing run keeps nothing.
    spec.branch = QStringLiteral("9999");
    QVERIFY_THROWS_EXCEPTION(Error, generateVolume(db, spec));
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM LANCESTQ")), entries + 150);
}

QTEST_GUILESS_MAIN(TstDbDemo)
#include "tst_db_demo.moc"
