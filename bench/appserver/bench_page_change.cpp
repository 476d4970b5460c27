// Prints, for SQLite and for PostgreSQL when scripts/test-databases.sh started it:
//   BENCH appserver_page_change_1000_items_<engine> <ms> ms baseline <ms> ratio <r> ... vs <floor>
//     GetLanctoEst, GetItensEst and GetContaPagar of an entry of 1,000 items,
//     through a real est-appserver on loopback, loaded into their datasets,
//     against the floor: the same three statements read with the engine's C
//     API (prepared once, every cell fetched) plus one round trip of the same
//     wire to a method that reads nothing.
#include "appserver/entry_columns.h"
#include "data/client_dataset.h"
#include "entry_fields.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "../bench_report.h"
#include "bench_runs.h"
#include "bench_server.h"
#include "raw_reads.h"

#include <QCoreApplication>
#include <QSqlQuery>

using namespace est;
using namespace est::bench;

namespace {

QString documentOf(const DbSettings &s, const QString &entry) {
    const QString name = QStringLiteral("page-document");
    QString document;
    {
        QSqlDatabase db = openDatabase(s, name);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT NRLANCTONF FROM LANCESTQ WHERE CDFILIAL = ? AND NRLANCESTQ = ?"));
        q.addBindValue(QStringLiteral("0001"));
        q.addBindValue(entry);
        if (!q.exec() || !q.next())
            throw Error(QStringLiteral("entrada de volume não encontrada"));
        document = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return document;
}

void benchPageChange(const QString &engine) {
    VolumeSpec spec;
    spec.entries = 1;
    spec.itemsPerEntry = 1000;
    spec.installmentsPerEntry = 3;
    VolumeDatabase data(engine, QStringLiteral("page"), spec);
    BenchServer server(data.settings());
    TNetConnection net;
    server.attach(net);
    const QString branch = QStringLiteral("0001");
    const QString entry = data.volume().firstEntry;
    const QString document = documentOf(data.settings(), entry);

    ClientDataSet header(QStringLiteral("cdsLanctoEst")), itens(QStringLiteral("cdsItensEst")),
        contas(QStringLiteral("cdsContaPagar"));
    header.addFields(est11000::lanctoEstFields());
    itens.addFields(est11000::itensEstFields());
    contas.addFields(est11000::contaPagarFields());
    const auto load = [&](ClientDataSet &ds, const char *method, const QString &key) {
        ds.setData(CheckResultServText(
            net.call(QString::fromLatin1(method), {RemoteArg::string(branch), RemoteArg::string(key)}), true, 0));
    };

    std::unique_ptr<RawReader> raw = rawReader(data.settings());
    const int headerSql = raw->prepare(appserver::entryHeaderSql());
    const int itemsSql = raw->prepare(appserver::entryItemsSql());
    const int installmentsSql = raw->prepare(appserver::entryInstallmentsSql());
    const QList<QByteArray> entryKey{branch.toUtf8(), entry.toUtf8()}, documentKey{branch.toUtf8(), document.toUtf8()};
    int rawItems = 0;

    const std::vector<::bench::Samples> s = ::bench::interleave(
        15, {[&] {
                 return ::bench::msOf([&] {
                     load(header, "GetLanctoEst", entry);
                     load(itens, "GetItensEst", entry);
                     load(contas, "GetContaPagar", document);
                 });
             },
             [&] {
                 return ::bench::msOf([&] {
                     raw->read(headerSql, entryKey);
                     rawItems = raw->read(itemsSql, entryKey);
                     raw->read(installmentsSql, documentKey);
                     // The empty round trip: a release check without a date reads nothing.
                     net.call(QStringLiteral("Verif_Liberacao"), {RemoteArg::string(branch), RemoteArg::date(QDateTime())});
                 });
             }});
    if (itens.recordCount() != spec.itemsPerEntry || rawItems != spec.itemsPerEntry || header.recordCount() != 1 ||
        contas.recordCount() != spec.installmentsPerEntry)
        throw Error(QStringLiteral("%1 itens carregados, %2 lidos").arg(itens.recordCount()).arg(rawItems));
    const QString name = QStringLiteral("appserver_page_change_1000_items_%1").arg(engine);
    ::bench::report(qPrintable(name), "ms", s[0], s[1],
                    engine == QLatin1String("postgresql") ? "libpq_3_reads+empty_round_trip"
                                                          : "sqlite3_3_reads+empty_round_trip");
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    return runOnRawEngines("est-bench-page-change", benchPageChange);
}
