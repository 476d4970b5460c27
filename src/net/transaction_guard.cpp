/*
 * Ties a database transaction to the life of an object, so leaving without a commit undoes the
 * work. CallTransaction holds such a guard in an optional, filled at once when eager, otherwise by
 * beforeStatement.
 */
#include "net/transaction_guard.h"

#include "data/errors.h"

#include <QSqlError>

namespace est {

TransactionGuard::TransactionGuard(QSqlDatabase &db) : m_db(db) {
    if (!m_db.transaction())
        throw Error(QStringLiteral("Não foi possível iniciar a transação: %1").arg(m_db.lastError().text()));
    m_active = true;
}

TransactionGuard::~TransactionGuard() {
    if (m_active)
        m_db.rollback();
}

void TransactionGuard::commit() {
    if (!m_active)
        return;
    // Cleared before the commit is tried, so the destructor does not roll back a second time after
    // the throw below.
    m_active = false;
    if (!m_db.commit()) {
        // Read before the rollback, which may replace the last error.
        const QString text = m_db.lastError().text();
        m_db.rollback();
        throw Error(QStringLiteral("Não foi possível concluir a transação: %1").arg(text));
    }
}

void TransactionGuard::rollback() {
    if (!m_active)
        return;
    m_active = false;
    m_db.rollback();
}

} // namespace est

namespace est {

CallTransaction::CallTransaction(QSqlDatabase &db, bool eager, bool loneRead) : m_db(db), m_loneRead(loneRead) {
    if (eager)
        m_tx.emplace(m_db);
}

void CallTransaction::beforeStatement() {
    if (m_lone) {
        m_redo = true;
        throw RedoInTransaction{};
    }
    if (!m_tx)
        m_tx.emplace(m_db);
}

void CallTransaction::commit() {
    if (m_tx)
        m_tx->commit();
}

} // namespace est
