// RemoteCall against a real application server behind a proxy that breaks
// the requests it is told to: silent reconnects, the operator's question, the
// re-run of a whole block, and a packet that does not fit counted as a failure.
#include "server/remote_call.h"
#include "server/remote_methods.h"
#include "records/entry_datasets.h"
#include "shell/fault_proxy.h"
#include "support/app_server_process.h"

#include "data/errors.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "suite/host_state.h"
#include "suite/scripted_dialogs.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using est::test::FaultProxy;
using namespace est11000;

namespace {

const QString kBranch = QStringLiteral("0001");

// The alert texts and the reconnect animations the dialogs saw.
QStringList alerts(const est::ScriptedDialogs &d) { return d.texts(est::DialogKind::Alert); }
int reconnectAnimations(const est::ScriptedDialogs &d) {
    int n = 0;
    for (const est::DialogRecord &r : d.records())
        if (r.kind == est::DialogKind::Progress && r.aviKind == est::aviConnect)
            ++n;
    return n;
}

} // namespace

class TestRemoteCall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void failuresBeforeAnswer_data();
    void failuresBeforeAnswer();
    void refusalEndsSilently();
    void failedReconnectsCount();
    void blockRunsAgainFromItsFirstCall();
    void questionText();
    void shortRestartIsRiddenOutSilently();
    void frozenServerAsksAfterOneTimeout();

private:
    // GetParamEstoque into cdsParamEstoque under the discipline.
    void loadParams(EntryDataSets &d);

    std::unique_ptr<est::test::AppServerProcess> m_server;
    std::unique_ptr<FaultProxy> m_proxy;
    std::unique_ptr<est::TNetConnection> m_net;
    QWidget m_screen;
};

void TestRemoteCall::initTestCase() {
    m_server = std::make_unique<est::test::AppServerProcess>();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorString()));
}

void TestRemoteCall::init() {
    est::resetHostState();
    m_proxy = std::make_unique<FaultProxy>(m_server->port());
    QVERIFY(m_proxy->isListening());
    est::hostState().webUrl = QStringLiteral("127.0.0.1");
    est::hostState().webPort = m_proxy->port();
    m_net = std::make_unique<est::TNetConnection>();
    m_net->setServerName(QString::fromLatin1(rdmEstoque::serverName));
    m_net->BeforeConnect = [](est::TNetConnection &c) {
        c.setHost(est::WebURL());
        c.setPort(est::WebPort());
    };
    m_net->open();
}

void TestRemoteCall::cleanup() {
    m_net.reset();
    m_proxy.reset();
}

void TestRemoteCall::loadParams(EntryDataSets &d) {
    RemoteCall(*m_net, &m_screen, {&m_screen, est::aviFetch, QStringLiteral("Recebendo")}, [&] {
        d.cdsParamEstoque.setData(
            est::CheckResultServ(rdmEstoque::GetParamEstoque(*m_net, kBranch, QStringLiteral("E"), QStringLiteral("10")),
                                 true, 0));
    });
}

void TestRemoteCall::failuresBeforeAnswer_data() {
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QList<int>>("answers"); // alert buttons pressed, in order
    QTest::addColumn<int>("questions");

    const int drop = int(FaultProxy::Fault::Drop);
    const int misfit = int(FaultProxy::Fault::Misfit);
    QTest::newRow("answer at once") << 0 << drop << QList<int>{} << 0;
    QTest::newRow("three drops: silent") << 3 << drop << QList<int>{} << 0;
    QTest::newRow("three misfits: silent") << 3 << misfit << QList<int>{} << 0;
    QTest::newRow("four drops: one question, Sim") << 4 << drop << QList<int>{0} << 1;
    QTest::newRow("four misfits: one question, Sim") << 4 << misfit << QList<int>{0} << 1;
    QTest::newRow("five drops: Sim asks again") << 5 << drop << QList<int>{0, 0} << 2;
}

