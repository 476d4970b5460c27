// The server's connection limits against a real est-appserver: the cap, the
// idle and stall cuts, back-pressure on a client that does not read and the
// budget of unfinished large frames.
#include "db/connection.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "raw_client.h"
#include "support/app_server_process.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace est;
using est::test::AppServerProcess;

namespace {

const QString kEntr = QStringLiteral("Est11000.rdmEntrEstoque");

AppServerProcess::Options withArgs(const QStringList &args) {
    AppServerProcess::Options o;
    o.extraArgs = args;
    return o;
}

QJsonObject maxData(int id) { return request(id, kEntr, QStringLiteral("GetMaxData"), {strArg(QStringLiteral("0001"))}); }

// A frame prefix that announces `length` bytes, and `sent` of them.
QByteArray partialFrame(quint32 length, int sent) {
    QByteArray b(4, '\0');
    b[0] = char(length >> 24);
    b[1] = char(length >> 16);
    b[2] = char(length >> 8);
    b[3] = char(length);
    return b + QByteArray(sent, ' ');
}

} // namespace

class TstConnectionLimits : public QObject {
    Q_OBJECT
private slots:
    void excessConnectionsAreRefusedWithAnAnswer();
    void silentConnectionsAreCut_data();
    void silentConnectionsAreCut();
    void clientIdlePastTheCutCallsAgainUnnoticed();
    void clientThatDoesNotReadIsNoLongerRead();
    void largePartialFramesShareOneBudget();
    void databaseConnectionsComeFromTheBoundedPool();
};

void TstConnectionLimits::excessConnectionsAreRefusedWithAnAnswer() {
    AppServerProcess server(withArgs({"--max-connections", "3"}));
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawClient>());
        QVERIFY(held.back()->connectTo(server.port()));
        held.back()->sendJson(maxData(i));
        QCOMPARE(held.back()->answer().value("id").toInt(), i);
    }
    // The fourth is told why, by the client's own call.
    TNetConnection fourth;
    server.attach(fourth, kEntr);
    try {
        fourth.call("GetMaxData", {RemoteArg::string("0001")});
        QFAIL("served beyond the cap");
    } catch (const TransportError &e) {
        QVERIFY2(e.message().contains("limite de 3 conexões"), qPrintable(e.message()));
    }
    // The held ones go on; once one leaves, a newcomer is served.
    held[0]->sendJson(maxData(10));
    QCOMPARE(held[0]->answer().value("id").toInt(), 10);
    held.erase(held.begin());
    QTRY_VERIFY(server.log().count("desconectado") >= 2);
    fourth.Reconnect();
    QCOMPARE(CheckResultServ(fourth.call("GetMaxData", {RemoteArg::string("0001")}), true, 0).rows.size(), 1);
}

void TstConnectionLimits::silentConnectionsAreCut_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("nothing sent") << QByteArray();
    QTest::newRow("after an answer") << est::frame(QJsonDocument(maxData(1)).toJson());
    QTest::newRow("stalled in the middle of a frame") << partialFrame(200, 20);
    QTest::newRow("stalled in the length prefix") << QByteArray(2, '\0');
}

// Idle cut 1 s; a stall mid-frame 0.5 s (a real idle cut is minutes long).
void TstConnectionLimits::silentConnectionsAreCut() {
    QFETCH(QByteArray, sent);
    AppServerProcess server(withArgs({"--idle-timeout", "1", "--stall-timeout", "0.5"}));
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    RawClient busy, quiet;
    QVERIFY(busy.connectTo(server.port()));
    QVERIFY(quiet.connectTo(server.port()));
    if (!sent.isEmpty())
        quiet.sendBytes(sent);
    // A client that keeps calling, meanwhile, is not cut.
    for (int i = 0; i < 6; ++i) {
        busy.sendJson(maxData(i));
        QCOMPARE(busy.answer().value("id").toInt(), i);
        QTest::qWait(300);
    }
    QVERIFY(busy.socket().state() == QAbstractSocket::ConnectedState);
    QVERIFY(quiet.closedByServer(5000));
}

