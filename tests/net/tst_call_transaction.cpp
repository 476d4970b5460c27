// The dispatcher's transaction of a call when it begins at the first
// statement: a call that runs nothing or a single engine read runs without
// one, a statement after a lone read runs the call again inside one, and a
// failure after a write rolls the write back whichever way the call began.
#include "net/dispatcher.h"
#include "net/framing.h"
#include "net/statement_cache.h"
#include "net/wire_codec.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace est;

namespace {

// Registers small methods on a dispatcher over a new SQLite file and checks when a call's
// transaction has begun, how often the method body ran and which rows stayed in T. The bodies
// report through the shared g_seen, because the answer tells nothing about reruns or transactions.
// A test sends its request through call(), then compares g_seen and count() with what it expects.
// g_seen must be reset before each measured call, since its run counter adds up.
const QString kObject = QStringLiteral("Test.rdmTeste");

// The counter adds up over reruns, while each run overwrites the flags, so after a rerun they
// describe the last run.
struct Seen {
    int runs = 0;
    bool begunAtEntry = false;
    bool begunAtEnd = false;
};

Seen g_seen;

// Goes first in a body, so that a run cut short by a later statement is still counted. Without a
// transaction object the flag is false.
void enter(CallContext &c) {
    ++g_seen.runs;
    g_seen.begunAtEntry = c.transaction && c.transaction->begun();
}

// Takes the flag before throwing, so a failing call still reports the transaction it was in.
RemoteResult leave(CallContext &c, bool fail) {
    g_seen.begunAtEnd = c.transaction && c.transaction->begun();
    if (fail)
        throw Error(QStringLiteral("Falhou depois de gravar."));
    return RemoteResult::fromBool(true);
}

// A missing row set or row throws instead of giving 0, so a read that did not happen cannot pass
// for an empty table.
int countWith(CallContext &c) {
    Rows rows = c.rows(QStringLiteral("SELECT COUNT(*) FROM T"), {});
    if (!rows || !rows->next())
        throw Error(QStringLiteral("sem leitura pela API do banco"));
    return int(rows->cell(0).integer);
}

void fill(Dispatcher &d) {
    d.add(kObject, QStringLiteral("Nothing"), {}, [](CallContext &c) {
        enter(c);
        return leave(c, false);
    });
    d.add(kObject, QStringLiteral("Read"), {}, [](CallContext &c) {
        enter(c);
        const int n = countWith(c);
        // Taken here because leave() would answer a boolean, and this method answers the count.
        g_seen.begunAtEnd = c.transaction && c.transaction->begun();
        return RemoteResult::fromJson(n);
    });
    // A read, then a write: the read must be inside the write's transaction.
    d.add(kObject, QStringLiteral("ReadThenInsert"), {ArgKind::Boolean}, [](CallContext &c) {
        enter(c);
        countWith(c);
        c.run(QStringLiteral("INSERT INTO T VALUES ('x')"), {}, false);
        return leave(c, c.boolean(0));
    });
    // A method that hides every failure still gets its call run again.
    d.add(kObject, QStringLiteral("ReadThenSwallow"), {}, [](CallContext &c) {
        enter(c);
        countWith(c);
        // Swallows whatever the write throws. The test still expects two runs and one row, so the
        // rerun cannot depend on an exception leaving the method.
        try {
            c.run(QStringLiteral("INSERT INTO T VALUES ('x')"), {}, false);
        } catch (...) {
        }
        return leave(c, false);
    });
    d.add(kObject, QStringLiteral("Insert"), {ArgKind::Boolean}, [](CallContext &c) {
        enter(c);
        c.run(QStringLiteral("INSERT INTO T VALUES ('x')"), {}, false);
        return leave(c, c.boolean(0));
    });
}

} // namespace

class TstCallTransaction : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void transactionBeginsAtTheFirstStatement_data();
    void transactionBeginsAtTheFirstStatement();
    void aMethodThatReadsTwiceKeepsItsTransaction();

private:
    QByteArray call(const QString &method, const QList<RemoteArg> &args = {});
    int count();

    QTemporaryDir m_dir;
    int m_serial = 0;
    QSqlDatabase m_db;
    std::unique_ptr<StatementCache> m_statements;
    std::unique_ptr<Dispatcher> m_dispatcher;
};

// Runs before each test function and each data row. The serial gives t1.db, t2.db and so on, so
// row counts start at zero, and the new dispatcher remembers nothing of earlier calls.
void TstCallTransaction::init() {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("calls"));
    m_db.setDatabaseName(m_dir.filePath(QStringLiteral("t%1.db").arg(++m_serial)));
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError().text()));
    QVERIFY(QSqlQuery(m_db).exec(QStringLiteral("CREATE TABLE T (V VARCHAR(10))")));
    m_statements = std::make_unique<StatementCache>(m_db);
    m_dispatcher = std::make_unique<Dispatcher>();
    fill(*m_dispatcher);
    m_dispatcher->setLazyTransactions(true);
    g_seen = Seen{};
}

