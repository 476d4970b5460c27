#pragma once
// Writes a data packet's JSON text straight from query rows, so a large
// answer is never held as QVariants or a JSON document.
//
//   PacketWriter w(itensEstColumns());          // fields and where each comes from
//   QSqlQuery q = runQuery(db, sql, {branch, number});
//   while (q.next()) w.addQueryRow(q);
//   return w.result();
//
// or, for every row as it comes, writeRows(c, columns, sql, values): straight
// from the engine's rows where the engine allows (row_cursor.h), through
// QSqlQuery otherwise, with the same text either way.
//
// Column i of the query feeds the i-th field that is taken from the query;
// fields not taken from the query are sent as null. Values are converted to
// the field's kind; strings are cut to the field's size (in UTF-16 units, as
// the client counts them, never inside a character). A packet that passes
// the frame limit stops there with FrameTooLarge.
#include "data/packet.h"
#include "net/remote_result.h"
#include "net/row_cursor.h"

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <string_view>

class QSqlQuery;

namespace est {
struct CallContext;
}

namespace est::appserver {

struct Column {
    PacketField field;
    QString expr; // SQL expression selected for the field; empty: always null
};

// Builds columns: c("NRLANCESTQ", FieldKind::String, 10, "L.NRLANCESTQ").
inline Column col(const QString &name, FieldKind kind, int size, const QString &expr) {
    return Column{PacketField{name, kind, kind == FieldKind::String ? size : 0}, expr};
}

// "expr AS NAME, ..." for the columns taken from the query.
QString selectList(const QList<Column> &columns);

class PacketWriter {
public:
    explicit PacketWriter(const QList<Column> &columns);
    void addQueryRow(const QSqlQuery &q);
    void addEngineRow(const RowCursor &r);
    void addRow(const QVariantList &values); // one value per column, in column order
    int rowCount() const { return m_rows; }
    RemoteResult result(); // once: the writer is spent afterwards

private:
    // Room for n more bytes at the end of the text: where to write them;
    // written() then counts up to the end of what was written there.
    char *room(qsizetype n) {
        if (m_capacity - m_used < n)
            grow(n);
        return m_base + m_used;
    }
    void written(const char *end) { m_used = qsizetype(end - m_base); }
    void put(char c) { *room(1) = c, ++m_used; }
    void put(std::string_view s);
    void grow(qsizetype n);
    // The text written so far as a QByteArray, for f to append to.
    template <typename F> void appendVia(F &&f);
    template <typename Cell> void addCells(Cell &&cell);
    void beginRow();
    void endRow();
    void writeValue(const QVariant &v, const PacketField &f);
    void writeCell(const RowCursor &r, int column, const PacketField &f);

    QList<Column> m_columns;
    QByteArray m_text; // its first m_used bytes written, the rest room
    char *m_base = nullptr;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
    int m_rows = 0;
};

// Every row q has left, written as they come.
RemoteResult writeRows(const QList<Column> &columns, QSqlQuery &q);
// Runs sql on the call's connection and adds its rows to w, up to maxRows
// of them (negative: all): from the engine's rows where available, else
// through c.run(sql, values, keep) and QSqlQuery. True when rows remained.
bool addRows(CallContext &c, PacketWriter &w, const QString &sql, const QVariantList &values, int maxRows = -1,
             bool keep = true);
// The same for a packet of every row. keep = false for a text built per call.
RemoteResult writeRows(CallContext &c, const QList<Column> &columns, const QString &sql, const QVariantList &values,
                       bool keep = true);

} // namespace est::appserver
