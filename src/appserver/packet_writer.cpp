#include "appserver/packet_writer.h"

#include "net/dispatcher.h"
#include "net/framing.h"
#include "net/statement_cache.h"

#include "data/errors.h"
#include "data/json_text.h"
#include "data/packet_text.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <cstring>

namespace est::appserver {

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

void PacketWriter::beginRow() {
    if (m_rows++)
        m_text += ',';
    m_text += '[';
}

void PacketWriter::endRow() {
    m_text += ']';
    if (m_text.size() > kMaxFrameSize)
        throw FrameTooLarge(m_text.size());
}

namespace {

void put2(char *p, int v) {
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
}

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
    if (!dt.isValid()) {
        const QDate d = v.toDate();
        if (!d.isValid())
            throw Error(QStringLiteral("Data inválida no banco de dados."));
        dt = QDateTime(d, QTime(0, 0));
    }
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toLocalTime();
    appendWireDate(out, dt.date(), dt.time().msecsSinceStartOfDay());
}

} // namespace

namespace {

// Room for n more bytes at the end of out: answers where to write them;
// settle() then cuts out to what was written.
char *tail(QByteArray &out, qsizetype n) {
    const qsizetype at = out.size();
    if (out.capacity() < at + n)
        out.reserve(std::max(at + n, 2 * out.capacity()));
    out.resize(at + n);
    return out.data() + at;
}

void settle(QByteArray &out, const char *end) { out.resize(qsizetype(end - out.constData())); }

// Well-formed UTF-8 text as a JSON string, cut to its first `units` UTF-16
// units (none: whole) and never inside a character; the same text
// appendJsonString writes. False, with nothing written, when the text is not
// well-formed UTF-8.
bool appendUtf8Cut(QByteArray &out, std::string_view s, qsizetype units) {
    static const char hex[] = "0123456789abcdef";
    const qsizetype start = out.size();
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const qsizetype n = qsizetype(s.size());
    const bool cut = units > 0;
    // Each byte and each unit kept writes at most 6 bytes (an escape).
    char *w = tail(out, 6 * (cut ? std::min(n, units) : n) + 2);
    *w++ = '"';
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (cut && units-- == 0)
                break;
            ++i;
            if (b >= 0x20 && b != '"' && b != '\\') {
                *w++ = char(b);
                continue;
            }
            *w++ = '\\';
            switch (b) {
            case '"': *w++ = '"'; break;
            case '\\': *w++ = '\\'; break;
            case '\n': *w++ = 'n'; break;
            case '\r': *w++ = 'r'; break;
            case '\t': *w++ = 't'; break;
            case '\b': *w++ = 'b'; break;
            case '\f': *w++ = 'f'; break;
            default:
                *w++ = 'u';
                *w++ = '0';
                *w++ = '0';
                *w++ = hex[b >> 4];
                *w++ = hex[b & 15];
            }
            continue;
        }
        const auto cont = [&](qsizetype k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
        qsizetype len = 0;
        if (b >= 0xC2 && b <= 0xDF && cont(1))
            len = 2;
        else if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2) && !(b == 0xE0 && p[i + 1] < 0xA0) &&
                 !(b == 0xED && p[i + 1] > 0x9F))
            len = 3;
        else if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3) && !(b == 0xF0 && p[i + 1] < 0x90) &&
                 !(b == 0xF4 && p[i + 1] > 0x8F))
            len = 4;
        if (len == 0) {
            out.resize(start);
            return false;
        }
        const qsizetype need = len == 4 ? 2 : 1; // UTF-16 units
        if (cut) {
            if (units < need)
                break;
            units -= need;
        }
        for (qsizetype k = 0; k < len; ++k)
            *w++ = char(p[i + k]);
        i += len;
    }
    *w++ = '"';
    settle(out, w);
    return true;
}

// A date text SQLite keeps, as parseWireDate takes it, written as the wire's
// "YYYY-MM-DDTHH:MM:SS.mmm": the same digits, parsed or not.
void appendStoredDate(QByteArray &out, std::string_view s) {
    char *w = tail(out, 25);
    *w++ = '"';
    std::memcpy(w, s.data(), 10);
    w[10] = 'T';
    std::memcpy(w + 11, s.size() > 10 ? s.data() + 11 : "00:00:00", 8);
    std::memcpy(w + 19, s.size() > 19 ? s.data() + 19 : ".000", 4);
    w[23] = '"';
    settle(out, w + 24);
}

// PostgreSQL's text of a timestamp, "YYYY-MM-DD HH:MM:SS" with up to six
// decimals: the day and the milliseconds, when they are exact.
bool parsePgTimestamp(std::string_view s, QDate &date, int &ms) {
    if (s.size() < 19 || !parseWireDate(s.data(), 19, date, ms))
        return false;
    if (s.size() == 19)
        return true;
    if (s[19] != '.' || s.size() > 23)
        return false; // finer than a millisecond: the driver's own rounding decides
    int frac = 0, digits = 0;
    for (std::size_t i = 20; i < s.size(); ++i, ++digits) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        frac = frac * 10 + (s[i] - '0');
    }
    if (digits == 0)
        return false;
    for (; digits < 3; ++digits)
        frac *= 10;
    ms += frac;
    return true;
}

