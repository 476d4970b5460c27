/*
 * Describes the columns of an executed query and converts its values to the packet kinds. The
 * constructor of ResultColumns prefers the type SQLite declares for a column and falls back on the
 * driver's metatype, which is the route for the other engines. value then passes each cell through
 * toKind with the kind found there, and row and readPacket build on value. The column description
 * is made once per query, so it must be used with the query it was built from.
 */
#include "sql_columns.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace est {

namespace {

// SQLite reports the declared type of a table column; the driver maps only a
// few of them, so dates would read as text without this.
bool kindFromDeclared(const QString &declared, PacketField &f) {
    // An empty text means that no type was declared, as for an expression or on another engine.
    // False then leaves f unchanged, and the caller turns to the metatype.
    const QString t = declared.toUpper();
    if (t.isEmpty())
        return false;
    static const QRegularExpression sizeRe(QStringLiteral("\\((\\d+)"));
    // The tests look for parts of the name, and the first match wins: VARCHAR(30) gives String
    // with size 30, TEXT gives String with size 0, and DECIMAL(10,2) gives Float without a size.
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT"))) {
        f.kind = FieldKind::String;
        const auto m = sizeRe.match(t);
        f.size = m.hasMatch() ? m.captured(1).toInt() : 0;
    } else if (t.contains(QLatin1String("TIMESTAMP")) || t.contains(QLatin1String("DATE"))) {
        f.kind = FieldKind::DateTime;
    } else if (t.contains(QLatin1String("DOUBLE")) || t.contains(QLatin1String("FLOAT")) ||
               t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("NUMERIC")) ||
               t.contains(QLatin1String("DECIMAL"))) {
        f.kind = FieldKind::Float;
    } else if (t.contains(QLatin1String("INT"))) {
        f.kind = FieldKind::Integer;
    } else if (t.contains(QLatin1String("BOOL"))) {
        f.kind = FieldKind::Boolean;
    } else {
        return false;
    }
    return true;
}

FieldKind kindFromMeta(QMetaType type) {
    switch (type.id()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FieldKind::DateTime;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Float;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldKind::Integer;
    case QMetaType::Bool:
        return FieldKind::Boolean;
    default:
        // Types with no case of their own, such as times and byte arrays, are treated as text.
        return FieldKind::String;
    }
}

// "yyyy-MM-ddTHH:mm:ss[.zzz]" or "yyyy-MM-dd", as QSQLITE stores a bound
// QDateTime; read by hand because the general parser dominates large reads.
QDateTime parseIsoDateTime(const QString &s) {
    const qsizetype n = s.size();
    // The length is settled before any character is read, so the fixed positions below stay inside
    // the text.
    if (n != 10 && n != 19 && n != 23)
        return {};
    auto num = [&](int from, int len, bool *ok) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            const int d = s[i].unicode() - '0';
            // A character that is no digit clears ok but does not stop the loop; the number is
            // then thrown away with the whole result.
            if (d < 0 || d > 9)
                *ok = false;
            v = v * 10 + d;
        }
        return v;
    };
    bool ok = s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-');
    const QDate date(num(0, 4, &ok), num(5, 2, &ok), num(8, 2, &ok));
    QTime time(0, 0);
    if (n > 10) {
        ok = ok && (s[10] == QLatin1Char('T') || s[10] == QLatin1Char(' ')) && s[13] == QLatin1Char(':') &&
             s[16] == QLatin1Char(':');
        // "2024-05-01T10:20:30.125" has 23 characters, so 125 is read from position 20; the point
        // at position 19 is checked on the next line.
        time = QTime(num(11, 2, &ok), num(14, 2, &ok), num(17, 2, &ok), n == 23 ? num(20, 3, &ok) : 0);
        ok = ok && (n == 19 || s[19] == QLatin1Char('.'));
    }
    // QDate and QTime reject numbers that are digits but no real date or time, such as February
    // 30.
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    // Without a time zone in the text, the result is in local time.
    return QDateTime(date, time);
}

