// The moving branch's monthly budgets (ORCAMENTO) against what the confirmed
// entries used (CONSUMO) plus what this entry adds, in the entry's month.
#include "appserver/sql_util.h"
#include "appserver/writes/rules/rule_support.h"
#include "appserver/writes/rules/rules.h"

#include <cmath>

namespace est::appserver {

using namespace rules;

namespace {

constexpr double kTolerance = 1e-6;

// What the stored entry already counts in `month` (an edit
// replaces it); nothing for a new entry or one stored in another month.
QHash<QString, double> storedUse(CallContext &ctx, const WritePlan &plan, const QDate &month) {
    QHash<QString, double> use;
    if (plan.isNew)
        return use;
    const QDateTime from(QDate(month.year(), month.month(), 1), QTime(0, 0));
    Statement q =
        ctx.run(QStringLiteral("SELECT P.IDTPORCAMENTO, SUM(I.VRTOTLANCTO) FROM LANCESTQ L"
                               " JOIN ITLANCESTQ I ON I.CDFILIAL = L.CDFILIAL AND I.NRLANCESTQ = L.NRLANCESTQ"
                               " JOIN PRODUTO P ON P.CDPRODUTO = I.CDPRODUTO"
                               " WHERE L.CDFILIAL = ? AND L.NRLANCESTQ = ? AND L.CDFILIMOVI = ?"
                               " AND L.DTLANCESTQ >= ? AND L.DTLANCESTQ < ? AND P.IDTPORCAMENTO IS NOT NULL"
                               " GROUP BY P.IDTPORCAMENTO"),
                {textValue(plan.cdFilial.trimmed()), textValue(plan.nrLancEstq.trimmed()),
                 textValue(plan.cdFiliMovi.trimmed()), from, from.addMonths(1)});
    while (q.next())
        use.insert(q.value(0).toString().trimmed(), q.value(1).toDouble());
    return use;
}

} // namespace

QHash<QString, double> budgetUse(CallContext &ctx, const QList<PlannedItem> &items) {
    QStringList products;
    for (const PlannedItem &i : items)
        products << i.cdProduto;
    QHash<QString, QString> kindOf;
    forEachChunk(ctx,
                 QStringLiteral("SELECT CDPRODUTO, IDTPORCAMENTO FROM PRODUTO WHERE IDTPORCAMENTO IS NOT NULL"
                                " AND CDPRODUTO IN (%1)"),
                 {}, distinctValues(products), [&](Statement &q) {
                     kindOf.insert(q.value(0).toString(), q.value(1).toString().trimmed());
                 });
    QHash<QString, double> use;
    for (const PlannedItem &i : items) {
        const auto kind = kindOf.constFind(i.cdProduto);
        if (kind != kindOf.cend())
            use[*kind] += i.vrTotal;
    }
    return use;
}

// Refused when the entry raises the month's use above the budget; warned when
// the use reaches the budget's alert share. An entry that uses nothing of a
// budget, or an edit that lowers its use, is not refused by it.
void checkBudgets(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    if (plan.items.isEmpty() || !plan.dtLancEstq.isValid())
        return;
    const QHash<QString, double> added = budgetUse(ctx, plan.items);
    if (added.isEmpty())
        return;
    const QDate month = plan.dtLancEstq.date();
    const QHash<QString, double> stored = storedUse(ctx, plan, month);
    const QString branch = plan.cdFiliMovi.trimmed();
    Statement q = ctx.run(QStringLiteral("SELECT O.IDTPORCAMENTO, O.VRORCAMENTO, O.PCALERTA, C.VRREALIZADO"
                                         " FROM ORCAMENTO O LEFT JOIN CONSUMO C ON C.CDFILIAL = O.CDFILIAL"
                                         " AND C.NRANO = O.NRANO AND C.NRMES = O.NRMES"
                                         " AND C.IDTPORCAMENTO = O.IDTPORCAMENTO"
                                         " WHERE O.CDFILIAL = ? AND O.NRANO = ? AND O.NRMES = ?"
                                         " ORDER BY O.IDTPORCAMENTO"),
                          {textValue(branch), month.year(), month.month()});
    while (q.next()) {
        const QString kind = q.value(0).toString().trimmed();
        const bool consumption = kind == u"C";
        const double add = added.value(kind);
        if (add <= 0)
            continue;
        const double budget = q.value(1).toDouble();
        const double before = q.value(3).toDouble() - stored.value(kind);
        const double after = before + add;
        const double share = budget > 0 ? std::round(after / budget * 10000.0) / 100.0 : 0.0;
        BudgetRow row{QString(), branch, kind, QString::number(month.month()), QString::number(month.year()),
                      share};
        if (add - stored.value(kind) > kTolerance && after > budget + kTolerance) {
            row.cdErro = consumption ? QStringLiteral("ORC1") : QStringLiteral("ORC2");
            answer.budget.append(row);
        } else if (!q.value(2).isNull() && budget > 0 && after / budget * 100.0 >= q.value(2).toDouble()) {
            row.cdErro = consumption ? QStringLiteral("ORC3") : QStringLiteral("ORC4");
            answer.budget.append(row);
        }
    }
}

} // namespace est::appserver