// Each failure costs one request; the block ends loaded, with one question
// per failure after the third, and the three silent reconnects in between.
void TestRemoteCall::failuresBeforeAnswer() {
    QFETCH(int, failures);
    QFETCH(int, fault);
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);

    est::ScriptedDialogs dialogs;
    est::DialogsScope scope(dialogs);
    for (int a : answers)
        dialogs.answerAlert(a);
    m_proxy->failNext(failures, FaultProxy::Fault(fault));

    EntryDataSets d;
    loadParams(d);

    EST_VERIFY_DIALOGS(dialogs);
    QCOMPARE(alerts(dialogs).size(), questions);
    QCOMPARE(reconnectAnimations(dialogs), failures);
    QCOMPARE(m_proxy->requests(), failures + 1);
    QVERIFY(d.cdsParamEstoque.active());
    QCOMPARE(d.cdsParamEstoque.fieldByName(QStringLiteral("CDFILIAL")).asString(), kBranch);
    QVERIFY(!dialogs.showAviActive());
}

void TestRemoteCall::refusalEndsSilently() {
    est::ScriptedDialogs dialogs;
    est::DialogsScope scope(dialogs);
    dialogs.answerAlert(1); // "Não"
    m_proxy->failNext(10);

    EntryDataSets d;
    bool aborted = false;
    try {
        loadParams(d);
    } catch (const est::Abort &) {
        aborted = true;
    }
    QVERIFY(aborted);
    EST_VERIFY_DIALOGS(dialogs);
    QCOMPARE(alerts(dialogs).size(), 1);
    QCOMPARE(m_proxy->requests(), 4); // attempted four times before the question
    QVERIFY(!d.cdsParamEstoque.active());
    QVERIFY(!dialogs.showAviActive());
    QVERIFY(dialogs.texts(est::DialogKind::Error).isEmpty());
}

// A server that stays down: the reconnects themselves fail, count as
// failures, and the operator is asked instead of an error escaping.
void TestRemoteCall::failedReconnectsCount() {
    est::ScriptedDialogs dialogs;
    est::DialogsScope scope(dialogs);
    dialogs.answerAlert(0).answerAlert(1); // "Sim" once, then "Não"
    m_proxy->failNext(1);
    m_proxy->stopListening();

    EntryDataSets d;
    QVERIFY_THROWS_EXCEPTION(est::Abort, loadParams(d));
    EST_VERIFY_DIALOGS(dialogs);
    QCOMPARE(alerts(dialogs).size(), 2);
    QCOMPARE(m_proxy->requests(), 1); // only the first attempt reached the server
    QCOMPARE(reconnectAnimations(dialogs), 4);
    QVERIFY(dialogs.texts(est::DialogKind::Error).isEmpty());
    QVERIFY(!dialogs.showAviActive());

    // Back up: the next run loads without a word.
    QVERIFY(m_proxy->listenAgain());
    dialogs.clear();
    loadParams(d);
    QVERIFY(alerts(dialogs).isEmpty());
    QCOMPARE(d.cdsParamEstoque.fieldByName(QStringLiteral("CDFILIAL")).asString(), kBranch);
}

// The three loads of an entry are one block: a failure of the third call
// runs all three again.
void TestRemoteCall::blockRunsAgainFromItsFirstCall() {
    est::ScriptedDialogs dialogs;
    est::DialogsScope scope(dialogs);
    est::TNetConnection net;
    net.setServerName(QString::fromLatin1(rdmEntrEstoque::serverName));
    net.BeforeConnect = m_net->BeforeConnect;
    net.open();

    EntryDataSets d;
    QList<int> requestsAtThirdCall;
    const QString entry = QStringLiteral("0000000001");
    auto block = [&] {
        d.cdsLanctoEst.setData(est::CheckResultServ(rdmEntrEstoque::GetLanctoEst(net, kBranch, entry), true, 0));
        d.cdsItensEst.setData(est::CheckResultServ(rdmEntrEstoque::GetItensEst(net, kBranch, entry), true, 0));
        const QString nrLanctoNf = d.cdsLanctoEst.fieldByName(QStringLiteral("NRLANCTONF")).asString();
        if (requestsAtThirdCall.isEmpty())
            m_proxy->failNext(1); // the coming GetContaPagar, once
        requestsAtThirdCall << m_proxy->requests();
        d.cdsContaPagar.setData(
            est::CheckResultServ(rdmEntrEstoque::GetContaPagar(net, kBranch, nrLanctoNf), true, 0));
    };
    RemoteCall(net, &m_screen, {}, block);

    EST_VERIFY_DIALOGS(dialogs);
    QCOMPARE(requestsAtThirdCall.size(), 2);
    QCOMPARE(m_proxy->methods(),
             (QStringList{"GetLanctoEst", "GetItensEst", "GetContaPagar", "GetLanctoEst", "GetItensEst",
                          "GetContaPagar"}));
    QCOMPARE(d.cdsLanctoEst.fieldByName(QStringLiteral("NRLANCESTQ")).asString(), entry);
    QVERIFY(d.cdsItensEst.active());
    QVERIFY(d.cdsContaPagar.active());
    QVERIFY(alerts(dialogs).isEmpty());
}