// Gets the driver's own statement out of the query, which still owns it: the pointer must not be
// finalized or outlive the query. On another driver the handle has another type name, and null
// sends the caller to the metatypes.
sqlite3_stmt *sqliteStatement(const QSqlQuery &q) {
    const QSqlResult *r = q.result();
    if (!r)
        return nullptr;
    const QVariant h = r->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(h.constData());
}

} // namespace

ResultColumns::ResultColumns(const QSqlQuery &query) {
    const QSqlRecord rec = query.record();
    sqlite3_stmt *stmt = sqliteStatement(query);
    // Firebird gives text lengths in bytes; our connections speak UTF8, four
    // bytes a character at most.
    const bool bytesPerChar4 = query.driver() && query.driver()->dbmsType() == QSqlDriver::Interbase;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField qf = rec.field(i);
        PacketField f;
        f.name = qf.name().toUpper();
        // SQLite gives a declared type only for a column taken straight from a table; for an
        // expression such as COUNT(*) it returns null.
        const char *declared = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
        if (!kindFromDeclared(declared ? QString::fromUtf8(declared) : QString(), f)) {
            f.kind = kindFromMeta(qf.metaType());
            // On Firebird a reported length of 120 bytes becomes a size of 30 characters; a length
            // of zero or less leaves the size at its default.
            if (f.kind == FieldKind::String && qf.length() > 0)
                f.size = bytesPerChar4 ? qf.length() / 4 : qf.length();
        }
        m_fields.append(f);
    }
}

int ResultColumns::indexOf(const QString &name) const {
    // With two columns of the same name, the first one is found.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant toKind(const QVariant &v, FieldKind kind) {
    // The null returned here has no type; code that binds a null with its type uses nullOf
    // instead.
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (kind) {
    case FieldKind::String:
        return v.toString();
    case FieldKind::Integer:
        return v.toLongLong();
    case FieldKind::Float:
        return v.toDouble();
    case FieldKind::Boolean:
        // Flags kept as text need their own test, because QVariant would read "N" as true. Here
        // "S", "T", "1" and "TRUE" are true in either letter case, and other text, the empty one
        // included, is false.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toUpper();
            return s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("1") ||
                   s == QLatin1String("TRUE");
        }
        return v.toBool();
    case FieldKind::DateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime();
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().startOfDay();
        const QString s = v.toString();
        // The quick parser handles the usual three lengths. Other forms, such as a text ending in
        // "Z", go on to the slower Qt formats, tried until one gives a valid date.
        QDateTime d = parseIsoDateTime(s);
        if (!d.isValid())
            d = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Text that no format can read becomes null rather than an invalid date.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    }
    return v;
}

QVariant nullOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::String:
        return QVariant(QMetaType::fromType<QString>());
    case FieldKind::Integer:
        return QVariant(QMetaType::fromType<qlonglong>());
    case FieldKind::Float:
        return QVariant(QMetaType::fromType<double>());
    case FieldKind::Boolean:
        return QVariant(QMetaType::fromType<bool>());
    case FieldKind::DateTime:
        return QVariant(QMetaType::fromType<QDateTime>());
    }
    return QVariant();
}

QVariant ResultColumns::value(const QSqlQuery &query, int i) const {
    // i is not checked, so it must lie between 0 and count() - 1.
    return toKind(query.value(i), m_fields[i].kind);
}

Row ResultColumns::row(const QSqlQuery &query) const {
    Row r;
    r.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        r.append(value(query, i));
    return r;
}

Packet readPacket(QSqlQuery &query) {
    // The columns are read before the first next(), so a query without rows still gives a packet
    // with its fields.
    const ResultColumns cols(query);
    Packet p;
    p.fields = cols.fields();
    while (query.next())
        p.rows.append(cols.row(query));
    return p;
}

} // namespace est
