#pragma once
// The three tables a confirmation writes (LANCESTQ, ITLANCESTQ, CONTAPAGAR)
// and the decoding of the client's change packets against them.
//
//   const TableSpec &spec = itemTable();
//   ChangeSet items = decodeChanges(spec, args.at(1).asDelta());   // throws Error
//   for (const Change &c : items.changes) ... c.newRow[spec.column("QTTOTLANCTO")] ...
//
// A decoded row holds one value per stored column of the table, in the
// table's order, converted to the column's kind (null where the packet
// has no such field: `present` says which it has). Fields the screen shows
// but the table does not store (names joined from other tables) are
// accepted and dropped. Everything else is refused with a Portuguese
// message: a field the table does not know, a field of the wrong kind, a
// key field missing from the packet or null in a row, a row without the
// values its operation needs, an update that changes the key.
#include "data/packet.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace est::appserver {

struct TableSpec {
    QString table;
    QString label; // how messages name it: "cabeçalho", "itens", "vencimentos"
    QList<PacketField> columns;
    QStringList keys;    // primary key columns
    QStringList ignored; // sent by the screen, not stored
    QHash<QString, int> index;

    int column(const QString &name) const { return index.value(name, -1); }
    bool isKey(int column) const { return keys.contains(columns.at(column).name); }
};

const TableSpec &headerTable();
const TableSpec &itemTable();
const TableSpec &installmentTable();

using StoredRow = QList<QVariant>; // one value per column of its TableSpec

struct Change {
    enum class Op { Insert, Update, Delete };
    Op op = Op::Insert;
    StoredRow oldRow; // update, delete
    StoredRow newRow; // insert, update
};

struct ChangeSet {
    QList<bool> present; // per column: the packet carries it
    QList<Change> changes;
    bool isEmpty() const { return changes.isEmpty(); }
};

ChangeSet decodeChanges(const TableSpec &spec, const Delta &delta);

// A database value in the column's kind (SQLite keeps dates as text).
QVariant normalizedValue(const QVariant &v, FieldKind kind);
// The optimistic comparison of a sent old value with the stored one: nulls
// and empty texts are alike, amounts equal to rounding noise.
bool sameValue(const QVariant &a, const QVariant &b, FieldKind kind);
// A value bound in the column's kind, typed even when null.
QVariant bindValue(const QVariant &v, FieldKind kind);

// "0001/0000000012" style text of a row's key, for messages.
QString keyText(const TableSpec &spec, const StoredRow &row);

} // namespace est::appserver