// Local time is the time read where the zone never changes its offset; elsewhere
// a stored time may fall in a clock change, and the driver's conversion decides.
bool fixedLocalZone() {
    static const bool fixed = [] {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        if (zone.hasDaylightTime())
            return false;
        const int offset = zone.offsetFromUtc(QDateTime::currentDateTimeUtc());
        const QTimeZone utc = QTimeZone::utc();
        const auto changes =
            zone.transitions(QDateTime(QDate(1, 1, 1), QTime(0, 0), utc), QDateTime(QDate(9999, 12, 31), QTime(0, 0), utc));
        return std::all_of(changes.begin(), changes.end(),
                           [offset](const QTimeZone::OffsetData &t) { return t.offsetFromUtc == offset; });
    }();
    return fixed;
}

} // namespace

void PacketWriter::writeCell(const RowCursor &r, int column, const PacketField &f) {
    using T = EngineCell::Type;
    const EngineCell c = r.cell(column);
    if (c.type == T::Null) {
        m_text += "null";
        return;
    }
    switch (f.kind) {
    case FieldKind::String:
        if (c.type == T::Text && appendUtf8Cut(m_text, c.bytes, f.size))
            return;
        break;
    case FieldKind::Integer:
        if (c.type == T::Integer) {
            appendJsonInt64(m_text, c.integer);
            return;
        }
        break;
    case FieldKind::Float:
        if (c.type == T::Real || c.type == T::Integer) {
            appendJsonDouble(m_text, c.type == T::Real ? c.real : double(c.integer));
            return;
        }
        break;
    case FieldKind::DateTime: {
        QDate date;
        int ms = 0;
        if (c.type == T::Text && parseWireDate(c.bytes.data(), c.bytes.size(), date, ms)) {
            appendStoredDate(m_text, c.bytes);
            return;
        }
        if (c.type == T::Timestamp && fixedLocalZone() && parsePgTimestamp(c.bytes, date, ms)) {
            appendWireDate(m_text, date, ms);
            return;
        }
        break;
    }
    case FieldKind::Boolean:
        if (c.type == T::Text) {
            m_text += c.bytes == "S" || c.bytes == "1" ? "true" : "false";
            return;
        }
        if (c.type == T::Integer || c.type == T::Boolean) {
            m_text += c.integer != 0 ? "true" : "false";
            return;
        }
        break;
    }
    // Anything else exactly as the driver's value converts.
    writeValue(r.value(column), f);
}

void PacketWriter::writeValue(const QVariant &v, const PacketField &f) {
    if (v.isNull()) {
        m_text += "null";
        return;
    }
    switch (f.kind) {
    case FieldKind::String: {
        const QString s = v.toString();
        qsizetype n = s.size();
        if (f.size > 0 && n > f.size)
            n = s.at(f.size - 1).isHighSurrogate() ? f.size - 1 : f.size; // never half a character
        appendJsonString(m_text, QStringView(s).left(n));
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
        if (v.typeId() == QMetaType::QString)
            b = v.toString() == QLatin1String("S") || v.toString() == QLatin1String("1");
        m_text += b ? "true" : "false";
        break;
    }
    }
}

void PacketWriter::addQueryRow(const QSqlQuery &q) {
    beginRow();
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
    endRow();
}

void PacketWriter::addEngineRow(const RowCursor &r) {
    beginRow();
    int k = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (i)
            m_text += ',';
        const Column &c = m_columns[i];
        if (c.expr.isEmpty())
            m_text += "null";
        else
            writeCell(r, k++, c.field);
    }
    endRow();
}

void PacketWriter::addRow(const QVariantList &values) {
    if (values.size() != m_columns.size())
        throw Error(
            QStringLiteral("Linha com %1 valores para %2 campos.").arg(values.size()).arg(m_columns.size()));
    beginRow();
    for (int i = 0; i < m_columns.size(); ++i) {
        if (i)
            m_text += ',';
        writeValue(values[i], m_columns[i].field);
    }
    endRow();
}

RemoteResult PacketWriter::result() {
    m_text += "]}";
    return RemoteResult::fromRawJson(std::move(m_text));
}

RemoteResult writeRows(const QList<Column> &columns, QSqlQuery &q) {
    PacketWriter w(columns);
    while (q.next())
        w.addQueryRow(q);
    throwIfFetchFailed(q);
    return w.result();
}

bool addRows(CallContext &c, PacketWriter &w, const QString &sql, const QVariantList &values, int maxRows,
             bool keep) {
    const auto full = [&] { return maxRows >= 0 && w.rowCount() >= maxRows; };
    if (Rows rows = c.rows(sql, values)) {
        while (rows->next()) {
            if (full())
                return true;
            w.addEngineRow(*rows);
        }
        return false;
    }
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
    addRows(c, w, sql, values, -1, keep);
    return w.result();
}

} // namespace est::appserver
