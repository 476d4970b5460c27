// Where a product can be placed in a branch, for the business library's
// stock-detail routine: the warehouses (GetAlmoxProduto), the locations of a
// warehouse (GetLocalProduto) and the lots at a location (GetLoteProduto),
// each with the product's stock there. The blank code " " (no warehouse, no
// location, no lot) is never offered; warehouses and locations closed to the
// operator are left out. With IDSAIDA "S" (an exit) only the places and lots
// that hold stock of the product are listed.
#include "appserver/packet_writer.h"
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"

namespace est::appserver {

namespace {

using K = FieldKind;

// A place code as stored: blank or empty is the blank code.
QString placeCode(const QString &s) {
    const QString t = s.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

bool forExit(const QString &flag) {
    return flag.trimmed() == QLatin1String("S");
}

// Copies the rows of q whose stock (column stockColumn) allows them.
RemoteResult answer(Statement &q, const QList<Column> &columns, int stockColumn, bool exit) {
    PacketWriter w(columns);
    while (q.next()) {
        if (exit && !(q.value(stockColumn).toDouble() > 0))
            continue;
        w.addQueryRow(q.query());
    }
    return w.result();
}

// (string CDFILIAL, string CDOPERADOR, string CDPRODUTO, string IDSAIDA)
// -> CDALMOXARIFE, DSALMOXARIFE, QTESTOQUE, by code.
RemoteResult GetAlmoxProduto(CallContext &c) {
    const QList<Column> columns{
        col("CDALMOXARIFE", K::String, 6, "A.CDALMOXARIFE"),
        col("DSALMOXARIFE", K::String, 30, "A.DSALMOXARIFE"),
        col("QTESTOQUE", K::Float, 0,
            "COALESCE((SELECT SUM(P.QTESTOQUE) FROM POSESTOQUE P WHERE P.CDFILIAL = A.CDFILIAL"
            " AND P.CDALMOXARIFE = A.CDALMOXARIFE AND P.CDPRODUTO = ?), 0)"),
    };
    Statement q =
        c.run(QStringLiteral("SELECT %1 FROM ALMOXARIFADO A"
                             " WHERE A.CDFILIAL = ? AND A.CDALMOXARIFE <> ' '"
                             " AND NOT EXISTS (SELECT 1 FROM OPERALMOX O WHERE O.CDFILIAL = A.CDFILIAL"
                             " AND O.CDOPERADOR = ? AND O.CDALMOXARIFE = A.CDALMOXARIFE AND O.IDACESSO = 'N')"
                             " ORDER BY A.CDALMOXARIFE")
                  .arg(selectList(columns)),
              {textValue(c.str(2).trimmed()), textValue(c.str(0).trimmed()), textValue(c.str(1).trimmed())});
    return answer(q, columns, 2, forExit(c.str(3)));
}

// (string CDFILIAL, string CDOPERADOR, string CDALMOXARIFE, string CDPRODUTO,
// string IDSAIDA) -> CDLOCALESTOQ, DSLOCALESTOQ, QTESTOQUE, by code.
RemoteResult GetLocalProduto(CallContext &c) {
    const QList<Column> columns{
        col("CDLOCALESTOQ", K::String, 6, "L.CDLOCALESTOQ"),
        col("DSLOCALESTOQ", K::String, 30, "L.DSLOCALESTOQ"),
        col("QTESTOQUE", K::Float, 0,
            "COALESCE((SELECT SUM(P.QTESTOQUE) FROM POSESTOQUE P WHERE P.CDFILIAL = L.CDFILIAL"
            " AND P.CDALMOXARIFE = L.CDALMOXARIFE AND P.CDLOCALESTOQ = L.CDLOCALESTOQ AND P.CDPRODUTO = ?), "
            "0)"),
    };
    Statement q =
        c.run(QStringLiteral("SELECT %1 FROM LOCALESTOQUE L"
                             " WHERE L.CDFILIAL = ? AND L.CDALMOXARIFE = ? AND L.CDLOCALESTOQ <> ' '"
                             " AND NOT EXISTS (SELECT 1 FROM OPERLOCAL O WHERE O.CDFILIAL = L.CDFILIAL"
                             " AND O.CDOPERADOR = ? AND O.CDALMOXARIFE = L.CDALMOXARIFE"
                             " AND O.CDLOCALESTOQ = L.CDLOCALESTOQ AND O.IDACESSO = 'N')"
                             " ORDER BY L.CDLOCALESTOQ")
                  .arg(selectList(columns)),
              {textValue(c.str(3).trimmed()), textValue(c.str(0).trimmed()), textValue(placeCode(c.str(2))),
               textValue(c.str(1).trimmed())});
    return answer(q, columns, 2, forExit(c.str(4)));
}

// (string CDFILIAL, string CDPRODUTO, string CDALMOXARIFE, string
// CDLOCALESTOQ, string IDSAIDA, date DTINICIO, date DTFIM) -> NRLOTEESTQ,
// NRSUBLOTE, QTESTOQUE, DTULTMOVI, by lot. With both dates given only the
// lots last moved from the day of DTINICIO to the day of DTFIM.
RemoteResult GetLoteProduto(CallContext &c) {
    const QList<Column> columns{
        col("NRLOTEESTQ", K::String, 20, "NRLOTEESTQ"),
        col("NRSUBLOTE", K::String, 4, "NRSUBLOTE"),
        col("QTESTOQUE", K::Float, 0, "QTESTOQUE"),
        col("DTULTMOVI", K::DateTime, 0, "DTULTMOVI"),
    };
    const QString select = QStringLiteral("SELECT %1 FROM POSESTOQUE"
                                          " WHERE CDFILIAL = ? AND CDPRODUTO = ? AND CDALMOXARIFE = ?"
                                          " AND CDLOCALESTOQ = ? AND NRLOTEESTQ <> ' '")
                               .arg(selectList(columns));
    const QString order = QStringLiteral(" ORDER BY NRLOTEESTQ, NRSUBLOTE");
    QVariantList binds{textValue(c.str(0).trimmed()), textValue(c.str(1).trimmed()),
                       textValue(placeCode(c.str(2))), textValue(placeCode(c.str(3)))};
    const QDateTime from = c.date(5), to = c.date(6);
    const bool window = from.isValid() && to.isValid() && !isZeroDate(from) && !isZeroDate(to);
    if (window)
        binds << dayStart(from) << nextDayStart(to);
    Statement q = c.run(window ? select + QStringLiteral(" AND DTULTMOVI >= ? AND DTULTMOVI < ?") + order
                               : select + order,
                        binds);
    return answer(q, columns, 2, forExit(c.str(4)));
}

} // namespace

void registerStockPlaces(Dispatcher &d) {
    using A = ArgKind;
    d.add(kEstoque, QStringLiteral("GetAlmoxProduto"), {A::String, A::String, A::String, A::String},
          GetAlmoxProduto);
    d.add(kEstoque, QStringLiteral("GetLocalProduto"),
          {A::String, A::String, A::String, A::String, A::String}, GetLocalProduto);
    d.add(kEstoque, QStringLiteral("GetLoteProduto"),
          {A::String, A::String, A::String, A::String, A::String, A::Date, A::Date}, GetLoteProduto);
}

} // namespace est::appserver
