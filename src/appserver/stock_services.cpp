// The stock services the suite's business library asks the general stock
// object for: the branch's pending inventories (GetInventPendente) and the
// branch's stock set-up (GetSetupEstoque). The places and lots of a product
// are in stock_services_places.cpp.
#include "appserver/packet_writer.h"
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"

namespace est::appserver {

void registerStockPlaces(Dispatcher &d); // stock_services_places.cpp

namespace {

using K = FieldKind;

bool isYes(const QVariant &v) {
    return v.toString().trimmed() == QLatin1String("S");
}

// (string CDFILIAL, date date) -> the branch's pending inventories
// (CDFILIAL, NRINVENTARIO, DTINVENTARIO) dated on or before the day of date,
// oldest first; for the zero date every pending one. An inventory dated
// later has not started yet and blocks nothing.
RemoteResult GetInventPendente(CallContext &c) {
    const QString branch = c.str(0).trimmed();
    const QDateTime date = c.date(1);
    const QList<Column> columns{
        col("CDFILIAL", K::String, 4, "CDFILIAL"),
        col("NRINVENTARIO", K::String, 10, "NRINVENTARIO"),
        col("DTINVENTARIO", K::DateTime, 0, "DTINVENTARIO"),
    };
    const QString select =
        QStringLiteral("SELECT %1 FROM INVENTARIO WHERE CDFILIAL = ? AND IDSITUINVENT = 'P'")
            .arg(selectList(columns));
    const QString order = QStringLiteral(" ORDER BY DTINVENTARIO, NRINVENTARIO");
    const bool undated = !date.isValid() || isZeroDate(date);
    Statement q = undated ? c.run(select + order, {textValue(branch)})
                          : c.run(select + QStringLiteral(" AND DTINVENTARIO < ?") + order,
                                  {textValue(branch), nextDayStart(date)});
    PacketWriter w(columns);
    while (q.next())
        w.addQueryRow(q.query());
    return w.result();
}

// (string CDFILIAL) -> one row: CDFILIAL and the flags IDCTRLESTQ (the branch
// keeps stock), IDUTILALMOX, IDUTILLCESTQ, IDUTILLOTE (it uses warehouses,
// locations, lots), each "S" or "N". The branch's parameter rows (one per
// kind of operation) are read together: a flag is "S" when a row of an
// operation that keeps stock says so. A branch without parameters answers "N".
RemoteResult GetSetupEstoque(CallContext &c) {
    const QString branch = c.str(0).trimmed();
    Statement q = c.run(QStringLiteral("SELECT IDCTRLESTQ, IDUTILALMOX, IDUTILLCESTQ, IDUTILLOTE"
                                       " FROM PARAMESTOQUE WHERE CDFILIAL = ?"),
                        {textValue(branch)});
    bool stock = false, almox = false, local = false, lote = false;
    while (q.next()) {
        if (!isYes(q.value(0)))
            continue;
        stock = true;
        almox = almox || isYes(q.value(1));
        local = local || isYes(q.value(2));
        lote = lote || isYes(q.value(3));
    }
    const auto flag = [](bool on) { return on ? QStringLiteral("S") : QStringLiteral("N"); };
    PacketWriter w({
        col("CDFILIAL", K::String, 4, QString()),
        col("IDCTRLESTQ", K::String, 1, QString()),
        col("IDUTILALMOX", K::String, 1, QString()),
        col("IDUTILLCESTQ", K::String, 1, QString()),
        col("IDUTILLOTE", K::String, 1, QString()),
    });
    w.addRow({branch, flag(stock), flag(almox), flag(local), flag(lote)});
    return w.result();
}

} // namespace

void registerStockServices(Dispatcher &d) {
    d.add(kEstoque, QStringLiteral("GetInventPendente"), {ArgKind::String, ArgKind::Date}, GetInventPendente);
    d.add(kEstoque, QStringLiteral("GetSetupEstoque"), {ArgKind::String}, GetSetupEstoque);
    registerStockPlaces(d);
}

} // namespace est::appserver
