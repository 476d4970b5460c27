// Prints:
//   BENCH confirm_screen_<n>_items <ms> ms baseline <ms> ratio <r>
//     A new entry of n items (1,000 and 5,000) on the real maintenance screen
//     offscreen, from the click on the confirm button to the screen back in
//     browse state: preparation, packets, wire, server (rules, numbering,
//     ledger), answer and merge, and the entry reloaded. The baseline is the
//     raw write of the same rows in one transaction on the same database:
//     number, header, items, movements, positions and installment as
//     prepared statements, one row each.
//   BENCH confirm_screen_per_item_5000_vs_1000 <us> us baseline <us> ratio <r>
//     Cost per item at 5,000 against 1,000: near or below 1 is linear.
#include "confirm_fixture.h"

#include "suite/scripted_dialogs.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

using namespace est11000;
using namespace est11000::test;

namespace {

// A baseline of 0 or less prints a ratio of 0.000 instead of dividing by it.
void print(const QString &name, double value, const char *unit, double baseline) {
    std::printf("BENCH %s %.1f %s baseline %.1f ratio %.3f\n", qPrintable(name), value, unit, baseline,
                baseline > 0 ? value / baseline : 0.0);
    // Stdout is buffered when it goes to a pipe or a file; the flush puts each figure out before
    // the next, longer run starts.
    std::fflush(stdout);
}

// Turns a zero-based index into a four-character item number in base 36, counted from 1: 0 gives
// 0001, 9 gives 000A and 4999 gives 03UW. The rows of both writes are numbered by it, so they must
// stay within four characters.
QString seqOf(int i) {
    return QStringLiteral("%1").arg(i + 1, 4, 36, QLatin1Char('0')).toUpper();
}

// The entry of newEntry grown to n items, each on a lot of its own.
void fillEntry(TfrmEntrEstoque *f, int n, const QString &tag) {
    // Makes one item only; its row is the template for the other n - 1. The header value counts
    // 0.001 an item, so 5,000 items make 5, the same total that rawWrite() puts in its header.
    newEntry(f, 1, 0.001, 0.001 * n);
    setText(f->cdsLanctoEst, "NRNOTAFISC", tag);
    f->cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC")).setAsFloat(0.001 * n);
    est::ClientDataSet &it = f->cdsItensEst;
    it.disableControls();
    it.first();
    it.edit();
    setText(it, "NRLOTEESTQ", tag + QStringLiteral("-0"));
    it.post();
    // The first row is copied out after its post, because append() moves the dataset on to a new
    // row.
    QVariantList first;
    for (int c = 0; c < it.fieldCount(); ++c)
        first << it.valueAt(0, c);
    for (int i = 1; i < n; ++i) {
        it.append();
        // Calculated fields are derived from the others, so they are not assigned.
        for (int c = 0; c < it.fieldCount(); ++c)
            if (!it.field(c).isCalculated())
                it.field(c).setValue(first.at(c));
        // Item number and lot come after the copy, which would otherwise leave them equal to those
        // of the first row. For i = 1 they become 0002 and the tag with -1.
        setText(it, "NRSEQUITEM", seqOf(i));
        setText(it, "NRLOTEESTQ", tag + QLatin1Char('-') + QString::number(i));
        it.post();
    }
    it.enableControls();
}

// Returns milliseconds from before the transaction opens until after the commit, so preparing the
// statements and committing both count. The tag must be new for each call, since the entry number
// and the lots are made from it.
double rawWrite(int n, const QString &tag) {
    QSqlDatabase db = est::HostDatabase();
    QElapsedTimer t;
    t.start();
    db.transaction();
    const auto prep = [&](const char *sql) {
        QSqlQuery q(db);
        q.prepare(QLatin1String(sql));
        return q;
    };
    // Binds by position: the values must stand in the order of the question marks. A failing
    // statement ends the process through qFatal, so no figure is printed for a partial write.
    const auto run = [](QSqlQuery &q, const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
    };
    // The counter is advanced for the cost of the update; the number it yields is not read back.
    QSqlQuery number =
        prep("UPDATE NUMERACAO SET NRULTIMO = NRULTIMO + 1 WHERE CDFILIAL = ? AND CDNUMERACAO = ?");
    run(number, {QStringLiteral("0001"), QStringLiteral("NRINVENTARIO")});
    // Tag 000001 gives R000000001. The same text serves as entry number, document number and
    // document launch, and the installment refers to it.
    const QString nr = QStringLiteral("R%1").arg(tag.right(9), 9, QLatin1Char('0'));
    const QDateTime day(QDate(2026, 12, 1), QTime(0, 0));
    QSqlQuery header =
        prep("INSERT INTO LANCESTQ (CDFILIAL, NRLANCESTQ, DTLANCESTQ, NRNOTAFISC, CDSERIEENTR, "
             "NRLANCTONF, IDBLOQUEADO, IDENTRSAIDOP, CDTIPOOPER, CDFORNECED, CDFILIMOVI, "
             "IDORIGDESTNF, VRNOTAFISC) VALUES ('0001', ?, ?, ?, '1', ?, 'N', 'E', '10', 'F00002', "
             "'0001', 'F', ?)");
    run(header, {nr, day, nr, nr, 0.001 * n});
    QSqlQuery item =
        prep("INSERT INTO ITLANCESTQ (CDFILIAL, NRLANCESTQ, NRSEQUITEM, CDARVPROD, CDPRODUTO, "
             "CDPRODMOVI, QTTOTLANCTO, VRUNILANCTO, VRTOTLANCTO, QTLANCTOEST, VRLANCTOEST, "
             "NRLOTEESTQ, CDALMOXARIFE, CDLOCALESTOQ, NRSUBLOTE, CDFILIMOVI) VALUES ('0001', ?, ?, "
             "'010201', '1021', '1021', 1, 0.001, 0.001, 1, 0.001, ?, '000001', '000101', '0001', '0001')");
    QSqlQuery move =
        prep("INSERT INTO MOVESTOQUE (CDFILIAL, NRLANCESTQ, NRSEQMOVI, NRSEQUITEM, CDPRODUTO, "
             "NRLOTEESTQ, QTMOVIMENTO, VRMOVIMENTO, DTMOVIMENTO, DTREGISTRO, IDTPMOVI, CDFILIMOVI, "
             "CDALMOXARIFE, CDLOCALESTOQ, NRSUBLOTE) VALUES ('0001', ?, ?, ?, '1021', ?, 1, 0.001, ?, "
             "?, 'E', '0001', '000001', '000101', '0001')");
    QSqlQuery position =
        prep("INSERT INTO POSESTOQUE (CDFILIAL, CDPRODUTO, CDALMOXARIFE, CDLOCALESTOQ, "
             "NRLOTEESTQ, NRSUBLOTE, QTESTOQUE, VRCUSTOMED, DTULTMOVI) VALUES ('0001', '1021', "
             "'000001', '000101', ?, '0001', 1, 0.001, ?)");
    const QDateTime now = QDateTime::currentDateTime();
    // Three inserts an item: 5,000 items make 15,000 statements, plus the counter, the header and
    // the installment.
    for (int i = 0; i < n; ++i) {
        // One lot an item makes each position a row of its own. The leading R keeps these lots
        // apart from those of the screen's entry, whose tag starts with 9.
        const QString lot = QStringLiteral("R") + tag + QLatin1Char('-') + QString::number(i);
        run(item, {nr, seqOf(i), lot});
        run(move, {nr, i + 1, seqOf(i), lot, day, now});
        run(position, {lot, day});
    }
    QSqlQuery installment = prep(
        "INSERT INTO CONTAPAGAR (CDFILIAL, NRLANCTONF, NRSEQVENPAG, VRORIGPAG) VALUES ('0001', ?, '01', ?)");
    run(installment, {nr, 0.001 * n});
    db.commit();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    // Must be set before QApplication is built, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BrowseFixture fx;
    if (!fx.ready() || !fx.chooseBranch(QStringLiteral("0001"))) {
        std::fprintf(stderr, "no screen: %s\n", qPrintable(fx.error()));
        return 1;
    }
    TfrmEntrEstoque *f = fx.screen();
    double perItem1000 = 0, perItem1000Raw = 0;
    // Runs on across both sizes, so the four rounds get tags 000001 to 000004 and none meets the
    // rows of an earlier one.
    int serial = 0;
    for (int n : {1000, 5000}) {
        double best = 0, bestRaw = 0;
        // Two rounds a size, keeping the faster of each kind. The screen and the raw write take
        // turns, so both meet tables of about the same size.
        for (int run = 0; run < 2; ++run) {
            const QString tag = QStringLiteral("%1").arg(++serial, 6, 10, QLatin1Char('0'));
            fillEntry(f, n, QStringLiteral("9") + tag);
            fx.dialogs().clear();
            // Set before the click, because the save runs inside click() and a question raised
            // there has to find its answer ready.
            fx.dialogs().answerYes();
            QElapsedTimer t;
            t.start();
            click(f->sbtConfirmar);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            // NOVOCODIGO still standing in the number field means that the entry got no number.
            // The run then ends with the dialog texts as the reason, since its time would measure
            // a refusal.
            if (f->cdsLanctoEst.fieldByName(QStringLiteral("NRLANCESTQ")).asString() ==
                QLatin1String("NOVOCODIGO")) {
                std::fprintf(stderr, "not saved: %s\n",
                             qPrintable(fx.dialogs().texts().join(QLatin1Char('\n'))));
                return 1;
            }
            const double raw = rawWrite(n, tag);
            // The first round is taken as it is; a minimum against the initial 0 would stay 0.
            best = run == 0 ? ms : std::min(best, ms);
            bestRaw = run == 0 ? raw : std::min(bestRaw, raw);
        }
        print(QStringLiteral("confirm_screen_%1_items").arg(n), best, "ms", bestRaw);
        // Relies on 1,000 coming first in the list. Despite their names, both variables hold the
        // milliseconds of the whole entry.
        if (n == 1000) {
            perItem1000 = best;
            perItem1000Raw = bestRaw;
        } else {
            // Milliseconds times 1,000 over n gives microseconds an item: 500 ms for 5,000 items
            // is 100 us. Against 100 ms for 1,000 items, also 100 us, the ratio is 1.
            print(QStringLiteral("confirm_screen_per_item_5000_vs_1000"), best * 1000 / n, "us",
                  perItem1000 * 1000 / 1000);
            // The same comparison for the raw write tells whether a rise comes from the database
            // itself or from the layers above it.
            print(QStringLiteral("confirm_screen_raw_per_item_5000_vs_1000"), bestRaw * 1000 / n, "us",
                  perItem1000Raw * 1000 / 1000);
        }
    }
    return 0;
}
