// Loads, walks and searches an entry list of 100,000 rows. The load is set
// against simdjson parsing the same text into typed columns (the same work:
// every cell into a typed vector), interleaved; the walk and the searches
// against the straightforward way (QJsonDocument, then rows of QVariant in a
// std::vector).
//
// Prints: BENCH <name> <value> <unit> baseline <value> ratio <value>, the load
// followed by the fields of bench/bench_report.h.
#include "data/client_dataset.h"
#include "../bench_report.h"
#include "typed_columns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <random>
#include <unistd.h>
#include <vector>

using est::FieldKind;

namespace {

// The packet is built with this many rows, and the loads and searches are checked against it.
constexpr int rowCount = 100000;
// Runs for the scroll and locate figures, which go through bestMs; the load comparison passes its
// own count.
constexpr int repeats = 5;

// Only the string fields of the list below pass a size; the others leave it at 0.
est::FieldSpec spec(const char *name, FieldKind kind, int size = 0, bool calculated = false) {
    est::FieldSpec s;
    s.name = QString::fromLatin1(name);
    s.kind = kind;
    s.size = size;
    s.calculated = calculated;
    s.visible = false;
    return s;
}

// The fields of the entry list, DTDESC calculated.
QList<est::FieldSpec> entryListFields() {
    // The order is also the cell order of the packet's rows, with DTDESC left out. DSLANCESTQ must
    // stay at position 3, which main uses as descColumn. From DTDESC (position 15) on, a packet
    // cell sits one place before its field: VRNOTAFISC is field 16 but cell 15.
    return {spec("CDFILIAL", FieldKind::String, 4),    spec("NRLANCESTQ", FieldKind::String, 10),
            spec("DTLANCESTQ", FieldKind::DateTime),   spec("DSLANCESTQ", FieldKind::String, 60),
            spec("NRLANCTONF", FieldKind::String, 10), spec("NRINSJURNF", FieldKind::String, 20),
            spec("NRNOTAFISC", FieldKind::String, 20), spec("DTEMISSAO", FieldKind::DateTime),
            spec("DTENTRSAID", FieldKind::DateTime),   spec("NRPROCPROD", FieldKind::String, 10),
            spec("CDSERIEENTR", FieldKind::String, 5), spec("CDTIPOOPER", FieldKind::String, 2),
            spec("IDTPIJURNF", FieldKind::String, 1),  spec("IDORIGDESTNF", FieldKind::String, 1),
            spec("CDFILIMOVI", FieldKind::String, 4),  spec("DTDESC", FieldKind::String, 150, true),
            spec("VRNOTAFISC", FieldKind::Float),      spec("NRLANESTENTR", FieldKind::String, 10),
            spec("NRORDPROD", FieldKind::String, 10)};
}

// Draws n numbers from rng, so a change of length shifts every later random value of the packet.
QString digits(std::mt19937 &rng, int n) {
    QString s(n, u'0');
    for (int i = 0; i < n; ++i)
        s[i] = QChar(u'0' + char16_t(rng() % 10));
    return s;
}

// The fixed seed makes each run build the same packet, which keeps the figures comparable. The
// contents follow from the order of the rng() calls, including those inside the braced row below,
// which C++ evaluates from left to right; adding or moving a draw changes the rows after it.
est::Packet entryListPacket() {
    std::mt19937 rng(20261218);
    static const char *const parties[] = {"Distribuidora Sul Ltda",
                                          "Comércio de Ferragens São João",
                                          "Atacado Bom Preço",
                                          "Indústria Metalúrgica Paraná",
                                          "Filial 0003",
                                          "Cliente Devolução",
                                          "Transportes Rápido",
                                          "Papelaria Central"};
    static const char *const series[] = {"1", "U", "A1", "2"};
    est::Packet p;
    // The calculated field is not sent, which leaves 18 fields, and each row below has to supply
    // 18 cells in the same order.
    for (const est::FieldSpec &f : entryListFields())
        if (!f.calculated)
            p.fields.append({f.name, f.kind, f.size});
    const QDate start(2025, 1, 2);
    p.rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        // 150 entries share a day, all at midnight: rows 0 to 149 fall on 2025-01-02 and the last
        // row, 99,999, falls 666 days later. Midnight makes calcDtDesc leave out the time.
        const QDateTime entry(start.addDays(i / 150), QTime(0, 0));
        const QDateTime issue(entry.date().addDays(-int(rng() % 10)), QTime(0, 0));
        const bool supplier = rng() % 4 != 0;
        const QString nf = digits(rng, 6);
        // The last row has a fixed party, one without accents, because its description is the
        // plain key of the first search in main.
        const QString party = QString::fromUtf8(parties[i == rowCount - 1 ? 0 : rng() % 8]);
        // One row in 97 has a null description, starting with row 0. The last row leaves a
        // remainder of 89, so it has the text that the search needs.
        const QString desc = i % 97 == 0 ? QString() : QStringLiteral("NF %1 - %2").arg(nf, party);
        // Cents from 0 to 49,999,999, so values reach 499,999.99.
        const double value = double(rng() % 50000000) / 100.0;
        // The cells are matched to fields by position alone. CDFILIAL cycles through 0001 to 0010,
        // and NRLANCESTQ is the row number plus one, padded to ten digits: 0000100000 on the last
        // row.
        p.rows.append({QStringLiteral("%1").arg(1 + i % 10, 4, 10, QLatin1Char('0')),
                       QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')), entry, desc,
                       QStringLiteral("%1").arg(500000 + i, 10, 10, QLatin1Char('0')),
                       supplier ? digits(rng, 14) : digits(rng, 11), nf, issue, entry, QVariant(),
                       QString::fromLatin1(series[rng() % 4]), QStringLiteral("10"),
                       supplier ? QStringLiteral("J") : QStringLiteral("F"),
                       supplier ? QStringLiteral("F") : QStringLiteral("C"), QStringLiteral("0001"), value,
                       i % 50 == 0 ? QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')) : QString(),
                       QVariant()});
    }
    return p;
}