// The order matters: the statement cache goes before its connection closes, and m_db is emptied
// because Qt warns that a connection is still in use if a copy remains at removeDatabase().
void TstCallTransaction::cleanup() {
    m_dispatcher.reset();
    m_statements.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("calls"));
}

QByteArray TstCallTransaction::call(const QString &method, const QList<RemoteArg> &args) {
    WireRequest r;
    r.id = 1;
    r.object = kObject;
    r.method = method;
    r.args = args;
    CallOutcome outcome;
    const QByteArray frame = m_dispatcher->handle(r, m_db, &outcome, m_statements.get());
    // The answer's encoding starts after the frame's first four bytes.
    const WireAnswer answer = decodeAnswer(frame.mid(4));
    if (answer.failed)
        return "error: " + answer.errorMessage.toUtf8();
    return answer.result.toJson().toVariant().toString().toUtf8();
}

// Gives -1 on failure, which matches no expected count.
int TstCallTransaction::count() {
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM T")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// "fail" is both the argument sent and the outcome expected. In "ReadThenInsert" the first run
// reads outside a transaction and the insert forces a second run; there the transaction begins at
// the read, after enter(), so begunAtEntry stays false, begunAtEnd is true and one row remains.
void TstCallTransaction::transactionBeginsAtTheFirstStatement_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<bool>("lazy");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("begunAtEntry");
    QTest::addColumn<bool>("begunAtEnd");
    QTest::addColumn<int>("rows");
    QTest::newRow("nothing run: none") << "Nothing" << false << true << 1 << false << false << 0;
    QTest::newRow("nothing run, not lazy: begun first") << "Nothing" << false << false << 1 << true << true << 0;
    QTest::newRow("one engine read: alone") << "Read" << false << true << 1 << false << false << 0;
    QTest::newRow("write first: begun at it") << "Insert" << false << true << 1 << false << true << 1;
    QTest::newRow("write first, then failure: rolled back") << "Insert" << true << true << 1 << false << true << 0;
    QTest::newRow("read, write: run again inside one") << "ReadThenInsert" << false << true << 2 << false << true << 1;
    QTest::newRow("read, write, failure: rolled back") << "ReadThenInsert" << true << true << 2 << false << true << 0;
    QTest::newRow("read, write, not lazy") << "ReadThenInsert" << true << false << 1 << true << true << 0;
    QTest::newRow("redo not hidden by the method") << "ReadThenSwallow" << false << true << 2 << false << true << 1;
}

void TstCallTransaction::transactionBeginsAtTheFirstStatement() {
    QFETCH(QString, method);
    QFETCH(bool, fail);
    QFETCH(bool, lazy);
    QFETCH(int, runs);
    QFETCH(bool, begunAtEntry);
    QFETCH(bool, begunAtEnd);
    QFETCH(int, rows);
    m_dispatcher->setLazyTransactions(lazy);
    // Methods registered without parameters get an empty list; the others take "fail" as their
    // Boolean.
    const QList<RemoteArg> args = method == QLatin1String("Nothing") || method == QLatin1String("Read") ||
                                          method == QLatin1String("ReadThenSwallow")
                                      ? QList<RemoteArg>{}
                                      : QList<RemoteArg>{RemoteArg::boolean(fail)};
    const QByteArray answer = call(method, args);
    QCOMPARE(answer.startsWith("error:"), fail);
    QCOMPARE(g_seen.runs, runs);
    QCOMPARE(g_seen.begunAtEntry, begunAtEntry);
    QCOMPARE(g_seen.begunAtEnd, begunAtEnd);
    QCOMPARE(count(), rows);
    // Nothing is left open on the connection.
    QVERIFY(m_db.transaction());
    // SQLite refuses to begin inside an open transaction, so the begin above proves the call ended
    // its own; this ends the probe.
    QVERIFY(m_db.rollback());
}

// Both calls must reach the same dispatcher, which remembers after the first that this method
// needs a transaction.
void TstCallTransaction::aMethodThatReadsTwiceKeepsItsTransaction() {
    QCOMPARE(call(QStringLiteral("ReadThenInsert"), {RemoteArg::boolean(false)}), QByteArray("true"));
    QCOMPARE(g_seen.runs, 2);
    // Known now: its first read is inside the transaction from the start.
    g_seen = Seen{};
    QCOMPARE(call(QStringLiteral("ReadThenInsert"), {RemoteArg::boolean(false)}), QByteArray("true"));
    QCOMPARE(g_seen.runs, 1);
    // Three runs of the body leave two rows: the run that was repeated left none.
    QCOMPARE(count(), 2);
    // Other methods are not affected.
    g_seen = Seen{};
    // Still reads outside a transaction, so what was learned holds per method.
    QCOMPARE(call(QStringLiteral("Read")), QByteArray("2"));
    QVERIFY(!g_seen.begunAtEnd);
}

QTEST_GUILESS_MAIN(TstCallTransaction)
#include "tst_call_transaction.moc"
