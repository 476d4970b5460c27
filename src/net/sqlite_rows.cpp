/*
 * Runs one prepared SQLite statement directly through the sqlite3 C API and gives out its rows
 * cell by cell. prepareSqlite compiles the text and passes the handle to a statement object, which
 * is started with values, stepped with next until that returns false, then finished and ready to
 * start again. Engine errors leave as exceptions through throwSqlError, whereas a value of a type
 * not bound here makes start return false, so the caller can take another path.
 */
#include "net/engine_rows.h"
#include "net/statement_cache.h"

#include <QDateTime>
#include <QSqlDriver>
#include <sqlite3.h>

namespace est {

namespace {

// sqlite3 keeps the message and code of the latest failed call on the connection, so call this
// before another call on db replaces them. The code travels as decimal text, such as "2067", the
// form uniqueViolation and isConflict expect.
[[noreturn]] void fail(sqlite3 *db) {
    throwSqlError(QSqlDriver::SQLite, QString::fromUtf8(sqlite3_errmsg(db)),
                  QString::number(sqlite3_extended_errcode(db)));
}

class SqliteStatement : public EngineStatement {
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt), m_columns(sqlite3_column_count(stmt)) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    bool start(const QVariantList &values) override {
        // Cleared first, so a start that throws or returns false leaves the statement idle and
        // open to eviction by the cache.
        m_running = false;
        // A stepped statement refuses new bindings until it is reset. Reset keeps the old
        // bindings, hence the separate clear: a parameter given no value now reads as NULL, not as
        // the previous call's value.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            int rc;
            if (v.isNull()) {
                // Parameters count from 1, so values[0] goes to parameter 1. Testing for null
                // before the type lets a null of an otherwise unsupported type bind too.
                rc = sqlite3_bind_null(m_stmt, i + 1);
            } else {
                switch (v.typeId()) {
                case QMetaType::QString: {
                    const QByteArray text = v.toString().toUtf8();
                    // SQLITE_TRANSIENT makes sqlite3 copy the bytes, which is needed because text
                    // is destroyed at the end of this case, before the first step.
                    rc = sqlite3_bind_text(m_stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::Int:
                case QMetaType::Bool:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                    rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                    break;
                case QMetaType::Double:
                    rc = sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
                    break;
                case QMetaType::QDateTime: {
                    // As QSQLITE binds it: ISO text with milliseconds, null when invalid.
                    const QDateTime dt = v.toDateTime();
                    if (!dt.isValid()) {
                        rc = sqlite3_bind_null(m_stmt, i + 1);
                        break;
                    }
                    const QByteArray text = dt.toString(Qt::ISODateWithMs).toLatin1();
                    rc = sqlite3_bind_text(m_stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                default:
                    // Values before this one may already be bound, but nothing has been stepped,
                    // and the next start clears them.
                    return false;
                }
            }
            // More values than placeholders also end here, as sqlite3 reports an index out of
            // range.
            if (rc != SQLITE_OK)
                fail(m_db);
        }
        m_running = true;
        return true;
    }

    bool running() const override { return m_running; }

    bool next() override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail(m_db);
    }

    int columnCount() const override { return m_columns; }

    // Through the cell's value: one call into the statement per cell rather
    // than one per question. The value is read here only, in its own type,
    // on the one thread that steps the statement.
    EngineCell cell(int i) const override {
        EngineCell c;
        sqlite3_value *v = sqlite3_column_value(m_stmt, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            c.type = EngineCell::Type::Integer;
            c.integer = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            c.type = EngineCell::Type::Real;
            c.real = sqlite3_value_double(v);
            break;
        case SQLITE_TEXT:
            c.type = EngineCell::Type::Text;
            // The view points into memory owned by sqlite3 and is valid until the next step, reset
            // or finalize; a caller that needs the text longer must copy it.
            c.bytes = std::string_view(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                       std::size_t(sqlite3_value_bytes(v)));
            break;
        case SQLITE_BLOB: {
            c.type = EngineCell::Type::Blob;
            const void *p = sqlite3_value_blob(v);
            // sqlite3 returns a null pointer for a zero-length blob, which becomes an empty view.
            c.bytes = std::string_view(static_cast<const char *>(p), p ? std::size_t(sqlite3_value_bytes(v)) : 0);
            break;
        }
        default:
            break;
        }
        return c;
    }

    // As QSQLITE reads it: text through the engine's UTF-16 form.
    QVariant value(int i) const override {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, i));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, i)),
                                       sqlite3_column_bytes(m_stmt, i)));
        default:
            // The size comes in bytes, so 10 bytes make 5 QChars. The QString copies them and
            // outlives the row.
            return QVariant(QString(static_cast<const QChar *>(sqlite3_column_text16(m_stmt, i)),
                                    sqlite3_column_bytes16(m_stmt, i) / qsizetype(sizeof(QChar))));
        }
    }

    void finish() override {
        // Ends the read that a partly stepped statement would keep open, while the compiled form
        // stays for the next start. The result of reset repeats an error next has already thrown,
        // so it is ignored.
        sqlite3_reset(m_stmt);
        m_running = false;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
    int m_columns;
    bool m_running = false;
};

} // namespace

std::unique_ptr<EngineStatement> prepareSqlite(sqlite3 *db, const QString &sql) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK) {
        // After a failed prepare stmt is null and finalizing null does nothing, so the error is
        // still there for fail to read.
        sqlite3_finalize(stmt);
        fail(db);
    }
    return std::make_unique<SqliteStatement>(db, stmt);
}

} // namespace est
