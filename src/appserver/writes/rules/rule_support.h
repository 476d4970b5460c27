#pragma once
// What the rules share: queries over bounded chunks of values, the branch's
// stock set-up, and the rows that name an item.
#include "appserver/writes/write_plan.h"

#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace est::appserver::rules {

// The values once each, in their first order; empty values are left out.
QStringList distinctValues(const QStringList &values);

// Runs sql once per chunk of values; "%1" in sql becomes the chunk's
// placeholders and the chunk's values are bound after `before` (padded to a
// few fixed lengths with its last value, which an IN list does not mind).
void forEachChunk(CallContext &ctx, const QString &sql, const QVariantList &before, const QStringList &values,
                  const std::function<void(Statement &)> &row);

// The first column of every row, over all chunks.
QSet<QString> selectSet(CallContext &ctx, const QString &sql, const QVariantList &before,
                        const QStringList &values);

// The moving branch's stock parameters for the entry's operation type.
struct StockSetup {
    bool permitsNegative = false; // IDPERMESTNEG "S"
    bool usesWarehouses = false;  // IDUTILALMOX "S"
    bool usesLocations = false;   // IDUTILLCESTQ "S"
};
StockSetup stockSetup(CallContext &ctx, const WritePlan &plan);

ErrorRow itemRow(const QString &code, const PlannedItem &item);

QStringList itemProducts(const WritePlan &plan); // distinct CDPRODUTO of the items

// A code that stands for "none": " " is the no-warehouse / no-location code.
inline bool isBlankCode(const QString &code) {
    return code.trimmed().isEmpty();
}

} // namespace est::appserver::rules