void TstConnectionLimits::clientIdlePastTheCutCallsAgainUnnoticed() {
    AppServerProcess server(withArgs({"--idle-timeout", "0.5"}));
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    TNetConnection c;
    server.attach(c, kEntr);
    QCOMPARE(CheckResultServ(c.call("GetMaxData", {RemoteArg::string("0001")}), true, 0).rows.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(server.log().contains("sem requisições"), 5000);
    QTest::qWait(100); // the client's event loop takes in the close
    QCOMPARE(CheckResultServ(c.call("GetMaxData", {RemoteArg::string("0001")}), true, 0).rows.size(), 1);
    QCOMPARE(server.log().count("GetMaxData"), 2);
}

// Requests keep coming but no answer is read: the server stops reading that
// connection instead of piling answers up, and serves it again once it reads.
void TstConnectionLimits::clientThatDoesNotReadIsNoLongerRead() {
    AppServerProcess server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    const QJsonArray romaArgs = [] {
        QJsonArray a;
        const QStringList s{"0001", "T", "", "T", "", "T", "", "T"};
        for (const QString &v : s)
            a.append(strArg(v));
        const auto date = [](const char *d) { return QJsonObject{{"kind", "date"}, {"value", d}, {"byref", false}}; };
        a.append(date("2000-01-01T00:00:00.000"));
        a.append(date("2100-01-01T00:00:00.000"));
        a.append(date("1899-12-30T00:00:00.000"));
        a.append(date("1899-12-30T00:00:00.000"));
        for (const QString &v : QStringList{"S", "T", "T", "", "T", "", "", "", "T"})
            a.append(strArg(v));
        return a;
    }();
    constexpr int n = 3000;
    QByteArray burst;
    for (int i = 0; i < n; ++i)
        appendFrame(burst, QJsonDocument(request(i, kEntr, "GetRomaEntrada", romaArgs)).toJson(QJsonDocument::Compact));
    RawClient c;
    QVERIFY(c.connectTo(server.port()));
    c.socket().setReadBufferSize(4096); // read nothing beyond that
    c.socket().write(burst);
    for (int i = 0; i < 20; ++i)
        c.socket().waitForBytesWritten(100);
    const auto served = [&] { return server.log().count("GetRomaEntrada"); };
    int before = -1;
    QTRY_VERIFY_WITH_TIMEOUT((before == served() && before > 0) || (before = served(), false), 10000);
    QVERIFY2(before < n / 2, qPrintable(QString::number(before)));
    // Reading again, every answer comes, in order.
    c.socket().setReadBufferSize(0);
    for (int i = 0; i < n; ++i) {
        const QJsonObject a = c.answer(20000);
        QCOMPARE(a.value("id").toInt(-1), i);
    }
}

// Three clients each start a 60 MiB frame: two fit the 128 MiB budget, the
// third is refused with an answer; the first two still complete.
void TstConnectionLimits::largePartialFramesShareOneBudget() {
    AppServerProcess server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    constexpr quint32 big = 60u * 1024 * 1024;
    RawClient a, b, third;
    for (RawClient *c : {&a, &b, &third}) {
        QVERIFY(c->connectTo(server.port()));
        c->sendBytes(partialFrame(big, 1024 * 1024));
        QTest::qWait(100);
    }
    const QJsonObject refusal = third.answer(5000);
    QVERIFY2(refusal.value("error").toObject().value("message").toString().contains("ocupado"),
             qPrintable(QJsonDocument(refusal).toJson()));
    QVERIFY(third.closedByServer(5000));
    // The first frame ends as a payload that is not a request: an error answer, and the connection goes on.
    a.sendBytes(QByteArray(int(big) - 1024 * 1024, ' '));
    QVERIFY(a.answer(30000).contains("error"));
    a.sendJson(maxData(5));
    QCOMPARE(a.answer().value("id").toInt(), 5);
    QVERIFY(b.socket().state() == QAbstractSocket::ConnectedState);
}

// On PostgreSQL, where the server's database sessions can be counted: none
// for connections that only connect or present no token, and never more than
// the pool for many clients calling at once.
void TstConnectionLimits::databaseConnectionsComeFromTheBoundedPool() {
    if (!est::test::availableEngines().contains("postgresql"))
        QSKIP("PostgreSQL is not running");
    AppServerProcess::Options o;
    o.engine = QStringLiteral("postgresql");
    o.token = QStringLiteral("tok-pool");
    o.extraArgs = {"--pool-size", "3"};
    AppServerProcess server(o);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    DbSettings settings = parseDbUrl(server.database().url());
    settings.password = server.database().password();
    QSqlDatabase probe = openDatabase(settings, QStringLiteral("pool-probe"));
    const auto sessions = [&] {
        QSqlQuery q(probe);
        q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        q.next();
        return q.value(0).toInt();
    };
    QTRY_COMPARE(sessions(), 0); // the start-up connection is closed

    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 20; ++i) {
        idle.push_back(std::make_unique<RawClient>());
        QVERIFY(idle.back()->connectTo(server.port()));
    }
    idle[0]->sendJson(maxData(1)); // no token
    QVERIFY(idle[0]->answer().value("error").toObject().value("message").toString().contains("Acesso negado"));
    QCOMPARE(sessions(), 0);

    QList<QThread *> threads;
    QAtomicInt served;
    for (int i = 0; i < 10; ++i) {
        threads << QThread::create([&] {
            TNetConnection c;
            c.setServerName(kEntr);
            c.setToken(QStringLiteral("tok-pool"));
            c.setHost(server.host());
            c.setPort(server.port());
            c.open();
            for (int k = 0; k < 20; ++k)
                c.call("GetMaxData", {RemoteArg::string("0001")});
            served.fetchAndAddRelaxed(1);
        });
        threads.last()->start();
    }
    int most = 0;
    while (!std::all_of(threads.begin(), threads.end(), [](QThread *t) { return t->isFinished(); })) {
        most = std::max(most, sessions());
        QTest::qWait(5);
    }
    qDeleteAll(threads);
    QCOMPARE(served.loadRelaxed(), 10);
    QVERIFY2(most >= 1 && most <= 3, qPrintable(QString::number(most)));
    QVERIFY(sessions() <= 3);
    probe.close();
    probe = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("pool-probe"));
}

QTEST_GUILESS_MAIN(TstConnectionLimits)
#include "tst_connection_limits.moc"
