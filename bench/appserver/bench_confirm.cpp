// Prints, on SQLite and on PostgreSQL when EST_TEST_PG_URL is set:
//   BENCH confirm_<engine>_<n>_items <ms> ms baseline <ms> ratio <r> vs <baseline>
//     A new entry of n items (10, 1,000, 5,000, 10,000) confirmed end to end:
//     the datasets filled and their deltas built, Confirmar through a real
//     est-appserver on loopback (rules, numbering, ledger, budget), and the
//     three answer packets checked and the items loaded. The baseline is the
//     raw write of the same rows in one transaction through the same driver:
//     the same inserts (header, items, installment, movements) and position
//     updates as plain prepared statements, one row each.
//   BENCH confirm_<engine>_<n>_items_vs_batched_raw <ms> ms baseline <ms> ratio <r>
//     The same confirmation against a raw write that inserts items and
//     movements several rows per statement, as the server does: the
//     strongest baseline of the two.
//   BENCH confirm_<engine>_per_item_10000_vs_10 <us> us baseline <us> ratio <r>
//     Cost per item at 10,000 items against the cost per item at 10: a ratio
//     near or below 1 means the work grows linearly.
// and on PostgreSQL:
//   BENCH confirm_postgresql_<4|16>_clients <entries/s> entries/s baseline <entries/s> ratio <r>
//     4 and 16 clients confirming new entries of one branch at once, each entry on
//     positions of its own; the baseline is one client. Numbers are checked
//     distinct and consecutive.
#include "data/client_dataset.h"
#include "data/errors.h"
#include "db/connection.h"
#include "db/schema.h"
#include "entry_fields.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "bench_server.h"
#include "support/scratch_engines.h"
#include "write_client.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace est;

namespace {

const QDateTime kDate = writetest::entryDate(); // the entry date of the built entries

// The best of a few runs; `what` names the baseline.
void print(const QString &name, double value, const char *unit, double baseline, const char *what) {
    std::printf("BENCH %s %.1f %s baseline %.1f ratio %.3f vs %s\n", qPrintable(name), value, unit, baseline,
                baseline > 0 ? value / baseline : 0.0, what);
    std::fflush(stdout);
}

double msSince(const QElapsedTimer &t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// There is no warm-up call here: f runs exactly runs times and the first run is timed too. Each
// call writes a new entry, so f must choose fresh keys itself.
template <typename F> double bestOf(int runs, F f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, msSince(t));
    }
    return best;
}

// Stock products of the demo that keep stock, with their tree codes.
const QList<std::pair<QString, QString>> kProducts{{"1011", "010101"}, {"1012", "010102"},
                                                   {"1021", "010201"}, {"2011", "020101"},
                                                   {"3011", "030101"}, {"3012", "030102"}};

// Confirmations of 10,000 items take long on a loaded machine.
struct Server : est::bench::BenchServer {
    using BenchServer::BenchServer;
    // Hides the base method, so that callers in this file get this limit without passing it. It is
    // const because client threads share one server.
    void attach(TNetConnection &c) const { BenchServer::attach(c, 600000); }
};

// A scratch database of one engine with the demo data.
class Database {
public:
    // Creates the schema and then the demo data over a temporary connection, which is closed
    // before any server or baseline connection is opened.
    Database(const QString &engine, const QString &tag) {
        m_settings = createScratchDatabase(scratchServer(engine), tag);
        QSqlDatabase db = openDatabase(m_settings, QStringLiteral("setup-") + tag);
        createSchema(db);
        loadDemoData(db);
        db.close();
        // Releases the last handle, as Qt expects before removeDatabase.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("setup-") + tag);
    }
    ~Database() {
        // An exception leaving a destructor would end the program, so a failed drop is ignored.
        try {
            dropScratchDatabase(m_settings);
        } catch (const Error &) {
        }
    }
    const DbSettings &settings() const { return m_settings; }

private:
    DbSettings m_settings;
};

// The values of one item, computed in one place so that the server's path and the raw write store
// the same kind of rows.
struct ItemValues {
    QString product, tree, lot;
    double qty, unit;
};

// Depends on nothing but its arguments, so equal item counts mean equal products, quantities and
// prices on both sides. For i = 8: product 1021 (8 % 6 = 2), quantity 2 (1 + 8 % 7), unit price
// 3.0 (1 + 8 * 0.25). The lot ends in i, so no two items of an entry share a stock position.
ItemValues itemValues(const QString &lotPrefix, int i) {
    const auto &[product, tree] = kProducts[i % kProducts.size()];
    return {product, tree, QStringLiteral("%1-%2").arg(lotPrefix).arg(i), double(1 + i % 7),
            1.0 + (i % 13) * 0.25};
}

