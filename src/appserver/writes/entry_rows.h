#pragma once
// Reading an entry as stored and writing rows of the entry's tables, with
// prepared statements through the call's statement cache.
//
//   std::optional<StoredEntry> e = loadEntry(ctx, "0001", "0000000012", Lock::ForUpdate);
//   insertRows(ctx, itemTable(), columns, rows);    // many rows per statement where the engine allows
//
// Lock::ForUpdate locks the header row until the call's transaction ends
// (PostgreSQL FOR UPDATE, Firebird an update that changes nothing; SQLite
// has one writer at a time anyway), so every write of one entry runs after the other, and the
// stored rows read afterwards are the ones the call compares and changes.
#include "appserver/writes/entry_tables.h"
#include "net/dispatcher.h"

#include <QMap>
#include <optional>

namespace est::appserver {

struct StoredEntry {
    StoredRow header;
    QMap<QString, StoredRow> items;        // by NRSEQUITEM
    QMap<QString, StoredRow> installments; // by NRSEQVENPAG
};

enum class Lock { None, ForUpdate };

std::optional<StoredEntry> loadEntry(CallContext &c, const QString &cdFilial, const QString &nrLancEstq,
                                     Lock lock);

// Inserts whole rows (one value per column of spec) giving the columns
// listed; the others take their defaults.
void insertRows(CallContext &c, const TableSpec &spec, const QList<int> &columns,
                const QList<StoredRow> &rows);
// Updates the listed columns of the row with row's key; answers the rows changed.
int updateRow(CallContext &c, const TableSpec &spec, const QList<int> &columns, const StoredRow &row);
int deleteRow(CallContext &c, const TableSpec &spec, const StoredRow &row);

} // namespace est::appserver
