// est-server-limits [--before PATH] [--after PATH] [--after-arg ARG]... [--only PART-OF-A-NAME]
//
// Measures an est-appserver (by default the one of this build) and, with
// --before, an older build on the same machine in the same run, and prints:
//   BENCH server_connections_held <n> connections baseline <before> ratio <r>
//     idle connections open when the first one is refused or the server
//     fails, the servers started under a soft descriptor limit of 1024;
//   BENCH server_rss_never_reading_client <MB> MB baseline <before> ratio <r>
//     resident memory after one client sent 60,000 requests and read nothing;
//   BENCH server_rss_partial_frames <MB> MB baseline <before> ratio <r>
//     resident memory while eight clients each hold 63 MiB of an unfinished frame;
//   BENCH server_list_100k_<engine> <ms> ms baseline <before> ratio <r>
//     GetRomaEntrada with a 100,000-value document list (-1: refused);
//   BENCH server_64_clients_<calls_s|p99_ms>_with_1000_idle[_before] <v> baseline <v> ratio <r>
//     64 clients calling GetLanctoEst for 3 s beside 1,000 idle connections,
//     against the same server without them.
// Engines: SQLite always; PostgreSQL and Firebird when scripts/test-databases.sh
// exported their servers.
#include "net/check_result.h"
#include "net/framing.h"
#include "net/net_connection.h"
#include "net/wire_codec.h"
#include "support/app_server_process.h"
#include "net/list_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

using namespace est;
using est::test::AppServerProcess;

