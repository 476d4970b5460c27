#pragma once
// What confirmed entries use of the monthly budgets (CONSUMO): the value
// (VRTOTLANCTO) of every item whose product counts against a budget
// (PRODUTO.IDTPORCAMENTO "C" consumption, "D" expense), for the entry's
// moving branch, in the month of its entry date: the measure the budget
// rules check. Reversed postings give their value back.
#include "appserver/writes/stock_ledger.h"
#include "net/dispatcher.h"

#include <QHash>
#include <tuple>

namespace est::appserver {

struct ConsumptionKey {
    QString cdFilial;
    int year = 0;
    int month = 0;
    QString kind; // "C" or "D"
    friend bool operator<(const ConsumptionKey &a, const ConsumptionKey &b) {
        return std::tie(a.cdFilial, a.year, a.month, a.kind) < std::tie(b.cdFilial, b.year, b.month, b.kind);
    }
};

// The net value per budget month and kind of a ledger change, given each
// product's budget kind; zero sums are left out.
QList<std::pair<ConsumptionKey, double>> consumptionOf(const LedgerChange &change,
                                                       const QHash<QString, QString> &budgetKindByProduct);

// Reads the budget kinds of the change's products and moves CONSUMO.
void moveConsumption(CallContext &c, const LedgerChange &change);

} // namespace est::appserver
