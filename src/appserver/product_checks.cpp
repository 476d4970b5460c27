// The item checks: last purchase value of a stock product in a branch
// (GetProdFili), the product's activity in the branch (getVdProdFili) and the
// open purchase-analysis requests on a product and lot of a document
// (GetAuditoria).
#include "appserver/packet_writer.h"
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"

namespace est::appserver {

namespace {

using K = FieldKind;

RemoteResult GetProdFili(CallContext &c) {
    Statement q =
        c.run(QStringLiteral("SELECT VRLIQCMPPROD FROM PRODFILI WHERE CDFILIAL = ? AND CDPRODUTO = ?"),
              {textValue(c.str(0).trimmed()), textValue(c.str(1).trimmed())});
    // Always one row: 0 when the branch has no purchase of the product.
    double value = 0;
    if (q.next() && !q.value(0).isNull())
        value = q.value(0).toDouble();
    PacketWriter w({col("VRLIQCMPPROD", K::Float, 0, QString())});
    w.addRow({value});
    return w.result();
}

RemoteResult getVdProdFili(CallContext &c) {
    const QString branch = c.str(0).trimmed();
    // No row in PRODFILI means the product is active in the branch.
    Statement q =
        c.run(QStringLiteral("SELECT COALESCE(F.IDPRODATIV, 'A'), P.NMPRODUTO, P.CDARVPROD FROM PRODUTO P"
                             " LEFT JOIN PRODFILI F ON F.CDPRODUTO = P.CDPRODUTO AND F.CDFILIAL = ?"
                             " WHERE P.CDARVPROD = ?"),
              {textValue(branch), textValue(c.str(1).trimmed())});
    PacketWriter w({
        col("CDFILIAL", K::String, 4, QString()),
        col("IDPRODATIV", K::String, 1, QString()),
        col("NMPRODUTO", K::String, 50, QString()),
        col("CDARVPROD", K::String, 20, QString()),
    });
    while (q.next())
        w.addRow({branch, q.value(0), q.value(1), q.value(2)});
    return w.result();
}

RemoteResult GetAuditoria(CallContext &c) {
    // The document's branch (the entry list's row); the working branch when it is not given.
    QString branch = c.str(4).trimmed();
    if (branch.isEmpty())
        branch = c.str(0).trimmed();
    const QList<Column> columns{
        col("CDFILIAL", K::String, 4, "A.CDFILIAL"),
        col("NRAUDITORIA", K::String, 10, "A.NRAUDITORIA"),
    };
    Statement q = c.run(
        QStringLiteral("SELECT %1 FROM AUDITORIA A"
                       " WHERE A.CDFILIAL = ? AND A.NRLANCTONF = ? AND A.IDSITUAUDIT = 'P'"
                       " AND EXISTS (SELECT 1 FROM ITAUDITORIA I"
                       " WHERE I.CDFILIAL = A.CDFILIAL AND I.NRAUDITORIA = A.NRAUDITORIA AND I.CDPRODUTO = ?"
                       " AND TRIM(I.NRLOTEESTQ) = ? AND TRIM(I.NRSUBLOTE) = ?)"
                       " ORDER BY A.NRAUDITORIA")
            .arg(selectList(columns)),
        {textValue(branch), textValue(c.str(5).trimmed()), textValue(c.str(1).trimmed()),
         textValue(c.str(2).trimmed()), textValue(c.str(3).trimmed())});
    return writeRows(columns, q.query());
}

} // namespace

void registerProductChecks(Dispatcher &d) {
    d.add(kEntrEstoque, QStringLiteral("GetProdFili"), {ArgKind::String, ArgKind::String}, GetProdFili);
    d.add(kEntrEstoque, QStringLiteral("getVdProdFili"), {ArgKind::String, ArgKind::String}, getVdProdFili);
    QList<ArgKind> six(6, ArgKind::String);
    d.add(kEntrEstoque, QStringLiteral("GetAuditoria"), six, GetAuditoria);
}

} // namespace est::appserver
