// Rules on each item's product and stock place, batched over the plan.
#include "appserver/sql_util.h"
#include "appserver/writes/rules/rule_support.h"
#include "appserver/writes/rules/rules.h"

namespace est::appserver {

using namespace rules;

void checkInactiveProducts(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    const QSet<QString> inactive =
        selectSet(ctx,
                  QStringLiteral("SELECT CDPRODUTO FROM PRODFILI WHERE CDFILIAL = ? AND IDPRODATIV = 'I'"
                                 " AND CDPRODUTO IN (%1)"),
                  {textValue(plan.cdFiliMovi.trimmed())}, itemProducts(plan));
    for (const PlannedItem &item : plan.items)
        if (inactive.contains(item.cdProduto))
            answer.errors.append(itemRow(QStringLiteral("EST11000_2"), item));
}

void checkStocklessProducts(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    const QSet<QString> stockless = selectSet(
        ctx, QStringLiteral("SELECT CDPRODUTO FROM PRODUTO WHERE IDCTRLESTQ = 'N' AND CDPRODUTO IN (%1)"), {},
        itemProducts(plan));
    for (const PlannedItem &item : plan.items)
        if (stockless.contains(item.cdProduto))
            answer.errors.append(itemRow(QStringLiteral("EST11000_4"), item));
}

// A warehouse (location) is set up for the branch when the branch has it, and
// the blank "none" code only serves a branch that does not use warehouses
// (locations). A missing warehouse is reported rather than its locations.
void checkStockPlaces(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    if (plan.items.isEmpty())
        return;
    const StockSetup setup = stockSetup(ctx, plan);
    const QVariantList branch{textValue(plan.cdFiliMovi.trimmed())};
    // Codes are compared trimmed, so the blank code matches however it comes;
    // the blank is bound as stored.
    QStringList warehouses{QStringLiteral(" ")};
    for (const PlannedItem &item : plan.items)
        warehouses << item.position.cdAlmoxarife.trimmed();
    warehouses = distinctValues(warehouses);
    QSet<QString> known;
    forEachChunk(
        ctx,
        QStringLiteral("SELECT CDALMOXARIFE FROM ALMOXARIFADO WHERE CDFILIAL = ? AND CDALMOXARIFE IN (%1)"),
        branch, warehouses, [&](Statement &q) { known.insert(q.value(0).toString().trimmed()); });
    // Locations keyed by warehouse and code; a unit separator cannot occur in either.
    const auto placeKey = [](const QString &w, const QString &l) {
        return w.trimmed() + QChar(0x1f) + l.trimmed();
    };
    QSet<QString> locations;
    forEachChunk(ctx,
                 QStringLiteral("SELECT CDALMOXARIFE, CDLOCALESTOQ FROM LOCALESTOQUE WHERE CDFILIAL = ?"
                                " AND CDALMOXARIFE IN (%1)"),
                 branch, warehouses, [&](Statement &q) {
                     locations.insert(placeKey(q.value(0).toString(), q.value(1).toString()));
                 });
    for (const PlannedItem &item : plan.items) {
        const PositionKey &p = item.position;
        if (!known.contains(p.cdAlmoxarife.trimmed()) ||
            (setup.usesWarehouses && isBlankCode(p.cdAlmoxarife)))
            answer.errors.append(itemRow(QStringLiteral("Almox_Erro"), item));
        else if (!locations.contains(placeKey(p.cdAlmoxarife, p.cdLocalEstoq)) ||
                 (setup.usesLocations && isBlankCode(p.cdLocalEstoq)))
            answer.errors.append(itemRow(QStringLiteral("Local_Erro"), item));
    }
}

} // namespace est::appserver