// DTDESC as the list screen computes it.
void calcDtDesc(est::ClientDataSet &ds) {
    // A time of midnight counts as a date without a time: 2025-01-02 00:00 gives "02/01/2025",
    // while a quarter past eight would give "02/01/2025 08:15:00". The description is appended
    // after " - ".
    const QDateTime d = ds.fieldByName(QStringLiteral("DTLANCESTQ")).asDateTime();
    const QString date = d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                                 : d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    ds.fieldByName(QStringLiteral("DTDESC"))
        .setAsString(date + QStringLiteral(" - ") + ds.fieldByName(QStringLiteral("DSLANCESTQ")).asString());
}

// The setup runs before each timer start, so its cost stays out of the figure. The starting value
// is larger than a real run, so the first run replaces it; n has to be at least 1 for the result
// to mean anything.
double bestMs(int n, const std::function<void()> &setup, const std::function<void()> &work) {
    double best = 1e300;
    for (int i = 0; i < n; ++i) {
        setup();
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

// The second number in statm is the resident set in pages, hence the multiplication by the page
// size. A file that cannot be opened or split gives 0.
long rssBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

// A figure that is not a median of interleaved runs: the best of a few runs, or a size.
void printFigure(const char *name, double value, const char *unit, double baseline, const char *what) {
    std::printf("BENCH %s %.3f %s baseline %.3f ratio %.3f vs %s\n", name, value, unit, baseline,
                baseline > 0 ? value / baseline : 0.0, what);
    std::fflush(stdout);
}

using PlainRows = std::vector<std::vector<QVariant>>;

// Keeps each cell as the variant its JSON value converts to, at its packet position. Dates
// therefore stay strings here, and there is no DTDESC column. A text that fails to parse gives no
// rows, which the count check in main catches.
PlainRows plainLoad(const QByteArray &text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    const QJsonArray rows = doc.object().value(QStringLiteral("rows")).toArray();
    PlainRows out;
    out.reserve(size_t(rows.size()));
    for (const QJsonValue &r : rows) {
        const QJsonArray a = r.toArray();
        std::vector<QVariant> row;
        row.reserve(size_t(a.size()));
        for (const QJsonValue &v : a)
            row.push_back(v.toVariant());
        out.push_back(std::move(row));
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // This one text feeds the dataset, simdjson and the plain rows, and its size is the baseline
    // of the memory figures.
    const QByteArray text = est::packetToJsonText(entryListPacket());
    const double textBytes = double(text.size());

    // (a) and (b): loading the text, against simdjson into typed columns.
    est::ClientDataSet ds(QStringLiteral("cdsRomaEntrada"));
    // Fields and handler are set up once, before the first load; the timed runs only close the
    // dataset and give it the text again.
    ds.addFields(entryListFields());
    ds.onCalcFields = calcDtDesc;
#ifdef EST_HAVE_SIMDJSON
    {
        // Padding the text is left out of the parser's time: a receive buffer could carry it.
        const simdjson::padded_string padded(text.constData(), size_t(text.size()));
        // Lives outside the timed call so that its buffers are reused from one parse to the next,
        // the warm-up having allocated them.
        simdjson::ondemand::parser parser;
        // Carries the row count out of the timed lambda, so the parse has a visible result and can
        // be checked afterwards.
        std::size_t parsed = 0;
        const bench::Comparison load = bench::interleave(
            7,
            [&] {
                // Closing the previous load is part of the time. The other side pays for the same
                // kind of work, as its columns are destroyed inside the timed call too.
                return bench::msOf([&] {
                    ds.close();
                    ds.setData(text);
                });
            },
            [&] {
                return bench::msOf(
                    [&] { parsed = est::bench::parseTypedColumns(parser, padded, rowCount).rows; });
            });
        // Checked before the report, so a load of the wrong size prints no figure. The dataset
        // keeps the rows of its last run, and the walk and searches below use them.
        if (ds.recordCount() != rowCount || parsed != size_t(rowCount)) {
            std::fprintf(stderr, "loaded %d rows, simdjson %zu, expected %d\n", ds.recordCount(), parsed, rowCount);
            return 1;
        }
        bench::report("dataset_load_100k", "ms", load, "simdjson into typed columns");
    }
#else
    std::fprintf(stderr, "est-bench-dataset: dataset_load_100k skipped: simdjson not found\n");
    // Without the comparison nothing has loaded the dataset yet, and the sections below need its
    // rows.
    ds.setData(text);
#endif
    PlainRows plain = plainLoad(text);
    if (ds.recordCount() != rowCount || int(plain.size()) != rowCount) {
        std::fprintf(stderr, "loaded %d rows, expected %d\n", ds.recordCount(), rowCount);
        return 1;
    }

    // (c): every field of every row, first to last.
    const int fields = ds.fieldCount();
    // Sums the text lengths of both walks; the return statement at the end reads it, so the
    // conversions cannot be dropped as unused.
    qsizetype sink = 0;
    const double plainScrollMs = bestMs(
        repeats, [] {},
        [&] {
            for (const auto &row : plain)
                for (const QVariant &v : row)
                    sink += v.toString().size();
        });
    const double scrollMs = bestMs(
        repeats, [] {},
        [&] {
            // Each run rewinds by itself, since the previous one left the dataset at its end.
            for (ds.first(); !ds.eof(); ds.next())
                for (int f = 0; f < fields; ++f)
                    sink += ds.field(f).asString().size();
        });
    printFigure("dataset_scroll_100k", scrollMs, "ms", plainScrollMs,
                "every field of every row as text from rows of QVariant; best of the runs");

    // (d): the last row by its description, in another letter case; by a
    // plain key (NRLANCESTQ's row number in the text) and by one with accents,
    // which needs full case folding on every row.
    const int descColumn = 3;
    // Finds the key in the last row on both sides and checks where each search stopped.
    // plainColumn is a cell position in the packet, which equals the field's index only before
    // DTDESC.
    auto locateLast = [&](const char *name, const QString &column, int plainColumn, const QString &key) {
        int plainFound = -1;
        const double plainMs = bestMs(
            repeats, [] {},
            [&] {
                for (size_t r = 0; r < plain.size(); ++r)
                    if (plain[r][size_t(plainColumn)].toString().compare(key, Qt::CaseInsensitive) == 0) {
                        // The scan stops at the first match, as a search does. An earlier row with
                        // the same text would therefore end it too soon, and the check below would
                        // fail.
                        plainFound = int(r);
                        break;
                    }
            });
        // Going back to the first row happens in the setup, so each timed search starts from the
        // same place and the move is not counted.
        const double ms = bestMs(
            repeats, [&] { ds.first(); },
            [&] {
                if (!ds.locate(column, key, {true, false}))
                    std::fprintf(stderr, "locate failed\n");
            });
        // Row numbers count from 0 here, so the last row is 99,999.
        if (ds.recNo() != rowCount - 1 || plainFound != rowCount - 1) {
            std::fprintf(stderr, "located row %d, expected %d\n", ds.recNo(), rowCount - 1);
            std::exit(1);
        }
        printFigure(name, ms, "ms", plainMs, "a case-insensitive scan of rows of QVariant; best of the runs");
    };
    est::Field &dsLancEstq = ds.fieldByName(QStringLiteral("DSLANCESTQ"));
    // The key comes from the loaded data and is lowered, so it differs in case from the stored "NF
    // ...".
    locateLast("dataset_locate_last_100k", QStringLiteral("DSLANCESTQ"), descColumn,
               ds.valueAt(rowCount - 1, dsLancEstq.index()).toString().toLower());
    // The last row gets this text in the dataset and in the plain rows alike; both searches need
    // the same target. The upper-case key then differs from it in the accented letters as well.
    const QString accented = QStringLiteral("NF 999999 - Comércio de Ferragens São João");
    ds.last();
    ds.edit();
    dsLancEstq.setAsString(accented);
    ds.post();
    plain.back()[descColumn] = accented;
    locateLast("dataset_locate_last_100k_accents", QStringLiteral("DSLANCESTQ"), descColumn,
               accented.toUpper());

    // (e): memory of the loaded rows against the JSON text. Counted by the
    // store, and as the growth of the resident set when a fresh dataset loads.
    printFigure("dataset_memory_store", double(ds.storeBytes()) / 1048576.0, "MiB", textBytes / 1048576.0,
                "the packet's JSON text");
    // The old rows go before the first reading, and malloc_trim hands the freed heap back to the
    // system. Otherwise the fresh load would fill pages that already count as resident and the
    // growth would look too small. The JSON text is alive at both readings and cancels out.
    plain = PlainRows();
    ds.close();
    malloc_trim(0);
    const long before = rssBytes();
    est::ClientDataSet fresh(QStringLiteral("cdsRomaEntrada"));
    fresh.addFields(entryListFields());
    fresh.setData(text);
    // Trimmed again so that buffers freed during the load do not count as memory of the rows.
    malloc_trim(0);
    const long after = rssBytes();
    printFigure("dataset_memory_rss", double(after - before) / 1048576.0, "MiB", textBytes / 1048576.0,
                "the packet's JSON text");
    return sink < 0 ? 2 : 0; // keeps the reads from being optimised away
}
