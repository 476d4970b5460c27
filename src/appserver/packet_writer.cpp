/*
 * Builds a packet's JSON in one growing byte buffer: the constructor writes the field list, each
 * row is appended between beginRow and endRow, and result() closes the text and hands it over.
 * Cells arrive as engine cells or as QVariants; writeCell formats the types it knows directly and
 * passes the rest to writeValue. Number and date writers ask room() for space, write there and
 * report their end to written(), which alone makes those bytes count. addRows chooses where the
 * rows come from, and the writeRows functions wrap the whole sequence.
 */
#include "appserver/packet_writer.h"

#include "appserver/cell_text.h"

#include "net/dispatcher.h"
#include "net/framing.h"
#include "net/statement_cache.h"

#include "data/errors.h"
#include "data/json_text.h"
#include "data/packet_text.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace est::appserver {

// Skips columns without an expression, so the query's column order is the order in which addCells
// counts its cells.
QString selectList(const QList<Column> &columns) {
    QStringList parts;
    for (const Column &c : columns)
        if (!c.expr.isEmpty())
            parts << QStringLiteral("%1 AS %2").arg(c.expr, c.field.name);
    return parts.join(QStringLiteral(", "));
}

void PacketWriter::put(std::string_view s) {
    std::memcpy(room(qsizetype(s.size())), s.data(), s.size());
    m_used += qsizetype(s.size());
}

void PacketWriter::grow(qsizetype n) {
    // The array keeps its capacity when cut to what was written: take it
    // all before asking for more.
    const qsizetype want = m_used + n;
    // With a capacity of 4096, 4090 bytes used and 32 wanted, 4122 does not fit and the array
    // becomes 8192 long. Doubling keeps the number of reallocations small.
    m_text.resize(want <= m_text.capacity() ? m_text.capacity() : std::max(want, 2 * m_text.capacity()));
    // The resize may move the array, so a pointer from an earlier room() call must not be used
    // after this.
    m_base = m_text.data();
    m_capacity = m_text.size();
}

template <typename F> void PacketWriter::appendVia(F &&f) {
    // Without this cut, f would append after the spare room instead of after the written text.
    m_text.resize(m_used);
    f(m_text);
    // Leaves no spare room on record; the next room() call goes through grow(), which takes back
    // the capacity the array still has.
    m_used = m_capacity = m_text.size();
    m_base = m_text.data();
}

PacketWriter::PacketWriter(const QList<Column> &columns) : m_columns(columns) {
    m_text.reserve(4096);
    put("{\"fields\":[");
    for (int i = 0; i < m_columns.size(); ++i) {
        const PacketField &f = std::as_const(m_columns)[i].field;
        if (i)
            put(',');
        put("{\"name\":");
        appendVia([&](QByteArray &t) { appendJsonString(t, QStringView(f.name)); });
        put(",\"type\":");
        appendVia([&](QByteArray &t) { appendJsonString(t, QStringView(fieldKindName(f.kind))); });
        if (f.kind == FieldKind::String && f.size > 0) {
            put(",\"size\":");
            written(writeJsonInt64(room(kJsonNumberRoom), f.size));
        }
        put('}');
    }
    put("],\"rows\":[");
}

void PacketWriter::beginRow() {
    // The count rises when a row begins, and its old value is 0 only for the first row, which
    // takes no comma.
    if (m_rows++)
        put(',');
    put('[');
}

void PacketWriter::endRow() {
    put(']');
    // Tested once per row, so the text passes the limit by no more than the row that broke it.
    if (m_used > kMaxFrameSize)
        throw FrameTooLarge(m_used);
}

