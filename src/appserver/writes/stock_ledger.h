#pragma once
// The stock ledger: positions (POSESTOQUE) and their movements (MOVESTOQUE).
//
// Every change of a position is written twice: as a movement row of the
// entry that caused it and as the change of the position itself, in the
// same transaction, so a position always equals the sum of its movements.
// An entry's posting of an item is what the item moves (its quantity in
// stock units, its value, its date, at its position). Changing an entry
// reverses the previous posting of each item that changed and posts the new
// one; deleting it reverses every posting. Movements are never updated or
// removed.
//
//   LedgerChange change;                       // reversed and posted postings
//   QList<PlannedMove> moves = netMoves(change);
//   applyMoves(ctx, moves);                    // positions, in key order
//   recordMovements(ctx, "0001", "0000000012", change);
//
// Positions move by relative updates in key order: concurrent calls never
// lose each other's quantities and always lock positions in the same order.
// The average cost follows inbound quantities (weighted by value) and is
// taken back by a reversal while the position stays positive; a position
// at or below zero takes the unit cost of the next inbound movement. The
// last-movement date is the latest date posted to the position (reversals
// leave it).
#include "appserver/writes/entry_tables.h"
#include "appserver/writes/write_plan.h"
#include "net/dispatcher.h"

namespace est::appserver {

struct Posting {
    PositionKey position;
    QString nrSequItem;
    QString cdArvProd;
    QString cdProduto;   // the item's product (budgets count against it)
    double quantity = 0; // stock units
    double value = 0;
    QDateTime date;
    // What the posting uses of a monthly budget: the item's VRTOTLANCTO for
    // the header's moving branch, in the month of the header's entry date.
    double budgetValue = 0;
    QString budgetBranch;
    QDate budgetMonth;
    friend bool operator==(const Posting &, const Posting &) = default;
};

// What a stored or planned item posts, within its entry's header.
Posting postingOf(const StoredRow &item, const StoredRow &header);

struct LedgerChange {
    QList<Posting> reversed;
    QList<Posting> posted;
    bool isEmpty() const { return reversed.isEmpty() && posted.isEmpty(); }
};

// The net change per position, sorted by position key; zero changes left out.
QList<PlannedMove> netMoves(const LedgerChange &change);
// "Before" sorts positions into the one lock order.
bool positionBefore(const PositionKey &a, const PositionKey &b);

void applyMoves(CallContext &c, const QList<PlannedMove> &moves, const LedgerChange &change);
void recordMovements(CallContext &c, const QString &cdFilial, const QString &nrLancEstq,
                     const LedgerChange &change, bool firstMovements);

} // namespace est::appserver
