// Prints, for entries of 10, 1,000, 5,000 and 10,000 items on every engine
// started (SQLite always; PostgreSQL and Firebird when
// scripts/test-databases.sh runs):
//   BENCH write_rules_<engine>_<n>_items <ms> ms baseline <ms> ratio <r> vs <baseline>
//     checkConfirmRules over an edit of an entry of n items (every item moves
//     stock away from one position and into another, so the stock rule reads
//     positions), against the raw write of the same rows: the item inserts and
//     the position inserts as plain prepared statements in one transaction.
// Both run in a transaction that is rolled back, over the demo data.
#include "appserver/server_objects.h"
#include "appserver/writes/rules/rules.h"
#include "data/errors.h"
#include "db/connection.h"
#include "db/schema.h"
#include "support/scratch_engines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

using namespace est;
using namespace est::appserver;

namespace {

const QStringList kProducts{"1011", "1012", "1013", "1021", "1022", "1023",
                            "2011", "2012", "2021", "3011", "3012"};
const QStringList kTrees{"010101", "010102", "010103", "010201", "010202", "010203",
                         "020101", "020102", "020201", "030101", "030102"};

double msSince(const QElapsedTimer &t) {
    return double(t.nsecsElapsed()) / 1e6;
}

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

QString lot(int i) {
    return QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'));
}

// An edit of an entry of n items, each moved from one lot to a new one.
WritePlan plan(int n) {
    WritePlan p;
    p.cdFilial = p.cdFiliMovi = QStringLiteral("0001");
    p.nrLancEstq = QStringLiteral("0000000001");
    p.nrLanctoNf = QStringLiteral("0000000001");
    p.cdTipoOper = QStringLiteral("10");
    p.idOrigDestNf = QStringLiteral("F");
    p.partyCode = QStringLiteral("F00002");
    p.cdSerieEntr = QStringLiteral("2");
    p.nrNotaFisc = QStringLiteral("000004552");
    p.dtLancEstq = p.dtEvolIni = p.dtEvolFim = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    p.accepted = QStringLiteral("0");
    for (int i = 0; i < n; ++i) {
        PlannedItem it;
        // Base 36 keeps 10,000 item numbers within the column's four characters.
        it.nrSequItem = QStringLiteral("%1").arg(i + 1, 4, 36, QLatin1Char('0')).toUpper();
        it.cdProduto = kProducts[i % kProducts.size()];
        it.cdArvProd = kTrees[i % kTrees.size()];
        it.position = {
            p.cdFiliMovi, it.cdProduto,          QStringLiteral("000001"), QStringLiteral("000101"),
            lot(i),       QStringLiteral("0001")};
        it.qtEstoque = 2;
        it.vrTotal = 0.01;
        p.items << it;
        PositionKey old = it.position;
        old.nrLoteEstq = lot(i + n);
        p.moves << PlannedMove{old, it.cdArvProd, -2, -0.01}
                << PlannedMove{it.position, it.cdArvProd, 2, 0.01};
    }
    return p;
}

QSqlQuery prepared(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw Error(q.lastError().text());
    return q;
}

void exec(QSqlQuery &q, const QVariantList &values) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw Error(q.lastError().text());
}

// The rows the edit writes, as plain prepared statements: the items under a
// header of their own and a position for each.
void rawWrite(QSqlDatabase &db, const WritePlan &p) {
    QSqlQuery h =
        prepared(db, QStringLiteral("INSERT INTO LANCESTQ (CDFILIAL, NRLANCESTQ, NRLANCTONF, DTLANCESTQ,"
                                    " CDFILIMOVI) VALUES (?, ?, ?, ?, ?)"));
    exec(h, {p.cdFilial, QStringLiteral("9999999999"), QStringLiteral("9999999999"), p.dtLancEstq,
             p.cdFiliMovi});
    QSqlQuery item = prepared(
        db, QStringLiteral(
                "INSERT INTO ITLANCESTQ (CDFILIAL, NRLANCESTQ, NRSEQUITEM, CDARVPROD, CDPRODUTO, CDPRODMOVI,"
                " QTTOTLANCTO, QTLANCTOEST, VRTOTLANCTO, CDALMOXARIFE, CDLOCALESTOQ, NRLOTEESTQ, NRSUBLOTE,"
                " CDFILIMOVI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery pos = prepared(db, QStringLiteral("INSERT INTO POSESTOQUE (CDFILIAL, CDPRODUTO, CDALMOXARIFE,"
                                                " CDLOCALESTOQ, NRLOTEESTQ, NRSUBLOTE, QTESTOQUE, DTULTMOVI)"
                                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const PlannedItem &i : p.items) {
        const PositionKey &k = i.position;
        exec(item, {p.cdFilial, QStringLiteral("9999999999"), i.nrSequItem, i.cdArvProd, i.cdProduto,
                    k.cdProduto, i.qtEstoque, i.qtEstoque, i.vrTotal, k.cdAlmoxarife, k.cdLocalEstoq,
                    k.nrLoteEstq, k.nrSubLote, k.cdFilial});
        exec(pos, {k.cdFilial, k.cdProduto, k.cdAlmoxarife, k.cdLocalEstoq, k.nrLoteEstq, k.nrSubLote,
                   i.qtEstoque, p.dtLancEstq});
    }
}

template <typename F> double rolledBack(QSqlDatabase &db, F f) {
    return bestOf(3, [&] {
        if (!db.transaction())
            throw Error(db.lastError().text());
        f();
        db.rollback();
    });
}

void benchEngine(const QString &engine) {
    const DbSettings scratch = createScratchDatabase(scratchServer(engine), QStringLiteral("bench_rules"));
    const QString name = QStringLiteral("bench-rules-") + engine;
    {
        QSqlDatabase db = openDatabase(scratch, name);
        createSchema(db);
        loadDemoData(db);
        StatementCache statements(db);
        QList<RemoteArg> args;
        CallContext ctx{db, args, kEntrEstoque, QStringLiteral("Confirmar"), &statements};
        for (int n : {10, 1000, 5000, 10000}) {
            const WritePlan p = plan(n);
            int rows = 0;
            const double rules = rolledBack(db, [&] {
                RuleAnswer a;
                checkConfirmRules(ctx, p, a);
                rows = int(a.errors.size());
            });
            const double raw = rolledBack(db, [&] { rawWrite(db, p); });
            // Every old lot is missing, so every item is named once.
            if (rows < std::min(n, int(kTrees.size())))
                throw Error(QStringLiteral("the stock rule found %1 rows").arg(rows));
            std::printf("BENCH write_rules_%s_%d_items %.1f ms baseline %.1f ratio %.3f vs the raw write of the "
                        "same rows, prepared statements, one transaction\n",
                        qPrintable(engine), n, rules, raw, raw > 0 ? rules / raw : 0.0);
            std::fflush(stdout);
        }
        statements.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    dropScratchDatabase(scratch);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    try {
        for (const QString &engine : scratchEngines())
            benchEngine(engine);
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
