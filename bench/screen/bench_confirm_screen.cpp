// Prints, each figure the median of interleaved runs:
//   BENCH confirm_screen_<n>_items <ms> ms baseline <ms> ...
//     A new entry of n items (1,000 and 5,000) on the real maintenance screen
//     offscreen, from the click on the confirm button to the screen back in
//     browse state: preparation, packets, wire, server (rules, numbering,
//     ledger), answer and merge, and the entry reloaded. The baseline is the
//     floor of the same rows on the same database: number, header, items,
//     movements, positions and installment through the sqlite3 C API, one
//     prepared statement per table, in one transaction.
//   BENCH confirm_screen_per_item_5000_vs_1000 <us> us baseline <us> ...
//     Cost per item at 5,000 against 1,000: near or below 1 is linear; the
//     same for the raw write.
#include "../bench_report.h"
#include "confirm_fixture.h"

#include "suite/scripted_dialogs.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <cstdio>
#include <map>
#include <sqlite3.h>

using namespace est11000;
using namespace est11000::test;

namespace {

// Turns a zero-based index into a four-character item number in base 36, counted from 1: 0 gives
// 0001, 9 gives 000A and 4999 gives 03UW. The rows of both writes are numbered by it, so they must
// stay within four characters.
QString seqOf(int i) {
    return QStringLiteral("%1").arg(i + 1, 4, 36, QLatin1Char('0')).toUpper();
}

// The entry of newEntry grown to n items, each on a lot of its own.
void fillEntry(TfrmEntrEstoque *f, int n, const QString &tag) {
    newEntry(f, 1, 0.001, 0.001 * n);
    setText(f->cdsLanctoEst, "NRNOTAFISC", tag);
    f->cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC")).setAsFloat(0.001 * n);
    est::ClientDataSet &it = f->cdsItensEst;
    // The rows are written as the item grid leaves them after its own checks
    // (the unit price's question among them), as newEntry writes its first.
    boAlterar = true;
    const auto rewritten = qScopeGuard([] { boAlterar = false; });
    it.disableControls();
    it.first();
    it.edit();
    setText(it, "NRLOTEESTQ", tag + QStringLiteral("-0"));
    it.post();
    QVariantList first;
    for (int c = 0; c < it.fieldCount(); ++c)
        first << it.valueAt(0, c);
    for (int i = 1; i < n; ++i) {
        it.append();
        for (int c = 0; c < it.fieldCount(); ++c)
            if (!it.field(c).isCalculated())
                it.field(c).setValue(first.at(c));
        setText(it, "NRSEQUITEM", seqOf(i));
        setText(it, "NRLOTEESTQ", tag + QLatin1Char('-') + QString::number(i));
        it.post();
    }
    it.enableControls();
}

sqlite3 *sqliteOf(const QSqlDatabase &db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        qFatal("the host database is not SQLite");
    return *static_cast<sqlite3 *const *>(v.constData());
}

// One prepared statement, its values bound and stepped once per row.
class Insert {
public:
    Insert(sqlite3 *h, const char *sql) : m_h(h) {
        if (sqlite3_prepare_v2(h, sql, -1, &m_s, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(h));
    }
    ~Insert() { sqlite3_finalize(m_s); }
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;
    Insert &text(int i, const QByteArray &v) {
        sqlite3_bind_text(m_s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert &number(int i, double v) {
        sqlite3_bind_double(m_s, i, v);
        return *this;
    }
    void run() {
        if (sqlite3_step(m_s) != SQLITE_DONE)
            qFatal("%s", sqlite3_errmsg(m_h));
        sqlite3_reset(m_s);
    }

private:
    sqlite3 *m_h;
    sqlite3_stmt *m_s = nullptr;
};

// The floor of what the confirmation stores: the same rows (number, header,
// items, movements, positions, installment) through the sqlite3 C API, one
// prepared statement per table, in one transaction on the same database.
double rawWrite(int n, const QString &tag) {
    sqlite3 *h = sqliteOf(est::HostDatabase());
    QElapsedTimer t;
    t.start();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    Insert number(h, "UPDATE NUMERACAO SET NRULTIMO = NRULTIMO + 1 WHERE CDFILIAL = '0001' AND CDNUMERACAO = "
                     "'NRINVENTARIO'");
    number.run();
    const QByteArray nr = QStringLiteral("R%1").arg(tag.right(9), 9, QLatin1Char('0')).toUtf8();
    // Dates as the project's SQLite connections store them: ISO text.
    const QByteArray day = QDateTime(QDate(2026, 12, 1), QTime(0, 0)).toString(Qt::ISODateWithMs).toUtf8();
    const QByteArray now = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8();
    Insert header(h, "INSERT INTO LANCESTQ (CDFILIAL, NRLANCESTQ, DTLANCESTQ, NRNOTAFISC, CDSERIEENTR, "
                     "NRLANCTONF, IDBLOQUEADO, IDENTRSAIDOP, CDTIPOOPER, CDFORNECED, CDFILIMOVI, "
                     "IDORIGDESTNF, VRNOTAFISC) VALUES ('0001', ?, ?, ?, '1', ?, 'N', 'E', '10', 'F00002', "
                     "'0001', 'F', ?)");
    header.text(1, nr).text(2, day).text(3, nr).text(4, nr).number(5, 0.001 * n).run();
    Insert item(h, "INSERT INTO ITLANCESTQ (CDFILIAL, NRLANCESTQ, NRSEQUITEM, CDARVPROD, CDPRODUTO, "
                   "CDPRODMOVI, QTTOTLANCTO, VRUNILANCTO, VRTOTLANCTO, QTLANCTOEST, VRLANCTOEST, "
                   "NRLOTEESTQ, CDALMOXARIFE, CDLOCALESTOQ, NRSUBLOTE, CDFILIMOVI) VALUES ('0001', ?, ?, "
                   "'010201', '1021', '1021', 1, 0.001, 0.001, 1, 0.001, ?, '000001', '000101', '0001', '0001')");
    Insert move(h, "INSERT INTO MOVESTOQUE (CDFILIAL, NRLANCESTQ, NRSEQMOVI, NRSEQUITEM, CDPRODUTO, "
                   "NRLOTEESTQ, QTMOVIMENTO, VRMOVIMENTO, DTMOVIMENTO, DTREGISTRO, IDTPMOVI, CDFILIMOVI, "
                   "CDALMOXARIFE, CDLOCALESTOQ, NRSUBLOTE) VALUES ('0001', ?, ?, ?, '1021', ?, 1, 0.001, ?, "
                   "?, 'E', '0001', '000001', '000101', '0001')");
    Insert position(h, "INSERT INTO POSESTOQUE (CDFILIAL, CDPRODUTO, CDALMOXARIFE, CDLOCALESTOQ, "
                       "NRLOTEESTQ, NRSUBLOTE, QTESTOQUE, VRCUSTOMED, DTULTMOVI) VALUES ('0001', '1021', "
                       "'000001', '000101', ?, '0001', 1, 0.001, ?)");
    for (int i = 0; i < n; ++i) {
        const QByteArray lot = (QStringLiteral("R") + tag + QLatin1Char('-') + QString::number(i)).toUtf8();
        const QByteArray seq = seqOf(i).toUtf8();
        item.text(1, nr).text(2, seq).text(3, lot).run();
        move.text(1, nr).number(2, i + 1).text(3, seq).text(4, lot).text(5, day).text(6, now).run();
        position.text(1, lot).text(2, day).run();
    }
    Insert installment(h, "INSERT INTO CONTAPAGAR (CDFILIAL, NRLANCTONF, NRSEQVENPAG, VRORIGPAG) VALUES "
                          "('0001', ?, '01', ?)");
    installment.text(1, nr).number(2, 0.001 * n).run();
    if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("COMMIT: %s", sqlite3_errmsg(h));
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BrowseFixture fx;
    if (!fx.ready() || !fx.chooseBranch(QStringLiteral("0001"))) {
        std::fprintf(stderr, "no screen: %s\n", qPrintable(fx.error()));
        return 1;
    }
    TfrmEntrEstoque *f = fx.screen();
    const int repeats = bench::repeats(5);
    int serial = 0;
    std::map<int, bench::Comparison> runs;
    for (int n : {1000, 5000}) {
        bench::Comparison &c = runs[n];
        for (int run = 0; run < repeats; ++run) {
            const QString tag = QStringLiteral("%1").arg(++serial, 6, 10, QLatin1Char('0'));
            const auto confirm = [&] {
                fillEntry(f, n, QStringLiteral("9") + tag);
                fx.dialogs().clear();
                fx.dialogs().answerYes();
                QElapsedTimer t;
                t.start();
                click(f->sbtConfirmar);
                const double ms = double(t.nsecsElapsed()) / 1e6;
                if (f->cdsLanctoEst.fieldByName(QStringLiteral("NRLANCESTQ")).asString() ==
                    QLatin1String("NOVOCODIGO"))
                    qFatal("not saved: %s", qPrintable(fx.dialogs().texts().join(QLatin1Char('\n'))));
                c.measured.add(ms);
            };
            const auto raw = [&] { c.baseline.add(rawWrite(n, tag)); };
            if (run % 2 == 0) {
                confirm();
                raw();
            } else {
                raw();
                confirm();
            }
        }
        bench::report(qPrintable(QStringLiteral("confirm_screen_%1_items").arg(n)), "ms", c,
                      "the same rows through the sqlite3 C API, one prepared statement per table, one "
                      "transaction, same database");
    }
    // Cost per item at 5,000 against 1,000: near or below 1 is linear.
    const auto perItem = [](const bench::Samples &s, int n) {
        bench::Samples p;
        for (double v : s.values)
            p.add(v * 1000 / n);
        return p;
    };
    bench::reportScaling("confirm_screen_per_item_5000_vs_1000", "us", perItem(runs[5000].measured, 5000),
                         perItem(runs[1000].measured, 1000), "growth: cost per item at 1,000 items as baseline");
    bench::reportScaling("confirm_screen_raw_per_item_5000_vs_1000", "us", perItem(runs[5000].baseline, 5000),
                         perItem(runs[1000].baseline, 1000),
                         "growth of the raw write: cost per item at 1,000 items as baseline");
    return 0;
}
