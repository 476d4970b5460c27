/*
 * Carries a ledger change into CONSUMO, the realized value per branch, year, month and budget
 * kind. moveConsumption gathers the products of the reversed and posted postings and reads their
 * kinds, consumptionOf nets the values per key in memory, and each net value is then added to its
 * row, or inserted when there is none. Only differences are written: an item changed from 100 to
 * 130 adds 30.
 */
#include "appserver/writes/budget_consumption.h"

#include "appserver/sql_util.h"
#include "data/errors.h"

#include <QSet>
#include <map>

namespace est::appserver {

QList<std::pair<ConsumptionKey, double>> consumptionOf(const LedgerChange &change,
                                                       const QHash<QString, QString> &budgetKindByProduct) {
    // An ordered map, so the keys come out sorted and concurrent calls update shared CONSUMO rows
    // in the same order, which keeps them from deadlocking on each other.
    std::map<ConsumptionKey, double> sums;
    const auto add = [&](const Posting &p, double sign) {
        const QString kind = budgetKindByProduct.value(p.cdProduto);
        if (kind.isEmpty() || !p.budgetMonth.isValid())
            return;
        sums[ConsumptionKey{p.budgetBranch, p.budgetMonth.year(), p.budgetMonth.month(), kind}] +=
            sign * p.budgetValue;
    };
    for (const Posting &p : change.reversed)
        add(p, -1);
    for (const Posting &p : change.posted)
        add(p, +1);
    QList<std::pair<ConsumptionKey, double>> out;
    // Reversing and posting the same amounts in floating point can leave a trace: -0.1 - 0.2 + 0.3
    // gives about -5.6e-17. Such a remainder must not cost an update of a shared row.
    for (const auto &[k, v] : sums)
        if (std::abs(v) > 1e-9)
            out.append({k, v});
    return out;
}

void moveConsumption(CallContext &c, const LedgerChange &change) {
    QSet<QString> products;
    for (const Posting &p : change.reversed)
        products.insert(p.cdProduto);
    for (const Posting &p : change.posted)
        products.insert(p.cdProduto);
    const QStringList all(products.begin(), products.end());
    QHash<QString, QString> kinds;
    // In groups, so no engine meets its limit of values per statement.
    constexpr qsizetype kGroup = 500;
    for (qsizetype i = 0; i < all.size(); i += kGroup) {
        QVariantList binds;
        const QString cond = inList(QStringLiteral("CDPRODUTO"), all.mid(i, kGroup), binds);
        // The last argument is true only for a full group, whose text is the same each time: 1200
        // products give 500, 500 and 200, thus true, true, false.
        Statement q = c.run(QStringLiteral("SELECT CDPRODUTO, IDTPORCAMENTO FROM PRODUTO"
                                           " WHERE IDTPORCAMENTO IS NOT NULL AND %1")
                                .arg(cond),
                            binds, all.size() - i >= kGroup);
        while (q.next())
            kinds.insert(q.value(0).toString(), q.value(1).toString());
    }
    if (kinds.isEmpty())
        return;
    for (const auto &[key, value] : consumptionOf(change, kinds)) {
        const QVariantList where{textValue(key.cdFilial), key.year, key.month, textValue(key.kind)};
        int changed = 0;
        {
            QVariantList binds{value};
            binds << where;
            Statement q =
                c.run(QStringLiteral("UPDATE CONSUMO SET VRREALIZADO = VRREALIZADO + ?"
                                     " WHERE CDFILIAL = ? AND NRANO = ? AND NRMES = ? AND IDTPORCAMENTO = ?"),
                      binds);
            changed = q.query().numRowsAffected();
        }
        // No row touched means this key has no row yet, so it is inserted with the value as its
        // start.
        if (changed > 0)
            continue;
        QVariantList binds = where;
        binds << value;
        try {
            c.run(QStringLiteral("INSERT INTO CONSUMO (CDFILIAL, NRANO, NRMES, IDTPORCAMENTO, VRREALIZADO)"
                                 " VALUES (?, ?, ?, ?, ?)"),
                  binds);
        } catch (const SqlError &e) {
            // Another transaction inserted the same key after the UPDATE found nothing. It is
            // reported as a conflict, not retried here, since PostgreSQL accepts no further
            // statement in a transaction after an error.
            if (e.uniqueViolation())
                throw TransactionConflict(e.message(), e.nativeCode());
            throw;
        }
    }
}

} // namespace est::appserver
