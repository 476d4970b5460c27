// Packets written straight from the engine's rows against the same packets
// written through QSqlQuery, cell by cell, on every engine: the text must be
// the same, byte for byte. Runs once in the machine's zone and once in a
// zone with clock changes (see CMakeLists.txt).
#include "appserver/packet_writer.h"
#include "db_engines.h"
#include "net/framing.h"
#include "net/statement_cache.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <optional>

using namespace est;
using namespace est::appserver;
using K = FieldKind;

namespace {

// Every column read as its own kind and as the kinds a method may ask of it.
QList<Column> cellColumns() {
    // CS comes first because sameText() looks for its expected text right after the opening of the
    // row. Its size of 10 is what the cutting cases are built around.
    return {
        col("CS", K::String, 10, "S"),   col("CSB", K::Boolean, 0, "S"), col("CF", K::Float, 0, "F"),
        col("CFS", K::String, 30, "F"),  col("CFI", K::Integer, 0, "F"), col("CI", K::Integer, 0, "I"),
        col("CIF", K::Float, 0, "I"),    col("CIS", K::String, 30, "I"), col("CIB", K::Boolean, 0, "I"),
        col("CD", K::DateTime, 0, "D"),  col("CB", K::Boolean, 0, "B"),  col("CBS", K::String, 1, "B"),
        col("CX", K::String, 1, QString()),
    };
}

// The value is in local time, so the zone the test runs in decides what an hour skipped by a clock
// change turns into.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

} // namespace

// Each data row empties the shared table, stores its own values and reads them back by both paths.
// The driver's packet is the measure, so most cases need no expected text of their own.
class TstEngineRows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, after the last test function. The databases therefore outlive the
    // single data rows, which m_created relies on.
    void cleanupTestCase() { m_engines.dropAll(); }
    void sameText_data();
    void sameText();
    void boundDates_data();
    void boundDates();
    void fullCacheDropsIdleStatements_data();
    void fullCacheDropsIdleStatements();
    void limitStopsWriting();

private:
    // Leaves EST_CELLS in place and empty. A failed check in it returns from the helper alone, so
    // callers must ask currentTestFailed() before they go on.
    void createCells(QSqlDatabase &db, const QString &engine);

    test::DbEngines m_engines;
    // Engines whose database already has EST_CELLS; a second CREATE TABLE there would fail.
    QSet<QString> m_created;
};

void TstEngineRows::createCells(QSqlDatabase &db, const QString &engine) {
    QSqlQuery q(db);
    if (!m_created.contains(engine)) {
        QVERIFY2(q.exec(QStringLiteral("CREATE TABLE EST_CELLS (K INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20),"
                                       " F NUMERIC(15,4), I INTEGER, D TIMESTAMP, B VARCHAR(1))")),
                 qPrintable(q.lastError().text()));
        // Noted after the CREATE has succeeded, so a failed one is not taken for an existing
        // table.
        m_created.insert(engine);
    }
    // Rows of the previous case would clash with the keys used again by the next one.
    QVERIFY2(q.exec(QStringLiteral("DELETE FROM EST_CELLS")), qPrintable(q.lastError().text()));
}

