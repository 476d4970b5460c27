/*
 * Builds the JSON answers of the write calls. Rows are laid out under fixed column lists, and the
 * finished packets are joined as raw text into one array. The entry's items can take two routes
 * that share one column list: a query over the stored rows, or the rows just written, completed
 * with product texts that are fetched beforehand in groups.
 */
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
    // The values of addRow below follow these columns by position; only CDOBJETO5 is a number.
    PacketWriter w({col("CDERRO", K::String, 10, QString()), col("CDOBJETO", K::String, 200, QString()),
                    col("CDOBJETO2", K::String, 30, QString()), col("CDOBJETO3", K::String, 30, QString()),
                    col("CDOBJETO4", K::String, 30, QString()), col("CDOBJETO5", K::Float, 0, QString())});
    for (const BudgetRow &r : rows)
        w.addRow({r.cdErro, r.cdObjeto, r.cdObjeto2, r.cdObjeto3, r.cdObjeto4, r.cdObjeto5});
    return w.result().rawJson();
}

QByteArray storedItemsPacket(CallContext &c, const QString &cdFilial, const QString &nrLancEstq) {
    static const QList<Column> columns = entryItemColumns();
    // The left join keeps an item whose product has no PRODUTO row; its joined columns are then
    // null.
    static const QString sql = QStringLiteral("SELECT %1 FROM ITLANCESTQ I"
                                              " LEFT JOIN PRODUTO P ON P.CDPRODUTO = I.CDPRODUTO"
                                              " WHERE I.CDFILIAL = ? AND I.NRLANCESTQ = ?"
                                              " ORDER BY I.NRSEQUITEM")
                                   .arg(selectList(columns));
    Statement q = c.run(sql, {textValue(cdFilial), textValue(nrLancEstq)});
    return writeRows(columns, q.query()).rawJson();
}

QHash<QString, ProductText> productTexts(CallContext &c, const QStringList &products) {
    QHash<QString, ProductText> out;
    constexpr qsizetype kGroup = 500;
    // Groups keep each IN list bounded: 1200 products are read as 500, 500 and 200. A product
    // without a PRODUTO row is simply absent from the result.
    for (qsizetype i = 0; i < products.size(); i += kGroup) {
        QVariantList binds;
        const QString cond = inList(QStringLiteral("CDPRODUTO"), products.mid(i, kGroup), binds);
        Statement q =
            c.run(QStringLiteral("SELECT CDPRODUTO, NMPRODUTO, SGUNIDADE FROM PRODUTO WHERE %1").arg(cond),
                  binds, products.size() - i >= kGroup);
        while (q.next())
            out.insert(q.value(0).toString(), ProductText{q.value(1).toString(), q.value(2).toString()});
    }
    return out;
}

// Rows go out in the order given, so pass them sorted by NRSEQUITEM to match the stored read.
QByteArray writtenItemsPacket(const QList<StoredRow> &items, const QHash<QString, ProductText> &texts) {
    static const QList<Column> columns = entryItemColumns();
    const TableSpec &spec = itemTable();
    // Where each packet column comes from: a column of the row, the product's
    // text (-2 name, -3 unit), or nothing (-1).
    static const QList<int> source = [&] {
        QList<int> s;
        for (const Column &c : columns) {
            // The two product texts are picked out by name before the item table is asked, as they
            // come from PRODUTO.
            if (c.field.name == u"NMPRODUTO")
                s << -2;
            else if (c.field.name == u"SGUNIDADE")
                s << -3;
            else if (c.expr.isEmpty())
                s << -1;
            else
                s << spec.column(c.field.name);
        }
        return s;
    }();
    const int product = spec.column(QStringLiteral("CDPRODUTO"));
    PacketWriter w(columns);
    // One buffer serves all rows; the inner loop sets every element again, so nothing carries over
    // from the row before.
    QVariantList values(columns.size());
    for (const StoredRow &row : items) {
        // A product missing from texts gives a default ProductText, so name and unit are empty
        // strings and the item is still sent.
        const ProductText text = texts.value(row[product].toString());
        for (int i = 0; i < columns.size(); ++i) {
            const int from = source[i];
            values[i] = from >= 0    ? row[from]
                        : from == -2 ? QVariant(text.nmProduto)
                        : from == -3 ? QVariant(text.sgUnidade)
                                     : QVariant();
        }
        w.addRow(values);
    }
    return w.result().rawJson();
}

RemoteResult confirmAnswer(const QByteArray &errors, const QByteArray &items, const QByteArray &budget) {
    QByteArray out;
    // The 4 extra bytes are two brackets and two commas. Each part must already be complete JSON,
    // since it is copied in as it is; an empty one would break the array.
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
