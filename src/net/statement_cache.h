#pragma once
// Prepared statements of one server connection, kept from call to call:
// preparing is most of the cost of a small read.
//
//   Statement q = cache.run(sql, {branch, number});   // throws Error
//   while (q.next()) ... q.value(0) ...
//   // q is finished (its cursor closed) when it goes out of scope
//
// Statements whose text is built per call (varying lists) should pass
// keep = false to run(), so the cache does not grow without bound; rows()
// keeps every text, dropping the least recently used idle statement when
// full. Firebird's driver ties a prepared statement to the transaction it
// was prepared in, so there every statement is prepared afresh.
#include "data/errors.h"
#include "net/row_cursor.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace est {

// A failed statement, with the driver's own error code.
class SqlError : public Error {
public:
    SqlError(QString message, QString nativeCode) : Error(std::move(message)), m_code(std::move(nativeCode)) {}
    const QString &nativeCode() const { return m_code; }
    // A duplicate of a primary or unique key (the code of each engine).
    bool uniqueViolation() const;

private:
    QString m_code;
};

// A statement that lost against a concurrent transaction (a lock conflict,
// a deadlock, a serialization failure, a busy SQLite file): the whole call
// may run again in a new transaction. The dispatcher does so.
class TransactionConflict : public SqlError {
public:
    using SqlError::SqlError;
};

// After a loop over QSqlQuery::next(): throws SqlError when the loop ended
// on a failed fetch rather than on the last row.
void throwIfFetchFailed(const QSqlQuery &q);

// Throws TransactionConflict when the engine's code (or text) names a
// concurrent transaction as the cause, SqlError otherwise.
[[noreturn]] void throwSqlError(QSqlDriver::DbmsType engine, const QString &text, const QString &nativeCode);

class EngineStatement;

class Statement {
public:
    Statement(QSqlQuery *shared, std::unique_ptr<QSqlQuery> own);
    Statement(Statement &&other) noexcept : m_query(std::exchange(other.m_query, nullptr)), m_own(std::move(other.m_own)) {}
    Statement &operator=(Statement &&) = delete;
    ~Statement();

    // Throws SqlError when the fetch itself failed: the end of the rows and a
    // driver error both make QSqlQuery::next() false.
    bool next();
    QVariant value(int i) const { return m_query->value(i); }
    QSqlQuery &query() { return *m_query; }
    const QSqlQuery &query() const { return *m_query; }

private:
    QSqlQuery *m_query;
    std::unique_ptr<QSqlQuery> m_own;
};

class StatementCache {
public:
    explicit StatementCache(const QSqlDatabase &db);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // Prepares sql ("?" placeholders) or takes it prepared, binds the values
    // in order and runs it forward-only. Throws SqlError with the driver's
    // message, TransactionConflict when a concurrent transaction is the cause.
    Statement run(const QString &sql, const QVariantList &values, bool keep = true);
    // The same statement run through the engine's own API, for a writer that
    // copies cells straight to text (row_cursor.h); prepared once and kept
    // until it is the least recently used of a full cache and idle. Empty,
    // with nothing run, where that is not available: Firebird, a value only
    // the driver binds, a column type not read raw, a cache full of
    // statements in use.
    Rows rows(const QString &sql, const QVariantList &values);
    // Drops every prepared statement; call before the connection closes.
    void clear();
    int size() const { return int(m_queries.size() + m_engine.size()); }

private:
    struct EngineEntry {
        std::unique_ptr<EngineStatement> statement;
        quint64 lastUse = 0;
    };
    EngineStatement *engineStatement(const QString &sql);
    bool dropLeastRecentEngineStatement();

    QSqlDatabase m_db;
    bool m_enabled;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_queries;
    std::unordered_map<QString, EngineEntry> m_engine;
    quint64 m_uses = 0;
    std::unordered_set<QString> m_notRaw; // texts whose columns the engine path does not read
    void *m_handle = nullptr;             // sqlite3* or PGconn*, taken on first use
};

} // namespace est