void TstEngineRows::sameText_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");   // bound, unless literal is set
    QTest::addColumn<QString>("literal");  // an SQL expression stored as it is
    QTest::addColumn<QByteArray>("first"); // the row's first cell as written, when checked
    struct Case {
        const char *name, *column;
        QVariant value;
        const char *literal, *first;
    };
    // Sixteen characters against the size of 10 in CS: the first cell must end after the 9.
    const QString longText = QStringLiteral("0123456789ABCDEF");
    // Sizes count UTF-16 units, and an emoji takes two. Eight letters and an emoji make 10 and
    // fit; nine letters and an emoji make 11, and a cut at 10 would leave half a pair, so the
    // whole emoji has to go. A null `first` leaves just the comparison of the two paths.
    const QList<Case> cases{
        {"empty text", "S", QStringLiteral(""), nullptr, "\"\""},
        {"accents", "S", QStringLiteral("Ação çé ñ"), nullptr, "\"Ação çé ñ\""},
        {"quotes and backslash", "S", QStringLiteral("a\"b\\c"), nullptr, "\"a\\\"b\\\\c\""},
        {"control characters", "S", QStringLiteral("t\tn\nr\r\x01\x1f"), nullptr, "\"t\\tn\\nr\\r\\u0001\\u001f\""},
        {"cut to the size", "S", longText, nullptr, "\"0123456789\""},
        {"emoji kept whole", "S", QStringLiteral("abcdefgh\U0001F600"), nullptr, "\"abcdefgh\U0001F600\""},
        {"emoji not halved", "S", QStringLiteral("abcdefghi\U0001F600"), nullptr, "\"abcdefghi\""},
        {"flag S", "S", QStringLiteral("S"), nullptr, nullptr},
        {"digits text", "S", QStringLiteral("0042"), nullptr, "\"0042\""},
        {"null text", "S", QVariant(QMetaType::fromType<QString>()), nullptr, "null"},
        {"zero", "F", 0.0, nullptr, nullptr},
        {"negative cents", "F", -1234.56, nullptr, nullptr},
        {"tenth", "F", 0.1, nullptr, nullptr},
        {"big amount", "F", 99999999999.9999, nullptr, nullptr},
        {"small negative", "F", -0.0001, nullptr, nullptr},
        {"null amount", "F", QVariant(QMetaType::fromType<double>()), nullptr, nullptr},
        {"integer zero", "I", 0, nullptr, nullptr},
        {"integer min", "I", std::numeric_limits<int>::min(), nullptr, nullptr},
        {"integer max", "I", std::numeric_limits<int>::max(), nullptr, nullptr},
        {"midnight", "D", at(2026, 12, 1), nullptr, nullptr},
        {"last millisecond", "D", at(2026, 12, 1, 23, 59, 59, 999), nullptr, nullptr},
        {"zero date", "D", at(1899, 12, 30), nullptr, nullptr},
        {"last day", "D", at(9999, 12, 31, 23, 59, 59, 999), nullptr, nullptr},
        {"leap day", "D", at(2000, 2, 29, 12, 34, 56, 789), nullptr, nullptr},
        // Midnight skipped by the clock where the zone had summer time then.
        {"clock change day", "D", at(2018, 11, 4, 0, 0), nullptr, nullptr},
        {"summer time", "D", at(2018, 12, 15, 10, 30), nullptr, nullptr},
        {"finer than milliseconds", "D", QVariant(), "TIMESTAMP '2026-12-01 10:00:00.1234'", nullptr},
        {"tenths of a second", "D", QVariant(), "TIMESTAMP '2026-12-01 10:00:00.5'", nullptr},
        {"null date", "D", QVariant(QMetaType::fromType<QDateTime>()), nullptr, nullptr},
        // Only SQLite can hold text that is not UTF-8: the driver's reading decides it.
        {"malformed UTF-8", "S", QVariant(), "sqlite:CAST(X'41C328FF' AS TEXT)", nullptr},
        {"flag N", "B", QStringLiteral("N"), nullptr, nullptr},
        {"flag 1", "B", QStringLiteral("1"), nullptr, nullptr},
        {"flag S in B", "B", QStringLiteral("S"), nullptr, nullptr},
    };
    // Every case is repeated for each engine name, with the engine put in front of the row's name
    // to keep the names apart.
    for (const QString &engine : test::engineNames())
        for (const Case &c : cases) {
            QString literal = c.literal ? QString::fromLatin1(c.literal) : QString();
            if (literal.startsWith(QLatin1String("sqlite:"))) {
                if (engine != QLatin1String("sqlite"))
                    continue;
                // Drops the seven characters of the "sqlite:" mark, leaving the bare SQL
                // expression.
                literal = literal.mid(7);
            }
            QTest::newRow(qPrintable(engine + u':' + QLatin1String(c.name)))
                << engine << QString::fromLatin1(c.column) << c.value
                << literal << (c.first ? QByteArray(c.first) : QByteArray());
        }
}