namespace {

// The wire date of a driver's value: a QDateTime (or QDate) in local time,
// or the ISO text SQLite keeps.
void wireDateOf(const QVariant &v, QDate &date, int &ms) {
    if (v.typeId() == QMetaType::QString) {
        const QByteArray text = v.toString().toLatin1();
        // The wire form is tried first; text it rejects gets a second reading as ISO, and only
        // text that fails both raises the error.
        if (!parseWireDate(text.constData(), size_t(text.size()), date, ms)) {
            const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
            if (!dt.isValid())
                throw Error(QStringLiteral("Data inválida no banco de dados: '%1'").arg(v.toString()));
            date = dt.date();
            ms = dt.time().msecsSinceStartOfDay();
        }
        return;
    }
    QDateTime dt = v.toDateTime();
    if (!dt.isValid()) {
        const QDate d = v.toDate();
        if (!d.isValid())
            throw Error(QStringLiteral("Data inválida no banco de dados."));
        dt = QDateTime(d, QTime(0, 0));
    }
    // The result carries no zone, so the conversion must come before date and time are split:
    // 02:00 UTC in a zone three hours behind becomes 23:00 of the previous day.
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toLocalTime();
    date = dt.date();
    ms = dt.time().msecsSinceStartOfDay();
}

} // namespace

// A case that can format the cell returns; one that breaks leaves the cell to writeValue at the
// end. Nothing may be counted as written before a break, or the cell would appear twice.
void PacketWriter::writeCell(const RowCursor &r, int column, const PacketField &f) {
    using T = EngineCell::Type;
    const EngineCell c = r.cell(column);
    if (c.type == T::Null) {
        put("null");
        return;
    }
    switch (f.kind) {
    case FieldKind::String:
        if (c.type == T::Text) {
            // A null end means the bytes were not written as a string here; as written() was not
            // called, whatever lies in the room is overwritten later.
            if (const char *end = writeUtf8Cut(room(utf8CutRoom(c.bytes, f.size)), c.bytes, f.size)) {
                written(end);
                return;
            }
        }
        break;
    case FieldKind::Integer:
        if (c.type == T::Integer) {
            written(writeJsonInt64(room(kJsonNumberRoom), c.integer));
            return;
        }
        break;
    case FieldKind::Float:
        if (c.type == T::Real || c.type == T::Integer) {
            written(writeJsonDouble(room(kJsonNumberRoom), c.type == T::Real ? c.real : double(c.integer)));
            return;
        }
        break;
    case FieldKind::DateTime: {
        QDate date;
        int ms = 0;
        // The parse only tests the text here: the stored bytes themselves are passed on, not the
        // date and ms read from them.
        if (c.type == T::Text && parseWireDate(c.bytes.data(), c.bytes.size(), date, ms)) {
            written(writeStoredDate(room(kDateRoom), c.bytes));
            return;
        }
        // Without a fixed local zone the timestamp takes the slower way through the driver's value
        // and wireDateOf.
        if (c.type == T::Timestamp && fixedLocalZone() && parsePgTimestamp(c.bytes, date, ms)) {
            written(writeWireDate(room(kDateRoom), date, ms));
            return;
        }
        break;
    }
    case FieldKind::Boolean:
        if (c.type == T::Text) {
            put(c.bytes == "S" || c.bytes == "1" ? "true" : "false");
            return;
        }
        if (c.type == T::Integer || c.type == T::Boolean) {
            put(c.integer != 0 ? "true" : "false");
            return;
        }
        break;
    }
    // Anything else exactly as the driver's value converts.
    writeValue(r.value(column), f);
}

