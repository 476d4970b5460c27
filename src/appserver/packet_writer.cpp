/*
 * Builds a packet's JSON as one growing byte array. The constructor writes the field list and
 * opens the rows array, each added row appends to it, and closing the array hands the text over as
 * the result. The same column list drives the SELECT and the writer, which keeps query positions
 * and fields in step.
 */
#include "appserver/packet_writer.h"

#include "net/statement_cache.h"

#include "data/errors.h"
#include "data/json_text.h"
#include "data/packet_text.h"

#include <QSqlQuery>
#include <QStringList>

namespace est::appserver {

// Columns without an expression are left out of the SELECT, so query positions can be lower than
// column positions; addQueryRow counts the same way.
QString selectList(const QList<Column> &columns) {
    QStringList parts;
    for (const Column &c : columns)
        if (!c.expr.isEmpty())
            parts << QStringLiteral("%1 AS %2").arg(c.expr, c.field.name);
    return parts.join(QStringLiteral(", "));
}

PacketWriter::PacketWriter(const QList<Column> &columns) : m_columns(columns) {
    m_text.reserve(4096);
    m_text += "{\"fields\":[";
    for (int i = 0; i < m_columns.size(); ++i) {
        const PacketField &f = m_columns[i].field;
        if (i)
            m_text += ',';
        m_text += "{\"name\":";
        appendJsonString(m_text, QStringView(f.name));
        m_text += ",\"type\":";
        appendJsonString(m_text, QStringView(fieldKindName(f.kind)));
        if (f.kind == FieldKind::String && f.size > 0) {
            m_text += ",\"size\":";
            appendJsonInt64(m_text, f.size);
        }
        m_text += '}';
    }
    m_text += "],\"rows\":[";
}

// Puts a comma before every row except the first and counts the row.
void PacketWriter::beginRow() {
    if (m_rows++)
        m_text += ',';
}

namespace {

void put2(char *p, int v) {
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
}

// Fills a fixed buffer of 25 characters, the two quotes included, with no format call per value.
// ms counts from midnight: 47105250 becomes 13:05:05.250.
void appendWireDate(QByteArray &out, const QDate &date, int ms) {
    char b[25];
    const int y = date.year();
    b[0] = '"';
    b[1] = char('0' + (y / 1000) % 10);
    b[2] = char('0' + (y / 100) % 10);
    b[3] = char('0' + (y / 10) % 10);
    b[4] = char('0' + y % 10);
    b[5] = '-';
    put2(b + 6, date.month());
    b[8] = '-';
    put2(b + 9, date.day());
    b[11] = 'T';
    const int secs = ms / 1000;
    put2(b + 12, secs / 3600);
    b[14] = ':';
    put2(b + 15, (secs / 60) % 60);
    b[17] = ':';
    put2(b + 18, secs % 60);
    b[20] = '.';
    const int milli = ms % 1000;
    b[21] = char('0' + milli / 100);
    b[22] = char('0' + (milli / 10) % 10);
    b[23] = char('0' + milli % 10);
    b[24] = '"';
    out.append(b, 25);
}

// Text is tried in the wire format first and then as general ISO text; a value neither can read
// throws instead of going out as null.
void appendDate(QByteArray &out, const QVariant &v) {
    if (v.typeId() == QMetaType::QString) {
        // SQLite keeps timestamps as ISO text.
        const QByteArray text = v.toString().toLatin1();
        QDate date;
        int ms = 0;
        if (!parseWireDate(text.constData(), size_t(text.size()), date, ms)) {
            const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
            if (!dt.isValid())
                throw Error(QStringLiteral("Data inválida no banco de dados: '%1'").arg(v.toString()));
            date = dt.date();
            ms = dt.time().msecsSinceStartOfDay();
        }
        appendWireDate(out, date, ms);
        return;
    }
    QDateTime dt = v.toDateTime();
    // A value that is only a date is sent as midnight of that day.
    if (!dt.isValid()) {
        const QDate d = v.toDate();
        if (!d.isValid())
            throw Error(QStringLiteral("Data inválida no banco de dados."));
        dt = QDateTime(d, QTime(0, 0));
    }
    // The wire text carries no time zone, so times in another zone are turned into local time
    // first.
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toLocalTime();
    appendWireDate(out, dt.date(), dt.time().msecsSinceStartOfDay());
}

} // namespace

void PacketWriter::writeValue(const QVariant &v, const PacketField &f) {
    if (v.isNull()) {
        m_text += "null";
        return;
    }
    switch (f.kind) {
    case FieldKind::String: {
        const QString s = v.toString();
        // Only a size above 0 cuts: with size 4, ABCDE goes out as ABCD.
        appendJsonString(m_text,
                         f.size > 0 && s.size() > f.size ? QStringView(s).left(f.size) : QStringView(s));
        break;
    }
    case FieldKind::Integer:
        appendJsonInt64(m_text, v.toLongLong());
        break;
    case FieldKind::Float:
        appendJsonDouble(m_text, v.toDouble());
        break;
    case FieldKind::DateTime:
        appendDate(m_text, v);
        break;
    case FieldKind::Boolean: {
        bool b = v.toBool();
        // QVariant would take nearly any non-empty text, even "N", as true, so for text only "S"
        // and "1" count.
        if (v.typeId() == QMetaType::QString)
            b = v.toString() == QLatin1String("S") || v.toString() == QLatin1String("1");
        m_text += b ? "true" : "false";
        break;
    }
    }
}

// k moves on only for columns with an expression. With expressions A, none, B the row is value 0,
// null, value 1.
void PacketWriter::addQueryRow(const QSqlQuery &q) {
    beginRow();
    m_text += '[';
    int k = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (i)
            m_text += ',';
        const Column &c = m_columns[i];
        if (c.expr.isEmpty())
            m_text += "null";
        else
            writeValue(q.value(k++), c.field);
    }
    m_text += ']';
}

void PacketWriter::addRow(const QVariantList &values) {
    // Checked before anything is written, so a wrong count leaves the text as it was.
    if (values.size() != m_columns.size())
        throw Error(
            QStringLiteral("Linha com %1 valores para %2 campos.").arg(values.size()).arg(m_columns.size()));
    beginRow();
    m_text += '[';
    for (int i = 0; i < m_columns.size(); ++i) {
        if (i)
            m_text += ',';
        writeValue(values[i], m_columns[i].field);
    }
    m_text += ']';
}

RemoteResult PacketWriter::result() {
    m_text += "]}";
    return RemoteResult::fromRawJson(std::move(m_text));
}

RemoteResult writeRows(const QList<Column> &columns, QSqlQuery &q) {
    PacketWriter w(columns);
    while (q.next())
        w.addQueryRow(q);
    // next() returns false at the end and on an error alike. Without this check, a fetch that
    // broke off halfway would be sent as a complete answer.
    throwIfFetchFailed(q);
    return w.result();
}

} // namespace est::appserver
