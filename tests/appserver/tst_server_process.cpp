// est-appserver as a program: start-up checks, the log, the token, SIGTERM.
#include "net/check_result.h"
#include "net/net_connection.h"
#include "support/app_server_process.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace est;
using est::test::AppServerProcess;

namespace {
// Object name, module and class joined by a dot, that the tests pass to attach(). The log test
// spells the same name out in its pattern, so the two must change together.
const QString kEntr = QStringLiteral("Est11000.rdmEntrEstoque");

// Result of one run of the program. Read finished first: after a timeout the process has been
// killed and exitCode says nothing about the server's own decision.
struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the server and expects it to give up by itself.
Outcome runToExit(const QStringList &args, const QProcessEnvironment &env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(AppServerProcess::programPath(), args);
    Outcome o;
    // False after 30 seconds, and also when the program could not be started at all.
    o.finished = p.waitForFinished(30000);
    if (!o.finished) {
        p.kill();
        // Waits for the killed process to be gone before its output is read and p is destroyed.
        p.waitForFinished();
    }
    o.exitCode = p.exitCode();
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

// Copies the caller's environment without the two credentials. A token inherited from the shell
// could otherwise defeat the row that expects a refusal for lack of one.
QProcessEnvironment cleanEnv() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("EST_SERVER_TOKEN"));
    env.remove(QStringLiteral("EST_DB_PASSWORD"));
    return env;
}
} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Every test or row starts its own server process, so none depends on what another
// left behind.
class TstServerProcess : public QObject {
    Q_OBJECT
private slots:
    void refusesToStart_data();
    void refusesToStart();
    void logsEachCallWithoutItsValues();
    void wideAddressNeedsTheToken_data();
    void wideAddressNeedsTheToken();
    void sigtermEndsCleanlyWithClientsConnected();
};

// Each row gives the arguments, the expected exit code and a fragment that stderr must contain.
// Rejected settings expect 2, while the empty database expects 1. A leading '@' marks a file name
// to be placed in the test's temporary directory.
void TstServerProcess::refusesToStart_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("wide address without token") << QStringList{"--listen", "0.0.0.0:0", "--init-demo"} << 2
                                                << "credencial";
    QTest::newRow("bad listen") << QStringList{"--listen", "127.0.0.1", "--init-demo"} << 2 << "--listen";
    QTest::newRow("no workers") << QStringList{"--pool-size", "0", "--init-demo"} << 2 << "pool_size";
    QTest::newRow("idle timeout not a number") << QStringList{"--idle-timeout", "dez", "--init-demo"} << 2 << "idle_timeout";
    // The only row without --init-demo. The others pass it so that the empty database cannot be
    // the reason for their refusal.
    QTest::newRow("empty database without --init-demo") << QStringList{"--listen", "127.0.0.1:0"} << 1 << "--init-demo";

    // A file others can read must not hold the credentials.
    QTest::newRow("config file others can read")
        << QStringList{"--config", "@readable.ini", "--init-demo"} << 2 << "chmod 600";
    // Well formed, but February has no 30th day, so checking the format alone would not catch it.
    QTest::newRow("bad demo date") << QStringList{"--init-demo", "--demo-date", "2026-02-30"} << 2 << "--demo-date";
    QTest::newRow("missing config file") << QStringList{"--config", "@none.ini", "--init-demo"} << 2 << "none.ini";
}

void TstServerProcess::refusesToStart() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QFile readable(dir.filePath("readable.ini"));
    QVERIFY(readable.open(QIODevice::WriteOnly));
    readable.write("[server]\ntoken=segredo\n");
    readable.close();
    // Mode 0644: the group and others may read the file, which is what the "chmod 600" row needs.
    QVERIFY(readable.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // Rewrites the arguments in place: "@none.ini" becomes none.ini inside dir, a file that is
    // never created.
    for (QString &a : args)
        if (a.startsWith(QLatin1Char('@')))
            a = dir.filePath(a.mid(1));
    // x.db lies in a fresh directory, so each row starts from a database that does not exist yet.
    const Outcome o = runToExit(args << "--db" << "sqlite:" + dir.filePath("x.db"), cleanEnv());
    QVERIFY(o.finished);
    QCOMPARE(o.exitCode, exitCode);
    QVERIFY2(o.err.contains(message), qPrintable(o.err));
    QVERIFY(!o.out.contains("LISTENING"));
    // The refusal may name the file but must not quote the token written to it above.
    QVERIFY2(!o.err.contains("segredo"), qPrintable(o.err));
}

