// Prints, per engine:
//   BENCH db_<engine>_volume_insert <ms> ms baseline <ms> ratio <r>
//     N entries x M items (+ installments) in batches, against one prepared
//     INSERT per row in the same transaction.
//   BENCH db_<engine>_query_read <ms> ms baseline <ms> ratio <r>
//     the items of the branch read by DialectQuery into a packet, against a
//     plain forward-only QSqlQuery that only fetches the values.
#include "data/errors.h"
#include "db/connection.h"
#include "db/dialect_query.h"
#include "db/schema.h"
#include "support/scratch_engines.h"
#include "support/volume_generator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

using namespace est;

namespace {

struct Engine {
    QString name;
    DbSettings server;
};

void print(const char *engine, const char *what, double value, double baseline) {
    std::printf("BENCH db_%s_%s %.1f ms baseline %.1f ratio %.3f\n", engine, what, value, baseline,
                baseline > 0 ? value / baseline : 0.0);
    std::fflush(stdout);
}

// A scratch database with the schema and demo data, dropped afterwards.
class Scratch {
public:
    // The tag names both the scratch database and the Qt connection, so two objects alive at the
    // same time need different tags.
    Scratch(const DbSettings &server, const QString &tag) : m_name(QStringLiteral("bench-") + tag) {
        m_settings = createScratchDatabase(server, tag);
        m_db = openDatabase(m_settings, m_name);
        createSchema(m_db);
        loadDemoData(m_db);
    }
    ~Scratch() {
        m_db.close();
        // Qt wants no QSqlDatabase object left on a connection when it is removed, so the member
        // is emptied first. The database is dropped last, once this connection to it is gone.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        // An exception leaving a destructor would end the program, so a failed drop is ignored and
        // the other engines still run.
        try {
            dropScratchDatabase(m_settings);
        } catch (const Error &) {
        }
    }
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    DbSettings m_settings;
    QSqlDatabase m_db;
};

// Times generateVolume alone. The schema and demo data are made before the clock starts, and the
// result is computed before s is destroyed, so the drop is not counted either.
double timeVolume(const DbSettings &server, const QString &tag, const VolumeSpec &spec) {
    Scratch s(server, tag);
    QElapsedTimer t;
    t.start();
    generateVolume(s.db(), spec);
    return double(t.nsecsElapsed()) / 1e6;
}

void run(const Engine &e, int entries, int items) {
    VolumeSpec spec;
    spec.entries = entries;
    spec.itemsPerEntry = items;
    spec.installmentsPerEntry = 3;
    VolumeSpec single = spec;
    // The baseline differs from the batched run in this setting alone.
    single.rowsPerStatement = 1;
    const double baseline = timeVolume(e.server, QStringLiteral("vol1"), single);
    const double batched = timeVolume(e.server, QStringLiteral("voln"), spec);
    print(qPrintable(e.name), "volume_insert", batched, baseline);

    Scratch s(e.server, QStringLiteral("read"));
    generateVolume(s.db(), spec);
    const QString sql =
        QStringLiteral("SELECT CDFILIAL, NRLANCESTQ, NRSEQUITEM, CDARVPROD, CDPRODUTO, DTLANCMOVI, "
                       "QTTOTLANCTO, VRUNILANCTO, VRTOTLANCTO, CDALMOXARIFE, CDLOCALESTOQ "
                       "FROM ITLANCESTQ WHERE CDFILIAL = :P_CDFILIAL ORDER BY NRLANCESTQ, NRSEQUITEM");
    QElapsedTimer t;
    t.start();
    {
        // The block ends this query before the second measurement starts. Forward-only lets the
        // driver skip keeping rows already read.
        QSqlQuery q(s.db());
        q.setForwardOnly(true);
        // The baseline binds by position, so the named parameter becomes a question mark.
        q.prepare(QString(sql).replace(QStringLiteral(":P_CDFILIAL"), QStringLiteral("?")));
        q.bindValue(0, QStringLiteral("0001"));
        q.exec();
        // Counts non-null values, which makes the loop fetch all 11 columns. A failed prepare or
        // exec yields no rows and so also ends in the error below.
        qint64 n = 0;
        while (q.next())
            for (int i = 0; i < 11; ++i)
                n += q.value(i).isNull() ? 0 : 1;
        if (n == 0)
            throw Error(QStringLiteral("no rows"));
    }
    const double raw = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    DialectQuery d(s.db(), sql);
    d.setParam(QStringLiteral("P_CDFILIAL"), QStringLiteral("0001"));
    d.open();
    const Packet p = d.toPacket();
    const double dialect = double(t.nsecsElapsed()) / 1e6;
    // With the default sizes at least 2,000 x 10 = 20,000 rows must come back. More are accepted,
    // as the database holds the demo data too.
    if (p.rows.size() < entries * items)
        throw Error(QStringLiteral("rows missing"));
    print(qPrintable(e.name), "query_read", dialect, raw);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // An unset, non-numeric, zero or negative value falls back to 2,000 entries.
    const int entries = qEnvironmentVariableIntValue("EST_BENCH_ENTRIES") > 0
                            ? qEnvironmentVariableIntValue("EST_BENCH_ENTRIES")
                            : 2000;
    const int items = 10;
    QList<Engine> engines;
    for (const QString &name : scratchEngines()) {
        try {
            engines.append({name, scratchServer(name)});
        } catch (const Error &e) {
            // An engine without a usable server is reported and left out, without changing the
            // exit status.
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(e.message()));
        }
    }
    int status = 0;
    for (const Engine &e : engines) {
        try {
            run(e, entries, items);
        } catch (const Error &err) {
            std::fprintf(stderr, "est-bench-db %s: %s\n", qPrintable(e.name), qPrintable(err.message()));
            // A failed run sets the exit status, but the remaining engines are still measured.
            status = 1;
        }
    }
    return status;
}
