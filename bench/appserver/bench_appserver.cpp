// Prints:
//   BENCH list_100k_sqlite <ms> ms baseline <ms> ratio <r> ... vs <floor>
//   BENCH list_100k_sqlite_pages <ms> ms baseline <ms> ratio <r> ... vs <floor>
//     100,000 entries loaded into the entry-list dataset, in one answer of
//     GetRomaEntrada and in the screen's pages, against the floor: the raw
//     sqlite3 read of the same rows with the server's settings, plus the
//     loopback transfer of the answer's bytes, plus simdjson parsing it into
//     typed columns. Interleaved; medians, the minimums beside them.
//   BENCH list_1m_sqlite <ms> ms baseline <ms> ratio <r> ... vs <the 100,000>
//   BENCH list_1m_server_anon_memory / list_1m_server_vmhwm <MiB> MiB ...
//     1,000,000 entries in the screen's pages against the 100,000 of six of
//     their days, and the server's memory meanwhile.
//   Arguments: "list", "million" or "profile" (the client's loads alone) run one part.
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
#include "server/list_pages.h"
#include "../bench_report.h"
#include "bench_server.h"
#include "list_floor.h"
#include "typed_columns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace est;

namespace {

// A scratch SQLite database with the demo data and a volume on branch 0001.
class Database {
public:
    // Fills the database over a temporary connection of its own, named after the tag. The order
    // matters: the schema must exist before the demo data and the volume can be written.
    // Measurements open other connections from settings().
    Database(const QString &tag, const VolumeSpec &spec) {
        DbSettings server;
        server.engine = DbEngine::SQLite;
        m_settings = createScratchDatabase(server, tag);
        QSqlDatabase db = openDatabase(m_settings, QStringLiteral("setup-") + tag);
        createSchema(db);
        loadDemoData(db);
        m_volume = generateVolume(db, spec);
        db.close();
        // Qt wants no QSqlDatabase handle left on a connection when removeDatabase is called, so
        // the local copy is emptied first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("setup-") + tag);
    }
    ~Database() {
        // A destructor must not let an exception out, as that would end the program. A failed drop
        // is therefore ignored.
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

// The 21 arguments of GetRomaEntrada go by position, so their order and count must stay as they
// are. Branch 0001 is also the one the baseline query selects, and the two date limits, 2000 and
// 2100, are followed by two null dates.
QList<RemoteArg> listArgs() {
    const auto s = [](const char *v) { return RemoteArg::string(QString::fromLatin1(v), true); };
    return {s("0001"), s("T"), s(""), s("T"), s(""), s("T"), s(""), s("T"),
            RemoteArg::date(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), true),
            RemoteArg::date(QDateTime(QDate(2100, 1, 1), QTime(0, 0)), true), RemoteArg::date(QDateTime(), true),
            RemoteArg::date(QDateTime(), true), s("S"), s("T"), s("T"), s(""), s("T"), s(""), s(""), s(""), s("T")};
}

// The list's text and settings, as the server reads it for listArgs().
const QByteArray kListSql = "SELECT L.CDFILIAL, L.NRLANCESTQ, L.DTLANCESTQ, L.DSLANCESTQ, L.NRLANCTONF, L.NRINSJURNF,"
                            " L.NRNOTAFISC, L.DTEMISSAO, L.DTENTRSAID, L.NRPROCPROD, L.CDSERIEENTR, L.CDTIPOOPER,"
                            " L.IDTPIJURNF, L.IDORIGDESTNF, L.CDFILIMOVI, L.VRNOTAFISC, L.NRLANESTENTR, L.NRORDPROD"
                            " FROM LANCESTQ L WHERE L.CDFILIAL = ? AND L.DTLANCESTQ >= ? AND L.DTLANCESTQ < ?"
                            " ORDER BY L.DTLANCESTQ, L.NRLANCESTQ";

// The request of the screen's filter for branch 0001 over [from, to].
est11000::rdmEntrEstoque::RomaEntradaRequest screenRequest(const QDate &from, const QDate &to) {
    est11000::rdmEntrEstoque::RomaEntradaRequest r;
    r.cdFilial = QStringLiteral("0001");
    r.idOrigDest = r.todasFiliais = r.todasInscricoes = r.todasSeries = QStringLiteral("T");
    r.dtEntradaIni = QDateTime(from, QTime(0, 0));
    r.dtEntradaFim = QDateTime(to, QTime(0, 0));
    r.semEmissao = QStringLiteral("S");
    r.cdAlmoxarife = r.cdLocalEstoq = r.todosDocumentos = r.todosProdutos = QStringLiteral("T");
    return r;
}

// The list in one answer: the call, then the packet into the dataset.
int loadList(TNetConnection &net, ClientDataSet &ds) {
    QList<RemoteArg> args = listArgs();
    ds.setData(CheckResultServText(net.call(QStringLiteral("GetRomaEntrada"), args), true, 0));
    return ds.recordCount();
}

// profileOnly: the client's side alone, ten times, for a profiler.
void benchEntryList(bool profileOnly) {
    VolumeSpec spec;
    spec.entries = 100000;
    spec.itemsPerEntry = 1;
    spec.installmentsPerEntry = 0;
    Database data(QStringLiteral("list"), spec);
    Server server(data.settings());
    TNetConnection net;
    server.attach(net);

    if (profileOnly) {
        ClientDataSet ds(QStringLiteral("cdsRomaEntrada"));
        ds.addFields(est11000::romaEntradaFields());
        std::fprintf(stderr, "est-bench-appserver: profiling from here\n");
        for (int i = 0; i < 10; ++i) {
            ds.close();
            loadList(net, ds);
        }
        return;
    }
    // The answer's packet text, for the floor's transfer and parse.
    const QByteArray text = CheckResultServText(net.call(QStringLiteral("GetRomaEntrada"), listArgs()), true, 0);
    est::bench::RawSqliteRead raw(data.settings().database, kListSql, "0001", "2000-01-01T00:00:00.000",
                                  "2100-01-02T00:00:00.000");
    std::fprintf(stderr, "est-bench-appserver: list plan: %s\n", qPrintable(raw.plan()));
    est::bench::LoopbackTransfer wire(std::size_t(text.size()) + 64);
#ifdef EST_HAVE_SIMDJSON
    const simdjson::padded_string padded(text.constData(), size_t(text.size()));
    simdjson::ondemand::parser parser;
#endif

    int loaded = 0, paged = 0, read = 0;
    std::size_t parsed = 0, sink = 0;
    ClientDataSet ds(QStringLiteral("cdsRomaEntrada"));
    ds.addFields(est11000::romaEntradaFields());
    const auto request = screenRequest(QDate(2000, 1, 1), QDate(2100, 1, 1));
    ::bench::Samples measured, pages, floor, readMs, wireMs, parseMs;
    const auto oneAnswer = [&] {
        ds.close();
        loaded = loadList(net, ds);
    };
    const auto screenPages = [&] {
        ds.close();
        est11000::LoadRomaEntrada(net, request, ds);
        paged = ds.recordCount();
    };
    const auto floorParts = [&] {
        readMs.add(::bench::msOf([&] { read = raw.read(sink); }));
        wireMs.add(::bench::msOf([&] { wire.transfer(); }));
#ifdef EST_HAVE_SIMDJSON
        parseMs.add(::bench::msOf(
            [&] { parsed = est::bench::parseTypedColumns(parser, padded, size_t(spec.entries)).rows; }));
#endif
    };
    oneAnswer();
    screenPages();
    floorParts();
    readMs = wireMs = parseMs = ::bench::Samples();
    // Interleaved: one answer, the floor, the screen's pages, the floor again.
    for (int i = 0; i < 7; ++i) {
        measured.add(::bench::msOf(oneAnswer));
        floor.add(::bench::msOf(floorParts));
        pages.add(::bench::msOf(screenPages));
        floor.add(::bench::msOf(floorParts));
    }
    std::fprintf(stderr, "est-bench-appserver: list floor medians: read %.1f ms, loopback %.1f ms (%lld bytes), parse %.1f ms\n",
                 readMs.median(), wireMs.median(), qint64(text.size()), parseMs.median());
    if (loaded != read || paged != read || loaded < spec.entries)
        throw Error(QStringLiteral("lista com %1 entradas, em páginas %2, leitura direta com %3")
                        .arg(loaded)
                        .arg(paged)
                        .arg(read));
#ifdef EST_HAVE_SIMDJSON
    if (parsed != size_t(loaded))
        throw Error(QStringLiteral("simdjson leu %1 linhas").arg(parsed));
    ::bench::report("list_100k_sqlite", "ms", measured, floor,
                    "one answer; floor: sqlite3 mmap + loopback + simdjson");
    ::bench::report("list_100k_sqlite_pages", "ms", pages, floor,
                    "the screen's pages of 10,000; floor: sqlite3 mmap + loopback + simdjson");
#else
    ::bench::report("list_100k_sqlite", "ms", measured, floor,
                    "floor without the parse: simdjson not found; sqlite3 mmap + loopback");
#endif
}

// A million entries loaded as the screen loads them, page after page, against
// the 100,000 of six of their sixty days through the same server and loader;
// and the server's memory meanwhile, above what it held idle.
void benchMillionEntries() {
    VolumeSpec spec;
    spec.entries = 1000000;
    spec.itemsPerEntry = 1;
    spec.installmentsPerEntry = 0;
    QElapsedTimer made;
    made.start();
    Database data(QStringLiteral("million"), spec);
    std::fprintf(stderr, "est-bench-appserver: 1,000,000 entries generated in %.1f s\n", made.elapsed() / 1000.0);
    Server server(data.settings());
    TNetConnection net;
    server.attach(net);
    const QDate last = spec.lastDate;
    const auto all = screenRequest(last.addDays(-59), last);
    const auto tenth = screenRequest(last.addDays(-5), last);

    ClientDataSet ds(QStringLiteral("cdsRomaEntrada"));
    ds.addFields(est11000::romaEntradaFields());
    est11000::LoadRomaEntrada(net, screenRequest(QDate(1990, 1, 1), QDate(1990, 1, 2)), ds); // warm, empty
    const double idle = est::bench::procStatusMiB(server.pid(), "VmRSS");
    const double idleAnon = est::bench::procStatusMiB(server.pid(), "RssAnon");
    double anonPeak = idleAnon;
    int million = 0, hundredK = 0;
    // Always the million first: VmHWM below counts the mapped file once per
    // server connection that read it, and alternating the loads raises it.
    const std::vector<::bench::Samples> s = ::bench::interleave(
        5, {[&] {
                return ::bench::msOf([&] {
                    ds.close();
                    est11000::LoadRomaEntrada(net, all, ds, [&](qint64, qint64) {
                        anonPeak = std::max(anonPeak, est::bench::procStatusMiB(server.pid(), "RssAnon"));
                    });
                    million = ds.recordCount();
                });
            },
            [&] {
                return ::bench::msOf([&] {
                    ds.close();
                    est11000::LoadRomaEntrada(net, tenth, ds);
                    hundredK = ds.recordCount();
                });
            }});
    const double peak = est::bench::procStatusMiB(server.pid(), "VmHWM");
    // The demo data adds a few entries of its own to both.
    if (million < spec.entries || million > spec.entries + 1000 || hundredK < 95000 || hundredK > 105000)
        throw Error(QStringLiteral("listas de %1 e %2 entradas").arg(million).arg(hundredK));
    ::bench::report(
        "list_1m_sqlite", "ms", s[0], s[1],
        qPrintable(QStringLiteral("the %1 entries of 6 of the 60 days, same server and pages; target <= 12")
                       .arg(hundredK)));
    // The mapped database file counts in VmHWM once for each connection that
    // maps it (the same pages of the system's cache); what the server itself
    // allocates is its anonymous memory.
    std::printf("BENCH list_1m_server_anon_memory %.1f MiB baseline %.1f ratio %.3f (the server's anonymous memory "
                "at its peak above idle, sampled after every page; baseline the idle RssAnon; target <= 100 MiB "
                "above idle)\n",
                anonPeak - idleAnon, idleAnon, idleAnon > 0 ? anonPeak / idleAnon : 0.0);
    std::printf("BENCH list_1m_server_vmhwm %.1f MiB baseline %.1f ratio %.3f (VmHWM above the idle VmRSS, baseline "
                "the idle VmRSS; counts the mapped database once per connection that read it)\n",
                peak - idle, idle, idle > 0 ? peak / idle : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // "list": only the list's figures; "profile": only the client's list loads;
    // "million": only the million entries.
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    try {
        if (only.isEmpty() || only == "list" || only == "profile")
            benchEntryList(only == "profile");
        if (only.isEmpty() || only == "million")
            benchMillionEntries();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "est-bench-appserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
