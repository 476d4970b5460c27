// est-soak: clients confirming, editing, deleting and reading entries through
// est-appserver on PostgreSQL while a supervisor SIGKILLs the servers every
// few seconds and starts them again; then the invariants, from the database.
//
//   est-soak --seconds 600 --clients 32 [--servers 2] [--kill-min-ms 2000 --kill-max-ms 5000]
//
// Needs EST_TEST_PG_URL / EST_TEST_PG_PASSWORD (scripts/test-databases.sh).
// Exit codes: 0 every invariant holds, 1 a failure, 77 no PostgreSQL here.
#include "invariants.h"
#include "server_slot.h"
#include "soak_client.h"
#include "support/scratch_database.h"

#include "db/connection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>

#ifndef EST_APPSERVER_PATH
// Keeps the file compiling when the build names no server program. EST_APPSERVER in the
// environment goes before this path in either case.
#define EST_APPSERVER_PATH ""
#endif

using namespace soak;

// The order of the steps matters: the first server fills the database, the entries already there
// are noted, clients and kills run side by side, the clients are joined, the servers stopped, and
// only then are the tables checked.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("How long the clients run."), QStringLiteral("n"), QStringLiteral("60"));
    const QCommandLineOption clients(QStringLiteral("clients"), QStringLiteral("Clients at once."), QStringLiteral("n"), QStringLiteral("8"));
    const QCommandLineOption servers(QStringLiteral("servers"), QStringLiteral("est-appserver processes on the one database."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption killMin(QStringLiteral("kill-min-ms"), QStringLiteral("Shortest time between kills."), QStringLiteral("ms"), QStringLiteral("2000"));
    const QCommandLineOption killMax(QStringLiteral("kill-max-ms"), QStringLiteral("Longest time between kills."), QStringLiteral("ms"), QStringLiteral("5000"));
    const QCommandLineOption maxItems(QStringLiteral("max-items"), QStringLiteral("Most items of a new entry."), QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed (default: from the clock)."), QStringLiteral("n"));
    p.addOptions({seconds, clients, servers, killMin, killMax, maxItems, seed});
    p.process(app);
    // Text that is not a number reads as 0. At least one client and one server are forced, because
    // serverCount is a divisor and the bound of a random draw further down.
    const int runSeconds = p.value(seconds).toInt(), clientCount = std::max(1, p.value(clients).toInt()),
              serverCount = std::max(1, p.value(servers).toInt());
    // The upper end is kept above the lower one, as the random draw needs a range of at least 1. A
    // minimum of 5000 with a maximum of 3000 becomes 5000 to 5001, which always draws 5000.
    const int killFrom = p.value(killMin).toInt(), killTo = std::max(killFrom + 1, p.value(killMax).toInt());
    // The seed is printed with the settings, so a later run can be given the same random choices;
    // the timing between threads still varies.
    const quint64 baseSeed = p.isSet(seed) ? p.value(seed).toULongLong() : quint64(QDateTime::currentMSecsSinceEpoch());

    // Skipping is fine on a developer's machine, but under CI a missing database counts as a
    // failure, so that the soak cannot drop out unnoticed.
    if (qEnvironmentVariableIsEmpty("EST_TEST_PG_URL")) {
        std::printf("SOAK no PostgreSQL (EST_TEST_PG_URL unset)\n");
        return qEnvironmentVariableIsSet("CI") ? 1 : 77;
    }
    est::test::ScratchDatabase database(QStringLiteral("postgresql"));
    if (!database.isValid()) {
        std::printf("SOAK no database: %s\n", qPrintable(database.errorString()));
        return 1;
    }
    const QString program = qEnvironmentVariableIsEmpty("EST_APPSERVER") ? QStringLiteral(EST_APPSERVER_PATH) : qEnvironmentVariable("EST_APPSERVER");
    QTemporaryDir logs;
    // Declared after the database, so destroyed before it: on an early return the servers are
    // stopped first.
    std::vector<std::unique_ptr<ServerSlot>> servers_;
    for (int i = 0; i < serverCount; ++i) {
        servers_.push_back(std::make_unique<ServerSlot>(program, database.url(), database.password(),
                                                     logs.filePath(QStringLiteral("server%1.log").arg(i))));
        // Only the first server fills in the demo data. start() returns once that server listens,
        // so the next one is not launched before then.
        if (!servers_.back()->start(i == 0)) {
            std::printf("SOAK server %d: %s\n", i, qPrintable(servers_.back()->errorString()));
            return 1;
        }
    }

    est::DbSettings settings = est::parseDbUrl(database.url());
    settings.password = database.password();
    QSqlDatabase db = est::openDatabase(settings, QStringLiteral("soak"));
    // Read after the demo data is in and before any client runs. Earlier, the demo entries would
    // count as written by the soak; later, entries of the clients would be missed by the checks.
    const QSet<QString> before = entriesOf(db);

    std::printf("SOAK %d clients, %d server(s), %d s, kills every %d-%d ms, seed %llu\n", clientCount, serverCount, runSeconds,
                killFrom, killTo, static_cast<unsigned long long>(baseSeed));
    std::fflush(stdout);
    QAtomicInt stop = 0;
    // One slot per client thread, never resized while they run.
    std::vector<ClientReport> reports(static_cast<size_t>(clientCount));
    QList<QThread *> threads;
    for (int i = 0; i < clientCount; ++i) {
        ClientOptions o;
        o.id = i;
        o.maxItems = p.value(maxItems).toInt();
        // Gives the clients different random sequences that still follow from the one seed: client
        // 0 uses the seed itself, client 3 adds 23757.
        o.seed = baseSeed + quint64(i) * 7919;
        // Clients are dealt out in turn: with two servers, the even ones talk to server 0 and the
        // odd ones to server 1. The pointer stays valid through kills, because a slot is restarted
        // in place.
        const ServerSlot *server = servers_[size_t(i % serverCount)].get();
        // Options, server and index are captured by value, since they change with each pass of the
        // loop. Reports and the stop flag are shared by reference and outlive the threads, which
        // are joined below; each thread writes its own slot, so no lock is needed.
        threads << QThread::create([&, o, server, i] { reports[size_t(i)] = runClient(o, *server, stop); });
        threads.last()->start();
    }

    // The supervisor: kill one server at a time, start it again at once.
    QRandomGenerator random(baseSeed);
    QElapsedTimer clock;
    clock.start();
    int kills = 0;
    QString serverFailure;
    while (clock.elapsed() < qint64(runSeconds) * 1000 && serverFailure.isEmpty()) {
        // The wait is cut to the time left plus 1 ms: with 1,200 ms to go, a draw of 3,400 sleeps
        // 1,201. The test after it then leaves the loop without another kill.
        QThread::msleep(quint64(std::min<qint64>(killFrom + random.bounded(killTo - killFrom), qint64(runSeconds) * 1000 - clock.elapsed() + 1)));
        if (clock.elapsed() >= qint64(runSeconds) * 1000)
            break;
        ServerSlot &victim = *servers_[size_t(random.bounded(serverCount))];
        victim.kill();
        ++kills;
        // Waits until the server listens again, so two servers are not down at once. A failed
        // start ends the loop through its condition, and the clients are still joined as usual.
        if (!victim.start(false))
            serverFailure = victim.errorString();
    }
    // The servers stay up while the clients finish what they started.
    stop.storeRelease(1);
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    // With the clients joined and the servers gone, nothing writes while the invariants are read.
    for (auto &s : servers_)
        s->stop();

    ClientReport total;
    QStringList problems;
    for (const ClientReport &r : reports) {
        total.confirms += r.confirms;
        total.edits += r.edits;
        total.deletes += r.deletes;
        total.reads += r.reads;
        total.lists += r.lists;
        total.transportFailures += r.transportFailures;
        problems << r.problems;
    }
    std::printf("SOAK operations %lld: confirmed %lld new, %lld edits, %lld deletions, %lld reads, %lld lists; "
                "%lld calls repeated after a cut link; %d kills survived in %.0f s\n",
                static_cast<long long>(total.confirms + total.edits + total.deletes + total.reads + total.lists),
                static_cast<long long>(total.confirms), static_cast<long long>(total.edits),
                static_cast<long long>(total.deletes), static_cast<long long>(total.reads),
                static_cast<long long>(total.lists), static_cast<long long>(total.transportFailures), kills,
                double(clock.elapsed()) / 1000.0);
    // A run without a confirmed entry or without a kill fails as well, because it would have put
    // nothing to the test.
    bool ok = serverFailure.isEmpty() && problems.isEmpty() && total.confirms > 0 && kills > 0;
    if (!serverFailure.isEmpty())
        std::printf("SOAK FAIL server did not start again: %s\n", qPrintable(serverFailure));
    for (const QString &pr : problems.mid(0, 20))
        std::printf("SOAK FAIL %s\n", qPrintable(pr));
    if (problems.size() > 20)
        std::printf("SOAK FAIL ... %lld problems in all\n", static_cast<long long>(problems.size()));
    // A query that fails throws out of checkInvariants(); it is reported as a failure here, so the
    // final verdict and the clean-up still follow.
    try {
        for (const Invariant &inv : checkInvariants(db, before, QList<ClientReport>(reports.begin(), reports.end()))) {
            std::printf("INVARIANT %s: %s\n", inv.failures.isEmpty() ? "OK" : "FAIL", qPrintable(inv.name));
            for (const QString &f : inv.failures)
                std::printf("  %s\n", qPrintable(f));
            ok = ok && inv.failures.isEmpty();
        }
    } catch (const std::exception &e) {
        std::printf("INVARIANT FAIL could not be read: %s\n", e.what());
        ok = false;
    }
    std::printf("SOAK %s\n", ok ? "PASSED" : "FAILED");
    // Qt wants no handle left on a connection when it is removed, so the variable is emptied
    // first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("soak"));
    return ok ? 0 : 1;
}
