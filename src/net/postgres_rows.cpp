/*
 * Runs prepared SELECTs directly on a libpq connection and reads the text results cell by cell.
 * preparePostgres() numbers the placeholders, prepares the statement under the given name and asks
 * the server for its column and parameter types; a column type it cannot map makes it give the
 * statement up and return null. Otherwise a PostgresStatement repeats start(), next() and cell()
 * or value(), then finish(), for as many runs as needed. The connection is borrowed, so its
 * transaction state is checked before commands are sent. Server errors leave as exceptions
 * carrying the SQLSTATE.
 */
#include "net/engine_rows.h"
#include "net/statement_cache.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <limits>
#include <vector>

namespace est {

namespace {

// Type oids of pg_type.
enum : Oid {
    kBool = 16,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kTimestamp = 1114,
    kNumeric = 1700,
};

// How a cell's text is to be parsed; several oids share one kind. Numeric falls under Real, so
// digits beyond a double's precision are rounded.
enum class Kind : quint8 { Text, Integer, Real, Timestamp, Boolean };

// Leaves kind untouched when it returns false, which preparePostgres() takes as a reason to drop
// the whole statement.
bool kindOf(Oid type, Kind &kind) {
    switch (type) {
    case kName:
    case kText:
    case kBpchar:
    case kVarchar: kind = Kind::Text; return true;
    case kInt2:
    case kInt4:
    case kInt8: kind = Kind::Integer; return true;
    case kFloat4:
    case kFloat8:
    case kNumeric: kind = Kind::Real; return true;
    case kTimestamp: kind = Kind::Timestamp; return true;
    case kBool: kind = Kind::Boolean; return true;
    default: return false;
    }
}

QString sqlState(const PGresult *r) {
    const char *s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return s ? QString::fromLatin1(s) : QString();
}

// Takes ownership of r. A null r, which libpq gives when it cannot even build a result, falls back
// to the connection's own message. Both strings are copied out before PQclear, since libpq's
// pointers die with the result.
[[noreturn]] void fail(PGconn *conn, PGresult *r) {
    const QString code = sqlState(r);
    const QString text = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
    PQclear(r);
    throwSqlError(QSqlDriver::PostgreSQL, text, code);
}

// As the Qt driver reads numbers: NaN and the infinities by name.
double realOf(const char *p, std::size_t n, bool &ok) {
    double d = 0;
    const auto r = std::from_chars(p, p + n, d);
    // The whole text must be consumed: "12x" stops at the x and is not a number. A numeric too
    // large for a double, such as 1e400, also fails here, matches no name below and ends with ok
    // false.
    ok = r.ec == std::errc() && r.ptr == p + n;
    if (ok)
        return d;
    // qstricmp ignores n and reads to the terminating zero, which libpq puts after each text
    // value.
    if (qstricmp(p, "NaN") == 0)
        return ok = true, std::numeric_limits<double>::quiet_NaN();
    if (qstricmp(p, "Infinity") == 0)
        return ok = true, std::numeric_limits<double>::infinity();
    if (qstricmp(p, "-Infinity") == 0)
        return ok = true, -std::numeric_limits<double>::infinity();
    return 0;
}

class PostgresStatement : public EngineStatement {
public:
    PostgresStatement(PGconn *conn, QByteArray name, std::vector<Kind> kinds, std::vector<bool> timestampParams)
        : m_conn(conn), m_name(std::move(name)), m_kinds(std::move(kinds)), m_timestampParams(std::move(timestampParams)) {}
    // Frees the client's result only; the prepared statement stays on the server until release()
    // or the end of the session.
    ~PostgresStatement() override { PQclear(m_result); }

    bool running() const override { return m_result != nullptr; }

    bool release() override {
        // Not inside a failed transaction (it would refuse) nor while a result is read.
        const PGTransactionStatusType t = PQtransactionStatus(m_conn);
        if (t != PQTRANS_IDLE && t != PQTRANS_INTRANS)
            return false;
        finish();
        // The name goes unquoted, so PostgreSQL folds it to lower case; it must be a plain
        // lower-case identifier to match the name given to PQprepare.
        PQclear(PQexec(m_conn, ("DEALLOCATE " + m_name).constData()));
        return true;
    }