// Stores one value in one column and leaves the others null, so each case also writes null cells.
// The row is then read through QSqlQuery and through the statement cache with the same SQL and
// columns, and the two packets are compared as bytes.
void TstEngineRows::sameText() {
    QFETCH(QString, engine);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, literal);
    QFETCH(QByteArray, first);
    ENGINE_DB(db, m_engines, engine, false);
    createCells(db, engine);
    if (QTest::currentTestFailed())
        return;
    QSqlQuery q(db);
    // Ten characters are the keyword and its space; the quoted text that remains is stored as a
    // plain string.
    if (engine == QLatin1String("sqlite") && literal.startsWith(QLatin1String("TIMESTAMP ")))
        literal = literal.mid(10); // SQLite keeps the text as it is
    // A column name cannot be bound, so it goes into the text, as does a literal. Without a
    // literal the placeholder stands there and the value is bound below.
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO EST_CELLS (K, %1) VALUES (1, %2)")
                          .arg(column, literal.isEmpty() ? QStringLiteral("?") : literal)));
    if (literal.isEmpty())
        q.addBindValue(value);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));

    const QList<Column> columns = cellColumns();
    const QString sql = QStringLiteral("SELECT %1 FROM EST_CELLS WHERE K = ?").arg(selectList(columns));
    // Turns a refusal into text, so that a path that throws can be compared with one that does not
    // and the message shows up in the failure. A check failing inside `fill` leaves that lambda
    // only; the test goes on from there, already marked as failed.
    const auto written = [&](const std::function<void(PacketWriter &)> &fill) -> QByteArray {
        try {
            PacketWriter w(columns);
            fill(w);
            return w.result().rawJson();
        } catch (const Error &e) {
            return "refused: " + e.message().toUtf8();
        }
    };
    const QByteArray viaDriver = written([&](PacketWriter &w) {
        QSqlQuery r(db);
        // Has to be set before the query is prepared to have its effect on the driver.
        r.setForwardOnly(true);
        QVERIFY(r.prepare(sql));
        r.addBindValue(1);
        QVERIFY(r.exec());
        while (r.next())
            w.addQueryRow(r);
    });
    StatementCache cache(db);
    // Tells an engine without a row handle from one that returned no rows; both would give a
    // packet without rows.
    bool raw = false;
    const QByteArray viaEngine = written([&](PacketWriter &w) {
        Rows rows = cache.rows(sql, {1});
        raw = bool(rows);
        if (rows)
            while (rows->next())
                w.addEngineRow(*rows);
    });
    // The Rows handle ended with the lambda above, so no statement is lent out when the cache is
    // emptied.
    cache.clear();
    // Firebird's driver offers no handle to read rows from.
    QCOMPARE(raw, engine != QLatin1String("firebird"));
    if (raw)
        QCOMPARE(viaEngine, viaDriver);
    // Two equal refusals would pass the comparison above, so the driver's text must also be a real
    // packet.
    QVERIFY2(!viaDriver.startsWith("refused"), viaDriver.constData());
    // The comma after the cell shows that it ends there and that nothing follows the expected
    // text.
    if (!first.isEmpty())
        QVERIFY2(viaDriver.contains("\"rows\":[[" + first + ','), viaDriver.constData());
}

void TstEngineRows::boundDates_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QDateTime>("from"); // the rows at or after it
    QTest::addColumn<QDateTime>("to");   // and before it
    // No expected keys are given: what the driver selects for the same bounds is the measure, also
    // for the UTC and the invalid one.
    const struct {
        const char *name;
        QDateTime from, to;
    } cases[]{
        {"a day", at(2026, 12, 1), at(2026, 12, 2)},
        {"to the millisecond", at(2026, 12, 1, 23, 59, 59, 999), at(2026, 12, 3)},
        {"from the zero date", at(1899, 12, 30), at(2000, 1, 1)},
        {"to the last millisecond", at(2026, 12, 2), at(9999, 12, 31, 23, 59, 59, 999)},
        // Midnight skipped by the clock where the zone had summer time then.
        {"from a skipped midnight", at(2018, 11, 4), at(2018, 11, 5)},
        {"before a skipped midnight", at(2018, 11, 3), at(2018, 11, 4)},
        {"from UTC", QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC), at(2026, 12, 3)},
        {"to an invalid date", at(2026, 12, 1), QDateTime()},
    };
    for (const QString &engine : test::engineNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(engine + u':' + QLatin1String(c.name))) << engine << c.from << c.to;
}

