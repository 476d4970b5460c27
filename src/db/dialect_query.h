#pragma once
// The suite's multi-dialect read query. It holds one SQL text per dialect
// (the Oracle text is the default, used where a dialect has none), takes
// named parameters written ":P_NAME" in the text, and runs the text of the
// connection's dialect (Firebird: InterBase; every other engine: the default).
//
//   DialectQuery q(db, "SELECT ... WHERE (CDFILIAL = NVL(:P_CDFILIAL, CDFILIAL))",
//                  "... ISNULL(:P_CDFILIAL, CDFILIAL) ...",
//                  "... FROM FILIAL, PARAM(:P_CDFILIAL) P_CDFILIAL WHERE ...");
//   q.setParam("P_CDFILIAL", QVariant());   // null: every branch
//   q.open();
//   for (q.first(); !q.eof(); q.next()) use(q.fieldByName("NMFILIAL"));
//
// Values are always bound, never written into the text. open() reads the
// whole result, so the connection is free again when it returns; the cursor
// then moves over the rows held in memory.
#include "connection.h"
#include "data/packet.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

namespace est {

class DialectQuery {
public:
    DialectQuery() = default;
    explicit DialectQuery(QSqlDatabase db);
    // Texts per dialect; an empty or null text falls back to the default one.
    DialectQuery(QSqlDatabase db, const QString &oracle, const QString &msSql = {},
                 const QString &interBase = {});

    void setDatabase(QSqlDatabase db);
    QSqlDatabase database() const { return m_db; }

    // One text for every dialect (clears the dialect texts).
    void setSql(const QString &text);
    void setSql(Dialect dialect, const QString &text);
    QString sql(Dialect dialect) const; // the text that dialect runs
    QString activeSql() const;          // the text of the connection's dialect

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Parameters of the active text, in order of first appearance, without ':'.
    QStringList params() const;
    bool ExistParam(const QString &name) const; // case-insensitive
    // Throws Error when the active text has no such parameter. A null (or
    // invalid) QVariant binds SQL NULL, and so does an empty text, as on
    // Oracle, whose texts are the default ones. Values keep across close/open and
    // across a change of text, for the names the new text still has.
    void setParam(const QString &name, const QVariant &value);
    void clearParam(const QString &name) { setParam(name, QVariant()); }
    QVariant param(const QString &name) const;

    // Runs the active text when the query is closed (an open query stays as
    // it is, as the suite's datasets do). Throws Error with the driver's message.
    void open();
    void close();
    void reopen();
    bool isOpen() const { return m_open; }

    // Cursor over the rows read by open(). Past the last row eof() is true and
    // the last row stays current; an empty result reads as nulls.
    void first();
    void next();
    bool eof() const;
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_pos; }
    bool locate(const QString &field, const QVariant &value); // case-insensitive for texts

    QStringList fieldNames() const;
    const QList<PacketField> &fields() const { return m_fields; }
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // The value in the current row; null when the result is empty. Throws Error for a field the result does
    // not have.
    QVariant fieldByName(const QString &name) const;
    QString asString(const QString &name) const; // null -> ""
    double asFloat(const QString &name) const;   // null -> 0

    // The result as a data packet, for a ClientDataSet (search lists, grids).
    Packet toPacket() const;

private:
    int fieldIndex(const QString &name) const;
    void requireOpen(const char *what) const;

    QSqlDatabase m_db;
    QString m_default;
    QHash<int, QString> m_texts;       // by Dialect
    QHash<QString, QVariant> m_params; // upper-case name -> value
    bool m_readOnly = true;
    bool m_open = false;
    QList<PacketField> m_fields;
    QList<Row> m_rows;
    int m_pos = 0;
    bool m_eof = true;
};

// The report package's parameter test: does the list hold that name?
bool ExistParam(const QStringList &params, const QString &name);

// Rewrites ":NAME" parameters (outside quotes and comments) as positional "?"
// and lists the names in order, one per occurrence.
QString positionalSql(const QString &text, QStringList *names);

} // namespace est
