#pragma once
// Which of our products each item of a supplier's invoice is: by its GTIN
// when a product carries that GTIN, else by what the supplier calls it
// (PRODFORNEC: supplier, supplier's code -> product and conversion factor).
// Items found by neither are left for the operator to map.
//
//   QList<NfeItemMatch> m = matchNfeItems(invoice.items, byGtin, supplierLinks(db, "F00001"));
#include "nfe/nfe_invoice.h"

#include <QHash>
#include <QStringList>
#include <QSqlDatabase>

namespace est11000 {

struct NfeProductLink {
    QString cdProduto;
    double factor = 1; // one supplier unit is `factor` units of the product
};

struct NfeItemMatch {
    enum class Source { Gtin, Mapping, Unknown };
    Source source = Source::Unknown;
    QString cdProduto; // empty when unknown
    double factor = 1;
    double quantity = 0;  // in the product's unit: qCom × factor
    double unitValue = 0; // vUnCom / factor, so quantity × unitValue stays vProd
};

// One match per item, in item order. productByGtin: GTIN -> CDPRODUTO;
// links: supplier's code -> product.
QList<NfeItemMatch> matchNfeItems(const QList<NfeItem> &items, const QHash<QString, QString> &productByGtin,
                                  const QHash<QString, NfeProductLink> &links);

// The products carrying the items' GTINs (PRODUTO.CDGTIN): GTIN -> CDPRODUTO.
QHash<QString, QString> productsByGtin(const QSqlDatabase &db, const QList<NfeItem> &items);

// The tree codes (CDARVPROD) of products given by CDPRODUTO: CDPRODUTO -> CDARVPROD.
QHash<QString, QString> treeCodesOf(const QSqlDatabase &db, const QStringList &cdProdutos);

// The supplier's remembered codes (PRODFORNEC), read with bound values.
QHash<QString, NfeProductLink> supplierLinks(const QSqlDatabase &db, const QString &cdFornecedor);

} // namespace est11000