// Checks how dates are bound as parameters, where sameText() checks how they are read. A bound
// converted differently by one path would select other rows and change the packet.
void TstEngineRows::boundDates() {
    QFETCH(QString, engine);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    ENGINE_DB(db, m_engines, engine, false);
    createCells(db, engine);
    if (QTest::currentTestFailed())
        return;
    // The list index becomes the key K. The values sit on the edges of the ranges: "a day" covers
    // keys 4, 5 and 6, with the last millisecond of the 1st still in and key 7, midnight of the
    // 2nd, out. "to the millisecond" starts exactly on key 6 and takes 7 as well.
    const QList<QDateTime> stored{at(1899, 12, 30),          at(2018, 11, 3, 23, 59, 59, 999), at(2018, 11, 4, 1, 0),
                                  at(2018, 11, 4, 12, 0),    at(2026, 12, 1),                  at(2026, 12, 1, 12, 0),
                                  at(2026, 12, 1, 23, 59, 59, 999), at(2026, 12, 2),           at(9999, 12, 31)};
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO EST_CELLS (K, D) VALUES (?, ?)")));
    // The statement is prepared once; after each exec() the positional binding starts again at the
    // first placeholder.
    for (int k = 0; k < stored.size(); ++k) {
        q.addBindValue(k);
        q.addBindValue(stored[k]);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    const QList<Column> columns{col("K", K::Integer, 0, "K"), col("D", K::DateTime, 0, "D")};
    // The lower bound is included and the upper one is not. The order by key is needed because the
    // packets are compared byte for byte, and rows in another order would differ.
    const QString sql =
        QStringLiteral("SELECT %1 FROM EST_CELLS WHERE D >= ? AND D < ? ORDER BY K").arg(selectList(columns));
    PacketWriter driverRows(columns);
    {
        // The block ends this query before the cache reads the same rows on the same connection.
        QSqlQuery r(db);
        r.setForwardOnly(true);
        QVERIFY(r.prepare(sql));
        r.addBindValue(from);
        r.addBindValue(to);
        QVERIFY2(r.exec(), qPrintable(r.lastError().text()));
        while (r.next())
            driverRows.addQueryRow(r);
    }
    const QByteArray viaDriver = driverRows.result().rawJson();

    StatementCache cache(db);
    PacketWriter engineRows(columns);
    {
        Rows rows = cache.rows(sql, {from, to});
        // Firebird's driver offers no handle to read rows from.
        QCOMPARE(bool(rows), engine != QLatin1String("firebird"));
        if (rows)
            while (rows->next())
                engineRows.addEngineRow(*rows);
    }
    cache.clear();
    // Without a row handle engineRows has stayed empty, so there is nothing to compare on
    // Firebird.
    if (engine != QLatin1String("firebird"))
        QCOMPARE(engineRows.result().rawJson(), viaDriver);
}

// Firebird is left out because the test needs a row handle to hold on to.
void TstEngineRows::fullCacheDropsIdleStatements_data() {
    QTest::addColumn<QString>("engine");
    for (const QString &engine : test::engineNames())
        if (engine != QLatin1String("firebird"))
            QTest::newRow(qPrintable(engine)) << engine;
}

// A full cache must make room by dropping statements that are not in use. The one still being read
// has to survive with its position, and the number kept must stay within 256.
void TstEngineRows::fullCacheDropsIdleStatements() {
    QFETCH(QString, engine);
    ENGINE_DB(db, m_engines, engine, false);
    createCells(db, engine);
    if (QTest::currentTestFailed())
        return;
    QSqlQuery q(db);
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO EST_CELLS (K, I) VALUES (1, 10)")), qPrintable(q.lastError().text()));
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO EST_CELLS (K, I) VALUES (2, 20)")), qPrintable(q.lastError().text()));
    // Statements of the engine path prepared on the session so far.
    const auto prepared = [&] {
        // Must run on the session under test, since PostgreSQL lists there the prepared statements
        // of the current session alone. Other engines, and a failed count, give 0.
        QSqlQuery p(db);
        if (engine != QLatin1String("postgresql") ||
            !p.exec(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE name LIKE 'est_rows_%'")) ||
            !p.next())
            return 0;
        return p.value(0).toInt();
    };
    // Statements may be there already, so the check further down looks at the growth and not at
    // the total.
    const int before = prepared();
    // The number is written into the SQL instead of being bound, which makes every n a different
    // text and so a separate statement.
    const auto text = [](int n) { return QStringLiteral("SELECT I + %1 AS N FROM EST_CELLS WHERE K >= ? ORDER BY K").arg(n); };
    StatementCache cache(db);
    // One statement stays lent out, half read, while far more texts than
    // the cache holds come and go.
    std::optional<Rows> lent;
    // The optional lets the test give the statement back at a chosen point, before the cache is
    // cleared. Text 0 starts at key 1 and gives 10, then 20; just the first is read here.
    lent.emplace(cache.rows(text(0), {1}));
    Rows &held = *lent;
    QVERIFY(held);
    QVERIFY(held->next());
    QCOMPARE(held->cell(0).integer, 10);
    // n % 300 + 1 runs through 1 to 300 twice and never gives 0, the lent text. With that one
    // there are 301 texts for 256 places, so statements must be dropped and prepared again. For n
    // = 4 the text is number 5, and the single row from key 2 gives 20 + 5 = 25.
    for (int n = 1; n <= 600; ++n) {
        Rows rows = cache.rows(text(n % 300 + 1), {2});
        QVERIFY2(rows, qPrintable(text(n)));
        QVERIFY(rows->next());
        QCOMPARE(rows->cell(0).integer, 20 + n % 300 + 1);
        QVERIFY(!rows->next());
        // Checked while this round's rows and the held ones are both still lent out, so the bound
        // covers statements in use too.
        QVERIFY(cache.size() <= 256);
    }
    // The second row still comes after all 600 rounds: the half-read statement was neither dropped
    // nor started again.
    QVERIFY(held->next());
    QCOMPARE(held->cell(0).integer, 20);
    QVERIFY(!held->next());
    // Ends the loan before the cache is cleared.
    lent.reset();
    // The dropped statements are gone from the session too.
    if (engine == QLatin1String("postgresql"))
        QVERIFY2(prepared() - before > 0 && prepared() - before <= 256, qPrintable(QString::number(prepared() - before)));
    cache.clear();
}

void TstEngineRows::limitStopsWriting() {
    // Rows of 1 MiB: the packet passes 64 MiB on its 64th row and stops there.
    PacketWriter w({col("S", K::String, 0, QString())});
    // Plain ASCII without anything to escape, so each character is one byte in the JSON and the
    // sizes can be reckoned in rows.
    const QString mib(1024 * 1024, QLatin1Char('x'));
    // Declared outside the try so that it can be checked afterwards. The row that throws is not
    // counted, because the increment comes after addRow().
    int written = 0;
    try {
        for (; written < 100; ++written)
            w.addRow({mib});
        QFAIL("no refusal");
    } catch (const FrameTooLarge &e) {
        // The size reported lies above the limit by less than two rows, so writing stopped at once
        // instead of running on to the 100th row.
        QVERIFY(e.size() > kMaxFrameSize && e.size() < kMaxFrameSize + 2 * mib.size());
    }
    // 64 MiB / 1 MiB - 1 = 63 rows accepted. The text of 64 rows alone fills the limit, and the
    // quotes and brackets around it push the 64th row over.
    QCOMPARE(written, int(kMaxFrameSize / mib.size()) - 1);
}

QTEST_GUILESS_MAIN(TstEngineRows)
#include "tst_engine_rows.moc"