// The screen's side of a confirmation: datasets filled, deltas sent, answer
// loaded; the entry built and its arguments made as the write tests make them.
// Answers the entry number the server gave.
QString confirmEntry(TNetConnection &net, int items, const QString &lotPrefix, const QString &document) {
    writetest::Entry entry;
    entry.createNew(document);
    double total = 0;
    for (int i = 0; i < items; ++i) {
        const ItemValues v = itemValues(lotPrefix, i);
        entry.addItem(QStringLiteral("%1").arg(i + 1, 4, 36, QLatin1Char('0')).toUpper(), v.product, v.qty, v.unit,
                      v.lot);
        total += v.qty * v.unit;
    }
    entry.header.edit();
    entry.header.fieldByName(QStringLiteral("VRNOTAFISC")).setAsFloat(total);
    entry.header.post();
    entry.addInstallment(QStringLiteral("01"), total);

    const RemoteResult r = net.call(QStringLiteral("Confirmar"), entry.confirmArgs());
    const Packet errors = CheckResultServ(r, true, 0);
    CheckResultServ(r, true, 2);
    ClientDataSet loaded;
    loaded.addFields(est11000::itensEstFields());
    loaded.setData(CheckResultServText(r, true, 1));
    const QString number = writetest::numberIn(errors, QStringLiteral("NRLANCESTQ"));
    for (const QString &code : writetest::errorCodes(errors))
        if (!code.startsWith(u"NRLANCESTQ:") && !code.startsWith(u"NRLANCTONF:"))
            throw Error(QStringLiteral("confirmação recusada: %1").arg(code));
    if (number.isEmpty() || loaded.recordCount() != items)
        throw Error(QStringLiteral("confirmação sem número ou com %1 itens").arg(loaded.recordCount()));
    return number;
}

// Binds by position from 0 and runs the query. The same prepared query can be passed again and
// again with new values, so the statement is parsed once.
void exec(QSqlQuery &q, const QVariantList &binds) {
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        throw Error(QStringLiteral("escrita direta falhou: %1").arg(q.lastError().text()));
}

QSqlQuery prepared(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw Error(QStringLiteral("preparo falhou: %1").arg(q.lastError().text()));
    return q;
}

// Several rows per INSERT, as the server writes them where the engine allows.
class BatchInsert {
public:
    // Aims at about 2,000 bound values per statement: 16 columns give 125 rows and 15 columns give
    // 133. Not batched means one row per statement. The max keeps at least one row for very wide
    // tables.
    BatchInsert(QSqlDatabase &db, QString head, int columns, bool batched)
        : m_db(db), m_head(std::move(head)), m_columns(columns),
          m_rows(batched ? std::max(1, 2000 / columns) : 1) {}
    // m_pending is one flat list of values, so each row must have exactly m_columns of them, in
    // the order of the column list in the head. A miscounted row would shift all the rows behind
    // it.
    void add(const QVariantList &row) {
        m_pending << row;
        if (m_pending.size() / m_columns == m_rows)
            flush();
    }
    // Callers must call this after their last add and before the commit, because nothing else
    // writes an incomplete group. With nothing pending it does nothing.
    void flush() {
        const int n = int(m_pending.size() / m_columns);
        if (n == 0)
            return;
        // Full groups and the remainder use separate queries, so the remainder does not displace
        // the statement prepared for full groups. With 1,000 movements, 133 per statement, the
        // full one runs 7 times (931 rows) and the rest writes 69.
        QSqlQuery *q = n == m_rows ? &m_full : &m_rest;
        // A full group is prepared the first time and then reused. A remainder is always prepared
        // anew, since its number of placeholders depends on how many rows are left.
        if (n != m_rows || !m_prepared) {
            const QStringList one(m_columns, QStringLiteral("?"));
            const QStringList groups(n, QStringLiteral("(%1)").arg(one.join(QStringLiteral(", "))));
            *q = prepared(m_db, m_head + groups.join(QStringLiteral(", ")));
            m_prepared = m_prepared || n == m_rows;
        }
        exec(*q, m_pending);
        m_pending.clear();
    }

private:
    // Held by reference, so the connection must outlive the BatchInsert. It must also stay
    // declared ahead of the two queries, which are constructed from it.
    QSqlDatabase &m_db;
    QString m_head;
    int m_columns;
    int m_rows;
    bool m_prepared = false;
    QSqlQuery m_full{m_db}, m_rest{m_db};
    QVariantList m_pending;
};