void TstServerProcess::logsEachCallWithoutItsValues() {
    AppServerProcess server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    TNetConnection c;
    server.attach(c, kEntr);
    const QString secret = QStringLiteral("VALOR-QUE-NAO-VAI-AO-LOG");
    c.call("GetLanctoEst", {RemoteArg::string("0001"), RemoteArg::string(secret)});
    c.call("GetLanctoEst", {RemoteArg::string("0001"), RemoteArg::string("0000000001")});
    // One argument is missing here, so the call fails while still carrying the secret; the error
    // path must keep it out of the log too.
    QVERIFY_THROWS_EXCEPTION(Error, c.call("GetLanctoEst", {RemoteArg::string(secret)}));

    // The log comes from another process and may lag behind the replies, so this polls until all
    // three calls appear.
    QTRY_COMPARE(server.log().count(QStringLiteral("GetLanctoEst")), 3);
    const QString log = server.log();
    QVERIFY2(!log.contains(secret), qPrintable(log));
    // Group 1 is the byte count, which must be positive even for the failed call, and group 2 is
    // the outcome.
    const QRegularExpression line(QStringLiteral("Est11000\\.rdmEntrEstoque\\.GetLanctoEst [0-9.]+ ms ([0-9]+) bytes (ok|erro)"));
    QList<QString> outcomes;
    for (auto it = line.globalMatch(log); it.hasNext();) {
        const auto m = it.next();
        QVERIFY(m.captured(1).toInt() > 0);
        outcomes << m.captured(2);
    }
    // Also catches a log line in another format: it would not match, and the list would come out
    // short.
    QCOMPARE(outcomes, (QList<QString>{"ok", "ok", "erro"}));
}

void TstServerProcess::wideAddressNeedsTheToken_data() {
    QTest::addColumn<bool>("fromConfigFile");
    QTest::addColumn<QString>("token");
    // With process id 4242 the rows use "tok-4242" and "ab;cd,ef-4242".
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QTest::newRow("token from the environment") << false << "tok-" + pid;
    QTest::newRow("token from the config file") << true << "tok-" + pid;
    // Taken as written: neither ';' nor ',' ends or splits a value.
    QTest::newRow("config token with ; and ,") << true << "ab;cd,ef-" + pid;
}

// Bound to every address, the server answers only requests that carry the token.
void TstServerProcess::wideAddressNeedsTheToken() {
    QFETCH(bool, fromConfigFile);
    QFETCH(QString, token);
    QTemporaryDir dir;
    AppServerProcess::Options o;
    o.listen = QStringLiteral("0.0.0.0:0");
    if (fromConfigFile) {
        QFile ini(dir.filePath("server.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[server]\ntoken=%1\n").arg(token).toUtf8());
        ini.close();
        // Owner-only access is required: refusesToStart shows that a config file others can read
        // ends the server with code 2.
        QVERIFY(ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        o.extraArgs = {"--config", ini.fileName()};
    } else {
        o.token = token;
    }
    AppServerProcess server(o);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));

    TNetConnection without;
    server.attach(without, kEntr);
    // Set after attach(), so that the empty token is the one in force for the call.
    without.setToken(QString());
    try {
        without.call("GetMaxData", {RemoteArg::string("0001")});
        QFAIL("served without the token");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains("Acesso negado"), qPrintable(e.message()));
    }
    // Only the last row gets here. For "ab;cd,ef-4242" the section before the first ';' is "ab",
    // and a server that had cut the value there would wrongly accept it.
    if (token.contains(QLatin1Char(';'))) {
        TNetConnection cut; // the value QSettings would have read
        server.attach(cut, kEntr);
        cut.setToken(token.section(QLatin1Char(';'), 0, 0));
        QVERIFY_THROWS_EXCEPTION(Error, cut.call("GetMaxData", {RemoteArg::string("0001")}));
    }
    TNetConnection with;
    server.attach(with, kEntr);
    with.setToken(token);
    // The same call with the full token must succeed, which shows that the refusals above were due
    // to the token and not to the request.
    QCOMPARE(CheckResultServ(with.call("GetMaxData", {RemoteArg::string("0001")}), true, 0).rows.size(), 1);
    QVERIFY(!server.log().contains(token));
}

void TstServerProcess::sigtermEndsCleanlyWithClientsConnected() {
    AppServerProcess server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    TNetConnection a, b;
    server.attach(a, kEntr);
    server.attach(b, QStringLiteral("Est00000.rdmEstoque"));
    a.call("GetMaxData", {RemoteArg::string("0001")});
    // Both clients are still attached at this point, and a has already completed a call.
    QVERIFY(server.stop());
    QVERIFY(server.log().contains("encerrando"));
    // The type matters: the call must fail as a transport error, not as an error reply from a
    // server that is still answering.
    QVERIFY_THROWS_EXCEPTION(TransportError, a.call("GetMaxData", {RemoteArg::string("0001")}));
}

// Runs under QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstServerProcess)
#include "tst_server_process.moc"
