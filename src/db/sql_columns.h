#pragma once
// Reads query results the same way on every engine: column names in upper
// case (PostgreSQL folds them to lower case), the packet kind and size of each
// column, and dates as QDateTime (SQLite keeps them as ISO text).
#include "data/packet.h"

#include <QSqlQuery>

namespace est {

class ResultColumns {
public:
    // Describes the columns of an executed query.
    explicit ResultColumns(const QSqlQuery &query);

    const QList<PacketField> &fields() const { return m_fields; }
    int count() const { return int(m_fields.size()); }
    int indexOf(const QString &name) const; // case-insensitive, -1 if absent

    // The value of column i of the query's current row, in the column's kind;
    // a null value is a null QVariant.
    QVariant value(const QSqlQuery &query, int i) const;
    Row row(const QSqlQuery &query) const;

private:
    QList<PacketField> m_fields;
};

// Every remaining row of an executed query as a packet.
Packet readPacket(QSqlQuery &query);

// A value converted to a column kind, e.g. SQLite's date text to QDateTime.
QVariant toKind(const QVariant &v, FieldKind kind);

// A typed null of a kind, for binding (PostgreSQL prepares on the server and
// the driver passes the type along).
QVariant nullOf(FieldKind kind);

} // namespace est
