// The dialect query: parameters found in the text, texts per dialect, the
// cursor, and the packet it hands to datasets.
#include "data/errors.h"
#include "db/dialect_query.h"
#include "db_engines.h"

#include <QTest>

using namespace est;

// The first two tests work on text alone and need no database. The others open queries on the
// SQLite demo data, and packet() repeats its check on each engine because column kinds are where
// engines differ.
class TstDialectQuery : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { m_engines.dropAll(); }
    void positional_data();
    void positional();
    void textPerDialect();
    void parameters();
    void cursor();
    void openKeepsParametersAndIsIdempotent();
    void packet_data();
    void packet();

private:
    test::DbEngines m_engines;
};

// Each row gives a text, the same text with question marks, and the parameter names in the order
// of those marks.
void TstDialectQuery::positional_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("positional");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("nvl") << "WHERE (A = NVL(:P_A, A))"
                         << "WHERE (A = NVL(?, A))" << QStringList{"P_A"};
    // A name used twice is listed twice, in capitals, so there is one name for each question mark
    // and values can be bound by position.
    QTest::newRow("repeated") << "X = :p_x OR Y = :P_X"
                              << "X = ? OR Y = ?" << QStringList{"P_X", "P_X"};
    QTest::newRow("inside quotes") << "SELECT ':P_NO', \":P_NO\" FROM T WHERE A = :P_YES"
                                   << "SELECT ':P_NO', \":P_NO\" FROM T WHERE A = ?" << QStringList{"P_YES"};
    // The doubled quote does not end the literal, so :P_NO is still inside it and :P_B is the
    // first parameter.
    QTest::newRow("doubled quote") << "WHERE A = 'it''s :P_NO' AND B = :P_B"
                                   << "WHERE A = 'it''s :P_NO' AND B = ?" << QStringList{"P_B"};
    // The comment ends at the line break, so the parameter on the next line counts again.
    QTest::newRow("comment") << "SELECT 1 -- :P_NO\nFROM T WHERE A=:P_A"
                             << "SELECT 1 -- :P_NO\nFROM T WHERE A=?" << QStringList{"P_A"};
    // The double colon of a cast starts no parameter, and the alias P_A has no colon and stays as
    // it is.
    QTest::newRow("cast and alias") << "SELECT A::text FROM PARAM(:P_A) P_A"
                                    << "SELECT A::text FROM PARAM(?) P_A" << QStringList{"P_A"};
    QTest::newRow("time literal") << "WHERE T = '10:30'"
                                  << "WHERE T = '10:30'" << QStringList{};
}

void TstDialectQuery::positional() {
    QFETCH(QString, text);
    QFETCH(QString, positional);
    QFETCH(QStringList, names);
    QStringList found;
    // This call also fills `found`, so it has to come before the names are compared.
    QCOMPARE(positionalSql(text, &found), positional);
    QCOMPARE(found, names);
}

void TstDialectQuery::textPerDialect() {
    // No connection is needed, because sql() just picks a text. The empty second text is the one
    // for MsSql, which falls back to Oracle's.
    DialectQuery q(QSqlDatabase(), QStringLiteral("ORA :P_A"), QString(), QStringLiteral("IB :P_B"));
    QCOMPARE(q.sql(Dialect::Oracle), QStringLiteral("ORA :P_A"));
    QCOMPARE(q.sql(Dialect::MsSql), QStringLiteral("ORA :P_A")); // no text of its own
    QCOMPARE(q.sql(Dialect::InterBase), QStringLiteral("IB :P_B"));
    // A single text replaces those of all dialects, the InterBase one included.
    q.setSql(QStringLiteral("ALL :P_C"));
    QCOMPARE(q.sql(Dialect::InterBase), QStringLiteral("ALL :P_C"));
}

