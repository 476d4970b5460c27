// Prints, for SQLite and for PostgreSQL when scripts/test-databases.sh started it:
//   BENCH appserver_getlanctoest_16_clients_<engine> <calls/s> calls/s baseline <reads/s> ratio <r> ... vs direct_reads_per_thread
//     16 clients calling GetLanctoEst at once, each on its own connection to a
//     real est-appserver on loopback (a pool of 16), against 16 threads each
//     running the same statement on a connection of its own through the
//     engine's C API (libpq; sqlite3).
//   BENCH appserver_getlanctoest_16_clients_<engine>_wire <calls/s> calls/s baseline <calls/s> ratio <r> ... vs empty_method_same_wire
//     the same calls against the ceiling of the wire: 16 clients calling a
//     method that reads nothing.
// Each window lasts one second; the three are interleaved, seven times.
#include "appserver/entry_columns.h"
#include "net/net_connection.h"
#include "../bench_report.h"
#include "bench_runs.h"
#include "bench_server.h"
#include "raw_reads.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

using namespace est;
using namespace est::bench;

namespace {

constexpr int kClients = 16;
constexpr int kWindowMs = 1000;

// Calls per second made by `clients` threads at once during one window.
// Each thread builds its own state with make(i) before the window opens.
double rate(int clients, const std::function<std::function<void(int)>(int)> &make) {
    QAtomicInteger<qint64> calls = 0;
    QAtomicInteger<int> failures = 0, ready = 0;
    QAtomicInteger<bool> go = false;
    QElapsedTimer window;
    QList<QThread *> threads;
    for (int i = 0; i < clients; ++i) {
        threads << QThread::create([&, i] {
            try {
                const std::function<void(int)> call = make(i);
                ready.fetchAndAddOrdered(1);
                while (!go.loadAcquire())
                    QThread::yieldCurrentThread();
                qint64 n = 0;
                while (window.elapsed() < kWindowMs)
                    call(int(i + n++));
                calls.fetchAndAddOrdered(n);
            } catch (const Error &e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
                failures.fetchAndAddOrdered(1);
                ready.fetchAndAddOrdered(1);
            }
        });
        threads.last()->start();
    }
    while (ready.loadAcquire() < clients)
        QThread::msleep(1);
    window.start();
    go.storeRelease(true);
    for (QThread *t : threads)
        t->wait();
    const double elapsed = double(window.elapsed()) / 1000.0;
    qDeleteAll(threads);
    if (failures.loadRelaxed() > 0)
        throw Error(QStringLiteral("%1 clientes falharam").arg(failures.loadRelaxed()));
    return double(calls.loadRelaxed()) / elapsed;
}

void benchConcurrency(const QString &engine) {
    VolumeSpec spec;
    spec.entries = 2000;
    spec.itemsPerEntry = 3;
    spec.installmentsPerEntry = 1;
    VolumeDatabase data(engine, QStringLiteral("conc"), spec);
    BenchServer server(data.settings(), {QStringLiteral("--pool-size"), QString::number(kClients)});
    QStringList entries;
    {
        QSqlDatabase db = openDatabase(data.settings(), QStringLiteral("entries"));
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT NRLANCESTQ FROM LANCESTQ WHERE CDFILIAL = '0001'"));
        while (q.next())
            entries << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("entries"));
    const QString branch = QStringLiteral("0001");
    const QString headerSql = appserver::entryHeaderSql();

    const auto viaServer = [&](const char *method, bool empty) {
        return [&, method, empty] {
            return rate(kClients, [&, method, empty](int) -> std::function<void(int)> {
                auto net = std::make_shared<TNetConnection>();
                server.attach(*net);
                return [&, net, method, empty](int k) {
                    if (empty)
                        net->call(QString::fromLatin1(method), {RemoteArg::string(branch), RemoteArg::date(QDateTime())});
                    else
                        net->call(QString::fromLatin1(method),
                                  {RemoteArg::string(branch), RemoteArg::string(entries[k % entries.size()])});
                };
            });
        };
    };
    const auto direct = [&] {
        return rate(kClients, [&](int) -> std::function<void(int)> {
            std::shared_ptr<RawReader> raw = rawReader(data.settings());
            const int statement = raw->prepare(headerSql);
            return [&, raw, statement](int k) {
                if (raw->read(statement, {branch.toUtf8(), entries[k % entries.size()].toUtf8()}) != 1)
                    throw Error(QStringLiteral("entrada não lida"));
            };
        });
    };
    const std::vector<::bench::Samples> s = ::bench::interleave(
        7, {viaServer("GetLanctoEst", false), direct, viaServer("Verif_Liberacao", true)});
    const QString name = QStringLiteral("appserver_getlanctoest_%1_clients_%2").arg(kClients).arg(engine);
    ::bench::report(qPrintable(name), "calls/s", s[0], s[1], "direct_reads_per_thread",
                    ::bench::Better::Higher);
    ::bench::report(qPrintable(name + QStringLiteral("_wire")), "calls/s", s[0], s[2],
                    "empty_method_same_wire", ::bench::Better::Higher);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    return runOnRawEngines("est-bench-concurrency", benchConcurrency);
}
