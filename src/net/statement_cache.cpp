#include "net/statement_cache.h"

#include "data/errors.h"

#include <QSqlDriver>
#include <QSqlError>

namespace est {

namespace {
constexpr std::size_t kMaxStatements = 256;

// Codes by engine: PostgreSQL SQLSTATE, Firebird SQLCODE, SQLite result code.
bool isConflict(const QString &driver, const QSqlError &e) {
    const QString code = e.nativeErrorCode();
    if (driver == QLatin1String("QPSQL"))
        return code == QLatin1String("40001") || code == QLatin1String("40P01") || code == QLatin1String("55P03");
    if (driver == QLatin1String("QIBASE"))
        return code == QLatin1String("-913") || code == QLatin1String("-901") ||
               e.databaseText().contains(QLatin1String("concurrent"), Qt::CaseInsensitive) ||
               e.databaseText().contains(QLatin1String("deadlock"), Qt::CaseInsensitive);
    if (driver == QLatin1String("QSQLITE")) {
        // SQLITE_BUSY and SQLITE_LOCKED, with their extended codes (a write
        // after a read whose snapshot is no longer the latest is BUSY_SNAPSHOT).
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff;
        return ok && (primary == 5 || primary == 6);
    }
    return false;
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
    if (isConflict(driver, e))
        throw TransactionConflict(message, e.nativeErrorCode());
    throw SqlError(message, e.nativeErrorCode());
}
} // namespace

bool SqlError::uniqueViolation() const {
    // PostgreSQL 23505, Firebird -803, SQLite SQLITE_CONSTRAINT (19) with the
    // primary-key and unique extended codes.
    return m_code == QLatin1String("23505") || m_code == QLatin1String("-803") || m_code == QLatin1String("19") ||
           m_code == QLatin1String("1555") || m_code == QLatin1String("2067");
}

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
    if (m_query)
        m_query->finish();
}

StatementCache::StatementCache(const QSqlDatabase &db)
    : m_db(db), m_enabled(db.driverName() != QLatin1String("QIBASE")) {}

StatementCache::~StatementCache() { clear(); }

void StatementCache::clear() { m_queries.clear(); }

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
        if (q)
            m_queries.erase(sql);
        throwSqlError(m_db.driverName(), failed);
    }
    return Statement(q, std::move(own));
}

} // namespace est
