/*
 * Turns invoice items into product codes, with quantity and unit value in the product's own unit.
 * The query functions fill hash tables, and matchNfeItems works from such tables alone, without
 * touching the database. GTINs and supplier codes are trimmed on both sides, so padded column
 * values still meet the invoice's text. A failed prepare or exec throws est::Error, while a code
 * that finds no row is simply absent from the result.
 */
#include "nfe/nfe_matching.h"

#include "data/errors.h"

#include <QSqlError>
#include <QSqlQuery>

namespace est11000 {

QList<NfeItemMatch> matchNfeItems(const QList<NfeItem> &items, const QHash<QString, QString> &productByGtin,
                                  const QHash<QString, NfeProductLink> &links) {
    QList<NfeItemMatch> out;
    out.reserve(items.size());
    for (const NfeItem &item : items) {
        NfeItemMatch m;
        const QString gtin = item.cEan.trimmed();
        // A GTIN hit wins over a supplier link and leaves the factor at 1, whatever factor the
        // link holds.
        if (!gtin.isEmpty() && productByGtin.contains(gtin)) {
            m.source = NfeItemMatch::Source::Gtin;
            m.cdProduto = productByGtin.value(gtin);
        } else if (const auto link = links.constFind(item.cProd.trimmed());
                   link != links.cend() && link->factor > 0) {
            // A link with a zero or negative factor does not get here: the item stays Unknown with
            // factor 1, so the division below cannot meet zero.
            m.source = NfeItemMatch::Source::Mapping;
            m.cdProduto = link->cdProduto;
            m.factor = link->factor;
        }
        // With qCom 2, vUnCom 60 and factor 12 this gives 24 units at 5, and the total is 120
        // either way.
        m.quantity = item.qCom * m.factor;
        m.unitValue = item.vUnCom / m.factor;
        out.append(m);
    }
    return out;
}

QHash<QString, QString> productsByGtin(const QSqlDatabase &db, const QList<NfeItem> &items) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const auto fail = [&q] {
        throw est::Error(QStringLiteral("Erro ao procurar os produtos pelo GTIN: %1").arg(q.lastError().text()));
    };
    if (!q.prepare(QStringLiteral("SELECT CDPRODUTO FROM PRODUTO WHERE CDGTIN = ?")))
        fail();
    QHash<QString, QString> out;
    for (const NfeItem &item : items) {
        const QString gtin = item.cEan.trimmed();
        if (gtin.isEmpty() || out.contains(gtin))
            continue;
        q.bindValue(0, gtin);
        if (!q.exec())
            fail();
        if (q.next())
            out.insert(gtin, q.value(0).toString().trimmed());
        // Ends this result set so the prepared statement can run again with the next GTIN.
        q.finish();
    }
    return out;
}

QHash<QString, QString> treeCodesOf(const QSqlDatabase &db, const QStringList &cdProdutos) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const auto fail = [&q] {
        throw est::Error(QStringLiteral("Erro ao ler os códigos dos produtos: %1").arg(q.lastError().text()));
    };
    if (!q.prepare(QStringLiteral("SELECT CDARVPROD FROM PRODUTO WHERE CDPRODUTO = ?")))
        fail();
    QHash<QString, QString> out;
    for (const QString &code : cdProdutos) {
        if (code.isEmpty() || out.contains(code))
            continue;
        q.bindValue(0, code);
        if (!q.exec())
            fail();
        if (q.next())
            out.insert(code, q.value(0).toString().trimmed());
        q.finish();
    }
    return out;
}

QHash<QString, NfeProductLink> supplierLinks(const QSqlDatabase &db, const QString &cdFornecedor) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT CDPRODFORN, CDPRODUTO, VRFATOCONV FROM PRODFORNEC WHERE CDFORNECED = ?")))
        throw est::Error(QStringLiteral("Erro ao ler os códigos de produto do fornecedor: %1")
                             .arg(q.lastError().text()));
    q.addBindValue(cdFornecedor);
    if (!q.exec())
        throw est::Error(QStringLiteral("Erro ao ler os códigos de produto do fornecedor: %1")
                             .arg(q.lastError().text()));
    QHash<QString, NfeProductLink> out;
    // A NULL factor reads as 0, which matchNfeItems then passes over. If two rows trim to the same
    // supplier code, the later one replaces the earlier.
    while (q.next())
        out.insert(q.value(0).toString().trimmed(),
                   NfeProductLink{q.value(1).toString().trimmed(), q.value(2).toDouble()});
    return out;
}

} // namespace est11000