void PacketWriter::writeValue(const QVariant &v, const PacketField &f) {
    if (v.isNull()) {
        put("null");
        return;
    }
    switch (f.kind) {
    case FieldKind::String: {
        const QString s = v.toString();
        qsizetype n = s.size();
        // With size 10 and a high surrogate at index 9, 9 units are kept; a size of 0 leaves the
        // string whole.
        if (f.size > 0 && n > f.size)
            n = s.at(f.size - 1).isHighSurrogate() ? f.size - 1 : f.size; // never half a character
        appendVia([&](QByteArray &t) { appendJsonString(t, QStringView(s).left(n)); });
        break;
    }
    case FieldKind::Integer:
        written(writeJsonInt64(room(kJsonNumberRoom), v.toLongLong()));
        break;
    case FieldKind::Float:
        written(writeJsonDouble(room(kJsonNumberRoom), v.toDouble()));
        break;
    case FieldKind::DateTime: {
        QDate date;
        int ms = 0;
        wireDateOf(v, date, ms);
        written(writeWireDate(room(kDateRoom), date, ms));
        break;
    }
    case FieldKind::Boolean: {
        bool b = v.toBool();
        // toBool() would take "N" for true, as it does most non-empty text, so strings are
        // compared with the two true values instead.
        if (v.typeId() == QMetaType::QString)
            b = v.toString() == QLatin1String("S") || v.toString() == QLatin1String("1");
        put(b ? "true" : "false");
        break;
    }
    }
}

// One row: the columns taken from the query from cell(k, field), in turn,
// the others null.
template <typename Cell> void PacketWriter::addCells(Cell &&cell) {
    beginRow();
    // k advances only on columns with an expression: for expressions A, empty, B the cells are
    // query column 0, null and query column 1.
    int k = 0;
    const Column *columns = m_columns.constData();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (i)
            put(',');
        if (columns[i].expr.isEmpty())
            put("null");
        else
            cell(k++, columns[i].field);
    }
    endRow();
}

void PacketWriter::addQueryRow(const QSqlQuery &q) {
    addCells([&](int k, const PacketField &f) { writeValue(q.value(k), f); });
}

void PacketWriter::addEngineRow(const RowCursor &r) {
    addCells([&](int k, const PacketField &f) { writeCell(r, k, f); });
}

void PacketWriter::addRow(const QVariantList &values) {
    // Here columns without an expression need a value too. The check comes before beginRow, so a
    // wrong count leaves the text untouched.
    if (values.size() != m_columns.size())
        throw Error(
            QStringLiteral("Linha com %1 valores para %2 campos.").arg(values.size()).arg(m_columns.size()));
    beginRow();
    for (int i = 0; i < m_columns.size(); ++i) {
        if (i)
            put(',');
        writeValue(values[i], std::as_const(m_columns)[i].field);
    }
    endRow();
}

RemoteResult PacketWriter::result() {
    // Drops the spare room so that the closing brackets follow the last written byte.
    m_text.resize(m_used);
    m_text += "]}";
    return RemoteResult::fromRawJson(std::move(m_text));
}

RemoteResult writeRows(const QList<Column> &columns, QSqlQuery &q) {
    PacketWriter w(columns);
    while (q.next())
        w.addQueryRow(q);
    // next() returns false at the end and on a failed fetch alike; without this check a cut-off
    // result would go out as a complete packet.
    throwIfFetchFailed(q);
    return w.result();
}

bool addRows(CallContext &c, PacketWriter &w, const QString &sql, const QVariantList &values, int maxRows,
             bool keep) {
    // Counts all rows in w, including those added before this call, so maxRows limits the packet
    // and not this query.
    const auto full = [&] { return maxRows >= 0 && w.rowCount() >= maxRows; };
    if (Rows rows = c.rows(sql, values)) {
        while (rows->next()) {
            // Tested after next() has found a row, so true means one was really left over: with
            // maxRows 2, a third row gives true, while exactly two rows give false.
            if (full())
                return true;
            w.addEngineRow(*rows);
        }
        return false;
    }
    // Reached when c.rows() offers no cursor; keep matters only on this path.
    Statement q = c.run(sql, values, keep);
    while (q.next()) {
        if (full())
            return true;
        w.addQueryRow(q.query());
    }
    return false;
}

RemoteResult writeRows(CallContext &c, const QList<Column> &columns, const QString &sql, const QVariantList &values,
                       bool keep) {
    PacketWriter w(columns);
    // With -1 the limit is off and addRows cannot report rows left over, so its answer is ignored.
    addRows(c, w, sql, values, -1, keep);
    return w.result();
}

} // namespace est::appserver
