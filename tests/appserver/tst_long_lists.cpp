// Selection lists of the entry list on every engine: a long list finds what a
// short one of the same codes finds, values are only data, the length has a
// bound with a clear error, and a long list does not hold up SIGTERM.
#include "appserver/sql_util.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "support/app_server_process.h"
#include "net/list_text.h"

#include <QtTest>

#include <csignal>

using namespace est;
using est::test::AppServerProcess;

namespace {

const QString kEntr = QStringLiteral("Est11000.rdmEntrEstoque");

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// GetRomaEntrada of branch 0001 over every date, restricted to the documents of the list.
QList<RemoteArg> byDocuments(const QString &listText) {
    // The 21 arguments go by position. The list text is the sixteenth, and the "N" after it
    // switches off the "all documents" flag, which is "T" when no list restricts the answer.
    const auto s = [](const QString &v) { return RemoteArg::string(v); };
    return {s("0001"), s("T"), s(""), s("T"), s(""), s("T"), s(""), s("T"),
            RemoteArg::date(day(2000, 1, 1)), RemoteArg::date(day(2100, 1, 1)),
            RemoteArg::date(QDateTime()), RemoteArg::date(QDateTime()),
            s("S"), s("T"), s("T"), s(listText), s("N"), s(""), s(""), s(""), s("T")};
}

QStringList entryNumbers(const Packet &p) {
    QStringList out;
    const int col = p.indexOf(QStringLiteral("NRLANCESTQ"));
    for (const Row &r : p.rows)
        out << r.value(col).toString();
    return out;
}

// n values that match nothing, with the real codes spread among them.
QStringList padded(const QStringList &real, int n) {
    // The result has exactly n values, the real codes included. With 3 codes and n = 150 there are
    // 147 fillers, and the codes land at indexes 36, 74 and 111; each insertion lies after the
    // earlier ones, so those stay put. With no real codes it gives fillers only.
    QStringList values;
    values.reserve(n);
    for (int i = 0; i < n - real.size(); ++i)
        values << QStringLiteral("X%1").arg(i, 9, 10, QLatin1Char('0'));
    for (int k = 0; k < real.size(); ++k)
        values.insert(qsizetype(k + 1) * values.size() / (real.size() + 1), real[k]);
    return values;
}

} // namespace

class TstLongLists : public QObject {
    Q_OBJECT
private slots:
    void longListFindsWhatAShortOneFinds_data();
    void longListFindsWhatAShortOneFinds();
    void listAboveTheBoundIsRefused();
    void sigtermDuringALongListEndsPromptly();
};

void TstLongLists::longListFindsWhatAShortOneFinds_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("oddValues");
    for (const QString &e : test::availableEngines()) {
        QTest::addRow("%s: 150 values", qPrintable(e)) << e << 150 << false;
        QTest::addRow("%s: the largest list", qPrintable(e)) << e << int(est::appserver::kMaxListValues) << false;
        // The odd values are added to the 5000, so this row sends 5007 and needs a bound at least
        // that high.
        QTest::addRow("%s: quotes, backslashes, long and unicode values", qPrintable(e)) << e << 5000 << true;
    }
}

void TstLongLists::longListFindsWhatAShortOneFinds() {
    QFETCH(QString, engine);
    QFETCH(int, length);
    QFETCH(bool, oddValues);
    AppServerProcess *server = AppServerProcess::shared(engine);
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
    TNetConnection c;
    server->attach(c, kEntr);
    const Packet docs = CheckResultServ(c.call("GetNumeroDocumento", {RemoteArg::string("0001")}), true, 0);
    QStringList real;
    for (const Row &r : docs.rows)
        real << r.value(docs.indexOf(QStringLiteral("NRLANCTONF"))).toString();
    // The three codes taken below must exist, or the short list would not test what the long one
    // is compared with.
    QVERIFY(real.size() >= 3);
    real = real.mid(0, 3);

    // The expected answer comes from the same server and method with only the three real codes, so
    // the one difference between the two calls is the length and content of the padding.
    const QStringList expected = entryNumbers(CheckResultServ(c.call("GetRomaEntrada", byDocuments(formatListText(real))), true, 0));
    QVERIFY(!expected.isEmpty());
    QStringList values = padded(real, length);
    // Appended after padding: quotes and backslashes, 300 characters, text beyond ASCII, an empty
    // value and a blank one. None of them may change which entries are found.
    if (oddValues)
        values << "x\"y" << "a\\b" << "' OR '1'='1" << QString(300, 'L') << QStringLiteral("ção\u00e9\U0001F600") << "" << " ";
    try {
        const QStringList got =
            entryNumbers(CheckResultServ(c.call("GetRomaEntrada", byDocuments(formatListText(values))), true, 0));
        QCOMPARE(got, expected);
    } catch (const Error &e) {
        QFAIL(qPrintable(e.message()));
    }
}

void TstLongLists::listAboveTheBoundIsRefused() {
    AppServerProcess *server = AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
    TNetConnection c;
    server->attach(c, kEntr);
    try {
        // One value past the bound, all fillers, so the length is the only ground for refusal.
        c.call("GetRomaEntrada", byDocuments(formatListText(padded({}, int(est::appserver::kMaxListValues) + 1))));
        QFAIL("accepted");
    } catch (const TransportError &e) {
        // A broken link fails the test; the refusal has to arrive as an error answer that names
        // the limit.
        QFAIL(qPrintable(e.message()));
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("o limite é")), qPrintable(e.message()));
    }
    // The refusal must leave the connection open for further calls.
    QVERIFY(c.connected());
}

void TstLongLists::sigtermDuringALongListEndsPromptly() {
    // A process of its own, because the signal ends it and the shared server has to outlive this
    // test.
    AppServerProcess server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    TNetConnection c;
    server.attach(c, kEntr);
    c.setReadTimeout(2000);
    // Armed before the call, since call() does not return until it has an answer or an error.
    QTimer::singleShot(50, [&] { ::kill(pid_t(server.processId()), SIGTERM); });
    try {
        c.call("GetRomaEntrada", byDocuments(formatListText(padded({}, int(est::appserver::kMaxListValues)))));
    } catch (const Error &) {
        // answered or cut by the shutdown: either is fine
    }
    // The verdict rests here: whatever the call gave, the server must have ended within the limit
    // passed to stop().
    QVERIFY(server.stop(3000));
}

QTEST_GUILESS_MAIN(TstLongLists)
#include "tst_long_lists.moc"
