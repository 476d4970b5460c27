// What the suite's business library asks of the general stock object:
// pending inventories (GetInventPendente), the branch's stock set-up
// (GetSetupEstoque) and where a product is kept: warehouses, locations and
// lots open to the operator, with their stock (GetAlmoxProduto,
// GetLocalProduto, GetLoteProduto). For an exit only places holding stock
// are listed. The code " " (no warehouse / no location) is never listed.
#include "appserver/packet_writer.h"
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"

namespace est::appserver {

namespace {

using K = FieldKind;

// Only an upper-case S, padded or not, means an exit; an empty flag or any other text is handled
// as an entry and filters nothing.
bool isExit(const QString &flag) {
    return flag.trimmed() == QLatin1String("S");
}

// Lists the branch's inventories in situation P, oldest first. The date is optional: without a
// usable one, all of them are answered.
RemoteResult GetInventPendente(CallContext &c) {
    static const QList<Column> columns{
        col("CDFILIAL", K::String, 4, "CDFILIAL"),
        col("NRINVENTARIO", K::String, 10, "NRINVENTARIO"),
        col("DTINVENTARIO", K::DateTime, 0, "DTINVENTARIO"),
    };
    const QDateTime date = c.date(1);
    QString sql = QStringLiteral("SELECT %1 FROM INVENTARIO WHERE CDFILIAL = ? AND IDSITUINVENT = 'P'")
                      .arg(selectList(columns));
    QVariantList binds{textValue(c.str(0).trimmed())};
    if (hasDate(date)) {
        sql += QStringLiteral(" AND DTINVENTARIO < ?");
        // The bound is the following midnight and excluded, so the whole given day counts: for
        // 15/03/2024 10:30 the condition is before 16/03/2024 00:00, which keeps an inventory of
        // the 15th at 18:00.
        binds << nextDayStart(date);
    }
    sql += QStringLiteral(" ORDER BY DTINVENTARIO, NRINVENTARIO");
    Statement q = c.run(sql, binds);
    return writeRows(columns, q.query());
}

// Always answers exactly one row. The branch may have many parameter rows, one per kind of
// operation; the ORDER BY ranks entry operation 10 first, then the rest by flag and type, and only
// the first row is read.
RemoteResult GetSetupEstoque(CallContext &c) {
    const QString branch = c.str(0).trimmed();
    // The entry parameters of the screen's operation first, any other row of the branch else.
    Statement q =
        c.run(QStringLiteral("SELECT IDCTRLESTQ, IDUTILALMOX, IDUTILLCESTQ, IDUTILLOTE FROM PARAMESTOQUE"
                             " WHERE CDFILIAL = ?"
                             " ORDER BY CASE WHEN IDENTRSAIDOP = 'E' AND CDTIPOOPER = '10' THEN 0 ELSE 1 END,"
                             " IDENTRSAIDOP, CDTIPOOPER"),
              {textValue(branch)});
    // The fields have an empty SQL expression because the row is put together by hand: the branch
    // comes from the argument, so q.value(0) is already IDCTRLESTQ. The order here must follow the
    // values given to addRow.
    PacketWriter w({
        col("CDFILIAL", K::String, 4, QString()),
        col("IDCTRLESTQ", K::String, 1, QString()),
        col("IDUTILALMOX", K::String, 1, QString()),
        col("IDUTILLCESTQ", K::String, 1, QString()),
        col("IDUTILLOTE", K::String, 1, QString()),
    });
    const QString no = QStringLiteral("N");
    if (q.next())
        w.addRow({branch, q.value(0), q.value(1), q.value(2), q.value(3)});
    else // a branch without stock parameters keeps no stock
        w.addRow({branch, no, no, no, no});
    return w.result();
}

// The stock of a warehouse or location, over the positions joined as P.
const QString kStock = QStringLiteral("COALESCE(SUM(P.QTESTOQUE), 0)");
// Built from kStock, which therefore has to stay defined above it: constants of one file are
// initialized from top to bottom.
const QString kHoldsStock = QStringLiteral(" HAVING %1 > 0").arg(kStock);

// Sums the product's positions over all locations and lots of each warehouse. Access is open by
// default: a warehouse is hidden only by an OPERALMOX row with IDACESSO N, so an operator without
// rows there sees them all.
RemoteResult GetAlmoxProduto(CallContext &c) {
    static const QList<Column> columns{
        col("CDALMOXARIFE", K::String, 6, "A.CDALMOXARIFE"),
        col("DSALMOXARIFE", K::String, 30, "A.DSALMOXARIFE"),
        col("QTESTOQUE", K::Float, 0, kStock),
    };
    const bool exit = isExit(c.str(3));
    // The product is tested in the join, not in the WHERE, so a warehouse that has none of it
    // stays in the list with stock 0; only the HAVING of an exit drops it. That also makes the
    // product the first placeholder, hence argument 2 is bound before 0 and 1.
    Statement q =
        c.run(QStringLiteral(
                  "SELECT %1 FROM ALMOXARIFADO A"
                  " LEFT JOIN POSESTOQUE P ON P.CDFILIAL = A.CDFILIAL AND P.CDALMOXARIFE = A.CDALMOXARIFE"
                  " AND P.CDPRODUTO = ?"
                  " WHERE A.CDFILIAL = ? AND A.CDALMOXARIFE <> ' ' AND NOT EXISTS (SELECT 1 FROM OPERALMOX O"
                  " WHERE O.CDFILIAL = A.CDFILIAL AND O.CDOPERADOR = ? AND O.CDALMOXARIFE = A.CDALMOXARIFE"
                  " AND O.IDACESSO = 'N')"
                  " GROUP BY A.CDALMOXARIFE, A.DSALMOXARIFE%2 ORDER BY A.CDALMOXARIFE")
                  .arg(selectList(columns), exit ? kHoldsStock : QString()),
              {textValue(c.str(2).trimmed()), textValue(c.str(0).trimmed()), textValue(c.str(1).trimmed())});
    return writeRows(columns, q.query());
}

// Same method as GetAlmoxProduto, one level down: the positions of one warehouse are summed per
// location, and OPERLOCAL closes single locations to the operator.
RemoteResult GetLocalProduto(CallContext &c) {
    static const QList<Column> columns{
        col("CDLOCALESTOQ", K::String, 6, "L.CDLOCALESTOQ"),
        col("DSLOCALESTOQ", K::String, 30, "L.DSLOCALESTOQ"),
        col("QTESTOQUE", K::Float, 0, kStock),
    };
    const bool exit = isExit(c.str(4));
    // Placeholders are filled in the order of the text, not of the arguments: product (3), branch
    // (0), warehouse (2), operator (1). All are texts, so swapping two would raise no error and
    // just find the wrong rows.
    Statement q = c.run(
        QStringLiteral(
            "SELECT %1 FROM LOCALESTOQUE L"
            " LEFT JOIN POSESTOQUE P ON P.CDFILIAL = L.CDFILIAL AND P.CDALMOXARIFE = L.CDALMOXARIFE"
            " AND P.CDLOCALESTOQ = L.CDLOCALESTOQ AND P.CDPRODUTO = ?"
            " WHERE L.CDFILIAL = ? AND L.CDALMOXARIFE = ? AND L.CDLOCALESTOQ <> ' '"
            " AND NOT EXISTS (SELECT 1 FROM OPERLOCAL O WHERE O.CDFILIAL = L.CDFILIAL"
            " AND O.CDOPERADOR = ? AND O.CDALMOXARIFE = L.CDALMOXARIFE AND O.CDLOCALESTOQ = L.CDLOCALESTOQ"
            " AND O.IDACESSO = 'N')"
            " GROUP BY L.CDLOCALESTOQ, L.DSLOCALESTOQ%2 ORDER BY L.CDLOCALESTOQ")
            .arg(selectList(columns), exit ? kHoldsStock : QString()),
        {textValue(c.str(3).trimmed()), textValue(c.str(0).trimmed()), textValue(c.str(2).trimmed()),
         textValue(c.str(1).trimmed())});
    return writeRows(columns, q.query());
}

// Reads the positions of one place directly, one row per position with no summing. Unlike the two
// methods above it takes no operator, so access has to be settled when the warehouse and location
// are chosen.
RemoteResult GetLoteProduto(CallContext &c) {
    static const QList<Column> columns{
        col("NRLOTEESTQ", K::String, 20, "NRLOTEESTQ"),
        col("NRSUBLOTE", K::String, 4, "NRSUBLOTE"),
        col("QTESTOQUE", K::Float, 0, "QTESTOQUE"),
        col("DTULTMOVI", K::DateTime, 0, "DTULTMOVI"),
    };
    QString sql =
        QStringLiteral("SELECT %1 FROM POSESTOQUE WHERE CDFILIAL = ? AND CDPRODUTO = ? AND CDALMOXARIFE = ?"
                       " AND CDLOCALESTOQ = ?")
            .arg(selectList(columns));
    // Codes are bound as sent: " " is the place of a branch without warehouses or locations.
    QVariantList binds{textValue(c.str(0).trimmed()), textValue(c.str(1).trimmed()), textValue(c.str(2)),
                       textValue(c.str(3))};
    if (isExit(c.str(4)))
        sql += QStringLiteral(" AND QTESTOQUE > 0");
    // The period applies only when both dates are given; a single one is ignored. Once it applies,
    // positions without a DTULTMOVI drop out, as a comparison with NULL is not true.
    if (hasDate(c.date(5)) && hasDate(c.date(6))) {
        sql += QStringLiteral(" AND DTULTMOVI >= ? AND DTULTMOVI < ?");
        // These two values go after the four codes because their condition is appended after them.
        // From 01/03 to 05/03 this binds 01/03 00:00 and 06/03 00:00, so the last day counts in
        // full.
        binds << dayStart(c.date(5)) << nextDayStart(c.date(6));
    }
    sql += QStringLiteral(" ORDER BY NRLOTEESTQ, NRSUBLOTE");
    Statement q = c.run(sql, binds);
    return writeRows(columns, q.query());
}

} // namespace

// The lists must match the positions each method reads: the exit flag, for instance, is argument 3
// for warehouses but 4 for locations and lots.
void registerStockServices(Dispatcher &d) {
    const ArgKind S = ArgKind::String, D = ArgKind::Date;
    d.add(kEstoque, QStringLiteral("GetInventPendente"), {S, D}, GetInventPendente);
    d.add(kEstoque, QStringLiteral("GetSetupEstoque"), {S}, GetSetupEstoque);
    d.add(kEstoque, QStringLiteral("GetAlmoxProduto"), {S, S, S, S}, GetAlmoxProduto);
    d.add(kEstoque, QStringLiteral("GetLocalProduto"), {S, S, S, S, S}, GetLocalProduto);
    d.add(kEstoque, QStringLiteral("GetLoteProduto"), {S, S, S, S, S, D, D}, GetLoteProduto);
}

} // namespace est::appserver