// The same rows written directly: numbering, header, items, installment,
// movements, positions (update, then insert the new one) and consumption,
// as plain prepared statements in one transaction. Batched: items and
// movements several rows per statement, as the server does.
void rawWrite(QSqlDatabase &db, int items, const QString &lotPrefix, int serial, bool batched) {
    if (!db.transaction())
        throw Error(QStringLiteral("transação direta falhou"));
    // The entry number comes from the caller's serial, for example R000000007 for 7, ten
    // characters in all. It also serves as document number, so a serial must not be reused within
    // one database.
    const QString nr = QStringLiteral("R%1").arg(serial, 9, 10, QLatin1Char('0'));
    QSqlQuery number = prepared(
        db, QStringLiteral(
                "UPDATE NUMERACAO SET NRULTIMO = NRULTIMO + 1 WHERE CDFILIAL = ? AND CDNUMERACAO = ?"));
    QSqlQuery read =
        prepared(db, QStringLiteral("SELECT NRULTIMO FROM NUMERACAO WHERE CDFILIAL = ? AND CDNUMERACAO = ?"));
    // Each counter is raised and read back to include the cost of numbering, but the value read is
    // not used. finish() frees the statement for its next run.
    for (const char *seq : {"NRLANCESTQ", "NRLANCTONF"}) {
        exec(number, {QStringLiteral("0001"), QLatin1String(seq)});
        exec(read, {QStringLiteral("0001"), QLatin1String(seq)});
        read.next();
        read.finish();
    }
    QSqlQuery header = prepared(
        db, QStringLiteral("INSERT INTO LANCESTQ (CDFILIAL, NRLANCESTQ, DTLANCESTQ, NRNOTAFISC, CDSERIEENTR,"
                           " NRLANCTONF, IDBLOQUEADO, IDENTRSAIDOP, CDTIPOOPER, CDFORNECED, CDFILIMOVI,"
                           " IDORIGDESTNF, VRNOTAFISC) VALUES (?, ?, ?, ?, '1', ?, 'N', 'E', '10', 'F00002', "
                           "'0001', 'F', ?)"));
    // Written before the items are summed, so VRNOTAFISC is zero here. The computed total goes
    // into the installment and the consumption.
    exec(header, {QStringLiteral("0001"), nr, kDate, nr, nr, 0.0});
    // The 16 must match both the column list in this statement and the values given to item.add in
    // the loop. The same holds for the 15 of the movements.
    BatchInsert item(
        db,
        QStringLiteral(
            "INSERT INTO ITLANCESTQ (CDFILIAL, NRLANCESTQ, NRSEQUITEM, CDARVPROD, CDPRODUTO, CDPRODMOVI,"
            " QTTOTLANCTO, VRUNILANCTO, VRTOTLANCTO, QTLANCTOEST, VRLANCTOEST, NRLOTEESTQ,"
            " CDALMOXARIFE, CDLOCALESTOQ, NRSUBLOTE, CDFILIMOVI) VALUES "),
        16, batched);
    BatchInsert move(
        db,
        QStringLiteral(
            "INSERT INTO MOVESTOQUE (CDFILIAL, NRLANCESTQ, NRSEQMOVI, NRSEQUITEM, CDPRODUTO, NRLOTEESTQ,"
            " QTMOVIMENTO, VRMOVIMENTO, DTMOVIMENTO, DTREGISTRO, IDTPMOVI, CDFILIMOVI, CDALMOXARIFE,"
            " CDLOCALESTOQ, NRSUBLOTE) VALUES "),
        15, batched);
    // Positions are written row by row in both variants; batched changes just the items and the
    // movements.
    QSqlQuery update = prepared(
        db, QStringLiteral("UPDATE POSESTOQUE SET QTESTOQUE = QTESTOQUE + ?, DTULTMOVI = ?"
                           " WHERE CDFILIAL = '0001' AND CDPRODUTO = ? AND CDALMOXARIFE = '000001'"
                           " AND CDLOCALESTOQ = '000101' AND NRLOTEESTQ = ? AND NRSUBLOTE = '0001'"));
    QSqlQuery insert =
        prepared(db, QStringLiteral("INSERT INTO POSESTOQUE (CDFILIAL, CDPRODUTO, CDALMOXARIFE, CDLOCALESTOQ,"
                                    " NRLOTEESTQ, NRSUBLOTE, QTESTOQUE, VRCUSTOMED, DTULTMOVI)"
                                    " VALUES ('0001', ?, '000001', '000101', ?, '0001', ?, ?, ?)"));
    // Taken once, so all movements of the entry carry the same DTREGISTRO.
    const QDateTime now = QDateTime::currentDateTime();
    const QString b = QStringLiteral("0001"), w = QStringLiteral("000001"), l = QStringLiteral("000101"),
                  sub = QStringLiteral("0001"), e = QStringLiteral("E");
    double total = 0;
    for (int i = 0; i < items; ++i) {
        const ItemValues v = itemValues(lotPrefix, i);
        const QString seq = QStringLiteral("%1").arg(i + 1, 4, 36, QLatin1Char('0')).toUpper();
        item.add({b, nr, seq, v.tree, v.product, v.product, v.qty, v.unit, v.qty * v.unit, v.qty,
                  v.qty * v.unit, v.lot, w, l, sub, b});
        move.add({b, nr, i + 1, seq, v.product, v.lot, v.qty, v.qty * v.unit, kDate, now, e, b, w, l, sub});
        // Tries to add to an existing position and inserts one when no row was changed. Each run
        // has a lot prefix of its own, so new lots normally take both statements. Binding order
        // follows the question marks, with the quantity first.
        exec(update, {v.qty, kDate, v.product, v.lot});
        if (update.numRowsAffected() == 0)
            exec(insert, {v.product, v.lot, v.qty, v.unit, kDate});
        total += v.qty * v.unit;
    }
    // The last, incomplete groups must go out before the commit, or their rows would be missing
    // from the entry.
    item.flush();
    move.flush();
    QSqlQuery installment = prepared(
        db,
        QStringLiteral(
            "INSERT INTO CONTAPAGAR (CDFILIAL, NRLANCTONF, NRSEQVENPAG, VRORIGPAG) VALUES (?, ?, '01', ?)"));
    exec(installment, {QStringLiteral("0001"), nr, total});
    // The total is split in halves between the kinds C and D. Unlike the positions, a missing
    // CONSUMO row is not inserted: the update then simply changes nothing.
    QSqlQuery consumption =
        prepared(db, QStringLiteral("UPDATE CONSUMO SET VRREALIZADO = VRREALIZADO + ? WHERE CDFILIAL = '0001'"
                                    " AND NRANO = 2027 AND NRMES = 1 AND IDTPORCAMENTO = ?"));
    for (const char *kind : {"C", "D"})
        exec(consumption, {total / 2, QLatin1String(kind)});
    if (!db.commit())
        throw Error(QStringLiteral("commit direto falhou"));
}