namespace {

// The remote object that both the hand-made frames and the real connections address.
const QString kEntr = QStringLiteral("Est11000.rdmEntrEstoque");
QStringList g_afterArgs; // --after-arg: extra arguments of the measured server, not of --before
// Set in main before the first measurement. startServer compares paths with it to decide who gets
// the extra arguments, so they go to both servers if --before names the same path.
QString g_after;

// The ratio is 0 when there is no usable baseline: 0 stands for no older build and -1 for a failed
// measurement. A value of 1500 against 1000 gives 1.500. Flushing at once keeps finished results
// if a later measurement ends the program.
void print(const QString &name, double value, const char *unit, double baseline) {
    std::printf("BENCH %s %.1f %s baseline %.1f ratio %.3f\n", qPrintable(name), value, unit, baseline,
                baseline > 0 ? value / baseline : 0.0);
    std::fflush(stdout);
}

// The leading # keeps remarks apart from the BENCH result lines.
void note(const QString &text) {
    std::printf("# %s\n", qPrintable(text));
    std::fflush(stdout);
}

// Waits with a running event loop, which the Qt sockets in these measurements need to connect,
// send and receive; a plain sleep would stop them.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Returns -1 if the process is gone or has no VmRSS line. The kernel gives the figure in kB, so
// "VmRSS: 20480 kB" becomes 20.0. The file is read whole because files under /proc report a size
// of 0, which would make a loop on atEnd() stop at once.
double rssMb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// A server of `binary` on `engine`; softFiles > 0 starts it under that soft descriptor limit.
std::unique_ptr<AppServerProcess> startServer(const QString &binary, const QString &engine = QStringLiteral("sqlite"),
                                              rlim_t softFiles = 0) {
    // The program path reaches AppServerProcess through the environment, so it has to be set
    // before the object is constructed.
    qputenv("EST_APPSERVER", binary.toLocal8Bit());
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    if (softFiles > 0) {
        rlimit lowered = saved;
        // A soft limit above the hard one would be rejected, hence the minimum. The hard limit
        // stays as it was.
        lowered.rlim_cur = std::min(softFiles, saved.rlim_max);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    AppServerProcess::Options o;
    o.engine = engine;
    if (binary == g_after)
        o.extraArgs = g_afterArgs;
    auto server = std::make_unique<AppServerProcess>(o);
    // A child process inherits the limits in force when it starts, so they are lowered only around
    // the construction. They are restored before the check below, so a failed start leaves this
    // program's own limit intact too.
    setrlimit(RLIMIT_NOFILE, &saved);
    if (!server->isRunning()) {
        note(QStringLiteral("%1 não iniciou: %2").arg(binary, server->errorString()));
        return nullptr;
    }
    return server;
}

// The values are matched by position, so their order must not change. Callers vary only the
// document list and the flag after it: romaFrame sends an empty list with T, list100k sends its
// list with N. The two null dates are passed as dates without a value.
QList<RemoteArg> romaArgs(const QString &documents, const QString &allDocuments) {
    const auto s = [](const QString &v) { return RemoteArg::string(v); };
    const auto d = [](int y) { return RemoteArg::date(QDateTime(QDate(y, 1, 1), QTime(0, 0))); };
    return {s("0001"), s("T"), s(""), s("T"), s(""), s("T"), s(""), s("T"), d(2000), d(2100),
            RemoteArg::date(QDateTime()), RemoteArg::date(QDateTime()), s("S"), s("T"), s("T"), s(documents),
            s(allDocuments), s(""), s(""), s(""), s("T")};
}

// Gives the complete bytes of one request, so that a raw socket can send it again and again
// without ever reading an answer.
QByteArray romaFrame(int id) {
    WireRequest r;
    r.id = id;
    r.object = kEntr;
    r.method = QStringLiteral("GetRomaEntrada");
    r.args = romaArgs(QString(), QStringLiteral("T"));
    return frame(encodeRequest(r));
}

// Opens connections in rounds of 100 and returns how many were held at the end, up to 6,000, or -1
// if the server did not start. If the server dies in a round, the result is the count from the
// round before it.
double connectionsHeld(const QString &binary) {
    auto server = startServer(binary, QStringLiteral("sqlite"), 1024);
    if (!server)
        return -1;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    int lastGood = 0;
    QString why = QStringLiteral("6.000 conexões abertas");
    while (sockets.size() < 6000) {
        for (int i = 0; i < 100; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        }
        // A burst overflows the listen backlog; the kernel retries those: wait for them.
        spin(300);
        // Waits up to 10 seconds more, in steps of 100 ms, until no socket is still connecting.
        for (int w = 0; w < 100 && std::any_of(sockets.begin(), sockets.end(), [](const auto &s) {
                            return s->state() == QAbstractSocket::ConnectingState ||
                                   s->state() == QAbstractSocket::HostLookupState;
                        });
             ++w)
            spin(100);
        // A refused client may be accepted first and then sent an answer, so a connection counts
        // as held only while it is open and has received nothing.
        const int open = int(std::count_if(sockets.begin(), sockets.end(), [](const auto &s) {
            return s->state() == QAbstractSocket::ConnectedState && s->bytesAvailable() == 0;
        }));
        if (!server->isRunning()) {
            why = QStringLiteral("o servidor caiu");
            break;
        }
        if (open < int(sockets.size())) {
            spin(1000); // the last refusals' answers may still be on their way
            lastGood = int(std::count_if(sockets.begin(), sockets.end(), [](const auto &s) {
                return s->state() == QAbstractSocket::ConnectedState && s->bytesAvailable() == 0;
            }));
            why = QStringLiteral("conexão recusada");
            break;
        }
        lastGood = open;
    }
    note(QStringLiteral("%1: %2 conexões, %3").arg(binary).arg(lastGood).arg(why));
    return lastGood;
}

// Floods the server with up to 60,000 requests from one client and takes its memory once the
// traffic has ended or stalled.
double rssNeverReading(const QString &binary) {
    auto server = startServer(binary);
    if (!server)
        return -1;
    const QByteArray one = romaFrame(1);
    QTcpSocket c;
    // Qt would otherwise read every answer into this process. With a small limit it stops taking
    // data from the kernel, the TCP window fills, and the answers back up on the server's side.
    c.setReadBufferSize(4096);
    c.connectToHost(QStringLiteral("127.0.0.1"), server->port());
    if (!c.waitForConnected(5000))
        return -1;
    int sent = 0;
    QElapsedTimer t;
    t.start();
    qint64 lastPending = -1;
    QElapsedTimer still;
    still.start();
    while (t.elapsed() < 60000) {
        // Tops the queue up to about 1 MiB, so the client does not hold all the requests in memory
        // itself.
        while (sent < 60000 && c.bytesToWrite() < 1024 * 1024) {
            c.write(one);
            ++sent;
        }
        spin(50);
        const qint64 pending = c.bytesToWrite();
        // The stall timer restarts whenever the queue changes, and also until the server's log
        // shows a first request, so a slow start is not taken for a stall.
        if (pending != lastPending || server->log().count(QStringLiteral("GetRomaEntrada")) == 0) {
            lastPending = pending;
            still.restart();
        }
        // Ends when everything has left the queue or nothing has moved for 3 seconds; the loop
        // condition caps the whole at 60 seconds.
        if ((sent == 60000 && pending == 0) || still.elapsed() > 3000)
            break;
    }
    spin(1000);
    const double rss = rssMb(server->processId());
    note(QStringLiteral("%1: %2 pedidos enviados, %3 atendidos, RSS %4 MB")
             .arg(binary)
             .arg(sent - int(c.bytesToWrite() / one.size()))
             .arg(server->log().count(QStringLiteral("GetRomaEntrada")))
             .arg(rss, 0, 'f', 1));
    return rss;
}

// Eight clients each announce a frame and send only part of it, so the server holds up to 504 MiB
// that it cannot yet process.
double rssPartialFrames(const QString &binary) {
    auto server = startServer(binary);
    if (!server)
        return -1;
    constexpr qint64 held = 63LL * 1024 * 1024;
    const QByteArray block(1024 * 1024, ' ');
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<qint64> written(8, 0);
    for (int i = 0; i < 8; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        sockets.back()->waitForConnected(5000);
        QByteArray prefix(4, '\0');
        const quint32 len = quint32(kMaxFrameSize - 16);
        // The length goes out high byte first: 0x01020304 would be sent as 01 02 03 04. It stays
        // 16 bytes under kMaxFrameSize and has to be larger than the 63 MiB sent, or the frame
        // would be complete.
        prefix[0] = char(len >> 24), prefix[1] = char(len >> 16), prefix[2] = char(len >> 8), prefix[3] = char(len);
        sockets.back()->write(prefix);
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        bool more = false;
        for (int i = 0; i < 8; ++i) {
            QTcpSocket &s = *sockets[i];
            // A client that the server has dropped is skipped like one that has finished, so the
            // loop ends in either case; the note at the end tells how many are still connected.
            if (s.state() != QAbstractSocket::ConnectedState || written[i] >= held)
                continue;
            more = true;
            // Each client keeps less than 3 MiB queued here. The count below is of bytes handed to
            // Qt, and the wait after the loop lets the last of them go out.
            if (s.bytesToWrite() < 2 * block.size()) {
                s.write(block);
                written[i] += block.size();
            }
        }
        spin(5);
        if (!more)
            break;
    }
    spin(1500);
    const double rss = rssMb(server->processId());
    const int open = int(std::count_if(sockets.begin(), sockets.end(),
                                       [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }));
    note(QStringLiteral("%1: %2 de 8 conexões mantidas, RSS %3 MB").arg(binary).arg(open).arg(rss, 0, 'f', 1));
    return rss;
}

// Returns the milliseconds for one call, or -1 if the server did not start or an Error was thrown.
// The time includes building the list text and checking the result.
double list100k(const QString &binary, const QString &engine) {
    auto server = startServer(binary, engine);
    if (!server)
        return -1;
    QStringList values;
    // Ten-digit numbers padded with zeros, from 0000000000 to 0000099999.
    for (int i = 0; i < 100000; ++i)
        values << QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
    TNetConnection c;
    server->attach(c, kEntr);
    // Ten minutes, so that a very slow answer is measured instead of ending in a timeout.
    c.setReadTimeout(600000);
    QElapsedTimer t;
    t.start();
    try {
        CheckResultServ(c.call(QStringLiteral("GetRomaEntrada"), romaArgs(formatListText(values), QStringLiteral("N"))),
                        true, 0);
    } catch (const Error &e) {
        note(QStringLiteral("%1 (%2): recusado: %3").arg(binary, engine, e.message().left(160)));
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// Both values stay 0 if no call completed.
struct Mix {
    double callsPerSecond = 0;
    double p99Ms = 0;
};

// Each thread has its own connection and its own list of latencies, and takes the mutex only once
// at the end, so the clients do not wait for each other while measuring. The lambdas hold
// references to locals of this function, which is valid because all threads are joined before it
// returns.
Mix sixtyFourClients(AppServerProcess &server) {
    constexpr int clients = 64;
    constexpr int durationMs = 3000;
    QMutex mutex;
    std::vector<double> latencies;
    QList<QThread *> threads;
    QAtomicInt failures;
    for (int i = 0; i < clients; ++i) {
        threads << QThread::create([&] {
            std::vector<double> mine;
            try {
                // Created inside the thread that uses it, because Qt sockets belong to the thread
                // they are made in.
                TNetConnection c;
                c.setServerName(kEntr);
                c.setHost(server.host());
                c.setPort(server.port());
                c.open();
                QElapsedTimer run;
                run.start();
                while (run.elapsed() < durationMs) {
                    QElapsedTimer one;
                    one.start();
                    c.call(QStringLiteral("GetLanctoEst"), {RemoteArg::string("0001"), RemoteArg::string("0000000001")});
                    mine.push_back(double(one.nsecsElapsed()) / 1e6);
                }
            } catch (const Error &) {
                // A client that fails stops calling, but the latencies it had gathered are still
                // merged below.
                failures.fetchAndAddRelaxed(1);
            }
            QMutexLocker lock(&mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
        threads.last()->start();
    }
    for (QThread *t : threads)
        t->wait();
    qDeleteAll(threads);
    if (failures.loadRelaxed() > 0)
        note(QStringLiteral("%1 clientes falharam").arg(failures.loadRelaxed()));
    Mix m;
    if (latencies.empty())
        return m;
    std::sort(latencies.begin(), latencies.end());
    // Divides by the nominal 3 seconds, although a call begun just before the end may finish
    // later: 6,000 calls give 2,000 per second.
    m.callsPerSecond = double(latencies.size()) / (durationMs / 1000.0);
    // The index is rounded down: with 1,000 samples 999 * 0.99 is 989.01, so the 990th smallest is
    // taken.
    m.p99Ms = latencies[size_t(double(latencies.size() - 1) * 0.99)];
    return m;
}

// Runs the same load twice on one server, first alone and then beside 1,000 idle connections. The
// first run is the baseline, so these ratios compare the server with itself and not with an older
// build.
void mixedWithIdle(const QString &binary, const QString &suffix) {
    auto server = startServer(binary);
    if (!server)
        return;
    const Mix alone = sixtyFourClients(*server);
    // Has to live until the second run is over, since destroying the sockets closes the
    // connections.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QStringLiteral("127.0.0.1"), server->port());
    }
    spin(2000);
    const int open = int(std::count_if(idle.begin(), idle.end(),
                                       [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }));
    // Missing connections are only noted; the figures are printed all the same.
    if (open < 1000 || !server->isRunning())
        note(QStringLiteral("%1: só %2 de 1.000 conexões ociosas abertas").arg(binary).arg(open));
    const Mix mixed = sixtyFourClients(*server);
    print(QStringLiteral("server_64_clients_calls_s_with_1000_idle") + suffix, mixed.callsPerSecond, "calls/s",
          alone.callsPerSecond);
    print(QStringLiteral("server_64_clients_p99_ms_with_1000_idle") + suffix, mixed.p99Ms, "ms", alone.p99Ms);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QString before, after = AppServerProcess::programPath();
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--before"))
            before = args[i + 1];
        if (args[i] == QLatin1String("--after"))
            after = args[i + 1];
        if (args[i] == QLatin1String("--after-arg"))
            g_afterArgs << args[i + 1];
    }
    g_after = after;
    // The clients of these measurements need descriptors of their own.
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    // Raises the soft limit to the hard one. Servers started without a limit of their own inherit
    // this, which leaves them room for the 1,000 idle connections too.
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);

    // If --only is the last argument, value() gives an empty string and every measurement runs.
    const QString only = args.contains(QLatin1String("--only")) ? args.value(args.indexOf(QLatin1String("--only")) + 1) : QString();
    // Measures the new build first and the older one second, one after the other. Without --before
    // the baseline is 0, and print then shows a ratio of 0.
    const auto both = [&](const QString &name, const char *unit, const std::function<double(const QString &)> &f) {
        if (!only.isEmpty() && !name.contains(only))
            return;
        const double a = f(after);
        const double b = before.isEmpty() ? 0 : f(before);
        print(name, a, unit, b);
    };
    both(QStringLiteral("server_connections_held"), "connections", connectionsHeld);
    both(QStringLiteral("server_rss_never_reading_client"), "MB", rssNeverReading);
    both(QStringLiteral("server_rss_partial_frames"), "MB", rssPartialFrames);
    for (const QString &engine : est::test::availableEngines())
        both(QStringLiteral("server_list_100k_") + engine, "ms",
             [&](const QString &binary) { return list100k(binary, engine); });
    if (!only.isEmpty() && !QStringLiteral("server_64_clients").contains(only))
        return 0;
    mixedWithIdle(after, QString());
    if (!before.isEmpty())
        mixedWithIdle(before, QStringLiteral("_before"));
    return 0;
}