void TstDialectQuery::parameters() {
    ENGINE_DB(db, m_engines, QStringLiteral("sqlite"), true);
    DialectQuery q(db, QStringLiteral("SELECT CDLOCALESTOQ FROM LOCALESTOQUE WHERE CDFILIAL = :P_CDFILIAL "
                                      "AND CDALMOXARIFE = :P_CDALMOXARIFE AND CDFILIAL = :P_CDFILIAL"));
    // P_CDFILIAL stands twice in the text but is listed once here, unlike in the list of
    // positionalSql; one setParam call serves both places.
    QCOMPARE(q.params(), (QStringList{"P_CDFILIAL", "P_CDALMOXARIFE"}));
    QVERIFY(q.ExistParam(QStringLiteral("p_cdalmoxarife")));
    QVERIFY(!q.ExistParam(QStringLiteral("P_CDLOCALESTOQ")));
    QVERIFY(ExistParam(q.params(), QStringLiteral("P_CDFILIAL")));
    // A name the text does not hold is an error, so a misspelt parameter cannot go unnoticed.
    QVERIFY_THROWS_EXCEPTION(Error, q.setParam(QStringLiteral("P_CDLOCALESTOQ"), QStringLiteral("x")));
    q.setParam(QStringLiteral("P_CDFILIAL"), QStringLiteral("0001"));
    q.setParam(QStringLiteral("P_CDALMOXARIFE"), QStringLiteral("000002"));
    EST_NO_THROW(q.open());
    QCOMPARE(q.recordCount(), 2);
    // A query without connection and text can be created, but opening it throws.
    DialectQuery closed;
    QVERIFY_THROWS_EXCEPTION(Error, closed.open());
}

void TstDialectQuery::cursor() {
    ENGINE_DB(db, m_engines, QStringLiteral("sqlite"), true);
    DialectQuery q(db, QStringLiteral("SELECT CDFILIAL, NMFILIAL FROM FILIAL ORDER BY CDFILIAL"));
    EST_NO_THROW(q.open());
    QVERIFY(!q.eof() && !q.isEmpty());
    QStringList seen;
    for (q.first(); !q.eof(); q.next())
        seen << q.asString(QStringLiteral("cdfilial"));
    QCOMPARE(seen, (QStringList{"0001", "0002", "0003"}));
    // Past the end the last row stays current, as the suite's datasets keep it.
    QCOMPARE(q.asString(QStringLiteral("CDFILIAL")), QStringLiteral("0003"));
    // The search ignores case, finds Filial Campinas and makes it the current row, as the next
    // line shows.
    QVERIFY(q.locate(QStringLiteral("NMFILIAL"), QStringLiteral("filial campinas")));
    QCOMPARE(q.asString(QStringLiteral("CDFILIAL")), QStringLiteral("0002"));
    // A value that is not found gives false, whereas a field that does not exist throws.
    QVERIFY(!q.locate(QStringLiteral("CDFILIAL"), QStringLiteral("0009")));
    QVERIFY_THROWS_EXCEPTION(Error, q.fieldByName(QStringLiteral("NAOEXISTE")));

    DialectQuery none(db, QStringLiteral("SELECT CDFILIAL FROM FILIAL WHERE CDFILIAL = :P_X"));
    none.setParam(QStringLiteral("P_X"), QStringLiteral("9999"));
    EST_NO_THROW(none.open());
    QVERIFY(none.isEmpty() && none.eof());
    // On an open but empty result a field reads as null. After close() the same call throws, so
    // callers must keep the two states apart.
    QVERIFY(none.fieldByName(QStringLiteral("CDFILIAL")).isNull());
    none.close();
    QVERIFY(!none.isOpen());
    QVERIFY_THROWS_EXCEPTION(Error, none.fieldByName(QStringLiteral("CDFILIAL")));
}

