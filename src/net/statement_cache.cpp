#include "net/statement_cache.h"

#include "data/errors.h"

#include <QSqlDriver>
#include <QSqlError>

namespace est {

namespace {
constexpr std::size_t kMaxStatements = 256;

Error sqlError(const QSqlQuery &q) {
    return Error(QStringLiteral("Erro de banco de dados: %1").arg(q.lastError().text()));
}
} // namespace

Statement::Statement(QSqlQuery *shared, std::unique_ptr<QSqlQuery> own)
    : m_query(own ? own.get() : shared), m_own(std::move(own)) {}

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
                throw sqlError(*fresh);
            it = m_queries.emplace(sql, std::move(fresh)).first;
        }
        q = it->second.get();
    } else {
        own = std::make_unique<QSqlQuery>(m_db);
        own->setForwardOnly(true);
        if (!own->prepare(sql))
            throw sqlError(*own);
    }
    QSqlQuery &query = q ? *q : *own;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec()) {
        const Error e = sqlError(query);
        // A statement that failed may be broken for good: prepare it again next time.
        if (q)
            m_queries.erase(sql);
        throw e;
    }
    return Statement(q, std::move(own));
}

} // namespace est
