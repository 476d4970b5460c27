/*
 * Keeps the prepared statements of one database session by SQL text, in two maps: QSqlQuery
 * objects for run and engine statements for rows. rows returns an empty result with nothing run
 * when the engine path cannot serve a text or its values, so the same call can go through run
 * instead. Failures on both paths become TransactionConflict or SqlError according to the engine's
 * code. Engine statements can be evicted while idle; a kept QSqlQuery stays until it fails or the
 * cache is cleared, because Statement objects point at it.
 */
#include "net/statement_cache.h"

#include "data/errors.h"
#include "net/engine_rows.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>

namespace est {

namespace {
// run compares this with m_queries alone, engineStatement with both maps together: 200 kept
// queries leave room for 56 engine statements.
constexpr std::size_t kMaxStatements = 256;
// Names of PostgreSQL statements, unique in the process: a cache made again
// over the same session must not meet the names of the one before.
QAtomicInteger<quint64> pgStatementSerial;

// Codes by engine: PostgreSQL SQLSTATE, Firebird SQLCODE, SQLite result code.
bool isConflict(QSqlDriver::DbmsType engine, const QString &code, const QString &text) {
    switch (engine) {
    case QSqlDriver::PostgreSQL:
        return code == QLatin1String("40001") || code == QLatin1String("40P01") || code == QLatin1String("55P03");
    case QSqlDriver::Interbase:
        // The text is searched as well, so a conflict reported under another SQLCODE is still
        // recognised.
        return code == QLatin1String("-913") || code == QLatin1String("-901") ||
               text.contains(QLatin1String("concurrent"), Qt::CaseInsensitive) ||
               text.contains(QLatin1String("deadlock"), Qt::CaseInsensitive);
    case QSqlDriver::SQLite: {
        // SQLITE_BUSY and SQLITE_LOCKED, with their extended codes (a write
        // after a read whose snapshot is no longer the latest is BUSY_SNAPSHOT).
        bool ok = false;
        // The low byte of an extended code is its primary code: 517 & 0xff is 5, so BUSY_SNAPSHOT
        // counts as busy.
        const int primary = code.toInt(&ok) & 0xff;
        return ok && (primary == 5 || primary == 6);
    }
    default:
        return false;
    }
}

// An unlisted driver becomes UnknownDbms, for which isConflict is false, so its errors surface as
// plain SqlError.
QSqlDriver::DbmsType engineOf(const QString &driver) {
    if (driver == QLatin1String("QPSQL"))
        return QSqlDriver::PostgreSQL;
    if (driver == QLatin1String("QIBASE"))
        return QSqlDriver::Interbase;
    if (driver == QLatin1String("QSQLITE"))
        return QSqlDriver::SQLite;
    return QSqlDriver::UnknownDbms;
}

QString driverName(const QSqlDriver *d) {
    if (!d)
        return {};
    switch (d->dbmsType()) {
    case QSqlDriver::PostgreSQL: return QStringLiteral("QPSQL");
    case QSqlDriver::Interbase: return QStringLiteral("QIBASE");
    case QSqlDriver::SQLite: return QStringLiteral("QSQLITE");
    default: return {};
    }
}

[[noreturn]] void throwSqlError(const QString &driver, const QSqlError &e) {
    const QString message = QStringLiteral("Erro de banco de dados: %1").arg(e.text());
    // The conflict test looks at the database's own text, while the message carries the combined
    // text of driver and database.
    if (isConflict(engineOf(driver), e.nativeErrorCode(), e.databaseText()))
        throw TransactionConflict(message, e.nativeErrorCode());
    throw SqlError(message, e.nativeErrorCode());
}
} // namespace

void throwSqlError(QSqlDriver::DbmsType engine, const QString &text, const QString &nativeCode) {
    const QString message = QStringLiteral("Erro de banco de dados: %1").arg(text);
    if (isConflict(engine, nativeCode, text))
        throw TransactionConflict(message, nativeCode);
    throw SqlError(message, nativeCode);
}

bool SqlError::uniqueViolation() const {
    // PostgreSQL 23505, Firebird -803, SQLite SQLITE_CONSTRAINT (19) with the
    // primary-key and unique extended codes.
    return m_code == QLatin1String("23505") || m_code == QLatin1String("-803") || m_code == QLatin1String("19") ||
           m_code == QLatin1String("1555") || m_code == QLatin1String("2067");
}

// m_query is declared before m_own and so initialised first: own.get() is read before own is moved
// away. Swapping the two members would leave m_query on the shared pointer, null for a statement
// of its own.
Statement::Statement(QSqlQuery *shared, std::unique_ptr<QSqlQuery> own)
    : m_query(own ? own.get() : shared), m_own(std::move(own)) {}

void throwIfFetchFailed(const QSqlQuery &q) {
    if (q.lastError().isValid())
        throwSqlError(driverName(q.driver()), q.lastError());
}

bool Statement::next() {
    if (m_query->next())
        return true;
    throwIfFetchFailed(*m_query);
    return false;
}

Statement::~Statement() {
    // A moved-from Statement has a null m_query, so the cursor is finished once. m_own is
    // destroyed after this body, so its query is still alive here.
    if (m_query)
        m_query->finish();
}

StatementCache::StatementCache(const QSqlDatabase &db)
    : m_db(db), m_enabled(db.driverName() != QLatin1String("QIBASE")) {}

StatementCache::~StatementCache() { clear(); }

// Destroys the objects that Statement and Rows point at, so none may still be in use. Forgetting
// the handle makes the next engine statement ask the driver for it again.
void StatementCache::clear() {
    m_queries.clear();
    m_engine.clear();
    m_notRaw.clear();
    m_handle = nullptr;
}

bool StatementCache::dropLeastRecentEngineStatement() {
    auto victim = m_engine.end();
    // Picks the smallest lastUse among the statements not running: with 7 (running), 9 and 12, the
    // one at 9 goes. If none is idle, or release() refuses, nothing is erased and the caller gets
    // false.
    for (auto it = m_engine.begin(); it != m_engine.end(); ++it)
        if (!it->second.statement->running() && (victim == m_engine.end() || it->second.lastUse < victim->second.lastUse))
            victim = it;
    if (victim == m_engine.end() || !victim->second.statement->release())
        return false;
    m_engine.erase(victim);
    return true;
}

// Returns a pointer the cache still owns, or null when the engine path cannot take the text. A
// failed prepare throws and stores nothing.
EngineStatement *StatementCache::engineStatement(const QString &sql) {
    if (const auto it = m_engine.find(sql); it != m_engine.end()) {
        it->second.lastUse = ++m_uses;
        return it->second.statement.get();
    }
    if (m_notRaw.count(sql) || !m_db.driver())
        return nullptr;
    if (m_engine.size() + m_queries.size() >= kMaxStatements && !dropLeastRecentEngineStatement())
        return nullptr;
    const QSqlDriver::DbmsType engine = m_db.driver()->dbmsType();
    if (!m_handle) {
        const QVariant h = m_db.driver()->handle();
        // QPSQL names its handle by the struct libpq's PGconn stands for.
        const bool known = h.isValid() && ((engine == QSqlDriver::SQLite && qstrcmp(h.typeName(), "sqlite3*") == 0) ||
                                           (engine == QSqlDriver::PostgreSQL && (qstrcmp(h.typeName(), "pg_conn*") == 0 ||
                                                                                 qstrcmp(h.typeName(), "PGconn*") == 0)));
        if (!known)
            return nullptr;
        // The variant stores the pointer itself, so constData() is the address of that pointer and
        // has to be dereferenced once. The type name check above is what makes the later casts
        // valid.
        m_handle = *static_cast<void *const *>(h.constData());
        if (!m_handle)
            return nullptr;
    }
    // m_handle is set for SQLite and PostgreSQL alone, so the else branch is PostgreSQL.
    std::unique_ptr<EngineStatement> fresh;
    if (engine == QSqlDriver::SQLite)
        fresh = prepareSqlite(static_cast<sqlite3 *>(m_handle), sql);
    else
        fresh = preparePostgres(static_cast<pg_conn *>(m_handle), sql,
                                "est_rows_" + QByteArray::number(pgStatementSerial.fetchAndAddRelaxed(1) + 1));
    if (!fresh) {
        // Remembering the text spares a useless prepare on later calls. Once the set is full,
        // further texts are simply tried again each time.
        if (m_notRaw.size() < kMaxStatements)
            m_notRaw.insert(sql);
        return nullptr;
    }
    return m_engine.emplace(sql, EngineEntry{std::move(fresh), ++m_uses}).first->second.statement.get();
}

Rows StatementCache::rows(const QString &sql, const QVariantList &values) {
    if (!m_enabled)
        return {};
    EngineStatement *s = engineStatement(sql);
    if (!s)
        return {};
    try {
        // False means a value could not be bound; the statement stays cached, since other values
        // may suit it.
        if (!s->start(values))
            return {};
    } catch (const Error &) {
        // A statement that failed may be broken for good: prepare it again next time.
        m_engine.erase(sql);
        // Rethrows the same object, so a TransactionConflict keeps its type. s was destroyed by
        // the erase and must not be used here.
        throw;
    }
    return Rows(s);
}

// A kept text has one shared query, so running it again while an earlier Statement for it is alive
// restarts that Statement's cursor.
Statement StatementCache::run(const QString &sql, const QVariantList &values, bool keep) {
    QSqlQuery *q = nullptr;
    std::unique_ptr<QSqlQuery> own;
    auto it = m_enabled && keep ? m_queries.find(sql) : m_queries.end();
    // When full, a new text is prepared for this call only: statements handed
    // out must stay valid, so none is ever evicted.
    if (m_enabled && keep && (it != m_queries.end() || m_queries.size() < kMaxStatements)) {
        if (it == m_queries.end()) {
            auto fresh = std::make_unique<QSqlQuery>(m_db);
            fresh->setForwardOnly(true);
            if (!fresh->prepare(sql))
                throwSqlError(m_db.driverName(), fresh->lastError());
            // Stored after prepare has succeeded, so a text that fails to prepare leaves no entry
            // behind.
            it = m_queries.emplace(sql, std::move(fresh)).first;
        }
        q = it->second.get();
    } else {
        own = std::make_unique<QSqlQuery>(m_db);
        own->setForwardOnly(true);
        if (!own->prepare(sql))
            throwSqlError(m_db.driverName(), own->lastError());
    }
    QSqlQuery &query = q ? *q : *own;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec()) {
        // A statement that failed may be broken for good: prepare it again next time.
        const QSqlError failed = query.lastError();
        // The error was copied first because this erase destroys the object query refers to.
        if (q)
            m_queries.erase(sql);
        throwSqlError(m_db.driverName(), failed);
    }
    return Statement(q, std::move(own));
}

} // namespace est