void TstDialectQuery::openKeepsParametersAndIsIdempotent() {
    ENGINE_DB(db, m_engines, QStringLiteral("sqlite"), true);
    // With a value the condition picks one branch. With null, NVL gives back CDFILIAL itself, so
    // the column is compared with itself and all three branches pass.
    DialectQuery q(
        db, QStringLiteral("SELECT NMFILIAL FROM FILIAL WHERE (CDFILIAL = NVL(:P_CDFILIAL, CDFILIAL))"));
    q.setParam(QStringLiteral("P_CDFILIAL"), QStringLiteral("0003"));
    EST_NO_THROW(q.open());
    QCOMPARE(q.recordCount(), 1);
    // Setting a parameter of an open query changes nothing until it is reopened.
    q.setParam(QStringLiteral("P_CDFILIAL"), QVariant());
    // open() on an open query does nothing, so the count stays at 1; reopen() is what runs the
    // text with the new null and gives 3.
    EST_NO_THROW(q.open());
    QCOMPARE(q.recordCount(), 1);
    EST_NO_THROW(q.reopen());
    QCOMPARE(q.recordCount(), 3);
    // A new text keeps the value of a parameter it still names.
    q.setParam(QStringLiteral("P_CDFILIAL"), QStringLiteral("0002"));
    // Setting a text closes the query, so the old rows cannot be read under the new text.
    // P_CDFILIAL keeps 0002 because the new text still names it.
    q.setSql(QStringLiteral("SELECT CDEMPRESA FROM FILIAL WHERE CDFILIAL = :P_CDFILIAL"));
    QVERIFY(!q.isOpen());
    EST_NO_THROW(q.open());
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.param(QStringLiteral("p_cdfilial")).toString(), QStringLiteral("0002"));
}

void TstDialectQuery::packet_data() {
    QTest::addColumn<QString>("engine");
    for (const QString &e : test::engineNames())
        QTest::newRow(qPrintable(e)) << e;
}

// Column kinds come from the schema on every engine: dates as dates (SQLite
// keeps them as text), amounts as floats, blanks kept, nulls null.
void TstDialectQuery::packet() {
    QFETCH(QString, engine);
    ENGINE_DB(db, m_engines, engine, true);
    DialectQuery q(
        db, QStringLiteral("SELECT NRLANCESTQ, DTLANCESTQ, VRNOTAFISC, CDLOCALESTOQ, NRPROCPROD, DSLANCESTQ "
                           "FROM LANCESTQ WHERE CDFILIAL = :P_CDFILIAL AND NRLANCESTQ = :P_NR"));
    q.setParam(QStringLiteral("P_CDFILIAL"), QStringLiteral("0001"));
    q.setParam(QStringLiteral("P_NR"), QStringLiteral("0000000004"));
    EST_NO_THROW(q.open());
    const Packet p = q.toPacket();
    QCOMPARE(p.fields.size(), 6);
    QCOMPARE(p.fields[0].name, QStringLiteral("NRLANCESTQ"));
    QCOMPARE(p.fields[0].kind, FieldKind::String);
    // The size is expected from the declared column, as the values of a result need not show it.
    QCOMPARE(p.fields[0].size, 10);
    QCOMPARE(p.fields[1].kind, FieldKind::DateTime);
    QCOMPARE(p.fields[2].kind, FieldKind::Float);
    QCOMPARE(p.rows.size(), 1);
    const Row &r = p.rows[0];
    // The time of day must survive as well, also where the engine stores the date as text.
    QCOMPARE(r[1].toDateTime(), QDateTime(QDate(2026, 11, 26), QTime(10, 9)));
    QCOMPARE(r[2].toDouble(), 206.1);
    // A single blank is a value of its own: it must be neither trimmed nor turned into null,
    // unlike NRPROCPROD in the next line, which really is null.
    QCOMPARE(r[3].toString(), QStringLiteral(" "));
    QVERIFY(r[4].isNull());
    QCOMPARE(r[5].toString(), QStringLiteral("Pedido semanal"));
}

QTEST_GUILESS_MAIN(TstDialectQuery)
#include "tst_dialect_query.moc"