void benchSizes(const QString &engine) {
    Database data(engine, QStringLiteral("confirm_") + engine);
    Server server(data.settings());
    TNetConnection net;
    server.attach(net);
    const QString connection = QStringLiteral("baseline-confirm-") + engine;
    QSqlDatabase db = openDatabase(data.settings(), connection);
    int serial = 0;
    double perItem10 = 0, perItem10Raw = 0;
    for (int items : {10, 1000, 5000, 10000}) {
        const int runs = items >= 5000 ? 2 : 3;
        const double measured = bestOf(runs, [&] {
            ++serial;
            confirmEntry(net, items, QStringLiteral("C%1").arg(serial), QStringLiteral("B%1").arg(serial));
        });
        const double baseline = bestOf(runs, [&] {
            ++serial;
            rawWrite(db, items, QStringLiteral("R%1").arg(serial), serial, false);
        });
        const double batched = bestOf(runs, [&] {
            ++serial;
            rawWrite(db, items, QStringLiteral("R%1").arg(serial), serial, true);
        });
        print(QStringLiteral("confirm_%1_%2_items").arg(engine).arg(items), measured, "ms", baseline,
              "the raw write of the same rows, one row per prepared statement, one transaction");
        print(QStringLiteral("confirm_%1_%2_items_vs_batched_raw").arg(engine).arg(items), measured, "ms",
              batched, "the raw write of the same rows, several rows per statement as the server, one transaction");
        if (items == 10) {
            perItem10 = measured * 1000 / items;
            perItem10Raw = baseline * 1000 / items;
        } else if (items == 10000) {
            print(QStringLiteral("confirm_%1_per_item_10000_vs_10").arg(engine), measured * 1000 / items,
                  "us", perItem10, "growth: cost per item at 10 items");
            print(QStringLiteral("confirm_%1_raw_per_item_10000_vs_10").arg(engine), baseline * 1000 / items,
                  "us", perItem10Raw, "growth of the raw write: cost per item at 10 items");
        }
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
}

// Entries confirmed per second by n clients at once; the numbers they got are appended.
double entriesPerSecond(const Server &server, int clients, int entriesEach, int items, const QString &tag,
                        QStringList &numbers) {
    QAtomicInteger<int> ready = 0;
    QAtomicInteger<bool> go = false;
    // Sized before any thread starts. Each thread then writes to its own slot and the main thread
    // reads after the waits, so no lock is needed.
    QList<QStringList> got(clients);
    QStringList failures(clients);
    QList<QThread *> threads;
    for (int i = 0; i < clients; ++i) {
        threads << QThread::create([&, i] {
            try {
                TNetConnection net;
                server.attach(net);
                ready.fetchAndAddOrdered(1);
                while (!go.loadAcquire())
                    QThread::yieldCurrentThread();
                // Tag, client and entry index go into the lot prefix, for example F-2-5, so no two
                // entries touch the same stock position. What clients still share is the branch
                // and its numbering.
                for (int k = 0; k < entriesEach; ++k)
                    got[i] << confirmEntry(net, items, QStringLiteral("%1-%2-%3").arg(tag).arg(i).arg(k),
                                           QStringLiteral("%1%2-%3").arg(tag).arg(i).arg(k));
            } catch (const std::exception &e) {
                // An exception must not leave the thread function, so its text is kept and raised
                // again by the main thread after all threads have ended.
                failures[i] = QString::fromUtf8(e.what());
                // Without this, a client that could not connect would leave the main thread
                // waiting for a count it never reaches.
                ready.fetchAndAddOrdered(1);
            }
        });
        threads.last()->start();
    }
    while (ready.loadAcquire() < clients)
        QThread::msleep(1);
    QElapsedTimer window;
    window.start();
    // Released after the timer has started, so no confirmation can begin outside the measured
    // time.
    go.storeRelease(true);
    for (QThread *t : threads)
        t->wait();
    // Runs until the slowest client is done. With 16 clients of 12 entries, 192 entries in 8 s
    // give 24 entries/s.
    const double seconds = window.nsecsElapsed() / 1e9;
    qDeleteAll(threads);
    for (const QString &f : failures)
        if (!f.isEmpty())
            throw Error(QStringLiteral("cliente falhou: %1").arg(f));
    for (const QStringList &g : got)
        numbers << g;
    return clients * entriesEach / seconds;
}

void benchClients() {
    Database data(QStringLiteral("postgresql"), QStringLiteral("confirm_clients"));
    Server server(data.settings());
    constexpr int kItems = 20;
    QStringList numbers;
    entriesPerSecond(server, 4, 2, kItems, QStringLiteral("W"), numbers); // warm-up
    const double one = entriesPerSecond(server, 1, 48, kItems, QStringLiteral("S"), numbers);
    const double four = entriesPerSecond(server, 4, 12, kItems, QStringLiteral("F"), numbers);
    const double sixteen = entriesPerSecond(server, 16, 12, kItems, QStringLiteral("M"), numbers);
    const QSet<QString> distinct(numbers.begin(), numbers.end());
    QStringList sorted = numbers;
    sorted.sort();
    if (distinct.size() != numbers.size() ||
        sorted.last().toInt() - sorted.first().toInt() != numbers.size() - 1)
        throw Error(QStringLiteral("números repetidos ou perdidos: %1 entradas, %2 números distintos")
                        .arg(numbers.size())
                        .arg(distinct.size()));
    print(QStringLiteral("confirm_postgresql_4_clients"), four, "entries/s", one, "one client");
    print(QStringLiteral("confirm_postgresql_16_clients"), sixteen, "entries/s", one, "one client");
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    try {
        const QStringList engines = scratchEngines();
        // With --clients the size benchmarks are skipped. Since the client benchmark needs
        // PostgreSQL, nothing is measured if that engine is not available.
        const bool clientsOnly = app.arguments().contains(QStringLiteral("--clients"));
        if (!clientsOnly)
            benchSizes(QStringLiteral("sqlite"));
        if (engines.contains(QStringLiteral("postgresql"))) {
            if (!clientsOnly)
                benchSizes(QStringLiteral("postgresql"));
            benchClients();
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_confirm: %s\n", e.what());
        return 1;
    }
    return 0;
}
