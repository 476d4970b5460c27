// Prints:
//   BENCH appserver_roma_entrada_100k <ms> ms baseline <ms> ratio <r>
//     GetRomaEntrada answering 100,000 entries, loaded into the entry-list
//     dataset, against the plain SQL read of the same rows through the same
//     driver.
// (The page change and the concurrent clients are bench_page_change.cpp and
// bench_concurrency.cpp.)
// The server is the real est-appserver on loopback over a SQLite database.
#include "data/client_dataset.h"
#include "data/errors.h"
#include "db/connection.h"
#include "db/schema.h"
#include "support/scratch_engines.h"
#include "support/volume_generator.h"
#include "entry_fields.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "bench_server.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace est;

namespace {


void print(const QString &name, double value, const char *unit, double baseline) {
    std::printf("BENCH %s %.1f %s baseline %.1f ratio %.3f\n", qPrintable(name), value, unit, baseline,
                baseline > 0 ? value / baseline : 0.0);
    std::fflush(stdout);
}

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The best of a few runs, after one to warm up.
template <typename F> double bestOf(int runs, F f) {
    f();
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, msSince(t));
    }
    return best;
}

// A scratch SQLite database with the demo data and a volume on branch 0001.
class Database {
public:
    Database(const QString &tag, const VolumeSpec &spec) {
        DbSettings server;
        server.engine = DbEngine::SQLite;
        m_settings = createScratchDatabase(server, tag);
        QSqlDatabase db = openDatabase(m_settings, QStringLiteral("setup-") + tag);
        createSchema(db);
        loadDemoData(db);
        m_volume = generateVolume(db, spec);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("setup-") + tag);
    }
    ~Database() {
        try {
            dropScratchDatabase(m_settings);
        } catch (const Error &) {
        }
    }
    const DbSettings &settings() const { return m_settings; }
    const VolumeResult &volume() const { return m_volume; }

private:
    DbSettings m_settings;
    VolumeResult m_volume;
};

using Server = est::bench::BenchServer;

QList<RemoteArg> listArgs() {
    const auto s = [](const char *v) { return RemoteArg::string(QString::fromLatin1(v), true); };
    return {s("0001"), s("T"), s(""), s("T"), s(""), s("T"), s(""), s("T"),
            RemoteArg::date(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), true),
            RemoteArg::date(QDateTime(QDate(2100, 1, 1), QTime(0, 0)), true), RemoteArg::date(QDateTime(), true),
            RemoteArg::date(QDateTime(), true), s("S"), s("T"), s("T"), s(""), s("T"), s(""), s(""), s(""), s("T")};
}

// Every value of every row, as a plain forward-only read.
int plainRead(QSqlDatabase &db, const QString &sql, const QVariantList &binds) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw Error(QStringLiteral("leitura direta falhou"));
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return rows;
}

void benchEntryList() {
    VolumeSpec spec;
    spec.entries = 100000;
    spec.itemsPerEntry = 1;
    spec.installmentsPerEntry = 0;
    Database data(QStringLiteral("list"), spec);
    Server server(data.settings());
    TNetConnection net;
    server.attach(net);

    int loaded = 0;
    const double measured = bestOf(3, [&] {
        ClientDataSet ds(QStringLiteral("cdsRomaEntrada"));
        ds.addFields(est11000::romaEntradaFields());
        QList<RemoteArg> args = listArgs();
        ds.setData(CheckResultServText(net.call(QStringLiteral("GetRomaEntrada"), args), true, 0));
        loaded = ds.recordCount();
    });

    QSqlDatabase db = openDatabase(data.settings(), QStringLiteral("baseline-list"));
    int read = 0;
    const double baseline = bestOf(3, [&] {
        read = plainRead(db,
                         QStringLiteral("SELECT CDFILIAL, NRLANCESTQ, DTLANCESTQ, DSLANCESTQ, NRLANCTONF, NRINSJURNF,"
                                        " NRNOTAFISC, DTEMISSAO, DTENTRSAID, NRPROCPROD, CDSERIEENTR, CDTIPOOPER,"
                                        " IDTPIJURNF, IDORIGDESTNF, CDFILIMOVI, VRNOTAFISC, NRLANESTENTR, NRORDPROD"
                                        " FROM LANCESTQ WHERE CDFILIAL = ? ORDER BY DTLANCESTQ, NRLANCESTQ"),
                         {QStringLiteral("0001")});
    });
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("baseline-list"));
    if (loaded != read || loaded < spec.entries)
        throw Error(QStringLiteral("lista com %1 entradas, leitura direta com %2").arg(loaded).arg(read));
    print(QStringLiteral("appserver_roma_entrada_100k"), measured, "ms", baseline);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    try {
        benchEntryList();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "est-bench-appserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
