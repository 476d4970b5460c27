/*
 * Begins a transaction on a borrowed connection; commit and rollback both clear m_active before
 * touching the database, so later calls and the destructor do nothing more.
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
    m_active = false;
    if (!m_db.commit()) {
        // Copied before the rollback, which may replace the connection's last error.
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