// The question is built from the host catalogue around the error's own message.
void TestRemoteCall::questionText() {
    est::hostState().catalogue = {QStringLiteral("Sim|S"), QStringLiteral("Nao|N"),
                                  QStringLiteral("Err_Conex|Sem servidor."), QStringLiteral("DsErro|Erro: "),
                                  QStringLiteral("Reestab_Conex|Tentar de novo?")};
    est::ScriptedDialogs dialogs;
    est::DialogsScope scope(dialogs);
    dialogs.answerAlert(1);
    EntryDataSets d;
    int runs = 0;
    QVERIFY_THROWS_EXCEPTION(est::Abort, RemoteCall(*m_net, &m_screen, {}, [&] {
                                 ++runs;
                                 throw est::Error(QStringLiteral("pacote inválido"));
                             }));
    QCOMPARE(runs, 4);
    QCOMPARE(dialogs.records().last().kind, est::DialogKind::Alert);
    QCOMPARE(dialogs.records().last().text,
             QStringLiteral("Sem servidor.\r\n\r\nErro: pacote inválido\r\n\r\nTentar de novo?"));
    QCOMPARE(dialogs.records().last().captions, (QStringList{"S", "N"}));
}

// The silent reconnects are spaced: a server away for under a second is
// found again without a word, and the waits let timers (the animation) run.
void TestRemoteCall::shortRestartIsRiddenOutSilently() {
    est::ScriptedDialogs dialogs;
    est::DialogsScope scope(dialogs);
    m_proxy->failNext(1);
    m_proxy->stopListening();
    int ticks = 0;
    QTimer painter;
    connect(&painter, &QTimer::timeout, &painter, [&] { ++ticks; });
    painter.start(50);
    QTimer::singleShot(700, m_proxy.get(), [this] { QVERIFY(m_proxy->listenAgain()); });

    EntryDataSets d;
    loadParams(d);
    QVERIFY(alerts(dialogs).isEmpty());
    QCOMPARE(d.cdsParamEstoque.fieldByName(QStringLiteral("CDFILIAL")).asString(), kBranch);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
}

// A server that takes connections and never answers: one read timeout, then
// the question, instead of four timeouts.
void TestRemoteCall::frozenServerAsksAfterOneTimeout() {
    QTcpServer frozen;
    QVERIFY(frozen.listen(QHostAddress::LocalHost, 0));
    int accepted = 0;
    QList<QTcpSocket *> held;
    connect(&frozen, &QTcpServer::newConnection, &frozen, [&] {
        while (QTcpSocket *s = frozen.nextPendingConnection()) {
            ++accepted;
            held << s;
        }
    });
    est::hostState().webPort = frozen.serverPort();
    m_net->Reconnect();
    m_net->setReadTimeout(300);
    est::ScriptedDialogs dialogs;
    est::DialogsScope scope(dialogs);
    dialogs.answerAlert(0).answerAlert(1); // "Sim" once, then "Não"

    EntryDataSets d;
    QVERIFY_THROWS_EXCEPTION(est::Abort, loadParams(d));
    EST_VERIFY_DIALOGS(dialogs);
    QCOMPARE(alerts(dialogs).size(), 2);
    QVERIFY2(alerts(dialogs).first().contains(QStringLiteral("não respondeu")), qPrintable(alerts(dialogs).first()));
    QCOMPARE(accepted, 2); // the first link and the one "Sim" opened
}

QTEST_MAIN(TestRemoteCall)
#include "tst_remote_call.moc"
