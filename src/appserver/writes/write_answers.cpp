#include "appserver/writes/write_answers.h"

#include "appserver/entry_columns.h"
#include "appserver/error_rows.h"
#include "appserver/packet_writer.h"
#include "appserver/sql_util.h"

namespace est::appserver {

QByteArray errorPacket(const QList<ErrorRow> &rows) {
    PacketWriter w(errorRowColumns());
    for (const ErrorRow &r : rows)
        w.addRow({r.cdErro, r.cdObjeto, r.cdObjeto2});
    return w.result().rawJson();
}

QByteArray budgetPacket(const QList<BudgetRow> &rows) {
    using K = FieldKind;
    PacketWriter w({col("CDERRO", K::String, 10, QString()), col("CDOBJETO", K::String, 200, QString()),
                    col("CDOBJETO2", K::String, 30, QString()), col("CDOBJETO3", K::String, 30, QString()),
                    col("CDOBJETO4", K::String, 30, QString()), col("CDOBJETO5", K::Float, 0, QString())});
    for (const BudgetRow &r : rows)
        w.addRow({r.cdErro, r.cdObjeto, r.cdObjeto2, r.cdObjeto3, r.cdObjeto4, r.cdObjeto5});
    return w.result().rawJson();
}

QByteArray storedItemsPacket(CallContext &c, const QString &cdFilial, const QString &nrLancEstq) {
    static const QList<Column> columns = entryItemColumns();
    static const QString sql = QStringLiteral("SELECT %1 FROM ITLANCESTQ I"
                                              " LEFT JOIN PRODUTO P ON P.CDPRODUTO = I.CDPRODUTO"
                                              " WHERE I.CDFILIAL = ? AND I.NRLANCESTQ = ?"
                                              " ORDER BY I.NRSEQUITEM")
                                   .arg(selectList(columns));
    Statement q = c.run(sql, {textValue(cdFilial), textValue(nrLancEstq)});
    return writeRows(columns, q.query()).rawJson();
}

RemoteResult confirmAnswer(const QByteArray &errors, const QByteArray &items, const QByteArray &budget) {
    QByteArray out;
    out.reserve(errors.size() + items.size() + budget.size() + 4);
    out += '[';
    out += errors;
    out += ',';
    out += items;
    out += ',';
    out += budget;
    out += ']';
    return RemoteResult::fromRawJson(std::move(out));
}

} // namespace est::appserver