    // False means nothing was sent: the connection is busy or a value has no text form here that
    // is known to match the driver's. Any earlier result is already gone by then, along with the
    // views cell() gave into it.
    bool start(const QVariantList &values) override {
        finish();
        // A result of the driver's still being read (a forward-only query
        // not finished) holds the connection.
        if (PQtransactionStatus(m_conn) == PQTRANS_ACTIVE)
            return false;
        // Owns the bytes params points to, so it must outlive PQexecPrepared. Growing the list
        // would move the QByteArray handles, not their heap data.
        QList<QByteArray> texts;
        std::vector<const char *> params;
        texts.reserve(values.size());
        params.reserve(std::size_t(values.size()));
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            if (v.isNull()) {
                params.push_back(nullptr);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                // A variant can hold an invalid date without being null itself; it is sent as NULL
                // too.
                if (!dt.isValid()) {
                    params.push_back(nullptr);
                    continue;
                }
                if (!localTimestampParam(i))
                    return false;
                texts << localTimestampText(dt);
                break;
            }
            case QMetaType::QString: texts << v.toString().toUtf8(); break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt: texts << QByteArray::number(v.toLongLong()); break;
            // Shortest text that reads back as the same double: 0.1 goes as "0.1", not with
            // seventeen digits.
            case QMetaType::Double: texts << QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest); break;
            default: return false;
            }
            params.push_back(texts.last().constData());
        }
        PGresult *r = PQexecPrepared(m_conn, m_name.constData(), int(params.size()), params.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            fail(m_conn, r);
        // Cells are decoded by position in m_kinds, so a different column count would index past
        // it or misread. Only the count is compared. r is cleared by hand because m_result does
        // not own it yet.
        if (PQnfields(r) != int(m_kinds.size())) {
            PQclear(r);
            throwSqlError(QSqlDriver::PostgreSQL, QStringLiteral("colunas do resultado mudaram"), QString());
        }
        m_result = r;
        m_rows = PQntuples(r);
        m_row = -1;
        return true;
    }

    // With two rows m_row goes from -1 to 0, 1, then 2, where it answers false. cell() and value()
    // need a preceding true. The full result is already in client memory, so stepping cannot fail.
    bool next() override { return m_result && ++m_row < m_rows; }

    int columnCount() const override { return int(m_kinds.size()); }

    EngineCell cell(int i) const override {
        EngineCell c;
        if (PQgetisnull(m_result, m_row, i))
            return c;
        const char *p = PQgetvalue(m_result, m_row, i);
        const std::size_t n = std::size_t(PQgetlength(m_result, m_row, i));
        switch (m_kinds[std::size_t(i)]) {
        case Kind::Text:
            c.type = EngineCell::Type::Text;
            // Points into m_result without copying, so it holds until finish() or the next
            // start().
            c.bytes = std::string_view(p, n);
            break;
        case Kind::Integer: {
            const auto r = std::from_chars(p, p + n, c.integer);
            // Text that does not parse is reported as Null rather than thrown, as for Real below.
            c.type = r.ec == std::errc() ? EngineCell::Type::Integer : EngineCell::Type::Null;
            break;
        }
        case Kind::Real: {
            bool ok = false;
            c.real = realOf(p, n, ok);
            c.type = ok ? EngineCell::Type::Real : EngineCell::Type::Null;
            break;
        }
        case Kind::Timestamp:
            c.type = EngineCell::Type::Timestamp;
            c.bytes = std::string_view(p, n);
            break;
        case Kind::Boolean:
            c.type = EngineCell::Type::Boolean;
            c.integer = p[0] == 't';
            break;
        }
        return c;
    }

    // As QPSQL reads it.
    QVariant value(int i) const override {
        const Kind kind = m_kinds[std::size_t(i)];
        if (PQgetisnull(m_result, m_row, i)) {
            // A null keeps its column's type, so a caller can still tell a null date from a null
            // string.
            switch (kind) {
            case Kind::Text: return QVariant(QMetaType::fromType<QString>());
            case Kind::Integer: return QVariant(QMetaType::fromType<qlonglong>());
            case Kind::Real: return QVariant(QMetaType::fromType<double>());
            case Kind::Timestamp: return QVariant(QMetaType::fromType<QDateTime>());
            case Kind::Boolean: return QVariant(QMetaType::fromType<bool>());
            }
        }
        const char *p = PQgetvalue(m_result, m_row, i);
        const int n = PQgetlength(m_result, m_row, i);
        switch (kind) {
        case Kind::Text: return QString::fromUtf8(p, n);
        // fromRawData wraps libpq's buffer without a copy, which is fine as the array is gone
        // before the result is.
        case Kind::Integer: return QByteArray::fromRawData(p, n).toLongLong();
        case Kind::Real: {
            bool ok = false;
            const double d = realOf(p, std::size_t(n), ok);
            return ok ? QVariant(d) : QVariant();
        }
        case Kind::Timestamp: return QDateTime::fromString(QString::fromLatin1(p, n), Qt::ISODate);
        case Kind::Boolean: return QVariant(p[0] == 't');
        }
        return {};
    }

    // Can be called repeatedly, or with no run open: PQclear accepts null, and the counters return
    // to the state before the first row.
    void finish() override {
        PQclear(m_result);
        m_result = nullptr;
        m_rows = 0;
        m_row = -1;
    }

private:
    // QPSQL sends a date as its instant, which the session turns into its own
    // zone's wall time: the same text when that zone is this process's and the
    // parameter a timestamp without zone.
    bool localTimestampParam(qsizetype i) const {
        if (std::size_t(i) >= m_timestampParams.size() || !m_timestampParams[std::size_t(i)])
            return false;
        // The process's zone is looked up once, but the session's on each call, because SET
        // TimeZone can change it between runs. Names are compared as text, so two aliases of one
        // zone count as different and start() declines.
        static const QByteArray systemZone = QTimeZone::systemTimeZoneId();
        const char *zone = PQparameterStatus(m_conn, "TimeZone");
        return zone && !systemZone.isEmpty() && systemZone == zone;
    }

    static QByteArray localTimestampText(const QDateTime &dt) {
        // In a process three hours behind UTC, 17:00 UTC becomes "14:00:00.000" after its date,
        // with no offset written.
        return dt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    }

    PGconn *m_conn;
    QByteArray m_name;
    std::vector<Kind> m_kinds;
    // One flag per placeholder, from the type the server inferred when preparing.
    std::vector<bool> m_timestampParams;
    PGresult *m_result = nullptr;
    int m_rows = 0;
    int m_row = -1;
};

} // namespace

// Turns "a = ? and b = '?' and c = ?" into "a = $1 and b = '?' and c = $2". A doubled quote inside
// a literal closes and reopens it, so the state comes out right without a special case.
QByteArray numberedPlaceholders(const QString &sql) {
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    for (const QChar ch : sql) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += ch;
    }
    return out.toUtf8();
}

// Returns null when the connection is busy or a column has an unmapped type, and throws when the
// server rejects the text. The connection must outlive the returned statement.
std::unique_ptr<EngineStatement> preparePostgres(PGconn *conn, const QString &sql, const QByteArray &name) {
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return nullptr;
    // No parameter types are given, so the server infers them; the describe below reads them back.
    PGresult *r = PQprepare(conn, name.constData(), numberedPlaceholders(sql).constData(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        fail(conn, r);
    PQclear(r);
    r = PQdescribePrepared(conn, name.constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        fail(conn, r);
    std::vector<Kind> kinds(std::size_t(PQnfields(r)));
    bool raw = true;
    // Stops at the first unmapped column, since one is enough to rule out the statement.
    for (int i = 0; i < PQnfields(r) && raw; ++i)
        raw = kindOf(PQftype(r, i), kinds[std::size_t(i)]);
    std::vector<bool> timestampParams(std::size_t(PQnparams(r)));
    for (int i = 0; i < PQnparams(r); ++i)
        timestampParams[std::size_t(i)] = PQparamtype(r, i) == kTimestamp;
    PQclear(r);
    if (!raw) {
        // Not read raw: the name goes, the driver runs the text instead.
        PQclear(PQexec(conn, ("DEALLOCATE " + name).constData()));
        return nullptr;
    }
    return std::make_unique<PostgresStatement>(conn, name, std::move(kinds), std::move(timestampParams));
}

} // namespace est
